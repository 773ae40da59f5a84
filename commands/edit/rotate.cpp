/*
 * Turns one object or the selection group about a pivot, each ending as one
 * do_operation(op_rotate, ...). For one object, rotate keeps the original and works on the copy
 * r_info. On each pass it turns a fresh copy of r_info into `info` by the angle rotate_delta takes
 * from the handle's and the cursor's directions from the pivot, and blinkrot shows that preview in
 * XOR. For the group, init_rotate swings a rubber line from the group pivot, and rotate_group
 * applies the difference between the line's final and starting directions. The loops and the blink
 * callbacks share the state in this file.
 */
#include "commands/edit/rotate.h"

#include <cmath>
#include <numbers>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "commands/edit/modify.h"
#include "commands/edit/rubber_line.h"
#include "commands/interaction/blink.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/line_styles.h"
#include "display/object_renderer.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/core/raster.h"
#include "store/geometry.h"
#include "store/handles.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

namespace {

constexpr double pi = std::numbers::pi;
constexpr int prompt_rotate = 2, prompt_pivot = 3, prompt_direction = 16;
constexpr std::int16_t tool_select = 2;
// A handle location is a 5-bit field: one full cycle visits each once.
constexpr int handle_locations = 32;

// The single-object command's working state; one command runs at a time.
ObjectRec r_info;
double px = 0, py = 0;
double hx = 0, hy = 0;
double delta_rot = 0;
std::uint16_t pivoted = 0;

RubberLine lineo;

std::int16_t lock() { return objopts ? objopts->lock_mode : 0; }

bool on_pivot(double x, double y) { return std::fabs(x - px) < small_tol && std::fabs(y - py) < small_tol; }

// Turns rec about (cx, cy) by a, as operation 16 does.
void turn(ObjectRec& rec, double cx, double cy, double a) {
    double x = 0, y = 0;
    // The reference point is carried round the centre, then change_object turns the record's own
    // geometry by a, with r_one where scale_about passes its factors.
    rotate_cr(rec_f64(rec, obj::ref_x) - cx, rec_f64(rec, obj::ref_y) - cy, &x, &y, a);
    set_init(cx + x, cy + y, rec);
    change_object(r_one, r_one, a, 0, 0, rec);
}

// Puts in hx, hy the handle of r_info moved on by step locations. Points and symbols keep it even
// on the pivot, while other kinds step one location at a time until it leaves the pivot, because a
// handle on the pivot gives no direction.
void rot_valid_handle(int step) {
    abs_handle(r_info, step, &hx, &hy);
    const int kind = obj_kind(r_info);
    if (kind == ok_point || kind == ok_symbol) return;
    // After one full cycle every location lies on the pivot: keep the last.
    for (int n = 0; n < handle_locations && on_pivot(hx, hy); ++n) abs_handle(r_info, 1, &hx, &hy);
}

// Each call toggles the pivot marker, the handle marker turned by delta_rot and the preview in
// `info`, all in XOR, so two calls leave the screen as it was.
int blinkrot() {
    if (!drawCWindow) return 1;
    plat::PortSaver saver(drawCWindow);
    const std::int16_t saved_mode = gdrawmode;
    center_marker(px, py, mode_xor);
    double x = 0, y = 0;
    rotate_cr(hx - px, hy - py, &x, &y, delta_rot);
    center_marker(px + x, py + y, mode_xor);
    show(mode_xor, &info);
    setdrawmode(saved_mode);
    return 1;
}

int blinkline() { return draw_rubber_line(lineo); }

void rot_pivot_point(const ObjectRec& rec, bool* freerot) {
    StopBlink();
    stop_show_go(mode_xor, &rec);
    pr_modmsg(prompt_pivot);
    accepted = 0;
    do {
        double x = 0, y = 0;
        const int key = loop_get_point(&x, &y, 1);
        if (key == key_esc) {
            aborted = 1;
        } else if (accepted) {
            px = x;
            py = y;
        }
    } while (!accepted && !quit && !aborted);
    stop_show_go(mode_xor, &rec);
    pr_modmsg(prompt_rotate);
    *freerot = true;
    // pivoted makes rotate skip the turn for this pass. The handle is looked for again because the
    // old one may lie on the new pivot.
    pivoted = 1;
    rot_valid_handle(0);
    if (!quit && !aborted) {
        StartBlink(blinkrot, 0);
        loop_setup();
    }
    // Cleared so that the click that placed the pivot does not also accept the turn.
    accepted = 0;
}

void rot_key_options(int key, const ObjectRec& orig, bool* freerot, bool* keephandle, double* rotangle) {
    // Every key but Esc and Q changes what the preview shows, so the old preview comes off first.
    if (key != key_esc && key != 'Q') blink_off();
    switch (key) {
    case key_esc: aborted = 1; break;
    case 'H':
        *keephandle = true;
        *freerot = true;
        rot_valid_handle(1);
        break;
    case 'O':
        // Goes back to the original object, held fixed at the handle's own direction, so
        // rotate_delta gives a turn of 0 until a lock change or another key frees it.
        r_info = orig;
        *freerot = false;
        *rotangle = get_radangle(hx - px, hy - py);
        break;
    case 'P': rot_pivot_point(orig, freerot); break;
    case 'Q':
        quit = 1;
        addnum = tool_select;
        break;
    case 'S':
        swap_object(r_info);
        px = rec_f64(r_info, obj::ref_x);
        py = rec_f64(r_info, obj::ref_y);
        rot_valid_handle(0);
        break;
    default: break;
    }
}

// What lock mode m asks of a turn whose handle points in direction hdir:
// whether it follows the cursor, the step or target, and whether it is
// accepted at once. False for a mode that changes nothing.
bool lock_setting(int m, double inc, double hdir, bool* free, double* angle) {
    // Modes 4 and 5 aim at the handle direction plus or minus the step and accept at once, with no
    // click. Mode 3 steps only when the step is above small_tol.
    switch (m) {
    case 0: *free = true, *angle = 0; return true;
    case 1: *free = false, *angle = 0; return true;
    case 2: *free = false, *angle = pi / 2; return true;
    case 3: *free = true, *angle = inc > small_tol ? inc : 0; return true;
    case 4:
    case 5:
        *free = false;
        *angle = adjust_rotation(m == 4 ? hdir + inc : hdir - inc);
        accepted = 1;
        return true;
    default: return false;
    }
}

// The shared start of the group commands: the group's pivot and handle,
// the handle put beside the pivot when it lies on it.
void group_handle(double* hx0, double* hy0, double* gpx, double* gpy) {
    handle_beside_pivot(hx0, hy0, gpx, gpy);
    update_ref(*gpx, *gpy);
}

// Reads the group's new direction; 1 when a click (or the lock) accepted it.
int init_rotate(double* ghx, double* ghy, double* gpx, double* gpy, double* angle, double* start) {
    group_handle(ghx, ghy, gpx, gpy);
    lineo = RubberLine{*gpx, *gpy, *ghx - *gpx, *ghy - *gpy, solidstyle, whitecolor};
    *start = get_radangle(lineo.dx, lineo.dy);
    StartBlink(blinkline, 0);
    if (lock() <= 3) pr_modmsg(prompt_direction);
    accepted = 0;
    bool free = true;
    double fixed = 0;
    RestraintSeen seen;
    do {
        double cx = 0, cy = 0;
        if (loop_get_point(&cx, &cy, 1) == key_esc) aborted = 1;
        if (seen.changed(lock())) {
            blink_off();
            // Both step and target come from `fixed`: group_direction reads it as a step when free
            // and as the target direction when fixed.
            lock_setting(seen.lock, seen.step, *start, &free, &fixed);
        }
        if (!quit && !aborted) {
            blink_off();
            *angle = group_direction(free, fixed, fixed, get_radangle(cx - *gpx, cy - *gpy));
            double x = 0, y = 0;
            // The line is turned by its difference from its own direction rather than rebuilt, so
            // it keeps the handle's length.
            rotate_cr(lineo.dx, lineo.dy, &x, &y, adjust_rotation(*angle - get_radangle(lineo.dx, lineo.dy)));
            lineo.dx = x;
            lineo.dy = y;
            blink_on();
        }
    } while (!quit && !accepted && !aborted);
    StopBlink();
    return accepted && !quit && !aborted;
}

}  // namespace

// In degrees for short, with a step of 45 and the handle at 0: a cursor at 100 gives 2 steps, so
// 90. A cursor at 350 wraps to -10, which truncates to 0 steps and gives no turn. Unwrapped, the
// same cursor would give 7 steps, or 315.
double rotate_delta(bool free, double step, double target, double hdir, double cdir) {
    if (!free) return adjust_rotation(target - hdir);
    if (step <= small_tol) return adjust_rotation(cdir - hdir);
    // The nearer way round first, so that a step count truncated toward
    // zero means the same for every handle direction.
    double a = cdir - hdir;
    while (a > pi) a -= 2 * pi;
    while (a <= -pi) a += 2 * pi;
    const auto n = static_cast<long long>(std::trunc(a / step));
    return adjust_rotation(static_cast<double>(n) * step);
}

double group_direction(bool free, double step, double target, double cdir) {
    if (!free) return adjust_rotation(target);
    if (step <= small_tol) return adjust_rotation(cdir);
    // With a step of 45 degrees, a cursor direction of 100 gives 2 steps, so 90; the count comes
    // from the direction itself, not from a handle.
    const auto n = static_cast<long long>(std::trunc(cdir / step));
    return adjust_rotation(static_cast<double>(n) * step);
}

void rotate() {
    // orig is what quitting restores and what the final operation starts from. location lets each
    // pass put the handle back where it was, unless H chose another.
    const ObjectRec orig = info;
    r_info = info;
    const int location = rec_handle_location(info);
    get_ogpivot(&px, &py);
    rot_valid_handle(0);
    double rotangle = 0;
    bool freerot = true, keephandle = false;
    delta_rot = 0;
    pivoted = 0;
    StartBlink(blinkrot, 0);
    if (lock() <= 3) pr_modmsg(prompt_rotate);
    update_ref(px, py);
    accepted = 0;
    RestraintSeen seen;
    do {
        pivoted = 0;
        double cx = 0, cy = 0;
        const int key = loop_get_point(&cx, &cy, 1);
        if (key) rot_key_options(key, orig, &freerot, &keephandle, &rotangle);
        if (seen.changed(lock())) {
            blink_off();
            lock_setting(seen.lock, seen.step, get_radangle(hx - px, hy - py), &freerot, &rotangle);
        }
        if (quit || aborted || pivoted) continue;
        // Each pass turns a fresh copy of r_info, so turns never add up from pass to pass.
        info = r_info;
        delta_rot = rotate_delta(freerot, rotangle, rotangle, get_radangle(hx - px, hy - py),
                                 get_radangle(cx - px, cy - py));
        turn(info, px, py, delta_rot);
        if (!keephandle) set_rec_handle_location(info, location);
        if (accepted) {
            stop_show_go(mode_erase, &orig);
            mod_save();
        } else {
            blink_on();
        }
    } while (!quit && !accepted && !aborted);
    StopBlink();
    if (quit || aborted) {
        info = orig;
        stop_show_go(mode_draw, &info);
    } else if (accepted) {
        double dx = 0, dy = 0;
        // The handle point is set from the turned copy. `info` then goes back to orig, so
        // op_rotate turns the stored object once, by delta_rot about the pivot.
        new_handle(info, 0, &dx, &dy);
        change_hp(0, rec_f64(info, obj::ref_x) + dx, rec_f64(info, obj::ref_y) + dy);
        info = orig;
        do_operation(op_rotate, px, py, delta_rot, 0, 0, 0);
    }
    addnum = tool_select;
}

void rotate_group() {
    double hx0 = 0, hy0 = 0, gpx = 0, gpy = 0, angle = 0, start = 0;
    double mhx = 0, mhy = 0;
    // Read before init_rotate, which may report a handle shifted off the pivot; the stored marker
    // is the one that gets turned.
    get_oghandle(&mhx, &mhy);
    if (init_rotate(&hx0, &hy0, &gpx, &gpy, &angle, &start)) {
        const double r = angle - start;
        // The marker itself turns: one shifted off the pivot stays on it.
        double x = 0, y = 0;
        rotate_cr(mhx - gpx, mhy - gpy, &x, &y, r);
        change_hp(0, gpx + x, gpy + y);
        do_operation(op_rotate, gpx, gpy, r, 0, 0, 0);
    }
    addnum = tool_select;
}

}  // namespace drav
