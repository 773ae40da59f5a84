// The full redraw from the records: every object drawn again while the
// display list records one segment per object, then the list replayed.
#pragma once

#include <cstdint>

#include "platform/core/qd_types.h"

namespace drav {

struct ObjectRec;

extern std::uint16_t reset_on_screen;  // the next full redraw draws every record
extern std::uint16_t zoom_arrows;      // the list's view keys may be used

// Redraws from record `first`: clear erases the offscreen copy first, mark
// sets each drawn record's `on_screen` bit from what it showed.
void show_objects(std::int16_t clear, std::int16_t mark, std::int16_t first);
// A whole redraw calls this after each object it hands over, `counter`
// starting at 0: every 102nd looks for an escape and sets `aborted`.
void poll_redraw_escape(int& counter);
// `show_objects(1, 1, 36)`, drawing every record when reset is set.
void show_new_window(std::int16_t reset);

// The part `area` (local pixels) of the offscreen copy drawn again: the
// background, the grid, then every object that shows there but record
// `skip`, from the display list or, without it, from the records.
void redraw_area(const plat::Rect& area, std::int16_t skip);
// Erases `rec` (record `prev_index`) and has what it covered drawn again,
// so that objects sharing pixels with it stay whole: with `at_once` now and
// into the window too, else by `redraw_erased`, before the window next shows
// the offscreen copy. 1 when some part of it lay in the view.
int erase_shown(const ObjectRec* rec, bool at_once);
// Draws again the area erased since the last call (every object that shows
// there, the record erased being gone by then).
void redraw_erased();
// The whole copy is being drawn afresh: nothing erased is left to draw.
void forget_erased();

}  // namespace drav
