/*
 * Breaks drawing objects in an interactive loop: break_obj keeps prompting for a point and, by
 * break_opt1, runs a two-point break, a fence cut or a crossing cut. U calls link_undo, and Esc
 * calls it once more before the loop ends. A two-point break picks an object, snaps both points
 * onto its outline and passes them to do_operation as an object break. obj_breakit, which carries
 * out the break, takes the object from brk_object and the points from objintr. The pieces are cut
 * in at the end of the store from the old count on, and those between the points are deleted at
 * once in automatic mode or offered to part_delete.
 */
#include "commands/edit/break_command.h"

#include <cmath>
#include <utility>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/window_areas.h"
#include "commands/edit/crossing_break.h"
#include "commands/edit/cut_links.h"
#include "commands/edit/fence_cut.h"
#include "commands/edit/part_cut.h"
#include "display/object_find.h"
#include "display/selection_display.h"
#include "store/crossing_snap.h"
#include "store/geometry.h"
#include "store/intersections.h"
#include "store/object_snap.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/undo.h"

namespace drav {

// Also read by two_key_options, which cycles through the objects under the first point.
double c1x = 0, c1y = 0, c2x = 0, c2y = 0;

namespace {

constexpr int prompt_first = 1, prompt_second = 2, prompt_fence = 23;
constexpr int prompt_crossing = 20, prompt_crossing_second = 21;
constexpr int err_nothing_there = 8;
constexpr int key_esc = 27;

// The object of the last break by two points: the crossing snap reuses
// `ind1`, and Redo must find the object it broke.
std::int16_t brk_object = 0;

// With no options record, breaks are automatic and the direction is 1.
bool automatic() { return !objopts || objopts->break_opt5 != 0; }
std::int16_t direction() { return objopts && objopts->break_opt6 == 0 ? 0 : 1; }

// Polls until a point is accepted or the loop ends; keys to `on_key`.
template <class OnKey>
void poll_point(double* x, double* y, OnKey on_key) {
    // accepted is cleared so that a point accepted earlier does not end the loop at once.
    accepted = 0;
    while (!accepted && !quit && !aborted) {
        const int key = loop_get_point(x, y, 1);
        if (key) on_key(key);
    }
}

// The search starts one slot before the first object slot, so that find_object can reach the first
// record.
int find_from_start(std::int16_t* index, double x, double y) {
    set_valid_objects();
    *index = first_object_slot;
    move_backward(index);
    return find_object(index, x, y, 0);
}

// Throws away the new pieces from first on that `inside` takes.
template <class Inside>
void remove_pieces(std::int16_t first, Inside inside) {
    // The bound is read once, so only records present on entry are checked.
    const std::int16_t stop = number_of_objects;
    for (std::int16_t i = first; i < stop; ++i) {
        get_info(i);
        if (!is_live_object(info)) continue;
        if (inside(info)) del_obj(i, 1, 1);
    }
}

// Automatic mode deletes the pieces inside the break only when the sector is known. Otherwise
// part_delete is given every piece from first on to choose from.
void choose_or_remove(std::int16_t first, bool sector_known, auto inside) {
    if (automatic()) {
        if (sector_known) remove_pieces(first, inside);
    } else {
        part_delete(ind1, ind2, first, static_cast<std::int16_t>(number_of_objects - first), 0);
    }
}

void obrk_line(const ObjectRec& rec) {
    double x1 = objintr[0].x, y1 = objintr[0].y, x2 = objintr[1].x, y2 = objintr[1].y;
    const double sx = rec_f64(rec, obj::ref_x), sy = rec_f64(rec, obj::ref_y);
    // Swaps the points so that the one nearer the line's start comes first, and the span runs the
    // same way as the line.
    if (std::hypot(x1 - sx, y1 - sy) > std::hypot(x2 - sx, y2 - sy)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const std::int16_t first = number_of_objects;
    // If cut_line fails, nothing is removed.
    if (!cut_line(ind1, x1, y1, x2, y2)) return;
    choose_or_remove(first, true, [&](const ObjectRec& r) {
        // A piece counts as inside when its midpoint lies within the span between the two break
        // points.
        const double mx = rec_f64(r, obj::ref_x) + rec_f64(r, line::dx) / 2;
        const double my = rec_f64(r, obj::ref_y) + rec_f64(r, line::dy) / 2;
        return inline_boundries(x1, y1, x2 - x1, y2 - y1, mx, my) != 0;
    });
}

void obrk_ellipse(const ObjectRec& rec) {
    // The break points are turned into angles on the curve before the curve is deleted.
    const double a1 = curve_angle(rec, objintr[0].x, objintr[0].y);
    const double a2 = curve_angle(rec, objintr[1].x, objintr[1].y);
    const std::int16_t first = number_of_objects;
    if (!del_obj(ind1, 0, 1)) return;
    const std::int16_t dir = (rec_u16(rec, ell::flags) & ell::clockwise) ? 1 : 0;
    const double begin = rec_f64(rec, ell::begin);
    // Orders the points so that the first is met first when going from the curve's begin angle in
    // its own direction.
    if (get_angle_diff(begin, a1, dir) > get_angle_diff(begin, a2, dir)) std::swap(objintr[0], objintr[1]);
    set_arc(rec, 2);
    // No new records means set_arc cut nothing.
    if (number_of_objects == first) {
        // Nothing cut: the curve comes back as it was.
        get_info(ind1);
        if (rec_kind(info) == rk_object && !is_live_object(info)) undel_object(ind1, 1);
        return;
    }
    // Equal angles would make the sector a full turn.
    const bool sector = std::fabs(a1 - a2) >= 1e-7;
    // A piece is inside when its middle angle lies between a1 and a2 in the direction set by
    // break_opt6.
    choose_or_remove(first, sector, [&](const ObjectRec& r) {
        const bool cw = (rec_u16(r, ell::flags) & ell::clockwise) != 0;
        const double m = middle_angle(rec_f64(r, ell::begin), rec_f64(r, ell::end), cw);
        return arc_bounds(a1, a2, m, direction()) != 0;
    });
}

void obrk_rect_poly(const ObjectRec& rec) {
    if (!del_obj(ind1, 0, 1)) return;
    int count = 0;
    const double* pts = setup_poly(rec, &count);
    // A null outline pointer gives an empty outline.
    const std::vector<double> outline(pts, pts + (pts ? count : 0));
    const std::int16_t first = number_of_objects;
    // The break points are kept as they stood before cut_rectangle runs.
    const IntrPoint p1 = objintr[0], p2 = objintr[1];
    cut_rectangle(ind1, 2, outline.data(), static_cast<int>(outline.size()));
    // Angles are measured about the centre. For a rectangle, half its width and height are rotated
    // and added to the reference point; for example, an unrotated 4 by 2 rectangle at (0,0) has
    // its centre at (2,1). A polygon uses its reference point.
    double cx = rec_f64(rec, obj::ref_x), cy = rec_f64(rec, obj::ref_y);
    if (obj_kind(rec) == ok_rect) {
        double u = 0, v = 0;
        rotate_cr(rec_f64(rec, rect::width) / 2, rec_f64(rec, rect::height) / 2, &u, &v,
                  rec_f64(rec, obj::rotation));
        cx += u, cy += v;
    }
    const double a1 = get_radangle(p1.x - cx, p1.y - cy), a2 = get_radangle(p2.x - cx, p2.y - cy);
    const bool sector = std::fabs(a1 - a2) >= 1e-7;
    choose_or_remove(first, sector, [&](const ObjectRec& r) {
        // Only line pieces can be removed, each judged by the angle of its midpoint about the
        // centre.
        if (obj_kind(r) != ok_line) return false;
        const double mx = rec_f64(r, obj::ref_x) + rec_f64(r, line::dx) / 2;
        const double my = rec_f64(r, obj::ref_y) + rec_f64(r, line::dy) / 2;
        return arc_bounds(a1, a2, get_radangle(mx - cx, my - cy), direction()) != 0;
    });
}

// Moves (x, y) onto the outline of `rec`.
void onto(ObjectRec& rec, double* x, double* y) {
    SnapPointListRec list;
    info_setup_snap(rec, list, *x, *y);
    snap_equation(rec, list, x, y);
}

}  // namespace

// Esc aborts, and Q or U quit. The cycle keys act only when cycle is nonzero: they search after
// *index for another object under the first point and move the highlight to it.
void two_key_options(int key, std::int16_t* index, int cycle) {
    switch (key) {
    case key_esc: aborted = 1; break;
    case 'Q':
    case 'U': quit = 1; break;
    case ',':
    case '.':
    case '<':
    case '>':
    case 'H': {
        if (!cycle) break;
        std::int16_t n = *index;
        if (find_object(&n, c1x, c1y, 0) && n != *index) {
            showonoff(*index, 0);
            *index = n;
            showonoff(n, 1);
            pr_constmsg(prompt_second);
        }
        break;
    }
    default: break;
    }
}

// Retries the first point until an object lies under it, highlights that object and then polls for
// the second point, during which the cycle keys may change the object. On acceptance both points
// are snapped onto the chosen object and ind1 and ind2 are set. The highlight is removed whatever
// the outcome.
int two_points(double x, double y) {
    accepted = 1;
    c1x = x, c1y = y;
    pr_constmsg(prompt_second);
    std::int16_t index = first_object_slot;
    while (!find_from_start(&index, c1x, c1y)) {
        show_error(err_nothing_there, 0);
        pr_constmsg(prompt_first);
        poll_point(&c1x, &c1y, [&](int key) { two_key_options(key, &index, 0); });
        if (quit || aborted) return 0;
    }
    showonoff(index, 1);
    pr_constmsg(prompt_second);
    loop_select_accept(0);
    poll_point(&c2x, &c2y, [&](int key) { two_key_options(key, &index, 1); });
    loop_select_accept(0);
    const int ok = accepted && !quit && !aborted;
    if (ok) {
        ind1 = ind2 = index;
        get_info(index);
        // Snapping works on a copy of the record.
        ObjectRec rec = info;
        onto(rec, &c1x, &c1y);
        onto(rec, &c2x, &c2y);
    }
    showonoff(index, 0);
    return ok;
}

void obj_break(double x, double y) {
    if (two_points(x, y)) break_between(ind1, c1x, c1y, c2x, c2y);
}

void break_between(std::int16_t index, double x1, double y1, double x2, double y2) {
    brk_object = index;
    do_operation(op_object_break, x1, y1, x2, y2, 0, 0);
}

int obj_breakit(double x1, double y1, double x2, double y2) {
    // Both selection indexes are reset from brk_object, since ind1 may have been reused in the
    // meantime.
    ind1 = ind2 = brk_object;
    // Returns 0 when cut_grp_link fails.
    if (!cut_grp_link()) return 0;
    objintr[0] = IntrPoint{x1, y1};
    objintr[1] = IntrPoint{x2, y2};
    fence = 0;
    get_info(ind1);
    const ObjectRec rec = info;
    // A deleted object is left alone and the call reports 0.
    if (!is_live_object(rec)) return 0;
    if (obj_kind(rec) == ok_line)
        obrk_line(rec);
    else if (rect_or_poly(rec))
        obrk_rect_poly(rec);
    else if (obj_kind(rec) == ok_ellipse)
        obrk_ellipse(rec);
    // Kinds other than line, rectangle, polygon and ellipse are not broken, yet the call still
    // returns 1.
    return 1;
}

void break_obj(ObjOptsRec& opts) {
    // The end slot is loaded and emptied before the loop starts.
    get_info(number_of_objects);
    zero_info(info);
    modified = 1;
    cut_release();
    // If link_init fails, the command does nothing.
    if (!link_init()) return;
    while (!quit && !aborted) {
        switch (opts.break_opt1) {
        case 2: pr_constmsg(prompt_first); break;
        case 1: pr_constmsg(prompt_fence); break;
        default: pr_constmsg(opts.break_opt4 ? prompt_crossing_second : prompt_crossing); break;
        }
        double x = 0, y = 0;
        poll_point(&x, &y, [](int key) {
            switch (key) {
            case 'Q': quit = 1; break;
            case key_esc: aborted = 1; break;
            case 'U': link_undo(); break;
            default: break;
            }
        });
        mess_clear();
        if (!quit && !aborted) {
            switch (opts.break_opt1) {
            case 2: obj_break(x, y); break;
            case 1:
                // A fence cut runs only when fence_bound accepts the point, and it passes fremove
                // through.
                if (fence_bound(x, y, opts))
                    link_fence(fence_rect.x, fence_rect.y, fence_rect.width, fence_rect.height, fence_rect.rotation,
                               0, fremove);
                break;
            default: cut_objects(x, y); break;
            }
        }
        if (aborted) link_undo();
        drawing_area_valid(0);
    }
    // fremove is cleared so that it does not carry over to a later fence cut.
    fremove = 0;
}

}  // namespace drav
