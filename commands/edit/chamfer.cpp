/*
 * Cuts a bevel between two lines. add_chamfer loops picking two lines and passes their pick points
 * to do_operation as a chamfer. grind_out_chamfer finds the lines again, works out where the bevel
 * meets each one, deletes both lines and appends three records: line one trimmed, the bevel, and
 * line two trimmed. Each chamfer notes the two deleted indexes in chamfer_chges, so
 * one_chamfer_erase can drop the last three records and bring the lines back. U takes back one
 * chamfer and Esc takes back all of them.
 */
#include "commands/edit/chamfer.h"

#include <cmath>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "base/window_areas.h"
#include "commands/edit/construct.h"
#include "commands/edit/cut_links.h"
#include "display/object_find.h"
#include "display/screen.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/selection_display.h"
#include "store/geometry.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/undo.h"

namespace drav {

// One entry per chamfer holds its two deleted lines; entries from 1 to chamfer_chge_cnt-1 are in
// use.
std::int16_t chamfer_chges[chamfer_list_size][2] = {};
// The next free entry; a value of 1 means the list is empty.
std::int16_t chamfer_chge_cnt = 1;

namespace {

constexpr int prompt_first = 29, prompt_second = 30;
constexpr int err_not_line = 96, err_same_line = 97, err_list_full = 98, err_chamfer_room = 99;
constexpr int err_parallel = 100, err_no_bevel = 101;
constexpr int key_esc = 27;
// Copies shorter than this count as having no length.
constexpr double zero_length = 1e-7;

// The pick points, kept from the pick until do_operation.
double p1x = 0, p1y = 0, p2x = 0, p2y = 0;

struct LineDesc {
    double x, y, dx, dy;  // start and vector
    double tx, ty;        // trim point
    double px, py;        // pick point
    double angle;         // direction, radians
    std::int16_t index;
};

// The trim points are left at zero for the caller to fill in.
LineDesc setup_line(const ObjectRec& r, std::int16_t index, double px, double py) {
    LineDesc d{};
    d.x = rec_f64(r, obj::ref_x), d.y = rec_f64(r, obj::ref_y);
    d.dx = rec_f64(r, line::dx), d.dy = rec_f64(r, line::dy);
    d.px = px, d.py = py;
    d.angle = get_radangle(d.dx, d.dy);
    d.index = index;
    return d;
}

// The side of (x, y) from the line; on it counts as the positive side.
int side(const LineDesc& l, double x, double y) {
    // Takes the sign of the cross product. For a line from (0,0) along (1,0), the point (0,1)
    // gives 1*1-0, which is positive.
    return l.dx * (y - l.y) - l.dy * (x - l.x) < 0 ? -1 : 1;
}

int sign(double v) { return v < 0 ? -1 : 1; }

void find_key_options(int key) {
    switch (key) {
    case 'Q': quit = 1; break;
    case key_esc: aborted = 1; break;
    case 'U': one_chamfer_erase(); break;
    default: break;
    }
}

// The trimmed copy of r running to the trim point (tx, ty), K the crossing.
ObjectRec lin_auto_trim(const ObjectRec& r, double tx, double ty, double kx, double ky, int flag) {
    const double sx = rec_f64(r, obj::ref_x), sy = rec_f64(r, obj::ref_y);
    const double dx = rec_f64(r, line::dx), dy = rec_f64(r, line::dy);
    const double ex = sx + dx, ey = sy + dy;
    // s and e project the trim point from each end onto the line. When they share a sign the point
    // lies beyond an end, and the far end is kept.
    const double s = (tx - sx) * dx + (ty - sy) * dy;
    const double e = (tx - ex) * dx + (ty - ey) * dy;
    bool from_end = false;
    if (sign(s) == sign(e))
        from_end = std::fabs(s) < std::fabs(e);
    else
        from_end = sign((tx - kx) * dx + (ty - ky) * dy) == sign(s);
    double nx = from_end ? ex : sx, ny = from_end ? ey : sy;
    double ndx = tx - nx, ndy = ty - ny;
    const bool turned = ndx * dx + ndy * dy < 0;
    // A line with end marks is turned only when the kept part points against the original
    // direction. Otherwise flag 1 turns it, so that the copy starts at the trim point.
    const bool reverse = obj_endmark(r) != 0 ? turned : flag == 1;
    if (reverse) {
        nx = tx, ny = ty;
        ndx = -ndx, ndy = -ndy;
    }
    ObjectRec out = r;
    set_rec_f64(out, obj::ref_x, nx);
    set_rec_f64(out, obj::ref_y, ny);
    set_rec_f64(out, line::dx, ndx);
    set_rec_f64(out, line::dy, ndy);
    return out;
}

void erase_record(std::int16_t i) {
    get_info(i);
    if (is_live_object(info)) stop_show_go(mode_erase, &info);
}

// Appends a copy as it is; a copy with no length keeps its slot, emptied.
void append_copy(const ObjectRec& r) {
    const std::int16_t n = number_of_objects;
    get_info(n);
    info = r;
    set_rec_u16(info, o_word0, static_cast<std::uint16_t>((rec_word0(info) & 0xFFC0) | live_object_word));
    modified = 1;
    number_of_objects = static_cast<std::int16_t>(n + 1);
    // The count has already risen, so a zero-length copy still takes a slot.
    if (std::hypot(rec_f64(r, line::dx), rec_f64(r, line::dy)) < zero_length) {
        delete_object(n, 1);
        return;
    }
    stop_show_go(mode_draw, &info);
    put_on_screen(n, clipped);
}

void delete_source(std::int16_t i) {
    erase_record(i);
    get_info(i);
    delete_object(i, 0);
}

// The line at (x, y) after *idx, with the pickable kinds left as they were.
int line_at(std::int16_t* idx, double x, double y, ObjectRec& out) {
    // Picking is limited to lines, and the caller's ten kinds are restored whatever the result.
    std::uint16_t kept[10];
    for (int k = 0; k < 10; ++k) kept[k] = objs_valid[k];
    clear_valid_objects();
    chge_valid_objects(ok_line);
    const int hit = find_object(idx, x, y, 0);
    if (hit) out = info;
    for (int k = 0; k < 10; ++k) objs_valid[k] = kept[k];
    return hit && obj_kind(out) == ok_line && is_live_object(out);
}

// A picked line the chamfer replaced is gone: only a standing one is shown plain.
void unhighlight(std::int16_t i) {
    // Reloads the end slot so that info is back where it was.
    const std::int16_t kept = number_of_objects;
    get_info(i);
    const bool live = is_live_object(info);
    get_info(kept);
    if (live) showonoff(i, 0);
}

}  // namespace

// Q quits, Esc aborts and U takes back one chamfer while the point is awaited.
void chamfer_point(double* x, double* y, int prompt) {
    pr_constmsg(prompt);
    accepted = 0;
    while (!accepted && !aborted && !quit) {
        const int key = loop_get_point(x, y, 0);
        if (key) find_key_options(key);
    }
}

// Picks again until the point hits a line on an unlocked level, searching after the entry index
// each time. On success the line is highlighted and *idx set. It returns 0 on quit or abort, with
// *idx left at the entry value.
int found_chamfer_line(std::int16_t* idx, double* x, double* y, int prompt) {
    const std::int16_t entry = *idx;
    while (true) {
        chamfer_point(x, y, prompt);
        if (aborted || quit) return 0;
        std::int16_t n = entry;
        const std::int16_t kept = number_of_objects;
        const int hit = find_object(&n, *x, *y, 0);
        const ObjectRec r = info;
        // Reloads the end slot, since find_object leaves the hit in info.
        get_info(kept);
        if (hit && !get_LevelLocked(r.b[obj::level]) && obj_kind(r) == ok_line) {
            *idx = n;
            showonoff(n, 1);
            return 1;
        }
        *idx = entry;
        show_error(err_not_line, 0);
    }
}

void grind_out_chamfer(double x1, double y1, double x2, double y2, int /*flag*/) {
    // A full list could not take this chamfer back.
    if (chamfer_chge_cnt < 1 || chamfer_chge_cnt >= chamfer_list_size) return;
    const std::int16_t kept = number_of_objects;
    std::int16_t i1 = first_object_slot;
    move_backward(&i1);
    ObjectRec r1{}, r2{};
    if (!line_at(&i1, x1, y1, r1)) {
        get_info(kept);
        return;
    }
    // After the first, as the picking searched: one spot on two lines gives both.
    std::int16_t i2 = i1;
    const int second = line_at(&i2, x2, y2, r2);
    get_info(kept);
    // Nothing changes when the second line is missing or is the first one.
    if (!second || i1 == i2) return;
    LineDesc l1 = setup_line(r1, i1, x1, y1), l2 = setup_line(r2, i2, x2, y2);
    double kx = 0, ky = 0;
    if (!intersect(l1.x, l1.y, l1.dx, l1.dy, l2.x, l2.y, l2.dx, l2.dy, &kx, &ky, 0, 0)) {
        show_error(err_parallel, 0);
        return;
    }
    // Without an options record, the distance is 0.25 and the angle is quart_pie.
    const double dist = objopts ? objopts->chamfer_value2 : 0.25;
    const double bevel = objopts ? objopts->chamfer_value1 : quart_pie;
    double vx = 0, vy = 0;
    rotate_cr(dist, 0, &vx, &vy, l1.angle);
    // k picks the direction along line one that stays on its pick point's side of line two. For
    // example, with K at (0,0), line one along +x, line two on the y axis, a distance of 1 and a
    // pick at (-3,0), the point (1,0) lies across, so k is -1 and T1 is (-1,0).
    const int k = side(l2, kx + vx, ky + vy) == side(l2, l1.px, l1.py) ? 1 : -1;
    l1.tx = kx + k * vx, l1.ty = ky + k * vy;
    double bx = 0, by = 0;
    if (!intersect(l1.tx, l1.ty, std::cos(l1.angle + bevel), std::sin(l1.angle + bevel), l2.x, l2.y, l2.dx, l2.dy, &bx,
                   &by, 0, 0)) {
        show_error(err_no_bevel, 0);
        return;
    }
    // If the bevel meets line two across line one from the second pick, it is shot at minus the
    // angle instead.
    if (side(l1, bx, by) != side(l1, l2.px, l2.py))
        intersect(l1.tx, l1.ty, std::cos(l1.angle - bevel), std::sin(l1.angle - bevel), l2.x, l2.y, l2.dx, l2.dy, &bx,
                  &by, 0, 0);
    l2.tx = bx, l2.ty = by;

    // The three new records start at n, the end of the store before the deletions.
    const std::int16_t n = number_of_objects;
    delete_source(i1);
    delete_source(i2);
    chamfer_chges[chamfer_chge_cnt][0] = i1;
    chamfer_chges[chamfer_chge_cnt][1] = i2;
    ++chamfer_chge_cnt;
    get_info(n);
    append_copy(lin_auto_trim(r1, l1.tx, l1.ty, kx, ky, 0));
    // The record after the trimmed line becomes the bevel from T1 to T2.
    con_next_line();
    set_rec_f64(info, obj::ref_x, l1.tx);
    set_rec_f64(info, obj::ref_y, l1.ty);
    set_rec_f64(info, line::dx, l2.tx - l1.tx);
    set_rec_f64(info, line::dy, l2.ty - l1.ty);
    if (!save_object()) {
        // The three-record undo needs the slot even when the bevel has no length.
        get_info(number_of_objects);
        zero_info(info);
        modified = 1;
        number_of_objects = static_cast<std::int16_t>(number_of_objects + 1);
    }
    // Flag 1 makes line two start at T2, where the bevel ends.
    append_copy(lin_auto_trim(r2, l2.tx, l2.ty, kx, ky, 1));
    get_info(number_of_objects);
    zero_info(info);
    modified = 1;
    drawing_area_valid(0);
}

// Takes back the newest chamfer: the last three records are popped and any objects among them are
// erased and deleted. Both noted lines are then brought back if they are deleted objects. Returns
// 0 when no chamfer is noted.
int one_chamfer_erase() {
    if (chamfer_chge_cnt < 2) return 0;
    for (int i = 0; i < 3 && number_of_objects > first_object_slot; ++i) {
        number_of_objects = static_cast<std::int16_t>(number_of_objects - 1);
        const std::int16_t n = number_of_objects;
        get_info(n);
        if (rec_kind(info) == rk_object) {
            if (is_live_object(info)) stop_show_go(mode_erase, &info);
            delete_object(n, 1);
        }
    }
    --chamfer_chge_cnt;
    for (int j = 0; j < 2; ++j) {
        const std::int16_t i = chamfer_chges[chamfer_chge_cnt][j];
        get_info(i);
        if (rec_kind(info) == rk_object && !is_live_object(info)) undel_object(i, 1);
    }
    // When idle, the first restored line is shown as current.
    if (getidle()) showcurrent(chamfer_chges[chamfer_chge_cnt][0]);
    get_info(number_of_objects);
    zero_info(info);
    modified = 1;
    drawing_area_valid(0);
    return 1;
}

void cham_erase_many() {
    while (one_chamfer_erase()) {
    }
}

void add_chamfer() {
    clear_valid_objects();
    chge_valid_objects(ok_line);
    // The take-back list is emptied at the start of each command.
    chamfer_chge_cnt = 1;
    cut_release();
    link_init();
    while (!quit && !aborted) {
        // Each chamfer adds three records, so with worksize 100 the command stops once the count
        // reaches 92.
        if (number_of_objects + 3 >= static_cast<int>(worksize) - 5) {
            show_error(err_chamfer_room, 0);
            quit = 1;
            break;
        }
        std::int16_t idx1 = static_cast<std::int16_t>(first_valid_indx());
        // Pick points start one slot back so the first record is reachable.
        move_backward(&idx1);
        std::int16_t idx2 = idx1;
        bool both = false;
        const bool first = found_chamfer_line(&idx1, &p1x, &p1y, prompt_first) != 0;
        if (first) {
            // The second pick searches after the first line, so one spot on two lines gives both
            // of them.
            idx2 = idx1;
            both = found_chamfer_line(&idx2, &p2x, &p2y, prompt_second) != 0;
        }
        if (both) {
            if (chamfer_chge_cnt >= chamfer_list_size)
                show_error(err_list_full, 0);
            else if (idx1 == idx2)
                show_error(err_same_line, 0);
            else
                do_operation(op_chamfer, p1x, p1y, p2x, p2y, 0, 0);
        }
        if (first) unhighlight(idx1);
        if (both) unhighlight(idx2);
        drawing_area_valid(0);
    }
    // Esc takes back every chamfer made in this command.
    if (aborted) cham_erase_many();
    // Restores picking of all kinds.
    set_valid_objects();
    mess_clear();
}

}  // namespace drav
