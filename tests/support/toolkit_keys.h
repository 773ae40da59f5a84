// Keys as the toolkit delivers them from the keyboard: offered to the
// shortcuts first, then pressed and released on the widget that has them.
#pragma once

#include <QAbstractItemView>
#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QWidget>
#include <string>

namespace drav::test {

// One key with what it writes; true when a shortcut took it (no press then).
bool toolkit_key(QWidget* w, int qt_key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {});
// Each character of utf8 typed on w, as its key writes it.
void toolkit_type(QWidget* w, const std::string& utf8);
// A person's press and release in the middle of w; the press moves the keys
// as the window system's would.
void toolkit_click(QWidget* w);
// A mouse click on the square of a check box, through the toolkit's test driver.
void click_check_box(QWidget* box);
// The same on the tick box of a list's cell.
void click_cell_box(QAbstractItemView* view, const QModelIndex& cell);

// While one lives, each window is given the keys as it shows, as a window
// manager activates a new window before the program has gone on: its
// field that takes them then (the one chosen, else the first of its tab
// order) has them, with whatever it shows selected, and nothing more.
class ActivatedAsShown final : public QObject {
public:
    ActivatedAsShown();
    ~ActivatedAsShown() override;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
};

}  // namespace drav::test
