// Steps shared by the tests of the corner edits in the running program: a
// click on any square of the construct palette, and the records of curves.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "display/graphics_unit.h"
#include "platform/ui/windows.h"
#include "shell/construct_palette.h"
#include "store/settings.h"
#include "tests/commands/edit/break_steps.h"

namespace drav::corner_test {

constexpr int square_extend = 2, square_break = 3, square_chamfer = 5;

// The view shows x from -20 to 40, y from -15 up, so that the examples
// worked out at the origin lie inside it; set before the scene is stored.
inline void corner_view() {
    const double aspect = (cur_win.yt - cur_win.yb) / (cur_win.xr - cur_win.xl);
    change_window(-20, 40, -15, aspect, 1);
}

// The construct palette opens and moves to the top right, away from the scene.
inline void open_corner_palette(test::Session& s) {
    break_test::open_palette(s);
    s.then([] {
        ASSERT_NE(constDPtr, nullptr);
        const plat::Rect screen = plat::screen_bounds();
        plat::move_dialog(constDPtr, static_cast<std::int16_t>(screen.right - 110), static_cast<std::int16_t>(screen.top + 30));
    });
}

// A click on square item of the construct palette as the window system reports it.
inline void press_square(test::Session& s, int item) { break_test::press_palette_item(s, constDPtr, item); }

inline std::int16_t add_arc(double x, double y, double radius, double begin, double end) {
    ObjectRec r = break_test::blank_object(ok_ellipse);
    set_rec_f64(r, obj::ref_x, x);
    set_rec_f64(r, obj::ref_y, y);
    set_rec_f64(r, ell::radius1, radius);
    set_rec_f64(r, ell::radius2, radius);
    set_rec_f64(r, ell::begin, begin);
    set_rec_f64(r, ell::end, end);
    return break_test::add_record(r);
}

inline void expect_arc(int n, double begin, double end, double tol = 1e-4) {
    const ObjectRec r = break_test::stored(n);
    ASSERT_TRUE(is_live_object(r)) << "record " << n;
    ASSERT_EQ(obj_kind(r), ok_ellipse) << "record " << n;
    EXPECT_NEAR(rec_f64(r, ell::begin), begin, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, ell::end), end, tol) << "record " << n;
}

// Start point and vector of line n.
inline void expect_vector(int n, double x, double y, double dx, double dy) {
    const ObjectRec r = break_test::stored(n);
    ASSERT_TRUE(is_live_object(r)) << "record " << n;
    ASSERT_EQ(obj_kind(r), ok_line) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_x), x, 1e-9) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_y), y, 1e-9) << "record " << n;
    EXPECT_NEAR(rec_f64(r, line::dx), dx, 1e-9) << "record " << n;
    EXPECT_NEAR(rec_f64(r, line::dy), dy, 1e-9) << "record " << n;
}

}  // namespace drav::corner_test
