// The recording's write cursor and the steps that write one record, shared
// by the list's core (display_list.cpp) and the recorders that write many
// lines a call (bulk_recording.cpp). Only those two include it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/per_thread.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/pan_canvas.h"

namespace drav::recorder {

// A whole redraw writes its records again into the blocks the band threads
// have just read (they replayed the last one), and a line their caches
// hold costs the recording a wait before it can write it. So, where they
// have read the list since it was last emptied, each line is asked for
// this far ahead of the records written, which the blocks' memory runs on
// to. Elsewhere that only costs time.
constexpr int write_ahead_bytes = 512;
extern bool write_ahead_on;
// Blocks got so far, in use or kept from the last emptying: a whole redraw
// fills them again, so it neither allocates nor zeroes 16 KB a block.
extern int lblockkept;
// 1 while the list takes records; 0 once it is switched off or never set up.
extern std::uint16_t lavail;

// Every thread that records has its own segment and write cursor: the
// list's (the thread that owns the list) or a chunk's.
// The chunk this thread records into; null: the list.
DRAV_EXTERN_PER_THREAD ChunkRecording* target;
// The block records go into, and its number in the list or the chunk;
// null: none yet (the list's last block is looked up when room is asked).
DRAV_EXTERN_PER_THREAD std::uint8_t* wblock;
DRAV_EXTERN_PER_THREAD int wblockno;
DRAV_EXTERN_PER_THREAD int lreccnt;  // records used in it

// The segment being recorded.
DRAV_EXTERN_PER_THREAD std::uint16_t segfirst, segcnt;
// The segment's pixel limits; its primitives' corners are whole pixels.
// Kept as the vector recorder keeps them, lanes x y x y: the least in
// seglo, the most in seghi; a limit is the better of its two lanes. Lanes
// 4-7 are not used.
alignas(16) DRAV_EXTERN_PER_THREAD std::int16_t seglo[8];
alignas(16) DRAV_EXTERN_PER_THREAD std::int16_t seghi[8];
// The piece announced by `begseg` is yet to open.
DRAV_EXTERN_PER_THREAD std::uint16_t objfirst;

// A new block when the last one is full; false (and the list switched off)
// when none can be had. Only the step that switches the list off speaks:
// later calls find it off and stay quiet.
bool room_slow();

inline bool room() { return (wblock && lreccnt < seg_recs_per_block) || room_slow(); }

// Whether the chunk's block after the current one can be had for sure: it
// is taken now.
bool chunk_block_ahead(ChunkRecording& c);

// Asks for the line write_ahead_bytes past the record at p, once a line:
// the record that starts in a line's first ten bytes.
[[gnu::always_inline]] inline void write_ahead(const std::uint8_t* p) {
    if (!write_ahead_on || (reinterpret_cast<std::uintptr_t>(p) & 63) >= 10) return;
#if defined(__x86_64__) || defined(__i386__)
    // Not __builtin_prefetch: without -mprfchw it asks for the line to read,
    // and the write would wait for the other caches all the same. A no-op
    // on processors without it.
    __asm__("prefetchw %0" : : "m"(p[write_ahead_bytes]));
#else
    __builtin_prefetch(p + write_ahead_bytes, 1);
#endif
}

// The next free record; only after room() said yes.
[[gnu::always_inline]] inline std::uint8_t* next_record() {
    std::uint8_t* p = wblock + lreccnt * 10;
    write_ahead(p);
    ++lreccnt;
    ++segcnt;
    return p;
}

// A word as it lies in memory in big-endian order.
constexpr std::uint16_t big16(int v) {
    const auto u = static_cast<std::uint16_t>(v);
    if constexpr (std::endian::native == std::endian::big) return u;
    return static_cast<std::uint16_t>(u << 8 | u >> 8);
}

// Four words, big-endian, at p. On a little-endian machine they go out as
// one 64-bit value put together in a register: written as 16-bit stores,
// a later 8-byte load of them would stall.
[[gnu::always_inline]] inline void put_words(std::uint8_t* p, int w0, int w1, int w2, int w3) {
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t v = std::uint64_t{big16(w0)} | std::uint64_t{big16(w1)} << 16 |
                                std::uint64_t{big16(w2)} << 32 | std::uint64_t{big16(w3)} << 48;
        std::memcpy(p, &v, 8);
    } else {
        const std::uint16_t words[4] = {big16(w0), big16(w1), big16(w2), big16(w3)};
        std::memcpy(p, words, 8);
    }
}

[[gnu::always_inline]] inline void put_prim(std::uint8_t* p, int type, int w1, int w2, int w3, int w4) {
    // Bits 15-4 of word 0 are not used; they are written as 0.
    put_words(p, type, w1, w2, w3);
    const std::uint16_t last = big16(w4);
    std::memcpy(p + 8, &last, 2);
}

// The limits record and the attribute record that open a segment and a
// piece, written before the piece's first primitive.
void grow_heads();

// The limits taken out to (x1, y1) and (x2, y2).
inline void widen_limits(int x1, int y1, int x2, int y2) {
    seglo[0] = static_cast<std::int16_t>(std::min<int>(seglo[0], std::min(x1, x2)));
    seglo[1] = static_cast<std::int16_t>(std::min<int>(seglo[1], std::min(y1, y2)));
    seghi[0] = static_cast<std::int16_t>(std::max<int>(seghi[0], std::max(x1, x2)));
    seghi[1] = static_cast<std::int16_t>(std::max<int>(seghi[1], std::max(y1, y2)));
}

// The steps before one record is written: the segment's and the piece's
// heads where due, then room in the block. False when the list takes no
// more (it is then given up).
[[gnu::always_inline]] inline bool ready_to_grow() {
    if (!listing) return false;
    if (segfirst | objfirst) [[unlikely]] {
        grow_heads();
        if (!listing) return false;
    }
    if (!room()) [[unlikely]] {
        listing = 0;
        return false;
    }
    return true;
}

[[gnu::always_inline]] inline void grow(int type, double x1, double y1, double x2, double y2) {
    if (!ready_to_grow()) return;
    const int px1 = canvas_pixel(x1 * pwvxm + pwvxa), py1 = canvas_pixel(y1 * pwvym + pwvya);
    const int px2 = canvas_pixel(x2 * pwvxm + pwvxa), py2 = canvas_pixel(y2 * pwvym + pwvya);
    if (type == seg_line)
        put_prim(next_record(), seg_line, px1, py1, px2, py2);
    else
        put_prim(next_record(), type, px1, px2, py1, py2);
    widen_limits(px1, py1, px2, py2);
}

}  // namespace drav::recorder
