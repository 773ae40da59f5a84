#include "display/display_list.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/command_loop.h"
#include "base/messages.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/list_view.h"
#include "display/pan_canvas.h"
#include "display/screen.h"
#include "platform/core/memory.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/records.h"

namespace drav {

SegBlocks seg_blocks;
void (*stop_list_readers)() = nullptr;
std::uint16_t genlist = 0;
std::uint16_t segclipped = 0;
std::uint32_t list_edits = 0;
std::uint32_t list_starts = 0;
bool list_read_by_bands = false;
std::int32_t Hulv_Error = -14;
std::int16_t shiftforHulv = 16375;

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

// The control blocks, and the entries' boxes in one piece (its pages are
// only touched as the drawing reaches them). The band threads read these
// while the recording runs: on cache lines of their own, away from the
// recorder's counters, each change of which would take a shared line from
// every thread reading it.
struct alignas(64) ControlTable {
    std::uint8_t* handles[seg_ctrl_blocks] = {};
    SegBox* boxes = nullptr;
};
ControlTable control;
constexpr std::size_t box_count = std::size_t{seg_ctrl_blocks} * seg_ctrl_per_block;
// Slots of seg_blocks.at, got whole with the first block: threads that
// replay the list while it is recorded read it without a lock, so it must
// never move.
int handles_room = 0;
// Bytes past a block's last record that the line recorder's 16-byte
// stores may write.
constexpr int record_store_slack = 6;
// A whole redraw writes its records again into the blocks the band threads
// have just read (they replayed the last one), and a line their caches
// hold costs the recording a wait before it can write it. So, where they
// have read the list since it was last emptied, each line is asked for
// this far ahead of the records written, which the blocks' memory runs on
// to. Elsewhere that only costs time.
constexpr int write_ahead_bytes = 512;
bool write_ahead_on = false;
// Blocks got so far, in use or kept from the last emptying: a whole redraw
// fills them again, so it neither allocates nor zeroes 16 KB a block.
int lblockkept = 0;
std::uint16_t linstalled = 0;
std::uint16_t lavail = 0;

// Every thread that records has its own segment and write cursor: the
// list's (the thread that owns the list) or a chunk's.
// The chunk this thread records into; null: the list.
thread_local constinit ChunkRecording* target = nullptr;
// The block records go into, and its number in the list or the chunk;
// null: none yet (the list's last block is looked up when room is asked).
thread_local constinit std::uint8_t* wblock = nullptr;
thread_local constinit int wblockno = 0;
thread_local constinit int lreccnt = 0;  // records used in it
// The list's lreccnt while this thread records into a chunk.
thread_local constinit int list_reccnt_aside = 0;

// The segment being recorded.
thread_local constinit std::uint16_t segfirst = 0, segcnt = 0, segblock = 0, segrec = 0, segclass = 0;
// Whether it has a filled piece.
thread_local constinit bool segfilled = false;
// The segment's pixel limits; its primitives' corners are whole pixels.
// Kept as the vector recorder keeps them, lanes x y x y: the least in
// seglo, the most in seghi; a limit is the better of its two lanes. Lanes
// 4-7 are not used.
alignas(16) thread_local constinit std::int16_t seglo[8] = {32767, 32767, 32767, 32767};
alignas(16) thread_local constinit std::int16_t seghi[8] = {-32767, -32767, -32767, -32767};
// The piece announced by `begseg`.
thread_local constinit std::uint16_t objclass = 0, objscolor = 0, objlstyle = 0, objglevel = 0, objstrokes = 0,
                                     objfirst = 0;
// The reader's cursor.
std::uint16_t inqpage = 0, inqbegrec = 0, inqlength = 0;

// A new block when the last one is full; false (and the list switched off)
// when none can be had. Only the step that switches the list off speaks:
// later calls find it off and stay quiet.
bool room_slow();

inline bool room() { return (wblock && lreccnt < seg_recs_per_block) || room_slow(); }

// The memory ran short while the list was recorded: since the last
// emptying, and whether the user has been told.
bool short_since_emptied = false;
bool short_told = false;

void empty_list();
void free_blocks();

// What the allocator does for others, done here with a message of its own:
// the list gives back everything it holds and is switched off, and the
// running command ends. Said once; again only after a whole redraw has
// recorded the drawing without running short.
void list_memory_short() {
    empty_list();
    free_blocks();
    lavail = 0;
    quit = 1;
    short_since_emptied = true;
    if (!short_told) {
        short_told = true;
        zoommsg(msg_list_short);
    }
}

// The block table; false when the memory for it ran out. Its pages are
// only touched as blocks come.
bool grow_table() {
    if (seg_blocks.used < handles_room) return true;
    if (seg_blocks.at) return false;
    auto* at = static_cast<std::uint8_t**>(plat::raw_alloc(sizeof(std::uint8_t*) * seg_max_blocks));
    if (!at) return false;
    seg_blocks.at = at;
    handles_room = seg_max_blocks;
    return true;
}

// Blocks in use: read by replay threads while the list is recorded.
void set_blocks_used(int n) { std::atomic_ref<int>(seg_blocks.used).store(n, std::memory_order_relaxed); }

std::uint32_t blocks_got = 0;

// Records not written at the end of the blocks a stitched chunk followed:
// the list's own blocks are filled to their last record.
std::uint64_t records_skipped = 0;

// The chunked recording: the kept blocks as a pool the recorders take from
// in turn, and the blocks that came back unused (dropped chunks, blocks
// taken ahead), for the next recording.
bool chunking = false;
std::vector<std::uint8_t*> pool;
std::atomic<int> pool_next{0};
std::atomic<std::uint32_t> fresh_blocks{0};
std::vector<std::uint8_t*> spare;
// Guards spare, and the system's allocation past the pool (its failure
// switch is a plain counter).
std::mutex chunk_lock;

std::uint8_t* new_block() {
    return static_cast<std::uint8_t*>(plat::raw_alloc(seg_block_bytes + record_store_slack + write_ahead_bytes));
}

// A block for a chunk: the pool's next, else a new one; null when none can be had.
std::uint8_t* take_block() {
    if (pool_next.load(std::memory_order_relaxed) < static_cast<int>(pool.size())) {
        const int k = pool_next.fetch_add(1, std::memory_order_relaxed);
        if (k < static_cast<int>(pool.size())) return pool[static_cast<std::size_t>(k)];
    }
    const std::lock_guard<std::mutex> hold(chunk_lock);
    std::uint8_t* block = new_block();
    if (block) fresh_blocks.fetch_add(1, std::memory_order_relaxed);
    return block;
}

// The chunk's next block: one taken ahead, else a new one. False, and the
// chunk's recording stopped, when none can be had.
bool chunk_room(ChunkRecording& c) {
    if (c.ran_short) return false;
    const auto next = static_cast<std::size_t>(wblock ? wblockno + 1 : 0);
    if (next >= c.blocks.size()) {
        std::uint8_t* block = take_block();
        if (!block) {
            c.ran_short = true;
            wblock = nullptr;
            return false;
        }
        c.blocks.push_back(block);
    }
    wblockno = static_cast<int>(next);
    wblock = c.blocks[next];
    lreccnt = 0;
    return true;
}

// Whether the chunk's block after the current one can be had for sure: it
// is taken now.
[[gnu::noinline]] bool chunk_block_ahead(ChunkRecording& c) {
    if (c.ran_short) return false;
    if (static_cast<std::size_t>(wblockno) + 1 < c.blocks.size()) return true;
    std::uint8_t* block = take_block();
    if (block) c.blocks.push_back(block);
    return block != nullptr;
}

bool room_slow() {
    if (wblock && lreccnt < seg_recs_per_block) return true;
    if (ChunkRecording* c = target) return chunk_room(*c);
    if (!wblock && seg_blocks.used > 0) {
        // The list's last block, as the thread left it or a stitch made it.
        wblockno = seg_blocks.used - 1;
        wblock = seg_blocks.at[wblockno];
        if (lreccnt < seg_recs_per_block) return true;
    }
    if (!lavail) return false;
    if (seg_blocks.used < lblockkept) {
        set_blocks_used(seg_blocks.used + 1);
    } else {
        std::uint8_t* block = nullptr;
        if (seg_blocks.used < seg_max_blocks && grow_table()) block = new_block();
        if (!block) {
            list_memory_short();
            return false;
        }
        seg_blocks.at[seg_blocks.used] = block;
        ++blocks_got;
        set_blocks_used(seg_blocks.used + 1);
        lblockkept = seg_blocks.used;
    }
    wblockno = seg_blocks.used - 1;
    wblock = seg_blocks.at[wblockno];
    lreccnt = 0;
    return true;
}

// The list's count of records in its last block, wherever this thread keeps it now.
int& list_reccnt() { return target ? list_reccnt_aside : lreccnt; }

// The list's blocks changed under this thread's cursor: it looks its last
// block up again when it next needs room.
void list_blocks_changed(int records_in_last) {
    list_reccnt() = records_in_last;
    if (!target) wblock = nullptr;
}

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
[[gnu::noinline]] void grow_heads() {
    if (segfirst) {
        if (room()) {
            segblock = static_cast<std::uint16_t>(wblockno);
            segrec = static_cast<std::uint16_t>(lreccnt);
            put_prim(next_record(), seg_limits, 0, 0, 0, 0);
        }
        segfirst = 0;
    }
    if (lavail && objfirst) {
        if (room()) {
            const int w1 = (objstrokes >= 3 ? 0x1000 : 0) | (objclass & 15) << 8 | (objglevel & 0xFF);
            if (objstrokes >= 3) segfilled = true;
            const int w2 = (objlstyle & 0xFF) << 8 | (objscolor & 0xFF);
            put_prim(next_record(), seg_attr, w1, w2, 0, 0);
        }
        objfirst = 0;
    }
}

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

SegBox* box_at(int index) {
    const int e = index - first_object_slot;
    if (e < 0 || e >= seg_ctrl_blocks * seg_ctrl_per_block || !control.boxes) return nullptr;
    return &control.boxes[e];
}

void clear_entry(SegCtrlRec* e) {
    if (e) std::memset(e->b, 0, sizeof e->b);
}

}  // namespace

SegCtrlRec* seg_entry(int index) {
    const int e = index - first_object_slot;
    if (e < 0 || e >= seg_ctrl_blocks * seg_ctrl_per_block) return nullptr;
    std::uint8_t* block = control.handles[e >> 11];
    if (!block) return nullptr;
    return reinterpret_cast<SegCtrlRec*>(block + (e & 2047) * 8);
}

const SegBox* seg_box(int index) { return box_at(index); }

int seg_records_in_last_block() { return lreccnt; }
std::uint32_t list_blocks_got() { return blocks_got; }

// ---- Recording on several threads ----

void begin_chunked_recording(int, int) {
    end_chunked_recording();
    // The kept blocks' slots are written over as chunks are stitched: the
    // table holds only blocks in use until the recording ends.
    pool.assign(seg_blocks.at + seg_blocks.used, seg_blocks.at + lblockkept);
    lblockkept = seg_blocks.used;
    pool_next.store(0, std::memory_order_relaxed);
    fresh_blocks.store(0, std::memory_order_relaxed);
    chunking = true;
}

namespace {
// Blocks no chunk uses any more, kept for the next recording.
void give_back(std::uint8_t* const* blocks, std::size_t n) {
    const std::lock_guard<std::mutex> hold(chunk_lock);
    spare.insert(spare.end(), blocks, blocks + n);
}
}  // namespace

void record_into(ChunkRecording* c) {
    if (c == target) return;
    if (ChunkRecording* was = target) {
        // Blocks taken ahead and not reached go back.
        const std::size_t used = was->ran_short ? was->blocks.size() : wblock ? std::size_t(wblockno) + 1 : 0;
        if (was->blocks.size() > used) {
            give_back(was->blocks.data() + used, was->blocks.size() - used);
            was->blocks.resize(used);
        }
        was->records_in_last = used > 0 ? lreccnt : 0;
    } else {
        list_reccnt_aside = lreccnt;
    }
    target = c;
    if (c) {
        wblockno = static_cast<int>(c->blocks.size()) - 1;
        wblock = c->blocks.empty() || c->ran_short ? nullptr : c->blocks.back();
        lreccnt = c->records_in_last;
    } else {
        wblock = nullptr;
        lreccnt = list_reccnt_aside;
    }
}

bool stitch_chunk(ChunkRecording& c, int first, int last) {
    const int base = seg_blocks.used;
    const int n = static_cast<int>(c.blocks.size());
    if (n > 0 && (!grow_table() || n > handles_room - base)) return false;
    for (int i = first; i <= last; ++i) {
        SegCtrlRec* e = seg_entry(i);
        if (e && (seg_word(e->b, 0) & 0x8000))
            set_seg_word(e->b, 1, static_cast<std::uint16_t>(seg_word(e->b, 1) + base));
    }
    if (n > 0) {
        std::copy(c.blocks.begin(), c.blocks.end(), seg_blocks.at + base);
        if (base > 0) records_skipped += static_cast<std::uint64_t>(seg_recs_per_block - list_reccnt());
        lblockkept = base + n;
        // The entries above and the blocks' slots before the readers may see the blocks.
        std::atomic_ref<int>(seg_blocks.used).store(base + n, std::memory_order_release);
        list_blocks_changed(c.records_in_last);
    }
    c.blocks.clear();
    c.records_in_last = 0;
    ++list_edits;
    return true;
}

void drop_chunk(ChunkRecording& c, int first, int last) {
    for (int i = first; i <= last; ++i) clear_entry(seg_entry(i));
    give_back(c.blocks.data(), c.blocks.size());
    c.blocks.clear();
    c.records_in_last = 0;
}

void end_chunked_recording() {
    if (!chunking) return;
    chunking = false;
    const std::lock_guard<std::mutex> hold(chunk_lock);
    blocks_got += fresh_blocks.load(std::memory_order_relaxed);
    const auto taken = std::min(pool.size(), static_cast<std::size_t>(pool_next.load(std::memory_order_relaxed)));
    spare.insert(spare.end(), pool.begin() + static_cast<std::ptrdiff_t>(taken), pool.end());
    pool.clear();
    int at = seg_blocks.used;
    if (!spare.empty()) grow_table();
    for (std::uint8_t* block : spare) {
        if (seg_blocks.at && at < handles_room)
            seg_blocks.at[at++] = block;
        else
            plat::raw_free(block);
    }
    spare.clear();
    lblockkept = at;
}

std::uint64_t list_records_written() {
    if (seg_blocks.used == 0) return 0;
    return std::uint64_t(seg_blocks.used - 1) * seg_recs_per_block + static_cast<std::uint64_t>(list_reccnt()) -
           records_skipped;
}

void ourLockPixels(void*) {}
void ourUnlockPixels(void*) {}

// ---- Recording ----

void _startseg(std::int16_t cls) {
    segcnt = 0;
    segfilled = false;
    segfirst = 1;
    segclass = static_cast<std::uint16_t>(cls);
    listing = 1;
    std::fill(seglo, seglo + 4, std::int16_t{32767});
    std::fill(seghi, seghi + 4, std::int16_t{-32767});
}

void _begseg(std::int16_t cls, std::int16_t colour, std::int16_t style, std::int16_t level,
             std::int16_t strokes) {
    objclass = static_cast<std::uint16_t>(cls);
    objscolor = static_cast<std::uint16_t>(colour);
    objglevel = static_cast<std::uint16_t>(level);
    objstrokes = static_cast<std::uint16_t>(strokes);
    objfirst = 1;
    setlstyle(style);
    // Dashes arrive as separate lines: the record keeps them as solid.
    objlstyle = static_cast<std::uint16_t>(curpat_avail(0) ? 1 : style);
}

void _growseg(double x1, double y1, double x2, double y2) { grow(seg_line, x1, y1, x2, y2); }
void _growrect(double x1, double y1, double x2, double y2) { grow(seg_rect, x1, y1, x2, y2); }
void _growcir(double x1, double y1, double x2, double y2) { grow(seg_circle, x1, y1, x2, y2); }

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

namespace {
// The entry and box of index for the segment just recorded; lim: its
// limits record, null when it is not in use.
[[gnu::always_inline]] inline void close_entry(std::int16_t index, std::uint8_t* lim) {
    SegCtrlRec* e = seg_entry(index);
    if (!e) return;
    if (segcnt == 0) {
        clear_entry(e);
        return;
    }
    put_words(e->b, 0x8000 | (segclass & 15) << 11, segblock, segrec, segcnt);
    if (!lim) return;
    // The better of each limit's two lanes, into the box and the limits record.
    SegBox& box = *box_at(index);
    box = {std::min(seglo[0], seglo[2]), std::max(seghi[0], seghi[2]), std::min(seglo[1], seglo[3]),
           std::max(seghi[1], seghi[3]), segfilled};
    put_words(lim + 2, box.xl, box.xr, box.yb, box.yt);
}
}  // namespace

void _stopseg(std::int16_t index) {
    if (ChunkRecording* c = target) {
        // The list is not shown until the chunk is stitched into it.
        if (lavail) {
            close_entry(index, segcnt > 0 ? c->blocks[segblock] + segrec * 10 : nullptr);
            clipped = 1;
        }
    } else {
        ++list_edits;
        if (lavail) {
            SegPrimRec* lim = segcnt > 0 ? seg_record(segblock, segrec) : nullptr;
            close_entry(index, lim ? lim->b : nullptr);
            if (genlist)
                clipped = 1;
            else
                showseg(mode_draw, index);
        }
    }
    segcnt = 0;
    segfirst = 0;
    listing = 0;
}

// ---- Segments and their entries ----

void _deleteseg(std::int16_t index) {
    ++list_edits;
    clear_entry(seg_entry(index));
}

void _crunchseg(std::int16_t to, std::int16_t from) {
    ++list_edits;
    SegCtrlRec* t = seg_entry(to);
    const SegCtrlRec* f = seg_entry(from);
    if (t && f) {
        *t = *f;
        *box_at(to) = *box_at(from);
    }
}

void _startinq(std::int16_t index) {
    inqpage = inqbegrec = inqlength = 0;
    if (const SegCtrlRec* e = seg_entry(index)) {
        inqpage = seg_word(e->b, 1);
        inqbegrec = seg_word(e->b, 2);
        inqlength = seg_word(e->b, 3);
    }
}

std::int16_t _inqseg(std::uint8_t* buffer) {
    if (inqlength == 0) return 0;
    const SegPrimRec* r = seg_record(inqpage, inqbegrec);
    if (!r) {
        inqlength = 0;
        return 0;
    }
    std::memcpy(buffer, r->b, 10);
    --inqlength;
    if (++inqbegrec >= seg_recs_per_block) {
        inqbegrec = 0;
        ++inqpage;
    }
    return 1;
}

void _statslist(std::int32_t* a, std::int32_t* b, std::int32_t* c) {
    *a = 0;
    *b = seg_ctrl_block_bytes + seg_block_bytes;
    *c = 0;
}

// ---- State ----

std::int16_t _listinstalled() { return static_cast<std::int16_t>(linstalled); }
std::int16_t _listavail() { return static_cast<std::int16_t>(lavail); }

void _zoommsg(std::int16_t n) { show_error(n, 0); }

namespace {

void free_blocks() {
    if (stop_list_readers) stop_list_readers();
    end_chunked_recording();
    for (int i = 0; i < lblockkept; ++i) plat::raw_free(seg_blocks.at[i]);
    plat::raw_free(seg_blocks.at);
    seg_blocks.at = nullptr;
    set_blocks_used(0);
    list_blocks_changed(list_reccnt());
    records_skipped = 0;
    handles_room = 0;
    lblockkept = 0;
}

// The primitive blocks stay allocated for the next recording: nothing reads
// a record past the last one written, so their old bytes need no clearing.
void empty_list() {
    if (stop_list_readers) stop_list_readers();
    ++list_edits;
    for (int i = 0; i < seg_ctrl_blocks && control.handles[i]; ++i)
        std::memset(control.handles[i], 0, seg_ctrl_block_bytes);
    set_blocks_used(0);
    list_blocks_changed(0);
    records_skipped = 0;
    write_ahead_on = list_read_by_bands;
    list_read_by_bands = false;
    // A list that was never installed stays unavailable.
    lavail = linstalled;
}

}  // namespace

void _freelist() {
    if (!short_since_emptied) short_told = false;
    short_since_emptied = false;
    empty_list();
}

void release_list_memory() {
    freelist();
    free_blocks();
}

void _initlist() {
    ++list_edits;
    ++list_starts;
    init_list_view();
    // The accelerator's set-up runs only when it started (`Hulv_Error` 0): never here.
    lavail = linstalled = 0;
    free_blocks();
    list_blocks_changed(0);
    short_since_emptied = short_told = false;
    linstalled = lavail = 1;
    // The workfile's size is not known yet when the start-up sets the list
    // up, so every control block a workfile can need is got now.
    if (!control.boxes) control.boxes = static_cast<SegBox*>(plat::raw_alloc(sizeof(SegBox) * box_count));
    for (int i = 0; i < seg_ctrl_blocks; ++i) {
        // A block got now comes cleared; only a kept one needs clearing.
        const bool kept = control.handles[i] != nullptr;
        if (!kept) control.handles[i] = static_cast<std::uint8_t*>(plat::raw_alloc(seg_ctrl_block_bytes));
        if (!control.handles[i] || !control.boxes) {
            linstalled = lavail = 0;
            for (int k = 0; k < seg_ctrl_blocks; ++k) {
                plat::raw_free(control.handles[k]);
                control.handles[k] = nullptr;
            }
            plat::raw_free(control.boxes);
            control.boxes = nullptr;
            return;
        }
        if (kept) std::memset(control.handles[i], 0, seg_ctrl_block_bytes);
    }
}

void _termlist() {
    ++list_edits;
    ++list_starts;
    _freelist();
    free_blocks();
    for (int i = 0; i < seg_ctrl_blocks; ++i) {
        plat::raw_free(control.handles[i]);
        control.handles[i] = nullptr;
    }
    plat::raw_free(control.boxes);
    control.boxes = nullptr;
    linstalled = lavail = 0;
    if (HulvActive()) HulvTerminate();
}

void _visiblelist() {}
std::int16_t _has_birdseye() { return 0; }
std::int16_t _has_fastobj() { return 1; }
std::int16_t _has_inoutzoom() { return 0; }
std::int16_t _has_inqseg() { return 1; }
std::int16_t _has_findseg() { return 1; }
std::int16_t _has_levels() { return 0; }

std::int16_t InitHulvoran() { return 0; }
std::int16_t HulvActive() { return 0; }
std::int16_t HulvRedraw() { return 0; }
void HulvTerminate() {}
void panforHulv() {}

}  // namespace drav
