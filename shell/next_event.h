// Where the event pump's events come from: the queue or, first, a click
// that was postponed until the running command ended. The wait for a
// double click's second press reads through here too.
#pragma once

#include <cstdint>

#include "base/loop_state.h"  // myEvent, the click isdoubleclick reads
#include "api/custom_event.h"
#include "platform/ui/events.h"
#include "shell/palette_table.h"  // the postponement codes

namespace drav {

extern std::uint16_t snapidle;    // restraints clicks act at once while 1
extern std::uint16_t windowidle;  // window-button clicks act at once while 1

// What comes before any wait for input, here and in a window a command
// opens between two changes: the session's mark made true and the change
// made so far put into the workfile.
void keep_change_before_wait();
// The next event, 0 when none came (or a postponed click was replayed instead).
int getevent(int mask, plat::EventRecord* event);
// The next getevent only looks, never waiting when nothing is queued (on),
// or waits as usual again (off).
void only_look_next(bool on);
// A click that ends the running command and is replayed once it ended: 1
// when postponed, 0 when its owner is idle and it acts at once.
int postpone_event(std::int16_t code, std::int16_t item);
int postpone_symbol(plat::Window* window, plat::Point* point);
int postpone_snap(std::int16_t code, std::int16_t item);
int postpone_window(std::int16_t code, std::int16_t item);
// Whether the click in hand (myEvent) is the first of a double click.
int isdoubleclick();
// The event as the tool modules receive it with a broadcast.
ModuleEventFields module_fields(const plat::EventRecord& e);

// Test hook: the postponed command waiting for replay (0 when none).
std::int16_t postponed_code();
std::int16_t postponed_item();
// Test hook: a run that ended with a command postponed leaves none for the next.
void forget_postponed();

}  // namespace drav
