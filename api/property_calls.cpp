// The fields common to every object, the selection's handle and pivot, the
// link-word owner strings, whole records, and the two whole-geometry setters.
// A setter marks the record changed and draws nothing, except the geometry
// setters, which redraw the object they change.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "display/grid.h"
#include "display/graphics_unit.h"
#include "display/object_renderer.h"
#include "display/selection_display.h"
#include "api/api_calls.h"
#include "api/call_frame.h"
#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

namespace {

// Values the drawing reader takes back on reopening.
bool sound_real(double v) { return std::isfinite(v); }
// A float check as well, so that the narrowing in set_f32 cannot overflow to infinity: 1e39 is
// finite as a double but is refused here.
bool sound_float(double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; }

// Reads word 0 of info, the current record on which every accessor in this file works.
std::uint16_t w0() { return rec_word0(info); }
// Clears the masked bits and puts v, shifted, in their place; bits of v that fall outside the mask
// are dropped. With mask 0x0080 and shift 7, v = 1 sets bit 7, while v = 2 shifts to 0x0100, is
// masked away, and so clears it.
void set_w0(std::uint16_t mask, int shift, int v) {
    set_rec_u16(info, o_word0,
                static_cast<std::uint16_t>((w0() & ~mask) | ((static_cast<unsigned>(v) << shift) & mask)));
}
// The same on the byte that holds the density in its high nibble and the marks below it. With the
// byte at 0x35, setting endmark to 2 clears 0x0C to give 0x31, then adds (2 << 2) & 0x0C = 0x08,
// giving 0x39.
void set_byte3(std::uint8_t mask, int shift, int v) {
    std::uint8_t& b = info.b[obj::density_marks];
    b = static_cast<std::uint8_t>((b & ~mask) | ((static_cast<unsigned>(v) << shift) & mask));
}

// The frame around one accessor: the worker runs only for a live object and
// answers whether it took the value.
template <class F>
std::int16_t with_object(std::int16_t index, F&& worker) {
    // The frame lives until the return, so the worker runs inside it; if the frame is not ok the
    // worker never runs and 0 comes back.
    ApiFrame frame(index, 0);
    if (!frame.ok()) return 0;
    if (!worker()) return 0;
    return 1;
}

template <class F>
std::int16_t change_object(std::int16_t index, F&& worker) {
    // modified is set only when the worker accepts the value, so a refused value neither changes
    // the record nor marks it changed.
    return with_object(index, [&] {
        if (!worker()) return false;
        modified = 1;
        return true;
    });
}

}  // namespace

// Length-prefixed strings: byte 0 the length.
void pstr_to_c(const unsigned char* in, char* out, int room) {
    // A null in gives an empty string. The length is cut to room - 1 so that the NUL fits: a
    // length of 9 into a room of 8 copies 7 characters.
    int n = in ? in[0] : 0;
    if (n > room - 1) n = room - 1;
    if (n > 0) std::memcpy(out, in + 1, static_cast<std::size_t>(n));
    out[n < 0 ? 0 : n] = 0;
}

// Stops at the first NUL, at room, or at 255, the most one length byte can hold. out must have n +
// 1 bytes, and no NUL is written.
void c_to_pstr(const char* in, int room, unsigned char* out) {
    int n = 0;
    while (n < room && n < 255 && in[n]) ++n;
    out[0] = static_cast<unsigned char>(n);
    std::memcpy(out + 1, in, static_cast<std::size_t>(n));
}

// ---- Small fields ----

#define DRAV_I16_PROPERTY(p, get_expr, ok_expr, set_stmt)                                 \
    std::int16_t api_getobj_##p(std::int16_t index, std::int16_t* out) {                \
        return with_object(index, [&] {                                                  \
            if (out) *out = static_cast<std::int16_t>(get_expr);                         \
            return true;                                                                 \
        });                                                                              \
    }                                                                                    \
    std::int16_t api_setobj_##p(std::int16_t index, std::int16_t v) {                   \
        return change_object(index, [&] {                                                \
            if (!(ok_expr)) return false;                                                \
            set_stmt;                                                                    \
            return true;                                                                 \
        });                                                                              \
    }

// Each use defines a getter and a setter. A getter returns 1 even when out is null. A setter
// refuses only where ok_expr says so: the level must be 0 to 250 and the colour 0 to 255. The
// other fields take any v and keep only the bits that fit, so a pen of 300 is stored as 44. Colour
// goes through set_obj_kind_colour along with the object's present kind.
DRAV_I16_PROPERTY(level, info.b[obj::level], v >= 0 && v <= 250, info.b[obj::level] = static_cast<std::uint8_t>(v))
DRAV_I16_PROPERTY(color, obj_colour(info), v >= 0 && v <= 255, set_obj_kind_colour(info, obj_kind(info), v))
DRAV_I16_PROPERTY(pen, info.b[obj::pen], true, info.b[obj::pen] = static_cast<std::uint8_t>(v))
DRAV_I16_PROPERTY(linedensity, obj_density(info), true, set_byte3(0xF0, 4, v))
DRAV_I16_PROPERTY(linewidth, info.b[obj::width], true, info.b[obj::width] = static_cast<std::uint8_t>(v))
DRAV_I16_PROPERTY(linestyle, info.b[obj::style], true, info.b[obj::style] = static_cast<std::uint8_t>(v))
DRAV_I16_PROPERTY(template, (w0() & w0_template) ? 1 : 0, true, set_w0(w0_template, 7, v))
DRAV_I16_PROPERTY(handleloc, (w0() & w0_handle_mask) >> w0_handle_shift, true,
                  set_w0(w0_handle_mask, w0_handle_shift, v))
DRAV_I16_PROPERTY(begmark, w0() >> w0_begmark_shift, true, set_w0(w0_begmark_mask, w0_begmark_shift, v))
DRAV_I16_PROPERTY(midmark, obj_midmark(info), true, set_byte3(0x03, 0, v))
DRAV_I16_PROPERTY(endmark, obj_endmark(info), true, set_byte3(0x0C, 2, v))
#undef DRAV_I16_PROPERTY

#define DRAV_U32_PROPERTY(p, off)                                                         \
    std::int16_t api_getobj_##p(std::int16_t index, std::uint32_t* out) {               \
        return with_object(index, [&] {                                                  \
            if (out) *out = rec_u32(info, off);                                          \
            return true;                                                                 \
        });                                                                              \
    }                                                                                    \
    std::int16_t api_setobj_##p(std::int16_t index, std::uint32_t v) {                  \
        return change_object(index, [&] {                                                \
            set_rec_u32(info, off, v);                                                   \
            return true;                                                                 \
        });                                                                              \
    }

DRAV_U32_PROPERTY(relateptr, obj::relateptr)
DRAV_U32_PROPERTY(lint1, obj::lint1)
DRAV_U32_PROPERTY(lint2, obj::lint2)
#undef DRAV_U32_PROPERTY

// ---- Points, z range and rotation ----

namespace {

// The getters here return 1 whenever the object is live, whether or not out is null.
std::int16_t get_f64(std::int16_t index, int off, double* out) {
    return with_object(index, [&] {
        if (out) *out = rec_f64(info, off);
        return true;
    });
}
// NaN and infinities are refused, which returns 0 and leaves the record and modified as they were.
std::int16_t set_f64(std::int16_t index, int off, double v) {
    return change_object(index, [&] {
        if (!sound_real(v)) return false;
        set_rec_f64(info, off, v);
        return true;
    });
}
// The stored single-precision value is widened to double for the caller.
std::int16_t get_f32(std::int16_t index, int off, double* out) {
    return with_object(index, [&] {
        if (out) *out = rec_f32(info, off);
        return true;
    });
}
// A null pointer is refused. The value is narrowed only after sound_float has passed it, so
// precision may be lost but never range: 0.1 is kept as the nearest float.
std::int16_t set_f32(std::int16_t index, int off, const double* v) {
    return change_object(index, [&] {
        if (!v || !sound_float(*v)) return false;
        set_rec_f32(info, off, static_cast<float>(*v));
        return true;
    });
}

}  // namespace

// The init point is the record's reference point, ref_x and ref_y.
std::int16_t api_getobj_initx(std::int16_t index, double* out) { return get_f64(index, obj::ref_x, out); }
std::int16_t api_getobj_inity(std::int16_t index, double* out) { return get_f64(index, obj::ref_y, out); }
std::int16_t api_setobj_initx(std::int16_t index, double v) { return set_f64(index, obj::ref_x, v); }
std::int16_t api_setobj_inity(std::int16_t index, double v) { return set_f64(index, obj::ref_y, v); }
std::int16_t api_getobj_handlex(std::int16_t index, double* out) { return get_f64(index, obj::handle_x, out); }
std::int16_t api_getobj_handley(std::int16_t index, double* out) { return get_f64(index, obj::handle_y, out); }
// A null pointer returns 0 before any frame is opened.
std::int16_t api_setobj_handlex(std::int16_t index, const double* v) {
    return v ? set_f64(index, obj::handle_x, *v) : 0;
}
std::int16_t api_setobj_handley(std::int16_t index, const double* v) {
    return v ? set_f64(index, obj::handle_y, *v) : 0;
}
// z top and z bottom are stored as floats, so they go through the f32 helpers and their range
// check.
std::int16_t api_getobj_ztop(std::int16_t index, double* out) { return get_f32(index, obj::ztop, out); }
std::int16_t api_getobj_zbot(std::int16_t index, double* out) { return get_f32(index, obj::zbottom, out); }
std::int16_t api_setobj_ztop(std::int16_t index, const double* v) { return set_f32(index, obj::ztop, v); }
std::int16_t api_setobj_zbot(std::int16_t index, const double* v) { return set_f32(index, obj::zbottom, v); }

std::int16_t api_getobj_rotation(std::int16_t index, double* out) {
    return with_object(index, [&] {
        // Reads through object_rotation rather than the raw rotation field.
        if (out) *out = object_rotation(info, 0);
        return true;
    });
}

std::int16_t api_setobj_rotation(std::int16_t index, const double* angle) {
    return change_object(index, [&] {
        // The turn is tried on a copy: if set_rotation leaves a record that obj_sound rejects,
        // info stays as it was and 0 comes back without marking the record changed.
        if (!angle || !sound_real(*angle)) return false;
        ObjectRec turned = info;
        set_rotation(*angle, turned);
        if (!obj_sound(turned)) return false;
        info = turned;
        return true;
    });
}

std::int16_t api_getobj_name(std::int16_t index, unsigned char* out) {
    return with_object(index, [&] {
        // The buffer is one byte longer than the field, so it ends in NUL even when the field is
        // full; c_to_pstr then passes at most name_size - 1 characters.
        char name[obj::name_size + 1] = {};
        std::memcpy(name, info.b + obj::name, obj::name_size);
        if (out) c_to_pstr(name, obj::name_size - 1, out);
        return true;
    });
}

std::int16_t api_setobj_name(std::int16_t index, const unsigned char* in) {
    return change_object(index, [&] {
        if (!in) return false;
        char name[obj::name_size] = {};
        // A longer caller string is cut to name_size - 1 characters before set_rec_str writes the
        // field.
        pstr_to_c(in, name, obj::name_size);  // seven characters and the NUL
        set_rec_str(info, obj::name, obj::name_size, name);
        return true;
    });
}

// ---- The selection's handle and pivot ----

std::int16_t api_getobj_handlepoint(std::int16_t, double* x, double* y) {
    // The index is not used: this reports the selection's handle marker and returns 1.
    double hx = 0, hy = 0;
    get_oghandle(&hx, &hy);
    if (x) *x = hx;
    if (y) *y = hy;
    return 1;
}

std::int16_t api_getobj_pivotpoint(std::int16_t, double* x, double* y) {
    double px = 0, py = 0;
    get_ogpivot(&px, &py);
    if (x) *x = px;
    if (y) *y = py;
    return 1;
}

// The absolute target becomes an offset from the present handle, with the pivot offset left at 0:
// a handle at (2,3) moved to (5,3) passes 3, 0.
std::int16_t api_setobj_handlepoint(std::int16_t, double x, double y) {
    double hx = 0, hy = 0;
    get_oghandle(&hx, &hy);
    run_hp_changer(x - hx, y - hy, 0, 0, 0);
    return 1;
}

// As for the handle, but the offset goes in the pivot arguments and the handle's stays 0.
std::int16_t api_setobj_pivotpoint(std::int16_t, double x, double y) {
    double px = 0, py = 0;
    get_ogpivot(&px, &py);
    run_hp_changer(0, 0, x - px, y - py, 0);
    return 1;
}

// ---- Link-word owner strings in the header record ----

namespace {

constexpr int cid_size = 11;  // ten characters and the NUL

// info is saved before get_info loads the header into it and restored afterwards, so the caller's
// current record survives. The 10 bytes are copied into an 11-byte zeroed buffer, so the string
// always ends.
void get_cidstg(int off, unsigned char* out) {
    if (!out) return;
    xsaveinfo(header_slot);
    get_info(header_slot);
    char s[cid_size] = {};
    std::memcpy(s, info.b + off, cid_size - 1);
    c_to_pstr(s, cid_size - 1, out);
    xrestoreinfo(header_slot);
}

// The caller's string is cut to ten characters; modified is set while the header is the current
// record, before the caller's record comes back.
void set_cidstg(int off, const unsigned char* in) {
    if (!in) return;
    xsaveinfo(header_slot);
    get_info(header_slot);
    char s[cid_size] = {};
    pstr_to_c(in, s, cid_size);
    set_rec_str(info, off, cid_size, s);
    modified = 1;
    xrestoreinfo(header_slot);
}

// Byte offsets in the header record. With 11 bytes each, the fields lie end to end: 18 to 28, 29
// to 39 and 40 to 50.
constexpr int relate_cid = 40, lint1_cid = 18, lint2_cid = 29;

}  // namespace

void api_get_relateptr_cidstg(unsigned char* out) { get_cidstg(relate_cid, out); }
void api_get_lint1_cidstg(unsigned char* out) { get_cidstg(lint1_cid, out); }
void api_get_lint2_cidstg(unsigned char* out) { get_cidstg(lint2_cid, out); }
void api_set_relateptr_cidstg(const unsigned char* in) { set_cidstg(relate_cid, in); }
void api_set_lint1_cidstg(const unsigned char* in) { set_cidstg(lint1_cid, in); }
void api_set_lint2_cidstg(const unsigned char* in) { set_cidstg(lint2_cid, in); }

// ---- Whole records ----

// Settings records can be read; only object slots can be written, so that
// no module rewrites the header or the settings.
std::int16_t api_get_objrecord(std::int16_t index, unsigned char* record) {
    // Any slot from 0 up to number_of_objects - 1 is readable, the header and settings included; a
    // null buffer or an index out of range returns 0.
    if (!record || index < 0 || index >= number_of_objects) return 0;
    xsaveinfo(index);
    get_info(index);
    // The copy is taken before xrestoreinfo puts the caller's record back into info.
    ObjectRec copy = info;
    xrestoreinfo(index);
    // A settings record reads as the settings in force: the workfile's copy
    // is only as new as the last save or tool change.
    settings_in_force(index, copy);
    // The caller's buffer must hold a whole record, sizeof copy.b bytes.
    std::memcpy(record, copy.b, sizeof copy.b);
    return 1;
}

std::int16_t api_set_objrecord(std::int16_t index, const unsigned char* record) {
    if (!record || index < first_object_slot || index >= number_of_objects) return 0;
    // A live object the reader would drop would also be drawn from bad values.
    ObjectRec check;
    std::memcpy(check.b, record, sizeof check.b);
    // Only a record marked live and of object kind is checked; a dead or non-object record is
    // stored just as given.
    const bool live = rec_kind(check) == rk_object && (rec_word0(check) & w0_live);
    if (live && !obj_sound(check)) return 0;
    xsaveinfo(index);
    get_info(index);
    std::memcpy(info.b, record, sizeof info.b);
    modified = 1;
    // A live record is drawn and put on screen with the clip state; any other record is put on
    // screen with 0.
    if (live) {
        show(0, &info);
        put_on_screen(index, clipped ? 1 : 0);
    } else {
        put_on_screen(index, 0);
    }
    xrestoreinfo(index);
    return 1;
}

// ---- Whole geometry ----

namespace {

// Erases the object, puts the copy in its place and draws it.
std::int16_t replace_drawn(std::int16_t index, const ObjectRec& copy) {
    ObjectRec check = copy;
    // The test comes before anything is erased, so a refused copy leaves both the drawing and info
    // as they were.
    if (!xobj_valid(copy) || !obj_sound(check)) return 0;
    // The old record is handled with stop_show_go(2) while info still holds it, and only then is
    // it replaced and handled with stop_show_go(1).
    stop_show_go(2, &info);
    info = copy;
    stop_show_go(1, &info);
    put_on_screen(index, clipped ? 1 : 0);
    modified = 1;
    return 1;
}

}  // namespace

std::int16_t api_setobj_line(std::int16_t index, const double* x1, const double* y1, const double* x2,
                             const double* y2) {
    if (!x1 || !y1 || !x2 || !y2) return 0;
    // The line is kept as a start point and an offset: (1,2) to (4,6) stores ref (1,2), dx 3 and
    // dy 4.
    ApiFrame frame(index, ok_line);
    if (!frame.ok()) return 0;
    ObjectRec copy = info;
    set_rec_f64(copy, obj::ref_x, *x1);
    set_rec_f64(copy, obj::ref_y, *y1);
    set_rec_f64(copy, line::dx, *x2 - *x1);
    set_rec_f64(copy, line::dy, *y2 - *y1);
    return replace_drawn(index, copy);
}

std::int16_t api_setobj_lindim(std::int16_t index, const double* x1, const double* y1, const double* x2,
                               const double* y2, const double* offset, std::int16_t orientation,
                               std::int16_t extension, const double* gapcentre, const double* gaphalf,
                               std::int16_t marker, std::int16_t outside, std::int16_t broken) {
    // Any null pointer returns 0 before the frame is opened.
    if (!x1 || !y1 || !x2 || !y2 || !offset || !gapcentre || !gaphalf) return 0;
    ApiFrame frame(index, ok_lindim);
    if (!frame.ok()) return 0;
    ObjectRec copy = info;
    set_rec_f64(copy, obj::ref_x, *x1);
    set_rec_f64(copy, obj::ref_y, *y1);
    double vx = 0, vy = 0;
    // The second point is stored relative to the first and turned by minus the object's rotation,
    // so it lies in the dimension's own unturned frame.
    rotate_cr(*x2 - *x1, *y2 - *y1, &vx, &vy, -rec_f64(copy, obj::rotation));
    set_rec_f64(copy, ldim::second_x, vx);
    set_rec_f64(copy, ldim::second_y, vy);
    set_rec_f64(copy, ldim::offset, *offset);
    // Only the top six bits of the mode word are kept; the low ten are rebuilt from the arguments.
    // Orientation 1 means horizontal, 2 vertical, and any other value neither; extension bit 1 and
    // bit 2 select the two extension lines.
    std::uint16_t mode = rec_u16(copy, ldim::mode) & 0xFC00;
    if (orientation == 1) mode |= ldim::horizontal;
    if (orientation == 2) mode |= ldim::vertical;
    if (extension & 1) mode |= ldim::ext1;
    if (extension & 2) mode |= ldim::ext2;
    mode |= static_cast<std::uint16_t>((marker << ldim::arrow_shift) & ldim::arrow_mask);
    if (outside) mode |= ldim::arrows_outside;
    if (broken) mode |= ldim::broken;
    set_rec_u16(copy, ldim::mode, mode);
    // A zero for either value leaves the stored text position or half gap as it was.
    if (*gapcentre != 0) set_rec_f64(copy, ldim::text_pos, *gapcentre);
    if (*gaphalf != 0) set_rec_f64(copy, ldim::half_gap, *gaphalf);
    return replace_drawn(index, copy);
}

}  // namespace drav
