// A few threads kept for work cut into bands (horizontal strips of a
// picture, say): the caller hands out n pieces and waits for all of them.
// The threads touch nothing but what the piece's function gives them.
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {

// How many pieces run at once: one per core, at most 8, the caller's
// thread counted.
int band_workers();
// How many of those are worth using now: the cores not taken by threads
// that are running or waiting to run elsewhere on the machine, at least 1.
// Threads given more pieces than there are free cores sit holding them
// while other work has the processor, and every piece waits for the last.
int band_workers_now();
// The same from the text of /proc/loadavg, for a process that may run on
// `own` of the machine's `machine` cores, `ours` of the running threads
// besides the caller being its own: the threads running elsewhere are
// counted on our cores in our share of the machine's.
int workers_for_load(const char* loadavg, int workers, int own, int machine, int ours = 0);
// The same for a process that may run on every core.
int workers_for_load(const char* loadavg, int workers);

// Whether work that could be cut into bands should be, on a machine whose
// cores all look taken. That depends on whose the other work is: the
// scheduler shares the processors between sessions first, so beside work
// started in a session of its own our bands still get their share, while
// beside work in our own session every thread of ours competes with each
// of its threads, and a band waiting for the processor holds up the whole.
// Only the times tell which holds: each way's cost (per unit of work) is
// the median of its last `kept` costs, the cheaper way taken, and the other
// tried again after `retry` choices of the cheaper. A median, since on a
// busy machine one banded redraw in a few waits for a band the scheduler
// left aside: that one must not turn the choice for the next `retry`.
class BusyChoice {
public:
    static constexpr int retry = 16;
    static constexpr int kept = 5;
    bool banded() const;
    void note(bool banded, double cost);

private:
    double cost(int way) const;   // below 0 until tried
    double last_[2][kept] = {};   // alone, banded: the latest costs, a ring
    unsigned noted_[2] = {0, 0};  // costs each way has been given
    int passed_[2] = {0, 0};      // choices since each way was last taken
};

// Calls f(ctx, k) for k = 0..n-1, the pieces spread over the pool's threads
// and the caller's, and returns when every call has returned. Calls do not
// nest: f must not call run_bands.
void run_bands(int n, void (*f)(void* ctx, int k), void* ctx);

// Starts n pieces on the pool's threads alone and returns at once, so the
// caller can go on with work of its own; finish_bands then does the pieces
// no thread has taken yet and waits for the rest. A piece may wait for what
// the caller gives it later, as long as it stops waiting once the caller is
// done giving: where no thread runs, the caller does every piece in
// finish_bands. One started round at a time, and no run_bands until it is
// finished.
void start_bands(int n, void (*f)(void* ctx, int k), void* ctx);
void finish_bands();

// The same on threads of their own, for work that goes on beside a started
// band round (the recording the bands replay along with): one started round
// of these at a time, and the caller's thread counted in neither.
void start_records(int n, void (*f)(void* ctx, int k), void* ctx);
void finish_records();
// Processor time the recorder threads have taken so far, ms.
double record_threads_cpu_ms();
// Processor time the calling thread has taken so far, ms.
double thread_cpu_ms();
// The same, for the first piece a pool thread takes of a round: as it was
// when the thread ended its last round, so that what its sleep and wake
// cost is counted with the work it woke for. Elsewhere, and while
// time_pool_wakes is off (the start), thread_cpu_ms.
double woken_thread_cpu_ms();
void time_pool_wakes(bool on);

// A thread waiting for a word another changes: wait_for_change returns once
// `word` is no longer `seen` (at once when it already is not) or when woken;
// wake_waiters wakes every thread waiting on the word. Blocked in the
// kernel, a waiting thread takes no processor time.
void wait_for_change(const std::atomic<std::uint32_t>& word, std::uint32_t seen);
void wake_waiters(std::atomic<std::uint32_t>& word);
// The same for a plain word that is read and written through
// std::atomic_ref (one in memory that must stay untouched until used).
void wait_for_word(const std::uint32_t& word, std::uint32_t seen);
void wake_word_waiters(std::uint32_t& word);

// For tests: band_workers_now answers n (at most band_workers()) whatever
// the load; 0 lets it look again.
void pretend_free_workers(int n);

// For tests: how many rounds start_bands has been given.
int started_band_rounds();

// For tests: while held, the pool's threads (the recorders' too) stop after
// waking for a round and before taking a piece, where the scheduler may
// leave any of them.
void hold_band_workers(bool held);

template <class F>
void run_bands(int n, F& f) {
    run_bands(n, [](void* c, int k) { (*static_cast<F*>(c))(k); }, &f);
}

}  // namespace plat
