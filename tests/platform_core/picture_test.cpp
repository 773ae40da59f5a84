/*
 * Records drawing into a Port between open_picture and close_picture, plays the resulting Picture
 * through draw_picture, and compares the pixels with the same drawing done directly; pixel_rows
 * turns a port into one character a pixel for these comparisons. scene sets pen size, pattern,
 * modes, colours and clip between its drawings, so playback must replay every state in order and
 * start from defaults. Other tests pin down the recorded byte layout, show that a malformed
 * picture makes draw_picture return 0, and check that scaling maps points by a quotient rounded
 * toward minus infinity.
 */
#include "platform/core/picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/raster.h"
#include "platform/core/region.h"
#include "tests/support/pixels.h"

using drav::test::pixel_rows;
using plat::PictOp;
using plat::Picture;
using plat::Point;
using plat::Port;
using drav::test::rect;
using drav::test::draw_line;
using plat::Rect;

namespace {

// Something of every kind, in every state a picture carries.
void scene(Port& p) {
    // Each state change comes right before the drawing it affects: red, then a 3 by 2 pen, the
    // gray pattern, blue back colour with notPatCopy, then pen_normal and black, then patXor, so a
    // player that dropped or reordered any state would paint different pixels.
    p.set_fore_color({0xFFFF, 0, 0});
    draw_line(p, 1, 1, 38, 7);
    p.set_pen_size(3, 2);
    p.line(-20, 15);
    p.dot(39, 0);
    p.set_pen_pattern(plat::gray_pattern);
    p.paint_rect(rect(2, 10, 14, 20));
    p.set_back_color({0, 0, 0xFFFF});
    p.set_pen_mode(plat::notPatCopy);
    p.paint_oval(rect(20, 12, 33, 27));
    p.erase_rect(rect(0, 26, 6, 30));
    p.pen_normal();
    p.set_fore_color({0, 0, 0});
    p.frame_oval(rect(4, 3, 16, 9));
    const Point star[] = {{2, 20}, {28, 36}, {10, 4}, {10, 36}, {28, 4}, {2, 20}};
    p.set_pen_mode(plat::patXor);
    p.paint_poly(star);
    p.frame_poly(star);
    plat::Region r;
    r.add_oval(rect(24, 0, 40, 12));
    p.set_pen_size(2, 1);
    p.frame_region(r);
    p.invert_region(r);
    // The clip comes last, so only the invert is cut by it, to columns 10 to 19 of rows 20 to 29;
    // the earlier drawings stay unclipped.
    p.set_clip(rect(0, 0, 20, 30));
    p.invert_rect(rect(10, 20, 30, 30));
    // A comment is recorded but draws nothing, so the direct and played ports must still agree
    // after it.
    p.comment(130);
}

}  // namespace

TEST(Pictures, PlaybackEqualsDirectDrawing) {
    Port direct(40, 30);
    scene(direct);

    Port recording(40, 30);
    // A second open while the first is recording returns 0, and the first recording goes on, as
    // the playback comparison below shows.
    ASSERT_EQ(recording.open_picture(rect(0, 0, 40, 30)), 1);
    EXPECT_EQ(recording.open_picture(rect(0, 0, 1, 1)), 0);
    scene(recording);
    const Picture pic = recording.close_picture();
    EXPECT_FALSE(recording.recording_picture());
    EXPECT_EQ(pixel_rows(recording), pixel_rows(Port(40, 30)));  // the pen was hidden

    Port played(40, 30);
    // The player gets a pen, colour and clip unlike the defaults; the checks after playback show
    // the picture drew from its own starting state and left these three as they were.
    played.set_pen_size(4, 4);
    played.set_fore_color({0, 0xFFFF, 0});
    played.set_clip(rect(0, 0, 40, 30));
    const plat::PenState pen = played.pen_state();
    EXPECT_EQ(plat::draw_picture(played, pic, rect(0, 0, 40, 30)), 1);
    // Playback starts from the default pen and colours, and leaves the port's own.
    EXPECT_EQ(pixel_rows(played), pixel_rows(direct));
    EXPECT_EQ(played.pen_state(), pen);
    EXPECT_EQ(played.fore_color(), (plat::RGBColor{0, 0xFFFF, 0}));
    EXPECT_EQ(played.clip(), rect(0, 0, 40, 30));
}

TEST(Pictures, PlaybackMapsTheFrameOntoTheDestination) {
    Port rec(10, 10);
    rec.open_picture(rect(0, 0, 10, 10));
    rec.set_pen_size(2, 1);
    rec.frame_rect(rect(2, 2, 6, 6));
    draw_line(rec, 0, 9, 9, 9);
    const Picture pic = rec.close_picture();

    struct Case {
        Rect dst;
        Rect box;
        std::int16_t pw, ph;
        int y, x1;
    };
    // The 10 by 10 frame maps onto each destination, scaling pen and coordinates alike: onto
    // (5,5,15,15) the factor is 1, so the box shifts by 5 to (7,7,11,11) and row 9 of the line
    // lands on 14; onto (0,0,20,20) it is 2, giving box (4,4,12,12), a 4 by 2 pen and row 18.
    const Case cases[] = {
        {rect(5, 5, 15, 15), rect(7, 7, 11, 11), 2, 1, 14, 14},
        {rect(0, 0, 20, 20), rect(4, 4, 12, 12), 4, 2, 18, 18},
    };
    for (const Case& c : cases) {
        Port played(24, 24), direct(24, 24);
        EXPECT_EQ(plat::draw_picture(played, pic, c.dst), 1);
        direct.set_pen_size(c.pw, c.ph);
        direct.frame_rect(c.box);
        draw_line(direct, c.dst.left, c.y, c.x1, c.y);
        EXPECT_EQ(pixel_rows(played), pixel_rows(direct)) << c.dst.right;
    }
}

TEST(Pictures, OperationsKeepThePictureLayout) {
    Port p(10, 10);
    p.open_picture(rect(0, 0, 10, 10));
    p.comment(130);
    draw_line(p, 1, 2, 3, 4);
    p.set_pen_size(2, 2);
    draw_line(p, 3, 4, 5, 4);
    const std::uint8_t text[] = {'a', 'b'};
    EXPECT_EQ(p.comment(150, text), 1);
    const Picture pic = p.close_picture();
    // Each coordinate is a two-byte word, high byte first, with a point's vertical before its
    // horizontal: draw_line(1, 2, 3, 4) becomes words 2, 1, 4, 3. A short comment holds only its
    // kind; a long one its kind, its length 2 and then the bytes.
    const std::vector<PictOp> expected = {
        {plat::pict::op_short_comment, {0, 130}},
        {plat::pict::op_line, {0, 2, 0, 1, 0, 4, 0, 3}},
        {plat::pict::op_pen_size, {0, 2, 0, 2}},
        {plat::pict::op_line, {0, 4, 0, 3, 0, 4, 0, 5}},
        {plat::pict::op_long_comment, {0, 150, 0, 2, 'a', 'b'}},
    };
    EXPECT_EQ(pic.ops, expected);
    // The frame is the rectangle given to open_picture.
    EXPECT_EQ(pic.frame, rect(0, 0, 10, 10));
}

TEST(Pictures, MalformedOperationsAreSkipped) {
    Picture pic;
    pic.frame = rect(0, 0, 4, 3);
    // Rectangles are stored as top, left, bottom, right: the op with words 1, 0, 3, 2 paints
    // columns 0 and 1 of rows 1 and 2, the only marks expected. The op after op_end would paint
    // all 4 by 3 pixels, so its absence shows playback stops at op_end.
    pic.ops = {
        {plat::pict::op_rect + plat::pict::paint, {0, 0, 0, 0, 0, 1, 0, 4}},
        {plat::pict::op_line, {0, 2, 0, 1, 0, 4, 0}},
        {plat::pict::op_poly + plat::pict::paint, {0, 30, 0, 0, 0, 0, 0, 3, 0, 3, 0, 0, 0, 0}},
        {plat::pict::op_region + plat::pict::paint, {0, 12, 0, 0, 0, 0, 0, 3, 0, 3, 1, 2}},
        {plat::pict::op_pen_mode, {0, 99}},
        {plat::pict::op_long_comment, {0, 150, 0, 9, 'a'}},
        {0x0090, {1, 2, 3}},
        {plat::pict::op_oval + 8 + plat::pict::paint, {1}},
        {plat::pict::op_rect + 8 + plat::pict::invert, {}},
        {plat::pict::op_rect + plat::pict::paint, {0, 1, 0, 0, 0, 3, 0, 2}},
        {plat::pict::op_end, {}},
        {plat::pict::op_rect + plat::pict::paint, {0, 0, 0, 0, 0, 3, 0, 4}},
    };
    Port p(4, 3);
    // draw_picture returns 0 for this picture, while each well-formed picture in this file returns
    // 1.
    EXPECT_EQ(plat::draw_picture(p, pic, pic.frame), 0);
    EXPECT_EQ(pixel_rows(p), drav::test::rows({"....", "##..", "##.."}));

    Port q(4, 3);
    // A destination of zero width, and then a frame of zero width, each give 0 and leave q
    // untouched.
    EXPECT_EQ(plat::draw_picture(q, pic, rect(0, 0, 0, 3)), 0);
    pic.frame = rect(0, 0, 0, 3);
    EXPECT_EQ(plat::draw_picture(q, pic, rect(0, 0, 4, 3)), 0);
    EXPECT_EQ(pixel_rows(q), drav::test::rows({"....", "....", "...."}));
}

// Points of a 7 by 7 frame at (3, 2) onto 5 by 3 pixels at (40, 30): each
// lands at the quotient rounded down, inside the frame, a frame's width or
// height around it and far beyond, on either side.
TEST(Pictures, ScaledPointsLandAtTheQuotientRoundedDownNearAndFarFromTheFrame) {
    const int coords[] = {-40, -20, -5, -4, -3, 0, 2, 3, 4, 9, 10, 16, 17, 18, 24, 40, 55};
    Port rec(80, 60);
    rec.open_picture(rect(3, 2, 10, 9));
    for (int x : coords)
        for (int y : coords) draw_line(rec, x, y, x, y);
    const Picture pic = rec.close_picture();
    Port played(80, 60), direct(80, 60);
    EXPECT_EQ(plat::draw_picture(played, pic, rect(40, 30, 45, 33)), 1);
    // Division rounded toward minus infinity: C++ division truncates toward zero, so one is taken
    // off when the remainder is negative; -15 over 7 truncates to -2 and gives -3 here.
    const auto down = [](long long a, long long b) { return a / b - (a % b < 0 ? 1 : 0); };
    for (int x : coords)
        for (int y : coords) {
            // For x = 0: (0 - 3) * 5 = -15, rounded down over 7 is -3, so h = 37; for x = 55: 52 *
            // 5 = 260 gives 37 and h = 77, still inside the 80-pixel port.
            const int h = static_cast<int>(40 + down((x - 3) * 5LL, 7)), v = static_cast<int>(30 + down((y - 2) * 3LL, 7));
            draw_line(direct, h, v, h, v);
        }
    EXPECT_EQ(pixel_rows(played), pixel_rows(direct));
}

// The same line twice in a row: in a mode that flips pixels both count, and
// a colour set between them paints the second over the first.
TEST(Pictures, ALineRepeatedIsDrawnAgainWhereThatChangesPixels) {
    Port rec(6, 3);
    rec.open_picture(rect(0, 0, 6, 3));
    // Row 0 is drawn twice in patXor and ends blank; row 1 is drawn red, then blue twice in copy
    // mode, and ends blue; row 2 shows blue is still in force. Playback must keep each repeat for
    // these to come out.
    rec.set_pen_mode(plat::patXor);
    draw_line(rec, 0, 0, 5, 0);
    draw_line(rec, 0, 0, 5, 0);
    rec.pen_normal();
    rec.set_fore_color({0xFFFF, 0, 0});
    draw_line(rec, 0, 1, 5, 1);
    rec.set_fore_color({0, 0, 0xFFFF});
    draw_line(rec, 0, 1, 5, 1);
    draw_line(rec, 0, 1, 5, 1);
    draw_line(rec, 0, 2, 2, 2);
    const Picture pic = rec.close_picture();
    Port p(6, 3);
    EXPECT_EQ(plat::draw_picture(p, pic, pic.frame), 1);
    EXPECT_EQ(pixel_rows(p), drav::test::rows({"......", "bbbbbb", "bbb..."}));
}

// A region of many inversion points (an oval, a star and a box laid over
// each other), recorded and played at an odd scale, paints what its points
// say: each point's edge running to the bottom of the box, both ends mapped
// and rounded down, filled even-odd.
TEST(Pictures, ARegionPlayedScaledPaintsWhatItsInversionPointsSay) {
    plat::Region area;
    area.add_oval(rect(3, 2, 37, 29));
    const Point star[] = {{2, 20}, {28, 36}, {10, 4}, {10, 36}, {28, 4}, {2, 20}};
    area.add_polygon(star);
    area.add_rect(rect(12, 8, 30, 14));
    Port rec(40, 30);
    rec.open_picture(rect(0, 0, 40, 30));
    rec.paint_region(area);
    const Picture pic = rec.close_picture();
    const Rect dst = rect(5, 4, 66, 27);
    Port played(70, 30);
    EXPECT_EQ(plat::draw_picture(played, pic, dst), 1);

    const auto down = [](long long a, long long b) { return a / b - (a % b < 0 ? 1 : 0); };
    // Maps the 40 by 30 frame onto the 61 by 23 destination: x = 40 gives 5 + 61 = 66, dst's right
    // edge, and y = 10 gives 4 + floor(230 / 30) = 11.
    const auto h = [&](int x) { return static_cast<std::int16_t>(dst.left + down(x * 61LL, 40)); };
    const auto v = [&](int y) { return static_cast<std::int16_t>(dst.top + down(y * 23LL, 30)); };
    plat::Region want;
    int pieces = 0;
    for (const PictOp& op : pic.ops) {
        if (op.opcode != plat::pict::op_region + plat::pict::paint) continue;
        ++pieces;
        // Reads the two-byte word at `at`, high byte first, as in the recorded layout.
        const auto word = [&](std::size_t at) { return static_cast<std::int16_t>(op.data[at] << 8 | op.data[at + 1]); };
        // Word 6 is used as the region's bottom, where every edge ends; the inversion points begin
        // at byte 10.
        const int bottom = word(6);
        std::size_t at = 10;
        // The points come row by row: a y, then its x values up to a 0x7FFF word, and the list
        // ends with 0x7FFF where a y would be; `at` steps over each terminator.
        for (int y = word(at); y != 0x7FFF; y = word(at)) {
            at += 2;
            for (int x = word(at); x != 0x7FFF; x = word(at)) {
                at += 2;
                want.add_edge({v(y), h(x)}, {v(bottom), h(x)});
            }
            at += 2;
        }
    }
    ASSERT_GT(pieces, 0);
    // More than 40 edges, so the region carries many inversion points rather than a single box.
    ASSERT_GT(want.edges().size(), 40u);
    Port direct(70, 30);
    direct.paint_region(want);
    // At least one black pixel, so the match below is not between two empty ports.
    EXPECT_NE(pixel_rows(played).find('#'), std::string::npos);
    EXPECT_EQ(pixel_rows(played), pixel_rows(direct));
}
