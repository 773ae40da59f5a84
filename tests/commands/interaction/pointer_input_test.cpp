// Points from the tablet in digitizer mode: the calibrated mapping, one
// point a press, the mouse again once the tablet is gone, and no wait on a
// tablet gone silent.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "commands/interaction/pointer_input.h"
#include "platform/ui/cursors.h"
#include "platform/ui/tablet.h"

using namespace drav;

namespace {

class PointerInput : public testing::Test {
protected:
    void SetUp() override {
        plat::script_tablet(true);
        // A slanted mapping off the origin: pivot (1000, -500), turned by 30 degrees, 0.25 units a count.
        dig_xpivot = 1000;
        dig_ypivot = -500;
        dig_rotation = std::numbers::pi / 6;
        dig_xscale = dig_yscale = 0.25;
        dig_xworld = 7;
        dig_yworld = -3;
        set_digitizer_mode(1);
    }
    void TearDown() override {
        set_digitizer_mode(0);
        plat::script_tablet(false);
    }
};

struct Read {
    double x, y;
    std::uint16_t button;
};

Read read() {
    Read r{};
    read_mouse(&r.x, &r.y, &r.button);
    return r;
}

}  // namespace

TEST_F(PointerInput, TheTabletPointIsTurnedScaledAndMoved) {
    // (1000 + 400, -500 + 0): 400 counts along x, turned 30 degrees, times 0.25.
    plat::script_tablet_report(1400, -500, 0);
    const Read r = read();
    EXPECT_NEAR(r.x, 7 + 100 * std::sqrt(3.0) / 2, 1e-9);
    EXPECT_NEAR(r.y, -3 + 50, 1e-9);
    EXPECT_EQ(r.button, 0);
    EXPECT_TRUE(plat::tablet_events_taken());
}

TEST_F(PointerInput, AHeldPenGivesOnePointAndATapBetweenReadsCountsOnce) {
    plat::script_tablet_report(1000, -500, 1);
    EXPECT_EQ(read().button, 1);
    EXPECT_EQ(read().button, 0);
    plat::script_tablet_report(1100, -500, 0);
    EXPECT_EQ(read().button, 0);
    plat::script_tablet_report(1100, -500, 1);
    plat::script_tablet_report(1100, -500, 0);
    EXPECT_EQ(read().button, 1);
    EXPECT_EQ(read().button, 0);
}

TEST_F(PointerInput, WhenTheTabletGoesAwayTheMouseGivesThePoints) {
    disableSystemCursor(ADBIndex);
    mselz = 0;
    update_mouse(10, 20, 1);
    plat::script_tablet(false);
    const Read r = read();
    EXPECT_EQ(digitizer_mode, 0);
    EXPECT_FALSE(plat::tablet_events_taken());
    EXPECT_FALSE(plat::pointer_hidden_over_main());
    EXPECT_EQ(r.button, 1);  // the mouse's click
}

TEST_F(PointerInput, ResetInputGivesUpOnASilentPenAndTakesNoPointFromIt) {
    plat::script_tablet_report(1000, -500, 1);
    // No start-up ran, so no pump: only the silence can end the wait.
    reset_input();
    EXPECT_EQ(read().button, 0);
    plat::script_tablet_report(1000, -500, 0);
    plat::script_tablet_report(1000, -500, 1);
    EXPECT_EQ(read().button, 1);
}
