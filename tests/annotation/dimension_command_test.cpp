// Steps every dimension command shares: a pick where two objects cross
// takes the older one, two shapes picked across each other give the ends
// of the sides each pick lies on, and a dimension whose text follows the pointer
// stays on the screen while it does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/screen.h"
#include "store/record_store.h"
#include "tests/annotation/dimension_objects.h"
#include "tests/annotation/dimension_steps.h"
#include "tests/support/harness.h"
#include "tests/support/pixels.h"

using namespace drav;
using namespace drav::dim_test;
using drav::test::Session;

namespace {

std::int16_t g_start = 0;

void start(Session& s, bool points) {
    s.then([points] {
        settle(1);
        set_lindim_points(users_defs, points ? 1 : 0);
        g_start = number_of_objects;
    });
    open_palette(s);
    press_linear(s);
}

}  // namespace

// The drawing's first line runs from (0, 0) to (6, 3), the second from
// (1, 3) to (3.5, -2); they cross at (2, 1), where the pick goes. The first
// line's nearer end is (0, 0), the second's (1, 3). Point 2 is the lower
// end of an upright line at x = 8.
TEST(DimensionPicks, WhereTwoLinesCrossTheOlderIsTaken) {
    Session s;
    s.then([] {
        ASSERT_EQ(add_segment(ox, oy, ox + 6, oy + 3), first_object_slot);
        add_segment(ox + 1, oy + 3, ox + 3.5, oy - 2);
        add_segment(ox + 8, oy - 1, ox + 8, oy + 5);
    });
    start(s, false);
    click_at(s, ox + 2, oy + 1);
    click_at(s, ox + 8, oy + 0.5);
    click_at(s, ox + 4, oy + 6);
    click_at(s, ox + 4, oy + 6);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 2);
        const ObjectRec d = stored(g_start);
        EXPECT_NEAR(rec_f64(d, obj::ref_x), ox, 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::ref_y), oy, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::second_x), 8, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::second_y), -1, 1e-9);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

// Two rectangles picked across each other. A: 4 by 3 at (0, 0), upright,
// sides A0 bottom, A1 right, A2 top (from (4, 3) to (0, 3)), A3 left. B: 5
// by 2 with its corner Q0 = (1.5, 3) on A's top, turned so that its first
// side B0 from Q0 runs through A's corner (4, 0) on to Q1 = Q0 + 5 e,
// e = (2.5, -3) / |(2.5, -3)|. The picks snap to (4, 0), A's corner, and
// to Q0, B's. The last pair of sides holding the picks is A2 (holding Q0
// only) with B0 (holding (4, 0)): the points lie the other way about, so
// point 1 is the end of B0 nearer (4, 0), Q1, and point 2 the end of A2
// nearer Q0, (0, 3).
TEST(DimensionPicks, TwoShapesPickedAcrossTakeTheEndsOfTheSidesEachPickLiesOn) {
    const double len = std::hypot(2.5, -3), ex = 2.5 / len, ey = -3 / len;
    static double q1x, q1y;
    q1x = 1.5 + 5 * ex, q1y = 3 + 5 * ey;
    Session s;
    s.then([=] {
        add_box(ox, oy, 4, 3, 0);
        add_box(ox + 1.5, oy + 3, 5, 2, std::atan2(ey, ex));
    });
    start(s, false);
    click_at(s, ox + 4, oy + 0.6);
    click_at(s, ox + 1.5 - 0.4 * ey, oy + 3 + 0.4 * ex);
    click_at(s, ox + 2, oy + 6);
    click_at(s, ox + 2, oy + 6);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 2);
        const ObjectRec d = stored(g_start);
        EXPECT_NEAR(rec_f64(d, obj::ref_x), ox + q1x, 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::ref_y), oy + q1y, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::second_x), -q1x, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::second_y), 3 - q1y, 1e-9);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

// A broken dimension line whose text is not centred is taken off the
// screen and drawn again at each move of the text: between moves its line
// at (2.7, 2), away from the text at (1.5, 2), shows.
TEST(DimensionScreen, ALineFollowedByItsTextStaysShown) {
    Session s;
    start(s, true);
    s.then([] { set_lindim_centred(users_defs, 0); });
    click_at(s, ox, oy);
    click_at(s, ox + 3, oy + 0.5);
    click_at(s, ox + 1.5, oy + 2);
    s.then([] {});
    s.then([] {
        const plat::Point c = local_of(ox + 2.7, oy + 2);
        const std::string px = test::pixel_rows(*drawCWindow, c.h - 2, c.v - 2, 5, 5);
        EXPECT_NE(px.find_first_not_of(".\n"), std::string::npos) << px;
    });
    click_at(s, ox + 1.5, oy + 2);
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}
