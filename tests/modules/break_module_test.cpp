// Break Lines of the Architectural and Mechanical menus on the real
// program: the pieces against hand-worked places, their preset style, the
// wrong-object alert and the module undo.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "base/paths.h"
#include "api/api_calls.h"
#include "modules/lib/undo_file.h"
#include "modules/lib/style_presets.h"
#include "platform/ui/menus.h"
#include "store/files.h"
#include "tests/modules/module_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::test;

namespace {

// Menu numbers for the Architectural and Mechanical menus. The break items are "ARbl" and "MCbl",
// and their undo items are "ARun" and "MCun".
constexpr int arch = 6, mech = 7;

// Checks that the style set_odd_style gave is back in force. The break draws its pieces in the
// preset style, so it must restore the user's style afterwards; what labels any failure.
void expect_odd_style(const char* what) {
    const SavedStyle s = save_style();
    EXPECT_EQ(s.level, 20) << what;
    EXPECT_EQ(s.pen, 4) << what;
    EXPECT_EQ(s.colour, 9) << what;
    EXPECT_EQ(s.density, 2) << what;
    EXPECT_EQ(s.width, 5) << what;
    EXPECT_EQ(s.style, 3) << what;
}

// The break presets draw thin solid black lines on level 1.
void expect_preset_style(std::int16_t i) {
    // Filled in the order level, pen, colour, density, width and style, so "property k" in a
    // failure names one of these by that order.
    std::int16_t v[6] = {};
    api_getobj_level(i, &v[0]);
    api_getobj_pen(i, &v[1]);
    api_getobj_color(i, &v[2]);
    api_getobj_linedensity(i, &v[3]);
    api_getobj_linewidth(i, &v[4]);
    api_getobj_linestyle(i, &v[5]);
    const std::int16_t want[6] = {1, 1, 255, 1, 1, 1};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(v[k], want[k]) << "piece " << i << " property " << k;
}

// Index of the line draw_line adds; the tests expect each piece at the indices just after it, in
// the order the break adds them.
std::int16_t g_line = 0;

// Queued as a session's first step: a line from (0, 0) to (100, 0), selected for the break and
// drawn in the odd style so later checks can tell the style came back. The hand-worked places
// below assume text height 2.
void draw_line() {
    set_odd_style();
    api_set_textheight(2);
    g_line = api_addline1(0, 0, 100, 0);
    // A failed ASSERT here returns from draw_line alone, not from the test.
    ASSERT_GT(g_line, 0);
    api_set_selobj(g_line);
}

TEST(BreakLines, LongBreakCutsTheLineWithAZAndUndoGivesItBack) {
    Session s;
    s.then(draw_line).menu(arch, "ARbl");
    // Item 3 lights item 5, and item 4 turns 5 off and lights 6, so one choice shows at a time.
    // The test then takes item 3, the long break, and presses OK as item 1.
    s.hit(3).then([] { EXPECT_TRUE(lit(5)); }).hit(4).then([] {
        EXPECT_FALSE(lit(5));
        EXPECT_TRUE(lit(6));
    });
    s.hit(3).hit(1);
    s.then([] {
        // The halves stop 1.125 either side of the middle 50, at 48.875 and 51.125, each running
        // in from its far end. Uprights rise to y 2 and drop to y -2 at the gap's edges, and the
        // diagonal joins their tips.
        const double want[5][4] = {{0, 0, 48.875, 0},
                                   {100, 0, 51.125, 0},
                                   {51.125, 2, 51.125, 0},
                                   {48.875, -2, 48.875, 0},
                                   {51.125, 2, 48.875, -2}};
        for (int k = 0; k < 5; ++k) {
            const auto i = static_cast<std::int16_t>(g_line + 1 + k);
            ASSERT_TRUE(live(i)) << k;
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            api_getline_initx(i, &x1);
            api_getline_inity(i, &y1);
            api_getline_finx(i, &x2);
            api_getline_finy(i, &y2);
            EXPECT_NEAR(x1, want[k][0], 1e-9) << k;
            EXPECT_NEAR(y1, want[k][1], 1e-9) << k;
            EXPECT_NEAR(x2, want[k][2], 1e-9) << k;
            EXPECT_NEAR(y2, want[k][3], 1e-9) << k;
            expect_preset_style(i);
        }
        // The diagonal, added last, is both the last object and the selection.
        std::int16_t last = 0, sel = 0;
        api_get_lastobj(&last);
        EXPECT_EQ(last, g_line + 5);
        api_get_selobj(&sel);
        EXPECT_EQ(sel, g_line + 5);
        EXPECT_FALSE(live(g_line));
        expect_odd_style("after the break");
        EXPECT_TRUE(plat::menu_item_enabled(arch, four_cc("ARun")));
        EXPECT_EQ(plat::menu_item_text(arch, four_cc("ARun")), "Undo Long Break");
        // One record for each piece added, then the line deleted.
        std::ifstream in(plat::folder_path(ourvrefnum, ourDirID) / undo_file_name, std::ios::binary);
        const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_EQ(b.size(), 6u * undo_record_bytes);
        for (int k = 0; k < 6; ++k) {
            // Record k starts at k times undo_record_bytes; the adds carry the pieces' indices in
            // order, and the sixth record carries the deleted line's index.
            const UndoDataRec u = decode_undo_record(&b[static_cast<std::size_t>(k) * undo_record_bytes]);
            EXPECT_EQ(u.action, k < 5 ? undo_added : undo_deleted) << k;
            EXPECT_EQ(u.index, k < 5 ? g_line + 1 + k : g_line) << k;
        }
    });
    // One undo takes back the whole break: the five pieces go, the line returns selected, and the
    // undo item is disabled.
    s.menu(arch, "ARun");
    s.then([] {
        for (int k = 1; k <= 5; ++k) EXPECT_FALSE(live(static_cast<std::int16_t>(g_line + k))) << k;
        EXPECT_TRUE(live(g_line));
        std::int16_t sel = 0;
        api_get_selobj(&sel);
        EXPECT_EQ(sel, g_line);
        EXPECT_FALSE(plat::menu_item_enabled(arch, four_cc("ARun")));
    });
    quit_without_saving(s);
    // Nothing queued on the session runs until run plays the steps in order; the test expects it
    // to end with 0.
    EXPECT_EQ(s.run(), 0);
}

TEST(BreakLines, ShortBreakIsTenArcsBulgingTurnAndTurnAbout) {
    Session s;
    s.then(draw_line).menu(mech, "MCbl").hit(4).hit(1);
    s.then([] {
        for (int k = 0; k < 10; ++k) {
            const auto i = static_cast<std::int16_t>(g_line + 1 + k);
            ASSERT_TRUE(live(i)) << k;
            std::int16_t type = 0;
            api_getobj_type(i, &type);
            EXPECT_EQ(type, api_type_arc);
            double cx = 0, cy = 0, r = 0;
            api_getarc_centerx(i, &cx);
            api_getarc_centery(i, &cy);
            api_getarc_radius(i, &r);
            // Ten chords of 10 with a bulge of 2 give r = (5² + 2²) / (2 × 2) = 7.25, with centres
            // 7.25 - 2 = 5.25 off the line. The centre is below for even k, so those arcs rise,
            // and above for odd k, so they dip.
            EXPECT_NEAR(r, 7.25, 1e-9) << k;
            EXPECT_NEAR(cx, 5 + 10 * k, 1e-9) << k;
            EXPECT_NEAR(cy, k % 2 ? 5.25 : -5.25, 1e-9) << k;
            expect_preset_style(i);
        }
        // The first rises to y 2 from (0, 0) to (10, 0).
        double begin = 0, end = 0;
        api_getarc_begangle(g_line + 1, &begin);
        api_getarc_endangle(g_line + 1, &end);
        // Angles come back in radians. From centre (5, -5.25), the point (10, 0) lies at
        // atan2(5.25, 5) = 46.3972 degrees and (0, 0) at 180 minus that.
        EXPECT_NEAR(begin * 180 / std::numbers::pi, 46.3972, 1e-4);
        EXPECT_NEAR(end * 180 / std::numbers::pi, 133.6028, 1e-4);
        std::int16_t sel = 0;
        api_get_selobj(&sel);
        EXPECT_EQ(sel, g_line + 10);
        EXPECT_FALSE(live(g_line));
        expect_odd_style("after the break");
        EXPECT_EQ(plat::menu_item_text(mech, four_cc("MCun")), "Undo Short Break");
    });
    s.menu(mech, "MCun");
    s.then([] {
        for (int k = 1; k <= 10; ++k) EXPECT_FALSE(live(static_cast<std::int16_t>(g_line + k))) << k;
        EXPECT_TRUE(live(g_line));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(BreakLines, ARectangleIsRefusedAndNothingChanges) {
    struct Case {
        int menu;
        int table;
    };
    // Each menu's break runs in its own session; table names the message table whose string 2 that
    // menu's alert shows.
    for (const Case c : {Case{arch, 5002}, Case{mech, 5512}}) {
        Session s;
        // Static so the capture-less steps can reach it when the session runs them.
        static std::int16_t rect = 0;
        s.then([] {
            set_odd_style();
            rect = api_addrect1(0, 0, 4, 3);
            api_set_selobj(rect);
        });
        if (c.menu == arch)
            s.menu(arch, "ARbl");
        else
            s.menu(mech, "MCbl");
        s.hit(4).hit(1);
        s.then([c] { EXPECT_TRUE(message_shows(c.table, 2)); }).hit(1);
        s.then([] {
            std::int16_t last = 0;
            api_get_lastobj(&last);
            EXPECT_EQ(last, rect);
            EXPECT_TRUE(live(rect));
            expect_odd_style("after the alert");
            // Neither undo item is enabled, so the refusal recorded nothing.
            EXPECT_FALSE(plat::menu_item_enabled(arch, four_cc("ARun")));
            EXPECT_FALSE(plat::menu_item_enabled(mech, four_cc("MCun")));
        });
        // OK without a choice does nothing either.
        s.menu(arch, "ARbl").hit(1);
        s.then([] {
            std::int16_t last = 0;
            api_get_lastobj(&last);
            EXPECT_EQ(last, rect);
        });
        quit_without_saving(s);
        EXPECT_EQ(s.run(), 0);
    }
}

// A line of no length (as a damaged record may hold) has no arcs to divide
// into: the short break refuses it; the long break draws its Z about it.
TEST(BreakLines, ALineOfNoLengthGetsNoShortBreakButALongOne) {
    Session s;
    static std::int16_t line = 0;
    s.then([] {
        api_set_textheight(2);
        line = api_addline1(3, 4, 5, 4);
        unsigned char r[128];
        ASSERT_TRUE(api_get_objrecord(line, r));
        std::fill(r + 80, r + 96, 0);  // no end offset
        ASSERT_TRUE(api_set_objrecord(line, r));
        double fx = 0;
        api_getline_finx(line, &fx);
        // With the end offset cleared, the end reads back at the start's x of 3, so the line has
        // no length.
        ASSERT_EQ(fx, 3);
        api_set_selobj(line);
    });
    // Item 4, the short break, meets the same alert string as the rectangle and adds nothing.
    s.menu(mech, "MCbl").hit(4).hit(1);
    s.then([] { EXPECT_TRUE(message_shows(5512, 2)); }).hit(1);
    s.then([] {
        std::int16_t last = 0;
        api_get_lastobj(&last);
        EXPECT_EQ(last, line);
        EXPECT_TRUE(live(line));
    });
    s.menu(mech, "MCbl").hit(3).hit(1);
    s.then([] {
        std::int16_t last = 0;
        api_get_lastobj(&last);
        // The long break still adds five pieces, and its Z keeps the 1.125 half gap and height 2
        // of the 100-long line, so its size does not follow the line's length.
        ASSERT_EQ(last, line + 5);
        // The diagonal from (3 + 1.125, 4 + 2) to (3 - 1.125, 4 - 2) passes through the line's point.
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        api_getline_initx(last, &x1);
        api_getline_inity(last, &y1);
        api_getline_finx(last, &x2);
        api_getline_finy(last, &y2);
        EXPECT_NEAR(x1, 4.125, 1e-9);
        EXPECT_NEAR(y1, 6, 1e-9);
        EXPECT_NEAR(x2, 1.875, 1e-9);
        EXPECT_NEAR(y2, 2, 1e-9);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

}  // namespace
