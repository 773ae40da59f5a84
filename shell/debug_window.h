// A floating window of diagnostic lines, written top to bottom and wrapping
// to the top; the line after the last one written is kept empty.
#pragma once

#include <cstdint>

#include "platform/ui/dialogs.h"

namespace drav {

extern plat::Dialog* debugDPtr;
extern std::int16_t whichline;

void new_debug_window();
// 0 hides the window; otherwise shows it, or empties it when it is shown.
void sett_debug(int flag);
// One line; a nonzero pause waits in the Pause window after it.
void debugstuff(const char* text, int pause);

}  // namespace drav
