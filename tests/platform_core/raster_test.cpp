/*
 * Exercises Port's raster drawing pixel by pixel: lines, rectangles, ovals, polygons, pen and copy
 * modes, patterns, clipping, scrolling, the current-port saver, blank ports and port details. Most
 * tests draw into small Ports and compare pixel_rows strings, one character a pixel with each
 * letter for one colour, against rows written by hand or against the same drawing done another
 * way: reversed, in patXor, on a bigger port, or on a port given its pixels at once. The
 * blank-port tests pair blank_port, whose rows get pixels only once drawn, with filled_port, whose
 * rows were all touched through row(), and expect equal pixels, with drawn_row showing which rows
 * have them.
 */
#include "platform/core/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/region.h"
#include "tests/support/pixels.h"

using drav::test::pixel_rows;
using drav::test::rows;
using plat::Point;
using plat::Port;
using drav::test::rect;
using drav::test::draw_line;
using plat::Rect;

namespace {

// Colours carry 16 bits a channel; yellow is full red and full green.
constexpr plat::RGBColor red{0xFFFF, 0, 0}, green{0, 0xFFFF, 0}, blue{0, 0, 0xFFFF},
    yellow{0xFFFF, 0xFFFF, 0};

// Every pixel different, so that a changed byte anywhere shows.
void fill_gradient(Port& p) {
    // Each pixel gets opaque alpha and a colour mixed from its x and y, so neighbouring pixels
    // differ and any changed byte shows in pixels(); going through row() gives every row its
    // pixels.
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            p.row(y)[x] = 0xFF000000u | (((x * 37u + y * 101u) * 2654435761u) & 0x00FFFFFFu);
}

}  // namespace

TEST(Lines, OnePixelPenDrawsBothEndsAndTheSamePixelsEitherWay) {
    struct Case {
        int x0, y0, x1, y1;
        std::string expected;
    };
    // Each case lists the exact pixels of a one-pixel pen: (0,0) to (5,2) steps two pixels a row,
    // and (-3,1) to (9,1) is cut by the 7-pixel width to the whole of row 1.
    const Case cases[] = {
        {1, 1, 5, 1, rows({".......", ".#####.", ".......", "......."})},
        {3, 0, 3, 3, rows({"...#...", "...#...", "...#...", "...#..."})},
        {0, 0, 3, 3, rows({"#......", ".#.....", "..#....", "...#..."})},
        {0, 0, 5, 2, rows({"##.....", "..##...", "....##.", "......."})},
        {6, 0, 4, 3, rows({"......#", ".....#.", ".....#.", "....#.."})},
        {2, 2, 2, 2, rows({".......", ".......", "..#....", "......."})},
        {-3, 1, 9, 1, rows({".......", "#######", ".......", "......."})},
    };
    for (const Case& c : cases) {
        // Drawn either way round, the line must cover the same pixels.
        for (bool reversed : {false, true}) {
            Port p(7, 4);
            if (reversed)
                draw_line(p, c.x1, c.y1, c.x0, c.y0);
            else
                draw_line(p, c.x0, c.y0, c.x1, c.y1);
            EXPECT_EQ(pixel_rows(p), c.expected) << c.x0 << "," << c.y0 << " " << c.x1 << ","
                                                 << c.y1 << (reversed ? " reversed" : "");
            // Points are vertical first, so the pen rests at {y, x} of whichever end was drawn
            // last.
            EXPECT_EQ(
                p.pen_location(),
                (reversed
                     ? Point{static_cast<std::int16_t>(c.y0), static_cast<std::int16_t>(c.x0)}
                     : Point{static_cast<std::int16_t>(c.y1), static_cast<std::int16_t>(c.x1)}));
        }
    }
}

TEST(Lines, WidePenSweepsItsRectangleAlongTheLineEachPixelOnce) {
    const std::string expected =
        rows({"........", ".##.....", ".####...", "..#####.", "....###.", "........"});
    // A 2 by 2 pen swept from (1,1) to (5,3) covers its square at every step; patXor giving the
    // same pixels as patCopy shows no pixel is hit twice, since a second hit would flip it back.
    for (std::int16_t mode : {plat::patCopy, plat::patXor}) {
        Port p(8, 6);
        p.set_pen_size(2, 2);
        p.set_pen_mode(mode);
        draw_line(p, 1, 1, 5, 3);
        EXPECT_EQ(pixel_rows(p), expected) << mode;
    }
    Port p(8, 6);
    // A pen of zero width draws nothing, although its height is 3.
    p.set_pen_size(0, 3);
    draw_line(p, 1, 1, 5, 3);
    EXPECT_EQ(pixel_rows(p),
              rows({"........", "........", "........", "........", "........", "........"}));
}

TEST(Rects, FramePaintAndEraseLeaveOutRightAndBottom) {
    Port p(8, 6);
    // The frame of (1,1,6,5) covers columns 1 to 5 and rows 1 to 4: the right and bottom edges lie
    // outside.
    p.frame_rect(rect(1, 1, 6, 5));
    EXPECT_EQ(pixel_rows(p),
              rows({"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"}));
    p.set_pen_size(2, 1);
    p.set_fore_color(red);
    // A red 2 by 1 pen framing (0,0,8,3) draws columns 0, 1, 6 and 7 and rows 0 and 2 over part of
    // the first frame; erase_rect then clears columns 3 and 4 of rows 3 to 5 to the back colour,
    // shown '.'.
    p.frame_rect(rect(0, 0, 8, 3));
    p.erase_rect(rect(3, 3, 5, 6));
    EXPECT_EQ(pixel_rows(p),
              rows({"rrrrrrrr", "rr####rr", "rrrrrrrr", ".#...#..", ".##..#..", "........"}));
    Port q(4, 3);
    q.paint_rect(rect(1, 0, 3, 2));
    q.paint_rect(rect(3, 0, 2, 2));  // right before left: empty
    EXPECT_EQ(pixel_rows(q), rows({".##.", ".##.", "...."}));
}

// The rule itself, pixel by pixel: a pixel belongs to the oval of a w x h
// box when its centre lies inside the ellipse, and a frame is that oval less
// the oval of the box inset by the pen.
TEST(Ovals, FollowThePixelCentreRuleForEverySize) {
    // Pixel (x, y) is tested at its centre with everything doubled to stay in integers: dx and dy
    // are twice the centre's offset from the box centre, and the ellipse test is multiplied
    // through by w*w*h*h. For 6 by 4, pixel (0,0) gives 25*16 + 9*36 = 724 > 576 and is out, while
    // (1,0) gives 468 and is in.
    const auto inside = [](long x, long y, long w, long h) {
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        const long dx = 2 * x + 1 - w, dy = 2 * y + 1 - h;
        return dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
    };
    for (int w = 1; w <= 48; ++w) {
        // Every height from 1 to 11, then every fifth up to 47.
        for (int h = 1; h <= 48; h += (h < 12 ? 1 : 5)) {
            Port paint(w + 4, h + 4), frame(w + 4, h + 4);
            paint.paint_oval(rect(2, 2, 2 + w, 2 + h));
            frame.set_pen_size(2, 1);
            frame.frame_oval(rect(2, 2, 2 + w, 2 + h));
            // The 2 by 1 pen insets the box by 2 columns and 1 row a side, so the inner oval is at
            // (x - 4, y - 3) with size w - 4 by h - 2; when that is empty, w <= 4 or h <= 2, the
            // frame is the whole painted oval.
            const bool hollow = w > 4 && h > 2;
            for (int y = 0; y < h + 4; ++y) {
                for (int x = 0; x < w + 4; ++x) {
                    const bool in = inside(x - 2, y - 2, w, h);
                    const bool ring = in && !(hollow && inside(x - 4, y - 3, w - 4, h - 2));
                    ASSERT_EQ(paint.pixel(x, y) == plat::black_pixel, in) << w << "x" << h << " " << x << "," << y;
                    ASSERT_EQ(frame.pixel(x, y) == plat::black_pixel, ring) << w << "x" << h << " " << x << "," << y;
                }
            }
        }
    }
}

TEST(Ovals, EvenAndOddBoxesAreExactAndSymmetric) {
    struct Case {
        int w, h;
        bool frame;
        std::string expected;
    };
    const Case cases[] = {
        {6, 4, false, rows({".####.", "######", "######", ".####."})},
        {6, 4, true, rows({".####.", "#....#", "#....#", ".####."})},
        {5, 5, true, rows({".###.", "#...#", "#...#", "#...#", ".###."})},
        {7, 3, false, rows({".#####.", "#######", ".#####."})},
        {8, 8, true,
         rows({"..####..", ".#....#.", "#......#", "#......#", "#......#", "#......#", ".#....#.",
               "..####.."})},
        {10, 5, true, rows({"..######..", "##......##", "#........#", "##......##", "..######.."})},
        {1, 1, true, rows({"#"})},
        {2, 3, true, rows({"##", "##", "##"})},
    };
    for (const Case& c : cases) {
        Port p(c.w, c.h);
        // Frames here use the fresh port's pen; 2 by 3 has no inside left, so its frame fills it.
        c.frame ? p.frame_oval(rect(0, 0, c.w, c.h)) : p.paint_oval(rect(0, 0, c.w, c.h));
        EXPECT_EQ(pixel_rows(p), c.expected) << c.w << "x" << c.h;
    }
    // Every size: mirror symmetric, and the frame lies within the paint.
    for (int w = 1; w <= 21; ++w) {
        for (int h = 1; h <= 21; ++h) {
            Port paint(w, h), frame(w, h);
            paint.paint_oval(rect(0, 0, w, h));
            frame.set_pen_size(2, 1);
            frame.frame_oval(rect(0, 0, w, h));
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const auto at = paint.pixel(x, y);
                    // Left-right and top-bottom mirror images must match pixel for pixel.
                    ASSERT_EQ(at, paint.pixel(w - 1 - x, y)) << w << "x" << h;
                    ASSERT_EQ(at, paint.pixel(x, h - 1 - y)) << w << "x" << h;
                    // Every frame pixel must also be a pixel of the painted oval.
                    if (frame.pixel(x, y) == plat::black_pixel) {
                        ASSERT_EQ(at, plat::black_pixel);
                    }
                }
            }
        }
    }
}

TEST(Polygons, PaintIsEvenOddAndFrameDrawsEachPixelOnce) {
    // Points are {v, h}: an 8 by 6 outline and within it a ring round columns 2 to 5 of rows 2 and
    // 3; a pixel there is enclosed twice, so even-odd leaves it unpainted.
    const std::vector<Point> with_hole = {{0, 0}, {0, 8}, {6, 8}, {6, 0}, {0, 0},
                                          {2, 2}, {4, 2}, {4, 6}, {2, 6}, {2, 2}};
    Port p(8, 6);
    p.paint_poly(with_hole);
    EXPECT_EQ(pixel_rows(p),
              rows({"########", "########", "##....##", "##....##", "########", "########"}));

    const std::vector<Point> triangle = {{0, 0}, {0, 6}, {6, 0}, {0, 0}};
    Port t(7, 7);
    // A pixel is painted when its centre lies inside: row 0 gets columns 0 to 4, since 4.5 + 0.5 <
    // 6, and rows 5 and 6 get none.
    t.paint_poly(triangle);
    EXPECT_EQ(pixel_rows(t),
              rows({"#####..", "####...", "###....", "##.....", "#......", ".......", "......."}));
    for (std::int16_t mode : {plat::patCopy, plat::patXor}) {
        Port f(7, 7);
        f.set_pen_mode(mode);
        // The frame covers both edges' pixels including ends; patXor matching patCopy shows
        // corners shared by two edges are drawn once.
        f.frame_poly(triangle);
        EXPECT_EQ(pixel_rows(f), rows({"#######", "#....#.", "#...#..", "#..#...", "#.#....",
                                       "##.....", "#......"}))
            << mode;
    }
}

TEST(Modes, PenModesCombinePatternAndDestination) {
    struct Case {
        std::int16_t mode;
        const char* expected;
    };
    // With pattern 0xAA, pixels 0 and 2 take the pattern's on value and 1 and 3 its off value,
    // over red: patCopy puts blue on and green off, patOr keeps red where off, patXor turns red to
    // cyan where on, patBic puts back colour green where on; each not mode swaps on and off, and
    // srcCopy acts as patCopy.
    const Case cases[] = {
        {plat::patCopy, "bgbg"},   {plat::patOr, "brbr"},      {plat::patXor, "crcr"},
        {plat::patBic, "grgr"},    {plat::notPatCopy, "gbgb"}, {plat::notPatOr, "rbrb"},
        {plat::notPatXor, "rcrc"}, {plat::notPatBic, "rgrg"},  {plat::srcCopy, "bgbg"},
    };
    for (const Case& c : cases) {
        Port p(4, 1);
        drav::test::set_pixel_rows(p, {"rrrr"});
        p.set_fore_color(blue);
        p.set_back_color(green);
        p.set_pen_pattern({0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA});
        p.set_pen_mode(c.mode);
        p.paint_rect(rect(0, 0, 4, 1));
        EXPECT_EQ(pixel_rows(p), rows({c.expected})) << c.mode;
    }
}

TEST(Patterns, FollowLocalCoordinatesAndTheClip) {
    Port p(6, 4);
    p.set_pen_pattern(plat::gray_pattern);
    p.set_clip(rect(1, 1, 5, 3));
    p.paint_rect(rect(-100, -100, 100, 100));
    // The pattern is on where local x + y is even, and the clip keeps only columns 1 to 4 of rows
    // 1 and 2 of a rectangle reaching far past the port.
    EXPECT_EQ(pixel_rows(p), rows({"......", ".#.#..", "..#.#.", "......"}));

    // Origin (1, 0): the same local rectangle lands one pixel left with the
    // pattern still tied to local coordinates.
    Port q(6, 4);
    q.set_origin(1, 0);
    q.set_pen_pattern(plat::gray_pattern);
    q.paint_rect(rect(1, 1, 5, 3));
    // Local (1, 1) lands in buffer (0, 1) and is black because 1 + 1 is even, just as buffer (1,
    // 1) is in the first port.
    EXPECT_EQ(pixel_rows(q), rows({"......", "#.#...", ".#.#..", "......"}));
    // port_rect is the buffer in local coordinates: its 6 by 4 pixels start at local (1, 0).
    EXPECT_EQ(q.port_rect(), rect(1, 0, 7, 4));
}

TEST(Xor, DrawingTwiceRestoresEveryByteAndOnceInvertsEachPixelOnce) {
    struct Action {
        const char* name;
        std::function<void(Port&)> draw;
    };
    const std::vector<Point> star = {{2, 20}, {28, 36}, {10, 4}, {10, 36}, {28, 4}, {2, 20}};
    // Actions range from one-pixel lines and dots to pens and shapes far beyond the 40 by 30 port,
    // including a pen 32767 wide and a line across the whole coordinate range.
    const Action actions[] = {
        {"line", [](Port& p) { draw_line(p, 2, 3, 35, 20); }},
        {"steep line", [](Port& p) { draw_line(p, 5, 28, 9, 1); }},
        {"wide pen",
         [](Port& p) {
             p.set_pen_size(5, 3);
             draw_line(p, 3, 3, 30, 25);
         }},
        {"wide pen upward",
         [](Port& p) {
             p.set_pen_size(3, 6);
             draw_line(p, 30, 2, 4, 27);
         }},
        {"far line", [](Port& p) { draw_line(p, -32767, -32000, 32767, 32000); }},
        {"huge pen",
         [](Port& p) {
             p.set_pen_size(32767, 2);
             draw_line(p, -32767, 5, 32767, 9);
         }},
        {"dots",
         [](Port& p) {
             p.dot(0, 0);
             p.dot(39, 29);
             p.dot(-5, 3);
             p.dot(7, 7);
         }},
        {"frame rect",
         [](Port& p) {
             p.set_pen_size(3, 2);
             p.frame_rect(rect(2, 2, 30, 20));
         }},
        {"paint everything", [](Port& p) { p.paint_rect(plat::wide_open_rect); }},
        {"odd oval", [](Port& p) { p.frame_oval(rect(4, 3, 19, 24)); }},
        {"even oval", [](Port& p) { p.paint_oval(rect(2, 2, 38, 28)); }},
        {"wide oval",
         [](Port& p) {
             p.set_pen_size(4, 3);
             p.frame_oval(rect(1, 1, 37, 29));
         }},
        {"vast oval", [](Port& p) { p.frame_oval(rect(-32000, 0, 32000, 30)); }},
        {"star frame", [&](Port& p) { p.frame_poly(star); }},
        {"star wide frame",
         [&](Port& p) {
             p.set_pen_size(2, 3);
             p.frame_poly(star);
         }},
        {"star paint", [&](Port& p) { p.paint_poly(star); }},
        {"patterned",
         [](Port& p) {
             p.set_pen_pattern(plat::gray_pattern);
             p.paint_oval(rect(0, 0, 40, 30));
         }},
    };
    for (const Action& a : actions) {
        Port copy(40, 30), once(40, 30);
        a.draw(copy);
        once.set_pen_mode(plat::patXor);
        a.draw(once);
        // On a white port a single patXor draw flips each covered pixel once, so it must match the
        // patCopy draw.
        EXPECT_EQ(pixel_rows(once), pixel_rows(copy)) << a.name;

        Port p(40, 30);
        fill_gradient(p);
        const std::vector<std::uint32_t> before = p.pixels();
        p.set_pen_mode(plat::patXor);
        a.draw(p);
        // Each action changes at least one pixel, so the restore below is not trivial.
        EXPECT_NE(p.pixels(), before) << a.name;
        // The action may have moved and resized the pen; these resets make the second draw start
        // from the same pen as the first, so it covers the same pixels and undoes each flip.
        p.move_to(0, 0);
        p.set_pen_size(1, 1);
        a.draw(p);
        EXPECT_EQ(p.pixels(), before) << a.name;
    }
}

TEST(Clipping, LinesCutByTheBufferMatchTheSameLinesDrawnWhole) {
    // Ends inside, just outside and far outside; slopes such as 31/62 make
    // the line meet the small port's edges exactly at a rounding tie
    // (0,20 to 62,51 leaves through its bottom at one).
    const int ends[] = {-32767, -200, 0, 3, 20, 31, 40, 51, 62, 500, 32767};
    Port big(64, 64), small(16, 16);
    // Local (24, 20) is small's top-left pixel, so its 16 by 16 pixels must equal big's buffer at
    // columns 24 to 39 and rows 20 to 35.
    small.set_origin(24, 20);
    for (int pen : {1, 3}) {
        const auto w = static_cast<std::int16_t>(pen),
                   h = static_cast<std::int16_t>(pen == 1 ? 1 : 2);
        big.set_pen_size(w, h);
        small.set_pen_size(w, h);
        for (int x0 : ends)
            for (int y0 : ends)
                for (int x1 : ends)
                    for (int y1 : ends) {
                        // Both ports are cleared before every line, so only that line's pixels are
                        // compared.
                        big.erase_rect(plat::wide_open_rect);
                        small.erase_rect(plat::wide_open_rect);
                        draw_line(big, x0, y0, x1, y1);
                        draw_line(small, x0, y0, x1, y1);
                        bool same = true;
                        for (int y = 0; y < 16 && same; ++y)
                            same =
                                std::equal(small.row(y), small.row(y) + 16, big.row(y + 20) + 24);
                        ASSERT_TRUE(same)
                            << x0 << "," << y0 << " " << x1 << "," << y1 << " pen " << pen << "\n"
                            << pixel_rows(small) << "\n"
                            << pixel_rows(big, 24, 20, 16, 16);
                    }
    }
}

TEST(Clipping, ExtremeCoordinatesAndOriginsStayInsideTheBuffer) {
    // Origins at both ends of the 16-bit range, with the largest pen and shapes spanning the whole
    // plane; passing means every write stayed inside the 9 by 7 buffer and the pen location reads
    // as expected.
    for (std::int16_t o : {-32767, 0, 32767}) {
        Port p(9, 7);
        p.set_origin(o, o);
        p.set_pen_size(32767, 32767);
        draw_line(p, -32767, -32767, 32767, 32767);
        p.frame_oval(plat::wide_open_rect);
        p.frame_rect(plat::wide_open_rect);
        const std::vector<Point> poly = {{-32767, 0}, {32767, 32767}, {0, -32767}};
        p.frame_poly(poly);
        p.paint_poly(poly);
        p.dot(32767, -32767);
        p.move_to(32767, 32767);
        p.line(32767, 32767);
        EXPECT_EQ(p.pen_location(), (Point{32767, 32767}));
    }
    // The diagonal through the whole plane passes through (i, i).
    Port d(5, 5);
    draw_line(d, -32767, -32767, 32767, 32767);
    EXPECT_EQ(pixel_rows(d), rows({"#....", ".#...", "..#..", "...#.", "....#"}));

    // A default Port has no pixels; painting it does nothing, and a negative or too large size is
    // refused and leaves its width 0.
    Port none;
    none.paint_rect(plat::wide_open_rect);
    EXPECT_FALSE(Port().resize(-1, 5));
    EXPECT_FALSE(none.resize(32767, 32767));
    EXPECT_EQ(none.width(), 0);
}

TEST(Copy, EachModeCombinesSourceAndDestination) {
    struct Case {
        std::int16_t mode;
        const char* expected;
    };
    // Source "#r.b" onto "gggg" with fore red and back yellow: srcCopy copies each colour,
    // notSrcCopy puts its inverse (red to cyan, white to black), srcOr keeps the destination only
    // under the white source pixel, srcBic puts yellow under each non-white source pixel, and
    // patCopy acts as srcCopy.
    const Case cases[] = {
        {plat::srcCopy, "#r.b"},   {plat::srcOr, "#rgb"},      {plat::srcXor, "mmgm"},
        {plat::srcBic, "yygy"},    {plat::notSrcCopy, ".c#y"}, {plat::notSrcOr, "ggrg"},
        {plat::notSrcXor, "ggmg"}, {plat::notSrcBic, "ggyg"},  {plat::patCopy, "#r.b"},
    };
    for (const Case& c : cases) {
        Port src(4, 1), dst(4, 1);
        drav::test::set_pixel_rows(src, {"#r.b"});
        drav::test::set_pixel_rows(dst, {"gggg"});
        dst.set_fore_color(red);
        dst.set_back_color(yellow);
        plat::copy_bits(src, dst, rect(0, 0, 4, 1), rect(0, 0, 4, 1), c.mode);
        EXPECT_EQ(pixel_rows(dst), rows({c.expected})) << c.mode;
    }
    // srcXor twice restores.
    Port src(6, 5), dst(6, 5);
    fill_gradient(src);
    fill_gradient(dst);
    const std::vector<std::uint32_t> before = dst.pixels();
    // The destination is offset by one and runs past the port, so only the overlapped part
    // changes; two xors cancel there.
    for (int i = 0; i < 2; ++i)
        plat::copy_bits(src, dst, rect(0, 0, 6, 5), rect(1, 1, 7, 6), plat::srcXor);
    EXPECT_EQ(dst.pixels(), before);
}

TEST(Copy, ClipsOverlapsAndScales) {
    Port src(4, 2);
    drav::test::set_pixel_rows(src, {"#rgb", "bgr#"});
    Port dst(5, 3);
    dst.set_clip(rect(0, 0, 4, 3));
    // Partly outside the source on the left and outside the clip on the right.
    plat::copy_bits(src, dst, rect(-1, 0, 3, 2), rect(1, 1, 5, 3), plat::srcCopy);
    EXPECT_EQ(pixel_rows(dst), rows({".....", "..#r.", "..bg."}));

    // Within one port, overlapping: moves as a whole.
    Port scroll(5, 1);
    drav::test::set_pixel_rows(scroll, {"#rgb."});
    // An overlapping copy within one port acts as if the whole source were read before any write:
    // "#rgb" lands one to the right and column 0 keeps its '#'.
    plat::copy_bits(scroll, scroll, rect(0, 0, 4, 1), rect(1, 0, 5, 1), plat::srcCopy);
    EXPECT_EQ(pixel_rows(scroll), rows({"##rgb"}));

    Port twice(4, 4);
    // A 2 by 2 source onto 4 by 4 doubles each pixel both ways.
    plat::copy_bits(src, twice, rect(0, 0, 2, 2), rect(0, 0, 4, 4), plat::srcCopy);
    EXPECT_EQ(pixel_rows(twice), rows({"##rr", "##rr", "bbgg", "bbgg"}));
}

TEST(Copy, ScrollMovesEveryPixelAndUncoversTheBackColour) {
    struct Case {
        int dh, dv;
        std::string want;
    } cases[] = {
        {1, 0, rows({".#rg", ".bgr", ".rrb"})},
        {-2, 0, rows({"gb..", "r#..", "bg.."})},
        {0, 1, rows({"....", "#rgb", "bgr#"})},
        {1, -2, rows({".rrb", "....", "...."})},
        {0, -3, rows({"....", "....", "...."})},
    };
    // Positive dh moves pixels right and positive dv down; what comes in from outside takes the
    // white back colour, and a shift of 3 rows in a 3-row port clears it all.
    for (const Case& c : cases) {
        Port p(4, 3);
        p.set_back_color({0xFFFF, 0xFFFF, 0xFFFF});
        drav::test::set_pixel_rows(p, {"#rgb", "bgr#", "rrbg"});
        Rect changed;
        // Drains the change left by set_pixel_rows, so the rectangle taken after scrolling comes
        // from scroll_pixels.
        p.take_changed(&changed);
        const std::uint64_t count = p.changes();
        p.scroll_pixels(c.dh, c.dv);
        EXPECT_EQ(pixel_rows(p), c.want) << c.dh << ", " << c.dv;
        EXPECT_GT(p.changes(), count);
        ASSERT_TRUE(p.take_changed(&changed));
        // The changed area is the whole port in every case, not just the part that moved.
        EXPECT_EQ(changed, rect(0, 0, 4, 3));
    }
}

TEST(CurrentPort, SaversNestAndForgetDestroyedPorts) {
    Port a(1, 1);
    plat::set_port(&a);
    {
        auto b = std::make_unique<Port>(1, 1);
        // A saver given a port makes it current and restores the previous one when it goes out of
        // scope; the inner saver, given none, only restores.
        plat::PortSaver outer(b.get());
        EXPECT_EQ(plat::current_port(), b.get());
        {
            plat::PortSaver inner;
            plat::set_port(&a);
        }
        EXPECT_EQ(plat::current_port(), b.get());
        // Destroying the current port makes current_port return nullptr.
        b.reset();
        EXPECT_EQ(plat::current_port(), nullptr);
    }
    // The outer saver restores a, which still lives.
    EXPECT_EQ(plat::current_port(), &a);
    {
        plat::PortSaver s;
        auto c = std::make_unique<Port>(1, 1);
        plat::set_port(c.get());
        // When keeps_c ends, c is already destroyed; s, ending after it, must still leave a
        // current.
        plat::PortSaver keeps_c;
        plat::set_port(&a);
        c.reset();
    }
    EXPECT_EQ(plat::current_port(), &a);
    // Leaves no current port for the tests that follow.
    plat::set_port(nullptr);
}

namespace {

// A port of one colour that nothing has drawn into yet; its back colour stays
// the one it was made with unless `back` says otherwise.
std::unique_ptr<Port> blank_port(int w, int h, const plat::RGBColor& colour) {
    auto p = std::make_unique<Port>();
    // The back colour goes on before resize, since blank pixels read as the back colour of the
    // moment the port was sized.
    p->set_back_color(colour);
    p->resize(w, h);
    return p;
}

// The same port with its pixels given at once, as every port had before.
std::unique_ptr<Port> filled_port(int w, int h, const plat::RGBColor& colour) {
    auto p = blank_port(w, h, colour);
    // Calling row() for each row is what gives it pixels; the pointer returned is not needed.
    for (int y = 0; y < h; ++y) p->row(y);
    return p;
}

}  // namespace

TEST(BlankPorts, ANeverDrawnPortReadsAsTheBackColourItWasMadeWith) {
    Port p;
    p.set_back_color(blue);
    ASSERT_TRUE(p.resize(3, 2));
    p.set_back_color(red);  // too late for the pixels already there
    EXPECT_TRUE(p.blank());
    EXPECT_EQ(pixel_rows(p), rows({"bbb", "bbb"}));
    // Reading outside the buffer gives 0.
    EXPECT_EQ(p.pixel(3, 1), 0u);  // outside
    Rect changed;
    ASSERT_TRUE(p.take_changed(&changed));
    // A freshly sized port reports all of itself as changed.
    EXPECT_EQ(changed, rect(0, 0, 3, 2));
    // pixels() and row() both give blue's pixel value, and the port reads the same afterwards.
    EXPECT_EQ(p.pixels(), std::vector<std::uint32_t>(6, 0xFF0000FFu));
    EXPECT_EQ(*p.row(1), 0xFF0000FFu);
    EXPECT_EQ(pixel_rows(p), rows({"bbb", "bbb"}));
}

TEST(BlankPorts, TheFirstDrawingThatChangesAPixelGivesThePortItsPixels) {
    struct Case {
        const char* name;
        std::function<void(Port&)> draw;
        bool changes;
        std::string expected;
    };
    // The first three cases leave every pixel yellow and the port blank; the rest change a pixel
    // along the way, even the xor line drawn twice, which ends with the same pixels but is no
    // longer blank.
    const Case cases[] = {
        {"erase to the back colour", [](Port& p) { p.erase_rect(plat::wide_open_rect); }, false,
         rows({"yyyyy", "yyyyy", "yyyyy"})},
        {"patBic puts the back colour",
         [](Port& p) {
             p.set_pen_mode(plat::patBic);
             p.paint_rect(rect(0, 0, 5, 3));
         },
         false, rows({"yyyyy", "yyyyy", "yyyyy"})},
        {"patOr of an empty pattern",
         [](Port& p) {
             p.set_pen_mode(plat::patOr);
             p.set_pen_pattern(plat::white_pattern);
             p.paint_oval(rect(0, 0, 5, 3));
         },
         false, rows({"yyyyy", "yyyyy", "yyyyy"})},
        {"a line", [](Port& p) { draw_line(p, 0, 0, 4, 2); }, true, rows({"#yyyy", "y##yy", "yyy##"})},
        {"an xor line twice",
         [](Port& p) {
             p.set_pen_mode(plat::patXor);
             draw_line(p, 0, 0, 4, 2);
             draw_line(p, 0, 0, 4, 2);
         },
         true, rows({"yyyyy", "yyyyy", "yyyyy"})},
        {"invert", [](Port& p) { p.invert_rect(rect(1, 0, 3, 1)); }, true, rows({"ybbyy", "yyyyy", "yyyyy"})},
        {"erase to another colour",
         [](Port& p) {
             p.set_back_color(red);
             p.erase_rect(rect(3, 1, 9, 9));
         },
         true, rows({"yyyyy", "yyyrr", "yyyrr"})},
        {"a pattern whose first pixel is off",
         [](Port& p) {
             p.set_pen_mode(plat::patOr);
             p.set_pen_pattern({0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40});
             p.paint_rect(plat::wide_open_rect);
         },
         true, rows({"y#yyy", "y#yyy", "y#yyy"})},
        {"a gray pattern over everything",
         [](Port& p) {
             p.set_pen_pattern(plat::gray_pattern);
             p.paint_rect(plat::wide_open_rect);
         },
         true, rows({"#y#y#", "y#y#y", "#y#y#"})},
    };
    for (const Case& c : cases) {
        const auto lazy = blank_port(5, 3, yellow);
        const auto eager = filled_port(5, 3, yellow);
        c.draw(*lazy);
        c.draw(*eager);
        // blank() turns false once a drawing changes a pixel, even if a later one changes it back.
        EXPECT_EQ(lazy->blank(), !c.changes) << c.name;
        EXPECT_EQ(pixel_rows(*lazy), c.expected) << c.name;
        EXPECT_EQ(pixel_rows(*eager), c.expected) << c.name;
        EXPECT_EQ(lazy->pixels(), eager->pixels()) << c.name;
        Rect changed;
        // take_changed is true after every case, including those that left the port blank.
        EXPECT_TRUE(lazy->take_changed(&changed)) << c.name;
    }
}

TEST(BlankPorts, CopiesFromAndIntoBlankPortsMatchCopiesOfFilledOnes) {
    const std::int16_t modes[] = {plat::srcCopy,    plat::srcOr,    plat::srcXor,    plat::srcBic,
                                  plat::notSrcCopy, plat::notSrcOr, plat::notSrcXor, plat::notSrcBic};
    // A source of its back colour is all "off"; one of another colour all "on".
    const plat::RGBColor sources[] = {plat::RGBColor{0xFFFF, 0xFFFF, 0xFFFF}, green};
    // 8 modes by 2 sources by blank or filled source by blank or filled destination gives 64
    // copies, each compared with the same copy between filled ports.
    for (std::int16_t mode : modes)
        for (const plat::RGBColor& s : sources)
            for (bool src_blank : {true, false})
                for (bool dst_blank : {true, false}) {
                    const auto src = src_blank ? blank_port(4, 3, s) : filled_port(4, 3, s);
                    const auto dst = dst_blank ? blank_port(6, 4, yellow) : filled_port(6, 4, yellow);
                    const auto src_ref = filled_port(4, 3, s);
                    const auto dst_ref = filled_port(6, 4, yellow);
                    // Source and reference share a white back colour; the destinations get red and
                    // blue for the modes that use fore and back.
                    for (Port* p : {src.get(), src_ref.get()}) p->set_back_color({0xFFFF, 0xFFFF, 0xFFFF});
                    for (Port* p : {dst.get(), dst_ref.get()}) {
                        p->set_fore_color(red);
                        p->set_back_color(blue);
                    }
                    // Partly outside the source, scaled, and through a clip.
                    dst->set_clip(rect(0, 0, 5, 4));
                    dst_ref->set_clip(rect(0, 0, 5, 4));
                    // The source rect starts a column left of the source, and 4 by 2 maps onto 5
                    // by 3, so the copy is scaled, partly empty and cut by the clip at column 5.
                    plat::copy_bits(*src, *dst, rect(-1, 0, 3, 2), rect(1, 1, 6, 4), mode);
                    plat::copy_bits(*src_ref, *dst_ref, rect(-1, 0, 3, 2), rect(1, 1, 6, 4), mode);
                    EXPECT_EQ(pixel_rows(*dst), pixel_rows(*dst_ref))
                        << mode << (src_blank ? " blank" : " filled") << " source, "
                        << (dst_blank ? "blank" : "filled") << " destination";
                    EXPECT_EQ(dst->pixels(), dst_ref->pixels());
                    EXPECT_EQ(src->pixels(), src_ref->pixels());  // the source is left as it was
                }

    // Worked by hand: green onto yellow, and green onto green.
    const auto src = blank_port(2, 2, green);
    src->set_back_color({0xFFFF, 0xFFFF, 0xFFFF});
    const auto dst = blank_port(4, 2, yellow);
    plat::copy_bits(*src, *dst, rect(0, 0, 2, 2), rect(1, 0, 3, 2), plat::srcCopy);
    // Green into yellow changes pixels, so the destination stops being blank.
    EXPECT_FALSE(dst->blank());
    EXPECT_EQ(pixel_rows(*dst), rows({"yggy", "yggy"}));
    const auto same = blank_port(4, 2, green);
    plat::copy_bits(*src, *same, rect(0, 0, 2, 2), rect(1, 0, 3, 2), plat::srcCopy);
    // Green onto green changes no pixel, so the port stays blank.
    EXPECT_TRUE(same->blank());
    EXPECT_EQ(pixel_rows(*same), rows({"gggg", "gggg"}));

    // Within one blank port: xor of itself flips what it covers.
    const auto self = blank_port(4, 1, green);
    self->set_back_color(yellow);
    // Source (0,0,2,1) and destination (1,0,3,1) overlap by one column in the same blank port;
    // columns 1 and 2 change, and 0 and 3 stay green.
    plat::copy_bits(*self, *self, rect(0, 0, 2, 1), rect(1, 0, 3, 1), plat::srcXor);
    EXPECT_EQ(pixel_rows(*self), rows({"gmmg"}));
}

// A band given rows top..bottom - 1 of p that names the clear it starts
// with, then clears in blue; through `clip` where given.
void band_clears(Port& p, int top, int bottom, const plat::Rect& clear, const plat::Rect* clip) {
    // The back colour and clip go on p before share_rows, and the band's erase_rect paints blue
    // wherever the clear and clip meet within its rows.
    p.set_back_color(blue);
    if (clip) p.set_clip(*clip);
    Port band;
    band.share_rows(p, top, bottom, &clear);
    band.erase_rect(clear);
}

// Off the origin: local (10, 20) is the buffer's top-left pixel.
TEST(BlankPorts, OnlyTheRowsDrawnInGetTheirPixels) {
    struct Case {
        const char* name;
        std::function<void(Port&)> draw;
        std::vector<int> drawn;  // buffer rows
        std::string expected;    // empty: as the port given its pixels at once shows it
    };
    // With the origin at (10, 20), rect(12, 21, 15, 23) covers buffer columns 2 to 4 of rows 1 and
    // 2, the only rows that get pixels.
    const Case cases[] = {
        {"a rectangle", [](Port& p) { p.paint_rect(rect(12, 21, 15, 23)); }, {1, 2},
         rows({"yyyyyyyy", "yy###yyy", "yy###yyy", "yyyyyyyy", "yyyyyyyy", "yyyyyyyy"})},
        {"a slanted line", [](Port& p) { draw_line(p, 11, 22, 16, 24); }, {2, 3, 4},
         rows({"yyyyyyyy", "yyyyyyyy", "y##yyyyy", "yyy##yyy", "yyyyy##y", "yyyyyyyy"})},
        {"a wide pen", [](Port& p) {
             p.set_pen_size(2, 2);
             draw_line(p, 13, 23, 13, 23);
         }, {3, 4},
         rows({"yyyyyyyy", "yyyyyyyy", "yyyyyyyy", "yyy##yyy", "yyy##yyy", "yyyyyyyy"})},
        {"an oval", [](Port& p) { p.paint_oval(rect(10, 23, 15, 25)); }, {3, 4}, ""},
        {"a region",
         [](Port& p) {
             plat::Region r;
             r.add_rect(rect(13, 24, 16, 26));
             p.paint_region(r);
         },
         {4, 5}, rows({"yyyyyyyy", "yyyyyyyy", "yyyyyyyy", "yyyyyyyy", "yyy###yy", "yyy###yy"})},
        {"lines of one run",
         [](Port& p) {
             plat::LineRun run(p);
             const plat::LineRun::Ends ends[] = {{10, 21, 17, 21}, {12, 25, 12, 25}};
             // The run gives pixels to every buffer row from 1 to 5, though rows 2 to 4 get no
             // pixel drawn.
             run.lines(ends);
         },
         {1, 2, 3, 4, 5},  // the rows the run spans
         rows({"yyyyyyyy", "########", "yyyyyyyy", "yyyyyyyy", "yyyyyyyy", "yy#yyyyy"})},
        {"a copy into it",
         [](Port& p) {
             const auto src = filled_port(2, 2, green);
             src->set_back_color({0xFFFF, 0xFFFF, 0xFFFF});
             plat::copy_bits(*src, p, rect(0, 0, 2, 2), rect(16, 23, 18, 25), plat::srcCopy);
         },
         {3, 4}, rows({"yyyyyyyy", "yyyyyyyy", "yyyyyyyy", "yyyyyygg", "yyyyyygg", "yyyyyyyy"})},
        {"a copy of whole rows",
         [](Port& p) {
             const auto src = filled_port(8, 2, green);
             src->set_back_color({0xFFFF, 0xFFFF, 0xFFFF});
             plat::copy_bits(*src, p, rect(0, 0, 8, 2), rect(10, 22, 18, 24), plat::srcCopy);
         },
         {2, 3}, rows({"yyyyyyyy", "yyyyyyyy", "gggggggg", "gggggggg", "yyyyyyyy", "yyyyyyyy"})},
        {"an inverted copy of whole rows, scaled",
         [](Port& p) {
             const auto src = filled_port(4, 1, green);
             src->paint_rect(rect(1, 0, 2, 1));
             src->set_back_color({0xFFFF, 0xFFFF, 0xFFFF});
             // A 4 by 1 source onto 8 by 3 destination pixels at buffer rows 1 to 3; its pixels
             // are left to the comparison with the filled port.
             plat::copy_bits(*src, p, rect(0, 0, 4, 1), rect(10, 21, 18, 24), plat::notSrcCopy);
         },
         {1, 2, 3}, ""},
        {"a copy of a port never drawn in, over a drawn row and blank ones",
         [](Port& p) {
             p.paint_rect(rect(12, 21, 15, 22));
             const auto src = blank_port(8, 6, yellow);
             // The blank yellow source is squeezed from 8 columns to 4 onto columns 0 to 3 of
             // every row; yellow over yellow changes nothing, so only row 1, painted before, has
             // pixels, and its column 4 keeps its black.
             plat::copy_bits(*src, p, rect(0, 0, 8, 6), rect(10, 20, 14, 26), plat::srcCopy);
         },
         {1}, rows({"yyyyyyyy", "yyyy#yyy", "yyyyyyyy", "yyyyyyyy", "yyyyyyyy", "yyyyyyyy"})},
        // A band that clears rows first writes them itself: they get no fill,
        // but those the clear leaves (a clip, a narrower clear) still do.
        {"a band that clears its rows first",
         [](Port& p) { band_clears(p, 1, 5, rect(10, 22, 18, 24), nullptr); },
         {1, 2, 3, 4}, rows({"yyyyyyyy", "yyyyyyyy", "bbbbbbbb", "bbbbbbbb", "yyyyyyyy", "yyyyyyyy"})},
        {"a band that clears its rows first, through a clip",
         [](Port& p) {
             const plat::Rect clip = rect(11, 0, 30, 30);
             // The clip starts at local 11, buffer column 1, so column 0 of rows 2 and 3 keeps its
             // yellow.
             band_clears(p, 1, 5, rect(10, 22, 18, 24), &clip);
         },
         {1, 2, 3, 4}, rows({"yyyyyyyy", "yyyyyyyy", "ybbbbbbb", "ybbbbbbb", "yyyyyyyy", "yyyyyyyy"})},
        {"a band that clears part of its rows first",
         [](Port& p) { band_clears(p, 2, 4, rect(10, 22, 17, 25), nullptr); },
         {2, 3}, rows({"yyyyyyyy", "yyyyyyyy", "bbbbbbby", "bbbbbbby", "yyyyyyyy", "yyyyyyyy"})},
        {"an inverted row", [](Port& p) { p.invert_rect(rect(4, 0, 18, 21)); }, {0},
         rows({"bbbbbbbb", "yyyyyyyy", "yyyyyyyy", "yyyyyyyy", "yyyyyyyy", "yyyyyyyy"})},
    };
    for (const Case& c : cases) {
        const auto lazy = blank_port(8, 6, yellow);
        const auto eager = filled_port(8, 6, yellow);
        for (Port* p : {lazy.get(), eager.get()}) {
            p->set_origin(10, 20);
            c.draw(*p);
        }
        for (int y = 0; y < 6; ++y) {
            const bool drawn = std::find(c.drawn.begin(), c.drawn.end(), y) != c.drawn.end();
            // drawn_row is null for each row not yet given pixels.
            EXPECT_EQ(lazy->drawn_row(y) != nullptr, drawn) << c.name << ", row " << y;
        }
        EXPECT_FALSE(lazy->blank()) << c.name;
        if (!c.expected.empty()) {
            EXPECT_EQ(pixel_rows(*lazy), c.expected) << c.name;
        }
        EXPECT_EQ(pixel_rows(*lazy), pixel_rows(*eager)) << c.name;
        EXPECT_EQ(lazy->pixels(), eager->pixels()) << c.name;
        // Reading pixels() above gave every row its pixels.
        for (int y = 0; y < 6; ++y) EXPECT_NE(lazy->drawn_row(y), nullptr) << c.name << ", row " << y;
    }

    // A copy out of a port drawn in only partly reads its other rows as blank.
    const auto part = blank_port(3, 3, yellow);
    // Only row 1 of part has pixels; the copy reads rows 0 and 2 as yellow and writes them over
    // the red.
    part->paint_rect(rect(0, 1, 1, 2));
    const auto into = filled_port(3, 3, red);
    plat::copy_bits(*part, *into, rect(0, 0, 3, 3), rect(0, 0, 3, 3), plat::srcCopy);
    EXPECT_EQ(pixel_rows(*into), rows({"yyy", "#yy", "yyy"}));
    // Bands drawn on their own share the rows they were given.
    const auto whole = blank_port(4, 4, yellow);
    Port band;
    band.share_rows(*whole, 2, 4);
    // The band keeps the whole port's coordinates: its local row 3 is the whole port's row 3, and
    // row 0 never gets pixels.
    band.paint_rect(rect(0, 3, 4, 4));
    EXPECT_EQ(pixel_rows(*whole), rows({"yyyy", "yyyy", "yyyy", "####"}));
    EXPECT_EQ(whole->drawn_row(0), nullptr);
}

TEST(BlankPorts, WindowSizedPortsDrawToTheirLastPixelAndFillOnlyWhatIsDrawn) {
    // Around the size from which a buffer lies on large pages, and odd sizes
    // whose last row ends inside such a page.
    const int sizes[][2] = {{1024, 1023}, {1024, 1024}, {1863, 1002}, {1920, 1080}, {2049, 1031}};
    // Six pixels are drawn at each size: black at both corners, green at columns 1 and 2 of row h
    // - 2 through the band, red at the last two columns of row 0; all else must stay yellow, and
    // the middle row never gets pixels.
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        const auto p = blank_port(w, h, yellow);
        p->paint_rect(rect(0, 0, 1, 1));
        p->paint_rect(rect(w - 1, h - 1, w, h));
        // The last rows through a band, as the bands of a redraw write them.
        Port band;
        band.share_rows(*p, h - 2, h);
        band.set_fore_color(green);
        band.paint_rect(rect(1, h - 2, 3, h - 1));
        const auto src = filled_port(2, 1, red);
        plat::copy_bits(*src, *p, rect(0, 0, 2, 1), rect(w - 2, 0, w, 1), plat::srcCopy);
        const std::uint32_t y = plat::pixel_of(yellow), k = plat::pixel_of({0, 0, 0}),
                            g = plat::pixel_of(green), r = plat::pixel_of(red);
        EXPECT_EQ(p->pixel(0, 0), k);
        EXPECT_EQ(p->pixel(1, 0), y);
        EXPECT_EQ(p->pixel(w - 2, 0), r);
        EXPECT_EQ(p->pixel(w - 1, 0), r);
        EXPECT_EQ(p->pixel(w - 1, h - 1), k);
        EXPECT_EQ(p->pixel(w - 2, h - 1), y);
        EXPECT_EQ(p->pixel(0, h - 2), y);
        EXPECT_EQ(p->pixel(1, h - 2), g);
        EXPECT_EQ(p->pixel(2, h - 2), g);
        EXPECT_EQ(p->pixel(3, h - 2), y);
        EXPECT_EQ(p->drawn_row(h / 2), nullptr);
        const std::vector<std::uint32_t>& all = p->pixels();
        ASSERT_EQ(all.size(), static_cast<std::size_t>(w) * h);
        EXPECT_EQ(all[static_cast<std::size_t>(w) * h - 1], k);
        EXPECT_EQ(all[static_cast<std::size_t>(w) * (h / 2) + w / 2], y);
        // All w * h pixels but those six are yellow.
        EXPECT_EQ(std::count(all.begin(), all.end(), y), static_cast<long>(w) * h - 6);
        // Made small and large again, it starts afresh.
        ASSERT_TRUE(p->resize(3, 2));
        ASSERT_TRUE(p->resize(w, h));
        EXPECT_TRUE(p->blank());
        EXPECT_EQ(p->pixel(w - 1, h - 1), y);
    }
}

TEST(BlankPorts, ResizingStartsAgainBlankInTheBackColourOfThatMoment) {
    const auto p = blank_port(3, 2, yellow);
    // Red, set before resize, becomes the blank colour of the 4 by 1 port; later blue does the
    // same for 2 by 2, and the line drawn between is gone.
    p->set_back_color(red);
    ASSERT_TRUE(p->resize(4, 1));
    EXPECT_TRUE(p->blank());
    EXPECT_EQ(pixel_rows(*p), rows({"rrrr"}));
    draw_line(*p, 0, 0, 1, 0);
    EXPECT_EQ(pixel_rows(*p), rows({"##rr"}));
    p->set_back_color(blue);
    ASSERT_TRUE(p->resize(2, 2));
    EXPECT_TRUE(p->blank());
    EXPECT_EQ(pixel_rows(*p), rows({"bb", "bb"}));
    Rect changed;
    ASSERT_TRUE(p->take_changed(&changed));
    EXPECT_EQ(changed, rect(0, 0, 2, 2));
    // A refused resize leaves the port without pixels: width 0, not blank, and pixels() empty.
    EXPECT_FALSE(p->resize(32767, 32767));
    EXPECT_FALSE(p->blank());
    EXPECT_EQ(p->width(), 0);
    EXPECT_TRUE(p->pixels().empty());
}

TEST(PortDetail, ShowsOnlyWhileTheAreaHoldsWhatItHeldOrItsInverse) {
    Port p(4, 4);
    const Rect area{1, 1, 3, 3};
    // A 2x picture of a 2 x 2 area has 16 pixels; anything else is refused.
    EXPECT_FALSE(p.set_detail(area, 2, std::vector<std::uint32_t>(15, plat::black_pixel)));
    EXPECT_FALSE(p.set_detail(Rect{3, 3, 5, 5}, 2, std::vector<std::uint32_t>(16, plat::black_pixel)));
    ASSERT_TRUE(p.set_detail(area, 2, std::vector<std::uint32_t>(16, plat::black_pixel)));
    ASSERT_EQ(p.details().size(), 1u);
    // detail_state is 1 while the area holds the pixels it held when set and -1 while it holds
    // their inverse; a second inversion brings it back to 1.
    EXPECT_EQ(p.detail_state(p.details()[0]), 1);
    p.invert_rect(area);
    EXPECT_EQ(p.detail_state(p.details()[0]), -1);
    p.invert_rect(area);
    EXPECT_EQ(p.detail_state(p.details()[0]), 1);
    p.paint_rect(Rect{2, 2, 3, 3});  // one pixel of the area changed
    EXPECT_EQ(p.detail_state(p.details()[0]), 0);
    // Setting it again for the same area replaces it.
    ASSERT_TRUE(p.set_detail(area, 2, std::vector<std::uint32_t>(16, plat::white_pixel)));
    ASSERT_EQ(p.details().size(), 1u);
    EXPECT_EQ(p.detail_state(p.details()[0]), 1);
}
