/*
 * Shared scaffolding for nib settings windows. It places a window over the drawing window and runs
 * the sequence of create, fill, place, show and run modally. It also offers two ready-made endings
 * for handlers answering OK and Cancel.
 */
#include "dialogs/common/settings_window.h"

#include "dialogs/common/edit_fields.h"
#include "display/screen.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"

namespace drav {

void place_over_drawing_window(DialogPtr window) {
    if (!window) return;
    const plat::Rect d = plat::dialog_bounds(window);
    plat::Window* parent = whichdrawWindow();
    // With no drawing window, the window is placed on the screen's bounds instead.
    const plat::Rect p = parent ? plat::window_bounds(parent) : plat::screen_bounds();
    const int w = d.right - d.left, h = d.bottom - d.top;
    // Example: a parent 1000 wide and a window 400 wide give left = p.left + 300; a window wider
    // than the parent starts left of it.
    const int left = p.left + ((p.right - p.left) - w) / 2;
    const int top = p.top + ((p.bottom - p.top) - h) / 5;
    plat::move_dialog(window, left, top);
}

int run_settings_window(const char* nib, const char* name, void (*fill)(DialogPtr),
                        bool (*handler)(DialogPtr, std::uint32_t), bool arrow_cursor) {
    DialogPtr window = nullptr;
    const int status = CreateNibWindow(nib, name, &window);
    if (status != 0) return status;
    if (arrow_cursor) dialog_cursor();
    // `fill` runs before the window is placed and shown.
    fill(window);
    place_over_drawing_window(window);
    plat::show_dialog(window);
    RunAppModalLoopForWindow(window, handler);
    // Disposes of the window only if the handler has not already done so.
    if (plat::dialog_alive(window)) ourdisposdialog1(window);
    return 0;
}

bool finish_on_ok_cancel(DialogPtr window, std::uint32_t command, void (*harvest)(DialogPtr),
                         std::uint16_t* ok_selected) {
    if (command == cmd_ok) {
        // `harvest` runs before the flag is set. Any other command leaves *ok_selected untouched
        // and returns false. Nothing here disposes of the window.
        harvest(window);
        *ok_selected = 1;
    } else if (command == cmd_cancel) {
        *ok_selected = 0;
    }
    return command == cmd_ok || command == cmd_cancel;
}

bool close_on_ok_cancel(DialogPtr window, std::uint32_t command, bool (*accept)(DialogPtr), void (*after)()) {
    if (command == cmd_ok) {
        // A refused OK keeps the window open and reports the command as not taken.
        if (!accept(window)) return false;
        ourdisposdialog1(window);
        // `after` runs only once the window is gone.
        if (after) after();
        return true;
    }
    if (command == cmd_cancel) {
        ourdisposdialog1(window);
        return true;
    }
    return false;
}

ControlRef control0(DialogPtr window, int id) { return GrabCRef(window, 0, id); }

}  // namespace drav
