// "Current window setup": the view as four numbers, and the drawing's named
// views in slots 7-35 (shared with the plot specifications, which this
// window never lists or touches).
#include <cstring>
#include <string>

#include "base/messages.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/question_windows.h"
#include "dialogs/common/settings_window.h"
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

constexpr int x_left_field = 3, x_right_field = 4, y_bottom_field = 5, y_top_field = 10, name_field = 6,
              list_id = 7, delete_button = 9;
constexpr std::uint32_t cmd_save = four_cc("Cwsv"), cmd_delete = four_cc("Cwdl");
constexpr std::uint32_t col_name = four_cc("Cwwn");
constexpr int first_slot = 7, last_slot = 35;
constexpr int o_window = 2, o_name = 34, name_bytes = 8;
constexpr int err_not_roman = 157, err_name_too_long = 84, err_no_free_slot = 91, question_replace_view = 64, alert_out_of_range = 33;

WindowRec temp_win;
std::uint32_t myData = 0;

double read_length(DialogPtr window, int id) {
    double v = 0;
    // A field that does not read counts as 0.
    GetRealValueFromEditTextControl(control0(window, id), &v, -bigrnum, bigrnum, unit_length);
    return v;
}

WindowRec read_fields(DialogPtr window) {
    return WindowRec{read_length(window, x_left_field), read_length(window, x_right_field),
                     read_length(window, y_bottom_field), read_length(window, y_top_field)};
}

void fill_fields(DialogPtr window, const WindowRec& w) {
    SetRealValueInEditTextControl(control0(window, x_left_field), w.xl, unit_length);
    SetRealValueInEditTextControl(control0(window, x_right_field), w.xr, unit_length);
    SetRealValueInEditTextControl(control0(window, y_bottom_field), w.yb, unit_length);
    SetRealValueInEditTextControl(control0(window, y_top_field), w.yt, unit_length);
}

// A view of no width (or beyond the drawing's range) would divide by zero
// where it is shown: it is refused before anything is stored.
bool window_acceptable(const WindowRec& w) {
    if (valid_window(&w)) return true;
    pr_alert(alert_out_of_range, 506);
    return false;
}

// The name field as Mac Roman, cut to `max` bytes; false when some character
// has no Mac Roman form.
bool name_of_field(DialogPtr window, std::string* roman) {
    const bool ok = plat::utf8_to_macroman(plat::item_text(control0(window, name_field)), *roman);
    return ok;
}

bool is_named_window(std::int16_t slot) {
    get_info(slot);
    return rec_kind(info) == rk_named_window;
}

void set_delete_enabled(DialogPtr window, bool on) { plat::set_item_hilite(control0(window, delete_button), on ? 0 : 255); }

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

bool WindowNameExists(DialogPtr, const char* name, std::int16_t* slot) {
    for (std::int16_t s = first_slot; s <= last_slot; ++s) {
        if (!is_named_window(s)) continue;
        char stored[name_bytes];
        std::memcpy(stored, rec_str(info, o_name), name_bytes - 1);
        stored[name_bytes - 1] = '\0';
        if (std::strcmp(stored, name) == 0) {
            *slot = s;
            return true;
        }
    }
    return false;
}

// Written through at once: a named view is part of the drawing, and quitting
// asks to save only once a record reached the workfile.
void store_slot(std::int16_t slot) {
    put_info(slot);
    didsomething = 1;
}

void SetInitialValues(DialogPtr window) { fill_fields(window, temp_win); }

void HarvestValues(DialogPtr window) {
    temp_win = read_fields(window);
    cur_win = temp_win;
    change_window(temp_win.xl, temp_win.xr, temp_win.yb, aspectratio, 1);
    changezoomlimits();
    show_new_window(1);
    write_sav_rec();
}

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
    const WindowRec w = read_fields(window);
    if (!window_acceptable(w)) return;
    std::int16_t slot = 0;
    if (WindowNameExists(window, name.c_str(), &slot)) {
        std::int16_t answer = 2;
        ShowLocalYesCancelWindow(405, question_replace_view, &answer);
        if (answer != 1) return;
        get_info(slot);
        put_window(info, w);
        store_slot(slot);
        set_delete_enabled(window, true);
        return;
    }
    std::int16_t free_slot = 0;
    for (std::int16_t s = first_slot; s <= last_slot && !free_slot; ++s) {
        get_info(s);
        if (rec_kind(info) == rk_empty) free_slot = s;
    }
    if (!free_slot) {
        show_insert_error(err_no_free_slot, 0, name.c_str(), "", "", "");
        return;
    }
    get_info(free_slot);
    zero_info(info);
    set_rec_kind(info, rk_named_window);
    set_rec_str(info, o_name, name_bytes, name.c_str());
    put_window(info, w);
    store_slot(free_slot);
    set_delete_enabled(window, true);
    myData = static_cast<std::uint32_t>(free_slot);
    plat::add_browser_items(control0(window, list_id), {myData});
}

int DeleteWindow(DialogPtr window) {
    std::string name;
    name_of_field(window, &name);
    // Only the 7 bytes a name can have are looked for.
    if (name.size() > name_bytes - 1) name.resize(name_bytes - 1);
    std::int16_t slot = 0;
    if (!WindowNameExists(window, name.c_str(), &slot)) return 0;
    get_info(slot);
    zero_info(info);
    store_slot(slot);
    plat::DItem* list = control0(window, list_id);
    plat::remove_browser_item(list, static_cast<plat::BrowserItem>(slot));
    if (plat::browser_rows(list).empty()) set_delete_enabled(window, false);
    return 1;
}

void MyGetSetItemDataCallback(plat::DItem*, plat::BrowserItem item, std::uint32_t property, plat::BrowserCell* cell,
                              bool set) {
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
    if (!is_named_window(static_cast<std::int16_t>(item))) return;
    temp_win = window_of(info);
    char name[name_bytes];
    std::memcpy(name, rec_str(info, o_name), name_bytes - 1);
    name[name_bytes - 1] = '\0';
    fill_fields(window, temp_win);
    plat::set_item_text(control0(window, name_field), plat::macroman_to_utf8(name));
    // A double click goes there at once, as OK would.
    if (notice == plat::BrowserNotice::double_click) plat::post_command(window, cmd_ok);
}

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
void keep_proportions(DialogPtr window) {
    temp_win.xl = read_length(window, x_left_field);
    temp_win.xr = read_length(window, x_right_field);
    temp_win.yb = read_length(window, y_bottom_field);
    temp_win.yt = temp_win.yb + (temp_win.xr - temp_win.xl) * aspectratio;
    fill_fields(window, temp_win);
}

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
    if (command == cmd_ok) {
        if (!window_acceptable(read_fields(window))) return false;
        HarvestValues(window);
        ourdisposdialog1(window);
        return true;
    }
    if (command == cmd_cancel) {
        ourdisposdialog1(window);
        return true;
    }
    return false;
}

}  // namespace

void ShowLocalErrorWindow(int table, int index) {
    const std::string text = GetMyLocalCFString(table, index);
    const auto at = text.find("^0");
    ShowAlertWindow(at == std::string::npos ? text : text.substr(0, at) + "7" + text.substr(at + 2));
}

int ShowCurrentWindowWindow() {
    DialogPtr window = nullptr;
    const int status = CreateNibWindow("pemu", "Current window setup", &window);
    if (status != 0) return status;
    for (int id : {x_left_field, x_right_field, y_bottom_field}) {
        install_key_filter(control0(window, id), FilterRealValues);
        plat::report_focus_loss(control0(window, id));
    }
    temp_win = cur_win;
    SetInitialValues(window);
    CreateMySaveWindowBrowserControl(window);
    dialog_cursor();
    place_over_drawing_window(window);
    plat::show_dialog(window);
    RunAppModalLoopForWindow(window, CurrentWindowEventHandlerProc);
    if (plat::dialog_alive(window)) ourdisposdialog1(window);
    return 0;
}

}  // namespace drav
