// A whole redraw's recording cut into chunks of objects recorded by the
// recorder threads, each into blocks of its own, and stitched into the list
// in object order by the calling thread, which hands every object to the
// bands as it goes.
#pragma once

namespace drav {

// For tests: the number of recorder threads a whole redraw uses (0: its own
// choice; 1: one thread, the calling thread's recording) and the objects a
// chunk holds (0: its own choice).
void pretend_record_workers(int n);
void force_record_chunk(int objects);

}  // namespace drav
