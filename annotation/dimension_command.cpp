/*
 * Gives the linear and angular dimension commands their shared steps, all working on the global
 * record in hand, `info`, and the loop flags accepted, aborted and quit. run_dim_command is the
 * frame: a first point, then a single dimension or a series, as the series callback answers. Picks
 * are polling loops around loop_get_point, and dim_key_options turns Q, Esc and U into the quit,
 * aborted and erased flags those loops test. Helpers that load other records (dim_objsnap,
 * dim_pick, change_extension, back_to_text) each leave a stated record in hand before they return.
 */
#include "annotation/dimension_command.h"

#include "annotation/dimension_chains.h"
#include "base/messages.h"
#include "display/grid.h"
#include "display/line_styles.h"
#include "display/object_find.h"
#include "store/object_snap.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

namespace {

constexpr int key_esc = 27, key_quit = 'Q', key_undo = 'U', key_left = 'E', key_right = 'R';
constexpr int tool_select = 2;
constexpr int err_wrong_kind = 28, err_nothing = 29;
constexpr int prompt_text = 39;
// The values the series callback answers; baseline and chain both go to in_series.
constexpr int mode_single = 0, mode_baseline = 1, mode_chain = 2;

}  // namespace

// Other keys are ignored. U only raises erased and leaves the take-back to the caller's loop.
void dim_key_options(int key, std::uint16_t& erased) {
    switch (key) {
    case key_quit:
        quit = 1;
        addnum = tool_select;
        break;
    case key_esc: aborted = 1; break;
    case key_undo: erased = 1; break;
    default: break;
    }
}

void set_dim_mode_bits(int field, std::uint16_t mask, bool on) {
    const std::uint16_t m = rec_u16(info, field);
    // Example: word 0x0005, mask 0x0004 cleared gives 0x0001; set gives 0x0005 unchanged.
    set_rec_u16(info, field, on ? static_cast<std::uint16_t>(m | mask) : static_cast<std::uint16_t>(m & ~mask));
}

void new_dim_record(int kind, const ObjOptsRec& opts) {
    // The free slot after the last is made current before zeroing, so a later store appends. Only
    // bit 0 of new_template decides the template bit.
    get_info(number_of_objects);
    zero_info(info);
    set_rec_u16(info, o_word0, static_cast<std::uint16_t>(rk_object | ((opts.new_template & 1) ? w0_template : 0)));
    stamp_dimension_part(info, kind, solidstyle);
}

void redraw_dim_bits(std::int16_t n, int field, std::uint16_t mask, bool on) {
    // Erases with the old bits, changes them, then draws. This order makes the erase match the
    // image on screen.
    stop_show_go(2, &info);
    set_dim_mode_bits(field, mask, on);
    modified = 1;
    stop_show_go(1, &info);
    put_on_screen(n, clipped);
}

void change_extension(std::int16_t n, int field, std::uint16_t mask, bool on) {
    // When prev_index is -1 or n itself, the changed record stays in hand. Otherwise slot `at` is
    // reloaded and the unsaved copy put back.
    const ObjectRec keep = info;
    const std::int16_t at = prev_index;
    get_info(n);
    redraw_dim_bits(n, field, mask, on);
    if (at < 0 || at == n) return;
    get_info(at);
    info = keep;
}

bool store_dimension(bool in_series, void (*calc_extensions)()) {
    // The addition is registered before save_object. When the save is refused, calc_extensions
    // doesn't run.
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    if (!save_object()) return false;
    if (in_series) calc_extensions();
    return true;
}

void place_dim_text(int (*dim_text)(), bool in_series, std::uint16_t& erased, std::int16_t save_number,
                    bool& first) {
    // In the linear dim_text, a nonzero answer means U ended the text phase. `first` turns false
    // only after a text placed in a series, never on abort or quit.
    if (dim_text()) {
        erased = 1;
        erase_one_object(save_number, save_number, 0);
    } else if (in_series && !aborted && !quit) {
        first = false;
    }
}

int dim_objsnap(double x, double y, std::int16_t* objnum) {
    set_valid_objects();
    // n starts one below first_object_slot as find_object's start index. After the search, r keeps
    // the hit record while the free slot is loaded back, so r is what gets judged.
    std::int16_t n = first_object_slot - 1;
    const std::int16_t kept = number_of_objects;
    // With no objects, find_object isn't called and the click counts as no hit.
    const int hit = there_are_objects() && find_object(&n, x, y, 0);
    const ObjectRec r = info;
    get_info(kept);
    if (!hit) {
        show_error(err_nothing, 0);
        return 0;
    }
    if (obj_kind(r) != ok_line && !rect_or_poly(r)) {
        show_error(err_wrong_kind, 0);
        return 0;
    }
    *objnum = n;
    return 1;
}

int dim_first_point(double* x, double* y, int prompt, bool (*points_mode)(), std::int16_t save_number,
                    std::uint16_t& erased) {
    pr_addmsg(prompt);
    accepted = 0;
    for (;;) {
        // Point mode asks loop_get_point for mode 1. U here deletes the command's last dimension
        // at save_number and doesn't raise erased.
        const int key = loop_get_point(x, y, points_mode() ? 1 : 0);
        if (key == key_undo)
            erase_one_object(save_number, save_number, 0);
        else if (key)
            dim_key_options(key, erased);
        // Only an accept without abort or quit answers 1.
        if (accepted || aborted || quit) break;
    }
    return accepted && !aborted && !quit;
}

int dim_pick(double x0, double y0, double* px, double* py, std::int16_t* objnum, int step, bool band, bool snap,
             void (*prompt)(int), bool (*points_mode)(), std::uint16_t& erased) {
    // A temporary line record in the free slot, from (x0, y0) to the pointer, serves as the rubber
    // band; the caller's record is kept aside.
    const ObjectRec keep = info;
    int result = 0;
    for (;;) {
        get_info(number_of_objects);
        zero_info(info);
        stamp_dimension_part(info, ok_line, solidstyle);
        set_rec_f64(info, obj::ref_x, x0);
        set_rec_f64(info, obj::ref_y, y0);
        if (band) loop_start_blink_info();
        prompt(step);
        // Reset on each round, so a take-back ends only this pick.
        erased = 0;
        accepted = 0;
        for (;;) {
            const int key = loop_get_point(px, py, points_mode() ? 1 : 0);
            if (key) dim_key_options(key, erased);
            if (aborted || quit || erased) break;
            // The band is blinked off before dx and dy change and back on after, so the old band
            // is erased, not the new one.
            if (band) loop_blink_off();
            set_rec_f64(info, line::dx, *px - x0);
            set_rec_f64(info, line::dy, *py - y0);
            if (accepted) break;
            if (band) loop_blink_on();
        }
        if (band) loop_stop_blink();
        // Any end but a plain accept leaves result 0.
        if (!accepted || aborted || quit || erased) break;
        // In point mode, or without objnum, the click stands. Otherwise the pick repeats, with an
        // error each time, until dim_objsnap accepts an object.
        if (points_mode() || !objnum) {
            result = 1;
            break;
        }
        result = dim_objsnap(*px, *py, objnum);
        if (result) break;
    }
    // Before the record in hand comes back: the snap loads the object.
    if (snap && result && !points_mode()) adjust_dimixy(px, py, *objnum);
    // The free slot is made current and the caller's kept record copied back into `info`.
    get_info(number_of_objects);
    info = keep;
    return result;
}

bool dim_run_over(std::int16_t save_number) {
    // An abort erases every record since save_number and ends the command; a quit ends it but
    // keeps them.
    if (aborted) {
        many_dim_erase(save_number);
        return true;
    }
    return quit != 0;
}

std::int16_t resume_chain(std::int16_t from, int kind, bool points, std::int16_t* obj2num) {
    // A negative index is passed on unchanged. In object mode, *obj2num becomes the new last pick,
    // or 0 when the list is then empty.
    const std::int16_t n = last_dimension_since(from, kind);
    if (n < 0) return n;
    if (!points) {
        dim_free();
        *obj2num = dim_current();
    }
    return n;
}

std::int16_t extreme_dimension(std::int16_t from, int kind, double (*measure)(const ObjectRec&), bool largest,
                               double* best) {
    // The first live match is always taken. The comparison is strict, so on ties the earlier
    // record stays: measures 3, 5, 5 with largest give the first 5.
    std::int16_t found = 0;
    for (std::int16_t n = from; n < number_of_objects; ++n) {
        get_info(n);
        if (!is_live_object(info) || obj_kind(info) != kind) continue;
        const double d = measure(info);
        if (found == 0 || (largest ? d > *best : d < *best)) {
            found = n;
            *best = d;
        }
    }
    return found;
}

void dim_text_polls(const DimTextSteps& steps, double* x, double* y, std::uint16_t& erased, bool& turn_dim_off) {
    // seen_lock starts at -1, so the first poll always counts the lock as changed and turns the
    // text for the starting lock.
    int seen_breaks = steps.breaks(), seen_outside = steps.outside();
    int seen_lock = -1;
    loop_start_blink(steps.blink);
    pr_addmsg(prompt_text);
    accepted = 0;
    for (;;) {
        const int key = loop_get_point(x, y, 1);
        if (key == key_left || key == key_right) {
            loop_blink_off();
            *steps.turn += key == key_right ? units_defs.rotation_step : -units_defs.rotation_step;
            if (steps.turn_locked) *steps.turn_locked = true;
            steps.set_text();
            turn_dim_off = true;
        } else if (key) {
            dim_key_options(key, erased);
        }
        const int lock = steps.lock();
        // A lock change resets the turn through turn_for_lock. A mere settings change rebuilds the
        // text but keeps a turn made with E and R.
        if (steps.settings_changed() || lock != seen_lock) {
            if (lock != seen_lock) steps.turn_for_lock(lock);
            seen_lock = lock;
            loop_blink_off();
            steps.set_text();
            turn_dim_off = true;
        }
        // Changes to breaks or outside only need the dimension drawn again; the text is not
        // rebuilt here.
        if (steps.breaks() != seen_breaks || steps.outside() != seen_outside) {
            seen_breaks = steps.breaks();
            seen_outside = steps.outside();
            turn_dim_off = true;
        }
        // follow runs on each poll until accepted, then store runs once.
        if (dim_poll(erased, steps.follow, steps.store)) break;
    }
    loop_stop_blink();
}

void back_to_text(ObjectRec& dim, bool dim_erased, std::int16_t dimrec, std::int16_t textrec, const ObjectRec& text) {
    modified = 1;
    // `dim` takes the dimension record in hand, redrawn first if the text phase erased it. Then
    // the text slot becomes current with the text copy in `info`.
    dim = info;
    if (dim_erased) {
        stop_show_go(1, &info);
        put_on_screen(dimrec, clipped);
    }
    get_info(textrec);
    info = text;
    modified = 1;
}

void run_dim_command(int (*first_point)(double*, double*), int (*series)(), void (*single)(double, double),
                     void (*in_series)(double, double)) {
    // The picked-object list is emptied before and after, so picks from another run never reach
    // this one.
    update_info = 1;
    x_save_last = ref_x;
    y_save_last = ref_y;
    dim_release();
    double x = 0, y = 0;
    if (first_point(&x, &y)) {
        // A series answer other than 0, 1 or 2 makes no dimension.
        switch (series()) {
        case mode_single: single(x, y); break;
        case mode_baseline:
        case mode_chain: in_series(x, y); break;
        default: break;
        }
    }
    dim_release();
    update_info = 0;
}

}  // namespace drav
