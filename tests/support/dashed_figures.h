// Circles, ellipses and arcs in style 3 of "3 d1 m0.5" (a dash and its gap
// 1.5 units), and the breaks in their ink sampled along the figure.
#pragma once

#include <cmath>
#include <functional>
#include <numbers>

namespace drav::test {

struct DashedFigure {
    const char* what;
    double cx, cy, r1, r2, rot, begin, end;  // begin = end: a whole figure
    double length;                           // along the figure, worked out by hand
};

constexpr const char* dashed_figure_style = "3 d1 m0.5\n";
constexpr double dashed_figure_period = 1.5;

// An ellipse's perimeter by Ramanujan's approximation.
inline double ellipse_length(double a, double b) {
    return std::numbers::pi * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
}

// How often the ink stops along the figure, `inked` answering for a world
// point whether ink lies there.
inline int ink_breaks(const DashedFigure& f, const std::function<bool(double, double)>& inked) {
    const double turn = f.begin == f.end ? 2 * std::numbers::pi : f.end - f.begin;
    constexpr int samples = 3000;
    int breaks = 0;
    bool was = false;
    for (int k = 0; k <= samples; ++k) {
        const double t = f.begin + turn * k / samples;
        const double ex = f.r1 * std::cos(t), ey = f.r2 * std::sin(t);
        const bool here = inked(f.cx + ex * std::cos(f.rot) - ey * std::sin(f.rot),
                                f.cy + ex * std::sin(f.rot) + ey * std::cos(f.rot));
        if (was && !here) ++breaks;
        was = here;
    }
    return breaks;
}

// One break for each dash that fits, give or take the one cut at the end.
inline void expect_dash_breaks(const DashedFigure& f, int breaks) {
    const int periods = static_cast<int>(f.length / dashed_figure_period);
    EXPECT_GE(breaks, periods - 1) << f.what;
    EXPECT_LE(breaks, periods + 1) << f.what;
}

// The same wide figures in style 3 on screen and on paper: each draws
// solid, since a band of strokes shows no dashes. A line runs from (x, y)
// by (a, b); the others are whole ellipses of radii a and b.
struct WideFigure {
    const char* what;
    bool line;
    double x, y, a, b, rot;
};
constexpr WideFigure wide_dashed_figures[] = {
    {"slanted line", true, 3.2, 2.1, 11.3, 5.4, 0},
    {"circle", false, 9.3, 5.2, 3.7, 3.7, 0},
    {"turned ellipse", false, 11.4, 4.9, 4.5, 2.5, std::numbers::pi / 6},
};
constexpr int wide_dashed_width = 3;

// Ink all along the figure's middle, the figure taken k times larger.
inline void expect_solid(const WideFigure& f, double k, const std::function<bool(double, double)>& inked) {
    int breaks = 0, dry = 0;
    if (f.line) {
        constexpr int samples = 3000;
        bool was = false;
        for (int i = 0; i <= samples; ++i) {
            const double t = static_cast<double>(i) / samples;
            const bool here = inked(k * (f.x + t * f.a), k * (f.y + t * f.b));
            if (was && !here) ++breaks;
            dry += !here;
            was = here;
        }
    } else {
        const DashedFigure d{f.what, k * f.x, k * f.y, k * f.a, k * f.b, f.rot, 0, 0, 0};
        breaks = ink_breaks(d, inked);
        dry = inked(d.cx + d.r1 * std::cos(d.rot), d.cy + d.r1 * std::sin(d.rot)) ? 0 : 1;
    }
    EXPECT_EQ(breaks, 0) << f.what;
    EXPECT_EQ(dry, 0) << f.what;
}

}  // namespace drav::test
