/*
 * Runs the window commands. get_window saves the draw mode, pattern and idle state, hides the
 * palette through optional hooks, keeps the held object, and dispatches on mode before restoring
 * all of these. Window in and out go through get_perm. It first reads a corner, then blinks an XOR
 * rubber rectangle that follows the pointer until accepted is set, Escape aborts or quit is set.
 * The keys P, H and S switch between freezing, moving and resizing the rectangle. The result is
 * applied only when settle_rubber answers 1.
 */
#include "commands/interaction/window_commands.h"

#include <cmath>
#include <cstring>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "commands/interaction/blink.h"
#include "display/drag_image.h"
#include "display/drawing_window.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/screen.h"
#include "display/view_commands.h"
#include "platform/core/raster.h"
#include "platform/ui/events.h"
#include "store/held_object.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/settings.h"

namespace drav {

namespace {

constexpr int ch_esc = 27;
constexpr int prompt_first_corner = 15;
constexpr int prompt_other_corner = 16;
// A release this many pixels or more from the press ends a dragged
// rectangle; nearer, the press was a click and a second click is awaited.
constexpr double drag_pixels = 4;

// The rectangle of the running window command.
RubberRect g_rubber;
// These are the line style and colour draw_rubber uses; get_perm sets them to solid and white.
std::int16_t g_style = 1, g_colour = 0;

// The four sides are drawn in XOR by relative moves from x0,y0. The signed width and height let
// the rectangle extend either way, and a second call erases it.
int draw_rubber() {
    setdrawmode(mode_xor);
    setlstyle(g_style);
    setscreencolor(g_colour);
    move_abs(g_rubber.x0, g_rubber.y0);
    line_rel(g_rubber.w, 0);
    line_rel(0, g_rubber.h);
    line_rel(-g_rubber.w, 0);
    line_rel(0, -g_rubber.h);
    return 1;
}

// The pointer let go far enough from the first corner to end a drag.
bool released_away(double px, double py) {
    double dx = 0, dy = 0;
    // The offset is measured in screen pixels, so the threshold does not depend on zoom. For
    // example, offsets of 3 and 5 pixels count as a drag, since 5 >= 4.
    rel_world_screen(px - g_rubber.x0, py - g_rubber.y0, &dx, &dy);
    return std::fabs(dx) >= drag_pixels || std::fabs(dy) >= drag_pixels;
}

}  // namespace

int get_perm(double aspect, double* x0, double* y0, double* w, double* h) {
    SaveBlink();
    plat::PortSaver saver(drawCWindow ? drawCWindow : plat::current_port());
    // The rubber rectangle starts with the size of the current window.
    g_rubber.w = cur_win.xr - cur_win.xl;
    g_rubber.h = cur_win.yt - cur_win.yb;
    g_style = solidstyle;
    g_colour = whitecolor;
    pr_miscmsg(prompt_first_corner);
    bool have_corner = false, held = false;
    while (!quit) {
        double x = 0, y = 0;
        const int key = loop_get_point(&x, &y, 1);
        // Escape before a corner leaves have_corner false, so the result is 0 and the outputs are
        // untouched.
        if (key == ch_esc) break;
        if (accepted) {
            g_rubber.x0 = x;
            g_rubber.y0 = y;
            have_corner = true;
            // This records whether the button is still down after the first corner, so a later
            // release can count as a drag.
            held = plat::button();
            break;
        }
    }
    int result = 0;
    if (have_corner) {
        StartBlink(draw_rubber, 0);
        bool move = false, size = true;
        pr_miscmsg(prompt_other_corner);
        // accepted is cleared so that the acceptance of the first corner does not end the second
        // loop at once.
        accepted = 0;
        while (!quit && !accepted && !aborted) {
            double px = 0, py = 0;
            const int key = loop_get_point(&px, &py, 1);
            if (loop_look_for(key)) {
                switch (key) {
                case 'P':
                    blink_off();
                    // P freezes the rectangle: it neither moves nor resizes.
                    move = size = false;
                    break;
                case 'H':
                    blink_off();
                    move = true;
                    size = false;
                    break;
                case 'S':
                    blink_off();
                    move = false;
                    size = true;
                    break;
                case 'Q': quit = 1; break;
                case ch_esc: aborted = 1; break;
                default: break;
                }
            }
            if (quit || aborted) break;
            // A release is checked once only; after that, acceptance comes from accepted being set
            // by the point loop.
            if (held && !plat::button()) {
                held = false;
                if (released_away(px, py)) accepted = 1;
            }
            // The rectangle is erased before it changes and redrawn after, which keeps the XOR
            // image matching g_rubber.
            blink_off();
            if (move) {
                g_rubber.x0 = px;
                g_rubber.y0 = py;
            } else if (size) {
                make_wind(&g_rubber, aspect, px, py);
            }
            blink_on();
        }
        StopBlink();
        // The rectangle is written to the outputs even when it was not accepted, but the result
        // stays 0.
        if (accepted && !quit && !aborted) result = settle_rubber(&g_rubber);
        *x0 = g_rubber.x0;
        *y0 = g_rubber.y0;
        *w = g_rubber.w;
        *h = g_rubber.h;
    }
    mess_clear();
    RestoreBlink();
    return result;
}

void window_in() {
    RubberRect r;
    // The window is applied only when get_perm answers 1.
    if (get_perm(aspectratio, &r.x0, &r.y0, &r.w, &r.h) == 1) apply_window_in(r);
}

void window_out() {
    RubberRect r;
    if (get_perm(aspectratio, &r.x0, &r.y0, &r.w, &r.h) == 1) apply_window_out(r);
}

namespace {
// Both hooks may stay null; get_window checks them before calling.
void (*g_hide_palette)() = nullptr;
void (*g_reshow_palette)() = nullptr;
}  // namespace

void set_view_palette_hooks(void (*hide)(), void (*reshow)()) {
    g_hide_palette = hide;
    g_reshow_palette = reshow;
}

void get_window(std::int16_t interactive, std::int16_t mode) {
    plat::PortSaver saver;
    const std::int16_t saved_mode = gdrawmode, saved_pat = gdrawpat;
    setdrawmode(mode_draw);
    setdrawpat(0);
    const std::uint16_t was_idle = getidle();
    // Idle is turned off for the command, and its earlier value is put back at the end.
    setidle(0);
    if (g_hide_palette) g_hide_palette();
    blink_off();
    HeldObject held;
    held.keep();
    quit = aborted = 0;
    switch (mode) {
    case 1: get_base_window(); break;
    case 2:
        if (interactive)
            window_in();
        else
            do_cpgdn(1);
        break;
    case 3:
        if (interactive)
            window_out();
        else
            do_cpgup(1);
        break;
    case 4: full_window(); break;
    default: break;
    }
    // The held object goes back only if one was held, no group drag is running and idle is still
    // off after the command.
    if (held.held() && !ingrpdrag && !getidle()) {
        held.put_back();
        makenewrgn = 1;
    }
    setidle(was_idle);
    if (g_reshow_palette) g_reshow_palette();
    setdrawmode(saved_mode);
    setdrawpat(saved_pat);
}

}  // namespace drav
