/*
 * Tests the undo of operations run through do_operation: a test stores objects in the fixture's
 * drawing, makes one current through indx, runs an operation, then calls do_undo over and over.
 * Each call flips between undo and redo, which the menu text shows as "Undo" or "Redo" followed by
 * the operation's name. Records are checked through geometry snapshots compared with expect_near,
 * and through Look rows checked by expect_look that give the object count, the record's state and
 * hand-worked field values. The module events, objdeleted and grpdelok show what the modules and
 * the group logic were told.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/idle.h"
#include "store/geometry.h"
#include "store/object_walk.h"
#include "tests/store/drawing_fixture.h"

using namespace drav;
using drav::test::answers;
using drav::test::SeenEvent;
using drav::test::seen_events;

namespace {

using Undo = drav::test::Drawing;

// The undo menu item's current text, e.g. "Undo Rotate" after a rotation and "Redo Rotate" after
// one do_undo.
std::string item() { return undo_item_text(); }

// The geometry that a transform changes, as absolute numbers.
std::vector<double> geometry(int n) {
    // Loads slot n into the shared info record, so the caller's info is replaced.
    get_info(static_cast<std::int16_t>(n));
    std::vector<double> g;
    // The doubles at offsets 80 to 120, in steps of 8, are read whatever the kind, so any
    // kind-specific values stored there are compared as well.
    for (int off : {obj::ref_x, obj::ref_y, obj::handle_x, obj::handle_y, obj::rotation, 80, 88, 96, 104, 112, 120})
        g.push_back(rec_f64(info, off));
    return g;
}

void expect_near(const std::vector<double>& a, const std::vector<double>& b, double tol) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        double d = std::fabs(a[i] - b[i]);
        // Index 4 is the rotation. A rotation that comes back as 0.3 - 2 pi against 0.3 gives d =
        // 2 pi, and |d - 2 pi| = 0 passes.
        if (i == 4) d = std::fmin(d, std::fabs(d - two_pie));  // a rotation may come back a full turn less
        EXPECT_LE(d, tol) << "value " << i << ": " << a[i] << " vs " << b[i];
    }
}

}  // namespace

TEST_F(Undo, AddedObjectsAreUndoneAndRedoneByteForByte) {
    // A command that registers once and stores several objects.
    const int first = store(line(0, 0, 1, 0));
    // Registered after the first store, so only objects stored from here on belong to the
    // operation.
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(item(), "Undo Drawing");
    EXPECT_EQ(undo_item_enabled(), 1);
    const int a = store(line(1, 1, 2, 2));
    const int t = store(text_object(3, 3), std::string(50, 'q').c_str());
    // The count includes the text's continuation slot past t, which the copies below also take.
    const int count = number_of_objects;
    std::vector<ObjectRec> made;
    for (int i = a; i < count; ++i) made.push_back(record(i));
    const ObjectRec kept = record(first);

    seen_events().clear();
    // Undo lowers the count back to a and announces only the line and the text, not the
    // continuation.
    do_undo();
    EXPECT_EQ(number_of_objects, a);
    EXPECT_EQ(item(), "Redo Drawing");
    EXPECT_EQ(seen_events(), (std::vector<SeenEvent>{{ev_object_deleted, a}, {ev_object_deleted, t}}));
    nomore_info();
    // Slots past the lowered count still hold records, but none of them is live.
    for (int i = a; i < count; ++i) EXPECT_FALSE(is_live_object(record(i))) << i;
    EXPECT_TRUE(same(record(first), kept));

    do_undo();
    EXPECT_EQ(number_of_objects, count);
    EXPECT_EQ(item(), "Undo Drawing");
    nomore_info();
    // Redo brings back every slot byte for byte, and objdeleted shows none of them counted as
    // deleted.
    for (int i = a; i < count; ++i) EXPECT_TRUE(same(record(i), made[static_cast<std::size_t>(i - a)])) << i;
    EXPECT_EQ(objdeleted, 0);
}

TEST_F(Undo, EachLineOfALineCommandIsItsOwnOperation) {
    // Each registration starts a new operation, so the first do_undo removes only b and the second
    // redoes b rather than undoing a.
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    const int a = store(line(0, 0, 1, 0));
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    const int b = store(line(1, 0, 1, 0));
    do_undo();
    EXPECT_EQ(number_of_objects, b);
    EXPECT_TRUE(is_live_object(record(a)));
    do_undo();
    // Redo of b counts it again, taking the count to b + 1.
    EXPECT_EQ(number_of_objects, b + 1);
    EXPECT_TRUE(is_live_object(record(b)));
}

namespace {

// A record as the table below expects it: whether it is counted, its state
// (live, deleted in place, or an empty slot) and fields worked out by hand.
enum class State { live, deleted, empty };
// One expected view of a slot: counted means it is the last counted slot, and the pairs give
// doubles and single bytes to check.
struct Look {
    bool counted;
    State state;
    std::vector<std::pair<int, double>> f64;  // (offset, value)
    std::vector<std::pair<int, int>> bytes = {};  // (offset, value)
};

void expect_look(int n, const Look& want, const char* when) {
    SCOPED_TRACE(when);
    // A counted slot n means number_of_objects is n + 1; otherwise it must be n exactly.
    EXPECT_EQ(number_of_objects, want.counted ? n + 1 : n);
    get_info(static_cast<std::int16_t>(n));
    const std::uint16_t w0 = rec_u16(info, o_word0);
    switch (want.state) {
    // Live and deleted differ in what the low six bits of word0 hold: live_object_word or bare
    // rk_object. An empty slot is judged on the kind mask instead.
    case State::live: EXPECT_EQ(w0 & 63, live_object_word); break;
    case State::deleted: EXPECT_EQ(w0 & 63, rk_object); break;
    case State::empty: EXPECT_EQ(w0 & w0_kind_mask, rk_empty); break;
    }
    for (const auto& [offset, value] : want.f64)
        EXPECT_NEAR(rec_f64(info, offset), value, 1e-12) << "f64 at " << offset;
    // Single bytes, such as level, width and style, are compared as whole values.
    for (const auto& [offset, value] : want.bytes) EXPECT_EQ(info.b[offset], value) << "byte at " << offset;
}

// When the object the operation works on is stored.
enum class Stored { before, before_deleted, after, never };

}  // namespace

// Runs each row as done, undone, redone and undone again, checking the row's two Looks and the
// menu text at each step.
TEST_F(Undo, EachOperationGivesTheHandWorkedRecordThroughUndoAndRedo) {
    using F = std::vector<std::pair<int, double>>;
    // sqrt 3 is the x gain of a 30-degree turn of (2, 0).
    const double rt3 = std::sqrt(3.0);
    struct Case {
        const char* what;
        std::int16_t code;
        double r1, r2, r3, r4;
        std::uint16_t b1, b2;
        Stored stored;
        int kind;
        F fields;  // of the stored object, besides its kind and level
        const char* name;
        Look done, undone;
    };
    const Case cases[] = {
        // (3, 1) - (1, 1) = (2, 0), turned 90 degrees: (0, 2), + (1, 1) = (1, 3). A line turns its
        // vector (2, 0) -> (0, 2) and its handle offset (1, 0) -> (0, 1); its rotation stays 0.
        {"rotate a line 90 degrees about (1, 1)", op_rotate, 1, 1, half_pie, 0, 0, 0, Stored::before, ok_line,
         {{obj::ref_x, 3}, {obj::ref_y, 1}, {line::dx, 2}, {line::dy, 0}, {obj::handle_x, 1}, {obj::handle_y, 0}},
         "Rotate",
         {true, State::live, {{obj::ref_x, 1}, {obj::ref_y, 3}, {line::dx, 0}, {line::dy, 2}, {obj::handle_x, 0},
                              {obj::handle_y, 1}, {obj::rotation, 0}}},
         {true, State::live, {{obj::ref_x, 3}, {obj::ref_y, 1}, {line::dx, 2}, {line::dy, 0}, {obj::handle_x, 1},
                              {obj::handle_y, 0}, {obj::rotation, 0}}}},
        // (4, -1) - (2, -1) = (2, 0), turned 30 degrees: (2 cos 30, 2 sin 30) = (sqrt 3, 1),
        // + (2, -1) = (2 + sqrt 3, 0). The rotation 0.25 gains pi/6: 0.7735987755982988; size and
        // handle offset stay.
        {"rotate a rectangle 30 degrees about (2, -1)", op_rotate, 2, -1, pie / 6, 0, 0, 0, Stored::before, ok_rect,
         {{obj::ref_x, 4}, {obj::ref_y, -1}, {obj::rotation, 0.25}, {rect::width, 3}, {rect::height, 1},
          {obj::handle_x, 0.5}, {obj::handle_y, 0.5}},
         "Rotate",
         {true, State::live, {{obj::ref_x, 2 + rt3}, {obj::ref_y, 0}, {obj::rotation, 0.7735987755982988},
                              {rect::width, 3}, {rect::height, 1}, {obj::handle_x, 0.5}, {obj::handle_y, 0.5}}},
         {true, State::live, {{obj::ref_x, 4}, {obj::ref_y, -1}, {obj::rotation, 0.25}, {rect::width, 3},
                              {rect::height, 1}, {obj::handle_x, 0.5}, {obj::handle_y, 0.5}}}},
        // (3, 2) - (1, 1) = (2, 1), x (2, 4) = (4, 4), + (1, 1) = (5, 5); vector (1, -1) x (2, 4) =
        // (2, -4); handle offset (0.5, -0.25) x (2, 4) = (1, -1). Undo scales by (0.5, 0.25).
        {"scale a line by (2, 4) about (1, 1)", op_scale, 2, 4, 1, 1, 1, 1, Stored::before, ok_line,
         {{obj::ref_x, 3}, {obj::ref_y, 2}, {line::dx, 1}, {line::dy, -1}, {obj::handle_x, 0.5}, {obj::handle_y, -0.25}},
         "Scale",
         {true, State::live, {{obj::ref_x, 5}, {obj::ref_y, 5}, {line::dx, 2}, {line::dy, -4}, {obj::handle_x, 1},
                              {obj::handle_y, -1}}},
         {true, State::live, {{obj::ref_x, 3}, {obj::ref_y, 2}, {line::dx, 1}, {line::dy, -1}, {obj::handle_x, 0.5},
                              {obj::handle_y, -0.25}}}},
        // Turned a quarter turn, the factors act along its own axes: (1, 3) - (1, 1) = (0, 2), turned
        // -90 degrees (x, y) -> (y, -x): (2, 0), x (2, 3) = (4, 0), turned back (x, y) -> (-y, x):
        // (0, 4), + (1, 1) = (1, 5). Width 2 x 2 = 4, height 1 x 3 = 3, handle (0.5, 0.25) -> (1, 0.75).
        {"scale a turned rectangle by (2, 3) about (1, 1)", op_scale, 2, 3, 1, 1, 1, 1, Stored::before, ok_rect,
         {{obj::ref_x, 1}, {obj::ref_y, 3}, {obj::rotation, half_pie}, {rect::width, 2}, {rect::height, 1},
          {obj::handle_x, 0.5}, {obj::handle_y, 0.25}},
         "Scale",
         {true, State::live, {{obj::ref_x, 1}, {obj::ref_y, 5}, {obj::rotation, half_pie}, {rect::width, 4},
                              {rect::height, 3}, {obj::handle_x, 1}, {obj::handle_y, 0.75}}},
         {true, State::live, {{obj::ref_x, 1}, {obj::ref_y, 3}, {obj::rotation, half_pie}, {rect::width, 2},
                              {rect::height, 1}, {obj::handle_x, 0.5}, {obj::handle_y, 0.25}}}},
        // Positions only: (4, 2) x (0.5, 3) = (2, 6) about the origin; the vector stays (1, 1).
        // Undo: (2, 6) x (2, 1/3) = (4, 2).
        {"scale only the position by (0.5, 3)", op_scale, 0.5, 3, 0, 0, 1, 0, Stored::before, ok_line,
         {{obj::ref_x, 4}, {obj::ref_y, 2}, {line::dx, 1}, {line::dy, 1}},
         "Scale",
         {true, State::live, {{obj::ref_x, 2}, {obj::ref_y, 6}, {line::dx, 1}, {line::dy, 1}}},
         {true, State::live, {{obj::ref_x, 4}, {obj::ref_y, 2}, {line::dx, 1}, {line::dy, 1}}}},
        // Sizes only: the reference point (5, 5) stays; width 2 x 3 = 6, height -1 x 0.25 = -0.25.
        {"scale only the size by (3, 0.25)", op_scale, 3, 0.25, 0, 0, 0, 1, Stored::before, ok_rect,
         {{obj::ref_x, 5}, {obj::ref_y, 5}, {rect::width, 2}, {rect::height, -1}},
         "Scale",
         {true, State::live, {{obj::ref_x, 5}, {obj::ref_y, 5}, {rect::width, 6}, {rect::height, -0.25}}},
         {true, State::live, {{obj::ref_x, 5}, {obj::ref_y, 5}, {rect::width, 2}, {rect::height, -1}}}},
        // (-1, 1) is (1, -1) and a half turn: vector (1, 2) -> (1, -2) -> (-1, 2), handle (1, 0) ->
        // (1, 0) -> (-1, 0); the reference point (2, 0) -> (-2, 0). Undo is (-1, 1) again.
        {"scale by (-1, 1) mirrors across the y axis", op_scale, -1, 1, 0, 0, 1, 1, Stored::before, ok_line,
         {{obj::ref_x, 2}, {obj::ref_y, 0}, {line::dx, 1}, {line::dy, 2}, {obj::handle_x, 1}, {obj::handle_y, 0}},
         "Scale",
         {true, State::live, {{obj::ref_x, -2}, {obj::ref_y, 0}, {line::dx, -1}, {line::dy, 2}, {obj::handle_x, -1},
                              {obj::handle_y, 0}}},
         {true, State::live, {{obj::ref_x, 2}, {obj::ref_y, 0}, {line::dx, 1}, {line::dy, 2}, {obj::handle_x, 1},
                              {obj::handle_y, 0}}}},
        // Delete clears the live bit in place; the geometry stays for the undelete.
        {"delete", op_delete, 0, 0, 0, 0, 1, 0, Stored::before, ok_line,
         {{obj::ref_x, 1}, {obj::ref_y, 2}, {line::dx, 3}, {line::dy, 4}},
         "Delete",
         {true, State::deleted, {{obj::ref_x, 1}, {obj::ref_y, 2}, {line::dx, 3}, {line::dy, 4}}},
         {true, State::live, {{obj::ref_x, 1}, {obj::ref_y, 2}, {line::dx, 3}, {line::dy, 4}}}},
        {"undelete", op_delete, 0, 0, 0, 0, 0, 0, Stored::before_deleted, ok_line,
         {{obj::ref_x, 1}, {obj::ref_y, 2}, {line::dx, 3}, {line::dy, 4}},
         "Undelete",
         {true, State::live, {{obj::ref_x, 1}, {obj::ref_y, 2}, {line::dx, 3}, {line::dy, 4}}},
         {true, State::deleted, {{obj::ref_x, 1}, {obj::ref_y, 2}, {line::dx, 3}, {line::dy, 4}}}},
        // Registration only: the command stores its object afterwards. Undo deletes it in place
        // beyond the lowered count, Redo counts it again.
        {"perpendicular", op_perpendicular, 0, 0, 0, 0, 0, 0, Stored::after, ok_line,
         {{obj::ref_x, 1}, {obj::ref_y, 2}, {line::dx, 3}, {line::dy, 4}},
         "Perpendicular",
         {true, State::live, {{obj::ref_x, 1}, {obj::ref_y, 2}, {line::dx, 3}, {line::dy, 4}}},
         {false, State::deleted, {{obj::ref_x, 1}, {obj::ref_y, 2}, {line::dx, 3}, {line::dy, 4}}}},
        {"parallel", op_parallel, 0, 0, 0, 0, 0, 0, Stored::after, ok_line,
         {{obj::ref_x, -1}, {obj::ref_y, 0.5}, {line::dx, 0}, {line::dy, 7}},
         "Parallel",
         {true, State::live, {{obj::ref_x, -1}, {obj::ref_y, 0.5}, {line::dx, 0}, {line::dy, 7}}},
         {false, State::deleted, {{obj::ref_x, -1}, {obj::ref_y, 0.5}, {line::dx, 0}, {line::dy, 7}}}},
        {"an added rectangle", op_add, 0, 0, 0, 0, 0, 0, Stored::after, ok_rect,
         {{obj::ref_x, 6}, {obj::ref_y, -2}, {rect::width, 1.5}, {rect::height, 2.5}},
         "Drawing",
         {true, State::live, {{obj::ref_x, 6}, {obj::ref_y, -2}, {rect::width, 1.5}, {rect::height, 2.5}}},
         {false, State::deleted, {{obj::ref_x, 6}, {obj::ref_y, -2}, {rect::width, 1.5}, {rect::height, 2.5}}}},
        // The line from (1, 2) along (3, 4) in the properties' level 1, width 2 and style 4; Undo
        // empties the slot, Redo makes it again.
        {"tangent line", op_tangent, 1, 2, 3, 4, 0, 0, Stored::never, ok_line, {}, "Tangent Line",
         {true, State::live, {{obj::ref_x, 1}, {obj::ref_y, 2}, {line::dx, 3}, {line::dy, 4}},
          {{obj::level, 1}, {obj::width, 2}, {obj::style, 4}}},
         {false, State::empty, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A template of the row's kind, with its kind and level already set, whose listed doubles
        // are then overwritten.
        ObjectRec o = object(c.kind);
        for (const auto& [offset, value] : c.fields) set_rec_f64(o, offset, value);
        // n is the next free slot, where every row's object must land whether it is stored before,
        // after or by the operation.
        const int n = number_of_objects;
        if (c.stored == Stored::before || c.stored == Stored::before_deleted) {
            // The stored object becomes the current one, which is what a delete, rotate or scale
            // acts on.
            indx = static_cast<std::int16_t>(store(o));
            ASSERT_EQ(indx, n);
            if (c.stored == Stored::before_deleted) {
                get_info(indx);
                // Deleted in place before the operation, so the undelete row has something to
                // bring back.
                delete_object(indx, 0);
            }
        }
        // In the scale rows b1 and b2 choose positions and sizes; in the delete rows b1 of 1
        // deletes and 0 undeletes.
        do_operation(c.code, c.r1, c.r2, c.r3, c.r4, c.b1, c.b2);
        if (c.stored == Stored::after) {
            // Commands that only register store their object after the call, and it must still
            // land at n.
            ASSERT_EQ(store(o), n);
        }
        // Checked for every row, including the tangent line the operation makes itself.
        EXPECT_EQ(obj_kind(record(n)), c.kind);
        expect_look(n, c.done, "done");
        EXPECT_EQ(item(), std::string("Undo ") + c.name);
        do_undo();
        expect_look(n, c.undone, "undone");
        EXPECT_EQ(item(), std::string("Redo ") + c.name);
        do_undo();
        expect_look(n, c.done, "redone");
        EXPECT_EQ(item(), std::string("Undo ") + c.name);
        // A second undo must give the same record as the first, so the flip can be repeated.
        do_undo();
        expect_look(n, c.undone, "undone again");
    }
}

// For every transform and every one of three kinds, undo must give back the geometry from before
// and redo the geometry from after.
TEST_F(Undo, TransformsAreUndoneByTheirInverse) {
    struct Case {
        const char* what;
        std::int16_t code;
        double r1, r2, r3, r4;
        std::uint16_t b1, b2;
        const char* name;
    };
    const Case cases[] = {
        {"rotate 30 degrees about a pivot", op_rotate, 2, -1, pie / 6, 0, 0, 0, "Rotate"},
        {"rotate a whole turn and more", op_rotate, 0, 0, 7.5, 0, 0, 0, "Rotate"},
        {"scale 2, 4 about a point", op_scale, 2, 4, 1, 1, 1, 1, "Scale"},
        {"scale positions only", op_scale, 0.5, 3, -2, 5, 1, 0, "Scale"},
        {"scale sizes only", op_scale, 3, 0.25, 0, 0, 0, 1, "Scale"},
    };
    // A line, a rectangle and a text, each stored afresh per case at a new slot.
    const ObjectRec objects[] = {line(1, 2, 3, -4), object(ok_rect, -3, 4), text_object(5, 6)};
    for (const Case& c : cases) {
        for (const ObjectRec& o : objects) {
            SCOPED_TRACE(testing::Message() << c.what << ", kind " << obj_kind(o));
            ObjectRec r = o;
            // A handle away from the reference point and a nonzero rotation for the rectangle and
            // text, so both enter the inverse.
            set_handle(0.5, -0.25, r);
            set_rec_f64(r, obj::rotation, obj_kind(r) == ok_line ? 0 : 0.3);
            set_rec_f64(r, 80, 2);
            set_rec_f64(r, 88, obj_kind(r) == ok_text ? 0 : 1.5);
            // Character sizes are given only for the text.
            if (obj_kind(r) == ok_text) {
                set_rec_f32(r, text::char_width, 1);
                set_rec_f32(r, text::char_height, 2);
            }
            indx = static_cast<std::int16_t>(store(r));
            const std::vector<double> before = geometry(indx);
            do_operation(c.code, c.r1, c.r2, c.r3, c.r4, c.b1, c.b2);
            EXPECT_EQ(item(), std::string("Undo ") + c.name);
            const std::vector<double> done = geometry(indx);
            do_undo();
            EXPECT_EQ(item(), std::string("Redo ") + c.name);
            // Floating-point inverses give the values back only to about 1e-9, not exactly.
            expect_near(geometry(indx), before, 1e-9);
            do_undo();
            expect_near(geometry(indx), done, 1e-9);
            do_undo();
            expect_near(geometry(indx), before, 1e-9);
        }
    }
}

// Each undo brings the record back byte for byte and lowers objdeleted to 0, and each redo deletes
// it again, twice over.
TEST_F(Undo, DeleteToggles) {
    indx = static_cast<std::int16_t>(store(line(0, 0, 1, 1)));
    const ObjectRec before = record(indx);
    const std::int16_t n = indx;
    do_operation(op_delete, 0, 0, 0, 0, 1, 0);
    EXPECT_EQ(item(), "Undo Delete");
    EXPECT_FALSE(is_live_object(record(n)));
    // A delete counts the object in objdeleted.
    EXPECT_EQ(objdeleted, 1);
    for (int i = 0; i < 2; ++i) {
        do_undo();
        EXPECT_TRUE(same(record(n), before));
        EXPECT_EQ(objdeleted, 0);
        do_undo();
        EXPECT_FALSE(is_live_object(record(n)));
    }
}

// While idle, with both lines on screen, deleting the current object at 37 makes 36 current, and
// undoing it makes 37 current again.
TEST_F(Undo, WhileIdleTheCurrentObjectFollowsDeleteAndUndelete) {
    idle = 1;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(store(line(i, 0, 1, 1)), first_object_slot + i);
        put_on_screen(first_object_slot + i, 1);
    }
    indx = 37;
    do_operation(op_delete, 0, 0, 0, 0, 1, 0);
    EXPECT_EQ(indx, 36);  // the deleted one cannot stay current
    do_undo();
    EXPECT_EQ(indx, 37);  // the undeleted one is current again
    EXPECT_TRUE(is_live_object(record(37)));
    idle = 0;
}

// After the only object is deleted there are none left, yet the delete stays on the undo item and
// can still be undone.
TEST_F(Undo, DeletingTheLastDrawnObjectCanBeUndone) {
    idle = 1;
    const std::int16_t n = static_cast<std::int16_t>(store(line(0, 0, 1, 1)));
    put_on_screen(n, 1);
    indx = n;
    do_operation(op_delete, 0, 0, 0, 0, 1, 0);
    EXPECT_EQ(there_are_objects(), 0);
    EXPECT_TRUE(undo_item_enabled());
    EXPECT_EQ(item(), "Undo Delete");
    do_undo();
    EXPECT_TRUE(is_live_object(record(n)));
    EXPECT_EQ(item(), "Redo Delete");
    idle = 0;
}

// The tangent operation makes its own line from (1, 2) along (3, 4), in the current colour and
// with an end mark because new_arrow is 1; undo empties the slot, and redo makes the same record
// again.
TEST_F(Undo, TheTangentLineIsMadeAgainOnRedo) {
    objopts->new_arrow = 1;
    do_operation(op_tangent, 1, 2, 3, 4, 0, 0);
    const int n = number_of_objects - 1;
    const ObjectRec made = record(n);
    EXPECT_EQ(obj_kind(made), ok_line);
    EXPECT_EQ(rec_f64(made, line::dy), 4);
    EXPECT_EQ(obj_colour(made), props_defs.colour);
    EXPECT_EQ(obj_endmark(made), 1);
    EXPECT_EQ(item(), "Undo Tangent Line");
    do_undo();
    EXPECT_EQ(number_of_objects, n);
    // The slot is emptied, not just deleted in place.
    EXPECT_EQ(rec_kind(record(n)), rk_empty);
    do_undo();
    EXPECT_EQ(number_of_objects, n + 1);
    EXPECT_TRUE(same(record(n), made));
}

// After an undone add, a new store lands in the freed slot and a new operation drops the add's
// redo.
TEST_F(Undo, ANewOperationLosesTheRedo) {
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    const int a = store(line(0, 0, 1, 0));
    do_undo();
    EXPECT_EQ(item(), "Redo Drawing");
    indx = static_cast<std::int16_t>(store(line(5, 5, 1, 0)));  // lands where the undone line was
    EXPECT_EQ(indx, a);
    const std::vector<double> before = geometry(indx);
    // A rotation by 1 radian about the origin.
    do_operation(op_rotate, 0, 0, 1, 0, 0, 0);
    EXPECT_EQ(item(), "Undo Rotate");
    do_undo();
    do_undo();
    // All three calls act on the rotation, so the count stays a + 1 and the geometry ends as
    // before the rotation.
    do_undo();  // undo, redo, undo: the rotation, never the add
    expect_near(geometry(indx), before, 1e-9);
    EXPECT_EQ(number_of_objects, a + 1);
}

// Codes 5 and 99 leave the undo item disabled with an empty name, and they also take away the
// rotation's undo.
TEST_F(Undo, OperationsWhoseCommandsDoNotExistAreNotRemembered) {
    indx = static_cast<std::int16_t>(store(line(0, 0, 1, 0)));
    const ObjectRec before = record(indx);
    do_operation(op_rotate, 0, 0, 1, 0, 0, 0);
    const std::int16_t codes[] = {5, 99};
    for (std::int16_t code : codes) {
        do_operation(code, 1, 1, 1, 1, 1, 1);
        EXPECT_EQ(undo_item_enabled(), 0) << code;
        EXPECT_EQ(item(), "Undo ") << code;
    }
    // The x factor is zero; this scale is not remembered either.
    do_operation(op_scale, 0, 2, 0, 0, 1, 1);  // a zero factor could never be undone
    EXPECT_EQ(undo_item_enabled(), 0);
    // With nothing remembered, do_undo does nothing: the record keeps the rotation and the count
    // stays indx + 1.
    do_undo();
    EXPECT_FALSE(same(record(indx), before));  // the rotation stays done
    EXPECT_EQ(number_of_objects, indx + 1);
}

// A group delete stopped by a module remembers only the members it changed.
TEST_F(Undo, AStoppedGroupOperationRemembersOnlyWhatItChanged) {
    // Three members; a module ends the loop while the second is deleted.
    macgroup = 1;
    int members[3];
    for (int i = 0; i < 3; ++i) {
        members[i] = store(line(i, 0, 1, 0));
        put_in_group(members[i], 1);
    }
    objs_in_grp = 3;
    // A module that sets quit when told the second member was deleted, which ends the group loop
    // before the third.
    module_table[1] = [](CustomEventRec* e) {
        if (e->code == ev_object_deleted && e->a == first_object_slot + 1) quit = 1;
    };
    seen_events().clear();
    do_operation(op_delete, 0, 0, 0, 0, 1, 0);
    // The handler is cleared so later operations run without it.
    module_table[1] = nullptr;
    EXPECT_FALSE(is_live_object(record(members[1])));
    EXPECT_TRUE(is_live_object(record(members[2])));
    // grpdelok is 1 after the stopped group delete and 0 after its undo.
    EXPECT_EQ(grpdelok, 1);

    seen_events().clear();
    do_undo();
    // Undo announces undeletes for the first two members only, and redo deletes those two again
    // while the third stays live.
    EXPECT_EQ(seen_events(),
              (std::vector<SeenEvent>{{ev_object_undeleted, members[0]}, {ev_object_undeleted, members[1]}}));
    EXPECT_EQ(grpdelok, 0);
    seen_events().clear();
    do_undo();
    EXPECT_EQ(seen_events(),
              (std::vector<SeenEvent>{{ev_object_deleted, members[0]}, {ev_object_deleted, members[1]}}));
    EXPECT_TRUE(is_live_object(record(members[2])));
}

TEST_F(Undo, AnOperationThatChangedNothingIsForgotten) {
    indx = static_cast<std::int16_t>(store(line(0, 0, 1, 0)));
    get_info(indx);
    delete_object(indx, 0);
    // A delete of an object already deleted changes nothing, so nothing is remembered.
    do_operation(op_delete, 0, 0, 0, 0, 1, 0);  // the current object is already gone
    EXPECT_EQ(undo_item_enabled(), 0);
    // An object on a locked level is left alone as well.
    const std::int16_t locked = static_cast<std::int16_t>(store(line(0, 0, 1, 0)));
    get_info(locked);
    info.b[obj::level] = 2;
    modified = 1;
    set_LevelVisible(2, 1);
    // Level 2 is made visible and locked before the rotation, which then leaves dx at 1 and
    // nothing to undo.
    set_LevelLocked(2, 1);
    indx = locked;
    do_operation(op_rotate, 0, 0, 1, 0, 0, 0);
    EXPECT_EQ(undo_item_enabled(), 0);
    EXPECT_EQ(rec_f64(record(locked), line::dx), 1);
}

TEST_F(Undo, TheGroupMenuDeletesTheCurrentObjectOrSaysNothingIsSelected) {
    indx = static_cast<std::int16_t>(store(line(0, 0, 1, 0)));
    const std::int16_t n = indx;
    // Menu item 7 deletes the current object as an undoable Delete.
    group(7);
    EXPECT_FALSE(is_live_object(record(n)));
    EXPECT_EQ(item(), "Undo Delete");
    do_undo();
    EXPECT_TRUE(is_live_object(record(n)));

    macgroup = 1;
    objs_in_grp = 0;
    // With a group asked for but empty, the same item shows "Nothing is selected" and leaves the
    // object live.
    answers().expect("Nothing is selected");
    group(7);
    EXPECT_TRUE(is_live_object(record(n)));
}
