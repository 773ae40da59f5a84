/*
 * Builds the candidate fillet arcs for a line and a circle or arc, and for two circles or arcs,
 * into the eight slots of fillary, and words the least usable radii for the radius dialogs. Each
 * fill routine clears fillary and then fills slots in pairs, 2k and 2k+1, where k picks which side
 * of the line, or of each circle, the fillet centre lies on. It reads the picked sides from l1,
 * xa1 and xa2 and the radius from users_defs. It answers 1 when at least one slot is valid.
 */
#include <cmath>

#include "base/messages.h"
#include "commands/edit/fillet.h"
#include "store/geometry.h"
#include "store/intersections.h"
#include "store/number_text.h"
#include "store/settings.h"

namespace drav::fillet {

namespace {

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

void turned(double len, double angle, double* x, double* y) { rotate_cr(len, 0, x, y, angle); }

// Whether the unbounded line of l1 meets the full circle of xa1.
bool line_meets_circle() {
    std::int16_t count = 0;
    const double r = xa1.measure;
    return arc_line_intersect(xa1.base_x, xa1.base_y, r, r, 0, two_pie, 0, 0, l1.base_x, l1.base_y, l1.far_x,
                              l1.far_y, &count, 0) != 0;
}

std::string length_text(double v) {
    char text[number_text_size];
    real_to_string(v, text, 1);
    return text;
}

std::string label(int n) {
    char text[256];
    GetMyLocalCString(text, tbl_fillet_labels, n);
    return text;
}

}  // namespace

int fill_lin_array() {
    for (FilletCandRec& c : fillary) c = FilletCandRec{};
    const double px = l1.base_x, py = l1.base_y, dx = l1.far_x, dy = l1.far_y, th = l1.measure;
    const double ax = xa1.base_x, ay = xa1.base_y, r = xa1.measure, hx = xa1.hit_x, hy = xa1.hit_y;
    const double R = users_defs.fillet_radius;
    // Half of what separates the line from the circle: the centre's perpendicular distance from
    // the line, less r. For a line along the x axis and a circle at (0, 5) with r = 2 this is (5 -
    // 2) / 2 = 1.5, so a fillet radius of 1 returns 0 here.
    const double gap = (std::fabs((ay - py) * std::cos(th) - (ax - px) * std::sin(th)) - r) / 2;
    if (R < gap) return 0;
    // The side of the line the circle was picked on; ox, oy is then R along the line's normal
    // towards that side.
    const int s = sign(cross(dx, dy, hx - px, hy - py));
    double ox = 0, oy = 0;
    turned(R, s * half_pie + th, &ox, &oy);
    const bool meets = line_meets_circle();
    const double dlen = distance(dx, dy);
    for (int k = 0; k < 4; ++k) {
        // For k 0 and 1 the centre line is the line offset by R towards the pick side, and for k 2
        // and 3 it is offset away from it. For even k the fillet touches the circle from outside
        // (centre r + R away), and for odd k from inside (|r - R| away).
        const double bx = k < 2 ? px + ox : px - ox, by = k < 2 ? py + oy : py - oy;
        const double q = (k == 0 || k == 2) ? r + R : std::fabs(r - R);
        double fx = ax, fy = ay;
        // fx, fy is the foot, on the offset line, of the perpendicular dropped from the circle's
        // centre. d is how far that foot lies from the centre, and h is half the chord that the
        // centre distance q cuts on the offset line.
        intersect(ax, ay, ox, oy, bx, by, dx, dy, &fx, &fy, 0, 0);
        const double vx = fx - ax, vy = fy - ay;
        const double d = distance(vx, vy);
        const double h = std::sqrt(std::fabs(q * q - d * d));
        const bool inside = k == 1 || k == 3;
        // Inside tangency is dropped when R exceeds r - d, that is, when the fillet circle cannot
        // fit inside. Without an intersection only k = 1 is tested.
        if ((!meets && k == 1 && R > r - d) || (meets && inside && R > r - d)) continue;
        double ux = 0, uy = 0;
        if (d < small_tol || dlen == 0) {
            // The centre lies on the offset line: the centres go along it,
            // entry 0 towards the pick point.
            const int s2 = sign(dx * (hx - fx) + dy * (hy - fy));
            if (dlen != 0) ux = s2 * h * dx / dlen, uy = s2 * h * dy / dlen;
        } else {
            const int s2 = sign(cross(vx, vy, hx - fx, hy - fy));
            turned(h, s2 * half_pie + get_radangle(vx, vy), &ux, &uy);
        }
        for (int e = 0; e < 2; ++e) {
            FilletCandRec& c = fillary[2 * k + e];
            c.valid = 1;
            c.dir_ref_x = fx, c.dir_ref_y = fy;
            c.c_x = e == 0 ? fx + ux : fx - ux;
            c.c_y = e == 0 ? fy + uy : fy - uy;
            const bool far_side = k >= 2 && meets;
            c.t1_x = far_side ? c.c_x + ox : c.c_x - ox;
            c.t1_y = far_side ? c.c_y + oy : c.c_y - oy;
            double wx = 0, wy = 0;
            turned(inside && meets ? -R : R, get_radangle(ax - c.c_x, ay - c.c_y), &wx, &wy);
            c.t2_x = c.c_x + wx, c.t2_y = c.c_y + wy;
            // The sign of the cross product from the centre to the tangent point and to the foot
            // gives the arc's turning sense. Inside tangency on a line that meets the circle turns
            // the other way.
            std::uint16_t dir = (c.t1_y - c.c_y) * (fx - c.c_x) - (c.t1_x - c.c_x) * (fy - c.c_y) >= 0 ? 1 : 0;
            if (inside && meets) dir ^= 1;
            c.dir = dir;
            // These are overwritten on every pass, so they end up holding the last slot filled;
            // pick_fillet later sets them from the chosen slot.
            l1.touch_x = c.t1_x, l1.touch_y = c.t1_y;
            xa1.touch_x = c.t2_x, xa1.touch_y = c.t2_y;
        }
    }
    // A line that misses the circle keeps only the slots of k 0 and 1.
    if (!meets)
        for (int e = 4; e < candidates; ++e) fillary[e].valid = 0;
    for (const FilletCandRec& c : fillary)
        if (c.valid) return 1;
    return 0;
}

double min_la_rad() {
    const double th = l1.measure;
    return (std::fabs((xa1.base_y - l1.base_y) * std::cos(th) - (xa1.base_x - l1.base_x) * std::sin(th)) -
            xa1.measure) /
               2 +
           small_tol;
}

int fill_arcs_array() {
    for (FilletCandRec& c : fillary) c = FilletCandRec{};
    const double c1x = xa1.base_x, c1y = xa1.base_y, r1 = xa1.measure, h1x = xa1.hit_x, h1y = xa1.hit_y;
    const double c2x = xa2.base_x, c2y = xa2.base_y, r2 = xa2.measure;
    const double R = users_defs.fillet_radius;
    const double d = distance(c2x - c1x, c2y - c1y);
    const double mx = (c1x + c2x) / 2, my = (c1y + c2y) / 2;
    const bool overlap = r1 + r2 > d;
    const double along = get_radangle(c2x - c1x, c2y - c1y);
    // a is the fillet centre's distance from the first centre and b its distance from the second.
    // Together with d they are the sides of a triangle.
    for (int k = 0; k < 4; ++k) {
        const double a = k < 2 ? r1 + R : std::fabs(r1 - R);
        const double b = (k == 0 || k == 2) ? r2 + R : std::fabs(r2 - R);
        const double s = (d + b + a) / 2;
        if (!(s > 0)) continue;
        // By the half-angle formula, theta is the triangle's angle at the first centre, between
        // the line of centres and the fillet centre. A negative q means the triangle cannot close,
        // and the pair is skipped. For centres (0,0) and (4,0), r1 = r2 = 1 and R = 1, at k = 0 we
        // get a = b = 2, d = 4, s = 4 and q = 0, so theta = 0, c = 2, and both slots get the
        // centre (2, 0).
        const double q = (s - d) * (s - b) * (s - a) / s;
        if (q < 0) continue;
        // With s - b = 0 the angle is the limit of the formula.
        const double theta = s - b == 0 ? pie : 2 * std::atan(std::sqrt(q) / (s - b));
        const double c = a * std::cos(theta);
        double px = 0, py = 0;
        turned(c, along, &px, &py);
        const double kx = c1x + px, ky = c1y + py;
        // Measured along the line of centres, which gives the side of p
        // (whichever way p points) without needing p to have a length.
        const int s3 = sign(cross(std::cos(along), std::sin(along), h1x - kx, h1y - ky));
        double ux = 0, uy = 0;
        turned(a * std::sin(theta), s3 * half_pie + along, &ux, &uy);
        bool far1 = false, far2 = false, invalid = false;
        // When the circles overlap, the side from which each tangent point is taken depends on k.
        // For k = 3 it depends on which circle sticks out beyond the other, and a radius below (r1
        // + r2 - c) / 2 leaves nothing to fit.
        if (overlap) {
            if (k == 1) far2 = true;
            if (k == 2) far1 = true;
            if (k == 3) {
                if (r1 - c - r2 > 0)
                    far1 = true;
                else if (r2 - c - r1 > 0)
                    far2 = true;
                else if (R < (r1 + r2 - c) / 2)
                    invalid = true;
            }
        }
        if (invalid) continue;
        for (int e = 0; e < 2; ++e) {
            FilletCandRec& f = fillary[2 * k + e];
            f.valid = 1;
            f.dir_ref_x = mx, f.dir_ref_y = my;
            f.c_x = e == 0 ? kx + ux : kx - ux;
            f.c_y = e == 0 ? ky + uy : ky - uy;
            double wx = 0, wy = 0;
            turned(R, far1 ? get_radangle(f.c_x - c1x, f.c_y - c1y) : get_radangle(c1x - f.c_x, c1y - f.c_y), &wx,
                   &wy);
            f.t1_x = f.c_x + wx, f.t1_y = f.c_y + wy;
            turned(R, far2 ? get_radangle(f.c_x - c2x, f.c_y - c2y) : get_radangle(c2x - f.c_x, c2y - f.c_y), &wx,
                   &wy);
            f.t2_x = f.c_x + wx, f.t2_y = f.c_y + wy;
            std::uint16_t dir = (f.t1_y - f.c_y) * (mx - f.c_x) - (f.t1_x - f.c_x) * (my - f.c_y) >= 0 ? 1 : 0;
            if ((k == 1 && overlap) || (k == 3 && r2 - c - r1 > 0)) dir ^= 1;
            f.dir = dir;
        }
    }
    for (const FilletCandRec& f : fillary)
        if (f.valid) return 1;
    return 0;
}

// Fills up to four label/length pairs of t; entries not written stay empty. Each length is a bound
// on the radius, nudged inward by small_tol.
void min_aa_rad(std::string* t, int flag) {
    for (int i = 0; i < 8; ++i) t[i].clear();
    const double d = distance(xa2.base_x - xa1.base_x, xa2.base_y - xa1.base_y);
    const double r1 = xa1.measure, r2 = xa2.measure;
    // Separate circles give one line: the half gap plus small_tol. With d = 4 and r1 = r2 = 1 that
    // is 1 + small_tol, the radius that makes the fill just touch.
    if (d > r1 + r2) {
        t[0] = label(1);
        t[1] = length_text((d - r1 - r2) / 2 + small_tol);
        return;
    }
    // When the larger radius is no more than d plus the smaller, the circles are not nested, and
    // nothing is worded.
    if ((r1 > r2 && r1 <= d + r2) || (r2 > r1 && r2 <= d + r1)) return;
    const double big = r1 > r2 ? r1 : r2, small = r1 > r2 ? r2 : r1;
    t[0] = label(flag ? 5 : 2);
    t[1] = length_text(std::fabs(big - small - d) / 2 + small_tol);
    t[2] = label(3);
    if (d > small) {
        t[3] = length_text(std::fabs((big + d + small) / 2 - small_tol));
        return;
    }
    t[3] = length_text((big + d - small) / 2 - small_tol);
    t[4] = label(4);
    t[5] = length_text((big - d + small) / 2 + small_tol);
    t[6] = label(3);
    t[7] = length_text((big + d + small) / 2 - small_tol);
}

}  // namespace drav::fillet
