#include "store/hooks.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/ui/events.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"

namespace drav {

namespace {
StoreDisplay g_display;
RecordAnnouncer g_announce = nullptr;

constexpr std::int16_t show_draw = 1, show_erase = 2;

// Per record: not held (0), held (1), held to be drawn straight into the
// window too (2). Indexed by record, since a group's operation may hold
// thousands.
std::vector<std::uint8_t> g_state;
std::vector<std::int16_t> g_order;  // records held, some perhaps since dropped
int g_holds = 0;
bool g_drawing_held = false;  // the display's own showing must not hold them again
plat::WaitHook g_outer_wait = nullptr;

std::uint8_t state_of(std::int16_t n) {
    return n >= 0 && static_cast<std::size_t>(n) < g_state.size() ? g_state[static_cast<std::size_t>(n)] : 0;
}

void draw_held_then_wait() {
    draw_held();
    if (g_outer_wait) g_outer_wait();
}
}  // namespace

StoreDisplay set_store_display(const StoreDisplay& display) {
    const StoreDisplay was = g_display;
    g_display = display;
    return was;
}

RecordAnnouncer set_record_announcer(RecordAnnouncer f) {
    const RecordAnnouncer was = g_announce;
    g_announce = f;
    return was;
}

int show_record(std::int16_t mode, const ObjectRec* rec, bool at_once) {
    if (!g_display.show || hold_takes(mode, rec, at_once)) return 0;
    return g_display.show(mode, rec, at_once);
}

DrawingHeld::DrawingHeld() {
    if (g_holds++ == 0) g_outer_wait = plat::set_wait_hook(draw_held_then_wait);
}

DrawingHeld::~DrawingHeld() {
    if (--g_holds > 0) return;
    plat::set_wait_hook(g_outer_wait);
    // The program is ending (its exit unwinds through here): the windows may be gone.
    if (std::uncaught_exceptions() > 0) {
        for (std::int16_t n : g_order) g_state[static_cast<std::size_t>(n)] = 0;
        g_order.clear();
    } else {
        draw_held();
    }
}

bool hold_takes(std::int16_t mode, const ObjectRec* rec, bool at_once) {
    // Only the current record is known by its index, and only an index
    // can be drawn again as it ends up.
    if (g_holds == 0 || g_drawing_held || rec != &info || prev_index < first_object_slot) return false;
    const auto n = static_cast<std::size_t>(prev_index);
    if (mode == show_draw) {
        if (n >= g_state.size()) g_state.resize(n + 1, 0);
        if (g_state[n] == 0) g_order.push_back(prev_index);
        g_state[n] = std::max<std::uint8_t>(g_state[n], at_once ? 2 : 1);
        return true;
    }
    if (mode == show_erase && state_of(prev_index) != 0) {
        g_state[n] = 0;
        return true;
    }
    return false;
}

bool drawing_held(std::int16_t n) { return state_of(n) != 0; }

void draw_held() {
    struct Held {
        std::int16_t index;
        bool at_once;
    };
    std::vector<Held> now;
    for (std::int16_t n : g_order) {
        const std::uint8_t st = state_of(n);
        if (st == 0) continue;  // dropped, or met before
        now.push_back(Held{n, st == 2});
        g_state[static_cast<std::size_t>(n)] = 0;
    }
    g_order.clear();
    if (now.empty() || !g_display.show) return;
    // In the order a redraw would draw them.
    std::sort(now.begin(), now.end(), [](const Held& a, const Held& b) { return a.index < b.index; });
    const ObjectRec keep = info;
    const std::int16_t keep_index = prev_index;
    const std::uint16_t keep_modified = modified;
    char keep_text[textline_size];
    std::memcpy(keep_text, textline, sizeof keep_text);
    g_drawing_held = true;
    for (const Held& h : now) {
        get_info(h.index);
        // A fillet's second copy lies beyond the count until its arc is stored.
        if (!is_live_object(info)) continue;
        if (obj_kind(info) == ok_text) cumstgs(h.index);
        put_on_screen(h.index, g_display.show(show_draw, &info, h.at_once));
    }
    g_drawing_held = false;
    // The loads above wrote back a modified `info`; its slot holds it again.
    if (keep_index >= 0)
        get_info(keep_index);
    else
        prev_index = keep_index;
    info = keep;
    modified = keep_modified;
    std::memcpy(textline, keep_text, sizeof keep_text);
}

void store_cursor_stop() {
    if (g_display.cursor_stop) g_display.cursor_stop();
}

void store_cursor_go() {
    if (g_display.cursor_go) g_display.cursor_go();
}

void settings_were_read() {
    if (g_display.settings_read) g_display.settings_read();
}

void announce_record(std::int16_t code, std::int16_t n) {
    if (g_announce) g_announce(code, n);
}

}  // namespace drav
