/*
 * Carries out the view commands: redrawing the drawing (from the display list when one is
 * available, object by object otherwise), redrawing chosen kinds of object, and moving to the base
 * window, to a rubber-band rectangle in or out, or to a fit of every shown object. It also routes
 * the zoom, pan and scroll-thumb keys to the display list. A new window is checked by
 * valid_window, then set through change_window, changezoomlimits, show_new_window and
 * write_sav_rec. A rubber rectangle goes through make_wind while dragging and settle_rubber before
 * apply_window_in or apply_window_out.
 */
#include "display/view_commands.h"

#include <cmath>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/messages.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/list_replay.h"
#include "display/list_view.h"
#include "display/object_find.h"
#include "display/object_renderer.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "store/geometry.h"
#include "store/levels.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"

namespace drav {

namespace {

constexpr int err_window_in = 37;
constexpr int err_window_out = 38;
constexpr int err_full_window = 39;

// Zero counts as positive, so a zero side in make_wind grows upward or rightward.
double sign_of(double v) { return v < 0 ? -1.0 : 1.0; }

// Puts the saved record back after a redraw.
void restore_record(const ObjectRec& saved, std::int16_t index) {
    // -1 means no record was current, so there is nothing to put back.
    if (index == -1) return;
    // Loads the slot first, then overwrites info with the copy taken before the walk clobbered it.
    get_info(index);
    info = saved;
}

void listdisabled() {}
void listmissing() {}
void panlimit() {}

bool keys_work() { return zoom_arrows && listavail(); }

// The hatch lines a hatch made: a line whose word at byte 96 is set.
bool hatch_line(const ObjectRec& r) { return obj_kind(r) == ok_line && rec_u16(r, 96) != 0; }

}  // namespace

void sketch() {
    watch_on();
    loop_blink_off();
    // The redraw reads records into info, so the current record and its index are kept here.
    const ObjectRec saved = info;
    const std::int16_t index = prev_index;
    nomore_info();
    if (listavail()) {
        cur_stop();
        clear_and_sketchlist();
        cur_go();
        loop_status_line();
    } else {
        change_window(cur_win.xl, cur_win.xr, cur_win.yb, aspectratio, 1);
        // The flag is cleared for the redraw and ORed back afterwards, so it stays set if it was
        // set before or during show_objects.
        const std::uint16_t before = reset_on_screen;
        reset_on_screen = 0;
        show_objects(1, 0, first_object_slot);
        reset_on_screen = static_cast<std::uint16_t>(before || reset_on_screen);
    }
    restore_record(saved, index);
    watch_off();
}

void levsketch(std::int16_t templates, std::int16_t markers, std::int16_t symbols, std::int16_t symbols2,
               std::int16_t other) {
    cur_stop();
    cleargraphics();
    if (swaper & sw_grid) draw_grids(1);
    // `other` only lets the loop run: no test below matches on it, so with only `other` set
    // nothing is drawn before the list.
    if (templates || markers || symbols || symbols2 || other) {
        for (int i = first_object_slot; i < number_of_objects; ++i) {
            get_info(static_cast<std::int16_t>(i));
            if (!is_live_object(info)) continue;
            // Markers are objects with either of the low two bits of byte 3 set; both symbol flags
            // select the same kind.
            const bool match = (templates && is_template(info)) || (markers && (info.b[3] & 3) != 0) ||
                               ((symbols || symbols2) && obj_kind(info) == ok_symbol);
            if (!match) continue;
            if (obj_kind(info) == ok_text) cumstgs(static_cast<std::int16_t>(i));
            show(mode_draw, &info);
        }
    }
    sketchlist();
    cur_go();
    loop_status_line();
}

void get_base_window() {
    write_sav_rec();
    change_window(bse_win.xl, bse_win.xr, bse_win.yb, aspectratio, 1);
    changezoomlimits();
    show_new_window(1);
}

int valid_window(const WindowRec* w) {
    // The width must exceed wind_delta_limit and every edge must lie strictly inside ±large_limit;
    // the height is not checked against the limit.
    return w->xr - w->xl > wind_delta_limit && w->xl > -large_limit && w->xr < large_limit &&
                   w->yb > -large_limit && w->yt < large_limit
               ? 1
               : 0;
}

void make_wind(RubberRect* r, double aspect, double px, double py) {
    r->w = px - r->x0;
    r->h = py - r->y0;
    // Grows the shorter side so h/w equals aspect, keeping each side's sign. Example: with aspect
    // 0.75, w 100 and h -20, 75 > 20, so h becomes -75.
    if (aspect * std::fabs(r->w) > std::fabs(r->h))
        r->h = sign_of(r->h) * aspect * std::fabs(r->w);
    else
        r->w = sign_of(r->w) * std::fabs(r->h) / aspect;
}

int settle_rubber(RubberRect* r) {
    // Moves the origin to the lower-left corner, since the apply functions use x0 and y0 with |w|
    // and |h|. The result is 0 for a flat rectangle.
    const int ok = r->w != 0 && r->h != 0 ? 1 : 0;
    if (r->w < 0) r->x0 += r->w;
    if (r->h < 0) r->y0 += r->h;
    return ok;
}

void apply_window_in(const RubberRect& r) {
    const WindowRec old = cur_win;
    const WindowRec win{r.x0, r.x0 + std::fabs(r.w), r.y0, r.y0 + std::fabs(r.h)};
    if (!valid_window(&win)) {
        show_error(err_window_in, 0);
        return;
    }
    change_window(win.xl, win.xr, win.yb, aspectratio, 1);
    changezoomlimits();
    // When the new window lies inside the old one, show_new_window is passed 0.
    const bool inside = win.xl >= old.xl && win.xr <= old.xr && win.yb >= old.yb && win.yt <= old.yt;
    show_new_window(inside ? 0 : 1);
    write_sav_rec();
}

void apply_window_out(const RubberRect& r) {
    const WindowRec old = cur_win;
    const double ow = old.xr - old.xl, oh = old.yt - old.yb;
    // Maps the old window onto the rectangle. Example: old x 0..100 and rectangle x0 25, w 50 give
    // k 2 and new x -50..150, where old 0..100 sits at the same quarter-to-three-quarters as the
    // rectangle did. The height uses the same k, so it relies on make_wind's aspect. r.w must be
    // nonzero.
    const double k = ow / std::fabs(r.w);
    WindowRec win;
    win.xl = old.xl - k * (r.x0 - old.xl);
    win.yb = old.yb - k * (r.y0 - old.yb);
    win.xr = win.xl + k * ow;
    win.yt = win.yb + k * oh;
    if (!valid_window(&win)) {
        show_error(err_window_out, 0);
        return;
    }
    change_window(win.xl, win.xr, win.yb, aspectratio, 1);
    changezoomlimits();
    show_new_window(1);
    write_sav_rec();
}

void centerx(double* right, double* left, double* top, double* bottom, double* ext_right, double* ext_left) {
    *right = *left + (*top - *bottom) / aspectratio;
    // Shifts the widened window so it is centred on the extents. Example: aspect 0.5 and extents x
    // 0..10, y 0..20 give right 40, d 15, and x -15..25.
    const double d = ((*right - *left) - (*ext_right - *ext_left)) / 2;
    *left -= d;
    *right -= d;
}

void centery(double* top, double* bottom, double* right, double* left, double* ext_top, double* ext_bottom) {
    *top = *bottom + (*right - *left) * aspectratio;
    const double d = ((*top - *bottom) - (*ext_top - *ext_bottom)) / 2;
    *bottom -= d;
    *top -= d;
}

void full_window() {
    double xl = large_limit, yl = large_limit, xh = -large_limit, yh = -large_limit;
    watch_on();
    cur_stop();
    for (int i = first_object_slot; i < number_of_objects && !quit; ++i) {
        get_info(static_cast<std::int16_t>(i));
        if (!is_live_object(info)) continue;
        // A symbol at level 0 counts whatever the level table says.
        const bool level_ok = (obj_kind(info) == ok_symbol && info.b[obj::level] == 0) ||
                              LevelShowable(info.b[obj::level]);
        if (!level_ok) continue;
        if (is_template(info) && !(swaper & sw_templates)) continue;
        if (hatch_line(info) && !(swaper & sw_hatch_lines)) continue;
        find_limits(info, &xl, &yl, &xh, &yh, 1);
    }
    cur_go();
    if (quit) {
        watch_off();
        return;
    }
    // The limits are still at their start values when no object was measured, and then the window
    // is left as it is.
    if (xh > -large_limit) {
        double left = xl, right = xh, bottom = yl, top = yh;
        double ext_l = xl, ext_r = xh, ext_b = yl, ext_t = yh;
        // The fitted side keeps its extents, and the other side is derived from the aspect ratio.
        if ((yh - yl) > (xh - xl) * aspectratio)
            centerx(&right, &left, &top, &bottom, &ext_r, &ext_l);
        else
            centery(&top, &bottom, &right, &left, &ext_t, &ext_b);
        const WindowRec old = cur_win;
        // Decided before the 2% margin is added.
        const bool inside = left >= old.xl && right <= old.xr && bottom >= old.yb && top <= old.yt;
        if (right - left >= wind_delta_limit && left >= -large_limit && right <= large_limit &&
            bottom >= -large_limit && top <= large_limit) {
            // No top is set: change_window gets only left, right and bottom plus the aspect ratio.
            const double dx = (right - left) * 0.02, dy = (top - bottom) * 0.02;
            left -= dx;
            right += dx;
            bottom -= dy;
            change_window(left, right, bottom, aspectratio, 1);
            changezoomlimits();
            write_sav_rec();
            show_new_window(inside ? 0 : 1);
        } else {
            show_error(err_full_window, 0);
        }
    }
    watch_off();
}

void do_zoomlist(std::int16_t n) {
    if (!zoom_arrows) return;
    if (listavail())
        zoomlist(n);
    else
        listmissing();
}

void do_ins() {
    if (!zoom_arrows) return;
    if (listavail())
        multlist();
    else
        listmissing();
}

void do_del() {
    if (!zoom_arrows) return;
    if (listavail())
        cenlist();
    else
        listmissing();
}

void do_chome() {
    if (!zoom_arrows) return;
    if (listavail())
        homelist();
    else
        listmissing();
}

void do_cend() {
    if (!zoom_arrows) return;
    // Unlike the other keys, this one needs the list only installed, not available.
    if (listinstalled())
        regenlist();
    else
        listmissing();
}

// A whole maxzoom step out or in.
void do_cleft() { do_zoomlist(static_cast<std::int16_t>(-maxzoom)); }
void do_cright() { do_zoomlist(maxzoom); }
void do_cpgup(std::int16_t n) { do_zoomlist(n); }
void do_cpgdn(std::int16_t n) { do_zoomlist(static_cast<std::int16_t>(-n)); }

void do_panlist(std::int16_t dx, std::int16_t dy) {
    if (!zoom_arrows)
        listdisabled();
    else if (!listavail())
        panlimit();
    else
        panlist(dx, dy);
}

void do_left(std::int16_t n) { do_panlist(static_cast<std::int16_t>(-n), 0); }
void do_right(std::int16_t n) { do_panlist(n, 0); }
void do_down(std::int16_t n) { do_panlist(0, static_cast<std::int16_t>(-n)); }
void do_up(std::int16_t n) { do_panlist(0, n); }
void do_pgup(std::int16_t dx, std::int16_t dy) { do_panlist(dx, dy); }
void do_pgdn(std::int16_t dx, std::int16_t dy) { do_panlist(dx, static_cast<std::int16_t>(-dy)); }
// Home pans by (-dx, +dy) and End by (-dx, -dy).
void do_home(std::int16_t dx, std::int16_t dy) { do_panlist(static_cast<std::int16_t>(-dx), dy); }
void do_end(std::int16_t dx, std::int16_t dy) {
    do_panlist(static_cast<std::int16_t>(-dx), static_cast<std::int16_t>(-dy));
}

void do_horzthumb() {
    // The sixth flag of updatelist is set for the horizontal thumb and the seventh for the
    // vertical one.
    if (keys_work()) updatelist(0, 0, 0, 0, 0, 1, 0);
}

void do_vertthumb() {
    if (keys_work()) updatelist(0, 0, 0, 0, 0, 0, 1);
}

}  // namespace drav
