// The geometry of tangent lines: tangents of one ellipse through a point or
// with a given direction, and the common tangents of two circles. Circles,
// arcs, ellipses and polygons are taken as the full ellipse of their two
// radii, centre and rotation.
#pragma once

#include "store/records.h"

namespace drav {

struct TanEllipse {
    double cx, cy;     // centre
    double a, b;       // radius 1 along the own x axis, radius 2 along y
    double rotation;   // radians
};

// A line from (x, y) along (dx, dy).
struct TanLine {
    double x, y, dx, dy;
};

TanEllipse tan_ellipse_of(const ObjectRec& rec);

// The tangent through the cursor (px, py), from its touch point to the
// cursor; index 0 or 1 chooses between the two touch points. 0 when the
// cursor lies inside the ellipse and no tangent exists.
int free_tangent_line(const TanEllipse& e, double px, double py, int index, TanLine* out);

// The touch point (tx, ty) of the tangent that runs at `angle` against the
// vector (lx, ly), index 0 or 1 for the two sides, and the tangent's
// direction in the drawing.
void direction_touch(const TanEllipse& e, double lx, double ly, double angle, int index, double* tx, double* ty,
                     double* dir);

// From (tx, ty) along `dir` to the foot of the perpendicular from (px, py).
TanLine along_to_cursor(double tx, double ty, double dir, double px, double py);

struct CircleTangents {
    int count;          // 4 for circles apart, else 2
    TanLine lines[4];   // 0, 1 outer, 2, 3 inner; each from the larger circle to the smaller
};

constexpr int err_circle_inside = 25;

// The common tangents of the circles picked first (1) and second (2).
// 0, or err_circle_inside when one circle lies inside or touches the other
// from inside, so that no tangent can be drawn.
int common_tangents(double x1, double y1, double r1, double x2, double y2, double r2, CircleTangents* out);

// The candidate after (step +1) or before (step -1) index among count.
int step_candidate(int index, int count, int step);

}  // namespace drav
