/*
 * Holds the idle flag, the watch-cursor state and the busy-phase answer that command_runs reads.
 * BusyPhase saves the previous answer and restores it in its destructor, so phases nest; outside
 * any phase, command_runs falls back to `idle`. watch_on and watch_off count nested calls,
 * returning to the arrow only when the count reaches zero, while clear_watch resets everything at
 * once.
 */
#include "base/idle.h"

#include "platform/ui/cursors.h"

namespace drav {

std::uint16_t idle = 0;
std::uint16_t watchon = 0;
std::int16_t watch_counter = 0;
std::int16_t MacCursorShowing = 1;

namespace {
IdleInterface g_idle_interface = nullptr;
// The innermost busy phase's answer: -1 outside them, else 1 when a command ran.
int g_phase_command = -1;
CrosshairHider g_hide_crosshair = nullptr;
}  // namespace

void set_idle_interface(IdleInterface f) { g_idle_interface = f; }
void set_crosshair_hider(CrosshairHider f) { g_hide_crosshair = f; }

void show_system_cursor() {
    // Acts only when the drawn cross-hair was showing; the cross-hair is hidden after the system
    // cursor comes back.
    if (MacCursorShowing == 0) {
        plat::show_cursor(true);
        MacCursorShowing = 1;
        if (g_hide_crosshair) g_hide_crosshair();
    }
}

std::uint16_t getidle() { return idle; }

bool command_runs() { return g_phase_command < 0 ? idle == 0 : g_phase_command == 1; }

BusyPhase::BusyPhase(bool in_command) : was_(g_phase_command) { g_phase_command = in_command ? 1 : 0; }

BusyPhase::~BusyPhase() { g_phase_command = was_; }

void setidle(int state) {
    // With an interface installed, setting `idle` is left to it.
    if (g_idle_interface)
        g_idle_interface(state);
    else
        idle = state ? 1 : 0;
}

void watch_on() {
    watchon = 1;
    show_system_cursor();
    ++watch_counter;
    plat::set_cursor(plat::Cursor::watch);
}

void watch_off() {
    // An unmatched watch_off clamps the count at 0 rather than going negative.
    if (--watch_counter <= 0) {
        watch_counter = 0;
        watchon = 0;
        plat::set_cursor(plat::Cursor::arrow);
    }
    show_system_cursor();
}

void clear_watch() {
    watchon = 0;
    watch_counter = 0;
    plat::set_cursor(plat::Cursor::arrow);
    show_system_cursor();
}

int default_objcolor() { return 255; }

}  // namespace drav
