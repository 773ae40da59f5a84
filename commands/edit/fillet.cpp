/*
 * Rounds the corner between two lines, two round arcs, or a line and an arc, using an arc of the
 * user's fillet radius. add_fillet runs the picking loop and runs each checked pair as op_fillet.
 * Its worker grind_out_fillet picks both objects again and hands them to filt_lines, fillet_arcs
 * or fillet_line_arc. recs_save_object moves both originals into new end slots and records their
 * old indexes in chges. one_fillet_erase deletes the last three records and undeletes the
 * originals. chge_cnt starts at 1, so a value below 2 means there is nothing of the run to take
 * back.
 */
#include "commands/edit/fillet.h"

#include <cmath>
#include <cstring>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/window_areas.h"
#include "commands/draw/bspline.h"
#include "commands/edit/cut_links.h"
#include "commands/interaction/blink.h"
#include "display/object_find.h"
#include "display/selection_display.h"
#include "store/fillet_hooks.h"
#include "store/geometry.h"
#include "store/hooks.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

namespace {

// Null until set_fillet_radius_dialogs; while null, chk_la_radius and chk_aa_radius return 0.
LineArcRadiusDialog g_line_arc_dialog = nullptr;
ArcsRadiusDialog g_arcs_dialog = nullptr;

constexpr int key_esc = 27;

}  // namespace

void set_fillet_radius_dialogs(LineArcRadiusDialog line_arc, ArcsRadiusDialog arcs) {
    g_line_arc_dialog = line_arc;
    g_arcs_dialog = arcs;
}

namespace fillet {

double p1x = 0, p1y = 0, p2x = 0, p2y = 0;
std::int16_t obj1 = 0, obj2 = 0;
ObjectRec l1_info{}, l2_info{};
FilletSideRec l1, l2, xa1, xa2;
FilletCandRec fillary[candidates];
std::uint16_t fillet_direction = 0;
// One row per fillet holds the original indexes of both objects. Row 0 is never used because
// chge_cnt starts at 1.
std::int16_t chges[most_fillets + 1][2] = {};
std::int16_t chge_cnt = 1;

namespace {

void draw_in_place(std::int16_t n) { put_on_screen(n, show_record(1, &info, true)); }

// Record src goes (undeletably) and its bytes land in slot dst.
void copy_into(std::int16_t src, std::int16_t dst) {
    // Clears the pick highlight and erases the image before the bytes move. The source is deleted
    // in a way that bring_back can undo.
    showonoff(src, 0);
    get_info(src);
    // In the window too: the choice that follows shows no update until Accept.
    show_record(2, &info, true);
    const ObjectRec bytes = info;
    delete_object(src, 0);
    get_info(dst);
    info = bytes;
    modified = 1;
    draw_in_place(dst);
}

void bring_back(std::int16_t n) {
    get_info(n);
    // Only a deleted object record is undeleted; anything else is left alone.
    if (rec_kind(info) == rk_object && !is_live_object(info)) undel_object(n, 1);
}

void erase_slot(std::int16_t n) {
    get_info(n);
    if (is_live_object(info)) show_record(2, &info);
}

// The object at (x, y), searched so that the record picked there before is
// found first: a Redo, or the pass itself, must work on what was picked.
bool pick_again(std::int16_t* n, double x, double y) {
    std::int16_t s = *n;
    if (s < first_object_slot || s >= number_of_objects) s = first_object_slot;
    move_backward(&s);
    if (!find_object(&s, x, y, 0)) return false;
    get_info(s);
    // Only a live line or a round ellipse counts as found.
    if (!is_live_object(info) || !fillet_kind(info)) return false;
    *n = s;
    return true;
}

void find_key_options(int key) {
    switch (key) {
    case 'Q': quit = 1; break;
    case key_esc: aborted = 1; break;
    case 'U':
        // With the run's last fillet taken back there is nothing left for
        // Edit > Undo to take back.
        if (one_fillet_erase() && chge_cnt < 2) reset_undo();
        break;
    default: break;
    }
}

int fillet_point(double* x, double* y, int prompt) {
    pr_constmsg(prompt);
    accepted = 0;
    while (!accepted && !aborted && !quit) {
        const int key = loop_get_point(x, y, 0);
        if (key) find_key_options(key);
    }
    return accepted && !aborted && !quit;
}

int found_fillet_object(double* x, double* y, std::int16_t* index, int prompt) {
    const std::int16_t entry = *index;
    for (;;) {
        if (fillet_point(x, y, prompt) && find_object(index, *x, *y, 0)) {
            get_info(*index);
            // On a locked level the pick is ignored silently; a wrong kind gives an error. Either
            // way the index goes back to its entry value and the user is asked again.
            if (!get_LevelLocked(info.b[obj::level])) {
                if (fillet_kind(info)) {
                    showonoff(*index, 1);
                    return 1;
                }
                *index = entry;
                show_error(err_not_round, 0);
            } else {
                *index = entry;
            }
        }
        if (quit || aborted) return 0;
    }
}

}  // namespace

bool is_round(const ObjectRec& rec) {
    // Equal radii are compared exactly, and a polygon ellipse never counts.
    return obj_kind(rec) == ok_ellipse && (rec_u16(rec, ell::flags) & ell::polygon) == 0 &&
           rec_f64(rec, ell::radius1) == rec_f64(rec, ell::radius2);
}

bool fillet_kind(const ObjectRec& rec) { return obj_kind(rec) == ok_line || is_round(rec); }

void setup_line(FilletSideRec& side, const ObjectRec& rec, std::int16_t index, double x, double y) {
    side.base_x = rec_f64(rec, obj::ref_x);
    side.base_y = rec_f64(rec, obj::ref_y);
    side.far_x = rec_f64(rec, line::dx);
    side.far_y = rec_f64(rec, line::dy);
    side.hit_x = x;
    side.hit_y = y;
    // For a line, far is the line's dx,dy vector and measure is its angle. For an arc, measure is
    // its radius.
    side.measure = get_radangle(side.far_x, side.far_y);
    side.index = index;
}

void setup_arc(FilletSideRec& side, const ObjectRec& rec, std::int16_t index, double x, double y) {
    side.base_x = rec_f64(rec, obj::ref_x);
    side.base_y = rec_f64(rec, obj::ref_y);
    side.hit_x = x;
    side.hit_y = y;
    side.measure = rec_f64(rec, ell::radius1);
    side.index = index;
}

void recs_save_object(std::int16_t* a, std::int16_t* b) {
    // Example: with 50 objects the count becomes 51, a goes to slot 50 and b to slot 52, leaving
    // slot 51 between them.
    number_of_objects = static_cast<std::int16_t>(number_of_objects + 1);
    const std::int16_t n = number_of_objects;
    copy_into(*a, static_cast<std::int16_t>(n - 1));
    copy_into(*b, static_cast<std::int16_t>(n + 1));
    chges[chge_cnt][0] = *a;
    chges[chge_cnt][1] = *b;
    chge_cnt = static_cast<std::int16_t>(chge_cnt + 1);
    *a = static_cast<std::int16_t>(n - 1);
    *b = static_cast<std::int16_t>(n + 1);
}

// Undoes recs_save_object when save_number holds the count from before it: the copies at
// save_number and save_number+2 are erased and the originals brought back.
void undo_copy_step() {
    // The copies stay behind the count, but not on the screen.
    erase_slot(save_number);
    erase_slot(static_cast<std::int16_t>(save_number + 2));
    chge_cnt = static_cast<std::int16_t>(chge_cnt - 1);
    number_of_objects = save_number;
    bring_back(chges[chge_cnt][0]);
    bring_back(chges[chge_cnt][1]);
}

void setup_fillet(const ObjOptsRec& opts, double x1, double y1, double x2, double y2, double cx, double cy,
                  std::uint16_t dir) {
    get_info(number_of_objects);
    zero_info(info);
    stamp_new_object(info, ok_ellipse);
    // Bit 0 of dir selects clockwise, and fillet_opt2 0 flips it; so dir 1 with fillet_opt2 0
    // gives a counter-clockwise arc.
    std::uint16_t flags = (dir & 1) ? ell::clockwise : 0;
    apply_new_marks(opts);
    if (opts.fillet_opt2 == 0) flags ^= ell::clockwise;
    // Only the clockwise and polygon bits of the flags left by apply_new_marks are replaced.
    set_rec_u16(info, ell::flags, static_cast<std::uint16_t>((rec_u16(info, ell::flags) & ~(ell::clockwise | ell::polygon)) | flags));
    fillet_direction = dir;
    set_init(cx, cy, info);
    set_rec_f64(info, ell::radius1, users_defs.fillet_radius);
    set_rec_f64(info, ell::radius2, users_defs.fillet_radius);
    // begin and end are the angles from the centre to the two points (x1,y1) and (x2,y2).
    set_rec_f64(info, ell::begin, get_radangle(x1 - cx, y1 - cy));
    set_rec_f64(info, ell::end, get_radangle(x2 - cx, y2 - cy));
    set_rec_f64(info, obj::rotation, 0);
    modified = 1;
    // Between two lines the arc is stored and counted at once; when an ellipse is involved it is
    // only blinked.
    if (obj_kind(l1_info) != ok_ellipse && obj_kind(l2_info) != ok_ellipse) {
        save_object();
        number_of_objects = static_cast<std::int16_t>(number_of_objects + 1);
    } else {
        blink_sobject(info, 1);
    }
}

int one_fillet_erase() {
    if (chge_cnt < 2) return 0;
    // Deletes the last three records below the count, erasing any that are still shown, then
    // undeletes the originals from the last chges row.
    for (int k = 0; k < 3; ++k) {
        number_of_objects = static_cast<std::int16_t>(number_of_objects - 1);
        get_info(number_of_objects);
        if (is_live_object(info)) show_record(2, &info);
        delete_object(number_of_objects, 1);
    }
    chge_cnt = static_cast<std::int16_t>(chge_cnt - 1);
    bring_back(chges[chge_cnt][0]);
    bring_back(chges[chge_cnt][1]);
    // When idle, the first original is shown as current.
    if (getidle()) showcurrent(chges[chge_cnt][0]);
    return 1;
}

void fill_erase_many() {
    while (chge_cnt > 1) one_fillet_erase();
}

void grind_out_fillet(double x1, double y1, double x2, double y2, int undo) {
    if (undo) {
        one_fillet_erase();
        return;
    }
    // save_number keeps the count from before this pass, for undo_copy_step.
    save_number = number_of_objects;
    // A radius read from a drawing may be anything; an arc without size
    // would not be stored and the fillet could not be taken back.
    const double r = users_defs.fillet_radius;
    // The negated tests also reject a NaN radius.
    if (!(r >= tinyrnum) || !(r <= bigrnum)) {
        show_error(err_bad_radius, 0);
        return;
    }
    // A fillet needs three more records; with no room the whole command ends.
    if (number_of_objects + 3 >= static_cast<int>(worksize) - 5) {
        show_error(err_no_room, 0);
        quit = 1;
        return;
    }
    // A full change list refuses this fillet but keeps the command running.
    if (chge_cnt > most_fillets) {
        show_error(err_too_many, 0);
        return;
    }
    if (!pick_again(&obj1, x1, y1)) return;
    l1_info = info;
    // The second pick must land on a different record.
    if (!pick_again(&obj2, x2, y2) || obj2 == obj1) return;
    l2_info = info;
    if (!objopts) return;
    const bool line1 = obj_kind(l1_info) == ok_line, line2 = obj_kind(l2_info) == ok_line;
    if (line1 && line2)
        filt_lines(*objopts, x1, y1, x2, y2);
    else if (!line1 && !line2)
        fillet_arcs(*objopts, x1, y1, x2, y2);
    else
        fillet_line_arc(*objopts, x1, y1, x2, y2);
}

int chk_la_radius() {
    if (!g_line_arc_dialog) return 0;
    // The dialog gets the minimum radius and a callback that stores each radius tried and refills
    // the line and arc candidates.
    return g_line_arc_dialog(min_la_rad(), [](double r) {
        users_defs.fillet_radius = r;
        return fill_lin_array();
    });
}

int chk_aa_radius() {
    if (!g_arcs_dialog) return 0;
    // Unlike the line and arc case, this dialog receives min_aa_rad itself rather than its value.
    return g_arcs_dialog(
        [](double r) {
            users_defs.fillet_radius = r;
            return fill_arcs_array();
        },
        min_aa_rad);
}

}  // namespace fillet

using namespace fillet;

void add_fillet() {
    // Only lines and ellipses can be picked while the command runs.
    clear_valid_objects();
    chge_valid_objects(ok_line);
    chge_valid_objects(ok_ellipse);
    // Each run starts with an empty change list.
    chge_cnt = 1;
    cut_release();
    if (link_init()) {
        do {
            loop_setup();
            if (number_of_objects + 3 >= static_cast<int>(worksize) - 5) {
                show_error(fillet::err_no_room, 0);
                quit = 1;
            } else {
                save_number = number_of_objects;
                // The first search starts at the first valid index, and the second starts from the
                // first pick.
                obj1 = static_cast<std::int16_t>(first_valid_indx());
                if (found_fillet_object(&p1x, &p1y, &obj1, fillet::prompt_first)) {
                    obj2 = obj1;
                    if (!found_fillet_object(&p2x, &p2y, &obj2, fillet::prompt_second)) {
                        showonoff(obj1, 0);
                    } else if (chge_cnt > most_fillets) {
                        show_error(fillet::err_too_many, 0);
                        showonoff(obj1, 0);
                        showonoff(obj2, 0);
                    } else if (obj1 == obj2) {
                        show_error(fillet::err_same_object, 0);
                        showonoff(obj1, 0);
                    } else {
                        do_operation(op_fillet, p1x, p1y, p2x, p2y, 0, 0);
                        // A pass that left no fillet of the run has nothing to undo.
                        if (chge_cnt < 2) reset_undo();
                    }
                }
            }
            drawing_area_valid(0);
        } while (!quit && !aborted);
        // Esc takes back every fillet of the run and clears undo; Q keeps them.
        if (aborted) {
            fill_erase_many();
            reset_undo();
        }
    }
    set_valid_objects();
    mess_clear();
}

void install_fillet() {
    FilletWorkers w;
    // Registers the worker and the single-step undo for use through the fillet hooks.
    w.grind = grind_out_fillet;
    w.erase_one = one_fillet_erase;
    set_fillet_workers(w);
}

}  // namespace drav
