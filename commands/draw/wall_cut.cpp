// A wall started or ended on a line, rectangle or polygon opens it: the
// object is taken apart into lines, and the side the wall meets keeps only
// its parts outside the wall.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/command_loop.h"
#include "base/messages.h"
#include "commands/draw/draw_frame.h"
#include "commands/draw/wall.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/object_find.h"
#include "display/object_renderer.h"
#include "display/screen.h"
#include "store/geometry.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

namespace {

// The sides of the object last traced by chklines.
std::vector<WallLine> sides;

// Only lines, rectangles and polygons are picked while it lasts.
class CuttablePick {
public:
    // Saves the whole pick filter, so that the destructor can put it back however the pick ends,
    // and then lets only lines, rectangles and ellipse-kind records be found.
    CuttablePick() {
        std::memcpy(kept_, objs_valid, sizeof kept_);
        clear_valid_objects();
        chge_valid_objects(ok_line);
        chge_valid_objects(ok_rect);
        // Polygons are stored as the ellipse kind, so that kind must pass the filter; cuttable
        // then turns away any ellipse record without the polygon flag.
        chge_valid_objects(ok_ellipse);
    }
    ~CuttablePick() { std::memcpy(objs_valid, kept_, sizeof kept_); }
    CuttablePick(const CuttablePick&) = delete;
    CuttablePick& operator=(const CuttablePick&) = delete;

private:
    std::uint16_t kept_[10];
};

// Lines and rectangles can always be cut; an ellipse record can be cut only when its polygon flag
// is set.
bool cuttable(const ObjectRec& r) {
    const int kind = obj_kind(r);
    if (kind == ok_line || kind == ok_rect) return true;
    return kind == ok_ellipse && (rec_u16(r, ell::flags) & ell::polygon);
}

// The object under (x, y), loaded into `info`, when it may be cut. The
// display list knows only what the view shows; a point typed beyond the
// view is looked for in the drawing itself.
bool pick_cuttable(double x, double y) {
    CuttablePick only;
    const bool in_view = x >= cur_win.xl && x <= cur_win.xr && y >= cur_win.yb && y <= cur_win.yt;
    // Either search leaves the found record's index in cutindx, starting from where cutindx
    // already points.
    if (!(in_view ? find_object(&cutindx, x, y, 0) : do_find(&cutindx, x, y))) return false;
    get_info(cutindx);
    // An object on a locked level is never opened, even when it is found.
    return !get_LevelLocked(info.b[obj::level]) && cuttable(info);
}

// Record n is a line of the chain's own first segment, and segment c closes
// the chain on it: that corner is mitred, not cut.
bool own_first_segment(const WallNodeRec& c, std::int16_t n) {
    const WallNodeRec* f = c.chain_first;
    // Unless mline_opt1 is 1, a record counts as the segment's own when it falls in the range
    // first_rec to first_rec + rec_count - 1; with first_rec 40 and rec_count 5 that is records 40
    // to 44.
    return wallopts->mline_opt1 != 1 && ends_on_chain_start(c) && n >= f->first_rec && n < f->first_rec + f->rec_count;
}

void take_apart(std::int16_t n, const ObjectRec& rec) {
    // The object is erased from the screen while its record is still intact, and info is reloaded
    // before the record is deleted.
    stop_show_go(mode_erase, &rec);
    get_info(n);
    delete_object(n, 0);
}

void no_room() {
    show_error(err_no_room, 0);
    // Sets quit and hands the select tool code to addnum, so the wall command stops after the
    // message.
    quit = 1;
    addnum = tool_select_code;
}

}  // namespace

// Traces a copy of rec off screen and keeps consecutive traced points as its sides in `sides`. It
// then finds the first side that passes through a window about 3.5 screen units wide around (x,
// y).
int chklines(double x, double y, const ObjectRec& rec, WallLine* s, int* segments) {
    const std::uint16_t was_screen = drawtoscreen, was_listing = listing;
    ObjectRec r = rec;
    // Only the copy is set to width 1; the caller's record keeps its own width.
    r.b[obj::width] = 1;
    save_pts = 1;
    // The trace only collects points: nothing is drawn, clipped or listed, so the whole outline is
    // gathered even where it lies outside the view.
    drawtoscreen = 0;
    clip_it = 0;
    listing = 0;
    num_pts = 0;
    show(mode_trace, &r);
    sides.clear();
    for (int i = 0; endpoints && i + 1 <= num_pts / 2; ++i)
        sides.push_back(WallLine{endpoints[2 * i], endpoints[2 * i + 1], endpoints[2 * i + 2], endpoints[2 * i + 3]});
    save_pts = 0;
    clip_it = 1;
    *segments = static_cast<int>(sides.size());
    const WindowRec saved = cur_win;
    double wx = 0, wy = 0;
    // Converts 3.5 screen units into world units for the half width and half height of the test
    // window.
    rel_screen_world(3.5, 3.5, &wx, &wy);
    int hit = -1;
    // A zero world size, for example at extreme zoom, would give no window, so the search is
    // skipped and -1 is returned.
    if (wx > 0 && wy > 0) {
        change_window(x - wx, x + wx, y - wy, wy / wx, 0);
        setdrawmode(mode_trace);
        for (int i = 0; i < *segments && hit < 0; ++i) {
            clipped = 0;
            move_abs(sides[i].x1, sides[i].y1);
            line_abs(sides[i].x2, sides[i].y2);
            // A side that is clipped against this small window reaches into it, so it counts as
            // passing near the point.
            if (clipped) hit = i;
        }
        // Restores the window that was current before the test, including the global cur_win.
        change_window(saved.xl, saved.xr, saved.yb, aspectratio, 0);
        cur_win = saved;
    }
    drawtoscreen = was_screen;
    listing = was_listing;
    // *s is written only on a hit; on a miss the caller's value is left as it was.
    if (hit >= 0) *s = sides[hit];
    return hit;
}

// Opens the object under the wall's first point. The object is deleted and its sides, all but the
// hit one, are appended as lines. The node keeps what is needed to take this back; *flag becomes 1
// only when every line fit.
void bcutwall(double x, double y, std::uint16_t* flag) {
    const std::uint16_t was = drawtoscreen;
    drawtoscreen = 1;
    WallLine s{};
    int segments = 0, k = -1;
    if (pick_cuttable(x, y)) {
        btinfo = info;
        k = chklines(x, y, btinfo, &s, &segments);
    }
    // Without a side near the point there is nothing to open.
    if (k >= 0) {
        // The sides are copied before the object is taken apart and new lines are appended.
        const std::vector<WallLine> all = sides;
        WallNodeRec& n = *cw;
        n.bcut_seg = s;
        // The kept pieces start with zero length at the two ends of the hit side; adjbtrim
        // lengthens them as the wall moves.
        n.bcut_piece1 = WallLine{s.x1, s.y1, s.x1, s.y1};
        n.bcut_piece2 = WallLine{s.x2, s.y2, s.x2, s.y2};
        n.bcut_index = cutindx;
        // Appended records take indices from number_of_objects upward, so this is where the first
        // added line will be.
        n.bcut_first = number_of_objects;
        n.bcut_count = 0;
        take_apart(cutindx, btinfo);
        bool room = true;
        for (int i = 0; i < segments && room; ++i) {
            // The hit side itself is not rewritten; the two pieces held in the node stand for it.
            if (i == k) continue;
            room = makeline(all[i].x1, all[i].y1, all[i].x2, all[i].y2, btinfo) != 0;
            // Only lines that were actually written are counted, so undeltrim takes back exactly
            // those and restores the object.
            if (room) ++n.bcut_count;
        }
        if (room) {
            *flag = 1;
        } else {
            undeltrim(&n.bcut_index, &n.bcut_first, &n.bcut_count);
            no_room();
        }
    }
    drawtoscreen = was;
}

// On each poll, moves the face starts (lx, ly) and (rx, ry) onto the line of the start cut's hit
// side and recomputes the kept pieces in the node. If the left face runs parallel to that side,
// nothing changes. If only the right face runs parallel, the left start has already moved and the
// pieces stay as they were.
void adjbtrim(double* lx, double* ly, double* rx, double* ry, double dlx, double dly, double drx, double dry) {
    WallNodeRec& n = *cw;
    const WallLine& s = n.bcut_seg;
    const double sdx = s.x2 - s.x1, sdy = s.y2 - s.y1;
    double x = 0, y = 0;
    if (!intersect(*lx, *ly, dlx, dly, s.x1, s.y1, sdx, sdy, &x, &y, 0, 0)) return;
    *lx = x;
    *ly = y;
    if (!intersect(*rx, *ry, drx, dry, s.x1, s.y1, sdx, sdy, &x, &y, 0, 0)) return;
    *rx = x;
    *ry = y;
    kept_pieces(*lx, *ly, dlx, dly, *rx, *ry, drx, dry, s, &n.bcut_piece1, &n.bcut_piece2);
}

// Like bcutwall, but at the polled point and at once. The face ends are moved onto the hit side,
// and the kept pieces are appended along with the other sides. Returns 1 when there was nothing to
// cut or when all lines fit.
int ecutwall(double* lx, double* ly, double dlx, double dly, double* rx, double* ry, double drx, double dry,
             std::uint16_t* flag) {
    const std::uint16_t was = drawtoscreen;
    drawtoscreen = 1;
    int done = 1;
    WallLine s{};
    int segments = 0, k = -1;
    ObjectRec copy{};
    // A segment that closes its chain on its own first segment is mitred there, not cut.
    if (pick_cuttable(pickx, picky) && !own_first_segment(*cw, cutindx)) {
        copy = info;
        k = chklines(pickx, picky, copy, &s, &segments);
    }
    double x = 0, y = 0;
    const double sdx = s.x2 - s.x1, sdy = s.y2 - s.y1;
    if (k >= 0 && intersect(*lx, *ly, dlx, dly, s.x1, s.y1, sdx, sdy, &x, &y, 0, 0)) {
        *lx = x;
        *ly = y;
        if (intersect(*rx, *ry, drx, dry, s.x1, s.y1, sdx, sdy, &x, &y, 0, 0)) {
            *rx = x;
            *ry = y;
            const std::vector<WallLine> all = sides;
            WallLine piece[2];
            const int which = kept_pieces(*lx, *ly, dlx, dly, *rx, *ry, drx, dry, s, &piece[0], &piece[1]);
            WallNodeRec& n = *cw;
            n.ecut_index = cutindx;
            n.ecut_first = number_of_objects;
            n.ecut_count = 0;
            // The detached bit makes the next segment's adjustprevious and trimprevious leave this
            // one alone, so it is not mitred away from the object.
            n.flags |= wall_detached_bit;
            take_apart(cutindx, copy);
            bool room = true;
            for (int i = 0; i < segments && room; ++i) {
                if (i == k) continue;
                room = makeline(all[i].x1, all[i].y1, all[i].x2, all[i].y2, copy) != 0;
                if (room) ++n.ecut_count;
            }
            // Bit p of `which` says whether piece p is kept; only kept pieces are written.
            for (int p = 0; p < 2 && room; ++p) {
                if (!(which & (1 << p))) continue;
                room = makeline(piece[p].x1, piece[p].y1, piece[p].x2, piece[p].y2, copy) != 0;
                if (room) ++n.ecut_count;
            }
            if (room) {
                *flag = 1;
            } else {
                undeltrim(&n.ecut_index, &n.ecut_first, &n.ecut_count);
                // Unlike bcutwall, this does not end the command; the caller is told through the 0
                // result.
                done = 0;
            }
        }
    }
    drawtoscreen = was;
    return done;
}

}  // namespace drav
