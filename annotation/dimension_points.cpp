// The two points a pair of picked lines, rectangles or polygons gives a
// dimension: the ends or corners of the picked lines and edges nearest to
// the picks, and for an angular pair the vertex where they meet.
#include <cstring>
#include <vector>

#include "annotation/linear_dimension.h"
#include "base/messages.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/intersections.h"
#include "store/object_snap.h"
#include "store/record_store.h"

namespace drav {

namespace {

// Error code handed to show_error when the copy of the first outline in intr_rect cannot be
// allocated.
constexpr int err_no_memory = 80;

// Set by dim_objs on every call from its angular argument and read by crossing_counts, so an edge
// or line only needs a real crossing when an angular pair is being handled.
std::int16_t angdim = 0;

// Reads a polygon's coordinates as x,y pairs: edge i runs from point i to point i+1, so each edge
// reads one point past its start and the array must hold edges+1 points.
struct Outline {
    const double* pts = nullptr;
    int edges = 0;
    double x(int i) const { return pts[2 * i]; }
    double y(int i) const { return pts[2 * i + 1]; }
    double dx(int i) const { return pts[2 * i + 2] - pts[2 * i]; }
    double dy(int i) const { return pts[2 * i + 3] - pts[2 * i + 1]; }
};

Outline outline_of(const ObjectRec& shape) {
    int n = 0;
    const double* pts = setup_poly(shape, &n);
    Outline o;
    o.pts = pts;
    // setup_poly counts doubles, not points: n=10 is 5 points and gives 4 edges, and fewer than
    // four doubles (under two points) give no edges.
    o.edges = n >= 4 ? n / 2 - 1 : 0;
    return o;
}

bool on_edge(const Outline& o, int i, double px, double py) {
    return inline_boundries(o.x(i), o.y(i), o.dx(i), o.dy(i), px, py) != 0;
}

// Does the crossing of two unbounded lines count: always in a linear call.
bool crossing_counts(double x1, double y1, double dx1, double dy1, double x2, double y2, double dx2, double dy2,
                     double* vx, double* vy) {
    const int crossed = intersect(x1, y1, dx1, dy1, x2, y2, dx2, dy2, vx, vy, 0, 0);
    return crossed || !angdim;
}

// Only edges that the pick lies on are used; each one raises valid when its crossing with the line
// counts, and pulls the pick to that edge's nearer end; with no such edge valid stays 0 and the
// pick is left unchanged.
void int_lin_rect(const ObjectRec& line_rec, const ObjectRec& shape, double* px, double* py, double* vx,
                  double* vy, std::int16_t* valid) {
    *valid = 0;
    const Outline o = outline_of(shape);
    double qx = *px, qy = *py;
    const double lx = rec_f64(line_rec, obj::ref_x), ly = rec_f64(line_rec, obj::ref_y);
    const double ldx = rec_f64(line_rec, line::dx), ldy = rec_f64(line_rec, line::dy);
    for (int i = 0; i < o.edges; ++i) {
        // The test uses the original pick while qx/qy carry the snapped point, so at a corner
        // lying on two edges the second edge snaps from the first edge's result.
        if (!on_edge(o, i, *px, *py)) continue;
        if (crossing_counts(lx, ly, ldx, ldy, o.x(i), o.y(i), o.dx(i), o.dy(i), vx, vy)) *valid = 1;
        get_pnts(o.x(i), o.y(i), o.dx(i), o.dy(i), &qx, &qy);
    }
    *px = qx;
    *py = qy;
}

// Edges i of a and j of b match when one pick lies on each, in either order; each output starts at
// its own pick and goes to the nearer end of the edge that pick lies on; valid is only ever raised
// here, never cleared.
int int_lines(const Outline& a, const Outline& b, int i, int j, double x1, double y1, double x2, double y2,
              double* o1x, double* o1y, double* o2x, double* o2y, double* vx, double* vy, std::int16_t* valid) {
    const bool c1 = on_edge(a, i, x1, y1), c2 = on_edge(b, j, x2, y2);
    const bool c3 = on_edge(a, i, x2, y2), c4 = on_edge(b, j, x1, y1);
    if (!(c1 && c2) && !(c3 && c4)) return 0;
    if (crossing_counts(a.x(i), a.y(i), a.dx(i), a.dy(i), b.x(j), b.y(j), b.dx(j), b.dy(j), vx, vy)) *valid = 1;
    *o1x = x1;
    *o1y = y1;
    *o2x = x2;
    *o2y = y2;
    // When both pairings hold, pick 1 is snapped to a's edge and pick 2 to b's.
    if (c1 && c2) {
        get_pnts(a.x(i), a.y(i), a.dx(i), a.dy(i), o1x, o1y);
        get_pnts(b.x(j), b.y(j), b.dx(j), b.dy(j), o2x, o2y);
    } else {
        get_pnts(a.x(i), a.y(i), a.dx(i), a.dy(i), o2x, o2y);
        get_pnts(b.x(j), b.y(j), b.dx(j), b.dy(j), o1x, o1y);
    }
    return 1;
}

// The first outline is copied: the second reuses the shared array.
void intr_rect(const ObjectRec& shape1, const ObjectRec& shape2, double* x1, double* y1, double* x2, double* y2,
               double* vx, double* vy, std::int16_t* valid) {
    *valid = 1;
    Outline a = outline_of(shape1);
    // Coordinates of edges+1 points; the block asks for 16 bytes beyond them.
    const int doubles = a.edges > 0 ? 2 * (a.edges + 1) : 0;
    auto* copy = static_cast<double*>(getmemory(static_cast<std::int32_t>(doubles * 8 + 16)));
    if (!copy) {
        show_error(err_no_memory, 0);
        *valid = 0;
        return;
    }
    if (doubles) std::memcpy(copy, a.pts, static_cast<std::size_t>(doubles) * sizeof(double));
    a.pts = copy;
    *valid = 0;
    const Outline b = outline_of(shape2);
    bool matched = false;
    double r1x = *x1, r1y = *y1, r2x = *x2, r2y = *y2;
    // Every pair is tried: the last matching pair supplies the points, while valid may have been
    // raised by any matching pair.
    for (int i = 0; i < a.edges; ++i)
        for (int j = 0; j < b.edges; ++j) {
            double o1x, o1y, o2x, o2y;
            if (int_lines(a, b, i, j, *x1, *y1, *x2, *y2, &o1x, &o1y, &o2x, &o2y, vx, vy, valid)) {
                matched = true;
                r1x = o1x;
                r1y = o1y;
                r2x = o2x;
                r2y = o2y;
            }
        }
    // The picks change only when a pair matched and valid was raised; otherwise they are left as
    // given.
    if (matched && *valid) {
        *x1 = r1x;
        *y1 = r1y;
        *x2 = r2x;
        *y2 = r2y;
    } else {
        *valid = 0;
    }
    // Freed on both the matched and unmatched paths; only the allocation failure returns earlier.
    xfree(&copy);
}

bool is_line(const ObjectRec& r) { return obj_kind(r) == ok_line; }

}  // namespace

// Moves the pick to the nearer end of the segment, with a tie going to the far end: for
// (0,0)-(10,0) a pick at (3,1) becomes (0,0) and a pick at (5,2) becomes (10,0).
void get_pnts(double x, double y, double dx, double dy, double* px, double* py) {
    if (distance(*px - x, *py - y) < distance(*px - x - dx, *py - y - dy)) {
        *px = x;
        *py = y;
    } else {
        *px = x + dx;
        *py = y + dy;
    }
}

void dim_objs(double* x1, double* y1, double* x2, double* y2, double* vx, double* vy, std::int16_t* valid,
              std::int16_t obj1, std::int16_t obj2, int angular) {
    *valid = 1;
    angdim = static_cast<std::int16_t>(angular);
    double ax = *x1, ay = *y1, bx = *x2, by = *y2;
    ObjectRec r[2];
    double* px[2] = {&ax, &bx};
    double* py[2] = {&ay, &by};
    const std::int16_t objs[2] = {obj1, obj2};
    for (int k = 0; k < 2; ++k) {
        // get_info loads the shared info, so it is copied into r[k] before the next call
        // overwrites it, and snapping works on a further copy so r[k] keeps the stored geometry.
        get_info(objs[k]);
        r[k] = info;
        ObjectRec copy = r[k];
        SnapPointListRec list;
        info_setup_snap(copy, list, *px[k], *py[k]);
        // The pick is passed by pointer, so every later step starts from whatever point the
        // snapping leaves.
        snap_equation(copy, list, px[k], py[k]);
    }
    auto line_end = [&](int k) {
        get_pnts(rec_f64(r[k], obj::ref_x), rec_f64(r[k], obj::ref_y), rec_f64(r[k], line::dx),
                 rec_f64(r[k], line::dy), px[k], py[k]);
    };
    const bool l1 = is_line(r[0]), l2 = is_line(r[1]);
    const bool s1 = rect_or_poly(r[0]) != 0, s2 = rect_or_poly(r[1]) != 0;
    // Two lines: each pick goes to its line's nearer end, and an angular pair whose lines do not
    // intersect is marked invalid.
    if (l1 && l2) {
        line_end(0);
        line_end(1);
        if (angular &&
            !intersect(rec_f64(r[0], obj::ref_x), rec_f64(r[0], obj::ref_y), rec_f64(r[0], line::dx),
                       rec_f64(r[0], line::dy), rec_f64(r[1], obj::ref_x), rec_f64(r[1], obj::ref_y),
                       rec_f64(r[1], line::dx), rec_f64(r[1], line::dy), vx, vy, 0, 0))
            *valid = 0;
    } else if (l1 && s2) {
        // The shape's pick is matched against the line's crossing, and the line's pick goes to the
        // line's nearer end.
        int_lin_rect(r[0], r[1], &bx, &by, vx, vy, valid);
        line_end(0);
    } else if (s1 && l2) {
        int_lin_rect(r[1], r[0], &ax, &ay, vx, vy, valid);
        line_end(1);
    } else if (s1 && s2) {
        // Any other pair of kinds falls through with valid still 1 and only the snapped picks.
        intr_rect(r[0], r[1], &ax, &ay, &bx, &by, vx, vy, valid);
    }
    // The caller's points change only on success, so a failed pair leaves the picks as they were
    // given.
    if (*valid) {
        *x1 = ax;
        *y1 = ay;
        *x2 = bx;
        *y2 = by;
    }
}

}  // namespace drav
