/*
 * Draws lines click after click. With line_opt 1 each segment is separate and needs its own start
 * point; otherwise segments chain, each starting where the last ended. detach_line polls a start
 * point into info, lin_compute stretches and stores the segment, and det_key_options and
 * lin_key_options handle U in either step. The lock mode in force at entry is put back at the end,
 * since a chain under a horizontal or vertical lock switches it after each segment.
 */
#include "commands/draw/line.h"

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

constexpr int prompt_first = 1, prompt_next = 2;

// The options as they are now: the tool settings may change them mid-command.
ObjOptsRec* gobjopts = nullptr;
// A 'U' at the first point ended that poll.
bool det_undo = false;

double start_x() { return rec_f64(info, obj::ref_x); }
double start_y() { return rec_f64(info, obj::ref_y); }

void set_segment(double dx, double dy) {
    set_rec_f64(info, line::dx, dx);
    set_rec_f64(info, line::dy, dy);
}

}  // namespace

void add_line(ObjOptsRec& opts) {
    gobjopts = &opts;
    // One begin_object for the whole command; later segments keep its properties through
    // keep_as_template.
    begin_object(ok_line, opts, true);
    const std::int16_t entry_lock = opts.lock_mode;
    std::int16_t seen_mode = opts.line_opt;
    int separate = seen_mode == 1;
    RestraintSeen seen;
    double angle = 0;
    std::uint16_t restart = 0;
    detach_line(&restart);
    // Without an accepted start point, only the entry lock is restored.
    if (accepted) {
        loop_start_blink_info();
        accepted = 0;
        do {
            restart = 0;
            pr_addmsg(prompt_next);
            do {
                double x = 0, y = 0;
                const int key = loop_get_point(&x, &y, 1);
                if (key) lin_key_options(&restart, separate, key);
                if (opts.line_opt != seen_mode) {
                    loop_blink_off();
                    seen_mode = opts.line_opt;
                    separate = seen_mode == 1;
                }
                if (seen.changed(opts)) {
                    loop_blink_off();
                    restraint_angle(opts.lock_mode, &angle);
                }
                if (!aborted && !quit && !restart) lin_compute(x, y, &angle, &restart, separate);
            } while (!aborted && !accepted && !quit && !restart);
        } while (!aborted && !quit);
        loop_stop_blink();
        if (aborted) erase_many_objects(save_indx);
    }
    set_lock_mode(entry_lock);
}

void detach_line(std::uint16_t* restart) {
    *restart = 1;
    // The segment collapses to its start while the start point is polled.
    set_segment(0, 0);
    accepted = 0;
    pr_addmsg(prompt_first);
    det_undo = false;
    for (;;) {
        double x = 0, y = 0;
        const int key = loop_get_point(&x, &y, 1);
        if (key) det_key_options(restart, key);
        if (aborted || quit || det_undo) break;
        // The start follows the cursor until a click accepts it.
        set_init(x, y, info);
        if (accepted) break;
    }
    if (!aborted && !quit) loop_start_blink_info();
}

void lin_compute(double x, double y, double* angle, std::uint16_t* restart, int separate) {
    // The segment runs from the reference point its start set.
    const double sx = start_x(), sy = start_y();
    double dx = x - sx, dy = y - sy;
    restrain_vector(gobjopts->lock_mode, *angle, &dx, &dy);
    set_segment(dx, dy);
    if (!accepted) {
        loop_blink_on();
        return;
    }
    store_piece();
    loop_stop_blink();
    // The stored segment's properties stay in hand for the next one.
    keep_as_template();
    if (separate) {
        detach_line(restart);
        return;
    }
    // Under the horizontal or vertical restraint a chain alternates.
    if (gobjopts->lock_mode == 1) {
        set_lock_mode(2);
        *angle = half_pie;
    } else if (gobjopts->lock_mode == 2) {
        set_lock_mode(1);
        *angle = 0;
    }
    // The next segment starts at the restrained end: from (0,0) with the cursor at (3,4) under
    // lock 1, the stored segment keeps its part along angle 0, ending at (3,0), and the next
    // segment begins there under lock 2.
    const double nx = sx + dx, ny = sy + dy;
    set_init(nx, ny, info);
    set_segment(0, 0);
    loop_start_blink_info();
    update_ref(nx, ny);
}

void lin_key_options(std::uint16_t* restart, int separate, int key) {
    // Q stops the blink before end_key ends the command.
    if (key == key_quit) loop_blink_off();
    if (end_key(key) || key != key_undo) return;
    loop_blink_off();
    // A separate line starts over at a new start point; in a chain, U takes back the last stored
    // segment.
    if (separate) {
        loop_stop_blink();
        detach_line(restart);
    } else {
        erase_one_object(save_indx, save_indx, 0);
    }
}

void det_key_options(std::uint16_t* restart, int key) {
    if (end_key(key) || key != key_undo) return;
    *restart = 1;
    det_undo = true;
    // Takes back the last stored segment; det_undo ends detach_line's poll without a point.
    erase_one_object(save_indx, save_indx, 0);
}

}  // namespace drav
