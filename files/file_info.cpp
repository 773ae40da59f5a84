// The Inquire command: what a stored drawing uses, how full the scratch
// files of the open one are, and the geometry of the current object.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/messages.h"
#include "dialogs/info/info_dialogs.h"
#include "dialogs/info/info_fields.h"
#include "display/graphics_unit.h"
#include "files/drawing_reader.h"
#include "files/file_commands.h"
#include "files/file_dialogs.h"
#include "files/file_info.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "store/files.h"
#include "store/number_text.h"
#include "store/pc_convert.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "store/strings.h"
#include "store/workfile.h"

namespace drav {

namespace {

constexpr int file_info_dialog = 454, workfile_dialog = 465;
constexpr int alert_bad_version = 63;                                  // table 405
constexpr int err_not_a_drawing = 181, err_picture_not_drawing = 291;  // table 406
// Level L from 1 to 250 is marked on row first_level_row + (L-1)/50 at place (L-1)%50; for
// example, level 73 goes to row 13, place 22.
constexpr int first_level_row = 12, pen_row = 20;
constexpr int levels_a_row = 50, last_level = 250;

// Only these header versions are read; any other makes file_info refuse the file.
bool readable_version(int v) { return v == 52 || v == 54 || v == 60 || v == 70; }

// With `pc` the low byte comes first; otherwise the high byte does. For example, bytes 0x12 0x34
// read as 0x3412 with `pc` and 0x1234 without.
std::uint16_t u16_in(const std::uint8_t* p, bool pc) {
    return pc ? static_cast<std::uint16_t>(p[0] | p[1] << 8) : static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
std::uint32_t u32_in(const std::uint8_t* p, bool pc) {
    return pc ? (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24)
              : (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3]);
}

// Puts an 'x' at place `at` (from 0) of the item's row, when the row has it.
void mark_place(DialogPtr d, int item, int at) {
    char row[256];
    get_item(d, item, row);
    // A negative place, or one past the row's text, is skipped, so a pen or level beyond what the
    // row shows marks nothing.
    if (at < 0 || at >= static_cast<int>(std::strlen(row))) return;
    row[at] = 'x';
    set_item(d, item, row);
}

void put_time(DialogPtr d, int item, std::int32_t seconds) {
    char text[16];
    showelapsedtime(text, seconds);
    set_item(d, item, text);
}

}  // namespace

// Reads the 128-byte header, then walks n records of 128 bytes from offset 0, so the header is
// record 0. Each live object marks its level and pen once, and the drawing time and the object and
// piece counts are filled in last.
void do_saved_file(DialogPtr dialog, std::int16_t refnum, bool pc) {
    std::uint8_t head[128] = {};
    std::int64_t got = 0;
    plat::read_at(refnum, 0, head, 128, &got);
    // With a short header the dialog is left as set_up_dialog made it.
    if (got < 128) return;
    const std::uint32_t objects = u16_in(head + hdr::object_count, pc), pieces = u16_in(head + hdr::piece_count, pc);
    // The four 16-bit counts are summed in 32 bits, so the total, at most 4 × 65535, cannot wrap.
    const std::uint32_t n = u16_in(head + hdr::first_slot, pc) + objects + u16_in(head + hdr::ctrl_count, pc) + pieces;
    bool used_lev[256] = {}, used_pen[256] = {};
    // Read a block of records at a time: one read per record would make
    // this walk slower than opening the drawing.
    constexpr std::uint32_t block = 256;
    std::vector<ObjectRec> buffer(block);
    std::uint32_t in_buffer = 0, first = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        // Refills when i passes the buffer; in_buffer starts at 0, so the first pass reads. For
        // example, with n = 600 the reads start at records 0, 256 and 512, giving 256, 256 and 88
        // records.
        if (i - first >= in_buffer) {
            first = i;
            const std::uint32_t want = std::min(block, n - i);
            plat::read_at(refnum, std::int64_t{i} * 128, buffer.data(), std::int64_t{want} * 128, &got);
            // Only whole records count, and a negative result counts as nothing read.
            in_buffer = static_cast<std::uint32_t>(std::max<std::int64_t>(got, 0) / 128);
            if (in_buffer == 0) break;  // the header claimed more than the file holds
        }
        const ObjectRec& raw = buffer[i - first];
        ObjectRec rec{};
        // PC records are converted by xtweak; a record it refuses is skipped, and other records
        // are used as read.
        if (pc && !xtweak(rec, raw)) continue;
        if (!pc) rec = raw;
        if ((rec_word0(rec) & 63) != live_object_word || obj_kind(rec) == 0) continue;
        const int level = rec.b[obj::level];
        // Level 0 and levels above 250 are never marked, and each level is marked only once.
        if (level >= 1 && level <= last_level && !used_lev[level]) {
            used_lev[level] = true;
            mark_place(dialog, first_level_row + (level - 1) / levels_a_row, (level - 1) % levels_a_row);
        }
        const int pen = rec.b[obj::pen];
        // Pen 0 marks nothing; pen p is marked at place p-1 of the pen row.
        if (pen != 0 && !used_pen[pen]) {
            used_pen[pen] = true;
            mark_place(dialog, pen_row, pen - 1);
        }
    }
    // The time is clamped to INT32_MAX so a large stored value is not shown as negative.
    put_time(dialog, 26, static_cast<std::int32_t>(std::min<std::uint32_t>(u32_in(head + hdr::dwg_time, pc), INT32_MAX)));
    char text[16];
    utoa(objects, text);
    set_item(dialog, 22, text);
    utoa(pieces, text);
    set_item(dialog, 24, text);
}

void file_info() {
    loop_blink_off();
    char prompt[256];
    GetMyLocalCString(prompt, 430, 2);
    std::int16_t vref = 0;
    std::int32_t dir = 0;
    char name[file_name_bytes] = {};
    FSRef ref;
    if (!openanyfile_dialog(four_cc("2D  "), &vref, &dir, name, prompt, &ref)) return;
    // The file chosen, by its own name: `name` is only its Mac Roman form.
    std::int16_t file = 0;
    const std::int16_t err = FSRef_OpenMyFileWithPermission(ref, fsCurPerm, &file);
    // An open that reports no error but gives no file is reported as file-not-found.
    if (err != plat::noErr || file <= 0) {
        report_open_failure(ref, err != plat::noErr ? err : static_cast<std::int16_t>(plat::fnfErr));
        return;
    }
    const int format = drawing_file_format(ref);
    const bool pc = format == format_pc;
    std::uint8_t head[128] = {};
    std::int64_t got = 0, eof = 0;
    plat::read_at(file, 0, head, 128, &got);
    plat::get_eof(file, &eof);
    // The version is read as a signed 16-bit value; a picture file, a header under 4 bytes or an
    // unlisted version is refused.
    if (format == format_picture || got < 4 ||
        !readable_version(static_cast<std::int16_t>(u16_in(head + hdr::version, pc)))) {
        CloseMyFile(&file);
        // Said as File > Open says it: only a header of whole records is a
        // drawing of another version.
        const bool drawing = got == 128 && eof % 128 == 0 && (u16_in(head, pc) & w0_kind_mask) == rk_header;
        const std::string shown = ref.path.filename().string();
        if (format == format_picture)
            show_error_naming(err_picture_not_drawing, shown, "");
        else if (drawing)
            pr_alert(alert_bad_version, alert_standard);
        else
            show_error_naming(err_not_a_drawing, shown, "");
        return;
    }
    cur_stop();
    watch_on();
    DialogPtr d = open_dialog(file_info_dialog);
    if (d) {
        plat::set_default_item(d, 1);
        plat::set_item_text(plat::dialog_item(d, 3), ref.path.filename().string());
        setup_dialog(d);
        plat::show_dialog(d);
        do_saved_file(d, file, pc);
    }
    // The file is closed before the wait for OK, so it is not held open while the dialog stays up.
    CloseMyFile(&file);
    if (d) {
        // Waits until item 1, the default button, is hit.
        while (next_info_hit(d) != 1) {
        }
        ourdisposdialog2(d);
    }
    watch_off();
    cur_go();
}

void workfileinfo() {
    loop_blink_off();
    write_sav_rec();
    DialogPtr d = open_dialog(workfile_dialog);
    if (!d) return;
    plat::set_default_item(d, 1);
    std::uint8_t head[128] = {};
    std::int64_t got = 0;
    if (worklibRefNum > 0) plat::read_at(worklibRefNum, 0, head, 128, &got);
    // Without a full 128-byte header both values are 0; item 14 then shows -4, and item 10 shows
    // -ctrlsize - 4.
    const int lastctrl = got == 128 ? static_cast<std::int16_t>(be_u16(head + hdr::lib_lastctrl)) : 0;
    const int lastsymb = got == 128 ? static_cast<std::int16_t>(be_u16(head + hdr::lib_lastsymb)) : 0;
    // Each pair is a dialog item and the number it shows; itoa keeps the sign of negative results.
    const int counts[][2] = {{6, number_of_objects - first_object_slot},
                             {8, worksize - 41},
                             {10, lastsymb - ctrlsize - 4},
                             {12, libsize - ctrlsize - 9},
                             {14, lastctrl - 4},
                             {16, ctrlsize}};
    char text[16];
    for (const auto& c : counts) {
        itoa(c[1], text);
        set_item(d, c[0], text);
    }
    put_time(d, 18, static_cast<std::int32_t>(total_dwg_time));
    put_time(d, 20, deltatime(static_cast<std::int32_t>(last_save_time)));
    setup_dialog(d);
    plat::show_dialog(d);
    // Unlike the file dialog, any positive hit closes this one.
    while (next_info_hit(d) <= 0) {
    }
    ourdisposdialog2(d);
}

// The idle setting is switched off for the command and restored afterwards, even when `n` matches
// no case.
void inquire(int n) {
    const std::uint16_t was = getidle();
    setidle(0);
    quit = aborted = 0;
    switch (n) {
    case 1: file_info(); break;
    case 2: workfileinfo(); break;
    case 3: show_info(); break;
    default: break;
    }
    setidle(was);
}

}  // namespace drav
