// What the record operations ask of the display and the modules, call by
// call: an object drawn twice or never, an erase left out before a delete, or
// an announcement lost shows here though the records come out right.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/idle.h"
#include "platform/core/process.h"
#include "store/hooks.h"
#include "store/object_walk.h"
#include "tests/store/drawing_fixture.h"
#include "tests/support/hook_recorder.h"

using namespace drav;
using drav::test::HookRecorder;

namespace {

using StoreHooks = drav::test::Drawing;
using Lines = std::vector<std::string>;

}  // namespace

TEST_F(StoreHooks, EachOperationAsksForEachDrawingOnceAndInTurn) {
    struct Case {
        const char* what;
        std::function<void()> before;  // run before the recorder goes in
        std::function<void()> act;
        Lines calls;
    };
    // A line at 36, a text at 37 with its continuation in 38, a line at 39.
    const auto three = [] {
        store(line(2.5, -1.25, 3, 1.75));
        store(text_object(-4, 7.5), std::string(40, 'w').c_str());
        store(line(0.5, 0.5, -2, 6));
    };
    const Case cases[] = {
        {"a new object is announced, drawn at once, and its area needs no update", [] {},
         [] { store(line(1.5, 2.25, 4, -3)); },
         {"added 36", "draw 36 now", "area valid"}},
        {"a bulk add draws nothing", [] {},
         [] {
             get_info(number_of_objects);
             info = line(1.5, 2.25, 4, -3);
             obj_save();
         },
         {"added 36"}},
        {"delete, then undelete, of a line on screen", [&] { three(); },
         [] {
             get_info(39);
             delete_object(39, 0);
             get_info(39);
             undel_object(39, 1);
         },
         {"deleted 39", "area invalid", "draw 39 now", "undeleted 39", "area invalid"}},
        {"an undelete that only traces", [&] { three(); },
         [] {
             get_info(36);
             delete_object(36, 0);
             get_info(36);
             undel_object(36, 0);
         },
         {"deleted 36", "area invalid", "trace 36", "undeleted 36", "area invalid"}},
        {"erasing from the text on takes the newest first, each erased before it goes", [&] { three(); },
         [] { erase_many_objects(37); },
         {"cursor stop", "erase 39", "deleted 39", "area invalid", "erase 37", "deleted 37", "area invalid",
          "cursor go", "area invalid"}},
        {"taking back a command's last object erases it at once", [&] { three(); },
         [] { erase_one_object(first_object_slot, 37, 0); },
         {"erase 39 now", "deleted 39", "area invalid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        number_of_objects = first_object_slot;
        objdeleted = 0;
        c.before();
        HookRecorder hooks;
        c.act();
        EXPECT_EQ(hooks.calls(), c.calls);
    }
}

TEST_F(StoreHooks, UndoAndRedoOfADrawingEraseAndDrawEachObjectOnce) {
    store(line(-3.5, 1, 2, 2));
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    const int a = store(line(1.25, -0.75, 5, 3));
    const int t = store(text_object(6, 2.5), std::string(45, 'k').c_str());
    ASSERT_EQ(t, a + 1);
    HookRecorder hooks;
    do_undo();
    EXPECT_EQ(hooks.only({"erase", "draw", "deleted", "undeleted", "added"}),
              (Lines{"erase 37", "deleted 37", "erase 38", "deleted 38"}));
    hooks.clear();
    do_undo();
    // Drawn once each as the operation ends, after the modules heard.
    EXPECT_EQ(hooks.only({"erase", "draw", "deleted", "undeleted", "added"}),
              (Lines{"undeleted 37", "undeleted 38", "draw 37 now", "draw 38 now"}));
    // The continuation at 39 is never drawn on its own.
    EXPECT_EQ(number_of_objects, 40);
}

TEST_F(StoreHooks, AnUndoneDeleteHighlightsTheObjectItBroughtBackWhileIdle) {
    idle = 1;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(store(line(0.75 * i - 2, 1.5, 1, 2.5)), first_object_slot + i);
        put_on_screen(first_object_slot + i, 1);
    }
    indx = 37;
    HookRecorder hooks;
    do_operation(op_delete, 0, 0, 0, 0, 1, 0);
    // The step highlights the next object; the operation's end, being idle,
    // highlights the current one again.
    EXPECT_EQ(hooks.only({"erase", "draw", "deleted", "undeleted", "showonoff", "showcurrent", "nullohp"}),
              (Lines{"showonoff 37 0", "erase 37", "deleted 37", "showonoff 36 1", "showonoff 36 1"}));
    hooks.clear();
    do_undo();
    EXPECT_EQ(hooks.only({"erase", "draw", "deleted", "undeleted"}), (Lines{"undeleted 37", "draw 37 now"}));
    EXPECT_EQ(indx, 37);
    idle = 0;
}

TEST_F(StoreHooks, AnExitThroughAnOperationDropsWhatItHeld) {
    const int n = store(line(2.5, -1.5, -3, 4));
    HookRecorder hooks;
    try {
        const DrawingHeld held;
        get_info(static_cast<std::int16_t>(n));
        set_rec_f64(info, line::dx, 6);
        modified = 1;
        show_record(1, &info);
        throw plat::ProgramExit{0};
    } catch (const plat::ProgramExit&) {
    }
    EXPECT_EQ(hooks.only({"draw", "erase"}), Lines{});
    EXPECT_FALSE(drawing_held(static_cast<std::int16_t>(n)));
    // The record itself is kept as the operation left it.
    EXPECT_EQ(rec_f64(record(n), line::dx), 6);
}

TEST_F(StoreHooks, TheRecorderPutsBackWhatItReplaced) {
    Lines outer_calls;
    {
        HookRecorder outer;
        {
            HookRecorder inner;
            store(line(0.5, 0.25, 1, 1));
            EXPECT_EQ(inner.calls(), (Lines{"added 36", "draw 36 now", "area valid"}));
        }
        store(line(2.5, 0.25, 1, 1));
        outer_calls = outer.calls();
    }
    EXPECT_EQ(outer_calls, (Lines{"added 37", "draw 37 now", "area valid"}));
    // The fixture's module hears of objects again.
    drav::test::seen_events().clear();
    store(line(4.5, 0.25, 1, 1));
    EXPECT_EQ(drav::test::seen_events(), (std::vector<drav::test::SeenEvent>{{ev_object_added, 38}}));
}
