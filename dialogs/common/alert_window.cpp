// "Alert": one message and OK, for the messages of the view windows.
#include "base/messages.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/levels_views/view_windows.h"
#include "platform/ui/dialogs.h"

namespace drav {

namespace {

constexpr int message_text = 2;

// Only OK ends the loop. The handler disposes the window itself and returns true; any other
// command returns false and the loop keeps running.
bool AlertEventHandlerProc(DialogPtr window, std::uint32_t command) {
    if (command != cmd_ok) return false;
    ourdisposdialog1(window);
    return true;
}

}  // namespace

int ShowAlertWindow(const std::string& message) {
    DialogPtr window = nullptr;
    const int status = CreateNibWindow("drav", "Alert", &window);
    // A layout that cannot be opened returns CreateNibWindow's error, and nothing is shown.
    if (status != 0) return status;
    plat::set_item_text(control0(window, message_text), message);
    place_over_drawing_window(window);
    plat::show_dialog(window);
    RunAppModalLoopForWindow(window, AlertEventHandlerProc);
    // The handler, or the loop's own end-of-session path, may already have disposed the window, so
    // it is disposed here only if it still lives.
    if (plat::dialog_alive(window)) ourdisposdialog1(window);
    return 0;
}

int ShowLocalAlertWindow(int table, int index) { return ShowAlertWindow(GetMyLocalCFString(table, index)); }

}  // namespace drav
