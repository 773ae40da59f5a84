// A port's pixel buffer: its rows, shared bands and detail, its ink and
// solid colours, recording, copies between ports and the current port.
#include "platform/core/raster.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/core/picture.h"
#include "platform/core/raster_buffer.h"
#include "platform/core/region.h"

#include <sys/mman.h>

namespace plat {

namespace buffer {
// Read by solid_ink and solid_colour, so turning it off sends every solid fill and line through
// the per-pixel pattern path.
bool g_fast_lines = true;
}  // namespace buffer

using namespace buffer;

namespace {

// A screen-sized buffer and then some; beyond this a port is refused rather
// than risking the process.
constexpr std::int64_t max_pixels = std::int64_t{1} << 26;

// Memory for n pixels, not filled. A window-sized buffer lies on large
// pages where the system offers them: drawing it first then faults in a
// few pages rather than thousands.
std::uint32_t* reserve_pixels(std::size_t n) {
    constexpr std::size_t large_page = std::size_t{1} << 21;
    // The max with 1 makes a 0 x 0 port ask for one pixel rather than zero bytes, which malloc may
    // answer with null, a result resize() takes as failure.
    const std::size_t bytes = std::max<std::size_t>(n, 1) * sizeof(std::uint32_t);
    // Two large pages make 4,194,304 bytes. For example, 800 x 600 pixels (1,920,000 bytes) stay
    // on malloc, while 1920 x 1080 (8,294,400 bytes) go to aligned memory.
    if (bytes < 2 * large_page) return static_cast<std::uint32_t*>(std::malloc(bytes));
    // aligned_alloc wants a size that is a multiple of the alignment, so 8,294,400 bytes become
    // four large pages, 8,388,608.
    const std::size_t whole = (bytes + large_page - 1) / large_page * large_page;
    void* p = std::aligned_alloc(large_page, whole);
    // Only a hint whose result is ignored; the buffer works the same without large pages.
    if (p) ::madvise(p, whole, MADV_HUGEPAGE);
    return static_cast<std::uint32_t*>(p);
}

Port* g_current = nullptr;
// Head of a singly linked list of live PortSavers, newest first; a Port's destructor walks it to
// clear saved pointers to itself.
PortSaver* g_savers = nullptr;

// One run of a row in one mode; solid pattern rows take the short way.
template <int Op>
void run_op(std::uint32_t* p, int x0, int x1, std::uint8_t prow, int xo, std::uint32_t fore,
            std::uint32_t back) {
    // A row of all set or all clear bits is alike for every pixel, so the mode is decided once. On
    // is the row's bit, flipped by the inverting bit 4: prow 0xFF with Op 4 gives off, so a copy
    // writes back.
    if (prow == 0xFF || prow == 0) {
        const bool on = (prow != 0) != ((Op & 4) != 0);
        // Op & 3 picks copy (0), or (1), xor (2) or bic (3), as in the header's table.
        if constexpr ((Op & 3) == 0) {
            std::fill(p + x0, p + x1, on ? fore : back);
        } else if constexpr ((Op & 3) == 1) {
            if (on) std::fill(p + x0, p + x1, fore);
        } else if constexpr ((Op & 3) == 2) {
            if (on)
                for (int x = x0; x < x1; ++x) p[x] ^= colour_bits;
        } else {
            if (on) std::fill(p + x0, p + x1, back);
        }
        return;
    }
    // Each pixel takes bit 7 - ((x + xo) & 7), keeping the pattern aligned to local coordinates:
    // with xo = 3, buffer x 0 reads bit 4.
    for (int x = x0; x < x1; ++x)
        apply<Op>(p[x], ((prow >> (7 - ((x + xo) & 7))) & 1) != 0, fore, back);
}

// Turns the runtime mode into a template instance; every value not 0..6 takes 7.
void run_any(int op, std::uint32_t* p, int x0, int x1, std::uint8_t prow, int xo, std::uint32_t fore,
             std::uint32_t back) {
    switch (op) {
        case 0: run_op<0>(p, x0, x1, prow, xo, fore, back); break;
        case 1: run_op<1>(p, x0, x1, prow, xo, fore, back); break;
        case 2: run_op<2>(p, x0, x1, prow, xo, fore, back); break;
        case 3: run_op<3>(p, x0, x1, prow, xo, fore, back); break;
        case 4: run_op<4>(p, x0, x1, prow, xo, fore, back); break;
        case 5: run_op<5>(p, x0, x1, prow, xo, fore, back); break;
        case 6: run_op<6>(p, x0, x1, prow, xo, fore, back); break;
        default: run_op<7>(p, x0, x1, prow, xo, fore, back); break;
    }
}

// Writes the box's destination pixels from the source pixels picked through sx and sy. A -1 in
// either map leaves that destination pixel as it was.
template <int Op>
void copy_rows(const std::uint32_t* sbase, int sstride, std::uint32_t* dbase, int dstride,
               const Box& box, const std::vector<int>& sx, const std::vector<int>& sy,
               std::uint32_t sback, std::uint32_t fore, std::uint32_t back) {
    for (int y = box.t; y < box.b; ++y) {
        const int srow = sy[y - box.t];
        if (srow < 0) continue;
        const std::uint32_t* s = sbase + static_cast<std::size_t>(srow) * sstride;
        std::uint32_t* d = dbase + static_cast<std::size_t>(y) * dstride;
        for (int x = box.l; x < box.r; ++x) {
            const int scol = sx[x - box.l];
            if (scol < 0) continue;
            const std::uint32_t sp = s[scol];
            // The source counts as on when its colour bits differ from the source port's back
            // colour; alpha is ignored.
            const bool on = ((sp ^ sback) & colour_bits) != 0;
            // Copy and inverted copy write every mapped pixel whatever on is.
            if constexpr (Op == 0) {
                d[x] = sp;
            } else if constexpr (Op == 4) {
                d[x] = sp ^ colour_bits;
            } else {
                // Hit is on for modes 1 to 3 and off for 5 to 7, so notSrcOr writes the fore
                // colour where the source matches its back colour.
                const bool hit = on != ((Op & 4) != 0);
                if (!hit) continue;
                if constexpr (Op == 1)
                    d[x] = sp;
                else if constexpr (Op == 5)
                    d[x] = fore;
                else if constexpr ((Op & 3) == 2)
                    d[x] ^= colour_bits;
                else
                    d[x] = back;
            }
        }
    }
}

void copy_any(int mode, const std::uint32_t* sbase, int sstride, std::uint32_t* dbase, int dstride,
              const Box& box, const std::vector<int>& sx, const std::vector<int>& sy, std::uint32_t sback,
              std::uint32_t fore, std::uint32_t back) {
    // A plain copy of whole runs of neighbouring source pixels, row by row.
    const int n = box.r - box.l;
    // Needs srcCopy and a column map that steps one source pixel at a time: sx 5, 6, 7 qualifies,
    // but a scaled 5, 5, 6 does not. An out-of-range column becomes -1 and breaks the run, so
    // memcpy never reads past the source row.
    if ((mode & 7) == 0 && n > 0 && sx[0] >= 0) {
        bool run = true;
        for (int i = 1; i < n && run; ++i) run = sx[static_cast<std::size_t>(i)] == sx[0] + i;
        if (run) {
            for (int y = box.t; y < box.b; ++y) {
                const int srow = sy[static_cast<std::size_t>(y - box.t)];
                if (srow < 0) continue;
                // With a source stride of 0 every destination row reads the same single source
                // row.
                std::memcpy(dbase + static_cast<std::size_t>(y) * dstride + box.l,
                            sbase + static_cast<std::size_t>(srow) * sstride + sx[0], static_cast<std::size_t>(n) * 4);
            }
            return;
        }
    }
    switch (mode & 7) {
        case 0: copy_rows<0>(sbase, sstride, dbase, dstride, box, sx, sy, sback, fore, back); break;
        case 1: copy_rows<1>(sbase, sstride, dbase, dstride, box, sx, sy, sback, fore, back); break;
        case 2: copy_rows<2>(sbase, sstride, dbase, dstride, box, sx, sy, sback, fore, back); break;
        case 3: copy_rows<3>(sbase, sstride, dbase, dstride, box, sx, sy, sback, fore, back); break;
        case 4: copy_rows<4>(sbase, sstride, dbase, dstride, box, sx, sy, sback, fore, back); break;
        case 5: copy_rows<5>(sbase, sstride, dbase, dstride, box, sx, sy, sback, fore, back); break;
        case 6: copy_rows<6>(sbase, sstride, dbase, dstride, box, sx, sy, sback, fore, back); break;
        default: copy_rows<7>(sbase, sstride, dbase, dstride, box, sx, sy, sback, fore, back); break;
    }
}

// For each destination coordinate from d0 (n of them) the source one, or -1
// outside the source's 0..limit; sizes differing scale by the nearest pixel.
std::vector<int> source_map(int d0, int n, int dstart, int dsize, int sstart, int ssize,
                            int limit) {
    // The index runs over the n destination pixels from d0, while offsets are taken from the
    // destination rectangle's start dstart.
    std::vector<int> m(n);
    for (int i = 0; i < n; ++i) {
        const std::int64_t off = std::int64_t{d0} + i - dstart;
        const std::int64_t s =
            sstart + (dsize == ssize ? off : (2 * off + 1) * ssize / (2 * std::int64_t{dsize}));
        // Source coordinates outside 0..limit-1 become -1, so those destination pixels stay
        // untouched.
        m[i] = (s >= 0 && s < limit) ? static_cast<int>(s) : -1;
    }
    return m;
}

}  // namespace

// Keeps the high byte of each 16-bit component, so red 0x1234 gives 0x12, and always sets alpha.
std::uint32_t pixel_of(const RGBColor& c) {
    return 0xFF000000u | (std::uint32_t{c.red} >> 8) << 16 | (std::uint32_t{c.green} >> 8) << 8 |
           (std::uint32_t{c.blue} >> 8);
}

RGBColor color_of(std::uint32_t pixel) {
    return {static_cast<std::uint16_t>(((pixel >> 16) & 0xFF) * 0x0101),
            static_cast<std::uint16_t>(((pixel >> 8) & 0xFF) * 0x0101),
            static_cast<std::uint16_t>((pixel & 0xFF) * 0x0101)};
}

// ---- Port ----

void Port::FreeRows::operator()(std::uint32_t* p) const { std::free(p); }

Port::Port() = default;

Port::Port(int width, int height) {
    resize(width, height);
}

// A destroyed port must neither stay current nor be restored later by a PortSaver that saved it:
// both become null.
Port::~Port() {
    if (g_current == this) g_current = nullptr;
    for (PortSaver* s = g_savers; s; s = s->next_)
        if (s->saved_ == this) s->saved_ = nullptr;
}

bool Port::resize(int width, int height) {
    // Everything is dropped before the size is checked, so a refused size leaves a 0 x 0 port with
    // no buffer. The serial bump makes the cached line pen stale.
    ++serial_;
    shared_ = nullptr;
    buf_ = {};
    rows_.reset();
    fresh_.clear();
    fresh_count_ = 0;
    details_.clear();
    blank_ = false;
    width_ = height_ = 0;
    // The pixel limit is 2^26: 8192 x 8192 passes exactly, 8193 x 8192 is refused.
    if (width < 0 || height < 0 || width > 32767 || height > 32767 ||
        std::int64_t{width} * height > max_pixels)
        return false;
    // Reserved, not filled: the pages of a row become resident only when it
    // is first drawn, and the fill can no longer fail then.
    rows_.reset(reserve_pixels(static_cast<std::size_t>(width) * height));
    if (!rows_) return false;
    try {
        // Every row starts unfilled. If this vector cannot be had, the pixels are freed again so
        // the port stays 0 x 0.
        fresh_.assign(static_cast<std::size_t>(height), 1);
    } catch (const std::bad_alloc&) {
        rows_.reset();
        return false;
    }
    fresh_count_ = height;
    // Unfilled rows take the back colour of this moment; a later set_back_color does not change
    // them.
    blank_pixel_ = pixel_of(back_);
    blank_ = true;
    width_ = width;
    height_ = height;
    // The whole new buffer counts as changed, so a presenter shows it in full.
    mark_changed(0, 0, width, height);
    return true;
}

bool Port::set_detail(const Rect& area, int scale, std::vector<std::uint32_t> pixels) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    // The pixel count must be exactly w * h * scale * scale: a 10 x 4 area at scale 2 needs 160.
    if (scale < 1 || scale > 4 || w <= 0 || h <= 0 || area.left < 0 || area.top < 0 || area.right > width_ ||
        area.bottom > height_ || pixels.size() != static_cast<std::size_t>(w) * h * scale * scale)
        return false;
    Detail d{area, scale, std::move(pixels), {}};
    // base keeps the area's present pixels for detail_state. row() fills unfilled rows first, so
    // base holds real pixels.
    d.base.reserve(static_cast<std::size_t>(w) * h);
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint32_t* r = row(y);
        d.base.insert(d.base.end(), r + area.left, r + area.right);
    }
    // Only an equal area replaces an earlier detail; overlapping but different areas are kept side
    // by side.
    for (Detail& old : details_)
        if (old.area == area) {
            old = std::move(d);
            return true;
        }
    details_.push_back(std::move(d));
    return true;
}

int Port::detail_state(const Detail& d) const {
    // An area reaching past the buffer's present size matches nothing.
    if (d.area.right > width_ || d.area.bottom > height_) return 0;
    bool same = true, inverse = true;
    std::size_t i = 0;
    // The scan stops once neither the same nor the inverse pixels can still hold.
    for (int y = d.area.top; y < d.area.bottom && (same || inverse); ++y) {
        const std::uint32_t* r = row(y);
        for (int x = d.area.left; x < d.area.right; ++x, ++i) {
            same = same && r[x] == d.base[i];
            // The inverse compares the colour bits flipped with alpha kept, which is what XOR
            // drawing leaves.
            inverse = inverse && r[x] == (d.base[i] ^ 0x00FFFFFFu);
        }
    }
    return same ? 1 : inverse ? -1 : 0;
}

void Port::share_rows(Port& whole, int top, int bottom, const Rect* erased_first) {
    // After clamping, 0 <= top <= bottom <= whole's height, whatever the caller passed.
    top = std::clamp(top, 0, whole.height_);
    bottom = std::clamp(bottom, top, whole.height_);
    if (erased_first && whole.fresh_count_ > 0 && !erased_first->empty()) {
        // The rows the erase writes across, clip and all, need no fill.
        const Box v = visible_box(whole);
        // The erase rectangle is taken to whole's buffer coordinates by subtracting its origin.
        const int l = erased_first->left - whole.origin_.h, r = erased_first->right - whole.origin_.h;
        const int t = std::max({top, v.t, erased_first->top - whole.origin_.v});
        const int b = std::min({bottom, v.b, erased_first->bottom - whole.origin_.v});
        // Rows are claimed unfilled only when the clip spans the full width and the erase reaches
        // both edges; otherwise some columns of those rows would never be written.
        if (v.l == 0 && v.r == whole.width_ && l <= 0 && r >= whole.width_ && t < b) whole.claim_rows(t, b);
    }
    buf_ = {};
    rows_.reset();
    fresh_.clear();
    fresh_count_ = 0;
    details_.clear();
    width_ = whole.width_;
    height_ = bottom - top;
    // writable_rows fills the still-unfilled rows of top..bottom first, so the sharer never reads
    // unfilled memory. shared_ then points at row top.
    shared_ = whole.writable_rows(top, bottom) + static_cast<std::size_t>(top) * whole.width_;
    blank_ = false;
    // Moving the origin down by top keeps local coordinates on the same pixels: whole's buffer row
    // top + 3 is this port's row 3.
    origin_ = {clamp16(whole.origin_.v + top), whole.origin_.h};
    clip_ = whole.clip_;
    pen_ = whole.pen_;
    fore_ = whole.fore_;
    back_ = whole.back_;
    // The changed area starts empty: what the sharer draws is counted here, not in whole.
    changed_l_ = changed_t_ = 1 << 30;
    changed_r_ = changed_b_ = -1;
    ++serial_;
}

// Const because filling changes no pixel a reader can see; the bookkeeping it touches is mutable.
void Port::fill_rows_now(int top, int bottom) const {
    top = std::max(top, 0);
    bottom = std::min(bottom, height_);
    for (int y = top; y < bottom; ++y) {
        std::uint8_t& fresh = fresh_[static_cast<std::size_t>(y)];
        if (!fresh) continue;
        std::fill_n(base() + static_cast<std::size_t>(y) * width_, width_, blank_pixel_);
        fresh = 0;
        --fresh_count_;
        // Any fill ends blank_, so pixel() and copy_bits read stored rows from then on.
        blank_ = false;
    }
}

void Port::claim_rows(int top, int bottom) { claim_rows(top, bottom, 0, width_); }

void Port::claim_rows(int top, int bottom, int l, int r) {
    top = std::max(top, 0);
    bottom = std::min(bottom, height_);
    l = std::clamp(l, 0, width_);
    r = std::clamp(r, l, width_);
    // Stops early once no row is unfilled. The caller must write every column l..r-1 of each
    // claimed row, since only the columns outside are filled.
    for (int y = top; y < bottom && fresh_count_ > 0; ++y) {
        std::uint8_t& fresh = fresh_[static_cast<std::size_t>(y)];
        if (!fresh) continue;
        std::uint32_t* row = base() + static_cast<std::size_t>(y) * width_;
        std::fill_n(row, l, blank_pixel_);
        std::fill(row + r, row + width_, blank_pixel_);
        fresh = 0;
        --fresh_count_;
    }
    if (top < bottom) blank_ = false;
}

// Fills every row, then copies the buffer into buf_ once and drops rows_. Later calls return the
// same vector, and base() points into buf_ from then on.
const std::vector<std::uint32_t>& Port::pixels() const {
    fill_blank();
    if (rows_) {
        // Handed out whole from now on, as one vector that stays valid
        // until the next resize().
        buf_.assign(rows_.get(), rows_.get() + static_cast<std::size_t>(width_) * height_);
        rows_.reset();
        fresh_.clear();
    }
    return buf_;
}

bool Port::take_changed(Rect* changed) {
    // mark_changed takes unclipped bounds, so the area is cut to the buffer here. The sentinel (1
    // << 30 and -1) is restored whether or not anything is returned.
    const int l = std::max(changed_l_, 0), t = std::max(changed_t_, 0);
    const int r = std::min(changed_r_, width_), b = std::min(changed_b_, height_);
    changed_l_ = changed_t_ = 1 << 30;
    changed_r_ = changed_b_ = -1;
    if (r <= l || b <= t) return false;
    *changed = Rect{static_cast<std::int16_t>(t), static_cast<std::int16_t>(l),
                    static_cast<std::int16_t>(b), static_cast<std::int16_t>(r)};
    return true;
}

std::uint32_t Port::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // A blank port or an unfilled row reads as blank_pixel_ without touching memory. The
    // fresh_count_ test comes first because fresh_ is empty after pixels().
    if (blank_ || (fresh_count_ > 0 && fresh_[static_cast<std::size_t>(y)])) return blank_pixel_;
    return base()[static_cast<std::size_t>(y) * width_ + x];
}

void Port::set_origin(std::int16_t h, std::int16_t v) {
    origin_ = {v, h};
    ++serial_;
}

Rect Port::port_rect() const {
    // The far sides saturate: origin v 32000 with 1000 rows gives bottom 32767.
    return {origin_.v, origin_.h, clamp16(origin_.v + height_), clamp16(origin_.h + width_)};
}

void Port::pen_normal() {
    pen_.size = {1, 1};
    pen_.mode = patCopy;
    pen_.pattern = black_pattern;
    ++serial_;
}

DrawState Port::state() const {
    return {pen_.size, pen_.mode, pen_.pattern, fore_, back_, clip_};
}

// Erase uses copy with the default all-ones pattern and fore set to back, so every pixel takes the
// back colour. Invert is xor with the same pattern, so every pixel flips.
Port::Ink Port::ink(Fill f) const {
    Ink k;
    k.fore = pixel_of(fore_);
    k.back = pixel_of(back_);
    switch (f) {
        case Fill::pen:
            // The & 7 folds pattern modes 8..15 onto 0..7, which is why a source mode given as the
            // pen mode acts as its pattern mode.
            k.op = pen_.mode & 7;
            k.pattern = pen_.pattern;
            break;
        case Fill::erase:
            k.op = 0;
            k.fore = k.back;
            break;
        case Fill::invert: k.op = 2; break;
    }
    return k;
}

void Port::fill_run(const Ink& k, int y, int x0, int x1) {
    // Marked before the blank test, so even a run that changes nothing counts as a change.
    mark_changed(x0, y, x1, y + 1);
    // The pattern row follows the local y: with origin v 5, buffer row 3 uses pattern row 0.
    const std::uint8_t prow = k.pattern[(y + origin_.v) & 7];
    const int xo = origin_.h;
    if (blank_) {
        // A run that leaves the blank colour as it is (an erase to it, say)
        // keeps the port blank: try it on one pixel of every pattern phase.
        std::uint32_t probe[8];
        // The eight probe pixels cover every pattern bit at the same offset xo as the real run.
        std::fill_n(probe, 8, blank_pixel_);
        run_any(k.op, probe, 0, 8, prow, xo, k.fore, k.back);
        if (std::all_of(probe, probe + 8, [this](std::uint32_t px) { return px == blank_pixel_; })) return;
    }
    // row(y) fills the row first if nothing had drawn in it yet.
    run_any(k.op, row(y), x0, x1, prow, xo, k.fore, k.back);
}

bool Port::solid_pen_inside(const Rect& r, std::uint32_t* c) {
    // The one-pixel line's pen holds the box and colour, kept while the
    // pen, colours, clip and origin stay.
    const LinePen& lp = line_pen();
    // r is compared in buffer coordinates. A pen that is not one solid colour, or any side outside
    // the line pen's box, sends the caller to the clipped path.
    if (!lp.on || r.left - origin_.h < lp.l || r.top - origin_.v < lp.t || r.right - origin_.h > lp.r ||
        r.bottom - origin_.v > lp.b)
        return false;
    *c = lp.colour;
    return true;
}

// Spans come in local coordinates. Each is shifted by the origin and cut to the visible box, and
// rows outside it are skipped.
void Port::fill_local_spans(std::span<const Span> spans, const Ink& k) {
    const Box v = visible_box(*this);
    if (v.empty()) return;
    std::uint32_t c = 0;
    if (solid_ink(k, &c)) {
        SolidWriter out(*this, v, c);
        for (const Span& s : spans) out.run(s.y, s.x0, s.x1);
        return;
    }
    for (const Span& s : spans) {
        const int y = s.y - origin_.v;
        if (y < v.t || y >= v.b) continue;
        const int x0 = std::max(s.x0 - origin_.h, v.l);
        const int x1 = std::min(s.x1 - origin_.h, v.r);
        if (x0 < x1) fill_run(k, y, x0, x1);
    }
}

bool Port::solid_ink(const Ink& k, std::uint32_t* c) {
    // Only copy and inverted copy can give one colour whatever the destination holds; or, xor and
    // bic depend on it.
    if (!g_fast_lines || (k.op != 0 && k.op != 4)) return false;
    std::uint64_t bits;
    // The eight pattern rows are read as one 64-bit word: all ones or all zeros means a solid ink.
    std::memcpy(&bits, k.pattern.data(), sizeof bits);
    const bool ones = bits == ~std::uint64_t{0};
    if (!ones && bits != 0) return false;
    *c = ones != (k.op == 4) ? k.fore : k.back;
    return true;
}

bool Port::solid_colour(std::uint32_t* c) const {
    if (!g_fast_lines) return false;
    // The same test as solid_ink, on the pen itself, with its colours converted to pixels.
    const int op = pen_.mode & 7;
    if (op != 0 && op != 4) return false;
    std::uint64_t bits;
    static_assert(sizeof bits == sizeof(Pattern));
    std::memcpy(&bits, pen_.pattern.data(), sizeof bits);
    const bool ones = bits == ~std::uint64_t{0};
    if (!ones && bits != 0) return false;
    // Copy with all bits on, or its inverse with all off, draws the fore colour.
    *c = pixel_of(ones != (op == 4) ? fore_ : back_);
    return true;
}

int Port::comment(std::int16_t kind, std::span<const std::uint8_t> data) {
    // Data over 0x7FFF bytes is refused with 0. Otherwise it is recorded when a picture is open,
    // or accepted and dropped.
    if (data.size() > 0x7FFF) return 0;
    if (picture_rec_) return picture_rec_->comment(kind, data);
    return 1;
}

int Port::open_region() {
    if (region_rec_) return 0;
    region_rec_ = std::make_unique<RegionRecorder>();
    return 1;
}

Region Port::close_region() {
    if (!region_rec_) return {};
    Region r = region_rec_->finish();
    // Dropping the recorder ends hidden(), so drawing reaches pixels again.
    region_rec_.reset();
    return r;
}

int Port::open_picture(const Rect& frame) {
    if (picture_rec_) return 0;
    picture_rec_ = std::make_unique<PictureRecorder>(frame);
    return 1;
}

Picture Port::close_picture() {
    if (!picture_rec_) return {};
    Picture p = picture_rec_->finish();
    picture_rec_.reset();
    return p;
}

// ---- Copies ----

void Port::scroll_pixels(int dh, int dv) {
    if ((dh == 0 && dv == 0) || width_ == 0 || height_ == 0) return;
    // Every row is filled first, because the memmove below reads and writes whole rows.
    fill_blank();
    const std::uint32_t back = pixel_of(back_);
    const int w = width_;
    // keep counts the columns that survive the horizontal move: width 100 with dh -30 keeps 70,
    // read from column 30 and written at column 0.
    const int keep = std::max(0, w - std::abs(dh));
    const int to = std::max(dh, 0), from = std::max(-dh, 0);
    // Rows are visited against the move, so that each is read before it is written over.
    const auto move_row = [&](int y) {
        std::uint32_t* d = base() + static_cast<std::size_t>(y) * w;
        const int sy = y - dv;
        if (sy < 0 || sy >= height_ || keep == 0) {
            std::fill_n(d, w, back);
            return;
        }
        std::memmove(d + to, base() + static_cast<std::size_t>(sy) * w + from, keep * sizeof *d);
        std::fill(d, d + to, back);
        std::fill(d + to + keep, d + w, back);
    };
    // Moving down, rows go bottom up, so row y - dv is still unwritten when row y reads it; moving
    // up goes top down for the same reason.
    if (dv > 0)
        for (int y = height_ - 1; y >= 0; --y) move_row(y);
    else
        for (int y = 0; y < height_; ++y) move_row(y);
    mark_changed(0, 0, width_, height_);
}

void copy_bits(const Port& src, Port& dst, const Rect& src_rect, const Rect& dst_rect,
               std::int16_t mode) {
    // Nothing happens for an empty rectangle on either side or for a source with no pixels.
    if (src_rect.empty() || dst_rect.empty() || src.width_ == 0 || src.height_ == 0) return;
    const Box v = visible_box(dst);
    // Both rectangles go to buffer coordinates, and box is the destination cut to the visible box.
    const int dl = dst_rect.left - dst.origin_.h, dt = dst_rect.top - dst.origin_.v;
    const int dw = dst_rect.right - dst_rect.left, dh = dst_rect.bottom - dst_rect.top;
    const int sl = src_rect.left - src.origin_.h, st = src_rect.top - src.origin_.v;
    const int sw = src_rect.right - src_rect.left, sh = src_rect.bottom - src_rect.top;
    const Box box{std::max(dl, v.l), std::max(dt, v.t), std::min(dl + dw, v.r),
                  std::min(dt + dh, v.b)};
    if (box.empty()) return;
    // The maps cover only the box, so index 0 stands for box.l and box.t.
    const std::vector<int> sx = source_map(box.l, box.r - box.l, dl, dw, sl, sw, src.width_);
    const std::vector<int> sy = source_map(box.t, box.b - box.t, dt, dh, st, sh, src.height_);
    const std::uint32_t sback = pixel_of(src.back_);
    const std::uint32_t fore = pixel_of(dst.fore_), back = pixel_of(dst.back_);
    if (src.blank_) {
        // One colour onto another: when the copy keeps the destination's
        // colour for one pixel it keeps it for all, so dst stays blank, and
        // so do the rows of it nothing has drawn in yet.
        std::uint32_t d = dst.blank_pixel_;
        const std::vector<int> zero{0};
        // The mode is tried on one pixel: the blank colour against dst's blank pixel, with stride
        // 0 and a map of {0}.
        copy_any(mode, &src.blank_pixel_, 0, &d, 0, Box{0, 0, 1, 1}, zero, zero, sback, fore, back);
        if (d == dst.blank_pixel_) {
            // Nothing changes: the window that shows dst has nothing to show again.
            if (dst.blank_) return;
            // Only rows already drawn get the copy; unfilled rows already read as the blank colour
            // and stay unfilled. Runs of rows that are alike in this are grouped into one copy_any
            // call each.
            if (dst.fresh_count_ > 0) {
                const std::vector<std::uint32_t> colour(static_cast<std::size_t>(src.width_), src.blank_pixel_);
                for (int y = box.t; y < box.b;) {
                    int end = y + 1;
                    const bool fresh = dst.fresh_[static_cast<std::size_t>(y)] != 0;
                    while (end < box.b && (dst.fresh_[static_cast<std::size_t>(end)] != 0) == fresh) ++end;
                    if (!fresh) {
                        dst.mark_changed(box.l, y, box.r, end);
                        // This slice of sy starts at the stretch's first row, because copy_rows
                        // indexes its row map from the box's top.
                        const std::vector<int> rows_sy(sy.begin() + (y - box.t), sy.begin() + (end - box.t));
                        copy_any(mode, colour.data(), 0, dst.base(), dst.width_, Box{box.l, y, box.r, end}, sx,
                                 rows_sy, sback, fore, back);
                    }
                    y = end;
                }
                return;
            }
        }
    }
    dst.mark_changed(box.l, box.t, box.r, box.b);
    // Where a plain copy from another port writes, rows get no fill first:
    // the window a screen-sized canvas is copied to would be written twice.
    const auto inside = [](const std::vector<int>& m) {
        return std::all_of(m.begin(), m.end(), [](int s) { return s >= 0; });
    };
    // Rows are claimed without a fill only for copy or inverted copy from another port with every
    // mapped pixel inside the source, so each box pixel gets written. Otherwise rows are filled
    // first.
    if (((mode & 7) == 0 || (mode & 7) == 4) && &src != &dst && inside(sx) && inside(sy)) {
        dst.claim_rows(box.t, box.b, box.l, box.r);
    } else {
        dst.fill_rows(box.t, box.b);
    }
    // Rows of a source that nothing has drawn in hold no pixels yet.
    if (!src.blank_) src.fill_blank();
    // A blank source is one row of its colour, read again for every row.
    std::vector<std::uint32_t> source;
    const std::uint32_t* sbase = src.base();
    int ss = src.width_;
    if (src.blank_) {
        source.assign(static_cast<std::size_t>(src.width_), src.blank_pixel_);
        sbase = source.data();
        // A stride of 0 reads the one colour row again for every row.
        ss = 0;
    } else if (&src == &dst) {
        // Copying within one port reads from a snapshot, so overlapping
        // rectangles move as a whole.
        source.assign(src.base(), src.base() + static_cast<std::size_t>(src.width_) * src.height_);
        sbase = source.data();
    }
    copy_any(mode, sbase, ss, dst.base(), dst.width_, box, sx, sy, sback, fore, back);
}

void set_fast_lines(bool on) { g_fast_lines = on; }
bool fast_lines() { return g_fast_lines; }

// ---- The current port ----

Port* current_port() {
    return g_current;
}

void set_port(Port* port) {
    g_current = port;
}

PortSaver::PortSaver() : saved_(g_current), next_(g_savers) {
    // Pushed at the head of g_savers after saving the current port.
    g_savers = this;
}

PortSaver::PortSaver(Port* port) : PortSaver() {
    g_current = port;
}

PortSaver::~PortSaver() {
    // Restores the saved port, which is null if that port was destroyed. It then unlinks itself
    // wherever it sits in the list, so savers may end in any order.
    g_current = saved_;
    for (PortSaver** p = &g_savers; *p; p = &(*p)->next_) {
        if (*p == this) {
            *p = next_;
            break;
        }
    }
}

}  // namespace plat
