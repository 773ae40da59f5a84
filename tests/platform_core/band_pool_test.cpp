// The band pool: every piece runs once, and a round never waits on a pool
// thread that woke but was not given the processor.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/band_pool.h"

namespace {

struct Tally {
    std::vector<std::atomic<int>> runs;
    std::vector<std::thread::id> by;
    explicit Tally(int n) : runs(static_cast<std::size_t>(n)), by(static_cast<std::size_t>(n)) {}
};

TEST(BandPool, EveryPieceRunsOnceRoundAfterRound) {
    // Fewer pieces than threads, as many, more, and one.
    for (const int n : {3, 8, 37, 1, 64, 2}) {
        for (int round = 0; round < 20; ++round) {
            Tally t(n);
            auto f = [&](int k) { t.runs[static_cast<std::size_t>(k)].fetch_add(1); };
            plat::run_bands(n, f);
            for (int k = 0; k < n; ++k) ASSERT_EQ(t.runs[static_cast<std::size_t>(k)].load(), 1) << n << " " << k;
        }
    }
}

TEST(BandPool, CallerDoesEveryPieceWhileThePoolThreadsStand) {
    if (plat::band_workers() == 1) GTEST_SKIP() << "one core: the caller runs every piece anyway";
    // The pool's threads wake for each round and stop before taking a
    // piece, as threads the scheduler has not run would: every round ends
    // all the same, its pieces run on the calling thread.
    plat::hold_band_workers(true);
    const std::thread::id me = std::this_thread::get_id();
    for (int round = 0; round < 5; ++round) {
        const int n = 6 + round;
        Tally t(n);
        auto f = [&](int k) {
            t.runs[static_cast<std::size_t>(k)].fetch_add(1);
            t.by[static_cast<std::size_t>(k)] = std::this_thread::get_id();
        };
        plat::run_bands(n, f);
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(t.runs[static_cast<std::size_t>(k)].load(), 1);
            EXPECT_EQ(t.by[static_cast<std::size_t>(k)], me);
        }
    }
    plat::hold_band_workers(false);
    // Let go, the threads find those rounds over and take part again.
    Tally t(40);
    auto f = [&](int k) { t.runs[static_cast<std::size_t>(k)].fetch_add(1); };
    plat::run_bands(40, f);
    for (int k = 0; k < 40; ++k) EXPECT_EQ(t.runs[static_cast<std::size_t>(k)].load(), 1);
}

}  // namespace
