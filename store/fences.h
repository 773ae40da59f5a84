// The fences of the selection group: the rectangles it was built by window
// with. A stretch moves only the points that lie inside them.
#pragma once

#include <cstdint>

namespace drav {

struct FenceNode {
    double x, y;    // lower left corner
    double dx, dy;  // width and height, never negative
    double rotation;
    FenceNode* next;
};

extern FenceNode* grpfnce;  // newest first; null when the group was not built by window
// Counts the times the list was freed, so an operation that moved points
// inside fences knows whether those fences still stand.
extern std::uint32_t fence_generation;

// Pushes a fence; a negative width or height moves the corner. Without
// memory error 102 and nothing is added.
void gfnce_link(double x, double y, double dx, double dy, double rotation);
// 1 when (x, y) lies inside a fence (edges and 1e-7 beyond count), which
// then moves it by (dx, dy); else 0 and the point stays.
int in_fence(double* x, double* y, double dx, double dy);
void move_fences(double dx, double dy);
void free_fences();

}  // namespace drav
