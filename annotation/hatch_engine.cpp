#include "annotation/hatch_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "annotation/hatch_boundary.h"
#include "annotation/hatch_scratch.h"
#include "base/command_loop.h"
#include "base/idle.h"
#include "base/messages.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/object_renderer.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/record_store.h"
#include "store/record_ops.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

HatchParams tparams;
double hx = 0, hy = 0, hdx = 1, hdy = 0;
double hxl = 0, hxr = 0, hyb = 0, hyt = 0, perimeter = 0;
std::int16_t direction = 1;
std::vector<std::uint16_t> lookat;
std::int32_t line_cnt = 0;
std::uint16_t do_area = 0, dohat_pattern = 0, pat_pass1 = 0;
IntersectionRec intrsections[max_intersections + 1];
std::int16_t inter_number = 1, ints_deleted = 0;
std::int32_t lines_swept = 0;
PatLine patline;
AreaResults area_results;
std::uint16_t moments = 0, pass1 = 0, pass2 = 0;
double dx_origin = 0, dy_origin = 0;

namespace {

constexpr double pi = std::numbers::pi;
// The slacks at a boundary of one unit or more; a smaller one scales them.
constexpr double on_line = 0.00001;
// How far from a record intersect still cuts it.
constexpr double cut_slack = 0.0001;
double scale = 1;  // slack_scale of the boundary being hatched
constexpr int err_workfile_full = 72, err_too_many_cuts = 78;
constexpr int err_bad_spacing = 232;  // ours: a spacing no sweep can use

std::int16_t save_number = 0;  // the count when the hatch began: its lines follow
std::int16_t g_rec = 0;        // the boundary record being tested
CoorRec c1, c2;

std::int16_t sign_of(double v) { return v >= 0 ? 1 : -1; }

void limits(double x, double y) {
    hxl = std::min(hxl, x);
    hxr = std::max(hxr, x);
    hyb = std::min(hyb, y);
    hyt = std::max(hyt, y);
}

// A vertical sweep's cut of a chord of a traced circle moved onto the
// circle, on the chord's side of its centre: the strips then measure the
// curve, and their sums tend to its exact area and moments.
void onto_circle(const CoorRec& c, double x, double* y) {
    double cx = 0, cy = 0, r = 0;
    if (!boundary_circle(g_rec, c, &cx, &cy, &r)) return;
    const double u = x - cx;
    if (std::fabs(u) > r) return;
    *y = cy + std::copysign(std::sqrt(r * r - u * u), *y - cy);
}

// A cut within intersect's slack of an end of the record is that end, at
// its foot on the hatch line: the two records that meet there then give
// one point, which the vertex rules pair, not a true cut beside another on
// the neighbour's extension that would pair with the wrong partner.
void onto_near_end(const CoorRec& c, double* x, double* y) {
    const double len2 = c.dx * c.dx + c.dy * c.dy;
    if (!(len2 > 0)) return;
    const double t = ((*x - c.x) * c.dx + (*y - c.y) * c.dy) / len2;
    const bool start = t < 0.5;
    const double px = start ? c.x : c.x + c.dx, py = start ? c.y : c.y + c.dy;
    const double s = hatch_side(px, py);
    if (std::fabs(s) >= cut_slack * scale) return;
    *x = px + s * hdy;
    *y = py - s * hdx;
}

// The length of a boundary record: a chord of a traced circle counts as
// its arc.
double record_length(int n, const CoorRec& c) {
    const double chord = distance(c.dx, c.dy);
    double cx = 0, cy = 0, r = 0;
    if (!boundary_circle(n, c, &cx, &cy, &r)) return chord;
    return 2 * r * std::asin(std::min(1.0, chord / (2 * r)));
}

// intersect's segment test with the boundary's slack: the cut (px, py) of
// the hatch line lies on record c or within the slack of one of its ends.
bool on_record(const CoorRec& c, double px, double py) {
    const double s1 = (c.y - py) * hdx - (c.x - px) * hdy;
    const double s2 = (c.y + c.dy - py) * hdx - (c.x + c.dx - px) * hdy;
    const double slack = cut_slack * scale;
    if (std::fabs(s1) < slack || std::fabs(s2) < slack) return true;
    return sign_of(s1) != sign_of(s2);
}

void setup_direction() { direction = sign_of(hatch_side((hxl + hxr) / 2, (hyb + hyt) / 2)); }

bool worth_testing() {
    if (!get_coors(g_rec, &coors_info)) return false;
    if (do_area) return true;
    const double s1 = hatch_side(coors_info.x, coors_info.y);
    const double s2 = hatch_side(coors_info.x + coors_info.dx, coors_info.y + coors_info.dy);
    const double slack = on_line * scale;
    if (std::fabs(s1) < slack || std::fabs(s2) < slack || sign_of(s1) != sign_of(s2)) return true;
    if (sign_of(s1) != direction) put_boolean(lookat.data(), g_rec, 0);
    return false;
}

void stuff_intersections(int flag, double x, double y) {
    if (inter_number > max_intersections) {
        hatch_error(err_too_many_cuts);
        return;
    }
    IntersectionRec& e = intrsections[inter_number];
    e.x = x, e.y = y, e.dist = distance(x - hx, y - hy);
    e.rec = g_rec;
    e.flag = static_cast<std::int16_t>(flag);
    ++inter_number;
}

void sort_ints(bool by_distance) {
    int end = inter_number - 2;
    bool swapped = true;
    while (swapped && end >= 1) {
        swapped = false;
        for (int j = 1; j <= end; ++j) {
            IntersectionRec& a = intrsections[j];
            IntersectionRec& b = intrsections[j + 1];
            const bool dist_check = by_distance && std::fabs(b.dist) < std::fabs(a.dist);
            const bool ptr_check = a.rec == 0 && b.rec != 0;
            if (dist_check || ptr_check) {
                std::swap(a, b);
                swapped = true;
            }
        }
        --end;
    }
}

void delete_entry(int i) {
    intrsections[i].rec = 0;
    intrsections[i].flag = 0;
}

void remove_duplicate_parallel() {
    int i = 1;
    while (i < inter_number - 1) {
        if (intrsections[i].flag == 1) {
            int j = i + 1;
            while (j < inter_number && intrsections[j].flag == 1) {
                delete_entry(j);
                ++ints_deleted;
                ++j;
            }
            i += 2;
        } else {
            ++i;
        }
    }
}

double leaving_side(const CoorRec& c) {
    const double s = hatch_side(c.x, c.y), e = hatch_side(c.x + c.dx, c.y + c.dy);
    return std::fabs(e) > std::fabs(s) ? e : s;
}

void find_direction(int mode, int* i) {
    const double s1 = leaving_side(c1), s2 = leaving_side(c2);
    const bool same = s1 * s2 > 0;
    auto remove_2_points = [&] {
        delete_entry(*i);
        delete_entry(*i + 1);
        ++ints_deleted;
        ++*i;
    };
    if (mode == 0) {
        if (same) remove_2_points();
        else delete_entry(*i);
        return;
    }
    if (!same) remove_2_points();
    else if (do_area && s1 >= 0) {
        delete_entry(*i - 1);
        delete_entry(*i);
        delete_entry(*i + 1);
        ints_deleted += 2;
        ++*i;
    } else {
        delete_entry(*i);
    }
}

// How much of their common line two parallel records both cover.
double shared_length(const CoorRec& a, const CoorRec& b) {
    const double len = distance(a.dx, a.dy);
    if (!(len > 0)) return 0;
    const double ux = a.dx / len, uy = a.dy / len;
    const double b0 = (b.x - a.x) * ux + (b.y - a.y) * uy, b1 = b0 + b.dx * ux + b.dy * uy;
    return std::min(len, std::max(b0, b1)) - std::max(0.0, std::min(b0, b1));
}

// The last of the records cut at the point of entry i.
int last_at_point(int i) {
    int j = i;
    while (j + 1 < inter_number && intrsections[j + 1].flag == 0 &&
           reals_equal(intrsections[j].dist, intrsections[j + 1].dist))
        ++j;
    return j;
}

// More than two records cut at one point, entries i to j, as where two
// outlines touch at a corner. Moved a hair to the left, the hatch line
// would cross each record once for each of its ends on that side, so the
// point is one crossing when those ends are odd in number and none when
// even; for one outline that is the pair rule's own answer at a split
// edge, a vertex passed and a vertex touched. A record passing through the
// point has an end on either side and counts once.
void resolve_point(int i, int j) {
    int left = 0;
    CoorRec c;
    for (int k = i; k <= j; ++k) {
        if (!get_coors(intrsections[k].rec, &c)) return;
        left += hatch_side(c.x, c.y) >= cut_slack * scale;
        left += hatch_side(c.x + c.dx, c.y + c.dy) >= cut_slack * scale;
    }
    // The last stays, as the pair rule keeps it, for a record on the line after it.
    for (int k = i; k <= j; ++k) {
        if (k == j && left % 2) break;
        delete_entry(k);
        ++ints_deleted;
    }
}

void check_for_duplicates() {
    int i = 1;
    while (i < inter_number - 1 && !aborted) {
        const int j = intrsections[i].flag == 1 ? i : last_at_point(i);
        if (j > i + 1) {
            resolve_point(i, j);
            i = j;
        } else if (intrsections[i].flag == 1) {
            ++ints_deleted;
            // A record on the line with no cut before it has nothing to pair with.
            if (i < 2 || !get_coors(intrsections[i - 1].rec, &c1) || !get_coors(intrsections[i + 1].rec, &c2))
                delete_entry(i);
            else
                find_direction(1, &i);
        } else if (reals_equal(intrsections[i].dist, intrsections[i + 1].dist)) {
            if (!get_coors(intrsections[i].rec, &c1) || !get_coors(intrsections[i + 1].rec, &c2)) return;
            // Parallel records are one edge split in two only where they
            // meet end to end; lying on each other they are the edges of two
            // outlines side by side, two crossings.
            if (!slopes_equal(c1.dx, c1.dy, c2.dx, c2.dy)) {
                ++ints_deleted;
                find_direction(0, &i);
            } else if (shared_length(c1, c2) <= cut_slack * scale) {
                ++ints_deleted;
                delete_entry(i);
            }
        }
        ++i;
    }
}

// The cuts in order of distance: doubles and vertices resolved.
void clean_up() {
    ints_deleted = 0;
    remove_duplicate_parallel();
    sort_ints(false);
    inter_number = static_cast<std::int16_t>(inter_number - ints_deleted);
    ints_deleted = 0;
    check_for_duplicates();
    sort_ints(false);
    inter_number = static_cast<std::int16_t>(inter_number - ints_deleted);
}

// A record lying on the hatch line next to a point where more than one
// other record is cut, as where the edges of outlines side by side meet it.
bool crowded_edge_on_line() {
    auto same = [](int a, int b) {
        return a >= 1 && b < inter_number && intrsections[a].flag == 0 && intrsections[b].flag == 0 &&
               reals_equal(intrsections[a].dist, intrsections[b].dist);
    };
    for (int k = 1; k < inter_number; ++k)
        if (intrsections[k].flag == 1 && (same(k - 2, k - 1) || same(k + 1, k + 2))) return true;
    return false;
}

// The cuts of one hatch line cleaned up outline by outline, each as though
// it were picked alone, and the spans inside joined as inside an odd number
// of them. Next to a record on the line, the records cut in order need not
// be those that leave its ends where the edges of several outlines meet
// there; alone, each outline's own are. False for the cuts of one outline.
bool clean_up_by_outlines() {
    std::vector<IntersectionRec> all(intrsections + 1, intrsections + inter_number);
    std::vector<int> outline(all.size());
    CoorRec c;
    for (std::size_t k = 0; k < all.size(); ++k)
        outline[k] = get_coors(all[k].rec, &c) ? boundary_outline(all[k].rec, c) : 0;
    std::vector<int> kinds = outline;
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    if (kinds.size() < 2) return false;
    // Each end of an inside span of an outline flips the line's state.
    std::vector<IntersectionRec> flips;
    for (int o : kinds) {
        inter_number = 1;
        for (std::size_t k = 0; k < all.size(); ++k)
            if (outline[k] == o) intrsections[inter_number++] = all[k];
        clean_up();
        for (int k = 1; k + 1 < inter_number; k += 2) {
            flips.push_back(intrsections[k]);
            flips.push_back(intrsections[k + 1]);
        }
        if (aborted) return true;
    }
    std::stable_sort(flips.begin(), flips.end(),
                     [](const IntersectionRec& a, const IntersectionRec& b) { return a.dist < b.dist; });
    inter_number = 1;
    for (std::size_t k = 0; k < flips.size();) {
        std::size_t j = k;
        while (j < flips.size() && reals_equal(flips[j].dist, flips[k].dist)) ++j;
        if ((j - k) % 2) {
            intrsections[inter_number] = flips[k];
            intrsections[inter_number].flag = 0;
            ++inter_number;
        }
        k = j;
    }
    ints_deleted = 0;
    return true;
}

// The free slot in `info` made a hatch line of the current properties.
void new_hatch_line(Maker by) {
    get_info(number_of_objects);
    zero_info(info);
    stamp_new_object(info, ok_line, by);
    set_rec_i16(info, line::hatch, tparams.number);
}

}  // namespace

void setup_line() {
    if (number_of_objects >= static_cast<int>(worksize) - 5) {
        hatch_error(err_workfile_full);
        return;
    }
    new_hatch_line(Maker::hatch_line);
    set_rec_u16(info, o_word0, live_object_word);
    modified = 1;
}

namespace {

void make_line(int i, int step) {
    const IntersectionRec& a = intrsections[i];
    const IntersectionRec& b = intrsections[i + step];
    const double length = std::fabs(b.dist - a.dist);
    if (length < small_tol) return;  // a touch, not a span
    setup_line();
    if (aborted) return;
    set_rec_f64(info, obj::ref_x, a.x);
    set_rec_f64(info, obj::ref_y, a.y);
    const double angle = step < 0 ? adjust_rotation(tparams.angle + pi) : tparams.angle;
    double dx = 0, dy = 0;
    calc_sides(angle, length, &dx, &dy);
    set_rec_f64(info, line::dx, dx);
    set_rec_f64(info, line::dy, dy);
    show(1, &info);
    if (on_screen && number_of_objects < on_size * 8) put_boolean(on_screen, number_of_objects, clipped);
    ++number_of_objects;
}

}  // namespace

void store_pattern_piece(double x1, double y1, double x2, double y2) {
    if (distance(x2 - x1, y2 - y1) < small_tol) return;
    if (number_of_objects + 1 >= static_cast<int>(worksize) - 5) {
        hatch_error(err_workfile_full);
        return;
    }
    new_hatch_line(Maker::pattern_line);
    set_rec_f64(info, obj::ref_x, x1);
    set_rec_f64(info, obj::ref_y, y1);
    set_rec_f64(info, line::dx, x2 - x1);
    set_rec_f64(info, line::dy, y2 - y1);
    obj_save();
}

namespace {

void show_pattern_pieces(std::int16_t from) {
    for (std::int16_t n = from; n < number_of_objects && !quit && !aborted; ++n) {
        macshow(mode_draw, n);
        if (on_screen && n < on_size * 8) put_boolean(on_screen, n, clipped);
    }
}

// The dashes of one span of a pattern family, cut in the lines' direction
// from the phase the line's place in the family gives: line k of the family
// starts its ring k x-offsets along itself from the family's origin.
void make_patline(int i, int step) {
    const IntersectionRec& a = intrsections[i];
    const IntersectionRec& b = intrsections[i + step];
    double c = 1, s = 0;
    cos_sin(patline.theta, &c, &s);
    double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    double along1 = x1 * c + y1 * s;
    const double along2 = x2 * c + y2 * s;
    if (along2 < along1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        along1 = along2;
    }
    const std::int16_t from = number_of_objects;
    if (!patline.ring) {
        store_pattern_piece(x1, y1, x2, y2);
        show_pattern_pieces(from);
        return;
    }
    const double across = -x1 * s + y1 * c;
    const double k = patline.spacing > 0 ? std::round((across - patline.v) / patline.spacing) : 0;
    resethatpat(patline.ring, along1 - (patline.u + k * patline.x_offset));
    startlinstk(x1, y1, x2, y2);
    // Cut the whole span first: drawing a piece runs the same cutter for
    // the piece's own line style.
    std::vector<std::array<double, 4>> pieces;
    double p1 = 0, q1 = 0, p2 = 0, q2 = 0;
    std::int16_t down = 0;
    // More dashes than the workfile holds end in its refusal anyway.
    const std::size_t room = static_cast<std::size_t>(std::max(0, int(worksize) - number_of_objects));
    while (pieces.size() <= room && getlinstk(&p1, &q1, &p2, &q2, &down))
        if (down) pieces.push_back({p1, q1, p2, q2});
    for (const auto& p : pieces) {
        if (aborted || quit) break;
        store_pattern_piece(p[0], p[1], p[2], p[3]);
    }
    show_pattern_pieces(from);
}

// The strip of one inside span of a vertical sweep line: its area and
// moments join the sums of the sweep under way.
void cum_area(int i, int step) {
    const IntersectionRec& a = intrsections[i];
    const IntersectionRec& b = intrsections[i + step];
    const double w = tparams.spacing;
    const double h = b.y - a.y, ah = std::fabs(h), dA = w * ah;
    // The sweep line runs down the middle of its strip.
    const double xc = a.x - misc_defs.user_origin_x;
    const double yc = (a.y - misc_defs.user_origin_y) + h / 2;
    const double ix0 = w * ah * ah * ah / 12, iy0 = ah * w * w * w / 12;
    AreaResults& r = area_results;
    if (pass1) {
        r.area += dA;
        r.x_moment += yc * dA;
        r.y_moment += xc * dA;
        r.x_abs_inertia += yc * yc * dA + ix0;
        r.y_abs_inertia += xc * xc * dA + iy0;
    } else if (pass2) {
        const double dx = xc - r.x_cent_grav, dy = yc - r.y_cent_grav;
        r.x_rel_inertia += dy * dy * dA + ix0;
        r.y_rel_inertia += dx * dx * dA + iy0;
    }
}

void make_pass(int* pen, int* i, int step) {
    if (*pen) {
        if (do_area) {
            cum_area(*i, step);
        } else if (dohat_pattern) {
            make_patline(*i, step);
        } else {
            make_line(*i, step);
        }
    }
    *pen = !*pen;
    *i += step;
}

void create_lines(int first, int last, int step) {
    int i = first, pen = 1;
    if (step > 0)
        while (i < last && !aborted) make_pass(&pen, &i, 1);
    else
        while (i > last && !aborted) make_pass(&pen, &i, -1);
}

// Lines from `first` to `last` at `step`, counted rather than stepped, so a
// spacing too small to move the position still ends.
std::int64_t sweep_count(double first, double last, double step) {
    const double n = std::floor((last - first) / step + 1e-9) + 1;
    return n < 0 ? 0 : n > 1e12 ? std::int64_t(1e12) : static_cast<std::int64_t>(n);
}

// Where a point lies across the sweep, in the sweep's own measure: y for the
// x sweep, x for the y sweep, the height where the hatch line through it
// meets x = hxl for the others. `gain` turns a difference of it into
// hatch_side.
struct SweepMeasure {
    enum class Kind { x, y, angle } kind;
    double slope, gain;
    double of(double x, double y) const {
        return kind == Kind::x ? y : kind == Kind::y ? x : y - slope * (x - hxl);
    }
};

// Runs of line numbers k, from lo to hi.
struct SweepRun {
    std::int64_t lo, hi;
};

// The lines first + k step (k below n) that can meet a boundary record,
// merged into runs: a line that meets none cuts nothing and stores nothing.
std::vector<SweepRun> lines_meeting(const SweepMeasure& m, double first, double step, std::int64_t n) {
    // Within the slack of worth_testing and of intersect's segment test.
    const double slack = 1e-3 * scale / std::fabs(m.gain);
    std::vector<SweepRun> runs;
    CoorRec c;
    for (int rec = 1; rec < coor_number; ++rec) {
        if (!get_coors(rec, &c)) break;
        if (!boundary_bounds(rec, c)) continue;
        const double a = m.of(c.x, c.y), b = m.of(c.x + c.dx, c.y + c.dy);
        const double lo = std::ceil((std::min(a, b) - slack - first) / step);
        const double hi = std::floor((std::max(a, b) + slack - first) / step);
        if (!(lo <= hi) || hi < 0 || lo > double(n - 1)) continue;
        runs.push_back({lo < 0 ? 0 : static_cast<std::int64_t>(lo),
                        hi > double(n - 1) ? n - 1 : static_cast<std::int64_t>(hi)});
    }
    std::sort(runs.begin(), runs.end(), [](const SweepRun& p, const SweepRun& q) { return p.lo < q.lo; });
    std::vector<SweepRun> merged;
    for (const SweepRun& r : runs) {
        if (!merged.empty() && r.lo <= merged.back().hi + 1)
            merged.back().hi = std::max(merged.back().hi, r.hi);
        else
            merged.push_back(r);
    }
    return merged;
}

// Every line that crosses the boundary stores at least one line, but for
// those that only touch it at a corner (or, in a pattern, fall in a gap):
// more such lines than the workfile has room for are refused before
// anything is drawn.
bool lines_fit(const std::vector<SweepRun>& runs) {
    std::int64_t lines = 0;
    for (const SweepRun& r : runs) lines += r.hi - r.lo + 1;
    const std::int64_t room = static_cast<std::int64_t>(worksize) - 5 - number_of_objects;
    if (lines <= room + coor_number) return true;
    hatch_error(err_workfile_full);
    return false;
}

// The sweep over the lines that meet the boundary; a plain hatch line's
// direction still follows its number k from the first.
void sweep(const SweepMeasure& m, double first, double step, double last, double* position) {
    const std::int64_t n = sweep_count(first, last, step);
    const std::vector<SweepRun> runs = lines_meeting(m, first, step, n);
    if (!lines_fit(runs)) return;
    for (const SweepRun& r : runs) {
        for (std::int64_t k = r.lo; k <= r.hi && !aborted; ++k) {
            *position = first + double(k) * step;
            if (!dohat_pattern) line_cnt = static_cast<std::int32_t>(k & 0x7FFFFFFF);
            object_intersection();
        }
    }
}

void x_hatch() {
    const double s = tparams.spacing, o = tparams.offset;
    hx = hxl;
    // Rounded down, also below zero, so that no line inside the box is skipped.
    const double first = std::floor(hyb / s) * s + o;
    const double limit = std::floor(hyt / s) * s + o;
    hy = first;
    setup_direction();
    sweep(SweepMeasure{SweepMeasure::Kind::x, 0, hdx}, first, s, limit + s, &hy);
}

void y_hatch() {
    const double s = tparams.spacing, o = tparams.offset;
    hy = hyb;
    const double first = std::floor(hxl / s) * s - o;
    const double limit = std::floor(hxr / s) * s - o;
    hx = first;
    setup_direction();
    sweep(SweepMeasure{SweepMeasure::Kind::y, 0, hdy}, first, s, limit + s, &hx);
}

void angle_hatch() {
    const double step = std::fabs(tparams.spacing / hdx), f = std::fabs(tparams.offset / hdx);
    hx = hxl;
    const double r = fpmod(hxl * hdy / hdx, step);
    const double a_ = adjust_rotation(tparams.angle);
    double a = hyb, b = hyt;
    if ((a_ >= 0 && a_ < pi / 2) || (a_ >= pi && a_ < 3 * pi / 2)) a = hyt, b = hyb;
    double first = std::floor(a / step) * step + f + r;
    double limit = std::floor((b - (hdy / hdx) * (hxr - hxl)) / step) * step + f + r;
    if (first > limit) std::swap(first, limit);
    first -= step;
    hy = first;
    setup_direction();
    sweep(SweepMeasure{SweepMeasure::Kind::angle, hdy / hdx, hdx}, first, step, limit + step, &hy);
}

}  // namespace

namespace {

void area_loop() {
    const int n = tparams.divisions;
    tparams.spacing = (hxr - hxl) / n;
    tparams.offset = 0;
    tparams.angle = pi / 2;
    calc_sides(pi / 2, 1, &hdx, &hdy);
    hx = hxl;
    hy = hyb;
    line_cnt = 0;
    for (int k = 0; k < n && !aborted; ++k) {
        // Measured in the middle of each strip, a strip's height stands for
        // it as a whole: a shape symmetric about an upright axis has its
        // centroid on that axis.
        hx = hxl + (k + 0.5) * tparams.spacing;
        object_intersection();
    }
}

// The larger of two distances to the extreme fibres; 0 over 0 is no modulus.
double section(double inertia, double d1, double d2) {
    const double d = std::max(std::fabs(d1), std::fabs(d2));
    return d > 0 ? inertia / d : 0;
}

}  // namespace

void calc_area() {
    area_results = AreaResults{};
    AreaResults& r = area_results;
    // Fewer than two divisions is no sweep; a drawing may still carry one.
    if (tparams.divisions < 2) tparams.divisions = 100;
    const double ux = misc_defs.user_origin_x, uy = misc_defs.user_origin_y;
    const double X1 = hxl - ux, X2 = hxr - ux, Y1 = hyb - uy, Y2 = hyt - uy;
    pass1 = 1;
    area_loop();
    pass1 = 0;
    if (!moments) {
        area_calculated = aborted ? 0 : 1;
        return;
    }
    if (!aborted && r.area > 0) {
        r.x_cent_grav = r.y_moment / r.area;
        r.y_cent_grav = r.x_moment / r.area;
        r.x_abs_gyration = std::sqrt(std::fabs(r.x_abs_inertia / r.area));
        r.y_abs_gyration = std::sqrt(std::fabs(r.y_abs_inertia / r.area));
        r.x_abs_section = section(r.x_abs_inertia, Y1, Y2);
        r.y_abs_section = section(r.y_abs_inertia, X1, X2);
        pass2 = 1;
        area_loop();
        pass2 = 0;
        r.x_rel_gyration = std::sqrt(std::fabs(r.x_rel_inertia / r.area));
        r.y_rel_gyration = std::sqrt(std::fabs(r.y_rel_inertia / r.area));
        r.x_rel_section = section(r.x_rel_inertia, Y1 - r.y_cent_grav, Y2 - r.y_cent_grav);
        r.y_rel_section = section(r.y_rel_inertia, X1 - r.x_cent_grav, X2 - r.x_cent_grav);
    }
    sections_calculated = aborted ? 0 : 1;
}

double hatch_side(double px, double py) { return (py - hy) * hdx - (px - hx) * hdy; }

int init_lookat() {
    const int looksize = ((coor_number + 128) / 8) & ~1;
    lookat.assign(static_cast<std::size_t>(looksize / 2 + 1), 0);
    return 1;
}

void free_lookat() {
    lookat.clear();
    lookat.shrink_to_fit();
}

void hatch_limits() {
    hxl = hyb = 9999999;
    hxr = hyt = -9999999;
    perimeter = 0;
    CoorRec c;
    for (int n = 1; n < coor_number && !aborted; ++n) {
        if (!get_coors(n, &c)) break;
        if (!boundary_bounds(n, c)) continue;
        limits(c.x, c.y);
        limits(c.x + c.dx, c.y + c.dy);
        perimeter += record_length(n, c);
    }
    scale = slack_scale(std::max(hxr - hxl, hyt - hyb));
}

void object_intersection() {
    ++lines_swept;
    inter_number = 1;
    for (g_rec = 1; g_rec < coor_number && !aborted; ++g_rec) {
        if (!get_boolean(lookat.data(), g_rec) || !worth_testing()) continue;
        const CoorRec c = coors_info;
        if (!boundary_bounds(g_rec, c)) continue;
        if (slopes_equal(c.dx, c.dy, hdx, hdy)) {
            const double mx = c.x + 0.5 * c.dx, my = c.y + 0.5 * c.dy;
            if (std::fabs(hatch_side(mx, my)) < on_line * scale) stuff_intersections(1, mx, my);
        } else {
            double ix = 0, iy = 0;
            if (intersect(c.x, c.y, c.dx, c.dy, hx, hy, hdx, hdy, &ix, &iy, 0, 0) && on_record(c, ix, iy)) {
                onto_near_end(c, &ix, &iy);
                if (do_area) onto_circle(c, ix, &iy);
                stuff_intersections(0, ix, iy);
            }
        }
    }
    if (inter_number > 1 && !aborted) {
        sort_ints(true);
        if (!crowded_edge_on_line() || !clean_up_by_outlines()) clean_up();
    }
    if (aborted) return;
    const double a = adjust_rotation(tparams.angle);
    if ((line_cnt & 1) || (dohat_pattern && pi / 2 < a && a <= 3 * pi / 2))
        create_lines(inter_number - 1, 1, -1);
    else
        create_lines(1, inter_number - 1, 1);
    if (!dohat_pattern) ++line_cnt;
}

void erase_hatch_lines() {
    for (int n = number_of_objects - 1; n >= save_number; --n) {
        get_info(static_cast<std::int16_t>(n));
        // The boundary the line ended on is drawn again where it was cut.
        erase_shown(&info, false);
        set_rec_kind(info, rk_empty);
        modified = 1;
    }
    number_of_objects = save_number;
    get_info(first_object_slot);
    // The operation registered for these lines has nothing left to take back.
    forget_added_from(save_number);
    aborted = 1;
}

void draw_hatch(int area) {
    do_area = static_cast<std::uint16_t>(area);
    watch_on();
    cur_stop();
    std::fill(lookat.begin(), lookat.end(), 0xFFFF);
    line_cnt = 0;
    lines_swept = 0;
    hatch_io_failed = 0;
    tparams = HatchParams{users_defs.hatch_spacing, users_defs.hatch_offset, users_defs.hatch_angle,
                          users_defs.hatch_number, users_defs.area_divisions, users_defs.boundary_capacity};
    if (area) {
        hatch_limits();
        calc_area();
    } else {
        if (!dohat_pattern || pat_pass1) {
            save_number = number_of_objects;
            hatch_limits();
        }
        const bool usable = std::isfinite(tparams.spacing) && tparams.spacing > finest_spacing &&
                            std::isfinite(tparams.offset) && std::isfinite(tparams.angle);
        if (!usable) {
            hatch_error(err_bad_spacing);
        } else if (!aborted) {
            calc_sides(tparams.angle, 1, &hdx, &hdy);
            if (std::fabs(hdy) < 1e-6) x_hatch();
            else if (std::fabs(hdx) < 1e-6) y_hatch();
            else angle_hatch();
        }
        if (aborted) {
            erase_hatch_lines();
        } else {
            ++users_defs.hatch_number;
            write_sav_rec();
        }
    }
    cur_go();
    watch_off();
    mess_clear();
}

}  // namespace drav
