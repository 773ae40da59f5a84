// Symbols dragged into place from the mechanical library on the real
// program: the scale, the first place, Escape, group mode, the reference
// group and the module undo.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/paths.h"
#include "api/api_calls.h"
#include "api/custom_event.h"
#include "modules/lib/symbol_placement.h"
#include "modules/lib/undo_file.h"
#include "modules/modules.h"
#include "platform/core/memory.h"
#include "platform/ui/menus.h"
#include "store/files.h"
#include "tests/api/module_session.h"
#include "tests/modules/module_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::test;

namespace {

// Menu number of the Mechanical menu, as Session::menu takes it.
constexpr int mech = 7;
// The drawing area is 952 x 675 pixels showing x 0..30 from y 0 upward.
constexpr double unit = 30.0 / 952.0;
constexpr plat::Point click_point{100, 200};
constexpr double click_x = 200 * unit, click_y = (675 - 100) * unit;

// Snaps placed points to whole units, so a click given at whole coordinates comes back as exactly
// those coordinates.
void whole_increments() {
    const double one = 1;
    ASSERT_TRUE(api_set_smallestincrement(&one));
}

// The placing state a module keeps, for the test's own placements.
SymbolModule placer() {
    SymbolModule m;
    // placeSymbol works in this tracking memory; every test that builds a placer frees it with
    // dispose_track_block before its step ends.
    m.ourMemory = new_track_block();
    // The library is looked up by name in the user's application-support folder; alert_table 5512
    // is the table whose message 6 the missing-library tests look for.
    m.mechlibFSRef = plat::FileRef{UserAppSupportFSRef.path / "Geolib"};
    std::strcpy(m.myLibrary, "Geolib");
    m.alert_table = 5512;
    return m;
}

TEST(SymbolPlacement, TheScaleIsTheTextHeightInInches) {
    Session s;
    s.then([] {
        struct Case {
            std::int16_t units;
            double height, scale;
        };
        // Each row is drawing units, text height and expected scale. Units 4, 5 and 6 multiply by
        // 12 (0.25 becomes 3), 8 divides by 25.4 (2.54 becomes 0.1), 9 divides by 0.0254, and the
        // other codes tried leave 2 as 2.
        const Case cases[] = {{8, 2.54, 0.1}, {4, 0.25, 3}, {5, 0.5, 6}, {6, 1, 12}, {9, 0.0254, 1},
                              {11, 2, 2},     {7, 2, 2},    {10, 2, 2}, {2, 2, 2},   {0, 2, 2}};
        for (const Case& c : cases) {
            ASSERT_TRUE(api_set_drawingunits(c.units)) << c.units;
            double v = c.height;
            adjustScale(&v);
            EXPECT_NEAR(v, c.scale, 1e-12) << c.units;
        }
        // With units 8 and text height 2.54, a real placement must give the new symbol scale x
        // 0.1, the factor adjustScale gave above.
        api_set_drawingunits(8);
        api_set_textheight(2.54);
        SymbolModule m = placer();
        // The click is queued before placeSymbol starts, so the drag ends on it at once;
        // placeSymbol answers 1 for a drop and 0 for a symbol given up.
        post_click(click_point);
        double x = 0, y = 0;
        ASSERT_EQ(placeSymbol(m, 18, m.myLibrary, &x, &y), 1);
        double sx = 0;
        api_getsymbol_scalex(last_object(), &sx);
        EXPECT_NEAR(sx, 0.1, 1e-12);
        dispose_track_block(&m.ourMemory);
    });
    // The symbol stays in the drawing, so the session quits through quit_without_saving.
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(SymbolPlacement, ItFirstAppearsHalfTheWindowFromTheOrigin) {
    double x = 0, y = 0;
    // The arguments are left, right, bottom and top; the result is half the width and half the
    // height, (40 − 10) / 2 = 15 and (30 − 10) / 2 = 10, measured from the origin, not from the
    // window's corner.
    provisional_point_of(10, 40, 10, 30, &x, &y);
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 10);
    Session s;
    s.then([] {
        // The view keeps the drawing area's proportions: its window is taller than asked.
        const double xl = 10, xr = 40, yb = 10, yt = 30;
        ASSERT_TRUE(api_set_window(&xl, &xr, &yb, &yt));
        double wxl = 0, wxr = 0, wyb = 0, wyt = 0;
        // The window the view really shows; its height, not the asked 10..30, sets the first y.
        api_get_hwindow(&wxl, &wxr, &wyb, &wyt);
        // The symbol is added there before it follows the cursor: an Escape drops it at once.
        SymbolModule m = placer();
        // The queued Escape ends the drag that starts once the symbol has appeared.
        post_key(27);
        double px = 0, py = 0;
        EXPECT_EQ(placeSymbol(m, 18, m.myLibrary, &px, &py), 0);
        EXPECT_NEAR(px, (wxr - wxl) / 2, 1e-9);
        EXPECT_NEAR(py, (wyt - wyb) / 2, 1e-9);
        EXPECT_NEAR(px, 15, 1e-9);
        dispose_track_block(&m.ourMemory);
    });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

TEST(SymbolPlacement, EscapeTakesTheSymbolAway) {
    Session s;
    s.then([] {
        SymbolModule m = placer();
        const std::int16_t before = last_object();
        double x = -1, y = -1;
        post_key(27);
        EXPECT_EQ(placeSymbol(m, 18, m.myLibrary, &x, &y), 0);
        // Every slot past the earlier last one must be dead, however many objects the placement
        // made on its way.
        for (std::int16_t i = before + 1; i <= last_object(); ++i) EXPECT_FALSE(live(i)) << i;

        dispose_track_block(&m.ourMemory);
    });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

// The tracking step runs only once the cursor leaves the origin: a click
// there drops the symbol where it appeared, not at the last placement's point.
TEST(SymbolPlacement, AClickOnTheOriginBeforeAnyStepDropsItWhereItAppeared) {
    Session s;
    s.then([] {
        whole_increments();
        const double xl = -10, xr = 20, yb = -5, yt = 15;
        ASSERT_TRUE(api_set_window(&xl, &xr, &yb, &yt));
        SymbolModule m = placer();
        double x = 0, y = 0, px = 0, py = 0;
        post_click(window_point(12, 7));
        ASSERT_EQ(placeSymbol(m, 18, m.myLibrary, &x, &y), 1);
        EXPECT_NEAR(x, 12, 1e-9);
        // The point where the next symbol first appears; the click on the origin must drop it
        // there, not at the first drop's (12, 7).
        provisional_point(&px, &py);
        post_click(window_point(0, 0));
        ASSERT_EQ(placeSymbol(m, 18, m.myLibrary, &x, &y), 1);
        EXPECT_NEAR(x, px, 1e-9);
        EXPECT_NEAR(y, py, 1e-9);
        double hx = 0, hy = 0;
        api_getobj_handlepoint(last_object(), &hx, &hy);
        EXPECT_NEAR(hx, px, 1e-9);
        EXPECT_NEAR(hy, py, 1e-9);
        dispose_track_block(&m.ourMemory);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Two drops at different places, the first in group mode: the pivot keeps
// its distance to the handle.
TEST(Symbols, AClickInGroupModeDropsTheSymbolSelectedWithItsHandleOnTheClick) {
    Session s;
    // Static, so the lambdas the session runs later can fill it without capturing it.
    static double offset[2][2] = {};
    const double at[2][2] = {{12, 7}, {20, 3}};
    for (int k = 0; k < 2; ++k) {
        s.then([k] {
            whole_increments();
            // Group mode on the first time; the second drop is an ordinary one.
            api_set_groupmode(k == 0);
        });
        // Item 8 chooses a symbol and OK closes the dialog; the click queued in the next step
        // places it.
        s.menu(mech, "MCsy").hit(8).hit(1);
        s.then([x = at[k][0], y = at[k][1]] { post_click(window_point(x, y)); });
        // After a drop, group mode reads 0 even where it was on, the new symbol is selected and
        // its handle sits on the click; the pivot-to-handle offset is kept to compare the two
        // drops.
        s.then([k, x = at[k][0], y = at[k][1]] {
            std::int16_t group = 1, sel = 0;
            api_get_groupmode(&group);
            EXPECT_EQ(group, 0);
            api_get_selobj(&sel);
            EXPECT_EQ(sel, last_object());
            double hx = 0, hy = 0, vx = 0, vy = 0;
            api_getobj_handlepoint(sel, &hx, &hy);
            api_getobj_pivotpoint(sel, &vx, &vy);
            EXPECT_NEAR(hx, x, 1e-9);
            EXPECT_NEAR(hy, y, 1e-9);
            offset[k][0] = vx - hx;
            offset[k][1] = vy - hy;
        });
    }
    s.then([] {
        EXPECT_NEAR(offset[0][0], offset[1][0], 1e-9);
        EXPECT_NEAR(offset[0][1], offset[1][1], 1e-9);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Each choice of the dialog places its own symbol of the library.
TEST(Symbols, EachChoicePlacesItsOwnLibrarySymbol) {
    Session s;
    // Each pair is a dialog item and the library number it must place, e.g. item 3 places symbol
    // 30.
    const std::int16_t cases[][2] = {{3, 30}, {4, 26}, {5, 34}, {8, 18}, {16, 23}};
    for (const auto& c : cases) {
        s.then([] { whole_increments(); });
        s.menu(mech, "MCsy").hit(c[0]).hit(1);
        s.then([] { post_click(window_point(12, 7)); });
        s.then([number = c[1]] {
            std::int16_t got = 0;
            api_getsymbol_libnumber(last_object(), &got);
            EXPECT_EQ(got, number);
        });
    }
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(Symbols, TheReferenceGroupFollowsTheDropAndUndoRemovesAllThree) {
    Session s;
    static std::int16_t before = 0;
    s.then([] {
        whole_increments();
        api_set_textwidth(0.1);
        api_set_textheight(0.125);
        before = last_object();
    });
    // Item 11 is the reference group, lit as soon as it is hit.
    s.menu(mech, "MCsy").hit(11).then([] { EXPECT_TRUE(lit(11)); }).hit(1);
    s.then([] { post_click(window_point(10, 5)); });
    // After the click a question asks for the reference text, its prompt at item 4 being message 4
    // of table 5501.
    s.then([] { EXPECT_EQ(front_text(4), GetMyLocalCFString(5501, 4)); });
    s.type(3, "ABCD").hit(1);
    s.then([] {
        // The group adds three objects in order: opening symbol 28, the text and closing symbol
        // 29.
        ASSERT_EQ(last_object(), before + 3);
        const std::int16_t open = before + 1, text = before + 2, close = before + 3;
        std::int16_t type = 0, number = 0;
        api_getobj_type(open, &type);
        EXPECT_EQ(type, api_type_symbol);
        api_getsymbol_libnumber(open, &number);
        EXPECT_EQ(number, 28);
        char t[api_text_size] = {};
        api_gettext_string(text, t);
        EXPECT_STREQ(t, "ABCD");
        double x = 0, y = 0;
        api_gettext_initx(text, &x);
        api_gettext_inity(text, &y);
        EXPECT_NEAR(x, 10, 1e-9);
        // The text is 0.125 high and centred on the click's y: 5 − 0.125 / 2 = 4.9375.
        EXPECT_NEAR(y, 4.9375, 1e-9);
        api_getsymbol_libnumber(close, &number);
        EXPECT_EQ(number, 29);
        // Scaled by the text height, not its width.
        double sx = 0, sy = 0;
        api_getsymbol_scalex(close, &sx);
        api_getsymbol_scaley(close, &sy);
        EXPECT_NEAR(sx, 0.125, 1e-12);
        EXPECT_NEAR(sy, 0.125, 1e-12);
        std::int16_t sel = 0;
        api_get_selobj(&sel);
        EXPECT_EQ(sel, close);
        api_getobj_handlepoint(close, &x, &y);
        // 10.55 is the click's 10 plus 0.55, which equals 1.5 × 4 × 0.1 − 0.5 × 0.1 for four
        // characters 0.1 wide.
        EXPECT_NEAR(x, 10.55, 1e-9);
        EXPECT_NEAR(y, 5, 1e-9);
        EXPECT_EQ(plat::menu_item_text(mech, four_cc("MCun")), "Undo Symbols");
    });
    // One module undo removes all three objects of the group.
    s.menu(mech, "MCun");
    s.then([] {
        for (int i = before + 1; i <= before + 3; ++i) EXPECT_FALSE(live(static_cast<std::int16_t>(i))) << i;
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(Symbols, AReferenceTextTooLongIsRefusedWithTheQuestionOpenAndCancelTakesTheSymbolAway) {
    Session s;
    static std::int16_t before = 0;
    s.then([] { before = last_object(); });
    s.menu(mech, "MCsy").hit(11).hit(1);
    s.then([] { post_click(click_point); });
    // The "too long" alert, answered with its button 1, leaves the question open with the text as
    // typed; its Cancel, item 2, then takes the symbol away.
    s.then([] { answers().expect("too long", 1); });
    s.type(3, std::string(73, 'A')).hit(1);
    s.then([] { EXPECT_EQ(front_text(3), std::string(73, 'A')); }).hit(2);
    s.then([] {
        for (int i = before + 1; i <= last_object(); ++i) EXPECT_FALSE(live(static_cast<std::int16_t>(i))) << i;
    });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

TEST(Symbols, OkWithoutAChoiceAddsNothingAndItsUndoRemovesNothing) {
    Session s;
    // Static, so the later steps' lambdas read the line's slot without capturing it.
    static std::int16_t line = 0;
    s.then([] { line = api_addline1(0, 0, 3, 4); });
    // A second hit on item 7 leaves it lit rather than clearing it; item 5 then moves the
    // highlight.
    s.menu(mech, "MCsy").hit(7).hit(7).then([] { EXPECT_TRUE(lit(7)); });
    s.hit(5).then([] {
        EXPECT_TRUE(lit(5));
        EXPECT_FALSE(lit(7));
    });
    s.hit(2);
    // Cancel on the first dialog leaves the module undo disabled.
    s.then([] { EXPECT_FALSE(plat::menu_item_enabled(mech, four_cc("MCun"))); });
    s.menu(mech, "MCsy").hit(1);
    // OK with no choice adds nothing yet enables Undo Symbols; the undo file is empty (highest
    // index -1), so the undo keeps the line and disables the item again.
    s.then([] {
        EXPECT_EQ(last_object(), line);
        EXPECT_TRUE(plat::menu_item_enabled(mech, four_cc("MCun")));
        EXPECT_EQ(plat::menu_item_text(mech, four_cc("MCun")), "Undo Symbols");
        EXPECT_EQ(undo_file_highest_index(), -1);
    });
    s.menu(mech, "MCun").then([] {
        EXPECT_TRUE(live(line));
        EXPECT_FALSE(plat::menu_item_enabled(mech, four_cc("MCun")));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(Symbols, WithoutTheLibraryTheProgramRunsAndSymbolsSaysSo) {
    Session s;
    s.then([] {
        std::filesystem::remove(UserAppSupportFSRef.path / "Geolib");
        // The module starts again and finds no library.
        CustomEventRec e{};
        e.code = 6;
        MechMain(&e);
        e.code = 0;
        MechMain(&e);
    });
    s.menu(mech, "MCsy").hit(8).hit(1);
    // The chosen symbol is not placed: message 6 of table 5512 shows, the last slot stays 35, the
    // empty drawing's, and the undo item is still enabled.
    s.then([] { EXPECT_TRUE(message_shows(5512, 6)); }).hit(1);
    s.then([] {
        EXPECT_EQ(last_object(), 35);
        EXPECT_TRUE(plat::menu_item_enabled(mech, four_cc("MCun")));
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(Symbols, WithoutItsTrackingBlockTheModuleRefusesToPlace) {
    Session s;
    s.then([] {
        CustomEventRec e{};
        e.code = 6;
        MechMain(&e);
        // Only the next allocation fails, so the module's start-up after code 6 runs without its
        // tracking block and placing reports the same message as a missing library.
        plat::fail_next_allocations(1);
        e.code = 0;
        MechMain(&e);
    });
    s.menu(mech, "MCsy").hit(4).hit(1);
    s.then([] { EXPECT_TRUE(message_shows(5512, 6)); }).hit(1);
    s.then([] { EXPECT_EQ(last_object(), 35); });
    EXPECT_EQ(s.run(), 0);
}

}  // namespace
