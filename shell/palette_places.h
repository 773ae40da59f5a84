// Where the palettes and windows stand, saved into the preferences or put
// back at their standard places.
#pragma once

#include <cstdint>

#include "base/preferences.h"
#include "dialogs/common/dialog_helpers.h"

namespace drav {

// Save (1) or reset (0) the places of the palettes and windows.
void SetWindowPositions(int save);
// Every visibility, position and corner key from the windows as they stand.
void store_window_places(PrefsRec* prefs);
// Visible set to 1 and the global corners written when the window exists
// and is shown; else visible 0 and the corners left alone.
void isvisible(DialogPtr window, std::int16_t* visible, plat::Point* top_left, plat::Point* bottom_right);

// The place of the drawing window: the stored rectangle when it meets the
// screen, else the default frame inside it.
plat::Rect drawing_window_frame(const plat::Rect& stored, const plat::Rect& screen);

}  // namespace drav
