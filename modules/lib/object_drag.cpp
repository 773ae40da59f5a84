/*
 * Records an object's reference point, handle and pivot before a drag. When the drag ends, it
 * either moves handle and pivot to the drop or restores the reference point.
 */
#include "modules/lib/object_drag.h"

#include "api/api_calls.h"

namespace drav {

DragStart drag_start(std::int16_t index) {
    DragStart s;
    api_getobj_initx(index, &s.ix);
    api_getobj_inity(index, &s.iy);
    api_getobj_handlepoint(index, &s.hx, &s.hy);
    api_getobj_pivotpoint(index, &s.vx, &s.vy);
    return s;
}

void apply_drag(std::int16_t index, const DragStart& s, std::int16_t r, double px, double py, double* x, double* y) {
    if (r == 0) {
        api_setobj_handlepoint(index, px, py);
        // The pivot keeps its offset from the handle. For example, moving the handle from (1,1) to
        // (4,3) moves a pivot at (2,5) to (5,7).
        api_setobj_pivotpoint(index, s.vx + (px - s.hx), s.vy + (py - s.hy));
        *x = px;
        *y = py;
    } else if (r == 1 || r == 2) {
        api_setobj_initx(index, s.ix);
        api_setobj_inity(index, s.iy);
    }
}

}  // namespace drav
