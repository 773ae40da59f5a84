// Recording the display list on several threads: each worker records whole
// objects into the list with state of its own, while the shared caches it
// reads (fonts, kept symbol pieces, dash rings) stay still until the
// recording ends.
#pragma once

#include <cstdint>

#include "store/records.h"

namespace drav {

// Caller, before any worker starts: takes what the workers need from the
// calling thread, scales every dash ring and freezes the shared caches, so
// that nothing writes them until end_parallel_recording. False: this redraw
// cannot be recorded on several threads (a show watcher, printing, a vector
// target, end points collected...); nothing changed.
bool prepare_parallel_recording();
// Caller, for every object the workers will record, in object order, before
// they start: loads the object's font with all its characters, or fills a
// symbol's kept pieces and their fonts. `text` is a text's string as
// `cumstgs` leaves it, null for other kinds. False: it cannot be made ready;
// the redraw must be recorded on one thread.
bool ready_for_recording(const ObjectRec& rec, const char* text);
// Worker, at the start of each run of objects: its state as a whole redraw
// leaves the calling thread's before the first object.
void begin_worker_recording();
// Worker: records object `index` into the list as a whole redraw's
// show(mode_draw, &rec) does and gives back its `clipped`. Touches no port,
// workfile, message, mark or shared cache.
std::int16_t record_object(int index, const ObjectRec& rec, const char* text);
// Worker, at the end of a run: the characters it drew as question marks
// since begin_worker_recording, which the calling thread adds to its own.
std::uint32_t take_worker_question_marks();
// Caller, after every worker is done: the caches may grow again.
void end_parallel_recording();
// Set when a worker needed something that was not made ready (it recorded
// nothing for that object instead): the redraw must be done again on one
// thread. Cleared by prepare_parallel_recording.
bool recording_missed_cache();

}  // namespace drav
