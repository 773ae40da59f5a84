// Copying, deleting, undeleting and transforming one object. The transforms
// work about the selection's pivot and move its markers the way the
// interactive commands do; none of them draws.
#include <cmath>

#include "display/selection_display.h"
#include "api/api_calls.h"
#include "api/call_frame.h"
#include "store/geometry.h"
#include "store/hooks.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/symbol_library.h"
#include "store/undo.h"

namespace drav {

namespace {

enum TransOp { tr_translate = 2, tr_scale = 3, tr_rotate = 4, tr_place = 5, tr_turn_to = 6 };

constexpr double least_factor = 1e-7;

// What the selection's handle and pivot markers do; through the shell's
// changer, remembering nothing for Edit > Undo.
void move_markers(double hdx, double hdy, double pdx, double pdy) { run_hp_changer(hdx, hdy, pdx, pdy, 0); }

// p + turn(v - p, angle)
void turn_about(double px, double py, double x, double y, double angle, double* nx, double* ny) {
    double ox = 0, oy = 0;
    rotate_cr(x - px, y - py, &ox, &oy, angle);
    *nx = px + ox;
    *ny = py + oy;
}

// p + turn(scale(turn(v - p, -r)), r)
void scale_about(double px, double py, double x, double y, double r, double sx, double sy, double* nx, double* ny) {
    double ox = 0, oy = 0;
    rotate_cr(x - px, y - py, &ox, &oy, -r);
    rotate_cr(ox * sx, oy * sy, &ox, &oy, r);
    *nx = px + ox;
    *ny = py + oy;
}

// The geometry a changed record may keep: some size, and values the
// drawing reader takes back on reopening.
bool still_sound(const ObjectRec& rec) {
    ObjectRec probe = rec;
    return xobj_valid(rec) && obj_sound(probe);
}

std::int16_t xtransobj(std::int16_t index, int op, double a, double b) {
    if (!objok(index, 1)) return 0;
    const ObjectRec kept = info;
    double px = 0, py = 0, hx = 0, hy = 0;
    get_ogpivot(&px, &py);
    get_oghandle(&hx, &hy);
    const double r = rec_f64(info, obj::rotation);
    const double x = rec_f64(info, obj::ref_x), y = rec_f64(info, obj::ref_y);
    const bool usable = std::isfinite(a) && std::isfinite(b);
    if (usable) {
        switch (op) {
        case tr_translate:
            move_markers(a, b, a, b);
            get_info(index);
            change_object(r_one, r_one, r_zero, a, b, info);
            break;
        case tr_place:
            move_markers(a - x, b - y, a - x, b - y);
            get_info(index);
            set_init(a, b, info);
            break;
        case tr_scale: {
            if (std::fabs(a) <= least_factor || std::fabs(b) <= least_factor) break;
            double nx = 0, ny = 0;
            scale_about(px, py, x, y, r, a, b, &nx, &ny);
            set_init(nx, ny, info);
            change_object(a, b, r_zero, r_zero, r_zero, info);
            modified = 1;
            scale_about(px, py, hx, hy, r, a, b, &nx, &ny);
            move_markers(nx - hx, ny - hy, 0, 0);
            get_info(index);
            break;
        }
        case tr_rotate:
        case tr_turn_to: {
            const double turn = op == tr_rotate ? a : a - get_radangle(hx - px, hy - py);
            double nx = 0, ny = 0;
            turn_about(px, py, x, y, turn, &nx, &ny);
            set_init(nx, ny, info);
            change_object(r_one, r_one, turn, r_zero, r_zero, info);
            modified = 1;
            turn_about(px, py, hx, hy, turn, &nx, &ny);
            move_markers(nx - hx, ny - hy, 0, 0);
            get_info(index);
            break;
        }
        default: break;
        }
    }
    if (!still_sound(info)) info = kept;
    modified = 1;
    put_on_screen(index, show_record(0, &info));
    return 1;
}

}  // namespace

std::int16_t api_copyobj(std::int16_t index) {
    xsaveinfo(index);
    std::int16_t result = 0;
    // A copy may take the last slot the add calls leave free.
    if (number_of_objects + 1 <= static_cast<int>(worksize) - 5 && objok(index, 1)) {
        const ObjectRec copy = info;
        const int kind = obj_kind(copy);
        // A text continued in the next record, or a linear dimension whose
        // text is the next record, would lose that record in a copy of one.
        if (!(kind == ok_text && text_continued(copy)) && kind != ok_lindim) {
            const std::int16_t n = number_of_objects;
            get_info(n);
            info = copy;
            modified = 1;
            put_on_screen(n, show_record(0, &info));
            number_of_objects = static_cast<std::int16_t>(n + 1);
            // The copy is one more user of its definition.
            if (kind == ok_symbol) accept_symbol(rec_i16(copy, sym::ctrl));
            result = n;
        }
    }
    xrestoreinfo(result);
    return result;
}

std::int16_t api_delobj(std::int16_t index) {
    if (!objok(index, 1)) return 0;
    show_record(0, &info);
    delete_object(index, 0);
    return 1;
}

std::int16_t api_undelobj(std::int16_t index) {
    if (index < first_object_slot || index >= number_of_objects) return 0;
    get_info(index);
    if ((rec_word0(info) & 63) != rk_object) return 0;
    undel_object(index, 0);
    return 1;
}

std::int16_t api_translate_relative(std::int16_t index, const double* dx, const double* dy) {
    if (!dx || !dy) return 0;
    return xtransobj(index, tr_translate, *dx, *dy);
}

std::int16_t api_scale_relative(std::int16_t index, const double* sx, const double* sy) {
    if (!sx || !sy) return 0;
    return xtransobj(index, tr_scale, *sx, *sy);
}

std::int16_t api_rotate_relative(std::int16_t index, const double* angle) {
    if (!angle) return 0;
    return xtransobj(index, tr_rotate, *angle, r_zero);
}

std::int16_t api_translate_absolute(std::int16_t index, double x, double y) {
    return xtransobj(index, tr_place, x, y);
}

std::int16_t api_rotate_absolute(std::int16_t index, const double* angle) {
    if (!angle) return 0;
    return xtransobj(index, tr_turn_to, *angle, r_zero);
}

}  // namespace drav
