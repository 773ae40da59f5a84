// The Modify command in the running program: the undelete walk over the
// deleted objects in view, the move tool's drag, and swapping the handle
// and the pivot from the Edit menu.
#include <gtest/gtest.h>

#include <cmath>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/menu_items.h"
#include "base/tool_options.h"
#include "commands/edit/modify.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "display/view_commands.h"
#include "platform/ui/events.h"
#include "platform/ui/windows.h"
#include "shell/tool_palette.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"
#include "tests/support/drawing_steps.h"

using namespace drav;
using drav::test::quit_without_saving;
using drav::test::Session;

namespace {

// Turns a world point into the local pixel under it, so the posted clicks below land on given
// world points.
constexpr auto& local_of = drav::test::local_under;

// The world point a pointer at local pixel p stands for.
void world_of(plat::Point p, double* x, double* y) {
    *x = p.h + viewport.xl;
    *y = ydots - p.v + viewport.yb;
    // The pixel's vertical coordinate is turned over against ydots before the viewport's bottom is
    // added, since v grows downward; screen_world then takes the screen point into world units in
    // place.
    screen_world(x, y);
}

// Builds a line of colour 7 on level 1 from (x, y) with offset (dx, dy) and saves it at the next
// free slot, returning that slot's index. idle is cleared for the save and its old value put back
// afterwards; the test fails unless save_object reports 1.
std::int16_t add_line(double x, double y, double dx, double dy) {
    get_info(number_of_objects);
    ObjectRec r{};
    set_rec_u16(r, o_word0, rk_object);
    set_obj_kind_colour(r, ok_line, 7);
    r.b[obj::level] = 1;
    set_init(x, y, r);
    set_rec_f64(r, line::dx, dx);
    set_rec_f64(r, line::dy, dy);
    // save_object takes the record from the shared info buffer, so it must be filled first.
    info = r;
    // Read before the save: the new record lands at the current count, and that index is what
    // callers keep.
    const auto n = number_of_objects;
    const std::uint16_t was = idle;
    idle = 0;
    EXPECT_EQ(save_object(), 1);
    idle = was;
    return n;
}

// Reading goes through info, so any record built in info beforehand is overwritten.
ObjectRec record_at(std::int16_t n) {
    get_info(n);
    return info;
}

// The record is loaded before it is deleted, and objdeleted is set alongside, as the undelete walk
// below relies on.
void delete_at(std::int16_t n) {
    get_info(n);
    delete_object(n, 0);
    objdeleted = 1;
}

}  // namespace

// a and b lie inside the view and c lies five view widths past its right edge. The walk offers a,
// then b, then wraps to a. A click takes back the offered object and the walk moves on to b. After
// the view is moved far off, 'N' finds nothing in view and the walk ends.
TEST(ModifyProgram, UndeleteOffersTheDeletedObjectsInViewInTurnAndTheClickedOneComesBack) {
    Session s;
    std::int16_t a = 0, b = 0, c = 0;
    s.then([&] {
        const double xm = (cur_win.xl + cur_win.xr) / 2, ym = (cur_win.yb + cur_win.yt) / 2;
        const double w = cur_win.xr - cur_win.xl;
        a = add_line(xm - w / 4, ym, w / 10, 0);
        b = add_line(xm + w / 8, ym + w / 20, w / 10, w / 30);
        c = add_line(cur_win.xr + 5 * w, ym, w / 10, 0);  // deleted, but outside the view
        delete_at(a);
        delete_at(b);
        delete_at(c);
        // Undo is reset here, so a saved operation code of 0 at the end shows that the undeletion
        // recorded nothing.
        indx = first_object_slot;
        reset_undo();
        setidle(1);
    });
    s.menu(kMyEditMenu, "OBud");
    s.then([&] {
        EXPECT_EQ(undelete_offered, a);
        // 'N' passes over the object on offer and goes to the next deleted one in view.
        drav::test::post_key('N');
    });
    s.then([&] {
        EXPECT_EQ(undelete_offered, b);
        drav::test::post_key('N');
    });
    s.then([&] {
        EXPECT_EQ(undelete_offered, a) << "C, outside the view, is never offered";
        // The click is one pixel in from the view's lower left corner: any click in the view takes
        // the offered object.
        drav::test::post_click(local_of(cur_win.xl + 1, cur_win.yb + 1));
    });
    s.then([&] {
        EXPECT_TRUE(is_live_object(record_at(a)));
        EXPECT_EQ(undelete_offered, b);
        // The view moves far off: nothing deleted is left in it.
        const double w = cur_win.xr - cur_win.xl;
        const double aspect = (cur_win.yt - cur_win.yb) / w;
        // The window moves 50 widths to the right and keeps its aspect, so neither b nor c is in
        // view.
        change_window(cur_win.xl + 50 * w, cur_win.xr + 50 * w, cur_win.yb, aspect, 1);
        drav::test::post_key('N');
    });
    s.then([] {});  // the pass that finds none in view polls once
    s.then([&] {
        // -1 means that nothing is on offer.
        EXPECT_EQ(undelete_offered, -1);
        EXPECT_EQ(getidle(), 1) << "the walk has ended";
        EXPECT_FALSE(is_live_object(record_at(b)));
        EXPECT_FALSE(is_live_object(record_at(c)));
        EXPECT_EQ(saved_operation().code, 0) << "the undeletion is no operation";
        EXPECT_EQ(addnum, 2);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps_left(), 0u);
}

// The handle's world position is read before the tool starts. The pointer is then clicked 37
// pixels right of it and 21 pixels up, so both parts of the recorded displacement must come out
// positive.
TEST(ModifyProgram, TheMoveToolDragsTheCurrentLineByTheHandlesDisplacement) {
    Session s;
    std::int16_t n = 0;
    ObjectRec before{};
    double hx = 0, hy = 0;
    plat::Point to{};
    s.then([&] {
        objopts->lock_mode = 0;
        const double xm = (cur_win.xl + cur_win.xr) / 2, ym = (cur_win.yb + cur_win.yt) / 2;
        const double w = cur_win.xr - cur_win.xl;
        n = add_line(xm, ym, w / 7, w / 13);
        indx = n;
        reset_undo();
        setidle(1);
        showcurrent(n);
        before = record_at(n);
        get_oghandle(&hx, &hy);
        // With double clicks off, the single posted click ends the drag.
        objopts->dblclick_mode = 1;  // single clicks only
    });
    s.hit(tool_move);
    s.then([&] {
        EXPECT_EQ(getidle(), 0) << "the drag runs";
        to = local_of(hx, hy);
        to.h = static_cast<std::int16_t>(to.h + 37);
        to.v = static_cast<std::int16_t>(to.v - 21);
        drav::test::post_click(to);
    });
    s.then([&] {
        double x = 0, y = 0, hx0 = 0, hy0 = 0;
        // Both the click and the handle's own pixel are taken back to world units, so pixel
        // rounding falls the same way on both points.
        world_of(to, &x, &y);
        world_of(local_of(hx, hy), &hx0, &hy0);
        const ObjectRec r = record_at(n);
        const SavedOperation op = saved_operation();
        EXPECT_EQ(op.code, op_move);
        EXPECT_EQ(op.b1, 0) << "outside group mode nothing stretches";
        // Where the pointer went, as the snap to fractions holds it.
        const double grain = (cur_win.xr - cur_win.xl) / 40;
        EXPECT_NEAR(op.r1, x - hx0, grain);
        EXPECT_NEAR(op.r2, y - hy0, grain);
        EXPECT_GT(op.r1, 0);
        EXPECT_GT(op.r2, 0);
        // Only the reference point moves, by exactly the recorded (r1, r2); the line's offset
        // stays unchanged.
        EXPECT_NEAR(rec_f64(r, obj::ref_x), rec_f64(before, obj::ref_x) + op.r1, 1e-9);
        EXPECT_NEAR(rec_f64(r, obj::ref_y), rec_f64(before, obj::ref_y) + op.r2, 1e-9);
        EXPECT_DOUBLE_EQ(rec_f64(r, line::dx), rec_f64(before, line::dx));
        EXPECT_DOUBLE_EQ(rec_f64(r, line::dy), rec_f64(before, line::dy));
    });
    s.menu(kMyEditMenu, "undo");
    s.then([&] {
        const ObjectRec r = record_at(n);
        EXPECT_DOUBLE_EQ(rec_f64(r, obj::ref_x), rec_f64(before, obj::ref_x));
        EXPECT_DOUBLE_EQ(rec_f64(r, obj::ref_y), rec_f64(before, obj::ref_y));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps_left(), 0u);
}

// The handle starts at the line's far end (4, 2) and the pivot at its start (0, 0). The menu item
// exchanges them.
TEST(ModifyProgram, SwappingHandleAndPivotIsOperation34AndUndoPutsThemBack) {
    Session s;
    s.then([&] {
        const std::int16_t n = add_line(0, 0, 4, 2);
        indx = n;
        reset_undo();
        setidle(1);
        showcurrent(n);
        set_oghandle(4, 2);
        set_ogpivot(0, 0);
    });
    s.menu(kMyHandleMenu, "EHsp");
    s.then([&] {
        const SavedOperation op = saved_operation();
        // The record holds r1, r2 = (0, 0) - (4, 2), the handle's shift, and r3, r4 = (4, 2),
        // which here is both the pivot's shift and its new place; b1 is 1 and b2 is 0.
        EXPECT_EQ(op.code, op_handle);
        EXPECT_DOUBLE_EQ(op.r1, -4);
        EXPECT_DOUBLE_EQ(op.r2, -2);
        EXPECT_DOUBLE_EQ(op.r3, 4);
        EXPECT_DOUBLE_EQ(op.r4, 2);
        EXPECT_EQ(op.b1, 1);
        EXPECT_EQ(op.b2, 0);
        double hx = 0, hy = 0, px = 0, py = 0;
        get_oghandle(&hx, &hy);
        get_ogpivot(&px, &py);
        EXPECT_DOUBLE_EQ(hx, 0);
        EXPECT_DOUBLE_EQ(hy, 0);
        EXPECT_DOUBLE_EQ(px, 4);
        EXPECT_DOUBLE_EQ(py, 2);
    });
    s.menu(kMyEditMenu, "undo");
    s.then([&] {
        double hx = 0, hy = 0, px = 0, py = 0;
        get_oghandle(&hx, &hy);
        get_ogpivot(&px, &py);
        EXPECT_DOUBLE_EQ(hx, 4);
        EXPECT_DOUBLE_EQ(hy, 2);
        EXPECT_DOUBLE_EQ(px, 0);
        EXPECT_DOUBLE_EQ(py, 0);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps_left(), 0u);
}
