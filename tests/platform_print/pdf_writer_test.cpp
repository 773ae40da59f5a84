// Our PDF page writer: the bytes of a page's content for an irregular set of
// calls, and the same content whether deflated or not, however long.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/print/print_session.h"
#include "platform/print/vector_context.h"
#include "tests/support/comma_locale.h"
#include "tests/support/pdf_content.h"

using drav::test::content_of;
using drav::test::read_all;
using plat::VectorContext;

namespace {

// Paths off the origin, slanted and curved, numbers at the rounding edges,
// every kind of state change, a clip, text, dots and a dropped fill.
void irregular_page(VectorContext& v) {
    v.clip_rect(-3.125, 7.994999, 571.005, 733.996);
    v.set_line_width(0.354331);
    v.set_stroke_rgb(1, 0.5, 0.25);
    v.move_to(17.3051, -4.0049);
    v.line_to(233.99499, 101.995);
    v.line_to(-0.004, 0.0049);
    v.line_to(-0.006, 1e-9);
    v.stroke();
    v.move_to(100.125, 200.875);
    v.line_to(100.126, 200.874);
    v.line_to(99.5, 12345.678);
    v.stroke();
    v.set_line_width(1.417323);
    v.set_dash_lengths({6.7, 6.7}, 0);
    v.move_to(40.7, 50.3);
    v.curve_to(41.1, 52.9, 45.55, 57.01, 49.999, 60.0001);
    v.line_to(80, 60);
    v.close_path();
    v.stroke();
    v.set_dash_lengths({35.5, 4, 1, 4}, 2.5);
    v.add_ellipse(300.3, 400.4, 57.6, 28.8);
    v.stroke();
    v.set_dash_lengths({}, 0);
    v.set_miter(2);
    v.add_rect(-10.5, 20.25, 30.125, -8.75);
    v.stroke();
    v.set_fill_color({65535, 0, 0});
    v.move_to(1, 1);
    v.line_to(2, 2);
    v.fill();
    v.set_stroke_rgb(0, 0, 1);
    v.line_to(5.55, 6.65);
    v.line_to(7.77, -8.88);
    v.stroke();
    v.show_text(115.2, 172.8, 9, 0.523599, "Plan (a)\\b");
    v.move_to(3, 3);
    v.line_to(3.004, 2.996);
    v.stroke();
    v.set_line_width(0);
    v.move_to(-1000.499, 999.505);
    v.line_to(std::nan(""), 3);
    v.line_to(-1000.5, 999.51);
    v.stroke();
}

TEST(PdfWriter, AnIrregularPageWritesTheseContentBytes) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "dravelin_pdf_bytes_test.pdf";
    plat::PdfPage page;
    page.left = 17.505;
    page.bottom = 39.994;
    page.compression = 0;
    auto v = VectorContext::for_pdf(file, page);
    ASSERT_NE(v, nullptr);
    irregular_page(*v);
    ASSERT_TRUE(v->finish());
    const std::string pdf = read_all(file);
    std::filesystem::remove(file);
    // A line to where the last line ends (within a hundredth of a point)
    // and a move followed by another move add nothing and are not written.
    const std::string expected = R"(1 0 0 1 17.51 39.99 cm
-3.13 7.99 571.01 734 re W n
0.35 w
1 0.5 0.25 RG
17.31 -4 m
233.99 102 l
0 0 l
99.95 200.87 m
100.3 200.87 l
100.13 200.87 m
99.5 12345.68 l
S
1.42 w
[6.7 6.7] 0 d
40.7 50.3 m
41.1 52.9 45.55 57.01 50 60 c
80 60 l
h
S
[35.5 4 1 4] 2.5 d
357.9 414.8 m
357.9 422.75 345.01 429.2 329.1 429.2 c
313.19 429.2 300.3 422.75 300.3 414.8 c
300.3 406.85 313.19 400.4 329.1 400.4 c
345.01 400.4 357.9 406.85 357.9 414.8 c
h
S
[] 0 d
2 M
-10.5 20.25 m
19.63 20.25 l
19.63 11.5 l
-10.5 11.5 l
h
S
0 0 1 RG
5.55 6.65 m
7.77 -8.88 l
S
BT /F1 9 Tf 0.8660 0.5000 -0.5000 0.8660 115.2 172.8 Tm (Plan \(a\)\\b) Tj ET
2.3 3 m
3.71 3 l
S
0 w
-1000.5 999.51 m
-1000.5 999.51 l
S
)";
    EXPECT_EQ(content_of(pdf), expected);
    EXPECT_EQ(v->stats().segments, 15);
    EXPECT_EQ(v->stats().strokes, 7);
}

TEST(PdfWriter, ATurnedTextKeepsItsPointsInACommaLocale) {
    drav::test::CommaLocale comma;
    ASSERT_TRUE(comma.ok());
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "dravelin_pdf_comma_test.pdf";
    plat::PdfPage page;
    page.compression = 0;
    auto v = VectorContext::for_pdf(file, page);
    ASSERT_NE(v, nullptr);
    // 30 degrees and -150 degrees: cos and sin worked out by hand.
    v->show_text(115.2, 172.8, 9, 0.523599, "A");
    v->show_text(10.5, 20.25, 12.5, -2.617994, "B");
    ASSERT_TRUE(v->finish());
    const std::string content = content_of(read_all(file));
    std::filesystem::remove(file);
    EXPECT_NE(content.find("BT /F1 9 Tf 0.8660 0.5000 -0.5000 0.8660 115.2 172.8 Tm (A) Tj ET\n"), std::string::npos)
        << content;
    EXPECT_NE(content.find("BT /F1 12.5 Tf -0.8660 -0.5000 0.5000 -0.8660 10.5 20.25 Tm (B) Tj ET\n"),
              std::string::npos)
        << content;
}

// Two decimals, halves away from zero, trailing zeros dropped: written out
// plainly here from the library's rounding, for values at and beside the
// halves, across a sweep and at the far ends.
std::string two_decimals(double v) {
    const long long n = std::llround(std::clamp(v, -1e12, 1e12) * 100.0);
    std::string s = n < 0 ? "-" : "";
    const long long a = n < 0 ? -n : n;
    s += std::to_string(a / 100);
    if (a % 100) {
        s += '.' + std::to_string(a % 100 / 10);
        if (a % 10) s += std::to_string(a % 10);
    }
    return s;
}

TEST(PdfWriter, NumbersKeepTwoDecimalsRoundedHalfAwayFromZero) {
    std::vector<double> values = {0.125, -0.125, 0.005, -0.005, 0.0049999, 2.675, 1.005, -1.015, 0.115,
                                  1e13, -1e13, 4503599627.375, 999.995, -999.995, 0.0, -0.0, 1e-300};
    for (int i = -30000; i <= 30000; ++i) values.push_back(i / 2000.0 + (i % 3) * 1e-13);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "dravelin_pdf_numbers_test.pdf";
    plat::PdfPage page;
    page.compression = 0;
    auto v = VectorContext::for_pdf(file, page);
    ASSERT_NE(v, nullptr);
    std::string expected = "1 0 0 1 18 40 cm\n1 w\n0 0 0 RG\n";
    // Each move followed by a line, as a move is written only where a line
    // starts from it.
    for (double x : values) {
        v->move_to(x, -x);
        v->line_to(2e6, 7);
        expected += two_decimals(x) + ' ' + two_decimals(-x) + " m\n2000000 7 l\n";
    }
    v->stroke();
    expected += "S\n";
    ASSERT_TRUE(v->finish());
    const std::string content = content_of(read_all(file));
    std::filesystem::remove(file);
    EXPECT_TRUE(content == expected) << content.substr(0, 400);
    EXPECT_NE(expected.find("\n0.13 -0.13 m\n"), std::string::npos);
    EXPECT_NE(expected.find("\n1000000000000 -1000000000000 m\n"), std::string::npos);
}

// Far more than any buffer the writer keeps: whatever it holds back or
// passes on in pieces, the deflated page inflates to the raw page's bytes.
TEST(PdfWriter, ALongPageDeflatesToTheSameBytes) {
    std::string contents[2];
    for (int level = 0; level < 2; ++level) {
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("dravelin_pdf_long_test" + std::to_string(level) + ".pdf");
        plat::PdfPage page;
        page.compression = level;
        auto v = VectorContext::for_pdf(file, page);
        ASSERT_NE(v, nullptr);
        for (int i = 0; i < 120000; ++i) {
            if (i % 997 == 0) v->set_line_width(0.1 * (i % 7));
            if (i % 1499 == 0) v->set_stroke_rgb((i % 3) / 2.0, 0.3, 0.7);
            const double x = 0.37 * i - 2000.123, y = 1000.0 / (1 + i % 101);
            v->move_to(x, y);
            v->line_to(x + 3.3333, -y);
            if (i % 11 == 0) v->line_to(x + 3.3333, -y);
            if (i % 5 == 0) v->stroke();
        }
        ASSERT_TRUE(v->finish());
        contents[level] = content_of(read_all(file));
        std::filesystem::remove(file);
    }
    EXPECT_GT(contents[0].size(), 4000000u);
    EXPECT_TRUE(contents[0] == contents[1]) << contents[0].size() << " " << contents[1].size();
}

// A PDF job places the printable area by the page format's own left and
// bottom margins, however unequal the four are.
TEST(PdfWriter, AJobWithUnequalMarginsPutsTheAreaAtTheLeftAndBottomMargins) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "dravelin_pdf_margins_test.pdf";
    plat::PageFormat format;
    format.paper_width = 595.25;
    format.paper_height = 841.5;
    format.margin_left = 31.5;
    format.margin_right = 12.25;
    format.margin_top = 9.75;
    format.margin_bottom = 47;
    plat::PrintReply reply;
    reply.accepted = true;
    reply.target = plat::PrintTarget::pdf_file;
    reply.file = file;
    auto job = plat::PrintJob::begin(reply, format);
    ASSERT_NE(job, nullptr);
    job->context().move_to(0, 0);
    job->context().line_to(551.5, 784.75);  // 595.25 - 31.5 - 12.25, 841.5 - 9.75 - 47
    job->context().stroke();
    ASSERT_TRUE(job->end());
    const std::string pdf = read_all(file);
    std::filesystem::remove(file);
    EXPECT_NE(pdf.find("/MediaBox [0 0 595.25 841.5]"), std::string::npos);
    const std::string content = content_of(pdf);
    EXPECT_EQ(content.substr(0, content.find('\n') + 1), "1 0 0 1 31.5 47 cm\n");
    EXPECT_NE(content.find("0 0 m\n551.5 784.75 l\n"), std::string::npos) << content;
}

}  // namespace
