// Tangent lines worked out by hand: from a point to a circle or a turned
// ellipse, with a direction against a line, and common to two circles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "commands/edit/tangent_geometry.h"

using namespace drav;

namespace {

constexpr double pi = std::numbers::pi;
constexpr double tol = 1e-4;

// Distance from (x, y) to the unbounded line l.
double off_line(const TanLine& l, double x, double y) {
    return std::fabs((x - l.x) * l.dy - (y - l.y) * l.dx) / std::hypot(l.dx, l.dy);
}

void expect_line(const TanLine& got, double x1, double y1, double x2, double y2, double t = tol) {
    EXPECT_NEAR(got.x, x1, t);
    EXPECT_NEAR(got.y, y1, t);
    EXPECT_NEAR(got.x + got.dx, x2, t);
    EXPECT_NEAR(got.y + got.dy, y2, t);
}

}  // namespace

// ---- from a point ----

namespace {

struct FreeCase {
    const char* name;
    TanEllipse e;
    double px, py;
    int index;
    double tx, ty;  // the touch point; the line ends at the cursor
};
class FreeTangent : public testing::TestWithParam<FreeCase> {};

}  // namespace

TEST_P(FreeTangent, RunsFromTheTouchPointToTheCursor) {
    const FreeCase c = GetParam();
    TanLine l{};
    ASSERT_EQ(free_tangent_line(c.e, c.px, c.py, c.index, &l), 1);
    expect_line(l, c.tx, c.ty, c.px, c.py);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeTangent,
    testing::Values(FreeCase{"right_index0", {0, 0, 5, 5, 0}, 10, 0, 0, 2.5, 4.330127},
                    FreeCase{"right_index1", {0, 0, 5, 5, 0}, 10, 0, 1, 2.5, -4.330127},
                    FreeCase{"above_index0", {0, 0, 5, 5, 0}, 0, 10, 0, -4.330127, 2.5},
                    FreeCase{"above_index1", {0, 0, 5, 5, 0}, 0, 10, 1, 4.330127, 2.5},
                    // Radii 4 and 2 turned a quarter: the cursor lies on its major axis.
                    FreeCase{"turned_ellipse", {0, 0, 4, 2, pi / 2}, 0, 10, 0, -1.833030, 1.6},
                    // The same off the origin: everything moves with the centre.
                    FreeCase{"turned_off_origin", {3, -2, 4, 2, pi / 2}, 3, 8, 0, 3 - 1.833030, -0.4},
                    // On the major axis just outside: a rounded discriminant must not hide it.
                    FreeCase{"just_outside", {0, 0, 5, 5, 0}, 7.3, 0, 0, 25 / 7.3, 3.643037}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(FreeTangent, NoneFromInsideOrTheCentre) {
    TanLine l{};
    EXPECT_EQ(free_tangent_line({0, 0, 5, 5, 0}, 3, 0, 0, &l), 0);
    EXPECT_EQ(free_tangent_line({0, 0, 5, 5, 0}, 0, 0, 1, &l), 0);
    EXPECT_EQ(free_tangent_line({1, 1, 4, 2, 0.3}, 1.5, 1.2, 0, &l), 0);
}

TEST(FreeTangent, EveryPointOnTheMajorAxisOutsideHasOne) {
    // Points on the axis of a circle just outside it, in small steps: each
    // gives a touch point on the circle with the line square to its radius.
    int missing = 0;
    for (int i = 1; i <= 400; ++i) {
        const double x = 5 + i * 0.0137;
        TanLine l{};
        if (!free_tangent_line({0, 0, 5, 5, 0}, x, 0, 0, &l)) {
            ++missing;
            continue;
        }
        EXPECT_NEAR(std::hypot(l.x, l.y), 5, 1e-9);
        EXPECT_NEAR(l.x * l.dx + l.y * l.dy, 0, 1e-9);
    }
    EXPECT_EQ(missing, 0);
}

// ---- with a direction ----

namespace {

struct DirCase {
    const char* name;
    TanEllipse e;
    double lx, ly, angle;
    int index;
    double tx, ty, dir;
    double px, py;    // a cursor
    double ex, ey;    // the line's end for that cursor
};
class DirectionTangent : public testing::TestWithParam<DirCase> {};

}  // namespace

TEST_P(DirectionTangent, TouchesAndEndsAtTheFootFromTheCursor) {
    const DirCase c = GetParam();
    double tx = 0, ty = 0, dir = 0;
    direction_touch(c.e, c.lx, c.ly, c.angle, c.index, &tx, &ty, &dir);
    EXPECT_NEAR(tx, c.tx, tol);
    EXPECT_NEAR(ty, c.ty, tol);
    EXPECT_NEAR(std::remainder(dir - c.dir, pi), 0, 1e-12);
    const TanLine l = along_to_cursor(tx, ty, dir, c.px, c.py);
    expect_line(l, c.tx, c.ty, c.ex, c.ey);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectionTangent,
    testing::Values(DirCase{"parallel_0", {0, 0, 5, 5, 0}, 7, 0, 0, 0, 0, -5, 0, 6, -7, 6, -5},
                    DirCase{"parallel_1", {0, 0, 5, 5, 0}, 7, 0, 0, 1, 0, 5, 0, 6, -7, 6, 5},
                    DirCase{"normal_0", {0, 0, 5, 5, 0}, 7, 0, pi / 2, 0, -5, 0, pi / 2, -5, 8, -5, 8},
                    DirCase{"normal_1", {0, 0, 5, 5, 0}, 7, 0, pi / 2, 1, 5, 0, pi / 2, -5, 8, 5, 8},
                    // 15 degrees against the line: the touch point is square to it.
                    DirCase{"fifteen", {0, 0, 5, 5, 0}, 7, 0, pi / 12, 0, 5 * std::sin(pi / 12),
                            -5 * std::cos(pi / 12), pi / 12, 10 * std::cos(pi / 12) + 5 * std::sin(pi / 12),
                            10 * std::sin(pi / 12) - 5 * std::cos(pi / 12),
                            10 * std::cos(pi / 12) + 5 * std::sin(pi / 12),
                            10 * std::sin(pi / 12) - 5 * std::cos(pi / 12)},
                    // Radii 4 and 2 turned a quarter off the origin, parallel to (1, 1):
                    // Y = X + c touches X²/4 + Y²/16 = 1 for c = -sqrt(20) at
                    // X = 4/sqrt(20), Y = -16/sqrt(20) about the centre.
                    DirCase{"slanted_turned", {2, 3, 4, 2, pi / 2}, 1, 1, 0, 0, 2 + 4 / std::sqrt(20.0),
                            3 - 16 / std::sqrt(20.0), pi / 4, 2 + 4 / std::sqrt(20.0) + 3,
                            3 - 16 / std::sqrt(20.0) + 3, 2 + 4 / std::sqrt(20.0) + 3,
                            3 - 16 / std::sqrt(20.0) + 3}),
    [](const auto& i) { return std::string(i.param.name); });

// ---- in general position: turned ellipses of unequal radii off the origin ----

namespace {

constexpr double deg = pi / 180;

// (x, y) in the ellipse's own frame.
void own_frame(const TanEllipse& e, double x, double y, double* u, double* v) {
    const double c = std::cos(e.rotation), s = std::sin(e.rotation);
    *u = (x - e.cx) * c + (y - e.cy) * s;
    *v = -(x - e.cx) * s + (y - e.cy) * c;
}

// The point lies on the ellipse and the direction (dx, dy) runs along it
// there: square to the gradient (u / a², v / b²) of its own equation.
void expect_touches(const TanEllipse& e, double x, double y, double dx, double dy) {
    double u = 0, v = 0, du = 0, dv = 0;
    own_frame(e, x, y, &u, &v);
    own_frame(e, e.cx + dx, e.cy + dy, &du, &dv);
    EXPECT_NEAR(u * u / (e.a * e.a) + v * v / (e.b * e.b), 1, 1e-9) << "off the ellipse";
    const double gu = u / (e.a * e.a), gv = v / (e.b * e.b);
    EXPECT_NEAR((gu * du + gv * dv) / (std::hypot(gu, gv) * std::hypot(du, dv)), 0, 1e-9) << "not along it";
}

struct GeneralCase {
    const char* name;
    TanEllipse e;
};
class TangentsInGeneralPosition : public testing::TestWithParam<GeneralCase> {};

}  // namespace

// From each cursor outside, both tangents touch the ellipse and end at the
// cursor; seen from the centre, index 0 has the cursor clockwise of its
// touch point, index 1 counter-clockwise.
TEST_P(TangentsInGeneralPosition, FromAPointTouchOnTheirSides) {
    const TanEllipse e = GetParam().e;
    const double r = std::max(e.a, e.b);
    for (double turn : {10.0, 100.0, 190.0, 285.0}) {
        SCOPED_TRACE(turn);
        const double px = e.cx + 1.7 * r * std::cos(turn * deg), py = e.cy + 1.7 * r * std::sin(turn * deg);
        for (int index : {0, 1}) {
            SCOPED_TRACE(index);
            TanLine l{};
            ASSERT_EQ(free_tangent_line(e, px, py, index, &l), 1);
            EXPECT_NEAR(l.x + l.dx, px, 1e-9);
            EXPECT_NEAR(l.y + l.dy, py, 1e-9);
            expect_touches(e, l.x, l.y, l.dx, l.dy);
            const double cross = (l.x - e.cx) * l.dy - (l.y - e.cy) * l.dx;
            EXPECT_TRUE(index == 0 ? cross < 0 : cross > 0) << cross;
        }
    }
}

// At an angle against a slanted, downward line: both sides touch, run at
// the line's direction plus the angle, and lie opposite through the centre;
// the stored line ends at the foot of the perpendicular from the cursor.
TEST_P(TangentsInGeneralPosition, AtAnAngleTouchOppositeThroughTheCentre) {
    const TanEllipse e = GetParam().e;
    const double lx = -3, ly = -4;  // down and to the left
    for (double angle : {0.0, 90.0, 37.0, -120.0}) {
        SCOPED_TRACE(angle);
        double t[2][2] = {}, dir[2] = {};
        for (int index : {0, 1}) {
            direction_touch(e, lx, ly, angle * deg, index, &t[index][0], &t[index][1], &dir[index]);
            EXPECT_NEAR(std::remainder(dir[index] - (std::atan2(ly, lx) + angle * deg), 2 * pi), 0, 1e-12);
            expect_touches(e, t[index][0], t[index][1], std::cos(dir[index]), std::sin(dir[index]));
        }
        EXPECT_NEAR(t[0][0] + t[1][0], 2 * e.cx, 1e-9);
        EXPECT_NEAR(t[0][1] + t[1][1], 2 * e.cy, 1e-9);
        // The cursor 3 along and 2 across the tangent from the touch point.
        const double c = std::cos(dir[0]), s = std::sin(dir[0]);
        const TanLine l = along_to_cursor(t[0][0], t[0][1], dir[0], t[0][0] + 3 * c - 2 * s, t[0][1] + 3 * s + 2 * c);
        expect_line(l, t[0][0], t[0][1], t[0][0] + 3 * c, t[0][1] + 3 * s, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TangentsInGeneralPosition,
                         testing::Values(GeneralCase{"wide_turned_25", {-6, -4, 5, 2, 25 * deg}},
                                         GeneralCase{"tall_turned_back_70", {3, -7, 1.5, 4, -70 * deg}},
                                         GeneralCase{"turned_past_half", {-2, 5, 3, 3.5, 200 * deg}}),
                         [](const auto& i) { return std::string(i.param.name); });

// Arcs, ellipses and polygons are taken as their full turned ellipse.
TEST(TangentEllipseOf, TakesCentreRadiiAndTurnOfAnyCurve) {
    for (std::uint16_t flags : {std::uint16_t{0}, ell::clockwise, ell::polygon}) {
        SCOPED_TRACE(flags);
        ObjectRec r{};
        set_rec_f64(r, obj::ref_x, -4.5);
        set_rec_f64(r, obj::ref_y, 2.25);
        set_rec_f64(r, obj::rotation, 1.2);
        set_rec_f64(r, ell::radius1, 7);
        set_rec_f64(r, ell::radius2, 3);
        set_rec_f64(r, ell::begin, 0.5);
        set_rec_f64(r, ell::end, 4);
        set_rec_u16(r, ell::flags, flags);
        const TanEllipse e = tan_ellipse_of(r);
        EXPECT_EQ(e.cx, -4.5);
        EXPECT_EQ(e.cy, 2.25);
        EXPECT_EQ(e.a, 7);
        EXPECT_EQ(e.b, 3);
        EXPECT_EQ(e.rotation, 1.2);
    }
}

// ---- common tangents of two circles ----

namespace {

struct CommonCase {
    const char* name;
    double x1, y1, r1, x2, y2, r2;
    int count;
    double ends[4][4];
};
class CommonTangents : public testing::TestWithParam<CommonCase> {};

}  // namespace

TEST_P(CommonTangents, LinesRunFromTheLargerCircleToTheSmaller) {
    const CommonCase c = GetParam();
    CircleTangents t{};
    ASSERT_EQ(common_tangents(c.x1, c.y1, c.r1, c.x2, c.y2, c.r2, &t), 0);
    ASSERT_EQ(t.count, c.count);
    for (int i = 0; i < c.count; ++i) {
        SCOPED_TRACE(i);
        expect_line(t.lines[i], c.ends[i][0], c.ends[i][1], c.ends[i][2], c.ends[i][3], 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommonTangents,
    testing::Values(CommonCase{"apart",
                               0, 0, 1, 10, 0, 3, 4,
                               {{9.4, 2.939388, -0.2, 0.979796},
                                {9.4, -2.939388, -0.2, -0.979796},
                                {8.8, 2.749545, 0.4, -0.916515},
                                {8.8, -2.749545, 0.4, 0.916515}}},
                    CommonCase{"apart_larger_first",
                               10, 0, 3, 0, 0, 1, 4,
                               {{9.4, 2.939388, -0.2, 0.979796},
                                {9.4, -2.939388, -0.2, -0.979796},
                                {8.8, 2.749545, 0.4, -0.916515},
                                {8.8, -2.749545, 0.4, 0.916515}}},
                    // Centres one above the other: the line whose touch
                    // points have the larger x comes first, on either side.
                    CommonCase{"small_below",
                               0, 0, 1, 0, 10, 3, 4,
                               {{2.939388, 9.4, 0.979796, -0.2},
                                {-2.939388, 9.4, -0.979796, -0.2},
                                {2.749545, 8.8, -0.916515, 0.4},
                                {-2.749545, 8.8, 0.916515, 0.4}}},
                    CommonCase{"small_above",
                               0, 10, 1, 0, 0, 3, 4,
                               {{2.939388, 0.6, 0.979796, 10.2},
                                {-2.939388, 0.6, -0.979796, 10.2},
                                {2.749545, 1.2, -0.916515, 9.6},
                                {-2.749545, 1.2, 0.916515, 9.6}}},
                    CommonCase{"touching", 0, 0, 1, 4, 0, 3, 2,
                               {{2.5, 2.598076, -0.5, 0.866025}, {2.5, -2.598076, -0.5, -0.866025}}},
                    CommonCase{"equal", 0, 0, 2, 10, 0, 2, 4,
                               {{10, 2, 0, 2}, {10, -2, 0, -2}, {9.2, 1.833030, 0.8, -1.833030},
                                {9.2, -1.833030, 0.8, 1.833030}}},
                    // Equal radii picked the other way: line 0 stays on the
                    // left; the inner line touching higher comes first.
                    CommonCase{"equal_back", 10, 0, 2, 0, 0, 2, 4,
                               {{0, -2, 10, -2}, {0, 2, 10, 2}, {0.8, 1.833030, 9.2, -1.833030},
                                {0.8, -1.833030, 9.2, 1.833030}}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(CommonTangents, NearlyInsideStillTouchesBoth) {
    // t = 4e-8 on the axis: both lines must be set, each touching both circles.
    CircleTangents t{};
    ASSERT_EQ(common_tangents(0, 0, 1, 0.010002, 0, 1.01, &t), 0);
    ASSERT_EQ(t.count, 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(off_line(t.lines[i], 0, 0), 1, 1e-9);
        EXPECT_NEAR(off_line(t.lines[i], 0.010002, 0), 1.01, 1e-9);
    }
    EXPECT_GT(t.lines[0].y, 0);
    EXPECT_LT(t.lines[1].y, 0);
}

TEST(CommonTangents, TurnedCentreLineTouchesBothAtEveryLine) {
    CircleTangents t{};
    ASSERT_EQ(common_tangents(-3, 2, 1.5, 4, 7.5, 2.5, &t), 0);
    ASSERT_EQ(t.count, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(off_line(t.lines[i], -3, 2), 1.5, 1e-9);
        EXPECT_NEAR(off_line(t.lines[i], 4, 7.5), 2.5, 1e-9);
        EXPECT_NEAR(std::hypot(t.lines[i].x - 4, t.lines[i].y - 7.5), 2.5, 1e-9);
    }
}

namespace {

struct InsideCase {
    const char* name;
    double x1, y1, r1, x2, y2, r2;
};
class CommonTangentsInside : public testing::TestWithParam<InsideCase> {};

}  // namespace

TEST_P(CommonTangentsInside, GiveError25) {
    const InsideCase c = GetParam();
    CircleTangents t{};
    EXPECT_EQ(common_tangents(c.x1, c.y1, c.r1, c.x2, c.y2, c.r2, &t), 25);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommonTangentsInside,
                         testing::Values(InsideCase{"inside", 1, 0, 1, 0, 0, 3},
                                         InsideCase{"touching_inside_within_tol", 0, 0, 1, 2 + 1e-9, 0, 3},
                                         InsideCase{"same_centre", 5, 5, 2, 5, 5, 2}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(StepCandidate, WrapsBothWays) {
    EXPECT_EQ(step_candidate(0, 4, 1), 1);
    EXPECT_EQ(step_candidate(3, 4, 1), 0);
    EXPECT_EQ(step_candidate(0, 4, -1), 3);
    EXPECT_EQ(step_candidate(1, 2, 1), 0);
    EXPECT_EQ(step_candidate(0, 2, -1), 1);
}
