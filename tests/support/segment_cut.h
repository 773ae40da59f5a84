// The part of a segment inside an axis-parallel box, by the parameter range
// each edge leaves: Liang and Barsky's clipping, written apart from the
// program's own clipping for tests to check it against.
#pragma once

#include <algorithm>

namespace drav::test {

// The part of (x1, y1)-(x2, y2) inside l..r x b..t into out (x1, y1, x2, y2);
// false when nothing of it is inside.
inline bool inside_part(double x1, double y1, double x2, double y2, double l, double r, double b, double t,
                        double out[4]) {
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x1 - l, r - x1, y1 - b, t - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double s = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, s);
        else
            t1 = std::min(t1, s);
    }
    if (t0 > t1) return false;
    out[0] = x1 + t0 * dx, out[1] = y1 + t0 * dy, out[2] = x1 + t1 * dx, out[3] = y1 + t1 * dy;
    return true;
}

}  // namespace drav::test
