/*
 * Stretches drawn objects that straddle a dragged fence, and sets a linear dimension to a typed
 * length by stretching the same way. AssocMain creates the shared fence band at startup, frees it
 * at shutdown, and routes the two module menus' items to AssociativeStretch, AssociativeEdit or
 * EditDimension. Both stretch entries run associativeDim: dragRect rubber-bands the fence through
 * rectProc, then two picked points or associativeEdit's computed end move give the displacement,
 * trimmed by the axis lock. stretch_object then handles each object of the group or the whole
 * drawing, writing an undo record before it changes it. The undo item's text is set only when the
 * undo file was opened with a reference.
 */
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/messages.h"
#include "api/api_calls.h"
#include "modules/lib/dim_text.h"
#include "modules/lib/module_dialogs.h"
#include "modules/lib/module_event.h"
#include "modules/lib/module_menus.h"
#include "modules/lib/record_fields.h"
#include "modules/lib/undo_file.h"
#include "modules/modules.h"

namespace drav {

namespace {

// Item numbers of the same three commands in the mechanical and architectural menus; the
// architectural ones sit one lower, so doMenus tests the menu and the item together.
constexpr std::int16_t mech_stretch_item = 13, mech_edit_item = 14, mech_editdim_item = 15;
constexpr std::int16_t arch_stretch_item = 12, arch_edit_item = 13, arch_editdim_item = 14;
constexpr unsigned char key_escape = 27;
// Below this a stretched object has no extent left.
constexpr double degenerate = 1e-7;

// The rubber-band rectangle while a fence is dragged.
struct FenceBand {
    // The band's object index, and the last cursor position drawn, which lets rectProc skip
    // redrawing while the cursor stands still.
    std::int16_t rect = 0;
    double last_x = 0, last_y = 0;
};
// Allocated once by doOpen and freed by doClose; dragRect and rectProc do nothing without it.
FenceBand* g_band = nullptr;

double max(const double* a, const double* b) { return *a > *b ? *a : *b; }
double min(const double* a, const double* b) { return *a < *b ? *a : *b; }

// Inclusive bounds that assume xl <= xr and yb <= yt; every Fence here is built through min and
// max so the corners may be picked in any order.
struct Fence {
    double xl, xr, yb, yt;
    bool inside(double x, double y) const { return x >= xl && x <= xr && y >= yb && y <= yt; }
};

bool pointInside(double x, double y, double x1, double x2, double y1, double y2) {
    return Fence{min(&x1, &x2), max(&x1, &x2), min(&y1, &y2), max(&y1, &y2)}.inside(x, y);
}

// The tracking data is 32 bits, too few for the block's address: the
// block is the module's own, found without it.
int rectProc(double* x, double* y, unsigned char key, std::int32_t /*memory*/) {
    // Escape returns 2, which the tracking call passes back, so dragRect's caller sees a nonzero
    // result and gives up.
    if (key == key_escape) return 2;
    if (!g_band || (*x == g_band->last_x && *y == g_band->last_y)) return 0;
    unsigned char r[module_record_bytes];
    api_show_object(3, g_band->rect);
    if (api_get_objrecord(g_band->rect, r)) {
        // Width and height are the cursor minus the band's fixed corner, so the first pick stays
        // put and the opposite corner follows the cursor; a cursor left of or below it gives
        // negative sizes.
        put_f64(r, mrec::rect_w, *x - get_f64(r, mrec::ref_x));
        put_f64(r, mrec::rect_h, *y - get_f64(r, mrec::ref_y));
        api_set_objrecord(g_band->rect, r);
    }
    api_show_object(3, g_band->rect);
    g_band->last_x = *x;
    g_band->last_y = *y;
    return 0;
}

// 0 when both corners were picked.
int dragRect(double* x1, double* y1, double* x2, double* y2, std::int16_t snap) {
    api_clear_message();
    api_print_message(5400, 1);
    // A nonzero result from the first pick is treated as cancel, and 1 is returned before any band
    // exists.
    if (api_trackmouse(x1, y1, snap, nullptr, 0) != 0) {
        api_clear_message();
        return 1;
    }
    // A band a thousandth of the view wide, whatever the corner's place:
    // a band scaled from the corner is flat on an axis and refused.
    double xl = 0, xr = 0, yb = 0, yt = 0;
    api_get_hwindow(&xl, &xr, &yb, &yt);
    // Example: a view 0 to 500 wide gives a step of 0.5, so the band starts 0.5 by 0.5 at the
    // first corner.
    const double step = (xr - xl) / 1000;
    const std::int16_t rect = api_addrect1(*x1, *y1, *x1 + step, *y1 + step);
    // Without a band object or the shared block, the rectangle is removed again so no stray object
    // stays in the drawing.
    if (!rect || !g_band) {
        if (rect) api_delobj(rect);
        api_clear_message();
        return 1;
    }
    api_print_message(5400, 2);
    *g_band = FenceBand{rect, 0, 0};
    api_show_object(2, rect);
    // The second corner is tracked with rectProc redrawing the band; its result is what dragRect
    // returns.
    const int result = api_trackmouse(x2, y2, snap, rectProc, 0);
    api_show_object(2, rect);
    api_delobj(rect);
    // The band is deleted, so its index is cleared from the shared block.
    g_band->rect = 0;
    api_clear_message();
    return result;
}

// The cursor is turned off before the message from table 5402 is shown.
void hidden_message(std::int16_t index) {
    api_cursoroff();
    errorMsg(5402, index);
}

// Sets ok to 0 when the edit ends without a displacement.
void associativeEdit(std::int16_t* ok, double x1, double x2, double y2, double y1, double* toX, double* toY,
                     double* fromX, double* fromY) {
    *ok = 0;
    // With the lock at 0, associativeDim keeps both components of the end move computed here.
    api_set_lock(0);
    api_clear_message();
    api_print_message(5400, 6);
    double px = 0, py = 0;
    if (api_trackmouse(&px, &py, 0, nullptr, 0) != 0) {
        api_clear_message();
        return;
    }
    api_clear_message();
    std::int16_t dim = 0, type = 0, before = 0;
    // A pick that hits no object is reported with message 6.
    if (!api_get_lastobj(&dim) || !api_findobj(px, py, &dim)) {
        hidden_message(6);
        return;
    }
    api_getobj_type(dim, &type);
    // Picking a dimension's number finds the text just after it; the object before is then taken
    // as the dimension itself.
    if (type == api_type_text && api_getobj_type(static_cast<std::int16_t>(dim - 1), &before) &&
        before == api_type_lindim) {
        --dim;
        type = api_type_lindim;
    }
    if (type != api_type_lindim) {
        hidden_message(5);
        return;
    }
    unsigned char r[module_record_bytes];
    if (!api_get_objrecord(dim, r)) return;
    const double sx = get_f64(r, mrec::ref_x), sy = get_f64(r, mrec::ref_y), rho = get_f64(r, mrec::rotation);
    double ex = 0, ey = 0;
    // The second end is the offset (dim_a, dim_b) turned by the dimension's rotation and added to
    // the first end.
    api_rotcoor(get_f64(r, mrec::dim_a), get_f64(r, mrec::dim_b), rho, &ex, &ey);
    ex += sx;
    ey += sy;
    const std::uint16_t bits = get_u16(r, mrec::dim_mode);
    // 0 measures the true distance, 1 the horizontal and 2 the vertical component in the
    // dimension's frame; the vertical bit wins when both are set.
    const int orientation = (bits & dim_vertical) ? 2 : (bits & dim_horizontal) ? 1 : 0;
    // The second point in the dimension's own frame.
    double fx = 0, fy = 0;
    api_rotcoor(ex - sx, ey - sy, -rho, &fx, &fy);
    fx += sx;
    fy += sy;
    const bool s_in = pointInside(sx, sy, x1, x2, y1, y2), e_in = pointInside(ex, ey, x1, x2, y1, y2);
    if (s_in && e_in) {
        hidden_message(3);
        return;
    }
    if (!s_in && !e_in) {
        hidden_message(4);
        return;
    }
    // The moving end goes along theta towards the other end.
    const double sign = s_in ? 1 : -1;
    double theta = 0, length = 0;
    // Example for the aligned case: ends (0,0) and (10,0) with only the first fenced give theta
    // towards (10,0) and length 10.
    if (orientation == 0) {
        theta = api_getangle(sign * (ex - sx), sign * (ey - sy));
        length = api_dist(sx, sy, ex, ey);
    } else if (orientation == 1) {
        // Horizontal: the direction is along the frame's x axis, 0 or 180 degrees before the
        // rotation is added, and the length is the x component only.
        theta = api_adjrot(api_getangle(sign * (fx - sx), 0) + rho);
        length = std::fabs(fx - sx);
    } else {
        theta = api_adjrot(api_getangle(0, sign * (fy - sy)) + rho);
        length = std::fabs(fy - sy);
    }
    api_cursoroff();
    char text[256] = {}, prompt[256] = {};
    my_real2str(length, text);
    GetMyLocalCString(prompt, 5400, 5);
    double v = 0;
    for (;;) {
        // Cancel leaves ok at 0; text that is not a number, or is too small, shows message 2 and
        // asks again.
        if (!ask(prompt, text)) return;
        // A length of 0 would fold the dimension onto one point.
        if (api_str2real(text, &v, 1) && std::fabs(v) > degenerate) break;
        hidden_message(2);
    }
    // Example: length 10 and typed 7 give delta 3, so the fenced end moves 3 towards the other and
    // 7 remains; typed 12 gives -2, moving it away.
    const double delta = length - std::fabs(v);
    *fromX = s_in ? sx : ex;
    *fromY = s_in ? sy : ey;
    *toX = *fromX + delta * api_get_cos(theta);
    *toY = *fromY + delta * api_get_sin(theta);
    *ok = 1;
}

void move_whole(std::int16_t index, double x, double y) {
    api_show_object(2, index);
    api_translate_absolute(index, x, y);
    api_show_object(1, index);
}

// A line or Bezier: its start and the end offset at off.
void stretch_two_ends(std::int16_t index, unsigned char* r, int off, double ex, double ey, const Fence& f,
                      double dx, double dy) {
    // The start is stored absolutely and the other end as an offset from it, in the two doubles at
    // off and off + 8.
    const double sx = get_f64(r, mrec::ref_x), sy = get_f64(r, mrec::ref_y);
    const bool s_in = f.inside(sx, sy), e_in = f.inside(ex, ey);
    if (s_in && e_in) {
        move_whole(index, sx + dx, sy + dy);
        return;
    }
    if (!s_in && !e_in) return;
    double nx = sx, ny = sy, ox = 0, oy = 0;
    // Start fenced: it moves, and the offset is taken again from the unmoved end so that end stays
    // where it was.
    if (s_in) {
        nx = sx + dx;
        ny = sy + dy;
        ox = ex - nx;
        oy = ey - ny;
    } else {
        // Only the end fenced: example, start (0,0), end (10,0), dx 2 gives offset (12,0).
        ox = ex + dx - sx;
        oy = ey + dy - sy;
    }
    // An end move that would put both ends together leaves the object as it was.
    if (std::hypot(ox, oy) < degenerate) return;
    put_f64(r, mrec::ref_x, nx);
    put_f64(r, mrec::ref_y, ny);
    put_f64(r, off, ox);
    put_f64(r, off + 8, oy);
    rewrite_object(index, r);
}

// Returns 1 when the dimension measures anew but keeps limits in place of
// its number: a limit written over with the length would be lost for good.
int stretch_dimension(std::int16_t index, unsigned char* r, const Fence& f, double dx, double dy, std::int16_t ref) {
    const double sx = get_f64(r, mrec::ref_x), sy = get_f64(r, mrec::ref_y), rho = get_f64(r, mrec::rotation);
    double ex = 0, ey = 0;
    api_rotcoor(get_f64(r, mrec::dim_a), get_f64(r, mrec::dim_b), rho, &ex, &ey);
    ex += sx;
    ey += sy;
    const bool s_in = f.inside(sx, sy), e_in = f.inside(ex, ey);
    // Only its drawn lines fenced: it measures nothing new, and laying it
    // out again would lose a typed text or a second unit and turn markers.
    if (!s_in && !e_in) return 0;
    char mode[undo_text_bytes] = {};
    dim_mode_text(get_u16(r, mrec::dim_mode), mode);
    saveChanges(undo_reshaped, index, sx, sy, get_f64(r, mrec::dim_a), get_f64(r, mrec::dim_b),
                get_f64(r, mrec::dim_gap_half), get_f64(r, mrec::dim_gap_centre), mode, ref);
    // Stays false when the new ends would coincide, so no limits count is reported for a dimension
    // left unchanged.
    bool stretched = false;
    if (s_in && e_in) {
        move_whole(index, sx + dx, sy + dy);
    } else if (s_in || e_in) {
        const double nx = s_in ? sx + dx : sx, ny = s_in ? sy + dy : sy;
        const double mx = e_in ? ex + dx : ex, my = e_in ? ey + dy : ey;
        double a = 0, b = 0;
        // The new second end goes back into the dimension's own frame, turned by minus its
        // rotation, as dim_a and dim_b are stored.
        api_rotcoor(mx - nx, my - ny, -rho, &a, &b);
        if (std::hypot(a, b) >= degenerate) {
            put_f64(r, mrec::ref_x, nx);
            put_f64(r, mrec::ref_y, ny);
            put_f64(r, mrec::dim_a, a);
            put_f64(r, mrec::dim_b, b);
            rewrite_object(index, r);
            stretched = true;
        }
    }
    // Laying the number out moves the tolerances with it: Undo needs them all.
    const int own = dim_own_texts(index);
    // Each own text follows at index + 1 up to index + own; its place, rotation and string go into
    // the undo file before any is moved.
    for (int k = 1; k <= own; ++k) {
        const auto text = static_cast<std::int16_t>(index + k);
        unsigned char t[module_record_bytes];
        if (!api_get_objrecord(text, t)) continue;
        char s[256] = {};
        api_gettext_string(text, s);
        saveChanges(undo_reshaped, text, get_f64(t, mrec::ref_x), get_f64(t, mrec::ref_y), get_f64(t, mrec::rotation),
                    0, 0, 0, s, ref);
    }
    // Without own texts there is nothing to lay out or shift.
    if (!own) return 0;
    if (s_in && e_in) {
        // Moved whole it measures what it did: its texts go along by the
        // step as they stand, wherever they were set.
        for (int k = 1; k <= own; ++k) {
            const auto text = static_cast<std::int16_t>(index + k);
            unsigned char t[module_record_bytes];
            if (!api_get_objrecord(text, t)) continue;
            put_f64(t, mrec::ref_x, get_f64(t, mrec::ref_x) + dx);
            put_f64(t, mrec::ref_y, get_f64(t, mrec::ref_y) + dy);
            rewrite_object(text, t);
        }
        return 0;
    }
    // The flag passed is 0 for a dimension with limits and 1 otherwise; the 1 returned, only when
    // the geometry changed, feeds the count that say_limits_kept reports.
    const bool limits = dim_has_limits(index);
    updateDimText(index, limits ? 0 : 1, 1);
    return limits && stretched ? 1 : 0;
}

// A rectangle as the move tool's stretch takes it: its corner and the
// opposite corner, each moved when it lies in the fence.
void stretch_rectangle(std::int16_t index, unsigned char* r, const Fence& f, double dx, double dy) {
    const double sx = get_f64(r, mrec::ref_x), sy = get_f64(r, mrec::ref_y), rot = get_f64(r, mrec::rotation);
    double ox = 0, oy = 0;
    // The opposite corner is width and height turned by the rectangle's rotation from its
    // reference corner.
    api_rotcoor(get_f64(r, mrec::rect_w), get_f64(r, mrec::rect_h), rot, &ox, &oy);
    const double ex = sx + ox, ey = sy + oy;
    const bool s_in = f.inside(sx, sy), e_in = f.inside(ex, ey);
    if (s_in && e_in) {
        move_whole(index, sx + dx, sy + dy);
        return;
    }
    if (!s_in && !e_in) return;
    const double nx = s_in ? sx + dx : sx, ny = s_in ? sy + dy : sy;
    const double mx = e_in ? ex + dx : ex, my = e_in ? ey + dy : ey;
    double w = 0, h = 0;
    // Example with rotation 0: corner (0,0), size 4 by 2, opposite corner fenced, step (1,-1)
    // gives size 5 by 1.
    api_rotcoor(mx - nx, my - ny, -rot, &w, &h);
    // A zero width or height would flatten the rectangle, so it is left unchanged.
    if (std::fabs(w) < degenerate || std::fabs(h) < degenerate) return;
    put_f64(r, mrec::ref_x, nx);
    put_f64(r, mrec::ref_y, ny);
    put_f64(r, mrec::rect_w, w);
    put_f64(r, mrec::rect_h, h);
    rewrite_object(index, r);
}

// Returns 1 for a dimension that kept its limits over a new length.
int stretch_object(std::int16_t index, const Fence& f, double dx, double dy, std::int16_t ref) {
    std::int16_t type = 0, level = 0, locked = 0;
    // Objects outside the fence, on a locked level or without a readable record count 0 and stay
    // as they are.
    if (!api_getobj_type(index, &type)) return 0;
    if (!api_fenceobj(index, f.xl, f.xr, f.yb, f.yt)) return 0;
    if (api_getobj_level(index, &level) && api_getlevellock(level, &locked) && locked) return 0;
    unsigned char r[module_record_bytes];
    if (!api_get_objrecord(index, r)) return 0;
    const double sx = get_f64(r, mrec::ref_x), sy = get_f64(r, mrec::ref_y);
    switch (type) {
    case api_type_line: {
        // The undo record holds the start and the stored offset before stretch_two_ends rewrites
        // them.
        const double a = get_f64(r, mrec::line_dx), b = get_f64(r, mrec::line_dy);
        saveChanges(undo_reshaped, index, sx, sy, a, b, 0, 0, nullptr, ref);
        stretch_two_ends(index, r, mrec::line_dx, sx + a, sy + b, f, dx, dy);
        return 0;
    }
    case api_type_bezier: {
        double ex = 0, ey = 0;
        // The Bezier's end is read as absolute coordinates, which stretch_two_ends compares with
        // the fence.
        api_getbezier_finx(index, &ex);
        api_getbezier_finy(index, &ey);
        saveChanges(undo_reshaped, index, sx, sy, get_f64(r, mrec::bez_endx), get_f64(r, mrec::bez_endy), 0, 0,
                    nullptr, ref);
        stretch_two_ends(index, r, mrec::bez_endx, ex, ey, f, dx, dy);
        return 0;
    }
    case api_type_lindim: return stretch_dimension(index, r, f, dx, dy, ref);
    case api_type_rect:
        saveChanges(undo_reshaped, index, sx, sy, get_f64(r, mrec::rect_w), get_f64(r, mrec::rect_h), 0, 0, nullptr,
                    ref);
        stretch_rectangle(index, r, f, dx, dy);
        return 0;
    case api_type_text:
        // A dimension's own texts follow their dimension.
        if (dim_owning(index)) return 0;
        break;
    default:
        break;
    }
    // What cannot be stretched moves whole only when its reference point (a
    // circle's or arc's centre, the first point an angular dimension
    // measures) is fenced: one that merely reaches into the fence would
    // leave behind what it is drawn or measured from.
    if (!f.inside(sx, sy)) return 0;
    // Recorded as a move with its old reference point before it is translated by the step.
    saveChanges(undo_moved, index, sx, sy, 0, 0, 0, 0, nullptr, ref);
    api_show_object(2, index);
    api_showobj_pivotpoint(2);
    api_showobj_handlepoint(2);
    api_translate_absolute(index, sx + dx, sy + dy);
    api_show_object(1, index);
    return 0;
}

void associativeDim(unsigned char* text, std::int16_t mode) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // snap 1 is passed to tracking; a cancelled fence ends the command before an undo file exists.
    if (dragRect(&x1, &y1, &x2, &y2, 1) != 0) return;
    std::int16_t ref = -1;
    // ref starts at -1 and stays below 1 when no undo file is opened, which decides whether the
    // undo item gets a text.
    createUndoFile(&ref);
    double fromX = 0, fromY = 0, toX = 0, toY = 0;
    // Stretch: the step is the vector from the first picked point to the second; a cancel at
    // either pick closes the undo file and stops.
    if (mode == 0) {
        api_print_message(5400, 3);
        if (api_trackmouse(&fromX, &fromY, 1, nullptr, 0) != 0) {
            api_clear_message();
            closeUndoFile(&ref);
            return;
        }
        api_print_message(5400, 4);
        if (api_trackmouse(&toX, &toY, 1, nullptr, 0) != 0) {
            api_clear_message();
            closeUndoFile(&ref);
            return;
        }
        api_clear_message();
    } else {
        std::int16_t ok = 0;
        // Edit: the corners are passed in the order associativeEdit expects, x1, x2, y2, y1.
        associativeEdit(&ok, x1, x2, y2, y1, &toX, &toY, &fromX, &fromY);
        if (!ok) {
            closeUndoFile(&ref);
            return;
        }
    }
    std::int16_t lock = 0;
    api_get_lock(&lock);
    // Lock 2 drops the x part of the step and lock 1 the y part.
    const double dx = lock == 2 ? 0 : toX - fromX, dy = lock == 1 ? 0 : toY - fromY;
    const Fence fence{min(&x1, &x2), max(&x1, &x2), min(&y1, &y2), max(&y1, &y2)};

    std::int16_t group_on = 0, last = -1;
    int limits = 0;
    api_get_groupmode(&group_on);
    api_set_watch(1);
    if (group_on) {
        std::int16_t* list = nullptr;
        api_get_group(&list);
        // The group list holds its count in list[0] and the indexes from list[1].
        for (int i = 1; list && i <= list[0]; ++i) {
            limits += stretch_object(list[i], fence, dx, dy, ref);
            last = list[i];
        }
        if (list) api_free_memory(list);
    } else {
        std::int16_t i = 0;
        // Without a group every object of the drawing is visited, first to last.
        if (api_get_firstobj(&i)) {
            do {
                limits += stretch_object(i, fence, dx, dy, ref);
                last = i;
            } while (api_get_nextobj(&i));
        }
    }
    api_set_watch(0);
    std::int16_t live = 0;
    if (last > 0 && api_getobj_valid(static_cast<std::int16_t>(last - 1), &live) && live) api_set_selobj(static_cast<std::int16_t>(last - 1));
    api_sketch_window();
    if (limits) say_limits_kept(limits);
    // Without its records the undo item must not be offered.
    if (ref > 0) GetMyLocalPascalString(text, 5401, mode == 0 ? 2 : 3);
    closeUndoFile(&ref);
}

void doOpen() {
    // Repeated startups keep the one block already made.
    if (!g_band) g_band = new FenceBand;
}

void doClose() {
    delete g_band;
    g_band = nullptr;
}

void doMenus(std::int16_t menu, std::int16_t item) {
    const bool mech = menu == mech_module_menu, arch = menu == arch_module_menu;
    if (!mech && !arch) return;
    unsigned char text[256] = {};
    // Stretch and Edit both pass the text buffer on and enable the undo item with what it holds
    // afterwards; Edit Dimension sets no undo text.
    if ((mech && item == mech_stretch_item) || (arch && item == arch_stretch_item)) {
        AssociativeStretch(text);
        enableMenuItem(menu, module_undo_item, text);
    } else if ((mech && item == mech_edit_item) || (arch && item == arch_edit_item)) {
        AssociativeEdit(text);
        enableMenuItem(menu, module_undo_item, text);
    } else if ((mech && item == mech_editdim_item) || (arch && item == arch_editdim_item)) {
        EditDimension();
    }
}

}  // namespace

void AssociativeStretch(unsigned char* undoText) {
    std::int16_t first = 0;
    // Runs only when the drawing has at least one object.
    if (api_get_firstobj(&first)) associativeDim(undoText, 0);
}

void AssociativeEdit(unsigned char* undoText) {
    std::int16_t first = 0;
    if (api_get_firstobj(&first)) associativeDim(undoText, 1);
}

void AssocMain(CustomEventRec* event) {
    // Startup, menu and shutdown events are handled; any other code is ignored.
    const ModuleEvent e = read_module_event(event);
    switch (e.code) {
    case ev_startup:
        doOpen();
        break;
    case ev_menu:
        doMenus(e.a, e.b);
        break;
    case ev_shutdown:
        doClose();
        break;
    default:
        break;
    }
}

}  // namespace drav
