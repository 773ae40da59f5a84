/*
 * Lets the user choose one of the candidate fillets between a line and an arc, or between two
 * arcs, and then stores it and trims both sides. fillet_line_arc and fillet_arcs set up the sides,
 * copy the picked records through recs_save_object, and fill the candidates (or ask for a radius).
 * Then pick_fillet blinks the current candidate while keys step through the valid slots. On
 * acceptance the arc is stored after the copies, and the copies are trimmed either automatically
 * (fillet_opt1 1) or by letting the user delete pieces (2). A run that ends in any other way
 * stores the arc and then calls one_fillet_erase; when no candidate exists, the copy step is put
 * back.
 */
#include <cmath>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "commands/draw/bspline.h"
#include "commands/edit/cut_links.h"
#include "commands/edit/fillet.h"
#include "commands/edit/part_cut.h"
#include "commands/interaction/blink.h"
#include "display/selection_display.h"
#include "store/geometry.h"
#include "store/hooks.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"

namespace drav::fillet {

namespace {

constexpr int key_esc = 27;

// One choice routine's own state: the arc on show and the radius it last used.
struct Choice {
    // The candidate on show, kept so that the blink routines can redraw it.
    ObjectRec fillet_info{};
    // Candidates are rebuilt only when users_defs.fillet_radius differs from this value. It starts
    // at 0, so the first use with a nonzero radius rebuilds them.
    double radius = 0;
    int (*fill)() = nullptr;
    int (*dialog)() = nullptr;
};
Choice lin_choice{{}, 0, fill_lin_array, chk_la_radius};
Choice arc_choice{{}, 0, fill_arcs_array, chk_aa_radius};

int blink_lin_fillet() {
    show_record(3, &lin_choice.fillet_info);
    return 1;
}
int blink_arc_fillet() {
    show_record(3, &arc_choice.fillet_info);
    return 1;
}

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// 0 when no candidate could be had: `aborted` is then set.
int valid_fillet(const ObjOptsRec& opts, Choice& ch, int* choice, int step) {
    // With a changed radius, the candidates are refilled. If none exist, the radius dialog gets
    // its chance, and only when it also fails is the choice aborted.
    if (users_defs.fillet_radius != ch.radius && !ch.fill() && !ch.dialog()) {
        aborted = 1;
        return 0;
    }
    ch.radius = users_defs.fillet_radius;
    // Steps by `step` and wraps round, stopping at the first valid slot within eight tries. From
    // -1 with step +1 the search starts at slot 0, and from 7 it wraps to 0.
    for (int tries = 0; tries < candidates; ++tries) {
        *choice += step;
        if (*choice < 0) *choice = candidates - 1;
        if (*choice >= candidates) *choice = 0;
        if (fillary[*choice].valid) break;
    }
    const FilletCandRec& c = fillary[*choice];
    setup_fillet(opts, c.t1_x, c.t1_y, c.t2_x, c.t2_y, c.c_x, c.c_y, c.dir);
    ch.fillet_info = info;
    return 1;
}

void key_options(const ObjOptsRec& opts, int key, Choice& ch, int* choice) {
    switch (key) {
    case key_esc: aborted = 1; break;
    case ',':
    case '<': valid_fillet(opts, ch, choice, -1); break;
    case '.':
    case '>': valid_fillet(opts, ch, choice, +1); break;
    case 'Q':
    case 'U': quit = 1; break;
    default: break;
    }
}

void start_trim(const FilletSideRec& side) {
    showonoff(side.index, 0);
    get_info(side.index);
    show_record(2, &info);
    modified = 1;
}

void finish_trim(const FilletSideRec& side) { put_on_screen(side.index, show_record(1, &info)); }

// The line keeps the part the fillet arc does not run over: with the arc
// turning clockwise from the line, the part ahead of the centre's side.
void alin_auto_trim(const ObjOptsRec& opts, const FilletSideRec& side, double cx, double cy, std::uint16_t dir) {
    start_trim(side);
    if (opts.fillet_opt2 == 0) dir ^= 1;
    const double sx = rec_f64(info, obj::ref_x), sy = rec_f64(info, obj::ref_y);
    const double dx = rec_f64(info, line::dx), dy = rec_f64(info, line::dy);
    const double side_of_centre = cross(dx, dy, cx - side.touch_x, cy - side.touch_y);
    const bool keep_end = dir ? side_of_centre >= 0 : side_of_centre <= 0;
    const double rx = keep_end ? sx + dx : sx, ry = keep_end ? sy + dy : sy;
    set_init(rx, ry, info);
    set_rec_f64(info, line::dx, side.touch_x - rx);
    set_rec_f64(info, line::dy, side.touch_y - ry);
    finish_trim(side);
}

void arc_auto_trim(const ObjOptsRec& opts, const FilletSideRec& side, std::uint16_t dir) {
    start_trim(side);
    const double r = side.measure;
    // Both radii become the side's radius, so an ellipse record is treated as a circle.
    set_rec_f64(info, ell::radius1, r);
    set_rec_f64(info, ell::radius2, r);
    const double cx = rec_f64(info, obj::ref_x), cy = rec_f64(info, obj::ref_y);
    const double rot = rec_f64(info, obj::rotation);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const double b = rec_f64(info, ell::begin), e = rec_f64(info, ell::end);
    // The current begin and end points in drawing space, with the record's rotation applied.
    rotate_cr(r * std::cos(b), r * std::sin(b), &x0, &y0, rot);
    rotate_cr(r * std::cos(e), r * std::sin(e), &x1, &y1, rot);
    if (opts.fillet_opt2 == 0) dir ^= 1;
    const std::uint16_t own = (rec_u16(info, ell::flags) & ell::clockwise) ? 1 : 0;
    // When the arc's own clockwise flag agrees with dir, the begin point is kept and the arc ends
    // at the tangent point; otherwise it runs from the tangent point to the old end.
    if (dir == own)
        arc_ends(info, cx + x0, cy + y0, side.touch_x, side.touch_y);
    else
        arc_ends(info, side.touch_x, side.touch_y, cx + x1, cy + y1);
    // arc_ends sets absolute angles from world vectors, so the rotation is cleared to keep them
    // meaning the same points.
    set_rec_f64(info, obj::rotation, 0);
    finish_trim(side);
}

void arc_manually_trim(const FilletSideRec& side) {
    get_info(side.index);
    const ObjectRec rec = info;
    del_obj(side.index, 0, 1);
    // The tangent point's angle is taken in the arc's own unrotated frame, matching begin and end.
    // The original is deleted and two pieces are appended, one on each side of that angle.
    const double t = adjust_rotation(get_radangle(side.touch_x - rec_f64(rec, obj::ref_x),
                                                  side.touch_y - rec_f64(rec, obj::ref_y)) -
                                     rec_f64(rec, obj::rotation));
    arc_part(rec, rec_f64(rec, ell::begin), t);
    arc_part(rec, t, rec_f64(rec, ell::end));
}

// The arc in hand goes into slot N + 1.
void store_fillet_arc(const Choice& ch) {
    get_info(number_of_objects);
    info = ch.fillet_info;
    modified = 1;
    save_object();
    number_of_objects = static_cast<std::int16_t>(number_of_objects + 1);
}

// first/second: the line and the arc, or the two arcs.
void pick_fillet(const ObjOptsRec& opts, Choice& ch, int (*blink)(), FilletSideRec& first, FilletSideRec& second,
                 bool two_arcs) {
    // Starting at -1, the first step of valid_fillet lands on the first valid slot.
    int index = -1;
    pr_constmsg(prompt_choose);
    loop_select_accept(0);
    accepted = 0;
    const int built = valid_fillet(opts, ch, &index, +1);
    bool done = false;
    if (built) {
        StartBlink(blink, 1);
        while (!aborted && !accepted && !quit && !done) {
            double x = 0, y = 0;
            const int key = loop_get_point(&x, &y, 0);
            if (key == 'D') {
                done = true;
            } else if (key) {
                blink_off();
                key_options(opts, key, ch, &index);
                blink_on();
            }
        }
        StopBlink();
    }
    loop_select_accept(0);
    // With no candidate the copies are put back and nothing is stored.
    if (!built) {
        undo_copy_step();
        return;
    }
    // Abort, quit and 'D' all land here. The arc is stored so that one_fillet_erase can take this
    // fillet back as a whole.
    if (!(accepted && !quit && !aborted && !done)) {
        showonoff(second.index, 0);
        showonoff(first.index, 0);
        store_fillet_arc(ch);
        one_fillet_erase();
        // Only an escape takes back the fillets made before this one.
        if (!aborted) quit = 1;
        return;
    }
    store_fillet_arc(ch);
    const FilletCandRec c = fillary[index];
    fillet_direction = c.dir;
    first.touch_x = c.t1_x, first.touch_y = c.t1_y;
    second.touch_x = c.t2_x, second.touch_y = c.t2_y;
    const std::uint16_t f = fillet_direction, nf = f ^ 1;
    switch (opts.fillet_opt1) {
    case 1:
        if (two_arcs) {
            // Slots below 4 fit outside the first circle (r1 + R), and slots 0, 1, 4 and 5 fit
            // outside the second (r2 + R). Outside and inside fillets need opposite trim senses.
            const std::uint16_t d1 = index < 4 ? nf : f;
            const std::uint16_t d2 = (index < 2 || (index >= 4 && index < 6)) ? f : nf;
            arc_auto_trim(opts, first, d1);
            arc_auto_trim(opts, second, d2);
        } else {
            // Odd k, that is slots 2, 3, 6 and 7, touches the arc from inside.
            const bool inside = index == 2 || index == 3 || index == 6 || index == 7;
            arc_auto_trim(opts, second, inside ? nf : f);
            alin_auto_trim(opts, first, c.c_x, c.c_y, f);
        }
        break;
    case 2:
        if (cut_grp_link()) {
            save_number = number_of_objects;
            // Pieces are appended from `start` on: k1 come from the first side, then k2 from the
            // second. part_delete and keep_surviving_parts rely on that order.
            const std::int16_t start = save_number;
            if (two_arcs)
                arc_manually_trim(first);
            else
                lin_manually_trim(first);
            const auto k1 = static_cast<std::int16_t>(number_of_objects - start);
            arc_manually_trim(second);
            const auto k2 = static_cast<std::int16_t>(number_of_objects - start - k1);
            part_delete(first.index, second.index, start, k1, k2);
            keep_surviving_parts(first.index, second.index, start, k1, k2);
        }
        break;
    default: break;
    }
    get_info(static_cast<std::int16_t>(number_of_objects - 2));
    if (is_live_object(info)) put_on_screen(number_of_objects - 2, show_record(1, &info));
}

}  // namespace

void arc_ends(ObjectRec& rec, double x1, double y1, double x2, double y2) {
    const double cx = rec_f64(rec, obj::ref_x), cy = rec_f64(rec, obj::ref_y);
    set_rec_f64(rec, ell::begin, get_radangle(x1 - cx, y1 - cy));
    set_rec_f64(rec, ell::end, get_radangle(x2 - cx, y2 - cy));
}

void fillet_line_arc(const ObjOptsRec& opts, double x1, double y1, double x2, double y2) {
    // Whichever was picked first, l1 is set up as the line and xa1 as the arc.
    if (obj_kind(l1_info) == ok_line) {
        setup_line(l1, l1_info, obj1, x1, y1);
        setup_arc(xa1, l2_info, obj2, x2, y2);
    } else {
        setup_arc(xa1, l1_info, obj1, x1, y1);
        setup_line(l1, l2_info, obj2, x2, y2);
    }
    recs_save_object(&l1.index, &xa1.index);
    if (fill_lin_array() || chk_la_radius())
        pick_fillet(opts, lin_choice, blink_lin_fillet, l1, xa1, false);
    else
        undo_copy_step();
}

void fillet_arcs(const ObjOptsRec& opts, double x1, double y1, double x2, double y2) {
    setup_arc(xa1, l1_info, obj1, x1, y1);
    setup_arc(xa2, l2_info, obj2, x2, y2);
    // Two copies of one circle have no fillet. The check comes before the copy step, so there is
    // nothing to put back.
    if (std::fabs(xa1.base_x - xa2.base_x) <= small_tol && std::fabs(xa1.base_y - xa2.base_y) <= small_tol &&
        std::fabs(xa1.measure - xa2.measure) <= small_tol) {
        show_error(err_same_circle, 0);
        return;
    }
    recs_save_object(&xa1.index, &xa2.index);
    if (fill_arcs_array() || chk_aa_radius())
        pick_fillet(opts, arc_choice, blink_arc_fillet, xa1, xa2, true);
    else
        undo_copy_step();
}

}  // namespace drav::fillet
