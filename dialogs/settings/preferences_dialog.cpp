/*
 * Runs the tabbed, app-modal Preferences window: colours, working-file sizes, five miscellaneous
 * switches and scrolling steps. InitPreferenceVals fills every tab from objopts and the stored
 * preferences record. On OK, each Set function reads the record again, changes only its own fields
 * and writes it back with putprefs, so the four writes do not undo one another. Colour and
 * scrolling changes take effect at once, while the sizes are only stored. Hooks installed from
 * outside handle the module menus and the window places.
 */
#include "dialogs/settings/preferences_dialog.h"

#include <array>

#include "base/idle.h"
#include "base/paths.h"
#include "base/preferences.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "dialogs/common/choosers.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "display/display_list.h"
#include "display/drawing_window.h"
#include "display/list_view.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "display/view_commands.h"
#include "platform/ui/dialogs.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"

namespace drav {

DialogPtr windPrefs = nullptr;

namespace {

// Controls are found by signature: text fields, the misc check boxes and the colour chooser
// buttons; the three scrolling popups use signature 0.
constexpr std::uint32_t sig_text = four_cc("text"), sig_misc = four_cc("Pfms"), sig_chooser = four_cc("Pict");
constexpr std::uint32_t cmd_save_places = four_cc("PWsc"), cmd_reset_places = four_cc("PWrd");
constexpr int tab_control_id = 128;
constexpr int pages_popup = 51, single_popup = 52, page_popup = 53;

// Popup items map to these values in order, item 1 to the first entry: for example, 9 pages is
// item 3.
constexpr std::array<int, 5> page_counts = {3, 5, 9, 17, 33};
constexpr std::array<double, 5> single_steps = {0.1, 0.25, 0.5, 0.75, 1.0};
constexpr std::array<double, 4> page_steps = {0.5, 1.0, 1.5, 2.0};

std::int16_t lastTabIndex = 1;
PreferencesHooks hooks;

ControlRef text_field(DialogPtr window, int id) { return GrabCRef(window, sig_text, id); }

// Doubles are compared exactly, so a stored step that is not in the table, such as 0.3, shows as
// item 1.
template <typename T, std::size_t N>
int item_of(const std::array<T, N>& values, T v) {
    for (std::size_t i = 0; i < N; ++i)
        if (values[i] == v) return static_cast<int>(i) + 1;
    return 1;
}

// An item out of range gives the first value.
template <typename T, std::size_t N>
T value_of(const std::array<T, N>& values, int item) {
    return item >= 1 && item <= static_cast<int>(N) ? values[static_cast<std::size_t>(item - 1)] : values[0];
}

void GetColors(DialogPtr window) {
    SetIntegerValueInEditTextControl(text_field(window, 1), objopts->background_colour);
    SetIntegerValueInEditTextControl(text_field(window, 2), grid_colour());
    SetIntegerValueInEditTextControl(text_field(window, 3), objopts->highlight_colour);
    SetIntegerValueInEditTextControl(text_field(window, 4), objopts->handle_colour);
}

void GetWorkingFiles(DialogPtr window, const PrefsRec& prefs) {
    SetIntegerValueInEditTextControl(text_field(window, 5), prefs.object_size);
    SetIntegerValueInEditTextControl(text_field(window, 6), prefs.symbol_size);
    SetIntegerValueInEditTextControl(text_field(window, 7), prefs.hatch_size);
}

// Check boxes 1 to 5 map to these members in order; GetMisc and SetMisc both use this one table.
constexpr std::int16_t PrefsRec::*misc_values[5] = {&PrefsRec::fast_specs, &PrefsRec::architect_on_menu,
                                                      &PrefsRec::mechanical_on_menu, &PrefsRec::plot_color_options,
                                                      &PrefsRec::plot_width_options};

void GetMisc(DialogPtr window, const PrefsRec& prefs) {
    for (int n = 1; n <= 5; ++n) plat::set_item_value(GrabCRef(window, sig_misc, n), prefs.*misc_values[n - 1]);
}

void GetScrolling(DialogPtr window) {
    plat::set_item_value(control0(window, pages_popup), item_of(page_counts, static_cast<int>(objopts->scroll_pages)));
    plat::set_item_value(control0(window, single_popup), item_of(single_steps, objopts->scroll_single));
    plat::set_item_value(control0(window, page_popup), item_of(page_steps, objopts->scroll_page));
}

void InitPreferenceVals(DialogPtr window) {
    PrefsRec prefs{};
    getprefs(&prefs);
    GetColors(window);
    GetWorkingFiles(window, prefs);
    GetMisc(window, prefs);
    GetScrolling(window);
    // Fields 1 to 7 all hold integers, so each gets the integer key filter.
    for (int id = 1; id <= 7; ++id) install_key_filter(text_field(window, id), FilterIntValues);
}

std::int16_t read_int(DialogPtr window, int id, int min, int max) {
    // v starts at 0, and that is what is returned if the call leaves it unset.
    std::int16_t v = 0;
    GetIntegerValueFromEditTextControl(text_field(window, id), &v, min, max);
    return v;
}

void redraw_drawing() {
    // With a display list, drawings with levels refresh the visible list before levsketch redraws;
    // otherwise the whole window is sketched again.
    if (listavail()) {
        if (has_levels()) visiblelist();
        levsketch(0, 0, 0, 0, 0);
    } else {
        SketchWindow();
    }
}

void SetColors(DialogPtr window) {
    // Each colour is an index limited to 0 to 255; it is kept in objopts and in the stored record,
    // and then the background is reset and the drawing redrawn.
    objopts->background_colour = read_int(window, 1, 0, 255);
    set_grid_colour(read_int(window, 2, 0, 255));
    objopts->highlight_colour = read_int(window, 3, 0, 255);
    objopts->handle_colour = read_int(window, 4, 0, 255);
    PrefsRec prefs{};
    getprefs(&prefs);
    prefs.background_color = objopts->background_colour;
    prefs.grid_color = grid_colour();
    prefs.cur_obj_color = objopts->highlight_colour;
    prefs.cur_hp_color = objopts->handle_colour;
    putprefs(&prefs);
    setbackgnd(objopts->background_colour);
    cleargraphics();
    redraw_drawing();
    // The drawing window is invalidated only once graphics have been set up.
    if (graphwasinit && whichdrawWindow()) plat::invalidate_rect(whichdrawWindow(), drawRect);
}

// The running program keeps its sizes until the next start.
void SetWorkingFiles(DialogPtr window) {
    PrefsRec prefs{};
    getprefs(&prefs);
    // Object and symbol sizes are limited to 200 to 32767, and hatch sizes to 200 to 30463.
    prefs.object_size = read_int(window, 5, 200, 32767);
    prefs.symbol_size = read_int(window, 6, 200, 32767);
    prefs.hatch_size = read_int(window, 7, 200, 30463);
    putprefs(&prefs);
}

void SetMisc(DialogPtr window) {
    PrefsRec prefs{};
    getprefs(&prefs);
    for (int n = 1; n <= 5; ++n)
        prefs.*misc_values[n - 1] = static_cast<std::int16_t>(plat::item_value(GrabCRef(window, sig_misc, n)));
    putprefs(&prefs);
    // The module menu hook runs after the record is written.
    if (hooks.module_menus) hooks.module_menus();
}

// The pan limits move by whole windows; a limit the canvas had clamped may
// not be moved past the view, so then all four are laid around the view anew.
void move_pan_limits(int new_count) {
    // Page counts are odd, so half the change is whole windows per side: going from 3 to 9 gives d
    // = 3, which moves each limit out by three window widths or heights; going from 9 to 3 gives
    // -3 and moves them in.
    const int d = (new_count - objopts->scroll_pages) / 2;
    const double w = cur_win.xr - cur_win.xl, h = cur_win.yt - cur_win.yb;
    const double x_min = objopts->zoom_left - d * w, x_max = objopts->zoom_right + d * w;
    const double y_max = objopts->zoom_top + d * h, y_min = objopts->zoom_bottom - d * h;
    // The new count is stored before the test, so it is already in place when changezoomlimits
    // runs.
    objopts->scroll_pages = static_cast<std::int16_t>(new_count);
    if (x_min > cur_win.xl || x_max < cur_win.xr || y_max < cur_win.yt || y_min > cur_win.yb) {
        changezoomlimits();
        return;
    }
    objopts->zoom_left = x_min;
    objopts->zoom_right = x_max;
    objopts->zoom_top = y_max;
    objopts->zoom_bottom = y_min;
    hold_zoom_limits_in_canvas();
}

void SetScrolling(DialogPtr window) {
    const int count = value_of(page_counts, plat::item_value(control0(window, pages_popup)));
    const double page = value_of(page_steps, plat::item_value(control0(window, page_popup)));
    const double single = value_of(single_steps, plat::item_value(control0(window, single_popup)));
    // The pan limits move before the steps are stored; only the page count affects them.
    move_pan_limits(count);
    objopts->scroll_single = single;
    objopts->scroll_page = page;
    PrefsRec prefs{};
    getprefs(&prefs);
    prefs.scroll_pages = static_cast<std::int16_t>(count);
    prefs.single_scroll = single;
    prefs.page_scroll = page;
    putprefs(&prefs);
    // The scroll values are updated only once graphics have been set up.
    if (graphwasinit) {
        updatelist(0, 0, 0, 0, 0, 0, 0);
        set_drawing_scroll_value();
    }
}

void MyTabEventHandlerProc(DialogPtr window, ControlRef control) { follow_tab_click(window, control, &lastTabIndex); }

void MyChooserEventHandlerProc(DialogPtr window, ControlRef control) {
    plat::set_port(plat::dialog_port(window));
    int field_id = 0;
    // Chooser buttons 4, 6, 8 and 10 edit colour fields 1, 2, 4 and 3.
    switch (plat::control_id(control)) {
    case 4: field_id = 1; break;
    case 6: field_id = 2; break;
    case 8: field_id = 4; break;
    case 10: field_id = 3; break;
    default: break;
    }
    if (field_id) {
        ControlRef field = text_field(window, field_id);
        const plat::Rect r = plat::item_rect(field);
        const plat::Rect b = plat::dialog_bounds(window);
        // The colour picker opens 40 pixels below the field's top and 25 to the right of its right
        // edge, offset by the window's bounds, and starts from the field's current value.
        const plat::Point where{static_cast<std::int16_t>(b.top + r.top + 40),
                                static_cast<std::int16_t>(b.left + r.right + 25)};
        std::int16_t value = 0;
        GetIntegerValueFromEditTextControl(field, &value, 0, 255);
        std::uint16_t colour = static_cast<std::uint16_t>(value);
        ChooseColor(field, &colour, where);
    }
    if (update_info) update_object();
}

bool PreferencesEventHandler(DialogPtr window, std::uint32_t command) {
    if (command == cmd_save_places || command == cmd_reset_places) {
        // The save command passes 1 and reset passes 0; returning false leaves the window open.
        if (hooks.window_places) hooks.window_places(command == cmd_save_places ? 1 : 0);
        return false;
    }
    if (command != cmd_ok && command != cmd_cancel) return false;
    if (command == cmd_ok) {
        SetColors(window);
        SetWorkingFiles(window);
        SetMisc(window);
        SetScrolling(window);
    }
    ourdisposdialog1(window);
    // The tab index is reset so the next opening starts at the first tab.
    lastTabIndex = 1;
    return true;
}

}  // namespace

void set_preferences_hooks(const PreferencesHooks& installed) { hooks = installed; }

DialogPtr DrawPreferencesWindow() {
    return open_tabbed_window(
        "Preferences", tab_control_id, MyTabEventHandlerProc,
        [](DialogPtr window) {
            // The chooser handlers are installed before the values are filled in.
            for (int id : {4, 6, 10, 8})
                install_control_hit_handler(window, GrabCRef(window, sig_chooser, id), MyChooserEventHandlerProc);
            InitPreferenceVals(window);
        },
        &lastTabIndex);
}

void RunPreferencesWindow(DialogPtr window) {
    if (!window) return;
    // The object record is saved, and if indx is valid the current object is loaded into it,
    // before the window runs.
    const ObjectRec saved = info;
    if (okindx(&indx)) get_info(indx);
    plat::show_dialog(window);
    RunAppModalLoopForWindow(window, PreferencesEventHandler);
    // A quit that ended the loop leaves the window alive, so it is closed here.
    if (plat::dialog_alive(window)) ourdisposdialog1(window);
    lastTabIndex = 1;
    // When the program is not idle, the record being built is restored; when idle, the group or
    // the current object is shown again.
    if (!getidle()) {
        // The record being built comes back as it was.
        get_info(number_of_objects);
        info = saved;
    } else if (macgroup) {
        showgroup(1);
    } else if (okindx(&indx)) {
        showonoff(indx, 1);
    }
}

void PreferencesCommand() {
    // windPrefs is set only while the window runs.
    windPrefs = DrawPreferencesWindow();
    RunPreferencesWindow(windPrefs);
    windPrefs = nullptr;
}

}  // namespace drav
