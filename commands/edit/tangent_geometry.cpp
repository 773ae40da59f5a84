#include "commands/edit/tangent_geometry.h"

#include <cmath>
#include <numbers>

#include "store/geometry.h"

namespace drav {

namespace {

constexpr double half_pi = std::numbers::pi / 2;

int sign_of(double v) { return v < 0 ? -1 : 1; }

void to_own(const TanEllipse& e, double x, double y, double* ox, double* oy) {
    rotate_cr(x - e.cx, y - e.cy, ox, oy, -e.rotation);
}

void to_drawing(const TanEllipse& e, double x, double y, double* dx, double* dy) {
    rotate_cr(x, y, dx, dy, e.rotation);
    *dx += e.cx;
    *dy += e.cy;
}

struct Touch {
    double x, y;
};

struct Entry {
    double direction;
    int side;  // +1 when the touch point lies left of the line from p to the origin
};

// The two tangents from p to the circle of radius r about the origin, as
// their directions from p: first the one whose touch point has the larger
// x, or, with p on the x axis, the larger y. Written from the polar line
// directly, so that a point close to the circle or on an axis loses no
// digits and both points are always set.
void tangents_from(double px, double py, double r, Entry* first, Entry* second) {
    const double d2 = px * px + py * py;
    const double h = std::sqrt(std::fmax(0.0, d2 - r * r));
    const double k = r * r / d2, m = r * h / d2;
    // (-py, px) is p turned left; seen from p towards the origin it points right.
    const Touch left{k * px + m * py, k * py - m * px}, right{k * px - m * py, k * py + m * px};
    const Entry l{get_radangle(left.x - px, left.y - py), 1}, rt{get_radangle(right.x - px, right.y - py), -1};
    // left.x - right.x = 2 m py, left.y - right.y = -2 m px.
    const bool left_first = std::fabs(py) > small_tol ? py > 0 : px < 0;
    *first = left_first ? l : rt;
    *second = left_first ? rt : l;
}

TanLine line_of(const Entry& e, bool outer, double sx, double sy, double rs, double lx, double ly, double rl) {
    const double al = e.direction + e.side * half_pi;
    const double as = outer ? al : e.direction - e.side * half_pi;
    const double x = lx + rl * std::cos(al), y = ly + rl * std::sin(al);
    return TanLine{x, y, sx + rs * std::cos(as) - x, sy + rs * std::sin(as) - y};
}

}  // namespace

TanEllipse tan_ellipse_of(const ObjectRec& rec) {
    return TanEllipse{rec_f64(rec, obj::ref_x), rec_f64(rec, obj::ref_y), rec_f64(rec, ell::radius1),
                      rec_f64(rec, ell::radius2), rec_f64(rec, obj::rotation)};
}

int free_tangent_line(const TanEllipse& e, double px_d, double py_d, int index, TanLine* out) {
    if (!(e.a > 0) || !(e.b > 0)) return 0;
    double px = 0, py = 0;
    to_own(e, px_d, py_d, &px, &py);
    const double a2 = e.a * e.a, b2 = e.b * e.b;
    // Inside or not is the ellipse's own equation: a discriminant is exactly
    // 0 on the major axis, so its sign after rounding decides nothing there.
    if (px * px / a2 + py * py / b2 < 1) return 0;
    const double A = py * py / b2 + px * px / a2;
    if (A == 0) return 0;
    const double B = -2 * px, K = a2 * (1 - py * py / b2);
    const double root = std::sqrt(std::fmax(0.0, B * B - 4 * A * K));
    double x1 = (2 * px + root) / (2 * A), x2 = (2 * px - root) / (2 * A);
    double y1 = 0, y2 = 0;
    if (std::fabs(py) <= small_tol) {
        // On the axis the roots are one; a rounded discriminant would part them.
        x1 = x2 = px / A;
        const double t = std::fmax(0.0, a2 - x1 * x1);
        y1 = e.b / e.a * std::sqrt(t);
        y2 = -y1;
    } else {
        y1 = (a2 - px * x1) * b2 / (a2 * py);
        y2 = (a2 - px * x2) * b2 / (a2 * py);
    }
    const int s = sign_of(y1 * (px - x1) - x1 * (py - y1));
    const int wanted = index == 0 ? 1 : -1;
    const double tx = s == wanted ? x1 : x2, ty = s == wanted ? y1 : y2;
    to_drawing(e, tx, ty, &out->x, &out->y);
    rotate_cr(px - tx, py - ty, &out->dx, &out->dy, e.rotation);
    return 1;
}

void direction_touch(const TanEllipse& e, double lx, double ly, double angle, int index, double* tx, double* ty,
                     double* dir) {
    const double line_dir = get_radangle(lx, ly);
    const double own = line_dir + angle - e.rotation;
    const double ux = std::cos(own), uy = std::sin(own);
    const double a2 = e.a * e.a, b2 = e.b * e.b;
    double x = 0, y = 0;
    if (std::fabs(ux) <= small_tol) {
        // Vertical in the own frame: the ends of the x axis.
        const int s = sign_of(-e.a * uy);
        x = s == (index == 0 ? 1 : -1) ? e.a : -e.a;
    } else {
        // y = m x + c touches where x = -a² m / c, y = b² / c.
        const double m = uy / ux;
        double c = std::sqrt(a2 * m * m + b2);
        if (index == 0) c = -c;
        x = -a2 * m / c;
        y = b2 / c;
    }
    to_drawing(e, x, y, tx, ty);
    *dir = line_dir + angle;
}

TanLine along_to_cursor(double tx, double ty, double dir, double px, double py) {
    double u = 0, v = 0;
    rotate_cr(px - tx, py - ty, &u, &v, -dir);
    TanLine l{tx, ty, 0, 0};
    rotate_cr(u, 0, &l.dx, &l.dy, dir);
    return l;
}

int common_tangents(double x1, double y1, double r1, double x2, double y2, double r2, CircleTangents* out) {
    // The smaller circle first; equal radii keep the picking order.
    double sx = x1, sy = y1, rs = r1, lx = x2, ly = y2, rl = r2;
    if (r2 < r1) {
        sx = x2, sy = y2, rs = r2;
        lx = x1, ly = y1, rl = r1;
    }
    const double d = std::hypot(lx - sx, ly - sy);
    const double r_sum = rs + rl, r_diff = rl - rs;
    // Centres within the tolerance of r_diff touch from inside: the tangents
    // would shrink to the touch point.
    if (d <= r_diff + small_tol) return err_circle_inside;
    const bool separate = d > r_sum && std::fabs(d - r_sum) > small_tol;
    const double px = sx - lx, py = sy - ly;
    Entry entries[4]{};
    if (reals_equal(rs, rl)) {
        const double a = get_radangle(lx - sx, ly - sy);
        entries[0] = Entry{a, 1};
        entries[1] = Entry{a, -1};
    } else {
        tangents_from(px, py, r_diff, &entries[0], &entries[1]);
    }
    out->count = 2;
    out->lines[0] = line_of(entries[0], true, sx, sy, rs, lx, ly, rl);
    out->lines[1] = line_of(entries[1], true, sx, sy, rs, lx, ly, rl);
    if (separate) {
        tangents_from(px, py, r_sum, &entries[2], &entries[3]);
        out->lines[2] = line_of(entries[2], false, sx, sy, rs, lx, ly, rl);
        out->lines[3] = line_of(entries[3], false, sx, sy, rs, lx, ly, rl);
        out->count = 4;
    }
    return 0;
}

int step_candidate(int index, int count, int step) {
    if (count <= 0) return 0;
    return ((index + step) % count + count) % count;
}

}  // namespace drav
