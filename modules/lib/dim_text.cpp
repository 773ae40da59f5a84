#include "modules/lib/dim_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "api/api_calls.h"
#include "base/dimension_texts.h"
#include "base/messages.h"
#include "modules/lib/module_dialogs.h"
#include "modules/lib/record_fields.h"

namespace drav {

namespace {

constexpr std::int16_t settings_record = 5;
// In settings record 5 the user settings start at byte 2.
constexpr int dim_format_at = 2 + 110, dim_style_at = 2 + 114;
constexpr double quarter_turn = 1.5707963267948966;
// The message that dimensions with limits kept them: ^0 of them.
constexpr std::int16_t limits_message_table = 5400, limits_kept = 7;

void read_dim_format(std::int16_t* format, std::int16_t* precision) {
    unsigned char r[module_record_bytes] = {};
    *format = 0;
    *precision = 0;
    if (!api_get_objrecord(settings_record, r)) return;
    *format = static_cast<std::int16_t>(get_u16(r, dim_format_at));
    *precision = static_cast<std::int16_t>(get_u16(r, dim_style_at) & 7);
}

// A tolerance text of a dimension: a text record after its number, at an
// offset (u, v) in the number's frame.
struct Tolerance {
    std::int16_t index;
    double u, v;
    int chars;
};
constexpr int most_tolerances = 3;

// The number's tolerance texts, known from the kinds and order the
// dimension commands store them in after it.
DimText text_at(std::int16_t i, const unsigned char* r) {
    DimText t;
    std::int16_t type = 0;
    if (!api_getobj_type(i, &type) || type != api_type_text) return t;
    t.text = true;
    char s[256] = {};
    api_gettext_string(i, s);
    t.s = s;
    t.x = get_f64(r, mrec::ref_x);
    t.y = get_f64(r, mrec::ref_y);
    t.rot = get_f64(r, mrec::rotation);
    double h = 0, w = 0;
    api_gettext_height(i, &h);
    api_gettext_width(i, &w);
    t.h = h;
    t.w = w;
    return t;
}

int tolerance_texts(std::int16_t index, const unsigned char* number, Tolerance* out, DimTolerance* kind = nullptr) {
    const double x0 = get_f64(number, mrec::ref_x), y0 = get_f64(number, mrec::ref_y);
    const double rot = get_f64(number, mrec::rotation);
    DimText next[most_tolerances];
    unsigned char r[most_tolerances][module_record_bytes] = {};
    for (int k = 0; k < most_tolerances; ++k) {
        const auto i = static_cast<std::int16_t>(index + 1 + k);
        if (api_get_objrecord(i, r[k])) next[k] = text_at(i, r[k]);
    }
    const DimTolerance k = dim_tolerance_kind(text_at(index, number), next, most_tolerances);
    if (kind) *kind = k;
    const int found = dim_tolerance_texts(k);
    for (int k = 0; k < found; ++k) {
        double u = 0, v = 0;
        api_rotcoor(get_f64(r[k], mrec::ref_x) - x0, get_f64(r[k], mrec::ref_y) - y0, -rot, &u, &v);
        out[k] = {static_cast<std::int16_t>(index + 1 + k), u, v, static_cast<int>(next[k].s.size())};
    }
    return found;
}

// The cells of the tolerances beside the number: one and the widest.
int beside_cells(const Tolerance* tol, int tols, double eps, double* first_beside) {
    int beside = 0;
    for (int k = 0; k < tols; ++k)
        if (tol[k].u > eps) {
            *first_beside = beside ? std::min(*first_beside, tol[k].u) : tol[k].u;
            beside = std::max(beside, tol[k].chars);
        }
    return beside ? beside + 1 : 0;
}

}  // namespace

int dim_tolerance_cells(std::int16_t dim) {
    const std::int16_t text = static_cast<std::int16_t>(dim + 1);
    unsigned char t[module_record_bytes];
    if (!api_get_objrecord(text, t)) return 0;
    double w = 0, h = 0, first = 0;
    api_gettext_width(text, &w);
    api_gettext_height(text, &h);
    Tolerance tol[most_tolerances];
    const int tols = tolerance_texts(text, t, tol);
    return beside_cells(tol, tols, 1e-6 * (1 + w + h), &first);
}

DimTolerance dim_tolerance(std::int16_t dim) {
    const std::int16_t text = static_cast<std::int16_t>(dim + 1);
    unsigned char t[module_record_bytes];
    Tolerance tol[most_tolerances];
    DimTolerance kind = DimTolerance::none;
    if (api_get_objrecord(text, t)) tolerance_texts(text, t, tol, &kind);
    return kind;
}

bool dim_has_limits(std::int16_t dim) { return dim_tolerance(dim) == DimTolerance::limits; }

int dim_own_texts(std::int16_t dim) {
    const std::int16_t text = static_cast<std::int16_t>(dim + 1);
    std::int16_t type = 0;
    unsigned char t[module_record_bytes];
    if (!api_getobj_type(text, &type) || type != api_type_text || !api_get_objrecord(text, t)) return 0;
    Tolerance tol[most_tolerances];
    return 1 + tolerance_texts(text, t, tol);
}

std::int16_t dim_owning(std::int16_t text) {
    std::int16_t type = 0;
    if (!api_getobj_type(text, &type) || type != api_type_text) return 0;
    for (int k = 1; k <= 1 + most_tolerances; ++k) {
        const auto i = static_cast<std::int16_t>(text - k);
        if (i < 1 || !api_getobj_type(i, &type)) return 0;
        if (type == api_type_lindim) return k <= dim_own_texts(i) ? i : 0;
        if (type != api_type_text) return 0;
    }
    return 0;
}

void say_limits_kept(int count) { mac_pr_text(counted_text(limits_message_table, limits_kept, count).c_str()); }

void rewrite_object(std::int16_t index, const unsigned char* r) {
    api_show_object(2, index);
    api_showobj_pivotpoint(2);
    api_showobj_handlepoint(2);
    api_set_objrecord(index, r);
    api_show_object(1, index);
}

void my_real2str(double value, char* out) {
    std::int16_t units = 0;
    api_get_drawingunits(&units);
    std::int16_t f = 0, p = 0;
    read_dim_format(&f, &p);
    std::int16_t k = f;
    if (units >= 1 && units <= 3)
        k = f == 0 ? 3 : f;
    else if (units >= 4 && units <= 6)
        k = f == 0 ? 6 : f == 1 ? 5 : f == 2 ? 4 : f;
    // Only within the drawing's own family do its numbers keep their
    // meaning: a metric or unitless drawing is written in its own units,
    // also while it has no objects to make the units call refuse.
    const auto family = [](int u) { return u >= 1 && u <= 3 ? 1 : u >= 4 && u <= 6 ? 2 : 0; };
    if (family(k) != family(units) || family(units) == 0) k = units;
    api_set_drawingunits(k);
    const std::int16_t kept = api_get_decimalprecision(1);
    api_set_decimalprecision(1, p);
    api_real2str(value, out, 1);
    api_set_decimalprecision(1, kept);
    api_set_drawingunits(units);
}

void getDimUnits(std::int16_t* format, std::int16_t* precision) {
    read_dim_format(format, precision);
    if (*format == 2) *format = 4;
}

double dim_measured_length(const unsigned char* rec) {
    const double a = get_f64(rec, mrec::dim_a), b = get_f64(rec, mrec::dim_b);
    const std::uint16_t bits = get_u16(rec, mrec::dim_mode);
    if (bits & dim_vertical) return std::fabs(b);
    if (bits & dim_horizontal) return std::fabs(a);
    return std::sqrt(a * a + b * b);
}

bool dim_with_text(std::int16_t index) {
    std::int16_t type = 0, next = 0;
    return api_getobj_type(index, &type) && type == api_type_lindim && api_getobj_type(index + 1, &next) &&
           next == api_type_text;
}

void updateDimText(std::int16_t dim, std::int16_t reformat, std::int16_t adjust, int value_chars, const char* text_in,
                   const double* rotation) {
    const std::int16_t text = static_cast<std::int16_t>(dim + 1);
    unsigned char d[module_record_bytes], t[module_record_bytes];
    if (!api_get_objrecord(dim, d) || !api_get_objrecord(text, t)) return;
    const double px = get_f64(d, mrec::ref_x), py = get_f64(d, mrec::ref_y), rho = get_f64(d, mrec::rotation);
    const double a = get_f64(d, mrec::dim_a), b = get_f64(d, mrec::dim_b), o = get_f64(d, mrec::dim_offset);
    const std::uint16_t bits = get_u16(d, mrec::dim_mode);
    double qx = 0, qy = 0;
    api_rotcoor(a, b, rho, &qx, &qy);
    qx += px;
    qy += py;

    double w = 0, h = 0;
    api_gettext_width(text, &w);
    api_gettext_height(text, &h);
    char s[256] = {};
    api_gettext_string(text, s);
    if (text_in) std::snprintf(s, sizeof s, "%s", text_in);
    const double t0 = rotation ? *rotation : get_f64(t, mrec::rotation);
    Tolerance tol[most_tolerances];
    DimTolerance kind = DimTolerance::none;
    const int tols = tolerance_texts(text, t, tol, &kind);
    // The block stands across the line as the dimension command sets it.
    const DimToleranceKind& row = dim_tolerance_row(kind);
    // Tolerances beside the number (not under it) widen the block laid
    // out by one cell and the widest of them; they start half a width
    // after the number, keeping their steps from each other. One under it
    // widens it to its own length.
    const double eps = 1e-6 * (1 + w + h);
    double first_beside = 0;
    const int widen = beside_cells(tol, tols, eps, &first_beside);
    int under = 0;
    for (int k = 0; k < tols; ++k)
        if (tol[k].u <= eps) under = std::max(under, tol[k].chars);
    int n = 0, nb = 0, cells = 0;
    double dist = 0, gap = 0;
    bool fits = true;
    double tx = get_f64(t, mrec::ref_x), ty = get_f64(t, mrec::ref_y), trot = t0;
    const bool broken = (bits & dim_broken) != 0;
    double above = 0;
    // The text at (x, y) in the frame turned by angle about (bx, by).
    const auto place = [&](double bx, double by, double x, double y, double angle) {
        double rx = 0, ry = 0;
        api_rotcoor(x, y, angle, &rx, &ry);
        tx = bx + rx;
        ty = by + ry;
    };
    // The block's gap as the dimension command takes it, for a line and a
    // text of these turns; a block too long for the line stands where the
    // command's pointer would put it: on the line, from its middle.
    const auto measure = [&](double length, double line_turn, double text_turn) {
        dist = length;
        if (reformat) my_real2str(dist, s);
        n = static_cast<int>(std::strlen(s));
        cells = value_chars >= 0 ? std::min(value_chars, n) : n;
        nb = std::max(value_chars >= 0 ? std::max(n, cells + widen) : n + widen, under);
        gap = dim_gap_half(dim_block_length(w, nb), dim_block_height(row.mode, row.equal, h), text_turn - line_turn);
        fits = dim_block_fits(gap, dist, 0);
        above = dim_number_across(row, broken, fits) * h;
    };
    const auto block = [&] { return fits || broken ? dim_text_length(w, nb) : 0.0; };
    // The second point in the dimension's own frame.
    double qpx = 0, qpy = 0;
    api_rotcoor(qx - px, qy - py, -rho, &qpx, &qpy);
    qpx += px;
    qpy += py;

    if (!(bits & (dim_horizontal | dim_vertical))) {
        // Laid out from the left end so the text reads from left to right.
        const bool from_p = px < qx || (px == qx && py <= qy);
        const double bx = from_p ? px : qx, by = from_p ? py : qy;
        const double o2 = from_p ? o : -o;
        const double theta = from_p ? api_getangle(qx - px, qy - py) : api_getangle(px - qx, py - qy);
        measure(std::sqrt(a * a + b * b), theta, theta);
        const double along = dist / 2 - block() / 2;
        const double across = o2 + above;
        place(bx, by, along, across, theta);
        trot = theta;
    }
    if (bits & dim_horizontal) {
        measure(std::fabs(a), rho, rho);
        const double along = px >= qpx ? -(dist / 2 + block() / 2) : dist / 2 - block() / 2;
        const double across = o + above;
        place(px, py, along, across, rho);
        trot = rho;
    }
    if (bits & dim_vertical) {
        measure(std::fabs(b), rho + quarter_turn, rho == 0 || t0 == 0 ? t0 : rho - quarter_turn);
        const double l = block();
        if (rho == 0) {
            const double yp = py >= qpy ? -(dist / 2 + l / 2) : dist / 2 - l / 2;
            const double xp = o - above;
            tx = px + xp;
            ty = py + yp;
        } else {
            const double along = py >= qpy ? l / 2 - dist / 2 : dist / 2 + l / 2;
            const double across = o + above;
            place(px, py, across, along, rho);
            if (t0 != 0) trot = rho - quarter_turn;
        }
    }

    put_record_text(t, s);
    put_f64(t, mrec::ref_x, tx);
    put_f64(t, mrec::ref_y, ty);
    put_f64(t, mrec::rotation, trot);
    rewrite_object(text, t);
    for (int k = 0; k < tols; ++k) {
        unsigned char r[module_record_bytes];
        if (!api_get_objrecord(tol[k].index, r)) continue;
        const double u = tol[k].u > eps ? 1.5 * w * cells + 0.5 * w + (tol[k].u - first_beside) : tol[k].u;
        double rx = 0, ry = 0;
        api_rotcoor(u, tol[k].v, trot, &rx, &ry);
        put_f64(r, mrec::ref_x, tx + rx);
        put_f64(r, mrec::ref_y, ty + ry);
        put_f64(r, mrec::rotation, trot);
        rewrite_object(tol[k].index, r);
    }

    if (!api_get_objrecord(dim, d)) return;
    std::uint16_t mode = get_u16(d, mrec::dim_mode);
    if (adjust) {
        if (dim_text_length(w, n + 2) > dist)
            mode ^= dim_outside;
        else
            mode &= static_cast<std::uint16_t>(~dim_outside);
    }
    // As the command keeps it: the block's gap, none for one that does not fit.
    put_f64(d, mrec::dim_gap_half, fits || broken ? gap : 0);
    if (mode & dim_broken) put_f64(d, mrec::dim_gap_centre, dist / 2);
    put_u16(d, mrec::dim_mode, mode);
    rewrite_object(dim, d);
    api_show_object(1, text);
    for (int k = 0; k < tols; ++k) api_show_object(1, tol[k].index);
}

}  // namespace drav
