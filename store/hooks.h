// What the store asks of the floors above it: the display draws what the
// store stores; the modules hear of changed records.
// The display and the modules install these at start-up. A hook not
// installed does nothing: the store alone needs no window.
#pragma once

#include <cstdint>

#include "store/records.h"

namespace drav {

// Event codes sent by the record operations.
constexpr std::int16_t ev_object_added = 2;
constexpr std::int16_t ev_object_deleted = 3;
constexpr std::int16_t ev_object_undeleted = 4;

struct StoreDisplay {
    // Traces (0), draws (1) or erases (2) `rec` in the offscreen copy, with
    // `at_once` also straight into the window; 1 when some part of it lies
    // in the view.
    int (*show)(std::int16_t mode, const ObjectRec* rec, bool at_once) = nullptr;
    // Hide and show again the drawn cross-hair around a run of erasing.
    void (*cursor_stop)() = nullptr;
    void (*cursor_go)() = nullptr;
    // The settings records were read: the line-style length and the view
    // follow them, and the screen cursor goes to the view's lower left.
    void (*settings_read)() = nullptr;
};
// Each setter gives back what it replaces, so a stand-in can put it back.
StoreDisplay set_store_display(const StoreDisplay& display);

using RecordAnnouncer = void (*)(std::int16_t code, std::int16_t n);
RecordAnnouncer set_record_announcer(RecordAnnouncer f);

// The store's calls through the hooks. show_record gives 0 when nothing
// draws.
int show_record(std::int16_t mode, const ObjectRec* rec, bool at_once = false);

// While an operation runs, the stored records it draws are drawn once each,
// as they stand when it ends: a copy trimmed after it was made is not shown
// untrimmed first. A draw of the current record (`info`) is held back until
// the last hold ends; an erasure of a record held back shows nothing, since
// nothing of it is on screen. Whatever waits for events first draws what is
// held, so the person never sees less than the drawing holds. Holds nest.
class DrawingHeld {
public:
    DrawingHeld();
    ~DrawingHeld();
    DrawingHeld(const DrawingHeld&) = delete;
    DrawingHeld& operator=(const DrawingHeld&) = delete;
};
// 1 when a hold took this show of `rec` over: the caller shows nothing now.
// For the display's own showing of stored records, which bypasses the hook.
bool hold_takes(std::int16_t mode, const ObjectRec* rec, bool at_once);
// Record n waits to be drawn.
bool drawing_held(std::int16_t n);
// Draws what is held now, each record as it stands; `info` and `textline`
// are left as they were.
void draw_held();
void store_cursor_stop();
void store_cursor_go();
void settings_were_read();
void announce_record(std::int16_t code, std::int16_t n);

}  // namespace drav
