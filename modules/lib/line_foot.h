// The foot of the perpendicular from a point on a line, which the text notes'
// leaders and the wall cutting both need.
#pragma once

namespace drav {

// O = P1 + t (P2 - P1), the point of the line through P1 and P2 nearest P;
// t is 0 at P1 and 1 at P2. A line of no length has no direction: the
// answer is false and O is P1 with t 0, so nothing divides by zero.
bool calcIntersectXY(double x1, double y1, double x2, double y2, double px, double py, double* ox, double* oy,
                     double* t);

}  // namespace drav
