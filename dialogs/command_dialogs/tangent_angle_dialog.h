// The angle of a tangent against the picked line, asked in the parallel and
// normal modes of the tangent command.
#pragma once

namespace drav {

// Shows shown_degrees; 1 with the typed angle in *degrees after OK.
int tangent_angle_dialog(double shown_degrees, double* degrees);
// The tangent command reaches the dialog through this.
void install_tangent_angle_dialog();

}  // namespace drav
