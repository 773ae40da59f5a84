/*
 * Runs the linear dimension command: single dimensions and baseline or chain runs of them, each
 * placed by picking two points, on points or on objects, and then a depth. A new record keeps the
 * first point, the vector to the second point and a depth offset. Its mode word carries direction,
 * extension-line, marker, break and arrow bits taken from the user settings and the restraint
 * lock. manual_depth follows the cursor and re-derives the record whenever these options change,
 * while later dimensions of a chain can reuse the previous depth point at once. Within a run,
 * calc_extensions drops extension lines that another dimension draws over, and restore puts them
 * back after a take-back.
 */
#include "annotation/linear_dimension.h"

#include <cmath>

#include "annotation/dimension_chains.h"
#include "annotation/dimension_command.h"
#include "base/command_loop.h"
#include "base/dimension_flags.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/restraint_hook.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/line_styles.h"
#include "display/object_find.h"
#include "store/geometry.h"
#include "store/object_snap.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

// Record number of the dimension being placed, taken as number_of_objects right after init_dim.
std::int16_t dimrec = 0;
// Angle of the measured points; its cosine and sine give aligned depths.
double dimrot = 0;

namespace {

constexpr int prompt_first = 35, prompt_second = 36, prompt_depth = 37;
constexpr int err_no_length = 67;
constexpr int dir_aligned = 0, dir_horizontal = 1, dir_vertical = 2, dir_rotated = 3;
constexpr int mode_single = 0, mode_baseline = 1, mode_chain = 2;

ObjOptsRec* g_opts = nullptr;
// save_number is the object count when the command began; the run and take-back helpers compare
// against it.
std::int16_t obj1num = 0, obj2num = 0, save_number = 0;
// t2x, t2y: the last second point, where a chain's next dimension starts; p2x, p2y: the absolute
// second point; orig_fin: the unrotated vector from first to second point; depthx, depthy: the
// depth point, kept so a chain's automatic dimension can reuse it.
double t2x = 0, t2y = 0, p2x = 0, p2y = 0, orig_fin_x = 0, orig_fin_y = 0, depthx = 0, depthy = 0;
std::uint16_t erased = 0;
bool first = true;
// In a baseline run, the records of least and greatest depth; in a chain, largeext is the previous
// dimension and largedepth its depth measured from its second point.
std::int16_t smallext = 0, largeext = 0;
double smalldepth = 0, largedepth = 0;
// 0 draws no extension line, 1 or 2 one of them, 3 both; calc_extensions acts only with 3.
int leadercount = 3;
// The lock and rotation step last applied; manual_depth re-derives the record when either changes.
int old_mode = -1;
double old_rotation = 0;

bool points_mode() { return lindim_points(users_defs) != 0; }
int series() { return lindim_series(users_defs); }
int direction() { return lindim_direction(users_defs); }

std::uint16_t mode_word() { return rec_u16(info, ldim::mode); }
void set_mode_bits(std::uint16_t mask, bool on) { set_dim_mode_bits(ldim::mode, mask, on); }

// The lock shown in the restraints palette, opened when closed.
void select_lock(int lock) {
    loop_restraint_open();
    g_opts->lock_mode = static_cast<std::int16_t>(lock);
    // The palette item is the lock number plus 2.
    loop_restraint_click(lock + 2);
}

void direction_from_lock() {
    // Locks 1 and 2 always force horizontal or vertical; aligned and rotated (0 and 3) apply only
    // to single dimensions, so a run keeps its horizontal or vertical direction.
    switch (g_opts->lock_mode) {
    case 1: set_lindim_direction(users_defs, dir_horizontal); break;
    case 2: set_lindim_direction(users_defs, dir_vertical); break;
    case 0:
        if (series() == mode_single) set_lindim_direction(users_defs, dir_aligned);
        break;
    case 3:
        if (series() == mode_single) set_lindim_direction(users_defs, dir_rotated);
        break;
    default: break;
    }
}

void set_dim_dir() {
    const int d = direction();
    set_mode_bits(ldim::horizontal, d == dir_horizontal);
    // Rotated also sets the vertical bit, so dim_lngth takes |dy| of the vector that
    // dim_compute_endpoint turned by -rotation. The bits are set before the text position because
    // dim_lngth reads them.
    set_mode_bits(ldim::vertical, d == dir_vertical || d == dir_rotated);
    set_rec_f64(info, ldim::text_pos, dim_lngth(info) / 2);
}

void change_leaders() {
    const double dx = rec_f64(info, ldim::second_x), dy = rec_f64(info, ldim::second_y);
    // Positive means the second point lies right of the first (dx >= 0), or, for a vertical
    // dimension, at or below it (dy <= 0); cases 1 and 2 keep ext1 or ext2 on that basis and swap
    // them the other way.
    const bool positive = direction() == dir_vertical ? dy <= 0 : dx >= 0;
    switch (leadercount) {
    case 0:
        set_mode_bits(ldim::ext1 | ldim::ext2, false);
        break;
    case 1:
        set_mode_bits(ldim::ext1, positive);
        set_mode_bits(ldim::ext2, !positive);
        break;
    case 2:
        set_mode_bits(ldim::ext2, positive);
        set_mode_bits(ldim::ext1, !positive);
        break;
    case 3: set_mode_bits(ldim::ext1 | ldim::ext2, true); break;
    default: break;
    }
}

void copy_marker_bits() {
    // Only the arrow bits are replaced; the rest of the mode word stays.
    set_rec_u16(info, ldim::mode,
                static_cast<std::uint16_t>((mode_word() & ~ldim::arrow_mask) |
                                           ((lindim_marker(users_defs) << ldim::arrow_shift) & ldim::arrow_mask)));
}

void init_dim(double x1, double y1, double x2, double y2) {
    new_dim_record(ok_lindim, *g_opts);
    set_rec_f64(info, obj::ref_x, x1);
    set_rec_f64(info, obj::ref_y, y1);
    set_rec_f64(info, ldim::second_x, x2 - x1);
    set_rec_f64(info, ldim::second_y, y2 - y1);
    // The original vector is kept so that a rotated preview can be undone, or turned again from
    // it.
    orig_fin_x = x2 - x1;
    orig_fin_y = y2 - y1;
    p2x = x2;
    p2y = y2;
    set_mode_bits(ldim::broken, lindim_breaks(users_defs) != 0);
    set_mode_bits(ldim::arrows_outside, lindim_outside(users_defs) != 0);
    copy_marker_bits();
    // change_leaders reads the vector stored above, so it must come after it.
    change_leaders();
    set_dim_dir();
    modified = 1;
}

void setup_depth() {
    leadercount = g_opts->lindim_opt2;
    set_dim_dir();
    change_leaders();
    // Single non-rotated dimensions get the unturned vector and zero rotation back, which undoes
    // an earlier rotated preview.
    if (series() == mode_single && direction() != dir_rotated) {
        set_rec_f64(info, ldim::second_x, orig_fin_x);
        set_rec_f64(info, ldim::second_y, orig_fin_y);
        set_rec_f64(info, obj::rotation, 0);
    }
}

void dim_compute_endpoint(double cx, double cy, double c, double s) {
    const double x1 = rec_f64(info, obj::ref_x), y1 = rec_f64(info, obj::ref_y);
    double depth = 0;
    switch (direction()) {
    // The depth is the signed offset of the dimension line: horizontal takes the y difference from
    // the first point, vertical the x difference.
    case dir_horizontal: depth = cy - y1; break;
    case dir_vertical: depth = cx - x1; break;
    case dir_rotated: {
        // The rotation follows the direction from the second point to the cursor; the depth adds
        // the turned vector's x to the cursor's distance from that point.
        const double rot = get_radangle(cx - p2x, cy - p2y);
        set_rec_f64(info, obj::rotation, rot);
        double dx = 0, dy = 0;
        rotate_cr(orig_fin_x, orig_fin_y, &dx, &dy, -rot);
        set_rec_f64(info, ldim::second_x, dx);
        set_rec_f64(info, ldim::second_y, dy);
        depth = distance(cx - p2x, cy - p2y) + dx;
        break;
    }
    // Aligned takes the perpendicular distance from the measured line. With points (0,0) and
    // (10,0), angle 0 and cursor (5,3): 3·1 − 5·0 = 3; cursor (5,−3) gives −3.
    default: depth = (cy - y1) * c - (cx - x1) * s; break;
    }
    set_rec_f64(info, ldim::offset, depth);
    modified = 1;
}

// Record n redrawn with the extension-line bit mask cleared or set.
void change_extension(std::int16_t n, std::uint16_t mask, bool on) { drav::change_extension(n, ldim::mode, mask, on); }

double depth_of(const ObjectRec& r) { return rec_f64(r, ldim::offset); }

// Drops the extension lines another dimension of the run draws over.
void calc_extensions() {
    // Only when both extension lines are drawn is one of them ever dropped.
    if (leadercount != 3) return;
    const double d = depth_of(info);
    bool clear_new_ext1 = false, clear_new_ext2 = false;
    // On each side of the measured points, only the dimension farthest out keeps its first
    // extension line: a new farthest one clears the old one's ext1, while a new one that is nearer
    // or in between loses its own.
    if (series() == mode_baseline) {
        // The run's first dimension is both the nearest and the farthest.
        if (smallext == 0 && largeext == 0) {
            smallext = largeext = dimrec;
            smalldepth = largedepth = d;
        } else if (d <= smalldepth && smalldepth >= 0) {
            if (d >= 0) clear_new_ext1 = true;
            smalldepth = d;
            smallext = dimrec;
        } else if (d < smalldepth && smalldepth < 0) {
            change_extension(smallext, ldim::ext1, false);
            smallext = dimrec;
            smalldepth = d;
        } else if (d > largedepth && largedepth >= 0) {
            change_extension(largeext, ldim::ext1, false);
            largeext = dimrec;
            largedepth = d;
        } else if (d >= largedepth && largedepth < 0) {
            if (d < 0) clear_new_ext1 = true;
            largedepth = d;
            largeext = dimrec;
        } else {
            clear_new_ext1 = true;
        }
    } else {
        const bool horizontal = (mode_word() & ldim::horizontal) != 0;
        // e is the depth measured from this dimension's second point, which is the next
        // dimension's first. Horizontal chain: (0,0) to (10,2) at depth 5 gives e = 3; the next
        // dimension from (10,2) on the same line has d = 3, and |3| <= |3|, so the new ext1 is
        // cleared because the old ext2 draws that line. A deeper new dimension clears the old ext2
        // instead.
        const double e = d - (horizontal ? rec_f64(info, ldim::second_y) : rec_f64(info, ldim::second_x));
        // Only dimensions on the same side are compared.
        if (largeext != 0 && (d < 0) == (largedepth < 0)) {
            if (std::fabs(d) <= std::fabs(largedepth))
                clear_new_ext1 = true;
            else
                change_extension(largeext, ldim::ext2, false);
        }
        largeext = dimrec;
        largedepth = (d < 0 ? -1.0 : 1.0) * e;
    }
    // Clears the chosen bits on the new record; when none are chosen, it stays as it is.
    redraw_dim_bits(dimrec, ldim::mode,
                    static_cast<std::uint16_t>((clear_new_ext1 ? ldim::ext1 : 0) | (clear_new_ext2 ? ldim::ext2 : 0)),
                    false);
}

bool store_dimension() { return drav::store_dimension(series() != mode_single, calc_extensions); }

bool manual_depth(bool first_of_run) {
    const double c = std::cos(dimrot), s = std::sin(dimrot);
    direction_from_lock();
    // The first dimension of a run picks the lock: vertical when the measured points share x or
    // the direction is already vertical, horizontal otherwise.
    if (series() != mode_single && first_of_run) {
        if (orig_fin_x == 0 || direction() == dir_vertical) {
            set_lindim_direction(users_defs, dir_vertical);
            select_lock(2);
        } else {
            set_lindim_direction(users_defs, dir_horizontal);
            select_lock(1);
        }
    }
    old_mode = g_opts->lock_mode;
    old_rotation = units_defs.rotation_step;
    setup_depth();
    erased = 0;
    accepted = 0;
    loop_start_blink_info();
    pr_addmsg(prompt_depth);
    bool stored = false;
    for (;;) {
        const int key = loop_get_point(&depthx, &depthy, 1);
        if (key) dim_key_options(key, erased);
        const int marker = (mode_word() & ldim::arrow_mask) >> ldim::arrow_shift;
        // Any change of extension count, marker, lock or rotation step turns the blink off and
        // redoes direction, bits and marker.
        if (g_opts->lindim_opt2 != leadercount || lindim_marker(users_defs) != marker ||
            g_opts->lock_mode != old_mode || units_defs.rotation_step != old_rotation) {
            loop_blink_off();
            direction_from_lock();
            old_mode = g_opts->lock_mode;
            old_rotation = units_defs.rotation_step;
            setup_depth();
            copy_marker_bits();
        }
        // Break and outside-arrow settings are copied on every pass, so changes show at once.
        set_mode_bits(ldim::broken, lindim_breaks(users_defs) != 0);
        set_mode_bits(ldim::arrows_outside, lindim_outside(users_defs) != 0);
        // The loop ends when dim_poll returns true; stored stays false unless the store callback
        // ran.
        if (dim_poll(erased, [&] { dim_compute_endpoint(depthx, depthy, c, s); }, [&] { stored = store_dimension(); }))
            break;
    }
    loop_stop_blink();
    return stored;
}

bool auto_depth() {
    // Reuses the previous dimension's depth point, so no cursor step is needed: in a horizontal
    // chain with depthy 5, each next dimension gets the line y = 5, because its depth is depthy −
    // y1.
    dim_compute_endpoint(depthx, depthy, std::cos(dimrot), std::sin(dimrot));
    accepted = 1;
    return store_dimension();
}

void fin_dimension(double x1, double y1, double x2, double y2, bool bc) {
    // Equal points measure nothing: error 67, and no record is made.
    if (x2 - x1 == 0 && y2 - y1 == 0) {
        show_error(err_no_length, 0);
        return;
    }
    init_dim(x1, y1, x2, y2);
    dimrec = number_of_objects;
    dimrot = get_radangle(x2 - x1, y2 - y1);
    // Depth is automatic only for chain dimensions after the first, and only with option 1 on.
    const bool automatic = bc && !first && series() == mode_chain && g_opts->lindim_opt1 != 0;
    // first_of_run is passed only for runs, so single dimensions never change the lock.
    const bool stored = automatic ? auto_depth() : manual_depth(bc && first);
    if (stored) place_dim_text(dim_text, bc, erased, save_number, first);
}

int dim_first_pnt(double* x, double* y) {
    return dim_first_point(x, y, prompt_first, points_mode, save_number, erased);
}

void dim_prompt(int step) { pr_addmsg(step == 0 ? prompt_second : prompt_first); }

// Step 0 the second point, with a rubber band from (x0, y0); step 1 a first
// one. In object mode the point moves onto the picked object.
int dim_pt_entered(double x0, double y0, double* px, double* py, std::int16_t* objnum, int step) {
    return dim_pick(x0, y0, px, py, objnum, step, step == 0, true, dim_prompt, points_mode, erased);
}

// A pair picked on objects: the points to measure, or false.
bool objects_pair(double* x1, double* y1, double* x2, double* y2) {
    // In points mode the points are used as entered.
    if (points_mode()) return true;
    double vx = 0, vy = 0;
    std::int16_t valid = 1;
    dim_objs(x1, y1, x2, y2, &vx, &vy, &valid, obj1num, obj2num, 0);
    return valid != 0;
}

bool first_pick(double* x, double* y) {
    if (points_mode()) return true;
    // No object at the point refuses the pick.
    if (!dim_objsnap(*x, *y, &obj1num)) return false;
    adjust_dimixy(x, y, obj1num);
    return true;
}

void dim_single(double x1, double y1) {
    bool first_pass = true;
    for (;;) {
        double px1 = x1, py1 = y1, px2 = 0, py2 = 0;
        // The first pass starts from the point the command received; later passes ask for a new
        // first point.
        bool ok = first_pass ? first_pick(&px1, &py1) : dim_pt_entered(0, 0, &px1, &py1, &obj1num, 1) != 0;
        first_pass = false;
        if (ok) ok = dim_pt_entered(px1, py1, &px2, &py2, &obj2num, 0) != 0;
        if (ok) {
            const bool usable = objects_pair(&px1, &py1, &px2, &py2);
            t2x = px2;
            t2y = py2;
            if (usable) fin_dimension(px1, py1, px2, py2, false);
        } else if (erased && !aborted && !quit) {
            erase_dimension(save_number);
        }
        if (dim_run_over(save_number)) return;
    }
}

// After a take-back the run goes on from the dimension now last.
void restore() {
    if (series() == mode_chain) {
        const std::int16_t n = resume_chain(save_number, ok_lindim, points_mode(), &obj2num);
        if (n < 0) return;
        largeext = n;
        const double x1 = rec_f64(info, obj::ref_x), y1 = rec_f64(info, obj::ref_y);
        const double dx = rec_f64(info, ldim::second_x), dy = rec_f64(info, ldim::second_y);
        const double depth = depth_of(info);
        const bool horizontal = (mode_word() & ldim::horizontal) != 0;
        t2x = x1 + dx;
        t2y = y1 + dy;
        // The depth point is put on the remaining dimension's line, and largedepth is computed as
        // in calc_extensions, so the chain continues from this dimension.
        depthx = horizontal ? x1 : x1 + depth;
        depthy = horizontal ? y1 + depth : y1;
        largedepth = (depth < 0 ? -1.0 : 1.0) * (depth - (horizontal ? dy : dx));
        // It is the chain's last dimension again, so its ext2 is set back on.
        if (leadercount == 3) change_extension(n, ldim::ext2, true);
        return;
    }
    // When the object count equals largeext or smallext, that extreme is searched again by depth
    // among the run's dimensions.
    const bool held_large = number_of_objects == largeext, held_small = number_of_objects == smallext;
    if (!held_large && !held_small) return;
    double best = 0;
    const std::int16_t found = extreme_dimension(save_number, ok_lindim, depth_of, held_large, &best);
    if (found == 0) return;
    if (held_large) {
        largeext = found;
        largedepth = best;
    } else {
        smallext = found;
        smalldepth = best;
    }
    // The new extreme draws the first extension line again.
    if (leadercount == 3) change_extension(found, ldim::ext1, true);
}

void dim_bc(double x1, double y1) {
    // A run measures only horizontally or vertically, so an aligned or rotated lock switches to
    // horizontal.
    if (g_opts->lock_mode == 0 || g_opts->lock_mode == 3) select_lock(1);
    bool first_run = true;
    for (;;) {
        // Each run starts as a first dimension with no extremes.
        first = true;
        smallext = largeext = 0;
        smalldepth = largedepth = 0;
        double px1 = x1, py1 = y1;
        bool ok = first_run ? first_pick(&px1, &py1) : dim_pt_entered(0, 0, &px1, &py1, &obj1num, 1) != 0;
        first_run = false;
        while (ok && !aborted && !quit) {
            if (!first) {
                // A chain continues from the previous second point and its object; a baseline
                // keeps its first point.
                if (series() == mode_chain) {
                    px1 = t2x;
                    py1 = t2y;
                    obj1num = obj2num;
                }
                if (!points_mode()) adjust_dimixy(&px1, &py1, obj1num);
            }
            double px2 = 0, py2 = 0;
            if (dim_pt_entered(px1, py1, &px2, &py2, &obj2num, 0)) {
                const bool usable = objects_pair(&px1, &py1, &px2, &py2);
                if (usable && !points_mode()) {
                    // The first dimension links both picked objects; later ones link only the new
                    // second object.
                    if (first) dim_link(obj1num);
                    dim_link(obj2num);
                }
                t2x = px2;
                t2y = py2;
                if (usable) fin_dimension(px1, py1, px2, py2, true);
            } else if (erased && !aborted && !quit) {
                erase_dimension(save_number);
            }
            if (!erased || aborted || quit) continue;
            // When everything back to the command's start was taken back, this run ends and a new
            // one begins.
            if (number_of_objects == save_number) {
                first = true;
                smallext = largeext = 0;
                if (!points_mode()) {
                    dim_free();
                    dim_free();
                }
                break;
            }
            restore();
        }
        if (dim_run_over(save_number)) return;
    }
}

}  // namespace

double dim_lngth(const ObjectRec& rec) {
    const std::uint16_t m = rec_u16(rec, ldim::mode);
    const double dx = rec_f64(rec, ldim::second_x), dy = rec_f64(rec, ldim::second_y);
    // Horizontal measures |dx|, vertical |dy|, aligned the full length: the vector (3,4) gives 3,
    // 4 or 5.
    if (m & ldim::horizontal) return std::fabs(dx);
    if (m & ldim::vertical) return std::fabs(dy);
    return std::sqrt(dx * dx + dy * dy);
}

void dim_lin(ObjOptsRec& opts) {
    // The options pointer is held only while the command runs.
    g_opts = &opts;
    old_mode = -1;
    old_rotation = 0;
    leadercount = opts.lindim_opt2;
    obj1num = obj2num = 0;
    // Records from save_number on belong to this command.
    save_number = number_of_objects;
    indimlin = 1;
    run_dim_command(dim_first_pnt, series, dim_single, dim_bc);
    indimlin = 0;
    g_opts = nullptr;
}

}  // namespace drav
