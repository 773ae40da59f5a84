// What the raster files share: the visible box of a port's buffer, the
// transfer modes of one pixel, solid runs stored straight into rows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/core/raster.h"

namespace plat {

namespace buffer {

constexpr std::uint32_t colour_bits = 0x00FFFFFFu;

// Off where a test asks for the general drawing paths (set_fast_lines).
extern bool g_fast_lines;

// Buffer coordinates, right and bottom exclusive.
struct Box {
    int l = 0, t = 0, r = 0, b = 0;
    bool empty() const { return r <= l || b <= t; }
};

// What may be drawn: the clip (moved into buffer coordinates) within the buffer.
inline Box visible_box(const Port& p) {
    const Rect c = p.clip();
    const Point o = p.origin();
    return {std::max(0, c.left - o.h), std::max(0, c.top - o.v), std::min(p.width(), c.right - o.h),
            std::min(p.height(), c.bottom - o.v)};
}

// One pixel in transfer mode Op (copy, or, xor, bic; 4 and up take the
// source inverted) where the pattern's bit is `bit`.
template <int Op>
inline void apply(std::uint32_t& d, bool bit, std::uint32_t fore, std::uint32_t back) {
    const bool on = bit != ((Op & 4) != 0);
    if constexpr ((Op & 3) == 0) {
        d = on ? fore : back;
    } else if constexpr ((Op & 3) == 1) {
        if (on) d = fore;
    } else if constexpr ((Op & 3) == 2) {
        if (on) d ^= colour_bits;
    } else {
        if (on) d = back;
    }
}

// Long runs of a colour whose four bytes are equal (white, the usual
// background) go to memset; the rest are stored four pixels at a time, the
// last four overlapping the ones before rather than a loop of single pixels.
inline void fill_pixels(std::uint32_t* p, std::size_t n, std::uint32_t c) {
    if (n >= 64 && (c >> 8 & 0xFFFFFFu) == (c & 0xFFFFFFu)) {
        std::memset(p, static_cast<int>(c & 0xFF), n * sizeof *p);
        return;
    }
    if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) p[i] = c;
        return;
    }
    const std::uint32_t four[4] = {c, c, c, c};
    for (std::size_t i = 0; i + 4 < n; i += 4) std::memcpy(p + i, four, sizeof four);
    std::memcpy(p + n - 4, four, sizeof four);
}

// One run of n >= 1 pixels of colour c from p. The short ones (the sides of
// frames) are stored from both ends, overlapping, without a loop.
inline void store_run(std::uint32_t* p, int n, std::uint32_t c) {
    if (n <= 2) {
        p[0] = c;
        p[n - 1] = c;
    } else if (n <= 4) {
        p[0] = c;
        p[1] = c;
        p[n - 2] = c;
        p[n - 1] = c;
    } else {
        fill_pixels(p, static_cast<std::size_t>(n), c);
    }
}

}  // namespace buffer

// One colour written straight into the rows, each run clipped to the
// visible box, the changed area marked once at the end.
class Port::SolidWriter {
public:
    SolidWriter(Port& port, const buffer::Box& v, std::uint32_t c)
        : port_(port), v_(v), c_(c), keep_blank_(port.blank_ && c == port.blank_pixel_) {}
    SolidWriter(const SolidWriter&) = delete;
    SolidWriter& operator=(const SolidWriter&) = delete;
    ~SolidWriter() {
        if (r_ >= 0) port_.mark_changed(l_, t_, r_, b_);
    }
    // Local coordinates; x1 exclusive.
    void run(int y, int x0, int x1) {
        y -= port_.origin_.v;
        if (y < v_.t || y >= v_.b) return;
        x0 = std::max(x0 - port_.origin_.h, v_.l);
        x1 = std::min(x1 - port_.origin_.h, v_.r);
        if (x0 >= x1) return;
        l_ = std::min(l_, x0);
        r_ = std::max(r_, x1);
        t_ = std::min(t_, y);
        b_ = std::max(b_, y + 1);
        if (keep_blank_) return;
        base_ = port_.writable_rows(y, y + 1);
        buffer::store_run(base_ + static_cast<std::size_t>(y) * port_.width_ + x0, x1 - x0, c_);
    }
    // Whole rows t..b-1 of the buffer, already clipped: one fill for all of them.
    void rows(int t, int b) {
        l_ = std::min(l_, 0);
        r_ = std::max(r_, port_.width_);
        t_ = std::min(t_, t);
        b_ = std::max(b_, b);
        if (keep_blank_) return;
        port_.claim_rows(t, b);
        base_ = port_.base();
        buffer::fill_pixels(base_ + static_cast<std::size_t>(t) * port_.width_,
                    static_cast<std::size_t>(b - t) * port_.width_, c_);
    }

private:
    Port& port_;
    const buffer::Box v_;
    const std::uint32_t c_;
    const bool keep_blank_;
    std::uint32_t* base_ = nullptr;
    int l_ = 1 << 30, t_ = 1 << 30, r_ = -1, b_ = -1;
};

}  // namespace plat
