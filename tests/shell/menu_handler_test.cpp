// Chosen menu items: every code of the menu bar reaches the command handler
// and is either served or kept disabled; Do_command hands the choice on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/menu_items.h"
#include "api/custom_event.h"
#include "platform/core/process.h"
#include "platform/ui/menus.h"
#include "shell/menu_handler.h"
#include "shell/message_palette.h"
#include "shell/tool_palette.h"
#include "store/files.h"
#include "store/undo.h"
#include "tests/support/harness.h"
#include "tests/support/menu_bar.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::code_text;
using drav::test::layout_codes;
using drav::test::Session;

namespace {

// What the modules were told last.
std::vector<CustomEventRec> g_heard;
void listening_module(CustomEventRec* rec) {
    if (rec->code == 1) g_heard.push_back(*rec);
}

}  // namespace

// Every action of the menu bar has its handler and every handler its
// action, however many there are.
TEST(MenuHandler, ServesEveryCodeOfTheMenuBarButQuitAndSubmenus) {
    const std::vector<std::string> codes = layout_codes();
    ASSERT_FALSE(codes.empty());
    // Not the handler's: the quit event and the three submenu entries. No
    // item stays grey for want of anything to serve it.
    const std::set<std::string> others = {"quit", "OBrt", "OBhn", "OBpv"};
    std::set<std::string> expected;
    for (const std::string& c : codes)
        if (!others.count(c)) expected.insert(c);
    std::set<std::string> served;
    for (int i = 0; i < menu_command_count(); ++i) served.insert(code_text(menu_command_code(i)));
    EXPECT_EQ(served.size(), static_cast<std::size_t>(menu_command_count())) << "a code served twice";
    EXPECT_EQ(served, expected);
    // Each action once in the menu bar.
    EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), codes.size());
}

// A command whose routine is not built is registered with no handler and
// can be chosen in no menu.
TEST(MenuHandler, EachCommandIsEnabledOnlyWhenItsHandlerIsBuilt) {
    Session s;
    s.then([&] {
        for (int i = 0; i < menu_command_count(); ++i) {
            const std::uint32_t code = menu_command_code(i);
            const std::string name = code_text(code);
            EXPECT_EQ(plat::command_registered(code), menu_command_built(code)) << name;
            if (menu_command_built(code)) continue;
            // An unbuilt command can't be chosen in any menu.
            for (int menu : {1, 2, 3, 4, 5, 6, 7, 13, 14}) {
                if (!plat::menu_item_exists(menu, code)) continue;
                EXPECT_FALSE(plat::menu_item_enabled(menu, code)) << name;
                EXPECT_FALSE(plat::choose_menu_item(menu, code)) << name;
            }
        }
        // The module undo items offer nothing until a module command wrote its records.
        EXPECT_FALSE(plat::menu_item_enabled(6, four_cc("ARun")));
        EXPECT_FALSE(plat::menu_item_enabled(7, four_cc("MCun")));
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(MenuHandler, AlwaysLeavesTheChoiceToDoCommand) {
    // Undo runs for real: with nothing to take back, as in a new run.
    reset_undo();
    plat::EventRecord e;
    e.what = plat::app1Evt;
    for (const char* c : {"undo", "STbe", "zzzz"}) {
        e.message = (std::uint32_t(c[0]) << 24) | (std::uint32_t(c[1]) << 16) | (std::uint32_t(c[2]) << 8) | std::uint32_t(c[3]);
        EXPECT_EQ(MyMenuEventHandlerProc(e), -9874) << c;
    }
}

TEST(DoCommand, PassesOrdinaryMenusToTheModulesAsEventOneAndKeepsTheOldSubmenus) {
    module_table[0] = listening_module;
    g_heard.clear();
    Do_command((3 << 16) | 5);
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].a, 3);
    EXPECT_EQ(g_heard[0].b, 5);
    // The item is signed.
    Do_command((6 << 16) | 0xFFFE);
    ASSERT_EQ(g_heard.size(), 2u);
    EXPECT_EQ(g_heard[1].a, 6);
    EXPECT_EQ(g_heard[1].b, -2);
    // Menus 65 to 68 are served here, never passed on; a zero half passes nothing.
    for (std::int32_t choice : {(65 << 16) | 1, (66 << 16) | 2, (67 << 16) | 3, (68 << 16) | 1, 5, 4 << 16})
        Do_command(choice);
    EXPECT_EQ(g_heard.size(), 2u);
    module_table[0] = nullptr;
}

TEST(DoCommand, AChosenItemReachesItsHandlerAndThenTheModules) {
    Session s;
    s.then([] {
        module_table[0] = listening_module;
        g_heard.clear();
        ASSERT_NE(addDPtr, nullptr);  // start-up opened the tool palette
    });
    s.then([] { ASSERT_NE(windMessage, nullptr); });
    s.menu(4, "PLms");
    s.then([] {
        EXPECT_EQ(windMessage, nullptr);  // the message palette toggled
        g_heard.clear();
    });
    s.menu(4, "PLtl");
    s.then([] {
        EXPECT_EQ(addDPtr, nullptr);  // the handler closed it
        ASSERT_EQ(g_heard.size(), 1u);
        EXPECT_EQ(g_heard[0].a, 4);
        EXPECT_EQ(g_heard[0].b, 1);  // the Palette menu's first item
        module_table[0] = nullptr;
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(MenuMnemonics, TitlesUnderlineTheirDataLetterUnlessAKeyEquivalentHoldsIt) {
    Session s;
    s.then([] {
        // From MenuBar.ui: File F, Edit E, Group G, Palettes P, Settings S.
        EXPECT_EQ(plat::menu_mnemonic(1), 'F');
        EXPECT_EQ(plat::menu_mnemonic(2), 'E');
        EXPECT_EQ(plat::menu_mnemonic(4), 'P');
        EXPECT_EQ(plat::menu_mnemonic(5), 'S');
        EXPECT_EQ(plat::menu_mnemonic(13), 0);  // a submenu has none
        // Decided when the bar is loaded: a claimed Alt+E leaves Edit plain.
        plat::reserve_alt_letters("e");
        ASSERT_TRUE(plat::load_menu_bar((plat::bundle_dir() / "ui" / "Menu" / "MenuBar.ui").string()));
        EXPECT_EQ(plat::menu_mnemonic(2), 0);
        EXPECT_EQ(plat::menu_mnemonic(1), 'F');
        plat::reserve_alt_letters("");
        // F10 opens the first menu.
        EXPECT_EQ(plat::open_first_menu(), 1);
    });
    EXPECT_EQ(s.run(), 0);
}
