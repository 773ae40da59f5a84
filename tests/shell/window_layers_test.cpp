// Documents behind palettes, one hilited of each, the drawing window's view
// after a resize, and the message palette.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>

#include <cstring>
#include <string>

#include "base/menu_items.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/settings/input_window.h"
#include "display/clipboard_window.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/menus.h"
#include "platform/ui/preferences.h"
#include "platform/ui/windows.h"
#include "platform/ui/windows_qt.h"
#include "shell/event_pump.h"
#include "shell/message_palette.h"
#include "base/preferences.h"
#include "shell/startup.h"
#include "shell/window_layers.h"
#include "store/files.h"
#include "tests/support/session.h"
#include "tests/support/toolkit_keys.h"

using namespace drav;
using drav::test::Session;

namespace {

// Counts the hilited windows of one kind in the window list: palettes when `palettes` is true,
// documents otherwise. After FixActivate the tests expect one of each.
int hilited(bool palettes) {
    int n = 0;
    for (plat::Window* w : plat::window_list())
        if (plat::window_hilited(w) && (palettes ? isPallette(w) : isDocument(w))) ++n;
    return n;
}

// Index of w in the window list, where 0 is the front window (the library test finds the window it
// brought forward at front()). A smaller place means nearer the front; a window not in the list
// gets the list's size.
std::size_t place(plat::Window* w) {
    const auto list = plat::window_list();
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), w) - list.begin());
}

// Hands every queued event of any kind to gobbleoskeys until none is left, so a posted event has
// taken effect before the checks that follow.
void settle() {
    plat::EventRecord r;
    while (plat::event_avail(plat::everyEvent, &r)) gobbleoskeys(-1);
}

// Runs body as the session's only step; the session must end with status 0 and with no step left
// unrun.
void run(const std::function<void()>& body) {
    Session s;
    s.then(body);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps_left(), 0u);
}

}  // namespace

TEST(WindowLayers, AtStartTheDrawingWindowAndTheMessagePaletteAreHilited) {
    run([] {
        plat::Window* drawing = whichdrawWindow();
        ASSERT_NE(windMessage, nullptr);  // shown unless the preferences say otherwise
        // The palette sits in front of the drawing window, and both are hilited at once: one
        // hilited palette and one hilited document.
        EXPECT_LT(place(windMessage), place(drawing));
        EXPECT_TRUE(plat::window_hilited(drawing));
        EXPECT_TRUE(plat::window_hilited(windMessage));
        EXPECT_EQ(activeLayer, 1);
        EXPECT_TRUE(plat::control_visible(horizHdl));
        EXPECT_TRUE(plat::control_visible(vertHdl));
    });
}

TEST(WindowLayers, PalettesStayInFrontAndOneDocumentShowsItsScrollBars) {
    run([] {
        plat::Window* drawing = whichdrawWindow();
        ASSERT_NE(clipCWindow, nullptr);
        plat::show_window(clipCWindow);
        SelectDocument(clipCWindow);
        // SelectDocument puts the clipboard window in front of the drawing; FixActivate then sets
        // hilites and scroll bars so that only that document shows its bars.
        FixActivate();
        EXPECT_EQ(firstDocument(), clipCWindow);
        EXPECT_LT(place(windMessage), place(clipCWindow));
        EXPECT_LT(place(clipCWindow), place(drawing));
        EXPECT_EQ(hilited(true), 1);
        EXPECT_EQ(hilited(false), 1);
        EXPECT_TRUE(plat::window_hilited(clipCWindow));
        EXPECT_FALSE(plat::control_visible(horizHdl));
        EXPECT_FALSE(plat::control_visible(vertHdl));
        EXPECT_TRUE(plat::control_visible(chorizHdl));

        // A document raised over the palettes goes back behind them.
        plat::bring_to_front(drawing);
        // ArrangeFP puts the palettes back in front of the drawing that bring_to_front raised over
        // them.
        ArrangeFP();
        EXPECT_LT(place(windMessage), place(drawing));
        SelectDocument(drawing);
        FixActivate();
        EXPECT_EQ(firstDocument(), drawing);
        EXPECT_TRUE(plat::window_hilited(drawing));
        EXPECT_FALSE(plat::window_hilited(clipCWindow));
        EXPECT_TRUE(plat::control_visible(horizHdl));
        EXPECT_FALSE(plat::control_visible(chorizHdl));
        EXPECT_EQ(hilited(false), 1);
        // Even with the drawing selected, the message palette stays the front window.
        EXPECT_EQ(plat::front_window(), windMessage);
    });
}

TEST(WindowLayers, SelectingTheFrontDocumentOnlyActivatesIt) {
    run([] {
        plat::Window* drawing = whichdrawWindow();
        const auto before = plat::window_list();
        // Deactivated first, so SelectDocument on the document already in front must hilite it and
        // show its scroll bars again while leaving the window order as it was.
        DeactivateDoc(drawing);
        SelectDocument(drawing);
        EXPECT_EQ(plat::window_list(), before);
        EXPECT_TRUE(plat::window_hilited(drawing));
        EXPECT_TRUE(plat::control_visible(horizHdl));
    });
}

TEST(WindowLayers, WithNoPaletteShownLayeringChangesNothing) {
    run([] {
        CloseMessageWindow();
        plat::show_window(clipCWindow);
        plat::bring_to_front(clipCWindow);
        const auto before = plat::window_list();
        // With the message palette closed no palette is shown, so neither LocateWindows nor
        // ArrangeFP moves any window.
        LocateWindows();
        ArrangeFP();
        EXPECT_EQ(plat::window_list(), before);
    });
}

TEST(WindowLayers, GrowingTheDrawingWindowKeepsItsScaleAndTopLeftCorner) {
    Session s;
    WindowRec before{};
    s.then([&] {
        before = cur_win;
        // 952 pixels show x 0 to 30; 100 more pixels show 100 pixels' worth more.
        EXPECT_DOUBLE_EQ(before.xr - before.xl, 30.0);
        QWidget* content = plat::content_widget(whichdrawWindow());
        content->resize(content->width() + 100, content->height());
    });
    s.then([&] {
        // The content grew from 952 to 1052 pixels wide.
        EXPECT_EQ(drawRect.right, 1052);
        EXPECT_DOUBLE_EQ(cur_win.xl, before.xl);
        // The scale stays 30/952 units a pixel, so 1052 pixels show 30 x 1052 / 952, about 33.15
        // units, from the same left edge.
        EXPECT_NEAR(cur_win.xr, 30.0 * 1052 / 952, 1e-9);
        EXPECT_NEAR(cur_win.yt, before.yt, 1e-9);
        EXPECT_NEAR(cur_win.yb, before.yb, 1e-9);  // the height did not change
    });
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps_left(), 0u);
}

TEST(MessagePalette, OpensAtItsDefaultPlaceAndReopensWhereItWas) {
    run([] {
        ASSERT_NE(windMessage, nullptr);
        const plat::Rect b = plat::window_bounds(windMessage);
        EXPECT_EQ(b.left, 59);  // 59 right of the screen's left edge
        // 18 below the top of the drawing window's content, or a title bar
        // where that is more: the menu bar above the content stays uncovered.
        EXPECT_EQ(b.top, plat::window_bounds(whichdrawWindow()).top + std::max<int>(18, plat::frame_margins().top));
        EXPECT_EQ(plat::menu_item_mark(4, four_cc("PLms")), plat::checkMark);
        // Moved to left 300, top 200; closing stores the place as Point{200, 300}, top first, and
        // reopening uses it.
        plat::move_window(windMessage, 300, 200, false);
        CloseMessageWindow();
        EXPECT_EQ(windMessage, nullptr);
        EXPECT_EQ(plat::menu_item_mark(4, four_cc("PLms")), plat::noMark);
        EXPECT_EQ(lastpnt[lastpnt_messages], (plat::Point{200, 300}));
        ToggleMessageWindow();
        ASSERT_NE(windMessage, nullptr);
        EXPECT_EQ(plat::window_bounds(windMessage).left, 300);
        EXPECT_EQ(plat::window_bounds(windMessage).top, 200);
    });
}

TEST(MessagePalette, KeepsTheFirst79BytesAndLosesWhatCameWhileClosed) {
    run([] {
        // A message longer than the palette keeps: 100 bytes of which only 79 come back.
        const std::string hundred(100, 'm');
        DisplayCStringMessage(hundred.c_str());
        char buffer[128];
        // Filled with 'x' so that a copy ending without a terminator would leave trailing x's in
        // the compared string.
        std::memset(buffer, 'x', sizeof buffer);
        RetrieveCStringMessage(buffer);
        EXPECT_EQ(std::string(buffer), std::string(79, 'm'));
        // The text is drawn into the palette.
        const plat::Port* port = plat::window_port(windMessage);
        int dark = 0;
        // Counts pixels whose lowest byte is under 0x80; more than 50 of them show the text was
        // drawn.
        for (int x = 0; x < port->width(); ++x)
            for (int y = 0; y < port->height(); ++y) dark += (port->pixel(x, y) & 0xFF) < 0x80;
        EXPECT_GT(dark, 50);

        DisplayCStringMessage("Pick the first point");
        RetrieveCStringMessage(buffer);
        EXPECT_STREQ(buffer, "Pick the first point");
        // Closed, the palette holds no text, and text shown meanwhile is dropped:
        // DisplayLocalMessage returns 0 and the reopened palette is still empty.
        CloseMessageWindow();
        RetrieveCStringMessage(buffer);
        EXPECT_STREQ(buffer, "");
        DisplayCStringMessage("lost");
        EXPECT_EQ(DisplayLocalMessage(410, 1), 0);
        ShowMessageWindow();
        RetrieveCStringMessage(buffer);
        EXPECT_STREQ(buffer, "");
        // Open again, the same local message, 410 item 1, now reaches the palette as "Untitled".
        DisplayLocalMessage(410, 1);
        RetrieveCStringMessage(buffer);
        EXPECT_STREQ(buffer, "Untitled");
    });
}

TEST(MessagePalette, ItsCloseBoxClosesIt) {
    run([] {
        ASSERT_NE(windMessage, nullptr);
        // A mouse-down in the palette's close box, posted and handled by settle as the event pump
        // would.
        plat::EventRecord r;
        r.what = plat::mouseDown;
        r.part = plat::inGoAway;
        r.window = windMessage;
        plat::post_event(r);
        settle();
        EXPECT_EQ(windMessage, nullptr);
        EXPECT_TRUE(plat::window_hilited(whichdrawWindow()));
    });
}

TEST(MessagePalette, ItsPlaceAndVisibilityReachThePreferencesAtQuit) {
    // Written before the session and read back after it, to show that quitting rewrites only the
    // palette's keys.
    PutIntPref("BackgroundColor", 7);  // a key the quit leaves alone
    plat::sync_prefs();
    // Moved to left 320, top 240 during the session; the quit stores it as Point{240, 320}.
    run([] { plat::move_window(windMessage, 320, 240, false); });
    plat::close_prefs();
    plat::Point p;
    GetPointPref("WindPosMessages", &p);
    EXPECT_EQ(p, (plat::Point{240, 320}));
    // The palette was open at quit, so MessVisible is 1.
    EXPECT_EQ(GetIntPref("MessVisible", -1), 1);
    EXPECT_EQ(GetIntPref("BackgroundColor", -1), 7);
    plat::Rect drawing;
    GetRectPref("DrawingWindow", &drawing);
    EXPECT_EQ(drawing, (plat::Rect{43, 54, 733, 1021}));

    // The next start finds it there; closed, it stays closed.
    run([] {
        ASSERT_NE(windMessage, nullptr);
        EXPECT_EQ(plat::window_bounds(windMessage).left, 320);
        EXPECT_EQ(plat::window_bounds(windMessage).top, 240);
        CloseMessageWindow();
    });
    plat::close_prefs();
    EXPECT_EQ(GetIntPref("MessVisible", -1), 0);
    GetPointPref("WindPosMessages", &p);
    EXPECT_EQ(p, (plat::Point{240, 320}));
}

// The library window in front and hilited keeps both of its scroll bars, and the message palette
// loses its hilite.
TEST(WindowLayers, TheLibraryWindowInFrontKeepsItsScrollBarsThroughFixActivate) {
    run([] {
        ASSERT_NE(windSymbols, nullptr);
        plat::show_window(windSymbols);
        ourSelectWindow(windSymbols);
        FixActivate();
        EXPECT_EQ(plat::window_list().front(), windSymbols);
        EXPECT_TRUE(plat::window_hilited(windSymbols));
        EXPECT_TRUE(plat::control_visible(shorizHdl));
        EXPECT_TRUE(plat::control_visible(svertHdl));
        EXPECT_FALSE(plat::window_hilited(windMessage));
        // Another palette in front takes the hilite and the bars go.
        ourSelectWindow(windMessage);
        FixActivate();
        EXPECT_TRUE(plat::window_hilited(windMessage));
        EXPECT_FALSE(plat::window_hilited(windSymbols));
        EXPECT_FALSE(plat::control_visible(shorizHdl));
        EXPECT_FALSE(plat::control_visible(svertHdl));
        plat::hide_window(windSymbols);
    });
}

// While a value is typed into Coordinate Input's X field, a palette the
// program brings forward of itself comes up in front without the keys: the
// window system's active window and its field, and the Input window's own
// record of its field, stay; the next key typed lands in the field.
TEST(WindowLayers, APaletteTheProgramBringsForwardLeavesTheKeysInTheFieldBeingTypedIn) {
    // The library palette is not among them: shown anew, the headless
    // platform makes every window it shows the active one.
    const struct {
        // Names the case in the SCOPED_TRACE output.
        const char* what;
        // The way the program brings the message palette forward in this case.
        void (*bring)();
    } cases[] = {{"the message palette", [] { ShowMessageWindow(); }}, {"the message palette, placed again", [] {
                                                                            // Placed again at 140, 90 before ShowMessageWindow,
                                                                            // so the show also goes through a move.
                                                                            plat::move_window(windMessage, 140, 90,
                                                                                              true);
                                                                            ShowMessageWindow();
                                                                        }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Static because the step lambdas capture nothing but must reach the field and the typed
        // text across steps.
        static QWidget* x;
        static std::string typed;
        Session s;
        s.menu(kMyPaletteMenu, "PLin");
        s.then([] {
            ASSERT_NE(windInput, nullptr);
            ASSERT_NE(windMessage, nullptr);
            x = plat::item_widget(GrabCRef(windInput, 0, 5));
            // The Input window is made active and its events handled before the click, so the
            // click lands in the active window's field.
            x->window()->activateWindow();
            QApplication::processEvents();
            drav::test::toolkit_click(x);
        });
        s.then([] { drav::test::toolkit_type(x, "-12.5"); });
        s.then([&c] {
            // The Input window must be active before the palette comes; its text then is what the
            // final check adds "5" to.
            ASSERT_EQ(QApplication::activeWindow(), x->window());
            typed = plat::item_text(GrabCRef(windInput, 0, 5));
            c.bring();
        });
        // An empty step, so the program handles what ShowMessageWindow posted before the checks.
        s.then([] {});
        s.then([] {
            EXPECT_EQ(QApplication::activeWindow(), x->window());
            EXPECT_EQ(QApplication::focusWidget(), x);
            EXPECT_EQ(plat::focus_item(windInput), GrabCRef(windInput, 0, 5));
            // Typed into whatever widget has the keys; if they had moved to the palette, the X
            // field would not gain the "5".
            if (QWidget* keys = QApplication::focusWidget()) drav::test::toolkit_type(keys, "5");
        });
        // The field keeps its earlier text with the new key added after it, not typed over.
        s.then([] { EXPECT_EQ(plat::item_text(GrabCRef(windInput, 0, 5)), typed + "5"); });
        EXPECT_EQ(s.run(), 0);
    }
}
