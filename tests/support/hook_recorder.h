// Stands in for the floors above the store while it lives: every call the
// store makes through its hooks (drawing a record, the cross-hair, the
// settings read, announcements, the selection display, the drawing area's
// validity) is written down in order as one short line, so that a test sees
// a call dropped, doubled or out of turn. When it goes, the hooks installed
// before it come back.
//
// The lines:
//   "trace 37" "draw 37" "erase 37" "xor 37"   show_record; " now" added
//                                              when drawn at once, "#?" for
//                                              a record not held in `info`
//   "cursor stop" "cursor go"
//   "settings read"
//   "added 37" "deleted 37" "undeleted 37"      the modules are told
//   "event 9 37"                               any other announcement
//   "showonoff 37 1" "showcurrent 37" "nullohp" "nullghp"
//   "area valid" "area invalid"                the drawing area marked
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/window_areas.h"
#include "store/hooks.h"
#include "store/selection_hooks.h"

namespace drav::test {

class HookRecorder {
public:
    // Without forwarding the recorder alone answers (a store with no window
    // above it); with it, every call also goes on to the hooks it replaced,
    // so the program draws as before.
    enum class Forward { none, all };
    explicit HookRecorder(Forward forward = Forward::none);
    ~HookRecorder();
    HookRecorder(const HookRecorder&) = delete;
    HookRecorder& operator=(const HookRecorder&) = delete;

    const std::vector<std::string>& calls() const { return calls_; }
    // Only the lines that start with one of the prefixes, in order.
    std::vector<std::string> only(std::initializer_list<const char*> prefixes) const;
    void clear() { calls_.clear(); }

    // What show_record gives back when nothing is forwarded: 1 says the
    // object lay in the view.
    int in_view = 1;

private:
    static HookRecorder* active_;
    static void note(std::string line);
    static int show(std::int16_t mode, const ObjectRec* rec, bool at_once);
    static void cursor_stop();
    static void cursor_go();
    static void settings_read();
    static void announce(std::int16_t code, std::int16_t n);
    static void showonoff(std::int16_t index, std::int16_t on);
    static void showcurrent(std::int16_t index);
    static void nullohp();
    static void nullghp();
    static void get_oghandle(double* x, double* y);
    static void area(int flag);

    Forward forward_;
    HookRecorder* outer_;
    StoreDisplay display_;
    RecordAnnouncer announcer_;
    SelectionDisplay selection_;
    DrawingAreaMarker marker_;
    std::vector<std::string> calls_;
};

}  // namespace drav::test
