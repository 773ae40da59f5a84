/*
 * Lines up each object of the selection group on a point picked with the mouse. DoAlign takes the
 * group, gets a mode from choose_mode's dialog, tracks the mouse for the target point, opens an
 * undo file and calls calcOffset for each member in turn. calcOffset finds, by object type, the
 * offset from the object's reference point to the edge or centre being aligned. It then writes the
 * old position to the undo file and moves the reference point so that the edge or centre lands on
 * the picked x or y. AlignObjMain answers only menu events, and only for the align item of the
 * mechanical or architectural module menu.
 */
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/messages.h"
#include "dialogs/common/dialog_helpers.h"
#include "extension/api/api_calls.h"
#include "extension/modules/lib/module_dialogs.h"
#include "extension/modules/lib/module_event.h"
#include "extension/modules/lib/module_menus.h"
#include "extension/modules/lib/undo_file.h"
#include "extension/modules/modules.h"
#include "platform/ui/dialogs.h"

namespace drav {

namespace {

constexpr int align_dialog_id = 5300;
constexpr int picture_item = 3, first_radio = 4, last_radio = 8, box_y_centres = 9, box_x_centres = 10;
// Radio items 4 to 8 show pictures 5301 to 5305; the centre pictures use their own ids.
constexpr int picture_base = 5297;  // plus the radio item
constexpr int picture_centres = 5303, picture_y_centres = 5306, picture_x_centres = 5307;
constexpr std::int16_t mech_align_item = 12, arch_align_item = 11;
// Every record offset read here ends within these 128 bytes; the Bezier's last value, at 120,
// fills the final 8.
constexpr int record_bytes = 128;
// With 40 steps the curve is sampled at t = 0.025, 0.05, … up to about 1, plus the start point.
constexpr int bezier_steps = 40;

// The first five modes equal the radio item numbers, so a clicked radio item becomes the mode
// unchanged; the two single-axis centre modes take the check boxes' item numbers.
enum Mode { m_left = 4, m_right = 5, m_centres = 6, m_tops = 7, m_bottoms = 8, m_y_centres = 9, m_x_centres = 10 };

// Assembles 8 bytes most significant first and reinterprets them as an IEEE double, whatever the
// host's byte order.
double rec_f64(const unsigned char* r, int off) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | r[off + i];
    return std::bit_cast<double>(v);
}

double max4(const double* a, const double* b, const double* c, const double* d) {
    double m = *a;
    for (const double* v : {b, c, d})
        if (*v > m) m = *v;
    return m;
}

double min4(const double* a, const double* b, const double* c, const double* d) {
    double m = *a;
    for (const double* v : {b, c, d})
        if (*v < m) m = *v;
    return m;
}

int string_length(const char* s) { return static_cast<int>(std::strlen(s)); }

// The centre check boxes exist only for the centres radio; picking it clears both, which
// choose_mode reads as aligning both centres.
void show_or_hide(DialogPtr dialog, int item) {
    if (item == m_centres) {
        setvalue(dialog, box_y_centres, 0);
        setvalue(dialog, box_x_centres, 0);
        show_ditem_range(dialog, box_y_centres, box_x_centres);
    } else {
        hide_ditem_range(dialog, box_y_centres, box_x_centres);
    }
}

void showMyPicture(DialogPtr dialog, int id) { set_picture_item(dialog, picture_item, id); }

}  // namespace

// The start point is the object's init point; the record's pairs at 80, 96 and 112 are added to it
// to give the second, third and fourth cubic points. The box covers only the sampled points, so a
// curve extreme between two samples may lie slightly outside it. When the record cannot be read,
// the four outputs are left untouched.
void getBezierLimits(std::int16_t index, double* xmin, double* xmax, double* ymin, double* ymax) {
    unsigned char r[record_bytes];
    if (!api_get_objrecord(index, r)) return;
    double x0 = 0, y0 = 0;
    api_getobj_initx(index, &x0);
    api_getobj_inity(index, &y0);
    const double x1 = x0 + rec_f64(r, 80), y1 = y0 + rec_f64(r, 88);
    const double x2 = x0 + rec_f64(r, 96), y2 = y0 + rec_f64(r, 104);
    const double x3 = x0 + rec_f64(r, 112), y3 = y0 + rec_f64(r, 120);
    *xmin = *xmax = x0;
    *ymin = *ymax = y0;
    double t = 0;
    for (int i = 0; i < bezier_steps; ++i) {
        t += 1.0 / bezier_steps;
        const double u = 1 - t;
        const double x = u * u * u * x0 + 3 * t * u * u * x1 + 3 * t * t * u * x2 + t * t * t * x3;
        const double y = u * u * u * y0 + 3 * t * u * u * y1 + 3 * t * t * u * y2 + t * t * t * y3;
        if (x < *xmin) *xmin = x;
        if (x > *xmax) *xmax = x;
        if (y < *ymin) *ymin = y;
        if (y > *ymax) *ymax = y;
    }
}

// dx and dy are chosen so that placing the reference point at x + dx (or y + dy) puts the chosen
// edge or centre on the picked coordinate. For example, a line from x 2 to x 5 aligned right gets
// dx = -3, so its start goes to x - 3 and its end to x. Any type not handled below, such as an
// ellipse or a point, is aligned by its reference point alone.
void calcOffset(std::int16_t index, std::int16_t mode, double x, double y, std::int16_t ref) {
    std::int16_t type = 0;
    double ix = 0, iy = 0, r = 0;
    api_getobj_type(index, &type);
    api_getobj_initx(index, &ix);
    api_getobj_inity(index, &iy);
    api_getobj_rotation(index, &r);
    double dx = 0, dy = 0;
    bool boxed = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    switch (type) {
    case api_type_line: {
        double fx = 0, fy = 0;
        api_getline_finx(index, &fx);
        api_getline_finy(index, &fy);
        if (mode == m_left && fx < ix) dx = ix - fx;
        if (mode == m_right && fx > ix) dx = ix - fx;
        if (mode == m_bottoms && fy < iy) dy = iy - fy;
        if (mode == m_tops && fy > iy) dy = iy - fy;
        // Halving the span puts the midpoint on the target: with ix 2 and fx 6, dx is -2, so the
        // ends land at x - 2 and x + 2.
        if (mode == m_x_centres || mode == m_centres) dx = (ix - fx) * 0.5;
        if (mode == m_y_centres || mode == m_centres) dy = (iy - fy) * 0.5;
        break;
    }
    case api_type_rect:
    case api_type_text:
    case api_type_symbol: {
        double w = 0, h = 0;
        unsigned char rec[record_bytes];
        // If the record cannot be read, w and h stay 0 and the box shrinks to the reference point.
        if (type == api_type_rect && api_get_objrecord(index, rec)) {
            w = rec_f64(rec, 80);
            h = rec_f64(rec, 88);
        } else if (type == api_type_symbol && api_get_objrecord(index, rec)) {
            w = rec_f64(rec, 92);
            h = rec_f64(rec, 100);
        } else if (type == api_type_text) {
            char text[256] = {};
            api_gettext_width(index, &w);
            api_gettext_height(index, &h);
            api_gettext_string(index, text);
            // Characters lie 1.5 widths apart; the last one is a width wide.
            w *= 1.5 * string_length(text) - 0.5;
        }
        // The box is built from the four corners of the width-by-height rectangle after rotating
        // it about the reference point by the object's rotation.
        double cx[4], cy[4];
        cx[0] = ix;
        cy[0] = iy;
        api_rotcoor(w, 0, r, &cx[1], &cy[1]);
        api_rotcoor(w, h, r, &cx[2], &cy[2]);
        api_rotcoor(0, h, r, &cx[3], &cy[3]);
        for (int i = 1; i < 4; ++i) {
            cx[i] += ix;
            cy[i] += iy;
        }
        xmin = min4(&cx[0], &cx[1], &cx[2], &cx[3]);
        xmax = max4(&cx[0], &cx[1], &cx[2], &cx[3]);
        ymin = min4(&cy[0], &cy[1], &cy[2], &cy[3]);
        ymax = max4(&cy[0], &cy[1], &cy[2], &cy[3]);
        boxed = true;
        break;
    }
    case api_type_bezier:
        getBezierLimits(index, &xmin, &xmax, &ymin, &ymax);
        boxed = true;
        break;
    case api_type_circle:
    case api_type_arc:
    case api_type_polygon: {
        double radius = 0;
        if (type == api_type_circle) api_getcircle_radius(index, &radius);
        if (type == api_type_arc) api_getarc_radius(index, &radius);
        if (type == api_type_polygon) api_getpolygon_radius(index, &radius);
        // The reference point is taken as the centre, so left alignment puts the centre one radius
        // right of x. An arc is aligned by its whole circle, not by the part that is drawn.
        dx = radius;
        if (mode == m_right) dx = -radius;
        if (mode == m_x_centres || mode == m_centres) dx = 0;
        if (mode == m_tops) dy = -radius;
        if (mode == m_bottoms) dy = radius;
        break;
    }
    default:
        break;
    }
    // For a box, an edge is moved only when it lies beyond the reference point; otherwise dx or dy
    // stays 0 and the reference point itself lands on the target.
    if (boxed) {
        if (mode == m_left && xmin < ix) dx = ix - xmin;
        if (mode == m_right && xmax > ix) dx = ix - xmax;
        if (mode == m_bottoms && ymin < iy) dy = iy - ymin;
        if (mode == m_tops && ymax > iy) dy = iy - ymax;
        if (mode == m_x_centres || mode == m_centres) dx = ix - (xmin + (xmax - xmin) * 0.5);
        if (mode == m_y_centres || mode == m_centres) dy = iy - (ymin + (ymax - ymin) * 0.5);
    }
    api_show_object(2, index);
    api_showobj_pivotpoint(2);
    api_showobj_handlepoint(2);
    // The undo record must hold the position from before the move.
    saveChanges(undo_moved, index, ix, iy, 0, 0, 0, 0, nullptr, ref);
    // Horizontal modes keep the object's y, and vertical modes keep its x. Only the two-way centre
    // mode moves both.
    if (mode == m_left || mode == m_right || mode == m_x_centres)
        api_translate_absolute(index, x + dx, iy);
    else if (mode == m_centres)
        api_translate_absolute(index, x + dx, y + dy);
    else
        api_translate_absolute(index, ix, y + dy);
    api_show_object(1, index);
    api_set_selobj(index);
}

namespace {

// The mode chosen in the dialog; 0 after Cancel.
std::int16_t choose_mode() {
    DialogPtr dialog = open_dialog(align_dialog_id);
    if (!dialog) return 0;
    api_center_dialog(dialog);
    // radio tracks the button that is on, so that it can be cleared when another one is clicked.
    int radio = first_radio;
    std::int16_t mode = m_left;
    setvalue(dialog, first_radio, 1);
    hide_ditem_range(dialog, box_y_centres, box_x_centres);
    showMyPicture(dialog, picture_base + first_radio);
    plat::show_dialog(dialog);
    std::int16_t item = 0;
    while (item != 1 && item != 2) {
        plat::modal_dialog(dialog, nullptr, &item);
        // If the dialog has gone away, the result is treated as Cancel.
        if (!plat::dialog_alive(dialog)) return 0;
        if (item >= first_radio && item <= last_radio) {
            setvalue(dialog, radio, 0);
            setvalue(dialog, item, 1);
            show_or_hide(dialog, item);
            showMyPicture(dialog, picture_base + item);
            mode = item;
            radio = item;
        } else if (item == box_y_centres || item == box_x_centres) {
            markbox(dialog, item);
            const bool y_on = getvalue(dialog, box_y_centres) != 0, x_on = getvalue(dialog, box_x_centres) != 0;
            // Only one box ticked gives that axis alone; both ticked or both clear align both
            // centres.
            if (x_on && !y_on) {
                showMyPicture(dialog, picture_x_centres);
                mode = m_x_centres;
            } else if (y_on && !x_on) {
                showMyPicture(dialog, picture_y_centres);
                mode = m_y_centres;
            } else {
                showMyPicture(dialog, picture_centres);
                mode = m_centres;
            }
        }
    }
    ourdisposdialog1(dialog);
    return item == 1 ? mode : 0;
}

void doMenus(std::int16_t menu, std::int16_t item) {
    if (!((menu == mech_module_menu && item == mech_align_item) || (menu == arch_module_menu && item == arch_align_item)))
        return;
    unsigned char text[256] = {};
    // The undo item is enabled with the text DoAlign set; that text stays empty when no undo
    // records were written.
    if (DoAlign(text) == 1) enableMenuItem(menu, module_undo_item, text);
}

}  // namespace

std::int16_t DoAlign(unsigned char* undoText) {
    std::int16_t* list = nullptr;
    api_get_group(&list);
    // list[0] holds the member count and list[1] onward hold the record indexes.
    if (!list || list[0] < 1) {
        if (list) api_free_memory(list);
        errorMsg(5302, 1);
        api_clear_message();
        return 0;
    }
    // Group mode stays on through the dialog and mouse tracking; the group itself is put back from
    // the list on every path after this point.
    api_set_groupmode(1);
    std::int16_t result = 0;
    const std::int16_t mode = choose_mode();
    api_clear_message();
    if (mode) {
        api_print_message(5300, 1);
        double x = 0, y = 0;
        // Only a zero result from tracking counts as a picked point; anything else ends the
        // command without moving objects.
        if (api_trackmouse(&x, &y, 1, nullptr, 0) == 0) {
            std::int16_t ref = -1;
            createUndoFile(&ref);
            api_set_watch(1);
            for (int i = 1; i <= list[0]; ++i) calcOffset(list[i], mode, x, y, ref);
            api_set_watch(0);
            // Without its records the undo item must not be offered.
            if (ref > 0) GetMyLocalPascalString(undoText, 5301, 2);
            closeUndoFile(&ref);
            // The command reports success even when the undo file could not be written.
            result = 1;
        }
    }
    api_set_group(list);
    api_free_memory(list);
    api_clear_message();
    return result;
}

void AlignObjMain(CustomEventRec* event) {
    const ModuleEvent e = read_module_event(event);
    if (e.code == ev_menu) doMenus(e.a, e.b);
}

}  // namespace drav
