// Parallels and perpendiculars in the running program: picks, side points,
// placing the end, closed shapes offset at once, chains of touching lines and
// arcs with their corners joined, and taking results back inside the command
// and from the Edit menu. Every scene lies off the origin at (ox, oy).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/idle.h"
#include "base/menu_items.h"
#include "commands/draw/draw_frame.h"
#include "commands/edit/construct.h"
#include "commands/interaction/window_commands.h"
#include "display/pan_canvas.h"
#include "shell/message_palette.h"
#include "store/geometry.h"
#include "store/settings_changes.h"
#include "store/undo.h"
#include "tests/commands/edit/break_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::break_test;
using drav::test::answers;
using drav::test::Session;

namespace {

constexpr double ox = 6, oy = 4;
constexpr int item_perpendicular = 6, item_parallel = 7;

double deg(double d) { return d * std::acos(-1.0) / 180; }

// The options of both modes, as a person left them in the dialogs.
void options(double distance, bool chain, int copies = 1, double perp = 0) {
    objopts->dblclick_mode = 1;
    misc_defs.snap_mode = snap_increment;
    units_defs.increment = 0.5;
    objopts->lock_mode = 0;
    users_defs.parallel_distance = distance;
    objopts->par_opt1 = chain ? 1 : 0;
    objopts->par_opt2 = 0;
    objopts->par_opt3 = 1;
    objopts->par_opt4 = static_cast<std::int16_t>(copies);
    objopts->normal_value = perp;
    // Settings the drawing was opened with: no change of it.
    drawing_unchanged();
}

void press(Session& s, int item) {
    s.then([item] {
        ASSERT_NE(constDPtr, nullptr);
        const plat::Rect b = plat::dialog_bounds(constDPtr);
        plat::EventRecord e;
        e.what = plat::mouseDown;
        e.dialog = constDPtr;
        e.item = static_cast<std::int16_t>(item);
        e.where = plat::Point{static_cast<std::int16_t>(b.top + 4), static_cast<std::int16_t>(b.left + 4)};
        test::post(e);
    });
}

// Clicks at scene points (relative to ox, oy).
void at(Session& s, double x, double y) { click_at(s, ox + x, oy + y); }

std::string message_now() {
    char text[256];
    RetrieveCStringMessage(text);
    return text;
}

// The message line shows construction prompt n (as far as it keeps).
void expect_prompt(int n) {
    const std::string shown = message_now(), want = prompt(tbl_construct_prompts, n);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(want.substr(0, shown.size()), shown) << "prompt " << n;
}

Seg seg(double x1, double y1, double x2, double y2) { return Seg{ox + x1, oy + y1, ox + x2, oy + y2}; }

void expect_rect(int n, double x, double y, double w, double h) {
    const ObjectRec r = stored(n);
    ASSERT_TRUE(is_live_object(r));
    ASSERT_EQ(obj_kind(r), ok_rect);
    EXPECT_NEAR(rec_f64(r, obj::ref_x), ox + x, tol);
    EXPECT_NEAR(rec_f64(r, obj::ref_y), oy + y, tol);
    EXPECT_NEAR(rec_f64(r, rect::width), w, tol);
    EXPECT_NEAR(rec_f64(r, rect::height), h, tol);
}

void expect_radii(int n, double r1, double r2) {
    const ObjectRec r = stored(n);
    ASSERT_TRUE(is_live_object(r));
    ASSERT_EQ(obj_kind(r), ok_ellipse);
    EXPECT_NEAR(rec_f64(r, ell::radius1), r1, tol);
    EXPECT_NEAR(rec_f64(r, ell::radius2), r2, tol);
}

std::int16_t add_arc(double cx, double cy, double r, double begin, double end, bool clockwise) {
    ObjectRec rec = blank_object(ok_ellipse);
    set_rec_f64(rec, obj::ref_x, cx);
    set_rec_f64(rec, obj::ref_y, cy);
    set_rec_f64(rec, ell::radius1, r);
    set_rec_f64(rec, ell::radius2, r);
    set_rec_f64(rec, ell::begin, begin);
    set_rec_f64(rec, ell::end, end);
    set_rec_u16(rec, ell::flags, clockwise ? ell::clockwise : 0);
    return add_record(rec);
}

}  // namespace

// ---- parallels and perpendiculars to a line ----

struct PlacedCase {
    const char* name;
    int item;
    double distance;         // the fixed distance of the mode
    double lx, ly, ldx, ldy;  // the picked line
    std::vector<char> keys;  // typed while the end is placed
    double sx, sy, cx, cy;   // side point and the end click
    Seg want;
    int code;
};

class PlacedLine : public testing::TestWithParam<PlacedCase> {};

TEST_P(PlacedLine, StartsAtTheSidePointAndEndsAtTheClick) {
    const PlacedCase c = GetParam();
    Session s;
    s.then([c] {
        options(c.item == item_parallel ? c.distance : 0, false, 1, c.item == item_perpendicular ? c.distance : 0);
        add_line(ox + c.lx, oy + c.ly, ox + c.lx + c.ldx, oy + c.ly + c.ldy);
    });
    open_palette(s);
    press(s, c.item);
    s.then([c] { expect_prompt(c.item == item_parallel ? 9 : 10); });
    at(s, c.lx + c.ldx / 2, c.ly + c.ldy / 2);
    s.then([] { expect_prompt(13); });
    at(s, c.sx, c.sy);
    // S (end on the picked line) is the perpendicular's alone.
    s.then([c] { expect_prompt(c.item == item_parallel ? 34 : 15); });
    for (char k : c.keys) key(s, k);
    at(s, c.cx, c.cy);
    s.then([c] {
        EXPECT_EQ(number_of_objects, 38);
        expect_line(37, c.want);
        EXPECT_EQ(saved_operation().code, c.code);
        EXPECT_EQ(objopts->par_opt2, c.item == item_perpendicular && !c.keys.empty() ? 1 : 0);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacedLine,
    testing::Values(PlacedCase{"parallel_free", item_parallel, 0, 0, 0, 10, 0, {}, 5, 3, 12, 9, seg(5, 3, 12, 3), 29},
                    PlacedCase{"parallel_fixed", item_parallel, 2, 0, 0, 10, 0, {}, 5, 3, 12, 9, seg(5, 2, 12, 2), 29},
                    // On the line: the fixed distance goes to the right.
                    PlacedCase{"parallel_on_line", item_parallel, 2, 0, 0, 10, 0, {}, 5, 0, 12, 9,
                               seg(5, -2, 12, -2), 29},
                    // Slanted (6, 8): the foot of (4, 6) is (5.12, 5.16), moved 2 along
                    // (-0.8, 0.6); the end is the click projected, 6.8 along (0.6, 0.8).
                    PlacedCase{"parallel_slanted", item_parallel, 2, 2, 1, 6, 8, {}, 4, 6, 10, 10,
                               seg(3.52, 6.36, 7.6, 11.8), 29},
                    PlacedCase{"parallel_s_does_nothing", item_parallel, 0, 0, 0, 10, 0, {'S'}, 5, 3, 12, 9,
                               seg(5, 3, 12, 3), 29},
                    PlacedCase{"perpendicular_snapped", item_perpendicular, 0, 0, 0, 10, 0, {'S'}, 5, 3, 8, 7,
                               seg(5, 3, 5, 0), 28},
                    PlacedCase{"perpendicular_free", item_perpendicular, 0, 0, 0, 10, 0, {}, 5, 3, 8, 7,
                               seg(5, 3, 5, 7), 28}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Perpendicular, OnlyLinesArePickable) {
    Session s;
    s.then([] {
        options(0, false);
        add_rectangle(ox, oy, 10, 4, 0);
    });
    open_palette(s);
    press(s, item_perpendicular);
    at(s, 0, 2);
    s.then([] {
        expect_prompt(10);
        EXPECT_EQ(number_of_objects, 37);
    });
    key(s, 'Q');
    EXPECT_EQ(s.run(), 0);
}

TEST(Perpendicular, TheRotationStepTurnsTheLineAtOnce) {
    Session s;
    s.then([] {
        options(0, false);
        add_line(ox, oy, ox + 10, oy);
    });
    open_palette(s);
    press(s, item_perpendicular);
    at(s, 3, 0);
    at(s, 5, 3);
    s.then([] {
        objopts->lock_mode = 3;
        units_defs.rotation_step = deg(15);
    });
    at(s, 2, 8);
    s.then([] {
        const ObjectRec r = stored(37);
        ASSERT_EQ(obj_kind(r), ok_line);
        EXPECT_NEAR(rec_f64(r, obj::ref_x), ox + 5, tol);
        EXPECT_NEAR(rec_f64(r, obj::ref_y), oy + 3, tol);
        const double a = get_radangle(rec_f64(r, line::dx), rec_f64(r, line::dy));
        EXPECT_NEAR(std::fmod(a, pie), deg(105), 1e-9);
        objopts->lock_mode = 0;
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// The arc's direction comes from the settings' "clockwise" box, whatever
// the picked arc's own.
class ParallelArc : public testing::TestWithParam<bool> {};

TEST_P(ParallelArc, StartsInTheSidePointsDirectionAndEndsWhereClicked) {
    static bool clockwise;
    clockwise = GetParam();
    Session s;
    s.then([] {
        options(0, false);
        objopts->par_opt3 = clockwise ? 1 : 0;
        add_arc(ox + 10, oy + 3, 5, 0, half_pie, clockwise);
    });
    open_palette(s);
    press(s, item_parallel);
    at(s, 15, 3);
    s.then([] { expect_prompt(32); });
    at(s, 17, 3);  // 7 from the centre: radius 7
    s.then([] { expect_prompt(33); });
    at(s, 10, 7);
    s.then([] {
        ASSERT_EQ(number_of_objects, 38);
        const ObjectRec a = stored(37);
        ASSERT_EQ(obj_kind(a), ok_ellipse);
        EXPECT_NEAR(rec_f64(a, obj::ref_x), ox + 10, tol);
        EXPECT_NEAR(rec_f64(a, obj::ref_y), oy + 3, tol);
        EXPECT_NEAR(rec_f64(a, ell::radius1), 7, tol);
        EXPECT_NEAR(rec_f64(a, ell::radius2), 7, tol);
        EXPECT_NEAR(rec_f64(a, ell::begin), 0, tol);
        EXPECT_NEAR(rec_f64(a, ell::end), half_pie, tol);
        EXPECT_EQ((rec_u16(a, ell::flags) & ell::clockwise) != 0, clockwise);  // as the options say
        EXPECT_EQ(saved_operation().code, op_parallel);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Direction, ParallelArc, testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "clockwise" : "counter_clockwise"); });

// ---- closed shapes, offset at once ----

struct ShapeCase {
    const char* name;
    double distance;
    std::function<void()> add;
    double px, py, sx, sy;  // pick and side point
    std::function<void()> check;
};

class ShapeOffset : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeOffset, IsStoredRightAfterTheSidePoint) {
    const ShapeCase& c = GetParam();
    Session s;
    s.then([&c] {
        options(c.distance, false);
        c.add();
    });
    open_palette(s);
    press(s, item_parallel);
    at(s, c.px, c.py);
    at(s, c.sx, c.sy);
    s.then([&c] {
        expect_prompt(9);  // no end to place
        EXPECT_EQ(number_of_objects, 38);
        c.check();
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

void add_upright_ellipse() {
    ObjectRec r = blank_object(ok_ellipse);
    set_rec_f64(r, obj::ref_x, ox + 12);
    set_rec_f64(r, obj::ref_y, oy + 8);
    set_rec_f64(r, obj::rotation, half_pie);
    set_rec_f64(r, ell::radius1, 4);
    set_rec_f64(r, ell::radius2, 7);
    add_record(r);
}

// A regular hexagon of radius 4 turned 0.4 with the middle of a side at
// (10, 6): its centre lies 4 cos 30 back from there, square to that side.
// Its copy is a hexagon about the same centre, turned the same, whose
// corners lie on the circle through the side point, or on the circle the
// fixed distance in from its own.
constexpr double hex_turn = 0.4;
const double hex_apothem = 4 * std::cos(deg(30)), hex_x = 10 - hex_apothem * std::cos(hex_turn + deg(30)),
             hex_y = 6 - hex_apothem * std::sin(hex_turn + deg(30));

void add_turned_hexagon() { add_regular_polygon(ox + hex_x, oy + hex_y, 4, 6, hex_turn); }

void expect_hexagon(int n, double radius) {
    const ObjectRec r = stored(n);
    ASSERT_TRUE(is_live_object(r));
    ASSERT_EQ(obj_kind(r), ok_ellipse);
    EXPECT_NE(rec_u16(r, ell::flags) & ell::polygon, 0);
    EXPECT_EQ(rec_i16(r, ell::sides), 6);
    EXPECT_NEAR(rec_f64(r, obj::ref_x), ox + hex_x, tol);
    EXPECT_NEAR(rec_f64(r, obj::ref_y), oy + hex_y, tol);
    EXPECT_NEAR(rec_f64(r, obj::rotation), hex_turn, 1e-12);
    expect_radii(n, radius, radius);
}

const ShapeCase shape_cases[] = {
    {"rect_right", 0, [] { add_rectangle(ox, oy, 10, 4, 0); }, 10, 1, 12, 2, [] { expect_rect(37, -2, -2, 14, 8); }},
    {"rect_above", 0, [] { add_rectangle(ox, oy, 10, 4, 0); }, 10, 1, 5, 6, [] { expect_rect(37, -2, -2, 14, 8); }},
    {"rect_inside", 0, [] { add_rectangle(ox, oy, 10, 6, 0); }, 10, 1, 8, 3, [] { expect_rect(37, 2, 2, 6, 2); }},
    // Turned a quarter: (2, 5) lies 2 beyond the edge x = 0 .. 4 wide of it.
    {"rect_turned", 0, [] { add_rectangle(ox, oy, 10, 4, half_pie); }, 0, 3, 2, 5,
     [] { expect_rect(37, 2, -2, 14, 8); }},
    {"circle_inside", 0, [] { add_circle(ox + 12, oy + 11, 10, false); }, 22, 11, 19, 11,
     [] { expect_radii(37, 7, 7); }},
    {"circle_fixed", 2, [] { add_circle(ox + 12, oy + 11, 10, false); }, 22, 11, 19, 11,
     [] { expect_radii(37, 8, 8); }},
    {"ellipse", 0,
     [] {
         ObjectRec r = blank_object(ok_ellipse);
         set_rec_f64(r, obj::ref_x, ox + 12);
         set_rec_f64(r, obj::ref_y, oy + 8);
         set_rec_f64(r, ell::radius1, 10);
         set_rec_f64(r, ell::radius2, 6);
         add_record(r);
     },
     22, 8, 20, 8, [] { expect_radii(37, 12, 8); }},
    // Its shorter first radius, 4, turned upright: the side point 5.5 or 2.5
    // above the centre moves both radii by 1.5.
    {"ellipse_tall_turned_outside", 0, [] { add_upright_ellipse(); }, 12, 12, 12, 13.5,
     [] {
         expect_radii(37, 5.5, 8.5);
         EXPECT_NEAR(rec_f64(stored(37), obj::rotation), half_pie, 1e-12);
     }},
    {"ellipse_tall_turned_inside", 0, [] { add_upright_ellipse(); }, 12, 12, 12, 10.5,
     [] {
         expect_radii(37, 2.5, 5.5);
         EXPECT_NEAR(rec_f64(stored(37), obj::rotation), half_pie, 1e-12);
     }},
    {"hexagon_turned_outside", 0, add_turned_hexagon, 10, 6, 12, 9,
     [] { expect_hexagon(37, std::hypot(12 - hex_x, 9 - hex_y)); }},
    {"hexagon_turned_fixed_inside", 1.5, add_turned_hexagon, 10, 6, 9, 4, [] { expect_hexagon(37, 2.5); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, ShapeOffset, testing::ValuesIn(shape_cases),
                         [](const auto& i) { return std::string(i.param.name); });

struct DeepCase {
    const char* name;
    double distance;
    bool circle;
    double px, py, sx, sy;
};
class TooDeep : public testing::TestWithParam<DeepCase> {};

TEST_P(TooDeep, StoresNothingAndSaysSo) {
    const DeepCase c = GetParam();
    Session s;
    s.then([c] {
        options(c.distance, false);
        if (c.circle)
            add_circle(ox + 10, oy + 8, 5, false);
        else
            add_rectangle(ox, oy, 10, 4, 0);
        answers().expect(prompt(tbl_errors, 67));
    });
    open_palette(s);
    press(s, item_parallel);
    at(s, c.px, c.py);
    at(s, c.sx, c.sy);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, 37);
    });
    key(s, 'Q');
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TooDeep,
                         testing::Values(DeepCase{"circle", 7, true, 15, 8, 12, 8},
                                         DeepCase{"rectangle", 3, false, 10, 1, 5, 2}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- chains ----

struct ChainCase {
    const char* name;
    std::function<void()> add;
    int copies;
    double px, py, sx, sy;
    std::vector<Seg> want;
};
class ChainOffset : public testing::TestWithParam<ChainCase> {};

TEST_P(ChainOffset, EveryPieceIsOffsetAndTheCornersMeet) {
    const ChainCase& c = GetParam();
    static std::int16_t before;
    Session s;
    s.then([&c] {
        options(0, true, c.copies);
        c.add();
        before = number_of_objects;
    });
    open_palette(s);
    press(s, item_parallel);
    s.then([] { expect_prompt(9); });
    at(s, c.px, c.py);
    s.then([] { expect_prompt(31); });
    at(s, c.sx, c.sy);
    s.then([&c] {
        expect_prompt(9);
        EXPECT_EQ(number_of_objects - before, static_cast<int>(c.want.size()));
        const std::vector<Seg> got = live_lines(before);
        EXPECT_EQ(got.size(), c.want.size());
        for (const Seg& w : c.want) {
            bool found = false;
            for (const Seg& g : got) found = found || same_seg(g, w, true);
            EXPECT_TRUE(found) << "no line (" << w.x1 - ox << "," << w.y1 - oy << ")-(" << w.x2 - ox << ","
                               << w.y2 - oy << ")";
        }
    });
    key(s, 'U');  // the whole result at once
    s.then([] { EXPECT_EQ(number_of_objects, before); });
    key(s, 'Q');
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

void add_square(double size) {
    add_line(ox, oy, ox + size, oy);
    add_line(ox + size, oy, ox + size, oy + size);
    add_line(ox + size, oy + size, ox, oy + size);
    add_line(ox, oy + size, ox, oy);
}

void add_tee() {
    add_line(ox, oy, ox + 10, oy);
    add_line(ox + 10, oy, ox + 10, oy + 10);
    add_line(ox + 10, oy, ox + 20, oy);
}

std::vector<Seg> square_at(double d, double size) {
    return {seg(d, d, size - d, d), seg(size - d, d, size - d, size - d), seg(size - d, size - d, d, size - d),
            seg(d, size - d, d, d)};
}

std::vector<Seg> three_squares() {
    std::vector<Seg> all;
    for (int d = 1; d <= 3; ++d)
        for (const Seg& x : square_at(d, 10)) all.push_back(x);
    return all;
}

const ChainCase chain_cases[] = {
    {"one_line", [] { add_line(ox, oy, ox + 10, oy); }, 1, 3, 0, 5, 1, {seg(0, 1, 10, 1)}},
    {"tee_turns_left", add_tee, 1, 3, 0, 5, 1, {seg(0, 1, 9, 1), seg(9, 1, 9, 10)}},
    {"tee_goes_on", add_tee, 1, 3, 0, 5, -1, {seg(0, -1, 10, -1), seg(10, -1, 20, -1)}},
    {"closed_square", [] { add_square(10); }, 1, 3, 0, 5, 1, square_at(1, 10)},
    {"square_three_copies", [] { add_square(10); }, 3, 3, 0, 5, 1, three_squares()},
    // A circle through the end of the line never joins the chain.
    {"circle_stays_out",
     [] {
         add_line(ox, oy, ox + 10, oy);
         add_circle(ox + 10, oy + 5, 5, false);
     },
     1, 3, 0, 5, 1, {seg(0, 1, 10, 1)}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ChainOffset, testing::ValuesIn(chain_cases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ChainOffset, ALineAndAnArcMeetOnTheOffsetCircle) {
    Session s;
    s.then([] {
        options(0, true);
        add_line(ox, oy, ox + 10, oy);
        add_arc(ox + 15, oy, 5, pie, half_pie, true);
    });
    open_palette(s);
    press(s, item_parallel);
    at(s, 3, 0);
    at(s, 5, 1);
    s.then([] {
        ASSERT_EQ(number_of_objects, 40);
        // y = 1 meets the circle of radius 6 about (15, 0) at x = 15 - sqrt(35).
        const double x = 15 - std::sqrt(35.0);
        EXPECT_NEAR(x, 9.08392, 1e-5);
        expect_line(38, seg(0, 1, x, 1));
        const ObjectRec a = stored(39);
        ASSERT_EQ(obj_kind(a), ok_ellipse);
        EXPECT_NEAR(rec_f64(a, obj::ref_x), ox + 15, tol);
        EXPECT_NEAR(rec_f64(a, obj::ref_y), oy, tol);
        EXPECT_NEAR(rec_f64(a, ell::radius1), 6, tol);
        EXPECT_NEAR(rec_f64(a, ell::radius2), 6, tol);
        EXPECT_NEAR(raddeg(rec_f64(a, ell::begin)), 170.406, 1e-3);
        EXPECT_NEAR(rec_f64(a, ell::begin), pie - std::atan(1 / std::sqrt(35.0)), 1e-9);
        EXPECT_NEAR(rec_f64(a, ell::end), half_pie, 1e-9);
        EXPECT_TRUE(rec_u16(a, ell::flags) & ell::clockwise);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// A slanted line (3 up for 4 along) and a counter-clockwise arc of radius 5
// about (13, 6) going on from its end, offset 1 to the right: the line's
// offset (0.6, -0.8) + t (4, 3) meets the circle of radius 6 where
// 25 t^2 - 140 t + 164 = 0, the nearer root to its end t = 2 being
// t = (140 - sqrt(3200)) / 50. The same scene mirrored in x = 8 runs from
// the right, with a clockwise arc, and takes the other crossing.
class SlantedChain : public testing::TestWithParam<bool> {};

TEST_P(SlantedChain, ALineAndAnArcMeetWhereTheOffsetLineCrossesTheOffsetCircle) {
    static bool mirror;
    mirror = GetParam();
    const auto mx = [](double x) { return mirror ? 16 - x : x; };
    const auto ma = [](double a) { return mirror ? std::fmod(3 * pie - a, 2 * pie) : a; };
    Session s;
    s.then([&] {
        options(0, true);
        add_line(ox + mx(0), oy, ox + mx(8), oy + 6);
        add_arc(ox + mx(13), oy + 6, 5, ma(pie), ma(4.5), mirror);
    });
    open_palette(s);
    press(s, item_parallel);
    at(s, mx(4), 3);
    at(s, mx(5), 2.5);
    s.then([&] {
        ASSERT_EQ(number_of_objects, 40);
        const double t = (140 - std::sqrt(3200.0)) / 50, x = 0.6 + 4 * t, y = -0.8 + 3 * t;
        expect_line(38, seg(mx(0.6), -0.8, mx(x), y));
        const ObjectRec a = stored(39);
        ASSERT_EQ(obj_kind(a), ok_ellipse);
        EXPECT_NEAR(rec_f64(a, obj::ref_x), ox + mx(13), tol);
        EXPECT_NEAR(rec_f64(a, obj::ref_y), oy + 6, tol);
        EXPECT_NEAR(rec_f64(a, ell::radius1), 6, tol);
        EXPECT_NEAR(rec_f64(a, ell::begin), ma(std::atan2(y - 6, x - 13) + 2 * pie), 1e-9);
        EXPECT_NEAR(rec_f64(a, ell::end), ma(4.5), 1e-9);
        EXPECT_EQ((rec_u16(a, ell::flags) & ell::clockwise) != 0, mirror);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SlantedChain, testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "mirrored" : "left_to_right"); });

// Two arcs meeting at a corner off the origin: a counter-clockwise arc of
// radius 5 about (3, 2) from -0.4 to 0.9, then a clockwise arc of radius 1.5
// bending away from the first. Offset 2 towards the first arc's centre,
// the second, smaller than the offset, is offset outwards to 3.5; they meet
// where the circles of radius 3 and 3.5 cross nearer the corner, worked
// out from the centres' distance D: a = (D^2 + 3^2 - 3.5^2) / 2D along the
// line of centres and sqrt(3^2 - a^2) across it.
TEST(ChainOffset, AnArcSmallerThanTheOffsetIsOffsetOutwardsAndMeetsItsNeighbour) {
    constexpr double c1x = 3, c1y = 2, r1 = 5, b1 = -0.4, e1 = 0.9, r2 = 1.5, d = 2;
    const double jx = c1x + r1 * std::cos(e1), jy = c1y + r1 * std::sin(e1);
    const double c2x = jx + r2 * std::cos(e1 + 1.1), c2y = jy + r2 * std::sin(e1 + 1.1);
    const double b2 = std::atan2(jy - c2y, jx - c2x) + 2 * pie, e2 = b2 - 1.8;
    const double R1 = r1 - d, R2 = r2 + d, D = std::hypot(c2x - c1x, c2y - c1y);
    const double a = (D * D + R1 * R1 - R2 * R2) / (2 * D), h = std::sqrt(R1 * R1 - a * a);
    const double ux = (c2x - c1x) / D, uy = (c2y - c1y) / D;
    double best = 1e9, xx = 0, xy = 0;
    for (int side : {1, -1}) {
        const double x = c1x + a * ux - side * h * uy, y = c1y + a * uy + side * h * ux;
        if (std::hypot(x - jx, y - jy) < best) best = std::hypot(x - jx, y - jy), xx = x, xy = y;
    }
    const auto angle = [](double x, double y) {
        const double t = std::atan2(y, x);
        return t < 0 ? t + 2 * pie : t;
    };
    Session s;
    s.then([&] {
        options(0, true);
        add_arc(ox + c1x, oy + c1y, r1, b1 + 2 * pie, e1, false);
        add_arc(ox + c2x, oy + c2y, r2, b2, e2, true);
    });
    open_palette(s);
    press(s, item_parallel);
    at(s, c1x + r1, c1y);
    at(s, c1x + R1, c1y);
    s.then([&] {
        ASSERT_EQ(number_of_objects, 40);
        const struct {
            double cx, cy, r, begin, end;
            bool cw;
        } want[] = {{c1x, c1y, R1, b1 + 2 * pie, angle(xx - c1x, xy - c1y), false},
                    {c2x, c2y, R2, angle(xx - c2x, xy - c2y), e2, true}};
        for (int k = 0; k < 2; ++k) {
            const ObjectRec got = stored(38 + k);
            ASSERT_EQ(obj_kind(got), ok_ellipse) << k;
            EXPECT_NEAR(rec_f64(got, obj::ref_x), ox + want[k].cx, 1e-9) << k;
            EXPECT_NEAR(rec_f64(got, obj::ref_y), oy + want[k].cy, 1e-9) << k;
            EXPECT_NEAR(rec_f64(got, ell::radius1), want[k].r, 1e-9) << k;
            EXPECT_NEAR(rec_f64(got, ell::begin), want[k].begin, 1e-9) << k;
            EXPECT_NEAR(rec_f64(got, ell::end), want[k].end, 1e-9) << k;
            EXPECT_EQ((rec_u16(got, ell::flags) & ell::clockwise) != 0, want[k].cw) << k;
        }
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Zoomed one step out, the picks at the joints still find the pieces.
TEST(ChainOffset, AZoomedOutViewOffsetsTheSameSquare) {
    Session s;
    s.then([] {
        options(0, true);
        get_window(0, 3);
        ASSERT_EQ(zoom, 1);
        add_square(10);
    });
    open_palette(s);
    press(s, item_parallel);
    at(s, 3, 0);
    at(s, 5, 1);
    s.then([] {
        ASSERT_EQ(number_of_objects, 44);
        const std::vector<Seg> want = square_at(1, 10);
        for (int i = 0; i < 4; ++i) {
            bool found = false;
            for (const Seg& g : live_lines(40)) found = found || same_seg(g, want[i], true);
            EXPECT_TRUE(found) << i;
        }
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// The pick cannot see a joint outside the view: the chain ends there and the
// command goes on.
TEST(ChainOffset, AJointOutsideTheViewEndsTheChain) {
    constexpr double far = 20000;
    Session s;
    s.then([] {
        options(0, true);
        add_line(ox, oy, ox + 10, oy);
        add_line(ox + 10, oy, ox + 10, oy + far);
        add_line(ox + 10, oy + far, ox, oy + far);
    });
    open_palette(s);
    press(s, item_parallel);
    at(s, 3, 0);
    at(s, 5, 1);
    s.then([] {
        expect_prompt(9);
        EXPECT_EQ(number_of_objects, 41);
        expect_line(39, seg(0, 1, 9, 1));
        expect_line(40, seg(9, 1, 9, far));
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// ---- taking results back ----

TEST(ParallelUndo, EscWhilePlacingTheThirdTakesBackTheTwoBefore) {
    Session s;
    s.then([] {
        options(0, false);
        add_line(ox, oy, ox + 10, oy);
    });
    open_palette(s);
    press(s, item_parallel);
    for (int n = 1; n <= 2; ++n) {
        at(s, 3, 0);
        at(s, 5, 3 * n);
        at(s, 9, 3 * n);
    }
    s.then([] { EXPECT_EQ(number_of_objects, 39); });
    at(s, 3, 0);
    at(s, 5, 9);
    key(s, 27);
    s.then([] {
        EXPECT_EQ(number_of_objects, 37);
        expect_line(36, seg(0, 0, 10, 0));
        EXPECT_EQ(undo_item_enabled(), 0);
    });
    s.then([] {
        do_undo();
        EXPECT_EQ(number_of_objects, 37);
        expect_gone(37);
        expect_gone(38);
    });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

TEST(ParallelUndo, EditUndoAfterQuitAndRedoByteForByte) {
    static ObjectRec first_run;
    Session s;
    s.then([] {
        options(0, false);
        add_line(ox, oy, ox + 10, oy);
    });
    open_palette(s);
    press(s, item_parallel);
    at(s, 3, 0);
    at(s, 5, 3);
    at(s, 12, 9);
    key(s, 'Q');
    s.then([] {
        first_run = stored(37);
        EXPECT_EQ(undo_item_enabled(), 1);
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        EXPECT_EQ(number_of_objects, 37);
        EXPECT_FALSE(is_live_object(stored(37)));
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        EXPECT_EQ(number_of_objects, 38);
        EXPECT_EQ(std::memcmp(stored(37).b, first_run.b, sizeof first_run.b), 0);
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

class PerpendicularEnd : public testing::TestWithParam<char> {};

TEST_P(PerpendicularEnd, AtThePickEndsTheCommandAndTakesNothingBack) {
    const char end_key = GetParam();
    Session s;
    s.then([] {
        options(0, false);
        add_line(ox, oy, ox + 10, oy);
    });
    open_palette(s);
    press(s, item_perpendicular);
    at(s, 3, 0);
    at(s, 5, 3);
    at(s, 8, 7);
    s.then([] { expect_prompt(10); });
    key(s, end_key);
    s.then([] {
        EXPECT_EQ(update_info, 0);
        EXPECT_EQ(getidle(), 1);  // the command ended
        EXPECT_EQ(number_of_objects, 38);
        expect_line(37, seg(5, 3, 5, 7));
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, PerpendicularEnd, testing::Values('U', char(27)),
                         [](const auto& i) { return i.param == 'U' ? std::string("U") : std::string("Esc"); });
