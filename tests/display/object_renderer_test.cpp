/*
 * Renders single object records through the `Renderer` fixture and checks the output in two ways:
 * `traced` yields the outline vertices that `show` would draw, and `pixel_rows` cuts a block of
 * the off-screen port `myCGrafPtr` into a picture that `rows` builds from strings ('#' black, 'r'
 * red, '.' white). World (x, y) maps to pixel column 10 x and row 100 − 10 y, so
 * `pixel_rows(*myCGrafPtr, 19, 79, 3, 3)` is the block around world (2, 2). Several tests set the
 * shared globals `swaper`, `forced_show`, `curlwidth` and `clipped` before each `show`, because
 * the renderer reads or writes them rather than taking them as arguments.
 */
#include "display/object_renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/graphics_unit.h"
#include "display/screen.h"
#include "store/levels.h"
#include "store/record_ops.h"
#include "store/settings.h"
#include "tests/display/renderer_fixture.h"
#include "tests/support/pixels.h"

using drav::test::pixel_rows;
using drav::test::Renderer;
using drav::test::rows;

namespace drav {
namespace {

using test::ellipse_rec;
using test::line_rec;
using test::object;
using test::rect_rec;

// Sizes are asserted first so a short list stops the check before `want[i]` runs past its end;
// each coordinate gets 1e-9 of slack because band vertices such as 1 − 0.1 come from
// floating-point sums.
void expect_vertices(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " at " << i;
}

// The width byte and the wide-stroke bit of `swaper` together choose between a thin two-point
// trace and a band. The table shows 35 drawing like 3 and 33 like a thin line, while 64 draws like
// 32 with the widest half band, 0.4.
TEST_F(Renderer, WidthBytesFoldIntoStrokeCountsAndWideLinesAreBandOutlines) {
    struct Case {
        int width;
        bool strokes;  // `swaper` bit 14
        double w;      // half the band; 0 thin
    };
    const Case cases[] = {
        {1, true, 0},     {0, true, 0},    {2, true, 0},  // two strokes are still thin
        {3, true, 0.1},   {35, true, 0.1},                // 35 folds onto code 3
        {33, true, 0},    {3, false, 0},
        {32, true, 0.4},  {64, true, 0.4},                // code 32 takes the widest entry
    };
    for (const Case& c : cases) {
        swaper = c.strokes ? sw_wide_strokes : 0;
        ObjectRec r = line_rec(1, 1, 2, 0);
        r.b[obj::width] = static_cast<std::uint8_t>(c.width);
        const std::vector<double> got = traced(r);
        // A thin line traces just its two ends: (1, 1) to (1 + 2, 1).
        if (c.w == 0) {
            expect_vertices(got, {1, 1, 3, 1}, "thin");
        } else {
            // A band traces as a closed rectangle of five vertices, the last repeating the first;
            // for code 3 the sides sit at y 0.9 and 1.1.
            const double lo = 1 - c.w, hi = 1 + c.w;
            expect_vertices(got, {1, lo, 3, lo, 3, hi, 1, hi, 1, lo}, "band");
        }
    }
}

TEST_F(Renderer, WidthZeroAfterAViewChangeIsDrawnThin) {
    ObjectRec wide = line_rec(1, 1, 2, 0);
    wide.b[obj::width] = 3;
    // Ten values are five vertices, a band, so the width state is known to be wide before
    // `curlwidth` is cleared.
    EXPECT_EQ(traced(wide).size(), 10u);
    curlwidth = 0;  // what every view change does
    ObjectRec r = line_rec(1, 1, 2, 0);
    r.b[obj::width] = 0;
    expect_vertices(traced(r), {1, 1, 3, 1}, "width 0");
}

// A rectangle traces from its origin corner along its width first; `half_pie` turns it a quarter
// turn anticlockwise about that corner, giving (1, 3) and (0, 3), and a negative width runs left
// from x 3.
TEST_F(Renderer, RectanglesAreFourLinesAndWideOnesTwoEdgesOfTheirBand) {
    struct Case {
        ObjectRec rec;
        int width;
        std::vector<double> vertices;
    };
    const Case cases[] = {
        {rect_rec(1, 1, 2, 1), 1, {1, 1, 3, 1, 3, 2, 1, 2, 1, 1}},
        {rect_rec(1, 1, 2, 1, half_pie), 1, {1, 1, 1, 3, 0, 3, 0, 1, 1, 1}},
        {rect_rec(3, 1, -2, 1), 1, {3, 1, 1, 1, 1, 2, 3, 2, 3, 1}},
        // Outer edge on the first stroke; the inner edge's first corner
        // follows the outer edge's last line.
        {rect_rec(1, 1, 2, 1), 3,
         {0.9, 0.9, 3.1, 0.9, 3.1, 2.1, 0.9, 2.1, 1.1, 1.1, 2.9, 1.1, 2.9, 1.9, 1.1, 1.9, 1.1, 1.1}},
    };
    for (const Case& c : cases) {
        ObjectRec r = c.rec;
        r.b[obj::width] = static_cast<std::uint8_t>(c.width);
        expect_vertices(traced(r), c.vertices, "rectangle");
    }
}

// With no width byte a point is the single pixel at column 20, row 80.
TEST_F(Renderer, PointsAreAPixelOrAMarkAndACircle) {
    setdrawmode(mode_draw);
    ObjectRec p = object(ok_point, 2, 2);
    show(mode_draw, &p);
    EXPECT_EQ(pixel_rows(*myCGrafPtr, 19, 79, 3, 3), rows({"...", ".#.", "..."}));

    cleargraphics();
    p.b[obj::width] = 5;  // five strokes: a circle of radius 2 pixels
    show(mode_draw, &p);
    EXPECT_EQ(pixel_rows(*myCGrafPtr, 17, 77, 7, 7), rows({".......",
                                                           "..###..",
                                                           ".#.###.",
                                                           ".#.#.#.",
                                                           ".#...#.",
                                                           "..###..",
                                                           "......."}));
}

// A terminator at the end of a thin line from (0.2, 0.5) to (1, 0.5):
// arrows 5 pixels long at 30 degrees, ticks of 3 pixels.
TEST_F(Renderer, TerminatorsByCode) {
    // Each picture covers columns 3..14 and rows 91..98; the line lies on row 95 and ends at
    // column 10. Codes 4, 5 and 6 also carry the line on to column 13, while codes 0 and 7 add
    // nothing to it.
    struct Case {
        int code;
        int arrow_style;
        std::string picture;
    };
    const Case cases[] = {
        {0, 0, rows({"............", "............", "............", "............", "########....",
                     "............", "............", "............"})},
        {1, 0, rows({"............", "...#........", "....#.......", ".....##.....", "########....",
                     "....##......", "...#........", "............"})},
        {1, 1, rows({"............", "...#........", "...##.......", "...#.##.....", "########....",
                     "...###......", "...#........", "............"})},
        {6, 0, rows({"............", "...#........", "....#.......", ".....##.....", "###########.",
                     "....##......", "...#........", "............"})},
        {2, 0, rows({"............", "............", ".....#......", "......#.....", "########....",
                     "........#...", ".........#..", "............"})},
        {3, 0, rows({"............", "............", ".........#..", "........#...", "########....",
                     "......#.....", ".....#......", "............"})},
        {4, 0, rows({"............", "............", ".....#......", "......#.....", "###########.",
                     "........#...", ".........#..", "............"})},
        {5, 0, rows({"............", "............", ".........#..", "........#...", "###########.",
                     "......#.....", ".....#......", "............"})},
        {7, 0, rows({"............", "............", "............", "............", "########....",
                     "............", "............", "............"})},
    };
    for (const Case& c : cases) {
        cleargraphics();
        set_arrow_style(output_defs, c.arrow_style);
        const ObjectRec l = line_rec(0.2, 0.5, 0.8, 0);
        show(mode_draw, &l);
        // Angle 0 because the line runs along +x, so a head at (1.0, 0.5) points right.
        end_marker(1.0, 0.5, 0, static_cast<std::int16_t>(c.code));
        EXPECT_EQ(pixel_rows(*myCGrafPtr, 3, 91, 12, 8), c.picture) << "code " << c.code;
    }
    // The arrow a line carries is terminator 1 at its end.
    cleargraphics();
    set_arrow_style(output_defs, 0);
    ObjectRec a = line_rec(0.2, 0.5, 0.8, 0);
    // The arrow is asked for through the record's marks instead of a direct `end_marker` call; it
    // must match code 1 drawn with arrow style 0.
    set_obj_density_marks(a, 0, 1, 0);
    show(mode_draw, &a);
    EXPECT_EQ(pixel_rows(*myCGrafPtr, 3, 91, 12, 8), cases[1].picture);
}

// Heads on slanted lines in all four quarters point along them: the line
// that carries its arrow draws what the line and the terminator at the
// line's angle draw, and a wide line's band stands off it square to it.
TEST_F(Renderer, HeadsAndBandsOfSlantedLinesFollowTheirDirection) {
    // Arrow style 1 is the filled head of the code 1, style 1 row above.
    set_arrow_style(output_defs, 1);
    struct Dir {
        double dx, dy;
    };
    const Dir dirs[] = {{0.48, 0.36}, {-0.48, 0.36}, {-0.36, -0.48}, {0.6, -0.25}};
    for (const Dir& d : dirs) {
        // Each line is centred on (1.3, 0.55) so that its head stays inside the 40 × 30 block read
        // below.
        const double x = 1.3 - d.dx / 2, y = 0.55 - d.dy / 2;
        ObjectRec l = line_rec(x, y, d.dx, d.dy);
        cleargraphics();
        show(mode_draw, &l);
        end_marker(x + d.dx, y + d.dy, get_radangle(d.dx, d.dy), 1);
        const std::string by_angle = pixel_rows(*myCGrafPtr, 0, 80, 40, 30);
        cleargraphics();
        set_obj_density_marks(l, 0, 1, 0);
        show(mode_draw, &l);
        EXPECT_EQ(pixel_rows(*myCGrafPtr, 0, 80, 40, 30), by_angle) << d.dx << ", " << d.dy;
        // Without at least one black pixel, two blank pictures would match and the comparison
        // would prove nothing.
        EXPECT_NE(by_angle.find('#'), std::string::npos);
    }
    // A band 0.2 wide about the line from (3, 1) by (-1.6, 1.2): its sides
    // stand off by 0.1 along (-0.6, -0.8).
    ObjectRec w = line_rec(3, 1, -1.6, 1.2);
    // The unit direction of (−1.6, 1.2) is (−0.8, 0.6), so the first vertex is (3, 1) + 0.1 (0.6,
    // 0.8) = (3.06, 1.08), the far end (1.4, 2.2) gives (1.46, 2.28) on that side and (1.34, 2.12)
    // on the other.
    swaper = sw_wide_strokes;
    w.b[obj::width] = 3;
    expect_vertices(traced(w), {3.06, 1.08, 1.46, 2.28, 1.34, 2.12, 2.94, 0.92, 3.06, 1.08}, "slanted band");
}

// A width-5 line is a band 4 pixels high (rows 93..97) whose arrow head spreads past both of its
// edges.
TEST_F(Renderer, WideArrowsSpanTheBandAndMarkersTakeThePropertiesColour) {
    ObjectRec w = line_rec(0.2, 0.5, 0.8, 0);
    w.b[obj::width] = 5;
    set_obj_density_marks(w, 0, 1, 0);
    show(mode_draw, &w);
    EXPECT_EQ(pixel_rows(*myCGrafPtr, 0, 90, 12, 10), rows({"......#.....",
                                                            "......##....",
                                                            "......#.##..",
                                                            "..#########.",
                                                            "..#...#...#.",
                                                            "..#...#...#.",
                                                            "..#...#...#.",
                                                            "..#########.",
                                                            "......###...",
                                                            "......#....."}));

    cleargraphics();
    // With mid marks on, the mark at the line's middle and the stretch of line beneath it draw in
    // `props_defs.colour` while the head stays black.
    swaper |= sw_midmarks;
    props_defs.colour = 35;  // red
    ObjectRec m = line_rec(1, 1, 1.5, 0);
    set_obj_density_marks(m, 0, 1, 1);
    show(mode_draw, &m);
    EXPECT_EQ(pixel_rows(*myCGrafPtr, 5, 86, 22, 9), rows({"......................",
                                                           ".............r..#.....",
                                                           ".............r...#....",
                                                           ".............r....##..",
                                                           ".....#####rrrrrrr####.",
                                                           ".............r...##...",
                                                           ".............r..#.....",
                                                           ".............r........",
                                                           "......................"}));
}

// Visibility by the option word, the level and `forced_show`.
TEST_F(Renderer, HiddenObjectsDrawNothingAndYieldNotClipped) {
    struct Case {
        const char* what;
        ObjectRec rec;
        std::uint16_t swaper;
        std::uint16_t forced;
        std::uint16_t clipped;
    };
    // A template, a hatch line and an object on level 7 are each hidden unless a `swaper` bit or
    // `forced_show` lets them through; level 7 stays hidden even with both bits set.
    ObjectRec tmpl = line_rec(1, 1, 1, 0);
    set_rec_word0_bits(tmpl, w0_template, true);
    ObjectRec hatch = line_rec(1, 1, 1, 0);
    set_rec_i16(hatch, line::hatch, 1);
    ObjectRec hidden = line_rec(1, 1, 1, 0);
    hidden.b[obj::level] = 7;
    const Case cases[] = {
        {"in view", line_rec(1, 1, 1, 0), 0, 0, 1},
        {"out of view", line_rec(30, 1, 1, 0), 0, 0, 0},
        {"template", tmpl, 0, 0, 0},
        {"template shown", tmpl, sw_templates, 0, 1},
        {"hatch line", hatch, 0, 0, 0},
        {"hatch lines shown", hatch, sw_hatch_lines, 0, 1},
        {"forced hatch line", hatch, 0, 1, 1},
        {"hidden level", hidden, sw_templates | sw_hatch_lines, 0, 0},
        {"forced hidden level", hidden, 0, 1, 1},
        {"radius 0", ellipse_rec(1, 1, 0, 0.5), 0, 0, 0},
        {"negative radius", ellipse_rec(1, 1, -1, 1), 0, 0, 0},
    };
    for (const Case& c : cases) {
        swaper = c.swaper;
        forced_show = c.forced;
        // `clipped` is preset to the opposite of the expected value so that a case can only pass
        // if `show` writes it.
        clipped = 1 - c.clipped;
        show(mode_trace, &c.rec);
        EXPECT_EQ(clipped, c.clipped) << c.what;
    }
    // Trace mode reports visibility through `clipped` but leaves every pixel of the port white.
    EXPECT_TRUE(test::all_white(*myCGrafPtr)) << "trace mode draws nothing";
}

// The view's edges are drawn to: a segment down the last column (x 19.9 is
// pixel 199) and one along the top row; a slanted segment just past the
// right edge draws nothing.
TEST_F(Renderer, SegmentsOnTheLastColumnAndRowAreDrawn) {
    // Row and column limits follow the 200 × 100 port: x 19.9 is column 199, and y 9.99 is row 0.
    struct Case {
        const char* what;
        ObjectRec rec;
        std::uint16_t clipped;
        int column, row_from, row_to;  // the pixels it must blacken, -1 none
        int column2, row2;             // and one more, -1 none
    };
    const Case cases[] = {
        {"down the last column", line_rec(19.9, 7.5, 0, -3.5), 1, 199, 25, 60, -1, -1},
        {"the top row", line_rec(3.25, 9.99, 4.5, 0), 1, -1, 0, 0, 40, 0},
        {"past the right edge", line_rec(20.25, 2.5, 0.5, 4.75), 0, -1, 0, 0, -1, -1},
    };
    setdrawmode(mode_draw);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the port's own rectangle is cleared, so a stray pixel from the previous case cannot
        // satisfy this one.
        myCGrafPtr->erase_rect(offRect);
        // Preset to the opposite result, as in the visibility test, so the check sees a real
        // write.
        clipped = 1 - c.clipped;
        show(mode_draw, &c.rec);
        EXPECT_EQ(clipped, c.clipped);
        // Rows are read top-down: `row(y)[x]` is column x of row y.
        const auto px = [](int x, int y) { return myCGrafPtr->row(y)[x]; };
        if (c.column >= 0) {
            for (int y = c.row_from; y <= c.row_to; ++y) EXPECT_NE(px(c.column, y), plat::white_pixel) << y;
        }
        if (c.column2 >= 0) {
            EXPECT_NE(px(c.column2, c.row2), plat::white_pixel);
        }
        // A segment reported as off view must also leave the port blank.
        if (!c.clipped) {
            EXPECT_TRUE(test::all_white(*myCGrafPtr));
        }
    }
}

// A placed symbol of at most 4 pixels is its box, or nothing.
TEST_F(Renderer, SmallSymbolsAreBoxesOrNothing) {
    // The 0.3 × 0.2 symbol at (2, 2) spans columns 20..23 and rows 78..80, so its box outline fits
    // the 5 × 5 block read from (19, 77).
    struct Case {
        std::uint16_t swaper;
        bool tmpl;
        std::uint8_t level;
        std::uint16_t clipped;
        bool drawn;
    };
    const Case cases[] = {
        {0, false, 1, 0, false},                     // bit 8 clear: nothing, `clipped` untouched
        {sw_symbols_expanded, true, 1, 1, false},    // a template while templates are hidden
        {sw_symbols_expanded | sw_templates, false, 1, 1, true},
        {sw_symbols_expanded | sw_templates, false, 7, 1, false},  // its level is hidden
        {sw_symbols_expanded, false, 1, 0, false},   // its pieces are due: none yet
    };
    for (const Case& c : cases) {
        cleargraphics();
        swaper = c.swaper;
        ObjectRec s = object(ok_symbol, 2, 2);
        set_rec_f64(s, sym::width, 0.3);
        set_rec_f64(s, sym::height, 0.2);
        set_rec_word0_bits(s, w0_template, c.tmpl);
        s.b[obj::level] = c.level;
        // Starting at 0 lets the first case show that with bit 8 clear `show` never touches
        // `clipped`.
        clipped = 0;
        show(mode_draw, &s);
        EXPECT_EQ(clipped, c.clipped) << c.swaper << " " << c.tmpl << " " << int(c.level);
        EXPECT_EQ(pixel_rows(*myCGrafPtr, 19, 77, 5, 5),
                  c.drawn ? rows({".....", ".####", ".#..#", ".####", "....."})
                          : rows({".....", ".....", ".....", ".....", "....."}));
    }
}

// One object of every kind, plain and wide, with arrows and markers.
std::vector<ObjectRec> every_kind() {
    using namespace test;
    // Covers lines, rectangles, ellipses and arcs, Béziers, points, text, both dimension kinds and
    // a symbol, several of them wide or with arrows and marks, so one erase or XOR pass exercises
    // each drawing path.
    std::vector<ObjectRec> v;
    v.push_back(line_rec(1, 1, 3, 2));
    ObjectRec wl = line_rec(1, 5, 4, -1);
    wl.b[obj::width] = 5;
    set_obj_density_marks(wl, 0, 1, 1);
    v.push_back(wl);
    v.push_back(rect_rec(5, 1, 2, 1.5, 0.3));
    ObjectRec wr = rect_rec(8, 1, 2, 1);
    wr.b[obj::width] = 4;
    set_obj_density_marks(wr, 0, 0, 1);
    v.push_back(wr);
    v.push_back(ellipse_rec(12, 2, 1, 1));
    v.push_back(ellipse_rec(15, 2, 1.5, 0.7, 0.5));
    v.push_back(ellipse_rec(18, 2, 1, 1, 0, 0.3, 2.5));
    ObjectRec wa = ellipse_rec(12, 6, 1.5, 1.5, 0, 4, 1, true);
    wa.b[obj::width] = 5;
    v.push_back(wa);
    v.push_back(ellipse_rec(15, 6, 1, 1, 0.2, 0, 0, false, 6));
    ObjectRec b = bezier_rec(1, 7, 1, 2, 3, -1, 4, 1);
    set_obj_density_marks(b, 0, 1, 1);
    v.push_back(b);
    ObjectRec wb = bezier_rec(5, 8, 1, 1, 2, -1, 3, 0);
    wb.b[obj::width] = 3;
    v.push_back(wb);
    ObjectRec p = object(ok_point, 18, 6);
    set_obj_density_marks(p, 0, 1, 0);
    v.push_back(p);
    ObjectRec wp = object(ok_point, 19, 8);
    wp.b[obj::width] = 6;
    v.push_back(wp);
    v.push_back(text_rec(8, 4, 0.3, 0.4));
    v.push_back(ldim_rec(1, 3, 3, 0, 0.8, ldim::ext1 | ldim::ext2 | (1 << ldim::arrow_shift)));
    v.push_back(adim_rec(6, 4, 0.2, 1.2, 1.2, 0.4, adim::ext1 | adim::ext2 | (2 << adim::arrow_shift)));
    ObjectRec s = object(ok_symbol, 9, 9);
    set_rec_f64(s, sym::width, 0.3);
    set_rec_f64(s, sym::height, 0.3);
    v.push_back(s);
    return v;
}

TEST_F(Renderer, ErasingEveryKindLeavesTheBackgroundAndXorTwiceRestoresTheWindow) {
    // Every visibility bit is set so that no object in the list is skipped, since a hidden object
    // would pass the erase and XOR checks without drawing.
    swaper = sw_wide_strokes | sw_midmarks | sw_templates | sw_symbols_expanded;
    std::snprintf(textline, textline_size, "%s", "Text");
    const std::vector<ObjectRec> objects = every_kind();
    for (const ObjectRec& r : objects) show(mode_draw, &r);
    EXPECT_FALSE(test::all_white(*myCGrafPtr));
    // Erasing must remove every pixel the draw pass set, including band edges, heads and marks
    // that overlap other objects.
    for (const ObjectRec& r : objects) show(mode_erase, &r);
    EXPECT_TRUE(test::all_white(*myCGrafPtr));

    // A gradient rather than a plain background makes any pixel missed or hit twice in the XOR
    // round trip show up as a difference.
    test::fill_gradient(*drawCWindow);
    const std::vector<std::uint32_t> before = drawCWindow->pixels();
    for (const ObjectRec& r : objects) show(mode_xor, &r);
    EXPECT_NE(drawCWindow->pixels(), before);
    for (const ObjectRec& r : objects) show(mode_xor, &r);
    EXPECT_EQ(drawCWindow->pixels(), before);
    // XOR goes only to `drawCWindow`; the off-screen port, left white by the erase pass, must
    // still be white.
    EXPECT_TRUE(test::all_white(*myCGrafPtr)) << "XOR feedback stays in the window";
}

// Drawing a wide, styled line may work with its width and style, but the caller's record must come
// back byte for byte unchanged.
TEST_F(Renderer, ShowLeavesTheStyleByteAndTheRecordAsTheyWere) {
    ObjectRec r = line_rec(1, 1, 2, 0);
    r.b[obj::width] = 5;
    r.b[obj::style] = 5;
    const ObjectRec copy = r;
    show(mode_draw, &r);
    EXPECT_EQ(std::memcmp(r.b, copy.b, sizeof r.b), 0);
    // The style byte is expected to be copied into `sinfo`.
    EXPECT_EQ(sinfo.b[obj::style], 5);
}

}  // namespace
}  // namespace drav
