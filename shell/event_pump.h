// The one event loop: every wait for input is a pass of gobbleoskeys.
#pragma once

#include <cstdint>

#include "base/loop_state.h"  // myEvent
#include "platform/ui/events.h"
#include "shell/palette_table.h"  // the postponement codes

namespace drav {

extern std::uint16_t snapidle;   // restraints clicks act at once while 1
extern std::uint16_t windowidle; // window-button clicks act at once while 1

// One pass: takes and dispatches one event. Non-zero when an event came.
int gobbleoskeys(int mask);
// The same pass without waiting when nothing is queued: the polls inside
// long loops (redraws, listings) only look, so they never stretch the loop.
int look_oskeys(int mask);
int getevent(int mask, plat::EventRecord* event);
int postpone_event(std::int16_t code, std::int16_t item);
int postpone_symbol(plat::Window* window, plat::Point* point);
int postpone_snap(std::int16_t code, std::int16_t item);
int postpone_window(std::int16_t code, std::int16_t item);
int isdoubleclick();
void Cursor_adjust();
void Handle_update(plat::Window* window);
void RedrawWindow(plat::Window* window);
void Get_Drawing();
void Handle_activate();
int kbd_event();
int cmdkey_pressed();
int charcode();

// Test hook: the postponed command waiting for replay (0 when none).
std::int16_t postponed_code();
std::int16_t postponed_item();
// Test hook: a run that ended with a command postponed leaves none for the next.
void forget_postponed();

// The input window or the properties palette while it is the program's
// window clicked last and still shown, else null: keys that reach another
// window of the program belong to its fields.
plat::Dialog* typing_palette();
// A run that ended with the palette in front leaves no front for the next.
void forget_typing_palette();

}  // namespace drav
