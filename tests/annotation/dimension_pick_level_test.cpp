// A level given through Edit > Object Properties… to any record of a
// dimension with tolerance texts, whichever a person picked (its line, its
// number, a tolerance text, its last text), puts the whole dimension on
// that level and no record of the same kind of dimension stored right
// before or after it. Each pair of dimensions is made with its command,
// the record picked with a click, the level typed in the dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "base/dimension_flags.h"
#include "display/selection_display.h"
#include "store/levels.h"
#include "store/record_ops.h"
#include "store/selection_state.h"
#include "tests/annotation/dimension_steps.h"
#include "tests/annotation/hatch_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::dim_test;
using drav::test::Session;

namespace {

constexpr int new_level = 7;

// Texts large enough to be told apart by a click, a few pixels each way.
void text_size(double w, double h) {
    props_defs.text_width = w;
    props_defs.text_height = h;
}

// Where the first dimension's records begin, where the second's do.
std::int16_t g_start = 0, g_second = 0;
// The record aimed at and the point clicked.
std::int16_t g_aim = 0;
double g_x = 0, g_y = 0;

void linear_pair(Session& s, int tol_mode, double lower) {
    s.then([tol_mode, lower] {
        settle(1);
        text_size(0.125, 0.25);
        set_lindim_tol_mode(users_defs, tol_mode);
        users_defs.lindim_tol_lower = lower;
        users_defs.lindim_tol_upper = 0.05;
        g_start = number_of_objects;
    });
    linear_at(s, ox);
    s.then([] { g_second = number_of_objects; });
    linear_at(s, ox + 5);
}
// Unequal tolerances: the number, "+", "-"; equal ones: the number, the
// value, the bare signs; limits: the upper over the lower.
void linear_plus_minus(Session& s) { linear_pair(s, 1, 0.02); }
void linear_equal(Session& s) { linear_pair(s, 1, 0.05); }
void linear_limits(Session& s) { linear_pair(s, 2, 0.02); }

// The legs of a right angle at (x, oy), picked 6 from the vertex, its arc
// of radius 8.
void angular_legs_at(Session& s, double x) {
    s.then([x] {
        hatch_test::add_line(x + 2, oy, x + 10, oy);
        hatch_test::add_line(x, oy + 2, x, oy + 10);
    });
    angular_at(s, x, 6, 8);
}

void angular_plus_minus(Session& s) {
    s.then([] {
        settle_angular(false, 0);
        set_angdim_tol_mode(users_defs, 1);
        users_defs.angdim_tol_lower = 0.5;
        users_defs.angdim_tol_upper = 1.5;
        wide_view(-25, 65, -20);
        text_size(0.75, 1.5);
    });
    angular_legs_at(s, ox);
    // The second angle's legs come between the two dimensions.
    s.then([] { g_start = static_cast<std::int16_t>(number_of_objects - 4); });
    angular_legs_at(s, ox + 20);
    s.then([] { g_second = static_cast<std::int16_t>(number_of_objects - 4); });
}

// Circles of radius 10 at (ox, oy) and (ox + 30, oy), each dimensioned, its
// text up and to the right.
void radial_pair(Session& s, bool diameter) {
    s.then([diameter] {
        settle(0);
        set_rdim_diameter(users_defs, diameter ? 1 : 0);
        set_rdim_tol_mode(users_defs, 1);
        objopts->rdim_value1 = objopts->rdim_value2 = 0.5;
        wide_view(-25, 65, -20);
        text_size(0.75, 1.5);
        hatch_test::add_circle(ox, oy, 10);
        hatch_test::add_circle(ox + 30, oy, 10);
        g_start = number_of_objects;
    });
    for (double x : {ox, ox + 30}) {
        if (x != ox) s.then([] { g_second = number_of_objects; });
        press_square(s, 4);
        click_at(s, x + 10, oy);
        click_at(s, x + 20, oy + 15);
        key(s, 'Q');
    }
}
void radial_equal(Session& s) { radial_pair(s, false); }
void diameter_equal(Session& s) { radial_pair(s, true); }

// Origins at (ox, oy) and (ox + 20, oy), each text placed above.
void datum_plus_minus(Session& s) {
    s.then([] {
        settle(3);
        set_ddim_one_direction(users_defs, 0);
        set_ddim_tol_mode(users_defs, 1);
        objopts->ddim_value1 = 0.125;
        objopts->ddim_value2 = 0.5;
        wide_view(-30, 60, -22);
        text_size(0.75, 1.5);
        g_start = number_of_objects;
    });
    for (double x : {ox, ox + 20}) {
        if (x != ox) s.then([] { g_second = number_of_objects; });
        press_square(s, 5);
        click_at(s, x, oy);
        click_at(s, x, oy + 5);
        key(s, 'Q');
    }
}

// Where a person clicks the record n: over a text's first characters, a
// quarter of their height up, away from a text stacked on it; the middle
// of a line; a fifth along a linear dimension's
// line from its first end, a point at 20 degrees on an angular
// dimension's arc.
void aim_at(std::int16_t n) {
    const ObjectRec r = test::stored(n);
    const double x = rec_f64(r, obj::ref_x), y = rec_f64(r, obj::ref_y), rot = rec_f64(r, obj::rotation);
    double along = 0, across = 0;
    switch (obj_kind(r)) {
    case ok_text: {
        const double w = rec_f32(r, text::char_width);
        along = w * (1.5 * std::min(text_count(r), 3) - 0.5) / 2;
        across = rec_f32(r, text::char_height) / 4;
        break;
    }
    case ok_line:
        g_x = x + rec_f64(r, line::dx) / 2;
        g_y = y + rec_f64(r, line::dy) / 2;
        return;
    case ok_lindim:
        along = rec_f64(r, ldim::second_x) / 5;
        across = rec_f64(r, ldim::offset);
        break;
    case ok_angdim: {
        const double a = 20 * std::numbers::pi / 180, radius = rec_f64(r, adim::arc_dist);
        along = radius * std::cos(a);
        across = radius * std::sin(a);
        break;
    }
    default: ADD_FAILURE() << "record " << n << " kind " << obj_kind(r);
    }
    g_x = x + along * std::cos(rot) - across * std::sin(rot);
    g_y = y + along * std::sin(rot) + across * std::cos(rot);
}

struct PickCase {
    const char* name;
    void (*steps)(Session&);
    bool second;  // the record picked is the second dimension's
    int record;   // its place among that dimension's records
    int kind;     // its kind
    // Levels of the live records from the first dimension's first, both
    // dimensions (and anything between them) after the level is given.
    const char* levels;
};

class DimensionPick : public testing::TestWithParam<PickCase> {};

}  // namespace

TEST_P(DimensionPick, TheLevelGivenToThePickedRecordMovesItsWholeDimensionAlone) {
    static PickCase c;
    c = GetParam();
    Session s;
    open_palette(s);
    s.then([] {
        props_defs.level = 1;
        set_LevelVisible(new_level, 1);
        set_LevelLocked(new_level, 0);
    });
    c.steps(s);
    s.then([] {
        std::string ones = levels_from(g_start);
        for (char& ch : ones)
            if (ch != ' ') ch = '1';
        ASSERT_EQ(levels_from(g_start), ones);
        g_aim = static_cast<std::int16_t>((c.second ? g_second : g_start) + c.record);
        ASSERT_EQ(obj_kind(test::stored(g_aim)), c.kind);
        aim_at(g_aim);
    });
    s.then([] { test::post_click(local_of(g_x, g_y)); });
    s.then([] {});
    s.then([] { ASSERT_EQ(currentitem, g_aim); });
    give_level(s, new_level);
    s.then([] {
        EXPECT_EQ(levels_from(g_start), c.levels);
        for (int n = first_object_slot; n < g_start; ++n) EXPECT_EQ(test::stored(n).b[obj::level], 1) << n;
    });
    test::quit_without_saving(s);
    s.run();
}

// Records in the order stored: "d" the dimension object, "T" its number,
// "V" the equal tolerance value, "+" and "-" the tolerance texts, "U" and
// "L" the upper and lower limits, "S" the radial suffix, "r" "o" "l" "h"
// the radius, other half, leader and shoulder lines, "|" the legs of the
// second angle.
INSTANTIATE_TEST_SUITE_P(
    Commands, DimensionPick,
    testing::Values(
        // d T + - | d T + -
        PickCase{"linear_line", linear_plus_minus, false, 0, ok_lindim, "7 7 7 7 1 1 1 1"},
        PickCase{"linear_number", linear_plus_minus, true, 1, ok_text, "1 1 1 1 7 7 7 7"},
        PickCase{"linear_plus", linear_plus_minus, true, 2, ok_text, "1 1 1 1 7 7 7 7"},
        PickCase{"linear_minus_last", linear_plus_minus, false, 3, ok_text, "7 7 7 7 1 1 1 1"},
        // d T V + - | d T V + -
        PickCase{"linear_equal_line", linear_equal, true, 0, ok_lindim, "1 1 1 1 1 7 7 7 7 7"},
        PickCase{"linear_equal_value", linear_equal, false, 2, ok_text, "7 7 7 7 7 1 1 1 1 1"},
        PickCase{"linear_equal_sign", linear_equal, true, 3, ok_text, "1 1 1 1 1 7 7 7 7 7"},
        PickCase{"linear_equal_last", linear_equal, false, 4, ok_text, "7 7 7 7 7 1 1 1 1 1"},
        // d U L | d U L
        PickCase{"limits_upper", linear_limits, false, 1, ok_text, "7 7 7 1 1 1"},
        PickCase{"limits_lower_last", linear_limits, false, 2, ok_text, "7 7 7 1 1 1"},
        PickCase{"limits_lower_of_second", linear_limits, true, 2, ok_text, "1 1 1 7 7 7"},
        // d T + - | | d T + -
        PickCase{"angular_arc", angular_plus_minus, true, 0, ok_angdim, "1 1 1 1 1 1 7 7 7 7"},
        PickCase{"angular_number", angular_plus_minus, false, 1, ok_text, "7 7 7 7 1 1 1 1 1 1"},
        PickCase{"angular_plus", angular_plus_minus, true, 2, ok_text, "1 1 1 1 1 1 7 7 7 7"},
        PickCase{"angular_minus_last", angular_plus_minus, false, 3, ok_text, "7 7 7 7 1 1 1 1 1 1"},
        // T V + - S r l h | T V + - S r l h
        PickCase{"radial_number", radial_equal, true, 0, ok_text, "1 1 1 1 1 1 1 1 7 7 7 7 7 7 7 7"},
        PickCase{"radial_value", radial_equal, false, 1, ok_text, "7 7 7 7 7 7 7 7 1 1 1 1 1 1 1 1"},
        PickCase{"radial_minus", radial_equal, true, 3, ok_text, "1 1 1 1 1 1 1 1 7 7 7 7 7 7 7 7"},
        PickCase{"radial_suffix_last", radial_equal, false, 4, ok_text, "7 7 7 7 7 7 7 7 1 1 1 1 1 1 1 1"},
        PickCase{"radial_radius", radial_equal, true, 5, ok_line, "1 1 1 1 1 1 1 1 7 7 7 7 7 7 7 7"},
        PickCase{"radial_shoulder", radial_equal, false, 7, ok_line, "7 7 7 7 7 7 7 7 1 1 1 1 1 1 1 1"},
        // T V + - S r o l h | T V + - S r o l h
        PickCase{"diameter_suffix_last", diameter_equal, true, 4, ok_text,
                 "1 1 1 1 1 1 1 1 1 7 7 7 7 7 7 7 7 7"},
        PickCase{"diameter_leader", diameter_equal, false, 7, ok_line, "7 7 7 7 7 7 7 7 7 1 1 1 1 1 1 1 1 1"},
        PickCase{"diameter_shoulder", diameter_equal, true, 8, ok_line, "1 1 1 1 1 1 1 1 1 7 7 7 7 7 7 7 7 7"},
        // T + - l | T + - l
        PickCase{"datum_number", datum_plus_minus, true, 0, ok_text, "1 1 1 1 7 7 7 7"},
        PickCase{"datum_plus", datum_plus_minus, false, 1, ok_text, "7 7 7 7 1 1 1 1"},
        PickCase{"datum_minus_last", datum_plus_minus, true, 2, ok_text, "1 1 1 1 7 7 7 7"},
        PickCase{"datum_leader", datum_plus_minus, false, 3, ok_line, "7 7 7 7 1 1 1 1"}),
    [](const auto& i) { return std::string(i.param.name); });
