#include "base/dimension_texts.h"

#include <cctype>
#include <cmath>

namespace drav {

bool dim_signs(const DimText& plus, const DimText& minus) {
    return plus.text && minus.text && plus.s.starts_with('+') && minus.s.starts_with('-');
}

bool dim_bare_signs(const DimText& plus, const DimText& minus) {
    return dim_signs(plus, minus) && plus.s == "+" && minus.s == "-";
}

bool dim_limits(const DimText& up, const DimText& low) {
    if (!up.text || !low.text || up.s.empty() || up.s.size() != low.s.size()) return false;
    const auto numeric = [](const std::string& t) {
        const auto i = t.find_first_not_of(' ');
        return i != std::string::npos && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '-' || t[i] == '.');
    };
    if (!numeric(up.s) || !numeric(low.s) || std::fabs(up.rot - low.rot) > 1e-6 || up.h <= 0 ||
        std::fabs(up.h - low.h) > 1e-3 * up.h)
        return false;
    const double ex = up.x - low.x, ey = up.y - low.y;
    const double along = ex * std::cos(up.rot) + ey * std::sin(up.rot);
    const double across = ey * std::cos(up.rot) - ex * std::sin(up.rot);
    return std::fabs(along) <= 0.01 * up.h && std::fabs(std::fabs(across) - 1.5 * up.h) <= 0.01 * up.h;
}

int dim_tolerances_after(const DimText& number, const DimText* next, int count) {
    const DimText none;
    const auto at = [&](int k) -> const DimText& { return k < count ? next[k] : none; };
    if (!number.text) return 0;
    if (dim_signs(at(0), at(1)) && !dim_bare_signs(at(0), at(1))) return 2;
    if (at(0).text && dim_bare_signs(at(1), at(2))) return 3;
    if (dim_limits(number, at(0))) return 1;
    return 0;
}

}  // namespace drav
