// Where the palettes and the small command windows were last, as the
// preferences keep them between runs.
#pragma once

#include "platform/core/qd_types.h"

namespace drav {

// Window positions from the preferences, "StatusPos" to "WindPosMessages".
constexpr int lastpnt_count = 13;
extern plat::Point lastpnt[lastpnt_count];
constexpr int lastpnt_messages = 12;  // the message palette

}  // namespace drav
