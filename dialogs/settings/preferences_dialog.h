// "Preferences": the screen colours, the sizes of the working files, the
// module menus and plot options, the scrolling steps, and the saving or
// resetting of the palettes' places.
#pragma once

#include "dialogs/common/dialog_helpers.h"

namespace drav {

// The window of the running 'pref', null otherwise.
extern DialogPtr windPrefs;

// Made and filled, null when the window cannot be made.
DialogPtr DrawPreferencesWindow();
// Runs it until OK or Cancel, then disposes of it; the record a command is
// building comes back unchanged.
void RunPreferencesWindow(DialogPtr window);
void PreferencesCommand();

// The palettes and menus live above this floor.
struct PreferencesHooks {
    void (*window_places)(int save) = nullptr;  // the save (1) and reset (0) buttons
    void (*module_menus)() = nullptr;            // shows or hides the module menus
};
void set_preferences_hooks(const PreferencesHooks& hooks);

}  // namespace drav
