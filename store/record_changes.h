// The drawing's changed mark as its records decide it: a write that changes
// the bytes of a record the drawing holds (an object, live or made deleted,
// a text's continuation, a named window, a plot specification) marks the
// drawing changed (`didsomething`), whoever writes it: a command, a dialog,
// Undo, a module through the extension calls. So does a level name set to
// another (set_LevelName), and an object stored in a slot new to the
// drawing, whatever a command built there first. No writer marks the drawing
// by hand. A write of
// the same bytes, of a slot past the drawing's end or of a deleted object
// that stays deleted marks nothing, nor do the header and settings slots
// that opening, a save and a tool's end keep up: the settings are
// note_settings_changes' (store/settings_changes.h). Defined beside the
// record store in store/record_store.cpp.
#pragma once

#include <cstdint>

namespace drav {

// Records were written into the workfile around the store from the drawing's
// end on (a drawing read in): they change the drawing, unless an opening
// then calls it unchanged.
void note_records_appended(long count);
// The drawing is as its file has it: the objects it holds now are its own.
void records_judged_unchanged();
// Before each wait for input: with no command running, the record a finished
// command left in hand is written back and so judged; and whatever was
// written reaches the workfile, so that a kill from here on leaves the change
// for the next start to recover.
void keep_record_changes(bool idle);
// Whether the drawing changed, the record in hand judged first: what New,
// Open, Close, Quit and a session's end ask about.
bool drawing_changed();

}  // namespace drav
