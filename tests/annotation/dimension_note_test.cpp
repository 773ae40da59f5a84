// A note a person types beside a dimension's number is no part of the
// dimension: a level given to the note leaves every record of the
// dimension where it was, and a level given to the dimension leaves the
// note. Each dimension is made with its command, the note with the text
// tool, the level through Edit > Object Properties… on the picked object.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "api/custom_event.h"
#include "base/dimension_flags.h"
#include "base/menu_items.h"
#include "commands/draw/draw_frame.h"
#include "display/selection_display.h"
#include "modules/lib/module_menus.h"
#include "platform/ui/dialogs.h"
#include "shell/tool_palette.h"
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

constexpr int hidden_level = 3;

// What the steps leave for the script: where the dimension's records begin,
// the record that shows its number, the note's record, where a click
// falls on a text.
std::int16_t g_start = 0, g_number = 0, g_note = 0;
double g_x = 0, g_y = 0;

void click_now(Session& s) {
    s.then([] { test::post_click(local_of(g_x, g_y)); });
    s.then([] {});
}

// The middle of a stored text's first characters, where a person clicks it
// away from what follows it.
void aim_at_text(std::int16_t n) {
    const ObjectRec r = stored(n);
    const double w = rec_f32(r, text::char_width), h = rec_f32(r, text::char_height);
    const double along = w * (1.5 * std::min(text_count(r), 3) - 0.5) / 2, rot = rec_f64(r, obj::rotation);
    g_x = rec_f64(r, obj::ref_x) + along * std::cos(rot) - h / 2 * std::sin(rot);
    g_y = rec_f64(r, obj::ref_y) + along * std::sin(rot) + h / 2 * std::cos(rot);
}

// The notes are "+0.5" over "-0.5" in place of "TYP".
bool g_signs = false;

// t typed in the text tool and dropped at (g_x, g_y).
void drop_text(Session& s, const char* t) {
    s.then([] {
        objopts->text_opt = 0;
        objopts->lock_mode = 0;
        units_defs.increment = 0;
        plat::post_item_hit(addDPtr, static_cast<std::int16_t>(tool_text));
    });
    s.type(4, t).hit(1);
    click_now(s);
    s.type(4, "").hit(1);
}

// "TYP" at (g_x, g_y); or "+0.5" there and "-0.5" straight under it, a row
// and a half of the number's size lower, as a dimension's tolerances stack.
void type_note(Session& s) {
    s.then([] { g_note = number_of_objects; });
    drop_text(s, g_signs ? "+0.5" : "TYP");
    if (g_signs) {
        s.then([] {
            const ObjectRec r = stored(g_number);
            const double h = rec_f32(r, text::char_height), rot = rec_f64(r, obj::rotation);
            g_x += 1.5 * h * std::sin(rot);
            g_y -= 1.5 * h * std::cos(rot);
        });
        drop_text(s, "-0.5");
    }
    s.then([] {
        ASSERT_EQ(number_of_objects, g_note + (g_signs ? 2 : 1));
        ASSERT_EQ(text_of(g_note), g_signs ? "+0.5" : "TYP");
        if (g_signs) {
            ASSERT_EQ(text_of(g_note + 1), "-0.5");
        }
    });
}

// Where the note goes, from the number stored at g_number: one pitch past
// its end, or far: the number's length and eight more characters of its
// size, and one unit more, from its start.
bool g_far = false;
// The measured objects are there already: the dimension is made again.
bool g_again = false;
// Signed notes stand as tolerances stand, 0.75 of the number's height
// above its line, but far beside it; or far below it: where tolerances
// begin along it, half a cell past its end, and four heights and one unit
// under its line.
void beside_number() {
    const ObjectRec r = stored(g_number);
    const double w = rec_f32(r, text::char_width), h = rec_f32(r, text::char_height), size = std::max<double>(w, h);
    const int n = text_count(r);
    double along = g_far ? (n + 8) * size + 1 : 1.5 * w * (n + 1), across = 0;
    if (g_signs) {
        along = g_far ? 1.5 * w * n + 0.5 * w : (n + 8) * size + 1;
        across = g_far ? -4 * h - 1 : 0.75 * h;
    }
    const double rot = rec_f64(r, obj::rotation);
    g_x = rec_f64(r, obj::ref_x) + along * std::cos(rot) - across * std::sin(rot);
    g_y = rec_f64(r, obj::ref_y) + along * std::sin(rot) + across * std::cos(rot);
}

// ---- The dimensions ----

void linear_with(Session& s, int tol_mode, double lower, double upper) {
    s.then([tol_mode, lower, upper] {
        settle(1);
        set_lindim_tol_mode(users_defs, tol_mode);
        users_defs.lindim_tol_lower = lower;
        users_defs.lindim_tol_upper = upper;
        g_start = number_of_objects;
    });
    linear_at(s, ox);
}

void linear(Session& s) { linear_with(s, 0, 0, 0); }
void linear_plus_minus(Session& s) { linear_with(s, 1, 0.02, 0.05); }
void linear_equal(Session& s) { linear_with(s, 1, 0.05, 0.05); }
void linear_limits(Session& s) { linear_with(s, 2, 0.02, 0.05); }

// Dual Dimensions from the module menu: brackets, the labels " inch" and
// " mm", millimetres as an inch drawing presets them.
void dual(Session& s) {
    s.then([] { custom_event(1, arch_module_menu, 16, 0, "", nullptr); });
    s.hit(11).hit(17).type(19, " inch").type(20, " mm").hit(1);
    s.then([] {});
}
void linear_dual(Session& s) {
    linear(s);
    dual(s);
}
void linear_dual_plus_minus(Session& s) {
    linear_plus_minus(s);
    dual(s);
}
void linear_dual_equal(Session& s) {
    linear_equal(s);
    dual(s);
}

// Two dimensions in a chain, the second from where the first ended.
void chained(Session& s) {
    s.then([] {
        settle(1);
        set_lindim_series(users_defs, 2);
        g_start = number_of_objects;
    });
    press_square(s, 2);
    click_at(s, ox, oy);
    click_at(s, ox + 3, oy);
    click_at(s, ox + 1.5, oy + 2);
    click_at(s, ox + 1.5, oy + 2);
    click_at(s, ox + 5, oy);
    click_at(s, ox + 4, oy + 2);
    click_at(s, ox + 4, oy + 2);
    key(s, 'Q');
}

// The legs of a right angle picked, then radius and text.
void angular_with(Session& s, int tol_mode) {
    s.then([tol_mode] {
        settle_angular(false, 0);
        set_angdim_tol_mode(users_defs, tol_mode);
        users_defs.angdim_tol_lower = 0.5;
        users_defs.angdim_tol_upper = 1.5;
        hatch_test::add_line(ox + 2, oy, ox + 10, oy);
        hatch_test::add_line(ox, oy + 2, ox, oy + 10);
        g_start = number_of_objects;
    });
    angular_at(s, ox, 8, 12);
}
void angular(Session& s) { angular_with(s, 0); }
void angular_plus_minus(Session& s) { angular_with(s, 1); }

// A circle of radius 10; the text placed up and to the right.
void radial_with(Session& s, bool diameter, int tol_mode) {
    s.then([diameter, tol_mode] {
        settle(0);
        set_rdim_diameter(users_defs, diameter ? 1 : 0);
        set_rdim_tol_mode(users_defs, tol_mode);
        objopts->rdim_value1 = objopts->rdim_value2 = 0.5;
        wide_view(-25, 65, -20);
        if (!g_again) hatch_test::add_circle(ox, oy, 10);
        g_start = number_of_objects;
    });
    press_square(s, 4);
    click_at(s, ox + 10, oy);
    click_at(s, ox + 20, oy + 15);
    key(s, 'Q');
}
void radial(Session& s) { radial_with(s, false, 0); }
void radial_equal(Session& s) { radial_with(s, false, 1); }
void diameter(Session& s) { radial_with(s, true, 0); }

// The origin's vertical text placed above it.
void datum_with(Session& s, int tol_mode) {
    s.then([tol_mode] {
        settle(3);
        set_ddim_one_direction(users_defs, 0);
        set_ddim_tol_mode(users_defs, tol_mode);
        objopts->ddim_value1 = 0.125;
        objopts->ddim_value2 = 0.5;
        wide_view(-30, 60, -22);
        g_start = number_of_objects;
    });
    press_square(s, 5);
    click_at(s, ox, oy);
    click_at(s, ox, oy + 5);
    key(s, 'Q');
}
void datum(Session& s) { datum_with(s, 0); }
void datum_plus_minus(Session& s) { datum_with(s, 1); }

struct NoteCase {
    const char* name;
    void (*steps)(Session&);
    // The note typed after the dimension, beside its number g_start +
    // number; or, for a radial or datum dimension, whose texts stand
    // before its lines, typed first and the number then placed beside it.
    bool note_first;
    int number;
    // Levels of the records from g_start (the note among them) after level
    // 3 is given to the note, and after it is given to the dimension.
    const char* note_moved;
    const char* dimension_moved;
    // The notes are "+0.5" over "-0.5": far beside the number, or (far)
    // far below it.
    bool signs = false;
};

// The note typed before the dimension stands where the number of the
// same dimension made alone is found to stand: ahead of it by the same
// rule as a note typed after.
void place_note_first(Session& s, const NoteCase& c) {
    static NoteCase k;
    k = c;
    k.steps(s);
    s.then([] {
        g_number = static_cast<std::int16_t>(g_start + k.number);
        beside_number();
        // Gone again: the dimension is made anew after the note.
        while (number_of_objects > g_start) {
            const auto n = static_cast<std::int16_t>(number_of_objects - 1);
            get_info(n);
            number_of_objects = n;
            if (is_live_object(info)) delete_object(n, 1);
        }
        g_again = true;
    });
}

void run(const NoteCase& param, bool far, bool on_note) {
    static NoteCase c;
    static bool note_level;
    c = param;
    g_far = far;
    g_signs = c.signs;
    g_again = false;
    note_level = on_note;
    Session s;
    open_palette(s);
    s.then([] {
        props_defs.level = 1;
        set_LevelVisible(hidden_level, 0);
    });
    if (c.note_first) {
        place_note_first(s, c);
        type_note(s);
        c.steps(s);
        s.then([] {
            g_start = g_note;
            g_number = static_cast<std::int16_t>(g_note + 1 + c.number);
        });
    } else {
        c.steps(s);
        s.then([] {
            g_number = static_cast<std::int16_t>(g_start + c.number);
            beside_number();
        });
        type_note(s);
    }
    s.then([] {
        std::string all1 = levels_from(g_start);
        for (char& ch : all1)
            if (ch != ' ') ch = '1';
        ASSERT_EQ(levels_from(g_start), all1);
        ASSERT_EQ(obj_kind(stored(g_number)), ok_text);
        aim_at_text(note_level ? g_note : g_number);
    });
    click_now(s);
    // The note, or any record of the dimension: one that goes to the level.
    s.then([] {
        if (note_level) {
            ASSERT_EQ(currentitem, g_note);
            return;
        }
        const std::string want = c.dimension_moved;
        const std::size_t at = 2 * static_cast<std::size_t>(currentitem - g_start);
        ASSERT_LT(at, want.size()) << currentitem;
        ASSERT_EQ(want[at], '3') << currentitem;
    });
    give_level(s, hidden_level);
    s.then([] {
        EXPECT_EQ(levels_from(g_start), note_level ? c.note_moved : c.dimension_moved);
        for (int n = first_object_slot; n < g_start; ++n) EXPECT_EQ(stored(n).b[obj::level], 1) << n;
    });
    test::quit_without_saving(s);
    s.run();
}

class DimensionNote : public testing::TestWithParam<NoteCase> {};

}  // namespace

TEST_P(DimensionNote, ALevelOnTheNoteBesideTheNumberLeavesTheDimension) { run(GetParam(), false, true); }
TEST_P(DimensionNote, ALevelOnTheDimensionLeavesTheNoteBesideItsNumber) { run(GetParam(), false, false); }
TEST_P(DimensionNote, ALevelOnAFarNoteLeavesTheDimension) { run(GetParam(), true, true); }
TEST_P(DimensionNote, ALevelOnTheDimensionLeavesAFarNote) { run(GetParam(), true, false); }

// Records in the order stored; "d" the dimension object, "T" its number,
// "V" the equal tolerance value, "+" and "-" the tolerance texts, "S" the
// radial suffix, lines by name, "N" the note.
INSTANTIATE_TEST_SUITE_P(
    Commands, DimensionNote,
    testing::Values(
        // d T N
        NoteCase{"linear", linear, false, 1, "1 1 3", "3 3 1"},
        // d T + - N
        NoteCase{"linear_plus_minus", linear_plus_minus, false, 1, "1 1 1 1 3", "3 3 3 3 1"},
        // d T V + - N
        NoteCase{"linear_equal", linear_equal, false, 1, "1 1 1 1 1 3", "3 3 3 3 3 1"},
        // d upper lower N: the upper limit shows the number
        NoteCase{"linear_limits", linear_limits, false, 1, "1 1 1 3", "3 3 3 1"},
        // d T(dual) N
        NoteCase{"linear_dual", linear_dual, false, 1, "1 1 3", "3 3 1"},
        // d T(dual) + - N
        NoteCase{"linear_dual_plus_minus", linear_dual_plus_minus, false, 1, "1 1 1 1 3", "3 3 3 3 1"},
        // d T(dual) V + - N
        NoteCase{"linear_dual_equal", linear_dual_equal, false, 1, "1 1 1 1 1 3", "3 3 3 3 3 1"},
        // d T N(+) N(-): notes that begin with the signs, placed by hand
        NoteCase{"linear_signed_notes", linear, false, 1, "1 1 3 1", "3 3 1 1", true},
        NoteCase{"linear_dual_signed_notes", linear_dual, false, 1, "1 1 3 1", "3 3 1 1", true},
        // d T d T N, the note beside the second number: the first dimension stays
        NoteCase{"chained", chained, false, 3, "1 1 1 1 3", "1 1 3 3 1"},
        // d T N
        NoteCase{"angular", angular, false, 1, "1 1 3", "3 3 1"},
        // d T + - N
        NoteCase{"angular_plus_minus", angular_plus_minus, false, 1, "1 1 1 1 3", "3 3 3 3 1"},
        // N T radius leader shoulder
        NoteCase{"radial", radial, true, 0, "3 1 1 1 1", "1 3 3 3 3"},
        // N T V + - S radius leader shoulder
        NoteCase{"radial_equal", radial_equal, true, 0, "3 1 1 1 1 1 1 1 1", "1 3 3 3 3 3 3 3 3"},
        // N T radius other-half leader shoulder
        NoteCase{"diameter", diameter, true, 0, "3 1 1 1 1 1", "1 3 3 3 3 3"},
        // N T leader
        NoteCase{"datum", datum, true, 0, "3 1 1", "1 3 3"},
        // N T + - leader
        NoteCase{"datum_plus_minus", datum_plus_minus, true, 0, "3 1 1 1 1", "1 3 3 3 3"}),
    [](const auto& i) { return std::string(i.param.name); });
