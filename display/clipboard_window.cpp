/*
 * Shows the clipboard's picture in a document window with two scroll bars. A picture from the
 * scrap, or one handed in, first has its frame shrunk by frame_drawing to the pixels it actually
 * draws. It is then kept in clipPicHdl, and take_clip_picture narrows the window to it and sets
 * the bars' maximums. Each bar's value matches its origin offset, dhGraf or dvGraf: arrow, page
 * and thumb presses change both together through scroll_clipwindow, which redraws at once.
 * Resizing and zooming lay the bars out again through size_clip_scrolls, and new_clip_window must
 * run before the rest.
 */
#include "display/clipboard_window.h"

#include <algorithm>
#include <vector>

#include "base/messages.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/events.h"

namespace drav {

plat::Window* clipCWindow = nullptr;
plat::Control* chorizHdl = nullptr;
plat::Control* cvertHdl = nullptr;
std::unique_ptr<plat::Picture> clipPicHdl;
// Kept equal to the horizontal and vertical bar values, which is why reset_clip_view sets the
// offsets and both bars to 0 together.
std::int16_t dhGraf = 0, dvGraf = 0;

namespace {

constexpr int tbl_titles = 410, title_clipboard = 21;
constexpr int clip_left = 60, clip_top = 100, clip_width = 320, clip_height = 240;
constexpr int bar_band = 15;  // the scroll bars' band at the right and bottom
constexpr int min_size = 90;

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

constexpr int fit_margin = 8;        // white kept around the drawing
constexpr int fit_limit = 8192;      // larger frames are shown as they are

// Where the picture is drawn: its frame moved to the window's top-left.
plat::Rect shown_frame() {
    const plat::Rect f = clipPicHdl->frame;
    // Rect fields are top, left, bottom, right: a frame of (20,40)-(120,240) becomes
    // (0,0)-(100,200).
    return plat::Rect{0, 0, i16(f.bottom - f.top), i16(f.right - f.left)};
}

// A copy's picture is framed by the whole screen, its drawing wherever the
// objects were; the frame shrinks to what is drawn, so the window shows it
// at its top-left instead of an empty corner of the screen.
void frame_drawing(plat::Picture& picture) {
    const plat::Rect f = picture.frame;
    const int w = f.right - f.left, h = f.bottom - f.top;
    // Empty frames and frames past fit_limit on either side keep their frame, which caps the
    // scratch port's size.
    if (w <= 0 || h <= 0 || w > fit_limit || h > fit_limit) return;
    plat::Port scratch(w, h);
    // A port of another size than asked leaves the frame unchanged rather than scanning rows it
    // does not have.
    if (scratch.width() != w || scratch.height() != h) return;
    scratch.erase_rect(scratch.port_rect());
    plat::draw_picture(scratch, picture, scratch.port_rect());
    // The bounds start inverted so the first non-white pixel sets all four; right still at -1
    // means nothing but white was drawn.
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = scratch.row(y);
        for (int x = 0; x < w; ++x) {
            if (row[x] == plat::white_pixel) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return;
    // The margin is added and then clamped to the old frame: with f.left 0, width 640 and ink in
    // columns 100..199, the new left is 92 and the new right 208.
    picture.frame = plat::Rect{i16(f.top + std::max(top - fit_margin, 0)), i16(f.left + std::max(left - fit_margin, 0)),
                               i16(f.top + std::min(bottom + 1 + fit_margin, h)),
                               i16(f.left + std::min(right + 1 + fit_margin, w))};
}

// The picture's frame past the port, plus the bar band; 1 or less is none.
void set_maximums() {
    if (!clipCWindow || !clipPicHdl) return;
    const plat::Rect port = plat::window_port(clipCWindow)->port_rect();
    const plat::Rect frame = shown_frame();
    // Example: a 500-pixel-wide frame in a 320-wide port gives 196, the 16 for the bar band
    // included.
    const int h = frame.right - port.right + 16;
    const int v = frame.bottom - port.bottom + 16;
    // When the picture fits, the leftover is 1 or less and the maximum becomes 0, so cScrollAction
    // rejects every step.
    plat::set_control_maximum(chorizHdl, h <= 1 ? 0 : h);
    plat::set_control_maximum(cvertHdl, v <= 1 ? 0 : v);
}

void invalidate_all() {
    plat::invalidate_rect(clipCWindow, plat::window_port(clipCWindow)->port_rect());
}

plat::Point local_of(plat::Point global) {
    const plat::Rect b = plat::window_bounds(clipCWindow);
    // Subtracts the window's top-left from a global point to give the local pixels that
    // find_control is given elsewhere.
    return plat::Point{i16(global.v - b.top), i16(global.h - b.left)};
}

}  // namespace

void new_clip_window() {
    // Made again when the screen is opened again: the old one goes first.
    plat::dispose_window(clipCWindow);
    clipCWindow = nullptr;
    chorizHdl = cvertHdl = nullptr;
    // A document: the user brings it forward and resizes it like the drawing,
    // and it stays below the palettes.
    plat::WindowSpec desc;
    desc.title = GetMyLocalCFString(tbl_titles, title_clipboard);
    desc.kind = plat::WindowKind::document;
    desc.bounds = {clip_top, clip_left, clip_top + clip_height, clip_left + clip_width};
    desc.grow_box = true;
    clipCWindow = plat::new_window(desc);
    plat::Port* port = plat::window_port(clipCWindow);
    // A missing port, or one not of the asked size, drops the window and leaves clipCWindow and
    // both bars null.
    if (!port || port->width() != clip_width || port->height() != clip_height) {
        plat::dispose_window(clipCWindow);
        clipCWindow = nullptr;
        return;
    }
    plat::set_minimum_size(clipCWindow, min_size, min_size);
    const int w = clip_width, h = clip_height;
    // Each bar is 16 thick, starts one pixel outside the port and stops 14 short of the far edge,
    // so the corner where they would meet stays free; with height 240 the horizontal bar spans 225
    // to 241.
    const plat::Rect horiz{i16(h - 15), -1, i16(h + 1), i16(w - 14)};
    const plat::Rect vert{-1, i16(w - 15), i16(h - 14), i16(w + 1)};
    // The 1 and 2 are what control_refcon gives back later to tell the horizontal bar from the
    // vertical.
    chorizHdl = plat::new_scroll_bar(clipCWindow, horiz, 1, 0, 0, 0);
    cvertHdl = plat::new_scroll_bar(clipCWindow, vert, 2, 0, 0, 0);
    plat::set_control_tracked(chorizHdl, true);
    plat::set_control_tracked(cvertHdl, true);
}

plat::Window* whichclipWindow() { return clipCWindow; }
plat::Port* whichclipPort() { return plat::window_port(clipCWindow); }

void draw_clip_window() {
    if (!clipCWindow) return;
    plat::Port* port = plat::window_port(clipCWindow);
    plat::PortSaver saver(port);
    const plat::Rect all = port->port_rect();
    port->erase_rect(all);
    if (clipPicHdl) {
        // With the origin shifted by the bar values, the same shown_frame draws scrolled. The clip
        // is given in shifted coordinates, so it still covers only the area left of and above the
        // bars.
        port->set_origin(dhGraf, dvGraf);
        port->set_clip(plat::Rect{dvGraf, dhGraf, i16(dvGraf + all.bottom - bar_band), i16(dhGraf + all.right - bar_band)});
        plat::draw_picture(*port, *clipPicHdl, shown_frame());
        // The origin goes back to 0 so the full-port clip and the validation below use unshifted
        // coordinates.
        port->set_origin(0, 0);
    }
    port->set_clip(all);
    plat::validate_rect(clipCWindow, all);
}

void size_clip_scrolls(plat::Window* window) {
    if (!window || window != clipCWindow) return;
    const plat::Rect b = plat::window_port(window)->port_rect();
    const int w = b.right - b.left, h = b.bottom - b.top;
    // The bars are hidden while they are moved and resized, then laid out as in new_clip_window
    // for the port's new size.
    plat::hide_control(chorizHdl);
    plat::hide_control(cvertHdl);
    plat::move_control(chorizHdl, b.left - 1, b.bottom - 15);
    plat::size_control(chorizHdl, w - 13, 16);
    plat::move_control(cvertHdl, b.right - 15, b.top - 1);
    plat::size_control(cvertHdl, 16, h - 13);
    plat::show_control(chorizHdl);
    plat::show_control(cvertHdl);
    set_maximums();
}

void scroll_clipwindow(std::int16_t dh, std::int16_t dv) {
    // The offset is subtracted, so a step from cScrollAction, passed negated, raises it: page-down
    // on a bar at 0 sets both the bar and dhGraf to 10.
    dhGraf = i16(dhGraf - dh);
    dvGraf = i16(dvGraf - dv);
    draw_clip_window();
}

void cScrollAction(plat::Control* control, std::int16_t part) {
    if (!control) return;
    int step = 0;
    switch (part) {
    case plat::inUpButton: step = -1; break;
    case plat::inDownButton: step = 1; break;
    case plat::inPageUp: step = -10; break;
    case plat::inPageDown: step = 10; break;
    default: return;
    }
    // Example: at value 95 with maximum 100, page-down (105) is ignored, but single down-arrow
    // steps still go through up to 100.
    const int value = plat::control_value(control) + step;
    // A step is never shortened at the end.
    if (value < plat::control_minimum(control) || value > plat::control_maximum(control)) return;
    plat::set_control_value(control, value);
    if (plat::control_refcon(control) == 1)
        scroll_clipwindow(i16(-step), 0);
    else
        scroll_clipwindow(0, i16(-step));
}

void handle_clip_content(plat::Port* port, plat::Point point) {
    if (!clipCWindow || port != plat::window_port(clipCWindow)) return;
    const plat::Rect b = port->port_rect();
    // Presses outside the 16-pixel bands along the right and bottom edges cannot hit a bar and are
    // ignored.
    if (point.h < b.right - 16 && point.v < b.bottom - 16) return;
    plat::Control* control = nullptr;
    const std::int16_t part = plat::find_control(clipCWindow, point, &control);
    if (!part) return;
    if (part == plat::inThumb) {
        const int old_value = plat::control_value(control);
        const int new_value = plat::track_thumb(clipCWindow, control, point);
        plat::set_control_value(control, new_value);
        // The offset follows the thumb: moving from 40 to 70 gives d = -30, and dhGraf goes from
        // 40 to 70.
        const auto d = i16(old_value - new_value);
        if (plat::control_refcon(control) == 1)
            scroll_clipwindow(d, 0);
        else
            scroll_clipwindow(0, d);
        return;
    }
    // The part repeats while it is held and the mouse stays on it.
    cScrollAction(control, part);
    for (;;) {
        plat::EventRecord up;
        // Stops on a mouse-up or a released button; each pass checks the mouse again, so moving
        // off the part pauses the repeat without ending it.
        if (plat::wait_next_event(plat::mUpMask, &up, 1) || !plat::button()) break;
        plat::Control* now = nullptr;
        if (plat::find_control(clipCWindow, local_of(plat::mouse_global()), &now) == part && now == control)
            cScrollAction(control, part);
    }
}

void growclip(plat::Window* window) {
    if (!window || window != clipCWindow) return;
    plat::Port* port = plat::window_port(window);
    port->erase_rect(port->port_rect());
    invalidate_all();
    size_clip_scrolls(window);
}

void zoomclip(plat::Window* window, std::int16_t part) {
    if (!window || window != clipCWindow) return;
    static plat::Rect before{};
    reset_clip_view();
    plat::Port* port = plat::window_port(window);
    port->erase_rect(port->port_rect());
    const plat::Rect now = plat::window_bounds(window);
    // Zooming out, or zooming before any bounds were saved, fills the screen; otherwise the saved
    // bounds return and the current ones are saved, so repeated zooms toggle.
    const bool to_screen = part == plat::inZoomOut || before.right <= before.left;
    const plat::Rect target = to_screen ? plat::screen_bounds() : before;
    before = now;
    plat::move_window(window, target.left, target.top, false);
    plat::size_window(window, target.right - target.left, target.bottom - target.top);
    invalidate_all();
    size_clip_scrolls(window);
}

void reset_clip_view() {
    dhGraf = dvGraf = 0;
    if (plat::Port* port = whichclipPort()) port->set_origin(0, 0);
    if (chorizHdl) plat::set_control_value(chorizHdl, 0);
    if (cvertHdl) plat::set_control_value(cvertHdl, 0);
}

void take_clip_picture(plat::Picture picture) {
    if (!clipCWindow) return;
    show_clip_picture(std::move(picture));
    plat::Port* port = plat::window_port(clipCWindow);
    invalidate_all();
    // Only the area above and left of the bars is cleared. The window then shrinks, never grows,
    // to the picture plus 16, but not below min_size: a 100-wide picture in a 320-wide port gives
    // 116, a 50-wide one 90.
    port->erase_rect(plat::Rect{0, 0, i16(port->height() - bar_band), i16(port->width() - bar_band)});
    const plat::Rect frame = shown_frame();
    const plat::Rect b = port->port_rect();
    if (b.right > frame.right + 16) {
        plat::size_window(clipCWindow, std::max(frame.right + 16, min_size), b.bottom - b.top);
        size_clip_scrolls(clipCWindow);
    }
    // The port is read again so the height step keeps the width just set.
    const plat::Rect b2 = port->port_rect();
    if (b2.bottom > frame.bottom + 16) {
        plat::size_window(clipCWindow, b2.right - b2.left, std::max(frame.bottom + 16, min_size));
        size_clip_scrolls(clipCWindow);
    }
    // Maximums are set against the final port size, also when neither dimension shrank.
    set_maximums();
}

void show_clip_picture(plat::Picture picture) {
    frame_drawing(picture);
    clipPicHdl = std::make_unique<plat::Picture>(std::move(picture));
}

void updateClipboard() {
    plat::Picture picture;
    if (!scrap_picture(&picture)) return;
    take_clip_picture(std::move(picture));
}

bool scrap_picture(plat::Picture* picture) {
    std::vector<std::uint8_t> data;
    // False when there is no PICT flavour, the data is empty, or read_picture fails;
    // updateClipboard then changes nothing.
    return plat::scrap_flavour(plat::Flavour::pict, &data) && !data.empty() && plat::read_picture(data, picture);
}

}  // namespace drav
