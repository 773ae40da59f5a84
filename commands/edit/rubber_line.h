// The rubber line a transform shows while its vector or direction is chosen,
// and the handle it starts from.
#pragma once

#include <cstdint>

namespace drav {

struct RubberLine {
    double x = 0, y = 0;    // start
    double dx = 0, dy = 0;  // to the end
    std::int16_t style = 1, colour = 0;
};

// Draws `line` in XOR on the drawing window, so a second call takes it off; 1.
int draw_rubber_line(const RubberLine& line);

// The selection's pivot and handle; a handle on the pivot gives no direction,
// so it is put ten pixels to the right at the view's scale (1 where the view
// gives no scale).
void handle_beside_pivot(double* hx, double* hy, double* px, double* py);

}  // namespace drav
