// Zoomed in deep on the tips of two long flat ellipses: only the longer
// radius of each reaches the display list's canvas (their centres and
// everything their shorter radius spans lie thousands of views away), yet
// the tips show on the zoom and after every pan, also when a pan brings them
// back into the view. The first one's longer radius is its first, the
// second one's its second.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/idle.h"
#include "base/tool_options.h"
#include "display/display_list.h"
#include "display/drawing_window.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "platform/core/raster.h"
#include "platform/ui/events.h"
#include "platform/ui/windows.h"
#include "platform/ui/windows_qt.h"
#include "store/geometry.h"
#include "store/object_snap.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/support/drawing_steps.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::global_of;
using drav::test::move_pointer;
using drav::test::post_mouse;
using drav::test::Session;

namespace {

int content_height() { return plat::window_port(whichdrawWindow())->port_rect().bottom; }

// A tip and the way its ellipse runs back from it along the long axis:
// -1 against u, +1 along it. The axis is turned 0.4 rad: u = (cos 0.4,
// sin 0.4), to the last digit a double holds (the centres lie thousands of
// units back along it). Set once the first view is known.
struct Tip {
    double x, y;
    int back;
};
Tip tips[2];
constexpr double ux = 0.9210609940028851, uy = 0.3894183423086505;

// The ellipse stored as the drawing commands store it.
void store_ellipse(double cx, double cy, double r1, double r2, double turn) {
    get_info(number_of_objects);
    ObjectRec r{};
    set_rec_u16(r, o_word0, rk_object);
    set_obj_kind_colour(r, ok_ellipse, colour_black);
    r.b[obj::level] = static_cast<std::uint8_t>(props_defs.level);
    set_init(cx, cy, r);
    set_rec_f64(r, ell::radius1, r1);
    set_rec_f64(r, ell::radius2, r2);
    set_rec_f64(r, obj::rotation, turn);
    info = r;
    indx = number_of_objects;
    const std::uint16_t was_idle = idle;
    idle = 0;
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(save_object(), 1);
    idle = was_idle;
    nomore_info();
}

// The offscreen copy's pixel of a world point, and whether any pixel within
// two of it is drawn.
plat::Point copy_pixel(double x, double y) {
    world_screen(&x, &y);
    return plat::Point{static_cast<std::int16_t>(std::lround(viewport.yt - y)),
                       static_cast<std::int16_t>(std::lround(x - viewport.xl))};
}
bool inked_near(plat::Point p) {
    const plat::Port& port = *myCGrafPtr;
    const std::uint32_t back = plat::pixel_of(port.back_color()) & 0xFFFFFF;
    for (int dv = -2; dv <= 2; ++dv)
        for (int dh = -2; dh <= 2; ++dh) {
            const int h = p.h + dh, v = p.v + dv;
            if (h >= 0 && v >= 0 && h < port.width() && v < port.height() && (port.pixel(h, v) & 0xFFFFFF) != back)
                return true;
        }
    return false;
}

// Whether a tip lies 50 pixels or more inside the drawing area.
bool in_view(const Tip& t) {
    const plat::Point p = copy_pixel(t.x, t.y);
    return p.h >= 50 && p.v >= 50 && p.h < drawRect.right - drawRect.left - 50 &&
           p.v < drawRect.bottom - drawRect.top - 50;
}
bool tips_in_view() { return in_view(tips[0]) && in_view(tips[1]); }

// Each tip drawn: the two sides that meet there run back along the axis,
// a sliver far thinner than a pixel this close to the tip, so the axis
// behind the tip is drawn, and nothing just beyond it.
void expect_tips_drawn(const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_TRUE(tips_in_view());
    const double px = (cur_win.xr - cur_win.xl) / (drawRect.right - drawRect.left);  // world units a pixel
    for (int i = 0; i < 2; ++i) {
        const Tip& t = tips[i];
        const double bx = t.back * px * ux, by = t.back * px * uy;
        for (const double d : {0.0, 7.0, 23.0, 41.0})
            EXPECT_TRUE(inked_near(copy_pixel(t.x + d * bx, t.y + d * by))) << "ellipse " << i << ", " << d << " pixels back";
        EXPECT_FALSE(inked_near(copy_pixel(t.x - 9 * bx, t.y - 9 * by))) << "ellipse " << i << ", 9 pixels beyond its tip";
    }
}

// A press on a part of a scroll bar, a few pixels in from the bar's end for
// an arrow, a quarter of the way along for a page area.
void press_bar(bool horizontal, std::int16_t part) {
    plat::Control* bar = horizontal ? horizHdl : vertHdl;
    const plat::Rect r = plat::control_rect(bar);
    const int mid_h = (r.left + r.right) / 2, mid_v = (r.top + r.bottom) / 2;
    const int len = horizontal ? r.right - r.left : r.bottom - r.top;
    int along = 0;
    switch (part) {
    case plat::inUpButton: along = 4; break;
    case plat::inDownButton: along = len - 5; break;
    case plat::inPageUp: along = len / 4; break;
    default: along = len - len / 4; break;
    }
    const plat::Point p = horizontal ? plat::Point{static_cast<std::int16_t>(mid_v), static_cast<std::int16_t>(r.left + along)}
                                     : plat::Point{static_cast<std::int16_t>(r.top + along), static_cast<std::int16_t>(mid_h)};
    plat::Control* hit = nullptr;
    ASSERT_EQ(plat::find_control(whichdrawWindow(), p, &hit), part);
    ASSERT_EQ(hit, bar);
    test::post_click(p);
}

struct Pan {
    const char* what;
    bool horizontal;
    std::int16_t part;
    bool shown;  // the tips inside the view afterwards
};

}  // namespace

TEST(EllipseCull, TheTipOfALongFlatEllipseShowsOnADeepZoomAndEveryPan) {
    // The tip starts 44 % across the view and 45 % down. The view buttons'
    // zoom in, twice, each time to a rectangle 90 pixels wide whose top left
    // lies 40 pixels left of and 30 above the tip: the tip comes to lie
    // 40 / 90 = 44 % across and, the 952 x 675 drawing area's proportions
    // making the rectangle 64 high, 30 / 64 = 47 % down; the view shrinks
    // some tenfold a time. Then the scroll bars: an arrow moves the view a
    // tenth of the drawing area, a page half of it, so the first tip goes
    // 44 -> 34 -> -16 (out) -> 34 % across (back in through the strip the
    // pan shows), then 47 -> 57 -> 107 (out) -> 57 % down, 44 % across and
    // 47 % down again; the second tip a fifth of the view below it.
    static const Pan pans[] = {
        {"right arrow", true, plat::inDownButton, true},
        {"page right", true, plat::inPageDown, false},
        {"page left", true, plat::inPageUp, true},
        {"up arrow", false, plat::inUpButton, true},
        {"page up", false, plat::inPageUp, false},
        {"page down", false, plat::inPageDown, true},
        {"left arrow", true, plat::inUpButton, true},
        {"down arrow", false, plat::inDownButton, true},
    };
    static plat::Point p1{}, p2{};
    const auto zoom_in = [](Session& s) {
        s.then([] {
            p1 = test::local_under(tips[0].x, tips[0].y);
            p1.h = static_cast<std::int16_t>(p1.h - 40);
            p1.v = static_cast<std::int16_t>(p1.v - 30);
            p2 = plat::Point{static_cast<std::int16_t>(p1.v + 60), static_cast<std::int16_t>(p1.h + 90)};
            // The zoom in button with the option key: a rectangle dragged.
            test::post_click(plat::Point{static_cast<std::int16_t>(content_height() - 5), 23}, plat::optionKey);
        });
        s.then([] { post_mouse(plat::mouseDown, p1); });
        s.then([] { move_pointer(p2); });
        s.then([] { post_mouse(plat::mouseUp, p2); });
    };

    Session s;
    static double first_width = 0;
    s.then([] {
        objopts->dblclick_mode = 1;
        misc_defs.snap_mode = snap_fraction;  // the rectangle's corners where pressed
        const WindowRec w = cur_win;
        first_width = w.xr - w.xl;
        const double x = w.xl + 0.44 * first_width + 0.0137, y = w.yt - 0.45 * (w.yt - w.yb) - 0.0071;
        // The second tip 0.0012 first views below the first: some 130
        // pixels after the zooms (a fifth of the view's height), each
        // ellipse 120 pixels clear of the other's tip there.
        tips[0] = {x, y, -1};
        tips[1] = {x, y - 0.0012 * first_width, 1};
        // Radii of 400 and 0.02 first views: the centre lies 400 views
        // back along the axis, (tip - 400 w u), and all the short radius
        // spans lies within 0.02 views of it. After the zooms the view is
        // about a hundredth of the first, so the list's canvas (some 16,000
        // pixels each way of the view's 952) reaches some 17 views round
        // it, 0.17 first views: only the long radius reaches that far.
        // The second, its radii the other way round, is turned a quarter
        // turn on: its second radius runs along (-sin, cos)(0.4 + pi / 2)
        // = -u from its centre (tip + 400 w u) to its tip.
        const double a = 400 * first_width, b = 0.02 * first_width;
        store_ellipse(tips[0].x - a * ux, tips[0].y - a * uy, a, b, 0.4);
        store_ellipse(tips[1].x + a * ux, tips[1].y + a * uy, b, a, 0.4 + pie / 2);
    });
    zoom_in(s);
    zoom_in(s);
    static int stage = 0;
    static int checked = 0;
    stage = 0;
    checked = 0;
    // Each stage when the program is at rest again (a redraw may ask for
    // input while it goes on).
    for (int k = 0; k < 400; ++k)
        s.then([] {
            if (!getidle() || genlist) return;
            const int n = stage++;
            if (n == 0) {
                EXPECT_LT(cur_win.xr - cur_win.xl, first_width / 50) << "a deep zoom";
                EXPECT_EQ(listavail(), 1);
                expect_tips_drawn("after the zoom");
                ++checked;
            } else if (n <= static_cast<int>(std::size(pans))) {
                const Pan& was = pans[n - 1];
                EXPECT_EQ(tips_in_view(), was.shown) << was.what;
                if (was.shown) {
                    expect_tips_drawn(std::string("after the ") + was.what);
                    ++checked;
                }
            }
            if (n < static_cast<int>(std::size(pans))) press_bar(pans[n].horizontal, pans[n].part);
        });
    drav::test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_GT(stage, static_cast<int>(std::size(pans)));
    EXPECT_EQ(checked, 7);
}
