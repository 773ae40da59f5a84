// Fields of an object record copied out with api_get_objrecord: big-endian
// words and reals at byte offsets, and the text of a text object.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace drav {

constexpr int module_record_bytes = 128;

// Offsets the dimension modules read and write.
namespace mrec {
constexpr int ref_x = 28, ref_y = 36, rotation = 60;
constexpr int handle_x = 44, handle_y = 52;  // the handle's offset, unturned
// A symbol reference: its library's name, its number (from 0, 15 bits
// over two bytes) and its extents and scales, signed alike.
constexpr int sym_library = 80, sym_library_size = 9, sym_number_hi = 89, sym_number_lo = 90;
constexpr int sym_width = 92, sym_height = 100, sym_scale_x = 108, sym_scale_y = 116;
constexpr int line_dx = 80, line_dy = 88;
constexpr int rect_w = 80, rect_h = 88;
constexpr int bez_endx = 112, bez_endy = 120;
constexpr int bez_c1x = 80, bez_c1y = 88, bez_c2x = 96, bez_c2y = 104;
constexpr int radius = 80, sides = 112;
// Bits 3-2 of the byte: the end marker, 1 an arrow.
constexpr int marks = 3;
constexpr int dim_a = 80, dim_b = 88, dim_offset = 96, dim_gap_half = 104, dim_gap_centre = 112, dim_mode = 120;
constexpr int angdim_mode = 124;
constexpr int text_info = 96, text_chars = 98;
// The characters a text record holds without its NUL.
constexpr int text_field_chars = 29;
}  // namespace mrec

inline double get_f64(const unsigned char* r, int off) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | r[off + i];
    return std::bit_cast<double>(v);
}

inline void put_f64(unsigned char* r, int off, double d) {
    const std::uint64_t v = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i) r[off + i] = static_cast<unsigned char>(v >> (56 - 8 * i));
}

inline std::uint16_t get_u16(const unsigned char* r, int off) {
    return static_cast<std::uint16_t>(r[off] << 8 | r[off + 1]);
}

inline void put_u16(unsigned char* r, int off, std::uint16_t v) {
    r[off] = static_cast<unsigned char>(v >> 8);
    r[off + 1] = static_cast<unsigned char>(v);
}

// The text and its length field (bits 7-1 of the word at 96), cut to what
// the field holds.
inline void put_record_text(unsigned char* r, const char* s) {
    std::size_t n = std::strlen(s);
    if (n > static_cast<std::size_t>(mrec::text_field_chars)) n = mrec::text_field_chars;
    std::memcpy(r + mrec::text_chars, s, n);
    r[mrec::text_chars + n] = 0;
    const std::uint16_t word = get_u16(r, mrec::text_info);
    put_u16(r, mrec::text_info, static_cast<std::uint16_t>((word & ~0xFEu) | ((n & 0x7Fu) << 1)));
}

}  // namespace drav
