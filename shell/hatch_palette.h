// The hatch palette: pick the objects bounding a region, build the boundary,
// hatch it with plain lines; its pick face steers a running pick loop.
#pragma once

#include <cstdint>

#include "platform/ui/dialogs.h"

namespace drav {

constexpr int palette_hatch = 13;
constexpr int hatch_palette_pos = 8;  // its place in lastpnt
constexpr std::int16_t modeless_properties = 9, modeless_input = 10, modeless_hatch = 13;

extern plat::Dialog* windHatch;         // made once, then only hidden and shown
extern std::int16_t hatchWindVisible;
extern std::int16_t modelessActive;     // the modeless edit running: 13 the hatch palette's pick loop

int sett_htch();
int SettingsHatch();
void SetInitialDialogValues(plat::Dialog* window);
// A hit of one of the palette's controls, or its close box.
void hatch_palette_hit(int item);
void HatchCloseEventHandlerProc();
void hatch(int code);
// 1 when a click may go on while a modeless edit runs; 0 refuses it (beep).
int finish_modeless(int part, plat::Window* window, plat::Dialog* dialog);
// Hooks of the lower floors: the preference, the idle rules, the view commands.
void install_hatch_palette();

}  // namespace drav
