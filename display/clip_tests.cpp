/*
 * Tests whether world-unit bounding boxes can meet a window, and keeps the drag image, whose world
 * bounds grow while objects are drawn into an offscreen port. ournewrgn clears that port and
 * starts the bounds, and ouropenrgn and ourclosergn bracket the drawing, the latter turning the
 * bounds into a pixel rectangle. ouroffsetrgn moves the rectangle and ourframergn XORs the image
 * onto the window there. All clip tests end in box_meets.
 */
#include "display/clip_tests.h"

#include <algorithm>

#include "display/graphics_unit.h"
#include "display/object_renderer.h"
#include "display/pan_canvas.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "store/geometry.h"
#include "store/records.h"
#include "store/settings.h"

namespace drav {

std::uint16_t drawourrgn = 0;
double rgnlx = 0, rgnly = 0, rgnhx = 0, rgnhy = 0;
plat::Rect rgnRect{};
plat::Rect origrgnRect{};

namespace {

// Overlap on both axes, either order of each pair accepted; a box that only touches an edge
// counts, e.g. xa = 5, xb = 2 against xl = 5 gives 1.
std::int16_t box_meets(const WindowRec& w, double xa, double xb, double ya, double yb) {
    return std::min(xa, xb) <= w.xr && std::max(xa, xb) >= w.xl && std::min(ya, yb) <= w.yt && std::max(ya, yb) >= w.yb;
}

// The rectangle's half diagonals (w, h) and (w, -h), turned by the rotation, bound it by their
// four ends; with corner set the origin moves to r1, so the reference point becomes a corner.
std::int16_t area_meets(const WindowRec& win, std::int16_t corner, double w, double h) {
    const double t = rec_f64(sinfo, obj::rotation);
    double r1x, r1y, r2x, r2y;
    rotate_cr(w, h, &r1x, &r1y, t);
    rotate_cr(w, -h, &r2x, &r2y, t);
    const double ox = corner ? r1x : 0, oy = corner ? r1y : 0;
    // Inverted, so the first limits call sets every side.
    double box[4] = {large_limit, -large_limit, large_limit, -large_limit};
    limits(r1x, r1y, box, ox, oy);
    limits(-r1x, -r1y, box, ox, oy);
    limits(r2x, r2y, box, ox, oy);
    limits(-r2x, -r2y, box, ox, oy);
    return box_meets(win, box[box_xl], box[box_xh], box[box_yl], box[box_yh]);
}

}  // namespace

std::int16_t fast_clip(double xa, double xb, double ya, double yb) {
    // With clipping off or while listing, every box counts as visible.
    if (!clip_it || listing) return 1;
    return box_meets(cur_win, xa, xb, ya, yb);
}

void limits(double dx, double dy, double* box, double ox, double oy) {
    const double x = rec_f64(sinfo, obj::ref_x) + ox + dx;
    const double y = rec_f64(sinfo, obj::ref_y) + oy + dy;
    if (x < box[box_xl]) box[box_xl] = x;
    if (x > box[box_xh]) box[box_xh] = x;
    if (y < box[box_yl]) box[box_yl] = y;
    if (y > box[box_yh]) box[box_yh] = y;
}

std::int16_t clip_area(std::int16_t corner, double w, double h) {
    if (!clip_it || listing) return 1;
    return area_meets(cur_win, corner, w, h);
}

// Unlike fast_clip, listing does not skip this test.
std::int16_t canvas_clip(double xa, double xb, double ya, double yb) { return window_clip(clpcur_win, xa, xb, ya, yb); }

std::int16_t canvas_clip_area(std::int16_t corner, double w, double h) {
    return window_clip_area(clpcur_win, corner, w, h);
}

std::int16_t window_clip(const WindowRec& win, double xa, double xb, double ya, double yb) {
    if (!clip_it) return 1;
    return box_meets(win, xa, xb, ya, yb);
}

std::int16_t window_clip_area(const WindowRec& win, std::int16_t corner, double w, double h) {
    if (!clip_it) return 1;
    return area_meets(win, corner, w, h);
}

void ournewrgn() {
    if (myrgnGrafPtr) myrgnGrafPtr->erase_rect(offrgnRect);
    double x = 0, y = 0;
    get_oghandle(&x, &y);
    // The bounds start as a single point at the handle.
    rgnlx = rgnhx = x;
    rgnly = rgnhy = y;
}

void ouropenrgn() { drawourrgn = 1; }

void ourclosergn() {
    drawourrgn = 0;
    const double h = qdviewport.height;
    // World to window pixels, with y flipped by the viewport height, so the high y gives the top;
    // right and bottom reach two pixels past the far bounds.
    rgnRect.left = plat::clamp16(trunc_i32(wvxm * rgnlx + wvxa));
    rgnRect.right = plat::clamp16(trunc_i32(wvxm * rgnhx + wvxa + 2));
    rgnRect.top = plat::clamp16(trunc_i32(h - (wvym * rgnhy + wvya)));
    rgnRect.bottom = plat::clamp16(trunc_i32(h - (wvym * rgnly + wvya) + 2));
    // origrgnRect keeps this first place, which ouroffsetrgn leaves unchanged.
    rgnRect = plat::sect_rect(rgnRect, drawRect);
    origrgnRect = rgnRect;
}

void ouroffsetrgn(std::int16_t dx, std::int16_t dy) {
    // Each side is clamped to the 16-bit range.
    rgnRect.left = plat::clamp16(rgnRect.left + dx);
    rgnRect.right = plat::clamp16(rgnRect.right + dx);
    rgnRect.top = plat::clamp16(rgnRect.top + dy);
    rgnRect.bottom = plat::clamp16(rgnRect.bottom + dy);
}

void ourframergn() {
    if (!myrgnGrafPtr || !drawCWindow) return;
    // An image wholly outside the drawing area shows nothing.
    const plat::Rect dst = plat::sect_rect(rgnRect, drawRect);
    if (dst.empty()) return;
    // Cut at an edge of the drawing area, the image shows its part on the
    // inner side of that edge.
    plat::Rect src = origrgnRect;
    const int w = dst.right - dst.left, hgt = dst.bottom - dst.top;
    if (dst.right >= drawRect.right) src.right = plat::clamp16(src.left + w);
    if (dst.left <= drawRect.left) src.left = plat::clamp16(src.right - w);
    if (dst.bottom >= drawRect.bottom) src.bottom = plat::clamp16(src.top + hgt);
    if (dst.top <= drawRect.top) src.top = plat::clamp16(src.bottom - hgt);

    plat::Port& window = *drawCWindow;
    const plat::RGBColor fore = window.fore_color(), back = window.back_color();
    plat::RGBColor black, white;
    make_RGBBlack(&black);
    make_RGBWhite(&white);
    // Both ports draw black on white for the copy; only the window's colours are restored.
    for (plat::Port* p : {myrgnGrafPtr, drawCWindow}) {
        p->set_fore_color(black);
        p->set_back_color(white);
    }
    plat::copy_bits(*myrgnGrafPtr, window, src, dst, plat::srcXor);
    // The window keeps the colours the drawing set.
    window.set_fore_color(fore);
    window.set_back_color(back);
}

}  // namespace drav
