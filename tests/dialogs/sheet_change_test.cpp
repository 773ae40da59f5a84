// A new sheet under a laid-out drawing part, in a millimetre drawing on
// millimetre paper (de_DE): a paper picked in the print dialog, or at Page
// Setup. Sheets are the printable areas of the toolkit's papers, the paper
// less 36 points across and 58 down, at 72 points an inch; the program
// counts 25.40005 millimetres an inch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "dialogs/plotting/plot_style_dialog.h"
#include "platform/print/print_session.h"
#include "plot/plot_sheets.h"
#include "tests/dialogs/plot_dialog_fixture.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/comma_locale.h"
#include "tests/support/session.h"

namespace drav::test {
namespace {

using namespace plot_dialog;

constexpr double mm_in = 25.40005;
constexpr double in(double mm) { return mm / mm_in; }
constexpr double pt(double points) { return points / 72; }

// A4 landscape: 806 by 537 points; portrait 559 by 784. A5 landscape: 559
// by 362. A3 landscape: 1155 by 784. A2 portrait: 1155 by 1626.
const WindowRec a3_landscape{0, pt(1155), 0, pt(784)}, a2_portrait{0, pt(1155), 0, pt(1626)};

class SheetChange : public PlotDialog {
protected:
    CommaLocale locale;
    std::int16_t was_units = 0;
    void SetUp() override {
        PlotDialog::SetUp();
        ASSERT_TRUE(locale.ok());
        was_units = units_defs.units_code;
        units_defs.units_code = uc_millimetre;
        output_defs.paper_units = uc_millimetre;
        set_sheet_follows_page(sheet_follows_page);
    }
    void TearDown() override {
        set_sheet_follows_page(nullptr);
        units_defs.units_code = was_units;
        lscalelock = 0;
        forget_plot_style_dialog();
        plat::reset_page_format();
        PlotDialog::TearDown();
    }
    // The page and the sheet of `paper`, the part laid out on it.
    void lay_out(const plat::PageFormat& paper, const WindowRec& paper_area, const WindowRec& world, double scale,
                 bool locked) {
        plat::keep_page_format(paper);
        PlotDefault();
        maximum_plot();
        rec()->paper = paper_area;
        rec()->world = world;
        output_defs.plot_scale = scale;
        lscalelock = locked ? 1 : 0;
    }
    // A print to a recording on the paper picked in its dialog: the clip,
    // x, y, width, height in points.
    std::vector<double> print_on(const plat::PageFormat& picked) {
        script.record();
        script.prints.back().format = picked;
        plotdoc();
        for (const plat::VectorCall& c : plat::last_recording())
            if (c.op == "clip") return c.args;
        ADD_FAILURE() << "no clip";
        return {0, 0, 0, 0};
    }
};

// A paper area that fits on the picked sheet is moved onto it whole with
// its scale, locked or not; only a larger one is refit (unlocked: the scale
// follows) or cut (locked, with a word). 1:50 in millimetres is 0.02.
// - 200 by 150 mm (7.874 by 5.906 in, world 10000 by 7500 mm) at x 8 in,
//   y 2 in on A3 landscape; A4 landscape (11.194 by 7.458 in) picked: right
//   and top edges onto the sheet's, x 11.194 - 7.874 = 3.320, y 7.458 -
//   5.906 = 1.553: printed 566.93 by 425.20 points, 1:50, the world as it was.
// - The same on A2 portrait at y 15 in: only moved down.
// - A4 portrait (7.764 in across) picked: 200 mm does not fit. Unlocked,
//   each edge comes onto the sheet (x 0 .. 7.764, y 2 .. 7.906), then the
//   height follows the width for the world's 4:3: 7.764 * 3/4 = 5.823; the
//   scale 7.764 in = 197.21 mm over 10000 mm. Locked, the width is cut to
//   the sheet's, the height stays, the world ends at 3500 + 197.21 * 50.
// - 120 by 90 mm (4.724 by 3.543 in) at x 10, y 6 on A3 landscape; A5
//   landscape (7.764 by 5.028 in): moved to x 3.040, y 1.484, both ways.
// - 150 by 250 mm upright (5.906 by 9.843 in, world 6000 by 10000 mm at
//   1:40) at x 3, y 2 on A2 portrait; A4 landscape picked: 9.843 in is
//   more than its 7.458 in height, though less than its 11.194 in width.
//   Unlocked, the top comes onto the sheet's (y 2 .. 7.458, 5.458 high),
//   then the width follows for the world's 3:5: 0.6 * 5.458 = 3.275, x 3 ..
//   6.275; the scale 83.19 mm over 6000 mm. Not moved down to y 0.
TEST_F(SheetChange, APaperAreaThatFitsThePickedSheetIsMovedOntoItWholeWithItsScale) {
    const WindowRec big_world{3500, 13500, -2000, 5500}, small_world{-800, 5200, 1000, 5500};
    const double a4p_mm = pt(559) * mm_in;
    struct Case {
        const char* what;
        plat::PageFormat old_paper;
        WindowRec paper, world;
        double scale;
        const char* picked;
        bool landscape, locked;
        WindowRec want_paper, want_world;
        double want_scale;
        const char* alert;
    };
    const plat::PageFormat a3l = plat::named_page_format("A3", true), a2p = plat::named_page_format("A2");
    const WindowRec big_on_a3{8, 8 + in(200), 2, 2 + in(150)}, big_on_a2{1, 1 + in(200), 15, 15 + in(150)};
    const WindowRec big_on_a4l{pt(806) - in(200), pt(806), pt(537) - in(150), pt(537)};
    const WindowRec small_on_a3{10, 10 + in(120), 6, 6 + in(90)};
    const WindowRec small_on_a5l{pt(559) - in(120), pt(559), pt(362) - in(90), pt(362)};
    const WindowRec big_from_a2{1, 1 + in(200), pt(537) - in(150), pt(537)};
    const WindowRec refit{0, pt(559), 2, 2 + pt(559) * 0.75}, cut{0, pt(559), 2, 2 + in(150)};
    const WindowRec cut_world{3500, 3500 + a4p_mm * 50, -2000, 5500};
    const WindowRec tall_world{-1000, 5000, 2500, 12500}, tall_on_a2{3, 3 + in(150), 2, 2 + in(250)};
    const double tall_width = 0.6 * (pt(537) - 2);
    const WindowRec tall_refit{3, 3 + tall_width, 2, pt(537)};
    const Case cases[] = {
        {"200 x 150 from A3 to A4 landscape", a3l, big_on_a3, big_world, 0.02, "A4", true, false, big_on_a4l, big_world,
         0.02, nullptr},
        {"200 x 150 from A3 to A4 landscape, locked", a3l, big_on_a3, big_world, 0.02, "A4", true, true, big_on_a4l,
         big_world, 0.02, nullptr},
        {"200 x 150 from A2 to A4 landscape", a2p, big_on_a2, big_world, 0.02, "A4", true, false, big_from_a2,
         big_world, 0.02, nullptr},
        {"200 x 150 from A3 to A4 portrait", a3l, big_on_a3, big_world, 0.02, "A4", false, false, refit, big_world,
         a4p_mm / 10000, nullptr},
        {"200 x 150 from A3 to A4 portrait, locked", a3l, big_on_a3, big_world, 0.02, "A4", false, true, cut, cut_world,
         0.02, "does not fit"},
        {"120 x 90 from A3 to A5 landscape", a3l, small_on_a3, small_world, 0.02, "A5", true, false, small_on_a5l,
         small_world, 0.02, nullptr},
        {"120 x 90 from A3 to A5 landscape, locked", a3l, small_on_a3, small_world, 0.02, "A5", true, true,
         small_on_a5l, small_world, 0.02, nullptr},
        {"150 x 250 upright from A2 to A4 landscape", a2p, tall_on_a2, tall_world, 0.025, "A4", true, false, tall_refit,
         tall_world, tall_width * mm_in / 6000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay_out(c.old_paper, c.paper, c.world, c.scale, c.locked);
        if (c.alert) answers().expect(c.alert);
        const std::vector<double> clip = print_on(plat::named_page_format(c.picked, c.landscape));
        EXPECT_TRUE(answers().done());
        EXPECT_NEAR(output_defs.plot_scale, c.want_scale, 1e-9);
        expect_window(rec()->paper, c.want_paper, "paper area");
        EXPECT_NEAR(rec()->world.xl, c.want_world.xl, 1e-6);
        EXPECT_NEAR(rec()->world.xr, c.want_world.xr, 1e-6);
        EXPECT_NEAR(rec()->world.yb, c.want_world.yb, 1e-6);
        EXPECT_NEAR(rec()->world.yt, c.want_world.yt, 1e-6);
        ASSERT_EQ(clip.size(), 4u);
        // The clip is taken in single precision.
        EXPECT_NEAR(clip[0], c.want_paper.xl * 72, 1e-3);
        EXPECT_NEAR(clip[1], c.want_paper.yb * 72, 1e-3);
        EXPECT_NEAR(clip[2], (c.want_paper.xr - c.want_paper.xl) * 72, 1e-3);
        EXPECT_NEAR(clip[3], (c.want_paper.yt - c.want_paper.yb) * 72, 1e-3);
        if (&c == &cases[0]) {
            EXPECT_NEAR(clip[2], 566.93, 0.01);
            EXPECT_NEAR(clip[3], 425.20, 0.01);
        }
        if (&c == &cases[std::size(cases) - 1]) {
            EXPECT_NEAR(tall_width, 3.275, 0.001);
            EXPECT_NEAR(output_defs.plot_scale * 6000, 83.19, 0.01);
        }
        plat::reset_page_format();
        forget_plot_style_dialog();
    }
}

// "A3 20": x 3500 .. 7500, y 0 .. 3000 mm at 1:20 (0.05) with the scale
// locked, 200 by 150 mm on A3 landscape. A5 landscape (559 by 362 points,
// 197.21 by 127.71 mm) cuts it, with a word: x 3500 .. 7444.06, y 445.88 ..
// 3000. A sheet that holds the whole part lays it out again without a word,
// at Page Setup or picked in the print dialog (A3, or A4 landscape's 284.34
// by 189.44 mm); A4 portrait (197.21 mm across) cuts it again from the
// whole part, with a word: x 3500 .. 7444.06, y 0 .. 3000. A part the
// person sets at A5 is what stays: the Whole sheet button's (the view, 0 ..
// 100 by 0 .. 50), or one typed in Screen... (x 3000 .. 7000, y 0 .. 3500:
// 200 by 175 mm, cut on A5 with a word, whole again on A3).
TEST_F(SheetChange, APartCutForASmallerSheetIsLaidOutWholeOnABiggerOne) {
    constexpr int w_xl = 5, w_xr = 7, w_yb = 9, w_yt = 11, a_ok = 1;
    const double cut_x = 3500 + pt(559) * mm_in * 20, cut_y = 3000 - pt(362) * mm_in * 20;
    enum class AtA5 { nothing, whole_sheet, screen };
    struct Case {
        const char* what;
        AtA5 at_a5;
        const char* last;
        bool landscape, by_print;
        WindowRec want_world;
        bool said;
    };
    const WindowRec whole{3500, 7500, 0, 3000};
    const Case cases[] = {
        {"A3, A5, A3", AtA5::nothing, "A3", true, false, whole, false},
        {"A3, A5, A3 picked in printing", AtA5::nothing, "A3", true, true, whole, false},
        {"A3, A5, A4 landscape", AtA5::nothing, "A4", true, false, whole, false},
        {"A3, A5, A4 portrait", AtA5::nothing, "A4", false, false, {3500, cut_x, 0, 3000}, true},
        {"A3, A5 set whole, A3", AtA5::whole_sheet, "A3", true, false, {0, 100, 0, 50}, false},
        {"A3, A5 typed in Screen..., A3 picked in printing",
         AtA5::screen,
         "A3",
         true,
         true,
         {3000, 7000, 0, 3500},
         false},
    };
    EXPECT_NEAR(cut_x, 7444.06, 0.01);
    EXPECT_NEAR(cut_y, 445.88, 0.01);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay_out(plat::named_page_format("A3", true), {1, 1 + in(200), 2, 2 + in(150)}, whole, 0.05, true);
        const auto page_setup = [this](const char* paper, bool landscape) {
            plat::PageSetupReply a;
            a.accepted = true;
            a.format = plat::named_page_format(paper, landscape);
            script.setups.push_back(a);
        };
        {
            page_setup("A5", true);
            answers().expect("does not fit");
            Session s;
            s.then([this, cut_y] {
                EXPECT_TRUE(answers().done());
                EXPECT_NEAR(rec()->world.xr, 3500 + pt(559) * mm_in * 20, 1e-6);
                EXPECT_NEAR(rec()->world.yb, cut_y, 1e-6);
            });
            if (c.at_a5 == AtA5::whole_sheet) s.hit(pstl::whole_sheet);
            if (c.at_a5 == AtA5::screen) {
                s.hit(pstl::screen_button);
                for (const auto& [item, text] :
                     {std::pair{w_xl, "3000"}, {w_xr, "7000"}, {w_yb, "0"}, {w_yt, "3500"}}) {
                    s.type(item, text);
                    s.hit(item);
                }
                s.then([] { answers().expect("does not fit"); });
                s.hit(a_ok);
            }
            s.hit(pstl::ok);
            s.drive([] { plotsetup(); });
        }
        if (c.said) answers().expect("does not fit");
        if (c.by_print) {
            print_on(plat::named_page_format(c.last, c.landscape));
        } else {
            page_setup(c.last, c.landscape);
            Session s;
            s.hit(pstl::ok);
            s.drive([] { plotsetup(); });
        }
        EXPECT_TRUE(answers().done());
        EXPECT_NEAR(rec()->world.xl, c.want_world.xl, 1e-6);
        EXPECT_NEAR(rec()->world.xr, c.want_world.xr, 1e-6);
        EXPECT_NEAR(rec()->world.yb, c.want_world.yb, 1e-6);
        EXPECT_NEAR(rec()->world.yt, c.want_world.yt, 1e-6);
        if (c.at_a5 != AtA5::whole_sheet) {
            EXPECT_NEAR(output_defs.plot_scale, 0.05, 1e-12);
        }
        plat::reset_page_format();
        forget_plot_style_dialog();
    }
}

}  // namespace
}  // namespace drav::test
