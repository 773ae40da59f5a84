// The view first: a whole redraw records and shows the objects that may
// show in the view, and leaves the rest of the list's canvas (the objects
// wholly beyond the view) for later. That rest is recorded a slice at a
// time while the program waits for input, or at once by whatever reads
// the list first: every reader of the list asks for it before it reads,
// so that none ever meets a list without it.
#pragma once

namespace drav {

struct WindowRec;

// A whole redraw that records into the list: the window (the list's view,
// a little wider) whose objects it records first; null when the view is no
// smaller than the canvas, or not the list's, and everything goes at once.
const WindowRec* begin_view_first();
// Object index was left for later by the redraw under way.
void leave_for_later(int index);
// The redraw ended: the objects left are the rest to record (keep, with
// each marked on screen when `mark`), or they are dropped with it.
void end_view_first(bool keep, bool mark);

// Objects still to record.
int list_rest_left();
// Records up to `objects` more of the rest, in object order.
void record_list_rest(int objects);
// Records all that is left: before any read of the whole list.
void complete_list();
// Records object index if it is left: before a read of its segment alone.
void complete_segment(int index);
// Object index was given a segment, or lost it, otherwise: it is not
// recorded again.
void segment_rewritten(int index);
// The list was emptied or its canvas rebased: what is left is dropped.
void forget_list_rest();

// For tests and the benchmarks: false records every whole redraw at once.
void set_view_first(bool on);

}  // namespace drav
