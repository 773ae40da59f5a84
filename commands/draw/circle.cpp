/*
 * Draws circles by one of four circle_method values: 1 a centre and a cursor giving the radius; 3
 * (fixed_radius) a centre with radius circle_value1; 2 the two ends of a diameter; 4
 * (fixed_diameter) a first point and a direction with diameter circle_value2. add_circle takes the
 * first point with cir_first_point, then polls the second point. cir_1comp or cir_2comp then set
 * the centre, the radius and, under a restraint, the rotation of the ellipse record in hand, which
 * is stored when accepted. A fixed-radius circle needs one point only: it blinks under the cursor
 * during the first poll and is stored straight after.
 */
#include "commands/draw/circle.h"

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

constexpr int fixed_radius = 3, fixed_diameter = 4;

// The options as they are now: the tool settings may change them mid-command.
ObjOptsRec* gobjopts = nullptr;

void set_radius(double r) {
    set_rec_f64(info, ell::radius1, r);
    set_rec_f64(info, ell::radius2, r);
}

void set_centre(double x, double y) { set_init(x, y, info); }

// A fresh circle in hand at the first free slot.
void prepare(const ObjOptsRec& opts) {
    get_info(number_of_objects);
    zero_info(info);
    begin_object(ok_ellipse, opts, true);
    // Only the clockwise flag is added; the flags begin_object set stay.
    set_rec_u16(info, ell::flags, static_cast<std::uint16_t>(rec_u16(info, ell::flags) | ell::clockwise));
    // Starts at the fixed radius, so a fixed-radius circle shows at once.
    set_radius(opts.circle_value1);
}

}  // namespace

void add_circle(ObjOptsRec& opts) {
    gobjopts = &opts;
    // Its lock starts at −1, so the first test reports a change and angle is set on the first
    // poll.
    RestraintSeen seen;
    double angle = 0;
    std::int16_t seen_method = opts.circle_method;
    double seen_radius = opts.circle_value1, seen_diameter = opts.circle_value2;
    do {
        std::uint16_t restart = 0;
        accepted = 0;
        prepare(opts);
        double x0 = 0, y0 = 0;
        int second_prompt = 0;
        if (!cir_first_point(&x0, &y0, &second_prompt)) continue;
        loop_start_blink_info();
        // A fixed-radius circle asks for nothing more.
        if (opts.circle_method != fixed_radius) pr_addmsg(second_prompt);
        accepted = 0;
        do {
            // Starting at the first point lets the fixed-radius case compute at the click itself.
            double x = x0, y = y0;
            int key = 0;
            // A fixed circle is stored by the first click; no second poll.
            if (opts.circle_method == fixed_radius) {
                accepted = 1;
            } else {
                key = loop_get_point(&x, &y, 1);
            }
            if (key) cir_key_options(key, &restart);
            // Both sizes are watched as well as the method, so a new radius or diameter blinks off
            // the old shape and the prompts follow the method.
            if (opts.circle_method != seen_method || opts.circle_value1 != seen_radius ||
                opts.circle_value2 != seen_diameter) {
                loop_blink_off();
                seen_method = opts.circle_method;
                seen_radius = opts.circle_value1;
                seen_diameter = opts.circle_value2;
                int first_prompt = 0;
                notechange(&first_prompt, &second_prompt);
                pr_addmsg(second_prompt);
            }
            if (seen.changed(opts)) {
                loop_blink_off();
                restraint_angle(opts.lock_mode, &angle);
            }
            if (quit || aborted || restart) break;
            switch (opts.circle_method) {
            case 1:
            // Methods 1 and 3 share the centre computation; 2 and 4 share the diameter one.
            case fixed_radius: cir_1comp(x0, y0, x, y, angle, opts.lock_mode); break;
            case 2:
            case fixed_diameter: cir_2comp(x0, y0, x, y, angle, opts.lock_mode); break;
            default: break;
            }
            store_or_blink();
        } while (!accepted);
        loop_stop_blink();
    } while (!quit && !aborted);
    if (aborted) erase_many_objects(save_indx);
}

void notechange(int* first_prompt, int* second_prompt) {
    // Centre methods show prompts 9 then 10; diameter methods show 11 then 12.
    const bool centre = gobjopts->circle_method == 1 || gobjopts->circle_method == fixed_radius;
    *first_prompt = centre ? 9 : 11;
    *second_prompt = centre ? 10 : 12;
}

int cir_first_point(double* x, double* y, int* second_prompt) {
    ObjOptsRec& opts = *gobjopts;
    int first_prompt = 0;
    notechange(&first_prompt, second_prompt);
    pr_addmsg(first_prompt);
    std::int16_t method = opts.circle_method;
    if (method == fixed_radius) loop_start_blink_info();
    accepted = 0;
    for (;;) {
        const int key = loop_get_point(x, y, 1);
        if (key == key_undo) {
            loop_blink_off();
            // U takes back this command's last stored circle and begins a fresh one in hand.
            erase_one_object(save_indx, save_indx, 0);
            prepare(opts);
        }
        end_key(key);
        // The centre follows the cursor on every poll; that is what a blinking fixed-radius circle
        // shows.
        set_centre(*x, *y);
        // A radius changed in the settings replaces the one in hand.
        if (opts.circle_value1 != rec_f64(info, ell::radius1)) {
            loop_blink_off();
            set_radius(opts.circle_value1);
        }
        if (opts.circle_method != method) {
            loop_blink_off();
            method = opts.circle_method;
            notechange(&first_prompt, second_prompt);
            pr_addmsg(first_prompt);
            // Only a fixed-radius circle blinks during this poll; switching to another method
            // stops it.
            if (method == fixed_radius) {
                loop_start_blink_info();
            } else {
                loop_stop_blink();
            }
        }
        if (accepted || aborted || quit) break;
        if (method == fixed_radius) loop_blink_on();
    }
    if (method == fixed_radius) loop_stop_blink();
    // 1 only for an accepted point in a command still running.
    return accepted && !aborted && !quit;
}

// Centre at the first point. Under locks 1 to 3 the restrained vector also turns the record.
// Method 1 takes the vector's length as radius, so centre (0,0) and an unrestrained cursor (3,4)
// give 5; any other method keeps circle_value1.
void cir_1comp(double x0, double y0, double x, double y, double angle, int lock) {
    double dx = x - x0, dy = y - y0;
    restrain_vector(lock, angle, &dx, &dy);
    set_centre(x0, y0);
    if (lock >= 1 && lock <= 3) set_rec_f64(info, obj::rotation, adjust_rotation(get_radangle(dx, dy)));
    set_radius(gobjopts->circle_method == 1 ? distance(dx, dy) : gobjopts->circle_value1);
}

// Method 2 makes the first point and the cursor a diameter: (0,0) to (6,8) gives centre (3,4) and
// radius 5.
void cir_2comp(double x0, double y0, double x, double y, double angle, int lock) {
    double dx = x - x0, dy = y - y0;
    restrain_vector(lock, angle, &dx, &dy);
    const double rotation = adjust_rotation(get_radangle(dx, dy));
    set_rec_f64(info, obj::rotation, rotation);
    if (gobjopts->circle_method == 2) {
        set_centre(x0 + dx / 2, y0 + dy / 2);
        set_radius(distance(dx, dy) / 2);
        return;
    }
    // Through the first point whatever the cursor's distance.
    const double r = gobjopts->circle_value2 / 2;
    set_centre(x0 + r * std::cos(rotation), y0 + r * std::sin(rotation));
    set_radius(r);
}

void cir_key_options(int key, std::uint16_t* restart) { restart_key(key, restart); }

}  // namespace drav
