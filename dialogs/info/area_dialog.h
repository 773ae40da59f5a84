// The area and moments window (dialog 461): the area and perimeter of the
// region inside the built hatch boundary and, on request, its moments.
#pragma once

#include "platform/ui/dialogs.h"

namespace drav {

// Runs dialog 461 until it is closed.
void calculate();
// Takes a division count above 1 typed into item 4; the field then shows
// the count in force.
void get_divisions(plat::Dialog* dialog);
void show_area(plat::Dialog* dialog);
void show_moments(plat::Dialog* dialog);

}  // namespace drav
