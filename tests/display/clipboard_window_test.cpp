// The clipboard window: fitted to its picture, scrolled by arrows, pages and
// the thumb, shown and hidden from the Edit menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/idle.h"
#include "base/menu_items.h"
#include "display/clipboard_window.h"
#include "platform/ui/events.h"
#include "platform/ui/menus.h"
#include "platform/ui/windows.h"
#include "display/selection_display.h"
#include "store/files.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::Session;

namespace {

// Builds an empty picture whose frame runs from 0, 0 to height, width, so the frame is `width`
// pixels across and `height` down; the tests use only its size.
plat::Picture picture(int width, int height) {
    plat::Picture p;
    p.frame = plat::Rect{0, 0, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width)};
    return p;
}

// The clipboard window's port rectangle, read again on each call so that it reflects any resize
// made by take_clip_picture.
plat::Rect content() { return plat::window_port(clipCWindow)->port_rect(); }

std::string item_text() { return plat::menu_item_text(kMyEditMenu, four_cc("EDcp")); }

}  // namespace

// A 120 by 100 picture gives a window of 136 by 116, which is the picture plus 16 pixels each way.
// Because the picture fits, neither scroll bar gets any range.
TEST(ClipboardWindow, ASmallPictureNarrowsTheWindowAndLeavesNothingToScroll) {
    Session s;
    s.then([] {
        ASSERT_NE(clipCWindow, nullptr);
        take_clip_picture(picture(120, 100));
        EXPECT_EQ(content().right, 136);
        EXPECT_EQ(content().bottom, 116);
        EXPECT_EQ(plat::control_maximum(chorizHdl), 0);
        EXPECT_EQ(plat::control_maximum(cvertHdl), 0);
        // A large one keeps the window: frame less port plus the bars' band.
        take_clip_picture(picture(500, 400));
        EXPECT_EQ(plat::control_maximum(chorizHdl), 500 - 136 + 16);
        EXPECT_EQ(plat::control_maximum(cvertHdl), 400 - 116 + 16);
    });
    EXPECT_EQ(s.run(), 0);
}

// The picture is 600 by 500 pixels. The control value and dvGraf are set together so that the bar
// and the drawing's origin start out agreeing.
TEST(ClipboardWindow, APageStepThatWouldPassTheEndDoesNothingAndArrowsStepToIt) {
    Session s;
    s.then([] {
        take_clip_picture(picture(600, 500));
        const int max = plat::control_maximum(cvertHdl);
        // 276 is 500 - 240 + 16, so the port here is 240 pixels high.
        ASSERT_EQ(max, 500 - 240 + 16);
        plat::set_control_value(cvertHdl, max - 7);
        dvGraf = static_cast<std::int16_t>(max - 7);
        // A page down from max - 7 would pass the end, so both the value and the origin stay where
        // they are.
        cScrollAction(cvertHdl, plat::inPageDown);
        EXPECT_EQ(plat::control_value(cvertHdl), max - 7);
        EXPECT_EQ(dvGraf, max - 7);
        // Seven arrow steps reach the maximum. The last two arrow steps leave the value there
        // rather than passing it.
        for (int i = 0; i < 9; ++i) cScrollAction(cvertHdl, plat::inDownButton);
        EXPECT_EQ(plat::control_value(cvertHdl), max);
        EXPECT_EQ(dvGraf, max);
        // A page up from the end moves 10 back.
        cScrollAction(cvertHdl, plat::inPageUp);
        EXPECT_EQ(plat::control_value(cvertHdl), max - 10);
        EXPECT_EQ(dvGraf, max - 10);
        // Across: the horizontal bar moves the other origin.
        cScrollAction(chorizHdl, plat::inDownButton);
        EXPECT_EQ(dhGraf, 1);
        cScrollAction(chorizHdl, plat::inUpButton);
        // The second up arrow, taken at 0, leaves dhGraf at 0.
        cScrollAction(chorizHdl, plat::inUpButton);
        EXPECT_EQ(dhGraf, 0);
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(ClipboardWindow, DraggingTheThumbFrom40To15ScrollsTheContent25Back) {
    // These are static so that the capture-less step lambdas can share them.
    static plat::Point from, to;
    Session s;
    // The window is shown first, so the posted mouse events land in a visible window.
    s.menu(kMyEditMenu, "EDcp");
    s.then([] {
        ASSERT_TRUE(plat::window_visible(clipCWindow));
        take_clip_picture(picture(300, 300));
        // 76 is 300 - 240 + 16.
        ASSERT_EQ(plat::control_maximum(cvertHdl), 300 - 240 + 16);
        plat::set_control_value(cvertHdl, 40);
        dvGraf = 40;
        from = plat::thumb_center(cvertHdl);
        to = from;
        // The test moves the mouse upward one pixel at a time, until the thumb's value for that
        // drag is 15.
        for (int dv = 0; dv > -200; --dv) {
            to.v = static_cast<std::int16_t>(from.v + dv);
            if (plat::thumb_value(cvertHdl, from, to) == 15) break;
        }
        ASSERT_EQ(plat::thumb_value(cvertHdl, from, to), 15);
        const plat::Rect b = plat::window_bounds(clipCWindow);
        for (auto [what, p] : {std::pair{plat::mouseDown, from}, std::pair{plat::mouseUp, to}}) {
            plat::EventRecord r;
            r.what = what;
            // Thumb points are local to the window. Adding the window's top and left turns them
            // into the global points that the events carry.
            r.where = plat::Point{static_cast<std::int16_t>(b.top + p.v), static_cast<std::int16_t>(b.left + p.h)};
            r.window = clipCWindow;
            plat::post_event(r);
        }
    });
    // This step runs after the posted down and up events are handled. The drag moved only the
    // vertical origin.
    s.then([] {
        EXPECT_EQ(plat::control_value(cvertHdl), 15);
        EXPECT_EQ(dvGraf, 15);
        EXPECT_EQ(dhGraf, 0);
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(ClipboardWindow, ShowClipboardShowsAnEmptyWindowAndChosenAgainHidesIt) {
    Session s;
    s.then([] {
        EXPECT_EQ(item_text(), "Show Clipboard");
        EXPECT_TRUE(plat::menu_item_enabled(kMyEditMenu, four_cc("EDcp")));
        EXPECT_FALSE(plat::window_visible(clipCWindow));
    });
    s.menu(kMyEditMenu, "EDcp");
    s.then([] {
        EXPECT_TRUE(plat::window_visible(clipCWindow));
        EXPECT_EQ(item_text(), "Hide Clipboard");
        ASSERT_NE(clipPicHdl, nullptr);
        // Before anything is copied, the clipboard picture exists but holds no drawing operations.
        EXPECT_TRUE(clipPicHdl->ops.empty());
    });
    s.menu(kMyEditMenu, "EDcp");
    s.then([] {
        EXPECT_FALSE(plat::window_visible(clipCWindow));
        EXPECT_EQ(item_text(), "Show Clipboard");
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(ClipboardWindow, ShowClipboardAfterCopyingASlantedLineShowsTheLineAtTheTopLeftUnderItsTitle) {
    Session s;
    s.then([] {
        // From (1.5, 2.25), 3 across and 1 up: far from the screen's top-left.
        ObjectRec r{};
        set_obj_kind_colour(r, ok_line, 3);
        r.b[obj::level] = 1;
        set_rec_f64(r, obj::ref_x, 1.5);
        set_rec_f64(r, obj::ref_y, 2.25);
        set_rec_f64(r, line::dx, 3);
        set_rec_f64(r, line::dy, 1);
        // The new line goes into the first free slot. The test loads that slot, replaces its
        // record with r, and saves it.
        indx = number_of_objects;
        get_info(indx);
        info = r;
        ASSERT_EQ(save_object(), 1);
        currentitem = 0;
        setidle(1);
    });
    s.menu(kMyEditMenu, "copy");
    s.menu(kMyEditMenu, "EDcp");
    // An empty step, so that the check runs one step later.
    s.then([] {});
    s.then([] {
        ASSERT_TRUE(plat::window_visible(clipCWindow));
        EXPECT_EQ(plat::window_title(clipCWindow), "Clipboard");
        const plat::Port* p = plat::window_port(clipCWindow);
        auto inked = [p](int x, int y) { return p->pixel(x, y) != plat::white_pixel; };
        int left = 9999, top = 9999, right = -1, bottom = -1;
        // The bottom 15 rows and right 15 columns are left out of the search for inked pixels.
        for (int y = 0; y < p->height() - 15; ++y)
            for (int x = 0; x < p->width() - 15; ++x)
                if (inked(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // Eight white pixels above and left of the drawing; three across for one up.
        ASSERT_EQ(left, 8);
        ASSERT_EQ(top, 8);
        // The line rises 1 for every 3 across, so its inked box is about three times as wide as it
        // is tall.
        EXPECT_NEAR(double(right - left) / (bottom - top), 3.0, 0.1);
        // Rising to the right: its ends at the lower left and upper right.
        EXPECT_TRUE(inked(left, bottom));
        EXPECT_TRUE(inked(right, top));
        EXPECT_FALSE(inked(left, top));
        EXPECT_FALSE(inked(right, bottom));
        // The window narrowed to the drawing and its margin.
        EXPECT_EQ(p->port_rect().right, right + 1 + 8 + 16);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}
