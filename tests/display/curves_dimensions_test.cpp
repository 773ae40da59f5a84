#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/bezier.h"
#include "display/dimensions.h"
#include "display/graphics_unit.h"
#include "display/object_renderer.h"
#include "display/screen.h"
#include "store/geometry.h"
#include "tests/support/segment_cut.h"
#include "tests/display/renderer_fixture.h"
#include "tests/support/pixels.h"

using drav::test::adim_rec;
using drav::test::bezier_rec;
using drav::test::ldim_rec;
using drav::test::pixel_rows;
using drav::test::Renderer;
using drav::test::rows;

namespace drav {
namespace {

double cubic(double p0, double p1, double p2, double p3, double t) {
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

TEST_F(Renderer, BezierPointsComeFromForwardDifferences) {
    const ObjectRec b = bezier_rec(2, 2, 1, 3, 4, -1, 6, 1);
    clip_it = 0;
    for (std::uint16_t finest : {0, 1}) {
        max_resolution = finest;
        const int n = finest ? 40 : 20;
        const std::vector<double> v = traced(b);
        ASSERT_EQ(v.size(), 2u * (n + 1));
        for (int k = 0; k <= n; ++k) {
            const double t = static_cast<double>(k) / n;
            EXPECT_NEAR(v[2 * k], cubic(2, 3, 6, 8, t), 1e-9) << k;
            EXPECT_NEAR(v[2 * k + 1], cubic(2, 5, 1, 3, t), 1e-9) << k;
        }
        // The step matrix in use is, bit for bit, the one the step's
        // scaling and the cubic basis give.
        double want[4][4] = {{0, 0, 0, 1}, {1, 1, 1, 0}, {6, 2, 0, 0}, {6, 0, 0, 0}};
        const double basis[4][4] = {{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 3, 0, 0}, {1, 0, 0, 0}};
        set_eepsilon(want, 1.0 / n);
        matmult(want, basis);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_EQ(eepsilon[i][j], want[i][j]) << n << " " << i << " " << j;
    }
}

TEST_F(Renderer, BezierOutsideTheViewDrawsNothingUnlessClippingIsOff) {
    const ObjectRec b = bezier_rec(30, 2, 1, 3, 4, -1, 6, 1);
    EXPECT_TRUE(traced(b).empty());
    EXPECT_EQ(clipped, 0);
    clip_it = 0;
    EXPECT_EQ(traced(b).size(), 42u);
    EXPECT_EQ(clipped, 1);
}

// Both ends above the view (y 10), the controls below it: the curve dips in
// to y = (12 + 3 * 6 + 3 * 6 + 12) / 8 = 7.5 at its middle, x = (4 + 15 +
// 27 + 10) / 8 = 7, so it is drawn though its ends and its end box lie
// outside. Raised 3, its lowest point is 10.5 and nothing shows. With the
// first control level with the ends and the second twice as low, the middle
// is (12 + 3 * 12 + 0 + 12) / 8 = 7.5 again: only the second control's drop
// brings it in.
TEST_F(Renderer, ABezierThatEntersTheViewOnlyByItsBulgeIsDrawn) {
    struct Case {
        const char* what;
        double y, c1y, c2y;
        std::uint16_t clipped;
    };
    const Case cases[] = {{"dipping in", 12, -6, -6, 1},
                          {"raised clear", 15, -6, -6, 0},
                          {"dipping in by its second control", 12, 0, -12, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ObjectRec b = bezier_rec(4, c.y, 1, c.c1y, 5, c.c2y, 6, 0);
        clipped = 1 - c.clipped;
        const std::vector<double> v = traced(b);
        EXPECT_EQ(clipped, c.clipped);
        if (!c.clipped) {
            EXPECT_TRUE(v.empty());
            continue;
        }
        // Some vertex lies at the middle of the curve, inside the view.
        bool middle = false;
        for (std::size_t i = 0; i + 1 < v.size(); i += 2)
            if (std::fabs(v[i] - 7) < 1e-9 && std::fabs(v[i + 1] - 7.5) < 1e-9) middle = true;
        EXPECT_TRUE(middle);
    }
    // Drawn, it blackens the pixel of its middle: (70, 100 - 75).
    myCGrafPtr->erase_rect(offRect);
    setdrawmode(mode_draw);
    const ObjectRec b = bezier_rec(4, 12, 1, -6, 5, -6, 6, 0);
    show(mode_draw, &b);
    EXPECT_NE(myCGrafPtr->row(25)[70], plat::white_pixel);
}

// Curves whose ends or control points lie off the view (0..20 x 0..10): the
// pieces traced are the 20 chords of the cubic, each cut where it crosses
// an edge and left out where it lies beyond one; drawn, the curve inks the
// pixel where it comes in across the edge. A b-spline is drawn as its spans,
// Beziers joined end to start with their controls in line across each join.
TEST_F(Renderer, CurvesReachingOffTheViewAreCutWhereTheyCrossItsEdges) {
    struct Curve {
        double x[4], y[4];
    };
    struct Case {
        const char* what;
        std::vector<Curve> spans;
    };
    const Case cases[] = {
        {"from beyond the left edge out through the top", {{{-3, 6, 13.7, 17.2}, {4.2, 1.3, 14, 13.1}}}},
        {"in at the right edge, out through the top", {{{24.5, 12, 3, 9.1}, {7.3, -6, 19, 12.6}}}},
        {"ends inside, controls beyond the top", {{{2.3, -8, 31, 17.6}, {3.1, 14, 17, 2.2}}}},
        {"only its end inside, the rest beyond the left edge", {{{-6.2, -4.1, -1.7, 3.6}, {4.3, 8.2, 1.9, 5.2}}}},
        {"a b-spline's spans, controls beyond left, top and right",
         {{{-4.1, -1.3, 3.9, 7.4}, {8.3, 15.2, 12.6, 6.1}},
          {{7.4, 10.9, 26.3, 23.2}, {6.1, -0.4, 9.7, 4.4}},
          {{23.2, 20.1, 14.8, 12.5}, {4.4, -0.9, 12.2, 11.7}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> want;
        std::vector<ObjectRec> recs;
        for (const Curve& k : c.spans) {
            recs.push_back(bezier_rec(k.x[0], k.y[0], k.x[1] - k.x[0], k.y[1] - k.y[0], k.x[2] - k.x[0],
                                      k.y[2] - k.y[0], k.x[3] - k.x[0], k.y[3] - k.y[0]));
            for (int i = 0; i < 20; ++i) {
                const double ax = cubic(k.x[0], k.x[1], k.x[2], k.x[3], i / 20.0);
                const double ay = cubic(k.y[0], k.y[1], k.y[2], k.y[3], i / 20.0);
                const double bx = cubic(k.x[0], k.x[1], k.x[2], k.x[3], (i + 1) / 20.0);
                const double by = cubic(k.y[0], k.y[1], k.y[2], k.y[3], (i + 1) / 20.0);
                double cut[4];
                if (drav::test::inside_part(ax, ay, bx, by, 0, 20, 0, 10, cut)) want.insert(want.end(), cut, cut + 4);
            }
        }
        std::vector<double> got;
        trace_sink = &got;
        save_pts = 1;
        for (const ObjectRec& r : recs) show(mode_trace, &r);
        save_pts = 0;
        trace_sink = nullptr;
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
        // Drawn: where a piece is cut at the left or the top edge it inks
        // the pixel there, column trunc(10 x + 0.5), port row 100 -
        // trunc(10 y + 0.5), or the next one along the edge (the line
        // straight into a view of the list is cut at the list's canvas and
        // its steps are the whole line's).
        myCGrafPtr->erase_rect(offRect);
        setdrawmode(mode_draw);
        for (const ObjectRec& r : recs) show(mode_draw, &r);
        int edges = 0;
        for (std::size_t i = 0; i < want.size(); i += 2) {
            const double x = want[i], y = want[i + 1];
            if (std::fabs(x) > 1e-9 && std::fabs(y - 10) > 1e-9) continue;
            ++edges;
            const int col = static_cast<int>(10 * x + 0.5), row = 100 - static_cast<int>(10 * y + 0.5);
            const bool on_left = std::fabs(x) <= 1e-9;
            bool inked = false;
            for (int d = -1; d <= 1; ++d) {
                const int c = on_left ? col : col + d, r = on_left ? row + d : row;
                if (c >= 0 && r >= 0 && r < 100 && myCGrafPtr->row(r)[c] != plat::white_pixel) inked = true;
            }
            EXPECT_TRUE(inked) << x << ", " << y;
        }
        EXPECT_GT(edges, 0);
    }
}

TEST_F(Renderer, AWideBezierClosesExactlyOnItsFirstEdgesStart) {
    ObjectRec b = bezier_rec(2, 2, 1, 3, 4, -1, 6, 1);
    b.b[obj::width] = 3;  // half band 0.1
    const std::vector<double> v = traced(b);
    ASSERT_EQ(v.size(), 2u * 43);  // 20 out, the end side, 20 back, the start side
    EXPECT_DOUBLE_EQ(v[0], 2);
    EXPECT_DOUBLE_EQ(v[1], 1.9);
    EXPECT_EQ(v[v.size() - 2], v[0]);
    EXPECT_EQ(v[v.size() - 1], v[1]);
    EXPECT_NEAR(v[2 * 21], 8, 1e-9);  // the outer edge starts at the end point
    EXPECT_NEAR(v[2 * 21 + 1], 3.1, 1e-9);
}

// The guide runs along P2 - P3 from P3, a view width (20) each way: with P2
// on P3 horizontal; with P2 - P3 = (-3, 4), along (-0.6, 0.8).
TEST_F(Renderer, BezierGuideRunsAViewportWidthEachSideOfTheEnd) {
    bez_guides = 1;
    clip_it = 0;
    struct Case {
        double c2x, c2y;
        std::vector<double> guide;
    };
    const Case cases[] = {{4, 1, {6 - 20, 3, 6 + 20, 3}}, {1, 5, {6 + 12, 3 - 16, 6 - 12, 3 + 16}}};
    for (const Case& c : cases) {
        const std::vector<double> v = traced(bezier_rec(2, 2, 1, 3, c.c2x, c.c2y, 4, 1));
        ASSERT_GE(v.size(), 4u);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[v.size() - 4 + i], c.guide[i], 1e-9) << c.c2x << " " << i;
    }
    bez_guides = 0;
}

TEST(LinearDimension, ExtensionLinesByOrientation) {
    output_defs = {};
    output_defs.ext_line_gap = 0.1;
    struct Case {
        const char* what;
        double second_x, second_y, offset;
        std::uint16_t mode;
        std::vector<double> corners;  // x1 y1 x2 y2 x3 y3 x4 y4
    };
    const Case cases[] = {
        {"aligned", 3, 0, 2, 0, {1, 1.1, 4, 1.1, 1, 3.1, 4, 3.1}},
        {"aligned upward", 0, 3, 2, 0, {0.9, 1, 0.9, 4, -1.1, 1, -1.1, 4}},
        {"below", 3, 0, -2, 0, {1, 0.9, 4, 0.9, 1, -1.1, 4, -1.1}},
        {"horizontal", 3, 1, 2, ldim::horizontal, {1, 1.1, 4, 2.1, 1, 3.1, 4, 3.1}},
        {"vertical", 1, 3, 2, ldim::vertical, {1.1, 1, 2.1, 4, 3.1, 1, 3.1, 4}},
        {"both bits: horizontal", 3, 1, 2, ldim::horizontal | ldim::vertical, {1, 1.1, 4, 2.1, 1, 3.1, 4, 3.1}},
    };
    for (const Case& c : cases) {
        const ObjectRec r = ldim_rec(1, 1, c.second_x, c.second_y, c.offset, c.mode);
        std::vector<double> got(8);
        getldimcorners(&r, &got[0], &got[1], &got[2], &got[3], &got[4], &got[5], &got[6], &got[7]);
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(got[i], c.corners[i], 1e-9) << c.what << " " << i;
    }
}

// P (0.5, 0.5), the second point 1.5 to the right, the dimension line 0.6
// above; arrows of 3 pixels: 0.3 in the drawing, or 0.6 on paper at a plot
// scale of 2 paper units to the drawing's one.
TEST_F(Renderer, LinearDimensionStyles) {
    constexpr std::uint16_t both = ldim::ext1 | ldim::ext2 | (1 << ldim::arrow_shift);
    struct Case {
        std::uint16_t mode;
        std::string picture;
        double plot_scale = 1, arrow = 0.3;
        std::uint16_t flags = 0;
    };
    const std::string plain =
        rows({".........................", ".........................", "........#........#.......",
              ".....###..........###....", ".....################....", ".....#.##........##.#....",
              ".....#..............#....", ".....#..............#...."});
    const std::string outside = rows({".........................", ".........................",
                                      "..#....................#.", "...###..............###..",
                                      "######..............#####", "..##.#..............#.##.",
                                      ".....#..............#....", ".....#..............#...."});
    const Case cases[] = {
        {both, plain},
        {both | ldim::arrows_outside, outside},
        {both | ldim::arrows_outside | ldim::broken, outside},
        {both | ldim::broken, rows({".........................", ".........................",
                                    "........#........#.......", ".....###..........###....",
                                    ".....#######...######....", ".....#.##........##.#....",
                                    ".....#..............#....", ".....#..............#...."})},
        {both, plain, 2, 0.6, of_arrow_on_paper},
    };
    for (const Case& c : cases) {
        output_defs.plot_scale = c.plot_scale;
        output_defs.arrow_length = c.arrow;
        output_defs.flags = c.flags;
        cleargraphics();
        const ObjectRec r = ldim_rec(0.5, 0.5, 1.5, 0, 0.6, c.mode, 0.2, 0.75);
        show(mode_draw, &r);
        EXPECT_EQ(pixel_rows(*myCGrafPtr, 0, 85, 25, 8), c.picture) << c.mode << " at plot scale " << c.plot_scale;
    }
}

// A right angle at the vertex (0.5, 0.5), the arc of radius 1.3.
TEST_F(Renderer, AngularDimensionArcsExtensionLinesAndArrows) {
    constexpr std::uint16_t both = adim::ext1 | adim::ext2 | (1 << adim::arrow_shift);
    const auto drawn = [](const ObjectRec& r) {
        cleargraphics();
        show(mode_draw, &r);
        return pixel_rows(*myCGrafPtr, 3, 80, 18, 17);
    };
    output_defs.arrow_length = 0.3;
    const std::string plain = drawn(adim_rec(1.5, 0.5, 0, half_pie, 1.0, 0.3, both));
    EXPECT_EQ(plain, rows({".....#............",
                           "..###.............",
                           "..##..............",
                           "..#.####..........",
                           "..#.....##........",
                           "..........#.......",
                           "...........#......",
                           "............#.....",
                           ".............#....",
                           ".............#....",
                           "..............#...",
                           "..............#...",
                           "..............#..#",
                           "..............#.#.",
                           "...............##.",
                           ".............####.",
                           ".................."}));
    // A text gap beyond the dimensioned angle: each piece is the whole arc.
    EXPECT_EQ(drawn(adim_rec(1.5, 0.5, 0, half_pie, 1.0, 0.3, both | adim::broken, 0.1, pie)), plain);
    EXPECT_NE(drawn(adim_rec(1.5, 0.5, 0, half_pie, 1.0, 0.3, both | adim::broken, 0.2, quart_pie)), plain);
}

}  // namespace
}  // namespace drav
