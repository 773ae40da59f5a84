/*
 * Loads window layouts into Dialog records, turns each widget's input into queued event records,
 * and gives the program calls to read and set items, draw into a port and run modal loops. load
 * reads a .ui file through make_program_widget, and adopt keeps every widget carrying an item
 * number, signature, id or command as a DItem, wires its signals in connect_item and files the
 * dialog in g_dialogs. Widget signals post mouseDown hits by item number, app1Evt commands,
 * control hits carrying the DItem, or browser notices. modal_dialog and dialog_select read those
 * records back, and apply_key types keys into the focused field while g_typing and g_typed_over
 * remember the text before a typing run. Drawing gathers one invalid rectangle per dialog, runs
 * the items' draw procedures into the port, then asks the window to repaint what changed.
 */
#include "platform/ui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabBar>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "platform/core/clock.h"
#include "platform/core/process.h"
#include "platform/core/text.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/data_browser.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs_qt.h"
#include "platform/ui/keys.h"
#include "platform/ui/layout_reader_qt.h"
#include "platform/ui/palette_keys.h"
#include "platform/ui/windows.h"
#include "platform/ui/windows_qt.h"

namespace plat {

namespace {

// Each entry is made by adopt and deleted only by dispose_dialog. dialog_alive checks membership
// here, so code that holds a Dialog pointer across a callback or a queued step can tell whether
// the dialog has since been disposed.
std::vector<Dialog*> g_dialogs;  // front to back
// Holds the message of the last failed load or rejected nib name, for last_dialog_error. A later
// successful load leaves it as it was.
std::string g_last_error;
// Counts the modal_dialog loops now running, nested ones included; modal_running reads it.
int g_modal_depth = 0;
// Set by set_update_handler; modal_dialog hands it update events of program windows so they redraw
// while a modal loop holds the queue.
std::function<void(const EventRecord&)> g_update_handler;

}  // namespace

// Compares the widget's top-level window with each dialog's top in turn. A widget whose window
// belongs to no dialog gives null, and the event filter then leaves that input to Qt.
Dialog* dialog_of_widget(const QWidget* w) {
    if (!w) return nullptr;
    const QWidget* win = w->window();
    for (Dialog* d : g_dialogs)
        if (d->top == win) return d;
    return nullptr;
}

// Walks from the widget up through its parents, stopping before the dialog's top, and returns the
// first item whose widget lies on that path. A click on an inner child of a composite control
// therefore finds the control's item. The top itself never matches, and the cost is the number of
// items times the depth.
DItem* item_of_widget(Dialog* d, const QWidget* w) {
    for (; w && w != d->top; w = w->parentWidget())
        for (auto& it : d->items)
            if (it->widget == w) return it.get();
    return nullptr;
}

// The local point is rounded by toPoint before mapping. Point takes v (vertical) first and h
// second, each clamped to 16 bits.
Point global_of(const QWidget* w, QPointF local) {
    const QPoint g = w->mapToGlobal(local.toPoint());
    return Point{clamp16(g.y()), clamp16(g.x())};
}

// When a Qt input event is given, its timestamp is used instead of the current tick, so the time
// between two queued presses is the real time between them. The item number is narrowed to 16
// bits; adopt keeps numbers within 1 to 999.
void queue_hit(Dialog* d, int item, Point where, std::uint16_t modifiers, const QInputEvent* source) {
    EventRecord r;
    r.what = mouseDown;
    r.when = source ? input_when(source) : ticks();
    r.where = where;
    r.modifiers = modifiers;
    r.dialog = d;
    r.item = static_cast<std::int16_t>(item);
    post_event(std::move(r));
}

// Builds an app1Evt addressed to the dialog, stamped with the current tick and the pointer's
// global position. queue_command, queue_control_hit and queue_notice all start from this record
// and add to it.
EventRecord app_event(Dialog* d, std::uint32_t message) {
    EventRecord r;
    r.what = app1Evt;
    r.when = ticks();
    r.where = mouse_global();
    r.modifiers = btnState;
    r.message = message;
    r.dialog = d;
    return r;
}

void queue_command(Dialog* d, std::uint32_t command) { post_event(app_event(d, command)); }

// The static_cast holds because kind_of gives edit_text only to widgets for which
// qobject_cast<QLineEdit> succeeds.
QLineEdit* line_of(const DItem* it) {
    return it && it->kind == ItemKind::edit_text && it->widget ? static_cast<QLineEdit*>(it->widget.data()) : nullptr;
}

namespace {

// The record carries the DItem pointer itself, so unnumbered nib controls such as tab bars and
// plain push buttons can be told apart. The pointer stays good only while its dialog lives, since
// dispose_dialog deletes the items.
void queue_control_hit(Dialog* d, DItem* control) {
    EventRecord r = app_event(d, control_hit_command);
    r.control = control;
    post_event(std::move(r));
}

// The code the browser's widget produced rides in r.notice; browser_event takes such records and
// calls the browser's callbacks.
void queue_notice(Dialog* d, std::uint32_t notice) {
    EventRecord r = app_event(d, browser_notice_command);
    r.notice = notice;
    post_event(std::move(r));
}

// A nib window's check box or radio button changes by itself at a click, as
// does any control without an item number; a numbered item of a layout shows
// the value the program set, and a click only reports the hit.
bool changes_by_itself(const DItem* it) { return !it->number || (it->owner && it->owner->nib); }

// Check boxes and radio buttons show the value the program set.
void show_value(DItem* it) {
    // Widgets that are not buttons give null here, so set_item_value's default case only stores
    // the value for user items, pictures and labels.
    auto* b = qobject_cast<QAbstractButton*>(it->widget.data());
    if (!b) return;
    // Keeps toggled and stateChanged from firing while the program's value is being shown.
    const QSignalBlocker block(b);
    if (auto* c = qobject_cast<QCheckBox*>(b)) {
        // A value above 1 turns the tri-state mode on and shows the partial state. For example,
        // setting 2 shows PartiallyChecked, and a later 1 switches tri-state off again and checks
        // the box.
        c->setTristate(it->value > 1);
        c->setCheckState(it->value == 0 ? Qt::Unchecked : it->value == 1 ? Qt::Checked : Qt::PartiallyChecked);
    } else {
        // Radio buttons are checked by any nonzero value.
        b->setChecked(it->value != 0);
    }
}

// The keys held at a click, as event records carry them.
std::uint16_t click_modifiers() { return modifier_bits(QGuiApplication::keyboardModifiers()); }

// The program's own items in a layout.
QWidget* make_program_widget(const QString& cls, QWidget* parent) {
    // read_layout calls this for each class name it finds. Unknown classes give null and are left
    // to the reader. The drav_kind property records the class, so kind_of can later tell a plain
    // QWidget user item from a picture.
    QWidget* w = nullptr;
    if (cls == QLatin1String("DravUserItem") || cls == QLatin1String("DravPicture")) {
        w = new QWidget(parent);
    } else if (cls == QLatin1String("DravDataBrowser")) {
        w = make_data_browser(parent);
    } else if (cls == QLatin1String("DravTabControl")) {
        auto* bar = new QTabBar(parent);
        bar->setDrawBase(true);
        w = bar;
    } else if (cls == QLatin1String("DravList")) {
        w = new QListWidget(parent);
    }
    if (w) w->setProperty("drav_kind", cls);
    return w;
}

// The drav_kind tags are tested first, because a user item and a picture are both plain QWidgets.
// The radio_group property comes next, so a container marked that way is a group whatever its own
// type is. After that the Qt types decide.
ItemKind kind_of(const QWidget* w) {
    const QString k = w->property("drav_kind").toString();
    if (k == QLatin1String("DravUserItem")) return ItemKind::user;
    if (k == QLatin1String("DravPicture")) return ItemKind::picture;
    if (k == QLatin1String("DravList")) return ItemKind::list;
    if (k == QLatin1String("DravDataBrowser")) return ItemKind::data_browser;
    if (k == QLatin1String("DravTabControl")) return ItemKind::tab_control;
    if (w->property("radio_group").toBool()) return ItemKind::radio_group;
    if (qobject_cast<const QPushButton*>(w)) return ItemKind::button;
    if (qobject_cast<const QCheckBox*>(w)) return ItemKind::check_box;
    if (qobject_cast<const QRadioButton*>(w)) return ItemKind::radio;
    if (qobject_cast<const QLineEdit*>(w)) return ItemKind::edit_text;
    if (qobject_cast<const QComboBox*>(w)) return ItemKind::popup;
    if (qobject_cast<const QScrollBar*>(w)) return ItemKind::scroll_bar;
    if (qobject_cast<const QListWidget*>(w)) return ItemKind::list;
    if (qobject_cast<const QLabel*>(w)) return ItemKind::static_text;
    // A widget of unknown kind is still kept as an item if it carries an item number, signature,
    // id or command. connect_item wires nothing for it, and item_value returns only its stored
    // value.
    return ItemKind::none;
}

// A control signature: four characters, or a number ("0").
bool signature_of(const QVariant& v, std::uint32_t* sig) {
    // A missing property gives false and leaves sig at 0. A nonzero four-character code wins.
    // Otherwise any number from 0 to 0xFFFFFFFF is taken, so an explicit "0" gives true with sig
    // 0, and "-1" or text that is not a code gives false.
    if (!v.isValid()) return false;
    if (const std::uint32_t code = code_of_property(v)) {
        *sig = code;
        return true;
    }
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok || n < 0 || n > 0xFFFFFFFFLL) return false;
    *sig = static_cast<std::uint32_t>(n);
    return true;
}

// Picks the Qt signal for each kind of widget. A numbered item queues a mouseDown hit with its
// number; an unnumbered one queues its command; an unnumbered push button without a command queues
// a control hit. Kinds not listed here stay silent.
void connect_item(Dialog* d, DItem* it) {
    QWidget* w = it->widget;
    switch (it->kind) {
    case ItemKind::button:
    case ItemKind::check_box:
    case ItemKind::radio: {
        auto* b = static_cast<QAbstractButton*>(w);
        // Numbered radio buttons of a layout lose Qt's exclusivity, so the program alone decides
        // which one is on.
        if (it->kind == ItemKind::radio && it->number) b->setAutoExclusive(false);
        // The starting value is the checked state the layout file gave.
        if (it->kind != ItemKind::button) it->value = b->isChecked() ? 1 : 0;
        // By the time clicked fires, Qt has already toggled the button. For a numbered layout item
        // show_value puts the program's value back, so the click only reports the hit. Nib items
        // and unnumbered ones keep Qt's change.
        QObject::connect(b, &QAbstractButton::clicked, b, [d, it] {
            if (!changes_by_itself(it)) show_value(it);
            if (it->number)
                queue_hit(d, it->number, mouse_global());
            else if (it->command)
                queue_command(d, it->command);
            else if (it->kind == ItemKind::button)
                queue_control_hit(d, it);
        });
        break;
    }
    case ItemKind::popup:
        // activated fires only for a person's choice, not for setCurrentIndex, so set_item_value
        // queues nothing. A pop-up with neither a number nor a command reports nothing.
        QObject::connect(static_cast<QComboBox*>(w), &QComboBox::activated, w, [d, it] {
            if (it->number)
                queue_hit(d, it->number, mouse_global());
            else if (it->command)
                queue_command(d, it->command);
        });
        break;
    case ItemKind::list:
        // The row (1-based, 0 for none), the modifier keys held and a single-click flag are parked
        // as widget properties before the hit is queued. list_clicked_row, list_click_modifiers
        // and list_double_clicked read them when the program handles the hit. For example, a click
        // on the third row stores 3.
        QObject::connect(static_cast<QListWidget*>(w), &QListWidget::itemClicked, w, [d, it](QListWidgetItem* row) {
            auto* l = static_cast<QListWidget*>(it->widget.data());
            l->setProperty("drav_click_row", row ? l->row(row) + 1 : 0);
            l->setProperty("drav_click_mods", static_cast<int>(click_modifiers()));
            l->setProperty("drav_click_double", false);
            if (it->number) queue_hit(d, it->number, mouse_global());
        });
        // The second click of a double click queues a hit of its own, marked
        // so the list's owner can tell it from a single click.
        QObject::connect(static_cast<QListWidget*>(w), &QListWidget::itemDoubleClicked, w,
                         [d, it](QListWidgetItem* row) {
                             // A double click marks the same row and the double flag, and keeps
                             // the modifiers the first click stored.
                             auto* l = static_cast<QListWidget*>(it->widget.data());
                             l->setProperty("drav_click_row", row ? l->row(row) + 1 : 0);
                             l->setProperty("drav_click_double", true);
                             if (it->number) queue_hit(d, it->number, mouse_global());
                         });
        break;
    case ItemKind::data_browser:
        // Each notice the browser's widget makes becomes an app1Evt with browser_notice_command,
        // addressed to this dialog.
        connect_data_browser(it, [d](std::uint32_t notice) { queue_notice(d, notice); });
        break;
    case ItemKind::tab_control: {
        auto* bar = static_cast<QTabBar*>(w);
        {
            // The tabs come from the '|'-separated tabs property with empty parts skipped, so
            // "General||Colors" gives two tabs. The signals are blocked so filling the bar and
            // picking the first tab queue nothing.
            const QSignalBlocker block(bar);
            for (const QString& t : w->property("tabs").toString().split(QLatin1Char('|'), Qt::SkipEmptyParts))
                bar->addTab(t);
            bar->setCurrentIndex(bar->count() > 0 ? 0 : -1);
        }
        // The clicked tab becomes the value before the hit is queued; a click
        // on the tab already shown is a hit too.
        QObject::connect(bar, &QTabBar::tabBarClicked, w, [d, it](int index) {
            auto* b = static_cast<QTabBar*>(it->widget.data());
            if (index < 0 || index >= b->count()) return;
            {
                const QSignalBlocker block(b);
                b->setCurrentIndex(index);
            }
            queue_control_hit(d, it);
        });
        break;
    }
    case ItemKind::scroll_bar:
        // Only numbered scroll bars report; an unnumbered one stays silent.
        QObject::connect(static_cast<QScrollBar*>(w), &QScrollBar::actionTriggered, w, [d, it] {
            if (it->number) queue_hit(d, it->number, mouse_global());
        });
        break;
    default:
        break;
    }
}

// Widens each 8-bit channel to 16 bits by multiplying by 257, so 255 becomes 65535, 128 becomes
// 32896 and 0 stays 0.
RGBColor rgb_of(const QColor& c) {
    return RGBColor{static_cast<std::uint16_t>(c.red() * 257), static_cast<std::uint16_t>(c.green() * 257),
                    static_cast<std::uint16_t>(c.blue() * 257)};
}

// The dialog's port, as large as its window and blank.
void size_port(Dialog* d) {
    // The port is at least 1 by 1 even for a window of zero size. It is erased to the window's
    // background colour, and the back colour is then left white for the drawing procedures that
    // follow.
    const QSize size = d->top->size();
    d->port.resize(std::max(size.width(), 1), std::max(size.height(), 1));
    d->port.set_back_color(rgb_of(d->top->palette().color(QPalette::Window)));
    d->port.erase_rect(Rect{0, 0, clamp16(d->port.height()), clamp16(d->port.width())});
    d->port.set_back_color(RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
}

// Makes the dialog from a loaded top widget: items found, the port made.
Dialog* adopt(QWidget* top, bool nib, std::string* error) {
    // Reads default_item and cancel_item, then makes one DItem per qualifying widget. A bad item
    // number, a duplicate number or an id that is not a 32-bit number fails the whole dialog with
    // a message in *error. On failure it returns null and leaves top for the caller to delete. On
    // success the dialog is registered at the back of g_dialogs, made native but hidden.
    auto d = std::make_unique<Dialog>();
    d->top = top;
    d->nib = nib;
    bool ok = false;
    // Both are clamped to 0..999, so a stray 5000 becomes 999.
    if (const int di = top->property("default_item").toInt(&ok); ok) d->default_item = std::clamp(di, 0, 999);
    if (const int ci = top->property("cancel_item").toInt(&ok); ok) d->cancel_item = std::clamp(ci, 0, 999);
    // A nib window has no numbered default item; its default is whichever push button Qt marks as
    // default, as standard_filter reads it.
    if (nib) d->default_item = 0;
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // findChildren searches all the way down; a child that is a window of its own is not part
        // of this dialog.
        if (w->window() != top) continue;
        const QVariant item_prop = w->property("item");
        std::uint32_t sig = 0;
        const bool has_sig = signature_of(w->property("sig"), &sig);
        const QVariant id_prop = w->property("id");
        const std::uint32_t command = code_of_property(w->property("command"));
        // Labels, frames and containers without any of the four markers stay plain widgets and
        // never become items.
        if (!item_prop.isValid() && !has_sig && !id_prop.isValid() && !command) continue;
        auto it = std::make_unique<DItem>();
        it->owner = d.get();
        it->widget = w;
        it->kind = kind_of(w);
        it->signature = sig;
        it->command = command;
        if (item_prop.isValid()) {
            const int n = item_prop.toInt(&ok);
            // For example, "0", "1000" or "ok" each fail the load.
            if (!ok || n < 1 || n > 999) {
                *error = "item number \"" + item_prop.toString().toStdString() + "\" of " +
                         w->objectName().toStdString() + " is not 1 to 999";
                return nullptr;
            }
            for (const auto& other : d->items)
                if (other->number == n) {
                    *error = "item " + std::to_string(n) + " is given twice";
                    return nullptr;
                }
            it->number = n;
        }
        if (id_prop.isValid()) {
            const qlonglong id = id_prop.toLongLong(&ok);
            if (!ok || id < INT32_MIN || id > INT32_MAX) {
                *error = "control id of " + w->objectName().toStdString() + " is not a number";
                return nullptr;
            }
            it->id = static_cast<std::int32_t>(id);
        }
        connect_item(d.get(), it.get());
        d->items.push_back(std::move(it));
    }
    if (!nib && d->items.empty()) {
        *error = "the layout has no numbered items";
        return nullptr;
    }
    // A layout without the modeless property becomes an application-modal dialog; one with it
    // becomes a palette through own_palette.
    if (!top->property("modeless").toBool()) {
        top->setWindowModality(Qt::ApplicationModal);
        top->setWindowFlag(Qt::Dialog, true);
    } else {
        own_palette(top);
    }
    // Settles the layout's geometry before the port is sized and before item_rect is read.
    if (top->layout()) top->layout()->activate();
    size_port(d.get());
    ensure_filter();
    // Made now, hidden: the program places the dialog before showing it.
    top->winId();
    g_dialogs.push_back(d.get());
    return d.release();
}

// Every failure leaves a reason in why, and the message becomes "The window layout <path> could
// not be used: <why>.", for example with why "cannot be read". On success *error is set to the
// empty string.
Dialog* load(const std::filesystem::path& path, bool nib, std::string* error) {
    std::string why;
    Dialog* d = nullptr;
    if (!QCoreApplication::instance()) {
        why = "no desktop";
    } else {
        QFile file(QString::fromStdString(path.string()));
        if (!file.open(QIODevice::ReadOnly)) {
            why = "cannot be read";
        } else {
            QString reason;
            QWidget* top = read_layout(&file, make_program_widget, &reason);
            if (!top) {
                why = reason.toStdString();
                if (why.empty()) why = "malformed";
            } else {
                d = adopt(top, nib, &why);
                // adopt does not take top on failure, so it is deleted here.
                if (!d) delete top;
            }
        }
    }
    if (!d) g_last_error = "The window layout " + path.string() + " could not be used: " + why + ".";
    if (error) *error = d ? std::string() : g_last_error;
    return d;
}

// Only direct children count, in their child order; buttons nested deeper are not part of the
// group.
QList<QRadioButton*> group_buttons(const DItem* it) {
    return it->widget->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// The first_value property gives the value of the first button, and 1 when it is absent or not a
// number. With first_value 0 and three buttons, the values are 0, 1 and 2.
int group_first(const DItem* it) {
    bool ok = false;
    const int f = it->widget->property("first_value").toInt(&ok);
    return ok ? f : 1;
}

bool is_edit(const DItem* it) { return it && it->kind == ItemKind::edit_text && it->widget; }

// A greyed item answers no key and no click.
bool greyed(const DItem* it) { return it && (it->hilite == 255 || (it->widget && !it->widget->isEnabled())); }

// The field being typed into, and its text before the typing began: a
// typing ends where the program writes or selects the field's text.
QPointer<QLineEdit> g_typing;
// The field's text when note_typing began the current run; refuse_unstorable puts it back.
QString g_typed_over;

// Selecting all the text ends the typing run, so a refusal afterwards does not restore text from
// before this focus change.
void focus_field(DItem* it) {
    if (QLineEdit* le = line_of(it)) {
        le->setFocus(Qt::OtherFocusReason);
        le->selectAll();
        g_typing = nullptr;
    }
}

}  // namespace

// Maps each kind to a fixed number: button 4, check box 5, radio 6, pop-up, scroll bar and radio
// group 7, static text 8, edit text 16, picture 64. Lists, browsers, tab controls and user items
// give 0.
int classic_item_type(ItemKind k) {
    switch (k) {
    case ItemKind::button: return 4;
    case ItemKind::check_box: return 5;
    case ItemKind::radio: return 6;
    case ItemKind::popup:
    case ItemKind::scroll_bar:
    case ItemKind::radio_group: return 7;
    case ItemKind::static_text: return 8;
    case ItemKind::edit_text: return 16;
    case ItemKind::picture: return 64;
    default: return 0;
    }
}

// A resource id of 128, for example, reads ui/dlog/128.ui under the bundle directory, as a layout
// that is not a nib.
Dialog* new_dialog(int resource_id, std::string* error) {
    return load(bundle_dir() / "ui" / "dlog" / (std::to_string(resource_id) + ".ui"), false, error);
}

Dialog* new_nib_window(const std::string& nib, const std::string& name, std::string* error) {
    // Names come from the program; still, no path may climb out of ui/.
    const auto bad = [](const std::string& s) {
        // Rejects names that are empty, contain '/', or are "." or "..". For example, "../prefs"
        // fails on its '/'.
        return s.empty() || s.find('/') != std::string::npos || s == "." || s == "..";
    };
    if (bad(nib) || bad(name)) {
        g_last_error = "The window name \"" + nib + "/" + name + "\" is not valid.";
        if (error) *error = g_last_error;
        return nullptr;
    }
    return load(bundle_dir() / "ui" / nib / (name + ".ui"), true, error);
}

// The window is max(400, 20 + 90 per button) wide, so three buttons give 400 and five give 470.
// Buttons are numbered 1 to n from left to right and placed from the right edge in 90-pixel steps;
// the label is item n + 1. Returns null when there is no application or adopt fails.
Dialog* new_message_dialog(const std::string& utf8_text, const std::vector<std::string>& buttons) {
    if (!QCoreApplication::instance()) return nullptr;
    auto* top = new QWidget;
    top->setWindowTitle(QStringLiteral("Dravelin"));
    const int n = static_cast<int>(buttons.size());
    const int width = std::max(400, 20 + n * 90);
    auto* label = new QLabel(QString::fromStdString(utf8_text), top);
    label->setWordWrap(true);
    label->setGeometry(20, 16, width - 40, 80);
    label->setProperty("item", n + 1);
    for (int i = 0; i < n; ++i) {
        auto* b = new QPushButton(QString::fromStdString(buttons[i]), top);
        b->setGeometry(width - 20 - (n - i) * 90, 108, 80, 26);
        b->setProperty("item", i + 1);
    }
    top->resize(width, 150);
    std::string why;
    Dialog* d = adopt(top, false, &why);
    if (!d) delete top;
    return d;
}

// A pointer not in g_dialogs is ignored. When the dialog is shown, each visible program window
// gets the dialog's area, in its own coordinates, invalidated. keys_before is copied out before
// the dialog is deleted and is given back only when the dialog was on screen, after its widgets
// are gone.
void dispose_dialog(Dialog* d) {
    auto pos = std::find(g_dialogs.begin(), g_dialogs.end(), d);
    if (pos == g_dialogs.end()) return;
    if (d->top->isVisible()) {
        // What the dialog covered shows again: the windows under it redraw.
        const Rect b = dialog_bounds(d);
        for (Window* w : window_list()) {
            if (!window_visible(w)) continue;
            const Rect wb = window_bounds(w);
            const Rect local{clamp16(b.top - wb.top), clamp16(b.left - wb.left), clamp16(b.bottom - wb.top),
                             clamp16(b.right - wb.left)};
            invalidate_rect(w, local);
        }
    }
    g_dialogs.erase(pos);
    KeysHolder keys = d->keys_before;
    const bool shown = d->top->isVisible();
    d->items.clear();
    delete d->top;
    delete d;
    if (shown) keys.give_back();
}

bool dialog_alive(const Dialog* d) { return std::find(g_dialogs.begin(), g_dialogs.end(), d) != g_dialogs.end(); }

namespace {
int g_palettes_leave_keys = 0;
}  // namespace

// While any PalettesLeaveKeys object lives, show_dialog brings palettes up without taking the
// keys.
PalettesLeaveKeys::PalettesLeaveKeys() { ++g_palettes_leave_keys; }
PalettesLeaveKeys::~PalettesLeaveKeys() { --g_palettes_leave_keys; }

// The palette case is decided first. A modal dialog notes where the keys were when it first shows;
// the first visible, enabled field is focused with its text selected before showing. The dialog
// then moves to the front of g_dialogs, and the whole port is invalidated and drawn.
void show_dialog(Dialog* d) {
    const bool modal = !d->top->property("modeless").toBool();
    // A palette comes up in front, but the keys stay in the field being
    // typed in, or wherever they are when the program brings it up of
    // itself; a modal dialog takes them and gives them back as it goes.
    const bool keys_stay = !modal && (g_palettes_leave_keys > 0 || typing_window(d->top));
    // Only a dialog not yet visible takes note, so showing an already shown dialog does not
    // overwrite where the keys came from.
    if (modal && !d->top->isVisible()) d->keys_before.take_note(d->top);
    // The field is chosen and its text selected before the window shows: a
    // window manager activates it while it shows, and that gives the keys
    // to its first field with nothing selected.
    if (!focus_item(d))
        for (auto& it : d->items)
            if (is_edit(it.get()) && !it->widget->isHidden() && it->widget->isEnabled()) {
                focus_field(it.get());
                break;
            }
    const bool was_quiet = d->top->testAttribute(Qt::WA_ShowWithoutActivating);
    if (keys_stay) d->top->setAttribute(Qt::WA_ShowWithoutActivating);
    show_top_level(d->top);
    // The attribute goes back to what it was, so a later show of the same window activates it as
    // usual.
    if (keys_stay) d->top->setAttribute(Qt::WA_ShowWithoutActivating, was_quiet);
    auto pos = std::find(g_dialogs.begin(), g_dialogs.end(), d);
    g_dialogs.erase(pos);
    g_dialogs.insert(g_dialogs.begin(), d);
    // On the offscreen platform there is no window stack to raise or activate.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        d->top->raise();
        if (!keys_stay) d->top->activateWindow();
    }
    invalidate_dialog_rect(d, Rect{0, 0, clamp16(d->port.height()), clamp16(d->port.width())});
    draw_dialog(d);
}

// Only a hidden dialog is shown again. It keeps its place in g_dialogs and takes no note of the
// keys; raise_dialogs puts the stacking order back.
void reshow_dialog(Dialog* d) {
    if (d->top->isVisible()) return;
    show_top_level(d->top);
    raise_dialogs();
    invalidate_dialog_rect(d, Rect{0, 0, clamp16(d->port.height()), clamp16(d->port.width())});
    draw_dialog(d);
}

// The bounds are read before hiding. Each visible program window gets that area invalidated in its
// own coordinates: a dialog at global top 100, left 200 over a window at 50, 30 gives local top
// 50, left 170.
void hide_dialog(Dialog* d) {
    if (!d->top->isVisible()) return;
    const Rect b = dialog_bounds(d);
    d->top->hide();
    d->keys_before.give_back();
    for (Window* w : window_list()) {
        if (!window_visible(w)) continue;
        const Rect wb = window_bounds(w);
        invalidate_rect(w, Rect{clamp16(b.top - wb.top), clamp16(b.left - wb.left), clamp16(b.bottom - wb.top),
                                clamp16(b.right - wb.left)});
    }
}

void select_text_on_activation(Dialog* d) {
    if (d) d->select_on_activation = true;
}

bool dialog_visible(const Dialog* d) { return d->top->isVisible(); }

// The first visible modal dialog in the list wins even when a palette stands ahead of it; with
// none, the frontmost visible palette is returned, and null when nothing is visible.
Dialog* front_dialog() {
    // The list runs front to back; a modal dialog stands in front of the
    // palettes.
    Dialog* modeless = nullptr;
    for (Dialog* d : g_dialogs) {
        if (!d->top->isVisible()) continue;
        if (!d->top->property("modeless").toBool()) return d;
        if (!modeless) modeless = d;
    }
    return modeless;
}

std::vector<Dialog*> dialog_list() { return g_dialogs; }

// Walking from the back of the list to the front raises the frontmost last, so it ends on top.
// Palettes go in the first pass and modal dialogs in the second.
void raise_dialogs() {
    // The list runs front to back; modal dialogs go last, so they end on top.
    for (const bool modal : {false, true})
        for (auto it = g_dialogs.rbegin(); it != g_dialogs.rend(); ++it) {
            QWidget* top = (*it)->top;
            if (top->isVisible() && top->property("modeless").toBool() != modal) top->raise();
        }
}

// The rectangle is global, as top, left, bottom, right, each clamped to 16 bits.
Rect dialog_bounds(const Dialog* d) {
    const QPoint g = d->top->mapToGlobal(QPoint(0, 0));
    return Rect{clamp16(g.y()), clamp16(g.x()), clamp16(g.y() + d->top->height()),
                clamp16(g.x() + d->top->width())};
}

// Keeps the current size.
void move_dialog(Dialog* d, int left, int top) {
    place_top_level(d->top, QRect(left, top, d->top->width(), d->top->height()));
}

void set_dialog_title(Dialog* d, const std::string& utf8) { d->top->setWindowTitle(QString::fromStdString(utf8)); }

// The font number is only stored. A size from 1 to 127 is applied to the window's font; any other
// size is stored but changes nothing on screen.
void set_dialog_font(Dialog* d, int font, int size) {
    d->font = font;
    d->font_size = size;
    if (size > 0 && size < 128) {
        QFont f = d->top->font();
        f.setPointSize(size);
        d->top->setFont(f);
    }
}

int dialog_font_size(const Dialog* d) { return d->font_size; }

int default_item(const Dialog* d) { return d->default_item; }
int cancel_item(const Dialog* d) { return d->cancel_item; }

// The push button with this number becomes Qt's default button and every other one stops being
// default; 0 or a negative number leaves none.
void set_default_item(Dialog* d, int item) {
    d->default_item = item;
    for (auto& it : d->items)
        if (auto* b = qobject_cast<QPushButton*>(it->widget.data())) b->setDefault(it->number == item && item > 0);
}

void set_cancel_item(Dialog* d, int item) { d->cancel_item = item; }

// Returns the highest item number, not the number of items: items 1, 2 and 5 give 5, and a nib
// window without numbers gives 0.
int item_count(const Dialog* d) {
    int n = 0;
    for (const auto& it : d->items) n = std::max(n, it->number);
    return n;
}

// Numbers below 1 and items whose widget is gone give null.
DItem* dialog_item(Dialog* d, int item) {
    if (!d || item < 1) return nullptr;
    for (auto& it : d->items)
        if (it->number == item && it->widget) return it.get();
    return nullptr;
}

// Matches only items that carry an id or sig property, so a command-only item, which keeps
// signature 0 and id 0, does not answer find_control(d, 0, 0).
DItem* find_control(Dialog* d, std::uint32_t signature, std::int32_t id) {
    if (!d) return nullptr;
    for (auto& it : d->items)
        if (it->signature == signature && it->id == id && it->widget &&
            (it->widget->property("id").isValid() || it->widget->property("sig").isValid()))
            return it.get();
    return nullptr;
}

// The first item in adopt's order with this command; command 0 gives null.
DItem* command_control(Dialog* d, std::uint32_t command) {
    if (!d || !command) return nullptr;
    for (auto& it : d->items)
        if (it->command == command && it->widget) return it.get();
    return nullptr;
}

Dialog* item_dialog(const DItem* it) { return it ? it->owner : nullptr; }
int item_number(const DItem* it) { return it ? it->number : 0; }
std::uint32_t control_signature(const DItem* it) { return it ? it->signature : 0; }
std::int32_t control_id(const DItem* it) { return it ? it->id : 0; }
ItemKind item_kind(const DItem* it) { return it ? it->kind : ItemKind::none; }

// Converts the global point to window coordinates through dialog_bounds, so a point at h 250 in a
// dialog whose left is 200 gives h 50. The first visible, enabled field containing it is returned.
DItem* edit_field_at(Dialog* d, Point g) {
    if (!d || !dialog_alive(d) || !d->top->isVisible()) return nullptr;
    const Rect b = dialog_bounds(d);
    const int h = g.h - b.left, v = g.v - b.top;
    for (auto& it : d->items) {
        if (!is_edit(it.get()) || !it->widget->isVisible() || !it->widget->isEnabled()) continue;
        const Rect r = item_rect(it.get());
        if (h >= r.left && h < r.right && v >= r.top && v < r.bottom) return it.get();
    }
    return nullptr;
}

// Activating the layout first lets a geometry change made just before count. The rectangle is
// relative to the window, and a widget on a hidden tab pane still has one.
Rect item_rect(const DItem* it) {
    if (!it || !it->widget) return Rect{};
    QWidget* top = it->owner->top;
    if (top->layout()) top->layout()->activate();
    const QPoint p = it->widget->mapTo(top, QPoint(0, 0));
    return Rect{clamp16(p.y()), clamp16(p.x()), clamp16(p.y() + it->widget->height()),
                clamp16(p.x() + it->widget->width())};
}

// Pop-ups, lists and tab bars give a 1-based position, and 0 when nothing is current. A radio
// group gives first_value plus the index of its checked button, or first_value minus 1 when none
// is checked: with first_value 1, the second button gives 2 and none gives 0.
int item_value(const DItem* it) {
    if (!it || !it->widget) return 0;
    switch (it->kind) {
    case ItemKind::popup: return static_cast<QComboBox*>(it->widget.data())->currentIndex() + 1;
    case ItemKind::list: return static_cast<QListWidget*>(it->widget.data())->currentRow() + 1;
    case ItemKind::scroll_bar: return static_cast<QScrollBar*>(it->widget.data())->value();
    case ItemKind::tab_control: return static_cast<QTabBar*>(it->widget.data())->currentIndex() + 1;
    case ItemKind::radio_group: {
        const auto buttons = group_buttons(it);
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked()) return group_first(it) + i;
        return group_first(it) - 1;
    }
    case ItemKind::check_box:
    case ItemKind::radio:
        // A check box that changes by itself is read from its widget, with the partial state as 2;
        // a numbered layout item returns the value the program stored.
        if (changes_by_itself(it)) {
            auto* c = qobject_cast<QCheckBox*>(it->widget.data());
            if (c && c->checkState() == Qt::PartiallyChecked) return 2;
            return static_cast<QAbstractButton*>(it->widget.data())->isChecked() ? 1 : 0;
        }
        return it->value;
    default: return it->value;
    }
}

// An out-of-range value clears a pop-up's or a list's current entry, but leaves a tab bar as it
// is. A radio group with a value outside its buttons ends with none checked.
void set_item_value(DItem* it, int value) {
    if (!it || !it->widget) return;
    switch (it->kind) {
    case ItemKind::popup: {
        auto* c = static_cast<QComboBox*>(it->widget.data());
        c->setCurrentIndex(value >= 1 && value <= c->count() ? value - 1 : -1);
        break;
    }
    case ItemKind::list: {
        auto* l = static_cast<QListWidget*>(it->widget.data());
        l->setCurrentRow(value >= 1 && value <= l->count() ? value - 1 : -1);
        break;
    }
    // Qt clamps the value into the bar's range. Setting it does not trigger actionTriggered, so no
    // hit is queued.
    case ItemKind::scroll_bar: static_cast<QScrollBar*>(it->widget.data())->setValue(value); break;
    case ItemKind::tab_control: {
        auto* b = static_cast<QTabBar*>(it->widget.data());
        const QSignalBlocker block(b);
        if (value >= 1 && value <= b->count()) b->setCurrentIndex(value - 1);
        break;
    }
    case ItemKind::radio_group: {
        const auto buttons = group_buttons(it);
        const int index = value - group_first(it);
        // Exclusivity is switched off while the buttons are set, so that unchecking them all can
        // take effect, and switched back on afterwards.
        for (auto* b : buttons) b->setAutoExclusive(false);
        for (int i = 0; i < buttons.size(); ++i) buttons[i]->setChecked(i == index);
        for (auto* b : buttons) b->setAutoExclusive(true);
        break;
    }
    default:
        // Check boxes, radio buttons and every other kind store the value; show_value displays it
        // on check boxes and radio buttons.
        it->value = value;
        show_value(it);
        break;
    }
}

int item_minimum(const DItem* it) {
    if (it && it->kind == ItemKind::scroll_bar && it->widget) return static_cast<QScrollBar*>(it->widget.data())->minimum();
    return 0;
}

int item_maximum(const DItem* it) {
    if (!it || !it->widget) return 0;
    if (it->kind == ItemKind::scroll_bar) return static_cast<QScrollBar*>(it->widget.data())->maximum();
    // For choice controls the maximum is the number of entries; for any other item it is 1.
    if (it->kind == ItemKind::popup || it->kind == ItemKind::list || it->kind == ItemKind::tab_control)
        return entry_count(it);
    return 1;
}

void set_item_minimum(DItem* it, int v) {
    if (it && it->kind == ItemKind::scroll_bar && it->widget) static_cast<QScrollBar*>(it->widget.data())->setMinimum(v);
}

void set_item_maximum(DItem* it, int v) {
    if (it && it->kind == ItemKind::scroll_bar && it->widget) static_cast<QScrollBar*>(it->widget.data())->setMaximum(v);
}

namespace {

// A label sets its text in the direction of its first letter: a name in
// right-to-left letters alone would stand against the label's right edge,
// its extension first. The windows read left to right, so their labels do.
constexpr QChar left_to_right_mark(0x200E);

// Prefixes the left-to-right mark only when Qt judges the text right-to-left; label_text_of strips
// it again, so the program reads back exactly what it set.
QString label_text(const QString& text) { return text.isRightToLeft() ? left_to_right_mark + text : text; }

QString label_text_of(const QLabel* l) {
    const QString t = l->text();
    return t.startsWith(left_to_right_mark) ? t.mid(1) : t;
}

}  // namespace

// Fields, labels, buttons, pop-ups (their current text) and lists (their current row's text)
// answer; any other widget gives an empty string.
std::string item_text(const DItem* it) {
    if (!it || !it->widget) return {};
    QWidget* w = it->widget;
    if (auto* le = qobject_cast<QLineEdit*>(w)) return le->text().toStdString();
    if (auto* l = qobject_cast<QLabel*>(w)) return label_text_of(l).toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().toStdString();
    if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentItem() ? l->currentItem()->text().toStdString() : "";
    return {};
}

void set_item_text(DItem* it, const std::string& utf8) {
    if (!it || !it->widget) return;
    QWidget* w = it->widget;
    const QString t = QString::fromStdString(utf8);
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        le->setText(t);
        // Writing the field's text ends the typing run, so a later refusal restores this text and
        // not the older one.
        if (g_typing == le) g_typing = nullptr;
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(label_text(t));
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(t);
    }
}

// Acts only on word-wrapped labels. The label grows to the height Qt needs at its width; items
// with the same parent whose top lies at or below the label's bottom move down by the same amount;
// the window grows too, and the port is resized and erased. A label 80 high that needs 112 grows
// by 32.
void fit_item_text(DItem* it) {
    auto* l = it && it->widget ? qobject_cast<QLabel*>(it->widget.data()) : nullptr;
    if (!l || !l->wordWrap()) return;
    const QRect at = l->geometry();
    const int grow = l->heightForWidth(at.width()) - at.height();
    if (grow <= 0) return;
    Dialog* d = it->owner;
    for (auto& other : d->items)
        if (other.get() != it && other->widget && other->widget->parentWidget() == l->parentWidget() &&
            other->widget->y() >= at.bottom())
            other->widget->move(other->widget->x(), other->widget->y() + grow);
    l->resize(at.width(), at.height() + grow);
    d->top->resize(d->top->width(), d->top->height() + grow);
    size_port(d);
}

int item_hilite(const DItem* it) { return it ? it->hilite : 0; }

// The value is clamped to 0..255. 255 disables the widget; 1 to 253 shows a button held down; 0
// and 254 show it up.
void set_item_hilite(DItem* it, int hilite) {
    if (!it || !it->widget) return;
    it->hilite = std::clamp(hilite, 0, 255);
    it->widget->setEnabled(it->hilite != 255);
    if (auto* b = qobject_cast<QAbstractButton*>(it->widget.data())) b->setDown(it->hilite > 0 && it->hilite < 254);
}

bool item_visible(const DItem* it) { return it && it->widget && !it->widget->isHidden(); }

void set_item_visible(DItem* it, bool visible) {
    if (!it || !it->widget) return;
    // The area is invalidated so draw procedures covering it run again.
    it->widget->setVisible(visible);
    invalidate_dialog_rect(it->owner, item_rect(it));
}

int entry_count(const DItem* it) {
    if (!it || !it->widget) return 0;
    if (auto* c = qobject_cast<QComboBox*>(it->widget.data())) return c->count();
    if (auto* l = qobject_cast<QListWidget*>(it->widget.data())) return l->count();
    if (auto* b = qobject_cast<QTabBar*>(it->widget.data())) return b->count();
    return 0;
}

// Past the range check the widget is a combo box, a tab bar or a list, since entry_count is
// nonzero only for those.
std::string entry_text(const DItem* it, int entry) {
    if (entry < 1 || entry > entry_count(it)) return {};
    if (auto* c = qobject_cast<QComboBox*>(it->widget.data())) return c->itemText(entry - 1).toStdString();
    if (auto* b = qobject_cast<QTabBar*>(it->widget.data())) return b->tabText(entry - 1).toStdString();
    return static_cast<QListWidget*>(it->widget.data())->item(entry - 1)->text().toStdString();
}

// The combo box's signals are blocked while it is refilled, the list's are not, and tab bars are
// left as they are.
void set_entries(DItem* it, const std::vector<std::string>& utf8) {
    if (!it || !it->widget) return;
    QStringList list;
    for (const auto& s : utf8) list << QString::fromStdString(s);
    if (auto* c = qobject_cast<QComboBox*>(it->widget.data())) {
        const QSignalBlocker block(c);
        c->clear();
        c->addItems(list);
    } else if (auto* l = qobject_cast<QListWidget*>(it->widget.data())) {
        l->clear();
        l->addItems(list);
    }
}

// Only combo boxes whose model is a QStandardItemModel, Qt's default, are changed; an entry past
// the end finds no row and nothing happens.
void set_entry_enabled(DItem* it, int entry, bool enabled) {
    if (!it || !it->widget || entry < 1) return;
    auto* c = qobject_cast<QComboBox*>(it->widget.data());
    if (!c) return;
    auto* model = qobject_cast<QStandardItemModel*>(c->model());
    if (QStandardItem* row = model ? model->item(entry - 1) : nullptr) row->setEnabled(enabled);
}

bool entry_enabled(const DItem* it, int entry) {
    if (!it || !it->widget || entry < 1) return false;
    auto* c = qobject_cast<QComboBox*>(it->widget.data());
    if (!c) return false;
    auto* model = qobject_cast<QStandardItemModel*>(c->model());
    const QStandardItem* row = model ? model->item(entry - 1) : nullptr;
    return row && row->isEnabled();
}

// Both ends are clamped: with "hello", start -3 and end 99 select 0..5, and an end before the
// start leaves an empty selection at the start. The field takes the focus, and the typing run
// ends.
void select_item_text(DItem* it, int start, int end) {
    QLineEdit* le = line_of(it);
    if (!le) return;
    const int n = static_cast<int>(le->text().size());
    start = std::clamp(start, 0, n);
    end = std::clamp(end, start, n);
    le->setFocus(Qt::OtherFocusReason);
    le->setSelection(start, end - start);
    g_typing = nullptr;
}

// Without a selection, both ends are the cursor position; a non-field gives 0 and 0.
void item_selection(const DItem* it, int* start, int* end) {
    *start = *end = 0;
    QLineEdit* le = line_of(it);
    if (!le) return;
    if (le->hasSelectedText()) {
        *start = le->selectionStart();
        *end = le->selectionEnd();
    } else {
        *start = *end = le->cursorPosition();
    }
}

// Only an edit field counts; focus on any other widget gives null.
DItem* focus_item(Dialog* d) {
    if (!d) return nullptr;
    QWidget* f = d->top->focusWidget();
    if (!f) return nullptr;
    DItem* it = item_of_widget(d, f);
    return is_edit(it) ? it : nullptr;
}

void clear_keyboard_focus(Dialog* d) {
    if (!d) return;
    if (QWidget* f = d->top->focusWidget()) f->clearFocus();
}

// Returns true whenever a field has the focus, even when the command changes nothing, such as
// clear with no selection.
bool edit_focused(Dialog* d, EditCommand c) {
    QLineEdit* le = line_of(focus_item(d));
    if (!le) return false;
    switch (c) {
    case EditCommand::copy: le->copy(); break;
    case EditCommand::cut: le->cut(); break;
    case EditCommand::paste: paste_storable(le, focus_item(d)); break;
    case EditCommand::clear:
        if (le->hasSelectedText()) le->del();
        break;
    }
    return true;
}

void set_key_filter(DItem* it, KeyFilter f) {
    if (it) it->key_filter = std::move(f);
}

Port* dialog_port(Dialog* d) { return d ? &d->port : nullptr; }

// The item's area is invalidated so the new procedure runs at the next draw.
void set_draw_proc(DItem* it, DrawProc p) {
    if (!it) return;
    it->draw = std::move(p);
    invalidate_dialog_rect(it->owner, item_rect(it));
}

// The procedure looks its item up by number at each draw, so it works only for numbered items.
void set_item_picture(DItem* it, const Picture& picture) {
    if (!it) return;
    set_draw_proc(it, [picture](Dialog* d, int item) {
        draw_picture(d->port, picture, item_rect(dialog_item(d, item)));
    });
}

// Returns -1 for a null item, 0 when the file cannot be read or a side exceeds 4096 pixels
// (checked from the header before decoding), and 1 on success. Every pixel is made opaque by
// setting its top byte. The pixels are held in a shared Port that all copies of the procedure
// share.
int set_item_image(DItem* it, const std::string& png_path) {
    if (!it) return -1;
    // Pictures of the program's own windows are small; anything bigger is not ours.
    constexpr int largest_side = 4096;
    QImageReader reader(QString::fromStdString(png_path), "png");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > largest_side || size.height() > largest_side) return 0;
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return 0;
    auto pixels = std::make_shared<Port>(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::uint32_t* dst = pixels->row(y);
        for (int x = 0; x < image.width(); ++x) dst[x] = src[x] | 0xFF000000u;
    }
    pixels->mark_changed(0, 0, image.width(), image.height());
    // A nib window's control has no item number: the procedure keeps its item.
    set_draw_proc(it, [pixels, it](Dialog* d, int) {
        // item_rect is read at each draw, so the picture follows the item's current place and
        // size.
        copy_bits(*pixels, d->port, pixels->port_rect(), item_rect(it), srcCopy);
    });
    invalidate_dialog_rect(item_dialog(it), item_rect(it));
    return 1;
}

// Keeps one bounding rectangle per dialog: {0,0,10,10} and then {20,20,30,30} give {0,0,30,30}. An
// empty rectangle or a null dialog changes nothing.
void invalidate_dialog_rect(Dialog* d, const Rect& r) {
    if (!d || r.empty()) return;
    if (!d->has_invalid) {
        d->invalid = r;
        d->has_invalid = true;
        return;
    }
    d->invalid = Rect{std::min(d->invalid.top, r.top), std::min(d->invalid.left, r.left),
                      std::max(d->invalid.bottom, r.bottom), std::max(d->invalid.right, r.right)};
}

// The invalid area is cleared before the procedures run, so any invalidation a procedure makes
// waits for the next draw. Afterwards, the part of the port that changed is handed to Qt as a
// repaint of the window.
void draw_dialog(Dialog* d) {
    if (!d || !dialog_alive(d)) return;
    if (d->has_invalid) {
        const Rect inv = d->invalid;
        d->has_invalid = false;
        PortSaver saver(&d->port);
        // Procedures draw around their items too (frames, shadows): each
        // runs when its item, grown a little, meets the invalid area.
        for (std::size_t i = 0; i < d->items.size(); ++i) {
            DItem* it = d->items[i].get();
            // An item on a hidden tab pane draws nothing over the shown pane's.
            if (!it->draw || !it->widget || !it->widget->isVisibleTo(d->top)) continue;
            const Rect r = item_rect(it);
            // The 8-pixel margin lets a procedure repaint frames drawn outside its item. With an
            // item's left at 100, an invalid area whose right is 93 runs it (92 < 93), while a
            // right of 92 skips it.
            if (r.right + 8 <= inv.left || r.left - 8 >= inv.right || r.bottom + 8 <= inv.top ||
                r.top - 8 >= inv.bottom)
                continue;
            // Calling a copy lets the procedure replace its own item's procedure while it runs.
            const DrawProc proc = it->draw;
            proc(d, it->number);
            // A procedure may dispose the dialog; the loop then stops before touching its items.
            if (!dialog_alive(d)) return;
        }
    }
    // The port records what the procedures changed; only that area is repainted.
    Rect changed;
    if (d->port.take_changed(&changed))
        d->top->update(QRect(changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top));
}

void draw_dialogs() {
    // A procedure may close dialogs: work on a copy and skip the dead.
    const std::vector<Dialog*> all = g_dialogs;
    for (Dialog* d : all)
        if (dialog_alive(d) && d->has_invalid && d->top->isVisible()) draw_dialog(d);
}

// The hit is placed at the item's centre in global coordinates: an item at {10,20,30,100} in a
// dialog at top 100, left 200 gives v 120, h 260. Without such an item, the pointer's position is
// used.
void post_item_hit(Dialog* d, int item) {
    Point where = mouse_global();
    if (DItem* it = dialog_item(d, item)) {
        const Rect r = item_rect(it);
        const Rect b = dialog_bounds(d);
        where = Point{clamp16(b.top + (r.top + r.bottom) / 2), clamp16(b.left + (r.left + r.right) / 2)};
    }
    queue_hit(d, item, where);
}

void post_command(Dialog* d, std::uint32_t command) { queue_command(d, command); }

// Null items are ignored.
void post_control_hit(DItem* it) {
    if (it) queue_control_hit(it->owner, it);
}

namespace {
QListWidget* list_widget(const DItem* it) {
    return it && it->kind == ItemKind::list ? qobject_cast<QListWidget*>(it->widget.data()) : nullptr;
}
}  // namespace

// MultiSelection lets each click toggle its row without clearing the others.
void set_list_multiple(DItem* it) {
    if (QListWidget* l = list_widget(it)) l->setSelectionMode(QAbstractItemView::MultiSelection);
}

// Rows are 1-based; any row outside 1..count gives false.
bool list_row_selected(const DItem* it, int row) {
    QListWidget* l = list_widget(it);
    return l && row >= 1 && row <= l->count() && l->item(row - 1)->isSelected();
}

void set_list_row_selected(DItem* it, int row, bool on) {
    QListWidget* l = list_widget(it);
    if (l && row >= 1 && row <= l->count()) l->item(row - 1)->setSelected(on);
}

// The row is scrolled to the top of the view; rows outside 1..count are ignored.
void scroll_list_to(DItem* it, int row) {
    QListWidget* l = list_widget(it);
    if (l && row >= 1 && row <= l->count()) l->scrollToItem(l->item(row - 1), QAbstractItemView::PositionAtTop);
}

int list_clicked_row(const DItem* it) {
    QListWidget* l = list_widget(it);
    return l ? l->property("drav_click_row").toInt() : 0;
}

std::uint16_t list_click_modifiers(const DItem* it) {
    QListWidget* l = list_widget(it);
    return l ? static_cast<std::uint16_t>(l->property("drav_click_mods").toInt()) : 0;
}

bool list_double_clicked(const DItem* it) {
    QListWidget* l = list_widget(it);
    return l && l->property("drav_click_double").toBool();
}

// Makes the row current and selected, marks it as a double click and queues a hit at the item's
// centre. The modifiers from the last click stay as they were.
void post_row_double_click(DItem* it, int row) {
    QListWidget* l = list_widget(it);
    if (!l || row < 1 || row > l->count()) return;
    l->setCurrentRow(row - 1);
    l->item(row - 1)->setSelected(true);
    l->setProperty("drav_click_row", row);
    l->setProperty("drav_click_double", true);
    post_item_hit(it->owner, it->number);
}

// Toggles the row's selection, stores the row and the given modifiers, clears the double flag and
// queues a hit.
void post_row_click(DItem* it, int row, std::uint16_t modifiers) {
    QListWidget* l = list_widget(it);
    if (!l || row < 1 || row > l->count()) return;
    l->item(row - 1)->setSelected(!l->item(row - 1)->isSelected());
    l->setProperty("drav_click_row", row);
    l->setProperty("drav_click_mods", static_cast<int>(modifiers));
    l->setProperty("drav_click_double", false);
    post_item_hit(it->owner, it->number);
}

// The value is set first, so the program reads the new entry when it handles the report. A tab
// control reports a control hit, an unnumbered item with a command reports its command, and
// anything else reports a hit by number.
void post_choice(DItem* it, int entry) {
    if (!it) return;
    set_item_value(it, entry);
    if (it->kind == ItemKind::tab_control) {
        queue_control_hit(it->owner, it);
        return;
    }
    if (!it->number && it->command)
        queue_command(it->owner, it->command);  // a nib pop-up reports its command
    else
        post_item_hit(it->owner, it->number);
}

// The character is the message's low byte. Return (13) or Enter (3) without the command key
// presses the default item; Escape (27) or command-'.' presses the cancel item. Any other record
// gives false unchanged.
bool standard_filter(Dialog* d, EventRecord* e, std::int16_t* item) {
    if (e->what != keyDown && e->what != autoKey) return false;
    const std::uint8_t ch = static_cast<std::uint8_t>(e->message & 0xFF);
    const bool cmd = (e->modifiers & cmdKey) != 0;
    const bool press_default = !cmd && (ch == 13 || ch == 3);
    const bool press_cancel = (!cmd && ch == 27) || (cmd && ch == '.');
    if (!press_default && !press_cancel) return false;
    if (d->nib) {
        // Nib windows: the default push button, or the one that cancels, sends its command.
        DItem* target = nullptr;
        for (auto& it : d->items) {
            auto* b = qobject_cast<QPushButton*>(it->widget.data());
            if (!b || !it->command || !b->isEnabled()) continue;
            if ((press_default && b->isDefault()) || (press_cancel && it->command == cancel_command)) {
                target = it.get();
                break;
            }
        }
        if (!target) return false;
        e->what = app1Evt;
        e->message = target->command;
        e->dialog = d;
        // The key record has been rewritten into the button's command and false is returned;
        // modal_dialog then finds an app1Evt for its dialog and ends with it.
        return false;
    }
    const int n = press_default ? d->default_item : d->cancel_item;
    DItem* it = dialog_item(d, n);
    // A missing or greyed item gives false, so the key goes on to apply_key, where Return only
    // ends the typing run.
    if (!it || greyed(it)) return false;
    *item = static_cast<std::int16_t>(n);
    return true;
}

// A greyed item gives false. A missing item gives true without flashing; otherwise the item shows
// pressed for 3 ticks, then up again.
bool press_by_key(Dialog* d, int n) {
    DItem* it = dialog_item(d, n);
    if (greyed(it)) return false;
    if (!it) return true;  // nothing to flash
    constexpr std::uint32_t flash_ticks = 3;
    set_item_hilite(it, 1);
    const std::uint32_t start = ticks();
    while (ticks() - start < flash_ticks) busy_wait_step();
    set_item_hilite(it, 0);
    return true;
}

bool modal_running() { return g_modal_depth > 0; }

namespace {
std::function<void()> g_unstorable_handler;
std::function<void(const std::string&, char32_t)> g_foreign_digit_handler;

// A key or a paste is about to change the field's text.
void note_typing(QLineEdit* le) {
    // Only the first change of a run stores the text, so the text restored is the one from before
    // the whole run.
    if (g_typing == le) return;
    g_typing = le;
    g_typed_over = le->text();
}

// A decimal digit of another script, or the Arabic decimal separator: a
// person means it as part of a number.
bool foreign_digit(char32_t c) {
    // U+066B counts, as does any non-ASCII character in Unicode's decimal digit category; ASCII
    // '0' to '9' never do.
    return c == U'\u066B' || (c > 0x7F && QChar::category(c) == QChar::Number_DecimalDigit);
}

// The first such character of the text; 0 for none.
char32_t first_foreign_digit(const QString& text) {
    for (const char32_t c : text.toUcs4())
        if (foreign_digit(c)) return c;
    return 0;
}

// When the field is not marked as reading a number, no foreign-digit handler is set or the text
// has no foreign digit, the unstorable handler runs, or a beep sounds without one. Otherwise the
// foreign-digit handler gets the digit as UTF-8 and as a code point, pending key records are
// flushed, the text from before the typing run is put back, and the field is focused with all its
// text selected.
void refuse_unstorable(DItem* field, const QString& text) {
    QLineEdit* le = field && field->reads_number ? line_of(field) : nullptr;
    const char32_t digit = le && g_foreign_digit_handler ? first_foreign_digit(text) : 0;
    if (!digit) {
        if (g_unstorable_handler)
            g_unstorable_handler();
        else
            sys_beep();
        return;
    }
    g_foreign_digit_handler(QString::fromUcs4(&digit, 1).toStdString(), digit);
    // What was typed of the number before the digit is never taken; the keys
    // typed after it belong to it as well (a person typing on meets the word).
    flush_events(keyDownMask | autoKeyMask | keyUpMask);
    // The text is restored only when the current typing run is this field's.
    if (g_typing == le) le->setText(g_typed_over);
    g_typing = nullptr;
    le->setFocus(Qt::OtherFocusReason);
    le->selectAll();
}
}  // namespace

void set_unstorable_text_handler(std::function<void()> h) { g_unstorable_handler = std::move(h); }

void set_foreign_digit_handler(std::function<void(const std::string& utf8, char32_t code)> h) {
    g_foreign_digit_handler = std::move(h);
}

void set_reads_number(DItem* it) {
    if (it) it->reads_number = true;
}

// The typing run is noted first, so a refusal puts back the text from before the paste. When
// scrap_text succeeds and reports replaced, the paste is refused with the clipboard's own text;
// otherwise the field pastes as usual.
void paste_storable(QLineEdit* le, DItem* field) {
    std::string roman;
    bool replaced = false;
    note_typing(le);
    if (scrap_text(&roman, &replaced) && replaced) {
        const QClipboard* c = QGuiApplication::clipboard();
        refuse_unstorable(field, c ? c->text() : QString());
        return;
    }
    le->paste();
}

void set_update_handler(std::function<void(const EventRecord&)> h) { g_update_handler = std::move(h); }

namespace {
std::function<void()> g_change_keeper;
// Counts the BetweenChanges objects now alive.
int g_between_changes = 0;
// What the keeper says (a mark it could not write) must not keep again.
bool g_keeping = false;
}  // namespace

void set_change_keeper(std::function<void()> keep) { g_change_keeper = std::move(keep); }

BetweenChanges::BetweenChanges() { ++g_between_changes; }
BetweenChanges::~BetweenChanges() { --g_between_changes; }

// The keeper runs only inside at least one BetweenChanges scope, and never from within itself; the
// Keeping guard clears the flag however the keeper returns.
void keep_change_between() {
    if (g_between_changes == 0 || !g_change_keeper || g_keeping) return;
    struct Keeping {
        Keeping() { g_keeping = true; }
        ~Keeping() { g_keeping = false; }
    } keeping;
    g_change_keeper();
}

// Each turn draws the dialog and waits up to 6 ticks. A quit ends the loop as a cancel. High-level
// events and app1Evt records without a dialog are held and posted again once the loop ends. Every
// key goes to this dialog, and mouse or app1Evt records for other dialogs are dropped. The loop
// ends at the first app1Evt or numbered hit for this dialog, or when the filter names an item;
// otherwise keys are typed into the focused field.
void modal_dialog(Dialog* d, const ModalFilter& filter, std::int16_t* item, EventRecord* hit) {
    *item = 0;
    if (!dialog_alive(d)) return;
    keep_change_between();
    // Counted down however the loop is left: a test's stand-in for a kill
    // leaves it by an exception.
    struct Depth {
        Depth() { ++g_modal_depth; }
        ~Depth() { --g_modal_depth; }
    };
    // The depth is held in an optional so it can be counted down before the held events are posted
    // again.
    std::optional<Depth> depth(std::in_place);
    std::vector<EventRecord> held;
    const auto run_filter = [&](EventRecord* e, std::int16_t* it) {
        *it = 0;
        return filter ? filter(d, e, it) : standard_filter(d, e, it);
    };
    for (;;) {
        draw_dialog(d);
        EventRecord e;
        const bool got = wait_next_event(everyEvent, &e, 6);
        if (!dialog_alive(d)) break;
        // A quit record or a termination request cancels the dialog; the quit record itself is
        // held and posted again after the loop.
        const bool quitting = (got && e.what == kHighLevelEvent && e.message == ae_quit) || termination_requested();
        if (quitting) {
            // The session ends: the dialog is cancelled, the quit goes on after it.
            if (got) held.push_back(e);
            EventRecord c;
            c.when = ticks();
            c.dialog = d;
            if (d->nib) {
                c.what = app1Evt;
                c.message = cancel_command;
            } else {
                c.what = mouseDown;
                // A layout dialog reports its cancel item, or its default item when it has no
                // cancel item; a nib window reports cancel_command.
                c.item = static_cast<std::int16_t>(d->cancel_item ? d->cancel_item : d->default_item);
                *item = c.item;
            }
            if (hit) *hit = c;
            break;
        }
        // A timeout still runs the filter with an empty record, so a custom filter can do idle
        // work.
        if (!got) {
            std::int16_t it = 0;
            run_filter(&e, &it);
            continue;
        }
        if (e.what == updateEvt) {
            if (e.window && g_update_handler) g_update_handler(e);
            std::int16_t it = 0;
            run_filter(&e, &it);
            continue;
        }
        if (e.what == kHighLevelEvent || (e.what == app1Evt && !e.dialog)) {
            held.push_back(e);
            continue;
        }
        if (e.what == keyDown || e.what == autoKey) {
            e.dialog = d;  // the modal dialog takes every key
        } else if (e.dialog != d || (e.what != mouseDown && e.what != app1Evt)) {
            continue;  // elsewhere: dropped
        }
        std::int16_t it = 0;
        if (run_filter(&e, &it)) {
            const bool key = e.what == keyDown || e.what == autoKey;
            // A key that names a greyed item is ignored and the loop goes on.
            if (it != 0 && key && greyed(dialog_item(d, it))) continue;
            if (it != 0) {
                *item = it;
                if (hit) *hit = e;
                break;
            }
            continue;
        }
        if (e.what == app1Evt && e.dialog == d) {
            if (hit) *hit = e;
            break;
        }
        if (e.what == mouseDown && e.dialog == d && e.item > 0) {
            *item = e.item;
            if (hit) *hit = e;
            break;
        }
        if (e.what == keyDown || e.what == autoKey) apply_key(d, e);
    }
    depth.reset();
    // The held records are posted again in the order they arrived.
    for (auto& e : held) post_event(std::move(e));
}

// A mouseDown with an item number or the close box gives the dialog and the item. Keys are typed
// into the dialog's focused field and give false, as does every other record and every record for
// a dialog no longer alive.
bool dialog_select(const EventRecord& e, Dialog** d, std::int16_t* item) {
    *d = nullptr;
    *item = 0;
    if (!e.dialog || !dialog_alive(e.dialog)) return false;
    if (e.what == mouseDown && (e.item > 0 || e.item == close_box_item)) {
        *d = e.dialog;
        *item = e.item;
        return true;
    }
    if (e.what == keyDown || e.what == autoKey) apply_key(e.dialog, e);
    return false;
}

// With the command key, the low byte is made lower case by OR-ing 0x20, so 'V' (0x56) becomes 'v',
// and maps to the standard editing actions. Tab moves between fields. The unstorable virtual key
// goes to the refusal path, and any other key is first offered to the field's key filter.
void apply_key(Dialog* d, const EventRecord& e) {
    if (!d || !dialog_alive(d)) return;
    const std::uint8_t ch = static_cast<std::uint8_t>(e.message & 0xFF);
    DItem* f = focus_item(d);
    if (e.modifiers & cmdKey) {
        // The standard editing keys of the field that has the keys.
        QLineEdit* le = line_of(f);
        if (!le || !le->isEnabled()) return;
        switch (ch | 0x20) {
        case 'a': le->selectAll(); break;
        case 'c': le->copy(); break;
        case 'x': le->cut(); break;
        case 'v': paste_storable(le, f); break;
        case 'z': le->undo(); break;
        default: break;
        }
        return;
    }
    if (ch == 9) {
        // Tab: the next field, all of its text selected.
        std::vector<DItem*> fields;
        for (auto& it : d->items)
            if (is_edit(it.get()) && !it->widget->isHidden() && it->widget->isEnabled()) fields.push_back(it.get());
        // Fields are visited in order of item number; Shift-Tab goes backward, both wrap around,
        // and with no field focused the first field is taken.
        std::sort(fields.begin(), fields.end(), [](DItem* a, DItem* b) { return a->number < b->number; });
        if (fields.empty()) return;
        auto pos = std::find(fields.begin(), fields.end(), f);
        const bool back = (e.modifiers & shiftKey) != 0;
        DItem* next;
        if (pos == fields.end())
            next = fields.front();
        else if (back)
            next = pos == fields.begin() ? fields.back() : *(pos - 1);
        else
            next = pos + 1 == fields.end() ? fields.front() : *(pos + 1);
        focus_field(next);
        return;
    }
    QLineEdit* le = line_of(f);
    if (!le || !le->isEnabled()) return;
    if (((e.message >> 8) & 0xFF) == vk_unstorable) {
        note_typing(le);
        refuse_unstorable(f, QString::fromStdString(e.unstorable_text));
        return;
    }
    // A key filter that answers false swallows the key.
    if (f->key_filter && !f->key_filter(f, ch)) return;
    note_typing(le);
    const bool shift = (e.modifiers & shiftKey) != 0;
    switch (ch) {
    case 8: le->backspace(); break;
    case 127: le->del(); break;
    case 28: le->cursorBackward(shift); break;
    case 29: le->cursorForward(shift); break;
    case 1: le->home(shift); break;
    case 4: le->end(shift); break;
    case 3:
    case 13:
        // Return gives the typed value to the program: the next key begins anew.
        g_typing = nullptr;
        break;
    case 27:
    case 30:
    case 31: break;
    default:
        // Any other byte from 32 up is taken as one character, converted to UTF-8 by
        // macroman_to_utf8 and inserted at the cursor.
        if (ch >= 32) le->insert(QString::fromStdString(macroman_to_utf8(std::string(1, static_cast<char>(ch)))));
        break;
    }
}

std::string last_dialog_error() { return g_last_error; }

// Processing events lets the repaint that draw_dialog asked for reach the widget before it is
// grabbed.
QImage grab_dialog(Dialog* d) {
    draw_dialog(d);
    QCoreApplication::processEvents();
    return d->top->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QWidget* dialog_widget(Dialog* d) { return d ? d->top : nullptr; }

}  // namespace plat

namespace plat {

QWidget* item_widget(const DItem* it) { return it ? it->widget.data() : nullptr; }

// Only edit fields take the flag; the event filter then queues focus_lost_command when such a
// field loses the focus to another place in its window.
void report_focus_loss(DItem* it) {
    if (it && it->kind == ItemKind::edit_text) it->report_focus = true;
}

// Queues the same command a person leaving the field would, but only for a field marked by
// report_focus_loss.
void post_focus_loss(DItem* it) {
    if (it && it->report_focus) queue_command(it->owner, focus_lost_command);
}

}  // namespace plat
