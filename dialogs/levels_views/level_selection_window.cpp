// "Level Selection": picks one level for a level field. Made once, hidden
// between picks; its close box ends the pick as Cancel.
#include <cstring>
#include <string>

#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/levels_views/view_windows.h"
#include "platform/core/text.h"
#include "platform/ui/data_browser.h"
#include "platform/ui/dialogs.h"
#include "store/files.h"
#include "store/levels.h"

namespace drav {

namespace {

constexpr std::uint32_t col_number = four_cc("Lvno"), col_name = four_cc("Lvnm");
constexpr std::uint32_t cmd_only_visible = four_cc("Lsvo");
constexpr int only_visible_box = 3, browser_id = 4;

// The window persists across calls and is hidden rather than destroyed between picks.
DialogPtr windLevelSelection = nullptr;
// Set while a pick is showing the window and cleared by end_pick. It tells LevelSelection whether
// the loop ended without OK or Cancel.
std::uint16_t levelWindSelectionVisible = 0;
std::uint16_t selectedLevel = 0;
// The filter choice is kept between picks and reset only by forget_level_selection.
std::uint16_t showOnlyVisibleLevels = 0;

void MyGetSetItemDataCallback(plat::DItem*, plat::BrowserItem item, std::uint32_t property, plat::BrowserCell* cell,
                              bool set) {
    const int level = static_cast<int>(item);
    // Only levels 1 to level_count - 1 are served, which matches the rows that
    // AddMyDataBrowserItems lists.
    if (set || level < 1 || level >= level_count) return;
    char name[level_name_bytes];
    if (property == col_number)
        cell->text = std::to_string(level);
    else if (property == col_name)
        cell->text = plat::macroman_to_utf8(get_LevelName(level, name));
}

bool MyItemComparisonCallback(plat::DItem*, plat::BrowserItem a, plat::BrowserItem b, std::uint32_t property) {
    const int la = static_cast<int>(a), lb = static_cast<int>(b);
    // Sorting by the name column uses level_name_before. Any other column sorts by level number.
    return property == col_name ? level_name_before(la, lb) : la < lb;
}

void AddMyDataBrowserItems(plat::DItem* browser) {
    std::vector<plat::BrowserItem> items;
    for (int level = 1; level < level_count; ++level)
        if (!showOnlyVisibleLevels || LevelShowable(level)) items.push_back(static_cast<plat::BrowserItem>(level));
    plat::add_browser_items(browser, items);
}

void ReloadMyBrowserData(plat::DItem* browser) {
    // Clears and refills the list, then scrolls to the top, so the rows match the current filter
    // and levels.
    plat::remove_all_browser_items(browser);
    AddMyDataBrowserItems(browser);
    plat::scroll_browser_to_top(browser);
}

void CreateMyLevelBrowserControl(DialogPtr window) {
    plat::DItem* browser = control0(window, browser_id);
    plat::BrowserCallbacks callbacks;
    callbacks.item_data = MyGetSetItemDataCallback;
    callbacks.compare = MyItemComparisonCallback;
    plat::set_browser_callbacks(browser, std::move(callbacks));
    AddMyDataBrowserItems(browser);
}

void end_pick(DialogPtr window) {
    plat::hide_dialog(window);
    levelWindSelectionVisible = 0;
}

bool DialogEventHandlerProc(DialogPtr window, std::uint32_t command) {
    if (command == cmd_ok) {
        const std::vector<plat::BrowserItem> chosen = plat::browser_selection(control0(window, browser_id));
        // With nothing selected, selectedLevel keeps the level the caller passed in.
        if (!chosen.empty()) selectedLevel = static_cast<std::uint16_t>(chosen.front());
        end_pick(window);
        return true;
    }
    if (command == cmd_cancel) {
        end_pick(window);
        return true;
    }
    if (command == cmd_only_visible) {
        std::int16_t on = 0;
        GetValueFromCheckBoxControl(control0(window, only_visible_box), &on);
        // Turning the box on or off rebuilds the list under the new filter at once.
        showOnlyVisibleLevels = on == 1 ? 1 : 0;
        ReloadMyBrowserData(control0(window, browser_id));
    }
    return false;
}

}  // namespace

int LevelSelection(std::uint16_t* level) {
    selectedLevel = *level;
    // The window is created when it was never made or no longer exists; otherwise the existing one
    // is refilled. If creation fails, the status is returned and *level is left unchanged.
    if (!windLevelSelection || !plat::dialog_alive(windLevelSelection)) {
        DialogPtr window = nullptr;
        if (const int status = CreateNibWindow("drav", "Level Selection", &window); status != 0) return status;
        windLevelSelection = window;
        CreateMyLevelBrowserControl(window);
        place_over_drawing_window(window);
    } else {
        ReloadMyBrowserData(control0(windLevelSelection, browser_id));
    }
    levelWindSelectionVisible = 1;
    // The checkbox is set from the remembered filter, which matches the rows just added.
    plat::set_item_value(control0(windLevelSelection, only_visible_box), showOnlyVisibleLevels);
    plat::DItem* browser = control0(windLevelSelection, browser_id);
    // The caller's level is selected and scrolled into view, so pressing OK at once returns it
    // unchanged.
    plat::set_browser_selection(browser, {selectedLevel});
    plat::reveal_browser_item(browser, selectedLevel, true);
    dialog_cursor();
    plat::show_dialog(windLevelSelection);
    RunAppModalLoopForWindow(windLevelSelection, DialogEventHandlerProc);
    // Reached when the loop ends without OK or Cancel, for example through the close box. The
    // window is then hidden and selectedLevel still holds the caller's level, as with Cancel.
    if (levelWindSelectionVisible) end_pick(windLevelSelection);
    *level = selectedLevel;
    return 0;
}

// Drops the stored window and resets the filter, so the next pick creates the window anew and
// lists all levels.
void forget_level_selection() {
    forget_dialog(windLevelSelection);
    levelWindSelectionVisible = 0;
    showOnlyVisibleLevels = 0;
}

}  // namespace drav
