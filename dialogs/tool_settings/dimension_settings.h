// The option dialogs of the dimension palette's commands: each answers 1
// after OK (the values stored) and 0 after Cancel.
#pragma once

#include <cstdint>

#include "platform/ui/dialogs.h"

namespace drav {

// While a linear or angular option dialog is open: the picture items of the
// chosen extension-line and marker types.
extern std::int16_t exttype;
extern std::int16_t marktype;

// Draws a picture item of the linear and angular dialogs, inverted when it
// is the chosen type.
void filldim(plat::Dialog* dialog, int item);

int lindimsetup();
int angdimsetup();
int radialdimsetup();
int datumdimsetup();

}  // namespace drav
