// The dimension palette: four squares (items 2 to 5 of dialog 648) that
// start the linear, angular, radial and datum dimension commands; a double
// click first opens the item's option dialog. A square whose command is not
// built is drawn grey and a single click on it does nothing.
#pragma once

#include <cstdint>

#include "dialogs/tool_settings/dimension_settings.h"  // the option dialogs
#include "platform/ui/dialogs.h"
#include "shell/construct_palette.h"
#include "shell/palette_command.h"  // dimnum

namespace drav {

constexpr int dimension_palette_id = 648;
constexpr int first_dimension = 2, last_dimension = 5;
// The palette's place in lastpnt.
constexpr int dimension_palette_pos = 6;

extern plat::Dialog* dimDPtr;  // null while closed

// The dimension command of each item, run as dim_objects(item); null while
// it is not built.
extern PaletteCommand dimension_commands[last_dimension + 1];
bool dimension_built(int item);

void sett_dimension();
void dodimension(int item);
void dimension_singleclick(int item);
void dimension_doubleclick(int item);

}  // namespace drav
