// What someone else left in the data folder at a name the program uses for
// a file of its own: a pipe, a link to a device that never ends, a link to a
// file of theirs. The program neither waits on it nor writes through it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "annotation/hatch_scratch.h"
#include "api/api_calls.h"
#include "base/paths.h"
#include "files/recovery.h"
#include "modules/lib/undo_file.h"
#include "platform/core/files.h"
#include "platform/core/own_folder.h"
#include "platform/core/process.h"
#include "shell/startup.h"
#include "store/record_store.h"
#include "tests/support/harness.h"
#include "tests/support/kept_files.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::answers;
using drav::test::Session;
namespace fs = std::filesystem;

enum class Planted { pipe, endless_device, outside_file };

struct Entry {
    const char* name;
    Planted planted;
    // The deadline's own check: the start is made to wait on the pipe, and
    // the row must be failed for it.
    bool start_waits = false;
};

void PrintTo(const Entry& e, std::ostream* os) {
    const char* const kinds[] = {"a pipe", "a link to /dev/zero", "a link to a file outside"};
    *os << '"' << e.name << "\" as " << kinds[static_cast<int>(e.planted)];
    if (e.start_waits) *os << ", the start made to wait on it";
}

class AnEntryOfTheDataFolderLeftBySomeoneElse : public testing::TestWithParam<Entry> {};

namespace {

// What the outside file holds: a mark of unsaved work, should anyone read it as one.
const std::string outside_bytes = "unsaved\nPayroll\n";

void plant(const fs::path& at, Planted what, const fs::path& outside) {
    switch (what) {
    case Planted::pipe: ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0) << at; break;
    case Planted::endless_device: fs::create_symlink("/dev/zero", at); break;
    case Planted::outside_file: fs::create_symlink(outside, at); break;
    }
}

std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names that only a running session knows, or uses only when asked to.
std::optional<fs::path> session_name(const std::string& name) {
    if (name == "hatch scratch") return UserAppSupportFSRef.path / (dfilenames + 2 * dfilename_size);
    if (name == undo_file_name) return UserAppSupportFSRef.path / undo_file_name;
    return std::nullopt;
}

void use_session_file(const std::string& name) {
    if (name == undo_file_name) {
        std::int16_t ref = -1;
        EXPECT_EQ(createUndoFile(&ref), 0);
        closeUndoFile(&ref);
        return;
    }
    EXPECT_EQ(open_hatch_file(), 1);
    close_hatch();
}

// A row's deadline: a start that waits on a planted pipe would never come
// back from run(), and the test program would hang until ctest's limit. At
// the deadline the pipe is opened at its other end, which lets the waiting
// open go on and fails the row; what no open can free (an endless read)
// ends the test program, naming the row, a little later.
class Deadline {
public:
    Deadline(std::string row, std::chrono::milliseconds limit)
        : row_(std::move(row)), limit_(limit), watch_([this] { watch(); }) {}
    ~Deadline() {
        {
            std::lock_guard<std::mutex> lock(m_);
            done_ = true;
        }
        cv_.notify_all();
        watch_.join();
        // The next test finds the signal as it was.
        if (expired_) std::signal(SIGPIPE, pipe_signal_);
    }
    void watch_pipe(const fs::path& p) {
        std::lock_guard<std::mutex> lock(m_);
        pipe_ = p;
    }
    bool expired() const { return expired_; }

private:
    static constexpr std::chrono::seconds grace{10};
    void watch() {
        std::unique_lock<std::mutex> lock(m_);
        if (cv_.wait_for(lock, limit_, [this] { return done_; })) return;
        // A writer let go finds no reader: its signal must not end the test program.
        pipe_signal_ = std::signal(SIGPIPE, SIG_IGN);
        expired_ = true;
        // Each open of the pipe that waits is let go, however many there are.
        const auto end = std::chrono::steady_clock::now() + grace;
        do {
            if (!pipe_.empty()) {
                const int fd = ::open(pipe_.c_str(), O_RDWR | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
            if (cv_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; })) return;
        } while (std::chrono::steady_clock::now() < end);
        std::fprintf(stderr, "%s: still waiting after %lld ms; the test program ends here\n", row_.c_str(),
                     static_cast<long long>((limit_ + grace).count()));
        std::_Exit(1);
    }
    std::string row_;
    std::chrono::milliseconds limit_;
    void (*pipe_signal_)(int) = SIG_DFL;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::atomic<bool> expired_{false};
    fs::path pipe_;
    std::thread watch_;
};

// Opens the pipe as a reader that waits for a writer.
void wait_on(const fs::path& pipe) {
    const int fd = ::open(pipe.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
}

// A start that waited would never come back from run(); a start is ended
// by the quit signal, and the work file and library refuse as the lock does.
void start_beside(const Entry& e, std::chrono::milliseconds limit) {
    const std::string name = e.name;
    Deadline deadline(testing::PrintToString(e), limit);
    const fs::path data = plat::user_data_dir(), outside = drav::test::scratch_dir() / "outside.txt";
    std::ofstream(outside, std::ios::binary) << outside_bytes;
    fs::create_directories(data);
    const bool refused = name == "workfile" || name == "worklibrary", killed = name == ".crashed mark",
               in_session = name == "hatch scratch" || name == undo_file_name;
    if (killed) {
        Session s;
        s.then([] { ASSERT_GT(api_addline1(2.5, -1.25, 9.75, 4.0), 0); }).then([] {
            nomore_info();
            plat::exit_process(9);
        });
        s.ends();
        ASSERT_EQ(s.run(), 9);
        release_data_folder();
        // Set aside as the next start would, the mark then taken.
        set_aside_crashed_session();
        ASSERT_TRUE(fs::remove(data / name));
    }
    fs::path at = data / name;
    if (e.planted == Planted::pipe && !in_session) deadline.watch_pipe(at);
    if (!in_session) plant(at, e.planted, outside);
    Session s;
    if (refused) {
        const std::string refusal = "Dravelin cannot start: \"" + at.string() +
                                    "\" has the name of its work file or work library but is a folder, a link, a "
                                    "pipe or a device, which Dravelin did not make and leaves as it is.";
        if (e.start_waits)
            answers().expect(refusal, 1, [&](const plat::AlertRequest&) { wait_on(at); });
        else
            answers().expect(refusal);
    } else {
        if (killed) answers().expect("They were kept in the drawing \"Recovered Untitled ");
        s.then([&] {
            if (const std::optional<fs::path> known = session_name(name)) {
                at = *known;
                if (e.planted == Planted::pipe) deadline.watch_pipe(at);
                plant(at, e.planted, outside);
                use_session_file(name);
            }
            if (!killed) {
                ASSERT_GT(api_addline1(2.5, -1.25, 9.75, 4.0), 0);
            }
            std::raise(SIGTERM);
        });
        s.ends();
    }
    EXPECT_EQ(s.run(), refused ? 1 : 0);
    EXPECT_FALSE(deadline.expired()) << "the start waited on " << at;
    EXPECT_TRUE(answers().done());
    EXPECT_EQ(bytes_of(outside), outside_bytes);
    // Left as it stands when refused; else replaced, or gone with the session.
    EXPECT_EQ(plat::entry_kind(plat::FileRef{at}) == plat::EntryKind::other, refused);
    EXPECT_EQ(drav::test::recovery_copies().size(), refused ? 0u : 1u);
}

}  // namespace

TEST_P(AnEntryOfTheDataFolderLeftBySomeoneElse, IsNeitherWaitedOnNorWrittenThrough) {
    const Entry e = GetParam();
    if (!e.start_waits) {
        start_beside(e, std::chrono::seconds(10));
        return;
    }
    // Its deadline comes at once: the wait it ends is the row's one failure.
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter caught(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        start_beside(e, std::chrono::milliseconds(100));
    }
    ASSERT_EQ(failures.size(), 1);
    const std::string said = failures.GetTestPartResult(0).message();
    EXPECT_NE(said.find("the start waited on"), std::string::npos) << said;
}

// Its marks and notices; the work file, the work library and the level
// names kept beside the work file; the module undo file and the hatch
// scratch file, which a session makes when it needs them. Last, a start
// made to wait on a pipe, which the deadline must fail.
INSTANTIATE_TEST_SUITE_P(
    Program, AnEntryOfTheDataFolderLeftBySomeoneElse,
    testing::Values(Entry{".running", Planted::pipe}, Entry{".running", Planted::endless_device},
                    Entry{".running", Planted::outside_file}, Entry{".recovered", Planted::pipe},
                    Entry{".recovered", Planted::endless_device}, Entry{".recovered", Planted::outside_file},
                    Entry{".recovered.new", Planted::pipe}, Entry{".recovered.new", Planted::endless_device},
                    Entry{".recovered.new", Planted::outside_file}, Entry{".crashed mark", Planted::pipe},
                    Entry{".crashed mark", Planted::endless_device}, Entry{".crashed mark", Planted::outside_file},
                    Entry{"workfile", Planted::pipe}, Entry{"workfile", Planted::endless_device},
                    Entry{"workfile", Planted::outside_file}, Entry{"worklibrary", Planted::pipe},
                    Entry{"worklibrary", Planted::endless_device}, Entry{"worklibrary", Planted::outside_file},
                    Entry{"._workfile", Planted::pipe}, Entry{"._workfile", Planted::endless_device},
                    Entry{"._workfile", Planted::outside_file}, Entry{"._workfile.tmp", Planted::pipe},
                    Entry{"._workfile.tmp", Planted::endless_device}, Entry{"._workfile.tmp", Planted::outside_file},
                    Entry{undo_file_name, Planted::pipe}, Entry{undo_file_name, Planted::endless_device},
                    Entry{undo_file_name, Planted::outside_file}, Entry{"hatch scratch", Planted::pipe},
                    Entry{"hatch scratch", Planted::endless_device}, Entry{"hatch scratch", Planted::outside_file},
                    Entry{"workfile", Planted::pipe, true}));

// Without HOME (or with an empty one) the data and settings folders lie in
// the user's home as the password database gives it, not in the temporary
// folder, where another user could make them first.
class WithoutHome : public testing::TestWithParam<const char*> {};

TEST_P(WithoutHome, TheFoldersLieInTheHomeOfThePasswordDatabase) {
    const std::string home = std::getenv("HOME"), data = std::getenv("XDG_DATA_HOME"),
                      config = std::getenv("XDG_CONFIG_HOME");
    if (GetParam())
        setenv("HOME", GetParam(), 1);
    else
        unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    const fs::path data_dir = plat::user_data_dir(), config_dir = plat::user_config_dir();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const struct passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(data_dir, fs::path(user->pw_dir) / ".local/share/Dravelin");
    EXPECT_EQ(config_dir, fs::path(user->pw_dir) / ".config/Dravelin");
}

INSTANTIATE_TEST_SUITE_P(DataFolder, WithoutHome, testing::Values(nullptr, ""));
