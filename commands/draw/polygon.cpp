/*
 * Draws a regular polygon, stored as an ellipse record flagged as a polygon. Each pass of the
 * outer loop readies a fresh record with at least three sides and takes a centre with
 * padd_pt_entered. The inner loop then follows the pointer, and poly_compute_endpoint sets the
 * rotation and the radius from it until a point is accepted. Changes to the method, edge mode,
 * fixed size, side count or restraint switch the blink off so that the next redraw uses them. The
 * command repeats until quit or abort, and an abort erases the objects from save_indx on.
 */
#include "commands/draw/polygon.h"

#include <cmath>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "commands/draw/draw_frame.h"
#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/settings.h"

namespace drav {

namespace {

constexpr int prompt_centre = 22, prompt_size = 23;
constexpr int min_sides = 3;

int sides() { return rec_i16(info, ell::sides); }

// The settings refuse fewer than three corners; a smaller count that came
// another way is not taken, so the sector angle never divides by it.
void take_sides(std::int16_t n) {
    if (n >= min_sides) set_rec_i16(info, ell::sides, n);
}

void prepare(const ObjOptsRec& opts) {
    get_info(number_of_objects);
    zero_info(info);
    begin_object(ok_ellipse, opts, true);
    set_rec_u16(info, ell::flags, ell::polygon);
    // Three is set before the option is offered, so a poly_opt1 below three still leaves a usable
    // count.
    set_rec_i16(info, ell::sides, min_sides);
    take_sides(opts.poly_opt1);
}

}  // namespace

void add_polygon(ObjOptsRec& opts) {
    RestraintSeen seen;
    double angle = 0;
    // These are snapshots of method, edge mode and fixed size; a difference from opts in the
    // pointer loop means the user changed one of them.
    std::int16_t seen_method = opts.poly_opt2, seen_edge = opts.poly_opt3;
    double fixed_size = opts.poly_value;
    do {
        std::uint16_t restart = 0;
        accepted = 0;
        prepare(opts);
        double x = 0, y = 0;
        // In a do-while, continue jumps to the condition: after quit or abort the command ends;
        // otherwise, after an undo or with no point taken, a fresh polygon begins.
        if (!padd_pt_entered(&x, &y)) continue;
        loop_start_blink_info();
        pr_addmsg(prompt_size);
        accepted = 0;
        do {
            const int key = loop_get_point(&x, &y, 1);
            if (key) poly_key_options(key, &restart);
            if (opts.poly_opt2 != seen_method || opts.poly_opt3 != seen_edge || opts.poly_value != fixed_size) {
                loop_blink_off();
                seen_method = opts.poly_opt2;
                seen_edge = opts.poly_opt3;
                fixed_size = opts.poly_value;
            }
            if (sides() != opts.poly_opt1 && opts.poly_opt1 >= min_sides) {
                loop_blink_off();
                take_sides(opts.poly_opt1);
            }
            if (seen.changed(opts)) {
                loop_blink_off();
                restraint_angle(opts.lock_mode, &angle);
            }
            // This test comes after the option updates, so those are taken even on the last pass;
            // a restart leaves without storing, and the outer loop prepares a new polygon.
            if (quit || aborted || restart) break;
            poly_compute_endpoint(&x, &y, opts.lock_mode, &angle, &fixed_size, seen_edge, seen_method);
            store_or_blink();
        } while (!accepted);
        loop_stop_blink();
    } while (!quit && !aborted);
    if (aborted) erase_many_objects(save_indx);
}

int padd_pt_entered(double* x, double* y) {
    pr_addmsg(prompt_centre);
    accepted = 0;
    for (;;) {
        const int key = loop_get_point(x, y, 1);
        // A palette click ends the command before the pump replays it.
        if (end_key(key) || quit || aborted) break;
        // Undo takes back a stored object and ends the prompt with accepted unset, so the caller
        // starts a new polygon.
        if (key == key_undo) {
            erase_one_object(save_indx, save_indx, 0);
            break;
        }
        set_init(*x, *y, info);
        if (accepted) break;
    }
    return accepted && !quit && !aborted;
}

void poly_compute_endpoint(double* x, double* y, int lock, double* angle, double* fixed_size, int edge_mode,
                           int method) {
    // Half the angle that each side spans from the centre: a hexagon gives pi/6, which is 30
    // degrees.
    const double half_sector = pie / sides();
    double dx = *x - rec_f64(info, obj::ref_x), dy = *y - rec_f64(info, obj::ref_y);
    const double l = distance(dx, dy);
    const bool to_edge = edge_mode && l >= small_tol;
    if (to_edge) {
        // The point is an edge middle: reach out to the corner.
        const double f = 1 / std::cos(half_sector);
        dx *= f;
        dy *= f;
    }
    if (lock >= 1 && lock <= 3) project_on(*angle, &dx, &dy);
    // In edge mode the pointer marks an edge middle, so the corner is turned half a sector further
    // on.
    set_rec_f64(info, obj::rotation, adjust_rotation(get_radangle(dx, dy) + (edge_mode ? half_sector : 0)));
    // The stored radius is the start value: in edge mode with the pointer within small_tol of the
    // centre, and a method other than 1, it stays unchanged.
    double r = rec_f64(info, ell::radius1);
    // Method 1 takes the size from the pointer; otherwise the fixed size is the edge-middle
    // distance in edge mode and the corner distance without it.
    if (method == 1) {
        r = distance(dx, dy);
    } else if (to_edge) {
        r = *fixed_size / std::cos(half_sector);
    } else if (!edge_mode) {
        r = *fixed_size;
    }
    set_rec_f64(info, ell::radius1, r);
    set_rec_f64(info, ell::radius2, r);
}

void poly_key_options(int key, std::uint16_t* restart) { restart_key(key, restart); }

}  // namespace drav
