// The hatch palette in the running program: a rectangle picked, built and
// hatched through the palette and dialog 457, the check box that hides the
// lines, New, the controls' preconditions, and dialog 457's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "annotation/hatch_boundary.h"
#include "annotation/hatch_picks.h"
#include "base/idle.h"
#include "base/messages.h"
#include "dialogs/command_dialogs/hatch_dialog.h"
#include "display/screen.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "shell/hatch_palette.h"
#include "shell/message_palette.h"
#include "store/undo.h"
#include "tests/annotation/hatch_steps.h"
#include "tests/shell/hatch_palette_steps.h"
#include "tests/support/harness.h"
#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "tests/support/toolkit_keys.h"

using namespace drav;
using namespace drav::hatch_test;
using drav::test::answers;
using drav::test::Session;

namespace {

// Build polls for an escape after its one pick: that poll is a wait too.
void build(Session& s) {
    press(s, 3);
    s.then([] {});
}

// Hatch with plain lines 1 apart, offset 0.5, at 0 degrees.
void plain_hatch(Session& s) {
    press(s, 4);
    s.type(8, "1");
    s.type(9, "0.5");
    s.type(10, "0");
    s.hit(1);
}

bool control_enabled(int id) { return plat::item_hilite(plat::find_control(windHatch, 0, id)) != 255; }

// Marked pixels along the row through world y, strictly inside x0..x1.
int marks_along(double x0, double x1, double y) {
    const plat::Point a = local_of(x0, y), b = local_of(x1, y);
    const std::string row = test::pixel_rows(*myCGrafPtr, a.h + 3, a.v, b.h - a.h - 6, 1);
    int n = 0;
    for (char c : row) n += c != '.' && c != '\n';
    return n;
}

}  // namespace

TEST(HatchDialogValues, SpacingOffsetAndAngleAsConfirmed) {
    const double pi = std::numbers::pi;
    const struct {
        double spacing, offset, degrees;
        double kept_spacing, want_spacing, want_offset, want_angle;
    } cases[] = {
        {0, 0.25, 30, 1.5, 1.5, 0.25, pi / 6},         // 0 keeps the spacing
        {1, 2.5, 0, 0.75, 1, 0.5, 0},                  // the offset reduced by the spacing
        {-2, -0.5, -90, 1, 2, 0.5, pi / 2},            // absolute values; -90 folds to 90
        {1e-9, 1e6, 135, 1, 1e-9, std::fmod(1e6, 1e-9), 7 * pi / 4},  // at once, no loop
    };
    for (const auto& c : cases) {
        users_defs.hatch_spacing = c.kept_spacing;
        take_hatch_values(c.spacing, c.offset, c.degrees, 7);
        EXPECT_DOUBLE_EQ(users_defs.hatch_spacing, c.want_spacing) << c.spacing;
        EXPECT_NEAR(users_defs.hatch_offset, c.want_offset, 1e-24) << c.offset;
        EXPECT_NEAR(users_defs.hatch_angle, c.want_angle, 1e-12) << c.degrees;
        EXPECT_EQ(users_defs.hatch_number, 7);
    }
    EXPECT_NEAR(adjust_angle(3 * pi / 4), 7 * pi / 4, 1e-12);
    EXPECT_NEAR(adjust_angle(3 * pi / 2), pi / 2, 1e-12);
    EXPECT_NEAR(adjust_angle(-pi / 4), 7 * pi / 4, 1e-12);
    users_defs = UsersRec{};
}

// An angle is shown folded once it is left, as OK will take it.
TEST(HatchDialogValues, AnAngleLeftShowsFolded) {
    const double pi = std::numbers::pi;
    users_defs.hatch_angle = 0;
    Session s;
    s.hit(10).type(10, "135").hit(11);
    s.then([] { EXPECT_DOUBLE_EQ(std::stod(plat::item_text(plat::dialog_item(plat::front_dialog(), 10))), 315); });
    s.hit(10).type(10, "-30").hit(8);
    s.then([] { EXPECT_DOUBLE_EQ(std::stod(plat::item_text(plat::dialog_item(plat::front_dialog(), 10))), 330); });
    s.type(10, "135").hit(1).ends();
    s.drive([] { EXPECT_EQ(define_hatch(), 1); });
    EXPECT_NEAR(users_defs.hatch_angle, 7 * pi / 4, 1e-12);
}

// Tab out of the angle field, and typing on in the next one: the angle
// shows folded as it is left, before any button is touched.
TEST(HatchDialogValues, AnAngleShowsFoldedAsSoonAsTabLeavesIt) {
    const double pi = std::numbers::pi;
    users_defs.hatch_angle = 0;
    users_defs.hatch_number = 1;
    const auto field = [](int id) { return plat::item_widget(plat::dialog_item(plat::front_dialog(), id)); };
    const auto shown = [](int id) { return plat::item_text(plat::dialog_item(plat::front_dialog(), id)); };
    const auto tab = [field](int id) {
        test::toolkit_key(field(id), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    };
    Session s;
    // The spacing has the keys; two Tabs give them to the angle.
    s.then([tab] {
        tab(8);
        tab(9);
    });
    s.then([field] { test::toolkit_type(field(10), "135"); });
    s.then([shown, tab] {
        EXPECT_EQ(shown(10), "135");
        tab(10);
    });
    s.then([field, shown] {
        EXPECT_DOUBLE_EQ(std::stod(shown(10)), 315);
        test::toolkit_type(field(11), "4");
    });
    s.then([shown] {
        EXPECT_DOUBLE_EQ(std::stod(shown(10)), 315);
        EXPECT_EQ(shown(11), "4");
    });
    s.hit(1).ends();
    s.drive([] { EXPECT_EQ(define_hatch(), 1); });
    EXPECT_NEAR(users_defs.hatch_angle, 7 * pi / 4, 1e-12);
    EXPECT_EQ(users_defs.hatch_number, 4);
}

TEST(HatchPalette, PickBuildAndHatchARectangleThenHideAndUndoTheLines) {
    static std::int16_t rect_index, first_line;
    Session s;
    s.then([] {
        rect_index = add_rectangle(1.5, 2, 4, 2.5);
        ASSERT_EQ(sett_htch(), 0);
        EXPECT_TRUE(control_enabled(2));
        EXPECT_FALSE(control_enabled(3));
        EXPECT_FALSE(control_enabled(4));
        EXPECT_FALSE(control_enabled(5));
        EXPECT_FALSE(control_enabled(6));
    });
    // Build and Hatch do nothing before their preconditions.
    press(s, 3);
    press(s, 4);
    s.then([] {
        EXPECT_EQ(coor_number, 1);
        EXPECT_EQ(hatch_open, 1);  // the first event opened the workspace
    });
    press(s, 2);
    s.key('A');
    press(s, 10);
    s.then([] {
        ASSERT_EQ(pick_number, 2);
        EXPECT_TRUE(control_enabled(3));
    });
    build(s);
    s.then([] {
        EXPECT_EQ(coor_number, 5);
        EXPECT_TRUE(control_enabled(4));
        EXPECT_TRUE(control_enabled(5));  // the pattern file is there
        first_line = number_of_objects;
    });
    plain_hatch(s);
    s.then([] {
        // Lines at y = 2.5, 3.5 and 4.5 across x 1.5 to 5.5, the middle one back.
        ASSERT_EQ(number_of_objects, first_line + 3);
        const Seg want[] = {{1.5, 2.5, 5.5, 2.5}, {5.5, 3.5, 1.5, 3.5}, {1.5, 4.5, 5.5, 4.5}};
        for (int i = 0; i < 3; ++i) {
            const ObjectRec r = stored(first_line + i);
            const double x = rec_f64(r, obj::ref_x), y = rec_f64(r, obj::ref_y);
            EXPECT_TRUE(same_seg({x, y, x + rec_f64(r, line::dx), y + rec_f64(r, line::dy)}, want[i])) << i;
            EXPECT_EQ(rec_i16(r, line::hatch), 1);
        }
        EXPECT_EQ(users_defs.hatch_number, 2);
        swaper = static_cast<std::uint16_t>(swaper | sw_hatch_lines);
        plat::set_item_value(plat::find_control(windHatch, 0, 7), 1);
    });
    press(s, 7);
    s.then([] {
        EXPECT_GT(marks_along(1.5, 5.5, 3.5), 10);
        plat::set_item_value(plat::find_control(windHatch, 0, 7), 0);
    });
    press(s, 7);
    s.then([] {
        EXPECT_EQ(swaper & sw_hatch_lines, 0);
        EXPECT_EQ(marks_along(1.5, 5.5, 3.5), 0);
        EXPECT_EQ(number_of_objects, first_line + 3);  // hidden, still there
        do_undo();
        int live = 0;
        for (int n = first_line; n < number_of_objects; ++n) live += is_live_object(stored(n));
        EXPECT_EQ(live, 0);
        EXPECT_TRUE(is_live_object(stored(rect_index)));
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

namespace {

struct MissCase {
    const char* what;
    std::int16_t (*boundary)();
    int lines;
};
class HatchMisses : public ::testing::TestWithParam<MissCase> {};

}  // namespace

// Hatch lines 1 apart at angle 0 lie at y = k + 0.5: an open line encloses
// none of them, a strip between two holds none. A boundary that gets no
// line stores nothing, and the message line says so.

TEST_P(HatchMisses, NothingDrawnIsSaidOnTheMessageLine) {
    static const MissCase* c;
    static std::int16_t first;
    c = &GetParam();
    static const char* const word = "No hatch line falls inside the boundary.";
    Session s;
    // Picked as a person picks it: Pick, A for the object just drawn, Done.
    s.then([] {
        c->boundary();
        ASSERT_EQ(sett_htch(), 0);
    });
    press(s, 2);
    s.key('A');
    press(s, 10);
    build(s);
    // Joining an open object's ends polls for an escape at each end.
    s.then([] {});
    s.then([] {});
    s.then([] {
        ASSERT_GT(coor_number, 1);
        ASSERT_TRUE(control_enabled(4));
        first = number_of_objects;
    });
    plain_hatch(s);
    s.then([] {
        EXPECT_EQ(number_of_objects, first + c->lines);
        char text[80] = {};
        RetrieveCStringMessage(text);
        if (c->lines == 0) {
            EXPECT_STREQ(text, word);
        } else {
            EXPECT_STRNE(text, word);
        }
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    HatchPalette, HatchMisses,
    ::testing::Values(MissCase{"OneOpenLine", [] { return add_line(3.25, 7.5, 14.75, 1.125); }, 0},
                      MissCase{"AStripBetweenTwoLines", [] { return add_rectangle(1.5, 2.625, 4, 0.75); }, 0},
                      MissCase{"ARectangleAcrossThreeLines", [] { return add_rectangle(1.5, 2, 4, 2.5); }, 3}),
    [](const ::testing::TestParamInfo<MissCase>& i) { return std::string(i.param.what); });

TEST(HatchPalette, ThePaletteMenuShowsItThePickButtonFollowsTheDrawingTheCloseBoxHidesIt) {
    Session s;
    s.then([] {
        add_line(-1, 2, 3, 2.5);
        setidle(0);
        setidle(1);
    });
    s.menu(4, "PLht");
    s.then([] {
        ASSERT_NE(windHatch, nullptr);
        EXPECT_TRUE(plat::dialog_visible(windHatch));
        EXPECT_EQ(hatchWindVisible, 1);
        EXPECT_TRUE(control_enabled(2));
        // The only object goes: at the next idle change Pick has nothing to pick.
        get_info(first_object_slot);
        delete_object(first_object_slot, 0);
        setidle(0);
        setidle(1);
        EXPECT_FALSE(control_enabled(2));
    });
    // With nothing drawn the menu item is grey; the close box hides it.
    s.then([] { plat::post_item_hit(windHatch, plat::close_box_item); });
    s.then([] {
        EXPECT_FALSE(plat::dialog_visible(windHatch));
        EXPECT_EQ(hatchWindVisible, 0);
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

TEST(HatchPalette, CancelInTheDialogMakesAndRegistersNothing) {
    static std::int16_t count;
    Session s;
    s.then([] {
        PickRec p;
        p.index = add_rectangle(-2, -1, 3, 3);
        put_pick(1, p);
        pick_number = 2;
        ASSERT_EQ(sett_htch(), 0);
    });
    build(s);
    s.then([] {
        ASSERT_EQ(coor_number, 5);
        count = number_of_objects;
        EXPECT_EQ(undo_item_enabled(), 0);
    });
    press(s, 4);
    s.hit(2);
    s.then([] {
        EXPECT_EQ(number_of_objects, count);
        EXPECT_EQ(undo_item_enabled(), 0);
        EXPECT_EQ(users_defs.hatch_number, 1);
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

TEST(HatchPalette, NewAnsweredNoKeepsThePicksYesForgetsThemAndWithNoneAsksNothing) {
    Session s;
    s.then([] {
        PickRec p;
        p.index = add_line(0.5, 0.5, 3, 4);
        put_pick(1, p);
        pick_number = 2;
        ASSERT_EQ(sett_htch(), 0);
        answers().expect(GetMyLocalCFString(405, 25), 2);
    });
    press(s, 1);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(pick_number, 2);
        EXPECT_EQ(pick_at(1).index, first_object_slot);
        answers().expect(GetMyLocalCFString(405, 25), 1);
    });
    press(s, 1);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(pick_number, 1);
        EXPECT_EQ(pick_at(1).index, 0);
        EXPECT_FALSE(control_enabled(3));
    });
    // Nothing left to forget: New asks nothing (an alert here fails the test).
    press(s, 1);
    s.then([] {
        EXPECT_EQ(pick_number, 1);
        EXPECT_FALSE(control_enabled(3));
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

// Apply in "Levels" redraws and ends a command's idle change: the palette,
// already shown, stays behind the window the person works in.
TEST(HatchPalette, ApplyInLevelsLeavesThePaletteBehindIt) {
    static plat::Dialog* levels = nullptr;
    const auto order = [](plat::Dialog* d) {
        const auto list = plat::dialog_list();
        return std::find(list.begin(), list.end(), d) - list.begin();
    };
    Session s;
    s.then([] {
        add_line(-1.5, 2.25, 3.75, 4.5);
        setidle(0);
        setidle(1);
    });
    s.menu(4, "PLht");
    s.menu(5, "STlv");
    s.then([&] {
        levels = plat::front_dialog();
        ASSERT_NE(levels, windHatch);
        EXPECT_LT(order(levels), order(windHatch));
    });
    s.press("Lvap");
    s.then([&] {
        EXPECT_TRUE(plat::dialog_visible(windHatch));
        EXPECT_EQ(plat::front_dialog(), levels);
        EXPECT_LT(order(levels), order(windHatch));
    });
    s.press("ok  ");
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}
