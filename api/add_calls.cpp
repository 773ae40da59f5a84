// Adding objects: each call builds a fresh record in the first free slot,
// lets the store append it (which announces it to the modules) and tests
// whether it lies in the view. Nothing is drawn.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "api/api_calls.h"
#include "api/call_frame.h"
#include "api/symbol_locator.h"
#include "platform/core/files.h"
#include "store/current_drawing.h"
#include "store/geometry.h"
#include "store/hooks.h"
#include "store/library_file.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/strings.h"
#include "store/symbol_library.h"
#include "store/undo.h"

namespace drav {

namespace {

constexpr int max_api_text = 72;
constexpr std::uint8_t unprop_bit = 0x80;  // byte 89: the symbol may be scaled unproportionally

// The add calls leave the last slot a copy may take.
bool room() { return number_of_objects + 1 < static_cast<int>(worksize) - 5; }

// False when any value is NaN or infinite; an empty list passes.
bool finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Starts the record in the first free slot, with the current properties
// and its reference point at (x, y). False when no slot is left: loading
// one past the workfile would end the program.
bool xmakeobj(double x, double y, int kind, Maker by = Maker::module) {
    if (!room()) return false;
    // Loads the free slot into info, then clears it so no earlier fields remain before the kind
    // and maker are stamped.
    get_info(number_of_objects);
    zero_info(info);
    stamp_new_object(info, kind, by);
    set_init(x, y, info);
    return true;
}

// Appends the record built in `info`; the new index, 0 when refused. A
// record the drawing reader would drop on reopening is refused as a
// degenerate one is.
std::int16_t finishobj() {
    const std::int16_t n = number_of_objects;
    // Refused when the slot margin is gone or the built record fails obj_valid.
    if (!room() || !obj_valid()) return 0;
    // obj_sound gets a copy, so whatever it does to the record leaves info as built for obj_save.
    ObjectRec probe = info;
    if (!obj_sound(probe)) return 0;
    if (!obj_save()) return 0;
    // The modules heard of it and may have loaded other records.
    get_info(n);
    // Records whether the new object lies in the view.
    put_on_screen(n, show_record(0, &info));
    return n;
}

// The frame around one add call.
template <class Build>
std::int16_t add(Build build) {
    // Saves the caller's info so the add leaves it as found; xrestoreinfo gets the new index, or 0
    // when nothing was added.
    xsaveinfo(0);
    const std::int16_t n = build() ? finishobj() : 0;
    xrestoreinfo(n);
    return n;
}

// Flags mark a polygon when sides is non-zero and clockwise when direction's low bit is set; both
// angles go through adjust_rotation.
void xmakeell(double r1, double r2, double begin, double end, std::int16_t direction, std::int16_t sides) {
    set_rec_f64(info, ell::radius1, r1);
    set_rec_f64(info, ell::radius2, r2);
    set_rec_i16(info, ell::sides, sides);
    set_rec_u16(info, ell::flags,
                static_cast<std::uint16_t>((sides != 0 ? ell::polygon : 0) | ((direction & 1) ? ell::clockwise : 0)));
    set_rec_f64(info, ell::begin, adjust_rotation(begin));
    set_rec_f64(info, ell::end, adjust_rotation(end));
}

std::int16_t add_ellipse(double cx, double cy, double r1, double r2, double begin, double end, std::int16_t direction,
                         std::int16_t sides) {
    return add([&] {
        if (!finite({cx, cy, r1, r2, begin, end}) || !xmakeobj(cx, cy, ok_ellipse)) return false;
        xmakeell(r1, r2, begin, end, direction, sides);
        return true;
    });
}

// Copies symbol n (0-based) of the current library into the work library.
int copy_from_library(std::int16_t n, std::int16_t* ctrl) {
    // Reads the library header and the symbol's 128-byte control record, at record n +
    // first_ctrl_record, and refuses on a failed or short read or a record that does not fit the
    // header.
    if (!valid_symbol(n)) return 0;
    LibHeader head;
    ObjectRec rec;
    std::int64_t got = 0;
    if (!read_lib_header(currentlibRefNum, &head) ||
        plat::read_at(currentlibRefNum, (std::int64_t{n} + first_ctrl_record) * 128, rec.b, 128, &got) !=
            plat::noErr ||
        got != 128 || !lib_ctrl_sound(rec, head))
        return 0;
    const auto at = static_cast<std::int16_t>(n + first_ctrl_record);
    // The work library must have room for the symbol before it is copied.
    if (!room_for_symbol(at)) return 0;
    const int old = current_lib_version == 52 || current_lib_version == 54;
    return copy_symbol(currentlibRefNum, at, ctrl, current_lib.name, old);
}

}  // namespace

int FSRef_locate_symbol(const plat::FileRef& library, const char* libname, std::int16_t n, std::int16_t* ctrl) {
    // A symbol already in the work library is used as it is, with no copy.
    if (find_symb_indx(libname, n, ctrl)) return 1;
    FSRef old_ref;
    char old_name[sizeof current_lib.name];
    // The active library is saved, the given one made active for the copy, and the old one made
    // active again whether or not the copy succeeded.
    get_activelib(&old_ref, nullptr, nullptr, old_name);
    // Terminates the saved name in case it filled the buffer.
    old_name[sizeof old_name - 1] = '\0';
    makelibactive(library, libname);
    // No copy is tried when the library cannot be opened.
    const int copied = open_default_library(0) && copy_from_library(n, ctrl);
    makelibactive(old_ref, old_name);
    return copied;
}

namespace {

bool FSRef_xmakesymbol(double x, double y, const plat::FileRef& library, const char* libname, std::int16_t number,
                       double sx, double sy, std::int16_t flag) {
    // number is 1-based; 0 or less is refused, as are a null name and any non-finite value.
    const int n = number - 1;
    if (n < 0 || !libname || !finite({x, y, sx, sy})) return false;
    char name[sym::library_size];
    // A name longer than the record field is cut to fit.
    strnncpy(name, libname, sym::library_size - 1);
    std::int16_t ctrl = 0;
    if (!FSRef_locate_symbol(library, name, static_cast<std::int16_t>(n), &ctrl)) return false;
    // A zero scale takes the user's default symbol scale.
    if (sx == 0) sx = units_defs.symbol_scale_x;
    if (sy == 0) sy = units_defs.symbol_scale_y;
    // flag chooses whether the record is stamped as made by a module or with its own properties.
    if (!xmakeobj(x, y, ok_symbol, flag ? Maker::module : Maker::own_props)) return false;
    set_rec_i16(info, sym::ctrl, ctrl);
    set_rec_str(info, sym::library, sym::library_size, name);
    set_sym_number(info, n);
    // The record starts at scale 1; the handle, size and scaling bit come from the symbol's
    // control record, and change_object then applies the scale.
    set_rec_f64(info, sym::scale_x, r_one);
    set_rec_f64(info, sym::scale_y, r_one);
    ObjectRec c;
    get_ctrlrec(ctrl, c);
    set_handle(rec_f64(c, sctl::handle_x), rec_f64(c, sctl::handle_y), info);
    // Bit 0 of the control record's scaling lets the symbol scale unproportionally; without it sy
    // follows sx.
    if (rec_u16(c, sctl::scaling) & 1) info.b[sym::number_hi] |= unprop_bit;
    set_rec_f64(info, sym::width, rec_f64(c, sctl::width));
    set_rec_f64(info, sym::height, rec_f64(c, sctl::height));
    if (!(info.b[sym::number_hi] & unprop_bit)) sy = sx;
    change_object(sx, sy, r_zero, r_zero, r_zero, info);
    double hx = 0, hy = 0;
    // The handle offset, turned by the record's rotation, is taken off the position, moving the
    // whole record back by it.
    rotate_cr(rec_f64(info, obj::handle_x), rec_f64(info, obj::handle_y), &hx, &hy, rec_f64(info, obj::rotation));
    translating(-hx, -hy, info);
    return true;
}

}  // namespace

std::int16_t api_addpoint1(double x, double y) {
    return add([&] { return finite({x, y}) && xmakeobj(x, y, ok_point); });
}

std::int16_t api_addline1(double x1, double y1, double x2, double y2) {
    return add([&] {
        if (!finite({x1, y1, x2, y2}) || !xmakeobj(x1, y1, ok_line)) return false;
        // The second point is stored relative to the first.
        set_rec_f64(info, line::dx, x2 - x1);
        set_rec_f64(info, line::dy, y2 - y1);
        return true;
    });
}

std::int16_t api_addrect1(double x1, double y1, double x2, double y2) {
    return add([&] {
        if (!finite({x1, y1, x2, y2}) || !xmakeobj(x1, y1, ok_rect)) return false;
        // Width and height come out negative when the second point lies left of or below the
        // first.
        set_rec_f64(info, rect::width, x2 - x1);
        set_rec_f64(info, rect::height, y2 - y1);
        return true;
    });
}

std::int16_t api_addrect2(double x1, double y1, double x2, double y2, double x3, double y3) {
    return add([&] {
        if (!finite({x1, y1, x2, y2, x3, y3}) || !xmakeobj(x1, y1, ok_rect)) return false;
        // The first edge sets the rotation, and the third point turned back by it gives width and
        // height; with the first edge along the x axis the angle is 0, and (x3 − x1, y3 − y1) are
        // used as they stand.
        const double angle = get_radangle(x2 - x1, y2 - y1);
        double w = 0, h = 0;
        rotate_cr(x3 - x1, y3 - y1, &w, &h, -angle);
        set_rec_f64(info, obj::rotation, angle);
        set_rec_f64(info, rect::width, w);
        set_rec_f64(info, rect::height, h);
        return true;
    });
}

std::int16_t api_addtext1(double x, double y, double width, double height, std::int16_t font, const char* text) {
    // A null pointer or a text over 72 characters is refused before any slot is touched; the
    // string is left in textline, cut to its size, for the save.
    if (!text || std::strlen(text) > max_api_text) return 0;
    return add([&] {
        if (!finite({x, y, width, height}) || !xmakeobj(x, y, ok_text)) return false;
        set_rec_f32(info, text::char_width, static_cast<float>(width));
        set_rec_f32(info, text::char_height, static_cast<float>(height));
        set_text_info(info, font & 0xFF, 0, false);
        strnncpy(textline, text, textline_size - 1);
        return true;
    });
}

// Equal begin and end angles give a full circle; 0 sides keeps it a plain ellipse.
std::int16_t api_addcircle1(double cx, double cy, double r) { return add_ellipse(cx, cy, r, r, 0, 0, 1, 0); }

std::int16_t api_addellipse1(const double* cx, const double* cy, const double* r1, const double* r2) {
    // Any null pointer refuses the add.
    if (!cx || !cy || !r1 || !r2) return 0;
    return add_ellipse(*cx, *cy, *r1, *r2, 0, 0, 1, 0);
}

std::int16_t api_addarc1(double cx, double cy, double r, double begin, double end, std::int16_t direction) {
    return add_ellipse(cx, cy, r, r, begin, end, direction, 0);
}

std::int16_t api_addellarc1(const double* cx, const double* cy, const double* r1, const double* r2,
                            const double* begin, const double* end, std::int16_t direction) {
    if (!cx || !cy || !r1 || !r2 || !begin || !end) return 0;
    return add_ellipse(*cx, *cy, *r1, *r2, *begin, *end, direction, 0);
}

std::int16_t api_addpolygon1(double cx, double cy, double r, std::int16_t sides) {
    // A non-zero sides count makes the record a regular polygon.
    return add_ellipse(cx, cy, r, r, 0, 0, 1, sides);
}

std::int16_t api_addellpolygon1(const double* cx, const double* cy, const double* r1, const double* r2,
                                std::int16_t sides) {
    if (!cx || !cy || !r1 || !r2) return 0;
    return add_ellipse(*cx, *cy, *r1, *r2, 0, 0, 1, sides);
}

std::int16_t api_addbezier1(double x0, double y0, double xend, double yend, double c1x, double c1y, double c2x,
                            double c2y) {
    return add([&] {
        if (!finite({x0, y0, xend, yend, c1x, c1y, c2x, c2y}) || !xmakeobj(x0, y0, ok_bezier)) return false;
        // Both control points and the end are stored relative to the start point.
        set_rec_f64(info, bez::c1x, c1x - x0);
        set_rec_f64(info, bez::c1y, c1y - y0);
        set_rec_f64(info, bez::c2x, c2x - x0);
        set_rec_f64(info, bez::c2y, c2y - y0);
        set_rec_f64(info, bez::endx, xend - x0);
        set_rec_f64(info, bez::endy, yend - y0);
        return true;
    });
}

std::int16_t FSRef_api_addsymbol1(double x, double y, const plat::FileRef& library, const char* libname,
                                  std::int16_t number, double sx, double sy, std::int16_t flag) {
    // The symbol goes through the same frame, so a failed library lookup leaves info unchanged and
    // returns 0.
    return add([&] { return FSRef_xmakesymbol(x, y, library, libname, number, sx, sy, flag); });
}

}  // namespace drav
