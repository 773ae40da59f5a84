#include <cstdint>
#include <cstring>
#include <string>

#include "base/messages.h"
#include "dialogs/common/dialog_helpers.h"
#include "api/api_calls.h"
#include "modules/lib/dim_text.h"
#include "modules/lib/module_dialogs.h"
#include "modules/lib/module_event.h"
#include "modules/lib/module_menus.h"
#include "modules/lib/record_fields.h"
#include "modules/lib/text_fields.h"
#include "modules/modules.h"
#include "platform/ui/dialogs.h"

namespace drav {

namespace {

constexpr int dual_dialog_id = 5200;
constexpr int first_unit = 3, last_unit = 9, format_slash = 10, format_brackets = 11;
constexpr int labels_box = 17, labels_note = 18, first_label = 19, second_label = 20;
constexpr int selected_chars = 25;
// The message that some texts lost their labels, or were cut, for room.
constexpr std::int16_t texts_shortened = 13;
// The message that dimensions with limits were left as they are: ^0 of them.
constexpr std::int16_t limits_left = 14;
constexpr std::int16_t mech_on_item = 17, mech_off_item = 18, arch_on_item = 16, arch_off_item = 17;
// The units code of each unit item, from item 3.
constexpr std::int16_t unit_of_item[] = {1, 4, 7, 8, 11, 9, 10};

// The unit item offered first for a drawing's units; 0 for none.
int preset_item(std::int16_t units) {
    if (units >= 1 && units <= 3) return 6;
    if (units >= 4 && units <= 6) return 8;
    if (units == 7) return 9;
    if (units == 8 || units == 11) return 3;
    if (units == 9) return 4;
    if (units == 10) return 5;
    return 0;
}

struct DualChoice {
    std::int16_t unit = 0;
    int format = format_slash;
    bool labels = false;
    char label1[256] = {};
    char label2[256] = {};
};

// false after Cancel.
bool choose(std::int16_t units, DualChoice* c) {
    DialogPtr dialog = open_dialog(dual_dialog_id);
    if (!dialog) return false;
    char unit_name[256] = {};
    GetMyLocalCString(unit_name, dual_dialog_id, units + 1);
    const char* params[4] = {unit_name, "", "", ""};
    fill_param_text(dialog, params);
    api_center_dialog(dialog);
    int unit_item = preset_item(units);
    if (unit_item) setvalue(dialog, unit_item, 1);
    setvalue(dialog, format_slash, 1);
    hide_ditem_range(dialog, labels_note, second_label);
    plat::show_dialog(dialog);
    std::int16_t item = 0;
    while (item != 1 && item != 2) {
        plat::modal_dialog(dialog, apiDlgFilter, &item);
        if (!plat::dialog_alive(dialog)) return false;
        if (item >= first_unit && item <= last_unit) {
            if (unit_item) setvalue(dialog, unit_item, 0);
            setvalue(dialog, item, 1);
            unit_item = item;
        } else if (item == format_slash || item == format_brackets) {
            setvalue(dialog, c->format, 0);
            setvalue(dialog, item, 1);
            c->format = item;
        } else if (item == labels_box) {
            markbox(dialog, labels_box);
            if (getvalue(dialog, labels_box)) {
                show_ditem_range(dialog, labels_note, second_label);
                plat::select_item_text(plat::dialog_item(dialog, first_label), 0, selected_chars);
            } else {
                hide_ditem_range(dialog, labels_note, second_label);
            }
        }
    }
    c->labels = getvalue(dialog, labels_box) != 0;
    if (c->labels) {
        get_item(dialog, first_label, c->label1);
        get_item(dialog, second_label, c->label2);
    }
    ourdisposdialog1(dialog);
    c->unit = unit_item ? unit_of_item[unit_item - first_unit] : 0;
    return item == 1;
}

// Writes s into the text object after dimension d and places it again,
// the tolerances after value_chars characters of it (-1: after it all).
void rewrite(std::int16_t d, const char* s, int value_chars = -1) { updateDimText(d, 0, 1, value_chars, s); }

// f(d, length) on every dimension with a number; those with limits in its
// place are left as they are (a limit written over with the length would
// be lost for good): their count.
template <typename F>
int each_dimension(F f) {
    std::int16_t i = 0;
    if (!api_get_firstobj(&i)) return 0;
    int limits = 0;
    do {
        if (!dim_with_text(i)) continue;
        if (dim_has_limits(i)) {
            ++limits;
            continue;
        }
        unsigned char r[module_record_bytes];
        if (api_get_objrecord(i, r)) f(i, dim_measured_length(r));
    } while (api_get_nextobj(&i));
    return limits;
}

// One message line for what was left undone: the dimensions with limits,
// and the texts shortened for room.
void say_left(int limits, bool shortened) {
    if (!limits) {
        if (shortened) api_print_message(dual_dialog_id, texts_shortened);
        return;
    }
    char text[256] = {};
    std::string said;
    if (shortened) said = std::string(GetMyLocalCString(text, dual_dialog_id, texts_shortened)) + " ";
    mac_pr_text((said + counted_text(dual_dialog_id, limits_left, limits)).c_str());
}

void doMenus(std::int16_t menu, std::int16_t item) {
    if ((menu == mech_module_menu && item == mech_on_item) || (menu == arch_module_menu && item == arch_on_item)) {
        unsigned char text[256] = {};
        DualDim(text);
    } else if ((menu == mech_module_menu && item == mech_off_item) ||
               (menu == arch_module_menu && item == arch_off_item)) {
        DualDimOff();
    }
}

}  // namespace

void convertUnits(std::int16_t from, std::int16_t to, double* value) {
    double v = *value;
    switch (from) {
    case 4: case 5: case 6: v *= 12; break;
    case 7: v *= 5280.0 * 12; break;
    case 8: v /= 25.4; break;
    case 9: v /= 0.0254; break;
    case 10: v /= 2.54e-05; break;
    case 11: v /= 2.54; break;
    default: break;
    }
    switch (to) {
    case 4: case 5: case 6: v /= 12; break;
    case 7: v = v / 12 / 5280; break;
    case 8: v *= 25.4; break;
    case 9: v *= 0.0254; break;
    case 10: v *= 2.54e-05; break;
    case 11: v *= 2.54; break;
    default: break;
    }
    *value = v;
}

void DualDim(unsigned char* /*text*/) {
    std::int16_t units = 0;
    api_get_drawingunits(&units);
    DualChoice c;
    if (!choose(units, &c)) return;
    dual_dim_texts(c.unit, c.format == format_brackets, c.labels ? c.label1 : "", c.labels ? c.label2 : "");
}

void dual_dim_texts(std::int16_t second_unit, bool brackets, const char* label1, const char* label2) {
    std::int16_t units = 0;
    api_get_drawingunits(&units);
    bool shortened = false;
    const int limits = each_dimension([&](std::int16_t d, double dist) {
        double second = dist;
        convertUnits(units, second_unit, &second);
        char first[256] = {}, other[256] = {};
        my_real2str(dist, first);
        api_real2str(second, other, 0);
        const auto join = [&](const char* l1, const char* l2, int pad) {
            std::string s = std::string(first) + l1;
            if (pad > 0)
                s.append(static_cast<std::size_t>(pad), ' ');
            else if (brackets)
                s += ' ';
            return s + (brackets ? "[" : "/") + other + l2 + (brackets ? "]" : "");
        };
        const auto fits = [](const std::string& s) { return s.size() <= std::size_t(mrec::text_field_chars); };
        // The tolerances belong to the first value: the second waits behind
        // the room they take where the text holds it, else they follow the
        // whole text. Where even that does not fit the labels give way
        // whole (a label cut short could name another unit), so that the
        // second value keeps every digit and its bracket.
        const int cells = dim_tolerance_cells(d);
        std::string s = join(label1, label2, cells);
        int value_chars = static_cast<int>(std::strlen(first) + std::strlen(label1));
        if (!cells || !fits(s)) {
            s = join(label1, label2, 0);
            value_chars = -1;
        }
        if (!fits(s)) {
            s = join("", "", 0);
            shortened = true;
        }
        char text[256] = {};
        std::strncpy(text, s.c_str(), module_text_max);
        api_strtrunc(text, mrec::text_field_chars);
        rewrite(d, text, value_chars);
    });
    say_left(limits, shortened);
}

void DualDimOff() {
    const int limits = each_dimension([](std::int16_t d, double dist) {
        char text[256] = {};
        my_real2str(dist, text);
        rewrite(d, text);
    });
    say_left(limits, false);
}

void DualDimMain(CustomEventRec* event) {
    const ModuleEvent e = read_module_event(event);
    if (e.code == ev_menu) doMenus(e.a, e.b);
}

}  // namespace drav
