#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <memory>
#include <utility>

#include "platform/ui/data_browser.h"
#include "platform/ui/dialogs_qt.h"
#include "platform/ui/events.h"
#include "platform/ui/windows_qt.h"

namespace plat {

namespace {

// Keys are read from the queue, but a click moves them at once: keys typed
// just before a click, on a machine slower than the hand, would land where
// the click went, or nowhere. So the click's place gets the keys only once
// the keys typed before it have been read.
bool g_keys_put_back = false;  // the field that had them takes them back
bool g_keys_moving_on = false;  // the click's place takes them, in turn

void keys_back_until_read(Dialog* d) {
    QPointer<QWidget> from = std::exchange(d->keys_taken_from, nullptr);
    QPointer<QWidget> clicked = d->top->focusWidget();
    if (!from || !clicked || clicked == from) return;
    g_keys_put_back = true;
    from->setFocus(Qt::OtherFocusReason);
    if (auto* le = qobject_cast<QLineEdit*>(from.data())) {
        if (d->taken_start >= 0 && d->taken_cursor == d->taken_start)
            le->setSelection(d->taken_start + d->taken_length, -d->taken_length);
        else if (d->taken_start >= 0)
            le->setSelection(d->taken_start, d->taken_length);
        else
            le->setCursorPosition(d->taken_cursor);
    }
    g_keys_put_back = false;
    post_step([d, clicked] {
        if (!dialog_alive(d) || !clicked || !clicked->isVisible() || !clicked->isEnabled()) return;
        g_keys_moving_on = true;
        clicked->setFocus(Qt::MouseFocusReason);
        g_keys_moving_on = false;
    });
}

// Routes input of dialog widgets into the queue and shows the dialogs' ports.
class DialogFilter final : public QObject {
protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w) return false;
        Dialog* d = dialog_of_widget(w);
        if (!d) return false;
        switch (e->type()) {
        case QEvent::Paint:
            if (w == d->top && d->port.width() > 0) {
                QPainter painter(w);
                paint_port(painter, d->port, static_cast<QPaintEvent*>(e)->rect());
            }
            return false;
        case QEvent::KeyPress: {
            // Typing into a list's cell, or moving and ticking in it, is the
            // list's own: only its finished edits reach the program.
            if (DItem* it = item_of_widget(d, w); it && it->kind == ItemKind::data_browser) return false;
            EventRecord r;
            if (key_record(static_cast<QKeyEvent*>(e), &r)) {
                r.dialog = d;
                post_event(std::move(r));
            }
            return true;
        }
        case QEvent::KeyRelease:
            return true;
        case QEvent::ShortcutOverride: {
            // A field's standard editing keys are the field's, not the
            // menus': they reach the queue as keys. Other keys go on to the
            // menus' shortcuts.
            const DItem* it = item_of_widget(d, w);
            const auto* ke = static_cast<QKeyEvent*>(e);
            const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
            const int k = ke->key();
            const bool editing = mods == Qt::ControlModifier &&
                                 (k == Qt::Key_A || k == Qt::Key_C || k == Qt::Key_X || k == Qt::Key_V || k == Qt::Key_Z);
            // Alt with a letter in a palette is the program's: it opens a
            // menu only while menus can be used.
            const bool alt_letter =
                mods == Qt::AltModifier && ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9));
            if (alt_letter && d->top->property("modeless").toBool()) {
                e->accept();
                return true;
            }
            if (!editing || !it || it->kind != ItemKind::edit_text) return false;
            e->accept();
            return true;
        }
        case QEvent::WindowActivate:
            // A palette the window system gives the keys to stands in front for typing.
            if (w == d->top && d->top->property("modeless").toBool()) note_dialog_press(d);
            // The click that brings a window up comes after this and places the caret.
            if (w == d->top && d->select_on_activation)
                if (QLineEdit* le = line_of(focus_item(d))) le->selectAll();
            return false;
        case QEvent::Close:
            if (w != d->top) return false;
            // The window's close box cancels, as the program's own cancel does.
            e->ignore();
            if (const std::uint32_t own = code_of_property(d->top->property("close_command")); d->nib && own) {
                // A window whose close box does something of its own.
                queue_command(d, own);
            } else if (d->nib) {
                if (command_control(d, cancel_command))
                    queue_command(d, cancel_command);
                else if (d->top->property("modeless").toBool())
                    // A nib palette without Cancel: its close box is the program's, as an old palette's.
                    queue_hit(d, close_box_item, mouse_global());
            } else if (d->cancel_item > 0) {
                queue_hit(d, d->cancel_item, mouse_global());
            } else if (d->top->property("modeless").toBool()) {
                // A palette: the program decides what its close box does.
                queue_hit(d, close_box_item, mouse_global());
            }
            return true;
        case QEvent::FocusOut: {
            // Leaving a field for another place of the window, not the
            // window itself going to the back.
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
            if (g_keys_put_back) return false;
            if (reason == Qt::MouseFocusReason && !g_keys_moving_on && keys_queued(d)) {
                // The click comes next; the keys typed before it are not yet
                // read, and still belong here (the leaving is told then).
                d->keys_taken_from = w;
                if (auto* le = qobject_cast<QLineEdit*>(w)) {
                    d->taken_start = le->hasSelectedText() ? le->selectionStart() : -1;
                    d->taken_length = static_cast<int>(le->selectedText().size());
                    d->taken_cursor = le->cursorPosition();
                }
                return false;
            }
            DItem* it = item_of_widget(d, w);
            if (it && it->report_focus && it->widget == w) {
                if (g_keys_moving_on)
                    post_event_first(app_event(d, focus_lost_command));
                else
                    queue_command(d, focus_lost_command);
            }
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (d->keys_taken_from) keys_back_until_read(d);
            if (me->button() == Qt::LeftButton) {
                note_dialog_press(d);
                // A new press ends any held before it, even one whose release
                // went to a window a modal dialog blocked meanwhile: that one
                // would otherwise take this press's release from its control.
                pressed_ = nullptr;
            }
            DItem* it = item_of_widget(d, w);
            if (!it) return false;
            if (me->button() != Qt::LeftButton) return false;
            if (!it->number && it->kind == ItemKind::button && it->command && w->property("on_press").toBool()) {
                // A chooser's button: its command runs at the press and follows
                // the held button until the release, wherever that is.
                if (it->hilite == 255 || !w->isEnabled()) return true;
                begin_held_press(global_of(w, me->position()));
                queue_command(d, it->command);
                pressed_ = it->widget;
                return true;
            }
            if (!it->number) {
                // A drawn nib control (user item, picture, label) that sends a command.
                const bool drawn = it->kind == ItemKind::user || it->kind == ItemKind::picture ||
                                   it->kind == ItemKind::static_text;
                if (!drawn || !it->command || it->hilite == 255) return false;
                queue_command(d, it->command);
                return true;
            }
            if (it->kind == ItemKind::user || it->kind == ItemKind::picture || it->kind == ItemKind::static_text) {
                // A press on a drawn item (a palette square) is a real mouse-down: its
                // time, place and keys, and later its release, tell a double click
                // or an Alt/Shift click.
                if (it->hilite != 255) {
                    queue_hit(d, it->number, global_of(w, me->position()), modifier_bits(me->modifiers()), me);
                    pressed_ = it->widget;
                }
                return true;
            }
            // A click into a field places the caret as usual and reports the hit.
            if (it->kind == ItemKind::edit_text) queue_hit(d, it->number, global_of(w, me->position()));
            return false;
        }
        case QEvent::Wheel:
            // A wheel moves the keys to a list or menu as a press does.
            if (d->keys_taken_from) keys_back_until_read(d);
            return false;
        case QEvent::MouseMove:
            // The pointer while a press is held goes where the pop-up follows it.
            if (pressed_) follow_held_pointer(global_of(w, static_cast<QMouseEvent*>(e)->position()));
            return false;
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(e);
            // Whichever widget the release comes to, the held press ends.
            if (me->button() != Qt::LeftButton || !pressed_) return false;
            pressed_ = nullptr;
            EventRecord r;
            r.what = mouseUp;
            r.when = input_when(me);
            r.where = global_of(w, me->position());
            r.modifiers = static_cast<std::uint16_t>(modifier_bits(me->modifiers()) | btnState);
            r.dialog = d;
            post_event(std::move(r));
            return true;
        }
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> pressed_;  // the drawn item whose press was queued
};

std::unique_ptr<DialogFilter> g_filter;

}  // namespace

void ensure_filter() {
    if (g_filter || !QCoreApplication::instance()) return;
    g_filter = std::make_unique<DialogFilter>();
    QCoreApplication::instance()->installEventFilter(g_filter.get());
}

}  // namespace plat
