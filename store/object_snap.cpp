/*
 * Moves a cursor point by the current snap mode: fraction, increment and grid modes round it onto
 * a lattice that can be shifted to pass through the user origin. Object mode moves it to the
 * nearest characteristic point or onto the outline of one chosen object, and crossing mode moves
 * it to the nearest stored crossing. info_setup_snap fills a SnapPointListRec that msnap_points
 * and the equation helpers read later. snap_obj, msnap_pts, snap_eqn and snaprec are shared
 * object-snap state, and nomore_object_snap resets them. Outlines and picks come from hooks;
 * symbols are exploded into records past number_of_objects so the piece under the pick can be
 * found.
 */
#include "store/object_snap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/command_loop.h"
#include "store/geometry.h"
#include "store/hooks.h"
#include "store/intersections.h"
#include "store/object_walk.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/symbol_library.h"

namespace drav {

namespace {

// Storage behind snap_obj; nomore_object_snap zeroes its bytes.
ObjectRec snap_obj_store{};
// Every hook stays null until its set_ function runs, and each use checks for null first.
SnapHooks g_hooks;

// The outline collected last by setup_poly.
constexpr int outline_max = 500;
// The buffer setup_poly returns; each collection overwrites it, so a caller must finish with one
// outline before asking for the next.
double g_outline[outline_max];

using Pt = SnapPointListRec::Pt;

// Writes only entries 1 to 31, so entry 0, the handle, is never overwritten. count grows to i + 1
// even when entries are skipped: with count 3, writing entry 5 gives count 6.
void pts(SnapPointListRec& list, int i, double x, double y) {
    if (i < 1 || i > 31) return;
    list.pts[i] = {x, y};
    list.count = static_cast<std::int16_t>(std::max<int>(list.count, i + 1));
}

// Silently drops points once 31 are stored (count 32).
void append(SnapPointListRec& list, double x, double y) {
    if (list.count < 32) pts(list, list.count, x, y);
}

double rx(const ObjectRec& r) { return rec_f64(r, obj::ref_x); }
double ry(const ObjectRec& r) { return rec_f64(r, obj::ref_y); }
double rot(const ObjectRec& r) { return rec_f64(r, obj::rotation); }

// Rotates an offset by the record's rotation about the origin; callers add the reference point
// themselves.
Pt turned(const ObjectRec& r, double x, double y) {
    Pt p{};
    rotate_cr(x, y, &p.x, &p.y, rot(r));
    return p;
}

bool is_polygon(const ObjectRec& r) { return (rec_u16(r, ell::flags) & ell::polygon) != 0; }
// Thirty vertices plus the centre that ell_pts appends first exactly fill the 31 slots; polygons
// with more sides are snapped like curves.
bool small_polygon(const ObjectRec& r) { return is_polygon(r) && rec_i16(r, ell::sides) <= 30; }

// Appends the outline's vertices as drawn, without the closing one.
void all_points(const ObjectRec& r, SnapPointListRec& list) {
    int n = 0;
    const double* p = setup_poly(r, &n);
    // The outline holds x, y pairs, and the test i + 1 < n - 2 skips the last pair, the closing
    // vertex. With n = 10 (five pairs), i runs 0, 2, 4, 6 and appends four vertices.
    for (int i = 0; i + 1 < n - 2 && list.count < 32; i += 2) append(list, p[i], p[i + 1]);
}

void point_pts(const ObjectRec& r, SnapPointListRec& list) { append(list, rx(r), ry(r)); }

// Start point, end point, then the midpoint.
void line_pts(const ObjectRec& r, SnapPointListRec& list) {
    const double dx = rec_f64(r, line::dx), dy = rec_f64(r, line::dy);
    append(list, rx(r), ry(r));
    append(list, rx(r) + dx, ry(r) + dy);
    append(list, rx(r) + dx / 2, ry(r) + dy / 2);
}

// Corners come from the outline, then the centre is the reference point plus half the rotated
// width–height diagonal. snap_equation expects exactly this layout: corners in 1 to 4 and the
// centre in 5.
void rect_pts(const ObjectRec& r, SnapPointListRec& list) {
    all_points(r, list);
    const Pt d = turned(r, rec_f64(r, rect::width), rec_f64(r, rect::height));
    append(list, rx(r) + d.x / 2, ry(r) + d.y / 2);
}

// The centre always goes first, in entry 1. An arc (begin != end) adds its two end points. A full
// ellipse adds eight points: 0, quart_pie and a right angle in parametric angle, plus the opposite
// of each.
void ell_pts(const ObjectRec& r, SnapPointListRec& list) {
    const double cx = rx(r), cy = ry(r);
    append(list, cx, cy);
    if (small_polygon(r)) {
        all_points(r, list);
        return;
    }
    const double r1 = rec_f64(r, ell::radius1), r2 = rec_f64(r, ell::radius2);
    const double b = rec_f64(r, ell::begin), e = rec_f64(r, ell::end);
    if (b != e) {
        const Pt s = turned(r, r1 * std::cos(b), r2 * std::sin(b));
        const Pt t = turned(r, r1 * std::cos(e), r2 * std::sin(e));
        append(list, cx + s.x, cy + s.y);
        append(list, cx + t.x, cy + t.y);
        return;
    }
    const double c45 = std::cos(quart_pie), s45 = std::sin(quart_pie);
    Pt a{r1, 0}, bb{0, r2}, ee{r1 * c45, r2 * s45}, d{-r1 * c45, r2 * s45};
    // A circle looks the same at any rotation; its points stay on the axes.
    if (r1 != r2) {
        a = turned(r, a.x, a.y);
        bb = turned(r, bb.x, bb.y);
        ee = turned(r, ee.x, ee.y);
        d = turned(r, d.x, d.y);
    }
    for (const Pt& v : {a, ee, bb, d}) append(list, cx + v.x, cy + v.y);
    for (const Pt& v : {a, ee, bb, d}) append(list, cx - v.x, cy - v.y);
}

// The character count is bits 1 to 7 of the info word. With 4 characters and width 2, width = 2 *
// (1.5 * 4 - 0.5) = 11. The nine points are the box's four corners, the four edge midpoints and
// the centre.
void words_pts(const ObjectRec& r, SnapPointListRec& list) {
    const int chars = (rec_u16(r, text::info) >> 1) & 127;
    const double w = rec_f32(r, text::char_width), h = rec_f32(r, text::char_height);
    const double width = w * (1.5 * chars - 0.5);
    const Pt R = turned(r, width, 0), U = turned(r, 0, h);
    const double x = rx(r), y = ry(r);
    append(list, x, y);
    append(list, x + R.x, y + R.y);
    append(list, x + R.x + U.x, y + R.y + U.y);
    append(list, x + U.x, y + U.y);
    append(list, x + R.x / 2, y + R.y / 2);
    append(list, x + R.x + U.x / 2, y + R.y + U.y / 2);
    append(list, x + U.x + R.x / 2, y + U.y + R.y / 2);
    append(list, x + U.x / 2, y + U.y / 2);
    append(list, x + R.x / 2 + U.x / 2, y + R.y / 2 + U.y / 2);
}

void lindim_pts(const ObjectRec& r, SnapPointListRec& list) {
    const Pt s = turned(r, rec_f64(r, ldim::second_x), rec_f64(r, ldim::second_y));
    append(list, rx(r), ry(r));
    append(list, rx(r) + s.x, ry(r) + s.y);
}

void bezier_pts(const ObjectRec& r, SnapPointListRec& list) {
    append(list, rx(r), ry(r));
    append(list, rx(r) + rec_f64(r, bez::endx), ry(r) + rec_f64(r, bez::endy));
}

// The vertex lies vertex_dist behind the reference point, along the record's rotated x axis.
void angdim_pts(const ObjectRec& r, SnapPointListRec& list) {
    const Pt s = turned(r, rec_f64(r, adim::second_x), rec_f64(r, adim::second_y));
    const Pt v = turned(r, rec_f64(r, adim::vertex_dist), 0);
    append(list, rx(r), ry(r));
    append(list, rx(r) + s.x, ry(r) + s.y);
    append(list, rx(r) - v.x, ry(r) - v.y);
}

}  // namespace

std::uint16_t snap_eqn = 0;
ObjectRec* snap_obj = &snap_obj_store;
SnapPointListRec msnap_pts;
std::int16_t snapintr = 0;
std::int16_t snapnum = 8;
std::uint16_t movehandle = 0;

void set_snap_display(int (*collect)(const ObjectRec&, double*, int), int (*list_available)()) {
    g_hooks.collect = collect;
    g_hooks.list_available = list_available;
}

void set_snap_palette(void (*snap_item_moved)(int, int)) { g_hooks.snap_item_moved = snap_item_moved; }

void set_snap_finder(int (*find)(std::int16_t*, double, double, int)) { g_hooks.find_object = find; }

int snap_item_of_mode(int mode) {
    switch (mode) {
    case snap_fraction: return 6;
    case snap_increment: return 8;
    case snap_grid: return 9;
    default: return 0;
    }
}

// The lattice offset that makes grid lines pass through the user origin; trunc keeps the sign.
// With origin 2.3 and spacing 1 the offset is 0.3, and with -2.3 it is -0.3. Both offsets are 0
// unless the grid-from-origin switch is set.
void orgshift(double sx, double sy, double* ox, double* oy) {
    *ox = *oy = 0;
    if (!(swaper & sw_grid_from_origin)) return;
    const double ux = misc_defs.user_origin_x, uy = misc_defs.user_origin_y;
    if (sx != 0) *ox = ux - std::trunc(ux / sx) * sx;
    if (sy != 0) *oy = uy - std::trunc(uy / sy) * sy;
}

// Units codes 1 and 2 round to 1/64 and codes 4 and 5 to 1/768; 0.51 in code 1 becomes 33/64.
// Other codes return v unchanged.
double snap_smallest_frac(double v) {
    switch (units_defs.units_code) {
    case 1:
    case 2: return real_round(v * 64) / 64;
    case 4:
    case 5: return real_round(v * 768) / 768;
    default: return v;
    }
}

namespace {

// The origin shift always uses 1/64, even when the units round to 1/768.
void snap_fraction_point(double* x, double* y) {
    double ox = 0, oy = 0;
    orgshift(1.0 / 64, 1.0 / 64, &ox, &oy);
    *x = snap_smallest_frac(*x - ox) + ox;
    *y = snap_smallest_frac(*y - oy) + oy;
}

// A spacing of zero (or one so small the division overflows) has no
// lattice: the point stays.
void snap_lattice(double* v, double s, double o) {
    if (s == 0) return;
    // With v = 7.3, s = 2 and o = 0.5: 6.8 / 2 = 3.4 rounds to 3, and 3 * 2 + 0.5 gives 6.5.
    const double q = real_round((*v - o) / s) * s + o;
    if (std::isfinite(q)) *v = q;
}

}  // namespace

void snap_it(double* x, double* y) {
    if (!snap_on) return;
    switch (misc_defs.snap_mode) {
    case snap_fraction:
        snap_fraction_point(x, y);
        break;
    case snap_increment: {
        const double s = units_defs.increment;
        double ox = 0, oy = 0;
        orgshift(s, s, &ox, &oy);
        snap_lattice(x, s, ox);
        snap_lattice(y, s, oy);
        break;
    }
    case snap_grid: {
        const double gx = grid_data.x_spacing, gy = grid_data.y_spacing;
        // A zero grid spacing in either direction falls back to fraction snapping for both
        // coordinates.
        if (gx == 0 || gy == 0) {
            snap_fraction_point(x, y);
            break;
        }
        double ox = 0, oy = 0;
        orgshift(gx, gy, &ox, &oy);
        snap_lattice(x, gx, ox);
        snap_lattice(y, gy, oy);
        break;
    }
    case snap_object: {
        const bool listed = g_hooks.list_available && g_hooks.list_available();
        // With no valid snap record, or an off-screen object when no display list can pick, object
        // snap is dropped and the point stays.
        if (snaprec < first_object_slot || (!get_on_screen(snaprec) && !listed)) {
            clear_object_snap();
            return;
        }
        const int kind = obj_kind(*snap_obj);
        // Only lines, rectangles and ellipses have outline equations; every other kind snaps to
        // its points even when snap_eqn is set.
        if (snap_eqn && (kind == ok_line || kind == ok_rect || kind == ok_ellipse))
            snap_equation(*snap_obj, msnap_pts, x, y);
        else
            msnap_points(x, y, msnap_pts);
        break;
    }
    case snap_crossing:
        closest_pnt(x, y, snapintr);
        break;
    default: break;
    }
}

// Searches only entries 1 to count - 1, so the handle in entry 0 is never chosen. A count of 1
// leaves the point as it is; the clamp keeps the index inside the array.
void msnap_points(double* x, double* y, const SnapPointListRec& list) {
    double best = 99999999.0;
    int at = 0;
    const int n = std::clamp<int>(list.count, 1, 32);
    for (int i = 1; i < n; ++i) {
        const double d = distance(list.pts[i].x - *x, list.pts[i].y - *y);
        if (d < best) {
            best = d;
            at = i;
        }
    }
    if (at == 0) return;
    *x = list.pts[at].x;
    *y = list.pts[at].y;
}

void closest_pnt(double* x, double* y, int n) {
    // Capped at the size of objintr; no crossings leaves the point as it is.
    n = std::min(n, objintr_size);
    if (n <= 0) return;
    int at = 0;
    double best = distance(objintr[0].x - *x, objintr[0].y - *y);
    for (int i = 1; i < n; ++i) {
        const double d = distance(objintr[i].x - *x, objintr[i].y - *y);
        if (d < best) {
            best = d;
            at = i;
        }
    }
    *x = objintr[at].x;
    *y = objintr[at].y;
}

void line_eqn(const ObjectRec& record, double* x, double* y) {
    const double dx = rec_f64(record, line::dx), dy = rec_f64(record, line::dy);
    double ix = 0, iy = 0;
    // Crosses the line with the perpendicular through the cursor, giving the foot of the
    // perpendicular. When intersect fails the point stays.
    if (intersect(rx(record), ry(record), dx, dy, *x, *y, -dy, dx, &ix, &iy, 0, 0)) {
        *x = ix;
        *y = iy;
    }
}

// Casts a ray from entry `centre` through the cursor against each edge from entry i to entry i +
// 1. The last edge wraps back to `first`. The first edge the ray reaches wins. Indexes out of
// range return 0 with the point untouched.
int snap_lines(int centre, int first, int last, double* x, double* y, const SnapPointListRec& list) {
    if (centre < 0 || centre > 31 || first < 1 || last > 31 || first > last) return 0;
    const Pt K = list.pts[centre];
    const double dx = *x - K.x, dy = *y - K.y;
    for (int i = first; i <= last; ++i) {
        const Pt a = list.pts[i];
        const Pt b = list.pts[i == last ? first : i + 1];
        const double ex = b.x - a.x, ey = b.y - a.y;
        double ix = 0, iy = 0;
        if (!intersect(a.x, a.y, ex, ey, K.x, K.y, dx, dy, &ix, &iy, 1, 0)) continue;
        const double towards = ex * dy - ey * dx;
        const double at = ex * (iy - K.y) - ey * (ix - K.x);
        // `at` equals t times `towards` when the crossing is K + t * (dx, dy). Equal signs mean t
        // > 0, so the crossing lies ahead of the cursor and not behind the centre.
        if (sign(towards) == sign(at)) {
            *x = ix;
            *y = iy;
            return 1;
        }
    }
    return 0;
}

void ellipse_eqn(const ObjectRec& record, const SnapPointListRec& list, double* x, double* y) {
    if (small_polygon(record)) {
        // Entry 1 holds the centre and entries 2 onward the polygon's vertices.
        snap_lines(1, 2, list.count - 1, x, y, list);
        return;
    }
    const double a = rec_f64(record, ell::radius1), b = rec_f64(record, ell::radius2);
    // Radii that are zero, negative or NaN leave the point as it is.
    if (!(a > 0) || !(b > 0)) return;
    const double cx = rx(record), cy = ry(record);
    double u = 0, v = 0;
    rotate_cr(*x - cx, *y - cy, &u, &v, -rot(record));
    double X = 0, Y = 0;
    if (std::fabs(u) > small_tol) {
        const double m = v / u;
        const double k = m * m + b * b / (a * a);
        // Solves x²/a² + y²/b² = 1 with y = m * x, giving X = b / sqrt(k). With a = 2, b = 1 and
        // the cursor at (1, 1): k = 1.25 and X = Y ≈ 0.894.
        X = sign(u) * std::sqrt(4 * k * b * b) / (2 * k);
        Y = m * X;
    } else {
        // Near the vertical axis the hit is simply ±b, because (b / a) * sqrt(a²) equals b for a >
        // 0.
        Y = sign(v) * (b / a) * std::sqrt(a * a);
    }
    double px = 0, py = 0;
    rotate_cr(X, Y, &px, &py, rot(record));
    *x = cx + px;
    *y = cy + py;
}

void snap_equation(const ObjectRec& record, const SnapPointListRec& list, double* x, double* y) {
    switch (obj_kind(record)) {
    case ok_line: line_eqn(record, x, y); break;
    case ok_rect:
        // Corners in 1 to 4, the centre in 5.
        if (list.count == 6) snap_lines(5, 1, 4, x, y, list);
        break;
    case ok_ellipse: ellipse_eqn(record, list, x, y); break;
    default: break;
    }
}

int rect_or_poly(const ObjectRec& record) {
    const int k = obj_kind(record);
    return k == ok_rect || (k == ok_ellipse && is_polygon(record)) ? 1 : 0;
}

// The clamp keeps whatever the hook returns inside the buffer; with no hook, *n is 0.
const double* setup_poly(const ObjectRec& record, int* n) {
    *n = 0;
    if (g_hooks.collect) *n = std::clamp(g_hooks.collect(record, g_outline, outline_max), 0, outline_max);
    return g_outline;
}

void info_setup_snap(ObjectRec& record, SnapPointListRec& list, double x, double y) {
    // The count is reset to 1 with the handle point in entry 0 before the kind adds its points.
    list.count = 1;
    list.pts[0] = {rx(record) + rec_f64(record, obj::handle_x), ry(record) + rec_f64(record, obj::handle_y)};
    switch (obj_kind(record)) {
    case ok_line: line_pts(record, list); break;
    case ok_rect: rect_pts(record, list); break;
    case ok_ellipse: ell_pts(record, list); break;
    case ok_text: words_pts(record, list); break;
    case ok_lindim: lindim_pts(record, list); break;
    case ok_bezier: bezier_pts(record, list); break;
    case ok_point: point_pts(record, list); break;
    case ok_angdim: angdim_pts(record, list); break;
    case ok_symbol: {
        // The symbol is exploded into records past number_of_objects. This routine then recurses
        // on the piece under the pick, and `record` becomes that piece's record. Restoring snaprec
        // and number_of_objects afterwards drops the exploded copy.
        const std::int16_t keep_snaprec = snaprec, keep_count = number_of_objects;
        std::int16_t first = 0, count = 0, found = snaprec;
        if (sym_explode(record, &first, &count, &found, x, y) && found != keep_snaprec && found >= first &&
            found < first + count) {
            get_info(found);
            record = info;
            info_setup_snap(record, list, x, y);
        }
        // No piece under the pick: no snap points, the point stays.
        snaprec = keep_snaprec;
        number_of_objects = keep_count;
        break;
    }
    default: break;
    }
}

// Puts the symbol's record into slot number_of_objects and expands it; on failure the slot is
// cleared and the result is 0. On success the result is 1 even when no piece lies under the pick,
// and *found then may fall outside the copy.
int sym_explode(ObjectRec& record, std::int16_t* first, std::int16_t* count, std::int16_t* found, double x,
                double y) {
    *first = number_of_objects;
    *count = 0;
    get_info(number_of_objects);
    info = record;
    if (!symb_explode(first, count)) {
        get_info(number_of_objects);
        zero_info(info);
        return 0;
    }
    old_to_new(*first, *count);
    set_valid_objects();
    chge_valid_objects(-ok_symbol);
    *found = *first;
    // *found starts at the copy's first record and is moved back before the pick search goes on
    // from it.
    move_backward(found);
    if (g_hooks.find_object && g_hooks.find_object(found, x, y, 0)) {
        get_info(*found);
        record = info;
    }
    return 1;
}

int sym_next_piece(ObjectRec& record, std::int16_t first, std::int16_t count, std::int16_t* found, double x,
                   double y) {
    std::int16_t n = *found;
    if (!g_hooks.find_object || !g_hooks.find_object(&n, x, y, 0)) return 0;
    // The search wraps: a hit outside the copy, or the same piece, means no
    // other piece lies under the pick.
    if (n == *found || n < first || n >= first + count) return 0;
    get_info(n);
    record = info;
    *found = n;
    return 1;
}

void old_to_new(std::int16_t first, std::int16_t count) {
    for (std::int16_t i = first; i < first + count; ++i) {
        get_info(i);
        // Each piece's on-screen flag follows show_record.
        put_on_screen(i, show_record(0, &info) ? 1 : 0);
    }
}

// Puts the restraints palette highlight back on the item of the previous snap mode and passes the
// old and new items to the hook. Mode 3 has no item, so nothing moves when the previous mode was
// object snap.
void clear_object_snap() {
    if (movehandle) return;
    if (misc_defs.snap_mode == snap_object) {
        const int item = snap_item_of_mode(prevsnapmode);
        if (item != 0 && item != snapnum) {
            const int old = snapnum;
            snapnum = static_cast<std::int16_t>(item);
            if (g_hooks.snap_item_moved) g_hooks.snap_item_moved(old, item);
        }
    }
    nomore_object_snap();
}

void nomore_object_snap() {
    // While a symbol handle is being placed, the whole object-snap state is kept.
    if (movehandle) return;
    if (misc_defs.snap_mode == snap_object) misc_defs.snap_mode = prevsnapmode;
    std::memset(snap_obj->b, 0, sizeof snap_obj->b);
    msnap_pts = SnapPointListRec{};
    snap_eqn = 0;
    snaprec = -1;
}

}  // namespace drav
