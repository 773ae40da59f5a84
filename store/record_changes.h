// Whether the drawing changed: the one owner of the mark. The drawing as a
// save would write it (the objects below the count, in order, with the named
// windows and plot specifications; the level names; the settings an opening
// reads back, level sets included) is compared with the drawing as it stood
// when last judged unchanged (opened, new, saved, closed). Nobody marks the
// drawing by hand, and the order of writes does not matter: an Undo that
// gives back exactly the saved drawing leaves nothing to ask about, a Redo
// away from it marks again, and a band a command drew and took back leaves
// nothing. The record store keeps, at the first write to a slot after a
// judgement, what the slot held then; the settings hand over their own
// verdict (store/settings_changes.h). Defined beside the record store in
// store/record_store.cpp.
#pragma once

#include <cstdint>

#include "store/records.h"

namespace drav {

// The drawing differs from the one last judged unchanged, as of the last
// look (before each wait, and at drawing_changed): what New, Open, Close,
// Quit and the session's mark go by.
extern std::uint16_t didsomething;

// Records were written into the workfile around the store (a drawing read
// in), from slot `first` on: called before they are written.
void note_records_stored(std::int16_t first, const ObjectRec* recs, long count);
// The drawing is as its file has it: the records and the count it holds
// now, and the level names it holds when it next waits, are its own.
void records_judged_unchanged();
// Whether the stored settings differ from those judged, as the settings
// decide it.
void note_settings_verdict(bool differ);
// Before each wait for input, first: with no command running, the record a
// finished command left in hand is written back, and `didsomething` is looked
// at afresh.
void judge_record_changes(bool idle);
// Then, once the session's mark says what the verdict found: the count goes
// into the workfile's header and whatever was written reaches the workfile,
// so that a kill from here on leaves the drawing on screen for the next start
// to recover.
void keep_record_changes();
// Looks now, the record in hand written back first: what New, Open, Close,
// Quit and a session's end ask about.
bool drawing_changed();

}  // namespace drav
