/*
 * Tests the intersection routines that write found points into the shared table objintr through a
 * caller's count. Each case clears or fills objintr, sets a count, calls a routine and checks its
 * return flag, the count it leaves and the stored coordinates. Point-on-segment and angle-on-arc
 * tests come first. Then line/line, arc/line and arc/arc (closed form for circles, solved
 * numerically for ellipses), sorting along an arc, and polylines. The table holds 64 entries, and
 * several tests check what happens at that limit.
 */
#include "store/intersections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "store/geometry.h"

namespace drav {
namespace {

// deg turns degrees into radians; for example 90 * deg is pi / 2.
constexpr double pi_v = 3.14159265358979323846;
constexpr double deg = pi_v / 180;
// Unit circles centred 1 apart cross at x = 0.5, where 0.25 + y^2 = 1 gives y = sqrt(3) / 2, about
// 0.866.
const double r3 = std::sqrt(3.0) / 2;

// Plain pair used for expected points, so expectation lists need not build objintr's own element
// type.
struct Pt {
    double x, y;
};

// Fills every slot with (-999, -999), which no case expects, so a point left over from an earlier
// case cannot pass a check by accident.
void clear_table() {
    for (auto& p : objintr) p = {-999, -999};
}

// The count is asserted first so the loop never reads past want; a failed ASSERT returns from this
// helper only. Points are compared in stored order, each coordinate within tol.
void expect_points(int count, const std::vector<Pt>& want, double tol, const char* what) {
    ASSERT_EQ(count, static_cast<int>(want.size())) << what;
    for (int i = 0; i < count; ++i) {
        EXPECT_NEAR(objintr[i].x, want[i].x, tol) << what << " point " << i;
        EXPECT_NEAR(objintr[i].y, want[i].y, tol) << what << " point " << i;
    }
}

// Shifts p to the centre and passes -rot to rotate_cr so the point can be tested against the
// axis-aligned x^2 / a^2 + y^2 / b^2 = 1. It is used where the solver's order of points is not
// checked.
bool on_ellipse(Pt p, double cx, double cy, double a, double b, double rot, double tol) {
    double x, y;
    rotate_cr(p.x - cx, p.y - cy, &x, &y, -rot);
    return std::fabs(x * x / (a * a) + y * y / (b * b) - 1) < tol;
}

// A point counts as on the segment from (x, y) along (dx, dy) when it is 1e-8 off the line, but
// not 1e-6 off. It also counts when 1e-8 before the start, and not when past the end (2.1 against
// a length of 2). The last case runs backwards from (5, 5) to (3, 3), so (4, 4) lies inside.
TEST(Intersections, InlineBoundries) {
    struct Case { double x, y, dx, dy, px, py; int want; } cases[] = {
        {0, 0, 0, 2, 0, 1, 1},         {0, 0, 0, 2, 1e-8, 1, 1},    {0, 0, 0, 2, 1e-6, 1, 0},
        {0, 0, 0, 2, 0, 2.1, 0},       {0, 0, 4, 0, 4, 0, 1},       {0, 0, 4, 0, -1e-8, 0, 1},
        {0, 0, 4, 0, 4.1, 0, 0},       {0, 0, 2, 2, 1, 1, 1},       {0, 0, 2, 2, 1, 1.001, 0},
        {0, 0, 2, 2, 3, 3, 0},         {5, 5, -2, -2, 4, 4, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inline_boundries(c.x, c.y, c.dx, c.dy, c.px, c.py), c.want) << c.px << "," << c.py;
}

// dir 0 sweeps counter-clockwise from start to end, so 350..10 degrees holds 355 and 5 but not
// 180. dir 1 sweeps the other way and holds 180 only. Both ends of 0..pi count as inside.
TEST(Intersections, ArcBoundsAcrossZeroAndBothDirections) {
    struct Case { double start, end, angle; std::int16_t dir; int want; } cases[] = {
        {350 * deg, 10 * deg, 355 * deg, 0, 1}, {350 * deg, 10 * deg, 5 * deg, 0, 1},
        {350 * deg, 10 * deg, 180 * deg, 0, 0}, {350 * deg, 10 * deg, 180 * deg, 1, 1},
        {350 * deg, 10 * deg, 355 * deg, 1, 0}, {350 * deg, 10 * deg, 5 * deg, 1, 0},
        {1, 1, 4, 0, 1},                        // equal ends: the full curve
        {0, pi_v, pi_v, 0, 1},                  {0, pi_v, 0, 0, 1},
        {0, pi_v, 1.5 * pi_v, 0, 0},            {0, pi_v, 1.5 * pi_v, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(arc_bounds(c.start, c.end, c.angle, c.dir), c.want)
            << c.start / deg << ".." << c.end / deg << " at " << c.angle / deg << " dir " << c.dir;
}

// The result is the sweep from a to b in the arc's direction. From 6 to 0.5 counter-clockwise it
// wraps to 0.5 + 2 pi - 6, about 0.783. A gap of 1e-8 comes out as 0 within 1e-12, not as nearly 2
// pi.
TEST(Intersections, AngleDiffSweepsInTheArcsDirection) {
    struct Case { double a, b; std::int16_t dir; double want; } cases[] = {
        {0.1, 0.2, 0, 0.1}, {0.1, 0.2, 1, 2 * pi_v - 0.1}, {0.2, 0.1, 0, 2 * pi_v - 0.1},
        {1, 1 + 1e-8, 0, 0}, {6, 0.5, 0, 0.5 + 2 * pi_v - 6},
    };
    for (const auto& c : cases) EXPECT_NEAR(get_angle_diff(c.a, c.b, c.dir), c.want, 1e-12);
}

// On a crossing, line_intersect returns 1, writes the point at objintr[count] and adds one to
// count. A miss or parallel lines return 0 and leave count as it was.
TEST(Intersections, LineLineAppends) {
    // count_in is the count before the call, count_out the count after it, and p the point
    // expected in the last slot written.
    struct Case {
        double x1, y1, dx1, dy1, x2, y2, dx2, dy2;
        std::int16_t bounded, count_in;
        int want, count_out;
        Pt p;
    } cases[] = {
        {0, 0, 4, 0, 1, -1, 0, 2, 1, 0, 1, 1, {1, 0}},
        {0, 0, 4, 0, 1, -1, 0, 2, 0, 5, 1, 6, {1, 0}},   // appended after the caller's points
        {0, 0, 1, 0, 2, -1, 0, 2, 0, 0, 1, 1, {2, 0}},   // lines meet beyond the segment
        {0, 0, 1, 0, 2, -1, 0, 2, 1, 0, 0, 0, {0, 0}},
        {0, 0, 4, 4, 0, 4, 4, -4, 1, 0, 1, 1, {2, 2}},
        {0, 0, 1, 1, 0, 1, 1, 1, 0, 3, 0, 3, {0, 0}},    // parallel: count untouched
        {0, 0, 1, 1, 0, 1, 1, 1, 1, 3, 0, 3, {0, 0}},
        {0, 0, 4, 0, 4, 0, 0, 3, 1, 0, 1, 1, {4, 0}},    // meeting at an end point
        // Slanted, off the origin: (2.5 + 6s, -1.5 + 3s) = (3.5 + 4t, 3 - 6t)
        // at s = t = 0.5; the second cut to 0.4 of its length needs t = 1.25.
        {2.5, -1.5, 6, 3, 3.5, 3, 4, -6, 1, 2, 1, 3, {5.5, 0}},
        {2.5, -1.5, 6, 3, 3.5, 3, 1.6, -2.4, 1, 2, 0, 2, {0, 0}},
        {2.5, -1.5, 6, 3, 3.5, 3, 1.6, -2.4, 0, 2, 1, 3, {5.5, 0}},
    };
    for (const auto& c : cases) {
        clear_table();
        std::int16_t count = c.count_in;
        EXPECT_EQ(line_intersect(c.x1, c.y1, c.dx1, c.dy1, c.x2, c.y2, c.dx2, c.dy2, &count, c.bounded), c.want);
        EXPECT_EQ(count, c.count_out);
        // objintr[count - 1] is checked only when a crossing was expected, since a miss writes
        // nothing.
        if (c.want) {
            EXPECT_NEAR(objintr[count - 1].x, c.p.x, 1e-12);
            EXPECT_NEAR(objintr[count - 1].y, c.p.y, 1e-12);
        }
    }
}

// Slots 0..63 exist. From 63 the point goes into slot 63 and count becomes 64. A further crossing
// still returns 1 but neither writes nor advances, so objintr[63].x stays 1.
TEST(Intersections, LineLineStopsAtTheTablesEnd) {
    clear_table();
    std::int16_t count = 63;
    EXPECT_EQ(line_intersect(0, 0, 4, 0, 1, -1, 0, 2, &count, 1), 1);
    EXPECT_EQ(count, 64);
    EXPECT_EQ(objintr[63].x, 1);
    EXPECT_EQ(line_intersect(0, 0, 4, 0, 2, -1, 0, 2, &count, 1), 1);  // found, not stored
    EXPECT_EQ(count, 64);
    EXPECT_EQ(objintr[63].x, 1);
    count = 30000;  // a count past the table is never used as an index
    EXPECT_EQ(line_intersect(0, 0, 4, 0, 1, -1, 0, 2, &count, 1), 1);
    EXPECT_EQ(count, 30000);
}

// A NaN anywhere makes each routine return 0 and leave count alone. A direction of 1e300 is still
// finite, so the crossing at the origin is found and stored.
TEST(Intersections, NonFiniteInputFindsNothing) {
    const double nan = std::nan("");
    const double big = 1e300;
    std::int16_t count = 0;
    EXPECT_EQ(line_intersect(nan, 0, 1, 0, 0, 0, 0, 1, &count, 0), 0);
    EXPECT_EQ(line_intersect(0, 0, big, big * 10, 0, 0, 1, 0, &count, 0), 1);  // finite, stored
    // Reset because the finite case above stored a point, and the checks below expect count to
    // stay at 0.
    count = 0;
    EXPECT_EQ(arc_line_intersect(0, 0, nan, 1, 0, 0, 0, 0, 0, 0, 1, 0, &count, 0), 0);
    EXPECT_EQ(arc_line_intersect(0, 0, 1, 1, 0, 0, 0, 0, big, 0, 1, 1, &count, 0), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(arcs_intersect(0, 0, nan, nan, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, &count, 0), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ar_int(0, 0, 2, 1, nan, 1, 0, 2, 1, 0, &count), 0);
    EXPECT_EQ(count, 0);
}

// Arc and line. The arc is (cx, cy, a, b, start, end, rotation, dir).
TEST(Intersections, ArcLine) {
    // Each case lists pts in stored order, which follows the arc's direction from its start. From
    // 0 counter-clockwise, (1, 0) comes before (-1, 0). From 90 degrees, (-1, 0) at 180 comes
    // before (1, 0) at 360. Clockwise from 90, (1, 0) comes first. A tangent line stores its
    // touching point once.
    struct Case {
        const char* what;
        double cx, cy, a, b, start, end, rot;
        std::int16_t dir;
        double x, y, dx, dy;
        std::int16_t bounded;
        int want;
        std::vector<Pt> pts;
    } cases[] = {
        {"segment through circle", 0, 0, 1, 1, 0, 0, 0, 0, -2, 0, 4, 0, 0, 1, {{1, 0}, {-1, 0}}},
        {"same, from 90 degrees", 0, 0, 1, 1, pi_v / 2, pi_v / 2, 0, 0, -2, 0, 4, 0, 0, 1, {{-1, 0}, {1, 0}}},
        {"same, clockwise from 90", 0, 0, 1, 1, pi_v / 2, pi_v / 2, 0, 1, -2, 0, 4, 0, 0, 1, {{1, 0}, {-1, 0}}},
        {"short segment bounded", 0, 0, 1, 1, 0, 0, 0, 0, -2, 0, 1.5, 0, 1, 1, {{-1, 0}}},
        {"short segment unbounded", 0, 0, 1, 1, 0, 0, 0, 0, -2, 0, 1.5, 0, 0, 1, {{1, 0}, {-1, 0}}},
        {"tangent vertical", 0, 0, 1, 1, 0, 0, 0, 0, 1, -3, 0, 6, 0, 1, {{1, 0}}},
        {"tangent sloped", 0, 0, 1, 1, 0, 0, 0, 0, 0, std::sqrt(2.0), 1, -1, 0, 1,
         {{std::sqrt(0.5), std::sqrt(0.5)}}},
        {"missing line", 0, 0, 1, 1, 0, 0, 0, 0, 1.5, -3, 0, 6, 0, 0, {}},
        {"missing sloped", 0, 0, 1, 1, 0, 0, 0, 0, 0, 2, 1, 1, 0, 0, {}},
        {"upper half arc bounded", 0, 0, 1, 1, 0, pi_v, 0, 0, 0, -2, 0, 4, 1, 1, {{0, 1}}},
        {"lower half by direction", 0, 0, 1, 1, 0, pi_v, 0, 1, 0, -2, 0, 4, 1, 1, {{0, -1}}},
        {"arc missed by segment", 0, 0, 1, 1, 0, pi_v, 0, 0, 0, -2, 0, 1, 1, 1, {}},
        {"rotated ellipse", 0, 0, 2, 1, 0, 0, pi_v / 2, 0, -3, 0, 6, 0, 0, 1, {{-1, 0}, {1, 0}}},
        {"rotated ellipse vertical", 0, 0, 2, 1, 0, 0, pi_v / 2, 0, 0, -3, 0, 6, 0, 1, {{0, 2}, {0, -2}}},
        {"offset centre", 5, 5, 1, 1, 0, 0, 0, 0, 3, 5, 4, 0, 1, 1, {{6, 5}, {4, 5}}},
        // Turned 30 degrees about (3, -2), cut by a line through the centre at
        // 75 degrees: 45 degrees in the ellipse's frame, where u^2 / 6.25 +
        // u^2 / 1.5625 = 1 gives u = 1 / sqrt(0.8) on both axes.
        {"turned ellipse off the origin, slanted line", 3, -2, 2.5, 1.25, 0, 0, pi_v / 6, 0,
         3 - 3 * std::cos(75 * deg), -2 - 3 * std::sin(75 * deg), 6 * std::cos(75 * deg), 6 * std::sin(75 * deg), 1,
         1, {{3 + std::sqrt(2 / 0.8) * std::cos(75 * deg), -2 + std::sqrt(2 / 0.8) * std::sin(75 * deg)},
             {3 - std::sqrt(2 / 0.8) * std::cos(75 * deg), -2 - std::sqrt(2 / 0.8) * std::sin(75 * deg)}}},
    };
    for (const auto& c : cases) {
        clear_table();
        std::int16_t count = 0;
        int got = arc_line_intersect(c.cx, c.cy, c.a, c.b, c.start, c.end, c.rot, c.dir, c.x, c.y, c.dx, c.dy,
                                     &count, c.bounded);
        EXPECT_EQ(got, c.want) << c.what;
        expect_points(count, c.pts, 1e-7, c.what);
        // After any find, the slot just past the last point holds a copy of that point.
        if (count >= 1) {
            EXPECT_EQ(objintr[count].x, objintr[count - 1].x) << c.what;
            EXPECT_EQ(objintr[count].y, objintr[count - 1].y) << c.what;
        }
    }
}

// A miss does not reset count; the caller's 5 earlier points stay counted.
TEST(Intersections, ArcLineMissKeepsCallersCount) {
    std::int16_t count = 5;
    EXPECT_EQ(arc_line_intersect(0, 0, 1, 1, 0, 0, 0, 0, 3, 0, 0, 1, &count, 0), 0);
    EXPECT_EQ(count, 5);
}

TEST(Intersections, ArcLineNearlyFullTableStaysInside) {
    // 63 distinct points already stored, each on the unit circle; two more
    // crossings fit only one more slot.
    for (std::int16_t start : {62, 63, 64}) {
        // Angles 0.01 + 0.09 i run up to about 5.68 radians for i = 63, so all stored points are
        // distinct.
        for (int i = 0; i < start; ++i)
            objintr[i] = {std::cos(0.01 + i * 0.09), std::sin(0.01 + i * 0.09)};
        std::int16_t count = start;
        // From 62 both crossings fit, from 63 one fits, and from 64 none. The call returns 1 each
        // time and count ends at 64.
        EXPECT_EQ(arc_line_intersect(0, 0, 1, 1, 0, 0, 0, 0, -2, 0.001, 4, 0, &count, 0), 1);
        EXPECT_EQ(count, 64) << start;
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(on_ellipse({objintr[i].x, objintr[i].y}, 0, 0, 1, 1, 0, 1e-9)) << i;
    }
}

// Unlike line_intersect, arcs_intersect starts its list at slot 0. count enters as 7 and leaves as
// the number of points found. Its return reports whether the full curves cross: "arcs that miss"
// returns 1 with no points, because the crossing at 60 degrees lies outside 0..45. Coincident,
// concentric, separate and nested circles, and a zero radius, all return 0. Touching circles give
// one point.
TEST(Intersections, ArcsOfAllShapes) {
    struct Arc {
        double cx, cy, a, b, start, end, rot;
        std::int16_t dir;
    };
    struct Case {
        const char* what;
        Arc one, two;
        std::int16_t bounded;
        int want;
        std::vector<Pt> pts;
    } cases[] = {
        {"unit circles", {0, 0, 1, 1, 0, 0, 0, 0}, {1, 0, 1, 1, 0, 0, 0, 0}, 0, 1, {{0.5, r3}, {0.5, -r3}}},
        {"upper half of the first", {0, 0, 1, 1, 0, pi_v, 0, 0}, {1, 0, 1, 1, 0, 0, 0, 0}, 1, 1, {{0.5, r3}}},
        {"lower half of the second", {0, 0, 1, 1, 0, 0, 0, 0}, {1, 0, 1, 1, pi_v, 0, 0, 0}, 1, 1, {{0.5, -r3}}},
        {"arcs that miss", {0, 0, 1, 1, 0, pi_v / 4, 0, 0}, {1, 0, 1, 1, 0, 0, 0, 0}, 1, 1, {}},
        {"touching outside", {0, 0, 1, 1, 0, 0, 0, 0}, {2, 0, 1, 1, 0, 0, 0, 0}, 0, 1, {{1, 0}}},
        {"inside, smaller first", {0, 0, 1, 1, 0, 0, 0, 0}, {1, 0, 2, 2, 0, 0, 0, 0}, 0, 1, {{-1, 0}}},
        {"inside, larger first", {1, 0, 2, 2, 0, 0, 0, 0}, {0, 0, 1, 1, 0, 0, 0, 0}, 0, 1, {{-1, 0}}},
        {"coincident circles", {3, 4, 2, 2, 0, 0, 0, 0}, {3, 4, 2, 2, 0, 0, 0, 0}, 0, 0, {}},
        {"concentric circles", {3, 4, 2, 2, 0, 0, 0, 0}, {3, 4, 1, 1, 0, 0, 0, 0}, 0, 0, {}},
        {"circles apart", {0, 0, 1, 1, 0, 0, 0, 0}, {3, 0, 1, 1, 0, 0, 0, 0}, 0, 0, {}},
        {"circle within circle", {0, 0, 3, 3, 0, 0, 0, 0}, {0.5, 0, 1, 1, 0, 0, 0, 0}, 0, 0, {}},
        {"zero radius", {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 0, 0, 0, 0}, 0, 0, {}},
        // Radii 3 and 4, centres 5 apart along (0.6, 0.8): the chord lies 1.8
        // from the first centre, half of it 2.4 long across. Taken from 0.3
        // radians on the first, (1.66, 1.38) at about 106 degrees comes first.
        {"circles of 3 and 4 off the origin", {2.5, -1.5, 3, 3, 0.3, 0.3, 0, 0}, {5.5, 2.5, 4, 4, 0, 0, 0, 0}, 0, 1,
         {{1.66, 1.38}, {5.5, -1.5}}},
    };
    for (const auto& c : cases) {
        clear_table();
        // Any count other than 0 shows the routine does not append to earlier entries.
        std::int16_t count = 7;
        int got = arcs_intersect(c.one.cx, c.one.cy, c.one.a, c.one.b, c.one.start, c.one.end, c.one.rot,
                                 c.one.dir, c.two.cx, c.two.cy, c.two.a, c.two.b, c.two.start, c.two.end,
                                 c.two.rot, c.two.dir, 0, 0, &count, c.bounded);
        EXPECT_EQ(got, c.want) << c.what;
        expect_points(count, c.pts, 1e-9, c.what);
    }
}

// Curves of the ellipse family solved numerically: every point found lies on
// both curves and the expected number is found.
TEST(Intersections, EllipsePairsByTheSolver) {
    // Whole curves: start and end are both passed as 0, and equal ends mean the full curve.
    struct Curve {
        double cx, cy, a, b, rot;
    };
    struct Case {
        const char* what;
        Curve one, two;
        // count is the number of crossings expected between the two whole curves.
        int count;
    } cases[] = {
        {"circle and ellipse", {0, 0, 1, 1, 0}, {0, 0, 2, 0.5, 0}, 4},
        {"ellipse and circle", {0, 0, 2, 0.5, 0}, {0, 0, 1, 1, 0}, 4},
        {"crossed ellipses", {0, 0, 2, 1, 0}, {0, 0, 2, 1, pi_v / 2}, 4},
        {"rotated, shifted", {1, 2, 3, 1, 0.3}, {2, 2.5, 2, 0.7, 1.9}, 4},
        {"two points", {0, 0, 2, 1, 0}, {2, 0, 1, 0.5, 0.2}, 2},
        {"apart", {0, 0, 2, 1, 0}, {10, 0, 2, 1, 0}, 0},
        {"inside", {0, 0, 4, 3, 0}, {0.5, 0, 1, 0.5, 1}, 0},
    };
    for (const auto& c : cases) {
        clear_table();
        std::int16_t count = 0;
        int got = arcs_intersect(c.one.cx, c.one.cy, c.one.a, c.one.b, 0, 0, c.one.rot, 0, c.two.cx, c.two.cy,
                                 c.two.a, c.two.b, 0, 0, c.two.rot, 0, 0, 0, &count, 0);
        // The return is 1 exactly when at least one crossing is expected.
        EXPECT_EQ(got, c.count > 0) << c.what;
        ASSERT_EQ(count, c.count) << c.what;
        // The solver's points are checked only for lying on both curves, within 1e-5, and not for
        // order.
        for (int i = 0; i < count; ++i) {
            Pt p{objintr[i].x, objintr[i].y};
            EXPECT_TRUE(on_ellipse(p, c.one.cx, c.one.cy, c.one.a, c.one.b, c.one.rot, 1e-5)) << c.what << i;
            EXPECT_TRUE(on_ellipse(p, c.two.cx, c.two.cy, c.two.a, c.two.b, c.two.rot, 1e-5)) << c.what << i;
        }
    }
}

// Subtracting x^2 + y^2 = 1 from x^2 / 4 + 4 y^2 = 1 gives x^2 = 0.8 and y^2 = 0.2. Sorted
// counter-clockwise from angle 0, (x, y) at about 26.6 degrees comes first. The second call starts
// with count 4 and leaves 1, since the list starts afresh.
TEST(Intersections, CircleAndEllipseSortedAlongTheFirst) {
    clear_table();
    std::int16_t count = 0;
    ASSERT_EQ(arcs_intersect(0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 2, 0.5, 0, 0, 0, 0, 0, 0, &count, 0), 1);
    const double x = std::sqrt(0.8), y = std::sqrt(0.2);
    expect_points(count, {{x, y}, {-x, y}, {-x, -y}, {x, -y}}, 1e-5, "sorted from angle 0");
    // Bounded to the first quadrant of the circle.
    ASSERT_EQ(arcs_intersect(0, 0, 1, 1, 0, pi_v / 2, 0, 0, 0, 0, 2, 0.5, 0, 0, 0, 0, 0, 0, &count, 1), 1);
    expect_points(count, {{x, y}}, 1e-5, "first quadrant");
}

// Identical ellipses share every point. The call must keep count at 8 or fewer, and every point it
// stores must lie on the curve.
TEST(Intersections, CoincidentEllipsesStayBounded) {
    clear_table();
    std::int16_t count = 0;
    ar_int(0, 0, 2, 1, 0.4, 0, 0, 2, 1, 0.4, &count);
    EXPECT_LE(count, 8);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(on_ellipse({objintr[i].x, objintr[i].y}, 0, 0, 2, 1, 0.4, 1e-5));
}

// (0, 1) and (0, 1 + 1e-9) count as one point, so count goes from 5 to 4. The freed slot 4 then
// holds a copy of the last kept point, (0, -1). Clockwise from 90 degrees, the order becomes (0,
// 1), (1, 0), (0, -1), (-1, 0). A negative count is raised to 0.
TEST(Intersections, OrderDropsDuplicatesAndSortsAlongTheArc) {
    clear_table();
    const Pt in[] = {{0, -1}, {0, 1}, {-1, 0}, {0, 1 + 1e-9}, {1, 0}};
    for (int i = 0; i < 5; ++i) objintr[i] = {in[i].x, in[i].y};
    std::int16_t count = 5;
    order_objintr(0, 0, 1, 1, 0, 0, 0, &count);
    expect_points(count, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, 1e-12, "counter-clockwise");
    EXPECT_EQ(objintr[4].y, -1);
    order_objintr(0, 0, 1, 1, 0, pi_v / 2, 1, &count);
    expect_points(count, {{0, 1}, {1, 0}, {0, -1}, {-1, 0}}, 1e-12, "clockwise from 90");
    count = -3;
    order_objintr(0, 0, 1, 1, 0, 0, 0, &count);
    EXPECT_EQ(count, 0);
}

// A polyline is a flat x, y array, and the length passed counts doubles: 10 means five points and
// four edges. A miss sets count to 0; finds start the list at slot 0.
TEST(Intersections, Polylines) {
    const double square[] = {0, 0, 2, 0, 2, 2, 0, 2, 0, 0};
    const double strip[] = {-2, -0.5, 2, -0.5, 2, 0.5, -2, 0.5, -2, -0.5};
    const double moved[] = {1, 1, 3, 1, 3, 3, 1, 3, 1, 1};
    const double far[] = {10, 10, 12, 10, 12, 12, 10, 10};
    std::int16_t count = 9;

    clear_table();
    // The line crosses the right edge before the left one in the outline's order, so (2, 1) is
    // stored first. The slot after it holds a copy of (0, 1).
    EXPECT_EQ(line_poly_intersect(-1, 1, 4, 0, square, 10, &count, 1), 1);
    expect_points(count, {{2, 1}, {0, 1}}, 1e-12, "line through square");
    EXPECT_EQ(objintr[2].x, 0);
    EXPECT_EQ(objintr[2].y, 1);

    // The segment stops at x = -0.5 when bounded, so it misses. Unbounded, it crosses both sides.
    EXPECT_EQ(line_poly_intersect(-1, 1, 0.5, 0, square, 10, &count, 1), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(line_poly_intersect(-1, 1, 0.5, 0, square, 10, &count, 0), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(line_poly_intersect(-1, 1, 4, 0, square, 1, &count, 1), 0);  // no edge
    EXPECT_EQ(line_poly_intersect(-1, 1, 4, 0, square, -4, &count, 1), 0);
    EXPECT_EQ(line_poly_intersect(-1, 1, 4, 0, nullptr, 10, &count, 1), 0);
    EXPECT_EQ(count, 0);
    // Odd: the half point is unused, so the closing edge is gone.
    EXPECT_EQ(line_poly_intersect(-1, 1, 4, 0, square, 9, &count, 1), 1);
    expect_points(count, {{2, 1}}, 1e-12, "open outline");

    // The circle meets y = 0.5 and y = -0.5 at x = r3 and x = -r3. The points come in angle order
    // (30, 150, 210 and 330 degrees), not in the strip's edge order. The half arc from 0 to pi
    // keeps the first two.
    clear_table();
    EXPECT_EQ(arc_poly_intersect(0, 0, 1, 1, 0, 0, 0, 0, strip, 10, &count, 1), 1);
    expect_points(count, {{r3, 0.5}, {-r3, 0.5}, {-r3, -0.5}, {r3, -0.5}}, 1e-12, "circle across strip");
    EXPECT_EQ(arc_poly_intersect(0, 0, 1, 1, 0, pi_v, 0, 0, strip, 10, &count, 1), 1);
    expect_points(count, {{r3, 0.5}, {-r3, 0.5}}, 1e-12, "upper half across strip");
    EXPECT_EQ(arc_poly_intersect(0, 0, 0.2, 0.2, 0, 0, 0, 0, strip, 10, &count, 1), 0);
    EXPECT_EQ(count, 0);

    // Crossings follow the first outline's edges: its right edge meets the moved bottom at (2, 1),
    // then its top meets the moved left side at (1, 2). far has 8 doubles, an open outline of
    // three edges.
    clear_table();
    EXPECT_EQ(poly_poly_intersect(square, 10, moved, 10, &count), 1);
    expect_points(count, {{2, 1}, {1, 2}}, 1e-12, "overlapping squares");
    EXPECT_EQ(poly_poly_intersect(square, 10, far, 8, &count), 0);
    EXPECT_EQ(count, 0);
}

// Enough crossings to overflow the table: every routine stops at 64.
TEST(Intersections, FullTable) {
    // 101 points from x = -1 to 1 in steps of 0.02, alternating y = -3 and 3. That makes 100
    // edges, each crossing every level between -3 and 3.
    std::vector<double> zigzag;
    for (int i = 0; i <= 100; ++i) {
        zigzag.push_back(-1 + i * 0.02);
        zigzag.push_back(i % 2 ? 3 : -3);
    }
    const int nz = static_cast<int>(zigzag.size());
    // Three rungs at y = -1, 0 and 1, each 4 long, joined at alternate ends. Each rung crosses all
    // 100 zigzag edges.
    const double rungs[] = {-2, -1, 2, -1, 2, 0, -2, 0, -2, 1, 2, 1};

    std::int16_t count = 0;
    // The line at y = 0.1 crosses all 100 edges, and only 64 are kept.
    EXPECT_EQ(line_poly_intersect(-5, 0.1, 10, 0, zigzag.data(), nz, &count, 1), 1);
    EXPECT_EQ(count, 64);
    EXPECT_EQ(poly_poly_intersect(zigzag.data(), nz, rungs, 12, &count), 1);
    EXPECT_EQ(count, 64);
    EXPECT_EQ(arc_poly_intersect(0, 0, 0.9, 0.9, 0, 0, 0, 0, zigzag.data(), nz, &count, 1), 1);
    EXPECT_EQ(count, 64);
    // Each kept point must still lie on the circle, so reaching the limit leaves no stray values
    // in the table.
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(on_ellipse({objintr[i].x, objintr[i].y}, 0, 0, 0.9, 0.9, 0, 1e-9)) << i;
}

}  // namespace
}  // namespace drav
