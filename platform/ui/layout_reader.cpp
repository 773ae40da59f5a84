/*
 * Builds a live widget tree from a Designer layout file in one pass over its XML. Reader keeps a
 * stack of open widget, layout and item levels: each start element makes or configures something
 * under the innermost level, and each matching end element pops it. Widgets get the enclosing
 * widget as parent and, inside a layout item, are also added to that layout; properties go to
 * whatever level is innermost. Label buddies are gathered and resolved only once the whole tree
 * exists. Any unknown or malformed element stops the read, sets the reason and deletes everything
 * built so far.
 */
#include "platform/ui/layout_reader_qt.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScrollBar>
#include <QXmlStreamReader>
#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace plat {

namespace {

// Known classes are built here; any other class goes to the caller's maker. A nullptr from both
// means a class the layout cannot have, which the reader turns into a failure. The parent given is
// the enclosing widget, so Qt's parent ownership holds every child.
QWidget* make_widget(QStringView cls, QWidget* parent, const LayoutWidgetMaker& custom) {
    if (cls == u"QWidget") return new QWidget(parent);
    if (cls == u"QLabel") return new QLabel(parent);
    if (cls == u"QPushButton") return new QPushButton(parent);
    if (cls == u"QLineEdit") return new QLineEdit(parent);
    if (cls == u"QRadioButton") return new QRadioButton(parent);
    if (cls == u"QCheckBox") return new QCheckBox(parent);
    if (cls == u"QComboBox") return new QComboBox(parent);
    if (cls == u"QGroupBox") return new QGroupBox(parent);
    if (cls == u"QScrollBar") return new QScrollBar(parent);
    if (cls == u"QListWidget") return new QListWidget(parent);
    return custom ? custom(cls.toString(), parent) : nullptr;
}

// What a layout element stands for while it is read.
struct Open {
    QWidget* widget = nullptr;   // a widget, or the widget a layout lays out
    QBoxLayout* layout = nullptr;  // a layout
    bool combo_item = false;     // a combo box's <item>
};

// Meant for one read: its stack and buddy list start empty and the read consumes the stream.
class Reader {
public:
    Reader(QIODevice* file, const LayoutWidgetMaker& custom) : xml_(file), custom_(custom) {}

    QWidget* read(QString* why) {
        // Owns the first widget until success; any failure return destroys it, and with it every
        // child and layout parented beneath it.
        std::unique_ptr<QWidget> top;
        while (!xml_.atEnd()) {
            xml_.readNext();
            if (xml_.isEndElement()) {
                const QStringView tag = xml_.name();
                // An end tag pops only a level whose tag matches; properties read their own values
                // through their end, so those end tags never reach this point.
                if ((tag == u"widget" || tag == u"layout" || tag == u"item") && !open_.empty() &&
                    open_.back().tag == tag)
                    open_.pop_back();
                continue;
            }
            if (!xml_.isStartElement()) continue;
            const QStringView tag = xml_.name();
            const QXmlStreamAttributes at = xml_.attributes();
            if (tag == u"ui") continue;
            // These sections carry nothing the widgets need, so their whole subtree is skipped.
            if (tag == u"class" || tag == u"resources" || tag == u"connections") {
                xml_.skipCurrentElement();
                continue;
            }
            if (tag == u"widget") {
                // Only one top widget: once the first has closed and the stack is empty, another
                // widget start is an error.
                if (top && open_.empty()) return fail(why, "a second top widget");
                // Layout and item levels carry the widget being laid out, so a widget inside a
                // layout item still gets that widget as parent. Example: QWidget > QVBoxLayout >
                // item > QLabel gives the label the QWidget as parent and adds it to the vertical
                // layout.
                QWidget* parent = open_.empty() ? nullptr : open_.back().what.widget;
                if (!open_.empty() && !parent) return fail(why, "a widget outside any widget");
                const QStringView cls = at.value(QLatin1String("class"));
                QWidget* w = make_widget(cls, parent, custom_);
                if (!w) return fail(why, "a widget of class " + cls.toString() + " it cannot make");
                w->setObjectName(at.value(QLatin1String("name")).toString());
                // Only the first widget is adopted; every later one already belongs to its parent.
                if (!top) top.reset(w);
                // A widget placed in a box layout goes into it.
                if (open_.size() >= 2 && open_.back().tag == u"item" && open_[open_.size() - 2].what.layout)
                    open_[open_.size() - 2].what.layout->addWidget(w);
                open_.push_back({u"widget", {w, nullptr, false}});
            } else if (tag == u"layout") {
                const QStringView cls = at.value(QLatin1String("class"));
                if (open_.empty()) return fail(why, "a layout outside any widget");
                // Only vertical and horizontal box layouts are read; grid and form layouts fail
                // here.
                QBoxLayout::Direction dir = QBoxLayout::TopToBottom;
                if (cls == u"QHBoxLayout")
                    dir = QBoxLayout::LeftToRight;
                else if (cls != u"QVBoxLayout")
                    return fail(why, "a layout of class " + cls.toString() + " it cannot make");
                const Open& in = open_.back().what;
                QBoxLayout* l = nullptr;
                // Directly under a widget, a layout becomes that widget's layout, once only; under
                // a layout item it is nested into the enclosing layout, which takes it over.
                // Anywhere else, such as a second layout on one widget, the read fails.
                if (open_.back().tag == u"widget" && !in.widget->layout()) {
                    l = cls == u"QHBoxLayout" ? static_cast<QBoxLayout*>(new QHBoxLayout(in.widget))
                                              : static_cast<QBoxLayout*>(new QVBoxLayout(in.widget));
                } else if (open_.back().tag == u"item" && open_.size() >= 2 && open_[open_.size() - 2].what.layout) {
                    l = cls == u"QHBoxLayout" ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                              : static_cast<QBoxLayout*>(new QVBoxLayout);
                    open_[open_.size() - 2].what.layout->addLayout(l);
                } else {
                    return fail(why, "a layout in a place it cannot go");
                }
                l->setDirection(dir);
                l->setObjectName(at.value(QLatin1String("name")).toString());
                // The level keeps the laid-out widget so that widgets in its items find their
                // parent.
                open_.push_back({u"layout", {in.widget, l, false}});
            } else if (tag == u"item") {
                if (open_.empty()) return fail(why, "an item outside any widget");
                const Open in = open_.back().what;
                if (open_.back().tag == u"layout") {
                    // A layout item holds nothing itself; it marks that the widget or layout
                    // opened inside it goes into the enclosing layout.
                    open_.push_back({u"item", {in.widget, nullptr, false}});
                } else if (open_.back().tag == u"widget" && qobject_cast<QComboBox*>(in.widget)) {
                    // The entry is added at once with empty text and filled in by the item's text
                    // property, so combo order follows file order.
                    static_cast<QComboBox*>(in.widget)->addItem(QString());
                    open_.push_back({u"item", {in.widget, nullptr, true}});
                } else {
                    return fail(why, "an item in a place it cannot go");
                }
            } else if (tag == u"property") {
                if (open_.empty()) return fail(why, "a property outside any widget");
                // On failure the property reader has already set the reason.
                if (!property(at, why)) return nullptr;
            } else {
                return fail(why, "an element <" + tag.toString() + "> it does not know");
            }
        }
        // XML errors, such as a truncated file, are reported before the shape checks below.
        if (xml_.hasError()) return fail(why, xml_.errorString());
        // A non-empty stack means the file ended inside an element.
        if (!top || !open_.empty()) return fail(why, "no whole top widget");
        // Resolved only now because a label may name a widget that comes later in the file;
        // findChild searches all of the top widget's descendants by object name.
        for (const auto& [label, name] : buddies_) {
            QWidget* buddy = top->findChild<QWidget*>(name);
            if (!buddy) return fail(why, "a buddy " + name + " that is not there");
            label->setBuddy(buddy);
        }
        // The caller takes ownership of the tree.
        return top.release();
    }

private:
    struct Level {
        QStringView tag;  // "widget", "layout" or "item"; the literals live on
        Open what;
    };

    QWidget* fail(QString* why, const QString& text) {
        bad(why, text);
        return nullptr;
    }
    // The reason pointer may be nullptr when the caller wants none.
    static bool bad(QString* why, const QString& text) {
        if (why) *why = text;
        return false;
    }

    // One <property> with its value, on the open widget, layout or combo item.
    bool property(const QXmlStreamAttributes& at, QString* why) {
        const QString name = at.value(QLatin1String("name")).toString();
        // stdset="0" marks a dynamic property, set by name whether or not the class declares it.
        const bool dynamic = at.value(QLatin1String("stdset")) == u"0";
        QVariant value;
        QString kind;
        // The value element, the property's only child.
        while (xml_.readNextStartElement()) {
            // Keeps the name of the last value element, used below to tell a string from other
            // kinds.
            kind = xml_.name().toString();
            if (!value_of(kind, &value)) {
                return bad(why, "a value <" + kind + "> of property " + name + " it cannot read");
            }
        }
        // A property with no value element leaves the value invalid and fails.
        if (xml_.hasError() || !value.isValid()) {
            return bad(why, "a property " + name + " without a value");
        }
        const Open& o = open_.back().what;
        if (o.combo_item) {
            // Combo items take only a string text, written to count()-1, the entry that their
            // <item> just added.
            if (name != u"text" || kind != u"string") return bad(why, "a combo box item's " + name);
            auto* combo = static_cast<QComboBox*>(o.widget);
            combo->setItemText(combo->count() - 1, value.toString());
            return true;
        }
        if (o.layout) {
            // Margins are read back first so that each margin property changes only its own side:
            // leftMargin 6 on margins 11,11,11,11 gives 6,11,11,11.
            int left = 0, top = 0, right = 0, bottom = 0;
            o.layout->getContentsMargins(&left, &top, &right, &bottom);
            const int n = value.toInt();
            if (name == u"leftMargin")
                left = n;
            else if (name == u"topMargin")
                top = n;
            else if (name == u"rightMargin")
                right = n;
            else if (name == u"bottomMargin")
                bottom = n;
            else if (name == u"spacing")
                o.layout->setSpacing(n);
            else
                return bad(why, "a layout property " + name);
            o.layout->setContentsMargins(left, top, right, bottom);
            return true;
        }
        QWidget* w = o.widget;
        if (!w) return bad(why, "a property " + name + " of nothing");
        if (dynamic) {
            w->setProperty(name.toUtf8().constData(), value);
            return true;
        }
        // Deferred to the end of the read, and allowed only on a label.
        if (name == u"buddy") {
            auto* label = qobject_cast<QLabel*>(w);
            if (!label) return bad(why, "a buddy of a widget that is no label");
            buddies_.emplace_back(label, value.toString());
            return true;
        }
        // The top widget takes only the size: the program places its windows.
        if (name == u"geometry" && !w->parentWidget()) {
            // The top widget keeps only the width and height; a child's geometry falls through to
            // setProperty and places it too.
            w->resize(value.toRect().size());
            return true;
        }
        // The file holds a shortcut as text; the property takes a QKeySequence.
        if (name == u"shortcut") value = QKeySequence(value.toString());
        // Alignment sets come from value_of as a plain int and are turned into the flags type the
        // property expects.
        if (name == u"alignment" && kind == u"set") value = QVariant::fromValue(Qt::Alignment(value.toInt()));
        // Returns false when the class declares no such property or cannot take the value, so a
        // misspelt property fails the read.
        if (!w->setProperty(name.toUtf8().constData(), value))
            return bad(why, "a property " + name + " a " + QString::fromLatin1(w->metaObject()->className()) +
                                 " does not have");
        return true;
    }

    // The value element just begun, read through its end.
    bool value_of(const QString& kind, QVariant* value) {
        if (kind == u"string" || kind == u"cstring") {
            *value = xml_.readElementText();
            return true;
        }
        if (kind == u"number") {
            bool ok = false;
            *value = xml_.readElementText().toInt(&ok);
            return ok;
        }
        if (kind == u"bool") {
            const QString t = xml_.readElementText();
            // Only lowercase "true" and "false" are read; anything else fails.
            if (t != u"true" && t != u"false") return false;
            *value = t == u"true";
            return true;
        }
        if (kind == u"set") {
            // Alignments are the only sets our layouts hold.
            static const std::pair<const char*, int> flags[] = {
                {"Qt::AlignLeft", Qt::AlignLeft},         {"Qt::AlignLeading", Qt::AlignLeading},
                {"Qt::AlignRight", Qt::AlignRight},       {"Qt::AlignTrailing", Qt::AlignTrailing},
                {"Qt::AlignHCenter", Qt::AlignHCenter},   {"Qt::AlignJustify", Qt::AlignJustify},
                {"Qt::AlignAbsolute", Qt::AlignAbsolute}, {"Qt::AlignTop", Qt::AlignTop},
                {"Qt::AlignBottom", Qt::AlignBottom},     {"Qt::AlignVCenter", Qt::AlignVCenter},
                {"Qt::AlignBaseline", Qt::AlignBaseline}, {"Qt::AlignCenter", Qt::AlignCenter},
            };
            int v = 0;
            // Example: "Qt::AlignLeft | Qt::AlignVCenter" splits at '|', trims each name and ORs
            // AlignLeft with AlignVCenter; one unknown name fails the whole set.
            for (const QString& part : xml_.readElementText().split(QLatin1Char('|'))) {
                const QString name = part.trimmed();
                const auto* f = std::find_if(std::begin(flags), std::end(flags),
                                             [&](const auto& e) { return name == QLatin1String(e.first); });
                if (f == std::end(flags)) return false;
                v |= f->second;
            }
            *value = v;
            return true;
        }
        if (kind == u"enum") {
            // A scroll bar's orientation is the only one our layouts hold.
            const QString t = xml_.readElementText().trimmed();
            if (t == u"Qt::Horizontal")
                *value = static_cast<int>(Qt::Horizontal);
            else if (t == u"Qt::Vertical")
                *value = static_cast<int>(Qt::Vertical);
            else
                return false;
            return true;
        }
        if (kind == u"rect" || kind == u"font") {
            // A size of -1 means no point size was given; missing rect parts stay 0.
            int x = 0, y = 0, width = 0, height = 0, size = -1;
            QString family;
            bool ok = true;
            // Any child that does not belong to this kind, or a bad number, stops the loop and
            // fails the value.
            while (ok && xml_.readNextStartElement()) {
                const QStringView part = xml_.name();
                const QString text = xml_.readElementText();
                bool n_ok = true;
                if (kind == u"rect" && part == u"x")
                    x = text.toInt(&n_ok);
                else if (kind == u"rect" && part == u"y")
                    y = text.toInt(&n_ok);
                else if (kind == u"rect" && part == u"width")
                    width = text.toInt(&n_ok);
                else if (kind == u"rect" && part == u"height")
                    height = text.toInt(&n_ok);
                else if (kind == u"font" && part == u"family")
                    family = text;
                else if (kind == u"font" && part == u"pointsize")
                    size = text.toInt(&n_ok);
                else
                    ok = false;
                ok = ok && n_ok;
            }
            if (!ok) return false;
            if (kind == u"rect") {
                *value = QRect(x, y, width, height);
            } else {
                QFont f;
                // Absent parts keep the default font's, so a font with only a point size of 12
                // changes just the size; a size of 0 or less is ignored.
                if (!family.isEmpty()) f.setFamily(family);
                if (size > 0) f.setPointSize(size);
                *value = f;
            }
            return true;
        }
        // Any other value kind fails the property.
        return false;
    }

    QXmlStreamReader xml_;
    // Held by reference: the maker must outlive the reader, as the caller's argument does in
    // read_layout.
    const LayoutWidgetMaker& custom_;
    // Stack of open elements, innermost at the back.
    std::vector<Level> open_;
    // Labels and the object names of their buddies, waiting for the tree to be complete.
    std::vector<std::pair<QLabel*, QString>> buddies_;
};

}  // namespace

QWidget* read_layout(QIODevice* file, const LayoutWidgetMaker& custom, QString* why) {
    // A null device returns nullptr without setting a reason.
    if (!file) return nullptr;
    Reader reader(file, custom);
    return reader.read(why);
}

}  // namespace plat
