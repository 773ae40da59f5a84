/*
 * Converts 128-byte records between the PC layout, which is little-endian with each bit-field word
 * mirrored, and the native big-endian layout, for files opened with `dosfile` set. Each record
 * kind has a table of fields: numbers, strings, single bytes, and bit-field words given by their
 * native bit ranges. `convert` reads the kind from word 0 and picks the tables. `convert_fields`
 * then takes each field from its source offset to its destination offset, reversing numbers,
 * copying strings and bytes, and moving bit fields. `FSRef_convget` and `FSRef_convput` wrap the
 * read or write of one record with this conversion, while the settings tables are built once, on
 * first use, from the settings' own field list.
 */
#include "store/pc_convert.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/core/files.h"
#include "store/settings.h"

namespace drav {

// Nonzero means the open file is in the PC layout, so each record read or written goes through
// `xtweak` or `tweak`; zero reads and writes the bytes as they stand.
std::uint16_t dosfile = 0;
// Counts records read from a PC file whose kind could not be converted; each such record is handed
// back cleared by `zero_info`.
std::int16_t bad_seg_count = 0;

namespace {

// The numeric kinds are byte-reversed over their width, `str` and `byte` are copied, and `unit16`
// and `unit8` hold bit fields described by a `Unit`.
enum class Ft : std::uint8_t { i16, boolean, u32, f32, f64, str, byte, unit16, unit8 };

// A field of a bit-field unit by its native bits, highest first.
struct Bits {
    // Inclusive bit numbers in the native word, so {7, 4} is a four-bit field.
    std::uint8_t hi, lo;
};
// Only the first `n` entries of `f` are used, and bits outside them are not carried across.
struct Unit {
    int n;
    Bits f[16];
};

// One field of a record, placed by its offset in each layout, with `unit` set only for the
// bit-field kinds.
struct Field {
    Ft t;
    std::int16_t off;     // native offset
    std::int16_t pc_off;  // PC offset (differs only in the symbol reference)
    std::int16_t size;    // strings: the field's bytes
    const Unit* unit = nullptr;
};

// A number at the same offset in both layouts.
constexpr Field num(Ft t, int off) {
    return {t, static_cast<std::int16_t>(off), static_cast<std::int16_t>(off), 0, nullptr};
}
constexpr Field str(int off, int size) {
    return {Ft::str, static_cast<std::int16_t>(off), static_cast<std::int16_t>(off), static_cast<std::int16_t>(size),
            nullptr};
}
constexpr Field unit16(int off, const Unit* u) {
    return {Ft::unit16, static_cast<std::int16_t>(off), static_cast<std::int16_t>(off), 0, u};
}

// ---- Bit-field units ----
constexpr Unit u_kind_only = {1, {{4, 0}}};
// Word 0 of a drawing object; its low five bits are the record kind, the same field `u_kind_only`
// moves for the other records.
constexpr Unit u_object_word0 = {7, {{15, 14}, {13, 9}, {8, 8}, {7, 7}, {6, 6}, {5, 5}, {4, 0}}};
constexpr Unit u_density_marks = {3, {{7, 4}, {3, 2}, {1, 0}}};
// The object kind in the top four bits and the colour below; `convert` reads this word before it
// chooses the object's table.
constexpr Unit u_kind_colour = {2, {{15, 12}, {11, 0}}};
constexpr Unit u_swaper = {15,
                           {{15, 15}, {14, 14}, {13, 13}, {12, 12}, {11, 11}, {10, 10}, {9, 9}, {8, 8}, {7, 7},
                            {6, 6}, {5, 5}, {4, 3}, {2, 2}, {1, 1}, {0, 0}}};
constexpr Unit u_output_flags = {7, {{8, 8}, {7, 7}, {6, 6}, {5, 5}, {4, 4}, {3, 3}, {2, 0}}};
constexpr Unit u_users116 = {6, {{15, 15}, {14, 14}, {13, 10}, {9, 6}, {5, 3}, {2, 0}}};
constexpr Unit u_users118 = {7, {{15, 15}, {14, 14}, {13, 6}, {3, 3}, {2, 2}, {1, 1}, {0, 0}}};
constexpr Unit u_users120 = {12,
                             {{15, 15}, {14, 14}, {13, 12}, {11, 10}, {9, 8}, {7, 6}, {5, 5}, {4, 4}, {3, 3},
                              {2, 2}, {1, 1}, {0, 0}}};
constexpr Unit u_users122 = {4, {{14, 7}, {6, 6}, {5, 3}, {2, 0}}};
constexpr Unit u_users124 = {3, {{8, 6}, {5, 3}, {2, 0}}};
constexpr Unit u_line98 = {1, {{0, 0}}};
constexpr Unit u_ell114 = {2, {{1, 1}, {0, 0}}};
constexpr Unit u_text96 = {3, {{15, 8}, {7, 1}, {0, 0}}};
constexpr Unit u_ldim120 = {7, {{9, 6}, {5, 5}, {4, 4}, {3, 3}, {2, 2}, {1, 1}, {0, 0}}};
constexpr Unit u_symnum = {2, {{15, 15}, {14, 0}}};
constexpr Unit u_adim124 = {6, {{7, 7}, {6, 4}, {3, 3}, {2, 2}, {1, 1}, {0, 0}}};

using F = Ft;

// ---- Records 1 to 11, after word 0 ----
const Field k1[] = {num(F::i16, 2), num(F::i16, 4), num(F::i16, 6), num(F::i16, 8), num(F::i16, 10),
                    num(F::i16, 12), num(F::u32, 14), str(18, 11), str(29, 11), str(40, 88)};
const Field k7_tag[] = {str(62, 2)};
const Field k8[] = {str(2, 126)};
const Field k9[] = {num(F::f64, 2), num(F::f64, 10), num(F::f64, 18), num(F::f64, 26), str(34, 94)};
const Field k10[] = {num(F::f64, 2),  num(F::f64, 10), num(F::f64, 18), num(F::f64, 26), num(F::f64, 34),
                     num(F::f64, 42), num(F::f64, 50), num(F::f64, 58), str(66, 8)};
const Field k11[] = {str(2, 9),       str(11, 9),      num(F::i16, 20), num(F::i16, 22), num(F::i16, 24),
                     num(F::f64, 26), num(F::f64, 34), num(F::f64, 42), num(F::f64, 50), num(F::i16, 58),
                     num(F::i16, 60), num(F::boolean, 62), num(F::boolean, 64), num(F::i16, 66),
                     num(F::i16, 68), num(F::f64, 70)};

// ---- Drawing objects ----
const Field common[] = {num(F::u32, 8),  num(F::u32, 12), num(F::u32, 16), num(F::f32, 20), num(F::f32, 24),
                        num(F::f64, 28), num(F::f64, 36), num(F::f64, 44), num(F::f64, 52), num(F::f64, 60),
                        str(68, 8)};
// Converted after the kind's own table; in the PC copy the word at 78 holds the object kind in its
// low four bits.
const Field common_bits[] = {unit16(0, &u_object_word0),
                             num(F::byte, 2),
                             {Ft::unit8, 3, 3, 0, &u_density_marks},
                             num(F::byte, 4),
                             num(F::byte, 5),
                             num(F::byte, 6),
                             num(F::byte, 7),
                             unit16(78, &u_kind_colour)};
const Field o1[] = {num(F::f64, 80), num(F::f64, 88), num(F::i16, 96), unit16(98, &u_line98)};
const Field o2[] = {num(F::f64, 80), num(F::f64, 88)};
const Field o3[] = {num(F::f64, 80), num(F::f64, 88), num(F::f64, 96), num(F::f64, 104), num(F::i16, 112),
                    unit16(114, &u_ell114)};
const Field o4[] = {num(F::f32, 80), num(F::f32, 84), num(F::f32, 88), num(F::f32, 92), unit16(96, &u_text96),
                    str(98, 30)};
const Field o5[] = {num(F::f64, 80), num(F::f64, 88), num(F::f64, 96), num(F::f64, 104), num(F::f64, 112),
                    unit16(120, &u_ldim120)};
const Field o6[] = {num(F::f64, 80), num(F::f64, 88), num(F::f64, 96), num(F::f64, 104), num(F::f64, 112),
                    num(F::f64, 120)};
// In the PC layout a symbol's numbers after the symbol number sit one byte lower, so each of those
// fields gives both offsets.
const Field o8[] = {str(80, 9),
                    unit16(89, &u_symnum),
                    {Ft::f64, 92, 91, 0, nullptr},
                    {Ft::f64, 100, 99, 0, nullptr},
                    {Ft::f64, 108, 107, 0, nullptr},
                    {Ft::f64, 116, 115, 0, nullptr},
                    {Ft::i16, 124, 123, 0, nullptr}};
const Field o9[] = {num(F::f64, 80),  num(F::f64, 88),  num(F::f64, 96),  num(F::f64, 104),
                    num(F::f32, 112), num(F::f32, 116), num(F::f32, 120), {Ft::unit16, 124, 124, 0, &u_adim124}};

// A field list and its length; a zero length converts nothing.
struct Table {
    const Field* f;
    int n;
};
template <std::size_t N>
constexpr Table table(const Field (&f)[N]) {
    return {f, static_cast<int>(N)};
}
// The settings records' fields come from the tables that read and write
// them, so a new field is swapped without a row of its own here. Only a
// word of bit fields says so, by the member its row names.
struct NamedUnit {
    // A settings slot and member name, matched against the settings field list to mark a word of
    // bit fields.
    int slot;
    const char* name;
    const Unit* unit;
};
constexpr NamedUnit settings_units[] = {
    {3, "swaper", &u_swaper},           {3, "o.flags", &u_output_flags},   {5, "u.dim_style_bits", &u_users116},
    {5, "u.mlin_bits", &u_users118},    {5, "u.dim_mode_bits", &u_users120}, {5, "u.dim_tol_bits", &u_users122},
    {5, "u.rddim_tol_bits", &u_users124}};

// Returns null when the member is not a listed bit-field word, so that the member is swapped as a
// number.
const Unit* unit_of(int slot, const char* name) {
    for (const NamedUnit& u : settings_units)
        if (u.slot == slot && std::strcmp(u.name, name) == 0) return u.unit;
    return nullptr;
}

// Builds the field list of settings slot `slot`. Text goes in as strings and named bit-field words
// as units. Numbers are placed by byte count: eight as f64, four as f32, and any other as a
// two-byte word.
std::vector<Field> settings_table(int slot) {
    std::vector<Field> out;
    for (const SettingsField& s : settings_fields(slot)) {
        // The settings tag is read as it stands and written as ".", below.
        if (slot == last_settings_slot && std::strcmp(s.name, "m.tag") == 0) continue;
        if (s.text) {
            out.push_back(str(s.offset, s.bytes));
        } else if (const Unit* u = unit_of(slot, s.name)) {
            out.push_back(unit16(s.offset, u));
        } else {
            // Swapping reverses the bytes whatever the number's kind.
            out.push_back(num(s.bytes == 8 ? F::f64 : s.bytes == 4 ? F::f32 : F::i16, s.offset));
        }
    }
    return out;
}

// The vectors are built on the first call and kept, so the `Table` entries may point into them.
// Kinds 2 to 7 take settings slots 1 to 6 in order, and kind 0 has no fields.
const Table& record_table(int kind) {
    static const std::vector<Field> settings[] = {settings_table(1), settings_table(2), settings_table(3),
                                                  settings_table(4), settings_table(5), settings_table(6)};
    static const Table tables[12] = {
        {nullptr, 0},
        table(k1),
        {settings[0].data(), static_cast<int>(settings[0].size())},
        {settings[1].data(), static_cast<int>(settings[1].size())},
        {settings[2].data(), static_cast<int>(settings[2].size())},
        {settings[3].data(), static_cast<int>(settings[3].size())},
        {settings[4].data(), static_cast<int>(settings[4].size())},
        {settings[5].data(), static_cast<int>(settings[5].size())},
        table(k8),
        table(k9),
        table(k10),
        table(k11)};
    return tables[kind];
}
// Indexed by object kind; a kind with a null entry converts only the common fields.
const Table object_tables[10] = {{nullptr, 0}, table(o1), table(o2), table(o3), table(o4),
                                 table(o5),    table(o6), {nullptr, 0}, table(o8), table(o9)};

// Reads a PC word low byte first; `be_u16` and `put_be_u16` read and write the native order.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
void put_le16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Widths of the numeric kinds; the others get zero, as `convert_fields` handles them without
// reversing.
int width_of(Ft t) {
    switch (t) {
    case Ft::i16:
    case Ft::boolean: return 2;
    case Ft::u32:
    case Ft::f32: return 4;
    case Ft::f64: return 8;
    default: return 0;
    }
}

// Moves each field of a unit from its position in src's layout to its
// position in dst's; bits of no field keep what dst held.
void move_unit(const Unit& u, int bits, const std::uint8_t* src, std::uint8_t* dst, bool to_native) {
    std::uint16_t s, d;
    if (bits == 16) {
        s = to_native ? le16(src) : be_u16(src);
        // The destination word is read first so that bits no field names keep what dst held.
        d = to_native ? be_u16(dst) : le16(dst);
    } else {
        s = src[0];
        d = dst[0];
    }
    for (int i = 0; i < u.n; ++i) {
        const int lo = u.f[i].lo, w = u.f[i].hi - u.f[i].lo + 1;
        // The PC position mirrors the native one within the word. For `u_kind_colour`'s {15, 12},
        // lo is 12 and w is 4, so the field lies at bit 16 - 12 - 4 = 0 in the PC word. An
        // eight-bit unit mirrors within eight bits, so {7, 4} moves to bit 0.
        const int mirrored = bits - lo - w;
        const int from = to_native ? mirrored : lo, to = to_native ? lo : mirrored;
        const unsigned mask = (1u << w) - 1;
        const unsigned v = (s >> from) & mask;
        d = static_cast<std::uint16_t>((d & ~(mask << to)) | (v << to));
    }
    if (bits == 16) {
        if (to_native) put_be_u16(dst, d); else put_le16(dst, d);
    } else {
        dst[0] = static_cast<std::uint8_t>(d);
    }
}

// Copies every field of t from its offset in the source layout to its offset in the destination
// layout; bytes that no field covers keep what dst held.
void convert_fields(const Table& t, const std::uint8_t* src, std::uint8_t* dst, bool to_native) {
    for (int i = 0; i < t.n; ++i) {
        const Field& f = t.f[i];
        const int so = to_native ? f.pc_off : f.off, dof = to_native ? f.off : f.pc_off;
        switch (f.t) {
        case Ft::str: {
            // Up to and including the terminating zero, never past the field.
            int k = 0;
            while (k < f.size && src[so + k]) {
                dst[dof + k] = src[so + k];
                ++k;
            }
            // A string that fills its field has its last byte replaced by zero, so a full
            // nine-byte field keeps eight characters.
            if (k < f.size) dst[dof + k] = 0;
            else dst[dof + f.size - 1] = 0;
            break;
        }
        case Ft::byte: dst[dof] = src[so]; break;
        case Ft::unit16: move_unit(*f.unit, 16, src + so, dst + dof, to_native); break;
        case Ft::unit8: move_unit(*f.unit, 8, src + so, dst + dof, to_native); break;
        default: {
            const int w = width_of(f.t);
            // Reverses the field's bytes: an f64 at offset 80 takes source bytes 87 down to 80.
            for (int k = 0; k < w; ++k) dst[dof + k] = src[so + w - 1 - k];
            break;
        }
        }
    }
}

int convert(std::uint8_t* dst, const std::uint8_t* src, bool to_native) {
    // The kind sits in the top five bits of the PC word 0 and under `w0_kind_mask` in the native
    // one.
    const int kind = to_native ? le16(src) >> 11 : be_u16(src) & w0_kind_mask;
    // A kind past `rk_max` is refused with 0; an empty record returns 1 with nothing written.
    if (kind > rk_max) return 0;
    if (kind == rk_empty) return 1;
    if (kind != rk_object) {
        const Field word0[] = {unit16(0, &u_kind_only)};
        convert_fields(table(word0), src, dst, to_native);
        convert_fields(record_table(kind), src, dst, to_native);
        // The last settings record's tag at 62 is read as the file has it, and a PC file always
        // gets "." followed by a zero.
        if (kind == rk_settings_last) {
            if (to_native) {
                convert_fields(table(k7_tag), src, dst, true);
            } else {
                dst[62] = '.';
                dst[63] = 0;
            }
        }
        return 1;
    }
    const int okind = to_native ? le16(src + obj::kind_colour) & 0x0F : be_u16(src + obj::kind_colour) >> 12;
    // An object kind past `ok_angdim` is refused before any table is indexed by it.
    if (okind > ok_angdim) return 0;
    convert_fields(table(common), src, dst, to_native);
    convert_fields(object_tables[okind], src, dst, to_native);
    convert_fields(table(common_bits), src, dst, to_native);
    return 1;
}

}  // namespace

// Returns 0 when the record kind or object kind is out of range, and 1 otherwise.
int xtweak(ObjectRec& native, const ObjectRec& pc) { return convert(native.b, pc.b, true); }
int tweak(ObjectRec& pc, const ObjectRec& native) { return convert(pc.b, native.b, false); }

// Reads one 128-byte record into rec and returns a status. It gives `conv_short` when the read
// fails or comes up short, `conv_failed` when a PC record cannot be converted, and `conv_read`
// otherwise.
int FSRef_convget(std::int16_t fork, ObjectRec& rec) {
    std::int64_t got = 0;
    if (!dosfile) {
        zero_info(rec);
        const std::int16_t e = plat::read(fork, rec.b, 128, &got);
        return e == plat::noErr && got == 128 ? conv_read : conv_short;
    }
    // The PC bytes go into a separate record so that the conversion writes into `rec` after
    // `zero_info` has run on it.
    ObjectRec scratch{};
    const std::int16_t e = plat::read(fork, scratch.b, 128, &got);
    zero_info(rec);
    if (e != plat::noErr || got != 128) return conv_short;
    if (!xtweak(rec, scratch)) {
        ++bad_seg_count;
        zero_info(rec);
        return conv_failed;
    }
    return conv_read;
}

// For a PC file a converted copy is written and rec itself stays as it was. Returns 1 on a full
// 128-byte write and 0 otherwise.
int FSRef_convput(std::int16_t fork, const ObjectRec& rec) {
    std::int64_t done = 0;
    if (!dosfile) return plat::write(fork, rec.b, 128, &done) == plat::noErr && done == 128 ? 1 : 0;
    ObjectRec scratch{};
    tweak(scratch, rec);
    return plat::write(fork, scratch.b, 128, &done) == plat::noErr && done == 128 ? 1 : 0;
}

void reverse(std::uint8_t* p, int n) {
    for (int i = 0, j = n - 1; i < j; ++i, --j) std::swap(p[i], p[j]);
}

// Swaps each pair of adjacent bytes; an odd last byte stays where it is.
void xswab(std::uint8_t* p, int n) {
    for (int i = 0; i + 1 < n; i += 2) std::swap(p[i], p[i + 1]);
}

namespace {
// Returns v with the bytes of its representation in reverse order; each `fix` function uses it to
// turn one value between the two byte orders.
template <class T>
T reversed(T v) {
    auto* p = reinterpret_cast<std::uint8_t*>(&v);
    reverse(p, sizeof v);
    return v;
}
}  // namespace

std::int16_t fixint(std::int16_t v) { return reversed(v); }
std::uint16_t fixbool(std::uint16_t v) { return reversed(v); }
std::int32_t fixlong(std::int32_t v) { return reversed(v); }
float fixsreal(float v) { return reversed(v); }
double fixreal(double v) { return reversed(v); }

}  // namespace drav
