// A module moves the view as the scroll bars, the zoom keys and the centre
// key do, inside the real program with its display list.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/command_loop.h"
#include "base/tool_options.h"
#include "display/graphics_unit.h"
#include "display/pan_canvas.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "api/api_calls.h"
#include "store/settings.h"
#include "tests/api/module_session.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::in_module;
using drav::test::Session;

namespace {

class ModuleView : public drav::test::ModuleSession {};

WindowRec window_now() {
    WindowRec w{};
    in_module([&] { api_get_hwindow(&w.xl, &w.xr, &w.yb, &w.yt); });
    return w;
}

void expect_window(const char* what, double xl, double xr, double yb, double yt) {
    const WindowRec w = window_now();
    EXPECT_NEAR(w.xl, xl, 1e-9) << what;
    EXPECT_NEAR(w.xr, xr, 1e-9) << what;
    EXPECT_NEAR(w.yb, yb, 1e-9) << what;
    EXPECT_NEAR(w.yt, yt, 1e-9) << what;
}

}  // namespace

// On a 1024 x 769 screen the drawing area is 952 x 676 pixels: the window
// (-3, 6.52) from y -2 shows 100 pixels a unit, 6.76 high, and its centre
// lies on a whole pixel, so no step rounds a half. The canvas it starts
// holds the whole screen from the window's top-left corner: its bottom lies
// 7.69 below the top 4.76, at -2.93, and one canvas pixel is 0.01. Each step
// puts the canvas's top-left pixel somewhere and the window follows from it.
TEST_F(ModuleView, ZoomScrollAndCentreMoveTheViewByWholeCanvasPixels) {
    setenv("DRAVELIN_SCREEN", "1024x769", 1);
    Session s;
    s.then([] {
        ASSERT_EQ(viewport.width, 952);
        ASSERT_EQ(viewport.height, 676);
        ASSERT_EQ(qdviewport.width, 1024);
        ASSERT_EQ(qdviewport.height, 769);
        objopts->scroll_single = 0.1;
        objopts->scroll_page = 0.5;
        const double v[4] = {-3, 6.52, -2, 0};
        in_module([&] { EXPECT_EQ(api_set_window(&v[0], &v[1], &v[2], &v[3]), 1); });
        expect_window("set", -3, 6.52, -2, 4.76);
        // One step out doubles the window about its centre (1.76, 1.38),
        // canvas pixel (476, 431): the left edge goes to 476 - 952 = -476
        // pixels, x -7.76; the top to 431 + 676 = 1107, so the bottom of the
        // 1538-pixel canvas view is at -431, y -2.93 - 4.31, the top 15.38
        // above it and the window's bottom 13.52 below that.
        in_module([] { api_zoom_window(1); });
        EXPECT_EQ(zoom, 1);
        expect_window("out", -7.76, 11.28, -5.38, 8.14);
        // A small step right: a tenth of 952 pixels, 95.2, rounded 95.
        in_module([] { api_scroll_window1(1, 0); });
        expect_window("right", -6.81, 12.23, -5.38, 8.14);
        // A page down: half of 676 pixels, 338; the top at 769 pixels.
        in_module([] { api_scroll_window2(0, -1); });
        expect_window("page down", -6.81, 12.23, -8.76, 4.76);
        // Centred on (1.25, 0.5), canvas pixel (425, 343): left 425 - 952,
        // top 343 + 676 = 1019.
        last_x = 7.5, last_y = -1.25;
        const double cx = 1.25, cy = 0.5;
        in_module([&] { api_center_window(&cx, &cy); });
        expect_window("centred", -8.27, 10.77, -6.26, 7.26);
        EXPECT_EQ(last_x, 7.5);  // the cursor point is the caller's again
        EXPECT_EQ(last_y, -1.25);
        // Back in about the same centre: left 425 - 476 = -51 pixels; top
        // 343 + 338 = 681, bottom 681 - 769 = -88 pixels.
        in_module([] { api_zoom_window(-1); });
        EXPECT_EQ(zoom, 0);
        expect_window("in", -3.51, 6.01, -2.88, 3.88);
    });
    EXPECT_EQ(s.run(), 0);
}

// With 100 pixels a unit and the window's left edge on x -3, world x 0 is
// pixel 300; its bottom on y -2 puts y 0 in row 675 - 200 = 475.
TEST_F(ModuleView, TheGridIsDrawnOnlyWhenShown) {
    Session s;
    s.then([] {
        grid_data.x_spacing = grid_data.y_spacing = 1;
        grid_data.x_divisor = grid_data.y_divisor = 1;
        swaper = static_cast<std::uint16_t>(swaper & ~(sw_grid | sw_grid_from_origin));
        const double v[4] = {-3, 6.52, -2, 0};
        in_module([&] { api_set_window(&v[0], &v[1], &v[2], &v[3]); });
        const plat::Point origin{475, 300}, next{375, 400}, between{425, 350};
        EXPECT_EQ(drav::test::pixel_under(0, 0), origin);
        EXPECT_FALSE(drav::test::offscreen_ink(origin));
        const std::int16_t crosshair = cursor_counter;
        in_module([] { api_draw_grid(1); });
        EXPECT_FALSE(drav::test::offscreen_ink(origin)) << "drawn while hidden";
        swaper |= sw_grid;
        in_module([] { api_draw_grid(1); });
        EXPECT_TRUE(drav::test::offscreen_ink(origin));
        EXPECT_TRUE(drav::test::offscreen_ink(next));
        EXPECT_FALSE(drav::test::offscreen_ink(between));
        EXPECT_EQ(cursor_counter, crosshair);
        in_module([] { api_draw_grid(2); });
        EXPECT_FALSE(drav::test::offscreen_ink(origin));
    });
    EXPECT_EQ(s.run(), 0);
}
