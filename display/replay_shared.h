// What the display list's replay files share: a segment's records, the
// view a replay draws in, a filled segment's kept drawing, the plain
// drawing of segments without fills, and the steps one file calls in
// another. Only list_replay.cpp, whole_replay.cpp and band_replay.cpp
// include it.
#pragma once

#include <algorithm>
#include <bitset>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/list_view.h"
#include "display/pan_canvas.h"
#include "display/screen.h"
#include "platform/core/raster.h"
#include "platform/core/region.h"
#include "store/record_store.h"
#include "store/selection_state.h"

namespace drav::replay {

inline std::int16_t clamp16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

inline std::int16_t cut16(int v) { return static_cast<std::int16_t>(v); }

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
    std::vector<plat::LineRun::Ends> ends;  // the first nends in use
    std::size_t nends = 0;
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
        nends = 0;
        nregions = 0;
        unknown = 0;
    }
    void reach(int a, int b) {
        top = std::min({top, a, b});
        bottom = std::max({bottom, a, b});
    }
    void line(const plat::LineRun::Ends& e) {
        *more_lines(1) = e;
        reach(e.v0, e.v1);
    }
    // Room for n more lines in turn, to be written by the caller, who also
    // widens top and bottom to their rows.
    plat::LineRun::Ends* more_lines(std::size_t n) {
        if (ops.empty() || ops.back().kind != lines || ops.back().first + ops.back().count != nends)
            ops.push_back({lines, static_cast<std::uint32_t>(nends), 0});
        const std::size_t at = nends;
        nends += n;
        // The ends of earlier fills are written over, not cleared and grown
        // again; grown by half at least, so that lines kept one at a time do
        // not grow it each.
        if (ends.size() < nends) ends.resize(std::max(nends, ends.size() + ends.size() / 2));
        ops.back().count += static_cast<std::uint32_t>(n);
        return ends.data() + at;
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
        // The rows its edges span hold every row it paints: found without
        // scanning the area as its exact bounds would.
        int lo = INT_MAX, hi = INT_MIN;
        for (const plat::Region::Edge& e : area.edges()) {
            lo = std::min({lo, int{e.a.v}, int{e.b.v}});
            hi = std::max({hi, int{e.a.v}, int{e.b.v}});
        }
        if (lo < hi) reach(lo, hi - 1);
    }
};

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

// Asks for the records some way past r, which a replay reads next.
inline void prefetch_ahead(const SegPrimRec* r) { __builtin_prefetch(reinterpret_cast<const char*>(r) + 1024); }

inline bool has_segment(const SegCtrlRec* e) { return e && (seg_word(e->b, 0) & 0x8000); }

// The first record of an entry, or nullptr when it has none.
inline SegPrimRec* first_record(const SegCtrlRec& e) {
    return seg_word(e.b, 3) == 0 ? nullptr : seg_record(seg_word(e.b, 1), seg_word(e.b, 2));
}
inline SegRecords records_of(const SegCtrlRec* e) {
    return e ? records_of(*e, first_record(*e)) : SegRecords{0, 0, 0, nullptr};
}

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

// A line record's words 1-4 as port ends. At zoom 0 they are the offsets
// alone, cut to 16 bits: the same as 16-bit arithmetic throughout, so SSE2
// turns the four words at once where it is there.
class PortEnds {
public:
    explicit PortEnds(const ReplayView& v)
        : v_(v)
#if defined(__SSE2__)
          ,
          add_(_mm_setr_epi16(v.dx, v.dy, v.dx, v.dy, v.dx, v.dy, v.dx, v.dy)),
          rows_(_mm_setr_epi16(-1, static_cast<short>(v.H), -1, static_cast<short>(v.H), -1, static_cast<short>(v.H),
                               -1, static_cast<short>(v.H))),
          xs_(_mm_setr_epi16(-1, 0, -1, 0, -1, 0, -1, 0))
#endif
    {
    }
    // At zoom 0.
    void put_unzoomed(const SegPrimRec& r, plat::LineRun::Ends* out) const {
#if defined(__SSE2__)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                         turn(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r.b + 2))));
#else
        *out = {cut16(w(r, 1) + v_.dx), clamp16(v_.H - cut16(w(r, 2) + v_.dy)), cut16(w(r, 3) + v_.dx),
                clamp16(v_.H - cut16(w(r, 4) + v_.dy))};
#endif
    }
    // The same for the two records from r on.
    void put_two_unzoomed(const SegPrimRec* r, plat::LineRun::Ends* out) const {
#if defined(__SSE2__)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         turn(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r[0].b + 2)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r[1].b + 2)))));
#else
        put_unzoomed(r[0], out);
        put_unzoomed(r[1], out + 1);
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
    // Big-endian words to view ends: x the word moved, y the rows from the
    // top less the word moved, saturating (a view carried past the canvas
    // can put a line's far end more rows away than 16 bits hold). One
    // saturating subtraction does both: -1 - ~x is x, never out of range.
    __m128i turn(__m128i v) const {
        v = _mm_add_epi16(_mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)), add_);
        return _mm_subs_epi16(rows_, _mm_xor_si128(v, xs_));
    }
    const __m128i add_, rows_, xs_;
#endif
};

// Draws a segment through pen's port, its lines batched in `last`; false,
// stopped, at a filled piece: the caller then draws the segment whole.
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
    // Where this segment's lines begin in the batch, and its parts.
    std::size_t own = n, own_parts = last.nparts;
    const auto flush = [&] {
        last.lines = n;
        last.flush(run);
        n = own = own_parts = 0;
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
                // The records are read once, in order, faster than the
                // processor fetches them unasked: asked for well ahead.
                if (unzoomed) {
                    do {
                        prefetch_ahead(r);
                        if (stop - r >= 2 && (r[1].b[1] & 15) == seg_line) {
                            ends.put_two_unzoomed(r, out);
                            r += 2;
                            out += 2;
                        } else {
                            ends.put_unzoomed(*r++, out++);
                        }
                    } while (r != stop && (r->b[1] & 15) == seg_line);
                } else {
                    do {
                        prefetch_ahead(r);
                        ends.put_zoomed(*r++, out++);
                    } while (r != stop && (r->b[1] & 15) == seg_line);
                }
                n = static_cast<std::size_t>(out - last.batch);
                --r;  // the loop steps past the last one
            } else if (type == seg_attr) {
                // A segment with a filled piece is drawn whole by the replay
                // with its fill: the plain drawing stops here, and its lines
                // still waiting are left to that drawing (those already
                // drawn are drawn again). A colour change among them ends
                // the batch where the segment begins, in the colour it had.
                if (seg_word(r->b, 1) & 0xF000) {
                    if (last.nparts > own_parts) {
                        last.parts[own_parts].end = own;
                        last.nparts = own_parts + 1;
                    }
                    n = own;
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

// Which segments a whole replay takes, by their limits: a reference to the
// caller's test, so that the replay in bands need not be a template.
class SegFilter {
public:
    template <class F>
    SegFilter(const F& f)
        : f_(&f), call_([](const void* g, const SegBox& b) { return (*static_cast<const F*>(g))(b); }) {}
    bool operator()(const SegBox& b) const { return call_(f_, b); }

private:
    const void* f_;
    bool (*call_)(const void*, const SegBox&);
};

// In list_replay.cpp.
extern std::uint16_t sketchit;
// The view's pixels as the clipping computes them (on a band thread keeping
// a filled drawing, from its replay's copy of the view).
int vx(int px);
int vy(int py);
void showseg_entry(std::int16_t mode, const SegCtrlRec* e);
// The screen drawing of the filled segment s kept into f, as drawn in view.
void keep_fill(FillOps& f, const ReplayView& view, const SegRecords& s);
// Whether the last segment replayed on this thread had a filled piece.
std::uint16_t thick_object();
void set_thick_object(std::uint16_t v);

// In whole_replay.cpp.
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

// In band_replay.cpp.
// How many bands a whole replay into target may be cut into; 1 keeps it on
// the calling thread.
int replay_band_count(const plat::Port* target, bool whole);
// Replays, in list order, the segments meeting the view whose limits
// `wanted` accepts, into `target` (standing in for the offscreen
// copy); with `mark`, marks every object on screen or not; `whole` when
// `wanted` takes every segment; with `erase`, that rectangle of the target
// cleared first (by the bands, each in its own rows).
void replay_banded(plat::Port* target, int bands, const SegFilter& wanted, bool mark, bool whole,
                   const plat::Rect* erase);
// Ends the bands' walk along a recording, if one is going.
void cut_along_short();

}  // namespace drav::replay
