/*
 * Moves the current object or the group, or, in group mode with the move option set and the handle
 * not being moved, stretches the characteristic points of members that lie inside the group fence.
 * move_group reads the displacement by dragging or, when stretching, with a rubber line from the
 * handle in stretchxy, then issues the move operation through stretch_group and shifts the handle
 * and pivot. mve_scl is the per-record worker: for stretchable kinds points_of gathers the points,
 * in_fence moves those inside, and rebuild writes them back, deleting records left without size;
 * other records are translated. lineo is shared by stretchxy and blinkline.
 */
#include "commands/edit/move_stretch.h"

#include <cmath>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "commands/edit/drag_outline.h"
#include "commands/edit/rubber_line.h"
#include "commands/interaction/blink.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/object_renderer.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/core/raster.h"
#include "store/fences.h"
#include "store/geometry.h"
#include "store/object_snap.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

namespace {

constexpr int key_esc = 27;
constexpr int prompt_group_drag = 12, prompt_stretch = 31, prompt_object_drag = 32;
constexpr std::int16_t tool_select = 2;
// How far the start of the stretch vector is put beside a pivot it lies on.

RubberLine lineo;

std::int16_t lock() { return objopts ? objopts->lock_mode : 0; }

struct Pt {
    double x, y;
};

// P0 + (x, y) turned by rot.
Pt turned(Pt p0, double x, double y, double rot) {
    double tx = 0, ty = 0;
    rotate_cr(x, y, &tx, &ty, rot);
    return {p0.x + tx, p0.y + ty};
}

// (p - p0) turned back by rot.
Pt back(Pt p, Pt p0, double rot) {
    double tx = 0, ty = 0;
    rotate_cr(p.x - p0.x, p.y - p0.y, &tx, &ty, -rot);
    return {tx, ty};
}

bool stretchable(int kind) { return kind == ok_line || kind == ok_rect || kind == ok_lindim || kind == ok_bezier; }

// The dimension's second characteristic vector v: along its own axes when
// it is horizontal or vertical, else along the measured direction.
Pt ldim_vector(const ObjectRec& r) {
    // Horizontal gives (l, d), vertical (d, l); otherwise (l, d) is turned to the measured
    // direction. rebuild inverts this for the third point.
    const double d = rec_f64(r, ldim::offset), l = rec_f64(r, ldim::text_pos);
    const std::uint16_t mode = rec_u16(r, ldim::mode);
    if (mode & ldim::horizontal) return {l, d};
    if (mode & ldim::vertical) return {d, l};
    double tx = 0, ty = 0;
    rotate_cr(l, d, &tx, &ty, std::atan2(rec_f64(r, ldim::second_y), rec_f64(r, ldim::second_x)));
    return {tx, ty};
}

// Rebuilds `r` from its moved points; false when it has no size left.
bool rebuild(ObjectRec& r, const Pt* p) {
    const double rot = rec_f64(r, obj::rotation);
    set_rec_f64(r, obj::ref_x, p[0].x);
    set_rec_f64(r, obj::ref_y, p[0].y);
    switch (obj_kind(r)) {
    case ok_line: {
        const double dx = p[1].x - p[0].x, dy = p[1].y - p[0].y;
        // A line whose ends meet within small_tol, such as (1,1) to (1,1), has no size and is
        // deleted by mve_scl.
        if (std::fabs(dx) < small_tol && std::fabs(dy) < small_tol) return false;
        set_rec_f64(r, line::dx, dx);
        set_rec_f64(r, line::dy, dy);
        return true;
    }
    case ok_rect: {
        const Pt wh = back(p[1], p[0], rot);
        // Width and height are read back in the rectangle's own axes; either one near zero means
        // no size.
        if (std::fabs(wh.x) < small_tol || std::fabs(wh.y) < small_tol) return false;
        set_rec_f64(r, rect::width, wh.x);
        set_rec_f64(r, rect::height, wh.y);
        return true;
    }
    case ok_bezier:
        set_rec_f64(r, bez::c1x, p[1].x - p[0].x);
        set_rec_f64(r, bez::c1y, p[1].y - p[0].y);
        set_rec_f64(r, bez::c2x, p[2].x - p[0].x);
        set_rec_f64(r, bez::c2y, p[2].y - p[0].y);
        set_rec_f64(r, bez::endx, p[3].x - p[0].x);
        set_rec_f64(r, bez::endy, p[3].y - p[0].y);
        return true;
    case ok_lindim: {
        const Pt s = back(p[1], p[0], rot);
        set_rec_f64(r, ldim::second_x, s.x);
        set_rec_f64(r, ldim::second_y, s.y);
        Pt w = back(p[2], p[0], rot);
        const std::uint16_t mode = rec_u16(r, ldim::mode);
        // Only vertical swaps the roles of offset and text position; a dimension along the
        // measured direction is first turned back by that direction's angle.
        if (mode & ldim::vertical && !(mode & ldim::horizontal)) {
            set_rec_f64(r, ldim::offset, w.x);
            set_rec_f64(r, ldim::text_pos, std::fabs(w.y));
        } else {
            if (!(mode & ldim::horizontal)) {
                double tx = 0, ty = 0;
                rotate_cr(w.x, w.y, &tx, &ty, -std::atan2(s.y, s.x));
                w = {tx, ty};
            }
            set_rec_f64(r, ldim::offset, w.y);
            set_rec_f64(r, ldim::text_pos, std::fabs(w.x));
        }
        return true;
    }
    // Other kinds keep their shape; only the reference point was moved.
    default: return true;
    }
}

// The characteristic points of a stretchable object, absolute; their count.
int points_of(const ObjectRec& r, Pt* p) {
    const Pt p0{rec_f64(r, obj::ref_x), rec_f64(r, obj::ref_y)};
    const double rot = rec_f64(r, obj::rotation);
    p[0] = p0;
    switch (obj_kind(r)) {
    case ok_line: p[1] = {p0.x + rec_f64(r, line::dx), p0.y + rec_f64(r, line::dy)}; return 2;
    case ok_rect: p[1] = turned(p0, rec_f64(r, rect::width), rec_f64(r, rect::height), rot); return 2;
    case ok_bezier:
        p[1] = {p0.x + rec_f64(r, bez::c1x), p0.y + rec_f64(r, bez::c1y)};
        p[2] = {p0.x + rec_f64(r, bez::c2x), p0.y + rec_f64(r, bez::c2y)};
        p[3] = {p0.x + rec_f64(r, bez::endx), p0.y + rec_f64(r, bez::endy)};
        return 4;
    case ok_lindim: {
        p[1] = turned(p0, rec_f64(r, ldim::second_x), rec_f64(r, ldim::second_y), rot);
        const Pt v = ldim_vector(r);
        p[2] = turned(p0, v.x, v.y, rot);
        return 3;
    }
    default: return 1;
    }
}

}  // namespace

void move_group() {
    double dx = 0, dy = 0;
    // Stretching needs group mode, the handle not being moved and the move option set.
    const bool stretching = macgroup && !movehandle && objopts && objopts->move_opt;
    int ok = 0;
    if (stretching)
        ok = stretchxy(&dx, &dy);
    else
        ok = grp_drag(&dx, &dy, macgroup ? prompt_group_drag : prompt_object_drag, lock(), 1);
    if (!ok) return;
    watch_on();
    double hx = 0, hy = 0, px = 0, py = 0;
    get_oghandle(&hx, &hy);
    get_ogpivot(&px, &py);
    // The stretch flag follows the same conditions; the pivot follows the objects only when not
    // stretching, while the handle always moves by the displacement.
    const std::uint16_t s = macgroup && !movehandle && objopts ? static_cast<std::uint16_t>(objopts->move_opt) : 0;
    stretch_group(dx, dy, s, 1);
    if (!s) change_hp(1, px + dx, py + dy);
    change_hp(0, hx + dx, hy + dy);
    update_ref(hx + dx, hy + dy);
    watch_off();
}

int stretchxy(double* dx, double* dy) {
    double px = 0, py = 0, hx = 0, hy = 0;
    handle_beside_pivot(&hx, &hy, &px, &py);
    // A handle on the pivot gives no direction, so nothing moves and 0 is returned.
    if (hx - px == 0 && hy - py == 0) return 0;
    // The rubber line starts at the handle with the vector from pivot to handle.
    lineo = RubberLine{hx, hy, hx - px, hy - py, solidstyle, whitecolor};
    update_ref(hx, hy);
    StartBlink(blinkline, 0);
    pr_modmsg(prompt_stretch);
    std::int16_t seen_lock = lock();
    double seen_step = units_defs.rotation_step;
    accepted = 0;
    do {
        double x = 0, y = 0;
        const int key = loop_get_point(&x, &y, 1);
        if (key) move_key_options(key);
        // A changed lock or rotation step erases the line before it is drawn again.
        if (lock() != seen_lock || units_defs.rotation_step != seen_step) {
            blink_off();
            seen_lock = lock();
            seen_step = units_defs.rotation_step;
        }
        if (!quit && !aborted) {
            blink_off();
            // Lock 1 keeps the vector horizontal (dy 0), lock 2 vertical (dx 0).
            lineo.dy = seen_lock == 1 ? 0 : y - lineo.y;
            lineo.dx = seen_lock == 2 ? 0 : x - lineo.x;
            blink_on();
        }
    } while (!quit && !accepted && !aborted);
    StopBlink();
    mess_clear();
    if (!accepted || quit || aborted) return 0;
    *dx = lineo.dx;
    *dy = lineo.dy;
    return 1;
}

void move_key_options(int key) {
    if (key == key_esc) {
        aborted = 1;
    } else if (key == 'Q') {
        quit = 1;
        // 'Q' also returns to the select tool.
        addnum = tool_select;
    }
}

int blinkline() { return draw_rubber_line(lineo); }

void stretch_group(double dx, double dy, std::uint16_t stretch, std::uint16_t draw) {
    do_operation(op_move, dx, dy, 0, 0, stretch, draw);
}

namespace {

// What the object shared pixels with (the lines a fillet arc touches, a
// line it crossed) is drawn again where it leaves, once for a whole group.
void erase_leaving(std::int16_t i) {
    get_info(i);
    erase_shown(&info, false);
}

}  // namespace

int mve_scl(double dx, double dy, std::uint16_t stretch, std::int16_t i, std::uint16_t draw) {
    const std::uint16_t saved_screen = drawtoscreen;
    drawtoscreen = 0;
    // Points are stretched only with a group fence and a stretchable kind; every other record is
    // translated whole.
    if (stretch && grpfnce && stretchable(obj_kind(info))) {
        Pt p[4];
        const int n = points_of(info, p);
        bool moved = false;
        // in_fence is called before the || so every point is offered to the fence, not just those
        // up to the first one moved.
        for (int k = 0; k < n; ++k) moved = in_fence(&p[k].x, &p[k].y, dx, dy) != 0 || moved;
        // No point inside the fence leaves the record untouched and returns 0.
        if (!moved) {
            drawtoscreen = saved_screen;
            return 0;
        }
        ObjectRec next = info;
        // rebuild works on a copy, so info keeps the old record until it succeeds.
        if (!rebuild(next, p)) {
            // Without size it would be no object: gone, but as it was, for Undo.
            if (draw) macshow(mode_erase, i);
            get_info(i);
            delete_object(i, 0);
            put_on_screen(i, 0);
            drawtoscreen = saved_screen;
            return 2;
        }
        if (draw) {
            show_oghandle(0);
            show_ogpivot(0);
            erase_leaving(i);
        }
        get_info(i);
        info = next;
    } else {
        if (draw) erase_leaving(i);
        change_object(r_one, r_one, 0, dx, dy, info);
    }
    modified = 1;
    // Without draw the record is only traced, so put_on_screen still gets clipped.
    if (draw)
        macshow(mode_draw, i);
    else
        show(mode_trace, &info);
    put_on_screen(i, clipped);
    // drawtoscreen is restored on every return path.
    drawtoscreen = saved_screen;
    return 1;
}

}  // namespace drav
