// A level name being typed, its cell left open when the drawing window
// became the active one, is the drawing's: whatever saves, copies or throws
// away the drawing takes it first, as Return would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "base/menu_items.h"
#include "dialogs/common/edit_fields.h"
#include "display/screen.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows_qt.h"
#include "tests/support/drawing_file.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/harness.h"
#include "tests/support/kept_files.h"
#include "tests/support/session.h"
#include "tests/support/toolkit_keys.h"

namespace drav::test {
namespace {

// The levels table is item 4 of the front dialog. The field below exists only while the third
// level's name cell (row 2, column 1) is being edited, and gives nullptr otherwise.
QTableWidget* levels_table() {
    return qobject_cast<QTableWidget*>(plat::item_widget(GrabCRef(plat::front_dialog(), 0, 4)));
}

QLineEdit* level_three_field() {
    QTableWidget* table = levels_table();
    return table ? qobject_cast<QLineEdit*>(table->indexWidget(table->model()->index(2, 1))) : nullptr;
}

// Writes a drawing in feet with one slanted line, so a save has something to write. The path can
// be reopened later to check the saved level names.
std::filesystem::path slanted_drawing(const char* name) {
    const auto path = scratch_dir() / name;
    DrawingFile f;
    f.default_settings(4);  // feet
    f.objects.push_back(line_record(-3.25, 12.5, 17.75, -6.125));
    f.write(path);
    return path;
}

// act queues the row's steps on the session and returns the file expected to hold the name. An
// empty path stands for the recovery copy.
struct Row {
    const char* what;
    // What the person does next; the file that then holds the name.
    std::function<std::filesystem::path(Session&, const std::filesystem::path& plan)> act;
};

// Gives the parameter's label, not its bytes, in test output.
void PrintTo(const Row& r, std::ostream* os) { *os << r.what; }

class OpenLevelName : public testing::TestWithParam<Row> {};

TEST_P(OpenLevelName, IsTakenBeforeTheDrawingIsSavedCopiedOrLeft) {
    const auto plan = slanted_drawing("Plan.drw");
    Session s;
    s.menu(kMySettingMenu, "STlv");
    s.then([] {
        QTableWidget* table = levels_table();
        ASSERT_NE(table, nullptr);
        table->setCurrentCell(2, 1);
        table->editItem(table->item(2, 1));
    });
    s.then([] {
        QLineEdit* field = level_three_field();
        ASSERT_NE(field, nullptr);
        field->selectAll();
        toolkit_type(field, "Walls");
    });
    s.then([] {
        // Activating the drawing window must not close the open cell. The next step checks that
        // the typed text is still there.
        plat::content_widget(whichdrawWindow())->window()->activateWindow();
        QApplication::processEvents();
    });
    s.then([] {
        QLineEdit* field = level_three_field();
        ASSERT_NE(field, nullptr) << "the cell closed when the drawing window became active";
        EXPECT_EQ(field->text().toStdString(), "Walls");
    });
    const std::filesystem::path holder = GetParam().act(s, plan);
    EXPECT_EQ(s.run({plan.string()}), 0);
    EXPECT_TRUE(answers().done()) << "no question came";
    EXPECT_TRUE(file_dialogs().done());
    // With an empty holder, the first recovery copy left by the session's end is read instead.
    EXPECT_EQ(kept_level_name(holder.empty() ? recovery_copies().at(0) : holder, 3), "Walls");
}

constexpr int yes = 1;

const Row rows[] = {
    {"Ctrl+S", [](Session& s, const std::filesystem::path& plan) {
         s.menu(kMyFileMenu, "save");
         return plan;
     }},
    {"Save As", [](Session& s, const std::filesystem::path&) {
         const auto other = scratch_dir() / "Plan copy.drw";
         s.then([other] { file_dialogs().expect_save(other); });
         s.menu(kMyFileMenu, "svas");
         return other;
     }},
    // The quit that ends the script asks.
    {"Ctrl+Q", [](Session& s, const std::filesystem::path& plan) {
         s.then([] { answers().expect("Save the changes", yes); });
         return plan;
     }},
    {"Close", [](Session& s, const std::filesystem::path& plan) {
         s.then([] { answers().expect("Save the changes", yes); });
         s.menu(kMyFileMenu, "clos");
         return plan;
     }},
    {"New", [](Session& s, const std::filesystem::path& plan) {
         s.then([] { answers().expect("Save the changes", yes); });
         s.menu(kMyFileMenu, "new ");
         return plan;
     }},
    {"Open", [](Session& s, const std::filesystem::path& plan) {
         const auto other = slanted_drawing("Other.drw");
         s.then([other] {
             file_dialogs().expect_open(other);
             answers().expect("Save the changes", yes);
         });
         s.menu(kMyFileMenu, "open");
         return plan;
     }},
    // The copy a session's end leaves.
    {"SIGTERM", [](Session& s, const std::filesystem::path&) {
         s.then([] { std::raise(SIGTERM); });
         s.ends();
         return std::filesystem::path{};
     }},
};

INSTANTIATE_TEST_SUITE_P(Levels, OpenLevelName, testing::ValuesIn(rows));

}  // namespace
}  // namespace drav::test
