/*
 * Takes the selected objects apart as one undoable operation. explode first checks that every
 * piece fits, and for a group selection asks whether the pieces form a group. It then runs the
 * operation whose worker for each record is explodeit. Each worker copies the record, deletes it
 * so it can be undeleted, and appends its pieces at the end of the store; old_to_new then shows
 * them, makes the first current and enrols them in the group being built. A run that is cancelled
 * or runs out of room is undone as a whole.
 */
#include "commands/edit/explode.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/questions.h"
#include "base/tool_options.h"
#include "commands/edit/copy_command.h"
#include "commands/edit/isometric.h"
#include "display/object_renderer.h"
#include "display/graphics_unit.h"
#include "display/selection_display.h"
#include "store/geometry.h"
#include "store/object_snap.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/symbol_library.h"
#include "store/undo.h"

namespace drav {

namespace {

constexpr std::int16_t tool_select = 2;
constexpr int err_explode_room = 66;
constexpr int question_pieces_group = 7;
constexpr int tbl_questions = 405;
constexpr double two_pi = 2 * std::numbers::pi;

// Set by fgetans on a Yes answer; enrol writes into save_in_group only while it is set.
bool newgroup = false;
std::vector<std::uint8_t> save_in_group;  // the group being built, one byte a record
std::int16_t save_indx = 0;

// Pieces per line or round ellipse: the explode option clamped to 2..1000, or 2 without options.
// An option of 0 or 1 still gives 2.
int parts() {
    const int n = objopts ? objopts->explode_opt : 2;
    return n < 2 ? 2 : (n > 1000 ? 1000 : n);
}

// Keeps a margin of five records below the workfile size: with worksize 100 and 90 records, 4 more
// fit (94 < 95) but 5 do not.
bool fits(long needed) { return number_of_objects + needed < static_cast<long>(worksize) - 5; }

bool is_polygon(const ObjectRec& r) { return (rec_u16(r, ell::flags) & ell::polygon) != 0; }

// Segments of the outline the object is drawn with.
int traced_segments(const ObjectRec& r) {
    int n = 0;
    setup_poly(r, &n);
    // setup_poly reports n coordinates with x and y interleaved, so n/2 points make n/2 - 1
    // segments: n = 10 gives 4, and fewer than two points give none.
    return n >= 4 ? n / 2 - 1 : 0;
}

// Records the pieces of the object in `info` take.
long pieces_of(std::int16_t n) {
    // The count for each kind matches what explodeit appends for it, since enough_room checks the
    // whole run up front with these counts; kinds left alone count 0.
    switch (obj_kind(info)) {
    case ok_line: return parts();
    case ok_rect:
    case ok_bezier: return traced_segments(info);
    case ok_ellipse: return is_polygon(info) ? traced_segments(info) : parts();
    case ok_symbol: {
        std::int16_t run = 0, count = 0;
        // A symbol takes as many records as its control run holds, and 0 when the run is not
        // found.
        return ctrl_run(rec_i16(info, sym::ctrl), &run, &count) ? count : 0;
    }
    default: (void)n; return 0;  // stays as it is
    }
}

int enough_room() {
    long sum = 0;
    // A group selection sums over every checked record; otherwise only the current record indx is
    // counted.
    if (macgroup) {
        for (int i = first_object_slot; i < number_of_objects; ++i)
            if (get_and_check(static_cast<std::int16_t>(i))) sum += pieces_of(static_cast<std::int16_t>(i));
    } else if (get_and_check(indx)) {
        sum = pieces_of(indx);
    }
    return fits(sum);
}

int fgetans() {
    newgroup = false;
    // Only a group selection is asked. No leaves the pieces outside any group, Cancel returns 0,
    // and Yes sizes the membership table to the workfile with every byte 0.
    if (!macgroup) return 1;
    const std::int16_t answer = ask_yes_no_cancel(tbl_questions, question_pieces_group);
    if (answer == reply_cancel) return 0;
    newgroup = answer == reply_yes;
    if (newgroup) save_in_group.assign(worksize, 0);
    return 1;
}

void enrol(int n) {
    // Indices outside the table are ignored, so enrol does nothing when no group is being built.
    if (newgroup && n >= 0 && n < static_cast<int>(save_in_group.size())) save_in_group[n] = 1;
}

// Appends piece (a changed copy of the object); false without room.
bool append_piece(const ObjectRec& piece) {
    // Room is checked for each piece as well, so a run that outgrows the estimate stops with error
    // 66 and `aborted`, and explode then undoes it.
    if (!fits(1)) {
        show_error(err_explode_room, 0);
        aborted = 1;
        return false;
    }
    // The slot past the last record is loaded and overwritten; only then does the count grow to
    // take the new record in.
    get_info(number_of_objects);
    info = piece;
    modified = 1;
    number_of_objects = static_cast<std::int16_t>(number_of_objects + 1);
    return true;
}

void take_away(std::int16_t i) {
    get_info(i);
    macshow(2, i);
    // Loaded again after macshow so that delete_object starts from record i in `info`.
    get_info(i);
    delete_object(i, 0);
}

void old_to_new(std::int16_t first, std::int16_t count) {
    for (int k = first; k < first + count && k < number_of_objects; ++k) {
        get_info(static_cast<std::int16_t>(k));
        if ((rec_word0(info) & 63) != 44) continue;
        if (obj_kind(info) == ok_text) cumstgs(static_cast<std::int16_t>(k));
        macshow(1, static_cast<std::int16_t>(k));
        put_on_screen(k, clipped);
        enrol(k);
    }
    // The first piece becomes the current record; with no pieces the current record stays as it
    // was.
    if (count > 0 && first < number_of_objects) {
        indx = first;
        get_info(first);
    }
}

void line_explode(const ObjectRec& rec, std::int16_t i) {
    // Example: a line from (0, 0) with dx 10 and 2 parts gives pieces at (0, 0) and (5, 0), each
    // with dx 5. rec is a copy because take_away reloads `info`.
    const int n = parts();
    const double sx = rec_f64(rec, line::dx) / n, sy = rec_f64(rec, line::dy) / n;
    const double x = rec_f64(rec, obj::ref_x), y = rec_f64(rec, obj::ref_y);
    take_away(i);
    // first marks where the pieces begin; if appending stops early, only the pieces made are
    // shown.
    const auto first = number_of_objects;
    for (int k = 0; k < n; ++k) {
        ObjectRec piece = rec;
        set_init(x + k * sx, y + k * sy, piece);
        set_rec_f64(piece, line::dx, sx);
        set_rec_f64(piece, line::dy, sy);
        if (!append_piece(piece)) break;
    }
    old_to_new(first, static_cast<std::int16_t>(number_of_objects - first));
}

void ell_explode(const ObjectRec& rec, std::int16_t i) {
    const int n = parts();
    double start = rec_f64(rec, ell::begin), end = rec_f64(rec, ell::end);
    const std::uint16_t flags = rec_u16(rec, ell::flags);
    // A clockwise arc is read from its end to its begin, and every piece is stored anticlockwise.
    if (flags & ell::clockwise) std::swap(start, end);
    const double span = end - start;
    // A span of almost zero is a full ellipse: with 4 parts each piece covers a quarter turn, from
    // 0 to π/2, then π/2 to π, and so on.
    const double step = std::fabs(span) < small_tol ? two_pi / n : adjust_rotation(span) / n;
    take_away(i);
    const auto first = number_of_objects;
    for (int k = 0; k < n; ++k) {
        ObjectRec piece = rec;
        set_rec_u16(piece, ell::flags, static_cast<std::uint16_t>(flags & ~ell::clockwise));
        set_rec_f64(piece, ell::begin, adjust_rotation(start + k * step));
        set_rec_f64(piece, ell::end, adjust_rotation(start + (k + 1) * step));
        if (!append_piece(piece)) break;
    }
    old_to_new(first, static_cast<std::int16_t>(number_of_objects - first));
}

// Segment k of the outline pts: its start and its vector.
void get_segs(const double* pts, int k, double* x, double* y, double* dx, double* dy) {
    *x = pts[2 * k];
    *y = pts[2 * k + 1];
    *dx = pts[2 * k + 2] - *x;
    *dy = pts[2 * k + 3] - *y;
}

// rec as a line from (x, y) along (dx, dy), its common fields kept.
ObjectRec line_piece(const ObjectRec& rec, double x, double y, double dx, double dy) {
    ObjectRec piece = rec;
    // Every byte from obj::part on is cleared, so no field of the source kind carries into the
    // line.
    for (int b = obj::part; b < static_cast<int>(sizeof piece.b); ++b) piece.b[b] = 0;
    set_obj_kind_colour(piece, ok_line, obj_colour(rec));
    set_rec_f64(piece, obj::rotation, 0);
    set_rec_f64(piece, obj::handle_x, 0);
    set_rec_f64(piece, obj::handle_y, 0);
    set_init(x, y, piece);
    set_rec_f64(piece, line::dx, dx);
    set_rec_f64(piece, line::dy, dy);
    return piece;
}

void obj_explode(const ObjectRec& rec, std::int16_t i) {
    take_away(i);
    const auto first = number_of_objects;
    explodeobj(rec);
    old_to_new(first, static_cast<std::int16_t>(number_of_objects - first));
}

void s_explode(std::int16_t i) {
    std::int16_t first = 0, count = 0;
    // symb_explode appends the pieces itself and reports their run. On failure the symbol stays
    // and the run aborts; otherwise the symbol goes only after its pieces exist.
    if (!symb_explode(&first, &count)) {
        show_error(err_explode_room, 0);
        aborted = 1;
        return;
    }
    take_away(i);
    old_to_new(first, count);
}

// Takes a run that was cancelled or ran out of room back as its Undo would,
// and forgets it.
void rstor_exp() {
    const SavedOperation op = saved_operation();
    // Only a saved explode operation is undone, with the arguments it was saved with.
    if (op.code == op_explode) do_operation(op_undo, op.r1, op.r2, op.r3, op.r4, op.b1, op.b2);
    reset_undo();
}

}  // namespace

int explodeobj(const ObjectRec& rec) {
    int n = 0;
    const double* traced = setup_poly(rec, &n);
    // The traced points are copied before any record is appended, and the loop works only from
    // this copy.
    const std::vector<double> pts(traced, traced + n);
    const int count = n >= 4 ? n / 2 - 1 : 0;
    int made = 0;
    // Each segment becomes one line piece carrying rec's common fields. At the first failed append
    // the rest are dropped and the count so far is returned.
    for (int k = 0; k < count; ++k) {
        double x = 0, y = 0, dx = 0, dy = 0;
        get_segs(pts.data(), k, &x, &y, &dx, &dy);
        if (!append_piece(line_piece(rec, x, y, dx, dy))) break;
        ++made;
    }
    return made;
}

int explodeit(int undoing, std::int16_t i) {
    get_info(i);
    // Undoing undeletes and shows the record; the pieces the run appended are not touched here.
    if (undoing) {
        undel_object(i, 1);
        macshow(1, i);
        return 1;
    }
    const ObjectRec rec = info;
    int changed = 1;
    switch (obj_kind(rec)) {
    case ok_line: line_explode(rec, i); break;
    case ok_rect:
    case ok_bezier: obj_explode(rec, i); break;
    case ok_ellipse:
        if (is_polygon(rec))
            obj_explode(rec, i);
        else
            ell_explode(rec, i);
        break;
    case ok_symbol: s_explode(i); break;
    default:
        // Objects that can't be exploded stay as they are but keep their group membership, and so
        // does the continuation record of a continued text.
        enrol(i);
        if (obj_kind(rec) == ok_text && text_continued(rec)) enrol(i + 1);
        changed = 0;
        break;
    }
    // ESC between records aborts the run, and explode then undoes it.
    if (loop_esc_scan()) aborted = 1;
    return changed;
}

void explode() {
    aborted = 0;
    if (!fgetans()) {
        addnum = tool_select;
        return;
    }
    // Nothing is exploded unless all the pieces fit at once.
    if (!enough_room()) {
        show_error(err_explode_room, 0);
    } else if (!aborted) {
        // With a new group, the group shown is hidden and its membership saved, so its records
        // stay in the group next to the pieces enrolled during the run.
        if (macgroup && newgroup) {
            showgroup(0);
            for (int k = 0; k < number_of_objects; ++k) save_in_group[k] = get_in_group(k) ? 1 : 0;
        }
        save_indx = number_of_objects;
        do_operation(op_explode, 0, 0, 0, 0, 0, 0);
        if (!aborted) {
            if (macgroup && newgroup) {
                for (int k = 0; k < static_cast<int>(save_in_group.size()); ++k) put_in_group(k, save_in_group[k]);
                showgroup(1);
            }
        } else {
            // An aborted run, by ESC or for lack of room, is taken back whole.
            rstor_exp();
            reset_undo();
        }
    }
    // The table is dropped and the group limits recomputed on every path past the question.
    save_in_group.clear();
    newgroup = false;
    set_group_limits();
    addnum = tool_select;
}

void install_copying_commands() {
    // The explode worker and the Group dispatcher's explode both come from here; install_isometric
    // adds its own entries to the same set before the set is installed.
    CopyingCommands c;
    c.copy = copyit;
    c.explode = explodeit;
    c.copy_group = copy_group;
    c.explode_group = explode;
    install_isometric(c);
    set_copying_commands(c);
}

}  // namespace drav
