/*
 * Checks how the preferences store reads and writes its file. It covers the defaults when no file
 * exists, a full write-then-read through disk, and values written by other programs that are out
 * of range, unreadable or of the wrong shape. It also covers the string-table default readers, and
 * paths that hold something other than a readable regular file. The fixture deletes the file and
 * closes the store before each test, so every test starts with nothing on disk or in memory. The
 * unreadable-path cases run in forked children whose stderr comes back through a pipe, so the one
 * warning line can be compared exactly.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/core/string_table.h"
#include "platform/ui/preferences.h"
#include "base/preferences.h"
#include "tests/support/harness.h"

using namespace drav;

namespace {

class Preferences : public testing::Test {
protected:
    // Removing the file alone is not enough: close_prefs also drops preferences an earlier test
    // left open, so the next getprefs must go to the missing file.
    void SetUp() override {
        std::filesystem::remove(plat::preferences_file());
        plat::close_prefs();
    }
    // Preferences as another program might have left them.
    static void write_raw(const std::string& ini) {
        // Closing first makes the next read open the file just written instead of answering from
        // preferences already held in memory.
        plat::close_prefs();
        std::filesystem::create_directories(plat::preferences_file().parent_path());
        std::ofstream(plat::preferences_file()) << ini;
    }
};

}  // namespace

TEST_F(Preferences, EmptyPreferencesGiveTheDefaults) {
    // The record starts at zero except for two fields set away from their defaults, so the checks
    // below show getprefs overwrites what the caller passed in rather than keeping it.
    PrefsRec r{};
    r.grid_color = 1;
    r.status_pos = {5, 5};
    getprefs(&r);
    EXPECT_EQ(r.double_click_mode, 0);
    EXPECT_EQ(r.background_color, 0);
    EXPECT_EQ(r.cur_obj_color, 14);
    EXPECT_EQ(r.cur_hp_color, 14);
    EXPECT_EQ(r.grid_color, 255);
    // The sums test several flags at once: three expected on here, five expected off on the next
    // line.
    EXPECT_EQ(r.coord_visible + r.mess_visible + r.add_visible, 3);
    EXPECT_EQ(r.loc_visible + r.prop_visible + r.const_visible + r.dim_visible + r.hatch_visible, 0);
    EXPECT_EQ(r.status_pos, plat::Point{});
    EXPECT_EQ(r.hatch_pos_lr, plat::Point{});
    EXPECT_EQ(r.wind_pos_messages, plat::Point{});
    EXPECT_EQ(r.drawing_window, plat::Rect{});
    EXPECT_EQ(r.debug_window, plat::Point{});
    EXPECT_EQ(r.object_size, 15000);
    EXPECT_EQ(r.symbol_size, 10000);
    EXPECT_EQ(r.ctrl_size, 5000);
    EXPECT_EQ(r.hatch_size, 1024);
    EXPECT_EQ(r.scroll_pages, 33);
    EXPECT_EQ(r.single_scroll, 0.1);
    EXPECT_EQ(r.page_scroll, 0.5);
    EXPECT_EQ(r.fast_specs, 0);
    EXPECT_EQ(r.architect_on_menu + r.mechanical_on_menu + r.plot_color_options + r.plot_width_options, 4);
    // Besides filling the caller's record, getprefs leaves the same values in global_prefs.
    EXPECT_EQ(global_prefs, r);
}

TEST_F(Preferences, EveryKeyKindRoundTripsThroughTheFile) {
    PrefsRec r{};
    // Starting from the defaults means only the fields changed below differ from a fresh read.
    getprefs(&r);
    r.double_click_mode = 1;
    r.grid_color = 200;
    r.hatch_visible = 1;
    r.status_pos = {-20, 30};
    r.multi_pos_lr = {400, 500};
    r.wind_pos_add_remove = {7, 8};
    r.drawing_window = {40, 2, 700, 1000};
    // Both ends of the signed 16-bit range must survive the trip through the file's text.
    r.library_window = {-32768, 32767};
    r.object_size = 20000;
    r.single_scroll = 0.125;
    // A third has no exact decimal form, and EXPECT_EQ at the end needs the written text to read
    // back as the very same double.
    r.page_scroll = 1.0 / 3.0;
    r.plot_width_options = 0;
    putprefs(&r);
    EXPECT_TRUE(std::filesystem::exists(plat::preferences_file()));
    plat::close_prefs();  // read back from disk, not from memory
    PrefsRec back{};
    getprefs(&back);
    EXPECT_EQ(back, r);
}

TEST_F(Preferences, ValuesWrittenByOthersNeverComeBackAsGarbage) {
    write_raw(
        "[General]\n"
        "ObjectSize=200000\n"      // past 16 bits: the largest, and said
        "SymbolSize=lots\n"        // not a number: default
        "CtrlSize=1, 2\n"          // a list: default
        "HatchSize=-99999999999\n"  // past 32 bits: the least, and said
        "SingleScroll=nan\n"
        "PageScroll=0.75\n"
        "StatusPos=1\n"       // short array: zeros
        "CoordPos=1, 2, 3\n"  // long array: zeros
        "AddPos=5, x\n"
        "LocPos=3, 4\n"
        "DrawingWindow=1, 2, 3\n"
        "LibraryWindow=100000, 2\n");  // past 16 bits: zeros
    PrefsRec r{};
    // This first call empties any reports left by earlier reads, so `said` below holds only what
    // this getprefs reported.
    take_clamped_prefs();
    getprefs(&r);
    EXPECT_EQ(r.object_size, 32767);
    const std::vector<ClampedPref> said = take_clamped_prefs();
    // Only the two numbers out of range are reported; text that is not a number and badly shaped
    // arrays fall back silently.
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0].key, "ObjectSize");
    EXPECT_EQ(said[0].stored, 200000);
    EXPECT_EQ(said[0].used, 32767);
    EXPECT_EQ(said[1].key, "HatchSize");
    EXPECT_EQ(said[1].stored, -99999999999);
    // The least size is 200 and the largest 32767, so -99999999999 becomes 200 and 200000 becomes
    // 32767.
    EXPECT_EQ(said[1].used, 200);
    EXPECT_EQ(r.symbol_size, 10000);
    EXPECT_EQ(r.ctrl_size, 5000);
    EXPECT_EQ(r.hatch_size, 200);
    // "nan" is not taken as a value, so SingleScroll keeps its default of 0.1.
    EXPECT_EQ(r.single_scroll, 0.1);
    EXPECT_EQ(r.page_scroll, 0.75);
    EXPECT_EQ(r.status_pos, plat::Point{});
    EXPECT_EQ(r.coord_pos, plat::Point{});
    EXPECT_EQ(r.add_pos, plat::Point{});
    // LocPos is the only array with exactly two numbers, so it is the only one kept.
    EXPECT_EQ(r.loc_pos, (plat::Point{3, 4}));
    EXPECT_EQ(r.drawing_window, plat::Rect{});
    EXPECT_EQ(r.library_window, plat::Point{});
}

// Sizes whose lowest 32 bits alone would be a size in range: each is held
// by its whole value, so past the largest is the largest and below the least
// the least.
TEST_F(Preferences, ASizePast32BitsIsHeldByItsWholeValue) {
    // For example, ObjectSize's low 32 bits are 5000, well within range, yet the whole value
    // 4294972296 is above 32767, so 32767 is used and the clamp is reported.
    write_raw(
        "[General]\n"
        "ObjectSize=4294972296\n"          // 2^32 + 5000
        "SymbolSize=-4294958296\n"         // -2^32 + 9000
        "CtrlSize=18446744073709551916\n"  // 2^64 + 300, past 64 bits too
        "HatchSize=8589935292\n");         // 2^33 + 700
    PrefsRec r{};
    take_clamped_prefs();
    getprefs(&r);
    EXPECT_EQ(r.object_size, 32767);
    EXPECT_EQ(r.symbol_size, 200);
    EXPECT_EQ(r.ctrl_size, 32767);
    // HatchSize's largest value here is 30463, not the 32767 the other sizes get.
    EXPECT_EQ(r.hatch_size, 30463);
    const std::vector<ClampedPref> said = take_clamped_prefs();
    // Every one of the four values is reported, the CtrlSize past 64 bits included, though only
    // three stored values are checked.
    ASSERT_EQ(said.size(), 4u);
    EXPECT_EQ(said[0].stored, 4294972296);
    EXPECT_EQ(said[1].stored, -4294958296);
    EXPECT_EQ(said[3].stored, 8589935292);
}

TEST_F(Preferences, DefaultReadersTakeTheNumberAtTheStart) {
    const auto dir = drav::test::scratch_dir() / "bundle";
    std::filesystem::create_directories(dir / "strings");
    // Each line holds a key "413,n", a tab, then text whose leading number the default readers
    // take.
    std::ofstream(dir / "strings" / "strings.txt") << "413,1\t15000 records\n"
                                                      "413,2\t-3\n"
                                                      "413,3\t70000\n"
                                                      "413,4\t2.54 cm\n"
                                                      "413,5\tnone\n";
    // Pointing DRAVELIN_DATA at this bundle and reloading makes the string table read these lines;
    // the unset and reload at the end restore the usual table for later tests.
    setenv("DRAVELIN_DATA", dir.c_str(), 1);
    plat::reload_strings();
    EXPECT_EQ(get_default_integer(413, 1), 15000);
    EXPECT_EQ(get_default_integer(413, 2), -3);
    // -3 read as an unsigned 16-bit value gives 65536 - 3 = 65533.
    EXPECT_EQ(get_default_boolean(413, 2), 65533);
    // Unlike preferences, these readers wrap instead of clamping: 70000 - 65536 = 4464.
    EXPECT_EQ(get_default_integer(413, 3), 4464);
    EXPECT_EQ(get_default_integer(413, 99), 413);  // a missing entry reads as its key
    EXPECT_EQ(get_default_real(413, 4), 2.54);
    // Text with no leading number reads as zero for both reals and integers.
    EXPECT_EQ(get_default_real(413, 5), 0.0);
    EXPECT_EQ(get_default_integer(413, 5), 0);
    unsetenv("DRAVELIN_DATA");
    plat::reload_strings();
}

// A pipe in place of the preferences file: the defaults, one line saying
// so, and the run's own changes kept. The pipe is closed at once should
// anything open it, so that a read of it ends instead of hanging the test.
TEST_F(Preferences, APipeInPlaceOfThePreferencesFileGivesTheDefaultsAndSaysSo) {
    const std::filesystem::path file = plat::preferences_file();
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    std::atomic<bool> over{false};
    // With O_NONBLOCK, opening a FIFO for writing fails until a reader has it open. The loop
    // therefore spins until the code under test opens the pipe, then lets that open finish and
    // closes at once, so the reader sees end of file instead of blocking.
    std::thread writer([&] {
        while (!over)
            if (const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
    });
    testing::internal::CaptureStderr();
    PrefsRec r{};
    // A non-default value here shows the defaults replace the caller's values even when the file
    // cannot be read.
    r.cur_obj_color = 3;
    getprefs(&r);
    // Values put during the run are still read back although nothing could be loaded from the
    // pipe.
    plat::put_int_pref("GridColor", 6);
    const std::optional<std::int32_t> kept = plat::get_int_pref("GridColor");
    plat::sync_prefs();
    const std::string said = testing::internal::GetCapturedStderr();
    // The writer stops only after every call that might open the pipe has returned.
    over = true;
    writer.join();
    EXPECT_EQ(r.cur_obj_color, 14);
    EXPECT_EQ(kept, 6);
    EXPECT_EQ(said, "Dravelin: the preferences " + file.string() + " are not a file: the defaults are used\n");
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));  // never replaced by a file
    plat::close_prefs();
    std::filesystem::remove(file);
}

namespace {

// What stands at a path, enough to tell whether anything there changed.
struct Standing {
    bool exists = false;
    mode_t mode = 0;
    // The inode tells a file replaced in place apart from one left untouched with the same mode
    // and size.
    ino_t inode = 0;
    off_t size = 0;
    std::string target;
    bool operator==(const Standing&) const = default;
};

// lstat describes a link itself instead of following it, and a path that cannot be examined gives
// a Standing whose exists is false.
Standing standing(const std::filesystem::path& p) {
    Standing s;
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) return s;
    s.exists = true;
    s.mode = st.st_mode;
    s.inode = st.st_ino;
    s.size = st.st_size;
    if (S_ISLNK(st.st_mode)) {
        char buf[512];
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
        // readlink writes no terminating null, so exactly n bytes are taken; a target longer than
        // the 512-byte buffer is cut short.
        if (n > 0) s.target.assign(buf, static_cast<size_t>(n));
    }
    return s;
}

}  // namespace

// Whatever stands at the preferences' name that cannot be read as a regular
// file gives the defaults with one line naming why, and the quit writes
// nothing over it. Each case runs in a child process, as an ordinary user
// where the tests run as root, since root may read a 0000 file.
TEST(PreferencesUnreadable, EachKindGivesTheDefaultsOneLineAndIsLeftAsItStands) {
    struct Case {
        const char* kind;
        const char* why;
    };
    // Each kind pairs with the reason text expected inside the one warning line.
    const Case cases[] = {
        {"loop", "cannot be read (Too many levels of symbolic links)"},
        {"two-link loop", "cannot be read (Too many levels of symbolic links)"},
        {"0000 file", "cannot be read (Permission denied)"},
        {"0000 folder", "cannot be read (Permission denied)"},
        {"fifo", "are not a file"},
        {"socket", "are not a file"},
        {"dangling link", "are a link to nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        char tmpl[] = "/tmp/drav-prefs-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        const std::filesystem::path root = tmpl;
        ::chmod(root.c_str(), 0755);
        const std::filesystem::path folder = root / "config" / "Dravelin";
        const std::filesystem::path file = folder / "Dravelin.conf";
        std::filesystem::create_directories(folder);
        ::chmod((root / "config").c_str(), 0755);
        ::chmod(folder.c_str(), 0777);
        const std::string kind = c.kind;
        if (kind == "loop") {
            // A link naming itself fails with too many levels of symbolic links.
            ASSERT_EQ(::symlink("Dravelin.conf", file.c_str()), 0);
        } else if (kind == "two-link loop") {
            ASSERT_EQ(::symlink("other.conf", file.c_str()), 0);
            ASSERT_EQ(::symlink("Dravelin.conf", (folder / "other.conf").c_str()), 0);
        } else if (kind == "0000 file" || kind == "0000 folder") {
            // The file holds a GridColor, so any read that got through would make the child see a
            // value and exit 4.
            std::ofstream(file) << "[General]\nGridColor=9\n";
            if (kind == "0000 file") ::chmod(file.c_str(), 0000);
            else ::chmod(folder.c_str(), 0000);
        } else if (kind == "fifo") {
            ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0);
        } else if (kind == "socket") {
            // mknod with S_IFSOCK puts a socket node at the preferences' name.
            ASSERT_EQ(::mknod(file.c_str(), S_IFSOCK | 0666, 0), 0);
        } else {
            ASSERT_EQ(::symlink("gone.conf", file.c_str()), 0);
        }
        // Taken before the child runs, so the checks after it can show nothing at the path or its
        // folder was replaced or changed.
        const Standing before = standing(file);
        const Standing folder_before = standing(folder);

        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::dup2(out[1], 2);
            ::close(out[0]);
            // The group is dropped before the user, since once setuid leaves root, setgid would be
            // refused; failing either exits with 3.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
            ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
            plat::close_prefs();
            const bool defaults = !plat::get_int_pref("GridColor").has_value();
            plat::put_int_pref("GridColor", 6);
            const bool kept = plat::get_int_pref("GridColor") == 6;
            plat::sync_prefs();
            plat::close_prefs();
            ::_exit(defaults && kept ? 0 : 4);
        }
        ::close(out[1]);
        std::string said;
        char buf[256];
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(n));
        ::close(out[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ::chmod(folder.c_str(), 0755);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_EQ(said, "Dravelin: the preferences " + file.string() + " " + c.why + ": the defaults are used\n");
        EXPECT_TRUE(standing(file) == before);
        Standing folder_after = standing(folder);
        folder_after.mode = folder_before.mode;  // put back above
        EXPECT_TRUE(folder_after == folder_before);
        // The two-link case leaves both links, every other case its single entry, so no new file
        // may appear beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}),
                  kind == "two-link loop" ? 2 : 1);
        std::filesystem::remove_all(root);
    }
}
