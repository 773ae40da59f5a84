// Turning the current object and the group, worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "commands/edit/rotate.h"
#include "store/handles.h"
#include "tests/commands/edit/transform_steps.h"

using namespace drav;
using drav::test::at_angle;
using drav::test::Poll;
using drav::test::polls;

namespace {

constexpr double pi = std::numbers::pi;
constexpr double deg = pi / 180;

class Rotate : public drav::test::Transform {};

}  // namespace

TEST(RotateDelta, StepsCountTowardZeroTheNearerWayRoundAndInAWideInteger) {
    struct {
        const char* what;
        bool free;
        double step, target, hdir, cdir, want, tol;
    } const cases[] = {
        {"100 degrees gives two steps", true, 45 * deg, 0, 180 * deg, 280 * deg, 90 * deg, 1e-12},
        {"-100 degrees gives -90", true, 45 * deg, 0, 180 * deg, 80 * deg, 270 * deg, 1e-12},
        {"handle at 0, cursor at 260: -100 too", true, 45 * deg, 0, 0, 260 * deg, 270 * deg, 1e-12},
        {"the half turn needs the cursor opposite", true, 45 * deg, 0, 0, 180 * deg, 180 * deg, 1e-12},
        {"just short of opposite", true, 45 * deg, 0, 0, 179.9 * deg, 135 * deg, 1e-12},
        {"no step: follows the cursor", true, 0, 0, 180 * deg, 123 * deg, 303 * deg, 1e-12},
        {"a step below the tolerance: free", true, 5e-8, 0, 180 * deg, 123 * deg, 303 * deg, 1e-12},
        // 100 degrees in steps of 2e-7 is 8,726,646 steps: past any 16-bit count.
        {"tiny steps", true, 2e-7, 0, 0, 100 * deg, 100 * deg, 2e-7},
        {"fixed: the handle goes to the target", false, 0, 90 * deg, 180 * deg, 17 * deg, 270 * deg, 1e-12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(rotate_delta(c.free, c.step, c.target, c.hdir, c.cdir), c.want, c.tol);
    }
    EXPECT_NEAR(group_direction(true, 30 * deg, 0, 100 * deg), 90 * deg, 1e-12);
    // 110 degrees is 3.67 steps: three whole ones, not the nearer four.
    EXPECT_NEAR(group_direction(true, 30 * deg, 0, 110 * deg), 90 * deg, 1e-12);
    EXPECT_NEAR(group_direction(true, 2e-7, 0, 100 * deg), 100 * deg, 2e-7);
}

TEST_F(Rotate, TheLineTurnsAboutThePivotByTheLockAndTheIncrement) {
    struct {
        const char* what;
        int lock;
        double step, handle_dx, cursor_deg, angle;
        double x, y, dx, dy;
    } const cases[] = {
        {"steps, cursor at 280", 3, 45, 0, 280, pi / 2, 0, -10, 0, 10},
        {"steps, cursor at 80", 3, 45, 0, 80, 1.5 * pi, 0, 10, 0, -10},
        {"horizontal", 1, 45, 0, 280, pi, 10, 0, -10, 0},
        {"vertical", 2, 45, 0, 280, 1.5 * pi, 0, 10, 0, -10},
        {"handle at (10, 0), cursor at 260", 3, 45, 20, 260, 1.5 * pi, 0, 10, 0, -10},
        // The handle, the reference point here, goes to the cursor's direction.
        {"no increment", 3, 0, 0, 123, 303 * deg, 10 * std::cos(123 * deg), 10 * std::sin(123 * deg),
         10 * std::cos(303 * deg), 10 * std::sin(303 * deg)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        const std::int16_t n = current(with_handle(line(-10, 0, 10, 0), c.handle_dx, 0));
        lock(c.lock, c.step);
        polls() = {at_angle(c.cursor_deg, true)};
        modify_objects(3);
        expect_saved(op_rotate, 0, 0, c.angle, 0, 0, 0);
        expect_line(n, c.x, c.y, c.dx, c.dy);
        EXPECT_EQ(addnum, 2);
    }
}

// A slanted line from (3, 2), its handle, turned about (6, -1) in steps of
// 30 degrees: the handle lies at 135 degrees from the pivot, the cursor at
// 235, so three whole steps turn it a quarter. The start (3, 2), (-3, 3)
// from the pivot, goes to (-3, -3) from it; the vector (8, 5) to (-5, 8);
// the handle marker goes with the start.
TEST_F(Rotate, ALineOffThePivotTurnsAboutItAndTakesItsHandleMarkerAlong) {
    const std::int16_t n = current(line(3, 2, 8, 5), 6, -1);
    currentitem = n;  // selected, so that its markers move
    lock(3, 30);
    polls() = {at_angle(235, true, 10, 6, -1)};
    modify_objects(3);
    expect_saved(op_rotate, 6, -1, pi / 2, 0, 0, 0);
    expect_line(n, 3, -4, -5, 8);
    double hx = 0, hy = 0;
    get_oghandle(&hx, &hy);
    EXPECT_NEAR(hx, 3, 1e-9);
    EXPECT_NEAR(hy, -4, 1e-9);
    currentitem = 0;
}

// An ellipse turned 20 degrees, radii 4 and 1.5, centred at (7.5, -3.25),
// its handle on the pivot: its stored handle (2, 1) in its own frame, or
// its centre (location 1). The turn, 37.5 degrees, is measured from the
// next handle place off the pivot (its centre, or the end of its long axis
// at 20 degrees); the handle stays on the pivot, and the marker a Move
// grips with it. H walks the reference on, to the point of the ellipse at
// 45 degrees of its own (4 cos 45, 1.5 sin 45), and the marker goes with
// that point; the stored place is kept all the same.
TEST_F(Rotate, AHandleOnThePivotStaysThereUnlessHChoseAnother) {
    const double rho = 20 * deg, turn = 37.5 * deg, cx = 7.5, cy = -3.25;
    const auto at = [](double r, double a) { return std::array<double, 2>{r * std::cos(a), r * std::sin(a)}; };
    const double sh = std::hypot(2.0, 1.0), sa = std::atan2(1.0, 2.0);  // the stored handle, polar
    const auto stored = at(sh, rho + sa);
    const double eh = std::hypot(4 * std::cos(pi / 4), 1.5 * std::sin(pi / 4)), ea = std::atan(1.5 / 4);
    const struct {
        const char* what;
        int location;         // the handle's place
        bool walk;            // H pressed first
        double px, py, from;  // the pivot; the direction the turn is measured from
        double x, y;          // the centre after
        double mx, my;        // the marker after
    } cases[] = {
        {"the stored handle", 0, false, cx + stored[0], cy + stored[1], rho + sa + pi,
         cx + stored[0] - at(sh, rho + turn + sa)[0], cy + stored[1] - at(sh, rho + turn + sa)[1], cx + stored[0],
         cy + stored[1]},
        {"the centre", 1, false, cx, cy, rho, cx, cy, cx, cy},
        {"the centre, H", 1, true, cx, cy, rho + ea, cx, cy, cx + at(eh, rho + ea + turn)[0],
         cy + at(eh, rho + ea + turn)[1]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        ObjectRec e = with_handle(object(ok_ellipse, cx, cy), 2, 1);
        set_rec_f64(e, ell::radius1, 4);
        set_rec_f64(e, ell::radius2, 1.5);
        set_rec_f64(e, obj::rotation, rho);
        set_rec_handle_location(e, c.location);
        const std::int16_t n = current(e, c.px, c.py);
        currentitem = n;
        lock(0);
        polls().clear();
        if (c.walk) polls().push_back(Poll{c.px, c.py + 10, 'H', false});
        polls().push_back(at_angle((c.from + turn) / deg, true, 10, c.px, c.py));
        modify_objects(3);
        expect_saved(op_rotate, c.px, c.py, turn, 0, 0, 0);
        ObjectRec r = record(n);
        EXPECT_NEAR(rec_f64(r, obj::ref_x), c.x, 1e-9);
        EXPECT_NEAR(rec_f64(r, obj::ref_y), c.y, 1e-9);
        EXPECT_NEAR(std::remainder(rec_f64(r, obj::rotation) - (rho + turn), 2 * pi), 0, 1e-9);
        EXPECT_EQ(rec_handle_location(r), c.location);
        double hx = 0, hy = 0;
        abs_handle(r, 0, &hx, &hy);
        EXPECT_NEAR(hx, c.px, 1e-9);
        EXPECT_NEAR(hy, c.py, 1e-9);
        get_oghandle(&hx, &hy);
        EXPECT_NEAR(hx, c.mx, 1e-9);
        EXPECT_NEAR(hy, c.my, 1e-9);
        currentitem = 0;
    }
}

TEST_F(Rotate, UndoTurnsBackAndRedoTurnsAgain) {
    const std::int16_t n = current(line(-10, 0, 10, 0), 3, -2);
    const ObjectRec before = record(n);
    lock(3, 45);
    polls() = {at_angle(280, true, 10, 3, -2)};
    modify_objects(3);
    const ObjectRec turned = record(n);
    do_undo();
    expect_saved(op_rotate, 3, -2, -pi / 2, 0, 0, 0);
    expect_near_record(record(n), before);
    do_undo();
    expect_near_record(record(n), turned);
}

TEST_F(Rotate, RotateLeftAndRightTurnByOneIncrementAtOnce) {
    for (int m : {4, 5}) {
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        const std::int16_t n = current(line(-10, 0, 10, 0));
        lock(m, 15);
        polls() = {at_angle(77, false)};  // no click
        modify_objects(3);
        expect_saved(op_rotate, 0, 0, m == 4 ? 15 * deg : 345 * deg, 0, 0, 0);
        const double a = m == 4 ? 15 * deg : -15 * deg;
        expect_line(n, -10 * std::cos(a), -10 * std::sin(a), 10 * std::cos(a), 10 * std::sin(a));
    }
}

TEST_F(Rotate, ANewPivotDrawsNothingInItsPassAndTheNextTurnsAboutIt) {
    const std::int16_t n = current(line(-10, 0, 10, 0));
    lock(0);
    std::uint16_t shown_before = 9, shown_after = 9;
    Poll look{3, 3, 'P', false, [&] { shown_before = obj_on; }};
    // (-15, -5) from the pivot (5, 5) turned a quarter is (5, -15).
    Poll click{10, -10, 0, true, [&] { shown_after = obj_on; }};
    polls() = {{3, 3}, look, {5, 5, 0, true}, click};
    modify_objects(3);
    EXPECT_EQ(shown_before, 1) << "an ordinary pass leaves its preview";
    EXPECT_EQ(shown_after, 0) << "the pass that picked the pivot drew nothing";
    expect_saved(op_rotate, 5, 5, pi / 2, 0, 0, 0);
    expect_line(n, 10, -10, 0, 10);
}

TEST_F(Rotate, BackToTheStartKeepsTheOrientationWhateverTheCursor) {
    const std::int16_t n = current(line(-10, 0, 10, 0));
    const ObjectRec before = record(n);
    lock(0);
    polls() = {at_angle(100, false), Poll{7, 7, 'O', false}, at_angle(33, false), at_angle(250, true)};
    modify_objects(3);
    EXPECT_EQ(saved_operation().code, op_rotate);
    EXPECT_NEAR(std::remainder(saved_operation().r3, 2 * pi), 0, 1e-12);
    expect_near_record(record(n), before);
}

TEST_F(Rotate, EscapeAndQuitChangeNothing) {
    for (int key : {27, static_cast<int>('Q')}) {
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        reset_undo();
        const std::int16_t n = current(line(-10, 0, 10, 0));
        const ObjectRec before = record(n);
        lock(0);
        polls() = {at_angle(100, false), Poll{1, 2, key, false}};
        modify_objects(3);
        EXPECT_TRUE(same(record(n), before));
        EXPECT_EQ(saved_operation().code, 0);
        EXPECT_EQ(addnum, 2);
    }
}

TEST_F(Rotate, TheHandleStepKeepsTheStoredLocationAndEndsWhenAllLieOnThePivot) {
    const std::int16_t n = current(line(-10, 0, 10, 0));
    lock(0);
    polls() = {Poll{0, 10, 'H', false}, at_angle(90, true)};
    modify_objects(3);
    EXPECT_EQ(saved_operation().code, op_rotate);
    EXPECT_EQ(rec_handle_location(record(n)), 0);

    // Every location of a line far shorter than the tolerance lies on its pivot.
    const std::int16_t tiny = current(line(4, 4, 1, 0), 4, 4);
    get_info(tiny);  // as a file may hold it: no check on reading
    set_rec_f64(info, line::dx, 1e-9);
    modified = 1;
    const ObjectRec before = record(tiny);
    polls() = {Poll{0, 10, 'H', false}, Poll{0, 10, 27, false}};
    modify_objects(3);
    EXPECT_TRUE(same(record(tiny), before));
}

TEST_F(Rotate, TheGroupLineRoundsItsOwnDirectionToWholeIncrements) {
    store(line(2, 3, 4, 1));
    const std::int16_t b = static_cast<std::int16_t>(store(line(-1, -1, 0, 5)));
    group_all(10, 10, 0, 0);
    lock(3, 30);
    polls() = {at_angle(100, true)};
    group(3);
    // The line points at 90 degrees; the handle was at 45.
    expect_saved(op_rotate, 0, 0, pi / 4, 0, 0, 0);
    const double c = std::cos(pi / 4), s = std::sin(pi / 4);
    expect_line(b, 0, -std::sqrt(2.0), -s * 5, c * 5);
    double hx = 0, hy = 0;
    get_oghandle(&hx, &hy);
    EXPECT_NEAR(hx, 0, 1e-9);
    EXPECT_NEAR(hy, std::sqrt(200.0), 1e-9);
    EXPECT_EQ(addnum, 2);

    lock(4, 30);
    polls() = {at_angle(200, false)};
    group(3);
    expect_saved(op_rotate, 0, 0, pi / 6, 0, 0, 0);

    // The same handle and cursor turn one object by the difference: 55 degrees, one step.
    macgroup = 0;
    current(line(10, 10, 5, 0));
    lock(3, 30);
    polls() = {at_angle(100, true)};
    modify_objects(3);
    expect_saved(op_rotate, 0, 0, pi / 6, 0, 0, 0);
}

TEST_F(Rotate, AGroupHandleOnThePivotIsPutBesideItByALength) {
    store(line(1000, 1000, 5, 0));
    group_all(1000, 1000, 1000, 1000);
    lock(0);
    polls() = {Poll{1000, 1005, 0, true}};
    group(3);
    // Measured from a handle beside the pivot along x: a quarter turn.
    expect_saved(op_rotate, 1000, 1000, pi / 2, 0, 0, 0);
    double hx = 0, hy = 0;
    get_oghandle(&hx, &hy);
    EXPECT_NEAR(hx, 1000, 1e-9);
    EXPECT_NEAR(hy, 1000, 1e-9);
}

// 'S' turns the working copy end for end: the pivot goes to the line's far
// end, and the stored line turns about it, never reversed itself.
TEST_F(Rotate, SwapPivotsAboutTheFarEndAndASecondSwapComesBack) {
    // From (2, 1) down to (8, -2), pivot off the line at (-1, -1); the line is
    // sqrt(45) long and points at -26.57 degrees, 153.43 from its far end.
    const double len = std::sqrt(45.0), back = std::atan2(3.0, -6.0);
    // Unswapped, the handle (2, 1) points at 33.69 degrees from the pivot.
    const double plain = std::atan2(2.0, 3.0), turned = std::atan2(-3.0, 6.0) - plain;
    struct {
        const char* keys;
        int lock;
        double px, py, angle;
        double x, y, dx, dy;
    } const cases[] = {
        {"", 1, -1, -1, 2 * pi - plain, -1 + std::sqrt(13.0), -1, len * std::cos(turned), len * std::sin(turned)},
        {"S", 1, 8, -2, 2 * pi - back, 8 + len, -2, -len, 0},
        {"S", 2, 8, -2, pi / 2 - back + 2 * pi, 8, -2 + len, 0, -len},
        {"SS", 1, 2, 1, std::atan2(3.0, 6.0), 2, 1, len, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys '" << c.keys << "' lock " << c.lock);
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        const std::int16_t n = current(line(2, 1, 6, -3), -1, -1);
        lock(c.lock);
        polls().clear();
        for (const char* k = c.keys; *k; ++k) polls().push_back(Poll{30, 30, *k, false});
        polls().push_back(at_angle(200, true, 10, -1, -1));
        modify_objects(3);
        expect_saved(op_rotate, c.px, c.py, c.angle, 0, 0, 0);
        expect_line(n, c.x, c.y, c.dx, c.dy);
    }
}
