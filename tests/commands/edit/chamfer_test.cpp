// The chamfer command: the three records a chamfer leaves worked out by
// hand, the worker given exact pick points, taking chamfers back with 'U',
// ESC and the Edit menu, and the refused picks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "base/menu_items.h"
#include "base/messages.h"
#include "commands/edit/chamfer.h"
#include "store/levels.h"
#include "store/undo.h"
#include "tests/commands/edit/break_steps.h"
#include "tests/commands/edit/corner_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::break_test;
using namespace drav::corner_test;
using drav::test::answers;
using drav::test::Session;

namespace {

constexpr double pi = std::numbers::pi;

std::string error_text(int n) { return GetMyLocalCFString(tbl_errors, n); }

void settle_chamfer() {
    corner_view();
    settle(2);
    objopts->chamfer_value1 = pi / 4;
    objopts->chamfer_value2 = 0.25;
    chamfer_chge_cnt = 1;
}

void give_end_arrow(int n) {
    get_info(static_cast<std::int16_t>(n));
    set_obj_density_marks(info, obj_density(info), 1, obj_midmark(info));
    modified = 1;
    get_info(number_of_objects);
}

bool same_bytes(int n, const ObjectRec& r) { return std::memcmp(stored(n).b, r.b, sizeof r.b) == 0; }

void expect_corner_chamfer() {
    EXPECT_EQ(number_of_objects, 41);
    expect_deleted(36);
    expect_deleted(37);
    expect_vector(38, 0, 0, 4.75, 0);
    expect_vector(39, 4.75, 0, 0.25, 0.25);
    expect_vector(40, 5, 0.25, 0, 4.75);
}

}  // namespace

TEST(Chamfer, TwoClicksBevelTheCorner) {
    Session s;
    s.then([] {
        settle_chamfer();
        add_line(0, 0, 10, 0);
        add_line(5, -5, 5, 5);
    });
    open_corner_palette(s);
    press_square(s, square_chamfer);
    s.then([] { EXPECT_EQ(constnum, square_chamfer); });
    click_at(s, 2, 0);
    click_at(s, 5, 3);
    s.then([] {
        expect_corner_chamfer();
        EXPECT_EQ(chamfer_chge_cnt, 2);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// ---- the worker with exact pick points ----

struct WorkerCase {
    const char* name;
    Seg first, second;
    bool end_arrow;  // on the second line
    double p1x, p1y, p2x, p2y;
    bool first_gone;      // the trimmed first line has no length
    double want1[4], want2[4];
};

class ChamferWorker : public testing::TestWithParam<WorkerCase> {};

TEST_P(ChamferWorker, LeavesTheHandWorkedRecords) {
    static WorkerCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle_chamfer();
        add_line(c.first.x1, c.first.y1, c.first.x2, c.first.y2);
        add_line(c.second.x1, c.second.y1, c.second.x2, c.second.y2);
        if (c.end_arrow) give_end_arrow(37);
        do_operation(op_chamfer, c.p1x, c.p1y, c.p2x, c.p2y, 0, 0);
        EXPECT_EQ(number_of_objects, 41);
        expect_deleted(36);
        expect_deleted(37);
        if (c.first_gone)
            expect_gone(38);
        else
            expect_vector(38, c.want1[0], c.want1[1], c.want1[2], c.want1[3]);
        expect_vector(39, 4.75, 0, 0.25, 0.25);
        expect_vector(40, c.want2[0], c.want2[1], c.want2[2], c.want2[3]);
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        EXPECT_EQ(number_of_objects, 38);
        expect_line(36, c.first);
        expect_line(37, c.second);
    });
    // Redo finds the two lines again at the same points.
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        EXPECT_EQ(number_of_objects, 41);
        expect_deleted(36);
        expect_deleted(37);
        expect_vector(39, 4.75, 0, 0.25, 0.25);
        expect_vector(40, c.want2[0], c.want2[1], c.want2[2], c.want2[3]);
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChamferWorker,
    testing::Values(
        WorkerCase{"both_picks_at_the_crossing", {0, 0, 10, 0}, {5, -5, 5, 5}, false, 5, 0, 5, 0, false,
                   {0, 0, 4.75, 0}, {5, 0.25, 0, 4.75}},
        WorkerCase{"first_trimmed_to_nothing", {4.75, 0, 10, 0}, {5, -5, 5, 5}, false, 4.8, 0, 5, 3, true,
                   {0, 0, 0, 0}, {5, 0.25, 0, 4.75}},
        WorkerCase{"open_corner", {0, 0, 3, 0}, {5, 2, 5, 8}, false, 1, 0, 5, 5, false, {0, 0, 4.75, 0},
                   {5, 0.25, 0, 7.75}},
        WorkerCase{"open_corner_end_arrow", {0, 0, 3, 0}, {5, 8, 5, 2}, true, 1, 0, 5, 5, false, {0, 0, 4.75, 0},
                   {5, 8, 0, -7.75}}),
    [](const auto& i) { return std::string(i.param.name); });

struct WorkerRefusal {
    const char* name;
    Seg first, second;
    int error;
};

class ChamferWorkerRefused : public testing::TestWithParam<WorkerRefusal> {};

TEST_P(ChamferWorkerRefused, ChangesNothing) {
    static WorkerRefusal c;
    c = GetParam();
    Session s;
    s.then([] {
        settle_chamfer();
        add_line(c.first.x1, c.first.y1, c.first.x2, c.first.y2);
        add_line(c.second.x1, c.second.y1, c.second.x2, c.second.y2);
        answers().expect(error_text(c.error));
        do_operation(op_chamfer, 2, 0, c.second.x2, c.second.y2, 0, 0);
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, 38);
        expect_line(36, c.first);
        expect_line(37, c.second);
    });
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChamferWorkerRefused,
                         testing::Values(WorkerRefusal{"parallel", {0, 0, 10, 0}, {0, 3, 10, 3}, 100},
                                         WorkerRefusal{"along_the_bevel", {0, 0, 10, 0}, {5, -5, 15, 5}, 101}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- taking chamfers back ----

namespace {

// Three corners apart, off the origin: lines 36 + 37, 38 + 39, 40 + 41.
void three_corners() {
    settle_chamfer();
    for (int i = 0; i < 3; ++i) {
        const double oy = 6.0 * i + 1;
        add_line(1, oy, 6, oy);
        add_line(4, oy - 1, 4, oy + 4);
    }
}

void chamfer_corner(Session& s, int i) {
    const double oy = 6.0 * i + 1;
    click_at(s, 2, oy);
    click_at(s, 4, oy + 3);
}

}  // namespace

TEST(ChamferUndo, UTakesBackTheThirdAndEscTheRest) {
    Session s;
    s.then(three_corners);
    open_corner_palette(s);
    press_square(s, square_chamfer);
    for (int i = 0; i < 3; ++i) chamfer_corner(s, i);
    s.then([] {
        EXPECT_EQ(number_of_objects, 51);
        EXPECT_EQ(chamfer_chge_cnt, 4);
    });
    key(s, 'U');
    s.then([] {
        EXPECT_EQ(number_of_objects, 48);
        expect_line(40, {1, 13, 6, 13});
        expect_line(41, {4, 12, 4, 17});
        expect_deleted(36);
    });
    key(s, 27);
    s.then([] {
        EXPECT_EQ(constnum, 0);
        EXPECT_EQ(number_of_objects, 42);
        expect_live_lines({{1, 1, 6, 1}, {4, 0, 4, 5}, {1, 7, 6, 7}, {4, 6, 4, 11}, {1, 13, 6, 13}, {4, 12, 4, 17}});
    });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

TEST(ChamferUndo, EditUndoAfterTheCommandAndRedo) {
    static ObjectRec made[3];
    Session s;
    s.then([] {
        settle_chamfer();
        add_line(0, 0, 10, 0);
        add_line(5, -5, 5, 5);
    });
    open_corner_palette(s);
    press_square(s, square_chamfer);
    click_at(s, 2, 0);
    click_at(s, 5, 3);
    key(s, 'Q');
    s.then([] {
        for (int i = 0; i < 3; ++i) made[i] = stored(38 + i);
        EXPECT_EQ(undo_item_enabled(), 1);
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        EXPECT_EQ(number_of_objects, 38);
        expect_live_lines({{0, 0, 10, 0}, {5, -5, 5, 5}});
        EXPECT_EQ(undo_item_enabled(), 1);
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        expect_corner_chamfer();
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(same_bytes(38 + i, made[i])) << 38 + i;
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// ---- refused picks ----

TEST(ChamferRefused, ACircleIsNoLine) {
    Session s;
    s.then([] {
        settle_chamfer();
        add_circle(3, 3, 2, false);
        add_line(0, 0, 10, 0);
        answers().expect(error_text(96));
    });
    open_corner_palette(s);
    press_square(s, square_chamfer);
    click_at(s, 5, 3);
    s.then([] { EXPECT_TRUE(answers().done()); });
    key(s, 'Q');
    // Nothing changed: the program quits without a question.
    EXPECT_EQ(s.run(), 0);
}

// A line on a level that is shown but locked is refused as no line is,
// and stays as it was; the next two clicks bevel the lines they hit.
TEST(ChamferRefused, ALineOnALockedLevel) {
    constexpr int locked_level = 7;
    static ObjectRec before;
    Session s;
    s.then([] {
        settle_chamfer();
        add_line(0, 0, 10, 0);
        add_line(5, -5, 5, 5);
        // From (1, 2) to (4, 5).
        ObjectRec r = blank_object(ok_line);
        set_rec_f64(r, obj::ref_x, 1);
        set_rec_f64(r, obj::ref_y, 2);
        set_rec_f64(r, line::dx, 3);
        set_rec_f64(r, line::dy, 3);
        r.b[obj::level] = locked_level;
        set_LevelVisible(locked_level, 1);
        ASSERT_EQ(add_record(r), 38);
        set_LevelLocked(locked_level, 1);
        before = stored(38);
        answers().expect(error_text(96));
    });
    open_corner_palette(s);
    press_square(s, square_chamfer);
    click_at(s, 2, 3);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, 39);
        EXPECT_EQ(chamfer_chge_cnt, 1);
    });
    click_at(s, 2, 0);
    click_at(s, 5, 3);
    s.then([] {
        EXPECT_EQ(chamfer_chge_cnt, 2);
        EXPECT_EQ(number_of_objects, 42);
        expect_deleted(36);
        expect_deleted(37);
        EXPECT_TRUE(same_bytes(38, before));
        expect_vector(39, 0, 0, 4.75, 0);
        expect_vector(40, 4.75, 0, 0.25, 0.25);
        expect_vector(41, 5, 0.25, 0, 4.75);
    });
    key(s, 'Q');
    s.then([] { set_LevelLocked(locked_level, 0); });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(ChamferRefused, OneLineTwice) {
    Session s;
    s.then([] {
        settle_chamfer();
        add_line(0, 0, 10, 0);
        add_line(5, -5, 5, 5);
        answers().expect(error_text(97));
    });
    open_corner_palette(s);
    press_square(s, square_chamfer);
    click_at(s, 2, 0);
    click_at(s, 8, 0);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, 38);
    });
    key(s, 'Q');
    // Nothing changed: the program quits without a question.
    EXPECT_EQ(s.run(), 0);
}

TEST(ChamferRefused, TheTwentyFirstInARun) {
    Session s;
    s.then([] {
        settle_chamfer();
        add_line(0, 0, 10, 0);
        add_line(5, -5, 5, 5);
    });
    open_corner_palette(s);
    press_square(s, square_chamfer);
    s.then([] {
        chamfer_chge_cnt = 21;
        answers().expect(error_text(98));
    });
    click_at(s, 2, 0);
    click_at(s, 5, 3);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, 38);
        chamfer_chge_cnt = 1;
    });
    key(s, 'Q');
    // Nothing changed: the program quits without a question.
    EXPECT_EQ(s.run(), 0);
}

// ---- general position: a first line at 30 degrees, a bevel of 1.5 at 60 ----

namespace {

struct Pt {
    double x, y;
};

// Where the line through p along d meets the line through q along e.
Pt meet(Pt p, Pt d, Pt q, Pt e) {
    const double t = ((q.x - p.x) * e.y - (q.y - p.y) * e.x) / (d.x * e.y - d.y * e.x);
    return Pt{p.x + t * d.x, p.y + t * d.y};
}

// The first line runs up at 30 degrees from (-6, -3), 12 long; the second
// runs down from (-4, 6) to (3, -6) and crosses it near (-0.58, 0.13). Each
// pair of picks names one of the four corners; the bevel leaves the first
// line's trim point at 30 + 60 degrees when that reaches the second pick's
// side of the first line, else at 30 - 60.
struct SlantCase {
    const char* name;
    Pt pick1, pick2;
    int toward;          // -1: the trim point lies toward the first line's start
    double bevel_angle;  // degrees
    bool second_upper;   // the second line keeps its upper end
};

class ChamferInGeneralPosition : public testing::TestWithParam<SlantCase> {};

}  // namespace

TEST_P(ChamferInGeneralPosition, TrimsAlongTheSlantAndBevelsAtTheAngle) {
    static SlantCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle_chamfer();
        objopts->chamfer_value1 = pi / 3;
        objopts->chamfer_value2 = 1.5;
        const Pt s1{-6, -3}, u1{std::sqrt(3.0) / 2, 0.5};
        const Pt e1{s1.x + 12 * u1.x, s1.y + 12 * u1.y};
        const Pt s2{-4, 6}, e2{3, -6}, d2{7, -12};
        add_line(s1.x, s1.y, e1.x, e1.y);
        add_line(s2.x, s2.y, e2.x, e2.y);
        do_operation(op_chamfer, c.pick1.x, c.pick1.y, c.pick2.x, c.pick2.y, 0, 0);
        const Pt k = meet(s1, u1, s2, d2);
        const Pt a{k.x + c.toward * 1.5 * u1.x, k.y + c.toward * 1.5 * u1.y};
        const double g = c.bevel_angle * pi / 180;
        const Pt b = meet(a, Pt{std::cos(g), std::sin(g)}, s2, d2);
        const Pt far1 = c.toward < 0 ? s1 : e1, far2 = c.second_upper ? s2 : e2;
        EXPECT_EQ(number_of_objects, 41);
        expect_deleted(36);
        expect_deleted(37);
        expect_vector(38, far1.x, far1.y, a.x - far1.x, a.y - far1.y);
        expect_vector(39, a.x, a.y, b.x - a.x, b.y - a.y);
        expect_vector(40, b.x, b.y, far2.x - b.x, far2.y - b.y);
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Picks at a fifth and four fifths along each line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChamferInGeneralPosition,
    testing::Values(SlantCase{"start_side_upper", {-3.9215390309, -1.8}, {-2.6, 3.6}, -1, 90, true},
                    SlantCase{"start_side_lower", {-3.9215390309, -1.8}, {1.6, -3.6}, -1, -30, false},
                    SlantCase{"end_side_lower", {3.3530743609, 2.4}, {1.6, -3.6}, 1, 90, false},
                    SlantCase{"end_side_upper", {3.3530743609, 2.4}, {-2.6, 3.6}, 1, -30, true}),
    [](const auto& i) { return std::string(i.param.name); });
