/*
 * Finds the foot of the perpendicular from a point to a line through two points, with its
 * parameter along the line.
 */
#include "modules/lib/line_foot.h"

namespace drav {

bool calcIntersectXY(double x1, double y1, double x2, double y2, double px, double py, double* ox, double* oy,
                     double* t) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double length2 = dx * dx + dy * dy;
    // Written as a negated comparison so a NaN length also takes the degenerate branch.
    if (!(length2 > 0)) {
        *ox = x1;
        *oy = y1;
        *t = 0;
        return false;
    }
    *t = (dx * (px - x1) + dy * (py - y1)) / length2;
    *ox = x1 + *t * dx;
    *oy = y1 + *t * dy;
    return true;
}

}  // namespace drav
