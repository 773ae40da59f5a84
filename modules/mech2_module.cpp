// The second mechanical module: Text Setup and Centre Line of the
// Mechanical menu.
#include <cmath>

#include "base/messages.h"
#include "api/api_calls.h"
#include "modules/lib/module_dialogs.h"
#include "modules/lib/module_event.h"
#include "modules/lib/module_menus.h"
#include "modules/lib/text_setup.h"
#include "modules/lib/undo_file.h"
#include "modules/mech_table.h"
#include "modules/modules.h"

namespace drav {

namespace {

// Item numbers in the Mechanical menu.
constexpr std::int16_t text_item = 6, centre_item = 10;
// Alert indices within mech_table.alert_table.
constexpr std::int16_t not_round = 4, bad_value = 5;

void doMenus(std::int16_t menu, std::int16_t item) {
    if (menu != mech_module_menu) return;
    if (item == text_item) MechTextSetup();
    if (item == centre_item) MechCenterLine();
}

// The length of the centre dash, asked until it is a plain number above 0;
// false after Cancel.
bool ask_length(double* g) {
    char prompt[256], answer[256];
    GetMyLocalCString(prompt, 5501, 2);
    GetMyLocalCString(answer, 5500, 2);
    for (;;) {
        if (!ask(prompt, answer)) return false;
        // Rejects input that does not parse, as well as NaN, infinity, zero and negative values;
        // each rejection shows the alert and asks again.
        if (api_str2real(answer, g, 0) && std::isfinite(*g) && *g > 0) return true;
        errorMsg(mech_table.alert_table, bad_value);
    }
}

}  // namespace

void MechTextSetup() { text_setup(mech_table); }

void MechCenterLine() {
    std::int16_t sel = 0, live = 0, type = 0;
    // Returns silently when nothing is selected or the selected object is no longer live.
    if (!api_get_selobj(&sel) || !api_getobj_valid(sel, &live) || !live) return;
    api_getobj_type(sel, &type);
    if (type != api_type_circle && type != api_type_arc) {
        errorMsg(mech_table.alert_table, not_round);
        return;
    }
    api_cursoroff();
    double g = 0;
    // A Cancel here returns before the undo file is created, so the previous command's undo
    // records are kept.
    if (!ask_length(&g)) return;
    std::int16_t ref = -1;
    createUndoFile(&ref);
    // Half the dash length. With r = 10 and g = 2, reach is 15 and d is 1, so the vertical arm
    // gives segments from +15 to +2, +1 to -1 and -2 to -15. That is a centre dash of length g
    // with gaps of d on each side, and the horizontal arm has the same layout.
    const double d = g / 2;
    double cx = 0, cy = 0, r = 0;
    api_getobj_initx(sel, &cx);
    api_getobj_inity(sel, &cy);
    if (type == api_type_circle)
        api_getcircle_radius(sel, &r);
    else
        api_getarc_radius(sel, &r);
    const double reach = 1.5 * r;
    const double lines[6][4] = {
        {cx, cy + reach, cx, cy + 2 * d},  {cx, cy + d, cx, cy - d},  {cx, cy - 2 * d, cx, cy - reach},
        {cx - reach, cy, cx - 2 * d, cy},  {cx - d, cy, cx + d, cy},  {cx + 2 * d, cy, cx + reach, cy},
    };
    std::int16_t last = 0;
    for (const auto& l : lines) {
        const std::int16_t line = api_addline1(l[0], l[1], l[2], l[3]);
        // A line that could not be added is skipped and gets no undo record.
        if (!line) continue;
        api_setobj_linewidth(line, 1);
        api_show_object(1, line);
        saveChanges(undo_added, line, 0, 0, 0, 0, 0, 0, nullptr, ref);
        last = line;
    }
    // The last line drawn is selected; when every add failed, the selection is left unchanged.
    if (last) api_set_selobj(last);
    saveChanges(undo_deleted, sel, 0, 0, 0, 0, 0, 0, nullptr, ref);
    closeUndoFile(&ref);
    offer_undo(mech_module_menu, 5507, 1);
}

void Mech2Main(CustomEventRec* event) {
    const ModuleEvent e = read_module_event(event);
    if (e.code == ev_menu) doMenus(e.a, e.b);
}

}  // namespace drav
