/*
 * Markers are drawn with pen moves in drawing units. Their sizes are scaled to the paper through
 * plot_paper_unit when the output flags ask for it. pend_marker picks the figure by type from the
 * small helpers in the anonymous namespace. It forces a solid style around the figure and then
 * restores the style of the object in pinfo, so pinfo must hold the object being plotted.
 * plot_do_arrow takes the marker type from the dimension record's mode bits and draws the line
 * between its markers.
 */
#include <cmath>
#include <numbers>

#include "display/line_styles.h"
#include "plot/plot_engine.h"
#include "plot/plot_output.h"
#include "plot/plot_record.h"
#include "store/geometry.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/units.h"

namespace drav {

namespace {

// The angle that ticks are turned off the direction of travel, one way or the other by marker
// type.
constexpr double tick_angle = 0.7853981634;

// Arrowhead of length l: the sides' far ends are P - d1 and P - d2.
void arrowhead(double x, double y, double a, double l) {
    double d1x = 0, d1y = 0, d2x = 0, d2y = 0;
    calc_sides(a - output_defs.arrow_half_angle, l, &d1x, &d1y);
    calc_sides(a + output_defs.arrow_half_angle, l, &d2x, &d2y);
    pmove_abs(x - d1x, y - d1y);
    pline_rel(d1x, d1y);
    pline_rel(-d2x, -d2y);
    // When the low three bits of flags equal 1, a third stroke returns to P - d1 and closes the
    // head into a triangle.
    if ((output_defs.flags & 7) == 1) pline_abs(x - d1x, y - d1y);
}

// A stroke through (x, y) from P - d to P + d, where calc_sides splits s along angle t.
void tick(double x, double y, double t, double s) {
    double dx = 0, dy = 0;
    calc_sides(t, s, &dx, &dy);
    pmove_abs(x - dx, y - dy);
    pline_rel(2 * dx, 2 * dy);
}

// A single stroke from (x, y) along angle a, with its components from calc_sides.
void spur(double x, double y, double a, double l) {
    double ex = 0, ey = 0;
    calc_sides(a, l, &ex, &ey);
    pmove_abs(x, y);
    pline_rel(ex, ey);
}

}  // namespace

double plot_paper_unit() {
    PlotRec* r = plot_record_if_any();
    // Takes hRes, scales it by the conversion factor of the paper units and divides by xconvert.
    // With no plot record the result is 1, which leaves marker sizes in drawing units.
    return r ? r->hRes * conv_factor(output_defs.paper_units, 1) / xconvert : 1;
}

void pend_marker(double x, double y, double a, int type) {
    const double p = plot_paper_unit();
    pltlstyle(solidstyle);
    const double l = output_defs.arrow_length * ((output_defs.flags & of_arrow_on_paper) ? p : 1);
    const double s = output_defs.dim_mark_half_size * ((output_defs.flags & of_dim_sizes_on_paper) ? p : 1);
    switch (type) {
    case 1:
        arrowhead(x, y, a, l);
        break;
    case 2:
    case 3:
        // Type 2 turns the tick one way and type 3 the other; 4 and 5 repeat this and add a spur
        // of length s along a.
        tick(x, y, type == 2 ? a - tick_angle : a + tick_angle, s);
        break;
    case 4:
    case 5:
        tick(x, y, type == 4 ? a - tick_angle : a + tick_angle, s);
        spur(x, y, a, s);
        break;
    case 6:
        arrowhead(x, y, a, l);
        spur(x, y, a, l / 2);
        break;
    // Type 0 and unknown types draw nothing, but the style is still switched and restored.
    default:
        break;
    }
    pltlstyle(pinfo.b[obj::style]);
}

void plot_arrow(double x, double y, double a, int type) { pend_marker(x, y, a, type); }

void plot_do_arrow(double x, double y, double dx, double dy, std::int16_t both) {
    const double a = get_radangle(dx, dy);
    const int type = obj_kind(pinfo) == ok_lindim ? (rec_u16(pinfo, ldim::mode) & ldim::arrow_mask) >> ldim::arrow_shift
                                                  : (rec_u16(pinfo, adim::mode) & adim::arrow_mask) >> adim::arrow_shift;
    // The start marker faces back along the line, so its angle is a + pi passed through
    // adjust_rotation. It is drawn before the line, and the end marker after it.
    if (both) pend_marker(x, y, adjust_rotation(a + std::numbers::pi), type);
    pmove_abs(x, y);
    pline_rel(dx, dy);
    pend_marker(x + dx, y + dy, a, type);
}

void plot_leader(double x, double y, double dx, double dy) {
    pmove_abs(x, y);
    pline_rel(dx, dy);
}

}  // namespace drav
