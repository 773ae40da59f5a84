// Millimetres chosen for sizes on paper in the Units window: the sizes on
// paper keep their length on the sheet, the print shows it, and inches
// chosen again give back the numbers there were. A millimetre drawing at
// 1:50 on Letter: paper (0, 8, 0, 10) inches, world (0, 10160.02, 0,
// 12700.025) mm, so 1270.0025 mm of drawing is one inch, 72 points, 720
// pixels of the page as pdftoppm paints it at 720 an inch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "dialogs/common/dialog_helpers.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/settings/units_windows.h"
#include "display/line_styles.h"
#include "platform/ui/dialogs.h"
#include "store/geometry.h"
#include "tests/plot/pdf_page.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/drawing_file.h"
#include "tests/support/drawing_steps.h"
#include "tests/support/session.h"

namespace drav::test {
namespace {

class PaperUnit : public Plotting {
protected:
    void SetUp() override {
        Plotting::SetUp();
        units_defs.units_code = 8;
        // The start sizes, on inch paper, the marker left in drawing units.
        output_defs = OutputRec{};
        output_defs.paper_units = 1;
        output_defs.flags =
            1 | of_arrow_on_paper | of_dim_sizes_on_paper | of_widths_on_paper | of_style_on_paper | of_text_on_paper;
        output_defs.arrow_length = 0.125;
        output_defs.arrow_half_angle = pie / 12;
        output_defs.style_length = 1.0;
        output_defs.width_size = 0.01;
        output_defs.width_factor = 1;
        output_defs.marker_half_size = 0.0625;
        output_defs.dim_mark_half_size = 0.0625;
        output_defs.ext_line_gap = 0.0625;
        output_defs.outside_marker_length = 0.25;
        output_defs.dim_size_84 = 0.125;
        output_defs.plot_scale = 1 / 1270.0025;  // paper inches per drawing millimetre at 1:50
        setlpatlen(1.0);
    }
    // Sizes on paper: 1 inch, 2 millimetres; then OK.
    static void choose_paper(int button) {
        Session s;
        s.then([button] { plat::set_item_value(GrabCRef(plat::front_dialog(), 0, 5), button); });
        s.press("ok  ");
        s.drive([] { CreateUnitsWindow(); });
    }
};

TEST_F(PaperUnit, MillimetresKeepEverySizeOnPaperAndInchesGiveTheNumbersBack) {
    choose_paper(2);
    EXPECT_EQ(output_defs.paper_units, 8);
    // 25.40005 times the inches.
    EXPECT_DOUBLE_EQ(output_defs.arrow_length, 3.17500625);
    EXPECT_DOUBLE_EQ(output_defs.dim_mark_half_size, 1.587503125);
    EXPECT_DOUBLE_EQ(output_defs.ext_line_gap, 1.587503125);
    EXPECT_DOUBLE_EQ(output_defs.outside_marker_length, 6.3500125);
    EXPECT_DOUBLE_EQ(output_defs.dim_size_84, 3.17500625);
    EXPECT_DOUBLE_EQ(output_defs.width_size, 0.2540005);
    EXPECT_DOUBLE_EQ(output_defs.style_length, 25.40005);
    EXPECT_DOUBLE_EQ(output_defs.plot_scale, 0.02);
    // In drawing units, or no length at all: as they were.
    EXPECT_EQ(output_defs.marker_half_size, 0.0625);
    EXPECT_EQ(output_defs.arrow_half_angle, pie / 12);
    EXPECT_EQ(output_defs.width_factor, 1);
    // The settings record saved with the drawing holds them.
    EXPECT_DOUBLE_EQ(rec_f64(stored(3), 36 + 12), 3.17500625);
    for (int round = 0; round < 3; ++round) {
        choose_paper(1);
        choose_paper(2);
    }
    choose_paper(1);
    EXPECT_EQ(output_defs.paper_units, 1);
    EXPECT_EQ(output_defs.arrow_length, 0.125);
    EXPECT_EQ(output_defs.dim_mark_half_size, 0.0625);
    EXPECT_EQ(output_defs.ext_line_gap, 0.0625);
    EXPECT_EQ(output_defs.outside_marker_length, 0.25);
    EXPECT_EQ(output_defs.dim_size_84, 0.125);
    EXPECT_EQ(output_defs.style_length, 1.0);
    EXPECT_DOUBLE_EQ(output_defs.width_size, 0.01);
    EXPECT_DOUBLE_EQ(output_defs.plot_scale, 1 / 1270.0025);
    EXPECT_EQ(output_defs.marker_half_size, 0.0625);
}

// One choice on paper alone, the rest in drawing units: millimetres chosen
// convert that choice's sizes and leave the others' numbers as they were.
// 25.40005 mm an inch: 0.125 in is 3.17500625, 0.0625 in 1.587503125,
// 0.25 in 6.3500125, 0.01 in 0.2540005, 1 in 25.40005.
TEST_F(PaperUnit, EachSizeOnPaperIsConvertedUnderItsOwnChoiceAlone) {
    const OutputRec start = output_defs;
    struct Case {
        const char* name;
        std::uint16_t flag;
        double arrow, marker, dim_mark, gap, outside, dim84, width, style;
    };
    const Case cases[] = {
        {"line styles", of_style_on_paper, 0.125, 0.0625, 0.0625, 0.0625, 0.25, 0.125, 0.01, 25.40005},
        {"widths", of_widths_on_paper, 0.125, 0.0625, 0.0625, 0.0625, 0.25, 0.125, 0.2540005, 1.0},
        {"arrows", of_arrow_on_paper, 3.17500625, 0.0625, 0.0625, 0.0625, 0.25, 0.125, 0.01, 1.0},
        {"markers", of_marker_on_paper, 0.125, 1.587503125, 0.0625, 0.0625, 0.25, 0.125, 0.01, 1.0},
        {"dimensions", of_dim_sizes_on_paper, 0.125, 0.0625, 1.587503125, 1.587503125, 6.3500125, 3.17500625, 0.01,
         1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        output_defs = start;
        output_defs.flags = 1 | c.flag;
        choose_paper(2);
        EXPECT_EQ(output_defs.paper_units, 8);
        EXPECT_DOUBLE_EQ(output_defs.arrow_length, c.arrow);
        EXPECT_DOUBLE_EQ(output_defs.marker_half_size, c.marker);
        EXPECT_DOUBLE_EQ(output_defs.dim_mark_half_size, c.dim_mark);
        EXPECT_DOUBLE_EQ(output_defs.ext_line_gap, c.gap);
        EXPECT_DOUBLE_EQ(output_defs.outside_marker_length, c.outside);
        EXPECT_DOUBLE_EQ(output_defs.dim_size_84, c.dim84);
        EXPECT_DOUBLE_EQ(output_defs.width_size, c.width);
        EXPECT_DOUBLE_EQ(output_defs.style_length, c.style);
        // The scale is paper per drawing unit whatever is on paper: 1:50.
        EXPECT_DOUBLE_EQ(output_defs.plot_scale, 0.02);
        EXPECT_EQ(output_defs.flags, 1 | c.flag);
    }
}

// An arrowed line, a line of style 3 (dash 0.25, gap 0.125 on paper) and a
// dimension line with ticks, printed after millimetres were chosen: the
// arrowhead 1/8 inch long (9 points), the dash a quarter inch (18 points)
// and the tick 1/8 inch across its slant, as on inch paper.
TEST_F(PaperUnit, TheMillimetrePrintShowsArrowsAndDashesAsLongAsBefore) {
    ObjectRec arrowed = line_record(1270.0025, 2540.005, 3 * 1270.0025, 0);
    set_obj_density_marks(arrowed, 0, 1, 0);
    ObjectRec dashed = line_record(1270.0025, 5080.01, 3 * 1270.0025, 0);
    dashed.b[obj::style] = 3;
    // Ticks (marker 2) at both ends of a line at device y 432, pixel row 3200.
    const ObjectRec ticked =
        ldim_rec(1270.0025, 7620.015, 3 * 1270.0025, 0, 0, ldim::horizontal | 2 << ldim::arrow_shift);
    store({arrowed, dashed, ticked});
    std::ofstream(use_data_folder() / line_styles_file, std::ios::binary) << "3 d0.25 m0.125\n";
    openlinstk();
    choose_paper(2);
    PlotDefault();
    PlotRec* r = plot_record_if_any();
    ASSERT_NE(r, nullptr);
    r->paper = {0, 8, 0, 10};
    r->world = {0, 8 * 1270.0025, 0, 10 * 1270.0025};
    const std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / "millimetres.pdf";
    script.pdf(file);
    plotdoc();
    ASSERT_TRUE(std::filesystem::exists(file));
    // The arrowed line: device y 144, pixel row 6080, its tip at device x
    // 288, pixel 3060. The head's back corners lie 9 cos 15° = 8.693 points
    // behind the tip and 9 sin 15° = 2.329 points off the line: pixel
    // column 2973, rows 6057 and 6103.
    {
        const Image img = render(file, 2800, 5980, 300, 200);
        int top = -1, top_x = -1;
        for (int y = 5980; y < 6180 && top < 0; ++y)
            for (int x = 2800; x < 3100; ++x)
                if (img.at(x, y) != 0xFFFFFFu) {
                    top = y;
                    top_x = x;
                    break;
                }
        EXPECT_NEAR(top, 6057, 3);
        EXPECT_NEAR(top_x, 2973, 4);
    }
    // The tick at device x 288 crosses the line at 45°: 3.175 mm long, it
    // spans 3.175 sin 45° = 2.245 mm, 6.364 points, 64 pixels of height.
    {
        const Image img = render(file, 3000, 3100, 120, 200);
        int top = -1, bottom = -1;
        for (int y = 3100; y < 3300; ++y)
            for (int x = 3000; x < 3120; ++x)
                if (img.at(x, y) != 0xFFFFFFu) {
                    if (top < 0) top = y;
                    bottom = y;
                }
        EXPECT_NEAR(top, 3168, 3);
        EXPECT_NEAR(bottom, 3232, 3);
    }
    // The dashed line: device y 288, pixel row 4640, from pixel 900: the
    // first dash 180 pixels, then a gap of 90.
    {
        const Image img = render(file, 880, 4630, 400, 20);
        int row = -1;
        for (int y = 4630; y < 4650 && row < 0; ++y)
            if (img.at(1000, y) != 0xFFFFFFu) row = y;
        ASSERT_GE(row, 0) << "no ink on the dashed line";
        int start = -1, end = -1, next = -1;
        for (int x = 880; x < 1280; ++x) {
            const bool ink = img.at(x, row) != 0xFFFFFFu;
            if (ink && start < 0) start = x;
            if (!ink && start >= 0 && end < 0) end = x;
            if (ink && end >= 0 && next < 0) next = x;
        }
        EXPECT_NEAR(start, 900, 2);
        EXPECT_NEAR(end - start, 180, 3);
        EXPECT_NEAR(next - end, 90, 3);
    }
}

}  // namespace
}  // namespace drav::test
