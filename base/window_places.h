// Where the palettes and the small command windows were last, as the
// preferences keep them between runs, and where a dialog first appears.
#pragma once

#include "platform/core/qd_types.h"
#include "platform/ui/dialogs.h"

namespace drav {

// Window positions from the preferences, "StatusPos" to "WindPosMessages".
constexpr int lastpnt_count = 13;
extern plat::Point lastpnt[lastpnt_count];
constexpr int lastpnt_messages = 12;  // the message palette

// Horizontally centred on the main screen, 40 pixels below its top.
void center_the_dialog(plat::Dialog* dialog);

}  // namespace drav
