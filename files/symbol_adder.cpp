/*
 * Turns a chosen drawing file into a symbol in a slot of the current library. symbadd picks the
 * file, refuses a name drawing text cannot hold and opens the default library. If the file is the
 * open drawing, symbadd closes that drawing's segments first and reopens them afterwards.
 * add_entry checks the drawing's header, gathers its live objects and their extents, and reads its
 * units from record 2. lib_put_symbol appends the pieces at the library's end of pieces, then
 * writes the slot's control record, then record 0. All records are 128 bytes, addressed by index.
 */
#include "files/symbol_adder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "base/idle.h"
#include "base/messages.h"
#include "base/questions.h"
#include "display/object_find.h"
#include "files/drawing_reader.h"
#include "files/file_dialogs.h"
#include "platform/core/text.h"
#include "store/current_drawing.h"
#include "store/geometry.h"
#include "store/library_file.h"
#include "store/strings.h"
#include "store/symbol_library.h"

namespace drav {

namespace {

constexpr int prompt_choose_drawing = 3;  // table 430
constexpr int tbl_symbol_prompts = 430;
constexpr int err_name_not_held = 275;  // table 406
constexpr int ask_replace = 22;
// Alert numbers for add_entry's refusals, in the order it meets them.
constexpr int alert_not_70 = 40, alert_no_room = 41, alert_empty = 42, alert_has_symbols = 43,
              alert_in_worklib = 44;
// lib_put_symbol ORs this into word 0 of every object piece it writes.
constexpr std::uint16_t w0_piece_detail = 0x0100;  // drawn also without the symbols' details

// Drawing file record 2: the units of the grid and units settings.
constexpr int units_code_at = 74, real_unit_at = 76, factor_at = 78;

// Record n starts at byte n*128, so record 3 starts at byte 384. A negative n, a platform error or
// a short read all count as failure.
bool read_at(std::int16_t fork, long n, ObjectRec& r) {
    std::int64_t got = 0;
    return n >= 0 && plat::read_at(fork, std::int64_t{n} * 128, r.b, 128, &got) == plat::noErr && got == 128;
}

// Same addressing as read_at; a short write counts as failure.
bool write_at(std::int16_t fork, long n, const ObjectRec& r) {
    std::int64_t done = 0;
    return n >= 0 && plat::write_at(fork, std::int64_t{n} * 128, r.b, 128, &done) == plat::noErr && done == 128;
}

// The older text form of libraries of versions 52 and 54: doubles at 80 and 88.
void convert_text(ObjectRec& r) {
    // Both sizes are read as 32-bit floats before either is stored back as a double at its own
    // offset.
    const double w = rec_f32(r, text::char_width), h = rec_f32(r, text::char_height);
    set_rec_f64(r, text::char_width, w);
    set_rec_f64(r, text::char_height, h);
}

// The file is long enough for every piece: its last record is written.
bool enough_room(std::int16_t lib, long start, long length) {
    // Writing a blank last record makes the file reach that far before any piece is written. For
    // example, start 200 and length 10 write a blank record 209. A length of 0 or less passes
    // without any write.
    if (start + length > lib_max_records) return false;
    return length <= 0 || write_at(lib, start + length - 1, ObjectRec{});
}

// Copies at most name_size-1 characters and always terminates them, so a long name is cut to fit
// the field.
void cut_name(char* out, const char* in) {
    strnncpy(out, in, sctl::name_size - 1);
    out[sctl::name_size - 1] = '\0';
}

}  // namespace

// Gives 1 unless some object other than a point, line or bezier has a rotation not within
// small_tol of 0. A NaN rotation fails the test and gives 0. Records that are not objects are
// skipped.
int check_unprop(const std::vector<ObjectRec>& pieces) {
    for (const ObjectRec& r : pieces) {
        if (rec_kind(r) != rk_object) continue;
        const int kind = obj_kind(r);
        if (kind == ok_point || kind == ok_line || kind == ok_bezier) continue;
        if (!(std::fabs(rec_f64(r, obj::rotation)) < small_tol)) return 0;
    }
    return 1;
}

// Pieces are written first, then the control record, then the header. If a step fails, record 0 is
// left unchanged and lastsymb stays where it was. The function gives unsound for a bad header, an
// out-of-range slot, no pieces or any failed I/O.
PutSymbol lib_put_symbol(std::int16_t lib, std::int16_t slot, const std::vector<ObjectRec>& pieces, double lx,
                         double ly, double hx, double hy, const char* libname, const char* symbname,
                         const SymbolUnits& units) {
    LibHeader h;
    if (!read_lib_header(lib, &h) || slot < 0 || slot >= h.maxctrls || pieces.empty()) return PutSymbol::unsound;
    const long start = h.lastsymb, length = static_cast<long>(pieces.size());
    if (!enough_room(lib, start, length)) return PutSymbol::no_room;

    bool first = true;
    for (long i = 0; i < length; ++i) {
        ObjectRec r = pieces[static_cast<std::size_t>(i)];
        if (first) {
            set_rec_u16(r, o_word0, static_cast<std::uint16_t>(rec_word0(r) | w0_first_piece));
            first = false;
        }
        if (rec_kind(r) == rk_object) {
            set_rec_u16(r, o_word0, static_cast<std::uint16_t>(rec_word0(r) | w0_piece_detail));
            // Reference points are shifted so the lower-left limit becomes the origin: a point
            // (12,7) with lx=10, ly=5 becomes (2,2).
            set_rec_f64(r, obj::ref_x, rec_f64(r, obj::ref_x) - lx);
            set_rec_f64(r, obj::ref_y, rec_f64(r, obj::ref_y) - ly);
            // Libraries of versions 52 and 54 hold text sizes as doubles.
            if (obj_kind(r) == ok_text && (h.version == 52 || h.version == 54)) convert_text(r);
        }
        if (!write_at(lib, start + i, r)) return PutSymbol::unsound;
    }

    // The handle is the first piece as written.
    ObjectRec head;
    ObjectRec firstpiece;
    // The first piece is read back from the library, so the handle is its shifted point.
    if (!read_at(lib, 0, head) || !read_at(lib, start, firstpiece)) return PutSymbol::unsound;
    // The control record starts as a copy of record 0, retyped by its word 0; the bytes the steps
    // below do not set keep record 0's contents.
    ObjectRec ctrl = head;
    set_rec_u16(ctrl, o_word0, rk_symbol_ctrl);
    char name[sctl::name_size];
    cut_name(name, libname);
    set_rec_str(ctrl, sctl::library, sctl::name_size, name);
    cut_name(name, symbname);
    set_rec_str(ctrl, sctl::symbol, sctl::name_size, name);
    set_rec_i16(ctrl, sctl::number, slot);
    set_rec_i16(ctrl, sctl::first_piece, static_cast<std::int16_t>(start));
    set_rec_i16(ctrl, sctl::piece_count, static_cast<std::int16_t>(length));
    // The size comes from the limits: lx=10 and hx=25 give a width of 15.
    set_rec_f64(ctrl, sctl::width, hx - lx);
    set_rec_f64(ctrl, sctl::height, hy - ly);
    set_rec_f64(ctrl, sctl::handle_x, rec_f64(firstpiece, obj::ref_x));
    set_rec_f64(ctrl, sctl::handle_y, rec_f64(firstpiece, obj::ref_y));
    set_rec_i16(ctrl, sctl::users, 0);
    set_rec_u16(ctrl, sctl::valid, 1);
    set_rec_u16(ctrl, sctl::scaling, static_cast<std::uint16_t>(check_unprop(pieces)));
    set_rec_i16(ctrl, sctl::units_code, units.code);
    set_rec_i16(ctrl, sctl::real_unit, units.real_unit);
    set_rec_f64(ctrl, sctl::units_factor, units.factor);
    // Slot 0's control record is at first_ctrl_record, and each later slot follows it.
    if (!write_at(lib, long{slot} + first_ctrl_record, ctrl)) return PutSymbol::unsound;

    if (slot + 5 > h.lastctrl) set_rec_i16(head, hdr::lib_lastctrl, static_cast<std::int16_t>(slot + 5));
    // The next symbol is appended after these pieces.
    set_rec_i16(head, hdr::lib_lastsymb, static_cast<std::int16_t>(start + length));
    return write_at(lib, 0, head) ? PutSymbol::written : PutSymbol::unsound;
}

// Gives 1 only when the symbol was written. Refusals raise an alert, except when lib_put_symbol
// fails for a reason other than room.
int add_entry(std::int16_t file, std::int16_t slot, const char* name) {
    ObjectRec drawing, units_rec;
    if (!read_at(file, 0, drawing) || rec_i16(drawing, hdr::version) != twddbrel) {
        pr_alert(alert_not_70, 506);
        return 0;
    }
    read_at(file, 2, units_rec);
    const long firstobj = rec_i16(drawing, hdr::first_slot), count = rec_i16(drawing, hdr::object_count);
    if (count <= 0) {
        pr_alert(alert_empty, 506);
        return 0;
    }
    if (rec_i16(drawing, hdr::ctrl_count) != 0 || rec_i16(drawing, hdr::piece_count) != 0) {
        pr_alert(alert_has_symbols, 506);
        return 0;
    }
    // The live objects with their continuations, until the count is reached
    // or the file ends, whatever its header claimed.
    std::vector<ObjectRec> pieces;
    // The limits start inverted, so the first find_limits call sets them.
    double lx = DBL_MAX, ly = DBL_MAX, hx = -DBL_MAX, hy = -DBL_MAX;
    ObjectRec r;
    // Dead records are skipped and do not count toward count, and a failed read ends the loop.
    for (long n = firstobj; static_cast<long>(pieces.size()) < count && read_at(file, n, r); ++n) {
        if (!is_live_object(r)) continue;
        pieces.push_back(r);
        find_limits(r, &lx, &ly, &hx, &hy, 1);
        // The record after a continued text is kept as its tail without the liveness test, and n
        // moves past it.
        if (obj_kind(r) == ok_text && text_continued(r) && static_cast<long>(pieces.size()) < count) {
            ObjectRec tail;
            if (!read_at(file, ++n, tail)) break;
            pieces.push_back(tail);
        }
    }
    if (pieces.empty()) {
        pr_alert(alert_empty, 506);
        return 0;
    }
    if (hx < lx || hy < ly) {  // nothing had extents: a symbol of no size at the first piece
        lx = hx = rec_f64(pieces.front(), obj::ref_x);
        ly = hy = rec_f64(pieces.front(), obj::ref_y);
    }
    SymbolUnits units;
    units.code = rec_i16(units_rec, units_code_at);
    units.real_unit = rec_i16(units_rec, real_unit_at);
    units.factor = rec_f64(units_rec, factor_at);
    // The symbol takes the current library's name and the name the dialog returned.
    const PutSymbol put = lib_put_symbol(currentlibRefNum, slot, pieces, lx, ly, hx, hy, current_lib.name, name, units);
    if (put != PutSymbol::written) {
        if (put == PutSymbol::no_room) pr_alert(alert_no_room, 506);
        return 0;
    }
    std::int16_t in_work = 0;
    // Even when the work library already holds this slot and an alert is shown, the add still
    // counts as done.
    if (find_symb_indx(current_lib.name, slot, &in_work)) pr_alert(alert_in_worklib, 506);
    return 1;
}

void symbadd(std::int16_t slot) {
    char prompt[256];
    GetMyLocalCString(prompt, tbl_symbol_prompts, prompt_choose_drawing);
    std::int16_t vref = 0;
    std::int32_t dir = 0;
    char name[file_name_bytes] = {};
    FSRef chosen;
    if (!openanyfile_dialog(four_cc("2D  "), &vref, &dir, name, prompt, &chosen)) return;
    // The file's name becomes the symbol's: a character drawing text cannot
    // hold is refused, never stored as "?".
    std::string roman;
    if (!plat::utf8_to_macroman(chosen.path.filename().string(), roman)) {
        show_error_naming(err_name_not_held, chosen.path.filename().string(), "");
        return;
    }
    if (!open_default_library(2)) return;

    // The open drawing is recognised by the file itself, not by its name.
    std::error_code ec;
    // With ec, an error makes equivalent give false instead of throwing.
    const bool is_open_drawing = currentdrawingRefNum > 0 && current_drawing.ref.valid() &&
                                 std::filesystem::equivalent(chosen.path, current_drawing.ref.path, ec);
    if (is_open_drawing) closesegs();

    std::int16_t file = 0;
    const std::int16_t err = FSRef_OpenMyFileWithPermission(chosen, fsCurPerm, &file);
    if (err != plat::noErr || file <= 0) {
        // A call that succeeded yet gave no reference number is reported as fnfErr.
        report_open_failure(chosen, err != plat::noErr ? err : static_cast<std::int16_t>(plat::fnfErr));
    } else {
        // start and len are taken before add_entry rewrites the slot's control record. The old
        // pieces are marked invalid only once the new symbol has been written.
        if (valid_lib_symbol(slot)) {
            std::int16_t start = 0, len = 0;
            get_startlen(slot, &start, &len);
            clear_watch();
            if (ask_yes_cancel(tbl_alerts, ask_replace) == reply_yes && add_entry(file, slot, name))
                mark_symbol_invalid(start, len);
        } else {
            add_entry(file, slot, name);
        }
        CloseMyFile(&file);
    }
    if (is_open_drawing)
        opensegs(current_drawing.ref, current_drawing.vref, current_drawing.dirid, current_drawing.name);
}

}  // namespace drav
