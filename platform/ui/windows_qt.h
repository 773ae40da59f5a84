// The toolkit side of program windows, for the layer's own code and tests.
#pragma once

#include <QImage>
#include <QPainter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "platform/ui/events.h"
#include "platform/ui/windows.h"

namespace plat {

// The widget that shows the window's content.
QWidget* content_widget(Window* w);
// The program window a widget belongs to; nullptr for any other widget.
Window* window_of_widget(const QWidget* widget);
// A scroll bar whose presses the program tracks itself.
bool program_tracks(const QWidget* widget);
// What the window shows on screen now.
QImage grab_content(Window* w);
// Paints area r of a port (its sharper details too, on a device of more
// pixels per point).
void paint_port(QPainter& painter, const Port& port, const QRect& r);
// What the widget would show on a screen of `ratio` pixels per point.
QImage grab_at_ratio(QWidget* widget, qreal ratio);

// The key record of a key press (no window set); false for keys that bring
// no character.
bool key_record(const QKeyEvent* e, EventRecord* r);
// The tick an input event belongs to: when the person acted, by the window
// system's stamp, rather than when the program got round to reading it.
std::uint32_t input_when(const QInputEvent* e);
// A press a program's command follows with the button held (a chooser's
// button): the button is down at `global`; later moves go to the pointer.
void begin_held_press(Point global);
void follow_held_pointer(Point global);
// The modifier bits of the toolkit's keyboard modifiers (no button bit).
std::uint16_t modifier_bits(Qt::KeyboardModifiers m);
// Notes a tablet event's position and buttons (tablet.h); true when the
// program takes the event, so no mouse event is made of it.
bool note_tablet_event(QEvent* e);
// A four-character code held in a Designer property: exactly four printable
// ASCII characters, spaces kept; 0 for anything else.
std::uint32_t code_of_property(const QVariant& v);

// Makes a dialog palette's top-level widget a tool window owned by the
// main window, so the window manager keeps it in front of it, with a title
// bar and a close box only, at the size it has; it stays where it was.
// Until the main window exists it stays unowned and is adopted when the
// main window is made. (Palette windows are owned through their native
// window's transient parent.)
void own_palette(QWidget* top);

// The program's window that has the keys in a text field now (other than
// `except`), or nullptr: a window the program brings up of itself leaves
// them there.
QWidget* typing_window(const QWidget* except);
// Where the keys were before a modal window took them, given back when it
// goes: the window and its field.
struct KeysHolder {
    QPointer<QWidget> window;
    QPointer<QWidget> field;
    void take_note(const QWidget* taker);
    void give_back();
};

// Shows a top-level widget. The first time on a real screen it waits until
// the window shows, so that what is placed next knows the frame's margins,
// and keeps the window at the client place asked through the window
// manager's nudges as its frame arrives.
void show_top_level(QWidget* top);
// Paints a main window whose first paint waits (show_window) for the event
// pump to have nothing else to do.
void paint_held_windows();
// Puts a top-level widget's client area at `client`: the place kept from now on.
void place_top_level(QWidget* top, const QRect& client);

class Dialog;
class DItem;
// Pastes the clipboard's text into the field, unless it holds a character
// the drawing's text encoding cannot: that is refused as a whole (the
// dialog's `field`, when le is one, says how).
void paste_storable(QLineEdit* le, DItem* field = nullptr);
// What the dialog shows on screen now.
QImage grab_dialog(Dialog* d);
// The dialog's top-level widget.
QWidget* dialog_widget(Dialog* d);
// Raises the visible dialogs above the program's windows, back to front:
// the windows made as dialogs (the coordinate input window) are palettes
// and stay above the documents, and a modal dialog stays above them all.
void raise_dialogs();

}  // namespace plat
