/*
 * Runs the hatch palette: the person picks bounding objects, builds a boundary from them, then
 * hatches it with plain lines or a pattern, or measures its area. The palette is made once from
 * its nib and afterwards only hidden and shown. Its controls are enabled step by step as picks
 * (pick_number above 1) and boundary points (coor_number above 1) appear. Pick swaps controls 1 to
 * 7 for the pick face 8 to 15 and runs the pick loop. During the loop, modelessActive lets
 * finish_modeless confine clicks to the drawing and the palette, and Done or Cancel end it through
 * quit and aborted. Hooks from install_hatch_palette let idle changes and view commands hide and
 * reshow the palette.
 */
#include "shell/hatch_palette.h"

#include <algorithm>

#include "annotation/hatch_boundary.h"
#include "annotation/hatch_engine.h"
#include "annotation/hatch_pattern.h"
#include "annotation/hatch_picks.h"
#include "annotation/hatch_scratch.h"
#include "base/command_loop.h"
#include "base/idle.h"
#include "base/menu_items.h"
#include "base/messages.h"
#include "base/preferences.h"
#include "base/window_areas.h"
#include "base/window_places.h"
#include "commands/interaction/window_commands.h"
#include "dialogs/command_dialogs/hatch_dialog.h"
#include "dialogs/command_dialogs/hatch_pattern_dialog.h"
#include "dialogs/info/area_dialog.h"
#include "display/graphics_unit.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "shell/palettes.h"
#include "shell/properties_palette.h"
#include "store/files.h"
#include "store/idle_menus.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

plat::Dialog* windHatch = nullptr;
// Records the person's choice to show the palette. idle_rule and hide_for_view hide it without
// clearing this, so it can be reshown.
std::int16_t hatchWindVisible = 0;
std::int16_t modelessActive = 0;

namespace {

constexpr int c_new = 1, c_pick = 2, c_build = 3, c_hatch = 4, c_pattern = 5, c_area = 6, c_show = 7;
constexpr int c_whole = 8, c_part = 9, c_done = 10, c_back = 11, c_forward = 12, c_here = 13, c_cancel = 14,
              c_all = 15;
constexpr int err_no_memory = 69;
constexpr int msg_no_pattern_line = 5, msg_no_hatch_line = 6;  // table 409

// Returns null while the palette is not made, so every helper below does nothing then.
plat::DItem* control(int id) { return windHatch ? plat::find_control(windHatch, 0, id) : nullptr; }

// Hilite 255 means disabled and 0 enabled; enabled() treats a missing control as disabled.
void enable(int id, bool on) {
    if (plat::DItem* c = control(id)) plat::set_item_hilite(c, on ? 0 : 255);
}

bool enabled(int id) {
    plat::DItem* c = control(id);
    return c && plat::item_hilite(c) != 255;
}

void show_controls(int first, int last, bool on) {
    for (int i = first; i <= last; ++i)
        if (plat::DItem* c = control(i)) plat::set_item_visible(c, on);
}

// Picks are stored from index 1 and pick_number is one past the last: with pick_number 3, picks 1
// and 2 are highlighted.
void highlight_picks(std::int16_t on) {
    for (int i = 1; i < pick_number; ++i) showonoff(pick_at(i).index, on);
}

void show_selection(std::int16_t on) {
    // A group selection is shown as a whole; otherwise the current object is shown if its index is
    // valid.
    if (macgroup) showgroup(on);
    else if (okindx(&indx)) showonoff(indx, on);
}

// The Pick control follows the drawing: nothing drawn, nothing to pick.
void follow_objects() {
    const bool objects = there_are_objects() != 0;
    enable(c_pick, objects);
    if (!objects) {
        for (int id = c_build; id <= c_area; ++id) enable(id, false);
    }
}

// Run through the pick hook each time a pick is stored, so Build and Done come on with the first
// pick.
void picked_one() {
    enable(c_build, true);
    enable(c_done, true);
}

int hatch_size_preference() {
    PrefsRec prefs{};
    getprefs(&prefs);
    return prefs.hatch_size;
}

void run_pick_loop() {
    show_selection(0);
    // Done stays off until picked_one reports a pick; All needs a current group with members.
    enable(c_done, false);
    show_controls(c_new, c_show, false);
    show_controls(c_whole, c_all, true);
    enable(c_all, macgroup && objs_in_grp > 0);
    // Set before the loop so finish_modeless refuses clicks outside the drawing and this palette
    // while it runs.
    modelessActive = modeless_hatch;
    // The loop is a command: keys go to it, not to the idle program.
    const std::uint16_t was_idle = getidle();
    setidle(0);
    pick_objects();
    setidle(was_idle);
    show_controls(c_whole, c_all, false);
    show_controls(c_new, c_show, true);
    modelessActive = 0;
    // Done ends the loop by setting quit, so quit is cleared here before anything else reads it.
    quit = 0;
    enable(c_build, pick_number > 1);
}

void build_boundary() {
    // Building needs at least one pick. Boundary points then unlock Hatch and Area, and Pattern
    // only when hpatavail is 1.
    if (pick_number <= 1) return;
    highlight_picks(0);
    make_boundaries();
    if (coor_number > 1) {
        enable(c_hatch, true);
        enable(c_pattern, hpatavail == 1);
        enable(c_area, true);
    }
}

void plain_hatch() {
    if (coor_number <= 1) return;
    // If define_hatch returns false, the drawing is left untouched. Running out of memory for
    // init_lookat is reported with err_no_memory.
    if (!define_hatch()) return;
    if (!init_lookat()) {
        show_error(err_no_memory, 0);
        return;
    }
    watch_on();
    cur_stop();
    do_operation(32, 0, 0, 0, 0, 0, 0);
    // The object count taken before drawing tells whether any hatch line was added.
    const std::int16_t before = number_of_objects;
    draw_hatch(0);
    if (graphwasinit) setvalidrect(whichdrawWindow(), drawRect, 0);
    free_lookat();
    cur_go();
    watch_off();
    mess_clear();
    // An open line encloses nothing, a strip may lie between two lines:
    // said, or the person is left guessing.
    if (number_of_objects == before && !aborted && !quit) pr_hatmsg(msg_no_hatch_line);
}

void pattern_hatch() {
    if (coor_number <= 1) return;
    if (!get_hpattern()) return;
    if (!init_lookat()) {
        show_error(err_no_memory, 0);
    } else {
        watch_on();
        cur_stop();
        do_operation(32, 0, 0, 0, 0, 0, 0);
        const std::int16_t before = number_of_objects;
        make_hpattern();
        if (graphwasinit) setvalidrect(whichdrawWindow(), drawRect, 0);
        free_lookat();
        cur_go();
        watch_off();
        mess_clear();
        // Courses wider apart than the boundary leave it empty: said, or
        // the person is left guessing.
        if (number_of_objects == before && !aborted && !quit) pr_hatmsg(msg_no_pattern_line);
    }
    // Once a pattern was obtained, it is closed and dohat_pattern cleared on both paths, including
    // after a memory failure.
    close_hpattern();
    dohat_pattern = 0;
}

void idle_rule(int state) {
    if (!windHatch) return;
    // Pick follows the drawing at every change, not only when no hatch is under way.
    if (state) follow_objects();
    // While a hatch file is open, idle changes leave the palette's visibility alone. Otherwise it
    // hides when state is 0 and comes back when the person had it shown.
    if (hatch_open) return;
    if (state) {
        if (hatchWindVisible) plat::reshow_dialog(windHatch);
    } else if (hatchWindVisible) {
        plat::hide_dialog(windHatch);
    }
}

bool g_hidden_for_view = false;

void hide_for_view() {
    // Records whether the view command hid the palette, so only a palette that was on screen is
    // shown afterwards.
    g_hidden_for_view = windHatch && hatch_open && plat::dialog_visible(windHatch);
    if (g_hidden_for_view) plat::hide_dialog(windHatch);
}

void show_after_view() {
    if (g_hidden_for_view && windHatch) plat::show_dialog(windHatch);
    g_hidden_for_view = false;
}

void place_palette() {
    const plat::Rect b = plat::dialog_bounds(windHatch);
    plat::Point at = lastpnt[hatch_palette_pos];
    // A stored place with v 0 counts as none. For example, over a drawing window with top 40,
    // bottom 640, left 0, right 1000, a palette 200 wide and 300 high goes at top 40 + 300 / 3 =
    // 140, left 400, before clear_place and keep_on_screen adjust it.
    if (at.v == 0) {
        // As an alert stands on its window: centred across the drawing
        // window, a third of the room left above it.
        const int w = b.right - b.left, h = b.bottom - b.top;
        plat::Rect over = plat::screen_bounds();
        if (plat::Window* drawing = whichdrawWindow(); drawing && plat::window_visible(drawing))
            over = plat::window_bounds(drawing);
        at = clear_place(plat::Point{static_cast<std::int16_t>(over.top + std::max(0, over.bottom - over.top - h) / 3),
                                     static_cast<std::int16_t>(over.left + (over.right - over.left - w) / 2)},
                         w, h, windHatch);
    }
    at = keep_on_screen(at, b.right - b.left, b.bottom - b.top);
    plat::move_dialog(windHatch, at.h, at.v);
    placed_by_program(windHatch, place_palette);
}

}  // namespace

int sett_htch() { return SettingsHatch(); }

int SettingsHatch() {
    // The first call makes the palette from its nib, returning -1 if that fails; later calls
    // toggle it between hidden and shown.
    if (!windHatch) {
        std::string error;
        windHatch = plat::new_nib_window("drav", "Hatch palette", &error);
        if (!windHatch) return -1;
        place_palette();
        SetInitialDialogValues(windHatch);
        plat::show_dialog(windHatch);
        hatchWindVisible = 1;
        menu_marks_follow();
        return 0;
    }
    if (plat::dialog_visible(windHatch)) {
        const plat::Rect b = plat::dialog_bounds(windHatch);
        // Hiding stores the top-left corner in lastpnt, the place place_palette starts from.
        lastpnt[hatch_palette_pos] = plat::Point{b.top, b.left};
        plat::hide_dialog(windHatch);
        hatchWindVisible = 0;
    } else {
        // Before showing, Pick is brought in line with the drawing.
        follow_objects();
        plat::show_dialog(windHatch);
        hatchWindVisible = 1;
    }
    menu_marks_follow();
    return 0;
}

void SetInitialDialogValues(plat::Dialog* window) {
    // The Show box mirrors the sw_hatch_lines bit of swaper. enable() acts on windHatch, not on
    // window, so windHatch must be set before this is called.
    if (plat::DItem* c = plat::find_control(window, 0, c_show)) plat::set_item_value(c, (swaper & sw_hatch_lines) ? 1 : 0);
    enable(c_build, pick_number >= 2);
    enable(c_pick, there_are_objects() != 0);
    enable(c_hatch, false);
    enable(c_pattern, false);
    enable(c_area, false);
    show_controls(c_whole, c_all, false);
}

void hatch_palette_hit(int item) {
    if (!windHatch) return;
    if (item == plat::close_box_item) {
        HatchCloseEventHandlerProc();
        return;
    }
    // The hatch file is opened at the first hit after it was closed, even when the control hit
    // turns out to be disabled.
    if (!hatch_open) hatch_open = static_cast<std::uint16_t>(open_hatch_file());
    if (!enabled(item)) return;
    switch (item) {
    case c_new:
        // With nothing picked and no boundary there is nothing to forget, so nothing to ask.
        if (pick_number > 1 || coor_number > 1) init_picks_coors();
        // With no picks left, every control from Build to Area is switched off.
        if (pick_number == 1)
            for (int id = c_build; id <= c_area; ++id) enable(id, false);
        break;
    case c_pick:
        // No second pick loop starts while one is running, and none starts without objects.
        if (modelessActive != modeless_hatch && there_are_objects()) run_pick_loop();
        break;
    case c_build: build_boundary(); break;
    case c_hatch: plain_hatch(); break;
    case c_pattern: pattern_hatch(); break;
    case c_area: calculate(); break;
    case c_show: {
        const int on = plat::item_value(control(c_show));
        // Sets or clears sw_hatch_lines from the box, then redraws the window under the busy
        // cursor.
        swaper = static_cast<std::uint16_t>(on ? swaper | sw_hatch_lines : swaper & ~sw_hatch_lines);
        watch_on();
        show_new_window(1);
        watch_off();
        break;
    }
    // The pick-face controls act as the pick loop's typed keys would, through pic_key_options.
    case c_whole: pic_key_options('A'); break;
    case c_part:
        // While Part runs, the controls from Whole to Here are disabled, then enabled again.
        for (int id = c_whole; id <= c_here; ++id) enable(id, false);
        pic_key_options('P');
        for (int id = c_whole; id <= c_here; ++id) enable(id, true);
        break;
    // Done and Cancel only set quit or aborted; the running pick loop reads them.
    case c_done: quit = 1; break;
    case c_back: pic_key_options('<'); break;
    case c_forward: pic_key_options('>'); break;
    case c_here: pic_key_options('N'); break;
    case c_cancel: aborted = 1; break;
    case c_all: pic_key_options('G'); break;
    default: break;
    }
}

void HatchCloseEventHandlerProc() {
    if (!windHatch) return;
    // A running pick loop ends as Cancel would end it.
    if (modelessActive == modeless_hatch) aborted = 1;
    const plat::Rect b = plat::dialog_bounds(windHatch);
    // The place is kept before hiding, as in SettingsHatch.
    lastpnt[hatch_palette_pos] = plat::Point{b.top, b.left};
    plat::hide_dialog(windHatch);
    hatchWindVisible = 0;
    menu_marks_follow();
}

void hatch(int code) {
    // Code 14 only sets aborted and leaves the hatch file open. Any other code clears quit and
    // aborted and closes the file if it is open.
    if (code == 14) {
        aborted = 1;
        return;
    }
    if (code == 13) {
        const std::uint16_t was = getidle();
        setidle(0);
        quit = 1;
        setidle(was);
    }
    quit = aborted = 0;
    if (hatch_open) close_hatch();
}

int finish_modeless(int part, plat::Window* window, plat::Dialog* dialog) {
    switch (modelessActive) {
    case modeless_properties:
        // A click outside the palette, or on its close box, ends the typed property.
        if (!dialog || dialog != properties_palette() || part == plat::inGoAway) modelessActive = 0;
        return 1;
    case modeless_input:
        // Refusing here would swallow every click outside the input window.
        return 1;
    case modeless_hatch: {
        // During the pick loop, only clicks in the drawing's content or on the palette go on. Any
        // other click beeps and returns 0, and the caller drops it.
        const bool in_drawing = part == plat::inContent && graphwasinit && window == whichdrawWindow();
        const bool in_palette = dialog && dialog == windHatch;
        if (in_drawing || in_palette) return 1;
        plat::sys_beep();
        return 0;
    }
    default: return 1;
    }
}

void install_hatch_palette() {
    // Each hook hands a lower layer a function from this file: the hatch size from the
    // preferences, the stored-pick notice, the idle rule, and the view hide and show.
    set_hatch_size_source(hatch_size_preference);
    set_pick_stored_hook(picked_one);
    set_hatch_idle_rule(idle_rule);
    set_view_palette_hooks(hide_for_view, show_after_view);
}

}  // namespace drav
