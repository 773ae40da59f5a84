// The whole replay of the display list into the offscreen copy on the
// calling thread, the replay of an area, and the replay after a pan.
#include "display/list_replay.h"
#include "display/list_rest.h"

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <iterator>
#include <optional>

#include "base/idle.h"
#include "base/tool_options.h"
#include "display/clip_tests.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/line_styles.h"
#include "display/list_view.h"
#include "display/object_renderer.h"
#include "display/pan_canvas.h"
#include "display/redraw.h"
#include "display/replay_shared.h"
#include "display/drawing_window.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/core/region.h"
#include "store/geometry.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"

namespace drav {

using namespace replay;

namespace {

// The pen of the plain replay on the calling thread: the screen's colour
// setter, the level table, the message for an unknown primitive.
struct ScreenPen {
    ReplayView view() const { return ReplayView::now(); }
    plat::Port* port() const { return myCGrafPtr; }
    void colour(int n) const { setscreencolor(static_cast<std::int16_t>(n)); }
    bool showable(int level) const { return LevelShowable(level) != 0; }
    void unknown() const { zoommsg(msg_unknown_prim); }
};

// What the offscreen copy holds after a whole replay: the view it showed
// and the port's change count then. While nothing else has drawn into it,
// a pan can move those pixels instead of drawing them again.
// What else its pixels depend on is kept with it: the list, the colours,
// the background and the levels shown.
struct Sketched {
    const plat::Port* port = nullptr;
    ViewportRec view{};
    std::int16_t zoom = -1;
    std::uint64_t changes = 0;
    std::uint32_t edits = 0;
    plat::RGBColor back{};
    int background = 0;
    plat::RGBColor colours[colour_count] = {};
    std::bitset<256> levels;
};
Sketched sketched;

Sketched sketch_now() {
    Sketched s;
    s.port = myCGrafPtr;
    s.view = panvp;
    s.zoom = zoom;
    s.changes = myCGrafPtr ? myCGrafPtr->changes() : 0;
    s.edits = list_edits;
    s.back = myCGrafPtr ? myCGrafPtr->back_color() : plat::RGBColor{};
    s.background = objopts ? objopts->background_colour : -1;
    std::copy(std::begin(dravColors), std::end(dravColors), s.colours);
    for (int n = 0; n < 256; ++n) s.levels[static_cast<std::size_t>(n)] = LevelShowable(n) != 0;
    return s;
}

bool same_sketch(const Sketched& a, const Sketched& b) {
    return a.port == b.port && a.zoom == b.zoom && a.changes == b.changes && a.edits == b.edits &&
           a.back == b.back && a.background == b.background &&
           std::equal(std::begin(a.colours), std::end(a.colours), b.colours) && a.levels == b.levels;
}

template <class Wanted>
void replay_view(plat::Port* target, Wanted&& wanted, bool mark = true, bool whole = false,
                 const plat::Rect* erase = nullptr) {
    cut_along_short();
    const int bands = replay_band_count(target, whole);
    last_replay_bands = bands;
    if (bands > 1) {
        replay_banded(target, bands, wanted, mark, whole, erase);
        return;
    }
    if (erase && target) target->erase_rect(*erase);
    ScreenPen screen_pen;
    plat::Port* const offscreen = myCGrafPtr;
    myCGrafPtr = target;
    plat::Port scratch;
    std::optional<plat::LineRun> run;
    run.emplace(target ? *target : scratch);
    PlainState last;
    for_each_shown(wanted, mark, [&](const SegCtrlRec* e, SegPrimRec* first, const SegBox&) {
        if (!sketch_plain(records_of(*e, first), *run, last, screen_pen)) {
            last.flush(*run);
            showseg_entry(mode_draw, e);
            run.emplace(target ? *target : scratch);
            last.colour = -1;
        }
    });
    last.flush(*run);
    set_thick_object(0);
    myCGrafPtr = offscreen;
}

}  // namespace

void replay::finish_replay(std::int16_t saved_mode, std::int16_t saved_pat, std::int16_t saved_colour) {
    if (ingrpdrag) {
        if (macgroup) {
            showgroup(1);
        } else {
            std::int16_t n = indx;
            if (okindx(&n) && n == indx) showonoff(indx, 1);
        }
    } else if (getidle()) {
        if (macgroup)
            showgroup(1);
        else if (okindx(&indx))
            showcurrent(indx);
    }
    if (plat::Window* w = whichdrawWindow()) plat::invalidate_rect(w, drawRect);
    setdrawmode(saved_mode);
    setdrawpat(saved_pat);
    setscreencolor(saved_colour);
    sketchit = 0;
    sketched = sketch_now();
}

// The whole replay into the offscreen copy, with `erase` cleared first.
void sketch_whole(const plat::Rect* erase) {
    const Replaying replaying;
    plat::PortSaver port(myCGrafPtr);
    replay_view(myCGrafPtr, [](const SegBox&) { return true; }, true, true, erase);
    replaying.finish();
}

void _sketchlist() { sketch_whole(nullptr); }

void clear_and_sketchlist() {
    complete_list();
    // A grid goes between the clear and the replay: all on this thread.
    if (printing != 0 || !myCGrafPtr || (swaper & sw_grid) || listdriver.sketchlist != _sketchlist) {
        cleargraphics();
        if (swaper & sw_grid) draw_grids(1);
        sketchlist();
        return;
    }
    const plat::Rect area = offRect;
    sketch_whole(&area);
    forget_erased();
}

void replay_area(const plat::Rect& area) {
    plat::Port* const p = myCGrafPtr;
    if (!p || area.right <= area.left || area.bottom <= area.top) return;
    complete_list();
    const std::int16_t mode = gdrawmode, pat = gdrawpat, colour = gcolor;
    const std::uint16_t screen = drawtoscreen;
    setdrawmode(mode_draw);
    setdrawpat(0);
    drawtoscreen = 0;
    plat::PortSaver port(p);
    // The limits as local pixels at any zoom, a pixel wider all round for
    // the rounding of the division.
    const int H = qdviewport.yt;
    replay_view(
        p,
        [&](const SegBox& box) {
            const int l = vx(box.xl) - 1, r = vx(box.xr) + 1, t = H - vy(box.yt) - 1, b = H - vy(box.yb) + 1;
            return l < area.right && r >= area.left && t < area.bottom && b >= area.top;
        },
        false);
    drawtoscreen = screen;
    setdrawmode(mode);
    setdrawpat(pat);
    setscreencolor(colour);
}

namespace {

// Squares of the offscreen copy that a pan must draw again.
constexpr int tile_size = 32;
struct Tiles {
    int cols = 0, rows = 0;
    std::vector<std::uint8_t> on;
    void reset(int width, int height) {
        cols = (width + tile_size - 1) / tile_size;
        rows = (height + tile_size - 1) / tile_size;
        on.assign(static_cast<std::size_t>(cols) * rows, 0);
    }
    // Local pixels l..r, t..b inclusive; f(col, row) for each square they reach.
    template <class F>
    bool each(int l, int t, int r, int b, F&& f) const {
        const int c0 = std::max(l, 0) / tile_size, c1 = std::min(r / tile_size, cols - 1);
        const int r0 = std::max(t, 0) / tile_size, r1 = std::min(b / tile_size, rows - 1);
        if (r < 0 || b < 0) return false;
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x)
                if (f(x, y)) return true;
        return false;
    }
    void mark(int l, int t, int r, int b) {
        each(l, t, r, b, [&](int x, int y) {
            on[static_cast<std::size_t>(y) * cols + x] = 1;
            return false;
        });
    }
    bool meets(int l, int t, int r, int b) const {
        return each(l, t, r, b, [&](int x, int y) { return on[static_cast<std::size_t>(y) * cols + x] != 0; });
    }
    // The marked squares as rectangles, a run of a row at a time.
    template <class F>
    void runs(int width, int height, F&& f) const {
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < cols;) {
                if (!on[static_cast<std::size_t>(y) * cols + x]) {
                    ++x;
                    continue;
                }
                int e = x;
                while (e < cols && on[static_cast<std::size_t>(y) * cols + e]) ++e;
                f(plat::Rect{cut16(y * tile_size), cut16(x * tile_size), cut16(std::min((y + 1) * tile_size, height)),
                             cut16(std::min(e * tile_size, width))});
                x = e;
            }
        }
    }
};

// The limits of a segment as local pixels of the offscreen copy at zoom 0
// (left, top, right, bottom inclusive), one pixel wider all round.
struct LocalBox {
    int l, t, r, b;
};
LocalBox local_box(const SegBox& box) {
    const int H = qdviewport.yt;
    return {box.xl - panvp.xl - 1, H - (box.yt - panvp.yb) - 1, box.xr - panvp.xl + 1, H - (box.yb - panvp.yb) + 1};
}

bool inside(const SegBox& box, const ViewportRec& v) {
    return box.xl >= v.xl && box.xr <= v.xr && box.yb >= v.yb && box.yt <= v.yt;
}

}  // namespace

std::int16_t scroll_sketchlist() {
    plat::Port* const p = myCGrafPtr;
    complete_list();
    // The pixels about to move must be whole first.
    redraw_erased();
    // Only a copy that holds exactly the last whole replay, of a view of the
    // same size at zoom 0 (where a pan moves every pixel by whole pixels),
    // drawn through the fast paths and wholly unclipped.
    if (!p || !plat::fast_lines() || printing || zoom != 0 || (swaper & sw_grid) ||
        !(p->origin() == plat::Point{0, 0}))
        return 0;
    Sketched now = sketch_now();
    if (!same_sketch(sketched, now)) return 0;
    const plat::Rect clip = p->clip();
    if (clip.left > 0 || clip.top > 0 || clip.right < p->width() || clip.bottom < p->height()) return 0;
    const ViewportRec& was = sketched.view;
    const int dx = panvp.xl - was.xl, dy = panvp.yb - was.yb;
    const int W = p->width(), H = p->height();
    if (was.width != panvp.width || was.height != panvp.height || (dx == 0 && dy == 0) || std::abs(dx) >= W ||
        std::abs(dy) >= H)
        return 0;

    const Replaying replaying;
    plat::PortSaver port(p);

    // Canvas y counts upward, port rows downward.
    p->scroll_pixels(-dx, dy);
    static Tiles tiles;
    tiles.reset(W, H);
    if (dx > 0) tiles.mark(W - dx - 1, 0, W - 1, H - 1);
    if (dx < 0) tiles.mark(0, 0, -dx, H - 1);
    if (dy > 0) tiles.mark(0, 0, W - 1, dy);
    if (dy < 0) tiles.mark(0, H + dy - 1, W - 1, H - 1);
    // A filled piece cut at an edge of either view is closed along that
    // view's frame: its pixels depend on the view, so its box is drawn again.
    for (int i = first_object_slot; i < number_of_objects; ++i) {
        const SegCtrlRec* e = seg_entry(i);
        if (!has_segment(e)) continue;
        const SegBox& box = *seg_box(i);
        if (!limits_meet(box, panvp) || (inside(box, was) && inside(box, panvp))) continue;
        if (!box.filled) continue;
        const LocalBox b = local_box(box);
        tiles.mark(b.l, b.t, b.r, b.b);
    }

    // The squares drawn afresh into a copy of the offscreen port's size and
    // pen, then moved over.
    static plat::Port fresh;
    if (fresh.width() != W || fresh.height() != H) fresh.resize(W, H);
    fresh.set_pen_state(p->pen_state());
    fresh.set_fore_color(p->fore_color());
    fresh.set_back_color(p->back_color());
    fresh.set_clip(p->clip());
    tiles.runs(W, H, [&](const plat::Rect& r) { fresh.erase_rect(r); });
    replay_view(&fresh, [&](const SegBox& box) {
        const LocalBox b = local_box(box);
        return tiles.meets(b.l, b.t, b.r, b.b);
    });
    tiles.runs(W, H, [&](const plat::Rect& r) { plat::copy_bits(fresh, *p, r, r, plat::srcCopy); });
    p->set_pen_state(fresh.pen_state());
    p->set_fore_color(fresh.fore_color());

    replaying.finish();
    return 1;
}

}  // namespace drav
