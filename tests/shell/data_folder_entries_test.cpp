// What someone else left in the data folder at a name the program uses for
// a file of its own: a pipe, a link to a device that never ends, a link to a
// file of theirs. The program neither waits on it nor writes through it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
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
};

void PrintTo(const Entry& e, std::ostream* os) {
    const char* const kinds[] = {"a pipe", "a link to /dev/zero", "a link to a file outside"};
    *os << '"' << e.name << "\" as " << kinds[static_cast<int>(e.planted)];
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

}  // namespace

// A start that waited would never come back from run(); a start is ended
// by the quit signal, and the work file and library refuse as the lock does.
TEST_P(AnEntryOfTheDataFolderLeftBySomeoneElse, IsNeitherWaitedOnNorWrittenThrough) {
    const Entry e = GetParam();
    const std::string name = e.name;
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
    if (!in_session) plant(at, e.planted, outside);
    Session s;
    if (refused) {
        answers().expect("Dravelin cannot start: \"" + at.string() +
                         "\" has the name of its work file or work library but is a folder, a link, a pipe or a "
                         "device, which Dravelin did not make and leaves as it is.");
    } else {
        if (killed) answers().expect("They were kept in the drawing \"Recovered Untitled ");
        s.then([&] {
            if (const std::optional<fs::path> known = session_name(name)) {
                at = *known;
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
    EXPECT_TRUE(answers().done());
    EXPECT_EQ(bytes_of(outside), outside_bytes);
    // Left as it stands when refused; else replaced, or gone with the session.
    EXPECT_EQ(plat::entry_kind(plat::FileRef{at}) == plat::EntryKind::other, refused);
    EXPECT_EQ(drav::test::recovery_copies().size(), refused ? 0u : 1u);
}

// Its marks and notices; the work file, the work library and the level
// names kept beside the work file; the module undo file and the hatch
// scratch file, which a session makes when it needs them.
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
                    Entry{"hatch scratch", Planted::endless_device}, Entry{"hatch scratch", Planted::outside_file}));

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
