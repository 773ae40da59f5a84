// Text Setup of the Architectural and Mechanical menus on the real program:
// presets in plotted inches made drawing lengths through the paper unit and
// the plot scale, typed sizes, spacings one and a half times them, and the
// font dialog.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "api/api_calls.h"
#include "dialogs/plotting/plot_style_dialog.h"
#include "platform/print/print_session.h"
#include "plot/plot_record.h"
#include "store/record_ops.h"
#include "store/settings.h"
#include "tests/dialogs/plot_dialog_fixture.h"
#include "tests/modules/module_steps.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/drawing_file.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::test;

namespace {

constexpr int arch = 6, mech = 7;

std::string length_text(double v) {
    char t[64];
    api_real2str(v, t, 1);
    return t;
}

struct Text {
    double w = 0, h = 0, xs = 0, ys = 0;
    std::int16_t font = 0;
};

Text text_now() {
    Text t;
    api_get_textwidth(&t.w);
    api_get_textheight(&t.h);
    api_get_textxspacing(&t.xs);
    api_get_textyspacing(&t.ys);
    api_get_textfont(&t.font);
    return t;
}

// 1:48 on inch paper.
void start_text() {
    output_defs.paper_units = 1;
    output_defs.plot_scale = 1.0 / 48;
    write_sav_rec();
    api_set_textwidth(1);
    api_set_textheight(1.25);
    api_set_textxspacing(7);
    api_set_textyspacing(8);
    api_set_textfont(2);
}

TEST(TextSetup, APresetIsScaledAndShownAndTypedHeightSetsItsSpacing) {
    Session s;
    s.then(start_text).menu(arch, "ARts");
    s.then([] {
        EXPECT_EQ(front_text(3), length_text(1));
        EXPECT_EQ(front_text(4), length_text(1.25));
    });
    s.hit(10).then([] {
        EXPECT_TRUE(lit(15));
        EXPECT_EQ(front_text(3), length_text(6));
        EXPECT_EQ(front_text(4), length_text(4.8));
        EXPECT_DOUBLE_EQ(text_now().w, 6);
        EXPECT_DOUBLE_EQ(text_now().h, 4.8);
    });
    s.type(4, "2").hit(1);
    s.then([] {
        const Text t = text_now();
        EXPECT_DOUBLE_EQ(t.w, 6);
        EXPECT_DOUBLE_EQ(t.h, 2);
        EXPECT_DOUBLE_EQ(t.xs, 9);
        EXPECT_DOUBLE_EQ(t.ys, 3);
        EXPECT_EQ(t.font, 2);
    });
    EXPECT_EQ(s.run(), 0);
}

// The 1/8 in preset (0.15625 by 0.125 plotted inches) and the mechanical
// Dimensions preset (0.1 by 0.125), worked out by hand: inches times
// 25.40005 on millimetre paper, divided by the plot scale. The line-style
// scale plays no part.
TEST(TextSetup, PresetsPrintAtTheirSizeThroughThePaperUnitAndThePlotScale) {
    const struct {
        int module, button;
        std::int16_t paper;
        double plot_scale, style_length, w, h;
    } cases[] = {
        {arch, 11, 1, 1.0 / 48, 1, 7.5, 6},                  // feet and inches at 1/4" = 1'-0"
        {arch, 11, 8, 0.02, 1, 198.437890625, 158.7503125},  // millimetres at 1:50
        {mech, 9, 8, 1, 1, 2.540005, 3.17500625},            // millimetres at 1:1
        {mech, 9, 1, 0.5, 1, 0.2, 0.25},                     // inches at 1:2
        {arch, 11, 1, 1, 48, 0.15625, 0.125},                // a pattern length of 48 at 1:1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        Session s;
        s.then([&c] {
            start_text();
            output_defs.paper_units = c.paper;
            output_defs.plot_scale = c.plot_scale;
            output_defs.style_length = c.style_length;
            write_sav_rec();
        });
        s.menu(c.module, c.module == arch ? "ARts" : "MCts").hit(c.button);
        s.then([&c] {
            EXPECT_NEAR(text_now().w, c.w, 1e-9 * c.w);
            EXPECT_NEAR(text_now().h, c.h, 1e-9 * c.h);
        });
        s.hit(2);
        EXPECT_EQ(s.run(), 0);
    }
}

// The scale set in the plot style dialog a moment before, unsaved, is the
// one the presets use. The 1/8 in preset, 0.15625 by 0.125 plotted inches:
// millimetres on paper at 2:1 (typed), 25.40005 / 2 = 12.700025 mm a
// plotted inch: 1.98437890625 by 1.587503125 mm; feet on inch paper saved
// at 1/8" = 1'-0" and set to 1" = 4'-0" (Scale...), 4 feet a plotted inch:
// 0.625 by 0.5 feet.
TEST(TextSetup, PresetsUseTheScaleJustSetNotTheOneLastSaved) {
    const struct {
        int units, paper;
        double saved_scale;
        std::function<void(Session&)> set_scale;
        double w, h;
    } cases[] = {
        {8, 8, 1,
         [](Session& s) {
             s.type(pstl::scale, "2");
             s.hit(pstl::ok);
         },
         1.98437890625, 1.587503125},
        {4, 1, 0.125,
         [](Session& s) {
             plot_dialog::one_to(s, "4'");
             s.hit(pstl::ok);
         },
         0.625, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        DrawingFile d;
        d.default_settings(c.units);
        set_rec_f64(d.settings[2], 36, c.saved_scale);
        set_rec_i16(d.settings[2], 44, static_cast<std::int16_t>(c.paper));
        const auto path = scratch_dir() / "presets.2d";
        d.write(path);
        PrintScript script;
        plat::set_print_answerer(&script);
        script.setups.push_back(plat::PageSetupReply{});
        Session s;
        s.menu(1, "page");
        c.set_scale(s);
        s.menu(arch, "ARts").hit(11);
        s.then([&c] {
            EXPECT_NEAR(text_now().w, c.w, 1e-9 * c.w);
            EXPECT_NEAR(text_now().h, c.h, 1e-9 * c.h);
        });
        s.hit(2);
        EXPECT_EQ(s.run({path.string()}), 0);
        EXPECT_TRUE(script.setups.empty());
        plat::set_print_answerer(nullptr);
        plat::reset_page_format();
        free_plot_record();
    }
}

TEST(TextSetup, CancelPutsTheSizesBackButKeepsSpacingsAndAFontPicked) {
    Session s;
    s.then(start_text).menu(arch, "ARts").hit(8);
    s.hit(23).then([] { EXPECT_TRUE(lit(5)); });  // font 2
    s.hit(9).then([] {
        EXPECT_FALSE(lit(5));
        EXPECT_TRUE(lit(9));
    });
    s.hit(1).then([] {
        EXPECT_EQ(text_now().font, 6);
        EXPECT_TRUE(lit(13));  // the text setup dialog shows its preset again
    });
    s.hit(2).then([] {
        const Text t = text_now();
        EXPECT_DOUBLE_EQ(t.w, 1);
        EXPECT_DOUBLE_EQ(t.h, 1.25);
        EXPECT_DOUBLE_EQ(t.xs, 7);
        EXPECT_DOUBLE_EQ(t.ys, 8);
        EXPECT_EQ(t.font, 6);
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(TextSetup, OkAtOnceSetsTheSpacingsAndTheFontDialogsCancelChangesNothing) {
    Session s;
    s.then(start_text).menu(mech, "MCts").hit(23).hit(12).hit(2);
    s.then([] { EXPECT_EQ(text_now().font, 2); });
    s.hit(1).then([] {
        const Text t = text_now();
        EXPECT_DOUBLE_EQ(t.w, 1);
        EXPECT_DOUBLE_EQ(t.h, 1.25);
        EXPECT_DOUBLE_EQ(t.xs, 1.5);
        EXPECT_DOUBLE_EQ(t.ys, 1.875);
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(TextSetup, MechanicalPresetBringsItsStyleOnOkAndABadSizeIsRefused) {
    Session s;
    s.then([] {
        start_text();
        api_set_pen(4);
        api_set_linewidth(3);
    });
    s.menu(mech, "MCts").hit(10);
    s.then([] {
        EXPECT_DOUBLE_EQ(text_now().w, 9.6);
        EXPECT_DOUBLE_EQ(text_now().h, 12);
        std::int16_t level = 0;
        api_get_level(&level);
        EXPECT_EQ(level, 1);  // the style waits for OK
    });
    s.type(3, "wide").hit(1).then([] { EXPECT_TRUE(message_shows(5512, 5)); }).hit(1);
    s.then([] { EXPECT_EQ(front_text(3), "wide"); }).type(3, "8").hit(1);
    s.then([] {
        std::int16_t level = 0, pen = 0, width = 0, visible = 0;
        api_get_level(&level);
        api_get_pen(&pen);
        api_get_linewidth(&width);
        api_getlevel(7, &visible);
        EXPECT_EQ(level, 7);
        EXPECT_EQ(visible, 1);
        EXPECT_EQ(pen, 2);
        EXPECT_EQ(width, 2);
        const Text t = text_now();
        EXPECT_EQ(t.font, 2);  // its font field is empty
        EXPECT_DOUBLE_EQ(t.w, 8);
        EXPECT_DOUBLE_EQ(t.h, 12);
        EXPECT_DOUBLE_EQ(t.xs, 12);
        EXPECT_DOUBLE_EQ(t.ys, 18);
    });
    EXPECT_EQ(s.run(), 0);
}

}  // namespace
