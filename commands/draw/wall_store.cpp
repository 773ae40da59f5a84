// A wall is stored as plain line records, one per line of each segment,
// appended directly; 'U' and ESC take them back from the end.
#include "base/command_loop.h"
#include "base/messages.h"
#include "commands/draw/draw_frame.h"
#include "commands/draw/wall.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/object_renderer.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "api/custom_event.h"
#include "store/files.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

namespace {

// Passed to fail when newwall cannot make the node for the next segment.
constexpr int err_no_segment_memory = 7;
// The size of the WallLine buffers that band_lines fills in chgeband and savewall.
constexpr int max_band = 257;

// A reshaped or new line: a drawing object, or an empty slot when it has
// no length.
void shape_line(ObjectRec& r, double x1, double y1, double x2, double y2) {
    // The start is stored as the reference point and the end as an offset from it, so (1,2)-(4,6)
    // gives ref (1,2), dx 3 and dy 4.
    set_rec_f64(r, obj::ref_x, x1);
    set_rec_f64(r, obj::ref_y, y1);
    set_rec_f64(r, line::dx, x2 - x1);
    set_rec_f64(r, line::dy, y2 - y1);
    const bool empty = x2 - x1 == 0 && y2 - y1 == 0;
    // Keeps the upper ten bits of word 0 and replaces the low six with the live marker. A
    // zero-length line gets zero there, so its slot stays as an empty record.
    set_rec_u16(r, o_word0, static_cast<std::uint16_t>((rec_word0(r) & 0xFFC0) | (empty ? 0 : live_object_word)));
    // The kind becomes 0 for an empty slot and ok_line otherwise; the colour is kept.
    set_obj_kind_colour(r, empty ? 0 : ok_line, obj_colour(r));
}

}  // namespace

// The low bit of new_template sets the template flag, and the low two bits of new_arrow and
// new_marker give the marks. stamp_new_object then finishes the record with its own kind.
void stamp_template(ObjectRec& r) {
    const bool tmpl = (wallopts->new_template & 1) != 0;
    set_rec_word0_bits(r, w0_template, tmpl);
    set_obj_marks(r, wallopts->new_arrow & 3, wallopts->new_marker & 3);
    stamp_new_object(r, obj_kind(r));
}

namespace {

// Empties the records from `from` on, last first.
void remove_down_to(std::int16_t from) {
    while (number_of_objects > from) remove_last_record();
}

// The count drops by one whatever n is, so every caller removes records from the top down.
void remove_record(std::int16_t n) {
    get_info(n);
    // What the wall line shared pixels with is drawn again.
    erase_shown(&info, true);
    set_rec_kind(info, rk_empty);
    modified = 1;
    put_on_screen(n, 0);
    --number_of_objects;
}

// Removes the lines newest first and leaves rec_count at 0. A count of 0 does nothing.
void remove_lines(WallNodeRec& n) {
    while (n.rec_count > 0) {
        remove_record(static_cast<std::int16_t>(n.first_rec + n.rec_count - 1));
        --n.rec_count;
    }
}

// Ends the wall command: shows the error, sets quit and puts the select tool code in addnum.
void fail(int error) {
    trimprevious();
    show_error(error, 0);
    quit = 1;
    addnum = tool_select_code;
}

}  // namespace

void remove_last_record() { remove_record(static_cast<std::int16_t>(number_of_objects - 1)); }

// Appends one line copied from tmpl and returns 1. It returns 0, with nothing changed, when the
// store would come within five slots of worksize; for example, worksize 100 refuses once n reaches
// 94.
int makeline(double x1, double y1, double x2, double y2, const ObjectRec& tmpl) {
    const std::int16_t n = number_of_objects;
    if (n + 1 >= static_cast<int>(worksize) - 5) return 0;
    get_info(n);
    info = tmpl;
    if (obj_kind(tmpl) != ok_line) {
        // A side of a rectangle or polygon keeps none of its shape's fields.
        set_rec_handle_location(info, 0);
        // Clears the bytes from the handle fields up to the name, and from hatch up to byte 128.
        for (int i = obj::handle_x; i < obj::name; ++i) info.b[i] = 0;
        for (int i = line::hatch; i < 128; ++i) info.b[i] = 0;
    }
    shape_line(info, x1, y1, x2, y2);
    modified = 1;
    custom_event(2, n, 0, 0, "", nullptr);
    stop_show_go(mode_draw, &info);
    put_on_screen(n, clipped);
    // The count rises only after drawing and put_on_screen, so until then n is the slot being
    // filled.
    number_of_objects = static_cast<std::int16_t>(n + 1);
    return 1;
}

// Erases the line with its old geometry before reshaping it, then draws it again, so that no stale
// line stays on screen.
void chgeline(std::int16_t index, double x1, double y1, double x2, double y2) {
    get_info(index);
    show(mode_erase, &info);
    shape_line(info, x1, y1, x2, y2);
    modified = 1;
    show(mode_draw, &info);
    put_on_screen(index, clipped);
}

// Rewrites the records first_rec, first_rec+1 and so on in place. It adds or removes no records,
// so band_lines must give as many lines as were stored.
void chgeband(const WallNodeRec& node) {
    WallLine lines[max_band];
    const int k = band_lines(node, lines);
    for (int i = 0; i < k; ++i)
        chgeline(static_cast<std::int16_t>(node.first_rec + i), lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2);
}

// Reshapes the previous segment pw after the new segment changes the joint between the two.
void chgeprevious() { chgeband(*pw); }

// Stores the current segment cw: it checks room and shape, makes the begin-cut pieces, runs the
// end cut and then makes the lines. Any failure rolls all of this back and ends the command.
// drawtoscreen is forced to 1 for the duration and then restored.
void savewall(std::uint16_t* flag) {
    const std::uint16_t was = drawtoscreen;
    drawtoscreen = 1;
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    *flag = 0;
    // cwinfo is filled from info so that it can be stamped as the template for the lines.
    cwinfo = info;
    WallNodeRec& n = *cw;
    n.rec_count = static_cast<std::int16_t>(countlines());
    int error = 0;
    // Ten extra slots leave room for the cut pieces. For example, worksize 100 with 80 objects and
    // 6 lines gives 96 >= 95, so there is no room.
    if (number_of_objects + n.rec_count + 10 >= static_cast<int>(worksize) - 5)
        error = err_no_room;
    else if (!valid_wall())
        error = err_degenerate;
    std::int16_t lines_from = -1;
    if (!error) {
        bool room = true;
        // A begin cut leaves two kept pieces made from btinfo. Each is counted in bcut_count only
        // once it succeeds, so the rollback removes exactly those.
        if (n.bcut_index != 0) {
            for (const WallLine& p : {n.bcut_piece1, n.bcut_piece2}) {
                if (!room) break;
                room = makeline(p.x1, p.y1, p.x2, p.y2, btinfo) != 0;
                if (room) ++n.bcut_count;
            }
        }
        // The end cut runs only when multiline cutting is on and objects exist. It may move the
        // end points of n.left and n.right.
        if (room && mlin_cut(users_defs) && there_are_objects())
            room = ecutwall(&n.left.x2, &n.left.y2, n.left.x2 - n.left.x1, n.left.y2 - n.left.y1, &n.right.x2,
                            &n.right.y2, n.right.x2 - n.right.x1, n.right.y2 - n.right.y1, flag) != 0;
        stamp_template(cwinfo);
        // lines_from marks where the lines start. Left at -1, it tells the rollback that no lines
        // were made.
        lines_from = number_of_objects;
        n.first_rec = number_of_objects;
        if (room) {
            WallLine lines[max_band];
            const int k = band_lines(n, lines);
            for (int i = 0; i < k && room; ++i) room = makeline(lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2, cwinfo) != 0;
        }
        if (!room) error = err_no_room;
    }
    if (error) {
        // Nothing of the refused segment stays, its cuts included.
        if (lines_from >= 0) remove_down_to(lines_from);
        undeltrim(&n.ecut_index, &n.ecut_first, &n.ecut_count);
        undeltrim(&n.bcut_index, &n.bcut_first, &n.bcut_count);
        n.flags &= static_cast<std::uint16_t>(~wall_detached_bit);
        *flag = 0;
        n.rec_count = 0;
        reset_undo();
        fail(error);
    } else {
        // The previous segment is erased and rebuilt from its recomputed lines unless it is
        // detached.
        if (n.prev) {
            cur_stop();
            pw = n.prev;
            if (!(pw->flags & wall_detached_bit)) {
                showwall(mode_erase, pw, cw, btinfo);
                chgeprevious();
            }
            cur_go();
        }
        // Edit > Undo puts back whole what this segment cut.
        note_taken_apart(n.bcut_index, n.bcut_first, n.bcut_count);
        note_taken_apart(n.ecut_index, n.ecut_first, n.ecut_count);
        // On failure the segment stays stored, but the command ends.
        if (!newwall()) fail(err_no_segment_memory);
    }
    drawtoscreen = was;
}

// Reverses one cut: it removes its pieces from the top down, brings back the cut object at *index
// and zeroes all three values. An index of 0 means there is no cut, and only the zeroing happens.
// info is restored through cwinfo, which is overwritten.
void undeltrim(std::int16_t* index, std::int16_t* first, std::int16_t* count) {
    cwinfo = info;
    if (*index != 0) {
        while (*count > 0) {
            remove_record(static_cast<std::int16_t>(*first + *count - 1));
            --*count;
        }
        get_info(*index);
        undel_object(*index, 1);
    }
    *index = *first = *count = 0;
    get_info(number_of_objects);
    info = cwinfo;
}

// Takes back the newest stored segment. The current node is dropped and its predecessor becomes
// current, that predecessor's lines and cuts are removed, and its count, width, lock and pivot are
// restored so drawing resumes from its start. With no stored segment, only the pending begin cut
// is undone and 0 is returned.
int erasewall() {
    undeltrim(&cw->bcut_index, &cw->bcut_first, &cw->bcut_count);
    if (!cw->prev) return 0;
    // The stored segment's operation is gone with it.
    reset_undo();
    cur_stop();
    WallNodeRec* gone = cw;
    cw = lastcw = gone->prev;
    cw->next = nullptr;
    xfree(&gone);
    WallNodeRec& n = *cw;
    // If this segment closed a chain, the chain is opened again.
    if (n.closes && n.chain_first) {
        reopen_chain(*n.chain_first);
        n.closes = false;
    }
    // An mline_opt1 of 1 marks the resumed segment as detached.
    n.flags = static_cast<std::uint16_t>((n.flags & ~wall_detached_bit) | (wallopts->mline_opt1 == 1 ? wall_detached_bit : 0));
    showwall(mode_erase, cw, cw, btinfo);
    // Newest records first: the lines, the end cut, the kept pieces.
    remove_lines(n);
    undeltrim(&n.ecut_index, &n.ecut_first, &n.ecut_count);
    // Each begin-cut piece is copied into btinfo before it is removed, so btinfo ends up holding
    // the lowest piece.
    if (n.bcut_index != 0) {
        for (int i = 0; i < 2 && n.bcut_count > 0; ++i) {
            const std::int16_t r = static_cast<std::int16_t>(n.bcut_first + n.bcut_count - 1);
            get_info(r);
            btinfo = info;
            remove_record(r);
            --n.bcut_count;
        }
    }
    get_info(number_of_objects);
    cwinfo = info;
    set_mlin_count(users_defs, n.count);
    // With spacing on, wall_w is a total spread over count-1 gaps, so wall_w 12 with 4 lines gives
    // 4 per gap.
    users_defs.wall_width = (n.flags & wall_spacing_bit) ? n.wall_w / (n.count - 1) : n.wall_w;
    rot_of_lock(wallopts->lock_mode);
    n.lock = wallopts->lock_mode;
    // The pivot follows the previous segment unless mline_opt1 is 1. Lock modes 1 and 2 take the
    // previous segment's lock and then place the pivot again.
    if (n.prev && wallopts->mline_opt1 != 1) {
        pw = n.prev;
        set_the_pivot(n.pivot_x, n.pivot_y, pw);
        if (wallopts->lock_mode == 1 || wallopts->lock_mode == 2) {
            alternate_restraint(pw->lock);
            set_the_pivot(n.pivot_x, n.pivot_y, pw);
        }
    } else {
        set_the_pivot(n.pivot_x, n.pivot_y, cw);
    }
    update_ref(n.pivot_x, n.pivot_y);
    cur_go();
    return 1;
}

// Takes back every stored segment, newest first, as erasewall does but without restoring any
// settings. Undo history is cleared only when a stored segment exists.
void eraseallwalls() {
    if (cw->prev) reset_undo();
    cur_stop();
    undeltrim(&cw->bcut_index, &cw->bcut_first, &cw->bcut_count);
    while (cw->prev) {
        WallNodeRec* gone = cw;
        cw = lastcw = gone->prev;
        cw->next = nullptr;
        xfree(&gone);
        WallNodeRec& n = *cw;
        showwall(mode_erase, cw, cw, btinfo);
        remove_lines(n);
        undeltrim(&n.ecut_index, &n.ecut_first, &n.ecut_count);
        undeltrim(&n.bcut_index, &n.bcut_first, &n.bcut_count);
    }
    cur_go();
}

}  // namespace drav
