// The fillet command in the running program: two lines filleted and trimmed
// in each trim mode, a line and a circle and two circles with the choice of
// a candidate, taking fillets back with 'U', ESC and the Edit menu, the
// refusals while picking, and a radius no fillet may have.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>

#include "base/idle.h"
#include "base/menu_items.h"
#include "commands/draw/bspline.h"
#include "commands/edit/construct.h"
#include "commands/edit/fillet.h"
#include "commands/interaction/blink.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "platform/core/raster.h"
#include "platform/ui/menus.h"
#include "shell/message_palette.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/levels.h"
#include "store/number_text.h"
#include "store/record_store.h"
#include "store/undo.h"
#include "tests/commands/edit/corner_steps.h"
#include "tests/commands/edit/fillet_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::fillet_test;
using drav::fillet::chge_cnt;
using drav::fillet::chges;
using drav::test::answers;
using drav::test::Session;

namespace {

constexpr double pi = std::numbers::pi;

std::string error_text(int n) { return GetMyLocalCFString(tbl_errors, n); }

// A placement of a scene worked out at the origin: turned by `turn`, then
// moved by (ox, oy).
struct Place {
    double turn, ox, oy;
    void at(double x, double y, double* u, double* v) const {
        rotate_cr(x, y, u, v, turn);
        *u += ox, *v += oy;
    }
    void vec(double x, double y, double* u, double* v) const { rotate_cr(x, y, u, v, turn); }
};

void add_placed_line(const Place& p, double x1, double y1, double x2, double y2) {
    double a, b, c, d;
    p.at(x1, y1, &a, &b);
    p.at(x2, y2, &c, &d);
    add_line(a, b, c, d);
}

void click_placed(Session& s, const Place& p, double x, double y) {
    double u, v;
    p.at(x, y, &u, &v);
    click_at(s, u, v);
}

void expect_placed_vector(const Place& p, int n, double x, double y, double dx, double dy, double tol = 1e-9) {
    double a, b, c, d;
    p.at(x, y, &a, &b);
    p.vec(dx, dy, &c, &d);
    expect_vector(n, a, b, c, d, tol);
}

void expect_placed_arc(const Place& p, int n, Arc a) {
    double cx, cy;
    p.at(a.cx, a.cy, &cx, &cy);
    expect_arc(n, Arc{cx, cy, a.r, a.begin + p.turn, a.end + p.turn, a.clockwise});
}

}  // namespace

// ---- two lines ----

namespace {

struct TwoLineCase {
    const char* name;
    Place place;
    int trim, sense;
    double l1[4], pick1[2], l2[4], pick2[2];
    double first[4];   // record 38: start and vector
    Arc arc;           // record 39
    double second[4];  // record 40
    bool arrows = false;  // both lines carry an end arrow
};

class FilletTwoLines : public testing::TestWithParam<TwoLineCase> {};

}  // namespace

TEST_P(FilletTwoLines, TheCornerBecomesAnArcAndTheLinesMeetIt) {
    static TwoLineCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle(2);
        fillet_settings(2, c.trim, c.sense);
        add_placed_line(c.place, c.l1[0], c.l1[1], c.l1[2], c.l1[3]);
        add_placed_line(c.place, c.l2[0], c.l2[1], c.l2[2], c.l2[3]);
        for (std::int16_t n : {36, 37}) {
            if (!c.arrows) break;
            get_info(n);
            info.b[obj::density_marks] = static_cast<std::uint8_t>(info.b[obj::density_marks] | 0x04);
            modified = 1;
        }
    });
    open_palette(s);
    press_fillet(s);
    click_placed(s, c.place, c.pick1[0], c.pick1[1]);
    click_placed(s, c.place, c.pick2[0], c.pick2[1]);
    s.then([] {
        EXPECT_EQ(number_of_objects, 41);
        EXPECT_EQ(chge_cnt, 2);
        EXPECT_EQ(chges[1][0], 36);
        EXPECT_EQ(chges[1][1], 37);
        expect_deleted(36);
        expect_deleted(37);
        expect_placed_vector(c.place, 38, c.first[0], c.first[1], c.first[2], c.first[3]);
        expect_placed_arc(c.place, 39, c.arc);
        expect_placed_vector(c.place, 40, c.second[0], c.second[1], c.second[2], c.second[3]);
        EXPECT_EQ(saved_operation().code, op_fillet);
    });
    key(s, 'Q');
    s.then([] {
        EXPECT_EQ(number_of_objects, 41);
        EXPECT_EQ(getidle(), 1);
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

constexpr double h = std::numbers::pi / 2;
INSTANTIATE_TEST_SUITE_P(
    Cases, FilletTwoLines,
    testing::Values(
        TwoLineCase{"corner", {0, 6, 4}, 1, 1, {0, 0, 10, 0}, {5, 0}, {0, 0, 0, 10}, {0, 5},
                    {10, 0, -8, 0}, {2, 2, 2, 3 * h, 2 * h, 1}, {0, 2, 0, 8}},
        TwoLineCase{"corner_turned", {0.5, 9, 3}, 1, 1, {0, 0, 10, 0}, {5, 0}, {0, 0, 0, 10}, {0, 5},
                    {10, 0, -8, 0}, {2, 2, 2, 3 * h, 2 * h, 1}, {0, 2, 0, 8}},
        TwoLineCase{"sense_reversed", {0, 6, 4}, 1, 0, {0, 0, 10, 0}, {5, 0}, {0, 0, 0, 10}, {0, 5},
                    {0, 0, 2, 0}, {2, 2, 2, 3 * h, 2 * h, 0}, {0, 2, 0, -2}},
        TwoLineCase{"crossing", {0, 12, 12}, 1, 1, {-10, 0, 10, 0}, {-5, 0}, {0, -10, 0, 10}, {0, -5},
                    {-10, 0, 8, 0}, {-2, -2, 2, h, 0, 1}, {0, -2, 0, -8}},
        // The second line ends just past the corner, far from the origin.
        TwoLineCase{"crossing_near_an_end", {0, 22, 12}, 1, 1, {-10, 0, 4, 0}, {-5, 0}, {0, -10, 0, 1}, {0, -5},
                    {-10, 0, 8, 0}, {-2, -2, 2, h, 0, 1}, {0, -2, 0, -8}},
        TwoLineCase{"open_corner", {-0.3, 6, 8}, 1, 1, {5, 0, 10, 0}, {7, 0}, {0, 5, 0, 10}, {0, 7},
                    {10, 0, -8, 0}, {2, 2, 2, 3 * h, 2 * h, 1}, {0, 2, 0, 8}},
        TwoLineCase{"arrows_stay_at_their_ends", {0.4, 7, 3}, 1, 1, {0, 0, 10, 0}, {5, 0}, {0, 0, 0, 10}, {0, 5},
                    {2, 0, 8, 0}, {2, 2, 2, 3 * h, 2 * h, 1}, {0, 2, 0, 8}, true},
        TwoLineCase{"untrimmed", {0, 6, 4}, 0, 1, {0, 0, 10, 0}, {5, 0}, {0, 0, 0, 10}, {0, 5},
                    {0, 0, 10, 0}, {2, 2, 2, 3 * h, 2 * h, 1}, {0, 0, 0, 10}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(FilletTwoLinesRefused, ParallelLinesChangeNothing) {
    Session s;
    s.then([] {
        settle(2);
        fillet_settings(2, 1);
        add_line(6, 4, 16, 4);
        add_line(6, 8, 16, 8);
        answers().expect(error_text(fillet::err_parallel));
    });
    open_palette(s);
    press_fillet(s);
    click_at(s, 10, 4);
    click_at(s, 10, 8);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, 38);
        EXPECT_EQ(chge_cnt, 1);
        expect_line(36, {6, 4, 16, 4});
        expect_line(37, {6, 8, 16, 8});
    });
    key(s, 'Q');
    EXPECT_EQ(s.run(), 0);
}

TEST(FilletTwoLinesInParts, TheUserThrowsAwayThePiecesAtTheCorner) {
    Session s;
    s.then([] {
        settle(2);
        fillet_settings(2, 2);
        add_line(6, 4, 16, 4);
        add_line(6, 4, 6, 14);
    });
    open_palette(s);
    press_fillet(s);
    click_at(s, 11, 4);
    click_at(s, 6, 9);
    // The first piece blinks: (6,4)-(8,4); a click throws it away, then the
    // next of the first line is passed over and the second line's first taken.
    click_at(s, 20, 20);
    key(s, '>');
    click_at(s, 20, 20);
    key(s, 'D');
    s.then([] {
        EXPECT_EQ(number_of_objects, 41);
        expect_line(38, {8, 4, 16, 4});
        expect_arc(39, Arc{8, 6, 2, 3 * h, 2 * h, 1});
        expect_line(40, {6, 6, 6, 14});
        expect_deleted(36);
        expect_deleted(37);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// ---- taking fillets back ----

namespace {

// Three corners of one run, each of two lines off the origin.
void three_corners() {
    for (int k = 0; k < 3; ++k) {
        const double x = 4 + 8 * k;
        add_line(x, 4, x + 6, 4);
        add_line(x, 4, x, 10);
    }
}

void fillet_corner(Session& s, int k) {
    const double x = 4 + 8 * k;
    click_at(s, x + 4, 4);
    click_at(s, x, 8);
}

std::vector<ObjectRec> g_before, g_after;

}  // namespace

namespace {

// The three corners in the drawing, the fillet command started on them.
void fillet_three_corners(Session& s) {
    s.then([] {
        settle(2);
        fillet_settings(1, 1);
        three_corners();
        g_before = snapshot();
    });
    open_palette(s);
    press_fillet(s);
}

}  // namespace

TEST(FilletTakingBack, UTakesTheThirdAndEscTheOthersByteForByte) {
    Session s;
    fillet_three_corners(s);
    for (int k = 0; k < 3; ++k) fillet_corner(s, k);
    s.then([] {
        EXPECT_EQ(number_of_objects, 42 + 9);
        EXPECT_EQ(chge_cnt, 4);
        g_after = snapshot();
    });
    key(s, 'U');
    s.then([] {
        EXPECT_EQ(number_of_objects, 42 + 6);
        EXPECT_EQ(chge_cnt, 3);
        EXPECT_TRUE(is_live_object(stored(40)));
        EXPECT_TRUE(is_live_object(stored(41)));
        std::vector<ObjectRec> kept(g_after.begin(), g_after.begin() + 6 + 6);
        kept[4] = stored(40);
        kept[5] = stored(41);
        expect_same(snapshot(), kept);
    });
    key(s, 27);
    s.then([] {
        EXPECT_EQ(chge_cnt, 1);
        expect_same(snapshot(), g_before);
    });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

TEST(FilletTakingBack, EditUndoAfterQuitAndRedoRebuildsTheSameRecords) {
    Session s;
    s.then([] {
        settle(2);
        fillet_settings(2, 1);
        add_line(6, 4, 16, 4);
        add_line(6, 4, 6, 14);
        g_before = snapshot();
    });
    open_palette(s);
    press_fillet(s);
    click_at(s, 11, 4);
    click_at(s, 6, 9);
    key(s, 'Q');
    s.then([] {
        EXPECT_EQ(number_of_objects, 41);
        g_after = snapshot();
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        EXPECT_EQ(number_of_objects, 38);
        expect_same(snapshot(), g_before);
        EXPECT_EQ(chge_cnt, 1);
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        EXPECT_EQ(number_of_objects, 41);
        expect_same(snapshot(), g_after);
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Two fillets taken back with 'U' leave nothing to undo: the Edit menu's
// item is grey and reads plain "Undo", during the run and after it.
TEST(FilletTakingBack, WithEveryFilletTakenBackUndoIsGrey) {
    Session s;
    fillet_three_corners(s);
    for (int k = 0; k < 2; ++k) fillet_corner(s, k);
    key(s, 'U');
    s.then([] { EXPECT_TRUE(plat::menu_item_enabled(kMyEditMenu, four_cc("undo"))); });
    key(s, 'U');
    s.then([] {
        EXPECT_EQ(chge_cnt, 1);
        EXPECT_FALSE(plat::menu_item_enabled(kMyEditMenu, four_cc("undo")));
    });
    key(s, 'Q');
    s.then([] {
        EXPECT_FALSE(plat::menu_item_enabled(kMyEditMenu, four_cc("undo")));
        EXPECT_EQ(plat::menu_item_text(kMyEditMenu, four_cc("undo")).find("Fillet"), std::string::npos);
        expect_same(snapshot(), g_before);
    });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

// ---- refusals while picking ----

namespace {

// An object of the ellipse family that is not a circle or an arc, record 37
// between lines 36 and 38, and a click on its outline.
struct NotRoundCase {
    const char* name;
    std::function<void()> add;
    double x, y;
};

// A regular hexagon of radius 3 turned 0.3 with the middle of a side at
// (13, 11): its centre lies 3 cos 30 back from there, square to that side.
void add_turned_hexagon() {
    const double turn = 0.3, side = turn + pi / 6, apothem = 3 * std::cos(pi / 6);
    add_regular_polygon(13 - apothem * std::cos(side), 11 - apothem * std::sin(side), 3, 6, turn);
}

const NotRoundCase not_round_cases[] = {
    {"Ellipse",
     [] {
         ObjectRec r = blank_object(ok_ellipse);
         set_rec_f64(r, obj::ref_x, 10);
         set_rec_f64(r, obj::ref_y, 10);
         set_rec_f64(r, ell::radius1, 3);
         set_rec_f64(r, ell::radius2, 1.5);
         add_record(r);
     },
     13, 10},
    {"Hexagon", add_turned_hexagon, 13, 11},
};

class FilletNotRound : public testing::TestWithParam<NotRoundCase> {};

}  // namespace

TEST_P(FilletNotRound, IsRefusedAndThePromptStays) {
    static NotRoundCase c;
    static ObjectRec before;
    c = GetParam();
    Session s;
    s.then([] {
        settle(2);
        fillet_settings(2, 1);
        add_line(6, 4, 16, 4);
        c.add();
        add_line(6, 4, 6, 14);
        before = stored(37);
        answers().expect(error_text(fillet::err_not_round));
    });
    open_palette(s);
    press_fillet(s);
    click_at(s, c.x, c.y);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, 39);
        EXPECT_EQ(std::memcmp(stored(37).b, before.b, sizeof before.b), 0);
        answers().expect(error_text(fillet::err_same_object));
    });
    click_at(s, 11, 4);
    click_at(s, 11, 4);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, 39);
        EXPECT_EQ(chge_cnt, 1);
    });
    click_at(s, 11, 4);
    click_at(s, 6, 9);
    s.then([] {
        EXPECT_EQ(number_of_objects, 42);
        EXPECT_EQ(chges[1][0], 36);
        EXPECT_EQ(chges[1][1], 38);
        EXPECT_EQ(std::memcmp(stored(37).b, before.b, sizeof before.b), 0);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FilletNotRound, testing::ValuesIn(not_round_cases),
                         [](const testing::TestParamInfo<NotRoundCase>& i) { return std::string(i.param.name); });

TEST(FilletPicking, TheTwentyFirstPairIsRefused) {
    Session s;
    s.then([] {
        settle(2);
        fillet_settings(0.2, 0);
        for (int k = 0; k < 21; ++k) {
            add_line(2 + k, 2, 2 + k + 0.8, 2);
            add_line(2 + k, 2, 2 + k, 2.8);
        }
    });
    open_palette(s);
    press_fillet(s);
    for (int k = 0; k < 20; ++k) {
        click_at(s, 2.5 + k, 2);
        click_at(s, 2 + k, 2.5);
    }
    s.then([] {
        EXPECT_EQ(chge_cnt, 21);
        EXPECT_EQ(number_of_objects, 36 + 42 + 60);
        answers().expect(error_text(fillet::err_too_many));
    });
    click_at(s, 22.5, 2);
    click_at(s, 22, 2.5);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(chge_cnt, 21);
        EXPECT_EQ(number_of_objects, 36 + 42 + 60);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(FilletPicking, FewerThanThreeFreeRecordsEndTheCommand) {
    static std::uint16_t size_before;
    Session s;
    s.then([] {
        settle(2);
        fillet_settings(2, 1);
        add_line(6, 4, 16, 4);
        add_line(6, 4, 6, 14);
        size_before = worksize;
        // Room for the two lines and two more records only.
        worksize = static_cast<std::uint16_t>(number_of_objects + 7);
        answers().expect(error_text(fillet::err_no_room));
    });
    open_palette(s);
    press_fillet(s);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(constnum, 0);
        EXPECT_EQ(number_of_objects, 38);
        worksize = size_before;
    });
    s.quit();
    s.ends();
    EXPECT_EQ(s.run(), 0);
}

// A line or an arc on a level that is shown but locked is no pick: the
// click passes without a word and the prompt stays, the next two clicks
// fillet the lines they hit (36 and 37, copied to 39 and 41 about the arc
// at 40), and the locked record 38 stays as it was.
class FilletLockedLevel : public testing::TestWithParam<int> {};

TEST_P(FilletLockedLevel, TheObjectIsPassedOverAndStaysAsItWas) {
    constexpr int locked_level = 7;
    static int kind;
    static ObjectRec before;
    kind = GetParam();
    Session s;
    s.then([] {
        settle(2);
        fillet_settings(2, 1);
        add_line(6, 4, 16, 4);
        add_line(6, 4, 6, 14);
        // A line from (10, 8) to (16, 14), or the upper half of a circle
        // about (10, 10) of radius 3.
        ObjectRec r = blank_object(kind);
        set_rec_f64(r, obj::ref_x, 10);
        if (kind == ok_line) {
            set_rec_f64(r, obj::ref_y, 8);
            set_rec_f64(r, line::dx, 6);
            set_rec_f64(r, line::dy, 6);
        } else {
            set_rec_f64(r, obj::ref_y, 10);
            set_rec_f64(r, ell::radius1, 3);
            set_rec_f64(r, ell::radius2, 3);
            set_rec_f64(r, ell::begin, 0);
            set_rec_f64(r, ell::end, pi);
        }
        r.b[obj::level] = locked_level;
        set_LevelVisible(locked_level, 1);
        ASSERT_EQ(add_record(r), 38);
        set_LevelLocked(locked_level, 1);
        before = stored(38);
    });
    open_palette(s);
    press_fillet(s);
    // On the line at (13, 11), on the arc at its top (10, 13).
    if (kind == ok_line)
        click_at(s, 13, 11);
    else
        click_at(s, 10, 13);
    s.then([] {
        EXPECT_EQ(number_of_objects, 39);
        EXPECT_EQ(chge_cnt, 1);
        // Still the first pick's prompt, as far as the message line keeps it.
        char shown[256];
        RetrieveCStringMessage(shown);
        ASSERT_NE(shown[0], '\0');
        EXPECT_EQ(prompt(tbl_construct_prompts, fillet::prompt_first).substr(0, std::strlen(shown)), shown);
    });
    click_at(s, 11, 4);
    click_at(s, 6, 9);
    s.then([] {
        EXPECT_EQ(number_of_objects, 42);
        EXPECT_EQ(chge_cnt, 2);
        EXPECT_EQ(chges[1][0], 36);
        EXPECT_EQ(chges[1][1], 37);
        expect_deleted(36);
        expect_deleted(37);
        // The corner (6, 4) rounded: the arc about (8, 6) meets the lines at
        // (8, 4) and (6, 6).
        expect_vector(39, 16, 4, -8, 0);
        expect_arc(40, Arc{8, 6, 2, 1.5 * pi, pi, 1});
        expect_vector(41, 6, 6, 0, 8);
        EXPECT_TRUE(is_live_object(stored(38)));
        EXPECT_EQ(std::memcmp(stored(38).b, before.b, sizeof before.b), 0);
    });
    key(s, 'Q');
    s.then([] { set_LevelLocked(locked_level, 0); });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FilletLockedLevel, testing::Values(int{ok_line}, int{ok_ellipse}),
                         [](const testing::TestParamInfo<int>& i) { return i.param == ok_line ? "Line" : "Arc"; });

TEST(FilletRadius, AZeroRadiusReadFromADrawingChangesNothing) {
    Session s;
    s.then([] {
        settle(2);
        fillet_settings(0, 1);
        add_line(6, 4, 16, 4);
        add_line(6, 4, 6, 14);
        answers().expect(error_text(fillet::err_bad_radius));
    });
    open_palette(s);
    press_fillet(s);
    click_at(s, 11, 4);
    click_at(s, 6, 9);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, 38);
        EXPECT_EQ(chge_cnt, 1);
        expect_line(36, {6, 4, 16, 4});
        expect_line(37, {6, 4, 6, 14});
    });
    key(s, 'Q');
    EXPECT_EQ(s.run(), 0);
}

// ---- a line and a circle ----

namespace {

// The passing line's scene moved off the origin by (6, 4): line 36 from
// (6, 4) to (16, 4), circle 37 about (11, 8) of radius 2.
constexpr double lx = 6, ly = 4;

void line_and_circle() {
    add_line(lx, ly, lx + 10, ly);
    add_circle(lx + 5, ly + 4, 2, false);
}

std::string item_text(int item) {
    plat::Dialog* d = plat::front_dialog();
    if (!d) return "<no dialog>";
    return plat::item_text(plat::dialog_item(d, item));
}

std::string length_text(double v) {
    char text[number_text_size];
    real_to_string(v, text, 1);
    return text;
}

}  // namespace

struct ChoiceCase {
    const char* name;
    const char* keys;  // before the click
    bool arc_first;
    int entry;         // the one the click takes
    int sense = 1;
    // The scene worked out with the line from (0, 0) to (10, 0) and the
    // circle about (5, 4), turned and moved; off the lattice clicks do not snap.
    Place place{0, lx, ly};
    bool snap = true;
    // The circle's own turn: its angle 0, where a whole circle's part ends,
    // lies this far round.
    double circle_turn = 0;
    // An arc of the circle, in its own angles, in place of the whole circle.
    double arc_begin = 0, arc_end = 0;
};

class FilletLineAndCircle : public testing::TestWithParam<ChoiceCase> {};

TEST_P(FilletLineAndCircle, TheCandidatesAlternateAndTheClickTakesOne) {
    static ChoiceCase c;
    c = GetParam();
    Session s;
    s.then([] {
        corner_test::corner_view();
        settle(2);
        if (!c.snap) misc_defs.snap_mode = snap_fraction;
        fillet_settings(1.5, 1, c.sense);
        add_placed_line(c.place, 0, 0, 10, 0);
        double x, y;
        c.place.at(5, 4, &x, &y);
        if (c.arc_begin != c.arc_end)
            add_arc(x, y, 2, c.arc_begin, c.arc_end, false, c.circle_turn);
        else
            add_circle(x, y, 2, false, c.circle_turn);
    });
    open_palette(s);
    press_fillet(s);
    if (c.arc_first) {
        click_placed(s, c.place, 7, 4);
        click_placed(s, c.place, 8, 0);
    } else {
        click_placed(s, c.place, 8, 0);
        click_placed(s, c.place, 7, 4);
    }
    s.then([] {
        EXPECT_EQ(blink_timer_installed(), 1);
        for (int e = 0; e < fillet::candidates; ++e) EXPECT_EQ(fillet::fillary[e].valid, e < 2 ? 1 : 0) << e;
    });
    for (const char* k = c.keys; *k; ++k) key(s, *k);
    click_placed(s, c.place, 2, 9);
    s.then([] {
        EXPECT_EQ(number_of_objects, 41);
        EXPECT_EQ(chges[1][0], 36);
        EXPECT_EQ(chges[1][1], 37);
        const Place& p = c.place;
        // The circle part keeps the circle's own angle 0 at one end; the
        // tangent point's angle turns with the scene.
        double x, y;
        p.at(5, 4, &x, &y);
        auto circle_part = [&](double begin, double end, bool begin_turns) {
            expect_arc(40, Arc{x, y, 2, begin + (begin_turns ? p.turn : c.circle_turn + c.arc_begin),
                               end + (begin_turns ? c.circle_turn + c.arc_end : p.turn), 0});
        };
        if (c.sense == 0) {
            // The other arc of the same circle; each object keeps the other part.
            expect_placed_vector(p, 38, 0, 0, 7.4495, 0, 1e-4);
            expect_placed_arc(p, 39, Arc{7.4495, 1.5, 1.5, 4.7124, 2.3460, 0});
            circle_part(0, 5.4876, false);
        } else if (c.entry == 0) {
            expect_placed_vector(p, 38, 10, 0, -2.5505, 0, 1e-4);
            expect_placed_arc(p, 39, Arc{7.4495, 1.5, 1.5, 4.7124, 2.3460, 1});
            circle_part(5.4876, 0, true);
        } else {
            expect_placed_vector(p, 38, 0, 0, 2.5505, 0, 1e-4);
            expect_placed_arc(p, 39, Arc{2.5505, 1.5, 1.5, 4.7124, 0.7956, 0});
            circle_part(0, 3.9372, false);
        }
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Turned a quarter either way the line runs straight up or down, where the
// side of the centre cannot be told from the line's x alone.
INSTANTIATE_TEST_SUITE_P(Cases, FilletLineAndCircle,
                         testing::Values(ChoiceCase{"first", "", false, 0}, ChoiceCase{"next", ">", false, 1},
                                         ChoiceCase{"next_twice", ">>", false, 0},
                                         ChoiceCase{"previous", "<", false, 1},
                                         ChoiceCase{"comma_and_period", ",.,", false, 1},
                                         ChoiceCase{"arc_picked_first", "", true, 0},
                                         ChoiceCase{"sense_reversed", "", false, 0, 0},
                                         ChoiceCase{"line_down", "", false, 0, 1, Place{-pi / 2, 6, 14}},
                                         ChoiceCase{"line_down_next", ">", false, 1, 1, Place{-pi / 2, 6, 14}},
                                         ChoiceCase{"line_up", "", false, 0, 1, Place{pi / 2, 14, 2}},
                                         ChoiceCase{"line_up_next", ">", false, 1, 1, Place{pi / 2, 14, 2}},
                                         ChoiceCase{"line_leftward_below", "", true, 0, 1, Place{pi, 16, 12}},
                                         ChoiceCase{"line_slanted", "", false, 0, 1, Place{pi / 6, -3, -6}, false},
                                         ChoiceCase{"line_slanted_reversed", "", false, 0, 0,
                                                    Place{-5 * pi / 6, 12, 8}, false},
                                         ChoiceCase{"circle_turned", "", false, 0, 1, Place{0, lx, ly}, true, 0.5},
                                         ChoiceCase{"circle_turned_next", ">", false, 1, 1, Place{0, lx, ly}, true,
                                                    0.5},
                                         ChoiceCase{"circle_turned_reversed", "", false, 0, 0,
                                                    Place{pi / 6, -3, -6}, false, -2.1},
                                         ChoiceCase{"turned_arc", "", false, 0, 1, Place{0, lx, ly}, true, 0.5, 3, 1},
                                         ChoiceCase{"turned_arc_next", ">", false, 1, 1, Place{0, lx, ly}, true, 0.5,
                                                    3, 1},
                                         ChoiceCase{"arc_turned_30_picked_first", "", true, 0, 1, Place{0, lx, ly},
                                                    true, pi / 6, 3, 1},
                                         ChoiceCase{"arc_turned_30_reversed", "", false, 0, 0,
                                                    Place{pi / 6, -3, -6}, false, pi / 6, 3, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

// While the fillet is being chosen the line and the circle stay drawn: every
// pixel they showed before the command is still drawn in the window.
TEST(FilletLineAndCircleChoosing, KeepsTheCircleOnScreen) {
    static std::vector<plat::Point> drawn;
    static int lost = -1;
    Session s;
    s.then([] {
        corner_test::corner_view();
        settle(2);
        fillet_settings(1.5, 1, 1);
        add_placed_line(Place{pi / 6, -3, -6}, 0, 0, 10, 0);
        double x, y;
        Place{pi / 6, -3, -6}.at(5, 4, &x, &y);
        add_circle(x, y, 2, false);
        SketchWindow();
        const std::uint32_t back = plat::pixel_of(myCGrafPtr->back_color()) & 0xFFFFFF;
        drawn.clear();
        for (int v = drawRect.top; v < drawRect.bottom; ++v)
            for (int h = drawRect.left; h < drawRect.right; ++h)
                if ((myCGrafPtr->pixel(h - drawRect.left, v - drawRect.top) & 0xFFFFFF) != back)
                    drawn.push_back(plat::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)});
    });
    open_palette(s);
    press_fillet(s);
    click_placed(s, Place{pi / 6, -3, -6}, 8, 0);
    click_placed(s, Place{pi / 6, -3, -6}, 7, 4);
    s.then([] {
        ASSERT_EQ(blink_timer_installed(), 1);
        const std::uint32_t back = plat::pixel_of(myCGrafPtr->back_color()) & 0xFFFFFF;
        lost = 0;
        for (const plat::Point& p : drawn) lost += (drawCWindow->pixel(p.h, p.v) & 0xFFFFFF) == back;
    });
    key(s, 'Q');
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
    EXPECT_GT(drawn.size(), 100u);
    EXPECT_EQ(lost, 0);
}

TEST(FilletLineAndCircleRadius, DialogShowsTheSmallestRadiusAndRefusesZero) {
    Session s;
    s.then([] {
        settle(2);
        fillet_settings(0.5, 1);
        line_and_circle();
        units_defs.increment = 0.0001;
    });
    open_palette(s);
    press_fillet(s);
    click_at(s, lx + 8, ly);
    click_at(s, lx + 7, ly + 4);
    s.then([] {
        EXPECT_EQ(item_text(5), length_text(1.0000001));
        EXPECT_EQ(item_text(5), "1.0000");
        answers().expect("");
    });
    s.type(7, "0");
    s.hit(1);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_NE(plat::front_dialog(), nullptr);
    });
    s.type(7, "1.5");
    s.hit(1);
    s.then([] {
        EXPECT_DOUBLE_EQ(users_defs.fillet_radius, 1.5);
        EXPECT_EQ(fillet::fillary[0].valid, 1);
    });
    click_at(s, lx + 2, ly + 9);
    s.then([] {
        EXPECT_EQ(number_of_objects, 41);
        expect_arc(39, Arc{lx + 7.4495, ly + 1.5, 1.5, 4.7124, 2.3460, 1});
    });
    key(s, 'Q');
    // Undo, a radius that does not reach, and Redo with the dialog cancelled.
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        EXPECT_EQ(number_of_objects, 38);
        users_defs.fillet_radius = 0.5;
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] { EXPECT_NE(plat::front_dialog(), nullptr); });
    s.hit(2);
    s.then([] {
        EXPECT_EQ(number_of_objects, 38);
        EXPECT_EQ(chge_cnt, 1);
        expect_line(36, {lx, ly, lx + 10, ly});
        EXPECT_TRUE(is_live_object(stored(37)));
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// ---- two circles ----

TEST(FilletTwoCirclesChoice, TheRadiusDialogStaysUntilAFilletFits) {
    Session s;
    s.then([] {
        settle(2);
        fillet_settings(2, 1);
        units_defs.increment = 0.0001;
        add_circle(6, 8, 2, false);
        add_circle(16, 8, 3, false);
    });
    open_palette(s);
    press_fillet(s);
    click_at(s, 6, 10);
    click_at(s, 16, 11);
    s.then([] {
        char label[256];
        GetMyLocalCString(label, fillet::tbl_fillet_labels, 1);
        EXPECT_EQ(item_text(5), label);
        EXPECT_EQ(item_text(6), length_text(2.5000001));
        EXPECT_EQ(item_text(6), "2.5000");
    });
    s.type(4, "2.4");
    s.hit(1);
    s.then([] { EXPECT_NE(plat::front_dialog(), nullptr); });
    s.type(4, "3");
    s.hit(1);
    click_at(s, 2, 2);
    s.then([] {
        EXPECT_EQ(number_of_objects, 41);
        expect_arc(38, Arc{6, 8, 2, 0.4735, 0, 0});
        expect_arc(39, Arc{10.45, 10.2798, 3, 3.6150, 5.8934, 0});
        expect_arc(40, Arc{16, 8, 3, 0, 2.7518, 0});
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(FilletTwoCirclesChoice, TwoArcsOfOneCircleChangeNothing) {
    Session s;
    s.then([] {
        settle(2);
        fillet_settings(1, 1);
        add_arc(10, 8, 3, 0, 1.5, false);
        add_arc(10, 8, 3, 3, 4.5, false);
        answers().expect(error_text(fillet::err_same_circle));
    });
    open_palette(s);
    press_fillet(s);
    click_at(s, 10 + 3 * std::cos(0.75), 8 + 3 * std::sin(0.75));
    click_at(s, 10 + 3 * std::cos(3.75), 8 + 3 * std::sin(3.75));
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, 38);
        EXPECT_TRUE(is_live_object(stored(36)));
        EXPECT_TRUE(is_live_object(stored(37)));
        EXPECT_EQ(chge_cnt, 1);
    });
    key(s, 'Q');
    EXPECT_EQ(s.run(), 0);
}

// ---- leaving the choice ----

struct LeaveCase {
    const char* name;
    char key;
    bool keeps_earlier;
};
class FilletLeavingTheChoice : public testing::TestWithParam<LeaveCase> {};

TEST_P(FilletLeavingTheChoice, OnTheThirdFillet) {
    static LeaveCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle(2);
        fillet_settings(1, 1);
        add_line(4, 4, 10, 4);
        add_line(4, 4, 4, 10);
        add_line(12, 4, 18, 4);
        add_line(12, 4, 12, 10);
        add_line(20, 4, 30, 4);
        add_circle(25, 7.5, 2, false);
        g_before = snapshot();
    });
    open_palette(s);
    press_fillet(s);
    fillet_corner(s, 0);
    fillet_corner(s, 1);
    s.then([] { g_after = snapshot(); });
    click_at(s, 28, 4);
    click_at(s, 27, 7.5);
    key(s, c.key);
    s.then([] {
        EXPECT_EQ(constnum, 0);  // the command ended
        EXPECT_EQ(blink_timer_installed(), 0);
        if (c.keeps_earlier) {
            EXPECT_EQ(chge_cnt, 3);
            expect_same(snapshot(), g_after);
        } else {
            EXPECT_EQ(chge_cnt, 1);
            expect_same(snapshot(), g_before);
        }
    });
    // Only what is kept is asked about: the drawing taken back is as opened.
    if (c.keeps_earlier) test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FilletLeavingTheChoice,
                         testing::Values(LeaveCase{"quit", 'Q', true}, LeaveCase{"undo", 'U', true},
                                         LeaveCase{"done", 'D', true}, LeaveCase{"escape", 27, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// The circle turned or not: its pieces are cut where the tangent point and
// its own angle 0 lie in the world.
class FilletLineAndCircleInParts : public testing::TestWithParam<double> {};

TEST_P(FilletLineAndCircleInParts, TheUserThrowsAwayThePiecesOfBoth) {
    static double turn;
    turn = GetParam();
    Session s;
    s.then([] {
        settle(2);
        fillet_settings(1.5, 2);
        add_line(lx, ly, lx + 10, ly);
        add_circle(lx + 5, ly + 4, 2, false, turn);
    });
    open_palette(s);
    press_fillet(s);
    click_at(s, lx + 8, ly);
    click_at(s, lx + 7, ly + 4);
    click_at(s, lx + 2, ly + 9);  // entry 0
    // Pieces: the line up to the tangent point, the rest of the line, the
    // circle from 0 to its tangent point, the rest of the circle.
    click_at(s, 20, 20);
    key(s, '>');
    click_at(s, 20, 20);
    key(s, 'D');
    s.then([] {
        EXPECT_EQ(number_of_objects, 41);
        expect_vector(38, lx + 7.4495, ly, 2.5505, 0, 1e-4);
        expect_arc(39, Arc{lx + 7.4495, ly + 1.5, 1.5, 4.7124, 2.3460, 1});
        // The piece left runs from the tangent point round to the circle's
        // own angle 0, both measured in the world.
        const ObjectRec r = stored(40);
        ASSERT_EQ(obj_kind(r), ok_ellipse);
        EXPECT_NEAR(rec_f64(r, obj::ref_x), lx + 5, 1e-9);
        EXPECT_NEAR(rec_f64(r, obj::ref_y), ly + 4, 1e-9);
        const double rot = rec_f64(r, obj::rotation);
        EXPECT_LE(angle_gap(rec_f64(r, ell::begin) + rot, 5.4876), 1e-4) << rec_f64(r, ell::begin) << " " << rot;
        EXPECT_LE(angle_gap(rec_f64(r, ell::end) + rot, turn), 1e-4) << rec_f64(r, ell::end) << " " << rot;
        expect_deleted(36);
        expect_deleted(37);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Turns, FilletLineAndCircleInParts, testing::Values(0.0, 0.5, -2.1));
