// Keeping windows proportional and inside limits, and mapping them to and
// from preview rectangles.
#include <gtest/gtest.h>

#include "plot/plot_spec.h"

namespace drav {
namespace {

TEST(PlotSpecProportions, EqualProportionsWithinOnePartInTenMillion) {
    const WindowRec a{3, 5, -1, 0};  // 2 : 1
    EXPECT_EQ(specs_wind_prop(a, WindowRec{0, 2.00000005, 10, 11}), 1);
    EXPECT_EQ(specs_wind_prop(a, WindowRec{0, 2.000001, 10, 11}), 0);
    EXPECT_EQ(specs_wind_prop(a, WindowRec{-7, -3, 2.5, 4.5}), 1);
}

TEST(PlotSpecProportions, MakingAWindowProportionalInsideALimit) {
    struct Case {
        WindowRec ref, w, limit;
        int bottom, right;
        WindowRec want;
    };
    const Case cases[] = {
        // The width would cross the right limit: it stops there and the height follows.
        {{0, 2, 0, 1}, {0, 1, 0, 1}, {0, 1.5, 0, 10}, 1, 1, {0, 1.5, 0.25, 1}},
        // Room enough: the width follows the height, to the left.
        {{0, 2, 0, 1}, {3, 4, 1, 2}, {-10, 10, -10, 10}, 0, 0, {2, 4, 1, 2}},
        // A tall reference: the height for the width would cross the top, so
        // the top stops there and the width follows it.
        {{0, 1, 0, 4}, {1, 3, 0.5, 1.5}, {0.5, 9, 0, 5}, 0, 0, {1.875, 3, 0.5, 5}},
    };
    for (const Case& c : cases) {
        WindowRec w = c.w;
        specs_make_winds_prop(c.ref, &w, c.limit, c.bottom, c.right);
        EXPECT_NEAR(w.xl, c.want.xl, 1e-12);
        EXPECT_NEAR(w.xr, c.want.xr, 1e-12);
        EXPECT_NEAR(w.yb, c.want.yb, 1e-12);
        EXPECT_NEAR(w.yt, c.want.yt, 1e-12);
    }
}

TEST(PlotSpecProportions, EdgesOutsideTheLimitComeBackOntoIt) {
    // Each edge beyond either side of the limit comes back to its own edge
    // of the limit; an edge inside stays.
    const WindowRec limit{-1.5, 10.25, 0.5, 15.75};
    struct Case {
        WindowRec w, want;
    };
    const Case cases[] = {
        {{-3, 12, 4, 20}, {-1.5, 10.25, 4, 15.75}},
        {{11, -2, -1, 0.25}, {-1.5, 10.25, 0.5, 15.75}},
        {{2, 3, 16, 5}, {2, 3, 0.5, 5}},
    };
    for (const Case& c : cases) {
        WindowRec w = c.w;
        specs_wind_fit(limit, &w);
        EXPECT_EQ(w.xl, c.want.xl) << c.w.xl;
        EXPECT_EQ(w.xr, c.want.xr) << c.w.xr;
        EXPECT_EQ(w.yb, c.want.yb) << c.w.yb;
        EXPECT_EQ(w.yt, c.want.yt) << c.w.yt;
    }
}

TEST(PlotSpecProportions, WindowsAndPreviewRectangles) {
    const plat::Rect frame{10, 10, 110, 210};  // top, left, bottom, right
    const WindowRec frame_win{0, 20, 0, 10};
    plat::Rect r{};
    WindowRec w{5, 15, 0, 5};
    specs_rect_wind_prop(frame, &r, frame_win, &w, 1);
    EXPECT_EQ(r, (plat::Rect{60, 60, 110, 160}));
    // And back: the rectangle's bottom edge is the window's y bottom.
    WindowRec back{};
    plat::Rect upside{110, 160, 60, 60};
    specs_rect_wind_prop(frame, &upside, frame_win, &back, 0);
    EXPECT_DOUBLE_EQ(back.xl, 5);
    EXPECT_DOUBLE_EQ(back.xr, 15);
    EXPECT_DOUBLE_EQ(back.yb, 0);
    EXPECT_DOUBLE_EQ(back.yt, 5);
    plat::Rect out{};
    specs_rect_rect_prop(plat::Rect{0, 0, 50, 100}, &out, frame, plat::Rect{35, 60, 85, 135});
    EXPECT_EQ(out, (plat::Rect{12, 25, 37, 62}));
}

}  // namespace
}  // namespace drav
