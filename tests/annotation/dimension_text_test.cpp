// The number and tolerance texts of dimensions, worked out by hand: decimal
// places, inch fractions in a foot drawing, limits and plus-minus values,
// degrees and minutes, trimming, the text block's size and box.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "annotation/dimension_text.h"
#include "base/tool_options.h"
#include "store/number_text.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "store/units.h"

using namespace drav;

namespace {

// Saves every global the text routines read or write, sets known units and text sizes, and points
// td at the fixture's own records; TearDown puts each saved value back, td included.
class DimensionText : public testing::Test {
protected:
    void SetUp() override {
        users_ = users_defs;
        units_ = units_defs;
        props_ = props_defs;
        info_ = info;
        std::memcpy(textline_, textline, sizeof textline_);
        td_ = td;
        equal_ = equaltol;
        item_ = dim_item;
        prec_ = dec_prec;
        format_ = real_format;
        // td points at work_, so tolerance texts land in the fixture's three records.
        td = work_;
        std::memset(work_, 0, sizeof work_);
        for (int i = 0; i < 3; ++i) tol_text(td[i], 1.0);
        equaltol = 0;
        dim_item = 2;
        real_format = 1;
        dec_prec = 4;
        units_defs.units_code = uc_inch_decimal;
        users_defs.lindim_format = 0;
        set_fraction_code(users_defs, 3);
        set_lindim_tol_mode(users_defs, 0);
        props_defs.text_width = 0.0625;
        props_defs.text_height = 0.125;
        zero_info(info);
        set_obj_kind_colour(info, ok_text, 0);
    }
    void TearDown() override {
        users_defs = users_;
        units_defs = units_;
        props_defs = props_;
        info = info_;
        std::memcpy(textline, textline_, sizeof textline_);
        td = td_;
        equaltol = equal_;
        dim_item = item_;
        dec_prec = prec_;
        real_format = format_;
    }

    // Open to the tests so one can fill work_[2] and see that a write to td[1] stays inside its
    // record.
    ObjectRec work_[3];

private:
    UsersRec users_;
    UnitsRec units_;
    PropsRec props_;
    ObjectRec info_;
    char textline_[textline_size];
    ObjectRec* td_;
    std::uint16_t equal_;
    std::int16_t item_, prec_, format_;
};

// Starts n at 42, so a call to tol_textchars that leaves the count alone shows up as 42.
double cells() {
    double n = 42;
    tol_textchars(&n, 0);
    return n;
}

}  // namespace

// The places come from set_fraction_code, with 0 as xdecimal's third argument; 2.5 at 0 places
// rounds up to 3, −0.004 keeps its sign, and a twelve-digit whole part is kept in full; the return
// value is the text's length.
TEST_F(DimensionText, DecimalPlacesRoundAndPadAndAreClampedToSeven) {
    struct Case {
        double value;
        int places;
        const char* text;
    };
    const Case cases[] = {{2.5, 0, "3"},          {2.5, 2, "2.50"},          {2.5, 5, "2.50000"},
                          {2.5, 7, "2.5000000"},  {-0.004, 2, "-0.00"},      {-3.14159, 3, "-3.142"},
                          {123456789012.5, 3, "123456789012.500"}};
    for (const Case& c : cases) {
        set_fraction_code(users_defs, c.places);
        char out[dim_text_size];
        const int n = xdecimal(c.value, out, 0);
        EXPECT_STREQ(out, c.text) << c.value << " with " << c.places;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.text)));
    }
}

TEST_F(DimensionText, PlacesAboveSevenAreSeven) {
    ObjOptsRec opts;
    opts.rdim_decimals = 9;
    // objopts is put back before opts goes out of scope.
    ObjOptsRec* const kept = objopts;
    objopts = &opts;
    char out[dim_text_size];
    xdecimal(2.5, out, 2);
    objopts = kept;
    // rdim_decimals 9 gives seven places.
    EXPECT_STREQ(out, "2.5000000");
}

TEST_F(DimensionText, LengthInAFootDrawingIsInchesWithAFractionAndMillimetresStayDecimal) {
    users_defs.lindim_format = 1;
    dimlen = 3 + 5e-6;
    units_defs.units_code = uc_foot_inches;
    select_dimension(0);
    // 3 feet shown as 36 inches, three characters; the millimetre drawing shows 3.000 with five.
    EXPECT_STREQ(textline, "36\"");
    EXPECT_EQ(text_count(info), 3);
    units_defs.units_code = uc_millimetre;
    select_dimension(0);
    EXPECT_STREQ(textline, "3.000");
    EXPECT_EQ(text_count(info), 5);
}

// Each number style in a foot, an inch and a millimetre drawing: 3 3/8 feet
// is 40 1/2 inches, 11 3/4 inches is no whole foot.
TEST_F(DimensionText, FeetAndInchesFollowTheDrawingsUnit) {
    struct {
        int units, style;
        double length;
        const char* text;
    } const cases[] = {
        {uc_foot_inches, 2, 3.375, "3'-4.1/2\""},   {uc_foot_fraction, 1, 3.375, "40.1/2\""},
        {uc_foot_decimal, 0, 3.375, "3.375"},        {uc_inch_fraction, 1, 40.5, "40.1/2\""},
        {uc_inch_feet, 2, 40.5, "3'-4.1/2\""},      {uc_inch_decimal, 2, 11.75, "11.3/4\""},
        {uc_inch_decimal, 2, 36, "3'-0\""},         {uc_millimetre, 2, 40.5, "40.500"},
        {uc_foot_decimal, 2, 3.375, "3'-4.1/2\""},
    };
    for (const auto& c : cases) {
        // Names the failing case in the message.
        SCOPED_TRACE(testing::Message() << "units " << c.units << " style " << c.style << " " << c.length);
        units_defs.units_code = static_cast<std::int16_t>(c.units);
        users_defs.lindim_format = static_cast<std::int16_t>(c.style);
        dimlen = c.length;
        select_dimension(0);
        EXPECT_STREQ(textline, c.text);
    }
}

// Mode 2: 10 + 0.1 and 10 − 0.05 at two places; the lower limit gets a leading space so both are
// five cells wide.
TEST_F(DimensionText, LimitsAreRightJustifiedOverEachOther) {
    set_fraction_code(users_defs, 2);
    set_lindim_tol_mode(users_defs, 2);
    users_defs.lindim_tol_upper = 0.1;
    users_defs.lindim_tol_lower = 0.05;
    dimlen = 10 + 5e-6;
    select_dimension(0);
    EXPECT_STREQ(td_string(0), "10.10");
    EXPECT_STREQ(td_string(1), " 9.95");
    EXPECT_EQ(cells(), 5);
}

// Mode 1: the number keeps three places, while the plus and minus values lose their leading zero
// and trailing zeros.
TEST_F(DimensionText, PlusAndMinusValuesAreTrimmedAndTheBlockCounted) {
    set_lindim_tol_mode(users_defs, 1);
    users_defs.lindim_tol_upper = 0.1;
    users_defs.lindim_tol_lower = 0.05;
    dimlen = 10 + 5e-6;
    select_dimension(0);
    EXPECT_STREQ(textline, "10.000");
    EXPECT_STREQ(td_string(0), "+.1");
    EXPECT_STREQ(td_string(1), "-.05");
    // The record's own chars field holds the same text td_string returns.
    EXPECT_STREQ(rec_str(td[1], text::chars), "-.05");
    EXPECT_EQ(cells(), 11);
    // Equal values: one value after a stacked plus and minus in one cell.
    users_defs.lindim_tol_lower = 0.1;
    // With equaltol set, one value goes to td[2] and the block shrinks from 11 cells to 9.
    equaltol = 1;
    select_dimension(0);
    EXPECT_STREQ(td_string(2), ".1");
    EXPECT_EQ(cells(), 9);
}

TEST_F(DimensionText, AnUnknownToleranceModeMakesNoToleranceTextAndLeavesTheCount) {
    set_lindim_tol_mode(users_defs, 3);
    users_defs.lindim_tol_upper = 0.1;
    dimlen = 10 + 5e-6;
    select_dimension(0);
    EXPECT_STREQ(textline, "10.000");
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(td_string(i), "") << i;
    // 42 is the start value from cells, left as it was.
    EXPECT_EQ(cells(), 42);
}

// The dot divides degrees from minutes: 0.5° is 30′, and 0.0125° is 45″; precision 0 gives whole
// degrees and 1 drops the seconds.
TEST_F(DimensionText, DegreesMinutesAndSeconds) {
    struct Case {
        double degrees;
        int q;
        const char* text;
    };
    const Case cases[] = {{45.5, 1, "45.30'"}, {45.5125, 2, "45.30'45\""}, {0.5, 1, ".30'"},
                          {45.5, 0, "45"},     {12.25, 3, "12.15'"},       {12.5125, 1, "12.30'"}};
    for (const Case& c : cases) {
        set_angdim_precision(users_defs, c.q);
        char out[dim_text_size];
        conv_dimangle(c.degrees, out);
        EXPECT_STREQ(out, c.text) << c.degrees << " with " << c.q;
    }
}

// Limits whose two values are equal are still two full-size limits, not
// an equal plus-and-minus block.
TEST_F(DimensionText, EqualLimitsStayTwoFullSizeLimits) {
    set_lindim_tol_mode(users_defs, 2);
    users_defs.lindim_tol_upper = users_defs.lindim_tol_lower = 0.25;
    dimlen = 3.5;
    // 3.5 + 0.25 and 3.5 − 0.25 at the three places settle's fraction code gives; equaltol stays
    // 0, and both heights are props_defs.text_height.
    dim_tol_texts(0);
    EXPECT_EQ(equaltol, 0);
    EXPECT_STREQ(td_string(0), "3.750");
    EXPECT_STREQ(td_string(1), "3.250");
    for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(rec_f32(td[i], text::char_height), 0.125f) << i;
}

TEST_F(DimensionText, CleanstrTrimsOnlyDecimals) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Leading zeros go, trailing zeros go down to one digit after the point, a negative value
    // keeps its 0, and text with no point or with an exponent is left as it is.
    const Case cases[] = {{"0.2500", ".25"}, {"3.000", "3.0"}, {"100", "100"}, {"1.50e+03", "1.50e+03"},
                          {"-0.50", "-0.5"}};
    for (const Case& c : cases) {
        char s[dim_text_size];
        std::strcpy(s, c.in);
        cleanstr(s);
        EXPECT_STREQ(s, c.out) << c.in;
    }
}

TEST_F(DimensionText, ALongToleranceTextStaysInsideItsRecordField) {
    const std::string long_text(40, '7');
    // td[1] is work_[1], so a write past its end would reach the 0xAB bytes of work_[2].
    std::memset(&work_[2], 0xAB, sizeof work_[2]);
    set_td_string(1, long_text.c_str());
    EXPECT_EQ(td_string(1), long_text);
    // The inline field holds only max_inline characters, while td_string and text_count still give
    // all 40.
    EXPECT_EQ(std::strlen(rec_str(td[1], text::chars)), static_cast<std::size_t>(text::max_inline));
    EXPECT_EQ(text_count(td[1]), 40);
    EXPECT_EQ(work_[2].b[0], 0xAB);  // the next record is untouched
}

TEST_F(DimensionText, TheTextBoxTurnsWithTheText) {
    std::strcpy(textline, "3.000");
    set_text_info(info, 0, 5, false);
    set_rec_f32(info, text::char_width, 0.0625f);
    set_rec_f32(info, text::char_height, 0.125f);
    set_rec_f64(info, obj::rotation, 3.14159265358979323846 / 6);
    set_rec_f64(info, obj::ref_x, 1);
    set_rec_f64(info, obj::ref_y, 2);
    double p0x, p0y, p1x, p1y, ux, uy, vx, vy;
    // At a turn of π/6, u comes back with length 0.5 along the text and v with length 0.25 across
    // it.
    setup_toltext(&p0x, &p0y, &p1x, &p1y, &ux, &uy, &vx, &vy, 0);
    EXPECT_NEAR(p0x, 1.00418670613, 1e-9);
    EXPECT_NEAR(p0y, 1.93024841226, 1e-9);
    EXPECT_EQ(p1x, p0x);
    EXPECT_NEAR(ux, 0.4330127019, 1e-9);
    EXPECT_NEAR(uy, 0.25, 1e-9);
    EXPECT_NEAR(vx, -0.125, 1e-9);
    EXPECT_NEAR(vy, 0.2165063509, 1e-9);
}

TEST_F(DimensionText, PlusAndMinusTextsSitAfterTheNumber) {
    set_lindim_tol_mode(users_defs, 1);
    std::strcpy(textline, "10.000");
    // The minus text sits below the plus text, 0.09375 either side of y = 3, both at x = 2.59375,
    // after the number at x = 2.
    calc_tol_text(2, 3, 0, 0);
    EXPECT_DOUBLE_EQ(rec_f64(info, obj::ref_x), 2);
    EXPECT_DOUBLE_EQ(rec_f64(td[1], obj::ref_x), 2.59375);
    EXPECT_DOUBLE_EQ(rec_f64(td[1], obj::ref_y), 2.90625);
    EXPECT_DOUBLE_EQ(rec_f64(td[0], obj::ref_x), 2.59375);
    EXPECT_DOUBLE_EQ(rec_f64(td[0], obj::ref_y), 3.09375);
}
