#include "tests/support/toolkit_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTest>

// What the toolkit's own key simulation uses to offer a key to the shortcuts.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace drav::test {

bool toolkit_key(QWidget* w, int qt_key, Qt::KeyboardModifiers mods, const QString& text) {
    if (!w) return false;
    if (qt_sendShortcutOverrideEvent(w, 0, qt_key, mods, text, false, 1)) return true;
    QKeyEvent press(QEvent::KeyPress, qt_key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qt_key, mods, text);
    QApplication::sendEvent(w, &release);
    return false;
}

void toolkit_type(QWidget* w, const std::string& utf8) {
    for (const QChar c : QString::fromStdString(utf8)) {
        // Printable ASCII keys carry their upper-case character as their code.
        const int key = c == QLatin1Char(' ') ? int(Qt::Key_Space)
                        : c.unicode() < 0x80  ? int(c.toUpper().unicode())
                                              : int(Qt::Key_unknown);
        toolkit_key(w, key, Qt::NoModifier, QString(c));
    }
}

void toolkit_click(QWidget* w) {
    if (!w) return;
    // As from the window system: the press gives the keys to what it hits.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

void click_check_box(QWidget* box) {
    if (!box) return;
    // The middle of a wide box can lie past its text, where a click misses.
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, square.center());
}

void click_cell_box(QAbstractItemView* view, const QModelIndex& cell) {
    if (!view || !cell.isValid()) return;
    // Where the view's own delegate lays the box out in the cell.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(cell);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = cell.data(Qt::CheckStateRole).value<Qt::CheckState>();
    const QRect square = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, square.center());
}

ActivatedAsShown::ActivatedAsShown() { QApplication::instance()->installEventFilter(this); }

ActivatedAsShown::~ActivatedAsShown() { QApplication::instance()->removeEventFilter(this); }

bool ActivatedAsShown::eventFilter(QObject* obj, QEvent* e) {
    auto* top = qobject_cast<QWidget*>(obj);
    if (e->type() != QEvent::Show || !top || !top->isWindow()) return false;
    QWidget* keys = top->focusWidget();
    for (QWidget* w = top->nextInFocusChain(); !keys && w && w != top; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(top)) keys = w;
    if (keys) keys->setFocus(Qt::ActiveWindowFocusReason);
    return false;
}

}  // namespace drav::test
