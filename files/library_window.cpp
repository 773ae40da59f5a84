/*
 * Shows the current symbol library as a grid of numbered or pictured cells in its own window, and
 * turns clicks there into symbol placement or slot setup. open_libwindow takes the library's rows
 * and columns, make_lib_grid paints the whole grid once into the offscreen port myCsGrafPtr, and
 * copy_grid_into_window copies the part picked by the two scroll bars (soffRect) into the window's
 * grid area (gridRect). size_symb_window and size_symb_scrolls keep the window to whole cells and
 * the bar ranges to the hidden cells. handle_symbol_content routes presses in the grid to single
 * or double click, presses in the corner box to placement settings, and anything else to the
 * scroll bars. The hooks stay empty until set_library_window_hooks runs, and each call site checks
 * its hook first.
 */
#include "files/library_window.h"

#include <algorithm>
#include <string>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/menu_items.h"
#include "base/messages.h"
#include "base/window_places.h"
#include "commands/draw/add_objects.h"
#include "commands/draw/symbol.h"
#include "files/library_dialogs.h"
#include "display/screen.h"
#include "platform/core/clock.h"
#include "platform/core/forks.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/ui/events.h"
#include "platform/ui/text_drawing.h"
#include "store/current_drawing.h"
#include "store/idle_menus.h"
#include "store/library_file.h"
#include "store/record_ops.h"
#include "store/selection_hooks.h"
#include "store/selection_state.h"
#include "store/symbol_library.h"
#include "store/undo.h"

namespace drav {

// Columns and rows of the grid shown; they stay 10 by 10 until open_libwindow takes them from a
// library.
std::int16_t symbhnum = 10, symbvnum = 10;
// Window area for the grid: the port rectangle less 15 pixels at the right and bottom for the
// bars, recomputed by size_symb_scrolls.
plat::Rect gridRect{};
// Window cell a single click highlighted; the double-click and settings handlers invert it again
// to hide and restore that highlight around their own work.
plat::Rect symbRect{};

namespace {

// Value handed to the palette_menu hook when the window opens.
constexpr int palette_library = 12;
constexpr int bar_size = 14;           // what the scroll bars take at the right and below
constexpr std::int16_t sprop_size = 14;  // the settings box

// Empty until set_library_window_hooks; a member left empty is skipped.
LibraryWindowHooks g_hooks;
std::int16_t g_nslots = 0;

// Top, left, bottom, right order; each int is narrowed to 16 bits as it is.
plat::Rect cell_rect(int top, int left, int bottom, int right) {
    return {static_cast<std::int16_t>(top), static_cast<std::int16_t>(left), static_cast<std::int16_t>(bottom),
            static_cast<std::int16_t>(right)};
}

// Half-open: a point on the right or bottom edge is outside.
bool inside(const plat::Rect& r, plat::Point p) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

// A window without that bar reads as scrolled to 0.
int scroll_value(plat::Control* c) { return c ? plat::control_value(c) : 0; }

// Matches the opener signature so set_libwindow_opener can call open_libwindow.
void open_libwindow_hook(std::int16_t nslots, std::int16_t rows, std::int16_t cols) {
    open_libwindow(nslots, rows, cols);
}

// The library's catalog picture, 'PICT' 1 of its resource fork, over the
// whole world; false (nothing drawn) when there is none or it cannot be read.
bool draw_catalog(plat::Port& off, const plat::Rect& world) {
    // With no valid library file there is no catalog, and the numbered grid is drawn instead.
    if (!current_lib.ref.valid()) return false;
    plat::ResourceFork fork;
    if (fork.load(current_lib.ref) != plat::noErr) return false;
    const plat::Resource* res = fork.find(four_cc("PICT"), 1);
    if (!res) return false;
    plat::Picture picture;
    if (!plat::read_picture(res->data, &picture) || picture.frame.empty()) return false;
    // The picture is scaled onto the whole grid, not drawn at its own frame size.
    plat::draw_picture(off, picture, world);
    return true;
}

// Every cell framed and numbered up to the library's slot count; numbers too
// wide for a cell are written smaller rather than cut.
void draw_numbered_grid(plat::Port& off, std::int16_t nslots) {
    // Pixel size of the full grid; each cell is a square symbwidth pixels wide.
    const int width = symbhnum * symbwidth, height = symbvnum * symbwidth;
    // One line more than rows, so the last one lies on the bottom edge; the offscreen port is made
    // one pixel larger than the grid for it.
    for (int r = 0; r <= symbvnum; ++r) {
        off.move_to(0, static_cast<std::int16_t>(r * symbwidth));
        off.line_to(static_cast<std::int16_t>(width), static_cast<std::int16_t>(r * symbwidth));
    }
    for (int c = 0; c <= symbhnum; ++c) {
        off.move_to(static_cast<std::int16_t>(c * symbwidth), 0);
        off.line_to(static_cast<std::int16_t>(c * symbwidth), static_cast<std::int16_t>(height));
    }
    for (int r = 0; r < symbvnum; ++r)
        for (int c = 0; c < symbhnum; ++c) {
            // Slots are numbered across each row from 1: with 10 columns, row 2, column 3 is
            // 2*10+3+1 = 24.
            const int n = r * symbhnum + c + 1;
            // Cells past the slot count keep their frame but get no number.
            if (n > nslots) continue;
            // Inset 2 pixels at the top left and 1 at the bottom right, so the text stays off the
            // frame lines.
            draw_text_fitted(&off, cell_rect(r * symbwidth + 2, c * symbwidth + 2, (r + 1) * symbwidth - 1, (c + 1) * symbwidth - 1),
                           std::to_string(n));
        }
}

}  // namespace

// Registers the opener too, so other code can open the window without depending on this file.
void set_library_window_hooks(const LibraryWindowHooks& hooks) {
    g_hooks = hooks;
    set_libwindow_opener(open_libwindow_hook);
}

void startup_library() {}

void get_sproprect(plat::Rect* box, plat::Port* port) {
    const plat::Rect p = port->port_rect();
    *box = cell_rect(p.bottom - sprop_size, p.left, p.bottom, p.left + sprop_size);
}

// Slot count from the library header; 0 when the header cannot be read, and then get_symloc
// rejects every cell.
void getmaxsyms(std::int16_t* n) {
    LibHeader h;
    *n = read_lib_header(currentlibRefNum, &h) ? h.maxctrls : 0;
}

void open_libwindow(std::int16_t nslots, std::int16_t rows, std::int16_t cols) {
    // With no symbol window the grid sizes are left as they were.
    plat::Window* w = whichsymbWindow();
    if (!w) return;
    plat::PortSaver saver(plat::window_port(w));
    symbhnum = cols;
    symbvnum = rows;
    g_nslots = nslots;
    plat::set_window_title(w, plat::macroman_to_utf8(current_lib.name));
    // Every press on the bars comes here, the thumb's too, so the grid follows it.
    if (svertHdl) plat::set_control_tracked(svertHdl, true);
    if (shorizHdl) plat::set_control_tracked(shorizHdl, true);
    // A first size from the grid; make_lib_grid then trims it to whole cells through
    // size_symb_window.
    plat::size_window(w, cols * symbwidth + 17, 21 + rows * symbwidth + bar_size);
    make_lib_grid(nslots);
    // size_symb_window validated the new gridRect; invalidating it here makes the next update copy
    // the new grid in.
    plat::invalidate_rect(w, gridRect);
    const plat::Rect size = plat::window_bounds(w);
    // clear_place picks a spot, starting from 100,100, for a window of this size.
    const plat::Point at = clear_place(plat::Point{100, 100}, size.right - size.left, size.bottom - size.top, w);
    plat::move_window(w, at.h, at.v, true);
    MyEnableMenuItem(kMyPaletteMenu, four_cc("PLlb"));
    // The Palette menu shows it, checks its item and brings it to the front.
    plat::hide_window(w);
    menu_marks_follow();
    if (g_hooks.palette_menu) g_hooks.palette_menu(palette_library);
    if (!plat::window_visible(w)) {
        plat::show_window(w);
        plat::select_window(w);
    }
}

void make_lib_grid(std::int16_t nslots) {
    const int width = symbhnum * symbwidth, height = symbvnum * symbwidth;
    soffRect = cell_rect(0, 0, height, width);
    // The port is made once and resized for each library.
    if (!myCsGrafPtr) myCsGrafPtr = new plat::Port();
    // One extra pixel each way for the closing grid lines, and at least 2 by 2 for an empty grid;
    // on a failed resize the bars and window are left untouched.
    if (!myCsGrafPtr->resize(std::max(width, 1) + 1, std::max(height, 1) + 1)) return;
    plat::Port& off = *myCsGrafPtr;
    // The world is erased first, so a smaller library leaves nothing of a larger one.
    off.erase_rect(cell_rect(0, 0, off.height(), off.width()));
    // A catalog picture replaces the numbered grid entirely.
    if (!draw_catalog(off, soffRect)) draw_numbered_grid(off, nslots);
    plat::Window* w = whichsymbWindow();
    // Back to the top left, so a new library never opens scrolled past its own end.
    if (svertHdl) plat::set_control_value(svertHdl, 0);
    if (shorizHdl) plat::set_control_value(shorizHdl, 0);
    const plat::Rect b = plat::window_bounds(w);
    // Keeps the window's present size but trims it to whole cells and refits the bars.
    size_symb_window(w, b.right - b.left, b.bottom - b.top);
}

// Fits whole cells only and never more than the grid holds: with symbwidth 30 and width 200,
// (200-14)/30 = 6 columns, so the window becomes 6*30+14 = 194 wide.
void size_symb_window(plat::Window* window, int width, int height) {
    const int cols = std::min<int>(symbhnum, (width - bar_size) / symbwidth);
    const int rows = std::min<int>(symbvnum, (height - bar_size) / symbwidth);
    // A size below one cell clamps to 0 cells, leaving only the bar space.
    plat::size_window(window, std::max(cols, 0) * symbwidth + bar_size, std::max(rows, 0) * symbwidth + bar_size);
    size_symb_scrolls(window);
    // The caller decides when the grid is repainted, so the resize itself queues no grid update.
    plat::validate_rect(window, gridRect);
}

void size_symb_scrolls(plat::Window* window) {
    const plat::Rect p = plat::window_port(window)->port_rect();
    gridRect = cell_rect(p.top, p.left, p.bottom - 15, p.right - 15);
    if (shorizHdl) {
        // The horizontal bar starts right of the settings box and is 28 pixels shorter than the
        // port, leaving room for the box and the vertical bar.
        plat::move_control(shorizHdl, p.left + bar_size, p.bottom - 15);
        plat::size_control(shorizHdl, p.right - p.left - 28, 16);
        // The range is the number of columns that do not fit: with 10 columns, a grid area 178
        // wide and symbwidth 30, (178+2)/30 = 6 show and the maximum is 4; it is 0 when all fit.
        plat::set_control_maximum(shorizHdl,
                                  std::max(0, symbhnum - (gridRect.right - gridRect.left + 2) / symbwidth));
    }
    if (svertHdl) {
        plat::move_control(svertHdl, p.right - 15, p.top - 1);
        plat::size_control(svertHdl, 16, p.bottom - p.top - 13);
        plat::set_control_maximum(svertHdl, std::max(0, symbvnum - (gridRect.bottom - gridRect.top + 2) / symbwidth));
    }
    set_symb_scrolls();
}

void set_symb_scrolls() {
    // Offsets into the offscreen grid, one pixel past the cell's leading line: horizontal value 2
    // with symbwidth 30 gives h = 61.
    const int h = scroll_value(shorizHdl) * symbwidth + 1, v = scroll_value(svertHdl) * symbwidth + 1;
    // Same size as gridRect, so copy_bits moves pixels without scaling.
    soffRect = cell_rect(v, h, v + gridRect.bottom - gridRect.top, h + gridRect.right - gridRect.left);
}

void copy_grid_into_window() {
    plat::Window* w = whichsymbWindow();
    if (!w || !myCsGrafPtr) return;
    // soffRect is refreshed from the bars first, so the copy always follows their present values.
    set_symb_scrolls();
    plat::copy_bits(*myCsGrafPtr, *plat::window_port(w), soffRect, gridRect, plat::srcCopy);
    // The area was just drawn, so no update event paints it again.
    plat::validate_rect(w, gridRect);
}

void redraw_library(plat::Window* window) {
    if (!window) return;
    plat::Port* port = plat::window_port(window);
    // After a user resize the window is held between 83 pixels and the full grid plus 16; the
    // inner max keeps the clamp's lower bound from passing its upper one for a small grid.
    if (plat::take_resized(window)) {
        const plat::Rect b = plat::window_bounds(window);
        const int most_w = symbhnum * symbwidth + 16, most_h = symbvnum * symbwidth + 16;
        size_symb_window(window, std::clamp(b.right - b.left, 83, std::max(83, most_w)),
                         std::clamp(b.bottom - b.top, 83, std::max(83, most_h)));
    }
    copy_grid_into_window();
    plat::Rect box;
    get_sproprect(&box, port);
    // The settings box shows its picture when there is one, otherwise an empty framed square.
    if (spropPicHdl) {
        draw_app_picture(*port, *spropPicHdl, plat::Point{box.top, box.left});
    } else {
        port->erase_rect(box);
        port->frame_rect(box);
    }
}

// The point is in window coordinates; the slot number adds the scroll offsets: with 10 columns,
// visible row 1, column 2 and vertical value 3 give (1+3)*10+2+1 = 43. The number and cell are
// written even when 0 is returned.
int get_symloc(const plat::Point* point, std::int16_t* n, plat::Rect* cell) {
    const int row = point->v / symbwidth, col = point->h / symbwidth;
    const int number = (row + scroll_value(svertHdl)) * symbhnum + (col + scroll_value(shorizHdl)) + 1;
    *n = static_cast<std::int16_t>(number);
    *cell = cell_rect(row * symbwidth, col * symbwidth, (row + 1) * symbwidth - 1, (col + 1) * symbwidth - 1);
    std::int16_t most = 0;
    getmaxsyms(&most);
    // A cell past the grid's columns belongs to no slot.
    return col + scroll_value(shorizHdl) < symbhnum && number > 0 && number <= most ? 1 : 0;
}

// Inverts the slot's cell in the offscreen grid, inside its frame lines; calling it twice with the
// same slot restores the cell, which is how the click handlers use it.
void inv_offsymRect(std::int16_t n) {
    if (!myCsGrafPtr || n < 1 || symbhnum < 1) return;
    const int r = (n - 1) / symbhnum, c = (n - 1) % symbhnum;
    myCsGrafPtr->invert_rect(cell_rect(r * symbwidth + 1, c * symbwidth + 1, (r + 1) * symbwidth, (c + 1) * symbwidth));
}

// Marks the cell offscreen and in the window, places the chosen symbol when the slot exists, then
// removes the offscreen mark and invalidates the window so the next copy also clears the window
// mark.
void symbolsingleclick(plat::Port* port, plat::Point* point) {
    // The flags are cleared first, so a stop left over from an earlier command does not end this
    // one.
    quit = aborted = 0;
    std::int16_t n = 0;
    const int valid = get_symloc(point, &n, &symbRect);
    inv_offsymRect(n);
    if (port) {
        // Clipped so the inverted cell cannot spill onto the bars; the clip is restored right
        // after.
        port->set_clip(gridRect);
        port->invert_rect(symbRect);
        port->set_clip(port->port_rect());
    }
    if (valid) {
        // The drawing's port is current while the symbol is placed and is restored on leaving this
        // block.
        plat::PortSaver saver(whichdrawPort());
        symb_direct(current_lib.ref, current_lib.name, n);
        // Tells the double-click and settings handlers that symbRect is highlighted in the window
        // during the placement.
        insymbsingle = 1;
        // Idle is turned off while add_objects runs and restored afterwards to what it was.
        const std::uint16_t was_idle = getidle();
        setidle(0);
        if (g_hooks.redraw_tools) g_hooks.redraw_tools();
        reset_undo();
        enable_undoredo(1);
        // When macgroup is 0, add_objects is bracketed by hook_showonoff and hook_showcurrent for
        // indx.
        if (!macgroup) hook_showonoff(indx, 0);
        add_objects(tool_symbol);
        if (!macgroup) hook_showcurrent(indx);
        setidle(was_idle);
        insymbsingle = 0;
    }
    // Runs whether or not a symbol was placed, so the tools match the state after the click.
    if (g_hooks.redraw_tools) g_hooks.redraw_tools();
    mess_clear();
    // Undoes the inversion made before the placement.
    inv_offsymRect(n);
    if (plat::Window* w = whichsymbWindow()) {
        const plat::Port* p = plat::window_port(w);
        // The whole port, so the settings box is redrawn too.
        plat::invalidate_rect(w, p->port_rect());
    }
}

// Opens slot setup for the cell; if a placement is running, its window highlight is hidden while
// the dialog is up and put back afterwards.
void symboldoubleclick(plat::Port* port, plat::Point* point) {
    quit = aborted = 0;
    if (insymbsingle && port) {
        port->set_clip(gridRect);
        port->invert_rect(symbRect);
    }
    std::int16_t n = 0;
    plat::Rect cell;
    const int valid = get_symloc(point, &n, &cell);
    inv_offsymRect(n);
    // The dialog's result is not used here.
    if (valid) SymbolSetupWindow(n);
    inv_offsymRect(n);
    if (insymbsingle && port) {
        port->set_clip(gridRect);
        port->invert_rect(symbRect);
    }
    if (port) port->set_clip(port->port_rect());
    // The grid is repainted from the offscreen port, which by now carries no highlight of its own.
    if (plat::Window* w = whichsymbWindow()) plat::invalidate_rect(w, gridRect);
}

// The settings box stays inverted while the placement_settings hook runs.
void psymboldoubleclick(plat::Port* port, plat::Rect* box) {
    quit = aborted = 0;
    if (!port) return;
    // The cell of a running placement is not highlighted while the box is.
    auto placement_highlight = [port] {
        if (!insymbsingle) return;
        port->set_clip(gridRect);
        port->invert_rect(symbRect);
        port->set_clip(port->port_rect());
    };
    placement_highlight();
    port->invert_rect(*box);
    if (g_hooks.placement_settings) g_hooks.placement_settings();
    port->invert_rect(*box);
    placement_highlight();
    port->set_clip(port->port_rect());
}

// Called repeatedly by track_control while the button is held; arrows and page areas alike move
// one cell per call.
void sScrollAction(plat::Control* control, std::int16_t part) {
    if (!control) return;
    int step = 0;
    switch (part) {
    case plat::inUpButton:
    case plat::inPageUp: step = -1; break;
    case plat::inDownButton:
    case plat::inPageDown: step = 1; break;
    default: return;
    }
    // Clamped to the bar's range, so holding past the end does nothing.
    const int value = std::clamp(plat::control_value(control) + step, plat::control_minimum(control),
                                 plat::control_maximum(control));
    // At the end of the range no copy is made.
    if (value == plat::control_value(control)) return;
    plat::set_control_value(control, value);
    set_symb_scrolls();
    copy_grid_into_window();
}

namespace {

// A press on a bar: the thumb is dragged until the button is let go, an
// arrow or page area steps one cell while it is held.
void scroll_press(plat::Window* window, plat::Point point) {
    plat::Port* port = plat::window_port(window);
    plat::PortSaver saver(port);
    // A click handler may have left the clip on gridRect, which would keep the bars from drawing.
    port->set_clip(port->port_rect());
    plat::Control* control = nullptr;
    const std::int16_t part = plat::find_control(window, point, &control);
    if (!control) return;
    if (part == plat::inThumb) {
        // The grid is copied once, for the value the thumb was released at.
        const int value = plat::track_thumb(window, control, point);
        if (value == plat::control_value(control)) return;
        plat::set_control_value(control, value);
        set_symb_scrolls();
        copy_grid_into_window();
    } else if (part >= plat::inUpButton && part <= plat::inPageDown) {
        plat::track_control(control, part, sScrollAction);
    }
}

}  // namespace

// gridRect ends 15 pixels above the port bottom and the box starts 14 above it, so the grid and
// box tests never both match.
void handle_symbol_content(plat::Window* window, plat::Point* point) {
    plat::Port* port = plat::window_port(window);
    plat::Rect box;
    get_sproprect(&box, port);
    if (inside(gridRect, *point)) {
        // Without the isdoubleclick hook every grid click is taken as a single click.
        if (g_hooks.isdoubleclick && g_hooks.isdoubleclick()) {
            symboldoubleclick(port, point);
        } else if (!getidle()) {
            // A running command ends first; the click comes back when it has.
            if (g_hooks.postpone) g_hooks.postpone(window, point);
        } else {
            symbolsingleclick(port, point);
        }
    } else if (inside(box, *point)) {
        psymboldoubleclick(port, &box);
    } else {
        scroll_press(window, *point);
    }
}

}  // namespace drav
