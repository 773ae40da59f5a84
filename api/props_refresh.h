// The Properties palette shows the default properties; a module that changes
// them has it refreshed. The palette lives above the extension interface
// and installs its refresh when it is built.
#pragma once

namespace drav {

using PropsRefresh = void (*)();
// Gives back the refresh it replaces.
PropsRefresh set_props_refresh(PropsRefresh f);
void refresh_props_window();

}  // namespace drav
