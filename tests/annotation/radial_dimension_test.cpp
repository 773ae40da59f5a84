// The radial and diameter dimension command in the running program: the
// text, radius line, leader and shoulder stored for a circle off the origin
// under each lock, the leader's arrow, the diameter, arcs and wrong picks,
// tolerances, take-backs and a full drawing, worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "annotation/dimension_chains.h"
#include "base/dimension_flags.h"
#include "store/geometry.h"
#include "store/record_store.h"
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

// A circle (begin = end) or an arc about (cx, cy) with radii r1 and r2; a
// regular polygon of that circle when given its sides.
void add_round(double cx, double cy, double r1, double r2, double begin, double end, double rotation = 0,
               int sides = 0) {
    ObjectRec r{};
    set_obj_kind_colour(r, ok_ellipse, 3);
    r.b[obj::level] = 1;
    set_rec_f64(r, obj::ref_x, cx);
    set_rec_f64(r, obj::ref_y, cy);
    set_rec_f64(r, ell::radius1, r1);
    set_rec_f64(r, ell::radius2, r2);
    set_rec_f64(r, ell::begin, begin);
    set_rec_f64(r, ell::end, end);
    set_rec_f64(r, obj::rotation, rotation);
    if (sides) {
        set_rec_i16(r, ell::sides, static_cast<std::int16_t>(sides));
        set_rec_u16(r, ell::flags, ell::polygon);
    }
    get_info(number_of_objects);
    info = r;
    modified = 1;
    EXPECT_EQ(save_object(), 1);
}

// Start values: free lock, radius with its radius line, 4 places, no
// tolerance, text 0.0625 by 0.125, paper at twice the drawing's size.
void settle_radial(int lock) {
    settle(lock);
    set_rdim_diameter(users_defs, 0);
    set_rdim_leader_arrow(users_defs, 0);
    set_rdim_tol_mode(users_defs, 0);
    objopts->rdim_opt = 0;
    objopts->rdim_decimals = 4;
    objopts->rdim_value1 = objopts->rdim_value2 = 0;
    units_defs.rotation_step = pi / 4;
    output_defs.plot_scale = 2;
}

// The circle of radius 10 about (ox, oy), the palette, the radial square.
void start(Session& s, int lock) {
    s.then([lock] {
        settle_radial(lock);
        wide_view(-25, 65, -20);
        add_round(ox, oy, 10, 10, 0, 0);
        g_start = number_of_objects;
    });
    open_palette(s);
    press_square(s, 4);
}

void pick_circle(Session& s) { click_at(s, ox + 10, oy); }

struct Line {
    double x, y, dx, dy;
    int arrow;
};

void expect_line(int n, const Line& l) {
    const ObjectRec r = stored(n);
    ASSERT_EQ(obj_kind(r), ok_line) << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_x), ox + l.x, 1e-6) << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_y), oy + l.y, 1e-6) << n;
    EXPECT_NEAR(rec_f64(r, line::dx), l.dx, 1e-6) << n;
    EXPECT_NEAR(rec_f64(r, line::dy), l.dy, 1e-6) << n;
    EXPECT_EQ(obj_endmark(r), l.arrow) << n;
}

void expect_text(int n, const char* text, double x, double y) {
    const ObjectRec r = stored(n);
    ASSERT_EQ(obj_kind(r), ok_text) << n;
    EXPECT_EQ(text_of(n), text);
    EXPECT_NEAR(rec_f64(r, obj::ref_x), ox + x, 1e-9) << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_y), oy + y, 1e-9) << n;
    EXPECT_NEAR(rec_f64(r, obj::rotation), 0, 1e-12) << n;
}

// The cursor (20, 15) from the centre, free: E = (19.71875, 15.0625) and
// T = 10 E / |E| with |E| = 24.813465.
constexpr double tx = 7.946794, ty = 6.070293, ex = 19.71875, ey = 15.0625;

struct RadialCase {
    const char* name;
    int lock;
    double step;  // rotation increment
    int diameter, leader_arrow;
    double cx, cy;  // the placing click from the centre
    const char* text;
    double text_x, text_y;
    int count;
    Line lines[4];
};

class RadialDimension : public testing::TestWithParam<RadialCase> {};

}  // namespace

TEST_P(RadialDimension, StoresTheTextThenItsLines) {
    const RadialCase c = GetParam();
    Session s;
    start(s, c.lock);
    s.then([c] {
        units_defs.rotation_step = c.step;
        set_rdim_diameter(users_defs, c.diameter);
        set_rdim_leader_arrow(users_defs, c.leader_arrow);
    });
    pick_circle(s);
    s.then([] { EXPECT_EQ(indimrad, 1); });
    click_at(s, ox + c.cx, oy + c.cy);
    s.then([c] {
        ASSERT_EQ(number_of_objects, g_start + c.count);
        expect_text(g_start, c.text, c.text_x, c.text_y);
        for (int i = 1; i < c.count; ++i) expect_line(g_start + i, c.lines[i - 1]);
        EXPECT_EQ(mo_dim_count(), 1);
        EXPECT_EQ(objopts->lock_mode, c.lock);
    });
    key(s, 'Q');
    s.then([] { EXPECT_EQ(indimrad, 0); });
    test::quit_without_saving(s);
    s.run();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RadialDimension,
    testing::Values(
        RadialCase{"Free", 0, pi / 4, 0, 0, 20, 15, "10.0000 R", 20, 15, 4,
                   {{0, 0, tx, ty, 1}, {ex, ey, tx - ex, ty - ey, 0}, {ex, ey, 0.1875, 0, 0}}},
        RadialCase{"LeaderCarriesTheArrow", 0, pi / 4, 0, 1, 20, 15, "10.0000 R", 20, 15, 3,
                   {{ex, ey, tx - ex, ty - ey, 1}, {ex, ey, 0.1875, 0, 0}}},
        RadialCase{"Diameter", 0, pi / 4, 1, 0, 20, 15, "20.0000 DIA", 20, 15, 5,
                   {{0, 0, tx, ty, 1}, {0, 0, -tx, -ty, 1}, {ex, ey, tx - ex, ty - ey, 0}, {ex, ey, 0.1875, 0, 0}}},
        // E = (-20 + L + g k + g, 15 + h / 2) with k = 9 characters; |E| = 24.148386.
        RadialCase{"LeftOfTheCentre", 0, pi / 4, 0, 0, -20, 15, "10.0000 R", -20, 15, 4,
                   {{0, 0, -7.8162575, 6.2374770, 1},
                    {-18.875, 15.0625, -7.8162575 + 18.875, 6.2374770 - 15.0625, 0},
                    {-18.875, 15.0625, -0.1875, 0, 0}}},
        RadialCase{"Horizontal", 1, pi / 4, 0, 0, 20, 15, "10.0000 R", 20.28125, -0.0625, 4,
                   {{0, 0, 10, 0, 1}, {20, 0, -10, 0, 0}, {20, 0, 0.1875, 0, 0}}},
        // Cursor at 100.05 degrees: the leader runs at 90.
        RadialCase{"SteppedBy45Degrees", 3, pi / 4, 0, 0, -3.5, 19.75, "10.0000 R", 0.28125, 19.6875, 4,
                   {{0, 0, 0, 10, 1}, {0, 19.75, 0, -9.75, 0}, {0, 19.75, 0.1875, 0, 0}}},
        RadialCase{"StepZeroFollowsTheCursor", 3, 0, 0, 0, 20, 15, "10.0000 R", 20.28125, 14.9375, 4,
                   {{0, 0, 8, 6, 1}, {20, 15, -12, -9, 0}, {20, 15, 0.1875, 0, 0}}}),
    [](const testing::TestParamInfo<RadialCase>& i) { return std::string(i.param.name); });

// A turned arc and a circle of radius 3.5 about M below and left of the
// origin, picked at 100 degrees (beyond the arc's span before its turn).
// The leader's end is M + 3.5 (E - M) / |E - M|; left of the centre the
// elbow lies a shoulder, k + 1 pitches and the gap right of the text.
constexpr double arc_mx = -12.5, arc_my = -7.25;

struct TurnedCase {
    const char* name;
    bool arc;  // the arc from 0 to 90 degrees turned 60, else a circle
    int lock, diameter, leader_arrow;
    double px, py;  // the placing click from M
    const char* text;
    double text_x, text_y, ex, ey;  // text and elbow from M
    int count;
    int switched = -1;  // a lock chosen after the pick, for this dimension only
};

class RadialTurned : public testing::TestWithParam<TurnedCase> {};

TEST_P(RadialTurned, LeadsToTheRimTowardTheElbow) {
    const TurnedCase c = GetParam();
    Session s;
    s.then([c] {
        settle_radial(c.lock);
        wide_view(-25, 65, -20);
        add_round(arc_mx, arc_my, 3.5, 3.5, 0, c.arc ? pi / 2 : 0, c.arc ? pi / 3 : 0);
        g_start = number_of_objects;
        set_rdim_diameter(users_defs, c.diameter);
        set_rdim_leader_arrow(users_defs, c.leader_arrow);
    });
    open_palette(s);
    press_square(s, 4);
    const double a = 100 * pi / 180;
    click_at(s, arc_mx + 3.5 * std::cos(a), arc_my + 3.5 * std::sin(a));
    if (c.switched >= 0) s.then([c] { set_dim_lock(c.switched); });
    click_at(s, arc_mx + c.px, arc_my + c.py);
    s.then([c] {
        EXPECT_EQ(objopts->lock_mode, c.lock);
        ASSERT_EQ(number_of_objects, g_start + c.count);
        expect_text(g_start, c.text, arc_mx - ox + c.text_x, arc_my - oy + c.text_y);
        const double d = std::hypot(c.ex, c.ey), rx = 3.5 * c.ex / d, ry = 3.5 * c.ey / d;
        std::vector<Line> want;
        if (!c.leader_arrow) want.push_back({arc_mx - ox, arc_my - oy, rx, ry, 1});
        if (!c.leader_arrow && c.diameter) want.push_back({arc_mx - ox, arc_my - oy, -rx, -ry, 1});
        want.push_back({arc_mx - ox + c.ex, arc_my - oy + c.ey, rx - c.ex, ry - c.ey, c.leader_arrow});
        want.push_back({arc_mx - ox + c.ex, arc_my - oy + c.ey, c.ex >= 0 ? 0.1875 : -0.1875, 0, 0});
        ASSERT_EQ(static_cast<int>(want.size()), c.count - 1);
        for (int i = 1; i < c.count; ++i) expect_line(g_start + i, want[i - 1]);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RadialTurned,
    testing::Values(
        // Free, right: E = P - (L + g, -h/2).
        TurnedCase{"ArcRight", true, 0, 0, 0, 5.5, 4, "3.5000 R", 5.5, 4, 5.21875, 4.0625, 4},
        // Inside the rim: the leader runs out from the elbow to the rim.
        TurnedCase{"ArcTextInside", true, 0, 0, 0, 1.5, 1, "3.5000 R", 1.5, 1, 1.21875, 1.0625, 4},
        // Free, left, 8 characters: E = P + (L + 8 g + g, h/2).
        TurnedCase{"ArcLeftLeaderArrow", true, 0, 0, 1, -6, -2.5, "3.5000 R", -6, -2.5, -4.96875, -2.4375, 3},
        // Vertical lock, cursor below: E straight under M, the text beside it.
        TurnedCase{"ArcVerticalBelow", true, 2, 0, 0, 1.5, -6, "3.5000 R", 0.28125, -6.0625, 0, -6, 4},
        // Left, 10 characters in diameter mode: E = P + (L + 10 g + g, h/2).
        TurnedCase{"CircleDiameterLeftLeaderArrow", false, 0, 1, 1, -5, 3, "7.0000 DIA", -5, 3, -3.78125, 3.0625, 3},
        TurnedCase{"CircleDiameterVerticalAbove", false, 2, 1, 0, -2, 5.5, "7.0000 DIA", 0.28125, 5.4375, 0, 5.5, 5},
        // Locked left of the centre: the text ends a shoulder, k pitches and
        // the gap left of E, with k = 8 (radius) or 10 (diameter) characters.
        TurnedCase{"ArcHorizontalLeftForThisDimensionOnly", true, 0, 0, 0, -6, 2.5, "3.5000 R", -7.03125, -0.0625, -6,
                   0, 4, 1},
        // At 228.6 degrees the 45-degree step leads along 225: E = (-4, -4).
        TurnedCase{"CircleDiameterSteppedDownLeft", false, 3, 1, 0, -3.75, -4.25, "7.0000 DIA", -5.21875, -4.0625, -4,
                   -4, 5}),
    [](const testing::TestParamInfo<TurnedCase>& i) { return std::string(i.param.name); });

// A regular hexagon of the ellipse family, radius 4, turned 0.3 about
// (ox + 25, oy - 12): picked at the middle of a side, 4 cos 30 from its centre.
void add_hexagon() { add_round(ox + 25, oy - 12, 4, 4, 0, 0, 0.3, 6); }
void pick_hexagon_side(Session& s) {
    const double a = 0.3 + pi / 6, d = 4 * std::cos(pi / 6);
    click_at(s, ox + 25 + d * std::cos(a), oy - 12 + d * std::sin(a));
}

TEST(RadialDimensionPicks, AnArcInDiameterModeGetsItsRadiusAndWrongPicksSaySo) {
    Session s;
    start(s, 0);
    s.then([] {
        add_round(ox + 40, oy, 5, 5, 0, pi / 2);      // an arc
        add_round(ox, oy + 30, 8, 4, 0, 0);           // an ellipse
        add_hexagon();
        g_start = number_of_objects;
        set_rdim_diameter(users_defs, 1);
        answers().expect(error_text(115));
        answers().expect(error_text(114));
        answers().expect(error_text(114));
    });
    click_at(s, ox + 25, oy + 25);  // nothing there
    click_at(s, ox + 8, oy + 30);   // the ellipse
    pick_hexagon_side(s);           // a diameter of a polygon
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, g_start);
    });
    click_at(s, ox + 40 + 5 * std::cos(pi / 4), oy + 5 * std::sin(pi / 4));
    click_at(s, ox + 50, oy + 10);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 4);
        EXPECT_EQ(text_of(g_start), "5.0000 R");
        EXPECT_EQ(rdim_diameter(users_defs), 0);
        const ObjectRec r = stored(g_start + 1);
        EXPECT_NEAR(distance(rec_f64(r, line::dx), rec_f64(r, line::dy)), 5, 1e-9);
        answers().expect(error_text(114));
    });
    pick_hexagon_side(s);  // a radius of a polygon
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, g_start + 4);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

TEST(RadialDimensionPicks, ALeaderThroughTheCentreStoresTheTextAndShoulderOnly) {
    Session s;
    start(s, 1);
    pick_circle(s);
    s.then([] {
        answers().expect(error_text(67));
        answers().expect(error_text(67));
    });
    click_at(s, ox, oy + 20);
    s.then([] {
        EXPECT_TRUE(answers().done());
        ASSERT_EQ(number_of_objects, g_start + 2);
        expect_text(g_start, "10.0000 R", 0.28125, -0.0625);
        expect_line(g_start + 1, {0, 0, 0.1875, 0, 0});
    });
    key(s, 'U');  // the node counts the two records
    s.then([] { EXPECT_EQ(number_of_objects, g_start); });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

TEST(RadialDimensionText, EqualTolerancesStoreTheValueSignsAndSuffixBeforeTheLines) {
    Session s;
    start(s, 0);
    s.then([] {
        set_rdim_tol_mode(users_defs, 1);
        objopts->rdim_value1 = objopts->rdim_value2 = 0.5;
    });
    pick_circle(s);
    click_at(s, ox + 20, oy + 15);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 8);
        EXPECT_EQ(text_of(g_start), "10.0000");
        EXPECT_EQ(text_of(g_start + 1), ".5");
        EXPECT_EQ(text_of(g_start + 2), "+");
        EXPECT_EQ(text_of(g_start + 3), "-");
        EXPECT_EQ(text_of(g_start + 4), " R");
        for (int i = 5; i < 8; ++i) EXPECT_EQ(obj_kind(stored(g_start + i)), ok_line) << i;
        // The suffix stands after n = 7 + 2 + 1 characters: w (1.5 n - 0.5) on.
        EXPECT_NEAR(rec_f64(stored(g_start + 4), obj::ref_x), ox + 20 + 0.0625 * 14.5, 1e-9);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

// Limits: 10 + 0.5 over 10 - 0.25, right-justified, in place of the value;
// the suffix after them, then the lines as without a tolerance.
TEST(RadialDimensionText, LimitsStandInPlaceOfTheValueWithTheSuffixAfterThem) {
    Session s;
    start(s, 0);
    s.then([] {
        set_rdim_tol_mode(users_defs, 2);
        objopts->rdim_value1 = 0.25;
        objopts->rdim_value2 = 0.5;
    });
    pick_circle(s);
    click_at(s, ox + 20, oy + 15);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 6);
        EXPECT_EQ(text_of(g_start), "10.5000");
        EXPECT_EQ(text_of(g_start + 1), " 9.7500");
        EXPECT_EQ(text_of(g_start + 2), " R");
        expect_line(g_start + 3, {0, 0, tx, ty, 1});
        expect_line(g_start + 4, {ex, ey, tx - ex, ty - ey, 0});
        expect_line(g_start + 5, {ex, ey, 0.1875, 0, 0});
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

TEST(RadialDimensionRuns, UndoKeyTakesBackTheLastDimensionThenEndsTheCommand) {
    Session s;
    start(s, 0);
    pick_circle(s);
    click_at(s, ox + 20, oy + 15);
    pick_circle(s);
    click_at(s, ox - 20, oy + 15);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 8);
        for (int i = 0; i < 4; ++i) g_kept[i] = stored(g_start + i);
    });
    key(s, 'U');
    s.then([] {
        EXPECT_EQ(number_of_objects, g_start + 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(std::memcmp(stored(g_start + i).b, g_kept[i].b, 128), 0) << i;
    });
    pick_circle(s);
    key(s, 'U');  // during the placement: nothing of it is stored
    s.then([] {
        EXPECT_EQ(number_of_objects, g_start + 4);
        EXPECT_EQ(indimrad, 1);
    });
    key(s, 'U');
    s.then([] { EXPECT_EQ(number_of_objects, g_start); });
    key(s, 'U');  // none left: the command ends
    s.then([] {
        EXPECT_EQ(indimrad, 0);
        EXPECT_EQ(number_of_objects, g_start);
    });
    test::quit_without_saving(s);
    s.run();
}

TEST(RadialDimensionRuns, EscapeTakesBackTheRunAndEditUndoTheLastDimension) {
    Session s;
    start(s, 0);
    s.then([] { g_kept[0] = stored(g_start - 1); });
    pick_circle(s);
    click_at(s, ox + 20, oy + 15);
    pick_circle(s);
    click_at(s, ox + 20, oy - 15);
    key(s, 27);
    s.then([] {
        EXPECT_EQ(indimrad, 0);
        EXPECT_EQ(number_of_objects, g_start);
        EXPECT_EQ(std::memcmp(stored(g_start - 1).b, g_kept[0].b, 128), 0);  // the circle
    });
    press_square(s, 4);
    pick_circle(s);
    click_at(s, ox + 20, oy + 15);
    key(s, 'Q');
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 4);
        for (int i = 0; i < 4; ++i) g_kept[i] = stored(g_start + i);
    });
    s.menu(2, "undo");
    s.then([] {
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(is_live_object(stored(g_start + i))) << i;
        EXPECT_TRUE(is_live_object(stored(g_start - 1)));
    });
    s.menu(2, "undo");
    s.then([] {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(std::memcmp(stored(g_start + i).b, g_kept[i].b, 128), 0) << i;
    });
    test::quit_without_saving(s);
    s.run();
}

TEST(RadialDimensionFaults, AFullDrawingAtThePlacingClickEndsTheCommandWithOneError) {
    Session s;
    static std::uint16_t size_before;
    start(s, 0);
    pick_circle(s);
    s.then([] {
        size_before = worksize;
        // Room for the text only.
        worksize = static_cast<std::uint16_t>(number_of_objects + 7);
        answers().expect(error_text(68));
    });
    click_at(s, ox + 20, oy + 15);
    s.then([] {
        worksize = size_before;
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(indimrad, 0);
        ASSERT_EQ(number_of_objects, g_start + 1);
        EXPECT_EQ(text_of(g_start), "10.0000 R");
    });
    test::quit_without_saving(s);
    s.run();
}

// An 8.5 mm hole in a millimetre drawing, the text placed free on either
// side. A text of n characters takes n pitches g = 1.5 w from its start:
// the shoulder ends one pitch before it on the right and one pitch after
// it on the left. In a tolerance mode the suffix is a record of its own
// after the n characters of the number and its tolerances: the shoulder
// ends (n + c) pitches on, c the suffix's characters.
namespace {

constexpr double pitch = 1.5 * 0.0625;

struct ShoulderCase {
    const char* name;
    int diameter, tol_mode;
    double click_x;  // from the centre, 7 above it
    const char* text;
    double shoulder_end;  // from the click
};

class RadialShoulder : public testing::TestWithParam<ShoulderCase> {};

}  // namespace

TEST_P(RadialShoulder, EndsOnePitchFromItsText) {
    const ShoulderCase c = GetParam();
    Session s;
    s.then([c] {
        settle_radial(0);
        units_defs.units_code = 8;
        wide_view(-25, 65, -20);
        add_round(ox, oy, 4.25, 4.25, 0, 0);
        g_start = number_of_objects;
        set_rdim_diameter(users_defs, c.diameter);
        set_rdim_tol_mode(users_defs, c.tol_mode);
        objopts->rdim_value1 = objopts->rdim_value2 = 0.5;
    });
    open_palette(s);
    press_square(s, 4);
    click_at(s, ox + 4.25, oy);
    click_at(s, ox + c.click_x, oy + 7);
    s.then([c] {
        EXPECT_EQ(text_of(g_start), c.text);
        EXPECT_NEAR(rec_f64(stored(g_start), obj::ref_x), ox + c.click_x, 1e-9);
        const ObjectRec shoulder = stored(number_of_objects - 1);
        ASSERT_EQ(obj_kind(shoulder), ok_line);
        EXPECT_NEAR(rec_f64(shoulder, obj::ref_x) + rec_f64(shoulder, line::dx), ox + c.click_x + c.shoulder_end, 1e-9);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

INSTANTIATE_TEST_SUITE_P(Cases, RadialShoulder,
                         testing::Values(ShoulderCase{"RadiusRight", 0, 0, 12, "4.2500 R", -pitch},
                                         ShoulderCase{"RadiusLeft", 0, 0, -12, "4.2500 R", 9 * pitch},
                                         ShoulderCase{"DiameterRight", 1, 0, 12, "8.5000 DIA", -pitch},
                                         ShoulderCase{"DiameterLeft", 1, 0, -12, "8.5000 DIA", 11 * pitch},
                                         // ".5" beside the value: n = 6 + 2 + 1, then " R" or " DIA".
                                         ShoulderCase{"RadiusLeftWithTolerance", 0, 1, -12, "4.2500", (9 + 2) * pitch},
                                         ShoulderCase{"DiameterLeftWithTolerance", 1, 1, -12, "8.5000",
                                                      (9 + 4) * pitch},
                                         ShoulderCase{"DiameterRightWithTolerance", 1, 1, 12, "8.5000", -pitch}),
                         [](const testing::TestParamInfo<ShoulderCase>& i) { return std::string(i.param.name); });
