// Every way the plot scale changes keeps the text settings' sizes on paper:
// the text tool's settings window is read before and after, in a running
// program, with text sizes given on paper.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "dialogs/plotting/plot_style_dialog.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "platform/print/print_session.h"
#include "platform/ui/dialogs.h"
#include "plot/plot_record.h"
#include "shell/tool_palette.h"
#include "store/record_ops.h"
#include "store/records.h"
#include "store/settings.h"
#include "tests/dialogs/plot_dialog_fixture.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/drawing_file.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

namespace drav::test {
namespace {

using namespace plot_dialog;
using Sizes = std::array<double, 4>;

constexpr int text_tool = 13;
constexpr int width_field = 5, height_field = 7, xsp_field = 11, ysp_field = 13;

// A drawing in `units` with paper unit `paper`, saved at `scale`, text
// sizes given on paper and stored as the drawing lengths (w, h, x and y
// spacing) they are at that scale; a line across, and the named set-ups.
std::filesystem::path text_drawing(const char* file, int units, int paper, double scale, const std::array<double, 4>& d,
                                   const std::vector<ObjectRec>& specs = {}) {
    DrawingFile f;
    f.default_settings(units);
    // Fractions of an inch in 64ths.
    set_rec_u16(f.settings[4], 2 + 114, 4);
    set_rec_f64(f.settings[2], 36, scale);
    set_rec_i16(f.settings[2], 44, static_cast<std::int16_t>(paper));
    set_rec_u16(f.settings[2], 46, of_text_on_paper);
    for (int i = 0; i < 4; ++i) set_rec_f64(f.settings[3], 26 + 8 * i, d[static_cast<std::size_t>(i)]);
    f.objects.push_back(line_record(1.5, 2, 4, 3));
    f.views = specs;
    const auto path = scratch_dir() / file;
    f.write(path);
    return path;
}

// A named set-up: world and paper areas (the paper in inches) and its sheet.
ObjectRec set_up(const char* name, const WindowRec& world, const WindowRec& paper, const WindowRec& sheet) {
    ObjectRec r = plot_spec(name, world.xl, world.xr, world.yb, world.yt);
    const WindowRec* w[] = {&paper, &sheet};
    const int at[] = {34, 74};
    for (int i = 0; i < 2; ++i) {
        set_rec_f64(r, at[i], w[i]->xl);
        set_rec_f64(r, at[i] + 8, w[i]->xr);
        set_rec_f64(r, at[i] + 16, w[i]->yb);
        set_rec_f64(r, at[i] + 24, w[i]->yt);
    }
    return r;
}

// A length as a field shows it: "3.5000", "3,5000", "1/8\"", "1 3/16\"".
double shown_length(std::string t) {
    for (char& c : t)
        if (c == ',') c = '.';
    const std::size_t slash = t.find('/');
    if (slash == std::string::npos) return std::strtod(t.c_str(), nullptr);
    const std::size_t space = t.rfind(' ', slash);
    const double whole = space == std::string::npos ? 0 : std::strtod(t.c_str(), nullptr);
    const std::size_t num_at = space == std::string::npos ? 0 : space + 1;
    return whole + std::strtod(t.c_str() + num_at, nullptr) / std::strtod(t.c_str() + slash + 1, nullptr);
}

// The text tool's settings window opened as a double click on the tool
// opens it; its four sizes as shown, then Cancel.
void read_text_sizes(Session& s, Sizes* out, std::string* texts) {
    s.then([] { tooldoubleclick(text_tool); });
    s.then([out, texts] {
        const int fields[] = {width_field, height_field, xsp_field, ysp_field};
        texts->clear();
        for (std::size_t i = 0; i < 4; ++i) {
            (*out)[i] = shown_length(text_of(fields[i]));
            *texts += text_of(fields[i]) + " ";
        }
    });
    s.hit(2);
}

class PlotScaleSizes : public testing::Test {
protected:
    PrintScript script;
    void SetUp() override { plat::set_print_answerer(&script); }
    void TearDown() override {
        plat::reset_page_format();
        free_plot_record();
        EXPECT_TRUE(script.setups.empty());
        EXPECT_TRUE(script.prints.empty());
    }
};

// Page Setup, dismissed; Named..., the first set-up recalled with a double
// click; OK.
void recall_first(Session& s, PrintScript& p) {
    p.setups.push_back(plat::PageSetupReply{});
    s.menu(1, "page");
    s.hit(pstl::named);
    s.then([] { plat::post_row_double_click(item_of(4), 1); });
    s.hit(pstl::ok);
}

// The three sizes of the sheets used, their printable areas in inches:
// A3 landscape 1155 by 784 points, Tabloid landscape 1188 by 734.
const WindowRec a3_sheet{0, 1155.0 / 72, 0, 784.0 / 72};

TEST_F(PlotScaleSizes, EveryPathThatChangesThePlotScaleKeepsTheTextSizesOnPaper) {
    // Millimetres on paper and in the drawing at 1:50 (0.02): 3.5 by 5 mm,
    // spacings 5.25 and 7.5 mm, stored as 175, 250, 262.5 and 375 mm.
    const std::array<double, 4> mm50{175, 250, 262.5, 375};
    const Sizes mm_sizes{3.5, 5, 5.25, 7.5};
    // "A3 1:50": 10 by 7 inches of A3 for 12700.025 by 8890.0175 mm of
    // drawing (10 inches are 254.0005 mm, the program's inch; / 0.02).
    const ObjectRec a3_50 =
        set_up("A3 1:50", {0, 12700.025, 0, 8890.0175}, {0, 10, 0, 7}, a3_sheet);
    // Feet (shown as feet and inches) on inch paper at 1:96, 1/8" = 1'-0"
    // (0.125 inch a foot): 1/8 by 3/16 inch, spacings 3/16 and 9/32, stored
    // as 1, 1.5, 1.5 and 2.25 feet.
    const std::array<double, 4> ft96{1, 1.5, 1.5, 2.25};
    const Sizes ft_sizes{0.125, 0.1875, 0.1875, 0.28125};
    // Inches on inch paper at 2:1: 1/16 by 1/8 inch, spacings 3/32 and
    // 3/16, stored as half of that.
    const std::array<double, 4> in2{1.0 / 32, 1.0 / 16, 3.0 / 64, 3.0 / 32};
    const Sizes in_sizes{0.0625, 0.125, 0.09375, 0.1875};

    struct Case {
        const char* path;
        std::filesystem::path drawing;
        Sizes shown;
        WindowRec view;
        std::function<void(Session&, PrintScript&)> change;
        double scale_after;  // 0: not worked out here, only changed
        double scale_before;
    };
    const Case cases[] = {
        // Typed into the plot style dialog's scale field: 1:100.
        {"typed in Plot style", text_drawing("typed.2d", 8, 8, 0.02, mm50), mm_sizes, {0, 480, 0, 300},
         [](Session& s, PrintScript& p) {
             p.setups.push_back(plat::PageSetupReply{});
             s.menu(1, "page");
             s.type(pstl::scale, "0.01");
             s.hit(pstl::ok);
         },
         0.01, 0.02},
        // Scale..., 1" = 4'-0": 1:48, a quarter inch a foot.
        {"Scale...", text_drawing("ratio.2d", 4, 1, 0.125, ft96), ft_sizes, {0, 30, 0, 20},
         [](Session& s, PrintScript& p) {
             p.setups.push_back(plat::PageSetupReply{});
             s.menu(1, "page");
             one_to(s, "4'");
             s.hit(pstl::ok);
         },
         0.25, 0.125},
        // A4 picked in Page Setup: the sheet changes under a locked screen.
        {"paper in Page Setup", text_drawing("a4.2d", 8, 8, 0.02, mm50), mm_sizes, {0, 480, 0, 300},
         [](Session& s, PrintScript& p) {
             plat::PageSetupReply a4;
             a4.accepted = true;
             a4.format = plat::named_page_format("A4", false);
             p.setups.push_back(a4);
             s.menu(1, "page");
             s.hit(pstl::ok);
         },
         0, 0.02},
        // Recall of "A3 1:50" in a drawing saved at 1:100 (stored as twice
        // the lengths of 1:50).
        {"Recall", text_drawing("recall.2d", 8, 8, 0.01, {350, 500, 525, 750}, {a3_50}), mm_sizes, {0, 480, 0, 300},
         [](Session& s, PrintScript& p) {
             recall_first(s, p);
         },
         0.02, 0.01},
        // Letter picked in the print dialog after Tabloid at 2:1 (15 by 10
        // inches of paper): the paper area is refit to Letter's printable 8
        // inches across for the 7.5 of the view, 16:15.
        {"paper in the print dialog", text_drawing("letter.2d", 3, 1, 2, in2), in_sizes, {0, 7.5, 0, 5},
         [](Session& s, PrintScript& p) {
             plat::PageSetupReply tabloid;
             tabloid.accepted = true;
             tabloid.format = plat::paper_page_format(plat::Paper{"Tabloid", 792, 1224}, true);
             p.setups.push_back(tabloid);
             s.menu(1, "page");
             one_to(s, "0.5");
             s.hit(pstl::ok);
             s.then([&p] {
                 p.record();
                 p.prints.back().format = plat::named_page_format("Letter");
             });
             s.menu(1, "prnt");
         },
         16.0 / 15, 2},
        // The same refit, then "A3 1:50" recalled again: 1:50 once more.
        {"print dialog, then Recall", text_drawing("again.2d", 8, 8, 0.02, mm50, {a3_50}), mm_sizes, {0, 480, 0, 300},
         [](Session& s, PrintScript& p) {
             recall_first(s, p);
             s.then([&p] {
                 p.record();
                 p.prints.back().format = plat::named_page_format("A4");
             });
             s.menu(1, "prnt");
             s.then([] { EXPECT_GT(std::fabs(output_defs.plot_scale - 0.02), 1e-3) << "A4 refits"; });
             recall_first(s, p);
         },
         0.02, 0.02},
        // 1" = 4'-0" (1:48) taken in Scale..., whose Cancel then puts back
        // the scale the dialog opened with and the sizes with it; OK in
        // Plot style keeps that scale: Letter's 8 printable inches across
        // the view's 30 feet.
        {"Cancel in Scale...", text_drawing("scale-cancel.2d", 4, 1, 0.125, ft96), ft_sizes, {0, 30, 0, 20},
         [](Session& s, PrintScript& p) {
             p.setups.push_back(plat::PageSetupReply{});
             s.menu(1, "page");
             one_to(s, "4'", true);
             s.hit(pstl::ok);
         },
         8.0 / 30, 0.125},
        // A scale typed and then Cancel: the scale, and the sizes, as they were.
        {"Cancel", text_drawing("cancel.2d", 8, 8, 0.02, mm50), mm_sizes, {0, 480, 0, 300},
         [](Session& s, PrintScript& p) {
             p.setups.push_back(plat::PageSetupReply{});
             s.menu(1, "page");
             s.type(pstl::scale, "0.003");
             s.hit(pstl::named);
             s.hit(2);
             s.hit(pstl::cancel);
         },
         0.02, 0.02},
    };
    for (const Case& c : cases) {
        Sizes before{}, after{};
        std::string seen_before, seen_after;
        double scale = 0;
        Session s;
        s.then([&c] { cur_win = c.view; });
        read_text_sizes(s, &before, &seen_before);
        c.change(s, script);
        read_text_sizes(s, &after, &seen_after);
        s.then([&scale] { scale = output_defs.plot_scale; });
        // The plot scale is stored with the drawing: every path but Cancel
        // changed it, if only on the way (a refit and the set-up recalled).
        if (std::string(c.path) != "Cancel") quit_without_saving(s);
        EXPECT_EQ(s.run({c.drawing.string()}), 0) << c.path;
        for (std::size_t i = 0; i < 4; ++i) {
            // Four decimals shown, or 64ths of an inch.
            EXPECT_NEAR(before[i], c.shown[i], 1e-4) << c.path << ": " << seen_before;
            EXPECT_NEAR(after[i], c.shown[i], 1e-4) << c.path << ": " << seen_after;
        }
        if (c.scale_after > 0)
            EXPECT_NEAR(scale, c.scale_after, 1e-9 * c.scale_after) << c.path;
        else
            EXPECT_GT(std::fabs(std::log(scale / c.scale_before)), 0.05) << c.path << ": the scale changed";
        plat::reset_page_format();
        free_plot_record();
    }
}

// A wide line of width code 3 with its width step on paper, 0.5 mm, in a
// millimetre drawing at 1:50 and at 2:1: two steps, 1 mm on paper, are 50
// and 0.5 mm of drawing, and the screen draws that many pixels of ink across
// the line (a stroke a pixel, one more for the pen).
TEST_F(PlotScaleSizes, AWideLineOnScreenIsAsWideAsItPrintsAtTheScale) {
    for (const double scale : {0.02, 2.0}) {
        DrawingFile f;
        f.default_settings(8);
        set_rec_u16(f.settings[2], 2, sw_symbols_expanded | sw_wide_strokes);
        set_rec_f64(f.settings[2], 36, scale);
        set_rec_i16(f.settings[2], 44, 8);
        set_rec_u16(f.settings[2], 46, of_widths_on_paper);
        set_rec_f64(f.settings[2], 72, 0.5);
        // The view: 1000 mm across at 1:50, 10 mm at 2:1, off the origin.
        const double across = scale < 1 ? 1000 : 10, x0 = -0.3 * across, y0 = 0.2 * across;
        for (int at : {2, 34}) {
            set_rec_f64(f.settings[0], at, x0);
            set_rec_f64(f.settings[0], at + 8, x0 + across);
            set_rec_f64(f.settings[0], at + 16, y0);
            set_rec_f64(f.settings[0], at + 24, y0 + across * 0.6);
        }
        ObjectRec line = line_record(x0 + 0.1 * across, y0 + 0.3 * across, 0.8 * across, 0);
        line.b[obj::width] = 3;
        f.objects.push_back(line);
        const auto path = scratch_dir() / "wide.2d";
        f.write(path);
        int ink = 0;
        double want = 0;
        Session s;
        s.then([&] {
            // 1 mm on paper in drawing millimetres, in pixels.
            want = 1 / scale * wvym;
            double x = x0 + 0.5 * across, y = y0 + 0.3 * across;
            world_screen(&x, &y);
            const plat::Port& p = *whichdrawPort();
            const int column = static_cast<int>(std::lround(x)), row = viewport.yt - static_cast<int>(std::lround(y));
            for (int dy = -static_cast<int>(want) - 5; dy <= static_cast<int>(want) + 5; ++dy)
                ink += p.pixel(column, row + dy) != plat::white_pixel;
        });
        EXPECT_EQ(s.run({path.string()}), 0);
        EXPECT_GT(want, 4) << scale;
        EXPECT_NEAR(ink, want + 1, 1.5) << scale;
    }
}

// Page Setup dismissed or taken as it was, then Cancel in Plot style: the
// dialog fitted the scale to the view on opening and rescaled the sizes on
// paper; Cancel gives back the stored scale and sizes to the last bit, so
// nothing changed and Quit asks nothing. A millimetre drawing at 1:48 with
// 3.5 by 5 mm text, spacings 5.25 and 7.5 mm; the view is off the origin and
// its fit no round number, so that three sizes computed back come a last
// digit off.
TEST_F(PlotScaleSizes, CancelGivesBackTheScaleAndTheSizesBitForBit) {
    const std::array<double, 4> mm48{168, 240, 252, 360};
    struct Case {
        const char* page_setup;
        bool accepted;
    };
    for (const Case& c : {Case{"dismissed", false}, Case{"OK on the same paper", true}}) {
        const auto drawing = text_drawing("cancel-bits.2d", 8, 8, 1.0 / 48, mm48);
        KeptPlotScale opened{}, after{};
        double fitted = 0;
        Session s;
        s.then([&opened] {
            cur_win = WindowRec{3.7, 487.3, -12.1, 301.9};
            opened = keep_plot_scale();
        });
        s.then([this, &c] {
            plat::PageSetupReply same;
            same.accepted = c.accepted;
            if (c.accepted) same.format = plat::kept_page_format();
            script.setups.push_back(same);
        });
        s.menu(1, "page");
        s.then([&fitted] { fitted = output_defs.plot_scale; });
        s.hit(pstl::cancel);
        s.then([&after] { after = keep_plot_scale(); });
        // No quit_without_saving: a question at Quit fails the test.
        EXPECT_EQ(s.run({drawing.string()}), 0) << c.page_setup;
        EXPECT_GT(std::fabs(fitted - 1.0 / 48), 1e-6) << c.page_setup << ": the dialog fitted a scale of its own";
        EXPECT_EQ(std::memcmp(&opened, &after, sizeof opened), 0)
            << c.page_setup << ": scale " << after.scale << " sizes " << after.text_width << " " << after.text_height
            << " " << after.x_spacing << " " << after.y_spacing;
        plat::reset_page_format();
        free_plot_record();
    }
}

}  // namespace
}  // namespace drav::test
