// The linear dimension command in the running program: the palette square,
// dimensions between two points under each lock, the text in a gap of the
// dimension line, ESC, 'U' and Edit Undo, worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "annotation/dimension_chains.h"
#include "base/dimension_flags.h"
#include "base/messages.h"
#include "store/levels.h"
#include "store/record_store.h"
#include "store/workfile.h"
#include "tests/annotation/dimension_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::dim_test;
using drav::test::answers;
using drav::test::Session;

namespace {

constexpr double pi = std::numbers::pi;
std::int16_t g_start = 0;

// The palette opened and the linear dimension command started under lock
// `lock`, its text not centred (and its line unbroken when `breaks` is false).
void start_linear(Session& s, int lock, bool breaks = true) {
    s.then([lock, breaks] {
        settle(lock);
        if (!breaks) set_lindim_breaks(users_defs, 0);
        set_lindim_centred(users_defs, 0);
        g_start = number_of_objects;
    });
    open_palette(s);
    press_linear(s);
}

// 'Q' ends the command; the program quits without saving.
void end_linear(Session& s) {
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

struct LockCase {
    const char* name;
    int lock;
    double cx, cy;  // the depth click, from point 1
    double rotation, dx, dy, depth;
    std::uint16_t mode_bits;  // direction bits of the mode word
    const char* text;
};

class LinearDimensionLock : public testing::TestWithParam<LockCase> {};

}  // namespace

TEST_P(LinearDimensionLock, StoresTheDimensionAndItsText) {
    const LockCase c = GetParam();
    Session s;
    s.then([c] {
        settle(c.lock);
        g_start = number_of_objects;
    });
    open_palette(s);
    press_linear(s);
    click_at(s, ox, oy);
    click_at(s, ox + 3, oy + 4);
    s.then([] { EXPECT_EQ(indimlin, 1); });
    click_at(s, ox + c.cx, oy + c.cy);
    click_at(s, ox + c.cx, oy + c.cy);
    s.then([c] {
        ASSERT_EQ(number_of_objects, g_start + 2);
        const ObjectRec d = stored(g_start);
        ASSERT_TRUE(is_live_object(d));
        ASSERT_EQ(obj_kind(d), ok_lindim);
        EXPECT_NEAR(rec_f64(d, obj::ref_x), ox, 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::ref_y), oy, 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::rotation), c.rotation, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::second_x), c.dx, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::second_y), c.dy, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::offset), c.depth, 1e-9);
        EXPECT_EQ(rec_u16(d, ldim::mode) & 3, c.mode_bits);
        const ObjectRec t = stored(g_start + 1);
        ASSERT_EQ(obj_kind(t), ok_text);
        EXPECT_EQ(text_of(g_start + 1), c.text);
    });
    key(s, 'Q');
    s.then([] { EXPECT_EQ(indimlin, 0); });
    test::quit_without_saving(s);
    s.run();
}

INSTANTIATE_TEST_SUITE_P(Locks, LinearDimensionLock,
                         testing::Values(LockCase{"Horizontal", 1, 1.5, 6, 0, 3, 4, 6, 1, "3.000"},
                                         LockCase{"Vertical", 2, -2, 2, 0, 3, 4, -2, 2, "4.000"},
                                         LockCase{"Aligned", 0, -4, 3, 0, 3, 4, 5, 0, "5.000"},
                                         LockCase{"Turned", 3, 3, 10, pi / 2, 4, -3, 10, 2, "3.000"}),
                         [](const testing::TestParamInfo<LockCase>& i) { return std::string(i.param.name); });

TEST(LinearDimension, HorizontalRecordHoldsEveryFieldAndTheCentredText) {
    Session s;
    s.then([] {
        settle(1);
        g_start = number_of_objects;
    });
    open_palette(s);
    press_linear(s);
    click_at(s, ox, oy);
    click_at(s, ox + 3, oy + 4);
    click_at(s, ox + 1.5, oy + 6);
    click_at(s, ox + 2.5, oy + 1);  // centred and on the line: the click does not move it
    s.then([] {
        const ObjectRec d = stored(g_start);
        EXPECT_DOUBLE_EQ(rec_f64(d, ldim::half_gap), 0.25);
        EXPECT_NEAR(rec_f64(d, ldim::text_pos), 1.5, 1e-9);
        EXPECT_EQ(rec_u16(d, ldim::mode), 93);
        const ObjectRec t = stored(g_start + 1);
        EXPECT_NEAR(rec_f64(t, obj::ref_x), ox + 1.2812525, 1e-9);
        EXPECT_NEAR(rec_f64(t, obj::ref_y), oy + 5.9375, 1e-9);
        EXPECT_EQ(rec_f64(t, obj::rotation), 0);
    });
    end_linear(s);
}

namespace {

struct GapCase {
    const char* name;
    double length;     // of the horizontal dimension
    double cursor_x;   // the text click, from point 1
    double text_pos;   // f112 without the 6 pixels
    double pixels;     // how many times the 6 pixels add to it
    double half_gap;
    bool broken;
    double text_x;     // -1: at the cursor; -2: not checked
};

class LinearDimensionGap : public testing::TestWithParam<GapCase> {};

}  // namespace

TEST_P(LinearDimensionGap, TheTextSitsInAGapThatStaysInsideTheLine) {
    const GapCase c = GetParam();
    Session s;
    start_linear(s, 1);
    click_at(s, ox, oy);
    click_at(s, ox + c.length, oy);
    click_at(s, ox + 5, oy + 2);
    click_at(s, ox + c.cursor_x, oy + 1);
    s.then([c] {
        const ObjectRec d = stored(g_start);
        EXPECT_NEAR(rec_f64(d, ldim::half_gap), c.half_gap, 1e-9);
        EXPECT_EQ((rec_u16(d, ldim::mode) & ldim::broken) != 0, c.broken);
        if (c.broken) {
            EXPECT_NEAR(rec_f64(d, ldim::text_pos), c.text_pos + c.pixels * six_pixels(), 1e-9);
        }
        const ObjectRec t = stored(g_start + 1);
        if (c.text_x == -2) {
        } else if (c.text_x < 0) {
            EXPECT_NEAR(rec_f64(t, obj::ref_x), ox + c.cursor_x, 1e-9);
            EXPECT_NEAR(rec_f64(t, obj::ref_y), oy + 1, 1e-9);
        } else {
            EXPECT_NEAR(rec_f64(t, obj::ref_x), ox + c.text_x, 1e-9);
            EXPECT_NEAR(rec_f64(t, obj::ref_y), oy + 2 - 0.0625, 1e-9);
        }
    });
    end_linear(s);
}

INSTANTIATE_TEST_SUITE_P(Gaps, LinearDimensionGap,
                         testing::Values(GapCase{"LeftOfPointOne", 10, -0.5, 0.296875, 1, 0.296875, true, -2},
                                         GapCase{"Inside", 10, 4, 4.296875, 0, 0.296875, true, 4.03125},
                                         GapCase{"NearTheEnd", 10, 9.9, 9.703125, -1, 0.296875, true, -2},
                                         GapCase{"TooShort", 0.3, 0.2, 0, 0, 0, false, -1}),
                         [](const testing::TestParamInfo<GapCase>& i) { return std::string(i.param.name); });

TEST(LinearDimension, AnAlignedGapFollowsTheCursorAlongTheSlantedLine) {
    Session s;
    start_linear(s, 0);
    click_at(s, ox, oy);
    click_at(s, ox + 3, oy + 4);
    click_at(s, ox - 4, oy + 3);      // depth 5
    click_at(s, ox - 2.8, oy + 4.6);  // 2 along the dimension line from its start
    s.then([] {
        const ObjectRec d = stored(g_start);
        EXPECT_NEAR(rec_f64(d, ldim::offset), 5, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::half_gap), 0.25, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::text_pos), 2.25, 1e-9);
        EXPECT_EQ(rec_u16(d, ldim::mode) & (ldim::broken | 3), ldim::broken);
        const ObjectRec t = stored(g_start + 1);
        EXPECT_NEAR(rec_f64(t, obj::ref_x), ox - 2.73125, 1e-9);
        EXPECT_NEAR(rec_f64(t, obj::ref_y), oy + 4.5875, 1e-9);
        EXPECT_NEAR(rec_f64(t, obj::rotation), std::atan2(4.0, 3.0), 1e-9);
    });
    end_linear(s);
}

namespace {

// An aligned dimension drawn right to left and downward, from (10, 12) to
// (7, 8): length 5, direction (-0.6, -0.8). Its depth click (14, 9) puts the
// dimension line 5 to the right of it, from S = (14, 9) to (11, 5). The gap
// (half 0.25) keeps 6 pixels t inside the line: with the cursor's foot past
// the second end its centre lies 5 - t - 0.25 from S, inside at the
// cursor's distance from S less 0.25, past the first end at t + 0.25.
struct BackwardGapCase {
    const char* name;
    double along;     // the cursor, from S along the dimension line
    double text_pos;  // without the 6 pixels
    double pixels;    // how many times they add to it
};

class LinearDimensionBackwardGap : public testing::TestWithParam<BackwardGapCase> {};

}  // namespace

TEST_P(LinearDimensionBackwardGap, TheGapStaysInsideTheLineFromItsFirstPoint) {
    const BackwardGapCase c = GetParam();
    Session s;
    start_linear(s, 0);
    click_at(s, 10, 12);
    click_at(s, 7, 8);
    click_at(s, 14, 9);
    click_at(s, 14 - 0.6 * c.along, 9 - 0.8 * c.along);
    s.then([c] {
        const ObjectRec d = stored(g_start);
        EXPECT_NEAR(rec_f64(d, ldim::offset), 5, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::half_gap), 0.25, 1e-9);
        EXPECT_EQ(rec_u16(d, ldim::mode) & (ldim::broken | 3), ldim::broken);
        EXPECT_NEAR(rec_f64(d, ldim::text_pos), c.text_pos + c.pixels * six_pixels(), 1e-9);
        // It reads upright, as the same dimension picked left to right: along (0.6, 0.8).
        const double turn = rec_f64(stored(g_start + 1), obj::rotation);
        EXPECT_NEAR(std::remainder(turn - std::atan2(4.0, 3.0), 2 * pi), 0, 1e-9) << turn;
    });
    end_linear(s);
}

INSTANTIATE_TEST_SUITE_P(Gaps, LinearDimensionBackwardGap,
                         testing::Values(BackwardGapCase{"PastTheSecondEnd", 6, 4.75, -1},
                                         BackwardGapCase{"Inside", 2, 1.75, 0},
                                         BackwardGapCase{"PastTheFirstEnd", -1, 0.25, 1}),
                         [](const testing::TestParamInfo<BackwardGapCase>& i) { return std::string(i.param.name); });

// The same for an upright dimension drawn downward: the text moves by its
// height 0.125 to the side of the click, so a copy 5 to the right clicked
// right of its line has its text 5 + 2 x 0.125 further right, at the same
// height; one drawn upward over the same span, 5 further right again and
// clicked on the same side, has its text at that height too.
TEST(LinearDimension, AnUnbrokenUprightTextMovesToTheClicksSideOfTheLine) {
    Session s;
    start_linear(s, 2, false);
    for (double dx : {0.0, 5.0, 10.0}) {
        const bool down = dx < 10;
        click_at(s, ox + dx, oy + (down ? 8 : 3));
        click_at(s, ox + dx + 2, oy + (down ? 3 : 8));
        click_at(s, ox + dx + 4, oy + 6);
        click_at(s, ox + dx + (dx == 0 ? 3.5 : 4.5), oy + 5.5);
    }
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 6);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(rec_f64(stored(g_start + 2 * k), ldim::offset), 4, 1e-9);
            EXPECT_NEAR(rec_f64(stored(g_start + 2 * k), ldim::second_y), k < 2 ? -5 : 5, 1e-9);
        }
        const ObjectRec left = stored(g_start + 1), right = stored(g_start + 3), up = stored(g_start + 5);
        EXPECT_NEAR(rec_f64(right, obj::ref_x) - rec_f64(left, obj::ref_x), 5.25, 1e-9);
        EXPECT_NEAR(rec_f64(up, obj::ref_x) - rec_f64(right, obj::ref_x), 5, 1e-9);
        EXPECT_NEAR(rec_f64(right, obj::ref_y), rec_f64(left, obj::ref_y), 1e-9);
        EXPECT_NEAR(rec_f64(up, obj::ref_y), rec_f64(left, obj::ref_y), 1e-9);
    });
    end_linear(s);
}

// Unbroken and placed by a click, the text of a turned dimension sits on its
// line, moved by its height to the side of the click: the same dimension 5
// to the right with the click below its line has its text 2 x 0.125 lower.
TEST(LinearDimension, AnUnbrokenTurnedTextMovesToTheClicksSideOfTheLine) {
    Session s;
    start_linear(s, 3, false);
    for (double dx : {0.0, 5.0}) {
        click_at(s, ox + dx, oy);
        click_at(s, ox + dx + 3, oy + 4);
        click_at(s, ox + dx + 3, oy + 10);
        click_at(s, ox + dx + 3, oy + (dx == 0 ? 10.5 : 9.5));
    }
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 4);
        for (int n : {static_cast<int>(g_start), g_start + 2}) {
            EXPECT_NEAR(rec_f64(stored(n), obj::rotation), pi / 2, 1e-9);
            EXPECT_NEAR(rec_f64(stored(n), ldim::offset), 10, 1e-9);
        }
        const ObjectRec above = stored(g_start + 1), below = stored(g_start + 3);
        EXPECT_NEAR(rec_f64(above, obj::ref_x) + 5, rec_f64(below, obj::ref_x), 1e-9);
        EXPECT_NEAR(rec_f64(above, obj::ref_y) - rec_f64(below, obj::ref_y), 0.25, 1e-9);
    });
    end_linear(s);
}
