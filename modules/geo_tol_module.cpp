// The geometric tolerancing module: feature control frames, datum feature
// and target symbols, projected tolerance zones and basic-dimension boxes,
// built from the mechanical library's symbols, texts and lines, chosen
// from a two-page chooser and taken back by the module undo.
#include <algorithm>
#include <cstring>

#include "base/messages.h"
#include "dialogs/common/dialog_helpers.h"
#include "api/api_calls.h"
#include "modules/lib/dialog_fields.h"
#include "modules/lib/module_dialogs.h"
#include "modules/lib/module_event.h"
#include "modules/lib/module_menus.h"
#include "modules/lib/symbol_placement.h"
#include "modules/lib/undo_file.h"
#include "modules/modules.h"
#include "platform/ui/dialogs.h"

namespace drav {

namespace {

// Item of the mechanical module menu that opens the chooser; doMenus ignores every other item.
constexpr std::int16_t geotol_item = 9;
// Dialog ids of the chooser's two pages; page_item swaps between them.
constexpr std::int16_t first_page = 5504, second_page = 5505, page_item = 3;
// Choice buttons are items 4..13 on both pages, each with its highlight ten items on, so item 4
// lights 14 and item 13 lights 23.
constexpr std::int16_t first_choice = 4, last_choice = 13, highlight_offset = 10;
// Added to a head's kind to get its two-row symbol number; kind 3, for example, becomes symbol 38.
constexpr std::int16_t two_row_heads = 35;
constexpr std::int16_t zone_mark = 17, value_mark = 18, datum_symbol = 19, target_symbol = 20, target_cross = 27;
// Starting value of before in DoGeoTol, kept only when api_get_lastobj writes nothing.
constexpr std::int16_t no_objects_yet = 35;
constexpr int selected_chars = 25;
// What the add calls take of a text.
constexpr int max_text = 72;

// The module's shared state: placeSymbol and add_symbol read its library fields. It is opened on
// startup, and its memory is freed on shutdown.
SymbolModule g_geo;

// The sizes every builder reads afresh.
struct Sizes {
    // s starts as the text height and passes through adjustScale. Every symbol this module adds
    // takes it as its scale, halved for the datum target's marks.
    double tw = 0, th = 0, s = 0;
    std::int16_t font = 0;
    Sizes() {
        api_get_textwidth(&tw);
        api_get_textheight(&th);
        s = th;
        adjustScale(&s);
        api_get_textfont(&font);
    }
};

double length_of(const char* text) { return static_cast<double>(std::strlen(text)); }

// A zero index means the add call made nothing, so there is nothing to show.
void add_shown(std::int16_t index) {
    if (index) api_show_object(1, index);
}

void add_text(const Sizes& z, double x, double y, const char* text) {
    add_shown(api_addtext1(x, y, z.tw, z.th, z.font, text));
}

void add_symbol(std::int16_t number, double x, double y, double scale) {
    add_shown(FSRef_api_addsymbol1(x, y, g_geo.mechlibFSRef, g_geo.myLibrary, number, scale, scale, 1));
}

void add_line(double x1, double y1, double x2, double y2) { add_shown(api_addline1(x1, y1, x2, y2)); }

// Takes back the newest object, hiding it with mode 2 before deleting it. The builders use this to
// drop the head placed by placeSymbol when their dialog is cancelled.
void remove_last() {
    std::int16_t last = 0;
    if (!api_get_lastobj(&last)) return;
    api_show_object(2, last);
    api_delobj(last);
}

// A module dialog with its ^0 and ^1 filled in, centred and shown.
DialogPtr open_with(int id, const char* p0 = "", const char* p1 = "") {
    // Returns nullptr when the dialog cannot be opened; its third and fourth parameters are always
    // empty.
    DialogPtr dialog = open_dialog(id);
    if (!dialog) return nullptr;
    const char* params[4] = {p0, p1, "", ""};
    fill_param_text(dialog, params);
    api_center_dialog(dialog);
    plat::show_dialog(dialog);
    return dialog;
}

void close_dialog(DialogPtr dialog) {
    if (plat::dialog_alive(dialog)) ourdisposdialog1(dialog);
}

void show_items(DialogPtr dialog, std::initializer_list<int> items, bool shown) {
    for (int i : items) plat::set_item_visible(plat::dialog_item(dialog, i), shown);
}

// A radio group's hit: the previous item off, the hit one on.
void radio(DialogPtr dialog, std::int16_t* choice, std::int16_t item) {
    // The old item is turned off before choice moves, so only one button of the group stays on.
    api_set_control(dialog, *choice, 0);
    *choice = item;
    api_set_control(dialog, *choice, 1);
}

// OK is taken only while each of the fields holds a text the add calls take.
bool texts_fit(DialogPtr dialog, std::initializer_list<int> items) {
    // Stops at the first field that fails check_string_length.
    for (int i : items)
        if (!check_string_length(dialog, i, max_text)) return false;
    return true;
}

// Items 7 and 8 are shown only while checkbox 5 is on.
void show_or_hide(DialogPtr dialog) { show_items(dialog, {7, 8}, api_get_control(dialog, 5) != 0); }

// Asks for one or two rows of tolerance text, titled by string kind of list 5503. With two rows,
// field 3 is the upper row and goes to text2, while field 7 fills text1, the lower row; with one
// row, field 3 goes to text1. ok becomes 1 only for OK.
void enterTolerance(std::int16_t* ok, std::int16_t* two_rows, char* text1, char* text2, std::int16_t kind) {
    char name[256], label[256];
    GetMyLocalCString(name, 5503, kind);
    GetMyLocalCString(label, 5504, 1);
    *ok = 0;
    *two_rows = 0;
    DialogPtr dialog = open_with(5502, name, label);
    if (!dialog) return;
    plat::select_item_text(plat::dialog_item(dialog, 3), 0, selected_chars);
    show_or_hide(dialog);
    std::int16_t item = 0;
    for (;;) {
        item = next_item(dialog);
        // OK is refused, and the loop goes on, while a live dialog holds a field that is too long;
        // with two rows, field 7 is checked as well.
        if (item == 1 && plat::dialog_alive(dialog) && !texts_fit(dialog, *two_rows ? std::initializer_list<int>{3, 7}
                                                                                    : std::initializer_list<int>{3}))
            continue;
        if (item == 1 || item == 2) break;
        // The checkbox flips two_rows and swaps the label between strings 1 and 2 of list 5504.
        if (item == 5) {
            api_invert_checkbox(dialog, 5);
            *two_rows = api_get_control(dialog, 5) ? 1 : 0;
            GetMyLocalCString(label, 5504, *two_rows ? 2 : 1);
            api_set_item(dialog, 6, label);
            show_or_hide(dialog);
        }
    }
    if (plat::dialog_alive(dialog)) {
        if (*two_rows) {
            api_get_item(dialog, 3, text2);
            api_get_item(dialog, 7, text1);
        } else {
            api_get_item(dialog, 3, text1);
        }
    }
    close_dialog(dialog);
    *ok = item == 1 ? 1 : 0;
}

// Three radio groups: items 3–4 go into first, 5–7 into second and 8–9 into third, starting at 3,
// 5 and 8. Items 8–9 show only while item 7 is chosen and checkbox 13 is on; with 13 off, items
// 5–7 and 12 are hidden.
void enterSpecial(std::int16_t* ok, std::int16_t* first, std::int16_t* second, std::int16_t* third, std::int16_t kind) {
    char name[256];
    GetMyLocalCString(name, 5503, kind);
    *ok = 0;
    *first = 3;
    *second = 5;
    *third = 8;
    DialogPtr dialog = open_with(5503, name);
    if (!dialog) return;
    for (std::int16_t i : {*first, *second, *third}) api_set_control(dialog, i, 1);
    api_invert_checkbox(dialog, 13);
    show_items(dialog, {8, 9}, false);
    std::int16_t item = 0;
    while (item != 1 && item != 2) {
        item = next_item(dialog);
        if (item == 3 || item == 4) radio(dialog, first, item);
        if (item >= 5 && item <= 7) {
            radio(dialog, second, item);
            show_items(dialog, {8, 9}, item == 7);
        }
        if (item == 8 || item == 9) radio(dialog, third, item);
        if (item == 13) {
            api_invert_checkbox(dialog, 13);
            const bool on = api_get_control(dialog, 13) != 0;
            show_items(dialog, {12, 5, 6, 7}, on);
            show_items(dialog, {8, 9}, on && api_get_control(dialog, 7));
        }
    }
    // second is cleared only while the dialog can still be read; with checkbox 13 off, no modifier
    // symbol follows.
    if (plat::dialog_alive(dialog) && !api_get_control(dialog, 13)) *second = 0;
    close_dialog(dialog);
    *ok = item == 1 ? 1 : 0;
}

void enterModifier(std::int16_t* ok, std::int16_t* choice, std::int16_t* sub) {
    *choice = 3;
    *sub = 6;
    // A dialog that fails to open leaves item at 2, so the result counts as a cancel.
    DialogPtr dialog = open_with(5500);
    std::int16_t item = 2;
    if (dialog) {
        api_set_control(dialog, *choice, 1);
        api_set_control(dialog, *sub, 1);
        show_items(dialog, {6, 7}, false);
        item = 0;
        while (item != 1 && item != 2) {
            item = next_item(dialog);
            if (item >= 3 && item <= 5) {
                radio(dialog, choice, item);
                show_items(dialog, {6, 7}, item == 5);
            }
            if (item == 6 || item == 7) radio(dialog, sub, item);
        }
        close_dialog(dialog);
    }
    *ok = item == 1 ? 1 : 0;
    // Cancel zeroes both, so chosen_modifier returns 0 and no symbol is added.
    if (!*ok) *choice = *sub = 0;
}

// Maps the special dialog's second and third groups to modifier symbols 14, 15 or 16. Item 7 with
// third 9, or a cleared second, gives no symbol.
std::int16_t special_modifier(std::int16_t second, std::int16_t third) {
    if (second == 5) return 14;
    if (second == 6) return 15;
    if (second == 7 && third == 8) return 16;
    return 0;
}

// The same mapping for enterModifier: choice 3 gives 14, choice 4 gives 15, choice 5 with sub 6
// gives 16, and choice 5 with sub 7 gives none.
std::int16_t chosen_modifier(std::int16_t choice, std::int16_t sub) {
    if (choice == 3) return 14;
    if (choice == 4) return 15;
    if (choice == 5 && sub == 6) return 16;
    return 0;
}

// Replaces the one-row head just placed by its two-row form.
void two_row_head(std::int16_t kind, const Sizes& z, double px, double py) {
    remove_last();
    add_symbol(static_cast<std::int16_t>(kind + two_row_heads), px, py, z.s);
}

// Turns a page's item into a builder call. On the first page the kind is item − 3, so item 6 calls
// geoTolerance(3) and item 10 calls geoSpecial(7, 1). On the second page the kind is item + 7 for
// items 4–6, and items 7 and 8 go to doSecondModifier with a mouse pick. Item 13 of the second
// page and choice 0 do nothing.
void run_choice(bool first, std::int16_t choice) {
    if (first) {
        switch (choice) {
        case 4: geoTolerance(1); break;
        case 5: geoSpecial(2, 0); break;
        case 6: case 7: case 8: case 9: geoTolerance(static_cast<std::int16_t>(choice - 3)); break;
        case 10: case 11: case 12: case 13: geoSpecial(static_cast<std::int16_t>(choice - 3), 1); break;
        default: break;
        }
        return;
    }
    switch (choice) {
    case 4: geoSpecial(11, 1); break;
    case 5: case 6: geoTolerance(static_cast<std::int16_t>(choice + 7)); break;
    case 7: case 8: doSecondModifier(choice, 1, 0, 0); break;
    case 9: datumFeature(); break;
    case 10: projTolZone(); break;
    case 11: datumTarget(); break;
    case 12: basicDim(); break;
    default: break;
    }
}

void doOpen(SymbolModule* m) { open_symbol_module(m, 5512); }

void doClose(SymbolModule* m) { dispose_track_block(&m->ourMemory); }

void doMenus(std::int16_t menu, std::int16_t item) {
    if (menu == mech_module_menu && item == geotol_item) DoGeoTol();
}

}  // namespace

// Draws the frame lines right of x + 3·th and returns a corner for the next box. R(n) is the right
// edge after n characters, each 1.5·cw wide, past (extra + 4)·th: x = 0, th = 1, cw = 0.5, extra =
// 0 and n = 4 give R = 4 + 3 = 7. One row spans y to y + 2·th and returns its lower right corner.
// Two rows reach y + 4·th, with the middle line running to the wider row, and return the upper
// row's lower right corner.
void frameBox(std::int16_t two_rows, double x, double y, double cw, double th, std::int16_t upper, std::int16_t lower,
              double* out_x, double* out_y, std::int16_t extra) {
    auto R = [&](int n) { return x + (extra + 4) * th + 1.5 * cw * n; };
    const double left = x + 3 * th;
    if (!two_rows) {
        add_line(left, y, R(lower), y);
        add_line(R(lower), y, R(lower), y + 2 * th);
        add_line(left, y + 2 * th, R(lower), y + 2 * th);
        *out_x = R(lower);
        *out_y = y;
        return;
    }
    add_line(left, y, R(lower), y);
    add_line(left, y + 2 * th, R(std::max(lower, upper)), y + 2 * th);
    if (lower == upper) {
        add_line(R(lower), y, R(lower), y + 4 * th);
    } else {
        add_line(R(lower), y, R(lower), y + 2 * th);
        add_line(R(upper), y + 2 * th, R(upper), y + 4 * th);
    }
    add_line(left, y + 4 * th, R(upper), y + 4 * th);
    *out_x = R(upper);
    *out_y = y + 2 * th;
}

void geoTolerance(std::int16_t kind) {
    const Sizes z;
    double px = 0, py = 0;
    // Sizes are read before placing, so the head and its texts use the same settings.
    if (!placeSymbol(g_geo, kind, g_geo.myLibrary, &px, &py)) return;
    api_cursoroff();
    std::int16_t ok = 0, two = 0;
    char text1[256] = {}, text2[256] = {};
    enterTolerance(&ok, &two, text1, text2, kind);
    // Cancelling the text removes the head just placed.
    if (!ok) {
        remove_last();
        return;
    }
    double ox = 0, oy = 0;
    const auto n1 = static_cast<std::int16_t>(std::strlen(text1)), n2 = static_cast<std::int16_t>(std::strlen(text2));
    if (!two) {
        add_text(z, px + 3.5 * z.th, py + 0.5 * z.th, text1);
        frameBox(0, px, py, z.tw, z.th, 0, n1, &ox, &oy, 0);
        return;
    }
    // Two rows swap the head for its two-row symbol; text2 sits one row above text1.
    two_row_head(kind, z, px, py);
    add_text(z, px + 3.5 * z.th, py + 2.5 * z.th, text2);
    add_text(z, px + 3.5 * z.th, py + 0.5 * z.th, text1);
    frameBox(1, px, py, z.tw, z.th, n2, n1, &ox, &oy, 0);
}

void geoSpecial(std::int16_t kind, std::int16_t datum) {
    const Sizes z;
    double px = 0, py = 0;
    if (!placeSymbol(g_geo, kind, g_geo.myLibrary, &px, &py)) return;
    api_cursoroff();
    std::int16_t ok = 0, two = 0, first = 3, second = 5, third = 8;
    char text1[256] = {}, text2[256] = {};
    enterTolerance(&ok, &two, text1, text2, kind);
    // The special dialog runs only after the tolerance dialog's OK, and a cancel in either one
    // removes the head.
    if (ok) enterSpecial(&ok, &first, &second, &third, kind);
    if (!ok) {
        remove_last();
        return;
    }
    if (two) two_row_head(kind, z, px, py);
    const std::int16_t m = special_modifier(second, third);
    // When first is 4, a value mark fills the start of the row and the text and modifier move
    // right. The text then starts at 5·th instead of 3.25·th, and the modifier's base at 6·th
    // instead of 4·th.
    const double a = first == 4 ? 5 * z.th : 3.25 * z.th, b = first == 4 ? 6 * z.th : 4 * z.th;
    const double upper = py + 2 * z.th;
    if (two) {
        if (first == 4) add_symbol(value_mark, px + 4 * z.th, upper + z.th, z.s);
        add_text(z, px + a, upper + 0.5 * z.th, text2);
        if (m) add_symbol(m, px + b + 1.5 * z.tw * length_of(text2), upper + z.th, z.s);
    }
    add_text(z, px + a, py + 0.5 * z.th, text1);
    if (first == 4) add_symbol(value_mark, px + 4 * z.th, py + z.th, z.s);
    // Widens the frame by th for the value mark and by 2·th more for a modifier (1·th with no
    // mark), so both together give 3.
    const std::int16_t extra = first == 4 ? (m ? 3 : 1) : (m ? 1 : 0);
    double ox = 0, oy = 0;
    frameBox(two, px, py, z.tw, z.th, static_cast<std::int16_t>(std::strlen(text2)),
             static_cast<std::int16_t>(std::strlen(text1)), &ox, &oy, extra);
    if (m) add_symbol(m, px + b + 1.5 * z.tw * length_of(text1), py + z.th, z.s);
    // A datum builder chains a datum box at the corner frameBox returned, with no mouse pick.
    if (datum == 1) doSecondModifier(14, 0, ox, oy);
}

// Adds a one-row box with a typed text and an optional modifier. With pick 1 the user clicks its
// place; otherwise x and y are used as given. Kinds 7 and 8 use prompts 6 and 7 of list 5501, and
// any other kind asks for the datum letter.
void doSecondModifier(std::int16_t kind, std::int16_t pick, double x, double y) {
    api_clear_message();
    const Sizes z;
    if (pick == 1) {
        api_print_message(5502, 1);
        api_trackmouse(&x, &y, 1, nullptr, 0);
        api_clear_message();
    }
    api_cursoroff();
    char prompt[256], answer[256];
    const int prompt_index = kind == 7 ? 6 : kind == 8 ? 7 : 0;
    if (prompt_index) {
        GetMyLocalCString(prompt, 5501, prompt_index);
        GetMyLocalCString(answer, 5500, kind == 7 ? 4 : 5);
    } else {
        // The datum letter's own prompt: the edit dimension's asks for a length.
        GetMyLocalCString(prompt, 5501, 1);
        GetMyLocalCString(answer, 5500, 1);
    }
    // Cancel at the prompt adds nothing. Cancel at the modifier dialog still draws the box, only
    // without a symbol.
    if (!ask_at_most(prompt, answer, max_text)) return;
    add_text(z, x + 0.5 * z.tw, y + 0.5 * z.th, answer);
    std::int16_t ok = 0, choice = 0, sub = 0;
    enterModifier(&ok, &choice, &sub);
    const std::int16_t m = chosen_modifier(choice, sub);
    if (m) add_symbol(m, x + 1.5 * z.tw + 1.5 * z.th, y + z.th, z.s);
    double ox = 0, oy = 0;
    // Passing x − 3·th puts the frame's left edge at x. The right edge then falls at x + th +
    // 1.5·tw, plus 2·th more with a modifier.
    frameBox(0, x - 3 * z.th, y, z.tw, z.th, 1, 1, &ox, &oy, static_cast<std::int16_t>(m ? 2 : 0));
}

void datumFeature() {
    const Sizes z;
    double px = 0, py = 0;
    if (!placeSymbol(g_geo, datum_symbol, g_geo.myLibrary, &px, &py)) return;
    api_cursoroff();
    char prompt[256], answer[256];
    GetMyLocalCString(prompt, 5501, 1);
    GetMyLocalCString(answer, 5500, 1);
    // Cancel removes the datum symbol placed above.
    if (!ask_at_most(prompt, answer, max_text)) {
        remove_last();
        return;
    }
    add_text(z, px + 2 * z.th - 0.5 * z.tw, py + 0.5 * z.th, answer);
}

void datumTarget() {
    const Sizes z;
    double px = 0, py = 0;
    if (!placeSymbol(g_geo, target_symbol, g_geo.myLibrary, &px, &py)) return;
    api_cursoroff();
    DialogPtr dialog = open_with(5501);
    // item stays 2 if the dialog fails to open, which removes the symbol; mark starts on radio
    // item 8.
    std::int16_t item = 2, mark = 8;
    char a[256] = {}, b[256] = {};
    if (dialog) {
        plat::select_item_text(plat::dialog_item(dialog, 3), 0, selected_chars);
        api_set_control(dialog, mark, 1);
        item = 0;
        for (;;) {
            item = next_item(dialog);
            if (item == 1 && plat::dialog_alive(dialog) && !texts_fit(dialog, {3, 4})) continue;
            if (item == 1 || item == 2) break;
            if (item == 8 || item == 9) radio(dialog, &mark, item);
        }
        if (plat::dialog_alive(dialog)) {
            api_get_item(dialog, 3, a);
            api_get_item(dialog, 4, b);
        }
        close_dialog(dialog);
    }
    if (item != 1) {
        remove_last();
        return;
    }
    add_text(z, px - 1.25 * z.tw, py - 1.25 * z.th, a);
    add_text(z, px + 0.25 * z.tw, py - 1.25 * z.th, b);
    // Item 8 adds a half-scale value mark, and item 9 a half-scale target cross.
    if (mark == 8)
        add_symbol(value_mark, px - z.th, py + 0.6125 * z.th, z.s * 0.5);
    else
        add_symbol(target_cross, px - 1.5 * z.th, py + 0.25 * z.th, z.s * 0.5);
}

// Needs no head symbol: the user clicks a point, and a cancelled prompt leaves the drawing as it
// was. The box hangs 2·th below the point with its top open. For tw = 1 and a two-character
// answer, its right side lies at px + 4 + 3 = px + 7 and the zone mark at px + 5.
void projTolZone() {
    api_clear_message();
    api_print_message(5502, 1);
    const Sizes z;
    double px = 0, py = 0;
    api_trackmouse(&px, &py, 1, nullptr, 0);
    api_clear_message();
    api_cursoroff();
    char prompt[256], answer[256];
    GetMyLocalCString(prompt, 5501, 3);
    GetMyLocalCString(answer, 5500, 3);
    if (!ask_at_most(prompt, answer, max_text)) return;
    const double n = length_of(answer);
    const double r = px + 4 * z.tw + 1.5 * z.tw * n;
    add_line(px, py, px, py - 2 * z.th);
    add_line(px, py - 2 * z.th, r, py - 2 * z.th);
    add_line(r, py - 2 * z.th, r, py);
    add_text(z, px + 0.5 * z.th, py - 1.5 * z.th, answer);
    add_symbol(zone_mark, px + 2 * z.tw + 1.5 * z.tw * n, py - z.th, z.s);
}

void basicDim() {
    std::int16_t sel = 0, type = 0, live = 0;
    api_get_selobj(&sel);
    // Only a live, selected text can be boxed; no selection, or any other object, gets alert 3 of
    // table 5512.
    if (!sel || !api_getobj_valid(sel, &live) || !live || !api_getobj_type(sel, &type) || type != api_type_text) {
        errorMsg(5512, 3);
        return;
    }
    double x0 = 0, y0 = 0, r = 0, w = 0, h = 0;
    char text[api_text_size] = {};
    api_getobj_initx(sel, &x0);
    api_getobj_inity(sel, &y0);
    api_getobj_rotation(sel, &r);
    api_gettext_width(sel, &w);
    api_gettext_height(sel, &h);
    api_gettext_string(sel, text);
    const double n = length_of(text);
    // Three corners in the text's own frame: half a height below and half a width left of its
    // origin, out to 1.5·w per character, and up to 1.5·h. Each corner is turned by the text's
    // rotation and moved to its origin, so the box follows a rotated text.
    double p[3][2] = {{-0.5 * w, -0.5 * h}, {1.5 * w * n, -0.5 * h}, {1.5 * w * n, 1.5 * h}};
    for (auto& q : p) {
        double rx = 0, ry = 0;
        api_rotcoor(q[0], q[1], r, &rx, &ry);
        q[0] = rx + x0;
        q[1] = ry + y0;
    }
    add_shown(api_addrect2(p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1]));
}

void DoGeoTol() {
    DialogPtr dialog = open_with(first_page);
    if (!dialog) return;
    bool first = true;
    std::int16_t choice = 0, item = 0;
    while (item != 1 && item != 2) {
        item = next_item(dialog);
        if (item >= first_choice && item <= last_choice) {
            if (choice) api_invert_item(dialog, static_cast<std::int16_t>(choice + highlight_offset));
            choice = item;
            api_invert_item(dialog, static_cast<std::int16_t>(choice + highlight_offset));
        } else if (item == page_item) {
            // The other page opens before this one is disposed; if it fails to open, the current
            // page stays.
            DialogPtr other = open_with(first ? second_page : first_page);
            if (!other) continue;
            ourdisposdialog1(dialog);
            dialog = other;
            first = !first;
            // A choice the page does not show would run a builder unseen.
            choice = 0;
        }
    }
    close_dialog(dialog);
    if (item != 1) return;
    // before marks the last object ahead of the builder, so undo_additions_since can cover the
    // objects added after it.
    std::int16_t before = no_objects_yet;
    api_get_lastobj(&before);
    run_choice(first, choice);
    undo_additions_since(before);
    offer_undo(mech_module_menu, 5505, 1);
}

// Startup opens the module's shared state, menu events go to doMenus, and shutdown frees the
// state.
void GeoTolMain(CustomEventRec* event) {
    const ModuleEvent e = read_module_event(event);
    if (e.code == ev_startup) doOpen(&g_geo);
    if (e.code == ev_menu) doMenus(e.a, e.b);
    if (e.code == ev_shutdown) doClose(&g_geo);
}

}  // namespace drav
