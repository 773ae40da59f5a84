// Group building by number, as the old Group submenu numbered it.
#pragma once

namespace drav {

// 1 properties, 2 window, 3 kind, 4 inverse, 6 new.
void build_commands(int n);
// At once when idle, else after the running command ends.
void do_build_commands(int n);

}  // namespace drav
