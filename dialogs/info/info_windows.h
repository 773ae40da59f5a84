// Windows that only inform: About with its Credits, Help with four lines on
// each palette button, and a note that stays up while a long task runs.
#pragma once

#include <string>

#include "dialogs/common/dialog_helpers.h"

namespace drav {

// The open note, null when none.
extern DialogPtr windAsyncMessage;

// Each answers 0 after a normal run, or the status that kept the window from showing.
int ShowAboutWindow(const std::string& text);
int ShowCreditsWindow();
int ShowHelpWindow();
// The note shows and the call returns at once; an open note is closed first.
int ShowAsyncMessageWindow(const std::string& text);
int ShowLocalAsyncMessageWindow(int table, int index);
void CloseAsyncMessageWindow();

// A picture file of the bundle into an image view. A missing or unreadable
// file is left out (0); a view not in the window is an error.
int LoadImageFromBundleIntoWindow(DialogPtr window, const char* name, int view_id);
// Entries first to first + 3 of the help list into the four help lines.
void doToolHelp(int first, DialogPtr window);
// The first help entry of a button, 0 for a number that has none.
int tool_help_entry(int control_number);

constexpr int err_image_view_missing = -2;

}  // namespace drav
