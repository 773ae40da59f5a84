// The multi-line palette: its squares and check boxes change the wall
// settings at once, it follows the multi-line settings dialog, and its
// place is kept between runs.
#include <gtest/gtest.h>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/tool_options.h"
#include "dialogs/common/dialog_helpers.h"
#include "dialogs/tool_settings/tool_setting_dialogs.h"
#include "platform/core/raster.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/windows.h"
#include "shell/multi_line_palette.h"
#include "shell/startup.h"
#include "store/settings.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::Session;

namespace {

// Dark pixels of a palette item's area.
int dark(int item) {
    // Counts the pixels in the item's rectangle whose red channel is below half scale (0x8000), so
    // black and dark grey both count and light colours don't.
    const plat::Rect r = plat::item_rect(plat::dialog_item(mlinDPtr, item));
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += plat::color_of(plat::dialog_port(mlinDPtr)->pixel(x, y)).red < 0x8000;
    return n;
}

// The squares of a row shown inverted (mostly dark).
std::vector<int> inverted(int first, int count) {
    // Redraws first so the port shows the current settings. The area comes from the row's first
    // square, so all squares of a row must be the same size. A square counts as inverted when over
    // half of it is dark: for a 20 by 20 square, 201 of its 400 pixels.
    plat::draw_dialog(mlinDPtr);
    std::vector<int> out;
    const plat::Rect r = plat::item_rect(plat::dialog_item(mlinDPtr, first));
    const int area = (r.bottom - r.top) * (r.right - r.left);
    for (int i = first; i < first + count; ++i)
        if (dark(i) > area / 2) out.push_back(i);
    return out;
}

// A click on a palette item, as the window system reports it.
Session& click_item(Session& s, int item) {
    // The event is posted, not handled here, so the palette sees the click on a later step through
    // the event loop. The point is given top first, 4 pixels inside the palette's top-left corner.
    return s.then([item] {
        ASSERT_NE(mlinDPtr, nullptr);
        const plat::Rect b = plat::dialog_bounds(mlinDPtr);
        plat::EventRecord e;
        e.what = plat::mouseDown;
        e.dialog = mlinDPtr;
        e.item = static_cast<std::int16_t>(item);
        e.where = plat::Point{static_cast<std::int16_t>(b.top + 4), static_cast<std::int16_t>(b.left + 4)};
        drav::test::post(e);
    });
}

}  // namespace

// Each row's inverted square is its first item plus the setting. Options 4, 2 and 3 set to 1, 0
// and 2 give squares 4, 7 and 14. Clicks on 5, 10 and 12 give 2, 3 and 0. Box 15 holds the cut
// setting and box 16 holds mline_palette.
TEST(MultiLinePalette, ClicksChangeTheSettingsAtOnceAndEachRowKeepsOneSquare) {
    Session s;
    s.then([] {
        objopts->mline_opt4 = 1;
        objopts->mline_opt2 = 0;
        objopts->mline_opt3 = 2;
        objopts->mline_palette = 0;
        set_mlin_cut(users_defs, 0);
        sett_mlin();
        ASSERT_NE(mlinDPtr, nullptr);
        EXPECT_TRUE(plat::dialog_visible(mlinDPtr));
        EXPECT_EQ(inverted(3, 3), std::vector<int>{4});
        EXPECT_EQ(inverted(7, 4), std::vector<int>{7});
        EXPECT_EQ(inverted(12, 3), std::vector<int>{14});
        EXPECT_EQ(getvalue(mlinDPtr, 15), 0);
        EXPECT_EQ(getvalue(mlinDPtr, 16), 0);
    });
    click_item(s, 5);
    click_item(s, 5);  // the highlighted square again: nothing changes
    click_item(s, 10);
    click_item(s, 12);
    // Item 6 sits between the first two rows and has no square, so clicking it leaves every
    // setting as it was.
    click_item(s, 6);  // a label
    click_item(s, 15);
    click_item(s, 16);
    s.then([] {
        EXPECT_EQ(objopts->mline_opt4, 2);
        EXPECT_EQ(objopts->mline_opt2, 3);
        EXPECT_EQ(objopts->mline_opt3, 0);
        EXPECT_EQ(inverted(3, 3), std::vector<int>{5});
        EXPECT_EQ(inverted(7, 4), std::vector<int>{10});
        EXPECT_EQ(inverted(12, 3), std::vector<int>{12});
        EXPECT_EQ(mlin_cut(users_defs), 1);
        EXPECT_EQ(getvalue(mlinDPtr, 15), 1);
        EXPECT_EQ(objopts->mline_palette, 1);
        EXPECT_EQ(getvalue(mlinDPtr, 16), 1);
    });
    // A second click on box 15 turns the cut off again, so the box toggles rather than only
    // setting.
    click_item(s, 15);
    s.then([] {
        EXPECT_EQ(mlin_cut(users_defs), 0);
        EXPECT_EQ(getvalue(mlinDPtr, 15), 0);
    });
    // Closing by the close box clears mlinDPtr, which the later tests rely on to open the palette
    // afresh.
    click_item(s, plat::close_box_item);
    s.then([] { EXPECT_EQ(mlinDPtr, nullptr); });
    EXPECT_EQ(s.run(), 0);
}

// While watchon is set, a click on square 4 leaves option 4 at 0. Once watchon is cleared, the
// same click sets it to 1 (item 4 minus the row's first item 3).
TEST(MultiLinePalette, AClickWhileTheWatchShowsDoesNothing) {
    Session s;
    s.then([] {
        objopts->mline_opt4 = 0;
        sett_mlin();
        watchon = 1;
    });
    click_item(s, 4);
    s.then([] {
        EXPECT_EQ(objopts->mline_opt4, 0);
        watchon = 0;
    });
    click_item(s, 4);
    s.then([] { EXPECT_EQ(objopts->mline_opt4, 1); });
    EXPECT_EQ(s.run(), 0);
}

// Here objopts points at a local record and the scripted hits are consumed inside drive. The first
// setup is cancelled and returns 0. The second hits box 6 and OK, returns 1, and the palette's box
// 15 follows the new cut. The second sett_mlin call closes the open palette.
TEST(MultiLinePalette, PaletteBox15FollowsDialogBox6AfterOk) {
    ObjOptsRec opts{};
    objopts = &opts;
    users_defs = UsersRec{};
    users_defs.wall_width = 0.25;
    set_mlin_count(users_defs, 2);
    int results[2] = {-1, -1};
    Session s;
    s.then([] { EXPECT_EQ(getvalue(mlinDPtr, 15), 0); });
    s.hit(6).hit(2);  // Cancel: the palette stays as it was
    s.then([] { EXPECT_EQ(getvalue(mlinDPtr, 15), 0); });
    s.hit(6).hit(1);
    s.drive([&] {
        sett_mlin();
        results[0] = mlinsetup();
        results[1] = mlinsetup();
    });
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 1);
    ASSERT_NE(mlinDPtr, nullptr);
    EXPECT_EQ(mlin_cut(users_defs), 1);
    EXPECT_EQ(getvalue(mlinDPtr, 15), 1);
    sett_mlin();
    EXPECT_EQ(mlinDPtr, nullptr);
    // Cleared because opts is a local that goes away when the test ends.
    objopts = nullptr;
}

// The first run quits with the palette moved to 240, 180 and still open. The second run opens it
// and finds it at the same place.
TEST(MultiLinePalette, ItsPlaceComesBackAfterARestart) {
    {
        Session s;
        s.then([] {
            sett_mlin();
            ASSERT_NE(mlinDPtr, nullptr);
            plat::move_dialog(mlinDPtr, 240, 180);
        });
        EXPECT_EQ(s.run(), 0);  // still open at quit
    }
    {
        Session s;
        s.then([] {
            EXPECT_EQ(mlinDPtr, nullptr);  // the wall command opens it, not start-up
            sett_mlin();
            ASSERT_NE(mlinDPtr, nullptr);
            EXPECT_EQ(plat::dialog_bounds(mlinDPtr).left, 240);
            EXPECT_EQ(plat::dialog_bounds(mlinDPtr).top, 180);
        });
        EXPECT_EQ(s.run(), 0);
    }
}
