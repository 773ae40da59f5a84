/*
 * Tests the event layer, in which one queue of records feeds wait_next_event and event_avail, and
 * each call filters the queue by a mask. The queue is filled by posted records, Qt mouse, key and
 * close events sent to a window's widgets, invalid areas, timers and a feeder. The Events fixture
 * builds on WindowFixture's window_ and empties the queue before each test, so records left by
 * building the window cannot be taken first. Most waits pass a zero sleep, so each call is one
 * pass, and timer and toolkit-wait tests count those passes as ticks under the fake clock. The
 * double-click test needs no window; it rewrites the preferences file once per case.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "platform/core/clock.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/preferences.h"
#include "platform/ui/windows.h"
#include "platform/ui/windows_qt.h"
#include "tests/platform_ui/window_fixture.h"

using namespace plat;

namespace {

class Events : public plat::test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // After a fatal failure in the base setup this returns at once, so drain only runs against
        // a fixture that set up fully.
        if (HasFatalFailure()) return;
        drain();
    }
    static void drain() {
        EventRecord r;
        // Twenty zero-sleep passes let Qt deliver what building the window left pending. The
        // records those passes take are dropped, and flush_events then removes whatever is still
        // queued.
        for (int i = 0; i < 20; ++i) wait_next_event(everyEvent, &r, 0);
        flush_events(everyEvent);
    }
    // The tests wait with a zero sleep straight after this, so they rely on the record being
    // queued by the time send returns.
    void send(QEvent* e) { QApplication::sendEvent(content_widget(window_), e); }
};

// Only what and message are set; every other field keeps what EventRecord's default construction
// gives it.
EventRecord posted(std::int16_t what, std::uint32_t message = 0) {
    EventRecord r;
    r.what = what;
    r.message = message;
    return r;
}

}  // namespace

TEST_F(Events, TheMaskPicksRecordsAndLeavesTheOthersQueued) {
    post_event(posted(mouseDown));
    post_event(posted(keyDown, 'a'));
    EventRecord r;
    // keyDownMask passes over the earlier mouseDown without removing it.
    ASSERT_TRUE(wait_next_event(keyDownMask, &r, 0));
    EXPECT_EQ(r.what, keyDown);
    // event_avail only peeks: the next wait still returns the same mouseDown.
    ASSERT_TRUE(event_avail(everyEvent, &r));
    EXPECT_EQ(r.what, mouseDown);
    ASSERT_TRUE(wait_next_event(everyEvent, &r, 0));
    EXPECT_EQ(r.what, mouseDown);
    // On an empty queue the wait returns false and sets what to nullEvent.
    EXPECT_FALSE(wait_next_event(everyEvent, &r, 0));
    EXPECT_EQ(r.what, nullEvent);
}

TEST_F(Events, MouseClicksBecomeRecordsWithGlobalPointsAndModifiers) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 20), QPointF(60, 120), Qt::LeftButton,
                      Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    send(&press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 20), QPointF(60, 120), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    EventRecord r;
    ASSERT_TRUE(wait_next_event(mDownMask, &r, 0));
    // button() reports the press as held until the release below is sent.
    EXPECT_TRUE(button());
    send(&release);
    EXPECT_EQ(r.what, mouseDown);
    // where takes the global position with the vertical coordinate first, so global (x 60, y 120)
    // becomes {120, 60}.
    EXPECT_EQ(r.where, (Point{120, 60}));
    EXPECT_EQ(r.modifiers, cmdKey | shiftKey);  // button down: no btnState
    EXPECT_EQ(r.window, window_);
    ASSERT_TRUE(wait_next_event(mUpMask, &r, 0));
    // With the button up, btnState is set, and the release carried no keys.
    EXPECT_EQ(r.modifiers, btnState);
    EXPECT_FALSE(button());
}

TEST_F(Events, KeysCarryMacRomanCharactersAndVirtualKeys) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
        std::uint8_t ch;
        VirtualKey vk;
        std::uint16_t modifiers;
    };
    // The low byte of message is the character and the next byte the virtual key. Control+S
    // arrives as text 0x13 but yields 's'. Meta maps to controlKey and Control to cmdKey. The
    // degree sign's UTF-8 text becomes byte 0xA1 with no virtual key.
    const Case cases[] = {
        {Qt::Key_S, Qt::ControlModifier, "\x13", 's', vk_s, cmdKey},
        {Qt::Key_A, Qt::ShiftModifier, "A", 'A', vk_a, shiftKey},
        {Qt::Key_Return, Qt::NoModifier, "\r", ch_return, vk_return, 0},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", ch_escape, vk_escape, 0},
        {Qt::Key_Left, Qt::NoModifier, "", ch_left, vk_left, 0},
        {Qt::Key_Delete, Qt::NoModifier, "", ch_forward_delete, vk_forward_delete, 0},
        {Qt::Key_degree, Qt::AltModifier, "\xC2\xB0", 0xA1, vk_none, optionKey},
        {Qt::Key_U, Qt::MetaModifier, "u", 'u', vk_u, controlKey},
    };
    for (const Case& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods, QString::fromUtf8(c.text));
        send(&press);
        EventRecord r;
        ASSERT_TRUE(wait_next_event(keyDownMask, &r, 0)) << c.key;
        EXPECT_EQ(r.message & 0xFF, c.ch) << c.key;
        EXPECT_EQ((r.message >> 8) & 0xFF, c.vk) << c.key;
        // btnState follows the mouse button, not the key, so it is masked off before comparing.
        EXPECT_EQ(r.modifiers & ~btnState, c.modifiers) << c.key;
    }
    // The fifth argument marks an auto-repeat, which is queued as autoKey rather than keyDown.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x", true);
    send(&repeat);
    EventRecord r;
    ASSERT_TRUE(wait_next_event(autoKeyMask, &r, 0));
    EXPECT_EQ(r.message & 0xFF, 'x');
}

TEST_F(Events, TimersFireOnlyInsideTheWait) {
    int fired = 0;
    // With a period of 12, the timer fires on the first pass and again after 12 more passes of a
    // tick each.
    const int id = install_timer(0, 12, [&] { ++fired; });
    // Installing does not run the callback; only a wait runs timers.
    EXPECT_EQ(fired, 0);
    EventRecord r;
    wait_next_event(everyEvent, &r, 0);
    EXPECT_EQ(fired, 1);
    for (int i = 0; i < 12; ++i) wait_next_event(everyEvent, &r, 0);  // the fake clock moves a tick a pass
    EXPECT_EQ(fired, 2);
    remove_timer(id);
    // Once the timer is removed, 30 further passes fire nothing.
    for (int i = 0; i < 30; ++i) wait_next_event(everyEvent, &r, 0);
    EXPECT_EQ(fired, 2);
}

// A wait for the toolkit runs Qt until its condition holds, on the
// program's clock (a tick a pass under the fake clock), and takes no record.
TEST_F(Events, AWaitForTheToolkitEndsWhenDoneOrAtItsTick) {
    EventRecord queued{};
    queued.what = keyDown;
    queued.message = 'q';
    post_event(queued);
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    std::uint32_t start = ticks();
    // The zero-delay Qt timer runs on the first pass, so the wait returns true long before 120
    // ticks.
    EXPECT_TRUE(wait_for_toolkit([&] { return fired; }, start + 120));
    EXPECT_LT(ticks() - start, 120u);
    start = ticks();
    // A condition that never holds returns false exactly at the end tick.
    EXPECT_FALSE(wait_for_toolkit([] { return false; }, start + 30));
    EXPECT_EQ(ticks(), start + 30);  // 30 passes of a tick
    EventRecord r;
    // Neither wait took the queued keyDown.
    ASSERT_TRUE(event_avail(keyDownMask, &r));
    EXPECT_EQ(r.message & 0xFF, 'q');
}

// What a pass drew into a window is on screen before a wait with no end
// begins: nothing might come to end it for a long while.
TEST_F(Events, WhatWasDrawnIsShownBeforeAWaitWithNoEnd) {
    // Counts Paint events reaching the content widget and returns false so that each still reaches
    // the widget.
    struct Paints final : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            n += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    content_widget(window_)->installEventFilter(&paints);
    window_port(window_)->paint_rect(Rect{12, 7, 41, 66});
    const int before = paints.n;
    // Ends the wait should nothing else come.
    QTimer::singleShot(300, [] {});
    const bool fake = fake_clock();
    // The wait runs on the real clock, and afterwards the fixture's clock setting is put back for
    // the rest of the test run.
    use_fake_clock(false);
    EventRecord r;
    wait_next_event(everyEvent, &r, sleep_until_event);
    use_fake_clock(fake);
    content_widget(window_)->removeEventFilter(&paints);
    // At least one paint reached the widget during the wait.
    EXPECT_GT(paints.n, before);
}

TEST_F(Events, InvalidAreasMakeUpdateRecordsAfterQueuedInput) {
    invalidate_rect(window_, Rect{5, 5, 10, 10});
    // The area is invalidated before the key is posted, yet the key comes first.
    post_event(posted(keyDown, 'k'));
    EventRecord r;
    ASSERT_TRUE(wait_next_event(everyEvent, &r, 0));
    EXPECT_EQ(r.what, keyDown);
    ASSERT_TRUE(wait_next_event(everyEvent, &r, 0));
    EXPECT_EQ(r.what, updateEvt);
    EXPECT_EQ(r.window, window_);
    EXPECT_EQ(r.area, (Rect{5, 5, 10, 10}));
    // Once its update record is taken, the area yields no second record.
    EXPECT_FALSE(wait_next_event(everyEvent, &r, 0));
    invalidate_rect(window_, Rect{0, 0, 1, 1});
    // With updateMask excluded, a newly invalid area gives no record.
    EXPECT_FALSE(wait_next_event(everyEvent & ~updateMask, &r, 0));
}

TEST_F(Events, TheMainWindowsCloseBoxAsksToQuitAndOthersAreClicks) {
    WindowSpec m;
    m.main = true;
    m.visible = true;
    m.bounds = Rect{100, 400, 300, 700};
    Window* main = new_window(m);
    // Drained so that records from the new window cannot come before the close.
    drain();
    QCloseEvent close;
    // The close goes to the top-level window that holds main's content widget.
    QApplication::sendEvent(content_widget(main)->window(), &close);
    // Each close is refused; the program decides through the record it queues.
    EXPECT_FALSE(close.isAccepted());
    EventRecord r;
    ASSERT_TRUE(wait_next_event(everyEvent, &r, 0));
    EXPECT_EQ(r.what, kHighLevelEvent);
    EXPECT_EQ(r.message, ae_quit);

    QCloseEvent other;
    send(&other);
    EXPECT_FALSE(other.isAccepted());
    ASSERT_TRUE(wait_next_event(everyEvent, &r, 0));
    EXPECT_EQ(r.what, mouseDown);
    EXPECT_EQ(r.part, inGoAway);
    EXPECT_EQ(r.window, window_);
    dispose_window(main);
}

// The keypad modifier gives the same character a different virtual key. F5 gives ch_function and
// Insert gives ch_help.
TEST_F(Events, KeypadKeysHaveCodesOfTheirOwn) {
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        std::uint8_t ch;
        VirtualKey vk;
    } cases[] = {
        {Qt::Key_3, Qt::KeypadModifier, '3', vk_keypad_3},
        {Qt::Key_3, Qt::NoModifier, '3', vk_3},
        {Qt::Key_Slash, Qt::KeypadModifier, '/', vk_keypad_divide},
        {Qt::Key_Period, Qt::KeypadModifier | Qt::ControlModifier, '.', vk_keypad_decimal},
        {Qt::Key_F5, Qt::ShiftModifier, ch_function, vk_f5},
        {Qt::Key_Insert, Qt::NoModifier, ch_help, vk_help},
    };
    for (const auto& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods, QString(QChar(c.ch)));
        send(&press);
        EventRecord r;
        ASSERT_TRUE(wait_next_event(keyDownMask, &r, 0)) << c.key;
        EXPECT_EQ(r.message & 0xFF, c.ch) << c.key;
        EXPECT_EQ((r.message >> 8) & 0xFF, c.vk) << c.key;
        // Flushed so that nothing else this press queued is taken by the next case's wait.
        flush_events(everyEvent);
    }
}

TEST_F(Events, ProgramWindowsTakeKeysBeforeAnyShortcut) {
    QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q"));
    // Ignored first, so that acceptance can only come from the widget's own handler.
    over.ignore();
    send(&over);
    EXPECT_TRUE(over.isAccepted());  // no shortcut fires; the key press follows
    QWidget stranger;
    QKeyEvent elsewhere(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q"));
    elsewhere.ignore();
    QApplication::sendEvent(&stranger, &elsewhere);
    // A widget outside the program's windows leaves the override ignored, so shortcuts still apply
    // there.
    EXPECT_FALSE(elsewhere.isAccepted());
}

TEST_F(Events, AFeederScriptsInputAndQuitsWhenItEnds) {
    int steps = 0;
    // Waits call the feeder, and each call posts one key. After two steps it returns false, and
    // Quit is queued in its place.
    set_feeder([&] {
        if (steps == 2) return false;
        ++steps;
        post_event(posted(keyDown, static_cast<std::uint32_t>('0' + steps)));
        return true;
    });
    EventRecord r;
    ASSERT_TRUE(wait_next_event(everyEvent, &r, 0));
    EXPECT_EQ(r.message, static_cast<std::uint32_t>('1'));
    ASSERT_TRUE(wait_next_event(everyEvent, &r, 0));
    EXPECT_EQ(r.message, static_cast<std::uint32_t>('2'));
    ASSERT_TRUE(wait_next_event(everyEvent, &r, 0));
    EXPECT_EQ(r.message, ae_quit);
    // A program that goes on waiting for input (a dialog the quit did not
    // close) gets Quit again, never a wait for a person; while one is
    // queued no second joins it.
    EXPECT_FALSE(wait_next_event(keyDownMask, &r, 0));
    EXPECT_FALSE(wait_next_event(keyDownMask, &r, 0));
    ASSERT_TRUE(wait_next_event(everyEvent, &r, 0));
    EXPECT_EQ(r.message, ae_quit);
    // Taking that Quit leaves the queue empty.
    EXPECT_FALSE(event_avail(everyEvent, &r));
    set_feeder(nullptr);
}

// The preferences' double-click time, in milliseconds, replaces the
// desktop's; a value out of range, unreadable or missing leaves the desktop's.
TEST(DoubleClickPreference, TakesTheTimeTheFileGivesWithinRange) {
    // A negative interval restores Qt's platform default, and that default is read here as the
    // desktop's value in ticks.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(-1);
    const std::uint32_t desktop = double_click_ticks();
    struct Case {
        const char* line;
        std::uint32_t ticks;  // 60 a second
    } cases[] = {
        {"DoubleClickTime=250\n", 15},  {"DoubleClickTime=1000\n", 60}, {"DoubleClickTime=50\n", 3},
        {"DoubleClickTime=5000\n", 300}, {"DoubleClickTime=49\n", desktop}, {"DoubleClickTime=5001\n", desktop},
        {"DoubleClickTime=-250\n", desktop}, {"DoubleClickTime=fast\n", desktop}, {"", desktop},
    };
    for (const Case& c : cases) {
        // Reset before each case, so one case's applied value cannot carry into the next.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(-1);
        std::filesystem::create_directories(preferences_file().parent_path());
        std::ofstream(preferences_file()) << "[General]\n" << c.line;
        // The preferences are closed between writing and applying, so each case applies the file
        // just written.
        close_prefs();
        apply_double_click_preference();
        EXPECT_EQ(double_click_ticks(), c.ticks) << c.line;
    }
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(-1);
    std::filesystem::remove(preferences_file());
    // After the file is removed, the preferences are closed again, so later tests start without
    // this test's values.
    close_prefs();
}
