/*
 * Copies the current object or the selection group. copy_group chooses by objopts->copy_mode,
 * checks room, gets the displacement from the replaceable drag or a picked centre, and records a
 * single op_copy through do_operation. copyit is the worker the store calls for each source
 * record. It dispatches by mode to routines that read the source afresh, place it with set_init
 * and append it through perform_copy. A run ended with Esc is taken back whole: its appended
 * records are erased, their group bits cleared and undo reset. objDuplicate switches the mode to
 * duplicate only for the length of one group or modify run.
 */
#include "commands/edit/copy_command.h"

#include <algorithm>
#include <cmath>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "base/window_areas.h"
#include "commands/edit/drag_outline.h"
#include "commands/edit/modify.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "store/geometry.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

namespace {

constexpr int key_esc = 27;
constexpr std::int16_t tool_select = 2;
constexpr int err_copy_room = 30;
constexpr int prompt_copy = 5, prompt_columns = 6, prompt_rows = 7, prompt_centre = 8;
constexpr int mode_single = 1, mode_row = 2, mode_array = 3, mode_circle = 4, mode_duplicate = 5;
// The duplicate lies this many pixels right of and below its source.
constexpr double duplicate_pixels = 8;

// The displacement source for every drag-driven mode; set_copy_drag swaps it and a null restores
// grp_drag.
CopyDrag g_drag = grp_drag;
// The source record of the copy being made; copyit sets it before dispatching.
std::int16_t copynum = 0;

// objopts must be non-null; copy_group and objDuplicate return before reaching here when it is
// null.
ObjOptsRec& opts() { return *objopts; }

// Records one copy of record n takes: a text whose string continues takes two.
int records_of(std::int16_t n) {
    // Loads record n into info as a side effect, so callers cannot rely on info afterwards.
    get_info(n);
    return obj_kind(info) == ok_text && text_continued(info) ? 2 : 1;
}

// Keeps five slots spare. With worksize 1000 and 990 records, needed 4 fits (994 < 995) but needed
// 5 does not.
bool fits(int needed) { return number_of_objects + needed < static_cast<int>(worksize) - 5; }

// Room for (n x m - 1) copies of every source.
int enough_room(int n, int m) {
    // Records per copy of the whole set: the sum over every group member, or the current object
    // alone when there is no group.
    int per_set = 0;
    if (macgroup) {
        for (int i = first_object_slot; i < number_of_objects; ++i)
            if (get_and_check(static_cast<std::int16_t>(i))) per_set += records_of(static_cast<std::int16_t>(i));
    } else if (okindx(&indx)) {
        per_set = records_of(indx);
    }
    // The sources themselves stand at one grid position, hence n·m − 1. A 3×4 array of a group
    // needing 5 records takes (12−1)·5 = 55. Using long keeps the product from overflowing, and
    // the min keeps the cast into int in range.
    const long needed = (static_cast<long>(n) * m - 1) * per_set;
    const int ok = needed <= 0 || fits(static_cast<int>(std::min<long>(needed, worksize)));
    if (!ok) show_error(err_copy_room, 0);
    // A success also clears quit, so a stale quit from an earlier prompt does not stop the run.
    quit = ok ? 0 : 1;
    return ok;
}

// Removes what a run appended from start on, with any group bits of the
// freed slots, and forgets the operations that made it.
void take_back_run(std::int16_t start) {
    const std::int16_t end = number_of_objects;
    if (end > start) erase_many_objects(start);
    number_of_objects = start;
    // The freed slots lose their group bits so they do not join the group when reused.
    for (int i = start; i < end; ++i) put_in_group(i, 0);
    reset_undo();
}

bool live(const ObjectRec& r) { return (rec_word0(r) & 63) == 44; }

// Appends the prepared copy rec of record n; false when it did not fit.
bool perform_copy(std::int16_t n, const ObjectRec& rec) {
    if (!fits(records_of(n))) {
        show_error(err_copy_room, 0);
        quit = 1;
        return false;
    }
    const std::uint16_t was = drawtoscreen;
    // Copies draw straight to the screen only in single mode. The earlier setting is restored on
    // both the failing and the succeeding path.
    drawtoscreen = opts().copy_mode == mode_single ? 1 : 0;
    if (!make_copy(n)) {
        drawtoscreen = was;
        return false;
    }
    const bool two = obj_kind(rec) == ok_text && text_continued(rec);
    // The index of the copy's first record: a continued text appended two records, so it lies two
    // back.
    const auto made = static_cast<std::int16_t>(number_of_objects - (two ? 2 : 1));
    get_info(made);
    // The fresh copy is overwritten with the record the caller already positioned.
    info = rec;
    // With the group option, each copy's name becomes name_new_group, zero-padded to the full name
    // field.
    if (macgroup && opts().group_opt1) {
        for (int c = 0; c < obj::name_size; ++c)
            info.b[obj::name + c] = static_cast<std::uint8_t>(c < group_name_size ? name_new_group[c] : 0);
    }
    modified = 1;
    macshow(1, made);
    put_on_screen(made, clipped);
    // Leaves info on the free slot again for the next copy.
    get_info(number_of_objects);
    drawtoscreen = was;
    return true;
}

// Polls for Esc between copies so a long row or array can be stopped part way.
bool stop_asked() {
    if (quit || aborted) return true;
    if (loop_esc_scan()) aborted = 1;
    return aborted != 0;
}

// Reads the source afresh; false when it is not a live drawing object.
bool source(ObjectRec& rec) {
    // Read anew on every call. In the circular copy this means each turn of k·b is applied to the
    // source, not added to the previous copy's rotation.
    get_copy_info(copynum, rec);
    return live(rec);
}

int copy_at(double x, double y) {
    ObjectRec rec{};
    if (!source(rec)) return 0;
    set_init(x, y, rec);
    return perform_copy(copynum, rec) ? 1 : 0;
}

int copy_onedir(double dx, double dy) {
    tbuf_num = -1;
    ObjectRec rec{};
    if (!source(rec)) return 0;
    const double x = rec_f64(rec, obj::ref_x), y = rec_f64(rec, obj::ref_y);
    int made = 0;
    // The source counts as the first of copy_count, so k runs from 1. With copy_count 4 and dx 10
    // the copies land at x+10, x+20 and x+30. made is 1 if any copy was appended.
    for (int k = 1; k < opts().copy_count && !stop_asked(); ++k) made |= copy_at(x + k * dx, y + k * dy);
    return made;
}

int copy_array(double dx, double dy) {
    tbuf_num = -1;
    ObjectRec rec{};
    if (!source(rec)) return 0;
    const double x = rec_f64(rec, obj::ref_x), y = rec_f64(rec, obj::ref_y);
    const int cols = opts().copy2_count1, rows = opts().copy2_count2;
    int made = 0;
    // The first row skips column 0, where the source sits; later rows fill every column. With 3
    // columns and 2 rows that gives 2 + 3 = 5 copies, the 3·2 − 1 that enough_room allowed.
    for (int k = 1; k < cols && !stop_asked(); ++k) made |= copy_at(x + k * dx, y);
    for (int j = 1; j < rows && !stop_asked(); ++j)
        for (int k = 0; k < cols && !stop_asked(); ++k) made |= copy_at(x + k * dx, y + j * dy);
    return made;
}

int copy_all(double cx, double cy, double px, double py) {
    tbuf_num = -1;
    // a turns the handle about the centre and b turns each copy, both from degrees. With a 90 and
    // b 0, copy k's handle lies 90·k degrees round the centre and the copy keeps the source's
    // orientation.
    const double a = degrad(opts().circ_value1), b = degrad(opts().circ_value2);
    int made = 0;
    for (int k = 1; k < opts().circ_count && !stop_asked(); ++k) {
        ObjectRec rec{};
        if (!source(rec)) return made;
        double dx = 0, dy = 0, vx = 0, vy = 0;
        rotate_cr(px - cx, py - cy, &dx, &dy, k * a);
        // The source's reference point is placed relative to the handle, and that offset is turned
        // by k·b. The copy then lands at the turned handle position plus this turned offset.
        rotate_cr(rec_f64(rec, obj::ref_x) - px, rec_f64(rec, obj::ref_y) - py, &vx, &vy, k * b);
        change_object(r_one, r_one, k * b, 0, 0, rec);
        set_init(cx + dx + vx, cy + dy + vy, rec);
        made |= perform_copy(copynum, rec) ? 1 : 0;
    }
    return made;
}

// The offset is taken in screen units, so the duplicate sits the same eight pixels away at any
// zoom. The duplicate then takes the source's place in the group and becomes the current object.
int duplicate_copy() {
    tbuf_num = -1;
    ObjectRec rec{};
    if (!source(rec)) return 0;
    if (macgroup) {
        // The source leaves the group and loses its highlight; the copy joins the group below
        // instead.
        put_in_group(copynum, 0);
        showonoff(copynum, 0);
    }
    double sx = rec_f64(rec, obj::ref_x), sy = rec_f64(rec, obj::ref_y);
    world_screen(&sx, &sy);
    sx += duplicate_pixels;
    sy -= duplicate_pixels;
    screen_world(&sx, &sy);
    set_init(sx, sy, rec);
    if (!perform_copy(copynum, rec)) return 0;
    const bool two = obj_kind(rec) == ok_text && text_continued(rec);
    const auto made = static_cast<std::int16_t>(number_of_objects - (two ? 2 : 1));
    if (macgroup) {
        put_in_group(made, 1);
        if (two) put_in_group(made + 1, 1);
        macshow(1, made);
    }
    indx = made;
    showonoff(made, 1);
    return 1;
}

// 'Q' also switches the tool to select; the result is 1 only when a point was accepted.
int cpy_pt_entered(double* x, double* y, int prompt) {
    pr_modmsg(prompt);
    accepted = 0;
    do {
        const int key = loop_get_point(x, y, 1);
        if (key == 'Q') {
            quit = 1;
            addnum = tool_select;
        } else if (key == key_esc) {
            aborted = 1;
        }
    } while (!quit && !accepted && !aborted);
    return accepted;
}

// Each accepted drag becomes its own op_copy, and room is checked again before each one. The mode
// passed is 1 for single and 2 for row. In single mode the loop keeps asking for drags until 'Q'
// or Esc.
void do_copies(bool repeat) {
    do {
        if (!enough_room(opts().copy_count, 1)) return;
        double dx = 0, dy = 0;
        if (g_drag(&dx, &dy, prompt_copy, opts().lock_mode, 0) && !quit && !aborted)
            do_operation(op_copy, dx, dy, 0, 0, mode_single + (opts().copy_mode == mode_row), 0);
    } while (repeat && !quit && !aborted);
}

void one_dir_copy(bool repeat) {
    const std::int16_t start = number_of_objects;
    // Repeated single copies force copy_count to 2, so each drag's worker makes exactly one copy.
    if (repeat) opts().copy_count = 2;
    if (opts().copy_count > 0) do_copies(repeat);
    if (aborted) take_back_run(start);
}

void two_dir_copy() {
    const std::int16_t start = number_of_objects;
    if (enough_room(opts().copy2_count1, opts().copy2_count2)) {
        double dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0;
        if (g_drag(&dx1, &dy1, prompt_columns, 1, 0) && !quit && !aborted &&
            g_drag(&dx2, &dy2, prompt_rows, 2, 0) && !quit && !aborted)
            do_operation(op_copy, dx1, dy2, 0, 0, mode_array, 0);
    }
    if (aborted) take_back_run(start);
}

void circular_copy() {
    const std::int16_t start = number_of_objects;
    if (enough_room(opts().circ_count, 1)) {
        double cx = 0, cy = 0;
        // Room is checked again after the centre pick, before the operation is recorded.
        if (cpy_pt_entered(&cx, &cy, prompt_centre) && !quit && !aborted && enough_room(opts().circ_count, 1)) {
            double hx = 0, hy = 0;
            // The group's handle point is passed as the first pair and the centre as the second,
            // matching the order copyit hands copy_all.
            get_oghandle(&hx, &hy);
            do_operation(op_copy, hx, hy, cx, cy, mode_circle, 0);
        }
    }
    if (aborted) take_back_run(start);
}

}  // namespace

// A null f restores the outline drag. The previous drag is returned so a caller can put it back.
CopyDrag set_copy_drag(CopyDrag f) {
    const CopyDrag was = g_drag;
    g_drag = f ? f : grp_drag;
    return was;
}

int copyit(double a1, double a2, double a3, double a4, std::int16_t i, int mode) {
    copynum = i;
    int made = 0;
    switch (mode) {
    case mode_single:
    case mode_row: made = copy_onedir(a1, a2); break;
    case mode_array: made = copy_array(a1, a2); break;
    case mode_circle: made = copy_all(a3, a4, a1, a2); break;
    case mode_duplicate: made = duplicate_copy(); break;
    default: break;
    }
    drawing_area_valid(0);
    return made;
}

void copy_group() {
    if (!objopts) return;
    get_info(number_of_objects);
    // The group number is saved because an aborted run takes back its copies, and the number is
    // restored to match.
    const std::int16_t group_number = props_defs.group;
    switch (opts().copy_mode) {
    case mode_single: one_dir_copy(true); break;
    case mode_row: one_dir_copy(false); break;
    case mode_array: two_dir_copy(); break;
    case mode_circle: circular_copy(); break;
    case mode_duplicate:
        // Duplicate asks room for a 2×1 set, which is one copy of each source.
        if (enough_room(2, 1)) do_operation(op_copy, 0, 0, 0, 0, mode_duplicate, 0);
        break;
    default: break;
    }
    mess_clear();
    if (aborted) props_defs.group = group_number;
    drawing_area_valid(0);
}

void objDuplicate() {
    if (!objopts) return;
    // The user's copy mode is swapped out for duplicate and put back after the run.
    const std::int16_t mode = opts().copy_mode;
    opts().copy_mode = mode_duplicate;
    if (macgroup)
        group(2);
    else
        modify_objects(2);
    opts().copy_mode = mode;
    // With a group, its highlight is redrawn after the duplicates replaced the sources in it.
    if (macgroup) {
        nullghp();
        showgroup(1);
    }
}

}  // namespace drav
