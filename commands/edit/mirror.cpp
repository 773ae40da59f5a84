/*
 * Mirrors the current object or the selection group about an axis the user places with blinking
 * guide lines across the view. get_line fills the shared guide record through compute_guides as
 * the pointer moves, and blinkguides draws it in XOR mode, so drawing it twice erases it.
 * image_group reads the axis and issues operation 18 with the keep option; image_it, its
 * per-record worker, either appends a mirrored copy or mirrors the record in place and, outside
 * group mode, moves the handle and pivot to the mirrored object's.
 */
#include "commands/edit/mirror.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "commands/draw/draw_frame.h"
#include "commands/interaction/blink.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/line_styles.h"
#include "display/object_renderer.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/core/raster.h"
#include "store/geometry.h"
#include "store/handles.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

namespace {

constexpr double pi = std::numbers::pi;
constexpr int prompt_axis = 17;
constexpr int err_no_copy_room = 31;
constexpr std::int16_t tool_select = 2;
// Records kept free at the end of the workfile.
constexpr int reserved_records = 5;

// Shared by compute_guides, which fills it, and blinkguides, which draws it; the perpendicular is
// drawn only when flag and keep are both set, and a center marker only when move is 0.
struct Guides {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the axis
    double x2 = 0, y2 = 0, x3 = 0, y3 = 0;  // the perpendicular through the same point
    std::int16_t flag = 0, keep = 0, move = 1;
    std::int16_t style = 1, colour = 0;
};
Guides guide;

int blinkguides() {
    // Without a drawing window nothing is drawn, but the blink still counts as done.
    if (!drawCWindow) return 1;
    plat::PortSaver saver(drawCWindow);
    const std::int16_t saved_mode = gdrawmode;
    setdrawmode(mode_xor);
    setlstyle(guide.style);
    setscreencolor(guide.colour);
    move_abs(guide.x0, guide.y0);
    line_abs(guide.x1, guide.y1);
    if (guide.flag && guide.keep) {
        move_abs(guide.x2, guide.y2);
        line_abs(guide.x3, guide.y3);
    }
    if (!guide.move) center_marker((guide.x0 + guide.x1) / 2, (guide.y0 + guide.y1) / 2, mode_xor);
    setdrawmode(saved_mode);
    return 1;
}

// With move the axis passes through the pointer at *angle; otherwise *angle becomes the direction
// from the fixed point to the pointer, reduced to at most pi because an axis repeats every half
// turn.
void compute_guides(double diag, double cx, double cy, double* angle, double* x, double* y, int move, int keep,
                    int flag) {
    if (move) {
        *x = cx;
        *y = cy;
    } else {
        *angle = get_radangle(cx - *x, cy - *y);
        while (*angle > pi) *angle -= pi;
    }
    double ux = 0, uy = 0, vx = 0, vy = 0;
    // Each guide reaches diag, the view's diagonal, both ways from the point, so it crosses the
    // whole window at any angle.
    rotate_cr(diag, 0, &ux, &uy, *angle);
    rotate_cr(0, diag, &vx, &vy, *angle);
    guide = Guides{*x + ux, *y + uy, *x - ux, *y - uy, *x + vx, *y + vy, *x - vx, *y - vy,
                   static_cast<std::int16_t>(flag), static_cast<std::int16_t>(keep),
                   static_cast<std::int16_t>(move), solidstyle, whitecolor};
}

void guide_key_options(int* move, int key) {
    // Only 'M', and only when it is not an end key, stops the blink and sets move.
    if (end_key(key) || key != 'M') return;
    blink_off();
    *move = 1;
}

void no_room() {
    show_error(err_no_copy_room, 0);
    // Quit is set as well, so the caller's loop ends after the error.
    quit = 1;
}

}  // namespace

void get_line(int flag, int* keep, double* angle, double* x, double* y, int prompt, const ObjOptsRec* opts) {
    StartBlink(blinkguides, 0);
    *angle = 0;
    int move = 1;
    const double diag = distance(cur_win.xr - cur_win.xl, cur_win.yt - cur_win.yb);
    *x = last_x;
    *y = last_y;
    pr_modmsg(prompt);
    accepted = 0;
    RestraintSeen seen;
    do {
        double cx = 0, cy = 0;
        const int key = loop_get_point(&cx, &cy, 1);
        if (key) guide_key_options(&move, key);
        *keep = opts ? opts->mirror_opt : 0;
        // When the lock mode changes, the angle restarts: locks 0 and 1 horizontal, 2 vertical, 3
        // the lock's step.
        if (seen.changed(opts ? opts->lock_mode : std::int16_t{0})) {
            blink_off();
            switch (seen.lock) {
            case 0:
            case 1: move = 1, *angle = 0; break;
            case 2: move = 1, *angle = pi / 2; break;
            case 3: move = 1, *angle = seen.step; break;
            default: break;
            }
        }
        // With quit or aborted set the loop condition then ends the walk.
        if (quit || aborted) continue;
        blink_off();
        compute_guides(diag, cx, cy, angle, x, y, move, *keep, flag);
        if (accepted) {
            // With flag the accepted guides are drawn once more, dotted, and left on screen.
            if (flag) {
                guide.style = dottedstyle;
                blinkguides();
            }
        } else {
            blink_on();
        }
    } while (!quit && !accepted && !aborted);
    StopBlink();
}

void image_group() {
    tbuf_num = -1;
    int keep = 0;
    double angle = 0, x = 0, y = 0;
    get_line(0, &keep, &angle, &x, &y, prompt_axis, objopts);
    if (macgroup)
        nullghp();
    else
        nullohp();
    // Only an accepted axis makes the operation; the angle goes in the third slot and keep in the
    // first flag.
    if (accepted && !quit && !aborted) do_operation(op_mirror, x, y, angle, 0, static_cast<std::uint16_t>(keep), 0);
    addnum = tool_select;
}

int image_it(int keep, double angle, double x, double y, std::int16_t i) {
    if (keep) {
        // A text's continuation needs a record of its own.
        const int records = obj_kind(info) == ok_text && text_continued(info) ? 2 : 1;
        // A continued text takes two records, and reserved_records stay free.
        if (number_of_objects + records >= static_cast<int>(worksize) - reserved_records) {
            no_room();
            return 0;
        }
        const std::int16_t copy = number_of_objects;
        if (!make_copy(i)) return 0;
        get_info(copy);
        if (macgroup && objopts && objopts->group_opt1)
            std::snprintf(reinterpret_cast<char*>(info.b + obj::name), obj::name_size, "%.7s", name_new_group);
        mirror(angle, x, y);
        modified = 1;
        macshow(mode_draw, copy);
        put_on_screen(copy, clipped);
        return 1;
    }
    // What it crossed is drawn again where it was.
    erase_shown(&info, true);
    mirror(angle, x, y);
    modified = 1;
    show(mode_draw, &info);
    put_on_screen(i, clipped);
    // Outside group mode the handle and pivot follow the mirrored object: new_handle and new_pivot
    // give offsets from its reference point, and change_hp sets handle (0) and pivot (1).
    if (!macgroup) {
        ObjectRec rec = info;
        double dx = 0, dy = 0;
        new_handle(rec, 0, &dx, &dy);
        change_hp(0, rec_f64(rec, obj::ref_x) + dx, rec_f64(rec, obj::ref_y) + dy);
        new_pivot(rec, 0, &dx, &dy);
        change_hp(1, rec_f64(rec, obj::ref_x) + dx, rec_f64(rec, obj::ref_y) + dy);
        get_info(i);
    }
    return 1;
}

}  // namespace drav
