// The windows that choose what the drawing shows and where: the drawing
// options, the one-message alert, the level list and the level picker,
// and the current-window and base-window setups with their named views.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/common/dialog_helpers.h"

namespace drav {

// "Drawing Options": six bits of `swaper` as check boxes; OK stores them
// and redraws. 0, or the status of the failed window creation.
int DrawingOptionsWindow();
// "Alert": one message (UTF-8) and OK.
int ShowAlertWindow(const std::string& message);
int ShowLocalAlertWindow(int table, int index);

// "Levels": shown, or hidden when it is shown. Modeless; made once.
void CreateLevelBrowser();
// Reloads the rows of "Levels" when it exists (a drawing was opened).
void ReloadLevelBrowser();
// "Levels" is on screen.
bool LevelBrowserShown();
// "Level Selection": *level becomes the level picked on Accept, else it
// keeps its value. 0, or the status of the failed window creation.
int LevelSelection(std::uint16_t* level);
// The order of the level lists' name column: by name in byte order, then
// by number.
bool level_name_before(int a, int b);

// Both level windows gone and their kept states back to the start (a new
// process's).
void forget_levels_window();
void forget_level_selection();

// "Current window setup" and "Base window setup".
int ShowCurrentWindowWindow();
int ShowBaseWindowWindow();
// The localized string with ^0 as "7", in the "Alert" window.
void ShowLocalErrorWindow(int table, int index);

}  // namespace drav
