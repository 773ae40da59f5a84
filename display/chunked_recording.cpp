#include "display/chunked_recording.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/command_loop.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/list_replay.h"
#include "display/list_rest.h"
#include "display/record_context.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "platform/core/band_pool.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"

namespace drav {

namespace {

int pretended_recorders = 0;
int forced_chunk = 0;
int stitched_chunks = 0;
bool feed_held = false;

// A drawing of fewer objects is recorded by the calling thread alone: the
// feeding and stitching would cost more than the threads save.
constexpr int min_chunked_objects = 1000;
// Objects a chunk holds: enough that the stitch is a small share of its
// recording, few enough that the bands wait little for the first and every
// recorder has chunks to take to the end.
constexpr int chunk_objects = 256;

// What the redraw does with an object, known before any recorder starts.
enum : std::uint8_t {
    feed_skip,    // left as it is: neither drawn nor marked
    feed_unmark,  // no live object: marked off screen
    feed_record,
};

struct Chunk {
    int first = 0, last = 0;  // objects
    ChunkRecording rec;
    bool whole = false;  // every object recorded
    std::atomic<std::uint32_t> done{0};
};

// The texts of the objects fed, in blocks that never move: recorders read
// the texts of the chunks fed while the feed adds those of the next.
class FedTexts {
public:
    void clear() { block_ = 0, used_ = 0; }
    // A copy of the n bytes at s, then a zero.
    const char* add(const char* s, std::size_t n) {
        if (blocks_.empty() || used_ + n + 1 > block_bytes) {
            if (!blocks_.empty() && used_ > 0) ++block_;
            used_ = 0;
            if (block_ == blocks_.size()) blocks_.emplace_back(new char[block_bytes]);
        }
        char* at = blocks_[block_].get() + used_;
        std::memcpy(at, s, n);
        at[n] = '\0';
        used_ += n + 1;
        return at;
    }

private:
    static constexpr std::size_t block_bytes = std::size_t{1} << 16;
    static_assert(block_bytes > textline_size);
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t block_ = 0, used_ = 0;
};

// One whole redraw's recording. What the recorders read of a chunk is
// written before the chunk is fed; each writes only its chunk's slots.
struct Run {
    int first = 0, last = 0;
    // Per object from first: what to do, the record, its text (null:
    // none), and what it showed. Kept between redraws, so that their
    // memory is not got and touched anew each time.
    std::vector<std::uint8_t> what;
    std::vector<ObjectRec> recs;
    std::vector<const char*> text;
    FedTexts texts;
    std::vector<std::int16_t> shown;
    std::unique_ptr<Chunk[]> chunks;
    int chunk_room = 0;
    int count = 0;  // chunks
    std::atomic<int> next{0};
    // Chunks fed: those the band threads may take (the recorders' start
    // once every chunk is).
    std::atomic<int> fed{0};
    // Set while the feed fills a cache the recording reads: no band thread
    // starts a chunk.
    std::atomic<bool> hold{false};
    std::atomic<bool> stop{false};
    // The chunk + 1 the calling thread sleeps waiting for, 0: none.
    std::atomic<std::uint32_t> waiting{0};
    std::atomic<std::uint32_t> question_marks{0};
    // Band threads inside the lent work (see record_lent_chunk).
    std::atomic<std::uint32_t> writers{0};
    bool live = false;  // the recorders may be writing
    bool lent = false;  // recorded by the bands' threads, not the recorders'
    // The objects to record where not all are (the rest after the view):
    // the others keep their segments. Null: a whole redraw's.
    bool (*take)(int) = nullptr;
    // What the stitch and the drop may touch of chunk c's entries: null, all.
    const std::uint8_t* owned(const Chunk& c) const {
        return take ? what.data() + (c.first - first) : nullptr;
    }
};
Run run;

void settle_then_readers();

void record_chunk(Run& r, Chunk& c) {
    record_into(&c.rec);
    begin_worker_recording();
    int i = c.first;
    for (; i <= c.last; ++i) {
        const auto k = static_cast<std::size_t>(i - r.first);
        if (r.what[k] != feed_record) continue;
        if (c.rec.ran_short || r.stop.load(std::memory_order_relaxed)) break;
        r.shown[k] = record_object(i, r.recs[k], r.text[k]);
    }
    c.whole = i > c.last && !c.rec.ran_short;
    // A chunk that could not be whole ends every other's: the calling
    // thread records from its first object on.
    if (!c.whole) r.stop.store(true, std::memory_order_relaxed);
    r.question_marks.fetch_add(take_worker_question_marks(), std::memory_order_relaxed);
    record_into(nullptr);
    // The records, entries and slots are seen by whoever sees `done`.
    c.done.store(1, std::memory_order_seq_cst);
    if (r.waiting.load(std::memory_order_seq_cst) == static_cast<std::uint32_t>(&c - r.chunks.get()) + 1)
        plat::wake_waiters(c.done);
}

// A recorder thread: chunks taken in turn until none is left.
void record_chunks(void*, int) {
    Run& r = run;
    for (int k;
         !r.stop.load(std::memory_order_relaxed) && (k = r.next.fetch_add(1, std::memory_order_relaxed)) < r.count;)
        record_chunk(r, r.chunks[static_cast<std::size_t>(k)]);
}

// The work lent to the bands' threads: the next chunk not taken, if any.
// `writers` counts the threads inside, so that settle knows when none
// writes any more.
bool record_lent_chunk() {
    Run& r = run;
    const auto held = [&] { return r.stop.load(std::memory_order_seq_cst) || r.hold.load(std::memory_order_seq_cst); };
    if (held() || r.next.load(std::memory_order_relaxed) >= r.fed.load(std::memory_order_relaxed)) return false;
    // Counted before `stop` and `hold` are looked at again, as settle and
    // the feed set them before they read the count: one of the two sees
    // the other.
    r.writers.fetch_add(1, std::memory_order_seq_cst);
    bool recorded = false;
    if (!held()) {
        // The next chunk, if it is fed.
        int k = r.next.load(std::memory_order_relaxed);
        bool taken = false;
        while (!taken && k < r.fed.load(std::memory_order_acquire))
            taken = r.next.compare_exchange_weak(k, k + 1, std::memory_order_relaxed);
        if (taken) {
            record_chunk(r, r.chunks[static_cast<std::size_t>(k)]);
            recorded = true;
        }
    }
    if (r.writers.fetch_sub(1, std::memory_order_seq_cst) == 1 && held()) plat::wake_waiters(r.writers);
    return recorded;
}

// Until no band thread records: each has ended its chunk.
void wait_for_writers(Run& r) {
    for (std::uint32_t w; (w = r.writers.load(std::memory_order_seq_cst)) != 0;) plat::wait_for_change(r.writers, w);
}

// Whether chunk k was recorded, after waiting for it; false only where the
// recorders stopped before taking it.
bool wait_for_chunk(Run& r, int k) {
    Chunk& c = r.chunks[static_cast<std::size_t>(k)];
    while (c.done.load(std::memory_order_acquire) == 0) {
        // A chunk not taken when the recorders stopped is never done.
        if (r.stop.load(std::memory_order_relaxed) && r.next.load(std::memory_order_relaxed) <= k) return false;
        // Rather than wait, the calling thread records a chunk no recorder
        // has taken yet.
        if (!r.stop.load(std::memory_order_relaxed) && r.next.load(std::memory_order_relaxed) < r.count) {
            const int j = r.next.fetch_add(1, std::memory_order_relaxed);
            if (j < r.count) record_chunk(r, r.chunks[static_cast<std::size_t>(j)]);
            continue;
        }
        // Said before `done` is looked at again, as the recorder stores
        // `done` before it looks at this: one of the two sees the other.
        r.waiting.store(static_cast<std::uint32_t>(k) + 1, std::memory_order_seq_cst);
        if (c.done.load(std::memory_order_seq_cst) == 0) plat::wait_for_change(c.done, 0);
        r.waiting.store(0, std::memory_order_relaxed);
    }
    return true;
}

// The symbols the last whole redraw's feed met, by control record. A whole
// redraw after the work library was written starts with no symbol's pieces
// kept: these are filled before the band threads start, so that the feed
// seldom holds them.
std::vector<bool> symbols_met;

// The feed: every object's record and text read on the calling thread,
// whose workfile and caches the recorders must not touch, and made ready;
// each chunk handed to the band threads once fed. Before the feed fills a
// cache, it holds them until its end (once the first redraw of a view has
// filled them, the later ones never do). False where an object cannot be
// made ready.
bool feed(Run& r) {
    const auto n = static_cast<std::size_t>(r.last - r.first + 1);
    r.what.assign(n, feed_skip);
    if (r.recs.size() < n) r.recs.resize(n);
    r.text.assign(n, nullptr);
    r.shown.assign(n, 0);
    r.texts.clear();
    symbols_met.clear();
    bool held = false;
    for (int c = 0; c < r.count; ++c) {
        const Chunk& chunk = r.chunks[static_cast<std::size_t>(c)];
        for (int i = chunk.first; i <= chunk.last; ++i) {
            if (r.take ? !r.take(i) : !reset_on_screen && !get_on_screen(i)) continue;
            const auto k = static_cast<std::size_t>(i - r.first);
            get_info(static_cast<std::int16_t>(i));
            if (!is_live_object(info)) {
                r.what[k] = feed_unmark;
                continue;
            }
            const char* text = nullptr;
            if (obj_kind(info) == ok_text) {
                cumstgs(static_cast<std::int16_t>(i));
                text = textline;
                r.text[k] = r.texts.add(textline, strnlen(textline, textline_size));
            }
            if (obj_kind(info) == ok_symbol) {
                const int ctrl = rec_i16(info, sym::ctrl);
                if (ctrl >= 0) {
                    const auto at = static_cast<std::size_t>(ctrl);
                    if (at >= symbols_met.size()) symbols_met.resize(at + 1);
                    symbols_met[at] = true;
                }
            }
            if (!held && r.lent && !ready_already(info)) {
                held = true;
                r.hold.store(true, std::memory_order_seq_cst);
                wait_for_writers(r);
            }
            if (!ready_for_recording(info, text)) return false;
            r.recs[k] = info;
            r.what[k] = feed_record;
        }
        if (!held) {
            r.fed.store(c + 1, std::memory_order_release);
            if (r.lent) wake_band_threads();
        }
    }
    r.fed.store(r.count, std::memory_order_release);
    feed_held = held;
    if (held) {
        r.hold.store(false, std::memory_order_seq_cst);
        wake_band_threads();
    }
    return true;
}

void cut_chunks(Run& r) {
    const int size = forced_chunk > 0 ? forced_chunk : chunk_objects;
    r.count = (r.last - r.first + size) / size;
    if (r.chunk_room < r.count) {
        r.chunks.reset(new Chunk[static_cast<std::size_t>(r.count)]);
        r.chunk_room = r.count;
    }
    for (int k = 0; k < r.count; ++k) {
        Chunk& c = r.chunks[static_cast<std::size_t>(k)];
        c.first = r.first + k * size;
        c.last = std::min(c.first + size - 1, r.last);
        c.rec = {};
        c.whole = false;
        c.done.store(0, std::memory_order_relaxed);
    }
    r.next.store(0, std::memory_order_relaxed);
    r.fed.store(0, std::memory_order_relaxed);
    r.hold.store(false, std::memory_order_relaxed);
    r.stop.store(false, std::memory_order_relaxed);
    r.waiting.store(0, std::memory_order_relaxed);
    r.question_marks.store(0, std::memory_order_relaxed);
}

// What was set in stop_list_readers before the recording.
void (*readers_before)() = nullptr;

// Ends the recorders' writing into the list: every chunk not stitched is
// dropped, and the list holds what the calling thread stitched.
void settle() {
    Run& r = run;
    if (!r.live) return;
    r.live = false;
    r.stop.store(true, std::memory_order_seq_cst);
    if (r.lent) {
        r.lent = false;
        end_band_loan();
        wait_for_writers(r);
    } else {
        plat::finish_records();
    }
    for (int k = stitched_chunks; k < r.count; ++k) {
        Chunk& c = r.chunks[static_cast<std::size_t>(k)];
        drop_chunk(c.rec, c.first, c.last, r.owned(c));
    }
    end_chunked_recording();
    thread_question_marks() += r.question_marks.load(std::memory_order_relaxed);
    stop_list_writers = nullptr;
    if (stop_list_readers == settle_then_readers) stop_list_readers = readers_before;
}

// The list emptied or given back while the recorders write into it.
void settle_then_readers() {
    void (*const before)() = readers_before;
    settle();
    if (before) before();
}

}  // namespace

int chunk_recorders(int objects) {
    stitched_chunks = 0;
    if (!listavail() || pretended_recorders == 1) return 0;
    if (pretended_recorders > 1) return pretended_recorders;
    if (objects < min_chunked_objects || plat::band_workers() == 1) return 0;
    // The calling thread feeds and stitches; the rest of the free cores
    // shared between the recorders and the bands replaying along.
    const int free = plat::band_workers_now();
    return free < 3 ? 0 : std::max(1, (free - 1) / 2);
}

namespace {

int record_chunks_of(int first, int last, int recorders, bool mark, bool along, bool (*take)(int)) {
    if (last < first || recorders < 1) return first;
    if (!prepare_parallel_recording()) return first;
    Run& r = run;
    r.first = first;
    r.last = last;
    r.take = take;
    cut_chunks(r);
    begin_chunked_recording(first, last);
    r.live = true;
    stop_list_writers = settle;
    readers_before = stop_list_readers;
    stop_list_readers = settle_then_readers;
    // Bands going along lend their threads: each records the chunks fed
    // while any is left, then replays. Recorders of their own start once
    // everything is fed.
    feed_held = false;
    if (along)
        for (std::size_t at = 0; at < symbols_met.size(); ++at)
            if (symbols_met[at]) symbol_ready_for_recording(static_cast<std::int16_t>(at));
    r.lent = along && lend_band_threads(record_lent_chunk);
    if (!feed(r)) {
        settle();
        return first;
    }
    if (!r.lent) plat::start_records(recorders, record_chunks, nullptr);

    // In object order: each chunk stitched once recorded, then its objects
    // marked and handed to the bands.
    int i = first;
    int counter = 0;
    int k = 0;
    // Only a whole redraw stops for an escape.
    const auto stopped = [take] { return !take && aborted; };
    for (; k < r.count && r.live && !stopped(); ++k) {
        Chunk& c = r.chunks[static_cast<std::size_t>(k)];
        if (!wait_for_chunk(r, k) || !c.whole || recording_missed_cache() ||
            !stitch_chunk(c.rec, c.first, c.last, r.owned(c)))
            break;
        ++stitched_chunks;
        for (i = c.first; i <= c.last && !stopped(); ++i) {
            const auto n = static_cast<std::size_t>(i - first);
            if (r.what[n] == feed_record) {
                if (r.shown[n] == shown_later) {
                    // On the canvas, recorded later.
                    leave_for_later(i);
                    r.shown[n] = 1;
                }
                clipped = static_cast<std::uint16_t>(r.shown[n]);
                if (mark) put_on_screen(i, clipped);
            } else if (r.what[n] == feed_unmark) {
                put_on_screen(i, 0);
            }
            if (along) replay_along(i);
            // The rest after the view is read by what waits for it: it goes on.
            if (!take) poll_redraw_escape(counter);
        }
        // Aborted half way through the chunk: the rest of it goes as the
        // objects the calling thread would not have recorded.
        if (stopped())
            for (int rest = i; rest <= c.last; ++rest) deleteseg(static_cast<std::int16_t>(rest));
    }
    settle();
    if (stopped()) return i;
    return stitched_chunks < r.count ? r.chunks[static_cast<std::size_t>(stitched_chunks)].first : last + 1;
}

}  // namespace

int record_in_chunks(int first, int last, int recorders, bool mark, bool along) {
    return record_chunks_of(first, last, recorders, mark, along, nullptr);
}

int record_some_in_chunks(int first, int last, int recorders, bool mark, bool (*take)(int)) {
    return record_chunks_of(first, last, recorders, mark, false, take);
}

void pretend_record_workers(int n) { pretended_recorders = n; }
void force_record_chunk(int objects) { forced_chunk = objects; }
int last_redraw_chunks() { return stitched_chunks; }
bool last_feed_held() { return feed_held; }
void forget_symbols_met() { symbols_met.clear(); }

}  // namespace drav
