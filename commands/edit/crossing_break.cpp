/*
 * Breaks two objects where they cross. cut_objects finds the pair at one point, or at two when the
 * break option asks for a second pick. It refuses pairs other than lines, ellipses and rectangles
 * or polygons, and records op_intersection_break with both points. The worker intr_breakit opens a
 * new cut group, sets the cut flags, finds the pair again from the stored points, and
 * grind_out_intersect dispatches by kind. Each kind routine fills objintr with crossings and cuts
 * the first object, then the second. It counts the records each cut appended and passes both
 * counts to part_delete. The pair travels in the shared ind1, ind2 and c1x…c2y.
 */
#include "commands/edit/crossing_break.h"

#include <utility>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "commands/edit/break_command.h"
#include "commands/edit/cut_links.h"
#include "commands/edit/outline_cut.h"
#include "commands/edit/part_cut.h"
#include "display/object_find.h"
#include "store/crossing_snap.h"
#include "store/intersections.h"
#include "store/object_snap.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/undo.h"

namespace drav {

namespace {

constexpr int prompt_second_object = 22, prompt_curves_apart = 28;
constexpr int err_nothing_there = 8, err_same_object = 10, err_lines_apart = 14, err_line_misses = 15;
constexpr int err_cannot_cut = 9;
constexpr int key_esc = 27;

bool cuttable(const ObjectRec& r) {
    return obj_kind(r) == ok_line || obj_kind(r) == ok_ellipse || rect_or_poly(r);
}

// The first object at c1 from the first record on, the second at c2 from
// the record after it, so one point gives two objects in record order.
int find_pair(ObjectRec& rec1, ObjectRec& rec2) {
    // Both searches leave info on the found record; callers load the free slot again afterwards.
    set_valid_objects();
    ind1 = first_object_slot;
    move_backward(&ind1);
    if (!find_object(&ind1, c1x, c1y, 0)) return 0;
    rec1 = info;
    ind2 = static_cast<std::int16_t>(ind1 + 1);
    move_backward(&ind2);
    if (!find_object(&ind2, c2x, c2y, 0)) return 0;
    rec2 = info;
    return 1;
}

// An ellipse or arc as its intersection routines take it; dir is 1 when the record's clockwise
// flag is set.
struct Curve {
    double cx, cy, a, b, begin, end, rotation;
    std::int16_t dir;
};

Curve curve_of(const ObjectRec& r) {
    return Curve{rec_f64(r, obj::ref_x),  rec_f64(r, obj::ref_y), rec_f64(r, ell::radius1),
                 rec_f64(r, ell::radius2), rec_f64(r, ell::begin), rec_f64(r, ell::end),
                 rec_f64(r, obj::rotation), static_cast<std::int16_t>((rec_u16(r, ell::flags) & ell::clockwise) ? 1 : 0)};
}

}  // namespace

int two_objs(double x, double y, int option, ObjectRec& rec1, ObjectRec& rec2) {
    // Without the option both points are the same, so the second object is searched for at the
    // first pick.
    c1x = c2x = x, c1y = c2y = y;
    accepted = 1;
    if (option) {
        pr_constmsg(prompt_second_object);
        accepted = 0;
        while (!accepted && !quit && !aborted) {
            const int key = loop_get_point(&c2x, &c2y, 1);
            switch (key) {
            case 'Q':
            // 'U' ends the second pick as a quit here, not as a take-back.
            case 'U': quit = 1; break;
            case key_esc: aborted = 1; break;
            default: break;
            }
        }
        if (!accepted || quit || aborted) return 0;
    }
    // The free slot is reloaded after the search whether or not it found the pair.
    const std::int16_t kept = static_cast<std::int16_t>(number_of_objects);
    const int found = find_pair(rec1, rec2);
    get_info(kept);
    if (!found) {
        show_error(err_nothing_there, 0);
        return 0;
    }
    // One record can serve as both objects only when it is a symbol.
    if (ind1 == ind2 && obj_kind(rec1) != ok_symbol) {
        show_error(err_same_object, 0);
        return 0;
    }
    return 1;
}

void cut_objects(double x, double y) {
    ObjectRec rec1{}, rec2{};
    if (!two_objs(x, y, objopts ? objopts->break_opt4 : 0, rec1, rec2)) return;
    // A pair nothing can cut is refused before it becomes an operation.
    if (!cuttable(rec1) || !cuttable(rec2)) {
        show_error(err_cannot_cut, 0);
        return;
    }
    // Only the two points are stored; the worker repeats the search from them when it runs.
    do_operation(op_intersection_break, c1x, c1y, c2x, c2y, 0, 0);
}

int intr_breakit(double x1, double y1, double x2, double y2) {
    // A new cut group is opened before anything is cut, so every piece appended below belongs to
    // it. Without it nothing is done.
    if (!cut_grp_link()) return 0;
    fremove = 1;
    fslice = fcopy = fence = 0;
    c1x = x1, c1y = y1, c2x = x2, c2y = y2;
    ObjectRec rec1{}, rec2{};
    const std::int16_t kept = static_cast<std::int16_t>(number_of_objects);
    const int found = find_pair(rec1, rec2);
    get_info(kept);
    // Unlike two_objs, the worker refuses the same record even for a symbol.
    if (!found || ind1 == ind2) return 0;
    grind_out_intersect(rec1, rec2);
    return 1;
}

void grind_out_intersect(ObjectRec& rec1, ObjectRec& rec2) {
    // A rectangle or polygon on either side takes the outline path, whatever the other object is.
    if (rect_or_poly(rec1) || rect_or_poly(rec2)) {
        outline_intr_rect(rec1, rec2);
        return;
    }
    const int k1 = obj_kind(rec1), k2 = obj_kind(rec2);
    // Other pairs of kinds fall through without cutting.
    if (k1 == ok_line && k2 == ok_line)
        intr_lines(rec1, rec2);
    else if (k1 == ok_ellipse && k2 == ok_ellipse)
        intr_arcs(rec1, rec2);
    else if ((k1 == ok_line && k2 == ok_ellipse) || (k1 == ok_ellipse && k2 == ok_line))
        int_line_arc(rec1, rec2);
}

void intr_lines(const ObjectRec& l1, const ObjectRec& l2) {
    std::int16_t n = 0;
    if (!line_intersect(rec_f64(l1, obj::ref_x), rec_f64(l1, obj::ref_y), rec_f64(l1, line::dx),
                        rec_f64(l1, line::dy), rec_f64(l2, obj::ref_x), rec_f64(l2, obj::ref_y),
                        rec_f64(l2, line::dx), rec_f64(l2, line::dy), &n, 1) ||
        n < 1) {
        show_error(err_lines_apart, 0);
        return;
    }
    // Only the first crossing is used, and each line is cut at that single point.
    const IntrPoint p = objintr[0];
    const std::int16_t first = number_of_objects;
    if (!cut_line(ind1, p.x, p.y, p.x, p.y)) return;
    // Records appended by the first cut; the rest of the growth, counted later, belongs to the
    // second.
    const std::int16_t count1 = static_cast<std::int16_t>(number_of_objects - first);
    if (!cut_line(ind2, p.x, p.y, p.x, p.y)) return;
    part_delete(ind1, ind2, first, count1, static_cast<std::int16_t>(number_of_objects - first - count1));
}

void intr_arcs(const ObjectRec& a1, const ObjectRec& a2) {
    const Curve c = curve_of(a1), d = curve_of(a2);
    std::int16_t n = 0;
    // The first pick point goes in with both curves.
    if (!arcs_intersect(c.cx, c.cy, c.a, c.b, c.begin, c.end, c.rotation, c.dir, d.cx, d.cy, d.a, d.b, d.begin,
                        d.end, d.rotation, d.dir, c1x, c1y, &n, 1)) {
        pr_constmsg(prompt_curves_apart);
        return;
    }
    // The full curves meet, but not where both are drawn.
    if (n < 1) return;
    const std::int16_t first = number_of_objects;
    if (!cut_arc(ind1, n)) return;
    const std::int16_t count1 = static_cast<std::int16_t>(number_of_objects - first);
    // With several crossings, objintr is reordered with the second curve's centre, radii,
    // rotation, begin and direction before that curve is cut. The first curve was cut with the
    // order as returned.
    if (n > 1) order_objintr(d.cx, d.cy, d.a, d.b, d.rotation, d.begin, d.dir, &n);
    if (!cut_arc(ind2, n)) return;
    part_delete(ind1, ind2, first, count1, static_cast<std::int16_t>(number_of_objects - first - count1));
}

void int_line_arc(ObjectRec& o1, ObjectRec& o2) {
    if (obj_kind(o1) == ok_line) {
        // The swap makes o1 the arc and moves ind1 with it. Because both are references, the
        // caller's records and the shared indices change too.
        std::swap(o1, o2);
        std::swap(ind1, ind2);
    }
    const Curve c = curve_of(o1);
    std::int16_t n = 0;
    if (!arc_line_intersect(c.cx, c.cy, c.a, c.b, c.begin, c.end, c.rotation, c.dir, rec_f64(o2, obj::ref_x),
                            rec_f64(o2, obj::ref_y), rec_f64(o2, line::dx), rec_f64(o2, line::dy), &n, 1)) {
        show_error(err_line_misses, 0);
        return;
    }
    if (n < 1) return;
    // With one crossing, q repeats p, so the line is cut at a single point.
    const IntrPoint p = objintr[0], q = objintr[n > 1 ? 1 : 0];
    const std::int16_t first = number_of_objects;
    if (!cut_arc(ind1, n)) return;
    const std::int16_t count1 = static_cast<std::int16_t>(number_of_objects - first);
    // cut_line orders the two points along the line itself.
    if (!cut_line(ind2, p.x, p.y, q.x, q.y)) return;
    part_delete(ind1, ind2, first, count1, static_cast<std::int16_t>(number_of_objects - first - count1));
}

}  // namespace drav
