// The properties palette: the properties new objects take, also changed
// while a drawing command runs, so the object in hand takes them at once.
#pragma once

#include <cstdint>

#include "dialogs/common/dialog_helpers.h"

namespace drav {

// 'PLpp': creates the palette on first use, then shows or hides it; 0 or
// the window-creation error.
int SettingsProperties();
// Fills the palette again from the defaults, shown or hidden.
void UpdatePropsWindow();
// The palette while it exists (hidden or shown), else null.
DialogPtr properties_palette();
bool properties_palette_visible();
// Its place in lastpnt.
constexpr int props_palette_pos = 4;
// Forgets the palette (the program ends, between tests, or when the
// palettes are put back in their standard places).
void forget_properties_palette();

}  // namespace drav
