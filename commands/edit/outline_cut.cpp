/*
 * Cuts an object along a closed outline, either a rectangle's or polygon's picked with it or, in a
 * fence cut, the fence's own values, and in a fence cut also copies whole objects lying inside.
 * outline_intr_rect puts the outline record second and dispatches on the kind of the other record.
 * Each routine gets crossings from an intersection helper and, in a fence cut, checks fence_room
 * before adding records. Outside a fence it also cuts the outline object and lets part_delete keep
 * the chosen pieces. The records' indices ind1 and ind2 and the `fence` flag are shared store
 * globals.
 */
#include "commands/edit/outline_cut.h"

#include <cmath>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "commands/edit/break_command.h"
#include "commands/edit/cut_links.h"
#include "commands/edit/fence_cut.h"
#include "commands/edit/part_cut.h"
#include "store/crossing_snap.h"
#include "store/geometry.h"
#include "store/intersections.h"
#include "store/object_snap.h"
#include "store/record_ops.h"
#include "store/record_store.h"

namespace drav {

namespace {

// Message number for show_error when the polygon being cut yields no outline outside a fence cut.
constexpr int err_no_outline = 123;

using Outline = std::vector<double>;

// The outline of rec2, or the fence's while a fence cut runs.
Outline other_outline(const ObjectRec& rec) {
    // In a fence cut the outline is the first ten values of fncepnts, whatever rec is. A null from
    // setup_poly gives an empty outline, which callers reject because they need at least four
    // values.
    if (fence) return Outline(fncepnts, fncepnts + 10);
    int n = 0;
    const double* pts = setup_poly(rec, &n);
    return pts ? Outline(pts, pts + n) : Outline();
}

double ref_x_of(const ObjectRec& r) { return rec_f64(r, obj::ref_x); }
double ref_y_of(const ObjectRec& r) { return rec_f64(r, obj::ref_y); }

// Outside a fence cut the outline object is cut too and the user chooses pieces.
void cut_outline_too(std::int16_t first, int n, const Outline& outline) {
    // The records added since `first` are the pieces of the first cut. They are counted before the
    // outline itself is cut, so that part_delete can tell the two batches of pieces apart.
    const std::int16_t count1 = static_cast<std::int16_t>(number_of_objects - first);
    cut_rectangle(ind2, n, outline.data(), static_cast<int>(outline.size()));
    part_delete(ind1, ind2, first, count1, static_cast<std::int16_t>(number_of_objects - first - count1));
}

// (x, y) turned by rec's rotation about its reference point, offset from it.
void turned(const ObjectRec& rec, double u, double v, double* x, double* y) {
    double a = 0, b = 0;
    rotate_cr(u, v, &a, &b, rec_f64(rec, obj::rotation));
    *x = ref_x_of(rec) + a, *y = ref_y_of(rec) + b;
}

}  // namespace

void end_angle(const ObjectRec& rec, double* x, double* y) {
    const double e = rec_f64(rec, ell::end);
    turned(rec, rec_f64(rec, ell::radius1) * std::cos(e), rec_f64(rec, ell::radius2) * std::sin(e), x, y);
}

void outline_intr_rect(ObjectRec& rec1, ObjectRec& rec2) {
    // Outside a fence the outline must be rec2. When rec2 is not a rectangle or polygon the
    // records swap, and ind1/ind2 and the c1/c2 points swap with them, so each index and point
    // stays with its record.
    if (!fence && !rect_or_poly(rec2)) {
        std::swap(rec1, rec2);
        std::swap(ind1, ind2);
        std::swap(c1x, c2x);
        std::swap(c1y, c2y);
    }
    // Outside a fence, objects that are not rectangles, polygons, lines or ellipses are left
    // uncut. In a fence cut they are only tested as whole objects.
    if (rect_or_poly(rec1))
        outline_poly_recintr(rec2, rec1);
    else if (obj_kind(rec1) == ok_line)
        outline_lin_recintr(rec1, rec2);
    else if (obj_kind(rec1) == ok_ellipse)
        outline_arc_recintr(rec1, rec2);
    else if (fence)
        other_recintr(rec1);
}

void outline_lin_recintr(const ObjectRec& line, const ObjectRec& outline_rec) {
    const Outline outline = other_outline(outline_rec);
    if (outline.size() < 4) return;
    const double x = ref_x_of(line), y = ref_y_of(line);
    const double dx = rec_f64(line, line::dx), dy = rec_f64(line, line::dy);
    std::int16_t n = 0;
    line_poly_intersect(x, y, dx, dy, outline.data(), static_cast<int>(outline.size()), &n, 1);
    // With no crossing, a fence cut copies the line whole when its reference point is inside the
    // fence and one record fits; only that end is tested.
    if (n == 0) {
        if (fence && fnce_boundries(x, y) && fence_room(1)) set_ind1(ind1, line);
        return;
    }
    if (fence && !fence_room(3)) return;
    // Read before the cut, so that it marks where the new pieces begin.
    const std::int16_t first = number_of_objects;
    // With a single crossing, both cut points are that crossing.
    const IntrPoint p0 = objintr[0], p1 = objintr[n > 1 ? 1 : 0];
    if (!cut_line(ind1, p0.x, p0.y, p1.x, p1.y)) return;
    if (!fence) cut_outline_too(first, n, outline);
}

void outline_arc_recintr(const ObjectRec& curve, const ObjectRec& outline_rec) {
    const Outline outline = other_outline(outline_rec);
    if (outline.size() < 4) return;
    const bool cw = (rec_u16(curve, ell::flags) & ell::clockwise) != 0;
    const double b = rec_f64(curve, ell::begin), e = rec_f64(curve, ell::end);
    std::int16_t n = 0;
    arc_poly_intersect(ref_x_of(curve), ref_y_of(curve), rec_f64(curve, ell::radius1), rec_f64(curve, ell::radius2), b,
                       e, rec_f64(curve, obj::rotation), cw ? 1 : 0, outline.data(), static_cast<int>(outline.size()),
                       &n, 1);
    // An arc with no crossing is copied only in a fence cut, and only when its middle-angle point
    // lies inside the fence and arc_bounds accepts that angle.
    if (n == 0) {
        if (!fence) return;
        const double m = middle_angle(b, e, cw);
        double x = 0, y = 0;
        turned(curve, rec_f64(curve, ell::radius1) * std::cos(m), rec_f64(curve, ell::radius2) * std::sin(m), &x, &y);
        if (arc_bounds(b, e, m, cw ? 1 : 0) && fnce_boundries(x, y) && fence_room(1)) set_ind1(ind1, curve);
        return;
    }
    // Room is asked for one record per crossing plus one.
    if (fence && !fence_room(n + 1)) return;
    const std::int16_t first = number_of_objects;
    if (!cut_arc(ind1, n)) return;
    if (!fence) cut_outline_too(first, n, outline);
}

void outline_poly_recintr(const ObjectRec& outline_rec, const ObjectRec& poly) {
    int count = 0;
    const double* pts = setup_poly(poly, &count);
    if (!pts || count < 4) {
        if (!fence) show_error(err_no_outline, 0);
        return;
    }
    // The shared buffer is reused by the next outline.
    const Outline own(pts, pts + count);
    const Outline other = other_outline(outline_rec);
    std::int16_t n = 0;
    poly_poly_intersect(own.data(), count, other.data(), static_cast<int>(other.size()), &n);
    if (n > 0) {
        // Every edge becomes a line, and each crossing splits one in two.
        if (fence && !fence_room(count / 2 + 2 * n)) return;
        const std::int16_t first = number_of_objects;
        if (!cut_rectangle(ind1, n, own.data(), count)) return;
        if (!fence) cut_outline_too(first, n, other);
        return;
    }
    // With no crossing, a fence cut copies the polygon when both its reference point and an
    // opposite point are inside: the turned far corner for a rectangle, otherwise the point at the
    // end angle.
    if (!fence) return;
    double ox = 0, oy = 0;
    if (obj_kind(poly) == ok_rect)
        turned(poly, rec_f64(poly, rect::width), rec_f64(poly, rect::height), &ox, &oy);
    else
        end_angle(poly, &ox, &oy);
    if (fnce_boundries(ref_x_of(poly), ref_y_of(poly)) && fnce_boundries(ox, oy) && fence_room(1)) set_ind1(ind1, poly);
}

void other_recintr(const ObjectRec& rec) {
    ObjectRec r = rec;
    // Both test points start at the reference point, so a point object is judged by that point
    // alone.
    double x1 = ref_x_of(r), y1 = ref_y_of(r), x2 = x1, y2 = y1;
    switch (obj_kind(r)) {
    case ok_text: {
        cumstgs(ind1);
        // The character count is bits 1 to 7 of text::info (0 to 127). The far corner is estimated
        // at 1.5 widths per character less half a width: 4 characters of width 2 reach 11 across,
        // at one character height, turned.
        const int chars = (rec_u16(r, text::info) >> 1) & 0x7F;
        const double w = rec_f32(r, text::char_width), h = rec_f32(r, text::char_height);
        turned(r, w * (1.5 * chars - 0.5), h, &x2, &y2);
        break;
    }
    case ok_lindim:
        x2 = x1 + rec_f64(r, ldim::second_x);
        y2 = y1 + rec_f64(r, ldim::second_y);
        break;
    case ok_bezier:
        x2 = x1 + rec_f64(r, bez::endx);
        y2 = y1 + rec_f64(r, bez::endy);
        break;
    case ok_point: break;
    case ok_symbol: turned(r, rec_f64(r, sym::width), rec_f64(r, sym::height), &x2, &y2); break;
    case ok_angdim: {
        const double rot = rec_f64(r, obj::rotation);
        const double sx = x1 + rec_f64(r, adim::second_x), sy = y1 + rec_f64(r, adim::second_y);
        const double a = rec_f32(r, adim::angle);
        double kx = x1, ky = y1;
        // The point k is where the line through the second point at angle `a` meets the horizontal
        // through the reference point. When sin a is about zero, k stays at the reference point.
        // Both test points are then turned about k.
        if (std::fabs(std::sin(a)) > 1e-12) {
            kx = sx + (y1 - sy) / std::sin(a) * std::cos(a);
            ky = y1;
        }
        double u = 0, v = 0;
        rotate_cr(x1 - kx, y1 - ky, &u, &v, rot);
        x1 = kx + u, y1 = ky + v;
        rotate_cr(sx - kx, sy - ky, &u, &v, rot);
        x2 = kx + u, y2 = ky + v;
        break;
    }
    default: return;
    }
    if (fnce_boundries(x1, y1) && fnce_boundries(x2, y2) && fence_room(1)) {
        // The text's string was joined into `textline` for the copy.
        set_ind1(ind1, r);
    }
}

}  // namespace drav
