// Turning in the running program: Edit > Rotate Left and Right, and the
// rotate tool driven by clicks in the drawing window.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/menu_items.h"
#include "base/tool_options.h"
#include "display/graphics_unit.h"
#include "display/selection_display.h"
#include "shell/menu_handler.h"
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

constexpr double deg = std::numbers::pi / 180;

// idle is cleared around save_object and then put back, so the caller's idle state is unchanged.
// Returns number_of_objects as it was before the save, and the test uses that as the new line's
// record number.
std::int16_t add_line(double x, double y, double dx, double dy) {
    get_info(number_of_objects);
    ObjectRec r{};
    set_rec_u16(r, o_word0, rk_object);
    set_obj_kind_colour(r, ok_line, 7);
    r.b[obj::level] = 1;
    set_init(x, y, r);
    set_rec_f64(r, line::dx, dx);
    set_rec_f64(r, line::dy, dy);
    info = r;
    const auto n = number_of_objects;
    const std::uint16_t was = idle;
    idle = 0;
    EXPECT_EQ(save_object(), 1);
    idle = was;
    return n;
}

constexpr auto& local_of = drav::test::local_under;

// Reads record n through info, so info is overwritten as a side effect.
ObjectRec record_at(std::int16_t n) {
    get_info(n);
    return info;
}

}  // namespace

TEST(TransformProgram, RotateLeftAndRightTurnTheCurrentLineByOneIncrementAboutItsPivot) {
    Session s;
    std::int16_t n = 0;
    std::int16_t lock_before = -1;
    s.then([&] {
        units_defs.rotation_step = 15 * deg;
        objopts->lock_mode = 0;
        // A horizontal line from (3, 2) to (11, 2), whose pivot (7, 2) is set below.
        n = add_line(3, 2, 8, 0);
        indx = n;
        reset_undo();
        setidle(1);
        showcurrent(n);
        set_ogpivot(7, 2);
        lock_before = objopts->lock_mode;
    });
    s.menu(kMyEditMenu, "EDrl");
    s.then([] {});  // the turn polls once, then accepts by itself
    s.then([&] {
        const SavedOperation op = saved_operation();
        EXPECT_EQ(op.code, op_rotate);
        EXPECT_NEAR(op.r1, 7, 1e-12);
        EXPECT_NEAR(op.r2, 2, 1e-12);
        EXPECT_NEAR(op.r3, 15 * deg, 1e-12);
        const ObjectRec r = record_at(n);
        // (3, 2) is 4 left of the pivot: turned 15 degrees it goes below.
        EXPECT_NEAR(rec_f64(r, obj::ref_x), 7 - 4 * std::cos(15 * deg), 1e-9);
        EXPECT_NEAR(rec_f64(r, obj::ref_y), 2 - 4 * std::sin(15 * deg), 1e-9);
        EXPECT_NEAR(rec_f64(r, line::dx), 8 * std::cos(15 * deg), 1e-9);
        EXPECT_NEAR(rec_f64(r, line::dy), 8 * std::sin(15 * deg), 1e-9);
        // The turn must leave lock_mode as it found it.
        EXPECT_EQ(objopts->lock_mode, lock_before) << "the lock is restored";
        EXPECT_EQ(getidle(), 1);
        set_ogpivot(7, 2);
    });
    s.menu(kMyEditMenu, "EDrr");
    s.then([] {});
    s.then([&] {
        // Rotate Right saves 345°, one step short of a full turn, which undoes the left turn of
        // 15° and brings the line back to (3, 2).
        EXPECT_NEAR(saved_operation().r3, 345 * deg, 1e-12);
        const ObjectRec r = record_at(n);
        EXPECT_NEAR(rec_f64(r, obj::ref_x), 3, 1e-9);
        EXPECT_NEAR(rec_f64(r, obj::ref_y), 2, 1e-9);
        EXPECT_NEAR(rec_f64(r, line::dx), 8, 1e-9);
        EXPECT_NEAR(rec_f64(r, line::dy), 0, 1e-9);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps_left(), 0u);
}

// With idle 0, meaning a command is active, RotateObject(1) passes 'E' and RotateObject(0) passes
// 'R' to the command as keys.
TEST(TransformProgram, WhileACommandRunsRotateLeftAndRightGoToItAsKeys) {
    std::string given;
    // Static so the captureless give_key lambda can reach the string.
    static std::string* sink = nullptr;
    sink = &given;
    LoopServices services;
    services.give_key = [](char k) { sink->push_back(k); };
    set_loop_services(services);
    setidle(0);
    RotateObject(1);
    RotateObject(0);
    setidle(1);
    // The default services are put back so later tests do not write through sink.
    set_loop_services(LoopServices{});
    sink = nullptr;
    EXPECT_EQ(given, "ER");
}

TEST(TransformProgram, TheRotateToolTurnsTheLineInWholeIncrementsTowardTheClick) {
    Session s;
    std::int16_t n = 0;
    double px = 0, py = 0, len = 0;
    ObjectRec before{};
    s.then([&] {
        // The pivot sits near the window centre, and len is an eighth of the window width, so the
        // line and the click stay in view.
        px = (cur_win.xl + cur_win.xr) / 2 + 1.25;
        py = (cur_win.yb + cur_win.yt) / 2 - 0.75;
        len = (cur_win.xr - cur_win.xl) / 8;
        objopts->lock_mode = 3;
        units_defs.rotation_step = 45 * deg;
        objopts->dblclick_mode = 1;  // single clicks only
        // The line runs from the pivot out to the left, so its handle lies at 180° from the pivot.
        n = add_line(px - len, py, len, 0);
        indx = n;
        reset_undo();
        setidle(1);
        showcurrent(n);
        set_ogpivot(px, py);
        before = record_at(n);
    });
    s.hit(tool_rotate);
    s.then([&] {
        EXPECT_EQ(getidle(), 0) << "the turn runs";
        // 100 degrees past the handle, which lies at 180: two whole steps.
        drav::test::post_click(local_of(px + len * std::cos(280 * deg), py + len * std::sin(280 * deg)));
    });
    s.then([&] {
        const SavedOperation op = saved_operation();
        EXPECT_EQ(op.code, op_rotate);
        // Lock 3 with a 45° step turns the 100° asked for into 90°, two whole steps. The reference
        // end moves from 180° to 270°: (px, py − len).
        EXPECT_NEAR(op.r3, 90 * deg, 1e-12);
        const ObjectRec r = record_at(n);
        EXPECT_NEAR(rec_f64(r, obj::ref_x), px, 1e-9);
        EXPECT_NEAR(rec_f64(r, obj::ref_y), py - len, 1e-9);
        EXPECT_NEAR(rec_f64(r, line::dx), 0, 1e-9);
        EXPECT_NEAR(rec_f64(r, line::dy), len, 1e-9);
        EXPECT_EQ(addnum, 2);
    });
    // Undo must put all four coordinates back to their values before the turn.
    s.menu(kMyEditMenu, "undo");
    s.then([&] {
        const ObjectRec r = record_at(n);
        for (int off : {obj::ref_x, obj::ref_y, line::dx, line::dy})
            EXPECT_NEAR(rec_f64(r, off), rec_f64(before, off), 1e-9) << off;
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps_left(), 0u);
}
