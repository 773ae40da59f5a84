// A module follows the mouse, blinks its object and draws single objects
// inside the real program, fed moves, clicks, keys and palette clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <cstring>
#include <vector>

#include "base/command_loop.h"
#include "base/idle.h"
#include "commands/draw/draw_frame.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "api/api_calls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"
#include "platform/ui/windows_qt.h"
#include "shell/message_palette.h"
#include "shell/palettes.h"
#include "shell/tool_palette.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "tests/api/module_session.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::in_module;
using drav::test::pixel_under;
using drav::test::post_click;
using drav::test::post_key;
using drav::test::Session;
using drav::test::window_differs;

namespace {

// The drawing area is 952 x 675 pixels showing x 0..30 from y 0 upward, so
// one pixel is 30/952 world units and a pixel row v lies 675 - v rows up.
constexpr double unit = 30.0 / 952.0;
// Points are written {v, h}, so this is row 100, column 200 of the drawing area. It maps to x =
// 200 × 30/952 ≈ 6.30 and y = 575 × 30/952 ≈ 18.12, which are the two values below.
constexpr plat::Point click_point{100, 200};
constexpr double click_x = 200 * unit;
constexpr double click_y = (675 - 100) * unit;

// One entry per routine call: the point the routine was handed, its key and its data word.
struct Call {
    double x, y;
    int key;
    std::int32_t data;
};
// These are globals, so the plain function step_routine and the captureless lambdas can reach
// them. SetUp resets them before each test.
std::vector<Call> g_calls;
int g_answer_at_key = 0;  // the key that ends the loop with 7
// This optional hook runs inside each routine call, after the call has been recorded. It may
// change the routine's x and y.
std::function<void(double*, double*)> g_inside;

// The call is recorded before the hook runs, so g_calls holds the point as the loop passed it. The
// result is 7 only for a nonzero key equal to g_answer_at_key, so with the answer key at 0 every
// call returns 0.
int step_routine(double* x, double* y, unsigned char key, std::int32_t data) {
    g_calls.push_back({*x, *y, key, data});
    if (g_inside) g_inside(x, y);
    return key != 0 && key == g_answer_at_key ? 7 : 0;
}

class Tracking : public drav::test::ModuleSession {
protected:
    // This clears what an earlier test left in the globals, so each test counts only its own
    // calls.
    void SetUp() override {
        ModuleSession::SetUp();
        g_calls.clear();
        g_answer_at_key = 0;
        g_inside = nullptr;
    }
    void TearDown() override {
        g_inside = nullptr;
        ModuleSession::TearDown();
    }
};

// The pointer moved to a local point of the drawing area, as the toolkit reports it.
void move_to(plat::Point local) {
    QWidget* content = plat::content_widget(whichdrawWindow());
    const plat::Rect b = plat::window_bounds(whichdrawWindow());
    // The local point is shifted by drawRect's top-left corner into content coordinates, then by
    // the window bounds into global ones. sendEvent delivers it at once, within the current step.
    const QPointF at(local.h + drawRect.left, local.v + drawRect.top);
    const QPointF global(b.left + at.x(), b.top + at.y());
    QMouseEvent e(QEvent::MouseMove, at, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &e);
}

plat::Point drawing_point(double x, double y) {
    const plat::Point p = pixel_under(x, y);
    // This gives the pixel_under point shifted by drawRect's top-left corner, in the same {v, h}
    // order.
    return plat::Point{static_cast<std::int16_t>(p.v + drawRect.top), static_cast<std::int16_t>(p.h + drawRect.left)};
}

std::vector<std::uint32_t> window_pixels() {
    const plat::Port& w = *plat::window_port(whichdrawWindow());
    std::vector<std::uint32_t> out;
    // Only the low 24 bits of each pixel are kept, so the top byte plays no part in the
    // comparisons. The result is one row after another over drawRect.
    for (int y = drawRect.top; y < drawRect.bottom; ++y)
        for (int x = drawRect.left; x < drawRect.right; ++x) out.push_back(w.pixel(x, y) & 0xFFFFFF);
    return out;
}

}  // namespace

TEST_F(Tracking, AClickEndsTheLoopAtItsPointAndPutsBackSnapAndIdle) {
    Session s;
    s.then([] {
        ASSERT_EQ(getidle(), 1);
        // snap_on is set to 1 here so the test can see that the loop puts it back afterwards.
        snap_on = 1;
        post_click(click_point);
        std::int16_t r = -1;
        double x = 0, y = 0;
        // With no routine, the queued click ends the loop at once. The result is 0, and x and y
        // get the click's point.
        in_module([&] { r = api_trackmouse(&x, &y, 0, nullptr, 0); });
        EXPECT_EQ(r, 0);
        EXPECT_NEAR(x, click_x, 1e-9);
        EXPECT_NEAR(y, click_y, 1e-9);
        EXPECT_EQ(snap_on, 1);
        EXPECT_EQ(getidle(), 1);
    });
    EXPECT_EQ(s.run(), 0);
}

TEST_F(Tracking, ARoutineSeesKeysAndDataAndEndsTheLoopWithItsValue) {
    Session s;
    s.then([] {
        // 'k' reaches the routine and returns 0, so the loop goes on. 'x' then returns 7, and that
        // becomes api_trackmouse's result.
        g_answer_at_key = 'x';
        post_key('k');
        post_key('x');
        std::int16_t r = -1;
        double x = 0, y = 0;
        in_module([&] { r = api_trackmouse(&x, &y, 0, step_routine, 1234567); });
        EXPECT_EQ(r, 7);
        ASSERT_EQ(g_calls.size(), 2u);
        EXPECT_EQ(g_calls[0].key, 'k');
        EXPECT_EQ(g_calls[1].key, 'x');
        EXPECT_EQ(g_calls[1].data, 1234567);
        EXPECT_EQ(getidle(), 1);
    });
    EXPECT_EQ(s.run(), 0);
}

TEST_F(Tracking, TheRoutineFollowsTheMovesButTheCallerGetsTheCursorPoint) {
    Session s;
    // These are statics because the lambdas below capture nothing. The routine passed to
    // api_trackmouse must convert to a plain function pointer.
    static std::int16_t r = -1;
    static double x = 0, y = 0;
    s.then([] {
        g_inside = [](double* px, double* py) {
            // The first move gives x = 150 × 30/952 ≈ 4.73. The second gives x = 400 × 30/952 ≈
            // 12.61, which is above 10 and marks the loop to end with 7.
            if (*px > 10) g_answer_at_key = -1;
            *px = 999, *py = -999;  // the routine's copies only
        };
        in_module([] {
            r = api_trackmouse(&x, &y, 0, [](double* px, double* py, unsigned char key, std::int32_t data) {
                step_routine(px, py, key, data);
                return g_answer_at_key == -1 ? 7 : 0;
            }, 0);
        });
        EXPECT_EQ(r, 7);
        // The caller gets the last cursor point, x ≈ 12.61 and y = 375 × 30/952 ≈ 11.82. It does
        // not get the 999 and -999 the hook wrote.
        EXPECT_NEAR(x, 400 * unit, 1e-9);
        EXPECT_NEAR(y, (675 - 300) * unit, 1e-9);
        ASSERT_GE(g_calls.size(), 2u);
        EXPECT_NEAR(g_calls.back().x, 400 * unit, 1e-9);
        EXPECT_NEAR(g_calls[g_calls.size() - 2].x, 150 * unit, 1e-9);  // the first move
        EXPECT_NEAR(g_calls[g_calls.size() - 2].y, (675 - 100) * unit, 1e-9);
    });
    // These steps run while the first step is still inside the tracking loop. They feed it a move
    // to row 100, column 150, then one to row 300, column 400.
    s.then([] { move_to(plat::Point{100, 150}); });
    s.then([] { move_to(plat::Point{300, 400}); });
    s.then([] {});  // the pass that follows the pointer there
    EXPECT_EQ(s.run(), 0);
}

TEST_F(Tracking, AToolOfThePaletteEndsTheLoopWithOne) {
    Session s;
    s.then([] {
        // A hit on the line tool of the tool palette ends the loop with 1. The routine has been
        // called at least once before that.
        plat::post_item_hit(addDPtr, tool_line);
        std::int16_t r = -1;
        double x = 0, y = 0;
        in_module([&] { r = api_trackmouse(&x, &y, 0, step_routine, 0); });
        EXPECT_EQ(r, 1);
        EXPECT_FALSE(g_calls.empty());
    });
    s.key(27);
    EXPECT_EQ(s.run(), 0);
}

// A view with the origin inside it, grid snap on a grid of 1, the slanted
// line (2, 1)-(6, 3) as object 36 and the pointer resting on the origin.
static void blink_fixture() {
    // The window spans x from -15 to 15 and starts at y -10. At 30 units over 952 pixels it is
    // about 21.3 units high, so the origin lies inside.
    const double v[4] = {-15, 15, -10, 0};
    std::int16_t n = 0;
    in_module([&] {
        api_set_window(&v[0], &v[1], &v[2], &v[3]);
        n = api_addline1(2, 1, 6, 3);
    });
    ASSERT_EQ(n, 36);
    grid_data.x_spacing = grid_data.y_spacing = 1;
    misc_defs.snap_mode = 2;
    move_to(pixel_under(0, 0));
}

TEST_F(Tracking, TheBlinkingObjectIsOffWhileTheRoutineRunsAndFollowsIt) {
    Session s;
    // These are statics for the same reason as above. n is the line that blink_fixture adds at 36.
    static std::int16_t n = 36, other = 0, r = -1, r35 = -1;
    static ObjectRec other_rec;
    s.then([] {
        blink_fixture();
        in_module([&] { other = api_addpoint1(-4, -4); });
        ASSERT_EQ(other, 37);
        in_module([] {
            // 35 lies below the first object slot 36. It gives 1 without ever calling the routine,
            // since the only recorded call is the one made during 36's loop.
            r35 = api_blink_obj(35, 1, step_routine, 0);
            // Object 37 is loaded and a copy kept, so the test can check that blinking leaves the
            // caller's loaded record as it was.
            get_info(other);
            other_rec = info;
            r = api_blink_obj(n, 1, step_routine, 55);
        });
        EXPECT_EQ(r35, 1);
        EXPECT_EQ(r, 0);
        // Steps two to four run inside the api_blink_obj call of 36. The click in step four ends
        // that loop with 0, so one call is recorded by now.
        ASSERT_EQ(g_calls.size(), 1u);
        // The caller's record came back; the image is gone.
        EXPECT_EQ(prev_index, other);
        EXPECT_EQ(std::memcmp(info.b, other_rec.b, 128), 0);
        // The routine's move reached the store: the line starts 3 higher.
        ObjectRec moved;
        tbuf_num = -1;
        get_copy_info(n, moved);
        // The line started at (2, 1), and the routine moved it up by 3, giving (2, 4).
        EXPECT_EQ(rec_f64(moved, obj::ref_x), 2);
        EXPECT_EQ(rec_f64(moved, obj::ref_y), 4);
        // (4, 2) is the midpoint of the original line (2, 1)-(6, 3), and (4, 5) is the midpoint
        // after the move. The image there is off once the loop ends.
        EXPECT_FALSE(window_differs(pixel_under(4, 5)));
        EXPECT_EQ(getidle(), 1);
    });
    s.then([] {
        // The loop polled the resting cursor: nothing to tell the routine.
        EXPECT_TRUE(g_calls.empty());
        // During the call the image must be off at the old midpoint. The routine then moves object
        // 36 up by 3 in the store.
        g_inside = [](double*, double*) {
            EXPECT_FALSE(window_differs(pixel_under(4, 2))) << "the image is on during the call";
            const double dy = 3;
            const double dx = 0;
            EXPECT_EQ(api_translate_relative(n, &dx, &dy), 1);
        };
        // With grid snap on a grid of 1, the routine receives exactly (1, 1).
        move_to(pixel_under(1, 1));
    });
    // This pass lets the loop follow the pointer to where it was moved.
    s.then([] {});
    s.then([] {
        ASSERT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(g_calls[0].x, 1);
        EXPECT_EQ(g_calls[0].y, 1);
        EXPECT_EQ(g_calls[0].key, 0);
        EXPECT_EQ(g_calls[0].data, 55);
        // Drawn again where the routine moved it.
        EXPECT_TRUE(window_differs(pixel_under(4, 5)));
        EXPECT_FALSE(window_differs(pixel_under(4, 2)));
        // This click ends the blink loop, and api_blink_obj returns 0 in the first step.
        post_click(drawing_point(1, 1));
    });
    drav::test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// A key pressed with the pointer at rest reaches the routine too, with the
// image the last move left on taken off first.
TEST_F(Tracking, AKeyAtRestReachesTheRoutineWithTheBlinkingImageOff) {
    Session s;
    static std::int16_t r = -1;
    s.then([] {
        blink_fixture();
        g_inside = [](double*, double*) {
            EXPECT_FALSE(window_differs(pixel_under(4, 2))) << "the image is on during the call";
        };
        // Two calls are made. The first comes from the move to (1, -2), the second from the key
        // with the pointer still there. 'k' arrives upper-cased as 'K', which returns 7.
        in_module([] { r = api_blink_obj(36, 1, step_routine, 9); });
        EXPECT_EQ(r, 7);
        ASSERT_EQ(g_calls.size(), 2u);
        EXPECT_EQ(g_calls[1].x, 1);
        EXPECT_EQ(g_calls[1].y, -2);
        EXPECT_EQ(g_calls[1].key, 'K');  // as the drawing commands take keys
        EXPECT_FALSE(window_differs(pixel_under(4, 2)));
    });
    s.then([] { move_to(pixel_under(1, -2)); });
    s.then([] {});
    s.then([] {
        ASSERT_EQ(g_calls.size(), 1u);
        // The line was not moved here, so after the first call its image shows at its midpoint (4,
        // 2).
        EXPECT_TRUE(window_differs(pixel_under(4, 2)));
        g_answer_at_key = 'K';
        post_key('k');
    });
    drav::test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST_F(Tracking, ShowingObjectsAndMarkers) {
    Session s;
    s.then([] {
        // A level line, not drawn when added: y 4 is row 675 - 4 x 952 / 30 = 548.07.
        std::int16_t n = 0;
        in_module([&] { n = api_addline1(3, 4, 12, 4); });
        ASSERT_EQ(n, 36);
        // The column is 7.5 × 952/30 = 238 exactly.
        const plat::Point on{548, static_cast<std::int16_t>(std::lround(7.5 * 952 / 30))};
        EXPECT_EQ(pixel_under(7.5, 4), on);
        EXPECT_FALSE(drav::test::offscreen_ink(on));
        const std::vector<std::uint32_t> before = window_pixels();
        // Mode 3 inverts the pixels on the window only. A second call restores window_pixels
        // exactly.
        in_module([&] { api_show_object(3, n); });
        EXPECT_TRUE(window_differs(on));
        EXPECT_FALSE(drav::test::offscreen_ink(on));  // XOR goes to the window alone
        in_module([&] { api_show_object(3, n); });
        EXPECT_EQ(window_pixels(), before);
        // Mode 1 draws into the offscreen copy as well. Mode 2 then erases both.
        in_module([&] { api_show_object(1, n); });
        EXPECT_TRUE(drav::test::offscreen_ink(on));
        EXPECT_NE(window_pixels(), before);
        in_module([&] { api_show_object(2, n); });
        EXPECT_FALSE(drav::test::offscreen_ink(on));
        EXPECT_EQ(window_pixels(), before);
        // Modes outside 1 to 3 leave the window untouched.
        for (std::int16_t mode : {-1, 4, 7}) {
            in_module([&] { api_show_object(mode, n); });
            EXPECT_EQ(window_pixels(), before) << mode;
        }
        // The markers of the current object: 0 leaves one alone, 1 draws it
        // where it lies, 2 erases it. The handle lies under pixel (150, 250)
        // of the drawing area, the pivot under (300, 500).
        currentitem = n;
        const plat::Point handle{150, 250}, pivot{300, 500};
        // Column 250 and row 150 give (250 × 30/952, 525 × 30/952) ≈ (7.88, 16.54). The pivot's
        // (500, 375) gives ≈ (15.76, 11.82).
        set_oghandle(250 * unit, (675 - 150) * unit);
        set_ogpivot(500 * unit, (675 - 300) * unit);
        // Each row lists a marker's show function, its own pixel and the other marker's pixel.
        // That way drawing one marker is also checked not to touch the other.
        const struct {
            void (*show)(std::int16_t);
            plat::Point at, other;
        } markers[] = {{api_showobj_handlepoint, handle, pivot}, {api_showobj_pivotpoint, pivot, handle}};
        for (const auto& m : markers) {
            in_module([&] { m.show(0); });
            EXPECT_EQ(window_pixels(), before);
            in_module([&] { m.show(1); });
            EXPECT_TRUE(window_differs(m.at)) << m.at.v;
            EXPECT_FALSE(window_differs(m.other)) << m.at.v;
            in_module([&] { m.show(2); });
            EXPECT_EQ(window_pixels(), before) << m.at.v;
        }
        currentitem = 0;
    });
    drav::test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST_F(Tracking, CursorAndWatch) {
    Session s;
    s.then([] {
        // While MacCursorShowing is 1, api_cursoroff changes neither cursor_counter nor drwcur. At
        // 0 it sets the flag to 1 and lowers the counter by one.
        MacCursorShowing = 1;
        const std::int16_t counter = cursor_counter;
        const std::uint16_t shown = drwcur;
        in_module([] { api_cursoroff(); });
        EXPECT_EQ(cursor_counter, counter);
        EXPECT_EQ(drwcur, shown);
        MacCursorShowing = 0;
        in_module([] { api_cursoroff(); });
        EXPECT_EQ(MacCursorShowing, 1);
        EXPECT_EQ(cursor_counter, counter - 1);  // the cross-hair went
        cur_go();
        const std::int16_t watches = watch_counter;
        in_module([] {
            // Two on-calls and one off-call still leave the watch on. The fourth call, below,
            // turns it off, and watch_counter is back at its starting value.
            api_set_watch(1);
            api_set_watch(1);
            api_set_watch(0);
        });
        EXPECT_EQ(watchon, 1);
        in_module([] { api_set_watch(0); });
        EXPECT_EQ(watchon, 0);
        EXPECT_EQ(watch_counter, watches);
    });
    EXPECT_EQ(s.run(), 0);
}

TEST_F(Tracking, PromptsGoToTheMessageLine) {
    Session s;
    s.then([] {
        ASSERT_NE(windMessage, nullptr);
        char line[80] = {};
        // Entry 402,34 of the string table is shown on the message line. RetrieveCStringMessage
        // reads it back into the zeroed 80-byte buffer.
        in_module([] { api_print_message(402, 34); });
        RetrieveCStringMessage(line);
        EXPECT_STREQ(line, "Wall: click the first point (U takes back the last segment, Q ends).");
        in_module([] { api_clear_message(); });
        RetrieveCStringMessage(line);
        EXPECT_STREQ(line, "");
    });
    EXPECT_EQ(s.run(), 0);
}
