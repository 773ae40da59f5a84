// The texts a linear dimension stores: plus and minus values, limits, and
// the turn 'R' and 'E' give it; and a rectangle picked at its corner.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/messages.h"
#include "store/record_store.h"
#include "tests/annotation/dimension_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::dim_test;
using drav::test::Session;

namespace {

constexpr double pi = std::numbers::pi;
// The index of the first record the command adds: the dimension is stored there and its texts
// follow it.
std::int16_t g_start = 0;

// Queues the settings, then the palette and the linear command; as the tests below use it,
// tol_mode 0 stores no tolerance, 1 a plus and minus value, and 2 two limits.
void start(Session& s, int lock, int tol_mode, double upper, double lower) {
    // Captures by value, because the step runs after start has returned.
    s.then([=] {
        settle(lock);
        set_lindim_tol_mode(users_defs, tol_mode);
        users_defs.lindim_tol_upper = upper;
        users_defs.lindim_tol_lower = lower;
        g_start = number_of_objects;
    });
    open_palette(s);
    press_linear(s);
}

}  // namespace

// Horizontal lock: from (0, 0) to (3, 0.5) it measures only the 3, so five records are stored: the
// dimension and four texts.
TEST(DimensionTexts, EqualPlusAndMinusStoreTheNumberTheValueAndASmallPlusAndMinus) {
    Session s;
    start(s, 1, 1, 0.1, 0.1);
    click_at(s, ox, oy);
    click_at(s, ox + 3, oy + 0.5);
    click_at(s, ox + 1, oy + 2);
    // The second click at the depth point places the text.
    click_at(s, ox + 1, oy + 2);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 5);
        const char* texts[4] = {"3.000", ".1", "+", "-"};
        // Plus and minus are stored at 2/3 of the 0.125 text height.
        const double sizes[4] = {1, 1, 0.6667, 0.6667};
        for (int i = 0; i < 4; ++i) {
            const ObjectRec t = stored(g_start + 1 + i);
            ASSERT_EQ(obj_kind(t), ok_text) << i;
            EXPECT_EQ(text_of(g_start + 1 + i), texts[i]) << i;
            // char_height is stored as a float, so it is compared as a float.
            EXPECT_FLOAT_EQ(rec_f32(t, text::char_height), static_cast<float>(0.125 * sizes[i])) << i;
        }
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

// Limits 3 + 0.1 = 3.100 and 3 - 0.05 = 2.950 replace the measured value, so only three records
// are stored.
TEST(DimensionTexts, LimitsStoreOnlyTheTwoLimits) {
    Session s;
    start(s, 1, 2, 0.1, 0.05);
    click_at(s, ox, oy);
    click_at(s, ox + 3, oy - 0.5);
    click_at(s, ox + 1, oy + 2);
    click_at(s, ox + 1, oy + 2);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 3);
        EXPECT_EQ(text_of(g_start + 1), "3.100");
        EXPECT_EQ(text_of(g_start + 2), "2.950");
        // The lower limit sits 1.5 text heights below the upper one.
        EXPECT_NEAR(rec_f64(stored(g_start + 1), obj::ref_y) - rec_f64(stored(g_start + 2), obj::ref_y), 0.1875,
                    1e-9);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

TEST(DimensionTexts, ThreeTurnsRightAndOneLeftTurnTheTextByTwoSteps) {
    Session s;
    // Static, so the captureless steps can share it.
    static double step_before;
    start(s, 0, 0, 0, 0);
    s.then([] {
        step_before = units_defs.rotation_step;
        // A step of pi/12: three turns right less one left is 2 steps, pi/6, added to the aligned
        // direction atan2(4, 3).
        units_defs.rotation_step = pi / 12;
    });
    click_at(s, ox, oy);
    click_at(s, ox + 3, oy + 4);
    click_at(s, ox - 4, oy + 3);
    key(s, 'R');
    key(s, 'R');
    key(s, 'R');
    key(s, 'E');
    click_at(s, ox - 4, oy + 3);
    s.then([] {
        // Restored before the ASSERT, which returns early if it fails, so the step never stays
        // changed.
        units_defs.rotation_step = step_before;
        ASSERT_EQ(number_of_objects, g_start + 2);
        EXPECT_NEAR(rec_f64(stored(g_start + 1), obj::rotation), std::atan2(4.0, 3.0) + pi / 6, 1e-9);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

TEST(DimensionTexts, ARectanglePickedAtItsCornerGivesThatCorner) {
    Session s;
    s.then([] {
        ObjectRec r{};
        set_obj_kind_colour(r, ok_rect, 3);
        r.b[obj::level] = 1;
        set_rec_f64(r, obj::ref_x, ox);
        set_rec_f64(r, obj::ref_y, oy);
        set_rec_f64(r, rect::width, 4);
        set_rec_f64(r, rect::height, 2);
        // get_info at number_of_objects gives a new slot; info is then filled in and saved.
        get_info(number_of_objects);
        info = r;
        modified = 1;
        ASSERT_EQ(save_object(), 1);
        ObjectRec l{};
        set_obj_kind_colour(l, ok_line, 3);
        l.b[obj::level] = 1;
        set_rec_f64(l, obj::ref_x, ox + 8);
        set_rec_f64(l, obj::ref_y, oy);
        set_rec_f64(l, line::dy, 5);
        get_info(number_of_objects);
        info = l;
        modified = 1;
        ASSERT_EQ(save_object(), 1);
    });
    start(s, 1, 0, 0, 0);
    s.then([] { set_lindim_points(users_defs, 0); });
    // The rectangle's corner at (ox + 4, oy + 2).
    click_at(s, ox + 4, oy + 2);
    click_at(s, ox + 8, oy + 4);
    click_at(s, ox + 6, oy + 7);
    click_at(s, ox + 6, oy + 7);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 2);
        const ObjectRec d = stored(g_start);
        EXPECT_NEAR(rec_f64(d, obj::ref_x), ox + 4, 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::ref_y), oy + 2, 1e-9);
        // The second point is (4, 3) from the corner: the line's upper end at (ox + 8, oy + 5),
        // not the click at oy + 4.
        EXPECT_NEAR(rec_f64(d, ldim::second_x), 4, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::second_y), 3, 1e-9);
        EXPECT_EQ(text_of(g_start + 1), "4.000");
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}
