// The settings' part of the drawing's changed mark (store/record_changes.h):
// the settings records as a save would write them are compared with those
// of the drawing last judged unchanged, whatever window, palette, command
// or module changed a value, and a field added to the records' tables is
// covered as it is. The view shown (`cur_win`), the snap mode and what
// lives in memory only (`objopts`) are left out. What the mark calls
// unsaved is what a kill leaves: a change of the records is written into
// the workfile at once. Defined beside the settings tables in
// store/settings.cpp.
#pragma once

namespace drav {

// The drawing is as its file has it (opened, new, saved, closed): not
// changed, with its settings as they stand when the loop next waits.
void drawing_unchanged();
// Before each wait for input: stored settings unlike those of the last
// call are written into the workfile, and whether they differ from the
// judged ones is handed to the mark.
void note_settings_changes();

}  // namespace drav
