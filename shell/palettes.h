// The palettes: clicks on their items go to one router, the Palette menu
// and the close boxes toggle them by number, and their places and
// visibility are kept in the preferences between runs.
#pragma once

#include <functional>

#include "base/window_places.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"
#include "shell/palette_table.h"

namespace drav {

// A click on item `item` of a palette (close_box_item: its close box).
void doevent(plat::Dialog* dialog, int item);
// A palette's content rectangle grown by the window manager's frame.
plat::Rect palette_frame(const plat::Rect& content);
// The frames of two content rectangles meet.
bool frames_meet(const plat::Rect& a, const plat::Rect& b);

// The program has put a palette in its place with `place`, which it runs
// again when the window manager's frame turns out otherwise than the place
// was worked out with, unless the palette has closed or moved meanwhile.
void placed_by_program(plat::Dialog* const& palette, std::function<void()> place);
void placed_by_program(plat::Window* const& palette, std::function<void()> place);
// First places from now on keep clear of the drawing window's menu bar,
// view buttons and scroll arrows and of the other windows' title bars.
void install_place_clearer();
// The palettes placed by the program and still where it put them, placed
// anew by the frame now known (plat::on_frame_news).
void place_palettes_anew();

// At quit: the open palettes and their places go to the preferences, then
// the palettes close.
void save_palette_places();

}  // namespace drav
