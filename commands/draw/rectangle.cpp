/*
 * Draws rectangles either by two opposite corners (rect_opt 1) or by three points: a corner, the
 * end of the first side, and a point that sets the length of the other side. Each pass readies a
 * fresh rectangle record, rec_first_point takes the first point, and for the three-point method
 * radd_pt_entered takes the second. The pointer is then followed, and rec_1comp or rec_2comp
 * writes the rotation, width and height until a click accepts the rectangle. Switching the method
 * mid-way restarts it, and an abort erases the objects from save_indx on.
 */
#include "commands/draw/rectangle.h"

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

// A fresh rectangle in hand at the first free slot; rectangles take no arrow.
void prepare(const ObjOptsRec& opts) {
    get_info(number_of_objects);
    zero_info(info);
    begin_object(ok_rect, opts, false);
    if (opts.new_marker) marker_change();
    if (opts.new_template) templ_change();
}

void take_back_last() {
    erase_one_object(save_indx, save_indx, 0);
}

}  // namespace

void add_rectangle(ObjOptsRec& opts) {
    do {
        std::uint16_t restart = 0;
        accepted = 0;
        prepare(opts);
        const int method = opts.rect_opt;
        double x1 = 0, y1 = 0;
        int second_prompt = 0, last_prompt = 0;
        // continue goes to the loop condition: unless quit or abort is set, a new rectangle
        // starts.
        if (!rec_first_point(&x1, &y1, &second_prompt, &last_prompt, method)) continue;
        set_init(x1, y1, info);
        double x2 = x1, y2 = y1;
        // With two corners there is no second point, and x2, y2 stay on the first corner.
        if (method != 1 && !radd_pt_entered(&x2, &y2, second_prompt, opts)) continue;
        loop_start_blink_info();
        // The second axis lies along the first side.
        const double method_rotation =
            method == 1 ? 0 : adjust_rotation(get_radangle(x2 - x1, y2 - y1) - sign(y2 - y1) * half_pie);
        pr_addmsg(last_prompt);
        accepted = 0;
        RestraintSeen seen;
        double angle = 0;
        do {
            double x = 0, y = 0;
            const int key = loop_get_point(&x, &y, 1);
            if (key) rec_key_options(key, &restart);
            // The points taken so far mean different things under another method, so a switch
            // starts the rectangle again.
            if (opts.rect_opt != method) restart = 1;
            if (seen.changed(opts)) {
                loop_blink_off();
                // Free, the rectangle keeps the turn its method gave it.
                if (opts.lock_mode == 0) angle = method_rotation;
                else restraint_angle(opts.lock_mode, &angle);
            }
            if (quit || aborted || restart) break;
            // Any method but two corners was asked for as three points.
            if (method == 1) {
                rec_1comp(x1, y1, x, y, angle);
            } else {
                rec_2comp(x1, y1, x2, y2, x, y, angle);
            }
            store_or_blink();
        } while (!accepted);
        loop_stop_blink();
    } while (!quit && !aborted);
    if (aborted) erase_many_objects(save_indx);
}

int rec_first_point(double* x, double* y, int* second_prompt, int* last_prompt, int method) {
    const bool two_corners = method == 1;
    *second_prompt = two_corners ? 0 : 7;
    *last_prompt = two_corners ? 5 : 8;
    pr_addmsg(two_corners ? 4 : 6);
    accepted = 0;
    while (!accepted && !quit && !aborted) {
        const int key = loop_get_point(x, y, 1);
        if (end_key(key)) break;
        if (key == key_undo) {
            // Undo takes back the object stored last, and a fresh rectangle record is readied from
            // the global options.
            take_back_last();
            prepare(*objopts);
        }
    }
    return accepted && !quit && !aborted;
}

int radd_pt_entered(double* x, double* y, int prompt, ObjOptsRec& opts) {
    // The first side is shown as a line meanwhile; another method begins the rectangle again.
    set_rec_f64(info, line::dx, 0);
    set_rec_f64(info, line::dy, 0);
    return band_point(x, y, prompt, ok_rect, opts.rect_opt, nullptr);
}

// The pointer's offset from the first corner, turned back by the angle, gives the signed width and
// height: at angle 0, corner (1,1) and pointer (4,3) give width 3 and height 2.
void rec_1comp(double x1, double y1, double x, double y, double angle) {
    double w = 0, h = 0;
    rotate_cr(x - x1, y - y1, &w, &h, -angle);
    set_rec_f64(info, obj::rotation, angle);
    set_rec_f64(info, rect::width, w);
    set_rec_f64(info, rect::height, h);
}

void rec_2comp(double x1, double y1, double x2, double y2, double x, double y, double angle) {
    // The height is the first side's length, negative when that side runs downward.
    const double height = sign(y2 - y1) * distance(x2 - x1, y2 - y1);
    // The first side as a vector: p2 - p1 itself unless a restraint turned it.
    double u = 0, v = 0;
    rotate_cr(0, height, &u, &v, angle);
    double w = 0, across = 0;
    // The pointer's offset from the far end of the first side, turned back into the rectangle's
    // frame, gives the width along the second axis.
    rotate_cr(x - (x1 + u), y - (y1 + v), &w, &across, -angle);
    set_rec_f64(info, obj::rotation, angle);
    set_rec_f64(info, rect::width, w);
    set_rec_f64(info, rect::height, height);
}

void rec_key_options(int key, std::uint16_t* restart) { restart_key(key, restart); }

}  // namespace drav
