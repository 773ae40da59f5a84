/*
 * Plots linear and angular dimensions from the record in pinfo as leaders, dimension lines with
 * markers, and arcs. plot_ldim picks per-mode vectors in the dimension's local axes and hands them
 * to plot_do_boxdim, which turns and draws them. plot_adim finds the vertex, radius and ray
 * angles, then draws each arc by rewriting pinfo as a circular ellipse for plot_ellipse and
 * restoring it. Gap and marker lengths come from output_defs, scaled by the paper unit when
 * dimension sizes are set on paper.
 */
#include <cmath>
#include <numbers>

#include "plot/plot_engine.h"
#include "plot/plot_output.h"
#include "store/geometry.h"
#include "store/intersections.h"
#include "store/records.h"
#include "store/settings.h"

namespace drav {

namespace {

struct Vec {
    double x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator-(Vec a) { return {-a.x, -a.y}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }

Vec turned(Vec v, double angle) {
    Vec r;
    rotate_cr(v.x, v.y, &r.x, &r.y, angle);
    return r;
}

Vec unit(double angle) {
    Vec r;
    cos_sin(angle, &r.x, &r.y);
    return r;
}

// A length set on paper becomes a drawing length by the paper-unit factor; otherwise it is used as
// it stands.
double size_on_paper(double v) {
    return (output_defs.flags & of_dim_sizes_on_paper) ? v * plot_paper_unit() : v;
}

void leader(Vec from, Vec by) { plot_leader(from.x, from.y, by.x, by.y); }
void dim_line(Vec from, Vec by, std::int16_t both) { plot_do_arrow(from.x, from.y, by.x, by.y, both); }

// The six vectors of a linear dimension in its own axes, drawn from P0.
void plot_do_boxdim(Vec p0, Vec d, Vec a, Vec b, Vec c, Vec out, Vec e, Vec f, double theta) {
    // d arrives already turned by the caller, and out is turned only where it is used, so only a,
    // b, c, e and f are turned here.
    if (theta != 0) {
        a = turned(a, theta);
        b = turned(b, theta);
        c = turned(c, theta);
        e = turned(e, theta);
        f = turned(f, theta);
    }
    const std::uint16_t mode = rec_u16(pinfo, ldim::mode);
    // The first extension line starts at P0 shifted by the gap a and runs along b; the second
    // starts at the second point P0 + d.
    if (mode & ldim::ext1) leader(p0 + a, b);
    if (mode & ldim::ext2) leader(p0 + d + a, c);
    if (mode & ldim::arrows_outside) {
        const Vec o = turned(out, theta);
        dim_line(p0 + b - o, o, 0);
        dim_line(p0 + d + c + o, -o, 0);
    } else if (mode & ldim::broken) {
        dim_line(p0 + e - f, b - e + f, 0);
        dim_line(p0 + e + f, d + c - e - f, 0);
    } else {
        // One line from P0 + b to P0 + d + c, the only call here that passes 1 as the last
        // argument.
        dim_line(p0 + b, d + c - b, 1);
    }
}

}  // namespace

void plot_ldim() {
    double g = size_on_paper(output_defs.ext_line_gap);
    const double t = size_on_paper(output_defs.outside_marker_length);
    const double dx = rec_f64(pinfo, ldim::second_x), dy = rec_f64(pinfo, ldim::second_y);
    // sx and sy point the outside markers, text position and half gap along the direction of the
    // measured offset.
    const double sx = sign(dx), sy = sign(dy);
    const double h = rec_f64(pinfo, ldim::offset);
    const double w = rec_f64(pinfo, ldim::half_gap), m = rec_f64(pinfo, ldim::text_pos);
    // The gap always lies towards the dimension line.
    if (h < 0) g = -g;
    const double rot = rec_f64(pinfo, obj::rotation);
    const std::uint16_t mode = rec_u16(pinfo, ldim::mode);
    const Vec p0{rec_f64(pinfo, obj::ref_x), rec_f64(pinfo, obj::ref_y)};
    const Vec d = turned({dx, dy}, rot);
    // Horizontal example with dx = 10, dy = 4, h = 6 and no rotation: the second leader runs from
    // (10, 4) by h − dy = 2 to (10, 6), and the line joins (0, 6) to (10, 6). The aligned case
    // turns its vectors by the direction of (dx, dy), so the line runs parallel to the segment at
    // distance h.
    if (mode & ldim::horizontal)
        plot_do_boxdim(p0, d, {0, g}, {0, h}, {0, h - dy}, {sx * t, 0}, {sx * m, h}, {sx * w, 0}, rot);
    else if (mode & ldim::vertical)
        plot_do_boxdim(p0, d, {g, 0}, {h, 0}, {h - dx, 0}, {0, sy * t}, {h, sy * m}, {0, sy * w}, rot);
    else
        plot_do_boxdim(p0, d, {0, g}, {0, h}, {0, h}, {t, 0}, {m, h}, {w, 0},
                       adjust_rotation(get_radangle(dx, dy) + rot));
}

void plot_adim() {
    constexpr double pi = std::numbers::pi;
    const ObjectRec dimension = pinfo;
    const double g = size_on_paper(output_defs.ext_line_gap);
    const double k_len = size_on_paper(output_defs.dim_size_84);
    const std::uint16_t mode = rec_u16(dimension, adim::mode);
    const int marker = (mode & adim::arrow_mask) >> adim::arrow_shift;
    const bool cw = mode & adim::clockwise;

    const double r = rec_f64(dimension, obj::rotation);
    const double d96 = rec_f64(dimension, adim::arc_dist), d104 = rec_f64(dimension, adim::vertex_dist);
    const Vec p0{rec_f64(dimension, obj::ref_x), rec_f64(dimension, obj::ref_y)};
    // q is the vertex, d104 back from P0 along the first ray; the arc has radius |d96 + d104|
    // about it, so s1 and s2 are its ends on the ray at r and on the ray at a2.
    const Vec q = p0 - d104 * unit(r);
    const double radius = std::fabs(d96 + d104);
    const double a2 = adjust_rotation(r + rec_f32(dimension, adim::angle));
    const double a1 = adjust_rotation(r + rec_f32(dimension, adim::text_angle));
    const Vec p2 = p0 + turned({rec_f64(dimension, adim::second_x), rec_f64(dimension, adim::second_y)}, r);
    const Vec s1 = p0 + d96 * unit(r);
    const Vec s2 = q + radius * unit(a2);

    // k turns a ray angle into the marker direction, a quarter turn one way or the other by the
    // arc's direction; the text half gap is negated for clockwise arcs.
    const double k = cw ? pi / 2 : 3 * pi / 2;
    const double gap = cw ? adjust_rotation(-rec_f32(dimension, adim::half_gap)) : rec_f32(dimension, adim::half_gap);
    // The arc angle an outside marker spans: twice the angle get_radangle gives for (radius,
    // ±k_len).
    const double t = 2 * get_radangle(radius, cw ? -k_len : k_len);

    if (mode & adim::ext1) leader(p0 + g * unit(r), d96 * unit(r));
    if (mode & adim::ext2) leader(p2 + g * unit(a2), s2 - p2);

    // Each piece is a circle about q with no polygon sides, in the dimension's colour, running in
    // the direction given.
    auto arc = [&](double begin, double end, bool clockwise) {
        begin = adjust_rotation(begin);
        end = adjust_rotation(end);
        // Equal ends would read as a whole circle: a piece of no length is skipped.
        if (begin == end) return;
        pinfo = dimension;
        set_rec_f64(pinfo, obj::ref_x, q.x);
        set_rec_f64(pinfo, obj::ref_y, q.y);
        set_rec_f64(pinfo, ell::radius1, radius);
        set_rec_f64(pinfo, ell::radius2, radius);
        set_rec_f64(pinfo, obj::rotation, 0);
        set_obj_kind_colour(pinfo, ok_ellipse, obj_colour(dimension));
        pinfo.b[obj::density_marks] = static_cast<std::uint8_t>(pinfo.b[obj::density_marks] & ~0x0C);
        set_rec_i16(pinfo, ell::sides, 0);
        set_rec_u16(pinfo, ell::flags, clockwise ? ell::clockwise : 0);
        set_rec_f64(pinfo, ell::begin, begin);
        set_rec_f64(pinfo, ell::end, end);
        plot_ellipse();
        pinfo = dimension;
    };
    auto marker_at = [&](Vec p, double a) { plot_arrow(p.x, p.y, adjust_rotation(a), marker); };

    // Short arcs of angle t reach each end from beyond it, with the markers at the ends.
    if (mode & adim::arrows_outside) {
        arc(r - t, r, cw);
        marker_at(s1, r - k);
        arc(a2 + t, a2, !cw);
        marker_at(s2, a2 + k);
    } else {
        // arc_bounds decides whether each edge of the text gap lies on the arc; if it does the arc
        // is cut there, otherwise that piece spans the whole arc.
        if (mode & adim::broken) {
            const double lo = adjust_rotation(a1 - gap), hi = adjust_rotation(a1 + gap);
            arc(arc_bounds(r, a2, lo, cw) ? lo : a2, r, !cw);
            marker_at(s1, r + k);
            arc(arc_bounds(r, a2, hi, cw) ? hi : r, a2, cw);
        } else {
            arc(r, a2, cw);
            marker_at(s1, r + k);
        }
        marker_at(s2, a2 - k);
    }
    pinfo = dimension;
}

}  // namespace drav
