/*
 * Defines the command loop's shared flags and pointer state with their start values, and forwards
 * each loop_ call to the CommandLoopHooks installed by set_command_loop_hooks. While a hook is
 * null, its forwarder does nothing or returns 0. update_ref sets the reference point and then
 * passes it on through loop_ref_moved.
 */
#include "base/command_loop.h"

#include "base/loop_services.h"

namespace drav {

std::uint16_t quit = 0;
std::uint16_t aborted = 0;
std::uint16_t update_info = 0;
std::uint16_t accepted = 0;
std::uint16_t touched = 0;
// Starts on tool 2, the state between commands.
std::int16_t addnum = 2;

double last_x = 0, last_y = 0;
double keybrd_x = 0, keybrd_y = 0;
double zpos_x = 0, zpos_y = 0;
double ref_x = 0, ref_y = 0;
double abs_x = 0, abs_y = 0;
std::uint16_t abs_z = 0;
std::uint16_t whatbutt = 0;
std::uint16_t coord_avail = 0;
std::uint16_t bell_allowed = 0;
// Snapping starts on, with mode 1 as the mode a one-shot snap returns to.
std::uint16_t snap_on = 1;
std::int16_t prevsnapmode = 1;

void update_ref(double x, double y) {
    ref_x = x;
    ref_y = y;
    // The globals are set before the notification, so they already hold the new point when it is
    // passed on.
    loop_ref_moved(x, y);
}

namespace {
CommandLoopHooks g_hooks;
}  // namespace

// The whole set is copied, so members left unset in `hooks` become null again.
void set_command_loop_hooks(const CommandLoopHooks& hooks) { g_hooks = hooks; }

void loop_blink_off() {
    if (g_hooks.blink_off) g_hooks.blink_off();
}

int loop_takes_undo() { return g_hooks.take_undo ? g_hooks.take_undo() : 0; }

int loop_pump(std::uint16_t mask) { return g_hooks.pump ? g_hooks.pump(mask) : 0; }

void loop_tool_click(int item) {
    if (g_hooks.tool_click) g_hooks.tool_click(item);
}

int loop_osch_ready() { return g_hooks.osch_ready ? g_hooks.osch_ready() : 0; }

int loop_get_osch(int flag) { return g_hooks.get_osch ? g_hooks.get_osch(flag) : 0; }

void loop_status_line() {
    if (g_hooks.status_line) g_hooks.status_line();
}

}  // namespace drav
