// Mirroring the current object and the group, worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "commands/edit/mirror.h"
#include "tests/commands/edit/transform_steps.h"

using namespace drav;
using drav::test::Poll;
using drav::test::polls;

namespace {

constexpr double pi = std::numbers::pi;

class Mirror : public drav::test::Transform {
protected:
    void SetUp() override {
        Transform::SetUp();
        objopts->mirror_opt = 0;
    }
};

}  // namespace

TEST_F(Mirror, TheAxisPassesThroughTheClickInTheLocksDirection) {
    const double r3 = std::sqrt(3.0);
    struct {
        const char* what;
        int lock;
        double step, cx, cy, x, y, dx, dy;
        int key = 0;   // typed while the axis is placed
        int keep = 0;  // a mirrored copy is added; the line stays
    } const cases[] = {
        {"vertical", 2, 0, 5, 7, 9, 0, -2, 1},
        {"horizontal", 0, 0, 0, 3, 1, 6, 2, -1},
        {"horizontal by lock 1", 1, 30, 0, 3, 1, 6, 2, -1},
        // About the line at 30 degrees through (0, 0): the reflection of
        // direction t is 60 - t.
        {"at the increment", 3, 30, 0, 0, 0.5, r3 / 2, 1 + r3 / 2, r3 - 0.5},
        // 'M' keeps the axis point following the cursor: the click places it.
        {"vertical after M", 2, 0, -4, 2, -9, 0, -2, 1, 'M'},
        // A lock mode of a single turn leaves the axis horizontal.
        {"horizontal by lock 4", 4, 0, 0, -3, 1, -6, 2, -1},
        // The line at 30 degrees through (2, -1): (1, 0) is (-1, 1) from it,
        // whose image is (cos 60 - sin 60, sin 60 + cos 60) turned over.
        {"a kept copy at the increment, off the origin", 3, 30, 2, -1, 1.5 + r3 / 2, -1.5 - r3 / 2, 1 + r3 / 2,
         r3 - 0.5, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        const std::int16_t n = current(line(1, 0, 2, 1));
        lock(c.lock, c.step);
        objopts->mirror_opt = static_cast<std::int16_t>(c.keep);
        polls() = {Poll{c.cx + 1, c.cy - 2}, Poll{c.cx + 3, c.cy + 1, c.key}, Poll{c.cx, c.cy, 0, true}};
        modify_objects(5);
        expect_line(n + c.keep, c.x, c.y, c.dx, c.dy);
        if (c.keep) expect_line(n, 1, 0, 2, 1);
        EXPECT_EQ(saved_operation().code, op_mirror);
        EXPECT_EQ(number_of_objects, n + 1 + c.keep);
        EXPECT_EQ(addnum, 2);
    }
}

TEST_F(Mirror, InPlaceUndoGivesTheObjectBack) {
    const std::int16_t n = current(line(1.5, -2, 2, 1), 1.5, -2);
    const ObjectRec before = record(n);
    lock(2);
    polls() = {Poll{5, 7, 0, true}};
    modify_objects(5);
    expect_line(n, 8.5, -2, -2, 1);
    do_undo();
    expect_near_record(record(n), before);
    do_undo();
    expect_line(n, 8.5, -2, -2, 1);
}

TEST_F(Mirror, KeepAddsAMirroredCopyAndUndoRemovesOnlyIt) {
    const std::int16_t n = current(line(1, 0, 2, 1));
    const ObjectRec before = record(n);
    lock(2);
    // The keep option changes in the tool's settings while the axis is placed.
    polls() = {Poll{3, 3, 0, false, [] { objopts->mirror_opt = 1; }}, Poll{5, 7, 0, true}};
    modify_objects(5);
    ASSERT_EQ(number_of_objects, n + 2);
    EXPECT_TRUE(same(record(n), before));
    expect_line(n + 1, 9, 0, -2, 1);
    expect_saved(op_mirror, 5, 7, std::numbers::pi / 2, 0, 1, 0);
    do_undo();
    EXPECT_EQ(number_of_objects, n + 1);
    EXPECT_TRUE(same(record(n), before));
    do_undo();
    ASSERT_EQ(number_of_objects, n + 2);
    expect_line(n + 1, 9, 0, -2, 1);
}

TEST_F(Mirror, WithoutRoomTheCopiesMadeSoFarStay) {
    const std::int16_t a = static_cast<std::int16_t>(store(line(1, 0, 2, 1)));
    store(line(4, 4, 1, 0));
    store(line(6, 6, 0, 1));
    group_all(0, 0, 0, 0);
    objopts->mirror_opt = 1;
    lock(2);
    // Room for one more record only.
    worksize = static_cast<std::uint16_t>(number_of_objects + 7);
    drav::test::answers().expect("mirrored copies");
    polls() = {Poll{5, 7, 0, true}};
    group(5);
    ASSERT_EQ(number_of_objects, a + 4);
    expect_line(a + 3, 9, 0, -2, 1);
    EXPECT_EQ(saved_operation().code, op_mirror);
    do_undo();
    EXPECT_EQ(number_of_objects, a + 3);
}

TEST_F(Mirror, ALongTextNeedsRoomForItsContinuationToo) {
    const char* forty = "forty characters of text for the mirror";
    ASSERT_EQ(std::strlen(forty), 39u);
    const std::string text = std::string(forty) + ".";
    const std::int16_t n = static_cast<std::int16_t>(store(text_object(2, 2), text.c_str()));
    ASSERT_GE(n, first_object_slot);
    ASSERT_TRUE(text_continued(record(n)));
    put_on_screen(n, 1);
    indx = n;
    set_ogpivot(2, 2);
    objopts->mirror_opt = 1;
    lock(2);
    const std::int16_t count = number_of_objects;
    worksize = static_cast<std::uint16_t>(count + 7);  // one record would fit, two do not
    drav::test::answers().expect("mirrored copies");
    polls() = {Poll{5, 7, 0, true}};
    modify_objects(5);
    EXPECT_EQ(number_of_objects, count);
    EXPECT_EQ(saved_operation().code, 0);
}

TEST_F(Mirror, EscapeChangesNothing) {
    const std::int16_t n = current(line(1, 0, 2, 1));
    const ObjectRec before = record(n);
    lock(2);
    polls() = {Poll{5, 7, 27, false}};
    modify_objects(5);
    EXPECT_TRUE(same(record(n), before));
    EXPECT_EQ(saved_operation().code, 0);
}

// A turned elliptic arc of unequal radii mirrored about the line at 30
// degrees through (2, -1): its ends and its middle go to their images.
TEST_F(Mirror, ATurnedEllipticArcGoesToItsImageEndsAndMiddle) {
    const double th = pi / 6, c2 = std::cos(2 * th), s2 = std::sin(2 * th);
    auto image = [&](double x, double y, double* u, double* v) {
        x -= 2, y += 1;
        *u = 2 + c2 * x + s2 * y;
        *v = -1 + s2 * x - c2 * y;
    };
    // The point of eccentric angle t, and the arc's middle angle.
    auto at = [](const ObjectRec& r, double t, double* x, double* y) {
        const double a = rec_f64(r, ell::radius1) * std::cos(t), b = rec_f64(r, ell::radius2) * std::sin(t);
        const double rot = rec_f64(r, obj::rotation);
        *x = rec_f64(r, obj::ref_x) + a * std::cos(rot) - b * std::sin(rot);
        *y = rec_f64(r, obj::ref_y) + a * std::sin(rot) + b * std::cos(rot);
    };
    auto middle = [](const ObjectRec& r) {
        const double b = rec_f64(r, ell::begin), e = rec_f64(r, ell::end);
        const double ccw = std::fmod(e - b + 4 * pi, 2 * pi);
        return (rec_u16(r, ell::flags) & ell::clockwise) ? b - (2 * pi - ccw) / 2 : b + ccw / 2;
    };
    ObjectRec arc = object(ok_ellipse, 4, 1);
    set_rec_f64(arc, obj::rotation, 20 * pi / 180);
    set_rec_f64(arc, ell::radius1, 3);
    set_rec_f64(arc, ell::radius2, 1.5);
    set_rec_f64(arc, ell::begin, 0.3);
    set_rec_f64(arc, ell::end, 2.0);
    const std::int16_t n = current(arc);
    lock(3, 30);
    polls() = {Poll{3, -3}, Poll{2, -1, 0, true}};
    modify_objects(5);
    const ObjectRec m = record(n);
    double want[3][2], got[3][2];
    const double t_old[3] = {0.3, 2.0, middle(arc)};
    for (int k = 0; k < 3; ++k) {
        double x, y;
        at(arc, t_old[k], &x, &y);
        image(x, y, &want[k][0], &want[k][1]);
    }
    at(m, rec_f64(m, ell::begin), &got[0][0], &got[0][1]);
    at(m, rec_f64(m, ell::end), &got[1][0], &got[1][1]);
    at(m, middle(m), &got[2][0], &got[2][1]);
    // The ends may trade places, the middle may not.
    const bool swapped = std::hypot(got[0][0] - want[1][0], got[0][1] - want[1][1]) < 1e-9;
    for (int k = 0; k < 2; ++k) {
        const int w = swapped ? 1 - k : k;
        EXPECT_NEAR(got[k][0], want[w][0], 1e-9) << "end " << k;
        EXPECT_NEAR(got[k][1], want[w][1], 1e-9) << "end " << k;
    }
    EXPECT_NEAR(got[2][0], want[2][0], 1e-9);
    EXPECT_NEAR(got[2][1], want[2][1], 1e-9);
}
