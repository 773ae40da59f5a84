// "Current window setup": the view as four numbers, and the drawing's named
// views in slots 7-35 (shared with the plot specifications, which this
// window never lists or touches).
#include <cstring>
#include <string>

#include "base/messages.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/question_windows.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/levels_views/view_fields.h"
#include "dialogs/levels_views/view_windows.h"
#include "display/graphics_unit.h"
#include "display/list_view.h"
#include "display/redraw.h"
#include "display/view_commands.h"
#include "platform/core/text.h"
#include "platform/ui/data_browser.h"
#include "platform/ui/dialogs.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/parse.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

namespace {

// Item ids of the four view numbers for the shared view-field helpers.
constexpr ViewFields fields{3, 4, 5, 10};
constexpr int name_field = 6, list_id = 7, delete_button = 9;
constexpr std::uint32_t cmd_save = four_cc("Cwsv"), cmd_delete = four_cc("Cwdl");
constexpr std::uint32_t col_name = four_cc("Cwwn");
// The slots run from 7 to 35 inclusive, which gives 29 possible named views, each stored as one
// record.
constexpr int first_slot = 7, last_slot = 35;
// Within a slot record the four edges sit as 8-byte doubles at bytes 2, 10, 18 and 26. The name
// sits at byte 34 in 8 bytes, so it holds at most 7 characters plus the terminator.
constexpr int o_window = 2, o_name = 34, name_bytes = 8;
constexpr int err_not_roman = 157, err_name_too_long = 84, err_no_free_slot = 91, question_replace_view = 64;

WindowRec temp_win;
// Holds the slot of the last view added; that slot number is also its browser item id.
std::uint32_t myData = 0;

// The name field as Mac Roman, cut to `max` bytes; false when some character
// has no Mac Roman form.
bool name_of_field(DialogPtr window, std::string* roman) {
    // The converted text is written into roman even when this returns false.
    const bool ok = plat::utf8_to_macroman(plat::item_text(control0(window, name_field)), *roman);
    return ok;
}

// Loads the slot into the shared info record as a side effect, and callers such as
// MyItemNotificationCallback then read that record.
bool is_named_window(std::int16_t slot) {
    get_info(slot);
    return rec_kind(info) == rk_named_window;
}

// Hilite 0 enables the button and 255 disables it.
void set_delete_enabled(DialogPtr window, bool on) { plat::set_item_hilite(control0(window, delete_button), on ? 0 : 255); }

// The order is xl, xr, yb, yt, and window_of reads them back in the same order.
void put_window(ObjectRec& rec, const WindowRec& w) {
    set_rec_f64(rec, o_window, w.xl);
    set_rec_f64(rec, o_window + 8, w.xr);
    set_rec_f64(rec, o_window + 16, w.yb);
    set_rec_f64(rec, o_window + 24, w.yt);
}

WindowRec window_of(const ObjectRec& rec) {
    return WindowRec{rec_f64(rec, o_window), rec_f64(rec, o_window + 8), rec_f64(rec, o_window + 16),
                     rec_f64(rec, o_window + 24)};
}

// Scans the slots in order and returns the first named view whose stored name equals name exactly.
// A name longer than 7 bytes can never match.
bool WindowNameExists(DialogPtr, const char* name, std::int16_t* slot) {
    for (std::int16_t s = first_slot; s <= last_slot; ++s) {
        if (!is_named_window(s)) continue;
        char stored[name_bytes];
        // Only 7 bytes are copied and the terminator is set here, so the comparison never runs
        // past the name field.
        std::memcpy(stored, rec_str(info, o_name), name_bytes - 1);
        stored[name_bytes - 1] = '\0';
        if (std::strcmp(stored, name) == 0) {
            *slot = s;
            return true;
        }
    }
    return false;
}

// Written through at once: a named view is part of the drawing, and
// quitting asks to save once its record reached the workfile changed.
void store_slot(std::int16_t slot) { put_info(slot); }

void SetInitialValues(DialogPtr window) { fill_view_fields(window, fields, temp_win); }

// Only xl, xr and yb go to change_window, together with aspectratio. The zoom limits, the redraw
// and the save follow in that order, after the new view is in place.
void HarvestValues(DialogPtr window) {
    temp_win = read_view_fields(window, fields);
    cur_win = temp_win;
    change_window(temp_win.xl, temp_win.xr, temp_win.yb, aspectratio, 1);
    changezoomlimits();
    show_new_window(1);
    write_sav_rec();
}

// The checks run in order: the name must be Mac Roman, then at most 7 bytes, then the view must
// pass view_acceptable. Only after that is an existing name replaced or a free slot taken.
void SaveWindow(DialogPtr window) {
    std::string name;
    if (!name_of_field(window, &name)) {
        show_error(err_not_roman, 0);
        return;
    }
    if (name.size() > name_bytes - 1) {
        ShowLocalErrorWindow(406, err_name_too_long);
        return;
    }
    const WindowRec w = read_view_fields(window, fields);
    if (!view_acceptable(window, fields, w)) return;
    std::int16_t slot = 0;
    if (WindowNameExists(window, name.c_str(), &slot)) {
        // Starts at 2 so that anything but an explicit 1 from the question leaves the stored view
        // as it was.
        std::int16_t answer = 2;
        ShowLocalYesCancelWindow(405, question_replace_view, &answer);
        if (answer != 1) return;
        get_info(slot);
        put_window(info, w);
        store_slot(slot);
        // The replaced slot is already in the list, so no row is added here.
        set_delete_enabled(window, true);
        return;
    }
    std::int16_t free_slot = 0;
    // Takes the first empty slot. For example, with 7 and 8 named and 9 empty, free_slot becomes
    // 9. Zero means none was found, since no slot is below 7.
    for (std::int16_t s = first_slot; s <= last_slot && !free_slot; ++s) {
        get_info(s);
        if (rec_kind(info) == rk_empty) free_slot = s;
    }
    if (!free_slot) {
        show_insert_error(err_no_free_slot, 0, name.c_str(), "", "", "");
        return;
    }
    get_info(free_slot);
    // The record is cleared before the kind, name and edges are set, so no leftover bytes remain
    // in it.
    zero_info(info);
    set_rec_kind(info, rk_named_window);
    set_rec_str(info, o_name, name_bytes, name.c_str());
    put_window(info, w);
    store_slot(free_slot);
    set_delete_enabled(window, true);
    myData = static_cast<std::uint32_t>(free_slot);
    plat::add_browser_items(control0(window, list_id), {myData});
}

// Returns 1 after clearing the matching slot, or 0 when no named view has the field's name.
int DeleteWindow(DialogPtr window) {
    std::string name;
    name_of_field(window, &name);
    // Only the 7 bytes a name can have are looked for.
    if (name.size() > name_bytes - 1) name.resize(name_bytes - 1);
    std::int16_t slot = 0;
    if (!WindowNameExists(window, name.c_str(), &slot)) return 0;
    get_info(slot);
    // Writing back the zeroed record clears the slot.
    zero_info(info);
    store_slot(slot);
    plat::DItem* list = control0(window, list_id);
    plat::remove_browser_item(list, static_cast<plat::BrowserItem>(slot));
    // The button is disabled once the last row is gone.
    if (plat::browser_rows(list).empty()) set_delete_enabled(window, false);
    return 1;
}

void MyGetSetItemDataCallback(plat::DItem*, plat::BrowserItem item, std::uint32_t property, plat::BrowserCell* cell,
                              bool set) {
    // Only reads of the name column are served, and only for item ids inside the slot range, since
    // those ids are slot numbers.
    if (set || property != col_name || item < first_slot || item > last_slot) return;
    get_info(static_cast<std::int16_t>(item));
    char name[name_bytes];
    std::memcpy(name, rec_str(info, o_name), name_bytes - 1);
    name[name_bytes - 1] = '\0';
    cell->text = plat::macroman_to_utf8(name);
}

void MyItemNotificationCallback(plat::DItem* list, plat::BrowserItem item, plat::BrowserNotice notice) {
    if (item < first_slot || item > last_slot) return;
    DialogPtr window = plat::item_dialog(list);
    // is_named_window leaves this slot in info, which window_of and the name copy below rely on.
    // Any notice on a named row fills the fields and the name.
    if (!is_named_window(static_cast<std::int16_t>(item))) return;
    temp_win = window_of(info);
    char name[name_bytes];
    std::memcpy(name, rec_str(info, o_name), name_bytes - 1);
    name[name_bytes - 1] = '\0';
    fill_view_fields(window, fields, temp_win);
    plat::set_item_text(control0(window, name_field), plat::macroman_to_utf8(name));
    // A double click goes there at once, as OK would.
    if (notice == plat::BrowserNotice::double_click) plat::post_command(window, cmd_ok);
}

// Lists every named slot. Delete starts enabled only if at least one row exists.
void AddMyDataBrowserItems(DialogPtr window, plat::DItem* list) {
    std::vector<plat::BrowserItem> rows;
    for (std::int16_t s = first_slot; s <= last_slot; ++s)
        if (is_named_window(s)) rows.push_back(static_cast<plat::BrowserItem>(s));
    plat::add_browser_items(list, rows);
    set_delete_enabled(window, !rows.empty());
}

void CreateMySaveWindowBrowserControl(DialogPtr window) {
    plat::DItem* list = control0(window, list_id);
    plat::BrowserCallbacks callbacks;
    callbacks.item_data = MyGetSetItemDataCallback;
    callbacks.notify = MyItemNotificationCallback;
    plat::set_browser_callbacks(list, std::move(callbacks));
    AddMyDataBrowserItems(window, list);
}

// CurrentWindowControlEventHandlerProc: the top edge follows the others.
void keep_proportions(DialogPtr window) { temp_win = proportional_view(window, fields); }

bool CurrentWindowEventHandlerProc(DialogPtr window, std::uint32_t command) {
    if (command == plat::focus_lost_command) {
        keep_proportions(window);
        return false;
    }
    if (command == cmd_save) {
        SaveWindow(window);
        return false;
    }
    if (command == cmd_delete) {
        DeleteWindow(window);
        return false;
    }
    // On OK the fields are checked first. HarvestValues then reads them again and applies them.
    return close_on_ok_cancel(window, command, [](DialogPtr w) {
        if (!view_acceptable(w, fields, read_view_fields(w, fields))) return false;
        HarvestValues(w);
        return true;
    });
}

void open_fields(DialogPtr window) {
    watch_view_fields(window, fields);
    temp_win = cur_win;
    SetInitialValues(window);
    CreateMySaveWindowBrowserControl(window);
}

}  // namespace

// Replaces only the first "^0" in the text with "7", the longest name allowed. Text without "^0"
// is shown unchanged.
void ShowLocalErrorWindow(int table, int index) {
    const std::string text = GetMyLocalCFString(table, index);
    const auto at = text.find("^0");
    ShowAlertWindow(at == std::string::npos ? text : text.substr(0, at) + "7" + text.substr(at + 2));
}

int ShowCurrentWindowWindow() {
    return run_settings_window("pemu", "Current window setup", open_fields, CurrentWindowEventHandlerProc, true);
}

}  // namespace drav
