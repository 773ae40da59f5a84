// Replay of recorded segments: drawing, erasing, XOR and testing one
// segment against the visible part of the pan canvas, filled outlines of
// wide pieces, the whole redraw, the pick test, fences and recolouring.
#include "display/list_replay.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#include "display/drawing_window.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/core/band_pool.h"
#include "platform/core/region.h"
#include "store/geometry.h"
#include "store/fences.h"
#include "store/group_build.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"

namespace drav {

namespace {

// The replay's state while it clips and joins a segment's pieces is each
// thread's own: band threads replay filled segments too.
thread_local std::uint16_t thickobject = 0;
std::uint16_t sketchit = 0;
thread_local std::uint16_t startclipping = 1;
thread_local std::int16_t firstxdraw = 0, firstydraw = 0, lastxdraw = 0, lastydraw = 0;
thread_local std::uint16_t isarect = 0, isacircle = 0, surrounds = 0;
thread_local std::int16_t cenx = 0, ceny = 0;
thread_local std::int16_t sides = 1, inc = 360;

// Where the lines of a replay go: the screen primitives, the outline of a
// region being collected, both at once, or nowhere (a test).
enum class Sink { screen, region, both, none };
thread_local Sink sink = Sink::screen;
thread_local plat::RegionRecorder* outline = nullptr;

bool to_screen() { return sink == Sink::screen || sink == Sink::both; }
bool to_region() { return (sink == Sink::region || sink == Sink::both) && outline; }

// While set, screen lines go straight to the offscreen port through it:
// only where the screen primitives would draw them there and nowhere else.
thread_local plat::LineRun* direct_lines = nullptr;
// Its lines wait here until the colour changes, a shape is drawn, the
// segment ends or the batch is full, then go to it together.
thread_local plat::LineRun::Ends direct_batch[128];
thread_local std::size_t direct_count = 0;
void flush_direct() {
    if (direct_count) direct_lines->lines({direct_batch, direct_count});
    direct_count = 0;
}

// What a filled segment draws on the screen, kept instead of drawn so that
// band threads can draw it later, each into its own rows: its lines, frames,
// colours and painted areas in order, and the local rows they reach.
struct FillOps {
    enum Kind : std::uint8_t { colour, lines, frame, oval, paint };
    struct Op {
        Kind kind;
        std::uint32_t first = 0, count = 0;  // lines: ends; paint: the region
        plat::Rect r{};
        plat::RGBColor c{};
    };
    std::vector<Op> ops;
    std::vector<plat::LineRun::Ends> ends;
    std::vector<plat::Region> regions;  // the first nregions in use
    std::size_t nregions = 0;
    int top = 0, bottom = -1;  // local rows, inclusive
    // The screen's colours (after the background's swap) and levels shown,
    // read instead of the screen's setters.
    const plat::RGBColor* colours = nullptr;
    const std::bitset<256>* levels = nullptr;
    int unknown = 0;  // unknown primitives met
    void clear() {
        ops.clear();
        ends.clear();
        nregions = 0;
        unknown = 0;
    }
    void reach(int a, int b) {
        top = std::min({top, a, b});
        bottom = std::max({bottom, a, b});
    }
    void line(const plat::LineRun::Ends& e) {
        if (ops.empty() || ops.back().kind != lines || ops.back().first + ops.back().count != ends.size())
            ops.push_back({lines, static_cast<std::uint32_t>(ends.size()), 0});
        ends.push_back(e);
        ++ops.back().count;
        reach(e.v0, e.v1);
    }
    void set_colour(const plat::RGBColor& c) { ops.push_back({colour, 0, 0, {}, c}); }
    void shape(Kind k, const plat::Rect& r) {
        ops.push_back({k, 0, 0, r});
        reach(r.top, r.bottom - 1);
    }
    void paint_area(const plat::Region& area) {
        ops.push_back({paint, static_cast<std::uint32_t>(nregions), 1});
        if (regions.size() == nregions) regions.emplace_back();
        // Into the memory of an earlier one.
        regions[nregions].clear();
        regions[nregions++].add_region(area);
        const plat::Rect b = area.bounds();
        if (!b.empty()) reach(b.top, b.bottom - 1);
    }
};
// Set while a filled segment's screen drawing is being kept.
thread_local FillOps* capture = nullptr;

// `segclipped` is the calling thread's: band threads keeping a drawing
// leave it alone.
void note_clipped(std::uint16_t v) {
    if (!capture) segclipped = v;
}

std::int16_t clamp16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

std::int16_t cut16(int v) { return static_cast<std::int16_t>(v); }

// The view a replay draws in, taken once: the band threads read it instead
// of the view's globals, whose cache lines the recording thread keeps
// writing (its own globals lie beside them), which would stall it.
struct ReplayView {
    int H = 0;  // the port row of viewport row 0
    int shift = 0, round = 0;
    std::int16_t dx = 0, dy = 0;
    bool unzoomed = true;
    // `panvp` and `max_resolution`, read by the clipping of a filled piece.
    ViewportRec vp{};
    bool fine = false;
    static ReplayView now() {
        ReplayView v;
        v.H = qdviewport.yt;
        v.shift = zoom_shift();
        v.round = zoomround;
        v.dx = pandx;
        v.dy = pandy;
        v.unzoomed = zoom == 0;
        v.vp = panvp;
        v.fine = max_resolution != 0;
        return v;
    }
    friend bool operator==(const ReplayView&, const ReplayView&) = default;
    // vx and vy.
    int x(int px) const { return scaled_down(px - vp.xl, shift, round); }
    int y(int py) const { return scaled_down(py - vp.yb, shift, round); }
};

// The view the clipping reads: the globals, but on a band thread keeping a
// filled drawing, its replay's copy of them.
thread_local const ReplayView* clip_view = nullptr;
const ViewportRec& clip_vp() { return clip_view ? clip_view->vp : panvp; }
int view_top() { return clip_view ? clip_view->H : qdviewport.yt; }
int vx(int px) { return clip_view ? clip_view->x(px) : scaled_down(px - panvp.xl, zoom_shift(), zoomround); }
int vy(int py) { return clip_view ? clip_view->y(py) : scaled_down(py - panvp.yb, zoom_shift(), zoomround); }

// Port rows count down from the screen's top.
int port_v(int y) { return view_top() - y; }

void emit_line(int x1, int y1, int x2, int y2) {
    if (to_screen()) {
        if (capture) {
            const int top = view_top();
            capture->line({cut16(x1), clamp16(top - cut16(y1)), cut16(x2), clamp16(top - cut16(y2))});
        } else if (direct_lines) {
            if (direct_count == std::size(direct_batch)) flush_direct();
            direct_batch[direct_count++] = {cut16(x1), clamp16(qdviewport.yt - cut16(y1)), cut16(x2),
                                            clamp16(qdviewport.yt - cut16(y2))};
        } else
            drawline(cut16(x1), cut16(y1), cut16(x2), cut16(y2));
    }
    // Only filled pieces bound the area.
    if (to_region() && thickobject)
        outline->line({cut16(port_v(y1)), cut16(x1)}, {cut16(port_v(y2)), cut16(x2)});
}

// The same in canvas pixels.
void canvas_line(int x1, int y1, int x2, int y2) { emit_line(vx(x1), vy(y1), vx(x2), vy(y2)); }

int outcode(int x, int y, const ViewportRec& v) {
    int c = 0;
    if (x < v.xl)
        c |= 1;
    else if (x > v.xr)
        c |= 2;
    if (y < v.yb)
        c |= 4;
    else if (y > v.yt)
        c |= 8;
    return c;
}

// Outcodes of the joining, with the view's edges counted as outside.
int join_code(int x, int y) {
    const ViewportRec& vp = clip_vp();
    int c = 0;
    if (x <= vp.xl)
        c |= 1;
    else if (x >= vp.xr)
        c |= 2;
    if (y <= vp.yb)
        c |= 4;
    else if (y >= vp.yt)
        c |= 8;
    return c;
}

// Joins the end of one kept piece to the start of the next along a frame
// just outside the view, so that a clipped outline stays closed.
void jointheseg(int x1, int y1, int x2, int y2) {
    const int c1 = join_code(x1, y1), c2 = join_code(x2, y2);
    const ViewportRec& vp = clip_vp();
    const int L = vp.xl - 4, R = vp.xr + 4, B = vp.yb - 4, T = vp.yt + 4;
    const int m = x1 + (x2 - x1) / 2;
    const auto path = [](std::initializer_list<std::pair<int, int>> pts) {
        const std::pair<int, int>* prev = nullptr;
        for (const auto& p : pts) {
            if (prev) canvas_line(prev->first, prev->second, p.first, p.second);
            prev = &p;
        }
    };
    const bool shape = isarect || isacircle;
    const bool a1 = c1 & 8, a2 = c2 & 8, b1 = c1 & 4, b2 = c2 & 4;
    const bool l1 = c1 & 1, l2 = c2 & 1, r1 = c1 & 2, r2 = c2 & 2;
    // The point above (or below) first, for the long ways round.
    const auto from_first = [&](bool first_is_start, int ax, int ay, int bx, int by,
                                std::initializer_list<std::pair<int, int>> via) {
        std::vector<std::pair<int, int>> pts;
        pts.push_back(first_is_start ? std::pair{ax, ay} : std::pair{bx, by});
        pts.insert(pts.end(), via.begin(), via.end());
        pts.push_back(first_is_start ? std::pair{bx, by} : std::pair{ax, ay});
        for (std::size_t i = 1; i < pts.size(); ++i)
            canvas_line(pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second);
    };
    if (c1 & c2) {
        path({{x1, y1}, {x2, y2}});
    } else if ((a1 && l2) || (l1 && a2)) {
        const bool up_first = a1;
        if (isacircle && cenx >= m)
            from_first(up_first, x1, y1, x2, y2, {{R, T}, {R, B}, {L, B}});
        else
            path({{x1, y1}, {L, T}, {x2, y2}});
    } else if ((b1 && l2) || (l1 && b2)) {
        const bool down_first = b1;
        if (isacircle && cenx >= m)
            from_first(down_first, x1, y1, x2, y2, {{R, B}, {R, T}, {L, T}});
        else
            path({{x1, y1}, {L, B}, {x2, y2}});
    } else if ((a1 && r2) || (r1 && a2)) {
        const bool up_first = a1;
        if (isacircle && cenx <= m)
            from_first(up_first, x1, y1, x2, y2, {{L, T}, {L, B}, {R, B}});
        else
            path({{x1, y1}, {R, T}, {x2, y2}});
    } else if ((b1 && r2) || (r1 && b2)) {
        const bool down_first = b1;
        if (isacircle && cenx <= m)
            from_first(down_first, x1, y1, x2, y2, {{L, B}, {L, T}, {R, T}});
        else
            path({{x1, y1}, {R, B}, {x2, y2}});
    } else if (shape && ((l1 && r2) || (r1 && l2))) {
        const bool left_first = l1;
        const int y = ceny < y1 ? B : T;
        from_first(left_first, x1, y1, x2, y2, {{L, y}, {R, y}});
    } else if (shape && ((a1 && b2) || (b1 && a2))) {
        const bool up_first = a1;
        const int x = cenx < x1 ? L : R;
        from_first(up_first, x1, y1, x2, y2, {{x, T}, {x, B}});
    } else {
        path({{x1, y1}, {x2, y2}});
    }
}

void closetheseg() {
    if (thickobject) {
        if (startclipping == 0) {
            if (lastxdraw != firstxdraw || lastydraw != firstydraw)
                jointheseg(lastxdraw, lastydraw, firstxdraw, firstydraw);
        } else if (surrounds) {
            const ViewportRec& vp = clip_vp();
            const int L = vp.xl - 4, R = vp.xr + 4, B = vp.yb - 4, T = vp.yt + 4;
            canvas_line(L, B, R, B);
            canvas_line(R, B, R, T);
            canvas_line(R, T, L, T);
            canvas_line(L, T, L, B);
        }
    }
    startclipping = 1;
}

// The area of a whole rectangle or oval of a filled piece.
void add_box(int type, int x1, int y1, int x2, int y2) {
    plat::Region box;
    const int a = vx(x1), b = port_v(vy(y1)), c = vx(x2), d = port_v(vy(y2));
    const plat::Rect r{cut16(std::min(b, d)), cut16(std::min(a, c)), cut16(std::max(b, d) + 1),
                       cut16(std::max(a, c) + 1)};
    if (type == seg_rect)
        box.add_rect(r);
    else
        box.add_oval(r);
    outline->add_closed(box);
}

bool zoomclip(int x1, int y1, int x2, int y2, int type, int mode);

bool clip_rect(int x1, int y1, int x2, int y2, int mode) {
    closetheseg();
    isarect = 1;
    // Narrowed to the view grown by 2 pixels, so edges far outside cost nothing.
    int xa = std::min(x1, x2), xb = std::max(x1, x2), ya = std::min(y1, y2), yb = std::max(y1, y2);
    const ViewportRec& vp = clip_vp();
    xa = std::max(xa, vp.xl - 2);
    ya = std::max(ya, vp.yb - 2);
    xb = std::min(xb, vp.xr + 2);
    yb = std::min(yb, vp.yt + 2);
    cenx = cut16(xa + (xb - xa) / 2);
    ceny = cut16(ya + (yb - ya) / 2);
    bool any = false;
    any |= zoomclip(xa, ya, xb, ya, seg_line, mode);
    any |= zoomclip(xb, ya, xb, yb, seg_line, mode);
    any |= zoomclip(xb, yb, xa, yb, seg_line, mode);
    any |= zoomclip(xa, yb, xa, ya, seg_line, mode);
    closetheseg();
    isarect = 0;
    return any;
}

bool clip_circle(int x1, int y1, int x2, int y2, int mode) {
    closetheseg();
    isacircle = 1;
    determine_sides(x1, y1, x2, y2);
    const int rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    cenx = cut16(x1 + rx);
    ceny = cut16(y1 + ry);
    bool any = false;
    int px = static_cast<int>(cenx + rx * rcos[0]), py = static_cast<int>(ceny + ry * rsin[0]);
    for (int k = 1; k <= sides; ++k) {
        const int a = std::min(k * inc, 360);
        const int qx = static_cast<int>(cenx + rx * rcos[a]), qy = static_cast<int>(ceny + ry * rsin[a]);
        any |= zoomclip(px, py, qx, qy, seg_line, mode);
        px = qx;
        py = qy;
    }
    closetheseg();
    isacircle = 0;
    return any;
}

// Draws or tests one primitive of canvas pixels; true when something of it
// was kept.
bool zoomclip(int x1, int y1, int x2, int y2, int type, int mode) {
    surrounds = 0;
    bool kept = true;
    bool whole_box = false;
    const ViewportRec& vp = clip_vp();
    if (!(mode != mode_trace && !thickobject)) {
        int c1 = outcode(x1, y1, vp), c2 = outcode(x2, y2, vp);
        if (type == seg_line) {
            while ((c1 | c2) && kept) {
                if (c1 & c2) {
                    kept = false;
                    break;
                }
                const bool first = c1 != 0;
                const int c = first ? c1 : c2;
                const double dx = x2 - x1, dy = y2 - y1;
                int x, y;
                if (c & 1) {
                    x = vp.xl;
                    y = iround(y1 + dy * (x - x1) / dx);
                } else if (c & 2) {
                    x = vp.xr;
                    y = iround(y1 + dy * (x - x1) / dx);
                } else if (c & 4) {
                    y = vp.yb;
                    x = iround(x1 + dx * (y - y1) / dy);
                } else {
                    y = vp.yt;
                    x = iround(x1 + dx * (y - y1) / dy);
                }
                if (first) {
                    x1 = x, y1 = y;
                    c1 = outcode(x1, y1, vp);
                } else {
                    x2 = x, y2 = y;
                    c2 = outcode(x2, y2, vp);
                }
            }
        } else {
            if (c1 & c2) return false;
            const bool inside = (c1 | c2) == 0;
            if (mode != mode_trace && thickobject && inside) {
                whole_box = true;
            } else {
                // Whether the box holds the whole real view (in a test the
                // view is in `t_vp`, `panvp` holding the test box).
                const ViewportRec& view = mode == mode_trace ? t_vp : vp;
                const int xa = std::min(x1, x2), xb = std::max(x1, x2);
                const int ya = std::min(y1, y2), yb = std::max(y1, y2);
                const bool surround = outcode(xa, yb, view) == 9 && outcode(xb, ya, view) == 6;
                const bool any = type == seg_rect ? clip_rect(x1, y1, x2, y2, mode)
                                                  : clip_circle(x1, y1, x2, y2, mode);
                surrounds = surround ? 1 : 0;
                if (surround && thickobject && !any) closetheseg();
                surrounds = 0;
                if (any) note_clipped(1);
                return any;
            }
        }
    }
    if (!kept) return false;
    if (thickobject && type == seg_line) {
        if (startclipping == 0) {
            if (x1 != lastxdraw || y1 != lastydraw) jointheseg(lastxdraw, lastydraw, x1, y1);
        } else {
            startclipping = 0;
            firstxdraw = cut16(x1);
            firstydraw = cut16(y1);
        }
        lastxdraw = cut16(x2);
        lastydraw = cut16(y2);
    }
    if (mode == mode_trace && !thickobject) {
        note_clipped(1);
        return true;
    }
    if (type == seg_line) {
        canvas_line(x1, y1, x2, y2);
    } else {
        if (mode != mode_trace && (!thickobject || whole_box) && to_screen()) {
            if (direct_lines) flush_direct();
            const int a = vx(x1), b = vy(y1), c = vx(x2), d = vy(y2);
            if (capture) {
                // As drawrectangle and drawcircle put them on the port.
                const int h1 = cut16(a), h2 = cut16(c);
                const int v1 = view_top() - cut16(b), v2 = view_top() - cut16(d);
                const plat::Rect rr{clamp16(std::min(v1, v2)), clamp16(std::min(h1, h2)),
                                    clamp16(std::max(v1, v2) + 1), clamp16(std::max(h1, h2) + 1)};
                capture->shape(type == seg_rect ? FillOps::frame : FillOps::oval, rr);
            } else if (type == seg_rect)
                drawrectangle(cut16(a), cut16(b), cut16(c), cut16(d));
            else
                drawcircle(cut16(a), cut16(b), cut16(c), cut16(d));
        }
        if (to_region() && whole_box) add_box(type, x1, y1, x2, y2);
    }
    note_clipped(1);
    return true;
}

// Where a segment's records lie: the block and record of the first, that
// record (where the caller has it already), and how many there are.
struct SegRecords {
    int block, rec, count;
    SegPrimRec* first;
};
inline SegRecords records_of(const SegCtrlRec& e, SegPrimRec* first) {
    return {seg_word(e.b, 1), seg_word(e.b, 2), seg_word(e.b, 3), first};
}
// The records of one segment in order, a block's run at a time: f(first,
// count), continuing into the next block after record 1637 while f gives
// true.
template <class F>
void walk_runs(const SegRecords& s, F&& f) {
    int block = s.block, rec = s.rec, count = s.count;
    SegPrimRec* r = s.first;
    while (count > 0) {
        if (!r) return;
        const int run = std::min(count, seg_recs_per_block - rec);
        if (!f(r, run)) return;
        count -= run;
        rec = 0;
        ++block;
        if (count > 0) r = seg_record(block, rec);
    }
}

// The same a record at a time.
template <class F>
void walk_records(const SegRecords& s, F&& f) {
    walk_runs(s, [&](SegPrimRec* r, int count) {
        for (int k = 0; k < count; ++k) f(r[k]);
        return true;
    });
}

bool has_segment(const SegCtrlRec* e) { return e && (seg_word(e->b, 0) & 0x8000); }

// The first record of an entry, or nullptr when it has none.
SegPrimRec* first_record(const SegCtrlRec& e) {
    return seg_word(e.b, 3) == 0 ? nullptr : seg_record(seg_word(e.b, 1), seg_word(e.b, 2));
}
SegRecords records_of(const SegCtrlRec* e) { return e ? records_of(*e, first_record(*e)) : SegRecords{0, 0, 0, nullptr}; }

// The limits record first (r, the entry's first record), and its box
// meeting the view.
inline bool limits_meet(const SegPrimRec* r, const ViewportRec& v) {
    if (!r || (seg_word(r->b, 0) & 15) != seg_limits) return false;
    const auto w = [&](int k) { return static_cast<std::int16_t>(seg_word(r->b, k)); };
    return w(1) <= v.xr && w(2) >= v.xl && w(3) <= v.yt && w(4) >= v.yb;
}
inline bool limits_meet(const SegBox& b, const ViewportRec& v) {
    return b.xl <= v.xr && b.xr >= v.xl && b.yb <= v.yt && b.yt >= v.yb;
}

// Replays the drawing records of an entry; thickobject afterwards tells
// whether any piece is a filled outline.
void replay_records(const SegRecords& s, int mode) {
    bool shown = true;
    int level = -1;
    // The colour the last attributes set while lines go through
    // direct_lines: nothing here changes the pen's colour in between, so
    // the same colour again needs no change (and ends no batch).
    int set_colour = -1;
    std::uint16_t any_filled = thickobject;
    walk_records(s, [&](const SegPrimRec& r) {
        const auto w = [&](int k) { return static_cast<std::int16_t>(seg_word(r.b, k)); };
        switch (seg_word(r.b, 0) & 15) {
        case seg_attr: {
            closetheseg();
            thickobject = static_cast<std::uint16_t>((seg_word(r.b, 1) >> 12) & 15);
            if (thickobject) any_filled = 1;
            if (mode != mode_erase && to_screen() && !(direct_lines && r.b[5] == set_colour)) {
                if (direct_lines) flush_direct();
                if (capture)
                    capture->set_colour(capture->colours[r.b[5]]);
                else
                    setscreencolor(r.b[5]);
                if (direct_lines) {
                    direct_lines->colour_changed();
                    set_colour = r.b[5];
                }
            }
            if (r.b[3] != level) {
                level = r.b[3];
                shown = capture ? (*capture->levels)[r.b[3]] : LevelShowable(level) != 0;
            }
            break;
        }
        case seg_line:
            if (shown) zoomclip(w(1), w(2), w(3), w(4), seg_line, mode);
            break;
        case seg_limits: break;
        case seg_rect:
        case seg_circle:
            if (shown) zoomclip(w(1), w(4), w(2), w(3), seg_word(r.b, 0) & 15, mode);
            break;
        default:
            if (capture)
                ++capture->unknown;
            else
                zoommsg(msg_unknown_prim);
            break;
        }
    });
    closetheseg();
    thickobject = any_filled;
}

// The area of a filled segment, collected from its outline.
plat::Region collect_area(const SegRecords& s, int mode) {
    plat::RegionRecorder rec;
    const Sink saved_sink = sink;
    plat::RegionRecorder* saved = outline;
    sink = Sink::region;
    outline = &rec;
    thickobject = 0;
    replay_records(s, mode);
    sink = saved_sink;
    outline = saved;
    return rec.finish();
}

void set_fore(const plat::RGBColor& c) {
    if (myCGrafPtr) myCGrafPtr->set_fore_color(c);
    if (drawCWindow) drawCWindow->set_fore_color(c);
}

// Paints the area of a filled segment in modes 1-3.
void paint_area(int mode, const plat::Region& area) {
    if (capture) {
        capture->paint_area(area);
        return;
    }
    const std::uint16_t screen = drawtoscreen;
    drawtoscreen = 0;
    const std::int16_t saved_mode = gdrawmode;
    setdrawmode(static_cast<std::int16_t>(mode == mode_erase ? mode_draw : mode));
    if (printing == 1) {
        if (plat::Port* p = plat::current_port()) p->paint_region(area);
    } else if (printing == 0) {
        if (mode != mode_xor && myCGrafPtr) {
            const plat::Pattern pat = myCGrafPtr->pen_pattern();
            myCGrafPtr->set_pen_pattern(plat::black_pattern);
            myCGrafPtr->paint_region(area);
            myCGrafPtr->set_pen_pattern(pat);
        }
        if ((screen || mode == mode_xor) && drawCWindow) {
            const plat::Rect clip = drawCWindow->clip();
            const plat::Pattern pat = drawCWindow->pen_pattern();
            drawCWindow->set_clip(drawRect);
            drawCWindow->set_pen_pattern(plat::black_pattern);
            drawCWindow->paint_region(area);
            drawCWindow->set_pen_pattern(pat);
            drawCWindow->set_clip(clip);
        }
    }
    setdrawmode(saved_mode);
    drawtoscreen = screen;
}

// Fills a filled segment in modes 1-3.
void ourfilltheobject(int mode, const SegRecords& s) {
    const std::uint16_t screen = drawtoscreen;
    drawtoscreen = 0;
    const plat::Region area = collect_area(s, mode);
    drawtoscreen = screen;
    paint_area(mode, area);
}

// Whether the test box (in `panvp`) meets the area of a filled segment of
// the real view `t_vp`.
bool test_area(const SegRecords& s) {
    const ViewportRec box = panvp;
    panvp = t_vp;
    const plat::Region area = collect_area(s, mode_trace);
    const int l = vx(box.xl), r = vx(box.xr), b = vy(box.yb), t = vy(box.yt);
    panvp = box;
    const plat::Rect rr{cut16(port_v(t)), cut16(std::min(l, r)), cut16(port_v(b) + 1), cut16(std::max(l, r) + 1)};
    return area.meets(rr);
}

void showseg_records(std::int16_t mode, const SegRecords& s) {
    thickobject = 0;
    note_clipped(0);
    startclipping = 1;
    if (!limits_meet(s.first, clip_vp())) return;
    const Sink saved_sink = sink;
    sink = mode == mode_trace ? Sink::none : Sink::screen;
    if (mode == mode_erase) {
        const int bg = objopts ? objopts->background_colour : colour_white;
        set_fore(dravColors[bg >= 0 && bg < colour_count ? bg : colour_white]);
        setlstyle(solidstyle);
        setdrawmode(mode_draw);
    }
    if (mode != mode_trace && plat::fast_lines()) {
        // The outline is collected while the pieces are drawn: a second
        // walk would clip every piece again to the same lines.
        thread_local plat::RegionRecorder rec;
        rec.clear();
        plat::RegionRecorder* const saved = outline;
        outline = &rec;
        sink = Sink::both;
        // A drawing replay into the offscreen port alone.
        std::optional<plat::LineRun> run;
        if (!capture && mode == mode_draw && gdrawmode == mode_draw && !drawtoscreen && printing == 0 && !vector_target &&
            !drawourrgn && myCGrafPtr)
            run.emplace(*myCGrafPtr);
        direct_lines = run ? &*run : nullptr;
        replay_records(s, mode);
        if (direct_lines) flush_direct();
        direct_lines = nullptr;
        outline = saved;
        if (thickobject) paint_area(mode == mode_erase ? mode_draw : mode, rec.region());
        sink = saved_sink;
        return;
    }
    replay_records(s, mode);
    if (thickobject && (mode != mode_trace || !segclipped)) {
        if (mode == mode_trace)
            segclipped = test_area(s) ? 1 : 0;
        else
            ourfilltheobject(mode == mode_erase ? mode_draw : mode, s);
    }
    sink = saved_sink;
}
void showseg_entry(std::int16_t mode, const SegCtrlRec* e) { showseg_records(mode, records_of(e)); }

}  // namespace

ViewportRec t_vp{};

void determine_sides(int x1, int y1, int x2, int y2) {
    if (clip_view ? clip_view->fine : max_resolution != 0) {
        sides = 180;
    } else {
        const int r = std::max(std::abs(x2 - x1) / 2, std::abs(y2 - y1) / 2);
        sides = r < 1 ? 1 : r <= 2 ? 4 : r <= 7 ? 8 : r <= 29 ? 12 : r <= 69 ? 20 : r <= 119 ? 24
              : r <= 249 ? 36 : r <= 349 ? 40 : r <= 599 ? 60 : r <= 999 ? 72 : 120;
    }
    inc = static_cast<std::int16_t>(360 / sides);
}

std::int16_t circle_sides() { return sides; }

void _showseg(std::int16_t mode, std::int16_t index) {
    plat::PortSaver port;
    const std::uint16_t screen = drawtoscreen;
    if (printing || sketchit) drawtoscreen = 0;
    setdrawmode(mode);
    showseg_entry(mode, seg_entry(index));
    clipped = segclipped;
    thickobject = 0;
    drawtoscreen = screen;
}

void _colorseg(std::int16_t index, std::int16_t colour) {
    ++list_edits;
    const SegCtrlRec* e = seg_entry(index);
    if (!has_segment(e)) return;
    walk_records(records_of(e), [&](SegPrimRec& r) {
        if ((seg_word(r.b, 0) & 15) == seg_attr) r.b[5] = static_cast<std::uint8_t>(colour);
    });
}

namespace {
// What the plain replay last set: a run of segments in one colour and on one
// level sets the colour and asks about the level once.
// Lines wait in `batch` until the colour changes, a shape is drawn or the
// batch is full, then go to the line run together.
struct PlainState {
    int colour = -1;
    int level = -1;
    bool shown = true;
    plat::LineRun::Ends batch[256];
    std::size_t lines = 0;
    // Where lines go straight into the buffer, a colour change does not
    // end the batch: the lines before it keep their pixel here, [end of
    // the one before, end) each.
    struct Part {
        std::size_t end;
        std::uint32_t pixel;
    };
    Part parts[32];
    std::size_t nparts = 0;
    void flush(plat::LineRun& run) {
        std::size_t from = 0;
        for (std::size_t i = 0; i < nparts; ++i) {
            run.lines({batch + from, parts[i].end - from}, parts[i].pixel);
            from = parts[i].end;
        }
        run.lines({batch + from, lines - from});
        lines = nparts = 0;
    }
};
// The pen of the plain replay on the calling thread: the screen's colour
// setter, the level table, the message for an unknown primitive.
struct ScreenPen {
    ReplayView view() const { return ReplayView::now(); }
    plat::Port* port() const { return myCGrafPtr; }
    void colour(int n) const { setscreencolor(static_cast<std::int16_t>(n)); }
    bool showable(int level) const { return LevelShowable(level) != 0; }
    void unknown() const { zoommsg(msg_unknown_prim); }
};
template <class Pen>
bool sketch_plain(const SegRecords& seg, plat::LineRun& run, PlainState& last, Pen& pen);
}  // namespace

namespace {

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

// Replays, in list order, the segments meeting the view whose limits
// `wanted` accepts, into `target` (standing in for the offscreen
// copy); with `mark`, marks every object on screen or not; `whole` when
// `wanted` takes every segment; with `erase`, that rectangle of the target
// cleared first (by the bands, each in its own rows, where there are bands).
int replay_band_count(const plat::Port* target, bool whole);
template <class Wanted>
void replay_banded(plat::Port* target, int bands, Wanted&& wanted, bool mark, bool whole, const plat::Rect* erase);

// The segments a whole replay draws, in list order: those meeting the view
// whose limits `wanted` takes; with `mark`, every object is marked on
// screen or not.
template <class Wanted, class Take>
void for_each_shown(Wanted&& wanted, bool mark, Take&& take) {
    for (int i = first_object_slot; i < number_of_objects; ++i) {
        const SegCtrlRec* e = seg_entry(i);
        if (!has_segment(e)) {
            if (mark) put_on_screen(i, 0);
            continue;
        }
        const SegBox& box = *seg_box(i);
        if (!limits_meet(box, panvp)) continue;
        if (mark) put_on_screen(i, 1);
        if (!wanted(box)) continue;
        if (SegPrimRec* const first = first_record(*e)) take(e, first, box);
    }
}

void cut_along_short();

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
    thickobject = 0;
    myCGrafPtr = offscreen;
}

// The selection drawn over a replay, the window told, the pen restored.
void finish_replay(std::int16_t saved_mode, std::int16_t saved_pat, std::int16_t saved_colour);

// A whole replay draws in copy mode and solid, into the offscreen copy
// only; finish() puts the screen flag and the pen back and draws the
// selection over it.
struct Replaying {
    const std::int16_t mode = gdrawmode, pat = gdrawpat, colour = gcolor;
    const std::uint16_t screen = drawtoscreen;
    Replaying() {
        sketchit = 1;
        setdrawmode(mode_draw);
        setdrawpat(0);
        drawtoscreen = 0;
    }
    Replaying(const Replaying&) = delete;
    Replaying& operator=(const Replaying&) = delete;
    void finish() const {
        drawtoscreen = screen;
        finish_replay(mode, pat, colour);
    }
};

void finish_replay(std::int16_t saved_mode, std::int16_t saved_pat, std::int16_t saved_colour) {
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

}  // namespace

// The whole replay into the offscreen copy, with `erase` cleared first.
void sketch_whole(const plat::Rect* erase) {
    const Replaying replaying;
    plat::PortSaver port(myCGrafPtr);
    replay_view(myCGrafPtr, [](const SegBox&) { return true; }, true, true, erase);
    replaying.finish();
}

void _sketchlist() { sketch_whole(nullptr); }

void clear_and_sketchlist() {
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

namespace {

// A line record's words 1-4 as port ends. At zoom 0 they are the offsets
// alone, cut to 16 bits: the same as 16-bit arithmetic throughout, so SSE2
// turns the four words at once where it is there.
class PortEnds {
public:
    explicit PortEnds(const ReplayView& v)
        : v_(v)
#if defined(__SSE2__)
          ,
          add_(_mm_setr_epi16(v.dx, static_cast<short>(v.H - v.dy), v.dx, static_cast<short>(v.H - v.dy), 0, 0,
                              0, 0)),
          negate_(_mm_setr_epi16(0, -1, 0, -1, 0, 0, 0, 0))
#endif
    {
    }
    // At zoom 0.
    void put_unzoomed(const SegPrimRec& r, plat::LineRun::Ends* out) const {
#if defined(__SSE2__)
        __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r.b + 2));
        v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        v = _mm_sub_epi16(_mm_xor_si128(v, negate_), negate_);  // rows count down
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_add_epi16(v, add_));
#else
        *out = {cut16(w(r, 1) + v_.dx), cut16(v_.H - (w(r, 2) + v_.dy)), cut16(w(r, 3) + v_.dx),
                cut16(v_.H - (w(r, 4) + v_.dy))};
#endif
    }
    void put_zoomed(const SegPrimRec& r, plat::LineRun::Ends* out) const {
        *out = {cut16(v_.x(w(r, 1))), cut16(v_.H - v_.y(w(r, 2))), cut16(v_.x(w(r, 3))),
                cut16(v_.H - v_.y(w(r, 4)))};
    }

private:
    static int w(const SegPrimRec& r, int k) { return static_cast<std::int16_t>(seg_word(r.b, k)); }
    const ReplayView& v_;
#if defined(__SSE2__)
    const __m128i add_, negate_;
#endif
};

template <class Pen>
bool sketch_plain(const SegRecords& seg, plat::LineRun& run, PlainState& last, Pen& pen) {
    plat::Port* p = pen.port();
    if (!p) return true;
    const ReplayView& view = pen.view();
    const int H = view.H;
    const PortEnds ends(view);
    const bool unzoomed = view.unzoomed;
    bool shown = true, filled = false;
    // The batch's count stays in a register while the records go by.
    std::size_t n = last.lines;
    const auto flush = [&] {
        last.lines = n;
        last.flush(run);
        n = 0;
    };
    walk_runs(seg, [&](const SegPrimRec* r, int count) {
        for (const SegPrimRec* const end = r + count; r != end; ++r) {
            const int type = r->b[1] & 15;  // the low byte of word 0
            if (type == seg_line) {
                if (!shown) continue;
                if (n == std::size(last.batch)) flush();
                // The line records that follow, as many as the batch holds,
                // in a loop of their own.
                const SegPrimRec* const stop =
                    r + std::min<std::ptrdiff_t>(end - r, static_cast<std::ptrdiff_t>(std::size(last.batch) - n));
                plat::LineRun::Ends* out = last.batch + n;
                if (unzoomed) {
                    do ends.put_unzoomed(*r++, out++);
                    while (r != stop && (r->b[1] & 15) == seg_line);
                } else {
                    do ends.put_zoomed(*r++, out++);
                    while (r != stop && (r->b[1] & 15) == seg_line);
                }
                n = static_cast<std::size_t>(out - last.batch);
                --r;  // the loop steps past the last one
            } else if (type == seg_attr) {
                // A segment with a filled piece is drawn whole by the replay
                // with its fill: the plain drawing stops here (what it drew
                // is drawn again).
                if (seg_word(r->b, 1) & 0xF000) {
                    filled = true;
                    return false;
                }
                if (r->b[5] != last.colour) {
                    if (!run.direct() || last.nparts == std::size(last.parts))
                        flush();
                    else if (n > (last.nparts ? last.parts[last.nparts - 1].end : 0))
                        last.parts[last.nparts++] = {n, run.colour()};
                    last.colour = r->b[5];
                    pen.colour(r->b[5]);
                    run.colour_changed();
                }
                if (r->b[3] != last.level) {
                    last.level = r->b[3];
                    last.shown = pen.showable(r->b[3]);
                }
                shown = last.shown;
            } else if (type == seg_rect || type == seg_circle) {
                if (!shown) continue;
                flush();
                const auto w = [&](int k) { return static_cast<std::int16_t>(seg_word(r->b, k)); };
                const int x1 = view.x(w(1)), x2 = view.x(w(2)), y1 = H - view.y(w(3)), y2 = H - view.y(w(4));
                const plat::Rect rr{cut16(std::min(y1, y2)), cut16(std::min(x1, x2)),
                                    cut16(std::max(y1, y2) + 1), cut16(std::max(x1, x2) + 1)};
                if (type == seg_rect)
                    p->frame_rect(rr);
                else
                    p->frame_oval(rr);
            } else if (type != seg_limits) {
                flush();
                pen.unknown();
            }
        }
        return true;
    });
    last.lines = n;
    return !filled;
}

}  // namespace

int replay_bands = 0;
int last_replay_bands = 1;

namespace {

// Rows a band should have at least: below that the threads cost more than
// they save.
constexpr int min_band_rows = 24;
// A drawing of fewer objects is replayed by the calling thread alone: waking
// the threads (and at the first replay, starting them) would cost more than
// they save.
constexpr int min_banded_objects = 1000;

// What the segments of the last whole replay weighed, row by row, and the
// view and copy they were drawn in: the next whole replay of that view
// cuts its bands where each gets the same share, so that a view with empty
// margins or one dense corner keeps every thread busy to the end.
struct Weights {
    static constexpr int block = 8;  // rows
    static std::size_t blocks(int rows) { return static_cast<std::size_t>((rows + block - 1) / block); }
    // The view: the list's pan and zoom, and the world's window it was
    // recorded in; and the list.
    ReplayView view;
    std::array<double, 4> world{};
    int rows = -1, ov = 0;
    std::uint32_t list = 0;
    bool whole = false;
    // sum[i]: what the rows above block i weigh.
    std::vector<double> sum;
    static std::array<double, 4> world_now() { return {wvxm, wvym, wvxar, wvyar}; }
    bool same_view(const ReplayView& v, int r, int o) const {
        return rows == r && ov == o && list == list_starts && view == v && world == world_now();
    }
    bool fit(const plat::Port& target) const {
        return whole && same_view(ReplayView::now(), target.height(), target.origin().v);
    }
};
Weights weights;

// How many bands the whole replay into target may be cut into: 1 where
// anything but its pixels would be drawn (the screen, a print, a vector
// target, a region, a recording port), which only the calling thread may do.
int replay_band_count(const plat::Port* target, bool whole) {
    if (replay_bands == 1 || !target || !plat::fast_lines() || printing || vector_target || drawourrgn ||
        drawtoscreen || gdrawmode != mode_draw || target->recording_region() || target->recording_picture() ||
        target->sharing() || !(target->pen_size() == plat::Point{1, 1}))
        return 1;
    if (replay_bands == 0 && number_of_objects - first_object_slot < min_banded_objects) return 1;
    const int rows = target->height();
    // Where the rows can be cut by weight (the segments are all known before
    // the bands start into a canvas with rows never written, or the last
    // whole replay weighed this view), one band a thread. Otherwise rows of
    // one height, two bands a thread taken as each thread comes free, so
    // that where the drawing is dense in some rows no one thread is left
    // with all of them (more, smaller bands cost more walks than they save).
    // Chosen here, from the cores free now: on a busy machine a band handed
    // to a thread that then waits for a core holds up the whole replay, and
    // the calling thread alone does better.
    const int workers = plat::band_workers_now();
    const int each = whole && (target->has_fresh_rows() || weights.fit(*target)) ? 1 : 2;
    const int n = replay_bands > 1 ? std::min(replay_bands, rows)
                  : workers == 1   ? 1
                                   : std::min(each * workers, rows / min_band_rows);
    return plat::band_workers() == 1 && replay_bands == 0 ? 1 : std::clamp(n, 1, max_replay_bands);
}

// The pen of a band thread: its own port, a colour table and a level table
// made before the threads start; unknown primitives are counted for the
// calling thread to report.
struct BandPen {
    plat::Port* p;
    const plat::RGBColor* colours;
    const std::bitset<256>* levels;
    const ReplayView* v;
    int unknown_count = 0;
    // Whether the segment's first row is this band's: only that band
    // counts its unknown primitives.
    bool home = false;
    const ReplayView& view() const { return *v; }
    plat::Port* port() const { return p; }
    void colour(int n) const { p->set_fore_color(colours[n & 0xFF]); }
    bool showable(int level) const { return (*levels)[static_cast<std::size_t>(level & 0xFF)]; }
    void unknown() { unknown_count += home; }
};

// The kept drawing of a filled segment drawn into a band's port.
void draw_fill(const FillOps& f, plat::Port& p, plat::LineRun& run) {
    for (const FillOps::Op& op : f.ops) {
        switch (op.kind) {
        case FillOps::colour:
            p.set_fore_color(op.c);
            run.colour_changed();
            break;
        case FillOps::lines: run.lines({f.ends.data() + op.first, op.count}); break;
        case FillOps::frame: p.frame_rect(op.r); break;
        case FillOps::oval: p.frame_oval(op.r); break;
        case FillOps::paint: {
            const plat::Pattern pat = p.pen_pattern();
            p.set_pen_pattern(plat::black_pattern);
            p.paint_region(f.regions[op.first]);
            p.set_pen_pattern(pat);
            run.colour_changed();
            break;
        }
        }
    }
}

// The whole replay cut into horizontal bands of the target's buffer, each
// drawn on a thread of its own through a port sharing its rows. Every band
// walks the segments in list order and draws those whose rows meet it, so
// every pixel sees what it sees in the replay on one thread, in the same
// order. What touches the program's state (the marks, the choice of
// segments) is done on the calling thread; the threads only read the list
// and write their rows. A segment with a filled piece is kept by the first
// band that comes to it (the kept drawing tells which rows it reaches: an
// outline cut at the view's edge is closed along a frame outside it) and
// drawn by every band it reaches.
//
// The same bands may go along with the recording of a whole redraw: they
// draw each object's segment as soon as it is closed while the calling
// thread records the next ones, so most of the replay is done by the time
// the recording ends.
//
// Every band has a queue of its own: the calling thread puts each item into
// the queues of the bands it reaches (and of the band of its first row,
// which weighs it), so that a band reads only its items. Each line a band
// reads is written again by the calling thread at the next redraw, and the
// more threads have read it, the longer that write waits: hence small
// items, and no visit to a segment's control entry.
struct alignas(16) BandItem {
    std::uint16_t block, rec;  // its first record
    std::uint16_t records;     // how many: its walk, and its weight
    // Of a segment with a filled piece, its slot in `fills` + 1; 0 for
    // any other.
    std::uint16_t fill;
    // Buffer rows of its limits, a row more each side, held within one
    // row above and below the buffer.
    std::int32_t top, bottom;
};
static_assert(sizeof(BandItem) == 16);

// A segment with a filled piece, shared by every band: kept by the first
// that comes to it. A line each: the calling thread fills in the next
// slots while the bands take this one.
struct alignas(64) FillSlot {
    SegRecords s;
    const FillOps* ops;
    // 0 not kept yet, 1 being kept, 2 kept in `ops`. A plain byte, so that
    // the slots' memory is taken only as far as they are used.
    std::uint8_t state_byte;
    std::atomic_ref<std::uint8_t> state() { return std::atomic_ref<std::uint8_t>(state_byte); }
};

// Items ready, and this bit once no more will come.
constexpr std::uint32_t items_over = 1u << 31;
constexpr std::size_t band_items_room = static_cast<std::size_t>(seg_ctrl_blocks) * seg_ctrl_per_block;
static_assert(band_items_room < 65536, "a fill slot's number must fit BandItem::fill");

struct BandReplay {
    bool running = false;  // band threads at work on a replay going along
    bool due = false;      // their drawing not yet handed to the target
    int bands = 0, rows = 0, ov = 0;
    std::array<std::unique_ptr<BandItem[]>, max_replay_bands> queue;
    std::unique_ptr<FillSlot[]> fills;
    // Items put aside until the seams are known (a replay into a canvas
    // with rows never written cuts its bands by what the items weigh).
    std::unique_ptr<BandItem[]> aside;
    // The band of every row of the buffer.
    std::vector<std::uint8_t> band_at;
    // The calling thread's own counts, changed with each item: on lines of
    // their own, away from what the bands read. `count`: objects handed over.
    alignas(64) std::uint32_t count = 0;
    std::uint32_t nfills = 0, naside = 0;
    std::array<std::uint32_t, max_replay_bands> queued{};
    // Items ready in each band's queue, and this bit once no more will
    // come. Apart from the above: the bands read them while the calling
    // thread changes its counts.
    alignas(64) std::array<std::atomic<std::uint32_t>, max_replay_bands> ready{};
    // The count of ready items a band sleeps until, 0 while it is awake:
    // see wait_for_items.
    alignas(64) std::array<std::atomic<std::uint32_t>, max_replay_bands> want{};
    alignas(64) plat::Port* target = nullptr;
    plat::RGBColor colours[colour_count];
    ReplayView view;
    std::bitset<256> levels;
    std::array<int, max_replay_bands + 1> seam{};
    // Erased by each band in its rows before it draws.
    bool erase = false;
    plat::Rect erase_rect{};
    std::array<bool, max_replay_bands> shared{};
    std::array<plat::Port, max_replay_bands> ports;
    // Kept drawings: a deque, so that those already kept stay where they
    // are while more are added.
    std::array<std::deque<FillOps>, max_replay_bands> kept;
    std::array<std::size_t, max_replay_bands> nkept{};
    std::array<int, max_replay_bands> unknown{};
    // Whether the bands weigh the items whose first row is theirs as they
    // walk them, each into its own changes of weight (see weigh_items).
    bool weigh = false;
    std::array<std::vector<double>, max_replay_bands> change;
};
BandReplay band_replay;

// Sets up the bands' colours, levels and rows for a replay into target.
void start_band_replay(plat::Port* target, int bands) {
    BandReplay& b = band_replay;
    list_read_by_bands = true;
    if (!b.fills) b.fills.reset(new FillSlot[band_items_room]);
    for (int k = 0; k < bands; ++k)
        if (!b.queue[static_cast<std::size_t>(k)]) b.queue[static_cast<std::size_t>(k)].reset(new BandItem[band_items_room]);
    b.bands = bands;
    b.rows = target->height();
    b.ov = target->origin().v;
    b.target = target;
    b.count = b.nfills = b.naside = 0;
    for (int k = 0; k < bands; ++k) {
        b.queued[static_cast<std::size_t>(k)] = 0;
        b.ready[static_cast<std::size_t>(k)].store(0, std::memory_order_relaxed);
        b.want[static_cast<std::size_t>(k)].store(0, std::memory_order_relaxed);
    }
    b.view = ReplayView::now();
    b.erase = false;
    const int background = objopts ? objopts->background_colour : -1;
    for (int n = 0; n < colour_count; ++n) {
        int g = n;
        if (n == background && (background == colour_white || background == colour_black))
            g = background == colour_white ? colour_black : colour_white;
        b.colours[n] = dravColors[g];
    }
    for (int n = 0; n < 256; ++n) b.levels[static_cast<std::size_t>(n)] = LevelShowable(n) != 0;
    for (int k = 0; k <= bands; ++k) b.seam[static_cast<std::size_t>(k)] = b.rows * k / bands;
    b.weigh = false;
    for (int k = 0; k < bands; ++k) {
        const auto ks = static_cast<std::size_t>(k);
        b.shared[ks] = false;
        b.nkept[ks] = 0;
        b.unknown[ks] = 0;
    }
}

// The bands weigh the items as they walk them, for weigh_walked.
void weigh_along() {
    BandReplay& b = band_replay;
    for (int k = 0; k < b.bands; ++k) b.change[static_cast<std::size_t>(k)].assign(Weights::blocks(b.rows) + 1, 0.0);
    b.weigh = true;
}

// The view and copy of the items being weighed into w, and no weight yet.
void start_weights(Weights& w, bool whole) {
    const BandReplay& b = band_replay;
    w.view = b.view;
    w.world = Weights::world_now();
    w.list = list_starts;
    w.rows = b.rows;
    w.ov = b.ov;
    w.whole = whole;
    w.sum.assign(Weights::blocks(b.rows) + 1, 0.0);
}

// The changes of weight from block to block turned into sums (see Weights).
void sum_weights(Weights& w) {
    double density = 0, total = 0;
    for (double& s : w.sum) {
        density += s;
        s = total;
        total += density;
    }
}

// Adds one item to changes of weight: it weighs its records and a little
// more in every block of rows it reaches, as every band it reaches walks all
// its records.
inline void weigh_item(const BandItem& item, int rows, double* change) {
    if (item.bottom < 0 || item.top >= rows || item.bottom < item.top) return;
    const double weight = 2.0 + item.records;
    change[std::max(item.top, 0) / Weights::block] += weight;
    change[std::min(item.bottom, rows - 1) / Weights::block + 1] -= weight;
}

// Weighs the items put aside into w; `whole` when they are every item of a
// whole replay, so that the next replay of the view may use them.
void weigh_items(Weights& w, bool whole) {
    const BandReplay& b = band_replay;
    start_weights(w, whole);
    for (std::uint32_t n = 0; n < b.naside; ++n) weigh_item(b.aside[n], b.rows, w.sum.data());
    sum_weights(w);
}

// What the bands weighed as they walked every item of a whole replay, kept
// for the next replay of the view.
void weigh_walked() {
    const BandReplay& b = band_replay;
    if (!b.weigh) return;
    Weights& w = weights;
    start_weights(w, true);
    for (int k = 0; k < b.bands; ++k) {
        const std::vector<double>& c = b.change[static_cast<std::size_t>(k)];
        for (std::size_t i = 0; i < w.sum.size() && i < c.size(); ++i) w.sum[i] += c[i];
    }
    sum_weights(w);
}

// The bands' seams where each gets the same share of w, when w was taken in
// this view (and, unless `own`, of a whole replay). Every band keeps a block
// of rows at least.
void weigh_seams(const Weights& w, bool own) {
    BandReplay& b = band_replay;
    constexpr int block = Weights::block;
    const int rows = b.rows, bands = b.bands;
    if (bands < 2 || rows < bands * block || !(own || w.whole) || !w.same_view(b.view, rows, b.ov)) return;
    const double total = w.sum.back();
    if (!(total > 0)) return;
    int k = 1;
    for (std::size_t i = 1; i < w.sum.size() && k < bands; ++i)
        for (; k < bands && w.sum[i] >= total * k / bands; ++k)
            b.seam[static_cast<std::size_t>(k)] = std::min(rows, static_cast<int>(i) * block);
    for (; k < bands; ++k) b.seam[static_cast<std::size_t>(k)] = rows;
    for (k = 1; k < bands; ++k) {
        int& s = b.seam[static_cast<std::size_t>(k)];
        s = std::clamp(s, b.seam[static_cast<std::size_t>(k) - 1] + block, rows - (bands - k) * block);
    }
}

// The seams are set: the band of every row, for putting items into queues.
void fix_seams() {
    BandReplay& b = band_replay;
    b.band_at.resize(static_cast<std::size_t>(b.rows));
    for (int k = 0; k < b.bands; ++k)
        for (int row = std::max(b.seam[static_cast<std::size_t>(k)], 0);
             row < std::min(b.seam[static_cast<std::size_t>(k) + 1], b.rows); ++row)
            b.band_at[static_cast<std::size_t>(row)] = static_cast<std::uint8_t>(k);
}

// The band of a buffer row; rows above and below the buffer are the first's
// and the last's.
inline int band_of(int row) {
    const BandReplay& b = band_replay;
    return b.band_at[static_cast<std::size_t>(std::clamp(row, 0, b.rows - 1))];
}

// The item of the segment e (first record, limits box).
BandItem band_item(const SegCtrlRec* e, const SegBox* box) {
    BandReplay& b = band_replay;
    const int H = qdviewport.yt;
    BandItem item;
    item.block = seg_word(e->b, 1);
    item.rec = seg_word(e->b, 2);
    item.records = seg_word(e->b, 3);
    item.top = std::clamp(H - vy(box->yt) - b.ov - 1, -1, b.rows);
    item.bottom = std::clamp(H - vy(box->yb) - b.ov + 1, -1, b.rows);
    item.fill = 0;
    if (box->filled) {
        FillSlot& f = b.fills[b.nfills++];
        item.fill = static_cast<std::uint16_t>(b.nfills);
        f.s = records_of(e);
        f.ops = nullptr;
        f.state().store(0, std::memory_order_relaxed);
    }
    return item;
}

// Puts the item into the queues of the bands it reaches and of the band of
// its first row; a filled one, whose rows are known once it is kept, into
// every queue.
//
// Written past the caches where the processor can: the band that read a
// queue's line at the last redraw still holds it, and an ordinary store
// would wait for that band's cache to give it up.
void queue_item(const BandItem& item) {
    BandReplay& b = band_replay;
    int from = 0, to = b.bands - 1;
    if (!item.fill) {
        from = band_of(item.top);
        to = item.bottom < item.top ? from : band_of(item.bottom);
    }
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&item));
#endif
    for (int k = from; k <= to; ++k) {
        const auto ks = static_cast<std::size_t>(k);
#if defined(__SSE2__)
        _mm_stream_si128(reinterpret_cast<__m128i*>(&b.queue[ks][b.queued[ks]++]), v);
#else
        b.queue[ks][b.queued[ks]++] = item;
#endif
    }
}

// Every band's queue as it stands handed to it; `over` when no more will come.
void publish_queues(bool over) {
    BandReplay& b = band_replay;
#if defined(__SSE2__)
    // The queues' streamed stores are seen before the counts.
    _mm_sfence();
#endif
    for (int k = 0; k < b.bands; ++k) {
        const auto ks = static_cast<std::size_t>(k);
        // Stored before the band's wish is read, as the band says its wish
        // before it reads the count again: one of the two sees the other.
        b.ready[ks].store(b.queued[ks] | (over ? items_over : 0), std::memory_order_seq_cst);
        const std::uint32_t want = b.want[ks].load(std::memory_order_seq_cst);
        if (want && (over || b.queued[ks] >= want) && b.want[ks].exchange(0, std::memory_order_relaxed))
            plat::wake_waiters(b.ready[ks]);
    }
}

// The next object: the segment e (first record, limits box) to be drawn,
// or nothing to draw when e is null. Every 64 objects the queues are handed
// to the bands going through them: every store makes them fetch the line again.
void hand_over_item(const SegCtrlRec* e, const SegBox* box) {
    BandReplay& b = band_replay;
    if (e) queue_item(band_item(e, box));
    if ((++b.count & 63) == 0) publish_queues(false);
}

// Keeps the drawing of a filled segment unless another band has taken it;
// true when this band kept it.
bool keep_band_fill(FillSlot& slot, std::size_t ks) {
    std::uint8_t s = 0;
    if (!slot.state().compare_exchange_strong(s, 1, std::memory_order_acq_rel)) return false;
    BandReplay& b = band_replay;
    std::deque<FillOps>& store = b.kept[ks];
    std::size_t& n = b.nkept[ks];
    if (store.size() == n) store.emplace_back();
    FillOps& f = store[n++];
    f.clear();
    f.colours = b.colours;
    f.levels = &b.levels;
    f.top = 1 << 30;
    f.bottom = -(1 << 30);
    capture = &f;
    clip_view = &b.view;
    showseg_records(mode_draw, slot.s);
    clip_view = nullptr;
    capture = nullptr;
    thickobject = 0;
    b.unknown[ks] += f.unknown;
    slot.ops = &f;
    slot.state().store(2, std::memory_order_release);
    return true;
}

// The kept drawing of the filled item at `at` of band ks's queue. While
// another band keeps it, this one keeps those after it in its queue that no
// band has taken (up to `ready`), or yields.
const FillOps& band_fill(std::uint32_t at, std::uint32_t ready, std::size_t ks) {
    BandReplay& b = band_replay;
    const BandItem* const items = b.queue[ks].get();
    FillSlot& slot = b.fills[items[at].fill - 1];
    if (slot.state().load(std::memory_order_acquire) != 2 && !keep_band_fill(slot, ks)) {
        std::uint32_t ahead = at + 1;
        const auto untaken = [&](std::uint32_t n) {
            return items[n].fill && b.fills[items[n].fill - 1].state().load(std::memory_order_relaxed) == 0;
        };
        while (slot.state().load(std::memory_order_acquire) != 2) {
            while (ahead < ready && !untaken(ahead)) ++ahead;
            if (ahead < ready)
                keep_band_fill(b.fills[items[ahead++].fill - 1], ks);
            else
                std::this_thread::yield();
        }
    }
    return *slot.ops;
}

// Items a band that has caught up sleeps for: each wake costs the calling
// thread a call into the kernel, so it comes once per this many items, and
// the band still keeps close behind the recording.
constexpr std::uint32_t items_per_wake = 256;

// Waits until band ks's queue holds items past `seen` (its count as last
// read) enough to be worth a wake, or no more will come. Asleep in the
// kernel meanwhile: a recording that queues nothing for the band takes no
// processor time from it.
void wait_for_items(std::size_t ks, std::uint32_t seen) {
    BandReplay& b = band_replay;
    b.want[ks].store((seen & ~items_over) + items_per_wake, std::memory_order_seq_cst);
    if (b.ready[ks].load(std::memory_order_seq_cst) == seen) plat::wait_for_change(b.ready[ks], seen);
    b.want[ks].store(0, std::memory_order_relaxed);
}

// Whether the item's first row (within the copy) lies in rows top to
// bottom - 1: the band that weighs it and reports its unknown primitives.
inline bool starts_in(const BandItem& item, int top, int bottom, int rows) {
    const int first_row = std::clamp(item.top, 0, rows - 1);
    return first_row >= top && first_row < bottom;
}

// Band k's walk over the items, as they come, until no more will.
void draw_band_items(void*, int k) {
    BandReplay& b = band_replay;
    const auto ks = static_cast<std::size_t>(k);
    if (!b.shared[ks]) return;
    plat::Port& p = b.ports[ks];
    const int top = b.seam[ks], bottom = b.seam[ks + 1];
    if (b.erase) p.erase_rect(b.erase_rect);
    BandPen pen{&p, b.colours, &b.levels, &b.view};
    plat::LineRun run(p);
    PlainState last;
    double* const change = b.weigh ? b.change[ks].data() : nullptr;
    const BandItem* const items = b.queue[ks].get();
    for (std::uint32_t next = 0;;) {
        const std::uint32_t s = b.ready[ks].load(std::memory_order_acquire);
        const std::uint32_t ready = s & ~items_over;
        if (next == ready) {
            if (s & items_over) break;
            wait_for_items(ks, s);
            continue;
        }
        for (; next < ready; ++next) {
            const BandItem& item = items[next];
            if (change && starts_in(item, top, bottom, b.rows)) weigh_item(item, b.rows, change);
            if (item.fill) {
                const FillOps& f = band_fill(next, ready, ks);
                if (f.bottom - b.ov < top || f.top - b.ov >= bottom) continue;
                last.flush(run);
                draw_fill(f, p, run);
                last.colour = -1;
                continue;
            }
            if (item.bottom < top || item.top >= bottom || item.bottom < item.top) continue;
            pen.home = starts_in(item, top, bottom, b.rows);
            sketch_plain({item.block, item.rec, item.records, seg_record(item.block, item.rec)}, run, last, pen);
        }
    }
    last.flush(run);
    b.unknown[ks] += pen.unknown_count;
}

// What the bands drew, handed to the target; their unknown primitives reported.
void finish_band_replay() {
    BandReplay& b = band_replay;
    for (int k = 0; k < b.bands; ++k) {
        const auto ks = static_cast<std::size_t>(k);
        plat::Rect r{};
        if (b.shared[ks] && b.ports[ks].take_changed(&r))
            b.target->mark_changed(r.left, r.top + b.seam[ks], r.right, r.bottom + b.seam[ks]);
        for (int u = 0; u < b.unknown[ks]; ++u) zoommsg(msg_unknown_prim);
    }
}

}  // namespace

int last_replay_seam(int k) { return band_replay.seam[static_cast<std::size_t>(std::clamp(k, 0, max_replay_bands))]; }

namespace {

void share_band_rows(int k) {
    BandReplay& b = band_replay;
    const auto ks = static_cast<std::size_t>(k);
    b.ports[ks].share_rows(*b.target, b.seam[ks], b.seam[ks + 1]);
    b.shared[ks] = true;
}

template <class Wanted>
void replay_banded_items(int bands, Wanted&& wanted, bool mark, bool whole);

template <class Wanted>
void replay_banded(plat::Port* target, int bands, Wanted&& wanted, bool mark, bool whole, const plat::Rect* erase) {
    plat::Port* const offscreen = myCGrafPtr;
    myCGrafPtr = target;
    start_band_replay(target, bands);
    BandReplay& b = band_replay;
    const std::uint16_t thick = thickobject;
    // Into a canvas with rows never written the clear goes first, here: a
    // blank canvas stays as it is, any other has every row written after.
    if (erase && target->has_fresh_rows()) {
        target->erase_rect(*erase);
        erase = nullptr;
    }
    if (!target->has_fresh_rows()) {
        // Every row holds pixels already: the bands start at once and draw
        // the segments as they are handed over, each clearing its rows
        // first where the replay clears.
        if (erase) {
            b.erase = true;
            b.erase_rect = *erase;
        }
        if (whole) {
            weigh_seams(weights, false);
            weigh_along();
        }
        fix_seams();
        for (int k = 0; k < bands; ++k) share_band_rows(k);
        plat::start_bands(bands, draw_band_items, nullptr);
        for_each_shown(wanted, mark,
                       [&](const SegCtrlRec* e, SegPrimRec*, const SegBox& box) { hand_over_item(e, &box); });
        publish_queues(true);
        plat::finish_bands();
        weigh_walked();
    } else {
        replay_banded_items(bands, wanted, mark, whole);
    }
    thickobject = thick;
    finish_band_replay();
    thickobject = 0;
    myCGrafPtr = offscreen;
}

// The items of a whole replay into a canvas with rows never written, then
// the bands: only the bands something reaches get their rows.
template <class Wanted>
void replay_banded_items(int bands, Wanted&& wanted, bool mark, bool whole) {
    BandReplay& b = band_replay;
    const int rows = b.rows;
    // A band nothing reaches leaves its rows as they are: a canvas still
    // blank keeps its memory unused, and the window it is copied to too.
    // Where a segment has a filled piece its rows are known only once it is
    // kept: every band gets its rows.
    bool any_filled = false;
    std::array<bool, max_replay_bands> reached{};
    if (!b.aside) b.aside.reset(new BandItem[band_items_room]);
    for_each_shown(wanted, mark, [&](const SegCtrlRec* e, SegPrimRec*, const SegBox& box) {
        b.aside[b.naside++] = band_item(e, &box);
    });
    // A part of the view weighs only for this replay.
    Weights part;
    Weights& w = whole ? weights : part;
    weigh_items(w, whole);
    weigh_seams(w, true);
    fix_seams();
    for (std::uint32_t n = 0; n < b.naside; ++n) {
        const BandItem& item = b.aside[n];
        queue_item(item);
        if (item.fill) {
            any_filled = true;
        } else if (item.bottom >= 0 && item.top < rows && item.bottom >= item.top) {
            for (int k = band_of(item.top); k <= band_of(item.bottom); ++k) reached[static_cast<std::size_t>(k)] = true;
        }
    }
    for (int k = 0; k < bands; ++k)
        if (any_filled || reached[static_cast<std::size_t>(k)]) share_band_rows(k);
    publish_queues(true);
    plat::run_bands(bands, draw_band_items, nullptr);
}

// Ends the band threads' work on a replay going along; what they drew is
// handed over later. With `whole` (every object was handed over), what
// they weighed is kept for the next replay.
void end_walk(bool whole) {
    BandReplay& b = band_replay;
    if (!b.running) return;
    publish_queues(true);
    plat::finish_bands();
    if (whole) weigh_walked();
    b.running = false;
    stop_list_readers = nullptr;
}
void stop_along() { end_walk(false); }

// Another replay while the bands go along ends their walk first (they
// share its state) and hands over what they drew; the redraw then replays
// everything at its end.
void cut_along_short() {
    BandReplay& b = band_replay;
    if (!b.running) return;
    stop_along();
    finish_band_replay();
    b.due = false;
}

}  // namespace

bool last_replay_along = false;

namespace {

// Whole redraws on a machine whose cores all look taken: whether the bands
// go along is learnt from what such redraws cost an object each way.
plat::BusyChoice busy_choice;
struct BusyRedraw {
    bool timed = false;
    bool banded = false;
    int objects = 0;
    std::chrono::steady_clock::time_point began;
} busy_redraw;

// Bands along the recording on a busy machine: about the share of the
// processors our session gets beside another one, less the recording's.
int busy_bands() { return std::max(1, plat::band_workers() / 2 - 1); }

}  // namespace

void whole_redraw_done(bool complete) {
    BusyRedraw& r = busy_redraw;
    if (!r.timed) return;
    r.timed = false;
    if (!complete) return;
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - r.began).count();
    busy_choice.note(r.banded, ns / std::max(1, r.objects));
}

bool begin_replay_along(int objects, const plat::Rect* erase) {
    last_replay_along = false;
    BandReplay& b = band_replay;
    if (replay_bands == 1 || listdriver.sketchlist != _sketchlist || !listavail() || b.running) return false;
    plat::Port* const target = myCGrafPtr;
    if (!target || !plat::fast_lines() || printing || vector_target || drawourrgn || target->recording_region() ||
        target->recording_picture() || target->sharing() || !(target->pen_size() == plat::Point{1, 1}))
        return false;
    const int rows = target->height();
    int bands = 0;
    if (replay_bands > 1) {
        bands = std::min(replay_bands, rows);
    } else {
        // The calling thread records: the bands get the other free cores.
        if (objects < min_banded_objects || plat::band_workers() == 1) return false;
        const int free = plat::band_workers_now();
        if (free > 1) {
            busy_redraw.timed = false;
            bands = std::min(free - 1, rows / min_band_rows);
        } else if (rows >= min_band_rows) {
            // Timed from the first call: a redraw over a grid asks again
            // after its clear.
            BusyRedraw& r = busy_redraw;
            if (!r.timed) {
                r = {true, busy_choice.banded(), objects, std::chrono::steady_clock::now()};
            }
            if (r.banded) bands = std::min(busy_bands(), rows / min_band_rows);
        }
    }
    if (bands < 1) return false;
    start_band_replay(target, bands);
    weigh_seams(weights, false);
    fix_seams();
    weigh_along();
    // What each band will draw is not known yet: every band gets its rows.
    for (int k = 0; k < bands; ++k) share_band_rows(k);
    if (erase) {
        b.erase = true;
        b.erase_rect = *erase;
    }
    b.running = b.due = true;
    stop_list_readers = stop_along;
    last_replay_bands = bands;
    last_replay_along = true;
    plat::start_bands(bands, draw_band_items, nullptr);
    return true;
}

void replay_along(int index) {
    BandReplay& b = band_replay;
    if (!b.running || b.count >= band_items_room) return;
    // What the whole replay marks and draws of this object.
    const SegCtrlRec* e = seg_entry(index);
    if (!has_segment(e)) {
        put_on_screen(index, 0);
        hand_over_item(nullptr, nullptr);
    } else if (const SegBox& box = *seg_box(index); limits_meet(box, panvp)) {
        put_on_screen(index, 1);
        hand_over_item(seg_word(e->b, 3) > 0 ? e : nullptr, &box);
    } else {
        hand_over_item(nullptr, nullptr);
    }
}

bool end_replay_along(bool whole) {
    BandReplay& b = band_replay;
    if (!b.due) return false;
    end_walk(whole);
    b.due = false;
    finish_band_replay();
    if (!whole) return false;
    const Replaying replaying;
    plat::PortSaver port(myCGrafPtr);
    replaying.finish();
    return true;
}

void _findseg(std::int16_t* index, double x, double y) {
    const std::int16_t given = *index;
    std::int16_t n = given;
    move_forward(&n);
    const std::int16_t start = n;
    t_vp = panvp;
    pworld_screen(&x, &y);
    const int tol = 3 << zoom;
    const std::int16_t l = iround(x - tol), r = iround(x + tol), b = iround(y - tol), t = iround(y + tol);
    panvp = {l, r, b, t, cut16(r - l), cut16(t - b)};
    clipped = 0;
    bool hit = false;
    if (number_of_objects > first_object_slot && n >= first_object_slot) {
        do {
            const SegCtrlRec* e = seg_entry(n);
            if (get_on_screen(n) && has_segment(e) && valid_object((seg_word(e->b, 0) >> 11) & 15)) {
                showseg(mode_trace, n);
                hit = clipped != 0;
            }
            if (hit) break;
            if (++n >= number_of_objects) n = first_object_slot;
        } while (n != start);
    }
    if (hit) {
        *index = n;
        clipped = 1;
    } else {
        *index = given;
        clipped = 0;
    }
    panvp = t_vp;
}

void setfindfence(double xl, double yb, double xr, double yt, std::int16_t mode) {
    set_valid_objects();
    watch_on();
    cur_stop();
    t_vp = panvp;
    double x1 = xl, y1 = yb, x2 = xr, y2 = yt;
    pworld_screen(&x1, &y1);
    pworld_screen(&x2, &y2);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const auto tr = [](double v) { return cut16(trunc_i32(v)); };
    const ViewportRec fence{tr(x1), tr(x2), tr(y1), tr(y2), cut16(tr(x2) - tr(x1)), cut16(tr(y2) - tr(y1))};
    grpchanged = 0;
    for (int i = first_object_slot; i < number_of_objects; ++i) {
        clipped = 0;
        const SegCtrlRec* e = seg_entry(i);
        if (get_on_screen(i) && has_segment(e) && valid_object((seg_word(e->b, 0) >> 11) & 15)) {
            panvp = fence;
            showseg(mode_trace, static_cast<std::int16_t>(i));
            panvp = t_vp;
        }
        if (mode == 5) adjust_group(static_cast<std::int16_t>(i), clipped);
        if (mode == 6) adjust_group(static_cast<std::int16_t>(i), clipped ? 0 : 1);
    }
    if (grpchanged && mode == 5) {
        gfnce_link(xl, yb, xr - xl, yt - yb, 0.0);
    }
    panvp = t_vp;
    cur_go();
    watch_off();
}

}  // namespace drav
