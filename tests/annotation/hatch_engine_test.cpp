// The hatch engine in the running program: boundaries written straight into
// the scratch file, hatched at hand-worked spacings, offsets and angles, the
// lines read back from the workfile; outlines picked whole that share edge
// pieces, measured and hatched; the refusals and the Undo round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "annotation/hatch_boundary.h"
#include "base/messages.h"
#include "display/screen.h"
#include "platform/core/raster.h"
#include "shell/event_pump.h"
#include "tests/annotation/hatch_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::hatch_test;
using drav::test::answers;
using drav::test::Session;

namespace {

const std::vector<Seg> square = polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});

// Two unit squares 20,000 apart: 40,003 sweep lines, six that meet them.
std::vector<Seg> two_squares_far_apart() {
    std::vector<Seg> b = polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    for (const Seg& s : polygon({{0, 20000}, {1, 20000}, {1, 20001}, {0, 20001}})) b.push_back(s);
    return b;
}

// A corner 0.000005 above the line y = 2, within the cut's slack, where the
// boundary passes on: the line goes through it as through a corner, from
// its foot (0, 2), and does not pair the cut on the lower side with one on
// the upper side's extension just beside it. The others cross the lower
// side at x = 2 (2 + e - y) / (2 + e) and the upper one at
// x = 3 (y - 2 - e) / (2 - e).
constexpr double corner_e = 0.000005;
const std::vector<Seg> corner_near_a_line = polygon({{0, 2 + corner_e}, {2, 0}, {6, 0}, {6, 4}, {3, 4}});

std::string error_text(int n) { return GetMyLocalCFString(406, n); }

void run_in_program(const std::function<void()>& body) {
    Session s;
    s.then([body] {
        ASSERT_EQ(open_hatch_file(), 1);
        body();
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

struct SweepCase {
    const char* name;
    std::vector<Seg> boundary;
    double spacing, offset, degrees;
    std::vector<Seg> expected;
    // Picks objects and builds the boundary in place of `boundary`.
    std::function<void()> pick = {};
};

class HatchSweep : public testing::TestWithParam<SweepCase> {};

TEST_P(HatchSweep, MakesTheHandWorkedLines) {
    const SweepCase c = GetParam();
    run_in_program([c] {
        ASSERT_EQ(users_defs.hatch_number, 1);
        if (c.pick)
            c.pick();
        else
            put_boundary(c.boundary);
        const std::vector<Seg> got = hatch_with(c.spacing, c.offset, c.degrees);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(same_seg(got[i], c.expected[i], 1e-9))
                << i << ": " << got[i].x1 << "," << got[i].y1 << " " << got[i].x2 << "," << got[i].y2;
        for (int n = number_of_objects - static_cast<int>(got.size()); n < number_of_objects; ++n)
            EXPECT_EQ(rec_i16(stored(n), line::hatch), 1);
        EXPECT_EQ(users_defs.hatch_number, 2);
        // The build polls for Escape, a wait at which the session's last
        // step has already run, on the drawing as it was before the lines.
        if (c.pick) refuse_saving();
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HatchSweep,
    testing::Values(
        // Bottom and top lie on the edges; every other line runs back.
        SweepCase{"square_0", square, 1, 0, 0,
                  {{0, 0, 4, 0}, {4, 1, 0, 1}, {0, 2, 4, 2}, {4, 3, 0, 3}, {0, 4, 4, 4}}},
        SweepCase{"square_offset", square, 1, 0.5, 0,
                  {{0, 0.5, 4, 0.5}, {4, 1.5, 0, 1.5}, {0, 2.5, 4, 2.5}, {4, 3.5, 0, 3.5}}},
        // The same square off the origin at spacing 1.5: the sweep starts at
        // y = 7.5 below it, so the line at 9 is the second and runs back.
        SweepCase{"square_off_origin",
                  polygon({{7.25, 8.5}, {11.25, 8.5}, {11.25, 12.5}, {7.25, 12.5}}), 1.5, 0, 0,
                  {{11.25, 9, 7.25, 9}, {7.25, 10.5, 11.25, 10.5}, {11.25, 12, 7.25, 12}}},
        // Lines 40,000 and 40,002 run forward like lines 0 and 2.
        SweepCase{"two_squares_far_apart", two_squares_far_apart(), 0.5, 0, 0,
                  {{0, 0, 1, 0}, {1, 0.5, 0, 0.5}, {0, 1, 1, 1},
                   {0, 20000, 1, 20000}, {1, 20000.5, 0, 20000.5}, {0, 20001, 1, 20001}}},
        // Below zero with an offset the sweep still starts under the box.
        SweepCase{"negative_offset", polygon({{-3.5, -3.5}, {0.5, -3.5}, {0.5, 0.5}, {-3.5, 0.5}}), 1, 0.8, 0,
                  {{-3.5, -3.2, 0.5, -3.2}, {0.5, -2.2, -3.5, -2.2}, {-3.5, -1.2, 0.5, -1.2}, {0.5, -0.2, -3.5, -0.2}}},
        // Triangle: nothing at the vertex, lengths 1 to 4 up to the top edge.
        SweepCase{"triangle", polygon({{0, 4}, {2, 0}, {4, 4}}), 1, 0, 0,
                  {{2.5, 1, 1.5, 1}, {1, 2, 3, 2}, {3.5, 3, 0.5, 3}, {0, 4, 4, 4}}},
        SweepCase{"corner_within_the_slack", corner_near_a_line, 1, 0, 0,
                  {{2, 0, 6, 0},
                   {6, 1, 2 * (1 + corner_e) / (2 + corner_e), 1},
                   {0, 2, 6, 2},
                   {6, 3, 3 * (1 - corner_e) / (2 - corner_e), 3},
                   {3, 4, 6, 4}}},
        // The bottom split at (2, 0): the vertical through it is one piece.
        SweepCase{"split_bottom_90",
                  {{0, 0, 2, 0}, {2, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 0, 4}, {0, 4, 0, 0}}, 1, 0, 90,
                  {{0, 0, 0, 4}, {1, 4, 1, 0}, {2, 0, 2, 4}, {3, 4, 3, 0}, {4, 0, 4, 4}}}),
    [](const testing::TestParamInfo<SweepCase>& i) { return std::string(i.param.name); });

// A regular hexagon of radius 2 about (3.25, -1.5) turned a quarter turn:
// corners at its top and bottom, its flats upright at x = 3.25 +- sqrt 3.
// The lines at 0.75 apart from y = -3 to 0: within 1 of the centre they
// end on the flats, further out on the slanted sides, sqrt 3 (2 - |dy|)
// either side. The sweep starts at -3.75 under the corner at -3.5, so the
// line at -3 is its second and runs back.
const double hex_x = 3.25, hex_far = std::sqrt(3.0), hex_near = std::sqrt(3.0) / 2;
const std::vector<Seg> hexagon_lines = {{hex_x + hex_near, -3, hex_x - hex_near, -3},
                                        {hex_x - hex_far, -2.25, hex_x + hex_far, -2.25},
                                        {hex_x + hex_far, -1.5, hex_x - hex_far, -1.5},
                                        {hex_x - hex_far, -0.75, hex_x + hex_far, -0.75},
                                        {hex_x + hex_near, 0, hex_x - hex_near, 0}};

// The hexagon record picked whole fills its sides, not its circle.
void pick_hexagon() {
    pick_whole({add_regular_polygon(hex_x, -1.5, 2, 6, std::numbers::pi / 2)});
    make_boundaries();
}

// An ellipse of radii 3 and 2 about (2.25, -1.75) turned 30 degrees: its
// point of parameter t lies (3 cos t cos 30 - 2 sin t sin 30, R sin(t + f))
// from the centre, R = sqrt(9 sin^2 30 + 4 cos^2 30) = sqrt 5.25 and
// tan f = 3 sin 30 / (2 cos 30), so it reaches from y = -1.75 - R = -4.04
// to 0.54. The lines 1 apart from y = -5 under it: those at -4 ... 0 are
// the 2nd to the 6th, the first of them running back. Each meets the
// ellipse where sin(t + f) = (y + 1.75) / R; the outline is traced as
// chords between the points of parameter 0, 2, 4 ... degrees, so each end
// lies on the chord of the 2 degrees that hold that t.
const double ell_x = 2.25, ell_y = -1.75, ell_turn = std::numbers::pi / 6;

std::pair<double, double> ellipse_point(double t) {
    const double u = 3 * std::cos(t), v = 2 * std::sin(t);
    return {ell_x + u * std::cos(ell_turn) - v * std::sin(ell_turn),
            ell_y + u * std::sin(ell_turn) + v * std::cos(ell_turn)};
}

double ellipse_end(double y, double t) {
    const double step = std::numbers::pi / 90;
    t = std::fmod(t + 4 * std::numbers::pi, 2 * std::numbers::pi);
    const double k = std::floor(t / step);
    const auto [x1, y1] = ellipse_point(k * step);
    const auto [x2, y2] = ellipse_point((k + 1) * step);
    return x1 + (y - y1) / (y2 - y1) * (x2 - x1);
}

std::vector<Seg> ellipse_lines() {
    const double r = std::sqrt(5.25), f = std::atan2(3 * std::sin(ell_turn), 2 * std::cos(ell_turn));
    std::vector<Seg> out;
    for (int k = 1; k <= 5; ++k) {
        const double y = -5 + k, a = std::asin((y - ell_y) / r);
        const double e1 = ellipse_end(y, a - f), e2 = ellipse_end(y, std::numbers::pi - a - f);
        const double left = std::min(e1, e2), right = std::max(e1, e2);
        out.push_back(k % 2 ? Seg{right, y, left, y} : Seg{left, y, right, y});
    }
    return out;
}

// The ellipse record picked whole: its own outline, not its larger circle
// nor its unturned outline.
void pick_ellipse() {
    pick_whole({add_ellipse(ell_x, ell_y, 3, 2, ell_turn)});
    make_boundaries();
}

const SweepCase picked_sweeps[] = {
    {"hexagon_picked_whole", {}, 0.75, 0, 0, hexagon_lines, pick_hexagon},
    {"ellipse_turned_picked_whole", {}, 1, 0, 0, ellipse_lines(), pick_ellipse},
};
INSTANTIATE_TEST_SUITE_P(Picked, HatchSweep, testing::ValuesIn(picked_sweeps),
                         [](const testing::TestParamInfo<SweepCase>& i) { return std::string(i.param.name); });

TEST(HatchSweep, FortyFiveDegreesGivesTheDiagonalLengths) {
    run_in_program([] {
        put_boundary(square);
        const std::vector<Seg> got = hatch_with(1, 0, 45);
        const double expected[] = {1.65685, 3.65685, 5.65685, 3.65685, 1.65685};
        ASSERT_EQ(got.size(), 5u);
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(length_of(got[i]), expected[i], 1e-5) << i;
        // Every line runs at 45 degrees one way or the other.
        for (const Seg& s : got) EXPECT_NEAR(std::fabs(s.x2 - s.x1), std::fabs(s.y2 - s.y1), 1e-9);
    });
}

// At 20 degrees the lines are those whose distance from the origin across
// them, n . p with n = (-sin 20, cos 20), is the offset plus whole
// spacings. The square's corners give n . p from -3.45994 to 1.66692: the
// lines -3.2, -2.2, -1.2, -0.2 and 0.8, each from edge to edge.
TEST(HatchSweep, TwentyDegreesBelowZeroWithAnOffset) {
    run_in_program([] {
        put_boundary(polygon({{-3.5, -3.5}, {0.5, -3.5}, {0.5, 0.5}, {-3.5, 0.5}}));
        const std::vector<Seg> got = hatch_with(1, 0.8, 20);
        const double nx = -std::sin(20 * std::numbers::pi / 180), ny = std::cos(20 * std::numbers::pi / 180);
        std::vector<double> across;
        for (const Seg& s : got) {
            across.push_back(nx * s.x1 + ny * s.y1);
            EXPECT_NEAR(nx * s.x2 + ny * s.y2, across.back(), 1e-9);
            for (const auto& [x, y] : {std::pair{s.x1, s.y1}, std::pair{s.x2, s.y2}})
                EXPECT_NEAR(std::max(std::fabs(x + 1.5), std::fabs(y + 1.5)), 2, 1e-9) << x << "," << y;
        }
        std::sort(across.begin(), across.end());
        const std::vector<double> want{-3.2, -2.2, -1.2, -0.2, 0.8};
        ASSERT_EQ(across.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(across[i], want[i], 1e-9) << i;
    });
}

// Slanted lines over slanted or holed boundaries below zero: every line
// lies where n . p, n = (-sin a, cos a), is the offset plus whole
// spacings, from the first worked out by hand; each piece runs from edge
// to edge through the inside, and a line's pieces together are as long as
// its chord across the outer loop less the chord across the hole.
using Loop = std::vector<std::pair<double, double>>;

double chord(const Loop& loop, double nx, double ny, double across) {
    double lo = 1e300, hi = -1e300;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const auto [ax, ay] = loop[i];
        const auto [bx, by] = loop[(i + 1) % loop.size()];
        const double fa = nx * ax + ny * ay - across, fb = nx * bx + ny * by - across;
        // A corner on the line is on the chord: along a side, the chord is that side.
        if (std::fabs(fa) < 1e-12) lo = std::min(lo, ny * ax - nx * ay), hi = std::max(hi, ny * ax - nx * ay);
        if (fa * fb >= 0) continue;
        const double t = fa / (fa - fb), along = ny * (ax + t * (bx - ax)) - nx * (ay + t * (by - ay));
        lo = std::min(lo, along), hi = std::max(hi, along);
    }
    return hi > lo ? hi - lo : 0;
}

bool inside(const std::vector<Loop>& loops, double x, double y) {
    bool in = false;
    for (const Loop& l : loops)
        for (std::size_t i = 0; i < l.size(); ++i) {
            const auto [ax, ay] = l[i];
            const auto [bx, by] = l[(i + 1) % l.size()];
            if ((ay > y) != (by > y) && x < ax + (y - ay) * (bx - ax) / (by - ay)) in = !in;
        }
    return in;
}

struct SlantCase {
    const char* name;
    std::vector<Loop> loops;  // the first outer, the rest holes
    double spacing, offset, degrees, first;
    int lines, pieces;
};

class HatchSlanted : public testing::TestWithParam<SlantCase> {};

TEST_P(HatchSlanted, LinesLieOnTheSpacingFromTheFirstAndFillTheChords) {
    const SlantCase c = GetParam();
    run_in_program([c] {
        std::vector<Seg> b;
        for (const Loop& l : c.loops)
            for (const Seg& s : polygon(l)) b.push_back(s);
        put_boundary(b);
        const std::vector<Seg> got = hatch_with(c.spacing, c.offset, c.degrees);
        ASSERT_EQ(static_cast<int>(got.size()), c.pieces);
        const double a = c.degrees * std::numbers::pi / 180, nx = -std::sin(a), ny = std::cos(a);
        std::vector<double> length(c.lines, 0);
        for (const Seg& s : got) {
            const double across = nx * s.x1 + ny * s.y1;
            EXPECT_NEAR(nx * s.x2 + ny * s.y2, across, 1e-9);
            const double k = (across - c.first) / c.spacing;
            EXPECT_NEAR(k, std::round(k), 1e-9) << across;
            const int n = static_cast<int>(std::lround(k));
            ASSERT_GE(n, 0) << across;
            ASSERT_LT(n, c.lines) << across;
            length[n] += length_of(s);
            EXPECT_TRUE(inside(c.loops, (s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2)) << across;
        }
        for (int n = 0; n < c.lines; ++n) {
            double want = 0;
            for (std::size_t i = 0; i < c.loops.size(); ++i)
                want += (i == 0 ? 1 : -1) * chord(c.loops[i], nx, ny, c.first + n * c.spacing);
            EXPECT_NEAR(length[n], want, 1e-9) << n;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HatchSlanted,
    testing::Values(
        // Corners at n . p = -1.446, -3.946, -1.482 and 1.018: from
        // 0.4 - 5 x 0.75 = -3.35 to 0.4, six lines.
        SlantCase{"parallelogram_30", {{{-7.5, -6}, {-2.5, -6}, {-0.5, -2}, {-5.5, -2}}}, 0.75, 0.4, 30, -3.35, 6, 6},
        // The square's corners from -1.634 to 5.196: 0.3 - 3 x 0.5 = -1.2 to
        // 4.8, thirteen lines; the diamond's from 0.915 to 2.647 cuts 1.3,
        // 1.8 and 2.3 in two.
        SlantCase{"square_with_a_diamond_hole_60",
                  {{{-6, -5}, {-1, -5}, {-1, 0}, {-6, 0}}, {{-2.5, -2.5}, {-3.5, -1.5}, {-4.5, -2.5}, {-3.5, -3.5}}},
                  0.5, 0.3, 60, -1.2, 13, 16}),
    [](const testing::TestParamInfo<SlantCase>& i) { return std::string(i.param.name); });

// Outlines picked whole that share edge pieces, as walls, L-shaped rooms
// and steel sections drawn one rectangle to a run are: every edge piece
// two of them share is a record of each. The region is their union less
// the holes. Area sums its strips; the hatch lines cover it, their length
// times the spacing the sum over the lines of the chords of its parts (a
// part's chord along its side being that side), run the whole length of
// the runs named and stay out of the holes and rooms.
struct Rect {
    double x, y, w, h;
};

Loop corners(const Rect& r) { return {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}; }

// A circle of radius 1 as traced: the chords between its points of 0, 2,
// 4 ... degrees.
Loop traced_unit_circle(double x, double y) {
    Loop l;
    for (int k = 0; k < 180; ++k)
        l.push_back({x + std::cos(k * std::numbers::pi / 90), y + std::sin(k * std::numbers::pi / 90)});
    return l;
}

// n runs, each moved (dx, dy) from the one before.
std::vector<Seg> runs(const Seg& first, double dx, double dy, int n) {
    std::vector<Seg> out;
    for (int k = 0; k < n; ++k)
        out.push_back({first.x1 + k * dx, first.y1 + k * dy, first.x2 + k * dx, first.y2 + k * dy});
    return out;
}

struct SharedCase {
    const char* name;
    std::vector<Rect> solid = {}, holes = {};             // picked whole in this order
    std::vector<std::pair<double, double>> circles = {};  // of radius 1, picked after them
    std::vector<Seg> lines = {};                          // picked last, bounding `outline`
    Loop outline = {};
    // Measured at `divisions`: the area and, where given, the centroid and Ix about it.
    int divisions = 0;
    double area = 0, tol = 1e-9, cx = std::nan(""), cy = std::nan(""), ix = std::nan("");
    // Hatched at `spacing` and `degrees`.
    double spacing = 0, degrees = 0;
    std::vector<Seg> through = {};  // each the run of one hatch line, end to end
    std::vector<Rect> rooms = {};   // besides the holes, where no line runs
};

void expect_area(const SharedCase& c) {
    users_defs.area_divisions = static_cast<std::int16_t>(c.divisions);
    ASSERT_TRUE(sweep_with_moments());
    const AreaResults& r = area_results;
    EXPECT_NEAR(r.area, c.area, c.tol);
    for (const auto& [got, want] : {std::pair{r.x_cent_grav, c.cx}, {r.y_cent_grav, c.cy}, {r.x_rel_inertia, c.ix}})
        if (!std::isnan(want)) {
            EXPECT_NEAR(got, want, c.tol);
        }
    reset_area_state();
}

// The hatch lines at n . p = k x spacing, n = (-sin a, cos a): the sum of
// the chords of the parts less the holes', times the spacing.
double cover_of(const SharedCase& c, double nx, double ny) {
    std::vector<Loop> parts, holes;
    for (const Rect& r : c.solid) parts.push_back(corners(r));
    for (const auto& [x, y] : c.circles) parts.push_back(traced_unit_circle(x, y));
    if (!c.outline.empty()) parts.push_back(c.outline);
    for (const Rect& r : c.holes) holes.push_back(corners(r));
    double lo = 1e300, hi = -1e300;
    for (const Loop& l : parts)
        for (const auto& [x, y] : l) lo = std::min(lo, nx * x + ny * y), hi = std::max(hi, nx * x + ny * y);
    double cover = 0;
    for (double k = std::floor(lo / c.spacing); k <= std::ceil(hi / c.spacing); ++k) {
        for (const Loop& l : parts) cover += chord(l, nx, ny, k * c.spacing) * c.spacing;
        for (const Loop& l : holes) cover -= chord(l, nx, ny, k * c.spacing) * c.spacing;
    }
    return cover;
}

// The pieces lying on the line of run t, joined, as distances along t.
std::vector<std::pair<double, double>> joined_on(const std::vector<Seg>& got, const Seg& t) {
    const double len = length_of(t), ux = (t.x2 - t.x1) / len, uy = (t.y2 - t.y1) / len;
    std::vector<std::pair<double, double>> spans, out;
    for (const Seg& s : got) {
        if (std::fabs((s.x1 - t.x1) * uy - (s.y1 - t.y1) * ux) > 1e-9 ||
            std::fabs((s.x2 - t.x1) * uy - (s.y2 - t.y1) * ux) > 1e-9)
            continue;
        const double a = (s.x1 - t.x1) * ux + (s.y1 - t.y1) * uy, b = (s.x2 - t.x1) * ux + (s.y2 - t.y1) * uy;
        spans.push_back({std::min(a, b), std::max(a, b)});
    }
    std::sort(spans.begin(), spans.end());
    for (const auto& sp : spans) {
        if (!out.empty() && sp.first <= out.back().second + 1e-9)
            out.back().second = std::max(out.back().second, sp.second);
        else
            out.push_back(sp);
    }
    return out;
}

void expect_hatch(const SharedCase& c) {
    const std::vector<Seg> got = hatch_with(c.spacing, 0, c.degrees);
    const double a = c.degrees * std::numbers::pi / 180;
    double cover = 0;
    for (const Seg& s : got) cover += length_of(s) * c.spacing;
    EXPECT_NEAR(cover, cover_of(c, -std::sin(a), std::cos(a)), 1e-9);
    for (const Seg& t : c.through) {
        const std::vector<std::pair<double, double>> on = joined_on(got, t);
        std::string spans;
        for (const auto& [from, to] : on) spans += " " + std::to_string(from) + "-" + std::to_string(to);
        EXPECT_TRUE(on.size() == 1 && std::fabs(on[0].first) < 1e-9 && std::fabs(on[0].second - length_of(t)) < 1e-9)
            << "(" << t.x1 << ";" << t.y1 << ")-(" << t.x2 << ";" << t.y2 << "):" << spans;
    }
    std::vector<Rect> empty = c.holes;
    empty.insert(empty.end(), c.rooms.begin(), c.rooms.end());
    for (const Seg& s : got) {
        const double mx = (s.x1 + s.x2) / 2, my = (s.y1 + s.y2) / 2;
        for (const Rect& r : empty)
            EXPECT_FALSE(mx > r.x + 1e-9 && mx < r.x + r.w - 1e-9 && my > r.y + 1e-9 && my < r.y + r.h - 1e-9)
                << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
    }
}

void PrintTo(const SharedCase& c, std::ostream* os) { *os << c.name; }

class HatchSharedEdges : public testing::TestWithParam<SharedCase> {};

TEST_P(HatchSharedEdges, AreaAndLinesFillWhatThePickedOutlinesBound) {
    const SharedCase c = GetParam();
    run_in_program([c] {
        std::vector<std::int16_t> picked;
        for (const std::vector<Rect>* rs : {&c.solid, &c.holes})
            for (const Rect& r : *rs) picked.push_back(add_rectangle(r.x, r.y, r.w, r.h));
        for (const auto& [x, y] : c.circles) picked.push_back(add_circle(x, y, 1));
        for (const Seg& s : c.lines) picked.push_back(add_line(s.x1, s.y1, s.x2, s.y2));
        pick_whole(picked);
        make_boundaries();
        if (c.divisions) expect_area(c);
        if (c.spacing > 0) {
            expect_hatch(c);
            // The build polls for Escape, a wait at which the session's last
            // step has already run, on the drawing as it was before the lines.
            refuse_saving();
        }
    });
}

const Rect room{0.125, 0.125, 11.75, 8.75};

const SharedCase shared_cases[] = {
    // Walls 0.25 thick round a room 11.75 by 8.75: 10.5. 100 strips 0.1225
    // wide, measured in their middles: the two at either end in an upright
    // wall 9.25 tall, the 96 between over the long walls, 0.25 each:
    // 4 x 0.1225 x 9.25 + 96 x 0.1225 x 0.5 = 10.4125.
    {.name = "ring_of_four_walls",
     .solid = {{-0.125, -0.125, 12.25, 0.25},
               {-0.125, 8.875, 12.25, 0.25},
               {-0.125, 0.125, 0.25, 8.75},
               {11.875, 0.125, 0.25, 8.75}},
     .divisions = 100,
     .area = 10.4125,
     .spacing = 0.05,
     .degrees = 45,
     .rooms = {room}},
    // A base 10 x 1 with an upright 1 x 7 on it: 17, the centroid at
    // ((10 x 5 + 7 x 0.5) / 17, (10 x 0.5 + 7 x 4.5) / 17); the strips,
    // 0.01 wide, lie whole over the upright or beside it.
    {.name = "l_of_two_rectangles",
     .solid = {{0, 0, 10, 1}, {0, 1, 1, 7}},
     .divisions = 1000,
     .area = 17,
     .cx = 53.5 / 17,
     .cy = 36.5 / 17,
     .spacing = 0.25,
     .degrees = 90,
     .through = runs({0, 0, 0, 8}, 0.25, 0, 5)},
    // 4 x 2 in two: across it at 30 degrees the lines k / 4 from n . p = -2
    // to 1.732 cover 8 exactly (the chords rise by 1 / sqrt 3 a line on
    // one side as they fall on the other).
    {.name = "two_stacked",
     .solid = {{0, 0, 4, 1}, {0, 1, 4, 1}},
     .divisions = 100,
     .area = 8,
     .spacing = 0.25,
     .degrees = 30},
    {.name = "side_by_side",
     .solid = {{0, 0, 2, 2}, {2, 0, 2, 2}},
     .divisions = 100,
     .area = 8,
     .spacing = 0.25,
     .degrees = 0,
     .through = runs({0, 0, 4, 0}, 0, 0.25, 9)},
    // A hole 2 x 1 on the bottom side of a square of 4: 14; the lines
    // over the hole run from its top up.
    {.name = "rectangle_inside_on_its_edge",
     .solid = {{0, 0, 4, 4}},
     .holes = {{1, 0, 2, 1}},
     .divisions = 100,
     .area = 14,
     .spacing = 0.25,
     .degrees = 90,
     .through = runs({1, 1, 1, 4}, 0.25, 0, 9)},
    // Flanges 10 x 1 and a web 1 x 8: 28, about the centroid (5, 5)
    // Ix = 2 (10 / 12 + 10 x 4.5^2) + 8^3 / 12 = 1348 / 3.
    {.name = "i_section",
     .solid = {{0, 0, 10, 1}, {0, 9, 10, 1}, {4.5, 1, 1, 8}},
     .divisions = 1000,
     .area = 28,
     .cx = 5,
     .cy = 5,
     .ix = 1348.0 / 3},
    // Controls. The same ring as a rectangle with the room as its hole.
    {.name = "ring_of_two_nested_rectangles",
     .solid = {{-0.125, -0.125, 12.25, 9.25}},
     .holes = {room},
     .divisions = 100,
     .area = 10.4125,
     .spacing = 0.05,
     .degrees = 45},
    // A square drawn as five lines, its bottom split at (2, 0): the
    // upright through the joint is one line.
    {.name = "square_of_five_lines",
     .lines = {{0, 0, 2, 0}, {2, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 0, 4}, {0, 4, 0, 0}},
     .outline = {{0, 0}, {4, 0}, {4, 4}, {0, 4}},
     .divisions = 100,
     .area = 16,
     .spacing = 1,
     .degrees = 90,
     .through = runs({0, 0, 0, 4}, 1, 0, 5)},
    // The bottom's two lines the other way round: the later in cut order
    // lies before the first along their line.
    {.name = "square_of_five_lines_other_order",
     .lines = {{2, 0, 4, 0}, {0, 0, 2, 0}, {4, 0, 4, 4}, {4, 4, 0, 4}, {0, 4, 0, 0}},
     .outline = {{0, 0}, {4, 0}, {4, 4}, {0, 4}},
     .divisions = 100,
     .area = 16,
     .spacing = 1,
     .degrees = 90,
     .through = runs({0, 0, 0, 4}, 1, 0, 5)},
    // Circles of radius 1 touching at (1, 0), measured on the curve in the
    // middles u of strips 0.004 wide: the sum of 0.008 sqrt(1 - u^2) over
    // both is 6.28336, 2 pi and 0.00017.
    {.name = "two_touching_circles", .circles = {{0, 0}, {2, 0}}, .divisions = 1000, .area = 6.2834, .tol = 5e-5},
    // Points where more than two records are cut. Unit squares touching at
    // (1, 1): their diagonals make one line through it.
    {.name = "squares_touching_at_a_corner",
     .solid = {{0, 0, 1, 1}, {1, 1, 1, 1}},
     .spacing = 0.25,
     .degrees = 45,
     .through = {{0, 0, 2, 2}}},
    // The left square's diagonal ends where both squares' top corners meet.
    {.name = "side_by_side_at_45",
     .solid = {{0, 0, 2, 2}, {2, 0, 2, 2}},
     .spacing = 0.25,
     .degrees = 45,
     .through = {{0, 0, 2, 2}}},
    // The diameters of the touching circles make one line through (1, 0).
    {.name = "two_circles_at_0", .circles = {{0, 0}, {2, 0}}, .spacing = 0.25, .through = {{-1, 0, 3, 0}}},
    // Three records cut at (4, 1): the square's side and the sides of a
    // triangle whose corner there the line only touches.
    {.name = "triangle_corner_on_a_side",
     .solid = {{0, 0, 4, 4}},
     .lines = {{4, 1, 6, 1.5}, {6, 1.5, 6, 3}, {6, 3, 4, 1}},
     .outline = {{4, 1}, {6, 1.5}, {6, 3}},
     .spacing = 0.25,
     .degrees = 0,
     .through = {{0, 1, 4, 1}}},
};
INSTANTIATE_TEST_SUITE_P(Cases, HatchSharedEdges, testing::ValuesIn(shared_cases),
                         [](const testing::TestParamInfo<SharedCase>& i) { return std::string(i.param.name); });

// Outlines picked whole where one region holds an edge piece twice: an
// outline drawn again, a line over an edge, strays among the outlines.
// Each row runs as drawn and turned 35 degrees about a point off the
// origin, its hatch angle turned with it: moved 7.3 along its hatch lines
// and 12 spacings across them, so the lines fall on it as before.
struct Shape {
    enum Kind { rect, circle, hexagon, line, curve } kind;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // rect: corners; circle, hexagon: centre, radius x2; line: ends
};

Shape rect_of(double x1, double y1, double x2, double y2) { return {Shape::rect, x1, y1, x2, y2}; }
Shape line_of(double x1, double y1, double x2, double y2) { return {Shape::line, x1, y1, x2, y2}; }

struct Turn {
    double a = 0, mx = 0, my = 0;
    std::pair<double, double> at(double x, double y) const {
        return {mx + x * std::cos(a) - y * std::sin(a), my + x * std::sin(a) + y * std::cos(a)};
    }
    Seg at(const Seg& s) const {
        const auto [x1, y1] = at(s.x1, s.y1);
        const auto [x2, y2] = at(s.x2, s.y2);
        return {x1, y1, x2, y2};
    }
};

// A cubic curve from (2, 0.5) round (3.9, 3.9) and (0.1, 3.9), ending
// 0.00005 right of its start. The loop it draws bounds 1.93791 (x dy
// integrated along it); its trace of chords a little less.
constexpr double curve_area = 1.93791;

std::int16_t add_closed_curve(const Turn& t) {
    ObjectRec r = blank_object(ok_bezier);
    const auto [x, y] = t.at(2, 0.5);
    auto offset = [&](double px, double py, int ox, int oy) {
        const auto [qx, qy] = t.at(px, py);
        set_rec_f64(r, ox, qx - x);
        set_rec_f64(r, oy, qy - y);
    };
    set_rec_f64(r, obj::ref_x, x);
    set_rec_f64(r, obj::ref_y, y);
    offset(3.9, 3.9, bez::c1x, bez::c1y);
    offset(0.1, 3.9, bez::c2x, bez::c2y);
    offset(2.00005, 0.5, bez::endx, bez::endy);
    return add_record(r);
}

std::int16_t add_shape(const Shape& s, const Turn& t) {
    switch (s.kind) {
    case Shape::rect: {
        const auto [x, y] = t.at(s.x1, s.y1);
        return add_rectangle(x, y, s.x2 - s.x1, s.y2 - s.y1, t.a);
    }
    case Shape::circle: {
        const auto [x, y] = t.at(s.x1, s.y1);
        return add_circle(x, y, s.x2);
    }
    case Shape::hexagon: {
        const auto [x, y] = t.at(s.x1, s.y1);
        return add_regular_polygon(x, y, s.x2, 6, t.a);
    }
    case Shape::line: {
        const Seg e = t.at(Seg{s.x1, s.y1, s.x2, s.y2});
        return add_line(e.x1, e.y1, e.x2, e.y2);
    }
    case Shape::curve: return add_closed_curve(t);
    }
    return 0;
}

struct RepeatCase {
    const char* name;
    std::vector<Shape> picks;     // picked whole in this order
    double area = 0, tol = 1e-9;  // at 1000 divisions, where area > 0
    // Where given, the centroid and Ix about it.
    double cx = std::nan(""), cy = std::nan(""), ix = std::nan("");
    // Hatched at `degrees` where spacing > 0: the region's parts and holes
    // give the cover, `lines` (where not -1) the number of lines.
    double spacing = 0, degrees = 0;
    std::vector<Loop> parts = {}, holes = {};
    int lines = -1;
    std::vector<Seg> through = {};
    double cover_tol = 1e-9;
};

void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

double loops_cover(const std::vector<Loop>& parts, const std::vector<Loop>& holes, double spacing, double nx,
                   double ny) {
    double lo = 1e300, hi = -1e300;
    for (const Loop& l : parts)
        for (const auto& [x, y] : l) lo = std::min(lo, nx * x + ny * y), hi = std::max(hi, nx * x + ny * y);
    double cover = 0;
    for (double k = std::floor(lo / spacing); k <= std::ceil(hi / spacing); ++k) {
        for (const Loop& l : parts) cover += chord(l, nx, ny, k * spacing) * spacing;
        for (const Loop& l : holes) cover -= chord(l, nx, ny, k * spacing) * spacing;
    }
    return cover;
}

bool on_a_side(const std::vector<Loop>& loops, double x, double y) {
    for (const Loop& l : loops)
        for (std::size_t i = 0; i < l.size(); ++i) {
            const auto [ax, ay] = l[i];
            const auto [bx, by] = l[(i + 1) % l.size()];
            const double len = std::hypot(bx - ax, by - ay);
            const double t = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / (len * len);
            if (t >= 0 && t <= 1 && std::fabs((x - ax) * (by - ay) - (y - ay) * (bx - ax)) / len < 1e-9) return true;
        }
    return false;
}

void expect_repeat(const RepeatCase& c, const Turn& t, bool turned) {
    std::vector<std::int16_t> picked;
    for (const Shape& s : c.picks) picked.push_back(add_shape(s, t));
    pick_whole(picked);
    make_boundaries();
    if (c.area > 0) {
        users_defs.area_divisions = 1000;
        ASSERT_TRUE(sweep_with_moments());
        const AreaResults& r = area_results;
        // Turned, a corner falls inside a strip: the strips' own error.
        const double tol = turned ? std::max(c.tol, 2e-4 * c.area) : c.tol;
        EXPECT_NEAR(r.area, c.area, tol);
        if (!turned && !std::isnan(c.cx)) {
            EXPECT_NEAR(r.x_cent_grav, c.cx, c.cx * 1e-6);
            EXPECT_NEAR(r.y_cent_grav, c.cy, c.cy * 1e-6);
            EXPECT_NEAR(r.x_rel_inertia, c.ix, c.ix * 1e-6);
        }
        reset_area_state();
    }
    if (!(c.spacing > 0)) return;
    // The hatch window keeps an angle within a half turn of 0.
    double degrees = c.degrees + t.a * 180 / std::numbers::pi;
    if (degrees > 90) degrees -= 180;
    const std::vector<Seg> got = hatch_with(c.spacing, 0, degrees);
    if (c.lines >= 0) {
        EXPECT_EQ(static_cast<int>(got.size()), c.lines);
    }
    auto turn_loops = [&](const std::vector<Loop>& ls) {
        std::vector<Loop> out;
        for (const Loop& l : ls) {
            out.emplace_back();
            for (const auto& [x, y] : l) out.back().push_back(t.at(x, y));
        }
        return out;
    };
    const std::vector<Loop> parts = turn_loops(c.parts), holes = turn_loops(c.holes);
    const double a = degrees * std::numbers::pi / 180;
    double cover = 0;
    for (const Seg& s : got) cover += length_of(s) * c.spacing;
    EXPECT_NEAR(cover, loops_cover(parts, holes, c.spacing, -std::sin(a), std::cos(a)), c.cover_tol);
    for (const Seg& s : got) {
        const double mx = (s.x1 + s.x2) / 2, my = (s.y1 + s.y2) / 2;
        EXPECT_TRUE((inside(parts, mx, my) || on_a_side(parts, mx, my)) &&
                    (!inside(holes, mx, my) || on_a_side(holes, mx, my)))
            << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
    }
    for (const Seg& run : c.through) {
        const Seg tr = t.at(run);
        const std::vector<std::pair<double, double>> on = joined_on(got, tr);
        const double len = length_of(tr), tol = 1e-9 * std::max(1.0, len);
        std::string spans;
        for (const auto& [from, to] : on) spans += " " + std::to_string(from) + "-" + std::to_string(to);
        EXPECT_TRUE(on.size() == 1 && std::fabs(on[0].first) < tol && std::fabs(on[0].second - len) < tol)
            << "(" << run.x1 << ";" << run.y1 << ")-(" << run.x2 << ";" << run.y2 << "):" << spans;
    }
}

class HatchRepeatedEdges : public testing::TestWithParam<RepeatCase> {};

TEST_P(HatchRepeatedEdges, AnEdgeHeldTwiceBoundsOnce) {
    const RepeatCase c = GetParam();
    const double a = 35 * std::numbers::pi / 180, h = a + c.degrees * std::numbers::pi / 180;
    const double across = 12 * c.spacing;
    const Turn turned{a, 7.3 * std::cos(h) - across * std::sin(h), 7.3 * std::sin(h) + across * std::cos(h)};
    for (const Turn& t : {Turn{}, turned}) {
        SCOPED_TRACE(t.a == 0 ? "as drawn" : "turned and moved");
        run_in_program([c, t] {
            expect_repeat(c, t, t.a != 0);
            // The build polls for Escape, a wait at which the session's last
            // step has already run, on the drawing as it was before the lines.
            refuse_saving();
        });
    }
}

Loop square_loop(double x1, double y1, double x2, double y2) { return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}; }

// The sides of a regular hexagon of radius r about (x, y), a corner at angle 0.
Loop hexagon_loop(double x, double y, double r) {
    Loop l;
    for (int k = 0; k < 6; ++k)
        l.push_back({x + r * std::cos(k * std::numbers::pi / 3), y + r * std::sin(k * std::numbers::pi / 3)});
    return l;
}

const Loop sq4 = square_loop(0, 0, 4, 4);
const Shape rect4 = rect_of(0, 0, 4, 4);
const Shape bottom = line_of(0, 0, 4, 0), right = line_of(4, 0, 4, 4), top = line_of(4, 4, 0, 4),
            left = line_of(0, 4, 0, 0);
// Every line at 0 degrees, spacing 0.25, from y 0 to 4, x 0 to w.
std::vector<Seg> rows_across(double w) { return runs({0, 0, w, 0}, 0, 0.25, 17); }

// Thin rectangles 0.001 of an L of (0;0)-(10;1) and (0;1)-(1;8): 17 x 1e-6,
// the centroid (53.5 / 17, 36.5 / 17) x 1e-3 and about it Ix =
// 10 / 12 + 10 (0.5 - 36.5 / 17)^2 + 343 / 12 + 7 (4.5 - 36.5 / 17)^2 =
// 95.2990196 x 1e-12, each strip over whole rectangles.
constexpr double k_l = 0.001;
const double l_cy = 36.5 / 17,
             l_ix = 10.0 / 12 + 10 * (0.5 - l_cy) * (0.5 - l_cy) + 343.0 / 12 + 7 * (4.5 - l_cy) * (4.5 - l_cy);

const RepeatCase repeat_cases[] = {
    // 45 degrees: n . p from -2.83 to 2.83, lines k / 4 for k = -11 ... 11.
    {.name = "rectangle_twice",
     .picks = {rect4, rect4},
     .area = 16,
     .spacing = 0.25,
     .degrees = 45,
     .parts = {sq4},
     .lines = 23},
    // Measured on the curve: the sum of 0.004 x 2 sqrt(4 - u^2) over the
    // strips' middles u, 12.566494.
    {.name = "circle_twice",
     .picks = {{Shape::circle, 2, 2, 2}, {Shape::circle, 2, 2, 2}},
     .area = 12.566494,
     .tol = 1e-5},
    // 6 sqrt 3; its corners at x = -1 and 1 lie between strips.
    {.name = "hexagon_twice",
     .picks = {{Shape::hexagon, 0, 0, 2}, {Shape::hexagon, 0, 0, 2}},
     .area = 6 * std::sqrt(3.0),
     .tol = 1e-6},
    // 90 degrees: x = 0, 0.25 ... 4.
    {.name = "line_on_the_whole_bottom",
     .picks = {rect4, bottom},
     .area = 16,
     .spacing = 0.25,
     .degrees = 90,
     .parts = {sq4},
     .lines = 17,
     .through = runs({0, 0, 0, 4}, 0.25, 0, 17)},
    {.name = "line_on_half_the_bottom",
     .picks = {rect4, line_of(2, 0, 4, 0)},
     .area = 16,
     .spacing = 0.25,
     .degrees = 90,
     .parts = {sq4},
     .lines = 17,
     .through = runs({0, 0, 0, 4}, 0.25, 0, 17)},
    {.name = "five_lines_the_bottom_twice",
     .picks = {bottom, right, top, left, bottom},
     .area = 16,
     .spacing = 0.25,
     .degrees = 90,
     .parts = {sq4},
     .lines = 17,
     .through = runs({0, 0, 0, 4}, 0.25, 0, 17)},
    // 4 x 2 at 45 degrees: the chords cover 8.
    {.name = "stacked_with_a_line_on_the_joint",
     .picks = {rect_of(0, 0, 4, 1), rect_of(0, 1, 4, 2), line_of(0, 1, 4, 1)},
     .area = 8,
     .spacing = 0.25,
     .degrees = 45,
     .parts = {square_loop(0, 0, 4, 2)}},
    {.name = "four_lines_on_the_edges", .picks = {rect4, bottom, right, top, left}, .area = 16},
    {.name = "lines_on_bottom_and_top", .picks = {rect4, bottom, top}, .area = 16},
    {.name = "line_past_both_corners",
     .picks = {rect4, line_of(-1, 0, 5, 0)},
     .area = 16,
     .spacing = 0.25,
     .degrees = 45,
     .parts = {sq4}},
    {.name = "diagonal_inside",
     .picks = {rect4, line_of(1, 1, 3, 3)},
     .area = 16,
     .spacing = 0.25,
     .degrees = 0,
     .parts = {sq4},
     .through = rows_across(4)},
    {.name = "rooms_with_a_line_on_their_wall",
     .picks = {rect4, rect_of(4, 0, 8, 4), line_of(4, 0, 4, 4)},
     .area = 32,
     .spacing = 0.25,
     .degrees = 0,
     .parts = {square_loop(0, 0, 8, 4)},
     .through = rows_across(8)},
    // Four walls 0.25 thick: lines along the inner sides of the upright
    // walls run through the long walls too.
    {.name = "wall_ring_along_the_walls",
     .picks = {rect_of(0, 0, 12, 0.25), rect_of(0, 8.75, 12, 9), rect_of(0, 0.25, 0.25, 8.75),
               rect_of(11.75, 0.25, 12, 8.75)},
     .spacing = 0.25,
     .degrees = 90,
     .parts = {square_loop(0, 0, 12, 0.25), square_loop(0, 8.75, 12, 9), square_loop(0, 0.25, 0.25, 8.75),
               square_loop(11.75, 0.25, 12, 8.75)},
     .through = {{0.25, 0, 0.25, 9}, {11.75, 0, 11.75, 9}}},
    // Hexagons of radius 1 sharing the side (0.5; 0.866)-(1; 0): the first
    // one's diameter and on from it the second's bottom side.
    {.name = "two_hexagons_along_a_diameter",
     .picks = {{Shape::hexagon, 0, 0, 1}, {Shape::hexagon, 1.5, std::sqrt(3.0) / 2, 1}},
     .spacing = 0.1,
     .parts = {hexagon_loop(0, 0, 1), hexagon_loop(1.5, std::sqrt(3.0) / 2, 1)},
     .through = {{-1, 0, 2, 0}}},
    // A thousandth of the L of l_of_two_rectangles, its spacing too: the
    // same figures scaled, no line outside.
    {.name = "small_l",
     .picks = {rect_of(0, 0, 10 * k_l, k_l), rect_of(0, k_l, k_l, 8 * k_l)},
     .area = 17 * k_l * k_l,
     .tol = 17e-12,
     .cx = 53.5 / 17 * k_l,
     .cy = l_cy * k_l,
     .ix = l_ix * k_l * k_l * k_l * k_l,
     .spacing = 0.25 * k_l,
     .degrees = 45,
     .parts = {{{0, 0}, {10 * k_l, 0}, {10 * k_l, k_l}, {k_l, k_l}, {k_l, 8 * k_l}, {0, 8 * k_l}}},
     .cover_tol = 17e-12},
    // Controls. Rooms of four lines each sharing a wall drawn twice, and
    // of seven lines with the wall once.
    {.name = "rooms_of_lines_the_wall_twice",
     .picks = {bottom, right, top, left, line_of(4, 0, 8, 0), line_of(8, 0, 8, 4), line_of(8, 4, 4, 4),
               line_of(4, 4, 4, 0)},
     .area = 32,
     .spacing = 0.25,
     .degrees = 0,
     .parts = {square_loop(0, 0, 8, 4)},
     .through = rows_across(8)},
    {.name = "rooms_of_seven_lines",
     .picks = {bottom, right, top, left, line_of(4, 0, 8, 0), line_of(8, 0, 8, 4), line_of(8, 4, 4, 4)},
     .area = 32,
     .spacing = 0.25,
     .degrees = 0,
     .parts = {square_loop(0, 0, 8, 4)},
     .through = rows_across(8)},
    {.name = "rectangle_beside_a_room_of_lines",
     .picks = {rect4, line_of(4, 0, 8, 0), line_of(8, 0, 8, 4), line_of(8, 4, 4, 4), line_of(4, 4, 4, 0)},
     .area = 32,
     .spacing = 0.25,
     .degrees = 0,
     .parts = {square_loop(0, 0, 8, 4)},
     .through = rows_across(8)},
    {.name = "bottom_of_two_overlapping_lines",
     .picks = {line_of(0, 0, 3, 0), line_of(1, 0, 4, 0), right, top, left},
     .area = 16,
     .spacing = 0.25,
     .degrees = 90,
     .parts = {sq4},
     .through = runs({0, 0, 0, 4}, 0.25, 0, 17)},
    // A curve closed within 0.0001 of its start, alone and as a hole.
    {.name = "closed_curve", .picks = {{Shape::curve}}, .area = curve_area, .tol = 0.02},
    {.name = "closed_curve_in_a_rectangle", .picks = {rect4, {Shape::curve}}, .area = 16 - curve_area, .tol = 0.02},
};
INSTANTIATE_TEST_SUITE_P(Cases, HatchRepeatedEdges, testing::ValuesIn(repeat_cases),
                         [](const testing::TestParamInfo<RepeatCase>& i) { return std::string(i.param.name); });

TEST(HatchSweep, AComb) {
    // 51 teeth: a line across them is cut 102 times, beyond the table.
    std::vector<std::pair<double, double>> pts{{0, 0}, {102, 0}};
    for (int t = 50; t >= 0; --t) {
        pts.push_back({2.0 * t + 1.5, 5});
        pts.push_back({2.0 * t + 1, 1});
        pts.push_back({2.0 * t + 0.5, 5});
        pts.push_back({2.0 * t, 1});
    }
    run_in_program([pts] {
        add_line(-20, -20, -10, -10);
        put_boundary(polygon(pts));
        const std::int16_t before = number_of_objects;
        answers().expect(too_many_cuts_word);
        const std::vector<Seg> got = hatch_with(1, 0, 0);
        EXPECT_TRUE(answers().done());
        EXPECT_TRUE(got.empty());
        EXPECT_EQ(number_of_objects, before);
        EXPECT_EQ(users_defs.hatch_number, 1);
    });
}

struct RefusalCase {
    const char* name;
    double spacing;
    int error;
};

class HatchRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(HatchRefusal, SaysSoAndDrawsNothing) {
    const RefusalCase c = GetParam();
    run_in_program([c] {
        put_boundary(square);
        const std::int16_t before = number_of_objects;
        answers().expect(error_text(c.error));
        EXPECT_TRUE(hatch_with(c.spacing, 0, 0).empty());
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, before);
        EXPECT_EQ(lines_swept, 0);
        EXPECT_EQ(users_defs.hatch_number, 1);
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, HatchRefusal,
                         testing::Values(RefusalCase{"zero", 0, 232}, RefusalCase{"negative", -1, 232},
                                         RefusalCase{"not_a_number", std::nan(""), 232},
                                         RefusalCase{"too_fine_for_the_workfile", 1e-9, 72}),
                         [](const testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.name); });

// A hatch refused part way, when the workfile runs out of room, takes its
// lines back without a pixel of the boundary they ended on.
TEST(HatchRefusedPartWay, LeavesTheBoundaryWhole) {
    Session s;
    std::vector<std::uint32_t> drawn;
    std::uint16_t size_before = 0;
    std::int16_t before = 0;
    s.then([&] {
        ASSERT_EQ(open_hatch_file(), 1);
        // A slanted four-sided boundary, drawn as lines.
        const std::vector<std::pair<double, double>> pts{{1, 1}, {5, 1.6}, {4.4, 4.5}, {0.8, 3.9}};
        for (const Seg& e : polygon(pts)) add_line(e.x1, e.y1, e.x2, e.y2);
        put_boundary(polygon(pts));
        SketchWindow();
        drawn = myCGrafPtr->pixels();
        before = number_of_objects;
        // Room for three of the six lines at 0.6 apart: refused at the fourth.
        size_before = worksize;
        worksize = static_cast<std::uint16_t>(number_of_objects + 5 + 3);
        answers().expect(error_text(72));
        EXPECT_TRUE(hatch_with(0.6, 0.1, 0).empty());
        worksize = size_before;
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, before);
    });
    s.then([&] {
        Get_Drawing();
        EXPECT_TRUE(myCGrafPtr->pixels() == drawn) << "the boundary lost pixels";
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

TEST(HatchUndo, TakesTheSquaresLinesBackAndGivesThemAgain) {
    run_in_program([] {
        put_boundary(square);
        const std::int16_t first = number_of_objects;
        ASSERT_EQ(hatch_with(1, 0, 0).size(), 5u);
        std::vector<ObjectRec> made;
        for (int n = first; n < number_of_objects; ++n) made.push_back(stored(n));
        ASSERT_EQ(made.size() * sizeof(ObjectRec), 640u);
        do_undo();
        int live = 0;
        for (int n = first; n < number_of_objects; ++n) live += is_live_object(stored(n));
        EXPECT_EQ(live, 0);
        do_undo();
        ASSERT_EQ(number_of_objects, first + 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(std::memcmp(stored(first + i).b, made[i].b, sizeof(ObjectRec)), 0) << i;
        EXPECT_EQ(users_defs.hatch_number, 2);
    });
}

}  // namespace
