// Every dimension command builds its record in hand while it is placed: a
// level chosen in the properties palette meanwhile is the level it is
// stored on. Left alone, every part takes the current level and colour,
// one pixel wide.
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "base/dimension_flags.h"
#include "base/menu_items.h"
#include "display/selection_display.h"
#include "platform/ui/dialogs.h"
#include "shell/properties_palette.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/selection_state.h"
#include "tests/annotation/dimension_steps.h"
#include "tests/annotation/hatch_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::dim_test;
using drav::test::Session;

namespace {

constexpr int new_level = 17;
std::int16_t g_start = 0;
bool g_choose_level = true;
// Radial and datum dimensions with tolerance texts: equal ones (the value,
// its signs, the tolerance and the radial suffix), unequal ones for datums.
bool g_toleranced = false;

using hatch_test::add_line;

// The level field of the properties palette typed into and read.
void choose_level(Session& s) {
    if (!g_choose_level) return;
    s.then([] {
        plat::set_item_text(plat::find_control(properties_palette(), 0, 15), std::to_string(new_level));
        plat::post_command(properties_palette(), four_cc("Pphv"));
    });
    s.then([] { EXPECT_EQ(props_defs.level, new_level); });
}

// Linear: two points, the level, then depth and text.
void linear(Session& s) {
    s.then([] { settle(1); });
    open_palette(s);
    press_square(s, 2);
    click_at(s, ox, oy);
    click_at(s, ox + 3, oy + 4);
    choose_level(s);
    click_at(s, ox + 1.5, oy + 6);
    click_at(s, ox + 1.5, oy + 6);
}

// Angular: the legs of a right angle picked, the level, then radius and text.
void angular(Session& s) {
    s.then([] {
        settle(0);
        set_angdim_points(users_defs, 0);
        set_angdim_series(users_defs, 0);
        set_angdim_tol_mode(users_defs, 0);
        add_line(ox + 2, oy, ox + 10, oy);
        add_line(ox, oy + 2, ox, oy + 10);
        g_start = number_of_objects;
    });
    open_palette(s);
    press_square(s, 3);
    click_at(s, ox + 8, oy);
    click_at(s, ox, oy + 8);
    choose_level(s);
    click_at(s, ox + 12, oy);
    click_at(s, ox + 1, oy - 3);
}

// Radial: a circle of radius 10 picked, the level, then the text placed.
void radial(Session& s) {
    s.then([] {
        settle(0);
        set_rdim_diameter(users_defs, 0);
        set_rdim_tol_mode(users_defs, g_toleranced ? 1 : 0);
        objopts->rdim_value1 = objopts->rdim_value2 = 0.5;
        wide_view(-25, 65, -20);
        hatch_test::add_circle(ox, oy, 10);
        g_start = number_of_objects;
    });
    open_palette(s);
    press_square(s, 4);
    click_at(s, ox + 10, oy);
    choose_level(s);
    click_at(s, ox + 20, oy + 15);
}

// Datum: the origin, the level, then its vertical text placed.
void datum(Session& s) {
    s.then([] {
        settle(3);
        set_ddim_one_direction(users_defs, 0);
        set_ddim_tol_mode(users_defs, g_toleranced ? 1 : 0);
        objopts->ddim_value1 = 0.125;
        objopts->ddim_value2 = 0.5;
        wide_view(-30, 60, -22);
        g_start = number_of_objects;
    });
    open_palette(s);
    press_square(s, 5);
    click_at(s, ox, oy);
    choose_level(s);
    click_at(s, ox, oy + 5);
}

struct LevelCase {
    const char* name;
    void (*steps)(Session&);
    int kind;  // of the first record stored: the one in hand
};
class DimensionLevel : public testing::TestWithParam<LevelCase> {};

}  // namespace

TEST_P(DimensionLevel, TheRecordInHandTakesALevelChosenWhilePlaced) {
    static LevelCase c;
    c = GetParam();
    Session s;
    s.menu(kMyPaletteMenu, "PLpp");
    s.then([] {
        props_defs.level = 1;
        g_start = number_of_objects;
    });
    c.steps(s);
    s.then([] {
        ASSERT_GT(number_of_objects, g_start);
        const ObjectRec r = stored(g_start);
        ASSERT_EQ(obj_kind(r), c.kind);
        EXPECT_EQ(r.b[obj::level], new_level);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

// The dimension object and the texts are solid; the radial leader lines
// keep the current line style.
struct PartsCase {
    const char* name;
    void (*steps)(Session&);
    int kind;  // the dimension's own record, besides its text
};
class DimensionParts : public testing::TestWithParam<PartsCase> {};

TEST_P(DimensionParts, EveryPartTakesTheCurrentLevelAndColourOnePixelWide) {
    static PartsCase c;
    c = GetParam();
    g_choose_level = false;
    Session s;
    s.then([] {
        props_defs.level = 37;
        props_defs.colour = 113;
        props_defs.style = 5;
        props_defs.width = 3;
        set_LevelVisible(37, 1);
        set_LevelLocked(37, 0);
        g_start = number_of_objects;
    });
    c.steps(s);
    s.then([] {
        ASSERT_GT(number_of_objects, g_start);
        bool own = false, text = false;
        for (int n = g_start; n < number_of_objects;) {
            const ObjectRec r = stored(n);
            const int kind = obj_kind(r);
            SCOPED_TRACE(testing::Message() << "record " << n << ", kind " << kind);
            own = own || kind == c.kind;
            text = text || kind == ok_text;
            EXPECT_EQ(r.b[obj::level], 37);
            EXPECT_EQ(obj_colour(r), 113);
            EXPECT_EQ(r.b[obj::width], 1);
            EXPECT_EQ(r.b[obj::style], kind == ok_line ? 5 : 1);
            n += kind == ok_text && text_continued(r) ? 2 : 1;
        }
        EXPECT_TRUE(own);
        EXPECT_TRUE(text);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
    g_choose_level = true;
}

// ---- A dimension put on another level goes whole ----

struct WholeCase {
    const char* name;
    void (*steps)(Session&);
    int records;    // what the command stores
    double px, py;  // a point on the text, where a person clicks it
};
class DimensionWhole : public testing::TestWithParam<WholeCase> {};

// Every record from the dimension's first on its level; the line before it
// left where it was.
void expect_level(int records, int level, std::int16_t start) {
    ASSERT_EQ(number_of_objects, start + records);
    for (int n = start; n < number_of_objects; ++n) {
        const ObjectRec r = stored(n);
        if (!is_live_object(r)) continue;
        EXPECT_EQ(r.b[obj::level], level) << "record " << n << ", kind " << obj_kind(r);
    }
}

namespace {

// The dimension is made on level 1 (left shown) and its text picked, and
// Object Properties gets level 2, or, with the text alone in the group,
// Group Properties gets level 3 (hidden): every record of the dimension
// then lies on that level, the circle or lines it measures stay on 1.
void run_whole(const WholeCase& param, bool in_group) {
    static WholeCase c;
    static bool group;
    c = param;
    group = in_group;
    g_choose_level = false;
    g_toleranced = true;
    Session s;
    s.then([] {
        props_defs.level = 1;
        set_LevelVisible(2, 1);
        set_LevelLocked(2, 0);
        g_start = number_of_objects;
    });
    c.steps(s);
    key(s, 'Q');
    s.then([] { expect_level(c.records, 1, g_start); });
    click_at(s, c.px, c.py);
    s.then([] {
        ASSERT_GE(currentitem, g_start);
        ASSERT_LT(currentitem, number_of_objects);
        if (!group) return;
        macgroup = 1;
        put_in_group(currentitem, 1);
        set_group_limits();
    });
    give_level(s, group ? 3 : 2);
    s.then([] {
        expect_level(c.records, group ? 3 : 2, g_start);
        for (int n = first_object_slot; n < g_start; ++n) EXPECT_EQ(stored(n).b[obj::level], 1) << n;
    });
    test::quit_without_saving(s);
    s.run();
    g_choose_level = true;
    g_toleranced = false;
}

}  // namespace

TEST_P(DimensionWhole, ObjectPropertiesMovesEveryRecordToTheLevel) { run_whole(GetParam(), false); }

TEST_P(DimensionWhole, GroupPropertiesMovesEveryRecordToTheLevel) { run_whole(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Commands, DimensionWhole,
                         testing::Values(WholeCase{"linear", linear, 2, ox + 1.5, oy + 6},
                                         WholeCase{"angular", angular, 2, ox + 1, oy - 3},
                                         WholeCase{"radial", radial, 8, ox + 20, oy + 15},
                                         WholeCase{"datum", datum, 4, ox, oy + 5}),
                         [](const auto& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Commands, DimensionParts,
                         testing::Values(PartsCase{"linear", linear, ok_lindim},
                                         PartsCase{"angular", angular, ok_angdim},
                                         PartsCase{"radial", radial, ok_line}),
                         [](const auto& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Commands, DimensionLevel,
                         testing::Values(LevelCase{"linear", linear, ok_lindim}, LevelCase{"angular", angular, ok_angdim},
                                         LevelCase{"radial", radial, ok_text}, LevelCase{"datum", datum, ok_text}),
                         [](const auto& i) { return std::string(i.param.name); });
