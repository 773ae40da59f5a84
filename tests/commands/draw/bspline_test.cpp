// The b-spline of the curve tool driven through the running program.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "commands/draw/bspline.h"
#include "store/record_store.h"
#include "tests/commands/draw/curve_steps.h"
#include "tests/commands/draw/view_steps.h"

using namespace drav;
using namespace drav::shape_test;
using namespace drav::curve_test;
using drav::test::answers;
using drav::test::Session;

namespace {

void spline_options(int start_mode = 1, int end_mode = 1) {
    objopts->bez_opt1 = 2;
    objopts->bez_opt3 = static_cast<std::int16_t>(start_mode);
    objopts->bez_opt4 = static_cast<std::int16_t>(end_mode);
    objopts->bez_opt6 = 0;
}

double last_point_x() { return last_bez ? (last_bez->x - gx(0)) / u : -1; }

// Point i of a zigzag that stays inside the window, never twice in a row.
plat::Point zigzag(int i) { return at(60 + (i % 40) * 20, 60 + (i / 40) * 40 + (i % 2) * 10); }

}  // namespace

TEST(BSplineCommand, FourCollinearClicksAndQStoreThreeSpansWithControlsAtThirds) {
    Session s;
    s.then([] { spline_options(); });
    start(s, tool_curve);
    for (int i = 0; i < 4; ++i) s.click(p(5 * i, 0));
    count_is(s, 2);  // the first span and the second
    key(s, 'Q');
    count_is(s, 3);
    s.then([] {
        for (int i = 0; i < 3; ++i) expect_bez(n0 + i, {5.0 * i, 0, 5.0 / 3, 0, 10.0 / 3, 0, 5, 0});
    });
    ended(s);
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(BSplineCommand, UndoAfterTheThirdPointTakesItBackAndTheCurveGoesOn) {
    Session s;
    s.then([] { spline_options(); });
    start(s, tool_curve);
    s.click(p(0, 0));
    s.click(p(5, 0));
    s.click(p(10, 5));
    key(s, 'U');
    s.then([] { EXPECT_NEAR(last_point_x(), 5, 1e-9); });
    s.click(p(10, 0));
    s.click(p(15, 0));
    key(s, 'Q');
    count_is(s, 3);
    s.then([] {
        for (int i = 0; i < 3; ++i) expect_bez(n0 + i, {5.0 * i, 0, 5.0 / 3, 0, 10.0 / 3, 0, 5, 0});
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(BSplineCommand, ThreeClicksAndQStoreNothingAndLeaveNoCross) {
    Session s;
    auto before = snapshot_after(s, [] { spline_options(); });
    start(s, tool_curve);
    for (int i = 0; i < 3; ++i) s.click(p(5 * i, 3 * (i % 2)));
    key(s, 'Q');
    count_is(s, 0);
    ended_as_before(s, before);
    EXPECT_EQ(s.run(), 0);
}

TEST(BSplineCommand, UndoAfterTheFourthPointKeepsTheFirstSpanOnly) {
    Session s;
    s.then([] { spline_options(); });
    start(s, tool_curve);
    for (int i = 0; i < 4; ++i) s.click(p(5 * i, 0));
    count_is(s, 2);
    key(s, 'U');
    count_is(s, 1);
    s.then([] {
        expect_bez(n0, {0, 0, 5.0 / 3, 0, 10.0 / 3, 0, 5, 0});
        EXPECT_NEAR(last_point_x(), 10, 1e-9);
    });
    s.click(p(15, 5));  // a new fourth point
    count_is(s, 2);
    key(s, 'Q');
    count_is(s, 3);
    s.then([] {
        const Bez last = bez_of(stored(n0 + 2));  // from the third point to the new fourth
        EXPECT_NEAR(last.x, 10, 1e-6);
        EXPECT_NEAR(last.ex, 5, 1e-6);
        EXPECT_NEAR(last.ey, 5, 1e-6);
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(BSplineCommand, QRewritesTheFirstSpanInPlaceAndStoresTheLastOne) {
    Session s;
    auto first = std::make_shared<ObjectRec>();
    s.then([] { spline_options(1, 3); });
    start(s, tool_curve);
    s.click(p(0, 0));
    s.click(p(5, 0));
    s.click(p(10, 5));
    s.click(p(15, 5));
    s.click(p(20, 10));
    count_is(s, 3);
    s.then([first] { *first = stored(n0); });
    key(s, 'Q');
    count_is(s, 4);
    s.then([first] {
        // Open curve, condition 1: the first span leaves toward the last
        // point (20, 10); 5 / (2.5 + cos / 2) along it.
        const double tx = 20 / std::sqrt(500.0), ty = 10 / std::sqrt(500.0);
        const double k = 5 / (2.5 + tx / 2);
        const ObjectRec now = stored(n0);
        EXPECT_NE(rec_f64(now, bez::c1y), rec_f64(*first, bez::c1y));  // rewritten
        const Bez b = bez_of(now);
        EXPECT_NEAR(b.c1x, k * tx, 1e-6);
        EXPECT_NEAR(b.c1y, k * ty, 1e-6);
        EXPECT_NEAR(b.c2x, bez_of(*first).c2x, 1e-9);  // the rest as it was
        // Condition 3 at the end: a third of the chord back toward (15, 5).
        const Bez last = bez_of(stored(n0 + 3));
        EXPECT_NEAR(last.x, 15, 1e-6);
        EXPECT_NEAR(last.c2x, 5 - 5.0 / 3, 1e-6);
        EXPECT_NEAR(last.c2y, 5 - 5.0 / 3, 1e-6);
        EXPECT_NEAR(last.ex, 5, 1e-6);
        EXPECT_NEAR(last.ey, 5, 1e-6);
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(BSplineCommand, AClickOnTheLastPointAgainIsRefused) {
    Session s;
    s.then([] { spline_options(); });
    start(s, tool_curve);
    s.click(p(0, 0));
    s.click(p(5, 0));
    s.then([] { answers().expect("same as the last"); });
    s.click(p(5, 0));
    s.then([] {
        EXPECT_TRUE(answers().done());
        ASSERT_NE(last_bez, nullptr);
        EXPECT_EQ(last_bez->prev, first_bez);
    });
    s.click(p(10, 0));  // points are still taken
    s.then([] { EXPECT_NEAR(last_point_x(), 10, 1e-9); });
    key(s, 27);
    count_is(s, 0);
    EXPECT_EQ(s.run(), 0);
}

TEST(BSplineCommand, TheStreamTakesNoPointInsideTheBand) {
    Session s;
    s.then([] {
        spline_options();
        objopts->bez_opt6 = 1;
        users_defs.spline_band = u;
        users_defs.spline_step = 0;
    });
    start(s, tool_curve);
    s.click(p(0, 0));
    hover(s, p(3, 0.4));
    hover(s, p(6, -0.4));
    s.then([] { EXPECT_EQ(last_bez, first_bez); });
    hover(s, p(6, 0.6));
    s.then([] {
        ASSERT_NE(last_bez, first_bez);
        EXPECT_NEAR(last_point_x(), 6, 1e-9);
    });
    key(s, 27);
    EXPECT_EQ(s.run(), 0);
}

// With a step, the cursor's travel counts from the last point taken.
TEST(BSplineCommand, TheStreamTakesAPointAStepFromTheLastOne) {
    Session s;
    s.then([] {
        spline_options();
        objopts->bez_opt6 = 1;
        users_defs.spline_band = u;
        users_defs.spline_step = 3 * u;
    });
    start(s, tool_curve);
    s.click(p(0, 0));
    hover(s, p(2.9, 0));
    s.then([] { EXPECT_EQ(last_bez, first_bez); });
    hover(s, p(3.2, 0));
    s.then([] {
        ASSERT_NE(last_bez, first_bez);
        EXPECT_NEAR(last_point_x(), 3.2, 1e-9);
    });
    key(s, 27);
    EXPECT_EQ(s.run(), 0);
}

TEST(BSplineCommand, EscAfterTwentyPointsPutsTheDrawingBack) {
    Session s;
    auto before = snapshot_after(s, [] { spline_options(); });
    start(s, tool_curve);
    for (int i = 0; i < 20; ++i) s.click(zigzag(i));
    count_is(s, 18);
    key(s, 27);
    count_is(s, 0);
    ended_as_before(s, before);
    EXPECT_EQ(s.run(), 0);
}

TEST(BSplineCommand, The500thPointIsRefusedWithOneAlert) {
    Session s;
    s.then([] { spline_options(); });
    start(s, tool_curve);
    for (int i = 0; i < 499; ++i) s.click(zigzag(i));
    count_is(s, 497);
    s.then([] { answers().expect("at most 499 points"); });
    s.click(zigzag(499));
    s.then([] { EXPECT_TRUE(answers().done()); });
    s.click(zigzag(500));  // no second alert, no point
    count_is(s, 497);
    key(s, 'Q');
    count_is(s, 498);
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(BSplineCommand, AFullDrawingAlertsOnceAndTakesNoFurtherPoint) {
    Session s;
    s.then([] {
        spline_options();
        worksize = static_cast<std::uint16_t>(number_of_objects + 14);
    });
    start(s, tool_curve);
    // Room while the count plus the points stays below the work size less 5.
    for (int i = 0; i < 5; ++i) s.click(zigzag(i));
    count_is(s, 3);
    s.then([] { answers().expect("no room for more"); });
    s.click(zigzag(5));
    s.then([] { EXPECT_TRUE(answers().done()); });
    s.click(zigzag(6));
    count_is(s, 3);
    key(s, 'Q');
    count_is(s, 4);
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// ---- Points beyond the view ----

namespace {

using V = view_test::Pt;

// A point clicked in the view, or typed into the input window off it.
struct Given {
    V p;
    bool typed;
};

struct EndCase {
    const char* name;
    int start_mode, end_mode;
    std::vector<Given> points;
};

class BSplineOffTheView : public testing::TestWithParam<EndCase> {};

// The control point at p along the unit t for the chord v: |v| over
// 2.5 + cos/2 of the angle between t and v.
V control(V p, V t, V v) {
    return p + (view_test::norm(v) / (2.5 + view_test::dot(t, v) / view_test::norm(v) / 2)) * t;
}

// E mirrored in the line square to D.
V mirrored(V e, V d) { return e - (2 * view_test::dot(e, d) / view_test::dot(d, d)) * d; }

}  // namespace

// Five points, the first and fourth typed off the view: the spans run from
// point to point as given, interior controls on the tangents through the
// neighbours, the end spans by the end conditions chosen.
TEST_P(BSplineOffTheView, SpansRunThroughThePointsAsGiven) {
    static EndCase c;
    c = GetParam();
    Session s;
    view_test::millimetre_view(s);
    s.then([] {
        spline_options(c.start_mode, c.end_mode);
        for (const Given& g : c.points) EXPECT_EQ(view_test::in_view(g.p), !g.typed) << g.p.x << ", " << g.p.y;
    });
    s.menu(4, "PLin");
    view_test::start(s, tool_curve);
    for (const Given& g : c.points) {
        view_test::hover(s, {50, 30});
        if (g.typed)
            view_test::typed(s, g.p);
        else
            view_test::click(s, g.p);
    }
    key(s, 'Q');
    s.then([] {
        const int n = static_cast<int>(c.points.size());
        ASSERT_EQ(number_of_objects, n0 + n - 1);
        const auto at = [](int i) { return c.points[i].p; };
        for (int i = 0; i + 1 < n; ++i) {
            SCOPED_TRACE(i);
            const V a = at(i), b = at(i + 1);
            // The first span's neighbour before it is the last point, the
            // last span's after it the first.
            const V before = at(i == 0 ? n - 1 : i - 1), after = at(i + 2 == n ? 0 : i + 2);
            V c1 = control(a, view_test::unit(b - before), b - a);
            V c2 = control(b, view_test::unit(a - after), a - b);
            if (i == 0) {
                const V d = b - a;
                c1 = c.start_mode == 3   ? a + (1.0 / 3) * d
                     : c.start_mode == 4 ? a + mirrored(c2 - b, d)
                                         : control(a, view_test::unit(at(n - 1) - a), d);
            }
            if (i + 2 == n) {
                const V d = a - b;
                c2 = c.end_mode == 3   ? b + (1.0 / 3) * d
                     : c.end_mode == 4 ? b + mirrored(c1 - a, d)
                                       : control(b, view_test::unit(at(0) - b), d);
            }
            view_test::expect_bezier(stored(n0 + i), a, c1, c2, b);
        }
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// The view shows about x 21 to 81 and y 6.5 to 49 (millimetres).
INSTANTIATE_TEST_SUITE_P(
    MillimetresOffTheOrigin, BSplineOffTheView,
    testing::Values(
        EndCase{"straight_start_mirrored_end",
                3,
                4,
                {{{-77.5, 2.5}, true}, {{30, 15}, false}, {{55.5, 35}, false}, {{162.5, 132.5}, true}, {{75, 20}, false}}},
        EndCase{"mirrored_start_tangent_end",
                4,
                1,
                {{{40, 45}, false}, {{25.5, 12}, false}, {{130, -40}, true}, {{70, 30}, false}, {{-20, 60}, true}}},
        EndCase{"tangent_start_straight_end",
                2,
                3,
                {{{52, -35}, true}, {{33, 20}, false}, {{47.5, 41}, false}, {{78, 16.5}, false}, {{250, 25}, true}}}),
    [](const auto& i) { return std::string(i.param.name); });

// A click back on the point two before turns the curve straight back: the
// span from the tip leaves it the way the span into it arrived, not with a
// cusp.
TEST(BSplineCommand, AHairpinLeavesItsTipTheWayTheCurveCameIn) {
    static const V a{30, 15}, b{55.5, 35}, tip{70, 20}, e{40, 45};
    Session s;
    view_test::millimetre_view(s);
    s.then([] { spline_options(); });
    view_test::start(s, tool_curve);
    for (const V& q : {a, b, tip, b, e}) {
        view_test::hover(s, {50, 30});
        view_test::click(s, q);
    }
    count_is(s, 3);
    s.then([] {
        const ObjectRec in = stored(n0 + 1);
        ASSERT_NEAR(rec_f64(in, obj::ref_x), b.x, 1e-9);
        ASSERT_NEAR(rec_f64(in, bez::endx), tip.x - b.x, 1e-9);
        const V arrival = tip - (b + V{rec_f64(in, bez::c2x), rec_f64(in, bez::c2y)});
        const V c1 = control(tip, view_test::unit(arrival), b - tip);
        const V c2 = control(b, view_test::unit(tip - e), tip - b);
        view_test::expect_bezier(stored(n0 + 2), tip, c1, c2, b);
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}
