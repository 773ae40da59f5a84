// What the palettes show while the program runs: the highlighted squares as
// they are on screen (the palette's pixels as presented, never redrawn for
// the test), the palettes owned by the drawing window, their places, the
// whole prompt in the message palette and the drawing window's minimum size.
#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>

#include "base/command_loop.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "display/drawing_window.h"
#include "display/screen.h"
#include "platform/core/raster.h"
#include "platform/core/text.h"
#include "base/messages.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/text_drawing.h"
#include "platform/ui/windows.h"
#include "platform/ui/windows_qt.h"
#include "shell/coordinate_palette.h"
#include "shell/message_palette.h"
#include "shell/multi_line_palette.h"
#include "shell/palettes.h"
#include "shell/restraints_palette.h"
#include "shell/tool_palette.h"
#include "store/settings.h"
#include "store/strings.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::Session;

namespace {

// More than half of the square dark in the palette's pixels as they are now.
bool shown_inverted(plat::Dialog* d, int item) {
    // The square's rectangle is taken in the same coordinates the dialog port's pixels are indexed
    // by, so each pixel inside it is read straight from what is presented.
    const plat::Rect r = plat::item_rect(plat::dialog_item(d, item));
    const plat::Port* port = plat::dialog_port(d);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += plat::color_of(port->pixel(x, y)).red < 0x8000;
    // A strict majority is needed: a 16 by 16 square has 256 pixels and needs at least 129 dark
    // ones. An empty rectangle has area 0 and is never shown inverted.
    return n > (r.bottom - r.top) * (r.right - r.left) / 2;
}

// The squares of items first..last shown inverted.
std::vector<int> inverted_items(plat::Dialog* d, int first, int last) {
    // Items are tested in ascending order, so comparing with a one-element vector asserts that
    // exactly that square, and no other in the range, is inverted.
    std::vector<int> out;
    for (int i = first; i <= last; ++i)
        if (shown_inverted(d, i)) out.push_back(i);
    return out;
}

// Mode 1, under which the option key makes a click double, so the plain item hits posted by these
// tests are taken as single clicks.
void single_clicks_only() { objopts->dblclick_mode = 1; }

}  // namespace

TEST(PaletteState, TheToolSquareFollowsTheRunningCommandAndReturnsToTheArrow) {
    Session s;
    s.then(single_clicks_only);
    s.then([] {
        ASSERT_NE(addDPtr, nullptr);
        // At the start only the arrow square is inverted among all the tool squares.
        EXPECT_EQ(inverted_items(addDPtr, first_tool, last_tool), std::vector<int>{tool_select});
        plat::post_item_hit(addDPtr, tool_line);
    });
    s.then([] {
        EXPECT_EQ(addnum, tool_line);
        EXPECT_EQ(inverted_items(addDPtr, first_tool, last_tool), std::vector<int>{tool_line});
    });
    // Q ends the line command, which must give the highlight back to the arrow.
    s.key('Q');
    s.then([] {
        EXPECT_EQ(addnum, tool_select);
        EXPECT_EQ(inverted_items(addDPtr, first_tool, last_tool), std::vector<int>{tool_select});
        // The rectangle tool from its key (F3).
        drav::test::post_key(0, 0, plat::vk_f3);
    });
    s.then([] { EXPECT_EQ(inverted_items(addDPtr, first_tool, last_tool), std::vector<int>{tool_rect}); });
    // Escape (27) leaves the rectangle tool before any point is given.
    s.key(27);
    s.then([] { EXPECT_EQ(inverted_items(addDPtr, first_tool, last_tool), std::vector<int>{tool_select}); });
    EXPECT_EQ(s.run(), 0);
}

TEST(PaletteState, ALockSetByItsKeyOrByACommandShowsAtOnce) {
    Session s;
    s.then(single_clicks_only);
    s.then([] {
        if (!locDPtr) sett_restraints();
        ASSERT_NE(locDPtr, nullptr);
        // With no lock set, the free square is the only one inverted among the restraint items up
        // to the step item.
        EXPECT_EQ(inverted_items(locDPtr, first_restraint, lock_step_item), std::vector<int>{lock_free_item});
        // Ctrl+keypad 1: the horizontal lock.
        drav::test::post_key('1', plat::cmdKey, plat::vk_keypad_1);
    });
    s.then([] {
        EXPECT_EQ(objopts->lock_mode, 1);
        // Lock mode 1 shows as item 3; after the chain's first piece below, mode 2 shows as item
        // 4.
        EXPECT_EQ(inverted_items(locDPtr, first_restraint, lock_step_item), std::vector<int>{3});
        plat::post_item_hit(addDPtr, tool_line);
    });
    // A chain under the horizontal lock goes on vertically after each piece.
    s.click(plat::Point{300, 210});
    // Two clicks make the first piece of the chain, after which the lock has turned vertical.
    s.click(plat::Point{330, 290});
    s.then([] {
        EXPECT_EQ(objopts->lock_mode, 2);
        EXPECT_EQ(inverted_items(locDPtr, first_restraint, lock_step_item), std::vector<int>{4});
    });
    s.key('Q');
    s.then([] {
        // The command gives back the lock it started with.
        EXPECT_EQ(objopts->lock_mode, 1);
        EXPECT_EQ(inverted_items(locDPtr, first_restraint, lock_step_item), std::vector<int>{3});
        // Ctrl+keypad 0: free again; Ctrl+keypad 7 the grid snap, which
        // needs a grid spacing.
        grid_data.x_spacing = 1.5;
        grid_data.y_spacing = 2;
        drav::test::post_key('0', plat::cmdKey, plat::vk_keypad_0);
        // Both keys are posted in one step. The lock squares and the snap squares are checked as
        // separate ranges, so the free lock and the grid snap must both show.
        drav::test::post_key('7', plat::cmdKey, plat::vk_keypad_7);
    });
    s.then([] {
        EXPECT_EQ(inverted_items(locDPtr, first_restraint, lock_step_item), std::vector<int>{lock_free_item});
        EXPECT_EQ(inverted_items(locDPtr, snap_fraction_item, snap_outline_item), std::vector<int>{snap_grid_item});
    });
    drav::test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(PaletteState, AMultiLineClickShowsAtOnce) {
    Session s;
    s.then([] {
        sett_mlin();
        ASSERT_NE(mlinDPtr, nullptr);
        objopts->mline_opt2 = 0;
        // Clearing the option and refreshing puts the palette in a known state, with the first
        // caps square inverted, before the click.
        refresh_mlin_palette();
    });
    s.then([] {
        EXPECT_EQ(inverted_items(mlinDPtr, mlin_caps_item, mlin_caps_item + 3), std::vector<int>{mlin_caps_item});
        // The item offset from the first caps square is the option value: hitting the square two
        // past the first sets mline_opt2 to 2.
        plat::post_item_hit(mlinDPtr, mlin_caps_item + 2);
    });
    s.then([] {
        EXPECT_EQ(objopts->mline_opt2, 2);
        EXPECT_EQ(inverted_items(mlinDPtr, mlin_caps_item, mlin_caps_item + 3),
                  std::vector<int>{mlin_caps_item + 2});
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(PaletteState, TheRestraintsPaletteReopensAtItsPlaceAfterARestart) {
    {
        // The first Session lives in its own block so it is gone before the second is built; the
        // second then reads back the place the first one left.
        Session s;
        s.then([] {
            if (!locDPtr) sett_restraints();
            ASSERT_NE(locDPtr, nullptr);
            plat::move_dialog(locDPtr, 437, 311);
        });
        EXPECT_EQ(s.run(), 0);
    }
    Session s;
    s.then([] {
        ASSERT_NE(locDPtr, nullptr);
        const plat::Rect b = plat::dialog_bounds(locDPtr);
        EXPECT_EQ(b.left, 437);
        EXPECT_EQ(b.top, 311);
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(PaletteState, TheWindowSystemKnowsTheDrawingWindowsMinimumSize) {
    Session s;
    s.then([] {
        QWidget* top = plat::content_widget(whichdrawWindow())->window();
        ASSERT_NE(top->windowHandle(), nullptr);
        // The menu bar's height is the top-level window's height minus the content widget's; the
        // minimum size of the native window must include it.
        const int bar = top->height() - plat::content_widget(whichdrawWindow())->height();
        EXPECT_GT(bar, 0);  // the menu bar
        EXPECT_EQ(top->windowHandle()->minimumSize(), QSize(min_drawing_width, min_drawing_height + bar));
        // Sized smaller by the program it keeps that size too.
        plat::size_window(whichdrawWindow(), 100, 50);
        const plat::Rect b = plat::window_bounds(whichdrawWindow());
        EXPECT_EQ(b.right - b.left, min_drawing_width);
        EXPECT_EQ(b.bottom - b.top, min_drawing_height);
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(PaletteState, PalettesAreToolWindowsOwnedByTheDrawingWindow) {
    Session s;
    s.then([] {
        if (!locDPtr) sett_restraints();
        sett_mlin();
        QWidget* owner = plat::content_widget(whichdrawWindow())->window();
        ASSERT_NE(windMessage, nullptr);
        QWidget* message = plat::content_widget(windMessage)->window();
        for (QWidget* top : {plat::dialog_widget(addDPtr), plat::dialog_widget(locDPtr), plat::dialog_widget(mlinDPtr),
                             plat::dialog_widget(coorDPtr), message}) {
            // Each palette needs a native window handle before its transient parent can be
            // compared with the drawing window's.
            ASSERT_NE(top, nullptr);
            ASSERT_NE(top->windowHandle(), nullptr);
            EXPECT_EQ(top->windowHandle()->transientParent(), owner->windowHandle()) << top->windowTitle().toStdString();
            EXPECT_EQ(top->windowType(), Qt::Tool) << top->windowTitle().toStdString();
            EXPECT_TRUE(top->isVisible()) << top->windowTitle().toStdString();
        }
    });
    EXPECT_EQ(s.run(), 0);
}

// The drawing window's menu bar, in global pixels.
static plat::Rect menu_bar_rect() {
    // The bar is placed directly above the content: its bottom is the content's top, its top is
    // that less the bar's height, and it spans the content's width. Rect fields go top, left,
    // bottom, right.
    QWidget* top = plat::content_widget(whichdrawWindow())->window();
    const plat::Rect content = plat::window_bounds(whichdrawWindow());
    const int bar = top->height() - plat::content_widget(whichdrawWindow())->height();
    return plat::Rect{static_cast<std::int16_t>(content.top - bar), content.left, content.top, content.right};
}

static bool meet(const plat::Rect& a, const plat::Rect& b) {
    // Strict comparisons: rectangles that only share an edge, such as a.right equal to b.left, do
    // not meet.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

static bool inside(const plat::Rect& a, const plat::Rect& screen) {
    // Edges may coincide with the screen's: a palette flush with the screen edge still counts as
    // inside.
    return a.left >= screen.left && a.top >= screen.top && a.right <= screen.right && a.bottom <= screen.bottom;
}

// A scroll bar of the drawing window, arrows included, on the screen.
static plat::Rect bar_rect(plat::Control* bar) {
    // control_rect is relative to the drawing window's content, so the window's bounds are added
    // to put the bar in global coordinates.
    const plat::Rect wb = plat::window_bounds(whichdrawWindow());
    const plat::Rect c = plat::control_rect(bar);
    return plat::Rect{static_cast<std::int16_t>(wb.top + c.top), static_cast<std::int16_t>(wb.left + c.left),
                      static_cast<std::int16_t>(wb.top + c.bottom), static_cast<std::int16_t>(wb.left + c.right)};
}

TEST(PaletteState, AtTheFirstStartNoPaletteCoversTheMenuBarOrTheScrollBarsOrAnother) {
    Session s;
    s.then([] {
        if (!locDPtr) sett_restraints();
        const plat::Rect screen = plat::screen_bounds();
        const plat::Rect bar = menu_bar_rect();
        const plat::Rect scroll = bar_rect(horizHdl), vertical = bar_rect(vertHdl);
        const plat::Rect message = palette_frame(plat::window_bounds(windMessage));
        const plat::Rect tools = palette_frame(plat::dialog_bounds(addDPtr));
        const plat::Rect restraints = palette_frame(plat::dialog_bounds(locDPtr));
        const plat::Rect coordinates = palette_frame(plat::dialog_bounds(coorDPtr));
        // Each of the four palette frames must lie wholly on the screen and clear of the menu bar.
        for (const plat::Rect& r : {message, tools, restraints, coordinates}) {
            EXPECT_TRUE(inside(r, screen)) << r.left << "," << r.top;
            EXPECT_FALSE(meet(r, bar)) << r.left << "," << r.top;
        }
        EXPECT_FALSE(meet(restraints, tools));
        EXPECT_FALSE(meet(coordinates, scroll));
        EXPECT_FALSE(meet(coordinates, vertical));
        // The message palette lies on the drawing window's content, just below its menu bar.
        EXPECT_GE(message.top, bar.bottom);
        EXPECT_LT(message.top, bar.bottom + 40);
        plat::post_item_hit(coorDPtr, 7);  // the large layout
    });
    s.then([] {
        const plat::Rect scroll = bar_rect(horizHdl), vertical = bar_rect(vertHdl);
        const plat::Rect coordinates = palette_frame(plat::dialog_bounds(coorDPtr));
        // Taking both frame margins off the frame's height leaves the content height, which is 120
        // in the large layout.
        EXPECT_EQ(coordinates.bottom - coordinates.top - plat::frame_margins().top - plat::frame_margins().bottom, 120);
        EXPECT_TRUE(inside(coordinates, plat::screen_bounds()));
        EXPECT_FALSE(meet(coordinates, scroll));
        EXPECT_FALSE(meet(coordinates, vertical));
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(PaletteState, TheMessagePaletteShowsTheRectanglePromptWhole) {
    Session s;
    s.then(single_clicks_only);
    s.then([] { plat::post_item_hit(addDPtr, tool_rect); });
    s.then([] {
        char roman[80];
        // The prompt comes back as a C string of at most 80 bytes in Mac Roman and is converted to
        // UTF-8 before it is measured or matched.
        RetrieveCStringMessage(roman);
        const std::string shown = plat::macroman_to_utf8(roman);
        // rfind with a start of 0 returning 0 means the prompt begins with "Rectangle".
        ASSERT_EQ(shown.rfind("Rectangle", 0), 0u) << shown;
        const plat::Rect b = plat::window_bounds(windMessage);
        // The window's height is passed along with the text, and the measured width must not
        // exceed the window's width.
        EXPECT_LE(plat::text_line_width(shown, b.bottom - b.top), b.right - b.left);
        // Its ink reaches past the old fixed width and ends inside the palette.
        const plat::Port* port = plat::window_port(windMessage);
        // right stays -1 when no dark pixel is found, which then fails the next check.
        int right = -1;
        for (int y = 0; y < port->height(); ++y)
            for (int x = 0; x < port->width(); ++x)
                if (plat::color_of(port->pixel(x, y)).red < 0x8000) right = std::max(right, x);
        EXPECT_GT(right, 420);
        // The ink must stop with at least three clear columns at the right: for a port 500 wide
        // the rightmost dark pixel may be at most 496.
        EXPECT_LT(right, port->width() - 3);
        // The longest prompt of all fits too.
        const std::string longest = GetMyLocalCFString(tbl_misc_prompts, 9);
        EXPECT_LE(plat::text_line_width(longest, b.bottom - b.top), b.right - b.left);
    });
    // Escape leaves the rectangle command so the session ends with no command running.
    s.key(27);
    EXPECT_EQ(s.run(), 0);
}
