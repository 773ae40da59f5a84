// Taking objects apart: a placed symbol into its pieces, a line into equal
// parts, a circle, arc or ellipse into arcs of itself, a rectangle, polygon
// or Bézier curve into the lines it is drawn with. One operation 19; the
// objects are deleted (undeletably) and the pieces appended.
#pragma once

#include <cstdint>

#include "store/records.h"

namespace drav {

void explode();
// The worker of operation 19 for record i; undoing brings the object back.
// 1 when the record changed.
int explodeit(int undoing, std::int16_t i);

// Appends rec's outline, as it is drawn, as line records; the number
// appended (fewer when the workfile filled: error 66 and `aborted`).
int explodeobj(const ObjectRec& rec);

// Installs the copy, explode and isometric commands into the store's
// operation executor and Group dispatcher.
void install_copying_commands();

}  // namespace drav
