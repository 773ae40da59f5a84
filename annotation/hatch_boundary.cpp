#include "annotation/hatch_boundary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <numeric>
#include <utility>

#include "annotation/hatch_scratch.h"
#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/screen.h"
#include "display/object_renderer.h"
#include "display/selection_display.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"

namespace drav {

std::int16_t coor_cnt = 1;
PickRec pic;
std::vector<double> trace;
std::int16_t cnt_limit = -1;
std::vector<PntRec> ends;
int picks_skipped = 0;
int ends_found = 0;

namespace {

constexpr int err_table_full = 76, err_off_screen = 75, err_not_on_object = 95;
constexpr int err_picks_gone = 231;  // ours: picks whose objects are gone
constexpr double tiny_piece = 0.00001;
constexpr double pi = std::numbers::pi;

std::int16_t cnt_start = 0, cnt1 = 0, cnt2 = 0, cnt = 0;
int g_pick = 0;

// The chords of circles and circular arcs among the boundary records, by
// record number, with their circle.
struct TracedCircle {
    CoorRec chord;
    double cx = 0, cy = 0, r = 0;
    bool on = false;
};
std::vector<TracedCircle> traced_circles;
TracedCircle g_circle;  // the circle of the object being traced, if any

// What the build knows of each boundary record, by record number: the pick
// it came from (a join: the pick of one of the ends it joins), its outline
// (the first pick of it), whether that pick is closed, whether it is the
// stray pick, and whether its outline lies on another's pieces and is left
// out.
struct RecordFacts {
    CoorRec chord;
    std::int16_t pick = 0, outline = 0;
    bool closed = false, stray = false, repeated = false;
};
std::vector<RecordFacts> record_facts;
std::vector<std::pair<int, int>> joined_picks;  // the two picks of each join of ends
// How close two pieces or ends must lie to be one, at a boundary of one unit.
constexpr double same_place = 0.0001;
double piece_scale = 1;  // slack_scale of the picks being built

// The picked object in `info` is a circle or circular arc: its records are
// chords of that circle.
void note_circle() {
    g_circle = TracedCircle{};
    if (obj_kind(info) != ok_ellipse || (rec_u16(info, ell::flags) & ell::polygon)) return;
    const double r1 = rec_f64(info, ell::radius1), r2 = rec_f64(info, ell::radius2);
    if (!(r1 > 0) || r1 != r2) return;
    g_circle.cx = rec_f64(info, obj::ref_x);
    g_circle.cy = rec_f64(info, obj::ref_y);
    g_circle.r = r1;
    g_circle.on = true;
}

int next_seg(int i) { return i >= cnt_limit ? 0 : i + 1; }
int prev_seg(int i) { return i <= 0 ? cnt_limit : i - 1; }

// An undone or deleted object leaves its pick behind; it bounds nothing now.
bool pick_alive(const PickRec& p) {
    if (p.index < first_object_slot || p.index >= number_of_objects) return false;
    get_info(p.index);
    return is_live_object(info) && pick_kind_ok(obj_kind(info));
}

void all_get_seg(double x, double y) {
    if (!newpnt(x, y, g_pick)) hatch_error(73);
}

void check_all_object() {
    const int kind = obj_kind(info);
    const double rx = rec_f64(info, obj::ref_x), ry = rec_f64(info, obj::ref_y);
    if (kind == ok_ellipse) {
        const double r1 = rec_f64(info, ell::radius1), r2 = rec_f64(info, ell::radius2);
        const double rot = rec_f64(info, obj::rotation);
        for (int off : {ell::begin, ell::end}) {
            get_info(pic.index);
            const double a = rec_f64(info, off);
            double x = 0, y = 0;
            rotate_cr(r1 * std::cos(a), r2 * std::sin(a), &x, &y, rot);
            all_get_seg(rx + x, ry + y);
            if (aborted) return;
        }
    } else {
        const int ox = kind == ok_line ? line::dx : bez::endx, oy = kind == ok_line ? line::dy : bez::endy;
        all_get_seg(rx, ry);
        if (aborted) return;
        get_info(pic.index);
        all_get_seg(rx + rec_f64(info, ox), ry + rec_f64(info, oy));
        if (aborted) return;
    }
    store_all_segments();
}

// A cut point on none of its object's pieces: an object out of view says
// so; one in view shows the pick's three points while the error is read.
void show_screwup() {
    get_info(pic.index);
    if (!get_boolean(on_screen, pic.index)) {
        hatch_error(err_off_screen);
        return;
    }
    const double points[3][2] = {{pic.kx, pic.ky}, {pic.s1x, pic.s1y}, {pic.s2x, pic.s2y}};
    for (const auto& p : points) center_marker(p[0], p[1], mode_xor);
    hatch_error(err_not_on_object);
    for (const auto& p : points) center_marker(p[0], p[1], mode_xor);
}

// The piece under cut point (*x, *y), within 2.5 pixels; the point moves
// onto it and becomes an end. -1 when it lies on none.
int part_get_seg(double* x, double* y) {
    double ex = 0, ey = 0;
    rel_screen_world(2.5, 2.5, &ex, &ey);
    const double reach = std::max(std::fabs(ex), std::fabs(ey));
    int best = -1;
    double best_d = 0, bx = *x, by = *y;
    for (int i = 0; i <= cnt_limit; ++i) {
        double sx, sy, dx, dy;
        get_segs(i, &sx, &sy, &dx, &dy);
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((*x - sx) * dx + (*y - sy) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double px = sx + t * dx, py = sy + t * dy;
        const double d = distance(*x - px, *y - py);
        if (d <= reach && (best < 0 || d < best_d)) best = i, best_d = d, bx = px, by = py;
    }
    if (best < 0) {
        show_screwup();
        return -1;
    }
    *x = bx, *y = by;
    if (!newpnt(bx, by, g_pick)) {
        hatch_error(73);
        return -1;
    }
    return best;
}

// Segment cnt, whole (0), from its neighbour to S1 (1) or S2 (2), or from
// S1 to S2 (3).
void stuff(int mode, int direction) {
    double x, y, dx, dy;
    get_segs(cnt, &x, &y, &dx, &dy);
    if (mode == 1 || mode == 2) {
        const double px = mode == 1 ? pic.s1x : pic.s2x, py = mode == 1 ? pic.s1y : pic.s2y;
        double qx, qy;
        if (direction == 1) {
            double nx, ny, ndx, ndy;
            get_segs(next_seg(cnt), &nx, &ny, &ndx, &ndy);
            // The piece on the far side of the cut: from the cut to this
            // segment's end, which is the next one's start.
            qx = nx, qy = ny;
        } else {
            double nx, ny, ndx, ndy;
            get_segs(prev_seg(cnt), &nx, &ny, &ndx, &ndy);
            qx = nx + ndx, qy = ny + ndy;
        }
        x = qx, y = qy, dx = px - qx, dy = py - qy;
    } else if (mode == 3) {
        x = pic.s1x, y = pic.s1y, dx = pic.s2x - pic.s1x, dy = pic.s2y - pic.s1y;
    }
    stuff_coors(x, y, dx, dy);
}

void pos_stuff_em() {
    cnt = cnt1;
    bool first = true;
    do {
        stuff(first ? 1 : 0, 1);
        first = false;
        cnt = static_cast<std::int16_t>(next_seg(cnt));
    } while (cnt != cnt2 && !aborted);
    stuff(2, -1);
}

void neg_stuff_em() {
    cnt = cnt1;
    bool first = true;
    do {
        stuff(first ? 1 : 0, first ? -1 : 1);
        first = false;
        cnt = static_cast<std::int16_t>(prev_seg(cnt));
    } while (cnt != cnt2 && !aborted);
    stuff(2, 1);
}

// P nearer than Q to the start of segment i.
bool check_dist(double px, double py, double qx, double qy, int i) {
    double x, y, dx, dy;
    get_segs(i, &x, &y, &dx, &dy);
    return distance(px - x, py - y) < distance(qx - x, qy - y);
}

void case2() {
    if (cnt1 != cnt2 && cnt1 == cnt_start) {
        check_dist(pic.s1x, pic.s1y, pic.kx, pic.ky, cnt_start) ? pos_stuff_em() : neg_stuff_em();
    } else if (cnt1 != cnt2 && cnt2 == cnt_start) {
        check_dist(pic.s2x, pic.s2y, pic.kx, pic.ky, cnt2) ? neg_stuff_em() : pos_stuff_em();
    } else {
        check_dist(pic.s1x, pic.s1y, pic.s2x, pic.s2y, cnt2) ? neg_stuff_em() : pos_stuff_em();
    }
}

void case1() {
    double x, y, dx, dy;
    get_segs(cnt_start, &x, &y, &dx, &dy);
    double nx = 0, ny = 0;
    calc_sides(adjust_rotation(get_radangle(dx, dy) + pi / 2), 1, &nx, &ny);
    const double t1 = (pic.s1y - pic.ky) * nx - (pic.s1x - pic.kx) * ny;
    const double t2 = (pic.s2y - pic.ky) * nx - (pic.s2x - pic.kx) * ny;
    cnt = cnt1;
    if (t1 * t2 > 0) case2();
    else stuff(3, 1);
}

void case3() {
    const int a = cnt1, b = cnt2, k = cnt_start;
    if ((a < k && k < b) || (k < b && b < a) || (b < a && a < k)) pos_stuff_em();
    else neg_stuff_em();
}

void show_screwup_message() {
    char n[16];
    std::snprintf(n, sizeof n, "%d", picks_skipped);
    show_insert_error(err_picks_gone, 0, n, "", "", "");
}

// Record r covered end to end by those of `by` that lie on its line.
bool covered(const CoorRec& r, const std::vector<int>& by, double slack) {
    const double len = distance(r.dx, r.dy);
    if (!(len > 0)) return true;
    const double ux = r.dx / len, uy = r.dy / len;
    auto off = [&](double x, double y) { return std::fabs((y - r.y) * ux - (x - r.x) * uy); };
    std::vector<std::pair<double, double>> spans;
    for (int m : by) {
        const CoorRec& b = record_facts[m].chord;
        if (off(b.x, b.y) > slack || off(b.x + b.dx, b.y + b.dy) > slack) continue;
        const double t0 = (b.x - r.x) * ux + (b.y - r.y) * uy, t1 = t0 + b.dx * ux + b.dy * uy;
        spans.push_back({std::min(t0, t1), std::max(t0, t1)});
    }
    std::sort(spans.begin(), spans.end());
    double reach = 0;
    for (const auto& [from, to] : spans) {
        if (from > reach + slack) break;
        reach = std::max(reach, to);
    }
    return reach >= len - slack;
}

bool lies_on(const std::vector<int>& a, const std::vector<int>& b, double slack) {
    for (int n : a)
        if (!covered(record_facts[n].chord, b, slack)) return false;
    return true;
}

// The larger side of the box of the picks' traces gives the build's slacks.
double scale_of_picks() {
    double xl = 0, xr = 0, yb = 0, yt = 0;
    bool any = false;
    for (int i = 1; i < pick_number && !aborted; ++i) {
        pic = pick_at(i);
        if (!pick_alive(pic)) continue;
        setup_endpoints();
        for (std::size_t k = 0; k + 1 < trace.size(); k += 2) {
            const double x = trace[k], y = trace[k + 1];
            if (!any) xl = xr = x, yb = yt = y, any = true;
            xl = std::min(xl, x), xr = std::max(xr, x), yb = std::min(yb, y), yt = std::max(yt, y);
        }
    }
    trace.clear();
    return any ? slack_scale(std::max(xr - xl, yt - yb)) : 1;
}

// The boundary as outlines: each closed pick one, the open picks joined end
// to end with their joins the others. An outline lying on another's pieces
// is that one drawn again and is left out; where each lies on the other,
// the later. The one pick whose ends stay unjoined bounds nothing, unless
// its ends meet or it is all there is.
void sort_outlines() {
    const double slack = same_place * piece_scale;
    std::vector<int> root(static_cast<std::size_t>(std::max<int>(pick_number, 1)) + 1);
    std::iota(root.begin(), root.end(), 0);
    auto find = [&](int p) {
        while (root[p] != p) p = root[p] = root[root[p]];
        return p;
    };
    for (const auto& [a, b] : joined_picks) {
        const int ra = find(a), rb = find(b);
        root[std::max(ra, rb)] = std::min(ra, rb);
    }
    std::vector<bool> has_ends(root.size(), false);
    const PntRec* open = nullptr;
    int stray = 0, closed = 0;
    for (const PntRec& e : ends) {
        has_ends[e.pick] = true;
        if (e.matched) continue;
        if (open && open->pick == e.pick) {
            if (distance(e.x - open->x, e.y - open->y) <= slack)
                closed = e.pick;
            else
                stray = e.pick;
        }
        open = &e;
    }
    bool others = false;
    for (int n = 1; n < coor_cnt; ++n) others = others || record_facts[n].pick != stray;
    if (!others) stray = 0;
    std::map<int, std::vector<int>> outlines;
    for (int n = 1; n < coor_cnt; ++n) {
        RecordFacts& f = record_facts[n];
        f.closed = !has_ends[f.pick] || f.pick == closed;
        f.stray = stray && f.pick == stray;
        f.outline = static_cast<std::int16_t>(find(f.pick));
        if (!f.stray) outlines[f.outline].push_back(n);
    }
    for (const auto& [a, recs] : outlines) {
        for (const auto& [b, other] : outlines) {
            if (b == a || !lies_on(recs, other, slack)) continue;
            if (a > b || !lies_on(other, recs, slack)) {
                for (int n : recs) record_facts[n].repeated = true;
                break;
            }
        }
    }
}

}  // namespace

void get_segs(int i, double* x, double* y, double* dx, double* dy) {
    const double* p = trace.data() + 4 * static_cast<std::size_t>(i);
    *x = p[0], *y = p[1], *dx = p[2] - p[0], *dy = p[3] - p[1];
}

int newpnt(double x, double y, int pick) {
    PntRec p;
    p.x = x, p.y = y, p.pick = static_cast<std::int16_t>(pick);
    ends.push_back(p);
    return 1;
}

int stuff_coors(double x, double y, double dx, double dy) {
    if (coor_cnt > users_defs.boundary_capacity) {
        hatch_error(err_table_full);
        return 0;
    }
    const double tiny = tiny_piece * piece_scale;
    if (std::fabs(dx) <= tiny && std::fabs(dy) <= tiny) return 1;
    coors_info = CoorRec{x, y, dx, dy};
    if (!change_coors(coor_cnt)) return 0;
    if (traced_circles.size() <= static_cast<std::size_t>(coor_cnt)) traced_circles.resize(coor_cnt + 1);
    traced_circles[coor_cnt] = g_circle;
    traced_circles[coor_cnt].chord = coors_info;
    if (record_facts.size() <= static_cast<std::size_t>(coor_cnt)) record_facts.resize(coor_cnt + 1);
    record_facts[coor_cnt] = RecordFacts{coors_info, static_cast<std::int16_t>(g_pick)};
    ++coor_cnt;
    return 1;
}

namespace {

const RecordFacts* facts_of(int n, const CoorRec& c) {
    if (n < 0 || static_cast<std::size_t>(n) >= record_facts.size()) return nullptr;
    const RecordFacts& f = record_facts[n];
    if (f.chord.x != c.x || f.chord.y != c.y || f.chord.dx != c.dx || f.chord.dy != c.dy) return nullptr;
    return &f;
}

}  // namespace

bool boundary_bounds(int n, const CoorRec& c) {
    const RecordFacts* f = facts_of(n, c);
    return !f || (!f->stray && !f->repeated);
}

int boundary_outline(int n, const CoorRec& c) {
    const RecordFacts* f = facts_of(n, c);
    return f ? f->outline : 0;
}

bool boundary_circle(int n, const CoorRec& c, double* cx, double* cy, double* r) {
    if (n < 0 || static_cast<std::size_t>(n) >= traced_circles.size()) return false;
    const TracedCircle& t = traced_circles[n];
    if (!t.on || t.chord.x != c.x || t.chord.y != c.y || t.chord.dx != c.dx || t.chord.dy != c.dy) return false;
    *cx = t.cx, *cy = t.cy, *r = t.r;
    return true;
}

void setup_endpoints() {
    get_info(pic.index);
    trace.clear();
    cnt_limit = -1;
    if (obj_kind(info) == ok_text) return;
    const TraceFlags keep;
    ObjectRec r = info;
    r.b[obj::width] = 1;
    r.b[obj::style] = 0;  // a dashed outline would come apart in dashes
    clip_it = 0;
    save_pts = 1;
    max_resolution = 1;
    listing = 0;
    forced_show = 1;
    num_pts = 0;
    trace_sink = &trace;
    show(0, &r);
    trace_sink = nullptr;
    cnt_limit = static_cast<std::int16_t>(std::min<std::size_t>(trace.size() / 4, 32767) - 1);
    get_info(pic.index);
}

void store_all_segments() {
    for (int i = 0; i <= cnt_limit && !aborted; ++i) {
        double x, y, dx, dy;
        get_segs(i, &x, &y, &dx, &dy);
        stuff_coors(x, y, dx, dy);
    }
}

void setup_text() {
    const double w = rec_f32(info, text::char_width), h = rec_f32(info, text::char_height);
    const int n = (rec_u16(info, text::info) >> 1) & 0x7F;
    const double r = rec_f64(info, obj::rotation);
    const double px0 = rec_f64(info, obj::ref_x), py0 = rec_f64(info, obj::ref_y);
    double ox, oy, ux, uy, vx, vy;
    rotate_cr(w / 4, h / 4, &ox, &oy, r);
    rotate_cr(1.5 * n * w, 0, &ux, &uy, r);
    rotate_cr(0, 1.5 * h, &vx, &vy, r);
    const double px = px0 - ox, py = py0 - oy;
    stuff_coors(px, py, ux, uy);
    stuff_coors(px, py, vx, vy);
    stuff_coors(px + vx, py + vy, ux, uy);
    stuff_coors(px + ux, py + uy, vx, vy);
}

void do_all_object(int pick) {
    g_pick = pick;
    setup_endpoints();
    note_circle();
    switch (obj_kind(info)) {
    case ok_text: setup_text(); break;
    case ok_ellipse:
        if (rec_f64(info, ell::begin) == rec_f64(info, ell::end)) store_all_segments();
        else check_all_object();
        break;
    case ok_line:
    case ok_bezier: check_all_object(); break;
    default: store_all_segments(); break;
    }
}

void do_partial_object(int pick) {
    g_pick = pick;
    setup_endpoints();
    note_circle();
    if (cnt_limit < 0) return;
    double best = 9999999;
    cnt_start = 0;
    for (int i = 0; i <= cnt_limit; ++i) {
        double x, y, dx, dy;
        get_segs(i, &x, &y, &dx, &dy);
        const double a = get_radangle(dx, dy);
        const double d = std::fabs((pic.ky - y) * std::cos(a) - (pic.kx - x) * std::sin(a));
        if (d < best) best = d, cnt_start = static_cast<std::int16_t>(i);
    }
    int c = part_get_seg(&pic.s1x, &pic.s1y);
    if (c < 0 || aborted) return;
    cnt1 = static_cast<std::int16_t>(c);
    c = part_get_seg(&pic.s2x, &pic.s2y);
    if (c < 0 || aborted) return;
    cnt2 = static_cast<std::int16_t>(c);
    if (cnt1 != cnt2 && cnt_start != cnt1 && cnt_start != cnt2) case3();
    else if (cnt1 != cnt2 || cnt1 != cnt_start) case2();
    else case1();
}

void mergepnt() {
    while (!aborted) {
        PntRec* bp = nullptr;
        PntRec* bq = nullptr;
        double best = 9999999;
        bool stop = false;
        for (PntRec& p : ends) {
            if (p.matched) continue;
            for (PntRec& q : ends) {
                if (q.pick == p.pick || q.matched) continue;
                const double d = distance(q.x - p.x, q.y - p.y);
                if (d < best) {
                    bp = &p, bq = &q, best = d;
                    if (d < small_tol) {
                        stop = true;
                        break;
                    }
                }
            }
            if (stop) break;
            if (loop_esc_scan()) aborted = 1;
        }
        if (!bp) break;
        bp->matched = bq->matched = true;
        joined_picks.push_back({bp->pick, bq->pick});
        g_pick = bp->pick;
        stuff_coors(bp->x, bp->y, bq->x - bp->x, bq->y - bp->y);
    }
}

void make_boundaries() {
    ends.clear();
    aborted = 0;
    hatch_io_failed = 0;
    coor_number = 1;
    coor_cnt = 1;
    traced_circles.clear();
    record_facts.clear();
    joined_picks.clear();
    g_circle = TracedCircle{};
    picks_skipped = 0;
    watch_on();
    cur_stop();
    piece_scale = scale_of_picks();
    for (int i = 1; i < pick_number && !aborted; ++i) {
        pic = pick_at(i);
        if (!pick_alive(pic)) {
            ++picks_skipped;
            continue;
        }
        if (pic.partial) do_partial_object(i);
        else do_all_object(i);
        if (loop_esc_scan()) aborted = 1;
    }
    ends_found = static_cast<int>(ends.size());
    // What joins the ends of different picks is straight.
    g_circle = TracedCircle{};
    if (!aborted) {
        if (!ends.empty()) mergepnt();
        if (!aborted) sort_outlines();
        if (!aborted) {
            coor_number = coor_cnt;
            area_calculated = sections_calculated = 0;
        }
    }
    ends.clear();
    trace.clear();
    cur_go();
    watch_off();
    if (picks_skipped) show_screwup_message();
}

}  // namespace drav
