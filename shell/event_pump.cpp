/*
 * Takes one event per pass from the platform queue and routes it: keys a palette passes on,
 * modeless windows and dialog hits first, then mouse-downs, keys, updates, activations, menu
 * choices and high-level events by kind. Each pass first sets the cursor for what lies under the
 * pointer, drawing the program's own cursor inside the drawing area. Updates redraw a window
 * according to which window it is; the drawing window is redrawn by copying its offscreen image
 * into drawRect. The last event stays in myEvent, which the small key queries at the end read.
 */
#include "shell/event_pump.h"

#include "base/command_loop.h"
#include "base/idle.h"
#include "commands/draw/draw_frame.h"
#include "commands/interaction/blink.h"
#include "commands/interaction/marquee.h"
#include "commands/interaction/pointer_input.h"
#include "dialogs/common/modeless_windows.h"
#include "dialogs/common/select_accept.h"
#include "dialogs/levels_views/view_windows.h"
#include "display/clipboard_window.h"
#include "display/drawing_window.h"
#include "display/graphics_unit.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "files/drawing_reader.h"
#include "files/library_window.h"
#include "platform/core/clock.h"
#include "platform/ui/cursors.h"
#include "platform/ui/data_browser.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "shell/apple_events.h"
#include "shell/dispatch.h"
#include "shell/hatch_palette.h"
#include "shell/menu_handler.h"
#include "shell/message_palette.h"
#include "shell/next_event.h"
#include "shell/palette_table.h"
#include "shell/palettes.h"
#include "shell/pointer_tracking.h"
#include "shell/tool_options.h"
#include "shell/window_layers.h"

namespace drav {

int gobbleoskeys(int mask) {
    Cursor_adjust();
    // With nothing taken, the pass only keeps the drawing window's marquee moving and reports 0.
    if (!getevent(mask, &myEvent)) {
        if (graphwasinit) updatemarquee(drawCWindow);
        // A palette's idle work (its fields' caret) is the toolkit's own.
        return 0;
    }
    // Tested before modeless_window_event can take the event, so a program key typed in a palette
    // reaches Handle_keys and not a field.
    if (program_key_in_palette(myEvent)) {
        Handle_keys();
        return 1;
    }
    if (modeless_window_event(myEvent)) return 1;
    if (myEvent.dialog) {
        // Menu-like events addressed to the accept and add/remove windows go to their own handler
        // instead of the command path below.
        if (myEvent.what == plat::app1Evt && (myEvent.dialog == windAccept || myEvent.dialog == windAddRemove)) {
            SelectAndAcceptEventHandlerProc(myEvent);
            return 1;
        }
        plat::Dialog* d = nullptr;
        std::int16_t item = 0;
        // A dialog click the platform claims ends the pass either way; a refused click is dropped
        // but still counts as an event, so the pass returns 1.
        if (myEvent.what == plat::mouseDown && plat::dialog_select(myEvent, &d, &item)) {
            // While the hatch palette picks, other palettes wait.
            if (item != plat::close_box_item && !finish_modeless(plat::inContent, nullptr, d)) return 1;
            doevent(d, item);
            return 1;
        }
    }
    switch (myEvent.what) {
    case plat::mouseDown:
        Handle_mouse_down();
        break;
    case plat::keyDown:
    case plat::autoKey:
        Handle_keys();
        break;
    case plat::updateEvt:
        Handle_update(myEvent.window);
        break;
    case plat::activateEvt:
        Handle_activate();
        break;
    case plat::app1Evt:
        // A name being typed in a list is the drawing's before any command reads it.
        plat::take_open_cells();
        MyMenuEventHandlerProc(myEvent);
        // The menu id goes in the high half and the item number in the low half: menu 130, item 4
        // gives 130 << 16 | 4 = 8519684.
        Do_command(static_cast<std::int32_t>(
            (static_cast<std::uint32_t>(static_cast<std::uint16_t>(myEvent.menu_id)) << 16) |
            static_cast<std::uint16_t>(plat::menu_item_number(myEvent.menu_id, myEvent.message))));
        break;
    case plat::kHighLevelEvent:
        // The level list shows the names of the drawing just opened, and the
        // coordinates its unit, before the pointer next moves.
        if (myEvent.message == drawing_opened_event) {
            ReloadLevelBrowser();
            update_status_line();
        } else {
            // Other high-level events, like menu choices, first commit names typed in list cells.
            plat::take_open_cells();
        }
        AEProcessAppleEvent(myEvent);
        break;
    default:
        break;
    }
    return 1;
}

int look_oskeys(int mask) {
    // only_look_next makes getevent return at once when nothing is queued. It is switched off
    // again whatever the pass found, so later passes wait as before.
    only_look_next(true);
    const int came = gobbleoskeys(mask);
    only_look_next(false);
    return came;
}

void Cursor_adjust() {
    plat::Window* front = plat::front_window();
    // With no front window, or one of kind other, the cursor is left as it is.
    if (!front || plat::window_kind(front) == plat::WindowKind::other) return;
    // The busy cursor overrides everything under the pointer.
    if (watchon) {
        plat::set_cursor(plat::Cursor::watch);
        return;
    }
    const plat::Point mouse = plat::mouse_global();
    // The typing palette's bounds are tested before find_window. Inside them the I-beam marks an
    // edit field and the arrow shows everywhere else.
    if (plat::Dialog* palette = typing_palette(); palette && plat::dialog_visible(palette)) {
        const plat::Rect b = plat::dialog_bounds(palette);
        if (mouse.h >= b.left && mouse.h < b.right && mouse.v >= b.top && mouse.v < b.bottom) {
            show_system_cursor();
            plat::set_cursor(plat::edit_field_at(palette, mouse) ? plat::Cursor::ibeam : plat::Cursor::arrow);
            return;
        }
    }
    plat::Window* under = plat::find_window(mouse);
    plat::Window* drawing = graphwasinit ? whichdrawWindow() : nullptr;
    if (!under) {
        show_system_cursor();
        plat::set_cursor(plat::Cursor::arrow);
        return;
    }
    if (under == drawing) {
        const plat::Rect b = plat::window_bounds(drawing);
        // The point is made window-relative: with the window's left at 100 and the pointer at 350,
        // h is 250, which is then tested against drawRect.
        const int h = mouse.h - b.left, v = mouse.v - b.top;
        if (h >= drawRect.left && h < drawRect.right && v >= drawRect.top && v < drawRect.bottom) {
            // While idle, snapping follows the idle_snap option; inside a command snap_on is left
            // as the command set it.
            if (getidle()) snap_on = objopts && objopts->idle_snap ? 1 : 0;
            update_mouse(h, v, 0);
            update_cursor();
            // While a command runs or idle snapping is on, the system cursor is hidden and the
            // drawn cursor started. MacCursorShowing makes this happen only once. Otherwise the
            // idle pointer is the plain arrow.
            if (!getidle() || (objopts && objopts->idle_snap)) {
                if (MacCursorShowing) {
                    MacCursorShowing = 0;
                    plat::show_cursor(false);
                    cur_go();
                }
            } else {
                plat::set_cursor(plat::Cursor::arrow);
                show_system_cursor();
            }
            return;
        }
        plat::set_cursor(plat::Cursor::arrow);
        show_system_cursor();
        return;
    }
    show_system_cursor();
    plat::set_cursor(plat::Cursor::arrow);
}

void Handle_update(plat::Window* window) {
    if (!window) return;
    plat::PortSaver saver(plat::window_port(window));
    RedrawWindow(window);
}

void RedrawWindow(plat::Window* window) {
    // Draw mode and pattern are saved because the redraw forces mode_draw and pattern 0. Both come
    // back afterwards, and the drawn cursor is stopped for the whole redraw.
    const std::int16_t mode = gdrawmode, pat = gdrawpat;
    cur_stop();
    // Only ports other than the drawing window get their pen reset.
    if (plat::window_port(window) != drawCWindow) plat::window_port(window)->pen_normal();
    setdrawmode(mode_draw);
    setdrawpat(0);
    if (graphwasinit && window == whichdrawWindow()) {
        draw_palette_strips(window);
        Get_Drawing();
        marquee_after_refresh(drawCWindow);
    } else if (graphwasinit && window == whichsymbWindow()) {
        redraw_library(window);
    } else if (window == clipCWindow) {
        draw_clip_window();
    } else if (window == windMessage) {
        DrawMessageWindow();
    }
    cur_go();
    setdrawmode(mode);
    setdrawpat(pat);
}

void Get_Drawing() {
    // Without the graphics, the offscreen image or the drawing window there is nothing to copy.
    if (!graphwasinit || !myCGrafPtr || !drawCWindow) return;
    blink_off();
    cur_stop();
    redraw_erased();
    // The offscreen image starts at the origin with drawRect's size. For example, drawRect top 20,
    // left 40, bottom 420, right 640 gives source 0, 0, 400, 600, which is copied onto drawRect.
    const plat::Rect source{0, 0, static_cast<std::int16_t>(drawRect.bottom - drawRect.top),
                            static_cast<std::int16_t>(drawRect.right - drawRect.left)};
    plat::copy_bits(*myCGrafPtr, *drawCWindow, source, drawRect, plat::srcCopy);
    setbackgnd(objopts ? objopts->background_colour : colour_white);
    setscreencolor(gcolor);
    // The selection's handles and pivot are shown again only while idle.
    if (getidle()) {
        show_oghandle(1);
        show_ogpivot(1);
    }
    // Validating drawRect keeps the copy from raising another update for the same area.
    plat::validate_rect(whichdrawWindow(), drawRect);
    cur_go();
}

void Handle_activate() {
    // Only activations act; if the first document is not highlighted, FixActivate puts it right.
    if (myEvent.modifiers & plat::activeFlag) {
        if (!plat::window_hilited(firstDocument())) FixActivate();
    }
}

int kbd_event() { return myEvent.what == plat::keyDown || myEvent.what == plat::autoKey ? 1 : 0; }
int cmdkey_pressed() { return (myEvent.modifiers & plat::cmdKey) ? 1 : 0; }
int charcode() { return static_cast<int>(myEvent.message & 0xFF); }

}  // namespace drav
