// Copies in rows, arrays and around a centre, duplicates, explode and the
// isometric projection as operations 15, 19 and 31, against values worked
// out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <numbers>
#include <utility>
#include <vector>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/questions.h"
#include "commands/edit/copy_command.h"
#include "commands/edit/explode.h"
#include "commands/edit/isometric.h"
#include "commands/edit/modify.h"
#include "display/graphics_unit.h"
#include "display/selection_display.h"
#include "store/geometry.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/store/drawing_fixture.h"

using namespace drav;

namespace {

// Tests for the copy, duplicate, explode and isometric commands, each driven through
// modify_objects(2), objDuplicate, modify_objects(6), group(6) or group(9) against a small
// drawing. The Copies fixture replaces three interactive inputs with queues that each test fills
// beforehand: the point poll, the copy drag and the yes/no/cancel question. When a queue is empty,
// the poll or drag sets quit, so every command ends without a real user. Each test stores objects
// with current(), sets objopts fields, runs one command and compares the new records with
// hand-worked numbers. Many tests then call do_undo twice, expecting the first call to take the
// operation back and the second to redo it.
constexpr double pi = std::numbers::pi;
// Key code returned by a scripted poll to end copy mode; 27 is the ASCII escape character.
constexpr int key_esc = 27;

// One scripted answer to get_point: the position, the key code the hook returns, and whether it
// counts as a click, which the hook reports through accepted.
struct Poll {
    double x, y;
    int key;
    bool click;
};
// The queues live in function-local statics so that the capture-less hook lambdas and
// scripted_drag can reach them; SetUp empties every one before each test.
std::deque<Poll>& polls() {
    static std::deque<Poll> p;
    return p;
}
// Drags answered from a list: the displacement, or ESC.
struct Drag {
    double dx, dy;
    bool esc;
};
std::deque<Drag>& drags() {
    static std::deque<Drag> d;
    return d;
}
// Records the lock argument of every drag call, so a test can check which axis each drag was held
// to; the array test expects 1 and then 2.
std::vector<int>& drag_locks() {
    static std::vector<int> l;
    return l;
}
// Answers handed out by the yes/no/cancel hook in order; once the queue is empty, every further
// question is answered reply_cancel.
std::deque<std::int16_t>& replies() {
    static std::deque<std::int16_t> r;
    return r;
}
int questions_asked = 0;

int scripted_drag(double* dx, double* dy, int, int lock, int) {
    drag_locks().push_back(lock);
    *dx = *dy = 0;
    if (drags().empty()) {
        quit = 1;
        return accepted = 0;
    }
    const Drag d = drags().front();
    drags().pop_front();
    if (d.esc) {
        aborted = 1;
        return accepted = 0;
    }
    *dx = d.dx;
    *dy = d.dy;
    return accepted = 1;
}

// Fixture that installs the scripted hooks, a fixed view of 4 pixels a unit, a 30-degree isometric
// angle and the polygon tables, and restores the globals it changed in TearDown.
class Copies : public drav::test::Drawing {
protected:
    void SetUp() override {
        Drawing::SetUp();
        install_modify_commands();
        polls().clear();
        drags().clear();
        drag_locks().clear();
        replies().clear();
        questions_asked = 0;
        // From here on, every copy drag the commands ask for is answered by scripted_drag.
        set_copy_drag(scripted_drag);
        LoopServices s;
        // Scripted point poll. With no polls left it sets quit and returns key 0. Otherwise it
        // hands out the next position, sets accepted only for clicks, and returns the queued key,
        // such as key_esc.
        s.get_point = [](double* x, double* y, int) {
            if (polls().empty()) {
                quit = 1;
                return 0;
            }
            const Poll p = polls().front();
            polls().pop_front();
            *x = p.x;
            *y = p.y;
            accepted = p.click ? 1 : 0;
            return p.key;
        };
        set_loop_services(s);
        QuestionHooks q;
        // Every question these tests trigger is expected to be table 405, entry 7, the
        // explode-group question; the counter lets a test check that a single object is never
        // asked.
        q.yes_no_cancel = [](int table, int index, std::int16_t* answer) {
            ++questions_asked;
            EXPECT_EQ(table, 405);
            EXPECT_EQ(index, 7);
            *answer = replies().empty() ? reply_cancel : replies().front();
            if (!replies().empty()) replies().pop_front();
            return 0;
        };
        // set_question_hooks hands back the hooks it replaces; they are kept so TearDown can put
        // them back.
        keep_questions_ = set_question_hooks(q);
        keep_worksize_ = worksize;
        // 4 pixels a unit, the origin off the window's corner.
        keep_view_[0] = wvxm, keep_view_[1] = wvxa, keep_view_[2] = wvym, keep_view_[3] = wvya;
        keep_view_[4] = vwxm, keep_view_[5] = vwxa, keep_view_[6] = vwym, keep_view_[7] = vwya;
        // World to view: a pixel is 4x + 37 across and 4y + 23 down the other axis. For example, x
        // = 2 gives pixel 45.
        wvxm = wvym = 4;
        wvxa = 37;
        wvya = 23;
        // The view-to-world factors are the exact inverse: 0.25 * 45 - 37 * 0.25 = 2. A
        // duplicate's 8-pixel offset is therefore 2 units.
        vwxm = vwym = 0.25;
        vwxa = -37 * 0.25;
        vwya = -23 * 0.25;
        // 30 degrees, so the projection tests work with cos = √3/2 and sin = 0.5.
        users_defs.iso_angle = pi / 6;
        // The degree tables and the polygons' vertex tables made from them,
        // as start-up makes them: without the first a polygon has no size.
        opencossin();
        init_poly();
        // The traced outlines of rectangles, polygons and curves.
        if (!endpoints) {
            endpoints = trace_points_;
            own_endpoints_ = true;
        }
        setidle(1);
    }
    // Puts back each hook and global that SetUp or a test changed, before the base fixture's
    // teardown. Group mode is switched off because group_all and several tests turn it on.
    void TearDown() override {
        set_copy_drag(nullptr);
        set_loop_services(LoopServices{});
        set_question_hooks(keep_questions_);
        worksize = keep_worksize_;
        wvxm = keep_view_[0], wvxa = keep_view_[1], wvym = keep_view_[2], wvya = keep_view_[3];
        vwxm = keep_view_[4], vwxa = keep_view_[5], vwym = keep_view_[6], vwya = keep_view_[7];
        users_defs.iso_angle = 0;
        // endpoints points into this fixture's own array, so it must not outlive the fixture.
        if (own_endpoints_) endpoints = nullptr;
        macgroup = 0;
        Drawing::TearDown();
    }
    // Stores the record, draws it, and makes it the current object through indx, which the
    // single-object commands act on; returns the record's slot.
    std::int16_t current(const ObjectRec& rec) {
        const auto n = static_cast<std::int16_t>(store(rec));
        put_on_screen(n, 1);
        indx = n;
        return n;
    }
    // Turns group mode on and puts every object from the first slot on into the group, then
    // refreshes the group limits. It is called only after the objects are stored, so later objects
    // stay outside the group.
    static void group_all() {
        macgroup = 1;
        for (int i = first_object_slot; i < number_of_objects; ++i) put_in_group(i, 1);
        set_group_limits();
    }
    // The reference points and vectors of the live lines from record `from` on.
    static std::vector<std::vector<double>> lines_from(int from) {
        std::vector<std::vector<double>> out;
        for (int i = from; i < number_of_objects; ++i) {
            const ObjectRec r = record(i);
            // Dead records are skipped, so an exploded or projected original, and slots freed by
            // undo, do not appear.
            if (!is_live_object(r)) continue;
            out.push_back({rec_f64(r, obj::ref_x), rec_f64(r, obj::ref_y), rec_f64(r, line::dx), rec_f64(r, line::dy)});
        }
        return out;
    }
    // The count must match before any value is compared, so a missing or extra line fails at once
    // instead of reading past the end; each value must lie within 1e-9.
    static void expect_lines(int from, const std::vector<std::vector<double>>& want) {
        const auto got = lines_from(from);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[k][c], want[k][c], 1e-9) << "line " << k << " value " << c;
    }
    // begin and end are angles in radians. Equal begin and end (both 0 here) is what the tests use
    // for a full circle. flags carries ell::clockwise or ell::polygon.
    static ObjectRec ellipse(double x, double y, double r1, double r2, double b, double e, std::uint16_t flags = 0) {
        ObjectRec r = object(ok_ellipse, x, y);
        set_rec_f64(r, ell::radius1, r1);
        set_rec_f64(r, ell::radius2, r2);
        set_rec_f64(r, ell::begin, b);
        set_rec_f64(r, ell::end, e);
        set_rec_u16(r, ell::flags, flags);
        return r;
    }
    // A polygon is an ellipse record with equal radii, the polygon flag and a side count.
    static ObjectRec polygon(double x, double y, double radius, int sides) {
        ObjectRec r = ellipse(x, y, radius, radius, 0, 0, ell::polygon);
        set_rec_i16(r, ell::sides, static_cast<std::int16_t>(sides));
        return r;
    }
    static ObjectRec rectangle(double x, double y, double w, double h) {
        ObjectRec r = object(ok_rect, x, y);
        set_rec_f64(r, rect::width, w);
        set_rec_f64(r, rect::height, h);
        return r;
    }

    std::uint16_t keep_worksize_ = 0;
    double keep_view_[8] = {};
    // Backing store for endpoints, sized in doubles from endpoints_bytes.
    double trace_points_[endpoints_bytes / sizeof(double)] = {};
    bool own_endpoints_ = false;
    QuestionHooks keep_questions_;
};

}  // namespace

// ---- Copies ----

TEST_F(Copies, ARowOfThreeCopiesAlongTheDragAndACountOfOneCopiesNothing) {
    // Row mode (copy_mode 2): the count includes the original. So 3 gives two copies, at 1 and 2
    // times the drag (2, 1) from (0, 0); 1 gives no copy.
    struct {
        std::int16_t count;
        std::vector<std::vector<double>> copies;
    } const cases[] = {{3, {{2, 1, 1.5, -0.5}, {4, 2, 1.5, -0.5}}}, {1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        erase_many_objects(first_object_slot);
        // Every case starts again from the first slot, so n is the same slot each time.
        number_of_objects = first_object_slot;
        const std::int16_t n = current(line(0, 0, 1.5, -0.5));
        objopts->copy_mode = 2;
        objopts->copy_count = c.count;
        drags() = {{2, 1, false}};
        modify_objects(2);
        expect_lines(n + 1, c.copies);
        if (!c.copies.empty()) {
            EXPECT_EQ(saved_operation().code, op_copy);
            // The first undo removes only the copies and leaves n + 1 objects; the second brings
            // them back, so the next check is the same as before undo.
            do_undo();
            EXPECT_EQ(number_of_objects, n + 1) << "Undo removes exactly the copies";
            do_undo();
            expect_lines(n + 1, c.copies);
        }
    }
}

// Single-copy mode (copy_mode 1) makes one copy per drag, each offset from the original. From (1,
// 2), the drags (1, 0) and (0, 2) give (2, 2) and (1, 4), not (2, 4).
TEST_F(Copies, SingleCopiesSetTheCountToTwoAndEscapeTakesBackTheWholeRun) {
    const std::int16_t n = current(line(1, 2, 3, 1));
    objopts->copy_mode = 1;
    objopts->copy_count = 7;
    drags() = {{1, 0, false}, {0, 2, false}};
    modify_objects(2);  // the third poll finds no drag and quits, keeping both
    // The count of 7 is replaced by 2, the original and one copy per drag.
    EXPECT_EQ(objopts->copy_count, 2);
    expect_lines(n + 1, {{2, 2, 3, 1}, {1, 4, 3, 1}});
    do_undo();
    expect_lines(n + 1, {{2, 2, 3, 1}});  // each drag is its own operation

    erase_many_objects(static_cast<std::int16_t>(n + 1));
    reset_undo();
    // Three copies are dragged, then the escape entry takes back the whole run, so nothing is left
    // and undo has nothing to undo.
    drags() = {{1, 0, false}, {0, 2, false}, {-1, -1, false}, {0, 0, true}};
    modify_objects(2);
    EXPECT_EQ(number_of_objects, n + 1);
    EXPECT_EQ(saved_operation().code, 0) << "Undo has nothing";
    do_undo();
    EXPECT_EQ(number_of_objects, n + 1);
    // Slots n + 1 to n + 4 were held by the discarded copies; none of them may keep a group bit.
    for (int i = n + 1; i < n + 5; ++i) EXPECT_FALSE(get_in_group(i));
}

// Array mode (copy_mode 3): copy2_count1 objects across and copy2_count2 rows, the original
// included. Copies come row by row from the original's row: 3 × 2 - 1 = 5, or 2 with one row.
TEST_F(Copies, AnArrayCopiesAlongTheAxesByTheTwoDrags) {
    struct {
        std::int16_t rows;
        std::vector<std::vector<double>> copies;
    } const cases[] = {
        {2, {{5, 0, 2, 0.5}, {10, 0, 2, 0.5}, {0, 4, 2, 0.5}, {5, 4, 2, 0.5}, {10, 4, 2, 0.5}}},
        {1, {{5, 0, 2, 0.5}, {10, 0, 2, 0.5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        drag_locks().clear();
        const std::int16_t n = current(line(0, 0, 2, 0.5));
        objopts->copy_mode = 3;
        objopts->copy2_count1 = 3;
        objopts->copy2_count2 = c.rows;
        // Only the x of the first drag and the y of the second count.
        drags() = {{5, 0.7, false}, {0.3, 4, false}};
        modify_objects(2);
        // The first drag is locked to one axis and the second to the other, which is why 0.7 and
        // 0.3 are ignored.
        EXPECT_EQ(drag_locks(), (std::vector<int>{1, 2}));
        expect_lines(n + 1, c.copies);
        do_undo();
        EXPECT_EQ(number_of_objects, n + 1);
        do_undo();
        expect_lines(n + 1, c.copies);
    }
}

// Circular mode (copy_mode 4): circ_count objects in all, stepped circ_value1 degrees about a
// clicked centre, each turned circ_value2 more about its handle. Handle offset 1 puts the handle
// at (11, 0). At 90 the whole line turns, so the first copy is at (0, 10) with vector (0, 2). At 0
// only the handle turns, to (0, 11), and the line keeps its direction, so it starts 1 unit back at
// (-1, 11).
TEST_F(Copies, CircularCopiesTurnAboutTheCentreAndAboutTheHandle) {
    struct {
        double rotation;
        std::vector<std::vector<double>> copies;
    } const cases[] = {
        {90, {{0, 10, 0, 2}, {-10, 0, -2, 0}, {0, -10, 0, -2}}},
        {0, {{-1, 11, 2, 0}, {-12, 0, 2, 0}, {-1, -11, 2, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        ObjectRec r = line(10, 0, 2, 0);
        set_rec_f64(r, obj::handle_x, 1);
        const std::int16_t n = current(r);
        objopts->copy_mode = 4;
        objopts->circ_count = 4;
        objopts->circ_value1 = 90;
        objopts->circ_value2 = c.rotation;
        // The first poll only moves the pointer; the click at (0, 0) fixes the centre.
        polls() = {{3, 3, 0, false}, {0, 0, 0, true}};
        modify_objects(2);
        expect_lines(n + 1, c.copies);
        do_undo();
        EXPECT_EQ(number_of_objects, n + 1);
        do_undo();
        expect_lines(n + 1, c.copies);
    }
}

// A turned elliptic arc of unequal radii and a downward line, both off the
// origin in negative coordinates: every copy keeps the source's shape, and
// lies where the drags, or the turns about the centre, put it.
TEST_F(Copies, RowsArraysAndCirclesInGeneralPositionPlaceEveryCopyWhereTheHandWorkedOnesLie) {
    const double deg = pi / 180;
    // The arc is turned 20 degrees, and its handle is given as an offset (1, 0.5) in the arc's own
    // turned frame.
    const double arc_rot = 20 * deg, hx = 1, hy = 0.5;
    // The copies' reference points and turns, worked out with the turns
    // written here: the centre (-8, -5), 50 degrees a step about it, the
    // object turned 30 degrees a step about its handle.
    auto turned = [](double x, double y, double a) {
        return std::pair{x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a)};
    };
    const auto [hox, hoy] = turned(hx, hy, arc_rot);
    // The handle in drawing coordinates: the arc's point (-3, 2) plus the turned offset.
    const double ax = -3, ay = 2, handle_x = ax + hox, handle_y = ay + hoy;
    std::vector<std::vector<double>> circle;
    for (int k = 1; k < 4; ++k) {
        // Copy k: the handle turned k × 50 degrees about the centre (-8, -5), plus the point's
        // offset from the handle turned k × 30 degrees; the arc's turn grows by the same 30
        // degrees per copy.
        const auto [ux, uy] = turned(handle_x + 8, handle_y + 5, k * 50 * deg);
        const auto [vx, vy] = turned(ax - handle_x, ay - handle_y, k * 30 * deg);
        circle.push_back({-8 + ux + vx, -5 + uy + vy, arc_rot + k * 30 * deg});
    }
    struct {
        const char* what;
        bool arc;
        std::int16_t mode, n1, n2;
        std::vector<Drag> drags;
        std::vector<Poll> polls;
        std::vector<std::vector<double>> copies;  // reference point, and the turn for the arc
    } const cases[] = {
        {"row down and left", true, 2, 4, 0, {{-1.5, -2.5, false}}, {},
         {{-4.5, -0.5, arc_rot}, {-6, -3, arc_rot}, {-7.5, -5.5, arc_rot}}},
        {"array leftward and downward", false, 3, 3, 3, {{-4, 0.7, false}, {0.3, -3, false}}, {},
         {{-6, 5}, {-10, 5}, {-2, 2}, {-6, 2}, {-10, 2}, {-2, -1}, {-6, -1}, {-10, -1}}},
        {"circle about a centre below left", true, 4, 4, 0, {}, {{3, 3, 0, false}, {-8, -5, 0, true}}, circle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        ObjectRec src = c.arc ? ellipse(ax, ay, 4, 1.5, 0.3, 2, ell::clockwise) : line(-2, 5, 3, -4);
        if (c.arc) {
            set_rec_f64(src, obj::rotation, arc_rot);
            set_rec_f64(src, obj::handle_x, hx);
            set_rec_f64(src, obj::handle_y, hy);
        }
        const std::int16_t n = current(src);
        // The handle marker is placed on the object's handle: the arc's worked handle, or the
        // line's start (-2, 5).
        set_oghandle(c.arc ? handle_x : -2, c.arc ? handle_y : 5);  // the selection's handle marker
        objopts->copy_mode = c.mode;
        // Every mode's count is set from n1, so each mode reads its own field.
        objopts->copy_count = c.n1;
        objopts->copy2_count1 = c.n1;
        objopts->copy2_count2 = c.n2;
        objopts->circ_count = c.n1;
        objopts->circ_value1 = 50;
        objopts->circ_value2 = 30;
        drags().assign(c.drags.begin(), c.drags.end());
        polls().assign(c.polls.begin(), c.polls.end());
        modify_objects(2);
        // Checked before indexing, so a wrong count stops the case instead of reading records past
        // the copies.
        ASSERT_EQ(number_of_objects, n + 1 + static_cast<int>(c.copies.size()));
        for (std::size_t k = 0; k < c.copies.size(); ++k) {
            SCOPED_TRACE(k);
            const ObjectRec r = record(n + 1 + static_cast<int>(k));
            EXPECT_NEAR(rec_f64(r, obj::ref_x), c.copies[k][0], 1e-9);
            EXPECT_NEAR(rec_f64(r, obj::ref_y), c.copies[k][1], 1e-9);
            if (c.arc) {
                // Turns are compared modulo 2π, so an angle that wrapped past a full turn still
                // matches.
                EXPECT_NEAR(std::remainder(rec_f64(r, obj::rotation) - c.copies[k][2], 2 * pi), 0, 1e-9);
                EXPECT_DOUBLE_EQ(rec_f64(r, ell::radius1), 4);
                EXPECT_DOUBLE_EQ(rec_f64(r, ell::radius2), 1.5);
                EXPECT_DOUBLE_EQ(rec_f64(r, ell::begin), 0.3);
                EXPECT_DOUBLE_EQ(rec_f64(r, ell::end), 2);
                EXPECT_EQ(rec_u16(r, ell::flags), ell::clockwise);
            } else {
                EXPECT_DOUBLE_EQ(rec_f64(r, line::dx), 3);
                EXPECT_DOUBLE_EQ(rec_f64(r, line::dy), -4);
            }
        }
    }
}

TEST_F(Copies, ALongTextIsCopiedWithItsContinuation) {
    const char* s = "A text of forty characters, or so it is";
    // s has 39 characters, so forty has 40, more than one record holds.
    ASSERT_EQ(std::strlen(s), 39u);
    const std::string forty = std::string(s) + "!";
    const auto n = static_cast<std::int16_t>(store(text_object(3, 4), forty.c_str()));
    ASSERT_EQ(number_of_objects, n + 2) << "the text takes two records";
    put_on_screen(n, 1);
    indx = n;
    objopts->copy_mode = 2;
    objopts->copy_count = 2;
    drags() = {{10, -1, false}};
    modify_objects(2);
    ASSERT_EQ(number_of_objects, n + 4);
    // The copy starts right after the original's two records, at (3 + 10, 4 - 1).
    const ObjectRec copy = record(n + 2);
    EXPECT_TRUE(is_live_object(copy));
    EXPECT_EQ(obj_kind(copy), ok_text);
    EXPECT_DOUBLE_EQ(rec_f64(copy, obj::ref_x), 13);
    EXPECT_DOUBLE_EQ(rec_f64(copy, obj::ref_y), 3);
    // cumstgs gathers the text over its records into textline, so the whole 40 characters must
    // come back.
    cumstgs(static_cast<std::int16_t>(n + 2));
    EXPECT_EQ(std::string(textline), forty);
    // A row copy leaves the original current.
    EXPECT_EQ(indx, n);
}

TEST_F(Copies, AnArrayThatWouldNotFitCopiesNothing) {
    const std::int16_t n = current(line(0, 0, 1, 1));
    // An array 3 x 4 of one object needs 11 records; room for 10.
    worksize = static_cast<std::uint16_t>(number_of_objects + 10 + 5);
    objopts->copy_mode = 3;
    objopts->copy2_count1 = 3;
    objopts->copy2_count2 = 4;
    drags() = {{1, 0, false}, {0, 1, false}};
    drav::test::answers().expect("not enough room in the drawing for these copies");
    modify_objects(2);
    EXPECT_EQ(number_of_objects, n + 1);
    // The room check refuses before any drag is asked for, so both queued drags are still there.
    EXPECT_EQ(drags().size(), 2u) << "nothing was dragged";
    EXPECT_EQ(saved_operation().code, 0);
}

TEST_F(Copies, ARowOutsideGroupModeCountsEveryCopy) {
    const std::int16_t n = current(line(0, 0, 1, 1));
    // Five objects in the row are four copies against room for three, and the command refuses with
    // the same message as for an array.
    worksize = static_cast<std::uint16_t>(number_of_objects + 3 + 5);  // room for 3
    objopts->copy_mode = 2;
    objopts->copy_count = 5;  // 4 copies
    drags() = {{1, 0, false}};
    drav::test::answers().expect("not enough room in the drawing for these copies");
    modify_objects(2);
    EXPECT_EQ(number_of_objects, n + 1);
}

TEST_F(Copies, ADuplicateLiesEightPixelsRightAndDownAndIsUndoable) {
    // 4 pixels a unit: 8 pixels are 2 units.
    const std::int16_t n = current(line(-3, 5, 1, 2));
    objopts->copy_mode = 3;
    objDuplicate();
    // Duplicating does not touch the copy mode the user chose.
    EXPECT_EQ(objopts->copy_mode, 3);
    // From (-3, 5), 2 units right and 2 down give (-1, 3).
    expect_lines(n + 1, {{-1, 3, 1, 2}});
    // The duplicate becomes the current object.
    EXPECT_EQ(indx, n + 1);
    do_undo();
    EXPECT_EQ(number_of_objects, n + 1);
    do_undo();
    expect_lines(n + 1, {{-1, 3, 1, 2}});
}

// A turned text of two records between two lines: the duplicate is its
// two records at the end, and the current object is the copy's first.
TEST_F(Copies, ADuplicatedLongTextIsCurrentByItsFirstRecord) {
    // Lines before and after the text make sure the duplicate is appended at the end and not
    // placed next to its source.
    current(line(-3, 5, 1, 2));
    ObjectRec t = text_object(-1.75, 6.5);
    set_rec_f64(t, obj::rotation, 0.6);
    const std::string words = "Stair core B, fire door 60 min";
    ASSERT_GT(words.size(), std::size_t{text::max_inline});
    const auto n = static_cast<std::int16_t>(store(t, words.c_str()));
    ASSERT_EQ(number_of_objects, n + 2) << "the text takes two records";
    put_on_screen(n, 1);
    current(line(4.5, -2.25, -3, 1.5));
    indx = n;
    // Shown as the selected item, so currentitem as well as indx must move to the copy.
    showonoff(n, 1);
    ASSERT_EQ(currentitem, n);
    objDuplicate();
    // Two lines and two text records, plus the copy's two records at n + 3 and n + 4.
    ASSERT_EQ(number_of_objects, n + 5);
    const std::int16_t copy = n + 3;
    // The copy keeps a continuation record right after its first record.
    EXPECT_EQ(rec_kind(record(copy + 1)), rk_text_tail);
    const ObjectRec r = record(copy);
    EXPECT_EQ(obj_kind(r), ok_text);
    // 8 pixels right and down are 2 units each way.
    EXPECT_DOUBLE_EQ(rec_f64(r, obj::ref_x), 0.25);
    EXPECT_DOUBLE_EQ(rec_f64(r, obj::ref_y), 4.5);
    EXPECT_DOUBLE_EQ(rec_f64(r, obj::rotation), 0.6);
    cumstgs(copy);
    EXPECT_EQ(std::string(textline), words);
    EXPECT_EQ(indx, copy);
    EXPECT_EQ(currentitem, copy);
}

// In group mode both lines are duplicated 2 units right and down, and the group moves to the
// copies.
TEST_F(Copies, InGroupModeTheDuplicateIsTheGroupAndUndoGivesTheGroupBack) {
    const std::int16_t a = current(line(0, 0, 1, 0));
    const std::int16_t b = current(line(0, 1, 1, 0));
    group_all();
    objDuplicate();
    expect_lines(b + 1, {{2, -2, 1, 0}, {2, -1, 1, 0}});
    EXPECT_FALSE(get_in_group(a));
    EXPECT_FALSE(get_in_group(b));
    EXPECT_TRUE(get_in_group(b + 1));
    EXPECT_TRUE(get_in_group(b + 2));
    do_undo();
    EXPECT_EQ(number_of_objects, b + 1);
    // Undo puts the group back on the originals and clears the freed slot's bit; redo makes the
    // copies again.
    EXPECT_TRUE(get_in_group(a));
    EXPECT_TRUE(get_in_group(b));
    EXPECT_FALSE(get_in_group(b + 1)) << "a freed slot keeps no group bit";
    do_undo();
    expect_lines(b + 1, {{2, -2, 1, 0}, {2, -1, 1, 0}});
}

// With "copies as a new group" off, the duplicates of a group keep their
// originals' names, one named and one without a name, and take not the name
// a new group of them would have.
TEST_F(Copies, WithoutANewGroupTheDuplicatesKeepTheirOwnNames) {
    // Loads the record into info and overwrites its name field, zeroing all of it first so a
    // shorter or empty name leaves no old bytes; modified flags the change.
    const auto name = [](std::int16_t n, const char* text) {
        get_info(n);
        std::memset(info.b + obj::name, 0, obj::name_size);
        std::memcpy(info.b + obj::name, text, std::strlen(text));
        modified = 1;
    };
    const std::int16_t a = current(line(0.5, -1.25, 2.75, 0.5));
    name(a, "Wall");
    const std::int16_t b = current(line(-3, 2, 0, 1.5));
    name(b, "");
    // "Copies as a new group" off.
    objopts->group_opt1 = 0;
    group_all();
    objDuplicate();
    ASSERT_EQ(number_of_objects, b + 3);
    // strnlen stops at name_size, because a name that fills the field has no terminator.
    const auto name_of = [](int n) {
        const ObjectRec r = record(n);
        return std::string(reinterpret_cast<const char*>(r.b + obj::name),
                           strnlen(reinterpret_cast<const char*>(r.b + obj::name), obj::name_size));
    };
    EXPECT_EQ(name_of(b + 1), "Wall");
    EXPECT_EQ(name_of(b + 2), "");
}

// ---- Explode turned ----

// A rectangle 4 by 3 from (2, 1), turned by the angle whose cosine is 0.8 and
// sine 0.6, and a hexagon of radius 2 about (-5, 7) turned by 30 degrees,
// explode into lines along their drawn sides: the rectangle's from its
// corner by (3.2, 2.4) and (-1.8, 2.4); the hexagon's from its first vertex
// at 2 (cos 30°, sin 30°) = (√3, 1) off its centre.
TEST_F(Copies, ExplodedTurnedOutlinesLieWhereTheyWereDrawn) {
    // The vertex tables the program makes at its start.
    opencossin();
    init_poly();
    ObjectRec box = rectangle(2, 1, 4, 3);
    // The angle with cosine 0.8 and sine 0.6. The width side is 4 × (0.8, 0.6) = (3.2, 2.4), and
    // the height side is 3 × (-0.6, 0.8) = (-1.8, 2.4).
    set_rec_f64(box, obj::rotation, std::atan2(0.6, 0.8));
    ObjectRec hexagon = polygon(-5, 7, 2, 6);
    set_rec_f64(hexagon, obj::rotation, std::numbers::pi / 6);
    // Hexagon corners lie every 60 degrees from its 30-degree turn. The first is (-5 + √3, 8), and
    // the next, at 90 degrees, is (-5, 9), so the first side is (-√3, 1).
    const double r3 = std::sqrt(3.0);
    struct {
        const char* what;
        ObjectRec rec;
        std::vector<std::vector<double>> want;
    } const cases[] = {
        {"rectangle", box, {{2, 1, 3.2, 2.4}, {5.2, 3.4, -1.8, 2.4}, {3.4, 5.8, -3.2, -2.4}, {0.2, 3.4, 1.8, -2.4}}},
        {"hexagon",
         hexagon,
         {{-5 + r3, 8, -r3, 1},
          {-5, 9, -r3, -1},
          {-5 - r3, 8, 0, -2},
          {-5 - r3, 6, r3, -1},
          {-5, 5, r3, 1},
          {-5 + r3, 6, 0, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        const std::int16_t n = current(c.rec);
        modify_objects(6);
        expect_lines(n + 1, c.want);
        // Each piece carries the turn in its own vector, with no rotation of its own.
        for (std::size_t k = 1; k <= c.want.size(); ++k)
            EXPECT_EQ(rec_f64(record(n + static_cast<int>(k)), obj::rotation), 0);
    }
}

// ---- Explode ----

TEST_F(Copies, ExplodeSplitsALineIntoEqualParts) {
    const std::int16_t n = current(line(0, 0, 10, 0));
    modify_objects(6);
    // The original is left as a dead record after its pieces.
    EXPECT_FALSE(is_live_object(record(n)));
    expect_lines(n + 1, {{0, 0, 5, 0}, {5, 0, 5, 0}});
    // With the parts count the fixture leaves, the 10-unit line is halved.
    EXPECT_EQ(questions_asked, 0) << "a single object is never asked";
    do_undo();
    // Undo revives the line and drops the pieces; redo kills it again and restores both halves.
    EXPECT_TRUE(is_live_object(record(n)));
    EXPECT_EQ(number_of_objects, n + 1);
    do_undo();
    EXPECT_FALSE(is_live_object(record(n)));
    expect_lines(n + 1, {{0, 0, 5, 0}, {5, 0, 5, 0}});
}

TEST_F(Copies, ExplodeSplitsCirclesAndArcsIntoArcsWithTheDirectionCleared) {
    struct {
        const char* what;
        double b, e;
        std::uint16_t flags;
        double pieces[2][2];
        // Radius 2 and no turn unless a case gives them.
        double r2 = 2, rot = 0;
    } const cases[] = {
        {"full circle", 0, 0, 0, {{0, pi}, {pi, 0}}},
        {"arc, direction set", 0, pi / 2, ell::clockwise, {{pi / 2, 5 * pi / 4}, {5 * pi / 4, 0}}},
        // Halved in its own eccentric angle, radii and turn kept.
        {"turned elliptic arc", 1, 5.5, 0, {{1, 3.25}, {3.25, 5.5}}, 1.25, 0.7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        ObjectRec e = ellipse(3, -2, 2, c.r2, c.b, c.e, c.flags);
        set_rec_f64(e, obj::rotation, c.rot);
        const std::int16_t n = current(e);
        modify_objects(6);
        ASSERT_EQ(number_of_objects, n + 3);
        for (int k = 0; k < 2; ++k) {
            const ObjectRec p = record(n + 1 + k);
            EXPECT_NEAR(rec_f64(p, ell::begin), c.pieces[k][0], 1e-9);
            EXPECT_NEAR(rec_f64(p, ell::end), c.pieces[k][1], 1e-9);
            EXPECT_EQ(rec_u16(p, ell::flags) & ell::clockwise, 0);
            EXPECT_DOUBLE_EQ(rec_f64(p, ell::radius1), 2);
            EXPECT_DOUBLE_EQ(rec_f64(p, ell::radius2), c.r2);
            EXPECT_DOUBLE_EQ(rec_f64(p, obj::rotation), c.rot);
            EXPECT_DOUBLE_EQ(rec_f64(p, obj::ref_x), 3);
        }
    }
}

TEST_F(Copies, ExplodeTurnsRectanglesAndPolygonsIntoTheirSides) {
    struct {
        const char* what;
        ObjectRec rec;
        int lines;
        double perimeter;  // 2 (4 + 3); six sides as long as the radius 2
    } const cases[] = {
        {"rectangle", rectangle(2, 1, 4, 3), 4, 14},
        {"hexagon", polygon(-5, 7, 2, 6), 6, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        erase_many_objects(first_object_slot);
        number_of_objects = first_object_slot;
        const std::int16_t n = current(c.rec);
        modify_objects(6);
        // The sides are checked by their total length and by joining end to start round the
        // outline, not by their order.
        const auto got = lines_from(n + 1);
        ASSERT_EQ(static_cast<int>(got.size()), c.lines);
        double perimeter = 0;
        for (const auto& l : got) perimeter += std::hypot(l[2], l[3]);
        EXPECT_NEAR(perimeter, c.perimeter, 1e-6);
        for (std::size_t k = 0; k < got.size(); ++k) {
            // The last side must end where the first begins, closing the outline.
            const auto& next = got[(k + 1) % got.size()];
            EXPECT_NEAR(got[k][0] + got[k][2], next[0], 1e-6) << "the sides join";
            EXPECT_NEAR(got[k][1] + got[k][3], next[1], 1e-6);
            EXPECT_EQ(obj_kind(record(n + 1 + static_cast<int>(k))), ok_line);
        }
    }
}

// A group holding a text and a line. The question is asked once; on yes, the line becomes two
// pieces, and the text and both pieces form the group.
TEST_F(Copies, ExplodingAGroupAsksAndYesMakesPiecesAndFormerMembersTheGroup) {
    const std::int16_t t = current(text_object(1, 1));
    const std::int16_t l = current(line(0, 0, 10, 0));
    group_all();
    replies() = {reply_yes};
    group(6);
    EXPECT_EQ(questions_asked, 1);
    ASSERT_EQ(number_of_objects, l + 3);
    EXPECT_TRUE(get_in_group(t));
    EXPECT_TRUE(get_in_group(l + 1));
    EXPECT_TRUE(get_in_group(l + 2));
    do_undo();
    EXPECT_TRUE(is_live_object(record(l)));
    EXPECT_EQ(number_of_objects, l + 1);
    // Undo must also clear the group bits of the slots the pieces held.
    for (int i = l + 1; i < l + 4; ++i) EXPECT_FALSE(get_in_group(i)) << i;
    do_undo();
    expect_lines(l + 1, {{0, 0, 5, 0}, {5, 0, 5, 0}});

    // Cancel changes nothing.
    erase_many_objects(static_cast<std::int16_t>(l + 1));
    get_info(l);
    undel_object(l, 0);
    reset_undo();
    replies() = {reply_cancel};
    group(6);
    EXPECT_EQ(number_of_objects, l + 1);
    EXPECT_TRUE(is_live_object(record(l)));
    EXPECT_EQ(saved_operation().code, 0);
}

TEST_F(Copies, AThousandPartsWithRoomFor999ExplodeNothing) {
    // A full circle in 1000 parts needs 1000 records; there is room for one fewer.
    objopts->explode_opt = 1000;
    const std::int16_t n = current(ellipse(0, 0, 1, 1, 0, 0));
    worksize = static_cast<std::uint16_t>(number_of_objects + 999 + 5);
    drav::test::answers().expect("not enough room in the drawing for the pieces");
    modify_objects(6);
    EXPECT_EQ(number_of_objects, n + 1);
    EXPECT_TRUE(is_live_object(record(n)));
    EXPECT_EQ(saved_operation().code, 0);
}

// ---- Isometric projection ----

TEST_F(Copies, TheUnitSquareGoesOntoPlaneThreeAndBack) {
    const std::int16_t first = number_of_objects;
    current(line(0, 0, 1, 0));
    current(line(1, 0, 0, 1));
    current(line(1, 1, -1, 0));
    current(line(0, 1, 0, -1));
    group_all();
    set_oghandle(0, 0);
    // iso_opt1 picks the plane, here the top plane 3. iso_opt2 0 projects in place instead of
    // placing copies, and iso_opt3 0 goes forward.
    objopts->iso_opt1 = 3;
    objopts->iso_opt2 = 0;
    objopts->iso_opt3 = 0;
    group(9);
    // Plane 3 sends (1, 0) to (c, -0.5) and (0, 1) to (c, 0.5), so the corner (1, 1) goes to (2c,
    // 0).
    const double c = std::sqrt(3.0) / 2;
    const std::vector<std::vector<double>> projected = {
        {0, 0, c, -0.5}, {c, -0.5, c, 0.5}, {2 * c, 0, -c, 0.5}, {c, 0.5, -c, -0.5}};
    expect_lines(first, projected);
    EXPECT_EQ(saved_operation().code, op_isometric);
    // iso_opt3 1 is the reverse projection, which brings the projected square back to the unit
    // square.
    objopts->iso_opt3 = 1;
    set_oghandle(0, 0);
    group(9);
    expect_lines(first, {{0, 0, 1, 0}, {1, 0, 0, 1}, {1, 1, -1, 0}, {0, 1, 0, -1}});
    // Undoing the reverse projection gives the projected square again.
    do_undo();
    expect_lines(first, projected);
}

TEST_F(Copies, OnPlaneOneTheXEdgeRunsAtTheAngleAndTheYEdgeStaysVertical) {
    const std::int16_t first = number_of_objects;
    current(line(0, 0, 1, 0));
    current(line(0, 0, 0, 1));
    group_all();
    set_oghandle(0, 0);
    objopts->iso_opt1 = 1;
    group(9);
    const auto got = lines_from(first);
    ASSERT_EQ(got.size(), 2u);
    // The x edge rises at the 30-degree angle set in SetUp.
    EXPECT_NEAR(std::atan2(got[0][3], got[0][2]), pi / 6, 1e-9);
    EXPECT_NEAR(got[1][2], 0, 1e-9);
    EXPECT_GT(got[1][3], 0);
}

namespace {

// (x, y) projected onto a plane about the handle (hx, hy), as worked out
// below.
std::pair<double, double> iso_image(int plane, double hx, double hy, double x, double y) {
    // u and v are the point's offsets from the handle. Example on plane 3 with handle (3, 2): the
    // corner (9, 6) gives u = 6, v = 4, so (3 + 10c, 2 - 3 + 2) = (3 + 10c, 1).
    const double c = std::sqrt(3.0) / 2, u = x - hx, v = y - hy;
    switch (plane) {
    case 1: return {hx + c * u, hy + 0.5 * u + v};
    case 2: return {hx + c * u, hy - 0.5 * u + v};
    default: return {hx + c * u + c * v, hy - 0.5 * u + 0.5 * v};
    }
}

std::vector<std::pair<double, double>> hexagon_image(int plane) {
    std::vector<std::pair<double, double>> out;
    for (int k = 0; k < 6; ++k) {
        // The polygon's corners start at its own turn 0.35 and lie every 60 degrees.
        const double a = 0.35 + k * pi / 3;
        out.push_back(iso_image(plane, 1.5, -2, -4.5 + 2 * std::cos(a), 3.25 + 2 * std::sin(a)));
    }
    return out;
}

}  // namespace

// The rectangle (3, 2)-(9, 6) projected in place about its corner (3, 2) at
// 30 degrees, worked by hand with c = cos 30 = 0.8660: plane 1 sends x to
// (c, 0.5) and keeps y upright, plane 2 sends x to (c, -0.5) and keeps y
// upright, plane 3 (the top plane) sends x to (c, -0.5) and y to (c, 0.5).
// A hexagon of radius 2 about (-4.5, 3.25) turned 0.35 goes the same way
// about the handle (1.5, -2): its corners, not its circle, six lines from
// each projected corner to the next.
TEST_F(Copies, EachPlaneSendsTheOutlinesCornersWhereTheHandWorkedProjectionDoes) {
    const double c = std::sqrt(3.0) / 2;
    ObjectRec hexagon = polygon(-4.5, 3.25, 2, 6);
    set_rec_f64(hexagon, obj::rotation, 0.35);
    const struct {
        const char* what;
        std::int16_t plane;
        ObjectRec rec;
        double hx, hy;
        std::vector<std::pair<double, double>> corners;  // in order round the outline
    } cases[] = {
        {"rectangle", 1, rectangle(3, 2, 6, 4), 3, 2, {{3, 2}, {3 + 6 * c, 5}, {3 + 6 * c, 9}, {3, 6}}},
        {"rectangle", 2, rectangle(3, 2, 6, 4), 3, 2, {{3, 2}, {3 + 6 * c, -1}, {3 + 6 * c, 3}, {3, 6}}},
        {"rectangle", 3, rectangle(3, 2, 6, 4), 3, 2, {{3, 2}, {3 + 6 * c, -1}, {3 + 10 * c, 1}, {3 + 4 * c, 4}}},
        {"hexagon", 1, hexagon, 1.5, -2, hexagon_image(1)},
        {"hexagon", 2, hexagon, 1.5, -2, hexagon_image(2)},
        {"hexagon", 3, hexagon, 1.5, -2, hexagon_image(3)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.what << " on plane " << k.plane);
        const std::int16_t n = current(k.rec);
        // Cases share one drawing, so only the new object is put in the group, and earlier results
        // are neither projected again nor counted.
        macgroup = 1;
        for (int i = first_object_slot; i < number_of_objects; ++i) put_in_group(i, i == n);
        set_group_limits();
        set_oghandle(k.hx, k.hy);
        objopts->iso_opt1 = k.plane;
        objopts->iso_opt2 = 0;
        objopts->iso_opt3 = 0;
        group(9);
        // Projected in place, the outline is replaced by lines and its own record dies.
        EXPECT_FALSE(is_live_object(record(n)));
        const auto got = lines_from(n + 1);
        const std::size_t m = k.corners.size();
        ASSERT_EQ(got.size(), m);
        // Each line joins two neighbouring corners, and each pair is joined once.
        std::vector<int> joined(m, 0);
        const auto corner_at = [&](double x, double y) {
            for (std::size_t j = 0; j < m; ++j)
                if (std::fabs(x - k.corners[j].first) < 1e-9 && std::fabs(y - k.corners[j].second) < 1e-9)
                    return static_cast<int>(j);
            return -1;
        };
        for (const auto& l : got) {
            const int a = corner_at(l[0], l[1]), b = corner_at(l[0] + l[2], l[1] + l[3]);
            EXPECT_GE(a, 0) << "(" << l[0] << ", " << l[1] << ")";
            EXPECT_GE(b, 0) << "(" << l[0] + l[2] << ", " << l[1] + l[3] << ")";
            if (a < 0 || b < 0) continue;
            const std::size_t lo = static_cast<std::size_t>(std::min(a, b)),
                              hi = static_cast<std::size_t>(std::max(a, b));
            if (hi == lo + 1)
                ++joined[lo];
            else if (lo == 0 && hi == m - 1)
                ++joined[hi];
            else
                ADD_FAILURE() << "corners " << a << " and " << b << " are no neighbours";
        }
        // Every side exactly once: the outline is closed, with no side missing or doubled,
        // whichever way the lines run.
        for (std::size_t j = 0; j < m; ++j) EXPECT_EQ(joined[j], 1) << "side " << j;
    }
}

TEST_F(Copies, ACircleBecomesAnEllipseAndAnEllipseCannotGoForward) {
    const std::int16_t n = current(ellipse(2, 3, 1, 1, 0, 0));
    group_all();
    set_oghandle(2, 3);
    objopts->iso_opt1 = 3;
    group(9);
    const ObjectRec e = record(n);
    // The unit circle under the plane-3 map, with columns (c, -0.5) and (c, 0.5), has M·Mᵀ =
    // diag(2c², 0.5) = diag(1.5, 0.5). That gives semi-axes √1.5 and √0.5, along the x and y axes.
    EXPECT_NEAR(rec_f64(e, ell::radius1), std::sqrt(1.5), 1e-9);
    EXPECT_NEAR(rec_f64(e, ell::radius2), std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(std::sin(rec_f64(e, obj::rotation)), 0, 1e-9);
    EXPECT_DOUBLE_EQ(rec_f64(e, obj::ref_x), 2);
    reset_undo();
    // Projecting the resulting ellipse of unequal radii again is refused, and neither the record
    // nor the undo buffer changes.
    drav::test::answers().expect("cannot be projected");
    group(9);
    EXPECT_TRUE(same(record(n), e));
    EXPECT_EQ(saved_operation().code, 0);
}

TEST_F(Copies, ARectangleInPlaceBecomesFourLinesAndUndoLeavesThemLines) {
    const std::int16_t n = current(rectangle(1, 1, 2, 1));
    group_all();
    set_oghandle(1, 1);
    objopts->iso_opt1 = 3;
    group(9);
    // The rectangle record is replaced by its four projected sides.
    EXPECT_FALSE(is_live_object(record(n)));
    ASSERT_EQ(lines_from(n + 1).size(), 4u);
    // Undo gives back the four sides in their first place, but as lines rather than a rectangle.
    do_undo();
    const auto back = lines_from(n + 1);
    ASSERT_EQ(back.size(), 4u);
    // The sides of the rectangle again, as lines.
    double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
    for (const auto& l : back) {
        minx = std::min({minx, l[0], l[0] + l[2]});
        maxx = std::max({maxx, l[0], l[0] + l[2]});
        miny = std::min({miny, l[1], l[1] + l[3]});
        maxy = std::max({maxy, l[1], l[1] + l[3]});
    }
    EXPECT_NEAR(minx, 1, 1e-9);
    EXPECT_NEAR(maxx, 3, 1e-9);
    EXPECT_NEAR(miny, 1, 1e-9);
    EXPECT_NEAR(maxy, 2, 1e-9);
}

TEST_F(Copies, WithoutRoomOrWithABadPlaneNothingIsProjected) {
    // 40 sides need 40 lines, and the work size leaves room for 39.
    const std::int16_t n = current(polygon(4, 4, 3, 40));
    const ObjectRec before = record(n);
    group_all();
    set_oghandle(4, 4);
    objopts->iso_opt1 = 3;
    worksize = static_cast<std::uint16_t>(number_of_objects + 39 + 5);
    drav::test::answers().expect("not enough room in the drawing for the projected");
    group(9);
    EXPECT_EQ(number_of_objects, n + 1);
    EXPECT_TRUE(same(record(n), before));
    // Plane 4 is refused as out of range, again with nothing changed.
    objopts->iso_opt1 = 4;
    drav::test::answers().expect("out of range");
    group(9);
    EXPECT_EQ(number_of_objects, n + 1);
    EXPECT_TRUE(same(record(n), before));
    EXPECT_EQ(saved_operation().code, 0);
}

TEST_F(Copies, CopyModePlacesTheHandlesImageAtEachClickAndEscapeRemovesEverySet) {
    const std::int16_t n = current(line(0, 0, 1, 0));
    group_all();
    set_oghandle(0, 0);
    objopts->iso_opt1 = 3;
    // iso_opt2 1 is copy mode: each click places a projected copy with the handle's image at the
    // click, and the original stays.
    objopts->iso_opt2 = 1;
    const double c = std::sqrt(3.0) / 2;
    polls() = {{20, 0, 0, true}};  // then no poll: quit
    group(9);
    // The line's projected vector on plane 3 is (c, -0.5), placed from the click (20, 0).
    expect_lines(n + 1, {{20, 0, c, -0.5}});
    EXPECT_TRUE(is_live_object(record(n)));
    EXPECT_EQ(saved_operation().code, op_isometric);
    do_undo();
    EXPECT_EQ(number_of_objects, n + 1);

    // Two clicks place two sets; then escape removes every set placed in this run, leaving nothing
    // to undo and no group bits in the freed slots.
    polls() = {{20, 0, 0, true}, {-4, 3, 0, true}, {0, 0, key_esc, false}};
    group(9);
    EXPECT_EQ(number_of_objects, n + 1);
    EXPECT_EQ(saved_operation().code, 0);
    for (int i = n + 1; i < n + 3; ++i) EXPECT_FALSE(get_in_group(i));
}
