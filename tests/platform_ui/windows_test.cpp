/*
 * Tests the platform window layer through its free functions, using windows built from a
 * WindowSpec whose Rect reads top, left, bottom, right. Each window has a Port buffer: the tests
 * draw into it, call present_windows, and read the shown content back with grab_content, or they
 * read the port's own pixels. Other tests check bounds, invalid areas, stacking order, hilite,
 * scroll-bar controls and text drawn through text_drawing. Each test disposes every window it
 * makes. Screen-size tests set DRAVELIN_SCREEN and unset it before ending, so later screen_bounds
 * calls see no override.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QWidget>

#include "platform/ui/text_drawing.h"
#include "platform/ui/window_layers.h"
#include "platform/ui/windows.h"
#include "platform/ui/windows_qt.h"

using namespace plat;

namespace {

// A visible, titled spec of the given kind; main defaults to false, so only tests that pass true
// get a main window.
WindowSpec desc(WindowKind kind, Rect bounds, bool main = false) {
    WindowSpec s;
    s.kind = kind;
    s.bounds = bounds;
    s.main = main;
    s.visible = true;
    s.title = "Test";
    return s;
}

}  // namespace

// Both the plain and the main path are run, so each assertion streams `main` to show which one
// failed.
TEST(Windows, ContentAreaAndPortFollowTheRequestedBounds) {
    for (bool main : {false, true}) {
        Window* w = new_window(desc(WindowKind::document, Rect{60, 40, 360, 440}, main));
        EXPECT_EQ(window_port(w)->width(), 400) << main;
        EXPECT_EQ(window_port(w)->height(), 300) << main;
        EXPECT_EQ(window_bounds(w), (Rect{60, 40, 360, 440})) << main;
        // The call moves to left 100, top 120 and keeps the 400 by 300 size, giving Rect{120, 100,
        // 420, 500}.
        move_window(w, 100, 120, false);
        EXPECT_EQ(window_bounds(w), (Rect{120, 100, 420, 500})) << main;
        // The call takes width then height, so the top-left stays at (100, 120) and only bottom
        // and right change.
        size_window(w, 200, 150);
        EXPECT_EQ(window_bounds(w), (Rect{120, 100, 270, 300})) << main;
        EXPECT_FALSE(take_resized(w));  // sized by the program, not the user
        dispose_window(w);
    }
}

// Rect{0, 0, 40, 60} makes a port 60 wide and 40 tall, and paint_rect fills top 10, left 20,
// bottom 30, right 50; pixel() takes (x, y).
TEST(Windows, WhatIsDrawnIntoThePortIsWhatTheWindowShows) {
    Window* w = new_window(desc(WindowKind::document, Rect{0, 0, 40, 60}));
    Port* p = window_port(w);
    p->erase_rect(p->port_rect());
    p->paint_rect(Rect{10, 20, 30, 50});
    present_windows();
    const QImage shown = grab_content(w);
    ASSERT_EQ(shown.width(), 60);
    // The mask drops the alpha byte so that only the colour is compared.
    EXPECT_EQ(shown.pixel(20, 10) & 0xFFFFFF, 0u);         // painted black
    EXPECT_EQ(shown.pixel(19, 10) & 0xFFFFFF, 0xFFFFFFu);  // outside stays white
    EXPECT_EQ(shown.pixel(49, 29) & 0xFFFFFF, 0u);
    EXPECT_EQ(shown.pixel(50, 29) & 0xFFFFFF, 0xFFFFFFu);  // right edge exclusive
    dispose_window(w);
}

TEST(Windows, AWindowNeverDrawnIntoShowsItsPortsColour) {
    Window* w = new_window(desc(WindowKind::document, Rect{0, 0, 40, 60}));
    Port* p = window_port(w);
    p->set_back_color(RGBColor{0, 0, 0xFFFF});
    // The port is set to the window's own 60 by 40 before the window grows, so the new strips lie
    // outside the port.
    p->resize(60, 40);
    size_window(w, 70, 50);  // the new strips in the same colour
    present_windows();
    const QImage shown = grab_content(w);
    ASSERT_EQ(shown.width(), 70);
    EXPECT_TRUE(p->blank());  // shown without being given pixels
    // (0,0) and (59,39) are corners of the port itself; (69,49) lies in the added strip.
    for (const QPoint at : {QPoint(0, 0), QPoint(59, 39), QPoint(69, 49)})
        EXPECT_EQ(shown.pixel(at) & 0xFFFFFF, 0x0000FFu) << at.x() << "," << at.y();
    p->paint_rect(Rect{10, 20, 30, 50});
    present_windows();
    EXPECT_EQ(grab_content(w).pixel(20, 10) & 0xFFFFFF, 0u);
    dispose_window(w);
}

// Shown a band at a time: the rows drawn in from their pixels, the others in
// the port's colour, and still without pixels of their own afterwards.
TEST(Windows, APortDrawnInPartlyShowsEveryRowAndGivesNoneItsPixels) {
    Window* w = new_window(desc(WindowKind::document, Rect{0, 0, 40, 60}));
    Port* p = window_port(w);
    p->set_back_color(RGBColor{0, 0, 0xFFFF});
    p->resize(60, 40);
    // Buffer coordinates are local coordinates minus the origin: local (-5, 7) lands on buffer (0,
    // 0), so the rectangle's top 17 becomes row 10 and its left -2 becomes column 3.
    p->set_origin(-5, 7);
    p->paint_rect(Rect{17, -2, 20, 50});  // buffer rows 10 to 12, columns 3 to 54
    present_windows();
    const QImage shown = grab_content(w);
    ASSERT_EQ(shown.height(), 40);
    EXPECT_EQ(shown.pixel(3, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(shown.pixel(54, 12) & 0xFFFFFF, 0u);
    EXPECT_EQ(shown.pixel(2, 11) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(shown.pixel(55, 11) & 0xFFFFFF, 0x0000FFu);
    // Rows 0 and 39 are the port's edges, and rows 9 and 13 lie just outside the painted band.
    for (const int y : {0, 9, 13, 39}) {
        EXPECT_EQ(shown.pixel(30, y) & 0xFFFFFF, 0x0000FFu) << y;
        EXPECT_EQ(p->drawn_row(y), nullptr) << y;
    }
    dispose_window(w);
}

// The surface shows no focus, so taking or losing it paints nothing again.
TEST(Windows, FocusComingAndGoingPaintsNothingAgain) {
    Window* w = new_window(desc(WindowKind::document, Rect{0, 0, 40, 60}));
    Window* other = new_window(desc(WindowKind::document, Rect{0, 100, 40, 160}));
    present_windows();
    // Paints from the first showing are flushed here, before the filter is installed, so they are
    // not counted.
    QCoreApplication::processEvents();
    struct PaintCounter final : QObject {
        int paints = 0;
        // Returning false lets every paint through to the widget; the filter only counts.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    QWidget* content = content_widget(w);
    content->installEventFilter(&counter);
    content->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    content_widget(other)->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // If the content could not take focus, the two setFocus calls would change nothing and a count
    // of zero would prove nothing.
    ASSERT_TRUE(content->focusPolicy() != Qt::NoFocus);
    EXPECT_EQ(counter.paints, 0);
    // A change of the port still shows.
    window_port(w)->paint_rect(Rect{0, 0, 5, 5});
    present_windows();
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    content->removeEventFilter(&counter);
    dispose_window(other);
    dispose_window(w);
}

TEST(Windows, ResizingByTheUserKeepsPixelsAndInvalidatesTheNewArea) {
    Window* w = new_window(desc(WindowKind::document, Rect{0, 0, 40, 60}));
    Port* p = window_port(w);
    p->paint_rect(Rect{0, 0, 5, 5});
    // Growing from 60 by 40 to 80 by 50 adds a right strip (x 60 to 80) and a bottom strip (y 40
    // to 50).
    content_widget(w)->resize(80, 50);  // as a window manager would
    EXPECT_TRUE(take_resized(w));
    EXPECT_EQ(p->width(), 80);
    EXPECT_EQ(p->pixel(2, 2), black_pixel);
    Rect bad;
    ASSERT_TRUE(take_invalid(w, &bad));
    // The union of the two strips reaches from (0,0) to (80,50), so here the box is the whole
    // content.
    EXPECT_EQ(bad, (Rect{0, 0, 50, 80}));  // the new strips, as one box
    // Taking the invalid area clears it, so a second take finds nothing.
    EXPECT_FALSE(take_invalid(w, &bad));
    dispose_window(w);
}

TEST(Windows, InvalidAreasGrowAndAreValidatedOnlyWhenCovered) {
    Window* w = new_window(desc(WindowKind::document, Rect{0, 0, 100, 100}));
    invalidate_rect(w, Rect{10, 10, 20, 20});
    // The bottom 200 is clipped to 100, so the area grows to the bounding box Rect{10, 10, 100,
    // 70}.
    invalidate_rect(w, Rect{50, 60, 200, 70});  // clipped to the content
    validate_rect(w, Rect{10, 10, 20, 20});      // covers only part: stays
    Rect bad;
    ASSERT_TRUE(take_invalid(w, &bad));
    EXPECT_EQ(bad, (Rect{10, 10, 100, 70}));
    invalidate_rect(w, Rect{10, 10, 20, 20});
    validate_rect(w, Rect{0, 0, 100, 100});
    EXPECT_FALSE(take_invalid(w, &bad));
    dispose_window(w);
}

TEST(Windows, PalettesStayInFrontOfDocuments) {
    Window* doc1 = new_window(desc(WindowKind::document, Rect{0, 0, 50, 50}));
    Window* pal = new_window(desc(WindowKind::palette, Rect{0, 0, 20, 20}));
    Window* doc2 = new_window(desc(WindowKind::document, Rect{0, 0, 50, 50}));
    // doc2 is selected last, yet the palette stays first in the list.
    select_window(doc1);
    select_window(pal);
    select_window(doc2);
    auto list = window_list();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], pal);
    EXPECT_EQ(list[1], doc2);
    EXPECT_EQ(list[2], doc1);
    EXPECT_EQ(front_window(), pal);
    hide_window(pal);
    // A hidden window no longer counts as the front one.
    EXPECT_EQ(front_window(), doc2);
    EXPECT_EQ(window_of_port(window_port(doc1)), doc1);
    // The list is copied before the loop, so disposing windows does not disturb the iteration.
    for (Window* w : list) dispose_window(w);
    EXPECT_TRUE(window_list().empty());
}

TEST(Windows, ScrollBarsKeepTheirRangeValueAndPlace) {
    Window* w = new_window(desc(WindowKind::document, Rect{0, 0, 200, 300}));
    // The arguments after the rect are read back as refcon 2, value 0 and range 0 to 100; the bar
    // is 16 wide and 187 tall.
    Control* v = new_scroll_bar(w, Rect{-1, 285, 186, 301}, 2, 0, 0, 100);
    set_control_value(v, 150);  // clamped to the range
    EXPECT_EQ(control_value(v), 100);
    set_control_maximum(v, 500);
    set_control_value(v, 250);
    EXPECT_EQ(control_value(v), 250);
    EXPECT_EQ(control_refcon(v), 2);
    // The call takes horizontal, then vertical: left 300, top 0, with the 16 by 187 size kept.
    move_control(v, 300, 0);
    EXPECT_EQ(control_rect(v), (Rect{0, 300, 187, 316}));
    hide_control(v);
    EXPECT_FALSE(control_visible(v));
    EXPECT_EQ(window_controls(w).size(), 1u);
    dispose_control(v);
    EXPECT_TRUE(window_controls(w).empty());
    dispose_window(w);
}

TEST(Windows, ScreenSizeCanBeSetForHeadlessRuns) {
    setenv("DRAVELIN_SCREEN", "1280x800", 1);
    // "1280x800" is read as width then height, giving bottom 800 and right 1280.
    EXPECT_EQ(screen_bounds(), (Rect{0, 0, 800, 1280}));
    setenv("DRAVELIN_SCREEN", "nonsense", 1);
    const Rect fallback = screen_bounds();
    // An unreadable value falls back to some real screen, not an empty rect.
    EXPECT_FALSE(fallback.empty());
    unsetenv("DRAVELIN_SCREEN");
}

TEST(Windows, APopUpAskedForPastTheScreenEdgeOpensWhollyOnIt) {
    setenv("DRAVELIN_SCREEN", "1024x768", 1);
    // Asked (top, left, bottom, right), then where it lands on 1024 x 768.
    const struct {
        Rect asked, lands;
    } cases[] = {
        {Rect{700, 990, 828, 1127}, Rect{640, 887, 768, 1024}},  // past the bottom right
        {Rect{-30, -12, 98, 125}, Rect{0, 0, 128, 137}},         // past the top left
        {Rect{300, 412, 428, 549}, Rect{300, 412, 428, 549}},    // wholly on: as asked
        {Rect{100, 900, 1108, 1037}, Rect{0, 887, 1008, 1024}},  // taller than the screen
    };
    // Each pop-up keeps its size and is shifted onto the screen. The first case moves up 60 and
    // left 103 so its bottom-right is (768, 1024). The taller-than-screen case keeps its 1008
    // height with its top pinned at 0.
    for (const auto& c : cases) {
        Window* w = new_popup_window(nullptr, c.asked);
        EXPECT_EQ(window_bounds(w), c.lands);
        dispose_window(w);
    }
    unsetenv("DRAVELIN_SCREEN");
}

TEST(Windows, TheProgramOrdersTheListItselfAndKeepsEachWindowsHilite) {
    Window* doc = new_window(desc(WindowKind::document, Rect{0, 0, 100, 100}));
    Window* pal = new_window(desc(WindowKind::palette, Rect{0, 0, 50, 50}));
    Window* other = new_window(desc(WindowKind::other, Rect{0, 0, 50, 50}));
    // new windows join at the back: doc, pal, other
    bring_to_front(other);
    EXPECT_EQ(window_list(), (std::vector<Window*>{other, doc, pal}));
    send_behind(other, pal);
    EXPECT_EQ(window_list(), (std::vector<Window*>{doc, pal, other}));
    // A null target sends the window behind every other one.
    send_behind(doc, nullptr);  // to the back
    EXPECT_EQ(window_list(), (std::vector<Window*>{pal, other, doc}));
    send_behind(doc, pal);
    EXPECT_EQ(window_list(), (std::vector<Window*>{pal, doc, other}));
    EXPECT_FALSE(window_hilited(pal));
    set_window_hilite(pal, true);
    EXPECT_TRUE(window_hilited(pal));
    EXPECT_FALSE(window_hilited(doc));
    EXPECT_FALSE(window_is_main(doc));
    for (Window* w : {doc, pal, other}) dispose_window(w);
}

// The palette's port is 200 wide and 20 tall; the text box covers only its left 100 columns.
TEST(Windows, TextIsDrawnIntoThePortInsideItsBox) {
    Window* w = new_window(desc(WindowKind::palette, Rect{0, 0, 20, 200}));
    Port* p = window_port(w);
    p->erase_rect(p->port_rect());
    draw_text_line(p, Rect{0, 0, 20, 100}, "Pick a point");
    int dark_inside = 0, dark_outside = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x)
            if ((p->pixel(x, y) & 0xFF) < 0x80) ++(x < 100 ? dark_inside : dark_outside);
    EXPECT_GT(dark_inside, 20);
    EXPECT_EQ(dark_outside, 0);
    dispose_window(w);

    // A box lower down, off the origin: only its rows are written.
    Window* tall = new_window(desc(WindowKind::palette, Rect{0, 0, 60, 200}));
    Port* q = window_port(tall);
    // With origin (4, -9), box top 21 maps to buffer row 30 and left 4 maps to column 0, so the
    // ink must stay in rows 30 to 49 and columns below 100.
    q->set_origin(4, -9);
    draw_text_line(q, Rect{21, 4, 41, 104}, "Pick a point");  // buffer rows 30 to 49
    int dark = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if ((q->pixel(x, y) & 0xFF) < 0x80) {
                ++dark;
                EXPECT_TRUE(y >= 30 && y < 50 && x < 100) << x << "," << y;
            }
    EXPECT_GT(dark, 20);
    // The rows just outside the box must still have no pixels of their own.
    EXPECT_EQ(q->drawn_row(29), nullptr);
    EXPECT_EQ(q->drawn_row(50), nullptr);
    dispose_window(tall);
}

TEST(Windows, TheWidestTextLineIsTheWidestOfTheLinesEachMeasured) {
    // Kerning pairs, ligatures, a tab, letters beyond ASCII, an empty line:
    // in each set the widest is found as measuring every line alone finds it.
    const std::vector<std::vector<std::string>> sets = {
        {"AVAVAVAVAVAV", "WWWWWWWW", "iiiiiiiiiiiiiiiiiii", ""},
        {"To Ty Yo Wa", "office affluent", "Pick a point\tthen press"},
        {"Winkel \xc3\xb6" "ffnen \xc2\xb0\xc2\xb0\xc2\xb0", "Angle", "mmmmm"},
        {"", "x"},
        {},
    };
    for (int height : {12, 20, 30})
        for (const auto& lines : sets) {
            // For an empty set the expected result is the width of an empty line, not zero;
            // otherwise it is the largest single-line width.
            int widest = lines.empty() ? text_line_width("", height) : 0;
            for (const std::string& line : lines) widest = std::max(widest, text_line_width(line, height));
            // The failure message names the height and the set's first line.
            EXPECT_EQ(widest_text_line(lines, height), widest) << height << " " << (lines.empty() ? "" : lines[0]);
        }
}
