// The whole replay cut into bands drawn by the band threads, and the bands
// going along with the recording of a whole redraw.
#include "display/list_replay.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <memory>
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
#include "display/list_view.h"
#include "display/object_renderer.h"
#include "display/pan_canvas.h"
#include "display/redraw.h"
#include "display/replay_shared.h"
#include "display/drawing_window.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/core/band_pool.h"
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

int replay_bands = 0;
void (*stop_list_writers)() = nullptr;
int last_replay_bands = 1;
bool learn_band_costs = true;
double (*band_walk_ms)(int k) = nullptr;

namespace {

// Rows a band should have at least: below that the threads cost more than
// they save.
constexpr int min_band_rows = 24;
// A drawing of fewer objects is replayed by the calling thread alone: waking
// the threads (and at the first replay, starting them) would cost more than
// they save.
constexpr int min_banded_objects = 1000;

// What the segments of the last whole replay weighed, row by row, and the
// view and copy they were drawn in: the next whole replay of that view
// cuts its bands where each gets the same share, so that a view with empty
// margins or one dense corner keeps every thread busy to the end.
struct Weights {
    static constexpr int block = 8;  // rows
    static std::size_t blocks(int rows) { return static_cast<std::size_t>((rows + block - 1) / block); }
    // The view: the list's pan and zoom, and the world's window it was
    // recorded in; and the list.
    ReplayView view;
    std::array<double, 4> world{};
    int rows = -1, ov = 0;
    std::uint32_t list = 0;
    bool whole = false;
    // sum[i]: what the rows above block i weigh.
    std::vector<double> sum;
    // What a record costs in each block, relative to the others: learnt
    // from when each band ended, kept while the view is the same. Records
    // are not alike (a text's short strokes, a long line's pixels), nor
    // are the threads (the calling thread's band starts once it has handed
    // everything over), and bands cut by records alone left threads idle
    // for a fifth of a redraw from the kept list.
    std::vector<double> cost;
    static std::array<double, 4> world_now() { return {wvxm, wvym, wvxar, wvyar}; }
    bool same_view(const ReplayView& v, int r, int o) const {
        return rows == r && ov == o && list == list_starts && view == v && world == world_now();
    }
    bool fit(const plat::Port& target) const {
        return whole && same_view(ReplayView::now(), target.height(), target.origin().v);
    }
};
Weights weights;

}  // namespace

// How many bands the whole replay into target may be cut into: 1 where
// anything but its pixels would be drawn (the screen, a print, a vector
// target, a region, a recording port), which only the calling thread may do.
int replay::replay_band_count(const plat::Port* target, bool whole) {
    if (replay_bands == 1 || !target || !plat::fast_lines() || printing || vector_target || drawourrgn ||
        drawtoscreen || gdrawmode != mode_draw || target->recording_region() || target->recording_picture() ||
        target->sharing() || !(target->pen_size() == plat::Point{1, 1}))
        return 1;
    if (replay_bands == 0 && number_of_objects - first_object_slot < min_banded_objects) return 1;
    const int rows = target->height();
    // Where the rows can be cut by weight (the segments are all known before
    // the bands start into a canvas with rows never written, or the last
    // whole replay weighed this view), one band a thread. Otherwise rows of
    // one height, two bands a thread taken as each thread comes free, so
    // that where the drawing is dense in some rows no one thread is left
    // with all of them (more, smaller bands cost more walks than they save).
    // Chosen here, from the cores free now: on a busy machine a band handed
    // to a thread that then waits for a core holds up the whole replay, and
    // the calling thread alone does better.
    const int workers = plat::band_workers_now();
    const int each = whole && (target->has_fresh_rows() || weights.fit(*target)) ? 1 : 2;
    const int n = replay_bands > 1 ? std::min(replay_bands, rows)
                  : workers == 1   ? 1
                                   : std::min(each * workers, rows / min_band_rows);
    return plat::band_workers() == 1 && replay_bands == 0 ? 1 : std::clamp(n, 1, max_replay_bands);
}

namespace {

// The pen of a band thread: its own port, a colour table and a level table
// made before the threads start; unknown primitives are counted for the
// calling thread to report.
struct BandPen {
    plat::Port* p;
    const plat::RGBColor* colours;
    const std::bitset<256>* levels;
    const ReplayView* v;
    int unknown_count = 0;
    // Whether the segment's first row is this band's: only that band
    // counts its unknown primitives.
    bool home = false;
    const ReplayView& view() const { return *v; }
    plat::Port* port() const { return p; }
    void colour(int n) const { p->set_fore_color(colours[n & 0xFF]); }
    bool showable(int level) const { return (*levels)[static_cast<std::size_t>(level & 0xFF)]; }
    void unknown() { unknown_count += home; }
};

// The kept drawing of a filled segment drawn into a band's port.
void draw_fill(const FillOps& f, plat::Port& p, plat::LineRun& run) {
    for (const FillOps::Op& op : f.ops) {
        switch (op.kind) {
        case FillOps::colour:
            p.set_fore_color(op.c);
            run.colour_changed();
            break;
        case FillOps::lines: run.lines({f.ends.data() + op.first, op.count}); break;
        case FillOps::frame: p.frame_rect(op.r); break;
        case FillOps::oval: p.frame_oval(op.r); break;
        case FillOps::paint: {
            const plat::Pattern pat = p.pen_pattern();
            p.set_pen_pattern(plat::black_pattern);
            p.paint_region(f.regions[op.first]);
            p.set_pen_pattern(pat);
            run.colour_changed();
            break;
        }
        }
    }
}

// The whole replay cut into horizontal bands of the target's buffer, each
// drawn on a thread of its own through a port sharing its rows. Every band
// walks the segments in list order and draws those whose rows meet it, so
// every pixel sees what it sees in the replay on one thread, in the same
// order. What touches the program's state (the marks, the choice of
// segments) is done on the calling thread; the threads only read the list
// and write their rows. A segment with a filled piece is kept by the first
// band that comes to it (the kept drawing tells which rows it reaches: an
// outline cut at the view's edge is closed along a frame outside it) and
// drawn by every band it reaches.
//
// The same bands may go along with the recording of a whole redraw: they
// draw each object's segment as soon as it is closed while the calling
// thread records the next ones, so most of the replay is done by the time
// the recording ends.
//
// Every band has a queue of its own: the calling thread puts each item into
// the queues of the bands it reaches (and of the band of its first row,
// which weighs it), so that a band reads only its items. Each line a band
// reads is written again by the calling thread at the next redraw, and the
// more threads have read it, the longer that write waits: hence small
// items, and no visit to a segment's control entry.
struct alignas(16) BandItem {
    std::uint16_t block, rec;  // its first record
    std::uint16_t records;     // how many: its walk, and its weight
    // Of a segment with a filled piece, its slot in `fills` + 1, or
    // own_fill; 0 for any other.
    std::uint16_t fill;
    // Buffer rows of its limits, a row more each side, held within one
    // row above and below the buffer.
    std::int32_t top, bottom;
};
static_assert(sizeof(BandItem) == 16);

// A segment with a filled piece, shared by every band: kept by the first
// that comes to it. A line each: the calling thread fills in the next
// slots while the bands take this one.
struct alignas(64) FillSlot {
    SegRecords s;
    const FillOps* ops;
    // 0 not kept yet, 1 being kept, 2 kept in `ops`, 3 being kept while a
    // band waits for it. A plain word, so that the slots' memory is taken
    // only as far as they are used.
    std::uint32_t state_word;
    std::atomic_ref<std::uint32_t> state() { return std::atomic_ref<std::uint32_t>(state_word); }
};

// Items ready, and this bit once no more will come.
constexpr std::uint32_t items_over = 1u << 31;
constexpr std::size_t band_items_room = static_cast<std::size_t>(seg_ctrl_blocks) * seg_ctrl_per_block;
// A filled segment whose box lies inside the view: no piece of it is cut,
// so its drawing stays within the rows of its box. Where those are one
// band's, that band alone draws it, kept and drawn at once on its thread.
constexpr std::uint16_t own_fill = 0xFFFF;
static_assert(band_items_room < own_fill, "a fill slot's number must fit BandItem::fill");

// Band k's walk over its queue, kept between the turns of whichever
// thread drives it: one at a time, the one that holds `claim`.
struct alignas(64) BandWalk {
    std::atomic<std::uint32_t> claim{0};
    std::atomic<std::uint32_t> next{0};  // items walked
    std::atomic<bool> finished{false};
    std::atomic<bool> begun{false};
    // When its walk ended, every item walked, ms after the replay began:
    // for the cost of its rows.
    double ended = 0;
    std::optional<plat::LineRun> run;
    PlainState last;
    BandPen pen{};
};

struct BandReplay {
    bool running = false;  // band threads at work on a replay going along
    bool due = false;      // their drawing not yet handed to the target
    // The band threads' round begun: not before an item is queued or a
    // band has rows to clear, so that a recording that shows nothing
    // wakes no thread.
    bool walking = false;
    int bands = 0, rows = 0, ov = 0;
    std::chrono::steady_clock::time_point began;
    std::array<std::unique_ptr<BandItem[]>, max_replay_bands> queue;
    std::unique_ptr<FillSlot[]> fills;
    // Items put aside until the seams are known (a replay into a canvas
    // with rows never written cuts its bands by what the items weigh).
    std::unique_ptr<BandItem[]> aside;
    // The band of every row of the buffer.
    std::vector<std::uint8_t> band_at;
    // The calling thread's own counts, changed with each item: on lines of
    // their own, away from what the bands read. `count`: objects handed over.
    alignas(64) std::uint32_t count = 0;
    std::uint32_t nfills = 0, naside = 0;
    std::array<std::uint32_t, max_replay_bands> queued{};
    // Items ready in each band's queue, and this bit once no more will
    // come. Apart from the above: the bands read them while the calling
    // thread changes its counts.
    alignas(64) std::array<std::atomic<std::uint32_t>, max_replay_bands> ready{};
    // Bumped when the threads asleep for want of work should look again
    // (see walk_bands), and how many are asleep on it.
    alignas(64) std::atomic<std::uint32_t> epoch{0};
    std::atomic<std::uint32_t> sleepers{0};
    // Work the threads do before any band's (the recording's chunks), true
    // while there was some; null when none is lent.
    std::atomic<bool (*)()> lent{nullptr};
    // The calling thread's: items queued when the sleepers were last woken,
    // and the pieces the threads' round is cut into.
    alignas(64) std::uint32_t woken_at = 0;
    int workers = 0;
    std::array<BandWalk, max_replay_bands> walks;
    alignas(64) plat::Port* target = nullptr;
    plat::RGBColor colours[colour_count];
    ReplayView view;
    std::bitset<256> levels;
    std::array<int, max_replay_bands + 1> seam{};
    // Erased by each band in its rows before it draws.
    bool erase = false;
    plat::Rect erase_rect{};
    std::array<bool, max_replay_bands> shared{};
    // Written with every batch of lines: a band's port on lines of its own.
    struct alignas(64) BandPort {
        plat::Port p;
    };
    std::array<BandPort, max_replay_bands> ports;
    // Kept drawings: a deque, so that those already kept stay where they
    // are while more are added.
    std::array<std::deque<FillOps>, max_replay_bands> kept;
    std::array<std::size_t, max_replay_bands> nkept{};
    // Each band's drawing of its own fills, one at a time: on lines of its
    // own, as it is written with every line.
    struct alignas(64) OwnFill {
        FillOps f;
    };
    std::array<OwnFill, max_replay_bands> own;
    std::array<int, max_replay_bands> unknown{};
    // Whether the bands weigh the items whose first row is theirs as they
    // walk them, each into its own changes of weight (see weigh_items).
    bool weigh = false;
    std::array<std::vector<double>, max_replay_bands> change;
};
BandReplay band_replay;

// Sets up the bands' colours, levels and rows for a replay into target.
void start_band_replay(plat::Port* target, int bands) {
    BandReplay& b = band_replay;
    list_read_by_bands = true;
    if (!b.fills) b.fills.reset(new FillSlot[band_items_room]);
    for (int k = 0; k < bands; ++k)
        if (!b.queue[static_cast<std::size_t>(k)]) b.queue[static_cast<std::size_t>(k)].reset(new BandItem[band_items_room]);
    b.bands = bands;
    b.rows = target->height();
    b.ov = target->origin().v;
    b.target = target;
    b.count = b.nfills = b.naside = 0;
    b.walking = false;
    b.began = std::chrono::steady_clock::now();
    for (int k = 0; k < bands; ++k) {
        b.queued[static_cast<std::size_t>(k)] = 0;
        b.ready[static_cast<std::size_t>(k)].store(0, std::memory_order_relaxed);
        BandWalk& w = b.walks[static_cast<std::size_t>(k)];
        w.claim.store(0, std::memory_order_relaxed);
        w.next.store(0, std::memory_order_relaxed);
        w.finished.store(false, std::memory_order_relaxed);
        w.begun.store(false, std::memory_order_relaxed);
        w.ended = 0;
        w.run.reset();
    }
    b.workers = bands;
    b.woken_at = 0;
    b.lent.store(nullptr, std::memory_order_relaxed);
    b.view = ReplayView::now();
    b.erase = false;
    const int background = objopts ? objopts->background_colour : -1;
    for (int n = 0; n < colour_count; ++n) {
        int g = n;
        if (n == background && (background == colour_white || background == colour_black))
            g = background == colour_white ? colour_black : colour_white;
        b.colours[n] = dravColors[g];
    }
    for (int n = 0; n < 256; ++n) b.levels[static_cast<std::size_t>(n)] = LevelShowable(n) != 0;
    for (int k = 0; k <= bands; ++k) b.seam[static_cast<std::size_t>(k)] = b.rows * k / bands;
    b.weigh = false;
    for (int k = 0; k < bands; ++k) {
        const auto ks = static_cast<std::size_t>(k);
        b.shared[ks] = false;
        b.nkept[ks] = 0;
        b.unknown[ks] = 0;
    }
}

// The bands weigh the items as they walk them, for weigh_walked.
void weigh_along() {
    BandReplay& b = band_replay;
    for (int k = 0; k < b.bands; ++k) b.change[static_cast<std::size_t>(k)].assign(Weights::blocks(b.rows) + 1, 0.0);
    b.weigh = true;
}

// The view and copy of the items being weighed into w, and no weight yet.
void start_weights(Weights& w, bool whole) {
    const BandReplay& b = band_replay;
    if (!w.same_view(b.view, b.rows, b.ov) || w.cost.size() != Weights::blocks(b.rows))
        w.cost.assign(Weights::blocks(b.rows), 1.0);
    w.view = b.view;
    w.world = Weights::world_now();
    w.list = list_starts;
    w.rows = b.rows;
    w.ov = b.ov;
    w.whole = whole;
    w.sum.assign(Weights::blocks(b.rows) + 1, 0.0);
}

// The weight of each block, its records times its cost, summed into w.sum
// (see Weights).
void sum_densities(Weights& w, const std::vector<double>& density) {
    double total = 0;
    for (std::size_t i = 0; i < density.size() && i < w.sum.size(); ++i) {
        w.sum[i] = total;
        total += density[i] * (i < w.cost.size() ? w.cost[i] : 1.0);
    }
    w.sum.back() = total;
}

// The changes of weight from block to block turned into sums.
void sum_weights(Weights& w) {
    std::vector<double> density(w.sum.size() - 1);
    double d = 0;
    for (std::size_t i = 0; i < density.size(); ++i) density[i] = d += w.sum[i];
    sum_densities(w, density);
}

// After a whole replay into bands cut by w: each band's rows cost more or
// less in w as the band took longer or shorter than its share, so that the
// next replay's bands end together. Half the step at a time (the square
// root): a thread held up once by the machine moves the seams little.
void learn_costs(Weights& w) {
    const BandReplay& b = band_replay;
    constexpr int block = Weights::block;
    if (!learn_band_costs || b.bands < 2 || !w.whole || !w.same_view(b.view, b.rows, b.ov) || w.sum.size() < 2)
        return;
    const auto bs = [&](int k) { return static_cast<std::size_t>(k); };
    const auto at = [&](int row) {
        return row >= b.rows ? w.sum.size() - 1 : std::min(static_cast<std::size_t>(row / block), w.sum.size() - 1);
    };
    const auto ended = [&](int k) { return band_walk_ms ? band_walk_ms(k) : b.walks[bs(k)].ended; };
    double took = 0, weighed = 0;
    for (int k = 0; k < b.bands; ++k) {
        took += ended(k);
        weighed += w.sum[at(b.seam[bs(k) + 1])] - w.sum[at(b.seam[bs(k)])];
    }
    if (!(took > 0) || !(weighed > 0)) return;
    // Weights of the blocks within each band, undone to densities.
    std::vector<double> density(w.sum.size() - 1);
    for (std::size_t i = 0; i < density.size(); ++i)
        density[i] = (w.sum[i + 1] - w.sum[i]) / (i < w.cost.size() && w.cost[i] > 0 ? w.cost[i] : 1.0);
    for (int k = 0; k < b.bands; ++k) {
        const std::size_t from = at(b.seam[bs(k)]), to = at(b.seam[bs(k) + 1]);
        const double share = (w.sum[to] - w.sum[from]) / weighed, spent = ended(k) / took;
        if (!(share > 0) || !(spent > 0)) continue;
        const double step = std::clamp(std::sqrt(spent / share), 0.5, 2.0);
        for (std::size_t i = from; i < to && i < w.cost.size(); ++i) w.cost[i] *= step;
    }
    // Only the ratios count: held about 1 so that a band that never ends
    // in time cannot push them out of range over a session.
    double mean = 0;
    for (double c : w.cost) mean += c;
    mean /= static_cast<double>(w.cost.size());
    for (double& c : w.cost) c = std::clamp(c / mean, 1e-3, 1e3);
    sum_densities(w, density);
}

// Adds one item to changes of weight: it weighs its records and a little
// more in every block of rows it reaches, as every band it reaches walks all
// its records.
inline void weigh_item(const BandItem& item, int rows, double* change) {
    if (item.bottom < 0 || item.top >= rows || item.bottom < item.top) return;
    const double weight = 2.0 + item.records;
    change[std::max(item.top, 0) / Weights::block] += weight;
    change[std::min(item.bottom, rows - 1) / Weights::block + 1] -= weight;
}

// Weighs the items put aside into w; `whole` when they are every item of a
// whole replay, so that the next replay of the view may use them.
void weigh_items(Weights& w, bool whole) {
    const BandReplay& b = band_replay;
    start_weights(w, whole);
    for (std::uint32_t n = 0; n < b.naside; ++n) weigh_item(b.aside[n], b.rows, w.sum.data());
    sum_weights(w);
}

// What the bands weighed as they walked every item of a whole replay, kept
// for the next replay of the view.
void weigh_walked() {
    const BandReplay& b = band_replay;
    if (!b.weigh) return;
    Weights& w = weights;
    start_weights(w, true);
    for (int k = 0; k < b.bands; ++k) {
        const std::vector<double>& c = b.change[static_cast<std::size_t>(k)];
        for (std::size_t i = 0; i < w.sum.size() && i < c.size(); ++i) w.sum[i] += c[i];
    }
    sum_weights(w);
}

// The bands' seams where each gets the same share of w, when w was taken in
// this view (and, unless `own`, of a whole replay). Every band keeps a block
// of rows at least.
void weigh_seams(const Weights& w, bool own) {
    BandReplay& b = band_replay;
    constexpr int block = Weights::block;
    const int rows = b.rows, bands = b.bands;
    if (bands < 2 || rows < bands * block || !(own || w.whole) || !w.same_view(b.view, rows, b.ov)) return;
    const double total = w.sum.back();
    if (!(total > 0)) return;
    int k = 1;
    for (std::size_t i = 1; i < w.sum.size() && k < bands; ++i)
        for (; k < bands && w.sum[i] >= total * k / bands; ++k)
            b.seam[static_cast<std::size_t>(k)] = std::min(rows, static_cast<int>(i) * block);
    for (; k < bands; ++k) b.seam[static_cast<std::size_t>(k)] = rows;
    for (k = 1; k < bands; ++k) {
        int& s = b.seam[static_cast<std::size_t>(k)];
        s = std::clamp(s, b.seam[static_cast<std::size_t>(k) - 1] + block, rows - (bands - k) * block);
    }
}

// The seams are set: the band of every row, for putting items into queues.
void fix_seams() {
    BandReplay& b = band_replay;
    b.band_at.resize(static_cast<std::size_t>(b.rows));
    for (int k = 0; k < b.bands; ++k)
        for (int row = std::max(b.seam[static_cast<std::size_t>(k)], 0);
             row < std::min(b.seam[static_cast<std::size_t>(k) + 1], b.rows); ++row)
            b.band_at[static_cast<std::size_t>(row)] = static_cast<std::uint8_t>(k);
}

// The band of a buffer row; rows above and below the buffer are the first's
// and the last's.
inline int band_of(int row) {
    const BandReplay& b = band_replay;
    return b.band_at[static_cast<std::size_t>(std::clamp(row, 0, b.rows - 1))];
}

// A slot for the filled segment s; its number + 1.
std::uint16_t fill_slot(const SegRecords& s) {
    BandReplay& b = band_replay;
    FillSlot& f = b.fills[b.nfills++];
    f.s = s;
    f.ops = nullptr;
    f.state().store(0, std::memory_order_relaxed);
    return static_cast<std::uint16_t>(b.nfills);
}

// The records an item walks.
SegRecords item_records(const BandItem& item) {
    return {item.block, item.rec, item.records, seg_record(item.block, item.rec)};
}

// The item of the segment e (first record, limits box).
BandItem band_item(const SegCtrlRec* e, const SegBox* box) {
    BandReplay& b = band_replay;
    const int H = qdviewport.yt;
    BandItem item;
    item.block = seg_word(e->b, 1);
    item.rec = seg_word(e->b, 2);
    item.records = seg_word(e->b, 3);
    item.top = std::clamp(H - vy(box->yt) - b.ov - 1, -1, b.rows);
    item.bottom = std::clamp(H - vy(box->yb) - b.ov + 1, -1, b.rows);
    item.fill = 0;
    if (box->filled) {
        const ViewportRec& vp = b.view.vp;
        const bool inside = box->xl > vp.xl && box->xr < vp.xr && box->yb > vp.yb && box->yt < vp.yt;
        item.fill = inside ? own_fill : fill_slot(records_of(e));
    }
    return item;
}

// Puts the item into the queues of the bands it reaches and of the band of
// its first row; a filled one whose box is not inside the view, whose rows
// are known once it is kept, into every queue.
//
// Written past the caches where the processor can: the band that read a
// queue's line at the last redraw still holds it, and an ordinary store
// would wait for that band's cache to give it up.
void queue_item(BandItem item) {
    BandReplay& b = band_replay;
    int from = 0, to = b.bands - 1;
    if (!item.fill || item.fill == own_fill) {
        from = band_of(item.top);
        to = item.bottom < item.top ? from : band_of(item.bottom);
        // Of more than one band: kept once for those it reaches.
        if (item.fill && to != from)
            item.fill = fill_slot(item_records(item));
    }
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&item));
#endif
    for (int k = from; k <= to; ++k) {
        const auto ks = static_cast<std::size_t>(k);
#if defined(__SSE2__)
        _mm_stream_si128(reinterpret_cast<__m128i*>(&b.queue[ks][b.queued[ks]++]), v);
#else
        b.queue[ks][b.queued[ks]++] = item;
#endif
    }
}

void walk_bands(void*, int piece);

// The band threads' walk over their queues, begun once.
void start_walk() {
    BandReplay& b = band_replay;
    if (b.walking) return;
    b.walking = true;
    plat::start_bands(b.workers, walk_bands, nullptr);
}

// Items handed over between two wakes of the threads asleep for want of
// work: each wake costs the calling thread a call into the kernel, and the
// bands still keep close behind the recording.
constexpr std::uint32_t items_per_wake = 256;

// The threads asleep for want of work look again.
void wake_walkers() {
    BandReplay& b = band_replay;
    b.epoch.fetch_add(1, std::memory_order_seq_cst);
    if (b.sleepers.load(std::memory_order_seq_cst) > 0) plat::wake_waiters(b.epoch);
}

// Every band's queue as it stands handed to it; `over` when no more will come.
void publish_queues(bool over) {
    BandReplay& b = band_replay;
    if (!b.walking && std::any_of(b.queued.begin(), b.queued.begin() + b.bands, [](std::uint32_t n) { return n > 0; }))
        start_walk();
#if defined(__SSE2__)
    // The queues' streamed stores are seen before the counts.
    _mm_sfence();
#endif
    std::uint32_t queued = 0;
    for (int k = 0; k < b.bands; ++k) {
        const auto ks = static_cast<std::size_t>(k);
        // Stored before the epoch is bumped, which a thread reads before
        // it looks at the counts: one that saw the old epoch looks again.
        b.ready[ks].store(b.queued[ks] | (over ? items_over : 0), std::memory_order_seq_cst);
        queued += b.queued[ks];
    }
    if (over || queued - b.woken_at >= items_per_wake) {
        b.woken_at = queued;
        wake_walkers();
    }
}

// The next object: the segment e (first record, limits box) to be drawn,
// or nothing to draw when e is null. Every 64 objects the queues are handed
// to the bands going through them: every store makes them fetch the line again.
void hand_over_item(const SegCtrlRec* e, const SegBox* box) {
    BandReplay& b = band_replay;
    if (e) queue_item(band_item(e, box));
    if ((++b.count & 63) == 0) publish_queues(false);
}

// Keeps the drawing of the filled segment s into f on band ks's thread.
void keep_band_drawing(FillOps& f, const SegRecords& s, std::size_t ks) {
    BandReplay& b = band_replay;
    f.clear();
    f.colours = b.colours;
    f.levels = &b.levels;
    f.top = 1 << 30;
    f.bottom = -(1 << 30);
    keep_fill(f, b.view, s);
    if (f.unknown) b.unknown[ks] += f.unknown;
}

// Keeps the drawing of a filled segment unless another band has taken it;
// true when this band kept it.
bool keep_band_fill(FillSlot& slot, std::size_t ks) {
    std::uint32_t s = 0;
    if (!slot.state().compare_exchange_strong(s, 1, std::memory_order_acq_rel)) return false;
    BandReplay& b = band_replay;
    std::deque<FillOps>& store = b.kept[ks];
    std::size_t& n = b.nkept[ks];
    if (store.size() == n) store.emplace_back();
    FillOps& f = store[n++];
    keep_band_drawing(f, slot.s, ks);
    slot.ops = &f;
    if (slot.state().exchange(2, std::memory_order_acq_rel) == 3) plat::wake_word_waiters(slot.state_word);
    return true;
}

// The kept drawing of the filled item at `at` of band ks's queue. While
// another band keeps it, this one keeps those after it in its queue that no
// band has taken (up to `ready`), or sleeps until it is kept.
const FillOps& band_fill(std::uint32_t at, std::uint32_t ready, std::size_t ks) {
    BandReplay& b = band_replay;
    const BandItem* const items = b.queue[ks].get();
    FillSlot& slot = b.fills[items[at].fill - 1];
    if (slot.state().load(std::memory_order_acquire) != 2 && !keep_band_fill(slot, ks)) {
        std::uint32_t ahead = at + 1;
        const auto untaken = [&](std::uint32_t n) {
            return items[n].fill && items[n].fill != own_fill &&
                   b.fills[items[n].fill - 1].state().load(std::memory_order_relaxed) == 0;
        };
        while (slot.state().load(std::memory_order_acquire) != 2) {
            while (ahead < ready && !untaken(ahead)) ++ahead;
            if (ahead < ready) {
                keep_band_fill(b.fills[items[ahead++].fill - 1], ks);
                continue;
            }
            std::uint32_t being = 1;
            if (slot.state().compare_exchange_strong(being, 3, std::memory_order_acq_rel) || being == 3)
                plat::wait_for_word(slot.state_word, 3);
        }
    }
    return *slot.ops;
}

// Whether the item's first row (within the copy) lies in rows top to
// bottom - 1: the band that weighs it and reports its unknown primitives.
inline bool starts_in(const BandItem& item, int top, int bottom, int rows) {
    const int first_row = std::clamp(item.top, 0, rows - 1);
    return first_row >= top && first_row < bottom;
}

// How far ahead in its queue a band asks for an item's first records.
constexpr std::uint32_t items_ahead = 4;

// Band k's walk from where it stands through the items ready, and those
// that come meanwhile; ended once no more will come. On the thread that
// holds the band's claim.
void drive_band(int k) {
    BandReplay& b = band_replay;
    const auto ks = static_cast<std::size_t>(k);
    BandWalk& w = b.walks[ks];
    if (!b.shared[ks]) {
        w.finished.store(true, std::memory_order_release);
        return;
    }
    plat::Port& p = b.ports[ks].p;
    if (!w.begun.load(std::memory_order_relaxed)) {
        w.begun.store(true, std::memory_order_relaxed);
        if (b.erase) p.erase_rect(b.erase_rect);
        w.pen = BandPen{&p, b.colours, &b.levels, &b.view};
        w.run.emplace(p);
        w.last = PlainState{};
    }
    BandPen& pen = w.pen;
    plat::LineRun& run = *w.run;
    PlainState& last = w.last;
    const int top = b.seam[ks], bottom = b.seam[ks + 1];
    double* const change = b.weigh ? b.change[ks].data() : nullptr;
    const BandItem* const items = b.queue[ks].get();
    std::uint32_t next = w.next.load(std::memory_order_relaxed);
    for (;;) {
        const std::uint32_t s = b.ready[ks].load(std::memory_order_acquire);
        const std::uint32_t ready = s & ~items_over;
        if (next == ready) {
            if (s & items_over) {
                last.flush(run);
                b.unknown[ks] += pen.unknown_count;
                w.ended = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - b.began).count();
                w.finished.store(true, std::memory_order_release);
            }
            break;
        }
        for (; next < ready; ++next) {
            const BandItem& item = items[next];
            // A band reads the records of its items only, with gaps the
            // processor does not see coming: the first of an item soon due
            // is asked for ahead.
            if (next + items_ahead < ready) {
                const BandItem& due = items[next + items_ahead];
                if (const SegPrimRec* r = seg_record(due.block, due.rec)) {
                    __builtin_prefetch(r);
                    __builtin_prefetch(reinterpret_cast<const char*>(r) + 64);
                }
            }
            if (change && starts_in(item, top, bottom, b.rows)) weigh_item(item, b.rows, change);
            if (item.fill == own_fill) {
                FillOps& f = b.own[ks].f;
                keep_band_drawing(f, item_records(item), ks);
                last.flush(run);
                draw_fill(f, p, run);
                last.colour = -1;
                continue;
            }
            if (item.fill) {
                const FillOps& f = band_fill(next, ready, ks);
                if (f.bottom - b.ov < top || f.top - b.ov >= bottom) continue;
                last.flush(run);
                draw_fill(f, p, run);
                last.colour = -1;
                continue;
            }
            if (item.bottom < top || item.top >= bottom || item.bottom < item.top) continue;
            pen.home = starts_in(item, top, bottom, b.rows);
            sketch_plain(item_records(item), run, last, pen);
        }
    }
    w.next.store(next, std::memory_order_relaxed);
}

// Band k's whole walk, every item queued: one piece of a round of its own.
void draw_band_items(void*, int k) { drive_band(k); }

// For benchmarks: the processor time the threads have spent on the work
// lent to them (see time_lent_work): a thread woken for a round with work
// lent, from its wake until it first takes a band, and from each later
// turn to the lent work until it takes a band again. What it costs to wake
// and let sleep again a thread that then finds no band to draw is the
// loan's, as it is the recorders' where their own threads record.
std::atomic<bool> timing_lent{false};
std::atomic<std::uint64_t> lent_ns{0};

// This thread's part of that, from begin to end.
struct LentTime {
    double from = -1;
    // From the thread's wake where `woken`, else from now.
    void begin(bool woken = false) {
        if (from < 0 && timing_lent.load(std::memory_order_relaxed))
            from = woken ? plat::woken_thread_cpu_ms() : plat::thread_cpu_ms();
    }
    void end() {
        if (from < 0) return;
        lent_ns.fetch_add(static_cast<std::uint64_t>((plat::thread_cpu_ms() - from) * 1e6), std::memory_order_relaxed);
        from = -1;
    }
    ~LentTime() { end(); }
};

// Items waiting in a band's queue, no thread driving it, that come before
// the work lent to the band threads: their records were written a moment
// ago and are still in the caches, and walked later they would be read
// again from memory. Fewer are left for when the work runs out.
constexpr std::uint32_t items_before_lent = 64;

// Whether some band no thread drives has items_before_lent items waiting.
bool items_waiting() {
    const BandReplay& b = band_replay;
    for (int k = 0; k < b.bands; ++k) {
        const auto ks = static_cast<std::size_t>(k);
        const BandWalk& w = b.walks[ks];
        const std::uint32_t ready = b.ready[ks].load(std::memory_order_acquire) & ~items_over;
        if (!w.claim.load(std::memory_order_relaxed) && ready - w.next.load(std::memory_order_relaxed) >= items_before_lent)
            return true;
    }
    return false;
}

// A thread of the bands' round: it does the work lent to it, else drives
// whichever band has items it has not walked and no other thread drives,
// until every band's walk is over; a band with items_before_lent waiting
// comes before the lent work. Bands are not tied to threads, so a thread
// that would wait for items of its own helps with another's, and the band
// that falls behind gets every thread free at the end. Asleep in the kernel
// while there is nothing to do: a recording that queues nothing takes no
// processor time from it.
void walk_bands(void*, int piece) {
    BandReplay& b = band_replay;
    LentTime lent;
    if (b.lent.load(std::memory_order_acquire)) lent.begin(true);
    for (;;) {
        const std::uint32_t seen = b.epoch.load(std::memory_order_seq_cst);
        bool (*const work)() = b.lent.load(std::memory_order_acquire);
        const bool waiting = work && items_waiting();
        if (work && !waiting) {
            // Lent again after a band: its time counted as the loan's once more.
            lent.begin();
            if (work()) continue;
        }
        bool drove = false, open = false;
        for (int i = 0; i < b.bands; ++i) {
            const auto ks = static_cast<std::size_t>((piece + i) % b.bands);
            BandWalk& w = b.walks[ks];
            if (w.finished.load(std::memory_order_acquire)) continue;
            const std::uint32_t s = b.ready[ks].load(std::memory_order_acquire);
            if (!(s & items_over)) open = true;
            if (w.claim.load(std::memory_order_relaxed)) continue;
            // Nothing to walk yet; unless it has rows to clear first.
            if (!(s & items_over) && w.next.load(std::memory_order_relaxed) == s &&
                (w.begun.load(std::memory_order_relaxed) || !b.erase))
                continue;
            if (w.claim.exchange(1, std::memory_order_acquire)) continue;
            lent.end();
            if (!w.finished.load(std::memory_order_relaxed)) drive_band(static_cast<int>(ks));
            w.claim.store(0, std::memory_order_release);
            drove = true;
        }
        // Whoever drives a band at its end finishes it, and looks again
        // after every drive.
        if (drove) continue;
        // The waiting band was taken meanwhile: back to the lent work.
        if (waiting) continue;
        if (!open) return;
        b.sleepers.fetch_add(1, std::memory_order_seq_cst);
        if (b.epoch.load(std::memory_order_seq_cst) == seen) plat::wait_for_change(b.epoch, seen);
        b.sleepers.fetch_sub(1, std::memory_order_relaxed);
    }
}

// What the bands drew, handed to the target; their unknown primitives reported.
void finish_band_replay() {
    BandReplay& b = band_replay;
    for (int k = 0; k < b.bands; ++k) {
        const auto ks = static_cast<std::size_t>(k);
        plat::Rect r{};
        if (b.shared[ks] && b.ports[ks].p.take_changed(&r))
            b.target->mark_changed(r.left, r.top + b.seam[ks], r.right, r.bottom + b.seam[ks]);
        for (int u = 0; u < b.unknown[ks]; ++u) zoommsg(msg_unknown_prim);
    }
}

}  // namespace

int last_replay_seam(int k) { return band_replay.seam[static_cast<std::size_t>(std::clamp(k, 0, max_replay_bands))]; }

namespace {

void share_band_rows(int k) {
    BandReplay& b = band_replay;
    const auto ks = static_cast<std::size_t>(k);
    // A band that clears its rows first writes them itself, on its thread.
    b.ports[ks].p.share_rows(*b.target, b.seam[ks], b.seam[ks + 1], b.erase ? &b.erase_rect : nullptr);
    b.shared[ks] = true;
}

void replay_banded_items(int bands, const SegFilter& wanted, bool mark, bool whole);

}  // namespace

void replay::replay_banded(plat::Port* target, int bands, const SegFilter& wanted, bool mark, bool whole,
                           const plat::Rect* erase) {
    plat::Port* const offscreen = myCGrafPtr;
    myCGrafPtr = target;
    start_band_replay(target, bands);
    BandReplay& b = band_replay;
    const std::uint16_t thick = thick_object();
    // Into a canvas with rows never written the clear goes first, here: a
    // blank canvas stays as it is, any other has every row written after.
    if (erase && target->has_fresh_rows()) {
        target->erase_rect(*erase);
        erase = nullptr;
    }
    if (!target->has_fresh_rows()) {
        // Every row holds pixels already: the bands start at once and draw
        // the segments as they are handed over, each clearing its rows
        // first where the replay clears.
        if (erase) {
            b.erase = true;
            b.erase_rect = *erase;
        }
        if (whole) {
            weigh_seams(weights, false);
            weigh_along();
        }
        fix_seams();
        for (int k = 0; k < bands; ++k) share_band_rows(k);
        if (b.erase) start_walk();
        for_each_shown(wanted, mark,
                       [&](const SegCtrlRec* e, SegPrimRec*, const SegBox& box) { hand_over_item(e, &box); });
        publish_queues(true);
        if (b.walking) plat::finish_bands();
        weigh_walked();
        if (b.weigh) learn_costs(weights);
    } else {
        replay_banded_items(bands, wanted, mark, whole);
    }
    set_thick_object(thick);
    finish_band_replay();
    set_thick_object(0);
    myCGrafPtr = offscreen;
}

namespace {

// The items of a whole replay into a canvas with rows never written, then
// the bands: only the bands something reaches get their rows.
void replay_banded_items(int bands, const SegFilter& wanted, bool mark, bool whole) {
    BandReplay& b = band_replay;
    const int rows = b.rows;
    // A band nothing reaches leaves its rows as they are: a canvas still
    // blank keeps its memory unused, and the window it is copied to too.
    // Where a segment has a filled piece its rows are known only once it is
    // kept: every band gets its rows.
    bool any_filled = false;
    std::array<bool, max_replay_bands> reached{};
    if (!b.aside) b.aside.reset(new BandItem[band_items_room]);
    for_each_shown(wanted, mark, [&](const SegCtrlRec* e, SegPrimRec*, const SegBox& box) {
        b.aside[b.naside++] = band_item(e, &box);
    });
    // A part of the view weighs only for this replay.
    Weights part;
    Weights& w = whole ? weights : part;
    weigh_items(w, whole);
    weigh_seams(w, true);
    fix_seams();
    for (std::uint32_t n = 0; n < b.naside; ++n) {
        const BandItem& item = b.aside[n];
        queue_item(item);
        if (item.fill && item.fill != own_fill) {
            any_filled = true;
        } else if (item.bottom >= 0 && item.top < rows && item.bottom >= item.top) {
            for (int k = band_of(item.top); k <= band_of(item.bottom); ++k) reached[static_cast<std::size_t>(k)] = true;
        }
    }
    bool any = false;
    for (int k = 0; k < bands; ++k)
        if (any_filled || reached[static_cast<std::size_t>(k)]) {
            share_band_rows(k);
            any = true;
        }
    // Every item is queued: the bands run all at once, below, and only
    // where one has rows to draw in.
    b.walking = true;
    publish_queues(true);
    if (any) plat::run_bands(bands, draw_band_items, nullptr);
    if (whole) learn_costs(weights);
}

// Ends the band threads' work on a replay going along; what they drew is
// handed over later. With `whole` (every object was handed over), what
// they weighed is kept for the next replay.
void end_walk(bool whole) {
    BandReplay& b = band_replay;
    if (!b.running) return;
    publish_queues(true);
    if (b.walking) plat::finish_bands();
    if (whole) weigh_walked();
    b.running = false;
    stop_list_readers = nullptr;
}
void stop_along() { end_walk(false); }

}  // namespace

// Another replay while the bands go along ends their walk first (they
// share its state) and hands over what they drew; the redraw then replays
// everything at its end.
void replay::cut_along_short() {
    if (stop_list_writers) stop_list_writers();
    BandReplay& b = band_replay;
    if (!b.running) return;
    stop_along();
    finish_band_replay();
    b.due = false;
}

bool last_replay_along = false;

namespace {

// Whole redraws on a machine whose cores all look taken: whether the bands
// go along is learnt from what such redraws cost an object each way.
plat::BusyChoice busy_choice;
struct BusyRedraw {
    bool timed = false;
    bool banded = false;
    int objects = 0;
    std::chrono::steady_clock::time_point began;
    std::uint32_t blocks = 0;  // list blocks got before it
} busy_redraw;

// Bands along the recording on a busy machine: about the share of the
// processors our session gets beside another one, less the recording's.
int busy_bands() { return std::max(1, plat::band_workers() / 2 - 1); }

}  // namespace

void forget_busy_costs() { busy_choice = {}; }

void whole_redraw_done(bool complete) {
    BusyRedraw& r = busy_redraw;
    if (!r.timed) return;
    r.timed = false;
    // A recording that got new list memory (the first after an open) paid
    // for its pages: no measure of either way.
    if (!complete || list_blocks_got() != r.blocks) return;
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - r.began).count();
    busy_choice.note(r.banded, ns / std::max(1, r.objects));
}

bool begin_replay_along(int objects, const plat::Rect* erase, int recorders) {
    last_replay_along = false;
    BandReplay& b = band_replay;
    if (replay_bands == 1 || listdriver.sketchlist != _sketchlist || !listavail() || b.running) return false;
    plat::Port* const target = myCGrafPtr;
    if (!target || !plat::fast_lines() || printing || vector_target || drawourrgn || target->recording_region() ||
        target->recording_picture() || target->sharing() || !(target->pen_size() == plat::Point{1, 1}))
        return false;
    const int rows = target->height();
    int bands = 0;
    if (replay_bands > 1) {
        bands = std::min(replay_bands, rows);
    } else {
        // The calling thread records: the bands get the other free cores.
        if (objects < min_banded_objects || plat::band_workers() == 1) return false;
        const int free = plat::band_workers_now();
        if (free > 1) {
            busy_redraw.timed = false;
            // Recorders lent the band threads (see lend_band_threads): each
            // free core a band, the calling thread's too, which joins the
            // walk once it has handed everything over.
            bands = std::min(recorders > 0 ? free : free - 1, rows / min_band_rows);
        } else if (rows >= min_band_rows) {
            // Timed from the first call: a redraw over a grid asks again
            // after its clear.
            BusyRedraw& r = busy_redraw;
            if (!r.timed) {
                r = {true, busy_choice.banded(), objects, std::chrono::steady_clock::now(), list_blocks_got()};
            }
            if (r.banded) bands = std::min(busy_bands(), rows / min_band_rows);
        }
    }
    if (bands < 1) return false;
    start_band_replay(target, bands);
    if (recorders > 0) b.workers = std::max(bands, recorders + 1);
    weigh_seams(weights, false);
    fix_seams();
    weigh_along();
    if (erase) {
        b.erase = true;
        b.erase_rect = *erase;
    }
    // What each band will draw is not known yet: every band gets its rows.
    for (int k = 0; k < bands; ++k) share_band_rows(k);
    b.running = b.due = true;
    stop_list_readers = stop_along;
    last_replay_bands = bands;
    last_replay_along = true;
    if (b.erase) start_walk();
    return true;
}

bool lend_band_threads(bool (*work)()) {
    BandReplay& b = band_replay;
    if (!b.running) return false;
    b.lent.store(work, std::memory_order_release);
    start_walk();
    wake_walkers();
    return true;
}

void end_band_loan() { band_replay.lent.store(nullptr, std::memory_order_release); }

void wake_band_threads() { wake_walkers(); }

std::uint32_t band_items_walked(int k) {
    return band_replay.walks[static_cast<std::size_t>(std::clamp(k, 0, max_replay_bands - 1))].next.load(
        std::memory_order_acquire);
}

void time_lent_work(bool on) {
    timing_lent.store(on, std::memory_order_relaxed);
    plat::time_pool_wakes(on);
}
double lent_work_cpu_ms() { return static_cast<double>(lent_ns.load(std::memory_order_relaxed)) / 1e6; }

void replay_along(int index) {
    BandReplay& b = band_replay;
    if (!b.running || b.count >= band_items_room) return;
    // What the whole replay marks and draws of this object.
    const SegCtrlRec* e = seg_entry(index);
    if (!has_segment(e)) {
        put_on_screen(index, 0);
        hand_over_item(nullptr, nullptr);
    } else if (const SegBox& box = *seg_box(index); limits_meet(box, panvp)) {
        put_on_screen(index, 1);
        hand_over_item(seg_word(e->b, 3) > 0 ? e : nullptr, &box);
    } else {
        hand_over_item(nullptr, nullptr);
    }
}

bool end_replay_along(bool whole) {
    BandReplay& b = band_replay;
    if (!b.due) return false;
    end_walk(whole);
    b.due = false;
    finish_band_replay();
    if (!whole) return false;
    const Replaying replaying;
    plat::PortSaver port(myCGrafPtr);
    replaying.finish();
    return true;
}

}  // namespace drav
