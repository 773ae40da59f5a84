// The store's executor reaches the extend, crossing break and chamfer
// workers through hooks set here.
#pragma once

namespace drav {

void install_corner_edits();

}  // namespace drav
