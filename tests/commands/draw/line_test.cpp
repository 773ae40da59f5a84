// The line command driven through the running program: clicks in the
// drawing window, keys, typed points, the restraints, and what is stored.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/settings/input_window.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "shell/message_palette.h"
#include "shell/restraints_palette.h"
#include "shell/tool_palette.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/object_snap.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/commands/draw/view_steps.h"
#include "tests/support/drawing_file.h"
#include "tests/support/harness.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::answers;
using drav::test::HookRecorder;
using drav::test::Session;
using drav::test::quit_without_saving;

namespace {

// The drawing area is 952 x 675 pixels showing x 0..30 from y 0 upward.
constexpr double unit = 30.0 / 952.0;
// Drives the line tool through scripted sessions. Each test queues steps on a Session: clicks,
// keys, menu choices and palette hits. It then expects run to return 0. Helpers map drawing-window
// pixels to drawing units and start the tool while noting the record count in n0. They also read
// stored line records back through the shared info buffer. Later tests add points typed in the
// input window, object snaps picked on the restraints palette, and line-style rules. Each test
// checks the records, prompt, restraints and undo state that every step leaves.
double wx(int h) { return h * unit; }
// Pixel rows grow downward while drawing y grows upward, so v is flipped. Row 675 is y 0, and row
// 500 gives 175 × 30/952 ≈ 5.515.
double wy(int v) { return (675 - v) * unit; }
// plat::Point is filled vertical first and horizontal second, so at(h, v) takes horizontal-first
// arguments and swaps them.
plat::Point at(int h, int v) { return plat::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}; }

// Values built from the same pixel arithmetic should agree up to rounding only.
constexpr double tol = 1e-9;
// Set by start, so each test counts records from the drawing as it stood when its latest command
// began.
std::int16_t n0 = 0;  // the record count before the test's command

struct Line {
    double x, y, dx, dy;
};

// Loads record n into info with get_info and copies it. It then reloads the previously loaded
// record and restores info, so a command in progress keeps its working record. The test fails
// unless the record is live and a line. The result is the reference point and the offset to the
// other end.
Line line_at(int n) {
    // Through `info`, which may hold the newest state of the record; the
    // object in hand is put back afterwards.
    const ObjectRec keep = info;
    // A negative prev_index means no record was loaded before, so nothing is reloaded.
    const std::int16_t was = prev_index;
    get_info(static_cast<std::int16_t>(n));
    const ObjectRec r = info;
    if (was >= 0) get_info(was);
    info = keep;
    modified = 1;
    EXPECT_TRUE(is_live_object(r)) << "record " << n;
    EXPECT_EQ(obj_kind(r), ok_line) << "record " << n;
    return Line{rec_f64(r, obj::ref_x), rec_f64(r, obj::ref_y), rec_f64(r, line::dx), rec_f64(r, line::dy)};
}

// All four values are compared within tol; the segment's far end is (x + dx, y + dy).
void expect_line(int n, double x, double y, double dx, double dy) {
    const Line l = line_at(n);
    EXPECT_NEAR(l.x, x, tol) << "record " << n;
    EXPECT_NEAR(l.y, y, tol) << "record " << n;
    EXPECT_NEAR(l.dx, dx, tol) << "record " << n;
    EXPECT_NEAR(l.dy, dy, tol) << "record " << n;
}

// The text currently posted in the message palette, read into an 80-byte buffer.
std::string message() {
    char text[80];
    RetrieveCStringMessage(text);
    return text;
}

// Entry n of the draw prompt table: in these tests 1 asks for a first point and 2 for the next
// point.
std::string prompt(int n) {
    char text[256];
    GetMyLocalCString(text, tbl_draw_prompts, n);
    return text;
}

// Starts the line tool from the tool palette; a script's hit is never a double click.
void start(Session& s) {
    // Queued as a step, so the settings and n0 are taken when the session reaches it, after
    // earlier steps have stored their records.
    s.then([] {
        objopts->dblclick_mode = 1;
        units_defs.increment = 0;  // no increment lattice: clicks land on their own pixels
        n0 = number_of_objects;
        plat::post_item_hit(addDPtr, tool_line);
    });
}

// A key typed in the drawing window; the poll that reads it may wait once
// more before it does, so the next step waits for that too.
void key(Session& s, char c) {
    s.key(c);
    s.then([] {});
}

// Counts relative to n0, so added is 0 once everything the command stored has been taken back.
void count_is(Session& s, int added) {
    s.then([added] { EXPECT_EQ(number_of_objects, n0 + added); });
}

// The command is over when the palette is back on the select tool, getidle reports 1 and no record
// update is pending.
void ended(Session& s) {
    s.then([] {
        EXPECT_EQ(addnum, tool_select);
        EXPECT_EQ(getidle(), 1);
        EXPECT_EQ(update_info, 0);
    });
}

}  // namespace

TEST(LineCommand, EscAsTheFirstKeyStoresNothing) {
    Session s;
    start(s);
    s.then([] {
        EXPECT_EQ(addnum, tool_line);
        EXPECT_EQ(getidle(), 0);
        EXPECT_EQ(message(), prompt(1));
    });
    // Character 27 is Esc.
    key(s, 27);
    count_is(s, 0);
    ended(s);
    s.then([] { EXPECT_EQ(message(), ""); });
    EXPECT_EQ(s.run(), 0);
}

TEST(LineCommand, AChainOfThreeLinesIsStoredAndEscTakesAllThreeBack) {
    Session s;
    start(s);
    // Four clicks make three chained segments, (100,500)→(300,500)→(300,200)→(100,200):
    // horizontal, vertical, then horizontal.
    s.click(at(100, 500));
    s.then([] { EXPECT_EQ(message(), prompt(2)); });
    s.click(at(300, 500));
    s.click(at(300, 200));
    s.click(at(100, 200));
    count_is(s, 3);
    s.then([] {
        expect_line(n0, wx(100), wy(500), wx(300) - wx(100), 0);
        expect_line(n0 + 1, wx(300), wy(500), 0, wy(200) - wy(500));
        expect_line(n0 + 2, wx(300), wy(200), wx(100) - wx(300), 0);
        // Each stored point became the reference point.
        EXPECT_NEAR(ref_x, wx(100), tol);
        EXPECT_NEAR(ref_y, wy(200), tol);
    });
    // Esc takes back every segment of the command, not just the newest.
    key(s, 27);
    count_is(s, 0);
    ended(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(LineCommand, EachLineIsDrawnOnceAsItIsStoredAndEscErasesEachOnceNewestFirst) {
    using Lines = std::vector<std::string>;
    const auto n = [](int k) { return std::to_string(n0 + k); };
    std::optional<HookRecorder> hooks;
    Session s;
    start(s);
    // Recording begins once the tool runs, so only the events of this command's clicks are
    // compared.
    s.then([&] { hooks.emplace(HookRecorder::Forward::all); });
    s.click(at(130, 480));
    s.click(at(310, 455));
    s.click(at(290, 215));
    count_is(s, 2);
    s.then([&] {
        // Each segment is reported added before its single draw, which carries the now mark. The
        // rubber band leaves no draw, erase or trace entry.
        EXPECT_EQ(hooks->only({"draw", "erase", "trace", "added", "deleted"}),
                  (Lines{"added " + n(0), "draw " + n(0) + " now", "added " + n(1), "draw " + n(1) + " now"}));
        hooks->clear();
    });
    key(s, 27);
    count_is(s, 0);
    s.then([&] {
        // Esc erases and deletes the newer segment first, and its erases carry no now mark.
        EXPECT_EQ(hooks->only({"draw", "erase", "trace", "added", "deleted"}),
                  (Lines{"erase " + n(1), "deleted " + n(1), "erase " + n(0), "deleted " + n(0)}));
        hooks.reset();
    });
    ended(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(LineCommand, TheUndoKeyErasesTheLineItTakesBackOnceAndAtOnce) {
    using Lines = std::vector<std::string>;
    std::optional<HookRecorder> hooks;
    Session s;
    start(s);
    s.then([&] { hooks.emplace(HookRecorder::Forward::all); });
    s.click(at(140, 470));
    s.click(at(330, 430));
    s.click(at(360, 190));
    count_is(s, 2);
    s.then([&] { hooks->clear(); });
    // 'u' is the undo key; only segment n0 + 1 should go.
    key(s, 'u');
    count_is(s, 1);
    s.then([&] {
        const std::string last = std::to_string(n0 + 1);
        // Unlike Esc, the undo key's erase is marked now and comes once, before the delete.
        EXPECT_EQ(hooks->only({"draw", "erase", "trace", "added", "deleted"}),
                  (Lines{"erase " + last + " now", "deleted " + last}));
        hooks.reset();
    });
    // Q ends the command, keeping the remaining segment, so the session quits without saving.
    key(s, 'Q');
    ended(s);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(LineCommand, UndoKeyTakesBackThisCommandsLinesNewestFirstAndNoFurther) {
    Session s;
    start(s);  // an earlier command's line
    s.click(at(50, 50));
    s.click(at(60, 60));
    // 'q' ends the earlier command, so its line is outside the next command's undo.
    key(s, 'q');
    count_is(s, 1);
    ended(s);
    // n0 is taken again here, so the earlier command's line now sits at n0 - 1.
    start(s);
    s.click(at(100, 100));
    s.click(at(200, 100));
    s.click(at(200, 300));
    count_is(s, 2);
    key(s, 'u');
    count_is(s, 1);
    s.then([] {
        // The rubber band runs again from the start of the line taken back.
        EXPECT_NEAR(ref_x, wx(200), tol);
        EXPECT_NEAR(ref_y, wy(100), tol);
    });
    // Upper and lower case both undo.
    key(s, 'U');
    count_is(s, 0);
    // With none of this command's segments left, further undos change nothing and the earlier
    // command's line survives.
    key(s, 'U');
    key(s, 'U');
    count_is(s, 0);
    s.then([] { expect_line(n0 - 1, wx(50), wy(50), wx(60) - wx(50), wy(60) - wy(50)); });
    // The chain goes on from the first point of the command.
    s.click(at(100, 300));
    count_is(s, 1);
    s.then([] { expect_line(n0, wx(100), wy(100), 0, wy(300) - wy(100)); });
    key(s, 'Q');
    ended(s);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(LineCommand, TheHorizontalRestraintAlternatesWithVerticalAndIsRestoredAfterQ) {
    Session s;
    // Lock mode 1 makes the first segment horizontal; after each stored segment the command swaps
    // modes 1 and 2.
    s.then([] { objopts->lock_mode = 1; });
    start(s);
    s.click(at(100, 500));
    s.click(at(300, 450));  // horizontal: y stays
    // The restraints palette shows each switch: lock items start at 2.
    s.then([] {
        // After the horizontal segment the mode is 2 (vertical) and the palette shows item 4.
        EXPECT_EQ(objopts->lock_mode, 2);
        EXPECT_EQ(locknum, 4);
        // Relative input goes on from the chain's point, not the click.
        EXPECT_NEAR(ref_x, wx(300), tol);
        EXPECT_NEAR(ref_y, wy(500), tol);
    });
    s.click(at(320, 200));  // vertical: x stays
    s.then([] {
        EXPECT_EQ(objopts->lock_mode, 1);
        EXPECT_EQ(locknum, 3);
    });
    s.click(at(150, 180));  // horizontal again
    s.then([] {
        // The restrained ends: (300,450) keeps y of row 500, (320,200) keeps x of column 300, and
        // (150,180) keeps y of row 200.
        expect_line(n0, wx(100), wy(500), wx(300) - wx(100), 0);
        expect_line(n0 + 1, wx(300), wy(500), 0, wy(200) - wy(500));
        expect_line(n0 + 2, wx(300), wy(200), wx(150) - wx(300), 0);
    });
    key(s, 'Q');
    count_is(s, 3);
    // Quitting puts back the mode held when the command began, though the last segment left it at
    // 2.
    s.then([] { EXPECT_EQ(objopts->lock_mode, 1); });
    ended(s);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(LineCommand, AngleStepsOfFifteenDegreesTurnACursorAt44DegreesInto30) {
    Session s;
    s.then([] {
        // Lock mode 3 steps the direction by rotation_step.
        objopts->lock_mode = 3;
        units_defs.rotation_step = 15 * std::numbers::pi / 180;
    });
    start(s);
    s.click(at(100, 500));
    // 100 pixels right, 97 up: 44.13 degrees.
    s.click(at(200, 403));
    key(s, 'Q');
    s.then([] {
        // Traced: the cursor's 44.13 degrees becomes 30, the step below. The length is the cursor
        // offset projected on 30 degrees: 100 × 0.8660 + 97 × 0.5.
        const double dx = 100 * unit, dy = 97 * unit;
        const double c30 = std::sqrt(3.0) / 2, s30 = 0.5;
        const double along = dx * c30 + dy * s30;  // 135.1025 pixels
        EXPECT_NEAR(along / unit, 135.10254037844, 1e-9);
        expect_line(n0, wx(100), wy(500), along * c30, along * s30);
        // The angle lock is not swapped the way the horizontal and vertical locks are.
        EXPECT_EQ(objopts->lock_mode, 3);
    });
    count_is(s, 1);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(LineCommand, AStepBelowTheToleranceUnderTheAngleLockMeansAFreeDirection) {
    // A tiny increment counted in 16 bits would wrap; here it means no stepping.
    EXPECT_NEAR(stepped_direction(1, 1, 0), std::numbers::pi / 4, 1e-12);
    const double tiny = 0.005 * std::numbers::pi / 180;  // 72000 steps to a turn
    // With a step of 0.005 degrees, the result must not exceed the free direction of (-1, -0.001)
    // and must stay within one step below it.
    const double a = stepped_direction(-1, -0.001, tiny);
    EXPECT_LE(a, get_radangle(-1, -0.001));
    EXPECT_GT(a, get_radangle(-1, -0.001) - tiny);
}

TEST(LineCommand, SeparateSegmentsUndoDropsOnlyTheSegmentInHand) {
    Session s;
    // line_opt 1 stores each pair of clicks as a segment of its own, with no chain.
    s.then([] { objopts->line_opt = 1; });
    start(s);
    s.click(at(100, 100));
    s.click(at(200, 100));
    count_is(s, 1);
    s.then([] { EXPECT_EQ(message(), prompt(1)); });  // a new first point
    s.click(at(100, 300));
    s.then([] { EXPECT_EQ(message(), prompt(2)); });
    // With only a first point in hand, the undo key drops that point and stores nothing; the
    // stored segment stays.
    key(s, 'U');
    count_is(s, 1);
    s.then([] { EXPECT_EQ(message(), prompt(1)); });
    s.click(at(400, 400));
    s.click(at(400, 500));
    count_is(s, 2);
    s.then([] {
        expect_line(n0, wx(100), wy(100), wx(200) - wx(100), 0);
        expect_line(n0 + 1, wx(400), wy(400), 0, wy(500) - wy(400));
    });
    key(s, 'Q');
    ended(s);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(LineCommand, EditUndoAfterTheCommandTakesBackTheLastLineAndRedoBringsItBack) {
    Session s;
    start(s);
    s.click(at(100, 100));
    s.click(at(200, 100));
    s.click(at(200, 200));
    key(s, 'Q');
    count_is(s, 2);
    // Once the command is over, the Edit menu (menu 2) offers the drawing for undo.
    s.then([] { EXPECT_EQ(plat::menu_item_text(2, four_cc("undo")), "Undo Drawing"); });
    // Edit undo takes back only the newest segment.
    s.menu(2, "undo");
    count_is(s, 1);
    s.then([] { expect_line(n0, wx(100), wy(100), wx(200) - wx(100), 0); });
    // Choosing the same item again brings segment n0 + 1 back with its stored values.
    s.menu(2, "undo");
    count_is(s, 2);
    s.then([] { expect_line(n0 + 1, wx(200), wy(100), 0, wy(200) - wy(100)); });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(LineCommand, UndoFromTheEditMenuDuringTheCommandActsAsTheUndoKey) {
    Session s;
    start(s);
    s.click(at(100, 100));
    s.click(at(200, 100));
    s.click(at(200, 200));
    count_is(s, 2);
    // During the command the menu item hands the undo key to the command instead of acting as edit
    // undo.
    s.menu(2, "undo");
    s.then([] {});  // the key it gives is read at the next poll
    count_is(s, 1);
    // Q keeps the one segment left.
    key(s, 'Q');
    count_is(s, 1);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(LineCommand, ARefusedSegmentSaysSoAndTheChainGoesOn) {
    Session s;
    start(s);
    s.click(at(100, 100));
    // Clicking the first point again gives a zero-length segment, which the command refuses with
    // the "no size" alert. answers() expects that alert and later checks it was shown.
    s.then([] { answers().expect("no size"); });
    s.click(at(100, 100));  // no length
    s.then([] { EXPECT_TRUE(answers().done()); });
    count_is(s, 0);
    // The chain still starts at (100,100), so this click stores a 50-pixel horizontal line.
    s.click(at(150, 100));
    count_is(s, 1);
    s.then([] { expect_line(n0, wx(100), wy(100), wx(150) - wx(100), 0); });
    key(s, 'Q');
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(LineCommand, AFullDrawingSaysSoAndEndsTheCommandKeepingWhatWasStored) {
    Session s;
    // Static so the capture-free step lambdas can save and restore the real size.
    static std::uint16_t real_size = 0;
    s.then([] {
        // Four blocks: room for the records up to 41, the last five kept free.
        real_size = worksize;
        worksize = 48;
    });
    start(s);
    // Seven clicks, with rows alternating between 100 and 130, store six segments; the sixth ends
    // at i = 6, pixel (340, 100).
    for (int i = 0; i <= 6; ++i) s.click(at(100 + 40 * i, 100 + 30 * (i % 2)));
    count_is(s, 6);
    s.then([] { answers().expect("drawing is full"); });
    // The seventh segment finds no room: the alert shows and the command ends with six segments
    // kept.
    s.click(at(500, 400));
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, n0 + 6);
        expect_line(n0 + 5, wx(300), wy(130), wx(340) - wx(300), wy(100) - wy(130));
    });
    ended(s);
    // Restored so that later steps and the quit run with the real size.
    s.then([] { worksize = real_size; });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(LineCommand, APaletteClickEndsTheCommandKeepingItsLinesAndThenRuns) {
    Session s;
    start(s);
    s.click(at(100, 100));
    s.click(at(200, 100));
    // A hit on another tool while the line command runs.
    s.then([] { plat::post_item_hit(addDPtr, tool_group); });
    s.then([] {
        // The group command ran after the line command ended with its one segment kept.
        EXPECT_EQ(macgroup, 1);
        EXPECT_EQ(number_of_objects, n0 + 1);
        EXPECT_EQ(update_info, 0);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

namespace {

// The control with this id in the input window.
ControlRef field(int id) { return GrabCRef(windInput, 0, id); }

// Types a point into the input window in the given mode and enters it.
void type_point(Session& s, int mode, const char* a, const char* b) {
    // The mode goes into field 3 and is sent with Immd in a step of its own. A later step fills
    // fields 5 and 7 and enters them with ok. The tests below use mode 1 for absolute, 2 for
    // relative and 3 for polar.
    s.then([mode, a, b] {
        ASSERT_NE(windInput, nullptr);
        plat::set_item_value(field(3), mode);
        plat::post_command(windInput, four_cc("Immd"));
    });
    s.then([a, b] {
        plat::set_item_text(field(5), a);
        plat::set_item_text(field(7), b);
        plat::post_command(windInput, four_cc("ok  "));
    });
}

}  // namespace

TEST(LineCommand, TypedAbsoluteRelativeAndPolarPointsAreClickedPoints) {
    Session s;
    // Menu 4's PLin item is chosen before the tool starts; type_point asserts that windInput
    // exists.
    s.menu(4, "PLin");
    start(s);
    // Absolute (10, 5) is the first point.
    type_point(s, 1, "10", "5");
    s.then([] {
        EXPECT_NEAR(ref_x, 10, tol);
        EXPECT_NEAR(ref_y, 5, tol);
        // The reference fields follow the entered point.
        double v = 0;
        // Field 9 holds the reference x.
        EXPECT_TRUE(GetRealValueFromEditTextControl(field(9), &v, -1e9, 1e9, 1));
        EXPECT_NEAR(v, 10, 1e-6);
    });
    // Relative (3, 4) from (10, 5) ends at (13, 9); polar angle 90 with length 2 from there ends
    // at (13, 11).
    type_point(s, 2, "3", "4");
    type_point(s, 3, "90", "2");
    key(s, 'Q');
    s.then([] {
        expect_line(n0, 10, 5, 3, 4);
        const Line l = line_at(n0 + 1);
        EXPECT_NEAR(l.x, 13, tol);
        EXPECT_NEAR(l.y, 9, tol);
        EXPECT_NEAR(l.dx, 0, 1e-9);
        EXPECT_NEAR(l.dy, 2, 1e-9);
    });
    count_is(s, 2);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(LineCommand, TypedAbsolutePointsCountFromTheUserOrigin) {
    Session s;
    s.then([] {
        misc_defs.user_origin_x = 100;
        misc_defs.user_origin_y = 100;
    });
    s.menu(4, "PLin");
    start(s);
    type_point(s, 1, "5", "5");
    type_point(s, 1, "8", "9");
    key(s, 'Q');
    // Both typed points are shifted by the origin (100, 100): the segment runs from (105, 105) to
    // (108, 109).
    s.then([] { expect_line(n0, 105, 105, 3, 4); });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(LineCommand, SwitchingToSeparateSegmentsWhileTheCommandRunsTakesEffectAtOnce) {
    Session s;
    start(s);
    s.click(at(100, 100));
    s.then([] { objopts->line_opt = 1; });  // as the tool settings window leaves it
    s.click(at(200, 100));
    s.then([] { EXPECT_EQ(message(), prompt(1)); });  // no chain: a new first point
    s.click(at(300, 300));
    s.click(at(300, 400));
    key(s, 'Q');
    count_is(s, 2);
    // The second segment starts at the new first point, not at (200, 100).
    s.then([] { expect_line(n0 + 1, wx(300), wy(300), 0, wy(400) - wy(300)); });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

namespace {

// Two lines stored before the command: A rising from pixel (400, 500) to
// (600, 300), B falling from (400, 300) to (600, 500); they cross at (500, 400).
void store_crossing_lines() {
    // Each record is added with do_operation, loaded into info at slot number_of_objects, filled
    // as a line from pixel (h0, v0) to (h1, v1), and saved at that index.
    const auto store = [](int h0, int v0, int h1, int v1) {
        do_operation(op_add, 0, 0, 0, 0, 0, 0);
        get_info(number_of_objects);
        info = drav::test::line_record(wx(h0), wy(v0), wx(h1) - wx(h0), wy(v1) - wy(v0));
        indx = number_of_objects;
        ASSERT_EQ(save_object(), 1);
    };
    store(400, 500, 600, 300);
    store(400, 300, 600, 500);
}

// A restraints square hit while the command runs, with the pick's click behind it.
void snap_pick(Session& s, int item, int h, int v) {
    // The palette hit and the pick's click are posted in one step; the empty step after it lets
    // both be handled before the next step.
    s.then([item, h, v] {
        plat::post_item_hit(locDPtr, item);
        drav::test::post_click(at(h, v));
    });
    s.then([] {});
}

}  // namespace

TEST(LineCommand, ObjectSnapEndsTheLineOnAnEndAndOnACrossingForOneClickEach) {
    Session s;
    s.then([] {
        objopts->intersect_opt = 0;
        // The restraints palette is opened if it is not yet shown, since snap picks post hits to
        // it.
        if (!locDPtr) sett_restraints();
        ASSERT_NE(locDPtr, nullptr);
        store_crossing_lines();
    });
    start(s);
    s.click(at(100, 100));
    snap_pick(s, snap_points_item, 590, 310);  // A, near its upper end: the pick is the click
    s.then([] {
        expect_line(n0, wx(100), wy(100), wx(600) - wx(100), wy(300) - wy(100));
        // The snap lasts for one point: afterwards the snap mode is back to the previous one and
        // the palette is back on the increment item.
        EXPECT_EQ(misc_defs.snap_mode, prevsnapmode);
        EXPECT_EQ(snapnum, snap_increment_item);
    });
    snap_pick(s, snap_crossing_item, 501, 400);
    // After the crossing pick, this click near (500, 400) leaves segment n0 + 1 ending exactly on
    // the crossing of A and B.
    s.click(at(497, 404));
    s.then([] {
        const Line l = line_at(n0 + 1);
        EXPECT_NEAR(l.x + l.dx, wx(500), tol);
        EXPECT_NEAR(l.y + l.dy, wy(400), tol);
        EXPECT_EQ(misc_defs.snap_mode, prevsnapmode);
        EXPECT_EQ(snapnum, snap_increment_item);
    });
    key(s, 'Q');
    count_is(s, 2);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(LineCommand, ThePickOfAnObjectSnapIsTheNextPointAndTheClicksAfterItAreTheirOwn) {
    // A slanted line off the origin, from pixel (420, 530) to (640, 350).
    const double ex = wx(640), ey = wy(350);
    Session s;
    s.then([] {
        if (!locDPtr) sett_restraints();
        ASSERT_NE(locDPtr, nullptr);
        do_operation(op_add, 0, 0, 0, 0, 0, 0);
        get_info(number_of_objects);
        info = drav::test::line_record(wx(420), wy(530), wx(640) - wx(420), wy(350) - wy(530));
        indx = number_of_objects;
        ASSERT_EQ(save_object(), 1);
    });
    start(s);
    s.click(at(100, 120));
    snap_pick(s, snap_points_item, 629, 359);  // on the line, near its upper end
    s.then([] {
        // The snap is spent: the pointer moves freely again.
        EXPECT_EQ(misc_defs.snap_mode, prevsnapmode);
        EXPECT_EQ(snapnum, snap_increment_item);
        EXPECT_EQ(number_of_objects, n0 + 1);
    });
    // These clicks are unsnapped: the second segment runs from the snapped end to (300, 200), the
    // third from there to (210, 455).
    s.click(at(300, 200));
    s.click(at(210, 455));
    key(s, 'Q');
    count_is(s, 3);
    s.then([&] {
        expect_line(n0, wx(100), wy(120), ex - wx(100), ey - wy(120));
        expect_line(n0 + 1, ex, ey, wx(300) - ex, wy(200) - ey);
        expect_line(n0 + 2, wx(300), wy(200), wx(210) - wx(300), wy(455) - wy(200));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Every segment of a chain takes the current line style again, except a
// template's, which stays in the template style.
TEST(LineCommand, EachSegmentOfAChainTakesTheLineStyleUnlessItIsATemplate) {
    using view_test::Pt;
    // Drawing coordinates in the millimetre view, clicked in order: four points make three
    // segments.
    static const Pt points[] = {{72.5, 40}, {31, 22.5}, {55.5, 9}, {24, 46.5}};
    // Each run, with templates on and then off, uses a fresh session.
    for (const int template_on : {1, 0}) {
        SCOPED_TRACE(template_on);
        Session s;
        view_test::millimetre_view(s);
        s.then([template_on] {
            objopts->line_opt = 2;
            objopts->new_template = static_cast<std::int16_t>(template_on);
            props_defs.style = 3;
        });
        view_test::start(s, tool_line);
        for (const Pt& p : points) view_test::click(s, p);
        key(s, 'Q');
        s.then([template_on] {
            // This file's start is not used here, so its n0 is not set; shape_test::n0 gives the
            // base count.
            const int n = shape_test::n0;
            ASSERT_EQ(number_of_objects, n + 3);
            for (int i = 0; i < 3; ++i) {
                expect_line(n + i, points[i].x, points[i].y, points[i + 1].x - points[i].x,
                            points[i + 1].y - points[i].y);
                const ObjectRec r = shape_test::stored(n + i);
                EXPECT_EQ(is_template(r), template_on == 1) << "segment " << i;
                // A template segment is stored dotted whatever props_defs.style holds; otherwise
                // it takes style 3.
                EXPECT_EQ(r.b[obj::style], template_on ? dotted_style : 3) << "segment " << i;
            }
        });
        quit_without_saving(s);
        EXPECT_EQ(s.run(), 0);
    }
}
