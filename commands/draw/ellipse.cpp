/*
 * Draws an ellipse from three points. Two points give the first axis, either its two ends
 * (ellipse_opt 1) or the centre and one end (2), and a third point gives the other radius and the
 * rotation. add_ellipse polls the first point and the banded second, then sets the centre and
 * radius2 with ell_setup_variables. It then polls the third point through ell_compute_endpoint
 * until the ellipse is accepted and stored. A zero radius2 is refused with an error before the
 * third point is asked.
 */
#include "commands/draw/ellipse.h"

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

constexpr int prompt_third = 15;
constexpr int error_invalid = 67;

ObjOptsRec* gobjopts = nullptr;

void prepare(const ObjOptsRec& opts) {
    get_info(number_of_objects);
    zero_info(info);
    begin_object(ok_ellipse, opts, true);
    // The flags are replaced outright, leaving only the clockwise bit set.
    set_rec_u16(info, ell::flags, ell::clockwise);
}

// Method 1 (and 3) asks for the ends of an axis, the others for the centre first.
void method_prompts(int* first, int* second) {
    const bool ends = gobjopts->ellipse_opt == 1 || gobjopts->ellipse_opt == 3;
    *first = ends ? 13 : 16;
    *second = ends ? 14 : 17;
}

}  // namespace

void add_ellipse(ObjOptsRec& opts) {
    gobjopts = &opts;
    RestraintSeen seen;
    double angle = 0;
    do {
        std::uint16_t restart = 0;
        accepted = 0;
        prepare(opts);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int second_prompt = 0, third_prompt = 0;
        // A failed first point means the command ended, so continue leaves through the outer test.
        if (!ell_first_point(&x1, &y1, &second_prompt, &third_prompt)) continue;
        set_init(x1, y1, info);
        // Undo or a method change during the band begins the ellipse again.
        if (!eadd_pt_entered(&x2, &y2, second_prompt)) continue;
        loop_start_blink_info();
        std::int16_t method = opts.ellipse_opt;
        ell_setup_variables(x1, y1, x2, y2);
        // A zero radius2 comes from coinciding points or from a method ell_setup_variables does
        // not handle; with no first axis there is no ellipse.
        if (rec_f64(info, ell::radius2) == 0) {
            loop_stop_blink();
            show_error(error_invalid, 0);
            continue;
        }
        pr_addmsg(third_prompt);
        accepted = 0;
        do {
            double x = 0, y = 0;
            const int key = loop_get_point(&x, &y, 1);
            if (key) ell_key_options(key, &restart);
            // A new method recomputes centre and radius2 from the same two points: ends (0,0) and
            // (4,0) give centre (2,0) and radius 2 under method 1, but centre (0,0) and radius 4
            // under method 2.
            if (opts.ellipse_opt != method) {
                loop_blink_off();
                method = opts.ellipse_opt;
                ell_setup_variables(x1, y1, x2, y2);
            }
            // True on the first poll, so angle is set before the first computation.
            if (seen.changed(opts)) {
                loop_blink_off();
                restraint_angle(opts.lock_mode, &angle);
            }
            if (quit || aborted || restart) break;
            ell_compute_endpoint(x, y, opts.lock_mode, angle);
            store_or_blink();
        } while (!accepted);
        loop_stop_blink();
    } while (!quit && !aborted);
    if (aborted) erase_many_objects(save_indx);
}

int ell_first_point(double* x, double* y, int* second_prompt, int* third_prompt) {
    // The prompt from the start, not only once the cursor moved.
    int first = 0;
    method_prompts(&first, second_prompt);
    pr_addmsg(first);
    const int picked = first_point(
        x, y, gobjopts->ellipse_opt, [] { prepare(*gobjopts); },
        [] {
            int shown = 0, next = 0;
            method_prompts(&shown, &next);
            return shown;
        });
    // The later prompts are those of the method the point was taken with.
    method_prompts(&first, second_prompt);
    *third_prompt = prompt_third;
    return picked;
}

int eadd_pt_entered(double* x, double* y, int prompt) {
    // The first axis is shown as a line meanwhile.
    return band_point(x, y, prompt, ok_ellipse, gobjopts->ellipse_opt, [] {
        int first = 0, second = 0;
        method_prompts(&first, &second);
        return second;
    });
}

void ell_setup_variables(double x1, double y1, double x2, double y2) {
    const double d = distance(x2 - x1, y2 - y1);
    double cx = 0, cy = 0;
    switch (gobjopts->ellipse_opt) {
    case 1:
        cx = (x1 + x2) / 2;
        cy = (y1 + y2) / 2;
        set_rec_f64(info, ell::radius2, d / 2);
        break;
    case 2:
        cx = x1;
        cy = y1;
        set_rec_f64(info, ell::radius2, d);
        break;
    default:
        // Only the two methods above are offered; any other makes no ellipse.
        set_rec_f64(info, ell::radius2, 0);
        return;
    }
    set_init(cx, cy, info);
    // The reference point moves to the centre, from which ell_compute_endpoint measures the third
    // point.
    update_ref(cx, cy);
}

// The restrained offset from the centre to the cursor sets the rotation and radius1: centre (0,0)
// and cursor (0,3) with no lock give radius1 3.
void ell_compute_endpoint(double x, double y, int lock, double angle) {
    double dx = x - rec_f64(info, obj::ref_x), dy = y - rec_f64(info, obj::ref_y);
    restrain_vector(lock, angle, &dx, &dy);
    set_rec_f64(info, obj::rotation, adjust_rotation(get_radangle(dx, dy)));
    set_rec_f64(info, ell::radius1, distance(dx, dy));
}

void ell_key_options(int key, std::uint16_t* restart) { restart_key(key, restart); }

}  // namespace drav
