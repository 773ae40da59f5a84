/*
 * Sets up the default plot specification and the geometry it relies on: default_spec sizes the
 * paper in inches from the page limits, takes the current view as the world window, then trims the
 * paper to the world's proportions. The other routines test, fit and match window proportions
 * within limits, and map rectangles to and from windows.
 */
#include "plot/plot_spec.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "plot/plot_record.h"

namespace drav {

namespace {

double width_of(const WindowRec& w) { return w.xr - w.xl; }
double height_of(const WindowRec& w) { return w.yt - w.yb; }

std::int16_t trunc16(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::int16_t>(static_cast<long>(std::clamp(v, -32768.0, 32767.0)));
}

}  // namespace

void def_scrnsize() {
    if (PlotRec* r = plot_record_if_any()) r->world = cur_win;
}

void default_spec() {
    PlotRec* r = plot_record_if_any();
    if (!r) return;
    r->paper.xl = 0;
    r->paper.yb = 0;
    // Device units over resolution are inches: 612 units at 72 per inch give 8.5.
    r->paper.xr = (r->pageRight - r->pageLeft) / r->hRes;
    r->paper.yt = (r->pageBottom - r->pageTop) / r->vRes;
    // The world window is set before prop_plotwin, which trims the paper to the world's
    // proportions.
    def_scrnsize();
    prop_plotwin();
}

void prop_plotwin() {
    PlotRec* r = plot_record_if_any();
    if (!r || specs_wind_prop(r->paper, r->world)) return;
    const double ww = width_of(r->world), wh = height_of(r->world);
    // Without proportions to follow, the paper area stays.
    if (!std::isfinite(ww / wh) || ww == 0 || wh == 0) return;
    // h is the height the paper needs at its present width; the paper only shrinks. World 20 by 10
    // and paper 8 by 10 give h 4, so the top drops. Paper 8 by 2 also gives h 4, which is too
    // tall, so the width becomes 4 instead.
    const double h = wh / ww * width_of(r->paper);
    if (r->paper.yb + h <= r->paper.yt)
        r->paper.yt = r->paper.yb + h;
    else
        r->paper.xr = ww / wh * height_of(r->paper) + r->paper.xl;
}

int specs_wind_prop(const WindowRec& a, const WindowRec& b) {
    // A zero height makes a ratio infinite or NaN, and the answer is then 0.
    return std::fabs(width_of(a) / height_of(a) - width_of(b) / height_of(b)) < 1e-7 ? 1 : 0;
}

void specs_wind_fit(const WindowRec& limit, WindowRec* w) {
    // An outside right or top edge goes to the limit's far side even when it lay beyond the near
    // side: with limits 0 to 10, a right edge at -1 becomes 10.
    if (w->xr > limit.xr || w->xr < limit.xl) w->xr = limit.xr;
    if (w->yt > limit.yt || w->yt < limit.yb) w->yt = limit.yt;
    if (w->xl > limit.xr || w->xl < limit.xl) w->xl = limit.xl;
    if (w->yb < limit.yb || w->yb > limit.yt) w->yb = limit.yb;
}

void specs_make_winds_prop(const WindowRec& ref, WindowRec* w, const WindowRec& limit, int bottomFlag, int rightFlag) {
    if (specs_wind_prop(ref, *w)) return;
    const double rw = width_of(ref), rh = height_of(ref);
    bool width_from_height = false;
    // wp is the width that suits w's present height. When the free horizontal edge would cross the
    // limit, it is clamped and the height follows the new width. Otherwise the vertical edge is
    // tested the same way and, if it is clamped, the width follows it. When neither edge crosses,
    // the width becomes wp.
    const double wp = rw / rh * height_of(*w);
    bool clamped = false;
    if (rightFlag) {
        if (w->xl + wp > limit.xr) {
            w->xr = limit.xr;
            clamped = true;
        }
    } else if (w->xr - wp < limit.xl) {
        w->xl = limit.xl;
        clamped = true;
    }
    if (!clamped) {
        const double hp = rh / rw * width_of(*w);
        if (bottomFlag) {
            if (w->yt - hp < limit.yb) {
                w->yb = limit.yb;
                width_from_height = true;
            }
        } else if (w->yb + hp > limit.yt) {
            w->yt = limit.yt;
            width_from_height = true;
        }
        if (!width_from_height) {
            if (rightFlag)
                w->xr = w->xl + wp;
            else
                w->xl = w->xr - wp;
        }
    }
    if (width_from_height) {
        if (rightFlag)
            w->xr = w->xl + rw / rh * height_of(*w);
        else
            w->xl = w->xr - rw / rh * height_of(*w);
    } else {
        if (bottomFlag)
            w->yb = w->yt - rh / rw * width_of(*w);
        else
            w->yt = w->yb + rh / rw * width_of(*w);
    }
}

void specs_rect_wind_prop(const plat::Rect& frame, plat::Rect* r, const WindowRec& frameWin, WindowRec* w, int direction) {
    if (r->right < r->left) std::swap(r->left, r->right);
    if (r->bottom < r->top) std::swap(r->top, r->bottom);
    const double fw = frame.right - frame.left, fh = frame.top - frame.bottom;
    const double ww = width_of(frameWin), wh = height_of(frameWin);
    // Direction 0 maps r into w; any other value maps w back into r. With a frame 0 to 100 across
    // and a window 0 to 10, a left of 50 gives xl 5.
    if (direction == 0) {
        w->xl = (r->left - frame.left) / fw * ww + frameWin.xl;
        w->xr = (r->right - frame.left) / fw * ww + frameWin.xl;
        w->yb = (r->bottom - frame.bottom) / fh * wh + frameWin.yb;
        w->yt = (r->top - frame.bottom) / fh * wh + frameWin.yb;
    } else {
        r->left = trunc16((w->xl - frameWin.xl) / ww * fw + frame.left);
        r->right = trunc16((w->xr - frameWin.xl) / ww * fw + frame.left);
        r->bottom = trunc16((w->yb - frameWin.yb) / wh * fh + frame.bottom);
        r->top = trunc16((w->yt - frameWin.yb) / wh * fh + frame.bottom);
    }
}

void specs_rect_rect_prop(const plat::Rect& target, plat::Rect* out, const plat::Rect& source, const plat::Rect& r) {
    const double sw = source.right - source.left, sh = source.top - source.bottom;
    const double tw = target.right - target.left, th = target.top - target.bottom;
    out->left = trunc16((r.left - source.left) / sw * tw + target.left);
    out->right = trunc16((r.right - source.left) / sw * tw + target.left);
    out->bottom = trunc16((r.bottom - source.bottom) / sh * th + target.bottom);
    out->top = trunc16((r.top - source.bottom) / sh * th + target.bottom);
}

}  // namespace drav
