// Limits drawn by the linear dimension command, then moved or stretched by
// Associative Stretch: a dimension moved whole takes every text along by
// exactly the step, wherever it was set; a stretched one gets its pair
// where the command sets it on a line of the new length.
#include <gtest/gtest.h>

#include <vector>

#include "modules/lib/undo_file.h"
#include "tests/annotation/dimension_steps.h"
#include "tests/modules/dim_fixture.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::Session;

namespace {

constexpr int mech = 7;

struct Place {
    double x, y;
};

Place ref_of(int n) {
    const ObjectRec r = test::stored(n);
    return {rec_f64(r, obj::ref_x), rec_f64(r, obj::ref_y)};
}

using DimLayout = test::DimModuleSession;

// Limits of 0.1 and 0.05, the pair on the line's middle (the start values
// break the line there); a dimension from (x, y) to (x + length, y - 0.5)
// measured across x, its line and pair picked at `at`.
void draw_limits(Session& s, double x, double y, double length, Place at) {
    s.then([] {
        set_lindim_tol_mode(users_defs, 2);
        users_defs.lindim_tol_upper = 0.1;
        users_defs.lindim_tol_lower = 0.05;
    });
    dim_test::press_linear(s);
    dim_test::click_at(s, x, y);
    dim_test::click_at(s, x + length, y - 0.5);
    dim_test::click_at(s, at.x, at.y);
    dim_test::click_at(s, at.x, at.y);
    dim_test::key(s, 'Q');
}

void pick(Session& s, double x, double y) {
    s.then([x, y] { test::post_click(test::pixel_under(x, y)); });
}

// Associative Stretch: the fence from (x1, y1) to (x2, y2), then the step.
void stretch(Session& s, Place a, Place b, Place from, Place to) {
    // The command leaves its horizontal lock, which would hold the step to x.
    s.then([] { objopts->lock_mode = 0; });
    s.menu(mech, "MCas");
    pick(s, a.x, a.y);
    pick(s, b.x, b.y);
    pick(s, from.x, from.y);
    pick(s, to.x, to.y);
}

std::vector<Place> places(int first, int count) {
    std::vector<Place> p;
    for (int i = 0; i < count; ++i) p.push_back(ref_of(first + i));
    return p;
}

// A dimension moved whole by (0.5, 0.2): every text goes by the step
// exactly, read off the dimension's own first point.
void move_whole(double length, Place at) {
    using dim_test::ox;
    using dim_test::oy;
    static int d;
    static std::vector<Place> before;
    Session s;
    s.then([] {
        dim_test::settle(1);
        d = number_of_objects;
    });
    dim_test::open_palette(s);
    draw_limits(s, ox, oy, length, at);
    s.then([] {
        ASSERT_EQ(number_of_objects, d + 3);
        before = places(d, 3);
    });
    stretch(s, {ox - 2.5, oy - 1}, {ox + 3.5, oy + 2.5}, {ox, oy}, {ox + 0.5, oy + 0.2});
    s.then([] {
        const std::vector<Place> now = places(d, 3);
        const double sx = now[0].x - before[0].x, sy = now[0].y - before[0].y;
        EXPECT_NEAR(sx, 0.5, 1e-9);
        EXPECT_NEAR(sy, 0.2, 1e-9);
        for (int i = 1; i < 3; ++i) {
            EXPECT_NEAR(now[i].x - before[i].x, sx, 1e-12) << i;
            EXPECT_NEAR(now[i].y - before[i].y, sy, 1e-12) << i;
        }
        EXPECT_EQ(dim_test::text_of(d + 2), dim_test::text_of(d + 1) == "3.100" ? "2.950" : "0.250");
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST_F(DimLayout, AWholeMoveTakesThePairOnTheLineAlongByTheStep) {
    move_whole(3, {dim_test::ox + 1, dim_test::oy + 2});
}

// The pair of a dimension too short to hold it, clicked left of it.
TEST_F(DimLayout, AWholeMoveTakesAPairClickedBesideAShortDimensionAlongByTheStep) {
    move_whole(0.3, {dim_test::ox - 1.5, dim_test::oy + 1});
}

// The second end stretched by 0.5 and back: the pair where it was drawn.
// Stretched by 0.5 only: the pair where the command sets it on a dimension
// drawn at that length (4 higher), the limits as they were typed.
TEST_F(DimLayout, AStretchedPairStandsWhereTheCommandSetsIt) {
    using dim_test::ox;
    using dim_test::oy;
    static int d, fresh;
    static std::vector<Place> drawn;
    Session s;
    s.then([] {
        dim_test::settle(1);
        d = number_of_objects;
    });
    dim_test::open_palette(s);
    draw_limits(s, ox, oy, 3, {ox + 1, oy + 2});
    s.then([] { drawn = places(d + 1, 2); });
    const Place fence_a{ox + 2.7, oy - 0.8}, fence_b{ox + 3.3, oy - 0.2};
    stretch(s, fence_a, fence_b, {ox + 3, oy - 0.5}, {ox + 3.5, oy - 0.5});
    stretch(s, {ox + 3.2, oy - 0.8}, {ox + 3.8, oy - 0.2}, {ox + 3.5, oy - 0.5}, {ox + 3, oy - 0.5});
    s.then([] {
        const std::vector<Place> now = places(d + 1, 2);
        for (int i = 0; i < 2; ++i) {
            // The command centres the pair on its length pushed by 5e-6.
            EXPECT_NEAR(now[i].x, drawn[i].x, 1e-5) << "back, " << i;
            EXPECT_NEAR(now[i].y, drawn[i].y, 1e-9) << "back, " << i;
        }
    });
    stretch(s, fence_a, fence_b, {ox + 3, oy - 0.5}, {ox + 3.5, oy - 0.5});
    s.then([] {
        objopts->lock_mode = 1;
        fresh = number_of_objects;
    });
    draw_limits(s, ox, oy + 4, 3.5, {ox + 1, oy + 6});
    s.then([] {
        ASSERT_EQ(number_of_objects, fresh + 3);
        EXPECT_EQ(dim_test::text_of(d + 1), "3.100");
        EXPECT_EQ(dim_test::text_of(d + 2), "2.950");
        EXPECT_EQ(dim_test::text_of(fresh + 1), "3.600");
        for (int i = 1; i <= 2; ++i) {
            // The command centres on its length pushed by 5e-6.
            EXPECT_NEAR(ref_of(d + i).x, ref_of(fresh + i).x, 1e-5) << i;
            EXPECT_NEAR(ref_of(d + i).y, ref_of(fresh + i).y - 4, 1e-9) << i;
        }
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

}  // namespace
