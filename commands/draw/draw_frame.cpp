/*
 * Holds the helpers every drawing command shares around the global record info: starting and
 * stamping the object in hand, storing a finished piece, polling a first point and a banded second
 * point, the ESC, Q and U keys, and the lock restraints. A command begins its object, polls with
 * first_point and band_point, then stores with store_piece or store_or_blink once accepted is set.
 * end_key is the one place that turns a key into aborted or quit, which every loop tests to stop.
 */
#include "commands/draw/draw_frame.h"

#include <cmath>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/restraint_hook.h"
#include "commands/draw/symbol.h"
#include "commands/draw/text.h"
#include "display/object_renderer.h"
#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

std::int16_t save_indx = 0;

// Restamps the record with its own kind, so the current properties apply without changing what it
// is.
void take_properties() { stamp_new_object(info, obj_kind(info)); }

void begin_object(int kind, const ObjOptsRec& opts, bool marks) {
    stamp_new_object(info, kind);
    if (marks) apply_new_marks(opts);
}

// The operation is registered before the save so that undo covers the stored object; returns
// save_object's result.
int store_piece() {
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    return save_object();
}

void store_or_blink() {
    if (accepted) {
        store_piece();
    } else {
        loop_blink_on();
    }
}

void restart_key(int key, std::uint16_t* restart) {
    if (end_key(key)) return;
    if (key == key_undo) *restart = 1;
}

void keep_as_template() {
    // get_info with number_of_objects brings the free slot into info, so the finished record is
    // copied first, put back over it, then restamped.
    const ObjectRec keep = info;
    get_info(number_of_objects);
    info = keep;
    take_properties();
}

void start_line_band(int prompt) {
    // While the band runs, the object is shown as a line in its own colour.
    set_obj_kind_colour(info, ok_line, obj_colour(info));
    loop_start_blink_info();
    pr_addmsg(prompt);
    accepted = 0;
}

void end_line_band(int kind) {
    loop_blink_off();
    loop_stop_blink();
    set_obj_kind_colour(info, kind, obj_colour(info));
    // The band's offsets are cleared so none stays in the record once it has its own kind again.
    set_rec_f64(info, line::dx, 0);
    set_rec_f64(info, line::dy, 0);
}

int first_point(double* x, double* y, const std::int16_t& method, void (*prepare)(), int (*method_prompt)()) {
    // method refers to the live option, so a change made while polling is seen here.
    std::int16_t seen_method = method;
    accepted = 0;
    for (;;) {
        const int key = loop_get_point(x, y, 1);
        if (key == key_undo) {
            // Takes back the object at save_indx and lets the command begin its shape anew.
            erase_one_object(save_indx, save_indx, 0);
            prepare();
        }
        end_key(key);
        if (method != seen_method) {
            seen_method = method;
            pr_addmsg(method_prompt());
        }
        if (accepted || quit || aborted) break;
    }
    return accepted && !quit && !aborted;
}

int band_point(double* x, double* y, int prompt, int kind, const std::int16_t& method, int (*method_prompt)()) {
    // The band starts at the reference point the caller set from the first point.
    const double x1 = rec_f64(info, obj::ref_x), y1 = rec_f64(info, obj::ref_y);
    std::int16_t seen_method = method;
    start_line_band(prompt);
    bool given_up = false;
    for (;;) {
        const int key = loop_get_point(x, y, 1);
        // A palette click ends the command before the pump replays it.
        if (end_key(key) || quit || aborted) break;
        if (key == key_undo) {
            loop_blink_off();
            erase_one_object(save_indx, save_indx, 0);
            given_up = true;
            break;
        }
        if (method != seen_method) {
            // With no prompt of its own, a new method cannot carry on this shape, so the point is
            // given up.
            if (!method_prompt) {
                given_up = true;
                break;
            }
            seen_method = method;
            pr_addmsg(method_prompt());
        }
        // Each poll stretches the band from the reference point to the cursor.
        set_rec_f64(info, line::dx, *x - x1);
        set_rec_f64(info, line::dy, *y - y1);
        if (accepted) break;
        loop_blink_on();
    }
    // Runs on every exit, so the record always gets its kind back.
    end_line_band(kind);
    return accepted && !given_up && !quit && !aborted;
}

void restraint_angle(int lock, double* angle) {
    switch (lock) {
    case 0:
    case 1: *angle = 0; break;
    case 2: *angle = half_pie; break;
    case 3: *angle = units_defs.rotation_step; break;
    default: break;
    }
}

void restrain_vector(int lock, double angle, double* dx, double* dy) {
    switch (lock) {
    case 1:
    case 2: project_on(angle, dx, dy); break;
    case 3: project_on(stepped_direction(*dx, *dy, units_defs.rotation_step), dx, dy); break;
    default: break;
    }
}

void set_lock_mode(int lock) {
    objopts->lock_mode = static_cast<std::int16_t>(lock);
    // The palette's lock items start at 2.
    loop_restraint_click(lock + 2);
}

bool RestraintSeen::changed(const ObjOptsRec& opts) { return changed(opts.lock_mode); }

bool RestraintSeen::changed(std::int16_t lock_mode) {
    const double now_step = units_defs.rotation_step;
    // The initial lock of −1 makes the first test true for any real lock.
    if (lock_mode == lock && now_step == step) return false;
    lock = lock_mode;
    step = now_step;
    return true;
}

bool end_key(int key) {
    if (key == key_esc) {
        aborted = 1;
        return true;
    }
    if (key == key_quit) {
        quit = 1;
        // Q also makes the select tool current next.
        addnum = tool_select_code;
        return true;
    }
    return false;
}

void update_object() {
    const int kind = obj_kind(info);
    // Symbols take their properties through setsymprops alone.
    if (kind == ok_symbol) {
        setsymprops(0);
        return;
    }
    // The text being typed is drawn over itself: off as it was, on as it is.
    if (typing_gtext) show(3, &info);
    // Only the low two bits of the arrow and marker options and bit 0 of new_template are used.
    set_obj_marks(info, objopts->new_arrow & 3, objopts->new_marker & 3);
    set_rec_word0_bits(info, w0_template, (objopts->new_template & 1) != 0);
    stamp_new_object(info, kind);
    if (typing_gtext) show(3, &info);
}

}  // namespace drav
