/*
 * Writes and reads the module undo file as fixed 84-byte big-endian records. encode_undo_record
 * lays out the action, the index, six doubles and a 32-byte text, and decode_undo_record reverses
 * that layout. A command first calls createUndoFile, which empties the file, resets the
 * highest-index tracker and disables the undo items. It then calls saveChanges once per record and
 * finally closeUndoFile. openUndoFile reopens the file read-only from its start, and
 * undo_additions_since runs the create, save and close calls for a command that only added
 * objects.
 */
#include "modules/lib/undo_file.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "base/messages.h"
#include "api/api_calls.h"
#include "base/paths.h"
#include "modules/lib/module_menus.h"
#include "platform/core/files.h"
#include "store/files.h"

namespace drav {

namespace {

// String table whose entry 1 gives disableUndo the title of the disabled undo items.
constexpr int undo_title_table = 5600;

// Kept beside the file so that each object added need not read it.
std::int16_t g_highest_index = -1;

// High byte first, so 0x0102 is stored as 01 02.
void put_u16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}

// The double's bit pattern is stored most significant byte first, so the file bytes do not depend
// on the host's byte order.
void put_f64(std::uint8_t* p, double d) {
    const std::uint64_t v = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (56 - 8 * i));
}

std::uint16_t get_u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

double get_f64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
    return std::bit_cast<double>(v);
}

}  // namespace

// Writes at most 31 digits plus the terminator; mode 513 gives "513".
void dim_mode_text(std::uint16_t mode, char out[undo_text_bytes]) {
    std::snprintf(out, undo_text_bytes, "%u", static_cast<unsigned>(mode));
}

// Accepts only 1 to 5 plain decimal digits, with no sign or spaces. "123456" fails at its sixth
// character, "70000" fails the range check and "" fails the n == 0 check.
bool dim_mode_of_text(const char* text, std::uint16_t* mode) {
    unsigned long v = 0;
    int n = 0;
    for (; text[n]; ++n) {
        if (n == 5 || text[n] < '0' || text[n] > '9') return false;
        v = v * 10 + static_cast<unsigned long>(text[n] - '0');
    }
    if (n == 0 || v > 0xFFFF) return false;
    *mode = static_cast<std::uint16_t>(v);
    return true;
}

// Bytes 0-1 hold the action, 2-3 the index, 4-51 the six doubles (4 + 6 × 8 = 52) and 52-83 the
// text. The last byte is forced to 0, so the text stays terminated even when rec.text fills all 32
// bytes.
void encode_undo_record(const UndoDataRec& rec, std::uint8_t out[undo_record_bytes]) {
    std::memset(out, 0, undo_record_bytes);
    put_u16(out, static_cast<std::uint16_t>(rec.action));
    put_u16(out + 2, static_cast<std::uint16_t>(rec.index));
    for (int i = 0; i < 6; ++i) put_f64(out + 4 + 8 * i, rec.value[i]);
    std::memcpy(out + 52, rec.text, undo_text_bytes);
    out[undo_record_bytes - 1] = 0;
}

UndoDataRec decode_undo_record(const std::uint8_t in[undo_record_bytes]) {
    UndoDataRec rec;
    rec.action = static_cast<std::int16_t>(get_u16(in));
    rec.index = static_cast<std::int16_t>(get_u16(in + 2));
    for (int i = 0; i < 6; ++i) rec.value[i] = get_f64(in + 4 + 8 * i);
    std::memcpy(rec.text, in + 52, undo_text_bytes);
    rec.text[undo_text_bytes - 1] = '\0';  // a damaged file still gives a bounded text
    return rec;
}

// *ref is set to -1 first, so every failing return leaves it at -1.
std::int16_t createUndoFile(std::int16_t* ref) {
    *ref = -1;
    if (!CreateMyFile(ourvrefnum, ourDirID, undo_file_name, 0, four_cc("DRAV"), four_cc("UNDO"))) return -1;
    g_highest_index = -1;
    disableUndo();
    std::int16_t r = 0;
    const std::int16_t e = OpenMyFileWithPermission(ourvrefnum, ourDirID, undo_file_name, fsRdWrPerm, &r);
    // A zero error code that still gives a reference below 1 is also treated as a failure and
    // reported as -1.
    if (e != 0 || r < 1) return e != 0 ? e : -1;
    plat::set_mark(r, plat::SeekFrom::start, 0);
    *ref = r;
    return 0;
}

std::int16_t saveChanges(std::int16_t action, std::int16_t index, double v0, double v1, double v2, double v3,
                         double v4, double v5, const char* text, std::int16_t ref) {
    // This check turns the -1 left by a failed createUndoFile into a no-op, so callers can go on
    // calling saveChanges without checking the create result.
    if (ref < 1 || !plat::is_open(ref)) return -1;
    UndoDataRec rec;
    rec.action = action;
    rec.index = index;
    const double values[6] = {v0, v1, v2, v3, v4, v5};
    std::memcpy(rec.value, values, sizeof values);
    // Copies at most 31 characters; the zero-initialised rest of rec.text keeps the text
    // terminated, and a null text leaves it empty.
    for (int i = 0; text && i < undo_text_bytes - 1 && text[i]; ++i) rec.text[i] = text[i];
    std::uint8_t bytes[undo_record_bytes];
    encode_undo_record(rec, bytes);
    std::int64_t actual = 0;
    if (index > g_highest_index) g_highest_index = index;
    // Returns the platform write's status code.
    return plat::write(ref, bytes, undo_record_bytes, &actual);
}

std::int16_t undo_file_highest_index() { return g_highest_index; }

void closeUndoFile(std::int16_t* ref) { CloseMyFile(ref); }

// Returns 1 with *ref open, or 0 with *ref at -1. When the mark cannot be set, the just-opened
// file is closed first so no reference is left open.
std::int16_t openUndoFile(std::int16_t* ref) {
    std::int16_t r = 0;
    if (OpenMyFileWithPermission(ourvrefnum, ourDirID, undo_file_name, fsRdPerm, &r) != 0 || r < 1) {
        *ref = -1;
        return 0;
    }
    if (plat::set_mark(r, plat::SeekFrom::start, 0) != 0) {
        CloseMyFile(&r);
        *ref = -1;
        return 0;
    }
    *ref = r;
    return 1;
}

std::int16_t deleteUndoFile() { return RemoveMyFile(ourvrefnum, ourDirID, undo_file_name) ? 1 : 0; }

void disableUndo() {
    unsigned char title[256];
    GetMyLocalPascalString(title, undo_title_table, 1);
    disableMenuItem(mech_module_menu, module_undo_item, title);
    disableMenuItem(arch_module_menu, module_undo_item, title);
}

// When api_get_lastobj leaves last at before, the loop writes nothing. For example, before 10 and
// last 13 give records for indices 11, 12 and 13. The loop counter is an int, so it cannot wrap
// when last is at the top of the int16 range.
void undo_additions_since(std::int16_t before) {
    std::int16_t last = before;
    api_get_lastobj(&last);
    std::int16_t ref = -1;
    createUndoFile(&ref);
    for (int i = before + 1; i <= last; ++i)
        saveChanges(undo_added, static_cast<std::int16_t>(i), 0, 0, 0, 0, 0, 0, nullptr, ref);
    closeUndoFile(&ref);
}

}  // namespace drav
