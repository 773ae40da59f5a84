// The values of a plain hatch: spacing, offset, angle and hatch number.
#pragma once

namespace drav {

// The angle folded into the right half plane: 0 to pi/2 or 3 pi/2 to 2 pi.
double adjust_angle(double a);
// Stores confirmed values into the drawing's settings: a spacing of 0 keeps
// the present one, the offset is reduced below the spacing.
void take_hatch_values(double spacing, double offset, double degrees, int number);
// Dialog 457; 1 when confirmed, 0 when cancelled.
int define_hatch();

}  // namespace drav
