// The arc command driven through the running program.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "dialogs/common/edit_fields.h"
#include "display/screen.h"
#include "platform/ui/dialogs.h"
#include "store/geometry.h"
#include "store/number_text.h"
#include "store/settings.h"
#include "tests/commands/draw/shape_steps.h"

using namespace drav;
using namespace drav::shape_test;
using drav::test::answers;
using drav::test::Session;

namespace {

constexpr double pi = std::numbers::pi;
constexpr double u100 = 100 * unit;  // one unit of the hand-worked examples

// A stored arc is an ellipse record with both radii equal and no rotation. The flags word must be
// exactly the clockwise bit or zero, so any other flag set fails.
void expect_arc(int n, double x, double y, double r, double begin, double end, bool bit) {
    const ObjectRec rec = stored(n);
    EXPECT_EQ(obj_kind(rec), ok_ellipse) << "record " << n;
    EXPECT_EQ(rec_u16(rec, ell::flags), bit ? ell::clockwise : 0) << "record " << n;
    EXPECT_NEAR(rec_f64(rec, obj::ref_x), x, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(rec, obj::ref_y), y, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(rec, ell::radius1), r, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(rec, ell::radius2), r, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(rec, ell::begin), begin, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(rec, ell::end), end, tol) << "record " << n;
    EXPECT_EQ(rec_f64(rec, obj::rotation), 0) << "record " << n;
}

struct Case {
    const char* what;
    int method;
    double radius;  // the fixed radius, units of 100 pixels
    std::vector<plat::Point> clicks;
    // Offsets grow upward: in the first case, clicks at h 200, 400 and 300 on v 400, 400 and 300
    // are (-1,0), (1,0) and (0,1) from the middle, so the centre is (1,0) from the first click.
    double cx, cy, r, begin, end;  // units of 100 pixels from the first click
    bool bit;
};

}  // namespace

TEST(ArcCommand, StoresTheArcOfEachMethod) {
    // With ends (0,0) and (4,0) and radius 5, the centre lies at (2, ±sqrt(25 - 4)) = (2,
    // ±4.5826).
    const double h = std::sqrt(21.0);  // 4.5826
    // In the three-point cases the clicks are the start, the end, then a point on the arc; in the
    // first two cases, the arc through the top gives the clockwise bit and the one through the
    // bottom clears it, with the same angles π to 0.
    const std::vector<Case> cases = {
        {"through (-1,0) (0,1) (1,0)", 1, 1, {at(200, 400), at(400, 400), at(300, 300)}, 1, 0, 1, pi, 0, true},
        {"through (-1,0) (0,-1) (1,0)", 1, 1, {at(200, 400), at(400, 400), at(300, 500)}, 1, 0, 1, pi, 0, false},
        // The start and the point on the arc at one height, then the point and the end:
        // centres (1, -2) and (2.5, -1.5) by the perpendicular bisectors.
        {"through (0,0) (2,0) (3,-1)", 1, 1, {at(200, 400), at(500, 500), at(400, 400)}, 1, -2, std::sqrt(5.0),
         std::atan2(2.0, -1.0), std::atan2(1.0, 2.0), true},
        {"through (0,0) (1,1) (4,1)", 1, 1, {at(200, 400), at(600, 300), at(300, 300)}, 2.5, -1.5, std::sqrt(8.5),
         std::atan2(1.5, -2.5), std::atan2(2.5, 1.5), true},
        {"centre (0,0), start (2,0), cursor (0,3)", 2, 1, {at(300, 400), at(500, 400), at(300, 100)}, 0, 0, 2, 0, pi / 2, true},
        {"ends (0,0) (4,0), radius 5, cursor (2,-0.5)", 3, 5, {at(100, 500), at(500, 500), at(300, 550)}, 2, h, 5,
         std::atan2(-h, -2.0) + 2 * pi, std::atan2(-h, 2.0) + 2 * pi, false},
    };
    Session s;
    for (const Case& c : cases) {
        // The lambdas capture c by reference, so `cases` must outlive run_unsaved at the end of
        // the test.
        s.then([&c] {
            // arc_opt1 picks the method; only the fixed-radius case gives a radius other than 1.
            objopts->arc_opt1 = static_cast<std::int16_t>(c.method);
            objopts->arc_opt2 = 1;
            objopts->arc_value = c.radius * u100;
        });
        start(s, tool_arc);
        // The centre-first method asks with prompts 27 to 29, the others with 24 to 26.
        s.then([&c] { EXPECT_EQ(message(), prompt(c.method == 2 ? 27 : 24)); });
        s.click(c.clicks[0]);
        s.then([&c] { EXPECT_EQ(message(), prompt(c.method == 2 ? 28 : 25)); });
        s.click(c.clicks[1]);
        s.then([&c] { EXPECT_EQ(message(), prompt(c.method == 2 ? 29 : 26)); });
        s.click(c.clicks[2]);
        count_is(s, 1);
        s.then([&c] {
            SCOPED_TRACE(c.what);
            const plat::Point p = c.clicks[0];
            // The expected centre is the first click's world position plus the case's offset.
            expect_arc(n0, wx(p.h) + c.cx * u100, wy(p.v) + c.cy * u100, c.r * u100, c.begin, c.end, c.bit);
        });
        quit_command(s);
    }
    run_unsaved(s);
}

TEST(ArcCommand, AClickOnTheEndPointOrOnTheChordIsRefusedAndTheStepGoesOn) {
    Session s;
    s.then([] {
        objopts->arc_opt1 = 1;
        objopts->arc_opt2 = 1;
    });
    start(s, tool_arc);
    s.click(at(200, 400));
    s.click(at(400, 400));
    // Each refused click must raise exactly one "no size" answer, and done() below checks both
    // were used.
    s.then([] { answers().expect("no size"); });
    s.click(at(400, 400));  // on p2 itself
    s.then([] { answers().expect("no size"); });
    s.click(at(300, 400));  // on the chord: three points on a line
    s.then([] { EXPECT_TRUE(answers().done()); });
    // No arc is stored while the third point is still being asked.
    count_is(s, 0);
    s.click(at(300, 300));
    count_is(s, 1);
    s.then([] { expect_arc(n0, wx(300), wy(400), u100, pi, 0, true); });
    key(s, 'Q');
    run_unsaved(s);
}

TEST(ArcCommand, UndoAndEscTakeBackOnlyThisCommandsArcs) {
    Session s;
    s.then([] {
        objopts->arc_opt1 = 2;
        objopts->arc_opt2 = 1;
    });
    // Centre (100,100), start 50 pixels east and end 50 pixels north give radius 50·unit from 0 to
    // π/2, checked below as record n0 - 1.
    earlier_command(s, tool_arc, {at(100, 100), at(150, 100), at(100, 50)});  // an earlier command's arc
    auto before = snapshot_now(s);
    start(s, tool_arc);
    s.click(at(300, 300));
    s.click(at(400, 300));
    s.click(at(300, 200));
    count_is(s, 1);
    s.click(at(600, 300));
    s.click(at(700, 300));
    // With only a centre and start given, U forgets them and asks for a centre again, storing
    // nothing and removing nothing.
    key(s, 'U');  // drops the arc in hand only
    count_is(s, 1);
    s.then([] { EXPECT_EQ(message(), prompt(27)); });
    s.click(at(600, 300));
    key(s, 'U');  // while the start is asked: takes back the stored arc
    count_is(s, 0);
    // The earlier command's arc is untouched by this command's undo.
    s.then([] { expect_arc(n0 - 1, wx(100), wy(100), 50 * unit, 0, pi / 2, true); });
    s.click(at(300, 500));
    s.click(at(400, 500));
    s.click(at(300, 600));
    count_is(s, 1);
    // An end straight below the centre runs the arc from 0 to 3π/2.
    s.then([] { expect_arc(n0, wx(300), wy(500), u100, 0, 3 * pi / 2, true); });
    esc_takes_back(s, 1, before);
    run_unsaved(s);
}

// The radius dialog's fields, in the program's own form.
static std::string length_text(double v) {
    char text[number_text_size];
    real_to_string(v, text, 1);
    return text;
}
static std::string field(int item) { return plat::item_text(plat::dialog_item(plat::front_dialog(), item)); }

TEST(ArcCommand, AChordLongerThanTheFixedDiameterAsksForARadius) {
    const double h = std::sqrt(21.0);  // 4.5826
    Session s;
    s.then([] {
        objopts->arc_opt1 = 3;
        objopts->arc_opt2 = 1;
        objopts->arc_value = u100;
    });
    start(s, tool_arc);
    s.click(at(100, 500));
    s.click(at(500, 500));  // a chord of 4 against radius 1
    s.then([] {
        ASSERT_NE(plat::front_dialog(), nullptr);
        // Both fields offer half the chord, 2 units, the least radius that can span it.
        EXPECT_EQ(field(5), length_text(2 * u100));
        EXPECT_EQ(field(7), length_text(2 * u100));
    });
    s.then([] {
        answers().expect("can't be read");
        answers().expect("out of range");
    });
    s.type(7, "x").hit(1);                      // not a number
    // 1.5 units is less than half of the chord of 4, so it is out of range.
    s.type(7, length_text(1.5 * u100)).hit(1);  // shorter than half the chord
    s.type(7, length_text(5 * u100)).hit(1);
    s.then([] {
        EXPECT_TRUE(answers().done());
        // The accepted radius is written back into the options the next arc will use.
        EXPECT_NEAR(objopts->arc_value, 5 * u100, 1e-4 * u100);
        EXPECT_EQ(message(), prompt(26));
    });
    s.click(at(300, 550));  // below the chord: the circle whose centre is above
    count_is(s, 1);
    s.then([h] {
        const ObjectRec rec = stored(n0);
        EXPECT_NEAR(rec_f64(rec, obj::ref_x), wx(100) + 2 * u100, 1e-3 * u100);
        // A cursor 0.5 below the chord picks the centre 4.5826 above it.
        EXPECT_NEAR(rec_f64(rec, obj::ref_y), wy(500) + h * u100, 1e-3 * u100);
        EXPECT_NEAR(rec_f64(rec, ell::radius1), 5 * u100, 1e-4 * u100);
    });
    s.click(at(100, 300));
    s.click(at(500, 300));
    s.click(at(300, 250));  // above the chord: the centre below
    count_is(s, 2);
    s.then([h] {
        const ObjectRec rec = stored(n0 + 1);
        EXPECT_NEAR(rec_f64(rec, obj::ref_x), wx(100) + 2 * u100, 1e-3 * u100);
        EXPECT_NEAR(rec_f64(rec, obj::ref_y), wy(300) - h * u100, 1e-3 * u100);
    });
    key(s, 'Q');
    run_unsaved(s);
}

TEST(ArcCommand, CancelInTheRadiusDialogDropsTheArcInHand) {
    Session s;
    s.then([] {
        objopts->arc_opt1 = 3;
        objopts->arc_value = u100;
    });
    start(s, tool_arc);
    auto before = snapshot_now(s);
    s.click(at(100, 500));
    s.click(at(500, 500));
    s.hit(2);
    s.then([] {
        // Cancel leaves the stored radius at its old value and returns to asking for the first
        // point.
        EXPECT_EQ(objopts->arc_value, u100);
        EXPECT_EQ(message(), prompt(24));
    });
    count_is(s, 0);
    s.then([before] {
        const Snapshot now = snapshot();
        EXPECT_EQ(now.count, before->count);
        // Nothing was added to the store between the snapshot and the cancel.
        EXPECT_EQ(now.records.size(), before->records.size());
    });
    key(s, 27);
    ended(s);
    EXPECT_EQ(s.run(), 0);
}

// Each label of the direction pop-up names the way the arcs then run: a
// centre-first arc from east to north runs through the north-east quarter
// counter-clockwise, through the other three quarters clockwise.
TEST(ArcCommand, EachDirectionLabelNamesTheWayTheArcsRun) {
    for (const char* label : {"Counter-clockwise", "Clockwise"}) {
        SCOPED_TRACE(label);
        Session s;
        s.then([] {
            objopts->dblclick_mode = 1;  // an option-click opens the tool's settings
            objopts->arc_opt1 = 2;
            units_defs.increment = 0;
            // n0 is set here by hand because the command is opened by a posted click rather than
            // by start.
            n0 = number_of_objects;
            plat::EventRecord e;
            e.what = plat::mouseDown;
            e.dialog = addDPtr;
            e.item = tool_arc;
            e.modifiers = plat::optionKey;
            test::post(e);
        });
        s.then([label] {
            ControlRef popup = GrabCRef(plat::front_dialog(), 0, 4);
            ASSERT_NE(popup, nullptr);
            int entry = 0;
            // The entry is found by its label text, so the test does not depend on the order of
            // entries in the pop-up.
            for (int i = 1; i <= plat::entry_count(popup); ++i)
                if (plat::entry_text(popup, i) == label) entry = i;
            ASSERT_NE(entry, 0);
            plat::post_choice(popup, entry);
        });
        s.press("ok  ");
        // Centre, start 130 pixels east, end straight north.
        s.click(at(310, 390)).click(at(440, 390)).click(at(310, 200));
        count_is(s, 1);
        s.then([label] {
            const plat::Port& port = *drawCWindow;
            // The centre lies 130 pixels from the arc, so its colour serves as the paper colour.
            const std::uint32_t paper = port.pixel(310, 390);
            // Ink within 2 pixels of the point at `degrees` on the circle.
            auto inked = [&](double degrees) {
                const double a = degrees * pi / 180;
                const int h = 310 + static_cast<int>(std::lround(130 * std::cos(a)));
                // Screen v grows downward, so the sine is subtracted; for example, 90 degrees
                // lands at v 390 - 130 = 260.
                const int v = 390 - static_cast<int>(std::lround(130 * std::sin(a)));
                for (int y = v - 2; y <= v + 2; ++y)
                    for (int x = h - 2; x <= h + 2; ++x)
                        if (port.pixel(x, y) != paper) return true;
                return false;
            };
            const bool counter = std::string(label) == "Counter-clockwise";
            // 30 and 60 degrees lie in the north-east quarter; the other angles tested lie in the
            // remaining three quarters.
            EXPECT_EQ(inked(30), counter);
            EXPECT_EQ(inked(60), counter);
            for (double d : {150.0, 200.0, 270.0, 330.0}) EXPECT_EQ(inked(d), !counter) << d;
        });
        quit_command(s);
        run_unsaved(s);
    }
}
