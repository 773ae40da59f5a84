// Markers and arrows, circles, arcs, ellipses and polygons on a recording:
// the pen moves mapped back into drawing units.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <cstring>
#include <algorithm>

#include "display/stroke_text.h"
#include "plot/plot_output.h"
#include "store/record_ops.h"
#include "store/geometry.h"
#include "store/units.h"
#include "tests/plot/plot_fixture.h"

namespace drav::test {
namespace {

constexpr double pi = std::numbers::pi;

// A point of a pen move: 'm' or 'l' and where, in drawing units.
struct Move {
    char op;
    double x, y;
};

// The page of the usual set-up (5.76 points a unit) shifted off the origin,
// with limits far out, arrows 1 long at half-angle π/6, ticks 1.
class Output : public testing::Test {
protected:
    // Replaced by clear(), which also points the plotting code at it. TearDown detaches it before
    // the member is destroyed, so the plotting code is never left holding a freed context.
    std::unique_ptr<plat::VectorContext> ctx = plat::VectorContext::for_recording();
    // A copy of output_defs taken before SetUp changes it and put back in TearDown, so no test's
    // sizes or flags reach the next.
    OutputRec saved_output{};
    void SetUp() override {
        opencossin();
        init_poly();
        init_worldunits();  // conversions between output units, as start-up makes them
        PlValidate();
        // Both resolutions are 72, matching the 72 points an inch that the point figures in these
        // tests use.
        theHPlotRec()->hRes = theHPlotRec()->vRes = 72;
        clear();
        // Device = unit × 5.76 plus the shift: x = 3 lands at 3 × 5.76 − 40 = −22.72 and y = 4 at
        // 4 × 5.76 + 25 = 48.04, as the device-text test checks; moves() undoes this.
        convert(5.76, 5.76, -40, 25);
        // The limits are in device points, ±1e5, far beyond anything the tests draw; the text test
        // places a box just past −1e5 to reach them.
        pleft = pbot = -1e5;
        pright = ptop = 1e5;
        zero_info(pinfo);
        saved_output = output_defs;
        output_defs.paper_units = 1;
        // Bit 0 set: in the marker cases a style with this bit returns a type-1 head to its first
        // wing, closing it.
        output_defs.flags = 1;
        output_defs.arrow_length = 1;
        output_defs.arrow_half_angle = pi / 6;
        output_defs.dim_mark_half_size = 1;
    }
    void TearDown() override {
        output_defs = saved_output;
        set_plot_context(nullptr);
    }
    // Sets the globals that map drawing units to the device: device x = x × sx + ox, device y = y
    // × sy + oy.
    static void convert(double sx, double sy, double ox, double oy) {
        xconvert = sx;
        yconvert = sy;
        xshift = ox;
        yshift = oy;
    }
    // Only move and line calls become Moves; curves, strokes and text are left out, so circles
    // drawn as curves show nothing here.
    std::vector<Move> moves() const {
        std::vector<Move> out;
        for (const auto& c : *ctx->recording())
            if (c.op == "move" || c.op == "line")
                out.push_back({c.op[0], (c.args[0] - xshift) / xconvert, (c.args[1] - yshift) / yconvert});
        return out;
    }
    int count(const char* op) const { return count_op(*ctx->recording(), op); }
    // A fresh recording, the pen away from anything a test draws.
    void clear() {
        ctx = plat::VectorContext::for_recording();
        // Re-pointed after each replacement, since the assignment above freed the old context.
        set_plot_context(ctx.get());
        theHPlotRec()->lastX = theHPlotRec()->lastY = -7777;
    }
};

// One line per move at six decimals, for failure messages.
std::string listed(const std::vector<Move>& m) {
    std::string s;
    char buf[64];
    for (const Move& v : m) {
        std::snprintf(buf, sizeof buf, "%c %.6f %.6f\n", v.op, v.x, v.y);
        s += buf;
    }
    return s;
}

void expect_moves(const std::vector<Move>& got, const std::vector<Move>& want, double tol = 1e-6) {
    // ASSERT returns from this function on a size mismatch, so the loop never indexes past either
    // vector; the default tolerance suits expectations written to six decimals, like 9.133975.
    ASSERT_EQ(got.size(), want.size()) << listed(got);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].op, want[i].op) << i;
        EXPECT_NEAR(got[i].x, want[i].x, tol) << i;
        EXPECT_NEAR(got[i].y, want[i].y, tol) << i;
    }
}

TEST_F(Output, MarkerTypesDrawTheirFigures) {
    struct Case {
        int type, style;
        double x, y, a;
        std::vector<Move> want;
    };
    // cos(π/6) and cos(π/4), the half-angle and slash offsets the cases are written in.
    const double c = 0.8660254037844386, h = 0.7071067811865476;
    // Type 1 at (10, 0) facing 0: the wings sit one arrow length back at ±π/6, x = 10 − cos(π/6) =
    // 9.133975, y = ±sin(π/6) = ±0.5. Style 1 returns to the first wing; styles 0 and 2 leave the
    // head open. Types 2 and 3 are slashes of half-size 1 through the point, 4 and 5 a slash plus
    // a unit stroke along the angle, 6 a head plus a half-unit stroke; 0 and 7 draw nothing.
    const Case cases[] = {
        {1, 1, 10, 0, 0, {{'m', 9.133975, 0.5}, {'l', 10, 0}, {'l', 9.133975, -0.5}, {'l', 9.133975, 0.5}}},
        {1, 0, 10, 0, 0, {{'m', 9.133975, 0.5}, {'l', 10, 0}, {'l', 9.133975, -0.5}}},
        {1, 2, -3, 7.5, pi / 2, {{'m', -3.5, 7.5 - c}, {'l', -3, 7.5}, {'l', -2.5, 7.5 - c}}},
        {2, 1, 4, -2, 0, {{'m', 4 - h, -2 + h}, {'l', 4 + h, -2 - h}}},
        {3, 1, 4, -2, 0, {{'m', 4 - h, -2 - h}, {'l', 4 + h, -2 + h}}},
        {4, 1, 4, -2, 0, {{'m', 4 - h, -2 + h}, {'l', 4 + h, -2 - h}, {'m', 4, -2}, {'l', 5, -2}}},
        {5, 1, 4, -2, pi, {{'m', 4 + h, -2 + h}, {'l', 4 - h, -2 - h}, {'m', 4, -2}, {'l', 3, -2}}},
        {6, 0, 10, 0, 0, {{'m', 9.133975, 0.5}, {'l', 10, 0}, {'l', 9.133975, -0.5}, {'m', 10, 0}, {'l', 10.5, 0}}},
        {0, 1, 10, 0, 0, {}},
        {7, 1, 10, 0, 0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        clear();
        // The case's style is the whole flags word, so no other output bit is on.
        output_defs.flags = static_cast<std::uint16_t>(k.style);
        plot_arrow(k.x, k.y, k.a, k.type);
        // A figure that ends where it began draws every side from its first move.
        std::vector<Move> got = moves();
        expect_moves(got, k.want);
    }
}

TEST_F(Output, SizesOnPaperFollowTheScale) {
    // 0.125 inch at 5.76 points a unit: 1.5625 units, 9 points.
    output_defs.flags = of_arrow_on_paper;
    output_defs.arrow_length = 0.125;
    plot_arrow(2, 3, 0, 1);
    const auto m = moves();
    ASSERT_EQ(m.size(), 3u) << listed(m);
    // The wing sits one arrow length back at π/6, so its x offset from the tip is length ×
    // cos(π/6).
    EXPECT_NEAR(m[1].x - m[0].x, 1.5625 * std::cos(pi / 6), 1e-9);
    EXPECT_NEAR((m[1].x - m[0].x) * xconvert, 9 * std::cos(pi / 6), 1e-9);
    // Without the bit the number is a drawing length.
    clear();
    output_defs.flags = 0;
    plot_arrow(2, 3, 0, 1);
    EXPECT_NEAR(moves()[1].x - moves()[0].x, 0.125 * std::cos(pi / 6), 1e-9);
    // Ticks follow bit 3.
    clear();
    output_defs.flags = of_dim_sizes_on_paper;
    output_defs.dim_mark_half_size = 0.08;
    plot_arrow(2, 3, 0, 2);
    // 0.08 inch at 72 points an inch is 5.76 points, exactly 1 unit (12.5 units an inch), so the
    // π/4 slash of half-size 1 spans 2 × cos(π/4) in x.
    EXPECT_NEAR(moves()[1].x - moves()[0].x, 2 * 0.08 * 12.5 * std::cos(pi / 4), 1e-9);
}

TEST_F(Output, ADimensionLineCarriesAMarkerAtEachEndPointingOut) {
    output_defs.flags = 0;
    pinfo = ldim_rec(0, 0, 10, 0, 2, 0);
    set_rec_u16(pinfo, ldim::mode, 1 << ldim::arrow_shift);
    // With a last argument of 1 both ends get a marker: the start's faces π, so its wings lie
    // ahead of it at +cos(π/6) = 0.866025, and the end's faces 0.
    plot_do_arrow(0, 0, 10, 0, 1);
    expect_moves(moves(), {{'m', 0.866025, -0.5}, {'l', 0, 0}, {'l', 0.866025, 0.5},
                           {'m', 0, 0}, {'l', 10, 0},
                           {'m', 9.133975, 0.5}, {'l', 10, 0}, {'l', 9.133975, -0.5}});
    // One marker only; a zero-length line faces 0 (and π at the start).
    clear();
    plot_do_arrow(5, 5, 0, 0, 0);
    expect_moves(moves(), {{'m', 5, 5}, {'l', 5, 5}, {'m', 4.133975, 5.5}, {'l', 5, 5}, {'l', 4.133975, 4.5}});
    // An angular dimension keeps its type in bits 6-4.
    clear();
    pinfo = adim_rec(1, 0, 0, pi / 2, 1, 1, 2 << adim::arrow_shift);
    plot_do_arrow(0, 0, 0, 4, 0);
    const auto m = moves();
    // Four moves: the line and then the type-2 slash at (0, 4). Facing π/2, the slash's first end,
    // (−h, h) from the point when facing 0, turns to (−h, −h).
    ASSERT_EQ(m.size(), 4u);
    EXPECT_NEAR(m[2].x, -0.707107, 1e-6);
    EXPECT_NEAR(m[2].y, 4 - 0.707107, 1e-6);
}

TEST_F(Output, LinesPointsAndCurvesEndInAnArrowhead) {
    struct Case {
        ObjectRec rec;
        double x, y, a;
    };
    // A point carries its arrow direction in its rotation.
    ObjectRec point = object(ok_point, 3, -4);
    set_rec_f64(point, obj::rotation, pi / 2);
    // line_rec takes a start and an offset: the last line ends at (1 − 3, 1 − 3) = (−2, −2)
    // heading 5π/4, and the second, of zero offset, puts its head at its start facing 0.
    const Case cases[] = {
        {line_rec(0, 0, 10, 0), 10, 0, 0},
        {line_rec(6, 2, 0, 0), 6, 2, 0},
        {point, 3, -4, pi / 2},
        {bezier_rec(7, 7, 0, 0, 0, 0, 0, 0), 7, 7, 0},
        {line_rec(1, 1, -3, -3), -2, -2, 5 * pi / 4},
    };
    output_defs.flags = 0;
    for (const Case& k : cases) {
        clear();
        pinfo = k.rec;
        // Marks set for an end marker; the checks below find a type-1 head, open because flags are
        // 0.
        set_obj_density_marks(pinfo, 0, 1, 0);
        const int kind = obj_kind(pinfo);
        if (kind == ok_line) plot_lineo();
        if (kind == ok_point) plot_point();
        if (kind == ok_bezier) plot_bezier();
        const auto m = moves();
        ASSERT_GE(m.size(), 3u);
        // With an arrow length of 1 the first wing sits at the tip less (cos(a − π/6), sin(a −
        // π/6)).
        const double cx = std::cos(k.a - pi / 6), sy = std::sin(k.a - pi / 6);
        // The head is the last three moves: first wing, tip, second wing.
        const std::size_t first = m.size() - 3;
        EXPECT_NEAR(m[first].x, k.x - cx, 1e-9) << kind;
        EXPECT_NEAR(m[first].y, k.y - sy, 1e-9) << kind;
        EXPECT_NEAR(m[first + 1].x, k.x, 1e-9) << kind;
        EXPECT_NEAR(m[first + 1].y, k.y, 1e-9) << kind;
        if (kind == ok_bezier) {
            // The curve itself comes out as 41 pen points before the head's three.
            EXPECT_EQ(m.size(), 41u + 3u);
        }
    }
}

// ---- Circles, arcs, ellipses, polygons ----

std::vector<Move> on_circle(double cx, double cy, double r, std::initializer_list<double> degrees, char first = 'l') {
    std::vector<Move> out;
    for (double d : degrees) {
        // Degrees in, drawing units out; only the first point takes the given op, and every later
        // one is 'l'.
        out.push_back({first, cx + r * std::cos(d * pi / 180), cy + r * std::sin(d * pi / 180)});
        first = 'l';
    }
    return out;
}

TEST_F(Output, AnArcHasMoreSidesTheLargerItIsOnPaper) {
    convert(72, 72, 30, -12);
    struct Case {
        double radius;
        int sides;
    };
    // At 72 points a unit the radii are 14.4, 36, 144 and 360 points on paper, giving 30, 60, 180
    // and 360 sides.
    for (const Case& k : {Case{0.2, 30}, Case{0.5, 60}, Case{2, 180}, Case{5, 360}}) {
        clear();
        // From 0.5° almost the whole way round to 0.25°: every vertex.
        pinfo = ellipse_rec(1.5, -2, k.radius, k.radius, 0, 0.5 * pi / 180, 0.25 * pi / 180);
        plot_ellipse();
        // With 30 sides the vertices lie 12° apart: from 0.5° the lines reach 12°, 24°, … 360°,
        // thirty of them, then the exact end at 0.25°, 31 in all.
        EXPECT_EQ(count("line"), k.sides + 1) << k.radius;
        EXPECT_EQ(count("curve"), 0);
    }
}

TEST_F(Output, AnArcRunsFromItsExactStartOverTheVerticesToItsExactEnd) {
    convert(72, 72, 30, -12);
    // Radius 5 at 72 points a unit is 360 points, so the vertices fall on whole degrees.
    const double b = 350.5 * pi / 180, e = 10.5 * pi / 180;
    pinfo = ellipse_rec(1.5, -2, 5, 5, 0, b, e);
    plot_ellipse();
    std::vector<Move> want = on_circle(1.5, -2, 5, {350.5}, 'm');
    for (int v = 351; v <= 360; ++v) want.push_back(on_circle(1.5, -2, 5, {double(v)})[0]);
    for (int v = 1; v <= 10; ++v) want.push_back(on_circle(1.5, -2, 5, {double(v)})[0]);
    want.push_back(on_circle(1.5, -2, 5, {10.5})[0]);
    expect_moves(moves(), want, 1e-9);
    // Clockwise: 350 down to 11.
    clear();
    pinfo = ellipse_rec(1.5, -2, 5, 5, 0, b, e, true);
    plot_ellipse();
    want = on_circle(1.5, -2, 5, {350.5}, 'm');
    // Clockwise from 350.5° to 10.5° is the long way, 340° through every whole degree from 350
    // down to 11.
    for (int v = 350; v >= 11; --v) want.push_back(on_circle(1.5, -2, 5, {double(v)})[0]);
    want.push_back(on_circle(1.5, -2, 5, {10.5})[0]);
    expect_moves(moves(), want, 1e-9);
    // Angles outside a turn are brought into it first.
    clear();
    // b − 4π and e + 2π reduce to the same angles, so the moves match the clockwise case.
    pinfo = ellipse_rec(1.5, -2, 5, 5, 0, b - 4 * pi, e + 2 * pi, true);
    plot_ellipse();
    expect_moves(moves(), want, 1e-9);
}

TEST_F(Output, AnAngleOfExactly350DegreesCountsOnSide349) {
    convert(72, 72, 0, 0);
    const double below = 6.108652381980153;
    // below is the double just under degrad(350).
    EXPECT_EQ(degrad(350), std::nextafter(below, 7.0));
    struct Case {
        double begin;
        int lines;  // vertex 350 lies between the ends when begin is on side 349
    };
    for (const Case& k : {Case{below, 2}, Case{degrad(350), 1}}) {
        clear();
        pinfo = ellipse_rec(0, 0, 5, 5, 0, k.begin, 350.5 * pi / 180);
        plot_ellipse();
        // Begun one step under 350°, the pen passes vertex 350 and then the end (2 lines); begun
        // at degrad(350), it goes straight to 350.5° (1 line).
        EXPECT_EQ(count("line"), k.lines) << k.begin;
    }
}

TEST_F(Output, PolygonsTurnWithTheFigure) {
    // A hexagon about (3, -2), radius 2, turned by 30°, begin = end = 1 rad.
    pinfo = ellipse_rec(3, -2, 2, 2, pi / 6, 1, 1, false, 6);
    plot_ellipse();
    // Begin and end of 1 rad don't cut the polygon: six vertices from 30° in 60° steps and the
    // return to 30° (listed as 390°), seven moves.
    expect_moves(moves(), on_circle(3, -2, 2, {30, 90, 150, 210, 270, 330, 390}, 'm'), 1e-9);
    // A 12-gon with unequal radii, computed 30° apart.
    clear();
    pinfo = ellipse_rec(-1, 4, 3, 1.5, 0, 0, 0, false, 12);
    plot_ellipse();
    const auto m = moves();
    ASSERT_EQ(m.size(), 13u);
    for (int k = 0; k <= 12; ++k) {
        // Vertices use radius 3 in x and 1.5 in y at angles kπ/6; k = 12 closes back on k = 0.
        EXPECT_NEAR(m[k].x, -1 + 3 * std::cos(k * pi / 6), 1e-9) << k;
        EXPECT_NEAR(m[k].y, 4 + 1.5 * std::sin(k * pi / 6), 1e-9) << k;
    }
}

TEST_F(Output, PolygonsOfFewerThanThreeSidesPlotAsTheirCircle) {
    for (int sides : {0, 1, 2, -4}) {
        clear();
        pinfo = ellipse_rec(3, -2, 2, 2, 0.3, 0, 0, false, 0);
        // The side count and the polygon flag are written after the record is built, so each
        // count, the negative one included, is what plot_ellipse sees.
        set_rec_i16(pinfo, ell::sides, static_cast<std::int16_t>(sides));
        set_rec_u16(pinfo, ell::flags, ell::polygon);
        plot_ellipse();
        // Four curves and no lines: the full circle, as for a plain ellipse.
        EXPECT_EQ(count("curve"), 4) << sides;
        EXPECT_EQ(count("line"), 0) << sides;
    }
}

TEST_F(Output, WholeCirclesAndEllipsesAreOneCurve) {
    // 2 units at 108 points a unit, the limits far inside: a 216-point circle.
    convert(108, 108, 50, -20);
    pleft = pbot = 0;
    pright = ptop = 10;
    pinfo = ellipse_rec(1, 2, 2, 2);
    plot_ellipse();
    EXPECT_EQ(count("curve"), 4);
    const auto& calls = *ctx->recording();
    const auto first = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.op == "curve"; });
    ASSERT_NE(first, calls.end());
    // The call just before the first curve holds the start: (1 + 2) × 108 + 50 = 374 = 158 + 216
    // and 2 × 108 − 20 = 196, the point on the first axis at angle 0.
    EXPECT_NEAR(first[-1].args[0], 158 + 216, 1e-9);
    EXPECT_NEAR(first[-1].args[1], 196, 1e-9);
    // An ellipse turned by 90°: its first axis points up.
    clear();
    pinfo = ellipse_rec(1, 2, 2, 1, pi / 2);
    plot_ellipse();
    EXPECT_EQ(count("curve"), 4);
    const auto& c2 = *ctx->recording();
    const auto f2 = std::find_if(c2.begin(), c2.end(), [](const auto& c) { return c.op == "curve"; });
    // Turned by π/2, the start is (1, 2 + 2): 1 × 108 + 50 = 158 and 4 × 108 − 20 = 412.
    EXPECT_NEAR(f2[-1].args[0], 158, 1e-9);
    EXPECT_NEAR(f2[-1].args[1], 196 + 216, 1e-9);
}

TEST_F(Output, NothingForARadiusOfZeroOrLess) {
    for (auto [r1, r2] : {std::pair{0.0, 2.0}, {2.0, -1.0}, {-3.0, -3.0}}) {
        clear();
        pinfo = ellipse_rec(1, 2, r1, r2, 0, 0.1, 1.5);
        plot_ellipse();
        // Not even a move is recorded when either radius is zero or negative.
        EXPECT_EQ(ctx->recording()->size(), 0u);
    }
}

TEST_F(Output, AnArcArrowPointsAlongItsTravel) {
    convert(72, 72, 30, -12);
    output_defs.flags = 0;
    for (bool cw : {false, true}) {
        clear();
        pinfo = ellipse_rec(1, 1, 2, 2, pi / 6, pi / 3, 1.2, cw);
        set_obj_density_marks(pinfo, 0, 1, 0);
        plot_ellipse();
        const auto m = moves();
        ASSERT_GE(m.size(), 3u);
        // The end point lies at the rotation plus the end argument, π/6 + 1.2.
        const double end = pi / 6 + 1.2;
        const double px = 1 + 2 * std::cos(end), py = 1 + 2 * std::sin(end);
        // The travel at the end is the tangent: a quarter turn ahead counter-clockwise, behind
        // clockwise.
        const double a = end + (cw ? -pi / 2 : pi / 2);
        const std::size_t f = m.size() - 3;
        EXPECT_NEAR(m[f + 1].x, px, 1e-9);
        EXPECT_NEAR(m[f + 1].y, py, 1e-9);
        EXPECT_NEAR(m[f].x, px - std::cos(a - pi / 6), 1e-9) << cw;
        EXPECT_NEAR(m[f].y, py - std::sin(a - pi / 6), 1e-9) << cw;
    }
}

// ---- Dimensions ----

class Dimensions : public Output {
protected:
    void SetUp() override {
        Output::SetUp();
        // In the dimension cases, extension lines stop 0.1 short of their point and run 0.1 past
        // the dimension line, and outside markers get strokes 1.5 long.
        output_defs.flags = 0;
        output_defs.ext_line_gap = 0.1;
        output_defs.outside_marker_length = 1.5;
        output_defs.dim_size_84 = 0.5;
    }
};

constexpr std::uint16_t both_ext = ldim::ext1 | ldim::ext2;
constexpr std::uint16_t arrows1 = 1 << ldim::arrow_shift;
const double c30 = 0.8660254037844386;

TEST_F(Dimensions, ALinearDimensionDrawsExtensionLinesAndItsLine) {
    struct Case {
        const char* what;
        ObjectRec rec;
        std::uint16_t flags;
        std::vector<Move> want;
    };
    // "whole": the extension lines run from 0.1 above each point to 0.1 past the line at y = 2,
    // and the heads at the line's ends point outward. For "aligned, slanted" the points are (1, 1)
    // and (4, 5), 5 apart with direction (0.6, 0.8) and normal (−0.8, 0.6): the line lies 2 along
    // the normal, (−0.6, 2.2) to (2.4, 6.2), and the extension runs 0.1 to 2.1 along it, (0.92,
    // 1.06) to (−0.68, 2.26).
    const Case cases[] = {
        {"whole",
         ldim_rec(0, 0, 10, 0, 2, ldim::horizontal | both_ext | arrows1),
         0,
         {{'m', 0, 0.1}, {'l', 0, 2.1}, {'m', 10, 0.1}, {'l', 10, 2.1},
          {'m', c30, 1.5}, {'l', 0, 2}, {'l', c30, 2.5}, {'m', 0, 2}, {'l', 10, 2},
          {'m', 10 - c30, 2.5}, {'l', 10, 2}, {'l', 10 - c30, 1.5}}},
        {"below",
         ldim_rec(0, 0, 10, 0, -2, ldim::horizontal | ldim::ext1),
         0,
         {{'m', 0, -0.1}, {'l', 0, -2.1}, {'m', 0, -2}, {'l', 10, -2}}},
        {"outside, broken",
         ldim_rec(0, 0, 10, 0, 2, ldim::horizontal | ldim::arrows_outside | ldim::broken | arrows1, 1, 5),
         0,
         {{'m', -1.5, 2}, {'l', 0, 2}, {'m', -c30, 2.5}, {'l', 0, 2}, {'l', -c30, 1.5},
          {'m', 11.5, 2}, {'l', 10, 2}, {'m', 10 + c30, 1.5}, {'l', 10, 2}, {'l', 10 + c30, 2.5}}},
        {"outside, not broken",
         ldim_rec(0, 0, 10, 0, 2, ldim::horizontal | ldim::arrows_outside | arrows1, 1, 5),
         0,
         {{'m', -1.5, 2}, {'l', 0, 2}, {'m', -c30, 2.5}, {'l', 0, 2}, {'l', -c30, 1.5},
          {'m', 11.5, 2}, {'l', 10, 2}, {'m', 10 + c30, 1.5}, {'l', 10, 2}, {'l', 10 + c30, 2.5}}},
        {"broken",
         ldim_rec(0, 0, 10, 0, 2, ldim::horizontal | ldim::broken, 1, 5),
         0,
         {{'m', 4, 2}, {'l', 0, 2}, {'m', 6, 2}, {'l', 10, 2}}},
        {"towards -x",
         ldim_rec(0, 0, -10, 0, 2, ldim::horizontal | ldim::broken, 1, 5),
         0,
         {{'m', -4, 2}, {'l', 0, 2}, {'m', -6, 2}, {'l', -10, 2}}},
        {"vertical, off the origin",
         ldim_rec(3, 1, 2, 6, -1.5, ldim::vertical | both_ext),
         0,
         {{'m', 2.9, 1}, {'l', 1.4, 1}, {'m', 4.9, 7}, {'l', 1.4, 7}, {'m', 1.5, 1}, {'l', 1.5, 7}}},
        {"aligned, slanted",
         ldim_rec(1, 1, 3, 4, 2, ldim::ext1),
         0,
         {{'m', 0.92, 1.06}, {'l', -0.68, 2.26}, {'m', -0.6, 2.2}, {'l', 2.4, 6.2}}},
        {"gap on paper",
         ldim_rec(0, 0, 10, 0, 2, ldim::horizontal | ldim::ext1),
         of_dim_sizes_on_paper,
         {{'m', 0, 1.25}, {'l', 0, 3.25}, {'m', 0, 2}, {'l', 10, 2}}},
    };
    // In the broken cases the line stops at 4 and resumes at 6, each half drawn from the gap
    // outward, and towards −x the gap mirrors to −4 and −6. With the markers outside the break
    // leaves no mark, so both outside cases match. An offset of −1.5 puts the vertical line at x =
    // 3 − 1.5 = 1.5. On paper the 0.1 gap is 0.1 inch, 1.25 units.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clear();
        output_defs.flags = k.flags;
        pinfo = k.rec;
        plot_ldim();
        expect_moves(moves(), k.want);
    }
}

TEST_F(Dimensions, AnAngularDimensionPlotsItsArcAndPutsTheRecordBack) {
    pinfo = adim_rec(1, 0, 0, pi / 2, 1, 1, 1 << adim::arrow_shift);
    const ObjectRec before = pinfo;
    plot_adim();
    // The whole raw record is compared, so anything plot_adim changes in pinfo while drawing must
    // be undone by the time it returns.
    EXPECT_EQ(std::memcmp(pinfo.b, before.b, sizeof pinfo.b), 0);
    // Radius 2 is 11.52 points: 30 sides, vertices 12° apart up to 84°.
    std::vector<Move> want = on_circle(0, 0, 2, {0}, 'm');
    for (int v = 1; v <= 7; ++v) want.push_back(on_circle(0, 0, 2, {12.0 * v})[0]);
    want.push_back({'l', 0, 2});
    // The heads point out along the arc: at (2, 0) it faces −π/2, and at (0, 2) it faces π.
    for (Move m : std::vector<Move>{{'m', 2.5, c30}, {'l', 2, 0}, {'l', 1.5, c30},
                                    {'m', c30, 1.5}, {'l', 0, 2}, {'l', c30, 2.5}})
        want.push_back(m);
    expect_moves(moves(), want);
}

TEST_F(Dimensions, AnAngularDimensionsExtensionLinesLeaveTheirGapAlongEachLeg) {
    // P (4, -1.5) on the first leg at 0.5 rad, 1.25 from the vertex V; the
    // second leg at 0.5 + 1.1 rad; the arc 0.75 beyond P, radius 2. Each
    // extension line starts 0.1 (the gap) out along its own leg and ends on
    // the arc's circle plus the gap. No markers.
    pinfo = adim_rec(4, -1.5, 0.5, 1.1, 1.25, 0.75, adim::ext1 | adim::ext2);
    plot_adim();
    const double g = 0.1, a1 = 0.5, a2 = 0.5 + static_cast<float>(1.1);
    // The vertex lies 1.25 back from P along the first leg.
    const double vx = 4 - 1.25 * std::cos(a1), vy = -1.5 - 1.25 * std::sin(a1);
    const auto m = moves();
    ASSERT_GE(m.size(), 4u) << listed(m);
    expect_moves({m[0], m[1], m[2], m[3]}, {{'m', 4 + g * std::cos(a1), -1.5 + g * std::sin(a1)},
                                            {'l', 4 + (g + 0.75) * std::cos(a1), -1.5 + (g + 0.75) * std::sin(a1)},
                                            {'m', vx + (1.25 + g) * std::cos(a2), vy + (1.25 + g) * std::sin(a2)},
                                            {'l', vx + (2 + g) * std::cos(a2), vy + (2 + g) * std::sin(a2)}});
}

TEST_F(Dimensions, ABrokenArcLeavesItsGapOrDrawsWholeWhenTheGapLiesBeyondALeg) {
    // The gap of ±0.2 about π/4: a clockwise piece from π/4 - 0.2 down to 0
    // (vertices 24° and 12°), a counter-clockwise one from π/4 + 0.2 up to
    // π/2 (vertices 60°, 72°, 84°), each between exact ends.
    const std::uint16_t mode = adim::broken | (1 << adim::arrow_shift);
    pinfo = adim_rec(1, 0, 0, pi / 2, 1, 1, mode, 0.2, pi / 4);
    plot_adim();
    const auto m = moves();
    // 15 moves: the clockwise piece (start, 24°, 12°, (2, 0)), a three-move head, the
    // counter-clockwise piece (start, 60°, 72°, 84°, (0, 2)) and a second head.
    ASSERT_EQ(m.size(), 15u) << listed(m);
    // The piece ends are worked with the centre and half-gap rounded through float.
    const double lo = static_cast<float>(pi / 4) - static_cast<float>(0.2);
    const double hi = static_cast<float>(pi / 4) + static_cast<float>(0.2);
    expect_moves({m[0], m[1], m[2], m[3]}, {{'m', 2 * std::cos(lo), 2 * std::sin(lo)}, on_circle(0, 0, 2, {24})[0],
                                           on_circle(0, 0, 2, {12})[0], {'l', 2, 0}});
    expect_moves({m[7], m[8], m[11]}, {{'m', 2 * std::cos(hi), 2 * std::sin(hi)}, on_circle(0, 0, 2, {60})[0],
                                       {'l', 0, 2}});
    // A gap beyond the second leg: both halves run the whole arc.
    clear();
    pinfo = adim_rec(1, 0, 0, pi / 2, 1, 1, mode, 0.2, 2.0);
    plot_adim();
    const auto w = moves();
    ASSERT_EQ(count("line"), 20) << listed(w);
    // Each half is a start and eight more points. The first runs from (0, 2) clockwise through 84°
    // … 12° to (2, 0) at w[8]; two halves of 8 lines and two heads of 2 make 20.
    expect_moves({w[0], w[8]}, {{'m', 0, 2}, {'l', 2, 0}});
}

TEST_F(Dimensions, AnOutsidePieceOfNoLengthIsNoCircle) {
    output_defs.dim_size_84 = 0;
    pinfo = adim_rec(1, 0, 0, pi / 2, 1, 1, adim::arrows_outside | (1 << adim::arrow_shift));
    plot_adim();
    EXPECT_EQ(count("curve"), 0);
    // Two markers and no arc: (2, 0) pointing in at π/2, (0, 2) at 0.
    expect_moves(moves(), {{'m', 2 - 0.5, -c30}, {'l', 2, 0}, {'l', 2 + 0.5, -c30},
                           {'m', -c30, 2.5}, {'l', 0, 2}, {'l', -c30, 1.5}});
    // With a length the pieces come from outside.
    clear();
    output_defs.dim_size_84 = 0.5;
    plot_adim();
    EXPECT_GT(count("line"), 6);
}

// ---- Text ----

void put16(std::string& b, std::size_t at, int v) {
    // Big-endian: high byte first.
    b[at] = static_cast<char>((v >> 8) & 0xFF);
    b[at + 1] = static_cast<char>(v & 0xFF);
}

// A stroke font where 'A' is an L of a cell's width and height, and 'B'
// lifts the pen half a cell in and draws a cell high; all else is empty.
std::string two_letter_font() {
    // A 512-byte index of 256 two-byte entries, one per character, then four stroke words.
    std::string b(512 + 4 * 4, '\0');
    // Index: 'A' strokes 0-1, 'B' strokes 2-3; entry 0 holds the count.
    for (int c = 0; c < 256; ++c) put16(b, 2 * c, c <= 'A' ? 0 : c == 'B' ? 2 : 4);
    put16(b, 0, 4);
    const int words[] = {42, 0, 0, 63, 0x8000 | 21, 0, 0, 63};
    for (int i = 0; i < 8; ++i) put16(b, 512 + 2 * i, words[i]);
    return b;
}

class TextOutput : public Output {
protected:
    // swaper is global; the text cases set it, so it is saved here and restored in TearDown.
    std::uint16_t saved_swaper = 0;
    void SetUp() override {
        Output::SetUp();
        saved_swaper = swaper;
        const std::filesystem::path dir = use_data_folder();
        // The font and a font list naming it are written into the data folder before the list is
        // opened.
        std::ofstream(dir / "Two", std::ios::binary) << two_letter_font();
        std::ofstream(dir / "DRAVfonts.txt") << "1 s Two s Two\n2 s Two h Courier\n";
        openfontlist("DRAVfonts.txt", 0, 0);
    }
    void TearDown() override {
        closestk();
        swaper = saved_swaper;
        // Emptied so that text set by a case does not carry over.
        textline[0] = '\0';
        Output::TearDown();
    }
    static void set_text(double x, double y, double w, double h, double t, int font, const char* s) {
        pinfo = text_rec(x, y, w, h);
        set_rec_f64(pinfo, obj::rotation, t);
        set_text_info(pinfo, font, static_cast<int>(std::strlen(s)), false);
        // The string goes into the global textline, cut to textline_size, with its length stored
        // in the record.
        std::snprintf(textline, textline_size, "%s", s);
    }
};

TEST_F(TextOutput, StrokeTextFollowsItsRotationAndStaysUpright) {
    struct Case {
        const char* what;
        double rotation;
        std::uint16_t upright;
        std::vector<Move> want;
    };
    const Case cases[] = {
        {"flat", 0, 0, {{'m', 0, 0}, {'l', 1, 0}, {'l', 1, 2}, {'m', 2, 0}, {'l', 2, 2}}},
        {"turned to 3π/2, upright", 3 * pi / 2, sw_text_upright,
         {{'m', 2, -2.5}, {'l', 2, -1.5}, {'l', 0, -1.5}, {'m', 2, -0.5}, {'l', 0, -0.5}}},
        {"π/2 stays unturned", pi / 2, sw_text_upright,
         {{'m', 0, 0}, {'l', 0, 1}, {'l', -2, 1}, {'m', 0, 2}, {'l', -2, 2}}},
        {"3π/2 without the bit", 3 * pi / 2, 0,
         {{'m', 0, 0}, {'l', 0, -1}, {'l', 2, -1}, {'m', 0, -2}, {'l', 2, -2}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clear();
        swaper = k.upright;
        set_text(0, 0, 1, 2, k.rotation, 1, "AB");
        plot_words();
        expect_moves(moves(), k.want);
    }
}

TEST_F(TextOutput, ATextWhollyOutsideMovesNoPen) {
    set_text(1e5, 3, 1, 2, 0, 1, "AB");
    plot_words();
    EXPECT_EQ(ctx->recording()->size(), 0u);
    // Its box reaches back inside: drawn.
    set_text(-1e5 / 5.76 + 40 / 5.76 - 1, 3, 1, 2, 0, 1, "AB");
    plot_words();
    EXPECT_GT(count("line"), 0);
}

TEST_F(TextOutput, DeviceTextIsShownAndThePenEndsAtTheLinesEnd) {
    struct Case {
        const char* text;
        double length;  // W (1.5 n - 0.5) with W 2
    };
    // For n = 1 the length is 2 × 1 = 2; for n = 10 it is 2 × 14.5 = 29.
    for (const Case& k : {Case{"A", 2}, Case{"ABABABABAB", 29}}) {
        clear();
        set_text(3, 4, 2, 3, pi / 6, 2, k.text);
        plot_words();
        const auto& calls = *ctx->recording();
        const auto t = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.op == "text"; });
        ASSERT_NE(t, calls.end()) << k.text;
        EXPECT_EQ(t->text, k.text);
        // 3 × 5.76 − 40 and 4 × 5.76 + 25: the start in device points.
        EXPECT_NEAR(t->args[0], 3 * 5.76 - 40, 1e-9);
        EXPECT_NEAR(t->args[1], 4 * 5.76 + 25, 1e-9);
        // Sized by the character width (2), not its height (3), on the device.
        EXPECT_NEAR(t->args[2], 2 * 5.76, 1e-9);
        EXPECT_NEAR(textRotation, pi / 6, 1e-12);
        // The pen ends the line's length along the rotation from the start, mapped to device
        // points.
        EXPECT_NEAR(plot_record_if_any()->lastX, (3 + k.length * std::cos(pi / 6)) * 5.76 - 40, 1e-9) << k.text;
        EXPECT_NEAR(plot_record_if_any()->lastY, (4 + k.length * std::sin(pi / 6)) * 5.76 + 25, 1e-9) << k.text;
    }
}

}  // namespace
}  // namespace drav::test
