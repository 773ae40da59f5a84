// The colour and line-style pop-ups. Each lives for one press-drag-release,
// or, opened by a click, until the next click or Escape: the pointer is
// followed through the event queue, not a loop of its own.
#include "dialogs/common/choosers.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "dialogs/common/edit_fields.h"
#include "display/app_pictures.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/screen.h"
#include "platform/core/raster.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/window_layers.h"
#include "platform/ui/windows.h"
#include "store/parse.h"
#include "store/settings.h"
#include "store/units.h"

namespace drav {

namespace {

constexpr int lstyle_samples_picture = 411;

plat::Window* colorCWindow = nullptr;
plat::Window* lstyleWindow = nullptr;
std::int16_t lsTabSize = lstyle_default_rows;
int lsPerColumn = 0;

plat::Rect make_rect(int left, int top, int right, int bottom) {
    plat::Rect r;
    r.left = static_cast<std::int16_t>(left);
    r.top = static_cast<std::int16_t>(top);
    r.right = static_cast<std::int16_t>(right);
    r.bottom = static_cast<std::int16_t>(bottom);
    return r;
}

// The field as the chooser reads it: 0 to 32767, -1 unreadable.
int field_number(ControlRef field) {
    std::int16_t v = 0;
    if (!field || !str_to_int(plat::item_text(field).c_str(), &v) || v < 0) return -1;
    return v;
}

void show_number(ControlRef field, int value) {
    if (field) plat::set_item_text(field, std::to_string(value));
}

// In front of the window of the field it fills in.
plat::Window* open_popup(ControlRef field, plat::Point where, int width, int height) {
    const plat::Point at = chooser_origin(where, width, height, plat::screen_bounds());
    plat::Window* w =
        plat::new_popup_window(field ? plat::item_dialog(field) : nullptr, make_rect(at.h, at.v, at.h + width, at.v + height));
    if (!w) return nullptr;
    plat::Port* port = plat::window_port(w);
    port->pen_normal();
    port->set_back_color(plat::RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
    port->erase_rect(make_rect(0, 0, width, height));
    return w;
}

void colorRect(plat::Port* port, const plat::Rect& r, int index) {
    port->set_fore_color(dravColors[index]);
    port->paint_rect(r);
}

void drawcolors(plat::Port* port) {
    for (int i = 0; i < color_count; ++i) colorRect(port, color_rect(i), i);
}

void frame_index(plat::Port* port, int index, bool mark) {
    if (index < 0 || index >= color_count) return;
    port->set_fore_color(mark ? plat::RGBColor{0, 0, 0} : dravColors[index]);
    port->frame_rect(color_rect(index));
}

void invert_row(plat::Port* port, int style) {
    if (style >= 1 && style <= lsTabSize) port->invert_rect(lstyle_rect(style, lsPerColumn));
}

// One sample: a line across the row's middle, cut into the style's dashes.
void lstyleRect(plat::Port* port, const plat::Rect& r, int style) {
    const int y = r.top + (r.bottom - r.top) / 2;
    const int left = r.left + 5, right = r.left + 132;
    setlstyle(static_cast<std::int16_t>(style));
    if (!curpat_avail(0)) {
        port->move_to(static_cast<std::int16_t>(left), static_cast<std::int16_t>(y));
        port->line_to(static_cast<std::int16_t>(right), static_cast<std::int16_t>(y));
        return;
    }
    double x1 = left, y1 = y, x2 = right, y2 = y;
    screen_world(&x1, &y1);
    screen_world(&x2, &y2);
    startlinstk(x1, y1, x2, y2);
    double a = 0, b = 0, c = 0, d = 0;
    std::int16_t down = 0;
    // A pattern too fine for the row still ends: the row is 127 pixels.
    for (int n = 0; n < 4096 && getlinstk(&a, &b, &c, &d, &down); ++n) {
        if (!down) continue;
        world_screen(&a, &b);
        world_screen(&c, &d);
        port->move_to(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b));
        port->line_to(static_cast<std::int16_t>(c), static_cast<std::int16_t>(d));
    }
}

void drawlstyles(plat::Port* port) {
    port->set_fore_color(plat::RGBColor{0, 0, 0});
    if (!patopen) {
        // Every style draws solid then: the picture's rows tell them apart by dash length.
        if (const AppPicture* samples = GetPicture(lstyle_samples_picture)) draw_app_picture(*port, *samples, {0, 0});
        return;
    }
    const int pixels = std::max<int>(1, viewport.width);
    const plat::Rect screen = plat::screen_bounds();
    setlpatscale((cur_win.xr - cur_win.xl) / 10.0 * ((screen.right - screen.left - 1) / pixels));
    setlpatlen(1);
    for (int s = 1; s <= lsTabSize; ++s) lstyleRect(port, lstyle_rect(s, lsPerColumn), s);
    setlpatscale(paper_dash_factor());
    setlpatlen(output_defs.style_length);
}

bool is_key(const plat::EventRecord& e) { return e.what == plat::keyDown || e.what == plat::autoKey; }

bool cancel_key(const plat::EventRecord& e) {
    const std::uint8_t ch = static_cast<std::uint8_t>(e.message & 0xFF);
    return ch == 27 || ((e.modifiers & plat::cmdKey) && ch == '.');
}

// Takes the mouse-up of a press the pop-up has answered.
void take_release() {
    plat::EventRecord up;
    while (plat::button() && !plat::wait_next_event(plat::mUpMask, &up, 1)) {
    }
}

// Follows the pointer over the pop-up w until a choice. A press held from
// the button is followed to its release, as a drag should; a release where
// the press began leaves the pop-up open, and then a click in it chooses,
// while Escape or a click outside leaves the field as it was. Keys typed
// meanwhile are the pop-up's: none waits to reach the window behind.
void track(plat::Window* w, ControlRef field, ChooserTrack& t, void (*mark)(plat::Port*, int, bool)) {
    plat::Port* port = plat::window_port(w);
    const plat::Rect b = plat::window_bounds(w);
    const std::string before = field ? plat::item_text(field) : std::string();
    mark(port, t.marked, true);
    auto follow = [&](plat::Point g) {
        plat::Point local;
        local.h = static_cast<std::int16_t>(g.h - b.left);
        local.v = static_cast<std::int16_t>(g.v - b.top);
        const int before_mark = t.marked;
        if (t.move(local)) show_number(field, t.shown);
        if (before_mark != t.marked) {
            mark(port, before_mark, false);
            mark(port, t.marked, true);
        }
    };
    const auto inside = [&](plat::Point g) { return g.h >= b.left && g.h < b.right && g.v >= b.top && g.v < b.bottom; };
    const auto cancel = [&] {
        follow(plat::Point{static_cast<std::int16_t>(b.top - 1), static_cast<std::int16_t>(b.left - 1)});
        if (field) plat::set_item_text(field, before);
    };
    constexpr std::uint16_t input = plat::mDownMask | plat::mUpMask | plat::keyDownMask | plat::autoKeyMask;
    const plat::Point opened = plat::mouse_global();
    const auto moved_from = [&](plat::Point g, plat::Point from) {
        return std::abs(g.h - from.h) > 2 || std::abs(g.v - from.v) > 2;
    };
    if (plat::button()) {
        for (;;) {
            follow(plat::mouse_global());
            plat::present_windows();
            plat::EventRecord e;
            if (plat::wait_next_event(input, &e, 1)) {
                if (is_key(e)) {
                    if (!cancel_key(e)) continue;
                    cancel();
                    take_release();
                    return;
                }
                if (e.what != plat::mouseUp) continue;
                // The choice is where the button was let go; let go where it
                // was pressed, it was a click, which opens the pop-up only.
                if (moved_from(e.where, opened) || !inside(e.where)) {
                    follow(e.where);
                    return;
                }
                break;
            }
            if (!plat::button()) {
                if (moved_from(plat::mouse_global(), opened)) return;
                break;
            }
        }
        cancel();
    }
    // Open until a click or a key: everything goes to the pop-up meanwhile.
    // The end of the session closes it as Escape does; the quit goes on.
    plat::grab_input(w, true);
    plat::Point last = plat::mouse_global();
    for (;;) {
        const plat::Point now = plat::mouse_global();
        if (moved_from(now, last)) {
            last = now;
            if (inside(now)) follow(now);
        }
        plat::present_windows();
        plat::EventRecord e;
        if (plat::termination_requested()) {
            cancel();
            break;
        }
        if (!plat::wait_next_event(input | plat::highLevelEventMask, &e, 1)) continue;
        if (e.what == plat::kHighLevelEvent) {
            plat::post_event(e);
            cancel();
            break;
        }
        if (is_key(e)) {
            const std::uint8_t ch = static_cast<std::uint8_t>(e.message & 0xFF);
            if (cancel_key(e)) cancel();
            // Return takes what the field shows.
            if (cancel_key(e) || ch == 13 || ch == 3) break;
            continue;
        }
        if (e.what != plat::mouseDown) continue;
        if (inside(e.where))
            follow(e.where);
        else
            cancel();
        take_release();
        break;
    }
    plat::grab_input(w, false);
}

}  // namespace

int color_at(plat::Point p) {
    if (p.h < 0 || p.v < 0 || p.h >= color_window_w || p.v >= color_window_h) return -1;
    return p.v / color_cell_h * color_columns + p.h / color_cell_w;
}

int lstyle_row_at(plat::Point p, int rows, int per_column) {
    if (rows <= 0) return -1;
    if (per_column <= 0) per_column = rows;
    const int columns = (rows + per_column - 1) / per_column;
    if (p.h < 0 || p.v < 0 || p.h >= columns * lstyle_window_w || p.v >= per_column * lstyle_row_h) return -1;
    const int row = p.h / lstyle_window_w * per_column + p.v / lstyle_row_h + 1;
    return row <= rows ? row : -1;
}

plat::Rect color_rect(int i) {
    const int left = color_cell_w * (i % color_columns), top = color_cell_h * (i / color_columns);
    return make_rect(left, top, left + color_cell_w, top + color_cell_h);
}

plat::Rect lstyle_rect(int s, int per_column) {
    const int column = per_column > 0 ? (s - 1) / per_column : 0;
    const int row = per_column > 0 ? (s - 1) % per_column : s - 1;
    const int left = column * lstyle_window_w, top = row * lstyle_row_h;
    return make_rect(left, top, left + lstyle_window_w, top + lstyle_row_h);
}

int lstyle_rows_per_column(int rows, int screen_height) {
    if (rows <= 0) return 1;
    const int fit = std::max(1, screen_height / lstyle_row_h);
    const int columns = (rows + fit - 1) / fit;
    return (rows + columns - 1) / columns;
}

int GetlsTsize() { return patopen ? swnumstyles + 1 : lstyle_default_rows; }

plat::Point chooser_origin(plat::Point click, int width, int height, const plat::Rect& screen) {
    plat::Point at = click;
    if (height <= screen.bottom - screen.top && at.v + height > screen.bottom)
        at.v = static_cast<std::int16_t>(screen.bottom - height);
    if (width <= screen.right - screen.left && at.h + width > screen.right)
        at.h = static_cast<std::int16_t>(screen.right - width);
    return at;
}

void ChooserTrack::begin(int value, int entries, bool rows, int rows_per_column) {
    start = value;
    count = entries;
    row_mode = rows;
    per_column = rows_per_column;
    shown = value;
    const int first = rows ? 1 : 0;
    marked = value >= first && value < first + entries ? value : -1;
}

bool ChooserTrack::move(plat::Point local) {
    const int at = row_mode ? lstyle_row_at(local, count, per_column) : color_at(local);
    if (at >= 0) {
        if (at == marked && shown == at) return false;
        marked = at;
        shown = at;
        return true;
    }
    if (shown == start) return false;
    shown = start;
    const int first = row_mode ? 1 : 0;
    marked = start >= first && start < first + count ? start : -1;
    return true;
}

void take_chooser_value(ControlRef field, std::uint16_t* value, int max, int min) {
    const int v = field_number(field);
    if (v >= min && v <= max) *value = static_cast<std::uint16_t>(v);
}

void ChooseColor(ControlRef field, std::uint16_t* colour, plat::Point where) {
    plat::Port* saved = plat::current_port();
    colorCWindow = open_popup(field, where, color_window_w, color_window_h);
    if (!colorCWindow) return;
    plat::Port* port = plat::window_port(colorCWindow);
    drawcolors(port);
    ChooserTrack t;
    t.begin(*colour, color_count, false);
    track(colorCWindow, field, t, frame_index);
    plat::dispose_window(colorCWindow);
    colorCWindow = nullptr;
    // A record keeps 8 bits of colour: more would not survive the next open.
    take_chooser_value(field, colour, max_color_index, 0);
    plat::set_port(saved);
}

void ChooseLStyle(ControlRef field, std::uint16_t* style, plat::Point where) {
    plat::Port* saved = plat::current_port();
    lsTabSize = static_cast<std::int16_t>(GetlsTsize());
    // Every style within reach: a list taller than the screen goes on in a column beside.
    const plat::Rect screen = plat::screen_bounds();
    lsPerColumn = lstyle_rows_per_column(lsTabSize, screen.bottom - screen.top);
    const int columns = (lsTabSize + lsPerColumn - 1) / lsPerColumn;
    lstyleWindow = open_popup(field, where, lstyle_window_w * columns, lstyle_row_h * lsPerColumn);
    if (!lstyleWindow) return;
    plat::Port* port = plat::window_port(lstyleWindow);
    drawlstyles(port);
    ChooserTrack t;
    t.begin(*style, lsTabSize, true, lsPerColumn);
    track(lstyleWindow, field, t, [](plat::Port* p, int s, bool) { invert_row(p, s); });
    plat::dispose_window(lstyleWindow);
    lstyleWindow = nullptr;
    take_chooser_value(field, style, max_line_style, 1);
    setlstyle(static_cast<std::int16_t>(*style));
    plat::set_port(saved);
}

}  // namespace drav
