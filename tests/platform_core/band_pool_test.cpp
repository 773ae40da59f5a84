// The band pool: every piece runs once, and a round never waits on a pool
// thread that woke but was not given the processor.
#include <gtest/gtest.h>

#include <algorithm>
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

// While timed, what a woken pool thread's sleep and wake cost goes to the
// first piece it takes of the round, once: a second piece on the same
// thread, or any piece on the calling thread, is given the time now.
TEST(BandPool, AWokenThreadsSleepIsCountedOnceFromItsLastRound) {
    if (plat::band_workers() == 1) GTEST_SKIP() << "one core: no pool threads";
    plat::time_pool_wakes(true);
    const std::thread::id me = std::this_thread::get_id();
    for (int round = 0; round < 5; ++round) {
        const int n = 3 * plat::band_workers();
        std::atomic<int> early{0}, late{0}, caller_early{0};
        auto f = [&](int) {
            const double before = plat::thread_cpu_ms();
            const double from = plat::woken_thread_cpu_ms();
            if (std::this_thread::get_id() == me && from < before) caller_early.fetch_add(1);
            if (from < before) early.fetch_add(1);
            // A second look in the same piece is never given that time again.
            const double now = plat::thread_cpu_ms();
            if (plat::woken_thread_cpu_ms() < now) late.fetch_add(1);
            for (volatile int spin = 0; spin < 20000;) spin = spin + 1;
        };
        plat::run_bands(n, f);
        EXPECT_EQ(late.load(), 0);
        EXPECT_EQ(caller_early.load(), 0);
        // At most one piece a pool thread.
        EXPECT_LE(early.load(), plat::band_workers() - 1);
    }
    plat::time_pool_wakes(false);
}

// Started pieces that wait for what the caller gives them after starting
// them: with the pool's threads free and with them held (where the caller
// must do every piece itself once it is done giving), each piece runs once
// and sees all the caller gave.
TEST(BandPool, StartedPiecesRunBesideTheCallerAndFinishWithIt) {
    for (const bool held : {false, true}) {
        if (held && plat::band_workers() == 1) continue;
        plat::hold_band_workers(held);
        for (const int n : {1, 3, 7, 12}) {
            struct Work {
                std::atomic<int> given{0};
                std::atomic<bool> over{false};
                std::vector<std::atomic<int>> runs, seen;
                explicit Work(int n) : runs(static_cast<std::size_t>(n)), seen(static_cast<std::size_t>(n)) {}
            } w(n);
            plat::start_bands(
                n,
                [](void* c, int k) {
                    auto& w = *static_cast<Work*>(c);
                    while (!w.over.load()) std::this_thread::yield();
                    w.runs[static_cast<std::size_t>(k)].fetch_add(1);
                    w.seen[static_cast<std::size_t>(k)] = w.given.load();
                },
                &w);
            for (int i = 0; i < 1000; ++i) w.given.fetch_add(1);
            w.over = true;
            plat::finish_bands();
            for (int k = 0; k < n; ++k) {
                EXPECT_EQ(w.runs[static_cast<std::size_t>(k)].load(), 1) << held << " " << n << " " << k;
                EXPECT_EQ(w.seen[static_cast<std::size_t>(k)].load(), 1000);
            }
        }
        plat::hold_band_workers(false);
    }
    // The pool goes on with ordinary rounds afterwards.
    Tally t(9);
    auto f = [&](int k) { t.runs[static_cast<std::size_t>(k)].fetch_add(1); };
    plat::run_bands(9, f);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(t.runs[static_cast<std::size_t>(k)].load(), 1);
}

// Record pieces started beside a started band round, the band pieces
// waiting until every record piece has run: the record pieces have threads
// of their own, and each round's pieces run once.
TEST(BandPool, RecordPiecesRunBesideAStartedBandRound) {
    for (const bool held : {false, true}) {
        if (held && plat::band_workers() == 1) continue;
        plat::hold_band_workers(held);
        for (const int n : {1, 3, 7}) {
            struct Work {
                int n;
                std::atomic<int> recorded{0};
                std::vector<std::atomic<int>> bands, records;
                explicit Work(int count)
                    : n(count), bands(static_cast<std::size_t>(count)), records(static_cast<std::size_t>(count)) {}
            } w(n);
            plat::start_bands(
                n,
                [](void* c, int k) {
                    auto& w = *static_cast<Work*>(c);
                    while (w.recorded.load() < w.n) std::this_thread::yield();
                    w.bands[static_cast<std::size_t>(k)].fetch_add(1);
                },
                &w);
            plat::start_records(
                n,
                [](void* c, int k) {
                    auto& w = *static_cast<Work*>(c);
                    w.records[static_cast<std::size_t>(k)].fetch_add(1);
                    w.recorded.fetch_add(1);
                },
                &w);
            plat::finish_records();
            EXPECT_EQ(w.recorded.load(), n);
            plat::finish_bands();
            for (int k = 0; k < n; ++k) {
                EXPECT_EQ(w.records[static_cast<std::size_t>(k)].load(), 1) << held << " " << n << " " << k;
                EXPECT_EQ(w.bands[static_cast<std::size_t>(k)].load(), 1) << held << " " << n << " " << k;
            }
        }
        plat::hold_band_workers(false);
    }
}

}  // namespace

namespace {

// Costs given one by one (banded or not, per unit), and after each the way
// chosen next.
TEST(BandPool, BusyChoiceTakesTheCheaperWayAndTriesTheOtherNowAndThen) {
    plat::BusyChoice c;
    EXPECT_TRUE(c.banded());  // nothing known: the bands first
    c.note(true, 700);
    EXPECT_FALSE(c.banded());  // then alone
    c.note(false, 1200);
    // Banded is cheaper: taken until the alone way has waited its turns.
    for (int n = 0; n < plat::BusyChoice::retry - 1; ++n) {
        ASSERT_TRUE(c.banded()) << n;
        c.note(true, 650 + 20 * (n % 3));
    }
    EXPECT_TRUE(c.banded());
    c.note(true, 690);
    EXPECT_FALSE(c.banded());  // sixteen banded choices since alone
    // Each way's cost is the median of its last five: banded's is 690 (of
    // 690, 650, 670, 690, 690); of two, the dearer: alone's stays 1200.
    c.note(false, 200);
    EXPECT_TRUE(c.banded());
    // One banded redraw that waited for a band turns nothing, nor does a
    // second (690 of 670, 690, 690, 5000, 5000); a third does.
    c.note(true, 5000);
    EXPECT_TRUE(c.banded());
    c.note(true, 5000);
    EXPECT_TRUE(c.banded());
    c.note(true, 5000);
    EXPECT_FALSE(c.banded());
    // Alone is now 200 (of 1200, 200, 180) and taken until banded has
    // waited its turns.
    c.note(false, 180);
    for (int n = 0; n < plat::BusyChoice::retry - 1; ++n) {
        ASSERT_FALSE(c.banded()) << n;
        c.note(false, 210);
    }
    EXPECT_TRUE(c.banded());
}

TEST(BandPool, WorkersForLoadLeaveTheCoresOthersAreRunningOn) {
    struct Case {
        const char* loadavg;
        int workers, expected;
    };
    const Case cases[] = {
        {"0.52 0.61 0.70 1/523 40211\n", 8, 8},     // the caller alone
        {"3.10 2.00 1.00 4/610 40212\n", 8, 5},     // three others running
        {"8.40 7.90 6.00 9/612 40213\n", 8, 1},     // every core taken
        {"15.0 14.1 12.9 23/980 40214\n", 8, 1},    // more than the cores
        {"2.00 2.00 2.00 3/77 1\n", 4, 2},
        {"0.00 0.00 0.00 1/1 1", 1, 1},
        {"garbage", 8, 8},                          // unreadable: all of them
        {"1.0 1.0 1.0 /12 5", 8, 8},
        {"", 6, 6},
        {nullptr, 6, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::workers_for_load(c.loadavg, c.workers), c.expected) << (c.loadavg ? c.loadavg : "null");
    EXPECT_GE(plat::band_workers_now(), 1);
    EXPECT_LE(plat::band_workers_now(), plat::band_workers());
}

TEST(BandPool, WorkersForLoadOfAConfinedProcessCountOnlyItsShareOfTheOthers) {
    struct Case {
        const char* loadavg;
        int workers, own, machine, expected;
    };
    // Others running on the machine are spread over its cores: of those on
    // ours we count others * own / machine, to the nearest, a half down.
    const Case cases[] = {
        {"2.10 2.00 2.00 3/400 9\n", 2, 2, 8, 2},    // 2 others, 0.5 here
        {"2.10 2.00 2.00 4/400 9\n", 2, 2, 8, 1},    // 3 others, 0.75 here
        {"3.00 3.00 3.00 4/400 9\n", 4, 4, 8, 3},    // 3 others, 1.5 here
        {"1.00 1.00 1.00 2/400 9\n", 4, 4, 8, 4},    // 1 other, 0.5 here
        {"9.00 9.00 9.00 10/400 9\n", 4, 4, 8, 1},   // 9 others, 4.5 here
        {"2.00 2.00 2.00 3/400 9\n", 3, 3, 7, 2},    // 2 others, 6/7 here
        {"5.00 5.00 5.00 6/400 9\n", 8, 8, 8, 3},    // every core ours: 5 others
        {"5.00 5.00 5.00 6/400 9\n", 8, 16, 16, 8},  // 16 cores, 5 others: 11 free, 8 used
        {"5.00 5.00 5.00 6/400 9\n", 8, 12, 16, 8},  // 3.75 of the others here
        {"garbage", 4, 4, 8, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::workers_for_load(c.loadavg, c.workers, c.own, c.machine), c.expected)
            << c.loadavg << " own " << c.own << " of " << c.machine;
}

TEST(BandPool, WorkersForLoadDoNotCountOurOwnThreadsAsOthers) {
    struct Case {
        const char* loadavg;
        int own, machine, ours, expected;
    };
    // Band threads of ours not yet asleep after the last round are in the
    // running count; they leave their cores as soon as they sleep.
    const Case cases[] = {
        {"1.00 1.00 1.00 6/400 9\n", 8, 8, 5, 8},  // the five running are ours
        {"1.00 1.00 1.00 6/400 9\n", 8, 8, 3, 6},  // three of ours, two others
        {"1.00 1.00 1.00 6/400 9\n", 4, 8, 1, 2},  // four others, 2 here
        {"1.00 1.00 1.00 2/400 9\n", 8, 8, 7, 8},  // more of ours than counted
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::workers_for_load(c.loadavg, std::min(c.own, 8), c.own, c.machine, c.ours), c.expected)
            << c.loadavg << " ours " << c.ours;
}

}  // namespace
