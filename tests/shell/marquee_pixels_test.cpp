// While a marquee is dragged the window shows only its latest rectangle:
// each move takes the frame drawn for the last pointer position away before
// the next is drawn, so the drag leaves no trail of old frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/idle.h"
#include "base/tool_options.h"
#include "commands/interaction/marquee.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "platform/core/clock.h"
#include "platform/core/raster.h"
#include "platform/ui/events.h"
#include "platform/ui/windows.h"
#include "platform/ui/windows_qt.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::global_of;
using drav::test::move_pointer;
using drav::test::post_mouse;
using drav::test::Session;
using drav::test::quit_without_saving;

namespace {

// A short slanted line in the view's top left corner, far from the drag,
// so that a press on empty space drags a marquee.
void store_line() {
    const double q = (cur_win.xr - cur_win.xl) / 16;
    get_info(number_of_objects);
    ObjectRec r{};
    set_rec_u16(r, o_word0, rk_object);
    set_obj_kind_colour(r, ok_line, colour_black);
    r.b[obj::level] = static_cast<std::uint8_t>(props_defs.level);
    set_init(cur_win.xl + q, cur_win.yt - q, r);
    set_rec_f64(r, line::dx, q);
    set_rec_f64(r, line::dy, -q / 3);
    info = r;
    indx = number_of_objects;
    // As a drawing command does it: not idle while it stores.
    const std::uint16_t was_idle = idle;
    idle = 0;
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(save_object(), 1);
    idle = was_idle;
    nomore_info();
}

// The window's pixels that differ from `before`, each checked against the
// frame of the rectangle the press and the pointer span (top, left, bottom,
// right, worked out by hand): the one-pixel outline inside it, rows top and
// bottom - 1, columns left and right - 1. Gives the count on the frame, and
// names the first pixels off it.
struct Changed {
    int on_frame = 0, off_frame = 0;
    std::string first_off;
};
Changed changed_against(const std::vector<std::uint32_t>& before, const plat::Rect& f) {
    const plat::Port& p = *drawCWindow;
    const std::vector<std::uint32_t> now = p.pixels();
    Changed c;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * p.width() + x;
            if (now[i] == before[i]) continue;
            const bool rows = (y == f.top || y == f.bottom - 1) && x >= f.left && x < f.right;
            const bool cols = (x == f.left || x == f.right - 1) && y >= f.top && y < f.bottom;
            if (rows || cols) {
                ++c.on_frame;
            } else if (++c.off_frame <= 4) {
                c.first_off += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
            }
        }
    return c;
}

struct Move {
    const char* what;
    plat::Point to;      // the pointer, window pixels (v, h)
    plat::Rect frame;    // top, left, bottom, right
};

}  // namespace

TEST(MarqueePixels, EachMoveOfTheDragShowsOnlyTheNewRectangle) {
    // The press at (h 420, v 300). Each frame is the rectangle between the
    // press and the pointer: it grows, shrinks inside the last one, flips to
    // the press's upper left, and grows again past where it first reached.
    static const plat::Point press{300, 420};
    static const Move moves[] = {
        {"down and right", {340, 520}, {300, 420, 340, 520}},
        {"further down, less far right", {371, 467}, {300, 420, 371, 467}},
        {"shrunk inside the last", {322, 443}, {300, 420, 322, 443}},
        {"over to the upper left", {251, 383}, {251, 383, 300, 420}},
        {"up and far right", {262, 555}, {262, 420, 300, 555}},
    };
    static std::vector<std::uint32_t> before;
    Session s;
    s.then([] {
        objopts->dblclick_mode = 1;
        store_line();
    });
    s.then([] {
        before = drawCWindow->pixels();
        post_mouse(plat::mouseDown, press);
    });
    s.then([] { plat::advance_fake_clock(120); });
    for (const Move& m : moves) {
        s.then([&m] { plat::follow_held_pointer(global_of(m.to)); });
        s.then([&m] {
            SCOPED_TRACE(m.what);
            ASSERT_EQ(selectionRect, m.frame);
            const Changed c = changed_against(before, m.frame);
            EXPECT_EQ(c.off_frame, 0) << "pixels changed off the frame:" << c.first_off;
            // The dash pattern inks half of every row of eight pixels: about
            // half the outline, 2 (w + h) pixels in all.
            const int outline = 2 * (m.frame.right - m.frame.left + m.frame.bottom - m.frame.top);
            EXPECT_GE(c.on_frame, outline / 3);
        });
    }
    s.then([] { post_mouse(plat::mouseUp, moves[std::size(moves) - 1].to, plat::btnState); });
    s.then([] {
        const Changed c = changed_against(before, moves[std::size(moves) - 1].frame);
        EXPECT_EQ(c.off_frame, 0) << "pixels changed off the frame:" << c.first_off;
        EXPECT_GT(c.on_frame, 0);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps_left(), 0u);
}
