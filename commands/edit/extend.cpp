/*
 * Extends or trims two picked objects to where they cross: two lines, or an ellipse-family curve
 * and a line. cextend picks the pair and runs an extend operation with the two pick points.
 * extendit finds the objects again at those points, puts a curve first, and hands the pair to
 * line_extend or arc_extend. Before anything changes, the pair's indices and original records go
 * into extend_chges at extend_chge_cnt. erase_extend takes the newest entry back, and ESC rewinds
 * them all.
 */
#include "commands/edit/extend.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "base/window_areas.h"
#include "commands/edit/construct.h"
#include "commands/interaction/blink.h"
#include "display/grid.h"
#include "display/object_find.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/core/memory.h"
#include "store/geometry.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

ExtendChange* extend_chges = nullptr;
// Entry 0 is never used, so a count of 1 means the list is empty.
std::int16_t extend_chge_cnt = 1;

namespace {

constexpr int prompt_first = 7, prompt_second = 8, prompt_choose = 11;
constexpr int err_parallel = 16, err_line_misses = 17, err_wrong_pair = 18, err_list_full = 19, err_extend_memory = 82;
constexpr int key_esc = 27;
// on_crossing is the distance below which a point counts as the crossing; vertical is the size
// below which a direction's x part counts as zero.
constexpr double on_crossing = 1e-5, vertical = 1e-7;

// The pick points and records of the current pair, set by extendit; once it has ordered the pair,
// a curve is always pick1.
double p1x = 0, p1y = 0, p2x = 0, p2y = 0;
ObjectRec pick1{}, pick2{};
std::int16_t indx1 = 0, indx2 = 0;

// Without options both are on: the part kept is chosen from the pick point, and the trim point is
// asked only once.
bool automatic() { return !objopts || objopts->extend_opt1 != 0; }
bool no_question() { return !objopts || objopts->extend_opt2 != 0; }

// The ellipse family, polygons included: a polygon meets the line where its
// full ellipse does.
bool is_curve(const ObjectRec& r) { return obj_kind(r) == ok_ellipse; }

void load(std::int16_t i) { get_info(i); }
// Loads the slot past the last record and zeroes it, so `info` no longer holds a real record.
void park() {
    get_info(number_of_objects);
    zero_info(info);
    modified = 1;
}

void erase_shown(std::int16_t i) {
    load(i);
    stop_show_go(mode_erase, &info);
}

// `info` (record i) is written back and drawn.
void store_shown(std::int16_t i) {
    modified = 1;
    stop_show_go(mode_draw, &info);
    (void)i;
}

void unhighlight(std::int16_t i) {
    load(i);
    // Whether the record is live is read before `info` is parked.
    const bool live = is_live_object(info);
    park();
    if (live) showonoff(i, 0);
}

// The object at (x, y) of the kinds the command takes, searched as the
// picking searched.
int object_at(std::int16_t* index, double x, double y, ObjectRec& out) {
    // The ten valid-kind words are saved and restored around the search, so the caller's kinds
    // stay as they were.
    std::uint16_t kept[10];
    for (int k = 0; k < 10; ++k) kept[k] = objs_valid[k];
    clear_valid_objects();
    chge_valid_objects(ok_line);
    chge_valid_objects(ok_ellipse);
    *index = static_cast<std::int16_t>(first_valid_indx());
    const int hit = find_object(index, x, y, 0);
    if (hit) out = info;
    for (int k = 0; k < 10; ++k) objs_valid[k] = kept[k];
    return hit;
}

int side_of(const ObjectRec& o, double x, double y) {
    const double ox = rec_f64(o, obj::ref_x), oy = rec_f64(o, obj::ref_y);
    // The sign of the cross product of the line's direction and the vector from its start to (x,
    // y). For a line from (0, 0) along (1, 0), the point (0, 1) gives 1 and (0, -1) gives -1;
    // points on the line count as 1.
    return rec_f64(o, line::dx) * (y - oy) - rec_f64(o, line::dy) * (x - ox) < 0 ? -1 : 1;
}

void set_segment(ObjectRec& r, double x, double y, double dx, double dy) {
    set_rec_f64(r, obj::ref_x, x);
    set_rec_f64(r, obj::ref_y, y);
    set_rec_f64(r, line::dx, dx);
    set_rec_f64(r, line::dy, dy);
}

// The line in `info` runs from E to I; a line with an end marker is turned
// to run from I to E so the marker stays at its end.
void move_start(double ix, double iy) {
    const double sx = rec_f64(info, obj::ref_x), sy = rec_f64(info, obj::ref_y);
    const double ex = sx + rec_f64(info, line::dx), ey = sy + rec_f64(info, line::dy);
    // An end already within on_crossing of the crossing is left alone.
    if (std::hypot(ix - sx, iy - sy) < on_crossing) return;
    if (obj_endmark(info) != 0)
        set_segment(info, ix, iy, ex - ix, ey - iy);
    else
        set_segment(info, ex, ey, ix - ex, iy - ey);
}

void move_end(double ix, double iy) {
    const double sx = rec_f64(info, obj::ref_x), sy = rec_f64(info, obj::ref_y);
    const double ex = sx + rec_f64(info, line::dx), ey = sy + rec_f64(info, line::dy);
    if (std::hypot(ix - ex, iy - ey) < on_crossing) return;
    set_segment(info, sx, sy, ix - sx, iy - sy);
}

// A point on the part to take away; 0 when none was given.
int trim_point(double* x, double* y) {
    // Asks for the point while the line blinks: U and Q quit, ESC aborts. With no_question the
    // first event decides; otherwise the prompt repeats until a point is accepted.
    blink_sobject(info, 1);
    pr_constmsg(prompt_choose);
    accepted = 0;
    while (!accepted && !quit && !aborted) {
        const int key = loop_get_point(x, y, 1);
        switch (key) {
        case 'U':
        case 'Q': quit = 1; break;
        case key_esc: aborted = 1; break;
        default: break;
        }
        if (accepted || quit || aborted || no_question()) break;
        if (swaper & sw_flash_picks) blink_sobject(info, 0);
    }
    return accepted && !quit && !aborted;
}

void lin_choose_line(const ObjectRec& other, double px, double py, double ix, double iy) {
    const double sx = rec_f64(info, obj::ref_x), sy = rec_f64(info, obj::ref_y);
    const double ex = sx + rec_f64(info, line::dx), ey = sy + rec_f64(info, line::dy);
    const double ds = std::hypot(ix - sx, iy - sy), de = std::hypot(ix - ex, iy - ey);
    // The sides of this line's two ends and of its pick point, as seen from the other line.
    const int side_s = side_of(other, sx, sy), side_e = side_of(other, ex, ey), side_p = side_of(other, px, py);
    int a = side_s, b = side_e;
    // An end lying on the crossing takes the side of the other end, so the line counts as not
    // crossing.
    if (ds < on_crossing)
        a = b = side_e;
    else if (de < on_crossing)
        a = b = side_s;
    // With both ends on one side, the nearer end is extended to the crossing. Example: a line from
    // (0, 0) to (2, 0) against a vertical line at x = 5 has de 3 < ds 5, so it becomes (0, 0) to
    // (5, 0).
    if (a == b) {
        if (de < ds)
            move_end(ix, iy);
        else
            move_start(ix, iy);
        return;
    }
    // The line crosses the other, so it is trimmed and the part on the pick point's side is kept:
    // a pick on the start's side moves the end to the crossing.
    if (automatic()) {
        if (side_p == a)
            move_end(ix, iy);
        else
            move_start(ix, iy);
        return;
    }
    double tx = 0, ty = 0;
    // Without a trim point the line stays, and the pair still counts as taken.
    if (!trim_point(&tx, &ty)) {
        accepted = 1;
        return;
    }
    if (side_of(other, tx, ty) == side_e)
        move_end(ix, iy);
    else
        move_start(ix, iy);
}

void save_entry() {
    // Filled before anything changes. The count moves on only when the entry must be kept, so an
    // unused entry is overwritten by the next pair.
    ExtendChange& c = extend_chges[extend_chge_cnt];
    c.index1 = indx1, c.index2 = indx2;
    c.rec1 = pick1, c.rec2 = pick2;
}

void line_extend() {
    double ix = 0, iy = 0;
    // intersect fails for parallel lines, which includes one line picked twice.
    if (!intersect(rec_f64(pick1, obj::ref_x), rec_f64(pick1, obj::ref_y), rec_f64(pick1, line::dx),
                   rec_f64(pick1, line::dy), rec_f64(pick2, obj::ref_x), rec_f64(pick2, obj::ref_y),
                   rec_f64(pick2, line::dx), rec_f64(pick2, line::dy), &ix, &iy, 0, 0)) {
        show_error(err_parallel, 0);
        unhighlight(indx1);
        unhighlight(indx2);
        return;
    }
    save_entry();
    erase_shown(indx1);
    // Each line is judged against the other's record as picked and trimmed by its own pick point.
    lin_choose_line(pick2, p1x, p1y, ix, iy);
    store_shown(indx1);
    // A quit or abort while the first line is chosen leaves the second as it was.
    if (!quit && !aborted) {
        erase_shown(indx2);
        lin_choose_line(pick1, p2x, p2y, ix, iy);
        store_shown(indx2);
    }
    // The first line may have changed even when the run ended before the
    // second: the entry is kept so that Undo and ESC bring it back.
    ++extend_chge_cnt;
    park();
    unhighlight(indx1);
    unhighlight(indx2);
}

// The curve's frame: centre, radii, rotation.
struct Frame {
    double cx, cy, a, b, rot;
};
Frame frame_of(const ObjectRec& r) {
    return Frame{rec_f64(r, obj::ref_x), rec_f64(r, obj::ref_y), rec_f64(r, ell::radius1), rec_f64(r, ell::radius2),
                 rec_f64(r, obj::rotation)};
}

// Crossing points in the curve's unrotated frame, centre at the origin.
double int_x1 = 0, int_y1 = 0, int_x2 = 0, int_y2 = 0;

int crossings_in_frame(const Frame& f, double x, double y, double dx, double dy) {
    double rx = 0, ry = 0, rdx = 0, rdy = 0;
    rotate_cr(x - f.cx, y - f.cy, &rx, &ry, -f.rot);
    rotate_cr(dx, dy, &rdx, &rdy, -f.rot);
    const double a = f.a, b = f.b;
    // A zero first radius gives no crossing.
    if (a == 0) return 0;
    // A vertical line misses beyond ±a; otherwise it meets the curve at y = ±(b/a)·√(a² − x²), a
    // single point when x = ±a.
    if (std::fabs(rdx) <= vertical) {
        if (std::fabs(rx) > a + vertical) return 0;
        int_x1 = int_x2 = rx;
        int_y1 = (b / a) * std::sqrt(std::fabs(a * a - rx * rx));
        int_y2 = -int_y1;
        return 1;
    }
    // Otherwise y = m·x + c goes into x²/a² + y²/b² = 1, which times b² is (m² + b²/a²)x² + 2mc·x
    // + c² − b² = 0. Example: the unit circle and the line y = 0 give qa 1, qb 0 and d 4, so x is
    // 1 and −1.
    const double m = rdy / rdx, c = ry - m * rx;
    const double qa = m * m + b * b / (a * a), qb = 2 * m * c;
    const double d = qb * qb - 4 * qa * (c * c - b * b);
    // A slightly negative discriminant counts as a tangent; taking its absolute value keeps the
    // square root defined.
    if (d < 0 && std::fabs(d) >= vertical) return 0;
    const double root = std::sqrt(std::fabs(d));
    int_x1 = (root - qb) / (2 * qa);
    int_x2 = (-qb - root) / (2 * qa);
    int_y1 = m * int_x1 - m * rx + ry;
    int_y2 = m * int_x2 - m * rx + ry;
    return 1;
}

double set_angle(const Frame& f, double x, double y) {
    // The angle on the circle the ellipse is squashed from, since y is scaled by a/b first. On the
    // y axis it is π/2 above the centre and 3π/2 otherwise.
    if (x == 0) return y > 0 ? std::acos(0.0) : 3 * std::acos(0.0);
    return get_radangle(x, f.b != 0 ? y * f.a / f.b : y);
}

// A point of the curve's frame in world coordinates.
void delta_set_init(const Frame& f, double u, double v, double* x, double* y) {
    // Undoes the move of crossings_in_frame: turned by the rotation, then shifted back to the
    // centre.
    double wx = 0, wy = 0;
    rotate_cr(u, v, &wx, &wy, f.rot);
    *x = f.cx + wx, *y = f.cy + wy;
}

ObjectRec next_arc(const ObjectRec& orig, const Frame& f, int k) {
    ObjectRec r = orig;
    const double a1 = set_angle(f, int_x1, int_y1), a2 = set_angle(f, int_x2, int_y2);
    // Shape 0 is the curve unchanged; 1 and 2 begin it at the first or second crossing, 3 and 4
    // end it there.
    switch (k) {
    case 1: set_rec_f64(r, ell::begin, a1); break;
    case 2: set_rec_f64(r, ell::begin, a2); break;
    case 3: set_rec_f64(r, ell::end, a1); break;
    case 4: set_rec_f64(r, ell::end, a2); break;
    default: break;
    }
    return r;
}

ObjectRec next_line(const ObjectRec& orig, const Frame& f, int k) {
    ObjectRec r = orig;
    double c1x = 0, c1y = 0, c2x = 0, c2y = 0;
    delta_set_init(f, int_x1, int_y1, &c1x, &c1y);
    delta_set_init(f, int_x2, int_y2, &c2x, &c2y);
    const double sx = rec_f64(orig, obj::ref_x), sy = rec_f64(orig, obj::ref_y);
    const double ex = sx + rec_f64(orig, line::dx), ey = sy + rec_f64(orig, line::dy);
    // Shape 0 keeps the line; 1 and 2 keep its start and end it at a crossing.
    switch (k) {
    case 1: set_segment(r, sx, sy, c1x - sx, c1y - sy); break;
    case 2: set_segment(r, sx, sy, c2x - sx, c2y - sy); break;
    // The line keeps its direction: it runs from the crossing to its end.
    case 3: set_segment(r, c1x, c1y, ex - c1x, ey - c1y); break;
    case 4: set_segment(r, c2x, c2y, ex - c2x, ey - c2y); break;
    default: break;
    }
    return r;
}

// The user steps through the five shapes of record index; the one taken is
// left in `info`. ESC puts the record back as it was.
template <class Shape>
void choose_shape(std::int16_t index, const ObjectRec& orig, Shape shape) {
    int k = 0;
    pr_constmsg(prompt_choose);
    loop_select_accept(1);
    // Every shape is built from the freshly loaded record, so stepping never builds on an earlier
    // shape.
    load(index);
    info = shape(k);
    StartBlink(blinkinfo, 1);
    bool done = false;
    while (!done && !quit && !aborted) {
        accepted = 0;
        double x = 0, y = 0;
        const int key = loop_get_point(&x, &y, 1);
        if (key) {
            switch (key) {
            case '>':
            case '<':
                blink_off();
                // k cycles through 0..4 both ways: '<' from 0 gives 4, and '>' from 4 gives 0.
                k = key == '>' ? (k + 1) % 5 : (k + 4) % 5;
                load(index);
                info = shape(k);
                blink_sobject(info, 1);
                blink_on();
                break;
            case 'Q': done = true; break;
            // D ends the command but, like Q or a click, keeps the shape shown.
            case 'D': quit = 1; break;
            case key_esc: aborted = 1; break;
            default: break;
            }
            continue;
        }
        if (accepted) done = true;
    }
    StopBlink();
    loop_select_accept(1);
    load(index);
    // Only ESC brings back the original; every other ending keeps the current shape.
    info = aborted ? orig : shape(k);
    modified = 1;
}

void arc_extend() {
    const Frame f = frame_of(pick1);
    // Both crossings are left in int_x1..int_y2 in the frame f, where next_arc and next_line read
    // them.
    if (!crossings_in_frame(f, rec_f64(pick2, obj::ref_x), rec_f64(pick2, obj::ref_y), rec_f64(pick2, line::dx),
                            rec_f64(pick2, line::dy))) {
        show_error(err_line_misses, 0);
        unhighlight(indx1);
        unhighlight(indx2);
        return;
    }
    save_entry();
    erase_shown(indx1);
    choose_shape(indx1, pick1, [&](int k) { return next_arc(pick1, f, k); });
    store_shown(indx1);
    // Compared right after the curve is stored, before `info` is reused for the line.
    const bool curve_changed = std::memcmp(info.b, pick1.b, sizeof info.b) != 0;
    if (!quit && !aborted) {
        erase_shown(indx2);
        choose_shape(indx2, pick2, [&](int k) { return next_line(pick2, f, k); });
        store_shown(indx2);
        ++extend_chge_cnt;
    } else if (curve_changed) {
        // The run ends after the curve changed: Undo and ESC must find it.
        ++extend_chge_cnt;
    }
    park();
    unhighlight(indx1);
    unhighlight(indx2);
}

void undo_last_or_abort() {
    // erase_extend returns 1 when there is nothing to take back; asking to erase then ends the
    // command as ESC does.
    if (erase_extend()) aborted = 1;
}

}  // namespace

int arc_line_intrsect(const ObjectRec& curve, double x, double y, double dx, double dy, double* x1, double* y1,
                      double* x2, double* y2) {
    const Frame f = frame_of(curve);
    // On success, both crossings are turned back into world coordinates; a tangent gives the same
    // point twice.
    if (!crossings_in_frame(f, x, y, dx, dy)) return 0;
    delta_set_init(f, int_x1, int_y1, x1, y1);
    delta_set_init(f, int_x2, int_y2, x2, y2);
    return 1;
}

int init_extend() {
    // Room for extend_list_size entries, zeroed, with the count back at 1; without memory, error
    // 82 and 0.
    extend_chges = static_cast<ExtendChange*>(plat::raw_alloc(sizeof(ExtendChange) * extend_list_size));
    if (!extend_chges) {
        show_error(err_extend_memory, 0);
        return 0;
    }
    std::memset(static_cast<void*>(extend_chges), 0, sizeof(ExtendChange) * extend_list_size);
    extend_chge_cnt = 1;
    return 1;
}

void extend_release() {
    plat::raw_free(extend_chges);
    extend_chges = nullptr;
    extend_chge_cnt = 1;
}

int erase_extend() {
    // With nothing to take back it returns 1 and changes nothing.
    if (extend_chge_cnt < 2 || !extend_chges) return 1;
    --extend_chge_cnt;
    const ExtendChange& c = extend_chges[extend_chge_cnt];
    const std::int16_t index[2] = {c.index1, c.index2};
    const ObjectRec* was[2] = {&c.rec1, &c.rec2};
    // Each record is erased as it is now and redrawn as saved, then the whole drawing area is
    // redrawn.
    for (int j = 0; j < 2; ++j) {
        erase_shown(index[j]);
        info = *was[j];
        modified = 1;
        stop_show_go(mode_draw, &info);
    }
    park();
    drawing_area_valid(0);
    return 0;
}

void extendit(double x1, double y1, double x2, double y2, int /*flag*/) {
    // A full or missing list leaves the pair alone, and the flag is not used.
    if (!extend_chges || extend_chge_cnt >= extend_list_size) return;
    p1x = x1, p1y = y1, p2x = x2, p2y = y2;
    const std::int16_t kept = number_of_objects;
    const int first = object_at(&indx1, x1, y1, pick1);
    const int second = first && object_at(&indx2, x2, y2, pick2);
    // The search leaves the found records in `info`, so the empty slot past the last record is
    // loaded again.
    get_info(kept);
    if (!first || !second) return;
    const bool line1 = obj_kind(pick1) == ok_line, line2 = obj_kind(pick2) == ok_line;
    // One line picked twice is parallel to itself.
    if (line1 && line2) {
        line_extend();
    } else if (is_curve(pick1) && line2) {
        arc_extend();
    } else if (line1 && is_curve(pick2)) {
        // A line picked before a curve swaps places with it, pick points included, so arc_extend
        // always gets the curve first.
        std::swap(p1x, p2x);
        std::swap(p1y, p2y);
        std::swap(indx1, indx2);
        std::swap(pick1, pick2);
        arc_extend();
    } else {
        show_error(err_wrong_pair, 0);
        unhighlight(indx1);
        unhighlight(indx2);
    }
}

void cextend() {
    // Each run starts with a fresh list and drops what an earlier run kept.
    extend_release();
    if (!init_extend()) return;
    clear_valid_objects();
    chge_valid_objects(ok_line);
    chge_valid_objects(ok_ellipse);
    while (!quit) {
        // Cleared each round; when the picking sets it, the newest pair is taken back.
        erase_previous = 0;
        ObjectRec first{}, second{};
        if (con_object_picked(prompt_first, first)) {
            // A full list refuses new pairs until some are taken back.
            if (extend_chge_cnt >= extend_list_size) {
                show_error(err_list_full, 0);
                unhighlight(indx);
            } else {
                const double x1 = pick_x, y1 = pick_y;
                const std::int16_t first_index = indx;
                // The second pick repeats until a pair is taken or the command ends.
                do {
                    if (con_object_picked(prompt_second, second)) {
                        do_operation(op_extend, x1, y1, pick_x, pick_y, 0, 0);
                        // The pair was taken, whatever the choosing ended with.
                        accepted = 1;
                    } else {
                        accepted = 0;
                        if (erase_previous) undo_last_or_abort();
                    }
                } while (!accepted && !aborted && !quit);
                unhighlight(first_index);
            }
        } else if (erase_previous) {
            undo_last_or_abort();
        }
        drawing_area_valid(0);
        // ESC takes back every pair of the run, newest first, and ends the command.
        if (aborted) {
            while (extend_chge_cnt > 1) erase_extend();
            break;
        }
    }
    // Restores the valid kinds and clears the prompt.
    set_valid_objects();
    mess_clear();
}

}  // namespace drav
