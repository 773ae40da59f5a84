// "Preferences": the screen colours, the sizes of the working files, the
// module menus and plot options, the scrolling steps, and the saving or
// resetting of the palettes' places.
#pragma once

#include <cstdint>

#include "dialogs/dialog_helpers.h"
#include "base/preferences.h"

namespace drav {

// The window of the running 'pref', null otherwise.
extern DialogPtr windPrefs;

// Made and filled, null when the window cannot be made.
DialogPtr DrawPreferencesWindow();
// Runs it until OK or Cancel, then disposes of it; the record a command is
// building comes back unchanged.
void RunPreferencesWindow(DialogPtr window);
void PreferencesCommand();

// Save (1) or reset (0) the places of the palettes and windows.
void SetWindowPositions(int save);
// Every visibility, position and corner key from the windows as they stand.
void store_window_places(PrefsRec* prefs);
// Visible set to 1 and the global corners written when the window exists
// and is shown; else visible 0 and the corners left alone.
void isvisible(DialogPtr window, std::int16_t* visible, plat::Point* top_left, plat::Point* bottom_right);

}  // namespace drav
