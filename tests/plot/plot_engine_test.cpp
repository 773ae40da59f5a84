// The plot engine: the mapping and the stroke table of the set-up, clipping
// and pen moves, the pass over the drawing and the output of lines,
// rectangles, points and curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "display/line_styles.h"
#include "display/redraw.h"
#include "platform/core/process.h"
#include "store/symbol_library.h"
#include "store/units.h"
#include "store/workfile.h"
#include "tests/support/segment_cut.h"
#include "tests/plot/plot_fixture.h"

namespace drav::test {
namespace {

TEST_F(Plotting, TheSetUpMapsTheWorldWindowOntoThePaperArea) {
    struct Case {
        WindowRec paper, world;
        double xconvert, yconvert, xshift, yshift;
        double left, right, bottom, top;  // before the widening
    };
    const Case cases[] = {
        {{0, 8, 0, 10}, {0, 100, 0, 125}, 5.76, 5.76, 0, 0, 0, 576, 0, 720},
        // Off the origin, unequal scales.
        {{1, 5, 2, 4}, {-10, 30, 5, 45}, 7.2, 3.6, 144, 126, 72, 360, 144, 288},
        // Wider and taller than the page: the scale stays, the page cuts.
        {{-1, 9, 0, 11}, {0, 100, 0, 110}, 7.2, 7.2, -72, 0, 0, 576, 0, 734},
    };
    for (const Case& c : cases) {
        PlotDefault();
        PlotRec* r = plot_record_if_any();
        r->paper = c.paper;
        r->world = c.world;
        get_scale();
        EXPECT_NEAR(xconvert, c.xconvert, 1e-12);
        EXPECT_NEAR(yconvert, c.yconvert, 1e-12);
        EXPECT_NEAR(xshift, c.xshift, 1e-12);
        EXPECT_NEAR(yshift, c.yshift, 1e-12);
        EXPECT_NEAR(pleft, c.left, 1e-12);
        EXPECT_NEAR(pright, c.right, 1e-12);
        EXPECT_NEAR(pbot, c.bottom, 1e-12);
        EXPECT_NEAR(ptop, c.top, 1e-12);
        plot_size();
        EXPECT_NEAR(pleft, c.left - 1.0 / 144, 1e-12);
        EXPECT_NEAR(ptop, c.top + 1.0 / 144, 1e-12);
    }
}

// The page is clipped to the paper area, 72 points an inch from the
// printable area's corner; a paper area given right to left or top to
// bottom clips the same rectangle.
TEST_F(Plotting, APaperAreaMirroredOrNotClipsTheSameRectangle) {
    const WindowRec papers[] = {{1.25, 6.5, 0.75, 9}, {6.5, 1.25, 9, 0.75}, {1.25, 6.5, 9, 0.75}};
    for (const WindowRec& paper : papers) {
        SCOPED_TRACE(paper.xl);
        PlotDefault();
        PlotRec* r = plot_record_if_any();
        r->paper = paper;
        r->world = {-20, 80, 10, 140};
        const auto calls = print_recorded();
        const auto clip = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.op == "clip"; });
        ASSERT_NE(clip, calls.end());
        EXPECT_NEAR(clip->args[0], 1.25 * 72, 1e-3);
        EXPECT_NEAR(clip->args[1], 0.75 * 72, 1e-3);
        EXPECT_NEAR(clip->args[2], (6.5 - 1.25) * 72, 1e-3);
        EXPECT_NEAR(clip->args[3], (9 - 0.75) * 72, 1e-3);
    }
}

TEST_F(Plotting, TheOnScreenShortcutComparesThePlotWindow) {
    PlotDefault();
    PlotRec* r = plot_record_if_any();
    r->paper = {0, 8, 0, 10};
    const std::uint16_t was = reset_on_screen;
    reset_on_screen = 0;
    struct Case {
        WindowRec world;
        std::uint16_t want;
    };
    const Case cases[] = {{{10, 90, 10, 115}, 1}, {{0, 90, 10, 115}, 0}, {{10, 90, 10, 125.5}, 0}};
    for (const Case& c : cases) {
        r->world = c.world;
        get_scale();
        EXPECT_EQ(test_on_screen, c.want);
    }
    reset_on_screen = 1;
    r->world = cases[0].world;
    get_scale();
    EXPECT_EQ(test_on_screen, 0);
    reset_on_screen = was;
}

// The stroke table over drawing unit x paper unit. A width step on paper is
// a paper length; one in drawing units times the scale (paper units per
// drawing unit) is one too. Strokes = round((W (n - 1) - pen) / (spacing
// pen)) + 1, pen 0.354331 points (0.125 mm), W in points at 72 an inch:
// - 1/72 inch on inch paper: W = 1 point;
// - 0.5 mm on paper, or 24 mm in a millimetre drawing at 1:48 on millimetre
//   paper: W = 0.5 / 25.4 * 72 = 1.41732 = 4 pens;
// - 1/18 ft in a feet drawing at 1/4" = 1'-0" (0.25 inch a foot):
//   1/18 * 0.25 * 72 = 1 point (not 12 points, the foot's 12 inches);
// - 24 mm in a millimetre drawing at 1:48 on inch paper (1 / (48 * 25.4)
//   inch a millimetre): 24 / 1219.2 * 72 = 1.41732 points (not 1/25.4 of it).
TEST_F(Plotting, TheStrokeTableIsTheWidthOnPaperOverDrawingAndPaperUnits) {
    struct Case {
        const char* what;
        int drawing_unit, paper_unit;
        std::uint16_t flags;
        double step, spacing, plot_scale;
        std::vector<std::int16_t> head;  // entries 0 ..
        std::int16_t entry32;
    };
    const std::vector<std::int16_t> one_point{0, 1, 3, 6, 8, 11}, four_pens{0, 1, 4, 8, 12, 16},
        nine_points{0, 1, 50, 101, 151};
    const Case cases[] = {
        {"inch on inch paper, on paper", uc_inch_decimal, uc_inch_fraction, of_widths_on_paper, 1.0 / 72, 1, 1,
         one_point, 87},
        {"no step", uc_inch_decimal, uc_inch_fraction, of_widths_on_paper, 0, 1, 1, {0, 1, 2, 1, 1}, 1},
        // Strokes half a width apart: W = 0.5 * 0.25 * 72 = 9 points.
        {"inch on inch paper, in the drawing", uc_inch_decimal, uc_inch_fraction, 0, 0.5, 0.5, 0.25, nine_points, 1574},
        {"mm on mm paper, on paper", uc_millimetre, uc_millimetre, of_widths_on_paper, 0.5, 1, 1.0 / 48, four_pens,
         124},
        {"mm on mm paper, in the drawing", uc_millimetre, uc_millimetre, 0, 24, 1, 1.0 / 48, four_pens, 124},
        {"mm on inch paper, on paper", uc_millimetre, uc_inch_fraction, of_widths_on_paper, 1.0 / 72, 1,
         1.0 / (48 * 25.4), one_point, 87},
        {"mm on inch paper, in the drawing", uc_millimetre, uc_inch_fraction, 0, 24, 1, 1.0 / (48 * 25.4), four_pens,
         124},
        {"feet on inch paper, in the drawing", uc_foot_decimal, uc_inch_fraction, 0, 1.0 / 18, 1, 0.25, one_point, 87},
    };
    const std::int16_t was_units = units_defs.units_code;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        units_defs.units_code = static_cast<std::int16_t>(c.drawing_unit);
        output_defs.flags = c.flags;
        output_defs.paper_units = static_cast<std::int16_t>(c.paper_unit);
        output_defs.width_size = c.step;
        output_defs.width_factor = c.spacing;
        output_defs.plot_scale = c.plot_scale;
        PlotDefault();
        PlValidate();
        setup_plotthick();
        EXPECT_NEAR(pen_width, 0.354331, 1e-6);
        for (std::size_t n = 0; n < c.head.size(); ++n) EXPECT_EQ(thick_table[n], c.head[n]) << n;
        EXPECT_EQ(thick_table[32], c.entry32);
    }
    units_defs.units_code = was_units;
}

// Pen moves on a device of one unit a drawing unit, limits (0, 100, 0, 100).
class PenMoves : public testing::Test {
protected:
    std::unique_ptr<plat::VectorContext> ctx = plat::VectorContext::for_recording();
    void SetUp() override {
        theHPlotRec()->hRes = 72;
        PlValidate();
        set_plot_context(ctx.get());
        xconvert = yconvert = 1;
        xshift = yshift = 0;
        pleft = pbot = 0;
        pright = ptop = 100;
        zero_info(pinfo);
    }
    void TearDown() override { set_plot_context(nullptr); }
    std::vector<std::string> ops() const { return path_ops(*ctx->recording()); }
};

TEST_F(PenMoves, SegmentsAreClippedToTheLimits) {
    pmove_abs(-10, 5);
    clipanddraw(10, 5);
    EXPECT_EQ(ops(), (std::vector<std::string>{"m 0.000000 5.000000", "l 10.000000 5.000000"}));
    // Wholly left: nothing sent, the pen moves on.
    pmove_abs(-20, 5);
    clipanddraw(-1, 60);
    EXPECT_EQ(ops().size(), 2u);
    EXPECT_EQ(pxpos, -1);
    EXPECT_EQ(pypos, 60);
    // Ending on the right limit, drawn whole; crossing the top and the right.
    pmove_abs(50, 50);
    clipanddraw(100, 50);
    pmove_abs(80, 90);
    clipanddraw(120, 130);
    EXPECT_EQ(ops(), (std::vector<std::string>{"m 0.000000 5.000000", "l 10.000000 5.000000", "S",
                                               "m 50.000000 50.000000", "l 100.000000 50.000000", "S",
                                               "m 80.000000 90.000000", "l 90.000000 100.000000"}));
}

// Limits off the origin and wider than tall.
constexpr double L = 12.5, R = 87.25, B = 20.75, T = 64.5;

// The part of (x1, y1)-(x2, y2) inside the limits.
bool inside_part(double x1, double y1, double x2, double y2, double out[4]) {
    return drav::test::inside_part(x1, y1, x2, y2, L, R, B, T, out);
}

// Plotting at every edge of the paper area: a slanted segment leaving or
// entering across each edge, and across two, is cut where it meets the edge,
// worked out by the line's own equation.
TEST_F(PenMoves, ASlantedSegmentIsCutWhereItMeetsEachEdgeOfLimitsOffTheOrigin) {
    // The world at 1.5 device units a drawing unit, shifted.
    xconvert = yconvert = 1.5;
    xshift = -4;
    yshift = 3;
    pleft = L, pright = R, pbot = B, ptop = T;
    struct Case {
        const char* name;
        double x1, y1, x2, y2;  // device units
    };
    const Case cases[] = {
        {"out across the left", 40, 30, 2, 41},    {"in across the left", 1, 52, 33, 44},
        {"out across the right", 60, 25, 99, 37},  {"in across the right", 95, 60, 70, 50},
        {"out across the bottom", 30, 40, 47, 5},  {"in across the bottom", 70, 8, 55, 35},
        {"out across the top", 25, 50, 41, 80},    {"in across the top", 80, 72, 62, 40},
        {"across left and top", 0, 40, 30, 75},    {"across bottom and right", 60, 10, 100, 40},
        {"through from right to left", 95, 30, 5, 55}, {"through from top to bottom", 40, 70, 48, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = ctx->recording()->size();
        // Drawing units that map onto the device points of the case.
        pmove_abs((c.x1 + 4) / 1.5, (c.y1 - 3) / 1.5);
        pline_abs((c.x2 + 4) / 1.5, (c.y2 - 3) / 1.5);
        PlotPath(2);
        double want[4];
        ASSERT_TRUE(inside_part(c.x1, c.y1, c.x2, c.y2, want));
        std::vector<double> got;
        for (std::size_t i = before; i < ctx->recording()->size(); ++i) {
            const plat::VectorCall& call = (*ctx->recording())[i];
            if (call.op == "move" || call.op == "line") got.insert(got.end(), call.args.begin(), call.args.end());
        }
        ASSERT_EQ(got.size(), 4u);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << k;
    }
}

TEST_F(PenMoves, MovesOntoThePenAreDroppedAThousandTimesInARow) {
    pmove_abs(2, 3);
    clipanddraw(7.5, 3);
    const int moves = count_op(*ctx->recording(), "move");
    for (int i = 0; i < 1000; ++i) pdo_move(7.5, 3);
    EXPECT_EQ(count_op(*ctx->recording(), "move"), moves);
    EXPECT_EQ(numnomoves, 1000);
    pdo_move(7.5, 3);
    EXPECT_EQ(count_op(*ctx->recording(), "move"), moves + 1);
    EXPECT_EQ(numnomoves, 0);
    // A line going on from the pen continues the path.
    pline_abs(7.5, 9);
    EXPECT_EQ(ops().back(), "l 7.500000 9.000000");
    EXPECT_EQ(count_op(*ctx->recording(), "stroke"), 1);
}

TEST_F(PenMoves, TheBoxTestOfARotatedObject) {
    struct Case {
        int corner;
        double x, rotation;
        int want;
    };
    const Case cases[] = {
        {0, -1.5, 0, 0}, {0, -0.5, 0, 1},
        {0, -1.3, std::numbers::pi / 4, 1}, {0, -1.5, std::numbers::pi / 4, 0},
        {1, -2.5, 0, 0}, {1, -1.5, 0, 1},
    };
    for (const Case& c : cases) {
        set_rec_f64(pinfo, obj::ref_x, c.x);
        set_rec_f64(pinfo, obj::ref_y, 50);
        set_rec_f64(pinfo, obj::rotation, c.rotation);
        EXPECT_EQ(plot_cliparea(c.corner, 1, 1), c.want) << c.x << " " << c.rotation;
    }
}

TEST_F(PenMoves, ARectangleIsOnePathOfItsOwn) {
    pmove_abs(1, 1);
    penup();
    abs_sendcoor(1, 1);
    pendown();
    abs_sendcoor(3, 1);
    pinfo = rect_rec(0.5, 0.25, -4, 2);
    // Inside the limits after the shift.
    xshift = yshift = 10;
    plot_rect();
    // The open path is stroked first; the move that begins the rectangle
    // strokes the empty path the rectangle began.
    const auto o = ops();
    ASSERT_EQ(o.size(), 10u);
    EXPECT_EQ(o[2], "S");
    EXPECT_EQ(o[3], "S");
    EXPECT_EQ(std::vector<std::string>(o.begin() + 4, o.end()),
              (std::vector<std::string>{"m 10.500000 10.250000", "l 6.500000 10.250000", "l 6.500000 12.250000",
                                        "l 10.500000 12.250000", "l 10.500000 10.250000", "S"}));
}

TEST_F(PenMoves, ABezierCurveIsFortySegments) {
    xshift = 20;
    yshift = 30;
    pinfo = bezier_rec(0, 0, 0, 10, 10, 10, 10, 0);
    plot_bezier();
    const auto o = ops();
    ASSERT_EQ(o.size(), 41u);
    EXPECT_EQ(o[0], "m 20.000000 30.000000");
    EXPECT_EQ(o[20], "l 25.000000 37.500000");
    EXPECT_EQ(o[40], "l 30.000000 30.000000");
}

TEST_F(PenMoves, APointIsAStrokeWithoutLength) {
    pinfo = object(ok_point, 40.5, 60.25);
    set_obj_density_marks(pinfo, 0, 2, 0);
    plot_point();
    EXPECT_EQ(ops(), (std::vector<std::string>{"m 40.500000 60.250000", "l 40.500000 60.250000"}));
}

// The lines printed, in world units by the mapping of the plot.
std::vector<std::string> printed(const std::vector<plat::VectorCall>& calls) {
    return drawn_ops(after_clip(calls), xconvert, xshift, yshift);
}

int lines_of(const std::vector<plat::VectorCall>& calls) { return count_op(after_clip(calls), "line"); }

TEST_F(Plotting, AnEmptyDrawingPrintsOneBlankPage) {
    setup_0x40();
    const auto calls = print_recorded();
    EXPECT_EQ(count_op(calls, "clip"), 1);
    EXPECT_EQ(count_op(calls, "line"), 0);
    EXPECT_EQ(calls.back().op, "finish");
}

TEST_F(Plotting, WideLinesAndDensityRepeatTheLine) {
    struct Case {
        int width, density;
        int lines;
    };
    const Case cases[] = {{1, 0, 1}, {33, 0, 1}, {0, 0, 1}, {2, 0, 3}, {4, 0, 8}, {32, 0, 87},
                          {1, 8, 1}, {1, 3, 3}, {2, 3, 9}};
    setup_0x40();
    // Case i lies at x 2 + 10 i; its passes step across y only.
    std::vector<ObjectRec> objects;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ObjectRec l = line_rec(2.5 + 10.0 * static_cast<double>(i), 60.25, 5, 0);
        l.b[obj::width] = static_cast<std::uint8_t>(cases[i].width);
        set_obj_density_marks(l, cases[i].density, 0, 0);
        objects.push_back(l);
    }
    store(objects);
    const auto o = printed(print_recorded());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        int lines = 0;
        for (const std::string& s : o)
            if (s[0] == 'l') {
                const double x = std::stod(s.substr(2));
                lines += std::fabs(x - (7.5 + 10.0 * static_cast<double>(i))) < 1e-6;
            }
        EXPECT_EQ(lines, cases[i].lines) << cases[i].width << " " << cases[i].density;
    }
}

TEST_F(Plotting, AWideLineStepsAcrossItsBand) {
    setup_0x40();
    ObjectRec l = line_rec(10, 20, 50, 0);
    l.b[obj::width] = 2;
    store({l});
    const auto o = printed(print_recorded());
    const double d = 0.0615157480;
    std::vector<double> ys;
    for (const std::string& s : o)
        if (s[0] == 'm') ys.push_back(std::stod(s.substr(s.rfind(' '))));
    ASSERT_EQ(ys.size(), 3u);
    EXPECT_NEAR(ys[0], 20 - d, 1e-6);
    EXPECT_NEAR(ys[1], 20, 1e-6);
    EXPECT_NEAR(ys[2], 20 + d, 1e-6);
}

TEST_F(Plotting, AWideRectangleShrinksPassByPass) {
    setup_0x40();
    ObjectRec r = rect_rec(10, 10, 10, 5);
    r.b[obj::width] = 2;
    store({r});
    const auto o = printed(print_recorded());
    std::vector<std::string> firsts;
    for (std::size_t i = 0; i + 2 < o.size(); ++i)
        if (o[i][0] == 'm') firsts.push_back(o[i] + " / " + o[i + 2]);
    EXPECT_EQ(firsts, (std::vector<std::string>{"m 9.938484 9.938484 / l 20.061516 15.061516",
                                                "m 10.000000 10.000000 / l 20.000000 15.000000",
                                                "m 10.061516 10.061516 / l 19.938484 14.938484"}));
}

TEST_F(Plotting, MiddleMarkersCrossTheMiddle) {
    setup_0x40();
    plot_record_if_any()->world = {-50, 50, -62.5, 62.5};
    output_defs.marker_half_size = 0.75;
    ObjectRec l = line_rec(0, 0, 10, 0);
    set_obj_density_marks(l, 0, 0, 1);
    store({l});
    const auto without = printed(print_recorded());
    swaper = sw_midmarks;
    const auto with = printed(print_recorded());
    EXPECT_EQ(without.size(), 3u);
    ASSERT_EQ(with.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(with.begin() + 3, with.end()),
              (std::vector<std::string>{"m 4.250000 0.000000", "l 5.750000 0.000000", "S", "m 5.000000 -0.750000",
                                        "l 5.000000 0.750000", "S"}));
}

TEST_F(Plotting, HiddenObjectsAreNotPrinted) {
    setup_0x40();
    ObjectRec templ = line_rec(1, 1, 5, 5);
    set_rec_word0_bits(templ, w0_template, true);
    ObjectRec hatch = line_rec(2, 1, 5, 5);
    set_rec_i16(hatch, line::hatch, 3);
    ObjectRec dead = line_rec(3, 1, 5, 5);
    set_rec_word0_bits(dead, w0_live, false);
    store({templ, hatch, dead, line_rec(4, 1, 5, 5)});
    EXPECT_EQ(lines_of(print_recorded()), 1);
    swaper = sw_templates | sw_hatch_lines;
    EXPECT_EQ(lines_of(print_recorded()), 3);
}

}  // namespace
}  // namespace drav::test

namespace drav::test {
namespace {

TEST_F(Plotting, PlacedSymbolsPrintTheirPiecesOnlyWhenExpanded) {
    setup_0x40();
    const std::int16_t first = static_cast<std::int16_t>(ctrlsize + first_ctrl_record);
    ObjectRec ctrl{};
    set_rec_kind(ctrl, rk_symbol_ctrl);
    set_rec_i16(ctrl, sctl::first_piece, first);
    set_rec_i16(ctrl, sctl::piece_count, 1);
    ASSERT_EQ(put_ctrlrec(first_ctrl_record, ctrl), 1);
    ObjectRec piece = line_rec(0, 0, 1, 0);
    set_rec_u16(piece, o_word0, rk_object | w0_live | w0_first_piece);
    ASSERT_EQ(put_ctrlrec(first, piece), 1);
    store({symbol_ref(first_ctrl_record, 10, 10, 2, 2)});
    EXPECT_EQ(lines_of(print_recorded()), 0);
    swaper = sw_symbols_expanded;
    EXPECT_EQ(printed(print_recorded()),
              (std::vector<std::string>{"m 10.000000 10.000000", "l 12.000000 10.000000", "S"}));
}

}  // namespace
}  // namespace drav::test

namespace drav::test {
namespace {

TEST_F(Plotting, ADashedStyleIsCutIntoPiecesWithTheDeviceDashSolid) {
    std::filesystem::copy_file(plat::bundle_dir() / line_styles_file, use_data_folder() / line_styles_file,
                               std::filesystem::copy_options::overwrite_existing);
    openlinstk();
    ASSERT_EQ(patopen, 1);
    setup_0x40();
    ObjectRec l = line_rec(10, 20, 50, 0);
    l.b[obj::style] = 3;
    store({l});
    const auto calls = print_recorded();
    const auto o = printed(calls);
    int pieces = 0;
    for (const std::string& s : o) pieces += s[0] == 'l';
    EXPECT_GT(pieces, 2);
    // Every piece lies on the line, the first from its start.
    EXPECT_EQ(o.front(), "m 10.000000 20.000000");
    for (const std::string& s : o)
        if (s != "S") {
            const double x = std::stod(s.substr(2));
            EXPECT_TRUE(x >= 10 && x <= 60 && s.substr(s.rfind(' ')) == " 20.000000") << s;
        }
    EXPECT_GE(count_op(after_clip(calls), "dash"), 1);
    for (const auto& c : after_clip(calls))
        if (c.op == "dash") {
            EXPECT_EQ(c.args, std::vector<double>{0});
        }
    closelinstk();
}

}  // namespace
}  // namespace drav::test

namespace drav::test {
namespace {

TEST_F(Plotting, AThickPointWithoutAnEndMarkerGrowsCircles) {
    setup_0x40();
    PlValidate();
    init_plotter();
    const double step = pen_width / xconvert;  // pass spacing 1
    struct Case {
        int endmark;
        double radius_after_1, radius_after_2;  // NaN: the point moves instead
        double y_after_1;
    };
    const double moved = std::nan("");
    const Case cases[] = {{0, 0, step / 2, 30.5}, {2, 0, step / 2, 30.5}, {3, 0, step / 2, 30.5},
                          {1, moved, moved, 30.5 - step}};
    for (const Case& c : cases) {
        pinfo = object(ok_point, 12.25, 30.5);
        set_rec_f64(pinfo, obj::rotation, 0);
        set_obj_density_marks(pinfo, 0, c.endmark, 0);
        plot_change_thick(1, 2);
        EXPECT_NEAR(rec_f64(pinfo, obj::ref_y), c.y_after_1, 1e-12) << c.endmark;
        if (std::isnan(c.radius_after_1)) continue;
        EXPECT_NEAR(rec_f64(pinfo, ell::radius1), c.radius_after_1, 1e-12) << c.endmark;
        plot_change_thick(2, 2);
        EXPECT_NEAR(rec_f64(pinfo, ell::radius2), c.radius_after_2, 1e-12) << c.endmark;
    }
}

}  // namespace
}  // namespace drav::test
