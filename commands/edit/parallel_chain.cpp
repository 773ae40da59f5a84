// The offset of a whole chain of touching lines and arcs, its corners
// joined, and the offsets of closed shapes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <new>
#include <utility>
#include <vector>

#include "base/command_loop.h"
#include "base/messages.h"
#include "commands/edit/parallel.h"
#include "display/graphics_unit.h"
#include "display/object_find.h"
#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"

namespace drav::par {

namespace {

// Builds the offset of a picked line or open arc together with every line and arc joined end to
// end with it, and offsets closed shapes whole. findparallels sends circles, polygons, ellipses
// and rectangles to autocircle or autorect. For the rest it indexes every piece end by grid cell.
// objsearch then walks from the picked piece's start, pushing to the front of objtbl, and from its
// end, pushing to the back, taking at each joint the piece that turns most tightly towards the
// offset side. Each chain piece is offset by dist_off on the sgn1 side, its ends moved to where it
// meets its neighbours' offsets, and stored; objtbl and the end index are emptied before
// findparallels returns.
constexpr int err_no_memory = 125, err_degenerate = 67;
// Two ends closer than this count as one joint. It is far below cell, so the ends at a joint lie
// in the same cell or a neighbouring one.
constexpr double joint_tol = 1e-5;

// One chain piece in walk order: start, end, and for an arc its centre and turn, with index the
// record it came from. closing marks an entry that repeats a piece already held the same way
// round; it ends the walk and is never offset itself.
struct Node {
    std::int16_t index = 0;
    std::int16_t closing = 0;
    std::int16_t kind = 0;  // 1 line, 3 arc, 0 neither
    double sx = 0, sy = 0, ex = 0, ey = 0, cx = 0, cy = 0;
    std::int16_t cw = 0;
};

// The chain in order along it; only during one `findparallels`.
std::deque<Node> objtbl;

double dist(double x1, double y1, double x2, double y2) { return distance(x2 - x1, y2 - y1); }

// Maps any angle into [0, two_pie); e.g. -0.5 gives two_pie - 0.5. The last test catches a result
// that rounds up to two_pie.
double norm_angle(double a) {
    a = std::fmod(a, two_pie);
    if (a < 0) a += two_pie;
    if (a >= two_pie) a = 0;
    return a;
}

// Only these pieces chain; a full circle passes objisarc but is left out.
bool line_or_open_arc(const ObjectRec& r) {
    if (obj_kind(r) == ok_line) return true;
    return objisarc(r) && !objiscircle(r);
}

// The piece as it is stored, start to end.
Node node_of(const ObjectRec& r) {
    // A record that is neither a line nor an ellipse stays kind 0 with zero ends, which the chain
    // code skips.
    Node n;
    if (obj_kind(r) == ok_line) {
        n.kind = 1;
        n.sx = rec_f64(r, obj::ref_x), n.sy = rec_f64(r, obj::ref_y);
        n.ex = n.sx + rec_f64(r, line::dx), n.ey = n.sy + rec_f64(r, line::dy);
    } else if (obj_kind(r) == ok_ellipse) {
        n.kind = 3;
        n.cx = rec_f64(r, obj::ref_x), n.cy = rec_f64(r, obj::ref_y);
        n.cw = (rec_u16(r, ell::flags) & ell::clockwise) ? 1 : 0;
        arcendpts(r, &n.sx, &n.sy, &n.ex, &n.ey);
    }
    return n;
}

// Swapping the ends alone would make an arc trace the other part of its circle; flipping cw keeps
// the same curve, travelled the other way.
void reverse(Node& n) {
    std::swap(n.sx, n.ex);
    std::swap(n.sy, n.ey);
    n.cw = n.cw ? 0 : 1;
}

// True when another non-closing entry is the same record starting at the same point, i.e. the walk
// has come round to a piece it already holds in the same direction. skip is the new entry's own
// position.
bool objinlist(const Node& added, std::size_t skip) {
    if (added.kind != 1 && added.kind != 3) return false;
    for (std::size_t i = 0; i < objtbl.size(); ++i) {
        if (i == skip) continue;
        const Node& n = objtbl[i];
        if (n.closing == 0 && n.index == added.index && dist(n.sx, n.sy, added.sx, added.sy) <= joint_tol)
            return true;
    }
    return false;
}

// Adds record index at the front or back, turned so that its end (front) or start (back) lies at
// joint J, and moves J to its far end. E.g. a line from (0,0) to (5,0) added at the back with J at
// (5,0) is reversed to run from 5 to 0, and J becomes (0,0).
bool adjobj(std::int16_t index, double* jx, double* jy, int front) {
    get_info(index);
    Node n = node_of(info);
    n.index = index;
    if (front) {
        if (dist(n.sx, n.sy, *jx, *jy) < dist(n.ex, n.ey, *jx, *jy)) reverse(n);
        *jx = n.sx, *jy = n.sy;
    } else {
        if (dist(n.ex, n.ey, *jx, *jy) < dist(n.sx, n.sy, *jx, *jy)) reverse(n);
        *jx = n.ex, *jy = n.ey;
    }
    try {
        if (front)
            objtbl.push_front(n);
        else
            objtbl.push_back(n);
    } catch (const std::bad_alloc&) {
        // The half-built chain is dropped and quit set, which stops both walks and the offsets.
        objtbl.clear();
        show_error(err_no_memory, 0);
        quit = 1;
        return false;
    }
    const std::size_t at = front ? 0 : objtbl.size() - 1;
    // A closing entry stops objsearch and is passed over when the offsets are made.
    if (objinlist(objtbl[at], at)) objtbl[at].closing = 1;
    return true;
}

// The ends of every live line and open arc, by cell, so that the pieces at a
// joint are found without a walk of picks round the whole drawing.
constexpr double cell = 1e-3;
// (cell key, record) pairs, sorted so all ends in one cell sit together for a binary search; a
// piece whose two ends are both indexed appears twice.
std::vector<std::pair<std::uint64_t, std::int16_t>> ends_by_cell;

// A cell index too large for the 32 bits cell_key gives each axis, or a NaN coordinate, is
// refused; such an end is neither indexed nor looked up.
bool cell_of(double x, double y, std::int64_t* cx, std::int64_t* cy) {
    const double qx = std::floor(x / cell), qy = std::floor(y / cell);
    if (!(std::fabs(qx) < 2e9 && std::fabs(qy) < 2e9)) return false;
    *cx = static_cast<std::int64_t>(qx), *cy = static_cast<std::int64_t>(qy);
    return true;
}

std::uint64_t cell_key(std::int64_t cx, std::int64_t cy) {
    // Biases each index by 2^31 so it is non-negative, x in the high 32 bits and y in the low;
    // e.g. cell (-1, 0) gives x part 2^31 - 1 and y part 2^31. With cell_of's bound of 2e9, the
    // biased value plus or minus one neighbour stays below 2^32.
    return (static_cast<std::uint64_t>(cx + (std::int64_t{1} << 31)) << 32) |
           static_cast<std::uint32_t>(cy + (std::int64_t{1} << 31));
}

// Scans every slot from first_object_slot; info is left holding the last record read.
void index_ends() {
    ends_by_cell.clear();
    for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
        get_info(i);
        if (!is_live_object(info) || !line_or_open_arc(info)) continue;
        const Node n = node_of(info);
        std::int64_t cx = 0, cy = 0;
        if (cell_of(n.sx, n.sy, &cx, &cy)) ends_by_cell.emplace_back(cell_key(cx, cy), i);
        if (cell_of(n.ex, n.ey, &cx, &cy)) ends_by_cell.emplace_back(cell_key(cx, cy), i);
    }
    std::sort(ends_by_cell.begin(), ends_by_cell.end());
}

// The pieces with an end near J other than current, in the order a walk of
// picks that starts after current and wraps round would meet them.
std::vector<std::int16_t> touching(double jx, double jy, std::int16_t current) {
    std::vector<std::int16_t> out;
    std::int64_t cx = 0, cy = 0;
    if (!cell_of(jx, jy, &cx, &cy)) return out;
    // The 3 by 3 block of cells round J finds every end within joint_tol of J even when J lies on
    // a cell border.
    for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            const std::uint64_t key = cell_key(cx + dx, cy + dy);
            // -32768 is the smallest int16, so this lands on the first entry with the key.
            auto it = std::lower_bound(ends_by_cell.begin(), ends_by_cell.end(), std::make_pair(key, std::int16_t{-32768}));
            for (; it != ends_by_cell.end() && it->first == key; ++it)
                if (it->second != current) out.push_back(it->second);
        }
    // Ranks a record by how far after current it comes, wrapping: with current 5, record 7 ranks 2
    // and record 3 ranks 65534, so 7 comes first. Equal records rank equal and sit together, so
    // unique removes the duplicate a piece with both ends near J adds.
    auto order = [current](std::int16_t k) { return k > current ? k - current : k - current + 65536; };
    std::sort(out.begin(), out.end(), [&](std::int16_t a, std::int16_t b) { return order(a) < order(b); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Direction of travel of an arc at point (px, py) on it.
double arc_tangent(const Node& n, double px, double py) {
    // A quarter turn past the radius direction: forward for a counter-clockwise arc, backward for
    // a clockwise one.
    const double s = n.cw ? -1 : 1;
    return get_radangle(px - n.cx, py - n.cy) + s * half_pie;
}

// Grows the chain from one end until no piece continues it, a closing entry is reached or quit is
// set. With front set it first adds record index itself, so J must be that piece's end. Without it
// the chain's back entry is taken to be there already.
void objsearch(std::int16_t index, double jx, double jy, int front) {
    if (front && !adjobj(index, &jx, &jy, 1)) return;
    while (!quit && !objtbl.empty()) {
        const Node& end = front ? objtbl.front() : objtbl.back();
        const std::int16_t current = end.index;
        double ref = 0;
        // ref is the direction leaving J along the chain's end piece: a line's travel from its
        // start at the front, or its reverse from its end at the back; an arc's tangent likewise.
        if (end.kind == 1)
            ref = front ? get_radangle(end.ex - end.sx, end.ey - end.sy) : get_radangle(end.sx - end.ex, end.sy - end.ey);
        else if (end.kind == 3)
            ref = front ? arc_tangent(end, end.sx, end.sy) : arc_tangent(end, end.ex, end.ey) + pie;
        ref = norm_angle(ref);
        double best = two_pie;
        std::int16_t winner = -1;
        // The objects at J in the order a walk of picks from the current
        // piece meets them; each is taken only when the pick sees it there
        // (a joint off the view has none).
        for (const std::int16_t k : touching(jx, jy, current)) {
            if (quit) break;
            std::int16_t n = static_cast<std::int16_t>(k - 1);
            // find_object is asked to search from the slot before k, and the candidate counts only
            // when the pick at J lands on k itself.
            if (!find_object(&n, jx, jy, 0) || n != k) continue;
            get_info(k);
            if (!line_or_open_arc(info)) continue;
            Node c = node_of(info);
            const bool at_start = dist(c.sx, c.sy, jx, jy) <= joint_tol;
            const bool at_end = dist(c.ex, c.ey, jx, jy) <= joint_tol;
            if (!at_start && !at_end) continue;
            // Turned to start at J, so leaving is the direction in which the candidate leaves the
            // joint.
            if (dist(c.ex, c.ey, jx, jy) < dist(c.sx, c.sy, jx, jy)) reverse(c);
            const double leaving =
                c.kind == 1 ? get_radangle(c.ex - c.sx, c.ey - c.sy) : arc_tangent(c, c.sx, c.sy);
            // The turn from ref to the candidate, measured each way; at the back the two swap
            // because the chain is walked against its travel. The smallest turn towards the offset
            // side wins. E.g. at the front with sgn1 +1 and ref 0, candidates leaving at a quarter
            // and at three quarters of a turn score 1.57 and 4.71, so the first is taken.
            double ccw = norm_angle(leaving - ref);
            double cw = norm_angle(two_pie - ccw);
            if (!front) std::swap(ccw, cw);
            const double value = sgn1 > 0 ? ccw : cw;
            if (value < best) {
                best = value;
                winner = k;
            }
        }
        // No winner: the chain ends on this side.
        if (winner < 0 || quit) break;
        if (!adjobj(winner, &jx, &jy, front)) break;
        if ((front ? objtbl.front() : objtbl.back()).closing) break;
    }
}

// ---- the offset pieces ----

Node calcline(const Node& n) {
    // Both ends move by dist_off at a quarter turn from the line's direction, towards the sgn1
    // side.
    Node d = n;
    double ox = 0, oy = 0;
    calc_sides(get_radangle(n.ex - n.sx, n.ey - n.sy) + sgn1 * half_pie, dist_off, &ox, &oy);
    d.sx += ox, d.sy += oy, d.ex += ox, d.ey += oy;
    return d;
}

// The radius the offset arc gets, signed: 0 or less when it has none.
double offset_radius(const Node& n) {
    // When the arc's turning side matches sgn1 the centre lies on the offset side and the radius
    // shrinks. E.g. with radius 5 and dist_off 2, a counter-clockwise arc gives 3 with sgn1 +1 and
    // 7 with sgn1 -1; dist_off 6 on the inner side gives -1, so no arc.
    const double r = dist(n.sx, n.sy, n.cx, n.cy);
    const int s = n.cw ? -1 : 1;
    return s == sgn1 ? r - dist_off : r + dist_off;
}

// The centre is kept and each end moves dist_off along its radius: inwards when s and sgn1 agree,
// because the two quarter turns add up to a half turn, and outwards when they cancel. This matches
// offset_radius.
Node calcarc(const Node& n) {
    Node d = n;
    const double s = n.cw ? -1 : 1;
    double ox = 0, oy = 0;
    calc_sides(get_radangle(n.sx - n.cx, n.sy - n.cy) + s * half_pie + sgn1 * half_pie, dist_off, &ox, &oy);
    d.sx += ox, d.sy += oy;
    calc_sides(get_radangle(n.ex - n.cx, n.ey - n.cy) + s * half_pie + sgn1 * half_pie, dist_off, &ox, &oy);
    d.ex += ox, d.ey += oy;
    return d;
}

struct Crossings {
    double x1, y1, x2, y2;
};

bool near_zero(double v) { return std::fabs(v) < small_tol; }

// Crossings of the whole line through l with the whole circle of a's radius about a's centre,
// worked relative to the centre. With slope m the line is y = m x + k, giving (m^2 + 1) x^2 + 2 m
// k x + k^2 - r^2 = 0; a near-vertical line uses x = u instead. A slightly negative discriminant
// counts as a touch with two equal crossings; a miss returns 0.
int alintersect(const Node& l, const Node& a, Crossings* out) {
    const double r = dist(a.sx, a.sy, a.cx, a.cy);
    const double u = l.sx - a.cx, w = l.sy - a.cy;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!near_zero(l.ex - l.sx)) {
        const double m = (l.ey - l.sy) / (l.ex - l.sx);
        const double k = w - m * u;
        const double qa = m * m + 1, qb = 2 * m * k;
        const double disc = qb * qb - 4 * qa * (k * k - r * r);
        if ((disc <= 0 && !near_zero(disc)) || near_zero(qa)) return 0;
        x1 = (std::sqrt(std::fabs(disc)) - qb) / (2 * qa);
        x2 = (-qb - std::sqrt(std::fabs(disc))) / (2 * qa);
        y1 = m * x1 + k;
        y2 = m * x2 + k;
    } else {
        const double disc = r * r - u * u;
        if (disc <= 0 && !near_zero(disc)) return 0;
        x1 = x2 = u;
        y1 = std::sqrt(std::fabs(disc));
        y2 = -y1;
    }
    *out = Crossings{a.cx + x1, a.cy + y1, a.cx + x2, a.cy + y2};
    return 1;
}

// Crossings of the circles of a1 and a2, with a1's centre at the origin. Subtracting the circle
// equations and putting x back into x^2 + y^2 = r1^2 gives the quadratic in y below. Each x is the
// root of r1^2 - y^2 whose sign puts the point on the second circle. Concentric circles (qa near
// zero) and circles that miss return 0.
int aaintersect(const Node& a1, const Node& a2, Crossings* out) {
    const double r1 = dist(a1.sx, a1.sy, a1.cx, a1.cy), r2 = dist(a2.sx, a2.sy, a2.cx, a2.cy);
    const double dx = a2.cx - a1.cx, dy = a2.cy - a1.cy;
    const double c = r2 * r2 - r1 * r1 - dx * dx - dy * dy;
    const double qa = 4 * (dx * dx + dy * dy), qb = 4 * dy * c;
    const double disc = qb * qb - 4 * qa * (c * c - 4 * dx * dx * r1 * r1);
    if ((disc < 0 && !near_zero(disc)) || near_zero(qa)) return 0;
    const double y1 = (std::sqrt(std::fabs(disc)) - qb) / (2 * qa);
    const double y2 = (-qb - std::sqrt(std::fabs(disc))) / (2 * qa);
    const double t = r1 * r1 - y1 * y1;
    if (t < 0 && !near_zero(t)) return 0;
    auto on_second = [&](double x, double y) {
        if (!near_zero((x - dx) * (x - dx) + (y - dy) * (y - dy) - r2 * r2)) return -x;
        return x;
    };
    const double x1 = on_second(std::sqrt(std::fabs(t)), y1);
    // When both y agree the crossings mirror each other, so x2 is -x1.
    const double x2 = near_zero(y1 - y2) ? -x1 : on_second(std::sqrt(std::fabs(r1 * r1 - y2 * y2)), y2);
    *out = Crossings{a1.cx + x1, a1.cy + y1, a1.cx + x2, a1.cy + y2};
    return 1;
}

// The crossing for the line end (x1, y1) whose other end is (x2, y2).
void getpt1(double x1, double y1, double x2, double y2, double* ox, double* oy, const Crossings& p) {
    // Takes the crossing nearer the line end. On a tie crossing 1 is kept only when its offset
    // from (x1, y1) has a dot product with the line direction of the same sign as (x2, y2)'s.
    const double d0 = dist(x1, y1, p.x1, p.y1), d1 = dist(x1, y1, p.x2, p.y2);
    bool second = d0 >= d1;
    if (std::fabs(d0 - d1) < small_tol) {
        const double nx = -(y2 - y1), ny = x2 - x1;
        auto side = [&](double qx, double qy) { return sign((qx - x1) * ny - (qy - y1) * nx); };
        second = side(p.x1, p.y1) != side(x2, y2);
    }
    *ox = second ? p.x2 : p.x1;
    *oy = second ? p.y2 : p.y1;
}

double minang(double a, double b) {
    // E.g. 0.1 and 6.2 differ by 6.1, more than pie, so the result is two_pie - 6.1, about 0.18.
    const double d = std::fabs(a - b);
    return d <= pie ? d : two_pie - d;
}

// The crossing for the arc end (x1, y1) of an arc about (cx, cy).
void getpt2(double x1, double y1, double cx, double cy, double* ox, double* oy, const Crossings& p) {
    // Takes the crossing whose direction from the centre is nearest the arc end's; a tie goes to
    // crossing 2.
    const double a0 = get_radangle(x1 - cx, y1 - cy);
    const double m1 = minang(a0, get_radangle(p.x1 - cx, p.y1 - cy));
    const double m2 = minang(a0, get_radangle(p.x2 - cx, p.y2 - cy));
    const bool second = m2 <= m1;
    *ox = second ? p.x2 : p.x1;
    *oy = second ? p.y2 : p.y1;
}

// A neighbour arc with no offset left gives no corner.
bool usable(const Node& n) { return n.kind == 1 || (n.kind == 3 && offset_radius(n) > small_tol); }

// The end (x1, y1) of the offset line `l`, whose other end is (x2, y2),
// moved into *ox, *oy where the line meets its neighbour `n`; left where it
// is when they do not meet.
void meet_neighbour(const Node& l, const Node* n, double x1, double y1, double x2, double y2, double* ox, double* oy) {
    // Both ends are worked from the unmoved offset line l, so the order of makeline's two calls
    // does not change the result.
    if (!n || !usable(*n)) return;
    if (n->kind == 1) {
        const Node q = calcline(*n);
        double x = 0, y = 0;
        if (intersect(l.sx, l.sy, l.ex - l.sx, l.ey - l.sy, q.sx, q.sy, q.ex - q.sx, q.ey - q.sy, &x, &y, 0, 0))
            *ox = x, *oy = y;
        return;
    }
    Crossings p{};
    if (alintersect(l, calcarc(*n), &p)) getpt1(x1, y1, x2, y2, ox, oy, p);
}

// Stores the offset of one chain line, its start joined to the previous piece and its end to the
// next; a null neighbour leaves that end unmoved. par_next_obj comes after the corners are worked
// out because it replaces info.
void makeline(const Node* prev, const Node& node, const Node* next) {
    const Node l = calcline(node);
    double sx = l.sx, sy = l.sy, ex = l.ex, ey = l.ey;
    meet_neighbour(l, prev, l.sx, l.sy, l.ex, l.ey, &sx, &sy);
    meet_neighbour(l, next, l.ex, l.ey, l.sx, l.sy, &ex, &ey);
    par_next_obj(ok_line);
    set_init(sx, sy, info);
    set_rec_f64(info, line::dx, ex - sx);
    set_rec_f64(info, line::dy, ey - sy);
    // A piece obj_valid rejects is dropped without a message.
    if (obj_valid()) save_object();
}

// The offset ends are moved along the offset circle to its crossings with the neighbours' offsets,
// and the record is rebuilt from the centre, the radius and the two end angles.
void makearc(const Node* prev, const Node& node, const Node* next) {
    // Too deep an offset would turn the arc round its centre: left out.
    if (offset_radius(node) <= small_tol) return;
    const Node a = calcarc(node);
    double sx = a.sx, sy = a.sy, ex = a.ex, ey = a.ey;
    Crossings p{};
    if (prev && usable(*prev)) {
        const int hit = prev->kind == 1 ? alintersect(calcline(*prev), a, &p) : aaintersect(a, calcarc(*prev), &p);
        if (hit) getpt2(a.sx, a.sy, a.cx, a.cy, &sx, &sy, p);
    }
    if (next && usable(*next)) {
        const int hit = next->kind == 1 ? alintersect(calcline(*next), a, &p) : aaintersect(a, calcarc(*next), &p);
        if (hit) getpt2(a.ex, a.ey, a.cx, a.cy, &ex, &ey, p);
    }
    par_next_obj(ok_ellipse);
    set_init(a.cx, a.cy, info);
    // Read from the moved start, which lies on the offset circle.
    const double r = dist(sx, sy, a.cx, a.cy);
    set_rec_f64(info, ell::radius1, r);
    // When the picked object is an ellipse, radius2 keeps its difference from radius1: picked
    // radii 4 and 6 with r 5 give 7.
    set_rec_f64(info, ell::radius2,
                objisellipse(tpick1) ? rec_f64(tpick1, ell::radius2) + r - rec_f64(tpick1, ell::radius1) : r);
    set_rec_f64(info, ell::begin, get_radangle(sx - a.cx, sy - a.cy));
    set_rec_f64(info, ell::end, get_radangle(ex - a.cx, ey - a.cy));
    set_rec_u16(info, ell::flags, node.cw ? ell::clockwise : 0);
    if (obj_valid()) save_object();
}

}  // namespace

// setup_parallel writes the offset into the fresh record par_next_obj makes, so the calls keep
// this order. A too-deep offset stores nothing and reports error 67.
void autocircle() {
    par_next_obj(ok_ellipse);
    setup_parallel();
    if (too_deep) {
        show_error(err_degenerate, 0);
        return;
    }
    set_rec_f64(info, obj::rotation, rec_f64(tpick1, obj::rotation));
    // The side count and polygon flag are carried over from the picked object.
    if (objispoly(tpick1)) {
        set_rec_u16(info, ell::sides, rec_u16(tpick1, ell::sides));
        set_rec_u16(info, ell::flags, static_cast<std::uint16_t>(rec_u16(info, ell::flags) | ell::polygon));
    }
    save_object();
}

// Like autocircle for a rectangle; only the rotation is copied over.
void autorect() {
    par_next_obj(ok_rect);
    setup_parallel();
    if (too_deep) {
        show_error(err_degenerate, 0);
        return;
    }
    set_rec_f64(info, obj::rotation, rec_f64(tpick1, obj::rotation));
    save_object();
}

void findparallels() {
    if ((objisarc(tpick1) && objiscircle(tpick1)) || objispoly(tpick1) || objisellipse(tpick1)) {
        autocircle();
        return;
    }
    if (obj_kind(tpick1) == ok_rect) {
        autorect();
        return;
    }
    if (!line_or_open_arc(tpick1)) return;
    // Every path after this point reaches the matching cur_go at the end.
    cur_stop();
    setup_parallel();
    objtbl.clear();
    // Built after objtbl is cleared and before either walk, since touching reads it.
    index_ends();
    double ex = 0, ey = 0;
    // J starts at the picked piece's stored end, so the front walk extends from its start and the
    // back walk from its end.
    if (obj_kind(tpick1) == ok_line) {
        ex = rec_f64(tpick1, obj::ref_x) + rec_f64(tpick1, line::dx);
        ey = rec_f64(tpick1, obj::ref_y) + rec_f64(tpick1, line::dy);
    } else {
        double bx = 0, by = 0;
        arcendpts(tpick1, &bx, &by, &ex, &ey);
    }
    objsearch(pindx, ex, ey, 1);
    // The picked piece is already in objtbl, at the back after the front walk, so this walk adds
    // nothing before it starts.
    if (!quit) objsearch(pindx, ex, ey, 0);
    if (!quit) {
        for (std::size_t i = 0; i < objtbl.size() && !quit; ++i) {
            const Node& n = objtbl[i];
            // A closing entry is not offset but still serves as the neighbour of the piece beside
            // it, so the corner where a loop meets itself is joined.
            if (n.closing) continue;
            const Node* prev = i > 0 ? &objtbl[i - 1] : nullptr;
            const Node* next = i + 1 < objtbl.size() ? &objtbl[i + 1] : nullptr;
            if (n.kind == 1)
                makeline(prev, n, next);
            else if (n.kind == 3)
                makearc(prev, n, next);
        }
    }
    // shrink_to_fit gives back the memory both tables took for this call.
    objtbl.clear();
    objtbl.shrink_to_fit();
    ends_by_cell.clear();
    ends_by_cell.shrink_to_fit();
    cur_go();
}

}  // namespace drav::par
