// The toolkit side of dialogs: what platform/ui/dialogs.cpp (the items)
// and platform/ui/dialog_input.cpp (their input) share.
#pragma once

#include <QInputEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/raster.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/windows_qt.h"

namespace plat {

class DItem {
public:
    Dialog* owner = nullptr;
    int number = 0;  // 0: a nib control, found by (signature, id) or command
    ItemKind kind = ItemKind::none;
    QPointer<QWidget> widget;
    std::uint32_t signature = 0;
    std::int32_t id = 0;
    std::uint32_t command = 0;
    int value = 0;  // check boxes, radio buttons, user items, pictures
    int hilite = 0;
    DrawProc draw;
    KeyFilter key_filter;
    bool report_focus = false;  // losing the focus sends focus_lost_command
    bool reads_number = false;  // the program reads a number from the field
};

class Dialog {
public:
    QWidget* top = nullptr;
    bool nib = false;
    std::vector<std::unique_ptr<DItem>> items;
    Port port;
    int default_item = 1;
    int cancel_item = 0;
    bool has_invalid = false;
    Rect invalid;
    int font = 0;
    int font_size = 0;
    KeysHolder keys_before;  // a modal dialog's, while it is shown
    bool select_on_activation = false;
    // The place a click took the keys from while keys typed there were
    // still queued, with its selection then.
    QPointer<QWidget> keys_taken_from;
    int taken_start = 0, taken_length = 0, taken_cursor = 0;
};

constexpr std::uint32_t cancel_command = 0x6E6F7421;  // 'not!'

// The shown dialog a widget lies in, or nullptr.
Dialog* dialog_of_widget(const QWidget* w);
// The item a widget belongs to (the widget itself or one of its parents).
DItem* item_of_widget(Dialog* d, const QWidget* w);
Point global_of(const QWidget* w, QPointF local);
void queue_hit(Dialog* d, int item, Point where, std::uint16_t modifiers = btnState,
               const QInputEvent* source = nullptr);
// A command event for the dialog, from where the mouse is now.
EventRecord app_event(Dialog* d, std::uint32_t message);
void queue_command(Dialog* d, std::uint32_t command);
// The item's line edit when it is a text field, else nullptr.
QLineEdit* line_of(const DItem* it);
// The dialogs' input goes through one filter of the application, installed
// with the first dialog.
void ensure_filter();

}  // namespace plat
