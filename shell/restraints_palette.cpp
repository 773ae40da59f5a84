/*
 * Runs the restraints palette, a dialog of squares whose first items set the lock mode and whose
 * later items choose how points snap, and keeps its highlights in step with the lock and snap
 * state. A click comes in through dorestraints, which either postpones it (setting resnap) or
 * hands it to restraint_singleclick. That sets locknum or snapnum, redraws, and for snap items
 * calls ch_snap, which saves the drawing state, switches misc_defs.snap_mode and, for object and
 * crossing snaps, runs a pick loop. When a pick does not take, palette and mode fall back to
 * prevsnapmode; install_restraints_palette hands these routines to the hooks through which other
 * parts reach them.
 */
#include "shell/restraints_palette.h"

#include <cstring>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/menu_items.h"
#include "base/messages.h"
#include "base/paths.h"
#include "base/restraint_hook.h"
#include "base/tool_options.h"
#include "base/window_places.h"
#include "commands/edit/crossing_picks.h"
#include "commands/interaction/blink.h"
#include "commands/interaction/pointer_input.h"
#include "dialogs/common/dialog_helpers.h"
#include "dialogs/restraints/restraint_windows.h"
#include "display/display_list.h"
#include "display/drawing_window.h"
#include "display/graphics_unit.h"
#include "display/object_find.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/core/raster.h"
#include "platform/ui/menus.h"
#include "platform/ui/palette_keys.h"
#include "platform/ui/windows.h"
#include "shell/loop_helpers.h"
#include "shell/message_palette.h"
#include "shell/next_event.h"
#include "shell/palettes.h"
#include "shell/tool_palette.h"
#include "store/files.h"
#include "store/held_object.h"
#include "store/idle_menus.h"
#include "store/object_snap.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"

namespace drav {

// The open palette, null while it is closed; sett_restraints creates and disposes of it.
plat::Dialog* locDPtr = nullptr;
// The highlighted lock item; restraint_singleclick writes objopts->lock_mode only when the clicked
// item differs from this.
std::int16_t locknum = lock_free_item;
// Set when a click was postponed through postpone_snap; the next restraint_singleclick then calls
// setup_loop and clears it.
std::uint16_t resnap = 0;

namespace {

constexpr int pp_restraint_code = 5;
constexpr int prompt_pick_snap_object = 9;
constexpr int key_esc = 27, key_next = 'N', key_quit = 'Q';
constexpr int msg_grid_without_spacing = 81;

// Set while the palette only follows the stored snap mode.
bool g_following = false;

// A grid of spacing 0 has no points to snap to: grid snap is not taken.
bool refuse_grid_snap(int item) {
    // Both spacings must be nonzero; while markrestraints follows the stored mode the grid item
    // passes without the message.
    if (item != snap_grid_item || g_following || (grid_data.x_spacing != 0 && grid_data.y_spacing != 0)) return false;
    pr_miscmsg(msg_grid_without_spacing);
    return true;
}

// Indexed directly by item number, from first_restraint to last_restraint, and loaded on the first
// draw of any square.
ToolIcon g_icons[last_restraint + 1];
bool g_icons_loaded = false;

// The last object pick was a click that took an object, at this pixel of
// the drawing port.
bool g_picked_by_click = false;
// The pixel position (mselx, msely) that restraint_singleclick replays into update_mouse.
double g_pick_h = 0, g_pick_v = 0;

// Invalidates the whole dialog, so every square is drawn again through fill_restraint_square with
// the current highlights.
void redraw_palette() {
    if (!locDPtr) return;
    const plat::Port* port = plat::dialog_port(locDPtr);
    plat::invalidate_dialog_rect(locDPtr, plat::Rect{0, 0, static_cast<std::int16_t>(port->height()),
                                                     static_cast<std::int16_t>(port->width())});
}

// The snap item of a snap code (5 is object snap onto the outline).
int item_of_code(int code) {
    static constexpr int items[6] = {snap_fraction_item, snap_increment_item, snap_grid_item,
                                     snap_points_item,   snap_crossing_item,  snap_outline_item};
    // A code outside 0..5 gives 0, which callers take as no item.
    return code >= 0 && code <= 5 ? items[code] : 0;
}

// The mode a pick returns to: the current one when it is a plain one.
void remember_prevsnapmode() {
    // A current mode in the range snap_fraction..snap_grid becomes prevsnapmode; otherwise
    // prevsnapmode stays if it is increment or grid, and anything else becomes snap_fraction.
    const std::int16_t m = misc_defs.snap_mode;
    if (m >= snap_fraction && m <= snap_grid)
        prevsnapmode = m;
    else if (prevsnapmode != snap_increment && prevsnapmode != snap_grid)
        prevsnapmode = snap_fraction;
}

void take_snap_object(std::int16_t n, double x, double y) {
    // snaprec stays the index of the snap object: a later pick's search starts there, and a pick
    // left with Q takes its points again.
    snaprec = n;
    get_info(n);
    *snap_obj = info;
    info_setup_snap(*snap_obj, msnap_pts, x, y);
}

// Which items moved does not matter: the whole palette is redrawn.
void moved_snap_item(int old_item, int new_item) {
    (void)old_item;
    (void)new_item;
    redraw_palette();
}

// Its kept place, or below the tools, never over them.
void place_restraints() {
    const plat::Point saved = lastpnt[restraints_palette_pos];
    // A kept place whose v is 0 counts as none; usewindow writes 0,0 for a place that lies off
    // screen.
    if (saved.v == 0) {
        const plat::Rect b = plat::dialog_bounds(locDPtr);
        const int w = b.right - b.left, h = b.bottom - b.top;
        plat::Point p = palette_default_place(3, 239, w, h, locDPtr);
        if (addDPtr) {
            const plat::Rect tools = plat::dialog_bounds(addDPtr);
            const plat::Rect here{p.v, p.h, static_cast<std::int16_t>(p.v + h), static_cast<std::int16_t>(p.h + w)};
            // When it would overlap the tools, it moves to just below their bottom with both frame
            // margins added, and clear_place then settles the final place.
            if (frames_meet(here, tools)) {
                const plat::Rect m = plat::frame_margins();
                p = clear_place(plat::Point{static_cast<std::int16_t>(tools.bottom + m.bottom + m.top + 1), p.h}, w, h,
                                locDPtr);
            }
        }
        plat::move_dialog(locDPtr, p.h, p.v);
    } else {
        plat::move_dialog(locDPtr, saved.h, saved.v);
    }
    // Registered so the program can run this same placement again later.
    placed_by_program(locDPtr, place_restraints);
}

}  // namespace

void restraint_snap_item(int item) {
    // Item 0 or the current item change nothing and cost no redraw.
    if (item == 0 || item == snapnum) return;
    snapnum = static_cast<std::int16_t>(item);
    redraw_palette();
}

void fill_restraint_square(plat::Dialog* dialog, int item) {
    // Draw procedure of each square; a call for another dialog or a non-restraint item does
    // nothing.
    if (!dialog || dialog != locDPtr || item < first_restraint || item > last_restraint) return;
    if (!g_icons_loaded) {
        for (int i = first_restraint; i <= last_restraint; ++i) g_icons[i] = load_palette_icon("restraint", i, 1);
        g_icons_loaded = true;
    }
    draw_icon_square(dialog, item, g_icons[item]);
    // Inversion marks both the current lock item and the current snap item.
    if (item == locknum || item == snapnum) invert_item(dialog, item);
}

void sett_restraints() {
    // A call while open closes the palette, keeping its top-left in lastpnt for the next opening.
    if (locDPtr) {
        const plat::Rect b = plat::dialog_bounds(locDPtr);
        lastpnt[restraints_palette_pos] = plat::Point{b.top, b.left};
        plat::dispose_dialog(locDPtr);
        locDPtr = nullptr;
        menu_marks_follow();
        return;
    }
    std::string error;
    locDPtr = plat::new_dialog(restraints_palette_id, &error);
    // When the dialog cannot be made the palette stays closed.
    if (!locDPtr) return;
    menu_marks_follow();
    place_restraints();
    for (int i = first_restraint; i <= last_restraint; ++i)
        plat::set_draw_proc(plat::dialog_item(locDPtr, i), fill_restraint_square);
    plat::show_dialog(locDPtr);
}

void dorestraints(int item) {
    if (!locDPtr) return;
    // A double click opens the item's settings window instead.
    if (isdoubleclick()) {
        restraint_doubleclick(item);
        return;
    }
    // A postponed click is applied later; resnap asks for the command's loop to be set up again
    // then.
    if (postpone_snap(pp_restraint_code, static_cast<std::int16_t>(item))) {
        resnap = 1;
        return;
    }
    restraint_singleclick(item);
}

void restraint_singleclick(int item) {
    if (item < first_restraint || item > last_restraint) return;
    // Items up to lock_step_item are locks, and the lock mode is the item's offset from
    // first_restraint, so the first item is mode 0.
    if (item <= lock_step_item) {
        // A lock set elsewhere (4 or 5 during a rotation) stays when the
        // highlighted item is clicked again.
        if (locknum != item && objopts) objopts->lock_mode = static_cast<std::int16_t>(item - first_restraint);
        locknum = static_cast<std::int16_t>(item);
        redraw_palette();
        return;
    }
    if (refuse_grid_snap(item)) {
        redraw_palette();
        if (resnap) setup_loop();
        resnap = 0;
        return;
    }
    // Saved because the pick prompt overwrites the message line, and written back near the end.
    char message[256] = {};
    RetrieveCStringMessage(message);
    // Only a running command takes the pick's click as its point.
    const bool in_command = !getidle();
    bool click_again = false;
    snapnum = static_cast<std::int16_t>(item);
    redraw_palette();
    // Plain modes switch at once; ch_snap's case numbers are the item numbers less 5.
    if (item == snap_fraction_item || item == snap_increment_item || item == snap_grid_item) {
        ch_snap(item - 5);
    } else if (getidle()) {
        if (macgroup)
            showgroup(0);
        else
            showonoff(indx, 0);
        ch_snap(item - 5);
        if (macgroup)
            showgroup(1);
        else
            showonoff(indx, 1);
    } else {
        // Inside a command the pick reads records into info, textline and prev_index; the
        // command's own are copied out and put back when a record was in hand (prev_index not -1).
        const ObjectRec saved = info;
        char saved_text[textline_size];
        std::memcpy(saved_text, textline, sizeof saved_text);
        const std::int16_t saved_index = prev_index;
        g_picked_by_click = false;
        ch_snap(item - 5);
        if (saved_index != -1) {
            get_info(saved_index);
            info = saved;
            std::memcpy(textline, saved_text, sizeof saved_text);
        }
        // Placing a symbol's handle keeps the snap for its own click.
        click_again = in_command && item == snap_points_item && g_picked_by_click &&
                      misc_defs.snap_mode == snap_object && !movehandle;
    }
    // The mode is not what the item asks for, as when an object pick found nothing or was left
    // with Esc; palette and mode return to prevsnapmode, or only the mode when that mode has no
    // item.
    const bool missed = (snapnum == snap_crossing_item && misc_defs.snap_mode != snap_crossing) ||
                        ((snapnum == snap_points_item || snapnum == snap_outline_item) &&
                         misc_defs.snap_mode != snap_object);
    if (missed) {
        const int back = snap_item_of_mode(prevsnapmode);
        if (back != 0) snapnum = static_cast<std::int16_t>(back);
        redraw_palette();
        misc_defs.snap_mode = prevsnapmode;
    }
    DisplayCStringMessage(message);
    if (resnap) setup_loop();
    resnap = 0;
    // The click that picked the object is the running command's next point
    // too: it lands on the snap point and spends the one-shot snap, so the
    // command follows the pointer again after it.
    if (click_again) update_mouse(g_pick_h, g_pick_v, 1);
}

void restraint_doubleclick(int item) {
    // Both highlights are saved so the item shows as current only while its window runs.
    const std::int16_t keep_lock = locknum, keep_snap = snapnum;
    bool opened = true;
    switch (item) {
    case lock_step_item:
        locknum = lock_step_item;
        redraw_palette();
        ShowRotationWindow();
        break;
    case snap_crossing_item:
        snapnum = snap_crossing_item;
        redraw_palette();
        ShowIntersectionWindow();
        break;
    case snap_increment_item:
        snapnum = snap_increment_item;
        redraw_palette();
        ShowIncrementWindow();
        break;
    case snap_grid_item:
        snapnum = snap_grid_item;
        redraw_palette();
        ShowGridWindow();
        break;
    default: opened = false; break;
    }
    if (opened) aborted = 0;
    // The item shows highlighted only while its window is open.
    locknum = keep_lock;
    snapnum = keep_snap;
    redraw_palette();
    // The item is then taken as a single click would be, or postponed like one.
    if (postpone_snap(pp_restraint_code, static_cast<std::int16_t>(item)))
        resnap = 1;
    else
        restraint_singleclick(item);
}

// Sets the palette from misc_defs.snap_mode, where object snap with snap_eqn set is code 5;
// g_following keeps refuse_grid_snap quiet meanwhile.
void markrestraints() {
    if (!locDPtr) return;
    int code = misc_defs.snap_mode;
    if (code == snap_object && snap_eqn) code = 5;
    const int item = item_of_code(code);
    g_following = true;
    if (item != 0) restraint_singleclick(item);
    g_following = false;
}

// n is 1 fraction, 2 crossing, 3 increment, 4 grid, 5 object snap and 6 object snap with snap_eqn;
// crossing and object modes are set only when objects exist and their pick succeeds, otherwise the
// mode stays as it was.
void ch_snap(int n) {
    const std::int16_t keep_mode = gdrawmode, keep_pat = gdrawpat;
    plat::PortSaver port_saver;
    setdrawmode(1);
    setdrawpat(0);
    const std::uint16_t keep_idle = getidle();
    setidle(0);
    blink_off();
    HeldObject held;
    held.keep();
    aborted = quit = 0;
    snapidle = 0;
    save_params();
    // Saved and restored around nomore_object_snap so the earlier snap object's index survives for
    // the next pick.
    const std::int16_t keep_snaprec = snaprec;
    nomore_object_snap();
    snaprec = keep_snaprec;
    switch (n) {
    case 1: misc_defs.snap_mode = snap_fraction; break;
    case 2:
        if (there_are_objects() && intr_snap_selected()) misc_defs.snap_mode = snap_crossing;
        break;
    case 3: misc_defs.snap_mode = snap_increment; break;
    case 4: misc_defs.snap_mode = snap_grid; break;
    case 5:
    case 6:
        snap_eqn = n == 6 ? 1 : 0;
        if (there_are_objects() && object_snap_selected()) misc_defs.snap_mode = snap_object;
        break;
    default: break;
    }
    // Taken before rstore_params; afterwards a quit or Esc during the pick is passed on as quit.
    const bool ended = quit || aborted;
    rstore_params(1, 1);
    snapidle = 1;
    if (ended) quit = 1;
    if (!ingrpdrag) held.put_back();
    setidle(keep_idle);
    setdrawmode(keep_mode);
    setdrawpat(keep_pat);
}

// Keys during an object pick: N asks find_object for the next object, Q quits and Esc aborts.
void snap2_key_options(int key, std::uint16_t* next) {
    switch (key) {
    case key_next: *next = 1; break;
    case key_quit: quit = 1; break;
    case key_esc: aborted = 1; break;
    default: break;
    }
}

int object_snap_selected() {
    std::uint16_t next = 0;
    // A crossing mode gives way to prevsnapmode before the pick starts.
    if (misc_defs.snap_mode == snap_crossing) misc_defs.snap_mode = prevsnapmode;
    pr_miscmsg(prompt_pick_snap_object);
    setup_loop();
    double x = 0, y = 0;
    do {
        const int key = get_point(&x, &y, 0);
        if (look_for(key)) snap2_key_options(key, &next);
    } while (!accepted && !aborted && !quit && !next);
    if (accepted || next) {
        // Where the click was, for the running command (restraint_singleclick).
        const bool clicked = accepted && !next;
        const double h = mselx, v = msely;
        set_valid_objects();
        // The search starts at the current snap object, or at the last valid object when there is
        // none (-1).
        std::int16_t start = snaprec == -1 ? static_cast<std::int16_t>(last_valid_indx()) : snaprec;
        if (!find_object(&start, x, y, next)) return 0;
        take_snap_object(start, x, y);
        remember_prevsnapmode();
        g_picked_by_click = clicked;
        g_pick_h = h;
        g_pick_v = v;
        return 1;
    }
    if (quit && snaprec >= first_object_slot) {
        // The earlier snap object stays, its points taken again.
        take_snap_object(snaprec, x, y);
        remember_prevsnapmode();
        return 1;
    }
    return 0;
}

// Called from install_floor_hooks before the palette exists; restraint_open opens the palette only
// while it is closed.
void install_restraints_palette() {
    set_snap_palette(moved_snap_item);
    set_mark_restraints(markrestraints);
    set_restraint_click(restraint_singleclick);
    set_restraint_open([] {
        const plat::PalettesLeaveKeys keys_stay;
        if (!locDPtr) sett_restraints();
    });
}

}  // namespace drav
