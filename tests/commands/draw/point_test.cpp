// The point command driven through the running program.
#include <gtest/gtest.h>

#include <numbers>

#include "display/line_styles.h"
#include "store/settings.h"
#include "tests/commands/draw/shape_steps.h"

using namespace drav;
using namespace drav::shape_test;
using drav::test::Session;

namespace {

// Drives the point tool through scripted sessions built from the shared shape steps: start the
// tool, click, then check the stored point records. Each click stores one point. Its rotation adds
// the turn the current restraint gives to the turns before it. The points come out solid even with
// style 3 chosen. Undo and Esc take back only the command's own points.
constexpr double pi = std::numbers::pi;

// Reads record n through stored and checks that it is a point at (x, y) with the given rotation,
// drawn solid.
void expect_point(int n, double x, double y, double rotation) {
    const ObjectRec r = stored(n);
    EXPECT_EQ(obj_kind(r), ok_point) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_x), x, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_y), y, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::rotation), rotation, tol) << "record " << n;
    EXPECT_EQ(r.b[obj::style], solidstyle) << "record " << n;
}

}  // namespace

TEST(PointCommand, EachClickStoresAPointTurnedByTheRestraintAndTheTurnsAddUp) {
    Session s;
    s.then([] {
        objopts->lock_mode = 2;
        props_defs.style = 3;
    });
    start(s, tool_point);
    // Prompt 3 asks for the point.
    s.then([] { EXPECT_EQ(message(), prompt(3)); });
    s.click(at(100, 100));
    // Each lock change gets an empty step so the running command sees it. Going to 0 and back to 2
    // turns the next point a further quarter turn.
    s.then([] { objopts->lock_mode = 0; });
    s.then([] {});
    s.then([] { objopts->lock_mode = 2; });
    s.then([] {});
    s.click(at(200, 100));
    s.then([] { objopts->lock_mode = 1; });  // turns nothing
    s.then([] {});
    s.click(at(300, 100));
    s.then([] {
        units_defs.rotation_step = pi / 6;
        objopts->lock_mode = 3;
    });
    s.then([] {});
    s.click(at(400, 100));
    s.then([] { units_defs.rotation_step = pi / 9; });  // a new step under the same lock turns it again
    s.then([] {});
    s.click(at(500, 100));
    count_is(s, 5);
    // The turns add up: pi/2, then pi, pi again under lock 1, pi + pi/6 with the 30-degree step,
    // and pi + pi/6 + pi/9 with the 20-degree step.
    s.then([] {
        expect_point(n0, wx(100), wy(100), pi / 2);
        expect_point(n0 + 1, wx(200), wy(100), pi);
        expect_point(n0 + 2, wx(300), wy(100), pi);
        expect_point(n0 + 3, wx(400), wy(100), pi + pi / 6);
        expect_point(n0 + 4, wx(500), wy(100), pi + pi / 6 + pi / 9);
        EXPECT_EQ(message(), prompt(3));
    });
    quit_command(s, 5);
    run_unsaved(s);
}

TEST(PointCommand, ATemplatePointIsStoredSolid) {
    Session s;
    s.then([] {
        objopts->lock_mode = 0;
        objopts->new_template = 1;
        props_defs.style = 3;
    });
    start(s, tool_point);
    s.click(at(100, 100));
    s.click(at(200, 100));
    count_is(s, 2);
    s.then([] {
        objopts->new_template = 0;
        // With lock 0 each template point has rotation 0 and is solid despite style 3.
        for (int n : {int{n0}, n0 + 1}) {
            EXPECT_TRUE(is_template(stored(n)));
            expect_point(n, wx(n == n0 ? 100 : 200), wy(100), 0);
        }
    });
    quit_command(s);
    run_unsaved(s);
}

TEST(PointCommand, UndoTakesBackThisCommandsPointsNewestFirstAndNoFurther) {
    Session s;
    s.then([] { objopts->lock_mode = 0; });
    earlier_command(s, tool_point, {at(50, 50)});  // an earlier command's point
    start(s, tool_point);
    s.click(at(100, 100));
    s.click(at(200, 100));
    count_is(s, 2);
    // Two undos take back both points newest first; the earlier command's point stays at n0 - 1.
    undo_newest_first(s, 2);
    s.then([] { expect_point(n0 - 1, wx(50), wy(50), 0); });
    s.click(at(300, 300));
    count_is(s, 1);
    s.then([] { expect_point(n0, wx(300), wy(300), 0); });
    quit_command(s);
    run_unsaved(s);
}

TEST(PointCommand, EscLeavesTheDrawingExactlyAsBefore) {
    Session s;
    s.then([] { objopts->lock_mode = 0; });
    line_across(s);
    // Captured after the line, so Esc must return exactly to this state with both points taken
    // back.
    auto before = snapshot_now(s);
    start(s, tool_point);
    s.click(at(100, 100));
    s.click(at(200, 100));
    esc_takes_back(s, 2, before);
    run_unsaved(s);
}
