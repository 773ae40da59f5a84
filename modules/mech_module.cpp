// The mechanical module: Styles, Break Lines and the reference symbols of
// the Mechanical menu, the symbols dragged into place from its library.
#include <cstring>

#include "base/messages.h"
#include "api/api_calls.h"
#include "modules/lib/break_lines.h"
#include "modules/lib/dialog_fields.h"
#include "modules/lib/module_dialogs.h"
#include "modules/lib/module_event.h"
#include "modules/lib/module_menus.h"
#include "modules/lib/style_presets.h"
#include "modules/lib/symbol_placement.h"
#include "modules/lib/undo_file.h"
#include "modules/mech_table.h"
#include "modules/modules.h"
#include "platform/ui/dialogs.h"

namespace drav {

namespace {

// Item numbers in the Mechanical menu.
constexpr std::int16_t styles_item = 3, break_item = 4, symbols_item = 8;
// Items 1 and 2 of the symbols dialog are OK and Cancel; items 3-16 are the symbol choices, and
// item 11 is the reference group.
constexpr std::int16_t symbols_dialog = 5512, first_choice = 3, last_choice = 16, reference_choice = 11;
constexpr std::int16_t opening_symbol = 28, closing_symbol = 29;
// What the add calls take of a text.
constexpr int max_text = 72;
// Used as `before` when api_get_lastobj leaves it unchanged.
constexpr std::int16_t no_objects_yet = 35;

// The library symbol of each choice from item 3 on; the reference group
// has its own two.
constexpr std::int16_t choice_symbol[] = {30, 26, 34, 35, 25, 18, 21, 59, 0, 24, 31, 27, 22, 23};

SymbolModule g_mech;

// Always returns 1, so doOpen always goes on.
std::int16_t checkVersion() { return 1; }

void doOpen(SymbolModule* m) {
    if (!checkVersion()) return;
    unsigned char text[256];
    GetMyLocalPascalString(text, 5511, 1);
    disableMenuItem(mech_module_menu, module_undo_item, text);
    open_symbol_module(m, mech_table.alert_table);
}

// Frees the module's tracking memory at shutdown.
void doClose(SymbolModule* m) { dispose_track_block(&m->ourMemory); }

void doMenus(std::int16_t menu, std::int16_t item) {
    if (menu != mech_module_menu) return;
    if (item == styles_item) MechSetStyles();
    if (item == break_item) MechBreakLines();
    if (item == symbols_item) MechSymbols();
}

// Loops until OK (1) or Cancel (2). Each click on a choice un-inverts the earlier choice and
// inverts the new one, so exactly one choice is highlighted. Returns -1 on Cancel or when the
// dialog fails to open, and returns 0 on OK with nothing chosen.
std::int16_t choose_symbol() {
    DialogPtr dialog = open_module_dialog(symbols_dialog);
    if (!dialog) return -1;
    std::int16_t choice = 0, item = 0;
    while (item != 1 && item != 2) {
        item = next_item(dialog);
        if (item < first_choice || item > last_choice) continue;
        if (choice) api_invert_item(dialog, choice);
        choice = item;
        api_invert_item(dialog, choice);
    }
    if (plat::dialog_alive(dialog)) ourdisposdialog1(dialog);
    return item == 1 ? choice : -1;
}

}  // namespace

void doReference() {
    double w = 0, h = 0;
    api_get_textwidth(&w);
    api_get_textheight(&h);
    double s = h;
    // The symbols are scaled from the text height passed through adjustScale.
    adjustScale(&s);
    double x = 0, y = 0;
    if (!placeSymbol(g_mech, opening_symbol, g_mech.myLibrary, &x, &y)) return;
    // The text is placed half a text height below the opening symbol's point.
    const double text_y = y - h / 2;
    api_clear_message();
    api_cursoroff();
    char prompt[256], answer[256];
    GetMyLocalCString(prompt, 5501, 4);
    GetMyLocalCString(answer, 5500, 6);
    // On Cancel, the last object, which is the opening symbol just placed, is hidden and deleted
    // so no half-made group is left.
    if (!ask_at_most(prompt, answer, max_text)) {
        std::int16_t last = 0;
        if (api_get_lastobj(&last)) {
            api_show_object(2, last);
            api_delobj(last);
        }
        return;
    }
    std::int16_t font = 0;
    api_get_textfont(&font);
    if (const std::int16_t text = api_addtext1(x, text_y, w, h, font, answer)) api_show_object(1, text);
    const auto n = static_cast<double>(std::strlen(answer));
    // The closing symbol is offset by 1.5 × n × w - 0.5 × w from x. For example, 4 characters with
    // w = 0.1 put it 0.55 to the right of x.
    const std::int16_t closing = FSRef_api_addsymbol1(x + 1.5 * n * w - 0.5 * w, y, g_mech.mechlibFSRef, g_mech.myLibrary,
                                                      closing_symbol, s, s, 1);
    if (closing) {
        api_show_object(1, closing);
        api_set_selobj(closing);
    }
}

void MechSetStyles() { set_styles(mech_table); }
void MechBreakLines() { break_lines(mech_table); }

// `before` is read before anything is placed, so undo_additions_since then records every object
// this command added.
void MechSymbols() {
    const std::int16_t choice = choose_symbol();
    if (choice < 0) return;
    std::int16_t before = no_objects_yet;
    api_get_lastobj(&before);
    double x = 0, y = 0;
    if (choice == reference_choice)
        doReference();
    else if (choice)
        placeSymbol(g_mech, choice_symbol[choice - first_choice], g_mech.myLibrary, &x, &y);
    // Runs for every choice that reached this point, including a placement that added nothing.
    undo_additions_since(before);
    offer_undo(mech_module_menu, 5505, 1);
}

// Dispatches startup, menu and shutdown events; all other events are ignored.
void MechMain(CustomEventRec* event) {
    const ModuleEvent e = read_module_event(event);
    if (e.code == ev_startup) doOpen(&g_mech);
    if (e.code == ev_menu) doMenus(e.a, e.b);
    if (e.code == ev_shutdown) doClose(&g_mech);
}

}  // namespace drav
