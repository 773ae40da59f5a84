// The one event loop: every wait for input is a pass of gobbleoskeys.
#pragma once

#include <cstdint>

#include "base/loop_state.h"  // myEvent
#include "platform/ui/events.h"

namespace drav {

// One pass: takes and dispatches one event. Non-zero when an event came.
int gobbleoskeys(int mask);
// The same pass without waiting when nothing is queued: the polls inside
// long loops (redraws, listings) only look, so they never stretch the loop.
int look_oskeys(int mask);
void Cursor_adjust();
void Handle_update(plat::Window* window);
void RedrawWindow(plat::Window* window);
void Get_Drawing();
void Handle_activate();
int kbd_event();
int cmdkey_pressed();
int charcode();

}  // namespace drav
