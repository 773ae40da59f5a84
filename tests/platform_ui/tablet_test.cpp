// The tablet's events over a program window: the latest position in
// hundredths of a screen pixel with y upward, the pen's button, and whether
// the program takes the events from the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>

#include "platform/ui/cursors.h"
#include "platform/ui/events.h"
#include "platform/ui/tablet.h"
#include "platform/ui/windows.h"
#include "platform/ui/windows_qt.h"
#include "tests/platform_ui/window_fixture.h"

using namespace plat;

namespace {

class Tablet : public plat::test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        if (HasFatalFailure()) return;
        script_tablet(true);
    }
    void TearDown() override {
        take_tablet_events(false);
        script_tablet(false);
        WindowFixture::TearDown();
    }
    // The event as the pen gives it over the window; true when something took it.
    bool pen(QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
        QTabletEvent e(type, &stylus_, QPointF(5, 5), global, 0.5, 0, 0, 0, 0, 0, Qt::NoModifier, button, buttons);
        e.ignore();
        QApplication::sendEvent(content_widget(window_), &e);
        return e.isAccepted();
    }
    QPointingDevice stylus_{QStringLiteral("test stylus"), 7, QInputDevice::DeviceType::Stylus,
                            QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position, 1, 3};
};

}  // namespace

TEST_F(Tablet, AReportIsInHundredthsOfAPixelWithYUpward) {
    pen(QEvent::TabletMove, QPointF(12.34, 56.78), Qt::NoButton);
    TabletReport r;
    ASSERT_TRUE(take_tablet_report(&r));
    EXPECT_EQ(r.x, 1234);
    EXPECT_EQ(r.y, -5678);
    EXPECT_EQ(r.button, 0);
    EXPECT_NE(r.when, 0u);
    pen(QEvent::TabletPress, QPointF(400.5, 3), Qt::LeftButton);
    ASSERT_TRUE(take_tablet_report(&r));
    EXPECT_EQ(r.x, 40050);
    EXPECT_EQ(r.y, -300);
    EXPECT_EQ(r.button, 1);
    EXPECT_TRUE(r.pressed);
    // Held down, it stays down but is no new press; a barrel button alone counts too.
    pen(QEvent::TabletMove, QPointF(401, 3), Qt::RightButton);
    ASSERT_TRUE(take_tablet_report(&r));
    EXPECT_EQ(r.button, 1);
    EXPECT_FALSE(r.pressed);
    pen(QEvent::TabletRelease, QPointF(401, 3), Qt::NoButton);
    ASSERT_TRUE(take_tablet_report(&r));
    EXPECT_EQ(r.button, 0);
}

TEST_F(Tablet, APressLetGoBeforeItWasReadCountsOnce) {
    pen(QEvent::TabletPress, QPointF(10, 10), Qt::LeftButton);
    pen(QEvent::TabletRelease, QPointF(10, 10), Qt::NoButton);
    TabletReport r;
    ASSERT_TRUE(take_tablet_report(&r));
    EXPECT_EQ(r.button, 1);
    EXPECT_TRUE(r.pressed);
    ASSERT_TRUE(take_tablet_report(&r));
    EXPECT_EQ(r.button, 0);
    EXPECT_FALSE(r.pressed);
}

TEST_F(Tablet, LeavingProximityLetsGoOfTheButton) {
    pen(QEvent::TabletPress, QPointF(10, 10), Qt::LeftButton);
    TabletReport r;
    ASSERT_TRUE(take_tablet_report(&r));
    QTabletEvent leave(QEvent::TabletLeaveProximity, &stylus_, QPointF(), QPointF(), 0, 0, 0, 0, 0, 0, Qt::NoModifier,
                       Qt::NoButton, Qt::NoButton);
    QApplication::sendEvent(qApp, &leave);
    ASSERT_TRUE(take_tablet_report(&r));
    EXPECT_EQ(r.button, 0);
}

TEST_F(Tablet, OnlyTakenEventsAreKeptFromTheMouse) {
    EXPECT_FALSE(pen(QEvent::TabletPress, QPointF(20, 30), Qt::LeftButton));
    take_tablet_events(true);
    EXPECT_TRUE(pen(QEvent::TabletMove, QPointF(21, 30), Qt::LeftButton));
    EXPECT_TRUE(pen(QEvent::TabletRelease, QPointF(21, 30), Qt::NoButton));
    // Taken or not, no mouse record comes of them.
    EventRecord rec;
    EXPECT_FALSE(event_avail(mDownMask | mUpMask, &rec));
    TabletReport r;
    ASSERT_TRUE(take_tablet_report(&r));
    EXPECT_EQ(r.x, 2100);
}

TEST_F(Tablet, WithoutADeviceThereIsNoTablet) {
    script_tablet(false);
    // The offscreen platform knows no stylus or puck.
    EXPECT_FALSE(tablet_known());
    TabletReport r;
    EXPECT_FALSE(take_tablet_report(&r));
    script_tablet(true);
    EXPECT_TRUE(tablet_known());
}

// In tablet mode the pointer hides over the main window's content, judged by
// where each pointer event says the pointer is, whatever the window system
// would say if asked.
TEST(TabletPointer, HidesOverTheMainWindowWhereItsEventsSayItIs) {
    int argc = 0;
    ASSERT_TRUE(init_application(argc, nullptr));
    WindowSpec s;
    s.bounds = Rect{100, 50, 300, 350};
    s.visible = true;
    s.main = true;
    Window* w = new_window(s);
    QWidget* content = content_widget(w);
    cursor_at_pump();
    hide_pointer_over_main(true);
    const QPointF inside = content->mapToGlobal(QPointF(20.5, 30.5));
    const QPointF outside = content->mapToGlobal(QPointF(content->width() + 40, 30.5));
    const auto move_to = [&](QPointF at, QPointF asked) {
        QCursor::setPos(asked.toPoint());
        QMouseEvent e(QEvent::MouseMove, content->mapFromGlobal(at), at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(content, &e);
        const QCursor* c = QApplication::overrideCursor();
        return c ? c->shape() : Qt::ArrowCursor;
    };
    EXPECT_EQ(move_to(inside, outside), Qt::BlankCursor);
    EXPECT_EQ(move_to(outside, inside), Qt::ArrowCursor);
    EXPECT_EQ(move_to(inside, outside), Qt::BlankCursor);
    hide_pointer_over_main(false);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    dispose_window(w);
    close_application();
}
