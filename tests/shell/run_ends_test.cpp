// How a run ends decides what of its memory the leak checker judges: a run
// that ends through the program's shut-down is checked as any code is, one
// that ends as a killed process would (a kill, a refused start) gives
// nothing back and is left out. A kill also writes nothing more: the files
// are those of the moment it came, whatever the test's exit runs after.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/core/files.h"
#include "platform/core/lock.h"
#include "platform/core/process.h"
#include "shell/startup.h"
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

namespace {

enum class Exit { session_kill, kill, shut_down };

struct Unwound {
    Exit exit;
    // Whether the files are those at the exit or those the unwinding left.
    bool as_at_the_exit;
};

void PrintTo(const Unwound& u, std::ostream* os) {
    const char* const exits[] = {"a run killed", "a kill outside a run", "the end of a shut-down"};
    *os << exits[static_cast<int>(u.exit)];
}

std::filesystem::path home() { return drav::test::scratch_dir() / "home"; }

std::string text_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// The files as they stand when the exit comes.
void files_at_the_exit() {
    write(home() / "Plan.drw", "plan at the exit");
    write(home() / "Notes.txt", "notes");
    write(plat::user_data_dir() / "Kept", "kept");
}

// What an exit unwinds through and a kill never runs: it writes over a
// file, renames one, removes one and makes a folder and a file.
struct WritesOnTheWayOut {
    ~WritesOnTheWayOut() {
        std::error_code ec;
        write(home() / "Plan.drw", "plan written after");
        std::filesystem::rename(home() / "Notes.txt", home() / "Notes.bak", ec);
        std::filesystem::remove(plat::user_data_dir() / "Kept", ec);
        std::filesystem::create_directories(home() / "Late" / "Later", ec);
        write(home() / "Late" / "Later" / "Made.drw", "made after");
    }
};

[[noreturn]] void exit_with_writes_after(Exit how) {
    const WritesOnTheWayOut later;
    files_at_the_exit();
    if (how == Exit::shut_down) plat::exit_after_shutdown(0);
    plat::exit_process(9);
}

}  // namespace

class AnExitsUnwinding : public testing::TestWithParam<Unwound> {};

TEST_P(AnExitsUnwinding, LeavesTheFilesAsAKillLeftThemOrAsItWroteThem) {
    const Unwound u = GetParam();
    std::filesystem::create_directories(plat::user_data_dir());
    if (u.exit == Exit::session_kill) {
        Session s;
        s.then([] { exit_with_writes_after(Exit::session_kill); }).ends();
        EXPECT_EQ(s.run(), 9);
        drav::release_data_folder();
    } else {
        EXPECT_EQ(drav::test::exit_status_of([&u] { exit_with_writes_after(u.exit); }),
                  std::optional<int>(u.exit == Exit::kill ? 9 : 0));
    }
    const bool kept = u.as_at_the_exit;
    EXPECT_EQ(text_of(home() / "Plan.drw"), kept ? "plan at the exit" : "plan written after");
    EXPECT_EQ(std::filesystem::exists(home() / "Notes.txt"), kept);
    EXPECT_EQ(std::filesystem::exists(home() / "Notes.bak"), !kept);
    EXPECT_EQ(text_of(plat::user_data_dir() / "Kept"), kept ? "kept" : "");
    EXPECT_EQ(std::filesystem::exists(home() / "Late"), !kept);
}

INSTANTIATE_TEST_SUITE_P(Program, AnExitsUnwinding,
                         testing::Values(Unwound{Exit::session_kill, true}, Unwound{Exit::kill, true},
                                         Unwound{Exit::shut_down, false}));
