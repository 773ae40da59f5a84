// The ellipse command driven through the running program.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "store/geometry.h"
#include "store/settings.h"
#include "tests/commands/draw/shape_steps.h"

using namespace drav;
using namespace drav::shape_test;
using drav::test::answers;
using drav::test::Session;

namespace {

constexpr double pi = std::numbers::pi;
constexpr double u100 = 100 * unit;  // one unit of the hand-worked examples

// Checks ellipse record n: its kind, the clockwise flag, the centre, the rotation and both radii.
// Begin and end are not checked.
void expect_ellipse(int n, double x, double y, double rotation, double r1, double r2) {
    const ObjectRec r = stored(n);
    EXPECT_EQ(obj_kind(r), ok_ellipse) << "record " << n;
    EXPECT_EQ(rec_u16(r, ell::flags), ell::clockwise) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_x), x, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_y), y, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::rotation), rotation, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, ell::radius1), r1, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, ell::radius2), r2, tol) << "record " << n;
}

// clicks are the points in the order given, and centre is the pixel the stored centre must sit on.
// r1 is the radius in the rotation's direction, towards the third point, and r2 is half the axis.
struct Case {
    const char* what;
    int method, lock;
    std::vector<plat::Point> clicks;
    plat::Point centre;
    double rotation, r1, r2;  // radii in units of 100 pixels
};

}  // namespace

TEST(EllipseCommand, StoresTheEllipseOfEachMethodAndRestraint) {
    // Traced for the first row: ends (-2, 0) and (2, 0) put the centre midway at at(300, 400) and
    // make r2 2. A third point 1 unit up gives r1 1 and rotation π/2. In the third row the
    // horizontal restraint keeps only the third point's x offset of -0.5, so r1 is 0.5 and the
    // rotation is π.
    const std::vector<Case> cases = {
        {"axis ends (-2,0) (2,0), third (0,1)", 1, 0, {at(100, 400), at(500, 400), at(300, 300)}, at(300, 400), pi / 2, 1, 2},
        {"centre (0,0), axis end (3,0), third (0,-1)", 2, 0, {at(300, 300), at(600, 300), at(300, 400)}, at(300, 300), 3 * pi / 2, 1, 3},
        {"horizontal: the third point's horizontal part", 1, 1, {at(100, 400), at(500, 400), at(250, 300)}, at(300, 400), pi, 0.5, 2},
    };
    Session s;
    // The lambdas capture c by reference, so cases must outlive run_unsaved, where the queued
    // steps run.
    for (const Case& c : cases) {
        s.then([&c] {
            objopts->ellipse_opt = static_cast<std::int16_t>(c.method);
            objopts->lock_mode = static_cast<std::int16_t>(c.lock);
        });
        start(s, tool_ellipse);
        // Method 1 asks with prompts 13 then 14, method 2 with 16 then 17, and both ask for the
        // third point with 15.
        s.then([&c] { EXPECT_EQ(message(), prompt(c.method == 1 ? 13 : 16)); });
        s.click(c.clicks[0]);
        s.then([&c] { EXPECT_EQ(message(), prompt(c.method == 1 ? 14 : 17)); });
        s.click(c.clicks[1]);
        // For method 1 the reference point moves to the midpoint of the axis ends. For method 2 it
        // stays on the first click, which is the centre.
        s.then([&c] {
            EXPECT_EQ(message(), prompt(15));
            // The reference point moved to the centre.
            EXPECT_NEAR(ref_x, wx(c.centre.h), tol);
            EXPECT_NEAR(ref_y, wy(c.centre.v), tol);
        });
        s.click(c.clicks[2]);
        count_is(s, 1);
        s.then([&c] {
            SCOPED_TRACE(c.what);
            expect_ellipse(n0, wx(c.centre.h), wy(c.centre.v), c.rotation, c.r1 * u100, c.r2 * u100);
        });
        quit_command(s);
    }
    run_unsaved(s);
}

TEST(EllipseCommand, ASecondPointOnTheFirstIsRefusedAndANewEllipseBegins) {
    Session s;
    s.then([] {
        objopts->ellipse_opt = 1;
        objopts->lock_mode = 0;
    });
    start(s, tool_ellipse);
    s.click(at(300, 300));
    // A second point on the first gives an axis of no length. The result is one alert, nothing
    // stored, and prompt 13 again for a new first point.
    s.then([] { answers().expect("no size"); });
    s.click(at(300, 300));
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(message(), prompt(13));
    });
    count_is(s, 0);
    key(s, 27);
    ended(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(EllipseCommand, UndoAndEscTakeBackOnlyThisCommandsEllipses) {
    Session s;
    s.then([] {
        objopts->ellipse_opt = 2;
        objopts->lock_mode = 0;
    });
    // Centre (100, 100), axis end 50 pixels right, third point 20 pixels below. This is stored as
    // r2 50, r1 20 and rotation 3π/2, as checked after the undo.
    earlier_command(s, tool_ellipse, {at(100, 100), at(150, 100), at(100, 120)});  // an earlier command's ellipse
    auto before = snapshot_now(s);
    start(s, tool_ellipse);
    s.click(at(300, 300));
    s.click(at(400, 300));
    s.click(at(300, 350));
    count_is(s, 1);
    s.click(at(600, 300));
    s.click(at(700, 300));
    key(s, 'U');  // drops the ellipse in hand only
    count_is(s, 1);
    s.then([] { EXPECT_EQ(message(), prompt(16)); });
    s.click(at(600, 300));
    key(s, 'U');  // while the axis is asked: takes back the stored one
    // Count 0 shows the ellipse stored at (300, 300) is gone too, while the earlier command's
    // record at n0 - 1 stays as drawn.
    count_is(s, 0);
    s.then([] { expect_ellipse(n0 - 1, wx(100), wy(100), 3 * pi / 2, 20 * unit, 50 * unit); });
    s.click(at(300, 500));
    s.click(at(400, 500));
    // A third point on the axis end gives both radii 100 pixels and rotation 0.
    s.click(at(400, 500));
    count_is(s, 1);
    s.then([] { expect_ellipse(n0, wx(300), wy(500), 0, u100, u100); });
    // Esc takes back the one stored ellipse, and the drawing must then equal the snapshot taken
    // after the earlier command.
    esc_takes_back(s, 1, before);
    run_unsaved(s);
}

// While the first or the second point is asked, a change of method shows
// the new method's prompt for that point, and the points after it are asked
// as that method asks them; the arc and the ellipse ask alike.
TEST(ShapeCommands, AMethodChangedWhileAPointIsAskedShowsItsPrompt) {
    struct MethodCase {
        const char* what;
        int tool;
        // method points at the options field that the tool reads, so one loop can switch either
        // tool's method between the values one and other.
        std::int16_t ObjOptsRec::*method;
        std::int16_t one, other;
        int first_one, first_other, second_other, second_one;  // the prompts of each method
    };
    const std::vector<MethodCase> cases = {
        {"ellipse: axis ends and centre first", tool_ellipse, &ObjOptsRec::ellipse_opt, 1, 2, 13, 16, 17, 14},
        {"arc: three points and centre first", tool_arc, &ObjOptsRec::arc_opt1, 1, 2, 24, 27, 28, 25},
    };
    Session s;
    for (const MethodCase& c : cases) {
        s.then([&c] {
            objopts->*c.method = c.one;
            objopts->lock_mode = 0;
        });
        start(s, c.tool);
        s.then([&c] {
            EXPECT_EQ(message(), prompt(c.first_one)) << c.what;
            // The method is changed inside a step with no input in between, and the next step must
            // already show the other method's prompt.
            objopts->*c.method = c.other;
        });
        s.then([&c] { EXPECT_EQ(message(), prompt(c.first_other)) << c.what; });
        s.click(at(130, 420));
        s.then([&c] {
            EXPECT_EQ(message(), prompt(c.second_other)) << c.what;
            // After one click the second prompt must follow the method in force: other's prompt
            // first, then one's once it is set back.
            objopts->*c.method = c.one;
        });
        s.then([&c] { EXPECT_EQ(message(), prompt(c.second_one)) << c.what; });
        quit_command(s, 0);
    }
    EXPECT_EQ(s.run(), 0);
}
