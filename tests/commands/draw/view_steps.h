// Steps of the drawing tests in general position: a drawing in millimetres
// shown zoomed one step out and panned away from its origin, points given
// at world coordinates (clicked, with the pointer snapped to the half
// millimetre, or typed into the coordinate input window, where they may
// lie off the view), and the records read back.
#pragma once

#include <cmath>
#include <string>

#include "commands/interaction/window_commands.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/settings/input_window.h"
#include "display/pan_canvas.h"
#include "display/view_commands.h"
#include "store/object_snap.h"
#include "store/units.h"
#include "tests/commands/draw/curve_steps.h"

namespace drav::view_test {

struct Pt {
    double x, y;
};
inline Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt operator*(double k, Pt a) { return {k * a.x, k * a.y}; }
inline double dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
inline double cross(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }
inline double norm(Pt a) { return std::hypot(a.x, a.y); }
inline Pt unit(Pt a) { return (1 / norm(a)) * a; }
inline Pt left_normal(Pt u) { return {-u.y, u.x}; }
// The crossing of the line through p along d with the line through q along e.
inline Pt crossing(Pt p, Pt d, Pt q, Pt e) { return p + (cross(q - p, e) / cross(d, e)) * d; }

// The user origin the typed absolute points count from.
constexpr Pt user_origin{12.5, -7.5};

// The view, x about 21 to 81 mm and y about 6.5 to 49 mm, with the origin
// and the user origin outside it.
inline void millimetre_view(test::Session& s) {
    s.then([] {
        units_defs.units_code = uc_millimetre;
        units_defs.real_unit = uc_millimetre;
        misc_defs.snap_mode = snap_increment;
        misc_defs.user_origin_x = user_origin.x;
        misc_defs.user_origin_y = user_origin.y;
        objopts->lock_mode = 0;
        objopts->dblclick_mode = 1;
        get_window(0, 3);
        for (int i = 0; i < 4; ++i) {
            do_right(3);
            do_up(2);
        }
        ASSERT_EQ(zoom, 1);
        ASSERT_GT(cur_win.xl, 20);
        ASSERT_GT(cur_win.yb, 6);
    });
}

// A tool started from the palette with clicks snapped to the half millimetre.
inline void start(test::Session& s, int tool) {
    s.then([tool] {
        units_defs.increment = 0.5;
        shape_test::n0 = number_of_objects;
        plat::post_item_hit(addDPtr, static_cast<std::int16_t>(tool));
    });
}

inline void click(test::Session& s, Pt p) {
    s.then([p] { test::post_click(test::local_of(p.x, p.y)); });
    s.then([] {});
}

// The pointer moved over a point without a click.
inline void hover(test::Session& s, Pt p) {
    s.then([p] { curve_test::move_pointer(test::local_of(p.x, p.y)); });
    s.then([] {});
}

// A world point typed into the input window as absolute coordinates and
// entered; the window must be open (menu 4, "PLin").
inline void typed(test::Session& s, Pt p) {
    s.then([] {
        ASSERT_NE(windInput, nullptr);
        plat::set_item_value(GrabCRef(windInput, 0, 3), 1);
        plat::post_command(windInput, four_cc("Immd"));
    });
    s.then([p] {
        const auto text = [](double v) { return std::to_string(v); };
        plat::set_item_text(GrabCRef(windInput, 0, 5), text(p.x - user_origin.x));
        plat::set_item_text(GrabCRef(windInput, 0, 7), text(p.y - user_origin.y));
        plat::post_command(windInput, four_cc("ok  "));
    });
    s.then([] {});
}

// A Bezier record from `start`, its controls and end as absolute points.
inline void expect_bezier(const ObjectRec& r, Pt start, Pt c1, Pt c2, Pt end) {
    EXPECT_EQ(obj_kind(r), ok_bezier);
    const double want[] = {start.x,      start.y,      c1.x - start.x,  c1.y - start.y,
                           c2.x - start.x, c2.y - start.y, end.x - start.x, end.y - start.y};
    const int fields[] = {obj::ref_x, obj::ref_y, bez::c1x, bez::c1y, bez::c2x, bez::c2y, bez::endx, bez::endy};
    for (int f = 0; f < 8; ++f) EXPECT_NEAR(rec_f64(r, fields[f]), want[f], 1e-9) << "field " << f;
}

inline bool in_view(Pt p) { return p.x > cur_win.xl && p.x < cur_win.xr && p.y > cur_win.yb && p.y < cur_win.yt; }

}  // namespace drav::view_test
