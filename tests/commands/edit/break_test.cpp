// The break command in the running program: the break square of the
// construct palette, breaks between two points picked with clicks and keys,
// taking breaks back inside the command and from the Edit menu, and the
// breaking of lines, curves and rectangles worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "base/idle.h"
#include "base/menu_items.h"
#include "commands/draw/draw_frame.h"
#include "commands/edit/break_command.h"
#include "commands/edit/construct.h"
#include "commands/edit/cut_links.h"
#include "commands/interaction/blink.h"
#include "platform/core/memory.h"
#include "shell/construct_palette.h"
#include "store/crossing_snap.h"
#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/selection_state.h"
#include "store/undo.h"
#include "tests/commands/edit/break_steps.h"
#include "tests/support/harness.h"
#include "tests/support/hook_recorder.h"

using namespace drav;
using namespace drav::break_test;
using drav::test::answers;
using drav::test::HookRecorder;
using drav::test::Session;

namespace {

// Angles in the cases below are radians: fractions of pi for the circles and rectangles, and
// multiples of deg for the turned curves.
constexpr double pi = std::numbers::pi;

// The line of the interactive cases lies off the origin: (6, 4) to (16, 4).
constexpr double ox = 6, oy = 4;

// Created with Forward::all only by tests that count undeletes, and reset at their end.
// undeletes_of dereferences it, so it must be set before the break starts and before any count is
// read.
std::unique_ptr<HookRecorder> g_recorder;

// Counts entries recorded under "undeleted" that equal "undeleted <n>" exactly, adding one per
// true comparison. For n = 36, "undeleted 36" counts and "undeleted 360" does not.
int undeletes_of(int n) {
    int count = 0;
    for (const std::string& c : g_recorder->only({"undeleted"})) count += c == "undeleted " + std::to_string(n);
    return count;
}

// The text of entry n of a string table, which answers().expect compares with the alert the
// program shows.
std::string alert_text(int table, int n) { return GetMyLocalCFString(table, n); }

}  // namespace

// ---- the break square ----

struct EmptyViewCase {
    // Also the test name suffix, through the instantiation's name generator.
    const char* name;
    // True adds a line at (500, 500) to (510, 500): the drawing then has an object, yet the same
    // alert is expected.
    bool off_screen_line;
};
class BreakSquareOnAnEmptyView : public testing::TestWithParam<EmptyViewCase> {};

// The locals are static so the captureless steps below can read what the first step stored.
TEST_P(BreakSquareOnAnEmptyView, GivesItsAlertAndStartsNothing) {
    const EmptyViewCase c = GetParam();
    static std::uint16_t idle_before, centre_before;
    static std::int16_t count_before;
    Session s;
    s.then([c] {
        settle(2);
        // Fixture plus this line makes the count 37; count_before takes whichever count applies,
        // so both cases are checked against their own start.
        if (c.off_screen_line) add_line(500, 500, 510, 500);
        // Bit 0 is set first, so the later check shows the square left it set rather than finding
        // it clear by chance.
        swaper = static_cast<std::uint16_t>(swaper | 1);
        idle_before = getidle();
        centre_before = swaper & 1;
        count_before = number_of_objects;
        // Queues the expected alert text; answers().done() in the next step confirms it was shown
        // and answered.
        answers().expect(alert_text(tbl_alerts, 18));
    });
    // The palette must be open before press_break reads constDPtr inside its step.
    open_palette(s);
    press_break(s);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, count_before);
        EXPECT_EQ(getidle(), idle_before);
        EXPECT_EQ(swaper & 1, centre_before);
        EXPECT_EQ(update_info, 0);
        EXPECT_EQ(constnum, 0);
    });
    EXPECT_EQ(s.run(), 0);
}

// Each case is named from its name field, giving Cases/BreakSquareOnAnEmptyView/empty and
// .../scrolled_off.
INSTANTIATE_TEST_SUITE_P(Cases, BreakSquareOnAnEmptyView,
                         testing::Values(EmptyViewCase{"empty", false}, EmptyViewCase{"scrolled_off", true}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- break between two points, automatic removal ----

struct TwoClickCase {
    const char* name;
    double ax, ay, bx, by;  // the clicks, relative to the line's start
};
class BreakTwoClicks : public testing::TestWithParam<TwoClickCase> {};

// The line from (6, 4) to (16, 4) is broken at 2 and 4 along it. Record 36 is kept deleted, 37 is
// the left piece, 38 the middle (removed automatically for good), and 39 the right piece, so the
// count reaches 40. The reversed case expects the same records, so pieces follow the line, not the
// click order.
TEST_P(BreakTwoClicks, TheMiddleGoesAndTheOuterPiecesStay) {
    const TwoClickCase c = GetParam();
    Session s;
    s.then([] {
        settle(2);
        // With the fixture's drawing this line becomes record 36 and number_of_objects becomes 37,
        // as every check below assumes.
        add_line(ox, oy, ox + 10, oy);
        swaper = static_cast<std::uint16_t>(swaper | 1);
        // Started before the square is pressed so any undelete done during the command is
        // recorded.
        g_recorder = std::make_unique<HookRecorder>(HookRecorder::Forward::all);
    });
    open_palette(s);
    press_break(s);
    // Pressing the square starts the break: constnum names it, update_info is 1 and the idle flag
    // is 0 until the command ends.
    s.then([] {
        EXPECT_EQ(constnum, construct_break);
        EXPECT_EQ(update_info, 1);
        EXPECT_EQ(getidle(), 0);
        // What the command does to bit 0 lasts only while it runs.
        swaper = static_cast<std::uint16_t>(swaper & ~1u);
    });
    // Both clicks land on the half-unit lattice that settle sets, so (8, 4) and (10, 4) lie
    // exactly on the line.
    click_at(s, ox + c.ax, oy + c.ay);
    click_at(s, ox + c.bx, oy + c.by);
    s.then([] {
        EXPECT_EQ(number_of_objects, 40);
        expect_deleted(36);
        expect_line(37, {ox, oy, ox + 2, oy});
        expect_gone(38);
        expect_line(39, {ox + 4, oy, ox + 10, oy});
        // Automatic removal never brings record 36 back; it stays deleted so undo can restore it.
        EXPECT_EQ(undeletes_of(36), 0);
    });
    // Q ends the command: constnum, update_info and idle return to their resting values, and bit 0
    // of swaper is set again, although the step above cleared it.
    key(s, 'Q');
    s.then([] {
        EXPECT_EQ(constnum, 0);
        EXPECT_EQ(update_info, 0);
        EXPECT_EQ(getidle(), 1);
        EXPECT_EQ(swaper & 1, 1);
        EXPECT_EQ(number_of_objects, 40);
        // Reset so a later test does not read this test's log through a stale recorder.
        g_recorder.reset();
    });
    // The drawing now differs from the one opened, so Quit needs the no-save answer.
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BreakTwoClicks,
                         testing::Values(TwoClickCase{"in_order", 2, 0, 4, 0}, TwoClickCase{"reversed", 4, 0, 2, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- the user chooses the pieces ----

TEST(BreakChoosingPieces, StepToTheMiddleClickItAndFinish) {
    // With automatic removal off, the user picks the pieces. After two clicks the three pieces
    // exist and the piece in hand blinks. > steps to the middle piece, a click anywhere takes it,
    // and D finishes and stops the timer. The records end as in the automatic case.
    Session s;
    s.then([] {
        // The second argument 0 sets break_opt5 to 0, the choosing mode.
        settle(2, 0);
        add_line(ox, oy, ox + 10, oy);
    });
    open_palette(s);
    press_break(s);
    click_at(s, ox + 2, oy);
    click_at(s, ox + 4, oy);
    s.then([] {
        EXPECT_EQ(number_of_objects, 40);
        EXPECT_EQ(blink_timer_installed(), 1);  // the piece in hand blinks on the timer
    });
    key(s, '>');
    click_at(s, ox + 12, oy + 8);  // anywhere: the blinking piece goes
    key(s, 'D');
    s.then([] { EXPECT_EQ(blink_timer_installed(), 0); });
    key(s, 'Q');
    s.then([] {
        EXPECT_EQ(number_of_objects, 40);
        expect_deleted(36);
        expect_line(37, {ox, oy, ox + 2, oy});
        expect_gone(38);
        expect_line(39, {ox + 4, oy, ox + 10, oy});
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// The keys step through the three pieces of a downward line, wrapping at
// either end, and the click takes the one in hand.
struct ChooseCase {
    // Used as the test name suffix.
    const char* name;
    // Typed one by one, before the taking click.
    const char* keys;
    int taken;  // the piece that goes
};
class BreakChoosingPiecesKeys : public testing::TestWithParam<ChooseCase> {};

// Static so the captureless checking step can read the case.
TEST_P(BreakChoosingPiecesKeys, TheClickTakesThePieceTheKeysReached) {
    static ChooseCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle(2, 0);
        // A line from (6, 12) down to (14, 6), slope -0.75: x = 8 gives y = 12 - 1.5 = 10.5 and x
        // = 10 gives 9, so both clicks below lie on it.
        add_line(ox, oy + 8, ox + 8, oy + 2);
    });
    open_palette(s);
    press_break(s);
    click_at(s, ox + 2, oy + 6.5);
    click_at(s, ox + 4, oy + 5);
    // Each key is its own step with its own wait, as a person would type it.
    for (const char* k = c.keys; *k; ++k) key(s, *k);
    click_at(s, ox + 12, oy + 8);
    key(s, 'D');
    key(s, 'Q');
    s.then([] {
        // The pieces in line order are records 37, 38 and 39. Index 0 is in hand at first; < from
        // 0 wraps to 2, << reaches 1, and >>> runs 1, 2 and wraps to 0.
        const Seg pieces[3] = {{ox, oy + 8, ox + 2, oy + 6.5}, {ox + 2, oy + 6.5, ox + 4, oy + 5},
                               {ox + 4, oy + 5, ox + 8, oy + 2}};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // The taken piece is only checked as not live; its other two pieces must match
            // exactly.
            if (i == c.taken)
                EXPECT_FALSE(is_live_object(stored(37 + i)));
            else
                expect_line(37 + i, pieces[i]);
        }
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BreakChoosingPiecesKeys,
                         testing::Values(ChooseCase{"first", "", 0}, ChooseCase{"next", ">", 1},
                                         ChooseCase{"back_round_to_the_last", "<", 2},
                                         ChooseCase{"back_twice", "<<", 1}, ChooseCase{"forward_round", ">>>", 0}),
                         [](const auto& i) { return std::string(i.param.name); });

// D with no piece taken undoes the break: the three pieces leave (count back to 37) and record 36
// returns whole through exactly one undelete.
TEST(BreakChoosingPieces, DoneAtOnceLeavesTheLineWholeUndeletedOnce) {
    Session s;
    s.then([] {
        // Choosing mode, so the pieces wait for the user rather than the middle going at once.
        settle(2, 0);
        add_line(ox, oy, ox + 10, oy);
        g_recorder = std::make_unique<HookRecorder>(HookRecorder::Forward::all);
    });
    open_palette(s);
    press_break(s);
    click_at(s, ox + 2, oy);
    click_at(s, ox + 4, oy);
    key(s, 'D');
    s.then([] {
        EXPECT_EQ(number_of_objects, 37);
        expect_line(36, {ox, oy, ox + 10, oy});
        EXPECT_EQ(undeletes_of(36), 1);
        g_recorder.reset();
    });
    // No quit_without_saving: nothing is left changed, so Quit must not ask.
    key(s, 'Q');
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

// ---- each stepping key picks the next object under the first point ----

class BreakTwoClicksStep : public testing::TestWithParam<char> {};

// Two lines crossing at (11, 9): record 36 rises, record 37 falls. The first click at the crossing
// is under both. One stepping key moves to the other object, and the second click at (14, 6), on
// record 37 only, breaks 37. Record 36 is then untouched, and each key gives the same pieces.
TEST_P(BreakTwoClicksStep, TheNextObjectUnderTheFirstPoint) {
    // Static so the captureless step sees the parameter.
    static char k;
    k = GetParam();
    Session s;
    s.then([] {
        settle(2);
        add_line(ox, oy, ox + 10, oy + 10);
        add_line(ox, oy + 10, ox + 10, oy);
    });
    open_palette(s);
    press_break(s);
    click_at(s, ox + 5, oy + 5);
    key(s, k);
    click_at(s, ox + 8, oy + 2);
    key(s, 'Q');
    s.then([] {
        expect_line(36, {ox, oy, ox + 10, oy + 10});
        expect_deleted(37);
        expect_live_lines({{ox, oy, ox + 10, oy + 10}, {ox, oy + 10, ox + 5, oy + 5}, {ox + 8, oy + 2, ox + 10, oy}});
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// gtest names may hold only letters, digits and underscores, so punctuation keys get words; H
// stands as itself.
INSTANTIATE_TEST_SUITE_P(Keys, BreakTwoClicksStep, testing::Values('>', '<', ',', '.', 'H'), [](const auto& i) {
    switch (i.param) {
    case '>': return std::string("greater");
    case '<': return std::string("less");
    case ',': return std::string("comma");
    case '.': return std::string("full_stop");
    default: return std::string(1, i.param);
    }
});

// 'U', 'Q' and ESC while the second point is asked for end the command
// with nothing broken.
class BreakTwoClicksLeft : public testing::TestWithParam<char> {};

// One click on the falling line at (10, 10) (y = 14 - (10 - 6)), then the key that should end
// everything.
TEST_P(BreakTwoClicksLeft, EndsTheCommandAndBreaksNothing) {
    static char k;
    k = GetParam();
    Session s;
    s.then([] {
        settle(2);
        add_line(ox, oy + 10, ox + 10, oy);
    });
    open_palette(s);
    press_break(s);
    click_at(s, ox + 4, oy + 6);
    key(s, k);
    // The command has ended, no piece records were added, and record 36 is as drawn, so Quit asks
    // nothing.
    s.then([] {
        EXPECT_EQ(constnum, 0);
        EXPECT_EQ(number_of_objects, 37);
        expect_line(36, {ox, oy + 10, ox + 10, oy});
    });
    EXPECT_EQ(s.run(), 0);
}

// ESC is char 27 and is named escape, since gtest cannot use the control character in a name.
INSTANTIATE_TEST_SUITE_P(Keys, BreakTwoClicksLeft, testing::Values('U', 'Q', char{27}),
                         [](const auto& i) { return i.param == 27 ? std::string("escape") : std::string(1, i.param); });

// A first click at (9, 10), off the line, gives error 8 of tbl_errors and adds nothing. The next
// two clicks still make a full break, so the command went back to asking for a first point.
TEST(BreakTwoClicks, AClickOnNothingAsksForANewFirstPoint) {
    Session s;
    s.then([] {
        settle(2);
        add_line(ox, oy, ox + 10, oy);
        answers().expect(alert_text(tbl_errors, 8));
    });
    open_palette(s);
    press_break(s);
    click_at(s, ox + 3, oy + 6);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, 37);
    });
    click_at(s, ox + 2, oy);
    click_at(s, ox + 4, oy);
    key(s, 'Q');
    s.then([] {
        EXPECT_EQ(number_of_objects, 40);
        expect_live_lines({{ox, oy, ox + 2, oy}, {ox + 4, oy, ox + 10, oy}});
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// ---- taking breaks back ----

TEST(BreakUndo, UInsideTheCommandTakesBackOneBreakAtATime) {
    // Two breaks: at 2 and 4 on record 36, then at 6 and 8 on the right piece, record 39, which
    // adds records 40 to 42. Each U removes the last break's records and revives its source: 43 to
    // 40 to 37. A third U with nothing left changes nothing.
    Session s;
    s.then([] {
        settle(2);
        add_line(ox, oy, ox + 10, oy);
    });
    open_palette(s);
    press_break(s);
    click_at(s, ox + 2, oy);
    click_at(s, ox + 4, oy);
    click_at(s, ox + 6, oy);
    click_at(s, ox + 8, oy);
    // Record 39, the first break's right piece, is now itself a deleted source.
    s.then([] {
        EXPECT_EQ(number_of_objects, 43);
        expect_deleted(39);
        expect_live_lines({{ox, oy, ox + 2, oy}, {ox + 4, oy, ox + 6, oy}, {ox + 8, oy, ox + 10, oy}});
    });
    key(s, 'U');
    s.then([] {
        EXPECT_EQ(number_of_objects, 40);
        expect_line(39, {ox + 4, oy, ox + 10, oy});
        // Only the second break is taken back; the first break's source is still deleted.
        expect_deleted(36);
    });
    key(s, 'U');
    s.then([] {
        EXPECT_EQ(number_of_objects, 37);
        expect_line(36, {ox, oy, ox + 10, oy});
    });
    key(s, 'U');
    s.then([] {
        EXPECT_EQ(number_of_objects, 37);
        expect_line(36, {ox, oy, ox + 10, oy});
    });
    key(s, 'Q');
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

// After one break, ESC at the prompt for the next first point undoes that break as well as ending
// the command.
TEST(BreakUndo, EscAtTheNextFirstPointTakesBackTheLastBreakAndEnds) {
    Session s;
    s.then([] {
        settle(2);
        add_line(ox, oy, ox + 10, oy);
    });
    open_palette(s);
    press_break(s);
    click_at(s, ox + 2, oy);
    click_at(s, ox + 4, oy);
    s.then([] { EXPECT_EQ(number_of_objects, 40); });
    // 27 is ESC.
    key(s, 27);
    s.then([] {
        EXPECT_EQ(constnum, 0);
        EXPECT_EQ(number_of_objects, 37);
        expect_line(36, {ox, oy, ox + 10, oy});
    });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

// Edit > Undo during the command acts like U: the break is taken back but the command keeps
// running.
TEST(BreakUndo, EditUndoWhileTheCommandRunsIsItsU) {
    Session s;
    s.then([] {
        settle(2);
        add_line(ox, oy, ox + 10, oy);
    });
    open_palette(s);
    press_break(s);
    click_at(s, ox + 2, oy);
    click_at(s, ox + 4, oy);
    s.menu(kMyEditMenu, "undo");
    // As click_at and key do, an empty step gives one more poll before the checks.
    s.then([] {});
    s.then([] {
        EXPECT_EQ(constnum, construct_break);
        EXPECT_EQ(number_of_objects, 37);
        expect_line(36, {ox, oy, ox + 10, oy});
    });
    key(s, 'Q');
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

// After the command ends, Undo takes the break back with the undo item still enabled. A second
// Undo redoes it, and the redone records 37 to 39 must equal the first run's byte for byte.
TEST(BreakUndo, EditUndoAfterTheCommandAndRedoRecordForRecord) {
    // Static so separate captureless steps share the copies.
    static ObjectRec first_run[3];
    Session s;
    s.then([] {
        settle(2);
        add_line(ox, oy, ox + 10, oy);
    });
    open_palette(s);
    press_break(s);
    click_at(s, ox + 2, oy);
    click_at(s, ox + 4, oy);
    key(s, 'Q');
    s.then([] {
        // Record 38 is copied too, so its emptied state is part of the byte comparison.
        for (int i = 0; i < 3; ++i) first_run[i] = stored(37 + i);
        EXPECT_EQ(undo_item_enabled(), 1);
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        EXPECT_EQ(number_of_objects, 37);
        expect_line(36, {ox, oy, ox + 10, oy});
        EXPECT_EQ(undo_item_enabled(), 1);
        // Crossing snap reuses the picked-object index meanwhile.
        ind1 = ind2 = 0;
    });
    s.menu(kMyEditMenu, "undo");
    // The second Undo acts as redo: the pieces return and record 36 is deleted again.
    s.then([] {
        EXPECT_EQ(number_of_objects, 40);
        expect_deleted(36);
        EXPECT_EQ(fremove, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(std::memcmp(stored(37 + i).b, first_run[i].b, sizeof first_run[i].b), 0) << "record " << 37 + i;
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// A break whose pieces were chosen by hand can be undone, but afterwards the undo item is
// disabled, so there is no redo.
TEST(BreakUndo, NoRedoOfABreakWhosePiecesWereChosen) {
    Session s;
    s.then([] {
        settle(2, 0);
        add_line(ox, oy, ox + 10, oy);
    });
    open_palette(s);
    press_break(s);
    click_at(s, ox + 2, oy);
    click_at(s, ox + 4, oy);
    key(s, '>');
    click_at(s, ox + 12, oy + 8);
    key(s, 'D');
    key(s, 'Q');
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        EXPECT_EQ(number_of_objects, 37);
        expect_line(36, {ox, oy, ox + 10, oy});
        EXPECT_EQ(undo_item_enabled(), 0);
    });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

// ---- the breaking itself, with points given exactly ----

namespace {

// A break of record 36 between two points, as the command registers it.
void break_36(double x1, double y1, double x2, double y2) {
    // Prepares the links as the command does before breaking: cut_release first, then link_init,
    // which must return 1. The break then runs without clicks, so points need not lie on the
    // lattice.
    cut_release();
    ASSERT_EQ(link_init(), 1);
    break_between(36, x1, y1, x2, y2);
}

// The angles and direction bit read back from a live ellipse record.
struct ArcPiece {
    double begin, end;
    bool clockwise;
};

// Scans from record 36, so a live source would be counted as well; each caller checks that 36 is
// deleted.
std::vector<ArcPiece> live_arcs() {
    std::vector<ArcPiece> out;
    for (int i = 36; i < number_of_objects; ++i) {
        const ObjectRec r = stored(i);
        if (!is_live_object(r) || obj_kind(r) != ok_ellipse) continue;
        out.push_back({rec_f64(r, ell::begin), rec_f64(r, ell::end), (rec_u16(r, ell::flags) & ell::clockwise) != 0});
    }
    return out;
}

}  // namespace

// Unit of the angles is radians; begin and end are as stored in the one arc left.
struct CircleCase {
    const char* name;
    bool clockwise;      // the circle's direction bit
    int direction;       // the direction option
    double a1, a2;       // angles of the two points
    double begin, end;   // what is left
};
class BreakCircle : public testing::TestWithParam<CircleCase> {};

// Circle about (10, 8), radius 5, broken at points on it. Direction 1 removes what lies clockwise
// from the first point to the second. For clockwise_removal at 0 and pi/2, that is the three
// quarters through 3pi/2, leaving the arc from 0 to pi/2.
TEST_P(BreakCircle, OneArcIsLeft) {
    const CircleCase c = GetParam();
    Session s;
    s.then([c] {
        settle(2);
        // Overrides the 1 that settle sets, for the counter-clockwise case.
        objopts->break_opt6 = static_cast<std::int16_t>(c.direction);
        const double cx = 10, cy = 8, r = 5;
        add_circle(cx, cy, r, c.clockwise);
        break_36(cx + r * std::cos(c.a1), cy + r * std::sin(c.a1), cx + r * std::cos(c.a2), cy + r * std::sin(c.a2));
        expect_deleted(36);
        const std::vector<ArcPiece> arcs = live_arcs();
        // Exactly one arc: the removed part leaves nothing behind.
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_NEAR(arcs[0].begin, c.begin, tol);
        EXPECT_NEAR(arcs[0].end, c.end, tol);
        EXPECT_EQ(arcs[0].clockwise, c.clockwise);
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BreakCircle,
    testing::Values(CircleCase{"clockwise_removal", false, 1, 0, pi / 2, 0, pi / 2},
                    CircleCase{"counter_clockwise_removal", false, 0, 0, pi / 2, pi / 2, 0},
                    CircleCase{"points_reversed", false, 1, pi / 2, 0, pi / 2, 0},
                    CircleCase{"clockwise_circle", true, 1, 0, pi / 2, pi / 2, 0},
                    // Clockwise from 30 to 300 degrees is the quarter through 0: it goes.
                    CircleCase{"unround_angles", false, 1, pi / 6, 5 * pi / 3, pi / 6, 5 * pi / 3}),
    [](const auto& i) { return std::string(i.param.name); });

// The same point given twice breaks nothing: no record is added and record 36 keeps every byte, so
// Quit asks nothing.
TEST(BreakCircle, OnePointTwiceLeavesTheCircleAsItWas) {
    Session s;
    s.then([] {
        settle(2);
        add_circle(10, 8, 5, false);
        const ObjectRec before = stored(36);
        break_36(15, 8, 15, 8);
        EXPECT_EQ(number_of_objects, 37);
        EXPECT_EQ(std::memcmp(stored(36).b, before.b, sizeof before.b), 0);
    });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

// left1 and left2 are the two edge pieces expected to survive, in world coordinates.
struct RectCase {
    const char* name;
    double x, y, rotation;
    double x1, y1, x2, y2;
    Seg left1, left2;
};
class BreakRectangle : public testing::TestWithParam<RectCase> {};

// A 10 by 10 rectangle, removing clockwise (settle sets direction 1). In the square case the
// points (5, 0) and (10, 5) lie at 270 and 0 degrees about the centre (5, 5). Clockwise from 270
// to 0 sweeps three sides, leaving the bottom's right half and the right side's lower half.
TEST_P(BreakRectangle, TheEdgesSweptBetweenThePointsGo) {
    const RectCase c = GetParam();
    Session s;
    s.then([c] {
        settle(2);
        add_rectangle(c.x, c.y, 10, 10, c.rotation);
        break_36(c.x1, c.y1, c.x2, c.y2);
        expect_deleted(36);
        expect_live_lines({c.left1, c.left2});
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// turned: a quarter turn about (0, 0) puts the rectangle over x -10 to 0 and y 0 to 10, so (0, 5)
// and (-5, 10) lie on its edges.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreakRectangle,
    testing::Values(RectCase{"square", 0, 0, 0, 5, 0, 10, 5, {5, 0, 10, 0}, {10, 0, 10, 5}},
                    RectCase{"off_origin", 3, 2, 0, 8, 2, 13, 7, {8, 2, 13, 2}, {13, 2, 13, 7}},
                    RectCase{"turned", 0, 0, pi / 2, 0, 5, -5, 10, {0, 5, 0, 10}, {0, 10, -5, 10}}),
    [](const auto& i) { return std::string(i.param.name); });

// The points are given far one first: (5, 4) is halfway along (1, 1) to (9, 7), and (2.6, 2.2) is
// a fifth of the way. Record 37 still runs from the line's start to the nearer point, and 39 from
// the farther point to the end.
TEST(BreakLine, ASlantedLineKeepsItsEnds) {
    Session s;
    s.then([] {
        settle(2);
        add_line(1, 1, 9, 7);
        break_36(5, 4, 2.6, 2.2);
        EXPECT_EQ(number_of_objects, 40);
        expect_line(37, {1, 1, 2.6, 2.2});
        expect_gone(38);
        expect_line(39, {5, 4, 9, 7});
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// ---- general position: downward lines, turned curves of unequal radii,
// a turned oblong, negative coordinates ----

namespace {

// Degrees to radians.
constexpr double deg = pi / 180;

// An ellipse turned by rot about its centre; at(t) is its point at
// parameter angle t, worked out from the turned axes.
struct Ell {
    // Centre, the two radii, and the turn in radians.
    double cx, cy, a, b, rot;
    // (a cos t, b sin t) turned by rot about the centre; t = 0 gives (cx + a cos rot, cy + a sin
    // rot).
    double x(double t) const { return cx + a * std::cos(t) * std::cos(rot) - b * std::sin(t) * std::sin(rot); }
    double y(double t) const { return cy + a * std::cos(t) * std::sin(rot) + b * std::sin(t) * std::cos(rot); }
};

// Equal begin and end store a closed ellipse, as the closed cases below use 0 and 0.
std::int16_t add_curve(const Ell& e, double begin, double end, bool clockwise) {
    ObjectRec r = blank_object(ok_ellipse);
    set_rec_f64(r, obj::ref_x, e.cx);
    set_rec_f64(r, obj::ref_y, e.cy);
    set_rec_f64(r, obj::rotation, e.rot);
    set_rec_f64(r, ell::radius1, e.a);
    set_rec_f64(r, ell::radius2, e.b);
    set_rec_f64(r, ell::begin, begin);
    set_rec_f64(r, ell::end, end);
    set_rec_u16(r, ell::flags, clockwise ? ell::clockwise : 0);
    return add_record(r);
}

// remainder maps the difference into -pi to pi, so 350 degrees and -10 degrees, or 2pi and 0,
// count as the same angle.
bool same_angle(double p, double q) { return std::fabs(std::remainder(p - q, 2 * pi)) <= 1e-9; }

struct TurnedCurveCase {
    const char* name;
    Ell e;
    // Radians.
    double begin, end;  // equal for a closed ellipse
    bool clockwise;
    int direction;
    double t1, t2;                                // parameter angles of the two points
    std::vector<std::pair<double, double>> left;  // begin and end of every arc left
};
class BreakTurnedCurve : public testing::TestWithParam<TurnedCurveCase> {};

}  // namespace

// Static so the captureless step can read the case.
TEST_P(BreakTurnedCurve, TheArcsLeftKeepTheCurvesCentreRadiiAndTurn) {
    static TurnedCurveCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle(2);
        objopts->break_opt6 = static_cast<std::int16_t>(c.direction);
        add_curve(c.e, c.begin, c.end, c.clockwise);
        break_36(c.e.x(c.t1), c.e.y(c.t1), c.e.x(c.t2), c.e.y(c.t2));
        expect_deleted(36);
        // Arcs are matched as sets: the order of the records is not checked, only that each
        // expected begin and end appear.
        std::vector<ArcPiece> arcs = live_arcs();
        ASSERT_EQ(arcs.size(), c.left.size());
        for (const auto& [b, e] : c.left) {
            bool found = false;
            for (const ArcPiece& a : arcs) found = found || (same_angle(a.begin, b) && same_angle(a.end, e));
            EXPECT_TRUE(found) << "no arc " << b / deg << " to " << e / deg;
        }
        // From 37, past the deleted source: every live piece must keep the curve's centre, turn,
        // both radii and direction bit.
        for (int i = 37; i < number_of_objects; ++i) {
            const ObjectRec r = stored(i);
            if (!is_live_object(r)) continue;
            EXPECT_NEAR(rec_f64(r, obj::ref_x), c.e.cx, tol);
            EXPECT_NEAR(rec_f64(r, obj::ref_y), c.e.cy, tol);
            EXPECT_NEAR(rec_f64(r, obj::rotation), c.e.rot, tol);
            EXPECT_NEAR(rec_f64(r, ell::radius1), c.e.a, tol);
            EXPECT_NEAR(rec_f64(r, ell::radius2), c.e.b, tol);
            EXPECT_EQ((rec_u16(r, ell::flags) & ell::clockwise) != 0, c.clockwise);
        }
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// The closed ellipse lies about (-7, -3) with radii 6 and 2.5 turned 35
// degrees; the arc about (-4, 6) with radii 5 and 3 turned -50 degrees runs
// from 30 to 250 degrees. Direction 1 takes away what lies clockwise from
// the first point to the second, 0 what lies counter-clockwise.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreakTurnedCurve,
    testing::Values(
        TurnedCurveCase{"ellipse_clockwise_part", {-7, -3, 6, 2.5, 35 * deg}, 0, 0, false, 1, 40 * deg, 200 * deg,
                        {{40 * deg, 200 * deg}}},
        TurnedCurveCase{"ellipse_counter_clockwise_part", {-7, -3, 6, 2.5, 35 * deg}, 0, 0, false, 0, 40 * deg,
                        200 * deg, {{200 * deg, 40 * deg}}},
        TurnedCurveCase{"ellipse_points_reversed", {-7, -3, 6, 2.5, 35 * deg}, 0, 0, false, 1, 200 * deg, 40 * deg,
                        {{200 * deg, 40 * deg}}},
        // Clockwise from 80 to 160 degrees sweeps both ends of the arc.
        TurnedCurveCase{"arc_clockwise_part", {-4, 6, 5, 3, -50 * deg}, 30 * deg, 250 * deg, false, 1, 80 * deg,
                        160 * deg, {{80 * deg, 160 * deg}}},
        TurnedCurveCase{"arc_counter_clockwise_part", {-4, 6, 5, 3, -50 * deg}, 30 * deg, 250 * deg, false, 0,
                        80 * deg, 160 * deg, {{30 * deg, 80 * deg}, {160 * deg, 250 * deg}}},
        TurnedCurveCase{"arc_points_reversed", {-4, 6, 5, 3, -50 * deg}, 30 * deg, 250 * deg, false, 1, 160 * deg,
                        80 * deg, {{30 * deg, 80 * deg}, {160 * deg, 250 * deg}}},
        // A clockwise arc from 30 down through 0 to 250 degrees; clockwise
        // from 350 to 280 is its middle.
        TurnedCurveCase{"clockwise_arc", {-4, 6, 5, 3, -50 * deg}, 30 * deg, 250 * deg, true, 1, 350 * deg,
                        280 * deg, {{30 * deg, 350 * deg}, {280 * deg, 250 * deg}}}),
    [](const auto& i) { return std::string(i.param.name); });

namespace {

// Used as the test name suffix.
struct DownLineCase {
    const char* name;
    Seg line;
    double t1, t2;  // where the points lie along the line
};
class BreakLineAnyWay : public testing::TestWithParam<DownLineCase> {};

}  // namespace

TEST_P(BreakLineAnyWay, ThePiecesKeepTheLinesEndsAndDirection) {
    static DownLineCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle(2);
        const Seg l = c.line;
        add_line(l.x1, l.y1, l.x2, l.y2);
        // The point at fraction t along the line, start at 0 and end at 1.
        auto at = [&](double t) { return std::pair{l.x1 + t * (l.x2 - l.x1), l.y1 + t * (l.y2 - l.y1)}; };
        const auto [x1, y1] = at(c.t1);
        const auto [x2, y2] = at(c.t2);
        break_36(x1, y1, x2, y2);
        // The pieces follow the line's own direction, so the smaller t bounds the first piece
        // whatever order the points came in.
        const double near = std::min(c.t1, c.t2), far = std::max(c.t1, c.t2);
        EXPECT_EQ(number_of_objects, 40);
        expect_deleted(36);
        expect_line(37, {l.x1, l.y1, at(near).first, at(near).second});
        expect_gone(38);
        expect_line(39, {at(far).first, at(far).second, l.x2, l.y2});
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// The cases cover leftward, downward and vertical lines, with the points given either way round.
INSTANTIATE_TEST_SUITE_P(Cases, BreakLineAnyWay,
                         testing::Values(DownLineCase{"down_left", {-3, 5, -9, -7}, 0.25, 0.75},
                                         DownLineCase{"down_left_reversed", {-3, 5, -9, -7}, 0.75, 0.25},
                                         DownLineCase{"up_left", {2, -6, -6, -2}, 0.875, 0.5},
                                         DownLineCase{"straight_down", {-4, 3, -4, -9}, 0.5, 0.125}),
                         [](const auto& i) { return std::string(i.param.name); });

namespace {

// Used as the test name suffix.
struct TurnedRectCase {
    const char* name;
    double w, h;            // the oblong's sides
    double u1, v1, u2, v2;  // the two points in its own frame
    int direction;
    std::vector<Seg> left;  // in the oblong's own frame
};
class BreakTurnedOblong : public testing::TestWithParam<TurnedRectCase> {};

}  // namespace

// The oblongs lie at (-8, -5) turned 30 degrees; each edge piece goes when
// its middle, seen from the oblong's centre, lies in the sector swept from
// the first point to the second.
TEST_P(BreakTurnedOblong, ThePiecesSweptAboutTheCentreGo) {
    // Static so the captureless step can read the case.
    static TurnedRectCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle(2);
        objopts->break_opt6 = static_cast<std::int16_t>(c.direction);
        // The oblong's frame: u along its first side and v across, both from its corner (x0, y0),
        // turned 30 degrees.
        const double x0 = -8, y0 = -5, cs = std::cos(pi / 6), sn = std::sin(pi / 6);
        auto wx = [&](double u, double v) { return x0 + u * cs - v * sn; };
        auto wy = [&](double u, double v) { return y0 + u * sn + v * cs; };
        add_rectangle(x0, y0, c.w, c.h, pi / 6);
        break_36(wx(c.u1, c.v1), wy(c.u1, c.v1), wx(c.u2, c.v2), wy(c.u2, c.v2));
        expect_deleted(36);
        // The deleted source is skipped; only the surviving edge pieces are compared.
        const std::vector<Seg> got = live_lines(37);
        EXPECT_EQ(got.size(), c.left.size());
        for (const Seg& w : c.left) {
            const Seg world{wx(w.x1, w.y1), wy(w.x1, w.y1), wx(w.x2, w.y2), wy(w.x2, w.y2)};
            bool found = false;
            // Either direction matches, since a piece may be stored from either end.
            for (const Seg& g : got) found = found || same_seg(g, world, true);
            EXPECT_TRUE(found) << "no edge piece (" << w.x1 << "," << w.y1 << ")-(" << w.x2 << "," << w.y2 << ")";
        }
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// 6 by 4, broken at (2, 0) and (6, 1): about the centre (3, 2) the points lie
// at 273.4 and 11.6 degrees of the drawing. 10 by 2, broken at (2, 0) and
// (7, 2): about (5, 1) they lie at 228.4 and 56.6 degrees; the bottom's left
// piece (224), the top's left piece (176) and the left side (210) lie
// between them.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreakTurnedOblong,
    testing::Values(TurnedRectCase{"clockwise_part", 6, 4, 2, 0, 6, 1, 1, {{2, 0, 6, 0}, {6, 0, 6, 1}}},
                    TurnedRectCase{"counter_clockwise_part", 6, 4, 2, 0, 6, 1, 0,
                                   {{0, 0, 2, 0}, {6, 1, 6, 4}, {6, 4, 0, 4}, {0, 4, 0, 0}}},
                    TurnedRectCase{"long_and_narrow", 10, 2, 2, 0, 7, 2, 1,
                                   {{2, 0, 10, 0}, {10, 0, 10, 2}, {10, 2, 7, 2}}}),
    [](const auto& i) { return std::string(i.param.name); });

// ---- short of memory ----

TEST(BreakMemory, NoMemoryAtTheStartGivesItsErrorAndStartsNothing) {
    // The first allocation after the palette is open fails, so the break command cannot start.
    // Error 12 is shown, constnum stays 0 and no record is added.
    Session s;
    s.then([] {
        settle(2);
        add_line(ox, oy, ox + 10, oy);
        answers().expect(alert_text(tbl_errors, 12));
    });
    open_palette(s);
    // Set only after the palette has opened, so the failure falls on what pressing the square
    // allocates, not on the palette.
    s.then([] { plat::fail_next_allocations(1); });
    press_break(s);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(constnum, 0);
        EXPECT_EQ(number_of_objects, 37);
    });
    EXPECT_EQ(s.run(), 0);
}

// Deleting the source with links prepared and the next allocation failing: del_obj returns 0,
// errors 11 and 122 are shown in that order, and record 36 stays live and whole.
TEST(BreakMemory, ASourceThatCannotBeKeptForUndoStaysWhole) {
    Session s;
    s.then([] {
        settle(2);
        add_line(ox, oy, ox + 10, oy);
        // The same preparation break_36 makes, plus the group link, each of which must succeed
        // before the failing delete.
        cut_release();
        ASSERT_EQ(link_init(), 1);
        ASSERT_EQ(cut_grp_link(), 1);
        answers().expect(alert_text(tbl_errors, 11));
        answers().expect(alert_text(tbl_errors, 122));
        plat::fail_next_allocations(1);
        // The arguments are passed as the command would; the zero return is the result under test.
        EXPECT_EQ(del_obj(36, 0, 1), 0);
        EXPECT_TRUE(answers().done());
        expect_line(36, {ox, oy, ox + 10, oy});
    });
    EXPECT_EQ(s.run(), 0);
}
