#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/messages.h"
#include "dialogs/common/dialog_helpers.h"
#include "api/api_calls.h"
#include "modules/lib/dim_text.h"
#include "modules/lib/module_dialogs.h"
#include "modules/lib/module_event.h"
#include "modules/lib/module_menus.h"
#include "modules/lib/undo_file.h"
#include "modules/modules.h"
#include "platform/ui/dialogs.h"

namespace drav {

namespace {

constexpr int align_dialog_id = 5300;
constexpr int picture_item = 3, first_radio = 4, last_radio = 8, box_y_centres = 9, box_x_centres = 10;
constexpr int picture_base = 5297;  // plus the radio item
constexpr int picture_centres = 5303, picture_y_centres = 5306, picture_x_centres = 5307;
constexpr std::int16_t mech_align_item = 12, arch_align_item = 11;
constexpr int record_bytes = 128;
constexpr int bezier_steps = 40;

enum Mode { m_left = 4, m_right = 5, m_centres = 6, m_tops = 7, m_bottoms = 8, m_y_centres = 9, m_x_centres = 10 };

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

namespace {

struct Box {
    double xmin, xmax, ymin, ymax;
};

// The extent an object is aligned by: a line's two ends, the turned box of
// a rectangle, text or symbol, a curve's points, the full circle of a
// circle, arc or polygon about its centre; other kinds their reference
// point alone.
Box object_box(std::int16_t index) {
    std::int16_t type = 0;
    double ix = 0, iy = 0, r = 0;
    api_getobj_type(index, &type);
    api_getobj_initx(index, &ix);
    api_getobj_inity(index, &iy);
    api_getobj_rotation(index, &r);
    Box b{ix, ix, iy, iy};
    switch (type) {
    case api_type_line: {
        double fx = 0, fy = 0;
        api_getline_finx(index, &fx);
        api_getline_finy(index, &fy);
        b = {std::min(ix, fx), std::max(ix, fx), std::min(iy, fy), std::max(iy, fy)};
        break;
    }
    case api_type_rect:
    case api_type_text:
    case api_type_symbol: {
        double w = 0, h = 0;
        unsigned char rec[record_bytes];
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
        b = {min4(&cx[0], &cx[1], &cx[2], &cx[3]), max4(&cx[0], &cx[1], &cx[2], &cx[3]),
             min4(&cy[0], &cy[1], &cy[2], &cy[3]), max4(&cy[0], &cy[1], &cy[2], &cy[3])};
        break;
    }
    case api_type_bezier: getBezierLimits(index, &b.xmin, &b.xmax, &b.ymin, &b.ymax); break;
    case api_type_circle:
    case api_type_arc:
    case api_type_polygon: {
        double radius = 0;
        if (type == api_type_circle) api_getcircle_radius(index, &radius);
        if (type == api_type_arc) api_getarc_radius(index, &radius);
        if (type == api_type_polygon) api_getpolygon_radius(index, &radius);
        b = {ix - radius, ix + radius, iy - radius, iy + radius};
        break;
    }
    default:
        break;
    }
    return b;
}

// How far the mode moves a box so that its chosen edge or centre lies on
// the picked point; only along the axes the mode moves in.
void box_move(const Box& b, std::int16_t mode, double x, double y, double* mx, double* my) {
    *mx = *my = 0;
    if (mode == m_left) *mx = x - b.xmin;
    if (mode == m_right) *mx = x - b.xmax;
    if (mode == m_x_centres || mode == m_centres) *mx = x - (b.xmin + (b.xmax - b.xmin) * 0.5);
    if (mode == m_bottoms) *my = y - b.ymin;
    if (mode == m_tops) *my = y - b.ymax;
    if (mode == m_y_centres || mode == m_centres) *my = y - (b.ymin + (b.ymax - b.ymin) * 0.5);
}

// Moves the object by (mx, my), its old place into the undo file.
void move_by(std::int16_t index, double mx, double my, std::int16_t ref) {
    double ix = 0, iy = 0;
    api_getobj_initx(index, &ix);
    api_getobj_inity(index, &iy);
    api_show_object(2, index);
    api_showobj_pivotpoint(2);
    api_showobj_handlepoint(2);
    saveChanges(undo_moved, index, ix, iy, 0, 0, 0, 0, nullptr, ref);
    api_translate_absolute(index, ix + mx, iy + my);
    api_show_object(1, index);
    api_set_selobj(index);
}

bool listed(const std::int16_t* list, std::int16_t i) {
    for (int k = 1; k <= list[0]; ++k)
        if (list[k] == i) return true;
    return false;
}

// A symbol of the library feature control frames are built from, and its
// number there.
bool frame_library_symbol(std::int16_t i, std::int16_t* number) {
    std::int16_t type = 0;
    if (!api_getobj_type(i, &type) || type != api_type_symbol) return false;
    char lib[256] = {}, frames[256] = {};
    api_getsymbol_libname(i, lib);
    GetMyLocalCString(frames, 5500, 7);
    return std::strcmp(lib, frames) == 0 && api_getsymbol_libnumber(i, number);
}

// The diameter mark and the material modifiers sit inside a frame; every
// other symbol of the library heads a frame or a datum of its own.
bool inside_frame(std::int16_t number) { return (number >= 14 && number <= 16) || number == 18; }

// How many records from `first` on move as one: a dimension with its own
// texts stored after it (a note typed after it is none of them), a frame's
// head symbol with the texts, lines, marks and modifiers after it that are
// selected with it; else 1.
int piece_length(std::int16_t first, const std::int16_t* list) {
    std::int16_t type = 0, number = 0;
    api_getobj_type(first, &type);
    int n = 1;
    if (type == api_type_lindim || type == api_type_angdim) return 1 + dim_own_texts(first);
    if (!frame_library_symbol(first, &number) || inside_frame(number)) return 1;
    // The frame's rows stand as high as its head; its pieces lie on them,
    // right of the head's left side.
    const Box head = object_box(first);
    const double m = 0.25 * (head.ymax - head.ymin);
    for (;; ++n) {
        const auto i = static_cast<std::int16_t>(first + n);
        std::int16_t t = 0;
        if (!listed(list, i) || !api_getobj_type(i, &t)) break;
        if (t == api_type_symbol ? !(frame_library_symbol(i, &number) && inside_frame(number))
                                 : t != api_type_text && t != api_type_line)
            break;
        const Box o = object_box(i);
        if (o.ymin < head.ymin - m || o.ymax > head.ymax + m || o.xmin < head.xmin - m) break;
    }
    return n;
}

// Aligns the piece of n records from first: a dimension by its reference
// point, a frame by the extent of all its pieces; every record of it moves
// alike.
void align_piece(std::int16_t first, int n, std::int16_t mode, double x, double y, std::int16_t ref) {
    std::int16_t type = 0;
    api_getobj_type(first, &type);
    Box b = object_box(first);
    if (type != api_type_lindim && type != api_type_angdim)
        for (int k = 1; k < n; ++k) {
            const Box o = object_box(static_cast<std::int16_t>(first + k));
            b = {std::min(b.xmin, o.xmin), std::max(b.xmax, o.xmax), std::min(b.ymin, o.ymin),
                 std::max(b.ymax, o.ymax)};
        }
    double mx = 0, my = 0;
    box_move(b, mode, x, y, &mx, &my);
    for (int k = 0; k < n; ++k) move_by(static_cast<std::int16_t>(first + k), mx, my, ref);
}

}  // namespace

void calcOffset(std::int16_t index, std::int16_t mode, double x, double y, std::int16_t ref) {
    double mx = 0, my = 0;
    box_move(object_box(index), mode, x, y, &mx, &my);
    move_by(index, mx, my, ref);
}

void align_members(const std::int16_t* list, std::int16_t mode, double x, double y, std::int16_t ref) {
    // A dimension's texts and a frame's pieces keep their places on it.
    std::vector<std::int16_t> moved;
    for (int i = 1; i <= list[0]; ++i) {
        if (std::find(moved.begin(), moved.end(), list[i]) != moved.end()) continue;
        const int n = piece_length(list[i], list);
        align_piece(list[i], n, mode, x, y, ref);
        for (int k = 0; k < n; ++k) moved.push_back(static_cast<std::int16_t>(list[i] + k));
    }
}

namespace {

// The mode chosen in the dialog; 0 after Cancel.
std::int16_t choose_mode() {
    DialogPtr dialog = open_dialog(align_dialog_id);
    if (!dialog) return 0;
    api_center_dialog(dialog);
    int radio = first_radio;
    std::int16_t mode = m_left;
    setvalue(dialog, first_radio, 1);
    hide_ditem_range(dialog, box_y_centres, box_x_centres);
    showMyPicture(dialog, picture_base + first_radio);
    plat::show_dialog(dialog);
    std::int16_t item = 0;
    while (item != 1 && item != 2) {
        plat::modal_dialog(dialog, nullptr, &item);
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
    if (DoAlign(text) == 1) enableMenuItem(menu, module_undo_item, text);
}

}  // namespace

std::int16_t DoAlign(unsigned char* undoText) {
    std::int16_t* list = nullptr;
    api_get_group(&list);
    if (!list || list[0] < 1) {
        if (list) api_free_memory(list);
        errorMsg(5302, 1);
        api_clear_message();
        return 0;
    }
    api_set_groupmode(1);
    std::int16_t result = 0;
    const std::int16_t mode = choose_mode();
    api_clear_message();
    if (mode) {
        api_print_message(5300, 1);
        double x = 0, y = 0;
        if (api_trackmouse(&x, &y, 1, nullptr, 0) == 0) {
            std::int16_t ref = -1;
            createUndoFile(&ref);
            api_set_watch(1);
            align_members(list, mode, x, y, ref);
            api_set_watch(0);
            // Without its records the undo item must not be offered.
            if (ref > 0) GetMyLocalPascalString(undoText, 5301, 2);
            closeUndoFile(&ref);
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
