// Where the palettes and the small command windows were last, as the
// preferences keep them between runs, and where a dialog first appears.
#pragma once

#include "platform/core/qd_types.h"
#include "platform/ui/dialogs.h"

namespace drav {

// Window positions from the preferences, "StatusPos" to "WindPosMessages".
constexpr int lastpnt_count = 13;
extern plat::Point lastpnt[lastpnt_count];
constexpr int lastpnt_select_accept = 9, lastpnt_input = 10, lastpnt_add_remove = 11;
constexpr int lastpnt_messages = 12;  // the message palette

// Horizontally centred on the main screen, 40 pixels below its top.
void center_the_dialog(plat::Dialog* dialog);

// The content's top-left corner moved as little as needed to keep the
// window, its frame included, within the screen's available area.
plat::Point keep_on_screen(plat::Point top_left, int width, int height);
// Where a palette of this content size goes when it has no place of its
// own: `left` from the screen's left edge, `below` under the top of the
// drawing window's content (the menu bar lies above it) but never less than
// a title bar, so no palette covers the menu bar; wholly on the screen.
// `self` is the window placed (null before it exists), passed on to clear_place.
plat::Point palette_default_place(int left, int below, int width, int height, const void* self = nullptr);
// A first place moved, as little as it takes, to where the window's frame
// lies on the screen and covers neither what the drawing window must keep
// in sight nor another window's title bar, its own title bar uncovered too.
// The shell installs the rule at start-up; before, the place is only kept
// on the screen.
using PlaceClearer = plat::Point (*)(plat::Point top_left, int width, int height, const void* self);
void set_place_clearer(PlaceClearer clearer);
plat::Point clear_place(plat::Point top_left, int width, int height, const void* self);
// Puts a small window where it was last (`saved`, kept on the screen), or,
// without a place of its own (`saved.v` 0), at the screen's right edge,
// `below` pixels under the top of the drawing window's content.
void place_small_window(plat::Dialog* window, plat::Point saved, int below);
// The content's top-left corner of an open window, as lastpnt keeps it.
plat::Point window_place(const plat::Dialog* window);

}  // namespace drav
