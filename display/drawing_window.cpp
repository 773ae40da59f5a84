/*
 * Sizes the drawing window's drawing area and scroll bars and turns scroll-bar input into view
 * moves. A resize or zoom goes through update_drawing_rects (drawRect), then size_drawing_scrolls
 * (bar places and maxima taken from drawRect), then winchanged (pixel counts and world window).
 * set_drawing_scroll_value places each thumb from where the pan viewport lies within the zoom
 * limits. scrollAction and drawing_thumb run their moves through scroll_view, which sets drawing
 * state aside and puts it back around the move.
 */
#include "display/drawing_window.h"

#include <cstring>
#include <utility>

#include "base/tool_options.h"
#include "base/command_loop.h"
#include "base/idle.h"
#include "display/graphics_unit.h"
#include "display/list_view.h"
#include "display/view_commands.h"
#include "store/held_object.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "display/pan_canvas.h"
#include "display/screen.h"
#include "platform/ui/events.h"
#include "store/geometry.h"
#include "store/settings.h"

namespace drav {

// While nonzero, scroll_view leaves the object in hand aside after the move instead of putting it
// back.
std::uint16_t ingrpdrag = 0;

namespace {
std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }
}  // namespace

plat::Rect drawing_area(const plat::Rect& b) {
    return plat::Rect{b.top, b.left, i16(b.bottom - scroll_band), i16(b.right - scroll_band)};
}

void drawing_scroll_rects(const plat::Rect& b, plat::Rect* horiz, plat::Rect* vert) {
    // Example: bounds 0,0 to 600,400 give a horizontal bar {385, 74, 401, 586} and a vertical bar
    // {-1, 585, 386, 601}, in top, left, bottom, right order.
    const int w = b.right - b.left, h = b.bottom - b.top;
    *horiz = plat::Rect{i16(h - 15), i16(b.left + 74), i16(h + 1), i16(b.left + 74 + w - 88)};
    *vert = plat::Rect{i16(b.top - 1), i16(b.right - 15), i16(b.top - 1 + h - 13), i16(b.right + 1)};
}

void update_drawing_rects(plat::Window* window) { drawRect = drawing_area(plat::window_port(window)->port_rect()); }

void size_drawing_scrolls(plat::Window* window) {
    plat::Rect horiz, vert;
    drawing_scroll_rects(plat::window_port(window)->port_rect(), &horiz, &vert);
    plat::hide_control(horizHdl);
    plat::hide_control(vertHdl);
    for (auto [bar, r] : {std::pair{horizHdl, horiz}, std::pair{vertHdl, vert}}) {
        plat::move_control(bar, r.left, r.top);
        plat::size_control(bar, r.right - r.left, r.bottom - r.top);
    }
    // The maxima are read from drawRect, so update_drawing_rects must have run first.
    plat::set_control_maximum(vertHdl, drawRect.bottom - drawRect.top + 15);
    plat::set_control_maximum(horizHdl, drawRect.right - drawRect.left - 90);
    set_drawing_scroll_value();
    plat::show_control(horizHdl);
    plat::show_control(vertHdl);
}

void drawing_window_resized(plat::Window* window) {
    update_drawing_rects(window);
    size_drawing_scrolls(window);
    winchanged();
    do_panlist(0, 0);
    plat::invalidate_rect(window, plat::window_port(window)->port_rect());
}

void set_drawing_scroll_value() {
    if (!horizHdl || !vertHdl || !objopts) return;
    const int hmin = plat::control_minimum(horizHdl), hmax = plat::control_maximum(horizHdl);
    const int vmin = plat::control_minimum(vertHdl), vmax = plat::control_maximum(vertHdl);
    double L = objopts->zoom_left, B = objopts->zoom_bottom, R = objopts->zoom_right, T = objopts->zoom_top;
    pworld_screen(&L, &B);
    pworld_screen(&R, &T);
    plat::show_control(horizHdl);
    plat::show_control(vertHdl);
    int h = hmin, v = vmin;
    // Pan viewport at or before the left limit puts the thumb at the minimum, at or past the right
    // limit at the maximum; otherwise the thumb goes by where the viewport's centre falls between
    // the limits. Example: L 0, R 1000, xl 200, width 200 give a centre of 300, so h is 0.3 of the
    // range.
    if (panvp.xl <= ltrunc(L))
        h = hmin;
    else if (panvp.xr >= ltrunc(R))
        h = hmax;
    else if (R != L)
        h = trunc_i32((panvp.xl + panvp.width / 2.0 - L) / (R - L) * (hmax - hmin));
    // The vertical bar runs downward: a viewport at the bottom limit puts the thumb at vmax.
    if (panvp.yb <= ltrunc(B))
        v = vmax;
    else if (panvp.yt >= ltrunc(T))
        v = vmin;
    else if (T != B)
        v = trunc_i32(vmax - (panvp.yb + panvp.height / 2.0 - B) / (T - B) * (vmax - vmin));
    plat::set_control_value(vertHdl, v);
    plat::set_control_value(horizHdl, h);
}

void winchanged() {
    // World units per pixel, taken before setgrvars changes the viewport; zero when there is no
    // viewport width.
    const double scale = viewport.width > 0 ? (cur_win.xr - cur_win.xl) / viewport.width : 0;
    const double left = cur_win.xl, top = cur_win.yt;
    xdots = i16(drawRect.right - drawRect.left);
    ydots = i16(drawRect.bottom - drawRect.top);
    setgrvars();
    // Without a usable scale only the pixel counts change. Otherwise the top-left corner and the
    // scale are kept: cur_win 0 to 100 over 500 pixels gives 0.2, and a new width of 600 pixels
    // gives 120 units.
    if (!(scale > 0) || viewport.width <= 0) return;
    const double width = scale * viewport.width;
    const double height = width * aspectratio;
    // The list's view keeps its corner and scale: it is the new window.
    const bool list_view = view_is_lists();
    change_window(left, left + width, top - height, aspectratio, 0);
    if (list_view) list_view_win = cur_win;
}

void zoomdrawing(plat::Window* window, std::int16_t part) {
    if (!window) return;
    // The window's bounds before the last zoom; a call with no bounds kept (right not past left)
    // or a zoom-out goes to the full screen.
    static plat::Rect before{};
    plat::PortSaver saver(plat::window_port(window));
    plat::invalidate_rect(window, plat::window_port(window)->port_rect());
    const plat::Rect now = plat::window_bounds(window);
    const plat::Rect screen = plat::screen_bounds();
    const bool to_screen = part == plat::inZoomOut || before.right <= before.left;
    const plat::Rect target = to_screen ? screen : before;
    before = now;
    plat::move_window(window, target.left, target.top, false);
    plat::size_window(window, target.right - target.left, target.bottom - target.top);
    update_drawing_rects(window);
    size_drawing_scrolls(window);
    winchanged();
    plat::invalidate_rect(window, plat::window_port(window)->port_rect());
}

namespace {

// A move of the view from a scroll bar, which may come in the middle of a
// command: the object in hand is kept aside and put back afterwards.
template <class Move>
void scroll_view(Move move) {
    const std::int16_t mode = gdrawmode, pat = gdrawpat;
    setdrawmode(mode_draw);
    setdrawpat(0);
    const std::uint16_t was_idle = getidle();
    const BusyPhase scrolling;
    setidle(0);
    loop_blink_off();
    HeldObject held;
    held.keep();
    // Clears quit and aborted before the move, so flags left from the command do not reach it.
    quit = aborted = 0;
    move();
    set_drawing_scroll_value();
    if (!ingrpdrag) held.put_back();
    setidle(was_idle);
    setdrawmode(mode);
    setdrawpat(pat);
}

}  // namespace

void scrollAction(plat::Control* control, std::int16_t part) {
    // Only parts 20 to 23 move the view: 20 and 22 go left or up, 21 and 23 right or down, and 22
    // and 23 also set bigpan.
    if (part < 20 || part > 23 || !control) return;
    scroll_view([control, part] {
        const bool horizontal = control == horizHdl;
        bigpan = part == 22 || part == 23 ? 1 : 0;
        if (part == 20 || part == 22) {
            if (horizontal)
                do_left(1);
            else
                do_up(1);
        } else {
            if (horizontal)
                do_right(1);
            else
                do_down(1);
        }
    });
}

void drawing_thumb(plat::Control* control, plat::Point press) {
    if (!control) return;
    // A thumb let go where it was taken leaves the view as it is.
    const int before = plat::control_value(control);
    plat::set_control_value(control, plat::track_thumb(plat::control_window(control), control, press));
    // When the value changed, the view moves; otherwise the thumb is put back where the view
    // places it.
    if (plat::control_value(control) != before)
        scroll_view([control] { control == horizHdl ? do_horzthumb() : do_vertthumb(); });
    else
        set_drawing_scroll_value();
}

}  // namespace drav
