/*
 * Runs the shared tool-setting dialog: SettingsDialog opens a dialog from its resource with a list
 * of numeric fields, writes their values in the program's own form, and checks a field only when
 * the user leaves it or presses OK, and only if its text differs from what was last written.
 * Callers construct it, give up when dialog() is null, fill fields with put, call show, loop on
 * next until it returns 1 or 2, and read accepted numbers back with value. choose_square,
 * draw_square and item_under serve the dialogs whose choices are drawn squares in user items.
 */
#include "dialogs/tool_settings/tool_setting_frame.h"

#include <string>

#include "base/command_loop.h"
#include "base/messages.h"
#include "dialogs/common/dialog_filters.h"
#include "dialogs/common/edit_fields.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "store/number_text.h"
#include "store/parse.h"

namespace drav {

namespace {

// Integers are truncated by the cast (3.7 gives "3"); plain numbers and angles use form 0 of
// real_to_string, lengths form 1 and paper lengths form 2. The text is converted from MacRoman to
// UTF-8 so it compares equal to the item text read back in edited.
std::string text_of(double v, FieldKind kind) {
    char text[number_text_size];
    switch (kind) {
    case FieldKind::integer: itoa(static_cast<int>(v), text); break;
    case FieldKind::plain:
    case FieldKind::angle: real_to_string(v, text, 0); break;
    case FieldKind::length: real_to_string(v, text, 1); break;
    case FieldKind::paper: real_to_string(v, text, 2); break;
    }
    return plat::macroman_to_utf8(text);
}

}  // namespace

// A failed open leaves d_ null; put and show then do nothing. Item 1 becomes the default button
// and each listed field's item is marked as reading a number.
SettingsDialog::SettingsDialog(int resource, std::vector<SettingField> fields, bool modal_filter)
    : fields_(std::move(fields)), filter_(modal_filter) {
    loop_blink_off();
    d_ = open_dialog(resource);
    if (!d_) return;
    plat::set_default_item(d_, 1);
    for (const auto& f : fields_) plat::set_reads_number(plat::dialog_item(d_, f.item));
}

// Only a dialog that was actually opened is disposed.
SettingsDialog::~SettingsDialog() {
    if (d_) ourdisposdialog2(d_);
}

// A linear search in fields_ order; with duplicate item numbers the first entry wins. Null for an
// unlisted item, which check treats as always passing and next as not a field.
const SettingField* SettingsDialog::spec(int item) const {
    for (const auto& f : fields_)
        if (f.item == item) return &f;
    return nullptr;
}

// Both the number and the exact text written are recorded: value later answers the number, and
// edited compares the field against that text.
void SettingsDialog::put(int item, double value) {
    const SettingField* f = spec(item);
    if (!f || !d_) return;
    values_[item] = value;
    shown_[item] = text_of(value, f->kind);
    plat::set_item_text(plat::dialog_item(d_, item), shown_[item]);
}

// 0.0 for a field that was never put nor accepted.
double SettingsDialog::value(int item) const {
    const auto it = values_.find(item);
    return it == values_.end() ? 0.0 : it->second;
}

void SettingsDialog::show(int first) {
    if (!d_) return;
    setup_dialog(d_);
    plat::show_dialog(d_);
    select(first);
}

void SettingsDialog::select(int item) {
    current_ = item;
    select_text(d_, item);
}

// A field with no recorded text counts as edited, as does one whose text differs from the last
// written; put 5 writes "5", so a field the user retypes as "5.0" is checked again while an
// untouched one is not.
bool SettingsDialog::edited(int item) const {
    const auto it = shown_.find(item);
    return it == shown_.end() || plat::item_text(plat::dialog_item(d_, item)) != it->second;
}

// Integer ranges are cast to int and read into a 16-bit value. On failure current_ is set to this
// item, which keeps next returning to it.
bool SettingsDialog::check(int item) {
    const SettingField* f = spec(item);
    if (!f) return true;
    double v = 0;
    bool ok = false;
    switch (f->kind) {
    case FieldKind::integer: {
        std::int16_t n = 0;
        ok = check_integer(d_, item, &n, static_cast<int>(f->min), static_cast<int>(f->max));
        v = n;
        break;
    }
    case FieldKind::plain: ok = check_real(d_, item, &v, f->min, f->max, unit_real); break;
    case FieldKind::length: ok = check_real(d_, item, &v, f->min, f->max, unit_length); break;
    case FieldKind::angle: ok = check_real(d_, item, &v, f->min, f->max, unit_angle); break;
    case FieldKind::paper: ok = output_check_real(d_, item, &v, f->min, f->max, unit_length); break;
    }
    // The !(v > 0) test also rejects zero and any result that compares false. Integer, plain and
    // angle fields report the range in real units, length and paper fields in length units.
    if (ok && f->positive && !(v > 0)) {
        const int unit = f->kind == FieldKind::integer || f->kind == FieldKind::plain || f->kind == FieldKind::angle
                             ? unit_real
                             : unit_length;
        range_alert(0, f->max, unit, true);
        select_text(d_, item);
        ok = false;
    }
    if (!ok) {
        current_ = item;
        return false;
    }
    // With typed text kept, the text as it stands is recorded so the field counts as unedited
    // until changed again; otherwise put rewrites it, which also records the rewritten text.
    if (keep_typed_) {
        values_[item] = v;
        shown_[item] = plat::item_text(plat::dialog_item(d_, item));
    } else {
        put(item, v);
    }
    return true;
}

// Hidden fields are skipped even if their text changed; checking stops at the first failure in
// fields_ order.
bool SettingsDialog::check_typed() {
    for (const auto& field : fields_)
        if (plat::item_visible(plat::dialog_item(d_, field.item)) && edited(field.item) && !check(field.item))
            return false;
    return true;
}

// A filter set with use_filter takes precedence over dlgFilter; with neither, modal_dialog gets an
// empty filter. Cancel returns before any check.
int SettingsDialog::next(plat::Point* where) {
    for (;;) {
        std::int16_t item = 0;
        plat::EventRecord hit;
        plat::ModalFilter f;
        if (own_filter_)
            f = [this](plat::Dialog* d, plat::EventRecord* e, std::int16_t* it) { return own_filter_(d, e, it); };
        else if (filter_)
            f = [](plat::Dialog* d, plat::EventRecord* e, std::int16_t* it) { return dlgFilter(d, e, it); };
        plat::modal_dialog(d_, f, &item, &hit);
        if (item == 2) return 2;
        if (item <= 0) continue;
        // A field not typed into still holds what the program wrote there.
        if (item != current_ && spec(current_) && edited(current_) && !check(current_)) continue;
        if (item == 1) {
            // Fields the user typed into without leaving them are checked too.
            if (!check_typed()) continue;
            return 1;
        }
        // A hit on a listed field makes it the one checked when the user next leaves it; `where`
        // is filled only for hits returned here, never for 1 or 2.
        if (spec(item)) current_ = item;
        if (where) *where = hit.where;
        return item;
    }
}

namespace {

void invalidate_item(DialogPtr d, int item) {
    if (plat::DItem* it = plat::dialog_item(d, item)) plat::invalidate_dialog_rect(d, plat::item_rect(it));
}

}  // namespace

// Nothing happens when the square is already chosen; otherwise both squares are invalidated so
// their draw procedures repaint the old one plain and the new one marked.
void choose_square(DialogPtr dialog, int* chosen, int item) {
    if (*chosen == item) return;
    invalidate_item(dialog, *chosen);
    invalidate_item(dialog, item);
    *chosen = item;
}

// PortSaver restores the port's state when the function returns, after `picture` has drawn.
void draw_square(DialogPtr dialog, int item, const std::function<void(plat::Port&, const plat::Rect&)>& picture) {
    plat::DItem* it = plat::dialog_item(dialog, item);
    plat::Port* port = plat::dialog_port(dialog);
    if (!it || !port) return;
    const plat::Rect r = plat::item_rect(it);
    plat::PortSaver saver(port);
    port->pen_normal();
    port->set_fore_color(plat::RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
    port->paint_rect(r);
    port->set_fore_color(plat::RGBColor{0, 0, 0});
    port->frame_rect(r);
    picture(*port, r);
}

// The global point is made dialog-local by subtracting the dialog's top-left corner. Rectangles
// are half-open, so a point on the right or bottom edge is outside; the first matching visible
// user item in item order wins.
int item_under(DialogPtr dialog, plat::Point global, int first, int last) {
    const plat::Rect b = plat::dialog_bounds(dialog);
    const int h = global.h - b.left, v = global.v - b.top;
    for (int i = first; i <= last; ++i) {
        plat::DItem* it = plat::dialog_item(dialog, i);
        if (!it || plat::item_kind(it) != plat::ItemKind::user || !plat::item_visible(it)) continue;
        const plat::Rect r = plat::item_rect(it);
        if (h >= r.left && h < r.right && v >= r.top && v < r.bottom) return i;
    }
    return 0;
}

}  // namespace drav
