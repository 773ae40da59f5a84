/*
 * Moves the drawing cursor with the mouse and records button presses. update_cursor snaps the
 * reading, converts it to the screen and clamps it, and redraws only when the snapped point has
 * changed; a new press goes to button_pressed in either case.
 */
#include "shell/pointer_tracking.h"

#include "base/command_loop.h"
#include "commands/interaction/blink.h"
#include "commands/interaction/pointer_input.h"
#include "display/graphics_unit.h"
#include "platform/core/raster.h"
#include "platform/ui/events.h"
#include "shell/coordinate_palette.h"
#include "shell/restraints_palette.h"
#include "store/object_snap.h"
#include "store/settings.h"

namespace drav {

// Clamps a screen point into the viewport, x to xl..xr and y to yb..yt.
void viewclip(double* x, double* y) {
    if (*x > viewport.xr) *x = viewport.xr;
    if (*x < viewport.xl) *x = viewport.xl;
    if (*y > viewport.yt) *y = viewport.yt;
    if (*y < viewport.yb) *y = viewport.yb;
}

void update_cursor() {
    plat::PortSaver saver;
    read_mouse(&abs_x, &abs_y, &abs_z);
    double x = abs_x, y = abs_y;
    snap_it(&x, &y);
    double sx = x, sy = y;
    world_screen(&sx, &sy);
    viewclip(&sx, &sy);
    // Movement within one snap step changes nothing here, so the cursor is not redrawn.
    if (x == last_x && y == last_y) {
        if (abs_z && !touched) button_pressed();
        return;
    }
    blinkOffIfNecessary();
    cur_stop();
    last_x = x;
    last_y = y;
    scrn_x = sx;
    scrn_y = sy;
    cur_go();
    display_coordinates(last_x, last_y);
    if (abs_z && !touched) button_pressed();
}

void button_pressed() {
    plat::PortSaver saver;
    whatbutt = abs_z;
    // Clearing abs_z and setting touched keep the same press from being handled twice.
    abs_z = 0;
    coord_avail = 1;
    touched = 1;
    if (!bell_allowed) return;
    if (digitizer_mode) plat::sys_beep();
    bell_allowed = 0;
    zpos_x = last_x;
    zpos_y = last_y;
    // A one-shot object snap lasts one click.
    if ((misc_defs.snap_mode == 3 || misc_defs.snap_mode == 4) && snap_on && !movehandle) {
        update_ref(zpos_x, zpos_y);
        restraint_snap_item(snap_item_of_mode(prevsnapmode));
        misc_defs.snap_mode = prevsnapmode;
        snap_eqn = 0;
    }
    update_status_line();
}

void update_status_line() { display_coordinates(last_x, last_y); }

}  // namespace drav
