// Area and moments: the vertical strip sweeps over built boundaries at
// hand-worked values, and dialog 461 driven through the hatch palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>

#include "annotation/hatch_boundary.h"
#include "annotation/hatch_engine.h"
#include "annotation/hatch_picks.h"
#include "base/messages.h"
#include "dialogs/info/area_dialog.h"
#include "platform/ui/dialogs.h"
#include "store/settings.h"
#include "store/settings_changes.h"
#include "tests/annotation/hatch_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::hatch_test;
using drav::test::answers;
using drav::test::Session;

namespace {

struct AreaCase {
    const char* name;
    std::vector<Seg> boundary;
    double ux, uy;
    int divisions;
    AreaResults want;
    double perimeter;
    // Picks objects and builds the boundary in place of `boundary`.
    std::function<void()> pick = {};
    // The strips' own error where a corner falls inside one.
    double tol = 1e-9;
};

class AreaSweep : public testing::TestWithParam<AreaCase> {};

void expect_results(const AreaResults& got, const AreaResults& want, double tol) {
    EXPECT_NEAR(got.area, want.area, tol);
    EXPECT_NEAR(got.x_moment, want.x_moment, tol);
    EXPECT_NEAR(got.y_moment, want.y_moment, tol);
    EXPECT_NEAR(got.x_cent_grav, want.x_cent_grav, tol);
    EXPECT_NEAR(got.y_cent_grav, want.y_cent_grav, tol);
    EXPECT_NEAR(got.x_abs_inertia, want.x_abs_inertia, tol);
    EXPECT_NEAR(got.y_abs_inertia, want.y_abs_inertia, tol);
    EXPECT_NEAR(got.x_abs_gyration, want.x_abs_gyration, tol);
    EXPECT_NEAR(got.y_abs_gyration, want.y_abs_gyration, tol);
    EXPECT_NEAR(got.x_abs_section, want.x_abs_section, tol);
    EXPECT_NEAR(got.y_abs_section, want.y_abs_section, tol);
    EXPECT_NEAR(got.x_rel_inertia, want.x_rel_inertia, tol);
    EXPECT_NEAR(got.y_rel_inertia, want.y_rel_inertia, tol);
    EXPECT_NEAR(got.x_rel_gyration, want.x_rel_gyration, tol);
    EXPECT_NEAR(got.y_rel_gyration, want.y_rel_gyration, tol);
    EXPECT_NEAR(got.x_rel_section, want.x_rel_section, tol);
    EXPECT_NEAR(got.y_rel_section, want.y_rel_section, tol);
}

TEST_P(AreaSweep, GivesTheHandWorkedSums) {
    const AreaCase c = GetParam();
    Session s;
    s.then([c] {
        ASSERT_EQ(open_hatch_file(), 1);
        if (c.pick)
            c.pick();
        else
            put_boundary(c.boundary);
        misc_defs.user_origin_x = c.ux;
        misc_defs.user_origin_y = c.uy;
        users_defs.area_divisions = static_cast<std::int16_t>(c.divisions);
        const std::int16_t objects = number_of_objects, number = users_defs.hatch_number;
        ASSERT_TRUE(sweep_with_moments());
        expect_results(area_results, c.want, c.tol);
        EXPECT_NEAR(perimeter, c.perimeter, 1e-9);
        EXPECT_EQ(sections_calculated, 1);
        EXPECT_EQ(area_calculated, 0);
        EXPECT_EQ(number_of_objects, objects);
        EXPECT_EQ(users_defs.hatch_number, number);
        EXPECT_EQ(lines_swept, 2 * c.divisions);
        reset_area_state();
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

const double r3 = std::sqrt(3.0);

// The rectangle (0,0)-(4,2): area 8, Ix = 4 x 2^3 / 3, Iy = 2 x 4^3 / 3,
// about the centroid 4 x 2^3 / 12 and 2 x 4^3 / 12.
const AreaResults rect_at_origin{8,           8,           16,          2,           1,           32.0 / 3,
                                 128.0 / 3,   2 / r3,      4 / r3,      16.0 / 3,    32.0 / 3,    8.0 / 3,
                                 32.0 / 3,    1 / r3,      2 / r3,      8.0 / 3,     16.0 / 3};
// The same about (1, 1): Ix through the centroid's own line, Iy = 2 x (3^3 + 1) / 3.
const AreaResults rect_about_1_1{8,           0,           8,           1,           0,           8.0 / 3,
                                 56.0 / 3,    1 / r3,      std::sqrt(56.0 / 24), 8.0 / 3, 56.0 / 9,
                                 8.0 / 3,     32.0 / 3,    1 / r3,      2 / r3,      8.0 / 3,     16.0 / 3};

// A regular hexagon of radius 2 turned `turn` about (cx, cy): area 6 sqrt 3;
// about any axis through its centre I = n R^4 sin(2pi/n) (2 + cos(2pi/n)) / 24
// = 5 sqrt 3; carried to the origin by parallel axes; each modulus over the
// corner farthest from its axis.
AreaResults hexagon_about(double cx, double cy, double turn, double ux, double uy) {
    const double a = 6 * r3, ic = 5 * r3, dx = cx - ux, dy = cy - uy;
    double fx = 0, fy = 0, fxc = 0, fyc = 0;
    for (int k = 0; k < 6; ++k) {
        const double x = 2 * std::cos(turn + k * std::numbers::pi / 3),
                     y = 2 * std::sin(turn + k * std::numbers::pi / 3);
        fxc = std::max(fxc, std::fabs(x)), fyc = std::max(fyc, std::fabs(y));
        fx = std::max(fx, std::fabs(dx + x)), fy = std::max(fy, std::fabs(dy + y));
    }
    const double ix = ic + a * dy * dy, iy = ic + a * dx * dx;
    return AreaResults{a,
                       a * dy,
                       a * dx,
                       dx,
                       dy,
                       ix,
                       iy,
                       std::sqrt(ix / a),
                       std::sqrt(iy / a),
                       ix / fy,
                       iy / fx,
                       ic,
                       ic,
                       std::sqrt(ic / a),
                       std::sqrt(ic / a),
                       ic / fyc,
                       ic / fxc};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AreaSweep,
    testing::Values(AreaCase{"rectangle", polygon({{0, 0}, {4, 0}, {4, 2}, {0, 2}}), 0, 0, 100, rect_at_origin, 12},
                    AreaCase{"origin_moved", polygon({{0, 0}, {4, 0}, {4, 2}, {0, 2}}), 1, 1, 100, rect_about_1_1,
                             12},
                    // Off the origin, drawn the other way round, 37 strips:
                    // relative to its own corner it is the same rectangle.
                    AreaCase{"off_origin_clockwise", polygon({{3.5, -1.25}, {3.5, 0.75}, {7.5, 0.75}, {7.5, -1.25}}),
                             3.5, -1.25, 37, rect_at_origin, 12}),
    [](const testing::TestParamInfo<AreaCase>& i) { return std::string(i.param.name); });

// The hexagon record picked whole, its sides and not its circle: perimeter
// 6 sides of 2. The strips that hold a corner miss a sliver of order
// (width)^2.
AreaCase picked_hexagon(const char* name, double cx, double cy, double turn, double ux, double uy) {
    AreaCase c{name, {}, ux, uy, 4000, hexagon_about(cx, cy, turn, ux, uy), 12};
    c.pick = [cx, cy, turn] {
        pick_whole({add_regular_polygon(cx, cy, 2, 6, turn)});
        make_boundaries();
    };
    c.tol = 5e-5;
    return c;
}
const AreaCase picked_hexagons[] = {
    picked_hexagon("hexagon_turned_off_origin", 2.75, -1.25, 0.4, 0.5, 0.25),
    picked_hexagon("hexagon_flats_upright_below_zero", -4.5, -2.5, std::numbers::pi / 2, -1, 3),
};
INSTANTIATE_TEST_SUITE_P(Picked, AreaSweep, testing::ValuesIn(picked_hexagons),
                         [](const testing::TestParamInfo<AreaCase>& i) { return std::string(i.param.name); });

// An ellipse of radii a, b about (cx, cy) turned `turn` is traced as 180
// chords between the points of parameter 0, 2, 4 ... degrees: the regular
// 180-gon of radius 1 stretched by (a, b) and turned. Its area is
// 90 a b sin 2deg (3 by 2: 18.846, 6 pi less 0.004); the 180-gon's
// I = n sin(2pi/n) (2 + cos(2pi/n)) / 24 about any axis through its centre
// becomes a b I (a^2 sin^2 + b^2 cos^2) about the horizontal and
// a b I (a^2 cos^2 + b^2 sin^2) about the upright; the perimeter is the
// chords' sum, each modulus over the corner farthest from its axis.
struct TracedEllipse {
    AreaResults want;
    double perimeter;
};
TracedEllipse traced_ellipse(double cx, double cy, double ra, double rb, double turn, double ux, double uy) {
    constexpr int n = 180;
    const double h = 2 * std::numbers::pi / n, c = std::cos(turn), s = std::sin(turn);
    const double a = n * ra * rb * std::sin(h) / 2, i0 = n * std::sin(h) * (2 + std::cos(h)) / 24;
    const double icx = ra * rb * i0 * (ra * ra * s * s + rb * rb * c * c);
    const double icy = ra * rb * i0 * (ra * ra * c * c + rb * rb * s * s);
    const double dx = cx - ux, dy = cy - uy;
    const auto corner = [&](int k) {
        const double u = ra * std::cos(k * h), v = rb * std::sin(k * h);
        return std::pair{u * c - v * s, u * s + v * c};
    };
    double fx = 0, fy = 0, fxc = 0, fyc = 0, length = 0;
    for (int k = 0; k < n; ++k) {
        const auto [x, y] = corner(k);
        const auto [x2, y2] = corner(k + 1);
        fxc = std::max(fxc, std::fabs(x)), fyc = std::max(fyc, std::fabs(y));
        fx = std::max(fx, std::fabs(dx + x)), fy = std::max(fy, std::fabs(dy + y));
        length += std::hypot(x2 - x, y2 - y);
    }
    const double ix = icx + a * dy * dy, iy = icy + a * dx * dx;
    return {AreaResults{a, a * dy, a * dx, dx, dy, ix, iy, std::sqrt(ix / a), std::sqrt(iy / a), ix / fy, iy / fx, icx,
                        icy, std::sqrt(icx / a), std::sqrt(icy / a), icx / fyc, icy / fxc},
            length};
}

// The ellipse record picked whole: its own chords, not its larger circle's
// nor its unturned outline's.
AreaCase picked_ellipse(const char* name, double cx, double cy, double turn, double ux, double uy) {
    const TracedEllipse t = traced_ellipse(cx, cy, 3, 2, turn, ux, uy);
    AreaCase c{name, {}, ux, uy, 4000, t.want, t.perimeter};
    c.pick = [cx, cy, turn] {
        pick_whole({add_ellipse(cx, cy, 3, 2, turn)});
        make_boundaries();
    };
    // Sums of some hundreds: the strips that hold a corner, or pass within
    // the cut's slack of one, miss up to 1e-4 of them.
    c.tol = 2e-4;
    return c;
}
const AreaCase picked_ellipses[] = {
    picked_ellipse("ellipse_turned_off_origin", -1.25, 2.5, 0.5, 0.5, -0.75),
};
INSTANTIATE_TEST_SUITE_P(PickedEllipse, AreaSweep, testing::ValuesIn(picked_ellipses),
                         [](const testing::TestParamInfo<AreaCase>& i) { return std::string(i.param.name); });

// A right triangle, legs 3 along x and 6 along y, hypotenuse falling,
// measured in the middle of each strip: 100 strips of 0.03 at
// t = (k + 1/2) / 100 give area = sum 0.18 (1 - t) = 9 exactly, and
// y_moment = sum 0.18 (1 + 3t)(1 - t) = 0.18 (100 + 100 - 99.9975).
TEST(AreaSweepSlanted, StripsMeasureInTheirMiddles) {
    Session s;
    s.then([] {
        ASSERT_EQ(open_hatch_file(), 1);
        put_boundary(polygon({{1, 1}, {4, 1}, {1, 7}}));
        users_defs.area_divisions = 100;
        ASSERT_TRUE(sweep_with_moments());
        EXPECT_NEAR(area_results.area, 9, 1e-9);
        EXPECT_NEAR(area_results.y_moment, 0.18 * 100.0025, 1e-9);
        EXPECT_NEAR(area_results.x_cent_grav, 0.18 * 100.0025 / 9, 1e-9);
        EXPECT_NEAR(perimeter, 9 + std::sqrt(45.0), 1e-9);
        EXPECT_EQ(sections_calculated, 1);
        reset_area_state();
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

// Curved boundaries built from real circles and arcs: as the divisions
// grow the sums tend to the exact values worked out by hand, and the
// perimeter is the curves' own length, not their chords'.
constexpr double pi = std::numbers::pi;

std::int16_t add_arc(double cx, double cy, double r, double begin, double end) {
    ObjectRec o = blank_object(ok_ellipse);
    set_rec_f64(o, obj::ref_x, cx);
    set_rec_f64(o, obj::ref_y, cy);
    set_rec_f64(o, ell::radius1, r);
    set_rec_f64(o, ell::radius2, r);
    set_rec_f64(o, ell::begin, begin);
    set_rec_f64(o, ell::end, end);
    return add_record(o);
}

void pick_all(std::initializer_list<std::int16_t> objects) {
    pick_whole(objects);
    make_boundaries();
}

struct CurvedCase {
    const char* name;
    std::function<void()> build;  // picks the objects, sets the user origin at the centroid
    double area, cx, cy, ix, iy, perimeter;
};

// The circle r 0.5 off the origin; a half disc r 1.2 (an arc and the line
// across it), centroid 4r / 3pi above its centre, Ix about it
// (pi/8 - 8/9pi) r^4; a slot of two half circles r 0.5 whose centres lie 3
// apart, with a hole r 0.25 in its middle: the rectangle, one whole circle
// less the hole, Iy with each half circle moved out by parallel axes.
const double slot_half = pi * 0.25 / 2, slot_e = 4 * 0.5 / (3 * pi);
const CurvedCase curved_cases[] = {
    {"circle",
     [] {
         pick_all({add_arc(2.3, -1.1, 0.5, 0, 0)});
         misc_defs.user_origin_x = 2.3, misc_defs.user_origin_y = -1.1;
     },
     pi * 0.25, 0, 0, pi * std::pow(0.5, 4) / 4, pi * std::pow(0.5, 4) / 4, pi},
    {"half disc",
     [] {
         pick_all({add_arc(-0.7, 2.4, 1.2, 0, pi), add_line(-1.9, 2.4, 0.5, 2.4)});
         misc_defs.user_origin_x = -0.7, misc_defs.user_origin_y = 2.4;
     },
     pi * 1.44 / 2, 0, 4 * 1.2 / (3 * pi), (pi / 8 - 8 / (9 * pi)) * std::pow(1.2, 4), pi * std::pow(1.2, 4) / 8,
     pi * 1.2 + 2.4},
    {"slot with a hole",
     [] {
         const double x = 1.25, y = -0.75;
         pick_all({add_arc(x, y, 0.5, pi / 2, 3 * pi / 2), add_line(x, y - 0.5, x + 3, y - 0.5),
                   add_arc(x + 3, y, 0.5, 3 * pi / 2, pi / 2), add_line(x + 3, y + 0.5, x, y + 0.5),
                   add_arc(x + 1.5, y, 0.25, 0, 0)});
         misc_defs.user_origin_x = x + 1.5, misc_defs.user_origin_y = y;
     },
     3 + pi * 0.25 - pi * 0.0625, 0, 0, 3.0 / 12 + pi * std::pow(0.5, 4) / 4 - pi * std::pow(0.25, 4) / 4,
     27.0 / 12 + 2 * (pi * std::pow(0.5, 4) / 8 + slot_half * (2.25 + 2 * 1.5 * slot_e)) - pi * std::pow(0.25, 4) / 4,
     6 + pi + pi * 0.5},
};

// A circle centred at (10, 3): its strips pair off about x = 10, so its
// centroid lies at its centre at any division count.
TEST(AreaSweepSymmetric, ACircleHasItsCentroidAtItsCentre) {
    Session s;
    s.then([] {
        ASSERT_EQ(open_hatch_file(), 1);
        pick_all({add_arc(10, 3, 0.5, 0, 0)});
        for (int divisions : {100, 37}) {
            SCOPED_TRACE(divisions);
            users_defs.area_divisions = static_cast<std::int16_t>(divisions);
            ASSERT_TRUE(sweep_with_moments());
            EXPECT_NEAR(area_results.x_cent_grav, 10, 1e-9);
            EXPECT_NEAR(area_results.y_cent_grav, 3, 1e-9);
        }
        reset_area_state();
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

class CurvedArea : public testing::TestWithParam<CurvedCase> {};

TEST_P(CurvedArea, TendsToTheExactValuesAsTheDivisionsGrow) {
    const CurvedCase c = GetParam();
    Session s;
    s.then([c] {
        ASSERT_EQ(open_hatch_file(), 1);
        c.build();
        double last_error = 0;
        for (int divisions : {100, 1000, 10000}) {
            SCOPED_TRACE(divisions);
            users_defs.area_divisions = static_cast<std::int16_t>(divisions);
            ASSERT_TRUE(sweep_with_moments());
            const AreaResults& r = area_results;
            last_error = std::fabs(r.area - c.area);
            // The strips' own error shrinks with their width w = (xr - xl) / n.
            const double tol = 4.0 / divisions;
            EXPECT_NEAR(r.area, c.area, tol * c.area);
            EXPECT_NEAR(r.x_cent_grav, c.cx, tol);
            EXPECT_NEAR(r.y_cent_grav, c.cy, tol);
            EXPECT_NEAR(r.x_rel_inertia, c.ix, tol * c.ix);
            EXPECT_NEAR(r.y_rel_inertia, c.iy, tol * c.iy);
            EXPECT_NEAR(perimeter, c.perimeter, 1e-9);
        }
        EXPECT_LT(last_error, 1e-4 * c.area);
        reset_area_state();
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CurvedArea, testing::ValuesIn(curved_cases),
                         [](const testing::TestParamInfo<CurvedCase>& i) {
                             std::string n = i.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

// Straight boundaries in general position: the textbook sums over the
// corners, A = 1/2 sum(x_i y_j - x_j y_i), centroid sum((x_i + x_j) c) / 6A,
// Ix = sum((y_i^2 + y_i y_j + y_j^2) c) / 12, moved to the centroid by
// parallel axes; the strips reach them within their own width's error.
struct Corners {
    std::vector<std::pair<double, double>> pts;
    double area = 0, cx = 0, cy = 0, ix = 0, iy = 0, perimeter = 0;
};

Corners textbook(std::vector<std::pair<double, double>> pts, double ux, double uy) {
    Corners k{pts};
    double sx = 0, sy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const double xi = pts[i].first - ux, yi = pts[i].second - uy;
        const double xj = pts[(i + 1) % pts.size()].first - ux, yj = pts[(i + 1) % pts.size()].second - uy;
        const double c = xi * yj - xj * yi;
        k.area += c / 2;
        sx += (xi + xj) * c / 6;
        sy += (yi + yj) * c / 6;
        syy += (yi * yi + yi * yj + yj * yj) * c / 12;
        sxx += (xi * xi + xi * xj + xj * xj) * c / 12;
        k.perimeter += std::hypot(xj - xi, yj - yi);
    }
    const double sign = k.area < 0 ? -1 : 1;
    k.area *= sign;
    k.cx = sign * sx / k.area;
    k.cy = sign * sy / k.area;
    k.ix = sign * syy - k.area * k.cy * k.cy;
    k.iy = sign * sxx - k.area * k.cx * k.cx;
    return k;
}

struct StraightCase {
    const char* name;
    bool turned_rectangle;  // a rectangle record picked, else corners written straight
    std::vector<std::pair<double, double>> pts;
    double ux, uy;
};

// The rectangle 4 by 1.5 turned 30 degrees about its corner (-3.25, -1.5).
const double turn = pi / 6, tc = std::cos(turn), ts = std::sin(turn);
std::vector<std::pair<double, double>> turned_corners() {
    std::vector<std::pair<double, double>> out;
    const std::pair<double, double> sides[] = {{0, 0}, {4, 0}, {4, 1.5}, {0, 1.5}};
    for (const auto& [a, b] : sides)
        out.push_back({-3.25 + a * tc - b * ts, -1.5 + a * ts + b * tc});
    return out;
}

class StraightArea : public testing::TestWithParam<StraightCase> {};

TEST_P(StraightArea, ReachesTheTextbookSums) {
    const StraightCase c = GetParam();
    Session s;
    s.then([c] {
        ASSERT_EQ(open_hatch_file(), 1);
        if (c.turned_rectangle)
            pick_all({add_rectangle(-3.25, -1.5, 4, 1.5, turn)});
        else
            put_boundary(polygon(c.pts));
        misc_defs.user_origin_x = c.ux, misc_defs.user_origin_y = c.uy;
        const Corners k = textbook(c.pts, c.ux, c.uy);
        if (c.turned_rectangle) {
            // b h^3 / 12 and h b^3 / 12 turned: 1.125 cos^2 + 8 sin^2 and the other way.
            EXPECT_NEAR(k.area, 6, 1e-12);
            EXPECT_NEAR(k.ix, 1.125 * 0.75 + 8 * 0.25, 1e-12);
            EXPECT_NEAR(k.iy, 1.125 * 0.25 + 8 * 0.75, 1e-12);
        }
        users_defs.area_divisions = 4000;
        ASSERT_TRUE(sweep_with_moments());
        const AreaResults& r = area_results;
        const double tol = 2e-3;
        EXPECT_NEAR(r.area, k.area, tol * k.area);
        EXPECT_NEAR(r.x_cent_grav, k.cx, tol);
        EXPECT_NEAR(r.y_cent_grav, k.cy, tol);
        EXPECT_NEAR(r.y_moment, k.cx * k.area, tol * k.area);
        EXPECT_NEAR(r.x_moment, k.cy * k.area, tol * k.area);
        EXPECT_NEAR(r.x_rel_inertia, k.ix, tol * k.ix);
        EXPECT_NEAR(r.y_rel_inertia, k.iy, tol * k.iy);
        EXPECT_NEAR(r.x_abs_inertia, k.ix + k.area * k.cy * k.cy, tol * (k.ix + k.area * k.cy * k.cy));
        EXPECT_NEAR(r.y_abs_inertia, k.iy + k.area * k.cx * k.cx, tol * (k.iy + k.area * k.cx * k.cx));
        EXPECT_NEAR(r.x_rel_gyration, std::sqrt(k.ix / k.area), tol);
        EXPECT_NEAR(r.y_rel_gyration, std::sqrt(k.iy / k.area), tol);
        // Section moduli: the inertia over the farther extreme fibre, from
        // the user's origin or from the centroid; none of these shapes is
        // symmetric about its centroid, so the two fibres differ.
        double xlo = 1e9, xhi = -1e9, ylo = 1e9, yhi = -1e9;
        for (const auto& [x, y] : c.pts) {
            xlo = std::min(xlo, x - c.ux), xhi = std::max(xhi, x - c.ux);
            ylo = std::min(ylo, y - c.uy), yhi = std::max(yhi, y - c.uy);
        }
        const auto fibre = [](double a, double b) { return std::max(std::fabs(a), std::fabs(b)); };
        const double ix_abs = k.ix + k.area * k.cy * k.cy, iy_abs = k.iy + k.area * k.cx * k.cx;
        const struct {
            double got, want;
        } sections[] = {{r.x_rel_section, k.ix / fibre(ylo - k.cy, yhi - k.cy)},
                        {r.y_rel_section, k.iy / fibre(xlo - k.cx, xhi - k.cx)},
                        {r.x_abs_section, ix_abs / fibre(ylo, yhi)},
                        {r.y_abs_section, iy_abs / fibre(xlo, xhi)}};
        for (const auto& z : sections) EXPECT_NEAR(z.got, z.want, tol * z.want);
        EXPECT_NEAR(perimeter, k.perimeter, 1e-9);
        reset_area_state();
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StraightArea,
    testing::Values(StraightCase{"turned_rectangle", true, turned_corners(), -2, -1},
                    StraightCase{"slanted_pentagon_below_zero", false,
                                 {{-6, -4}, {-2.5, -5}, {-1, -2.5}, {-3, -0.5}, {-6.5, -1.5}}, -1.5, -6.25}),
    [](const testing::TestParamInfo<StraightCase>& i) { return std::string(i.param.name); });

// A right triangle, legs 6 along x and 3 along y from its right angle at
// (1.5, -2), the user's origin at (-1, 0.5). By hand: area 9, centroid
// (3.5, -1); about it Ix = b h^3 / 36 = 4.5 and Iy = h b^3 / 36 = 18, the
// farther fibres 2 above and 4 to the right, so the moduli are 2.25 and
// 4.5. From the origin: Ix = 4.5 + 9 x 1.5^2 = 24.75 over 2.5, Iy = 18 +
// 9 x 4.5^2 = 200.25 over 8.5.
TEST(AreaSweepTriangle, TheSectionModuliTakeTheFartherFibre) {
    Session s;
    s.then([] {
        ASSERT_EQ(open_hatch_file(), 1);
        put_boundary(polygon({{1.5, -2}, {7.5, -2}, {1.5, 1}}));
        misc_defs.user_origin_x = -1, misc_defs.user_origin_y = 0.5;
        users_defs.area_divisions = 4000;
        ASSERT_TRUE(sweep_with_moments());
        const AreaResults& r = area_results;
        const double tol = 2e-3;
        EXPECT_NEAR(r.area, 9, tol * 9);
        EXPECT_NEAR(r.x_cent_grav, 4.5, tol);
        EXPECT_NEAR(r.y_cent_grav, -1.5, tol);
        EXPECT_NEAR(r.x_rel_section, 2.25, tol * 2.25);
        EXPECT_NEAR(r.y_rel_section, 4.5, tol * 4.5);
        EXPECT_NEAR(r.x_abs_section, 24.75 / 2.5, tol * 9.9);
        EXPECT_NEAR(r.y_abs_section, 200.25 / 8.5, tol * 23.6);
        reset_area_state();
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

TEST(AreaSettings, ADrawingWithTooFewDivisionsGetsTheStartValue) {
    Session s;
    s.then([] {
        for (int n : {0, 1, -5}) {
            users_defs.area_divisions = static_cast<std::int16_t>(n);
            sanitize_settings();
            EXPECT_EQ(users_defs.area_divisions, 100) << n;
        }
        users_defs.area_divisions = 7;
        sanitize_settings();
        EXPECT_EQ(users_defs.area_divisions, 7);
        users_defs.area_divisions = 100;
    });
    EXPECT_EQ(s.run(), 0);
}

std::string shown(int item) { return plat::item_text(plat::dialog_item(plat::front_dialog(), item)); }

double shown_number(int item) { return std::stod(shown(item)); }

// Dialog 461 on the rectangle's boundary: Area, Moments, the origin moved,
// Moments again, then unchanged only shown; divisions refused.
TEST(AreaDialog, ComputesShowsAndKeepsItsResults) {
    Session s;
    static bool closed = false;
    s.then([] {
        ASSERT_EQ(open_hatch_file(), 1);
        put_boundary(polygon({{0, 0}, {4, 0}, {4, 2}, {0, 2}}));
        users_defs.area_divisions = 100;
        units_defs.units_code = 9;  // metres
        closed = false;
        calculate();
        closed = true;
    });
    s.then([] {
        EXPECT_NE(shown(9).find("m"), std::string::npos);
        EXPECT_EQ(shown(9).find("XX"), std::string::npos);
        EXPECT_EQ(shown(4), "100");
        EXPECT_EQ(shown(8), "");
    });
    s.hit(5);
    s.then([] {
        EXPECT_DOUBLE_EQ(shown_number(8), 8);
        EXPECT_NE(shown(10).find("12"), std::string::npos);
        EXPECT_EQ(area_calculated, 1);
        EXPECT_EQ(shown(13), "");
    });
    s.hit(6);
    s.then([] {
        const struct {
            int item;
            double v;
        } want[] = {{13, 8},           {14, 16},          {16, 2},           {17, 1},          {19, 32.0 / 3},
                    {20, 128.0 / 3},   {22, 1.1547005384}, {23, 2.3094010768}, {25, 16.0 / 3},   {26, 32.0 / 3},
                    {29, 8.0 / 3},     {30, 32.0 / 3},    {32, 0.5773502692}, {33, 1.1547005384}, {35, 8.0 / 3},
                    {36, 16.0 / 3}};
        for (const auto& w : want) EXPECT_NEAR(shown_number(w.item), w.v, 1e-8) << w.item;
        misc_defs.user_origin_x = misc_defs.user_origin_y = 1;
    });
    s.hit(6);
    s.then([] {
        EXPECT_NEAR(shown_number(13), 0, 1e-8);
        EXPECT_NEAR(shown_number(14), 8, 1e-8);
        EXPECT_NEAR(shown_number(16), 1, 1e-8);
        EXPECT_NEAR(shown_number(19), 8.0 / 3, 1e-8);
        EXPECT_NEAR(shown_number(20), 56.0 / 3, 1e-8);
        lines_swept = 0;
    });
    s.hit(6);
    s.then([] {
        EXPECT_EQ(lines_swept, 0);  // unchanged: only shown
        EXPECT_NEAR(shown_number(20), 56.0 / 3, 1e-8);
    });
    s.type(4, "1");
    s.hit(5);
    s.then([] {
        EXPECT_EQ(shown(4), "100");
        EXPECT_EQ(users_defs.area_divisions, 100);
    });
    s.type(4, "x");
    s.hit(5);
    s.then([] { EXPECT_EQ(shown(4), "100"); });
    s.type(4, "40");
    s.hit(5);
    s.then([] {
        EXPECT_EQ(users_defs.area_divisions, 40);
        EXPECT_EQ(lines_swept, 40);
        EXPECT_EQ(sections_calculated, 0);
    });
    s.key('\r');
    s.then([] {
        EXPECT_TRUE(closed);
        users_defs.area_divisions = 100;
        units_defs.units_code = 0;
        reset_area_state();
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

// The rectangle (1.5, -2.5)-(4.5, -1), 3 by 1.5, its centroid (3, -1.75):
// area 4.5, about its centroid Ix = 3 x 1.5^3 / 12 and Iy = 1.5 x 3^3 / 12,
// carried to the origin (ux, uy) by the parallel-axis theorem, each
// modulus over the corner farthest from its axis.
struct OriginMove {
    const char* name;
    double ux, uy;  // the origin of the second Moments
};

std::vector<std::pair<int, double>> rectangle_moments(double ux, double uy) {
    const double a = 4.5, ixc = 3 * 1.5 * 1.5 * 1.5 / 12, iyc = 1.5 * 3 * 3 * 3 / 12;
    const double cx = 3 - ux, cy = -1.75 - uy;
    const double ix = ixc + a * cy * cy, iy = iyc + a * cx * cx;
    const double fy = std::max(std::fabs(-2.5 - uy), std::fabs(-1 - uy));
    const double fx = std::max(std::fabs(1.5 - ux), std::fabs(4.5 - ux));
    return {{13, a * cy},
            {14, a * cx},
            {16, cx},
            {17, cy},
            {19, ix},
            {20, iy},
            {22, std::sqrt(ix / a)},
            {23, std::sqrt(iy / a)},
            {25, ix / fy},
            {26, iy / fx},
            {29, ixc},
            {30, iyc},
            {32, std::sqrt(ixc / a)},
            {33, std::sqrt(iyc / a)},
            {35, ixc / 0.75},
            {36, iyc / 1.5}};
}

// Area, Moments about (-0.5, 0.75), the origin moved along one axis only,
// Moments again: the moments about the new origin, not the ones kept.
TEST(AreaDialog, MomentsAgainAfterTheOriginMovedAlongOneAxis) {
    const OriginMove moves[] = {{"down", -0.5, -3}, {"up", -0.5, 2.25}, {"right", 5.25, 0.75}};
    for (const OriginMove& m : moves) {
        SCOPED_TRACE(m.name);
        Session s;
        s.then([] {
            ASSERT_EQ(open_hatch_file(), 1);
            put_boundary(polygon({{1.5, -2.5}, {4.5, -2.5}, {4.5, -1}, {1.5, -1}}));
            users_defs.area_divisions = 100;
            misc_defs.user_origin_x = -0.5, misc_defs.user_origin_y = 0.75;
            calculate();
        });
        s.hit(5);
        s.hit(6);
        s.then([m] {
            for (const auto& [item, v] : rectangle_moments(-0.5, 0.75))
                EXPECT_NEAR(shown_number(item), v, 1e-8) << item;
            misc_defs.user_origin_x = m.ux, misc_defs.user_origin_y = m.uy;
        });
        s.hit(6);
        s.then([m] {
            EXPECT_NEAR(shown_number(8), 4.5, 1e-9);
            for (const auto& [item, v] : rectangle_moments(m.ux, m.uy))
                EXPECT_NEAR(shown_number(item), v, 1e-8) << item;
            EXPECT_EQ(dx_origin, m.ux);
            EXPECT_EQ(dy_origin, m.uy);
        });
        s.hit(2);
        s.then([] { reset_area_state(); });
        s.then(refuse_saving);
        EXPECT_EQ(s.run(), 0);
    }
}

// More than 100 cuts on a sweep line: error 74, nothing shown, nothing marked.
TEST(AreaDialog, TooManyCutsLeaveTheResultsUnshown) {
    std::vector<std::pair<double, double>> pts{{0, 0}, {0, 102}};
    for (int t = 50; t >= 0; --t) {
        pts.push_back({5, 2.0 * t + 1.5});
        pts.push_back({1, 2.0 * t + 1});
        pts.push_back({5, 2.0 * t + 0.5});
        pts.push_back({1, 2.0 * t});
    }
    Session s;
    s.then([pts] {
        ASSERT_EQ(open_hatch_file(), 1);
        // Teeth pointing right: a vertical sweep line through them is cut 102 times.
        put_boundary(polygon(pts));
        users_defs.area_divisions = 100;
        calculate();
    });
    s.then([] { answers().expect(too_many_cuts_word); });
    s.hit(5);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(shown(8), "");
        EXPECT_EQ(area_calculated, 0);
    });
    s.hit(2);
    s.then([] { reset_area_state(); });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

}  // namespace
