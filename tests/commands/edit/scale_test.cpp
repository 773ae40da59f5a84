// Scaling the current object and the group, worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "commands/edit/scale.h"
#include "tests/commands/edit/transform_steps.h"

using namespace drav;
using drav::test::Poll;
using drav::test::polls;

namespace {

constexpr double pi = std::numbers::pi;

class Scale : public drav::test::Transform {
protected:
    void options(int method, int prop) {
        objopts->scale_opt1 = static_cast<std::int16_t>(method);
        objopts->scale_opt2 = static_cast<std::int16_t>(prop);
        objopts->scale_opt3 = static_cast<std::int16_t>(prop);
    }
    static void expect_rect(int n, double x, double y, double w, double h) {
        const ObjectRec r = record(n);
        EXPECT_NEAR(rec_f64(r, obj::ref_x), x, 1e-9);
        EXPECT_NEAR(rec_f64(r, obj::ref_y), y, 1e-9);
        EXPECT_NEAR(rec_f64(r, rect::width), w, 1e-9);
        EXPECT_NEAR(rec_f64(r, rect::height), h, 1e-9);
    }
};

}  // namespace

// The cursor (cx, cy) is given in the rectangle's own frame: the rows last
// turn the rectangle 0.5 about its corner (5, 3), the pivot, and place the
// cursor at (5, 3) + R(0.5) (cx, cy). Proportional factors are the
// projection of (cx, cy) on the handle (4, 2) over the handle's length.
TEST_F(Scale, DraggingTheHandleGivesTheFactorsInTheObjectsFrame) {
    struct Case {
        const char* what;
        int prop, lock;
        double cx, cy, rx, ry;
        double x0 = 0, y0 = 0, rot = 0;
    };
    const Case cases[] = {
        {"proportional along the handle", 1, 0, 8, 4, 2, 2},
        {"proportional, off the line", 1, 0, 7, 6, 2, 2},
        {"unproportional", 0, 0, 8, 3, 2, 1.5},
        {"x only", 0, 1, 8, 4, 2, 1},
        {"x only, proportional", 1, 1, 8, 4, 2, 2},
        {"y only", 0, 2, 8, 3, 1, 1.5},
        {"on the pivot", 1, 0, 0, 0, 1, 1},
        {"turned, unproportional", 0, 0, 8, 3, 2, 1.5, 5, 3, 0.5},
        {"turned, proportional, off the line", 1, 0, 7, 6, 2, 2, 5, 3, 0.5},
        {"turned, proportional, shrinking", 1, 0, 3, 0.5, 0.65, 0.65, 5, 3, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        ObjectRec r = with_handle(rectangle(c.x0, c.y0, 4, 2), 4, 2);
        set_rec_f64(r, obj::rotation, c.rot);
        const std::int16_t n = current(r, c.x0, c.y0);
        options(1, c.prop);
        lock(c.lock);
        const double cs = std::cos(c.rot), sn = std::sin(c.rot);
        polls() = {Poll{c.x0 + c.cx * cs - c.cy * sn, c.y0 + c.cx * sn + c.cy * cs, 0, true}};
        modify_objects(4);
        expect_saved(op_scale, c.rx, c.ry, c.x0, c.y0, 1, 1);
        expect_rect(n, c.x0, c.y0, 4 * c.rx, 2 * c.ry);
        EXPECT_NEAR(rec_f64(record(n), obj::rotation), c.rot, 1e-9);
        EXPECT_EQ(addnum, 2);
    }
}

TEST_F(Scale, ACursorBehindThePivotGivesNegativeFactorsAndUndoDivides) {
    const std::int16_t n = current(with_handle(rectangle(0, 0, 4, 2), 4, 2));
    options(1, 1);
    lock(0);
    polls() = {Poll{-8, -4, 0, true}};
    modify_objects(4);
    expect_saved(op_scale, -2, -2, 0, 0, 1, 1);

    erase_many_objects(first_object_slot);
    number_of_objects = first_object_slot;
    const std::int16_t m = current(with_handle(rectangle(0, 0, 4, 2), 4, 2));
    polls() = {Poll{8, 4, 0, true}};
    modify_objects(4);
    do_undo();
    expect_saved(op_scale, 0.5, 0.5, 0, 0, 1, 1);
    expect_rect(m, 0, 0, 4, 2);
    (void)n;
}

TEST_F(Scale, TypedFactorsScaleAtOnceOnTheFirstPass) {
    const std::int16_t n = current(with_handle(rectangle(1, 1, 4, 2), 4, 2), 1, 1);
    options(2, 1);
    objopts->scale_value1 = 3;
    lock(0);
    polls() = {Poll{50, 50, 0, false}};  // no click
    modify_objects(4);
    expect_saved(op_scale, 3, 3, 1, 1, 1, 1);
    expect_rect(n, 1, 1, 12, 6);
}

TEST_F(Scale, TypedFactorsThatAreNotPositiveAreRefusedWithoutChange) {
    const std::int16_t n = current(with_handle(rectangle(0, 0, 4, 2), 4, 2));
    const ObjectRec before = record(n);
    options(2, 1);
    objopts->scale_value1 = -3;
    drav::test::answers().expect("out of range");
    polls() = {Poll{5, 5, 0, false}};
    modify_objects(4);
    EXPECT_TRUE(same(record(n), before));
    EXPECT_EQ(saved_operation().code, 0);
}

TEST_F(Scale, TheGroupLineGivesPositiveFactorsOrNone) {
    const std::int16_t a = static_cast<std::int16_t>(store(rectangle(1, 1, 2, 2)));
    store(line(-3, 2, 1, 1));
    struct {
        const char* what;
        int prop;
        double hx, hy, cx, cy;
        int code;
        double rx, ry;
        double ex, ey;  // the handle marker after: the rubber line's end
    } const cases[] = {
        {"proportional", 1, 4, 2, 8, 4, op_scale, 2, 2, 8, 4},
        // (7, 6) projects on the handle's direction (4, 2) at 40 / 20 of it.
        {"proportional, off the line", 1, 4, 2, 7, 6, op_scale, 2, 2, 8, 4},
        {"behind the pivot", 1, 4, 2, -8, -4, 0, 0, 0, 0, 0},
        {"unproportional, no handle offset in y", 0, 4, 0, 8, 5, op_scale, 2, 1, 8, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_undo();
        group_all(c.hx, c.hy, 0, 0);
        options(1, c.prop);
        lock(0);
        polls() = {Poll{c.cx, c.cy, 0, true}};
        group(4);
        EXPECT_EQ(saved_operation().code, c.code);
        if (!c.code) continue;
        expect_saved(op_scale, c.rx, c.ry, 0, 0, 1, 1);
        double hx = 0, hy = 0;
        get_oghandle(&hx, &hy);
        EXPECT_NEAR(hx, c.ex, 1e-9);
        EXPECT_NEAR(hy, c.ey, 1e-9);
        do_undo();
    }
    expect_rect(a, 1, 1, 2, 2);
}

TEST_F(Scale, ATurnedRectangleInTheGroupForcesProportionalScaling) {
    ObjectRec r = rectangle(1, 1, 2, 2);
    set_rec_f64(r, obj::rotation, pi / 6);
    store(r);
    store(line(-3, 2, 1, 1));
    group_all(4, 2, 0, 0);
    options(1, 0);
    lock(0);
    EXPECT_EQ(allow_unprop(), 0);
    drav::test::answers().expect("proportionally");
    // (8, 3) along (4, 2): 38 / 20 of the handle offset.
    polls() = {Poll{8, 3, 0, true}};
    group(4);
    expect_saved(op_scale, 1.9, 1.9, 0, 0, 1, 1);
}

TEST_F(Scale, TypedFactorsScaleTheGroupAtOnce) {
    store(line(-3, 2, 1, 1));
    group_all(4, 2, 0, 0);
    options(2, 1);
    objopts->scale_value1 = 3;
    polls() = {Poll{0, 0, 0, false}};
    group(4);
    expect_saved(op_scale, 3, 3, 0, 0, 1, 1);
}

TEST_F(Scale, ASymbolThatForbidsUnequalFactorsIsScaledProportionally) {
    for (bool allows : {false, true}) {
        SCOPED_TRACE(allows);
        ObjectRec r = with_handle(object(ok_symbol, 0, 0), 4, 2);
        set_rec_f64(r, sym::width, 4);
        set_rec_f64(r, sym::height, 2);
        set_rec_f64(r, sym::scale_x, 1);
        set_rec_f64(r, sym::scale_y, 1);
        r.b[sym::number_hi] = allows ? 0x80 : 0;
        current(r);
        options(1, 0);
        lock(0);
        polls() = {Poll{8, 3, 0, true}};
        modify_objects(4);
        // (8, 3) along (4, 2) is 38 / 20 of it.
        if (allows)
            expect_saved(op_scale, 2, 1.5, 0, 0, 1, 1);
        else
            expect_saved(op_scale, 1.9, 1.9, 0, 0, 1, 1);
    }
}

// Unequal typed factors act along the turned object's own axes, about a
// pivot off it; a y factor of 0 takes the x factor.
TEST_F(Scale, UnequalTypedFactorsScaleAlongTheTurnedObjectsAxes) {
    const double a = pi / 6, c = std::cos(a), s = std::sin(a);
    struct {
        double fx, fy, rx, ry;
    } const cases[] = {{3, 0.5, 3, 0.5}, {0.25, 0, 0.25, 0.25}, {2, 4, 2, 4}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.fx << " by " << k.fy);
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        ObjectRec r = rectangle(2, -1, 4, 2);
        set_rec_f64(r, obj::rotation, a);
        const std::int16_t n = current(r, -1, -2);
        currentitem = n;  // selected, so that its markers move
        options(2, 0);
        objopts->scale_value2 = k.fx;
        objopts->scale_value3 = k.fy;
        lock(0);
        polls() = {Poll{50, 50, 0, false}};
        modify_objects(4);
        expect_saved(op_scale, k.rx, k.ry, -1, -2, 1, 1);
        // (3, 1) from the pivot is (3c + s, c - 3s) along the rectangle's axes.
        const double u = k.rx * (3 * c + s), v = k.ry * (c - 3 * s);
        expect_rect(n, -1 + u * c - v * s, -2 + u * s + v * c, 4 * k.rx, 2 * k.ry);
        EXPECT_NEAR(rec_f64(record(n), obj::rotation), a, 1e-12);
        // The handle, on the reference corner, goes with it.
        double hx = 0, hy = 0;
        get_oghandle(&hx, &hy);
        EXPECT_NEAR(hx, -1 + u * c - v * s, 1e-9);
        EXPECT_NEAR(hy, -2 + u * s + v * c, 1e-9);
    }
    currentitem = 0;
}

// 'S' turns the working copy end for end: the centre goes to the far corner
// (4, 2), which the pivot marker follows, and the drag to (-4, -1) scales
// the rectangle about that corner by 2 and 1.5.
TEST_F(Scale, SwapScalesAboutTheFarCornerAndMovesThePivotThere) {
    const std::int16_t n = current(with_handle(rectangle(0, 0, 4, 2), 4, 2));
    currentitem = n;  // selected, so that its markers move
    options(1, 0);
    lock(0);
    polls() = {Poll{9, 9, 'S', false}, Poll{-4, -1, 0, true}};
    modify_objects(4);
    expect_saved(op_scale, 2, 1.5, 4, 2, 1, 1);
    expect_rect(n, -4, -1, 8, 3);
    double px = 0, py = 0;
    get_ogpivot(&px, &py);
    EXPECT_NEAR(px, 4, 1e-9);
    EXPECT_NEAR(py, 2, 1e-9);
    currentitem = 0;
}

// 'H' steps the handle through the line's snap points (start, end, middle,
// then the stored offset again), passing over one on the centre; the drag
// is measured along the pivot-to-handle direction. The line runs down from
// (-2, 3) to (4, -5).
TEST_F(Scale, HStepsTheHandleAndTheDragIsMeasuredAlongIt) {
    struct {
        const char* what;
        double px, py;  // the pivot
        double ox, oy;  // the stored handle offset
        int steps;      // 'H' pressed this often
        double hx, hy;  // the handle then
    } const cases[] = {
        {"to the start", -6, 0, 6, -8, 1, -2, 3},
        {"to the end", -6, 0, 6, -8, 2, 4, -5},
        {"to the middle", -6, 0, 6, -8, 3, 1, -1},
        {"round to the stored offset", -6, 0, 6, -8, 4, 4, -5},
        {"over the start on the centre", -2, 3, 3, -4, 1, 4, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        const std::int16_t n = current(with_handle(line(-2, 3, 6, -8), c.ox, c.oy), c.px, c.py);
        options(1, 1);
        lock(0);
        // The click lies 1.5 handle offsets along and 0.7 across: factor 1.5.
        const double ux = c.hx - c.px, uy = c.hy - c.py;
        for (int k = 0; k < c.steps; ++k) polls().push_back(Poll{30, 30, 'H', false});
        polls().push_back(Poll{c.px + 1.5 * ux - 0.7 * uy, c.py + 1.5 * uy + 0.7 * ux, 0, true});
        modify_objects(4);
        expect_saved(op_scale, 1.5, 1.5, c.px, c.py, 1, 1);
        expect_line(n, c.px + 1.5 * (-2 - c.px), c.py + 1.5 * (3 - c.py), 9, -12);
    }
}

// A group scale moves each member's reference point, scales its size, or
// both, as the group options say; the drag to (8, 4) along the handle (4, 2)
// is a factor of 2 about the pivot (0, 0).
TEST_F(Scale, TheGroupOptionsChooseBetweenPositionsAndSizes) {
    const std::int16_t a = static_cast<std::int16_t>(store(rectangle(1, -3, 2, 1.5)));
    const std::int16_t b = static_cast<std::int16_t>(store(line(-3, 2, 1, -1)));
    struct {
        const char* what;
        std::int16_t positions, sizes;
        double ax, ay, w, h;    // the rectangle
        double bx, by, dx, dy;  // the line
    } const cases[] = {
        {"both", 1, 1, 2, -6, 4, 3, -6, 4, 2, -2},
        {"positions only", 1, 0, 2, -6, 2, 1.5, -6, 4, 1, -1},
        {"sizes only", 0, 1, 1, -3, 4, 3, -3, 2, 2, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_undo();
        group_all(4, 2, 0, 0);
        options(1, 1);
        objopts->scale_opt5 = c.positions;
        objopts->scale_opt4 = c.sizes;
        lock(0);
        polls() = {Poll{8, 4, 0, true}};
        group(4);
        expect_saved(op_scale, 2, 2, 0, 0, c.positions, c.sizes);
        expect_rect(a, c.ax, c.ay, c.w, c.h);
        expect_line(b, c.bx, c.by, c.dx, c.dy);
        do_undo();
        expect_rect(a, 1, -3, 2, 1.5);
        expect_line(b, -3, 2, 1, -1);
    }
}

// ESC and 'Q', also after the handle was stepped, leave the turned
// rectangle as it was, register nothing and hand over to the select tool.
TEST_F(Scale, EscapeOrQuitLeavesTheObjectAsItWas) {
    for (int key : {27, static_cast<int>('Q')}) {
        SCOPED_TRACE(key);
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        reset_undo();
        ObjectRec r = with_handle(rectangle(-2, 3, 5, 2), 5, 2);
        set_rec_f64(r, obj::rotation, -pi / 5);
        const std::int16_t n = current(r, -4, 1);
        const ObjectRec before = record(n);
        options(1, 0);
        lock(0);
        addnum = 0;
        polls() = {Poll{6, -3, 'H', false}, Poll{7, -2, key, false}};
        modify_objects(4);
        EXPECT_TRUE(same(record(n), before));
        EXPECT_EQ(saved_operation().code, 0);
        EXPECT_EQ(addnum, 2);
    }
}
