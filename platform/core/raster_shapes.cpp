// Rectangles, ovals and regions drawn into a port's buffer in every
// transfer mode, and the calls that frame, paint, erase or invert each shape.
#include "platform/core/raster.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/core/picture.h"
#include "platform/core/raster_buffer.h"
#include "platform/core/region.h"
#include "platform/core/region_scan.h"

namespace plat {

using namespace buffer;

namespace {

// Doubled half-widths of the rows of the oval inscribed in a w x h box, from
// the top row to the middle one. With X and Y the doubled offsets of a pixel
// centre from the box centre, the pixel is inside when
// X^2 h^2 + Y^2 w^2 <= w^2 h^2; row j (|Y| = h - 1 - 2j) holds |X| <= half[j],
// -1 when empty. X has the parity of w + 1. Midpoint stepping: the half-width
// only grows towards the middle, so each row continues from the last.
// Written into `half`; T holds w^2 h^2, which 64 bits do up to 32767 pixels.
template <class T>
void oval_halves_in(int w, int h, std::vector<int>& half) {
    const int rows = (h + 1) / 2;
    half.resize(rows);
    const T ah = T(h) * h;
    const T bw = T(w) * w;
    const T c = ah * bw;
    int x = (w % 2) ? 0 : 1;
    T fx = T(x) * x * ah;
    // The step from x to x + 2, (4x + 4) ah, grows by 8 ah with each step.
    T step = T(4 * x + 4) * ah;
    const T grow = 8 * ah;
    for (int j = 0; j < rows; ++j) {
        const int y = h - 1 - 2 * j;
        const T limit = c - T(y) * y * bw;
        while (fx + step <= limit) {
            fx += step;
            step += grow;
            x += 2;
        }
        half[j] = fx <= limit ? x : -1;
    }
}

void oval_halves(int w, int h, std::vector<int>& half) {
    if (w <= 32767 && h <= 32767)
        oval_halves_in<std::int64_t>(w, h, half);
    else
        oval_halves_in<__int128>(w, h, half);
}

// The runs of the oval inscribed in r, less the oval of `inner` where
// `hollow`, in rows y_from <= y < y_to, top row first: f(y, x0, x1), local
// coordinates, possibly empty where the hole touches the edge.
template <class F>
void oval_rows(const Rect& r, bool hollow, const Rect& inner, int y_from, int y_to, F&& f) {
    if (r.empty()) return;
    const int l = r.left, t = r.top, rr = r.right, b = r.bottom;
    const int first = std::max(t, y_from);
    const int last = std::min(b, y_to);
    if (first >= last) return;
    // Kept from call to call: an oval is drawn without an allocation.
    thread_local std::vector<int> half, hole;
    oval_halves(rr - l, b - t, half);
    hollow = hollow && !inner.empty();
    if (hollow) oval_halves(inner.right - inner.left, inner.bottom - inner.top, hole);
    for (int y = first; y < last; ++y) {
        const int x = half[std::min(y - t, b - 1 - y)];
        if (x < 0) continue;
        const int x0 = (l + rr - 1 - x) / 2, x1 = (l + rr - 1 + x) / 2 + 1;
        if (hollow && y >= inner.top && y < inner.bottom) {
            const int hx = hole[std::min(y - inner.top, inner.bottom - 1 - y)];
            if (hx >= 0) {
                f(y, x0, (inner.left + inner.right - 1 - hx) / 2);
                f(y, (inner.left + inner.right - 1 + hx) / 2 + 1, x1);
                continue;
            }
        }
        f(y, x0, x1);
    }
}

}  // namespace

std::vector<Span> oval_spans(const Rect& r, int y_from, int y_to) {
    std::vector<Span> out;
    oval_rows(r, false, r, y_from, y_to, [&](int y, int x0, int x1) { out.push_back({y, x0, x1}); });
    return out;
}

void Port::rect_op(const Rect& r, Fill f, bool frame, std::uint16_t opcode) {
    const int pw = pen_.size.h, ph = pen_.size.v;
    if (r.empty() || (frame && (pw <= 0 || ph <= 0))) return;
    if (picture_rec_) picture_rec_->shape(state(), opcode, r);
    if (region_rec_ && frame) {
        Region outline;
        outline.add_rect(r);
        region_rec_->add_closed(outline);
    }
    if (hidden()) return;
    const bool hollow = frame && r.right - r.left > 2 * pw && r.bottom - r.top > 2 * ph;
    std::uint32_t c = 0;
    if (f == Fill::pen && solid_pen_inside(r, &c)) {
        const int l = r.left - origin_.h, t = r.top - origin_.v, rr = r.right - origin_.h,
                  b = r.bottom - origin_.v;
        mark_changed(l, t, rr, b);
        if (blank_ && c == blank_pixel_) return;
        std::uint32_t* p = writable_rows(t, b) + static_cast<std::size_t>(t) * width_ + l;
        const int w = rr - l;
        const auto whole = [&](int n) {
            for (; n > 0; --n, p += width_) store_run(p, w, c);
        };
        if (!hollow) {
            whole(b - t);
            return;
        }
        whole(ph);
        for (int y = t + ph; y < b - ph; ++y, p += width_) {
            store_run(p, pw, c);
            store_run(p + w - pw, pw, c);
        }
        whole(ph);
        return;
    }
    const Box v = visible_box(*this);
    const int top = std::max<int>(r.top, v.t + origin_.v);
    const int bottom = std::min<int>(r.bottom, v.b + origin_.v);
    const auto rows = [&](auto&& f) {
        for (int y = top; y < bottom; ++y) {
            if (hollow && y >= r.top + ph && y < r.bottom - ph) {
                f(y, r.left, r.left + pw);
                f(y, r.right - pw, r.right);
            } else {
                f(y, r.left, r.right);
            }
        }
    };
    const Ink k = ink(f);
    if (!v.empty() && solid_ink(k, &c)) {
        SolidWriter out(*this, v, c);
        // An erase of the whole width (the clear before a redraw) is one block.
        if (!hollow && v.l == 0 && v.r == width_ && r.left - origin_.h <= 0 && r.right - origin_.h >= width_) {
            if (top < bottom) out.rows(top - origin_.v, bottom - origin_.v);
            return;
        }
        rows([&](int y, int x0, int x1) { out.run(y, x0, x1); });
        return;
    }
    // Kept from call to call: a frame is drawn without an allocation.
    thread_local std::vector<Span> spans;
    spans.clear();
    rows([&](int y, int x0, int x1) { spans.push_back({y, x0, x1}); });
    fill_local_spans(spans, k);
}

// The runs of oval_rows, written straight: inner lies ph rows inside r at
// top and bottom, so row j from the top and row j from the bottom share
// their runs, worked out once.
void Port::store_oval(const Rect& r, const Rect* inner, std::uint32_t c) {
    // Kept from call to call: an oval is drawn without an allocation.
    thread_local std::vector<int> half, hole;
    const int h = r.bottom - r.top;
    oval_halves(r.right - r.left, h, half);
    const bool hollow = inner && !inner->empty();
    int ph = 0, il = 0;
    if (hollow) {
        oval_halves(inner->right - inner->left, inner->bottom - inner->top, hole);
        ph = inner->top - r.top;
        il = inner->left + inner->right - 1;
    }
    const int ol = r.left + r.right - 1, oh = origin_.h;
    const bool write = !(blank_ && c == blank_pixel_);
    std::uint32_t* const base = write ? writable_rows(r.top - origin_.v, r.bottom - origin_.v) : nullptr;
    const std::size_t stride = static_cast<std::size_t>(width_);
    // The changed area is what the runs cover: a thin oval's end rows and a
    // frame's rows where the hole meets the edge hold nothing.
    int cl = 1 << 30, cr = -1, first = -1;
    const int rows = static_cast<int>(half.size());
    for (int j = 0; j < rows; ++j) {
        const int x = half[j];
        if (x < 0) continue;
        const int x0 = (ol - x) / 2 - oh, x1 = (ol + x) / 2 + 1 - oh;
        int a0 = x0, a1 = x1, b0 = x1, b1 = x1;  // one or two runs
        if (hollow && j >= ph) {
            const int hx = hole[j - ph];
            if (hx >= 0) {
                a1 = (il - hx) / 2 - oh;
                b0 = (il + hx) / 2 + 1 - oh;
            }
        }
        const bool left = a0 < a1, right = b0 < b1;
        if (!left && !right) continue;
        if (first < 0) first = j;
        cl = std::min(cl, left ? a0 : b0);
        cr = std::max(cr, right ? b1 : a1);
        if (!write) continue;
        const int yt = r.top + j - origin_.v, yb = r.bottom - 1 - j - origin_.v;
        std::uint32_t* const pt = base + yt * stride;
        std::uint32_t* const pb = base + yb * stride;
        if (left) {
            store_run(pt + a0, a1 - a0, c);
            store_run(pb + a0, a1 - a0, c);
        }
        if (right) {
            store_run(pt + b0, b1 - b0, c);
            store_run(pb + b0, b1 - b0, c);
        }
    }
    if (first >= 0) mark_changed(cl, r.top + first - origin_.v, cr, r.bottom - first - origin_.v);
}

void Port::oval_op(const Rect& r, Fill f, bool frame, std::uint16_t opcode) {
    const int pw = pen_.size.h, ph = pen_.size.v;
    if (r.empty() || (frame && (pw <= 0 || ph <= 0))) return;
    if (picture_rec_) picture_rec_->shape(state(), opcode, r);
    if (region_rec_ && frame) {
        Region outline;
        outline.add_oval(r);
        region_rec_->add_closed(outline);
    }
    if (hidden()) return;
    const Rect inner{clamp16(r.top + ph), clamp16(r.left + pw), clamp16(r.bottom - ph),
                     clamp16(r.right - pw)};
    // The inner oval lies within the outer one row by row.
    const bool hollow = frame && r.right - r.left > 2 * pw && r.bottom - r.top > 2 * ph;
    std::uint32_t c = 0;
    if (f == Fill::pen && solid_pen_inside(r, &c)) {
        store_oval(r, hollow ? &inner : nullptr, c);
        return;
    }
    const Box v = visible_box(*this);
    if (v.empty()) return;
    const int y_from = v.t + origin_.v, y_to = v.b + origin_.v;
    const Ink k = ink(f);
    if (solid_ink(k, &c)) {
        SolidWriter out(*this, v, c);
        oval_rows(r, hollow, inner, y_from, y_to, [&](int y, int x0, int x1) { out.run(y, x0, x1); });
        return;
    }
    thread_local std::vector<Span> spans;
    spans.clear();
    oval_rows(r, hollow, inner, y_from, y_to, [&](int y, int x0, int x1) { spans.push_back({y, x0, x1}); });
    fill_local_spans(spans, k);
}

void Port::region_op(const Region& rgn, Fill f, std::uint16_t opcode) {
    const bool frame = opcode == pict::op_region + pict::frame;
    const int pw = pen_.size.h, ph = pen_.size.v;
    if (frame && (pw <= 0 || ph <= 0)) return;
    if (picture_rec_) {
        if (frame) {
            // Recorded as the pixels it frames, painted with the pen.
            const Rect b = rgn.bounds();
            Region ring;
            ring.add_spans(rgn.frame_spans(pw, ph, b.top, b.bottom));
            picture_rec_->region(state(), pict::op_region + pict::paint, ring);
        } else {
            picture_rec_->region(state(), opcode, rgn);
        }
    }
    if (region_rec_ && frame) region_rec_->add_closed(rgn);
    if (hidden()) return;
    const Box v = visible_box(*this);
    if (v.empty()) return;
    const int y_from = v.t + origin_.v, y_to = v.b + origin_.v;
    if (frame) {
        fill_local_spans(rgn.frame_spans(pw, ph, y_from, y_to), ink(f));
        return;
    }
    const Ink k = ink(f);
    std::uint32_t c = 0;
    if (solid_ink(k, &c)) {
        paint_region_solid(rgn, c);
        return;
    }
    // Reused: a replay paints a region for every filled piece.
    thread_local std::vector<Span> spans;
    rgn.spans(y_from, y_to, spans);
    fill_local_spans(spans, k);
}

// What fill_local_spans does with the region's spans in one colour, without
// making them: each row's runs between pairs of crossings go straight into
// the buffer as the scan finds them, clipped at the sides (the scan covers
// the visible rows only), the changed area marked once.
void Port::paint_region_solid(const Region& rgn, std::uint32_t c) {
    const Box v = visible_box(*this);
    // Reused: a replay paints a region for every filled piece.
    thread_local std::vector<scan::Edge> es;
    int lo, hi;
    scan::collect(rgn.edges(), es, lo, hi);
    const int first = std::max(v.t + origin_.v, lo), last = std::min(v.b + origin_.v, hi);
    if (first >= last) return;
    struct Rows {
        Port& port;
        const Box v;
        const std::uint32_t c;
        const bool keep_blank;
        std::uint32_t* base = nullptr;
        int l = 1 << 30, t = -1, r = -1, b = -1;
        void start(std::uint32_t) {}
        // Rows y .. y + k - 1 of two edges, the bounds kept in registers
        // while the pixels go (a pixel store may alias any int member).
        void two(int y, int k, const int* e0, const int* e1) {
            const int oh = port.origin_.h, vl = v.l + oh, vr = v.r + oh;
            const std::ptrdiff_t w = port.width_;
            y -= port.origin_.v;
            int ll = l + oh, rr = r + oh, tt = t, bb = b;
            std::uint32_t* p = nullptr;
            for (int i = 0; i < k; ++i) {
                const int x0 = std::max(std::min(e0[i], e1[i]), vl), x1 = std::min(std::max(e0[i], e1[i]), vr);
                if (x0 >= x1) continue;
                ll = std::min(ll, x0);
                rr = std::max(rr, x1);
                if (tt < 0) tt = y + i;
                bb = y + i + 1;
                if (keep_blank) continue;
                if (!p) {
                    base = port.writable_rows(y, y + k);
                    p = base + y * w;
                }
                store_run(p + i * w + (x0 - oh), x1 - x0, c);
            }
            l = ll - oh;
            r = rr - oh;
            t = tt;
            b = bb;
        }
        void row(int y, const int* x, int m) {
            y -= port.origin_.v;
            for (int i = 0; i + 1 < m; i += 2) {
                const int x0 = std::max(x[i] - port.origin_.h, v.l), x1 = std::min(x[i + 1] - port.origin_.h, v.r);
                if (x0 >= x1) continue;
                l = std::min(l, x0);
                r = std::max(r, x1);
                if (t < 0) t = y;
                b = y + 1;
                if (keep_blank) continue;
                base = port.writable_rows(y, y + 1);
                store_run(base + static_cast<std::size_t>(y) * port.width_ + x0, x1 - x0, c);
            }
        }
    } rows{*this, v, c, blank_ && c == blank_pixel_};
    if (es.size() <= scan::few_edges) {
        scan::drop_twins(es);
        scan::scan_few(es, first, last, rows);
    } else {
        thread_local Region::Crossings cross;
        rgn.crossings(first, last, cross);
        std::uint32_t begin = 0;
        for (int row = 0; row < cross.rows(); ++row) {
            const std::uint32_t end = cross.end[static_cast<std::size_t>(row)];
            rows.row(cross.first + row, cross.xs.data() + begin, static_cast<int>(end - begin));
            begin = end;
        }
    }
    if (rows.r >= 0) mark_changed(rows.l, rows.t, rows.r, rows.b);
}

void Port::frame_rect(const Rect& r) {
    rect_op(r, Fill::pen, true, pict::op_rect + pict::frame);
}
void Port::paint_rect(const Rect& r) {
    rect_op(r, Fill::pen, false, pict::op_rect + pict::paint);
}
void Port::erase_rect(const Rect& r) {
    rect_op(r, Fill::erase, false, pict::op_rect + pict::erase);
}
void Port::invert_rect(const Rect& r) {
    rect_op(r, Fill::invert, false, pict::op_rect + pict::invert);
}

void Port::frame_oval(const Rect& r) {
    oval_op(r, Fill::pen, true, pict::op_oval + pict::frame);
}
void Port::paint_oval(const Rect& r) {
    oval_op(r, Fill::pen, false, pict::op_oval + pict::paint);
}
void Port::erase_oval(const Rect& r) {
    oval_op(r, Fill::erase, false, pict::op_oval + pict::erase);
}
void Port::invert_oval(const Rect& r) {
    oval_op(r, Fill::invert, false, pict::op_oval + pict::invert);
}

void Port::frame_poly(std::span<const Point> p) {
    poly_op(p, Fill::pen, pict::op_poly + pict::frame);
}
void Port::paint_poly(std::span<const Point> p) {
    poly_op(p, Fill::pen, pict::op_poly + pict::paint);
}
void Port::erase_poly(std::span<const Point> p) {
    poly_op(p, Fill::erase, pict::op_poly + pict::erase);
}
void Port::invert_poly(std::span<const Point> p) {
    poly_op(p, Fill::invert, pict::op_poly + pict::invert);
}

void Port::frame_region(const Region& r) {
    region_op(r, Fill::pen, pict::op_region + pict::frame);
}
void Port::paint_region(const Region& r) {
    region_op(r, Fill::pen, pict::op_region + pict::paint);
}
void Port::erase_region(const Region& r) {
    region_op(r, Fill::erase, pict::op_region + pict::erase);
}
void Port::invert_region(const Region& r) {
    region_op(r, Fill::invert, pict::op_region + pict::invert);
}


}  // namespace plat
