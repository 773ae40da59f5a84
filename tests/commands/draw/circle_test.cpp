// The circle command driven through the running program.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "dialogs/common/edit_fields.h"
#include "platform/ui/dialogs.h"
#include "store/geometry.h"
#include "store/settings.h"
#include "tests/commands/draw/shape_steps.h"

using namespace drav;
using namespace drav::shape_test;
using drav::test::Session;

namespace {

constexpr double pi = std::numbers::pi;
constexpr double u100 = 100 * unit;  // one unit of the hand-worked examples

// Checks that record n is a whole circle. It must be an ellipse record whose two radii both equal
// radius, with begin and end at 0 and the clockwise flag set, so every method and restraint has to
// end in this one stored form.
void expect_circle(int n, double x, double y, double rotation, double radius) {
    const ObjectRec r = stored(n);
    EXPECT_EQ(obj_kind(r), ok_ellipse) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_x), x, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_y), y, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::rotation), rotation, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, ell::radius1), radius, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, ell::radius2), radius, tol) << "record " << n;
    EXPECT_EQ(rec_f64(r, ell::begin), 0) << "record " << n;
    EXPECT_EQ(rec_f64(r, ell::end), 0) << "record " << n;
    EXPECT_EQ(rec_u16(r, ell::flags), ell::clockwise) << "record " << n;
}

// One row of the table. method and lock go into circle_method and lock_mode, and step into the
// rotation increment. cx, cy, rotation and radius are the expected result, with y upward, so
// at(400, 200) after at(100, 600) is the point (3, 4).
struct Case {
    const char* what;
    int method, lock;
    double step;                      // rotation increment, radians
    std::vector<plat::Point> clicks;  // the first is at (0, 0) of the example
    double cx, cy, rotation, radius;  // in units of 100 pixels from the first click
};

}  // namespace

TEST(CircleCommand, StoresTheCircleOfEachMethodAndRestraint) {
    // r45 is (3, 4) projected on the 45-degree direction, (3 + 4) / √2. c45 is that direction's
    // component, so a diameter of 2 towards 45 degrees puts the centre at (c45, c45).
    const double r45 = 7 / std::sqrt(2.0), c45 = 1 / std::sqrt(2.0);
    // Traced: method 1 with lock 2 and clicks (0, 0), (3, -4) keeps only the vertical part, giving
    // radius 4 and rotation 3π/2 for downward. Method 2 with lock 1 and ends (0, 0), (3, 4) moves
    // the far end to (3, 0), so the centre is (1.5, 0) and the radius 1.5.
    const std::vector<Case> cases = {
        {"centre (0,0), point (3,4)", 1, 0, 0, {at(100, 600), at(400, 200)}, 0, 0, 0, 5},
        {"horizontal: radius 3", 1, 1, 0, {at(100, 600), at(400, 200)}, 0, 0, 0, 3},
        {"horizontal, pointing left", 1, 1, 0, {at(500, 600), at(200, 500)}, 0, 0, pi, 3},
        {"vertical, pointing down", 1, 2, 0, {at(100, 200), at(400, 600)}, 0, 0, 3 * pi / 2, 4},
        {"15-degree steps: 53.13 degrees gives 45", 1, 3, pi / 12, {at(100, 600), at(400, 200)}, 0, 0, pi / 4, r45},
        {"a step below the tolerance: free", 1, 3, 1e-12, {at(100, 600), at(400, 200)}, 0, 0, std::atan2(4.0, 3.0), 5},
        {"a tiny step is counted wide", 1, 3, 1e-5, {at(100, 600), at(400, 200)}, 0, 0, 0, 0},
        {"diameter ends (0,0) (4,0)", 2, 0, 0, {at(100, 600), at(500, 600)}, 2, 0, 0, 2},
        {"fixed radius 1.5: one click", 3, 0, 0, {at(300, 300)}, 0, 0, 0, 1.5},
        {"fixed diameter 2 towards (0,5)", 4, 0, 0, {at(100, 600), at(100, 100)}, 0, 1, pi / 2, 1},
        // By two points and by a fixed diameter, the second click off the
        // restraint's axis: the centre lies on the axis through the first.
        {"ends (0,0) (3,4), horizontal", 2, 1, 0, {at(100, 600), at(400, 200)}, 1.5, 0, 0, 1.5},
        {"ends (0,0) (2,-3), vertical", 2, 2, 0, {at(500, 200), at(700, 500)}, 0, -1.5, 3 * pi / 2, 1.5},
        {"ends (0,0) (3,4), 15-degree steps", 2, 3, pi / 12, {at(100, 600), at(400, 200)}, 1.75, 1.75, pi / 4, r45 / 2},
        {"fixed diameter 2 towards (-3,1), horizontal", 4, 1, 0, {at(500, 600), at(200, 500)}, -1, 0, pi, 1},
        {"fixed diameter 2 towards (3,-4), vertical", 4, 2, 0, {at(100, 200), at(400, 600)}, 0, -1, 3 * pi / 2, 1},
        {"fixed diameter 2 towards (3,4), 15-degree", 4, 3, pi / 12, {at(100, 600), at(400, 200)}, c45, c45, pi / 4, 1},
    };
    // One program draws them all, one command each.
    Session s;
    // All rows share one Session. The lambdas capture c by reference, so cases must stay alive
    // until run_unsaved runs the queued steps.
    for (const Case& c : cases) {
        s.then([&c] {
            objopts->circle_method = static_cast<std::int16_t>(c.method);
            // Both fixed values are set in every row: value1 gives the fixed radius 1.5 of method
            // 3, and value2 the fixed diameter 2 of method 4, which is radius 1.
            objopts->circle_value1 = 1.5 * u100;
            objopts->circle_value2 = 2 * u100;
            objopts->lock_mode = static_cast<std::int16_t>(c.lock);
            units_defs.rotation_step = c.step;
        });
        start(s, tool_circle);
        // Methods 1 and 3 open with prompt 9 and the others with 11. After the first click, method
        // 1 moves to prompt 10 and methods 2 and 4 to prompt 12. Method 3 stores on its only
        // click, so it has no second prompt.
        s.then([&c] { EXPECT_EQ(message(), prompt(c.method == 1 || c.method == 3 ? 9 : 11)); });
        for (std::size_t i = 0; i < c.clicks.size(); ++i) {
            s.click(c.clicks[i]);
            if (i == 0 && c.clicks.size() > 1) s.then([&c] { EXPECT_EQ(message(), prompt(c.method == 1 ? 10 : 12)); });
        }
        count_is(s, 1);
        s.then([&c] {
            SCOPED_TRACE(c.what);
            const plat::Point p = c.clicks[0];
            double rotation = c.rotation, radius = c.radius * u100;
            // For this row the expected values are worked out here. The rotation is the last whole
            // step below atan2(4, 3), k = 92729, so 0.92729 rad. The radius is (300, 400) pixels
            // projected on that direction, just under 500 pixels.
            if (c.step == 1e-5) {
                // 53.13 degrees in steps of 1e-5: the direction just below it.
                const double k = std::floor(std::atan2(4.0, 3.0) / c.step);
                rotation = k * c.step;
                radius = (300 * std::cos(rotation) + 400 * std::sin(rotation)) * unit;
            }
            // The centre is the first click's world point moved by (cx, cy) hundred-pixel units.
            // World y grows upward, so a positive cy lies above the click.
            expect_circle(n0, wx(p.h) + c.cx * u100, wy(p.v) + c.cy * u100, rotation, radius);
        });
        quit_command(s, 1);
    }
    run_unsaved(s);
}

// Method 3 keeps a circle in hand, the info record, at the cursor. A new value1 written into the
// options must reach that record without a click, and both circles stored afterwards must use it.
TEST(CircleCommand, ChangingTheRadiusWhileTheFixedCircleFollowsTheCursorResizesItAtOnce) {
    Session s;
    s.then([] {
        objopts->circle_method = 3;
        objopts->circle_value1 = u100;
        objopts->lock_mode = 0;
    });
    start(s, tool_circle);
    s.then([] {
        EXPECT_EQ(rec_f64(info, ell::radius1), u100);
        objopts->circle_value1 = 2 * u100;  // as the tool settings window leaves it
    });
    // The empty step gives the program one turn before the check, so the resize must happen
    // without any click or pointer move.
    s.then([] {});
    s.then([] { EXPECT_EQ(rec_f64(info, ell::radius1), 2 * u100); });
    s.click(at(300, 300));
    s.click(at(500, 300));
    count_is(s, 2);
    s.then([] {
        expect_circle(n0, wx(300), wy(300), 0, 2 * u100);
        expect_circle(n0 + 1, wx(500), wy(300), 0, 2 * u100);
    });
    quit_command(s);
    run_unsaved(s);
}

TEST(CircleCommand, UndoFirstTakesBackThisCommandsCirclesAndLaterDropsOnlyTheOneInHand) {
    Session s;
    s.then([] {
        objopts->circle_method = 2;
        objopts->lock_mode = 0;
    });
    earlier_command(s, tool_circle, {at(50, 50), at(90, 50)});  // an earlier command's circle
    start(s, tool_circle);
    s.click(at(100, 100));
    s.click(at(200, 100));
    s.click(at(300, 300));
    s.click(at(400, 300));
    count_is(s, 2);
    s.click(at(500, 100));
    // U drops only the circle begun at (500, 100) and returns to prompt 11 for a first point; both
    // stored circles stay.
    key(s, 'U');
    count_is(s, 2);
    s.then([] { EXPECT_EQ(message(), prompt(11)); });
    undo_newest_first(s, 2);
    // After the two stored circles are taken back, the earlier command's circle must survive: ends
    // 40 pixels apart give centre (70, 50) and radius 20 pixels.
    s.then([] { expect_circle(n0 - 1, wx(70), wy(50), 0, 20 * unit); });
    s.click(at(600, 100));
    s.click(at(600, 300));
    count_is(s, 1);
    // Ends (600, 100) and (600, 300) give centre (600, 200) and radius 100 pixels. The rotation is
    // 3π/2 because the second end lies below the first.
    s.then([] { expect_circle(n0, wx(600), wy(200), 3 * pi / 2, 100 * unit); });
    quit_command(s);
    run_unsaved(s);
}

TEST(CircleCommand, EscLeavesTheDrawingExactlyAsBefore) {
    Session s;
    s.then([] {
        objopts->circle_method = 1;
        objopts->lock_mode = 0;
    });
    line_across(s);
    auto before = snapshot_now(s);
    start(s, tool_circle);
    s.click(at(300, 300));
    s.click(at(400, 300));
    s.click(at(600, 300));
    s.click(at(600, 350));
    s.click(at(200, 500));  // a centre, the circle in hand follows
    // Esc must drop the circle in hand as well as the two stored ones, leaving the drawing equal
    // to the snapshot taken after line_across.
    esc_takes_back(s, 2, before);
    run_unsaved(s);
}

// Each method's label names what its first click gives: a label that starts
// with "Centre" puts the centre there, any other puts a point of the circle
// there.
TEST(CircleCommand, EachMethodsLabelNamesItsFirstClick) {
    // Each of the four popup entries is chosen in turn without assuming which method it sets. The
    // entry's label and the method actually stored decide what is expected.
    for (int entry = 1; entry <= 4; ++entry) {
        SCOPED_TRACE(entry);
        // The label lives in a shared_ptr copied into each lambda, because it is written in one
        // step and read in a later one.
        auto label = std::make_shared<std::string>();
        Session s;
        s.then([] {
            objopts->dblclick_mode = 1;  // an option-click opens the tool's settings
            objopts->lock_mode = 0;
            objopts->circle_value1 = 1.25 * u100;
            objopts->circle_value2 = 3.5 * u100;
            units_defs.increment = 0;
            // The command is opened by a posted option-click rather than start, so n0 is set here
            // by hand.
            n0 = number_of_objects;
            plat::EventRecord e;
            e.what = plat::mouseDown;
            e.dialog = addDPtr;
            e.item = tool_circle;
            e.modifiers = plat::optionKey;
            test::post(e);
        });
        s.then([entry, label] {
            ControlRef popup = GrabCRef(plat::front_dialog(), 0, 3);
            ASSERT_NE(popup, nullptr);
            ASSERT_EQ(plat::entry_count(popup), 4);
            *label = plat::entry_text(popup, entry);
            plat::post_choice(popup, entry);
        });
        s.press("ok  ");
        s.click(at(330, 410));
        s.then([] {
            // Whether a second click is needed is known only once the chosen method is in objopts,
            // so it is posted from inside the step. Method 3 stores on the first click.
            if (objopts->circle_method != 3) test::post_click(at(470, 305));
        });
        count_is(s, 1);
        s.then([label] {
            const ObjectRec r = stored(n0);
            // off is the centre's distance from the first click. It is 0 when the label starts
            // with Centre (rfind at 0 tests the prefix), and equals the radius when the click lies
            // on the circle.
            const double off = distance(rec_f64(r, obj::ref_x) - wx(330), rec_f64(r, obj::ref_y) - wy(410));
            if (label->rfind("Centre", 0) == 0)
                EXPECT_NEAR(off, 0, tol) << *label;
            else
                EXPECT_NEAR(off, rec_f64(r, ell::radius1), tol) << *label;
            // Every method gives a radius of more than 50 pixels here. The fixed values are 1.25
            // and 3.5 / 2, and clicks 175 pixels apart give 175 or 87.5.
            EXPECT_GT(rec_f64(r, ell::radius1), u100 / 2) << *label;
        });
        quit_command(s);
        run_unsaved(s);
    }
}
