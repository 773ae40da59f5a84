#include "display/pan_canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "display/graphics_unit.h"

namespace drav {
namespace {

// A drawing area of 1000 x 600 on a screen of 1280 x 800: the canvas's home
// area is the window widened to the screen at the same scale, top-left kept.
// Also with the screen's available area starting at (30, 25), past panels
// on the left and at the top, and the window off the origin.
TEST(PanCanvas, RebasingMapsTheScreenOntoTheWindowWidenedToIt) {
    setenv("DRAVELIN_SCREEN", "1280x800", 1);
    struct Value {
        const char* name;
        double expected;
        const double* got;
    };
    struct Case {
        const char* what;
        int left, top;  // of the screen's available area
        double xl, xr, yb;
        std::vector<Value> values;
    };
    // At (30, 25), window (2.5, 12.5, -1.5): home area 2.5 .. 2.5 + 12.8 by
    // 4.5 - 8 .. 4.5; pwvxa = 30 - 2.5 x 100, pwvya = 25 + 3.5 x 100, pvwxa
    // = 2.5 - 30 x 0.01, pvwya = -3.5 - 25 x 0.01; the canvas's corners
    // -16367 and 16367 at 0.01 plus those.
    const Case cases[] = {
        {"at the origin", 0, 0, 0, 10, 0,
         {{"pancur_win.xl", 0, &pancur_win.xl}, {"pancur_win.xr", 12.8, &pancur_win.xr},
          {"pancur_win.yb", -2, &pancur_win.yb}, {"pancur_win.yt", 6, &pancur_win.yt},
          {"pwvxm", 100, &pwvxm}, {"pwvym", 100, &pwvym}, {"pwvxa", 0, &pwvxa}, {"pwvya", 200, &pwvya},
          {"pvwxm", 0.01, &pvwxm}, {"pvwym", 0.01, &pvwym}, {"pvwxa", 0, &pvwxa}, {"pvwya", -2, &pvwya},
          {"dotwidth", 0.01, &dotwidth}, {"clpcur_win.xl", -163.67, &clpcur_win.xl},
          {"clpcur_win.xr", 163.67, &clpcur_win.xr}, {"clpcur_win.yb", -165.67, &clpcur_win.yb},
          {"clpcur_win.yt", 161.67, &clpcur_win.yt}}},
        {"past panels, off the origin", 30, 25, 2.5, 12.5, -1.5,
         {{"pancur_win.xl", 2.5, &pancur_win.xl}, {"pancur_win.xr", 15.3, &pancur_win.xr},
          {"pancur_win.yb", -3.5, &pancur_win.yb}, {"pancur_win.yt", 4.5, &pancur_win.yt},
          {"pwvxm", 100, &pwvxm}, {"pwvym", 100, &pwvym}, {"pwvxa", -220, &pwvxa}, {"pwvya", 375, &pwvya},
          {"pvwxm", 0.01, &pvwxm}, {"pvwym", 0.01, &pvwym}, {"pvwxa", 2.2, &pvwxa}, {"pvwya", -3.75, &pvwya},
          {"dotwidth", 0.01, &dotwidth}, {"clpcur_win.xl", -161.47, &clpcur_win.xl},
          {"clpcur_win.xr", 165.87, &clpcur_win.xr}, {"clpcur_win.yb", -167.42, &clpcur_win.yb},
          {"clpcur_win.yt", 159.92, &clpcur_win.yt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xdots = 1000;
        ydots = 600;
        setupviewport();
        // The available area moved as a window manager's panels move it.
        const auto dx = static_cast<std::int16_t>(c.left), dy = static_cast<std::int16_t>(c.top);
        qdviewport.xl += dx, qdviewport.xr += dx, qdviewport.yb += dy, qdviewport.yt += dy;
        viewport.xl += dx, viewport.xr += dx, viewport.yb += dy, viewport.yt += dy;
        zoom = oldzoom = 3;
        zoomround = 4;
        change_window(c.xl, c.xr, c.yb, 0.6, 1);

        EXPECT_EQ(panvp, qdviewport);
        EXPECT_EQ(pandx, -c.left);
        EXPECT_EQ(pandy, -c.top);
        EXPECT_EQ(zoom, 0);
        EXPECT_EQ(oldzoom, 0);
        EXPECT_EQ(zoomround, 0);
        for (const Value& v : c.values) EXPECT_NEAR(*v.got, v.expected, 1e-9) << v.name;

        // The window's top-left corner is the screen's, and back.
        double x = cur_win.xl, y = cur_win.yt;
        pworld_screen(&x, &y);
        EXPECT_NEAR(x, qdviewport.xl, 1e-9);
        EXPECT_NEAR(y, qdviewport.yt, 1e-9);
        pscreen_world(&x, &y);
        EXPECT_NEAR(x, cur_win.xl, 1e-9);
        EXPECT_NEAR(y, cur_win.yt, 1e-9);
    }
    setupviewport();
}

}  // namespace
}  // namespace drav
