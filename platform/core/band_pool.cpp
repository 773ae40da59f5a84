#include "platform/core/band_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <linux/futex.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <thread>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

// Pool threads not asleep waiting for a round: running, or about to run,
// in the machine's count of running threads.
std::atomic<int> pool_awake{0};

// A pool thread's processor time when it ended its last round, until a
// piece of the round it woke for takes it (see woken_thread_cpu_ms); noted
// only while timed, as reading the clock is a call into the kernel.
thread_local double idle_from_ms = -1;
std::atomic<bool> timing_wakes{false};

// One call's pieces. A pool thread holds the round it woke for, never the
// pool's latest: one that runs late finds its round's pieces all taken and
// touches nothing of a later round, so no round waits for threads that
// took nothing (on a busy machine a woken thread may not run for a while).
struct Round {
    void (*f)(void*, int);
    void* ctx;
    int n;
    std::atomic<int> next{0};
    std::atomic<int> left;  // pieces not yet finished
    bool chained;           // each woken thread wakes the next
    Round(void (*f_)(void*, int), void* c, int count, bool chain)
        : f(f_), ctx(c), n(count), left(count), chained(chain) {}
};

class Pool {
public:
    explicit Pool(int threads) {
        pool_awake.fetch_add(threads, std::memory_order_relaxed);
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { serve(); });
    }
    ~Pool() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
            held_ = false;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    // Processor time of the pool's threads so far, ms.
    double cpu_ms() const {
        double ms = 0;
        for (const std::thread& t : threads_) {
            clockid_t id;
            timespec ts{};
            if (pthread_getcpuclockid(const_cast<std::thread&>(t).native_handle(), &id) == 0 &&
                clock_gettime(id, &ts) == 0)
                ms += static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
        }
        return ms;
    }

    void run(int n, void (*f)(void*, int), void* ctx) {
        auto round = std::make_shared<Round>(f, ctx, n, false);
        // The caller's first piece is its own before any thread wakes: on a
        // busy machine the woken threads may take the processor from it.
        const int first = round->next.fetch_add(1, std::memory_order_relaxed);
        {
            std::lock_guard lock(m_);
            current_ = round;
            ++serial_;
        }
        // Every thread at once: the caller waits for them all.
        wake_.notify_all();
        f(ctx, first);
        round->left.fetch_sub(1, std::memory_order_acq_rel);
        // Then it takes pieces from the same round: where no pool thread
        // runs, it does them all.
        work(*round);
        if (round->left.load(std::memory_order_acquire) == 0) return;
        // Only threads still inside a piece are waited for.
        std::unique_lock lock(m_);
        done_.wait(lock, [&] { return round->left.load(std::memory_order_acquire) == 0; });
    }

    void start(int n, void (*f)(void*, int), void* ctx) {
        started_ = std::make_shared<Round>(f, ctx, n, true);
        {
            std::lock_guard lock(m_);
            current_ = started_;
            ++serial_;
        }
        // One thread, which wakes the next: a wake costs the waker a call
        // into the kernel (far more on a virtual machine), and the caller
        // goes on with its own work meanwhile.
        wake_.notify_one();
    }

    void finish() {
        if (!started_) return;
        const std::shared_ptr<Round> round = std::move(started_);
        work(*round);
        if (round->left.load(std::memory_order_acquire) == 0) return;
        std::unique_lock lock(m_);
        done_.wait(lock, [&] { return round->left.load(std::memory_order_acquire) == 0; });
    }

    void hold(bool h) {
        {
            std::lock_guard lock(m_);
            held_ = h;
        }
        wake_.notify_all();
    }

private:
    void work(Round& r) {
        for (int k; (k = r.next.fetch_add(1, std::memory_order_relaxed)) < r.n;) {
            r.f(r.ctx, k);
            if (r.left.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                // Under the lock, so the caller cannot miss it between its
                // look at left and its wait.
                std::lock_guard lock(m_);
                done_.notify_all();
            }
        }
    }

    void serve() {
        unsigned seen = 0;
        for (;;) {
            idle_from_ms = timing_wakes.load(std::memory_order_relaxed) ? thread_cpu_ms() : -1;
            std::shared_ptr<Round> round;
            {
                std::unique_lock lock(m_);
                pool_awake.fetch_sub(1, std::memory_order_relaxed);
                wake_.wait(lock, [&] { return stop_ || serial_ != seen; });
                if (stop_) return;
                pool_awake.fetch_add(1, std::memory_order_relaxed);
                seen = serial_;
                round = current_;
                wake_.wait(lock, [&] { return stop_ || !held_; });
                if (stop_) return;
            }
            // The next thread only while pieces are left for it: past them
            // a wake would cost a busy machine a thread that takes nothing.
            if (round->chained && round->next.load(std::memory_order_relaxed) + 1 < round->n) wake_.notify_one();
            work(*round);
        }
    }

    std::mutex m_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    std::shared_ptr<Round> current_;
    std::shared_ptr<Round> started_;  // the caller's, until finish()
    unsigned serial_ = 0;
    bool stop_ = false;
    bool held_ = false;
};

Pool& pool() {
    static Pool p(band_workers() - 1);
    return p;
}

}  // namespace

namespace {
// The cores this process may run on (taskset narrows them), not all the
// machine has.
int own_cores() {
    static const int n = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        const int cores = sched_getaffinity(0, sizeof set, &set) == 0
                              ? CPU_COUNT(&set)
                              : static_cast<int>(std::thread::hardware_concurrency());
        return std::max(cores, 1);
    }();
    return n;
}
}  // namespace

int band_workers() { return std::min(own_cores(), 8); }

int workers_for_load(const char* loadavg, int workers) { return workers_for_load(loadavg, workers, workers, workers); }

int workers_for_load(const char* loadavg, int workers, int own, int machine, int ours) {
    // The fourth field, "running/threads": the running count includes the
    // caller.
    int running = 0, threads = 0;
    const char* slash = loadavg ? std::strchr(loadavg, '/') : nullptr;
    if (!slash) return workers;
    const char* p = slash;
    while (p > loadavg && p[-1] >= '0' && p[-1] <= '9') --p;
    if (p == slash || std::sscanf(p, "%d/%d", &running, &threads) != 2 || running < 1) return workers;
    // The count is the machine's: of a process kept to some of its cores,
    // the others run on ours only in our share (to the nearest, a half
    // down).
    const long others = std::max(running - 1 - std::max(ours, 0), 0);
    const long here = own >= machine || machine < 1 ? others : (others * own + (machine - 1) / 2) / machine;
    return static_cast<int>(std::clamp<long>(std::min<long>(workers, own - here), 1, workers));
}

namespace {
int pretended_free = 0;
}

void pretend_free_workers(int n) { pretended_free = n; }

int band_workers_now() {
    const int workers = band_workers();
    if (workers == 1) return 1;
    if (pretended_free > 0) return std::min(pretended_free, workers);
    char text[128] = {};
    const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return workers;
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return workers;
    static const int machine = static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
    // Our own band threads still on their way back to sleep after the last
    // round are no one else's work.
    return workers_for_load(text, workers, own_cores(), machine, pool_awake.load(std::memory_order_relaxed));
}

// Of an even count, the dearer of the middle two.
double BusyChoice::cost(int way) const {
    const int n = static_cast<int>(std::min(noted_[way], unsigned{kept}));
    if (n == 0) return -1;
    double c[kept];
    std::copy(last_[way], last_[way] + n, c);
    std::nth_element(c, c + n / 2, c + n);
    return c[n / 2];
}

bool BusyChoice::banded() const {
    const double alone = cost(0), banded = cost(1);
    if (banded < 0) return true;
    if (alone < 0) return false;
    const bool cheaper = banded < alone;
    return passed_[cheaper ? 0 : 1] >= retry ? !cheaper : cheaper;
}

void BusyChoice::note(bool banded, double cost) {
    const int k = banded ? 1 : 0;
    last_[k][noted_[k]++ % kept] = cost;
    passed_[k] = 0;
    ++passed_[1 - k];
}

void wait_for_word(const std::uint32_t& word, std::uint32_t seen) {
    if (std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(word)).load(std::memory_order_acquire) != seen)
        return;
    // The kernel looks at the word again before it sleeps: a change made
    // since the look above is never slept through. A wake before then, a
    // signal or a spurious return is the caller's to look again.
    ::syscall(SYS_futex, &word, FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}

void wake_word_waiters(std::uint32_t& word) {
    ::syscall(SYS_futex, &word, FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
}

void wait_for_change(const std::atomic<std::uint32_t>& word, std::uint32_t seen) {
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
    wait_for_word(*reinterpret_cast<const std::uint32_t*>(&word), seen);
}

void wake_waiters(std::atomic<std::uint32_t>& word) { wake_word_waiters(*reinterpret_cast<std::uint32_t*>(&word)); }

void run_bands(int n, void (*f)(void* ctx, int k), void* ctx) {
    if (n <= 0) return;
    if (n == 1 || band_workers() == 1) {
        for (int k = 0; k < n; ++k) f(ctx, k);
        return;
    }
    pool().run(n, f, ctx);
}

namespace {
// A started round where the pool has no threads: done by its finish.
struct Deferred {
    void (*f)(void*, int) = nullptr;
    void* ctx = nullptr;
    int n = 0;
};
Deferred deferred, deferred_records;

int started_rounds = 0;

Pool& record_pool() {
    static Pool p(band_workers() - 1);
    return p;
}

void start_on(Pool& (*on)(), Deferred& d, int n, void (*f)(void* ctx, int k), void* ctx) {
    if (band_workers() == 1) {
        d = {f, ctx, n};
        return;
    }
    on().start(n, f, ctx);
}

void finish_on(Pool& (*on)(), Deferred& d) {
    if (d.n > 0) {
        const Deferred run = d;
        d = {};
        for (int k = 0; k < run.n; ++k) run.f(run.ctx, k);
        return;
    }
    if (band_workers() > 1) on().finish();
}
}  // namespace

int started_band_rounds() { return started_rounds; }

void start_bands(int n, void (*f)(void* ctx, int k), void* ctx) {
    if (n <= 0) return;
    ++started_rounds;
    start_on(pool, deferred, n, f, ctx);
}

void finish_bands() { finish_on(pool, deferred); }

void start_records(int n, void (*f)(void* ctx, int k), void* ctx) {
    if (n > 0) start_on(record_pool, deferred_records, n, f, ctx);
}

void finish_records() { finish_on(record_pool, deferred_records); }

double record_threads_cpu_ms() { return record_pool().cpu_ms(); }

double thread_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void time_pool_wakes(bool on) { timing_wakes.store(on, std::memory_order_relaxed); }

double woken_thread_cpu_ms() {
    const double from = idle_from_ms;
    idle_from_ms = -1;
    return from >= 0 ? from : thread_cpu_ms();
}

void hold_band_workers(bool held) {
    pool().hold(held);
    record_pool().hold(held);
}

}  // namespace plat
