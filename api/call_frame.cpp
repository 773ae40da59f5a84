#include "api/call_frame.h"

#include <cstring>

#include "api/api_calls.h"
#include "store/record_ops.h"
#include "store/record_store.h"

namespace drav {

ObjectRec save_info{};
std::int16_t save_index = 0;
std::uint16_t restore = 0;

namespace {
char ttextline[textline_size] = {};
}  // namespace

void xsaveinfo(std::int16_t n) {
    if (prev_index == n || prev_index == -1) return;
    save_info = info;
    save_index = prev_index;
    std::memcpy(ttextline, textline, sizeof ttextline);
    restore = 1;
}

void xrestoreinfo(std::int16_t n) {
    if (!restore) return;
    restore = 0;
    // The call worked on the caller's own record (a new object took the free
    // slot the caller held): what it did stays in `info`.
    if (save_index == n) return;
    std::memcpy(textline, ttextline, sizeof textline);
    // Nothing else was loaded: `info` is the caller's record, its change
    // still pending.
    if (prev_index == save_index) return;
    // The record the call changed reaches the store; the caller's record,
    // written back when the call first loaded another, comes from its copy:
    // reloading it would cost a block read on every call of a walk.
    if (modified && prev_index >= 0) put_info(prev_index);
    info = save_info;
    prev_index = save_index;
    modified = 0;
}

namespace {

// Ellipse-family sub-kind of `info`: 1 polygon, 4 ellipse, 3 circle, 2 arc.
// File-local: the object information windows show a dialog by that name.
int ellipitical_what() {
    if (rec_u16(info, ell::flags) & ell::polygon) return 1;
    if (rec_f64(info, ell::radius1) != rec_f64(info, ell::radius2)) return 4;
    if (rec_f64(info, ell::begin) == rec_f64(info, ell::end)) return 3;
    return 2;
}

}  // namespace

std::int16_t obj_what() {
    switch (obj_kind(info)) {
    case ok_point: return api_type_point;
    case ok_line: return api_type_line;
    case ok_rect: return api_type_rect;
    case ok_text: return api_type_text;
    case ok_ellipse:
        switch (ellipitical_what()) {
        case 1: return api_type_polygon;
        case 4: return api_type_ellipse;
        case 3: return api_type_circle;
        default: return api_type_arc;
        }
    case ok_bezier: return api_type_bezier;
    case ok_lindim: return api_type_lindim;
    case ok_angdim: return api_type_angdim;
    case ok_symbol: return api_type_symbol;
    default: return api_type_none;
    }
}

void xgetobj_type(std::int16_t* type) { *type = obj_what(); }

ApiFrame::ApiFrame(std::int16_t n, int kind) : n_(n) {
    xsaveinfo(n);
    ok_ = objok(n, 1) && (kind == 0 || obj_kind(info) == kind);
}

ApiFrame::~ApiFrame() { xrestoreinfo(n_); }

void test_reset_frame() {
    restore = 0;
    save_index = 0;
    zero_info(save_info);
}

std::int16_t api_getobj_valid(std::int16_t index, std::int16_t* live) {
    xsaveinfo(index);
    std::int16_t result = 0;
    if (index >= first_object_slot && index < number_of_objects) {
        get_info(index);
        if (rec_kind(info) == rk_object) {
            if (live) *live = (rec_word0(info) & w0_live) ? 1 : 0;
            result = 1;
        }
    }
    xrestoreinfo(index);
    return result;
}

std::int16_t api_getobj_type(std::int16_t index, std::int16_t* type) {
    ApiFrame frame(index, 0);
    if (!frame.ok() || !type) return 0;
    xgetobj_type(type);
    return 1;
}

std::int16_t api_get_firstobj(std::int16_t* index) {
    if (!index || number_of_objects <= first_object_slot) return 0;
    *index = first_object_slot;
    return 1;
}

std::int16_t api_get_nextobj(std::int16_t* index) {
    if (!index || *index < first_object_slot || *index >= number_of_objects - 1) return 0;
    ++*index;
    return 1;
}

}  // namespace drav
