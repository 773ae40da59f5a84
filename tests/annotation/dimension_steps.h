// Steps shared by the tests that run the linear dimension command in the
// real program: its settings, the palette square, clicks at world points
// and keys, and the records read back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "base/command_loop.h"
#include "base/menu_items.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/pan_canvas.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "shell/dimension_palette.h"
#include "store/object_snap.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/settings.h"
#include "tests/support/session.h"
#include "tests/support/drawing_steps.h"

namespace drav::dim_test {

// The dimensions of the interactive cases lie off the origin.
constexpr double ox = 6, oy = 4;

using drav::test::local_of;

using drav::test::stored;

inline std::string text_of(int n) {
    const ObjectRec r = stored(n);
    ObjectRec tail{};
    if (text_continued(r)) tail = stored(n + 1);
    char out[128];
    return text_chars(r, tail, out);
}

// Start values: points mode, break, on-line and centred, 3 places, marker
// 1, both extension lines, text 0.0625 by 0.125; clicks on a 0.1 lattice.
inline void settle(int lock) {
    objopts->dblclick_mode = 1;
    misc_defs.snap_mode = snap_increment;
    units_defs.increment = 0.1;
    units_defs.units_code = 3;
    users_defs.lindim_format = 0;
    set_lindim_points(users_defs, 1);
    set_lindim_breaks(users_defs, 1);
    set_lindim_on_line(users_defs, 1);
    set_lindim_centred(users_defs, 1);
    set_lindim_outside(users_defs, 0);
    set_fraction_code(users_defs, 3);
    set_lindim_marker(users_defs, 1);
    set_lindim_series(users_defs, 0);
    set_lindim_tol_mode(users_defs, 0);
    objopts->lindim_opt1 = 0;
    objopts->lindim_opt2 = 3;
    objopts->lock_mode = static_cast<std::int16_t>(lock);
    objopts->new_template = 0;
    props_defs.text_width = 0.0625;
    props_defs.text_height = 0.125;
}

// Start values of the angular command: free lock, legs by picked objects
// (or by points), break and centred, 1 place, marker 1, both extension
// lines, text 0.0625 by 0.125.
inline void settle_angular(bool points, int series) {
    settle(0);
    users_defs.angdim_format = 0;
    set_angdim_precision(users_defs, 1);
    set_angdim_marker(users_defs, 1);
    set_angdim_breaks(users_defs, 1);
    set_angdim_centred(users_defs, 1);
    set_angdim_outside(users_defs, 0);
    set_angdim_points(users_defs, points ? 1 : 0);
    set_angdim_series(users_defs, series);
    set_angdim_outer(users_defs, 0);
    set_angdim_tol_mode(users_defs, 0);
    objopts->angdim_opt1 = 0;
    objopts->angdim_opt2 = 3;
}

// A view from x = xl to xr above y = yb, the display list one zoom step
// out; clicks snap to the 0.25 lattice, a few pixels apart at that size.
inline void wide_view(double xl, double xr, double yb) {
    change_window(xl, xr, yb, aspectratio, 1);
    SketchWindow();
    zoomlist(1);
    units_defs.increment = 0.25;
}

// The world width of 6 pixels and the geometric tolerance.
inline double six_pixels() { return (pancur_win.xr - pancur_win.xl) / (qdviewport.width / 6.0) + 1e-7; }

inline void open_palette(test::Session& s) { s.menu(4, "PLdm"); }

// A click on square item of the palette as the window system reports it.
inline void press_square(test::Session& s, int item) {
    s.then([item] {
        ASSERT_NE(dimDPtr, nullptr);
        const plat::Rect b = plat::dialog_bounds(dimDPtr);
        plat::EventRecord e;
        e.what = plat::mouseDown;
        e.dialog = dimDPtr;
        e.item = static_cast<std::int16_t>(item);
        e.where = plat::Point{static_cast<std::int16_t>(b.top + 4), static_cast<std::int16_t>(b.left + 4)};
        test::post(e);
    });
}

inline void press_linear(test::Session& s) { press_square(s, 2); }

// An error message as the alert shows it.
inline std::string error_text(int n) { return GetMyLocalCFString(tbl_errors, n); }

inline void click_at(test::Session& s, double x, double y) {
    s.then([x, y] { test::post_click(local_of(x, y)); });
    s.then([] {});
}

inline void key(test::Session& s, char c) {
    s.key(c);
    s.then([] {});
}

// A linear dimension from (x, oy) to (x + 3, oy + 4), its line and text at
// oy + 6, the command ended.
inline void linear_at(test::Session& s, double x) {
    press_square(s, 2);
    click_at(s, x, oy);
    click_at(s, x + 3, oy + 4);
    click_at(s, x + 1.5, oy + 6);
    click_at(s, x + 1.5, oy + 6);
    key(s, 'Q');
}

// An angular dimension of the legs along y = oy and x = x from (x, oy),
// picked `pick` from the vertex, its arc through (x + radius, oy), its
// text below the vertex, the command ended.
inline void angular_at(test::Session& s, double x, double pick, double radius) {
    press_square(s, 3);
    click_at(s, x + pick, oy);
    click_at(s, x, oy + pick);
    click_at(s, x + radius, oy);
    click_at(s, x + 1, oy - 3);
    key(s, 'Q');
}

// Edit > Object Properties… on the picked object, `level` typed, OK.
inline void give_level(test::Session& s, int level) {
    s.menu(kMyEditMenu, "OBpp");
    s.then([level] {
        plat::set_item_text(plat::find_control(plat::front_dialog(), 0, 15), std::to_string(level));
        plat::post_command(plat::front_dialog(), four_cc("ok  "));
    });
    s.then([] { ASSERT_FALSE(plat::modal_running()); });
}

// The levels of the live records from `first` on, spaced.
inline std::string levels_from(int first) {
    std::ostringstream out;
    bool any = false;
    for (int n = first; n < number_of_objects; ++n) {
        const ObjectRec r = stored(n);
        if (!is_live_object(r)) continue;
        out << (any ? " " : "") << int(r.b[obj::level]);
        any = true;
    }
    return out.str();
}

}  // namespace drav::dim_test
