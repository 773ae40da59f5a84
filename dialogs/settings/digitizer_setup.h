// Digitizer set-up: two reference points taken from the tablet, their world
// coordinates typed, make the mapping by which the tablet gives points in
// drawing units; a check box switches digitizer mode.
#pragma once

#include <cstdint>

#include "dialogs/common/dialog_helpers.h"
#include "platform/ui/events.h"

namespace drav {

// The menu command 'STdg': runs the dialog to its end.
void digitizer_setup();
// The dialog's filter: polls the tablet for the current point, then acts as dlgFilter.
bool mydlgFilter(DialogPtr dialog, plat::EventRecord* event, std::int16_t* item);
// Writes x and y as lengths into the world fields of the open dialog.
void show_coords(double x, double y);
// A program starts with no reference points and no mapping.
void forget_digitizer_setup();

}  // namespace drav
