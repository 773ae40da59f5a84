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
plat::Point palette_default_place(int left, int below, int width, int height);
// Puts a small window where it was last (`saved`, kept on the screen), or,
// without a place of its own (`saved.v` 0), at the screen's right edge,
// `below` pixels under the top of the drawing window's content.
void place_small_window(plat::Dialog* window, plat::Point saved, int below);
// The content's top-left corner of an open window, as lastpnt keeps it.
plat::Point window_place(const plat::Dialog* window);

}  // namespace drav
