// Centre Line of the Mechanical menu on the real program: the dashed cross
// against hand-worked places, refused objects and answers, and the undo.
#include <gtest/gtest.h>

#include <cstdint>

#include "api/api_calls.h"
#include "modules/lib/module_menus.h"
#include "modules/lib/undo_file.h"
#include "platform/ui/menus.h"
#include "store/files.h"
#include "tests/modules/module_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::test;

namespace {

// Menu number of the Mechanical menu, whose Centre Line item is "MCcl" and whose undo item is
// "MCun".
constexpr int mech = 7;

// Index of the circle, arc or ellipse each test adds; the cross's six lines are expected at the
// indices just after it.
std::int16_t g_round = 0;

void expect_cross(double cx, double cy) {
    // Offsets from the centre as the tests draw them, with radius 10 and answer 2. The vertical
    // axis comes first, top down, then the horizontal, left to right; each is an outer dash out to
    // 15, a short dash across the centre and the other outer dash, with gaps of 1 between.
    const double want[6][4] = {{0, 15, 0, 2},  {0, 1, 0, -1},  {0, -2, 0, -15},
                               {-15, 0, -2, 0}, {-1, 0, 1, 0}, {2, 0, 15, 0}};
    std::int16_t last = 0;
    api_get_lastobj(&last);
    ASSERT_EQ(last, g_round + 6);
    for (int k = 0; k < 6; ++k) {
        const auto i = static_cast<std::int16_t>(g_round + 1 + k);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        api_getline_initx(i, &x1);
        api_getline_inity(i, &y1);
        api_getline_finx(i, &x2);
        api_getline_finy(i, &y2);
        EXPECT_NEAR(x1, cx + want[k][0], 1e-9) << k;
        EXPECT_NEAR(y1, cy + want[k][1], 1e-9) << k;
        EXPECT_NEAR(x2, cx + want[k][2], 1e-9) << k;
        EXPECT_NEAR(y2, cy + want[k][3], 1e-9) << k;
        std::int16_t width = 0, pen = 0;
        api_getobj_linewidth(i, &width);
        api_getobj_pen(i, &pen);
        // Width comes out 1 even when the current width is 3, while the pen follows the current
        // pen 4.
        EXPECT_EQ(width, 1) << k;
        EXPECT_EQ(pen, 4) << k;
    }
    std::int16_t sel = 0;
    api_get_selobj(&sel);
    EXPECT_EQ(sel, g_round + 6);
    EXPECT_TRUE(live(g_round));
}

TEST(CentreLine, ACircleGetsItsCrossAndUndoSelectsTheCircleAgain) {
    Session s;
    s.then([] {
        api_set_linewidth(3);
        api_set_pen(4);
        g_round = api_addcircle1(0, 0, 10);
        api_set_selobj(g_round);
    });
    // The dialog asks with string 2 of table 5501 in item 4; the answer goes in item 3, and OK is
    // item 1.
    s.menu(mech, "MCcl").then([] { EXPECT_EQ(front_text(4), GetMyLocalCFString(5501, 2)); });
    s.type(3, "2").hit(1);
    s.then([] {
        expect_cross(0, 0);
        EXPECT_EQ(plat::menu_item_text(mech, four_cc("MCun")), "Undo Centre Line");
    });
    s.menu(mech, "MCun");
    s.then([] {
        for (int k = 1; k <= 6; ++k) EXPECT_FALSE(live(static_cast<std::int16_t>(g_round + k))) << k;
        std::int16_t sel = 0;
        api_get_selobj(&sel);
        EXPECT_EQ(sel, g_round);
        EXPECT_TRUE(live(g_round));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(CentreLine, AnArcGetsTheCrossOfItsWholeCircle) {
    Session s;
    s.then([] {
        api_set_pen(4);
        // Centre (3, -7) and radius 10 with a short span of angle, yet the cross reaches as far as
        // the full circle's.
        g_round = api_addarc1(3, -7, 10, 0.3, 1.2, 1);
        api_set_selobj(g_round);
    });
    s.menu(mech, "MCcl").type(3, "2").hit(1);
    s.then([] { expect_cross(3, -7); });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(CentreLine, AnEllipseIsRefused) {
    Session s;
    s.then([] {
        const double cx = 0, cy = 0, r1 = 10, r2 = 5;
        g_round = api_addellipse1(&cx, &cy, &r1, &r2);
        api_set_selobj(g_round);
    });
    // The ellipse gets string 4 of table 5512, and nothing is added or recorded.
    s.menu(mech, "MCcl").then([] { EXPECT_TRUE(message_shows(5512, 4)); }).hit(1);
    s.then([] {
        std::int16_t last = 0;
        api_get_lastobj(&last);
        EXPECT_EQ(last, g_round);
        EXPECT_FALSE(plat::menu_item_enabled(mech, four_cc("MCun")));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(CentreLine, AnAnswerThatIsNoLengthAboveZeroIsAskedAgainBeforeTheUndoIsTouched) {
    Session s;
    s.then([] {
        g_round = api_addcircle1(0, 0, 10);
        api_set_selobj(g_round);
        // What an earlier command left to take back.
        std::int16_t ref = -1;
        // A fresh undo file gets one add record for the circle, and the undo item is enabled under
        // a length-prefixed title.
        createUndoFile(&ref);
        saveChanges(undo_added, g_round, 0, 0, 0, 0, 0, 0, nullptr, ref);
        closeUndoFile(&ref);
        enableMenuItem(mech_module_menu, module_undo_item, reinterpret_cast<const unsigned char*>("\x0cUndo Earlier"));
    });
    s.menu(mech, "MCcl");
    // Text, zero and a negative each bring string 5; OK on the alert returns to the dialog, which
    // keeps the typed answer.
    for (const char* bad : {"x", "0", "-1"})
        s.type(3, bad).hit(1).then([] { EXPECT_TRUE(message_shows(5512, 5)); }).hit(1);
    // Item 2 then closes the dialog with nothing drawn. The undo item stays enabled and the file's
    // highest index is still the circle's, so the earlier record survives.
    s.then([] { EXPECT_EQ(front_text(3), "-1"); }).hit(2);
    s.then([] {
        std::int16_t last = 0;
        api_get_lastobj(&last);
        EXPECT_EQ(last, g_round);
        EXPECT_TRUE(plat::menu_item_enabled(mech, four_cc("MCun")));
        EXPECT_EQ(undo_file_highest_index(), g_round);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

}  // namespace
