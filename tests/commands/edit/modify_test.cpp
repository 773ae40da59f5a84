// The Modify command's choices on the current object, turning objects end
// for end, and moving and stretching as operation 14, worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>
#include <vector>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "commands/edit/modify.h"
#include "commands/edit/move_stretch.h"
#include "display/graphics_unit.h"
#include "display/selection_display.h"
#include "platform/core/clock.h"
#include "platform/core/memory.h"
#include "platform/ui/events.h"
#include "tests/support/session.h"
#include "store/fences.h"
#include "store/geometry.h"
#include "store/object_snap.h"
#include "store/object_walk.h"
#include "store/undo.h"
#include "tests/store/drawing_fixture.h"

using namespace drav;

namespace {

constexpr double pi = std::numbers::pi;

// Polls answered from a list: a point, a key, and whether it is a click.
struct Poll {
    double x, y;
    int key;
    bool click;
};
// These are function-local statics, so the capture-free lambdas installed in SetUp can reach them;
// each test clears them in SetUp.
std::deque<Poll>& polls() {
    static std::deque<Poll> p;
    return p;
}
std::vector<char>& given_keys() {
    static std::vector<char> k;
    return k;
}
// Counts calls to the message line's clear.
int cleared_messages = 0;
// Each shown message as its (table, index) pair, in the order shown.
std::vector<std::pair<int, int>>& shown_messages() {
    static std::vector<std::pair<int, int>> m;
    return m;
}

class Modify : public drav::test::Drawing {
protected:
    // Installs the modify commands and a get_point that answers from polls(). A poll beyond the
    // list sets quit and returns 0, so a command never waits on input the test did not plan. Keys
    // that commands pass on go to given_keys(), and the message line's calls are recorded. The
    // test starts idle.
    void SetUp() override {
        Drawing::SetUp();
        install_modify_commands();
        polls().clear();
        given_keys().clear();
        cleared_messages = 0;
        shown_messages().clear();
        LoopServices s;
        s.get_point = [](double* x, double* y, int) {
            if (polls().empty()) {
                quit = 1;  // a poll the test did not plan ends the command
                return 0;
            }
            const Poll p = polls().front();
            polls().pop_front();
            *x = p.x;
            *y = p.y;
            // accepted reports a click to the command, as the command loop would set it.
            accepted = p.click ? 1 : 0;
            // A click registers its point, as the command loop's does.
            if (p.click) {
                zpos_x = p.x;
                zpos_y = p.y;
            }
            // The poll's key is the return value, with 0 for none; the tests use 27 for Escape and
            // 'Q' for quit.
            return p.key;
        };
        s.give_key = [](char k) { given_keys().push_back(k); };
        set_loop_services(s);
        MessageLine line;
        line.clear = [] { ++cleared_messages; };
        line.show = [](int table, int index) { shown_messages().emplace_back(table, index); };
        set_message_line(line);
        setidle(1);
    }
    // Empty services and an empty message line are put back so no later test calls these lambdas.
    // Group mode and fences are cleared before the drawing itself is torn down.
    void TearDown() override {
        set_loop_services(LoopServices{});
        set_message_line(MessageLine{});
        macgroup = 0;
        free_fences();
        Drawing::TearDown();
    }
    // Stores rec as the current, drawn object.
    std::int16_t current(const ObjectRec& rec) {
        const auto n = static_cast<std::int16_t>(store(rec));
        put_on_screen(n, 1);
        indx = n;
        return n;
    }
    // Every object stored so far becomes a group member, in group mode.
    static void group_all() {
        macgroup = 1;
        // Every stored slot from first_object_slot up to number_of_objects joins the group, and
        // set_group_limits runs after all of them are in.
        for (int i = first_object_slot; i < number_of_objects; ++i) put_in_group(i, 1);
        set_group_limits();
    }
    static ObjectRec rectangle(double x, double y, double w, double h) {
        ObjectRec r = object(ok_rect, x, y);
        set_rec_f64(r, rect::width, w);
        set_rec_f64(r, rect::height, h);
        return r;
    }
    // Compares every field of the saved operation exactly, doubles with EXPECT_DOUBLE_EQ.
    static void expect_saved(std::int16_t code, double r1, double r2, double r3, double r4, int b1, int b2) {
        const SavedOperation s = saved_operation();
        EXPECT_EQ(s.code, code);
        EXPECT_DOUBLE_EQ(s.r1, r1);
        EXPECT_DOUBLE_EQ(s.r2, r2);
        EXPECT_DOUBLE_EQ(s.r3, r3);
        EXPECT_DOUBLE_EQ(s.r4, r4);
        EXPECT_EQ(s.b1, b1);
        EXPECT_EQ(s.b2, b2);
    }
    // Checks a line's reference point and its offset (dx, dy) to within 1e-9.
    static void expect_line(int n, double x, double y, double dx, double dy) {
        const ObjectRec r = record(n);
        EXPECT_NEAR(rec_f64(r, obj::ref_x), x, 1e-9);
        EXPECT_NEAR(rec_f64(r, obj::ref_y), y, 1e-9);
        EXPECT_NEAR(rec_f64(r, line::dx), dx, 1e-9);
        EXPECT_NEAR(rec_f64(r, line::dy), dy, 1e-9);
    }
};

}  // namespace

// ---- Turning end for end ----

struct SwapCase {
    const char* what;
    // Each case builds a fresh record, so one case cannot affect the next.
    ObjectRec (*make)();
    // What the turned record must hold: offsets and values.
    std::vector<std::pair<int, double>> f64;
    std::vector<std::pair<int, float>> f32;
    // -1 means that the case checks no flags word.
    int flags_at = -1;
    std::uint16_t flags = 0;
};

namespace {
// A bare object record of the given kind, colour 7 on level 1, with its reference point placed at
// (x, y).
ObjectRec plain(int kind, double x, double y) {
    ObjectRec r{};
    set_rec_u16(r, o_word0, rk_object);
    set_obj_kind_colour(r, kind, 7);
    r.b[obj::level] = 1;
    set_init(x, y, r);
    return r;
}
ObjectRec make_line() {
    ObjectRec r = plain(ok_line, 1, 2);
    set_rec_f64(r, line::dx, 3);
    set_rec_f64(r, line::dy, 4);
    return r;
}
// A counterclockwise quarter arc of radius 2 centred at (5, 6), with its flags 0.
ObjectRec make_arc() {
    ObjectRec r{};
    set_rec_u16(r, o_word0, rk_object);
    set_obj_kind_colour(r, ok_ellipse, 7);
    r.b[obj::level] = 1;
    set_init(5, 6, r);
    set_rec_f64(r, ell::radius1, 2);
    set_rec_f64(r, ell::radius2, 2);
    set_rec_f64(r, ell::begin, 0);
    set_rec_f64(r, ell::end, pi / 2);
    set_rec_u16(r, ell::flags, 0);
    return r;
}
// A curve from (0, 0) with controls (1, 2) and (3, 2) ending at (4, 0), every point stored as an
// offset from the reference.
ObjectRec make_bezier() {
    ObjectRec r{};
    set_rec_u16(r, o_word0, rk_object);
    set_obj_kind_colour(r, ok_bezier, 7);
    r.b[obj::level] = 1;
    set_init(0, 0, r);
    set_rec_f64(r, bez::c1x, 1);
    set_rec_f64(r, bez::c1y, 2);
    set_rec_f64(r, bez::c2x, 3);
    set_rec_f64(r, bez::c2y, 2);
    set_rec_f64(r, bez::endx, 4);
    set_rec_f64(r, bez::endy, 0);
    return r;
}
ObjectRec make_text() {
    ObjectRec r = plain(ok_text, 0, 0);
    set_rec_f32(r, text::char_width, 1);
    set_rec_f32(r, text::char_height, 2);
    // The character count sits above the lowest bit of text::info.
    set_rec_u16(r, text::info, static_cast<std::uint16_t>(3 << 1));  // three characters
    return r;
}
}  // namespace

// Each kind's start moves to its old end. The line's reference goes to (1, 2) + (3, 4) = (4, 6)
// and its offset is negated. The arc exchanges begin and end and sets the clockwise flag, so the
// same quarter is traced the other way. The curve's points are taken from (4, 0): the old second
// control (3, 2) becomes the first, at (-1, 2), and the old first becomes (-3, 2).
TEST_F(Modify, SwappingTurnsEachKindEndForEndAndTwiceGivesItBack) {
    const SwapCase cases[] = {
        {"line (1,2)+(3,4)", make_line, {{obj::ref_x, 4}, {obj::ref_y, 6}, {line::dx, -3}, {line::dy, -4}}, {}},
        {"arc 0..pi/2", make_arc,
         {{obj::ref_x, 5}, {obj::ref_y, 6}, {ell::begin, pi / 2}, {ell::end, 0}}, {}, ell::flags, ell::clockwise},
        {"curve to (4,0)", make_bezier,
         {{obj::ref_x, 4}, {obj::ref_y, 0}, {bez::c1x, -1}, {bez::c1y, 2}, {bez::c2x, -3}, {bez::c2y, 2},
          {bez::endx, -4}, {bez::endy, 0}},
         {}},
        // 1 x 2 characters, three of them: (1 * (4.5 - 0.5), 2).
        {"text of three", make_text, {{obj::ref_x, 4}, {obj::ref_y, 2}, {obj::rotation, pi}}, {}},
    };
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ObjectRec before = c.make();
        ObjectRec r = before;
        swap_object(r);
        for (auto [off, v] : c.f64) EXPECT_NEAR(rec_f64(r, off), v, 1e-9) << "offset " << off;
        if (c.flags_at >= 0) {
            EXPECT_EQ(rec_u16(r, c.flags_at), c.flags);
        }
        swap_object(r);
        // The offsets 80 to 120 hold the kind-specific doubles; the stretch test below reads dx or
        // width at 80 and dy or height at 88. After two swaps every one of them must be back.
        for (int off : {obj::ref_x, obj::ref_y, 80, 88, 96, 104, 112, 120})
            EXPECT_NEAR(rec_f64(r, off), rec_f64(before, off), 1e-9) << "offset " << off << " back";
        // Rotation is compared modulo 2 pi, since two half turns add up to 2 pi rather than 0.
        EXPECT_NEAR(std::remainder(rec_f64(r, obj::rotation) - rec_f64(before, obj::rotation), 2 * pi), 0, 1e-9);
        if (c.flags_at >= 0) {
            EXPECT_EQ(rec_u16(r, c.flags_at), rec_u16(before, c.flags_at));
        }
    }
}

TEST_F(Modify, SwappingATurnedRectangleMakesTheOppositeCornerItsReference) {
    ObjectRec r = rectangle(2, 1, 4, 2);
    set_rec_f64(r, obj::rotation, pi / 2);
    swap_object(r);
    // (4, 2) turned a quarter is (-2, 4): the far corner (0, 5).
    EXPECT_NEAR(rec_f64(r, obj::ref_x), 0, 1e-9);
    EXPECT_NEAR(rec_f64(r, obj::ref_y), 5, 1e-9);
    // The rotation gains a half turn, pi / 2 + pi, while the width stays 4.
    EXPECT_NEAR(rec_f64(r, obj::rotation), 1.5 * pi, 1e-9);
    EXPECT_DOUBLE_EQ(rec_f64(r, rect::width), 4);
}

// ---- Delete, previous and next ----

TEST_F(Modify, DeleteIsOperation21KeepsTheMessageAndIdleAndUndoBringsTheSameIndexBack) {
    // A line stored first means the deleted object is not the only one in the drawing.
    current(line(0, 0, 1, 1));
    const std::int16_t n = current(line(2, 3, 1, -1));
    const ObjectRec before = record(n);
    // Choice 7 deletes the current object. It is recorded as op_delete with b1 = 1, and a second
    // undo deletes it again.
    modify_objects(7);
    expect_saved(op_delete, 0, 0, 0, 0, 1, 0);
    EXPECT_FALSE(is_live_object(record(n)));
    EXPECT_EQ(cleared_messages, 0) << "the message stays";
    EXPECT_EQ(getidle(), 1);
    do_undo();
    EXPECT_TRUE(same(record(n), before));
    do_undo();
    EXPECT_FALSE(is_live_object(record(n)));
}

// Choice 12 steps back and 13 steps forward, each wrapping round: from b, 12 gives a, 12 again
// wraps to c, and 13 wraps to a. While a command runs (idle 0), neither choice moves indx; each
// passes its key, '<' or '>', on instead.
TEST_F(Modify, PreviousAndNextStepTheCurrentObjectWhenIdleAndQueueKeysWhileACommandRuns) {
    const std::int16_t a = current(line(0, 0, 1, 1));
    const std::int16_t b = current(line(5, 0, 1, 1));
    const std::int16_t c = current(line(9, 0, 1, 1));
    indx = b;
    modify_objects(12);
    EXPECT_EQ(indx, a);
    modify_objects(12);
    EXPECT_EQ(indx, c) << "wraps to the last";
    modify_objects(13);
    EXPECT_EQ(indx, a) << "wraps to the first";
    EXPECT_TRUE(given_keys().empty());
    setidle(0);
    modify_objects(12);
    modify_objects(13);
    EXPECT_EQ(indx, a);
    EXPECT_EQ(given_keys(), (std::vector<char>{'<', '>'}));
}

TEST_F(Modify, GroupUndeleteBringsBackDeletedMembersOnlyAndEndsWithTheSelectTool) {
    const std::int16_t a = current(line(0, 0, 1, 1));
    const std::int16_t b = current(line(5, 0, 1, 1));
    const std::int16_t c = current(line(9, 0, 1, 1));
    macgroup = 1;
    put_in_group(a, 1);
    put_in_group(b, 1);
    set_group_limits();
    // Deleting through the operation while in group mode deletes the members a and b and sets
    // grpdelok.
    do_operation(op_delete, 0, 0, 0, 0, 1, 0);
    EXPECT_EQ(grpdelok, 1);
    get_info(c);
    delete_object(c, 0);  // not a member: stays deleted
    // Set to 9 so the check below shows that group(8) itself puts addnum at 2.
    addnum = 9;
    // Choice 8 brings back the deleted members only, clears grpdelok and counts the two members
    // back into the group.
    group(8);
    EXPECT_TRUE(is_live_object(record(a)));
    EXPECT_TRUE(is_live_object(record(b)));
    EXPECT_FALSE(is_live_object(record(c)));
    EXPECT_EQ(grpdelok, 0);
    EXPECT_EQ(addnum, 2);
    EXPECT_EQ(objs_in_grp, 2);
}

// ---- Moving and stretching ----

TEST_F(Modify, MovingALineIsOperation14AndUndoRestoresItsBytes) {
    const std::int16_t n = current(line(0, 0, 4, 0));
    const ObjectRec before = record(n);
    // The vector (3, 2) lands in r1, r2 and the last two arguments in b1 and b2. With b1 at 0 the
    // whole line moves and keeps its offset.
    stretch_group(3, 2, 0, 1);
    expect_saved(op_move, 3, 2, 0, 0, 0, 1);
    expect_line(n, 3, 2, 4, 0);
    do_undo();
    EXPECT_TRUE(same(record(n), before));
    do_undo();
    expect_line(n, 3, 2, 4, 0);
}

struct FenceCase {
    const char* what;
    double fx, fy, fdx, fdy;  // the fence, as drawn
    double vx, vy;            // the stretch
    bool rect;                // a rectangle (0,0) 10 x 4, else the line (0,0)+(10,0)
    double x, y, a, b;        // reference point and (dx, dy) or (width, height) after
};

// The fence (8, -1) of 4 by 2 spans x 8..12 and y -1..1. Only a point inside it moves by (2, 3):
// the end (10, 0) gives an offset of (12, 3), while fencing both ends moves the line to (2, 3).
// The edge counts; an end 1e-7 outside still moves, one 1e-6 outside does not. For the rectangle,
// fencing the far corner (10, 4) grows it to 12 by 5. Fencing the reference corner moves it to (2,
// 1) and shrinks it to 8 by 3.
TEST_F(Modify, AStretchMovesOnlyThePointsInsideTheFences) {
    const FenceCase cases[] = {
        {"line end in the fence", 8, -1, 4, 2, 2, 3, false, 0, 0, 12, 3},
        {"fence drawn backwards", 12, 1, -4, -2, 2, 3, false, 0, 0, 12, 3},
        {"both ends: whole", -1, -1, 12, 2, 2, 3, false, 2, 3, 10, 0},
        {"neither end", 3, -1, 4, 2, 2, 3, false, 0, 0, 10, 0},
        {"end on the fence edge", 10, -1, 4, 2, 2, 3, false, 0, 0, 12, 3},
        {"end 1e-7 outside", 10 + 1e-7, -1, 4, 2, 2, 3, false, 0, 0, 12, 3},
        {"end 1e-6 outside", 10 + 1e-6, -1, 4, 2, 2, 3, false, 0, 0, 10, 0},
        {"rectangle far corner", 9, 3, 2, 2, 2, 1, true, 0, 0, 12, 5},
        {"rectangle reference corner", -1, -1, 2, 2, 2, 1, true, 2, 1, 8, 3},
    };
    for (const FenceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty drawing with no fences and no group mode.
        macgroup = 0;
        free_fences();
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        const std::int16_t n = current(c.rect ? rectangle(0, 0, 10, 4) : line(0, 0, 10, 0));
        group_all();
        gfnce_link(c.fx, c.fy, c.fdx, c.fdy, 0);
        // The last two arguments 1, 1 make this a stretch by the fences rather than a move.
        stretch_group(c.vx, c.vy, 1, 1);
        const ObjectRec r = record(n);
        EXPECT_NEAR(rec_f64(r, obj::ref_x), c.x, 1e-9);
        EXPECT_NEAR(rec_f64(r, obj::ref_y), c.y, 1e-9);
        EXPECT_NEAR(rec_f64(r, 80), c.a, 1e-9);
        EXPECT_NEAR(rec_f64(r, 88), c.b, 1e-9);
    }
}

// A linear dimension's ends and its text point move by the fence; the
// dimension line and the text stay where they were unless fenced.
TEST_F(Modify, AStretchedDimensionKeepsItsUnfencedLineAndTextInPlace) {
    // Once the second point of the aligned case moves to (6, 4), it lies (5, 3) from (1, 1);
    // sqrt(34) is that length and scales the expected depth and position along.
    const double r34 = std::sqrt(34.0);
    struct {
        const char* what;
        std::uint16_t mode;
        double x, y, sx, sy, depth, along;  // as stored
        double fx, fy;                      // a 1 x 1 fence's lower left corner
        double vx, vy;
        double want[6];  // ref x, y, second x, y, depth, along
    } const cases[] = {
        // Measured upward: (-3, -2) to (-2, 3), its line at x = -5 and the
        // text 2.5 up it; the first point moves by (1, -2).
        {"vertical, first point", ldim::vertical, -3, -2, 1, 5, -2, 2.5, -3.5, -2.5, 1, -2, {-2, -4, 0, 7, -3, 4.5}},
        // (1, 1) to (4, 5), 2 off it and 1.5 along: the text point (0.3, 3.4)
        // seen from the second point moved to (6, 4).
        {"aligned, second point", 0, 1, 1, 3, 4, 2, 1.5, 3.5, 4.5, 2, -1,
         {1, 1, 5, 3, 14.1 / r34, 3.7 / r34}},
        // Horizontal at (2, -6) to (6, -9), its line 1 below: the text point
        // (3, -7) alone moves by (-2, -1.5).
        {"horizontal, text point", ldim::horizontal, 2, -6, 4, -3, -1, 1, 2.5, -7.5, -2, -1.5,
         {2, -6, 4, -3, -2.5, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        macgroup = 0;
        free_fences();
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        ObjectRec d = object(ok_lindim, c.x, c.y);
        set_rec_f64(d, ldim::second_x, c.sx);
        set_rec_f64(d, ldim::second_y, c.sy);
        set_rec_f64(d, ldim::offset, c.depth);
        set_rec_f64(d, ldim::text_pos, c.along);
        set_rec_u16(d, ldim::mode, c.mode);
        const std::int16_t n = current(d);
        group_all();
        // A 1 by 1 fence holding just the one point the case moves.
        gfnce_link(c.fx, c.fy, 1, 1, 0);
        stretch_group(c.vx, c.vy, 1, 1);
        const ObjectRec r = record(n);
        // The field order matches the order of want.
        const int fields[] = {obj::ref_x, obj::ref_y, ldim::second_x, ldim::second_y, ldim::offset, ldim::text_pos};
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(rec_f64(r, fields[k]), c.want[k], 1e-9) << "field " << k;
    }
}

// The circle at (30, 30) lies outside the fence yet moves by the full (2, 3), while the line only
// stretches its fenced end. The fence follows the vector, and undo puts the line, the circle and
// the fence back together.
TEST_F(Modify, TheFencesFollowAStretchAndItsUndoAndACircleMovesWhole) {
    const std::int16_t n = current(line(0, 0, 10, 0));
    ObjectRec circle = object(ok_ellipse, 30, 30);
    set_rec_f64(circle, ell::radius1, 1);
    set_rec_f64(circle, ell::radius2, 1);
    const std::int16_t c = current(circle);
    group_all();
    gfnce_link(8, -1, 4, 2, 0);
    stretch_group(2, 3, 1, 1);
    expect_line(n, 0, 0, 12, 3);
    EXPECT_DOUBLE_EQ(rec_f64(record(c), obj::ref_x), 32);
    EXPECT_DOUBLE_EQ(rec_f64(record(c), obj::ref_y), 33);
    ASSERT_NE(grpfnce, nullptr);
    // (8,-1)-(12,1) moved by (2,3).
    EXPECT_DOUBLE_EQ(grpfnce->x, 10);
    EXPECT_DOUBLE_EQ(grpfnce->y, 2);
    EXPECT_DOUBLE_EQ(grpfnce->x + grpfnce->dx, 14);
    EXPECT_DOUBLE_EQ(grpfnce->y + grpfnce->dy, 4);
    do_undo();
    expect_line(n, 0, 0, 10, 0);
    EXPECT_DOUBLE_EQ(rec_f64(record(c), obj::ref_x), 30);
    EXPECT_DOUBLE_EQ(grpfnce->x, 8);
}

TEST_F(Modify, AStretchThatCollapsesALineDeletesItAsItWasAndUndoBringsItBack) {
    const std::int16_t n = current(line(0, 0, 10, 0));
    const ObjectRec before = record(n);
    group_all();
    gfnce_link(8, -1, 4, 2, 0);
    // (-10, 0) carries the end (10, 0) onto the start, leaving a line of zero length.
    stretch_group(-10, 0, 1, 1);
    const ObjectRec gone = record(n);
    EXPECT_FALSE(is_live_object(gone));
    EXPECT_EQ(rec_kind(gone), rk_object) << "deleted, not emptied";
    EXPECT_DOUBLE_EQ(rec_f64(gone, line::dx), 10) << "the geometry stays";
    do_undo();
    EXPECT_TRUE(same(record(n), before));
    do_undo();
    EXPECT_FALSE(is_live_object(record(n)));
}

// Rebuilding the group with clear_group and then group_all discards the saved stretch. Undo then
// changes nothing and the saved code reads 0.
TEST_F(Modify, AfterTheGroupIsBuiltAnewTheStretchIsNotTakenBackWhole) {
    const std::int16_t n = current(line(0, 0, 10, 0));
    group_all();
    gfnce_link(8, -1, 4, 2, 0);
    stretch_group(2, 3, 1, 1);
    expect_line(n, 0, 0, 12, 3);
    clear_group();  // Group > New
    group_all();
    do_undo();
    expect_line(n, 0, 0, 12, 3);
    EXPECT_EQ(saved_operation().code, 0);
}

// With move_opt 1 the stretch vector runs from the handle (10, 0) to the click (12, 3). Lock 0
// keeps (2, 3), lock 1 keeps only (2, 0) and lock 2 only (0, 3). Only the fenced end moves, the
// handle moves by the vector, and the pivot stays put.
TEST_F(Modify, TheStretchVectorRunsFromTheHandleAndFollowsTheLock) {
    struct {
        std::int16_t lock;
        double x, y, a, b;
    } const cases[] = {{0, 0, 0, 12, 3}, {1, 0, 0, 12, 0}, {2, 0, 0, 10, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lock);
        free_fences();
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        const std::int16_t n = current(line(0, 0, 10, 0));
        group_all();
        gfnce_link(8, -1, 4, 2, 0);
        objopts->move_opt = 1;
        objopts->lock_mode = c.lock;
        setgroupitem(n);  // the group has its markers, as a build leaves it
        set_oghandle(10, 0);
        set_ogpivot(0, 0);
        // The first poll is a pointer position without a click; the second is the click that ends
        // the vector.
        polls() = {{11, 2, 0, false}, {12, 3, 0, true}};
        move_group();
        expect_line(n, c.x, c.y, c.a, c.b);
        const SavedOperation s = saved_operation();
        EXPECT_EQ(s.code, op_move);
        EXPECT_EQ(s.b1, 1) << "a stretch";
        double hx = 0, hy = 0, px = 0, py = 0;
        get_oghandle(&hx, &hy);
        get_ogpivot(&px, &py);
        EXPECT_DOUBLE_EQ(hx, 10 + s.r1);
        EXPECT_DOUBLE_EQ(hy, s.r2);
        EXPECT_DOUBLE_EQ(px, 0) << "a stretch leaves the pivot";
    }
}

TEST_F(Modify, EscapeOrQuitDuringTheStretchVectorChangesNothing) {
    // Each key is given at the first poll, before any click. Each pass adds one more line, and
    // only that line is checked.
    for (int key : {27, static_cast<int>('Q')}) {
        const std::int16_t n = current(line(0, 0, 10, 0));
        const ObjectRec before = record(n);
        group_all();
        gfnce_link(8, -1, 4, 2, 0);
        objopts->move_opt = 1;
        set_oghandle(10, 0);
        set_ogpivot(0, 0);
        polls() = {{11, 2, key, false}};
        move_group();
        EXPECT_TRUE(same(record(n), before));
        EXPECT_EQ(saved_operation().code, 0);
    }
}

TEST_F(Modify, AFenceThatCannotBeKeptIsReportedAndNotAdded) {
    // The fence's storage cannot be allocated, so an alert is expected and grpfnce stays null.
    plat::fail_next_allocations();
    drav::test::answers().expect("");
    gfnce_link(0, 0, 1, 1, 0);
    EXPECT_EQ(grpfnce, nullptr);
}

// Choice 10 edits the handle, starting from (2, 0) on a line at the origin. The session posts a
// mouse press while the command runs; that press is dropped, and the planned click at (5, 5) is
// taken. That click places both the handle and the pivot. It is recorded as r1, r2 = (3, 5), the
// handle's shift, with r3, r4 = (5, 5). The stored handle location becomes 0 with offset (5, 5),
// and undo brings back both points and the stored offset.
TEST_F(Modify, TheHandleEditIgnoresAClickInsideTheWaitAndTakesTheNextOne) {
    ObjectRec r = line(0, 0, 4, 0);
    set_rec_f64(r, obj::handle_x, 2);
    const std::int16_t n = current(r);
    nullohp();
    showonoff(n, 1);
    double hx = 0, hy = 0, px = 0, py = 0;
    get_oghandle(&hx, &hy);
    get_ogpivot(&px, &py);
    ASSERT_EQ(hx, 2);
    ASSERT_EQ(hy, 0);
    ASSERT_EQ(px, 0);
    ASSERT_EQ(py, 0);
    // The first poll only places the marker; the click after the wait is taken.
    polls() = {{1, 1, 0, true}, {5, 5, 0, true}};
    bool clicked_in_wait = false;
    drav::test::Session s;
    s.then([&] {
        plat::EventRecord e;
        e.what = plat::mouseDown;
        // The press is stamped with the current tick count.
        e.when = plat::ticks();
        plat::post_event(e);
        clicked_in_wait = true;
    });
    // The session's step runs while modify_objects(10) is in progress.
    s.drive([] { modify_objects(10); });
    EXPECT_TRUE(clicked_in_wait);
    plat::EventRecord left;
    EXPECT_FALSE(plat::event_avail(plat::mDownMask, &left)) << "the click in the wait is dropped";
    EXPECT_TRUE(polls().empty());
    expect_saved(op_handle, 3, 5, 5, 5, 0, 1);
    get_oghandle(&hx, &hy);
    get_ogpivot(&px, &py);
    EXPECT_EQ(hx, 5);
    EXPECT_EQ(hy, 5);
    EXPECT_EQ(px, 5);
    EXPECT_EQ(py, 5);
    ObjectRec after = record(n);
    EXPECT_EQ(rec_handle_location(after), 0);
    EXPECT_DOUBLE_EQ(rec_f64(after, obj::handle_x), 5);
    EXPECT_DOUBLE_EQ(rec_f64(after, obj::handle_y), 5);
    do_undo();
    get_oghandle(&hx, &hy);
    get_ogpivot(&px, &py);
    EXPECT_EQ(hx, 2);
    EXPECT_EQ(hy, 0);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
    after = record(n);
    EXPECT_DOUBLE_EQ(rec_f64(after, obj::handle_x), 2);
    EXPECT_DOUBLE_EQ(rec_f64(after, obj::handle_y), 0);
}

// A move started by pressing on the group and dragging takes the dragged
// displacement, never the stretch vector, whatever the move tool's option.
TEST_F(Modify, AMoveFromAPressOnTheGroupNeverAsksForTheStretchVector) {
    const std::int16_t n = current(line(1, 2, 10, 3));
    const ObjectRec before = record(n);
    group_all();
    gfnce_link(8, -1, 4, 6, 0);
    objopts->move_opt = 1;
    set_oghandle(11, 5);
    set_ogpivot(1, 2);
    polls() = {{13, 9, 0, true}};
    // Set only for this call and cleared at once, so it cannot reach the next test.
    movehandle = 1;
    move_group();
    movehandle = 0;
    // The drag's prompt (403/12), not the stretch vector's (403/31).
    ASSERT_FALSE(shown_messages().empty());
    EXPECT_EQ(shown_messages().front(), std::make_pair(403, 12));
    const SavedOperation s = saved_operation();
    EXPECT_EQ(s.code, op_move);
    EXPECT_EQ(s.b1, 0) << "a move, not a stretch";
    // The whole line moves by the handle's displacement, its far end too.
    expect_line(n, 1 + s.r1, 2 + s.r2, 10, 3);
    // A zero shift would make the check above pass even with nothing moved.
    EXPECT_NE(s.r1, 0);
    EXPECT_FALSE(same(record(n), before));
}

// A handle on the pivot gives no direction: the vector starts ten pixels to
// its right, measured at the view's scale.
TEST_F(Modify, TheStretchVectorOfAHandleOnThePivotStartsTenPixelsBeside) {
    // The handle sits on the pivot, so the vector starts 10 pixels to the right of them. The
    // viewport is 600 pixels wide and the window 200 units wide, so a pixel is 1/3 unit. The
    // vector runs from (-3.5 + 10/3, 7.25) to the click (20, 9). The line's end (11, 5) lies on
    // the fence's top edge and moves; its start (1, 2) does not.
    const std::int16_t n = current(line(1, 2, 10, 3));
    group_all();
    gfnce_link(8, -1, 4, 6, 0);
    objopts->move_opt = 1;
    objopts->lock_mode = 0;
    set_oghandle(-3.5, 7.25);
    set_ogpivot(-3.5, 7.25);
    const ViewportRec was_viewport = viewport;
    const double was_aspect = aspectratio;
    viewport = {12, 612, 7, 407, 600, 400};
    aspectratio = 400.0 / 600.0;
    change_window(-40, 160, 5, aspectratio, 0);  // a view off the origin, 3 pixels a unit
    const double per_pixel = (cur_win.xr - cur_win.xl) / (viewport.xr - viewport.xl);
    ASSERT_GT(per_pixel, 0);
    polls() = {{20, 9, 0, true}};
    move_group();
    const SavedOperation s = saved_operation();
    EXPECT_EQ(s.code, op_move);
    EXPECT_NEAR(s.r1, 20 - (-3.5 + 10 * per_pixel), 1e-9);
    EXPECT_NEAR(s.r2, 9 - 7.25, 1e-9);
    expect_line(n, 1, 2, 10 + s.r1, 3 + s.r2);
    // The viewport and aspect ratio are put back for later tests. The window itself is not put
    // back.
    viewport = was_viewport;
    aspectratio = was_aspect;
}
