// Runs of the linear dimension command: ESC, 'U' and Edit Undo take back
// exactly what the run made, baseline and chain dimensions share their
// extension lines, picked objects give their nearer ends, and a full
// drawing ends the command at once.
#include <gtest/gtest.h>

#include <cstring>

#include "base/dimension_flags.h"
#include "base/messages.h"
#include "store/levels.h"
#include "store/record_store.h"
#include "tests/annotation/dimension_objects.h"
#include "tests/annotation/dimension_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::dim_test;
using drav::test::answers;
using drav::test::Session;

namespace {

// Holds number_of_objects as the command starts, taken in start's queued step; each run's records
// are read back by index from it, a dimension at g_start + 2i with its text record right after it.
std::int16_t g_start = 0;
// Byte copies of the dimension and its text record, taken before Edit Undo and compared over 128
// bytes after the second undo.
ObjectRec g_kept[2];

// Stores a circle as an ellipse record with both radii equal, colour 3, on level 1, and returns
// the index add_object gives it.
std::int16_t add_circle(double x, double y, double radius) {
    ObjectRec r{};
    set_obj_kind_colour(r, ok_ellipse, 3);
    r.b[obj::level] = 1;
    set_rec_f64(r, obj::ref_x, x);
    set_rec_f64(r, obj::ref_y, y);
    set_rec_f64(r, ell::radius1, radius);
    set_rec_f64(r, ell::radius2, radius);
    return add_object(r);
}

// One dimension in points mode, from point 1 to point 2 (both from the
// origin of the cases), with its depth and text clicks.
void one_dimension(Session& s, double x1, double y1, double x2, double y2, double cx, double cy) {
    click_at(s, ox + x1, oy + y1);
    click_at(s, ox + x2, oy + y2);
    // The depth and text clicks fall on the same point.
    click_at(s, ox + cx, oy + cy);
    click_at(s, ox + cx, oy + cy);
}

// Queues settle(lock), then the series, then the g_start snapshot, all ahead of the palette press,
// so g_start counts no record of the run; series 1 is baseline, 2 chain, 3 the mode that makes
// nothing.
void start(Session& s, int lock, int series) {
    // Captures lock and series by value because the step runs later, when s.run() plays the
    // session.
    s.then([lock, series] {
        settle(lock);
        set_lindim_series(users_defs, series);
        g_start = number_of_objects;
    });
    open_palette(s);
    press_linear(s);
}

}  // namespace

// Three dimensions add six records, each a dimension and its text; ESC must take back all six,
// leave an earlier object byte for byte as it was, end the command and put back lock 0.
TEST(DimensionRuns, EscAfterThreeDimensionsRestoresTheCountAndTheLock) {
    Session s;
    static ObjectRec line_before;
    static std::int16_t line_at;
    s.then([] {
        // Added before start, so it lies below g_start and must survive the ESC.
        line_at = add_segment(ox - 3, oy - 1, ox - 1, oy + 2);
        line_before = stored(line_at);
    });
    start(s, 0, 0);
    one_dimension(s, 0, 0, 1, 0, 0.5, 1);
    one_dimension(s, 2, 0, 3, 1, 2.5, 2);
    one_dimension(s, 4, 0, 4, 2, 5, 1);
    // Two records per dimension: 3 × 2 = 6.
    s.then([] { EXPECT_EQ(number_of_objects, g_start + 6); });
    // 27 is the ESC key.
    key(s, 27);
    s.then([] {
        EXPECT_EQ(indimlin, 0);
        EXPECT_EQ(number_of_objects, g_start);
        EXPECT_EQ(std::memcmp(stored(line_at).b, line_before.b, 128), 0);
        EXPECT_EQ(objopts->lock_mode, 0);
    });
    test::quit_without_saving(s);
    s.run();
}

TEST(DimensionRuns, EscAfterTheLevelWasLockedTakesBackExactlyTheRunsRecords) {
    Session s;
    start(s, 1, 0);
    one_dimension(s, 0, 0, 2, 0, 1, 1.5);
    // Locks the level of new objects, whose number is the low byte of props_defs.level, between
    // the two dimensions; the second is still made, so four records exist.
    s.then([] { set_LevelLocked(props_defs.level & 0xFF, 1); });
    one_dimension(s, 0, 3, 2.5, 3, 1, 4.5);
    key(s, 27);
    s.then([] {
        // Unlocks before the checks so the level does not stay locked after the test.
        set_LevelLocked(props_defs.level & 0xFF, 0);
        EXPECT_EQ(number_of_objects, g_start);
        // The count alone could hide leftovers, so each of the four slots, two dimensions with two
        // records each, must also read back as empty.
        for (int n = g_start; n < g_start + 4; ++n) EXPECT_EQ(rec_kind(stored(n)), rk_empty) << n;
    });
    s.run();
}

TEST(DimensionRuns, EditUndoTakesBackTheDimensionWithItsTextAndBringsItBack) {
    Session s;
    start(s, 1, 0);
    one_dimension(s, 0, 0, 3, 0.5, 1, -1.5);
    key(s, 'Q');
    s.then([] {
        // ASSERT, since the copies below read these two indices.
        ASSERT_EQ(number_of_objects, g_start + 2);
        g_kept[0] = stored(g_start);
        g_kept[1] = stored(g_start + 1);
    });
    // The first undo takes back the dimension and its text together, leaving both records not
    // live.
    s.menu(2, "undo");
    s.then([] {
        EXPECT_FALSE(is_live_object(stored(g_start)));
        EXPECT_FALSE(is_live_object(stored(g_start + 1)));
    });
    // The same menu item a second time brings both records back unchanged.
    s.menu(2, "undo");
    s.then([] {
        EXPECT_EQ(std::memcmp(stored(g_start).b, g_kept[0].b, 128), 0);
        EXPECT_EQ(std::memcmp(stored(g_start + 1).b, g_kept[1].b, 128), 0);
    });
    test::quit_without_saving(s);
    s.run();
}

TEST(DimensionRuns, BaselineKeepsOnlyTheOutermostExtensionLineAtTheSharedPoint) {
    Session s;
    start(s, 0, 1);
    // Only the first dimension needs four clicks; each later one shares the first point at (ox,
    // oy), so it takes its second point, depth and text: three clicks.
    click_at(s, ox, oy);
    click_at(s, ox + 2, oy);
    click_at(s, ox + 1, oy + 2);
    click_at(s, ox + 1, oy + 2);
    click_at(s, ox + 4, oy);
    click_at(s, ox + 2, oy + 5);
    click_at(s, ox + 2, oy + 5);
    click_at(s, ox + 6, oy);
    click_at(s, ox + 3, oy + 3);
    click_at(s, ox + 3, oy + 3);
    s.then([] {
        // The baseline run selects the horizontal lock.
        EXPECT_EQ(objopts->lock_mode, 1);
        // The depths 2, 5 and 3 come from the click heights; 5 is the greatest, so only the second
        // dimension keeps its first extension line at the shared point, and every one keeps its
        // second.
        const double depths[3] = {2, 5, 3};
        const bool keeps[3] = {false, true, false};
        for (int i = 0; i < 3; ++i) {
            // Dimensions sit at g_start, g_start + 2 and g_start + 4, each followed by its text.
            const ObjectRec d = stored(g_start + 2 * i);
            ASSERT_EQ(obj_kind(d), ok_lindim) << i;
            EXPECT_NEAR(rec_f64(d, ldim::offset), depths[i], 1e-9);
            EXPECT_EQ((rec_u16(d, ldim::mode) & ldim::ext1) != 0, keeps[i]) << i;
            EXPECT_NE(rec_u16(d, ldim::mode) & ldim::ext2, 0) << i;
        }
    });
    key(s, 'Q');
    // The lock of the start comes back.
    s.then([] { EXPECT_EQ(objopts->lock_mode, 0); });
    test::quit_without_saving(s);
    s.run();
}

TEST(DimensionRuns, ChainTakesTheFirstDepthAndUndoGoesBackToTheLastEnd) {
    Session s;
    start(s, 1, 2);
    // Queued after start's steps, so it replaces the 0 that settle writes.
    s.then([] { objopts->lindim_opt1 = 1; });
    click_at(s, ox, oy);
    click_at(s, ox + 3, oy);
    click_at(s, ox + 1.5, oy + 2);
    click_at(s, ox + 1.5, oy + 2);
    // Three records now: the first dimension, its text and the second dimension.
    click_at(s, ox + 7, oy);  // stored at once, at the first depth
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 3);
        const ObjectRec d = stored(g_start + 2);
        // The second dimension starts where the first ended, at ox + 3.
        EXPECT_NEAR(rec_f64(d, obj::ref_x), ox + 3, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::offset), 2, 1e-9);
        // Its first extension line is cleared because it is the line the first dimension already
        // draws.
        EXPECT_EQ(rec_u16(d, ldim::mode) & ldim::ext1, 0);
    });
    click_at(s, ox + 5, oy + 2);
    // The 'U' comes while the third dimension waits for its second point, so the count drops back
    // to the first dimension and its text.
    key(s, 'U');  // at the third's second point
    s.then([] { EXPECT_EQ(number_of_objects, g_start + 2); });
    click_at(s, ox + 9, oy);
    click_at(s, ox + 6, oy + 2);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 4);
        const ObjectRec d = stored(g_start + 2);
        EXPECT_NEAR(rec_f64(d, obj::ref_x), ox + 3, 1e-9);
        // second_x is kept relative to ref_x: ox + 9 − (ox + 3) = 6, shown as "6.000" with three
        // places.
        EXPECT_NEAR(rec_f64(d, ldim::second_x), 6, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::offset), 2, 1e-9);
        EXPECT_EQ(text_of(g_start + 3), "6.000");
    });
    // With two kept, 'U' goes back to the end of the later one.
    click_at(s, ox + 12, oy);
    click_at(s, ox + 10.5, oy + 2);
    key(s, 'U');
    // The 'U' takes back only the dimension in progress, so both kept dimensions stay.
    s.then([] { EXPECT_EQ(number_of_objects, g_start + 4); });
    click_at(s, ox + 14, oy);
    click_at(s, ox + 11.5, oy + 2);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 6);
        const ObjectRec d = stored(g_start + 4);
        // The resumed dimension starts at ox + 9, the end of the later kept one, not at ox + 12:
        // 14 − 9 = 5.
        EXPECT_NEAR(rec_f64(d, obj::ref_x), ox + 9, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::second_x), 5, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::offset), 2, 1e-9);
        EXPECT_EQ(text_of(g_start + 5), "5.000");
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

// A chain on picked lines goes on, after 'U', from the object the kept
// dimension ended on: each line's nearer end is its lower one, at heights
// 0, 1, 2 and 0.5, so a run resumed from the taken-back dimension's object
// would start 4 further right and 1 higher. The first pick, just below the
// first line's middle, still gives its lower end.
TEST(DimensionRuns, AChainOnPickedLinesResumesFromTheKeptDimensionsObject) {
    Session s;
    s.then([] {
        add_segment(ox, oy, ox, oy + 4);
        add_segment(ox + 3, oy + 1, ox + 3, oy + 5);
        add_segment(ox + 7, oy + 2, ox + 7, oy + 6);
        add_segment(ox + 10, oy + 0.5, ox + 10, oy + 3);
    });
    start(s, 1, 2);
    s.then([] {
        // 0 turns points mode, which settle sets, off, so clicks pick objects.
        set_lindim_points(users_defs, 0);
        objopts->lindim_opt1 = 1;
    });
    click_at(s, ox, oy + 1.9);
    click_at(s, ox + 3, oy + 1.5);
    click_at(s, ox + 1.5, oy + 8);
    click_at(s, ox + 1.5, oy + 8);
    click_at(s, ox + 7, oy + 2.5);  // stored at once, at the first depth
    s.then([] { ASSERT_EQ(number_of_objects, g_start + 3); });
    click_at(s, ox + 5, oy + 8);
    key(s, 'U');  // at the third's second point
    s.then([] { EXPECT_EQ(number_of_objects, g_start + 2); });
    click_at(s, ox + 10, oy + 1);
    click_at(s, ox + 6, oy + 8);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 4);
        const ObjectRec first = stored(g_start);
        EXPECT_NEAR(rec_f64(first, obj::ref_x), ox, 1e-9);
        EXPECT_NEAR(rec_f64(first, obj::ref_y), oy, 1e-9);
        // From the first line's lower end (ox, oy) to the second line's lower end (ox + 3, oy +
        // 1): 3 across.
        EXPECT_NEAR(rec_f64(first, ldim::second_x), 3, 1e-9);
        const ObjectRec d = stored(g_start + 2);
        EXPECT_NEAR(rec_f64(d, obj::ref_x), ox + 3, 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::ref_y), oy + 1, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::second_x), 7, 1e-9);
        // (ox + 10, oy + 0.5) − (ox + 3, oy + 1) gives 7 and −0.5.
        EXPECT_NEAR(rec_f64(d, ldim::second_y), -0.5, 1e-9);
        EXPECT_EQ(text_of(g_start + 3), "7.000");
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

// The lines run from ox to ox + 10; the pick at x = 2 gives the left end and the pick at x = 9 the
// right end, so the stored offset is (10, 5).
TEST(DimensionRuns, PickedLinesAreMeasuredFromTheirNearerEnds) {
    Session s;
    s.then([] {
        add_segment(ox, oy, ox + 10, oy);
        add_segment(ox, oy + 5, ox + 10, oy + 5);
        add_circle(ox + 20, oy + 3, 1);
    });
    start(s, 0, 0);
    s.then([] { set_lindim_points(users_defs, 0); });
    click_at(s, ox + 2, oy);
    click_at(s, ox + 9, oy + 5);
    click_at(s, ox + 2, oy + 8);
    click_at(s, ox + 2, oy + 8);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 2);
        const ObjectRec d = stored(g_start);
        EXPECT_NEAR(rec_f64(d, obj::ref_x), ox, 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::ref_y), oy, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::second_x), 10, 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::second_y), 5, 1e-9);
        // The expected alert is queued before the click that shows it.
        answers().expect(error_text(29));
    });
    click_at(s, ox + 15, oy + 15);  // nothing there
    s.then([] { answers().expect(error_text(28)); });
    click_at(s, ox + 21, oy + 3);  // a circle
    s.then([] {
        EXPECT_TRUE(answers().done());
        // Neither refused pick added a record.
        EXPECT_EQ(number_of_objects, g_start + 2);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

namespace {

// A line from A = (0, 0) 6 long upright turned by 0.5, and a rectangle 4 by
// 3 turned by 0.5 with its corner P0 at (8, 1): its left side runs along
// the line. A pick on the line near A gives A; on the rectangle's bottom
// side near P1 = P0 + 4 (cos 0.5, sin 0.5) gives P1; on its left side
// near P3 = P0 + 3 (-sin 0.5, cos 0.5) gives P3.
struct ShapePickCase {
    const char* name;
    bool line_first;
    bool left_side;  // else the bottom side
};

// Parameterised over the picked pair and the order of the picks.
class ShapePicks : public testing::TestWithParam<ShapePickCase> {};

}  // namespace

TEST_P(ShapePicks, GiveTheNearerCornerOfThePickedSide) {
    // Static, like the arrays below, so the capture-less lambdas run later by s.run() can still
    // read them.
    static ShapePickCase c;
    c = GetParam();
    const double co = std::cos(0.5), si = std::sin(0.5);
    static double line_at[2], shape_at[2], line_end[2], corner[2];
    // 0.6 along the line's direction (−sin 0.5, cos 0.5) from A, of its 6, so A is the nearer end.
    line_at[0] = ox - 0.6 * si, line_at[1] = oy + 0.6 * co;
    line_end[0] = ox, line_end[1] = oy;
    const double p0x = ox + 8, p0y = oy + 1;
    if (c.left_side) {
        // 2.4 along the left side, of its 3, near P3; the bottom pick at 3.2 of 4 lies near P1.
        shape_at[0] = p0x - 2.4 * si, shape_at[1] = p0y + 2.4 * co;
        corner[0] = p0x - 3 * si, corner[1] = p0y + 3 * co;
    } else {
        shape_at[0] = p0x + 3.2 * co, shape_at[1] = p0y + 3.2 * si;
        corner[0] = p0x + 4 * co, corner[1] = p0y + 4 * si;
    }
    Session s;
    s.then([=] {
        add_segment(ox, oy, ox - 6 * si, oy + 6 * co);
        ObjectRec r{};
        set_obj_kind_colour(r, ok_rect, 3);
        r.b[obj::level] = 1;
        set_rec_f64(r, obj::ref_x, p0x);
        set_rec_f64(r, obj::ref_y, p0y);
        set_rec_f64(r, obj::rotation, 0.5);
        set_rec_f64(r, rect::width, 4);
        set_rec_f64(r, rect::height, 3);
        add_object(r);
    });
    start(s, 0, 0);
    s.then([] {
        set_lindim_points(users_defs, 0);
        // Finer than settle's 0.1 lattice, so the picks off the lattice stay near the points they
        // aim at.
        units_defs.increment = 0.001;
    });
    // The pick order decides which point becomes ref and which the second point.
    const double* first = c.line_first ? line_at : shape_at;
    const double* second = c.line_first ? shape_at : line_at;
    click_at(s, first[0], first[1]);
    click_at(s, second[0], second[1]);
    click_at(s, ox + 4, oy + 10);
    click_at(s, ox + 4, oy + 10);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 2);
        const double* a = c.line_first ? line_end : corner;
        const double* b = c.line_first ? corner : line_end;
        const ObjectRec d = stored(g_start);
        EXPECT_NEAR(rec_f64(d, obj::ref_x), a[0], 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::ref_y), a[1], 1e-9);
        // The second point is stored relative to the first.
        EXPECT_NEAR(rec_f64(d, ldim::second_x), b[0] - a[0], 1e-9);
        EXPECT_NEAR(rec_f64(d, ldim::second_y), b[1] - a[1], 1e-9);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

// Each case's name becomes the test name's suffix.
INSTANTIATE_TEST_SUITE_P(Cases, ShapePicks,
                         testing::Values(ShapePickCase{"line_then_bottom_side", true, false},
                                         ShapePickCase{"left_side_then_line", false, true},
                                         ShapePickCase{"bottom_side_then_line", false, false}),
                         [](const testing::TestParamInfo<ShapePickCase>& i) { return std::string(i.param.name); });

TEST(DimensionRuns, ModeThreeMakesNothing) {
    Session s;
    start(s, 1, 3);
    click_at(s, ox, oy);
    s.then([] {
        // Mode 3 ends the command at the first click, with no record made.
        EXPECT_EQ(indimlin, 0);
        EXPECT_EQ(number_of_objects, g_start);
    });
    s.run();
}

TEST(DimensionRuns, AFullDrawingAtTheDepthClickEndsTheCommandWithOneError) {
    Session s;
    static std::uint16_t size_before;
    start(s, 1, 0);
    click_at(s, ox, oy);
    click_at(s, ox + 3, oy);
    s.then([] {
        size_before = worksize;
        // Lowers worksize to the current count plus 6 after the two point clicks, so the depth
        // click meets the full drawing.
        worksize = static_cast<std::uint16_t>(number_of_objects + 6);
        answers().expect(error_text(68));
    });
    click_at(s, ox + 1, oy + 2);
    s.then([] {
        // Restored before the checks, so the drawing's size does not stay lowered.
        worksize = size_before;
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(indimlin, 0);
        EXPECT_EQ(number_of_objects, g_start);
    });
    s.run();
}
