// Scaling the current object with a blinking preview or by typed factors,
// and the group with a rubber line from its pivot; both end as one
// undoable scaling (operation 17).
#pragma once

namespace drav {

// The current object, loaded in `info` (record `indx`).
void scale();
// Every member of the selection group about the group's pivot.
void scale_group();
// 1 when the objects to be scaled (the current one, or the group's) may be
// scaled by unequal factors.
int allow_unprop();

}  // namespace drav
