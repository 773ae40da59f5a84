// The fillet command's radius dialogs, opened when no fillet of the current
// radius fits the two objects picked.
#pragma once

#include <string>

namespace drav {

// A line and a circle or arc: the smallest radius that reaches, and the
// field. 1 when the radius typed gives a fillet, 0 on Cancel.
int line_arc_radius_dialog(double minimum, int (*try_radius)(double));
// Two circles or arcs: the field and what radii would fit. It stays open
// while the radius typed gives no fillet.
int arcs_radius_dialog(int (*try_radius)(double), void (*texts)(std::string* t, int again));
// Lends them to the fillet command.
void install_fillet_radius_dialogs();

}  // namespace drav
