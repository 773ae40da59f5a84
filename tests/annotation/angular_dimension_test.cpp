// The angular dimension command in the running program: angles between
// picked lines and between three points, the text on the arc, free text
// turned by keys, series sharing a leg, take-backs and a full drawing,
// worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "annotation/dimension_chains.h"
#include "base/dimension_flags.h"
#include "base/messages.h"
#include "shell/message_palette.h"
#include "store/geometry.h"
#include "store/record_store.h"
#include "tests/annotation/dimension_objects.h"
#include "tests/annotation/dimension_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::dim_test;
using drav::test::answers;
using drav::test::Session;

namespace {

constexpr double pi = std::numbers::pi;
// Object count when the command started. Every stored index below counts from it. It sits at
// namespace scope because the queued steps run later, inside s.run(), and most of their lambdas
// capture nothing.
std::int16_t g_start = 0;
// Byte copies of a dimension and its text, taken before a take-back. A later step compares all 128
// bytes of each record with what the store then holds.
ObjectRec g_kept[2];

// The angular dimension command sits on square 3 of the palette.
void press_angular(Session& s) { press_square(s, 3); }

// Queues the settings step first, so g_start counts the objects present once those settings are in
// place, then opens the palette and presses the command. points selects three-point mode. series
// is 0 for single dimensions, 1 in the baseline test and 2 in the chain tests.
void start(Session& s, bool points, int series) {
    s.then([points, series] {
        settle_angular(points, series);
        g_start = number_of_objects;
    });
    open_palette(s);
    press_angular(s);
}

// The two lines of the right angle at (ox, oy), legs 2 to 10 long.
void right_angle(Session& s) {
    // Neither segment reaches (ox, oy), so the vertex exists only where the lines meet when
    // extended. The first line's far end, (ox + 10, oy), is the reference point the cases expect,
    // 10 from the vertex.
    s.then([] {
        add_segment(ox + 2, oy, ox + 10, oy);
        add_segment(ox, oy + 2, ox, oy + 10);
    });
}

// One stored-record case. In picked mode p holds the picks on the two lines; in point mode it
// holds the vertex, then a point of each leg. f96 is the expected arc distance: radius 12 minus
// vertex distance 10 gives 2, while a radius of 5, inside that point, gives 0. mode is the whole
// mode word, with 128 marking the outer angle.
struct AngleCase {
    const char* name;
    bool points;
    int outer;
    double p[6];    // picks (or vertex and leg points), from the origin of the cases
    double radius;  // the radius click, along x from the vertex
    double ref_x, ref_y, rotation, f96, text_angle;
    std::uint16_t mode;
    const char* text;
};

class AngularDimension : public testing::TestWithParam<AngleCase> {};

// The message line shows drawing prompt n, an angle's own (as far as the line keeps).
void expect_prompt(Session& s, int n) {
    // The shown line must be a non-empty prefix of the table's prompt, because the line may cut it
    // short. It must also begin with the angle prefix.
    s.then([n] {
        char shown[256], want[256];
        RetrieveCStringMessage(shown);
        GetMyLocalCString(want, tbl_draw_prompts, n);
        ASSERT_NE(shown[0], 0);
        EXPECT_EQ(std::string(want).substr(0, std::strlen(shown)), std::string(shown)) << "prompt " << n;
        EXPECT_EQ(std::string(shown).rfind("Angle: ", 0), 0u) << shown;
    });
}

}  // namespace

TEST_P(AngularDimension, StoresTheRecordAndItsCentredText) {
    const AngleCase c = GetParam();
    Session s;
    // Point mode needs no lines; picked mode needs the two segments first.
    if (!c.points) right_angle(s);
    start(s, c.points, 0);
    // The outer setting is applied after the command's own settings step, so g_start is read again
    // after it.
    s.then([c] {
        set_angdim_outer(users_defs, c.outer);
        g_start = number_of_objects;
    });
    // The vertex and a point of each leg, or the two lines.
    expect_prompt(s, c.points ? 38 : 45);
    click_at(s, ox + c.p[0], oy + c.p[1]);
    // The first click puts the command into its running state; 'Q' at the end must bring indimang
    // back to 0.
    s.then([] { EXPECT_EQ(indimang, 1); });
    expect_prompt(s, c.points ? 46 : 47);
    click_at(s, ox + c.p[2], oy + c.p[3]);
    if (c.points) {
        expect_prompt(s, 48);
        click_at(s, ox + c.p[4], oy + c.p[5]);
    }
    expect_prompt(s, 49);
    // The radius click runs along x and the next click places the text. Every case stores exactly
    // the dimension and its text.
    click_at(s, ox + c.radius, oy);
    click_at(s, ox + 1, oy - 3);
    s.then([c] {
        ASSERT_EQ(number_of_objects, g_start + 2);
        const ObjectRec d = stored(g_start);
        ASSERT_EQ(obj_kind(d), ok_angdim);
        EXPECT_NEAR(rec_f64(d, obj::ref_x), ox + c.ref_x, 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::ref_y), oy + c.ref_y, 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::rotation), c.rotation, 1e-9);
        EXPECT_NEAR(rec_f64(d, adim::arc_dist), c.f96, 1e-9);
        // The first leg point is 10 from the vertex in every case, so vertex_dist is the same
        // throughout.
        EXPECT_NEAR(rec_f64(d, adim::vertex_dist), 10, 1e-9);
        EXPECT_NEAR(rec_f32(d, adim::text_angle), c.text_angle, 1e-6);
        EXPECT_EQ(rec_u16(d, adim::mode), c.mode);
        EXPECT_EQ(text_of(g_start + 1), c.text);
    });
    key(s, 'Q');
    s.then([] { EXPECT_EQ(indimang, 0); });
    test::quit_without_saving(s);
    s.run();
}

// PickedTheOtherWay takes the vertical line first, so the span runs anticlockwise from 90 to 0
// degrees: 270, with its middle at 3pi/4 from the first leg. Outer measures the same 270 on the
// right angle, its middle turned by pi to 5pi/4.
INSTANTIATE_TEST_SUITE_P(
    Cases, AngularDimension,
    testing::Values(AngleCase{"Picked", false, 0, {8, 0, 0, 8}, 12, 10, 0, 0, 2, pi / 4, 23, "90.0"},
                    AngleCase{"PickedTheOtherWay", false, 0, {0, 8, 8, 0}, 12, 0, 10, pi / 2, 2, 3 * pi / 4, 23,
                              "270.0"},
                    AngleCase{"RadiusInsideTheFirstPoint", false, 0, {8, 0, 0, 8}, 5, 10, 0, 0, 0, pi / 4, 23,
                              "90.0"},
                    AngleCase{"Outer", false, 1, {8, 0, 0, 8}, 12, 10, 0, 0, 2, 5 * pi / 4, 23 | 128, "270.0"},
                    AngleCase{"ThreePoints", true, 0, {0, 0, 10, 0, 0, 10}, 12, 10, 0, 0, 2, pi / 4, 23, "90.0"}),
    [](const testing::TestParamInfo<AngleCase>& i) { return std::string(i.param.name); });

TEST(AngularDimensionText, SitsOnTheArcAlongTheRadiusWithItsGap) {
    Session s;
    right_angle(s);
    start(s, false, 0);
    click_at(s, ox + 8, oy);
    click_at(s, ox, oy + 8);
    click_at(s, ox + 12, oy);
    click_at(s, ox + 2, oy + 2);
    s.then([] {
        const ObjectRec d = stored(g_start);
        // The second leg point (0, 10), seen from the first leg point (10, 0), in a frame that is
        // not turned because the first leg lies along x.
        EXPECT_NEAR(rec_f64(d, adim::second_x), -10, 1e-9);
        EXPECT_NEAR(rec_f64(d, adim::second_y), 10, 1e-9);
        EXPECT_NEAR(rec_f32(d, adim::angle), pi / 2, 1e-6);
        // Half gap for a text 0.125 high on radius 12.
        EXPECT_NEAR(rec_f32(d, adim::half_gap), std::asin(0.125 / 12), 1e-6);
        const ObjectRec t = stored(g_start + 1);
        // Worked: the arc's middle at 45 degrees is (8.485281, 8.485281). Four characters give a
        // half width of 0.0625 × 5.5 / 2 = 0.171875 and a half height of 0.0625. Taking that half
        // box, turned by pi/4, off the middle leaves (8.407942, 8.319553).
        EXPECT_NEAR(rec_f64(t, obj::ref_x), ox + 8.407942, 1e-6);
        EXPECT_NEAR(rec_f64(t, obj::ref_y), oy + 8.319553, 1e-6);
        EXPECT_NEAR(rec_f64(t, obj::rotation), pi / 4, 1e-9);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

TEST(AngularDimensionText, FreeTextTurnsByTheRotationIncrement) {
    Session s;
    start(s, true, 0);
    // With breaks and centring off, the text stays where it is clicked. Each 'R' turns it by the
    // pi/4 step, so three presses give 3pi/4.
    s.then([] {
        set_angdim_breaks(users_defs, 0);
        set_angdim_centred(users_defs, 0);
        units_defs.rotation_step = pi / 4;
    });
    click_at(s, ox, oy);
    click_at(s, ox + 10, oy);
    click_at(s, ox, oy + 10);
    click_at(s, ox + 12, oy);
    for (int i = 0; i < 3; ++i) key(s, 'R');
    click_at(s, ox + 3.2, oy + 7.1);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 2);
        // Without breaks, the mode's broken bit stays clear.
        EXPECT_EQ(rec_u16(stored(g_start), adim::mode) & adim::broken, 0);
        const ObjectRec t = stored(g_start + 1);
        EXPECT_NEAR(rec_f64(t, obj::ref_x), ox + 3.2, 1e-9);
        EXPECT_NEAR(rec_f64(t, obj::ref_y), oy + 7.1, 1e-9);
        EXPECT_NEAR(rec_f64(t, obj::rotation), 3 * pi / 4, 1e-9);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

TEST(AngularDimensionText, ABrokenArcKeepsSixPixelsFromTheLegs) {
    Session s;
    // Static, so the capture-less steps can share it. It is set inside a queued step, so at run
    // time, between the clicks.
    static double six;
    start(s, true, 0);
    s.then([] { set_angdim_centred(users_defs, 0); });
    click_at(s, ox, oy);
    click_at(s, ox + 10, oy);
    click_at(s, ox, oy + 10);
    click_at(s, ox + 12, oy);
    // Beyond the first leg, then equally far from both ends of the span.
    s.then([] { six = std::atan2(six_pixels(), 12.0); });
    // At (9, -3) the text falls below the first leg. The gap's start is therefore pinned six
    // pixels past that leg, measured as an angle on radius 12.
    click_at(s, ox + 9, oy - 3);
    s.then([] { EXPECT_EQ(number_of_objects, g_start + 2); });
    click_at(s, ox, oy);
    click_at(s, ox + 10, oy);
    click_at(s, ox, oy + 10);
    click_at(s, ox + 12, oy);
    // At (-3, -3), 225 degrees, the text is 135 degrees from either end of the span. The
    // expectations pin this one to the second leg's end.
    click_at(s, ox - 3, oy - 3);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 4);
        const ObjectRec a = stored(g_start), b = stored(g_start + 2);
        const double ga = rec_f32(a, adim::half_gap), gb = rec_f32(b, adim::half_gap);
        EXPECT_NEAR(ga, std::asin(0.125 / 12), 1e-6);
        EXPECT_NEAR(rec_f32(a, adim::text_angle) - ga, six, 1e-6);
        EXPECT_NEAR(rec_f32(b, adim::text_angle) + gb, pi / 2 - six, 1e-6);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

TEST(AngularDimensionFaults, APickedLegEndingAtTheVertexTakesItsLinesDirection) {
    Session s;
    s.then([] {
        // The first segment runs from the vertex to (10, 10) and is picked at (1, 1), near its
        // vertex end. The leg must still point along the line, giving rotation and angle pi/4 and
        // the text 45.0.
        add_segment(ox, oy, ox + 10, oy + 10);
        add_segment(ox, oy, ox, oy + 10);
    });
    start(s, false, 0);
    click_at(s, ox + 1, oy + 1);
    click_at(s, ox, oy + 8);
    click_at(s, ox + 12, oy);
    click_at(s, ox + 2, oy + 2);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 2);
        const ObjectRec d = stored(g_start);
        EXPECT_NEAR(rec_f64(d, obj::rotation), pi / 4, 1e-9);
        EXPECT_NEAR(rec_f32(d, adim::angle), pi / 4, 1e-6);
        EXPECT_EQ(text_of(g_start + 1), "45.0");
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

TEST(AngularDimensionFaults, AFirstPointOnTheVertexIsRefused) {
    Session s;
    start(s, true, 0);
    // The vertex is clicked twice. The second click, a first leg point lying on the vertex, must
    // bring up error 67, and the run stores nothing.
    click_at(s, ox, oy);
    click_at(s, ox, oy);
    s.then([] { answers().expect(error_text(67)); });
    click_at(s, ox, oy + 10);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, g_start);
    });
    key(s, 'Q');
    s.run();
}

TEST(AngularDimensionFaults, AFullDrawingAtTheRadiusClickEndsTheCommandWithOneError) {
    Session s;
    // Kept across steps, so static. Before the radius click, worksize is cut to six records beyond
    // those in use. That click must then raise error 68 once, end the command and leave no record;
    // the next step puts worksize back.
    static std::uint16_t size_before;
    start(s, true, 0);
    click_at(s, ox, oy);
    click_at(s, ox + 10, oy);
    click_at(s, ox, oy + 10);
    s.then([] {
        size_before = worksize;
        worksize = static_cast<std::uint16_t>(number_of_objects + 6);
        answers().expect(error_text(68));
    });
    click_at(s, ox + 12, oy);
    s.then([] {
        worksize = size_before;
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(indimang, 0);
        EXPECT_EQ(number_of_objects, g_start);
    });
    s.run();
}

// Three dimensions share the base leg (10, 0), on radii 12, 13 and 15. In mode & 3, bit 1 is the
// first leg's extension line and bit 2 the second's, so only the last and largest keeps the base
// extension. 216.9 is the span from 0 to atan2(-3, -4).
TEST(AngularDimensionRuns, BaselineKeepsTheBaseExtensionOnTheLargestRadius) {
    Session s;
    start(s, true, 1);
    click_at(s, ox, oy);
    click_at(s, ox + 10, oy);
    click_at(s, ox + 3, oy + 4);
    click_at(s, ox + 12, oy);
    click_at(s, ox + 1, oy + 1);
    click_at(s, ox - 3, oy + 4);
    click_at(s, ox + 13, oy);
    click_at(s, ox + 1, oy + 1);
    click_at(s, ox - 4, oy - 3);
    click_at(s, ox + 15, oy);
    click_at(s, ox + 1, oy + 1);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 6);
        EXPECT_EQ(rec_u16(stored(g_start), adim::mode) & 3, 2);
        EXPECT_EQ(rec_u16(stored(g_start + 2), adim::mode) & 3, 2);
        EXPECT_EQ(rec_u16(stored(g_start + 4), adim::mode) & 3, 3);
        EXPECT_EQ(text_of(g_start + 5), "216.9");
    });
    // 'U' removes the radius-15 dimension, and the base extension goes back to the radius-13 one.
    key(s, 'U');
    s.then([] {
        EXPECT_EQ(number_of_objects, g_start + 4);
        EXPECT_EQ(rec_u16(stored(g_start), adim::mode) & 3, 2);
        EXPECT_EQ(rec_u16(stored(g_start + 2), adim::mode) & 3, 3);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

namespace {

// Two chained dimensions in point mode, the automatic radius on: V, the
// first leg (10, 0), the second leg point (leg_x, leg_y), radius 12, then the
// chained one's second leg (-6, 8). Its first leg point is (leg_x, leg_y):
// it keeps the radius 12 unless that point lies farther from V.
void chain_of_two(double leg_x, double leg_y, double vertex_dist, double arc_dist) {
    Session s;
    start(s, true, 2);
    // The option that turns on the automatic radius the chain relies on.
    s.then([] { objopts->angdim_opt1 = 1; });
    click_at(s, ox, oy);
    click_at(s, ox + 10, oy);
    click_at(s, ox + leg_x, oy + leg_y);
    click_at(s, ox + 12, oy);
    click_at(s, ox + 1, oy + 1);
    click_at(s, ox - 6, oy + 8);
    click_at(s, ox + 1, oy + 1);
    s.then([=] {
        ASSERT_EQ(number_of_objects, g_start + 4);
        const ObjectRec d = stored(g_start + 2);
        EXPECT_NEAR(rec_f64(d, adim::vertex_dist), vertex_dist, 1e-9);
        EXPECT_NEAR(rec_f64(d, adim::arc_dist), arc_dist, 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::ref_x), ox + leg_x, 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::ref_y), oy + leg_y, 1e-9);
        // The chained dimension draws only its far leg's extension line and the first keeps both.
        // The first's arc_dist stays 12 - 10 = 2.
        EXPECT_EQ(rec_u16(d, adim::mode) & 3, 2);
        EXPECT_EQ(rec_u16(stored(g_start), adim::mode) & 3, 3);
        EXPECT_NEAR(rec_f64(stored(g_start), adim::arc_dist), 2, 1e-9);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

}  // namespace

// (3, 4) is 5 from V, inside radius 12: vertex_dist 5 and arc_dist 12 - 5 = 7.
TEST(AngularDimensionRuns, ChainKeepsTheFirstRadiusWithoutADrag) { chain_of_two(3, 4, 5, 7); }

// (9, 12) is 15 from V, beyond 12, so the arc moves out to that point and arc_dist is 0.
TEST(AngularDimensionRuns, AChainedDimensionWhoseFirstLegPointLiesFartherTakesThatRadius) {
    chain_of_two(9, 12, 15, 0);
}

// A chain about (ox + 5, oy + 5) whose first leg slants up to (4, 3) from it,
// radius 6: after 'U' takes back the chained dimension the next one still
// measures on radius 6, its first leg point (-3, 4) being 5 from the vertex.
TEST(AngularDimensionRuns, AfterATakeBackTheChainGoesOnAtTheSlantedFirstRadius) {
    static constexpr double vx = ox + 5, vy = oy + 5;
    Session s;
    start(s, true, 2);
    s.then([] { objopts->angdim_opt1 = 1; });
    click_at(s, vx, vy);
    click_at(s, vx + 4, vy + 3);
    click_at(s, vx - 3, vy + 4);
    // (4.8, 3.6) lies 6 along the first leg's direction (4, 3), so the radius is 6. After the
    // take-back, the next dimension measures from (-3, 4), 5 out, giving arc_dist 6 - 5 = 1.
    click_at(s, vx + 4.8, vy + 3.6);
    click_at(s, vx + 1, vy + 1);
    click_at(s, vx - 4, vy - 3);
    click_at(s, vx + 1, vy + 1);
    s.then([] { ASSERT_EQ(number_of_objects, g_start + 4); });
    // 'U' after the chained dimension's text removes that dimension and its text.
    key(s, 'U');
    s.then([] { ASSERT_EQ(number_of_objects, g_start + 2); });
    click_at(s, vx - 4, vy - 3);
    click_at(s, vx + 1, vy + 1);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 4);
        const ObjectRec d = stored(g_start + 2);
        EXPECT_NEAR(rec_f64(d, adim::vertex_dist), 5, 1e-9);
        EXPECT_NEAR(rec_f64(d, adim::arc_dist), 1, 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::ref_x), vx - 3, 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::ref_y), vy + 4, 1e-9);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

TEST(AngularDimensionRuns, EscapeTakesBackTheRunAndEditUndoTheLastDimension) {
    Session s;
    start(s, true, 0);
    for (int i = 0; i < 2; ++i) {
        click_at(s, ox, oy);
        click_at(s, ox + 10, oy);
        click_at(s, ox + 3, oy + 4 + i);
        click_at(s, ox + 12, oy);
        click_at(s, ox + 1, oy + 1);
    }
    // Escape (27) takes back every dimension of the run, so the count returns to g_start.
    key(s, 27);
    s.then([] { EXPECT_EQ(number_of_objects, g_start); });
    press_angular(s);
    click_at(s, ox, oy);
    click_at(s, ox + 10, oy);
    click_at(s, ox + 3, oy + 4);
    click_at(s, ox + 12, oy);
    click_at(s, ox + 1, oy + 1);
    key(s, 'Q');
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 2);
        g_kept[0] = stored(g_start);
        g_kept[1] = stored(g_start + 1);
        // atan2(4, 3) is 53.13 degrees.
        EXPECT_EQ(text_of(g_start + 1), "53.1");
    });
    // The Edit menu's Undo takes back the last dimension: its records stay in place but are no
    // longer live. Choosing Undo again restores them byte for byte.
    s.menu(2, "undo");
    s.then([] {
        EXPECT_FALSE(is_live_object(stored(g_start)));
        EXPECT_FALSE(is_live_object(stored(g_start + 1)));
    });
    s.menu(2, "undo");
    s.then([] {
        EXPECT_EQ(std::memcmp(stored(g_start).b, g_kept[0].b, 128), 0);
        EXPECT_EQ(std::memcmp(stored(g_start + 1).b, g_kept[1].b, 128), 0);
    });
    test::quit_without_saving(s);
    s.run();
}

TEST(AngularDimensionRuns, UndoKeysTakeBackTheRecordInHandOrTheLastDimension) {
    Session s;
    start(s, true, 0);
    for (int i = 0; i < 2; ++i) {
        click_at(s, ox, oy);
        click_at(s, ox + 10, oy);
        click_at(s, ox + 3, oy + 4 + i);
        click_at(s, ox + 12, oy);
        click_at(s, ox + 1, oy + 1);
    }
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 4);
        g_kept[0] = stored(g_start);
        g_kept[1] = stored(g_start + 1);
    });
    key(s, 'U');  // at the vertex pick: the second dimension goes
    s.then([] {
        EXPECT_EQ(number_of_objects, g_start + 2);
        EXPECT_EQ(std::memcmp(stored(g_start).b, g_kept[0].b, 128), 0);
        EXPECT_EQ(std::memcmp(stored(g_start + 1).b, g_kept[1].b, 128), 0);
    });
    click_at(s, ox, oy);
    click_at(s, ox + 10, oy);
    click_at(s, ox - 2, oy + 4);
    click_at(s, ox + 12, oy);
    // After the radius click the dimension record is already stored, but its text is not yet.
    s.then([] { EXPECT_EQ(number_of_objects, g_start + 3); });
    key(s, 'U');  // at the text: the record just stored goes
    s.then([] { EXPECT_EQ(number_of_objects, g_start + 2); });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

TEST(AngularDimensionText, EqualTolerancesStoreTheValueAPlusAndAMinus) {
    Session s;
    start(s, true, 0);
    s.then([] {
        // Tolerance mode 1 with equal bounds of 0.5 gives five records with the dimension: the
        // value, the tolerance written ".5", a plus sign and a minus sign.
        set_angdim_tol_mode(users_defs, 1);
        users_defs.angdim_tol_lower = users_defs.angdim_tol_upper = 0.5;
    });
    click_at(s, ox, oy);
    click_at(s, ox + 10, oy);
    click_at(s, ox, oy + 10);
    click_at(s, ox + 12, oy);
    click_at(s, ox + 1, oy + 1);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 5);
        EXPECT_EQ(text_of(g_start + 1), "90.0");
        EXPECT_EQ(obj_kind(stored(g_start + 2)), ok_text);
        EXPECT_EQ(text_of(g_start + 3), "+");
        EXPECT_EQ(text_of(g_start + 4), "-");
        EXPECT_EQ(text_of(g_start + 2), ".5");
        // All four sit on the arc's middle, turned to 45 degrees.
        for (int i = 1; i < 5; ++i) EXPECT_NEAR(rec_f64(stored(g_start + i), obj::rotation), pi / 4, 1e-9) << i;
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

namespace {

// A vertex off the origin with both legs slanted: the first along (4, 3),
// 10 long, the second along (-8, 15), 8.5 long, 81.2 degrees apart; the
// arc at radius 11. Expected values from the legs' directions alone.
constexpr double sv_x = ox + 1.5, sv_y = oy - 2.5;
constexpr double leg1[2] = {8, 6}, leg2[2] = {-4, 7.5};

// The text unbroken at the click, breaking the arc toward the click, or
// centred on the arc.
enum TextStyle { unbroken, toward_click, centred };

// leaders goes to angdim_opt2 and selects the extension lines: 3 for both, 1 for the second only,
// anything else for the first only. lock goes to the lock mode, where 2 stands the text upright.
struct SlantCase {
    const char* name;
    bool reversed;  // the second leg clicked first: the angle runs clockwise round
    int outer, leaders, lock;
    TextStyle style;
    double tx, ty;  // the text click from the vertex
    const char* text;
};

class AngularSlanted : public testing::TestWithParam<SlantCase> {};

}  // namespace

TEST_P(AngularSlanted, MeasuresFromTheFirstLegItsArcAndText) {
    const SlantCase c = GetParam();
    Session s;
    start(s, true, 0);
    s.then([c] {
        set_angdim_outer(users_defs, c.outer);
        set_angdim_centred(users_defs, c.style == centred ? 1 : 0);
        set_angdim_breaks(users_defs, c.style == unbroken ? 0 : 1);
        objopts->angdim_opt2 = static_cast<std::int16_t>(c.leaders);
        objopts->lock_mode = static_cast<std::int16_t>(c.lock);
    });
    // Reversed swaps which leg point is clicked first, so the dimension then measures from leg2.
    const double* p1 = c.reversed ? leg2 : leg1;
    const double* p2 = c.reversed ? leg1 : leg2;
    click_at(s, sv_x, sv_y);
    click_at(s, sv_x + p1[0], sv_y + p1[1]);
    click_at(s, sv_x + p2[0], sv_y + p2[1]);
    click_at(s, sv_x, sv_y + 11);
    click_at(s, sv_x + c.tx, sv_y + c.ty);
    s.then([c, p1, p2] {
        ASSERT_EQ(number_of_objects, g_start + 2);
        const double r = 11, w = 0.0625, h = 0.125;
        const double b = std::atan2(p1[1], p1[0]), e = std::atan2(p2[1], p2[0]);
        // Anticlockwise span from the first leg to the second, in [0, 2pi): 81.2 degrees, or 278.8
        // when reversed.
        const double inc = std::fmod(e - b + 2 * pi, 2 * pi);
        // The leg points' offset in the frame turned to the first leg.
        const double qx = p2[0] - p1[0], qy = p2[1] - p1[1];
        const ObjectRec d = stored(g_start);
        EXPECT_NEAR(rec_f64(d, obj::ref_x), sv_x + p1[0], 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::ref_y), sv_y + p1[1], 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::rotation), b, 1e-9);
        // Rotating the offset by -b expresses the second leg point in the dimension's own frame.
        EXPECT_NEAR(rec_f64(d, adim::second_x), qx * std::cos(b) + qy * std::sin(b), 1e-9);
        EXPECT_NEAR(rec_f64(d, adim::second_y), -qx * std::sin(b) + qy * std::cos(b), 1e-9);
        EXPECT_NEAR(rec_f32(d, adim::angle), inc, 1e-6);
        EXPECT_NEAR(rec_f64(d, adim::vertex_dist), std::hypot(p1[0], p1[1]), 1e-9);
        // The radius click is 11 from the vertex, so arc_dist is 11 - 10 = 1, or 11 - 8.5 = 2.5
        // when reversed.
        EXPECT_NEAR(rec_f64(d, adim::arc_dist), r - std::hypot(p1[0], p1[1]), 1e-9);
        const int ext = c.leaders == 3 ? 3 : c.leaders == 1 ? 2 : 1;
        // Mode 20 includes the broken bit, which is cleared for unbroken text. The extension bits
        // are added, and 128 for outer.
        EXPECT_EQ(rec_u16(d, adim::mode), (c.style == unbroken ? 20 & ~adim::broken : 20) | ext | (c.outer ? 128 : 0));
        // The text's direction from the vertex: toward the click, else the
        // middle of the measured arc.
        const double a = c.style == toward_click ? std::atan2(c.ty, c.tx) : b + inc / 2 + (c.outer ? pi : 0);
        // Adding 4pi before the modulo keeps the result non-negative, whichever of a and b is
        // larger.
        const double rel = std::fmod(a - b + 4 * pi, 2 * pi);
        // A locked text's box lies across the arc unevenly: its gap is not checked.
        if (c.lock == 0) {
            EXPECT_NEAR(rec_f32(d, adim::text_angle), rel, 1e-6);
            EXPECT_NEAR(rec_f32(d, adim::half_gap), c.style == unbroken ? 0 : std::asin(h / r), 1e-6);
        }
        const ObjectRec t = stored(g_start + 1);
        EXPECT_EQ(text_of(g_start + 1), c.text);
        // An unbroken text stands level at the click; any other centred on the arc.
        const double rot = c.lock == 2 ? pi / 2 : c.style == unbroken ? 0 : std::fmod(a + 2 * pi, 2 * pi);
        // Text model: n characters spaced 1.5 widths w apart give a box w(1.5n - 0.5) wide and h
        // high. u and v are its half sizes; for "81.2", u = 0.171875 and v = 0.0625.
        const double n = std::strlen(c.text), u = w * (1.5 * n - 0.5) / 2, v = h / 2;
        // For a centred text: the arc point at angle a, minus the half box turned by rot, so the
        // box's middle sits on the arc.
        const double kx = c.style == unbroken ? c.tx : r * std::cos(a) - (u * std::cos(rot) - v * std::sin(rot));
        const double ky = c.style == unbroken ? c.ty : r * std::sin(a) - (u * std::sin(rot) + v * std::cos(rot));
        EXPECT_NEAR(rec_f64(t, obj::rotation), rot, 1e-6);  // through the record's single-precision angle
        EXPECT_NEAR(rec_f64(t, obj::ref_x), sv_x + kx, 1e-6);
        EXPECT_NEAR(rec_f64(t, obj::ref_y), sv_y + ky, 1e-6);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

// The reversed and outer cases read 278.8, which is 360 minus 81.2.
INSTANTIATE_TEST_SUITE_P(Cases, AngularSlanted,
                         testing::Values(SlantCase{"Anticlockwise", false, 0, 3, 0, centred, 1, 1, "81.2"},
                                         SlantCase{"ClockwiseSecondExtensionOnly", true, 0, 1, 0, centred, 1, 1,
                                                   "278.8"},
                                         SlantCase{"OuterFirstExtensionOnly", false, 1, 2, 0, centred, 1, 1, "278.8"},
                                         SlantCase{"FreeTowardTheClick", false, 0, 3, 0, toward_click, -1, 6, "81.2"},
                                         SlantCase{"FreeClockwise", true, 0, 3, 0, toward_click, -5, 1, "278.8"},
                                         SlantCase{"VerticalLock", false, 0, 3, 2, centred, 1, 1, "81.2"},
                                         SlantCase{"UnbrokenOuterAtTheClick", false, 1, 3, 0, unbroken, 2, 3, "278.8"}),
                         [](const testing::TestParamInfo<SlantCase>& i) { return std::string(i.param.name); });

// A chain about the slanted vertex with the radius clicked each time: a
// larger arc takes the shared leg's extension line from the dimension
// before; a smaller one leaves it there and draws only its far leg's.
TEST(AngularDimensionRuns, ALargerArcInAChainTakesOverTheSharedExtensionLine) {
    Session s;
    start(s, true, 2);
    s.then([] { wide_view(-25, 65, -20); });
    click_at(s, sv_x, sv_y);
    click_at(s, sv_x + leg1[0], sv_y + leg1[1]);
    // Each chained dimension's first leg is the previous one's second leg point. With radii 11, 12
    // and 10.5, the second arc is the largest and the third the smallest.
    const double legs[3][2] = {{leg2[0], leg2[1]}, {-8, -6}, {6, -8}};
    const double radii[3] = {11, 12, 10.5};
    for (int i = 0; i < 3; ++i) {
        click_at(s, sv_x + legs[i][0], sv_y + legs[i][1]);
        click_at(s, sv_x, sv_y + radii[i]);
        click_at(s, sv_x + 1, sv_y + 1);
    }
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 6);
        const double first_legs[3][2] = {{leg1[0], leg1[1]}, {leg2[0], leg2[1]}, {-8, -6}};
        // The first dimension loses the shared line to the larger second, which draws both lines.
        // The smaller third draws only its far leg's line.
        const int ext[3] = {1, 3, 2};
        for (int i = 0; i < 3; ++i) {
            const ObjectRec d = stored(g_start + 2 * i);
            EXPECT_EQ(rec_u16(d, adim::mode) & 3, ext[i]) << i;
            EXPECT_NEAR(rec_f64(d, obj::ref_x), sv_x + first_legs[i][0], 1e-9) << i;
            EXPECT_NEAR(rec_f64(d, obj::ref_y), sv_y + first_legs[i][1], 1e-9) << i;
        }
        // From 118.07 to 216.87 degrees is 98.8, and from 216.87 to 306.87 is 90.0.
        EXPECT_EQ(text_of(g_start + 3), "98.8");
        EXPECT_EQ(text_of(g_start + 5), "90.0");
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}
