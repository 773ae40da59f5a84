#include "dialogs/common/select_accept.h"

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/menu_items.h"
#include "base/window_places.h"
#include "dialogs/common/dialog_helpers.h"
#include "display/graphics_unit.h"
#include "store/files.h"

namespace drav {

plat::Dialog* windAccept = nullptr;
plat::Dialog* windAddRemove = nullptr;

namespace {

// Below the coordinate input window's first place: both may be open at once.
constexpr int below_menu_bar = 260;

int open_window(const char* name, plat::Dialog** global, int pos) {
    plat::Dialog* w = nullptr;
    const int status = CreateNibWindow("construct", name, &w);
    if (status != 0) return status;
    *global = w;
    place_small_window(w, lastpnt[pos], below_menu_bar);
    plat::show_dialog(w);
    return 0;
}

void close_window(plat::Dialog** global, int pos) {
    lastpnt[pos] = window_place(*global);
    plat::dispose_dialog(*global);
    *global = nullptr;
}

}  // namespace

int SelectAndAcceptDialog(const char* name) { return open_window(name, &windAccept, lastpnt_select_accept); }

int AddRemoveDialog(const char* name) { return open_window(name, &windAddRemove, lastpnt_add_remove); }

void SelectAcceptWindow(int flag) {
    if (!windAccept)
        SelectAndAcceptDialog(flag ? "SelectAcceptDone" : "SelectAccept");
    else
        close_window(&windAccept, lastpnt_select_accept);
}

void AddRemoveWindow(int flag) {
    if (!windAddRemove) {
        watch_off();
        cur_go();  // the symbol detail editor waits for clicks in the drawing
        AddRemoveDialog(flag ? "AddRemoveDone" : "AddRemove");
    } else {
        close_window(&windAddRemove, lastpnt_add_remove);
        cur_stop();
    }
}

namespace {
// The button's key goes to the running command's keystroke ring.
int give_key(char key) {
    loop_give_key(key);
    return 0;
}
}  // namespace

int SelectAndAcceptEventHandlerProc(const plat::EventRecord& event) {
    if (event.what != plat::app1Evt) return eventNotHandledErr;
    switch (event.message) {
    case four_cc("Prev"):
        return give_key('<');
    case four_cc("Next"):
        return give_key('>');
    case four_cc("Acpt"):
    case four_cc("Addb"):
        // The choice is taken as a click at the cursor.
        loop_button_pressed();
        return 0;
    case four_cc("Remv"):
        return give_key('n');
    case four_cc("ok  "):
        give_key('D');
        return 0;
    case four_cc("not!"):
        aborted = 1;
        return 0;
    default:
        return eventNotHandledErr;
    }
}

}  // namespace drav
