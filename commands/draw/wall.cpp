/*
 * Draws multi-line walls as a doubly linked list of WallNodeRec segments, each with centre, left
 * and right lines and a pivot. add_wall sets up the first node from the current settings, and
 * wall_detach_line takes its start point. Each pick of the next point then goes to
 * wall_lin_compute, or to rebuild when the settings no longer match the node. calcwall saves a
 * finished segment, mitres the corner when a chain closes on its first point, and readies the next
 * segment either joined at the end point or detached for a fresh start. In chain mode (mline_opt1
 * not 1) segments join, otherwise each starts detached; an abort erases the walls, and the node
 * list is freed and the lock mode restored at the end.
 */
#include "commands/draw/wall.h"

#include <cmath>
#include <cstring>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "commands/draw/draw_frame.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/settings.h"

namespace drav {

// Head of the node list; lastcw is the tail, cw the segment in hand, and pw the previous one while
// a joint is redrawn.
WallNodeRec* cwbase = nullptr;
WallNodeRec* lastcw = nullptr;
WallNodeRec* cw = nullptr;
WallNodeRec* pw = nullptr;
ObjectRec cwinfo{};
ObjectRec btinfo{};
double origx = 0, origy = 0;
double pickx = 0, picky = 0;
std::int16_t cutindx = first_object_slot;
double cur_rot = 0;
// The start points of the centre, left and right lines of the segment in hand, kept by
// save_corner_points; rebuild puts the shared joint back from them.
double tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0, tx2 = 0, ty2 = 0;
// Set when the next segment starts detached; it ends the pick loop so that a new start point is
// taken.
std::uint16_t detachit = 0;
std::uint16_t erased = 0;
// Points at the options add_wall was given; chain, rebuild and set_the_pivot read it, so add_wall
// has to set it first.
ObjOptsRec* wallopts = nullptr;

namespace {

constexpr int prompt_next = 33, prompt_first = 34;

std::int16_t oldindx = 0;
// The pivot choice the nodes were built with; a different mline_opt4 resets the segment in hand to
// its origin.
int pivot_seen = 1;

void start_blink() { loop_start_blink(blinkwall); }

// Any mline_opt1 other than 1 joins each segment to the one before.
bool chain() { return wallopts->mline_opt1 != 1; }

void set_all_points(WallNodeRec& n, double x, double y) {
    n.pivot_x = x;
    n.pivot_y = y;
    // All three lines collapse to the one point until the pointer moves.
    for (WallLine* l : {&n.centre, &n.left, &n.right}) *l = WallLine{x, y, x, y};
}

void save_corner_points() {
    tx0 = cw->centre.x1;
    ty0 = cw->centre.y1;
    tx1 = cw->left.x1;
    ty1 = cw->left.y1;
    tx2 = cw->right.x1;
    ty2 = cw->right.y1;
}

void det_key_options(int key) {
    // Only undo acts here; ending keys are handled by end_key.
    if (end_key(key) || key != key_undo) return;
    erased = 1;
    erasewall();
}

void lin_key_options(int key) {
    if (end_key(key) || key != key_undo) return;
    loop_blink_off();
    // A segment joined to its previous one is erased back to that one; otherwise the trims are
    // undone and a new start point is asked for.
    if (chain() && cw->prev && !(cw->prev->flags & wall_detached_bit)) {
        erasewall();
        erased = 1;
    } else {
        loop_stop_blink();
        if (!chain()) trimprevious();
        undeltrim(&cw->bcut_index, &cw->bcut_first, &cw->bcut_count);
        wall_detach_line();
    }
}

// The settings changed under the segment in hand: it takes them on and,
// for a new pivot line, starts again at its origin.
void rebuild() {
    WallNodeRec& n = *cw;
    loop_blink_off();
    // The node takes the current spacing, line count, wall width and caps, so settings_as_node
    // matches again afterwards.
    n.flags = static_cast<std::uint16_t>((n.flags & ~wall_spacing_bit) | (mlin_spacing(users_defs) ? wall_spacing_bit : 0));
    n.count = static_cast<std::uint8_t>(mlin_count(users_defs));
    n.wall_w = wall_width_now();
    n.caps = static_cast<std::uint16_t>(wallopts->mline_opt2);
    if (wallopts->mline_opt4 != pivot_seen) {
        set_all_points(n, origx, origy);
        pivot_seen = wallopts->mline_opt4;
    }
    // The previous segment is erased, its end and this start set back to the saved corner points,
    // and drawn again before the pivot is placed.
    if (chain() && n.prev && !(n.prev->flags & wall_detached_bit)) {
        pw = n.prev;
        const std::uint16_t was = drawtoscreen;
        drawtoscreen = 1;
        showwall(mode_erase, pw, cw, btinfo);
        pw->centre.x2 = n.centre.x1 = tx0;
        pw->centre.y2 = n.centre.y1 = ty0;
        pw->left.x2 = n.left.x1 = tx1;
        pw->left.y2 = n.left.y1 = ty1;
        pw->right.x2 = n.right.x1 = tx2;
        pw->right.y2 = n.right.y1 = ty2;
        showwall(mode_draw, pw, cw, btinfo);
        drawtoscreen = was;
        set_the_pivot(n.pivot_x, n.pivot_y, pw);
    } else {
        set_the_pivot(n.pivot_x, n.pivot_y, cw);
    }
}

bool settings_as_node() {
    const WallNodeRec& n = *cw;
    // Every setting must match exactly, the double width included, or the segment is rebuilt.
    return n.caps == wallopts->mline_opt2 && ((n.flags & wall_spacing_bit) != 0) == (mlin_spacing(users_defs) != 0) &&
           n.count == mlin_count(users_defs) && n.wall_w == wall_width_now() && wallopts->mline_opt4 == pivot_seen;
}

}  // namespace

void rot_of_lock(int lock) { restraint_angle(lock, &cur_rot); }

void alternate_restraint(int after) {
    // Orthogonal walls alternate: after lock 1 the next segment gets lock 2 and a quarter turn,
    // after lock 2 lock 1 and no turn; other locks stay as they are.
    if (after == 1) {
        set_lock_mode(2);
        cw->lock = 2;
        cur_rot = half_pie;
    } else if (after == 2) {
        set_lock_mode(1);
        cw->lock = 1;
        cur_rot = 0;
    }
}

double wall_width_now() {
    // With spacing the width spans all the gaps: width 10 and 3 lines give 20.
    return mlin_spacing(users_defs) ? users_defs.wall_width * (mlin_count(users_defs) - 1) : users_defs.wall_width;
}

int newwall() {
    auto* n = static_cast<WallNodeRec*>(getmemory(sizeof(WallNodeRec)));
    if (!n) return 0;
    // A new node copies the tail so its settings carry over, and it is linked after it; the first
    // node is zeroed and becomes the head. A failed allocation returns 0.
    if (lastcw) {
        std::memcpy(n, lastcw, sizeof *n);
        n->prev = lastcw;
        n->next = nullptr;
        lastcw->next = n;
    } else {
        std::memset(n, 0, sizeof *n);
        cwbase = n;
    }
    lastcw = cw = n;
    return 1;
}

void freewalls() {
    for (WallNodeRec* n = cwbase; n;) {
        WallNodeRec* next = n->next;
        // next is read before the node is freed.
        xfree(&n);
        n = next;
    }
    cwbase = lastcw = cw = pw = nullptr;
}

void setpivot(double x, double y) {
    cw->pivot_x = x;
    cw->pivot_y = y;
}

void set_the_pivot(double x, double y, const WallNodeRec* node) {
    const int choice = wallopts->mline_opt4;
    const int lock = node->lock;
    // A choice outside 0..2 moves the pivot only for a lock outside 0..3; the reference point is
    // updated in either case.
    if (choice < 0 || choice > 2) {
        if (lock < 0 || lock > 3) setpivot(x, y);
    } else {
        // Choice 0 uses the centre line, 1 the right line, 2 the left line.
        const WallLine& q = choice == 0 ? cw->centre : choice == 1 ? cw->right : cw->left;
        // Lock 1 keeps the pointer's x and the line start's y, lock 2 the other way round, locks 0
        // and 3 the line start, and any other lock the pointer.
        switch (lock) {
        case 1: setpivot(x, q.y1); break;
        case 2: setpivot(q.x1, y); break;
        case 0:
        case 3: setpivot(q.x1, q.y1); break;
        default: setpivot(x, y); break;
        }
    }
    update_ref(cw->pivot_x, cw->pivot_y);
}

void wall_detach_line() {
    cw->flags |= wall_detached_bit;
    detachit = 1;
    erased = 0;
    pr_addmsg(prompt_first);
    do {
        // The pivot follows the pointer until a click, undo, quit or abort.
        const int key = loop_get_point(&origx, &origy, 1);
        if (key) det_key_options(key);
        if (!aborted && !quit && !erased) setpivot(origx, origy);
    } while (!accepted && !aborted && !quit && !erased);
    if (accepted && !aborted && !quit && !erased) {
        // An accepted start puts every point on it and makes this node the first of its chain.
        set_all_points(*cw, origx, origy);
        cw->chain_first = cw;
    }
    cwinfo = info;
    cw->flags = static_cast<std::uint16_t>((cw->flags & ~wall_spacing_bit) | (mlin_spacing(users_defs) ? wall_spacing_bit : 0));
    if (!aborted && !quit) {
        start_blink();
        // Lines under the start are cut only when the setting asks for it and there are objects.
        if (!erased && mlin_cut(users_defs) && there_are_objects()) {
            std::uint16_t flag = 0;
            bcutwall(origx, origy, &flag);
        }
    }
    get_info(number_of_objects);
    info = cwinfo;
}

void calcwall(double x, double y) {
    loop_stop_blink();
    // The detached bit is set from the chain mode before the segment is saved.
    cw->flags = static_cast<std::uint16_t>((cw->flags & ~wall_detached_bit) | (chain() ? 0 : wall_detached_bit));
    std::uint16_t flag = 0;
    savewall(&flag);
    get_info(number_of_objects);
    info = cwinfo;
    if (quit) return;
    // Back at the chain's first point: that corner is mitred as the others,
    // and the closed wall is left alone by whatever is drawn next.
    WallNodeRec& last = *cw->prev;
    // A chain closes only when savewall raised no flag and close_chain accepts the segment.
    const bool closed = !flag && chain() && close_chain(last);
    if (closed) {
        const std::uint16_t was = drawtoscreen;
        drawtoscreen = 1;
        cur_stop();
        chgeband(*last.chain_first);
        chgeband(last);
        cur_go();
        drawtoscreen = was;
        last.flags |= wall_detached_bit;
        last.closes = true;
        get_info(number_of_objects);
        info = cwinfo;
    }
    detachit = chain() ? 0 : 1;
    WallNodeRec& n = *cw;
    n.flags &= static_cast<std::uint16_t>(~wall_detached_bit);
    // The next segment starts where the last one ended, with its cut records cleared.
    n.centre.x1 = n.centre.x2;
    n.centre.y1 = n.centre.y2;
    n.left.x1 = n.left.x2;
    n.left.y1 = n.left.y2;
    n.right.x1 = n.right.x2;
    n.right.y1 = n.right.y2;
    save_corner_points();
    n.bcut_index = n.bcut_first = n.bcut_count = 0;
    n.ecut_index = n.ecut_first = n.ecut_count = 0;
    // After a flag, a closure or in non-chain mode the next segment asks for its own start;
    // otherwise it pivots at the pick and alternates the restraint.
    if (flag || closed || !chain()) {
        wall_detach_line();
    } else {
        set_the_pivot(x, y, cw);
        alternate_restraint(n.lock);
    }
    start_blink();
    update_ref(cw->pivot_x, cw->pivot_y);
}

void add_wall(ObjOptsRec& opts) {
    wallopts = &opts;
    begin_object(ok_line, opts, false);
    cwinfo = info;
    const std::uint16_t was_drawtoscreen = drawtoscreen;
    // The lock mode on entry is restored at the end, since alternate_restraint changes it.
    const std::int16_t entry_lock = opts.lock_mode;
    cwbase = lastcw = cw = pw = nullptr;
    if (!newwall()) {
        quit = 1;
        return;
    }
    WallNodeRec& first = *cw;
    // The first node takes the spacing, chain mode, colour bits, style, width, level and the other
    // settings at entry.
    first.flags = static_cast<std::uint16_t>((mlin_spacing(users_defs) ? wall_spacing_bit : 0) |
                                             (chain() ? 0 : wall_detached_bit) | (obj_colour(info) & wall_colour_mask));
    first.style = info.b[obj::style];
    first.width = info.b[obj::width];
    first.level = info.b[obj::level];
    first.count = static_cast<std::uint8_t>(mlin_count(users_defs));
    first.caps = static_cast<std::uint16_t>(opts.mline_opt2);
    first.wall_w = wall_width_now();
    first.lock = opts.lock_mode;
    cutindx = first_object_slot;
    oldindx = indx;
    pivot_seen = opts.mline_opt4;
    RestraintSeen seen;
    wall_detach_line();
    if (accepted) {
        start_blink();
        while (!aborted && !quit) {
            save_corner_points();
            detachit = 0;
            pr_addmsg(prompt_next);
            do {
                erased = 0;
                const int key = loop_get_point(&pickx, &picky, 1);
                WallNodeRec& n = *cw;
                // The handle line stays reachable from the pivot.
                if (opts.mline_opt4 != opts.mline_opt3 && distance(pickx - n.pivot_x, picky - n.pivot_y) < n.wall_w) {
                    // A pick within one wall width of the pivot is pushed straight up or down by
                    // that width: pivot 0,0, width 10 and a pick at 2,−3 give 0,−10.
                    pickx = n.pivot_x;
                    picky = n.pivot_y + (picky < n.pivot_y ? -n.wall_w : n.wall_w);
                }
                if (key) lin_key_options(key);
                // On quit the previous trims are undone and the loop ends at its condition.
                if (quit) {
                    loop_blink_off();
                    trimprevious();
                    undeltrim(&cw->bcut_index, &cw->bcut_first, &cw->bcut_count);
                    continue;
                }
                // After undo, abort or a detach no segment is computed on this pass.
                if (erased || aborted || detachit) continue;
                if (seen.changed(opts)) {
                    loop_blink_off();
                    rot_of_lock(opts.lock_mode);
                    cw->lock = opts.lock_mode;
                }
                // Matching settings compute the segment from the pick; otherwise the node is
                // rebuilt first.
                if (settings_as_node())
                    wall_lin_compute(pickx, picky);
                else
                    rebuild();
            } while (!erased && !aborted && !accepted && !quit && !detachit);
            // A joined segment's accepted end becomes the next origin.
            if (accepted && !detachit) {
                origx = pickx;
                origy = picky;
            }
            loop_blink_off();
        }
    }
    loop_stop_blink();
    // On quit indx is left on the last object; on abort the walls are erased and indx restored.
    if (quit) {
        indx = static_cast<std::int16_t>(number_of_objects - 1);
    } else if (aborted) {
        eraseallwalls();
        indx = oldindx;
    }
    freewalls();
    set_lock_mode(entry_lock);
    drawtoscreen = was_drawtoscreen;
}

}  // namespace drav
