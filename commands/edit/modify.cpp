/*
 * Dispatches the Modify menu's single-object edits and implements the undelete walk, the handle
 * edit, end-for-end swapping and group undelete. modify_objects turns idle off for most choices,
 * checks the current index, loads its handle and lets what_choice run the chosen command, then
 * restores idle. undelete_object counts deleted objects that would draw in the view, then walks
 * the records in a circle from indx, blinking each one and waiting; a click undeletes it, '<'
 * walks backward and 'D' ends the walk, while undelete_offered names the record being offered.
 * install_modify_commands hands the group dispatcher and the executor their workers.
 */
#include "commands/edit/modify.h"

#include <numbers>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/window_areas.h"
#include "commands/edit/copy_command.h"
#include "commands/edit/explode.h"
#include "commands/edit/mirror.h"
#include "commands/edit/move_stretch.h"
#include "commands/edit/rotate.h"
#include "commands/edit/scale.h"
#include "commands/interaction/blink.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/object_renderer.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/core/clock.h"
#include "platform/ui/events.h"
#include "store/geometry.h"
#include "store/handles.h"
#include "store/object_snap.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/undo.h"

namespace drav {

std::int16_t undelete_offered = -1;

namespace {

constexpr int key_esc = 27;
constexpr int prompt_new_handle = 26;
constexpr std::int16_t tool_select = 2;

// Counts when the low six bits of word 0 equal rk_object and the kind is not 0.
bool deleted_object(const ObjectRec& r) { return (rec_word0(r) & 63) == rk_object && obj_kind(r) != 0; }

// A trace draw: 1 when record n (loaded) would show in the window.
bool in_view(std::int16_t n) {
    // A text needs cumstgs before the trace draw; show sets clipped, which is then read.
    if (obj_kind(info) == ok_text) cumstgs(n);
    show(mode_trace, &info);
    return clipped != 0;
}

int count_deleted_in_view(std::int16_t from) {
    int count = 0;
    const int total = number_of_objects - first_object_slot;
    // An out-of-range start falls back to the first object slot; the count makes one full circle
    // from there unless quit or aborted stops it.
    std::int16_t i = from < first_object_slot || from >= number_of_objects ? first_object_slot : from;
    for (int k = 0; k < total && !quit && !aborted; ++k) {
        get_info(i);
        if (deleted_object(info) && in_view(i)) ++count;
        if (++i >= number_of_objects) i = first_object_slot;
    }
    return count;
}

std::int16_t step(std::int16_t i, bool backward) {
    // Both directions wrap: backward from the first slot goes to the last record, forward from the
    // last to the first object slot.
    if (backward) return i <= first_object_slot ? static_cast<std::int16_t>(number_of_objects - 1) : --i;
    return i >= number_of_objects - 1 ? first_object_slot : ++i;
}

// Offers record i until a click, a key or the end of the walk; the key.
int offer(std::int16_t i) {
    undelete_offered = i;
    // Kept in a copy because blink_sobject blinks the same record on every poll.
    const ObjectRec shown = info;
    int key = 0;
    double x = 0, y = 0;
    do {
        key = loop_get_point(&x, &y, 1);
        blink_sobject(shown, 0);
    } while (!accepted && !key && !quit && !aborted);
    undelete_offered = -1;
    return key;
}

void what_choice(int n) {
    // Symbols skip the snap setup; the saved last point becomes the reference point.
    if (obj_kind(info) != ok_symbol) info_setup_snap(info, handle_pts, 0, 0);
    x_save_last = ref_x;
    y_save_last = ref_y;
    switch (n) {
    case 1: move_group(); break;
    case 2: copy_group(); break;
    case 3: rotate(); break;
    case 4: scale(); break;
    case 5: image_group(); break;
    case 6: explode(); break;
    case 7: do_operation(op_delete, 0, 0, 0, 0, 1, 0); break;
    case 8: undelete_object(); break;
    case 10: object_handle(0); break;
    case 12:
    case 13:
        // After the record's order changes it is shown again: in group mode it rejoins the group
        // and shows as selected.
        if (n == 12)
            move_backward(&indx);
        else
            move_forward(&indx);
        if (macgroup) {
            put_in_group(indx, 1);
            showonoff(indx, 1);
        } else {
            showcurrent(indx);
        }
        break;
    default: break;
    }
}

// Lets twice the double-click time pass, dropping the clicks and keys that
// come meanwhile: the click that chose the command is not the new place.
void let_the_click_pass() {
    // Pending clicks and keys are flushed, then any arriving are consumed until twice the
    // double-click time has passed.
    constexpr std::uint16_t input = plat::mDownMask | plat::mUpMask | plat::keyDownMask | plat::autoKeyMask;
    plat::flush_events(input);
    const std::uint32_t start = plat::ticks();
    const std::uint32_t wait = 2 * plat::double_click_ticks();
    // Unsigned subtraction keeps the elapsed time right when the tick counter wraps.
    while (plat::ticks() - start < wait) {
        plat::EventRecord dropped;
        plat::wait_next_event(input, &dropped, 1);
    }
}

}  // namespace

void modify_objects(int n) {
    // Without idle these become '<' and '>' keys for the running loop, which the undelete walk
    // reads as steps back and forward.
    if ((n == 12 || n == 13) && !getidle()) {
        loop_give_key(n == 12 ? '<' : '>');
        return;
    }
    loop_setup();
    const std::uint16_t was_idle = getidle();
    // Idle stays on for delete and reordering; was_idle restores it at the end.
    if (n != 7 && n != 12 && n != 13) setidle(0);
    if (n == 8) {
        undelete_object();
    } else if (okindx(&indx)) {
        get_handle();
        what_choice(n);
    }
    // Delete leaves its message in place.
    if (n != 7) mess_clear();
    setidle(was_idle);
}

void mod_save() {
    cur_stop();
    blink_off();
    stop_show_go(mode_draw, &info);
    put_on_screen(indx, clipped);
    modified = 1;
    cur_go();
}

void swap_object(ObjectRec& rec) {
    constexpr double half_turn = std::numbers::pi;
    const double rot = rec_f64(rec, obj::rotation);
    double tx = 0, ty = 0;
    // Each kind's reference point moves to its far end and the object turns half a turn, keeping
    // its shape. For a bezier from (0,0) with c1 (1,0), c2 (2,1) and end (3,0): the start becomes
    // (3,0), c1 (-1,1), c2 (-2,0), end (-3,0).
    switch (obj_kind(rec)) {
    case ok_line:
        change_object(r_one, r_one, half_turn, rec_f64(rec, line::dx), rec_f64(rec, line::dy), rec);
        break;
    case ok_rect:
        rotate_cr(rec_f64(rec, rect::width), rec_f64(rec, rect::height), &tx, &ty, rot);
        change_object(r_one, r_one, half_turn, tx, ty, rec);
        break;
    case ok_ellipse: {
        const double b = rec_f64(rec, ell::begin);
        set_rec_f64(rec, ell::begin, rec_f64(rec, ell::end));
        set_rec_f64(rec, ell::end, b);
        set_rec_u16(rec, ell::flags, static_cast<std::uint16_t>(rec_u16(rec, ell::flags) ^ ell::clockwise));
        break;
    }
    case ok_text: {
        const double w = rec_f32(rec, text::char_width), h = rec_f32(rec, text::char_height);
        // Length from bits 1 to 7 of the text info; the far end lies 1.5 * len - 0.5 character
        // widths along, so 4 characters give 5.5 widths.
        const int len = (rec_u16(rec, text::info) >> 1) & 0x7F;
        rotate_cr(w * (1.5 * len - 0.5), h, &tx, &ty, rot);
        change_object(r_one, r_one, half_turn, tx, ty, rec);
        break;
    }
    case ok_lindim:
        rotate_cr(rec_f64(rec, ldim::second_x), rec_f64(rec, ldim::second_y), &tx, &ty, rot);
        change_object(r_one, r_one, half_turn, tx, ty, rec);
        // The offset flips sign so the dimension line stays on the same side after the half turn.
        set_rec_f64(rec, ldim::offset, -rec_f64(rec, ldim::offset));
        break;
    case ok_bezier: {
        const double ex = rec_f64(rec, bez::endx), ey = rec_f64(rec, bez::endy);
        const double c1x = rec_f64(rec, bez::c1x), c1y = rec_f64(rec, bez::c1y);
        const double c2x = rec_f64(rec, bez::c2x), c2y = rec_f64(rec, bez::c2y);
        change_object(r_one, r_one, 0, ex, ey, rec);
        set_rec_f64(rec, bez::endx, -ex);
        set_rec_f64(rec, bez::endy, -ey);
        set_rec_f64(rec, bez::c1x, c2x - ex);
        set_rec_f64(rec, bez::c1y, c2y - ey);
        set_rec_f64(rec, bez::c2x, c1x - ex);
        set_rec_f64(rec, bez::c2y, c1y - ey);
        break;
    }
    default: break;
    }
}

void undelete_object() {
    watch_on();
    cur_stop();
    loop_setup();
    // When nothing deleted is in view, only the current record is reloaded.
    int count = count_deleted_in_view(indx);
    if (count > 0) {
        // The busy phase would drop the very clicks and keys the walk waits for.
        watch_off();
        // Only the offered object stands out while the walk runs: the
        // current one is drawn plain until it ends.
        const std::int16_t lit = macgroup ? 0 : currentitem;
        // The current object is drawn plain so only the offered one stands out.
        if (lit >= first_object_slot && lit < number_of_objects) showobjonly(lit, 0);
        loop_select_accept(0);
        bool done = false, backward = false;
        std::int16_t i = indx < first_object_slot || indx >= number_of_objects ? first_object_slot : indx;
        while (count > 0 && !done && !quit && !aborted) {
            // One pass: every record once, from where the last one stopped.
            bool offered = false;
            const int total = number_of_objects - first_object_slot;
            for (int k = 0; k < total && count > 0 && !done && !quit && !aborted; ++k) {
                get_info(i);
                if (deleted_object(info) && in_view(i)) {
                    offered = true;
                    const int key = offer(i);
                    // 'D' ends the walk after this record is handled.
                    if (key == 'D') done = true;
                    if (accepted && !quit && !aborted) {
                        get_info(i);
                        // A click undeletes the record; count falls so the walk ends once all
                        // counted ones are back.
                        undel_object(i, 1);
                        accepted = 0;
                        --count;
                    }
                    // The direction follows the last key: '<' walks backward, any other key
                    // forward.
                    backward = key == '<';
                }
                i = step(i, backward);
            }
            if (!offered) {
                // Nothing left in view (the view changed): one poll, and the walk ends.
                double x = 0, y = 0;
                loop_get_point(&x, &y, 1);
                break;
            }
        }
        // Accept is reset after the walk as before it, and the current object is lit again.
        loop_select_accept(0);
        if (lit >= first_object_slot && lit < number_of_objects) showobjonly(lit, 1);
        watch_on();
    }
    if (indx >= first_object_slot && indx < number_of_objects) {
        // A text also needs cumstgs after reloading.
        get_info(indx);
        if (obj_kind(info) == ok_text) cumstgs(indx);
    }
    addnum = tool_select;
    cur_go();
    watch_off();
}

void object_handle(int) {
    double hx = 0, hy = 0, px = 0, py = 0;
    get_oghandle(&hx, &hy);
    get_ogpivot(&px, &py);
    pr_modmsg(prompt_new_handle);
    const std::uint16_t was_idle = getidle();
    // The first click sets the handle, then let_the_click_pass keeps that click from also
    // accepting. Handle and pivot are restored before the operation, which moves each by the
    // offset from its old place: handle (1,1), pivot (2,2) and click (4,5) give (3,4) and (2,3),
    // so both land on (4,5).
    accepted = quit = aborted = 0;
    setidle(0);
    double x = 0, y = 0;
    loop_get_point(&x, &y, 1);
    change_hp(0, x, y);
    let_the_click_pass();
    accepted = 0;
    do {
        loop_setup();
        const int key = loop_get_point(&x, &y, 1);
        if (key == key_esc || key == 'Q') aborted = 1;
        change_hp(0, x, y);
    } while (!accepted && !aborted && !quit);
    change_hp(0, hx, hy);
    change_hp(1, px, py);
    if (accepted && !aborted && !quit) do_operation(op_handle, x - hx, y - hy, x - px, y - py, 0, 0);
    mess_clear();
    setidle(was_idle);
    loop_setup();
}

int get_not_check(std::int16_t i) {
    get_info(i);
    // Only records whose low six bits equal rk_object and that are in the group; texts also get
    // cumstgs.
    if ((rec_word0(info) & 63) != rk_object || !get_in_group(i)) return 0;
    if (obj_kind(info) == ok_text) cumstgs(i);
    return 1;
}

void group_undelete() {
    grpdelok = 0;
    for (int i = first_object_slot; i < number_of_objects; ++i) {
        const auto n = static_cast<std::int16_t>(i);
        if (!get_not_check(n)) continue;
        undel_object(n, 1);
        macshow(mode_draw, n);
    }
    // After undeleting, the drawing area is invalidated and the group limits recomputed.
    drawing_area_valid(0);
    set_group_limits();
    addnum = tool_select;
}

void install_modify_commands() {
    set_group_commands(move_group, group_undelete);
    set_move_worker(mve_scl);
    set_transform_commands(rotate_group, scale_group, image_group);
    set_mirror_worker(image_it);
    install_copying_commands();
}

}  // namespace drav
