// The drawing's units and the sizes its renderers give arrows, markers,
// dimension parts, wide lines, dashes and text ("Units" and "Output Units").
#pragma once

#include "dialogs/common/dialog_helpers.h"

namespace drav {

// 'STun': runs the window until OK or Cancel; 0, or the status of the
// failed window creation (nothing shown then).
int CreateUnitsWindow();

// Item of the Units window's drawing-unit pop-up for each unit code and
// back; the real-unit pop-up likewise.
int units_popup_item(int code);
int units_popup_code(int item);
int real_unit_popup_item(int code);
int real_unit_popup_code(int item);

// 'STou': made and filled, null when the window cannot be made.
DialogPtr DrawOutputUnitsWindow();
// Runs it until OK or Cancel, then disposes of it.
void RunOutputUnitsWindow(DialogPtr window);
// The window of the running 'STou', null otherwise.
extern DialogPtr windOutputUnits;
void OutputUnitsCommand();

}  // namespace drav
