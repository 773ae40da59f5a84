// Recording the display list on several threads: each worker records whole
// objects into the list with state of its own, while the shared caches it
// reads (fonts, kept symbol pieces, dash rings) stay still until the
// recording ends.
#pragma once

#include <cstdint>

#include "base/per_thread.h"

namespace drav {

struct ObjectRec;
struct WindowRec;

// Caller, before any worker starts: takes what the workers need from the
// calling thread and scales every dash ring. Workers never fill a shared
// cache, so the calling thread makes everything ready before they start
// and fills nothing while they run. False: this redraw
// cannot be recorded on several threads (a show watcher, printing, a vector
// target, end points collected...); nothing changed.
bool prepare_parallel_recording();
// Caller, for every object the workers will record, in object order, before
// they start: loads the object's font with all its characters, or fills a
// symbol's kept pieces and their fonts. `text` is a text's string as
// `cumstgs` leaves it, null for other kinds. False: it cannot be made ready;
// the redraw must be recorded on one thread.
bool ready_for_recording(const ObjectRec& rec, const char* text);
// Caller: whether ready_for_recording would find the object ready already,
// filling nothing, so that workers may read the caches meanwhile.
bool ready_already(const ObjectRec& rec);
// Caller: ready_for_recording for a symbol of control record `ctrl`.
bool symbol_ready_for_recording(std::int16_t ctrl);
// Worker, at the start of each run of objects: its state as a whole redraw
// leaves the calling thread's before the first object.
void begin_worker_recording();
// Worker: records object `index` into the list as a whole redraw's
// show(mode_draw, &rec) does and gives back its `clipped`; `text` is a
// text's string (ended by a zero within `textline_size` bytes), null for
// other kinds. Touches no port,
// workfile, message, mark or shared cache. With `view_first` set, an object
// wholly beyond it is left for later: nothing recorded, `shown_later`.
std::int16_t record_object(int index, const ObjectRec& rec, const char* text);
// Worker, at the end of a run: the characters it drew as question marks
// since begin_worker_recording, which the calling thread adds to its own.
std::uint32_t take_worker_question_marks();
// Set when a worker needed something that was not made ready (it recorded
// nothing for that object instead): the redraw must be done again on one
// thread. Cleared by prepare_parallel_recording.
bool recording_missed_cache();

// ---- Between the files a recording passes through ----

// Set on a thread from begin_worker_recording to take_worker_question_marks.
DRAV_EXTERN_PER_THREAD bool recording_worker;
// A worker met what it must not touch (a cache not made ready, a port, the
// work library): the rest of the object is not drawn and the redraw must be
// done again on one thread. Stops a debug build.
void recording_missed();
// A miss within the object in hand on this thread.
DRAV_EXTERN_PER_THREAD bool object_missed;

// The view a whole redraw records first (widened by a margin), set by the
// calling thread before any worker starts and read by them; null: every
// object is recorded as it comes.
extern const WindowRec* view_first;
// Per object on this thread: the window its first box test also asks,
// taken by that test (or by the object's first record) so that no piece
// inside it is ever left out alone. An object whose box lies wholly
// beyond it makes no record and is left for later (`left_for_later`).
DRAV_EXTERN_PER_THREAD const WindowRec* view_test;
DRAV_EXTERN_PER_THREAD bool left_for_later;
inline const WindowRec* take_view_test() {
    const WindowRec* w = view_test;
    view_test = nullptr;
    return w;
}
// record_object's answer for an object left for later.
constexpr std::int16_t shown_later = -1;

// Object renderer: whether a show watcher is set; whether symbols' pieces
// are kept; a symbol's kept pieces and their fonts read; a worker's turned
// pieces forgotten when the kept ones were.
bool show_watched();
bool symbol_pieces_kept();
bool symbol_ready(std::int16_t ctrl);
bool symbol_is_ready(std::int16_t ctrl);  // symbol_ready's answer, filling nothing
void turned_symbols_current();
// Stroke text: the font loaded with every character decoded (false: no
// room to keep it beside the fonts made ready already); no font current,
// so that the next text loads its own; the question marks counted on this
// thread, and the count set.
bool font_ready(std::int16_t font);
bool font_is_ready(std::int16_t font);  // made ready already
void forget_current_font();
std::uint32_t& thread_question_marks();
// Line styles: every ring scaled to the scale in force.
void scale_every_ring();

}  // namespace drav
