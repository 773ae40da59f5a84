// The polls inside long loops only look at the queue: with nothing waiting
// and the real clock, they never block in the toolkit, so a redraw of a large
// drawing is not stretched by a wait at every poll and a signal from the
// session is answered at the next poll.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "display/redraw.h"
#include "shell/event_pump.h"
#include "platform/core/clock.h"
#include "platform/ui/events.h"
#include "platform/ui/preferences.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::Session;

namespace {

constexpr int poll_every = 102;  // the redraw polls after every 102nd record

// A workfile big enough for `records` objects.
void allow_objects(int records) {
    plat::close_prefs();
    std::filesystem::create_directories(plat::preferences_file().parent_path());
    std::ofstream(plat::preferences_file()) << "[General]\nObjectSize=" << records << "\n";
}

// Slanted lines of unequal lengths scattered over the view, off its origin.
void add_slanted_lines(int n) {
    const double w = cur_win.xr - cur_win.xl, h = cur_win.yt - cur_win.yb;
    for (int k = 0; k < n; ++k) {
        get_info(number_of_objects);
        ObjectRec r{};
        set_rec_u16(r, o_word0, rk_object);
        set_obj_kind_colour(r, ok_line, static_cast<std::uint16_t>(1 + k % 7));
        r.b[obj::level] = static_cast<std::uint8_t>(props_defs.level);
        const double a = 0.37 + k * 0.61;
        set_init(cur_win.xl + w * std::fmod(k * 0.2137 + 0.031, 1.0), cur_win.yb + h * std::fmod(k * 0.5773 + 0.047, 1.0),
                 r);
        set_rec_f64(r, line::dx, w * 0.013 * (1 + k % 5) * std::cos(a));
        set_rec_f64(r, line::dy, h * 0.017 * (1 + k % 3) * std::sin(a));
        info = r;
        indx = number_of_objects;
        do_operation(op_add, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(save_object(), 1);
    }
}

// Runs `body` as a person's session would: the real clock, no script
// answering the waits.
template <class F>
void unscripted(F&& body) {
    plat::pause_feeder(true);
    plat::use_fake_clock(false);
    body();
    plat::use_fake_clock(true);
    plat::pause_feeder(false);
}

}  // namespace

TEST(PollWait, AFullRedrawOfThirtyThousandObjectsNeverWaitsInTheToolkit) {
    constexpr int objects = 30000;
    allow_objects(objects + 12);  // the last record keeps a few slots free behind it
    Session s;
    s.then([] {
        plat::pause_feeder(true);
        add_slanted_lines(objects);
        plat::pause_feeder(false);
        ASSERT_EQ(number_of_objects, first_object_slot + objects);
        int waits = -1;
        unscripted([&] {
            const int before = plat::toolkit_waits();
            show_new_window(1);
            waits = plat::toolkit_waits() - before;
        });
        EXPECT_EQ(waits, 0);
        EXPECT_EQ(aborted, 0);
        for (int i = first_object_slot; i < number_of_objects; i += 997) EXPECT_NE(get_on_screen(i), 0) << i;
        EXPECT_NE(get_on_screen(number_of_objects - 1), 0);
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// The cancel poll of long loops, asked again and again with nothing queued.
TEST(PollWait, TheCancelPollOnlyLooks) {
    Session s;
    s.then([] {
        int waits = -1;
        unscripted([&] {
            const int before = plat::toolkit_waits();
            for (int k = 0; k < 7; ++k) EXPECT_EQ(loop_esc_scan(), 0);
            waits = plat::toolkit_waits() - before;
        });
        EXPECT_EQ(waits, 0);
    });
    EXPECT_EQ(s.run(), 0);
}

// A toolkit dialog's pump asks for nothing (mask 0): a key-up left queued
// for the program's own loop must not keep it from sleeping.
TEST(PollWait, APumpForNothingSleepsPastRecordsItDoesNotTake) {
    Session s;
    s.then([] {
        int waits = -1;
        unscripted([&] {
            plat::flush_events(plat::everyEvent);
            plat::EventRecord up;
            up.what = plat::keyUp;
            up.message = 'q';
            plat::post_event(up);
            const int before = plat::toolkit_waits();
            plat::EventRecord none;
            for (int k = 0; k < 3; ++k) EXPECT_FALSE(plat::wait_next_event(0, &none, 1));
            waits = plat::toolkit_waits() - before;
            plat::EventRecord kept;
            EXPECT_TRUE(plat::wait_next_event(plat::keyUpMask, &kept, 0));
            EXPECT_EQ(kept.what, plat::keyUp);
        });
        EXPECT_EQ(waits, 3);
    });
    EXPECT_EQ(s.run(), 0);
}

// SIGTERM while a long redraw runs: the redraw stops at its next poll and
// the program ends at once, as a normal exit without questions.
TEST(PollWait, TheSessionEndingStopsALongRedrawAtItsNextPoll) {
    constexpr int objects = 2000;
    Session s;
    s.then([] {
        plat::pause_feeder(true);
        add_slanted_lines(objects);
        plat::pause_feeder(false);
        unscripted([] {
            std::raise(SIGTERM);
            show_new_window(1);
        });
        EXPECT_EQ(aborted, 1);
        const int last_drawn = first_object_slot + poll_every - 1;
        EXPECT_NE(get_on_screen(last_drawn), 0);
        for (int i = last_drawn + 1; i < number_of_objects; ++i) ASSERT_EQ(get_on_screen(i), 0) << i;
    });
    s.ends();
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(drav::test::answers().shown().empty());
}

// With no command running the pump sleeps until something comes: a timer
// due in half a second costs one wait in the toolkit, not a wake every
// tenth of a second (five). A loaded machine may wake it once early.
TEST(PollWait, TheIdlePumpSleepsUntilATimerIsDue) {
    Session s;
    s.then([] {
        ASSERT_NE(getidle(), 0);
        bool fired = false;
        int waits = -1;
        unscripted([&] {
            plat::install_timer(30, 0, [&] { fired = true; });
            const int before = plat::toolkit_waits();
            while (!fired) gobbleoskeys(-1);
            waits = plat::toolkit_waits() - before;
        });
        EXPECT_GE(waits, 1);
        EXPECT_LE(waits, 3);
    });
    EXPECT_EQ(s.run(), 0);
}

// A signal from the session wakes the pump asleep with no end to its wait,
// and the program ends as a normal exit without questions.
TEST(PollWait, TheSessionEndingWakesTheIdlePump) {
    Session s;
    s.then([] {
        unscripted([] {
            std::thread session([] { ::kill(::getpid(), SIGTERM); });
            while (!plat::termination_requested()) gobbleoskeys(-1);
            session.join();
        });
    });
    s.ends();
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(drav::test::answers().shown().empty());
}
