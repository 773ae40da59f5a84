// Turning the current object with a blinking preview, and the group with a
// rubber line from its pivot; both end as one undoable turn (operation 16).
#pragma once

#include <cstdint>

namespace drav {

// The current object, loaded in `info` (record `indx`).
void rotate();
// Every member of the selection group about the group's pivot.
void rotate_group();

// The turn of one pass, in [0, 2 pi): the handle direction hdir and the
// cursor direction cdir from the pivot. Free with no step (step at or below
// `small_tol`) the handle follows the cursor; free with a step the turn is
// whole steps, counted toward zero from the nearer way round; fixed, the
// handle goes to the direction `target`.
double rotate_delta(bool free, double step, double target, double hdir, double cdir);
// The direction a group's rubber line takes: free with a step, the cursor's
// own direction in whole steps counted toward zero; in [0, 2 pi).
double group_direction(bool free, double step, double target, double cdir);

}  // namespace drav
