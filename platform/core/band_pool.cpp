#include "platform/core/band_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

namespace plat {

namespace {

class Pool {
public:
    explicit Pool(int threads) {
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { serve(); });
    }
    ~Pool() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void run(int n, void (*f)(void*, int), void* ctx) {
        {
            // A thread that woke after the last round ended holds that
            // round's function and context: it must find next_ used up,
            // so no new round starts before it is out.
            std::unique_lock lock(m_);
            done_.wait(lock, [this] { return active_ == 0; });
            f_ = f;
            ctx_ = ctx;
            n_ = n;
            next_.store(0, std::memory_order_relaxed);
            left_ = n;
            ++round_;
        }
        wake_.notify_all();
        const int finished = work(f, ctx, n);
        std::unique_lock lock(m_);
        left_ -= finished;
        // A thread still inside work() may yet take from next_: the next
        // round may not reset it before that thread is out.
        done_.wait(lock, [this] { return left_ == 0 && active_ == 0; });
    }

private:
    // Takes pieces until none is left; how many it ran.
    int work(void (*f)(void*, int), void* ctx, int n) {
        int finished = 0;
        for (int k; (k = next_.fetch_add(1, std::memory_order_relaxed)) < n;) {
            f(ctx, k);
            ++finished;
        }
        return finished;
    }

    void serve() {
        unsigned seen = 0;
        for (;;) {
            void (*f)(void*, int);
            void* ctx;
            int n;
            {
                std::unique_lock lock(m_);
                wake_.wait(lock, [&] { return stop_ || round_ != seen; });
                if (stop_) return;
                seen = round_;
                f = f_;
                ctx = ctx_;
                n = n_;
                ++active_;
            }
            // A thread that wakes after its round ended finds no piece left
            // and never calls f.
            const int finished = work(f, ctx, n);
            std::lock_guard lock(m_);
            --active_;
            left_ -= finished;
            if (left_ == 0 && active_ == 0) done_.notify_one();
        }
    }

    std::mutex m_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    bool stop_ = false;
    unsigned round_ = 0;
    void (*f_)(void*, int) = nullptr;
    void* ctx_ = nullptr;
    int n_ = 0;
    int left_ = 0;
    int active_ = 0;
    std::atomic<int> next_{0};
};

Pool& pool() {
    static Pool p(band_workers() - 1);
    return p;
}

}  // namespace

int band_workers() {
    // The cores this process may run on (taskset narrows them), not all
    // the machine has.
    static const int n = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        const int cores = sched_getaffinity(0, sizeof set, &set) == 0
                              ? CPU_COUNT(&set)
                              : static_cast<int>(std::thread::hardware_concurrency());
        return std::clamp(cores, 1, 8);
    }();
    return n;
}

void run_bands(int n, void (*f)(void* ctx, int k), void* ctx) {
    if (n <= 0) return;
    if (n == 1 || band_workers() == 1) {
        for (int k = 0; k < n; ++k) f(ctx, k);
        return;
    }
    pool().run(n, f, ctx);
}

}  // namespace plat
