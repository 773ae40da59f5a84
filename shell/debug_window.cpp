#include "shell/debug_window.h"

#include <string>

#include "files/file_commands.h"
#include "shell/window_layers.h"

namespace drav {

plat::Dialog* debugDPtr = nullptr;
std::int16_t whichline = 1;

namespace {

constexpr int debug_dialog_id = 642;
constexpr int debug_font = 4, debug_size = 9;

bool is_line(int item) {
    return plat::item_kind(plat::dialog_item(debugDPtr, item)) == plat::ItemKind::static_text;
}

}  // namespace

void new_debug_window() {
    std::string error;
    plat::Dialog* d = plat::new_dialog(debug_dialog_id, &error);
    // On failure debugDPtr is left as it was, and every other call returns early while it is null.
    if (!d) return;
    debugDPtr = d;
    whichline = 1;
    plat::set_dialog_font(d, debug_font, debug_size);
}

void sett_debug(int flag) {
    if (!debugDPtr) return;
    if (flag == 0) {
        // Selection moves to the first palette before hiding, then activation is fixed.
        if (plat::Window* first = firstPallette()) ourSelectWindow(first);
        plat::hide_dialog(debugDPtr);
        FixActivate();
    } else if (plat::dialog_visible(debugDPtr)) {
        for (int item = 1; is_line(item); ++item) plat::set_item_text(plat::dialog_item(debugDPtr, item), "");
        whichline = 1;
    } else {
        plat::show_dialog(debugDPtr);
        ArrangeFP();
        FixActivate();
    }
}

void debugstuff(const char* text, int pause) {
    if (!debugDPtr) return;
    // A null text is written as empty.
    if (is_line(whichline)) plat::set_item_text(plat::dialog_item(debugDPtr, whichline), text ? text : "");
    ++whichline;
    const plat::Rect port = plat::dialog_bounds(debugDPtr);
    plat::DItem* next = plat::dialog_item(debugDPtr, whichline);
    if (is_line(whichline) && plat::item_rect(next).bottom < port.bottom - port.top)
        plat::set_item_text(next, "");
    else
        whichline = 1;
    if (pause) pause_drawing();
}

}  // namespace drav
