/*
 * Runs the coordinate palette, a small or large dialog that shows a world point in the drawing's
 * units. sett_coordial opens the palette in the small layout, or saves its top-left in lastpnt and
 * closes it. docoordial rebuilds it in the other layout at the same place. display_coordinates
 * rewrites the unit item only when the abbreviation differs from oldabrv, then fills the two
 * coordinate fields. The large layout also gets the reference point and the offset from it.
 * Clearing oldabrv after a dialog is built forces the unit to be written into it.
 */
#include "shell/coordinate_palette.h"

#include <cmath>
#include <cstring>

#include "base/command_loop.h"
#include "base/menu_items.h"
#include "base/paths.h"
#include "base/window_places.h"
#include "platform/ui/menus.h"
#include "platform/ui/windows.h"
#include "display/screen.h"
#include "shell/palettes.h"
#include "store/coordinate_format.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/idle_menus.h"
#include "store/number_text.h"
#include "store/parse.h"
#include "store/settings.h"
#include "store/units.h"

namespace drav {

DialogPtr coorDPtr = nullptr;
std::uint16_t bigdial = 0;
char oldabrv[6] = "";

namespace {

constexpr int unit_item = 1, first_item = 3, second_item = 5, layout_item = 7;
constexpr int ref_items[2] = {10, 12}, offset_items[2] = {16, 18};
constexpr int length_item = 22, direction_item = 26, area_item = 30;

const char* abbreviation() {
    const int code = units_defs.units_code;
    // A units code outside 0 to unit_codes - 1 falls back to entry 0.
    return units[code >= 0 && code < unit_codes ? code : 0];
}

DialogPtr create_layout() {
    // bigdial picks the dialog: nonzero builds the large one.
    DialogPtr d = open_dialog(bigdial ? coord_large_id : coord_small_id);
    if (!d) return nullptr;
    set_Palette_FontAndSize(d);
    return d;
}

// The drawing window's scroll bar on the screen.
plat::Rect bar_on_screen(plat::Control* bar) {
    const plat::Rect wb = plat::window_bounds(whichdrawWindow());
    const plat::Rect c = plat::control_rect(bar);
    // The control's rect is relative to the window, so the window's top-left is added to each
    // edge.
    return plat::Rect{static_cast<std::int16_t>(wb.top + c.top), static_cast<std::int16_t>(wb.left + c.left),
                      static_cast<std::int16_t>(wb.top + c.bottom), static_cast<std::int16_t>(wb.left + c.right)};
}

bool overlap(const plat::Rect& a, const plat::Rect& b) {
    // Strict comparisons, so rects that only share an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Within the screen, and moved up, then left, as little as needed to leave
// the drawing window's scroll bars and their arrows uncovered.
plat::Point clear_of_scroll_bar(plat::Point p, int width, int height) {
    p = keep_on_screen(p, width, height);
    // With no drawing window, no bars, or the window hidden, only the on-screen correction
    // applies.
    if (!graphwasinit || !horizHdl || !vertHdl || !plat::window_visible(whichdrawWindow())) return p;
    auto frame = [&] {
        return palette_frame(plat::Rect{p.v, p.h, static_cast<std::int16_t>(p.v + height),
                                        static_cast<std::int16_t>(p.h + width)});
    };
    const plat::Rect horizontal = bar_on_screen(horizHdl), vertical = bar_on_screen(vertHdl);
    plat::Rect f = frame();
    // Moves up until the frame's bottom meets the bar's top. For example, with p.v 500, a frame
    // bottom of 560 and a bar top of 540, p.v becomes 540 - 60 = 480.
    if (overlap(f, horizontal)) p.v = static_cast<std::int16_t>(horizontal.top - (f.bottom - p.v));
    // The frame is measured again because p.v may have changed; the vertical bar then moves it
    // left the same way.
    f = frame();
    if (overlap(f, vertical)) p.h = static_cast<std::int16_t>(vertical.left - (f.right - p.h));
    return p;
}

void place_coordinates(plat::Point p) {
    const plat::Rect b = plat::dialog_bounds(coorDPtr);
    p = clear_of_scroll_bar(p, b.right - b.left, b.bottom - b.top);
    plat::move_dialog(coorDPtr, p.h, p.v);
}

// Where it opens: its kept place, or along the bottom right of the screen,
// all of it on the screen.
void place_first() {
    const plat::Point saved = lastpnt[coord_palette_pos];
    // A kept top of 0 counts as no kept place.
    if (saved.v == 0) {
        const plat::Rect screen = plat::screen_bounds();
        const plat::Rect b = plat::dialog_bounds(coorDPtr);
        // Bottom edge 11 above the screen's bottom, left edge 365 in from its right. A 100-high
        // dialog on a 768-high screen gets a top of 657.
        place_coordinates(plat::Point{static_cast<std::int16_t>(screen.bottom - 11 - (b.bottom - b.top)),
                                      static_cast<std::int16_t>(screen.right - 365)});
        const plat::Rect at = plat::dialog_bounds(coorDPtr);
        // The second pass starts from where the first one left the dialog, passing the dialog
        // itself to clear_place.
        const plat::Point p = clear_place(plat::Point{at.top, at.left}, b.right - b.left, b.bottom - b.top, coorDPtr);
        plat::move_dialog(coorDPtr, p.h, p.v);
    } else {
        plat::move_dialog(coorDPtr, saved.h, saved.v);
    }
    placed_by_program(coorDPtr, place_first);
}

}  // namespace

// 1 for any non-null dialog, 0 for null.
int active_dialog(DialogPtr dialog) { return dialog ? 1 : 0; }

void sett_coordial() {
    if (coorDPtr) {
        const plat::Rect b = plat::dialog_bounds(coorDPtr);
        // The place is kept so the next opening reuses it through place_first.
        lastpnt[coord_palette_pos] = plat::Point{b.top, b.left};
        ourdisposdialog1(coorDPtr);
        coorDPtr = nullptr;
        menu_marks_follow();
        return;
    }
    // Opening always starts with the small layout.
    bigdial = 0;
    coorDPtr = create_layout();
    if (!coorDPtr) return;
    menu_marks_follow();
    place_first();
    plat::show_dialog(coorDPtr);
    // The abbreviation is cached even while the palette is closed, so it is cleared to make
    // display_coordinates compare afresh and write it into the new dialog.
    oldabrv[0] = '\0';
    display_coordinates(last_x, last_y);
}

void docoordial(int item) {
    if (item != layout_item || !coorDPtr) return;
    // Flips between 0 and 1.
    bigdial = static_cast<std::uint16_t>(1 - bigdial);
    const plat::Rect b = plat::dialog_bounds(coorDPtr);
    lastpnt[coord_palette_pos] = plat::Point{b.top, b.left};
    // The front dialog is read before disposal so it can be brought back once the rebuilt palette
    // is shown.
    plat::Dialog* front = plat::front_dialog();
    ourdisposdialog1(coorDPtr);
    coorDPtr = create_layout();
    // If building fails, coorDPtr stays null and the palette is closed; only the menu marks are
    // updated.
    if (!coorDPtr) {
        menu_marks_follow();
        return;
    }
    // It grows within the screen, clear of the scroll bar.
    place_coordinates(plat::Point{b.top, b.left});
    plat::show_dialog(coorDPtr);
    // The layout switch keeps whatever window was in front of the palette there.
    if (front && front != coorDPtr && plat::dialog_alive(front)) plat::show_dialog(front);
    oldabrv[0] = '\0';
    display_coordinates(last_x, last_y);
}

void showcoordial(const char* first, const char* second) {
    // Does nothing while the palette is closed.
    if (!coorDPtr) return;
    set_item(coorDPtr, first_item, first);
    set_item(coorDPtr, second_item, second);
}

void display_coordinates(double x, double y) {
    const char* abbrev = abbreviation();
    if (std::strncmp(abbrev, oldabrv, sizeof oldabrv) != 0) {
        // Copies at most 5 characters and always terminates, so oldabrv never overflows.
        std::strncpy(oldabrv, abbrev, sizeof oldabrv - 1);
        oldabrv[sizeof oldabrv - 1] = '\0';
        if (coorDPtr) set_item(coorDPtr, unit_item, oldabrv);
    }
    if (!coorDPtr) return;
    char first[coord_field_size], second[coord_field_size];
    make_coordinates(x, y, first, second);
    showcoordial(first, second);
    // The small layout stops after the two coordinates.
    if (!bigdial) return;
    // The reference point from the origin, once; the offset from the reference point.
    const double rx = ref_x - misc_defs.user_origin_x, ry = ref_y - misc_defs.user_origin_y;
    // The offset is from the reference point, not the origin.
    const double ox = x - ref_x, oy = y - ref_y;
    char text[number_text_size];
    coord_length(text, rx);
    set_item(coorDPtr, ref_items[0], text);
    coord_length(text, ry);
    set_item(coorDPtr, ref_items[1], text);
    coord_length(text, ox);
    set_item(coorDPtr, offset_items[0], text);
    coord_length(text, oy);
    set_item(coorDPtr, offset_items[1], text);
    real_to_string(distance(ox, oy), text, unit_length);
    set_item(coorDPtr, length_item, text);
    real_to_string(raddeg(get_radangle(ox, oy)), text, unit_real);
    set_item(coorDPtr, direction_item, text);
    // The area of the rectangle the offset spans, never negative. An offset of (3, -4) gives 12.
    real_to_string(std::fabs(ox * oy), text, unit_real);
    set_item(coorDPtr, area_item, text);
}

}  // namespace drav
