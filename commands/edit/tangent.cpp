/*
 * Runs the tangent command: a first click picks an object of the ellipse family, then the mode in
 * opts.tangent_opt builds one of three kinds of tangent. It can run through the cursor, be a
 * common tangent of two circles, or lie at an angle to a picked line. Each mode previews its
 * candidate in the shared record info and loops on loop_get_point until accepted is set. An
 * accepted line goes through store_line as one op_tangent operation. The globals quit, aborted and
 * accepted steer every loop, and Run carries one mode's picks and choice.
 */
#include "commands/edit/tangent.h"

#include <cmath>
#include <numbers>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/window_areas.h"
#include "commands/edit/construct.h"
#include "commands/edit/tangent_geometry.h"
#include "commands/interaction/blink.h"
#include "display/selection_display.h"
#include "store/geometry.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

namespace {

constexpr int key_esc = 27;
constexpr int prompt_first_circle = 5, prompt_second_circle = 6, prompt_parallel_line = 9,
              prompt_normal_line = 10, prompt_object = 14, prompt_end_point = 15, prompt_choose = 16;
constexpr int err_not_circle = 26, err_no_size = 67;
constexpr double pi = std::numbers::pi;

// The values of opts.tangent_opt; any other value prompts nothing and runs no mode, though tangent
// still waits for clicks.
enum Mode { mode_free = 1, mode_tangent = 2, mode_parallel = 3, mode_normal = 4 };

// Null until set_tangent_angle_dialog installs one; 'D' is then ignored.
TangentAngleDialog g_angle_dialog = nullptr;

// One mode run.
struct Run {
    // index1 and index2 are read from indx right after each pick and serve only to take the
    // highlights off again.
    ObjectRec pick1{}, pick2{};
    std::int16_t index1 = 0, index2 = 0;
    // 0 or 1 for the two touch points of an ellipse, 0 to count - 1 among common tangents; each
    // Run starts at 0.
    int tan_index = 0;
    // Set by 'U' inside a mode: it ends that run only, and nothing is erased.
    std::uint16_t erased = 0;
};

void flip_defaults(const ObjOptsRec& opts) {
    if (opts.new_arrow) arrw_change();
    if (opts.new_marker) marker_change();
    if (opts.new_template) templ_change();
}

// Builds the preview candidate in info: start point through set_init, then the vector.
void set_line(const TanLine& l) {
    set_init(l.x, l.y, info);
    set_rec_f64(info, line::dx, l.dx);
    set_rec_f64(info, line::dy, l.dy);
}

// A line of no length would be refused by the store after the operation
// was registered, leaving Undo to take back something that never came.
void store_line(const TanLine& l) {
    // The check runs on a copy, so info is untouched when the line is refused; the preview's XOR
    // image goes off before the operation draws.
    ObjectRec probe = info;
    set_rec_f64(probe, line::dx, l.dx);
    set_rec_f64(probe, line::dy, l.dy);
    if (!xobj_valid(probe)) {
        show_error(err_no_size, 0);
        return;
    }
    loop_blink_off();
    do_operation(op_tangent, l.x, l.y, l.dx, l.dy, 0, 0);
}

// Esc and 'Q' end the whole command, while 'U' ends only the current run.
void run_keys(Run& run, int key) {
    switch (key) {
    case key_esc: aborted = 1; break;
    case 'Q': quit = 1; break;
    case 'U': run.erased = 1; break;
    default: break;
    }
}

bool ended(const Run& run) { return quit || aborted || run.erased; }

// Every mode starts on a fresh line with the clicked object of the ellipse family.
bool begin_mode(Run& run, double x, double y, const ObjOptsRec& opts) {
    con_next_line();
    // The preview shows the line without arrows, markers or template look.
    flip_defaults(opts);
    erase_previous = 0;
    run.erased = 0;
    // Only ellipse-family objects stay pickable; tangent restores the full set afterwards with
    // set_valid_objects.
    clear_valid_objects();
    chge_valid_objects(ok_ellipse);
    const int picked = conxy_object_picked(x, y, run.pick1);
    run.index1 = indx;
    return picked != 0;
}

// '<' or '>' toggles between the two touch points; while the cursor lies inside the ellipse
// free_tangent_line returns 0, so nothing is previewed or stored for that point.
void tan_free(Run& run) {
    const TanEllipse e = tan_ellipse_of(run.pick1);
    update_ref(e.cx, e.cy);
    pr_constmsg(prompt_end_point);
    loop_select_accept(0);
    loop_start_blink_info();
    do {
        double cx = 0, cy = 0;
        const int key = loop_get_point(&cx, &cy, 1);
        if (key == '<' || key == '>') {
            loop_blink_off();
            run.tan_index = 1 - run.tan_index;
        } else if (key) {
            run_keys(run, key);
        }
        if (ended(run)) break;
        TanLine l{};
        loop_blink_off();
        if (!free_tangent_line(e, cx, cy, run.tan_index, &l)) continue;
        set_line(l);
        if (accepted)
            store_line(l);
        else
            loop_blink_on();
    } while (!accepted);
    loop_blink_off();
    loop_select_accept(0);
    loop_stop_blink();
    showonoff(run.index1, 0);
}

// Equal radii within reals_equal's tolerance; only then does radius1 alone describe the object, as
// common_tangents is given.
bool is_circle(const ObjectRec& r) { return reals_equal(rec_f64(r, ell::radius1), rec_f64(r, ell::radius2)) != 0; }

// Cycles through the 2 or 4 common tangents; an unaccepted round flashes the candidate once
// through blink_sobject, which shows only when the flash setting is on, rather than using a blink
// timer.
void choose_common(Run& run, const CircleTangents& t) {
    run.tan_index = 0;
    set_line(t.lines[0]);
    pr_constmsg(prompt_choose);
    loop_select_accept(0);
    do {
        double x = 0, y = 0;
        const int key = loop_get_point(&x, &y, 1);
        if (key == '>' || key == '<') {
            // Wraps both ways: with 4 candidates, '<' at index 0 gives 3 and '>' at 3 gives 0.
            run.tan_index = step_candidate(run.tan_index, t.count, key == '>' ? 1 : -1);
            set_line(t.lines[run.tan_index]);
        } else if (key) {
            run_keys(run, key);
        }
        if (ended(run)) break;
        if (accepted)
            store_line(t.lines[run.tan_index]);
        else
            blink_sobject(info, 0);
    } while (!accepted);
    loop_select_accept(0);
}

// The second object picked with `prompt` into run.pick2, the object in hand
// kept; when none was, the first loses its highlight.
bool second_picked(Run& run, int prompt) {
    // Whatever the pick leaves in info is replaced by its earlier content, since set_line builds
    // every preview on info.
    const ObjectRec kept = info;
    const int picked = con_object_picked(prompt, run.pick2);
    run.index2 = indx;
    info = kept;
    if (!picked) showonoff(run.index1, 0);
    return picked != 0;
}

void tan_tangent(Run& run) {
    if (!second_picked(run, prompt_second_circle)) return;
    // Whatever the outcome, both highlights go off below.
    if (!is_circle(run.pick1) || !is_circle(run.pick2)) {
        show_error(err_not_circle, 0);
    } else {
        CircleTangents t{};
        const int err = common_tangents(rec_f64(run.pick1, obj::ref_x), rec_f64(run.pick1, obj::ref_y),
                                        rec_f64(run.pick1, ell::radius1), rec_f64(run.pick2, obj::ref_x),
                                        rec_f64(run.pick2, obj::ref_y), rec_f64(run.pick2, ell::radius1), &t);
        // A non-zero result, such as err_circle_inside for nested circles, is shown instead of
        // offering a choice.
        if (err)
            show_error(err, 0);
        else
            choose_common(run, t);
    }
    showonoff(run.index1, 0);
    showonoff(run.index2, 0);
}

// The angle against the picked line; *skip when the dialog changed it.
void norm_key_options(Run& run, int key, double base_angle, double* angle, bool* skip) {
    // 'D' shows base_angle in degrees, 0 or 90. After OK the typed angle, in radians and
    // normalised by adjust_rotation, replaces angle, and *skip makes the caller draw nothing this
    // round. Cancel leaves angle alone.
    switch (key) {
    case '<':
    case '>':
        loop_blink_off();
        run.tan_index = 1 - run.tan_index;
        break;
    case 'D': {
        double degrees = 0;
        if (!g_angle_dialog || !g_angle_dialog(raddeg(base_angle), &degrees)) break;
        loop_blink_off();
        *angle = adjust_rotation(degrad(degrees));
        *skip = true;
        break;
    }
    default: run_keys(run, key); break;
    }
}

// base_angle is 0 for parallel and pi/2 for normal; the second pick admits only lines, whose
// vector (lx, ly) gives the reference direction.
void normal_or_parallel(Run& run, double base_angle, int prompt) {
    double angle = base_angle;
    clear_valid_objects();
    chge_valid_objects(ok_line);
    if (!second_picked(run, prompt)) return;
    const TanEllipse e = tan_ellipse_of(run.pick1);
    const double lx = rec_f64(run.pick2, line::dx), ly = rec_f64(run.pick2, line::dy);
    loop_start_blink_info();
    loop_select_accept(0);
    // -1 matches no lock mode, so the first round always sets angle: lock 0 resets it to
    // base_angle, 3 adds the rotation step, other values keep it. The test reruns only when the
    // lock mode or step changes, so an angle from 'D' lasts until then.
    int lock_seen = -1;
    double step_seen = 0;
    do {
        double cx = 0, cy = 0;
        bool skip = false;
        const int key = loop_get_point(&cx, &cy, 1);
        if (key) norm_key_options(run, key, base_angle, &angle, &skip);
        const int lock = objopts ? objopts->lock_mode : 0;
        if (lock != lock_seen || units_defs.rotation_step != step_seen) {
            loop_blink_off();
            if (lock == 0) angle = base_angle;
            if (lock == 3) angle = base_angle + units_defs.rotation_step;
            lock_seen = lock;
            step_seen = units_defs.rotation_step;
        }
        // continue jumps to the loop test, which also exits on ended(run).
        if (ended(run) || skip) continue;
        double tx = 0, ty = 0, dir = 0;
        direction_touch(e, lx, ly, angle, run.tan_index, &tx, &ty, &dir);
        // The line runs from the touch point to the foot of the cursor's perpendicular: with dir 0
        // and the cursor 5 right and 3 above the touch point, dx is 5 and dy 0.
        const TanLine l = along_to_cursor(tx, ty, dir, cx, cy);
        loop_blink_off();
        set_line(l);
        if (accepted)
            store_line(l);
        else
            loop_blink_on();
    } while (!accepted && !ended(run));
    loop_blink_off();
    loop_stop_blink();
    loop_select_accept(0);
    showonoff(run.index2, 0);
    showonoff(run.index1, 0);
}

// 'U' at the prompt: the newest tangent of this command goes; 0 when there was none.
int take_back_newest() {
    // A failed erase returns 0, which makes tangent abort the command.
    if (!erase_one_object(csave_indx, csave_indx, 0)) return 0;
    // When the remembered operation built that line, Undo must not count over the emptied slot.
    forget_added_from(csave_indx);
    return 1;
}

}  // namespace

void set_tangent_angle_dialog(TangentAngleDialog ask) { g_angle_dialog = ask; }

void tangent(ObjOptsRec& opts) {
    const int mode = opts.tangent_opt;
    while (!quit && !aborted) {
        if (mode == mode_tangent)
            pr_constmsg(prompt_first_circle);
        else if (mode == mode_free || mode == mode_parallel || mode == mode_normal)
            pr_constmsg(prompt_object);
        double x = 0, y = 0;
        accepted = 0;
        while (!accepted && !quit && !aborted) {
            const int key = loop_get_point(&x, &y, 0);
            switch (key) {
            case 'Q': quit = 1; break;
            case key_esc: aborted = 1; break;
            // Only this prompt's 'U' erases; with no tangent left to take back, the command
            // aborts.
            case 'U':
                if (!take_back_newest()) aborted = 1;
                break;
            default: break;
            }
        }
        mess_clear();
        if (!quit && !aborted) {
            // A fresh Run per object, so every run starts at tan_index 0 with no erasure set.
            Run run;
            if (mode >= mode_free && mode <= mode_normal && begin_mode(run, x, y, opts)) {
                switch (mode) {
                case mode_free: tan_free(run); break;
                case mode_tangent: tan_tangent(run); break;
                case mode_parallel: normal_or_parallel(run, 0, prompt_parallel_line); break;
                default: normal_or_parallel(run, pi / 2, prompt_normal_line); break;
                }
            }
            // Restores the pickable kinds narrowed by the mode, also when nothing was picked.
            set_valid_objects();
            mess_clear();
        }
        drawing_area_valid(0);
    }
}

}  // namespace drav
