// The pen vocabulary on a recording context: paths, pens, colours, dashes,
// circles, ellipses and text in device units.
#include <gtest/gtest.h>

#include "display/screen.h"
#include "tests/plot/plot_fixture.h"

namespace drav::test {
namespace {

class PenVocabulary : public testing::Test {
protected:
    // The fixture owns this recording context; tests that replace it must also call
    // set_plot_context again, or the plot code keeps pointing at the destroyed one.
    std::unique_ptr<plat::VectorContext> ctx = plat::VectorContext::for_recording();
    PlotRec* r = nullptr;
    void SetUp() override {
        r = theHPlotRec();
        ASSERT_NE(r, nullptr);
        // At 72 units per inch a device unit is one point, which the expected widths below depend
        // on.
        r->hRes = r->vRes = 72;
        // The record is validated before the context is attached, so set-up drawing does not reach
        // the recording.
        PlValidate();
        set_plot_context(ctx.get());
    }
    // ctx is destroyed with the fixture, so the plot code must not be left holding it.
    void TearDown() override { set_plot_context(nullptr); }
    const std::vector<plat::VectorCall>& calls() const { return *ctx->recording(); }
    // Pen down from (x0, y0) through the points.
    static void polyline(std::initializer_list<std::pair<double, double>> pts) {
        // The first point is sent pen up and every later one pen down, so a single point only
        // moves the pen.
        bool first = true;
        for (auto [x, y] : pts) {
            if (first) penup(); else pendown();
            abs_sendcoor(x, y);
            first = false;
        }
    }
};

TEST_F(PenVocabulary, TwoJoinedLinesAreOnePathStrokedWithTheRecordsWidth) {
    polyline({{3.5, 7}, {40.25, 7}, {40.25, 61}});
    PlotPath(0);
    EXPECT_EQ(path_ops(calls()), (std::vector<std::string>{"m 3.500000 7.000000", "l 40.250000 7.000000",
                                                           "l 40.250000 61.000000", "S"}));
    // 0.125 mm at 72 per inch.
    ASSERT_EQ(count_op(calls(), "width"), 1);
    for (const auto& c : calls())
        if (c.op == "width") {
            EXPECT_NEAR(c.args[0], 0.354331, 1e-6);
        }
    // The last point sent becomes the record's pen position.
    EXPECT_DOUBLE_EQ(r->lastX, 40.25);
    EXPECT_DOUBLE_EQ(r->lastY, 61);
}

TEST_F(PenVocabulary, APenChangeMidPolylineStrokesThenMovesBackToTheLastPoint) {
    plot_color_mode = 1;
    pltpennumber(1, 7);
    polyline({{3.5, 7}, {40.25, 7}});
    // Changing pen with a path open strokes it and starts again from the pen's current point
    // (40.25, 7).
    pltpennumber(1, 35);
    pendown();
    abs_sendcoor(40.25, 61);
    PlotPath(0);
    // The first selection began a path that the move strokes empty.
    EXPECT_EQ(path_ops(calls()), (std::vector<std::string>{"S", "m 3.500000 7.000000", "l 40.250000 7.000000", "S",
                                                           "m 40.250000 7.000000", "l 40.250000 61.000000", "S"}));
    // The move back has already been sent, so no move is left pending.
    EXPECT_EQ(resendMove, 0);
}

TEST_F(PenVocabulary, ColourModesBreakThePathOnlyOnARealChange) {
    struct Case {
        int mode;
        std::vector<int> colours;
        // A path is left open only when the colour really changes between selections.
        int strokes;  // of the path left open before each selection
    };
    const Case cases[] = {
        // Colour 0 prints as 255, so a following 255 is no change.
        {1, {0, 255, 255}, 1},
        {1, {3, 4, 3}, 3},
        // Black every time, never a break.
        {2, {3, 4, 300}, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh recording and a cleared pathStarted, so stroke counts cover that
        // case only.
        ctx = plat::VectorContext::for_recording();
        set_plot_context(ctx.get());
        PlValidate();
        pathStarted = 0;
        plot_color_mode = static_cast<std::int16_t>(c.mode);
        polyline({{1, 1}, {2, 1}});
        for (int colour : c.colours) {
            pltpennumber(2, colour);
            pendown();
            // The x offset colour % 5 is 0 for 0 and 255, so repeats land on the same point.
            abs_sendcoor(2 + colour % 5, 3);
        }
        EXPECT_EQ(count_op(calls(), "stroke"), c.strokes) << "mode " << c.mode;
        // Every selection sets the miter once, whether or not it breaks the path.
        EXPECT_EQ(count_op(calls(), "miter"), static_cast<int>(c.colours.size()));
        if (c.mode == 1 && c.colours[0] == 0) {
            EXPECT_EQ(curColor, 255);
            const plat::RGBColor k = dravColors[255];
            int rgb = 0;
            for (const auto& call : calls())
                if (call.op == "rgb") {
                    ++rgb;
                    EXPECT_DOUBLE_EQ(call.args[0], k.red / 65535.0);
                }
            EXPECT_EQ(rgb, 1);
        }
        if (c.mode == 2) {
            // In mode 2 the colour is still sent on each of the three selections.
            EXPECT_EQ(count_op(calls(), "rgb"), 3);
        }
    }
}

TEST_F(PenVocabulary, ColoursAbove255AndPensAbove31StayInsideTheirTables) {
    plot_color_mode = 3;
    plot_width_mode = 2;
    PenTable[0] = {0.25f, 0.5f, 0.75f, 2.54f};
    PenTable[31] = {1, 0, 0, 25.4f};
    // Pen 40 is out of range and falls back to pen 0, whose fourth entry is 2.54 mm: 2.54 / 25.4 *
    // 72 = 7.2 points.
    pltpennumber(40, 4095);
    EXPECT_EQ(curPen, 0);
    EXPECT_DOUBLE_EQ(r->lineWidth, 2.54f / 25.4 * 72);
    plot_color_mode = 1;
    // Colour 4095 is held to 255; pen 31's 25.4 mm is one inch, so 72 points.
    pltpennumber(31, 4095);
    EXPECT_EQ(curColor, 255);
    EXPECT_EQ(curPen, 31);
    EXPECT_NEAR(r->lineWidth, 72, 1e-4);
}

TEST_F(PenVocabulary, DashStylesStrokeAsTheyChange) {
    struct Case {
        std::vector<int> styles;
        int strokes;
        // A single 0 means solid.
        std::vector<double> last_dash;  // lengths and phase
    };
    const Case cases[] = {
        {{1, 1}, 1, {0}},
        {{2, 2}, 2, {6.7, 6.7, 0}},
        {{0}, 1, {0}},
        {{9}, 1, {0}},
        {{4}, 1, {35.5, 4, 1, 4, 0}},
    };
    for (const Case& c : cases) {
        ctx = plat::VectorContext::for_recording();
        set_plot_context(ctx.get());
        PlValidate();
        pathStarted = 0;
        polyline({{1, 1}, {2, 1}});
        for (int s : c.styles) pltlinestyle(s);
        EXPECT_EQ(count_op(calls(), "stroke"), c.strokes) << c.styles[0];
        std::vector<double> dash;
        for (const auto& call : calls())
            if (call.op == "dash") dash = call.args;
        EXPECT_EQ(dash, c.last_dash) << c.styles[0];
    }
}

TEST_F(PenVocabulary, AnEllipseIsMappedPointByPointThroughItsAxes) {
    // Centre (10, 10), first axis (3, 0), second axis length 1: four quarter curves through (13,
    // 10), (10, 11), (7, 10), (10, 9).
    hw_ellipse(10, 10, 3, 0, 0, 1);
    std::vector<std::pair<double, double>> ends;
    for (const auto& c : calls()) {
        if (c.op == "move") ends.emplace_back(c.args[0], c.args[1]);
        // A curve's end point follows its two control points, so it is args 4 and 5.
        if (c.op == "curve") ends.emplace_back(c.args[4], c.args[5]);
    }
    const std::vector<std::pair<double, double>> want = {{13, 10}, {10, 11}, {7, 10}, {10, 9}, {13, 10}};
    ASSERT_EQ(ends.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(ends[i].first, want[i].first, 1e-9) << i;
        EXPECT_NEAR(ends[i].second, want[i].second, 1e-9) << i;
    }
    EXPECT_EQ(count_op(calls(), "close"), 1);
    EXPECT_EQ(count_op(calls(), "stroke"), 1);
    EXPECT_EQ(pathStarted, 0);
}

TEST_F(PenVocabulary, ARotatedEllipseAndAFlatOne) {
    // First axis (0, 2) at (-4, 5.5): the second axis of length 0.5 lies to its left.
    hw_ellipse(-4, 5.5, 0, 2, 0.5, 0);
    ASSERT_GE(calls().size(), 3u);
    EXPECT_EQ(calls()[0].op, "move");
    EXPECT_NEAR(calls()[0].args[0], -4, 1e-9);
    // Centre plus the first axis: (-4, 5.5 + 2).
    EXPECT_NEAR(calls()[0].args[1], 7.5, 1e-9);
    EXPECT_NEAR(calls()[1].args[4], -4.5, 1e-9);
    EXPECT_NEAR(calls()[1].args[5], 5.5, 1e-9);
    // A second axis of length 0 strokes the first axis.
    ctx = plat::VectorContext::for_recording();
    set_plot_context(ctx.get());
    // Centre (1, 2) minus and plus the axis (3, 4) gives (-2, -2) and (4, 6).
    hw_ellipse(1, 2, 3, 4, 0, 0);
    EXPECT_EQ(path_ops(calls()), (std::vector<std::string>{"m -2.000000 -2.000000", "l 4.000000 6.000000", "S"}));
}

TEST_F(PenVocabulary, ALineAfterAnEllipseFromTheSamePointIsStillStroked) {
    polyline({{5, 5}, {9, 5}});
    hw_ellipse(20, 20, 2, 0, 0, 2);
    pendown();
    abs_sendcoor(9, 12);
    PlotPath(0);
    const auto ops = path_ops(calls());
    ASSERT_GE(ops.size(), 3u);
    // The ellipse moved the pen away, so the line must begin with a fresh move to (9, 5).
    EXPECT_EQ(ops[ops.size() - 3], "m 9.000000 5.000000");
    EXPECT_EQ(ops[ops.size() - 2], "l 9.000000 12.000000");
    EXPECT_EQ(ops.back(), "S");
}

TEST_F(PenVocabulary, TextPrintsAtTheDevicePointWithItsSizeAndRotation) {
    // One point only moves the pen to where the text prints.
    polyline({{12.5, 30}});
    plttxtfont("anything");
    plttxtsize(9.5, 40);
    plttxtrotation(0.5);
    hw_text("Caf\x8E");
    const plat::VectorCall& t = calls().back();
    ASSERT_EQ(t.op, "text");
    // The 40 given to plttxtsize does not appear among the text arguments.
    EXPECT_EQ(t.args, (std::vector<double>{12.5, 30, 9.5, 0.5}));
    // The single high byte comes out as a two-byte UTF-8 sequence.
    EXPECT_EQ(t.text, "Caf\xC3\xA9");
}

TEST_F(PenVocabulary, NonFinitePointsNeverReachTheContext) {
    polyline({{1, 1}, {std::nan(""), 3}, {2, HUGE_VAL}});
    // The NaN and infinite points are dropped, so only the first move is recorded.
    EXPECT_EQ(path_ops(calls()), (std::vector<std::string>{"m 1.000000 1.000000"}));
}

}  // namespace
}  // namespace drav::test
