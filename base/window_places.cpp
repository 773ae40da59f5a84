/*
 * Places dialogs and palettes on the screen. Dialogs are centred horizontally, 40 below the screen
 * top. A saved point is kept on screen within the frame margins. clear_place runs an optional
 * clearer the shell installs, after keeping the point on screen. palette_default_place starts
 * below the first visible main window, and place_small_window uses it only when the saved v is
 * zero.
 */
#include "base/window_places.h"

#include <algorithm>

#include "platform/ui/windows.h"

namespace drav {

plat::Point lastpnt[lastpnt_count];

void center_the_dialog(plat::Dialog* dialog) {
    if (!dialog) return;
    const plat::Rect p = plat::dialog_bounds(dialog);
    const plat::Rect s = plat::screen_bounds();
    // For example, a 1024-wide screen and a 400-wide dialog give left = 512 - 200 = 312.
    const int left = (s.right - s.left) / 2 - (p.right - p.left) / 2;
    plat::move_dialog(dialog, left, s.top + 40);
}

plat::Point keep_on_screen(plat::Point p, int width, int height) {
    const plat::Rect s = plat::screen_bounds();
    const plat::Rect m = plat::frame_margins();
    // The top-left wins where the palette is larger than the screen.
    const int h = std::max(std::min<int>(p.h, s.right - m.right - width), s.left + m.left);
    const int v = std::max(std::min<int>(p.v, s.bottom - m.bottom - height), s.top + m.top);
    return plat::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)};
}

namespace {
PlaceClearer g_clearer = nullptr;
}  // namespace

void set_place_clearer(PlaceClearer clearer) { g_clearer = clearer; }

plat::Point clear_place(plat::Point top_left, int width, int height, const void* self) {
    const plat::Point kept = keep_on_screen(top_left, width, height);
    // Without a clearer, the on-screen point is returned as is.
    return g_clearer ? g_clearer(kept, width, height, self) : kept;
}

plat::Point palette_default_place(int left, int below, int width, int height, const void* self) {
    const plat::Rect s = plat::screen_bounds();
    int top = s.top + below;
    // The drawing window carries the menu bar above its content.
    for (plat::Window* w : plat::window_list()) {
        if (!plat::window_is_main(w) || !plat::window_visible(w)) continue;
        // The top goes below by the window's top, but by no less than the frame's top margin.
        top = plat::window_bounds(w).top + std::max<int>(below, plat::frame_margins().top);
        break;
    }
    return clear_place(plat::Point{static_cast<std::int16_t>(top), static_cast<std::int16_t>(s.left + left)}, width,
                       height, self);
}

void place_small_window(plat::Dialog* window, plat::Point saved, int below) {
    if (!window) return;
    const plat::Rect b = plat::dialog_bounds(window);
    const int width = b.right - b.left, height = b.bottom - b.top;
    plat::Point at = saved;
    // A saved v of 0 counts as no saved place; the default then sits 3 in from the screen's right
    // edge.
    if (saved.v == 0) {
        const plat::Rect s = plat::screen_bounds();
        at = palette_default_place(s.right - s.left - width - 3, below, width, height, window);
    }
    // Kept on screen again because the clearer may have moved the default place.
    at = keep_on_screen(at, width, height);
    plat::move_dialog(window, at.h, at.v);
}

plat::Point window_place(const plat::Dialog* window) {
    const plat::Rect b = plat::dialog_bounds(window);
    // The top-left as (v, h), the same form place_small_window takes as saved.
    return plat::Point{b.top, b.left};
}

}  // namespace drav
