// The dialogs of building the selection group: the add/remove question of
// the selection window, and the criteria of kind and properties.
#pragma once

namespace drav {

// Dialog 630: adds the objects the window (x, y, width, height) touches, or
// the others, to the group, or removes them.
void buildbyfence(double x, double y, double width, double height);
// Lends them to the group builder.
void install_group_dialogs();

}  // namespace drav
