// The drawing options, the alert, the level windows and the view setups,
// driven in the running program as a person would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/idle.h"
#include "store/record_changes.h"
#include "base/menu_items.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/levels_views/view_fields.h"
#include "dialogs/levels_views/view_windows.h"
#include "platform/core/files.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "files/drawing_reader.h"
#include "platform/core/forks.h"
#include "platform/ui/data_browser.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows_qt.h"
#include "shell/message_palette.h"
#include "shell/properties_palette.h"
#include "store/levels.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/settings_changes.h"
#include "store/undo.h"
#include "store/workfile.h"
#include "tests/support/drawing_file.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"
#include "tests/support/toolkit_keys.h"

using namespace drav;
using namespace drav::test;

namespace {

constexpr std::uint32_t Lvno = four_cc("Lvno"), Lvnm = four_cc("Lvnm"), Lvsh = four_cc("Lvsh"), Lvlc = four_cc("Lvlc");

ControlRef front_control(int id) { return GrabCRef(plat::front_dialog(), 0, id); }

// The window a step found in front, to see later that it has gone.
plat::Dialog* g_opened = nullptr;
void note_opened() { g_opened = plat::front_dialog(); }
bool opened_gone() { return g_opened && !plat::dialog_alive(g_opened); }

// The pixels of the drawing's offscreen copy that are not its background.
int drawn_pixels() {
    if (!myCGrafPtr) return -1;
    const plat::Port& p = *myCGrafPtr;
    const std::uint32_t back = p.pixel(p.width() - 2, 2);
    int n = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (p.pixel(x, y) != back) ++n;
    return n;
}

// A dark dot a redraw wipes out.
constexpr std::uint32_t mark_colour = 0xFF123456u;
void mark_offscreen() { myCGrafPtr->row(40)[40] = mark_colour; }
bool mark_survived() { return myCGrafPtr->pixel(40, 40) == mark_colour; }

// A drawing with a slanted line on level 3, levels 1 and 3 shown, the view
// 0-30 by 0-20 off the origin's corner.
std::filesystem::path line_drawing(const char* file, int level = 3) {
    DrawingFile d;
    d.default_settings(3);
    set_rec_u16(d.settings[2], 4, 0x000A);  // levels 1 and 3 shown
    ObjectRec line = line_record(4.5, 3.25, 17.0, 9.5);
    line.b[2] = static_cast<std::uint8_t>(level);
    d.objects.push_back(line);
    const auto path = scratch_dir() / file;
    d.write(path);
    return path;
}

// The drawing opened as the desktop asks for it, while the program runs.
void open_from_outside(const std::filesystem::path& drawing) {
    plat::EventRecord open;
    open.what = plat::kHighLevelEvent;
    open.message = plat::ae_open_documents;
    open.files = {drawing.string()};
    post(open);
}

class ViewWindows : public testing::Test {
protected:
    void TearDown() override {
        EXPECT_TRUE(answers().done()) << "an expected alert never came: " << answers().next_expected();
    }
};

}  // namespace

// ---- Drawing options ----

TEST_F(ViewWindows, DrawingOptionsStoreTheirSixBitsOnlyOnOk) {
    const struct {
        std::uint16_t before;
        std::vector<std::pair<int, int>> boxes;  // (box, value) set by the person
        const char* command;
        std::uint16_t after;
        bool redrawn;
    } cases[] = {
        {0x0004, {{3, 1}, {8, 1}}, "ok  ", 0x4005, true},
        {0x0004, {{3, 1}, {8, 1}}, "not!", 0x0004, false},
        {0xFFFF, {{3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}}, "ok  ", 0xBCBC, true},
        {0x2A9D, {}, "ok  ", 0x2A9D, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        Session s;
        s.then([&] {
            swaper = c.before;
            drawing_unchanged();
            mark_offscreen();
        });
        s.menu(5, "STdo");
        s.then([&] {
            note_opened();
            // The boxes show the bits 0, 1, 8, 9, 6 and 14.
            const std::uint16_t masks[] = {0x1, 0x2, 0x100, 0x200, 0x40, 0x4000};
            for (int id = 3; id <= 8; ++id)
                EXPECT_EQ(plat::item_value(front_control(id)), (c.before & masks[id - 3]) ? 1 : 0) << id;
            for (const auto& [box, value] : c.boxes) plat::set_item_value(front_control(box), value);
        });
        s.press(c.command == std::string("ok  ") ? "ok  " : "not!");
        s.then([&] {
            EXPECT_TRUE(opened_gone());
            EXPECT_EQ(swaper, c.after);
            EXPECT_EQ(mark_survived(), !c.redrawn);
            EXPECT_EQ(didsomething, c.before != c.after ? 1 : 0);
        });
        EXPECT_EQ(s.run(), 0);
    }
}

// A template line left undrawn while templates were hidden is drawn when
// the box that shows them is ticked.
TEST_F(ViewWindows, TemplatesShownDrawsTheTemplatesThatWereHidden) {
    DrawingFile d;
    d.default_settings(3);
    ObjectRec line = line_record(4.5, 3.25, 17.0, 9.5);
    line.b[2] = 1;
    set_rec_u16(line, 0, static_cast<std::uint16_t>(rec_u16(line, 0) | w0_template));
    d.objects.push_back(line);
    const auto path = scratch_dir() / "template.2d";
    d.write(path);
    Session s;
    s.then([] {
        swaper = static_cast<std::uint16_t>(swaper & ~sw_templates);
        SketchWindow();
        EXPECT_EQ(drawn_pixels(), 0);
    });
    s.menu(5, "STdo");
    s.then([] { plat::set_item_value(front_control(4), 1); });
    s.press("ok  ");
    s.then([] {
        EXPECT_NE(swaper & sw_templates, 0);
        // The line runs 12.5 across a 30-wide view: many pixels.
        EXPECT_GT(drawn_pixels(), 100);
        EXPECT_EQ(get_on_screen(first_object_slot), 1);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
}

TEST_F(ViewWindows, TheAlertShowsItsTextAndOkClosesIt) {
    Session s;
    s.then([] {
        ASSERT_NE(plat::front_dialog(), nullptr);
        EXPECT_EQ(plat::item_text(front_control(2)), "Nothing fits here: 12 of 7.");
    });
    s.press("ok  ");
    int status = -1;
    s.drive([&] {
        status = ShowAlertWindow("Nothing fits here: 12 of 7.");
        EXPECT_EQ(plat::front_dialog(), nullptr);
    });
    EXPECT_EQ(status, 0);
}

// ---- Levels ----

namespace {

plat::DItem* levels_list() { return front_control(4); }

std::string level_name(int n) {
    char buf[level_name_bytes];
    return get_LevelName(n, buf);
}

// What the Cancel tests set up before opening the window: level 11 locked,
// level 9 named "Beams", the rest shown and free.
void set_up_levels() {
    set_LevelLocked(11, 1);
    char beams[] = "Beams";
    set_LevelName(9, beams);
}

// The window closed by Cancel, the levels as set_up_levels left them.
void expect_levels_as_opened() {
    EXPECT_FALSE(LevelBrowserShown());
    EXPECT_EQ(get_LevelVisible(3), 1);
    EXPECT_EQ(get_LevelVisible(1), 1);
    EXPECT_EQ(get_LevelLocked(6), 0);
    EXPECT_EQ(get_LevelLocked(11), 1);
    EXPECT_EQ(level_name(9), "Beams");
}

// The names of the workfile's fork, as Accept wrote them.
std::vector<std::uint8_t> workfile_level_names() {
    plat::ResourceFork fork;
    if (fork.load(workfileFSRef) != plat::noErr) return {};
    const plat::Resource* r = fork.find(levels_resource_type, levels_resource_id);
    return r ? r->data : std::vector<std::uint8_t>{};
}

}  // namespace

TEST_F(ViewWindows, HidingALevelTakesEffectOnAcceptAndCancelPutsItBack) {
    const auto path = line_drawing("level3.2d");
    int with_line = 0;
    Session s;
    s.then([&] {
        with_line = drawn_pixels();
        EXPECT_GT(with_line, 10);
        judge_unchanged_now();
    });
    s.menu(5, "STlv");
    s.then([] {
        EXPECT_TRUE(LevelBrowserShown());
        EXPECT_EQ(plat::browser_rows(levels_list()).size(), 250u);
        EXPECT_EQ(plat::browser_cell(levels_list(), 3, Lvsh).check, 1);
        EXPECT_EQ(plat::browser_cell(levels_list(), 2, Lvsh).check, 0);
        plat::post_browser_check(levels_list(), 3, Lvsh, 0);
    });
    s.then([] {
        // The table changes at once; the drawing only on Accept.
        EXPECT_EQ(get_LevelVisible(3), 0);
        EXPECT_EQ(plat::browser_cell(levels_list(), 3, Lvsh).check, 0);
        mark_offscreen();
    });
    s.press("not!");
    s.then([&] {
        EXPECT_FALSE(LevelBrowserShown());
        EXPECT_EQ(get_LevelVisible(3), 1);
        EXPECT_TRUE(mark_survived());
        EXPECT_EQ(didsomething, 0);
    });
    s.menu(5, "STlv");
    s.then([] {
        plat::post_browser_check(levels_list(), 3, Lvsh, 0);
        plat::post_browser_text(levels_list(), 7, Lvnm, "Walls");
    });
    s.press("ok  ");
    s.then([] {
        EXPECT_FALSE(LevelBrowserShown());
        EXPECT_EQ(get_LevelVisible(3), 0);
        EXPECT_EQ(drawn_pixels(), 0);
        EXPECT_EQ(didsomething, 1);
        const std::vector<std::uint8_t> names = workfile_level_names();
        ASSERT_EQ(names.size(), static_cast<std::size_t>(level_table_bytes));
        EXPECT_STREQ(reinterpret_cast<const char*>(names.data()) + 7 * level_name_bytes, "Walls");
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
}

// A name entered in the open window is kept beside the workfile at once.
// On a full disk the person is told once, not at every name, and the next
// name after the disk has room again is written with the others.
TEST_F(ViewWindows, ANameEnteredIsKeptAtOnceAndAFullDiskIsToldOnce) {
    const auto path = line_drawing("names.drw");
    Session s;
    s.menu(5, "STlv");
    s.then([] { plat::post_browser_text(levels_list(), 6, Lvnm, "Beams"); });
    s.then([] {
        ASSERT_TRUE(LevelBrowserShown());
        const std::vector<std::uint8_t> names = workfile_level_names();
        ASSERT_EQ(names.size(), static_cast<std::size_t>(level_table_bytes));
        EXPECT_STREQ(reinterpret_cast<const char*>(names.data()) + 6 * level_name_bytes, "Beams");
        plat::fail_writes_after(0);
        answers().expect(GetMyLocalCFString(406, 262));
        plat::post_browser_text(levels_list(), 8, Lvnm, "Slab");
    });
    s.then([] {
        EXPECT_TRUE(answers().done());
        // Still full: no second alert (one would fail the test).
        plat::post_browser_text(levels_list(), 9, Lvnm, "Roof");
    });
    s.then([] {
        const std::vector<std::uint8_t> names = workfile_level_names();
        ASSERT_EQ(names.size(), static_cast<std::size_t>(level_table_bytes));
        EXPECT_STREQ(reinterpret_cast<const char*>(names.data()) + 8 * level_name_bytes, "Level 8");
        plat::fail_writes_after(-1);
        plat::post_browser_text(levels_list(), 11, Lvnm, "Eaves");
    });
    s.then([] {
        const std::vector<std::uint8_t> names = workfile_level_names();
        ASSERT_EQ(names.size(), static_cast<std::size_t>(level_table_bytes));
        const char* base = reinterpret_cast<const char*>(names.data());
        EXPECT_STREQ(base + 8 * level_name_bytes, "Slab");
        EXPECT_STREQ(base + 9 * level_name_bytes, "Roof");
        EXPECT_STREQ(base + 11 * level_name_bytes, "Eaves");
    });
    s.press("ok  ");
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
}

// Cancel puts back whichever column was edited: a level shown, a level
// locked, a level's name, each changed alone in the open window.
TEST_F(ViewWindows, CancelPutsBackShownLockedAndName) {
    const auto path = line_drawing("columns.2d");
    const struct {
        std::uint32_t column;
        int level;
        int check;         // the box ticked or cleared, for Shown and Locked
        const char* name;  // the name typed, for Name
    } cases[] = {{Lvsh, 3, 0, nullptr}, {Lvlc, 6, 1, nullptr}, {Lvnm, 9, 0, "Roof"}};
    Session s;
    s.then(set_up_levels);
    for (const auto& c : cases) {
        s.menu(5, "STlv");
        s.then([&] {
            SCOPED_TRACE(c.level);
            if (c.name)
                plat::post_browser_text(levels_list(), c.level, c.column, c.name);
            else
                plat::post_browser_check(levels_list(), c.level, c.column, c.check);
        });
        s.then([&] {
            SCOPED_TRACE(c.level);
            // The table took the edit before Cancel.
            const bool took = c.column == Lvsh   ? get_LevelVisible(3) == 0
                              : c.column == Lvlc ? get_LevelLocked(6) == 1
                                                 : level_name(9) == "Roof";
            EXPECT_TRUE(took);
        });
        s.press("not!");
        s.then([&] {
            SCOPED_TRACE(c.level);
            expect_levels_as_opened();
        });
    }
    // Cancel put the levels back as set_up_levels left them, and those are
    // not the file's (level 9's name, level 11's lock): Quit asks for them.
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
}

// Return in Levels ends a name being typed and presses nothing: the window
// stays open with every edit in it, and Cancel still puts them all back.
// Keys as from the keyboard: to the list, or to the cell being typed in.
TEST_F(ViewWindows, ReturnInLevelsEndsANameAndLeavesTheWindowOpen) {
    const auto path = line_drawing("return.2d");
    static QPointer<QTableWidget> table;
    constexpr int name_column = 1, shown_column = 2;  // as the window lays them out
    const auto row_of = [](int level) {
        const auto rows = plat::browser_rows(levels_list());
        return static_cast<int>(std::find(rows.begin(), rows.end(), level) - rows.begin());
    };
    const auto press_return = [](QWidget* w) { toolkit_key(w, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); };
    const struct {
        const char* what;
        bool name;  // a name typed in level 9's cell, else level 3's Shown box clicked twice
    } cases[] = {{"a box clicked twice, Return", false}, {"a name typed, Return, Return", true}};
    Session s;
    s.then(set_up_levels);
    for (const auto& c : cases) {
        s.menu(5, "STlv");
        s.then([&] {
            SCOPED_TRACE(c.what);
            table = qobject_cast<QTableWidget*>(plat::item_widget(levels_list()));
            ASSERT_NE(table, nullptr);
            // An edit of its own for Cancel to take back: level 6 locked.
            plat::post_browser_check(levels_list(), 6, Lvlc, 1);
            if (c.name) {
                const int row = row_of(9);
                table->setCurrentCell(row, name_column);
                table->editItem(table->item(row, name_column));
                auto* field = qobject_cast<QLineEdit*>(table->indexWidget(table->model()->index(row, name_column)));
                ASSERT_NE(field, nullptr);
                field->selectAll();
                toolkit_type(field, "Roof");
                press_return(field);
            } else {
                click_cell_box(table, table->model()->index(row_of(3), shown_column));
            }
        });
        if (!c.name) {
            s.then([&] {
                SCOPED_TRACE(c.what);
                EXPECT_EQ(get_LevelVisible(3), 0) << "the click missed the box";
                click_cell_box(table, table->model()->index(row_of(3), shown_column));
            });
            s.then([&] {
                SCOPED_TRACE(c.what);
                EXPECT_EQ(get_LevelVisible(3), 1);
                press_return(table);
            });
        } else {
            s.then([&] {
                SCOPED_TRACE(c.what);
                EXPECT_EQ(level_name(9), "Roof");
                EXPECT_EQ(plat::browser_edit_text(levels_list(), 9, Lvnm), std::nullopt) << "the cell is still open";
                QWidget* keys = QApplication::focusWidget();
                press_return(keys && table->isAncestorOf(keys) ? keys : table.data());
            });
        }
        s.then([&] {
            SCOPED_TRACE(c.what);
            EXPECT_TRUE(LevelBrowserShown());
            EXPECT_TRUE(table && table->window()->isVisible()) << "Return closed the window";
            EXPECT_EQ(get_LevelLocked(6), 1);
            EXPECT_EQ(level_name(9), c.name ? "Roof" : "Beams");
            EXPECT_EQ(plat::browser_cell(levels_list(), 9, Lvnm).text, c.name ? "Roof" : "Beams");
        });
        s.press("not!");
        s.then([&] {
            SCOPED_TRACE(c.what);
            expect_levels_as_opened();
        });
    }
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
}

// A line moved to hidden level 4 in Object Properties vanishes with a word
// on the message line; ticking the level's Shown box and Accept draws it
// again at once, marked on screen, so that it can be picked.
TEST_F(ViewWindows, AnObjectMovedToAHiddenLevelComesBackWhenTheLevelIsShown) {
    const auto path = line_drawing("moved.2d", 1);
    int with_line = 0;
    Session s;
    s.then([&] {
        with_line = drawn_pixels();
        EXPECT_GT(with_line, 10);
        indx = first_object_slot;
        setidle(1);
    });
    s.menu(kMyEditMenu, "OBpp");
    s.then([] {
        plat::set_item_text(front_control(15), "4");
        plat::post_command(plat::front_dialog(), four_cc("ok  "));
    });
    s.then([] {
        EXPECT_FALSE(plat::modal_running());
        get_info(first_object_slot);
        EXPECT_EQ(info.b[obj::level], 4);
        char said[256] = {};
        RetrieveCStringMessage(said);
        EXPECT_STREQ(said, "The object is now on level 4, which is hidden: Settings > Levels\xC9 shows it.");
    });
    s.menu(5, "STlv");
    s.then([] {
        EXPECT_EQ(plat::browser_cell(levels_list(), 4, Lvsh).check, 0);
        plat::post_browser_check(levels_list(), 4, Lvsh, 1);
    });
    s.press("ok  ");
    s.then([&] {
        EXPECT_EQ(get_LevelVisible(4), 1);
        EXPECT_GE(drawn_pixels(), with_line);
        EXPECT_EQ(get_on_screen(first_object_slot), 1);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
}

TEST_F(ViewWindows, ApplyIsWhereCancelReturnsTo) {
    const auto path = line_drawing("apply.2d");
    Session s;
    s.menu(5, "STlv");
    s.then([] {
        plat::post_browser_check(levels_list(), 3, Lvsh, 0);
        mark_offscreen();
    });
    s.press("Lvap");
    s.then([] {
        EXPECT_FALSE(mark_survived());
        EXPECT_EQ(drawn_pixels(), 0);
        EXPECT_TRUE(LevelBrowserShown());
        plat::post_browser_check(levels_list(), 3, Lvsh, 1);
        plat::post_browser_check(levels_list(), 12, Lvsh, 1);
    });
    s.press("not!");
    s.then([] {
        EXPECT_EQ(get_LevelVisible(3), 0);
        EXPECT_EQ(get_LevelVisible(12), 0);
        EXPECT_EQ(get_LevelVisible(1), 1);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
}

TEST_F(ViewWindows, ShowAllTicksEveryLevelAndAcceptKeepsItInLevelZero) {
    const auto path = line_drawing("all.2d");
    Session s;
    s.menu(5, "STlv");
    s.then([] {
        plat::set_item_value(front_control(3), 1);
        plat::post_command(plat::front_dialog(), four_cc("Lvsa"));
    });
    s.then([] {
        for (int level : {1, 2, 3, 117, 250}) {
            EXPECT_EQ(plat::browser_cell(levels_list(), level, Lvsh).check, 1) << level;
            EXPECT_FALSE(plat::browser_cell(levels_list(), level, Lvsh).editable) << level;
        }
        plat::post_browser_check(levels_list(), 3, Lvsh, 0);
    });
    s.press("ok  ");
    s.then([] {
        EXPECT_EQ(get_LevelVisible(0), 1);
        EXPECT_EQ(get_LevelVisible(3), 1);
        EXPECT_EQ(get_LevelVisible(2), 0);
        EXPECT_GT(drawn_pixels(), 10);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
}

TEST_F(ViewWindows, ALockGoesToEveryChosenLevelButTheCurrentOne) {
    const auto path = line_drawing("locks.2d");
    Session s;
    s.menu(5, "STlv");
    s.then([] {
        EXPECT_EQ(props_defs.level, 1);
        plat::post_browser_select(levels_list(), {1, 2, 3, 4, 5});
    });
    s.then([] {
        EXPECT_FALSE(plat::browser_cell(levels_list(), 1, Lvlc).editable);
        plat::post_browser_check(levels_list(), 4, Lvlc, 1);
        // The current level's box takes no click at all.
        plat::post_browser_check(levels_list(), 1, Lvlc, 1);
    });
    s.then([] {
        EXPECT_EQ(get_LevelLocked(1), 0);
        for (int level = 2; level <= 5; ++level) EXPECT_EQ(get_LevelLocked(level), 1) << level;
        EXPECT_EQ(get_LevelLocked(6), 0);
        EXPECT_EQ(plat::browser_cell(levels_list(), 1, Lvlc).check, 0);
        EXPECT_EQ(plat::browser_cell(levels_list(), 5, Lvlc).check, 1);
        // Outside the choice only the clicked level changes.
        plat::post_browser_check(levels_list(), 9, Lvlc, 1);
    });
    s.then([] {
        EXPECT_EQ(get_LevelLocked(9), 1);
        EXPECT_EQ(get_LevelLocked(8), 0);
    });
    s.press("ok  ");
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
}

TEST_F(ViewWindows, NamesAreKeptAsFifteenMacRomanBytes) {
    const auto path = line_drawing("names.2d");
    Session s;
    s.menu(5, "STlv");
    s.then([] {
        plat::post_browser_text(levels_list(), 2, Lvnm, "Ground floor plan view");
        plat::post_browser_text(levels_list(), 3, Lvnm, "Caf\xC3\xA9");
    });
    s.then([] {
        EXPECT_EQ(level_name(2), "Ground floor pl");
        EXPECT_EQ(level_name(3), "Caf\x8E");
        EXPECT_EQ(plat::browser_cell(levels_list(), 3, Lvnm).text, "Caf\xC3\xA9");
        EXPECT_EQ(plat::browser_cell(levels_list(), 2, Lvnm).text, "Ground floor pl");
    });
    s.press("ok  ");
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
}

// A name being typed when the close box hides Levels is taken, as the
// close box keeps every edit.
TEST_F(ViewWindows, ANameBeingTypedIsTakenWhenTheCloseBoxHidesTheWindow) {
    const auto path = line_drawing("pond.2d");
    static QPointer<QWidget> window;
    Session s;
    s.menu(5, "STlv");
    s.then([] {
        window = plat::dialog_widget(plat::front_dialog());
        auto* table = qobject_cast<QTableWidget*>(plat::item_widget(levels_list()));
        ASSERT_NE(table, nullptr);
        table->setCurrentCell(2, 1);
        table->editItem(table->item(2, 1));
        auto* field = qobject_cast<QLineEdit*>(table->indexWidget(table->model()->index(2, 1)));
        ASSERT_NE(field, nullptr);
        toolkit_type(field, "Pond");
    });
    s.then([] {
        EXPECT_EQ(level_name(3), "Level 3");
        window->close();  // its close box
    });
    s.then([] {});
    s.then([] {
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(level_name(3), "Pond");
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
}

// A name with a letter a drawing cannot store is said; the level keeps its
// name and the cell opens again holding what was typed. Names it can store
// are taken.
TEST_F(ViewWindows, ANameADrawingCannotStoreIsSaidAndOpenedAgain) {
    const auto path = line_drawing("nazwy.drw");
    Session s;
    s.menu(5, "STlv");
    s.then([] {
        answers().expect(GetMyLocalCFString(406, 157));
        plat::post_browser_text(levels_list(), 3, Lvnm, "Dzia\xC5\x82ka");
    });
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(level_name(3), "Level 3");
        EXPECT_EQ(plat::browser_cell(levels_list(), 3, Lvnm).text, "Level 3");
        EXPECT_EQ(plat::browser_edit_text(levels_list(), 3, Lvnm), std::optional<std::string>("Dzia\xC5\x82ka"));
        plat::post_browser_text(levels_list(), 3, Lvnm, "W\xC3\xB3zek");
        plat::post_browser_text(levels_list(), 5, Lvnm, "Konstrukcja");
    });
    s.then([] {
        EXPECT_EQ(level_name(3), "W\x97zek");
        EXPECT_EQ(level_name(5), "Konstrukcja");
        EXPECT_EQ(plat::browser_cell(levels_list(), 3, Lvnm).text, "W\xC3\xB3zek");
    });
    s.press("ok  ");
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
}

TEST_F(ViewWindows, SortingByNameIsByteOrderThenNumberAndByShownHiddenFirst) {
    const auto path = line_drawing("sort.2d");
    Session s;
    s.then([] {
        char a[] = "Aa", b[] = "AB", z[] = "~";
        set_LevelName(7, a);
        set_LevelName(4, a);
        set_LevelName(200, b);
        for (int level = 1; level < level_count; ++level)
            if (level != 7 && level != 4 && level != 200) set_LevelName(level, z);
    });
    s.menu(5, "STlv");
    s.then([] { plat::post_browser_sort(levels_list(), Lvnm); });
    s.then([] {
        const auto rows = plat::browser_rows(levels_list());
        ASSERT_EQ(rows.size(), 250u);
        EXPECT_EQ(std::vector<plat::BrowserItem>(rows.begin(), rows.begin() + 5),
                  (std::vector<plat::BrowserItem>{200, 4, 7, 1, 2}));
        plat::post_browser_sort(levels_list(), Lvsh);
    });
    s.then([] {
        const auto rows = plat::browser_rows(levels_list());
        ASSERT_EQ(rows.size(), 250u);
        EXPECT_EQ(std::vector<plat::BrowserItem>(rows.begin(), rows.begin() + 3), (std::vector<plat::BrowserItem>{2, 4, 5}));
        EXPECT_EQ(std::vector<plat::BrowserItem>(rows.end() - 2, rows.end()), (std::vector<plat::BrowserItem>{1, 3}));
    });
    s.press("not!");
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
}

TEST_F(ViewWindows, OpeningADrawingReloadsTheShownLevelNames) {
    const auto first = line_drawing("first.2d");
    const auto second = line_drawing("second.2d", 1);
    {
        // The second drawing's names, in its fork.
        std::vector<std::uint8_t> names(level_table_bytes, 0);
        for (int level = 1; level < level_count; ++level)
            std::snprintf(reinterpret_cast<char*>(names.data()) + level * level_name_bytes, level_name_bytes, "Storey %d",
                          level);
        plat::ResourceFork fork;
        ASSERT_TRUE(fork.put(levels_resource_type, levels_resource_id, "levels", names));
        ASSERT_EQ(fork.save(plat::FileRef{second}), plat::noErr);
    }
    Session s;
    s.menu(5, "STlv");
    s.then([&] {
        EXPECT_EQ(plat::browser_cell(levels_list(), 6, Lvnm).text.find("Storey"), std::string::npos);
        open_from_outside(second);
    });
    s.then([] {
        ASSERT_TRUE(LevelBrowserShown());
        EXPECT_EQ(plat::browser_cell(levels_list(), 6, Lvnm).text, "Storey 6");
        EXPECT_EQ(plat::browser_cell(levels_list(), 250, Lvnm).text, "Storey 250");
    });
    s.press("not!");
    EXPECT_EQ(s.run({first.string()}), 0);
}

// Cancel after another drawing was opened returns to that drawing's levels,
// not to those the window was shown with.
TEST_F(ViewWindows, CancelAfterOpeningAnotherDrawingKeepsItsOwnLevels) {
    const auto first = line_drawing("old.2d");
    const auto second = line_drawing("new.2d", 1);
    Session s;
    s.then([] {
        char name[] = "OldWalls";
        set_LevelName(7, name);
        set_LevelVisible(2, 1);
        judge_unchanged_now();
    });
    s.menu(5, "STlv");
    s.then([&] {
        EXPECT_EQ(plat::browser_cell(levels_list(), 7, Lvnm).text, "OldWalls");
        open_from_outside(second);
    });
    s.then([] {
        ASSERT_TRUE(LevelBrowserShown());
        EXPECT_EQ(plat::browser_cell(levels_list(), 2, Lvsh).check, 0);
    });
    s.press("not!");
    s.then([] {
        EXPECT_FALSE(LevelBrowserShown());
        char name[level_name_bytes] = {};
        EXPECT_STREQ(get_LevelName(7, name), "Level 7");
        EXPECT_EQ(get_LevelVisible(2), 0);
        EXPECT_EQ(get_LevelVisible(1), 1);
        EXPECT_EQ(get_LevelVisible(3), 1);
        // What is drawn is what the levels say: the line on level 1.
        EXPECT_GT(drawn_pixels(), 10);
    });
    EXPECT_EQ(s.run({first.string()}), 0);
}

// ---- Level Selection ----

namespace {

// Levels first to last, every step-th.
std::vector<plat::BrowserItem> levels_by(plat::BrowserItem first, plat::BrowserItem step) {
    std::vector<plat::BrowserItem> v;
    for (plat::BrowserItem l = first; l <= 250; l += step) v.push_back(l);
    return v;
}

}  // namespace

// Levels 3, 6 ... 249 are shown, the rest hidden; 9 is named "Walls", 200
// (hidden) "Roof". Show All (level 0) shows every level whatever its own bit.
TEST_F(ViewWindows, LevelSelectionPicksAcceptsAndKeepsTheLevelOtherwise) {
    const std::vector<plat::BrowserItem> all = levels_by(1, 1), shown = levels_by(3, 3);
    const struct {
        bool only_visible, show_all;
        std::vector<plat::BrowserItem> choose;  // empty: leave the choice alone
        std::uint32_t how;                      // the command, or 0 for the close box
        std::uint16_t given, picked;
        const std::vector<plat::BrowserItem>& listed;
    } cases[] = {
        {false, false, {17}, four_cc("ok  "), 3, 17, all},
        {false, false, {17}, four_cc("not!"), 3, 3, all},
        {false, false, {17}, 0, 3, 3, all},
        {false, false, {}, four_cc("ok  "), 9, 9, all},
        // Kept for the next pick: the given level is hidden, so not chosen.
        {true, false, {}, four_cc("ok  "), 2, 2, shown},
        // Every level is visible: the hidden ones are listed and may be picked.
        {true, true, {200}, four_cc("ok  "), 2, 200, all},
    };
    init_levels();
    char walls[] = "Walls", roof[] = "Roof";
    set_LevelName(9, walls);
    set_LevelName(200, roof);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.how << (c.show_all ? " with Show All" : ""));
        for (int level = 1; level < level_count; ++level) set_LevelVisible(level, level % 3 == 0);
        set_LevelVisible(0, c.show_all ? 1 : 0);
        Session s;
        s.then([&] {
            plat::Dialog* d = plat::front_dialog();
            ASSERT_NE(d, nullptr);
            if (!c.only_visible) {
                EXPECT_EQ(plat::browser_selection(front_control(4)), (std::vector<plat::BrowserItem>{c.given}));
            }
            if (c.only_visible) {
                plat::set_item_value(front_control(3), 1);
                plat::post_command(d, four_cc("Lsvo"));
            }
        });
        s.then([&] {
            EXPECT_EQ(plat::browser_rows(front_control(4)), c.listed);
            EXPECT_EQ(plat::browser_cell(front_control(4), 9, Lvnm).text, "Walls");
            if (c.listed == all) {
                EXPECT_EQ(plat::browser_cell(front_control(4), 200, Lvnm).text, "Roof");
            }
            if (!c.choose.empty()) plat::post_browser_select(front_control(4), c.choose);
        });
        s.then([&] {
            plat::Dialog* d = plat::front_dialog();
            if (c.how)
                plat::post_command(d, c.how);
            else
                plat::dialog_widget(d)->close();
        });
        std::uint16_t level = c.given;
        int status = -1;
        s.drive([&] { status = LevelSelection(&level); });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(level, c.picked);
        EXPECT_EQ(plat::front_dialog(), nullptr);
    }
    // The names and levels as the next start finds them.
    term_levels();
    set_LevelVisible(0, 0);
}

// ---- Current and base window setup ----

namespace {

int content_height() { return plat::window_port(whichdrawWindow())->port_rect().bottom; }

// A double click on button n of the window strip (the option key doubles a click).
void double_click_strip(int n) {
    objopts->dblclick_mode = 1;
    post_click(plat::Point{static_cast<std::int16_t>(content_height() - 5), static_cast<std::int16_t>((n - 1) * 15 + 6)},
               plat::optionKey);
}

double field_value(int id) {
    double v = -1;
    GetRealValueFromEditTextControl(front_control(id), &v, -1e9, 1e9, 1);
    return v;
}

void type_into(int id, const std::string& text) { plat::set_item_text(front_control(id), text); }

ObjectRec slot_record(int slot) {
    get_info(static_cast<std::int16_t>(slot));
    return info;
}

// The 0-10 view of a drawing area three quarters as high as wide.
void quarter_view() {
    aspectratio = 0.75;
    cur_win = WindowRec{0, 10, 0, 7.5};
    judge_unchanged_now();
}

}  // namespace

TEST_F(ViewWindows, TheCurrentWindowKeepsItsProportionsAndSavesANamedView) {
    Session s;
    s.then(quarter_view);
    s.then([] { double_click_strip(4); });
    s.then(note_opened);
    s.then([] {
        ASSERT_NE(plat::front_dialog(), nullptr);
        EXPECT_EQ(field_value(3), 0);
        EXPECT_EQ(field_value(4), 10);
        EXPECT_EQ(field_value(10), 7.5);
        EXPECT_EQ(plat::item_hilite(front_control(9)), 255);  // nothing to delete
        type_into(4, "20");
        plat::post_focus_loss(front_control(4));
    });
    s.then([] {
        EXPECT_EQ(field_value(10), 15);
        type_into(6, "plan");
    });
    s.press("Cwsv");
    s.then([] {
        const ObjectRec r = slot_record(7);
        EXPECT_EQ(rec_word0(r), 9);
        EXPECT_EQ(rec_f64(r, 2), 0);
        EXPECT_EQ(rec_f64(r, 10), 20);
        EXPECT_EQ(rec_f64(r, 18), 0);
        EXPECT_EQ(rec_f64(r, 26), 15);
        EXPECT_STREQ(rec_str(r, 34), "plan");
        EXPECT_TRUE(drawing_changed());
        EXPECT_EQ(plat::item_hilite(front_control(9)), 0);
        EXPECT_EQ(plat::browser_rows(front_control(7)), (std::vector<plat::BrowserItem>{7}));
        EXPECT_EQ(plat::browser_cell(front_control(7), 7, four_cc("Cwwn")).text, "plan");
        type_into(10, "99");
    });
    s.press("ok  ");
    s.then([] {
        EXPECT_TRUE(opened_gone());
        EXPECT_EQ(cur_win.xl, 0);
        EXPECT_EQ(cur_win.xr, 20);
        EXPECT_EQ(cur_win.yb, 0);
        EXPECT_EQ(cur_win.yt, 15);
    });
    EXPECT_EQ(s.run(), 0);
}

TEST_F(ViewWindows, AViewOfNoWidthIsRefusedBySaveAndOk) {
    Session s;
    s.then(quarter_view);
    s.then([] { double_click_strip(4); });
    s.then(note_opened);
    s.then([] {
        type_into(3, "0");
        type_into(4, "0");
        type_into(6, "flat");
        answers().expect("out of range", 1);
        answers().expect("out of range", 1);
    });
    s.press("Cwsv");
    s.press("ok  ");
    s.then([] {
        EXPECT_FALSE(opened_gone());
        EXPECT_EQ(rec_word0(slot_record(7)), 0);
        EXPECT_EQ(didsomething, 0);
        EXPECT_EQ(cur_win.xr, 10);
        // Unreadable text reads as 0 too.
        type_into(4, "ten");
        answers().expect("out of range", 1);
    });
    s.press("ok  ");
    s.press("not!");
    s.then([] {
        EXPECT_TRUE(opened_gone());
        EXPECT_EQ(cur_win.xr, 10);
    });
    EXPECT_EQ(s.run(), 0);
}

TEST_F(ViewWindows, NamedViewsTakeTheFreeSlotsAndLeaveAPlotSpecificationAlone) {
    for (const bool with_plot : {false, true}) {
        SCOPED_TRACE(with_plot);
        DrawingFile d;
        d.default_settings(3);
        if (with_plot) d.views.push_back(plot_spec("P1", 1, 9, 2, 8));
        const auto path = scratch_dir() / "views.2d";
        d.write(path);
        const int room = with_plot ? 28 : 29;
        Session s;
        s.then(quarter_view);
        s.then([] { double_click_strip(4); });
        s.then(note_opened);
        for (int i = 1; i <= room + 1; ++i) {
            s.then([i, room] {
                type_into(6, "v" + std::to_string(i));
                if (i == room + 1) answers().expect("no free place for \"v" + std::to_string(i) + "\"", 1);
            });
            s.press("Cwsv");
        }
        s.then([&, room] {
            const auto rows = plat::browser_rows(front_control(7));
            EXPECT_EQ(rows.size(), static_cast<std::size_t>(room));
            EXPECT_EQ(rows.front(), with_plot ? 8u : 7u);
            EXPECT_EQ(rows.back(), 35u);
            EXPECT_STREQ(rec_str(slot_record(35), 34), ("v" + std::to_string(room)).c_str());
            if (with_plot) {
                EXPECT_EQ(rec_kind(slot_record(7)), 10);
                // A plot specification's name is no named view's.
                type_into(6, "P1");
            }
        });
        if (with_plot) {
            s.press("Cwdl");
            s.then([] {
                EXPECT_EQ(rec_kind(slot_record(7)), 10);
                EXPECT_EQ(rec_f64(slot_record(7), 2), 1);
            });
        }
        s.press("not!");
            EXPECT_EQ(s.run({path.string()}), 0);
    }
}

TEST_F(ViewWindows, ReplacingDeletingAndGoingToNamedViews) {
    DrawingFile d;
    d.default_settings(3);
    d.views.push_back(named_window("plan", 2, 12, 1, 8.5));
    const auto path = scratch_dir() / "named.2d";
    d.write(path);
    Session s;
    s.then(quarter_view);
    s.then([] { double_click_strip(4); });
    s.then(note_opened);
    s.then([] {
        EXPECT_EQ(plat::browser_rows(front_control(7)), (std::vector<plat::BrowserItem>{7}));
        type_into(3, "-4");
        type_into(4, "6");
        type_into(5, "2");
        type_into(10, "9.5");
        type_into(6, "plan");
        answers().expect("A named view of this name", 2);  // Cancel
    });
    s.press("Cwsv");
    s.then([] {
        EXPECT_EQ(rec_f64(slot_record(7), 2), 2);
        EXPECT_EQ(didsomething, 0);
        answers().expect("A named view of this name", 1);  // Yes
    });
    s.press("Cwsv");
    s.then([] {
        const ObjectRec r = slot_record(7);
        EXPECT_EQ(rec_f64(r, 2), -4);
        EXPECT_EQ(rec_f64(r, 10), 6);
        EXPECT_EQ(rec_f64(r, 18), 2);
        EXPECT_EQ(rec_f64(r, 26), 9.5);
        EXPECT_STREQ(rec_str(r, 34), "plan");
        EXPECT_EQ(rec_word0(slot_record(8)), 0);
        EXPECT_TRUE(drawing_changed());
        EXPECT_EQ(plat::browser_rows(front_control(7)), (std::vector<plat::BrowserItem>{7}));
        type_into(6, "elevation");
    });
    s.press("Cwsv");
    s.then([] {
        // The alert window, over the setup.
        EXPECT_EQ(plat::item_text(front_control(2)), "This text is too long: type at most 7 characters.");
    });
    s.press("ok  ");
    s.then([] {
        EXPECT_EQ(rec_word0(slot_record(8)), 0);
        type_into(6, "side");
    });
    s.press("Cwsv");
    s.then([] {
        EXPECT_EQ(plat::browser_rows(front_control(7)), (std::vector<plat::BrowserItem>{7, 8}));
        type_into(6, "planXYZW");  // only its first 7 bytes are looked for
    });
    s.press("Cwdl");
    s.then([] {
        EXPECT_EQ(rec_word0(slot_record(8)), 9);
        type_into(6, "plan");
    });
    s.press("Cwdl");
    s.then([] {
        const ObjectRec r = slot_record(7);
        EXPECT_TRUE(std::all_of(r.b, r.b + 128, [](std::uint8_t b) { return b == 0; }));
        EXPECT_EQ(plat::item_hilite(front_control(9)), 0);
        type_into(6, "side");
    });
    s.press("Cwdl");
    s.then([] {
        EXPECT_TRUE(plat::browser_rows(front_control(7)).empty());
        EXPECT_EQ(plat::item_hilite(front_control(9)), 255);
        type_into(6, "east");
        type_into(3, "3");
        type_into(4, "7");
    });
    s.press("Cwsv");
    s.then([] {
        type_into(3, "100");
        plat::post_browser_double_click(front_control(7), 7);
    });
    s.then([] {
        EXPECT_TRUE(opened_gone());
        EXPECT_EQ(cur_win.xl, 3);
        EXPECT_EQ(cur_win.xr, 7);
        EXPECT_EQ(cur_win.yb, 2);
        EXPECT_EQ(cur_win.yt, 5);  // 2 + 4 x 0.75, not the stored 9.5
    });
    EXPECT_EQ(s.run({path.string()}), 0);
}

TEST_F(ViewWindows, TheBaseWindowTakesTheCurrentViewAndKeepsItsTypedTop) {
    Session s;
    s.then([] {
        quarter_view();
        cur_win = WindowRec{-3, 5, 2, 8};
        bse_win = WindowRec{0, 30, 0, 22.5};
    });
    s.then([] { double_click_strip(1); });
    s.then(note_opened);
    s.then([] {
        EXPECT_EQ(field_value(4), 0);
        EXPECT_EQ(field_value(6), 30);
        EXPECT_EQ(field_value(7), 22.5);
    });
    s.press("Bwcw");
    s.then([] {
        EXPECT_EQ(field_value(4), -3);
        EXPECT_EQ(field_value(6), 5);
        EXPECT_EQ(field_value(5), 2);
        EXPECT_EQ(field_value(7), 8);
        type_into(7, "11.25");
    });
    s.press("ok  ");
    s.then([] {
        EXPECT_TRUE(opened_gone());
        EXPECT_EQ(bse_win.xl, -3);
        EXPECT_EQ(bse_win.xr, 5);
        EXPECT_EQ(bse_win.yb, 2);
        EXPECT_EQ(bse_win.yt, 11.25);
        // The base view shown, its top from the drawing area's proportions.
        EXPECT_EQ(cur_win.xl, -3);
        EXPECT_EQ(cur_win.xr, 5);
    });
    EXPECT_EQ(s.run(), 0);
}

namespace {

QLineEdit* edge(int id) { return qobject_cast<QLineEdit*>(plat::item_widget(front_control(id))); }

// The field that has the keys, with all of its text selected.
void expect_keys_in(int id) {
    ASSERT_EQ(plat::focus_item(plat::front_dialog()), front_control(id)) << "field " << id;
    EXPECT_FALSE(edge(id)->text().isEmpty()) << "field " << id;
    EXPECT_EQ(edge(id)->selectedText(), edge(id)->text()) << "field " << id;
}

}  // namespace

// Each edge reached by Tab (the first one as the window opens) has its text
// selected, so what is typed replaces it; the top, reached after the
// others, follows them at the drawing area's proportions of 0.625.
TEST_F(ViewWindows, TabSelectsEachEdgeSoThatTypingReplacesIt) {
    const struct {
        const char* what;
        int strip_button;
        ViewFields ids;
        const WindowRec* kept;
        bool typed_top_kept;
    } windows[] = {{"current window", 4, {3, 4, 5, 10}, &cur_win, false},
                   {"base window", 1, {4, 6, 5, 7}, &bse_win, true}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.what);
        Session s;
        s.then([] {
            aspectratio = 0.625;
            cur_win = bse_win = WindowRec{-2.5, 13.5, 1.25, 11.25};
        });
        s.then([&] { double_click_strip(w.strip_button); });
        s.then(note_opened);
        const std::pair<int, const char*> typed[] = {{w.ids.left, "7"}, {w.ids.right, "27"}, {w.ids.bottom, "3"}};
        for (const auto& [id, text] : typed) {
            s.then([id, text] {
                expect_keys_in(id);
                toolkit_type(edge(id), text);
            });
            s.then([id, text] {
                EXPECT_EQ(edge(id)->text().toStdString(), text);
                toolkit_key(edge(id), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
            });
        }
        s.then([&] {
            expect_keys_in(w.ids.top);
            EXPECT_DOUBLE_EQ(field_value(w.ids.top), 15.5);  // 3 + (27 - 7) x 0.625
            EXPECT_DOUBLE_EQ(field_value(w.ids.left), 7);
            toolkit_type(edge(w.ids.top), "7");
        });
        s.then([&] { EXPECT_EQ(edge(w.ids.top)->text().toStdString(), "7"); });
        s.press("ok  ");
        s.then([&] {
            EXPECT_TRUE(opened_gone());
            EXPECT_EQ(w.kept->xl, 7);
            EXPECT_EQ(w.kept->xr, 27);
            EXPECT_EQ(w.kept->yb, 3);
            EXPECT_EQ(w.kept->yt, w.typed_top_kept ? 7 : 15.5);
        });
        EXPECT_EQ(s.run(), 0);
    }
}

// Keys typed, then a click, all before the program reads them (a busy
// machine, a quick hand): the keys go to the field they were typed into,
// not to the place the click gave the keys to. A Tab among them moves them
// on as it would have, and the click still has the last word.
TEST_F(ViewWindows, KeysTypedBeforeAClickGoToTheFieldTheyWereTypedInto) {
    const struct {
        const char* what;
        int typed_in;
        std::vector<const char*> keys;  // "\t": Tab
        int clicked;                    // 8: Save
        std::vector<std::pair<int, const char*>> after;
        int keys_after;  // the field with the keys then (0: none)
    } cases[] = {
        {"name, then Save", 6, {"front"}, 8, {{6, "front"}}, 0},
        {"name, then x right", 6, {"plan"}, 4, {{6, "plan"}, {4, "13.5"}}, 4},
        {"x left, Tab, x right, then the name", 3, {"7", "\t", "27"}, 6, {{3, "7"}, {4, "27"}, {6, ""}}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.then([] {
            aspectratio = 0.625;
            cur_win = WindowRec{-2.5, 13.5, 1.25, 11.25};
            for (std::int16_t slot = 7; slot <= 35; ++slot) {
                get_info(slot);
                zero_info(info);
                put_info(slot);
            }
        });
        s.then([] { double_click_strip(4); });
        s.then(note_opened);
        s.then([&] {
            // The window opens with the keys in x left, its text selected.
            if (plat::focus_item(plat::front_dialog()) != front_control(c.typed_in)) toolkit_click(edge(c.typed_in));
        });
        s.then([&] {
            ASSERT_EQ(plat::focus_item(plat::front_dialog()), front_control(c.typed_in));
            for (const char* k : c.keys) {
                if (std::strcmp(k, "\t") == 0)
                    toolkit_key(edge(c.typed_in), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
                else
                    toolkit_type(plat::item_widget(plat::focus_item(plat::front_dialog())), k);
            }
            toolkit_click(plat::item_widget(front_control(c.clicked)));
        });
        s.then([&] {
            for (const auto& [id, text] : c.after) {
                if (id == 6)
                    EXPECT_EQ(edge(id)->text().toStdString(), text);
                else
                    EXPECT_DOUBLE_EQ(field_value(id), std::atof(text)) << "field " << id;
            }
            if (c.keys_after) {
                EXPECT_EQ(plat::focus_item(plat::front_dialog()), front_control(c.keys_after));
            }
            if (c.clicked == 8) {
                EXPECT_STREQ(rec_str(slot_record(7), 34), "front");
            }
        });
        s.press("not!");
        s.then([] { EXPECT_TRUE(opened_gone()); });
        EXPECT_EQ(s.run(), 0);
    }
}

// ---- Kept with the drawing ----

TEST_F(ViewWindows, ADrawingSavedWithANamedViewAndAHiddenLevelReopensWithBoth) {
    const auto path = line_drawing("kept.2d");
    {
        Session s;
        s.menu(5, "STlv");
        s.then([] {
            plat::post_browser_check(levels_list(), 3, Lvsh, 0);
            plat::post_browser_text(levels_list(), 3, Lvnm, "Walls");
        });
        s.press("ok  ");
        s.then(quarter_view);
        s.then([] { double_click_strip(4); });
        s.then([] {
            type_into(3, "1.5");
            type_into(4, "13.5");
            type_into(5, "-2");
            type_into(6, "front");
            plat::post_focus_loss(front_control(5));
        });
        s.press("Cwsv");
        s.press("ok  ");
        s.then([] { file_dialogs().expect_save(scratch_dir() / "kept"); });
        s.menu(1, "svas");
        s.then([] { EXPECT_TRUE(file_dialogs().done()); });
        EXPECT_EQ(s.run({path.string()}), 0);
    }
    Session s;
    s.then([] {
        EXPECT_EQ(get_LevelVisible(3), 0);
        EXPECT_EQ(get_LevelVisible(1), 1);
        EXPECT_EQ(level_name(3), "Walls");
        EXPECT_EQ(drawn_pixels(), 0);
        const ObjectRec r = slot_record(7);
        EXPECT_EQ(rec_word0(r), 9);
        EXPECT_STREQ(rec_str(r, 34), "front");
        EXPECT_EQ(rec_f64(r, 2), 1.5);
        EXPECT_EQ(rec_f64(r, 10), 13.5);
        EXPECT_EQ(rec_f64(r, 18), -2);
        EXPECT_EQ(rec_f64(r, 26), 7);  // -2 + 12 x 0.75
    });
    EXPECT_EQ(s.run({(scratch_dir() / "kept.drw").string()}), 0);
}

TEST_F(ViewWindows, TheCloseBoxOfLevelsKeepsTheEditsAndMarksTheDrawingChanged) {
    const auto path = line_drawing("close.2d");
    Session s;
    s.then([] { judge_unchanged_now(); });
    s.menu(5, "STlv");
    s.then([] {
        note_opened();
        plat::post_browser_check(levels_list(), 3, Lvsh, 0);
        plat::post_browser_check(levels_list(), 8, Lvlc, 1);
    });
    s.then([] { plat::dialog_widget(g_opened)->close(); });
    s.then([] {
        EXPECT_FALSE(LevelBrowserShown());
        EXPECT_EQ(get_LevelVisible(3), 0);
        EXPECT_EQ(get_LevelLocked(8), 1);
        EXPECT_EQ(didsomething, 1);
        // Not redrawn: the line is still on the screen.
        EXPECT_GT(drawn_pixels(), 10);
    });
    // Shown again, the window starts from the kept edits.
    s.menu(5, "STlv");
    s.then([] { EXPECT_EQ(plat::browser_cell(levels_list(), 3, Lvsh).check, 0); });
    s.press("not!");
    s.then([] { EXPECT_EQ(get_LevelVisible(3), 0); });
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
}

// New objects sent to a hidden level, typed in the Properties palette or by
// hiding their level in Levels, are told of once; nothing is refused.
TEST_F(ViewWindows, NewObjectsSentToAHiddenLevelAreToldOnce) {
    const auto path = line_drawing("new-level.2d");  // levels 1 and 3 shown
    const auto said = [] {
        char text[256] = {};
        RetrieveCStringMessage(text);
        return std::string(text);
    };
    // A press in the level field, its text selected, the digit typed.
    const auto type_level = [](char digit) {
        ControlRef level = GrabCRef(properties_palette(), 0, 15);
        toolkit_click(plat::item_widget(level));
        plat::select_item_text(level, 0, 32767);
        post_key(digit);
    };
    Session s;
    // The digit of a hidden level typed, and the word said of it.
    const auto type_hidden = [&](char digit) {
        s.then([&, digit] {
            mac_pr_text("");
            type_level(digit);
        });
        s.then([] {});
        s.then([&, digit] {
            EXPECT_EQ(props_defs.level, digit - '0');
            EXPECT_EQ(said(), std::string("New objects go to level ") + digit +
                                  ", which is hidden: Settings > Levels\xC9 shows it.");
        });
    };
    s.menu(kMyPaletteMenu, "PLpp");
    type_hidden('6');
    s.then([&] {
        // Read again, the same level says nothing more.
        mac_pr_text("");
        plat::post_command(properties_palette(), four_cc("Pphv"));
    });
    s.then([&] {
        EXPECT_EQ(said(), "");
        type_level('3');
    });
    s.then([] {});
    s.then([&] {
        EXPECT_EQ(props_defs.level, 3);
        EXPECT_EQ(said(), "");  // a shown level
    });
    s.menu(5, "STlv");
    s.then([] { plat::post_browser_check(levels_list(), 3, Lvsh, 0); });
    s.press("ok  ");
    s.then([&] {
        EXPECT_EQ(get_LevelVisible(3), 0);
        EXPECT_EQ(props_defs.level, 3);
        EXPECT_EQ(said(), "New objects go to level 3, which is hidden: Settings > Levels\xC9 shows it.");
    });
    // Level 1, the first, hidden in Levels, then typed.
    s.menu(5, "STlv");
    s.then([] { plat::post_browser_check(levels_list(), 1, Lvsh, 0); });
    s.press("ok  ");
    s.then([] { EXPECT_EQ(get_LevelVisible(1), 0); });
    type_hidden('1');
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
}
