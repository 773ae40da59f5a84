#include "display/redraw.h"

#include <algorithm>
#include <cstring>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/window_areas.h"
#include "display/chunked_recording.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/list_replay.h"
#include "display/list_rest.h"
#include "display/object_renderer.h"
#include "display/record_context.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"

namespace drav {

std::uint16_t reset_on_screen = 0;
std::uint16_t zoom_arrows = 0;

namespace {

// The levels shown at the last whole redraw. Objects of a level hidden then
// were not drawn and so are not marked on screen: once such a level is
// shown, every record must be drawn again, however the level came to show.
std::uint16_t drawn_levels[level_set_words] = {};

bool levels_shown_since_drawn() {
    for (int w = 0; w < level_set_words; ++w)
        if (levels_visible[w] & ~drawn_levels[w]) return true;
    return false;
}

}  // namespace

void poll_redraw_escape(int& counter) {
    if (counter > 100) {
        counter = 0;
        if (loop_esc_scan()) aborted = 1;
    } else {
        ++counter;
    }
}

void show_objects(std::int16_t clear, std::int16_t mark, std::int16_t first) {
    plat::Window* window = whichdrawWindow();
    if (window) plat::validate_rect(window, drawRect);
    const std::uint16_t idle = getidle();
    const BusyPhase redraw;
    setidle(0);
    watch_on();
    cur_stop();
    loop_blink_off();
    quit = aborted = accepted = 0;
    curlwidth = 0;
    const ObjectRec saved = info;
    const std::int16_t index = prev_index;
    // A redraw reads every text into the text line: a command may hold
    // the line it is typing or placing there.
    char text[textline_size];
    std::memcpy(text, textline, sizeof text);
    nomore_info();
    if (listinstalled() && first == first_object_slot) freelist();
    int last = number_of_objects - 1;
    if (last < first - 1) last = first - 1;
    const bool whole = first == first_object_slot;
    if (whole) {
        if (levels_shown_since_drawn()) reset_on_screen = 1;
        std::memcpy(drawn_levels, levels_visible, sizeof drawn_levels);
    }
    const bool grid = (swaper & sw_grid) != 0;
    const int recorders = whole ? chunk_recorders(last - first + 1) : 0;
    // Bands that replay along erase their rows themselves, beside the
    // recording; a grid is drawn on the cleared canvas before them.
    bool along = clear && whole && !grid && begin_replay_along(last - first + 1, &offRect, recorders);
    if (along) {
        forget_erased();
    } else {
        if (clear) cleargraphics();
        if (grid) draw_grids(1);
        along = whole && begin_replay_along(last - first + 1, nullptr, recorders);
    }
    genlist = 1;
    keep_symbol_pieces(true);
    // The objects that may show in the view first; the rest of the canvas
    // after the view is shown.
    view_first = whole ? begin_view_first() : nullptr;
    int i = recorders > 0 ? record_in_chunks(first, last, recorders, mark != 0, along) : first;
    int counter = 0;
    // Where the list was switched off on the way (it ran out of memory):
    // the objects recorded before that were never shown, and their
    // segments are gone with the list.
    bool list_on = listavail() != 0;
    int list_off_at = -1;
    const auto draw_object = [mark](int k) {
        get_info(static_cast<std::int16_t>(k));
        if (is_live_object(info)) {
            if (obj_kind(info) == ok_text) cumstgs(static_cast<std::int16_t>(k));
            left_for_later = false;
            view_test = listavail() ? view_first : nullptr;
            show(mode_draw, &info);
            view_test = nullptr;
            if (left_for_later) {
                leave_for_later(k);
                clipped = 1;
            }
            if (mark) put_on_screen(k, clipped);
        } else {
            put_on_screen(k, 0);
        }
    };
    for (; i <= last && !aborted; ++i) {
        if (reset_on_screen || get_on_screen(i) || !listavail()) draw_object(i);
        if (list_on && !listavail()) {
            list_on = false;
            list_off_at = i;
        }
        if (along) replay_along(i);
        poll_redraw_escape(counter);
    }
    genlist = 0;
    view_first = nullptr;
    const bool replayed = along && end_replay_along(!aborted && listavail());
    if (aborted) {
        for (; i <= last; ++i) put_on_screen(i, 0);
    } else if (listavail()) {
        if (!replayed) sketchlist();
    } else {
        for (int k = first; k < list_off_at && !aborted; ++k) draw_object(k);
    }
    // Shown: the rest of the canvas is recorded from now on.
    end_view_first(whole && !aborted && listavail(), mark != 0);
    keep_symbol_pieces(false);
    if (whole) whole_redraw_done(!aborted && listavail());
    reset_on_screen = aborted;
    if (index != -1) {
        get_info(index);
        info = saved;
    }
    std::memcpy(textline, text, sizeof text);
    if (window) plat::invalidate_rect(window, drawRect);
    cur_go();
    watch_off();
    setidle(idle);
    if (getidle()) {
        if (macgroup)
            showgroup(1);
        else if (okindx(&indx))
            showcurrent(indx);
    }
}

void show_new_window(std::int16_t reset) {
    if (!reset_on_screen) reset_on_screen = static_cast<std::uint16_t>(reset);
    show_objects(1, 1, first_object_slot);
}

namespace {

// Every live record but `skip` drawn again, into the offscreen copy alone;
// the record in hand and the text buffer are put back afterwards.
void redraw_records(std::int16_t skip) {
    const TraceFlags keep;
    const ObjectRec saved = info;
    const std::int16_t index = prev_index;
    char text[textline_size];
    std::memcpy(text, textline, sizeof text);
    for (int i = first_object_slot; i < number_of_objects; ++i) {
        if (i == skip) continue;
        get_info(static_cast<std::int16_t>(i));
        if (!is_live_object(info)) continue;
        if (obj_kind(info) == ok_text) cumstgs(static_cast<std::int16_t>(i));
        show(mode_draw, &info);
    }
    if (index != -1) {
        get_info(index);
        info = saved;
    }
    std::memcpy(textline, text, sizeof text);
}

// The area erased since it was last drawn again. A run of erasing (a group
// deleted, a command's objects taken back) is drawn again once, not once an
// object: each time walks every object.
plat::Rect erased{};
bool erased_pending = false;

}  // namespace

void redraw_area(const plat::Rect& area, std::int16_t skip) {
    plat::Port* const p = myCGrafPtr;
    if (!p || printing || vector_target) return;
    const plat::Rect clip = p->clip();
    const plat::Rect cut = plat::sect_rect(area, clip);
    if (cut.empty()) return;
    const std::int16_t mode = gdrawmode, pat = gdrawpat, colour = gcolor;
    const std::uint16_t screen = drawtoscreen;
    drawtoscreen = 0;
    p->set_clip(cut);
    p->erase_rect(cut);
    if (swaper & sw_grid) {
        draw_grids(mode_draw);
        // The grid takes the drawing area for up to date; it is not yet.
        setvalidrect(whichdrawWindow(), drawRect, 0);
    }
    setdrawmode(mode_draw);
    setdrawpat(0);
    if (listavail())
        replay_area(cut);
    else
        redraw_records(skip);
    p->set_clip(clip);
    drawtoscreen = screen;
    setdrawmode(mode);
    setdrawpat(pat);
    setscreencolor(colour);
}

void redraw_erased() {
    if (!erased_pending || printing || vector_target) return;
    erased_pending = false;
    redraw_area(erased, -1);
}

void forget_erased() { erased_pending = false; }

int erase_shown(const ObjectRec* rec, bool at_once) {
    plat::Port* const p = myCGrafPtr;
    const std::int16_t index = prev_index;
    if (at_once) cur_stop();
    // What the erasing changes is the area to draw again.
    plat::Rect changed;
    if (p) p->take_changed(&changed);
    show(mode_erase, rec);
    const std::uint16_t shown = clipped;
    if (p && p->take_changed(&changed)) {
        // Buffer pixels to local ones.
        const plat::Point o = p->origin();
        plat::Rect area{static_cast<std::int16_t>(changed.top + o.v), static_cast<std::int16_t>(changed.left + o.h),
                        static_cast<std::int16_t>(changed.bottom + o.v),
                        static_cast<std::int16_t>(changed.right + o.h)};
        if (erased_pending) area = plat::union_rect(area, erased);
        erased = area;
        erased_pending = true;
        if (at_once) {
            // The record is still live: it is not drawn again.
            erased_pending = false;
            redraw_area(area, index);
        }
        if (at_once && drawCWindow) {
            loop_blink_off();
            // The copy's top-left pixel is the drawing area's.
            const plat::Rect to{static_cast<std::int16_t>(area.top + drawRect.top),
                                static_cast<std::int16_t>(area.left + drawRect.left),
                                static_cast<std::int16_t>(area.bottom + drawRect.top),
                                static_cast<std::int16_t>(area.right + drawRect.left)};
            const plat::Rect clip = drawCWindow->clip();
            drawCWindow->set_clip(drawRect);
            plat::copy_bits(*p, *drawCWindow, area, to, plat::srcCopy);
            drawCWindow->set_clip(clip);
        }
    }
    if (at_once) cur_go();
    clipped = shown;
    return shown;
}

}  // namespace drav
