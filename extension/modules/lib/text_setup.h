// Text Setup: the default text width and height typed or taken from one of
// five presets scaled by the line-style scale, the spacings one and a half
// times them, and the default text font picked from a list.
#pragma once

#include <cstdint>

#include "extension/modules/lib/module_table.h"

namespace drav {

// The line-style scale of the output settings, read from workfile record 3.
double line_style_scale();
// Entry n of the module's text table, its width and height times the scale.
void setTextSize(const ModuleTable& t, std::int16_t n);
// The font dialog: OK sets the highlighted font, Cancel nothing.
void fontSetup();
// The command.
void text_setup(const ModuleTable& t);

}  // namespace drav
