// Keys as the toolkit delivers them from the keyboard: offered to the
// shortcuts first, then pressed and released on the widget that has them.
#pragma once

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

}  // namespace drav::test
