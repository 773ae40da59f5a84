/*
 * Builds a new object offset from a picked line, rectangle or ellipse record, to the side of a
 * point the user enters. Mode 9 registers the result as a parallel and any other mode as a
 * perpendicular. run picks an object and takes the side point in conpar_point_entered. Closed
 * shapes and chains are then built at once by doparallel; other objects get a placement loop in
 * which the cursor sets the extent through computeparallel. State is shared in file-scope globals:
 * the picked copy tpick1, the pick point, dist_off, sgn1 and too_deep, plus the store's `info`
 * record holding the new object. Parallel results are logged in `batches`, so U and Esc can take
 * them back.
 */
#include "commands/edit/parallel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/window_areas.h"
#include "commands/draw/draw_frame.h"
#include "commands/edit/construct.h"
#include "display/selection_display.h"
#include "store/geometry.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav::par {

// 1 in mode 9, else 0. It also selects op_parallel or op_perpendicular in doparallel.
std::uint16_t paralleltype = 1;
ObjectRec tpick1{};
std::int16_t pindx = 0;
double pickx = 0, picky = 0;
// The offset distance. apply_fixed keeps its sign, and setup_rect makes it negative for a point
// inside the rectangle.
double dist_off = 0;
std::int16_t sgn1 = 1;
// Set to 1 only while the side point is read. The setup routines use it to decide whether the
// fixed distance applies and whether a chain builds its copy.
std::uint16_t findfirstpoint = 0;
// 1 when radius1, the smaller radius or the tie, is the one measured.
std::uint16_t useaaxis = 1;
std::uint16_t too_deep = 0;

namespace {

constexpr int prompt_side_line = 13, prompt_side_shape = 31, prompt_side_arc = 32;
constexpr int prompt_place_line = 15, prompt_place_arc = 33, prompt_place_parallel = 34;
constexpr int err_no_memory = 125, err_degenerate = 67;

ObjOptsRec* g_opts = nullptr;
double cur_x = 0, cur_y = 0;  // the cursor of the placement phase
double offset_ang = 0;
std::uint16_t can_snap = 0;
double trim_dx = 0, trim_dy = 0;
double ldx = 0, ldy = 0, linerotation = 0;
std::uint16_t erased = 0;
// Each stored result's record count before it, oldest first.
std::vector<std::int16_t> batches;

bool chain_flag() { return g_opts && g_opts->par_opt1 != 0; }

double fixed_distance() {
    // Parallel mode uses the user setting, the other mode the options' normal_value (0 without
    // options). A value of 0 or less keeps the measured distance.
    if (paralleltype) return users_defs.parallel_distance;
    return g_opts ? g_opts->normal_value : 0.0;
}

// A fixed distance replaces the measured one, on the measured side.
void apply_fixed() {
    const double d = fixed_distance();
    // For example, a measured -1.5 with a fixed 2 becomes -2.
    if (d > 0) dist_off = dist_off > 0 ? d : -d;
}

double ref_x(const ObjectRec& r) { return rec_f64(r, obj::ref_x); }
double ref_y(const ObjectRec& r) { return rec_f64(r, obj::ref_y); }

void setup_line() {
    ldx = rec_f64(tpick1, line::dx);
    ldy = rec_f64(tpick1, line::dy);
    linerotation = get_radangle(ldx, ldy);
    const double x0 = ref_x(tpick1), y0 = ref_y(tpick1);
    // The sign of the cross product between the line direction and the vector to the pick, so the
    // two sides get opposite signs.
    sgn1 = sign((picky - y0) * ldx - (pickx - x0) * ldy);
    double fx = x0, fy = y0;
    // This is the foot of the perpendicular from the pick. For a line from (0,0) along (10,0)
    // picked at (3,2), the foot is (3,0), dist_off is 2 and sgn1 is +1.
    intersect(pickx, picky, -ldy, ldx, x0, y0, ldx, ldy, &fx, &fy, 0, 0);
    dist_off = distance(pickx - fx, picky - fy);
    double sx = 0, sy = 0;
    // A chained parallel starts the copy beside the line's own start point, and only while the
    // side point is read. Later calls only update the distance and the side.
    if (paralleltype && chain_flag()) {
        if (!findfirstpoint) return;
        apply_fixed();
        calc_sides(linerotation + sgn1 * half_pie, dist_off, &sx, &sy);
        set_init(x0 + sx, y0 + sy, info);
        return;
    }
    apply_fixed();
    calc_sides(linerotation + sgn1 * half_pie, dist_off, &sx, &sy);
    set_init(fx + sx, fy + sy, info);
}

// The side point is measured in the rectangle's own frame, so that a turned
// rectangle finds its own nearest edge.
void setup_rect() {
    const double x0 = ref_x(tpick1), y0 = ref_y(tpick1);
    const double w = rec_f64(tpick1, rect::width), h = rec_f64(tpick1, rect::height);
    const double rot = rec_f64(tpick1, obj::rotation);
    double lx = 0, ly = 0;
    rotate_cr(pickx - x0, picky - y0, &lx, &ly, -rot);
    const double xlo = std::min(0.0, w), xhi = std::max(0.0, w);
    const double ylo = std::min(0.0, h), yhi = std::max(0.0, h);
    // When the pick lies within the height span, the distance goes to the nearer vertical side and
    // turns negative strictly between those sides. Otherwise it goes to the nearer horizontal
    // side.
    if (ly >= ylo && ly <= yhi) {
        const double d0 = std::fabs(lx - xlo), d1 = std::fabs(lx - xhi);
        dist_off = std::min(d0, d1);
        if (lx > xlo && lx < xhi) dist_off = -dist_off;
    } else {
        dist_off = std::min(std::fabs(ly - ylo), std::fabs(ly - yhi));
    }
    if ((findfirstpoint && paralleltype) || !paralleltype) apply_fixed();
    // Each side moves outwards by dist_off whatever the signs of the sizes.
    const double sx = w < 0 ? -1 : 1, sy = h < 0 ? -1 : 1;
    const double nw = w + 2 * sx * dist_off, nh = h + 2 * sy * dist_off;
    // With w 10, h 4 and dist_off -3, nw is 4 and nh is -2, so too_deep is set.
    too_deep = (nw * sx <= 0 || nh * sy <= 0) ? 1 : 0;
    double ox = 0, oy = 0;
    rotate_cr(sx * dist_off, sy * dist_off, &ox, &oy, rot);
    set_init(x0 - ox, y0 - oy, info);
    set_rec_f64(info, rect::width, nw);
    set_rec_f64(info, rect::height, nh);
}

void setup_ellipse() {
    const double cx = ref_x(tpick1), cy = ref_y(tpick1);
    const double dx = pickx - cx, dy = picky - cy;
    const double d = distance(dx, dy);
    const double r1 = rec_f64(tpick1, ell::radius1), r2 = rec_f64(tpick1, ell::radius2);
    useaaxis = r1 <= r2 ? 1 : 0;
    const double r = useaaxis ? r1 : r2;
    const std::uint16_t flags = rec_u16(tpick1, ell::flags);
    const bool cw = (flags & ell::clockwise) != 0;
    sgn1 = ((d <= r && !cw) || (d > r && cw)) ? 1 : -1;
    dist_off = std::fabs(d - r);
    const bool chain = chain_flag();
    if (findfirstpoint || !chain) apply_fixed();
    const bool whole = (objisarc(tpick1) && objiscircle(tpick1)) || objispoly(tpick1) || objisellipse(tpick1);
    if (!findfirstpoint && chain && !whole) return;
    std::uint16_t f = rec_u16(info, ell::flags);
    f = static_cast<std::uint16_t>((f & ~ell::clockwise) | (flags & ell::clockwise));
    set_rec_u16(info, ell::flags, f);
    set_init(cx, cy, info);
    // Towards the centre when the side is the inside (left of a
    // counter-clockwise run); kept signed so that too deep an offset is seen
    // instead of turning into a circle on the far side.
    const int t = cw ? -1 : 1;
    // Radius 5 picked 2 from the centre, counter-clockwise, gives dist_off 3 and radius 2. A fixed
    // 7 gives -2 instead, which sets too_deep and stores 2.
    const double radius = sgn1 == t ? r - dist_off : r + dist_off;
    too_deep = radius <= small_tol ? 1 : 0;
    const double big = std::fabs(radius);
    if (useaaxis) {
        set_rec_f64(info, ell::radius1, big);
        // An ellipse's other radius moves by the same amount: with r1 3 and r2 5, a new r1 of 4
        // makes r2 6.
        set_rec_f64(info, ell::radius2, objisellipse(tpick1) ? r2 + (big - r1) : big);
    } else {
        set_rec_f64(info, ell::radius2, big);
        set_rec_f64(info, ell::radius1, objisellipse(tpick1) ? r1 + (big - r2) : big);
    }
    const double a = get_radangle(dx, dy);
    // An unchained open arc starts with no sweep at the pick's angle, or the opposite angle when
    // the radius went negative. computeparallel then sets the end.
    if (paralleltype && !chain && objisarc(tpick1) && !objiscircle(tpick1)) {
        const double side = radius >= 0 ? a : adjust_rotation(a + pie);
        set_rec_f64(info, ell::begin, side);
        set_rec_f64(info, ell::end, side);
    } else {
        set_rec_f64(info, ell::begin, rec_f64(tpick1, ell::begin));
        set_rec_f64(info, ell::end, rec_f64(tpick1, ell::end));
    }
}

void setup_angle() {
    can_snap = 0;
    if (obj_kind(info) != ok_line) return;
    double vx = 0, vy = 0;
    rotate_cr(ldx, ldy, &vx, &vy, offset_ang);
    const double sx = ref_x(info), sy = ref_y(info);
    double mx = 0, my = 0;
    // The ray from the copy's start, along the line turned by offset_ang, is met with the picked
    // line, and the copy's direction turns only when they meet. This adds to linerotation, so it
    // must follow setup_parallel, which resets it.
    if (intersect(sx, sy, vx, vy, ref_x(tpick1), ref_y(tpick1), ldx, ldy, &mx, &my, 0, 0)) {
        linerotation += offset_ang;
        can_snap = 1;
        trim_dx = mx - sx;
        trim_dy = my - sy;
    }
}

void computeparallel(double px, double py) {
    if (obj_kind(info) == ok_line) {
        if (g_opts && g_opts->par_opt2 && can_snap) {
            set_rec_f64(info, line::dx, trim_dx);
            set_rec_f64(info, line::dy, trim_dy);
            return;
        }
        double u = 0, v = 0;
        // The cursor is projected onto the copy's direction. At rotation 0, with the start at
        // (3,2) and the cursor at (8,5), the copy's (dx, dy) becomes (5, 0).
        rotate_cr(px - ref_x(info), py - ref_y(info), &u, &v, -linerotation);
        double lx = 0, ly = 0;
        rotate_cr(u, 0, &lx, &ly, linerotation);
        set_rec_f64(info, line::dx, lx);
        set_rec_f64(info, line::dy, ly);
    } else if (obj_kind(info) == ok_ellipse) {
        if (objiscircle(tpick1)) {
            // A picked full circle (begin equals end) gives a closed copy.
            set_rec_f64(info, ell::end, rec_f64(info, ell::begin));
            return;
        }
        set_rec_f64(info, ell::end, get_radangle(px - ref_x(info), py - ref_y(info)));
        std::uint16_t f = rec_u16(info, ell::flags);
        // Bit 0 of par_opt3 chooses the direction; without options the copy runs clockwise.
        const bool cw = !g_opts || (g_opts->par_opt3 & 1);
        f = static_cast<std::uint16_t>(cw ? f | ell::clockwise : f & ~ell::clockwise);
        set_rec_u16(info, ell::flags, f);
    }
}

void turn_by_lock(double base_angle) {
    const int lock = g_opts ? g_opts->lock_mode : 0;
    // Lock modes 0 to 2 use the base angle, mode 3 adds the rotation step, and any other mode
    // keeps offset_ang.
    if (lock >= 0 && lock <= 2)
        offset_ang = base_angle;
    else if (lock == 3)
        offset_ang = base_angle + units_defs.rotation_step;
}

bool parlink(std::int16_t count) {
    try {
        batches.push_back(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Takes back the newest result of this run; 0 when there is none.
int parerase() {
    if (batches.empty()) return 0;
    const std::int16_t count = batches.back();
    batches.pop_back();
    // Erases back to the record count stored before the newest result.
    erase_many_objects(count);
    // The operation registered for those records has nothing left to undo.
    forget_added_from(count);
    return 1;
}

void freeparlinks() {
    batches.clear();
    batches.shrink_to_fit();
}

void doparallel(int type, int immediate, std::int16_t index, double base_angle, double dx, double dy) {
    do_operation(type ? op_parallel : op_perpendicular, 0, 0, 0, 0, 0, 0);
    int n = 1;
    // A chain makes par_opt4 copies, clamped to 1..32767.
    if (type && chain_flag()) n = std::clamp<int>(g_opts->par_opt4, 1, 32767);
    // Only parallel mode logs its result, so perpendicular results are not taken back by parerase.
    if (type && !parlink(number_of_objects)) {
        show_error(err_no_memory, 0);
        quit = 1;
        return;
    }
    const double side_x = pickx, side_y = picky;
    for (int i = 1; i <= n && !quit && !aborted; ++i) {
        pindx = index;
        // Each pass reloads the picked record, because the setup routines overwrote `info`.
        get_info(index);
        tpick1 = info;
        if (obj_kind(tpick1) == ok_ellipse) {
            if (!chain_flag() && objisarc(tpick1)) {
                pickx = side_x, picky = side_y;
            } else {
                const double r = useaaxis ? rec_f64(tpick1, ell::radius1) : rec_f64(tpick1, ell::radius2);
                // The i-th copy is measured from a point i steps out. For an ellipse with radius 5
                // and step 2, the third copy is measured at 11 right of the centre.
                pickx = ref_x(tpick1) + r + i * dx;
                picky = ref_y(tpick1);
            }
        } else {
            pickx = ref_x(tpick1) + i * dx;
            picky = ref_y(tpick1) + i * dy;
        }
        too_deep = 0;
        if (!type || !immediate) {
            par_next_obj(obj_kind(tpick1));
            setup_parallel();
            turn_by_lock(base_angle);
            setup_angle();
            computeparallel(cur_x, cur_y);
            if (too_deep)
                show_error(err_degenerate, 0);
            else
                save_object();
        } else {
            findparallels();
        }
        // A deeper copy would be deeper still.
        if (too_deep) break;
    }
}

int side_prompt() {
    if (!paralleltype) return prompt_side_line;
    if (chain_flag()) return prompt_side_shape;
    if (obj_kind(tpick1) == ok_line) return prompt_side_line;
    if (objisarc(tpick1)) return prompt_side_arc;
    return prompt_side_shape;
}

// Offset as one object, never as a piece of a chain.
bool whole_shape(const ObjectRec& r) {
    return obj_kind(r) == ok_rect || objispoly(r) || objisellipse(r) || (objisarc(r) && objiscircle(r));
}

bool offset_at_once() {
    if (!paralleltype) return false;
    return chain_flag() || objispoly(tpick1) || objisellipse(tpick1) || obj_kind(tpick1) == ok_rect ||
           (objisarc(tpick1) && objiscircle(tpick1));
}

int conpar_point_entered(double* px, double* py, int prompt) {
    // The preview blinks only for unchained parallel rectangles, polygons, ellipses and circles,
    // which are offset as soon as the side point is accepted.
    const bool shows = paralleltype && !chain_flag() && obj_kind(tpick1) != ok_line &&
                       !(objisarc(tpick1) && !objiscircle(tpick1));
    par_next_obj(obj_kind(tpick1));
    info = tpick1;
    if (shows) loop_start_blink_info();
    pr_constmsg(prompt);
    findfirstpoint = 1;
    accepted = 0;
    erase_previous = 0;
    while (!accepted && !aborted && !quit && !erase_previous) {
        const int key = loop_get_point(&pickx, &picky, 1);
        loop_blink_off();
        // Each point entered recomputes the side, the distance and the copy, with the fixed
        // distance applied because findfirstpoint is 1.
        setup_parallel();
        setup_angle();
        switch (key) {
        case 'U': erase_previous = 1; break;
        case 'Q': quit = 1; break;
        case key_esc: aborted = 1; break;
        default: break;
        }
        if (shows && !accepted && !aborted && !quit && !erase_previous) loop_blink_on();
    }
    findfirstpoint = 0;
    loop_blink_off();
    if (shows) loop_stop_blink();
    *px = pickx, *py = picky;
    // Returns 1 only when a point was accepted and U, Q and Esc did not end the loop.
    return accepted && !aborted && !quit && !erase_previous ? 1 : 0;
}

void key_options(int key) {
    switch (key) {
    case 'Q':
        loop_blink_off();
        quit = 1;
        break;
    case key_esc: aborted = 1; break;
    case 'S':
        loop_blink_off();
        // S toggles the snap-to-picked-line option only when the copy can meet the picked line.
        if (can_snap && g_opts) g_opts->par_opt2 = g_opts->par_opt2 ? 0 : 1;
        break;
    case 'U':
        loop_blink_off();
        erased = 1;
        break;
    default: break;
    }
}

// (dx, dy) from the picked object to its offset in `info`.
void offset_step(double* dx, double* dy) {
    // For an ellipse the step is the change in radius1, along x.
    if (obj_kind(tpick1) == ok_ellipse) {
        *dx = rec_f64(info, ell::radius1) - rec_f64(tpick1, ell::radius1);
        *dy = 0;
    } else {
        *dx = ref_x(info) - ref_x(tpick1);
        *dy = ref_y(info) - ref_y(tpick1);
    }
}

// Only the objects the mode works on can be picked while it runs.
class PickableKinds {
public:
    explicit PickableKinds(bool parallel) {
        // Saves the valid-kind table; the destructor restores it when run returns.
        std::memcpy(kept_, objs_valid, sizeof kept_);
        clear_valid_objects();
        chge_valid_objects(ok_line);
        if (parallel) {
            chge_valid_objects(ok_rect);
            chge_valid_objects(ok_ellipse);
        }
    }
    ~PickableKinds() { std::memcpy(objs_valid, kept_, sizeof kept_); }
    PickableKinds(const PickableKinds&) = delete;
    PickableKinds& operator=(const PickableKinds&) = delete;

private:
    std::uint16_t kept_[10];
};

void run(int mode, double base_angle) {
    paralleltype = mode == 9 ? 1 : 0;
    offset_ang = base_angle;
    can_snap = 0;
    update_info = 0;
    freeparlinks();
    const PickableKinds kinds(paralleltype != 0);
    dist_off = fixed_distance() > 0 ? fixed_distance() : 0;
    // -1 makes the first check differ unless lock_mode is -1.
    int seen_lock = -1;
    double seen_step = 0, seen_fixed = fixed_distance();
    do {
        erase_previous = 0;
        erased = 0;
        if (con_object_picked(mode, tpick1)) {
            pindx = indx;
            get_info(pindx);
            tpick1 = info;
            double px = 0, py = 0;
            if (conpar_point_entered(&px, &py, side_prompt())) {
                double dx = 0, dy = 0;
                // A closed shape offset too deep only shows the error and adds nothing.
                if (offset_at_once() && too_deep && whole_shape(tpick1)) {
                    show_error(err_degenerate, 0);
                } else if (offset_at_once()) {
                    offset_step(&dx, &dy);
                    doparallel(1, 1, pindx, base_angle, dx, dy);
                } else {
                    par_next_obj(obj_kind(tpick1));
                    update_info = 1;
                    setup_parallel();
                    setup_angle();
                    drawing_area_valid(1);
                    loop_start_blink_info();
                    pr_constmsg(!paralleltype                 ? prompt_place_line
                                : obj_kind(tpick1) == ok_line ? prompt_place_parallel
                                                              : prompt_place_arc);
                    accepted = 0;
                    do {
                        const int key = loop_get_point(&cur_x, &cur_y, 1);
                        if (key) key_options(key);
                        const int lock = g_opts ? g_opts->lock_mode : 0;
                        // A change in lock mode, rotation step or fixed distance during placement
                        // rebuilds the copy.
                        if (lock != seen_lock || units_defs.rotation_step != seen_step ||
                            fixed_distance() != seen_fixed) {
                            loop_blink_off();
                            setup_parallel();
                            turn_by_lock(base_angle);
                            setup_angle();
                            seen_lock = lock;
                            seen_step = units_defs.rotation_step;
                            seen_fixed = fixed_distance();
                        }
                        if (quit || aborted || erased) break;
                        if (accepted) {
                            offset_step(&dx, &dy);
                            doparallel(paralleltype, 0, pindx, base_angle, dx, dy);
                        } else {
                            loop_blink_off();
                            computeparallel(cur_x, cur_y);
                            loop_blink_on();
                        }
                    } while (!accepted);
                    update_info = 0;
                    loop_stop_blink();
                }
            }
            showonoff(pindx, 0);
        }
        // U takes back the newest result; when there is none, the run ends as an abort.
        if (erase_previous && !parerase()) aborted = 1;
        // Esc takes back every result of this run.
        if (aborted)
            while (parerase()) {
            }
        drawing_area_valid(0);
    } while (!aborted && !quit);
    mess_clear();
    freeparlinks();
}

}  // namespace

int objisarc(const ObjectRec& r) {
    // An arc is an ellipse record without the polygon flag and with equal radii.
    return obj_kind(r) == ok_ellipse && !(rec_u16(r, ell::flags) & ell::polygon) &&
           rec_f64(r, ell::radius1) == rec_f64(r, ell::radius2);
}
int objispoly(const ObjectRec& r) { return obj_kind(r) == ok_ellipse && (rec_u16(r, ell::flags) & ell::polygon); }
int objisellipse(const ObjectRec& r) {
    // Polygon records with unequal radii count as ellipses too.
    return obj_kind(r) == ok_ellipse && rec_f64(r, ell::radius1) != rec_f64(r, ell::radius2);
}
// The record's kind is not checked.
int objiscircle(const ObjectRec& r) { return rec_f64(r, ell::begin) == rec_f64(r, ell::end); }

void arcendpts(const ObjectRec& r, double* bx, double* by, double* ex, double* ey) {
    const double cx = ref_x(r), cy = ref_y(r), rad = rec_f64(r, ell::radius1), rot = rec_f64(r, obj::rotation);
    double u = 0, v = 0;
    // Only radius1 is used, so the points are right for circular arcs.
    calc_sides(rot + rec_f64(r, ell::begin), rad, &u, &v);
    *bx = cx + u, *by = cy + v;
    calc_sides(rot + rec_f64(r, ell::end), rad, &u, &v);
    *ex = cx + u, *ey = cy + v;
}

void par_next_obj(int kind) {
    // Loads the next free record slot into `info`, zeroed and stamped with the kind.
    get_info(number_of_objects);
    zero_info(info);
    stamp_new_object(info, kind);
    modified = 1;
}

void setup_parallel() {
    too_deep = 0;
    switch (obj_kind(tpick1)) {
    case ok_line: setup_line(); break;
    case ok_rect: setup_rect(); break;
    case ok_ellipse: setup_ellipse(); break;
    default: break;
    }
}

}  // namespace drav::par

namespace drav {

void parallel(int mode, double base_angle, ObjOptsRec& opts) {
    par::g_opts = &opts;
    par::run(mode, base_angle);
}

}  // namespace drav
