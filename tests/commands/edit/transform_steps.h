// A drawing with the editing commands installed, whose polls are answered
// from a script: a point, a key, whether it is a click, and what happens
// while that poll is answered (an option changed, a look at the screen).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <numbers>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "commands/edit/modify.h"
#include "commands/interaction/blink.h"
#include "display/selection_display.h"
#include "store/geometry.h"
#include "store/object_walk.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/store/drawing_fixture.h"

namespace drav::test {

struct Poll {
    double x, y;
    int key = 0;
    bool click = false;
    std::function<void()> then = nullptr;
};

inline std::deque<Poll>& polls() {
    static std::deque<Poll> p;
    return p;
}

// The point at distance r from (cx, cy) in direction deg degrees.
inline Poll at_angle(double deg, bool click, double r = 10, double cx = 0, double cy = 0) {
    const double a = deg * std::numbers::pi / 180;
    return Poll{cx + r * std::cos(a), cy + r * std::sin(a), 0, click};
}

class Transform : public Drawing {
protected:
    void SetUp() override {
        Drawing::SetUp();
        install_modify_commands();
        polls().clear();
        saved_swaper_ = swaper;
        saved_units_ = units_defs;
        saved_worksize_ = worksize;
        swaper |= 0x0040;  // blinking on: the preview is put on and taken off for real
        LoopServices s;
        s.get_point = [](double* x, double* y, int) {
            if (polls().empty()) {
                quit = 1;  // a poll the test did not plan ends the command
                return 0;
            }
            const Poll p = polls().front();
            polls().pop_front();
            if (p.then) p.then();
            *x = p.x;
            *y = p.y;
            last_x = p.x;
            last_y = p.y;
            accepted = p.click ? 1 : 0;
            return p.key;
        };
        s.setup_loop = [] { quit = aborted = accepted = 0; };
        set_loop_services(s);
        setidle(1);
    }
    void TearDown() override {
        EXPECT_TRUE(polls().empty()) << polls().size() << " planned polls never came";
        polls().clear();
        set_loop_services(LoopServices{});
        swaper = saved_swaper_;
        units_defs = saved_units_;
        worksize = saved_worksize_;
        macgroup = 0;
        Drawing::TearDown();
    }
    // Stores rec as the current, drawn object with its pivot at (px, py).
    std::int16_t current(const ObjectRec& rec, double px = 0, double py = 0) {
        const auto n = static_cast<std::int16_t>(store(rec));
        put_on_screen(n, 1);
        indx = n;
        set_ogpivot(px, py);
        return n;
    }
    // Every object stored so far becomes a group member, in group mode,
    // with the group's handle and pivot.
    static void group_all(double hx, double hy, double px, double py) {
        macgroup = 1;
        for (int i = first_object_slot; i < number_of_objects; ++i) put_in_group(i, 1);
        set_group_limits();
        setgroupitem(first_object_slot);  // the group has its markers, as a build leaves it
        set_oghandle(hx, hy);
        set_ogpivot(px, py);
    }
    static ObjectRec rectangle(double x, double y, double w, double h) {
        ObjectRec r = object(ok_rect, x, y);
        set_rec_f64(r, rect::width, w);
        set_rec_f64(r, rect::height, h);
        return r;
    }
    static ObjectRec with_handle(ObjectRec r, double dx, double dy) {
        set_rec_f64(r, obj::handle_x, dx);
        set_rec_f64(r, obj::handle_y, dy);
        return r;
    }
    static void expect_saved(std::int16_t code, double r1, double r2, double r3, double r4, int b1, int b2) {
        const SavedOperation s = saved_operation();
        EXPECT_EQ(s.code, code);
        EXPECT_NEAR(s.r1, r1, 1e-9);
        EXPECT_NEAR(s.r2, r2, 1e-9);
        EXPECT_NEAR(s.r3, r3, 1e-9);
        EXPECT_NEAR(s.r4, r4, 1e-9);
        EXPECT_EQ(s.b1, b1);
        EXPECT_EQ(s.b2, b2);
    }
    static void expect_line(int n, double x, double y, double dx, double dy) {
        const ObjectRec r = record(n);
        EXPECT_NEAR(rec_f64(r, obj::ref_x), x, 1e-9);
        EXPECT_NEAR(rec_f64(r, obj::ref_y), y, 1e-9);
        EXPECT_NEAR(rec_f64(r, line::dx), dx, 1e-9);
        EXPECT_NEAR(rec_f64(r, line::dy), dy, 1e-9);
    }
    static void expect_near_record(const ObjectRec& a, const ObjectRec& b) {
        for (int off : {obj::ref_x, obj::ref_y, obj::rotation, 80, 88})
            EXPECT_NEAR(rec_f64(a, off), rec_f64(b, off), 1e-9) << "offset " << off;
    }
    static void lock(int m, double step_deg = 0) {
        objopts->lock_mode = static_cast<std::int16_t>(m);
        units_defs.rotation_step = step_deg * std::numbers::pi / 180;
    }

private:
    std::uint16_t saved_swaper_ = 0;
    UnitsRec saved_units_{};
    std::uint16_t saved_worksize_ = 0;
};

}  // namespace drav::test
