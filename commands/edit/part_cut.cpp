/*
 * Cuts a line, an arc or a rectangle outline at given points into new records stored after the
 * last object, then settles each piece against the fence and the cut mode. fremove, fslice and
 * fcopy decide whether the source is deleted first, whether pieces inside the fence are deleted,
 * drawn or marked in cut_group, and whether pieces outside are thrown away. fnce_boundries tests
 * points against the fence kept in fncex, fncey, fncedx, fncedy and fncerot. part_delete lets the
 * user step through the pieces of up to two sources and delete them one at a time, putting back a
 * source that lost none.
 */
#include "commands/edit/part_cut.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "commands/edit/cut_links.h"
#include "commands/interaction/blink.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/object_renderer.h"
#include "display/screen.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/intersections.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"

namespace drav {

// Fence corner, signed size and rotation, read by fnce_boundries.
double fncex = 0, fncey = 0, fncedx = 0, fncedy = 0, fncerot = 0;

namespace {

constexpr double cut_tol = 1e-7;
constexpr int prompt_pieces = 27;

double ref_x_of(const ObjectRec& r) { return rec_f64(r, obj::ref_x); }
double ref_y_of(const ObjectRec& r) { return rec_f64(r, obj::ref_y); }

// The free slot takes a copy of rec, which the caller then reshapes.
void start_piece(const ObjectRec& rec) {
    // The copy keeps every field of the source; callers then change only what differs.
    get_info(number_of_objects);
    info = rec;
    modified = 1;
}

void store_piece() { con_save_object(fence ? 0 : 1); }

// A record left standing in a fence cut is drawn for real now.
void draw_standing(std::int16_t i) {
    get_info(i);
    // Text records need cumstgs before they are drawn.
    if (obj_kind(info) == ok_text) cumstgs(i);
    stop_show_go(mode_draw, &info);
    put_on_screen(i, clipped);
}

// Outside the fence: drawn, or in copy mode thrown away.
void outside_piece(std::int16_t i) {
    if (fcopy)
        del_obj(i, 1, 0);
    else
        draw_standing(i);
}

// E.g. -1 becomes two_pie - 1.
double normal_angle(double a) {
    a = std::fmod(a, two_pie);
    if (a < 0) a += two_pie;
    return a;
}

}  // namespace

// Piece k of a line cut at (x1, y1) and (x2, y2), which the caller orders along the line: 0 runs
// from the start to the first cut, 1 between the cuts, 2 from the second cut to the end. E.g.
// (0,0) to (10,0) cut at 3 and 7 gives 0..3, 3..7 and 7..10. A piece of exactly zero length is not
// stored, so one cut passed twice gives two pieces.
void line_part(int k, const ObjectRec& rec, double x1, double y1, double x2, double y2) {
    const double sx = ref_x_of(rec), sy = ref_y_of(rec);
    const double ex = sx + rec_f64(rec, line::dx), ey = sy + rec_f64(rec, line::dy);
    double x = 0, y = 0, dx = 0, dy = 0;
    switch (k) {
    case 0:
        if (sx == x1 && sy == y1) return;
        x = sx, y = sy, dx = x1 - sx, dy = y1 - sy;
        break;
    case 1:
        if (x1 == x2 && y1 == y2) return;
        x = x1, y = y1, dx = x2 - x1, dy = y2 - y1;
        break;
    default:
        if (ex == x2 && ey == y2) return;
        x = x2, y = y2, dx = ex - x2, dy = ey - y2;
        break;
    }
    start_piece(rec);
    set_rec_f64(info, obj::ref_x, x);
    set_rec_f64(info, obj::ref_y, y);
    set_rec_f64(info, line::dx, dx);
    set_rec_f64(info, line::dy, dy);
    store_piece();
}

void arc_part(const ObjectRec& rec, double a, double b) {
    // A piece shorter than cut_tol in angle is not stored.
    if (std::fabs(a - b) < cut_tol) return;
    start_piece(rec);
    set_rec_f64(info, ell::begin, a);
    set_rec_f64(info, ell::end, b);
    store_piece();
}

// Parameter angle t of a point on the ellipse, for which (r1 cos t, r2 sin t) turned by the
// rotation reaches it. The point is turned back and its v stretched by r1 / r2: with radii 4 and
// 2, the point (2, 1.732) gives v 3.464 and angle pie / 3.
double curve_angle(const ObjectRec& rec, double x, double y) {
    const double cx = ref_x_of(rec), cy = ref_y_of(rec);
    double u = 0, v = 0;
    rotate_cr(x - cx, y - cy, &u, &v, -rec_f64(rec, obj::rotation));
    const double r1 = rec_f64(rec, ell::radius1), r2 = rec_f64(rec, ell::radius2);
    return normal_angle(get_radangle(u, r2 != 0 ? v * r1 / r2 : v));
}

// Halfway along the arc in its direction of travel, with the end lifted past the begin where
// needed. E.g. counter-clockwise from 5.5 to 0.5 lifts 0.5 to 6.78 and gives 6.14.
double middle_angle(double b, double e, bool clockwise) {
    if (b < e && clockwise)
        b += two_pie;
    else if (b > e && !clockwise)
        e += two_pie;
    return normal_angle((b + e) / 2);
}

// Cuts rec at the first n points of objintr, at most objintr_size, in the order objintr holds
// them. An open arc gives a piece from begin to the first cut, one between each pair of cuts and
// one from the last cut to end. A full curve (begin equal to end) cut once is stored whole; cut
// more often, it gives the pieces between cuts, the last wrapping round to the first. Returns 0
// only for n below 1.
int set_arc(const ObjectRec& rec, int n) {
    if (n < 1) return 0;
    if (n > objintr_size) n = objintr_size;
    double a[objintr_size];
    for (int i = 0; i < n; ++i) a[i] = curve_angle(rec, objintr[i].x, objintr[i].y);
    const double begin = rec_f64(rec, ell::begin), end = rec_f64(rec, ell::end);
    if (std::fabs(begin - end) > cut_tol) {
        arc_part(rec, begin, a[0]);
        for (int i = 0; i + 1 < n; ++i) arc_part(rec, a[i], a[i + 1]);
        arc_part(rec, a[n - 1], end);
    } else if (n == 1) {
        start_piece(rec);
        store_piece();
    } else {
        for (int i = 0; i + 1 < n; ++i) arc_part(rec, a[i], a[i + 1]);
        arc_part(rec, a[n - 1], a[0]);
    }
    return 1;
}

int cut_line(std::int16_t index, double x1, double y1, double x2, double y2) {
    // Pieces are stored from first on, so the fence pass covers exactly them.
    const std::int16_t first = number_of_objects;
    get_info(index);
    // Copied before the source may be deleted; every piece is built from this copy.
    const ObjectRec rec = info;
    if ((fremove || fslice) && !del_obj(index, 0, 1)) return 0;
    const double sx = ref_x_of(rec), sy = ref_y_of(rec);
    // Puts the cut nearer the start first so line_part's three pieces do not overlap: cuts (7,0)
    // and (3,0) on a line from (0,0) are swapped.
    if (std::hypot(x1 - sx, y1 - sy) > std::hypot(x2 - sx, y2 - sy)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    for (int k = 0; k < 3; ++k) line_part(k, rec, x1, y1, x2, y2);
    if (fence) {
        for (std::int16_t i = first; i < number_of_objects; ++i) {
            get_info(i);
            // A piece counts as inside the fence when its midpoint does.
            const double mx = ref_x_of(info) + rec_f64(info, line::dx) / 2;
            const double my = ref_y_of(info) + rec_f64(info, line::dy) / 2;
            if (fnce_boundries(mx, my))
                set_obj(i);
            else
                outside_piece(i);
        }
    }
    return 1;
}

int cut_arc(std::int16_t index, int n) {
    const std::int16_t first = number_of_objects;
    get_info(index);
    const ObjectRec rec = info;
    if ((fremove || fslice) && !del_obj(index, 0, 1)) return 0;
    set_arc(rec, n);
    // No piece was made, so a source deleted above is brought back.
    if (number_of_objects == first) {
        get_info(index);
        if (rec_kind(info) == rk_object && !is_live_object(info)) undel_object(index, 1);
        return 1;
    }
    if (fence) {
        for (std::int16_t i = first; i < number_of_objects; ++i) {
            get_info(i);
            const bool cw = (rec_u16(info, ell::flags) & ell::clockwise) != 0;
            const double b = rec_f64(info, ell::begin), e = rec_f64(info, ell::end);
            // The piece's midpoint on the curve, from its middle parameter angle, turned and
            // placed about the centre; fnce_boundries and arc_bounds must both accept it.
            const double m = middle_angle(b, e, cw);
            double u = 0, v = 0;
            rotate_cr(rec_f64(info, ell::radius1) * std::cos(m), rec_f64(info, ell::radius2) * std::sin(m), &u, &v,
                      rec_f64(info, obj::rotation));
            if (fnce_boundries(ref_x_of(info) + u, ref_y_of(info) + v) && arc_bounds(b, e, m, cw ? 1 : 0))
                set_obj(i);
            else
                outside_piece(i);
        }
    }
    return 1;
}

// Turns the outline pts (count numbers as x, y pairs) into one line per two consecutive points, so
// count 10 gives four edges, then cuts the edges at the n crossings in objintr, taken two at a
// time.
int cut_rectangle(std::int16_t index, int n, const double* pts, int count) {
    const std::int16_t first = number_of_objects;
    get_info(index);
    const ObjectRec rec = info;
    if ((fremove || fslice) && !del_obj(index, 0, 1)) return 0;
    // The outline may live in a buffer that storing reuses.
    std::vector<double> outline(pts, pts + count);
    for (int k = 0; k + 3 < count; k += 2) {
        start_piece(rec);
        set_obj_kind_colour(info, ok_line, obj_colour(rec));
        set_rec_f64(info, obj::rotation, 0);
        set_rec_f64(info, obj::ref_x, outline[k]);
        set_rec_f64(info, obj::ref_y, outline[k + 1]);
        set_rec_f64(info, line::dx, outline[k + 2] - outline[k]);
        set_rec_f64(info, line::dy, outline[k + 3] - outline[k + 1]);
        // No bytes copied from the rectangle remain from line::hatch on.
        for (int off = line::hatch; off < 128; ++off) info.b[off] = 0;
        store_piece();
    }
    // n of 3 gives two pairs.
    const int pairs = (n + 1) / 2;
    for (int p = 0; p < pairs && 2 * p < objintr_size; ++p) {
        const IntrPoint c0 = objintr[2 * p];
        const IntrPoint c1 = objintr[2 * p + 1 < objintr_size ? 2 * p + 1 : 2 * p];
        // stop is fixed per pair, so pieces cut_line makes in this pass are not cut again by the
        // same pair, but the next pair sees them.
        const std::int16_t stop = number_of_objects;
        for (std::int16_t i = first; i < stop; ++i) {
            get_info(i);
            if (!is_live_object(info)) continue;
            const double x = ref_x_of(info), y = ref_y_of(info);
            const double dx = rec_f64(info, line::dx), dy = rec_f64(info, line::dy);
            if (fence && fnce_boundries(x, y) && fnce_boundries(x + dx, y + dy)) {
                set_obj(i);
                continue;
            }
            const bool on0 = inline_boundries(x, y, dx, dy, c0.x, c0.y);
            const bool on1 = inline_boundries(x, y, dx, dy, c1.x, c1.y);
            // In copy mode the edge itself is deleted so only its pieces stay. A single crossing
            // is passed as both cut points, which splits the edge in two.
            if (on0) {
                if (fcopy) del_obj(i, 1, 0);
                if (on1)
                    cut_line(i, c0.x, c0.y, c1.x, c1.y);
                else
                    cut_line(i, c0.x, c0.y, c0.x, c0.y);
            } else if (on1) {
                if (fcopy) del_obj(i, 1, 0);
                cut_line(i, c1.x, c1.y, c1.x, c1.y);
            } else if (fence && fcopy) {
                // The source stays whole: an edge outside the fence is not wanted twice.
                del_obj(i, 1, 0);
            } else {
                draw_standing(i);
            }
        }
    }
    return 1;
}

// Turns the point back by fncerot about the fence corner, then tests it against the box with a
// margin of cut_tol. The size may be negative: fncedx -10 from fncex 0 spans -10 to 0.
int fnce_boundries(double x, double y) {
    if (fncerot != 0) {
        double u = 0, v = 0;
        rotate_cr(x - fncex, y - fncey, &u, &v, -fncerot);
        x = fncex + u, y = fncey + v;
    }
    const double xlo = std::min(fncex, fncex + fncedx) - cut_tol, xhi = std::max(fncex, fncex + fncedx) + cut_tol;
    const double ylo = std::min(fncey, fncey + fncedy) - cut_tol, yhi = std::max(fncey, fncey + fncedy) + cut_tol;
    return x >= xlo && x <= xhi && y >= ylo && y <= yhi;
}

// A piece inside the fence is deleted in remove mode; otherwise it is drawn and, when cut_group is
// set, added to that group.
void set_obj(std::int16_t i) {
    if (fremove) {
        del_obj(i, 1, 0);
        return;
    }
    draw_standing(i);
    if (cut_group) put_boolean(cut_group, i, 1);
}

// Handles an object wholly inside the fence. Remove and slice delete it, returning 0 when that
// fails; slice and copy store a copy in the next slot, added to cut_group when the store made a
// record.
int set_ind1(std::int16_t index, const ObjectRec& rec) {
    if ((fremove || fslice) && !del_obj(index, 0, 1)) return 0;
    if (fslice || fcopy) {
        const std::int16_t n = number_of_objects;
        start_piece(rec);
        con_save_object(fslice ? 1 : 0);
        if (number_of_objects > n && cut_group) put_boolean(cut_group, n, 1);
    }
    return 1;
}

// Returns 1 for a live object in range that passes levelok, leaving that record in info; callers
// also call it just to load the current piece before it blinks.
int findBlinkObj(std::int16_t i) {
    if (i < first_object_slot || i >= number_of_objects) return 0;
    get_info(i);
    return is_live_object(info) && levelok(info) ? 1 : 0;
}

namespace {

// The next piece from i in the direction step, wrapping inside first .. the count.
std::int16_t next_piece(std::int16_t i, int step, std::int16_t first) {
    // At most span tries, so it ends with -1 when no piece qualifies. E.g. first 10, 13 objects, i
    // 12, step 1: 13 wraps round to 10.
    const int span = number_of_objects - first;
    for (int tries = 0; tries < span; ++tries) {
        i = static_cast<std::int16_t>(i + step);
        if (i >= number_of_objects) i = first;
        if (i < first) i = static_cast<std::int16_t>(number_of_objects - 1);
        if (findBlinkObj(i)) return i;
    }
    return -1;
}

// Puts back a source none of whose pieces was chosen.
void restore_source(std::int16_t src, std::int16_t from, std::int16_t to) {
    // Deletes the pieces from .. to, then undeletes the source if it is an object record that is
    // no longer live.
    for (std::int16_t i = from; i < to; ++i) del_obj(i, 1, 1);
    get_info(src);
    if (rec_kind(info) == rk_object && !is_live_object(info)) undel_object(src, 1);
}

}  // namespace

// src1's pieces are first .. first + count1, and src2's are the count2 after them. An accepted
// pick deletes the blinking piece and moves on to the next; '<' and '>' step back and forth, 'D'
// ends, ESC aborts and 'Q' quits. The loop also ends once every piece counted at the start has
// been deleted.
void part_delete(std::int16_t src1, std::int16_t src2, std::int16_t first, std::int16_t count1,
                 std::int16_t count2) {
    const std::int16_t end1 = static_cast<std::int16_t>(first + count1);
    const std::int16_t end2 = static_cast<std::int16_t>(end1 + count2);
    int count = 0;
    for (std::int16_t i = first; i < end2 && i < number_of_objects; ++i) count += findBlinkObj(i);
    set_valid_objects();
    pr_constmsg(prompt_pieces);
    bool lost1 = false, lost2 = false, done_key = false;
    // With no piece to choose, the loop is skipped and both sources are put back.
    if (count > 0) {
        loop_select_accept(1);
        std::int16_t cur = next_piece(static_cast<std::int16_t>(first - 1), 1, first);
        if (cur >= 0) findBlinkObj(cur);
        StartBlink(blinkinfo, 1);
        int left = count;
        while (cur >= 0 && !aborted && !quit) {
            accepted = 0;
            double x = 0, y = 0;
            const int key = loop_get_point(&x, &y, 1);
            if (key) {
                blink_off();
                switch (key) {
                case '<': cur = next_piece(cur, -1, first); break;
                case '>': cur = next_piece(cur, 1, first); break;
                case 'D': done_key = true; break;
                case 27: aborted = 1; break;
                case 'Q': quit = 1; break;
                default: break;
                }
                if (done_key) break;
                if (cur >= 0) findBlinkObj(cur);
                blink_on();
                continue;
            }
            if (!accepted) continue;
            blink_off();
            del_obj(cur, 1, 1);
            // Records which source lost a piece, so that source is not put back.
            if (cur < end1)
                lost1 = true;
            else
                lost2 = true;
            if (--left <= 0) {
                done_key = true;
                break;
            }
            cur = next_piece(cur, 1, first);
            if (cur >= 0) findBlinkObj(cur);
        }
        StopBlink();
        loop_select_accept(1);
    }
    if (!lost1) restore_source(src1, first, end1);
    // src2's pieces are deleted and the count trimmed to end1 before src2 is undeleted.
    if (!lost2 && count2 > 0) {
        for (std::int16_t i = end1; i < end2; ++i) del_obj(i, 1, 1);
        number_of_objects = end1;
        get_info(src2);
        if (rec_kind(info) == rk_object && !is_live_object(info)) undel_object(src2, 1);
    }
    // Nothing was deleted, so the slots from first on are given up again after link_undo.
    if (!lost1 && !lost2) {
        link_undo();
        number_of_objects = first;
    }
    if (done_key) loop_setup();
    mess_clear();
}

}  // namespace drav
