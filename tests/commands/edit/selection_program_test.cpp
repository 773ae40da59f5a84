// Select All and the Group menu's window in the running program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/menu_items.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "platform/ui/events.h"
#include "store/fences.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "shell/menu_handler.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/support/harness.h"
#include "base/tool_options.h"
#include "tests/support/session.h"
#include "tests/support/drawing_steps.h"

using namespace drav;
using drav::test::Session;

namespace {

constexpr auto& local_of = drav::test::local_under;

std::int16_t add_line(double x, double y, double dx, double dy, int level = 1) {
    get_info(number_of_objects);
    ObjectRec r{};
    set_rec_u16(r, o_word0, rk_object);
    set_obj_kind_colour(r, ok_line, 7);
    r.b[obj::level] = static_cast<std::uint8_t>(level);
    set_init(x, y, r);
    set_rec_f64(r, line::dx, dx);
    set_rec_f64(r, line::dy, dy);
    info = r;
    const auto n = number_of_objects;
    const std::uint16_t was = idle;
    const std::int16_t was_level = props_defs.level;
    props_defs.level = static_cast<std::int16_t>(level);
    idle = 0;
    EXPECT_EQ(save_object(), 1);
    idle = was;
    props_defs.level = was_level;
    // The fixture's objects are the drawing as it was opened.
    nomore_info();
    test::judge_unchanged_now();
    return n;
}

std::vector<int> members() {
    std::vector<int> m;
    for (int i = first_object_slot; i < number_of_objects; ++i)
        if (get_in_group(i)) m.push_back(i);
    return m;
}

}  // namespace

TEST(SelectionProgram, SelectAllLeavesLockedLevelsOutAndTheWindowRemovesWhatItDoesNotTouch) {
    Session s;
    std::int16_t a = 0, b = 0, c = 0;
    double w = 0, xm = 0, ym = 0;
    s.then([&] {
        xm = (cur_win.xl + cur_win.xr) / 2;
        ym = (cur_win.yb + cur_win.yt) / 2;
        w = cur_win.xr - cur_win.xl;
        a = add_line(xm - w / 4, ym, w / 10, w / 40);
        b = add_line(xm + w / 8, ym + w / 20, w / 10, 0);
        c = add_line(xm, ym - w / 8, 0, w / 16);
        add_line(xm, ym + w / 6, w / 9, 0, 2);
        add_line(xm - w / 3, ym - w / 6, w / 9, 0, 2);
        set_LevelLocked(2, 1);
        test::judge_unchanged_now();  // the lock is the drawing's as opened
        objopts->dblclick_mode = 1;  // the group tool's click asks no second one
        setidle(1);
    });
    s.menu(kMyEditMenu, "sall");
    s.then([&] {
        EXPECT_EQ(macgroup, 1);
        EXPECT_EQ(members(), (std::vector<int>{a, b, c}));
        EXPECT_EQ(objs_in_grp, 3);
    });
    s.menu(kMyGroupMenu, "GPfn");
    // A window round A alone, drawn from its upper right to its lower left.
    s.then([&] { drav::test::post_click(local_of(xm - w / 4 + w / 8, ym + w / 20)); });
    s.then([&] { drav::test::post_click(local_of(xm - w / 4 - w / 50, ym - w / 50)); });
    s.hit(6);
    s.hit(2);
    s.then([&] {
        EXPECT_EQ(members(), (std::vector<int>{a}));
        EXPECT_EQ(grpfnce, nullptr) << "only the objects the window touches keep it as a fence";
        EXPECT_EQ(getidle(), 1);
    });
    s.menu(kMyGroupMenu, "GPun");
    s.then([&] { EXPECT_TRUE(members().empty()); });
    s.menu(kMyGroupMenu, "GPfn");
    s.then([&] { drav::test::post_click(local_of(xm + w / 8 - w / 50, ym + w / 20 - w / 50)); });
    s.then([&] { drav::test::post_click(local_of(xm + w / 8 + w / 50, ym + w / 20 + w / 50)); });
    s.hit(1);
    s.then([&] {
        EXPECT_EQ(members(), (std::vector<int>{b}));
        ASSERT_NE(grpfnce, nullptr);
        EXPECT_EQ(grpfnce->next, nullptr);
        EXPECT_NEAR(grpfnce->dx, w / 25, w / 100);
        EXPECT_GT(grpfnce->dy, 0);
    });
    // Choosing what is selected changed nothing: the quit asks no question.
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps_left(), 0u);
}

// Group by Window over the first letters of a text too long for one record
// takes the text and its continuation record.
TEST(SelectionProgram, TheWindowTakesALongTextWithItsContinuation) {
    Session s;
    std::int16_t line = 0, text = 0;
    double w = 0, x = 0, y = 0;
    s.then([&] {
        w = cur_win.xr - cur_win.xl;
        x = cur_win.xl + 0.31 * w;
        y = cur_win.yb + 0.43 * (cur_win.yt - cur_win.yb);
        line = add_line(x + w / 5, y - w / 7, w / 11, w / 23);
        get_info(number_of_objects);
        ObjectRec r{};
        set_rec_u16(r, o_word0, rk_object);
        set_obj_kind_colour(r, ok_text, 7);
        r.b[obj::level] = 1;
        set_init(x, y, r);
        set_rec_f32(r, text::char_width, static_cast<float>(w / 90));
        set_rec_f32(r, text::char_height, static_cast<float>(w / 60));
        info = r;
        std::snprintf(textline, textline_size, "%s", "North stair, landing at +1.575, rail both sides");
        text = number_of_objects;
        const std::uint16_t was = idle;
        idle = 0;
        ASSERT_EQ(save_object(), 1);
        idle = was;
        // The fixture's objects are the drawing as it was opened.
        nomore_info();
        test::judge_unchanged_now();
        ASSERT_TRUE(text_continued(drav::test::stored(text)));
        objopts->dblclick_mode = 1;
        setidle(1);
    });
    // Group mode with nothing selected, as Select All and Ungroup leave it.
    s.menu(kMyEditMenu, "sall");
    s.menu(kMyGroupMenu, "GPun");
    s.then([] { EXPECT_TRUE(members().empty()); });
    s.menu(kMyGroupMenu, "GPfn");
    s.then([&] { drav::test::post_click(local_of(x - w / 70, y - w / 70)); });
    s.then([&] { drav::test::post_click(local_of(x + w / 30, y + w / 25)); });
    s.hit(1);
    s.then([&] { EXPECT_EQ(members(), (std::vector<int>{text, text + 1})); });
    EXPECT_EQ(s.run(), 0);
    (void)line;
}

// Select All chooses the group tool for itself: a click the person makes just
// after it (here already waiting in the queue, as on a busy machine) is a
// click of its own, not the second half of a double click on the group tool,
// which would open the group tool's settings instead.
TEST(SelectionProgram, SelectAllTakesNoQueuedClickForADoubleClickOnTheGroupTool) {
    Session s;
    std::int16_t a = 0, b = 0;
    s.then([&] {
        const double xm = (cur_win.xl + cur_win.xr) / 2, ym = (cur_win.yb + cur_win.yt) / 2;
        const double w = cur_win.xr - cur_win.xl;
        a = add_line(xm - w / 5, ym + w / 30, w / 7, -w / 21);
        b = add_line(xm + w / 9, ym - w / 11, w / 13, w / 17);
        objopts->dblclick_mode = 0;  // double clicks told by time
        setidle(1);
        // Far from both lines, in the empty upper left of the view.
        drav::test::post_click(local_of(cur_win.xl + w / 20, cur_win.yt - w / 20));
        SelectAllObjects();
        EXPECT_EQ(macgroup, 1);
        EXPECT_EQ(members(), (std::vector<int>{a, b}));
        EXPECT_EQ(objs_in_grp, 2);
        // The click is still there for the program to take.
        plat::EventRecord r;
        EXPECT_TRUE(plat::event_avail(plat::mDownMask, &r));
    });
    // Choosing what is selected changed nothing: the quit asks no question.
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps_left(), 0u);
}
