/*
 * Lays a rotated rectangular fence, cuts the drawing along its edges, and for a slice or copy lets
 * the user drag the cut part away. fence_bound sets the remove, slice or copy flag, then get_perm
 * follows the pointer while blinkrect redraws the outline in XOR mode. link_fence runs
 * fnce_breakit at once or as an operation, and passes the rotation through savedrot. fnce_breakit
 * builds the edge vectors and the closed outline, then hands each cuttable record to
 * outline_intr_rect until it runs out of room. After a slice or copy, cut_move_group makes the
 * marked pieces the group, drags their region and moves each piece.
 */
#include "commands/edit/fence_cut.h"

#include <cmath>
#include <cstring>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/questions.h"
#include "commands/edit/cut_links.h"
#include "commands/edit/drag_outline.h"
#include "commands/edit/outline_cut.h"
#include "commands/edit/part_cut.h"
#include "commands/interaction/blink.h"
#include "display/clip_tests.h"
#include "display/drawing_window.h"
#include "display/graphics_unit.h"
#include "display/object_find.h"
#include "display/object_renderer.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/core/memory.h"
#include "store/crossing_snap.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/symbol_library.h"
#include "store/undo.h"

namespace drav {

// Shared by get_perm, which sets it, and blinkrect, which draws it.
FenceRect fence_rect;
double savedrot = 0;
// Five x,y pairs: the four corners, then the first corner again to close the outline.
double fncepnts[10] = {};
// Set by fence_bound from break_opt3. In cut_move_group it decides whether the moved pieces join
// the selection or the earlier selection is put back.
std::uint16_t fgroup = 0;

namespace {

constexpr int prompt_fence_corner = 24, prompt_base = 25, prompt_drop = 26;
constexpr int question_group = 14;
constexpr int err_no_block = 12, err_full = 13;
constexpr int key_esc = 27;
constexpr int margin = 8;
// Bits of swaper that let templates and hatched lines take part in the cut; see cuttable.
constexpr std::uint16_t swaper_templates = 0x0002, swaper_hatch_lines = 0x0020;

// The fence's width and height edges, rotated by fncerot. fnce_breakit sets them and
// setup_fence_rect reads them.
double rf1dx = 0, rf1dy = 0, rf2dx = 0, rf2dy = 0;
bool fence_short = false;  // the running cut ran out of records

// Modes 0 and 1 give no rotation, mode 2 gives half_pie, and mode 3 gives the rotation step. Any
// other mode keeps the current rotation.
double lock_rotation(std::int16_t mode, double kept) {
    switch (mode) {
    case 0:
    case 1: return 0;
    case 2: return half_pie;
    case 3: return units_defs.rotation_step;
    default: return kept;
    }
}

// Lets the user lay the fence; it is left in `info` as a rectangle record.
int get_perm(double x, double y, ObjOptsRec& opts) {
    // The fence starts at the picked corner with the current window's size and no rotation.
    fence_rect = FenceRect{x, y, cur_win.xr - cur_win.xl, cur_win.yt - cur_win.yb, 0};
    StartBlink(blinkrect, 0);
    pr_constmsg(prompt_fence_corner);
    loop_setup();
    // The lock mode and step are remembered, so the rotation is recomputed only when a key changes
    // one of them during the loop.
    std::int16_t seen_mode = opts.lock_mode;
    double seen_step = units_defs.rotation_step;
    for (;;) {
        double px = 0, py = 0;
        const int key = loop_get_point(&px, &py, 1);
        if (key) wind_key_options(key);
        if (opts.lock_mode != seen_mode || units_defs.rotation_step != seen_step) {
            seen_mode = opts.lock_mode;
            seen_step = units_defs.rotation_step;
            // The outline is erased before the rotation changes, because an XOR redraw only
            // removes an outline drawn with the same values.
            blink_off();
            fence_rect.rotation = lock_rotation(seen_mode, fence_rect.rotation);
        }
        if (!quit && !aborted) {
            blink_off();
            if (opts.break_fence_follows) {
                fence_rect.x = px, fence_rect.y = py;
            } else if (opts.break_fence_sized) {
                // The pointer's offset from the corner is turned back into the fence's own axes,
                // so either size can come out negative. With rotation 0, corner (0,0) and pointer
                // (3,-2), the width is 3 and the height is -2.
                rotate_cr(px - fence_rect.x, py - fence_rect.y, &fence_rect.width, &fence_rect.height,
                          -fence_rect.rotation);
            }
            blink_on();
        }
        if (quit || aborted || accepted) break;
    }
    StopBlink();
    if (!accepted || quit || aborted) return 0;
    // An accepted fence whose width or height is within 1e-7 of zero is still refused.
    if (std::fabs(fence_rect.width) <= 1e-7 || std::fabs(fence_rect.height) <= 1e-7) return 0;
    // The rectangle is written into the first free slot, and the object count is not raised.
    get_info(number_of_objects);
    zero_info(info);
    set_obj_kind_colour(info, ok_rect, 0);
    set_rec_f64(info, obj::ref_x, fence_rect.x);
    set_rec_f64(info, obj::ref_y, fence_rect.y);
    set_rec_f64(info, obj::rotation, fence_rect.rotation);
    set_rec_f64(info, rect::width, fence_rect.width);
    set_rec_f64(info, rect::height, fence_rect.height);
    modified = 1;
    return 1;
}

// Whether record i takes part in a fence cut; it is left in `info`.
bool cuttable(std::int16_t i) {
    get_info(i);
    if (!is_live_object(info)) return false;
    // Templates are skipped unless their swaper bit is set, and hatched lines likewise.
    if (is_template(info) && !(swaper & swaper_templates)) return false;
    if (obj_kind(info) == ok_line && rec_i16(info, line::hatch) != 0 && !(swaper & swaper_hatch_lines)) return false;
    if (!LevelShowable(info.b[obj::level])) return false;
    return levelok(info) != 0;
}

}  // namespace

int blinkrect() {
    // XOR mode lets a second identical draw erase the first, which the blinking depends on.
    setdrawmode(mode_xor);
    setlinestyle(0);
    setscreencolor(whitecolor);
    double e1x = 0, e1y = 0, e2x = 0, e2y = 0;
    // e1 and e2 are the rotated edges; the four relative lines go round from the corner and back
    // to it.
    rotate_cr(fence_rect.width, 0, &e1x, &e1y, fence_rect.rotation);
    rotate_cr(0, fence_rect.height, &e2x, &e2y, fence_rect.rotation);
    move_abs(fence_rect.x, fence_rect.y);
    line_rel(e1x, e1y);
    line_rel(e2x, e2y);
    line_rel(-e1x, -e1y);
    line_rel(-e2x, -e2y);
    return 1;
}

void wind_key_options(int key) {
    switch (key) {
    case 'Q':
    case 'U': quit = 1; break;
    case key_esc: aborted = 1; break;
    default: break;
    }
}

int fence_bound(double x, double y, ObjOptsRec& opts) {
    fence = 1;
    // Option 2 slices, option 3 copies, and any other value removes; exactly one flag ends up set.
    switch (opts.break_opt2) {
    case 2: fslice = 1, fcopy = fremove = 0; break;
    case 3: fcopy = 1, fslice = fremove = 0; break;
    default: fremove = 1, fcopy = fslice = 0; break;
    }
    fgroup = opts.break_opt3 ? 1 : 0;
    if (fgroup) {
        set_group_limits();
        // In group mode an existing group is first shown off and cleared, but only when the user
        // answers yes.
        if (objs_in_grp && ask_yes_cancel(tbl_alerts, question_group) == reply_yes) {
            showgroup(0);
            clear_group();
        }
    }
    const int laid = get_perm(x, y, opts);
    fence = 0;
    return laid;
}

int link_fence(double x, double y, double width, double height, double rotation, int exclude_last, int remove) {
    // The operation call carries no rotation, so the worker reads it from savedrot.
    savedrot = rotation;
    if (insymbsingle)
        fnce_breakit(x, y, width, height, exclude_last, remove);
    else
        do_operation(op_fence_break, x, y, width, height, static_cast<std::uint16_t>(exclude_last),
                     static_cast<std::uint16_t>(remove));
    return 1;
}

void setup_fence_rect() {
    // Example: a fence at (0,0) with width 2, height 1 and rotation 0 gives (0,0), (2,0), (2,1),
    // (0,1), (0,0).
    const double xs[5] = {fncex, fncex + rf1dx, fncex + rf1dx + rf2dx, fncex + rf2dx, fncex};
    const double ys[5] = {fncey, fncey + rf1dy, fncey + rf1dy + rf2dy, fncey + rf2dy, fncey};
    for (int i = 0; i < 5; ++i) {
        fncepnts[2 * i] = xs[i];
        fncepnts[2 * i + 1] = ys[i];
    }
}

int fence_room(int need) {
    // Example: with worksize 100 and 80 objects, need 4 gives 92 < 95 and passes, while need 8
    // gives 96 and fails.
    if (number_of_objects + need + margin < static_cast<int>(worksize) - 5) return 1;
    if (!fence_short) show_error(err_full, 0);
    fence_short = true;
    return 0;
}

int fnce_breakit(double x, double y, double width, double height, int exclude_last, int remove) {
    loop_setup();
    // Clearing cut_group keeps marks from an earlier cut away from cut_get_and_check.
    if (cut_group && in_size > 0) std::memset(cut_group, 0, static_cast<std::size_t>(in_size));
    // If cut_grp_link fails, the cut ends with 0 before any flag or record changes.
    if (!cut_grp_link()) return 0;
    fremove = remove ? 1 : 0;
    fence = 1;
    // A remove clears slice and copy; otherwise the flags set by fence_bound stay.
    if (fremove) fslice = fcopy = 0;
    fncex = x, fncey = y, fncedx = width, fncedy = height, fncerot = savedrot;
    rotate_cr(width, 0, &rf1dx, &rf1dy, fncerot);
    rotate_cr(0, height, &rf2dx, &rf2dy, fncerot);
    setup_fence_rect();
    fence_short = false;
    int result = 1;
    cur_stop();
    watch_on();
    // The pieces appended on the way lie above the limit and are never cut again.
    const std::int16_t limit = static_cast<std::int16_t>(number_of_objects - (exclude_last ? 1 : 0));
    for (std::int16_t i = first_object_slot; i < limit; ++i) {
        if (cuttable(i)) {
            ind1 = ind2 = i;
            // The record goes in as a copy, so it no longer depends on the shared info buffer.
            ObjectRec copy = info;
            ObjectRec blank{};
            outline_intr_rect(copy, blank);
        }
        // After any object, the cut stops when fence_room has failed or the store is within the
        // margin. The error is shown only if fence_room has not already shown it.
        if (fence_short || number_of_objects + margin >= static_cast<int>(worksize) - 5) {
            if (!fence_short) show_error(err_full, 0);
            result = 0;
            break;
        }
        if (quit) break;
    }
    cur_go();
    watch_off();
    // Only a slice or a copy is followed by the move, and not after a quit or abort.
    if ((fslice || fcopy) && !quit && !aborted) cut_move_group();
    fence = 0;
    okindx(&indx);
    return result;
}

int cut_get_and_check(std::int16_t i) {
    // Only records marked in cut_group that are live and on an allowed level pass; texts also get
    // cumstgs.
    if (!cut_group || !get_boolean(cut_group, i)) return 0;
    get_info(i);
    if (!is_live_object(info) || !levelok(info)) return 0;
    if (obj_kind(info) == ok_text) cumstgs(i);
    return 1;
}

void getthergn() {
    watch_on();
    // The region is built from each cut record's limits while each record is shown in XOR mode.
    ournewrgn();
    ouropenrgn();
    for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
        if (!cut_get_and_check(i)) continue;
        show(mode_xor, &info);
        find_limits(info, &rgnlx, &rgnly, &rgnhx, &rgnhy, 0);
    }
    ourclosergn();
    watch_off();
}

int grp_pt_entered(double* x, double* y, int prompt) {
    pr_constmsg(prompt);
    accepted = 0;
    while (!accepted && !quit && !aborted) {
        const int key = loop_get_point(x, y, 1);
        if (key == key_esc) aborted = 1;
        if (key == 'Q') quit = 1;
    }
    return accepted && !quit && !aborted;
}

void init_move(double* dx, double* dy) {
    *dx = *dy = 0;
    double bx = 0, by = 0;
    // The offset stays (0,0) when either the base point or the drop is cancelled.
    if (!grp_pt_entered(&bx, &by, prompt_base)) return;
    pr_constmsg(prompt_drop);
    update_ref(bx, by);
    dragtheRgn(bx, by, 0);
    if (!accepted || quit || aborted) return;
    *dx = last_x - bx;
    *dy = last_y - by;
}

void cut_move_group() {
    // ingrpdrag is saved here and restored on both exits.
    const std::uint16_t was_dragging = ingrpdrag;
    ingrpdrag = 1;
    getthergn();
    std::uint16_t* saved = nullptr;
    // Outside group mode, the current selection is saved so the cut pieces are the group only
    // while they are dragged.
    if (!fgroup) {
        // With in_size 0 or less, 2 bytes are asked for, so the allocation is never of zero size.
        saved = static_cast<std::uint16_t*>(plat::raw_alloc(static_cast<std::size_t>(in_size > 0 ? in_size : 2)));
        if (!saved) {
            show_error(err_no_block, 0);
            quit = 1;
            ingrpdrag = was_dragging;
            return;
        }
        if (in_group && in_size > 0) std::memcpy(saved, in_group, static_cast<std::size_t>(in_size));
    }
    if (in_group && cut_group && in_size > 0) std::memcpy(in_group, cut_group, static_cast<std::size_t>(in_size));
    set_group_limits();
    showgroup(1);
    nullghp();
    double dx = 0, dy = 0;
    init_move(&dx, &dy);
    showgroup(0);
    // A zero offset leaves the records unchanged; they are only redrawn.
    const bool moved = dx != 0 || dy != 0;
    watch_on();
    cur_stop();
    for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
        if (!cut_get_and_check(i)) continue;
        if (moved) {
            // Only a slice erases the old image before the move.
            if (fslice) show(mode_erase, &info);
            change_object(1, 1, 0, dx, dy, info);
            modified = 1;
        }
        macshow(mode_draw, i);
        put_on_screen(i, 1);
        // In group mode each piece joins the selection; otherwise only the object itself is shown.
        if (fgroup)
            put_in_group(i, 1);
        else
            showobjonly(i, 0);
    }
    if (!fgroup && saved) {
        if (in_group && in_size > 0) std::memcpy(in_group, saved, static_cast<std::size_t>(in_size));
        plat::raw_free(saved);
    }
    cur_go();
    watch_off();
    set_group_limits();
    loop_setup();
    mess_clear();
    ingrpdrag = was_dragging;
}

}  // namespace drav
