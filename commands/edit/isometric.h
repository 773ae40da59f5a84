// Projecting the selection group onto an isometric plane or back, in place
// about the group's handle or as copies placed by clicks; one operation 31
// per projection.
#pragma once

#include <cstdint>

#include "store/undo.h"

namespace drav {

void iso_group();
// The worker of operation 31 for record i. 1 when the record was projected.
int isoit(std::int16_t i, double bx, double by, double px, double py, int copy, int forward);
// The projection's rotations and scales for the plane and the iso angle a
// (radians); false when they would not make a projection that can be undone.
bool iso_parameters(int plane, double a, double* r1, double* sx, double* sy, double* r2);

void install_isometric(CopyingCommands& c);

}  // namespace drav
