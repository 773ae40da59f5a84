// The tangent command in the running program: the tangent square of the
// construct palette, lines from a point, common tangents of two circles,
// parallel and normal tangents with their angle dialog, 'U' at the prompt
// and Undo from the Edit menu.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "base/menu_items.h"
#include "commands/edit/construct.h"
#include "store/selection_state.h"
#include "store/settings_changes.h"
#include "store/undo.h"
#include "tests/commands/edit/break_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::break_test;
using drav::test::answers;
using drav::test::Session;

namespace {

// Full turn used to turn degrees into radians and as the ellipse rotation in the turned-ellipse
// test.
constexpr double pi = std::numbers::pi;
// Expected values are written to six decimals, such as 4.330127, so a tolerance of 1e-4 absorbs
// their rounding while still catching a wrong touch point.
constexpr double near = 1e-4;

// The scenes lie off the origin; the circle of the one-object modes.
constexpr double cx = 12, cy = 10, cr = 5;

struct Pt {
    double x, y;
};

// The tests pass 1 for tangents from a point, 2 for common tangents of two circles, 3 for parallel
// and 4 for normal. lock_mode 0 leaves the direction free unless a case sets a lock later. The
// level, colour, width and style are distinct values, so the free test can see that the new line
// takes each of them.
void settle_tangent(int mode) {
    settle(2);
    objopts->tangent_opt = static_cast<std::int16_t>(mode);
    objopts->lock_mode = 0;
    props_defs.level = 7;
    props_defs.colour = 5;
    props_defs.width = 2;
    props_defs.style = 3;
    // Settings the drawing was opened with: no change of it.
    drawing_unchanged();
}

void press_tangent(Session& s) { press_palette_item(s, constDPtr, construct_tangent); }

// Sends each character as its own key, in order; an empty string sends nothing.
void keys(Session& s, const std::string& text) {
    for (char c : text) key(s, c);
}

// Start and end are checked separately, so a line stored from the cursor back to the touch point
// fails. A failed ASSERT returns only from this helper, and the caller's checks still run.
void expect_tangent(int n, double x1, double y1, double x2, double y2) {
    const ObjectRec r = stored(n);
    ASSERT_TRUE(is_live_object(r)) << "record " << n;
    ASSERT_EQ(obj_kind(r), ok_line) << "record " << n;
    const Seg g = segment_of(r);
    EXPECT_NEAR(g.x1, x1, near) << "record " << n;
    EXPECT_NEAR(g.y1, y1, near) << "record " << n;
    EXPECT_NEAR(g.x2, x2, near) << "record " << n;
    EXPECT_NEAR(g.y2, y2, near) << "record " << n;
}

// Looks up the message text so answers().expect can match the error alert the command shows.
std::string error_text(int n) { return GetMyLocalCFString(tbl_errors, n); }

}  // namespace

// ---- free mode ----

namespace {

// keys step between the two touch points before the storing click; cursor and touch are offsets
// from the circle centre.
struct FreeCase {
    const char* name;
    const char* keys;  // pressed before the click
    Pt cursor;         // relative to the centre
    Pt touch;          // relative to the centre
};
class TangentFree : public testing::TestWithParam<FreeCase> {};

}  // namespace

TEST_P(TangentFree, AClickStoresTheLineFromTheTouchPoint) {
    // The steps given to s.then are captureless lambdas, so the case is copied into a static that
    // they can reach.
    static FreeCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle_tangent(1);
        add_circle(cx, cy, cr, false);
    });
    open_palette(s);
    press_tangent(s);
    // Picks the circle at its rightmost point.
    click_at(s, cx + cr, cy);
    keys(s, c.keys);
    click_at(s, cx + c.cursor.x, cy + c.cursor.y);
    s.then([] {
        // The scene holds 37 records once the circle is added, so the new line is record 37 and
        // the count becomes 38.
        ASSERT_EQ(number_of_objects, 38);
        expect_tangent(37, cx + c.touch.x, cy + c.touch.y, cx + c.cursor.x, cy + c.cursor.y);
        const ObjectRec r = stored(37);
        EXPECT_EQ(r.b[obj::level], 7);
        EXPECT_EQ(obj_colour(r), 5);
        EXPECT_EQ(r.b[obj::width], 2);
        EXPECT_EQ(r.b[obj::style], 3);
        // After storing, the command stays active and waits for the next object rather than
        // ending.
        EXPECT_EQ(constnum, construct_tangent);  // the command asks for the next object
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// With the cursor 10 from the centre and radius 5, the touch lies acos(5/10) = 60° from the cursor
// direction: (2.5, 4.330127) for the cursor to the right. '>' takes the touch at -60°, and "><"
// comes back. For the cursor above (90°), the touch moves to 150°: (-4.330127, 2.5). Just outside
// at 7.5: cos = 2/3, giving (10/3, 5·√5/3 ≈ 3.726780).
INSTANTIATE_TEST_SUITE_P(Cases, TangentFree,
                         testing::Values(FreeCase{"right", "", {10, 0}, {2.5, 4.330127}},
                                         FreeCase{"right_next", ">", {10, 0}, {2.5, -4.330127}},
                                         FreeCase{"right_back_again", "><", {10, 0}, {2.5, 4.330127}},
                                         FreeCase{"above", "", {0, 10}, {-4.330127, 2.5}},
                                         FreeCase{"above_next", ">", {0, 10}, {4.330127, 2.5}},
                                         FreeCase{"just_outside", "", {7.5, 0}, {10.0 / 3, 3.726780}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(TangentFree, AClickInsideStoresNothingAndTheCommandGoesOn) {
    Session s;
    s.then([] {
        settle_tangent(1);
        add_circle(cx, cy, cr, false);
    });
    open_palette(s);
    press_tangent(s);
    click_at(s, cx + cr, cy);
    // cx + 3 lies 3 from the centre, inside the radius 5, so no tangent exists and nothing is
    // stored.
    click_at(s, cx + 3, cy);
    s.then([] {
        EXPECT_EQ(number_of_objects, 37);
        EXPECT_EQ(constnum, construct_tangent);
    });
    // After the refused click, the circle has to be picked again before the next tangent.
    click_at(s, cx + cr, cy);
    click_at(s, cx + 10, cy);
    s.then([] {
        ASSERT_EQ(number_of_objects, 38);
        expect_tangent(37, cx + 2.5, cy + 4.330127, cx + 10, cy);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// The ellipse's own x axis, of radius 4, is turned a quarter turn and so runs along the drawing's
// y axis; the pick at (cx, cy + 4) is its end.
TEST(TangentFree, ATurnedEllipseTangentIsTurnedBack) {
    Session s;
    s.then([] {
        settle_tangent(1);
        ObjectRec r = blank_object(ok_ellipse);
        set_rec_f64(r, obj::ref_x, cx);
        set_rec_f64(r, obj::ref_y, cy);
        set_rec_f64(r, obj::rotation, pi / 2);
        set_rec_f64(r, ell::radius1, 4);
        set_rec_f64(r, ell::radius2, 2);
        add_record(r);
    });
    open_palette(s);
    press_tangent(s);
    click_at(s, cx, cy + 4);
    click_at(s, cx, cy + 10);
    s.then([] {
        ASSERT_EQ(number_of_objects, 38);
        // In the own frame the cursor is (10, 0) on u²/16 + v²/4 = 1. The touch is u = 16/10 =
        // 1.6, v = 2·√(1 − 0.16) ≈ 1.833030. Turning a quarter back gives x = −v, y = u, that is
        // (−1.833030, 1.6).
        expect_tangent(37, cx - 1.833030, cy + 1.6, cx, cy + 10);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// ---- common tangents ----

// Radius 1 at (5, 8) and radius 3 at (15, 8).
constexpr double ax = 5, ay = 8, bx = 15, by = 8;

namespace {

struct CommonCase {
    const char* name;
    bool larger_first;
    const char* keys;
    int line;
};
class TangentCommon : public testing::TestWithParam<CommonCase> {};

}  // namespace

TEST_P(TangentCommon, TheKeysStepThroughTheFourLines) {
    static CommonCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle_tangent(2);
        add_circle(ax, ay, 1, false);
        add_circle(bx, by, 3, true);
    });
    open_palette(s);
    press_tangent(s);
    // The clicks land on the leftmost point of the larger circle and the rightmost point of the
    // smaller one; the pick order varies by case.
    if (c.larger_first) {
        click_at(s, bx - 3, by);
        click_at(s, ax + 1, ay);
    } else {
        click_at(s, ax + 1, ay);
        click_at(s, bx - 3, by);
    }
    keys(s, c.keys);
    // The keys alone choose which line is stored; every case uses this same click point.
    click_at(s, 20, 2);
    s.then([] {
        // Offsets from the smaller circle's centre, each row going from the touch point on the
        // larger circle to the touch point on the smaller. Rows 0 and 1 are the outer lines, with
        // cos = (1 − 3)/10 = −0.2, giving (−0.2, ±0.979796) on the small circle. Rows 2 and 3 are
        // the inner lines, with cos = (1 + 3)/10 = 0.4.
        static const double want[4][4] = {{9.4, 2.939388, -0.2, 0.979796},
                                          {9.4, -2.939388, -0.2, -0.979796},
                                          {8.8, 2.749545, 0.4, -0.916515},
                                          {8.8, -2.749545, 0.4, 0.916515}};
        const double* w = want[c.line];
        // Two circles make 38 records, so the line is record 38.
        ASSERT_EQ(number_of_objects, 39);
        expect_tangent(38, ax + w[0], ay + w[1], ax + w[2], ay + w[3]);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Each '>' moves one line forward and '<' one back, cycling through four: ">>>>" returns to 0 and
// "<" reaches 3. larger_first shows that picking the large circle first gives the same line, in
// the same direction, as ">>" does otherwise.
INSTANTIATE_TEST_SUITE_P(Cases, TangentCommon,
                         testing::Values(CommonCase{"first", false, "", 0}, CommonCase{"second", false, ">", 1},
                                         CommonCase{"third", false, ">>", 2},
                                         CommonCase{"fourth", false, ">>>", 3},
                                         CommonCase{"wraps_forward", false, ">>>>", 0},
                                         CommonCase{"wraps_back", false, "<", 3},
                                         CommonCase{"larger_first", true, ">>", 2}),
                         [](const auto& i) { return std::string(i.param.name); });

// The centres are 4 apart with radii 1 and 3, so the circles touch from outside. Only the two
// outer lines are offered, and ">>" wraps back to the first. Its cos = (1 − 3)/4 = −0.5 gives
// (−0.5, 0.866025) on the small circle.
TEST(TangentCommon, TouchingCirclesOfferOnlyTheOuterTwo) {
    Session s;
    s.then([] {
        settle_tangent(2);
        add_circle(ax, ay, 1, false);
        add_circle(ax + 4, ay, 3, false);
    });
    open_palette(s);
    press_tangent(s);
    click_at(s, ax - 1, ay);
    click_at(s, ax + 7, ay);
    keys(s, ">>");
    click_at(s, 20, 2);
    s.then([] {
        ASSERT_EQ(number_of_objects, 39);
        expect_tangent(38, ax + 2.5, ay + 2.598076, ax - 0.5, ay + 0.866025);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// key is pressed after one '>' while a line is being chosen; constnum_after is the command
// expected to be active afterwards (0 for none).
struct EndCase {
    const char* name;
    char key;
    int constnum_after;
};
class TangentCommonEnds : public testing::TestWithParam<EndCase> {};

TEST_P(TangentCommonEnds, KeysWhileChoosingStoreNothing) {
    // Static so the captureless steps can read the case.
    static EndCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle_tangent(2);
        add_circle(ax, ay, 1, false);
        add_circle(bx, by, 3, true);
    });
    open_palette(s);
    press_tangent(s);
    click_at(s, ax + 1, ay);
    click_at(s, bx - 3, by);
    key(s, '>');
    key(s, c.key);
    s.then([] {
        EXPECT_EQ(number_of_objects, 38);
        EXPECT_EQ(constnum, c.constnum_after);
    });
    // A Q is needed only if the command is still active. Nothing was stored, so no save question
    // is planned.
    if (c.constnum_after) key(s, 'Q');
    EXPECT_EQ(s.run(), 0);
}

// 'U' drops the tangent in hand and asks for the next circle; ESC and Q end the command.
INSTANTIATE_TEST_SUITE_P(Cases, TangentCommonEnds,
                         testing::Values(EndCase{"esc", 27, 0}, EndCase{"quit", 'Q', 0},
                                         EndCase{"undo", 'U', construct_tangent}),
                         [](const auto& i) { return std::string(i.param.name); });

namespace {

// r1x and r2x are the centres' offsets from ax, r1 and r2 the radii. ellipse halves the second
// object's second radius; error is the message number expected.
struct RefusedCase {
    const char* name;
    double r1x, r1, r2x, r2;
    bool ellipse;
    int error;
};
class TangentCommonRefused : public testing::TestWithParam<RefusedCase> {};

}  // namespace

TEST_P(TangentCommonRefused, AnErrorEndsTheRunAndTheCommandGoesOn) {
    static RefusedCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle_tangent(2);
        add_circle(ax + c.r1x, ay, c.r1, false);
        // The second object is an ellipse record even when both radii are equal, as in the two
        // circle cases.
        ObjectRec r = blank_object(ok_ellipse);
        set_rec_f64(r, obj::ref_x, ax + c.r2x);
        set_rec_f64(r, obj::ref_y, ay);
        set_rec_f64(r, ell::radius1, c.r2);
        set_rec_f64(r, ell::radius2, c.ellipse ? c.r2 / 2 : c.r2);
        add_record(r);
        // The expected alert is registered before the clicks that raise it; answers().done() later
        // checks that it was shown.
        answers().expect(error_text(c.error));
    });
    open_palette(s);
    press_tangent(s);
    // Picks the top of the first circle and the leftmost point of the second object.
    click_at(s, ax + c.r1x, ay + c.r1);
    click_at(s, ax + c.r2x - c.r2, ay);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, 38);
        EXPECT_EQ(constnum, construct_tangent);
    });
    // Nothing was drawn: the drawing closes without a question.
    key(s, 'Q');
    EXPECT_EQ(s.run(), 0);
}

// inside: a radius 1 circle centred 1 from a radius 3 circle lies within it (1 + 1 < 3).
// touching_inside: offset 2 gives 2 + 1 = 3, touching from inside, and gets the same error.
// ellipse: radii 3 and 1.5.
INSTANTIATE_TEST_SUITE_P(Cases, TangentCommonRefused,
                         testing::Values(RefusedCase{"inside", 1, 1, 0, 3, false, 25},
                                         RefusedCase{"touching_inside", 2, 1, 0, 3, false, 25},
                                         RefusedCase{"ellipse", 0, 1, 8, 3, true, 26}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- parallel and normal ----

// A horizontal line drawn left to right below the circle.
constexpr double ly = 2;

namespace {

// mode is 3 for parallel or 4 for normal. lock is set after both picks. cursor, start and end are
// offsets from the circle centre.
struct DirCase {
    const char* name;
    int mode;
    int lock;
    const char* keys;
    Pt cursor;  // relative to the centre
    Pt start, end;
};
class TangentDirection : public testing::TestWithParam<DirCase> {};

}  // namespace

TEST_P(TangentDirection, TheLineRunsFromTheTouchPointToTheFoot) {
    static DirCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle_tangent(c.mode);
        // A 15° step, used only by the locked case.
        units_defs.rotation_step = pi / 12;
        add_circle(cx, cy, cr, false);
        add_line(2, ly, 26, ly);
    });
    open_palette(s);
    press_tangent(s);
    click_at(s, cx + cr, cy);
    // Picks the horizontal line as the direction.
    click_at(s, 22, ly);
    // The lock is changed in a step between the picks and the keys, so it applies only to placing
    // the line.
    s.then([] { objopts->lock_mode = static_cast<std::int16_t>(c.lock); });
    keys(s, c.keys);
    click_at(s, cx + c.cursor.x, cy + c.cursor.y);
    s.then([] {
        ASSERT_EQ(number_of_objects, 39);
        expect_tangent(38, cx + c.start.x, cy + c.start.y, cx + c.end.x, cy + c.end.y);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

const double s15 = std::sin(pi / 12), c15 = std::cos(pi / 12);

// The end is the cursor's foot on the tangent line. Parallel: the touch (0, −5) and cursor (6, −7)
// give (6, −5). Normal: the touch (−5, 0) and cursor (−5, 8) give (−5, 8). With '<' the touch is
// (5, 0) and the end (5, 8), even though the cursor's x is −5.
INSTANTIATE_TEST_SUITE_P(
    Cases, TangentDirection,
    testing::Values(DirCase{"parallel", 3, 0, "", {6, -7}, {0, -5}, {6, -5}},
                    DirCase{"parallel_other_side", 3, 0, ">", {6, -7}, {0, 5}, {6, 5}},
                    DirCase{"normal", 4, 0, "", {-5, 8}, {-5, 0}, {-5, 8}},
                    DirCase{"normal_other_side", 4, 0, "<", {-5, 8}, {5, 0}, {5, 8}},
                    // The touch point is square to the direction; the end is the foot
                    // from the cursor (10, 0): 10 cos 15° along from the centre's foot.
                    DirCase{"parallel_locked_steps", 3, 3, "", {10, 0}, {5 * s15, -5 * c15},
                            {5 * s15 + (10 - 5 * s15) * c15 * c15 + 5 * c15 * s15 * c15,
                             -5 * c15 + (10 - 5 * s15) * c15 * s15 + 5 * c15 * s15 * s15}}),
    [](const auto& i) { return std::string(i.param.name); });

// ---- a turned elliptic arc and a downward line ----

namespace {

// An arc about (12, 10) with radii 5 and 2 turned so that its own x axis
// runs along (4, 3): the end of that axis, (16, 13), is where it is picked.
// It runs from 5.5 round through 0 to 2.5 radians.
constexpr double ex = 12, ey = 10, ea = 5, eb = 2, ec = 0.8, es = 0.6;
// The line runs down from (19, 8) to (27, 2), picked at its middle.
constexpr double lx1 = 19, ly1 = 8, ldx = 8, ldy = -6;

// Turns own-frame (u, v) counterclockwise by the axis direction (0.8, 0.6) and moves it onto the
// centre (12, 10).
Pt to_drawing(double u, double v) { return {ex + u * ec - v * es, ey + u * es + v * ec}; }

// The tangent touch points from the cursor: the ellipse scaled to the unit
// circle, whose touch points from p lie at p / |p|² ± p turned a quarter
// times sqrt(|p|² - 1) / |p|². Index 0 has the cursor clockwise of its
// touch point seen from the centre.
Pt free_touch(Pt cursor, int index) {
    const double du = cursor.x - ex, dv = cursor.y - ey;
    // Rotates the cursor offset into the own frame and divides by the radii, so the ellipse
    // becomes the unit circle.
    const double pu = (du * ec + dv * es) / ea, pv = (-du * es + dv * ec) / eb;
    // d2 must exceed 1, with the cursor outside, for the square root. For cursor (10, 19): pu =
    // 0.76, pv = 4.2, d2 ≈ 18.22.
    const double d2 = pu * pu + pv * pv, k = 1 / d2, m = std::sqrt(d2 - 1) / d2;
    for (int sign : {1, -1}) {
        const Pt t = to_drawing(ea * (k * pu - sign * m * pv), eb * (k * pv + sign * m * pu));
        // The sign of (t − centre) × (cursor − t) tells on which side of its touch point the
        // cursor lies, and this picks the touch point that index asks for.
        const double cross = (t.x - ex) * (cursor.y - t.y) - (t.y - ey) * (cursor.x - t.x);
        if ((cross < 0) == (index == 0)) return t;
    }
    return {0, 0};
}

// The touch point of the tangent at direction theta: where the gradient
// (u / a², v / b²) stands square to it, at (a² sin, -b² cos) / S in the
// own frame for the own direction phi. Index 0 lies right of the direction
// taken rightward in the own frame.
Pt direction_touch_at(double theta, int index) {
    // phi is the direction in the ellipse's own frame: theta less the turn atan2(0.6, 0.8).
    const double phi = theta - std::atan2(es, ec);
    const double sn = std::sin(phi), cs = std::cos(phi);
    // Dividing by S puts the point on the ellipse: u²/a² + v²/b² = (a²sn² + b²cs²)/S² = 1.
    const double S = std::sqrt(ea * ea * sn * sn + eb * eb * cs * cs);
    // The two touch points are opposite each other. Flipping with the sign of cs keeps index 0 on
    // the same side whichever way the direction points.
    const double side = (cs > 0) == (index == 0) ? 1 : -1;
    return to_drawing(side * ea * ea * sn / S, -side * eb * eb * cs / S);
}

struct TurnedArcCase {
    const char* name;
    int mode;
    const char* keys;
    Pt cursor;
    // Left null, no angle dialog is opened.
    const char* angle = nullptr;  // typed into the angle dialog, degrees against the line
};
class TangentTurnedArc : public testing::TestWithParam<TurnedArcCase> {};

}  // namespace

TEST_P(TangentTurnedArc, TouchesWhereTheOwnFrameSays) {
    static TurnedArcCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle_tangent(c.mode);
        ObjectRec r = blank_object(ok_ellipse);
        set_rec_f64(r, obj::ref_x, ex);
        set_rec_f64(r, obj::ref_y, ey);
        set_rec_f64(r, obj::rotation, std::atan2(es, ec));
        set_rec_f64(r, ell::radius1, ea);
        set_rec_f64(r, ell::radius2, eb);
        set_rec_f64(r, ell::begin, 5.5);
        set_rec_f64(r, ell::end, 2.5);
        add_record(r);
        add_line(lx1, ly1, lx1 + ldx, ly1 + ldy);
    });
    open_palette(s);
    press_tangent(s);
    // Clicks the end of the arc's own x axis, (16, 13).
    click_at(s, ex + ea * ec, ey + ea * es);
    // Parallel and normal modes also need the line picked for the direction; free mode does not.
    if (c.mode != 1) click_at(s, lx1 + ldx / 2, ly1 + ldy / 2);
    keys(s, c.keys);
    if (c.angle) {
        // The dialog opens with its angle selected: the keys replace it.
        s.key('D');
        s.then([] {
            // Each character is posted as a keyDown event, followed by a return.
            for (char k : std::string(c.angle) + "\r") {
                plat::EventRecord e;
                e.what = plat::keyDown;
                e.message = static_cast<std::uint8_t>(k);
                test::post(e);
            }
        });
        s.then([] {});
    }
    click_at(s, c.cursor.x, c.cursor.y);
    s.then([] {
        ASSERT_EQ(number_of_objects, 39);
        // Each '>' or '<' swaps to the other touch point, so only whether the count of keys is odd
        // matters.
        const int index = std::string(c.keys).size() % 2;
        if (c.mode == 1) {
            const Pt t = free_touch(c.cursor, index);
            expect_tangent(38, t.x, t.y, c.cursor.x, c.cursor.y);
            return;
        }
        // A typed angle is converted from degrees; otherwise normal adds 90° to the line's
        // direction and parallel adds nothing.
        const double against = c.angle ? std::stod(c.angle) * pi / 180 : c.mode == 4 ? pi / 2 : 0;
        // The line runs along (8, −6), at about −36.87°.
        const double theta = std::atan2(ldy, ldx) + against;
        const Pt t = direction_touch_at(theta, index);
        // Projects the cursor minus the touch point onto the direction, so the end is the cursor's
        // foot on the tangent line.
        const double along = (c.cursor.x - t.x) * std::cos(theta) + (c.cursor.y - t.y) * std::sin(theta);
        expect_tangent(38, t.x, t.y, t.x + along * std::cos(theta), t.y + along * std::sin(theta));
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TangentTurnedArc,
    testing::Values(TurnedArcCase{"free", 1, "", {10, 19}}, TurnedArcCase{"free_other_touch", 1, ">", {10, 19}},
                    TurnedArcCase{"parallel", 3, "", {20, 20}}, TurnedArcCase{"parallel_other_side", 3, ">", {20, 20}},
                    TurnedArcCase{"normal", 4, "", {4, 3}}, TurnedArcCase{"normal_other_side", 4, "<", {4, 3}},
                    TurnedArcCase{"parallel_typed_angle", 3, "", {20, 20}, "30"},
                    TurnedArcCase{"normal_typed_angle_other_side", 4, ">", {4, 3}, "-45"}),
    [](const auto& i) { return std::string(i.param.name); });

// Mode 4, so the dialog's starting angle is 90° against the picked line.
TEST(TangentAngleDialog, ShowsTheBaseAngleEveryTimeAndTakesANewOne) {
    Session s;
    s.then([] {
        settle_tangent(4);
        add_circle(cx, cy, cr, false);
        add_line(2, ly, 26, ly);
    });
    open_palette(s);
    press_tangent(s);
    click_at(s, cx + cr, cy);
    click_at(s, 22, ly);
    // Not a number: the dialog stays; then 30 degrees against the line.
    s.key('D');
    s.type(5, "x1");
    // Registered before the OK that raises the alert for "x1".
    s.then([] { answers().expect(GetMyLocalCFString(tbl_alerts, 34)); });
    s.hit(1);
    s.type(5, "30");
    s.hit(1);
    s.then([] {});
    click_at(s, cx + 10, cy);
    s.then([] {
        EXPECT_TRUE(answers().done());
        ASSERT_EQ(number_of_objects, 39);
        // Touch at -60° on the circle: (2.5, -4.330127); towards 30°.
        const double ux = std::cos(pi / 6), uy = std::sin(pi / 6);
        // Projecting the cursor offset (10, 0) minus the touch gives t = 7.5·0.866 + 4.330·0.5 ≈
        // 8.660.
        const double t = (10 - 2.5) * ux + 4.330127 * uy;
        expect_tangent(38, cx + 2.5, cy - 4.330127, cx + 2.5 + t * ux, cy - 4.330127 + t * uy);
    });
    // The dialog shows 90 again: OK as it stands gives the normal tangent.
    click_at(s, cx + cr, cy);
    click_at(s, 22, ly);
    s.key('D');
    s.hit(1);
    s.then([] {});
    // With 90° again the result matches the normal case: from (−5, 0) to the foot at (−5, 8).
    click_at(s, cx - 5, cy + 8);
    s.then([] {
        ASSERT_EQ(number_of_objects, 40);
        expect_tangent(39, cx - 5, cy, cx - 5, cy + 8);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// ---- taking back ----

void one_free_tangent(Session& s, double x, double y) {
    // Picks the circle at its right edge, then stores one tangent with the click at (x, y).
    click_at(s, cx + cr, cy);
    click_at(s, x, y);
}

TEST(TangentUndo, EditUndoRemovesTheLineAndRedoBuildsTheSameBytes) {
    // Static so the captureless steps can keep the record between them.
    static ObjectRec first_run;
    Session s;
    s.then([] {
        settle_tangent(1);
        add_circle(cx, cy, cr, false);
    });
    open_palette(s);
    press_tangent(s);
    one_free_tangent(s, cx + 10, cy);
    key(s, 'Q');
    s.then([] {
        ASSERT_EQ(number_of_objects, 38);
        first_run = stored(37);
        // r1 and r2 hold the touch point (14.5, 14.330127). r3 and r4 hold the line's vector to
        // the cursor (22, 10): (7.5, −4.330127).
        const SavedOperation op = saved_operation();
        EXPECT_EQ(op.code, op_tangent);
        EXPECT_NEAR(op.r1, cx + 2.5, near);
        EXPECT_NEAR(op.r2, cy + 4.330127, near);
        EXPECT_NEAR(op.r3, 7.5, near);
        EXPECT_NEAR(op.r4, -4.330127, near);
    });
    // The first Undo removes the line; the second, from the same menu item, brings it back.
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        EXPECT_EQ(number_of_objects, 37);
        expect_gone(37);
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        ASSERT_EQ(number_of_objects, 38);
        // The rebuilt record must match the first one byte for byte, not just its coordinates.
        EXPECT_EQ(std::memcmp(stored(37).b, first_run.b, sizeof first_run.b), 0);
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(TangentUndo, UAtThePromptTakesBackOneTangentAtATimeThenEnds) {
    Session s;
    s.then([] {
        settle_tangent(1);
        add_circle(cx, cy, cr, false);
    });
    open_palette(s);
    press_tangent(s);
    one_free_tangent(s, cx + 10, cy);
    one_free_tangent(s, cx, cy + 10);
    one_free_tangent(s, cx - 10, cy);
    s.then([] { EXPECT_EQ(number_of_objects, 40); });
    key(s, 'U');
    s.then([] {
        EXPECT_EQ(number_of_objects, 39);
        expect_gone(39);
        // The second tangent, to the cursor above the centre, touches at 150°: (−4.330127, 2.5).
        expect_tangent(38, cx - 4.330127, cy + 2.5, cx, cy + 10);
        // After a 'U' at the prompt, the Edit menu offers no Undo.
        EXPECT_EQ(undo_item_enabled(), 0);
    });
    key(s, 'U');
    key(s, 'U');
    s.then([] {
        EXPECT_EQ(number_of_objects, 37);
        EXPECT_EQ(constnum, construct_tangent);
    });
    // With all three tangents taken back, a further 'U' ends the command (constnum 0) and changes
    // no records.
    key(s, 'U');
    s.then([] {
        EXPECT_EQ(number_of_objects, 37);
        EXPECT_EQ(constnum, 0);
    });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

TEST(TangentUndo, AfterTwoUsEditUndoChangesNothing) {
    static std::vector<ObjectRec> before;
    Session s;
    s.then([] {
        settle_tangent(1);
        add_circle(cx, cy, cr, false);
    });
    open_palette(s);
    press_tangent(s);
    one_free_tangent(s, cx + 10, cy);
    one_free_tangent(s, cx, cy + 10);
    one_free_tangent(s, cx - 10, cy);
    key(s, 'U');
    key(s, 'U');
    key(s, 'Q');
    s.then([] {
        // Two of the three lines were taken back, leaving the circle at 36 and one tangent at 37.
        EXPECT_EQ(number_of_objects, 38);
        before.clear();
        // Snapshots the circle, the kept line and the three slots after it, so that a change
        // anywhere in them shows.
        for (int i = 36; i < 41; ++i) before.push_back(stored(i));
    });
    s.then([] {
        // The menu offers no Undo; asked all the same, it changes nothing.
        EXPECT_EQ(undo_item_enabled(), 0);
        do_undo();
        EXPECT_EQ(number_of_objects, 38);
        for (int i = 36; i < 41; ++i)
            EXPECT_EQ(std::memcmp(stored(i).b, before[i - 36].b, sizeof before[0].b), 0) << "record " << i;
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(TangentUndo, ALineOfNoLengthIsRefusedAndUndoStaysAsItWas) {
    Session s;
    s.then([] {
        settle_tangent(3);
        add_circle(cx, cy, cr, false);
        add_line(2, ly, 26, ly);
    });
    open_palette(s);
    press_tangent(s);
    click_at(s, cx + cr, cy);
    click_at(s, 22, ly);
    // This first tangent has length 6: from the touch (0, −5) to the cursor's foot (6, −5).
    click_at(s, cx + 6, cy - 7);
    s.then([] {
        ASSERT_EQ(number_of_objects, 39);
        // Registered only now, so only the second try is expected to raise the error.
        answers().expect(error_text(67));
    });
    click_at(s, cx + cr, cy);
    click_at(s, 22, ly);
    // The cursor straight below the touch point (0, -5).
    click_at(s, cx, cy - 8);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, 39);
        const SavedOperation op = saved_operation();
        EXPECT_EQ(op.code, op_tangent);
        // r3 is still 6 from the first line: the refused try did not overwrite the saved
        // operation.
        EXPECT_NEAR(op.r3, 6, near);
        EXPECT_EQ(constnum, construct_tangent);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}
