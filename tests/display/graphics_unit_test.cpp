/*
 * Tests the graphics unit: how a world window maps onto the viewport, how lines, rectangles and
 * circles are clipped, how traced end points fill their buffer, how stroke counts follow the width
 * settings, how the cross-hair and cursors behave across view changes, and how start-up fails
 * without memory. Most tests use the Display fixture's port. The Thickness and GraphicsUnitStart
 * tests run without it. With save_pts set, primitives are recorded into endpoints rather than
 * drawn, and num_pts holds the index of the last stored point's x.
 */
#include "display/graphics_unit.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/command_loop.h"
#include "display/screen.h"
#include "platform/core/memory.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/settings.h"
#include "store/units.h"
#include "tests/display/display_fixture.h"
#include "tests/support/harness.h"

using drav::test::Display;

namespace drav {
namespace {

TEST_F(Display, ChangeWindowMapsTheWindowOntoTheViewport) {
    output_defs.plot_scale = 0;
    // The fourth argument sets the height from the width, so 10 wide at 0.75 makes yt = 0 + 7.5.
    change_window(0, 10, 0, 0.75, 0);
    EXPECT_EQ(cur_win.yt, 7.5);
    EXPECT_EQ(output_defs.plot_scale, 0) << "only a full change repairs the scale";
    // A last argument of 1 is a full change, which puts the zeroed plot scale back to 1.
    change_window(0, 10, 0, 0.75, 1);
    EXPECT_EQ(output_defs.plot_scale, 1.0);
    struct Case {
        double wx, wy, px, py;
    };
    // The cases show 20 pixels a unit across (10 -> 200) and 100 / 7.5 down (7.5 -> 100). The (-1,
    // 0) case shows that points outside the window map linearly to -20 and are not clamped.
    const Case cases[] = {{0, 0, 0, 0}, {10, 7.5, 200, 100}, {5, 3.75, 100, 50}, {-1, 0, -20, 0}};
    for (const Case& c : cases) {
        double x = c.wx, y = c.wy;
        world_screen(&x, &y);
        EXPECT_DOUBLE_EQ(x, c.px);
        EXPECT_DOUBLE_EQ(y, c.py);
        // Mapping back must return the starting world point exactly, not just nearly.
        screen_world(&x, &y);
        EXPECT_DOUBLE_EQ(x, c.wx);
        EXPECT_DOUBLE_EQ(y, c.wy);
    }
    double sx, sy;
    // Distances map by the same scales: 1 unit across is 20 pixels, and 0.75 unit down is 10.
    rel_world_screen(1, 0.75, &sx, &sy);
    EXPECT_DOUBLE_EQ(sx, 20);
    EXPECT_DOUBLE_EQ(sy, 10);

    // The window keeps the drawing area's proportions when made with its aspect.
    change_window(-4, 4, 1, aspectratio, 0);
    // An 8-wide window gets a height of 4, so the x and y scales wvxm and wvym come out equal.
    EXPECT_DOUBLE_EQ(cur_win.yt - cur_win.yb, 4);
    EXPECT_DOUBLE_EQ(wvxm, wvym);
}

TEST_F(Display, PrimitivesAreClippedToTheWindow) {
    enum Kind { line, rect, circle };
    struct Case {
        Kind kind;
        double x1, y1, x2, y2;
        // Copied into clip_it; 0 passes the primitive through unclipped.
        std::uint16_t clip;
        // The value clipped must end with: 1 if any part is kept, 0 if none.
        std::uint16_t visible;
        double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;  // the primitive as drawn
    };
    // For example, the line (-5, 5)-(15, 5) in the 0..10 window keeps (0, 5)-(10, 5). A circle is
    // passed whole while its box meets the window, and dropped when the box lies wholly outside.
    const Case cases[] = {
        {line, -5, 5, 15, 5, 1, 1, 0, 5, 10, 5},
        {line, -5, -5, -1, 20, 1, 0},
        {line, 10, 5, 15, 5, 1, 1, 10, 5, 10, 5},  // touches the edge: a single point
        {line, -5, -5, 15, 15, 1, 1, 0, 0, 10, 10},
        {line, 2, 3, 4, 5, 1, 1, 2, 3, 4, 5},
        {line, -5, -5, -1, 20, 0, 1, -5, -5, -1, 20},
        {circle, -5, -5, 5, 5, 1, 1, -5, -5, 5, 5},  // passed whole
        {circle, -9, -5, -1, 5, 1, 0},
        {rect, 10, 0, 12, 5, 1, 1, 10, 0, 12, 5},
        {rect, 11, 11, 12, 15, 1, 0},
    };
    // The window is 0..10 both ways, so there are 20 pixels a unit across and 10 down.
    change_window(0, 10, 0, 1.0, 0);
    save_pts = 1;
    for (const Case& c : cases) {
        clip_it = c.clip;
        num_pts = 0;
        if (c.kind == line) {
            move_abs(c.x1, c.y1);
            line_abs(c.x2, c.y2);
            // The current position goes to the line's far end even when that end is cut off: (15,
            // 5), not (10, 5).
            EXPECT_EQ(cx_pos, c.x2);
        } else {
            (c.kind == rect ? rect_abs : circle_abs)(c.x1, c.y1, c.x2, c.y2);
            // Rectangles and circles leave the current position at their first corner.
            EXPECT_EQ(cx_pos, c.x1);
        }
        EXPECT_EQ(clipped, c.visible) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        // A primitive that is dropped must leave the buffer empty.
        if (!c.visible) {
            EXPECT_EQ(num_pts, 0);
            continue;
        }
        EXPECT_EQ(num_pts, 2);
        EXPECT_EQ(std::vector<double>(endpoints, endpoints + 4), (std::vector<double>{c.cx1, c.cy1, c.cx2, c.cy2}))
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
    EXPECT_TRUE(drav::test::all_white(*myCGrafPtr)) << "trace mode draws nothing";

    // Drawn, the line that touches the left edge is one dot.
    clip_it = 1;
    // Drawing mode follows trace mode, so the same primitive now reaches the port.
    setdrawmode(mode_draw);
    move_abs(0, 5);
    line_abs(-5, 5);
    std::vector<std::uint32_t> expected(myCGrafPtr->pixels().size(), plat::white_pixel);
    // World (0, 5) is column 0 and row 100 - 5 * 10 = 50, a 200-pixel row each.
    expected[50 * 200 + 0] = plat::black_pixel;
    EXPECT_EQ(myCGrafPtr->pixels(), expected);
}

TEST_F(Display, LinesOfDenormalCoordinatesAreClippedInFewSteps) {
    // Rounding kept moving one end across the bottom and left edges in turn, for ever.
    change_window(0, 30, 0, 0.75, 0);
    clip_it = 1;
    save_pts = 1;
    num_pts = 0;
    move_abs(7.1956423221667533e-316, 2.1743774414066807e-07);
    line_abs(1.5810100666919889e-322, -7.1956423221667533e-316);
    EXPECT_EQ(clipped, 1);
    ASSERT_EQ(num_pts, 2);
    // Both ends must land inside the window within 1e-6 of its corner, which shows that clipping
    // stopped.
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(endpoints[i], 0.0);
        EXPECT_LT(endpoints[i], 1e-6);
    }
}

TEST_F(Display, TraceCollectsTheVerticesOfAChainUntilTheBufferIsFull) {
    change_window(0, 10, 0, 1.0, 0);
    save_pts = 1;
    num_pts = 0;
    move_abs(0, 0);
    line_abs(1, 1);
    line_abs(2, 0);
    line_abs(3, 1);
    // Four points sit at 0, 2, 4 and 6, and num_pts points at the last one.
    EXPECT_EQ(num_pts, 6);
    EXPECT_EQ(std::vector<double>(endpoints, endpoints + 8), (std::vector<double>{0, 0, 1, 1, 2, 0, 3, 1}));

    num_pts = 496;  // four more doubles still fit
    line_abs(4, 4);
    // The point at 498..499 is the last that fits.
    EXPECT_EQ(num_pts, 498);
    EXPECT_EQ(endpoints[499], 4);
    line_abs(5, 5);
    // With the buffer full, a further point is dropped and leaves the buffer unchanged.
    EXPECT_EQ(num_pts, 498);
    EXPECT_EQ(endpoints[499], 4);
}

// Each width code's entry is its stroke count: code 0 none, code 1 one. Later codes grow with the
// step and shrink with the spacing.
TEST(Thickness, StrokeCountsFollowTheWidthStep) {
    init_worldunits();
    struct Case {
        double width_step, spacing;
        std::int16_t paper_units;
        bool on_paper;
        double pltf;
        std::vector<std::int16_t> first;  // codes 0 to 4
        std::int16_t last;                // code 31
    };
    const Case cases[] = {
        {0, 1, 1, false, 1, {0, 1, 1, 1, 1}, 1},
        {0.01, 1, 1, false, 1, {0, 1, 1, 2, 3}, 30},
        {0.01, 3, 1, false, 1, {0, 1, 1, 1, 2}, 11},
        // 0.254 mm on paper at 2 mm a drawing inch: 0.127 inch, 12.7 pixels
        // a code; code 2: (12.7 - 1) / 1 rounds to 12, one more is 13.
        {0.254, 1, 8, true, 2, {0, 1, 13, 25, 38}, 381},
        {0.01, 0, 1, false, 1, {0, 1, 1, 1, 1}, 1},   // no spacing: one stroke
    };
    units_defs.units_code = 1;  // inches
    for (const Case& c : cases) {
        output_defs.width_size = c.width_step;
        output_defs.width_factor = c.spacing;
        output_defs.paper_units = c.paper_units;
        output_defs.flags = c.on_paper ? of_widths_on_paper : 0;
        std::int16_t table[thick_codes];
        setup_thick(table, 0.01, 1.0, c.pltf);
        EXPECT_EQ(std::vector<std::int16_t>(table, table + 5), c.first) << c.width_step;
        EXPECT_EQ(table[31], c.last) << c.width_step;
    }
}

// The screen draws a width on paper as wide as it prints, in the drawing:
// width / plot scale. Width code 3 is two steps. The view puts 0.1 drawing
// unit in a pixel (20 units across 200 pixels); strokes 1 pixel apart.
TEST_F(Display, AWidthOnPaperIsDrawnAtItsPrintedWidthWhateverThePlotScale) {
    const struct {
        std::int16_t units, paper;
        double step, scale;
        std::int16_t strokes;
    } cases[] = {
        // 0.5 mm at 1:1: 1 mm, 10 pixels: (10 - 1) / 1 + 1.
        {uc_millimetre, uc_millimetre, 0.5, 1, 10},
        // 0.5 mm at 1:50: 50 mm, 500 pixels.
        {uc_millimetre, uc_millimetre, 0.5, 0.02, 500},
        // 0.5 mm at 2:1: 0.5 mm, 5 pixels.
        {uc_millimetre, uc_millimetre, 0.5, 2, 5},
        // Feet at 1/4" = 1'-0" (0.25 inch a foot): 0.25 inch twice, 2 feet,
        // 20 pixels of 0.1 foot.
        {uc_foot_inches, uc_inch_fraction, 0.25, 0.25, 20},
    };
    for (const auto& c : cases) {
        units_defs.units_code = c.units;
        // The world units are rebuilt after units_code changes, so widths on paper convert in the
        // new units.
        init_worldunits();
        output_defs.paper_units = c.paper;
        output_defs.flags = of_widths_on_paper;
        output_defs.width_size = c.step;
        output_defs.width_factor = 1;
        output_defs.plot_scale = c.scale;
        // The window is 20 units across 200 pixels. As a full change, it rebuilds
        // screen_thick_table, which is read at once.
        change_window(3, 23, -7, 0.5, 1);
        EXPECT_EQ(screen_thick_table[3], c.strokes) << c.step << " at " << c.scale;
    }
}

// The cross-hair's arm three pixels right of its centre.
bool crosshair_shown() {
    // Screen y is counted up from the bottom, so the port row is viewport.yt minus it.
    return whichdrawPort()->pixel(iround(scrn_x) + 3, viewport.yt - iround(scrn_y)) == plat::black_pixel;
}

TEST_F(Display, CrossHairAndCursorsKeepTheirPixelsAcrossAViewChange) {
    change_window(0, 10, 0, 0.5, 1);
    scrn_x = 60;
    scrn_y = 40;
    cur_go();
    const std::vector<std::uint32_t> shown = whichdrawPort()->pixels();
    last_x = 2.5, last_y = 1;
    keybrd_x = 7, keybrd_y = 3;
    double lx = last_x, ly = last_y, kx = keybrd_x, ky = keybrd_y;
    world_screen(&lx, &ly);
    world_screen(&kx, &ky);

    // Every pixel must stay as before, and the cross-hair must stay shown. last and keybrd move in
    // the world so that they keep their screen pixels.
    change_window(-30, 50, 7, 0.5, 1);
    EXPECT_EQ(whichdrawPort()->pixels(), shown);
    EXPECT_EQ(cursor_counter, 1);
    EXPECT_EQ(drwcur, 1);
    EXPECT_NE(last_x, 2.5);
    double lx2 = last_x, ly2 = last_y, kx2 = keybrd_x, ky2 = keybrd_y;
    world_screen(&lx2, &ly2);
    world_screen(&kx2, &ky2);
    EXPECT_NEAR(lx2, lx, 1e-9);
    EXPECT_NEAR(ly2, ly, 1e-9);
    EXPECT_NEAR(kx2, kx, 1e-9);
    EXPECT_NEAR(ky2, ky, 1e-9);
}

TEST_F(Display, NestedStopsAndGoesShowTheCrossHairOnlyAtTheOutermostLevel) {
    scrn_x = 60;
    scrn_y = 40;
    struct Step {
        void (*op)();
        bool shown;
    };
    // Stops and goes nest: after two stops, one go still leaves the cross-hair hidden, and only
    // the matching second go shows it again.
    const Step steps[] = {{cur_go, true}, {cur_stop, false}, {cur_stop, false},
                          {cur_go, false}, {cur_go, true}};
    for (const Step& s : steps) {
        s.op();
        EXPECT_EQ(crosshair_shown(), s.shown) << "counter " << cursor_counter;
        EXPECT_EQ(drwcur, s.shown ? 1 : 0);
    }
    cur_stop();
    // Hiding the cross-hair must leave nothing behind on the port.
    EXPECT_TRUE(drav::test::all_white(*whichdrawPort()));
}

TEST(GraphicsUnitStart, NoRoomForTheEndPointBufferEndsTheProgram) {
    // As at start-up: no buffer from an earlier drawing to reuse.
    xfree(&endpoints);
    test::answers().expect("not enough memory");
    plat::fail_next_allocations();
    // A failed allocation must answer "not enough memory" and end the program with status -1.
    EXPECT_EQ(test::exit_status_of(initgunit), -1);
}

}  // namespace
}  // namespace drav
