/*
 * Checks how the grid's dots are drawn and erased, and how the centre marker is drawn, by reading
 * back pixels on the fixture's 200 x 100 screen. The fixture sets the shared globals the drawing
 * reads: genenv, the grid colour, the object count, swaper and the user origin. Each test then
 * sets the window with zoom() and the spacings with grid() before it calls draw_grids or
 * center_marker. Finally it compares the offscreen copy, or the window, pixel by pixel.
 */
#include "display/grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/paths.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "store/records.h"
#include "store/settings.h"
#include "tests/display/display_fixture.h"
#include "tests/support/pixels.h"

namespace drav {
namespace {

using test::pixel_rows;
using test::rows;

constexpr std::int16_t red = 35;  // the colour map's pure red

// The 200 x 100 screen with a drawing in it and a red grid colour.
class Grid : public test::Display {
protected:
    void SetUp() override {
        Display::SetUp();
        // genenv points into this fixture's own zeroed buffer, so its contents start the same in
        // every test.
        genenv = env_;
        set_grid_colour(red);
        // Five records past the first slot make the drawing non-empty, so erasing takes only the
        // dots and not the whole copy.
        number_of_objects = first_object_slot + 5;
        swaper = sw_grid;
        misc_defs.user_origin_x = misc_defs.user_origin_y = 0;
    }
    void TearDown() override {
        // Cleared before the base teardown so that genenv never points into env_ once the fixture
        // is destroyed.
        genenv = nullptr;
        Display::TearDown();
    }
    // pixels per unit on both axes
    static void zoom(double ppu) { change_window(0, 200 / ppu, 0, 0.5, 0); }
    // Sets the spacing in units on each axis and the divisors that split each step into finer
    // dots.
    static void grid(double xs, double ys, std::int16_t nx, std::int16_t ny) {
        grid_data.x_spacing = xs;
        grid_data.y_spacing = ys;
        grid_data.x_divisor = nx;
        grid_data.y_divisor = ny;
    }

    std::uint8_t env_[genenv_bytes] = {};
};

TEST_F(Grid, DotsFollowTheSpacingTheDivisorsAndTheDensityLimits) {
    // Viewport pixel x, y (y upward, pixel row 100 - y) of a dot; column 0 never carries one.
    using Dot = std::function<bool(int x, int y)>;
    const struct {
        const char* what;
        double ppu, x_spacing, y_spacing;
        std::int16_t nx, ny;
        bool from_origin;
        double origin_x, origin_y;
        Dot dot;
    } cases[] = {
        {"finer dots along the lines", 40, 1, 1, 4, 4, false, 0, 0,
         [](int x, int y) { return (x % 40 == 0 && y % 10 == 0) || (y % 40 == 0 && x % 10 == 0); }},
        {"finer dots closer than 2 pixels left out", 6, 1, 1, 4, 4, false, 0, 0,
         [](int x, int y) { return x % 6 == 0 && y % 6 == 0; }},
        {"steps below 4 pixels: no grid", 3, 1, 1, 1, 1, false, 0, 0, [](int, int) { return false; }},
        {"no spacing: no grid", 40, 0, 0, 1, 1, false, 0, 0, [](int, int) { return false; }},
        {"divisors of 0 count as 1", 40, 1, 1, 0, 0, false, 0, 0,
         [](int x, int y) { return x % 40 == 0 && y % 40 == 0; }},
        {"laid from the user origin", 10, 1, 1, 1, 1, true, 0.3, 0,
         [](int x, int y) { return x % 10 == 3 && y % 10 == 0; }},
        {"origin ignored without the option", 10, 1, 1, 1, 1, false, 0.3, 0,
         [](int x, int y) { return x % 10 == 0 && y % 10 == 0; }},
        // Rows y 5, 25, 45, 65 and 85: pixel rows 95, 75, 55, 35 and 15.
        {"unequal spacings from an origin off both axes", 10, 1, 2, 1, 1, true, 0.3, 0.5,
         [](int x, int y) { return x % 10 == 3 && y % 20 == 5; }},
    };
    // Cases share one fixture, so each one clears the copy and sets every grid input itself rather
    // than relying on SetUp.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cleargraphics();
        zoom(c.ppu);
        grid(c.x_spacing, c.y_spacing, c.nx, c.ny);
        // SetUp's swaper is overwritten here, so a case with from_origin false really runs without
        // sw_grid_from_origin.
        swaper = c.from_origin ? sw_grid | sw_grid_from_origin : sw_grid;
        misc_defs.user_origin_x = c.origin_x;
        misc_defs.user_origin_y = c.origin_y;
        draw_grids(mode_draw);
        // Counts every wrong pixel, but reports only the first five so that one bad case does not
        // flood the output.
        int wrong = 0;
        for (int v = 0; v < 100; ++v)
            for (int x = 0; x < 200; ++x) {
                // Pixel row v maps to y = 100 - v, so row 60 checks y 40, which is a dot at x 80
                // when ppu is 40.
                const bool dot = x > 0 && c.dot(x, 100 - v);
                const std::uint32_t want = dot ? plat::pixel_of(dravColors[red]) : plat::white_pixel;
                if (myCGrafPtr->pixel(x, v) != want && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << 100 - v << (dot ? " lacks a dot" : " has ink");
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(Grid, ErasingTakesTheDotsOrTheWholeCopyOfAnEmptyDrawing) {
    zoom(40);
    grid(1, 1, 1, 1);
    // With the first slot as the count the drawing is empty, so the whole copy is cleared; with
    // one record only the dots are.
    for (std::int16_t objects : {first_object_slot, static_cast<std::int16_t>(first_object_slot + 1)}) {
        number_of_objects = objects;
        // A gradient makes every pixel distinct, so any pixel the erase touches by mistake shows
        // up against before.
        test::fill_gradient(*myCGrafPtr);
        const std::vector<std::uint32_t> before = myCGrafPtr->pixels();
        draw_grids(mode_erase);
        for (int v = 0; v < 100; ++v)
            for (int x = 0; x < 200; ++x) {
                // At 40 pixels a unit with both divisors 1, dots sit where x and y are both
                // multiples of 40, for example (40, 40), which is pixel row 60.
                const bool dot = x > 0 && x % 40 == 0 && (100 - v) % 40 == 0;
                const bool cleared = objects == first_object_slot || dot;
                EXPECT_EQ(myCGrafPtr->pixel(x, v), cleared ? plat::white_pixel : before[v * 200 + x])
                    << x << "," << 100 - v << " with " << objects << " records";
            }
    }
}

TEST_F(Grid, CentreMarkerIsACrossOfTwoPixelArms) {
    zoom(10);
    // At 10 pixels a unit, (10, 5) lands at pixel (100, 50); the 7 x 7 block read next starts
    // three pixels up and left of it.
    center_marker(10, 5, mode_draw);  // pixel (100, 50)
    EXPECT_EQ(pixel_rows(*myCGrafPtr, 97, 47, 7, 7),
              rows({".......", "...?...", "...?...", ".?????.", "...?...", "...?...", "......."}));

    // In XOR it goes into the window and a second one takes it away.
    plat::Port& window = *drawCWindow;
    test::fill_gradient(window);
    const std::vector<std::uint32_t> before = window.pixels();
    center_marker(10, 5, mode_xor);
    EXPECT_NE(window.pixels(), before);
    // XOR drawing is its own inverse, so a second marker in the same place restores every pixel of
    // the gradient.
    center_marker(10, 5, mode_xor);
    EXPECT_EQ(window.pixels(), before);
}

}  // namespace
}  // namespace drav
