#include "base/dimension_texts.h"

#include <cctype>
#include <cmath>
#include <numbers>

namespace drav {

namespace {

bool turned_alike(const DimText& a, const DimText& b) {
    return std::fabs(std::remainder(a.rot - b.rot, 2 * std::numbers::pi)) <= 1e-6;
}

// Where t stands from `from`, along and across from's direction.
void offset(const DimText& from, const DimText& t, double* along, double* across) {
    const double ex = t.x - from.x, ey = t.y - from.y;
    *along = ex * std::cos(from.rot) + ey * std::sin(from.rot);
    *across = ey * std::cos(from.rot) - ex * std::sin(from.rot);
}

}  // namespace

bool dim_signs(const DimText& number, const DimText& plus, const DimText& minus) {
    if (!number.text || !plus.text || !minus.text || !plus.s.starts_with('+') || !minus.s.starts_with('-'))
        return false;
    const double h = number.h, slack = 0.01 * h;
    if (h <= 0 || !turned_alike(number, plus) || !turned_alike(number, minus)) return false;
    double pu = 0, pv = 0, mu = 0, mv = 0;
    offset(number, plus, &pu, &pv);
    offset(number, minus, &mu, &mv);
    const double cell = 1.5 * number.w, past_end = cell * static_cast<double>(number.s.size()) + cell;
    return pu >= -slack && pu <= past_end + slack && std::fabs(mu - pu) <= slack && pv > 0 && pv <= h + slack &&
           mv < 0 && mv >= -h - slack;
}

bool dim_bare_signs(const DimText& number, const DimText& plus, const DimText& minus) {
    return dim_signs(number, plus, minus) && plus.s == "+" && minus.s == "-";
}

bool dim_limits(const DimText& up, const DimText& low) {
    if (!up.text || !low.text || up.s.empty()) return false;
    const auto numeric = [](const std::string& t) {
        const auto i = t.find_first_not_of(' ');
        return i != std::string::npos && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '-' || t[i] == '.');
    };
    if (!numeric(up.s) || !numeric(low.s) || std::fabs(up.rot - low.rot) > 1e-6 || up.h <= 0 ||
        std::fabs(up.h - low.h) > 1e-3 * up.h)
        return false;
    double along = 0, across = 0;
    offset(up, low, &along, &across);
    return std::fabs(along) <= 0.01 * up.h && std::fabs(std::fabs(across) - 1.5 * up.h) <= 0.01 * up.h;
}

DimTolerance dim_tolerance_kind(const DimText& number, const DimText* next, int count) {
    const DimText none;
    const auto at = [&](int k) -> const DimText& { return k < count ? next[k] : none; };
    if (!number.text) return DimTolerance::none;
    if (dim_signs(number, at(0), at(1)) && !dim_bare_signs(number, at(0), at(1))) return DimTolerance::signs;
    if (at(0).text && dim_bare_signs(number, at(1), at(2))) return DimTolerance::bare_signs;
    if (dim_limits(number, at(0))) return DimTolerance::limits;
    return DimTolerance::none;
}

int dim_tolerance_texts(DimTolerance kind) {
    switch (kind) {
    case DimTolerance::signs: return 2;
    case DimTolerance::bare_signs: return 3;
    case DimTolerance::limits: return 1;
    case DimTolerance::none: break;
    }
    return 0;
}

int dim_tolerances_after(const DimText& number, const DimText* next, int count) {
    return dim_tolerance_texts(dim_tolerance_kind(number, next, count));
}

}  // namespace drav
