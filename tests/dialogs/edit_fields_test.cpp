// Typed values of dialog fields and nib controls, and the key filters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialogs/common/edit_fields.h"
#include "platform/ui/dialogs.h"
#include "store/number_text.h"
#include "store/parse.h"
#include "store/settings.h"
#include "tests/support/harness.h"
#include "tests/support/layouts.h"

using namespace drav;
using drav::test::answers;

namespace {

// The alerts raised by refused reads in these tests: one for a well-formed number outside the
// range, one for text that is no number.
constexpr const char* out_of_range_text = "out of range";
constexpr const char* bad_number_text = "can't be read";

class EditFields : public testing::Test {
protected:
    // Resets the units, switches to the test layouts and builds the test dialog. Its item 4 is the
    // text field every test types into; its item 6 is a control that holds no text.
    void SetUp() override {
        // Plain numbers: no units of an earlier drawing.
        units_defs = UnitsRec{};
        drav::test::use_test_layouts();
        d = plat::new_dialog(drav::test::test_dialog, nullptr);
        ASSERT_NE(d, nullptr);
        field = plat::dialog_item(d, 4);
    }
    // Disposes the dialog, then fails the test if any expected alert never came.
    void TearDown() override {
        plat::dispose_dialog(d);
        drav::test::drop_test_layouts();
        EXPECT_TRUE(answers().done());
    }
    void type(const std::string& text) { plat::set_item_text(field, text); }
    // A refused value leaves the whole text selected, from 0 to its length, ready to be typed
    // over.
    bool selected_all() {
        int s = -1, e = -1;
        plat::item_selection(field, &s, &e);
        return s == 0 && e == static_cast<int>(plat::item_text(field).size());
    }
    DialogPtr d = nullptr;
    ControlRef field = nullptr;
};

}  // namespace

TEST_F(EditFields, CheckRealAcceptsWithinTheToleranceAndKeepsTheValue) {
    struct Case {
        const char* text;
        bool ok;
        double stored;
        const char* alert;
    };
    // The range is 0 to 10 and the kind is 0. 10.00000005 lies 5e-8 above the maximum and is taken
    // and stored as typed, not clamped to 10; 10.0000002 lies 2e-7 above and is refused.
    const Case cases[] = {
        {"10.00000005", true, 10.00000005, nullptr},  // within small_tol of 10: stored unchanged
        {"0", true, 0.0, nullptr},
        {"0.5", true, 0.5, nullptr},
        {"10.0000002", false, 0, out_of_range_text},
        {"-1", false, 0, out_of_range_text},
        {"1e400", false, 0, bad_number_text},  // no exponent is read
        {"NaN", false, 0, bad_number_text},
        {"", false, 0, bad_number_text},
        {"12a", false, 0, bad_number_text},
    };
    for (const Case& c : cases) {
        type(c.text);
        // out starts at -99 so that a refused read which wrote anything would show.
        double out = -99;
        if (c.alert) answers().expect(c.alert);
        EXPECT_EQ(check_real(d, 4, &out, 0.0, 10.0, 0), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.stored : -99) << c.text;
        if (!c.ok) {
            EXPECT_TRUE(selected_all()) << c.text;
        }
    }
    // A text of 300 characters is read as its first 255: no crash, refused.
    type(std::string(300, '9'));
    answers().expect("");
    double out = -99;
    EXPECT_FALSE(check_real(d, 4, &out, 0.0, 10.0, 0));
    EXPECT_EQ(out, -99);
    float f = -1;
    type("2.5");
    // check_smreal reads into a float; 2.5 is exact as a float, so plain equality holds.
    EXPECT_TRUE(check_smreal(d, 4, &f, 0.0, 10.0, 0));
    EXPECT_EQ(f, 2.5f);
}

TEST_F(EditFields, CheckIntegerTakesDigitsOnlyAndTheExactRange) {
    struct Case {
        const char* text;
        bool ok;
        std::int16_t stored;
        const char* alert;
    };
    // The range 1 to 9999 is inclusive: both ends are taken, and 0 and 10000 are refused as out of
    // range.
    const Case cases[] = {
        {"42", true, 42, nullptr},   {"1", true, 1, nullptr},     {"9999", true, 9999, nullptr},
        {"0", false, 0, out_of_range_text},     {"10000", false, 0, out_of_range_text},
        {"-5", false, 0, out_of_range_text},    // a number, though no integer field takes a sign
        {"40000", false, 0, out_of_range_text}, // above 32767: a number out of range
        {"12a", false, 0, bad_number_text},
    };
    for (const Case& c : cases) {
        type(c.text);
        std::int16_t out = -7;
        if (c.alert) answers().expect(c.alert);
        EXPECT_EQ(check_integer(d, 4, &out, 1, 9999), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.stored : -7) << c.text;
    }
}

TEST_F(EditFields, ValuesOutOfRangeNameTheRange) {
    // Well-formed numbers, however far out, are out of range, never mistyped.
    struct Case {
        bool integer;
        const char* text;
        double min, max;
        int kind;
        const char* alert;
    };
    // A bound of 1e200 or -1e200 counts as no bound, so the alert names only the other end. A
    // minimum of 1e-10 reads as "more than 0", and a minimum of 0 as "0 or more".
    const Case cases[] = {
        {true, "300", 2, 255, unit_real, "it must lie between 2 and 255."},
        {true, "1", 2, 255, unit_real, "it must lie between 2 and 255."},
        {true, "-5", 1, 9999, unit_real, "it must lie between 1 and 9999."},
        {true, "+40000", 1, 32767, unit_real, "it must lie between 1 and 32767."},
        {true, "99999999999999999999", 3, 180, unit_real, "it must lie between 3 and 180."},
        {false, "-0.25", 0, 1e200, unit_length, "it must be 0 or more."},
        {false, "-3", 1e-10, 1e200, unit_length, "it must be more than 0."},
        {false, "90", 5, 85, unit_angle, "it must lie between 5 and 85."},
        {false, "-12.5", 2.5, 7.75, unit_real, "it must lie between 2.5 and 7.75."},
        {false, "20", -1e200, 12.5, unit_real, "it must be 12.5 or less."},
    };
    // Fixes real_format and dec_prec so the bounds in the alerts print as 2.5 and 7.75 in every
    // run.
    real_format = 1;
    dec_prec = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        type(c.text);
        answers().expect(c.alert);
        if (c.integer) {
            std::int16_t out = -7;
            // check_integer takes int bounds, so the table's doubles are cast; every integer row
            // uses whole-number bounds.
            EXPECT_FALSE(check_integer(d, 4, &out, static_cast<int>(c.min), static_cast<int>(c.max)));
            EXPECT_EQ(out, -7);
        } else {
            double out = -7;
            EXPECT_FALSE(check_real(d, 4, &out, c.min, c.max, c.kind));
            EXPECT_EQ(out, -7);
        }
        EXPECT_TRUE(answers().done());
        EXPECT_TRUE(selected_all());
    }
    // Signs alone and signs inside digits are still mistyped.
    for (const char* text : {"-", "+", "1-2", "--3"}) {
        type(text);
        answers().expect(bad_number_text);
        std::int16_t out = -7;
        EXPECT_FALSE(check_integer(d, 4, &out, 1, 9999)) << text;
    }
    // A sign no integer field reads, on a number inside the range, is no range fault.
    type("-5");
    answers().expect(bad_number_text);
    std::int16_t out = -7;
    EXPECT_FALSE(check_integer(d, 4, &out, -10, 10));
}

TEST_F(EditFields, OutputCheckRealReadsInPaperUnitsAndRestoresTheUnitsCode) {
    // The drawing uses units code 4 and the paper units code 1. output_check_real reads "2" as 2
    // paper units, and units_code must be back at 4 after every read, the refused ones included.
    const std::int16_t feet = 4, inch = 1;
    units_defs.units_code = feet;
    output_defs.paper_units = inch;
    const struct {
        const char* text;
        bool ok;
        const char* alert;
    } cases[] = {{"2", true, nullptr}, {"x", false, bad_number_text}, {"200", false, out_of_range_text}};
    for (const auto& c : cases) {
        type(c.text);
        double out = -1;
        if (c.alert) answers().expect(c.alert);
        EXPECT_EQ(output_check_real(d, 4, &out, 0.0, 100.0, unit_length), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, 2.0);
        }
        EXPECT_EQ(units_defs.units_code, feet) << c.text;
    }
}

// Control reads raise no alert. A value below the minimum, an empty text or an unreadable one
// gives the minimum; a value above the maximum gives the maximum; only a value inside the range
// returns true.
TEST_F(EditFields, ControlReadsGiveDefinedValuesWithoutAlerts) {
    const struct {
        const char* text;
        int min, max;
        bool ok;
        std::int16_t out;
    } ints[] = {
        {"150", 200, 32767, false, 200},  // below the minimum: the minimum
        {"", 200, 32767, false, 200},
        {"500", 1, 300, false, 300},      // above the maximum: the maximum
        {"x1", 1, 300, false, 1},
        {"250", 200, 300, true, 250},
    };
    for (const auto& c : ints) {
        type(c.text);
        std::int16_t out = -1;
        EXPECT_EQ(GetIntegerValueFromEditTextControl(field, &out, c.min, c.max), c.ok) << c.text;
        EXPECT_EQ(out, c.out) << c.text;
    }
    double r = -1;
    // A refused real read leaves 0, not the earlier value, whether the text is unreadable or above
    // the maximum.
    type("abc");
    EXPECT_FALSE(GetRealValueFromEditTextControl(field, &r, 0, 10, 0));
    EXPECT_EQ(r, 0.0);
    type("11");
    EXPECT_FALSE(GetRealValueFromEditTextControl(field, &r, 0, 10, 0));
    EXPECT_EQ(r, 0.0);
    type("7.5");
    EXPECT_TRUE(GetRealValueFromEditTextControl(field, &r, 0, 10, 0));
    EXPECT_EQ(r, 7.5);
    EXPECT_TRUE(SetIntegerValueInEditTextControl(field, 321));
    EXPECT_EQ(plat::item_text(field), "321");
    EXPECT_FALSE(EditTextControlIsEmpty(field));
    EXPECT_TRUE(ClearValueInEditTextControl(field));
    EXPECT_TRUE(EditTextControlIsEmpty(field));
    // Item 6 holds no text, so writing a number to it fails.
    EXPECT_FALSE(SetIntegerValueInEditTextControl(plat::dialog_item(d, 6), 1));  // no text field
    std::int16_t v = -1;
    plat::set_item_value(plat::dialog_item(d, 6), 1);
    EXPECT_FALSE(GetValueFromCheckBoxControl(plat::dialog_item(d, 6), &v));  // answers 0 always
    // The value set on the box still reaches v despite the false return.
    EXPECT_EQ(v, 1);
}

TEST(KeyFilters, LetThroughOnlyWhatANumberCanHold) {
    const struct {
        std::uint8_t ch;
        // Control codes 1, 4, 8, 28 to 31 and 127 pass every filter, and integers take nothing
        // else but digits. Reals also take space, minus, point, slash, both quote marks and comma;
        // angles take these and the letters n, N, e, E and W. Plus, 0, 13 and 0xA5 pass no filter.
        bool real, angle, integer;
    } cases[] = {
        {'0', true, true, true},     {'9', true, true, true},     {8, true, true, true},
        {1, true, true, true},       {4, true, true, true},       {28, true, true, true},
        {31, true, true, true},      {127, true, true, true},     {' ', true, true, false},
        {'-', true, true, false},    {'.', true, true, false},    {'/', true, true, false},
        {'"', true, true, false},    {'\'', true, true, false},   {'n', false, true, false},
        {'N', false, true, false},   {'e', false, true, false},   {'W', false, true, false},
        {'x', false, false, false},  {'+', false, false, false},  {0, false, false, false},
        {13, false, false, false},   {0xA5, false, false, false}, {'E', false, true, false},
        {',', true, true, false},    // a decimal comma
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FilterRealValues(nullptr, c.ch), c.real) << int(c.ch);
        EXPECT_EQ(FilterAngleValues(nullptr, c.ch), c.angle) << int(c.ch);
        EXPECT_EQ(FilterIntValues(nullptr, c.ch), c.integer) << int(c.ch);
    }
}

TEST_F(EditFields, AnInstalledFilterKeepsKeysOutOfTheField) {
    // The keys go through apply_key with the integer filter installed, so the minus, the space and
    // the x are dropped and only 1, 2 and 3 reach the field.
    plat::show_dialog(d);
    install_key_filter(field, FilterIntValues);
    for (char c : std::string("-1 2x3")) {
        plat::EventRecord e;
        e.what = plat::keyDown;
        e.message = static_cast<std::uint8_t>(c);
        plat::apply_key(d, e);
    }
    EXPECT_EQ(plat::item_text(field), "123");
}

TEST(KeyFilters, ALineOfTheTableThatCannotBeReadLeavesItsFieldUnfiltered) {
    // Read once per process: this test brings its own table before the first key.
    const auto dir = drav::test::scratch_dir() / "keys-bundle";
    std::filesystem::create_directories(dir);
    // Each line is a filter name, a tab, then ranges of character codes, single codes or another
    // filter's name.
    std::ofstream(dir / "keyfilters.txt") << "# test\nreal\t48-57 x\nangle\treal 78\ninteger\t48-57 300\ndigits\t48-57\n";
    setenv("DRAVELIN_DATA", dir.c_str(), 1);
    EXPECT_TRUE(FilterRealValues(nullptr, 'x'));   // its line names "x": left out
    EXPECT_TRUE(FilterAngleValues(nullptr, 'x'));  // names a filter that was left out
    EXPECT_TRUE(FilterIntValues(nullptr, '-'));    // 300 is no character code
    EXPECT_FALSE(FilterIntValues(nullptr, 0));     // never a character of a number
    // Unset so that later tests do not read the scratch table.
    unsetenv("DRAVELIN_DATA");
}

TEST_F(EditFields, AnAngleIsWrittenAsDegreesWhateverThePaperUnit) {
    const std::int16_t inch_fraction = 1;
    units_defs.units_code = inch_fraction;
    output_defs.paper_units = inch_fraction;
    // With inches as both the drawing and the paper unit, an angle written to the field carries no
    // inch mark and reads back exactly as 22.5.
    ASSERT_TRUE(SetRealValueInEditTextControl(field, 22.5, unit_angle));
    EXPECT_EQ(plat::item_text(field).find('"'), std::string::npos) << plat::item_text(field);
    double back = 0;
    EXPECT_TRUE(GetRealValueFromEditTextControl(field, &back, 0, 360, unit_angle));
    EXPECT_EQ(back, 22.5);
    // A length in the same drawing keeps its notation.
    ASSERT_TRUE(SetRealValueInEditTextControl(field, 2.5, unit_length));
    EXPECT_NE(plat::item_text(field).find('"'), std::string::npos) << plat::item_text(field);
}
