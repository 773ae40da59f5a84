// Our PDF page as a reader paints it: pdftoppm at 720 per inch without
// smoothing, so one point is ten pixels and device (x, y) of the Letter page
// is pixel (10 (18 + x), 10 (792 - 40 - y)).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "display/line_styles.h"
#include "display/screen.h"
#include "display/stroke_text.h"
#include "store/geometry.h"
#include "store/levels.h"
#include "store/records.h"
#include "store/symbol_library.h"
#include "store/units.h"
#include "tests/plot/pdf_page.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/dashed_figures.h"

namespace drav::test {
namespace {

TEST_F(Plotting, ThePdfPageCarriesTheLinesAtThePlotScale) {
    ObjectRec red = line_record(10, 20, 50, 0, 35);
    ObjectRec wide = line_rec(-50, 10, 100, 0);
    ObjectRec above = line_rec(10, 126, 50, 0);
    ObjectRec point = object(ok_point, 50, 50);
    store({red, wide, above, point});
    setup_0x40();
    const std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / "lines.pdf";
    script.pdf(file);
    plotdoc();
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(answers().shown().empty());

    const plat::RGBColor c35 = dravColors[35];
    const std::uint32_t ink35 = static_cast<std::uint32_t>((c35.red >> 8) << 16 | (c35.green >> 8) << 8 | (c35.blue >> 8));
    // The red line: device (57.6, 115.2) to (345.6, 115.2).
    {
        const Image img = render(file, 700, 6350, 3000, 40);
        int first = -1, last = -1;
        for (int x = 700; x < 3700; ++x)
            if (img.at(x, 6368) == ink35) {
                if (first < 0) first = x;
                last = x;
            }
        EXPECT_EQ(first, 756);
        EXPECT_EQ(last, 3635);
        int rows = 0;
        for (int y = 6350; y < 6390; ++y) rows += img.at(2000, y) == ink35;
        EXPECT_GE(rows, 3);
        EXPECT_LE(rows, 4);
    }
    // The line from x -50 starts at the paper area's left edge.
    {
        const Image img = render(file, 150, 6930, 100, 30);
        int first = -1;
        for (int x = 150; x < 250 && first < 0; ++x)
            if (img.at(x, 6944) != 0xFFFFFF) first = x;
        EXPECT_EQ(first, 180);
    }
    // Nothing above the paper area: the line at y 126 lies there.
    {
        const Image img = render(file, 0, 200, 6120, 200);
        for (int y = 200; y < 400; ++y)
            for (int x = 0; x < 6120; x += 3) ASSERT_EQ(img.at(x, y), 0xFFFFFFu) << x << "," << y;
    }
    // The point: a dot of the line's width.
    {
        const Image img = render(file, 3040, 4620, 40, 40);
        EXPECT_NE(img.at(3060, 4640), 0xFFFFFFu);
        EXPECT_EQ(img.at(3060, 4646), 0xFFFFFFu);
        EXPECT_EQ(img.at(3066, 4640), 0xFFFFFFu);
    }
}

TEST_F(Plotting, PensPrintInTheirTableColourAndWidth) {
    // The shipped table: pen 5 is black 0.5 mm, pen 10 red 0.35 mm.
    plot_width_mode = 2;
    plot_color_mode = 3;
    ObjectRec black = line_rec(10, 50, 50, 0);
    black.b[obj::pen] = 5;
    ObjectRec red = line_rec(12.5, 80, 40, 0);
    red.b[obj::pen] = 10;
    store({black, red});
    setup_0x40();
    const std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / "pens.pdf";
    script.pdf(file);
    plotdoc();
    ASSERT_TRUE(std::filesystem::exists(file));
    // 0.5 mm is 1.417323 points, 14.17 pixels across at 720 per inch;
    // the line lies on device y 288, pixel row 4640.
    {
        const Image img = render(file, 1990, 4600, 20, 80);
        int rows = 0;
        for (int y = 4600; y < 4680; ++y) rows += img.at(2000, y) == 0x000000u;
        EXPECT_GE(rows, 14);
        EXPECT_LE(rows, 15);
    }
    // Device y 460.8: pixel row 2912, in red.
    {
        const Image img = render(file, 1990, 2890, 20, 40);
        EXPECT_EQ(img.at(2000, 2912), 0xFF0000u);
        int rows = 0;
        for (int y = 2890; y < 2930; ++y) rows += img.at(2000, y) == 0xFF0000u;
        EXPECT_GE(rows, 9);
        EXPECT_LE(rows, 11);
    }
}

// Widths in the drawing's feet at 1/4" = 1'-0" on inch paper: a step of
// 1/18 ft is 1/18 * 0.25 inch = 1 point on paper, so width 3 is 6 strokes
// of the 0.125 mm pen (0.354331 points) a pen apart: 6 * 0.354331 = 2.126
// points, 21.3 pixels at 720 an inch (not 68 strokes, 24.1 points, as a
// step taken in inches of the drawing would give). Paper (0, 8, 0, 10)
// inches holds the world (0, 32, 0, 40) feet: the line at y 16 ft lies on
// device y 288, pixel row 4640.
TEST_F(Plotting, AWideLineInAFeetDrawingIsAsWideOnPaperAsItsStepsAtTheScale) {
    const std::int16_t was_units = units_defs.units_code;
    units_defs.units_code = uc_foot_decimal;
    ObjectRec wide = line_rec(4, 16, 24, 0);
    wide.b[obj::width] = 3;
    store({wide});
    // Inch paper, strokes a pen apart; the step in the drawing's feet.
    PlotRec* r = setup_0x40();
    output_defs.flags = 0;
    output_defs.width_size = 1.0 / 18;
    output_defs.plot_scale = 0.25;
    r->world = {0, 32, 0, 40};
    const std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / "feet.pdf";
    script.pdf(file);
    plotdoc();
    units_defs.units_code = was_units;
    ASSERT_TRUE(std::filesystem::exists(file));
    const Image img = render(file, 2990, 4440, 20, 400);
    int rows = 0;
    for (int y = 4440; y < 4840; ++y) rows += img.at(3000, y) != 0xFFFFFFu;
    EXPECT_GE(rows, 21);
    EXPECT_LE(rows, 22);
}

TEST_F(Plotting, DeviceFontTextIsPrintedAtItsOrigin) {
    const std::filesystem::path dir = use_data_folder();
    std::ofstream(dir / "DRAVfonts.txt") << "1 s Simplex h Helvetica\n";
    openfontlist("DRAVfonts.txt", 0, 0);
    ObjectRec t = text_rec(20, 30, 2, 3);
    ObjectRec tail{};
    ASSERT_EQ(set_text_chars(t, tail, "Plan"), 0);
    set_text_info(t, 1, 4, false);
    store({t});
    setup_0x40();
    const std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / "words.pdf";
    const std::filesystem::path box = std::filesystem::path(std::getenv("HOME")) / "words.html";
    script.pdf(file);
    plotdoc();
    closestk();
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string cmd = "pdftotext -bbox '" + file.string() + "' '" + box.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(box);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = html.find(">Plan</word>");
    ASSERT_NE(at, std::string::npos) << html;
    const std::size_t tag = html.rfind("<word", at);
    double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    ASSERT_EQ(std::sscanf(html.c_str() + tag, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x_min,
                          &y_min, &x_max, &y_max),
              4)
        << html.substr(tag, 120);
    // Device (115.2, 172.8): 18 + 115.2 across, 792 - 40 - 172.8 down.
    EXPECT_NEAR(x_min, 133.2, 1.5);
    EXPECT_GT(y_max, 579.2 - 1);
    EXPECT_LT(y_min, 579.2);
}

// Lines in two styles, slanted, downward and off the origin: style 3 shows
// its dashes at both scales, style 7 has none a printer's dot long when its
// lengths are drawing units (0.06 points at 5.76 points a unit).
struct DashedLine {
    double x, y, dx, dy;
    int style;
};
constexpr DashedLine dashed_lines[] = {
    {6.3, 8.1, 47.5, 0, 3},     {6.3, 12.4, 47.5, 0, 7},  {7.7, 37.2, 41.3, -21.9, 3},
    {9.2, 15.5, 38.6, 19.7, 7}, {52.1, 36.4, -3.7, -27.5, 3}, {57.3, 6.6, 0.4, 30.2, 7},
};
constexpr const char* dash_styles = "3 d0.25 m0.125\n7 d0.01 m0.005\n";

// The pen-down pieces of a line cut by its style, each element `scale`
// world units a style unit: x1 y1 x2 y2 in world units.
std::vector<std::array<double, 4>> dash_pieces(const DashedLine& l, double scale) {
    const double elements[2] = {l.style == 3 ? 0.25 : 0.01, l.style == 3 ? 0.125 : 0.005};
    const double len = std::hypot(l.dx, l.dy), ux = l.dx / len, uy = l.dy / len;
    std::vector<std::array<double, 4>> out;
    double at = 0;
    for (int k = 0; at < len; ++k) {
        const double end = std::min(at + elements[k % 2] * scale, len);
        if (k % 2 == 0) out.push_back({l.x + ux * at, l.y + uy * at, l.x + ux * end, l.y + uy * end});
        at = end;
    }
    return out;
}

// The lines printed the old way, every pen-down piece however fine a path
// of its own, on the page the fixture prints: Letter, the printable area
// at (18, 40), 5.76 points a world unit.
void print_every_piece(const std::filesystem::path& file, double scale, double width) {
    auto v = plat::VectorContext::for_pdf(file, plat::PdfPage{});
    ASSERT_NE(v, nullptr);
    v->set_line_width(width);
    for (const DashedLine& l : dashed_lines)
        for (const auto& p : dash_pieces(l, scale)) {
            v->move_to(5.76 * p[0], 5.76 * p[1]);
            v->line_to(5.76 * p[2], 5.76 * p[3]);
            v->stroke();
        }
    ASSERT_TRUE(v->finish());
}

// A dash pattern none of whose dashes reaches a printer's dot prints as a
// solid line, and what prints looks as the lines cut into every piece do,
// at 600 pixels an inch: line styles in drawing units and on paper.
TEST_F(Plotting, DashesFinerThanADotPrintSolidAndLookTheSame) {
    const std::filesystem::path dir = use_data_folder();
    std::ofstream(dir / line_styles_file, std::ios::binary) << dash_styles;
    openlinstk();
    std::vector<ObjectRec> objects;
    for (const DashedLine& l : dashed_lines) {
        ObjectRec r = line_rec(l.x, l.y, l.dx, l.dy);
        r.b[obj::style] = static_cast<std::uint8_t>(l.style);
        objects.push_back(r);
    }
    store(objects);
    const std::filesystem::path home = std::getenv("HOME");
    for (bool on_paper : {false, true}) {
        SCOPED_TRACE(on_paper ? "styles on paper" : "styles in drawing units");
        setup_0x40();
        if (on_paper) output_defs.flags |= of_style_on_paper;
        // An inch of paper is 12.5 world units.
        const double scale = on_paper ? 12.5 : 1;
        const std::filesystem::path printed = home / "dashes.pdf", pieces = home / "pieces.pdf";
        script.pdf(printed);
        plotdoc();
        const long long segments = plat::last_job_stats().segments;
        print_every_piece(pieces, scale, plot_record_if_any()->lineWidth);
        // World (5, 3) to (60, 42): page pixels (390, 4251) to (3030, 6123).
        const Image a = render(printed, 380, 4200, 2700, 1950, 600), b = render(pieces, 380, 4200, 2700, 1950, 600);
        long ink = 0, differ = 0;
        for (int y = 4200; y < 6150; ++y)
            for (int x = 380; x < 3080; ++x) {
                ink += b.at(x, y) != 0xFFFFFFu;
                differ += (a.at(x, y) != 0xFFFFFFu) != (b.at(x, y) != 0xFFFFFFu);
            }
        EXPECT_GT(ink, 10000);
        EXPECT_LE(differ, 2700L * 1950 / 1000) << differ << " of " << ink << " ink pixels";
        if (on_paper) continue;
        // One segment for each line too finely styled, one for each dash of the others.
        long long expected = 0;
        for (const DashedLine& l : dashed_lines)
            expected += l.style == 7 ? 1 : static_cast<long long>(dash_pieces(l, scale).size());
        EXPECT_GE(segments, expected - 3);
        EXPECT_LE(segments, expected + 3);
    }
}

// Page pixel of world (x, y) on the page of setup_0x40: 10 (18 + 5.76 x),
// 10 (752 - 5.76 y).
int px(double x) { return static_cast<int>(std::lround(10 * (18 + 5.76 * x))); }
int py(double y) { return static_cast<int>(std::lround(10 * (752 - 5.76 * y))); }

// Ink within 4 pixels of world (x, y).
bool inked_on_page(const Image& img, double x, double y) {
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            if (img.at(px(x) + dx, py(y) + dy) != 0xFFFFFFu) return true;
    return false;
}

// Whole circles and ellipses dash on the page as lines and arcs do.
TEST_F(Plotting, DashedCirclesEllipsesAndArcsPrintTheirDashes) {
    std::ofstream(use_data_folder() / line_styles_file, std::ios::binary) << dashed_figure_style;
    openlinstk();
    opencossin();  // the whole-degree tables that arcs are drawn from
    const DashedFigure figures[] = {
        {"circle", 27.3, 61.7, 8, 8, 0, 0, 0, 2 * std::numbers::pi * 8},
        {"turned ellipse", 62.4, 35.2, 9, 5, degrad(30), 0, 0, ellipse_length(9, 5)},
        {"arc", 30.6, 24.1, 7.5, 7.5, 0, degrad(20), degrad(250), 7.5 * degrad(230)},
    };
    for (const DashedFigure& f : figures) {
        ObjectRec r = ellipse_rec(f.cx, f.cy, f.r1, f.r2, f.rot, f.begin, f.end);
        r.b[obj::style] = 3;
        close_workfile();
        start_small_drawing(1);
        ASSERT_EQ(setup_workfile(), 1);
        store({r});
        setup_0x40();
        const std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / "dashed-curve.pdf";
        script.pdf(file);
        plotdoc();
        const double reach = std::max(f.r1, f.r2) + 1;
        const Image img = render(file, px(f.cx - reach), py(f.cy + reach), px(2 * reach) - 180, px(2 * reach) - 180);
        expect_dash_breaks(f, ink_breaks(f, [&img](double x, double y) { return inked_on_page(img, x, y); }));
    }
}

// A wide dashed line, circle and ellipse print solid, as the screen shows
// them (the same figures, three times larger).
TEST_F(Plotting, WideDashedLinesCirclesAndEllipsesPrintSolid) {
    std::ofstream(use_data_folder() / line_styles_file, std::ios::binary) << dashed_figure_style;
    openlinstk();
    opencossin();
    constexpr double k = 3;
    for (const WideFigure& f : wide_dashed_figures) {
        ObjectRec r = f.line ? line_rec(k * f.x, k * f.y, k * f.a, k * f.b)
                             : ellipse_rec(k * f.x, k * f.y, k * f.a, k * f.b, f.rot);
        r.b[obj::style] = 3;
        r.b[obj::width] = wide_dashed_width;
        close_workfile();
        start_small_drawing(1);
        ASSERT_EQ(setup_workfile(), 1);
        store({r});
        setup_0x40();
        const std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / "wide-dashed.pdf";
        script.pdf(file);
        plotdoc();
        const double reach = std::max(f.a, f.b) + 1;
        const double left = k * (f.line ? f.x - 1 : f.x - reach), top = k * (f.line ? f.y + f.b + 1 : f.y + reach);
        const double across = k * (f.line ? f.a + 2 : 2 * reach), down = k * (f.line ? f.b + 2 : 2 * reach);
        const Image img = render(file, px(left), py(top), px(left + across) - px(left), py(top - down) - py(top));
        expect_solid(f, k, [&img](double x, double y) { return inked_on_page(img, x, y); });
    }
}

// A page written without compression into the temporary folder.
std::unique_ptr<plat::VectorContext> raw_page(const std::filesystem::path& file) {
    plat::PdfPage page;
    page.compression = 0;
    return plat::VectorContext::for_pdf(file, page);
}

// The file's bytes; the file is removed.
std::string take_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(file);
    return bytes;
}

TEST(PdfWriter, OnePathWhileThePenStateHolds) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "dravelin_pdf_writer_test.pdf";
    auto v = raw_page(file);
    ASSERT_NE(v, nullptr);
    v->set_line_width(0.354331);
    v->move_to(1, 2.346);
    v->line_to(10.5, 2.346);
    v->line_to(10.5, -7);
    v->stroke();
    v->move_to(3, 3);
    v->line_to(3, 3);
    v->set_dash_lengths({6.7, 6.7}, 0);
    v->stroke();
    v->move_to(std::nan(""), 1);
    v->line_to(5, 5);
    v->stroke();
    ASSERT_TRUE(v->finish());
    const std::string pdf = take_file(file);
    const std::string content =
        "1 0 0 1 18 40 cm\n"
        "0.35 w\n0 0 0 RG\n1 2.35 m\n10.5 2.35 l\n10.5 -7 l\nS\n"
        // A dot: a square of the line's width. The moves to its middle,
        // each followed by another move, are not written.
        "[6.7 6.7] 0 d\n2.82 3 m\n3.18 3 l\n"
        // A line begun without a point paints nothing and writes nothing.
        "S\n";
    EXPECT_NE(pdf.find("stream\n" + content + "\nendstream"), std::string::npos) << pdf;
    EXPECT_EQ(pdf.rfind("%%EOF\n"), pdf.size() - 6);
    EXPECT_EQ(v->stats().segments, 4);
    EXPECT_EQ(v->stats().strokes, 2);
}

// A move followed by another move, and a line to where the last line ends
// (within the hundredth of a point the page is written in), add nothing to
// the page and are not written.
TEST(PdfWriter, MovesInARowAndLinesOfNoLengthAfterALineAreNotWritten) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "dravelin_pdf_folds_test.pdf";
    auto v = raw_page(file);
    ASSERT_NE(v, nullptr);
    v->move_to(1, 1);
    v->move_to(2.5, -2);
    v->line_to(4, -2.5);
    v->line_to(4.001, -2.502);
    v->line_to(4, 5);
    v->line_to(4, 5);
    v->move_to(7, 7);
    v->move_to(8, 8);
    v->stroke();
    ASSERT_TRUE(v->finish());
    const std::string pdf = take_file(file);
    const std::string content = "1 0 0 1 18 40 cm\n1 w\n0 0 0 RG\n2.5 -2 m\n4 -2.5 l\n4 5 l\nS\n";
    EXPECT_NE(pdf.find("stream\n" + content + "\nendstream"), std::string::npos) << pdf;
}

}  // namespace
}  // namespace drav::test

namespace drav::test {
namespace {

// Pixels of the printed page that are not paper, the whole Letter page at
// 72 pixels an inch.
int page_ink(const std::filesystem::path& file) {
    const Image img = render(file, 0, 0, 612, 792, 72);
    int n = 0;
    for (int y = 0; y < 792; ++y)
        for (int x = 0; x < 612; ++x) n += img.at(x, y) != 0xFFFFFFu;
    return n;
}

// A symbol of one slanted line on `piece_level` in the work library,
// placed at (61.3, 47.9) scaled 3 by 2 on `level`.
ObjectRec placed_symbol(int level, int piece_level) {
    const std::int16_t first = static_cast<std::int16_t>(ctrlsize + first_ctrl_record);
    ObjectRec ctrl{};
    set_rec_kind(ctrl, rk_symbol_ctrl);
    set_rec_i16(ctrl, sctl::first_piece, first);
    set_rec_i16(ctrl, sctl::piece_count, 1);
    EXPECT_EQ(put_ctrlrec(first_ctrl_record, ctrl), 1);
    ObjectRec piece = line_rec(0, 0, 4, 1.5);
    set_rec_u16(piece, o_word0, rk_object | w0_live | w0_first_piece);
    piece.b[obj::level] = static_cast<std::uint8_t>(piece_level);
    EXPECT_EQ(put_ctrlrec(first, piece), 1);
    ObjectRec ref = symbol_ref(first_ctrl_record, 61.3, 47.9, 3, 2);
    ref.b[obj::level] = static_cast<std::uint8_t>(level);
    return ref;
}

// Every kind of object on level 8, hidden in the drawing (level 1 alone is
// shown), leaves the printed page blank; level 8 shown, it prints. Slanted,
// turned and off the page's corner, in a feet drawing at 1/4" = 1'-0".
TEST_F(Plotting, ObjectsOfEveryKindOnAHiddenLevelStayOffThePaper) {
    std::ofstream(use_data_folder() / "DRAVfonts.txt") << "1 s Simplex h Helvetica\n";
    openfontlist("DRAVfonts.txt", 0, 0);
    opencossin();
    const std::int16_t was_units = units_defs.units_code;
    units_defs.units_code = uc_foot_decimal;
    const auto on = [](ObjectRec r, int level) {
        r.b[obj::level] = static_cast<std::uint8_t>(level);
        return r;
    };
    const struct {
        const char* what;
        std::function<ObjectRec(int)> object;
        std::uint16_t swaper;
    } cases[] = {
        {"line", [&](int l) { return on(line_rec(12.7, 31.4, 41.9, 17.3), l); }, 0},
        {"wide line",
         [&](int l) {
             ObjectRec r = on(line_rec(14.1, 80.2, 37.6, -12.9), l);
             r.b[obj::width] = 4;
             return r;
         },
         0},
        {"line with a middle marker",
         [&](int l) {
             ObjectRec r = on(line_rec(22.5, 44.4, 30.1, 9.7), l);
             set_obj_density_marks(r, 0, 0, 1);
             return r;
         },
         sw_midmarks},
        {"hatch line",
         [&](int l) {
             ObjectRec r = on(line_rec(18.3, 66.6, 25.2, 14.8), l);
             set_rec_i16(r, line::hatch, 2);
             return r;
         },
         sw_hatch_lines},
        {"turned rectangle", [&](int l) { return on(rect_rec(33.3, 52.1, 24.4, 13.7, 0.41), l); }, 0},
        {"circle", [&](int l) { return on(ellipse_rec(47.2, 71.9, 9.3, 9.3), l); }, 0},
        {"arc", [&](int l) { return on(ellipse_rec(38.8, 29.6, 11.7, 11.7, 0, 0.35, 2.9), l); }, 0},
        {"turned ellipse", [&](int l) { return on(ellipse_rec(55.1, 88.3, 14.2, 6.1, 0.63), l); }, 0},
        {"polygon", [&](int l) { return on(ellipse_rec(29.9, 95.4, 8.8, 8.8, 0.2, 0, 0, false, 7), l); }, 0},
        {"Bezier curve", [&](int l) { return on(bezier_rec(15.6, 20.3, 10.4, 22.8, 31.7, -9.5, 44.2, 6.1), l); }, 0},
        {"wide point",
         [&](int l) {
             ObjectRec r = on(object(ok_point, 63.7, 58.2), l);
             r.b[obj::width] = 6;
             return r;
         },
         0},
        {"text",
         [&](int l) {
             ObjectRec t = on(text_rec(24.6, 61.8, 2.2, 3.4), l);
             ObjectRec tail{};
             set_text_chars(t, tail, "Stair B");
             set_text_info(t, 1, 7, false);
             set_rec_f64(t, obj::rotation, 0.3);
             return t;
         },
         0},
        {"linear dimension",
         [&](int l) { return on(ldim_rec(21.4, 38.7, 57.9, 46.2, 6.5, ldim::ext1 | ldim::ext2), l); }, 0},
        {"angular dimension",
         [&](int l) { return on(adim_rec(52.6, 33.1, 0.45, 1.1, 12.5, 4.5, 1 << adim::arrow_shift), l); }, 0},
        {"symbol on the level", [&](int l) { return placed_symbol(l, 1); }, sw_symbols_expanded},
        {"symbol on level 0, its piece on the level", [&](int l) { return placed_symbol(0, l); }, sw_symbols_expanded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int ink[2] = {-1, -1};
        for (const bool shown : {false, true}) {
            close_workfile();
            start_small_drawing(1);
            ASSERT_EQ(setup_workfile(), 1);
            init_levels();
            set_LevelVisible(8, shown ? 1 : 0);
            swaper = c.swaper;
            store({c.object(8)});
            PlotRec* r = setup_0x40();
            output_defs.plot_scale = 0.25;
            output_defs.marker_half_size = 0.75;
            r->world = {0, 100, 0, 125};
            const std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / "hidden-level.pdf";
            script.pdf(file);
            plotdoc();
            ASSERT_TRUE(std::filesystem::exists(file));
            ink[shown] = page_ink(file);
        }
        EXPECT_EQ(ink[0], 0) << "printed from a hidden level";
        EXPECT_GT(ink[1], 20) << "the same object on a shown level";
    }
    swaper = 0;
    units_defs.units_code = was_units;
    closestk();
}

}  // namespace
}  // namespace drav::test
