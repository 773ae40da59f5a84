// The About, Credits and Help windows run from the File menu of the real
// program, and the note that stands while a long task runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/menu_items.h"
#include "base/messages.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/info/info_windows.h"
#include "platform/core/process.h"
#include "platform/core/raster.h"
#include "platform/ui/dialogs.h"
#include "store/files.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::test;

namespace {

// Signature given to GrabCRef with an id to reach, in the front dialog, the tab control (100) and
// its two panes (101 and 102).
constexpr std::uint32_t tabc = four_cc("tabc");

// Looks the item up in whichever dialog is frontmost when it is called, so a step that runs after
// another dialog opens reads that dialog.
ControlRef front(int id) { return control0(plat::front_dialog(), id); }

// Reads items 201 to 204 in order. The tool-button test compares them, index for index, with four
// consecutive entries of table 427 beginning at the button's first entry.
std::vector<std::string> help_lines() {
    std::vector<std::string> v;
    for (int id = 201; id <= 204; ++id) v.push_back(plat::item_text(front(id)));
    return v;
}

// Lists the visible panes as tab numbers 1 and 2 (items 101 and 102). A result of {1} means pane 1
// alone shows, so a pane left visible after switching fails the comparison.
std::vector<int> shown_panes() {
    std::vector<int> v;
    for (int tab = 1; tab <= 2; ++tab)
        if (plat::item_visible(GrabCRef(plat::front_dialog(), tabc, 100 + tab))) v.push_back(tab);
    return v;
}

// Posts the tab number as the tab control's chosen value, as a click on that tab would. The pane
// change is checked only in a later step, after the session has handled the post.
void click_tab(int tab) { plat::post_choice(GrabCRef(plat::front_dialog(), tabc, 100), tab); }

// The palettes the program shows at start-up are not counted.
int palettes_shown = 0;

// Sums dialog_visible over all dialogs and subtracts the baseline. With palettes_shown at 0 it
// returns the raw count, which is how the baseline itself is taken.
int visible_dialogs() {
    int n = 0;
    for (plat::Dialog* d : plat::dialog_list()) n += plat::dialog_visible(d);
    return n - palettes_shown;
}

// The dark pixels of a rectangle of the dialog's own drawing (dialog-local).
int dark_pixels(plat::Dialog* d, plat::Rect r) {
    // Reads the dialog's own port, so the rectangle is in the dialog's coordinates, the same ones
    // item_rect gives the callers.
    plat::Port* port = plat::dialog_port(d);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const std::uint32_t p = port->row(y)[x];
            // A pixel is dark when its red, green and blue bytes sum below 300. (99, 99, 99) sums
            // to 297 and counts; (100, 100, 100) sums to exactly 300 and does not. Bottom and
            // right are excluded.
            n += ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) < 300;
        }
    return n;
}

// The icon square of the pane's button in `slot` (from 0): four columns 170 apart, rows 34 apart.
plat::Rect icon_cell(plat::Dialog* d, int picture, int slot) {
    const plat::Rect r = plat::item_rect(control0(d, picture));
    // Worked example: slot 17 is column 17 % 4 = 1 and row 17 / 4 = 4, so its square starts 6 +
    // 170 = 176 right of, and 4 + 136 = 140 below, the picture item's top-left corner.
    const int left = r.left + 6 + 170 * (slot % 4), top = r.top + 4 + 34 * (slot / 4);
    // Built as top, left, bottom, right, each narrowed to 16 bits; the square is 32 by 32.
    return plat::Rect{static_cast<std::int16_t>(top), static_cast<std::int16_t>(left),
                      static_cast<std::int16_t>(top + 32), static_cast<std::int16_t>(left + 32)};
}

// One row of the tool-button test: the button's item id, its first entry in table 427, and the
// text that entry must hold.
struct ButtonHelp {
    int button;
    int first;
    const char* first_line;
};

}  // namespace

TEST(InfoWindows, HelpEntriesAreNumberedFromTheButtonNumber) {
    // Pairs of button id and expected first entry; buttons 1, 71 and 0 map to 0.
    for (auto [n, f] : std::vector<std::pair<int, int>>{{2, 1}, {29, 109}, {39, 149}, {40, 105}, {42, 113}, {58, 177},
                                                        {70, 225}, {1, 0}, {71, 0}, {0, 0}})
        EXPECT_EQ(tool_help_entry(n), f) << n;
}

TEST(InfoWindows, EveryHelpEntryExistsAndIsOurOwnText) {
    // Entry 181, one past the last entry checked, is the text that each of entries 1 to 180 must
    // differ from.
    const std::string missing = GetMyLocalCFString(427, 181);
    for (int i = 1; i <= 180; ++i) {
        const std::string t = GetMyLocalCFString(427, i);
        EXPECT_NE(t, missing) << i;
        EXPECT_FALSE(t.empty()) << i;
    }
}

TEST(InfoWindows, AToolButtonShowsItsFourLines) {
    const ButtonHelp cases[] = {{2, 1, "Select"}, {29, 109, "Outline"}, {42, 113, "Extend"}, {58, 177, "Redraw"}};
    Session s;
    // palettes_shown is zeroed first because visible_dialogs subtracts it. The count taken next,
    // before any menu runs, becomes the baseline that later counts are measured from.
    s.then([] { palettes_shown = 0, palettes_shown = visible_dialogs(); });
    s.menu(kMyFileMenu, "ahlp");
    s.then([] {
        ASSERT_NE(plat::front_dialog(), nullptr);
        // Before any button is hit, all four help lines are empty.
        EXPECT_EQ(help_lines(), std::vector<std::string>(4, ""));
    });
    for (const ButtonHelp& c : cases) {
        s.then([c] {
            // Buttons numbered below 40 are taken to lie on pane 1 and the rest on pane 2, so the
            // matching pane is chosen before the button is hit.
            click_tab(c.button < 40 ? 1 : 2);
            plat::post_control_hit(front(c.button));
        });
        s.then([c] {
            const std::vector<std::string> lines = help_lines();
            EXPECT_EQ(lines[0], c.first_line) << c.button;
            for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i], GetMyLocalCFString(427, c.first + i)) << c.button;
        });
    }
    s.press("ok  ");
    // After OK, no dialog beyond the start-up palettes may remain visible.
    s.then([] { EXPECT_EQ(visible_dialogs(), 0); });
    // The queued steps run here; a non-zero result fails the test.
    EXPECT_EQ(s.run(), 0);
}

TEST(InfoWindows, HelpOpensOnTheFirstTabEachTime) {
    Session s;
    s.menu(kMyFileMenu, "ahlp");
    s.then([] {
        EXPECT_EQ(shown_panes(), std::vector<int>{1});
        click_tab(2);
    });
    s.then([] { EXPECT_EQ(shown_panes(), std::vector<int>{2}); });
    s.press("ok  ");
    s.menu(kMyFileMenu, "ahlp");
    s.then([] {
        // Checks the tab control's own value as well as the visible pane, so a control left at 2
        // while pane 1 shows would still fail.
        EXPECT_EQ(plat::item_value(GrabCRef(plat::front_dialog(), tabc, 100)), 1);
        EXPECT_EQ(shown_panes(), std::vector<int>{1});
        click_tab(2);
    });
    s.then([] {
        EXPECT_EQ(shown_panes(), std::vector<int>{2});
        click_tab(1);
    });
    s.then([] { EXPECT_EQ(shown_panes(), std::vector<int>{1}); });
    s.press("ok  ");
    EXPECT_EQ(s.run(), 0);
}

TEST(InfoWindows, AboutShowsItsTextAndStillRunsAfterCredits) {
    // Static so the captureless step lambdas can share it. It is cleared after the run so that
    // nothing later sees the disposed dialog.
    static plat::Dialog* about = nullptr;
    Session s;
    s.then([] { palettes_shown = 0, palettes_shown = visible_dialogs(); });
    s.menu(kMyFileMenu, "abou");
    s.then([] {
        about = plat::front_dialog();
        ASSERT_NE(about, nullptr);
        // Item 4 must hold entry 28 of table 412, and that text must contain the program's name.
        EXPECT_EQ(plat::item_text(control0(about, 4)), GetMyLocalCFString(412, 28));
        EXPECT_NE(plat::item_text(control0(about, 4)).find("Dravelin"), std::string::npos);
    });
    s.press("Abcr");
    // Abcr brings a second dialog to the front that has no item 4, while About stays visible
    // beneath it.
    s.then([] {
        ASSERT_NE(plat::front_dialog(), about);
        EXPECT_EQ(control0(plat::front_dialog(), 4), nullptr);
        EXPECT_TRUE(plat::dialog_visible(about));
    });
    s.press("ok  ");
    s.then([] {
        // Closing the front dialog brings About back to the front, as the one visible dialog
        // beyond the palettes.
        EXPECT_EQ(plat::front_dialog(), about);
        EXPECT_EQ(visible_dialogs(), 1);
    });
    s.press("ok  ");
    s.then([] {
        // The second OK disposes About rather than only hiding it.
        EXPECT_FALSE(plat::dialog_alive(about));
        EXPECT_EQ(visible_dialogs(), 0);
    });
    EXPECT_EQ(s.run(), 0);
    about = nullptr;
}

TEST(InfoWindows, ASecondNoteReplacesTheFirstAndClosingTwiceIsHarmless) {
    // Counts are measured from the dialogs already present, palettes included.
    const std::size_t before = plat::dialog_list().size();
    // A return of 0 and a non-null windAsyncMessage show the note window was made; its item 1
    // carries entry 1 of table 2005.
    ASSERT_EQ(ShowLocalAsyncMessageWindow(2005, 1), 0);
    plat::Dialog* first = windAsyncMessage;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(plat::dialog_list().size(), before + 1);
    EXPECT_EQ(plat::item_text(control0(first, 1)), GetMyLocalCFString(2005, 1));
    EXPECT_TRUE(plat::dialog_visible(first));
    // A second note keeps the dialog count one above the start, and item 1 now holds the new text.
    ASSERT_EQ(ShowAsyncMessageWindow("Second"), 0);
    EXPECT_EQ(plat::item_text(control0(windAsyncMessage, 1)), "Second");
    EXPECT_EQ(plat::dialog_list().size(), before + 1);
    // Closing clears windAsyncMessage and removes the window. The second call finds nothing to
    // close and leaves the count unchanged.
    CloseAsyncMessageWindow();
    EXPECT_EQ(windAsyncMessage, nullptr);
    EXPECT_EQ(plat::dialog_list().size(), before);
    CloseAsyncMessageWindow();
    EXPECT_EQ(plat::dialog_list().size(), before);
}

// The pictures are made at build from the palettes' icons: each button has
// its icon beside it, and a cell with no button stays empty.
TEST(InfoWindows, HelpShowsEachPaletteIconBesideItsButton) {
    Session s;
    s.menu(kMyFileMenu, "ahlp");
    s.then([] {
        plat::Dialog* d = plat::front_dialog();
        // Buttons 2 (select), 19 (explode) and 29 (the last restraint).
        for (int slot : {0, 17, 27}) EXPECT_GT(dark_pixels(d, icon_cell(d, 98, slot)), 20) << slot;
        const plat::Rect cell = icon_cell(d, 98, 27), beside = icon_cell(d, 98, 28);
        // The button sits right of its icon, not over it.
        EXPECT_GE(plat::item_rect(control0(d, 29)).left, cell.right);
        // The cell after pane 1's last button must be blank.
        EXPECT_EQ(dark_pixels(d, beside), 0);
        // Pane 2 draws in picture item 99, and its slots are counted from 0 again.
        click_tab(2);
    });
    s.then([] {
        plat::Dialog* d = plat::front_dialog();
        // Buttons 42, 53 (datum dimension) and 58 (the last view button).
        for (int slot : {0, 11, 16}) EXPECT_GT(dark_pixels(d, icon_cell(d, 99, slot)), 20) << slot;
        // Slot 17 of pane 2, past its last button, stays blank.
        EXPECT_EQ(dark_pixels(d, icon_cell(d, 99, 17)), 0);
    });
    s.press("ok  ");
    EXPECT_EQ(s.run(), 0);
}

// Without its picture file About shows an empty picture and works as usual.
TEST(InfoWindows, AboutShowsItsPictureAndWithoutItWorksAsUsual) {
    // A second data directory is made by linking every bundle entry except AboutBox.png, so the
    // second pass sees the same bundle with only the picture gone.
    const std::filesystem::path data = plat::bundle_dir();
    const std::filesystem::path bare = scratch_dir() / "bundle-without-picture";
    std::filesystem::create_directories(bare);
    for (const auto& entry : std::filesystem::directory_iterator(data))
        if (entry.path().filename() != "AboutBox.png")
            std::filesystem::create_symlink(entry.path(), bare / entry.path().filename());
    for (const bool picture : {true, false}) {
        // Only the second pass points DRAVELIN_DATA at the reduced directory; the third argument
        // overwrites any value already set.
        if (!picture) setenv("DRAVELIN_DATA", bare.c_str(), 1);
        static plat::Dialog* about = nullptr;
        Session s;
        s.menu(kMyFileMenu, "abou");
        s.then([picture] {
            about = plat::front_dialog();
            ASSERT_NE(control0(about, 4), nullptr);
            // Ink is counted over the rectangle of picture item 3: more than 100 dark pixels with
            // the picture, none without it.
            const int ink = dark_pixels(about, plat::item_rect(control0(about, 3)));
            if (picture)
                EXPECT_GT(ink, 100);
            else
                EXPECT_EQ(ink, 0);
        });
        s.press("ok  ");
        s.then([] { EXPECT_FALSE(plat::dialog_alive(about)); });
        EXPECT_EQ(s.run(), 0);
    }
    // Removes the override so that tests after this one do not read the reduced directory.
    unsetenv("DRAVELIN_DATA");
}
