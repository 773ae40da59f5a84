// Digitizer set-up in the running program with a scripted tablet: the
// mapping of two reference points worked out by hand, the check box that
// waits for both points, the keys, Cancel, refused points, and a line drawn
// with the pen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/menu_items.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "commands/interaction/pointer_input.h"
#include "platform/ui/cursors.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/tablet.h"
#include "shell/tool_palette.h"
#include "store/files.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/units.h"
#include "tests/support/drawing_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::test;

namespace {

constexpr double tol = 1e-9;
constexpr const char* no_scale = "give no scale";

struct Point2 {
    std::int32_t x, y;
};

struct Mapping {
    double scale, rotation, world_x, world_y;
    std::int32_t pivot_x, pivot_y;
};

Mapping mapping_now() { return {dig_xscale, dig_rotation, dig_xworld, dig_yworld, dig_xpivot, dig_ypivot}; }

void expect_mapping(const Mapping& m, const Mapping& want) {
    EXPECT_NEAR(m.scale, want.scale, tol);
    EXPECT_NEAR(m.rotation, want.rotation, 1e-6);
    EXPECT_NEAR(m.world_x, want.world_x, tol);
    EXPECT_NEAR(m.world_y, want.world_y, tol);
    EXPECT_EQ(m.pivot_x, want.pivot_x);
    EXPECT_EQ(m.pivot_y, want.pivot_y);
}

plat::Dialog* dialog() { return plat::front_dialog(); }
// The set-up dialog is the one in front (the palettes are dialogs too).
bool setup_open() {
    plat::Dialog* d = dialog();
    return d && plat::dialog_visible(d) && plat::item_kind(plat::dialog_item(d, 16)) == plat::ItemKind::check_box &&
           plat::item_kind(plat::dialog_item(d, 12)) == plat::ItemKind::edit_text;
}
bool shown(int item) { return plat::item_visible(plat::dialog_item(dialog(), item)); }
bool box_enabled() { return plat::item_hilite(plat::dialog_item(dialog(), 16)) != 255; }
std::string field(int item) { return plat::item_text(plat::dialog_item(dialog(), item)); }

// The world fields read plain decimal numbers.
void decimal_units(Session& s) {
    s.then([] { units_defs.units_code = uc_inch_decimal; });
}

void open_setup(Session& s) { s.menu(kMySettingMenu, "STdg"); }

// The pen pressed and lifted at a tablet point.
void tap(Session& s, Point2 p) {
    s.tablet(p.x, p.y, 1);
    s.tablet(p.x, p.y, 0);
}

// Takes both points and types their world coordinates; the dialog stays open.
void take_points(Session& s, Point2 t1, const char* x1, const char* y1, Point2 t2, const char* x2, const char* y2) {
    s.hit(3);
    tap(s, t1);
    s.type(12, x1).type(13, y1);
    s.hit(4);
    tap(s, t2);
    s.type(12, x2).type(13, y2);
}

// The first worked example: 100 units over 1000 counts along x, point 1 at world (0, 10).
const Mapping first_mapping{0.1, 0, 0, 10, 1000, 2000};

// Calibrates with the first example and presses OK; the mode box as `mode` asks.
void calibrate_first(Session& s, bool mode = false) {
    decimal_units(s);
    open_setup(s);
    take_points(s, {1000, 2000}, "0", "10", {2000, 2000}, "100", "10");
    if (mode) s.hit(16);
    s.hit(1);
}

struct Case {
    Point2 t1, t2;
    const char *x1, *y1, *x2, *y2;
    Mapping want;
    Point2 probe;
    double probe_x, probe_y;
};

class Digitizer : public testing::Test {
protected:
    void SetUp() override { plat::script_tablet(true); }
    void TearDown() override { plat::script_tablet(false); }
};

}  // namespace

// Worked by hand: 100 world units over 1000 counts along x is 0.1 a count,
// and (1500, 2300) lies (500, 300) counts from the pivot: (50, 30) + (0, 10).
// The slanted pair lies 1000 counts apart at atan2(800, 600) = 0.927295
// radians; turned back by that, (600, 800) lies on the world x axis.
TEST_F(Digitizer, TwoReferencePointsGiveTheMappingWorkedOutByHand) {
    const Case cases[] = {
        {{1000, 2000}, {2000, 2000}, "0", "10", "100", "10", {0.1, 0, 0, 10, 1000, 2000}, {1500, 2300}, 50, 40},
        {{0, 0}, {600, 800}, "0", "0", "50", "0", {0.05, -0.927295, 0, 0, 0, 0}, {600, 800}, 50, 0},
    };
    for (const Case& c : cases) {
        Session s;
        decimal_units(s);
        open_setup(s);
        take_points(s, c.t1, c.x1, c.y1, c.t2, c.x2, c.y2);
        s.hit(16);
        s.hit(1);
        s.then([c] {
            EXPECT_FALSE(setup_open());
            expect_mapping(mapping_now(), c.want);
            EXPECT_EQ(digitizer_mode, 1);
            EXPECT_TRUE(plat::tablet_events_taken());
            EXPECT_TRUE(plat::pointer_hidden_over_main());
            plat::script_tablet_report(c.probe.x, c.probe.y, 0);
            double x, y;
            std::uint16_t button;
            read_mouse(&x, &y, &button);
            EXPECT_NEAR(x, c.probe_x, 1e-9);
            EXPECT_NEAR(y, c.probe_y, 1e-9);
        });
        EXPECT_EQ(s.run(), 0);
        // The pointer shows again as the program ends.
        EXPECT_FALSE(plat::pointer_hidden_over_main());
        set_digitizer_mode(0);
    }
}

TEST_F(Digitizer, ScriptedPressesDrawALineInDrawingUnits) {
    Session s;
    calibrate_first(s, true);
    static std::int16_t n0 = 0;
    s.then([] {
        ASSERT_EQ(digitizer_mode, 1);
        objopts->dblclick_mode = 1;
        units_defs.increment = 0;  // no increment lattice
        n0 = number_of_objects;
        plat::post_item_hit(addDPtr, tool_line);
    });
    tap(s, {1500, 2300});
    tap(s, {2500, 2300});
    s.then([] {
        ASSERT_EQ(number_of_objects, n0 + 1);
        const ObjectRec r = stored(n0);
        EXPECT_EQ(obj_kind(r), ok_line);
        EXPECT_NEAR(rec_f64(r, obj::ref_x), 50, tol);
        EXPECT_NEAR(rec_f64(r, obj::ref_y), 40, tol);
        EXPECT_NEAR(rec_f64(r, line::dx), 100, tol);
        EXPECT_NEAR(rec_f64(r, line::dy), 0, tol);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    set_digitizer_mode(0);
}

TEST_F(Digitizer, TheModeBoxWaitsForBothPointsInThisUseOrAnEarlierOne) {
    Session s;
    open_setup(s);
    s.then([] {
        ASSERT_TRUE(setup_open());
        // Pen presses are reference points here, never mouse clicks too.
        EXPECT_TRUE(plat::tablet_events_taken());
        EXPECT_FALSE(box_enabled());
        EXPECT_TRUE(shown(8));
        EXPECT_FALSE(shown(6) || shown(7) || shown(9));
    });
    tap(s, {300, 400});
    s.then([] {
        EXPECT_TRUE(shown(6));
        EXPECT_FALSE(shown(8));
        EXPECT_FALSE(box_enabled());
    });
    s.hit(4);
    s.then([] {
        EXPECT_TRUE(shown(9));
        EXPECT_FALSE(shown(6));
        // A click on the disabled box changes nothing.
        plat::post_item_hit(dialog(), 16);
    });
    s.then([] {
        EXPECT_EQ(plat::item_value(plat::dialog_item(dialog(), 16)), 0);
        EXPECT_FALSE(box_enabled());
    });
    tap(s, {900, 400});
    s.then([] {
        EXPECT_TRUE(shown(7));
        EXPECT_TRUE(box_enabled());
    });
    s.hit(2);
    open_setup(s);
    s.then([] {
        EXPECT_TRUE(box_enabled());
        EXPECT_TRUE(shown(6));
    });
    s.hit(2);
    EXPECT_EQ(s.run(), 0);
}

// Return reaches OK: with no points taken it is refused, so the dialog stays.
TEST_F(Digitizer, EscapeDoesNothingAndReturnAndEnterPressOk) {
    Session s;
    decimal_units(s);
    open_setup(s);
    s.key(27);
    s.then([] {
        EXPECT_TRUE(setup_open());
        answers().expect(no_scale, 1);
    });
    s.key('\r');
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_TRUE(setup_open());
    });
    take_points(s, {1000, 2000}, "0", "10", {2000, 2000}, "100", "10");
    s.key('\r');
    s.then([] {
        EXPECT_FALSE(setup_open());
        EXPECT_NEAR(dig_xscale, 0.1, tol);
    });
    open_setup(s);
    take_points(s, {1000, 2000}, "0", "10", {2000, 2000}, "200", "10");
    s.key(3);  // Enter
    s.then([] {
        EXPECT_FALSE(setup_open());
        EXPECT_NEAR(dig_xscale, 0.2, tol);
    });
    EXPECT_EQ(s.run(), 0);
}

// Cancel keeps the mapping and the counts: OK on the next use, with no new
// points, makes the first mapping again.
TEST_F(Digitizer, CancelAfterTakingPointsKeepsTheOldMappingAndCounts) {
    const Mapping first = first_mapping;
    Session s;
    calibrate_first(s);
    open_setup(s);
    take_points(s, {50, 60}, "5", "6", {4000, 60}, "7", "8");
    s.hit(2);
    s.then([first] {
        EXPECT_FALSE(setup_open());
        expect_mapping(mapping_now(), first);
        EXPECT_EQ(digitizer_mode, 0);
        EXPECT_FALSE(plat::pointer_hidden_over_main());
        EXPECT_FALSE(plat::tablet_events_taken());
    });
    open_setup(s);
    s.then([] {
        EXPECT_EQ(field(12), "0.0000");
        EXPECT_EQ(field(13), "10.0000");
    });
    s.hit(1);
    s.then([first] {
        EXPECT_FALSE(setup_open());
        expect_mapping(mapping_now(), first);
    });
    EXPECT_EQ(s.run(), 0);
}

TEST_F(Digitizer, PointsThatGiveNoScaleAreRefusedAndTheOldMappingStays) {
    const Mapping first = first_mapping;
    struct Bad {
        Point2 t2;
        const char* x2;
    };
    // One place on the tablet; one world x.
    for (const Bad bad : {Bad{{700, 700}, "100"}, Bad{{2000, 2000}, "0"}}) {
        Session s;
        calibrate_first(s);
        open_setup(s);
        take_points(s, {700, 700}, "0", "10", bad.t2, bad.x2, "10");
        s.then([] { answers().expect(no_scale, 1); });
        s.hit(1);
        s.then([first] {
            EXPECT_TRUE(answers().done());
            ASSERT_TRUE(setup_open());
            expect_mapping(mapping_now(), first);
        });
        s.hit(2);
        s.then([first] { expect_mapping(mapping_now(), first); });
        EXPECT_EQ(s.run(), 0);
    }
}

TEST_F(Digitizer, TheMenuItemWantsAStylusOrPuck) {
    for (const bool plugged : {false, true}) {
        plat::script_tablet(plugged);
        Session s;
        s.then([plugged] { EXPECT_EQ(plat::menu_item_enabled(kMySettingMenu, four_cc("STdg")), plugged); });
        EXPECT_EQ(s.run(), 0);
    }
}
