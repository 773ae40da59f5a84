// The paper and screen frames moved or resized with the mouse in the plot
// style dialog's previews, the other quantities following the locks live.
#include <algorithm>
#include <cstdint>

#include "dialogs/plotting/plot_style_dialog.h"
#include "platform/core/raster.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "plot/plot_sheets.h"
#include "plot/plot_spec.h"

namespace drav {

namespace {

// In pixels, both the side of the bottom-right resize handle and the smallest side compare_limits
// allows.
constexpr int min_side = 5;

// Clamps before narrowing, so 40000 becomes 32767 instead of wrapping.
std::int16_t i16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

plat::Point local_mouse() {
    const plat::Point g = plat::mouse_global();
    const plat::Rect b = plat::dialog_bounds(plotDPtr);
    // Global mouse position made relative to the dialog's bounds; the Point fields are vertical
    // then horizontal.
    return plat::Point{i16(g.v - b.top), i16(g.h - b.left)};
}

plat::Point local_of(plat::Point g) {
    const plat::Rect b = plat::dialog_bounds(plotDPtr);
    return plat::Point{i16(g.v - b.top), i16(g.h - b.left)};
}

bool inside(plat::Point p, const plat::Rect& r) {
    // Half-open: a point on the right or bottom edge is outside.
    return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

bool in_corner(plat::Point p, const plat::Rect& r) {
    // The handle is the min_side square just inside the bottom-right corner. For a frame with
    // right 100 and bottom 80, that is h 95 to 99 and v 75 to 79.
    return inside(p, plat::Rect{i16(r.bottom - min_side), i16(r.right - min_side), r.bottom, r.right});
}

// One pass of a tracking loop: false once the button is up (or the program
// is asked to end), which a mouse-up queued since the last pass also says.
bool still_held() {
    if (!plat::button() || plat::termination_requested()) return false;
    plat::EventRecord up;
    // A mouse-up taken within the timeout of 1 ends the tracking, even if the button reads down
    // again.
    return !plat::wait_next_event(plat::mUpMask, &up, 1) && plat::button();
}

// Pen and clip of the dialog's port as they were when it goes.
class PortState {
public:
    // A null port saves and restores nothing. Copying is deleted so that the state is restored
    // only once.
    explicit PortState(plat::Port* p) : port_(p) {
        if (port_) {
            pen_ = port_->pen_state();
            clip_ = port_->clip();
        }
    }
    ~PortState() {
        if (port_) {
            port_->set_pen_state(pen_);
            port_->set_clip(clip_);
        }
    }
    PortState(const PortState&) = delete;
    PortState& operator=(const PortState&) = delete;

private:
    plat::Port* port_;
    plat::PenState pen_{};
    plat::Rect clip_{};
};

// Removes the last drawn frames and draws the new ones where they moved.
struct DrawnFrames {
    // The frames as last drawn, to be drawn again when they move.
    plat::Rect paper, screen;
    void update() {
        // Only a frame that moved is drawn again.
        if (!(scrnRect == screen)) {
            framescrn(screen);
            framescrn(scrnRect);
            screen = scrnRect;
        }
        if (!(plotRect == paper)) {
            framepaper(&paper);
            framepaper(&plotRect);
            paper = plotRect;
        }
    }
};

// While the button is held, the bottom-right corner of `frame` (the paper or
// the screen frame) follows the mouse inside `bounds`; each pass starts from
// the state at the press, and `follow(down, right)` recalculates the rest by
// the locks. False when the button was let go before the mouse was read.
template <class Follow>
bool resize_by_corner(PlotRec* rec, plat::Rect& frame, const plat::Rect& bounds, Follow follow) {
    // Snapshot at the press. Each pass restores it, so every pass computes from the press and not
    // from the last pass's result.
    const plat::Rect scrn0 = scrnRect, plot0 = plotRect, frame0 = frame;
    const WindowRec world0 = rec->world, paper0 = rec->paper;
    DrawnFrames drawn{plotRect, scrnRect};
    bool followed = false;
    while (still_held()) {
        followed = true;
        scrnRect = scrn0;
        plotRect = plot0;
        rec->world = world0;
        rec->paper = paper0;
        plat::Point m = local_mouse();
        // The mouse is clamped into bounds. compare_limits then flips an inverted frame and
        // enforces min_side.
        pttorect(&m, bounds);
        frame.bottom = m.v;
        frame.right = m.h;
        compare_limits(&frame, bounds);
        // Each flag is 1 when the mouse is below, or right of, the frame's original top or left,
        // that is, when the frame is not flipped on that axis.
        follow(m.v > frame0.top ? 1 : 0, m.h > frame0.left ? 1 : 0);
        drawn.update();
    }
    return followed;
}

// The pixels of the paper preview moved by (dh, dv), the uncovered part blank.
void scroll_preview(plat::Port& p, int dh, int dv) {
    if (!dh && !dv) return;
    const plat::Rect& r = pRect;
    // The part of the preview that stays inside after the move. For dv = 10, source rows run from
    // the top to bottom minus 10, and the uncovered strip from the top to dst.top is erased.
    const plat::Rect src{i16(std::max<int>(r.top, r.top - dv)), i16(std::max<int>(r.left, r.left - dh)),
                         i16(std::min<int>(r.bottom, r.bottom - dv)), i16(std::min<int>(r.right, r.right - dh))};
    p.set_clip(r);
    p.pen_normal();
    if (src.right > src.left && src.bottom > src.top) {
        const plat::Rect dst{i16(src.top + dv), i16(src.left + dh), i16(src.bottom + dv), i16(src.right + dh)};
        plat::copy_bits(p, p, src, dst, plat::srcCopy);
        if (dv > 0) p.erase_rect(plat::Rect{r.top, r.left, dst.top, r.right});
        if (dv < 0) p.erase_rect(plat::Rect{dst.bottom, r.left, r.bottom, r.right});
        if (dh > 0) p.erase_rect(plat::Rect{r.top, r.left, r.bottom, dst.left});
        if (dh < 0) p.erase_rect(plat::Rect{r.top, dst.right, r.bottom, r.right});
    } else {
        // A move as large as the preview leaves nothing to copy, so the whole preview is erased.
        p.erase_rect(r);
    }
}

}  // namespace

// Normalizes the rectangle, then widens any side shorter than min_side toward the inside of b. For
// example, left 98 and right 99 with b.right 100 give left 95 and right 100.
void compare_limits(plat::Rect* r, const plat::Rect& b) {
    if (r->right < r->left) std::swap(r->right, r->left);
    if (r->bottom < r->top) std::swap(r->bottom, r->top);
    if (r->right - r->left < min_side) {
        if (r->left <= b.left) {
            r->left = b.left;
            r->right = i16(r->left + min_side);
        } else if (r->left + min_side > b.right) {
            r->right = b.right;
            r->left = i16(r->right - min_side);
        } else {
            r->right = i16(r->left + min_side);
        }
    }
    if (r->bottom - r->top < min_side) {
        // For the height, the frame is first pulled off the bottom edge, then kept below b.top,
        // and the bottom always ends min_side under the top.
        if (r->bottom >= b.bottom) {
            r->bottom = b.bottom;
            r->top = i16(r->bottom - min_side);
        }
        if (r->top <= b.top) r->top = b.top;
        r->bottom = i16(r->top + min_side);
    }
}

void pttorect(plat::Point* p, const plat::Rect& r) {
    // Unlike inside, the clamp includes the right and bottom edges.
    p->h = std::clamp(p->h, r.left, r.right);
    p->v = std::clamp(p->v, r.top, r.bottom);
}

void dragpaperRgn(std::int16_t h, std::int16_t v) {
    plat::Port* port = plotDPtr ? plat::dialog_port(plotDPtr) : nullptr;
    if (!port) return;
    plat::PortSaver saver(port);
    PortState state(port);
    const plat::Rect o = plotRect;
    const int w = o.right - o.left, ht = o.bottom - o.top;
    plat::Rect l = o;
    while (still_held()) {
        plotRect = o;
        const plat::Point m = local_mouse();
        // The frame's original top-left moved by the mouse's offset from the press at (h, v), then
        // clamped into the preview.
        plat::Point t{i16(o.top + m.v - v), i16(o.left + m.h - h)};
        pttorect(&t, pRect);
        plat::Rect n = pRect;
        // A frame that would overhang is pinned to the right edge. One at least as wide as the
        // preview keeps the preview's left and right.
        if (t.h + w <= pRect.right) {
            n.left = t.h;
            n.right = i16(t.h + w);
        } else if (pRect.right - w > pRect.left) {
            n.right = pRect.right;
            n.left = i16(n.right - w);
        }
        if (t.v + ht <= pRect.bottom) {
            n.top = t.v;
            n.bottom = i16(t.v + ht);
        } else if (pRect.bottom - ht > pRect.top) {
            n.bottom = pRect.bottom;
            n.top = i16(n.bottom - ht);
        }
        plotRect = n;
        // The frame is drawn only when it moved since the last pass.
        if (!(n == l)) {
            framepaper(&l);
            framepaper(&n);
            l = n;
        }
    }
    // The final frame is the last one drawn.
    plotRect = l;
    framepaper(&plotRect);
}

void docurpapersize() {
    PlotRec* rec = plot_record_if_any();
    plat::Port* port = plotDPtr ? plat::dialog_port(plotDPtr) : nullptr;
    if (!rec || !port) return;
    plat::PortSaver saver(port);
    PortState state(port);
    const plat::Rect plot0 = plotRect;
    const plat::Point p = local_mouse();
    // A locked paper frame, or a press outside it, changes nothing.
    if (plotlock || !inside(p, plotRect)) return;
    if (in_corner(p, plotRect)) {
        const bool followed = resize_by_corner(rec, plotRect, pRect, [&](int down, int right) {
            // The resized frame is read into the paper window first. With psprop set, the paper is
            // made proportional to the world and the frame refitted, then the screen is recomputed
            // unless scrnlock is set, else the scale. With scalelock set, the screen follows.
            // Otherwise the world follows the paper, and the screen frame and scale are refitted.
            specs_rect_wind_prop(pRect, &plotRect, size_win, &rec->paper, 0);
            if (psprop) {
                specs_make_winds_prop(rec->world, &rec->paper, size_win, down, right);
                specs_rect_wind_prop(pRect, &plotRect, size_win, &rec->paper, 1);
                if (!scrnlock)
                    recalc_screen();
                else
                    recalc_scale();
            } else if (scalelock) {
                recalc_screen();
            } else {
                specs_make_winds_prop(rec->paper, &rec->world, largest_win, 1, 1);
                specs_rect_wind_prop(sRect, &scrnRect, cur_win, &rec->world, 1);
                recalc_scale();
            }
        });
        // Let go before the mouse was read: nothing changed, nothing to redraw.
        if (!followed) return;
        // The clip is opened wide before scrntopaper draws.
        port->set_clip(plat::wide_open_rect);
        scrntopaper();
    } else {
        const plat::Rect before = plotRect;
        const WindowRec old = rec->paper;
        dragpaperRgn(p.h, p.v);
        // The dragged frame is read into rec->paper. Its size is then restored exactly, and the
        // frame is set back from the corrected window.
        specs_rect_wind_prop(pRect, &plotRect, size_win, &rec->paper, 0);
        // The area moves whole: its size stays exact, not rounded to pixels.
        rec->paper.xr = rec->paper.xl + (old.xr - old.xl);
        rec->paper.yt = rec->paper.yb + (old.yt - old.yb);
        specs_rect_wind_prop(pRect, &plotRect, size_win, &rec->paper, 1);
        // Shifts the preview's pixels by the same amount as the frame, so its contents move with
        // it.
        scroll_preview(*port, plotRect.left - before.left, plotRect.top - before.top);
        framepaper(&plotRect);
    }
    // Any change to the frame hides the spec fields.
    if (!(plotRect == plot0)) hide_spec_fields();
}

void docurscreensize() {
    PlotRec* rec = plot_record_if_any();
    plat::Port* port = plotDPtr ? plat::dialog_port(plotDPtr) : nullptr;
    if (!rec || !port) return;
    plat::PortSaver saver(port);
    PortState state(port);
    const plat::Rect scrn0 = scrnRect;
    const plat::Point p = local_mouse();
    // A locked screen frame, or a press outside it, changes nothing.
    if (scrnlock || !inside(p, scrnRect)) return;
    if (in_corner(p, scrnRect)) {
        const bool followed = resize_by_corner(rec, scrnRect, sRect, [&](int down, int right) {
            // Same order as for the paper, with the screen in the lead. With spprop set, the world
            // is made proportional to the paper, then the plot follows under scalelock, else the
            // scale does. With scalelock alone the plot follows. Otherwise the paper follows the
            // world and the scale is recomputed.
            specs_rect_wind_prop(sRect, &scrnRect, cur_win, &rec->world, 0);
            if (spprop) {
                specs_make_winds_prop(rec->paper, &rec->world, largest_win, down, right);
                specs_rect_wind_prop(sRect, &scrnRect, cur_win, &rec->world, 1);
                if (scalelock)
                    recalc_plot(down, right);
                else
                    recalc_scale();
            } else if (scalelock) {
                recalc_plot(down, right);
            } else {
                specs_make_winds_prop(rec->world, &rec->paper, size_win, 1, 1);
                specs_rect_wind_prop(pRect, &plotRect, size_win, &rec->paper, 1);
                recalc_scale();
            }
        });
        if (!followed) return;
    } else {
        framescrn(scrnRect);
        const WindowRec old = rec->world;
        plat::Point last = p;
        // The last mouse position, replaced by the mouse-up's own position when that event is
        // seen.
        plat::Point released = p;
        // A grey outline follows the mouse, drawn only inside the preview.
        auto outline = [&](plat::Point at) {
            port->pen_normal();
            port->set_pen_mode(plat::patXor);
            port->set_pen_pattern(plat::gray_pattern);
            port->set_clip(sRect);
            port->frame_rect(plat::Rect{i16(scrnRect.top + at.v - p.v), i16(scrnRect.left + at.h - p.h),
                                        i16(scrnRect.bottom + at.v - p.v), i16(scrnRect.right + at.h - p.h)});
        };
        outline(last);
        while (plat::button() && !plat::termination_requested()) {
            plat::EventRecord up;
            if (plat::wait_next_event(plat::mUpMask, &up, 1)) {
                released = local_of(up.where);
                break;
            }
            const plat::Point m = local_mouse();
            released = m;
            // An unmoved mouse draws nothing.
            if (m == last) continue;
            outline(last);
            outline(m);
            last = m;
        }
        outline(last);
        // The frame moves by the drag distance. A press at (50, 60) released at (55, 70) moves it
        // 5 down and 10 right.
        scrnRect = plat::Rect{i16(scrnRect.top + released.v - p.v), i16(scrnRect.left + released.h - p.h),
                              i16(scrnRect.bottom + released.v - p.v), i16(scrnRect.right + released.h - p.h)};
        specs_rect_wind_prop(sRect, &scrnRect, cur_win, &rec->world, 0);
        // The window moves whole: its size stays exact, not rounded to pixels.
        rec->world.xr = rec->world.xl + (old.xr - old.xl);
        // The height is kept from the top edge here, whereas the paper move keeps it from the
        // bottom.
        rec->world.yb = rec->world.yt - (old.yt - old.yb);
        specs_rect_wind_prop(sRect, &scrnRect, cur_win, &rec->world, 1);
        framescrn(scrnRect);
    }
    port->set_clip(plat::wide_open_rect);
    scrntopaper();
    // Any change to the frame hides the spec fields.
    if (!(scrnRect == scrn0)) hide_spec_fields();
}

}  // namespace drav
