// The palettes the program placed by a frame it could only guess are placed
// again once the window manager reports the real one; a palette the person
// has moved stays where they put it.
#include <gtest/gtest.h>

#include <algorithm>

#include "display/screen.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"
#include "shell/coordinate_palette.h"
#include "shell/message_palette.h"
#include "shell/tool_palette.h"
#include "store/files.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::Session;

namespace {

// A frame no style guesses: a tall title bar, a thick bottom edge, uneven sides.
const plat::Rect reported{41, 3, 9, 5};

}  // namespace

TEST(PaletteFrame, PalettesPlacedByAGuessMoveToTheirPlacesByTheReportedFrame) {
    Session s;
    plat::Rect drawing{}, coordinates{};
    s.then([&] {
        ASSERT_NE(windMessage, nullptr);
        ASSERT_NE(addDPtr, nullptr);
        ASSERT_NE(coorDPtr, nullptr);
        ASSERT_NE(plat::frame_margins(), reported);
        const int guessed = plat::frame_margins().top;
        drawing = plat::window_bounds(whichdrawWindow());
        coordinates = plat::dialog_bounds(coorDPtr);
        // The person drags the tools aside; then the frame is reported.
        plat::move_dialog(addDPtr, 500, 300);
        plat::frame_reported(reported);
        // Nothing moves inside the running step: only at the next wait for events.
        EXPECT_EQ(plat::window_bounds(windMessage).top, drawing.top + std::max<int>(18, guessed));
    });
    s.then([&] {
        EXPECT_EQ(plat::frame_margins(), reported);
        // 18 below the drawing's content top, or the title bar where taller: 41.
        const plat::Rect m = plat::window_bounds(windMessage);
        EXPECT_EQ(m.top, drawing.top + 41);
        EXPECT_EQ(m.left, 59);
        // The coordinates' frame, 9 below their content, ends where the scroll bar begins.
        const plat::Rect c = plat::dialog_bounds(coorDPtr);
        const plat::Rect bar = plat::control_rect(horizHdl);
        EXPECT_EQ(c.bottom + 9, drawing.top + bar.top);
        EXPECT_EQ(c.right + reported.right, drawing.left + plat::control_rect(vertHdl).left);
        EXPECT_EQ(c.bottom - c.top, coordinates.bottom - coordinates.top);
        // The tools stay where the person put them.
        const plat::Rect t = plat::dialog_bounds(addDPtr);
        EXPECT_EQ(t.left, 500);
        EXPECT_EQ(t.top, 300);
    });
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps_left(), 0u);
}
