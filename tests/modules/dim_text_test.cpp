// The dimension modules' own text: the length in the drawing's dimension
// format, and the text object put back in the middle of its dimension.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "modules/lib/dim_text.h"
#include "tests/modules/dim_fixture.h"

using namespace drav;
using namespace drav::test;

namespace {

using DimText = DimModules;

struct Placed {
    double x, y, rot;
};

Placed text_place(int t) {
    const ObjectRec r = DimModules::rec(t);
    return {rec_f64(r, obj::ref_x), rec_f64(r, obj::ref_y), rec_f64(r, obj::rotation)};
}

constexpr double pi = 3.14159265358979323846;

// The point (x0, y0) + (u, v) turned by r, and the text's rotation.
Placed at(double x0, double y0, double u, double v, double r, double rot) {
    return {x0 + u * std::cos(r) - v * std::sin(r), y0 + u * std::sin(r) + v * std::cos(r), rot};
}

TEST_F(DimText, EachOrientationPlacesItsKeptTextInTheMiddle) {
    struct Case {
        DimSpec dim;
        Placed want;
    };
    const double slant = std::atan2(4.0, 3.0);
    // w 0.1 and h 0.125 throughout: L(n) = 0.1 (1.5 n - 0.5).
    const Case cases[] = {
        // Second point left of the first: from Q (0,0), offset -2; 5 - 0.35 along, -2 + 0.0625 across.
        {{10, 0, 0, -10, 0, 2, 0, "10.00"}, {4.65, -1.9375, 0}},
        // The same in the line: h / 2 below it.
        {{10, 0, 0, -10, 0, 2, 16, "10.00"}, {4.65, -2.0625, 0}},
        // Horizontal of (3, 4): 1.5 - 0.275 along, 1 + 0.0625 across.
        {{0, 0, 0, 3, 4, 1, 1, "3.00"}, {1.225, 1.0625, 0}},
        // Slanted aligned from (1,1) to (4,5): (2.45, 1.0625) turned by its angle.
        {{1, 1, 0, 3, 4, 1, 0, "5"}, {1 + 0.62, 1 + 2.5975, slant}},
        // Vertical downwards, unturned: x o - h/2, y -(2 + 0.05); its rotation kept.
        {{2, 1, 0, 0, -4, 3, 2, "4", 0.1, 0.125, 0.25}, {4.9375, -1.05, 0.25}},
        // Vertical downwards in its own frame, turned 0.5, its text turned: across o + h/2,
        // along L(1)/2 - 2, from P turned by 0.5; the text a quarter turn back from 0.5.
        {{-3, 2, 0.5, 1.5, -4, 1.2, 2, "4", 0.1, 0.125, 0.25}, at(-3, 2, 1.2625, 0.05 - 2, 0.5, 0.5 - pi / 2)},
        // Vertical upwards in the line, turned -0.4, its text upright: across o - h/2,
        // along 1.5 + L(1)/2; the rotation stays 0.
        {{5, -6, -0.4, -2, 3, -0.8, 18, "3"}, at(5, -6, -0.8625, 1.55, -0.4, 0)},
        // Horizontal turned 2.2, the second point behind the first: -(1.5 + L(4)/2) along,
        // o + h/2 across, from P turned by 2.2.
        {{-1, -1, 2.2, -3, 2, 0.7, 1, "3.00"}, at(-1, -1, -1.775, 0.7625, 2.2, 2.2)},
    };
    for (const Case& c : cases) {
        const int d = add_dim(c.dim);
        in_module([&] { updateDimText(static_cast<std::int16_t>(d), 0, 0); });
        const Placed got = text_place(d + 1);
        EXPECT_NEAR(got.x, c.want.x, 1e-6) << c.dim.text << " bits " << c.dim.bits;
        EXPECT_NEAR(got.y, c.want.y, 1e-6) << c.dim.text << " bits " << c.dim.bits;
        EXPECT_NEAR(got.rot, c.want.rot, 1e-12) << c.dim.text;
        EXPECT_EQ(text_of(d + 1), c.dim.text);
    }
}

TEST_F(DimText, ATextInTheLineSetsTheGapAroundIt) {
    const int d = add_dim({10, 0, 0, -10, 0, 2, 16, "10.00"});
    in_module([&] { updateDimText(static_cast<std::int16_t>(d), 0, 0); });
    EXPECT_DOUBLE_EQ(f64(d, ldim::text_pos), 5);
    // Half the box the dimension command measures "10.00" by: L(5) and a width.
    EXPECT_NEAR(f64(d, ldim::half_gap), 0.75 * 5 * 0.1 + 0.025, 1e-7);
}

TEST_F(DimText, TheMarkersGoOutsideByTheFitOfTheText) {
    struct Case {
        double length;
        std::uint16_t bits, want;
    };
    // "ABCD", w 1: L(6) = 8.5 is more than 5, so bit 5 turns over; 10 holds it, bit 5 clear.
    const Case cases[] = {{5, 0, 32}, {5, 32, 0}, {10, 32, 0}, {10, 0, 0}};
    for (const Case& c : cases) {
        const int d = add_dim({0, 0, 0, c.length, 0, 1, c.bits, "ABCD", 1, 1});
        in_module([&] { updateDimText(static_cast<std::int16_t>(d), 0, 1); });
        EXPECT_EQ(mode_of(d) & 32, c.want) << c.length << " " << c.bits;
        EXPECT_EQ(text_of(d + 1), "ABCD");
    }
}

TEST_F(DimText, ReformatWritesTheMeasuredLengthInTheDimensionFormat) {
    const int d = add_dim({3, -2, 0.5, 6, 8, 1, 0, "old"});
    in_module([&] { updateDimText(static_cast<std::int16_t>(d), 1, 0); });
    EXPECT_EQ(text_of(d + 1), "10.00");
    EXPECT_NEAR(text_place(d + 1).rot, 0.5 + std::atan2(8.0, 6.0), 1e-12);
}

TEST_F(DimText, NumberFormatFollowsTheDrawingsUnits) {
    struct Case {
        std::int16_t units;
        int format, precision;
        double value;
        const char* want;
    };
    const Case cases[] = {
        {3, 2, 0, 30, "2'-6\""},     // inch drawing, feet and inches
        {1, 0, 3, 2.5, "2.500"},     // inch drawing, decimals
        {6, 1, 2, 2.5625, "30.3/4\""},  // foot drawing, inch fractions in quarters
        {6, 0, 1, 2.26, "2.3"},      // foot drawing, decimal feet rounded to one place
        {8, 2, 2, 25.4, "25.40"},    // millimetres: decimals whatever the format
        {8, 1, 1, 12.26, "12.3"},
    };
    add_dim({0, 0, 0, 1, 0, 0, 0, "1"});  // a drawing with objects keeps its units family
    for (const Case& c : cases) {
        units_defs.units_code = c.units;
        set_dim_format(c.format, c.precision);
        const std::int16_t precision = api_get_decimalprecision(1);
        char out[256] = {};
        in_module([&] { my_real2str(c.value, out); });
        EXPECT_STREQ(out, c.want) << c.units << " " << c.format;
        std::int16_t units = 0;
        api_get_drawingunits(&units);
        EXPECT_EQ(units, c.units);
        EXPECT_EQ(api_get_decimalprecision(1), precision);
    }
}

TEST_F(DimText, AMetricDrawingWithoutObjectsKeepsItsDecimals) {
    units_defs.units_code = 8;
    set_dim_format(1, 1);
    char out[256] = {};
    in_module([&] { my_real2str(12.26, out); });
    EXPECT_STREQ(out, "12.3");
    std::int16_t units = 0;
    api_get_drawingunits(&units);
    EXPECT_EQ(units, 8);
}

TEST_F(DimText, FeetAndInchesAreReportedAsFour) {
    for (int f : {0, 1, 2}) {
        set_dim_format(f, 5);
        std::int16_t format = -1, precision = -1;
        getDimUnits(&format, &precision);
        EXPECT_EQ(format, f == 2 ? 4 : f);
        EXPECT_EQ(precision, 5);
    }
}

}  // namespace
