// A whole redraw's recording cut into chunks of objects recorded by other
// threads, each into blocks of its own, and stitched into the list in
// object order by the calling thread, which hands every object to the bands
// as it goes. Where the bands go along, their threads record the chunks
// first (they are lent to the recording), each as soon as the calling
// thread has fed it; otherwise recorder threads of their own do, once
// everything is fed.
#pragma once

namespace drav {

// The recorder threads a whole redraw of `objects` objects uses beside the
// calling thread where no bands go along: 0 where it records on the calling
// thread alone (a small drawing, few free cores, the list off).
int chunk_recorders(int objects);

// Records objects first..last of a whole redraw (the list emptied, the bands
// going along when `along`) on the bands' threads, or where they do not go
// along on `recorders` threads, then in object order
// marks each on screen as the calling thread's recording would (`mark`) and
// hands it to the bands. Returns the first object not handed over: last + 1
// when all were; the one after the last handed over when the redraw was
// aborted (`aborted` set), the rest unrecorded. Otherwise (nothing could be
// made ready, the list ran short, a chunk could not be stitched) the objects
// from there on are left unrecorded for the calling thread to record.
int record_in_chunks(int first, int last, int recorders, bool mark, bool along);
// The same for the objects of first..last that `take` takes (the others'
// segments stay as they are), with no bands and no escape: the rest of the
// canvas after the view, recorded at once. Returns the first object from
// which none was recorded: last + 1 when all were.
int record_some_in_chunks(int first, int last, int recorders, bool mark, bool (*take)(int));

// For tests: the number of recorder threads a whole redraw uses (0: its own
// choice; 1: one thread, the calling thread's recording) and the objects a
// chunk holds (0: its own choice).
void pretend_record_workers(int n);
void force_record_chunk(int objects);
// For tests: the chunks the last whole redraw stitched into the list from
// the recorder threads (0: the calling thread recorded every object), and
// whether its feed held the band threads while it filled a cache.
int last_redraw_chunks();
bool last_feed_held();
// For tests: the next whole redraw's feed meets every symbol anew.
void forget_symbols_met();

}  // namespace drav
