/*
 * Reads, saves and sets the style properties new objects take, and runs the Styles and custom
 * dialogs that change them. set_styles saves the style first and applies entries from the module's
 * style table as preset buttons are clicked. It can swap between two dialog pages and call
 * showProps for typed values, and it restores the saved style on Cancel. Preset entries are
 * comma-separated lists whose fields 2-7 are parsed as numbers by apply_style_fields.
 */
#include "modules/lib/style_presets.h"

#include "base/messages.h"
#include "api/api_calls.h"
#include "modules/lib/dialog_fields.h"
#include "modules/lib/module_dialogs.h"
#include "modules/lib/text_fields.h"
#include "platform/ui/dialogs.h"

namespace drav {

namespace {

// Items 1 and 2 end the dialogs as OK and Cancel, so preset buttons begin after them.
constexpr std::int16_t first_preset_button = 3;
constexpr std::int16_t bad_value = 5;
// Selecting the field's text lets the first keystroke replace it.
constexpr int selected_chars = 25;
// Items of the custom dialog.
constexpr std::int16_t level_item = 3, pen_item = 4, colour_item = 5, width_item = 6;

void select_first_field(DialogPtr dialog) {
    plat::select_item_text(plat::dialog_item(dialog, level_item), 0, selected_chars);
}

}  // namespace

SavedStyle save_style() {
    SavedStyle s;
    api_get_level(&s.level);
    api_get_pen(&s.pen);
    api_get_color(&s.colour);
    api_get_linedensity(&s.density);
    api_get_linewidth(&s.width);
    api_get_linestyle(&s.style);
    return s;
}

void make_default_level(std::int16_t level) {
    api_set_level(level);
    // visible starts at 1, so a failed lookup counts as visible and nothing more is tried.
    std::int16_t visible = 1;
    // A hidden level is refused as the default: once shown, it is taken.
    if (api_getlevel(level, &visible) && !visible && api_setlevel(level, 1)) api_set_level(level);
}

void restore_style(const SavedStyle& s) {
    make_default_level(s.level);
    api_set_pen(s.pen);
    api_set_color(s.colour);
    api_set_linedensity(s.density);
    api_set_linewidth(s.width);
    api_set_linestyle(s.style);
}

void apply_style_fields(const char* entry, void (*seventh)(std::int16_t)) {
    // The field can hold up to 255 characters plus its NUL, the most string_item writes.
    char field[module_text_max + 1];
    std::int16_t v = 0;
    auto number = [&](std::int16_t n) {
        string_item(entry, field, n);
        return api_str2int(field, &v) != 0;
    };
    if (number(2)) make_default_level(v);
    if (number(3)) api_set_pen(v);
    if (number(4)) api_set_color(v);
    if (number(5)) api_set_linedensity(v);
    if (number(6)) api_set_linewidth(v);
    if (number(7)) seventh(v);
}

void apply_style_entry(const char* entry) { apply_style_fields(entry, api_set_linestyle); }

void setProps(const ModuleTable& t, std::int16_t n) {
    char entry[256];
    GetMyLocalCString(entry, t.style_table, n);
    apply_style_entry(entry);
}

void showProps(const ModuleTable& t) {
    // These are read before the dialog opens so that Cancel can write them back.
    std::int16_t level = 0, pen = 0, colour = 0, width = 0;
    api_get_level(&level);
    api_get_pen(&pen);
    api_get_color(&colour);
    api_get_linewidth(&width);
    DialogPtr dialog = open_module_dialog(t.custom_dialog);
    if (!dialog) return;
    api_show_integer(dialog, level, level_item);
    api_show_integer(dialog, pen, pen_item);
    api_show_integer(dialog, colour, colour_item);
    api_show_integer(dialog, width, width_item);
    select_first_field(dialog);
    std::int16_t typed[4] = {};
    std::int16_t item = 0;
    for (;;) {
        item = next_item(dialog);
        // Item 2 is Cancel. Any item other than 1 is ignored. On OK the four fields are checked in
        // order, stopping at the first bad one, which raises the alert and keeps the dialog open.
        if (item == 2) break;
        if (item != 1) continue;
        bool good = true;
        for (std::int16_t i = 0; i < 4 && good; ++i)
            good = api_check_integer(dialog, &typed[i], static_cast<std::int16_t>(level_item + i)) != 0;
        if (good) break;
        errorMsg(t.alert_table, bad_value);
    }
    if (plat::dialog_alive(dialog)) ourdisposdialog1(dialog);
    // The loop only ends on 1 or 2. Line density is never touched by this dialog.
    if (item == 1) {
        make_default_level(typed[0]);
        api_set_pen(typed[1]);
        api_set_color(typed[2]);
        api_set_linewidth(typed[3]);
    } else {
        // A table without this flag sets the level back without making a hidden level visible.
        if (t.custom_cancel_shows_level)
            make_default_level(level);
        else
            api_set_level(level);
        api_set_pen(pen);
        api_set_color(colour);
        api_set_linewidth(width);
    }
}

void set_styles(const ModuleTable& t) {
    const SavedStyle saved = save_style();
    DialogPtr dialog = open_module_dialog(t.styles_dialog);
    if (!dialog) return;
    bool second_page = false;
    // Tracking the lit button lets its highlight be inverted back before another is lit.
    std::int16_t lit = 0;  // the highlighted preset button, 0 for none
    std::int16_t item = 0;
    while (item != 1 && item != 2) {
        item = next_item(dialog);
        if (item >= first_preset_button && item <= t.last_preset_button) {
            if (lit) api_invert_item(dialog, static_cast<std::int16_t>(lit + t.preset_frame));
            api_invert_item(dialog, static_cast<std::int16_t>(item + t.preset_frame));
            lit = item;
            // First page: button 3 is entry 1 and button 7 is entry 5. Second page: the entry is
            // button + second_page_offset, so an offset of 5 makes button 3 entry 8.
            setProps(t, static_cast<std::int16_t>(second_page ? item + t.second_page_offset
                                                              : item - first_preset_button + 1));
        } else if (t.page_item && item == t.page_item) {
            // The other page is opened before the current one is disposed, so a failure keeps the
            // current page running. The new page starts with no highlight.
            DialogPtr other = open_module_dialog(second_page ? t.styles_dialog : t.styles_second_page);
            if (!other) continue;
            ourdisposdialog1(dialog);
            dialog = other;
            second_page = !second_page;
            lit = 0;
        } else if (item == t.custom_item) {
            // Inversion toggles, so the highlight is taken off before the custom dialog and put
            // back after the redraw.
            if (lit) api_invert_item(dialog, static_cast<std::int16_t>(lit + t.preset_frame));
            showProps(t);
            redraw_dialog(dialog);
            if (lit) api_invert_item(dialog, static_cast<std::int16_t>(lit + t.preset_frame));
        }
    }
    if (plat::dialog_alive(dialog)) ourdisposdialog1(dialog);
    if (item == 2) {
        // Cancel restores all six saved properties. This undoes preset clicks and anything the
        // custom dialog set.
        restore_style(saved);
    } else if (t.ok_clears_marks) {
        api_set_arrow(0);
        api_set_template(0);
        api_set_marker(0);
    }
}

}  // namespace drav
