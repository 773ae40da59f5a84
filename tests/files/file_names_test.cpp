// A drawing is saved into the file it was opened from, however it was named:
// a bare or relative name on the command line, or a file name a drawing's
// Mac Roman text cannot hold. No other file is written or touched.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "base/menu_items.h"
#include "platform/core/forks.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/windows.h"
#include "display/screen.h"
#include "store/current_drawing.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/support/drawing_file.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

namespace drav::test {
namespace {

constexpr int yes = 1;

std::string bytes_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file under `folder` (hidden companions too) with its bytes.
std::map<std::filesystem::path, std::string> files_under(const std::filesystem::path& folder) {
    std::map<std::filesystem::path, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out[e.path()] = bytes_of(e.path());
    return out;
}

// Two lines, the second at x = `x0`, so each file's bytes are its own.
void write_drawing(const std::filesystem::path& p, double x0) {
    DrawingFile d;
    d.default_settings(3);
    d.objects.push_back(line_record(1.25, 0.5, 1, 1));
    d.objects.push_back(line_record(x0, 2, 3, -1));
    d.write(p);
}

// A line from (7.5, 4.25), added as a person's command adds it.
void add_line() {
    ObjectRec r = line_record(7.5, 4.25, 2, 0.5);
    r.b[obj::level] = static_cast<std::uint8_t>(props_defs.level);
    indx = number_of_objects;
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    // The operation reads records of its own: the new one is set after it.
    get_info(number_of_objects);
    info = r;
    ASSERT_EQ(save_object(), 1);
}

// The saved file holds three objects (big-endian count at byte 6), the last
// the line added from (7.5, 4.25).
void holds_the_added_line(const std::filesystem::path& p) {
    const std::string b = bytes_of(p);
    ASSERT_GE(b.size(), 128u) << p;
    EXPECT_EQ(static_cast<std::uint8_t>(b[6]) << 8 | static_cast<std::uint8_t>(b[7]), 3) << p;
    int found = 0;
    for (std::size_t at = 128; at + 128 <= b.size(); at += 128) {
        ObjectRec r{};
        std::memcpy(r.b, b.data() + at, 128);
        if (obj_kind(r) == ok_line && rec_f64(r, obj::ref_x) == 7.5 && rec_f64(r, obj::ref_y) == 4.25) ++found;
    }
    EXPECT_EQ(found, 1) << p;
}

// The working folder for one run, given back after it.
struct WorkingFolder {
    std::filesystem::path was = std::filesystem::current_path();
    explicit WorkingFolder(const std::filesystem::path& p) { std::filesystem::current_path(p); }
    ~WorkingFolder() { std::filesystem::current_path(was); }
};

// After a save the folder holds what it held, but for the saved file and
// its companion: nothing else was written, created or replaced.
void only_changed(const std::map<std::filesystem::path, std::string>& before, const std::filesystem::path& root,
                  const std::filesystem::path& saved) {
    const auto after = files_under(root);
    const std::set<std::filesystem::path> own{saved, plat::companion_ref(FSRef{saved}).path};
    for (const auto& [path, bytes] : after) {
        if (own.count(path)) continue;
        const auto was = before.find(path);
        if (was == before.end())
            ADD_FAILURE() << "a file was created: " << path;
        else if (was->second != bytes)
            ADD_FAILURE() << "a file was changed: " << path;
    }
    for (const auto& [path, bytes] : before)
        if (!after.count(path)) ADD_FAILURE() << "a file was removed: " << path;
}

// A name on the command line as it was typed in a terminal, in the folder the
// program was started in: it names plans/site/x.drw (or -x.drw) and Save,
// chosen from the menu, writes that file.
TEST(FileNames, ADrawingNamedOnTheCommandLineIsSavedIntoTheFileItCameFrom) {
    struct Case {
        const char* started_in;  // under the scratch folder
        const char* typed;       // "" for the absolute path
        const char* file;        // under plans/site
    };
    const Case cases[] = {
        {"plans/site", "x.drw", "x.drw"},         {"plans/site", "./x.drw", "x.drw"},
        {"plans/roof", "../site/x.drw", "x.drw"}, {"plans/roof", "", "x.drw"},
        {"plans/site", "-x.drw", "-x.drw"},       {"plans", "site/../site/./-x.drw", "-x.drw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed ") + c.typed + " in " + c.started_in);
        answers().reset();
        file_dialogs().reset();
        clear_scratch_dir();
        const auto root = scratch_dir() / "plans";
        std::filesystem::create_directories(root / "site");
        std::filesystem::create_directories(root / "roof");
        const auto file = root / "site" / c.file;
        write_drawing(file, 4.75);
        const auto before = files_under(root);
        std::string typed = c.typed[0] ? c.typed : file.string();
        {
            WorkingFolder in(scratch_dir() / c.started_in);
            Session s;
            s.then([&] {
                EXPECT_EQ(number_of_objects, 38);  // 36 slots before the objects, and the two lines
                EXPECT_EQ(plat::window_title(whichdrawWindow()), c.file);
                add_line();
            });
            // Save As starts beside the file, with its name.
            file_dialogs().expect_cancel(true, [&](const plat::FileDialogRequest& r) {
                std::error_code ec;
                EXPECT_TRUE(std::filesystem::equivalent(r.folder, root / "site", ec)) << r.folder;
                EXPECT_EQ(r.name, c.file);
            });
            s.menu(kMyFileMenu, "svas");
            s.menu(kMyFileMenu, "save");
            s.then([] { EXPECT_EQ(needtosave, 0); });
            EXPECT_EQ(s.run({typed}), 0);
            EXPECT_TRUE(file_dialogs().done());
        }
        // No "not saved" alert, no question: the quit after the save asks nothing.
        EXPECT_TRUE(answers().shown().empty());
        holds_the_added_line(file);
        only_changed(before, root, file);
    }
}

// The file named by a bare name is the one watched for changes: written by
// another program meanwhile, Save asks first, and Cancel leaves it as that
// program wrote it.
TEST(FileNames, AFileOpenedByItsBareNameAndChangedOnDiskIsReplacedOnlyAfterAsking) {
    const auto site = scratch_dir() / "site";
    std::filesystem::create_directories(site);
    write_drawing(site / "x.drw", 4.75);
    WorkingFolder in(site);
    Session s;
    s.then([&] {
        add_line();
        // Another program's version, put in place as a new file.
        write_drawing(site / "other.tmp", 9.5);
        std::filesystem::rename(site / "other.tmp", site / "x.drw");
    });
    answers().expect("changed on disk", 2);  // Cancel
    s.menu(kMyFileMenu, "save");
    s.then([&] {
        EXPECT_EQ(needtosave, 1);
        write_drawing(scratch_dir() / "expected.drw", 9.5);
        EXPECT_EQ(bytes_of(site / "x.drw"), bytes_of(scratch_dir() / "expected.drw"));
    });
    answers().expect("changed on disk", 1);  // Replace
    s.menu(kMyFileMenu, "save");
    s.then([] { EXPECT_EQ(needtosave, 0); });
    EXPECT_EQ(s.run({"x.drw"}), 0);
    EXPECT_TRUE(answers().done());
    holds_the_added_line(site / "x.drw");
}

// Names a drawing's Mac Roman text cannot hold, beside files named by their
// Mac Roman form ("?ód?.drw" is what "Łódź.drw" and "Źódł.drw" both become):
// Save and Save As (over the same file) write the file that was opened, and
// the title shows its own name.
TEST(FileNames, SaveAndSaveAsWriteTheOpenedFileWhateverItsNameHolds) {
    struct Case {
        std::string name;
        std::string title;  // as the window shows it ("" where the name is no UTF-8)
        std::string roman;  // the drawing's own Mac Roman form of it
    };
    // ó is Mac Roman 0x97 (octal 227); Ł, ź, Ź, ł and the Japanese characters it lacks.
    const Case cases[] = {
        {"Łódź.drw", "Łódź.drw", "?\227d?.drw"},
        {"Źódł.drw", "Źódł.drw", "?\227d?.drw"},
        {"図面.drw", "図面.drw", "??.drw"},
        {"plan \xff\xfe.drw", "", "plan ??.drw"},
    };
    for (const bool save_as : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE((save_as ? "Save As of " : "Save of ") + c.name);
            answers().reset();
            file_dialogs().reset();
            clear_scratch_dir();
            const auto root = scratch_dir() / "names";
            std::filesystem::create_directories(root);
            double x0 = 3;
            for (const Case& other : cases) write_drawing(root / other.name, x0 += 1.5);
            // What a lossy save would have written over.
            for (const char* bystander : {"?ód?.drw", "??.drw", "plan ??.drw"}) write_drawing(root / bystander, 11);
            const auto file = root / c.name;
            const auto before = files_under(root);
            Session s;
            s.then([&] {
                if (!c.title.empty()) {
                    EXPECT_EQ(plat::window_title(whichdrawWindow()), c.title);
                }
                EXPECT_STREQ(current_drawing.name, c.roman.c_str());
                add_line();
            });
            if (save_as) {
                file_dialogs().expect_save(file, [&](const plat::FileDialogRequest& r) {
                    EXPECT_EQ(r.name, c.name);
                    EXPECT_EQ(r.folder, root);
                });
                answers().expect("exists already", yes);
                s.menu(kMyFileMenu, "svas");
            } else {
                s.menu(kMyFileMenu, "save");
            }
            s.then([&] {
                EXPECT_EQ(needtosave, 0);
                if (!c.title.empty()) {
                    EXPECT_EQ(plat::window_title(whichdrawWindow()), c.title);
                }
                EXPECT_EQ(current_drawing.ref.path, file);
            });
            EXPECT_EQ(s.run({file.string()}), 0);
            EXPECT_TRUE(answers().done());
            EXPECT_TRUE(file_dialogs().done());
            holds_the_added_line(file);
            only_changed(before, root, file);
        }
}

// Save As in the toolkit's own dialog, the proposed name of a file whose
// name is no UTF-8 kept: the toolkit gives it back as text, with U+FFFD for
// the bytes, beside a file of that very text. The replace question comes,
// and Yes writes the opened file, no other.
TEST(FileNames, SaveAsKeepingTheProposedNameInTheToolkitsDialogWritesTheOpenedFile) {
    const auto root = scratch_dir() / "names";
    std::filesystem::create_directories(root);
    const auto file = root / "bad\xff\xfe\x01name.drw";
    write_drawing(file, 4.75);
    // What the dialog's text names: 0xff and 0xfe as U+FFFD each.
    write_drawing(root / "bad\xef\xbf\xbd\xef\xbf\xbd\x01name.drw", 11);
    const auto before = files_under(root);
    plat::set_file_dialog_answerer(nullptr);
    plat::answer_dialogs_offscreen(true);
    // At each pass of the dialog's loop: the dialog, once shown, is accepted as it is.
    QTimer accept_as_proposed;
    accept_as_proposed.setInterval(0);
    int accepted = 0;
    QObject::connect(&accept_as_proposed, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                ++accepted;
                accept_as_proposed.stop();
            }
    });
    Session s;
    s.then([&] {
        add_line();
        accept_as_proposed.start();
    });
    answers().expect("exists already", yes);
    s.menu(kMyFileMenu, "svas");
    s.then([&] {
        EXPECT_EQ(needtosave, 0);
        EXPECT_EQ(current_drawing.ref.path, file);
    });
    EXPECT_EQ(s.run({file.string()}), 0);
    plat::answer_dialogs_offscreen(false);
    plat::set_file_dialog_answerer(&file_dialogs());
    EXPECT_EQ(accepted, 1);
    EXPECT_TRUE(answers().done());
    holds_the_added_line(file);
    only_changed(before, root, file);
}

// Save As in the toolkit's own dialog into another folder, the name kept:
// the copy goes into the folder chosen and becomes the drawing, and the
// opened file, of that same name, is left as it was.
TEST(FileNames, SaveAsIntoAnotherFolderKeepingTheNameWritesIntoThatFolder) {
    const auto root = scratch_dir() / "names", opened = root / "site 3" / "Plan (rev 2).drw",
               chosen = root / "copies" / "Plan (rev 2).drw";
    std::filesystem::create_directories(opened.parent_path());
    std::filesystem::create_directories(chosen.parent_path());
    write_drawing(opened, 6.25);
    const auto before = files_under(root);
    plat::set_file_dialog_answerer(nullptr);
    plat::answer_dialogs_offscreen(true);
    // At each pass of the dialog's loop: the dialog, once shown, is turned
    // to the other folder with the proposed name and accepted; shown again
    // after it went, it is cancelled.
    QTimer accept_elsewhere;
    accept_elsewhere.setInterval(0);
    int accepted = 0, shown_again = 0;
    bool gone = false;
    QObject::connect(&accept_elsewhere, &QTimer::timeout, [&] {
        QFileDialog* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) shown = dialog;
        if (shown && accepted == 0) {
            shown->selectFile(QString::fromStdString(chosen.string()));
            QMetaObject::invokeMethod(shown, "accept", Qt::QueuedConnection);
            ++accepted;
        } else if (!shown && accepted > 0) {
            gone = true;
        } else if (shown && gone) {
            ++shown_again;
            QMetaObject::invokeMethod(shown, "reject", Qt::QueuedConnection);
            gone = false;
        }
    });
    Session s;
    s.then([&] {
        add_line();
        accept_elsewhere.start();
    });
    s.menu(kMyFileMenu, "svas");
    s.then([&] {
        accept_elsewhere.stop();
        EXPECT_EQ(needtosave, 0);
        EXPECT_EQ(current_drawing.ref.path, chosen);
    });
    EXPECT_EQ(s.run({opened.string()}), 0);
    plat::answer_dialogs_offscreen(false);
    plat::set_file_dialog_answerer(&file_dialogs());
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(shown_again, 0);
    EXPECT_TRUE(answers().done());
    holds_the_added_line(chosen);
    only_changed(before, root, chosen);
}

}  // namespace
}  // namespace drav::test
