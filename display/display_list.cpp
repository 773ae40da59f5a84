#include "display/display_list.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/messages.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/list_recorder.h"
#include "display/list_view.h"
#include "display/record_context.h"
#include "display/screen.h"
#include "platform/core/memory.h"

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

// The recorder's state (list_recorder.h says what each holds).
namespace recorder {

bool write_ahead_on = false;
int lblockkept = 0;
std::uint16_t lavail = 0;
thread_local constinit ChunkRecording* target = nullptr;
thread_local constinit std::uint8_t* wblock = nullptr;
thread_local constinit int wblockno = 0;
thread_local constinit int lreccnt = 0;
thread_local constinit std::uint16_t segfirst = 0, segcnt = 0;
alignas(16) thread_local constinit std::int16_t seglo[8] = {32767, 32767, 32767, 32767};
alignas(16) thread_local constinit std::int16_t seghi[8] = {-32767, -32767, -32767, -32767};
thread_local constinit std::uint16_t objfirst = 0;

}  // namespace recorder

using namespace recorder;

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
std::uint16_t linstalled = 0;

// The list's lreccnt while this thread records into a chunk.
thread_local constinit int list_reccnt_aside = 0;

// The segment being recorded.
thread_local constinit std::uint16_t segblock = 0, segrec = 0, segclass = 0;
// Whether it has a filled piece.
thread_local constinit bool segfilled = false;
// The piece announced by `begseg`.
thread_local constinit std::uint16_t objclass = 0, objscolor = 0, objlstyle = 0, objglevel = 0, objstrokes = 0;
// The reader's cursor.
std::uint16_t inqpage = 0, inqbegrec = 0, inqlength = 0;

// The memory ran short while the list was recorded: since the last
// emptying, and whether the user has been told.
bool short_since_emptied = false;
bool short_told = false;

void empty_list();
void free_blocks();

// The blocks the list may hold: a block's number is kept in 16 bits.
int block_limit = seg_max_blocks;

// What the allocator does for others, done here with a message of its own:
// the list gives back everything it holds and is switched off, and the
// running command ends. Said once; again only after a whole redraw has
// recorded the drawing without running short.
void switch_list_off(int message) {
    empty_list();
    free_blocks();
    lavail = 0;
    quit = 1;
    short_since_emptied = true;
    if (!short_told) {
        short_told = true;
        zoommsg(static_cast<std::int16_t>(message));
    }
}

void list_memory_short() { switch_list_off(msg_list_short); }

// No memory is short: the drawing needs more blocks than the list numbers.
void list_full() { switch_list_off(command_runs() ? msg_list_full_stopped : msg_list_full); }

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


// The list's count of records in its last block, wherever this thread keeps it now.
int& list_reccnt() { return target ? list_reccnt_aside : lreccnt; }

// The list's blocks changed under this thread's cursor: it looks its last
// block up again when it next needs room.
void list_blocks_changed(int records_in_last) {
    list_reccnt() = records_in_last;
    if (!target) wblock = nullptr;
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
void limit_list_blocks(int n) { block_limit = n > 0 && n < seg_max_blocks ? n : seg_max_blocks; }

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

bool stitch_chunk(ChunkRecording& c, int first, int last, const std::uint8_t* only) {
    const int base = seg_blocks.used;
    const int n = static_cast<int>(c.blocks.size());
    if (n > 0 && (!grow_table() || n > std::min(handles_room, block_limit) - base)) return false;
    for (int i = first; i <= last; ++i) {
        if (only && !only[i - first]) continue;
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

void drop_chunk(ChunkRecording& c, int first, int last, const std::uint8_t* only) {
    for (int i = first; i <= last; ++i)
        if (!only || only[i - first]) clear_entry(seg_entry(i));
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

// ---- The recorder's steps ----

[[gnu::noinline]] bool recorder::chunk_block_ahead(ChunkRecording& c) {
    if (c.ran_short) return false;
    if (static_cast<std::size_t>(wblockno) + 1 < c.blocks.size()) return true;
    std::uint8_t* block = take_block();
    if (block) c.blocks.push_back(block);
    return block != nullptr;
}

bool recorder::room_slow() {
    if (wblock && lreccnt < seg_recs_per_block) return true;
    if (ChunkRecording* c = target) return chunk_room(*c);
    if (!wblock && seg_blocks.used > 0) {
        // The list's last block, as the thread left it or a stitch made it.
        wblockno = seg_blocks.used - 1;
        wblock = seg_blocks.at[wblockno];
        if (lreccnt < seg_recs_per_block) return true;
    }
    if (!lavail) return false;
    if (seg_blocks.used >= block_limit) {
        list_full();
        return false;
    }
    if (seg_blocks.used < lblockkept) {
        set_blocks_used(seg_blocks.used + 1);
    } else {
        std::uint8_t* block = nullptr;
        if (grow_table()) block = new_block();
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

[[gnu::noinline]] void recorder::grow_heads() {
    // The object has a record now: none of its pieces is left for later.
    view_test = nullptr;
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
