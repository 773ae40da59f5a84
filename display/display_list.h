// The display list: for every drawing object the pixel primitives of its
// last drawing, recorded on a large fixed pan canvas, so that redraws after a
// pan or zoom, highlighting and picking never walk the workfile. Every use
// goes through the 38-slot driver table `listdriver` and its front functions;
// the engine's own operations carry a leading underscore.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "store/records.h"
#include "store/workfile.h"

namespace drav {

// One control entry per drawing object, four big-endian words:
// flags (bit 15 has a segment, bits 14-11 the class), block, first record,
// count. Entry e belongs to record 36 + e.
struct SegCtrlRec {
    std::uint8_t b[8];
};
// One recorded primitive: five big-endian words, the type in bits 3-0 of
// word 0 (1 attribute, 2 line, 3 limits, 5 rectangle, 6 circle).
struct SegPrimRec {
    std::uint8_t b[10];
};
static_assert(sizeof(SegCtrlRec) == 8 && sizeof(SegPrimRec) == 10);

constexpr int seg_ctrl_block_bytes = 16384;
constexpr int seg_ctrl_per_block = 2048;
// Enough control blocks for every object a workfile can hold.
constexpr int seg_ctrl_blocks = (max_work_records - first_object_slot + seg_ctrl_per_block - 1) / seg_ctrl_per_block;
static_assert(seg_ctrl_blocks * seg_ctrl_per_block >= max_work_records - first_object_slot);
constexpr int seg_block_bytes = 16380;
constexpr int seg_recs_per_block = 1638;
// Primitive blocks are got as the drawing needs them; the only bound is
// the control entry's 16-bit block number.
constexpr int seg_max_blocks = 65536;

constexpr int seg_attr = 1;
constexpr int seg_line = 2;
constexpr int seg_limits = 3;
constexpr int seg_rect = 5;
constexpr int seg_circle = 6;

// Messages of table 406 the list reports without ending the program.
constexpr int msg_list_memory = 104;
constexpr int msg_list_short = 187;  // no memory for more of the list: it is switched off
// The drawing needs more blocks than the list can number: it is switched
// off; the second says the command was stopped too.
constexpr int msg_list_full = 188;
constexpr int msg_list_full_stopped = 189;
constexpr int msg_zoom_limit = 106;
constexpr int msg_unknown_prim = 107;
constexpr int msg_view_invalid = 110;

extern std::uint16_t genlist;     // a full redraw builds the list: closed segments wait for it
extern std::uint16_t segclipped;  // the last replay drew or hit something
// Bumped by every change of the recorded segments or of the canvas they
// lie on: pixels kept from a replay stay good only while it holds.
extern std::uint32_t list_edits;
// Bumped when the list is set up or taken down: what was learnt of the
// list before no longer holds.
extern std::uint32_t list_starts;
// Set when band threads replay the list (see list_replay.h): its memory
// then lies in their caches too.
extern bool list_read_by_bands;
// Accelerator state: never present here.
extern std::int32_t Hulv_Error;
extern std::int16_t shiftforHulv;

// ---- The driver table ----
struct ListDriver {
    void (*zoommsg)(std::int16_t n);                                               // 0
    void (*sketchlist)();                                                           // 1
    void (*showseg)(std::int16_t mode, std::int16_t index);                          // 2
    void (*findseg)(std::int16_t* index, double x, double y);                        // 3
    void (*startinq)(std::int16_t index);                                           // 4
    std::int16_t (*inqseg)(std::uint8_t* buffer);                                    // 5
    void (*deleteseg)(std::int16_t index);                                          // 6
    void (*crunchseg)(std::int16_t to, std::int16_t from);                           // 7
    void (*growseg)(double x1, double y1, double x2, double y2);                      // 8
    void (*growrect)(double x1, double y1, double x2, double y2);                    // 9
    void (*growcir)(double x1, double y1, double x2, double y2);                     // 10
    void (*begseg)(std::int16_t cls, std::int16_t colour, std::int16_t style, std::int16_t level,
                   std::int16_t strokes);                                            // 11
    void (*startseg)(std::int16_t cls);                                             // 12
    void (*stopseg)(std::int16_t index);                                            // 13
    void (*statslist)(std::int32_t* a, std::int32_t* b, std::int32_t* c);            // 14
    std::int16_t (*listinstalled)();                                                // 15
    std::int16_t (*listavail)();                                                    // 16
    void (*freelist)();                                                             // 17
    void (*initlist)();                                                             // 18
    void (*termlist)();                                                             // 19
    void (*updatelist)(std::int16_t dx, std::int16_t dy, std::int16_t home, std::int16_t zoomed,
                       std::int16_t centre, std::int16_t hthumb, std::int16_t vthumb);  // 20
    void (*panlist)(std::int16_t dx, std::int16_t dy);                               // 21
    void (*zoomlist)(std::int16_t n);                                               // 22
    void (*cenlist)();                                                              // 23
    void (*homelist)();                                                             // 24
    void (*multlist)();                                                             // 25
    void (*regenlist)();                                                            // 26
    void (*changelist)();                                                           // 27
    void (*fulllist)(double* xl, double* xr, double* yb, double* yt);                // 28
    void (*crunchlist)();                                                           // 29
    void (*visiblelist)();                                                          // 30
    std::int16_t (*has_birdseye)();                                                 // 31
    std::int16_t (*has_fastobj)();                                                  // 32
    std::int16_t (*has_inoutzoom)();                                                // 33
    std::int16_t (*has_inqseg)();                                                   // 34
    std::int16_t (*has_findseg)();                                                  // 35
    std::int16_t (*has_levels)();                                                   // 36
    void (*colorseg)(std::int16_t index, std::int16_t colour);                       // 37
};
constexpr int list_driver_slots = 38;
static_assert(sizeof(ListDriver) == list_driver_slots * sizeof(void (*)()));

extern ListDriver listdriver;
// Fills the table with the built-in engine; nothing is allocated.
void vmlistinit();

// The fronts: each calls its slot. Only after `vmlistinit`.
void zoommsg(std::int16_t n);
void sketchlist();
void showseg(std::int16_t mode, std::int16_t index);
void findseg(std::int16_t* index, double x, double y);
void startinq(std::int16_t index);
std::int16_t inqseg(std::uint8_t* buffer);
void deleteseg(std::int16_t index);
void crunchseg(std::int16_t to, std::int16_t from);
void growseg(double x1, double y1, double x2, double y2);
void growrect(double x1, double y1, double x2, double y2);
void growcir(double x1, double y1, double x2, double y2);
// growseg for n lines (x1 y1 x2 y2 each) in turn, up to the one that finds
// the recording stopped (`listing` 0); returns how many it took.
int growsegs(const double* xy, int n);
// growsegs for the lines of polylines, none clipped: run k from the point
// from[2k], from[2k+1] through the points of xy (x y each) from ends[k-1]
// (`first` for the first) up to ends[k]. How many runs it took whole; where
// the recording stopped in a run (`listing` 0), *lines tells how many of its
// lines it took, as growsegs. -1: not taken (another engine), nothing done.
int growpolylines(const double* from, const int* ends, int runs, const double* xy, int first, int* lines);
// One stroke of a character in font units: the pen moves (dx, dy); `lift`
// holds 32767 when the pen is lifted, -32768 when it draws, and `bytes`
// what its line takes in the list (0 lifted, a record's 10 drawn).
struct alignas(16) StrokeStep {
    std::int16_t lift, bytes, unused[2];
    float dx, dy;
};
// A character's n steps: `downs` of them pen-down, all among steps first to
// last (none: first -1). lone: some position between them is reached and
// left with the pen lifted.
struct StrokeGlyph {
    const StrokeStep* steps;
    int n, downs, first, last;
    bool lone;
};
// How a text places its strokes: each step scaled by (sx, sy), then turned
// by (c, s) when turned. in_window: every position of the pen lies inside
// the canvas window `clpcur_win`.
struct StrokePlace {
    double sx, sy, c, s;
    bool turned, in_window;
};
// n characters' steps, the first character's taken from (x0, y0) and each
// next one's from (ax, ay) further on: each step scaled, turned and added
// to the pen as a text lays its strokes out, each pen-down step recorded as
// growpolylines records it, none clipped. *px, *py end where the pen ends.
// False, with nothing done: not taken (another engine, or no room for the
// lines in the current block).
bool growstrokes(const StrokeGlyph* glyphs, int n, double x0, double y0, double ax, double ay, const StrokePlace& at,
                 double* px, double* py);
// Whether growstrokes takes the processor's wider instructions (AVX2) where
// it has them; false keeps it to the baseline's. Either way the records
// are the same, byte for byte.
extern bool wide_strokes;
// growstrokes' texts drawn with a dash pattern, wholly inside the canvas
// window: each pen-down step a line as line_abs draws it there (cut into
// dashes from where the last line's cut ended, or solid while the cut
// stands at an element below a pixel), recorded as growdashes and
// growseg_now record them. `clipped` is left as the last line leaves it.
// False, with nothing done: not taken (another engine, or a pattern that
// is not a closed ring scaled to the view).
bool growstrokedashes(const StrokeGlyph* glyphs, int n, double x0, double y0, double ax, double ay,
                      const StrokePlace& at, double* px, double* py);
// The pen-down pieces of the segment startlinstk set up, cut as
// getlinstk_down cuts them and recorded as growsegs records them, none
// clipped. 1: the segment is used up; 0: the list switched itself off on the
// way and the rest of the segment is the caller's to cut; -1: not taken
// (another engine, or a pattern not scaled yet), nothing done. *any is set
// to 1 when some piece was pen-down.
int growdashes(std::uint16_t* any);
// Whether growdashes takes the processor's wider instructions (AVX2) where
// it has them; false keeps it to the baseline's. The records are the same.
extern bool wide_dashes;
// growseg without the trip through the driver table when the table holds the engine.
void growseg_now(double x1, double y1, double x2, double y2);
void begseg(std::int16_t cls, std::int16_t colour, std::int16_t style, std::int16_t level,
            std::int16_t strokes);
void startseg(std::int16_t cls);
void stopseg(std::int16_t index);
void statslist(std::int32_t* a, std::int32_t* b, std::int32_t* c);
std::int16_t listinstalled();
std::int16_t listavail();
void freelist();
// Empties the list and gives its kept blocks back: the allocator's way out of a shortage.
void release_list_memory();
void initlist();
void termlist();
void updatelist(std::int16_t dx, std::int16_t dy, std::int16_t home, std::int16_t zoomed,
                std::int16_t centre, std::int16_t hthumb, std::int16_t vthumb);
void panlist(std::int16_t dx, std::int16_t dy);
void zoomlist(std::int16_t n);
void cenlist();
void homelist();
void multlist();
void regenlist();
void changelist();
void fulllist(double* xl, double* xr, double* yb, double* yt);
void crunchlist();
void visiblelist();
std::int16_t has_birdseye();
std::int16_t has_fastobj();
std::int16_t has_inoutzoom();
std::int16_t has_inqseg();
std::int16_t has_findseg();
std::int16_t has_levels();
void colorseg(std::int16_t index, std::int16_t colour);

// ---- The engine's operations ----
void _zoommsg(std::int16_t n);
void _startinq(std::int16_t index);
std::int16_t _inqseg(std::uint8_t* buffer);
void _deleteseg(std::int16_t index);
void _crunchseg(std::int16_t to, std::int16_t from);
void _growseg(double x1, double y1, double x2, double y2);
void _growrect(double x1, double y1, double x2, double y2);
void _growcir(double x1, double y1, double x2, double y2);
void _begseg(std::int16_t cls, std::int16_t colour, std::int16_t style, std::int16_t level,
             std::int16_t strokes);
void _startseg(std::int16_t cls);
void _stopseg(std::int16_t index);
void _statslist(std::int32_t* a, std::int32_t* b, std::int32_t* c);
std::int16_t _listinstalled();
std::int16_t _listavail();
void _freelist();
void _initlist();
void _termlist();
void _visiblelist();
std::int16_t _has_birdseye();
std::int16_t _has_fastobj();
std::int16_t _has_inoutzoom();
std::int16_t _has_inqseg();
std::int16_t _has_findseg();
std::int16_t _has_levels();

// The accelerator interface: inert.
std::int16_t InitHulvoran();
std::int16_t HulvActive();
std::int16_t HulvRedraw();
void HulvTerminate();
void panforHulv();

// ---- Reading the list (replay and tests) ----
// The primitive blocks in use, first to last. The table never moves while
// blocks are in it; `used` grows while segments are recorded, and threads
// replaying the segments already closed read it meanwhile.
// Read by the band threads while the recording runs: a cache line of its own.
struct alignas(64) SegBlocks {
    std::uint8_t** at = nullptr;
    int used = 0;
};
extern SegBlocks seg_blocks;
// Set while other threads replay the list as it is recorded: called before
// the list is emptied or its memory given back, it stops them.
extern void (*stop_list_readers)();

// The control entry of record index, or null when it has none to hold it.
SegCtrlRec* seg_entry(int index);
// What the limits record of a segment holds (canvas pixels), kept beside
// the control entries as well, so that a walk over every object reads the
// limits in order rather than one block record each.
struct SegBox {
    std::int16_t xl, xr, yb, yt;
    std::uint16_t filled;  // 1 when a piece of it is a filled outline
};
// The box of record index's segment, meaningful while its entry has a
// segment; null where seg_entry is.
const SegBox* seg_box(int index);
// Record rec of primitive block block, or null when that block is not in use.
inline SegPrimRec* seg_record(int block, int rec) {
    if (static_cast<unsigned>(block) >=
            static_cast<unsigned>(std::atomic_ref<int>(seg_blocks.used).load(std::memory_order_relaxed)) ||
        static_cast<unsigned>(rec) >= static_cast<unsigned>(seg_recs_per_block))
        return nullptr;
    return reinterpret_cast<SegPrimRec*>(seg_blocks.at[block] + rec * 10);
}
inline std::uint16_t seg_word(const std::uint8_t* p, int word) {
    return static_cast<std::uint16_t>(p[2 * word] << 8 | p[2 * word + 1]);
}
inline void set_seg_word(std::uint8_t* p, int word, std::uint16_t v) {
    p[2 * word] = static_cast<std::uint8_t>(v >> 8);
    p[2 * word + 1] = static_cast<std::uint8_t>(v);
}
// Blocks in use, and records used in the last of them.
inline int seg_blocks_used() { return seg_blocks.used; }
int seg_records_in_last_block();
// Primitive blocks got from the system so far: a recording that got some
// paid for their memory as well.
std::uint32_t list_blocks_got();
// For tests: the list holds at most n blocks (0: seg_max_blocks).
void limit_list_blocks(int n);

// ---- Recording on several threads ----
// A chunk's records, in blocks of its own numbered from 0 in order; a
// segment that runs past a block's last record goes on in the next, as in
// the list.
struct ChunkRecording {
    std::vector<std::uint8_t*> blocks;
    int records_in_last = 0;  // records used in blocks.back(), set when its recorder leaves it
    bool ran_short = false;   // no block could be had: the recording stopped (`listing` 0); nothing said
};
// Caller, after freelist and before any worker starts: the kept blocks
// become a pool the chunks take from (past it, new blocks from the
// system); the control entries first..last are ready to be written.
void begin_chunked_recording(int first, int last);
// Any thread, between segments: where this thread's recording goes from
// now on: the chunk's blocks, or null: the list itself (the calling
// thread's way). While a chunk is the target, stopseg writes the entry and
// box of its index with the chunk's own block numbers and does not bump
// list_edits; running short sets ran_short and stops (no message, nothing
// emptied: the caller decides).
void record_into(ChunkRecording* c);
// Caller, in chunk order, after the chunk's recorder is done (its records
// seen): appends the chunk's blocks after those in use, moves the block
// number of every entry of first..last that has a segment past them, and
// only then shows the blocks to the list's readers. False, with nothing
// changed: the blocks would pass the entries' block-number limit (drop it).
// only: where given, the entries of first..last the chunk wrote are those
// whose byte in only[i - first] is nonzero (the others, recorded before,
// are left as they are).
bool stitch_chunk(ChunkRecording& c, int first, int last, const std::uint8_t* only = nullptr);
// Caller: a chunk not to be kept (abort, shortage): its blocks are kept for
// the next recording, the entries first..last cleared.
void drop_chunk(ChunkRecording& c, int first, int last, const std::uint8_t* only = nullptr);
// Caller, after every recorder is done and every chunk stitched or
// dropped: the blocks taken but not in use, and the pool's rest, are kept
// for the next redraw.
void end_chunked_recording();
// Records written into the list since it was last emptied, stitched
// chunks' counted (not the empty rest of their last blocks).
std::uint64_t list_records_written();

// Locks of the offscreen copy's pixels: nothing to do on our ports, kept so
// that the whole redraw can hold one lock for all.
void ourLockPixels(void* pixmap);
void ourUnlockPixels(void* pixmap);

}  // namespace drav
