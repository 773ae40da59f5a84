// A placed symbol exchanged for another library symbol in place, and which
// drawing is open and which version of the program runs.
#include <cstring>

#include "base/messages.h"
#include "api/api_calls.h"
#include "api/call_frame.h"
#include "api/symbol_locator.h"
#include "store/current_drawing.h"
#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "store/strings.h"
#include "store/symbol_library.h"

namespace drav {

namespace {

constexpr std::uint8_t unprop_bit = 0x80;  // byte 89: the symbol may be scaled unproportionally
constexpr int version_index = 29;

// The reference in `info` shows symbol number (from 1) of libname.
bool xrepsymb(const plat::FileRef& library, const char* libname, std::int16_t number) {
    const int n = number - 1;
    if (n < 0) return false;
    char name[sym::library_size] = {};
    strnncpy(name, libname, sym::library_size - 1);
    std::int16_t ctrl = 0;
    if (!FSRef_locate_symbol(library, name, static_cast<std::int16_t>(n), &ctrl)) return false;
    ObjectRec c;
    if (!get_ctrlrec(ctrl, c)) return false;

    symb_delete(rec_i16(info, sym::ctrl), 1);
    set_rec_i16(info, sym::ctrl, ctrl);
    set_sym_number(info, n);
    set_rec_str(info, sym::library, sym::library_size, name);

    const double sx = rec_f64(info, sym::scale_x), sy = rec_f64(info, sym::scale_y);
    const double old_hx = rec_f64(info, obj::handle_x), old_hy = rec_f64(info, obj::handle_y);
    const double new_hx = rec_f64(c, sctl::handle_x) * sx, new_hy = rec_f64(c, sctl::handle_y) * sy;
    set_handle(new_hx, new_hy, info);
    set_rec_f64(info, sym::width, rec_f64(c, sctl::width) * sx);
    set_rec_f64(info, sym::height, rec_f64(c, sctl::height) * sy);
    if (rec_u16(c, sctl::scaling) & 1)
        info.b[sym::number_hi] |= unprop_bit;
    else
        info.b[sym::number_hi] &= static_cast<std::uint8_t>(~unprop_bit);

    // The handle offsets lie in the symbol's own frame: turned with it, the
    // handle stays on its point.
    double dx = 0, dy = 0;
    rotate_cr(old_hx - new_hx, old_hy - new_hy, &dx, &dy, rec_f64(info, obj::rotation));
    change_object(r_one, r_one, r_zero, dx, dy, info);

    modified = 1;
    accept_symbol(ctrl);
    write_sav_rec();
    nomore_info();
    return true;
}

}  // namespace

std::int16_t api_replace_symbol(std::int16_t index, const plat::FileRef& library, const char* libname,
                                std::int16_t number) {
    if (!libname) return 0;
    ApiFrame frame(index, ok_symbol);
    if (!frame.ok()) return 0;
    return xrepsymb(library, libname, number) ? 1 : 0;
}

void api_get_dwgname(std::int16_t* volume, std::int32_t* folder, unsigned char* name) {
    if (volume) *volume = current_drawing.vref;
    if (folder) *folder = current_drawing.dirid;
    if (!name) return;
    std::size_t n = strnlen(current_drawing.name, sizeof current_drawing.name - 1);
    name[0] = static_cast<unsigned char>(n);
    std::memcpy(name + 1, current_drawing.name, n);
}

char* api_get_version(char* text) {
    if (!text) return text;
    return GetMyLocalCString(text, tbl_misc_prompts, version_index);
}

std::int16_t api_openlibrary() { return 1; }

}  // namespace drav
