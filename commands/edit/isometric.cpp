/*
 * Projects the selection group onto an isometric plane chosen in the object options, or back from
 * it, about the group's handle. iso_group checks the plane's parameters and that every group
 * member can be projected, then iso_it runs one operation 31 in place or, when copying, waits for
 * a click that places each copy and runs one operation per click. isoit is the per-record worker:
 * rectangles and polygon ellipses are exploded into line records first, circles get their rotation
 * set by adj_elps, and iso_object applies the rotations and scales from iso_parameters. On abort,
 * iso_group removes every record appended since it began and resets undo.
 */
#include "commands/edit/isometric.h"

#include <cmath>
#include <numbers>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "commands/edit/explode.h"
#include "display/graphics_unit.h"
#include "display/selection_display.h"
#include "store/geometry.h"
#include "store/object_snap.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"

namespace drav {

namespace {

constexpr int key_esc = 27;
constexpr std::int16_t tool_select = 2;
constexpr int err_iso_room = 81, err_iso_kind = 111;
constexpr int alert_out_of_range = 33;
constexpr int prompt_copy_place = 18;
constexpr double quarter = std::numbers::pi / 4;

// Planes 1, 2 and 3 are the only ones iso_parameters accepts; any other value makes it return
// false.
int plane() { return objopts ? objopts->iso_opt1 : 0; }
// While non-zero, each projection is a copy placed by a click, and iso_it keeps looping for the
// next one.
int copying() { return objopts ? objopts->iso_opt2 : 0; }

bool is_polygon(const ObjectRec& r) { return (rec_u16(r, ell::flags) & ell::polygon) != 0; }
bool is_ellipse(const ObjectRec& r) {
    // A circle (equal radii) gives false and stays a circle, whose rotation adj_elps sets instead
    // of projecting it into an ellipse.
    return std::fabs(rec_f64(r, ell::radius1) - rec_f64(r, ell::radius2)) > small_tol;
}
// These kinds are exploded into line records by explodeobj before projecting, in place as well as
// when copying.
bool broken_up(const ObjectRec& r) { return obj_kind(r) == ok_rect || (obj_kind(r) == ok_ellipse && is_polygon(r)); }

// Line records a rectangle or polygon becomes.
int segments_of(const ObjectRec& r) {
    int n = 0;
    setup_poly(r, &n);
    // From setup_poly's count n: n of 4 or more gives n / 2 - 1 records, so n = 10 gives 4; below
    // 4 none.
    return n >= 4 ? n / 2 - 1 : 0;
}

// Records one projection of the group appends; -1 when a member cannot be projected.
long appended_by_projection(bool copy) {
    long n = 0;
    for (int i = first_object_slot; i < number_of_objects; ++i) {
        if (!get_and_check(static_cast<std::int16_t>(i))) continue;
        switch (obj_kind(info)) {
        case ok_line:
        case ok_bezier:
        // These kinds append a record only when copying (copy is 0 or 1); in place they are
        // changed where they stand.
        case ok_point: n += copy; break;
        // Exploded pieces are appended in both modes, since in place the original is deleted and
        // its pieces are added.
        case ok_rect: n += segments_of(info); break;
        case ok_ellipse:
            if (is_polygon(info))
                n += segments_of(info);
            else if (is_ellipse(info) && !(objopts && objopts->iso_opt3))
                return -1;
            else
                n += copy;
            break;
        // Any other kind makes the whole group unprojectable.
        default: return -1;
        }
    }
    return n;
}

// Keeps five records free below the workfile size.
bool room_for(long n) { return number_of_objects + n < static_cast<long>(worksize) - 5; }

void adj_elps(ObjectRec& r) {
    // Begin and end are made absolute by adding the rotation, then made relative to the new
    // rotation, so the arc covers the same directions.
    const double rot = rec_f64(r, obj::rotation);
    double b = rec_f64(r, ell::begin) + rot, e = rec_f64(r, ell::end) + rot;
    double to = rot;
    switch (plane()) {
    case 1:
    case 3:
        to = quarter;
        b -= quarter;
        e -= quarter;
        break;
    case 2:
        to = -quarter;
        b += quarter;
        e += quarter;
        break;
    // On any other plane begin and end come back unchanged; adjust_rotation only normalizes the
    // three angles.
    default: b -= rot; e -= rot; break;
    }
    set_rec_f64(r, obj::rotation, adjust_rotation(to));
    set_rec_f64(r, ell::begin, adjust_rotation(b));
    set_rec_f64(r, ell::end, adjust_rotation(e));
}

// Projects `info` (record k) about b and moves it by p - b.
void iso_object(double bx, double by, double px, double py, std::int16_t k, int forward) {
    double r1 = 0, sx = 0, sy = 0, r2 = 0;
    // Unusable parameters leave the record untouched.
    if (!iso_parameters(plane(), users_defs.iso_angle, &r1, &sx, &sy, &r2)) return;
    // The reference point relative to the base b.
    double x = rec_f64(info, obj::ref_x) - bx, y = rec_f64(info, obj::ref_y) - by;
    double tx = 0, ty = 0;
    // Forward: rotate by r1, then scale by (sx, sy) and rotate by r2, both on the object and on
    // its reference offset. Backward undoes them in reverse: rotate by -r2, then scale by 1/sx,
    // 1/sy and rotate by -r1; iso_parameters keeps sx and sy away from zero.
    if (forward) {
        change_object(r_one, r_one, r1, 0, 0, info);
        change_object(sx, sy, r2, 0, 0, info);
        rotate_cr(x, y, &tx, &ty, r1);
        rotate_cr(tx * sx, ty * sy, &x, &y, r2);
    } else {
        change_object(r_one, r_one, -r2, 0, 0, info);
        change_object(1 / sx, 1 / sy, -r1, 0, 0, info);
        rotate_cr(x, y, &tx, &ty, -r2);
        rotate_cr(tx / sx, ty / sy, &x, &y, -r1);
    }
    // The offset is laid from p: with p equal to b the object is projected in place, with a
    // clicked p it also moves by p - b.
    set_init(px + x, py + y, info);
    modified = 1;
    macshow(1, k);
    put_on_screen(k, clipped);
}

void name_copy(ObjectRec& r) {
    // Only in group mode with group_opt1 set; the name is padded with zeros to obj::name_size.
    if (!macgroup || !objopts || !objopts->group_opt1) return;
    for (int c = 0; c < obj::name_size; ++c)
        r.b[obj::name + c] = static_cast<std::uint8_t>(c < group_name_size ? name_new_group[c] : 0);
}

void iso_it(double bx, double by) {
    // In place the handle and pivot display is cleared and an empty group ends the command.
    if (!copying()) {
        nullghp();
        if (objs_in_grp <= 0) {
            no_group();
            return;
        }
    }
    // iso_opt3 selects the backward projection.
    const int forward = objopts && objopts->iso_opt3 ? 0 : 1;
    do {
        const int copy = copying() ? 1 : 0;
        // Room is checked again on each pass, since every copy appends records.
        if (!room_for(appended_by_projection(copy))) {
            show_error(err_iso_room, 0);
            return;
        }
        tbuf_num = -1;
        double px = bx, py = by;
        // Copy mode shows the group's handle and pivot and waits for the click placing the copy;
        // Esc aborts, 'Q' quits, and clearing the copy option also ends the wait.
        if (copy) {
            show_oghandle(1);
            show_ogpivot(1);
            accepted = 0;
            pr_constmsg(prompt_copy_place);
            do {
                const int key = loop_get_point(&px, &py, 1);
                if (key == key_esc)
                    aborted = 1;
                else if (key == 'Q')
                    quit = 1;
            } while (!accepted && !aborted && !quit && copying());
            // Any of those ends the command without an operation for this pass.
            if (!accepted || aborted || quit || !copying()) return;
        }
        // One operation 31 per projection, with base, target, copy and direction; the outer loop
        // repeats only while copying.
        do_operation(op_isometric, bx, by, px, py, static_cast<std::uint16_t>(copy), static_cast<std::uint16_t>(forward));
    } while (copying() && !quit && !aborted);
}

}  // namespace

bool iso_parameters(int plane, double a, double* r1, double* sx, double* sy, double* r2) {
    const double root2 = std::numbers::sqrt2;
    // Example with a = pi/6: t = pi/6, so plane 1 gets sx ≈ 1.225, sy ≈ 0.707 and r2 = pi/3.
    const double t = quarter - a / 2;
    switch (plane) {
    case 1: *r1 = -quarter, *sx = root2 * std::cos(t), *sy = root2 * std::sin(t), *r2 = quarter + a / 2; break;
    case 2: *r1 = quarter, *sx = root2 * std::cos(t), *sy = root2 * std::sin(t), *r2 = -(quarter + a / 2); break;
    // Plane 3 uses a directly and has no second rotation.
    case 3: *r1 = -quarter, *sx = root2 * std::cos(a), *sy = root2 * std::sin(a), *r2 = 0; break;
    default: *r1 = *sx = *sy = *r2 = 0; return false;
    }
    // Non-finite values or a scale within small_tol of zero are refused, since the backward
    // projection divides by sx and sy.
    return std::isfinite(*sx) && std::isfinite(*sy) && std::isfinite(*r1) && std::isfinite(*r2) &&
           std::fabs(*sx) > small_tol && std::fabs(*sy) > small_tol;
}

int isoit(std::int16_t i, double bx, double by, double px, double py, int copy, int forward) {
    // get_and_check loads record i into info; records it rejects are skipped with 0.
    if (!get_and_check(i)) return 0;
    if (copy) {
        ObjectRec rec{};
        get_copy_info(i, rec);
        // Copying keeps the original: exploded pieces, or one copy from make_copy, are appended at
        // the end, named and projected.
        if (broken_up(rec)) {
            const auto first = number_of_objects;
            const int n = explodeobj(rec);
            // explodeobj appends its n records from the old number_of_objects on.
            for (int k = first; k < first + n; ++k) {
                get_info(static_cast<std::int16_t>(k));
                name_copy(info);
                iso_object(bx, by, px, py, static_cast<std::int16_t>(k), forward);
            }
        } else {
            if (!make_copy(i)) return 0;
            const auto k = static_cast<std::int16_t>(number_of_objects - 1);
            get_info(k);
            if (obj_kind(info) == ok_ellipse && !is_ellipse(info)) adj_elps(info);
            name_copy(info);
            iso_object(bx, by, px, py, k, forward);
        }
    } else {
        macshow(2, i);
        get_info(i);
        if (broken_up(info)) {
            // info is saved before explodeobj, then record i is reloaded and deleted, and each
            // piece joins the group so later operations include it.
            const ObjectRec rec = info;
            const auto first = number_of_objects;
            const int n = explodeobj(rec);
            get_info(i);
            delete_object(i, 0);
            for (int k = first; k < first + n; ++k) {
                put_in_group(k, 1);
                get_info(static_cast<std::int16_t>(k));
                // Base and target are both b, so the pieces are projected in place.
                iso_object(bx, by, bx, by, static_cast<std::int16_t>(k), forward);
            }
        } else {
            if (obj_kind(info) == ok_ellipse && !is_ellipse(info)) adj_elps(info);
            iso_object(bx, by, bx, by, i, forward);
        }
    }
    okindx(&indx);
    return 1;
}

void iso_group() {
    // The record count before the command, so an abort can drop everything appended since.
    const std::int16_t start = number_of_objects;
    double r1 = 0, sx = 0, sy = 0, r2 = 0;
    if (!iso_parameters(plane(), users_defs.iso_angle, &r1, &sx, &sy, &r2)) {
        pr_alert(alert_out_of_range, alert_standard);
    } else if (appended_by_projection(copying()) < 0) {
        show_error(err_iso_kind, 0);
    } else {
        double bx = 0, by = 0;
        get_oghandle(&bx, &by);
        iso_it(bx, by);
    }
    if (aborted) {
        const std::int16_t end = number_of_objects;
        // Each appended record leaves the group and the screen list before all of them are erased
        // and the count returns to start.
        for (int k = start; k < end; ++k) {
            get_info(static_cast<std::int16_t>(k));
            if ((rec_word0(info) & 63) == 44) macshow(2, static_cast<std::int16_t>(k));
            put_in_group(k, 0);
            put_on_screen(k, 0);
        }
        if (end > start) erase_many_objects(start);
        number_of_objects = start;
        reset_undo();
    }
    mess_clear();
    addnum = tool_select;
}

void install_isometric(CopyingCommands& c) {
    c.iso = isoit;
    c.iso_group = iso_group;
}

}  // namespace drav
