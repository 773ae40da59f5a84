/*
 * Routes mouse and key events to windows, palettes and the drawing. Handle_mouse_down sorts a
 * press by window part. Handle_content sends a content click to the drawing, the symbol library,
 * the clipboard or an extension palette. A click in the drawing becomes a scroll, a handle or
 * pivot drag, a pick or a marquee. Handle_keys tries, in this order: field editing, abort while
 * watching, the key-equivalent table, option-letter menu mnemonics, command keys, then palette
 * typing, Delete and Return. Whatever is left goes to the key ring while a command runs.
 * Everything reads the shared myEvent.
 */
#include "shell/dispatch.h"
#include "shell/debug_window.h"

#include <cctype>

#include "base/command_loop.h"
#include "base/idle.h"
#include "commands/edit/drag_outline.h"
#include "commands/edit/modify.h"
#include "commands/interaction/blink.h"
#include "commands/interaction/marquee.h"
#include "commands/interaction/pointer_input.h"
#include "dialogs/common/dialog_helpers.h"
#include "dialogs/common/modeless_windows.h"
#include "dialogs/properties/props_geom.h"
#include "dialogs/settings/input_window.h"
#include "display/clipboard_window.h"
#include "display/drawing_window.h"
#include "display/graphics_unit.h"
#include "display/list_replay.h"
#include "display/object_find.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "display/view_commands.h"
#include "api/custom_event.h"
#include "files/library_window.h"
#include "platform/core/clock.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus.h"
#include "platform/ui/palette_keys.h"
#include "shell/clipboard_menu.h"
#include "shell/construct_palette.h"
#include "shell/dimension_palette.h"
#include "shell/hatch_palette.h"
#include "shell/key_equivalents.h"
#include "shell/key_ring.h"
#include "shell/loop_helpers.h"
#include "shell/main_loop.h"
#include "shell/message_palette.h"
#include "shell/next_event.h"
#include "shell/palettes.h"
#include "shell/pointer_tracking.h"
#include "shell/properties_palette.h"
#include "shell/restraints_palette.h"
#include "shell/tool_palette.h"
#include "shell/window_layers.h"
#include "shell/window_palette.h"
#include "store/files.h"
#include "store/group_build.h"
#include "store/levels.h"
#include "store/object_snap.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/strings.h"
#include "store/symbol_library.h"
#include "store/undo.h"

namespace drav {

namespace {

// Index of the last key-equivalent match, or -1 when the last key matched none.
int g_last_equivalent = -1;

constexpr int ch_backspace = 8, ch_delete = 127, ch_enter = 3, ch_return = 13, ch_esc = 27;
constexpr int ch_debug = 235;

bool inside(const plat::Rect& r, plat::Point p) {
    return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

bool palette_like(plat::Window* w) { return isPallette(w) || isAPIPallette(w); }

// Events 12-15 name the palette by its reference, upper half first.
void announce_palette(std::int16_t code, plat::Window* window) {
    const auto ref = reinterpret_cast<std::uintptr_t>(window);
    // The upper half is bits 16 to 31 of the reference, the lower half bits 0 to 15.
    custom_event(code, static_cast<std::int16_t>(ref >> 16), static_cast<std::int16_t>(ref), 0, "", nullptr);
}

// Puts object n into the group or takes it out, its highlight following; a
// text whose string runs on into the next record takes that record along.
void set_member(std::int16_t n, std::int16_t on) {
    put_in_group(n, on);
    get_info(n);
    const bool continued = obj_kind(info) == ok_text && text_continued(info);
    showonoff(n, on);
    // The next record joins or leaves the group too, but only n's highlight is changed.
    if (continued) put_in_group(n + 1, on);
}

// A shift-click outside group mode extends the selection on screen: the
// group starts as the object shown as current, alone, not as whatever an
// earlier group left behind unseen.
void group_from_current() {
    const std::int16_t was = indx;
    std::int16_t current = was;
    // True only when objects exist, the current item is indx, and okindx leaves it unchanged.
    const bool had = there_are_objects() && currentitem == was && okindx(&current) && current == was;
    do_operation(op_group_mode, 0, 0, 0, 0, 0, 0);
    showgroup(0);
    clear_group();
    if (had) set_member(current, 1);
}

// Menus open by their letter only while a person could open them with the
// mouse: no command running, no modal dialog in front.
bool menus_usable() { return getidle() && !plat::modal_running(); }

// Requires idle, no modal dialog and a letter or digit. The menu state is brought up to date
// before the menu opens.
bool open_menu_by_letter(int key) {
    if (!menus_usable() || !std::isalnum(key)) return false;
    checkpht();
    dim_menuoptions();
    return plat::open_menu_with_mnemonic(static_cast<char>(key)) != 0;
}

}  // namespace

int last_key_equivalent() { return g_last_equivalent; }

bool program_key_in_palette(const plat::EventRecord& e) {
    if (!e.dialog || (e.what != plat::keyDown && e.what != plat::autoKey)) return false;
    const int key = static_cast<int>(e.message & 0xFF);
    const bool cmd = (e.modifiers & plat::cmdKey) != 0;
    // The key table's function keys act wherever they are typed.
    if (key == plat::ch_function) return true;
    // Option with a letter or digit, but without Command or Control, is a menu mnemonic.
    if ((e.modifiers & plat::optionKey) && !cmd && !(e.modifiers & plat::controlKey))
        return menus_usable() && std::isalnum(key);
    // Return or Enter in the input window, only on the first key-down and without Command.
    return e.dialog == windInput && e.what == plat::keyDown && !cmd && (key == ch_enter || key == ch_return);
}

plat::Dialog* typing_palette() {
    plat::Dialog* d = plat::pressed_dialog();
    if (!d || !plat::dialog_alive(d) || !plat::dialog_visible(d)) return nullptr;
    // Only the input window and the properties palette take typing, and only while alive and
    // visible.
    return d == windInput || d == properties_palette() ? d : nullptr;
}

void forget_typing_palette() { plat::forget_pressed_dialog(); }

void Handle_mouse_down() {
    if (graphwasinit) erasemarquee(drawCWindow);
    plat::Window* window = myEvent.window;
    std::int16_t part = myEvent.part;
    if (!window) {
        window = plat::find_window(myEvent.where);
        // When the event names no window, the window under the point is found, and a hit counts as
        // a content click.
        part = window ? plat::inContent : plat::inDesk;
    }
    // While watching, a press only erases the marquee.
    if (watchon) return;
    if (!finish_modeless(part, window, nullptr)) return;
    switch (part) {
    case plat::inContent:
        if (!activeLayer) FixActivate();
        if (!palette_like(window)) {
            // A click in a document's content brings that document forward before the palettes are
            // rearranged.
            if (isDocument(window) && window != firstDocument()) SelectDocument(window);
            ArrangeFP2();
            FixActivate();
        }
        Handle_content(window);
        break;
    case plat::inDrag:
        if (!(myEvent.modifiers & plat::cmdKey) && window != plat::front_window()) {
            if (palette_like(window))
                ourSelectWindow(window);
            else if (window != firstDocument())
                SelectDocument(window);
        } else {
            if (!activeLayer) FixActivate();
            ourSelectWindow(window);
        }
        ArrangeFP2();
        FixActivate();
        break;
    case plat::inGrow:
        // An extension palette's module sizes it.
        if (isAPIPallette(window)) {
            announce_palette(14, window);
            break;
        }
        // The window manager resizes; the pump then does what the grow box does.
        ourSelectWindow(window);
        ArrangeFP2();
        FixActivate();
        break;
    case plat::inGoAway:
        nomore_window(window);
        ArrangeFP2();
        FixActivate();
        break;
    case plat::inZoomIn:
    case plat::inZoomOut:
        if (isAPIPallette(window)) {
            announce_palette(15, window);
        } else if (graphwasinit && window == whichdrawWindow()) {
            cur_stop();
            zoomdrawing(window, part);
            cur_go();
        } else if (window == clipCWindow) {
            cur_stop();
            zoomclip(window, part);
            cur_go();
        }
        break;
    default:
        break;
    }
}

void Handle_content(plat::Window* window) {
    if (!window) return;
    const plat::Rect b = plat::window_bounds(window);
    // Global to window-local, by subtracting the window's top-left.
    const plat::Point local{static_cast<std::int16_t>(myEvent.where.v - b.top),
                            static_cast<std::int16_t>(myEvent.where.h - b.left)};
    if (graphwasinit && window == whichdrawWindow()) {
        handle_drawing_content(drawCWindow, local);
    } else if (graphwasinit && window == whichsymbWindow()) {
        plat::Point at = local;
        handle_symbol_content(window, &at);
    } else if (window == clipCWindow) {
        handle_clip_content(plat::window_port(clipCWindow), local);
    } else if (isAPIPallette(window)) {
        SelectPallette(window);
        const ModuleEventFields fields = module_fields(myEvent);
        const auto ref = reinterpret_cast<std::uintptr_t>(window);
        custom_event(13, static_cast<std::int16_t>(ref >> 16), static_cast<std::int16_t>(ref), 0, "", &fields);
    } else {
        // Palette dialogs report their item hits through the pump (dialog_select, doevent).
        SelectPallette(window);
    }
}

void handle_drawing_content(plat::Port* port, plat::Point point) {
    plat::PortSaver saver(port);
    if (!inside(drawRect, point)) {
        plat::Rect strip;
        get_biofrect(&strip, whichdrawWindow());
        // Buttons are numbered from 1 across the strip. With a width of 20, a press at h = 45 is
        // button 3.
        if (inside(strip, point)) dowindow(point.h / window_button_width + 1);
        // An arrow or a page area steps the view while it is held; the view
        // follows a dragged thumb when it is let go.
        plat::Control* bar = nullptr;
        const std::int16_t part = plat::find_control(whichdrawWindow(), point, &bar);
        if (bar && part == plat::inThumb)
            drawing_thumb(bar, point);
        else if (bar && part >= plat::inUpButton && part <= plat::inPageDown)
            plat::track_control(bar, part, scrollAction);
        return;
    }
    // While a command runs and quit is set, the click is dropped.
    if (!getidle() && quit) return;
    setup_loop();
    update_mouse(point.h, point.v, 1);
    // Idle: the click registers now, at its own point.
    if (getidle()) update_cursor();
    update_ref(last_x, last_y);
    update_status_line();
    // Past this point only idle clicks select or drag.
    if (!getidle()) return;  // the running command takes the click
    if (!okindx(&indx)) return;
    // A press on the selection's handle or pivot marker drags it.
    if (!(macgroup ? ghp_isnull() : ohp_isnull())) {
        if (inside(handRect, point)) {
            hp_drag(0, 1);
            return;
        }
        if (inside(pivotRect, point)) {
            hp_drag(1, 1);
            return;
        }
    }
    set_valid_objects();
    // Under object or crossing snap the search starts at the snap object.
    std::int16_t found = indx;
    if ((misc_defs.snap_mode == 3 || misc_defs.snap_mode == 4) && snaprec >= first_object_slot)
        found = static_cast<std::int16_t>(snaprec - 1);
    const bool hit = find_object(&found, last_x, last_y, 0) != 0;
    if (!hit || get_LevelLocked(info.b[obj::level]))
        marquee_selection(port, point);
    else
        pick_object(found);
}

void marquee_selection(plat::Port* port, plat::Point press) {
    // Screen rows grow downward, so y is flipped against ydots before conversion to world units.
    double x1 = press.h + viewport.xl, y1 = ydots - press.v + viewport.yb;
    screen_world(&x1, &y1);
    // A plain click on empty space selects nothing: the button came up
    // within the double-click time.
    const std::uint32_t until = myEvent.when + plat::double_click_ticks();
    plat::EventRecord up;
    bool released = false;
    // Signed differences keep the comparison right when the tick count wraps.
    while (static_cast<std::int32_t>(plat::ticks() - until) < 0) {
        if (plat::wait_next_event(plat::mUpMask, &up, 1)) {
            // A release before the deadline is a plain click, which leaves the selection alone.
            if (static_cast<std::int32_t>(up.when - until) < 0) return;
            released = true;
            break;
        }
        // A typed character or a termination request also ends the wait without selecting.
        if (globalch || plat::termination_requested()) return;
    }
    const std::uint16_t was_group = macgroup, screen = drawtoscreen;
    const std::int16_t mode = gdrawmode, pat = gdrawpat;
    // Group mode is forced for the fence and restored at the end.
    macgroup = 1;
    port->set_clip(drawRect);
    // The marquee's far corner is where the button is let go.
    plat::Point end = createmarquee(port, press);
    if (released) {
        const plat::Rect b = plat::window_bounds(whichdrawWindow());
        // The button came up after the deadline, so the release point in window coordinates
        // replaces createmarquee's end.
        end = plat::Point{static_cast<std::int16_t>(up.where.v - b.top), static_cast<std::int16_t>(up.where.h - b.left)};
        marquee_to(port, press, end);
    }
    port->set_clip(port->port_rect());
    double x2 = end.h + viewport.xl, y2 = ydots - end.v + viewport.yb;
    screen_world(&x2, &y2);
    // A marquee ending outside the drawing area selects nothing.
    if (!inside(drawRect, end)) aborted = 1;
    grpchanged = 0;
    if (!aborted) {
        drawtoscreen = 1;
        // Without Shift the old group is hidden and cleared; with Shift the fence adds to it.
        if (!(myEvent.modifiers & plat::shiftKey)) {
            showgroup(0);
            clear_group();
        }
        const std::uint16_t was_adding = adding;
        adding = 1;
        // TODO(subset) subset = 0 for the fence
        watch_on();
        cur_stop();
        // Corners are put in order, so a marquee dragged in any direction gives the same fence.
        setfindfence(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), 5);
        cur_go();
        watch_off();
        adding = was_adding;
    }
    setdrawmode(mode);
    setdrawpat(pat);
    drawtoscreen = screen;
    set_group_limits();
    setidle(1);
    if (plat::Window* w = whichdrawWindow()) plat::validate_rect(w, drawRect);
    macgroup = was_group;
    // When the fence changed the group outside group mode, group mode is switched on.
    if (grpchanged && !was_group) do_operation(op_group_mode, 0, 0, 0, 0, 0, 0);
}

void pick_object(std::int16_t found) {
    const std::uint16_t screen = drawtoscreen;
    drawtoscreen = 1;
    reset_undo();
    const bool shift = (myEvent.modifiers & plat::shiftKey) != 0;
    // Shift outside group mode first makes the current object the start of a new group.
    if (!macgroup && shift) group_from_current();
    indx = found;
    showcurrent(indx);
    if (macgroup && there_are_objects()) {
        // In group mode Shift toggles membership and a plain click adds.
        const std::int16_t on = shift ? static_cast<std::int16_t>(!get_in_group(indx)) : std::int16_t{1};
        set_member(indx, on);
        set_group_limits();
        setidle(1);
    }
    const plat::EventRecord down = myEvent;
    const ModuleEventFields fields = module_fields(down);
    if (!isdoubleclick()) {
        custom_event(5, indx, 0, static_cast<std::int16_t>(down.modifiers), "", &fields);
    } else {
        custom_event(5, indx, 1, static_cast<std::int16_t>(down.modifiers), "", &fields);
        // A double click opens the geometry properties, in mode 2 with Command held and mode 1
        // otherwise.
        modify_props_geom((down.modifiers & plat::cmdKey) ? 2 : 1);
    }
    // A button still held after the pick drags the group or the object, with movehandle set only
    // for the drag.
    if (plat::button()) {
        movehandle = 1;
        if (macgroup) {
            group(1);
        } else {
            modify_objects(1);
            if (okindx(&indx)) showonoff(indx, 1);
        }
        movehandle = 0;
    }
    drawtoscreen = screen;
}

void nomore_window(plat::Window* window) {
    blink_off();
    if (!window) return;
    if (window == windMessage) {
        MesssageCloseEventHandlerProc();
    } else if (graphwasinit && window == whichdrawWindow()) {
        // the drawing window stays
    } else if (graphwasinit && window == whichsymbWindow()) {
        sett_lib();
    } else if (window == clipCWindow) {
        closeclip();
    } else if (isAPIPallette(window)) {
        const auto ref = reinterpret_cast<std::uintptr_t>(window);
        custom_event(12, static_cast<std::int16_t>(ref >> 16), static_cast<std::int16_t>(ref), 0, "", nullptr);
        // After an extension palette is told it is closing, the first document is selected.
        if (firstDocument()) SelectDocument(firstDocument());
    }
    // The palettes' close boxes are their rows' in shell/palette_table.cpp.
    updatewindows();
}

void closeclip() {
    if (!clipCWindow) return;
    set_clipboard_item_text(str_show_clipboard);
    plat::hide_window(clipCWindow);
    // Hiding the clipboard hands the front to the drawing window when that is visible.
    if (graphwasinit && plat::window_visible(whichdrawWindow())) SelectDocument(whichdrawWindow());
}

void Handle_keys() {
    int key = static_cast<int>(myEvent.message & 0xFF);
    bool cmd = (myEvent.modifiers & plat::cmdKey) != 0;
    const bool option = (myEvent.modifiers & plat::optionKey) != 0;
    const bool control = (myEvent.modifiers & plat::controlKey) != 0;
    // Command keys that a palette's editing field claims go straight to that field.
    if (cmd && field_editing_key(myEvent.dialog, myEvent)) {
        // A palette's field that has the keys takes its editing keys.
        plat::apply_key(myEvent.dialog, myEvent);
        return;
    }
    if (cmd) {
        if (key == ch_debug) {
            sett_debug(1);
        }
        // Command-period while a command runs becomes Escape without Command.
        if (key == '.' && !getidle()) {
            key = ch_esc;
            cmd = false;
        }
    }
    // Escape never counts as a plain key.
    const bool plain = !cmd && !option && !control && key != ch_esc;
    if (watchon) {
        // While watching, Escape sets aborted and every key is swallowed.
        if (key == ch_esc) aborted = 1;
        return;
    }
    if (handle_eq_keys()) return;
    if (option && !cmd && !control && open_menu_by_letter(key)) return;
    if (cmd) {
        dim_menuoptions();
        int menu = 0;
        std::uint32_t code = 0;
        // The Undo/Redo items are refreshed before the key is matched, so the chosen item reflects
        // the current state.
        if (plat::menu_key(static_cast<std::uint8_t>(key), myEvent.modifiers, &menu, &code))
            plat::choose_menu_item(menu, code);
        return;
    }
    const int upper = chtoupper(key);
    plat::Dialog* palette = typing_palette();
    if (upper == ch_backspace || upper == ch_delete) {
        if (palette) {
            modeless_window_key(palette, myEvent);
            return;
        }
        // With no typing palette and no command running, operation 7 is applied to the group or to
        // the object.
        if (getidle()) {
            if (macgroup) {
                group(7);
            } else {
                modify_objects(7);
            }
        }
    } else if (upper == ch_enter || upper == ch_return) {
        if (windInput && (palette == windInput || myEvent.dialog == windInput)) {
            // Enter or Return acts as the input window's OK.
            InputEventHandlerProc(windInput, four_cc("ok  "));
            return;
        }
    } else if (plain && palette) {
        modeless_window_key(palette, myEvent);
        return;
    }
    // Keys not yet used are queued for a running command and dropped when idle.
    if (!getidle()) ring_put(key);
}

// Linear search; the first match wins, and -1 means none.
int findvalue(const std::uint16_t* table, std::uint16_t value, int count) {
    for (int i = 0; i < count; ++i)
        if (table[i] == value) return i;
    return -1;
}

int handle_eq_keys() {
    g_last_equivalent = -1;
    const std::uint16_t* table = key_equivalents();
    if (!table) return 0;
    // The key code from the message's second byte, combined with the modifier bits that the mask
    // keeps.
    const auto value =
        static_cast<std::uint16_t>(((myEvent.message >> 8) & 0xFF) | (myEvent.modifiers & 0x0B00));
    const int i = findvalue(table, value, key_equivalent_count);
    if (i < 0) return 0;
    g_last_equivalent = i;
    // Table positions map to palette items by fixed offsets. For example: 0 to 9 give tool items 4
    // to 13, 10 and 11 give dimension items 2 and 3, 20 to 29 give restraint items 2 to 11, 38 to
    // 41 give window buttons 1 to 4, and 50 to 57 double-click tool items 4 to 11.
    if (i <= 9)
        do_toolcmd(i + 4);
    else if (i <= 11)
        do_dimensioncmd(i - 8);
    else if (i <= 17)
        do_toolcmd(i + 2);
    else if (i <= 19)
        do_toolcmd(i - 16);
    else if (i <= 29)
        do_constraintcmd(i - 18);
    else if (i <= 37)
        do_constructcmd(i - 28);
    else if (i <= 41)
        do_windowcmd(i - 37);
    else if (i <= 43)
        do_windowcmd(5);
    else if (i == 44) {
        do_del();
    } else if (i == 45) {
        do_chome();
    } else if (i == 46) {
        do_cright();
    } else if (i == 47) {
        do_cleft();
    } else if (i <= 49) {
        modify_objects(i - 36);
    } else if (i <= 57)
        do_dc_toolcmd(i - 46);
    else if (i == 58)
        do_dc_toolcmd(13);
    else if (i <= 60)
        do_dc_dimensioncmd(i - 57);
    else if (i <= 62)
        do_dc_toolcmd(i - 47);
    else if (i <= 64)
        do_dc_toolcmd(i - 46);
    else if (i == 65)
        do_dc_toolcmd(3);
    else if (i <= 69) {
        static constexpr int items[] = {5, 7, 8, 9};
        do_dc_constraintcmd(items[i - 66]);
    } else if (i <= 77)
        do_dc_constructcmd(i - 68);
    else if (i <= 81)
        do_dc_windowcmd(i - 77);
    else
        do_dc_windowcmd(5);
    return 1;
}

namespace {
// Brought up by the program for the key, it leaves the keys where they were.
void open_for_key(int palette) {
    // The guard lives for the whole opening call.
    const plat::PalettesLeaveKeys keys_stay;
    handle_palette_menu(palette);
}
}  // namespace

// The palettes open first when closed, then take the item as a click.
void do_toolcmd(int item) {
    // The palette may still be null if opening failed, so it is checked again before the click.
    if (!addDPtr) open_for_key(palette_tools);
    if (addDPtr) doevent(addDPtr, item);
}

void do_constraintcmd(int item) {
    if (!locDPtr) open_for_key(palette_restraints);
    if (locDPtr) doevent(locDPtr, item);
}

void do_constructcmd(int item) {
    if (!constDPtr) open_for_key(palette_construct);
    if (constDPtr) doevent(constDPtr, item);
}

void do_dimensioncmd(int item) {
    if (!dimDPtr) open_for_key(palette_dimension);
    if (dimDPtr) doevent(dimDPtr, item);
}

void do_windowcmd(int n) {
    // Window buttons act only while the drawing window is visible.
    if (graphwasinit && plat::window_visible(whichdrawWindow())) window_singleclick(n);
}

void do_dc_toolcmd(int item) {
    if (!addDPtr) open_for_key(palette_tools);
    if (addDPtr) tooldoubleclick(item);
}

void do_dc_constraintcmd(int item) {
    if (!locDPtr) open_for_key(palette_restraints);
    if (locDPtr) restraint_doubleclick(item);
}

void do_dc_constructcmd(int item) {
    if (!constDPtr) open_for_key(palette_construct);
    if (constDPtr) construct_doubleclick(item);
}

void do_dc_dimensioncmd(int item) {
    if (!dimDPtr) open_for_key(palette_dimension);
    if (dimDPtr) dimension_doubleclick(item);
}

void do_dc_windowcmd(int n) {
    if (graphwasinit && plat::window_visible(whichdrawWindow())) window_doubleclick(n);
}

// Only the Undo/Redo items are refreshed.
void dim_menuoptions() { set_undoredo(); }

int command_takes_undo() {
    const bool drawing = addnum >= 4 && addnum <= 13, constructing = constnum >= 2 && constnum <= 8,
               dimensioning = dimnum >= 2 && dimnum <= 5;
    // Returns 0 when idle or when no drawing, construct, dimension or single-symbol command is
    // running.
    if (getidle() || !(drawing || constructing || dimensioning || insymbsingle)) return 0;
    char u = 'U';
    // Otherwise a 'U' is fed to the running command, and 1 reports that it was sent.
    stuff_macch(&u);
    return 1;
}

}  // namespace drav
