// The tool windows: one-pop-up windows, circle, arc, group naming, find
// setup and the tangent modes with their drawn buttons.
#include "dialogs/tool_settings/tool_setting_windows.h"
#include "platform/core/raster.h"
#include "store/settings.h"
#include "tests/dialogs/settings_fixture.h"

using namespace drav;
using namespace drav::test;

namespace {

// Adds no members of its own and reuses the SettingsWindows fixture under a separate suite name.
class ToolWindows : public SettingsWindows {};

// Chooses entry of the front window's pop-up as a person would.
Session& choose_popup(Session& s, int id, int entry) {
    // Queues a step that posts the choice to control id of whichever dialog is in front when the
    // step runs, then returns the session so press and ends can be chained.
    return s.then([id, entry] { plat::post_choice(front_control(id), entry); });
}

}  // namespace

// For each window the stored word starts at 1 and the pop-up must show 1. OK after choosing 2
// stores 2, returns 1 and reports only that setting as changed. Cancel after choosing 1 returns 0
// and reports nothing.
TEST_F(ToolWindows, EachPopupWindowShowsAndStoresItsWordOnlyAfterOk) {
    const struct {
        int (*open)();
        // A pointer to member lets one loop seed and read each window's own field of *objopts.
        std::int16_t ObjOptsRec::*word;
        const char* name;
    } windows[] = {
        {ShowLineToolSettingWindow, &ObjOptsRec::line_opt, "objopts.line_opt"},
        {ShowRectangleToolSettingWindow, &ObjOptsRec::rect_opt, "objopts.rect_opt"},
        {ShowEllipseToolSettingWindow, &ObjOptsRec::ellipse_opt, "objopts.ellipse_opt"},
    };
    for (const auto& w : windows) {
        // Seeding 1 keeps the value that is shown distinct from the 2 that is chosen, so the test
        // can tell whether OK stored the choice.
        objopts->*w.word = 1;
        Session ok;
        ok.then([] { EXPECT_EQ(plat::item_value(front_control(3)), 1); });
        choose_popup(ok, 3, 2).press("ok  ").ends();
        int result = -1;
        EXPECT_EQ(changes(ok, w.open, &result), Names{w.name});
        EXPECT_EQ(result, 1) << w.name;
        EXPECT_EQ(objopts->*w.word, 2) << w.name;
        Session cancel;
        // Cancel picks 1, not the stored 2, so a window that stored on every pop-up change would
        // fail here.
        choose_popup(cancel, 3, 1).press("not!").ends();
        EXPECT_EQ(changes(cancel, w.open, &result), Names{});
        EXPECT_EQ(result, 0) << w.name;
    }
}

// Their first entry (replace the originals, move the whole group) is the
// flag's 0, the second (keep them, stretch) its 1.
TEST_F(ToolWindows, TheMirrorAndMoveWindowsSetTheirFlagOnlyWithTheSecondEntry) {
    const struct {
        int (*open)();
        std::int16_t ObjOptsRec::*flag;
        const char* name;
    } windows[] = {
        {ShowImageToolSettingWindow, &ObjOptsRec::mirror_opt, "objopts.mirror_opt"},
        {ShowMoveToolSettingWindow, &ObjOptsRec::move_opt, "objopts.move_opt"},
    };
    const struct {
        std::int16_t before;
        int shown, chosen;
        std::int16_t after;
    } cases[] = {{0, 1, 2, 1}, {1, 2, 1, 0}};
    for (const auto& w : windows) {
        for (const auto& c : cases) {
            SCOPED_TRACE(w.name);
            objopts->*w.flag = c.before;
            Session ok;
            ok.then([c] { EXPECT_EQ(plat::item_value(front_control(3)), c.shown); });
            choose_popup(ok, 3, c.chosen).press("ok  ").ends();
            int result = -1;
            EXPECT_EQ(changes(ok, w.open, &result), Names{w.name});
            EXPECT_EQ(result, 1);
            EXPECT_EQ(objopts->*w.flag, c.after);
            Session cancel;
            // Cancel picks the entry that is not shown, so the flag would move if Cancel stored
            // anything; it must stay at c.after.
            choose_popup(cancel, 3, c.shown == 1 ? 2 : 1).press("not!").ends();
            EXPECT_EQ(changes(cancel, w.open, &result), Names{});
            EXPECT_EQ(objopts->*w.flag, c.after);
        }
    }
}

// Method 3 shows only field 4, with focus. Method 1 hides both size fields and method 4 shows only
// field 5. Text typed into field 4 must survive these switches and be stored at OK even though
// method 1 hides it.
TEST_F(ToolWindows, CircleKeepsTypedSizesAcrossMethodChangesAndShowsOnlyTheFieldOfItsMethod) {
    objopts->circle_method = 3;
    objopts->circle_value1 = 1.0;
    objopts->circle_value2 = 4.0;
    Session s;
    s.then([] {
        EXPECT_TRUE(plat::item_visible(front_control(4)));
        EXPECT_FALSE(plat::item_visible(front_control(5)));
        EXPECT_EQ(plat::focus_item(plat::front_dialog()), front_control(4));
        // Typed while field 4 is visible; it is not read until OK.
        plat::set_item_text(front_control(4), "2.5");
    });
    choose_popup(s, 3, 1);
    s.then([] {
        EXPECT_FALSE(plat::item_visible(front_control(4)));
        EXPECT_FALSE(plat::item_visible(front_control(5)));
    });
    choose_popup(s, 3, 4);
    s.then([] {
        // Only the diameter field, with the text cursor in it.
        EXPECT_FALSE(plat::item_visible(front_control(4)));
        EXPECT_TRUE(plat::item_visible(front_control(5)));
        EXPECT_EQ(plat::focus_item(plat::front_dialog()), front_control(5));
    });
    // Ending on method 1 means field 4 is hidden when OK is pressed, yet its 2.5 is still stored.
    choose_popup(s, 3, 1).press("ok  ").ends();
    int result = -1;
    EXPECT_EQ(changes(s, ShowCircleToolSettingWindow, &result),
              (Names{"objopts.circle_method", "objopts.circle_value1"}));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(objopts->circle_method, 1);
    EXPECT_EQ(objopts->circle_value1, 2.5);  // typed before the switch to method 1
    EXPECT_EQ(objopts->circle_value2, 4.0);
    // A size that does not read, or is negative, gives 0 without an alert.
    Session bad;
    // Method 1 is now stored, so field 4 is hidden; its text is still read, and -2 becomes 0.
    bad.then([] { plat::set_item_text(front_control(4), "-2"); }).press("ok  ").ends();
    bad.drive([&] { result = ShowCircleToolSettingWindow(); });
    EXPECT_EQ(objopts->circle_value1, 0.0);
}

// Method 1 hides field 5, and method 3 shows and focuses it. The 1.5 typed there and the entry
// chosen in pop-up 4 are both stored although method 2 is active at OK.
TEST_F(ToolWindows, ArcStoresTheDirectionWhateverTheMethod) {
    objopts->arc_opt1 = 1;
    objopts->arc_opt2 = 1;
    objopts->arc_value = 3.0;
    Session s;
    s.then([] { EXPECT_FALSE(plat::item_visible(front_control(5))); });
    choose_popup(s, 3, 3);
    s.then([] {
        EXPECT_TRUE(plat::item_visible(front_control(5)));
        EXPECT_EQ(plat::focus_item(plat::front_dialog()), front_control(5));
        plat::set_item_text(front_control(5), "1.5");
    });
    choose_popup(s, 3, 2);
    choose_popup(s, 4, 2).press("ok  ").ends();
    int result = -1;
    EXPECT_EQ(changes(s, ShowArcToolSettingWindow, &result),
              (Names{"objopts.arc_opt1", "objopts.arc_opt2", "objopts.arc_value"}));
    EXPECT_EQ(objopts->arc_opt1, 2);
    EXPECT_EQ(objopts->arc_opt2, 2);
    EXPECT_EQ(objopts->arc_value, 1.5);
}

// Mode 1 hides controls 4 and 5 while field 5 already holds the stored number. Mode 2 shows 4, 5
// and 6, and clearing box 4 then posting its command hides 5 again. Back in mode 1, the typed 12
// is still stored.
TEST_F(ToolWindows, GroupNameShowsItsControlsByModeAndClampsTheNumber) {
    objopts->group_opt1 = 0;
    objopts->group_opt2 = 1;
    props_defs.group = 5;
    Session s;
    s.then([] {
        EXPECT_FALSE(plat::item_visible(front_control(4)));
        EXPECT_FALSE(plat::item_visible(front_control(5)));
        EXPECT_EQ(plat::item_text(front_control(5)), "5");
    });
    choose_popup(s, 3, 2);
    s.then([] {
        EXPECT_TRUE(plat::item_visible(front_control(4)));
        EXPECT_TRUE(plat::item_visible(front_control(5)));
        EXPECT_TRUE(plat::item_visible(front_control(6)));
        plat::set_item_value(front_control(4), 0);
        // Stands in for the click on box 4; the next step checks that field 5 is hidden in
        // response.
        plat::post_command(plat::front_dialog(), 0x47436169);  // 'GCai'
    });
    s.then([] { EXPECT_FALSE(plat::item_visible(front_control(5))); });
    choose_popup(s, 3, 1);
    s.then([] { plat::set_item_text(front_control(5), "12"); }).press("ok  ").ends();
    int result = -1;
    // Mode 1 stores 0, and the number field still counts.
    EXPECT_EQ(changes(s, ShowGroupWindow, &result), (Names{"objopts.group_opt2", "props_defs.group"}));
    EXPECT_EQ(objopts->group_opt1, 0);
    EXPECT_EQ(props_defs.group, 12);

    const struct {
        const char* text;
        std::uint16_t stored;
    } numbers[] = {{"999", 999}, {"1000", 999}, {"32767", 999}, {"0", 1}, {"", 1}, {"40000", 1}, {"7", 7}};
    for (const auto& n : numbers) {
        Session t;
        t.then([&] { plat::set_item_text(front_control(5), n.text); }).press("ok  ").ends();
        // Each run starts from the number the previous run stored; only the field's text is
        // replaced.
        t.drive([&] { result = ShowGroupWindow(); });
        EXPECT_EQ(props_defs.group, n.stored) << n.text;
    }
}

TEST_F(ToolWindows, FindSetupShowsAndStoresTheCrossHairBits) {
    // The style sits in bits 3 and 4, as style << 3. sw_grid is an unrelated bit that must survive
    // OK.
    swaper = static_cast<std::uint16_t>(sw_grid | (1 << 3));  // style 1
    objopts->idle_snap = 0;
    Session s;
    s.then([] {
        EXPECT_EQ(plat::item_value(front_control(3)), 1);
        // Control 3 goes from showing 1 to 0, which must clear both style bits. Box 4 goes to 1,
        // which becomes idle_snap.
        plat::set_item_value(front_control(3), 0);
        plat::set_item_value(front_control(4), 1);
    });
    s.press("ok  ").ends();
    int result = -1;
    EXPECT_EQ(changes(s, ShowCursorWindow, &result), (Names{"objopts.idle_snap", "swaper"}));
    EXPECT_EQ(swaper, sw_grid);  // bits 3-4 cleared, the others kept
    EXPECT_EQ(objopts->idle_snap, 1);
}

// Styles 2 and 3 draw as style 1 does and show as it; OK keeps them until
// the user picks a style in the window.
TEST_F(ToolWindows, FindSetupKeepsAStyleItCannotShowUnlessAnotherIsChosen) {
    // The four non-style bits that every case must leave set.
    constexpr std::uint16_t others = sw_midmarks | sw_grid | sw_hatch_lines | sw_wide_strokes;
    const struct {
        int style;
        int chosen;  // -1: the control is left alone
        std::uint16_t after;
    } cases[] = {
        {2, -1, static_cast<std::uint16_t>(others | 2 << 3)},
        {3, -1, static_cast<std::uint16_t>(others | 3 << 3)},
        {2, 0, others},
        {3, 0, others},
    };
    for (const auto& c : cases) {
        // Styles 2 and 3 are written as 2 << 3 and 3 << 3, both within bits 3 and 4.
        swaper = static_cast<std::uint16_t>(others | c.style << 3);
        Session s;
        s.then([&] {
            // Both styles still show as 1 in control 3.
            EXPECT_EQ(plat::item_value(front_control(3)), 1);
            // Choosing 0 counts as picking a style, so the stored 2 or 3 is replaced and both bits
            // are cleared.
            if (c.chosen >= 0) plat::set_item_value(front_control(3), c.chosen);
        });
        s.press("ok  ").ends();
        int result = -1;
        s.drive([&] { result = ShowCursorWindow(); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(swaper, c.after) << "style " << c.style << ", chosen " << c.chosen;
    }
}

namespace {

// Channels are 16-bit, and green must beat both red and blue by more than 0x1000. For example,
// green 0xC000 with red and blue 0xA000 passes, while 0x9000 against 0x8800 does not.
bool greenish(std::uint32_t p) {
    const plat::RGBColor c = plat::color_of(p);
    return c.green > c.red + 0x1000 && c.green > c.blue + 0x1000;
}

// Pixels of a button's area: tinted, and inked (darker than the window).
void count(DialogPtr d, int id, int* tinted, int* ink) {
    // The button's rectangle bounds the scan, so only that button's pixels are counted.
    const plat::Rect r = plat::item_rect(GrabCRef(d, 0, id));
    *tinted = *ink = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const std::uint32_t p = plat::dialog_port(d)->pixel(x, y);
            if (greenish(p)) ++*tinted;
            // A pixel counts as ink when red is below half scale. A tinted pixel can also count as
            // ink.
            if (plat::color_of(p).red < 0x8000) ++*ink;
        }
}

}  // namespace

// Stored mode 1 highlights and tints button 4, and a label's command moves the highlight and tint
// to button 5. OK stores 2, so the stored mode is the button id minus 3. Cancel after another
// label command changes nothing.
TEST_F(ToolWindows, TangentLabelsChooseTheirButtonAndTheChosenButtonIsTinted) {
    objopts->tangent_opt = 1;
    Session s;
    s.then([] {
        DialogPtr d = plat::front_dialog();
        // Drawing first, so the pixel counts read what the highlight actually produced.
        plat::draw_dialog(d);
        EXPECT_EQ(curTanToolHighlighted, 4);
        int tinted = 0, ink = 0;
        count(d, 4, &tinted, &ink);
        EXPECT_GT(tinted, 300);  // most of the 24 x 24 square
        EXPECT_GT(ink, 10);
        count(d, 5, &tinted, &ink);
        EXPECT_EQ(tinted, 0);
        EXPECT_GT(ink, 10);
        // Mode 1's circle: centre (7, 8) up from the bottom, radius 4.25,
        // antialiased: its leftmost point lies between two pixels.
        const plat::Rect r = plat::item_rect(GrabCRef(d, 0, 4));
        // The circle's leftmost point is 7 - 4.25 = 2.75, inside pixel column 2. The row is 24 - 8
        // - 1 from the top of the 24-pixel square, which is the centre's row. Partial coverage
        // gives a red strictly between dark and full.
        const plat::RGBColor edge = plat::color_of(plat::dialog_port(d)->pixel(r.left + 2, r.top + 24 - 8 - 1));
        EXPECT_LT(edge.red, 0xF000);
        EXPECT_GT(edge.red, 0x0800);
        plat::post_command(d, 0x54616E35);  // a click on label 15 sends button 5's command
    });
    s.then([] {
        DialogPtr d = plat::front_dialog();
        // Redrawing again so the counts reflect the moved highlight, not the first drawing.
        plat::draw_dialog(d);
        EXPECT_EQ(curTanToolHighlighted, 5);
        int tinted = 0, ink = 0;
        count(d, 4, &tinted, &ink);
        EXPECT_EQ(tinted, 0);  // redrawn untinted
        count(d, 5, &tinted, &ink);
        EXPECT_GT(tinted, 300);
    });
    s.press("ok  ").ends();
    int result = -1;
    EXPECT_EQ(changes(s, ShowTangentSettingsWindow, &result), Names{"objopts.tangent_opt"});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(objopts->tangent_opt, 2);
    Session cancel;
    // Cancel after a label command must store nothing and return 0, even though the command moved
    // the highlight.
    cancel.then([] { plat::post_command(plat::front_dialog(), 0x54616E37); }).press("not!").ends();
    EXPECT_EQ(changes(cancel, ShowTangentSettingsWindow, &result), Names{});
    EXPECT_EQ(result, 0);
}
