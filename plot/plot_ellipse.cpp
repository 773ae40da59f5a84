/*
 * Plots ellipses, circles, arcs and regular polygons from the record in pinfo. plot_ellipse sends
 * a whole solid circle or ellipse to the device as a true curve; polygons, arcs and dashed figures
 * go to sw_ellipse. sw_ellipse fills a Figure with centre, radii, rotation and vertex source, then
 * traces it as chords through pmove_abs and pline_abs, so dashes and clipping apply as they do for
 * lines. Curve vertices come from the rcos and rsin tables at a step set by the figure's size on
 * the device; polygon vertices come from polycos and polysin or from computed angles.
 */
#include <cmath>
#include <numbers>

#include "display/line_styles.h"
#include "plot/plot_device.h"
#include "plot/plot_engine.h"
#include "plot/plot_output.h"
#include "plot/plot_record.h"
#include "store/geometry.h"
#include "store/records.h"

namespace drav {

namespace {

// The figure being drawn, set up by sw_ellipse.
struct Figure {
    double cx = 0, cy = 0, r1 = 0, r2 = 0;
    // Vertex k uses table index k·inc, so a curve's tables are read in steps up to 360 and a
    // polygon's up to sides.
    int sides = 0;
    int inc = 1;
    bool polygon = false;
    bool zero_rot = true;
    double costheta = 1, sintheta = 0;
    // Vertices are computed every pdeg degrees rather than read from the polygon tables.
    bool oth_poly = false;
    double pdeg = 0;
    const double* poly_rcos = nullptr;
    const double* poly_rsin = nullptr;
};

// Maps (c, s), the cosine and sine of an angle, to a drawing point: the radii scale it, the
// rotation turns it and the centre shifts it.
void place(const Figure& f, double c, double s, double* x, double* y) {
    const double px = f.r1 * c, py = f.r2 * s;
    if (f.zero_rot) {
        *x = f.cx + px;
        *y = f.cy + py;
    } else {
        *x = f.cx + (px * f.costheta - py * f.sintheta);
        *y = f.cy + (px * f.sintheta + py * f.costheta);
    }
}

// Only records the pen position; the move reaches the device with the next line drawn.
void ell_move_part(const Figure& f, double c, double s) {
    double x = 0, y = 0;
    place(f, c, s, &x, &y);
    pmove_abs(x, y);
}

void ell_draw_part(const Figure& f, double c, double s) {
    double x = 0, y = 0;
    place(f, c, s, &x, &y);
    pline_abs(x, y);
}

void determine_sides(Figure& f) {
    const PlotRec* r = plot_record_if_any();
    const double hres = r ? r->hRes : 72;
    // u is a drawing length: hres/32 device units over the device units per drawing unit. At hres
    // 300 and xconvert 10, u ≈ 0.94, so a radius of 20 gives q ≈ 21 and 60 sides at every 6th
    // table entry.
    const double u = hres * 0.03125 / xconvert;
    const double q = std::fabs(std::max(f.r1, f.r2) / u);
    f.sides = q < 8 ? 30 : q < 32 ? 60 : q < 128 ? 180 : 360;
    f.inc = 360 / f.sides;
}

void load_poly_array(Figure& f, int sides) {
    f.inc = 1;
    f.sides = sides;
    // Before start-up has filled the tables the vertices are computed.
    if (sides <= 9 && polycos[sides] && polysin[sides]) {
        f.poly_rcos = polycos[sides];
        f.poly_rsin = polysin[sides];
    } else {
        f.oth_poly = true;
        f.pdeg = 360.0 / sides;
    }
}

void vertex(const Figure& f, int i) {
    if (!f.polygon) {
        ell_draw_part(f, rcos[i], rsin[i]);
    } else if (f.oth_poly) {
        const double prad = degrad(i * f.pdeg);
        ell_draw_part(f, std::cos(prad), std::sin(prad));
    } else {
        ell_draw_part(f, f.poly_rcos[i], f.poly_rsin[i]);
    }
}

// Vertices first to last, downwards for a negative step.
void draw_section(const Figure& f, int first, int last, int step) {
    // The step's size scales both bounds to table indices: with inc 6, vertices 2 to 4 are entries
    // 12, 18 and 24.
    const int s = step < 0 ? -step : step;
    if (step > 0)
        for (int i = first * s; i <= last * s; i += s) vertex(f, i);
    else
        for (int i = first * s; i >= last * s; i -= s) vertex(f, i);
}

// Draws the vertices strictly between begin and end, whose sections are beg_side and end_side.
// Counter-clockwise climbs from the section after begin's to end's; clockwise falls from begin's
// to the one after end's. When both lie in one section, vertices are drawn only if the arc wraps
// all the way round, as counter-clockwise from 100° to 90°.
void do_sides(const Figure& f, bool clockwise, int beg_side, int end_side, double begin, double end, bool apart) {
    if (!clockwise) {
        ++beg_side;
        if (!apart) {
            if (begin > end) {
                draw_section(f, beg_side, f.sides, f.inc);
                draw_section(f, 1, end_side, f.inc);
            }
        } else if (beg_side <= end_side) {
            draw_section(f, beg_side, end_side, f.inc);
        } else {
            draw_section(f, beg_side, f.sides, f.inc);
            draw_section(f, 1, end_side, f.inc);
        }
    } else {
        ++end_side;
        if (!apart) {
            if (begin < end) {
                draw_section(f, beg_side, 1, -f.inc);
                draw_section(f, f.sides, end_side, -f.inc);
            }
        } else if (beg_side >= end_side) {
            draw_section(f, beg_side, end_side, -f.inc);
        } else {
            draw_section(f, beg_side, 1, -f.inc);
            draw_section(f, f.sides, end_side, -f.inc);
        }
    }
}

// Section index of an angle, clamped to 0..sides−1 so that a negative or full-turn angle still
// names a section.
int side_of(double angle, double step, int sides) {
    // An angle a rounding below 2π can divide up to sides itself.
    const int k = static_cast<int>(angle / step);
    return k < 0 ? 0 : k >= sides ? sides - 1 : k;
}

void sw_ellipse(bool polygon, int polygon_sides, double begin, double end) {
    Figure f;
    f.cx = rec_f64(pinfo, obj::ref_x);
    f.cy = rec_f64(pinfo, obj::ref_y);
    f.r1 = rec_f64(pinfo, ell::radius1);
    f.r2 = rec_f64(pinfo, ell::radius2);
    f.polygon = polygon;
    if (polygon)
        load_poly_array(f, polygon_sides);
    else
        determine_sides(f);
    const double rot = rec_f64(pinfo, obj::rotation);
    if (rot == 0) {
        f.zero_rot = true;
    } else {
        f.zero_rot = false;
        cos_sin(rot, &f.costheta, &f.sintheta);
    }
    // Equal ends mean the whole figure: it starts at angle 0 and draws through vertex sides, which
    // closes on the start, with PlotPath(2) on either side.
    if (begin == end) {
        PlotPath(2);
        ell_move_part(f, rcos[0], rsin[0]);
        if (polygon && f.oth_poly) {
            for (int k = 1; k <= f.sides; ++k) {
                const double prad = degrad(k * f.pdeg);
                ell_draw_part(f, std::cos(prad), std::sin(prad));
            }
        } else if (polygon) {
            for (int k = 1; k <= f.sides; ++k) ell_draw_part(f, f.poly_rcos[k], f.poly_rsin[k]);
        } else {
            draw_section(f, 1, f.sides, f.inc);
        }
        PlotPath(2);
        return;
    }
    const bool clockwise = rec_u16(pinfo, ell::flags) & ell::clockwise;
    const double step = 2 * std::numbers::pi / f.sides;
    const int beg_side = side_of(begin, step, f.sides), end_side = side_of(end, step, f.sides);
    // A part figure starts and ends at its exact angles; only the vertices in between come from
    // the tables.
    ell_move_part(f, std::cos(begin), std::sin(begin));
    do_sides(f, clockwise, beg_side, end_side, begin, end, beg_side != end_side);
    ell_draw_part(f, std::cos(end), std::sin(end));
    if (obj_endmark(pinfo) == 1) {
        double x = 0, y = 0;
        place(f, std::cos(end), std::sin(end), &x, &y);
        // The marker faces a quarter turn from the end angle, plus the record's rotation, to the
        // side given by the direction.
        const double turn = clockwise ? -std::numbers::pi / 2 : std::numbers::pi / 2;
        plot_arrow(x, y, rot + end + turn, 1);
    }
}

// The pen goes to the centre before a whole curve, as it does for a line.
void pen_to_centre(double x, double y) {
    pltlstyle(pinfo.b[obj::style]);
    pmove_abs(x, y);
    // pdo_move sends the pen-up move at once, where pmove_abs alone only records it.
    pdo_move(pxpos, pypos);
}

// The device draws true curves solid: a dashed figure is cut into its
// dashes along a polygon, as an arc is.
bool dashed_figure() {
    // Sets the device style as a side effect; plot_ellipse evaluates this last, so it runs only
    // for a whole curve that is not a polygon.
    pltlstyle(drawn_style(pinfo));
    return plot_cuts_dashes();
}

}  // namespace

void plot_ellipse() {
    const double r1 = rec_f64(pinfo, ell::radius1), r2 = rec_f64(pinfo, ell::radius2);
    // NaN fails both tests, so a zero, negative, infinite or NaN radius plots nothing, as does one
    // a thickening pass has shrunk to zero.
    if (!(r1 > 0) || !(r2 > 0) || !std::isfinite(r1) || !std::isfinite(r2)) return;
    const std::uint16_t flags = rec_u16(pinfo, ell::flags);
    const int n = rec_i16(pinfo, ell::sides);
    // A polygon of fewer than 3 sides has no vertex table: it plots as its circle.
    const bool polygon = (flags & ell::polygon) && n >= 3;
    const double begin = adjust_rotation(rec_f64(pinfo, ell::begin));
    const double end = adjust_rotation(rec_f64(pinfo, ell::end));
    if (polygon || begin != end || dashed_figure()) {
        sw_ellipse(polygon, n, begin, end);
        return;
    }
    const double x = rec_f64(pinfo, obj::ref_x), y = rec_f64(pinfo, obj::ref_y);
    const double cx = x * xconvert + xshift, cy = y * yconvert + yshift;
    if (r1 == r2) {
        pen_to_centre(x, y);
        // fabs keeps the radius positive when xconvert is negative, as on mirrored paper.
        hw_circle(cx, cy, std::fabs(r1 * xconvert));
        return;
    }
    double ax = 0, ay = 0, bx = 0, by = 0;
    const double rot = rec_f64(pinfo, obj::rotation);
    // The two conjugate half-axes, r1 along the rotation and r2 a quarter turn from it; each
    // component is scaled by its own axis factor, so unequal or mirrored scales carry through.
    rotate_cr(r1, 0, &ax, &ay, rot);
    rotate_cr(0, r2, &bx, &by, rot);
    pen_to_centre(x, y);
    hw_ellipse(cx, cy, ax * xconvert, ay * yconvert, bx * xconvert, by * yconvert);
}

}  // namespace drav
