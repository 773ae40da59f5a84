#include "display/list_rest.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "display/chunked_recording.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/object_renderer.h"
#include "display/pan_canvas.h"
#include "display/screen.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"

namespace drav {

namespace {

bool view_first_on = true;
// The redraw's window, and the objects it left.
WindowRec first_win{};
std::vector<int> left;
// The rest: left[next..] still to record, those of them not rewritten
// since flagged in `waiting` (by object).
std::size_t next = 0;
std::vector<bool> waiting;
int waiting_count = 0;
bool rest_marks = true;
// Set while the rest is recorded: its own list calls ask for nothing.
bool recording_rest = false;

void drop() {
    left.clear();
    next = 0;
    waiting.clear();
    waiting_count = 0;
}

bool is_waiting(int index) {
    return waiting_count > 0 && index >= 0 && static_cast<std::size_t>(index) < waiting.size() &&
           waiting[static_cast<std::size_t>(index)];
}

void unwait(int index) {
    waiting[static_cast<std::size_t>(index)] = false;
    --waiting_count;
}

// Object index recorded as the whole redraw would have, on this thread.
void record_object(int index) {
    get_info(static_cast<std::int16_t>(index));
    if (!is_live_object(info)) {
        put_on_screen(index, 0);
        return;
    }
    if (obj_kind(info) == ok_text) cumstgs(static_cast<std::int16_t>(index));
    show(mode_draw, &info);
    if (rest_marks) put_on_screen(index, clipped);
}

void record_one(int index) {
    unwait(index);
    record_object(index);
}

// What recording the rest between commands must leave as it found it: the
// record in hand, the text buffer, the drawing state. The list's edits are
// not counted: nothing recorded meets the view, whose pixels stay good.
class RestScope {
public:
    RestScope()
        : saved_(info),
          index_(prev_index),
          mode_(gdrawmode),
          pat_(gdrawpat),
          colour_(gcolor),
          screen_(drawtoscreen),
          genlist_(genlist),
          edits_(list_edits) {
        std::memcpy(text_, textline, sizeof text_);
        recording_rest = true;
        drawtoscreen = 0;
        genlist = 1;
        curlwidth = 0;
        keep_symbol_pieces(true);
    }
    ~RestScope() {
        keep_symbol_pieces(false);
        genlist = genlist_;
        drawtoscreen = screen_;
        setdrawmode(mode_);
        setdrawpat(pat_);
        setscreencolor(colour_);
        list_edits = edits_;
        if (index_ != -1) {
            get_info(index_);
            info = saved_;
        }
        std::memcpy(textline, text_, sizeof text_);
        recording_rest = false;
    }
    RestScope(const RestScope&) = delete;
    RestScope& operator=(const RestScope&) = delete;

private:
    const TraceFlags keep_;
    const ObjectRec saved_;
    const std::int16_t index_;
    const std::int16_t mode_, pat_, colour_;
    const std::uint16_t screen_, genlist_;
    const std::uint32_t edits_;
    char text_[textline_size];
};

// The list ran short while the rest was recorded: it is off, and each
// object of the rest is drawn as a redraw without the list draws it (none
// shows in the view) and marked so.
void rest_ran_short() {
    const std::vector<int> rest = left;
    drop();
    const RestScope scope;
    for (const int k : rest) record_object(k);
}

// After some of the rest was recorded: all of it done, or the list ran short.
void settle() {
    if (!listavail())
        rest_ran_short();
    else if (waiting_count == 0)
        drop();
}

}  // namespace

const WindowRec* begin_view_first() {
    drop();
    if (!view_first_on || !listavail() || !clip_it || !view_is_lists()) return nullptr;
    // A few pixels' rounding between the canvas and the view, and far more.
    const double mx = (cur_win.xr - cur_win.xl) / 32, my = (cur_win.yt - cur_win.yb) / 32;
    first_win = {cur_win.xl - mx, cur_win.xr + mx, cur_win.yb - my, cur_win.yt + my};
    if (first_win.xl <= clpcur_win.xl && first_win.xr >= clpcur_win.xr && first_win.yb <= clpcur_win.yb &&
        first_win.yt >= clpcur_win.yt)
        return nullptr;
    return &first_win;
}

void leave_for_later(int index) { left.push_back(index); }

void end_view_first(bool keep, bool mark) {
    if (!keep || left.empty()) {
        drop();
        return;
    }
    next = 0;
    rest_marks = mark;
    // On the canvas, as after a redraw that recorded them: the replay
    // took them, with no segment yet, for objects beyond it.
    if (mark)
        for (const int k : left) put_on_screen(k, 1);
    waiting.assign(static_cast<std::size_t>(left.back()) + 1, false);
    for (const int k : left) waiting[static_cast<std::size_t>(k)] = true;
    waiting_count = static_cast<int>(left.size());
}

int list_rest_left() { return waiting_count; }

void record_list_rest(int objects) {
    if (waiting_count == 0 || recording_rest) return;
    if (!listavail()) {
        drop();
        return;
    }
    {
        const RestScope scope;
        for (int n = 0; n < objects && waiting_count > 0 && next < left.size(); ++next) {
            const int k = left[next];
            if (!is_waiting(k)) continue;
            record_one(k);
            ++n;
            if (!listavail()) break;
        }
    }
    settle();
}

void complete_list() {
    if (waiting_count == 0 || recording_rest) return;
    // Many at once go in chunks on other threads, as a whole redraw's do.
    if (const int recorders = listavail() ? chunk_recorders(waiting_count) : 0; recorders > 0) {
        const RestScope scope;
        const int first = left[next], last = left.back();
        const int upto = record_some_in_chunks(first, last, recorders, rest_marks, is_waiting);
        for (std::size_t k = next; k < left.size() && left[k] < upto; ++k)
            if (is_waiting(left[k])) unwait(left[k]);
        settle();
    }
    // What the chunks could not take, on this thread.
    record_list_rest(waiting_count);
}

void complete_segment(int index) {
    if (!is_waiting(index) || recording_rest) return;
    if (!listavail()) {
        drop();
        return;
    }
    {
        const RestScope scope;
        record_one(index);
    }
    settle();
}

void segment_rewritten(int index) {
    if (!is_waiting(index) || recording_rest) return;
    unwait(index);
    if (waiting_count == 0) drop();
}

void forget_list_rest() {
    if (!recording_rest) drop();
}

void set_view_first(bool on) {
    view_first_on = on;
    if (!on) drop();
}

}  // namespace drav
