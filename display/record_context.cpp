#include "display/record_context.h"

#include <atomic>
#include <cassert>

#include "display/clip_tests.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/object_renderer.h"
#include "display/screen.h"
#include "display/stroke_text.h"
#include "store/records.h"
#include "store/settings.h"

namespace drav {

thread_local constinit bool recording_worker = false;
thread_local constinit bool object_missed = false;
const WindowRec* view_first = nullptr;
thread_local constinit const WindowRec* view_test = nullptr;
thread_local constinit bool left_for_later = false;

namespace {
std::atomic<bool> missed{false};
// The question marks a worker's count stood at when it began.
thread_local constinit std::uint32_t marks_before = 0;
}  // namespace

void recording_missed() {
    assert(!"a recording thread reached what it must not touch");
    object_missed = true;
    missed.store(true, std::memory_order_relaxed);
}

bool recording_missed_cache() { return missed.load(std::memory_order_relaxed); }

bool prepare_parallel_recording() {
    // Each of these draws through something only the calling thread may
    // use, or records no list at all.
    if (show_watched() || printing || vector_target || save_pts || trace_sink || drawourrgn || !genlist ||
        !listavail() || listdriver.growseg != _growseg || listdriver.stopseg != _stopseg)
        return false;
    // Symbols whose pieces are not kept would be read from the work library.
    if ((swaper & sw_symbols_expanded) && !symbol_pieces_kept()) return false;
    // Set here, so that no worker's show has a port to change.
    setdrawpat(0);
    setdrawmode(mode_draw);
    if (patopen) setlinestyle(1);
    scale_every_ring();
    missed.store(false, std::memory_order_relaxed);
    return true;
}

bool ready_for_recording(const ObjectRec& rec, const char*) {
    if (rec_kind(rec) != rk_object) return true;
    switch (obj_kind(rec)) {
    case ok_text: return !(swaper & sw_stroke_text) || font_ready(static_cast<std::int16_t>(text_font(rec)));
    case ok_symbol: return !(swaper & sw_symbols_expanded) || symbol_ready(rec_i16(rec, sym::ctrl));
    default: return true;
    }
}

bool symbol_ready_for_recording(std::int16_t ctrl) { return !(swaper & sw_symbols_expanded) || symbol_ready(ctrl); }

bool ready_already(const ObjectRec& rec) {
    if (rec_kind(rec) != rk_object) return true;
    switch (obj_kind(rec)) {
    case ok_text: return !(swaper & sw_stroke_text) || font_is_ready(static_cast<std::int16_t>(text_font(rec)));
    case ok_symbol: return !(swaper & sw_symbols_expanded) || symbol_is_ready(rec_i16(rec, sym::ctrl));
    default: return true;
    }
}

void begin_worker_recording() {
    recording_worker = true;
    marks_before = thread_question_marks();
    curlwidth = 0;
    listing = 0;
    forget_current_font();
    turned_symbols_current();
}

std::uint32_t take_worker_question_marks() {
    std::uint32_t& marks = thread_question_marks();
    const std::uint32_t taken = marks - marks_before;
    marks = marks_before;
    recording_worker = false;
    return taken;
}

}  // namespace drav
