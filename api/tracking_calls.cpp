// Talking to the user while a module's command runs: prompts, the busy
// cursor, drawing one object, the selection's markers, and the two loops
// that follow the mouse on the program's own pump and call back into the
// module on every step.
#include <cstring>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/window_places.h"
#include "display/graphics_unit.h"
#include "display/object_renderer.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "api/api_calls.h"
#include "api/call_frame.h"
#include "platform/ui/cursors.h"
#include "platform/ui/events.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"

namespace drav {

void api_print_message(std::int16_t table, std::int16_t index) { mac_pr_message(table, index); }

void api_clear_message() { mess_clear(); }

void api_set_watch(std::int16_t on) {
    if (on)
        watch_on();
    else
        watch_off();
}

void api_center_dialog(plat::Dialog* dialog) { center_the_dialog(dialog); }

void api_cursoroff() {
    plat::set_cursor(plat::Cursor::arrow);
    // Only a hidden system cursor had the cross-hair standing in for it.
    show_system_cursor();
}

void api_show_object(std::int16_t mode, std::int16_t index) {
    if (mode < mode_trace || mode > mode_xor) return;
    ApiFrame frame(index, 0);
    // XOR feedback is drawn between cursor moves: the cross-hair stays.
    if (mode != mode_xor) cur_stop();
    if (frame.ok()) {
        const std::uint16_t to_screen = drawtoscreen;
        drawtoscreen = 1;
        show(mode, &info);
        put_on_screen(index, clipped);
        drawtoscreen = to_screen;
    }
    if (mode != mode_xor) cur_go();
}

void api_showobj_pivotpoint(std::int16_t mode) {
    if (mode == 1) show_ogpivot(1);
    if (mode == 2) show_ogpivot(0);
}

void api_showobj_handlepoint(std::int16_t mode) {
    if (mode == 1) show_oghandle(1);
    if (mode == 2) show_oghandle(0);
}

namespace {

// The loops run as a command does: busy, with their own snapping; both are
// as they were when the loop ends.
class BusyLoop {
public:
    explicit BusyLoop(std::int16_t snap) : snap_(snap_on), idle_(getidle()) {
        snap_on = static_cast<std::uint16_t>(snap);
        setidle(0);
    }
    ~BusyLoop() {
        snap_on = snap_;
        setidle(idle_);
    }
    BusyLoop(const BusyLoop&) = delete;
    BusyLoop& operator=(const BusyLoop&) = delete;

private:
    std::uint16_t snap_;
    std::uint16_t idle_;
};

// The session ending the program ends the loop as a quit would.
void note_termination() {
    if (plat::termination_requested()) quit = 1;
}

}  // namespace

std::int16_t api_trackmouse(double* x, double* y, std::int16_t snap, ApiStepRoutine routine, std::int32_t data) {
    BusyLoop busy(snap);
    loop_setup();
    int result = 0;
    do {
        loop_pump(plat::everyEvent);
        note_termination();
        if (routine) {
            const int key = loop_osch_ready() ? loop_get_osch(1) : 0;
            double cx = last_x, cy = last_y;
            result = routine(&cx, &cy, static_cast<unsigned char>(key), data);
        }
    } while (!whatbutt && !quit && !result);
    if (x) *x = last_x;
    if (y) *y = last_y;
    if (whatbutt) return 0;
    if (quit) return 1;
    return static_cast<std::int16_t>(result);
}

std::int16_t api_blink_obj(std::int16_t index, std::int16_t snap, ApiStepRoutine routine, std::int32_t data) {
    // Only a live object can be drawn in XOR; anything else is given up at once.
    if (index < first_object_slot || index >= number_of_objects) return 1;
    // Read as the record stands now: the copy cache may hold its block from
    // before the object was added.
    std::int16_t live = 0;
    if (!api_getobj_valid(index, &live) || !live) return 1;

    BusyLoop busy(snap);
    // The caller's record is kept here, not in the call frame: the routine's
    // own calls open and close frames of theirs while the loop runs.
    const bool keep = prev_index != index && prev_index != -1;
    const ObjectRec kept = info;
    const std::int16_t kept_index = prev_index;
    char kept_text[textline_size];
    std::memcpy(kept_text, textline, sizeof kept_text);

    objok(index, 1);
    loop_start_blink_info();
    double last_px = 0, last_py = 0;
    int result = 0;
    do {
        loop_setup();
        double px = 0, py = 0;
        const int key = loop_get_point(&px, &py, 1);
        note_termination();
        if (px != last_px || py != last_py || key) {
            loop_blink_off();
            if (routine) result = routine(&px, &py, static_cast<unsigned char>(key), data);
            loop_blink_on();
            last_px = px;
            last_py = py;
        }
    } while (!accepted && !quit && !result);
    loop_stop_blink();

    if (keep) {
        if (modified && prev_index >= 0) put_info(prev_index);
        info = kept;
        prev_index = kept_index;
        modified = 0;
        std::memcpy(textline, kept_text, sizeof textline);
    }
    if (accepted) return 0;
    if (quit) return 1;
    return static_cast<std::int16_t>(result);
}

}  // namespace drav
