/*
 * Recognises the tolerance texts stored after a dimension's number by their text, rotation and
 * position relative to that number, and holds the table of tolerance kinds with the box and gap
 * geometry used to lay them out. dim_tolerance_kind tries each table row in order through its
 * `known` test. Those tests apply dim_signs, dim_bare_signs or dim_limits to the following texts
 * through nth, where a text past `count` counts as a dead one. dim_limits reads its expected
 * offset back from the limits row.
 */
#include "base/dimension_texts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace drav {

namespace {

bool turned_alike(const DimText& a, const DimText& b) {
    // Rotations are compared modulo a full turn: 0 and 2π match, within 1e-6.
    return std::fabs(std::remainder(a.rot - b.rot, 2 * std::numbers::pi)) <= 1e-6;
}

// Where t stands from `from`, along and across from's direction.
void offset(const DimText& from, const DimText& t, double* along, double* across) {
    // The offset is rotated into `from`'s frame: with from.rot = π/2, a text 3 units straight
    // above gives along 3 and across 0.
    const double ex = t.x - from.x, ey = t.y - from.y;
    *along = ex * std::cos(from.rot) + ey * std::sin(from.rot);
    *across = ey * std::cos(from.rot) - ex * std::sin(from.rot);
}

}  // namespace

bool dim_signs(const DimText& number, const DimText& plus, const DimText& minus) {
    if (!number.text || !plus.text || !minus.text || !plus.s.starts_with('+') || !minus.s.starts_with('-'))
        return false;
    // Slack is 1% of the number's height.
    const double h = number.h, slack = 0.01 * h;
    if (h <= 0 || !turned_alike(number, plus) || !turned_alike(number, minus)) return false;
    double pu = 0, pv = 0, mu = 0, mv = 0;
    offset(number, plus, &pu, &pv);
    offset(number, minus, &mu, &mv);
    // Each character is 1.5 widths: with w = 1 and "12.5", cell is 1.5 and past_end is 7.5.
    const double cell = 1.5 * number.w, past_end = cell * static_cast<double>(number.s.size()) + cell;
    // The minus must share the plus's along position; the plus must be above the line within (0,
    // h] and the minus below it within [−h, 0).
    return pu >= -slack && pu <= past_end + slack && std::fabs(mu - pu) <= slack && pv > 0 && pv <= h + slack &&
           mv < 0 && mv >= -h - slack;
}

bool dim_bare_signs(const DimText& number, const DimText& plus, const DimText& minus) {
    return dim_signs(number, plus, minus) && plus.s == "+" && minus.s == "-";
}

bool dim_limits(const DimText& up, const DimText& low) {
    // An all-blank or empty lower text fails `numeric`, since find_first_not_of then gives npos.
    if (!up.text || !low.text || up.s.empty()) return false;
    const auto numeric = [](const std::string& t) {
        const auto i = t.find_first_not_of(' ');
        return i != std::string::npos && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '-' || t[i] == '.');
    };
    // Unlike dim_signs, the rotations are compared directly, not modulo a turn; the heights must
    // match within 0.1%.
    if (!numeric(up.s) || !numeric(low.s) || std::fabs(up.rot - low.rot) > 1e-6 || up.h <= 0 ||
        std::fabs(up.h - low.h) > 1e-3 * up.h)
        return false;
    double along = 0, across = 0;
    offset(up, low, &along, &across);
    // The limits row's v is −1.5: with h = 2, the lower text must be 3 across, within 0.02, and
    // within 0.02 along. Taking the absolute value accepts either side.
    const double under = dim_tolerance_row(DimTolerance::limits).text[0].v * up.h;
    return std::fabs(along) <= 0.01 * up.h && std::fabs(std::fabs(across) - std::fabs(under)) <= 0.01 * up.h;
}

namespace {

const DimText& nth(const DimText* next, int count, int k) {
    static const DimText none;
    // Past `count`, the default DimText is returned, whose `text` is false, so every test fails
    // instead of reading beyond the array.
    return k < count ? next[k] : none;
}

// The none row never matches, so it is reached only as the fallback.
bool no_texts(const DimText&, const DimText*, int) { return false; }
bool signs_after(const DimText& number, const DimText* next, int count) {
    // Exactly "+" and "-" as the first two texts are rejected here.
    return dim_signs(number, nth(next, count, 0), nth(next, count, 1)) &&
           !dim_bare_signs(number, nth(next, count, 0), nth(next, count, 1));
}
bool bare_signs_after(const DimText& number, const DimText* next, int count) {
    // A live value first, then the bare signs as the second and third texts.
    return nth(next, count, 0).text && dim_bare_signs(number, nth(next, count, 1), nth(next, count, 2));
}
bool limit_under(const DimText& up, const DimText* next, int count) { return dim_limits(up, nth(next, count, 0)); }

}  // namespace

// clang-format off
const DimToleranceKind dim_tolerance_kinds[4] = {
    {DimTolerance::none, 0, false, -1, 0, {}, 1, 1, 0, no_texts},
    // "+" and the upper value over "-" and the lower, after the number.
    {DimTolerance::signs, 1, false, -1, 2,
     {{0, 1, 0.5, 0.75, 1, nullptr}, {1, 1, 0.5, -0.75, 1, nullptr}}, 1, 1.75, 0, signs_after},
    // The one value after a small plus over a small minus.
    {DimTolerance::bare_signs, 1, true, -1, 3,
     {{2, 1, 1.5, 0, 1, nullptr}, {0, 1, 0.5, 0.3333, 0.6667, "+"}, {1, 1, 0.5, -0.3333, 0.6667, "-"}},
     1, 1, 0, bare_signs_after},
    // The upper limit in the number's place, the lower straight under it;
    // the pair stands on the line's middle whether it breaks the line or not.
    {DimTolerance::limits, 2, false, 0, 1, {{1, 0, 0, -1.5, 1, nullptr}}, 2.5, 0, 1.5, limit_under},
};
// clang-format on

const DimToleranceKind& dim_tolerance_row(DimTolerance kind) {
    for (const auto& row : dim_tolerance_kinds)
        if (row.kind == kind) return row;
    // An unknown kind falls back to the none row.
    return dim_tolerance_kinds[0];
}

const DimToleranceKind& dim_tolerance_written(int mode, bool equal) {
    for (const auto& row : dim_tolerance_kinds)
        if (row.mode == mode && row.equal == (mode == 1 && equal)) return row;
    return dim_tolerance_kinds[0];
}

double dim_number_across(const DimToleranceKind& row, bool broken, bool fits) {
    if (!broken && !fits) return row.first_row;
    // For example, the limits row unbroken and fitting gives 1.5 − 1.25 + 1 = 1.25, and broken
    // gives −0.25; the signs row gives −0.875 either way.
    const double middle = broken ? 0 : row.off_line;
    return middle - row.rows / 2 + row.first_row;
}

// For example, w = 1 and 4 cells give 1 × (6 − 0.5) + 1 = 6.5.
double dim_block_length(double w, double cells) { return w * (1.5 * cells - 0.5) + w; }

double dim_block_height(int tol_mode, bool equal, double h) { return (tol_mode == 0 || equal ? 2 : 3) * h; }

double dim_gap_half(double length, double height, double turn) {
    // A side parallel to the line is never crossed.
    const double c = std::fabs(std::cos(turn)), s = std::fabs(std::sin(turn));
    // For example, length 6, height 2 and turn 0 give min(3, HUGE_VAL) = 3.
    const double across_ends = c > 0 ? length / (2 * c) : HUGE_VAL;
    const double across_rows = s > 0 ? height / (2 * s) : HUGE_VAL;
    return std::min(across_ends, across_rows);
}

// For example, gap_half 3, length 10 and slack 1 give 6 ≤ 8, so the block fits.
bool dim_block_fits(double gap_half, double length, double slack) { return 2 * gap_half <= length - 2 * slack; }

DimTolerance dim_tolerance_kind(const DimText& number, const DimText* next, int count) {
    if (!number.text) return DimTolerance::none;
    // The first row whose test passes wins.
    for (const auto& row : dim_tolerance_kinds)
        if (row.known(number, next, count)) return row.kind;
    return DimTolerance::none;
}

int dim_tolerance_texts(DimTolerance kind) { return dim_tolerance_row(kind).texts; }

int dim_tolerances_after(const DimText& number, const DimText* next, int count) {
    return dim_tolerance_texts(dim_tolerance_kind(number, next, count));
}

}  // namespace drav
