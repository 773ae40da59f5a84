/*
 * Fillets two lines. The lines' intersection is the corner, and parallel lines are refused. Each
 * line is offset by the radius towards the other line's pick point, and the offsets cross at the
 * fillet centre; the tangent points are that centre moved back by each offset. setup_fillet stores
 * the arc at once, and then the copies are trimmed to the tangent points either automatically or
 * piecewise. keep_surviving_parts is also used by the line-and-arc path after the user deletes
 * pieces.
 */
#include <cmath>

#include "base/command_loop.h"
#include "base/messages.h"
#include "commands/draw/bspline.h"
#include "commands/edit/cut_links.h"
#include "commands/edit/fillet.h"
#include "commands/edit/part_cut.h"
#include "display/selection_display.h"
#include "store/geometry.h"
#include "store/hooks.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"

namespace drav::fillet {

namespace {

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// The turn between two direction angles, 0 for a whole turn.
double turn_between(double a, double b) {
    const double d = adjust_rotation(a - b);
    // Takes the shorter way round of the difference.
    return std::fmin(d, two_pie - d);
}

}  // namespace

void lin_auto_trim(const ObjOptsRec& opts, const FilletSideRec& side, double x, double y, int flip) {
    showonoff(side.index, 0);
    get_info(side.index);
    // The direction before trimming, compared below for lines whose density_marks bits 2 and 3 are
    // set.
    const double rot = object_rotation(info, 0);
    show_record(2, &info);
    modified = 1;
    const double sx = rec_f64(info, obj::ref_x), sy = rec_f64(info, obj::ref_y);
    const double dx = rec_f64(info, line::dx), dy = rec_f64(info, line::dy);
    const double ex = sx + dx, ey = sy + dy;
    const double tx = side.touch_x, ty = side.touch_y;
    const double nx = -dy, ny = dx;
    // Because the normal is (-dy, dx), each cross product is minus the dot product with the line's
    // direction: a signed position along the line, relative to the touch point. For a start (0,0),
    // end (10,0), touch (4,0) and corner (5,0), this gives a = 40, b = -60 and p = -10.
    const double a = cross(nx, ny, sx - tx, sy - ty);
    const double b = cross(nx, ny, ex - tx, ey - ty);
    const double p = cross(nx, ny, x - tx, y - ty);
    const bool sense = opts.fillet_opt2 != 0;
    bool keep_start;
    // With the ends on opposite sides of the touch point, the end on the far side from the corner
    // is kept when fillet_opt2 is set. In the example, sign(a) differs from sign(p), so the start
    // is kept and the line becomes (0,0)-(4,0). When both ends are on one side, the farther end
    // stays.
    if (reals_equal(a, 0))
        keep_start = sense ? sign(b) == sign(p) : sign(b) != sign(p);
    else if (reals_equal(b, 0) || sign(a) != sign(b))
        keep_start = sense ? sign(a) != sign(p) : sign(a) == sign(p);
    else
        keep_start = std::fabs(a) >= std::fabs(b);
    double rx = sx, ry = sy;
    if (!keep_start) rx = ex, ry = ey;
    double vx = tx - rx, vy = ty - ry;
    set_init(rx, ry, info);
    set_rec_f64(info, line::dx, vx);
    set_rec_f64(info, line::dy, vy);
    const bool arrow = ((info.b[obj::density_marks] >> 2) & 3) != 0;
    // Such lines are turned back to their old direction whenever trimming reversed it. Other lines
    // are reversed when flip is set; filt_lines passes 0 for the first line and 1 for the second.
    const bool reverse = arrow ? turn_between(object_rotation(info, 0), rot) >= small_tol : flip != 0;
    if (reverse) {
        set_init(rx + vx, ry + vy, info);
        set_rec_f64(info, line::dx, -vx);
        set_rec_f64(info, line::dy, -vy);
    }
    if (obj_valid())
        put_on_screen(side.index, show_record(1, &info));
    else
        delete_object(side.index, 1);
}

void lin_manually_trim(const FilletSideRec& side) {
    get_info(side.index);
    const ObjectRec rec = info;
    del_obj(side.index, 0, 1);
    const double sx = rec_f64(rec, obj::ref_x), sy = rec_f64(rec, obj::ref_y);
    const double ex = sx + rec_f64(rec, line::dx), ey = sy + rec_f64(rec, line::dy);
    const double tx = side.touch_x, ty = side.touch_y;
    // A piece is made only for an end that does not coincide with the touch point, so no
    // zero-length piece is appended.
    if (sx != tx || sy != ty) line_part(0, rec, tx, ty, tx, ty);
    if (ex != tx || ey != ty) line_part(2, rec, tx, ty, tx, ty);
}

void keep_surviving_parts(std::int16_t i1, std::int16_t i2, std::int16_t first, std::int16_t k1,
                          std::int16_t k2) {
    auto keep = [](std::int16_t slot, int from, int count) {
        get_info(slot);
        ObjectRec kept = info;
        for (int j = from; j < from + count; ++j) {
            get_info(static_cast<std::int16_t>(j));
            // Later live pieces override earlier ones. When none survive, the slot keeps its own
            // record and is drawn with 0.
            if (is_live_object(info)) kept = info;
        }
        get_info(slot);
        info = kept;
        modified = 1;
        put_on_screen(slot, is_live_object(info) ? show_record(1, &info) : 0);
    };
    keep(i1, first, k1);
    keep(i2, first + k1, k2);
    // The pieces were appended after i2, so cutting the count back to i2 + 1 drops them.
    number_of_objects = static_cast<std::int16_t>(i2 + 1);
    modified = 1;
    // A 'Q' among the pieces ends only the choosing of pieces.
    quit = 0;
}

void filt_lines(const ObjOptsRec& opts, double x1, double y1, double x2, double y2) {
    setup_line(l1, l1_info, obj1, x1, y1);
    setup_line(l2, l2_info, obj2, x2, y2);
    double cx = 0, cy = 0;
    if (!intersect(l1.base_x, l1.base_y, l1.far_x, l1.far_y, l2.base_x, l2.base_y, l2.far_x, l2.far_y, &cx, &cy, 0,
                   0)) {
        show_error(err_parallel, 0);
        return;
    }
    recs_save_object(&l1.index, &l2.index);
    const double r = users_defs.fillet_radius;
    // The side of each line on which the other line was picked; each offset of length r points to
    // that side. For the x and y axes, picked at (5,0) and (0,5) with r = 1, s1 = +1 and s2 = -1,
    // so the offsets are (0,1) and (1,0), the centre is (1,1), and the tangent points are (1,0)
    // and (0,1).
    const int s1 = sign(cross(l1.far_x, l1.far_y, l2.hit_x - l1.base_x, l2.hit_y - l1.base_y));
    const int s2 = sign(cross(l2.far_x, l2.far_y, l1.hit_x - l2.base_x, l1.hit_y - l2.base_y));
    double o1x = 0, o1y = 0, o2x = 0, o2y = 0;
    rotate_cr(r, 0, &o1x, &o1y, s1 * half_pie + l1.measure);
    rotate_cr(r, 0, &o2x, &o2y, s2 * half_pie + l2.measure);
    double qx = 0, qy = 0;
    // This fails only when the offset lines do not meet.
    if (!intersect(l1.base_x + o1x, l1.base_y + o1y, l1.far_x, l1.far_y, l2.base_x + o2x, l2.base_y + o2y, l2.far_x,
                   l2.far_y, &qx, &qy, 0, 0)) {
        show_error(err_no_centre, 0);
        return;
    }
    l1.touch_x = qx - o1x, l1.touch_y = qy - o1y;
    l2.touch_x = qx - o2x, l2.touch_y = qy - o2y;
    const std::uint16_t dir =
        (l1.touch_y - qy) * (cx - qx) - (l1.touch_x - qx) * (cy - qy) >= 0 ? 1 : 0;
    setup_fillet(opts, l1.touch_x, l1.touch_y, l2.touch_x, l2.touch_y, qx, qy, dir);
    switch (opts.fillet_opt1) {
    case 1:
        lin_auto_trim(opts, l1, cx, cy, 0);
        lin_auto_trim(opts, l2, cx, cy, 1);
        break;
    case 2:
        if (cut_grp_link()) {
            save_number = number_of_objects;
            lin_manually_trim(l1);
            const auto k1 = static_cast<std::int16_t>(number_of_objects - save_number);
            lin_manually_trim(l2);
            const auto k2 = static_cast<std::int16_t>(number_of_objects - save_number - k1);
            const std::int16_t first = save_number;
            part_delete(l1.index, l2.index, first, k1, k2);
            keep_surviving_parts(l1.index, l2.index, first, k1, k2);
        }
        break;
    default: break;
    }
    get_info(static_cast<std::int16_t>(number_of_objects - 2));
    if (is_live_object(info)) put_on_screen(number_of_objects - 2, show_record(1, &info));
}

}  // namespace drav::fillet
