/*
 * Runs the angular dimension command: two legs are found from picked lines or edges, or from a
 * vertex and a point on each leg, and become an angular dimension record whose arc radius is
 * dragged or, in an automatic chain, kept from the previous one. The record is then stored and its
 * text placed, with the arc optionally broken around it. The work goes through file-scope state:
 * the vertex vx/vy, the leg points ix..fy, the angles beg_ang/inc_ang/end_ang, radius and the
 * record indices dimrec/textrec. dim_ang sets g_opts and hands dim_single and dim_bc to
 * run_dim_command; both end in fin_dimension, which sets up the record, calls manual_depth or
 * auto_depth, and then passes dim_text to place_dim_text. In a series, largeext/largedepth name
 * the dimension that keeps the shared leg's extension line, and restore rebuilds them after a
 * take-back.
 */
#include "annotation/angular_dimension.h"

#include <cmath>
#include <limits>

#include "annotation/dimension_chains.h"
#include "annotation/dimension_command.h"
#include "annotation/dimension_text.h"
#include "annotation/linear_dimension.h"
#include "base/command_loop.h"
#include "base/dimension_flags.h"
#include "base/loop_services.h"
#include "base/menu_items.h"
#include "base/messages.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/line_styles.h"
#include "display/object_find.h"
#include "display/object_renderer.h"
#include "display/pan_canvas.h"
#include "display/screen.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/intersections.h"
#include "store/object_snap.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

namespace {

// Lines are picked (first, second) or the vertex and a point of each leg clicked.
constexpr int prompt_vertex = 38, prompt_first_line = 45, prompt_first_leg = 46, prompt_second_line = 47,
              prompt_second_leg = 48, prompt_radius = 49;
// Shown by fin_dimension when the two leg points coincide or a leg has no direction.
constexpr int err_no_angle = 67;
// Compared with series(); mode_chain together with angdim_opt1 lets later dimensions of a chain
// take their depth automatically.
constexpr int mode_single = 0, mode_baseline = 1, mode_chain = 2;
// Marks a leg whose direction cannot be found; fin_dimension tests it with std::isnan, since NaN
// compares unequal even to itself.
constexpr double no_direction = std::numeric_limits<double>::quiet_NaN();

// ---- The command's state, kept from one dimension and one run to the next.
ObjOptsRec* g_opts = nullptr;
double ix = 0, iy = 0, fx = 0, fy = 0, vx = 0, vy = 0, t2x = 0, t2y = 0;
double raw1x = 0, raw1y = 0, raw2x = 0, raw2y = 0;  // the picks before they were moved onto the legs
// Indices of the objects picked for each leg in object mode; a chain moves obj2num into obj1num.
std::int16_t obj1num = 0, obj2num = 0;
// beg_ang is the first leg's direction, inc_ang the counter-clockwise sweep to the second leg,
// end_ang their normalised sum, and radius the arc's distance from V.
double beg_ang = 0, inc_ang = 0, end_ang = 0, radius = 0;
// Nonzero after a take-back key; together with aborted and quit it decides whether the last
// dimension is erased.
std::uint16_t erased = 0;
// dimrec is the record made by the latest fin_dimension; save_number is the object count at
// command start, below which nothing is erased.
std::int16_t dimrec = 0, save_number = 0;
// Set at the start of every series in dim_bc; while it holds, both legs must be picked.
bool first = true;
// Record that keeps the shared extension line in a series (0 for none), with its arc radius in
// largedepth.
std::int16_t largeext = 0;
double largedepth = 0;
// Extension lines drawn: 1 second leg only, 2 first leg only, 3 both; any other value clears both
// bits in change_leaders.
int leadercount = 3;

// ---- The text placement's state.
std::int16_t textrec = 0;
// brkx/brky is the pointer while the text is placed, alngth the angle a few pixels span at the
// arc, blngth half the arc gap around the text, rrot the locked rotation and textrot the text's
// current rotation.
double brkx = 0, brky = 0, alngth = 0, blngth = 0, rrot = 0, textrot = 0;
// xyrlock stops do_dim from turning the text; turn_dim_off makes the next calculate_break erase
// the dimension from screen once.
bool xyrlock = false, turn_dim_off = false;
// Least and greatest sweep offsets from beg_ang at which the text box crosses the arc.
double smallangle = 0, largeangle = 0;
// Copy of the dimension record, kept while info holds the text record.
ObjectRec dinfo{};

bool points_mode() { return angdim_points(users_defs) != 0; }
int series() { return angdim_series(users_defs); }
bool outer() { return angdim_outer(users_defs) == 1; }
int tol_mode() { return dim_tol_mode(1); }
// Masked to three bits, so the value is 0..7 and fits the arrow field.
int marker() { return angdim_marker(users_defs) & 7; }

std::uint16_t mode_word() { return rec_u16(info, adim::mode); }
// Changes only the masked bits of the current record's mode word.
void set_mode_bits(std::uint16_t mask, bool on) { set_dim_mode_bits(adim::mode, mask, on); }

// In object mode steps 2 and 3 both ask for the second line, because that mode needs only two
// picks.
void dim_mess(int step) {
    switch (step) {
    case 1: pr_addmsg(points_mode() ? prompt_vertex : prompt_first_line); break;
    case 2: pr_addmsg(points_mode() ? prompt_first_leg : prompt_second_line); break;
    default: pr_addmsg(points_mode() ? prompt_second_leg : prompt_second_line); break;
    }
}

// ---- Angles.

// The angle swept from a to b counter-clockwise, or clockwise with the flag.
double ang_diff(double a, double b, bool clockwise) {
    double d = clockwise ? a - b : b - a;
    // A full turn is added when the raw difference is zero or negative, so the sweep comes out
    // positive: counter-clockwise from 0.5 to 0.2 gives -0.3 + 2π ≈ 5.98.
    if (clockwise ? a <= b : b <= a) d += two_pie;
    return adjust_rotation(d);
}

// How far apart two directions are, either way round.
double del_ang(double a, double b) {
    const double d = adjust_rotation(a - b);
    // Taking the reverse difference when d exceeds pie keeps the result at most a half turn.
    return d <= pie ? d : adjust_rotation(-d);
}

// Arc radius of a stored record, measured from the vertex in force.
double arc_radius(const ObjectRec& r) {
    // Projects the record's reference point, taken from V, onto its leg direction and adds
    // arc_dist; init_dim stores the reference point on the leg, so the projection equals
    // vertex_dist and the sum gives the radius that dim_compute_endpoint stored.
    const double b = rec_f64(r, obj::rotation);
    return rec_f64(r, adim::arc_dist) + (rec_f64(r, obj::ref_x) - vx) * std::cos(b) +
           (rec_f64(r, obj::ref_y) - vy) * std::sin(b);
}

// ---- The record.

void change_leaders() {
    // ext1 goes with leadercount 2 or 3 and ext2 with 1 or 3.
    set_mode_bits(adim::ext1, leadercount == 2 || leadercount == 3);
    set_mode_bits(adim::ext2, leadercount == 1 || leadercount == 3);
}

// Replaces only the arrow field with the current marker and keeps every other mode bit.
void copy_marker() {
    set_rec_u16(info, adim::mode,
                static_cast<std::uint16_t>((mode_word() & ~adim::arrow_mask) |
                                           ((marker() << adim::arrow_shift) & adim::arrow_mask)));
}

void set_dim_dir() {
    // The text sits halfway through the sweep relative to beg_ang; for example, inc_ang 1.0 gives
    // 0.5, and the outer angle turns that by a half turn and sets the clockwise bit.
    double t = adjust_rotation(inc_ang / 2);
    if (outer()) t = adjust_rotation(t + pie);
    set_rec_f32(info, adim::text_angle, static_cast<float>(t));
    set_mode_bits(adim::clockwise, outer());
}

void init_dim(double b, double e) {
    new_dim_record(ok_angdim, *g_opts);
    beg_ang = adjust_rotation(b);
    set_rec_f64(info, obj::ref_x, ix);
    set_rec_f64(info, obj::ref_y, iy);
    set_rec_f64(info, obj::rotation, beg_ang);
    double sx = 0, sy = 0;
    rotate_cr(fx - ix, fy - iy, &sx, &sy, -beg_ang);
    set_rec_f64(info, adim::second_x, sx);
    set_rec_f64(info, adim::second_y, sy);
    copy_marker();
    set_mode_bits(adim::broken, angdim_breaks(users_defs) != 0);
    set_mode_bits(adim::arrows_outside, angdim_outside(users_defs) != 0);
    // The gap and the arc offset start at zero; calculate_break and dim_compute_endpoint fill them
    // in later.
    set_rec_f32(info, adim::half_gap, 0);
    set_rec_f64(info, adim::arc_dist, 0);
    inc_ang = adjust_rotation(e - beg_ang);
    end_ang = adjust_rotation(beg_ang + inc_ang);
    set_rec_f32(info, adim::angle, static_cast<float>(inc_ang));
    set_rec_f64(info, adim::vertex_dist, distance(ix - vx, iy - vy));
    change_leaders();
    set_dim_dir();
    modified = 1;
}

// The arc never lies inside the first leg's point.
void dim_compute_endpoint() {
    // With d1 = 3 and the pointer at radius 2, the radius is raised to 3 and arc_dist becomes 0.
    const double d1 = rec_f64(info, adim::vertex_dist);
    if (radius < d1) radius = d1;
    set_rec_f64(info, adim::arc_dist, radius - d1);
    modified = 1;
}

// Record n redrawn with the extension-line bit mask cleared or set.
void change_extension(std::int16_t n, std::uint16_t mask, bool on) { drav::change_extension(n, adim::mode, mask, on); }

// Only one dimension of a series draws the extension line of a shared leg.
void calc_extensions() {
    // Acts only when both extension lines are drawn, because only then can two dimensions draw the
    // same leg.
    if (leadercount != 3) return;
    bool clear_own = false;
    // Baseline: every dimension shares the first leg, and the one with the largest radius keeps
    // its ext1; a new one that is not deeper drops its own, while a deeper one takes ext1 from the
    // old holder.
    if (series() == mode_baseline) {
        if (largeext == 0) {
            largedepth = radius;
            largeext = dimrec;
        } else if (radius <= largedepth) {
            clear_own = true;
        } else {
            change_extension(largeext, adim::ext1, false);
            largedepth = radius;
            largeext = dimrec;
        }
    } else {
        // Chain: the new first leg is the previous second leg, and the new dimension drops its own
        // line when it is automatic or not deeper; otherwise the previous holder drops ext2, and
        // the new one becomes the holder either way.
        if (largeext != 0) {
            if ((!first && g_opts->angdim_opt1 != 0) || radius <= largedepth)
                clear_own = true;
            else
                change_extension(largeext, adim::ext2, false);
        }
        largeext = dimrec;
        largedepth = radius;
    }
    // A zero mask clears no bit, so the record is only redrawn.
    redraw_dim_bits(dimrec, adim::mode, clear_own ? adim::ext1 : 0, false);
}

// The flag tells the store that the dimension belongs to a series; calc_extensions is passed along
// to settle the shared lines.
bool store_dimension() { return drav::store_dimension(series() != mode_single, calc_extensions); }

bool manual_depth() {
    erased = 0;
    accepted = 0;
    loop_start_blink_info();
    pr_addmsg(prompt_radius);
    bool stored = false;
    double cx = 0, cy = 0;
    for (;;) {
        const int key = loop_get_point(&cx, &cy, 1);
        // Keys can change the options read just below, so they are handled first.
        if (key) dim_key_options(key, erased);
        const int shown_marker = (mode_word() & adim::arrow_mask) >> adim::arrow_shift;
        // When the leader count, marker or outer setting changed since the last poll, the blink
        // stops and the record's bits are rebuilt before the next drag.
        if (g_opts->angdim_opt2 != leadercount || shown_marker != marker() ||
            ((mode_word() & adim::clockwise) != 0) != outer()) {
            loop_blink_off();
            leadercount = g_opts->angdim_opt2;
            change_leaders();
            copy_marker();
            set_dim_dir();
        }
        const auto follow = [&] {
            // The radius follows the pointer's distance from V, and dim_compute_endpoint keeps it
            // no smaller than the first leg point's distance.
            radius = distance(cx - vx, cy - vy);
            dim_compute_endpoint();
        };
        // dim_poll calls follow while dragging and the store lambda on acceptance; the loop ends
        // when it returns true.
        if (dim_poll(erased, follow, [&] { stored = store_dimension(); })) break;
    }
    loop_stop_blink();
    return stored;
}

// Uses the radius left by the previous dimension of the chain and accepts it without a prompt.
bool auto_depth() {
    dim_compute_endpoint();
    accepted = 1;
    return store_dimension();
}

// ---- The text phase.

int blinkdimtext() {
    blink_dim_texts(tol_mode());
    // Always 1, as the DimTextSteps callback expects.
    return 1;
}

void set_text() {
    dim_text_look(info);
    // The outer dimension shows the reflex angle: a quarter-turn sweep becomes two_pie - π/2,
    // converted by raddeg.
    dimlen = raddeg(outer() ? adjust_rotation(two_pie - inc_ang) : inc_ang);
    select_dimension(1);
    set_rotation(rrot, info);
    textrot = rec_f64(info, obj::rotation);
    set_tol_rot(textrot);
    tol_textrot = textrot;
    dim_tol_texts(1);
}

bool clockwise_of(const ObjectRec& r) { return (rec_u16(r, adim::mode) & adim::clockwise) != 0; }

// The text centred on the arc at its direction, running along the radius
// unless the rotation is locked.
void do_dim() {
    double n = 0;
    tol_textchars(&n, 1);
    const double w = rec_f32(info, text::char_width);
    double h = rec_f32(info, text::char_height);
    if (tol_mode() == 2) h *= 2.5;
    double a = 0;
    // Centred text sits at the middle of the sweep, turned a half turn for a clockwise record;
    // otherwise it sits at the angle stored relative to beg_ang.
    if (angdim_centred(users_defs))
        a = adjust_rotation(beg_ang + inc_ang / 2 + (clockwise_of(dinfo) ? pie : 0));
    else
        a = adjust_rotation(beg_ang + rec_f32(dinfo, adim::text_angle));
    const double px = vx + radius * std::cos(a), py = vy + radius * std::sin(a);
    if (!xyrlock) {
        set_rotation(a, info);
        textrot = rec_f64(info, obj::rotation);
        set_tol_rot(textrot);
        tol_textrot = textrot;
    }
    double kx = 0, ky = 0;
    // Half the text box, (1.5n - 0.5) character widths by one height, is turned to the text's
    // rotation and taken off the arc point, so the box centre lands on the arc.
    rotate_cr(w * (1.5 * n - 0.5) / 2, h / 2, &kx, &ky, rec_f64(info, obj::rotation));
    set_rec_f64(info, obj::ref_x, px - kx);
    set_rec_f64(info, obj::ref_y, py - ky);
    modified = 1;
}

// Crossings of the line through (kx, ky) along (dx, dy) with the arc's
// circle, as offsets from the vertex; the count.
int la_ints(double kx, double ky, double dx, double dy, double r, double out[4]) {
    // Works relative to V: the line y = m·x + c is put into x² + y² = r², which gives (1+m²)x² +
    // 2mc·x + c² − r² = 0.
    const double x0 = kx - vx, y0 = ky - vy;
    if (std::fabs(dx) > small_tol) {
        const double m = dy / dx, c = y0 - m * x0;
        const double qa = 1 + m * m, qb = 2 * m * c, qc = c * c - r * r;
        double disc = qb * qb - 4 * qa * qc;
        if (disc < 0) {
            // A slightly negative discriminant is treated as a tangent; in that case both returned
            // crossings are equal.
            if (std::fabs(disc) >= small_tol) return 0;
            disc = std::fabs(disc);
        }
        const double s = std::sqrt(disc);
        out[0] = (-qb + s) / (2 * qa);
        out[1] = m * out[0] + c;
        out[2] = (-qb - s) / (2 * qa);
        out[3] = m * out[2] + c;
        return 2;
    }
    // Near-vertical line: x is fixed at x0, so with x0 = 3 and r = 5 the crossings are (3,4) and
    // (3,-4).
    if (std::fabs(x0) > r + small_tol) return 0;
    const double y = std::sqrt(std::fabs(r * r - x0 * x0));
    out[0] = out[2] = x0;
    out[1] = y;
    out[3] = -y;
    return 2;
}

void chkpts(double x, double y, bool clockwise) {
    // Measured from beg_ang in the dimension's own sense, so the offsets can be compared with the
    // sweep.
    const double a = ang_diff(beg_ang, get_radangle(x, y), clockwise);
    if (a < smallangle) smallangle = a;
    if (a > largeangle) largeangle = a;
}

void la_pts(double kx, double ky, double dx, double dy, bool clockwise) {
    double p[4];
    const int n = la_ints(kx, ky, dx, dy, radius, p);
    // Only crossings that lie within the edge segment count; the offsets are moved back to world
    // coordinates by adding V.
    for (int i = 0; i < n; ++i)
        if (inline_boundries(kx, ky, dx, dy, vx + p[2 * i], vy + p[2 * i + 1]))
            chkpts(p[2 * i], p[2 * i + 1], clockwise);
}

void calculate_break() {
    const std::uint16_t saved_dts = drawtoscreen;
    // Drawing is forced on for the placement and restored at the end.
    drawtoscreen = 1;
    set_rec_f64(info, obj::ref_x, brkx);
    set_rec_f64(info, obj::ref_y, brky);
    // The text record is saved before get_info(dimrec) replaces info with the dimension.
    ObjectRec text = info;
    // The text in hand goes back to its own free slot, never to another record.
    if (prev_index != textrec) modified = 0;
    get_info(dimrec);
    const bool breaks = angdim_breaks(users_defs) != 0, centred = angdim_centred(users_defs) != 0;
    bool dim_erased = false;
    // The dimension is erased from screen when breaks will reshape its arc, or once when
    // turn_dim_off asks for it.
    if ((breaks && !centred) || turn_dim_off) {
        stop_show_go(2, &info);
        dim_erased = true;
        turn_dim_off = false;
    }
    set_mode_bits(adim::arrows_outside, angdim_outside(users_defs) != 0);
    set_mode_bits(adim::broken, breaks);
    const bool cw = clockwise_of(info);
    if (centred || breaks) {
        double t = centred ? adjust_rotation(beg_ang + inc_ang / 2 + (cw ? pie : 0))
                           : get_radangle(brkx - vx, brky - vy);
        // The allowed range is the sweep shortened at each end by alngth + blngth; a direction
        // outside it snaps to the nearer end.
        const double s0 = adjust_rotation(cw ? beg_ang - alngth - blngth : beg_ang + alngth + blngth);
        const double s1 = adjust_rotation(cw ? end_ang + alngth + blngth : end_ang - alngth - blngth);
        if (!arc_bounds(s0, s1, t, cw ? 1 : 0)) t = del_ang(s0, t) < del_ang(s1, t) ? s0 : s1;
        set_rec_f32(info, adim::text_angle, static_cast<float>(adjust_rotation(t - beg_ang)));
        modified = 1;
        // The dimension is parked in dinfo while the text is loaded and placed by do_dim, which
        // reads dinfo.
        dinfo = info;
        get_info(textrec);
        info = text;
        do_dim();
        double kx, ky, k1x, k1y, e1x, e1y, e2x, e2y;
        // Returns one corner of the text box and its two edge vectors, from which the four box
        // edges are walked.
        setup_toltext(&kx, &ky, &k1x, &k1y, &e1x, &e1y, &e2x, &e2y, 1);
        text = info;
        get_info(dimrec);
        // Starting values that any crossing replaces.
        smallangle = large_limit;
        largeangle = -large_limit;
        la_pts(kx, ky, e1x, e1y, cw);
        la_pts(kx, ky, e2x, e2y, cw);
        la_pts(kx + e1x, ky + e1y, e2x, e2y, cw);
        la_pts(kx + e2x, ky + e2y, e1x, e1y, cw);
        if (largeangle >= smallangle) {
            // Crossings at 0.4 and 0.6 give a half gap of 0.1 and a text angle of 0.5; for a
            // clockwise record the angle is negated, because chkpts measured it clockwise.
            blngth = adjust_rotation((largeangle - smallangle) / 2);
            set_rec_f32(info, adim::half_gap, static_cast<float>(blngth));
            const double mid = (largeangle + smallangle) / 2;
            set_rec_f32(info, adim::text_angle, static_cast<float>(adjust_rotation(cw ? -mid : mid)));
        } else {
            // A box that holds the whole circle leaves nothing to break.
            set_angdim_breaks(users_defs, 0);
            set_angdim_centred(users_defs, 0);
            set_mode_bits(adim::broken, false);
        }
    }
    back_to_text(dinfo, dim_erased, dimrec, textrec, text);
    // The tolerance texts follow the main text's new reference point.
    if (tol_mode() != 0) calc_tol_text(rec_f64(info, obj::ref_x), rec_f64(info, obj::ref_y), tol_textrot, 1);
    drawtoscreen = saved_dts;
}

void store_angdim() { store_dim_texts(tol_mode()); }

// Everything the text depends on, to notice a change between two polls.
struct Seen {
    // Every setting the text depends on; changed_since compares a snapshot against the current
    // values.
    int precision, style, tolmode;
    double lower, upper, width, height, step;
    int font;
    bool operator==(const Seen&) const = default;
};
Seen seen_now() {
    return Seen{angdim_precision(users_defs), users_defs.angdim_format, tol_mode(),
                users_defs.angdim_tol_lower, users_defs.angdim_tol_upper, props_defs.text_width,
                props_defs.text_height, units_defs.rotation_step, props_defs.font & 0xFF};
}
Seen seen{};

bool settings_changed() { return changed_since(seen, seen_now()); }

int lock_now() { return g_opts->lock_mode; }

// A lock keeps the text along the axes or at the step; none lets it follow
// the arc.
void turn_for_lock(int lock) {
    switch (lock) {
    // The comma operator sets both the lock and the rotation.
    case 1: xyrlock = true, rrot = 0; break;
    case 2: xyrlock = true, rrot = half_pie; break;
    case 3: xyrlock = true, rrot = units_defs.rotation_step; break;
    default: xyrlock = false, rrot = 0; break;
    }
}

int breaks_now() { return angdim_breaks(users_defs); }
int outside_now() { return angdim_outside(users_defs); }

void follow_pointer() {
    // The tolerance text is updated before calculate_break, which measures the text box.
    if (tol_mode() != 0) update_toltext(1);
    calculate_break();
}

// The text of the record at `dimrec` placed and stored; 1 when 'U' took it back.
int dim_text() {
    MyEnableMenuItem(kMyEditMenu, four_cc("OBrt"));
    // The world width of six pixels; alngth is the angle that width spans at the arc, e.g.
    // atan2(0.5, 10) ≈ 0.05 rad at radius 10.
    const double six = (pancur_win.xr - pancur_win.xl) / (qdviewport.width / 6.0) + small_tol;
    alngth = get_radangle(radius, six);
    // The text takes the next free slot after the dimension.
    textrec = number_of_objects;
    get_info(dimrec);
    dinfo = info;
    blngth = rec_f32(info, adim::half_gap);
    new_dim_text(textrec);
    set_text();
    // The first calculate_break then erases the dimension from screen before redrawing it.
    turn_dim_off = true;
    erased = 0;
    seen = seen_now();
    const DimTextSteps steps{blinkdimtext, &rrot,       &xyrlock,       settings_changed, lock_now,    turn_for_lock,
                             set_text,     breaks_now,  outside_now,    follow_pointer,   store_angdim};
    dim_text_polls(steps, &brkx, &brky, erased, turn_dim_off);
    MyDisableMenuItem(kMyEditMenu, four_cc("OBrt"));
    // Reports 1 only for a take-back that did not come with an abort or a quit.
    return erased && !aborted && !quit ? 1 : 0;
}

// ---- Picks.

int dim_first_pnt(double* x, double* y) {
    return dim_first_point(x, y, points_mode() ? prompt_vertex : prompt_first_line, points_mode, save_number, erased);
}

// One pick of step 1-3, with a rubber band from (x0, y0) at steps 2 and 3;
// in object mode the picked object's index goes to *objnum.
int dim_pt_entered(double x0, double y0, double* px, double* py, std::int16_t* objnum, int step) {
    // A rubber band is drawn only at steps 2 and 3.
    return dim_pick(x0, y0, px, py, objnum, step, step > 1, false, dim_mess, points_mode, erased);
}

bool first_pick(double x, double y) {
    if (points_mode()) return true;
    // In object mode the first click must snap to an object, which becomes the first leg.
    return dim_objsnap(x, y, &obj1num) != 0;
}

// Where the rubber band from a picked first leg starts.
void band_start(double* x, double* y) {
    if (!points_mode()) adjust_dimixy(x, y, obj1num);
}

// P1 and P2 moved onto the two picked edges and V where they meet.
bool pair_from_objects(double x1, double y1, double x2, double y2) {
    raw1x = x1, raw1y = y1, raw2x = x2, raw2y = y2;
    ix = x1, iy = y1, fx = x2, fy = y2;
    std::int16_t valid = 1;
    dim_objs(&ix, &iy, &fx, &fy, &vx, &vy, &valid, obj1num, obj2num, 1);
    return valid != 0;
}

// The direction of a leg from V. A leg point on V has none by itself: a
// picked line then gives it from V to its far end, any other picked edge
// by the pick; in point mode it stays undefined.
double leg_direction(double px, double py, std::int16_t obj, double rawx, double rawy) {
    if (distance(px - vx, py - vy) > small_tol) return get_radangle(px - vx, py - vy);
    if (points_mode()) return no_direction;
    // The current record and index are saved and reloaded afterwards, so reading obj leaves the
    // store's state as it was.
    const ObjectRec keep = info;
    const std::int16_t at = prev_index;
    get_info(obj);
    const ObjectRec r = info;
    if (at >= 0 && at != obj) get_info(at);
    info = keep;
    if (obj_kind(r) == ok_line) {
        const double ax = rec_f64(r, obj::ref_x), ay = rec_f64(r, obj::ref_y);
        const double bx = ax + rec_f64(r, line::dx), by = ay + rec_f64(r, line::dy);
        const double da = distance(ax - vx, ay - vy), db = distance(bx - vx, by - vy);
        // A line whose ends both lie on V gives no direction.
        if (std::max(da, db) <= small_tol) return no_direction;
        // The leg runs towards the line's end that is farther from V.
        return da > db ? get_radangle(ax - vx, ay - vy) : get_radangle(bx - vx, by - vy);
    }
    if (distance(rawx - vx, rawy - vy) > small_tol) return get_radangle(rawx - vx, rawy - vy);
    return no_direction;
}

// One dimension from ix..fy and V: record, radius, text.
void fin_dimension(bool bc) {
    const double b = leg_direction(ix, iy, obj1num, raw1x, raw1y);
    const double e = leg_direction(fx, fy, obj2num, raw2x, raw2y);
    // Coincident leg points or an undefined direction give no angle; nothing is made and an error
    // is shown.
    if ((fx - ix == 0 && fy - iy == 0) || std::isnan(b) || std::isnan(e)) {
        show_error(err_no_angle, 0);
        return;
    }
    init_dim(b, e);
    dimrec = number_of_objects;
    // Depth is automatic only after the first dimension of a chain, and only when angdim_opt1 is
    // set.
    const bool automatic = bc && !first && series() == mode_chain && g_opts->angdim_opt1 != 0;
    const bool stored = automatic ? auto_depth() : manual_depth();
    // Text is placed only when the dimension was stored.
    if (stored) place_dim_text(dim_text, bc, erased, save_number, first);
}

// Point mode: the clicks take their roles, vertex first.
void take_points(double x1, double y1, double x2, double y2, double x3, double y3) {
    vx = x1, vy = y1, ix = x2, iy = y2, fx = x3, fy = y3;
    raw1x = ix, raw1y = iy, raw2x = fx, raw2y = fy;
}

// The first leg's pick (on the first pass the click that started the
// command, already in *ax, *ay) and the second's, with a rubber band from
// the first.
bool pick_legs(bool& first_pass, double* ax, double* ay, double* bx, double* by) {
    // On the first pass the click that started the command is the first pick; later passes ask for
    // a new one.
    const bool ok = first_pass ? first_pick(*ax, *ay) : dim_pt_entered(0, 0, ax, ay, &obj1num, 1) != 0;
    first_pass = false;
    if (!ok) return false;
    double sx = *ax, sy = *ay;
    band_start(&sx, &sy);
    return dim_pt_entered(sx, sy, bx, by, &obj2num, 2) != 0;
}

void dim_single(double x, double y) {
    bool first_pass = true;
    for (;;) {
        // A single dimension shares no leg, so the extension holder is reset each time.
        largeext = 0;
        largedepth = 0;
        double ax = x, ay = y, bx = 0, by = 0;
        const bool ok = pick_legs(first_pass, &ax, &ay, &bx, &by);
        if (ok) {
            update_ref(ax, ay);
            if (!points_mode()) {
                if (pair_from_objects(ax, ay, bx, by)) fin_dimension(false);
            } else {
                double cx = 0, cy = 0;
                // Point mode needs a third click for the second leg; the band runs from the first
                // leg point.
                if (dim_pt_entered(bx, by, &cx, &cy, nullptr, 3)) {
                    take_points(ax, ay, bx, by, cx, cy);
                    fin_dimension(false);
                } else if (erased && !aborted && !quit) {
                    erase_dimension(save_number);
                }
            }
        } else if (erased && !aborted && !quit) {
            erase_dimension(save_number);
        }
        if (dim_run_over(save_number)) return;
    }
}

// After a take-back the series goes on from the dimension now last.
void restore() {
    if (series() == mode_chain) {
        // Chain: the dimension now last is loaded into info, and its second point, radius and
        // shared extension are taken up again.
        const std::int16_t n = resume_chain(save_number, ok_angdim, points_mode(), &obj2num);
        if (n < 0) return;
        largeext = n;
        const double b = rec_f64(info, obj::rotation);
        double sx = 0, sy = 0;
        // The stored second point is turned back to world coordinates and added to the reference
        // point, giving the next chain start.
        rotate_cr(rec_f64(info, adim::second_x), rec_f64(info, adim::second_y), &sx, &sy, b);
        t2x = rec_f64(info, obj::ref_x) + sx;
        t2y = rec_f64(info, obj::ref_y) + sy;
        radius = arc_radius(info);
        largedepth = radius;
        // The dimension regains ext2 because its successor, which had taken the shared line, is
        // gone.
        if (leadercount == 3) change_extension(n, adim::ext2, true);
        return;
    }
    // Baseline: acts only when the removed dimension was the holder of the extension line.
    if (number_of_objects != largeext) return;
    double best = 0;
    // The remaining dimension with the greatest arc radius becomes the holder and gets ext1 back.
    const std::int16_t found = extreme_dimension(save_number, ok_angdim, arc_radius, true, &best);
    if (found == 0) return;
    largeext = found;
    largedepth = best;
    if (leadercount == 3) change_extension(found, adim::ext1, true);
}

void dim_bc(double x, double y) {
    bool first_run = true;
    for (;;) {
        // Each series starts with no holder and asks for both legs again.
        first = true;
        largedepth = 0;
        largeext = 0;
        double ax = x, ay = y, bx = 0, by = 0;
        const bool ok = pick_legs(first_run, &ax, &ay, &bx, &by);
        if (!ok && erased && !aborted && !quit) erase_dimension(save_number);
        while (ok && !aborted && !quit) {
            update_ref(ix, iy);
            if (first) {
                if (!points_mode()) {
                    if (pair_from_objects(ax, ay, bx, by)) {
                        // Both picked objects are linked to the series.
                        dim_link(obj1num);
                        dim_link(obj2num);
                        fin_dimension(true);
                    }
                    // The second leg point is kept for a chain's next dimension.
                    t2x = fx;
                    t2y = fy;
                } else {
                    double cx = 0, cy = 0;
                    if (dim_pt_entered(bx, by, &cx, &cy, nullptr, 3)) {
                        take_points(ax, ay, bx, by, cx, cy);
                        fin_dimension(true);
                        t2x = fx;
                        t2y = fy;
                    } else if (erased && !aborted && !quit) {
                        erase_dimension(save_number);
                    }
                }
            } else {
                update_ref(vx, vy);
                if (series() == mode_chain) {
                    // In a chain the previous second leg becomes the new first leg, both its point
                    // and its object.
                    ix = t2x;
                    iy = t2y;
                    obj1num = obj2num;
                }
                double sx = ix, sy = iy;
                band_start(&sx, &sy);
                double cx = 0, cy = 0;
                if (dim_pt_entered(sx, sy, &cx, &cy, &obj2num, 3)) {
                    bool found = true;
                    if (!points_mode()) {
                        found = pair_from_objects(ix, iy, cx, cy);
                        if (found) dim_link(obj2num);
                    } else {
                        fx = cx;
                        fy = cy;
                        // In point mode the picks themselves are the leg points and the fallbacks.
                        raw1x = ix, raw1y = iy, raw2x = fx, raw2y = fy;
                    }
                    t2x = fx;
                    t2y = fy;
                    if (found) fin_dimension(true);
                } else if (erased && !aborted && !quit) {
                    erase_dimension(save_number);
                    // When every dimension of the series is gone, the next dimension starts a new
                    // series.
                    if (number_of_objects == save_number) {
                        first = true;
                        largeext = 0;
                    }
                }
            }
            if (erased && !aborted && !quit) {
                if (first) {
                    if (!points_mode()) {
                        // The two frees match the two dim_link calls made for the first dimension
                        // in object mode.
                        dim_free();
                        dim_free();
                    }
                } else {
                    restore();
                }
            }
            // While first is still set there is no dimension to continue from, so control goes
            // back to picking both legs.
            if (first) break;
        }
        if (dim_run_over(save_number)) return;
    }
}

}  // namespace

void dim_ang(ObjOptsRec& opts) {
    // g_opts points at the caller's options only while the command runs.
    g_opts = &opts;
    leadercount = opts.angdim_opt2;
    indimang = 1;
    // Records made before this count are never erased by the command.
    save_number = number_of_objects;
    run_dim_command(dim_first_pnt, series, dim_single, dim_bc);
    indimang = 0;
    g_opts = nullptr;
}

}  // namespace drav
