/*
 * Routes palette clicks through the palette table and chooses palette places that keep clear of
 * the drawing window's controls and of other windows' title bars. install_place_clearer hands
 * nearest_clear_place to set_place_clearer, which gathers the guarded rectangles once and scans a
 * 4-pixel grid for the nearest place that place_is_clear accepts. Palettes the program placed are
 * remembered with their slot and corner, so that place_palettes_anew can rerun their callbacks,
 * skipping any that have closed or moved. save_palette_places stores every place before the
 * palettes close at quit.
 */
#include "shell/palettes.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/idle.h"
#include "base/menu_items.h"
#include "base/preferences.h"
#include "dialogs/common/select_accept.h"
#include "display/screen.h"
#include "platform/ui/menus.h"
#include "shell/palette_places.h"
#include "shell/palette_table.h"
#include "store/files.h"

namespace drav {

void doevent(plat::Dialog* dialog, int item) {
    if (watchon || !dialog) return;
    for (const PaletteRow& row : palette_rows()) {
        // Rows without a dialog slot, or whose slot holds another window, are skipped; the first
        // match handles the click, and a dialog with no match is dropped silently.
        if (!row.dialog || *row.dialog != dialog) continue;
        if (item == plat::close_box_item)
            row.close();
        else
            row.hit(item);
        return;
    }
}

// Example: with frame margins of 20 at the top and 1 elsewhere, content top 100, left 50, bottom
// 200, right 150 gives a frame of top 80, left 49, bottom 201, right 151.
plat::Rect palette_frame(const plat::Rect& content) {
    const plat::Rect m = plat::frame_margins();
    return plat::Rect{static_cast<std::int16_t>(content.top - m.top), static_cast<std::int16_t>(content.left - m.left),
                      static_cast<std::int16_t>(content.bottom + m.bottom),
                      static_cast<std::int16_t>(content.right + m.right)};
}

bool frames_meet(const plat::Rect& a, const plat::Rect& b) {
    const plat::Rect fa = palette_frame(a), fb = palette_frame(b);
    return fa.left < fb.right && fb.left < fa.right && fa.top < fb.bottom && fb.top < fa.bottom;
}

namespace {

bool rects_meet(const plat::Rect& a, const plat::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

plat::Rect on_screen(const plat::Rect& window, const plat::Rect& local) {
    return plat::Rect{
        static_cast<std::int16_t>(window.top + local.top), static_cast<std::int16_t>(window.left + local.left),
        static_cast<std::int16_t>(window.top + local.bottom), static_cast<std::int16_t>(window.left + local.right)};
}

// A window's frame less its thin side borders, whose overlap hides nothing.
plat::Rect titled(const plat::Rect& content) {
    const plat::Rect m = plat::frame_margins();
    return plat::Rect{static_cast<std::int16_t>(content.top - m.top), content.left,
                      static_cast<std::int16_t>(content.bottom + m.bottom), content.right};
}

// What a first place must leave uncovered: the drawing window's menu bar,
// view buttons and scroll arrows, and the other windows shown (with their
// title bars), whose title bars stay uncovered and which cover no title bar.
struct Guarded {
    std::vector<plat::Rect> keep_clear;
    std::vector<plat::Rect> windows;
};

// self is excluded so that a palette being placed does not avoid itself; the drawing window is
// left out of windows and is guarded by its bars and arrows instead.
Guarded guarded_around(const void* self) {
    Guarded g;
    plat::Window* drawing = whichdrawWindow();
    if (drawing && plat::window_visible(drawing)) {
        const plat::Rect wb = plat::window_bounds(drawing);
        // Its title bar and menu bar.
        const plat::Rect f = palette_frame(wb);
        // Runs from the frame's top down to the top of drawRect inside the window, which covers
        // the title bar and the menu bar.
        g.keep_clear.push_back(plat::Rect{f.top, f.left, static_cast<std::int16_t>(wb.top + drawRect.top), f.right});
        constexpr int arrow = 16;
        if (horizHdl && plat::control_visible(horizHdl)) {
            const plat::Rect h = on_screen(wb, plat::control_rect(horizHdl));
            // The left arrow's guard starts at the window's left edge, so anything to the left of
            // the bar is covered too; the second rectangle covers the bar's rightmost 16 pixels.
            g.keep_clear.push_back(plat::Rect{h.top, wb.left, h.bottom, static_cast<std::int16_t>(h.left + arrow)});
            g.keep_clear.push_back(plat::Rect{h.top, static_cast<std::int16_t>(h.right - arrow), h.bottom, h.right});
        }
        if (vertHdl && plat::control_visible(vertHdl)) {
            const plat::Rect v = on_screen(wb, plat::control_rect(vertHdl));
            g.keep_clear.push_back(plat::Rect{v.top, v.left, static_cast<std::int16_t>(v.top + arrow), v.right});
            g.keep_clear.push_back(plat::Rect{static_cast<std::int16_t>(v.bottom - arrow), v.left, v.bottom, v.right});
        }
    }
    for (plat::Dialog* d : plat::dialog_list())
        if (d != self && plat::dialog_visible(d)) g.windows.push_back(titled(plat::dialog_bounds(d)));
    for (plat::Window* w : plat::window_list())
        if (w != self && w != drawing && plat::window_visible(w)) g.windows.push_back(titled(plat::window_bounds(w)));
    return g;
}

bool place_is_clear(const Guarded& g, const plat::Rect& screen, const plat::Rect& content) {
    const plat::Rect f = palette_frame(content);
    if (f.left < screen.left || f.top < screen.top || f.right > screen.right || f.bottom > screen.bottom) return false;
    for (const plat::Rect& r : g.keep_clear)
        if (rects_meet(f, r)) return false;
    const plat::Rect own = titled(content);
    const plat::Rect title{own.top, own.left, content.top, own.right};
    for (const plat::Rect& o : g.windows) {
        // Another window's title strip is taken to be as tall as this one's (content.top minus
        // own.top); this frame must miss that strip, and this title strip must miss the other
        // window entirely.
        const plat::Rect other_title{o.top, o.left, static_cast<std::int16_t>(o.top + (content.top - own.top)),
                                     o.right};
        if (rects_meet(own, other_title) || rects_meet(title, o)) return false;
    }
    return true;
}

// The nearest clear place to `wanted`, on a grid of a few pixels; `wanted`
// itself when nothing is clear.
plat::Point nearest_clear_place(plat::Point wanted, int width, int height, const void* self) {
    const Guarded g = guarded_around(self);
    const plat::Rect screen = plat::screen_bounds();
    const auto content = [&](int h, int v) {
        return plat::Rect{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h),
                          static_cast<std::int16_t>(v + height), static_cast<std::int16_t>(h + width)};
    };
    if (place_is_clear(g, screen, content(wanted.h, wanted.v))) return wanted;
    // Steps from `wanted`, so that a place moved along one axis keeps the other.
    constexpr int step = 4;
    int best = -1;
    plat::Point found = wanted;
    // The grid starts at the smallest value at or past the screen's edge that differs from wanted
    // by a multiple of 4; with wanted.v 50 and screen.top 0, top is 50 - 12*4 = 2.
    const int top = wanted.v - (wanted.v - screen.top) / step * step;
    const int left = wanted.h - (wanted.h - screen.left) / step * step;
    // The content must fit above the screen's bottom and left of its right edge; place_is_clear
    // then tests the whole frame.
    for (int v = top; v + height <= screen.bottom; v += step)
        for (int h = left; h + width <= screen.right; h += step) {
            // Manhattan distance; a place no nearer than the best so far is skipped before the
            // costlier clear test, so ties keep the first one found, scanning rows from top to
            // bottom.
            const int distance = std::abs(h - wanted.h) + std::abs(v - wanted.v);
            if (best >= 0 && distance >= best) continue;
            if (!place_is_clear(g, screen, content(h, v))) continue;
            best = distance;
            found = plat::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)};
        }
    return found;
}

// A program-placed palette: the slot is where the program keeps its window pointer, and palette is
// the pointer it held then, so a later mismatch means the palette closed or was replaced.
struct Placed {
    plat::Dialog* const* dialog_slot = nullptr;
    plat::Window* const* window_slot = nullptr;
    const void* palette = nullptr;  // what the slot held when it was placed
    plat::Point at;
    std::function<void()> place;

    // Its content's top-left corner; false once it has closed.
    bool where(plat::Point* p) const {
        if (dialog_slot && *dialog_slot && *dialog_slot == palette) {
            const plat::Rect b = plat::dialog_bounds(*dialog_slot);
            *p = plat::Point{b.top, b.left};
            return true;
        }
        if (window_slot && *window_slot && *window_slot == palette) {
            const plat::Rect b = plat::window_bounds(*window_slot);
            *p = plat::Point{b.top, b.left};
            return true;
        }
        return false;
    }
};

std::vector<Placed> g_placed;

void remember(Placed p) {
    // A palette that is not open at registration is not remembered; at records its current corner
    // for the later moved test.
    if (!p.where(&p.at)) return;
    std::erase_if(g_placed, [&p](const Placed& q) {
        return (p.dialog_slot && q.dialog_slot == p.dialog_slot) || (p.window_slot && q.window_slot == p.window_slot);
    });
    g_placed.push_back(std::move(p));
}

}  // namespace

void placed_by_program(plat::Dialog* const& palette, std::function<void()> place) {
    // The slot's address is kept, so palette must name storage that outlives the entry, not a
    // temporary.
    remember(Placed{&palette, nullptr, palette, {}, std::move(place)});
}

void placed_by_program(plat::Window* const& palette, std::function<void()> place) {
    remember(Placed{nullptr, &palette, palette, {}, std::move(place)});
}

void install_place_clearer() { set_place_clearer(nearest_clear_place); }

void place_palettes_anew() {
    // Placing registers each palette afresh.
    const std::vector<Placed> placed = std::exchange(g_placed, {});
    for (const Placed& p : placed) {
        plat::Point now;
        // Closed, or moved by the person: theirs now.
        if (!p.where(&now) || now != p.at) continue;
        p.place();
    }
}

void save_palette_places() {
    // The small command windows note their places as they close.
    if (windAccept) SelectAcceptWindow(0);
    if (windAddRemove) AddRemoveWindow(0);
    PrefsRec prefs{};
    getprefs(&prefs);
    store_window_places(&prefs);
    putprefs(&prefs);
    // Places are stored before any palette closes, so the ones closing here are saved as visible;
    // only rows that close at quit and have an open window are closed, in table order.
    for (const PaletteRow& row : palette_rows())
        if (row.closes_at_quit && *row.dialog) row.close();
}

}  // namespace drav
