/*
 * Keeps one coordinate input window, created on first use and afterwards only shown or hidden, in
 * which a point is typed and then entered as though it had been clicked. The mode group sets how
 * the two fields are read: relative to the user origin (modes 0 and 1), as offsets from the
 * reference point (mode 2), or as an angle in degrees and a distance from the reference point
 * (mode 3). showInput relabels and refills the fields for the mode, and InputEventHandlerProc
 * reads them back; its OK command moves the cursor position to the point. windInput and
 * inputWindVisible are the state the menu marks follow.
 */
#include "dialogs/settings/input_window.h"

#include <cmath>
#include <string>

#include "base/command_loop.h"
#include "base/menu_items.h"
#include "base/messages.h"
#include "base/window_places.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/modeless_windows.h"
#include "display/graphics_unit.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/idle_menus.h"
#include "store/parse.h"
#include "store/settings.h"

namespace drav {

DialogPtr windInput = nullptr;
std::uint16_t inputWindVisible = 0;
ControlRef lastControl = nullptr;

namespace {

constexpr int mode_group = 3, first_label = 4, first_field = 5, second_label = 6, second_field = 7,
              ref_x_field = 9, ref_y_field = 11;
// Under the menu bar, with room for the title bar, at the screen's right edge.
constexpr int below_menu_bar = 30;

// Controls are looked up by id with signature 0 in the one input window, so this only works once
// windInput exists.
ControlRef control(int id) { return GrabCRef(windInput, 0, id); }

void set_label(int id, int entry) {
    // The label comes from the misc prompts table by entry number and is converted from Mac Roman
    // to UTF-8 before it is set.
    char text[256];
    GetMyLocalCString(text, tbl_misc_prompts, entry);
    plat::set_item_text(control(id), plat::macroman_to_utf8(text));
}

// Both typed values; a text that cannot be read is refused with its alert
// and left selected, rather than taken as 0.
bool typed_values(double* a, double* b) {
    // In mode 3 the first field holds an angle, so it is read in angle units; every other value is
    // a length.
    const int first_kind = misc_defs.input_mode == 3 ? unit_angle : unit_length;
    return okstg_real(control(first_field), a, -bigrnum, bigrnum, first_kind) &&
           okstg_real(control(second_field), b, -bigrnum, bigrnum, unit_length);
}

// The point of the typed values by the input mode; false for an unknown mode.
bool typed_point(double a, double b, double* x, double* y) {
    switch (misc_defs.input_mode) {
    // Modes 0 and 1 both measure from the user origin: with the origin at (10, 5), typing 2 and 3
    // gives the point (12, 8).
    case 0:
    case 1:
        *x = a + misc_defs.user_origin_x;
        *y = b + misc_defs.user_origin_y;
        return true;
    case 2:
        *x = a + ref_x;
        *y = b + ref_y;
        return true;
    // The angle is turned from degrees into radians, and calc_sides splits the distance into its x
    // and y sides, which are then added to the reference point.
    case 3: {
        double dx = 0, dy = 0;
        calc_sides(degrad(a), b, &dx, &dy);
        *x = dx + ref_x;
        *y = dy + ref_y;
        return true;
    }
    // An unknown mode gives (0, 0) and reports failure, so OK enters nothing.
    default:
        *x = 0;
        *y = 0;
        return false;
    }
}

void show_window() {
    // Where it was hidden, or its first place after the places were reset.
    place_small_window(windInput, lastpnt[lastpnt_input], below_menu_bar);
    // The fields are filled before the window is shown, so it appears with the current mode and
    // reference point.
    showInput();
    plat::show_dialog(windInput);
    setFocus(first_field);
    inputWindVisible = 1;
    menu_marks_follow();
}

void hide_window() {
    // The place is saved before hiding, so the next show_window puts the window back where it was.
    lastpnt[lastpnt_input] = window_place(windInput);
    plat::hide_dialog(windInput);
    inputWindVisible = 0;
    menu_marks_follow();
}

}  // namespace

void show_reference_point(double x, double y) {
    if (!windInput) return;
    SetRealValueInEditTextControl(control(ref_x_field), x, unit_length);
    SetRealValueInEditTextControl(control(ref_y_field), y, unit_length);
}

void showInput() {
    if (!windInput) return;
    const int m = misc_defs.input_mode;
    const double ox = misc_defs.user_origin_x, oy = misc_defs.user_origin_y;
    // Modes 0 and 1 share radio button 1, so choosing that button afterwards stores mode 1.
    int radio = 1;
    if (m == 2 || m == 3) {
        radio = m;
        set_label(first_label, m == 2 ? 21 : 23);
        set_label(second_label, m == 2 ? 22 : 24);
        // In the relative modes the fields start at 0; in the absolute modes they show the
        // reference point relative to the user origin.
        SetRealValueInEditTextControl(control(first_field), 0, unit_length);
        SetRealValueInEditTextControl(control(second_field), 0, unit_length);
    } else {
        set_label(first_label, 19);
        set_label(second_label, 20);
        SetRealValueInEditTextControl(control(first_field), ref_x - ox, unit_length);
        SetRealValueInEditTextControl(control(second_field), ref_y - oy, unit_length);
    }
    plat::set_item_value(control(mode_group), radio);
    SetRealValueInEditTextControl(control(ref_x_field), ref_x - ox, unit_length);
    SetRealValueInEditTextControl(control(ref_y_field), ref_y - oy, unit_length);
}

// Selecting the whole text makes the next keys replace it; nothing happens when no control has
// that id.
void setFocus(int id) {
    if (ControlRef c = control(id)) {
        const std::string text = plat::item_text(c);
        plat::select_item_text(c, 0, static_cast<int>(text.size()));
    }
}

bool InputEventHandlerProc(DialogPtr window, std::uint32_t command) {
    if (window != windInput) return false;
    double a = 0, b = 0, x = 0, y = 0;
    switch (command) {
    case four_cc("Immd"):
        // The radio button number becomes the input mode as it stands.
        misc_defs.input_mode = static_cast<std::int16_t>(plat::item_value(control(mode_group)));
        showInput();
        return true;
    case four_cc("Imsr"):
        // The typed point becomes the reference point; a refused value leaves it unchanged, and
        // the command still counts as handled.
        if (!typed_values(&a, &b)) return true;
        typed_point(a, b, &x, &y);
        update_ref(x, y);
        return true;
    case four_cc("ok  "):
        // The zoom, last and screen positions all get the world point, and only the screen copy is
        // converted to screen coordinates; the first field is then selected again for the next
        // point.
        if (!typed_values(&a, &b) || !typed_point(a, b, &x, &y)) return true;
        touched = 1;
        cur_stop();
        zpos_x = last_x = scrn_x = x;
        zpos_y = last_y = scrn_y = y;
        world_screen(&scrn_x, &scrn_y);
        cur_go();
        setFocus(first_field);
        return true;
    default:
        return false;
    }
}

void SettingsInput() {
    // The first call creates the window; when creation fails it returns quietly, and a later call
    // tries again. Once the window exists, each call toggles it between shown and hidden.
    if (!windInput) {
        DialogPtr w = nullptr;
        if (CreateNibWindow("drav", "input mode", &w) != 0) return;
        windInput = w;
        // The first field takes angle characters because in mode 3 it holds an angle.
        install_key_filter(control(first_field), FilterAngleValues);
        install_key_filter(control(second_field), FilterRealValues);
        install_window_handler(w, InputEventHandlerProc);
        // Keys back by a switch of windows type a new value, as after Return.
        plat::select_text_on_activation(w);
        show_window();
    } else if (!inputWindVisible) {
        show_window();
    } else {
        hide_window();
    }
}

void close_input() {
    // The place is saved only while the window is shown, since a hidden window's place was already
    // saved when it was hidden; with no window, only the flag and the menu marks change.
    if (windInput && inputWindVisible) lastpnt[lastpnt_input] = window_place(windInput);
    if (windInput) plat::hide_dialog(windInput);
    inputWindVisible = 0;
    menu_marks_follow();
}

void InputCloseEventHandlerProc() { close_input(); }

void doinput() {}

void markinput() {}

int finish_input() { return 0; }

}  // namespace drav
