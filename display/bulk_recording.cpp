// The recorders that write many lines a call straight into the list's
// blocks: runs of lines and polylines, stroke texts plain and dashed, and
// a dashed line's pieces.
#include "display/display_list.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/list_recorder.h"
#include "display/pan_canvas.h"
#include "store/geometry.h"

namespace drav {

using namespace recorder;

#if defined(__x86_64__) && defined(__GNUC__)
bool wide_strokes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#else
bool wide_strokes = false;
#endif
bool wide_dashes = wide_strokes;

namespace {

#if defined(__SSE2__)
// The canvas conversion of record_lines, held in registers.
struct LineConv {
    __m128d mul, add;
    __m128i lo, hi;  // lanes x1 y1 x2 y2 of the limits
};

inline LineConv line_conv() {
    LineConv c;
    c.mul = _mm_setr_pd(pwvxm, pwvym);
    c.add = _mm_setr_pd(pwvxa, pwvya);
    c.lo = _mm_load_si128(reinterpret_cast<const __m128i*>(seglo));
    c.hi = _mm_load_si128(reinterpret_cast<const __m128i*>(seghi));
    return c;
}

inline void keep_limits(const LineConv& c) {
    _mm_store_si128(reinterpret_cast<__m128i*>(seglo), c.lo);
    _mm_store_si128(reinterpret_cast<__m128i*>(seghi), c.hi);
}

// The canvas pixel of world point v, in lanes 0 and 1: canvas_pixel's
// multiply, add and rounding, both coordinates side by side.
// checked false: the caller knows v lies within the 16-bit range.
template <bool checked = true>
[[gnu::always_inline]] inline __m128i point_pixel(__m128d v, const LineConv& c) {
    const __m128d sign = _mm_set1_pd(-0.0), half = _mm_set1_pd(0.5), range = _mm_set1_pd(32767.0);
    const __m128d a = _mm_add_pd(_mm_mul_pd(v, c.mul), c.add);
    if (!checked || _mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, a), range)) == 3) [[likely]] {
        const __m128i w = _mm_cvttpd_epi32(_mm_add_pd(a, _mm_or_pd(_mm_and_pd(a, sign), half)));
        return _mm_packs_epi32(w, w);
    }
    return _mm_setr_epi16(canvas_pixel(_mm_cvtsd_f64(a)), canvas_pixel(_mm_cvtsd_f64(_mm_unpackhi_pd(a, a))), 0, 0, 0,
                          0, 0, 0);
}

// The line record from pixel pair w (lanes x1 y1 x2 y2) at p, in one
// 16-byte store (six zero bytes past it, into the next record's place or
// the block's slack).
[[gnu::always_inline]] inline void put_pixels(std::uint8_t* p, __m128i w) {
    const __m128i big = _mm_or_si128(_mm_slli_epi16(w, 8), _mm_srli_epi16(w, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_or_si128(_mm_slli_si128(big, 2), _mm_cvtsi32_si128(big16(seg_line))));
}

// The line record from world (x1, y1) to (x2, y2), as pairs: both ends
// converted side by side, the same multiply, add and rounding as
// canvas_pixel's, lane by lane.
// checked false: the caller knows all four lie within the 16-bit range.
template <bool checked = true>
[[gnu::always_inline]] inline void put_line(std::uint8_t* p, __m128d from, __m128d to, LineConv& c) {
    const __m128d sign = _mm_set1_pd(-0.0), half = _mm_set1_pd(0.5), range = _mm_set1_pd(32767.0);
    __m128d a = _mm_add_pd(_mm_mul_pd(from, c.mul), c.add);
    __m128d b = _mm_add_pd(_mm_mul_pd(to, c.mul), c.add);
    __m128i w;
    if (!checked || _mm_movemask_pd(_mm_and_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, a), range),
                                               _mm_cmplt_pd(_mm_andnot_pd(sign, b), range))) == 3) [[likely]] {
        a = _mm_add_pd(a, _mm_or_pd(_mm_and_pd(a, sign), half));
        b = _mm_add_pd(b, _mm_or_pd(_mm_and_pd(b, sign), half));
        w = _mm_packs_epi32(_mm_unpacklo_epi64(_mm_cvttpd_epi32(a), _mm_cvttpd_epi32(b)), _mm_setzero_si128());
    } else {
        w = _mm_setr_epi16(canvas_pixel(_mm_cvtsd_f64(a)), canvas_pixel(_mm_cvtsd_f64(_mm_unpackhi_pd(a, a))),
                           canvas_pixel(_mm_cvtsd_f64(b)), canvas_pixel(_mm_cvtsd_f64(_mm_unpackhi_pd(b, b))), 0, 0,
                           0, 0);
    }
    c.lo = _mm_min_epi16(c.lo, w);
    c.hi = _mm_max_epi16(c.hi, w);
    const __m128i big = _mm_or_si128(_mm_slli_epi16(w, 8), _mm_srli_epi16(w, 8));
    // One 16-byte store: the record, then six zero bytes into the next
    // record's place (not written yet) or the block's slack.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_or_si128(_mm_slli_si128(big, 2), _mm_cvtsi32_si128(big16(seg_line))));
}
#endif

// m lines that all fit the current block, recorded with the recorder's
// state in locals: what grow would write for each, in turn.
void record_lines(const double* q, int m) {
    std::uint8_t* p = wblock + lreccnt * 10;
#if defined(__SSE2__)
    LineConv c = line_conv();
    for (const double* end = q + 4 * m; q != end; q += 4, p += 10) {
        write_ahead(p);
        put_line(p, _mm_loadu_pd(q), _mm_loadu_pd(q + 2), c);
    }
    keep_limits(c);
#else
    const double xm = pwvxm, xa = pwvxa, ym = pwvym, ya = pwvya;
    for (const double* end = q + 4 * m; q != end; q += 4, p += 10) {
        const int px1 = canvas_pixel(q[0] * xm + xa), py1 = canvas_pixel(q[1] * ym + ya);
        const int px2 = canvas_pixel(q[2] * xm + xa), py2 = canvas_pixel(q[3] * ym + ya);
        write_ahead(p);
        put_prim(p, seg_line, px1, py1, px2, py2);
        widen_limits(px1, py1, px2, py2);
    }
#endif
    lreccnt += m;
    segcnt = static_cast<std::uint16_t>(segcnt + m);
}

}  // namespace

void growseg_now(double x1, double y1, double x2, double y2) {
    if (listdriver.growseg != _growseg) {
        growseg(x1, y1, x2, y2);
        return;
    }
#if defined(__SSE2__)
    // grow's steps, the line written as the run recorder writes it.
    if (!ready_to_grow()) return;
    LineConv c = line_conv();
    put_line(next_record(), _mm_setr_pd(x1, y1), _mm_setr_pd(x2, y2), c);
    keep_limits(c);
#else
    grow(seg_line, x1, y1, x2, y2);
#endif
}

int growsegs(const double* xy, int n) {
    if (listdriver.growseg != _growseg) {
        for (int i = 0; i < n; ++i, xy += 4) {
            if (!listing) return i;
            growseg(xy[0], xy[1], xy[2], xy[3]);
        }
        return n;
    }
    // grow's steps for each line, the lines that fit a block taken together.
    int i = 0;
    while (i < n) {
        if (!listing) return i;
        if (segfirst | objfirst) grow_heads();
        if (!room()) {
            // This line is lost with the list; the caller draws the rest.
            listing = 0;
            return i + 1;
        }
        const int m = std::min(n - i, seg_recs_per_block - lreccnt);
        record_lines(xy + 4 * i, m);
        i += m;
    }
    return n;
}

int growpolylines(const double* from, const int* ends, int runs, const double* xy, int first, int* lines) {
    *lines = 0;
#if defined(__SSE2__)
    if (listdriver.growseg != _growseg) return -1;
    // growsegs' steps, each point turned into its pixel once: the line to
    // it and the line from it take the same pixel either way.
    LineConv c = line_conv();
    for (int k = 0; k < runs; first = ends[k++]) {
        const int n = ends[k] - first;
        __m128i at = point_pixel(_mm_loadu_pd(from + 2 * k), c);
        int i = 0;
        while (i < n) {
            if (!listing) {
                keep_limits(c);
                *lines = i;
                return k;
            }
            if (segfirst | objfirst) grow_heads();
            if (!room()) {
                keep_limits(c);
                listing = 0;
                *lines = i + 1;
                return k;
            }
            const int m = std::min(n - i, seg_recs_per_block - lreccnt);
            std::uint8_t* p = wblock + lreccnt * 10;
            for (const double *q = xy + 2 * (first + i), *end = q + 2 * m; q != end; q += 2, p += 10) {
                const __m128i to = point_pixel(_mm_loadu_pd(q), c);
                const __m128i w = _mm_unpacklo_epi32(at, to);
                at = to;
                c.lo = _mm_min_epi16(c.lo, w);
                c.hi = _mm_max_epi16(c.hi, w);
                write_ahead(p);
                put_pixels(p, w);
            }
            lreccnt += m;
            segcnt = static_cast<std::uint16_t>(segcnt + m);
            i += m;
        }
    }
    keep_limits(c);
    return runs;
#else
    (void)from, (void)ends, (void)runs, (void)xy, (void)first;
    return -1;
#endif
}

#if defined(__SSE2__)
namespace {
// draw_text's step for one stroke, the two coordinates side by side (the
// turn's difference taken as the sum with the product's sign flipped).
struct StrokeTurn {
    __m128d scale, cs, sc, flip;
    explicit StrokeTurn(const StrokePlace& at)
        : scale(_mm_setr_pd(at.sx, at.sy)),
          cs(_mm_setr_pd(at.c, at.s)),
          sc(_mm_setr_pd(at.s, at.c)),
          flip(_mm_setr_pd(-0.0, 0.0)) {}
    template <bool turned>
    [[gnu::always_inline]] __m128d step(__m128d pen, const StrokeStep* s) const {
        return add<turned>(pen,
                           _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&s->dx)))));
    }
    // step for the step's dx dy, widened.
    template <bool turned>
    [[gnu::always_inline]] __m128d add(__m128d pen, __m128d dxy) const {
        __m128d d = _mm_mul_pd(dxy, scale);
        if constexpr (turned)
            d = _mm_add_pd(_mm_mul_pd(_mm_unpacklo_pd(d, d), cs),
                           _mm_xor_pd(_mm_mul_pd(_mm_unpackhi_pd(d, d), sc), flip));
        return _mm_add_pd(pen, d);
    }
};
}  // namespace
#endif

#if defined(__SSE2__)
namespace {
// count steps of a character from s on, as a character of their own.
StrokeGlyph part_of(const StrokeStep* s, int count) {
    StrokeGlyph r{s, count, 0, -1, -1, false};
    for (int k = 0; k < count; ++k) {
        if (s[k].lift >= 0) continue;
        ++r.downs;
        if (r.first < 0) r.first = k;
        if (r.last >= 0 && k - r.last > 2) r.lone = true;
        r.last = k;
    }
    return r;
}

// put_pixels in one byte shuffle, for a caller built for a processor that
// has one: w's lanes past x2 y2 are zero, and byte 15 gives the type's
// place its zeros.
[[gnu::always_inline]] inline void put_pixels_shuffled(std::uint8_t* p, __m128i w) {
    using Bytes = char __attribute__((vector_size(16)));
    const Bytes b = reinterpret_cast<Bytes>(w);
    const __m128i big =
        reinterpret_cast<__m128i>(__builtin_shufflevector(b, b, 15, 15, 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(big, _mm_cvtsi32_si128(big16(seg_line))));
}

// The 16 bytes put_pixels stores, in one byte shuffle alone: w's lane 4
// holds the type, whose high byte gives the zeros past the record.
[[gnu::always_inline]] inline __m128i typed_record(__m128i w) {
    using Bytes = char __attribute__((vector_size(16)));
    const Bytes b = reinterpret_cast<Bytes>(w);
    return reinterpret_cast<__m128i>(__builtin_shufflevector(b, b, 9, 8, 1, 0, 3, 2, 5, 4, 7, 6, 9, 9, 9, 9, 9, 9));
}

// The pen-down steps of n characters, four characters a turn: a long
// text's are counted with each call.
[[gnu::always_inline]] inline int downs_of(const StrokeGlyph* glyphs, int n) {
    int downs = 0, k = 0;
    for (; k + 4 <= n; k += 4)
        downs += glyphs[k].downs + glyphs[k + 1].downs + glyphs[k + 2].downs + glyphs[k + 3].downs;
    for (; k < n; ++k) downs += glyphs[k].downs;
    return downs;
}

// growstrokes where the current block has room for all the lines. wide:
// built into a caller for a processor with AVX2 (no fused multiply-add:
// the results stay those of the baseline's own operations).
template <bool wide>
[[gnu::always_inline]] inline bool strokes_lines(const StrokeGlyph* glyphs, int n, double x0, double y0, double ax,
                                                 double ay, const StrokePlace& at, double* px, double* py) {
    if (listdriver.growseg != _growseg || !listing) return false;
    const int downs = downs_of(glyphs, n);
    if (downs > 0) {
        if (segfirst | objfirst) grow_heads();
        if (!listing || !wblock || lreccnt + downs > seg_recs_per_block) return false;
    }
    // draw_text's steps for each character and stroke, and growpolylines'
    // for each line.
    const StrokeTurn turn(at);
    const __m128d advance = _mm_setr_pd(ax, ay);
    __m128d origin = _mm_setr_pd(x0, y0), pen = origin;
    std::uint8_t* q = downs > 0 ? wblock + lreccnt * 10 : nullptr;
    if (q && write_ahead_on)
        for (std::uint8_t* a = q; a < q + 10 * downs + 64; a += 64)
            write_ahead(a - (reinterpret_cast<std::uintptr_t>(a) & 63));
    LineConv c = line_conv();
    const auto step = [&](const StrokeStep* s, auto turned) __attribute__((always_inline)) {
        pen = turn.step<decltype(turned)::value>(pen, s);
    };
    // Line w (lanes 0-3), drawn by step s, into limits lo and hi.
    const auto lone_limits =
        [](__m128i & lo, __m128i & hi, __m128i w, const StrokeStep* s) __attribute__((always_inline)) {
        // A lifted pen's line takes no part in the limits: it is raised to
        // the most for the least, lowered to the least for the most.
        const __m128i lift = _mm_shufflelo_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(s)), 0);
        lo = _mm_min_epi16(lo, _mm_max_epi16(w, lift));
        hi = _mm_max_epi16(hi, _mm_min_epi16(w, _mm_xor_si128(lift, _mm_set1_epi32(-1))));
    };
    // Line w, drawn by step s, into the limits and the list.
    const auto line = [&](__m128i w, const StrokeStep* s, auto lone) __attribute__((always_inline)) {
        if constexpr (decltype(lone)::value) {
            lone_limits(c.lo, c.hi, w, s);
        } else {
            // Every position here ends a line.
            c.lo = _mm_min_epi16(c.lo, w);
            c.hi = _mm_max_epi16(c.hi, w);
        }
        if constexpr (wide)
            put_pixels_shuffled(q, w);
        else
            put_pixels(q, w);
        q += s->bytes;
    };
    using Doubles = double __attribute__((vector_size(32)));
    using Longs = long long __attribute__((vector_size(32)));
    using Ints = int __attribute__((vector_size(16)));
    [[maybe_unused]] const Doubles mul = {c.mul[0], c.mul[1], c.mul[0], c.mul[1]};
    [[maybe_unused]] const Doubles add = {c.add[0], c.add[1], c.add[0], c.add[1]};
    [[maybe_unused]] const Longs sign = reinterpret_cast<Longs>(Doubles{-0.0, -0.0, -0.0, -0.0});
    [[maybe_unused]] const Longs half = reinterpret_cast<Longs>(Doubles{0.5, 0.5, 0.5, 0.5});
    // The record's type rides in the lanes past the pixels: in to's 4-7,
    // and so in from's 2 and 3, which the first line's unpack puts in its
    // lane 4.
    [[maybe_unused]] const __m128i type = _mm_set1_epi32(seg_line);
    // point_pixel, by the two-step loop's operations on the point in both
    // halves where they serve (the same lane by lane): fewer registers held.
    const auto pixel = [&](__m128d v, auto checked) __attribute__((always_inline)) {
        if constexpr (wide && !decltype(checked)::value) {
            const Doubles a = Doubles{v[0], v[1], v[0], v[1]} * mul + add;
            const Doubles r = a + reinterpret_cast<Doubles>((reinterpret_cast<Longs>(a) & sign) | half);
            const __m128i w = _mm_move_epi64(reinterpret_cast<__m128i>(__builtin_convertvector(r, Ints)));
            return _mm_packs_epi32(w, w);
        } else {
            return point_pixel<decltype(checked)::value>(v, c);
        }
    };
    // The pen-down steps first to last of glyph g, s at the first.
    const auto lines = [&](const StrokeGlyph& g, const StrokeStep*& s, auto turned, auto lone, auto checked)
        __attribute__((always_inline)) {
        __m128i from = pixel(pen, checked);
        const StrokeStep* e = g.steps + g.last + 1;
        if constexpr (wide && !decltype(checked)::value) {
            // Two steps' pens, added one by one, then both turned into
            // pixels side by side: the same operations lane by lane.
            if constexpr (!decltype(lone)::value) {
                // Every line's start is the last one's end: only the
                // first's is not some line's end here.
                const __m128i at = _mm_shuffle_epi32(from, 0);
                c.lo = _mm_min_epi16(c.lo, at);
                c.hi = _mm_max_epi16(c.hi, at);
            }
            from = _mm_unpacklo_epi32(from, type);
            // A step's dx dy widened straight from memory, in one
            // instruction (the compiler loads them first).
            const auto wide_step = [&](const StrokeStep* t) __attribute__((always_inline)) {
                __m128d dxy;
                __asm__("vcvtps2pd %1, %0" : "=x"(dxy) : "m"(t->dx), "m"(t->dy));
                pen = turn.add<decltype(turned)::value>(pen, dxy);
            };
            // The limits in registers: c's might be taken as read by the
            // conversions, which read memory.
            __m128i lo = c.lo, hi = c.hi;
            // Turned, both steps' dx dy widened, scaled and turned side by
            // side.
            [[maybe_unused]] const Doubles scale = {turn.scale[0], turn.scale[1], turn.scale[0], turn.scale[1]};
            [[maybe_unused]] const Doubles cs = {turn.cs[0], turn.cs[1], turn.cs[0], turn.cs[1]};
            [[maybe_unused]] const Doubles sc = {turn.sc[0], turn.sc[1], turn.sc[0], turn.sc[1]};
            [[maybe_unused]] const Longs flip = reinterpret_cast<Longs>(Doubles{-0.0, 0.0, -0.0, 0.0});
            for (const StrokeStep* const last = e - 1; s < last; s += 2) {
                __m128d first;
                if constexpr (decltype(turned)::value) {
                    Doubles d;
                    __asm__("vmovsd %1, %x0\n\tvmovhps %3, %x0, %x0\n\tvcvtps2pd %x0, %0"
                            : "=&x"(d)
                            : "m"(s[0].dx), "m"(s[0].dy), "m"(s[1].dx), "m"(s[1].dy));
                    d *= scale;
                    d = __builtin_shufflevector(d, d, 0, 0, 2, 2) * cs +
                        reinterpret_cast<Doubles>(
                            reinterpret_cast<Longs>(__builtin_shufflevector(d, d, 1, 1, 3, 3) * sc) ^ flip);
                    first = _mm_add_pd(pen, _mm_setr_pd(d[0], d[1]));
                    pen = _mm_add_pd(first, _mm_setr_pd(d[2], d[3]));
                } else {
                    wide_step(s);
                    first = pen;
                    wide_step(s + 1);
                }
                const Doubles a = Doubles{first[0], first[1], pen[0], pen[1]} * mul + add;
                const Doubles r = a + reinterpret_cast<Doubles>((reinterpret_cast<Longs>(a) & sign) | half);
                __m128i to = _mm_packs_epi32(reinterpret_cast<__m128i>(__builtin_convertvector(r, Ints)), type);
                // Hidden from the compiler, which would otherwise shuffle
                // zeros in for the type and add it after.
                __asm__("" : "+x"(to));
                const __m128i w = _mm_unpacklo_epi32(from, to);
                if constexpr (decltype(lone)::value) {
                    lone_limits(lo, hi, w, s);
                    lone_limits(lo, hi, to, s + 1);
                } else {
                    lo = _mm_min_epi16(lo, to);
                    hi = _mm_max_epi16(hi, to);
                }
                _mm_storeu_si128(reinterpret_cast<__m128i*>(q), typed_record(w));
                q += s->bytes;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(q), typed_record(to));
                q += s[1].bytes;
                from = _mm_srli_si128(to, 4);
                // Where the loop leaves s is the register it ran in, not
                // worked out again after it.
                __asm__("" : "+r"(s));
            }
            c.lo = lo;
            c.hi = hi;
            from = _mm_and_si128(from, _mm_cvtsi32_si128(-1));
        }
        // Every step writes its line; only a pen-down step keeps it.
        for (; s != e; ++s) {
            step(s, turned);
            const __m128i to = pixel(pen, checked);
            line(_mm_unpacklo_epi32(from, to), s, lone);
            from = to;
        }
    };
    const auto text = [&](auto turned, auto checked) __attribute__((always_inline)) {
        for (const StrokeGlyph *g = glyphs, *gend = glyphs + n; g != gend; ++g) {
            pen = origin;
            const StrokeStep* s = g->steps;
            if (g->downs > 0) {
                for (const StrokeStep* e = g->steps + g->first; s != e; ++s) step(s, turned);
                if (g->lone)
                    lines(*g, s, turned, std::true_type{}, checked);
                else
                    lines(*g, s, turned, std::false_type{}, checked);
            }
            // The steps past the last pen-down one move only the pen, which
            // the next character takes from its own origin.
            if (g + 1 == gend)
                for (const StrokeStep* e = g->steps + g->n; s != e; ++s) step(s, turned);
            origin = _mm_add_pd(origin, advance);
        }
    };
    // Inside the canvas window, whose corners lie within the 16-bit range
    // with a pixel to spare, every position does too.
    bool checked = true;
    if (at.in_window) {
        const __m128d sign = _mm_set1_pd(-0.0), spare = _mm_set1_pd(32766.0);
        const __m128d a = _mm_add_pd(_mm_mul_pd(_mm_setr_pd(clpcur_win.xl, clpcur_win.yb), c.mul), c.add);
        const __m128d b = _mm_add_pd(_mm_mul_pd(_mm_setr_pd(clpcur_win.xr, clpcur_win.yt), c.mul), c.add);
        checked = _mm_movemask_pd(_mm_and_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, a), spare),
                                             _mm_cmplt_pd(_mm_andnot_pd(sign, b), spare))) != 3;
    }
    if (at.turned) {
        if (checked)
            text(std::true_type{}, std::true_type{});
        else
            text(std::true_type{}, std::false_type{});
    } else {
        if (checked)
            text(std::false_type{}, std::true_type{});
        else
            text(std::false_type{}, std::false_type{});
    }
    if (downs > 0) {
        keep_limits(c);
        lreccnt += downs;
        segcnt = static_cast<std::uint16_t>(segcnt + downs);
    }
    *px = _mm_cvtsd_f64(pen);
    *py = _mm_cvtsd_f64(_mm_unpackhi_pd(pen, pen));
    return true;
}

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] bool strokes_in_block_wide(const StrokeGlyph* glyphs, int n, double x0, double y0, double ax,
                                                   double ay, const StrokePlace& at, double* px, double* py) {
    return strokes_lines<true>(glyphs, n, x0, y0, ax, ay, at, px, py);
}
#endif

bool strokes_in_block(const StrokeGlyph* glyphs, int n, double x0, double y0, double ax, double ay,
                      const StrokePlace& at, double* px, double* py) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (wide_strokes) return strokes_in_block_wide(glyphs, n, x0, y0, ax, ay, at, px, py);
#endif
    return strokes_lines<false>(glyphs, n, x0, y0, ax, ay, at, px, py);
}
}  // namespace
#endif

bool growstrokes(const StrokeGlyph* glyphs, int n, double x0, double y0, double ax, double ay, const StrokePlace& at,
                 double* px, double* py) {
#if defined(__SSE2__)
    if (strokes_in_block(glyphs, n, x0, y0, ax, ay, at, px, py)) return true;
    // The lines run on past the block's end: those that fill it, then the
    // rest in the next block, taken where growpolylines takes it (when a
    // line finds the block full). Only into a block that is sure to come:
    // in the list a kept one, in a chunk one taken first.
    ChunkRecording* const into = target;
    if (listdriver.growseg != _growseg || !listing || !lavail || !wblock || !(into || seg_blocks.used < lblockkept))
        return false;
    const int room = seg_recs_per_block - lreccnt;
    const int downs = downs_of(glyphs, n);
    if (room <= 0 || downs <= room || downs - room > seg_recs_per_block || (into && !chunk_block_ahead(*into)))
        return false;
    // Character k's step j draws the block's last line; origin is k's.
    int k = 0, j = 0;
    double ox = x0, oy = y0;
    for (int before = 0;; ++k) {
        if (before + glyphs[k].downs >= room) {
            for (int d = before;; ++j)
                if (glyphs[k].steps[j].lift < 0 && ++d == room) break;
            break;
        }
        before += glyphs[k].downs;
        ox += ax;
        oy += ay;
    }
    const StrokeGlyph& g = glyphs[k];
    const StrokeGlyph head = part_of(g.steps, j + 1), tail = part_of(g.steps + j + 1, g.n - j - 1);
    if (k > 0 && !strokes_in_block(glyphs, k, x0, y0, ax, ay, at, px, py)) return false;
    strokes_in_block(&head, 1, ox, oy, 0, 0, at, px, py);
    room_slow();  // the next block, sure to come
    if (tail.n > 0) strokes_in_block(&tail, 1, *px, *py, 0, 0, at, px, py);
    if (k + 1 < n) strokes_in_block(glyphs + k + 1, n - k - 1, ox + ax, oy + ay, ax, ay, at, px, py);
    return true;
#else
    (void)glyphs, (void)n, (void)x0, (void)y0, (void)ax, (void)ay, (void)at, (void)px, (void)py;
    return false;
#endif
}

#if defined(__SSE2__)
namespace {
// getlinstk_down's steps from `at` along u to `fin` (a ring is scaled whole,
// so every element's scaled length is good), each pen-down piece written as
// growsegs writes it, the cutter's state s and the limits c held by the
// caller. As growdashes answers.
[[gnu::always_inline]] inline int cut_dashes(DashCut& s, __m128d& at, __m128d u, __m128d fin, LineConv& c,
                                             std::uint16_t* any) {
    // Records are written at p up to end, in the block that starts at
    // base; none yet.
    std::uint8_t *p = nullptr, *end = nullptr, *base = nullptr;
    const auto flush = [&] {
        const int written = static_cast<int>((p - base) / 10);
        lreccnt += written;
        segcnt = static_cast<std::uint16_t>(segcnt + written);
        base = p;
    };
    // Ends on the canvas with a pixel to spare, and an offset far below
    // where rounding over 65536 pieces could reach a pixel: every piece
    // cut between them lies on the canvas too.
    bool on_canvas;
    {
        const __m128d sign = _mm_set1_pd(-0.0), spare = _mm_set1_pd(32766.0);
        const __m128d a = _mm_add_pd(_mm_mul_pd(at, c.mul), c.add), b = _mm_add_pd(_mm_mul_pd(fin, c.mul), c.add);
        on_canvas = _mm_movemask_pd(_mm_and_pd(_mm_and_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, a), spare),
                                                          _mm_cmplt_pd(_mm_andnot_pd(sign, b), spare)),
                                               _mm_cmplt_pd(_mm_andnot_pd(sign, c.add), _mm_set1_pd(1e9)))) == 3;
    }
    int result = 1;
    bool down_met = false, no_room = false;
    // Room at p for a pen-down piece, found as the general step finds it.
    // False: the list is off (the piece goes back uncut) or, with no_room,
    // the block is full and no other comes (the piece is lost with the list).
    const auto open = [&] {
        down_met = true;
        flush();
        if (!listing) return false;
        if (segfirst | objfirst) grow_heads();
        if (!room()) {
            no_room = true;
            return false;
        }
        p = base = wblock + lreccnt * 10;
        end = p + 10 * (seg_recs_per_block - lreccnt);
        return true;
    };
    // The common steps, the 16-bit range asked of each piece or (checked
    // false) of none: an element started afresh, the piece limit not
    // reached, up to and with the one that runs to the segment's end.
    const auto common_steps = [&](auto checked) __attribute__((always_inline)) {
        while (s.pat && s.cut < max_pieces_per_segment) {
            const double piece = s.pat->scaled;
            const bool down = !std::signbit(s.pat->length);
            if (down && p == end && !open()) break;
            const __m128d from = at;
            ++s.cut;
            s.unit = piece;
            if (!(piece < s.dist)) {
                end_with_segment(s, piece);
                if (down) {
                    write_ahead(p);
                    put_line<decltype(checked)::value>(p, from, fin, c);
                    p += 10;
                }
                break;
            }
            s.dist -= piece;
            s.pat = s.pat->next;
            at = _mm_add_pd(at, _mm_mul_pd(_mm_set1_pd(piece), u));
            if (down) {
                write_ahead(p);
                put_line<decltype(checked)::value>(p, from, at, c);
                p += 10;
            }
            // What is left is above nothing: no need of its magnitude.
            if (!(s.dist > small_tol)) break;
        }
    };
    while (std::fabs(s.dist) > small_tol) {
        // The common steps on their own. Nothing carried over changes on
        // the way, so that is asked once.
        if (!(s.left >= small_tol)) {
            if (on_canvas)
                common_steps(std::false_type{});
            else
                common_steps(std::true_type{});
            if (!(std::fabs(s.dist) > small_tol)) break;
        }
        // Any other step, as getlinstk_down takes it.
        const __m128d from = at;
        const DashCut before = s;
        bool down = true;
        const __m128d to = cut_step(s, at, u, fin, &down);
        if (!down) continue;
        down_met = true;
        if (p == end) [[unlikely]] {
            if (!no_room && !open() && !no_room) {
                // The piece is given back uncut: the caller draws it and the rest.
                at = from;
                s = before;
                result = 0;
                break;
            }
            if (no_room) {
                // This piece is lost with the list; the caller draws the rest.
                listing = 0;
                result = 0;
                break;
            }
        }
        write_ahead(p);
        put_line(p, from, to, c);
        p += 10;
    }
    flush();
    if (down_met) *any = 1;
    return result;
}
// The pen-down lines of a run of a character's steps, each with its
// length and direction worked out as startlinstk works them out.
struct StrokeRun {
    static constexpr int most = 16;
    __m128d from[most], to[most], dir[most];
    double dist[most];
    const StrokeStep* step[most];
    int n = 0;
    [[gnu::always_inline]] void add(__m128d a, __m128d b, const StrokeStep* s) {
        from[n] = a;
        to[n] = b;
        step[n++] = s;
    }
    // distance's products, sum and root, and startlinstk's division, two
    // lines at a time: lane for lane the same operations, so the same bits.
    [[gnu::always_inline]] void measure() {
        for (int k = 0; k < n; k += 2) {
            const int j = k + 1 < n ? k + 1 : k;
            const __m128d d0 = _mm_sub_pd(to[k], from[k]), d1 = _mm_sub_pd(to[j], from[j]);
            const __m128d dx = _mm_unpacklo_pd(d0, d1), dy = _mm_unpackhi_pd(d0, d1);
            const __m128d len = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)));
            const __m128d ux = _mm_div_pd(dx, len), uy = _mm_div_pd(dy, len);
            _mm_storel_pd(&dist[k], len);
            _mm_storeh_pd(&dist[j], len);
            dir[k] = _mm_unpacklo_pd(ux, uy);
            dir[j] = _mm_unpackhi_pd(ux, uy);
        }
    }
};
}  // namespace
#endif

bool growstrokedashes(const StrokeGlyph* glyphs, int n, double x0, double y0, double ax, double ay,
                      const StrokePlace& at, double* px, double* py) {
#if defined(__SSE2__)
    if (listdriver.growseg != _growseg || !listing || !curlpat || wvxm != toosmall_xm || wvym != toosmall_ym)
        return false;
    // A ring closed and scaled whole: whether a line is cut is then
    // pattern_toosmall's answer for the element the cut has reached.
    {
        const LineStkRec* e = curlpat;
        int k = 0;
        do {
            if (!e || e->scale != sclpatlen || ++k > 256) return false;
            e = e->next;
        } while (e != curlpat);
    }
    const StrokeTurn turn(at);
    const __m128d advance = _mm_setr_pd(ax, ay);
    __m128d origin = _mm_setr_pd(x0, y0), pen = origin;
    LineConv c = line_conv();
    // The cutter's state (startlinstk's and growdashes'), held here from
    // line to line and put back before anything else may look at it.
    DashCut cut = take_cut();
    __m128d u = _mm_setr_pd(ux, uy), cut_at = _mm_setr_pd(x_current, y_current), fin = _mm_setr_pd(x_final, y_final);
    // The direction of the last line with a length, taken up once a cut or
    // the cutter's state needs it.
    __m128d u_next = _mm_setzero_pd();
    bool u_due = false;
    const auto direction = [&] {
        if (u_due) u = u_next;
        u_due = false;
    };
    const auto put_back = [&] {
        direction();
        put_cut(cut, _mm_cvtsd_f64(cut_at), _mm_cvtsd_f64(_mm_unpackhi_pd(cut_at, cut_at)));
        x_final = _mm_cvtsd_f64(fin);
        y_final = _mm_cvtsd_f64(_mm_unpackhi_pd(fin, fin));
        ux = _mm_cvtsd_f64(u);
        uy = _mm_cvtsd_f64(_mm_unpackhi_pd(u, u));
    };
    const auto take_back = [&] {
        cut = take_cut();
        u = _mm_setr_pd(ux, uy);
        cut_at = _mm_setr_pd(x_current, y_current);
        fin = _mm_setr_pd(x_final, y_final);
    };
    // What the last line left in `clipped`; -1: no line yet.
    int seen = -1;
    // The cut of the line that `line` has set up, from where it stands:
    // cut_dashes' steps with each pen-down piece written straight into the
    // block while it has room. False: the rest is cut_dashes' to cut (a
    // full block, the piece limit reached). *any: a pen-down piece came.
    const auto cut_in_block = [&](std::uint16_t* any) __attribute__((always_inline)) {
        if ((segfirst | objfirst) || !wblock) return false;
        std::uint8_t* p = wblock + lreccnt * 10;
        std::uint8_t* const start = p;
        std::uint8_t* const end = wblock + seg_recs_per_block * 10;
        DashCut s = cut;
        __m128d at = cut_at;
        bool done = true;
        while (std::fabs(s.dist) > small_tol) {
            const bool carried = s.left >= small_tol;
            const double piece = carried ? s.left : s.pat->scaled;
            const bool down = !std::signbit(s.pat->length);
            if (s.cut >= max_pieces_per_segment || (down && p == end)) [[unlikely]] {
                done = false;
                break;
            }
            ++s.cut;
            if (!carried) s.unit = piece;
            if (!(piece < s.dist)) {
                end_with_segment(s, piece);
                if (down) {
                    write_ahead(p);
                    put_line(p, at, fin, c);
                    p += 10;
                }
                break;
            }
            s.dist -= piece;
            if (carried) s.left = 0;
            s.pat = s.pat->next;
            direction();
            const __m128d from = at;
            at = _mm_add_pd(at, _mm_mul_pd(_mm_set1_pd(piece), u));
            if (down) {
                write_ahead(p);
                put_line(p, from, at, c);
                p += 10;
            }
        }
        const int written = static_cast<int>((p - start) / 10);
        lreccnt += written;
        segcnt = static_cast<std::uint16_t>(segcnt + written);
        if (written > 0) *any = 1;
        cut = s;
        cut_at = at;
        return done;
    };
    // Each pen-down step's line as line_abs takes it inside the window:
    // solid (its element below a pixel) as growseg_now records it, else cut
    // as startlinstk and growdashes cut it.
    const auto line = [&](__m128d from, __m128d to, double dist, __m128d dir) __attribute__((always_inline)) {
        if (!listing) [[unlikely]] {
            // The list went off on the way: the rest is drawn.
            put_back();
            move_abs(_mm_cvtsd_f64(from), _mm_cvtsd_f64(_mm_unpackhi_pd(from, from)));
            line_abs(_mm_cvtsd_f64(to), _mm_cvtsd_f64(_mm_unpackhi_pd(to, to)));
            take_back();
            seen = clipped;
            return;
        }
        seen = 1;
        if (toosmall_unit * cut.pat->scaled < 1.0) {
            if (segfirst | objfirst) grow_heads();
            if (!room()) [[unlikely]] {
                listing = 0;  // this line is lost with the list
                return;
            }
            const __m128i w = _mm_unpacklo_epi32(point_pixel(from, c), point_pixel(to, c));
            c.lo = _mm_min_epi16(c.lo, w);
            c.hi = _mm_max_epi16(c.hi, w);
            put_pixels(next_record(), w);
            return;
        }
        cut.dist = dist;
        if (cut.dist != 0) {
            u_next = dir;
            u_due = true;
        }
        cut.cut = 0;
        cut_at = from;
        fin = to;
        std::uint16_t any = 0;
        if (cut_in_block(&any)) {
            seen = any;
            return;
        }
        direction();
        if (cut_dashes(cut, cut_at, u, fin, c, &any) == 0) [[unlikely]] {
            put_back();
            keep_limits(c);
            dashes_left(clpcur_win, any);
            take_back();
            c = line_conv();
            seen = clipped;
        } else {
            seen = any;
        }
    };
    // Once the cut stands at an element below a pixel nothing moves it on:
    // the rest of the text is solid, and goes as growstrokes records it
    // where the block has room for it. The steps of g from s on, as a
    // character of their own.
    const auto rest_of = [](const StrokeGlyph& g, const StrokeStep* s) {
        const int k = static_cast<int>(s - g.steps);
        // From its first line on, a character's lines are all its own.
        if (k == g.first) return StrokeGlyph{s, g.n - k, g.downs, 0, g.last - k, g.lone};
        return part_of(s, g.n - k);
    };
    const auto solid = [&] { return listing && toosmall_unit * cut.pat->scaled < 1.0; };
    double ex = 0, ey = 0;
    const auto text = [&](auto turned) __attribute__((always_inline)) {
        for (const StrokeGlyph *g = glyphs, *gend = glyphs + n; g != gend; ++g) {
            pen = origin;
            const __m128d next = _mm_add_pd(origin, advance);
            bool bulk = true;  // the block may hold the rest
            bool rest_done = false;
            for (const StrokeStep *s = g->steps, *e = g->steps + g->n; s != e && !rest_done;) {
                // The pen-down lines of the next steps measured together:
                // one line's square root and division need not wait on the
                // last one's cut.
                StrokeRun run;
                for (; s != e && run.n < StrokeRun::most; ++s) {
                    const __m128d from = pen;
                    pen = turn.step<decltype(turned)::value>(pen, s);
                    if (s->lift < 0) run.add(from, pen, s);
                }
                run.measure();
                for (int k = 0; k < run.n; ++k) {
                    const __m128d from = run.from[k];
                    if (bulk && solid()) {
                        bulk = false;
                        keep_limits(c);
                        const StrokeGlyph r = rest_of(*g, run.step[k]);
                        if (growstrokes(&r, 1, _mm_cvtsd_f64(from), _mm_cvtsd_f64(_mm_unpackhi_pd(from, from)), 0, 0,
                                        at, &ex, &ey)) {
                            seen = 1;
                            if (g + 1 == gend ||
                                growstrokes(g + 1, static_cast<int>(gend - g - 1), _mm_cvtsd_f64(next),
                                            _mm_cvtsd_f64(_mm_unpackhi_pd(next, next)), _mm_cvtsd_f64(advance),
                                            _mm_cvtsd_f64(_mm_unpackhi_pd(advance, advance)), at, &ex, &ey))
                                return true;
                            c = line_conv();
                            pen = _mm_setr_pd(ex, ey);
                            rest_done = true;
                            break;
                        }
                        c = line_conv();
                    }
                    line(from, run.to[k], run.dist[k], run.dir[k]);
                }
            }
            origin = next;
        }
        return false;
    };
    const bool done = at.turned ? text(std::true_type{}) : text(std::false_type{});
    put_back();
    if (done) {
        pen = _mm_setr_pd(ex, ey);
    } else {
        keep_limits(c);
    }
    if (seen >= 0) clipped = static_cast<std::uint16_t>(seen);
    *px = _mm_cvtsd_f64(pen);
    *py = _mm_cvtsd_f64(_mm_unpackhi_pd(pen, pen));
    return true;
#else
    (void)glyphs, (void)n, (void)x0, (void)y0, (void)ax, (void)ay, (void)at, (void)px, (void)py;
    return false;
#endif
}

#if defined(__SSE2__)
namespace {
// growdashes once the ring is known scaled.
[[gnu::always_inline]] inline int dashes_in_list(std::uint16_t* any) {
    DashCut s = take_cut();
    __m128d at = _mm_setr_pd(x_current, y_current);
    LineConv c = line_conv();
    const int result = cut_dashes(s, at, _mm_setr_pd(ux, uy), _mm_setr_pd(x_final, y_final), c, any);
    keep_limits(c);
    put_cut(s, _mm_cvtsd_f64(at), _mm_cvtsd_f64(_mm_unpackhi_pd(at, at)));
    return result;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same operations in the three-operand encoding, which spares the
// copies the two-operand one needs between them.
[[gnu::target("avx2")]] int dashes_in_list_wide(std::uint16_t* any) { return dashes_in_list(any); }
#endif
}  // namespace
#endif

int growdashes(std::uint16_t* any) {
#if defined(__SSE2__)
    LineStkRec* pat = curlpat;
    if (listdriver.growseg != _growseg || !pat || pat->scale != sclpatlen) return -1;
#if defined(__x86_64__) && defined(__GNUC__)
    if (wide_dashes) return dashes_in_list_wide(any);
#endif
    return dashes_in_list(any);
#else
    (void)any;
    return -1;
#endif
}

}  // namespace drav
