/*
 * Scales one object or the selection group about a centre, each ending as one
 * do_operation(op_scale, ...). For one object, scale works on the copy s_info. valid_handle fixes
 * the centre and a handle whose offset is also kept in the object's own frame. Each pass turns the
 * cursor, or typed factors, into ratio_x and ratio_y, scales a fresh copy into `info` with
 * scale_about, and lets blinkscale show it in XOR. For the group, init_scale stretches a rubber
 * line from the group pivot and takes the factors from it against the handle's offset. Changes to
 * the options are noticed by comparing Seen snapshots.
 */
#include "commands/edit/scale.h"

#include <cmath>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/tool_options.h"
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
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

namespace {

constexpr int key_esc = 27;
constexpr int prompt_scale = 4, prompt_size = 14;
constexpr int err_unprop = 121;
constexpr int alert_out_of_range = 33;
constexpr std::int16_t tool_select = 2;
// A handle location is a 5-bit field: one full cycle visits each once.
constexpr int handle_locations = 32;

// The single-object command's working state; one command runs at a time.
ObjectRec s_info;
double sx = 0, sy = 0;
double nx = 0, ny = 0;
double ratio_x = 1, ratio_y = 1;

RubberLine lineo;

// The options whose change makes a pass look at them again.
struct Seen {
    std::int16_t lock, method, prop_drag, prop_typed;
    double step;
    bool operator==(const Seen&) const = default;
};
Seen seen_now() {
    // Without objopts the snapshot is lock 0, method 1 and both proportional options 1, so scaling
    // is by mouse and proportional.
    if (!objopts) return Seen{0, 1, 1, 1, units_defs.rotation_step};
    return Seen{objopts->lock_mode, objopts->scale_opt1, objopts->scale_opt2, objopts->scale_opt3,
                units_defs.rotation_step};
}

// typed_factors reads objopts without a check, so it is called only after this returns true.
bool typed() { return objopts && objopts->scale_opt1 == 2; }

// The proportional option of the scaling method chosen.
bool prop_option() {
    if (!objopts) return true;
    // Method 1 reads scale_opt2 and any other method reads scale_opt3; the value 1 means
    // proportional.
    return (objopts->scale_opt1 == 1 ? objopts->scale_opt2 : objopts->scale_opt3) == 1;
}

// 0 both axes, 1 the x axis only, 2 the y axis only; other lock modes keep it.
int axis_of(std::int16_t lock, int axis) {
    switch (lock) {
    case 0:
    case 3: return 0;
    case 1: return 1;
    case 2: return 2;
    default: return axis;
    }
}

// The typed factors; false when they cannot scale (only the extension
// interface can set them so).
bool typed_factors(bool prop, double* fx, double* fy) {
    *fx = prop ? objopts->scale_value1 : objopts->scale_value2;
    *fy = prop ? 0 : objopts->scale_value3;
    // When proportional, scale_value1 serves both axes, because a zero fy becomes fx. Otherwise a
    // scale_value3 of 0 also means the x factor. A NaN fx fails the fx > 0 test.
    if (!std::isfinite(*fx) || !std::isfinite(*fy) || !(*fx > 0) || *fy < 0) return false;
    if (*fy == 0) *fy = *fx;
    return true;
}

void refuse_typed() {
    pr_alert(alert_out_of_range, alert_standard);
    aborted = 1;
}

int blinkscale() {
    if (!drawCWindow) return 1;
    plat::PortSaver saver(drawCWindow);
    const std::int16_t saved_mode = gdrawmode;
    // Toggles the centre marker, the handle marker at its scaled place (nx, ny) and the preview,
    // all in XOR.
    center_marker(sx, sy, mode_xor);
    center_marker(nx, ny, mode_xor);
    show(mode_xor, &info);
    setdrawmode(saved_mode);
    return 1;
}

int blinkline() { return draw_rubber_line(lineo); }

struct Handle {
    double dir = 0;     // from the centre
    double ox = 0, oy = 0;  // from the centre, in the object's own frame
    double hx = 0, hy = 0;  // absolute
};

void valid_handle(int step, Handle* h) {
    get_ogpivot(&sx, &sy);
    abs_handle(s_info, step, &h->hx, &h->hy);
    const int kind = obj_kind(s_info);
    auto on_centre = [&] { return std::fabs(h->hx - sx) < small_tol && std::fabs(h->hy - sy) < small_tol; };
    if (kind != ok_point && kind != ok_symbol) {
        // After one full cycle every location lies on the centre: keep the last.
        for (int n = 0; n < handle_locations && on_centre(); ++n) abs_handle(s_info, 1, &h->hx, &h->hy);
    }
    h->dir = get_radangle(h->hx - sx, h->hy - sy);
    // ox and oy take off the object's rotation, so the ratios are measured along the object's own
    // axes; dir stays in world terms for the proportional projection.
    rotate_cr(h->hx - sx, h->hy - sy, &h->ox, &h->oy, -rec_f64(s_info, obj::rotation));
}

void scl_key_options(int key, Handle* h) {
    if (key != key_esc && key != 'Q') blink_off();
    switch (key) {
    case key_esc: aborted = 1; break;
    case 'H': valid_handle(1, h); break;
    case 'Q':
        quit = 1;
        addnum = tool_select;
        break;
    case 'S':
        swap_object(s_info);
        change_hp(1, rec_f64(s_info, obj::ref_x), rec_f64(s_info, obj::ref_y));
        info = s_info;
        valid_handle(0, h);
        break;
    default: break;
    }
}

bool prop_for(const ObjectRec& rec) {
    if (obj_kind(rec) == ok_symbol && !sym_flag(rec)) return true;
    return prop_option();
}

// Scales rec about (cx, cy) in its own frame, as operation 17 does.
void scale_about(ObjectRec& rec, double cx, double cy, double rx, double ry) {
    const double rot = rec_f64(rec, obj::rotation);
    double wx = 0, wy = 0, x = 0, y = 0;
    // With rotation 0, a reference point at (3, 0) about (1, 0) with rx 2 moves to (5, 0). With a
    // rotation, the offset is scaled in the object's frame and then turned back.
    rotate_cr(rec_f64(rec, obj::ref_x) - cx, rec_f64(rec, obj::ref_y) - cy, &wx, &wy, -rot);
    rotate_cr(wx * rx, wy * ry, &x, &y, rot);
    set_init(cx + x, cy + y, rec);
    change_object(rx, ry, 0, 0, 0, rec);
}

bool forbids_unprop(const ObjectRec& r) {
    switch (obj_kind(r)) {
    case ok_point:
    case ok_line:
    case ok_bezier: return false;
    case ok_symbol:
        if (!sym_flag(r)) return true;
        break;
    default: break;
    }
    // Points, lines and beziers never forbid, and a symbol without sym_flag always does. Any other
    // kind, including a flagged symbol, forbids only when rotated by at least small_tol, such as a
    // turned rectangle.
    return std::fabs(rec_f64(r, obj::rotation)) >= small_tol;
}

void grp_key_options(int key) {
    if (key == key_esc) {
        aborted = 1;
    } else if (key == 'Q') {
        quit = 1;
        addnum = tool_select;
    }
}

// Reads the group's factors; 1 when accepted, with the pivot in *px, *py
// and the end of the rubber line in *ex, *ey.
int init_scale(double* px, double* py, double* rx, double* ry, double* ex, double* ey) {
    double hx = 0, hy = 0;
    handle_beside_pivot(&hx, &hy, px, py);
    update_ref(*px, *py);
    const double hdx = hx - *px, hdy = hy - *py;
    bool prop = prop_option() || !allow_unprop();
    if (hdx == 0 && hdy == 0) return 0;
    lineo = RubberLine{*px, *py, hdx, hdy, solidstyle, whitecolor};
    const double a0 = get_radangle(hdx, hdy);
    StartBlink(blinkline, 0);
    pr_modmsg(prompt_size);
    accepted = 0;
    bool first = true;
    Seen seen{};
    int axis = 0;
    do {
        double cx = 0, cy = 0;
        const int key = loop_get_point(&cx, &cy, 1);
        if (key) grp_key_options(key);
        if (first || !(seen_now() == seen)) {
            blink_off();
            first = false;
            seen = seen_now();
            axis = axis_of(seen.lock, axis);
            // Proportional is forced when the objects may not take unequal factors.
            prop = prop_option() || !allow_unprop();
        }
        if (quit || aborted) continue;
        blink_off();
        if (typed()) {
            double fx = 0, fy = 0;
            if (!typed_factors(prop, &fx, &fy)) {
                refuse_typed();
                continue;
            }
            // Typed factors place the cursor at the handle offset times the factors and accept at
            // once.
            cx = *px + hdx * fx;
            cy = *py + hdy * fy;
            accepted = 1;
        }
        if (prop) {
            double u = 0, unused = 0;
            // u is the cursor's offset projected on the handle's direction a0.
            rotate_cr(cx - *px, cy - *py, &u, &unused, -a0);
            // Along the handle's direction, never backwards.
            rotate_cr(u > 0 ? u : 0, 0, &lineo.dx, &lineo.dy, a0);
        } else {
            // Axis 1 (x only) keeps the handle's y offset, and axis 2 keeps its x offset.
            lineo.dy = axis == 1 ? hdy : cy - *py;
            lineo.dx = axis == 2 ? hdx : cx - *px;
        }
        blink_on();
    } while (!quit && !accepted && !aborted);
    StopBlink();
    if (!accepted || quit || aborted) return 0;
    *ex = *px + lineo.dx;
    *ey = *py + lineo.dy;
    // A handle offset of (2, 0) and a line ending at (3, 0) give 1.5 on both axes, and a vertical
    // handle uses the y components instead. When not proportional, an axis whose handle offset is
    // zero keeps r_one.
    if (prop) {
        *rx = *ry = reals_equal(hdx, 0) ? std::fabs(lineo.dy / hdy) : std::fabs(lineo.dx / hdx);
    } else {
        *rx = reals_equal(hdx, 0) ? r_one : std::fabs(lineo.dx / hdx);
        *ry = reals_equal(hdy, 0) ? r_one : std::fabs(lineo.dy / hdy);
    }
    return 1;
}

}  // namespace

int allow_unprop() {
    // Without a group, record indx is loaded into `info` and checked, and an index outside the
    // object slots allows unequal factors. With a group, one forbidding member that get_and_check
    // accepts is enough to refuse.
    if (!macgroup) {
        if (indx < first_object_slot || indx >= number_of_objects) return 1;
        get_info(indx);
        return forbids_unprop(info) ? 0 : 1;
    }
    for (int i = first_object_slot; i < number_of_objects; ++i)
        if (get_and_check(static_cast<std::int16_t>(i)) && forbids_unprop(info)) return 0;
    return 1;
}

void scale() {
    const ObjectRec orig = info;
    s_info = info;
    StartBlink(blinkscale, 0);
    Handle h;
    valid_handle(0, &h);
    pr_modmsg(prompt_scale);
    bool prop = prop_for(s_info);
    update_ref(sx, sy);
    accepted = 0;
    bool first = true;
    Seen seen{};
    int axis = 0;
    ratio_x = ratio_y = 1;
    do {
        double cx = 0, cy = 0;
        const int key = loop_get_point(&cx, &cy, 1);
        if (key) scl_key_options(key, &h);
        if (first || !(seen_now() == seen)) {
            blink_off();
            first = false;
            seen = seen_now();
            axis = axis_of(seen.lock, axis);
            prop = prop_for(s_info);
        }
        if (quit || aborted) continue;
        info = s_info;
        const double rot = rec_f64(s_info, obj::rotation);
        const bool by_typing = typed();
        if (by_typing) {
            blink_off();
            if (!typed_factors(prop, &ratio_x, &ratio_y)) {
                refuse_typed();
                continue;
            }
            accepted = 1;
        } else {
            double wx = 0, wy = 0;
            if (prop) {
                double u = 0, unused = 0;
                rotate_cr(cx - sx, cy - sy, &u, &unused, -h.dir);
                rotate_cr(u, 0, &wx, &wy, h.dir - rot);
            } else {
                rotate_cr(cx - sx, cy - sy, &wx, &wy, -rot);
            }
            // Both ratios start at 0 and stay 0 for an axis with a zero handle offset or the other
            // axis locked; the checks below turn such a 0 into r_one.
            ratio_x = ratio_y = 0;
            if (std::fabs(h.ox) > small_tol && axis != 2) ratio_x = wx / h.ox;
            if (std::fabs(h.oy) > small_tol && axis != 1) ratio_y = wy / h.oy;
        }
        if (prop) {
            // Proportional takes the larger factor for both axes, which also covers an axis left
            // at 0: offset (2, 0) and wx 6 give 3 on both.
            if (std::fabs(ratio_x) > std::fabs(ratio_y))
                ratio_y = ratio_x;
            else
                ratio_x = ratio_y;
        }
        // A factor near 0, such as with the cursor on the centre, leaves that axis unchanged.
        if (std::fabs(ratio_x) < small_tol) ratio_x = r_one;
        if (std::fabs(ratio_y) < small_tol) ratio_y = r_one;
        scale_about(info, sx, sy, ratio_x, ratio_y);
        double x = 0, y = 0;
        // The handle offset, scaled in the object's frame and turned back, gives the moved handle
        // marker for blinkscale.
        rotate_cr(h.ox * ratio_x, h.oy * ratio_y, &x, &y, rot);
        nx = sx + x;
        ny = sy + y;
        if (accepted) {
            blink_off();
            double dx = 0, dy = 0;
            // The handle point comes from the scaled copy. `info` then goes back to orig, so
            // op_scale scales the stored object once.
            new_handle(info, 0, &dx, &dy);
            change_hp(0, rec_f64(info, obj::ref_x) + dx, rec_f64(info, obj::ref_y) + dy);
            info = orig;
            do_operation(op_scale, ratio_x, ratio_y, sx, sy, 1, 1);
        } else if (!by_typing) {
            blink_on();
        }
    } while (!quit && !accepted && !aborted);
    StopBlink();
    if (quit || aborted) {
        info = orig;
        stop_show_go(mode_draw, &info);
    }
    addnum = tool_select;
}

void scale_group() {
    // The error is shown but the command goes on, and init_scale then falls back to proportional
    // because allow_unprop is 0.
    if (!prop_option() && !allow_unprop()) show_error(err_unprop, 0);
    const std::uint16_t sizes = objopts ? static_cast<std::uint16_t>(objopts->scale_opt4) : 1;
    const std::uint16_t positions = objopts ? static_cast<std::uint16_t>(objopts->scale_opt5) : 1;
    double px = 0, py = 0, rx = 0, ry = 0, ex = 0, ey = 0;
    // A proportional line clamped to zero length gives factors of 0, and then no operation is
    // done.
    if (init_scale(&px, &py, &rx, &ry, &ex, &ey) && rx != 0 && ry != 0) {
        change_hp(0, ex, ey);
        do_operation(op_scale, rx, ry, px, py, positions, sizes);
    }
    addnum = tool_select;
}

}  // namespace drav
