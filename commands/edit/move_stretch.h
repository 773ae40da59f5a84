// Moving the current object or the group by a dragged displacement, and
// stretching the group: only the points inside its fences move.
#pragma once

#include <cstdint>

namespace drav {

void move_group();
// 1 with the vector a click accepted in *dx, *dy.
int stretchxy(double* dx, double* dy);
void move_key_options(int key);
// Draws the stretch vector in XOR; 1.
int blinkline();
void stretch_group(double dx, double dy, std::uint16_t stretch, std::uint16_t draw);
// Operation 14 on record i, loaded in `info`: 0 unchanged, 1 changed, 2 a
// stretch left it without size and deleted it (undeletably, unchanged).
int mve_scl(double dx, double dy, std::uint16_t stretch, std::int16_t i, std::uint16_t draw);

}  // namespace drav
