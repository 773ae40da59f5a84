/*
 * Shows and hides the selection highlight and the handle and pivot markers, for either a single
 * object or a group, with `macgroup` choosing which set of stored positions the getters and
 * setters use. `set_oghandle` and `set_ogpivot` store world positions and turn them into screen
 * marker rectangles, and `change_hp` erases the old marker and paints the new one. Highlighting
 * goes through `chngecolor`, which either recolours the object's display segment or redraws the
 * object. Callers save `gdrawmode` and `gdrawpat`, switch to plain drawing, and restore both
 * afterwards. `install_selection_hooks` hands the public entry points to the store layer.
 */
#include "display/selection_display.h"

#include <cmath>

#include "base/idle.h"
#include "base/tool_options.h"
#include "base/window_areas.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/object_renderer.h"
#include "display/screen.h"
#include "platform/core/raster.h"
#include "store/handles.h"
#include "store/hooks.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_hooks.h"
#include "store/selection_state.h"

namespace drav {

// Index of the highlighted single object; any value below 1 means none, which is what `ohp_isnull`
// reports.
std::int16_t currentitem = 0;
// Index of the group member the group's handle was taken from; below 1 means none yet, so the next
// valid member seen supplies the handle.
std::int16_t groupitem = 0;
double ohandx = 0, ohandy = 0;
double pivotx = 0, pivoty = 0;
double ghandx = 0, ghandy = 0;
double gpivotx = 0, gpivoty = 0;
plat::Rect handRect{};
plat::Rect pivotRect{};

namespace {

std::int16_t highlight() { return objopts ? objopts->highlight_colour : colour_black; }
std::int16_t marker_colour() { return objopts ? objopts->handle_colour : colour_black; }

bool has_selection() { return macgroup ? groupitem >= 1 : currentitem >= 1; }

void complete_text(std::int16_t index) {
    if (is_live_object(info) && obj_kind(info) == ok_text) cumstgs(index);
}

// The handle and pivot of the object in `info`.
void object_handle_pivot(double* hx, double* hy, double* px, double* py) {
    // Handle and pivot are offsets added to the reference point: ref (10, 20) with handle offset
    // (2, -1) gives the handle at (12, 19).
    const double rx = rec_f64(info, obj::ref_x), ry = rec_f64(info, obj::ref_y);
    double hdx = 0, hdy = 0, pdx = 0, pdy = 0;
    new_handle(info, 0, &hdx, &hdy);
    new_pivot(info, 0, &pdx, &pdy);
    *hx = rx + hdx;
    *hy = ry + hdy;
    *px = rx + pdx;
    *py = ry + pdy;
}

// The group takes its handle and pivot from its first member, held in `info`:
// the handle is the member's reference point itself.
void group_from_member(std::int16_t index) {
    double hx = 0, hy = 0, px = 0, py = 0;
    object_handle_pivot(&hx, &hy, &px, &py);
    groupitem = index;
    // Unlike the single-object case, the group handle is the reference point with no offset added.
    ghandx = rec_f64(info, obj::ref_x);
    ghandy = rec_f64(info, obj::ref_y);
    gpivotx = px;
    gpivoty = py;
    set_oghandle(ghandx, ghandy);
    set_ogpivot(gpivotx, gpivoty);
}

void show_markers_at_stored() {
    double x = 0, y = 0;
    get_oghandle(&x, &y);
    // Goes through `change_hp` so the markers are painted, not only stored.
    change_hp(0, x, y);
    get_ogpivot(&x, &y);
    change_hp(1, x, y);
}

plat::Rect marker_rect(double x, double y) {
    world_screen(&x, &y);
    // Screen x is made relative to the viewport's left edge and y is flipped from its top. A point
    // at (100.7, 50.2) gives top 47, left 97, bottom 53 and right 103 after truncation.
    const double px = x - viewport.xl, py = viewport.yt - y;
    auto t = [](double v) { return static_cast<std::int16_t>(std::trunc(v)); };
    return plat::Rect{t(py - 3), t(px - 3), t(py + 3), t(px + 3)};
}

// Draws (on) or erases one marker in the window, clipped to the drawing area.
void marker(const plat::Rect& r, bool oval, std::int16_t on) {
    // Erasing is allowed with no selection, so markers can still be removed after `nullohp` clears
    // `currentitem`.
    if (on && !has_selection()) return;
    plat::Window* window = whichdrawWindow();
    if (!window || !drawCWindow) return;
    plat::PortSaver saver(drawCWindow);
    cur_stop();
    const plat::PenState pen = drawCWindow->pen_state();
    const plat::RGBColor fore = drawCWindow->fore_color();
    drawCWindow->set_clip(drawRect);
    if (on) {
        drawCWindow->pen_normal();
        const std::int16_t c = marker_colour();
        drawCWindow->set_fore_color(dravColors[c >= 0 && c < colour_count ? c : colour_black]);
        // Marks the marker's area as valid, so a pending update does not repaint over it.
        plat::validate_rect(window, r);
        if (oval)
            drawCWindow->paint_oval(r);
        else
            drawCWindow->paint_rect(r);
    } else if (myCGrafPtr) {
        // What lies under the marker comes back from the offscreen copy,
        // which never holds the markers: a blank square would cut the lines
        // there until the next update, and an update is not always coming.
        const plat::Rect from{static_cast<std::int16_t>(r.top - drawRect.top),
                              static_cast<std::int16_t>(r.left - drawRect.left),
                              static_cast<std::int16_t>(r.bottom - drawRect.top),
                              static_cast<std::int16_t>(r.right - drawRect.left)};
        // The offscreen copy's origin sits at `drawRect`'s top-left corner, so window coordinates
        // are shifted by that corner.
        plat::copy_bits(*myCGrafPtr, *drawCWindow, from, r, plat::srcCopy);
    } else {
        // Without an offscreen copy, the square is blanked and invalidated so the next update
        // repaints what lay beneath.
        drawCWindow->erase_rect(r);
        plat::invalidate_rect(window, r);
    }
    // The clip goes back to the whole port, not to whatever clip was set before.
    drawCWindow->set_clip(drawCWindow->port_rect());
    drawCWindow->set_pen_state(pen);
    drawCWindow->set_fore_color(fore);
    cur_go();
}

}  // namespace

int ohp_isnull() { return currentitem < 1 ? 1 : 0; }
int ghp_isnull() { return groupitem < 1 ? 1 : 0; }

void get_oghandle(double* x, double* y) {
    *x = macgroup ? ghandx : ohandx;
    *y = macgroup ? ghandy : ohandy;
}

void get_ogpivot(double* x, double* y) {
    *x = macgroup ? gpivotx : pivotx;
    *y = macgroup ? gpivoty : pivoty;
}

void set_oghandle(double x, double y) {
    (macgroup ? ghandx : ohandx) = x;
    (macgroup ? ghandy : ohandy) = y;
    // `handRect` is shared by both sets, so it always follows the last position set.
    handRect = marker_rect(x, y);
}

void set_ogpivot(double x, double y) {
    (macgroup ? gpivotx : pivotx) = x;
    (macgroup ? gpivoty : pivoty) = y;
    pivotRect = marker_rect(x, y);
}

void show_oghandle(std::int16_t on) { marker(handRect, false, on); }
void show_ogpivot(std::int16_t on) { marker(pivotRect, true, on); }

// A `which` of 0 moves the handle and any other value moves the pivot. With no selection nothing
// is stored or drawn.
void change_hp(std::int16_t which, double x, double y) {
    if (!has_selection()) return;
    const plat::Rect old = which ? pivotRect : handRect;
    if (which)
        set_ogpivot(x, y);
    else
        set_oghandle(x, y);
    const plat::Rect now = which ? pivotRect : handRect;
    // An unchanged marker is drawn over itself, without a flicker.
    if (!(now == old)) marker(old, which != 0, 0);
    marker(now, which != 0, 1);
}

void nullohp() {
    // Cleared before erasing; erasing does not need a selection.
    currentitem = 0;
    show_oghandle(0);
    show_ogpivot(0);
}

void nullghp() {
    groupitem = 0;
    show_oghandle(0);
    show_ogpivot(0);
}

void setgroupitem(std::int16_t index) { groupitem = index; }

int grp_get_and_check(std::int16_t index) {
    // Besides checking, `get_info` leaves the record in `info`, which `group_from_member` and
    // `chngecolor` then read.
    if (!get_in_group(index) || index < first_object_slot || index >= number_of_objects) return 0;
    get_info(index);
    if (!is_live_object(info) || !levelok(info)) return 0;
    complete_text(index);
    return 1;
}

// A nonzero `flag` means highlight. A symbol being unhighlighted is redrawn whole rather than
// recoloured through the display list.
void chngecolor(std::int16_t index, std::int16_t colour, std::int16_t flag) {
    // A record held back is not on screen yet: a highlight waits for its
    // drawing, and its own colour comes with it.
    if (drawing_held(index)) {
        // An unhighlight of a held record has nothing on screen to change.
        if (!flag) return;
        draw_held();
    }
    if (obj_kind(info) == ok_symbol && !flag) {
        show(mode_draw, &info);
    } else if (listavail()) {
        colorseg(index, colour);
        showseg(mode_draw, index);
    } else {
        show(mode_draw, &info);
    }
    setvalidrect(whichdrawWindow(), drawRect, 0);
}

void showonoff(std::int16_t index, std::int16_t on) {
    // `okindx` may rewrite the index it is given, so a copy is passed and `index` stays untouched.
    std::int16_t copy = index;
    if (!okindx(&copy)) return;
    const std::int16_t mode = gdrawmode, pat = gdrawpat;
    cur_stop();
    get_info(copy);
    complete_text(copy);
    if (on) {
        setdrawmode(mode_draw);
        setdrawpat(0);
        chngecolor(copy, highlight(), 1);
        if (!macgroup) {
            // Reselecting the same object redraws the markers at their stored positions, keeping
            // any positions moved since by `change_hp`.
            if (currentitem >= 1 && currentitem == copy) {
                show_markers_at_stored();
            } else {
                currentitem = copy;
                double hx = 0, hy = 0, px = 0, py = 0;
                object_handle_pivot(&hx, &hy, &px, &py);
                change_hp(0, hx, hy);
                change_hp(1, px, py);
            }
        } else if (groupitem < 1 && grp_get_and_check(copy)) {
            group_from_member(copy);
            show_markers_at_stored();
        }
    } else {
        chngecolor(copy, static_cast<std::int16_t>(obj_colour(info)), 0);
        show_oghandle(0);
        show_ogpivot(0);
    }
    setdrawmode(mode);
    setdrawpat(pat);
    cur_go();
}

namespace {

// Named: a live, pickable object that index itself names is taken as it is,
// even when nothing is drawn in the window (okindx refuses every index then).
void show_current(std::int16_t index, bool named) {
    plat::PortSaver saver;
    cur_stop();
    // The previous current object is returned to its own colour, but only when its first record
    // word has the flag tested here.
    if (!macgroup && currentitem >= 1 && currentitem != index && currentitem < number_of_objects) {
        get_info(currentitem);
        if (rec_word0(info) & 32) {
            complete_text(currentitem);
            chngecolor(currentitem, static_cast<std::int16_t>(obj_colour(info)), 0);
        }
    }
    std::int16_t copy = index;
    // A named index that passes `o_k` skips `okindx`, which would otherwise refuse it when nothing
    // is drawn.
    const bool pickable = named && index >= first_object_slot && index < number_of_objects && o_k(index);
    if (pickable || okindx(&copy)) {
        get_info(copy);
        complete_text(copy);
        const std::int16_t mode = gdrawmode, pat = gdrawpat;
        setdrawmode(mode_draw);
        setdrawpat(0);
        chngecolor(copy, highlight(), 1);
        setdrawmode(mode);
        setdrawpat(pat);
        if (!macgroup && copy != currentitem) {
            currentitem = copy;
            double hx = 0, hy = 0, px = 0, py = 0;
            object_handle_pivot(&hx, &hy, &px, &py);
            change_hp(0, hx, hy);
            change_hp(1, px, py);
        } else if (!macgroup) {
            currentitem = copy;
            show_markers_at_stored();
        } else {
            if (groupitem < 1 && grp_get_and_check(copy)) group_from_member(copy);
            show_markers_at_stored();
        }
    } else {
        show_oghandle(0);
        show_ogpivot(0);
    }
    cur_go();
}

}  // namespace

void showcurrent(std::int16_t index) { show_current(index, false); }

void makecurrent(std::int16_t index) { show_current(index, true); }

void showgroup(std::int16_t on) {
    plat::PortSaver saver(drawCWindow ? drawCWindow : plat::current_port());
    const std::int16_t mode = gdrawmode, pat = gdrawpat;
    if (on) {
        setdrawmode(mode_draw);
        setdrawpat(0);
    }
    // Each slot is checked in turn; `grp_get_and_check` loads `info` for that slot, so
    // `chngecolor` and `obj_colour` refer to `n`.
    for (int i = first_object_slot; i < number_of_objects; ++i) {
        const auto n = static_cast<std::int16_t>(i);
        if (!grp_get_and_check(n)) continue;
        if (on) {
            // The first valid member supplies the group's handle and pivot.
            if (groupitem < 1) group_from_member(n);
            chngecolor(n, highlight(), 1);
        } else {
            chngecolor(n, static_cast<std::int16_t>(obj_colour(info)), 0);
        }
    }
    setdrawmode(mode);
    setdrawpat(pat);
    if (on) {
        show_markers_at_stored();
    } else {
        show_ogpivot(0);
        show_oghandle(0);
    }
    okindx(&indx);
}

void showobjonly(std::int16_t index, std::int16_t on) {
    std::int16_t copy = index;
    if (!okindx(&copy)) return;
    const std::int16_t mode = gdrawmode, pat = gdrawpat;
    cur_stop();
    get_info(copy);
    complete_text(copy);
    if (on) {
        setdrawmode(mode_draw);
        setdrawpat(0);
        chngecolor(copy, highlight(), 1);
    } else {
        chngecolor(copy, static_cast<std::int16_t>(obj_colour(info)), 0);
    }
    setdrawmode(mode);
    setdrawpat(pat);
    cur_go();
}

void macshow(std::int16_t mode, std::int16_t index) {
    // Indices outside the object slots are ignored.
    if (index < first_object_slot || index >= number_of_objects) return;
    get_info(index);
    if (mode == mode_draw) {
        show(mode_draw, &info);
        // After drawing, a member of the current group is highlighted again.
        if (macgroup && grp_get_and_check(index)) showonoff(index, 1);
    } else if (mode == mode_erase) {
        show_oghandle(0);
        show_ogpivot(0);
        show(mode_erase, &info);
    }
}

// Registers these functions with the store layer, which reaches the display through them.
void install_selection_hooks() {
    SelectionDisplay d;
    d.showonoff = showonoff;
    d.showcurrent = showcurrent;
    d.nullohp = nullohp;
    d.nullghp = nullghp;
    d.get_oghandle = get_oghandle;
    set_selection_display(d);
}

}  // namespace drav
