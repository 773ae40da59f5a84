// The object properties or geometry command: the properties window and
// the information dialog of the selection, in turn, until one is closed.
#pragma once

namespace drav {

// 1 properties first, 2 geometry first.
void modify_props_geom(int mode);

}  // namespace drav
