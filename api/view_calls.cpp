// The view window, the base window, the grid, the lock and snap restraints,
// the drawing units and the number format, changed through the routines the
// menus and palettes use.
#include <cmath>

#include "base/command_loop.h"
#include "base/restraint_hook.h"
#include "base/tool_options.h"
#include "display/drawing_window.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/list_view.h"
#include "display/redraw.h"
#include "display/view_commands.h"
#include "api/api_calls.h"
#include "api/view_redraw.h"
#include "store/geometry.h"
#include "store/number_text.h"
#include "store/object_snap.h"
#include "store/records.h"
#include "store/settings.h"

namespace drav {

namespace {

// The redraw api_set_window calls after a window change; while it is null, show_new_window is
// called instead.
WindowRedraw g_redraw = nullptr;

// Copies the window's four sides to whichever out-pointers are non-null; a null pointer just skips
// that side.
void put4(const WindowRec& w, double* xl, double* xr, double* yb, double* yt) {
    if (xl) *xl = w.xl;
    if (xr) *xr = w.xr;
    if (yb) *yb = w.yb;
    if (yt) *yt = w.yt;
}

// Fails on any null input before touching `w`; otherwise it fills `w` and returns whether
// valid_window accepts it, so `w` is written even when the answer is false.
bool take4(const double* xl, const double* xr, const double* yb, const double* yt, WindowRec* w) {
    if (!xl || !xr || !yb || !yt) return false;
    *w = {*xl, *xr, *yb, *yt};
    return valid_window(w) != 0;
}

// Lock mode 0 clicks restraint item 2, so modes 0 to 3 click items 2 to 5.
constexpr int lock_item_base = 2;
// The restraint item clicked for each snap mode 0 to 5, indexed by the mode: for example, mode 4
// clicks item 7.
constexpr int snap_items[6] = {6, 8, 9, 10, 7, 11};

}  // namespace

// The previous redraw is handed back so the caller can put it back later.
WindowRedraw set_window_redraw(WindowRedraw f) {
    const WindowRedraw old = g_redraw;
    g_redraw = f;
    return old;
}

// ---- View windows ----

void api_get_hwindow(double* xl, double* xr, double* yb, double* yt) { put4(cur_win, xl, xr, yb, yt); }

// Nothing changes unless take4 accepts the four values. The top `yt` is not passed to
// change_window, which gets the aspect ratio instead; `yt` counts only in the validity check and
// the containment test.
std::int16_t api_set_window(const double* xl, const double* xr, const double* yb, const double* yt) {
    WindowRec w{};
    if (!take4(xl, xr, yb, yt, &w)) return 0;
    const WindowRec old = cur_win;
    change_window(w.xl, w.xr, w.yb, aspectratio, 1);
    // A window inside the old one shows only objects already known on screen.
    const bool inside = w.xl >= old.xl && w.yb >= old.yb && w.xr <= old.xr && w.yt <= old.yt;
    // For example, an old window (0, 10, 0, 10) and a new one (2, 8, 2, 8) give reset 0; moving
    // any side outside the old window gives 1.
    const std::int16_t reset = inside ? 0 : 1;
    if (g_redraw) g_redraw(reset);
    else show_new_window(reset);
    // The new view is saved only after it has been redrawn.
    write_sav_rec();
    return 1;
}

void api_get_basewindow(double* xl, double* xr, double* yb, double* yt) { put4(bse_win, xl, xr, yb, yt); }

// The base window is stored as given, with no redraw, and then saved.
std::int16_t api_set_basewindow(const double* xl, const double* xr, const double* yb, const double* yt) {
    WindowRec w{};
    if (!take4(xl, xr, yb, yt, &w)) return 0;
    bse_win = w;
    write_sav_rec();
    return 1;
}

// do_del works from the cursor point, so the requested centre is put in last_x/last_y only for
// that call. The cursor point is restored afterwards, leaving the command loop's state as it was;
// a null coordinate does nothing.
void api_center_window(const double* x, const double* y) {
    if (!x || !y) return;
    const double kx = last_x, ky = last_y;
    last_x = *x;
    last_y = *y;
    do_del();
    last_x = kx;
    last_y = ky;
}

void api_scroll_window1(std::int16_t dx, std::int16_t dy) {
    // The two scroll calls differ only in `bigpan` (0 here, 1 below) before do_panlist; the
    // drawing's scroll values are refreshed after the pan.
    bigpan = 0;
    do_panlist(dx, dy);
    set_drawing_scroll_value();
}

void api_scroll_window2(std::int16_t dx, std::int16_t dy) {
    bigpan = 1;
    do_panlist(dx, dy);
    set_drawing_scroll_value();
}

void api_zoom_window(std::int16_t n) {
    do_zoomlist(n);
    set_drawing_scroll_value();
}

void api_sketch_window() { sketch(); }

// ---- Grid ----

void api_get_grid(double* xspacing, double* yspacing, std::int16_t* xdivisor, std::int16_t* ydivisor) {
    // Null out-pointers are skipped.
    if (xspacing) *xspacing = grid_data.x_spacing;
    if (yspacing) *yspacing = grid_data.y_spacing;
    if (xdivisor) *xdivisor = grid_data.x_divisor;
    if (ydivisor) *ydivisor = grid_data.y_divisor;
}

std::int16_t api_set_grid(const double* xspacing, const double* yspacing, std::int16_t xdivisor,
                          std::int16_t ydivisor) {
    // Only the spacings must be given; the divisors are stored as passed.
    if (!xspacing || !yspacing) return 0;
    grid_data.x_spacing = *xspacing;
    grid_data.y_spacing = *yspacing;
    grid_data.x_divisor = xdivisor;
    grid_data.y_divisor = ydivisor;
    // Every call resets both line directions, so any other direction is lost.
    grid_data.x_direction = 1.5707963267948966;  // the x grid lines run upright
    grid_data.y_direction = 0;
    return 1;
}

void api_draw_grid(std::int16_t mode) {
    // Does nothing while the grid is hidden; cur_stop and cur_go bracket the drawing as a pair.
    if (!(swaper & sw_grid)) return;
    cur_stop();
    draw_grids(mode);
    cur_go();
}

void api_get_gridvisible(std::int16_t* on) {
    if (on) *on = (swaper & sw_grid) ? 1 : 0;
}

void api_set_gridvisible(std::int16_t on) {
    // Only bit 0 of `on` counts: on = 2 hides the grid, on = 3 shows it.
    swaper = static_cast<std::uint16_t>((on & 1) ? (swaper | sw_grid) : (swaper & ~sw_grid));
}

// ---- Restraints ----

void api_get_lock(std::int16_t* mode) {
    // Reports 0 when no object options exist.
    if (mode) *mode = objopts ? objopts->lock_mode : 0;
}

std::int16_t api_set_lock(std::int16_t mode) {
    // An out-of-range mode returns 0 without any click; a valid one goes through the restraint
    // palette, as a click on item mode + 2 would.
    if (mode < 0 || mode > 3) return 0;
    loop_restraint_click(mode + lock_item_base);
    return 1;
}

void api_get_snap(std::int16_t* mode) {
    if (!mode) return;
    *mode = misc_defs.snap_mode;
    // Stored mode 3 with `snap_eqn` set is reported as 5; setting 5 clicks item 11, while setting
    // 3 clicks item 10.
    if (*mode == 3 && snap_eqn) *mode = 5;
}

std::int16_t api_set_snap(std::int16_t mode) {
    if (mode < 0 || mode > 5) return 0;
    loop_restraint_click(snap_items[mode]);
    return 1;
}

// ---- Units and number format ----

void api_get_drawingunits(std::int16_t* code) {
    if (code) *code = units_defs.units_code;
}

std::int16_t api_set_drawingunits(std::int16_t code) {
    // Casting to unsigned makes a negative code fail the range test: −1 becomes 65535.
    const auto c = static_cast<std::uint16_t>(code);
    if (c > 11) return 0;
    // Once the drawing holds objects past first_object_slot, codes may change only within family
    // 1–3 or family 4–6. For example, 2 to 3 is allowed, 2 to 5 is refused, and any change from
    // code 0 or 7–11 is refused, even to the same code.
    if (number_of_objects > first_object_slot) {
        // Only within one family the stored numbers keep their meaning.
        const int now = units_defs.units_code;
        const auto family = [](int u) { return u >= 1 && u <= 3 ? 1 : u >= 4 && u <= 6 ? 2 : 0; };
        if (family(now) == 0 || family(now) != family(c)) return 0;
    }
    units_defs.units_code = static_cast<std::int16_t>(c);
    return 1;
}

void api_get_smallestincrement(double* v) {
    if (v) *v = units_defs.increment;
}

std::int16_t api_set_smallestincrement(const double* v) {
    // The negated range test also rejects NaN.
    if (!v || !(*v >= tinyrnum && *v <= bigrnum)) return 0;
    units_defs.increment = *v;
    return 1;
}

void api_get_incrotation(double* a) {
    if (a) *a = units_defs.rotation_step;
}

std::int16_t api_set_incrotation(const double* a) {
    if (!a || !(*a >= -bigrnum && *a <= bigrnum)) return 0;
    // The step is stored after adjust_rotation, not as passed.
    units_defs.rotation_step = adjust_rotation(*a);
    return 1;
}

std::int16_t api_get_decimalformat() { return static_cast<std::int16_t>(get_realformat()); }

std::int16_t api_set_decimalformat(std::int16_t f) {
    // The format and precision setters pass values through unchecked and always report 1.
    set_realformat(f);
    return 1;
}

std::int16_t api_get_decimalprecision(std::int16_t kind) {
    return static_cast<std::int16_t>(get_realprecision(kind));
}

std::int16_t api_set_decimalprecision(std::int16_t kind, std::int16_t digits) {
    set_realprecision(kind, digits);
    return 1;
}

}  // namespace drav
