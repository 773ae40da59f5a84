// The display list's pan canvas: a fixed canvas of pixels whose home area
// is the current window widened to the size of the screen. Rebasing it on
// a new window gives the pan mapping between world and canvas pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "display/graphics_unit.h"
#include "store/geometry.h"
#include "store/settings.h"

namespace drav {

// The canvas's edges; y counts upward, so the top limit holds the lower edge.
extern std::int32_t leftzoomlimit, rightzoomlimit, topzoomlimit, bottomzoomlimit;
extern std::int16_t mzxl, mzxr, mzyb, mzyt;
extern std::int32_t mzdx;  // canvas width

extern WindowRec pancur_win;  // world window of the canvas's home area
extern WindowRec clpcur_win;  // world window of the whole canvas
// World to canvas pixels and back.
extern double pwvxm, pwvxa, pwvym, pwvya;
extern double pvwxm, pvwxa, pvwym, pvwya;

extern ViewportRec panvp;  // visible part of the canvas
extern std::int16_t pandx, pandy;
extern std::int16_t zoom, oldzoom, zoomround;

// The world window the list's view shows: set as the canvas is rebased,
// panned or zoomed, and as the drawing area is resized.
extern WindowRec list_view_win;

// Whether the current window is the list's view, not one a command set for
// a while (a pick's small window, say).
inline bool view_is_lists() {
    return cur_win.xl == list_view_win.xl && cur_win.xr == list_view_win.xr && cur_win.yb == list_view_win.yb &&
           cur_win.yt == list_view_win.yt;
}

// A world coordinate in canvas units to the canvas pixel the list records:
// rounded half away from zero. The clip keeps points on the canvas, where
// none of iround's range checks are needed.
inline std::int16_t canvas_pixel(double v) {
    if (!(std::fabs(v) < 32767.0)) [[unlikely]]
        return iround(v);
    return static_cast<std::int16_t>(static_cast<int>(v + std::copysign(0.5, v)));
}

// The shift of a canvas pixel to a view pixel at the current zoom.
inline int zoom_shift() { return std::min(zoom & 63, 31); }

// A canvas pixel's offset from the visible part's corner to a view pixel
// `shift` zoom steps out: a division by 2^shift, rounding half away from zero.
inline int scaled_down(int v, int shift, int round) {
    return static_cast<std::int16_t>(v >= 0 ? (v + round) >> shift : -((round - v) >> shift));
}

// Whether the view is the list's zoomed one: there a replay halves the
// canvas's rounded pixels, and whatever is drawn straight into the view
// must take the same two roundings to land on the same pixels.
inline bool view_on_zoomed_canvas() { return zoom != 0 && view_is_lists(); }

// The view pixel (x up, y up from the view's foot) of a world point in the
// list's zoomed view, as a replay of its record puts it.
inline void zoomed_view_pixel(double x, double y, std::int16_t* px, std::int16_t* py) {
    const int shift = zoom_shift();
    *px = static_cast<std::int16_t>(scaled_down(canvas_pixel(x * pwvxm + pwvxa) - panvp.xl, shift, zoomround));
    *py = static_cast<std::int16_t>(scaled_down(canvas_pixel(y * pwvym + pwvya) - panvp.yb, shift, zoomround));
}

// Rebases the canvas on `cur_win`. The stored segments keep the old
// mapping; the caller redraws everything afterwards.
void _changelist();

}  // namespace drav
