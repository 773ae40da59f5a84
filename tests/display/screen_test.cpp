/*
 * Tests for the screen drawing calls on the Display fixture. Lines, dots, rectangles and ovals are
 * drawn into the offscreen port and read back as rows of '.' and '#'. The tests also cover XOR
 * feedback, how the pen mode sends figures to the window, offscreen and region ports, colour
 * swapping against black or white backgrounds, the 256-entry colour map, picture recording, and
 * the window and scroll-bar layout left by opening. Most tests set a draw mode, then clear, draw
 * and compare pixels. The tests outside the fixture open their own display, either through
 * DRAVELIN_SCREEN or a test::OpenDisplay.
 */
#include "display/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "display/clip_tests.h"
#include "display/clipboard_window.h"
#include "display/graphics_unit.h"
#include "platform/core/picture.h"
#include "platform/ui/windows.h"
#include "tests/display/display_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/pixels.h"

using drav::test::Display;
using drav::test::pixel_rows;
using drav::test::rows;

namespace drav {
namespace {

TEST_F(Display, LinesDrawBothEndPixelsInPortCoordinates) {
    struct Case {
        int x1, y1, x2, y2;
        std::string expected;  // port pixels (0, 0) to (6, 3)
    };
    // y 99 lands in port row 1 and y 97 in row 3, so the row here is 100 - y. The first two cases
    // swap the ends and expect the same five pixels 1..5, so both end pixels are drawn whichever
    // end comes first.
    const Case cases[] = {
        {1, 99, 5, 99, rows({".......", ".#####.", ".......", "......."})},
        {5, 99, 1, 99, rows({".......", ".#####.", ".......", "......."})},
        {3, 100, 3, 97, rows({"...#...", "...#...", "...#...", "...#..."})},
        {0, 100, 3, 97, rows({"#......", ".#.....", "..#....", "...#..."})},
        {6, 98, 6, 98, rows({".......", ".......", "......#", "......."})},
    };
    setdrawmode(mode_draw);
    for (const Case& c : cases) {
        cleargraphics();
        // A zero-length case goes through drawdot instead of drawline, so the single pixel (6, 98)
        // checks the dot's mapping to row 2.
        if (c.x1 == c.x2 && c.y1 == c.y2)
            drawdot(static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1));
        else
            drawline(static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1),
                     static_cast<std::int16_t>(c.x2), static_cast<std::int16_t>(c.y2));
        EXPECT_EQ(pixel_rows(*myCGrafPtr, 0, 0, 7, 4), c.expected) << c.x1 << "," << c.y1;
    }
}

TEST_F(Display, RectangleFramesTheSameWhicheverCornersComeFirst) {
    setdrawmode(mode_draw);
    // The corners are given high-right first; the second call gives them low-left first, and the
    // two pixel buffers must match exactly.
    drawrectangle(10, 20, 5, 8);
    const std::vector<std::uint32_t> first = myCGrafPtr->pixels();
    cleargraphics();
    drawrectangle(5, 8, 10, 20);
    EXPECT_EQ(myCGrafPtr->pixels(), first);
    // Left 5, right 11 exclusive; both corner pixels on the frame.
    for (auto [x, y] : {std::pair{5, 8}, {10, 20}, {5, 20}, {10, 8}})
        EXPECT_EQ(myCGrafPtr->pixel(x, v(y)), plat::black_pixel) << x << "," << y;
    // One pixel past each edge must stay white, so the frame covers exactly x 5..10 and y 8..20.
    for (auto [x, y] : {std::pair{4, 8}, {11, 8}, {5, 7}, {5, 21}})
        EXPECT_EQ(myCGrafPtr->pixel(x, v(y)), plat::white_pixel) << x << "," << y;

    cleargraphics();
    // Corners (4, 97) and (1, 99) map to columns 1..4 and rows 1..3, giving a 4 x 3 frame with one
    // hollow row.
    drawrectangle(4, 97, 1, 99);
    EXPECT_EQ(pixel_rows(*myCGrafPtr, 0, 0, 7, 5),
              rows({".......", ".####..", ".#..#..", ".####..", "......."}));
}

TEST_F(Display, OvalsInEvenAndOddBoxesAreSymmetric) {
    struct Case {
        int x2, y2;  // from (0, 100)
        std::string expected;
    };
    // The 0..5 box fills a 6 x 6 pixel square and the 0..4 box a 5 x 5 square. Each result is
    // mirror-symmetric top to bottom and left to right.
    const Case cases[] = {
        {5, 95, rows({".####..", "##..##.", "#....#.", "#....#.", "##..##.", ".####..", "......."})},
        {4, 96, rows({".###...", "#...#..", "#...#..", "#...#..", ".###...", ".......", "......."})},
    };
    setdrawmode(mode_draw);
    for (const Case& c : cases) {
        cleargraphics();
        drawcircle(0, 100, static_cast<std::int16_t>(c.x2), static_cast<std::int16_t>(c.y2));
        EXPECT_EQ(pixel_rows(*myCGrafPtr, 0, 0, 7, 7), c.expected) << c.x2;
    }
}

TEST_F(Display, XorFeedbackDrawnTwiceRestoresTheWindow) {
    plat::Port& window = *whichdrawPort();
    // A gradient instead of plain white means an XOR pass changes whatever pixels it covers,
    // whatever colour they hold.
    drav::test::fill_gradient(window);
    const std::vector<std::uint32_t> before = window.pixels();
    setdrawmode(mode_xor);
    const std::function<void()> figures[] = {
        [] { drawline(3, 90, 60, 20); },
        [] { drawline(0, 99, 199, 99); },
        [] { drawrectangle(10, 20, 80, 70); },
        [] { drawcircle(15, 15, 44, 60); },
        [] { drawdot(7, 50); },
        [] { togglecursor(50, 50, 0); },
        [] { togglecursor(50, 50, 2); },
    };
    for (std::size_t i = 0; i < std::size(figures); ++i) {
        figures[i]();
        // The first pass must change something; otherwise the restore check after the second pass
        // would hold even if the figure drew nothing.
        EXPECT_NE(window.pixels(), before) << i;
        figures[i]();
        EXPECT_EQ(window.pixels(), before) << i;
    }
}

TEST_F(Display, ThePenModeChoosesWhereFiguresGo) {
    struct Case {
        std::int16_t mode;
        std::uint16_t toscreen, ourrgn;
        bool window, offscreen, region;
    };
    // Trace alone draws nowhere, draw and erase go only offscreen, XOR goes only to the window,
    // and the unknown mode 7 goes nowhere. drawtoscreen adds the window, and drawourrgn sends even
    // an XOR line to the region port alone.
    const Case cases[] = {
        {mode_trace, 0, 0, false, false, false},
        {mode_draw, 0, 0, false, true, false},
        {mode_erase, 0, 0, false, true, false},
        {mode_xor, 0, 0, true, false, false},
        {7, 0, 0, false, false, false},
        {mode_trace, 1, 0, true, false, false},
        {mode_draw, 1, 0, true, true, false},
        {mode_trace, 0, 1, false, false, true},
        {mode_xor, 0, 1, false, false, true},
    };
    for (const Case& c : cases) {
        // Red, so that drawing, erasing and inverting all show.
        const std::uint32_t untouched = test::pixel_of_char('r');
        for (plat::Port* p : {whichdrawPort(), myCGrafPtr, myrgnGrafPtr})
            for (int y = 0; y < p->height(); ++y) std::fill_n(p->row(y), p->width(), untouched);
        // Going through mode_draw first makes every case start from the same pen state before the
        // case's own mode is set.
        setdrawmode(mode_draw);
        setdrawmode(c.mode);
        // These are set after setdrawmode, so the case's values are the ones in force when the
        // line is drawn.
        drawtoscreen = c.toscreen;
        drawourrgn = c.ourrgn;
        drawline(20, 50, 30, 50);
        // (25, 50) is the middle pixel of the line from x 20 to 30 at y 50.
        const auto touched = [&](const plat::Port* p) { return p->pixel(25, v(50)) != untouched; };
        const std::string what = "mode " + std::to_string(c.mode) + " toscreen " +
                                 std::to_string(c.toscreen) + " ourrgn " + std::to_string(c.ourrgn);
        EXPECT_EQ(touched(whichdrawPort()), c.window) << what;
        EXPECT_EQ(touched(myCGrafPtr), c.offscreen) << what;
        EXPECT_EQ(touched(myrgnGrafPtr), c.region) << what;
    }
}

TEST_F(Display, AColourEqualToABlackOrWhiteBackgroundIsSwapped) {
    struct Case {
        std::int16_t background, colour, drawn;
    };
    // Only a colour equal to a background of 0 or 255 is swapped to the other extreme; 3 on 3
    // stays 3. An out-of-range 300 on background 0 comes out as entry 255.
    const Case cases[] = {{0, 0, 255}, {255, 255, 0}, {3, 3, 3}, {0, 3, 3}, {255, 0, 0}, {0, 300, 255}};
    setdrawmode(mode_draw);
    for (const Case& c : cases) {
        objopts->background_colour = c.background;
        setscreencolor(c.colour);
        drawdot(5, 50);
        EXPECT_EQ(myCGrafPtr->pixel(5, v(50)), plat::pixel_of(dravColors[c.drawn]))
            << c.background << " " << c.colour;
        // The window port's foreground colour is set to the same entry as the offscreen pixel.
        EXPECT_EQ(whichdrawPort()->fore_color(), dravColors[c.drawn]);
    }
}

TEST_F(Display, ColourMapHoldsTheCubeTheRampsAndBlack) {
    // Every entry from its own rule. Cube: index 36 r + 6 g + b, each step s
    // giving 0x3333 x (5 - s), so white at 0. Ramps: 0x1111 x k for k = 14
    // down to 1, leaving out the multiples of 3 (the cube's levels).
    std::vector<std::uint16_t> ramp;
    for (int k = 14; k >= 1; --k)
        if (k % 3 != 0) ramp.push_back(static_cast<std::uint16_t>(0x1111 * k));
    // 14 values from 14 down to 1, less 12, 9, 6 and 3, leave 10 levels per ramp.
    ASSERT_EQ(ramp.size(), 10u);
    const auto cube = [](int step) { return static_cast<std::uint16_t>(0x3333 * (5 - step)); };
    for (int i = 0; i < 256; ++i) {
        plat::RGBColor want{};
        // Cube entry 215 would be (5, 5, 5), which is black, so the cube stops at 214 and black
        // sits alone at 255; want keeps its zero value there.
        if (i < 215) {
            want = {cube(i / 36), cube(i / 6 % 6), cube(i % 6)};
        } else if (i < 255) {
            const std::uint16_t l = ramp[static_cast<std::size_t>((i - 215) % 10)];
            // Indices 215..254 form four ramps of 10. For example, 229 gives 14 / 10 = 1 (green)
            // and 14 % 10 = 4, so ramp[4] = 0x8888, matching the hand entry below.
            const int which = (i - 215) / 10;  // red, green, blue, grey
            want = {which == 0 || which == 3 ? l : std::uint16_t{0}, which == 1 || which == 3 ? l : std::uint16_t{0},
                    which == 2 || which == 3 ? l : std::uint16_t{0}};
        }
        EXPECT_EQ(dravColors[i], want) << "entry " << i;
    }
    // A few entries by hand, and every entry its own colour.
    const std::pair<int, plat::RGBColor> hand[] = {
        {0, {0xFFFF, 0xFFFF, 0xFFFF}}, {1, {0xFFFF, 0xFFFF, 0xCCCC}}, {35, {0xFFFF, 0, 0}},
        {37, {0xCCCC, 0xFFFF, 0xCCCC}}, {214, {0, 0, 0x3333}},        {215, {0xEEEE, 0, 0}},
        {229, {0, 0x8888, 0}},          {244, {0, 0, 0x1111}},        {254, {0x1111, 0x1111, 0x1111}},
        {255, {0, 0, 0}},
    };
    for (const auto& [index, rgb] : hand) EXPECT_EQ(dravColors[index], rgb) << "entry " << index;
    // All 32640 pairs are compared, so no two map entries share a colour.
    for (int i = 0; i < 256; ++i)
        for (int j = i + 1; j < 256; ++j) EXPECT_NE(dravColors[i], dravColors[j]) << i << " and " << j;
}

TEST_F(Display, PictureRecordedFromTheFiguresPlaysBackAsDrawnDirectly) {
    const auto draw = [] {
        drawline(1, 99, 17, 92);
        drawrectangle(2, 98, 9, 93);
        drawcircle(10, 99, 18, 91);
        drawdot(0, 91);
    };
    // printing is set for both passes, so the direct and recorded drawings differ only in the port
    // they go to.
    printing = 1;
    plat::Port direct(20, 10);
    {
        plat::PortSaver s(&direct);
        draw();
    }
    plat::Port recorder(20, 10);
    recorder.open_picture(recorder.port_rect());
    {
        plat::PortSaver s(&recorder);
        draw();
    }
    const plat::Picture pic = recorder.close_picture();
    // While recording, the figures go into the picture only and the recording port stays white.
    EXPECT_TRUE(drav::test::all_white(recorder));
    plat::Port played(20, 10);
    ASSERT_EQ(plat::draw_picture(played, pic, played.port_rect()), 1);
    EXPECT_EQ(played.pixels(), direct.pixels());
    // Guards against the playback check passing because both ports are blank.
    EXPECT_FALSE(drav::test::all_white(direct));
}

TEST_F(Display, OpeningMakesTheWindowsAndPlacesTheScrollBars) {
    plat::Window* w = whichdrawWindow();
    ASSERT_NE(w, nullptr);
    // Rects read top, left, bottom, right. The 85 x 185 drawing area has the 16-pixel horizontal
    // bar below it from row 85, and the vertical bar to its right from column 185.
    EXPECT_EQ(drawRect, (plat::Rect{0, 0, 85, 185}));
    EXPECT_EQ(plat::control_rect(horizHdl), (plat::Rect{85, 74, 101, 186}));
    EXPECT_EQ(plat::control_rect(vertHdl), (plat::Rect{-1, 185, 86, 201}));
    // The refcons tell the bars apart: 1 for horizontal and 2 for vertical. The symbol window's
    // bars use the same values.
    EXPECT_EQ(plat::control_refcon(horizHdl), 1);
    EXPECT_EQ(plat::control_refcon(vertHdl), 2);
    EXPECT_EQ(myCGrafPtr->width(), 200);
    EXPECT_EQ(myCGrafPtr->height(), 100);
    EXPECT_EQ(offrgnRect, (plat::Rect{0, 0, 100, 200}));
    EXPECT_NE(whichclipWindow(), nullptr);
    EXPECT_NE(whichsymbPort(), nullptr);
    EXPECT_EQ(plat::control_refcon(svertHdl), 2);
    EXPECT_EQ(plat::control_refcon(shorizHdl), 1);
    // The viewport spans x 0..200 and y 0..100, matching the 200 x 100 offscreen port.
    EXPECT_EQ(viewport, (ViewportRec{0, 200, 0, 100, 200, 100}));
    EXPECT_EQ(graphwasinit, 1);
}

// A second screen size replaces the windows and ports of the first: none of
// them is left over in the window list.
TEST_F(Display, OpeningAgainReplacesTheWindowsOfTheFirstOpening) {
    const std::size_t windows = plat::window_list().size();
    ASSERT_EQ(windows, 3u);  // drawing, symbols, clipboard
    test::open_display("333x211");
    const std::vector<plat::Window*> now = plat::window_list();
    EXPECT_EQ(now.size(), windows);
    // Each window appears exactly once, so the first opening's windows were removed rather than
    // kept alongside the new ones.
    EXPECT_EQ(std::count(now.begin(), now.end(), whichdrawWindow()), 1);
    EXPECT_EQ(std::count(now.begin(), now.end(), whichsymbWindow()), 1);
    EXPECT_EQ(std::count(now.begin(), now.end(), whichclipWindow()), 1);
    EXPECT_EQ(myCGrafPtr->width(), 333);
    EXPECT_EQ(myCGrafPtr->height(), 211);
    EXPECT_EQ(myrgnGrafPtr->width(), 333);
    EXPECT_EQ(whichdrawPort()->width(), 333);
    // The new window port still maps back to the drawing window.
    EXPECT_EQ(plat::window_of_port(whichdrawPort()), whichdrawWindow());
}

TEST(OpenGraphics, ScreenBuffersThatCannotBeMadeEndTheProgram) {
    setenv("DRAVELIN_SCREEN", "30000x30000", 1);
    test::answers().expect("could not make its drawing window");
    std::int16_t err = -1;
    // A 30000 x 30000 screen cannot be made. Opening answers the expected message and ends the
    // program with status -1, and graphwasinit stays 0.
    EXPECT_EQ(test::exit_status_of([&] { opengraphics(&err); }), -1);
    EXPECT_TRUE(test::answers().done());
    EXPECT_EQ(graphwasinit, 0);
}

// The viewport's top is 800, so viewport pixel (x, y) is window pixel (x, 800 - y).
TEST(CrossHair, SmallCrossAtItsPixel) {
    const test::OpenDisplay display("200x800");
    plat::Port& window = *whichdrawPort();
    // Mode 0 draws a small cross with arms of six pixels each side of (100, 750). The grid starts
    // at (93, 743), so its centre cell is that pixel.
    togglecursor(100, 50, 0);
    // (94, 750)-(106, 750) and (100, 756)-(100, 744); XOR leaves the centre.
    EXPECT_EQ(pixel_rows(window, 93, 743, 15, 15),
              rows({"...............",
                    ".......#.......",
                    ".......#.......",
                    ".......#.......",
                    ".......#.......",
                    ".......#.......",
                    ".......#.......",
                    ".######.######.",
                    ".......#.......",
                    ".......#.......",
                    ".......#.......",
                    ".......#.......",
                    ".......#.......",
                    ".......#.......",
                    "..............."}));
    // A second toggle at the same place XORs the cross away again.
    togglecursor(100, 50, 0);
    EXPECT_TRUE(test::all_white(window));
}

TEST(CrossHair, FullCrossStaysInsideTheDrawingArea) {
    const test::OpenDisplay display("200x800");
    plat::Port& window = *whichdrawPort();
    // Mode 1 runs the cross to the edges of drawRect; bottom and right are exclusive, so the
    // pixels on those edges stay white.
    togglecursor(100, 50, 1);
    EXPECT_EQ(window.pixel(100, 0), plat::black_pixel);
    EXPECT_EQ(window.pixel(100, drawRect.bottom - 1), plat::black_pixel);
    EXPECT_EQ(window.pixel(100, drawRect.bottom), plat::white_pixel);
    EXPECT_EQ(window.pixel(0, 750), plat::black_pixel);
    EXPECT_EQ(window.pixel(drawRect.right - 1, 750), plat::black_pixel);
    EXPECT_EQ(window.pixel(drawRect.right, 750), plat::white_pixel);
}

}  // namespace
}  // namespace drav
