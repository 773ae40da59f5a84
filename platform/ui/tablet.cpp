/*
 * Keeps one latest tablet report, fed by Qt tablet events or by scripted reports in tests, and
 * hands it out on each take. note records position and time and sets a pending press on each
 * up-to-down change, so a press released before the next take still shows once. g_take decides
 * whether an event stops here or goes on to act as the mouse.
 */
#include "platform/ui/tablet.h"

#include <QGuiApplication>
#include <QInputDevice>
#include <QTabletEvent>
#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/ui/windows_qt.h"

namespace plat {

namespace {

TabletReport g_report;
bool g_down = false;
bool g_press_pending = false;  // pressed since the last take, perhaps let go already
bool g_take = false;
// Makes tablet_known true without any device.
bool g_scripted = false;

std::int32_t hundredths(qreal pixels) {
    // 12.345 px gives 1234.5, rounded away from zero to 1235, then clamped to the int32 range.
    const double v = std::round(pixels * 100.0);
    return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

void note(std::int32_t x, std::int32_t y, bool down) {
    if (down && !g_down) g_press_pending = true;
    g_down = down;
    g_report.x = x;
    g_report.y = y;
    // At least 1, because 0 means no report yet.
    g_report.when = std::max<std::uint32_t>(ticks(), 1);
}

}  // namespace

bool tablet_known() {
    if (g_scripted) return true;
    // Without a GUI application there is no device list to ask.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    for (const QInputDevice* d : QInputDevice::devices()) {
        const auto type = d->type();
        if (type == QInputDevice::DeviceType::Stylus || type == QInputDevice::DeviceType::Puck ||
            type == QInputDevice::DeviceType::Airbrush)
            return true;
    }
    return false;
}

bool take_tablet_report(TabletReport* out) {
    if (!tablet_known()) {
        // A tablet that went away holds no button down.
        g_down = g_press_pending = false;
        return false;
    }
    *out = g_report;
    // 1 while down, and also after a press already let go that has not been taken.
    out->button = g_down || g_press_pending ? 1 : 0;
    out->pressed = g_press_pending;
    g_press_pending = false;
    return true;
}

void take_tablet_events(bool take) { g_take = take; }
bool tablet_events_taken() { return g_take; }

void script_tablet(bool plugged) {
    g_scripted = plugged;
    g_report = TabletReport{};
    g_down = g_press_pending = false;
}

void script_tablet_report(std::int32_t x, std::int32_t y, int button) { note(x, y, button != 0); }

bool note_tablet_event(QEvent* e) {
    switch (e->type()) {
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: {
        auto* te = static_cast<QTabletEvent*>(e);
        const QPointF g = te->globalPosition();
        // The tip is the left button, the barrel buttons the others.
        note(hundredths(g.x()), -hundredths(g.y()), te->buttons() != Qt::NoButton);
        break;
    }
    case QEvent::TabletLeaveProximity:
        // Lifted out of reach: nothing stays pressed.
        g_down = false;
        return false;
    default:
        return false;
    }
    // True tells the caller the event was taken here.
    if (!g_take) return false;
    e->accept();
    return true;
}

}  // namespace plat
