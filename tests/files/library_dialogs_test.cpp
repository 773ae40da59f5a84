// "LibraryNew" and "Symbol Setup": the clamps of the new library's numbers,
// the folder, and the setup window's buttons for empty, filled and used slots.
#include "tests/dialogs/settings_fixture.h"

#include <cstring>
#include <filesystem>

#include "base/messages.h"
#include "files/library_dialogs.h"
#include "files/library_command.h"
#include "files/symbol_adder.h"
#include "files/symbol_editing.h"
#include "platform/core/files.h"
#include "store/current_drawing.h"
#include "store/library_file.h"
#include "store/symbol_library.h"
#include "tests/support/file_dialog_script.h"

namespace drav::test {
namespace {

namespace fs = std::filesystem;

// Holds what LibraryNewWindow writes back through its five out-pointers. result starts at -1, so a
// run that never reaches the window cannot pass for a 0 or 1 return. name starts zero-filled, so
// the tests can compare it as an empty C string when the window writes nothing.
struct NewLibrary {
    int result = -1;
    FSRef folder;
    char name[256] = {};
    std::int16_t count = 0, rows = 0, cols = 0;
};

// Types the fields (empty: left as they open) and presses `command`.
NewLibrary run_new(const char* name, const char* count, const char* rows, const char* cols, const char (&command)[5],
                   bool choose_folder = false) {
    // The Session queues steps that run against the front window while drive() below has the
    // window open. Each then() or press() fires in the order it was queued.
    Session s;
    // A null argument leaves that field as the window opened it, which gives the default case. An
    // empty string types an empty field, which is a different case.
    s.then([=] {
        if (name) plat::set_item_text(front_control(3), name);
        if (count) plat::set_item_text(front_control(5), count);
        if (rows) plat::set_item_text(front_control(6), rows);
        if (cols) plat::set_item_text(front_control(7), cols);
    });
    // The folder dialog's answer must be queued before "fold" is pressed. Afterwards field 4 must
    // show the chosen path as text.
    if (choose_folder) {
        s.then([] { file_dialogs().expect_open(scratch_dir()); });
        s.press("fold");
        s.then([] { EXPECT_EQ(plat::item_text(front_control(4)), scratch_dir().string()); });
    }
    // ends() closes the script, so the window must return after this press.
    s.press(command).ends();
    NewLibrary n;
    // The out-pointers aim into n itself, so each field's value is exactly what the window stored
    // or its starting value.
    s.drive([&] { n.result = LibraryNewWindow(&n.folder, n.name, &n.count, &n.rows, &n.cols); });
    return n;
}

// The chosen library folder lives in libFolderFSRef and outlasts one window. Clearing it in SetUp
// gives each test a run with no folder chosen, while windows within one test still share it.
class LibraryWindows : public SettingsWindows {
protected:
    void SetUp() override {
        SettingsWindows::SetUp();
        // No folder chosen yet in this run.
        libFolderFSRef = FSRef{};
    }
};

// Worked cases from the table below. Count 20 is raised to 50 and 5000 is cut to 1000. Rows 0
// becomes 1 and 101 becomes 100. Columns 7 and 100 stay as typed. Untouched fields give 100, 10
// and 10. An empty count gives 50, rows "x" give 1, and columns "99999" give 1.
TEST_F(LibraryWindows, TheNewLibrarysNumbersAreClampedToWhatALibraryHolds) {
    // With a folder already set, OK does not ask for one, so no folder dialog needs to be
    // scripted.
    libFolderFSRef = FSRef{scratch_dir()};
    struct Case {
        const char *count, *rows, *cols;
        int want_count, want_rows, want_cols;
    };
    const Case cases[] = {
        {"20", "0", "7", 50, 1, 7},  {"5000", "101", "100", 1000, 100, 100}, {nullptr, nullptr, nullptr, 100, 10, 10},
        {"", "x", "99999", 50, 1, 1},
    };
    for (const Case& c : cases) {
        const NewLibrary n = run_new("Doors", c.count, c.rows, c.cols, "ok  ");
        EXPECT_EQ(n.result, 1);
        EXPECT_STREQ(n.name, "Doors");
        // Streams the typed count, or "-" for an untouched one, so a failure names its case.
        EXPECT_EQ(n.count, c.want_count) << (c.count ? c.count : "-");
        EXPECT_EQ(n.rows, c.want_rows);
        EXPECT_EQ(n.cols, c.want_cols);
    }
    // An empty name still goes through OK with result unchecked; only the name coming back empty
    // is asserted here.
    const NewLibrary empty = run_new("", "60", "2", "3", "ok  ");
    EXPECT_STREQ(empty.name, "");
}

TEST_F(LibraryWindows, OkWithoutAFolderAsksForOne) {
    // "gone" exists only while its FSRef is taken. "kept" is the folder the dialog answers with.
    const fs::path gone = scratch_dir() / "gone";
    const fs::path kept = scratch_dir() / "Symbols 2";
    fs::create_directories(kept);
    struct Case {
        const char* what;
        bool chosen_before;  // a folder chosen earlier, deleted since
        bool answer;         // the folder dialog is answered, not cancelled
    } cases[] = {{"none yet", false, true}, {"deleted since", true, true}, {"declined", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset on every pass, because an earlier case's answer would otherwise count as a chosen
        // folder.
        libFolderFSRef = FSRef{};
        // The FSRef is taken while the folder exists and the folder is then removed. OK must
        // therefore treat a stored but vanished folder like no folder and ask again.
        if (c.chosen_before) {
            fs::create_directories(gone);
            libFolderFSRef = FSRef{gone};
            fs::remove(gone);
        }
        // Each folder request must be a folder chooser with this exact title, whichever answer the
        // case scripts.
        const auto title = [](const plat::FileDialogRequest& r) {
            EXPECT_TRUE(r.choose_folder);
            EXPECT_EQ(r.title, "Choose the Folder of the New Library");
        };
        // Exactly one dialog is queued per case. file_dialogs().done() below fails if OK asked
        // more or fewer times.
        if (c.answer)
            file_dialogs().expect_open(kept, title);
        else
            file_dialogs().expect_cancel(false, title);
        Session s;
        s.then([] { plat::set_item_text(front_control(3), "Doors"); });
        s.press("ok  ");
        // Declined, the window stays for the person to choose again or cancel.
        if (!c.answer) s.then([] { EXPECT_EQ(plat::item_text(front_control(3)), "Doors"); }).press("not!");
        s.ends();
        NewLibrary n;
        s.drive([&] { n.result = LibraryNewWindow(&n.folder, n.name, &n.count, &n.rows, &n.cols); });
        EXPECT_TRUE(file_dialogs().done());
        // An answered dialog returns 1 with that folder and the typed name. Declining and then
        // pressing "not!" returns 0.
        EXPECT_EQ(n.result, c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(n.folder.path, kept);
            EXPECT_STREQ(n.name, "Doors");
        }
    }
}

// libFolderFSRef is not reset between these runs, so the folder picked with "fold" in the first
// run is reused by the second run, which picks none.
TEST_F(LibraryWindows, TheFolderIsTheOneChosenLastAndCancelGivesNothing) {
    const NewLibrary chosen = run_new("B", "60", "2", "3", "ok  ", true);
    EXPECT_EQ(chosen.folder.path, scratch_dir());
    const NewLibrary again = run_new("C", "60", "2", "3", "ok  ");
    EXPECT_EQ(again.folder.path, scratch_dir());
    // Cancel returns 0. Count and name keep their zero starting values, so the window does not
    // fill them in on cancel.
    const NewLibrary cancelled = run_new("D", "60", "2", "3", "not!");
    EXPECT_EQ(cancelled.result, 0);
    EXPECT_EQ(cancelled.count, 0);
    EXPECT_STREQ(cancelled.name, "");
    EXPECT_TRUE(file_dialogs().done());
}

// ---- Symbol Setup ----

class SymbolSetup : public LibraryWindows {
protected:
    // Builds the "Setup" library with 50 slots, writes one line symbol named "Valve" into it, and
    // makes it the active library. The tests below find slot 1 empty and slot 2 holding "Valve".
    void SetUp() override {
        LibraryWindows::SetUp();
        ASSERT_EQ(make_library(FSRef{scratch_dir()}, "Setup", 50, &lib_), 1);
        std::int16_t fork = 0;
        ASSERT_EQ(plat::open_file(lib_, plat::Perm::read_write, &fork), plat::noErr);
        ObjectRec line{};
        // The line needs the live-object word and a nonzero dx to be stored as a real one-line
        // symbol.
        set_rec_u16(line, o_word0, live_object_word);
        set_obj_kind_colour(line, ok_line, 1);
        set_rec_f64(line, line::dx, 1);
        ASSERT_EQ(lib_put_symbol(fork, 1, {line}, 0, 0, 1, 0, "Setup", "Valve", SymbolUnits{}), PutSymbol::written);
        // Closed before makelibactive, so the active library holds the only open handle.
        plat::close_file(fork);
        makelibactive(lib_, "Setup");
    }
    // The active library is a global. Closing its file and clearing current_lib keeps it from
    // leaking into the next test.
    void TearDown() override {
        if (currentlibRefNum > 0) FSRef_CloseMyFile(&currentlibRefNum);
        currentlibRefNum = 0;
        current_lib = FileRefRec{};
        LibraryWindows::TearDown();
    }
    // Opens its own read-only handle, so it sees what reached the disk. It reads the 128-byte
    // record at index 5, which the deletion test expects to become empty.
    ObjectRec read_slot() const {
        ObjectRec r{};
        std::int16_t f = 0;
        std::int64_t got = 0;
        EXPECT_EQ(plat::open_file(lib_, plat::Perm::read, &f), plat::noErr);
        plat::read_at(f, 5 * 128, r.b, 128, &got);
        plat::close_file(f);
        return r;
    }
    FSRef lib_;
};

struct Buttons {
    bool add, replace, name_shown, empty_note;
    int delete_hilite;
    std::string name;
};

// Reads controls 1, 5, 7 and 8 for visibility, the hilite of control 2, and the text of control 7.
// The expected values come from the field order of Buttons.
Buttons buttons() {
    auto visible = [](int id) { return plat::item_visible(front_control(id)); };
    return {visible(1), visible(5), visible(7), visible(8), plat::item_hilite(front_control(2)),
            plat::item_text(front_control(7))};
}

TEST_F(SymbolSetup, AnEmptySlotOffersAddOnly) {
    Session s;
    s.then([] {
        const Buttons b = buttons();
        EXPECT_TRUE(b.add);
        EXPECT_FALSE(b.replace);
        EXPECT_FALSE(b.name_shown);
        EXPECT_TRUE(b.empty_note);
        // On an empty slot, delete and controls 3 and 4 read 255. On a filled, unused slot they
        // read 0.
        EXPECT_EQ(b.delete_hilite, 255);
        for (int id : {3, 4}) EXPECT_EQ(plat::item_hilite(front_control(id)), 255);
    });
    s.press("ok  ").ends();
    int status = -1;
    // OK on an unchanged empty slot returns 0.
    s.drive([&] { status = SymbolSetupWindow(1); });
    EXPECT_EQ(status, 0);
}

TEST_F(SymbolSetup, AFilledSlotShowsItsNameAndDeletingItEmptiesTheWindow) {
    Session s;
    s.then([] {
        const Buttons b = buttons();
        EXPECT_FALSE(b.add);
        EXPECT_TRUE(b.replace);
        EXPECT_TRUE(b.name_shown);
        EXPECT_FALSE(b.empty_note);
        EXPECT_EQ(b.delete_hilite, 0);
        EXPECT_EQ(b.name, "Valve");
        // The drawing does not use it: details and handle may be edited.
        for (int id : {3, 4}) EXPECT_EQ(plat::item_hilite(front_control(id)), 0);
        // The confirmation must contain this text. Answer 1 lets the deletion go ahead, and the
        // window then shows the empty-slot state.
        answers().expect("Delete this symbol", 1);
    });
    s.press("Sydl");
    s.then([] {
        const Buttons b = buttons();
        EXPECT_TRUE(b.add);
        EXPECT_TRUE(b.empty_note);
        EXPECT_EQ(b.delete_hilite, 255);
    });
    s.press("ok  ").ends();
    s.drive([&] { SymbolSetupWindow(2); });
    // The deletion reaches the file, not only the window.
    EXPECT_EQ(rec_kind(read_slot()), rk_empty);
}

TEST_F(SymbolSetup, AddingADrawingFillsTheSlotAndTheWindowFollows) {
    // A drawing of one line, written as the program writes drawings.
    const fs::path drawing = scratch_dir() / "pump.drw";
    {
        // Eight 128-byte records, all zero except two. The header at record 0 names record 7 as
        // the first slot and counts one object. The line sits at record 7, and records 1 to 6 stay
        // zero.
        std::vector<std::uint8_t> bytes(128 * 8, 0);
        ObjectRec h{};
        set_rec_u16(h, o_word0, rk_header);
        set_rec_i16(h, hdr::version, 70);
        set_rec_i16(h, hdr::first_slot, 7);
        set_rec_i16(h, hdr::object_count, 1);
        std::memcpy(bytes.data(), h.b, 128);
        ObjectRec line{};
        set_rec_u16(line, o_word0, live_object_word);
        set_obj_kind_colour(line, ok_line, 1);
        set_rec_f64(line, line::dx, 3);
        std::memcpy(bytes.data() + 7 * 128, line.b, 128);
        std::int16_t f = 0;
        ASSERT_EQ(plat::create_file({drawing}), plat::noErr);
        ASSERT_EQ(plat::open_file({drawing}, plat::Perm::read_write, &f), plat::noErr);
        std::int64_t done = 0;
        plat::write_at(f, 0, bytes.data(), static_cast<std::int64_t>(bytes.size()), &done);
        plat::close_file(f);
    }
    Session s;
    // Pressing "Syad" opens the file dialog, which answers with this drawing.
    s.then([drawing] { file_dialogs().expect_open(drawing); });
    s.press("Syad");
    s.then([] {
        const Buttons b = buttons();
        EXPECT_TRUE(b.replace);
        // The slot takes the drawing's file name, and Replace takes over from Add.
        EXPECT_EQ(b.name, "pump.drw");
    });
    s.press("ok  ").ends();
    s.drive([&] { SymbolSetupWindow(3); });
    EXPECT_TRUE(file_dialogs().done());
}

}  // namespace
}  // namespace drav::test

namespace drav::test {
namespace {

// File > New Library: OK without a folder or a name makes nothing, says so
// once and keeps the current library; with both it makes and opens the library.
TEST_F(LibraryWindows, ANewLibraryNeedsAFolderAndAName) {
    // "Kept" is made active first. Both failing cases must leave it as the current library.
    FSRef kept;
    ASSERT_EQ(make_library(FSRef{scratch_dir()}, "Kept", 50, &kept), 1);
    makelibactive(kept, "Kept");
    struct Case {
        const char* name;
        bool folder;
    };
    // One case has a name but no folder. The other has a folder but an empty name.
    for (const Case& c : {Case{"Doors", false}, Case{"", true}}) {
        Session s;
        s.then([&c] { plat::set_item_text(front_control(3), c.name); });
        if (c.folder) {
            s.then([] { file_dialogs().expect_open(scratch_dir()); });
            s.press("fold");
        }
        // Without a folder, OK asks for one; declined, the window stays until cancelled.
        if (!c.folder) s.then([] { file_dialogs().expect_cancel(false); });
        s.press("ok  ");
        if (!c.folder) s.press("not!");
        s.ends();
        // A folder with an empty name gives this message once. The no-folder case gives none, only
        // the folder dialog that is declined.
        if (c.folder) answers().expect("could not be opened");
        s.drive([] { library(1); });
        EXPECT_TRUE(file_dialogs().done()) << c.name;
        EXPECT_TRUE(answers().done()) << c.name;
        EXPECT_STREQ(current_lib.name, "Kept") << c.name;
        EXPECT_EQ(current_lib.ref.path, kept.path) << c.name;
    }
    // The folder chosen in the second case is still set, so typing a name and pressing OK is
    // enough to make "Doors" in it and make it current.
    Session s;
    s.then([] { plat::set_item_text(front_control(3), "Doors"); });
    s.press("ok  ").ends();  // the folder chosen last
    s.drive([] { library(1); });
    EXPECT_STREQ(current_lib.name, "Doors");
    EXPECT_TRUE(fs::exists(scratch_dir() / "Doors"));
    // Closes the library this test opened, as SymbolSetup's TearDown does for its own.
    if (currentlibRefNum > 0) FSRef_CloseMyFile(&currentlibRefNum);
    currentlibRefNum = 0;
    current_lib = FileRefRec{};
}

// A new library with the name of one in the folder would lose every symbol
// of the old: asked first. Yes makes it anew; declined, the window stays and
// the old library is read back whole.
TEST_F(LibraryWindows, ANewLibraryOverAnOldOneAsksFirst) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "Cancel");
        const fs::path old = scratch_dir() / "Doors";
        // Removes the "Doors" left by the previous pass, so make_library starts from no file.
        fs::remove(old);
        FSRef made;
        ASSERT_EQ(make_library(FSRef{scratch_dir()}, "Doors", 60, &made), 1);
        // The old library gets 60 slots in 6 rows by 9 columns. These values differ from the new
        // library's 100, 10 and 10, so the checks below can tell which library is on disk.
        set_libsize(made, 6, 9);
        Session s;
        // Set inside the session so OK goes straight to the overwrite question rather than a
        // folder dialog.
        s.then([] { libFolderFSRef = FSRef{scratch_dir()}; });
        s.menu(1, "LBnw");
        s.then([yes] {
            plat::set_item_text(front_control(3), "Doors");
            answers().expect(GetMyLocalCFString(405, 47), yes ? 1 : 2);
        });
        s.press("ok  ");
        if (!yes) {
            s.then([] { EXPECT_EQ(plat::item_text(front_control(3)), "Doors"); });
            s.press("not!");
        }
        // run() returns 0 in both passes.
        EXPECT_EQ(s.run(), 0);
        EXPECT_TRUE(answers().done());
        // 100 slots take (100 + 7) / 4 = 26 blocks of 512 bytes; 60 take 16.
        std::int16_t slots = 0, rows = 0, cols = 0;
        ASSERT_EQ(get_libsize(made, &slots, &rows, &cols), 1);
        EXPECT_EQ(slots, yes ? 100 : 60);
        EXPECT_EQ(rows, yes ? 10 : 6);
        EXPECT_EQ(cols, yes ? 10 : 9);
        EXPECT_EQ(fs::file_size(old), yes ? 13312u : 8192u);
        if (currentlibRefNum > 0) FSRef_CloseMyFile(&currentlibRefNum);
        currentlibRefNum = 0;
        current_lib = FileRefRec{};
    }
}

}  // namespace
}  // namespace drav::test
