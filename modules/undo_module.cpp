/*
 * Reverses the module's last operation when its undo item is picked. doUndo reads fixed-size
 * records from the undo file in order; each names an object slot and an action: moved, added,
 * deleted, reshaped or dimension value. Each action is reversed, and reshapes are put back by
 * writing saved values into the object's byte record. Afterwards undo is turned off. Events that
 * could make the file's slots name other objects also turn it off, and shut-down deletes the file.
 */
#include <bit>
#include <cstdint>
#include <cstring>

#include "api/api_calls.h"
#include "modules/lib/module_event.h"
#include "modules/lib/module_menus.h"
#include "modules/lib/undo_file.h"
#include "modules/modules.h"
#include "platform/core/files.h"

namespace drav {

namespace {

// Size of an object record as read by api_get_objrecord.
constexpr int record_bytes = 128;
// What a text object's record holds of its text, without the NUL.
constexpr int text_field_chars = 29;

// Writes the double's bit pattern most significant byte first, e.g. 1.0 (0x3FF0000000000000)
// becomes 3F F0 00 00 00 00 00 00.
void put_f64(unsigned char* r, int off, double d) {
    const std::uint64_t v = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i) r[off + i] = static_cast<unsigned char>(v >> (56 - 8 * i));
}

// The reference point's place in an object record; the f32 z range lies before it.
constexpr int ref_x_at = 28, ref_y_at = 36;

// value[0] and value[1] are the saved reference point for every reshaped type.
void put_reference(unsigned char* r, const UndoDataRec& u) {
    put_f64(r, ref_x_at, u.value[0]);
    put_f64(r, ref_y_at, u.value[1]);
}

// Puts back the saved geometry of one object; another type keeps its record.
void restore_shape(const UndoDataRec& u, std::int16_t type) {
    unsigned char r[record_bytes];
    if (!api_get_objrecord(u.index, r)) return;
    switch (type) {
    case api_type_line:
    case api_type_rect:
        put_reference(r, u);
        put_f64(r, 80, u.value[2]);
        put_f64(r, 88, u.value[3]);
        break;
    case api_type_text: {
        put_reference(r, u);
        put_f64(r, 60, u.value[2]);
        // At most 29 characters are copied, followed by a NUL at 98 + n.
        const std::size_t n = std::strlen(u.text) > text_field_chars ? text_field_chars : std::strlen(u.text);
        std::memcpy(r + 98, u.text, n);
        r[98 + n] = 0;
        const std::uint16_t word = static_cast<std::uint16_t>(r[96] << 8 | r[97]);
        // The length goes in bits 1–7 of the big-endian word at 96–97, and the other bits are
        // kept. For example, 0x12FF with n = 5 becomes 0x1201 | 0x0A = 0x120B.
        const std::uint16_t with_length = static_cast<std::uint16_t>((word & ~0xFEu) | ((n & 0x7Fu) << 1));
        r[96] = static_cast<unsigned char>(with_length >> 8);
        r[97] = static_cast<unsigned char>(with_length);
        break;
    }
    case api_type_bezier:
        put_reference(r, u);
        put_f64(r, 112, u.value[2]);
        put_f64(r, 120, u.value[3]);
        break;
    case api_type_lindim:
        put_reference(r, u);
        put_f64(r, 80, u.value[2]);
        put_f64(r, 88, u.value[3]);
        put_f64(r, 104, u.value[4]);
        put_f64(r, 112, u.value[5]);
        // The mode word at 120–121 is rewritten only when dim_mode_of_text can parse one from the
        // saved text.
        if (std::uint16_t mode = 0; dim_mode_of_text(u.text, &mode)) {
            r[120] = static_cast<unsigned char>(mode >> 8);
            r[121] = static_cast<unsigned char>(mode);
        }
        break;
    default:
        return;
    }
    api_set_objrecord(u.index, r);
}

// Only a linear dimension takes the saved value, which goes to offset 96.
void restore_dim_value(const UndoDataRec& u, std::int16_t type) {
    if (type != api_type_lindim) return;
    unsigned char r[record_bytes];
    if (!api_get_objrecord(u.index, r)) return;
    put_f64(r, 96, u.value[0]);
    api_set_objrecord(u.index, r);
}

// A slot the drawing no longer has (the program's own undo gave it back)
// is not touched.
bool slot_exists(std::int16_t index) {
    // Counts a slot as present only if it lies between 0 and the last object; a failed
    // api_get_lastobj counts as absent.
    std::int16_t last = -1;
    return index >= 0 && api_get_lastobj(&last) && index <= last;
}

void doUndo() {
    std::int16_t ref = -1;
    if (!openUndoFile(&ref)) return;
    bool reselect = true;
    std::uint8_t bytes[undo_record_bytes];
    for (;;) {
        std::int64_t actual = 0;
        plat::read(ref, bytes, undo_record_bytes, &actual);
        // A short read ends the replay, so a partial record at the end is ignored.
        if (actual < undo_record_bytes) break;
        const UndoDataRec u = decode_undo_record(bytes);
        // A missing slot skips only its own record; later records are still applied.
        if (!slot_exists(u.index)) continue;
        std::int16_t type = 0;
        switch (u.action) {
        case undo_moved:
            api_show_object(2, u.index);
            api_translate_absolute(u.index, u.value[0], u.value[1]);
            api_show_object(1, u.index);
            api_set_selobj(u.index);
            break;
        case undo_added:
            api_show_object(2, u.index);
            api_delobj(u.index);
            break;
        // Restoring a deletion selects the restored object, which stops the final reselection from
        // moving the selection elsewhere.
        case undo_deleted:
            api_undelobj(u.index);
            api_show_object(1, u.index);
            api_set_selobj(u.index);
            reselect = false;
            break;
        case undo_reshaped:
        case undo_dim_value:
            api_getobj_type(u.index, &type);
            api_show_object(2, u.index);
            if (u.action == undo_reshaped)
                restore_shape(u, type);
            else
                restore_dim_value(u, type);
            api_show_object(1, u.index);
            api_set_selobj(u.index);
            break;
        default:
            break;
        }
    }
    // The search starts at the object before the last one: api_get_prevobj steps back before each
    // liveness check.
    std::int16_t at = 0;
    if (reselect && api_get_lastobj(&at)) {
        std::int16_t live = 0;
        while (api_get_prevobj(&at)) {
            if (api_getobj_valid(at, &live) && live) break;
        }
        api_set_selobj(at);
    }
    // Undo is turned off after one replay, so the same file cannot be applied twice.
    closeUndoFile(&ref);
    disableUndo();
    api_sketch_window();
}

void doMenus(std::int16_t menu, std::int16_t item) {
    const bool undo_item = ((menu == mech_module_menu || menu == arch_module_menu) && item == module_undo_item) ||
                           ((menu == 518 || menu == 520) && item == 3);
    if (undo_item) doUndo();
}

}  // namespace

void UndoMain(CustomEventRec* event) {
    const ModuleEvent e = read_module_event(event);
    switch (e.code) {
    case ev_menu:
        doMenus(e.a, e.b);
        break;
    case ev_object_added:
        // The program's own undo gave back a slot the file names: the
        // records now describe another object.
        if (e.a <= undo_file_highest_index()) disableUndo();
        break;
    case ev_shutdown:
        deleteUndoFile();
        break;
    // Opening or starting a drawing makes the file's slots meaningless, so undo is turned off.
    case ev_unused_8:
    case ev_opened:
    case ev_new_drawing:
        disableUndo();
        break;
    default:
        break;
    }
}

}  // namespace drav
