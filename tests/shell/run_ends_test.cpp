// How a run ends decides what of its memory the leak checker judges: a run
// that ends through the program's shut-down is checked as any code is, one
// that ends as a killed process would (a kill, a refused start) gives
// nothing back and is left out.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <optional>

#include "platform/core/files.h"
#include "platform/core/lock.h"
#include "platform/core/process.h"
#include "tests/support/harness.h"
#include "tests/support/run_memory.h"
#include "tests/support/session.h"

using drav::test::answers;
using drav::test::Session;

enum class Ending { script_runs_out, quit_signal, kill, refused_start };

struct End {
    Ending how;
    int status;
    bool shut_down;
};

void PrintTo(const End& e, std::ostream* os) {
    const char* const hows[] = {"the script runs out", "the quit signal", "a kill", "a refused start"};
    *os << hows[static_cast<int>(e.how)];
}

class HowARunEnds : public testing::TestWithParam<End> {};

namespace {

// A block no pointer leads to: its address is kept turned inside out, so
// that the leak checker's scan finds nothing that points at it.
constexpr std::uintptr_t turned = ~std::uintptr_t{0};
std::uintptr_t g_planted = 0;

[[gnu::noinline]] void plant_leak() { g_planted = reinterpret_cast<std::uintptr_t>(new char[48]) ^ turned; }

void free_planted() {
    if (g_planted) delete[] reinterpret_cast<char*>(g_planted ^ turned);
    g_planted = 0;
}

struct PlantedLeak {
    ~PlantedLeak() { free_planted(); }
};

}  // namespace

TEST_P(HowARunEnds, SaysWhetherItsShutDownRanAndTheLeakCheckerJudgesOnlyThoseThatDid) {
    const End e = GetParam();
    PlantedLeak planted;
    if (drav::test::leaks_checked()) {
        ASSERT_FALSE(drav::test::leak_found_now()) << "a leak from before this run";
    }
    std::optional<plat::FolderLock> other;
    Session s;
    switch (e.how) {
    case Ending::script_runs_out: s.then(plant_leak); break;
    case Ending::quit_signal:
        s.then([] {
             plant_leak();
             std::raise(SIGTERM);
         }).ends();
        break;
    case Ending::kill:
        s.then([] {
             plant_leak();
             plat::exit_process(9);
         }).ends();
        break;
    case Ending::refused_start:
        other = plat::lock_folder(plat::user_data_dir());
        ASSERT_TRUE(other->held());
        answers().expect("already running", 1, [](const plat::AlertRequest&) { plant_leak(); });
        break;
    }
    EXPECT_EQ(s.run(), e.status);
    EXPECT_TRUE(answers().done());
    ASSERT_NE(g_planted, 0u) << "the run never came to the leak";
    EXPECT_EQ(drav::test::run_memory_ended_shut_down(), std::optional<bool>(e.shut_down));
    if (!drav::test::leaks_checked()) return;
    EXPECT_EQ(drav::test::leak_found_now(), e.shut_down);
    free_planted();
    EXPECT_FALSE(drav::test::leak_found_now()) << "a leak besides the planted one";
}

INSTANTIATE_TEST_SUITE_P(Program, HowARunEnds,
                         testing::Values(End{Ending::script_runs_out, 0, true}, End{Ending::quit_signal, 0, true},
                                         End{Ending::kill, 9, false}, End{Ending::refused_start, 1, false}));
