// Text Setup: the default text width and height typed or taken from one of
// five presets in plotted inches, made drawing lengths through the paper
// unit and the plot scale, the spacings one and a half times them, and the
// default text font picked from a list.
#pragma once

#include <cstdint>

#include "modules/lib/module_table.h"

namespace drav {

// Drawing units in one plotted inch: the paper unit's share of an inch over
// the plot scale, both read from workfile record 3.
double plotted_inch_scale();
// Entry n of the module's text table, its width and height times that.
void setTextSize(const ModuleTable& t, std::int16_t n);
// The font dialog: OK sets the highlighted font, Cancel nothing.
void fontSetup();
// The command.
void text_setup(const ModuleTable& t);

}  // namespace drav
