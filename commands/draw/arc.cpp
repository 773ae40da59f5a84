/*
 * Draws circular arcs in one of three ways chosen by arc_opt1: through three points (start, a
 * point on the arc, end); from a centre, a point giving the radius, then an end direction; or
 * between two points with the fixed radius arc_value. add_arc takes the first point, bands a chord
 * to the second, then polls a third point. An arc_*comp helper turns that third point into the
 * centre, radius and begin and end angles of the ellipse record in hand, which is stored once
 * accepted. gobjopts points at the live options, so the prompt helpers and the lambdas handed to
 * the shared frame see changes the tool settings make mid-command.
 */
#include "commands/draw/arc.h"

#include <cmath>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "commands/draw/draw_frame.h"
#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/settings.h"

namespace drav {

namespace {

// Error shown when a third point is accepted that makes no arc.
constexpr int error_invalid = 67;
// Three points count as on one line when the arc's sagitta is below this
// share of the chord: relative, so small arcs in large units still count.
constexpr double collinear_share = 1e-9;

ObjOptsRec* gobjopts = nullptr;
// Asked by badrad for a larger radius; while it is null, badrad declines.
RadiusDialog g_radius_dialog = nullptr;

// Sets or clears only the clockwise bit, keeping the record's other ellipse flags.
void set_direction_bit(bool on) {
    const std::uint16_t f = rec_u16(info, ell::flags);
    set_rec_u16(info, ell::flags, static_cast<std::uint16_t>(on ? f | ell::clockwise : f & ~ell::clockwise));
}

// A fresh ellipse in hand at the first free slot, its direction taken from arc_opt2 (1 is
// clockwise).
void prepare(const ObjOptsRec& opts) {
    get_info(number_of_objects);
    zero_info(info);
    begin_object(ok_ellipse, opts, true);
    set_direction_bit(opts.arc_opt2 == 1);
}

bool centre_first() { return gobjopts->arc_opt1 == 2; }
// Prompts come in runs of three per method: centre-first uses 27, 28 and 29 for steps 0 to 2, the
// others 24, 25 and 26.
int prompt_of(int step) { return (centre_first() ? 27 : 24) + step; }

// Both radii are equal, so the ellipse record holds a circular arc; both angles pass through
// adjust_rotation.
void set_arc(double cx, double cy, double r, double begin, double end) {
    set_init(cx, cy, info);
    set_rec_f64(info, ell::radius1, r);
    set_rec_f64(info, ell::radius2, r);
    set_rec_f64(info, ell::begin, adjust_rotation(begin));
    set_rec_f64(info, ell::end, adjust_rotation(end));
}

}  // namespace

void add_arc(ObjOptsRec& opts) {
    gobjopts = &opts;
    // The last seen method, direction and radius, so that a change by the tool settings during the
    // third-point poll is noticed and shown.
    std::int16_t seen_method = opts.arc_opt1, seen_direction = opts.arc_opt2;
    double seen_radius = opts.arc_value;
    do {
        std::uint16_t restart = 0;
        bool moved = false;
        accepted = 0;
        prepare(opts);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // first_point gives up only when ESC or Q ended the command, so continue reaches the outer
        // test and leaves.
        if (!arc_first_point(&x1, &y1)) continue;
        set_init(x1, y1, info);
        // A band given up by undo or a method change begins the arc again from its first point.
        if (!aadd_pt_entered(&x2, &y2)) continue;
        loop_start_blink_info();
        // Chord direction, used by the three-point method to tell which side of the chord the
        // cursor lies on.
        const double a = get_radangle(x2 - x1, y2 - y1);
        if (centre_first()) update_ref(x1, y1);
        pr_addmsg(prompt_of(2));
        accepted = 0;
        bool shaped = false;
        do {
            double x = 0, y = 0;
            const int key = loop_get_point(&x, &y, 1);
            // Until the cursor leaves the second point, each poll blinks off; an accept before
            // that is refused below.
            if (!moved) {
                loop_blink_off();
                moved = x != x2 || y != y2;
            }
            if (key) arc_key_options(key, &restart);
            // Only the direction bit and the prompt are refreshed here; a new method or radius
            // takes effect in the switch below on this same poll.
            if (opts.arc_opt1 != seen_method || opts.arc_opt2 != seen_direction || opts.arc_value != seen_radius) {
                loop_blink_off();
                seen_method = opts.arc_opt1;
                seen_direction = opts.arc_opt2;
                seen_radius = opts.arc_value;
                set_direction_bit(opts.arc_opt2 == 1);
                pr_addmsg(prompt_of(2));
            }
            if (quit || aborted || restart) break;
            bool refused = false;
            switch (opts.arc_opt1) {
            case 1:
                // Collinear points make no arc: refused like a click on p2.
                refused = !arc_1comp(x1, y1, x, y, x2, y2, a);
                // shaped stays true once any poll gave an arc, but a collinear poll still refuses
                // its own click.
                shaped = shaped || !refused;
                break;
            case 2:
                arc_2comp(x1, y1, x, y, x2, y2);
                shaped = true;
                break;
            case 3:
                arc_3comp(x1, y1, x, y, x2, y2, &restart);
                shaped = !restart;
                break;
            default:
                break;
            }
            if (restart) break;
            // An accept with no arc yet, with the cursor never moved off the second point, or on a
            // collinear point shows the error and keeps polling.
            if (accepted && (!moved || refused || !shaped)) {
                show_error(error_invalid, 0);
                accepted = 0;
            } else if (accepted) {
                store_piece();
            } else if (moved && shaped) {
                // Blinking resumes only once the cursor moved and a shape exists.
                loop_blink_on();
            }
        } while (!accepted);
        loop_stop_blink();
    } while (!quit && !aborted);
    // ESC takes back every object this command stored, from save_indx on.
    if (aborted) erase_many_objects(save_indx);
}

int arc_first_point(double* x, double* y) {
    pr_addmsg(prompt_of(0));
    return first_point(
        x, y, gobjopts->arc_opt1, [] { prepare(*gobjopts); }, [] { return prompt_of(0); });
}

int aadd_pt_entered(double* x, double* y) {
    // The chord is shown as a line meanwhile.
    return band_point(x, y, prompt_of(1), ok_ellipse, gobjopts->arc_opt1, [] { return prompt_of(1); });
}

// Finds the circumcentre of start, cursor and end; returns 0 with the record untouched when the
// chord is within small_tol or the cursor is too near its line. Example: start (0,0), end (2,0)
// and cursor (1,1) give e1 0, e2 −1, e3 1, det 4 and cx 1; |e2| equals |e3|, so the second
// bisector gives cy 0, a centre (1,0) of radius 1.
int arc_1comp(double x1, double y1, double x, double y, double x2, double y2, double a) {
    // Cross product of the unit chord direction with the cursor's offset from the start.
    const double side = (y - y1) * std::cos(a) - (x - x1) * std::sin(a);
    const double chord = distance(x2 - x1, y2 - y1);
    // |side| is the point's distance from the chord's line.
    if (!(chord > small_tol) || !(std::fabs(side) > collinear_share * chord)) return 0;
    const double e1 = y2 - y1, e2 = y1 - y, e3 = y - y2;
    const double det = -2 * (x1 * e3 + x * e1 + x2 * e2);
    // Guards a det that rounds to zero despite the test above.
    if (det == 0) return 0;
    const double cx = -(x1 * x1 * e3 + x * x * e1 + x2 * x2 * e2 - e1 * e2 * e3) / det;
    double cy = 0;
    // cy comes from the perpendicular bisector of whichever pair differs more in y, so the
    // division is by the larger of e2 and e3.
    if (std::fabs(e2) > std::fabs(e3)) {
        cy = ((x - x1) / e2) * (cx - (x + x1) / 2) + (y + y1) / 2;
    } else {
        cy = ((x2 - x) / e3) * (cx - (x2 + x) / 2) + (y2 + y) / 2;
    }
    set_arc(cx, cy, distance(x1 - cx, y1 - cy), get_radangle(x1 - cx, y1 - cy), get_radangle(x2 - cx, y2 - cy));
    // The side of the chord the cursor lies on sets the direction, so the arc passes through the
    // cursor.
    set_direction_bit(side >= 0);
    return 1;
}

// Centre at the first point and radius to the second; the arc runs from the second point's
// direction to the cursor's.
void arc_2comp(double x1, double y1, double x, double y, double x2, double y2) {
    set_arc(x1, y1, distance(x2 - x1, y2 - y1), get_radangle(x2 - x1, y2 - y1), get_radangle(x - x1, y - y1));
}

// If the half-chord is longer than arc_value, a radius of at least that length is asked until one
// fits; restart is set when the dialog declines. Example: ends (0,0) and (6,0) with radius 5 give
// h0 3 and h 4, so the candidate centres are (3,4) and (3,−4); a cursor at (3,9) lies on the first
// circle and picks it.
void arc_3comp(double x1, double y1, double x, double y, double x2, double y2, std::uint16_t* restart) {
    const double mx = (x2 - x1) / 2, my = (y2 - y1) / 2;
    const double h0 = distance(mx, my);
    while (h0 > gobjopts->arc_value) {
        if (!badrad(h0)) {
            *restart = 1;
            return;
        }
    }
    const double r = gobjopts->arc_value;
    set_direction_bit(mx * (y - y1) - my * (x - x1) >= 0);
    // The loop above already made r at least h0; fabs only absorbs rounding.
    const double h = std::sqrt(std::fabs(r * r - h0 * h0));
    double nx = 0, ny = 0;
    // An offset of length h across the chord, added to and taken off the midpoint for the two
    // candidate centres.
    rotate_cr(h, 0, &nx, &ny, get_radangle(mx, my) + half_pie);
    const double c1x = x1 + mx + nx, c1y = y1 + my + ny;
    const double c2x = x1 + mx - nx, c2y = y1 + my - ny;
    const bool first = std::fabs(distance(x - c1x, y - c1y) - r) < std::fabs(distance(x - c2x, y - c2y) - r);
    const double cx = first ? c1x : c2x, cy = first ? c1y : c2y;
    set_arc(cx, cy, r, get_radangle(x1 - cx, y1 - cy), get_radangle(x2 - cx, y2 - cy));
}

void set_radius_dialog(RadiusDialog ask) { g_radius_dialog = ask; }

// Returns 1 with arc_value replaced when the dialog gives a radius for this minimum; returns 0
// with no dialog, no options yet, or a declined dialog.
int badrad(double minimum) {
    double r = 0;
    if (!g_radius_dialog || !gobjopts || !g_radius_dialog(minimum, &r)) return 0;
    gobjopts->arc_value = r;
    return 1;
}

void arc_key_options(int key, std::uint16_t* restart) {
    if (end_key(key)) return;
    // U takes back only the arc in hand and begins it again; stored objects stay.
    if (key == key_undo) {
        loop_blink_off();
        *restart = 1;
    }
}

}  // namespace drav
