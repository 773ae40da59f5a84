// The real program, started, driven and ended by a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "base/idle.h"
#include "store/record_changes.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/levels_views/view_windows.h"
#include "platform/ui/data_browser.h"
#include "platform/ui/dialogs.h"
#include "base/messages.h"
#include "display/display_list.h"
#include "files/drawing_reader.h"
#include "files/drawing_writer.h"
#include "files/recovery.h"
#include "display/list_replay.h"
#include "display/list_view.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "display/view_commands.h"
#include "platform/core/lock.h"
#include "platform/ui/windows.h"
#include "platform/ui/windows_qt.h"
#include "shell/next_event.h"
#include "shell/startup.h"
#include "store/pc_convert.h"
#include "store/record_store.h"
#include "store/records.h"
#include "tests/support/harness.h"
#include "tests/support/kept_files.h"
#include "tests/support/session.h"
#include "tests/support/toolkit_keys.h"

#include <QMessageBox>
#include <QTimer>
#include <csignal>

#include "base/command_loop.h"
#include "base/shutdown.h"
#include "platform/core/clock.h"
#include "platform/core/process.h"
#include "platform/ui/events.h"
#include "platform/ui/menus.h"
#include "platform/ui/preferences.h"
#include "base/preferences.h"
#include "shell/tool_options.h"
#include "store/files.h"
#include "store/undo.h"
#include "store/levels.h"
#include "api/api_calls.h"
#include "platform/core/forks.h"
#include <cstring>
#include "store/record_ops.h"
#include "store/symbol_library.h"
#include "tests/support/drawing_file.h"

using namespace drav;
using drav::test::Session;

TEST(Program, StartsWithAnEmptyDrawingAndQuitsCleanly) {
    Session s;
    std::filesystem::path folder;
    std::string scratch[3];
    s.then([&] {
        folder = UserAppSupportFSRef.path;
        EXPECT_EQ(number_of_objects, 36);
        EXPECT_EQ(getidle(), 1);
        for (int slot = 0; slot <= 6; ++slot) {
            get_info(static_cast<std::int16_t>(slot));
            EXPECT_EQ(rec_kind(info), slot + 1) << slot;
        }
        plat::Window* w = whichdrawWindow();
        EXPECT_TRUE(plat::window_visible(w));
        // No stored place: the default frame inside the 1024 x 768 screen.
        EXPECT_EQ(plat::window_bounds(w), (plat::Rect{43, 54, 733, 1021}));
        EXPECT_EQ(drawRect, (plat::Rect{0, 0, 690 - 15, 967 - 15}));
        EXPECT_EQ(plat::window_title(w), "Untitled");
        // Nothing can be undone yet, and the Edit menu says so.
        EXPECT_EQ(plat::menu_item_text(2, four_cc("undo")).rfind("Undo", 0), 0u);
        EXPECT_FALSE(plat::menu_item_enabled(2, four_cc("undo")));
        EXPECT_TRUE(plat::menu_item_enabled(1, four_cc("quit")));
        // The display list is in the driver table, installed, and its view keys usable.
        EXPECT_EQ(listdriver.showseg, &_showseg);
        EXPECT_EQ(listinstalled(), 1);
        EXPECT_EQ(listavail(), 1);
        EXPECT_EQ(zoom_arrows, 1);
        EXPECT_EQ(cursor_mag, 1);
        // The scratch files named at start are removed at a normal exit.
        for (int i = 0; i < 3; ++i) {
            scratch[i] = dfilenames + i * dfilename_size;
            std::ofstream(folder / scratch[i]) << "x";
        }
    });
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(drav::test::answers().shown().empty());  // starting and quitting ask nothing
    for (const auto& name : scratch) EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(folder / "workfile"));
    EXPECT_TRUE(std::filesystem::exists(folder / "worklibrary"));
    EXPECT_EQ(listinstalled(), 0);  // released at exit
}

TEST(Program, ASecondInstanceOnTheSameDataFolderIsRefused) {
    plat::FolderLock other = plat::lock_folder(plat::user_data_dir());
    ASSERT_TRUE(other.held());
    drav::test::answers().expect("already running");
    Session s;
    EXPECT_EQ(s.run(), 1);
    EXPECT_FALSE(std::filesystem::exists(plat::user_data_dir() / "workfile"));
    EXPECT_TRUE(drav::test::answers().done());
}

// No other Dravelin runs, but a file named Dravelin stands where the data
// folder goes: the start says so, names it, ends with status 1 and leaves it.
TEST(Program, ADataFolderThatCannotBeMadeIsSaidWithItsPathNotAsAnotherInstance) {
    const std::filesystem::path folder = plat::user_data_dir(), kept = folder.string() + " kept";
    std::error_code none;
    std::filesystem::rename(folder, kept, none);  // the first start of this process makes it
    std::ofstream(folder) << "notes";
    drav::test::answers().expect("\"" + folder.string() + "\" is a file");
    Session s;
    EXPECT_EQ(s.run(), 1);
    EXPECT_TRUE(drav::test::answers().done());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder));
    std::filesystem::remove(folder);
    std::filesystem::rename(kept, folder, none);
}

TEST(Program, AStoredWindowPlaceOnTheScreenIsUsed) {
    PutRectPref("DrawingWindow", plat::Rect{100, 120, 500, 700});
    plat::sync_prefs();
    Session s;
    s.then([] { EXPECT_EQ(plat::window_bounds(whichdrawWindow()), (plat::Rect{100, 120, 500, 700})); });
    EXPECT_EQ(s.run(), 0);
}

TEST(Program, AStoredWindowPlaceOffTheScreenGivesTheDefault) {
    PutRectPref("DrawingWindow", plat::Rect{2000, 3000, 2400, 3500});
    plat::sync_prefs();
    Session s;
    s.then([] { EXPECT_EQ(plat::window_bounds(whichdrawWindow()), (plat::Rect{43, 54, 733, 1021})); });
    EXPECT_EQ(s.run(), 0);
}

TEST(Program, KeepWorkfileLeavesTheScratchFiles) {
    Session s;
    std::filesystem::path a, b, hatch;
    s.then([&] {
        keep_workfile = 1;
        a = UserAppSupportFSRef.path / dfilenames;
        b = UserAppSupportFSRef.path / (dfilenames + dfilename_size);
        hatch = UserAppSupportFSRef.path / (dfilenames + 2 * dfilename_size);
        for (const auto& p : {a, b, hatch}) std::ofstream(p) << "x";
    });
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_TRUE(std::filesystem::exists(b));
    EXPECT_FALSE(std::filesystem::exists(hatch));  // removed whatever keep_workfile says
}

TEST(Program, QuitFromTheMenuEndsWithStatusZero) {
    Session s;
    s.menu(1, "quit").ends();
    EXPECT_EQ(s.run(), 0);
}

// SIGTERM from the session, SIGINT from Ctrl-C, SIGHUP when the terminal closes.
class Termination : public testing::TestWithParam<int> {};

TEST_P(Termination, EndsNormallyWithoutQuestions) {
    Session s;
    s.then([] {
        needtosave = 1;  // unsaved changes would otherwise ask
        std::raise(GetParam());
    });
    s.ends();
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(drav::test::answers().shown().empty());

    // The next start in this process is not ended by the old signal.
    Session again;
    bool ran = false;
    again.then([&] { ran = true; });
    EXPECT_EQ(again.run(), 0);
    EXPECT_TRUE(ran);
}

INSTANTIATE_TEST_SUITE_P(Program, Termination, testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST(Program, APostponedCommandReplaysOnTheNextPassAndTheLastOneWins) {
    Session s;
    s.then([] {
        EXPECT_EQ(postpone_event(pp_tool, 5), 0);  // idle: the caller acts at once
        setidle(0);
        EXPECT_EQ(postpone_event(pp_tool, 5), 1);
        EXPECT_EQ(postpone_event(pp_construct, 7), 1);
        EXPECT_EQ(quit, 1);
        EXPECT_EQ(postponed_code(), pp_construct);
        setidle(1);
        // The replayed parallel finds nothing on screen to draw from.
        drav::test::answers().expect(GetMyLocalCFString(tbl_alerts, 15));
    });
    s.then([] {
        EXPECT_EQ(postponed_code(), 0);
        EXPECT_TRUE(drav::test::answers().done());
    });
    EXPECT_EQ(s.run(), 0);
}

namespace {

// A click at (h, v) as the mouse-down being handled, then what follows it.
int double_click(int second_h, std::uint16_t modifiers = 0) {
    myEvent = plat::EventRecord{};
    myEvent.what = plat::mouseDown;
    myEvent.where = plat::Point{100, 100};
    myEvent.when = plat::ticks();
    myEvent.modifiers = modifiers;
    plat::EventRecord up;
    up.what = plat::mouseUp;
    up.where = plat::Point{100, 100};
    up.when = myEvent.when + 2;
    plat::post_event(up);
    plat::EventRecord down;
    down.what = plat::mouseDown;
    down.where = plat::Point{100, static_cast<std::int16_t>(second_h)};
    down.when = myEvent.when + 4;
    plat::post_event(down);
    const int r = isdoubleclick();
    // A double click's second press is its own: it never comes back as a
    // click of its own. A press that is no second click waits for its turn.
    plat::EventRecord left;
    EXPECT_EQ(plat::event_avail(plat::mDownMask, &left), r == 0) << "second press at " << second_h;
    plat::flush_events(plat::everyEvent);
    return r;
}

}  // namespace

TEST(Program, DoubleClicksAreTimedAndNearby) {
    Session s;
    s.then([] {
        objopts->dblclick_mode = 0;
        EXPECT_EQ(double_click(111), 1);  // 11 pixels away
        EXPECT_EQ(double_click(89), 1);
        EXPECT_EQ(double_click(112), 0);  // 12 pixels away
        objopts->dblclick_mode = 1;       // an Alt-click is a double click, at once
        EXPECT_EQ(isdoubleclick(), 0);
        myEvent.modifiers = plat::optionKey;
        EXPECT_EQ(isdoubleclick(), 1);
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(Program, ResizingTheDrawingWindowMovesItsAreaAndScrollBars) {
    Session s;
    s.then([] { plat::content_widget(whichdrawWindow())->resize(600, 400); });
    s.then([] {
        EXPECT_EQ(drawRect, (plat::Rect{0, 0, 400 - 15, 600 - 15}));
        EXPECT_EQ(plat::control_rect(horizHdl), (plat::Rect{385, 74, 401, 586}));
        EXPECT_EQ(plat::control_rect(vertHdl), (plat::Rect{-1, 585, 386, 601}));
        EXPECT_EQ(plat::control_maximum(vertHdl), 400);
    });
    EXPECT_EQ(s.run(), 0);
}

namespace {

// The lines of a saved drawing file, as (dx, dy).
std::vector<std::pair<double, double>> saved_lines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::pair<double, double>> lines;
    ObjectRec r;
    while (in.read(reinterpret_cast<char*>(r.b), 128))
        if (rec_kind(r) == rk_object && obj_kind(r) == ok_line) lines.emplace_back(rec_f64(r, line::dx), rec_f64(r, line::dy));
    return lines;
}

using drav::test::kept_level_name;

// Writes a companion beside `file` naming level n, as older programs write
// one (no stamp).
void name_level_beside(const std::filesystem::path& file, int n, const std::string& name) {
    std::vector<std::uint8_t> names(level_table_bytes, 0);
    std::memcpy(names.data() + n * level_name_bytes, name.data(), name.size());
    plat::ResourceFork fork;
    ASSERT_TRUE(fork.put(levels_resource_type, levels_resource_id, "levels", names));
    ASSERT_EQ(fork.save(FSRef{file}), plat::noErr);
}

using drav::test::recovery_copies;

// The flushes and removals made while `run` ran, in order, each path as the
// data folder's own names are compared.
using DiskSteps = std::vector<std::pair<plat::DiskStep, std::filesystem::path>>;
std::filesystem::path normal_path(const std::filesystem::path& p) {
    const std::filesystem::path n = p.lexically_normal();
    return n.has_filename() ? n : n.parent_path();
}
DiskSteps disk_steps_of(const std::function<void()>& run) {
    static DiskSteps steps;
    steps.clear();
    plat::record_disk_steps(
        [](plat::DiskStep step, const std::filesystem::path& path) { steps.emplace_back(step, normal_path(path)); });
    run();
    plat::record_disk_steps(nullptr);
    return steps;
}
// Where the first `step` of the data folder's `name` (the folder itself
// when empty) stands in `steps` from `from` on; steps.size() when nowhere.
std::size_t step_at(const DiskSteps& steps, plat::DiskStep step, const std::string& name, std::size_t from = 0) {
    const std::filesystem::path data = normal_path(plat::user_data_dir());
    const std::filesystem::path path = name.empty() ? data : data / name;
    for (std::size_t i = from; i < steps.size(); ++i)
        if (steps[i].first == step && steps[i].second == path) return i;
    return steps.size();
}

// The next start, which does nothing but end: where a recovery shows.
void start_empty_again() {
    Session again;
    again.then([] {});
    EXPECT_EQ(again.run(), 0);
}

// Plan.drw in the scratch folder: one line, and level 4 named "Stairs" in its companion.
std::filesystem::path plan_with_a_line_and_stairs() {
    const std::filesystem::path plan = drav::test::scratch_dir() / "Plan.drw";
    drav::test::DrawingFile f;
    f.default_settings(3);
    f.objects.push_back(drav::test::line_record(1.5, 2.0, 4.0, 3.0));
    f.write(plan);
    name_level_beside(plan, 4, "Stairs");
    return plan;
}

// The next start makes one whole copy of Plan's killed work: its line, the
// slanted line drawn and level names 4 and 5, said by name.
void next_start_recovers_the_line_and_both_names() {
    drav::test::answers().expect("Recovered Plan 2");
    start_empty_again();
    EXPECT_TRUE(drav::test::answers().done());
    const auto copies = recovery_copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(saved_lines(copies[0]), (std::vector<std::pair<double, double>>{{4.0, 3.0}, {7.125, -2.375}}));
    EXPECT_EQ(kept_level_name(copies[0], 4), "Stairs");
    EXPECT_EQ(kept_level_name(copies[0], 5), "Roof");
    EXPECT_EQ(plat::companion_pairing(FSRef{copies[0]}), plat::Pairing::matches);
}

void add_line(double x, double y, double dx, double dy) {
    get_info(number_of_objects);
    ObjectRec r{};
    set_rec_u16(r, o_word0, rk_object);
    set_obj_kind_colour(r, ok_line, 7);
    r.b[obj::level] = 1;
    set_init(x, y, r);
    set_rec_f64(r, line::dx, dx);
    set_rec_f64(r, line::dy, dy);
    info = r;
    indx = number_of_objects;
    setidle(0);
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(save_object(), 1);
    setidle(1);
}

void add_slanted_line() { add_line(3.25, 4.5, 7.125, -2.375); }

}  // namespace

// Logging out with a changed drawing: the work is written to a recovery copy
// without a question, and the next start names it once. Placed symbols that
// had no definition when the drawing was opened, which the open said, are
// no loss of the copy's save: nothing more is said of them.
struct EndedRun {
    const char* what;
    // Placed symbols in Plan of a definition it does not hold, and the open's word for them.
    int undefined;
    const char* opened_word;
};

const EndedRun ended_runs[] = {
    {"a drawing of one line", 0, nullptr},
    {"a drawing opened with two placed symbols without a definition", 2, "no symbol definition in the file: 2"},
};

TEST(Program, EndedBySessionAChangedDrawingIsKeptAndTheNextStartSaysWhere) {
    for (const EndedRun& row : ended_runs) {
        SCOPED_TRACE(row.what);
        drav::test::start_clean();
        drav::test::clear_scratch_dir();
        drav::test::answers().reset();
        const std::filesystem::path plan = drav::test::scratch_dir() / "Plan.drw";
        drav::test::DrawingFile f;
        f.default_settings(3);
        f.objects.push_back(drav::test::line_record(1.5, 2.0, 4.0, 3.0));
        // Control record 5 is a settings record: no definition.
        for (int i = 0; i < row.undefined; ++i) f.objects.push_back(drav::test::symbol_ref(5, 6.5 + i, -2.25));
        f.write(plan);
        if (row.opened_word) drav::test::answers().expect(row.opened_word);
        testing::internal::CaptureStderr();
        {
            Session s;
            s.then([] {
                add_slanted_line();
                // Ended while a save of the group as a PC file is under way: the
                // copy is the whole drawing, native, all the same.
                savegroup = 1;
                dosfile = 1;
                std::raise(SIGTERM);
            });
            s.ends();
            EXPECT_EQ(s.run({plan.string()}), 0);
            savegroup = 0;
            dosfile = 0;
            EXPECT_TRUE(drav::test::answers().done());
            EXPECT_EQ(drav::test::answers().shown().size(), row.opened_word ? 1u : 0u);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("lost their definition"), std::string::npos) << said;
        const auto copies = recovery_copies();
        ASSERT_EQ(copies.size(), 1u);
        const std::string name = copies[0].filename().string();
        EXPECT_EQ(name.rfind("Recovered Plan 2", 0), 0u) << name;
        EXPECT_EQ(copies[0].extension(), ".drw");
        EXPECT_EQ(saved_lines(copies[0]), (std::vector<std::pair<double, double>>{{4.0, 3.0}, {7.125, -2.375}}));
        ObjectRec head{};
        std::ifstream(copies[0], std::ios::binary).read(reinterpret_cast<char*>(head.b), 128);
        // The placed symbols kept; the drawing's own file as it was.
        EXPECT_EQ(rec_i16(head, hdr::object_count), 2 + row.undefined);
        EXPECT_EQ(saved_lines(plan).size(), 1u);

        drav::test::answers().expect(name);
        start_empty_again();
        EXPECT_TRUE(drav::test::answers().done());
        // Said once only.
        Session third;
        third.then([] {});
        EXPECT_EQ(third.run(), 0);
        EXPECT_EQ(recovery_copies().size(), 1u);
    }
}

// Logging out with a changed drawing while the data disk is full: the copy
// cannot be written, and none is left, whole or in part; a line on standard
// error says why, and the session stays marked as a killed one is. The next
// start, with room again, recovers the workfile as after a kill and says
// so: the copy holds the drawing's line, the line drawn and both level names.
struct FullDiskEnd {
    int signal;
    // The bytes the disk still takes: -1 for all the records and the
    // companion's type and creator (70 bytes) but not its level names.
    std::int64_t room;
};

class EndedBySessionOnAFullDisk : public testing::TestWithParam<FullDiskEnd> {};

TEST_P(EndedBySessionOnAFullDisk, NoCopyIsLeftAndTheNextStartRecoversTheWorkfile) {
    const FullDiskEnd c = GetParam();
    const std::filesystem::path plan = plan_with_a_line_and_stairs(), data = plat::user_data_dir();
    testing::internal::CaptureStderr();
    {
        Session s;
        s.then([c] {
            add_slanted_line();
            const unsigned char roof[] = "\x04Roof";
            EXPECT_EQ(api_setlevelname(5, roof), 1);
            std::int64_t room = c.room;
            if (room < 0) {
                std::string records;
                ASSERT_EQ(makefile(&records), 1);
                close_symbusers();
                room = static_cast<std::int64_t>(records.size()) + 70;
            }
            plat::fail_writes_after(room);
            std::raise(c.signal);
        });
        s.ends();
        const int status = s.run({plan.string()});
        plat::fail_writes_after(-1);
        EXPECT_EQ(status, 0);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Dravelin: the recovery copy of the unsaved changes could not be written (the disk is full); "
                        "the next start recovers them from the work file."),
              std::string::npos)
        << said;
    EXPECT_TRUE(drav::test::answers().shown().empty());
    for (const auto& e : std::filesystem::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find("Recovered"), std::string::npos) << e.path();
    std::string mark;
    std::getline(std::ifstream(data / ".running"), mark);
    EXPECT_EQ(mark, "unsaved");
    EXPECT_EQ(saved_lines(plan).size(), 1u);

    next_start_recovers_the_line_and_both_names();
}

// Nothing written; part of the records (the header and settings alone are
// 7 x 128 bytes); the records and the start of the companion.
INSTANTIATE_TEST_SUITE_P(Program, EndedBySessionOnAFullDisk,
                         testing::Values(FullDiskEnd{SIGTERM, 0}, FullDiskEnd{SIGINT, 1000}, FullDiskEnd{SIGHUP, -1}));

// A start recovering a killed session's work on a disk that fails part way:
// the copy is whole with its companion or not there at all, and the killed
// session's files stay, with a word on why and where; the next start, with
// room again, recovers them.
enum class RecoveryStep { copy, companion, rename, companion_rename };
struct FailedRecovery {
    RecoveryStep step;
    // The bytes the disk still takes: -1 for all the records and the
    // companion's type and creator (70 bytes) but not its level names.
    std::int64_t room;
    const char* reason;
};

class AStartThatCannotCopyTheKilledSession : public testing::TestWithParam<FailedRecovery> {};

namespace {

// The data folder's files whose names hold `part`, with their bytes.
std::map<std::string, std::string> data_files_named(const std::string& part) {
    std::map<std::string, std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(plat::user_data_dir())) {
        const std::string name = e.path().filename().string();
        if (name.find(part) == std::string::npos) continue;
        std::ifstream in(e.path(), std::ios::binary);
        found[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return found;
}

}  // namespace

TEST_P(AStartThatCannotCopyTheKilledSession, KeepsItsWorkForTheNextStart) {
    const FailedRecovery c = GetParam();
    const std::filesystem::path plan = plan_with_a_line_and_stairs(), data = plat::user_data_dir(),
                                stash = drav::test::scratch_dir() / "stash";
    static std::int64_t records = 0;
    {
        Session s;
        s.then([] {
             add_slanted_line();
             const unsigned char roof[] = "\x04Roof";
             EXPECT_EQ(api_setlevelname(5, roof), 1);
         }).then([] {
            std::string bytes;
            ASSERT_EQ(makefile(&bytes), 1);
            close_symbusers();
            records = static_cast<std::int64_t>(bytes.size());
            plat::exit_process(9);
        });
        s.ends();
        EXPECT_EQ(s.run({plan.string()}), 9);
    }
    release_data_folder();
    // Set aside as a start sets it aside, and kept from the next start until
    // its recovery is made to fail.
    set_aside_crashed_session();
    const auto killed = data_files_named("crashed");
    ASSERT_EQ(killed.size(), 4u);  // the workfile, its companion, the work library, the mark
    std::filesystem::create_directory(stash);
    for (const auto& [name, bytes] : killed) std::filesystem::rename(data / name, stash / name);
    {
        Session s;
        s.then([&] {
            for (const auto& [name, bytes] : killed) std::filesystem::rename(stash / name, data / name);
            drav::test::answers().expect(std::string("could not be copied into a drawing: ") + c.reason +
                                         ". They are kept in the folder " + data.string());
            if (c.step == RecoveryStep::rename)
                save_before_rename = [] { plat::refuse_changes(plat::user_data_dir()); };
            else if (c.step == RecoveryStep::companion_rename)
                // Its companion gone from under it, the copy's own rename would still succeed.
                save_before_rename = [] {
                    for (const auto& [name, bytes] : data_files_named("._.Recovered Plan 2"))
                        std::filesystem::remove(plat::user_data_dir() / name);
                };
            else
                plat::fail_writes_after(c.room < 0 ? records + 70 : c.room);
            EXPECT_EQ(recover_crashed_session(), 0);
            plat::fail_writes_after(-1);
            save_before_rename = nullptr;
            plat::allow_changes();
            EXPECT_TRUE(drav::test::answers().done());
        });
        EXPECT_EQ(s.run(), 0);
    }
    EXPECT_TRUE(data_files_named("crashed") == killed) << "the killed session's files changed or went";
    // A folder that refuses the renames refuses the temporaries' removal too.
    for (const auto& [name, bytes] : data_files_named("Recovered"))
        EXPECT_TRUE(c.step == RecoveryStep::rename &&
                    (name.rfind(".Recovered Plan 2", 0) == 0 || name.rfind("._.Recovered Plan 2", 0) == 0))
            << name;
    EXPECT_EQ(saved_lines(plan).size(), 1u);

    next_start_recovers_the_line_and_both_names();
    EXPECT_TRUE(data_files_named("crashed").empty());
}

// Nothing of the copy written; part of its records (the header and settings
// alone are 7 x 128 bytes); the records and the start of the companion; all
// written, the renames refused; all written, the companion's temporary gone.
INSTANTIATE_TEST_SUITE_P(
    Program, AStartThatCannotCopyTheKilledSession,
    testing::Values(FailedRecovery{RecoveryStep::copy, 0, "the disk is full"},
                    FailedRecovery{RecoveryStep::copy, 1000, "the disk is full"},
                    FailedRecovery{RecoveryStep::companion, -1, "the disk is full"},
                    FailedRecovery{RecoveryStep::rename, 0, "you may not change the folder or the file"},
                    FailedRecovery{
                        RecoveryStep::companion_rename, 0,
                        "the file it had written was taken away from the folder before it could take its name"}));

// Two sessions' work waiting at once: Plan's, which a start on a full disk
// could not copy, and then that start's own, killed. The next start, with
// room again, writes each as a copy of its own, the older first, each with
// its own objects and level names, and names both in one alert. What a stop
// left of a set being removed (no workfile) goes and is no one's.
enum class FirstEnd { kill, signal_on_a_full_disk };
struct TwoLeftWork {
    FirstEnd first;
    bool leftover;  // part of a set, left by a stop while it was removed
};

class TwoSessionsLeftWork : public testing::TestWithParam<TwoLeftWork> {};

TEST_P(TwoSessionsLeftWork, TheNextStartRecoversEachWithItsOwnLevelNames) {
    const TwoLeftWork c = GetParam();
    const std::filesystem::path plan = plan_with_a_line_and_stairs(), data = plat::user_data_dir(),
                                stash = drav::test::scratch_dir() / "stash";
    testing::internal::CaptureStderr();
    {
        Session s;
        s.then([] {
            add_slanted_line();
            const unsigned char roof[] = "\x04Roof";
            EXPECT_EQ(api_setlevelname(5, roof), 1);
        });
        if (c.first == FirstEnd::kill) {
            s.then([] {
                plat::exit_process(9);
            });
        } else {
            s.then([] {
                plat::fail_writes_after(0);
                std::raise(SIGTERM);
            });
        }
        s.ends();
        const int status = s.run({plan.string()});
        plat::fail_writes_after(-1);
        EXPECT_EQ(status, c.first == FirstEnd::kill ? 9 : 0);
    }
    testing::internal::GetCapturedStderr();
    release_data_folder();
    EXPECT_TRUE(recovery_copies().empty());
    // Set aside as a start sets it aside, and kept from the next start until
    // its recovery is made to fail there.
    set_aside_crashed_session();
    const auto first = data_files_named("crashed");
    ASSERT_EQ(first.size(), 4u);
    std::filesystem::create_directory(stash);
    for (const auto& [name, bytes] : first) std::filesystem::rename(data / name, stash / name);
    {
        Session s;
        s.then([&] {
             for (const auto& [name, bytes] : first) std::filesystem::rename(stash / name, data / name);
             drav::test::answers().expect("could not be copied into a drawing: the disk is full");
             plat::fail_writes_after(0);
             EXPECT_EQ(recover_crashed_session(), 0);
             plat::fail_writes_after(-1);
             EXPECT_TRUE(drav::test::answers().done());
             add_slanted_line();
             add_line(-4.5, 2.0, -1.5, 6.25);
             const unsigned char yard[] = "\x04Yard";
             EXPECT_EQ(api_setlevelname(2, yard), 1);
         }).then([] {
            plat::exit_process(9);
        });
        s.ends();
        EXPECT_EQ(s.run(), 9);
    }
    release_data_folder();
    EXPECT_TRUE(data_files_named("crashed") == first) << "the first session's work changed or went";
    if (c.leftover) {
        std::ofstream(data / ".crashed 3 mark", std::ios::binary) << "unsaved\nOld\n";
        std::ofstream(data / ".crashed 3 worklibrary", std::ios::binary) << std::string(128, '\0');
        // Its workfile went first, its companion not yet.
        std::ofstream(data / ".crashed 3 workfile", std::ios::binary) << std::string(128 * 40, '\x01');
        name_level_beside(data / ".crashed 3 workfile", 5, "Stale");
        std::filesystem::remove(data / ".crashed 3 workfile");
        ASSERT_TRUE(std::filesystem::exists(data / "._.crashed 3 workfile"));
    }
    drav::test::answers().expect(
        "Dravelin was ended with unsaved changes more than once.", 1, [](const plat::AlertRequest& r) {
            const auto copies = recovery_copies();
            ASSERT_EQ(copies.size(), 2u);
            for (const auto& copy : copies)
                EXPECT_NE(r.text.find("\"" + copy.filename().string() + "\""), std::string::npos) << r.text;
            EXPECT_LT(r.text.find("\"Recovered Plan 2"), r.text.find("\"Recovered Untitled 2")) << r.text;
        });
    start_empty_again();
    EXPECT_TRUE(drav::test::answers().done());
    std::map<std::string, std::filesystem::path> copies;
    for (const auto& copy : recovery_copies()) copies[copy.filename().string().substr(0, 12)] = copy;
    ASSERT_EQ(copies.size(), 2u);
    const std::filesystem::path planned = copies["Recovered Pl"], untitled = copies["Recovered Un"];
    EXPECT_EQ(saved_lines(planned), (std::vector<std::pair<double, double>>{{4.0, 3.0}, {7.125, -2.375}}));
    EXPECT_EQ(kept_level_name(planned, 4), "Stairs");
    EXPECT_EQ(kept_level_name(planned, 5), "Roof");
    EXPECT_NE(kept_level_name(planned, 2), "Yard");
    EXPECT_EQ(saved_lines(untitled), (std::vector<std::pair<double, double>>{{7.125, -2.375}, {-1.5, 6.25}}));
    EXPECT_EQ(kept_level_name(untitled, 2), "Yard");
    EXPECT_NE(kept_level_name(untitled, 4), "Stairs");
    for (const char* other : {"Roof", "Stale"}) EXPECT_NE(kept_level_name(untitled, 5), other);
    for (const auto& copy : {planned, untitled})
        EXPECT_EQ(plat::companion_pairing(FSRef{copy}), plat::Pairing::matches) << copy;
    EXPECT_TRUE(data_files_named("crashed").empty());
}

INSTANTIATE_TEST_SUITE_P(Program, TwoSessionsLeftWork,
                         testing::Values(TwoLeftWork{FirstEnd::kill, false},
                                         TwoLeftWork{FirstEnd::signal_on_a_full_disk, false},
                                         TwoLeftWork{FirstEnd::kill, true}));

// Logging out while a box of the toolkit's own runs its own loop over a
// changed drawing: the box ends, and the work is kept as at any other moment.
TEST(Program, EndedBySessionInsideAToolkitBoxTheChangedDrawingIsKept) {
    bool stuck = false;
    {
        Session s;
        s.then([&stuck] {
            add_slanted_line();
            QMessageBox box(QMessageBox::Question, QStringLiteral("Dravelin"), QStringLiteral("Delete it?"),
                            QMessageBox::Yes | QMessageBox::No);
            int passes = 0;
            QTimer poll;
            poll.setInterval(0);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (!box.isVisible()) return;
                if (passes++ == 0) std::raise(SIGTERM);
                // Closed by hand many passes later only when the signal did not end it.
                if (passes == 1000000) {
                    stuck = true;
                    box.done(0);
                }
            });
            poll.start();
            EXPECT_EQ(box.exec(), QMessageBox::No);
        });
        s.ends();
        EXPECT_EQ(s.run(), 0);
    }
    EXPECT_FALSE(stuck);
    const auto copies = recovery_copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(saved_lines(copies[0]), (std::vector<std::pair<double, double>>{{7.125, -2.375}}));
}

namespace {

// A question box of the toolkit's own over the drawing, its answer once its
// loop ended. With `signal` the quit signal comes at its first pass; a box
// still open many passes later is closed by hand and counted in `stuck`.
int toolkit_question(const char* text, bool signal, int& stuck) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Dravelin"), QString::fromUtf8(text),
                    QMessageBox::Yes | QMessageBox::No);
    int passes = 0;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!box.isVisible()) return;
        if (passes++ == 0 && signal) std::raise(SIGTERM);
        if (passes == 1000000) {
            ++stuck;
            box.done(0);
        }
    });
    poll.start();
    return box.exec();
}

}  // namespace

// The quit signal ended one toolkit box; a second one opened after it, with
// no signal of its own, ends at once too, and the changed drawing is kept.
TEST(Program, EndedBySessionABoxOpenedAfterTheFirstWasEndedEndsAtOnce) {
    int stuck = 0;
    {
        Session s;
        s.then([&stuck] {
            add_slanted_line();
            EXPECT_EQ(toolkit_question("Delete it?", true, stuck), QMessageBox::No);
            EXPECT_EQ(toolkit_question("Replace it?", false, stuck), QMessageBox::No);
        });
        s.ends();
        EXPECT_EQ(s.run(), 0);
    }
    EXPECT_EQ(stuck, 0);
    EXPECT_TRUE(drav::test::answers().shown().empty());
    const auto copies = recovery_copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(saved_lines(copies[0]), (std::vector<std::pair<double, double>>{{7.125, -2.375}}));
}

// Killed (no shut-down at all) with an unsaved line: the next start writes
// the workfile it left as a recovery copy and says where, once; a start
// after a normal end offers nothing.
namespace {

// A session given `args` adds a line and is killed; the next start keeps
// its work in a copy and names it in an alert holding `said`. The recovery
// copies made.
std::vector<std::filesystem::path> killed_then_started(const std::vector<std::string>& args, const std::string& said) {
    {
        Session s;
        s.then([] { add_slanted_line(); }).then([] {
            plat::exit_process(9);
        });
        s.ends();
        EXPECT_EQ(s.run(args), 9);
    }
    // The killed process's lock goes with it.
    release_data_folder();
    EXPECT_TRUE(recovery_copies().empty());
    drav::test::answers().expect(said);
    const DiskSteps steps = disk_steps_of(start_empty_again);
    EXPECT_TRUE(drav::test::answers().done());
    // The notice naming the copy reaches the disk, its bytes and then its
    // name, before the killed run's work goes, and that removal is made
    // durable too: a power cut leaves the copy named once.
    using plat::DiskStep;
    const std::size_t notice = step_at(steps, DiskStep::file_flushed, ".recovered.new"),
                      named = step_at(steps, DiskStep::folder_flushed, "", notice),
                      work_gone = step_at(steps, DiskStep::removed, ".crashed workfile"),
                      mark_gone = step_at(steps, DiskStep::removed, ".crashed mark");
    EXPECT_LT(notice, named);
    EXPECT_LT(named, work_gone);
    EXPECT_LT(work_gone, mark_gone);
    EXPECT_LT(step_at(steps, DiskStep::folder_flushed, "", mark_gone), steps.size());
    return recovery_copies();
}

}  // namespace

TEST(Program, AfterAKillTheNextStartKeepsTheUnsavedWorkAsARecoveryCopy) {
    const auto copies = killed_then_started({}, "Recovered Untitled 2");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(saved_lines(copies[0]), (std::vector<std::pair<double, double>>{{7.125, -2.375}}));
    Session third;
    third.then([] {});
    EXPECT_EQ(third.run(), 0);
    EXPECT_EQ(recovery_copies().size(), 1u);
}

// A drawing whose name holds letters a drawing's text cannot (Polish): its
// recovery copy, after a kill or a quit signal, is named with them, as the
// file system spells the drawing's name, and the next start's alert names
// it so.
class TheRecoveryCopyOfAPolishDrawing : public testing::TestWithParam<bool> {};

TEST_P(TheRecoveryCopyOfAPolishDrawing, KeepsItsLettersInTheCopysNameAndInTheAlert) {
    const bool killed = GetParam();
    const std::filesystem::path plan = drav::test::scratch_dir() / "Plan sytuacyjny \u0142\u00f3d\u017a.drw";
    drav::test::DrawingFile f;
    f.default_settings(3);
    f.objects.push_back(drav::test::line_record(-6.5, 1.25, 2.75, 8.5));
    f.write(plan);
    std::vector<std::filesystem::path> copies;
    const std::string said = "They were kept in the drawing \"Recovered Plan sytuacyjny \u0142\u00f3d\u017a 2";
    if (killed) {
        copies = killed_then_started({plan.string()}, said);
    } else {
        Session s;
        s.then([] {
            add_slanted_line();
            std::raise(SIGTERM);
        });
        s.ends();
        EXPECT_EQ(s.run({plan.string()}), 0);
        copies = recovery_copies();
        drav::test::answers().expect(said);
        start_empty_again();
        EXPECT_TRUE(drav::test::answers().done());
    }
    ASSERT_EQ(copies.size(), 1u);
    const std::string name = copies[0].filename().string();
    EXPECT_EQ(name.rfind("Recovered Plan sytuacyjny \u0142\u00f3d\u017a 2", 0), 0u) << name;
    EXPECT_EQ(saved_lines(copies[0]), (std::vector<std::pair<double, double>>{{2.75, 8.5}, {7.125, -2.375}}));
}

INSTANTIATE_TEST_SUITE_P(Program, TheRecoveryCopyOfAPolishDrawing, testing::Bool());

// A drawing's name past 128 bytes stands in its copy's name cut after its
// last whole word that fits: a copy of copies loses its latest date and
// time whole, never a part of them, and a name of one long word is cut
// between letters, a Thai vowel or tone mark going with its letter.
struct LongTitle {
    const char* what;
    const char* title;  // the drawing's name without ".drw"
    const char* kept;   // what its copy's name keeps of it
};
void PrintTo(const LongTitle& t, std::ostream* os) { *os << t.what; }

class TheRecoveryCopyOfALongNamedDrawing : public testing::TestWithParam<LongTitle> {};

TEST_P(TheRecoveryCopyOfALongNamedDrawing, KeepsTheWholeWordsThatFit) {
    const LongTitle& c = GetParam();
    const std::filesystem::path plan = drav::test::scratch_dir() / (std::string(c.title) + ".drw");
    drav::test::DrawingFile f;
    f.default_settings(3);
    f.objects.push_back(drav::test::line_record(-6.5, 1.25, 2.75, 8.5));
    f.write(plan);
    const std::string stem = std::string("Recovered ") + c.kept + " ";
    const auto copies = killed_then_started({plan.string()}, "They were kept in the drawing \"" + stem);
    ASSERT_EQ(copies.size(), 1u);
    // Then the date and time, as "2026-12-17 20.30", and ".drw".
    const std::string name = copies[0].filename().string();
    EXPECT_EQ(name.rfind(stem, 0), 0u) << name;
    EXPECT_EQ(name.size(), stem.size() + 16 + 4) << name;
}

const LongTitle long_titles[] = {
    {"short, kept whole", "Lot 7 2026-12-17 20.30", "Lot 7 2026-12-17 20.30"},
    // 129 bytes: the 129th is the last digit of the time 20.30.
    {"cut in a time",
     "Recovered Recovered Recovered Recovered Plan of the east yard 2026-12-17 20.25 2026-12-17 20.27 2026-12-17 20.29 "
     "2026-12-17 20.30",
     "Recovered Recovered Recovered Recovered Plan of the east yard 2026-12-17 20.25 2026-12-17 20.27 2026-12-17 "
     "20.29"},
    // 134 bytes: the 129th is the space between the last date and its time.
    {"cut between a date and its time",
     "Recovered Recovered Recovered Site plan of the eastern yard, lot 7 2026-12-17 20.25 2026-12-17 20.27 2026-12-17 "
     "20.29 2026-12-17 20.30",
     "Recovered Recovered Recovered Site plan of the eastern yard, lot 7 2026-12-17 20.25 2026-12-17 20.27 2026-12-17 "
     "20.29"},
    // 133 bytes of two-byte letters: the 129th is the second of the а in "сараем".
    {"cut in a Cyrillic letter", "Генеральный план участка номер семь у северной дороги с гаражом и сараем",
     "Генеральный план участка номер семь у северной дороги с гаражом и"},
    // 145 bytes of three-byte letters: the 129th is the second of the ม in "พร้อม".
    {"cut in a Thai letter", "แผนผังบริเวณ บ้านเลขที่ เจ็ด ถนนสายเหนือ พร้อมโรงรถ", "แผนผังบริเวณ บ้านเลขที่ เจ็ด ถนนสายเหนือ"},
    // One word of 189 bytes: the 127th to 129th are the tone mark on the ร of "พร้อม".
    {"one Thai word cut at a tone mark", "รูปแผนผังบริเวณบ้านเลขที่เจ็ดถนนสายเหนือพร้อมโรงรถและโรงเก็บของ",
     "รูปแผนผังบริเวณบ้านเลขที่เจ็ดถนนสายเหนือพ"},
};
INSTANTIATE_TEST_SUITE_P(Program, TheRecoveryCopyOfALongNamedDrawing, testing::ValuesIn(long_titles));

// A folder where the session's mark goes: said once, at the start, and the
// program goes on (a line drawn, which would mark the work unsaved, says
// nothing more).
TEST(Program, ASessionMarkThatCannotBeWrittenIsSaidOnce) {
    const std::filesystem::path mark = plat::user_data_dir() / ".running";
    std::filesystem::create_directories(mark);
    drav::test::answers().expect("Dravelin could not write the file \"" + mark.string() +
                                 "\" that marks its session, so should Dravelin be stopped before the drawing is "
                                 "saved, the next start could not recover the unsaved changes.");
    Session s;
    s.then([] {
        EXPECT_TRUE(drav::test::answers().done());
        add_slanted_line();
    });
    s.then([] { EXPECT_EQ(number_of_objects, first_object_slot + 1); });
    drav::test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(drav::test::answers().done());
    EXPECT_EQ(drav::test::answers().shown().size(), 2u);  // the mark's word and the save question
    std::error_code ec;
    std::filesystem::remove_all(mark, ec);
}

// The mark turns unsaved before the drawing's new count reaches the
// workfile's header: a kill between the two must never find the count of
// unsaved work under a mark that says running. The mark's write is made to
// fail, so its alert shows the header as the write left it.
TEST(Program, TheMarkTurnsUnsavedBeforeTheCountReachesTheWorkfile) {
    const std::filesystem::path plan = drav::test::scratch_dir() / "Kerb.drw";
    drav::test::DrawingFile f;
    f.default_settings(3);
    f.objects.push_back(drav::test::line_record(-4.75, 2.5, 3.125, 1.875));
    f.objects.push_back(drav::test::line_record(6.25, -1.5, -2.0, 4.375));
    f.write(plan);
    static const std::filesystem::path temp = plat::user_data_dir() / ".running.new";
    static int header_count = 0;
    drav::test::answers().expect("Dravelin could not write the file", 1, [](const plat::AlertRequest&) {
        std::ifstream in(plat::user_data_dir() / "workfile", std::ios::binary);
        unsigned char head[128] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        header_count = static_cast<std::int16_t>(head[hdr::object_count] << 8 | head[hdr::object_count + 1]);
    });
    Session s;
    s.then([] {
        // In the way of the next mark, not of the start's.
        std::filesystem::create_directories(temp);
        add_slanted_line();
    });
    s.then([] { EXPECT_EQ(number_of_objects, first_object_slot + 3); });
    drav::test::quit_without_saving(s);
    EXPECT_EQ(s.run({plan.string()}), 0);
    EXPECT_TRUE(drav::test::answers().done());
    // The opened drawing's two lines, not the three on screen.
    EXPECT_EQ(header_count, first_object_slot + 2);
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
}

// Killed after a drawing of placed symbols was opened and changed: the
// recovery copy keeps the symbols' definitions beside their placements.
TEST(Program, AfterAKillTheRecoveryCopyKeepsThePlacedSymbolsDefinitions) {
    const std::filesystem::path plan = drav::test::scratch_dir() / "Doors.drw";
    drav::test::DrawingFile f;
    f.default_settings(3);
    f.objects.push_back(drav::test::symbol_ref(0, 6.5, 3.25, 1.5, 0.75));
    f.objects.push_back(drav::test::symbol_ref(0, 11.0, -2.5, 0.5, 2.0));
    // The control record follows the objects: its number is known once they are in.
    const int ctrl = f.add_symbol("LIB", 4, {drav::test::line_record(0.25, 0.5, 1.75, 0.625), drav::test::line_record(0, 0, 0.5, 1.125)}, 3);
    for (ObjectRec& r : f.objects) set_rec_i16(r, sym::ctrl, static_cast<std::int16_t>(ctrl));
    f.write(plan);
    // Named after the drawing, as a copy written at a log-out is.
    const auto copies = killed_then_started({plan.string()}, "Recovered Doors 2");
    ASSERT_EQ(copies.size(), 1u);
    std::ifstream in(copies[0], std::ios::binary);
    int ctrls = 0, pieces = 0, refs = 0;
    ObjectRec r;
    bool past_ctrls = false;
    while (in.read(reinterpret_cast<char*>(r.b), 128)) {
        if (rec_kind(r) == rk_symbol_ctrl) ++ctrls, past_ctrls = true;
        else if (past_ctrls && rec_kind(r) == rk_object) ++pieces;
        else if (rec_kind(r) == rk_object && obj_kind(r) == ok_symbol) ++refs;
    }
    EXPECT_EQ(refs, 2);
    EXPECT_EQ(ctrls, 1);
    EXPECT_EQ(pieces, 2);
}

// Killed after a level was named: the recovery copy holds the drawing's own
// level names and the new one, in a companion stamped as a save stamps it.
TEST(Program, AfterAKillTheRecoveryCopyKeepsTheLevelNames) {
    const std::filesystem::path plan = drav::test::scratch_dir() / "Tower.drw";
    drav::test::DrawingFile f;
    f.default_settings(3);
    f.objects.push_back(drav::test::line_record(-2.5, 6.75, 3.0, 1.5));
    f.write(plan);
    name_level_beside(plan, 4, "Stairs");
    {
        Session s;
        s.then([] {
             add_slanted_line();
             const unsigned char roof[] = "\x04Roof";
             EXPECT_EQ(api_setlevelname(5, roof), 1);
         }).then([] {
            plat::exit_process(9);
        });
        s.ends();
        EXPECT_EQ(s.run({plan.string()}), 9);
    }
    release_data_folder();
    drav::test::answers().expect("Recovered Tower 2");
    start_empty_again();
    const auto copies = recovery_copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(saved_lines(copies[0]).size(), 2u);
    EXPECT_EQ(kept_level_name(copies[0], 4), "Stairs");
    EXPECT_EQ(kept_level_name(copies[0], 5), "Roof");
    EXPECT_EQ(plat::companion_pairing(FSRef{copies[0]}), plat::Pairing::matches);
}

// A name entered in the Levels window, the window left open, is the
// drawing's change even when it is the only one: a kill leaves it to the
// next start's recovery copy, a quit signal writes the copy, and Ctrl+Q asks
// to save it (Yes: the drawing's own companion has it).
enum class LevelsEnd { kill, signal, ctrl_q };
struct NameEntered {
    bool line_too;  // a line drawn as well
    LevelsEnd end;
};

class AfterAKillWithTheLevelsWindowOpenTheRecoveryCopyKeepsTheNameEntered
    : public testing::TestWithParam<NameEntered> {};

TEST_P(AfterAKillWithTheLevelsWindowOpenTheRecoveryCopyKeepsTheNameEntered, AsAnyOtherChange) {
    const NameEntered c = GetParam();
    const std::filesystem::path plan = drav::test::scratch_dir() / "Survey.drw";
    drav::test::DrawingFile f;
    f.default_settings(3);
    f.objects.push_back(drav::test::line_record(-4.25, 1.5, 3.5, 2.75));
    f.write(plan);
    name_level_beside(plan, 1, "Old grid");
    {
        Session s;
        s.then([c, plan] {
            EXPECT_EQ(didsomething, 0);
            // Saved just now, no record waits to be saved: the name alone makes Quit ask.
            FSRef saved;
            if (c.end == LevelsEnd::ctrl_q) {
                EXPECT_EQ(save(FSRef{plan.parent_path()}, "Survey.drw", &saved), 1);
            }
            if (c.line_too) add_slanted_line();
        });
        s.menu(5, "STlv");
        s.then([] {
             plat::DItem* list = GrabCRef(plat::front_dialog(), 0, 4);
             ASSERT_NE(list, nullptr);
             plat::post_browser_text(list, 1, four_cc("Lvnm"), "Survey grid");
         }).then([c] {
            ASSERT_TRUE(LevelBrowserShown());
            if (c.end == LevelsEnd::kill) {
                plat::exit_process(9);
            } else if (c.end == LevelsEnd::signal) {
                std::raise(SIGTERM);
            } else {
                drav::test::answers().expect("Save the changes", 1);
                drav::test::toolkit_key(plat::content_widget(whichdrawWindow()), Qt::Key_Q, Qt::ControlModifier,
                                        QStringLiteral("q"));
            }
        });
        s.ends();
        EXPECT_EQ(s.run({plan.string()}), c.end == LevelsEnd::kill ? 9 : 0);
    }
    EXPECT_TRUE(drav::test::answers().done());
    if (c.end == LevelsEnd::ctrl_q) {
        EXPECT_EQ(kept_level_name(plan, 1), "Survey grid");
        EXPECT_EQ(saved_lines(plan).size(), c.line_too ? 2u : 1u);
        EXPECT_TRUE(recovery_copies().empty());
        return;
    }
    if (c.end == LevelsEnd::kill) release_data_folder();
    drav::test::answers().expect("Recovered Survey 2");
    start_empty_again();
    const auto copies = recovery_copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(kept_level_name(copies[0], 1), "Survey grid");
    EXPECT_EQ(saved_lines(copies[0]).size(), c.line_too ? 2u : 1u);
    EXPECT_EQ(kept_level_name(plan, 1), "Old grid");  // the drawing's own file is as it was
}

INSTANTIATE_TEST_SUITE_P(Program, AfterAKillWithTheLevelsWindowOpenTheRecoveryCopyKeepsTheNameEntered,
                         testing::Values(NameEntered{true, LevelsEnd::kill}, NameEntered{false, LevelsEnd::kill},
                                         NameEntered{false, LevelsEnd::signal}, NameEntered{false, LevelsEnd::ctrl_q},
                                         NameEntered{true, LevelsEnd::ctrl_q}));

// Killed with the drawing just opened and only looked at (a view change
// writes the settings records, not the drawing): nothing to recover.
TEST(Program, KilledAfterOpeningAndLookingLeavesNothingToRecover) {
    const std::filesystem::path plan = drav::test::scratch_dir() / "Bays.drw";
    drav::test::DrawingFile f;
    f.default_settings(3);
    f.objects.push_back(drav::test::line_record(-3.5, 12.25, 4.75, -1.5));
    f.write(plan);
    {
        Session s;
        s.then([] { full_window(); }).then([] {
            plat::exit_process(9);
        });
        s.ends();
        EXPECT_EQ(s.run({plan.string()}), 9);
    }
    release_data_folder();
    start_empty_again();
    EXPECT_TRUE(drav::test::answers().shown().empty());
    EXPECT_TRUE(recovery_copies().empty());
}

// Killed right after a save of the changes, or after an open over them:
// the file holds it all. The mark saying nothing is unsaved reached the
// disk, its bytes and then its name, last of all before the call returned:
// a power cut cannot bring back an emptied or stale mark over the drawing.
enum class MarkedBy { save, open };
class KilledAfterTheMarkTurned : public testing::TestWithParam<MarkedBy> {};

TEST_P(KilledAfterTheMarkTurned, LeavesNothingToRecover) {
    const std::filesystem::path folder = drav::test::scratch_dir();
    const std::filesystem::path bays = folder / "Bays.drw";
    drav::test::DrawingFile f;
    f.default_settings(3);
    f.objects.push_back(drav::test::line_record(-3.5, 12.25, 4.75, -1.5));
    f.write(bays);
    const MarkedBy by = GetParam();
    {
        Session s;
        s.then([] { add_slanted_line(); })
            .then([folder, bays, by] {
                const DiskSteps steps = disk_steps_of([folder, bays, by] {
                    FSRef saved;
                    if (by == MarkedBy::save) {
                        EXPECT_EQ(save(FSRef{folder}, "Kept.drw", &saved), 1);
                    } else {
                        // The changes let go: the open stands for them.
                        drav::test::answers().expect("Save the changes", 3);
                        EXPECT_EQ(open_or_merge_drawing(FSRef{bays}, 0, 0, "Bays.drw", drawing_file_format(FSRef{bays}),
                                                        0, 0),
                                  1);
                    }
                });
                ASSERT_GE(steps.size(), 2u);
                EXPECT_EQ(step_at(steps, plat::DiskStep::file_flushed, ".running.new"), steps.size() - 2);
                EXPECT_EQ(step_at(steps, plat::DiskStep::folder_flushed, "", steps.size() - 1), steps.size() - 1);
                std::string mark;
                std::getline(std::ifstream(plat::user_data_dir() / ".running"), mark);
                EXPECT_EQ(mark, "running");
            })
            .then([] {
                plat::exit_process(9);
            });
        s.ends();
        EXPECT_EQ(s.run(), 9);
    }
    drav::test::answers().reset();
    release_data_folder();
    start_empty_again();
    EXPECT_TRUE(drav::test::answers().shown().empty());
    EXPECT_TRUE(recovery_copies().empty());
    if (by == MarkedBy::save) {
        EXPECT_EQ(saved_lines(folder / "Kept.drw"), (std::vector<std::pair<double, double>>{{7.125, -2.375}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Program, KilledAfterTheMarkTurned, testing::Values(MarkedBy::save, MarkedBy::open));

// Saved, but the disk did not confirm the folder after both renames: the
// file holds the drawing, which stays unsaved, and Quit asks.
TEST(Program, ASaveTheDiskDidNotConfirmLeavesQuitAsking) {
    const std::filesystem::path folder = drav::test::scratch_dir();
    Session s;
    s.then([folder] {
        add_slanted_line();
        save_after_rename = [](int renamed) {
            if (renamed == 2) plat::fail_folder_syncs(true);
        };
        drav::test::answers().expect("The drawing was written to disk, but the disk did not confirm that it keeps it");
        FSRef saved;
        EXPECT_EQ(save(FSRef{folder}, "Kept.drw", &saved), 0);
        save_after_rename = nullptr;
        plat::fail_folder_syncs(false);
    });
    // As after any save that failed: Quit asks before the changes go.
    s.then(
        [] { drav::test::answers().expect("The drawing could not be saved. Quit anyway and lose the changes?", 1); });
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(drav::test::answers().done());
    EXPECT_EQ(saved_lines(folder / "Kept.drw"), (std::vector<std::pair<double, double>>{{7.125, -2.375}}));
}

TEST(Program, EndedBySessionAnUnchangedDrawingWritesNothing) {
    Session s;
    s.then([] { std::raise(SIGHUP); });
    s.ends();
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(recovery_copies().empty());
}
