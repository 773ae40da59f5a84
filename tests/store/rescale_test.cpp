/*
 * Tests convert_record, which rescales the lengths held in one 128-byte record by a factor and
 * leaves other bytes alone. Each Field names an offset, the value written before conversion and
 * the value expected after a factor of 2. A record starts as filler bytes plus a kind word; check
 * and check_any_factor write the fields, convert, and compare. The tests cover every drawing
 * object kind, named windows, plot specifications and symbol control records, and the factors and
 * kinds under which no byte may change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/records.h"
#include "store/rescale.h"
#include "store/settings.h"

using namespace drav;

namespace {

// One value in a record: its byte offset, the value stored before conversion, the value expected
// after a factor of 2, and whether it is held as a 4-byte float rather than a double.
struct Field {
    int off;
    double before;
    double after;
    bool f32 = false;
};

// Float fields are read through the float accessor and widened, so they compare against the same
// doubles as the others.
double read(const ObjectRec& r, const Field& f) { return f.f32 ? rec_f32(r, f.off) : rec_f64(r, f.off); }

// For float fields the value is narrowed first; every value in these tables, such as 1.5 or -0.5,
// is exact in a float.
void write(ObjectRec& r, const Field& f) {
    if (f.f32)
        set_rec_f32(r, f.off, static_cast<float>(f.before));
    else
        set_rec_f64(r, f.off, f.before);
}

// Bytes 2 to 127 get a pattern of i * 7 wrapped to a byte (i = 40 gives 280, stored as 24), so a
// byte the conversion changes without a Field naming it shows up in the memcmp test.
ObjectRec record_of_kind(int kind, int object_kind = 0) {
    ObjectRec r{};
    for (int i = 2; i < 128; ++i) r.b[i] = static_cast<std::uint8_t>(i * 7);  // arbitrary bytes
    set_rec_u16(r, o_word0, static_cast<std::uint16_t>(kind | w0_live));
    if (kind == rk_object) set_obj_kind_colour(r, object_kind, 5);
    return r;
}

// The record comes by value, so every call starts from the caller's unconverted record; the 1e-9
// absolute tolerance suffices because doubling is exact in binary.
void check(ObjectRec r, const std::vector<Field>& fields, double f) {
    for (const Field& x : fields) write(r, x);
    convert_record(f, r);
    for (const Field& x : fields) EXPECT_NEAR(read(r, x), x.after, 1e-9) << "offset " << x.off;
}

// The same fields under a factor that no binary fraction gives exactly:
// what doubles under 2 is multiplied by f, what stays stays.
void check_any_factor(ObjectRec r, const std::vector<Field>& fields, double f) {
    for (const Field& x : fields) write(r, x);
    convert_record(f, r);
    for (const Field& x : fields) {
        const double want = x.after == x.before ? x.before : x.before * f;
        // The tolerance is relative to the expected value: about single precision for float
        // fields, near double precision for doubles. For example 1.5 under 25.4 wants 38.1 within
        // 3.81e-11.
        EXPECT_NEAR(read(r, x), want, x.f32 ? 1e-5 * std::fabs(want) : 1e-12 * std::fabs(want)) << "offset " << x.off;
    }
}

// Every object is scaled about the drawing origin, z values included.
const std::vector<Field> common = {
    {obj::ref_x, 1.5, 3}, {obj::ref_y, -2, -4}, {obj::ztop, 1, 2, true}, {obj::zbottom, -0.5, -1, true},
    {obj::handle_x, 1, 2}, {obj::handle_y, -1, -2}, {obj::rotation, 0.25, 0.25},
};

}  // namespace

TEST(Rescale, DrawingObjectsOfEveryKind) {
    struct Case {
        int kind;
        std::vector<Field> fields;
    };
    // Each kind adds its own fields to the common ones; angles such as ellipse begin and end or
    // the angular dimension's angle keep their values.
    const std::vector<Case> cases = {
        {ok_line, {{line::dx, 1, 2}, {line::dy, -3, -6}}},
        {ok_rect, {{rect::width, 1, 2}, {rect::height, -3, -6}}},
        {ok_ellipse, {{ell::radius1, 1, 2}, {ell::radius2, 3, 6}, {ell::begin, 0.5, 0.5}, {ell::end, 2, 2}}},
        {ok_text, {{text::char_width, 1, 2, true}, {text::char_height, 1.5, 3, true}}},
        {ok_lindim,
         {{ldim::second_x, 3, 6}, {ldim::second_y, 4, 8}, {ldim::offset, -1, -2}, {ldim::half_gap, 0.5, 1},
          {ldim::text_pos, 2, 4}}},
        {ok_bezier,
         {{bez::c1x, 1, 2}, {bez::c1y, 2, 4}, {bez::c2x, 3, 6}, {bez::c2y, 4, 8}, {bez::endx, 5, 10},
          {bez::endy, -6, -12}}},
        {ok_point, {}},
        // Its own scale factors stay: only the placement and extents change.
        {ok_symbol, {{sym::width, 1, 2}, {sym::height, 3, 6}, {sym::scale_x, 0.5, 0.5}, {sym::scale_y, 2, 2}}},
        {ok_angdim,
         {{adim::second_x, 1, 2}, {adim::second_y, 2, 4}, {adim::arc_dist, 3, 6}, {adim::vertex_dist, 4, 8},
          {adim::angle, 1, 1, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ObjectRec r = record_of_kind(rk_object, c.kind);
        // The mode word is zeroed before any field is written, so the record is in the aligned
        // mode these expected values are worked for.
        if (c.kind == ok_lindim) set_rec_u16(r, ldim::mode, 0);  // aligned
        std::vector<Field> fields = common;
        fields.insert(fields.end(), c.fields.begin(), c.fields.end());
        // Factor 2 gives exact answers; 25.4 and 1/12 are not binary fractions and check the
        // multiply itself, each on a fresh copy of r.
        check(r, fields, 2);
        check_any_factor(r, fields, 25.4);
        check_any_factor(r, fields, 1 / 12.0);
    }
}

// The count of 5 set with the string and the five characters themselves must survive a rescale of
// the character sizes.
TEST(Rescale, ATextKeepsItsString) {
    ObjectRec r = record_of_kind(rk_object, ok_text);
    set_text_info(r, 0, 5, false);
    set_rec_str(r, text::chars, text::chars_size, "hello");
    set_rec_f32(r, text::char_width, 1);
    set_rec_f32(r, text::char_height, 2);
    convert_record(2, r);
    EXPECT_EQ(text_count(r), 5);
    EXPECT_STREQ(rec_str(r, text::chars), "hello");
}

// The unit settings are set first because converting a symbol control record copies them into it.
TEST(Rescale, WindowsPlotSpecificationsAndSymbolControlRecords) {
    units_defs.units_code = 0;
    units_defs.real_unit = 8;
    units_defs.unit_size = 2.5;
    // Four doubles at offsets 2, 10, 18 and 26, each eight bytes after the last.
    const std::vector<Field> window = {{2, 1, 2}, {10, -2, -4}, {18, 3, 6}, {26, 4, 8}};
    std::vector<Field> plot = window;
    plot.push_back({pspec::paper, 8.5, 8.5});  // paper stays as it is
    check(record_of_kind(rk_named_window), window, 2);
    check(record_of_kind(rk_plot_spec), plot, 2);
    ObjectRec ctrl = record_of_kind(rk_symbol_ctrl);
    check(ctrl, {{sctl::width, 1, 2}, {sctl::height, 2, 4}, {sctl::handle_x, -1, -2}, {sctl::handle_y, 3, 6}}, 2);
    // ctrl was passed to check by value and is still unconverted here; this conversion is the one
    // whose copied units are read below.
    convert_record(2, ctrl);
    EXPECT_EQ(rec_i16(ctrl, sctl::units_code), 0);
    EXPECT_EQ(rec_i16(ctrl, sctl::real_unit), 8);
    EXPECT_EQ(rec_f64(ctrl, sctl::units_factor), 2.5);
}

// Every record kind from 0 through rk_text_tail under factor 2, every object kind under a factor
// that is 1, zero, negative or not finite, and windows and plot specs under 1, 0 and NaN must come
// out byte for byte as they went in.
TEST(Rescale, NothingChangesWithoutAUsableFactorOrOutsideTheConvertedKinds) {
    // A nonzero units code, so the symbol control check at the end can tell the setting was copied
    // in.
    units_defs.units_code = 8;
    struct Case {
        int kind;
        int object_kind;
        double f;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<Case> cases;
    for (int kind = 0; kind <= rk_text_tail; ++kind) cases.push_back({kind, 0, 2});
    for (int k = ok_line; k <= ok_angdim; ++k)
        for (double f : {1.0, 0.0, -2.0, nan, inf}) cases.push_back({rk_object, k, f});
    for (double f : {1.0, 0.0, nan}) {
        cases.push_back({rk_named_window, 0, f});
        cases.push_back({rk_plot_spec, 0, f});
    }
    for (const Case& c : cases) {
        const ObjectRec before = record_of_kind(c.kind, c.object_kind);
        ObjectRec r = before;
        convert_record(c.f, r);
        // All 128 bytes are compared, filler included.
        EXPECT_EQ(std::memcmp(r.b, before.b, 128), 0) << c.kind << "/" << c.object_kind << " by " << c.f;
    }
    // A symbol control record takes the current units whatever the factor.
    ObjectRec ctrl = record_of_kind(rk_symbol_ctrl);
    const double width = rec_f64(ctrl, sctl::width);
    convert_record(1, ctrl);
    // Factor 1 leaves the width as it is while the units code is still taken from the settings.
    EXPECT_EQ(rec_f64(ctrl, sctl::width), width);
    EXPECT_EQ(rec_i16(ctrl, sctl::units_code), 8);
}
