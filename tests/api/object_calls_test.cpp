/*
 * Drives the object calls a module makes (adding, copying, deleting, transforming and inquiring)
 * through probe commands run from the Api fixture. Each test then checks the records in the store,
 * the broadcasts each slot heard and the program's shared state. held_by_store and rec_at read a
 * record back; rec_at writes the record in hand first. A fresh drawing answers objects from index
 * 36 on, so the first add returns 36 and index 35 counts as outside. The transform tests set the
 * selection's pivot, handle and current item beforehand, and the call-frame tests set info,
 * modified and prev_index as a caller in a handler would.
 */
#include <cmath>
#include <cstring>
#include <filesystem>

#include "api/call_frame.h"
#include "store/record_changes.h"
#include "platform/core/files.h"
#include "store/symbol_library.h"
#include "tests/api/api_fixture.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::Api;
using probe::Command;

namespace {

// Whole and quarter turns in radians, used for rotation fields and arc angles.
constexpr double two_pi = 6.283185307179586;
constexpr double pi_2 = 1.5707963267948966;

// What the store holds for record n, past the copy cache; the record in
// hand is not written first.
ObjectRec held_by_store(int n) {
    ObjectRec r;
    tbuf_num = -1;
    get_copy_info(static_cast<std::int16_t>(n), r);
    return r;
}

// Record n once the record in hand has gone to the store.
ObjectRec rec_at(int n) {
    nomore_info();
    return held_by_store(n);
}

}  // namespace

// ---- Adding ----

TEST_F(Api, AnAddInsideAHandlerReachesAllTenBeforeTheHandlerResumes) {
    // The line from (1.5, -2) to (4, 3.25) is stored as its first point plus the offsets 2.5 and
    // 5.25.
    const double n = run1(Command::add_line, {1.5, -2, 4, 3.25});
    ASSERT_EQ(n, 36);
    const auto& h = probe::heard();
    // Menu to slots 0-4; the commander's add reaches 0-9; its record is
    // intact afterwards; then the menu reaches 5-9.
    ASSERT_EQ(h.size(), 5u + 10u + 1u + 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(h[i].code, 1) << i;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(h[5 + i].slot, i);
        EXPECT_EQ(h[5 + i].code, 2);
        EXPECT_EQ(h[5 + i].a, 36);
    }
    // The commander checks its own event record after its calls, under slot commander +
    // after_calls. That entry still carries menu code 1, the probe's menu and add_line, so the add
    // left the record unharmed.
    EXPECT_EQ(h[15].slot, commander + probe::after_calls);
    EXPECT_EQ(h[15].code, 1);
    EXPECT_EQ(h[15].a, probe::probe_menu);
    EXPECT_EQ(h[15].b, Command::add_line);
    EXPECT_EQ(h[16].slot, 5);
    const ObjectRec r = rec_at(36);
    EXPECT_TRUE(is_live_object(r));
    EXPECT_EQ(obj_kind(r), ok_line);
    EXPECT_EQ(rec_f64(r, obj::ref_x), 1.5);
    EXPECT_EQ(rec_f64(r, line::dx), 2.5);
    EXPECT_EQ(rec_f64(r, line::dy), 5.25);
    EXPECT_EQ(r.b[obj::level], 1);
    EXPECT_EQ(r.b[obj::style], 4);
    EXPECT_EQ(obj_colour(r), 9);
    EXPECT_TRUE(drawing_changed());
    // The drawing held 36 records before the add, so one added line makes 37.
    EXPECT_EQ(number_of_objects, 37);
}

TEST_F(Api, RefusedAddsStoreNothingAndAnnounceNothing) {
    const double inf = HUGE_VAL;
    struct Case {
        Command c;
        std::vector<double> args;
    } cases[] = {
        {Command::add_line, {2.5, -1, 2.5, -1}},
        {Command::add_rect1, {1, 1, 1, 4}},
        {Command::add_circle, {3, 3, 0}},
        {Command::add_polygon, {-2, 5, 1.5, 2}},
        {Command::add_polygon, {-2, 5, 1.5, 361}},
        {Command::add_polygon, {-2, 5, 1.5, -4}},
        {Command::add_arc, {1, 1, 2, std::nan(""), 1, 0}},
        {Command::add_line, {0, 0, inf, 1}},
        {Command::add_text, {1, 1, 0.5, 1e300, 3, 5}},  // too tall for the record's float
        {Command::add_text, {1, 1, 0.5, 1, 3, 73}},
        {Command::add_bezier, {2, 3, 2, 3, 2, 3, 2, 3}},
    };
    // Every case is refused: a line of zero length, a rectangle of zero width, a zero radius,
    // polygons of 2, 361 and -4 sides, a NaN angle, an infinite end, a 73-character text where 72
    // is taken, and a Bezier whose four points coincide.
    for (const Case& c : cases) {
        probe::heard().clear();
        EXPECT_EQ(run1(c.c, c.args), 0) << c.c;
        EXPECT_EQ(number_of_objects, 36) << c.c;
        EXPECT_TRUE(heard_except_menu().empty()) << c.c;
    }
    // didsomething stays 0 across all of the refusals.
    EXPECT_EQ(didsomething, 0);
}

TEST_F(Api, RectanglesTakeTheirSidesAndTurn) {
    // rect1 keeps signed sides: corner (0, 0) to (-2, 3) gives width -2 and height 3.
    ASSERT_EQ(run1(Command::add_rect1, {0, 0, -2, 3}), 36);
    // With the first side running from (0, 0) up to (0, 5), the turn is pi/2. In that frame the
    // third point (4, 3) lies 3 along and -4 across, and these become the width and height.
    ASSERT_EQ(run1(Command::add_rect2, {0, 0, 0, 5, 4, 3}), 37);
    ASSERT_EQ(run1(Command::add_rect2, {1, -1, 3, 1, 1, 3}), 38);  // first side at 45 degrees
    ObjectRec r = rec_at(36);
    EXPECT_EQ(rec_f64(r, rect::width), -2);
    EXPECT_EQ(rec_f64(r, rect::height), 3);
    EXPECT_EQ(rec_f64(r, obj::rotation), 0);
    r = rec_at(37);
    EXPECT_NEAR(rec_f64(r, obj::rotation), pi_2, 1e-12);
    EXPECT_NEAR(rec_f64(r, rect::width), 3, 1e-12);
    EXPECT_NEAR(rec_f64(r, rect::height), -4, 1e-12);
    // (0, 4) from the corner, seen along the side at 45 degrees: sqrt 8 along, sqrt 8 across.
    r = rec_at(38);
    EXPECT_NEAR(rec_f64(r, obj::rotation), pi_2 / 2, 1e-12);
    EXPECT_NEAR(rec_f64(r, rect::width), std::sqrt(8.0), 1e-12);
    EXPECT_NEAR(rec_f64(r, rect::height), std::sqrt(8.0), 1e-12);
    EXPECT_EQ(rec_f64(r, obj::ref_x), 1);
    EXPECT_EQ(rec_f64(r, obj::ref_y), -1);
}

TEST_F(Api, TheEllipseFamilyIsTypedBySidesRadiiAndAngles) {
    struct Case {
        Command c;
        std::vector<double> args;
        double type;
    } cases[] = {
        {Command::add_polygon, {2.5, -1, 3, 0}, 40},
        {Command::add_polygon, {2.5, -1, 3, 6}, 80},
        {Command::add_ellpolygon, {2.5, -1, 3, 1.5, 5}, 80},
        {Command::add_circle, {-4, 7, 0.25}, 40},
        {Command::add_ellipse, {-4, 7, 2, 5}, 50},
        {Command::add_arc, {1, 1, 2, 0.5, 2, 1}, 60},
        {Command::add_ellarc, {1, 1, 2, 3, 0.5, 2, 0}, 50},
    };
    // Type 40 answers for a circle and for a polygon of 0 sides, 80 for polygons with sides, 50
    // for an ellipse and the elliptical arc here, and 60 for an arc; 2 sides is refused.
    for (const Case& c : cases) {
        const double n = run1(c.c, c.args);
        ASSERT_GT(n, 0) << c.c;
        EXPECT_EQ(run(Command::type, {n}), (std::vector<double>{1, c.type})) << c.c;
    }
    EXPECT_EQ(run1(Command::add_polygon, {2.5, -1, 3, 2}), 0);
}

TEST_F(Api, ArcAnglesAreStoredWithinOneTurn) {
    // Begin 7 is brought into one turn as 7 - 2*pi = 0.7168..., end -1 becomes 2*pi - 1, and the
    // last argument 1 sets the clockwise flag.
    ASSERT_EQ(run1(Command::add_arc, {1, 2, 3, 7.0, -1.0, 1}), 36);
    const ObjectRec r = rec_at(36);
    EXPECT_NEAR(rec_f64(r, ell::begin), 0.7168146928204138, 1e-12);
    EXPECT_NEAR(rec_f64(r, ell::end), two_pi - 1.0, 1e-12);
    EXPECT_EQ(rec_u16(r, ell::flags), ell::clockwise);
}

TEST_F(Api, ALongTextTakesAContinuationRecord) {
    // Forty characters need a continuation record, so the text takes index 36, its tail takes 37,
    // and number_of_objects goes to 38.
    ASSERT_EQ(run1(Command::add_text, {3, -2, 0.5, 0.75, 7, 40}), 36);
    EXPECT_EQ(number_of_objects, 38);
    EXPECT_EQ(rec_kind(rec_at(37)), rk_text_tail);
    const ObjectRec r = rec_at(36);
    EXPECT_EQ(text_font(r), 7);
    EXPECT_EQ(r.b[obj::style], 1);
    EXPECT_EQ(rec_f32(r, text::char_height), 0.75f);
    EXPECT_EQ(run(Command::text_string, {36}), (std::vector<double>{1, 40}));
    // A 72-character text is still taken, and it lands at the next index after the tail.
    ASSERT_EQ(run1(Command::add_text, {3, -2, 0.5, 0.75, 7, 72}), 38);
    EXPECT_EQ(run(Command::text_string, {38}), (std::vector<double>{1, 72}));
}

TEST_F(Api, AFullDrawingRefusesWithoutAWord) {
    // The add calls leave the last slot free; a copy may take it.
    const int last = static_cast<int>(worksize) - 6;
    ASSERT_EQ(run1(Command::add_point, {1, 2}), 36);
    while (number_of_objects < last) place(line(1, 1, 2, 2));
    EXPECT_EQ(run1(Command::add_point, {1, 2}), 0);
    // Once number_of_objects reaches worksize - 6 an add is refused, but a copy still takes that
    // index; the next copy is refused and quit stays 0.
    EXPECT_EQ(run1(Command::copy, {36}), last);
    EXPECT_EQ(run1(Command::copy, {36}), 0);
    EXPECT_EQ(quit, 0);
}

// ---- The call frame ----

TEST_F(Api, TheCallersUnwrittenChangeSurvivesACallOnAnotherRecord) {
    for (int i = 0; i < 30; ++i) place(line(1 + i, 1, 2.5, -0.5));
    for (int other : {41, 60}) {  // the same block and another block
        // Record 40 is in hand with an unwritten dx and modified set, as a handler would hold it;
        // record 41 shares its block and record 60 lies in another.
        get_info(40);
        set_rec_f64(info, line::dx, 9.25 + other);
        modified = 1;
        const ObjectRec changed = info;
        EXPECT_EQ(run(Command::line_geometry, {static_cast<double>(other)}),
                  (std::vector<double>{1, 1, 1, 1, 1.0 + other - 36, 1, 3.5 + other - 36, 0.5}));
        // After the call, prev_index, info and the store all hold the caller's record with its
        // change, and restore is 0.
        EXPECT_EQ(prev_index, 40);
        EXPECT_TRUE(same(info, changed));
        EXPECT_TRUE(same(held_by_store(40), changed));
        EXPECT_EQ(restore, 0);
    }
}

TEST_F(Api, TheCallersTextSurvivesACallOnAnotherText) {
    std::int16_t north = 0, door = 0, type = 0;
    probe::job() = [&] {
        north = api_addtext1(2.5, -1, 0.2, 0.3, 1, "NORTH WALL");
        door = api_addtext1(-4, 6.5, 0.1, 0.15, 2, "DOOR 3");
    };
    run(Command::call_job, {});
    ASSERT_EQ(north, 36);
    ASSERT_EQ(door, 37);
    // objok loads the NORTH WALL text as the record in hand, and this sets textline to its string.
    ASSERT_EQ(objok(north, 1), 1);
    ASSERT_STREQ(textline, "NORTH WALL");
    probe::job() = [&] { api_getobj_type(door, &type); };
    run(Command::call_job, {});
    probe::job() = nullptr;
    EXPECT_EQ(type, api_type_text);
    // Asking the type of the door text leaves the caller's record and its textline as they were.
    EXPECT_EQ(prev_index, north);
    EXPECT_STREQ(textline, "NORTH WALL");
}

TEST_F(Api, ACallOnTheCallersOwnRecordSeesItsChange) {
    for (int i = 0; i < 6; ++i) place(line(1 + i, 1, 2.5, -0.5));
    get_info(40);
    set_rec_f64(info, line::dx, -3);
    modified = 1;
    // The call on record 40 itself reads the unwritten dx: (5, 1) plus (-3, -0.5) gives the end
    // (2, 0.5).
    EXPECT_EQ(run(Command::line_geometry, {40}), (std::vector<double>{1, 1, 1, 1, 5, 1, 2, 0.5}));
    EXPECT_EQ(prev_index, 40);
    EXPECT_EQ(rec_f64(info, line::dx), -3);
    EXPECT_EQ(restore, 0);
}

TEST_F(Api, ValidityAndTypeOfDeletedAndOutsideSlots) {
    place(line(1, 1, 2, 2));
    const int gone = place(line(1, 1, 2, 2));
    ASSERT_EQ(run1(Command::del, {static_cast<double>(gone)}), 1);
    // A deleted slot is a valid question whose answer is 0, but its type is refused with -7 left
    // unwritten; 35, number_of_objects and -3 are refused by both calls.
    EXPECT_EQ(run(Command::valid, {static_cast<double>(gone)}), (std::vector<double>{1, 0}));
    EXPECT_EQ(run(Command::type, {static_cast<double>(gone)}), (std::vector<double>{0, -7}));
    EXPECT_EQ(run(Command::valid, {36}), (std::vector<double>{1, 1}));
    for (double n : {35.0, static_cast<double>(number_of_objects), -3.0}) {
        EXPECT_EQ(run(Command::type, {n}), (std::vector<double>{0, -7})) << n;
        EXPECT_EQ(run(Command::valid, {n}), (std::vector<double>{0, -7})) << n;
    }
}

TEST_F(Api, TheWalkVisitsEverySlot) {
    std::int16_t i = -1;
    // On a drawing without objects the walk returns 0 at once and leaves i at -1.
    EXPECT_EQ(api_get_firstobj(&i), 0);
    EXPECT_EQ(i, -1);
    for (int k = 0; k < 4; ++k) place(line(1, 1, 2, 2));
    std::vector<int> seen;
    // The walk is called directly here, not from a handler, and it ends with i on the last object.
    for (int more = api_get_firstobj(&i); more; more = api_get_nextobj(&i)) seen.push_back(i);
    EXPECT_EQ(seen, (std::vector<int>{36, 37, 38, 39}));
    EXPECT_EQ(i, 39);
}

// ---- Copying, deleting, transforming ----

TEST_F(Api, DeleteAndUndeleteAreAnnouncedWithTheSameIndex) {
    place(line(1, 1, 2, 2));
    const int n = place(line(-3, 2, 2, 0.5));
    // Each call changes the drawing: closing it asks to save.
    ASSERT_EQ(run1(Command::del, {static_cast<double>(n)}), 1);
    EXPECT_TRUE(drawing_changed());
    // judge_unchanged_now resets the changed state, so each later drawing_changed check sees only
    // the call that follows it.
    test::judge_unchanged_now();
    // A second delete of the same index returns 0, and so does the second undelete below.
    EXPECT_EQ(run1(Command::del, {static_cast<double>(n)}), 0);
    ASSERT_EQ(run1(Command::undel, {static_cast<double>(n)}), 1);
    EXPECT_TRUE(drawing_changed());
    test::judge_unchanged_now();
    EXPECT_EQ(run1(Command::undel, {static_cast<double>(n)}), 0);
    const auto h = heard_except_menu();
    // Only the two calls that succeeded were announced: ten entries with code 3, then ten with
    // code 4, each carrying n.
    ASSERT_EQ(h.size(), 20u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(h[i].code, 3);
        EXPECT_EQ(h[10 + i].code, 4);
        EXPECT_EQ(h[i].a, n);
        EXPECT_EQ(h[10 + i].a, n);
    }
    // A copy takes the next free slot, and is announced to nobody.
    probe::heard().clear();
    EXPECT_EQ(run1(Command::copy, {static_cast<double>(n)}), 38);
    EXPECT_TRUE(drawing_changed());
    EXPECT_TRUE(heard_except_menu().empty());
    const ObjectRec a = rec_at(n), b = rec_at(38);
    EXPECT_TRUE(same(a, b));
    EXPECT_EQ(number_of_objects, 39);
}

TEST_F(Api, WithTheGateShutADeletionIsHeardByNone) {
    const int n = place(line(2, 1, 2, 0));
    place(line(2, 1, 2, 0));
    // With broadcasts disabled the delete still succeeds, but no slot hears code 3.
    disable_custom_events();
    probe::args() = {static_cast<double>(n)};
    EXPECT_EQ(api_delobj(static_cast<std::int16_t>(n)), 1);
    EXPECT_TRUE(probe::heard().empty());
    enable_custom_events();
    EXPECT_EQ(api_delobj(static_cast<std::int16_t>(n + 1)), 1);
    ASSERT_EQ(probe::heard().size(), 10u);
    EXPECT_EQ(probe::heard()[0].code, 3);
    EXPECT_EQ(probe::heard()[0].a, n + 1);
}

TEST_F(Api, CopiesOfMultiRecordObjectsAreRefused) {
    ASSERT_EQ(run1(Command::add_text, {3, -2, 0.5, 0.75, 7, 40}), 36);
    ObjectRec dim = object(ok_lindim, 1, 2);
    set_rec_f64(dim, ldim::second_x, 3);
    const int d = place(dim);
    // The 40-character text and the linear dimension are refused as copies; a 12-character text,
    // placed next at d + 1, copies to d + 2.
    EXPECT_EQ(run1(Command::copy, {36}), 0);
    EXPECT_EQ(run1(Command::copy, {static_cast<double>(d)}), 0);
    ASSERT_EQ(run1(Command::add_text, {3, -2, 0.5, 0.75, 7, 12}), d + 1);
    EXPECT_EQ(run1(Command::copy, {static_cast<double>(d + 1)}), d + 2);
}

TEST_F(Api, TransformsAboutTheSelectionPivot) {
    struct Case {
        Command c;
        std::vector<double> extra;
        double px, py;
        double x1, y1, x2, y2;
    } cases[] = {
        {Command::rotate_rel, {pi_2}, 0, 0, -1, 2, -1, 4},
        {Command::rotate_rel, {pi_2}, 1, -2, -2, -1, -2, 1},
        {Command::scale_rel, {2, 3}, 0, 0, 4, 3, 8, 3},
        {Command::scale_rel, {2, 3}, 1, -2, 3, 7, 7, 7},
        {Command::translate_rel, {-0.5, 2.25}, 3, 3, 1.5, 3.25, 3.5, 3.25},
        {Command::translate_abs, {7, -3}, 3, 3, 7, -3, 9, -3},
        {Command::rotate_abs, {pi_2}, 0, 0, -1, 2, -1, 4},  // the handle (0, 0) + (1, 0)
    };
    // Each case places a fresh line from (2, 1) to (4, 1) and puts the handle one unit right of
    // the pivot. For example, scaling by (2, 3) about (1, -2) takes (4, 1) to (1, -2) + (6, 9) =
    // (7, 7).
    for (const Case& c : cases) {
        const int n = place(line(2, 1, 2, 0));
        pivotx = c.px;
        pivoty = c.py;
        ohandx = c.px + 1;
        ohandy = c.py;
        std::vector<double> args{static_cast<double>(n)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ASSERT_EQ(run1(c.c, args), 1) << c.c;
        const std::vector<double> g = run(Command::line_geometry, {static_cast<double>(n)});
        ASSERT_EQ(g.size(), 8u);
        EXPECT_NEAR(g[4], c.x1, 1e-9) << c.c;
        EXPECT_NEAR(g[5], c.y1, 1e-9) << c.c;
        EXPECT_NEAR(g[6], c.x2, 1e-9) << c.c;
        EXPECT_NEAR(g[7], c.y2, 1e-9) << c.c;
    }
    EXPECT_TRUE(drawing_changed());
}

TEST_F(Api, AWholeTurnAndANullScaleLeaveTheLine) {
    const int n = place(line(2, 1, 2, 0));
    pivotx = 0.75;
    pivoty = -1.5;
    const ObjectRec before = rec_at(n);
    // A full turn about (0.75, -1.5) brings both ends back to within 1e-9.
    ASSERT_EQ(run1(Command::rotate_rel, {static_cast<double>(n), two_pi}), 1);
    const std::vector<double> g = run(Command::line_geometry, {static_cast<double>(n)});
    EXPECT_NEAR(g[4], 2, 1e-9);
    EXPECT_NEAR(g[5], 1, 1e-9);
    EXPECT_NEAR(g[6], 4, 1e-9);
    EXPECT_NEAR(g[7], 1, 1e-9);
    const int m = place(line(2, 1, 2, 0));
    // Scales with a zero, tiny or NaN factor return 1 yet leave the line the same as a freshly
    // placed one; scaling index 35 is refused.
    for (std::vector<double> s : {std::vector<double>{0, 3}, {2, 1e-8}, {std::nan(""), 1}}) {
        ASSERT_EQ(run1(Command::scale_rel, {static_cast<double>(m), s[0], s[1]}), 1);
        EXPECT_TRUE(same(rec_at(m), before));
    }
    EXPECT_EQ(run1(Command::scale_rel, {35, 2, 2}), 0);
}

TEST_F(Api, PlacingKeepsSizeAndRotation) {
    ObjectRec r = object(ok_rect, -4.5, 2);
    set_rec_f64(r, rect::width, 2);
    set_rec_f64(r, rect::height, -1.25);
    set_rec_f64(r, obj::rotation, 0.6);
    const int n = place(r);
    // Moving to (7, -3) sets only the reference point; width, height and rotation come back
    // unchanged.
    ASSERT_EQ(run1(Command::translate_abs, {static_cast<double>(n), 7, -3}), 1);
    const ObjectRec a = rec_at(n);
    EXPECT_EQ(rec_f64(a, obj::ref_x), 7);
    EXPECT_EQ(rec_f64(a, obj::ref_y), -3);
    EXPECT_EQ(rec_f64(a, rect::width), 2);
    EXPECT_EQ(rec_f64(a, rect::height), -1.25);
    EXPECT_EQ(rec_f64(a, obj::rotation), 0.6);
}

TEST_F(Api, TheSelectionHandleFollowsARotation) {
    place(line(9, 9, 1, 1));
    const int n = place(line(2, 1, 2, 0));
    // Setting currentitem and indx to n makes the line the selection, so the handle and pivot
    // follow its transforms.
    currentitem = static_cast<std::int16_t>(n);
    indx = static_cast<std::int16_t>(n);
    pivotx = 0;
    pivoty = 0;
    ohandx = 2;
    ohandy = 1;
    ASSERT_EQ(run1(Command::rotate_rel, {static_cast<double>(n), pi_2}), 1);
    // The handle (2, 1), turned a quarter turn about the origin, goes to (-1, 2) while the pivot
    // stays put.
    EXPECT_NEAR(ohandx, -1, 1e-12);
    EXPECT_NEAR(ohandy, 2, 1e-12);
    EXPECT_EQ(pivotx, 0);
    ASSERT_EQ(run1(Command::translate_rel, {static_cast<double>(n), 0.5, -1}), 1);
    // The move (0.5, -1) takes the handle's x from -1 to -0.5 and the pivot's y from 0 to -1.
    EXPECT_NEAR(ohandx, -0.5, 1e-12);
    EXPECT_NEAR(pivoty, -1, 1e-12);
    // Nothing went to Edit > Undo.
    EXPECT_EQ(undo_item_enabled(), 0);
}

// ---- Inquiry ----

TEST_F(Api, GeometryIsAnsweredInDrawingCoordinates) {
    // A line answers (1, 1) to (4, 5) whatever its rotation field holds.
    for (double turn : {0.0, 0.7, 4.1}) {
        ObjectRec l = line(1, 1, 3, 4);
        set_rec_f64(l, obj::rotation, turn);
        const int n = place(l);
        EXPECT_EQ(run(Command::line_geometry, {static_cast<double>(n)}), (std::vector<double>{1, 1, 1, 1, 1, 1, 4, 5}));
    }
    ObjectRec r = object(ok_rect, 0, 0);
    set_rec_f64(r, rect::width, 2);
    set_rec_f64(r, rect::height, 1);
    set_rec_f64(r, obj::rotation, pi_2);
    int n = place(r);
    std::vector<double> g = run(Command::rect_geometry, {static_cast<double>(n)});
    // A 2 by 1 rectangle turned pi/2 about its corner at the origin has its far corner at (-1, 2).
    EXPECT_NEAR(g[6], -1, 1e-12);
    EXPECT_NEAR(g[7], 2, 1e-12);
    ObjectRec e = object(ok_ellipse, 1, 1);
    set_rec_f64(e, ell::radius1, 2);
    set_rec_f64(e, ell::radius2, 5);
    n = place(e);
    EXPECT_EQ(run(Command::ellipse_geometry, {static_cast<double>(n)}), (std::vector<double>{1, 1, 5, 2}));
    // A line is no point: nothing is written.
    EXPECT_EQ(run(Command::point_x_of, {36, 12.5}), (std::vector<double>{0, 12.5}));
    EXPECT_EQ(run(Command::ellipse_geometry, {36}), (std::vector<double>{0, 0, -7, -7}));
}

// An angular dimension turned 2.2 off (4, -1.5): its vertex lies the vertex
// distance back along the turn, its second point is its stored vector turned.
// A Bezier's points are its stored offsets from its first point.
TEST_F(Api, AngularDimensionAndBezierPointsAreAnsweredInDrawingCoordinates) {
    const double turn = 2.2, c = std::cos(turn), s = std::sin(turn);
    ObjectRec a = object(ok_angdim, 4, -1.5);
    set_rec_f64(a, obj::rotation, turn);
    set_rec_f64(a, adim::second_x, 2.5);
    set_rec_f64(a, adim::second_y, 1.25);
    set_rec_f64(a, adim::vertex_dist, 3);
    set_rec_f64(a, adim::arc_dist, 1.75);
    set_rec_f32(a, adim::text_angle, 0.5f);
    set_rec_f32(a, adim::half_gap, 0.125f);
    const int n = place(a);
    ObjectRec b = object(ok_bezier, -2.5, 3);
    set_rec_f64(b, bez::c1x, 1);
    set_rec_f64(b, bez::c1y, 2);
    set_rec_f64(b, bez::c2x, 4.25);
    set_rec_f64(b, bez::c2y, -1.5);
    set_rec_f64(b, bez::endx, 5.5);
    set_rec_f64(b, bez::endy, 0.75);
    const int m = place(b);
    double v[9] = {}, bz[8] = {};
    std::int16_t ok = 0;
    probe::job() = [&] {
        const auto i = static_cast<std::int16_t>(n), j = static_cast<std::int16_t>(m);
        ok = api_inqangdim(i, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
        std::int16_t (*const get[8])(std::int16_t, double*) = {
            api_getbezier_initx,  api_getbezier_inity,  api_getbezier_finx,   api_getbezier_finy,
            api_getbezier_ctrl1x, api_getbezier_ctrl1y, api_getbezier_ctrl2x, api_getbezier_ctrl2y};
        for (int k = 0; k < 8; ++k) ok = static_cast<std::int16_t>(ok + get[k](j, &bz[k]));
    };
    run(Command::call_job, {});
    probe::job() = nullptr;
    // inqangdim and each of the eight Bezier getters return 1, so ok sums to 9.
    EXPECT_EQ(ok, 9);
    const double want[9] = {4,   -1.5, 4 + 2.5 * c - 1.25 * s, -1.5 + 2.5 * s + 1.25 * c, 4 - 3 * c, -1.5 - 3 * s, 1.75,
                            0.5, 0.125};
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(v[k], want[k], 1e-12) << k;
    // The end offset (5.5, 0.75) from (-2.5, 3) gives (3, 3.75); the control offsets give (-1.5,
    // 5) and (1.75, 1.5).
    EXPECT_EQ(std::vector<double>(bz, bz + 8), (std::vector<double>{-2.5, 3, 3, 3.75, -1.5, 5, 1.75, 1.5}));
}

TEST_F(Api, SymbolNumbersCountFromOne) {
    ObjectRec s = object(ok_symbol, 4, -2);
    set_sym_number(s, 0x0102);
    s.b[sym::number_hi] |= 0x80;  // the scaling flag is not part of the number
    set_rec_f64(s, sym::scale_x, 1.5);
    set_rec_f64(s, sym::scale_y, 0.5);
    const int n = place(s);
    // 0x0102 is 258, which answers as 259 because numbers count from one; the set top bit is
    // dropped.
    EXPECT_EQ(run(Command::symbol_geometry, {static_cast<double>(n)}), (std::vector<double>{1, 259, 1.5, 0.5, 4, -2}));
}

TEST_F(Api, LinearDimensionModeWordIsTakenApart) {
    ObjectRec d = object(ok_lindim, 1, 2);
    set_rec_f64(d, ldim::second_x, 3);
    set_rec_f64(d, ldim::second_y, 0);
    set_rec_f64(d, obj::rotation, pi_2);
    set_rec_f64(d, ldim::offset, -0.75);
    set_rec_f64(d, ldim::text_pos, 1.25);
    set_rec_f64(d, ldim::half_gap, 0.3);
    set_rec_u16(d, ldim::mode, 221);
    const int n = place(d);
    const std::vector<double> v = run(Command::lindim, {static_cast<double>(n)});
    ASSERT_EQ(v.size(), 13u);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 1);
    EXPECT_EQ(v[2], 2);
    // The stored second point (3, 0), turned pi/2 and added to (1, 2), answers as (1, 5).
    EXPECT_NEAR(v[3], 1, 1e-12);
    EXPECT_NEAR(v[4], 5, 1e-12);
    const std::vector<double> rest(v.begin() + 5, v.end());
    EXPECT_EQ(rest, (std::vector<double>{-0.75, 1, 3, 1.25, 0.3, 3, 0, 1}));
    // The second extension line alone answers 2.
    set_rec_u16(d, ldim::mode, ldim::ext2);
    const int m = place(d);
    EXPECT_EQ(run(Command::lindim, {static_cast<double>(m)})[7], 2);
    const int l = place(line(1, 2, 3, 0));
    // A line is refused by the linear-dimension call.
    EXPECT_EQ(run1(Command::lindim, {static_cast<double>(l)}), 0);
}

// A turned rectangle off the origin, a pivot and a handle off it: a scale
// works in the rectangle's own frame about the pivot, p + R(r) S R(−r) (v − p);
// a turn is p + R(a) (v − p); the handle marker goes the same way and the
// pivot marker stays.
TEST_F(Api, TransformsOfATurnedRectangleAboutAnOffOriginPivot) {
    constexpr double r = 0.6, px = 1.25, py = -0.75, hx = 3, hy = 0.5;
    const auto turn = [](double x, double y, double a, double* ox, double* oy) {
        *ox = x * std::cos(a) - y * std::sin(a);
        *oy = x * std::sin(a) + y * std::cos(a);
    };
    // Where a transform of the case takes a point; a move takes the pivot too.
    struct Case {
        Command c;
        std::vector<double> extra;
        double sx, sy, a;  // its scale in the rectangle's frame, or its turn
        double tx, ty;     // its move
    };
    // rotate_abs points the handle, seen from the pivot, at 1.9, so the turn is 1.9 less the
    // handle's present angle.
    const double turn_to = 1.9 - std::atan2(hy - py, hx - px);
    const Case cases[] = {
        {Command::scale_rel, {2, 0.5}, 2, 0.5, 0, 0, 0},
        {Command::scale_rel, {1.5, 3}, 1.5, 3, 0, 0, 0},
        {Command::rotate_rel, {0.7}, 1, 1, 0.7, 0, 0},
        {Command::rotate_abs, {1.9}, 1, 1, turn_to, 0, 0},
        {Command::translate_rel, {-0.5, 2.25}, 1, 1, 0, -0.5, 2.25},
        {Command::translate_abs, {7, -3}, 1, 1, 0, 7 - -4.5, -3 - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        ObjectRec rec = object(ok_rect, -4.5, 2);
        set_rec_f64(rec, rect::width, 2);
        set_rec_f64(rec, rect::height, -1.25);
        set_rec_f64(rec, obj::rotation, r);
        const int n = place(rec);
        currentitem = indx = static_cast<std::int16_t>(n);
        pivotx = px, pivoty = py, ohandx = hx, ohandy = hy;
        // moved takes a point about the pivot, undoes the rectangle's turn, scales in that frame,
        // turns back by r plus the case's turn, and adds the pivot and the move.
        const auto moved = [&](double x, double y, double* ox, double* oy) {
            double u = 0, v = 0;
            turn(x - px, y - py, -r, &u, &v);
            turn(u * c.sx, v * c.sy, r + c.a, ox, oy);
            *ox += px + c.tx, *oy += py + c.ty;
        };
        std::vector<double> args{static_cast<double>(n)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ASSERT_EQ(run1(c.c, args), 1);
        const ObjectRec a = rec_at(n);
        double x = 0, y = 0;
        moved(-4.5, 2, &x, &y);
        EXPECT_NEAR(rec_f64(a, obj::ref_x), x, 1e-9);
        EXPECT_NEAR(rec_f64(a, obj::ref_y), y, 1e-9);
        // Width and height take the frame's scale and keep their signs, and the rotation gains
        // only the case's turn.
        EXPECT_NEAR(rec_f64(a, rect::width), 2 * c.sx, 1e-9);
        EXPECT_NEAR(rec_f64(a, rect::height), -1.25 * c.sy, 1e-9);
        EXPECT_NEAR(rec_f64(a, obj::rotation), r + c.a, 1e-9);
        moved(hx, hy, &x, &y);
        EXPECT_NEAR(ohandx, x, 1e-9);
        EXPECT_NEAR(ohandy, y, 1e-9);
        // The pivot marker shifts only by the case's move; scales and turns leave it where it was.
        EXPECT_NEAR(pivotx, px + c.tx, 1e-9);
        EXPECT_NEAR(pivoty, py + c.ty, 1e-9);
    }
}
