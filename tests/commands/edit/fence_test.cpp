// The fence cut in the running program: a fence laid with two clicks over
// lines, curves, texts and outlines, its remove, slice and copy actions with
// the drag of the inside part, its undo, and a drawing running out of room.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <numbers>

#include "base/menu_items.h"
#include "commands/edit/break_command.h"
#include "commands/edit/cut_links.h"
#include "commands/edit/fence_cut.h"
#include "store/files.h"
#include "store/levels.h"
#include "store/selection_state.h"
#include "store/undo.h"
#include "tests/commands/edit/break_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::break_test;
using drav::test::answers;
using drav::test::Session;

namespace {

constexpr double pi = std::numbers::pi;

// Everything lies off the origin, about (6, 4); the line runs to (16, 4).
constexpr double ox = 6, oy = 4;

std::string alert_text(int table, int n) { return GetMyLocalCFString(table, n); }

void fence_mode(int action, int group = 0) {
    settle(1);
    objopts->break_opt2 = static_cast<std::int16_t>(action);
    objopts->break_opt3 = static_cast<std::int16_t>(group);
    objopts->break_fence_follows = 0;
    objopts->break_fence_sized = 1;
}

// The fence from (x1, y1) to (x2, y2), off the origin.
void lay_fence(Session& s, double x1, double y1, double x2, double y2) {
    click_at(s, ox + x1, oy + y1);
    click_at(s, ox + x2, oy + y2);
}

std::int16_t add_text(double x, double y, const char* chars) {
    ObjectRec r = blank_object(ok_text);
    set_rec_f64(r, obj::ref_x, x);
    set_rec_f64(r, obj::ref_y, y);
    set_rec_f32(r, text::char_width, 0.2f);
    set_rec_f32(r, text::char_height, 0.3f);
    std::snprintf(textline, textline_size, "%s", chars);
    return add_record(r);
}

std::int16_t add_polygon(double x, double y, double radius, int sides) {
    ObjectRec r = blank_object(ok_ellipse);
    set_rec_f64(r, obj::ref_x, x);
    set_rec_f64(r, obj::ref_y, y);
    set_rec_f64(r, ell::radius1, radius);
    set_rec_f64(r, ell::radius2, radius);
    set_rec_i16(r, ell::sides, static_cast<std::int16_t>(sides));
    set_rec_u16(r, ell::flags, ell::polygon);
    return add_record(r);
}

bool live(int n) { return is_live_object(stored(n)); }

}  // namespace

TEST(FenceRemove, TheMiddleOfTheLineGoesAndUndoRedoFollow) {
    Session s;
    s.then([] {
        fence_mode(1);
        add_line(ox, oy, ox + 10, oy);
    });
    open_palette(s);
    press_break(s);
    lay_fence(s, 4, -1, 6, 1);
    s.then([] {
        expect_deleted(36);
        expect_live_lines({{ox, oy, ox + 4, oy}, {ox + 6, oy, ox + 10, oy}});
    });
    key(s, 'Q');
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        EXPECT_EQ(number_of_objects, 37);
        expect_line(36, {ox, oy, ox + 10, oy});
        EXPECT_EQ(undo_item_enabled(), 1);
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        expect_deleted(36);
        expect_live_lines({{ox, oy, ox + 4, oy}, {ox + 6, oy, ox + 10, oy}});
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// A line on a hidden level across the fence is left whole, where the line
// beside it is cut.
TEST(FenceRemove, ALineOnAHiddenLevelIsLeftWhole) {
    Session s;
    s.then([] {
        fence_mode(1);
        add_line(ox, oy, ox + 10, oy);
        ObjectRec hidden = blank_object(ok_line);
        hidden.b[obj::level] = 6;
        set_rec_f64(hidden, obj::ref_x, ox + 1.25);
        set_rec_f64(hidden, obj::ref_y, oy + 0.5);
        set_rec_f64(hidden, line::dx, 7.5);
        set_rec_f64(hidden, line::dy, -0.75);
        add_record(hidden);
        set_LevelVisible(6, 0);
    });
    open_palette(s);
    press_break(s);
    lay_fence(s, 4, -1, 6, 1);
    key(s, 'Q');
    s.then([] {
        expect_deleted(36);
        expect_line(37, {ox + 1.25, oy + 0.5, ox + 8.75, oy - 0.25});
        expect_live_lines(
            {{ox, oy, ox + 4, oy}, {ox + 6, oy, ox + 10, oy}, {ox + 1.25, oy + 0.5, ox + 8.75, oy - 0.25}});
        set_LevelVisible(6, 1);
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

struct MoveCase {
    const char* name;
    int action;        // 2 slice, 3 copy
    double drop_y;     // where the base point (5, 0) is dropped
    bool source_stays;
};
class FenceMove : public testing::TestWithParam<MoveCase> {};

TEST_P(FenceMove, TheInsidePartGoesWhereItIsDropped) {
    const MoveCase c = GetParam();
    Session s;
    s.then([c] {
        fence_mode(c.action);
        add_line(ox, oy, ox + 10, oy);
    });
    open_palette(s);
    press_break(s);
    lay_fence(s, 4, -1, 6, 1);
    click_at(s, ox + 5, oy);           // the base point
    click_at(s, ox + 5, oy + c.drop_y);  // dropped
    key(s, 'Q');
    s.then([c] {
        const Seg moved{ox + 4, oy + c.drop_y, ox + 6, oy + c.drop_y};
        if (c.source_stays) {
            expect_line(36, {ox, oy, ox + 10, oy});
            expect_live_lines({{ox, oy, ox + 10, oy}, moved});
        } else {
            expect_deleted(36);
            expect_live_lines({{ox, oy, ox + 4, oy}, {ox + 6, oy, ox + 10, oy}, moved});
        }
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FenceMove,
                         testing::Values(MoveCase{"slice", 2, 3, false}, MoveCase{"copy", 3, 3, true},
                                         MoveCase{"slice_dropped_at_base", 2, 0, false},
                                         MoveCase{"copy_dropped_at_base", 3, 0, true}),
                         [](const auto& i) { return std::string(i.param.name); });

struct GroupCase {
    const char* name;
    int group_option;
};
class FenceGroup : public testing::TestWithParam<GroupCase> {};

TEST_P(FenceGroup, TheMovedPartBecomesTheSelectionOnlyWithTheOption) {
    const GroupCase c = GetParam();
    static std::int16_t other = 0;
    Session s;
    s.then([c] {
        fence_mode(2, c.group_option);
        add_line(ox, oy, ox + 10, oy);
        other = add_line(ox, oy + 8, ox + 10, oy + 8);
        put_in_group(other, 1);
        // With the option the present selection may go first.
        if (c.group_option) answers().expect(alert_text(tbl_alerts, 14), 1);
    });
    open_palette(s);
    press_break(s);
    lay_fence(s, 4, -1, 6, 1);
    click_at(s, ox + 5, oy);
    click_at(s, ox + 5, oy + 3);
    key(s, 'Q');
    s.then([c] {
        int moved = -1;
        for (int i = 38; i < number_of_objects; ++i) {
            const ObjectRec r = stored(i);
            if (is_live_object(r) && same_seg(segment_of(r), {ox + 4, oy + 3, ox + 6, oy + 3})) moved = i;
        }
        ASSERT_GE(moved, 0);
        EXPECT_EQ(get_in_group(moved) != 0, c.group_option != 0);
        EXPECT_EQ(get_in_group(other) != 0, c.group_option == 0);
        EXPECT_TRUE(answers().done());
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FenceGroup,
                         testing::Values(GroupCase{"with_option", 1}, GroupCase{"without", 0}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- whole objects inside the fence ----

namespace {

struct InsideCase {
    const char* name;
    int kind;  // 0 circle, else the characters of a text
    bool goes;
};
class FenceInside : public testing::TestWithParam<InsideCase> {};

}  // namespace

TEST_P(FenceInside, AWholeObjectGoesOnlyWhenItLiesInside) {
    const InsideCase c = GetParam();
    Session s;
    s.then([c] {
        fence_mode(1);
        add_line(ox, oy, ox + 10, oy);
        if (c.kind == 0)
            add_circle(ox + 5, oy, 0.5, false);
        else
            // Characters 0.2 wide: 5 end at x 4.2 + 1.4, 10 at 4.2 + 2.9.
            add_text(ox + 4.2, oy - 0.5, c.kind == 5 ? "ABCDE" : "ABCDEFGHIJ");
    });
    open_palette(s);
    press_break(s);
    lay_fence(s, 4, -1, 6, 1);
    key(s, 'Q');
    s.then([c] {
        EXPECT_EQ(!live(37), c.goes);
        expect_live_lines({{ox, oy, ox + 4, oy}, {ox + 6, oy, ox + 10, oy}});
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        EXPECT_TRUE(live(36));
        EXPECT_TRUE(live(37));
    });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FenceInside,
                         testing::Values(InsideCase{"small_circle", 0, true}, InsideCase{"short_text", 5, true},
                                         InsideCase{"long_text", 10, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- a turned fence ----

TEST(FenceTurned, LockModeTwoSetWhileLayingTurnsTheFence) {
    Session s;
    s.then([] {
        fence_mode(1);
        objopts->lock_mode = 0;
        add_line(ox, oy, ox + 10, oy);
    });
    open_palette(s);
    press_break(s);
    click_at(s, ox + 6, oy - 1);
    s.then([] { objopts->lock_mode = 2; });
    s.then([] {});
    click_at(s, ox + 4, oy + 3);
    s.then([] {
        EXPECT_NEAR(fence_rect.rotation, pi / 2, tol);
        EXPECT_NEAR(fence_rect.width, 4, tol);
        EXPECT_NEAR(fence_rect.height, 2, tol);
        expect_live_lines({{ox, oy, ox + 4, oy}, {ox + 6, oy, ox + 10, oy}});
    });
    key(s, 'Q');
    s.then([] { objopts->lock_mode = 0; });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// A turned rectangle: a fence across one corner of a square turned 45 degrees.
TEST(FenceTurned, ACornerOfATurnedSquareIsCutOff) {
    Session s;
    s.then([] {
        fence_mode(1);
        // A square of side 4 turned 45 degrees about (10, 6); the fence takes
        // off what lies right of x = 12, the tip of its right corner.
        const double c = std::cos(pi / 4) * 4;
        add_rectangle(10, 6, 4, 4, pi / 4);
        cut_release();
        ASSERT_EQ(link_init(), 1);
        savedrot = 0;
        do_operation(op_fence_break, 12, 0, 10, 20, 0, 1);
        // The corners: (10, 6), (10 + c, 6 + c), (10, 6 + 2c), (10 - c, 6 + c).
        // Edges crossing x = 12 at y = 6 + 2 and y = 6 + 2c - 2.
        const double y1 = 8, y2 = 6 + 2 * c - 2;
        expect_live_lines({{10, 6, 12, y1}, {12, y2, 10, 6 + 2 * c}, {10, 6 + 2 * c, 10 - c, 6 + c},
                           {10 - c, 6 + c, 10, 6}});
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// ---- running out of room ----

TEST(FenceRoom, FewerThanEightFreeRecordsStopTheCutAndUndoRestoresAll) {
    static std::uint16_t kept_size = 0;
    Session s;
    s.then([] {
        fence_mode(1);
        add_line(ox, oy, ox + 10, oy);
        add_line(ox, oy + 0.5, ox + 10, oy + 0.5);
        kept_size = worksize;
        // The first line's three pieces leave fewer than eight records free.
        worksize = static_cast<std::uint16_t>(number_of_objects + 17);
        answers().expect(alert_text(tbl_errors, 13));
    });
    open_palette(s);
    press_break(s);
    lay_fence(s, 4, -1, 6, 1);
    key(s, 'Q');
    s.then([] {
        EXPECT_TRUE(answers().done());
        expect_deleted(36);
        expect_line(37, {ox, oy + 0.5, ox + 10, oy + 0.5});
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        EXPECT_EQ(number_of_objects, 38);
        expect_line(36, {ox, oy, ox + 10, oy});
        expect_line(37, {ox, oy + 0.5, ox + 10, oy + 0.5});
        worksize = kept_size;
    });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

TEST(FenceRoom, APolygonWithoutRoomForItsEdgesStaysWhole) {
    static std::uint16_t kept_size = 0;
    Session s;
    s.then([] {
        fence_mode(1);
        add_polygon(ox + 5, oy, 3, 180);
        kept_size = worksize;
        // Room for a hundred records, not for 180 edges.
        worksize = static_cast<std::uint16_t>(number_of_objects + 100);
        answers().expect(alert_text(tbl_errors, 13));
    });
    open_palette(s);
    press_break(s);
    lay_fence(s, 4, -3.5, 6, 3.5);
    key(s, 'Q');
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, 37);
        EXPECT_TRUE(live(36));
        worksize = kept_size;
    });
    EXPECT_EQ(s.run(), 0);
}

// ---- curves cut by the fence ----

struct CurveCase {
    const char* name;
    double r1, r2, rotation;
    double fx, fy, fw, fh;  // the fence
    double begin, end;      // the arc left
    // The curve cut: a whole ellipse where its ends are equal.
    double from = 0, to = 0;
    bool clockwise = false;
};
class FenceCurve : public testing::TestWithParam<CurveCase> {};

TEST_P(FenceCurve, ThePartInsideGoesAndAnArcIsLeft) {
    const CurveCase c = GetParam();
    Session s;
    s.then([c] {
        settle(1);
        ObjectRec r = blank_object(ok_ellipse);
        set_rec_f64(r, obj::ref_x, 10);
        set_rec_f64(r, obj::ref_y, 6);
        set_rec_f64(r, obj::rotation, c.rotation);
        set_rec_f64(r, ell::radius1, c.r1);
        set_rec_f64(r, ell::radius2, c.r2);
        set_rec_f64(r, ell::begin, c.from);
        set_rec_f64(r, ell::end, c.to);
        set_rec_u16(r, ell::flags, c.clockwise ? ell::clockwise : 0);
        add_record(r);
        cut_release();
        ASSERT_EQ(link_init(), 1);
        savedrot = 0;
        do_operation(op_fence_break, c.fx, c.fy, c.fw, c.fh, 0, 1);
        expect_deleted(36);
        int left = 0;
        for (int i = 37; i < number_of_objects; ++i) {
            const ObjectRec p = stored(i);
            if (!is_live_object(p)) continue;
            ++left;
            EXPECT_NEAR(rec_f64(p, ell::begin), c.begin, 1e-9);
            EXPECT_NEAR(rec_f64(p, ell::end), c.end, 1e-9);
            EXPECT_EQ(rec_f64(p, ell::radius1), c.r1);
            EXPECT_EQ(rec_f64(p, obj::rotation), c.rotation);
            EXPECT_EQ((rec_u16(p, ell::flags) & ell::clockwise) != 0, c.clockwise);
        }
        EXPECT_EQ(left, 1);
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FenceCurve,
    testing::Values(
        // The right half of a circle of radius 2 about (10, 6) lies in the fence.
        CurveCase{"circle", 2, 2, 0, 10, 0, 10, 20, pi / 2, 3 * pi / 2},
        // An ellipse 4 by 2 turned upright: its own angle 0 points up, so the
        // fence over the upper half takes the part from 3/2 pi round to 1/2 pi.
        CurveCase{"turned_ellipse", 4, 2, pi / 2, 0, 6, 20, 14, pi / 2, 3 * pi / 2}),
    [](const auto& i) { return std::string(i.param.name); });

// A mirrored arc of an ellipse 3 by 2, clockwise from its left end over the
// top to its right end: the fence right of x = 10 crosses it at the top only;
// the quarter from the top to the right, its middle at (10 + 3 cos 45°,
// 6 + 2 sin 45°), goes, and the left quarter stays.
INSTANTIATE_TEST_SUITE_P(Mirrored, FenceCurve,
                         testing::Values(CurveCase{"arc", 3, 2, 0, 10, 0, 10, 20, pi, pi / 2, pi, 0, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- how the fence follows the cursor ----

struct FollowCase {
    const char* name;
    int follows, sized;
    double x1, y1, x2, y2;  // the two clicks
    double cut_x;           // where the downward line is cut
};
class FenceFollows : public testing::TestWithParam<FollowCase> {};

// The fence starts as large as the view, its corner at the first click.
// Following, the corner goes to the second click and the fence keeps its
// size; neither following nor sized by the cursor, the fence stays where the
// first click put it. The line runs down from (0, 4) to (10, -1); the part
// right of the corner goes.
TEST_P(FenceFollows, TheFenceCornerIsWhereTheOptionsPutIt) {
    static FollowCase c;
    c = GetParam();
    Session s;
    s.then([] {
        fence_mode(1);
        objopts->break_fence_follows = static_cast<std::int16_t>(c.follows);
        objopts->break_fence_sized = static_cast<std::int16_t>(c.sized);
        add_line(ox, oy + 4, ox + 10, oy - 1);
    });
    open_palette(s);
    press_break(s);
    lay_fence(s, c.x1, c.y1, c.x2, c.y2);
    s.then([] {
        expect_deleted(36);
        expect_live_lines({{ox, oy + 4, ox + c.cut_x, oy + 4 - c.cut_x / 2}});
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FenceFollows,
                         testing::Values(FollowCase{"follows", 1, 1, 1, 8, 4, -3, 4},
                                         FollowCase{"stays", 0, 0, 6, -3, 2, 8, 6}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- a fence left unfinished cuts nothing ----

class FenceLeft : public testing::TestWithParam<char> {};

TEST_P(FenceLeft, CutsNothing) {
    const char k = GetParam();
    Session s;
    s.then([] {
        fence_mode(1);
        add_line(ox, oy, ox + 10, oy);
    });
    open_palette(s);
    press_break(s);
    click_at(s, ox + 4, oy - 1);
    key(s, k);
    s.then([] {
        EXPECT_EQ(number_of_objects, 37);
        expect_line(36, {ox, oy, ox + 10, oy});
    });
    key(s, 'Q');
    s.then([] { EXPECT_EQ(constnum, 0); });
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, FenceLeft, testing::Values('Q', 'U', char{27}),
                         [](const auto& i) { return i.param == 27 ? std::string("escape") : std::string(1, i.param); });
