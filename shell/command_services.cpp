/*
 * Fills the command loop's table of services with the shell's routines, so the loop reaches
 * pointing, blinking, keys, dialogs and windows through it. The table is handed over in one call.
 */
#include "shell/command_services.h"

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "commands/interaction/blink.h"
#include "dialogs/common/select_accept.h"
#include "dialogs/settings/input_window.h"
#include "display/clipboard_window.h"
#include "platform/ui/events.h"
#include "platform/ui/windows.h"
#include "shell/dispatch.h"
#include "shell/key_ring.h"
#include "shell/loop_helpers.h"
#include "shell/next_event.h"
#include "shell/pointer_tracking.h"
#include "shell/window_layers.h"

namespace drav {

void install_loop_services() {
    LoopServices s;
    s.get_point = [](double* x, double* y, int snapmode) {
        const int key = get_point(x, y, snapmode);
        // The session ending the program ends the running command too, keeping its work.
        if (plat::termination_requested()) quit = 1;
        return key;
    };
    // start_blink_info always blinks blinkinfo; start_blink takes any routine.
    s.start_blink_info = [] { StartBlink(blinkinfo, 0); };
    s.start_blink = [](int (*routine)()) { StartBlink(routine, 0); };
    s.stop_blink = StopBlink;
    s.blink_on = blink_on;
    s.blink_off = blink_off;
    s.ref_moved = show_reference_point;
    s.esc_scan = esc_scan;
    s.setup_loop = setup_loop;
    s.look_for = look_for;
    s.is_double_click = isdoubleclick;
    // stuff_macch takes a pointer, so the key goes through its local copy.
    s.give_key = [](char key) { stuff_macch(&key); };
    s.button_pressed = button_pressed;
    s.select_accept = SelectAcceptWindow;
    s.clip_to_front = [] {
        // Only a shown clipboard window is brought forward; a hidden one stays hidden.
        if (clipCWindow && plat::window_visible(clipCWindow)) SelectDocument(clipCWindow);
    };
    set_loop_services(s);
}

}  // namespace drav
