/*
 * Runs the tool palette, a floating dialog whose items are tool squares: `sett_palette` opens or
 * closes it, `fillsq` draws each square, and `dopalette` sends clicks to the single-click or
 * double-click handler. The current tool lives in the shared `addnum` and group mode in
 * `macgroup`. A drawing tool keeps `addnum` for the length of its command and sets it back to the
 * select tool when the command returns. A double click opens a tool's settings and, on OK, carries
 * on as a single click. `changegroup` toggles group mode and retitles and enables the Edit, Group,
 * Handle and Pivot menus to match.
 */
#include "shell/tool_palette.h"

#include <string>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/menu_items.h"
#include "base/messages.h"
#include "base/paths.h"
#include "base/window_places.h"
#include "commands/draw/add_objects.h"
#include "commands/edit/modify.h"
#include "dialogs/tool_settings/tool_setting_dialogs.h"
#include "dialogs/tool_settings/tool_setting_windows.h"
#include "display/selection_display.h"
#include "platform/core/process.h"
#include "platform/ui/menus.h"
#include "platform/ui/palette_keys.h"
#include "platform/ui/windows.h"
#include "shell/multi_line_palette.h"
#include "shell/next_event.h"
#include "shell/palette_command.h"
#include "shell/palettes.h"
#include "store/files.h"
#include "store/idle_menus.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/symbol_library.h"
#include "store/undo.h"

namespace drav {

// Null while the palette is closed; the functions that touch the dialog check it first.
plat::Dialog* addDPtr = nullptr;

namespace {

// The tool palette's place in lastpnt.
constexpr int tool_palette_pos = 2;

// The Edit items retitled with group mode, and their titles in table 428:
// 1-4 for single objects, 5-8 for groups.
constexpr char group_titled_items[4][5] = {"OBpp", "OBgm", "OBhn", "OBpv"};

// There are two icon sets, at scales 1 and 2, indexed by tool number, so any slots below
// `first_tool` stay empty.
ToolIcon g_icons[last_tool + 1];
ToolIcon g_icons2[last_tool + 1];
bool g_icons_loaded = false;

void load_icons() {
    if (g_icons_loaded) return;
    // The flag is set before loading, so the loop runs once per process whatever `load_tool_icon`
    // returns.
    g_icons_loaded = true;
    for (int t = first_tool; t <= last_tool; ++t) {
        g_icons[t] = load_tool_icon(t, 1);
        g_icons2[t] = load_tool_icon(t, 2);
    }
}

bool valid_tool(int tool) { return tool >= first_tool && tool <= last_tool; }

void set_tool_hilites() {
    if (!addDPtr) return;
    // Tools that are not built get 255 and built ones get 0.
    for (int t = first_tool; t <= last_tool; ++t)
        plat::set_item_hilite(plat::dialog_item(addDPtr, t), tool_built(t) ? 0 : 255);
}

// A saved place with a nonzero vertical coordinate is reused. A zero counts as never saved, and a
// default place is worked out from the dialog's width and height. `place_palette` is then
// registered as the function that places it.
void place_palette() {
    const plat::Point saved = lastpnt[tool_palette_pos];
    if (saved.v != 0) {
        plat::move_dialog(addDPtr, saved.h, saved.v);
    } else {
        const plat::Rect b = plat::dialog_bounds(addDPtr);
        const plat::Point p = palette_default_place(3, 7, b.right - b.left, b.bottom - b.top, addDPtr);
        plat::move_dialog(addDPtr, p.h, p.v);
    }
    placed_by_program(addDPtr, place_palette);
}

// The current object itself, not the last object of the drawing that a
// search from nowhere would find.
void highlight_current_object(int on) {
    // Skipped in group mode, and whenever `indx` names no valid object.
    if (!macgroup && okindx(&indx)) showonoff(indx, static_cast<std::int16_t>(on));
}

// Fills the four Edit items with table entries `first_title` to `first_title` + 3. Each C string
// becomes a length-prefixed string cut at 255 characters, so a 10-character title gives a length
// byte of 10 followed by those ten characters.
void retitle_edit_items(int first_title) {
    for (int k = 0; k < 4; ++k) {
        char text[256];
        GetMyLocalCString(text, tbl_edit_names, first_title + k);
        unsigned char pascal[256];
        const std::size_t n = std::char_traits<char>::length(text);
        pascal[0] = static_cast<unsigned char>(n > 255 ? 255 : n);
        std::copy(text, text + pascal[0], reinterpret_cast<char*>(pascal + 1));
        MySetMenuCommandText(kMyEditMenu, four_cc(group_titled_items[k]), pascal);
    }
}

}  // namespace

// A tool number out of range gives an empty icon without loading anything.
ToolIcon load_tool_icon(int tool, int scale) {
    if (!valid_tool(tool)) return ToolIcon{};
    return load_palette_icon("tool", tool, scale);
}

// Only the tools listed here work; any other tool number in range is greyed in the palette and
// ignored by clicks.
bool tool_built(int tool) {
    switch (tool) {
    case tool_select:
    case tool_group:
    case tool_line:
    case tool_rect:
    case tool_polygon:
    case tool_circle:
    case tool_ellipse:
    case tool_arc:
    case tool_curve:
    case tool_point:
    case tool_text:
    case tool_wall:
    case tool_move:
    case tool_copy:
    case tool_rotate:
    case tool_scale:
    case tool_mirror:
    case tool_explode:
        return true;
    default:
        return false;
    }
}

// Installed as the draw proc of every tool item, it ignores other dialogs and out-of-range items.
// The group square shows inverted while group mode is on, and the current tool's square otherwise.
void fillsq(plat::Dialog* dialog, int item) {
    if (!dialog || dialog != addDPtr || !valid_tool(item)) return;
    load_icons();
    // No square is inverted while a palette command or a placement from the library window runs.
    const bool palette_command = constnum != 0 || dimnum != 0 || insymbsingle;
    const bool inverted = (item == tool_group && macgroup) || (item == addnum && !palette_command);
    draw_icon_square(dialog, item, g_icons[item], &g_icons2[item], inverted);
}

void redraw_tool_palette() {
    if (!addDPtr) return;
    const plat::Port* port = plat::dialog_port(addDPtr);
    // The rectangle covers the whole port, given as top, left, bottom, right. The dialog is then
    // drawn at once instead of waiting for an update.
    plat::invalidate_dialog_rect(addDPtr, plat::Rect{0, 0, static_cast<std::int16_t>(port->height()),
                                                     static_cast<std::int16_t>(port->width())});
    plat::draw_dialog(addDPtr);
}

// Each call toggles the palette. On closing, the top-left corner is stored in `lastpnt` before
// disposal, so the next open comes back to it. If the dialog cannot be created, nothing changes.
void sett_palette() {
    if (!addDPtr) {
        std::string error;
        addDPtr = plat::new_dialog(tool_palette_id, &error);
        if (!addDPtr) return;
        menu_marks_follow();
        place_palette();
        set_tool_hilites();
        for (int t = first_tool; t <= last_tool; ++t) plat::set_draw_proc(plat::dialog_item(addDPtr, t), fillsq);
        plat::show_dialog(addDPtr);
    } else {
        const plat::Rect b = plat::dialog_bounds(addDPtr);
        lastpnt[tool_palette_pos] = plat::Point{b.top, b.left};
        plat::dispose_dialog(addDPtr);
        addDPtr = nullptr;
        menu_marks_follow();
    }
}

void dopalette(int item) {
    // Unbuilt tools are ignored. A single click runs at once only when `postpone_event` does not
    // take it.
    if (!valid_tool(item) || !tool_built(item)) return;
    if (isdoubleclick()) {
        tooldoubleclick(item);
        return;
    }
    if (!postpone_event(pp_tool, static_cast<std::int16_t>(item))) toolsingleclick(item);
}

// `quit` and `aborted` are cleared so the command sees no earlier outcome. Leaving the select tool
// for a drawing tool drops the current object's highlight, and leaving it for anything but group
// turns idle off. Changing to a different tool resets undo.
void toolsingleclick(int tool) {
    if (!valid_tool(tool) || !tool_built(tool)) return;
    quit = 0;
    aborted = 0;
    if (addnum == tool_select) {
        if (tool != tool_select && !(tool >= tool_move && tool <= last_tool)) highlight_current_object(0);
        if (tool != tool_select && tool != tool_group) setidle(0);
    }
    if (tool != addnum) {
        reset_undo();
        enable_undoredo(1);
    }
    switch (tool) {
    case tool_select:
        addnum = tool_select;
        break;
    case tool_group:
        do_operation(op_group_mode, 0, 0, 0, 0, 0, 0);
        break;
    case tool_line:
    case tool_rect:
    case tool_polygon:
    case tool_circle:
    case tool_ellipse:
    case tool_arc:
    case tool_curve:
    case tool_point:
    case tool_text:
        addnum = static_cast<std::int16_t>(tool);
        redraw_tool_palette();
        add_objects(tool);
        // The command loops until it ends, however it ends (a full drawing too).
        addnum = tool_select;
        break;
    case tool_wall:
        // The multi-line palette stands beside the wall command while it runs.
        addnum = static_cast<std::int16_t>(tool);
        redraw_tool_palette();
        if (!mlinDPtr) {
            const plat::PalettesLeaveKeys keys_stay;
            sett_mlin();
        }
        add_objects(tool);
        if (mlinDPtr) sett_mlin();
        addnum = tool_select;
        break;
    default:
        // Modify tools, from `tool_move` up, act on the objects through `group` in group mode or
        // `modify_objects` otherwise, both given `tool - 13`.
        if (tool >= tool_move && tool <= last_tool) {
            if (there_are_objects()) {
                if (macgroup)
                    group(tool - 13);
                else
                    modify_objects(tool - 13);
            } else if (macgroup) {
                // In group mode with no objects, `no_group` handles it instead of the alert.
                no_group();
            } else {
                pr_alert(alert_no_objects, alert_standard);
                addnum = tool_select;
            }
            addnum = tool_select;
            setidle(1);
        }
        break;
    }
    // An aborted command always ends on the select tool. The block below then restores the
    // highlight, the message line, idle, the saved record and the info display.
    if (aborted) addnum = tool_select;
    if (addnum == tool_select) {
        redraw_tool_palette();
        highlight_current_object(1);
        mess_clear();
        setidle(1);
        write_sav_rec();
        nomore_info();
        clear_watch();
    }
}

void tooldoubleclick(int tool) {
    if (!valid_tool(tool)) return;
    const std::int16_t was = addnum;
    // The tool is made current only while its settings window is open, so the palette shows it
    // selected.
    addnum = static_cast<std::int16_t>(tool);
    quit = 0;
    aborted = 0;
    redraw_tool_palette();
    int ok = 1;  // tools without settings count as OK
    switch (tool) {
    case 2: ok = ShowCursorWindow(); break;
    // OK in group mode counts as Cancel: clicking the group tool again would leave group mode.
    case 3: ok = ShowGroupWindow() && !macgroup; break;
    case 4: ok = ShowLineToolSettingWindow(); break;
    case 5: ok = mlinsetup(); break;
    case 6: ok = ShowRectangleToolSettingWindow(); break;
    case 7: ok = plysetup(); break;
    case 8: ok = ShowCircleToolSettingWindow(); break;
    case 9: ok = ShowEllipseToolSettingWindow(); break;
    case 10: ok = ShowArcToolSettingWindow(); break;
    case 11: ok = bezsetup(); break;
    case 13: ok = textsetup(); break;
    // In object mode the move tool has no settings window and counts as OK.
    case 14: ok = macgroup ? ShowMoveToolSettingWindow() : 1; break;
    case 15: ok = copysetup(); break;
    case 17: ok = sclsetup(macgroup); break;
    case 18: ok = ShowImageToolSettingWindow(); break;
    case 19: ok = explsetup(); break;
    default: break;
    }
    addnum = was;
    aborted = 0;
    redraw_tool_palette();
    // For example, if the line tool is double-clicked while select is current and its window
    // returns OK, `addnum` goes back to select and the click continues as `toolsingleclick` for
    // the line tool, unless it is postponed. Double-clicking the tool that is already current does
    // nothing more.
    if (ok && tool != addnum && !postpone_event(pp_tool, static_cast<std::int16_t>(tool))) toolsingleclick(tool);
}

void changegroup() {
    // Always returns to the select tool and idle first.
    addnum = tool_select;
    setidle(1);
    // The current object's highlight goes while object mode still owns it,
    // so that only the group's members show as selected.
    if (!macgroup) highlight_current_object(0);
    macgroup = macgroup ? 0 : 1;
    redraw_tool_palette();
    // Leaving group mode hides the group display, clears the handles and highlights the current
    // object. It also restores Edit titles 1-4, disables the Group menu and enables the Handle and
    // Pivot items. Entering group mode does the reverse, with titles 5-8.
    if (!macgroup) {
        showgroup(0);
        nullohp();
        highlight_current_object(1);
        retitle_edit_items(1);
        MyDisableMenu(kMyGroupMenu);
        MyEnableMenuItem(kMyHandleMenu, four_cc("EHcy"));
        MyEnableMenuItem(kMyPivotMenu, four_cc("EPcy"));
    } else {
        nullghp();
        showgroup(1);
        retitle_edit_items(5);
        MyEnableMenu(kMyGroupMenu);
        MyDisableMenuItem(kMyHandleMenu, four_cc("EHcy"));
        MyDisableMenuItem(kMyPivotMenu, four_cc("EPcy"));
    }
}

// Hooks `changegroup` in as the group toggle; call it before any group-mode switch is requested.
void install_tool_palette() { set_group_toggle(changegroup); }

}  // namespace drav
