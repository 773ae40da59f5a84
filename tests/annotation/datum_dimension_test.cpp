// The datum dimension command in the running program: the distances of
// points from an origin off the drawing's origin, each a text on the
// vertical or horizontal through the point with a leader from the gap,
// tolerances, take-backs and a full drawing, worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "annotation/dimension_chains.h"
#include "base/dimension_flags.h"
#include "store/geometry.h"
#include "store/record_store.h"
#include "store/units.h"
#include "tests/annotation/dimension_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::dim_test;
using drav::test::answers;
using drav::test::Session;

namespace {

constexpr double pi = std::numbers::pi;
std::int16_t g_start = 0;
ObjectRec g_kept[4];

// Start values: both directions, 4 places, no tolerance, text 0.0625 by
// 0.125, gap 0.0625, the angle-stepping lock chosen by the user.
// `drawn` adds what the drawing holds before the command.
void start(Session& s, void (*drawn)() = nullptr) {
    s.then([drawn] {
        if (drawn) drawn();
        settle(3);
        set_ddim_one_direction(users_defs, 0);
        set_ddim_tol_mode(users_defs, 0);
        objopts->ddim_opt = 0;
        objopts->ddim_decimals = 4;
        objopts->ddim_value1 = objopts->ddim_value2 = 0;
        output_defs.ext_line_gap = 0.0625;
        output_defs.plot_scale = 2;
        wide_view(-30, 60, -22);
        g_start = number_of_objects;
    });
    open_palette(s);
    press_square(s, 5);
}

// Clicks from the origin (ox, oy).
void at(Session& s, double x, double y) { click_at(s, ox + x, oy + y); }

void expect_text(int n, const char* text, double x, double y, double rotation) {
    const ObjectRec r = stored(n);
    ASSERT_EQ(obj_kind(r), ok_text) << n;
    EXPECT_EQ(text_of(n), text) << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_x), ox + x, 1e-9) << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_y), oy + y, 1e-9) << n;
    EXPECT_NEAR(rec_f64(r, obj::rotation), rotation, 1e-12) << n;
}

void expect_leader(int n, double x, double y, double dx, double dy) {
    const ObjectRec r = stored(n);
    ASSERT_EQ(obj_kind(r), ok_line) << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_x), ox + x, 1e-9) << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_y), oy + y, 1e-9) << n;
    EXPECT_NEAR(rec_f64(r, line::dx), dx, 1e-9) << n;
    EXPECT_NEAR(rec_f64(r, line::dy), dy, 1e-9) << n;
}

// The origin's own pair: leaders 5 - gap - pitch = 4.84375 long.
void origin(Session& s) {
    at(s, 0, 0);
    at(s, 0, 5);
    at(s, 5, 0);
}

}  // namespace

TEST(DatumDimension, TheOriginAndAPointGetTheirDistancesOnLeadersFromTheGap) {
    Session s;
    start(s);
    origin(s);
    s.then([] {
        EXPECT_EQ(indimdatum, 1);
        ASSERT_EQ(number_of_objects, g_start + 4);
        expect_text(g_start, "0.0000", 0.0625, 5, pi / 2);
        expect_leader(g_start + 1, 0, 0.0625, 0, 4.84375);
        expect_text(g_start + 2, "0.0000", 5, -0.0625, 0);
        expect_leader(g_start + 3, 0.0625, 0, 4.84375, 0);
    });
    at(s, 30, 20);
    at(s, 30, 25);  // only the height counts on the vertical
    at(s, 35, 20);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 8);
        expect_text(g_start + 4, "30.0000", 30.0625, 25, pi / 2);
        expect_leader(g_start + 5, 30, 20.0625, 0, 4.84375);
        expect_text(g_start + 6, "20.0000", 35, 19.9375, 0);
        expect_leader(g_start + 7, 30.0625, 20, 4.84375, 0);
        EXPECT_EQ(mo_dim_count(), 4);
    });
    key(s, 'Q');
    s.then([] {
        EXPECT_EQ(indimdatum, 0);
        EXPECT_EQ(objopts->lock_mode, 3);  // the user's lock is back
    });
    test::quit_without_saving(s);
    s.run();
}

struct SideCase {
    const char* name;
    double px, py;  // the point
    double vy;      // the vertical placement's height
    double hx;      // the horizontal placement's x
    const char* xtext;
    const char* ytext;
    int count;
    double vstart, vd, hstart, hd;  // leader start (along its run) and length
};

class DatumSides : public testing::TestWithParam<SideCase> {};

TEST_P(DatumSides, TextsLeftOrBelowReachPastTheirFarEnd) {
    const SideCase c = GetParam();
    Session s;
    start(s);
    origin(s);
    at(s, c.px, c.py);
    at(s, c.px, c.vy);
    at(s, c.hx, c.py);
    s.then([c] {
        ASSERT_EQ(number_of_objects, g_start + 4 + c.count);
        const int v = g_start + 4;
        expect_text(v, c.xtext, c.px + 0.0625, c.vy, pi / 2);
        expect_leader(v + 1, c.px, c.vstart, 0, c.vd);
        expect_text(v + 2, c.ytext, c.hx, c.py - 0.0625, 0);
        if (c.count == 4)
            expect_leader(v + 3, c.hstart, c.py, c.hd, 0);
        else
            EXPECT_EQ(mo_dim_count(), 4);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

// Left of the point: 7 characters, s n + (x - (P.x - g)) + s.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatumSides,
    testing::Values(SideCase{"Left", 30, 20, 25, 25, "30.0000", "20.0000", 4, 20.0625, 4.84375, 29.9375, -4.1875},
                    SideCase{"TooCloseForALeader", 30, 20, 25, 30, "30.0000", "20.0000", 3, 20.0625, 4.84375, 0, 0},
                    SideCase{"LowerLeftOfTheOrigin", -30, -20, -25, -25, "30.0000", "20.0000", 4, -20.0625,
                             -4.1875, -29.9375, 4.84375}),
    [](const testing::TestParamInfo<SideCase>& i) { return std::string(i.param.name); });

// A chain from an origin below and left of the drawing's, in a foot
// drawing and a millimetre one: each point's distances from the origin,
// never from the drawing's origin nor from the point before. Texts right
// of and above their points: leaders from the gap to one pitch short.
struct ChainCase {
    const char* name;
    int units, style, places;
    const char* texts[4];  // P1 across, P1 up, P2 across, P2 up
};

class DatumChain : public testing::TestWithParam<ChainCase> {};

TEST_P(DatumChain, MeasuresEachPointFromTheOrigin) {
    const ChainCase c = GetParam();
    Session s;
    start(s);
    s.then([c] {
        units_defs.units_code = static_cast<std::int16_t>(c.units);
        objopts->ddim_opt = static_cast<std::int16_t>(c.style);
        objopts->ddim_decimals = static_cast<std::int16_t>(c.places);
    });
    at(s, -24.5, -16.25);
    at(s, -24.5, -11.25);
    at(s, -19.5, -16.25);
    s.then([] { g_start = number_of_objects; });
    at(s, -29, -13);  // 4.5 left of the origin, 3.25 above
    at(s, -29, -10);
    at(s, -25, -13);
    at(s, -16.75, -21.5);  // 7.75 right, 5.25 below
    at(s, -16.75, -19);
    at(s, -13.5, -21.5);
    s.then([c] {
        ASSERT_EQ(number_of_objects, g_start + 8);
        expect_text(g_start, c.texts[0], -28.9375, -10, pi / 2);
        expect_leader(g_start + 1, -29, -12.9375, 0, 2.84375);
        expect_text(g_start + 2, c.texts[1], -25, -13.0625, 0);
        expect_leader(g_start + 3, -28.9375, -13, 3.84375, 0);
        expect_text(g_start + 4, c.texts[2], -16.6875, -19, pi / 2);
        expect_leader(g_start + 5, -16.75, -21.4375, 0, 2.34375);
        expect_text(g_start + 6, c.texts[3], -13.5, -21.5625, 0);
        expect_leader(g_start + 7, -16.6875, -21.5, 3.09375, 0);
        EXPECT_EQ(mo_dim_count(), 6);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatumChain,
    testing::Values(ChainCase{"FeetAndInches", uc_foot_inches, 2, 4, {"4'-6\"", "3'-3\"", "7'-9\"", "5'-3\""}},
                    ChainCase{"Millimetres", uc_millimetre, 0, 2, {"4.50", "3.25", "7.75", "5.25"}}),
    [](const testing::TestParamInfo<ChainCase>& i) { return std::string(i.param.name); });

TEST(DatumDimension, AHorizontalTextJustPastThePointHasNoLeader) {
    // Cursor x 30.1 beside the point (30, 20): the gap and one pitch leave
    // no room for a leader. A narrower view and a 0.1 lattice reach 30.1.
    Session s;
    start(s);
    s.then([] {
        wide_view(-2, 40, -2);
        units_defs.increment = 0.1;
    });
    origin(s);
    at(s, 30, 20);
    at(s, 30, 25);
    at(s, 30.1, 20);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 7);
        expect_text(g_start + 6, "20.0000", 30.1, 19.9375, 0);
        EXPECT_EQ(mo_dim_count(), 4);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

TEST(DatumDimension, OneDirectionFollowsTheLockSwitchedDuringThePlacement) {
    Session s;
    start(s);
    s.then([] { set_ddim_one_direction(users_defs, 1); });
    at(s, 0, 0);
    at(s, 5, 0);
    at(s, 30, 20);
    s.then([] { set_dim_lock(2); });
    at(s, 30, 25);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 4);
        expect_text(g_start, "0.0000", 5, -0.0625, 0);
        expect_text(g_start + 2, "30.0000", 30.0625, 25, pi / 2);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

TEST(DatumDimension, EqualTolerancesStoreTheValueSignsThenTheLeader) {
    Session s;
    start(s);
    s.then([] {
        set_ddim_tol_mode(users_defs, 1);
        objopts->ddim_value1 = objopts->ddim_value2 = 0.25;
        set_ddim_one_direction(users_defs, 1);
    });
    at(s, 0, 0);
    at(s, 5, 0);
    at(s, 30, 20);
    at(s, 35, 20);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 10);
        const int n = g_start + 5;
        EXPECT_EQ(text_of(n), "20.0000");
        EXPECT_EQ(text_of(n + 1), ".25");
        EXPECT_EQ(text_of(n + 2), "+");
        EXPECT_EQ(text_of(n + 3), "-");
        // To the right the leader ends one pitch before the text, whatever its length.
        expect_leader(n + 4, 30.0625, 20, 4.84375, 0);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

// Limits 20 + 0.5 over 20 - 0.125 in place of the value, then the leader.
TEST(DatumDimension, LimitsStandInPlaceOfTheValue) {
    Session s;
    start(s);
    s.then([] {
        set_ddim_tol_mode(users_defs, 2);
        objopts->ddim_value1 = 0.125;
        objopts->ddim_value2 = 0.5;
        set_ddim_one_direction(users_defs, 1);
    });
    at(s, 0, 0);
    at(s, 5, 0);
    s.then([] { g_start = number_of_objects; });
    at(s, 30, 20);
    at(s, 35, 20);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 3);
        EXPECT_EQ(text_of(g_start), "20.5000");
        EXPECT_EQ(text_of(g_start + 1), "19.8750");
        expect_leader(g_start + 2, 30.0625, 20, 4.84375, 0);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

TEST(DatumDimensionRuns, UndoKeyTakesBackTheLastDimensionAndEscapeTheRun) {
    Session s;
    static ObjectRec before;
    // A line drawn before the command, where the origin's leaders run.
    start(s, [] {
        ObjectRec r{};
        set_obj_kind_colour(r, ok_line, 3);
        r.b[obj::level] = 1;
        set_rec_f64(r, obj::ref_x, ox);
        set_rec_f64(r, obj::ref_y, oy);
        set_rec_f64(r, line::dx, 3);
        set_rec_f64(r, line::dy, 2);
        get_info(number_of_objects);
        info = r;
        modified = 1;
        ASSERT_EQ(save_object(), 1);
        before = stored(number_of_objects - 1);
    });
    origin(s);
    at(s, 30, 20);
    at(s, 30, 25);
    at(s, 30, 20);  // leaderless
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 7);
        for (int i = 0; i < 3; ++i) g_kept[i] = stored(g_start + 4 + i);
    });
    key(s, 'U');  // the horizontal text of the last point, alone
    s.then([] {
        EXPECT_EQ(number_of_objects, g_start + 6);
        EXPECT_EQ(std::memcmp(stored(g_start + 4).b, g_kept[0].b, 128), 0);
        EXPECT_EQ(std::memcmp(stored(g_start + 5).b, g_kept[1].b, 128), 0);
    });
    at(s, 10, 10);
    key(s, 'U');  // in the placement: the point is left, nothing stored
    s.then([] {
        EXPECT_EQ(number_of_objects, g_start + 6);
        EXPECT_EQ(indimdatum, 1);
    });
    at(s, -10, 8);
    at(s, -10, 8);  // leaderless
    at(s, -20, 8);
    s.then([] { EXPECT_EQ(number_of_objects, g_start + 9); });
    key(s, 27);
    s.then([] {
        EXPECT_EQ(indimdatum, 0);
        EXPECT_EQ(number_of_objects, g_start);
        EXPECT_EQ(objopts->lock_mode, 3);
        EXPECT_EQ(std::memcmp(stored(g_start - 1).b, before.b, 128), 0);
    });
    test::quit_without_saving(s);
    s.run();
}

TEST(DatumDimensionRuns, UndoKeyWithNothingLeftEndsAndEditUndoTakesTheLastDimension) {
    Session s;
    start(s);
    at(s, 0, 0);
    key(s, 'U');  // in the origin's first placement
    key(s, 'U');  // nothing stored: the command ends
    s.then([] {
        EXPECT_EQ(indimdatum, 0);
        EXPECT_EQ(number_of_objects, g_start);
    });
    press_square(s, 5);
    origin(s);
    key(s, 'Q');
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 4);
        for (int i = 0; i < 4; ++i) g_kept[i] = stored(g_start + i);
    });
    s.menu(2, "undo");
    s.then([] {
        EXPECT_TRUE(is_live_object(stored(g_start + 1)));
        EXPECT_FALSE(is_live_object(stored(g_start + 2)));
        EXPECT_FALSE(is_live_object(stored(g_start + 3)));
    });
    s.menu(2, "undo");
    s.then([] {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(std::memcmp(stored(g_start + i).b, g_kept[i].b, 128), 0) << i;
    });
    test::quit_without_saving(s);
    s.run();
}

TEST(DatumDimensionFaults, AFullDrawingEndsTheCommandWithOneErrorAndNoSecondPlacement) {
    Session s;
    static std::uint16_t size_before;
    start(s);
    at(s, 0, 0);
    s.then([] {
        size_before = worksize;
        worksize = static_cast<std::uint16_t>(number_of_objects + 7);  // room for one record
        answers().expect(error_text(68));
    });
    at(s, 0, 5);
    s.then([] {
        worksize = size_before;
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(indimdatum, 0);
        ASSERT_EQ(number_of_objects, g_start + 1);
        EXPECT_EQ(text_of(g_start), "0.0000");
        EXPECT_EQ(objopts->lock_mode, 3);
    });
    test::quit_without_saving(s);
    s.run();
}

// Limits in a millimetre drawing for a point below and left of an origin
// that is itself off the drawing's: 4.5 across over 5.00 and 4.25, 3.25 up
// over 3.75 and 3.00, four characters each. The upper limit stands 1.5
// heights above the lower across its text: left of it on the vertical.
TEST(DatumDimension, LimitsBelowAndLeftOfTheOriginStandAcrossTheirTurnedTexts) {
    Session s;
    start(s);
    s.then([] {
        units_defs.units_code = uc_millimetre;
        objopts->ddim_decimals = 2;
        set_ddim_tol_mode(users_defs, 2);
        objopts->ddim_value1 = 0.25;
        objopts->ddim_value2 = 0.5;
    });
    at(s, -24.5, -16.25);
    at(s, -24.5, -11.25);
    at(s, -19.5, -16.25);
    s.then([] { g_start = number_of_objects; });
    constexpr double px = -29, py = -19.5, h = 0.125, g = 0.0625, pitch = 0.09375;
    at(s, px, py);
    at(s, px, py - 2.5);
    at(s, px - 3, py);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 6);
        expect_text(g_start, "5.00", px - h, py - 2.5, pi / 2);
        expect_text(g_start + 1, "4.25", px + h / 2, py - 2.5, pi / 2);
        expect_leader(g_start + 2, px, py - g, 0, 4 * pitch + (-2.5 + g) + pitch);
        expect_text(g_start + 3, "3.75", px - 3, py + h, 0);
        expect_text(g_start + 4, "3.00", px - 3, py - h / 2, 0);
        expect_leader(g_start + 5, px - g, py, 4 * pitch + (-3 + g) + pitch, 0);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}
