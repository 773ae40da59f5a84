/*
 * Tests the text-to-number parsers: plain reals, architectural lengths, angles and bearings,
 * 16-bit integers, range checks, the get_value scanner and the two field alerts. Each test starts
 * from an inch-fraction drawing set up by the fixture, because the length parsers read the global
 * units record and it would otherwise carry over between tests. Most tests drive a parser with a
 * table of texts and expected results. A refused text must leave the output as it was, so outputs
 * are seeded with a sentinel before each call. The locale test switches the process locale row by
 * row and first checks the live localeconv separators against its table.
 */
#include "store/parse.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

#include "base/messages.h"
#include "store/settings.h"
#include "store/units.h"
#include "tests/support/comma_locale.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

// Long digit runs overflow any length limit; digits300 is also a finite but absurd angle further
// down.
const std::string digits300(300, '7');
const std::string digits400(400, '9');

// No table expects this value, so a refused parse that wrote into its output still shows up.
constexpr double untouched = 4242.0;

// When ok is false, want is ignored.
struct RealCase {
    std::string text;
    bool ok;
    double want;
};

// Expects 1 for accepted and 0 for refused texts. The tolerance scales with max(1, |want|), so it
// is absolute near zero and relative above 1; for want 9999999 and tol 1e-12 it allows about 1e-5.
void check_reals(const char* what, int (*parse)(const char*, double*),
                 std::initializer_list<RealCase> cases, double tol = 1e-12) {
    for (const auto& c : cases) {
        // Reseeded for every row, so an earlier success cannot hide a later refusal.
        double v = untouched;
        const int r = parse(c.text.c_str(), &v);
        EXPECT_EQ(r, c.ok ? 1 : 0) << what << " \"" << c.text << "\"";
        if (c.ok)
            EXPECT_NEAR(v, c.want, tol * std::max(1.0, std::fabs(c.want))) << what << " \"" << c.text << "\"";
        else
            EXPECT_EQ(v, untouched) << what << " \"" << c.text << "\" changed the value";
    }
}

class Parse : public testing::Test {
protected:
    // init_worldunits runs before units_defs is reset, and inch fraction is the baseline every
    // length table assumes unless a test changes it.
    void SetUp() override {
        init_worldunits();
        units_defs = UnitsRec{};
        units_defs.units_code = uc_inch_fraction;
    }
    // Static because units_defs is shared global state. Each row of a table calls this, so
    // leftovers from the previous row cannot leak into the next.
    static void drawing_units(int code, int real_unit = 0, double size = 0) {
        units_defs.units_code = static_cast<std::int16_t>(code);
        units_defs.real_unit = static_cast<std::int16_t>(real_unit);
        units_defs.unit_size = size;
    }
};

// Only a leading minus, digits and one point are accepted. There is no plus, space, exponent, hex,
// comma or nan/inf. The edges sit at 9999999 and 1e-7 (accepted) against 10000000 and 1e-8
// (refused), and at 12 characters against 13.
TEST_F(Parse, PlainReals) {
    check_reals("real", str_to_real, {
        {"12.5", true, 12.5},     {"-.5", true, -0.5},        {"5.", true, 5},
        {"0", true, 0},           {"-0", true, 0},            {"9999999", true, 9999999},
        {"1234567.5", true, 1234567.5},  // point at position 7
        {"0.0000001", true, 1e-7},       // exactly the smallest non-zero value
        {"0000000.5", true, 0.5},        // point at position 7
        {"000000000012", true, 12},      // 12 characters
        {".", false, 0},          {"-", false, 0},            {"", false, 0},
        {"1e5", false, 0},        {"123456789.5", false, 0},  // point at position 9
        {"00000000.5", false, 0},  // point at position 8
        {"10000000", false, 0},   {"0.00000001", false, 0},   {"0000000000000", false, 0},
        {"+1", false, 0},         {" 1", false, 0},           {"1 ", false, 0},
        {"1.2.3", false, 0},      {"--1", false, 0},          {"1,5", false, 0},
        {"nan", false, 0},        {"inf", false, 0},          {"0x10", false, 0},
        {digits300, false, 0},
    });
}

// The result is in inches, with a feet mark counting 12. For example, "5'-6.1/2\"" gives 60 + 6 +
// 0.5 = 66.5. A point before a fraction joins it to the whole number, as in "5.3/8" = 5.375. A
// zero denominator, a second feet mark, a feet mark after inches or a fraction, and a bare mark
// are all refused.
TEST_F(Parse, LengthsInAnInchDrawing) {
    // The lambda fixes the kind to unit_length so str_to_unit fits the signature check_reals
    // takes.
    check_reals("length", [](const char* t, double* v) { return str_to_unit(t, v, unit_length); }, {
        {"5'6", true, 66},          {"5'-6.1/2\"", true, 66.5},  {"3/8", true, 0.375},
        {"5.3/8", true, 5.375},     {"5.5'", true, 66},          {"12", true, 12},
        {"-5'6", true, -66},        {"1.5\"", true, 1.5},        {"5'", true, 60},
        {"5'-", true, 60},          {"5'-6", true, 66},          {"7\"", true, 7},
        {"0'", true, 0},
        // Whole inches and a fraction joined by a dash.
        {"6-1/2", true, 6.5},       {"6-1/2\"", true, 6.5},      {"-6-1/2", true, -6.5},
        // One space before a fraction stands for the point, one after the feet mark for the dash.
        {"12'-6 1/2\"", true, 150.5}, {"12'6 1/4", true, 150.25}, {"4 1/2\"", true, 4.5},
        {"6 1/2", true, 6.5},       {"-4 1/2", true, -4.5},      {"3' 4 1/2\"", true, 40.5},
        {"3' 1/2\"", true, 36.5},   {"3' 4", true, 40},
        {"1 000", false, 0},        {"12  6", false, 0},         {"1 2 3/4", false, 0},
        {" 1/2", false, 0},         {"6 1/2 ", false, 0},        {"6 /2", false, 0},
        {"6 1/", false, 0},         {"5.5 1/2", false, 0},       {"6- 1/2", false, 0},
        {"3'  4", false, 0},        {"3' -4", false, 0},         {"6 1/2'", false, 0},
        {"6 1 /2", false, 0},       {"12' 6' 1/2", false, 0},    {"1 1/0", false, 0},
        {"1/0", false, 0},          {"5-6", false, 0},           {"-1/2-", false, 0},
        {"6-1.5/2", false, 0},      {"--1/2", false, 0},         {"5'6-1/2", false, 0},
        {"5'6'", false, 0},         {"5.5'6", false, 0},         {"3/8.5", false, 0},
        {"3/8'", false, 0},         {"5\"6'", false, 0},         {"5-'6", false, 0},
        {"'", false, 0},            {"\"", false, 0},            {"/", false, 0},
        {"", false, 0},             {"-", false, 0},             {"5 6", false, 0},
        {"99999999'", false, 0},    {"1/99999999", false, 0},    {"1234567890123456789", false, 0},
        {digits300, false, 0},      {digits300 + "'", false, 0},
    });
}

// Texts are converted into the drawing's units. Code 4 reads "5'6" as 5.5, so "3\"" gives 3/12 =
// 0.25, while a plain "6" is already in drawing units. Code 8 scales each inch by 25.40005, code 9
// by 0.02540005 and code 11 by 2.540005. Code 0 with real unit 8 and size 2 gives half of the code
// 8 result.
TEST_F(Parse, LengthsFollowTheDrawingUnits) {
    struct Case {
        int code, real_unit;
        double size;
        const char* text;
        double want;
    } cases[] = {
        // Feet shown as feet and inches: typed lengths are in inches.
        {4, 0, 0, "5'6", 5.5},          {4, 0, 0, "6", 6},  // a plain real is in drawing units
        {4, 0, 0, "3\"", 0.25},         {4, 0, 0, "6-1/2", 6.5 / 12},
        // Feet shown as inches: a text ending in a digit is in drawing units.
        {5, 0, 0, "3/8", 0.375},        {5, 0, 0, "3/8\"", 0.03125},
        {5, 0, 0, "6-1/2", 6.5},        {5, 0, 0, "6-1/2\"", 6.5 / 12},
        {5, 0, 0, "1'", 1},
        {2, 0, 0, "5'6", 66},           {3, 0, 0, "5.3/8\"", 5.375},
        {8, 0, 0, "1\"", 25.40005},     {8, 0, 0, "1'", 12 * 25.40005},
        {8, 0, 0, "3/8", 0.375},        {11, 0, 0, "2'", 24 * 2.540005},
        {0, 8, 2, "1\"", 25.40005 / 2}, {0, 0, 0, "1'", 12},
        // A feet mark makes feet and inches in every unit, with or without the closing inch mark.
        {6, 0, 0, "5'6", 5.5},            {6, 0, 0, "5'6\"", 5.5},
        {8, 0, 0, "5'6", 66 * 25.40005},  {8, 0, 0, "5'6\"", 66 * 25.40005},
        {9, 0, 0, "5'6", 66 * 0.02540005}, {9, 0, 0, "5'-6", 66 * 0.02540005},
        {5, 0, 0, "5'6", 5.5},            {11, 0, 0, "-2'3", -27 * 2.540005},
        {0, 8, 2, "5'6", 66 * 25.40005 / 2},
        // A space before the fraction, in every unit family.
        {4, 0, 0, "12'-6 1/2\"", 150.5 / 12}, {4, 0, 0, "6 1/2", 6.5 / 12},
        {5, 0, 0, "6 1/2", 6.5},               {6, 0, 0, "12'6 1/4", 150.25 / 12},
        {8, 0, 0, "4 1/2\"", 4.5 * 25.40005},  {8, 0, 0, "6 1/2", 6.5},
        {9, 0, 0, "3' 4 1/2\"", 40.5 * 0.02540005}, {0, 8, 2, "4 1/2\"", 4.5 * 25.40005 / 2},
    };
    // Each row sets its own units first, since units_defs keeps whatever the previous row left.
    for (const auto& c : cases) {
        drawing_units(c.code, c.real_unit, c.size);
        double v = untouched;
        // ASSERT stops the loop at the first refusal, because the value check after it would
        // compare the sentinel.
        ASSERT_EQ(str_to_unit(c.text, &v, unit_length), 1) << c.text << " code " << c.code;
        EXPECT_NEAR(v, c.want, 1e-12 * std::max(1.0, c.want)) << c.text << " code " << c.code;
    }
    // Within the limits in inches, beyond them in the drawing's units.
    drawing_units(uc_millimetre);
    double v = untouched;
    EXPECT_EQ(str_to_unit("400000'", &v, unit_length), 0);
    EXPECT_EQ(v, untouched);
}

// A typed comma by the desktop's locale: where a comma stands between
// thousands (en_US: point before the decimals, comma between thousands) it
// is refused as any other separator; with a decimal comma (de_DE, fr_FR)
// or no thousands separator at all (C) it is the decimal point.
TEST_F(Parse, ACommaIsTheDecimalPointUnlessTheLocaleGroupsThousandsWithIt) {
    // A NaN column marks a refused text; the loop turns it into an expected 0 return and an
    // untouched value.
    constexpr double no = std::numeric_limits<double>::quiet_NaN();  // refused
    constexpr double inch = 25.40005;                                   // mm
    constexpr double ft = 12 * inch;
    // The feet-and-inches and decimal-feet rows show that an apostrophe between digits stays a
    // feet mark in such drawings even under de_CH.
    constexpr int feet = uc_foot_inches;  // a drawing in feet, shown as feet and inches
    // The first and the last unit of inches and feet.
    constexpr int inches = uc_inch_fraction, decimal_feet = uc_foot_decimal;
    // The expected separators of each locale. They are checked before any row, so a machine whose
    // locale differs fails at once instead of testing the wrong rule.
    const struct {
        const char* name;
        const char* point;
        const char* thousands;
    } locales[] = {{"C", ".", ""},
                   {"en_US.UTF-8", ".", ","},
                   {"de_DE.UTF-8", ",", "."},
                   {"fr_FR.UTF-8", ",", "\u202f"},
                   {"de_CH.UTF-8", ".", "\u2019"}};
    // The want columns follow the order of locales, and rows default to a millimetre drawing. For
    // example, "1'250" is 1 ft plus 250 in = 262 in, giving 262 × 25.40005 mm, or 262/12 in a feet
    // drawing; de_CH refuses it.
    const struct {
        const char* text;
        int kind;
        double want[5];  // C, en_US, de_DE, fr_FR, de_CH
        int units = uc_millimetre;
    } cases[] = {
        {"1,250", unit_length, {1.25, no, 1.25, 1.25, no}},
        {"12,500", unit_length, {12.5, no, 12.5, 12.5, no}},
        {"4000,5", unit_length, {4000.5, no, 4000.5, 4000.5, no}},
        {"-,25", unit_length, {-0.25, no, -0.25, -0.25, no}},
        {"2,5", unit_real, {2.5, no, 2.5, 2.5, no}},
        {"30,5", unit_angle, {30.5, no, 30.5, 30.5, no}},
        {"1,5'", unit_length, {18 * inch, no, 18 * inch, 18 * inch, no}},  // 1.5 ft = 18 in
        // No comma: the same everywhere.
        {"1250", unit_length, {1250, 1250, 1250, 1250, 1250}},
        {"1250.5", unit_length, {1250.5, 1250.5, 1250.5, 1250.5, 1250.5}},
        {"1.25", unit_length, {1.25, 1.25, 1.25, 1.25, 1.25}},
        {"12'-6 1/2\"", unit_length, {150.5 * inch, 150.5 * inch, 150.5 * inch, 150.5 * inch, 150.5 * inch}},
        // An apostrophe between digits may group thousands in de_CH: 1 ft
        // 250.5 in (262.5 in) elsewhere. With no digit after it, or in a
        // drawing in inches or feet, it is the feet mark there too.
        {"1'250.5", unit_length, {262.5 * inch, 262.5 * inch, 262.5 * inch, 262.5 * inch, no}},
        {"1'250", unit_length, {262 * inch, 262 * inch, 262 * inch, 262 * inch, no}},
        {"2'100", unit_length, {124 * inch, 124 * inch, 124 * inch, 124 * inch, no}},
        {"5'6", unit_length, {66 * inch, 66 * inch, 66 * inch, 66 * inch, no}},
        {"5'-6\"", unit_length, {66 * inch, 66 * inch, 66 * inch, 66 * inch, 66 * inch}},
        {"5' 6", unit_length, {66 * inch, 66 * inch, 66 * inch, 66 * inch, 66 * inch}},
        {"5'", unit_length, {ft * 5, ft * 5, ft * 5, ft * 5, ft * 5}},
        {"30'15\"", unit_angle, {30.25 / 60, 30.25 / 60, 30.25 / 60, 30.25 / 60, 30.25 / 60}},  // minutes
        {"1'250.5", unit_length, {262.5 / 12, 262.5 / 12, 262.5 / 12, 262.5 / 12, 262.5 / 12}, feet},
        {"1'250", unit_length, {262.0 / 12, 262.0 / 12, 262.0 / 12, 262.0 / 12, 262.0 / 12}, feet},
        {"5'-6\"", unit_length, {5.5, 5.5, 5.5, 5.5, 5.5}, feet},
        {"5'", unit_length, {5, 5, 5, 5, 5}, feet},
        {"5'6", unit_length, {66, 66, 66, 66, 66}, inches},
        {"5'6", unit_length, {5.5, 5.5, 5.5, 5.5, 5.5}, decimal_feet},
        {"1,250", unit_length, {1.25, no, 1.25, 1.25, no}, feet},
        {"1250.5", unit_length, {1250.5, 1250.5, 1250.5, 1250.5, 1250.5}, feet},
        // Both separators, two commas or a lone comma are no number anywhere.
        {"1,000.5", unit_length, {no, no, no, no, no}},
        {"1.000,5", unit_length, {no, no, no, no, no}},
        {"1,2,3", unit_real, {no, no, no, no, no}},
        {",", unit_real, {no, no, no, no, no}},
        {"1 000", unit_length, {no, no, no, no, no}},
    };
    // l indexes both the locale table and every want array, so adding or reordering a locale means
    // adding or reordering a column in every row.
    for (std::size_t l = 0; l < std::size(locales); ++l) {
        SCOPED_TRACE(locales[l].name);
        // The locale object lives for one iteration; ok() must hold, or the separator checks would
        // test whichever locale was active.
        drav::test::DesktopLocale locale(locales[l].name);
        ASSERT_TRUE(locale.ok());
        // The locale is the one the table assumes.
        ASSERT_STREQ(std::localeconv()->decimal_point, locales[l].point);
        ASSERT_STREQ(std::localeconv()->thousands_sep, locales[l].thousands);
        for (const auto& c : cases) {
            drawing_units(c.units);
            const double want = c.want[l];
            double v = untouched;
            EXPECT_EQ(str_to_unit(c.text, &v, c.kind), std::isnan(want) ? 0 : 1) << c.text << " unit " << c.units;
            // A refused row expects the sentinel. The tolerance scales with the parsed value
            // rather than with want.
            EXPECT_NEAR(v, std::isnan(want) ? untouched : want, 1e-9 * std::max(1.0, std::fabs(v)))
                << c.text << " unit " << c.units;
        }
    }
}

// valid_frac judges only the shape of a text, returning 1 or 0. A double space, a space inside
// digits, a second inch mark or stray letters fail, and empty text passes.
TEST_F(Parse, ShapeOfArchitecturalLengths) {
    struct Case { const char* text; int ok; } cases[] = {
        {"5'-6.1/2\"", 1}, {"5.5'", 1},  {"6-1/2\"", 1}, {"", 1},    {"3/8\"", 1},
        {"5.5'\"", 0},     {"5-6\"", 0}, {"5'6'\"", 0},  {"a\"", 0}, {"5\"\"", 0},
        {"5./8/\"", 0},     {"3' 4 1/2\"", 1}, {"1 000\"", 0}, {"12  6\"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(valid_frac(c.text), c.ok) << c.text;
    EXPECT_EQ(valid_frac(nullptr), 1);  // nothing is an empty rest
}

// A point followed by a minutes mark separates degrees from minutes, so "30.15'" is 30 + 15/60 =
// 30.25 while "45.5" stays decimal. Bearings count from east anticlockwise: N45E = 90 − 45 = 45,
// N45W = 90 + 45 = 135, S30W = 270 − 30 = 240 and N30.15'E = 90 − 30.25 = 59.75. Spaces are
// dropped first, so " 4 5 " reads as 45.
TEST_F(Parse, Angles) {
    check_reals("angle", str_to_angle, {
        {"45", true, 45},           {"45.5", true, 45.5},       {"30.15'", true, 30.25},
        {"30.15'20\"", true, 30 + (15 + 20 / 60.0) / 60},        {"-30", true, -30},
        {"0.5", true, 0.5},         {"1.0", true, 1},           {"45.", true, 45},
        {"30'", true, 0.5},         {"36\"", true, 0.01},       {"36.5\"", true, 36.5 / 3600},
        {"30'20.5\"", true, (30 + 20.5 / 60) / 60},  {"1.30'20.5\"", true, 1 + (30 + 20.5 / 60) / 60},
        {" 4 5 ", true, 45},        {"-30.15'", true, -30.25},  {"720", true, 720},
        // Bearings, letters in either case and spaces removed first.
        {"N45E", true, 45},         {"n45w", true, 135},        {"S30W", true, 240},
        {"S30E", true, 300},        {"NE", true, 45},           {"nw", true, 135},
        {"Sw", true, 225},          {"sE", true, 315},          {"E", true, 0},
        {"N", true, 90},            {"W", true, 180},           {"s", true, 270},
        {"N 45 E", true, 45},       {"N45.5E", true, 44.5},     {"N30.15'E", true, 59.75},
        {"-N45E", true, 45},        // the sign is for plain angles only
        {"N45", false, 0},          {"N45Q", false, 0},         {"NS", false, 0},
        {"N-45E", false, 0},        {"NE5", false, 0},          {"E5", false, 0},
        {"30.15'20", false, 0},     {".5", false, 0},           {"'30", false, 0},
        {"1.2.3", false, 0},        {"30''", false, 0},         {"20\"30\"", false, 0},
        {"20\"5", false, 0},        {"45x", false, 0},          {"4e1", false, 0},
        {"", false, 0},             {"-", false, 0},            {"   ", false, 0},
        {"--5", false, 0},          {"nan", false, 0},          {"inf", false, 0},
        {digits400, false, 0},      {"1." + digits400, false, 0},
    });
    // An absurd but finite count of degrees is read; range checks refuse it.
    double v = 0;
    // Three hundred sevens make a finite number near 7.8e299. It parses, so bounding it is left to
    // check_rrange.
    ASSERT_EQ(str_to_angle(digits300.c_str(), &v), 1);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(check_rrange(v, -360, 360), 0);
}

// unit_real refuses the feet mark that lengths accept. Kinds outside the three used at the end are
// refused without writing, and a null text is refused for each of those three.
TEST_F(Parse, UnitKinds) {
    double v = untouched;
    EXPECT_EQ(str_to_unit("5'6", &v, unit_real), 0);
    EXPECT_EQ(str_to_unit("12.5", &v, unit_real), 1);
    EXPECT_EQ(v, 12.5);
    EXPECT_EQ(str_to_unit("N45W", &v, unit_angle), 1);
    EXPECT_EQ(v, 135);
    for (int kind : {-1, 3, 100}) {
        v = untouched;
        EXPECT_EQ(str_to_unit("1", &v, kind), 0) << kind;
        EXPECT_EQ(v, untouched);
    }
    for (int kind : {0, 1, 2}) EXPECT_EQ(str_to_unit(nullptr, &v, kind), 0) << kind;
}

// Only unsigned digits within int16 are accepted; leading zeros are fine and 32768 overflows. 77
// is the sentinel for refused rows.
TEST_F(Parse, Integers) {
    struct Case { std::string text; int ok; int want; } cases[] = {
        {"32767", 1, 32767}, {"0", 1, 0},     {"00012", 1, 12},  {"32768", 0, 0},
        {"-1", 0, 0},        {"+1", 0, 0},    {"", 0, 0},        {"1 ", 0, 0},
        {"1.0", 0, 0},       {"99999999999999999999", 0, 0},     {digits300, 0, 0},
    };
    for (const auto& c : cases) {
        std::int16_t v = 77;
        EXPECT_EQ(str_to_int(c.text.c_str(), &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.want : 77) << c.text;
    }
}

// The rows show a slack between 5e-8 and 2e-7 past either bound: 1.00000005 passes [0, 1] but
// 1.0000002 does not. NaN is refused. check_irange includes both ends.
TEST_F(Parse, RangeChecks) {
    const double nan_v = std::numeric_limits<double>::quiet_NaN();
    struct Case { double v, low, high; int want; } cases[] = {
        {1.00000005, 0, 1, 1}, {1.0000002, 0, 1, 0}, {-0.00000005, 0, 1, 1},
        {-0.0000002, 0, 1, 0}, {0.5, 0, 1, 1},       {1e300, 1e-10, 1e200, 0},
        {nan_v, -1e200, 1e200, 0}, {1e-10, 1e-10, 1e200, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(check_rrange(c.v, c.low, c.high), c.want) << c.v;
    EXPECT_EQ(check_irange(5, 1, 10), 1);
    EXPECT_EQ(check_irange(10, 1, 10), 1);
    EXPECT_EQ(check_irange(0, 1, 10), 0);
    EXPECT_EQ(check_irange(11, 1, 10), 0);
}

// Reading starts one past pos: "x-12y" from pos 0 reads -12 and leaves pos at 4, on the 'y'. A
// text with no number gives 0. A pos past the end is set to the length, for example 5 in "abc"
// becomes 3. Magnitudes clamp to ±32767.
TEST_F(Parse, GetValue) {
    struct Case { const char* text; int pos; int want, end; } cases[] = {
        {"x-12y", 0, -12, 4},    {"a+7", 0, 7, 3},        {"a5b", 0, 5, 2},
        {"ab", 0, 0, 1},         {"a", 0, 0, 1},          {"", 0, 0, 0},
        {"abc", 5, 0, 3},        {"12", -1, 12, 2},       {"a99999999", 0, 32767, 9},
        {"a-99999999", 0, -32767, 10},  {"a-", 0, 0, 2},
    };
    for (const auto& c : cases) {
        std::int16_t pos = static_cast<std::int16_t>(c.pos);
        EXPECT_EQ(get_value(c.text, &pos), c.want) << c.text;
        EXPECT_EQ(pos, c.end) << c.text;
    }
}

TEST_F(Parse, FieldAlertsShowTheirTexts) {
    const std::string bad = GetMyLocalCFString(tbl_alerts, alert_bad_format);
    const std::string range = GetMyLocalCFString(tbl_alerts, alert_out_of_range);
    // The two texts must be distinct and differ from these literals, or the order check below
    // could not tell the alerts apart.
    ASSERT_NE(bad, "405,34");
    ASSERT_NE(range, "405,33");
    ASSERT_NE(bad, range);
    // The harness is told which texts to expect, in order; done() holds once each has been shown.
    test::answers().expect(bad);
    test::answers().expect(range);
    bad_format(nullptr, 3);
    out_of_range(nullptr, 4);
    EXPECT_TRUE(test::answers().done());
    ASSERT_EQ(test::answers().shown().size(), 2u);
    EXPECT_EQ(test::answers().shown()[0], bad);
    EXPECT_EQ(test::answers().shown()[1], range);
}

}  // namespace
}  // namespace drav
