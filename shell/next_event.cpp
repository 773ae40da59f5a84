#include "shell/next_event.h"

#include <utility>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_state.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "commands/interaction/marquee.h"
#include "display/clipboard_window.h"
#include "display/drawing_window.h"
#include "display/list_rest.h"
#include "display/screen.h"
#include "api/custom_event.h"
#include "files/library_window.h"
#include "files/recovery.h"
#include "store/record_changes.h"
#include "store/settings.h"
#include "store/settings_changes.h"
#include "store/undo.h"

namespace drav {

std::uint16_t snapidle = 1;
std::uint16_t windowidle = 1;

namespace {

std::int16_t savedoption = 0;
std::int16_t saveditem = 0;
plat::Window* savedPtr = nullptr;
plat::Point savedPt;

// Waits here are short so the idle loop does not spin, yet timers and
// signals are seen at once.
constexpr std::uint32_t pump_sleep_ticks = 6;
// The next pass only looks: taken by the first getevent, so waits nested in
// what that pass dispatches still sleep.
std::uint32_t next_sleep_ticks = pump_sleep_ticks;
// Objects of the list's rest recorded between two looks for input: a few
// milliseconds' work.
constexpr int rest_slice_objects = 400;

void replay(std::int16_t code, std::int16_t item) {
    if (code == pp_symbol) {
        symbolsingleclick(plat::window_port(savedPtr), &savedPt);
        return;
    }
    for (const PostponedClick& c : postponed_clicks())
        if (c.code == code) c.replay(item);
}

// Keeps (code, item) for replay and ends the running command, unless its
// owner is idle and may act at once.
int postpone_unless(std::uint16_t owner_idle, std::int16_t code, std::int16_t item) {
    if (owner_idle) return 0;
    savedoption = code;
    saveditem = item;
    quit = 1;
    return 1;
}

}  // namespace

ModuleEventFields module_fields(const plat::EventRecord& e) {
    return ModuleEventFields{static_cast<std::uint16_t>(e.what), e.message, e.when, e.where.v, e.where.h, e.modifiers};
}

void only_look_next(bool on) { next_sleep_ticks = on ? 0 : pump_sleep_ticks; }

std::int16_t postponed_code() { return savedoption; }
std::int16_t postponed_item() { return saveditem; }
void forget_postponed() { savedoption = saveditem = 0; }

void keep_change_before_wait() {
    // A kill while the wait lasts must find the mark true and the change in
    // the workfile. The settings go first: what they write into the
    // workfile is flushed below, and their verdict is in before the look
    // sets didsomething, or the mark would lag a wait behind. The mark
    // turns before the count reaches the header, which a recovery trusts
    // only under an unsaved mark.
    note_settings_changes();
    judge_record_changes(getidle() != 0);
    note_unsaved_work(didsomething != 0);
    keep_record_changes();
}

int getevent(int mask, plat::EventRecord* event) {
    if (savedoption != 0) {
        const std::int16_t code = savedoption;
        savedoption = 0;
        replay(code, saveditem);
        return 0;
    }
    keep_change_before_wait();
    std::uint32_t sleep = std::exchange(next_sleep_ticks, pump_sleep_ticks);
    // With no command running and no marquee marching, nothing changes until
    // something comes: input, a window's event or a timer (a blinking object
    // has one). The pointer's moves are events too.
    if (sleep == pump_sleep_ticks && getidle() && !ants_alive) sleep = plat::sleep_until_event;
    // The rest of the list's canvas is recorded while nothing else comes:
    // the pump only looks, and a slice follows each look that finds nothing.
    const bool rest = getidle() && list_rest_left() > 0;
    if (rest) sleep = 0;
    const bool came = plat::wait_next_event(static_cast<std::uint16_t>(mask & 0xFFFF), event, sleep);
    if (rest && !came) record_list_rest(rest_slice_objects);
    // The window manager's resize stands in for the grow box.
    if (graphwasinit && plat::take_resized(whichdrawWindow())) drawing_window_resized(whichdrawWindow());
    if (clipCWindow && plat::take_resized(clipCWindow)) growclip(clipCWindow);
    if (came) {
        const ModuleEventFields fields = module_fields(*event);
        custom_event(18, 0, 0, 0, "", &fields);
    }
    custom_event(11, 0, 0, 0, "", nullptr);
    return came ? 1 : 0;
}

int postpone_event(std::int16_t code, std::int16_t item) {
    if (!postpone_unless(getidle(), code, item)) return 0;
    addnum = tool_select_code;
    return 1;
}

int postpone_symbol(plat::Window* window, plat::Point* point) {
    if (getidle()) return 0;
    quit = 1;
    savedoption = pp_symbol;
    savedPtr = window;
    savedPt = *point;
    return 1;
}

int postpone_snap(std::int16_t code, std::int16_t item) { return postpone_unless(snapidle, code, item); }

int postpone_window(std::int16_t code, std::int16_t item) { return postpone_unless(windowidle, code, item); }

int isdoubleclick() {
    if (objopts && objopts->dblclick_mode) return (myEvent.modifiers & plat::optionKey) ? 1 : 0;
    const std::uint32_t dbl = plat::double_click_ticks();
    // Asleep on the queue, never spinning: the release and the second press come through it.
    plat::wait_for_event(plat::mUpMask, myEvent.when + dbl);
    plat::EventRecord up;
    if (!getevent(plat::mUpMask, &up)) return 0;
    const std::uint32_t deadline = up.when + dbl;
    const plat::Point target = up.where;
    plat::wait_for_event(plat::mDownMask, deadline);
    // A press too late or too far is a click of its own and stays queued for it.
    plat::EventRecord down;
    if (!plat::event_avail(plat::mDownMask, &down)) return 0;
    if (static_cast<std::int32_t>(down.when - deadline) > 0) return 0;
    // Within 11 pixels of where the first click was let go.
    const bool near = down.where.h >= target.h - 11 && down.where.h < target.h + 11 + 1 &&
                      down.where.v >= target.v - 11 && down.where.v < target.v + 11 + 1;
    if (!near) return 0;
    getevent(plat::mDownMask, &down);
    return 1;
}

}  // namespace drav
