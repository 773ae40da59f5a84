/*
 * Runs a plot pass: it maps the world window onto the paper, builds the stroke table, walks the
 * object list and turns each object into pen moves. plotter calls init_plotter, which sets up
 * strokes, limits, scale and clip box in that order; pass_objects then loads each object into the
 * shared pinfo for plot_object to dispatch. plot_single_object repeats an object for density and
 * stroke passes, and plot_select_object picks the output for its kind. Outputs work in drawing
 * units through pxpos and pypos: pmove_abs only records a point, doline cuts dashes, and
 * clipanddraw converts to device units, clips to the paper and sends the moves and draws.
 */
#include "plot/plot_engine.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <cstring>

#include "base/idle.h"
#include "base/window_areas.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/screen.h"
#include "display/redraw.h"
#include "display/stroke_text.h"
#include "plot/plot_device.h"
#include "plot/plot_output.h"
#include "plot/plot_record.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/levels.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/symbol_library.h"
#include "store/units.h"

namespace drav {

// Device coordinate = drawing coordinate × convert + shift, per axis, as set by get_scale.
double xconvert = 1, yconvert = 1, xshift = 0, yshift = 0;
// Clip box in device units, kept with left ≤ right and bottom ≤ top.
double pleft = 0, pright = 0, pbot = 0, ptop = 0;
double pen_width = 0;
// Strokes drawn for each width code, filled by setup_plotthick.
std::int16_t thick_table[thick_entries] = {};
std::uint16_t test_on_screen = 0;
// Pen position in drawing units; its device form is sent only when a line needs it.
double pxpos = 0, pypos = 0;
std::int16_t numnomoves = 0;
std::uint16_t firstdraw = 0;
std::int16_t thick = 0;
// The object being plotted; the outputs read it and the stroke passes rewrite its fields.
ObjectRec pinfo{};
std::int16_t plot_index = 0;
// Set by plotclip: 1 when some part of the last segment lies inside the clip box.
std::uint16_t plot_clipped = 0;

namespace {

double ref_x() { return rec_f64(pinfo, obj::ref_x); }
double ref_y() { return rec_f64(pinfo, obj::ref_y); }
double rotation() { return rec_f64(pinfo, obj::rotation); }
double f64(int off) { return rec_f64(pinfo, off); }

// Widens the device box by the point at the reference point + o + d.
void box_limits(double dx, double dy, double ox, double oy, double box[4]) {
    const double x = (ref_x() + ox + dx) * xconvert + xshift;
    const double y = (ref_y() + oy + dy) * yconvert + yshift;
    if (x < box[0]) box[0] = x;
    if (x > box[1]) box[1] = x;
    if (y < box[2]) box[2] = y;
    if (y > box[3]) box[3] = y;
}

// Whether no dash of the style's pattern reaches a dot of the device at
// this scale: such a pattern prints as a solid line, as the screen draws
// one below a pixel, rather than as dashes no device can show (a print at
// 1:1,250 with styles in drawing units cut them by the million). A PDF's
// units are points, no dots: its dot is a printer's, 1/600 inch.
bool pattern_below_dot() {
    const PlotRec* r = plot_record_if_any();
    if (!r || !lpathead) return false;
    // At 72 units per inch a dot is 0.12 units; with xconvert 0.01 and sclpatlen 1, a dash 5 long
    // covers 0.05 units, so such a pattern prints solid.
    const double dot = r->hRes > 600 ? 1.0 : r->hRes / 600.0;
    const double unit = std::max(std::fabs(xconvert), std::fabs(yconvert));
    const LineStkRec* e = lpathead;
    bool dashes = false;
    // A ring holds at most a line's worth of elements.
    for (int i = 0; i < line_styles_line; ++i) {
        // Negative lengths are gaps; one dash long enough to show means the pattern is cut.
        if (!std::signbit(e->length)) {
            if (std::fabs(e->length * sclpatlen) * unit >= dot) return false;
            dashes = true;
        }
        e = e->next;
        if (!e || e == lpathead) break;
    }
    // Gaps alone draw nothing, as they always have.
    return dashes;
}

// The marker plotted at the end of a line, point or curve: only code 1.
bool wants_marker() { return obj_endmark(pinfo) == 1; }

}  // namespace

void reset_plot_engine() {
    xconvert = yconvert = 1;
    xshift = yshift = 0;
    pleft = pright = pbot = ptop = 0;
    pen_width = 0;
    std::memset(thick_table, 0, sizeof thick_table);
    test_on_screen = 0;
    pxpos = pypos = 0;
    numnomoves = 0;
    firstdraw = 0;
    thick = 0;
    zero_info(pinfo);
    plot_index = 0;
    plot_clipped = 0;
}

// ---- Set-up ----

void init_plotter() {
    // setup_plotthick runs even without a plot record; each later step needs one and is skipped
    // once abortPlot is set.
    setup_plotthick();
    PlotRec* r = plot_record_if_any();
    if (!r) return;
    // The display's plot line styles leave the device dash solid: the
    // dashes are cut in software.
    set_plot_dash_hook(&pltlinestyle);
    if (!r->abortPlot) setup_plot();
    if (!r->abortPlot) plot_size();
    if (!r->abortPlot) setpltwindow();
    if (!r->abortPlot) {
        // The pass starts with the pen up, style 1 and pen 1 in colour 1.
        penup();
        pltlstyle(1);
        pltpennumber(1, 1);
    }
}

void setup_plot() {
    PlotRec* r = plot_record_if_any();
    double left = 0, top = 0, right = 0, bottom = 0;
    if (r && !r->abortPlot && getpltlimits(&left, &top, &right, &bottom)) setpltlimits(left, top, right, bottom);
}

void get_scale() {
    PlotRec* r = plot_record_if_any();
    if (!r) return;
    // Paper edges times the resolution, plus the page origin, give device units. Paper x 1 to 9 at
    // 72 per unit with origin 0 gives 72 to 648; a world of 0 to 100 then gives xconvert 5.76 and
    // xshift 72.
    pleft = r->paper.xl * r->hRes + r->pageLeft;
    pright = r->paper.xr * r->hRes + r->pageLeft;
    pbot = r->paper.yb * r->vRes + r->pageTop;
    ptop = r->paper.yt * r->vRes + r->pageTop;
    xconvert = (pright - pleft) / (r->world.xr - r->world.xl);
    yconvert = (ptop - pbot) / (r->world.yt - r->world.yb);
    xshift = pleft - r->world.xl * xconvert;
    yshift = pbot - r->world.yb * yconvert;
    // A mirrored paper area clips between its edges all the same.
    if (pright < pleft) std::swap(pleft, pright);
    if (ptop < pbot) std::swap(pbot, ptop);
    // The clip box is then held inside the page rectangle.
    if (pleft < r->pageLeft) pleft = r->pageLeft;
    if (pbot < r->pageTop) pbot = r->pageTop;
    if (pright > r->pageRight) pright = r->pageRight;
    if (ptop > r->pageBottom) ptop = r->pageBottom;
    const WindowRec& w = r->world;
    // Set only when the world lies strictly inside the current window and reset_on_screen is 0;
    // pass_objects then skips objects flagged off screen.
    test_on_screen = w.xl > cur_win.xl && w.xr < cur_win.xr && w.yb > cur_win.yb && w.yt < cur_win.yt &&
                     reset_on_screen == 0;
}

void plot_size() {
    PlotRec* r = plot_record_if_any();
    if (!r) return;
    get_scale();
    // Each edge is pushed out by 1/(2·resolution) device units, about 0.007 at 72.
    pleft -= 1 / (2 * r->hRes);
    pright += 1 / (2 * r->hRes);
    pbot -= 1 / (2 * r->vRes);
    ptop += 1 / (2 * r->vRes);
}

void setup_plotthick() {
    PlotRec* r = plot_record_if_any();
    const double hres = r ? r->hRes : 0;
    pen_width = r ? r->lineWidth : 0;
    double w = 0;
    // w is one width step in device units.
    if (output_defs.flags & of_widths_on_paper)
        w = output_defs.width_size * conv_factor(output_defs.paper_units, 1) * hres;
    else
        // The step times the scale is a length on paper, in paper units
        // (the scale is paper units per drawing unit), whatever the
        // drawing's own unit.
        w = output_defs.width_size * output_defs.plot_scale * conv_factor(output_defs.paper_units, 1) * hres;
    const double spacing = output_defs.width_factor;
    thick_table[0] = 0;
    thick_table[1] = 1;
    for (int n = 2; n < thick_entries; ++n) {
        // Strokes for width n: the width beyond one pen, over the stroke spacing, plus one. With w
        // = 3, pen width 1 and spacing 0.5, width 3 gives (6 − 1)/0.5 + 1 = 11.
        const double v = (w * (n - 1) - pen_width) / (spacing * pen_width);
        // A spacing or pen width of 0 gives no number: one stroke.
        int strokes = std::isfinite(v) ? iround(std::clamp(v, -32000.0, 32000.0)) + 1 : 1;
        if (strokes <= 0) strokes = 1;
        thick_table[n] = static_cast<std::int16_t>(strokes);
    }
    // Width 2 always draws at least two strokes, so it differs from width 1.
    if (thick_table[2] <= 1) thick_table[2] = 2;
}

// ---- Pen moves ----

void pmove_abs(double x, double y) {
    pxpos = x;
    pypos = y;
}

void pmove_rel(double dx, double dy) {
    pxpos += dx;
    pypos += dy;
}

// Dashes are cut in software only when a pattern is active and some dash of it shows at this
// scale.
bool plot_cuts_dashes() { return curpat_avail(1) && !pattern_below_dot(); }

void pline_abs(double x, double y) { doline(x, y); }
void pline_rel(double dx, double dy) { doline(pxpos + dx, pypos + dy); }

void doline(double x, double y) {
    // firstdraw, set by plot_select_object, puts the object's drawn style on the device at its
    // first segment.
    if (firstdraw) {
        pltlstyle(drawn_style(pinfo));
        firstdraw = 0;
    }
    if (!plot_cuts_dashes()) {
        clipanddraw(x, y);
        return;
    }
    // startlinstk splits the segment along the pattern; pen-down pieces are clipped and drawn,
    // pen-up pieces become moves.
    startlinstk(pxpos, pypos, x, y);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int16_t down = 0;
    while (getlinstk(&x1, &y1, &x2, &y2, &down)) {
        pxpos = x1;
        pypos = y1;
        if (down) {
            clipanddraw(x2, y2);
        } else {
            pdo_move(x2, y2);
            pxpos = x2;
            pypos = y2;
        }
    }
    // The position ends on the segment's end, whatever the pieces did.
    pxpos = x;
    pypos = y;
}

void clipanddraw(double x, double y) {
    double x1 = pxpos * xconvert + xshift, y1 = pypos * yconvert + yshift;
    double x2 = x * xconvert + xshift, y2 = y * yconvert + yshift;
    // A non-finite end draws nothing, but the position still advances to it.
    if (std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2)) {
        plotclip(&x1, &y1, &x2, &y2);
        if (plot_clipped) {
            // pdo_move takes drawing units, so the clipped device start is mapped back; it is sent
            // only if it lies beyond small_tol of the last point.
            pdo_move((x1 - xshift) / xconvert, (y1 - yshift) / yconvert);
            pendown();
            abs_sendcoor(x2, y2);
        }
    } else {
        plot_clipped = 0;
    }
    pxpos = x;
    pypos = y;
}

void pdo_move(double x, double y) {
    PlotRec* r = plot_record_if_any();
    if (!r) return;
    const double dx = x * xconvert + xshift, dy = y * yconvert + yshift;
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    // Moves within small_tol of the device's last point are dropped; after 1000 in a row the next
    // is sent, and any sent move resets the count.
    if (std::fabs(dx - r->lastX) <= small_tol && std::fabs(dy - r->lastY) <= small_tol && numnomoves <= 999) {
        ++numnomoves;
        return;
    }
    penup();
    abs_sendcoor(dx, dy);
    numnomoves = 0;
}

// Clips a device segment by outcodes: 1 left, 2 right, 4 below, 8 above. Both ends beyond one edge
// rejects the segment; otherwise an outside end is moved onto the edge it crosses and recoded
// until both ends are inside.
void plotclip(double* x1, double* y1, double* x2, double* y2) {
    auto code = [](double x, double y) {
        int c = 0;
        if (x < pleft)
            c = 1;
        else if (x > pright)
            c = 2;
        if (y < pbot)
            c |= 4;
        else if (y > ptop)
            c |= 8;
        return c;
    };
    plot_clipped = 1;
    int c1 = code(*x1, *y1), c2 = code(*x2, *y2);
    while ((c1 || c2) && plot_clipped) {
        if (c1 & c2) {
            plot_clipped = 0;
            break;
        }
        const bool first = c1 != 0;
        double* x = first ? x1 : x2;
        double* y = first ? y1 : y2;
        const double ox = first ? *x2 : *x1, oy = first ? *y2 : *y1;
        const int c = first ? c1 : c2;
        // The codes share no bit, so the other end is not beyond this edge and the divisor is
        // never zero.
        if (c & 1) {
            *y += (oy - *y) * (pleft - *x) / (ox - *x);
            *x = pleft;
        } else if (c & 2) {
            *y += (oy - *y) * (pright - *x) / (ox - *x);
            *x = pright;
        } else if (c & 4) {
            *x += (ox - *x) * (pbot - *y) / (oy - *y);
            *y = pbot;
        } else {
            *x += (ox - *x) * (ptop - *y) / (oy - *y);
            *y = ptop;
        }
        (first ? c1 : c2) = code(*x, *y);
    }
}

// Whether a box of half sizes hw and hh, turned by the rotation and centred on the reference
// point, overlaps the clip box; a nonzero corner puts one box corner on the reference point
// instead.
int plot_cliparea(int corner, double hw, double hh) {
    double box[4] = {9999999, -9999999, 9999999, -9999999};
    double ax = 0, ay = 0, bx = 0, by = 0;
    rotate_cr(hw, hh, &ax, &ay, rotation());
    const double ox = corner ? ax : 0, oy = corner ? ay : 0;
    box_limits(ax, ay, ox, oy, box);
    box_limits(-ax, -ay, ox, oy, box);
    rotate_cr(hw, -hh, &bx, &by, rotation());
    box_limits(bx, by, ox, oy, box);
    box_limits(-bx, -by, ox, oy, box);
    return box[0] <= pright && box[1] >= pleft && box[2] <= ptop && box[3] >= pbot;
}

// ---- The pass ----

void plotter() {
    PlotRec* r = plot_record_if_any();
    if (!r) return;
    setidle(0);
    cur_stop();
    watch_on();
    init_plotter();
    if (!r->abortPlot) {
        oldfont = -1;
        // With styles on paper, the pattern scale turns paper lengths into drawing lengths:
        // resolution × paper-unit factor over xconvert.
        pltlpatscale((output_defs.flags & of_style_on_paper)
                         ? r->hRes * conv_factor(output_defs.paper_units, 1) / xconvert
                         : 1.0);
        pass_objects();
    }
    setidle(1);
    watch_off();
    cur_go();
    setvalidrect(whichdrawWindow(), drawRect, 0);
}

void pass_objects() {
    PlotRec* r = plot_record_if_any();
    if (!r) return;
    // The walk stops at the first object after abortPlot is set.
    for (plot_index = first_object_slot; !r->abortPlot && plot_index <= number_of_objects - 1; ++plot_index) {
        if (test_on_screen && on_screen && !get_boolean(on_screen, plot_index)) continue;
        get_info(plot_index);
        plot_object();
    }
}

void plot_object() {
    // info is the record get_info has just loaded.
    pinfo = info;
    if (!is_live_object(pinfo)) return;
    switch (obj_kind(pinfo)) {
    case ok_symbol:
        if (swaper & sw_symbols_expanded) plot_symb_object();
        break;
    case ok_text:
        // cumstgs runs for the object's index before a text object plots.
        cumstgs(plot_index);
        plot_single_object();
        break;
    default:
        plot_single_object();
        break;
    }
}

void plot_symb_object() {
    const ObjectRec reference = pinfo;
    std::int16_t first = 0, count = 0;
    // ctrl_run gives the first library slot and the count of pieces; each piece is transformed by
    // the instance and given its defaults before it plots as pinfo.
    if (ctrl_run(rec_i16(reference, sym::ctrl), &first, &count)) {
        for (std::int16_t j = 0; j < count; ++j) {
            ObjectRec piece;
            if (!get_symbol(first, j, piece) || rec_kind(piece) != rk_object) continue;
            // With the marked-pieces switch, only pieces flagged in the library plot.
            if ((swaper & sw_marked_pieces) && !(rec_word0(piece) & w0_in_library)) continue;
            if (obj_kind(piece) == ok_text) symb_cumstgs(first, j, piece);
            symb_transform(reference, piece);
            change_symb_defaults(reference, piece);
            pinfo = piece;
            plot_single_object();
        }
    }
    pinfo = reference;
}

namespace {

bool plottable(const ObjectRec& o) {
    if (!(swaper & sw_templates) && is_template(o)) return false;
    if (obj_kind(o) == ok_line && rec_i16(o, line::hatch) != 0 && !(swaper & sw_hatch_lines)) return false;
    return LevelShowable(o.b[obj::level]) != 0;
}

}  // namespace

void plot_single_object() {
    const int width = pinfo.b[obj::width];
    // Width codes map onto 1..32 and density onto 1..7, both repeating: width 33 acts as 1,
    // density 8 as 1.
    const int n = width <= 1 ? 1 : ((width - 1) % 32) + 1;
    const int density = obj_density(pinfo);
    const int k = density <= 1 ? 1 : ((density - 1) % 7) + 1;
    const ObjectRec copy = pinfo;
    // Each density pass redraws the whole object; the copy restores pinfo between passes, since
    // the stroke passes move it.
    for (int i = 0; i < k; ++i) {
        if (plottable(pinfo)) {
            const int kind = obj_kind(pinfo);
            // Dimensions always draw one stroke; other kinds draw thick_table[n] strokes, each
            // after plot_change_thick has moved the figure.
            const int m = kind == ok_lindim || kind == ok_angdim ? 1 : thick_table[n];
            thick = m > 1 ? 1 : 0;
            const std::uint8_t style = pinfo.b[obj::style];
            for (std::int16_t p = 1; p <= m; ++p) {
                if (thick) plot_change_thick(p, n);
                plot_select_object(&p);
            }
            pinfo.b[obj::style] = style;
        }
        // With a single density pass pinfo is left as the strokes moved it; the midmarks below
        // start from the copy.
        if (k > 1) pinfo = copy;
    }
    // Crosses at the middle of a line, the centre of a rectangle or ellipse, each point of a
    // curve, or a point that has no end marker.
    if ((swaper & sw_midmarks) && obj_midmark(copy) != 0 && plottable(copy)) {
        pinfo = copy;
        switch (obj_kind(pinfo)) {
        case ok_line:
            plot_marker(f64(line::dx) / 2, f64(line::dy) / 2);
            break;
        case ok_rect: {
            double x = 0, y = 0;
            rotate_cr(f64(rect::width) / 2, f64(rect::height) / 2, &x, &y, rotation());
            plot_marker(x, y);
            break;
        }
        case ok_ellipse:
            plot_marker(0, 0);
            break;
        case ok_bezier:
            plot_marker(0, 0);
            plot_marker(f64(bez::c1x), f64(bez::c1y));
            plot_marker(f64(bez::c2x), f64(bez::c2y));
            plot_marker(f64(bez::endx), f64(bez::endy));
            break;
        case ok_point:
            if (obj_endmark(pinfo) != 1) plot_marker(0, 0);
            break;
        default:
            break;
        }
    }
}

void plot_change_thick(int pass, int n) {
    // step is the stroke spacing in drawing units. Pass 1 moves the figure out by half the
    // strokes' spread and each later pass moves it back one step, since pinfo keeps each change: 5
    // strokes at step 0.2 give offsets 0.4, 0.2, 0, −0.2, −0.4.
    const double step = pen_width * output_defs.width_factor / xconvert;
    double d = pass == 1 ? ((thick_table[n] - 1) / 2.0) * step : -step;
    const int kind = obj_kind(pinfo);
    // End-marker codes 2 and 3 draw no marker: such a point is a plain one.
    const bool plain_point = kind == ok_point && obj_endmark(pinfo) != 1;
    // Pass 1 makes a plain point a circle of radius d/2; the point case below then takes d/2 off,
    // so pass 1 plots a point and each later pass widens the circle by half a step.
    if (pass == 1 && plain_point) plot_point_to_ellipse(&d);
    auto move_ref = [](double dx, double dy, double angle) {
        double x = 0, y = 0;
        rotate_cr(dx, dy, &x, &y, angle);
        set_rec_f64(pinfo, obj::ref_x, ref_x() + x);
        set_rec_f64(pinfo, obj::ref_y, ref_y() + y);
    };
    switch (kind) {
    case ok_line:
        // A line shifts sideways, across its own direction.
        move_ref(0, -d, get_radangle(f64(line::dx), f64(line::dy)));
        break;
    case ok_rect: {
        const double w = f64(rect::width), h = f64(rect::height);
        // s keeps the growth outward when width and height differ in sign; the rectangle grows by
        // 2d each way about its centre.
        const double s = (w >= 0) == (h >= 0) ? 1 : -1;
        move_ref(-d, -s * d, rotation());
        set_rec_f64(pinfo, rect::width, w + 2 * d);
        set_rec_f64(pinfo, rect::height, h + 2 * s * d);
        break;
    }
    case ok_ellipse:
        // An ellipse shrinks by d on pass 1 and grows by one step on each later pass.
        set_rec_f64(pinfo, ell::radius1, f64(ell::radius1) - d);
        set_rec_f64(pinfo, ell::radius2, f64(ell::radius2) - d);
        break;
    case ok_text:
        move_ref(-d, -d, rotation());
        break;
    case ok_bezier:
        move_ref(0, -d, rotation());
        break;
    case ok_point:
        if (!plain_point) {
            move_ref(0, -d, rotation());
        } else {
            set_rec_f64(pinfo, ell::radius1, f64(ell::radius1) - d / 2);
            set_rec_f64(pinfo, ell::radius2, f64(ell::radius2) - d / 2);
        }
        break;
    default:
        break;
    }
}

// Writes a whole circle of the given diameter into the record: no rotation or polygon, clockwise,
// begin equal to end.
void plot_point_to_ellipse(double* diameter) {
    set_rec_f64(pinfo, obj::rotation, 0);
    std::uint16_t flags = rec_u16(pinfo, ell::flags);
    flags = static_cast<std::uint16_t>((flags & ~ell::polygon) | ell::clockwise);
    set_rec_u16(pinfo, ell::flags, flags);
    set_rec_i16(pinfo, ell::sides, 0);
    set_rec_f64(pinfo, ell::radius1, *diameter / 2);
    set_rec_f64(pinfo, ell::radius2, *diameter / 2);
    set_rec_f64(pinfo, ell::begin, 0);
    set_rec_f64(pinfo, ell::end, 0);
}

void plot_select_object(std::int16_t* pass) {
    firstdraw = 1;
    pltpennumber(pinfo.b[obj::pen], obj_colour(pinfo));
    switch (obj_kind(pinfo)) {
    case ok_line:
        plot_lineo();
        break;
    case ok_rect:
        plot_rect();
        break;
    case ok_ellipse:
        plot_ellipse();
        break;
    case ok_text:
        plot_words();
        break;
    case ok_lindim:
        plot_ldim();
        break;
    case ok_bezier:
        plot_bezier();
        break;
    case ok_point:
        // The later passes of a plain point are its circles, drawn by the ellipse output.
        if (*pass == 1 || obj_endmark(pinfo) == 1)
            plot_point();
        else
            plot_ellipse();
        break;
    case ok_angdim:
        plot_adim();
        break;
    default:
        break;
    }
}

void plot_marker(double dx, double dy) {
    PlotRec* r = plot_record_if_any();
    const double cx = ref_x() + dx, cy = ref_y() + dy;
    pltlstyle(solidstyle);
    // Half size in drawing units; set on paper, it is converted by paper-unit factor × resolution
    // / xconvert.
    double s = output_defs.marker_half_size;
    if ((output_defs.flags & of_marker_on_paper) && r) s = s * conv_factor(output_defs.paper_units, 1) * r->hRes / xconvert;
    // Two solid strokes form the cross; the object's style is set again after them.
    pmove_abs(cx - s, cy);
    pline_abs(cx + s, cy);
    pmove_abs(cx, cy - s);
    pline_abs(cx, cy + s);
    pltlstyle(pinfo.b[obj::style]);
}

// ---- Output of lines, rectangles, points and curves ----

void plot_lineo() {
    const double x0 = ref_x(), y0 = ref_y(), dx = f64(line::dx), dy = f64(line::dy);
    pmove_abs(x0, y0);
    pline_rel(dx, dy);
    // The marker sits at the line's end, facing along it.
    if (wants_marker()) plot_arrow(x0 + dx, y0 + dy, get_radangle(dx, dy), 1);
}

void plot_rect() {
    // Sides are drawn relative to each other, so the outline closes on its start.
    PlotPath(2);
    pmove_abs(ref_x(), ref_y());
    double wx = 0, wy = 0, hx = 0, hy = 0;
    rotate_cr(f64(rect::width), 0, &wx, &wy, rotation());
    rotate_cr(0, f64(rect::height), &hx, &hy, rotation());
    pline_rel(wx, wy);
    pline_rel(hx, hy);
    pline_rel(-wx, -wy);
    pline_rel(-hx, -hy);
    PlotPath(2);
}

void plot_point() {
    const double x = ref_x(), y = ref_y();
    pmove_abs(x, y);
    // A line of no length puts down a dot; the marker faces the record's rotation.
    pline_abs(x, y);
    if (wants_marker()) plot_arrow(x, y, rotation(), 1);
}

void plot_bezier() {
    const double x0 = ref_x(), y0 = ref_y();
    // Control and end points are offsets from the start point.
    const double x1 = f64(bez::c1x), y1 = f64(bez::c1y);
    const double x2 = f64(bez::c2x), y2 = f64(bez::c2y);
    const double x3 = f64(bez::endx), y3 = f64(bez::endy);
    pmove_abs(x0, y0);
    // Summed from the start point, so a curve of coincident points stays on
    // it exactly and its end marker faces 0 rather than a rounding error.
    double t = 0, px = x0, py = y0, bx = x0, by = y0;
    // 40 chords at equal steps of t; px and py keep the previous point, so the end marker faces
    // along the last chord.
    for (int i = 0; i < 40; ++i) {
        t += 1.0 / 40;
        const double u = 1 - t;
        px = bx;
        py = by;
        bx = x0 + (3 * t * u * u * x1 + 3 * t * t * u * x2 + t * t * t * x3);
        by = y0 + (3 * t * u * u * y1 + 3 * t * t * u * y2 + t * t * t * y3);
        pline_abs(bx, by);
    }
    if (wants_marker()) plot_arrow(bx, by, get_radangle(bx - px, by - py), 1);
}

}  // namespace drav
