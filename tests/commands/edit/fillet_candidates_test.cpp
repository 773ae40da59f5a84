// Candidate fillets of a line and a circle and of two circles, worked out by
// hand, with the degenerate placements where a formula has no direction or
// divides by zero.
#include <gtest/gtest.h>

#include <cmath>

#include "commands/edit/fillet.h"
#include "store/geometry.h"
#include "store/settings.h"

using namespace drav;
using namespace drav::fillet;

namespace {

constexpr double tol = 1e-4;

void line_side(double x1, double y1, double x2, double y2, double hx, double hy) {
    l1 = FilletSideRec{};
    l1.base_x = x1, l1.base_y = y1, l1.far_x = x2 - x1, l1.far_y = y2 - y1;
    l1.measure = get_radangle(l1.far_x, l1.far_y);
    l1.hit_x = hx, l1.hit_y = hy;
}

void circle_side(FilletSideRec& s, double cx, double cy, double r, double hx, double hy) {
    s = FilletSideRec{};
    s.base_x = cx, s.base_y = cy, s.measure = r, s.hit_x = hx, s.hit_y = hy;
}

bool finite(const FilletCandRec& c) {
    for (double v : {c.t1_x, c.t1_y, c.t2_x, c.t2_y, c.c_x, c.c_y, c.dir_ref_x, c.dir_ref_y})
        if (!std::isfinite(v)) return false;
    return true;
}

struct Saved {
    double radius = users_defs.fillet_radius;
    ~Saved() { users_defs.fillet_radius = radius; }
};

}  // namespace

TEST(FilletLineCircle, APassingLineHasOnlyTheTwoOutsideFillets) {
    Saved keep;
    users_defs.fillet_radius = 1.5;
    line_side(0, 0, 10, 0, 8, 0);
    circle_side(xa1, 5, 4, 2, 7, 4);
    ASSERT_EQ(fill_lin_array(), 1);
    const double want[2][7] = {{7.4495, 1.5, 7.4495, 0, 6.3997, 2.5714, 1}, {2.5505, 1.5, 2.5505, 0, 3.6003, 2.5714, 0}};
    for (int e = 0; e < 2; ++e) {
        const FilletCandRec& c = fillary[e];
        ASSERT_EQ(c.valid, 1) << e;
        EXPECT_NEAR(c.c_x, want[e][0], tol) << e;
        EXPECT_NEAR(c.c_y, want[e][1], tol) << e;
        EXPECT_NEAR(c.t1_x, want[e][2], tol) << e;
        EXPECT_NEAR(c.t1_y, want[e][3], tol) << e;
        EXPECT_NEAR(c.t2_x, want[e][4], tol) << e;
        EXPECT_NEAR(c.t2_y, want[e][5], tol) << e;
        EXPECT_EQ(c.dir, want[e][6]) << e;
    }
    for (int e = 2; e < candidates; ++e) EXPECT_EQ(fillary[e].valid, 0) << e;
    // Half the gap of 2, plus the tolerance.
    EXPECT_NEAR(min_la_rad(), 1.0000001, 1e-12);
    users_defs.fillet_radius = 0.5;
    EXPECT_EQ(fill_lin_array(), 0);
}

TEST(FilletLineCircle, ACentreOnTheOffsetLineGoesAlongIt) {
    Saved keep;
    users_defs.fillet_radius = 1.5;
    line_side(0, 0, 10, 0, 3, 0);
    circle_side(xa1, 5, 1.5, 2, 7, 1.5);
    ASSERT_EQ(fill_lin_array(), 1);
    const FilletCandRec& c = fillary[0];
    ASSERT_EQ(c.valid, 1);
    EXPECT_NEAR(c.c_x, 8.5, 1e-9);
    EXPECT_NEAR(c.c_y, 1.5, 1e-9);
    EXPECT_NEAR(c.t1_x, 8.5, 1e-9);
    EXPECT_NEAR(c.t1_y, 0, 1e-9);
    EXPECT_NEAR(c.t2_x, 7, 1e-9);
    EXPECT_NEAR(c.t2_y, 1.5, 1e-9);
    EXPECT_NEAR(fillary[1].c_x, 1.5, 1e-9);
    for (const FilletCandRec& f : fillary) EXPECT_TRUE(finite(f));
    // Picked on the other side of the foot, entry 0 follows the pick.
    circle_side(xa1, 5, 1.5, 2, 3, 1.5);
    ASSERT_EQ(fill_lin_array(), 1);
    EXPECT_NEAR(fillary[0].c_x, 1.5, 1e-9);
}

TEST(FilletLineCircle, ASlantedCopyTurnsWithTheScene) {
    // The passing line's case turned by 0.7 about (3, -2).
    Saved keep;
    users_defs.fillet_radius = 1.5;
    const double a = 0.7, ox = 3, oy = -2;
    auto t = [&](double x, double y, double* u, double* v) {
        rotate_cr(x, y, u, v, a);
        *u += ox, *v += oy;
    };
    double x1, y1, x2, y2, hx, hy, cx, cy, px, py;
    t(0, 0, &x1, &y1);
    t(10, 0, &x2, &y2);
    t(8, 0, &hx, &hy);
    line_side(x1, y1, x2, y2, hx, hy);
    t(5, 4, &cx, &cy);
    t(7, 4, &px, &py);
    circle_side(xa1, cx, cy, 2, px, py);
    ASSERT_EQ(fill_lin_array(), 1);
    double wx, wy;
    t(7.4495, 1.5, &wx, &wy);
    EXPECT_NEAR(fillary[0].c_x, wx, tol);
    EXPECT_NEAR(fillary[0].c_y, wy, tol);
    EXPECT_EQ(fillary[0].dir, 1);
    EXPECT_EQ(fillary[1].dir, 0);
    EXPECT_EQ(fillary[2].valid, 0);
}

// A slanted line across a circle off the origin, a fillet radius that fits
// inside: pairs 0 and 1 lie on the pick's side of the line, 2 and 3 on the
// other; pairs 0 and 2 touch the circle from outside (centres r + R from
// its centre), 1 and 3 from inside (r - R). Each centre lies R from the
// line, touches it at its foot and the circle on the ray from the circle's
// centre through it.
TEST(FilletLineCircle, ALineAcrossTheCircleHasFourPairsTouchingBoth) {
    Saved keep;
    const double R = 0.75, r = 4, ax = 9, ay = 2.5, px = 3, py = -2, dx = 12, dy = 6;
    users_defs.fillet_radius = R;
    line_side(px, py, px + dx, py + dy, 10, 3);
    circle_side(xa1, ax, ay, r, ax, ay + r);
    ASSERT_EQ(fill_lin_array(), 1);
    const double len = std::hypot(dx, dy);
    const auto side = [&](double x, double y) { return (dx * (y - py) - dy * (x - px)) / len; };
    const double pick_side = side(ax, ay + r) > 0 ? 1 : -1;
    for (int e = 0; e < candidates; ++e) {
        const FilletCandRec& c = fillary[e];
        const int k = e / 2;
        ASSERT_EQ(c.valid, 1) << e;
        EXPECT_NEAR(side(c.c_x, c.c_y), (k < 2 ? pick_side : -pick_side) * R, 1e-9) << e;
        const double far = std::hypot(c.c_x - ax, c.c_y - ay);
        EXPECT_NEAR(far, k % 2 == 0 ? r + R : r - R, 1e-9) << e;
        const double along = ((c.c_x - px) * dx + (c.c_y - py) * dy) / (len * len);
        EXPECT_NEAR(c.t1_x, px + along * dx, 1e-9) << e;
        EXPECT_NEAR(c.t1_y, py + along * dy, 1e-9) << e;
        EXPECT_NEAR(c.t2_x, ax + r * (c.c_x - ax) / far, 1e-9) << e;
        EXPECT_NEAR(c.t2_y, ay + r * (c.c_y - ay) / far, 1e-9) << e;
    }
    for (int k = 0; k < 4; ++k) {
        const FilletCandRec &p = fillary[2 * k], &q = fillary[2 * k + 1];
        EXPECT_GT(std::hypot(p.c_x - q.c_x, p.c_y - q.c_y), 1) << k;
    }
}

TEST(FilletTwoCircles, ApartByAGap) {
    Saved keep;
    circle_side(xa1, 0, 0, 2, 0, 2);
    circle_side(xa2, 10, 0, 3, 10, 3);
    users_defs.fillet_radius = 2;
    EXPECT_EQ(fill_arcs_array(), 0);
    std::string t[8];
    min_aa_rad(t, 0);
    EXPECT_FALSE(t[0].empty());
    EXPECT_TRUE(t[2].empty());
    users_defs.fillet_radius = 2.5;
    ASSERT_EQ(fill_arcs_array(), 1);
    for (int e = 0; e < 2; ++e) {
        EXPECT_NEAR(fillary[e].c_x, 4.5, 1e-9);
        EXPECT_NEAR(fillary[e].c_y, 0, 1e-9);
    }
    users_defs.fillet_radius = 3;
    ASSERT_EQ(fill_arcs_array(), 1);
    const FilletCandRec& c = fillary[0];
    EXPECT_NEAR(c.c_x, 4.45, tol);
    EXPECT_NEAR(c.c_y, 2.2798, tol);
    EXPECT_NEAR(c.t1_x, 1.78, tol);
    EXPECT_NEAR(c.t1_y, 0.9119, tol);
    EXPECT_NEAR(c.t2_x, 7.225, tol);
    EXPECT_NEAR(c.t2_y, 1.1399, tol);
    EXPECT_EQ(c.dir, 0);
    const FilletCandRec& m = fillary[1];
    EXPECT_NEAR(m.c_x, 4.45, tol);
    EXPECT_NEAR(m.c_y, -2.2798, tol);
    EXPECT_NEAR(m.t1_y, -0.9119, tol);
    EXPECT_NEAR(m.t2_y, -1.1399, tol);
    EXPECT_EQ(m.dir, 1);
}

TEST(FilletTwoCircles, OneInsideTheOtherTouchingInTheLimit) {
    Saved keep;
    // s - b is 0 for pair 1: the angle at the first centre is a half turn.
    circle_side(xa1, 0, 0, 2, 0, 2);
    circle_side(xa2, 1, 0, 5, 1, 5);
    users_defs.fillet_radius = 1;
    ASSERT_EQ(fill_arcs_array(), 1);
    ASSERT_EQ(fillary[2].valid, 1);
    EXPECT_NEAR(fillary[2].c_x, -3, 1e-9);
    EXPECT_NEAR(fillary[2].c_y, 0, 1e-9);
    EXPECT_NEAR(fillary[3].c_x, -3, 1e-9);
    for (const FilletCandRec& f : fillary) EXPECT_TRUE(finite(f));
}
