// The drawing's changed mark as its stored settings decide it: whatever
// window, palette, command or module changes a value the settings records
// store marks the drawing changed (`didsomething`), so that New, Open,
// Close and Quit ask and an ended session keeps a recovery copy. No writer
// of a setting marks the drawing by hand, and a field added to the
// records' tables is covered as it is. The view shown (`cur_win`), the
// snap mode and what lives in memory only (`objopts`) mark nothing. What
// the mark calls unsaved is what a kill leaves: a change of the records
// is written into the workfile at once. Defined beside the settings tables
// in store/settings.cpp.
#pragma once

namespace drav {

// The drawing is as its file has it (opened, new, saved, closed): not
// changed, with its settings as they stand when the loop next waits.
void drawing_unchanged();
// Before each wait for input: stored settings unlike those of the last
// call mark the drawing changed and are written into the workfile.
void note_settings_changes();

}  // namespace drav
