#include "platform/ui/cursors.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>

#include "platform/ui/windows_qt.h"

namespace plat {

namespace {
Cursor g_cursor = Cursor::arrow;
bool g_visible = true;
bool g_obscured = false;
bool g_hide_over_main = false;
// The toolkit hears of the cursor from the event pump's first pass on: until
// then no window has shown anything, and the watch the start-up sets and
// clears would only load the desktop's animated one, frame by frame.
bool g_pump_ran = false;

// Where the pointer is, when the caller knows it (screen coordinates).
void apply(const QPointF* at = nullptr);

// Ends the hiding of obscure_cursor at the next move of the mouse.
class MoveWatch final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override {
        const bool moved = e->type() == QEvent::MouseMove || e->type() == QEvent::HoverMove ||
                           e->type() == QEvent::TabletMove || e->type() == QEvent::Enter ||
                           e->type() == QEvent::Leave;
        if (g_obscured && (e->type() == QEvent::MouseMove || e->type() == QEvent::HoverMove)) {
            g_obscured = false;
            apply();
        } else if (g_hide_over_main && moved) {
            // A pointer event says where the pointer is: the window system
            // need not be asked at each one.
            if (const auto* p = dynamic_cast<const QSinglePointEvent*>(e)) {
                const QPointF at = p->globalPosition();
                apply(&at);
            } else {
                apply();
            }
        }
        return false;
    }
};

bool over_main(const QPointF& at) {
    for (Window* w : window_list()) {
        if (!window_is_main(w) || !window_visible(w)) continue;
        const QWidget* content = content_widget(w);
        return content && content->rect().contains(content->mapFromGlobal(at).toPoint());
    }
    return false;
}

// The event pump's filter keeps the moves it takes, so the watch must come
// before it, also when the pump's filter was installed anew after it (a run
// started again in one process): installed again, a filter comes first. The
// watch belongs to the application it watches and goes with it.
void watch_moves() {
    static QPointer<MoveWatch> watch;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (!watch) {
        watch = new MoveWatch;
        watch->setParent(app);
    }
    app->installEventFilter(watch);
}

void apply(const QPointF* at) {
    if (!g_pump_ran || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (!g_visible || g_obscured || (g_hide_over_main && over_main(at ? *at : QPointF(QCursor::pos())))) {
        shape = Qt::BlankCursor;
    } else {
        switch (g_cursor) {
        case Cursor::arrow: shape = Qt::ArrowCursor; break;
        case Cursor::ibeam: shape = Qt::IBeamCursor; break;
        case Cursor::crosshair: shape = Qt::CrossCursor; break;
        case Cursor::watch: shape = Qt::WaitCursor; break;
        }
    }
    if (const QCursor* now = QApplication::overrideCursor()) {
        if (now->shape() != shape) QApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QApplication::setOverrideCursor(QCursor(shape));
    }
}
}  // namespace

void set_cursor(Cursor c) {
    if (c == g_cursor) return;
    g_cursor = c;
    apply();
}

Cursor current_cursor() { return g_cursor; }

void cursor_at_pump() {
    if (g_pump_ran) return;
    g_pump_ran = true;
    apply();
}

void obscure_cursor() {
    watch_moves();
    if (g_obscured) return;
    g_obscured = true;
    apply();
}

bool cursor_obscured() { return g_obscured; }

void show_cursor(bool visible) {
    if (visible == g_visible) return;
    g_visible = visible;
    apply();
}

void hide_pointer_over_main(bool hide) {
    if (hide == g_hide_over_main) return;
    g_hide_over_main = hide;
    if (hide) watch_moves();
    apply();
}

bool pointer_hidden_over_main() { return g_hide_over_main; }

}  // namespace plat
