#include "commands/interaction/pointer_input.h"

#include "base/command_loop.h"
#include "base/loop_state.h"
#include "display/graphics_unit.h"
#include "platform/core/clock.h"
#include "platform/ui/cursors.h"
#include "platform/ui/events.h"
#include "platform/ui/tablet.h"
#include "store/geometry.h"

namespace drav {

double mselx = 0, msely = 0;
std::uint16_t mselz = 0;
std::int16_t digitizer_mode = 0;
std::int32_t dig_xpivot = 0, dig_ypivot = 0;
double dig_rotation = 0, dig_xscale = 0, dig_yscale = 0, dig_xworld = 0, dig_yworld = 0;
std::int16_t ADBIndex = 0;

namespace {

// A pen held down this long without a report is no longer waited for.
constexpr std::uint32_t silent_ticks = 30;

}  // namespace

int openTablet(std::int16_t* index) {
    *index = 0;
    return plat::tablet_known() ? 1 : 0;
}

int getTabletCoordinates(std::int16_t, std::int32_t* x, std::int32_t* y, std::uint8_t* button) {
    plat::TabletReport r;
    if (!plat::take_tablet_report(&r)) return 0;
    *x = r.x;
    *y = r.y;
    *button = static_cast<std::uint8_t>(r.button);
    return 1;
}

int closeTablet(std::int16_t) {
    plat::take_tablet_events(false);
    return 1;
}

int disableSystemCursor(std::int16_t) {
    plat::hide_pointer_over_main(true);
    return 1;
}

int enableSystemCursor(std::int16_t) {
    plat::hide_pointer_over_main(false);
    return 1;
}

void set_digitizer_mode(int on) {
    digitizer_mode = on ? 1 : 0;
    plat::take_tablet_events(on != 0);
}

void update_mouse(double h, double v, int button) {
    if (mselz) return;
    mselx = h;
    msely = v;
    mselz = static_cast<std::uint16_t>(button);
}

void read_mouse(double* x, double* y, std::uint16_t* button) {
    plat::TabletReport r;
    if (digitizer_mode && !plat::take_tablet_report(&r)) {
        // The tablet went away: the mouse gives the points again.
        set_digitizer_mode(0);
        enableSystemCursor(ADBIndex);
    }
    if (digitizer_mode) {
        double rx, ry;
        rotate_cr(static_cast<double>(r.x) - dig_xpivot, static_cast<double>(r.y) - dig_ypivot, &rx, &ry, dig_rotation);
        *x = rx * dig_xscale + dig_xworld;
        *y = ry * dig_yscale + dig_yworld;
        // A press gives one point, however long the pen stays down.
        *button = r.pressed ? 1 : 0;
        mselz = 0;
        return;
    }
    double px = mselx + viewport.xl;
    double py = ydots - msely + viewport.yb;
    screen_world(&px, &py);
    *x = px;
    *y = py;
    *button = mselz;
    mselz = 0;
}

void reset_input() {
    mselz = 0;
    if (!digitizer_mode) return;
    // Taking the reports forgets a press not yet read.
    plat::TabletReport r;
    while (plat::take_tablet_report(&r) && r.button) {
        // A pen held still with no report for a while is a silent tablet: no more waiting.
        if (plat::ticks() - r.when > silent_ticks || globalch || quit || plat::termination_requested()) break;
        if (!loop_pump(plat::everyEvent)) plat::busy_wait_step();
    }
}

}  // namespace drav
