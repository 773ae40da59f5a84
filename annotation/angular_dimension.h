// The angular dimension command: the angle between two picked lines or
// edges, or given by a vertex and a point on each leg, single, from a base
// leg or as a chain, stored as one angular dimension object followed by its
// text records; then the text placed freely, on the arc with the arc broken
// around it, or at the arc's middle.
#pragma once

#include "base/tool_options.h"

namespace drav {

void dim_ang(ObjOptsRec& opts);

}  // namespace drav
