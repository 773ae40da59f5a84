// The segment in hand recomputed from its pivot and the polled point: the
// restraint, the three lines, the corner with the segment before, and the
// shared helpers for the lines between the faces.
#include <algorithm>
#include <cmath>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "commands/draw/draw_frame.h"
#include "commands/draw/wall.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"

namespace drav {

namespace {

// The z part of the 2D cross product; its sign tells on which side of direction a the vector b
// lies.
double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }
// Zero is treated as positive, so a point lying exactly on a line goes with the positive side.
int sgn(double v) { return v >= 0 ? 1 : -1; }

// The same order as tx0/tx1/tx2: 0 is the centre line, 1 the left face, and anything else the
// right face.
WallLine* lines_of(WallNodeRec& n, int k) { return k == 0 ? &n.centre : k == 1 ? &n.left : &n.right; }

// The previous segment mitred with the one in hand, from the unmitred
// corner points, so that repeated polls never accumulate.
void mitre(WallNodeRec& p, WallNodeRec& c) {
    double vx = 0, vy = 0;
    // The perpendicular to the previous segment's centre line, taken from its start toward the
    // unmitred corner.
    rotate_cr(tx0 - p.centre.x1, ty0 - p.centre.y1, &vx, &vy, half_pie);
    const double tx[3] = {tx0, tx1, tx2}, ty[3] = {ty0, ty1, ty2};
    double px[3], py[3];
    for (int k = 0; k < 3; ++k) {
        const WallLine& a = *lines_of(p, k);
        const WallLine& b = *lines_of(c, k);
        const double dx = tx[k] - a.x1, dy = ty[k] - a.y1;
        px[k] = tx[k];
        py[k] = ty[k];
        // Each line of p, from its start toward its unmitred corner, meets the matching line of c.
        // If the two are parallel, it meets the perpendicular through c's pivot instead; if both
        // attempts fail, the unmitred corner is kept.
        if (!intersect(a.x1, a.y1, dx, dy, b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1, &px[k], &py[k], 0, 0))
            intersect(a.x1, a.y1, dx, dy, c.pivot_x, c.pivot_y, vx, vy, &px[k], &py[k], 0, 0);
    }
    // Both segments get the same corner point, so the band joins without a gap.
    for (int k = 0; k < 3; ++k) {
        lines_of(p, k)->x2 = lines_of(c, k)->x1 = px[k];
        lines_of(p, k)->y2 = lines_of(c, k)->y1 = py[k];
    }
}

// The end (or the start) of every line of a segment moves onto the
// perpendicular to it through (px, py): the segment ends square there.
void square_at(WallNodeRec& n, bool start, double px, double py) {
    double vx = 0, vy = 0;
    // The perpendicular to the centre line, so every line is cut square across the band.
    rotate_cr(n.centre.x2 - n.centre.x1, n.centre.y2 - n.centre.y1, &vx, &vy, half_pie);
    for (int k = 0; k < 3; ++k) {
        WallLine& a = *lines_of(n, k);
        double x = 0, y = 0;
        // A line parallel to that perpendicular keeps its end.
        if (intersect(a.x1, a.y1, a.x2 - a.x1, a.y2 - a.y1, px, py, vx, vy, &x, &y, 0, 0)) {
            (start ? a.x1 : a.x2) = x;
            (start ? a.y1 : a.y2) = y;
        }
    }
}

// The line of a node on which its pivot lies.
const WallLine& pivot_line(const WallNodeRec& n) {
    // With no options, the pivot lies on the centre line; mline_opt4 set to 1 means the right face
    // and 2 means the left face.
    const int choice = wallopts ? wallopts->mline_opt4 : 0;
    return choice == 1 ? n.right : choice == 2 ? n.left : n.centre;
}

bool near_point(double x1, double y1, double x2, double y2) {
    // Compares each axis within small_tol, so the test area is a square, not a circle.
    return std::fabs(x1 - x2) <= small_tol && std::fabs(y1 - y2) <= small_tol;
}

}  // namespace

bool ends_on_chain_start(const WallNodeRec& c) {
    const WallNodeRec* f = c.chain_first;
    // A chain that began by cutting into an object starts against it, not at a corner.
    if (!f || f == &c || f->bcut_index != 0) return false;
    const WallLine& end = pivot_line(c);
    // The end of c's pivot line is compared with the first segment's pivot point, which is its
    // start on the same kind of line.
    return near_point(end.x2, end.y2, f->pivot_x, f->pivot_y);
}

bool close_chain(WallNodeRec& c) {
    if (!ends_on_chain_start(c)) return false;
    WallNodeRec* f = c.chain_first;
    double px[3], py[3];
    // All three corners are found before any line is moved; if any pair is parallel, both segments
    // are left untouched.
    for (int k = 0; k < 3; ++k) {
        const WallLine& a = *lines_of(c, k);
        const WallLine& b = *lines_of(*f, k);
        // Running straight on into the first segment, the faces already meet end to end.
        if (!intersect(a.x1, a.y1, a.x2 - a.x1, a.y2 - a.y1, b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1, &px[k], &py[k], 0,
                       0))
            return false;
    }
    for (int k = 0; k < 3; ++k) {
        lines_of(c, k)->x2 = lines_of(*f, k)->x1 = px[k];
        lines_of(c, k)->y2 = lines_of(*f, k)->y1 = py[k];
    }
    return true;
}

void reopen_chain(WallNodeRec& f) {
    // Squares the first segment's start at its pivot again and rewrites its stored lines.
    square_at(f, true, f.pivot_x, f.pivot_y);
    chgeband(f);
}

bool wall_offsets(int pivot, int hand, double w, double* off, double* span, int* left_on, int* right_on) {
    const double h = w / r_two;
    // Rows are the pivot choice and columns the handle choice. With pivot 1, handle 2 and w 10,
    // the offset is -2 × 5 = -10 and the span is 10; the left face moves while the right face
    // stays on the pivot.
    static const double by_pivot[3][3] = {{0, 1, -1}, {-1, 0, -2}, {1, 2, 0}};  // in half widths
    if (pivot < 0 || pivot > 2) return false;
    *off = (hand >= 0 && hand <= 2) ? by_pivot[pivot][hand] * h : 0;
    *span = pivot == 0 ? h : w;
    *left_on = pivot != 2;
    *right_on = pivot != 1;
    return true;
}

void wall_lin_compute(double x, double y) {
    WallNodeRec& n = *cw;
    // Only the 12 colour bits are replaced; the marker, spacing and detached bits are kept.
    n.flags = static_cast<std::uint16_t>((n.flags & ~wall_colour_mask) | (obj_colour(info) & wall_colour_mask));
    n.style = info.b[obj::style];
    n.width = info.b[obj::width];
    n.level = info.b[obj::level];
    // The band in hand must be drawn again exactly as it was to be undrawn.
    loop_blink_off();
    // The direction of the segment runs from its pivot to the polled point.
    double dx = x - n.pivot_x, dy = y - n.pivot_y;
    if (n.lock == 1 || n.lock == 2) {
        // Restraints 1 and 2 force the direction onto cur_rot; otherwise, lock_mode 3 snaps it to
        // a stepped direction.
        project_on(cur_rot, &dx, &dy);
    } else if (wallopts->lock_mode == 3) {
        project_on(stepped_direction(dx, dy, cur_rot), &dx, &dy);
    }
    double off = 0, span = 0;
    int left_on = 0, right_on = 0;
    // A pivot choice outside 0 to 2 leaves the band's lines as they were.
    if (wall_offsets(wallopts->mline_opt4, wallopts->mline_opt3, n.wall_w, &off, &span, &left_on, &right_on)) {
        // Under a restraint, the handle offset is dropped so that the band runs exactly along the
        // restrained direction.
        if (n.lock >= 1 && n.lock <= 3) off = 0;
        wallinfo(dx, dy, off, span, left_on, right_on);
    }
    // The corner with the previous segment must be mitred from these new lines before the start
    // cut is trimmed to their directions.
    adjustprevious();
    if (n.bcut_index != 0)
        adjbtrim(&n.left.x1, &n.left.y1, &n.right.x1, &n.right.y1, n.left.x2 - n.left.x1, n.left.y2 - n.left.y1,
                 n.right.x2 - n.right.x1, n.right.y2 - n.right.y1);
    if (accepted)
        calcwall(x, y);
    else
        loop_blink_on();
}

// Builds both faces from the pivot and derives the centre line as their midline. The direction is
// turned by beta, so that a line offset by `off` from the pivot line still passes through the
// point. With (dx, dy) = (3, 4) and off = 3: len is 5, along is 4 and beta is asin(0.6).
void wallinfo(double dx, double dy, double off, double span, int left_on, int right_on) {
    WallNodeRec& n = *cw;
    const double len = distance(dx, dy);
    // A point on the pivot gives no direction, so the band keeps its previous lines.
    if (len == 0) return;
    // The pick rule keeps the point a wall width from the pivot; a handle
    // offset beyond the length would give no real direction.
    off = std::clamp(off, -len, len);
    const double along = std::sqrt(len * len - off * off);
    const double beta = std::asin(off / len);
    const double a = adjust_rotation(get_radangle(dx, dy) + beta);
    // The perpendicular of length span, added to the left face and subtracted from the right face.
    const double px = span * std::cos(a + half_pie), py = span * std::sin(a + half_pie);
    n.left.x1 = n.right.x1 = n.pivot_x;
    n.left.y1 = n.right.y1 = n.pivot_y;
    if (left_on) {
        n.left.x1 += px;
        n.left.y1 += py;
    }
    if (right_on) {
        n.right.x1 -= px;
        n.right.y1 -= py;
    }
    // The centre line lies midway between the faces, so with a face pivot it starts half a width
    // from the pivot.
    n.centre.x1 = (n.left.x1 + n.right.x1) / r_two;
    n.centre.y1 = (n.left.y1 + n.right.y1) / r_two;
    const double qx = along * std::cos(a), qy = along * std::sin(a);
    n.left.x2 = n.left.x1 + qx;
    n.left.y2 = n.left.y1 + qy;
    n.right.x2 = n.right.x1 + qx;
    n.right.y2 = n.right.y1 + qy;
    n.centre.x2 = (n.left.x2 + n.right.x2) / r_two;
    n.centre.y2 = (n.left.y2 + n.right.y2) / r_two;
}

// The point a fraction t of the way from (x1, y1) to (x2, y2), found through its angle and a
// length scaled by t; t 0.5 gives the midpoint.
void calcoff(double x1, double y1, double x2, double y2, double t, double* x, double* y) {
    const double a = get_radangle(x2 - x1, y2 - y1);
    const double len = distance(x2 - x1, y2 - y1) * t;
    double dx = 0, dy = 0;
    calc_sides(a, len, &dx, &dy);
    *x = x1 + dx;
    *y = y1 + dy;
}

int countlines() {
    const WallNodeRec& n = *cw;
    // The count of lines plus the end lines that the caps ask for; count 4 with caps 3 gives 6,
    // the same number band_lines writes.
    return n.count + ((n.caps == 1 || n.caps == 3) ? 1 : 0) + ((n.caps == 2 || n.caps == 3) ? 1 : 0);
}

int valid_wall() {
    const WallLine& c = cw->centre;
    // A centre line shorter than small_tol on both axes makes the segment invalid (0).
    return (std::fabs(c.x2 - c.x1) <= small_tol && std::fabs(c.y2 - c.y1) <= small_tol) ? 0 : 1;
}

WallLine inner_line(const WallNodeRec& n, int i) {
    // Inner lines are spaced evenly from the left face toward the right face; count 5 and i 2 give
    // t 0.5, the middle line.
    const double t = static_cast<double>(i) / (n.count - 1);
    WallLine l{};
    calcoff(n.left.x1, n.left.y1, n.right.x1, n.right.y1, t, &l.x1, &l.y1);
    calcoff(n.left.x2, n.left.y2, n.right.x2, n.right.y2, t, &l.x2, &l.y2);
    return l;
}

int band_lines(const WallNodeRec& n, WallLine* out) {
    int k = 0;
    if (n.caps == 1 || n.caps == 3) out[k++] = WallLine{n.left.x1, n.left.y1, n.right.x1, n.right.y1};
    out[k++] = n.left;
    // With count 2, the band has only its two faces and no inner lines.
    for (int i = 1; i <= n.count - 2; ++i) out[k++] = inner_line(n, i);
    out[k++] = n.right;
    if (n.caps == 2 || n.caps == 3) out[k++] = WallLine{n.left.x2, n.left.y2, n.right.x2, n.right.y2};
    return k;
}

void adjustprevious() {
    const std::uint16_t was = drawtoscreen;
    drawtoscreen = 1;
    pw = cw->prev;
    // Only a segment joined to this one (not detached) is erased, mitred and redrawn; drawtoscreen
    // is forced on so that the screen follows.
    if (pw && !(pw->flags & wall_detached_bit)) {
        showwall(mode_erase, pw, cw, btinfo);
        mitre(*pw, *cw);
        showwall(mode_draw, pw, cw, btinfo);
    }
    drawtoscreen = was;
}

void trimprevious() {
    // info is saved and restored at the end, whatever the calls in between load into it.
    cwinfo = info;
    const std::uint16_t was = drawtoscreen;
    drawtoscreen = 1;
    // A detached segment before is a wall of its own: it never ends at this pivot.
    if (cw->prev && !(cw->prev->flags & wall_detached_bit)) {
        pw = cw->prev;
        cur_stop();
        showwall(mode_erase, pw, cw, btinfo);
        // The previous segment's end is squared at this segment's pivot, and its stored lines are
        // rewritten to match.
        square_at(*pw, false, cw->pivot_x, cw->pivot_y);
        chgeprevious();
        cur_go();
    }
    get_info(number_of_objects);
    info = cwinfo;
    drawtoscreen = was;
}

int kept_pieces(double lx, double ly, double dlx, double dly, double rx, double ry, double drx, double dry,
                const WallLine& s, WallLine* piece1, WallLine* piece2) {
    // b1 and b2 give the sides of the ends of s relative to the left face, and c1 and c2 relative
    // to the right face. bc is the side of the right face relative to the left face, and cb the
    // side of the left face relative to the right face.
    const int b1 = sgn(cross(dlx, dly, s.x1 - lx, s.y1 - ly)), b2 = sgn(cross(dlx, dly, s.x2 - lx, s.y2 - ly));
    const int c1 = sgn(cross(drx, dry, s.x1 - rx, s.y1 - ry)), c2 = sgn(cross(drx, dry, s.x2 - rx, s.y2 - ry));
    const int bc = sgn(cross(dlx, dly, rx - lx, ry - ly)), cb = sgn(cross(drx, dry, lx - rx, ly - ry));
    *piece1 = WallLine{lx, ly, lx, ly};
    *piece2 = WallLine{rx, ry, rx, ry};
    const auto end_at = [](WallLine* p, double x, double y) {
        p->x2 = x;
        p->y2 = y;
    };
    // Both faces cross s, so each piece runs outward to the end of s that lies away from the other
    // face.
    if (b1 != b2 && c1 != c2) {
        end_at(piece1, bc == b2 ? s.x1 : s.x2, bc == b2 ? s.y1 : s.y2);
        end_at(piece2, bc == b2 ? s.x2 : s.x1, bc == b2 ? s.y2 : s.y1);
        return 3;
    }
    // Only the left face crosses s; piece 1 runs to the end of s on the side of the left face away
    // from the right face.
    if (b1 != b2) {
        end_at(piece1, bc == b2 ? s.x1 : s.x2, bc == b2 ? s.y1 : s.y2);
        return 1;
    }
    if (c1 != c2) {
        end_at(piece2, cb == c2 ? s.x1 : s.x2, cb == c2 ? s.y1 : s.y2);
        return 2;
    }
    // Neither face crosses s, and its ends take different signs for the two faces, so piece 1 runs
    // from l to r.
    if (b2 != c1) {
        end_at(piece1, rx, ry);
        return 1;
    }
    if (bc == b2) {
        // Beyond the right face: on to the end farther from it.
        const double d1 = std::fabs(cross(drx, dry, s.x1 - rx, s.y1 - ry)),
                     d2 = std::fabs(cross(drx, dry, s.x2 - rx, s.y2 - ry));
        end_at(piece2, d1 > d2 ? s.x1 : s.x2, d1 > d2 ? s.y1 : s.y2);
        return 2;
    }
    {
        // The remaining case: piece 1 runs from l to the end of s farther from the left face.
        const double d1 = std::fabs(cross(dlx, dly, s.x1 - lx, s.y1 - ly)),
                     d2 = std::fabs(cross(dlx, dly, s.x2 - lx, s.y2 - ly));
        end_at(piece1, d1 > d2 ? s.x1 : s.x2, d1 > d2 ? s.y1 : s.y2);
    }
    return 1;
}

}  // namespace drav
