// Tangent lines worked out by hand: from a point to a circle or a turned
// ellipse, with a direction against a line, and common to two circles.
#include <gtest/gtest.h>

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
