// Lines into a port's buffer: the walks of one-pixel and pen-sized lines,
// the pen's moves, polygon frames and the line runs of a replay.
#include "platform/core/raster.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/picture.h"
#include "platform/core/raster_buffer.h"
#include "platform/core/region.h"

namespace plat {

using namespace buffer;

namespace {

std::int64_t ceil_div(std::int64_t a, std::int64_t b) {
    return -floor_div(-a, b);
}

// The pixels of a line whose major coordinate a runs from a0 up to a1
// (a1 - a0 >= |b1 - b0|), one call f(a, b) each, keeping those with
// alo <= a <= ahi and blo <= b <= bhi. Step i has minor offset
// k(i) = floor((2 i db + da) / (2 da)): the exact line rounded half away from
// b0. The clip bounds are solved for i first, so a line far outside costs
// nothing and one partly inside starts where it enters.
// Where such a walk starts and ends inside the bounds: steps ilo to ihi,
// the minor offset k and the error term rem at step ilo.
struct Walk {
    std::int64_t ilo, ihi, k, rem, den, db2;
    int sb;
};

bool walk_setup(int a0, int b0, int a1, int b1, int alo, int ahi, int blo, int bhi, Walk& w) {
    const std::int64_t da = std::int64_t{a1} - a0;
    const std::int64_t db = std::abs(std::int64_t{b1} - b0);
    const int sb = b1 >= b0 ? 1 : -1;
    std::int64_t ilo = 0;
    std::int64_t ihi = da;
    // Most lines lie wholly inside: they need none of the divisions below.
    const bool inside = a0 >= alo && a1 <= ahi && std::min(b0, b1) >= blo && std::max(b0, b1) <= bhi;
    if (!inside) {
        ilo = std::max<std::int64_t>(0, std::int64_t{alo} - a0);
        ihi = std::min<std::int64_t>(da, std::int64_t{ahi} - a0);
        const std::int64_t kmin = sb > 0 ? std::int64_t{blo} - b0 : std::int64_t{b0} - bhi;
        const std::int64_t kmax = sb > 0 ? std::int64_t{bhi} - b0 : std::int64_t{b0} - blo;
        if (db == 0) {
            if (kmin > 0 || kmax < 0) return false;
        } else {
            ilo = std::max(ilo, ceil_div(2 * da * kmin - da, 2 * db));
            ihi = std::min(ihi, floor_div(2 * da * (kmax + 1) - da - 1, 2 * db));
        }
    }
    if (ilo > ihi) return false;
    w.ilo = ilo;
    w.ihi = ihi;
    w.sb = sb;
    w.db2 = 2 * db;
    if (da == 0) {
        w.k = 0;
        w.rem = 0;
        w.den = 1;
        return true;
    }
    w.den = 2 * da;
    if (ilo == 0) {  // from the first pixel: no division needed
        w.k = 0;
        w.rem = da;
        return true;
    }
    const std::int64_t num = 2 * ilo * db + da;
    w.k = num / w.den;
    w.rem = num % w.den;
    return true;
}

template <class F>
void walk_major(int a0, int b0, int a1, int b1, int alo, int ahi, int blo, int bhi, F&& f) {
    Walk w;
    if (!walk_setup(a0, b0, a1, b1, alo, ahi, blo, bhi, w)) return;
    if (a1 == a0) {
        f(a0, b0);
        return;
    }
    std::int64_t k = w.k, rem = w.rem;
    for (std::int64_t i = w.ilo; i <= w.ihi; ++i) {
        f(static_cast<int>(a0 + i), static_cast<int>(b0 + w.sb * k));
        rem += w.db2;
        if (rem >= w.den) {
            rem -= w.den;
            ++k;
        }
    }
}

// The same walk storing one colour: major steps move the index by `astep`,
// minor ones by `bstep`. Returns the last minor offset reached.
std::int64_t store_walk(std::uint32_t* base, std::int64_t idx, std::int64_t astep, std::int64_t bstep,
                        const Walk& w, std::uint32_t c) {
    std::int64_t k = w.k, rem = w.rem;
    const std::int64_t den = w.den, db2 = w.db2;
    // The minor step is taken by mask, not by branch: along a slanted line
    // it comes at no predictable rhythm.
    for (std::int64_t n = w.ihi - w.ilo; n >= 0; --n) {
        base[idx] = c;
        idx += astep;
        rem += db2;
        if (rem >= den) {
            rem -= den;
            idx += bstep;
            ++k;
        }
    }
    // The walk steps once more after the last pixel; undo what that step added.
    if (rem - db2 < 0) --k;
    return k;
}

// The pixels of the line from (x0, y0) to (x1, y1) inside the box, one call
// f(y, xa, xb) per row (xa <= xb, inclusive), rows in order along the line.
// The ends are put in a fixed order first, so the pixels are the same
// whichever end the caller names first.
template <class F>
void line_rows(int x0, int y0, int x1, int y1, const Box& box, F&& f) {
    if (box.empty()) return;
    if (std::abs(x1 - x0) >= std::abs(y1 - y0)) {
        if (x0 > x1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        bool have = false;
        int ry = 0, ra = 0, rb = 0;
        walk_major(x0, y0, x1, y1, box.l, box.r - 1, box.t, box.b - 1, [&](int x, int y) {
            if (have && y == ry) {
                rb = x;
                return;
            }
            if (have) f(ry, ra, rb);
            have = true;
            ry = y;
            ra = rb = x;
        });
        if (have) f(ry, ra, rb);
    } else {
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        walk_major(y0, x0, y1, x1, box.t, box.b - 1, box.l, box.r - 1,
                   [&](int y, int x) { f(y, x, x); });
    }
}

struct Run {
    int y, a, b;
};

// The runs, clipped to v, covered by a pw x ph pen whose top-left corner
// follows the line; sink(y, x0, x1) once per row, x1 exclusive. Along a
// monotone path the pen positions touching a row are consecutive, so the
// row's run reaches from the leftmost to the rightmost of them and is found
// from the path's first and last rows within the pen's height.
template <class Sink>
void pen_line_spans(int x0, int y0, int x1, int y1, int pw, int ph, const Box& v, Sink&& sink) {
    if (pw == 1 && ph == 1) {
        line_rows(x0, y0, x1, y1, v, [&](int y, int a, int b) { sink(y, a, b + 1); });
        return;
    }
    const Box reach{v.l - pw + 1, v.t - ph + 1, v.r, v.b};
    std::vector<Run> rows;
    line_rows(x0, y0, x1, y1, reach, [&](int y, int a, int b) { rows.push_back({y, a, b}); });
    if (rows.empty()) return;
    if (rows.front().y > rows.back().y) std::reverse(rows.begin(), rows.end());
    const int ymin = rows.front().y;
    const int ymax = rows.back().y;
    const int last = std::min(ymax + ph - 1, v.b - 1);
    for (int y = std::max(ymin, v.t); y <= last; ++y) {
        const Run& p = rows[std::max(y - ph + 1, ymin) - ymin];
        const Run& q = rows[std::min(y, ymax) - ymin];
        const int a = std::max(std::min(p.a, q.a), v.l);
        const int b = std::min(std::max(p.b, q.b) + pw, v.r);
        if (a < b) sink(y, a, b);
    }
}

// Sorts runs by row and joins those that overlap or touch, so that each
// pixel is drawn once.
void merge_spans(std::vector<Span>& s) {
    std::sort(s.begin(), s.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    std::size_t n = 0;
    for (const Span& sp : s) {
        if (n > 0 && s[n - 1].y == sp.y && sp.x0 <= s[n - 1].x1)
            s[n - 1].x1 = std::max(s[n - 1].x1, sp.x1);
        else
            s[n++] = sp;
    }
    s.resize(n);
}

// A one-pixel line in any transfer mode and pattern, straight into the
// buffer: the pixels of line_rows (ends in its order, the same walk, the
// same clip), each changed once as its row's run would change it. The
// area it reached is widened into *area (l, t, r, b; r and b exclusive).
template <int Op>
void ink_line(std::uint32_t* base, std::ptrdiff_t stride, int x0, int y0, int x1, int y1, const Box& v,
              const Pattern& pat, int xo, int yo, std::uint32_t fore, std::uint32_t back, Box& area) {
    const bool x_major = std::abs(x1 - x0) >= std::abs(y1 - y0);
    if (x_major ? x0 > x1 : y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int a0 = x_major ? x0 : y0, b0 = x_major ? y0 : x0, a1 = x_major ? x1 : y1, b1 = x_major ? y1 : x1;
    Walk w;
    if (x_major ? !walk_setup(a0, b0, a1, b1, v.l, v.r - 1, v.t, v.b - 1, w)
                : !walk_setup(a0, b0, a1, b1, v.t, v.b - 1, v.l, v.r - 1, w))
        return;
    const std::int64_t last = a1 == a0 ? w.ilo : w.ihi;
    std::int64_t k = a1 == a0 ? 0 : w.k, rem = w.rem;
    int lo_x = INT_MAX, hi_x = INT_MIN, lo_y = INT_MAX, hi_y = INT_MIN;
    for (std::int64_t i = a1 == a0 ? 0 : w.ilo; i <= last; ++i) {
        const int a = static_cast<int>(a0 + i), b = static_cast<int>(b0 + w.sb * k);
        const int x = x_major ? a : b, y = x_major ? b : a;
        const std::uint8_t prow = pat[static_cast<std::size_t>((y + yo) & 7)];
        apply<Op>(base[y * stride + x], ((prow >> (7 - ((x + xo) & 7))) & 1) != 0, fore, back);
        lo_x = std::min(lo_x, x);
        hi_x = std::max(hi_x, x);
        lo_y = std::min(lo_y, y);
        hi_y = std::max(hi_y, y);
        rem += w.db2;
        if (rem >= w.den) {
            rem -= w.den;
            ++k;
        }
    }
    if (lo_x > hi_x) return;
    area.l = std::min(area.l, lo_x);
    area.t = std::min(area.t, lo_y);
    area.r = std::max(area.r, hi_x + 1);
    area.b = std::max(area.b, hi_y + 1);
}

void ink_line_any(int op, std::uint32_t* base, std::ptrdiff_t stride, int x0, int y0, int x1, int y1, const Box& v,
                  const Pattern& pat, int xo, int yo, std::uint32_t fore, std::uint32_t back, Box& area) {
    switch (op) {
        case 0: ink_line<0>(base, stride, x0, y0, x1, y1, v, pat, xo, yo, fore, back, area); break;
        case 1: ink_line<1>(base, stride, x0, y0, x1, y1, v, pat, xo, yo, fore, back, area); break;
        case 2: ink_line<2>(base, stride, x0, y0, x1, y1, v, pat, xo, yo, fore, back, area); break;
        case 3: ink_line<3>(base, stride, x0, y0, x1, y1, v, pat, xo, yo, fore, back, area); break;
        case 4: ink_line<4>(base, stride, x0, y0, x1, y1, v, pat, xo, yo, fore, back, area); break;
        case 5: ink_line<5>(base, stride, x0, y0, x1, y1, v, pat, xo, yo, fore, back, area); break;
        case 6: ink_line<6>(base, stride, x0, y0, x1, y1, v, pat, xo, yo, fore, back, area); break;
        default: ink_line<7>(base, stride, x0, y0, x1, y1, v, pat, xo, yo, fore, back, area); break;
    }
}

}  // namespace

void Port::set_location(Point p) {
    // One store: line_to reads the location back whole, and a read of two
    // halves stored apart waits for both stores to reach the cache.
    const auto bits = std::bit_cast<std::uint32_t>(p);
    std::memcpy(static_cast<void*>(&pen_.location), &bits, sizeof bits);
}

void Port::move_to(std::int16_t h, std::int16_t v) { set_location({v, h}); }

void Port::move(std::int16_t dh, std::int16_t dv) {
    set_location({clamp16(pen_.location.v + dv), clamp16(pen_.location.h + dh)});
}

void Port::line_to(std::int16_t h, std::int16_t v) {
    const Point from = pen_.location;
    const Point to{v, h};
    set_location(to);
    if (region_rec_) region_rec_->line(from, to);
    if (picture_rec_) picture_rec_->line(state(), from, to);
    if (!hidden()) draw_line(from, to, pen_.size);
}

void Port::line(std::int16_t dh, std::int16_t dv) {
    line_to(clamp16(pen_.location.h + dh), clamp16(pen_.location.v + dv));
}

void Port::dot(std::int16_t h, std::int16_t v) {
    const Point p{v, h};
    if (picture_rec_) {
        DrawState s = state();
        s.pen_size = {1, 1};
        picture_rec_->line(s, p, p);
    }
    if (!hidden()) draw_line(p, p, {1, 1});
}

void Port::draw_line(Point a, Point b, Point size) {
    const int pw = size.h, ph = size.v;
    if (pw <= 0 || ph <= 0) return;
    if (pw == 1 && ph == 1) {
        if (const LinePen& lp = line_pen(); lp.on) {
            store_line(a.h - origin_.h, a.v - origin_.v, b.h - origin_.h, b.v - origin_.v, lp.l, lp.t, lp.r,
                       lp.b, lp.colour);
            return;
        }
    }
    const Box v = visible_box(*this);
    if (v.empty()) return;
    const Ink k = ink(Fill::pen);
    // A thin line in xor, or, bic or a pattern: walked into the buffer
    // rather than handed over a row's run at a time. A blank port keeps
    // the row by row way, which knows when a run leaves it blank.
    if (pw == 1 && ph == 1 && g_fast_lines && fresh_count_ == 0) {
        Box area{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        ink_line_any(k.op, base(), width_, a.h - origin_.h, a.v - origin_.v, b.h - origin_.h,
                     b.v - origin_.v, v, k.pattern, origin_.h, origin_.v, k.fore, k.back, area);
        if (area.l < area.r) mark_changed(area.l, area.t, area.r, area.b);
        return;
    }
    pen_line_spans(a.h - origin_.h, a.v - origin_.v, b.h - origin_.h, b.v - origin_.v, pw, ph, v,
                   [&](int y, int x0, int x1) { fill_run(k, y, x0, x1); });
}

const Port::LinePen& Port::line_pen() {
    if (line_pen_.serial != serial_ || line_pen_.fast_flag != g_fast_lines) refresh_line_pen();
    return line_pen_;
}

void Port::refresh_line_pen() {
    LinePen& lp = line_pen_;
    lp.serial = serial_;
    lp.fast_flag = g_fast_lines;
    const Box v = visible_box(*this);
    lp.l = v.l;
    lp.t = v.t;
    lp.r = v.r;
    lp.b = v.b;
    lp.on = !v.empty() && solid_colour(&lp.colour);
}

namespace {

// n + 1 pixels from p, a major step each and a minor step where the walk's
// error term says. The minor step is chosen without a branch: along a slant
// it comes at no rhythm a branch could learn. rem is the error term less its
// denominator, so a step is due when it reaches zero.
inline void walk_inside(std::uint32_t* p, int n, std::ptrdiff_t astep, std::ptrdiff_t bstep, int db2,
                        std::uint32_t c) {
    const int over = db2 - 2 * n;  // the error term's change on a minor step
    const std::ptrdiff_t both = astep + bstep;
    int rem = -n;
    for (int i = n; i >= 0; --i) {
        *p = c;
#if defined(__x86_64__) && defined(__GNUC__)
        // The add's sign chooses both by conditional moves: the chain from
        // one pixel to the next is two cycles, and the loop nine
        // instructions; the compiler makes the same selection a branch or
        // a longer chain of masks.
        const int stepped = rem + over;
        std::uint32_t* const across = p + both;
        p += astep;
        asm("add %[db2], %[rem]\n\t"
            "cmovns %[stepped], %[rem]\n\t"
            "cmovns %[across], %[p]"
            : [rem] "+r"(rem), [p] "+r"(p)
            : [db2] "r"(db2), [stepped] "r"(stepped), [across] "r"(across)
            : "cc");
#else
        p += astep;
        rem += db2;
        const int due = ~(rem >> 31);
        rem -= 2 * n & due;
        p += bstep & due;
#endif
    }
}

// A line wholly inside the buffer: the walk from the first pixel, set up
// without the clip arithmetic. Returns nothing; the caller marks the area.
// Kept inline: half the lines of a replay are one or two pixels, and a call
// would cost more than they do.
[[gnu::always_inline]] inline void store_inside(std::uint32_t* base, std::ptrdiff_t stride, int x0, int y0,
                                                int x1, int y1, std::uint32_t c) {
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    if (dx <= 1 && dy <= 1) {  // the walk's pixels are the two ends
        base[y0 * stride + x0] = c;
        base[y1 * stride + x1] = c;
        return;
    }
    if (dy == 0) {  // a row's run: nearly a third of a drawing's pixels
        store_run(base + y0 * stride + std::min(x0, x1), dx + 1, c);
        return;
    }
    if (dx == 0) {
        std::uint32_t* p = base + std::min(y0, y1) * stride + x0;
        for (int n = dy; n >= 0; --n, p += stride) *p = c;
        return;
    }
    if (dx >= dy) {
        if (x0 > x1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        walk_inside(base + y0 * stride + x0, dx, 1, y1 >= y0 ? stride : -stride, 2 * dy, c);
    } else {
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        walk_inside(base + y0 * stride + x0, dy, stride, x1 >= x0 ? 1 : -1, 2 * dx, c);
    }
}

// Whether a line's local ends lie wholly inside the box, and the area the
// inside ones cover. Four coordinates at once where SSE2 is there: a
// coordinate pushed past 16 bits by the origin saturates, and the box lies
// within 0..32767, so it still tests outside.
class InsideBox {
public:
#if defined(__SSE2__)
    InsideBox(const LineRun::Lanes& k)
        : origin_(load(k.origin)), above_(load(k.above)), below_(load(k.below)), rows_(load(k.rows)),
          least_(_mm_set1_epi16(32767)), most_(_mm_set1_epi16(-32768)), oh_(k.at.h), ov_(k.at.v) {}
#else
    InsideBox(int oh, int ov, int l, int t, int r, int b, std::ptrdiff_t stride)
        : oh_(oh), ov_(ov), l_(l), t_(t), r_(r), b_(b), stride_(stride) {}
#endif

    // The lanes for the origin (oh, ov), the box l t r b and the row length.
    static void make(LineRun::Lanes& k, int oh, int ov, int l, int t, int r, int b, std::ptrdiff_t stride) {
        const std::int16_t lanes[4][8] = {
            {cut(oh), cut(ov), cut(oh), cut(ov), 0, 0, 0, 0},
            {cut(l - 1), cut(t - 1), cut(l - 1), cut(t - 1), -1, -1, -1, -1},
            {cut(r), cut(b), cut(r), cut(b), 1, 1, 1, 1},
            {1, cut(stride), 1, cut(stride), 0, 0, 0, 0},
        };
        std::copy(lanes[0], lanes[0] + 8, k.origin);
        std::copy(lanes[1], lanes[1] + 8, k.above);
        std::copy(lanes[2], lanes[2] + 8, k.below);
        std::copy(lanes[3], lanes[3] + 8, k.rows);
        k.at = {static_cast<std::int16_t>(ov), static_cast<std::int16_t>(oh)};
    }

    // A row's length the places below can be worked out with: a row and a
    // column each fit 16 bits, and a place 32.
    static bool fits(std::ptrdiff_t stride) { return stride <= 32767; }

    // Whether the line lies inside; its area is then added.
    bool test(const LineRun::Ends& e) {
#if defined(__SSE2__)
        v_ = _mm_subs_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&e)), origin_);
        if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi16(v_, above_), _mm_cmplt_epi16(v_, below_))) == 0xFFFF) {
            least_ = _mm_min_epi16(least_, v_);
            most_ = _mm_max_epi16(most_, v_);
            return true;
        }
        return false;
#else
        local(e, q_);
        const int xa = std::min(q_[0], q_[2]), xb = std::max(q_[0], q_[2]);
        const int ya = std::min(q_[1], q_[3]), yb = std::max(q_[1], q_[3]);
        if (xa < l_ || xb >= r_ || ya < t_ || yb >= b_) return false;
        cl_ = std::min(cl_, xa);
        cr_ = std::max(cr_, xb + 1);
        ct_ = std::min(ct_, ya);
        cb_ = std::max(cb_, yb + 1);
        return true;
#endif
    }

    // For a line inside whose ends touch (its walk is the two ends, half
    // the lines of a drawing), their places in the buffer.
    bool touching(std::ptrdiff_t* a, std::ptrdiff_t* b) const {
#if defined(__SSE2__)
        const __m128i d = _mm_sub_epi16(_mm_srli_epi64(v_, 32), v_);
        const __m128i near = _mm_and_si128(_mm_cmpgt_epi16(d, _mm_set1_epi16(-2)), _mm_cmplt_epi16(d, _mm_set1_epi16(2)));
        if ((_mm_movemask_epi8(near) & 0xF) != 0xF) return false;
        const __m128i places = _mm_madd_epi16(v_, rows_);
        *a = _mm_cvtsi128_si32(places);
        *b = _mm_cvtsi128_si32(_mm_srli_epi64(places, 32));
        return true;
#else
        if (std::abs(q_[2] - q_[0]) > 1 || std::abs(q_[3] - q_[1]) > 1) return false;
        *a = q_[1] * stride_ + q_[0];
        *b = q_[3] * stride_ + q_[2];
        return true;
#endif
    }

    // The local ends of a line inside, into q (x0, y0, x1, y1).
    void ends(int* q) const {
#if defined(__SSE2__)
        q[0] = static_cast<std::int16_t>(_mm_extract_epi16(v_, 0));
        q[1] = static_cast<std::int16_t>(_mm_extract_epi16(v_, 1));
        q[2] = static_cast<std::int16_t>(_mm_extract_epi16(v_, 2));
        q[3] = static_cast<std::int16_t>(_mm_extract_epi16(v_, 3));
#else
        std::copy(q_, q_ + 4, q);
#endif
    }

    // The local ends of any line, beyond 16 bits where the origin takes them.
    void local(const LineRun::Ends& e, int* q) const {
        q[0] = e.h0 - oh_;
        q[1] = e.v0 - ov_;
        q[2] = e.h1 - oh_;
        q[3] = e.v1 - ov_;
    }

    // The area the inside lines cover; false when there were none.
    bool covered(int* l, int* t, int* r, int* b) const {
#if defined(__SSE2__)
        alignas(16) std::int16_t lo[8], hi[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(lo), least_);
        _mm_store_si128(reinterpret_cast<__m128i*>(hi), most_);
        *l = std::min(lo[0], lo[2]);
        *t = std::min(lo[1], lo[3]);
        *r = std::max(hi[0], hi[2]) + 1;
        *b = std::max(hi[1], hi[3]) + 1;
        return *r > *l;
#else
        *l = cl_;
        *t = ct_;
        *r = cr_;
        *b = cb_;
        return cr_ >= 0;
#endif
    }

private:
    static std::int16_t cut(std::ptrdiff_t v) { return clamp16(v); }
#if defined(__SSE2__)
    static __m128i load(const std::int16_t* lanes) { return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes)); }
    const __m128i origin_, above_, below_, rows_;
    __m128i least_, most_, v_{};
    const int oh_, ov_;
#else
    const int oh_, ov_, l_, t_, r_, b_;
    const std::ptrdiff_t stride_;
    int q_[4] = {};
    int cl_ = 1 << 30, ct_ = 1 << 30, cr_ = -1, cb_ = -1;
#endif
};

}  // namespace

void Port::store_line(int x0, int y0, int x1, int y1, int l, int t, int r, int b, std::uint32_t c) {
    std::uint32_t* const base = writable_rows(std::max(std::min(y0, y1), t), std::min(std::max(y0, y1) + 1, b));
    const std::int64_t stride = width_;
    // Most lines lie wholly inside.
    if (std::min(x0, x1) >= l && std::max(x0, x1) < r && std::min(y0, y1) >= t && std::max(y0, y1) < b) {
        store_inside(base, stride, x0, y0, x1, y1, c);
        mark_changed(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1);
        return;
    }
    // The same walk as the general path, so the same pixels, one store each
    // and no call per row; the walk starts where it enters the box.
    Walk w;
    if (std::abs(x1 - x0) >= std::abs(y1 - y0)) {
        if (x0 > x1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        if (!walk_setup(x0, y0, x1, y1, l, r - 1, t, b - 1, w)) return;
        const int xa = static_cast<int>(x0 + w.ilo), ya = static_cast<int>(y0 + w.sb * w.k);
        const std::int64_t k = store_walk(base, ya * stride + xa, 1, w.sb * stride, w, c);
        const int xb = static_cast<int>(x0 + w.ihi), yb = static_cast<int>(y0 + w.sb * k);
        mark_changed(xa, std::min(ya, yb), xb + 1, std::max(ya, yb) + 1);
    } else {
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        if (!walk_setup(y0, x0, y1, x1, t, b - 1, l, r - 1, w)) return;
        const int ya = static_cast<int>(y0 + w.ilo), xa = static_cast<int>(x0 + w.sb * w.k);
        const std::int64_t k = store_walk(base, ya * stride + xa, stride, w.sb, w, c);
        const int yb = static_cast<int>(y0 + w.ihi), xb = static_cast<int>(x0 + w.sb * k);
        mark_changed(std::min(xa, xb), ya, std::max(xa, xb) + 1, yb + 1);
    }
}

LineRun::LineRun(Port& port) : port_(port) {
    // The port keeps its visible box and line colour until its state changes.
    const Port::LinePen& lp = port.line_pen();
    const Point size = port.pen_size();
    direct_ = !port.hidden() && lp.on && size.h == 1 && size.v == 1;
    colour_ = lp.colour;
    l_ = lp.l;
    t_ = lp.t;
    r_ = lp.r;
    b_ = lp.b;
    InsideBox::make(lanes_, port.origin_.h, port.origin_.v, l_, t_, r_, b_, port.width_);
}

void LineRun::colour_changed() {
    if (direct_) direct_ = port_.solid_colour(&colour_);
}

void LineRun::line(std::int16_t h0, std::int16_t v0, std::int16_t h1, std::int16_t v1) {
    if (!direct_) {
        port_.move_to(h0, v0);
        port_.line_to(h1, v1);
        return;
    }
    port_.set_location({v1, h1});
    const Point o = port_.origin_;
    port_.store_line(h0 - o.h, v0 - o.v, h1 - o.h, v1 - o.v, l_, t_, r_, b_, colour_);
}

void LineRun::lines(std::span<const Ends> ends) {
    if (ends.empty()) return;
    if (!direct_) {
        for (const Ends& e : ends) line(e.h0, e.v0, e.h1, e.v1);
        return;
    }
    Port& p = port_;
    const Ends& last = ends.back();
    p.set_location({last.v1, last.h1});
    const int l = l_, t = t_, r = r_, b = b_;
    std::uint32_t* base = p.base();
    if (p.fresh_count_ > 0) {
        // Only the rows the lines cross get their pixels.
        int lo = INT_MAX, hi = INT_MIN;
        std::size_t i = 0;
#if defined(__SSE2__)
        // Two lines a step; the h lanes held at the ends so they change neither.
        const __m128i vs = _mm_setr_epi16(0, -1, 0, -1, 0, -1, 0, -1);
        const __m128i h_high = _mm_andnot_si128(vs, _mm_set1_epi16(32767));
        const __m128i h_low = _mm_andnot_si128(vs, _mm_set1_epi16(-32768));
        __m128i least = _mm_set1_epi16(32767), most = _mm_set1_epi16(-32768);
        for (; i + 2 <= ends.size(); i += 2) {
            const __m128i v = _mm_and_si128(vs, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&ends[i])));
            least = _mm_min_epi16(least, _mm_or_si128(v, h_high));
            most = _mm_max_epi16(most, _mm_or_si128(v, h_low));
        }
        alignas(16) std::int16_t l8[8], h8[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(l8), least);
        _mm_store_si128(reinterpret_cast<__m128i*>(h8), most);
        if (i) {
            lo = std::min({int{l8[1]}, int{l8[3]}, int{l8[5]}, int{l8[7]}});
            hi = std::max({int{h8[1]}, int{h8[3]}, int{h8[5]}, int{h8[7]}});
        }
#endif
        for (; i < ends.size(); ++i) {
            lo = std::min({lo, int{ends[i].v0}, int{ends[i].v1}});
            hi = std::max({hi, int{ends[i].v0}, int{ends[i].v1}});
        }
        base = p.writable_rows(std::max(lo - p.origin_.v, t), std::min(hi - p.origin_.v + 1, b));
    }
    const std::ptrdiff_t stride = p.width_;
    const std::uint32_t c = colour_;
    // The changed area of the lines inside, marked once.
#if defined(__SSE2__)
    InsideBox box(lanes_);
#else
    InsideBox box(p.origin_.h, p.origin_.v, l, t, r, b, stride);
#endif
    const bool places = InsideBox::fits(stride);
    int q[4];
    for (const Ends& e : ends) {
        if (box.test(e)) {
            std::ptrdiff_t a, z;
            if (places && box.touching(&a, &z)) {
                base[a] = c;
                base[z] = c;
                continue;
            }
            box.ends(q);
            store_inside(base, stride, q[0], q[1], q[2], q[3], c);
            continue;
        }
        box.local(e, q);
        if (std::max(q[0], q[2]) >= l && std::min(q[0], q[2]) < r && std::max(q[1], q[3]) >= t &&
            std::min(q[1], q[3]) < b)  // lines beside the box cost nothing
            p.store_line(q[0], q[1], q[2], q[3], l, t, r, b, c);
    }
    int cl, ct, cr, cb;
    if (box.covered(&cl, &ct, &cr, &cb)) p.mark_changed(cl, ct, cr, cb);
}

void Port::poly_op(std::span<const Point> points, Fill f, std::uint16_t opcode) {
    if (points.empty()) return;
    const bool frame = opcode == pict::op_poly + pict::frame;
    const int pw = pen_.size.h, ph = pen_.size.v;
    if (frame && (pw <= 0 || ph <= 0)) return;
    if (picture_rec_) picture_rec_->poly(state(), opcode, points);
    if (region_rec_ && frame) {
        if (points.size() == 1) region_rec_->line(points[0], points[0]);
        for (std::size_t i = 1; i < points.size(); ++i) region_rec_->line(points[i - 1], points[i]);
    }
    if (hidden()) return;
    const Box v = visible_box(*this);
    if (v.empty()) return;
    if (!frame) {
        Region area;
        area.add_polygon(points);
        fill_local_spans(area.spans(v.t + origin_.v, v.b + origin_.v), ink(f));
        return;
    }
    std::vector<Span> spans;
    const auto edge = [&](Point a, Point b) {
        pen_line_spans(a.h - origin_.h, a.v - origin_.v, b.h - origin_.h, b.v - origin_.v, pw, ph,
                       v, [&](int y, int x0, int x1) {
                           spans.push_back({y + origin_.v, x0 + origin_.h, x1 + origin_.h});
                       });
    };
    if (points.size() == 1) edge(points[0], points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) edge(points[i - 1], points[i]);
    merge_spans(spans);
    fill_local_spans(spans, ink(f));
}

}  // namespace plat
