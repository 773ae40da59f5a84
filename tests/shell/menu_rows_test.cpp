// The menu rows: every item of the menu bar has its row, and the items'
// check marks and enabled states, read back from the menus themselves,
// follow the palettes, the group mode, the selection and a running command.
#include <gtest/gtest.h>

#include <QWidget>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/command_loop.h"
#include "base/menu_items.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/menus.h"
#include "platform/ui/windows_qt.h"
#include "shell/menu_handler.h"
#include "shell/palette_table.h"
#include "shell/restraints_palette.h"
#include "shell/tool_palette.h"
#include "store/files.h"
#include "store/object_walk.h"
#include "store/selection_state.h"
#include "store/units.h"
#include "tests/support/drawing_file.h"
#include "tests/support/harness.h"
#include "tests/support/menu_bar.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::code_text;
using drav::test::layout_codes;
using drav::test::Session;

namespace {

// Every row, the palettes' included, as (menu, code).
std::vector<std::pair<std::uint32_t, std::uint32_t>> all_rows() {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rows;
    for (const MenuRow& r : menu_rows()) rows.emplace_back(r.menu, r.code);
    for (const PaletteRow& r : palette_rows())
        if (r.command != 0) rows.emplace_back(kMyPaletteMenu, r.command);
    return rows;
}

// The items the states below watch, and what each shows in one state:
// the Edit items and the hatch item that the idle state enables, and the
// Palette menu's marks.
const char* const enabling[] = {"cut ", "copy", "clea", "OBdp", "OBpp", "OBgm", "OBrt",
                                "OBhn", "OBpv", "sall", "OBud", "past", "PLht"};
const char* const marking[] = {"PLtl", "PLco", "PLcn", "PLcs", "PLdm", "PLms", "PLpp", "PLin", "PLlb", "PLht"};

struct Shown {
    const char* state;
    std::set<std::string> enabled;  // of `enabling`
    std::set<std::string> checked;  // of `marking`
};

std::uint32_t cc(const std::string& c) {
    return (std::uint32_t(std::uint8_t(c[0])) << 24) | (std::uint32_t(std::uint8_t(c[1])) << 16) |
           (std::uint32_t(std::uint8_t(c[2])) << 8) | std::uint32_t(std::uint8_t(c[3]));
}

std::uint32_t menu_of(const std::string& code) { return code.rfind("PL", 0) == 0 ? kMyPaletteMenu : kMyEditMenu; }

void expect_shown(const Shown& want) {
    for (const char* c : enabling)
        EXPECT_EQ(plat::menu_item_enabled(static_cast<int>(menu_of(c)), cc(c)), want.enabled.count(c) == 1)
            << want.state << ": enabled '" << c << "'";
    for (const char* c : marking)
        EXPECT_EQ(plat::menu_item_mark(4, cc(c)) != plat::noMark, want.checked.count(c) == 1)
            << want.state << ": checked '" << c << "'";
}

// The palettes a fresh start opens.
const std::set<std::string> start_palettes = {"PLtl", "PLco", "PLms"};
const std::set<std::string> on_the_selection = {"cut ", "copy", "clea", "OBdp", "OBpp", "OBgm", "OBrt", "OBhn", "OBpv"};

std::set<std::string> with(std::set<std::string> a, const std::set<std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

}  // namespace

// A new item needs only its action in the layout and its row: nothing
// counts them.
TEST(MenuRows, EveryItemOfTheMenuBarHasOneRowAndEveryRowIsAnItemOfItsMenu) {
    Session s;
    s.then([] {
        const std::vector<std::string> codes = layout_codes();
        ASSERT_FALSE(codes.empty());
        std::map<std::string, int> rows_of;
        for (const auto& [menu, code] : all_rows()) {
            ++rows_of[code_text(code)];
            EXPECT_TRUE(plat::menu_item_exists(static_cast<int>(menu), code))
                << "'" << code_text(code) << "' is no item of menu " << menu;
        }
        // The pump serves 'quit' itself.
        for (const std::string& c : codes) {
            if (c == "quit") continue;
            EXPECT_EQ(rows_of[c], 1) << "rows of '" << c << "'";
        }
        EXPECT_EQ(rows_of.count("quit"), 0u);
    });
    EXPECT_EQ(s.run(), 0);
}

// A drawing in feet with one slanted line off the origin; the Edit items
// and the Palette menu's marks, state after state. Select All, Undelete and
// the hatch item are only ever enabled by an idle program: a change that
// leaves them without objects to act on, and no command in between, leaves
// them as they were.
TEST(MenuRows, TheItemsFollowThePalettesTheGroupModeTheSelectionAndARunningCommand) {
    test::DrawingFile d;
    d.default_settings(uc_foot_inches);
    d.objects.push_back(test::line_record(3.25, 7.5, 6, 2.5));
    const auto path = test::scratch_dir() / "feet.drw";
    d.write(path);

    const std::set<std::string> idle_with_line = with(on_the_selection, {"sall", "past", "PLht"});
    Session s;
    s.then([] { objopts->dblclick_mode = 1; });  // the group square takes one click
    s.then([&] {
        expect_shown({"the drawing opened, object mode", idle_with_line, start_palettes});
        plat::post_item_hit(addDPtr, tool_group);
    });
    s.then([] {
        ASSERT_EQ(macgroup, 1);
        expect_shown({"group mode, nothing in the group", {"sall", "past", "PLht"}, start_palettes});
    });
    s.menu(kMyEditMenu, "sall");
    s.then([&] {
        expect_shown({"group mode, the line in the group", idle_with_line, start_palettes});
        plat::post_item_hit(addDPtr, tool_group);
    });
    s.menu(kMyPaletteMenu, "PLcn");
    s.then([&] {
        ASSERT_EQ(macgroup, 0);
        expect_shown({"object mode, restraints shown", idle_with_line, with(start_palettes, {"PLcn"})});
        plat::dialog_widget(locDPtr)->close();  // its close box
    });
    s.then([&] { expect_shown({"restraints closed by the close box", idle_with_line, start_palettes}); });
    s.menu(kMyPaletteMenu, "PLht");
    s.then([&] {
        expect_shown({"hatch shown", idle_with_line, with(start_palettes, {"PLht"})});
        plat::post_item_hit(addDPtr, tool_line);
    });
    s.then([] {
        ASSERT_EQ(addnum, tool_line);
        ASSERT_NE(there_are_objects(), 0);
        expect_shown(
            {"a line command waits for its first point, the line selected", {"past"}, with(start_palettes, {"PLht"})});
    });
    s.key('Q');
    s.then([&] {
        ASSERT_EQ(addnum, tool_select);
        expect_shown({"the command ended, the line selected", idle_with_line, with(start_palettes, {"PLht"})});
    });
    s.menu(kMyEditMenu, "clea");
    s.then([] {
        expect_shown({"the line cleared", {"sall", "OBud", "past", "PLht"}, with(start_palettes, {"PLht"})});
        plat::post_item_hit(addDPtr, tool_line);
    });
    s.then([] {
        ASSERT_EQ(addnum, tool_line);
        // The hatch palette hides while the command runs; its item stays checked.
        expect_shown({"a line command waits for its first point", {"past"}, with(start_palettes, {"PLht"})});
    });
    s.key('Q');
    s.then([] {
        ASSERT_EQ(addnum, tool_select);
        expect_shown({"the command ended, nothing drawn", {"OBud", "past"}, with(start_palettes, {"PLht"})});
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
}
