// Pattern hatches through the hatch palette and dialog 458: a pattern
// chosen by a double click, Cancel, the dialog's refusals, and the
// chooser without a pattern file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "annotation/hatch_pattern.h"
#include "base/messages.h"
#include "base/paths.h"
#include "base/tool_options.h"
#include "dialogs/command_dialogs/hatch_pattern_dialog.h"
#include "display/graphics_unit.h"
#include "platform/ui/dialogs.h"
#include "shell/hatch_palette.h"
#include "shell/message_palette.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/annotation/hatch_steps.h"
#include "tests/shell/hatch_palette_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::hatch_test;
using drav::test::answers;
using drav::test::Session;

namespace {

bool control_enabled(int id) { return plat::item_hilite(plat::find_control(windHatch, 0, id)) != 255; }

int row_of(const std::string& name) {
    const auto& names = hatch_pattern_names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i) + 1;
    return 0;
}

// A rectangle, at first from (0.5, 0.25) 2 by 1, picked whole and built.
void pick_and_build(Session& s, double x = 0.5, double y = 0.25, double w = 2, double h = 1) {
    s.then([=] {
        add_rectangle(x, y, w, h);
        ASSERT_EQ(sett_htch(), 0);
    });
    press(s, 2);
    s.key('A');
    press(s, 10);
    press(s, 3);
    s.then([] {});
    s.then([] {
        ASSERT_EQ(coor_number, 5);
        EXPECT_TRUE(control_enabled(5));
        EXPECT_TRUE(control_enabled(6));
    });
}

// lines0 at scale 2, rotation 0: lines every 0.25 at y = 0.25 ... 1.25,
// each across x 0.5 to 2.5, all with hatch number 6.
TEST(PatternPalette, ADoubleClickedPatternHatchesTheBoundary) {
    static std::int16_t first;
    Session s;
    pick_and_build(s);
    s.then([] {
        first = number_of_objects;
        users_defs.hatch_number = 3;
        ASSERT_GT(row_of("lines0"), 0);
    });
    press(s, 5);
    s.type(8, "2");
    s.type(9, "0");
    s.type(10, "6");
    s.then([] {
        plat::Dialog* d = plat::front_dialog();
        ASSERT_NE(d, nullptr);
        plat::DItem* list = plat::dialog_item(d, 7);
        EXPECT_EQ(plat::entry_count(list), static_cast<int>(hatch_pattern_names().size()));
        plat::post_row_double_click(list, row_of("lines0"));
    });
    s.then([] {
        ASSERT_EQ(number_of_objects, first + 5);
        for (int i = 0; i < 5; ++i) {
            const ObjectRec r = stored(first + i);
            const double y = rec_f64(r, obj::ref_y);
            EXPECT_NEAR(y, 0.25 + 0.25 * i, 1e-9) << i;
            EXPECT_NEAR(std::fabs(rec_f64(r, line::dx)), 2, 1e-9) << i;
            EXPECT_EQ(rec_i16(r, line::hatch), 6);
        }
        EXPECT_EQ(users_defs.hatch_number, 7);
        EXPECT_DOUBLE_EQ(objopts->hatch_value2, 2);
        EXPECT_EQ(topheader, nullptr);
        EXPECT_EQ(dohat_pattern, 0);
        objopts->hatch_value2 = 1;
        do_undo();
        int live = 0;
        for (int n = first; n < number_of_objects; ++n) live += is_live_object(stored(n));
        EXPECT_EQ(live, 0);
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

// A wall strip 240 by 3228 mm at 1:50 on millimetre paper hatched with
// brick at `scale`: the dialog says what Scale multiplies; when no line
// falls inside, the message line says so and nothing is added. The hatch
// number moves on by one either way.
void hatch_strip(const char* scale, bool drawn) {
    static std::int16_t first;
    Session s;
    s.then([] {
        units_defs.units_code = 8;
        output_defs.paper_units = 8;
        output_defs.flags |= of_style_on_paper;
        output_defs.plot_scale = 0.02;
        cur_win = {-1000, 9000, -200, 9800};
        SketchWindow();
    });
    pick_and_build(s, 1200.5, 350.25, 240, 3228);
    s.then([] {
        first = number_of_objects;
        users_defs.hatch_number = 3;
    });
    press(s, 5);
    s.then([] {
        EXPECT_EQ(plat::item_text(plat::dialog_item(plat::front_dialog(), 11)),
                  "Scale multiplies the pattern's lengths, read as millimetres on paper: the plot scale makes "
                  "them drawing lengths.");
    });
    s.type(8, scale);
    s.type(10, "6");
    s.then([] { plat::post_row_double_click(plat::dialog_item(plat::front_dialog(), 7), row_of("brick")); });
    s.then([drawn] {
        char text[80] = {};
        RetrieveCStringMessage(text);
        if (drawn) {
            EXPECT_GT(number_of_objects, first + 20);
            EXPECT_STRNE(text, "No line of the pattern falls inside the boundary at this scale.");
        } else {
            EXPECT_EQ(number_of_objects, first);
            EXPECT_STREQ(text, "No line of the pattern falls inside the boundary at this scale.");
        }
        EXPECT_EQ(users_defs.hatch_number, 7);
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

// At Scale 400 the courses lie 0.25 x 400 / 0.02 = 5000 mm apart, the
// joints as far: none falls inside the strip.
TEST(PatternPalette, APatternThatMissesTheBoundarySaysSoInOneLine) { hatch_strip("400", false); }

// At Scale 8 the courses are 100 mm apart: the strip is hatched, nothing said.
TEST(PatternPalette, APatternThatMeetsTheBoundarySaysNothing) { hatch_strip("8", true); }

TEST(PatternPalette, CancelDrawsNothingAndBadFieldsAreRefused) {
    static std::int16_t first;
    Session s;
    pick_and_build(s);
    s.then([] { first = number_of_objects; });
    press(s, 5);
    s.then([] { answers().expect("out of range"); });
    s.type(8, "-1");
    s.hit(9);
    s.then([] {
        EXPECT_TRUE(answers().done());
        answers().expect("out of range");
    });
    s.type(8, "1");
    s.hit(9);
    s.type(9, "400");
    s.hit(10);
    s.then([] {
        EXPECT_TRUE(answers().done());
        answers().expect("out of range");
    });
    s.type(9, "10");
    s.hit(10);
    s.type(10, "0");
    s.hit(8);
    s.then([] {
        EXPECT_TRUE(answers().done());
        answers().expect("can't be read");
    });
    s.type(10, "x");
    s.hit(8);
    s.then([] { EXPECT_TRUE(answers().done()); });
    s.hit(2);
    s.then([] {
        EXPECT_EQ(number_of_objects, first);
        EXPECT_EQ(topheader, nullptr);
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

TEST(PatternChooser, WithoutTheFileTheListIsEmptyAndPatternStaysOff) {
    Session s;
    static std::string kept;
    s.then([] {
        const std::filesystem::path file = UserAppSupportFSRef.path / hatch_pattern_file;
        ASSERT_TRUE(pattern_file_text(&kept));
        std::filesystem::remove(file);
        sett_hpat(1);
        EXPECT_EQ(hpatavail, 0);
        EXPECT_TRUE(hatch_pattern_names().empty());
        EXPECT_EQ(open_hpattern("*lines0"), 0);
        std::ofstream(file, std::ios::binary) << kept;
        sett_hpat(1);
        EXPECT_EQ(hpatavail, 1);
    });
    EXPECT_EQ(s.run(), 0);
}

}  // namespace
