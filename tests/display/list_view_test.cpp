// The display list's view: zoom steps, pans against the scroll limits, the
// scroll-bar thumbs and refused views. The window (0..20, 0..10) fills the
// 200 x 100 screen: world (x, y) is canvas pixel (10 x, 10 y) at home.
#include <gtest/gtest.h>

#include "display/display_list.h"
#include "display/list_view.h"
#include "display/pan_canvas.h"
#include "display/redraw.h"
#include "store/units.h"
#include "tests/display/renderer_fixture.h"
#include "tests/support/harness.h"

namespace {

using namespace drav;
using drav::test::answers;

class ListView : public drav::test::Renderer {
protected:
    void SetUp() override {
        Renderer::SetUp();
        vmlistinit();
        number_of_objects = first_object_slot;
        objopts->scroll_pages = 4;
        objopts->scroll_single = 0.1;
        objopts->scroll_page = 0.5;
        change_window(0, 20, 0, aspectratio, 1);
        changezoomlimits();
    }
};

TEST_F(ListView, MaxzoomHalvesTheScreenUntilTheCanvasIsReached) {
    EXPECT_EQ(maxzoom, 7);  // 400, 800 ... 25600 still fit, so one more: 51200
    drav::test::open_display("1280x800");
    EXPECT_EQ(maxzoom, 4);  // 2560, 5120 (1), 10240 (2), 20480 (3), 40960 (4)
}

TEST_F(ListView, ZoomStepsStopAtTheLimits) {
    zoomlist(6);
    EXPECT_EQ(zoom, 6);
    EXPECT_DOUBLE_EQ(cur_win.xr - cur_win.xl, 20 * 64);
    zoomlist(3);  // one step is left
    EXPECT_EQ(zoom, 7);
    answers().expect("");
    zoomlist(1);
    EXPECT_TRUE(answers().done());
    EXPECT_EQ(zoom, 7);
    zoomlist(-5);
    EXPECT_EQ(zoom, 2);
    zoomlist(-5);  // only two steps in
    EXPECT_EQ(zoom, 0);
    EXPECT_EQ(zoomround, 0);
    EXPECT_DOUBLE_EQ(cur_win.xr - cur_win.xl, 20);
    // The centre of the drawing area stays where it was.
    EXPECT_NEAR((cur_win.xl + cur_win.xr) / 2, 10, 0.1);
    answers().expect("");
    zoomlist(-1);
    answers().expect("");
    zoomlist(0);
    EXPECT_TRUE(answers().done());
    EXPECT_EQ(zoom, 0);
}

TEST_F(ListView, PansMoveByTheirStepAndStopAtTheScrollLimits) {
    // One single step is a tenth of the 185-pixel drawing area: 18.5, rounded to 19.
    panlist(1, 0);
    EXPECT_EQ(panvp.xl, 19);
    EXPECT_DOUBLE_EQ(cur_win.xl, 1.9);
    multlist();
    panlist(0, -1);  // a page step down: half of 85 pixels, 43
    EXPECT_EQ(panvp.yt, 100 - 43);
    multlist();
    EXPECT_EQ(bigpan, 0);
    // With no scroll pages the window is its own limit: a step left from
    // the left edge leaves the view where it is.
    homelist();
    objopts->scroll_pages = 0;
    changezoomlimits();
    EXPECT_DOUBLE_EQ(objopts->zoom_left, 0);
    panlist(-1, 0);
    EXPECT_EQ(panvp.xl, 0);
    EXPECT_DOUBLE_EQ(cur_win.xl, 0);
}

// A drawing area of 150 x 90 on the 200 x 100 screen (other proportions
// than the screen's), its window 15 x 9 off the origin at 10 pixels a unit:
// a pan across moves the window and keeps its size, top and bottom; a zoom
// out doubles both sides about the same centre.
TEST_F(ListView, PansAndZoomsOfADrawingAreaSmallerThanTheScreenKeepTheWindowsProportions) {
    xdots = 150;
    ydots = 90;
    setupviewport();
    ASSERT_DOUBLE_EQ(aspectratio, 0.6);
    change_window(1.3, 16.3, -0.7, aspectratio, 1);
    changezoomlimits();
    panlist(1, 0);
    EXPECT_GT(cur_win.xl, 1.3);
    EXPECT_NEAR(cur_win.xr - cur_win.xl, 15, 1e-9);
    EXPECT_NEAR(cur_win.yb, -0.7, 1e-9);
    EXPECT_NEAR(cur_win.yt, 8.3, 1e-9);
    const double cx = (cur_win.xl + cur_win.xr) / 2, cy = (cur_win.yb + cur_win.yt) / 2;
    zoomlist(1);
    EXPECT_NEAR(cur_win.xr - cur_win.xl, 30, 1e-9);
    EXPECT_NEAR(cur_win.yt - cur_win.yb, 18, 1e-9);
    // The centre within a canvas pixel (0.1) of where it was.
    EXPECT_NEAR((cur_win.xl + cur_win.xr) / 2, cx, 0.1);
    EXPECT_NEAR((cur_win.yb + cur_win.yt) / 2, cy, 0.1);
}

// A drawing area of 801 x 517 (odd both ways) on a 1280 x 800 screen, a
// millimetre drawing off the origin at 0.37 mm a canvas pixel, zoomed out
// once. At home the area's top-left is canvas pixel (0, 800) and its centre
// (400.5, 541.5); the whole pixel half a pixel left of and above it,
// (400, 542), is the centre every zoom keeps.
class ListViewOddArea : public ListView {
protected:
    static constexpr double xl0 = -2817.25, yb0 = 1409.8, s = 0.37;
    void SetUp() override {
        ListView::SetUp();
        drav::test::open_display("1280x800");
        xdots = 801;
        ydots = 517;
        setupviewport();
        units_defs.units_code = uc_millimetre;
        change_window(xl0, xl0 + 801 * s, yb0, aspectratio, 1);
        changezoomlimits();
        zoomlist(1);
    }
    // World x of canvas column px and world y of canvas row py: the home
    // window's top edge (yb0 + 517 s) is row 800.
    static double wx(double px) { return xl0 + px * s; }
    static double wy(double py) { return yb0 + 517 * s - (800 - py) * s; }
};

TEST_F(ListViewOddArea, ZoomingOutAndBackInReturnsTheViewExactly) {
    // Zoom 1: 1602 x 1034 canvas pixels about (400, 542).
    ASSERT_EQ(zoom, 1);
    ASSERT_EQ(panvp.xl, 400 - 801);
    ASSERT_EQ(panvp.yt, 542 + 517);
    // The centre (xl + w / 2, yt - h / 2) in whole pixels, w and h the area
    // at the zoom: one step moves the view's corner by (dxl, dyt).
    struct Case {
        int from, pan, step, dxl, dyt;
    } const cases[] = {
        {1, 0, -1, 801 - 400, -517 + 258},   // in to home
        {1, 0, 1, 801 - 1602, -517 + 1034},  // out to zoom 2: even sizes
        {0, 0, 1, 400 - 801, -258 + 517},    // out from home
        {0, 3, 1, 400 - 801, -258 + 517},    // the same up and right of home
        {1, -2, -1, 801 - 400, -517 + 258},  // in, down and left of that
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from zoom " << c.from << " pan " << c.pan << " by " << c.step);
        if (zoom != c.from) zoomlist(static_cast<std::int16_t>(c.from - zoom));
        if (c.pan) panlist(static_cast<std::int16_t>(c.pan), static_cast<std::int16_t>(c.pan));
        ASSERT_EQ(zoom, c.from);
        const ViewportRec start = panvp;
        const WindowRec win = cur_win;
        for (int i = 0; i < 20; ++i) {
            zoomlist(static_cast<std::int16_t>(c.step));
            ASSERT_EQ(panvp.xl, start.xl + c.dxl) << "cycle " << i;
            ASSERT_EQ(panvp.yt, start.yt + c.dyt) << "cycle " << i;
            zoomlist(static_cast<std::int16_t>(-c.step));
            ASSERT_EQ(panvp, start) << "cycle " << i;
            ASSERT_EQ(pandx, -start.xl);
            ASSERT_EQ(pandy, -start.yb);
            ASSERT_DOUBLE_EQ(cur_win.xl, win.xl);
            ASSERT_DOUBLE_EQ(cur_win.xr, win.xr);
            ASSERT_DOUBLE_EQ(cur_win.yb, win.yb);
            ASSERT_DOUBLE_EQ(cur_win.yt, win.yt);
        }
    }
}

// One step moves the drawing area's centre by no more than the half canvas
// pixel an odd size must lose: home centre (400.5, 541.5), zoom 1 (400, 542).
TEST_F(ListViewOddArea, AZoomStepKeepsTheCentreWithinHalfAPixel) {
    const double half = 0.5 * s + 1e-9;
    const auto expect_centre = [&](double px, double py) {
        EXPECT_NEAR((cur_win.xl + cur_win.xr) / 2, wx(px), 1e-9);
        EXPECT_NEAR((cur_win.yb + cur_win.yt) / 2, wy(py), 1e-9);
    };
    expect_centre(400, 542);
    EXPECT_NEAR(cur_win.xl, wx(-401), 1e-9);
    EXPECT_NEAR(cur_win.yt, wy(1059), 1e-9);
    EXPECT_NEAR(cur_win.xr - cur_win.xl, 1602 * s, 1e-9);
    zoomlist(-1);
    expect_centre(400.5, 541.5);
    EXPECT_NEAR(cur_win.xl, wx(0), 1e-9);
    EXPECT_NEAR(cur_win.yt, wy(800), 1e-9);
    const double cx = (cur_win.xl + cur_win.xr) / 2, cy = (cur_win.yb + cur_win.yt) / 2;
    zoomlist(3);
    expect_centre(400, 542);
    EXPECT_NEAR((cur_win.xl + cur_win.xr) / 2, cx, half);
    EXPECT_NEAR((cur_win.yb + cur_win.yt) / 2, cy, half);
    EXPECT_EQ(panvp.xl, 400 - 801 * 4);
    EXPECT_EQ(panvp.yt, 542 + 517 * 4);
}

TEST_F(ListView, TheThumbExtremesPutTheViewOnTheLimits) {
    // Scroll limits: two windows on each side, -40..60 by -20..30.
    EXPECT_DOUBLE_EQ(objopts->zoom_left, -40);
    EXPECT_DOUBLE_EQ(objopts->zoom_bottom, -20);
    plat::set_control_value(horizHdl, plat::control_minimum(horizHdl));
    updatelist(0, 0, 0, 0, 0, 1, 0);
    EXPECT_EQ(panvp.xl, -400);
    EXPECT_DOUBLE_EQ(cur_win.xl, -40);
    plat::set_control_value(vertHdl, plat::control_maximum(vertHdl));
    updatelist(0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(panvp.yb, -200);
    EXPECT_NEAR(cur_win.yb, -20, 1e-9);
    // The bars follow: the horizontal at its minimum, the vertical at its maximum.
    EXPECT_EQ(plat::control_value(horizHdl), plat::control_minimum(horizHdl));
    EXPECT_EQ(plat::control_value(vertHdl), plat::control_maximum(vertHdl));
    homelist();
    EXPECT_EQ(panvp, qdviewport);
    EXPECT_DOUBLE_EQ(cur_win.xl, 0);
}

TEST_F(ListView, ARefusedViewRestoresZoomAndPan) {
    change_window(0, 8e6, 0, aspectratio, 1);
    changezoomlimits();
    const ViewportRec view = panvp;
    const WindowRec win = cur_win;
    answers().expect("");
    zoomlist(1);  // 16e6 wide about the same centre: beyond 9999999
    EXPECT_TRUE(answers().done());
    EXPECT_EQ(zoom, 0);
    EXPECT_EQ(panvp, view);
    EXPECT_DOUBLE_EQ(cur_win.xr, win.xr);
}

TEST_F(ListView, FulllistShrinksAWindowByTheLargestZoom) {
    double xl = 0, xr = 64, yb = 0, yt = 32;
    fulllist(&xl, &xr, &yb, &yt);  // 2^7: 0.5 by 0.25 about (32, 16)
    EXPECT_DOUBLE_EQ(xl, 31.75);
    EXPECT_DOUBLE_EQ(xr, 32.25);
    EXPECT_DOUBLE_EQ(yb, 15.875);
    EXPECT_DOUBLE_EQ(yt, 16.125);
}

}  // namespace
