/*
 * Marks window areas valid or invalid for the next update, and hands drawing-area marking to an
 * installed marker; until one is set, that marking does nothing.
 */
#include "base/window_areas.h"

namespace drav {

namespace {
DrawingAreaMarker g_marker = nullptr;
}  // namespace

void setvalidrect(plat::Window* window, const plat::Rect& rect, int flag) {
    if (!window) return;
    if (flag)
        plat::validate_rect(window, rect);
    else
        plat::invalidate_rect(window, rect);
}

// Returns the previous marker so a caller can put it back.
DrawingAreaMarker set_drawing_area_marker(DrawingAreaMarker f) {
    const DrawingAreaMarker was = g_marker;
    g_marker = f;
    return was;
}

void drawing_area_valid(int flag) {
    if (g_marker) g_marker(flag);
}

}  // namespace drav
