/*
 * Places points one click each: add_point polls a position for the point in hand, stores it when
 * accepted and keeps its properties for the next point. A change of lock turns the point in hand
 * by the restraint angle.
 */
#include "commands/draw/point.h"

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "commands/draw/draw_frame.h"
#include "display/graphics_unit.h"
#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/settings.h"

namespace drav {

namespace {

constexpr int prompt_point = 3;

}  // namespace

void add_point(ObjOptsRec& opts) {
    begin_object(ok_point, opts, true);
    // Seen once for the command: each new choice of a lock turns the point
    // in hand further, so the turns add up.
    RestraintSeen seen;
    do {
        loop_start_blink_info();
        pr_addmsg(prompt_point);
        accepted = 0;
        do {
            double x = 0, y = 0;
            const int key = loop_get_point(&x, &y, 1);
            if (key) pt_key_options(key);
            if (seen.changed(opts)) {
                loop_blink_off();
                double turn = 0;
                restraint_angle(opts.lock_mode, &turn);
                // Lock 2 turns the point a right angle and lock 3 turns it by the rotation
                // increment; locks 0 and 1 give no turn.
                change_object(r_one, r_one, turn, 0, 0, info);
            }
            if (aborted || quit) break;
            clipped = 1;
            set_init(x, y, info);
            if (!accepted) {
                loop_blink_on();
                continue;
            }
            store_piece();
            loop_stop_blink();
            // The stored point's properties and turn carry over to the next point.
            keep_as_template();
        } while (!accepted);
    } while (!aborted && !quit);
    loop_stop_blink();
    if (aborted) erase_many_objects(save_indx);
}

void pt_key_options(int key) {
    // U takes back the last stored point; the point in hand stays.
    if (end_key(key) || key != key_undo) return;
    loop_blink_off();
    erase_one_object(save_indx, save_indx, 0);
}

}  // namespace drav
