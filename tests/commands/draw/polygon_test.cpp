// The polygon command driven through the running program.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "store/geometry.h"
#include "store/settings.h"
#include "tests/commands/draw/shape_steps.h"

using namespace drav;
using namespace drav::shape_test;
using drav::test::Session;

namespace {

// Drives the polygon tool: a first click sets the centre, a second sets the size and the turn. The
// stored record is an ellipse flagged as a polygon, with equal radii. A table of cases runs in one
// session. Each case sets the corner count, the size method, whether the click marks a corner or
// an edge middle, the restraint and a fixed size, then draws around pixel (300, 300). Other tests
// change the corner count mid-command and take polygons back with undo and Esc.
constexpr double pi = std::numbers::pi;
constexpr double u100 = 100 * unit;  // one unit of the hand-worked examples

// Checks an ellipse record with the polygon flag, the corner count, the centre and the turn, and
// the radius in both radius fields.
void expect_polygon(int n, double x, double y, double rotation, double radius, int sides) {
    const ObjectRec r = stored(n);
    EXPECT_EQ(obj_kind(r), ok_ellipse) << "record " << n;
    EXPECT_EQ(rec_u16(r, ell::flags), ell::polygon) << "record " << n;
    EXPECT_EQ(rec_i16(r, ell::sides), sides) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_x), x, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_y), y, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::rotation), rotation, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, ell::radius1), radius, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, ell::radius2), radius, tol) << "record " << n;
}

// sides, method, edge and fixed go to poly_opt1, poly_opt2, poly_opt3 and poly_value; method 1
// sizes by the click, 2 uses the fixed size; edge 1 makes the click mark an edge middle.
struct Case {
    const char* what;
    int sides, method, edge, lock;
    double step;
    plat::Point corner;        // the centre is at (300, 300)
    double rotation, radius;   // radius in units of 100 pixels
    int stored_sides;
    double fixed = 1;          // the fixed size, units of 100 pixels
};

}  // namespace

TEST(PolygonCommand, StoresThePolygonOfEachModeAndRestraint) {
    // cos and sin of 15 degrees, for the projected radius in the stepped cases.
    const double c15 = std::cos(pi / 12), s15 = std::sin(pi / 12);
    // Traced: the cursor at (2, 0.5) lies at 14.04 degrees and the turn becomes 15. The radius is
    // 2 × 0.9659 + 0.5 × 0.2588 ≈ 2.061. Behind, (-2, -0.5) at 194.04 degrees becomes 195. A
    // hexagon edge middle 2 units away puts its corners at 2/cos 30 ≈ 2.309, turned 30 degrees.
    const std::vector<Case> cases = {
        {"six corners to (2,0)", 6, 1, 0, 0, 0, at(500, 300), 0, 2, 6},
        {"six, to an edge middle at (2,0)", 6, 1, 1, 0, 0, at(500, 300), pi / 6, 2 / std::cos(pi / 6), 6},
        {"a fixed size of 1 only turns", 6, 2, 0, 0, 0, at(300, 100), pi / 2, 1, 6},
        {"15 degrees, the cursor in front", 8, 1, 0, 3, pi / 12, at(500, 250), pi / 12, 2 * c15 + 0.5 * s15, 8},
        {"15 degrees, the cursor behind", 8, 1, 0, 3, pi / 12, at(100, 350), 13 * pi / 12, 2 * c15 + 0.5 * s15, 8},
        {"two corners are not taken", 2, 1, 0, 0, 0, at(500, 300), 0, 2, 3},
        // The cursor (-1, 0.7) gives only the turn: that of an edge middle, the
        // corners half a sector on; a fixed 1.5 to the edge middle.
        {"five, a fixed size of 1.5 to an edge middle", 5, 2, 1, 0, 0, at(200, 230),
         std::atan2(0.7, -1.0) + pi / 5, 1.5 / std::cos(pi / 5), 5, 1.5},
    };
    Session s;
    // Every case's steps are queued in the same session; c refers into cases, which outlives
    // run_unsaved.
    for (const Case& c : cases) {
        s.then([&c] {
            objopts->poly_opt1 = static_cast<std::int16_t>(c.sides);
            objopts->poly_opt2 = static_cast<std::int16_t>(c.method);
            objopts->poly_opt3 = static_cast<std::int16_t>(c.edge);
            // poly_value takes the fixed size in drawing units: 1.5 × 100 pixels in the last case,
            // 100 pixels otherwise.
            objopts->poly_value = c.fixed * u100;
            objopts->lock_mode = static_cast<std::int16_t>(c.lock);
            units_defs.rotation_step = c.step;
        });
        start(s, tool_polygon);
        // Prompt 22 asks for the centre, prompt 23 for the size point.
        s.then([] { EXPECT_EQ(message(), prompt(22)); });
        s.click(at(300, 300));
        s.then([] { EXPECT_EQ(message(), prompt(23)); });
        s.click(c.corner);
        count_is(s, 1);
        s.then([&c] {
            SCOPED_TRACE(c.what);
            expect_polygon(n0, wx(300), wy(300), c.rotation, c.radius * u100, c.stored_sides);
        });
        quit_command(s);
    }
    run_unsaved(s);
}

TEST(PolygonCommand, ChangingTheCornerCountWhileTheCommandRunsTakesEffectAtOnce) {
    Session s;
    s.then([] {
        objopts->poly_opt1 = 8;
        objopts->poly_opt2 = 1;
        objopts->poly_opt3 = 0;
        objopts->lock_mode = 0;
    });
    start(s, tool_polygon);
    s.click(at(300, 300));
    // After the centre click, info holds the polygon in hand with 8 sides.
    s.then([] {
        EXPECT_EQ(rec_i16(info, ell::sides), 8);
        objopts->poly_opt1 = 5;
    });
    // The empty step lets the command pick up the new count before it is checked.
    s.then([] {});
    s.then([] { EXPECT_EQ(rec_i16(info, ell::sides), 5); });
    // Two units straight down gives a turn of 3pi/2 and a radius of 2 units.
    s.click(at(300, 500));
    count_is(s, 1);
    s.then([] { expect_polygon(n0, wx(300), wy(300), 3 * pi / 2, 2 * u100, 5); });
    key(s, 'Q');
    run_unsaved(s);
}

TEST(PolygonCommand, UndoAndEscTakeBackOnlyThisCommandsPolygons) {
    Session s;
    s.then([] {
        objopts->poly_opt1 = 6;
        objopts->poly_opt2 = 1;
        objopts->poly_opt3 = 0;
        objopts->lock_mode = 0;
    });
    earlier_command(s, tool_polygon, {at(100, 100), at(150, 100)});  // an earlier command's polygon
    auto before = snapshot_now(s);
    start(s, tool_polygon);
    // Two polygons: centre (300,300) with a corner one unit right, then centre (600,300).
    s.click(at(300, 300));
    s.click(at(400, 300));
    s.click(at(600, 300));
    s.click(at(700, 300));
    count_is(s, 2);
    // A third centre is now in hand.
    s.click(at(500, 500));
    key(s, 'U');  // drops the polygon in hand only
    count_is(s, 2);
    s.then([] { EXPECT_EQ(message(), prompt(22)); });
    key(s, 'U');
    count_is(s, 1);
    // The first polygon of this command remains, with a radius of one unit and turn 0.
    s.then([] { expect_polygon(n0, wx(300), wy(300), 0, u100, 6); });
    s.click(at(300, 500));
    s.click(at(300, 600));
    // Esc takes back the two stored polygons, returning the drawing to the snapshot.
    esc_takes_back(s, 2, before);
    run_unsaved(s);
}
