// Replay of one recorded segment: drawing, erasing, XOR and testing it
// against the visible part of the pan canvas, filled outlines of wide
// pieces; the pick test, fences and recolouring.
#include "display/list_replay.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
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
#include "display/list_rest.h"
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
#include "store/fences.h"
#include "store/group_build.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"

namespace drav {

using namespace replay;

namespace replay {
// Set while a whole replay draws: _showseg then leaves the screen alone.
std::uint16_t sketchit = 0;
}  // namespace replay

namespace {

// The replay's state while it clips and joins a segment's pieces is each
// thread's own: band threads replay filled segments too.
thread_local std::uint16_t thickobject = 0;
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

// Set while a filled segment's screen drawing is being kept.
thread_local FillOps* capture = nullptr;

// `segclipped` is the calling thread's: band threads keeping a drawing
// leave it alone.
void note_clipped(std::uint16_t v) {
    if (!capture) segclipped = v;
}

// The view the clipping reads: the globals, but on a band thread keeping a
// filled drawing, its replay's copy of them.
thread_local const ReplayView* clip_view = nullptr;
const ViewportRec& clip_vp() { return clip_view ? clip_view->vp : panvp; }
int view_top() { return clip_view ? clip_view->H : qdviewport.yt; }

}  // namespace

int replay::vx(int px) { return clip_view ? clip_view->x(px) : scaled_down(px - panvp.xl, zoom_shift(), zoomround); }
int replay::vy(int py) { return clip_view ? clip_view->y(py) : scaled_down(py - panvp.yb, zoom_shift(), zoomround); }

namespace {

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
        const bool cut = (c1 | c2) != 0;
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
            // An outline that only grazes the view, cut to one point on its
            // edge, does not enter it: as a piece, that point would steer
            // the joins of the pieces either side through a corner.
            if (kept && cut && thickobject && x1 == x2 && y1 == y2) return false;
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

#if defined(__SSE2__)
// The view ends of n line records into out, two(a, b) giving those of two
// records as eight lanes; *lo and *hi, where given, widened to the rows
// they reach.
template <class Two>
void ends_in_pairs(const SegPrimRec* r, std::size_t n, plat::LineRun::Ends* out, int* lo, int* hi, Two&& two) {
    // The rows: y lanes as they are, x lanes at the ends so they change neither.
    const __m128i y16 = _mm_setr_epi16(0, -1, 0, -1, 0, -1, 0, -1);
    const __m128i x_top = _mm_setr_epi16(32767, 0, 32767, 0, 32767, 0, 32767, 0);
    const __m128i x_bottom = _mm_setr_epi16(-32768, 0, -32768, 0, -32768, 0, -32768, 0);
    __m128i least = _mm_set1_epi16(32767), most = _mm_set1_epi16(-32768);
    const auto reach = [&](__m128i p) {
        if (!lo) return;
        p = _mm_and_si128(y16, p);
        least = _mm_min_epi16(least, _mm_or_si128(p, x_top));
        most = _mm_max_epi16(most, _mm_or_si128(p, x_bottom));
    };
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128i p = two(r[i], r[i + 1]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), p);
        reach(p);
    }
    if (i < n) {
        const __m128i p = two(r[i], r[i]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), p);
        reach(p);
    }
    if (!lo || !n) return;
    alignas(16) std::int16_t l8[8], h8[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(l8), least);
    _mm_store_si128(reinterpret_cast<__m128i*>(h8), most);
    *lo = std::min({*lo, int{l8[1]}, int{l8[3]}, int{l8[5]}, int{l8[7]}});
    *hi = std::max({*hi, int{h8[1]}, int{h8[3]}, int{h8[5]}, int{h8[7]}});
}
#endif

// The view ends of n line records, each as zoomclip puts an unclipped line
// (y down from top), four words at a time where the processor has lanes;
// *lo and *hi, where given, widened to the rows they reach.
void line_ends(const SegPrimRec* r, std::size_t n, int xl, int yb, int shift, int round, int top,
               plat::LineRun::Ends* out, int* lo, int* hi) {
#if defined(__SSE2__)
    const auto words = [](const SegPrimRec& q) {
        const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q.b + 2));
        return _mm_or_si128(_mm_slli_epi16(w, 8), _mm_srli_epi16(w, 8));
    };
    if (shift == 0 && round == 0 && top >= -32768 && top <= 32767) {
        // Nothing scaled: a view end is then the word less the view's corner
        // cut to 16 bits, and a row top less that clamped to 16 bits, which
        // is 16-bit arithmetic throughout (the row a saturating subtraction).
        const __m128i off =
            _mm_setr_epi16(cut16(xl), cut16(yb), cut16(xl), cut16(yb), cut16(xl), cut16(yb), cut16(xl), cut16(yb));
        const __m128i tops = _mm_set1_epi16(static_cast<short>(top));
        const __m128i ys = _mm_setr_epi16(0, -1, 0, -1, 0, -1, 0, -1);
        ends_in_pairs(r, n, out, lo, hi, [&](const SegPrimRec& a, const SegPrimRec& b) {
            const __m128i w = _mm_sub_epi16(_mm_unpacklo_epi64(words(a), words(b)), off);
            return _mm_or_si128(_mm_andnot_si128(ys, w), _mm_and_si128(ys, _mm_subs_epi16(tops, w)));
        });
        return;
    }
    const __m128i off = _mm_setr_epi32(xl, yb, xl, yb);
    const __m128i rnd = _mm_set1_epi32(round);
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m128i ys = _mm_setr_epi32(0, -1, 0, -1);
    const __m128i tops = _mm_set1_epi32(top);
    const __m128i zero = _mm_setzero_si128();
    const auto four = [&](const SegPrimRec& q) {
        const __m128i w = words(q);
        const __m128i v = _mm_sub_epi32(_mm_srai_epi32(_mm_unpacklo_epi16(w, w), 16), off);
        const __m128i up = _mm_sra_epi32(_mm_add_epi32(v, rnd), count);
        const __m128i down = _mm_sub_epi32(zero, _mm_sra_epi32(_mm_sub_epi32(rnd, v), count));
        const __m128i below = _mm_cmplt_epi32(v, zero);
        __m128i s = _mm_or_si128(_mm_and_si128(below, down), _mm_andnot_si128(below, up));
        s = _mm_srai_epi32(_mm_slli_epi32(s, 16), 16);
        // The pack's saturation is clamp16 for y and changes no x.
        return _mm_or_si128(_mm_andnot_si128(ys, s), _mm_and_si128(ys, _mm_sub_epi32(tops, s)));
    };
    ends_in_pairs(r, n, out, lo, hi,
                  [&](const SegPrimRec& a, const SegPrimRec& b) { return _mm_packs_epi32(four(a), four(b)); });
#else
    const auto x = [&](const SegPrimRec& q, int k) {
        return cut16(scaled_down(static_cast<std::int16_t>(seg_word(q.b, k)) - xl, shift, round));
    };
    const auto y = [&](const SegPrimRec& q, int k) {
        return clamp16(top - cut16(scaled_down(static_cast<std::int16_t>(seg_word(q.b, k)) - yb, shift, round)));
    };
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = {x(r[i], 1), y(r[i], 2), x(r[i], 3), y(r[i], 4)};
        if (!lo) continue;
        *lo = std::min({*lo, int{out[i].v0}, int{out[i].v1}});
        *hi = std::max({*hi, int{out[i].v0}, int{out[i].v1}});
    }
#endif
}

// The lines of r up to end, or up to the first record that is not a line,
// of a piece not filled, drawn on the screen alone: each as zoomclip, which
// clips none of them, and emit_line would put it, without the calls. The
// record after the last one taken.
const SegPrimRec* plain_lines(const SegPrimRec* r, const SegPrimRec* const end) {
    const ViewportRec& vp = clip_vp();
    const int xl = vp.xl, yb = vp.yb;
    const int shift = clip_view ? clip_view->shift : zoom_shift();
    const int round = clip_view ? clip_view->round : zoomround;
    const auto is_line = [](const SegPrimRec& q) { return (q.b[1] & 15) == seg_line; };
    // The lines from r on, up to room of them.
    const auto run = [&](std::size_t room) {
        const std::size_t most = std::min(room, static_cast<std::size_t>(end - r));
        std::size_t n = 0;
        while (n < most && is_line(r[n])) prefetch_ahead(r + n++);
        return n;
    };
    if (capture) {
        const int top = view_top();
        while (const std::size_t n = run(end - r)) {
            line_ends(r, n, xl, yb, shift, round, top, capture->more_lines(n), &capture->top, &capture->bottom);
            r += n;
        }
    } else {
        const int top = qdviewport.yt;
        while (r != end && is_line(*r)) {
            if (direct_count == std::size(direct_batch)) flush_direct();
            const std::size_t n = run(std::size(direct_batch) - direct_count);
            line_ends(r, n, xl, yb, shift, round, top, direct_batch + direct_count, nullptr, nullptr);
            direct_count += n;
            r += n;
        }
    }
    return r;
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
    // Lines of pieces not filled are drawn unclipped and bound no area.
    const bool drawn = mode != mode_trace && to_screen();
    const auto one = [&](const SegPrimRec& r) {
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
    };
    walk_runs(s, [&](const SegPrimRec* r, int count) {
        for (const SegPrimRec* const end = r + count; r != end;) {
            if (drawn && shown && !thickobject && (capture || direct_lines) && (r->b[1] & 15) == seg_line) {
                surrounds = 0;
                r = plain_lines(r, end);
                note_clipped(1);
                continue;
            }
            one(*r++);
        }
        return true;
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

}  // namespace

void replay::showseg_entry(std::int16_t mode, const SegCtrlRec* e) { showseg_records(mode, records_of(e)); }

void replay::keep_fill(FillOps& f, const ReplayView& view, const SegRecords& s) {
    capture = &f;
    clip_view = &view;
    showseg_records(mode_draw, s);
    clip_view = nullptr;
    capture = nullptr;
    thickobject = 0;
}

std::uint16_t replay::thick_object() { return thickobject; }
void replay::set_thick_object(std::uint16_t v) { thickobject = v; }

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
    // Objects left for after the view have no segment yet: a fence over
    // them must find them all the same.
    complete_list();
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
