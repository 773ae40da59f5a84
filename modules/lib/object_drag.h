// An object dragged by its handle while it blinks: where it started, and the
// outcome of the drag applied to it.
#pragma once

#include <cstdint>

namespace drav {

// The object's reference point, handle and pivot before the drag.
struct DragStart {
    double ix = 0, iy = 0, hx = 0, hy = 0, vx = 0, vy = 0;
};

DragStart drag_start(std::int16_t index);

// A drop (r = 0) at (px, py) brings handle and pivot along and reports the
// point; Escape or a quit (r = 1, 2) puts the object back where it started.
void apply_drag(std::int16_t index, const DragStart& s, std::int16_t r, double px, double py, double* x, double* y);

}  // namespace drav
