// "Levels": names, visibility and locks of the 250 levels, edited in place.
// The window is made once and then hidden and shown; Cancel returns to the
// state it had when it was shown (or at the last Apply).
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "base/idle.h"
#include "base/messages.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/modeless_windows.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/levels_views/view_windows.h"
#include "dialogs/properties/props_windows.h"
#include "display/graphics_unit.h"
#include "display/selection_display.h"
#include "platform/core/text.h"
#include "platform/ui/data_browser.h"
#include "platform/ui/dialogs.h"
#include "store/files.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"
#include "store/workfile.h"

namespace drav {

namespace {

// Property codes that the browser passes to the callbacks to name a column. The data, comparison
// and check-box code each choose what to do by these values.
constexpr std::uint32_t col_number = four_cc("Lvno"), col_name = four_cc("Lvnm"), col_shown = four_cc("Lvsh"),
                        col_locked = four_cc("Lvlc");
// Commands that the window's buttons send to DialogEventHandlerProc, besides the shared cmd_ok and
// cmd_cancel.
constexpr std::uint32_t cmd_apply = four_cc("Lvap"), cmd_show_all = four_cc("Lvsa"), cmd_close = four_cc("Lvcl");
// Item ids inside the Levels window, looked up through control0.
constexpr int show_all_box = 3, browser_id = 4;
// Message number handed to show_error when a typed name cannot be converted.
constexpr int err_not_roman = 157;

// The single Levels window, reused across shows. It is null until it is first made, and it may
// point to a disposed window, so every user also checks plat::dialog_alive.
DialogPtr windLevel = nullptr;
// Nonzero while the window is on screen. CreateLevelBrowser reads it to decide between showing and
// hiding.
std::uint16_t levelWindVisible = 0;
// Mirrors the visible bit of level 0, which holds "show all". While it is set, the shown column
// reads checked and cannot be clicked. It is written back to level 0 only on OK or Apply.
std::uint16_t showAllLevels = 0;
// The state that Cancel restores. It is taken when the window is shown, on Apply, and when the
// rows are reloaded for another drawing.
std::uint16_t saveLevelVisible[level_set_words];
std::uint16_t saveLevelLocked[level_set_words];
std::array<char, level_table_bytes> saveLevelNames;

// The low 8 bits of the properties level, so 0x0105 gives level 5.
int current_level() { return props_defs.level & 0xFF; }

void take_save_copies() {
    std::memcpy(saveLevelVisible, levels_visible, sizeof saveLevelVisible);
    std::memcpy(saveLevelLocked, levels_locked, sizeof saveLevelLocked);
    // Names are copied only when the table exists; otherwise the saved names keep their previous
    // contents.
    if (thelevls) std::memcpy(saveLevelNames.data(), *thelevls, level_table_bytes);
}

// Serves both directions: set is true when the browser hands back an edited name, false when it
// asks for a cell's contents. The item is the level number, and rows outside 1 to level_count-1
// are ignored.
void MyGetSetItemDataCallback(plat::DItem*, plat::BrowserItem item, std::uint32_t property, plat::BrowserCell* cell,
                              bool set) {
    const int level = static_cast<int>(item);
    if (level < 1 || level >= level_count) return;
    if (set) {
        if (property == col_name) {
            std::string roman;
            // A text over 255 bytes is dropped without a message. The converted name has at most
            // as many bytes as the UTF-8, so this limit keeps it, with its terminator, inside
            // name.
            if (cell->text.size() > 255) return;
            // A name with a character a drawing cannot hold is not stored, and
            // the person is told so and may type it again.
            if (!plat::utf8_to_macroman(cell->text, roman)) {
                show_error(err_not_roman, 0);
                // Tells the browser to keep the cell in editing instead of accepting the text.
                cell->refused = true;
                return;
            }
            char name[256];
            // Copies the terminator as well, hence size + 1.
            std::memcpy(name, roman.c_str(), roman.size() + 1);
            set_LevelName(level, name);
            // A name takes hold as it is entered, so a crash with the window
            // still open keeps it too.
            keep_level_names();
        }
        return;
    }
    char name[level_name_bytes];
    if (property == col_number) {
        cell->text = std::to_string(level);
    } else if (property == col_name) {
        cell->text = plat::macroman_to_utf8(get_LevelName(level, name));
        cell->editable = true;
    } else if (property == col_shown) {
        // With show all on, every row reads checked whatever its own bit, and the box cannot be
        // clicked.
        cell->check = showAllLevels ? 1 : get_LevelVisible(level);
        cell->editable = !showAllLevels;
    } else if (property == col_locked) {
        // The current level is always shown unlocked and cannot be edited; set_check refuses it as
        // well.
        cell->check = level == current_level() ? 0 : get_LevelLocked(level);
        cell->editable = level != current_level();
    }
}

// Returns true when a sorts before b. Check columns put unchecked rows first and break ties by
// number. For example, in the locked column, locked level 3 and unlocked level 7 give ba 1 and bb
// 0, so 7 comes first.
bool MyItemComparisonCallback(plat::DItem*, plat::BrowserItem a, plat::BrowserItem b, std::uint32_t property) {
    const int la = static_cast<int>(a), lb = static_cast<int>(b);
    if (property == col_name) return level_name_before(la, lb);
    if (property == col_shown || property == col_locked) {
        const auto bit = [&](int l) { return property == col_shown ? get_LevelVisible(l) : get_LevelLocked(l); };
        const int ba = bit(la) ? 1 : 0, bb = bit(lb) ? 1 : 0;
        return ba != bb ? ba < bb : la < lb;
    }
    return la < lb;
}

ControlRef level_browser() { return windLevel ? control0(windLevel, browser_id) : nullptr; }

// A click in a check box: the clicked level, or every chosen level when it
// is among them; the current level is never locked.
void set_check(plat::DItem* browser, plat::BrowserItem item, std::uint32_t property, int value) {
    const int clicked = static_cast<int>(item);
    if (property == col_shown && showAllLevels) return;
    // A click on the current level's lock does nothing, even when other rows are selected.
    if (property == col_locked && clicked == current_level()) return;
    const std::vector<plat::BrowserItem> chosen = plat::browser_selection(browser);
    const bool in_selection = std::find(chosen.begin(), chosen.end(), item) != chosen.end();
    // The click spreads to the whole selection only when the clicked row is part of it; otherwise
    // only the clicked row changes.
    const std::vector<plat::BrowserItem> targets = in_selection ? chosen : std::vector<plat::BrowserItem>{item};
    for (plat::BrowserItem t : targets) {
        const int level = static_cast<int>(t);
        if (level < 1 || level >= level_count) continue;
        if (property == col_shown)
            set_LevelVisible(level, value);
        else if (level != current_level())
            set_LevelLocked(level, value);
    }
    // Redraws the whole column, because more than the clicked row may have changed.
    plat::update_browser(browser, property);
}

// Rows run from level 1 up, so level 0, the holder of the show-all bit, is never listed.
// Editability is set again here because the shown column depends on showAllLevels.
void AddMyDataBrowserItems(plat::DItem* browser) {
    std::vector<plat::BrowserItem> items;
    for (int level = 1; level < level_count; ++level) items.push_back(static_cast<plat::BrowserItem>(level));
    plat::set_browser_column_editable(browser, col_name, true);
    plat::set_browser_column_editable(browser, col_locked, true);
    plat::set_browser_column_editable(browser, col_shown, !showAllLevels);
    plat::add_browser_items(browser, items);
}

// Removing and re-adding every row makes the browser ask the callbacks again, so the rows show the
// current drawing's levels.
void ReloadMyBrowserData(plat::DItem* browser) {
    plat::remove_all_browser_items(browser);
    AddMyDataBrowserItems(browser);
    plat::scroll_browser_to_top(browser);
    plat::update_browser(browser, col_name);
}

void CreateMyLevelBrowserControl(DialogPtr window) {
    plat::DItem* browser = control0(window, browser_id);
    plat::BrowserCallbacks callbacks;
    // Check-box writes go to set_check, which may change many rows; every other read or write goes
    // to the per-cell callback.
    callbacks.item_data = [](plat::DItem* b, plat::BrowserItem item, std::uint32_t property, plat::BrowserCell* cell,
                             bool set) {
        if (set && (property == col_shown || property == col_locked))
            set_check(b, item, property, cell->check);
        else
            MyGetSetItemDataCallback(b, item, property, cell, set);
    };
    callbacks.compare = MyItemComparisonCallback;
    plat::set_browser_callbacks(browser, std::move(callbacks));
    // Multiple selection is what lets one check-box click reach several levels.
    plat::set_browser_multiple(browser, true);
    AddMyDataBrowserItems(browser);
}

// The window is only hidden, never disposed, so the next show reuses it.
void hide_levels() {
    plat::hide_dialog(windLevel);
    levelWindVisible = 0;
}

// The level for new objects as it was before the edits: the save copies.
NewLevel new_level_before() {
    const int n = current_level();
    return NewLevel{n, get_boolean(saveLevelVisible, 0) || get_boolean(saveLevelVisible, n)};
}

// Returns false for other windows and unknown commands so that the caller may handle them.
bool DialogEventHandlerProc(DialogPtr window, std::uint32_t command) {
    if (window != windLevel) return false;
    if (command == cmd_ok) {
        watch_on();
        // Level 0's visible bit is where show all is kept. CreateLevelBrowser and
        // ReloadLevelBrowser read it back from there.
        set_LevelVisible(0, showAllLevels);
        SketchWindow();
        say_new_level_hidden(new_level_before());
        hide_levels();
        keep_level_names();
        if (getidle()) okindx(&indx);
        watch_off();
        return true;
    }
    if (command == cmd_cancel) {
        // Names were stored as they were typed, so after they are restored here keep_level_names
        // must run again to store the restored ones.
        std::memcpy(levels_visible, saveLevelVisible, sizeof saveLevelVisible);
        std::memcpy(levels_locked, saveLevelLocked, sizeof saveLevelLocked);
        if (thelevls) std::memcpy(*thelevls, saveLevelNames.data(), level_table_bytes);
        hide_levels();
        keep_level_names();
        return true;
    }
    if (command == cmd_show_all) {
        std::int16_t on = 0;
        GetValueFromCheckBoxControl(control0(window, show_all_box), &on);
        // Any value other than 1 counts as off. Level 0 is not touched until OK or Apply, so
        // Cancel still undoes this.
        showAllLevels = on == 1 ? 1 : 0;
        plat::set_browser_column_editable(level_browser(), col_shown, !showAllLevels);
        plat::update_browser(level_browser(), col_shown);
        return true;
    }
    // Does what OK does but keeps the window open, and refreshes the save copies so that a later
    // Cancel returns to this point.
    if (command == cmd_apply) {
        set_LevelVisible(0, showAllLevels);
        SketchWindow();
        say_new_level_hidden(new_level_before());
        take_save_copies();
        keep_level_names();
        return true;
    }
    if (command == cmd_close) {
        // LevelCloseEventHandlerProc: hidden with the edits kept as they are.
        say_new_level_hidden(new_level_before());
        hide_levels();
        keep_level_names();
        return true;
    }
    return false;
}

}  // namespace

void CreateLevelBrowser() {
    // A pointer to a disposed window counts as no window.
    const bool alive = windLevel && plat::dialog_alive(windLevel);
    const bool was_shown = alive && levelWindVisible != 0;
    // Read from level 0 on every call, so the value is current even after forget_levels_window
    // cleared it.
    showAllLevels = get_LevelVisible(0) ? 1 : 0;
    if (!alive) {
        windLevel = nullptr;
        DialogPtr window = nullptr;
        // A nonzero status leaves windLevel null, so the next call tries to create the window
        // again.
        if (CreateNibWindow("drav", "Levels", &window) != 0) return;
        windLevel = window;
        install_window_handler(window, DialogEventHandlerProc);
        CreateMyLevelBrowserControl(window);
        // A new window counts as shown, so the block below prepares it and puts it on screen.
        levelWindVisible = 1;
        place_over_drawing_window(window);
    } else if (levelWindVisible) {
        // Toggle: a shown window is hidden, and since levelWindVisible is then 0 the block below
        // is skipped.
        hide_levels();
    } else {
        levelWindVisible = 1;
        ReloadMyBrowserData(level_browser());
    }
    // Runs only on the change from hidden to shown, so Cancel returns to the moment of showing and
    // the show-all box matches level 0.
    if (levelWindVisible && !was_shown) {
        take_save_copies();
        plat::set_item_value(control0(windLevel, show_all_box), showAllLevels);
        plat::set_browser_column_editable(level_browser(), col_shown, !showAllLevels);
        plat::update_browser(level_browser(), 0);
        if (getidle()) {
            if (macgroup)
                showgroup(0);
            else if (okindx(&indx))
                showonoff(indx, 0);
        }
        plat::show_dialog(windLevel);
    }
}

bool level_name_before(int a, int b) {
    char na[level_name_bytes], nb[level_name_bytes];
    // Byte order by strcmp, with equal names ordered by number, so two levels both named "Roof", 9
    // and 4, sort as 4 then 9.
    const int c = std::strcmp(get_LevelName(a, na), get_LevelName(b, nb));
    return c != 0 ? c < 0 : a < b;
}

void ReloadLevelBrowser() {
    // A hidden window is reloaded too, so its rows and save copies belong to the new drawing when
    // it is next shown.
    if (!windLevel || !plat::dialog_alive(windLevel)) return;
    // Another drawing: Cancel returns to its levels, never to the last one's.
    showAllLevels = get_LevelVisible(0) ? 1 : 0;
    plat::set_item_value(control0(windLevel, show_all_box), showAllLevels);
    take_save_copies();
    ReloadMyBrowserData(level_browser());
}

// All three checks are needed: the pointer, whether the dialog still exists, and the visible flag.
bool LevelBrowserShown() { return windLevel && plat::dialog_alive(windLevel) && levelWindVisible; }

void forget_levels_window() {
    forget_dialog(windLevel);
    levelWindVisible = 0;
    // Also cleared here, although CreateLevelBrowser reads it again from level 0 before using it.
    showAllLevels = 0;
}

}  // namespace drav
