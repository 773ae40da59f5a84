// The tangent command: lines that touch circles, arcs, ellipses and
// polygons, from a point, common to two circles, or parallel, at right
// angles or at a chosen angle to a picked line; each one undoable.
#pragma once

#include "base/tool_options.h"

namespace drav {

void tangent(ObjOptsRec& opts);

// The angle dialog: shows `shown_degrees`; 1 with the typed angle in
// degrees in *degrees after OK, 0 after Cancel. It lives with the dialogs,
// which install it at start-up; until then 'D' does nothing.
using TangentAngleDialog = int (*)(double shown_degrees, double* degrees);
void set_tangent_angle_dialog(TangentAngleDialog ask);

}  // namespace drav
