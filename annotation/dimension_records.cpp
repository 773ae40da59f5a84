#include "annotation/dimension_records.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "base/dimension_texts.h"
#include "store/files.h"
#include "store/record_store.h"
#include "store/records.h"

namespace drav {

namespace {

// The texts of one dimension: a number, a value and two signs, a suffix.
constexpr int most_texts = 5;
constexpr double pi = std::numbers::pi;

struct Rec : DimText {
    int kind = 0;  // 0: no live object there
    double dx = 0, dy = 0;
};

Rec at(int i) {
    Rec r;
    if (i < first_object_slot || i >= number_of_objects) return r;
    get_info(static_cast<std::int16_t>(i));
    if (!is_live_object(info)) return r;
    r.kind = obj_kind(info);
    r.x = rec_f64(info, obj::ref_x);
    r.y = rec_f64(info, obj::ref_y);
    r.rot = rec_f64(info, obj::rotation);
    if (r.kind == ok_line) {
        r.dx = rec_f64(info, line::dx);
        r.dy = rec_f64(info, line::dy);
    } else if (r.kind == ok_text) {
        r.text = true;
        r.h = rec_f32(info, text::char_height);
        r.w = rec_f32(info, text::char_width);
        const int n = std::min(text_count(info), text::max_inline);
        const auto* c = reinterpret_cast<const char*>(info.b + text::chars);
        r.s.assign(c, static_cast<std::size_t>(std::find(c, c + n, '\0') - c));
    }
    return r;
}

bool same(double a, double b, double scale) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, scale); }

// The last record of the linear or angular dimension d: its texts follow it.
int linear_last(int d) {
    const DimText next[] = {at(d + 2), at(d + 3), at(d + 4)};
    return d + 1 + (at(d + 1).text ? dim_tolerances_after(at(d + 1), next, 3) : -1);
}

RecordSpan linear_span(int d) { return {static_cast<std::int16_t>(d), static_cast<std::int16_t>(linear_last(d))}; }

// The first of the texts that a radial (with its suffix in a tolerance
// mode) or datum dimension stores just before its lines at `lines`;
// `lines` when they are not there.
int texts_before(int lines, bool radial) {
    int k = lines - 1;
    const Rec last = at(k);
    if (!last.text) return lines;
    const bool suffix = radial && (last.s == " R" || last.s == " DIA");
    if (suffix) --k;
    for (const auto& row : dim_tolerance_kinds) {
        if (!row.texts) continue;
        const int number = k - row.texts;
        DimText next[3];
        for (int j = 0; j < row.texts; ++j) next[j] = at(number + 1 + j);
        if (row.known(at(number), next, row.texts)) return number;
    }
    if (suffix || !at(k).text) return lines;
    return k;
}

// Radius line and the diameter's other half (when stored) from the centre,
// the leader from its outer end to the circle, the horizontal shoulder from
// that same end: c lines from `lines`.
bool radial_lines(int lines, int c) {
    Rec l[4];
    for (int k = 0; k < c; ++k) {
        l[k] = at(lines + k);
        if (l[k].kind != ok_line) return false;
    }
    const Rec& leader = l[c - 2];
    const Rec& shoulder = l[c - 1];
    const double scale = std::fabs(leader.x) + std::fabs(leader.y) + std::hypot(leader.dx, leader.dy);
    if (!same(shoulder.dy, 0, scale) || !same(shoulder.x, leader.x, scale) || !same(shoulder.y, leader.y, scale))
        return false;
    if (c >= 3 &&
        (!same(l[0].x + l[0].dx, leader.x + leader.dx, scale) || !same(l[0].y + l[0].dy, leader.y + leader.dy, scale)))
        return false;
    if (c == 4 && (!same(l[1].x, l[0].x, scale) || !same(l[1].y, l[0].y, scale))) return false;
    return true;
}

// A datum's leader runs level with its text's middle (or, turned a quarter,
// beside it).
bool datum_leader(int first, int lines) {
    const Rec leader = at(lines);
    if (leader.kind != ok_line) return false;
    const double scale = std::fabs(leader.x) + std::fabs(leader.y) + std::hypot(leader.dx, leader.dy);
    for (int i = first; i < lines; ++i) {
        const Rec t = at(i);
        if (same(leader.dy, 0, scale) && same(t.rot, 0, 1) && same(t.y + t.h / 2, leader.y, scale)) return true;
        if (same(leader.dx, 0, scale) && same(t.rot, pi / 2, 1) && same(t.x - t.h / 2, leader.x, scale)) return true;
    }
    return false;
}

// The radial or datum dimension whose lines begin at `lines`, n among its records.
bool texts_and_lines(int lines, int n, RecordSpan* span) {
    const int radial_first = texts_before(lines, true);
    for (int c = 4; c >= 2 && radial_first < lines; --c) {
        if (n < lines + c && radial_lines(lines, c)) {
            *span = {static_cast<std::int16_t>(radial_first), static_cast<std::int16_t>(lines + c - 1)};
            return true;
        }
    }
    const int first = texts_before(lines, false);
    if (first < lines && n <= lines && datum_leader(first, lines)) {
        *span = {static_cast<std::int16_t>(first), static_cast<std::int16_t>(lines)};
        return true;
    }
    return false;
}

}  // namespace

RecordSpan dimension_records(std::int16_t n) {
    const RecordSpan alone{n, n};
    const Rec r = at(n);
    if (r.kind == ok_lindim || r.kind == ok_angdim) return linear_span(n);
    RecordSpan span = alone;
    if (r.kind == ok_text) {
        for (int i = n - 1; i >= n - most_texts + 1; --i) {
            const int k = at(i).kind;
            if (k == ok_lindim || k == ok_angdim) {
                span = linear_span(i);
                if (span.last >= n) return span;
                break;
            }
            if (k != ok_text) break;
        }
        int lines = n + 1;
        while (lines - n < most_texts && at(lines).kind == ok_text) ++lines;
        if (at(lines).kind == ok_line && texts_and_lines(lines, n, &span) && span.first <= n) return span;
        return alone;
    }
    if (r.kind == ok_line) {
        int lines = n;
        while (n - lines < 3 && at(lines - 1).kind == ok_line) --lines;
        if (at(lines - 1).kind == ok_text && texts_and_lines(lines, n, &span)) return span;
    }
    return alone;
}

}  // namespace drav
