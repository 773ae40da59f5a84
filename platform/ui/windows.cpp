#include "platform/ui/windows.h"
#include "platform/ui/window_layers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/windows_qt.h"
#include "platform/core/clock.h"
#include "platform/core/memory.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace plat {

namespace {

// Shows a window's port; it never draws anything of its own.
class Surface final : public QWidget {
public:
    explicit Surface(Window* owner) : owner_(owner) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        // A pen that hovers moves the cross-hair too.
        setTabletTracking(true);
    }
    Window* owner() const { return owner_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // The port shows no sign of focus: gaining or losing it would only paint
    // the whole surface again, as the toolkit's own handlers ask.
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}

private:
    Window* owner_;
};

// Gives the layer the style options the bar paints with.
class ProgramScrollBar final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;
    QStyleOptionSlider options() const {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        return opt;
    }
    bool tracked = false;
};

int guessed_title_height() {
    return std::clamp(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 64);
}

// Whether a window manager runs on the X display (its check window is named
// on the root): only then does a shown window get a frame worth waiting
// for. Looked at once, at the first show, before anything large is on its
// way to the display.
bool window_manager_running() {
    static int known = -1;
    if (known >= 0) return known != 0;
    known = 0;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return false;
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_property_reply_t* check = xcb_get_property_reply(
            c, xcb_get_property(c, 0, screen->root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        known = check && check->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(check) >= 4 ? 1 : 0;
        std::free(check);
    }
    std::free(atom);
    return known != 0;
}

// The window manager's frame around a top-level window, as it reports it on
// the window (_NET_FRAME_EXTENTS): false until it has framed the window, and
// without an X display or a window manager.
bool reported_frame(const QWidget* top, QMargins* m) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    // Nothing frames a window without a window manager: no question to the display.
    if (!window_manager_running()) return false;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !top || !top->testAttribute(Qt::WA_WState_Created)) return false;
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE) {
        static const char name[] = "_NET_FRAME_EXTENTS";
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        if (r) atom = r->atom;
        std::free(r);
        if (atom == XCB_ATOM_NONE) return false;
    }
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(top->winId()), atom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    bool ok = false;
    if (r && r->type == XCB_ATOM_CARDINAL && r->format == 32 && xcb_get_property_value_length(r) >= 16) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
        // left, right, top, bottom; a frame wider than this is no frame but garbage.
        if (std::all_of(v, v + 4, [](std::uint32_t e) { return e <= 512; })) {
            *m = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                          static_cast<int>(v[3]));
            ok = true;
        }
    }
    std::free(r);
    return ok;
}

// After a window manager first shows a window it may nudge it by a few
// pixels from the client place asked, once or more, as the frame it makes
// arrives; a loaded machine may delay that by seconds. The window goes back
// there, so that what is saved at quit is what the next start asks. A move
// as far as the frame's title bar is tall or more is the person's, and ends
// the keeping; so does a window manager that keeps nudging.
class PlaceKeeper final : public QObject {
public:
    PlaceKeeper(QWidget* top, QPoint asked) : QObject(top), top_(top), asked_(asked) {
        top->installEventFilter(this);
        check();
    }
    // The program placed the window itself: that is the place kept from now on.
    void ask(QPoint asked) { asked_ = asked; }
    bool done() const { return done_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == top_ && e->type() == QEvent::Move) check();
        return false;
    }

private:
    void check() {
        const QPoint d = top_->geometry().topLeft() - asked_;
        if (d.isNull()) return;
        QMargins frame;
        const int tall = reported_frame(top_, &frame) ? frame.top() : guessed_title_height();
        if (std::abs(d.x()) >= tall || std::abs(d.y()) >= tall || ++put_backs_ > max_put_backs) {
            let_go();
            return;
        }
        QTimer::singleShot(0, top_, [top = top_, asked = asked_] { top->setGeometry(QRect(asked, top->size())); });
    }
    void let_go() {
        done_ = true;
        top_->removeEventFilter(this);
        deleteLater();
    }
    static constexpr int max_put_backs = 8;
    QWidget* top_;
    QPoint asked_;
    int put_backs_ = 0;
    bool done_ = false;
};

PlaceKeeper* keeper_of(const QWidget* top) {
    for (QObject* child : top->children())
        if (auto* k = dynamic_cast<PlaceKeeper*>(child); k && !k->done()) return k;
    return nullptr;
}

bool g_sizing_by_program = false;
std::vector<Window*> g_windows;  // front to back
QPointer<QWidget> g_held_first_paint;  // a main window whose first paint waits

bool is_palette(WindowKind k) { return k == WindowKind::palette || k == WindowKind::extension_palette; }

// A palette is dragged by its title and closed by its box, and is never
// minimized nor maximized: a window manager that reads these hints leaves
// the other buttons out, and its title the room they took.
constexpr Qt::WindowFlags palette_flags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

}  // namespace

class Window {
public:
    WindowKind kind = WindowKind::document;
    long refcon = 0;
    std::string title;
    Port port;
    QWidget* top = nullptr;  // the top-level widget
    Surface* content = nullptr;
    bool resized = false;
    bool hilited = false;
    bool has_invalid = false;
    bool floating = false;  // a document kept in front of the documents
    bool popup = false;     // in front of everything, the dialogs included
    Rect invalid;
    const void* prefaulted = nullptr;  // the toolkit's buffer for it whose pages were brought in
    std::vector<std::unique_ptr<Control>> controls;
    std::vector<std::unique_ptr<TextField>> fields;
};

class TextField {
public:
    QLineEdit* edit = nullptr;  // a child of the window's content
};

// A scroll bar whose style options the layer reads to tell its parts apart.
class Control {
public:
    Window* owner = nullptr;
    long refcon = 0;
    ProgramScrollBar* bar = nullptr;
    Rect rect;
};

namespace {

// The toolkit's buffer behind a window is new memory at its first paint
// and after each resize, and that paint writes across all of it: its pages
// come in at once rather than one fault at a time as the paint reaches them.
void prefault_backing_store(QWidget* w, const void** done) {
    QBackingStore* store = w->backingStore();
    const auto* image = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
    if (!image || image->isNull() || image->constBits() == *done) return;
    *done = image->constBits();
    prefault_for_writing(image->constBits(), static_cast<std::size_t>(image->sizeInBytes()));
}

void Surface::paintEvent(QPaintEvent* e) {
    Port& p = owner_->port;
    if (p.width() == 0 || p.height() == 0) return;
    prefault_backing_store(this, &owner_->prefaulted);
    // Everything drawn so far is shown by this paint: presenting it again
    // would only paint the same pixels twice.
    if (e->rect().contains(QRect(0, 0, p.width(), p.height()))) {
        Rect shown;
        p.take_changed(&shown);
    }
    if (p.blank()) {
        // Nothing drawn yet: its one colour, without giving the port pixels.
        QPainter(this).fillRect(e->rect(), QColor::fromRgb(p.pixel(0, 0)));
        return;
    }
    QPainter painter(this);
    paint_port(painter, p, e->rect());
}

// Copies what a port shows into a new buffer of another size, keeping the
// pixels that still fit.
void resize_keeping(Port& port, int width, int height) {
    if (width == port.width() && height == port.height()) return;
    // Never drawn, in the colour a new buffer gets: the new one is the same.
    if (port.blank() && port.pixel(0, 0) == pixel_of(port.back_color())) {
        port.resize(width, height);
        return;
    }
    Port old(port.width(), port.height());
    const Point origin = port.origin();
    port.set_origin(0, 0);
    const Rect all{0, 0, static_cast<std::int16_t>(port.height()), static_cast<std::int16_t>(port.width())};
    copy_bits(port, old, all, all, srcCopy);
    port.resize(width, height);
    const Rect kept{0, 0, static_cast<std::int16_t>(std::min(height, old.height())),
                    static_cast<std::int16_t>(std::min(width, old.width()))};
    copy_bits(old, port, kept, kept, srcCopy);
    port.set_origin(origin.h, origin.v);
}

void Surface::resizeEvent(QResizeEvent*) {
    Port& p = owner_->port;
    const int old_w = p.width(), old_h = p.height();
    resize_keeping(p, width(), height());
    if (!g_sizing_by_program && (old_w != width() || old_h != height())) owner_->resized = true;
    // New area shows nothing yet: the system redraws it.
    if (width() > old_w) invalidate_rect(owner_, Rect{0, static_cast<std::int16_t>(old_w),
                                                      static_cast<std::int16_t>(height()),
                                                      static_cast<std::int16_t>(width())});
    if (height() > old_h) invalidate_rect(owner_, Rect{static_cast<std::int16_t>(old_h), 0,
                                                       static_cast<std::int16_t>(height()),
                                                       static_cast<std::int16_t>(width())});
}

// Where the content sits inside its top-level widget.
QPoint content_offset(const Window* w) {
    if (w->top->layout()) w->top->layout()->activate();
    return w->content->mapTo(w->top, QPoint(0, 0));
}

QWidget* g_owner = nullptr;  // the main window's top-level widget

void set_owner(QWidget* top, QWidget* owner) {
    if (top->parentWidget() == owner) return;
    const bool shown = top->isVisible();
    const QRect g = top->geometry();
    top->setParent(owner, (top->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    top->setGeometry(g);
    if (shown) top->show();
}

// Kept in front of the documents by the window manager, as its owner's tool window.
bool floats(const Window* w) { return is_palette(w->kind) || w->floating; }

void order_qt_windows() {
    // The headless platform has no stacking to follow.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    // Raise from back to front so the toolkit's order follows ours.
    for (auto it = g_windows.rbegin(); it != g_windows.rend(); ++it)
        if ((*it)->top->isVisible()) (*it)->top->raise();
    raise_dialogs();
    // A pop-up stays in front of the dialog it belongs to.
    for (Window* w : g_windows)
        if (w->popup && w->top->isVisible()) w->top->raise();
}

}  // namespace

Window* new_window(const WindowSpec& desc) {
    auto* w = new Window;
    w->kind = desc.kind;
    w->refcon = desc.refcon;
    w->title = desc.title;
    w->content = new Surface(w);
    if (desc.main) {
        // The menu bar lies inside the main window, above the content
        // (attach_menu_bar puts the program's there).
        auto* top = new QWidget;
        auto* layout = new QVBoxLayout(top);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The window manager reads the top-level's size hints: the layout
        // keeps its minimum at the content's and the menu bar's.
        layout->setSizeConstraint(QLayout::SetMinimumSize);
        layout->addWidget(w->content);
        w->top = top;
    } else {
        w->top = w->content;
        // An extension's palette keeps its grow and zoom boxes.
        if (is_palette(desc.kind))
            w->top->setWindowFlags(desc.kind == WindowKind::palette ? palette_flags : Qt::WindowFlags(Qt::Tool));
    }
    if (desc.main && !g_owner) {
        g_owner = w->top;
        // Its palettes get their native windows early; without this the
        // toolkit would give every child of this window one too, drawn and
        // sent to the screen a second time.
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        // Palettes made before it become its own.
        g_owner->winId();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top == g_owner || top->windowType() != Qt::Tool || top->parentWidget()) continue;
            if (window_of_widget(top)) {
                if (top->windowHandle()) top->windowHandle()->setTransientParent(g_owner->windowHandle());
            } else {
                set_owner(top, g_owner);
            }
        }
    }
    w->top->setWindowTitle(QString::fromStdString(desc.title));
    // The main window's native window is made now, small: a first show would
    // otherwise fit it to the toolkit's idea of the screen, and the program
    // places its windows itself. The others get theirs at their first show,
    // where the program has put them (some stay hidden all the run, and each
    // native window costs the display several round trips).
    w->top->resize(1, 1);
    if (desc.main) w->top->winId();
    // Owned through the window system only: a content surface given a parent
    // widget no longer shows its port.
    if (is_palette(desc.kind) && g_owner && w->top->windowHandle() && g_owner->windowHandle())
        w->top->windowHandle()->setTransientParent(g_owner->windowHandle());
    const int width = std::max(desc.bounds.right - desc.bounds.left, 1);
    const int height = std::max(desc.bounds.bottom - desc.bounds.top, 1);
    w->port.resize(width, height);
    g_windows.push_back(w);
    size_window(w, width, height);
    move_window(w, desc.bounds.left, desc.bounds.top, false);
    if (desc.visible) show_window(w);
    return w;
}

void dispose_window(Window* w) {
    if (!w) return;
    forget_window_events(w);
    g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), w), g_windows.end());
    w->controls.clear();
    w->fields.clear();
    if (w->top == g_owner) {
        // Its palettes outlive it.
        g_owner = nullptr;
        for (QObject* child : w->top->children()) {
            auto* top = qobject_cast<QWidget*>(child);
            if (top && top->isWindow()) set_owner(top, nullptr);
        }
    }
    delete w->top;
    delete w;
}

Port* window_port(Window* w) { return w ? &w->port : nullptr; }

Window* window_of_port(const Port* p) {
    for (Window* w : g_windows)
        if (&w->port == p) return w;
    return nullptr;
}

WindowKind window_kind(const Window* w) { return w ? w->kind : WindowKind::other; }
long window_refcon(const Window* w) { return w ? w->refcon : 0; }
void set_window_refcon(Window* w, long refcon) { w->refcon = refcon; }

void set_window_title(Window* w, const std::string& utf8) {
    w->title = utf8;
    w->top->setWindowTitle(QString::fromStdString(utf8));
}

std::string window_title(const Window* w) { return w->title; }

Rect window_bounds(const Window* w) {
    const QPoint g = w->content->mapToGlobal(QPoint(0, 0));
    return Rect{static_cast<std::int16_t>(g.y()), static_cast<std::int16_t>(g.x()),
                static_cast<std::int16_t>(g.y() + w->port.height()),
                static_cast<std::int16_t>(g.x() + w->port.width())};
}

void move_window(Window* w, int left, int top, bool front) {
    const QPoint off = content_offset(w);
    // Client geometry, not the frame's: the content lands exactly there.
    place_top_level(w->top, QRect(left - off.x(), top - off.y(), w->top->width(), w->top->height()));
    if (front) select_window(w);
}

void set_minimum_size(Window* w, int width, int height) {
    if (!w) return;
    w->content->setMinimumSize(std::max(width, 1), std::max(height, 1));
}

void size_window(Window* w, int width, int height) {
    width = std::clamp(width, std::max(1, w->content->minimumWidth()), 32767);
    height = std::clamp(height, std::max(1, w->content->minimumHeight()), 32767);
    g_sizing_by_program = true;
    if (w->top == w->content) {
        w->top->resize(width, height);
    } else {
        // The menu bar comes on top of the content. A hidden window lays
        // out only when shown, so its height is taken from the bar itself.
        QLayout* layout = w->top->layout();
        const int bar = layout->menuBar() ? layout->menuBar()->sizeHint().height() : 0;
        w->top->resize(width, height + bar);
        if (w->top->isVisible()) layout->activate();
    }
    resize_keeping(w->port, width, height);
    g_sizing_by_program = false;
}

bool take_resized(Window* w) {
    const bool r = w->resized;
    w->resized = false;
    return r;
}

void show_window(Window* w) {
    if (!w->top->testAttribute(Qt::WA_WState_Created)) {
        // Owned before it is first mapped, so the window manager knows it at once.
        w->top->winId();
        if (floats(w) && !w->popup && g_owner && w->top->windowHandle() && g_owner->windowHandle())
            w->top->windowHandle()->setTransientParent(g_owner->windowHandle());
    }
    // A screen-sized window's first picture keeps the display busy for a
    // while, and a window shown with it waits on the display as its own
    // first exposure comes: the main window paints once the event pump has
    // nothing else to do (or after a tenth of a second).
    if (window_is_main(w) && !w->top->isVisible() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        w->top->setUpdatesEnabled(false);
        g_held_first_paint = w->top;
        QTimer::singleShot(100, w->top, [] { paint_held_windows(); });
    }
    show_top_level(w->top);
    order_qt_windows();
}

void hide_window(Window* w) { w->top->hide(); }

bool window_visible(const Window* w) { return w->top->isVisible(); }

void select_window(Window* w) {
    auto it = std::find(g_windows.begin(), g_windows.end(), w);
    if (it == g_windows.end()) return;
    g_windows.erase(it);
    // Palettes stay above documents: a document goes in front of the first non-palette.
    auto pos = g_windows.begin();
    if (!floats(w)) pos = std::find_if(g_windows.begin(), g_windows.end(), [](Window* x) { return !floats(x); });
    g_windows.insert(pos, w);
    if (w->top->isVisible()) {
        order_qt_windows();
        // A palette comes forward without the keys of a field being typed in.
        if (!(floats(w) && typing_window(w->top))) w->top->activateWindow();
    }
}

void send_behind(Window* w, Window* behind) {
    auto it = std::find(g_windows.begin(), g_windows.end(), w);
    if (it == g_windows.end() || w == behind) return;
    g_windows.erase(it);
    auto pos = std::find(g_windows.begin(), g_windows.end(), behind);
    g_windows.insert(pos == g_windows.end() ? pos : pos + 1, w);
    order_qt_windows();
}

void bring_to_front(Window* w) {
    auto it = std::find(g_windows.begin(), g_windows.end(), w);
    if (it == g_windows.end()) return;
    g_windows.erase(it);
    g_windows.insert(g_windows.begin(), w);
    // Raised only: the keyboard stays where the person put it.
    if (w->top->isVisible()) order_qt_windows();
}

void set_window_hilite(Window* w, bool hilited) {
    if (w) w->hilited = hilited;
}

bool window_hilited(const Window* w) { return w && w->hilited; }

bool window_is_main(const Window* w) { return w && w->top != w->content; }

std::vector<Window*> window_list() { return g_windows; }

Window* front_window() {
    for (Window* w : g_windows)
        if (w->top->isVisible()) return w;
    return nullptr;
}

Window* find_window(Point g) {
    for (Window* w : g_windows) {
        if (!w->top->isVisible()) continue;
        const Rect b = window_bounds(w);
        if (g.h >= b.left && g.h < b.right && g.v >= b.top && g.v < b.bottom) return w;
    }
    return nullptr;
}

void invalidate_rect(Window* w, const Rect& r) {
    const Rect c{std::max<std::int16_t>(r.top, 0), std::max<std::int16_t>(r.left, 0),
                 std::min<std::int16_t>(r.bottom, static_cast<std::int16_t>(w->port.height())),
                 std::min<std::int16_t>(r.right, static_cast<std::int16_t>(w->port.width()))};
    if (c.empty()) return;
    if (!w->has_invalid) {
        w->invalid = c;
        w->has_invalid = true;
        return;
    }
    w->invalid = Rect{std::min(w->invalid.top, c.top), std::min(w->invalid.left, c.left),
                      std::max(w->invalid.bottom, c.bottom), std::max(w->invalid.right, c.right)};
}

void validate_rect(Window* w, const Rect& r) {
    // The invalid area is kept as one box: validating a box that covers it
    // clears it; a partial cover leaves it, so nothing is ever missed.
    if (w->has_invalid && r.top <= w->invalid.top && r.left <= w->invalid.left &&
        r.bottom >= w->invalid.bottom && r.right >= w->invalid.right)
        w->has_invalid = false;
}

bool window_has_invalid(const Window* w) { return w->has_invalid; }

bool take_invalid(Window* w, Rect* local) {
    if (!w->has_invalid) return false;
    *local = w->invalid;
    w->has_invalid = false;
    return true;
}

void paint_held_windows() {
    QWidget* top = g_held_first_paint;
    if (!top) return;
    g_held_first_paint = nullptr;
    top->setUpdatesEnabled(true);
    if (top->isVisible()) top->repaint();
}

void present_windows() {
    for (Window* w : g_windows) {
        Rect r;
        if (w->port.take_changed(&r) && w->top->isVisible())
            w->content->update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    }
}

Rect screen_bounds() {
    if (const char* s = std::getenv("DRAVELIN_SCREEN"); s && *s) {
        int width = 0, height = 0;
        if (std::sscanf(s, "%dx%d", &width, &height) == 2 && width >= 64 && height >= 64 &&
            width <= 32767 && height <= 32767)
            return Rect{0, 0, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width)};
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return Rect{0, 0, 768, 1024};
    const QRect g = screen->availableGeometry();
    return Rect{static_cast<std::int16_t>(g.top()), static_cast<std::int16_t>(g.left()),
                static_cast<std::int16_t>(g.bottom() + 1), static_cast<std::int16_t>(g.right() + 1)};
}

namespace {

std::optional<Rect> g_reported;      // the main window's frame, as the window manager reported it
std::function<void()> g_frame_news;  // places anew what was placed by another frame
bool g_stale = false;                // frame_margins() answered otherwise than reported since the last news
bool g_news_due = false;

Rect rect_of(const QMargins& m) {
    return Rect{static_cast<std::int16_t>(m.top()), static_cast<std::int16_t>(m.left()),
                static_cast<std::int16_t>(m.bottom()), static_cast<std::int16_t>(m.right())};
}

// The window manager reports frames on the windows as properties: a report
// on the main window may change what the palettes' places were worked out
// with.
class FrameWatch final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !message) return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (g_owner && g_owner->testAttribute(Qt::WA_WState_Created) &&
            p->window == static_cast<xcb_window_t>(g_owner->winId())) {
            // Read once the toolkit has taken the event, outside its handler.
            QTimer::singleShot(0, g_owner, [] {
                QMargins now;
                if (g_owner && reported_frame(g_owner, &now)) frame_reported(rect_of(now));
            });
        }
        return false;
    }
};

void watch_frames() {
    static FrameWatch watch;
    static bool installed = false;
    if (installed || !QCoreApplication::instance()) return;
    QCoreApplication::instance()->installNativeEventFilter(&watch);
    installed = true;
}

}  // namespace

Rect frame_margins() {
    if (!g_reported && g_owner && g_owner->isVisible()) {
        QMargins r;
        if (reported_frame(g_owner, &r)) frame_reported(rect_of(r));
    }
    Rect m{};
    if (g_reported) {
        m = *g_reported;
    } else if (g_owner && g_owner->isVisible() && g_owner->geometry().top() > g_owner->frameGeometry().top()) {
        const QRect f = g_owner->frameGeometry(), g = g_owner->geometry();
        m = Rect{static_cast<std::int16_t>(g.top() - f.top()), static_cast<std::int16_t>(g.left() - f.left()),
                 static_cast<std::int16_t>(f.bottom() - g.bottom()), static_cast<std::int16_t>(f.right() - g.right())};
    } else {
        m = Rect{static_cast<std::int16_t>(guessed_title_height()), 0, 0, 0};
    }
    if (!g_reported || *g_reported != m) g_stale = true;
    return m;
}

void frame_reported(const Rect& m) {
    const bool changed = !g_reported || *g_reported != m;
    g_reported = m;
    if (!changed || !g_stale || !g_frame_news || g_news_due) return;
    g_news_due = true;
    // At the program's next wait for events, never inside a command.
    install_timer(0, 0, [] {
        g_news_due = false;
        g_stale = false;
        if (g_frame_news) g_frame_news();
    });
}

void on_frame_news(std::function<void()> again) {
    g_frame_news = std::move(again);
    if (!g_frame_news) {
        g_reported.reset();
        g_stale = false;
        g_news_due = false;
    }
}

Control* new_scroll_bar(Window* w, const Rect& local, long refcon, int value, int min, int max) {
    auto c = std::make_unique<Control>();
    c->owner = w;
    c->refcon = refcon;
    const bool horizontal = local.right - local.left > local.bottom - local.top;
    c->bar = new ProgramScrollBar(horizontal ? Qt::Horizontal : Qt::Vertical, w->content);
    c->bar->setFocusPolicy(Qt::NoFocus);
    c->bar->setRange(min, std::max(min, max));
    c->bar->setValue(value);
    c->rect = local;
    c->bar->setGeometry(local.left, local.top, local.right - local.left, local.bottom - local.top);
    c->bar->show();
    w->controls.push_back(std::move(c));
    return w->controls.back().get();
}

void dispose_control(Control* c) {
    if (!c) return;
    auto& list = c->owner->controls;
    delete c->bar;
    list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
}

Window* control_window(const Control* c) { return c->owner; }
long control_refcon(const Control* c) { return c->refcon; }
int control_value(const Control* c) { return c->bar->value(); }
int control_minimum(const Control* c) { return c->bar->minimum(); }
int control_maximum(const Control* c) { return c->bar->maximum(); }
void set_control_value(Control* c, int v) { c->bar->setValue(v); }
void set_control_minimum(Control* c, int v) { c->bar->setMinimum(v); }
void set_control_maximum(Control* c, int v) { c->bar->setMaximum(v); }
Rect control_rect(const Control* c) { return c->rect; }

void move_control(Control* c, int left, int top) {
    const int w = c->rect.right - c->rect.left, h = c->rect.bottom - c->rect.top;
    c->rect = Rect{static_cast<std::int16_t>(top), static_cast<std::int16_t>(left),
                   static_cast<std::int16_t>(top + h), static_cast<std::int16_t>(left + w)};
    c->bar->move(left, top);
}

void size_control(Control* c, int width, int height) {
    c->rect.right = static_cast<std::int16_t>(c->rect.left + width);
    c->rect.bottom = static_cast<std::int16_t>(c->rect.top + height);
    c->bar->resize(width, height);
}

void show_control(Control* c) { c->bar->show(); }
void hide_control(Control* c) { c->bar->hide(); }
bool control_visible(const Control* c) { return !c->bar->isHidden(); }

std::vector<Control*> window_controls(const Window* w) {
    std::vector<Control*> out;
    for (const auto& c : w->controls) out.push_back(c.get());
    return out;
}

std::int16_t find_control(Window* w, Point local, Control** which) {
    *which = nullptr;
    if (!w) return 0;
    for (const auto& c : w->controls) {
        const Rect& r = c->rect;
        if (c->bar->isHidden() || local.h < r.left || local.h >= r.right || local.v < r.top || local.v >= r.bottom)
            continue;
        const QStyleOptionSlider opt = c->bar->options();
        const QStyle::SubControl sc = c->bar->style()->hitTestComplexControl(
            QStyle::CC_ScrollBar, &opt, QPoint(local.h - r.left, local.v - r.top), c->bar);
        std::int16_t part = 0;
        switch (sc) {
        case QStyle::SC_ScrollBarSubLine: part = inUpButton; break;
        case QStyle::SC_ScrollBarAddLine: part = inDownButton; break;
        case QStyle::SC_ScrollBarSubPage: part = inPageUp; break;
        case QStyle::SC_ScrollBarAddPage: part = inPageDown; break;
        case QStyle::SC_ScrollBarSlider: part = inThumb; break;
        default: break;
        }
        if (part) *which = c.get();
        return part;
    }
    return 0;
}

int thumb_value(const Control* c, Point from, Point to) {
    const QStyleOptionSlider opt = c->bar->options();
    const QStyle* style = c->bar->style();
    const QRect groove = style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, c->bar);
    const QRect slider = style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, c->bar);
    const bool horizontal = c->bar->orientation() == Qt::Horizontal;
    const int span = horizontal ? groove.width() - slider.width() : groove.height() - slider.height();
    const int start = horizontal ? slider.left() - groove.left() : slider.top() - groove.top();
    const int moved = horizontal ? to.h - from.h : to.v - from.v;
    const int pos = std::clamp(start + moved, 0, std::max(span, 0));
    return QStyle::sliderValueFromPosition(c->bar->minimum(), c->bar->maximum(), pos, std::max(span, 1));
}

Point thumb_center(const Control* c) {
    const QStyleOptionSlider opt = c->bar->options();
    const QRect slider =
        c->bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, c->bar);
    return Point{static_cast<std::int16_t>(c->rect.top + slider.center().y()),
                 static_cast<std::int16_t>(c->rect.left + slider.center().x())};
}

void set_control_tracked(Control* c, bool tracked) { c->bar->tracked = tracked; }

bool program_tracks(const QWidget* widget) {
    const auto* bar = dynamic_cast<const ProgramScrollBar*>(widget);
    return bar && bar->tracked;
}

void track_control(Control* c, std::int16_t part, const std::function<void(Control*, std::int16_t)>& action) {
    // As long as the button is held, a step every 4 ticks after a first
    // pause of 20, as a held arrow repeats.
    constexpr std::uint32_t first_pause = 20, repeat = 4;
    action(c, part);
    std::uint32_t next = ticks() + first_pause;
    EventRecord up;
    while (button() || event_avail(mUpMask, &up)) {
        if (wait_next_event(mUpMask, &up, 1)) return;
        if (static_cast<std::int32_t>(ticks() - next) < 0) continue;
        action(c, part);
        next = ticks() + repeat;
    }
}

int track_thumb(Window* w, const Control* c, Point from) {
    const auto local = [w](Point global) {
        const Rect b = window_bounds(w);
        return Point{static_cast<std::int16_t>(global.v - b.top), static_cast<std::int16_t>(global.h - b.left)};
    };
    Point end = from;
    for (;;) {
        EventRecord up;
        if (wait_next_event(mUpMask, &up, 1)) {
            end = local(up.where);
            break;
        }
        // The pointer where the button came up counts, even without its mouse-up.
        end = local(mouse_global());
        if (!button()) break;
    }
    return thumb_value(c, from, end);
}

}  // namespace plat

namespace plat {

QWidget* content_widget(Window* w) { return w->content; }

QWidget* typing_window(const QWidget* except) {
    QWidget* active = QApplication::activeWindow();
    if (!active || active == except || !active->isVisible()) return nullptr;
    return qobject_cast<QLineEdit*>(active->focusWidget()) ? active : nullptr;
}

void KeysHolder::take_note(const QWidget* taker) {
    QWidget* active = QApplication::activeWindow();
    window = active && active != taker ? active : nullptr;
    field = window ? window->focusWidget() : nullptr;
}

void KeysHolder::give_back() {
    QWidget* w = window;
    QWidget* f = field;
    window = nullptr;
    field = nullptr;
    if (!w || !w->isVisible() || QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    w->activateWindow();
    if (f && f->window() == w && f->isVisible() && f->isEnabled()) f->setFocus(Qt::OtherFocusReason);
}

void show_top_level(QWidget* top) {
    if (top->isVisible() || QGuiApplication::platformName() == QLatin1String("offscreen")) {
        top->show();
        return;
    }
    const QPoint asked = top->geometry().topLeft();
    top->show();
    QWindow* handle = top->windowHandle();
    // Without a window manager nothing frames or moves the window: its
    // exposure, however late it comes, changes nothing worth waiting for.
    if (!handle || !window_manager_running()) return;
    watch_frames();
    // With one, the frame it gets is often known once it is exposed, and the
    // windows placed next go by it; a frame that comes later still reaches
    // them (on_frame_news) and the keeper.
    wait_for_toolkit([handle] { return handle->isExposed(); }, ticks() + 2 * 60);
    if (!keeper_of(top)) new PlaceKeeper(top, asked);
}

void place_top_level(QWidget* top, const QRect& client) {
    if (PlaceKeeper* keeper = keeper_of(top)) keeper->ask(client.topLeft());
    top->setGeometry(client);
}

void own_palette(QWidget* top) {
    if (!top) return;
    top->setWindowFlags(palette_flags);
    // Its items lie where its layout puts them: the size is the layout's.
    top->setFixedSize(top->size());
    if (g_owner) set_owner(top, g_owner);
}

Window* window_of_widget(const QWidget* widget) {
    for (Window* w : g_windows)
        if (widget == w->top || w->top->isAncestorOf(widget)) return w;
    return nullptr;
}

void paint_port(QPainter& painter, const Port& port, const QRect& r) {
    // Rows nothing has drawn in are one colour: they are painted as such,
    // without giving them pixels; the others straight from the buffer, a
    // band of neighbouring rows at a time.
    const QRect area = r.intersected(QRect(0, 0, port.width(), port.height()));
    for (int y = area.top(); y <= area.bottom();) {
        const std::uint32_t* first = port.drawn_row(y);
        int end = y + 1;
        while (end <= area.bottom() && (port.drawn_row(end) != nullptr) == (first != nullptr)) ++end;
        if (!first) {
            painter.fillRect(QRect(area.left(), y, area.width(), end - y), QColor::fromRgb(port.blank_pixel()));
        } else {
            const QImage band(reinterpret_cast<const uchar*>(first), port.width(), end - y, port.width() * 4,
                              QImage::Format_RGB32);
            painter.drawImage(QPoint(area.left(), y), band, QRect(area.left(), 0, area.width(), end - y));
        }
        y = end;
    }
    // A screen of more pixels per point shows the sharper pictures of the
    // areas that still look as they did when their detail was set.
    const qreal scale = std::max(painter.device()->devicePixelRatioF(), std::abs(painter.deviceTransform().m11()));
    if (scale < 1.5) return;
    for (const Port::Detail& d : port.details()) {
        const QRect area(d.area.left, d.area.top, d.area.right - d.area.left, d.area.bottom - d.area.top);
        if (d.scale < 2 || !area.intersects(r)) continue;
        const int state = port.detail_state(d);
        if (state == 0) continue;
        QImage sharp(reinterpret_cast<const uchar*>(d.pixels.data()), area.width() * d.scale,
                     area.height() * d.scale, area.width() * d.scale * 4, QImage::Format_RGB32);
        if (state < 0) {
            sharp = sharp.copy();
            sharp.invertPixels();
        }
        sharp.setDevicePixelRatio(d.scale);
        painter.save();
        painter.setClipRect(r);
        painter.drawImage(area.topLeft(), sharp);
        painter.restore();
    }
}

TextField* new_text_field(Window* w, const Rect& local) {
    if (!w) return nullptr;
    auto f = std::make_unique<TextField>();
    f->edit = new QLineEdit(w->content);
    f->edit->setGeometry(local.left, local.top, std::max(local.right - local.left, 1),
                         std::max(local.bottom - local.top, 1));
    f->edit->show();
    w->fields.push_back(std::move(f));
    return w->fields.back().get();
}

void set_text_field_text(TextField* f, const std::string& utf8) {
    if (f) f->edit->setText(QString::fromUtf8(utf8.c_str()));
}

std::string text_field_text(const TextField* f) { return f ? f->edit->text().toUtf8().toStdString() : std::string(); }

void select_text_field(TextField* f, int start, int end) {
    if (!f) return;
    f->edit->setFocus(Qt::OtherFocusReason);
    f->edit->setSelection(start, end - start);
}

bool edit_window_field(Window* w, EditCommand c) {
    if (!w || w->fields.empty()) return false;
    QLineEdit* le = w->fields.front()->edit;
    for (const auto& f : w->fields)
        if (f->edit->hasFocus()) le = f->edit;
    switch (c) {
    case EditCommand::copy: le->copy(); break;
    case EditCommand::cut: le->cut(); break;
    case EditCommand::paste: paste_storable(le); break;
    case EditCommand::clear:
        if (le->hasSelectedText()) le->del();
        break;
    }
    return true;
}

QImage grab_at_ratio(QWidget* widget, qreal ratio) {
    QCoreApplication::processEvents();
    QImage image(widget->size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    widget->render(&image);
    return image;
}

QImage grab_content(Window* w) {
    QCoreApplication::processEvents();
    return w->content->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace plat

namespace plat {

void float_over_documents(Window* w) {
    if (!w || w->floating || w->top != w->content) return;
    w->floating = true;
    w->top->setWindowFlags(Qt::Tool);
}

bool floats_over_documents(const Window* w) { return w && w->floating; }

Window* new_popup_window(Dialog* owner, const Rect& bounds) {
    WindowSpec spec;
    spec.kind = WindowKind::palette;
    // A pop-up opened near a screen edge would otherwise hide its last
    // entries past it; one larger than the screen keeps its top left.
    const Rect screen = screen_bounds();
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    const int left = std::max<int>(std::min<int>(bounds.left, screen.right - width), screen.left);
    const int top = std::max<int>(std::min<int>(bounds.top, screen.bottom - height), screen.top);
    spec.bounds = Rect{clamp16(top), clamp16(left), clamp16(top + height), clamp16(left + width)};
    Window* w = new_window(spec);
    w->popup = true;
    // A child window of the dialog: its modal loop lets the pop-up's input
    // through, and the window manager neither frames nor moves it.
    QWidget* parent = owner ? dialog_widget(owner) : nullptr;
    const QRect at = w->top->geometry();
    w->top->setParent(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                                  Qt::WindowDoesNotAcceptFocus);
    w->top->setAttribute(Qt::WA_ShowWithoutActivating);
    w->top->setGeometry(at);
    w->top->show();
    order_qt_windows();
    return w;
}

void grab_input(Window* popup, bool on) {
    if (!popup || QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    if (on) {
        popup->content->grabMouse();
        popup->content->grabKeyboard();
    } else {
        popup->content->releaseMouse();
        popup->content->releaseKeyboard();
    }
}

}  // namespace plat
