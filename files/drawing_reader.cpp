#include "files/drawing_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/messages.h"
#include "base/restraint_hook.h"
#include "base/window_areas.h"
#include "dialogs/info/info_windows.h"
#include "display/graphics_unit.h"
#include "display/list_view.h"
#include "display/object_renderer.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "api/custom_event.h"
#include "api/props_refresh.h"
#include "files/drawing_writer.h"
#include "files/file_commands.h"
#include "files/picture_import.h"
#include "files/recovery.h"
#include "platform/core/file_checks.h"
#include "platform/core/forks.h"
#include "platform/core/text.h"
#include "platform/ui/events.h"
#include "store/current_drawing.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/pc_convert.h"
#include "store/record_changes.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/rescale.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/settings_changes.h"
#include "store/strings.h"
#include "store/symbol_library.h"
#include "store/undo.h"
#include "store/units.h"
#include "store/workfile.h"

namespace drav {

std::uint16_t merging = 0;
std::uint16_t convert52 = 0;
std::uint16_t convert54 = 0;
double objectscale = 1;
ReadCounts last_read;

namespace {

constexpr int err_open_drawing = 119;
constexpr int err_damaged_drawing = 145;
constexpr int err_not_a_drawing = 181;
constexpr int alert_bad_version = 63;
constexpr int str_room = 3;  // 410/3, then 410/4, 410/5 or 410/6
constexpr int str_unconverted = 7;
constexpr int str_skipped = 8;
constexpr int str_one_unconverted = 16, str_one_skipped = 17, str_beyond_largest = 18;
constexpr int str_undefined_symbols = 9;
constexpr int why_short_header = 10, why_counts = 11, why_short_file = 12, why_settings = 13, why_units = 14,
              why_uncounted = 15;
constexpr int why_missing = 22, why_folder = 23, why_not_a_file = 24, why_no_permission = 25, why_loop = 26,
              why_disk = 27, why_companion = 28;

// The file being read and what its check found.
struct Candidate {
    std::int16_t fork = 0;
    std::string name;   // Mac Roman
    std::string shown;  // the file's own name on disk, for what is said of it
    int version = 0;
    long S = 0, O = 0, K = 0, P = 0;
    std::int16_t units_code = 0, real_unit = 0;
    double unit_size = 1;
    std::vector<ObjectRec> ctrls;  // the control section
    std::vector<char> ctrl_ok;     // its records that can be used
};
Candidate g_file;

MapEntry* ctrlmap = nullptr;
std::int16_t ctrlmapptr = 0;

bool is_version(int v) { return v == 52 || v == 54 || v == 60 || v == twddbrel; }

int read_record(long n, ObjectRec& rec) {
    if (plat::set_mark(g_file.fork, plat::SeekFrom::start, n * 128) != plat::noErr) {
        zero_info(rec);
        return conv_short;
    }
    return FSRef_convget(g_file.fork, rec);
}

void damaged(int why) { show_error_naming(err_damaged_drawing, g_file.shown, GetMyLocalCFString(tbl_names, why)); }

void not_a_drawing() { show_error_naming(err_not_a_drawing, g_file.shown, ""); }

void size_error(int n, long value) {
    char head[256], tail[256], text[600];
    GetMyLocalCString(head, tbl_names, str_room);
    GetMyLocalCString(tail, tbl_names, n);
    std::snprintf(text, sizeof text, "%s%ld%s", head, value, tail);
    plat::PortSaver saver(plat::current_port());
    ShowCAlert(text);
}

void count_alert(int str, int count) {
    char text[256];
    // One record is told of in words of its own.
    const int one = str == str_unconverted ? str_one_unconverted : str == str_skipped ? str_one_skipped : str;
    GetMyLocalCString(text, tbl_names, count == 1 ? one : str);
    char number[16];
    std::snprintf(number, sizeof number, "%d", count);
    strreplace(text, "^0", number, static_cast<int>(sizeof text) - 1);
    ShowCAlert(text);
}

bool finite64(const ObjectRec& r, std::initializer_list<int> offs) {
    for (int off : offs)
        if (!std::isfinite(rec_f64(r, off))) return false;
    return true;
}
// A string field ends inside itself.
void end_field(ObjectRec& r, int off, int size) { r.b[off + size - 1] = 0; }

// ---- Checking the file ----

int check_version() {
    std::int64_t eof = 0;
    ObjectRec head;
    if (plat::get_eof(g_file.fork, &eof) != plat::noErr || eof < 128 || read_record(0, head) != conv_read ||
        rec_kind(head) != rk_header) {
        // Without a header and a version this was never a drawing; with a
        // version it is one cut short.
        if (eof >= 4) {
            std::uint8_t b[4] = {};
            std::int64_t got = 0;
            plat::read_at(g_file.fork, 0, b, 4, &got);
            const int v = dosfile ? (b[2] | b[3] << 8) : (b[2] << 8 | b[3]);
            if (got == 4 && !is_version(static_cast<std::int16_t>(v))) {
                not_a_drawing();
                return 0;
            }
        }
        damaged(why_short_header);
        return 0;
    }
    g_file.version = rec_i16(head, hdr::version);
    if (!is_version(g_file.version)) {
        // Drawings of every version are whole records.
        if (eof % 128 != 0)
            not_a_drawing();
        else
            pr_alert(alert_bad_version, alert_standard);
        return 0;
    }
    convert52 = g_file.version == 52;
    convert54 = g_file.version == 52 || g_file.version == 54;
    g_file.S = rec_i16(head, hdr::first_slot);
    g_file.O = rec_i16(head, hdr::object_count);
    g_file.K = rec_i16(head, hdr::ctrl_count);
    g_file.P = rec_i16(head, hdr::piece_count);
    if (g_file.S < first_view_slot || g_file.S > first_object_slot || g_file.O < 0 || g_file.K < 0 ||
        g_file.P < 0) {
        damaged(why_counts);
        return 0;
    }
    const long records = g_file.S + g_file.O + g_file.K + g_file.P;
    if (records * 128 > eof) {
        damaged(why_short_file);
        return 0;
    }
    // Past the padding to four records lie records the counts leave out: opened,
    // they would be lost by the next save.
    if (eof > (records + 3) / 4 * 4 * 128) {
        damaged(why_uncounted);
        return 0;
    }
    // The padding is never read, but an object there is one the counts
    // leave out (a header that counts too few), never padding.
    for (long n = records; n < eof / 128; ++n) {
        ObjectRec r;
        if (read_record(n, r) == conv_read && is_live_object(r)) {
            damaged(why_uncounted);
            return 0;
        }
    }
    // The settings an open takes over must be what they say they are.
    for (long n = 1; n <= last_settings_slot; ++n) {
        ObjectRec r;
        if (read_record(n, r) != conv_read || (rec_kind(r) != n + 1 && (merging == 0 || n == 2))) {
            damaged(n == 2 ? why_units : why_settings);
            return 0;
        }
        if (n != 2) continue;
        g_file.units_code = rec_i16(r, 74);
        g_file.real_unit = rec_i16(r, 76);
        g_file.unit_size = rec_f64(r, 78);
    }
    if (g_file.units_code < 0 || g_file.units_code >= unit_codes || g_file.real_unit < 0 ||
        g_file.real_unit >= unit_codes || !std::isfinite(g_file.unit_size) || !(g_file.unit_size > 0)) {
        damaged(why_units);
        return 0;
    }
    objectscale = merging ? file_conv_factor(g_file.units_code, g_file.real_unit, g_file.unit_size) : 1;
    if (!std::isfinite(objectscale) || !(objectscale > 0)) objectscale = 1;
    return 1;
}

int check_objects() {
    const long need = (merging ? long{number_of_objects} : long{first_object_slot}) + g_file.O + 5;
    if (static_cast<long>(worksize) > need) return 1;
    // Raising Object size cannot help a workfile already at its largest.
    size_error(worksize >= max_work_records ? str_beyond_largest : 6, need - first_object_slot);
    return 0;
}

bool marked_first(long n) {
    ObjectRec p;
    return read_record(n, p) == conv_read && (rec_word0(p) & w0_first_piece);
}

// A writer puts each symbol's pieces in one run, opened by a piece marked as
// a first piece. A definition whose run does not open so, or holds another
// definition's first piece, would be drawn with pieces not its own: it is
// left out, and its placed symbols are counted without a definition. Of two
// naming one first piece, the run is that of the one whose count ends where
// the next run begins; when both or neither do, the earlier's.
void leave_out_runs_not_their_own(long pieces_first, long pieces_end) {
    struct Run {
        long first, end;
        std::size_t i;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < g_file.ctrls.size(); ++i) {
        if (!g_file.ctrl_ok[i]) continue;
        const long first = rec_i16(g_file.ctrls[i], sctl::first_piece);
        const long count = rec_i16(g_file.ctrls[i], sctl::piece_count);
        if (count == 0) continue;
        if (marked_first(first))
            runs.push_back({first, first + count, i});
        else
            g_file.ctrl_ok[i] = 0;
    }
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.first != b.first ? a.first < b.first : a.i < b.i; });
    // Where the next run begins after each piece, read only when two share a first piece.
    std::vector<long> next_run;
    std::vector<Run> owners;
    for (std::size_t a = 0, b = 0; a < runs.size(); a = b) {
        while (b < runs.size() && runs[b].first == runs[a].first) ++b;
        std::size_t owner = a;
        if (b - a > 1) {
            if (next_run.empty()) {
                const auto size = static_cast<std::size_t>(pieces_end - pieces_first);
                next_run.assign(size, pieces_end);
                for (std::size_t k = size - 1; k-- > 0;) {
                    const long n = pieces_first + static_cast<long>(k) + 1;
                    next_run[k] = marked_first(n) ? n : next_run[k + 1];
                }
            }
            const long next = next_run[static_cast<std::size_t>(runs[a].first - pieces_first)];
            std::size_t ending = 0, at = a;
            for (std::size_t k = a; k < b; ++k)
                if (runs[k].end == next && ending++ == 0) at = k;
            if (ending == 1) owner = at;
        }
        for (std::size_t k = a; k < b; ++k)
            if (k != owner) g_file.ctrl_ok[runs[k].i] = 0;
        owners.push_back(runs[owner]);
    }
    for (std::size_t k = 0; k + 1 < owners.size(); ++k)
        if (owners[k + 1].first < owners[k].end) g_file.ctrl_ok[owners[k].i] = 0;
}

int check_symbols() {
    const long pieces_first = g_file.S + g_file.O + g_file.K, records = pieces_first + g_file.P;
    g_file.ctrls.assign(static_cast<std::size_t>(g_file.K), ObjectRec{});
    g_file.ctrl_ok.assign(static_cast<std::size_t>(g_file.K), 0);
    for (long i = 0; i < g_file.K; ++i) {
        ObjectRec& c = g_file.ctrls[static_cast<std::size_t>(i)];
        if (read_record(g_file.S + g_file.O + i, c) != conv_read || rec_kind(c) != rk_symbol_ctrl) continue;
        const long first = rec_i16(c, sctl::first_piece), count = rec_i16(c, sctl::piece_count);
        if (count < 0 || first < pieces_first || first + count > records) continue;
        end_field(c, sctl::library, sctl::name_size);
        end_field(c, sctl::symbol, sctl::name_size);
        g_file.ctrl_ok[static_cast<std::size_t>(i)] = 1;
    }
    leave_out_runs_not_their_own(pieces_first, records);
    ObjectRec head;
    std::int64_t got = 0;
    if (plat::read_at(worklibRefNum, 0, head.b, 128, &got) != plat::noErr || got != 128) return 0;
    long controls, pieces;
    if (!merging) {
        controls = g_file.K + first_ctrl_record;
        pieces = g_file.P + ctrlsize + first_ctrl_record;
    } else {
        long missing = 0, missing_pieces = 0;
        for (long i = 0; i < g_file.K; ++i) {
            if (!g_file.ctrl_ok[static_cast<std::size_t>(i)]) continue;
            const ObjectRec& c = g_file.ctrls[static_cast<std::size_t>(i)];
            std::int16_t at = 0;
            if (find_symb_indx(rec_str(c, sctl::library), rec_i16(c, sctl::number), &at)) continue;
            ++missing;
            missing_pieces += rec_i16(c, sctl::piece_count);
        }
        controls = missing + rec_i16(head, hdr::lib_lastctrl);
        pieces = missing_pieces + rec_i16(head, hdr::lib_lastsymb);
    }
    if (controls > ctrlsize + first_ctrl_record) {
        size_error(4, controls - first_ctrl_record);
        return 0;
    }
    if (pieces <= static_cast<long>(libsize) - 5) return 1;
    size_error(5, pieces - ctrlsize + 1);
    return 0;
}

int checkfile() { return check_version() && check_objects() && check_symbols(); }

// ---- Transfers ----

void xfersymbols() {
    bad_pieces = 0;
    for (long i = 0; i < g_file.K; ++i) {
        if (!g_file.ctrl_ok[static_cast<std::size_t>(i)]) continue;
        const ObjectRec& c = g_file.ctrls[static_cast<std::size_t>(i)];
        const auto from = static_cast<std::int16_t>(g_file.S + g_file.O + i);
        std::int16_t to = 0;
        if (!find_symb_indx(rec_str(c, sctl::library), rec_i16(c, sctl::number), &to) &&
            !copy_symbol(g_file.fork, from, &to, rec_str(c, sctl::library), convert54))
            continue;
        updatemap(ctrlmap, &ctrlmapptr, from, to);
    }
    last_read.skipped += bad_pieces;
}

// Where the records read last went into the workfile.
std::int16_t g_first = first_object_slot;

// The text `t` promised a continuation that is not there: it keeps what it holds inline.
void end_text_here(ObjectRec& t) {
    set_text_info(t, text_font(t), static_cast<int>(strnlen(rec_str(t, text::chars), text::max_inline)), false);
}

// The object section, record by record, into the workfile from `number_of_objects` on.
void xferobjects(int group, int rescale) {
    const long count = g_file.O;
    // Read and stored a batch at a time: buffers the size of the section
    // would cost a large drawing's opening more in fresh memory than the
    // reading itself.
    constexpr long batch = 1024;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(std::min(count, batch)) * 128);
    long have = 0;       // records read so far, all of them where the file holds the section
    bool ended = false;  // the file ran out before the section did
    nomore_info();
    g_first = number_of_objects;
    std::vector<ObjectRec> out;
    out.reserve(static_cast<std::size_t>(std::min(count, batch)) + 1);
    long stored = 0;  // records written before out's first
    // Writes out all but its last `kept` records.
    const auto store_out = [&](std::size_t kept) {
        const std::size_t n = out.size() > kept ? out.size() - kept : 0;
        if (n == 0) return;
        std::int64_t done = 0;
        note_records_stored(static_cast<std::int16_t>(g_first + stored), out.data(), static_cast<long>(n));
        plat::write_at(workfileRefNum, (std::int64_t{g_first} + stored) * 128, out.data(),
                       static_cast<std::int64_t>(n) * 128, &done);
        stored += static_cast<long>(n);
        out.erase(out.begin(), out.begin() + static_cast<long>(n));
    };

    bool tail_due = false;  // the record stored last is a text that continues
    for (long i = 0; i < count; ++i) {
        if (i == have && !ended) {
            const long want = std::min(batch, count - i);
            std::int64_t got = 0;
            plat::read_at(g_file.fork, (std::int64_t{g_file.S} + i) * 128, raw.data(), want * 128, &got);
            have = i + static_cast<long>(got / 128);
            ended = have < i + want;
        }
        ObjectRec rec{};
        if (i >= have) {
            ++last_read.skipped;
            continue;
        }
        const std::uint8_t* bytes = raw.data() + i % batch * 128;
        if (dosfile) {
            ObjectRec pc;
            std::memcpy(pc.b, bytes, 128);
            if (!xtweak(rec, pc)) {
                ++bad_seg_count;
                continue;
            }
        } else {
            std::memcpy(rec.b, bytes, 128);
        }
        // A text's continuation may yet end the record stored last.
        if (out.size() > static_cast<std::size_t>(batch)) store_out(1);
        const auto n = static_cast<std::int16_t>(g_first + stored + static_cast<long>(out.size()));
        if (rec_kind(rec) == rk_text_tail) {
            if (!tail_due) {
                ++last_read.skipped;
                continue;
            }
            tail_due = false;
            end_field(rec, tail::text, tail::text_size);
            out.push_back(rec);
            continue;
        }
        if (tail_due) {
            end_text_here(out.back());
            tail_due = false;
        }
        if (!is_live_object(rec)) {
            // Only live objects and their tails are written here: any other
            // kind is damage, lost for good at the next save. What a delete
            // leaves (kind 0, or an object without its live bit) is not.
            if (rec_kind(rec) != rk_empty && rec_kind(rec) != rk_object) ++last_read.skipped;
            continue;
        }
        if (convert54 && obj_kind(rec) == ok_text) {
            if (dosfile) convert54text_pc(rec);
            else convert54text(rec);
        }
        if (!obj_sound(rec)) {
            ++last_read.skipped;
            continue;
        }
        if (rescale) convert_record(objectscale, rec);
        if (obj_kind(rec) == ok_symbol) {
            std::int16_t to = 0;
            if (mapping(rec_i16(rec, sym::ctrl), ctrlmap, ctrlmapptr, &to)) {
                set_rec_i16(rec, sym::ctrl, to);
                accept_symbol(to);
                ObjectRec ctrl;
                if (rescale && get_ctrlrec(to, ctrl)) {
                    set_handle(rec_f64(ctrl, sctl::handle_x), rec_f64(ctrl, sctl::handle_y), rec);
                    set_rec_f64(rec, sym::width, rec_f64(ctrl, sctl::width) * rec_f64(rec, sym::scale_x));
                    set_rec_f64(rec, sym::height, rec_f64(ctrl, sctl::height) * rec_f64(rec, sym::scale_y));
                    rec.b[sym::number_hi] = static_cast<std::uint8_t>((rec.b[sym::number_hi] & 0x7F) |
                                                                      ((rec_u16(ctrl, sctl::scaling) & 1) << 7));
                }
            } else {
                // Never an index into the work library.
                ++last_read.bad_symbols;
                set_rec_i16(rec, sym::ctrl, -1);
            }
        }
        put_on_screen(n, 1);
        if (group) {
            put_in_group(n, 1);
            ++objs_in_grp;
        }
        out.push_back(rec);
        tail_due = obj_kind(rec) == ok_text && text_continued(rec);
    }
    if (tail_due) end_text_here(out.back());
    store_out(0);
    // The caches forget what they held.
    forget_cached_records();
    needtosave = 1;
    number_of_objects = static_cast<std::int16_t>(g_first + stored);
    write_sav_rec();
    nomore_info();
    if (last_read.bad_symbols) count_alert(str_undefined_symbols, last_read.bad_symbols);
}

void convert52drawing() {
    get_info(header_slot);
    set_rec_i16(info, hdr::version, twddbrel);
    modified = 1;
    get_info(3);
    set_rec_u16(info, 2, static_cast<std::uint16_t>(rec_u16(info, 2) | sw_wide_strokes));
    modified = 1;
    get_info(5);
    set_rec_u16(info, 120, static_cast<std::uint16_t>(rec_u16(info, 120) & ~0x0021));
    set_rec_u16(info, 122, static_cast<std::uint16_t>(rec_u16(info, 122) & ~0x0047));
    modified = 1;
    get_info(6);
    set_rec_u16(info, 62, 0x2E00);
    modified = 1;
}

void fix_inputmode() {
    get_info(6);
    const std::int16_t m = rec_i16(info, 2);
    if (m < 1 || m > 3) {
        set_rec_i16(info, 2, 1);
        modified = 1;
    }
}

// A named window or plot specification with usable numbers; its name ends in its field.
bool view_record_sound(ObjectRec& r) {
    if (rec_kind(r) == rk_named_window) {
        end_field(r, nwin::name, 128 - nwin::name);
        return finite64(r, {2, 10, 18, 26});
    }
    if (rec_kind(r) == rk_plot_spec) {
        end_field(r, pspec::name, pspec::name_size);
        return finite64(r, {2, 10, 18, 26, 34, 42, 50, 58});
    }
    return false;
}

void xfersavdata() {
    for (long n = 0; n < first_object_slot; ++n) {
        ObjectRec r{};
        if (n < g_file.S && read_record(n, r) == conv_read) {
            if (n == 3) {
                std::uint16_t set[level_set_words];
                for (int i = 0; i < level_set_words; ++i) set[i] = rec_u16(r, 4 + 2 * i);
                fix_AllLevels_In(set);
                for (int i = 0; i < level_set_words; ++i) set_rec_u16(r, 4 + 2 * i, set[i]);
            }
            if (n >= first_view_slot && !view_record_sound(r)) {
                if (rec_kind(r) != rk_empty) ++last_read.skipped;
                zero_info(r);
            }
        } else if (n < g_file.S) {
            zero_info(r);
        }
        get_info(static_cast<std::int16_t>(n));
        if (n < g_file.S) info = r;
        else set_rec_kind(info, rk_empty);
        modified = 1;
    }
    // The workfile's header counts, whatever the file's said.
    put_header_counts();
    modified = 1;
    if (convert52) convert52drawing();
    fix_inputmode();
    nomore_info();
}

// Offers the file's named windows (and plot specifications) to slots 7-35.
void xferwinsspecs(int withplot) {
    for (long n = first_view_slot; n < g_file.S; ++n) {
        ObjectRec r;
        if (read_record(n, r) != conv_read) continue;
        const int kind = rec_kind(r);
        if (kind != rk_named_window && !(kind == rk_plot_spec && withplot)) continue;
        if (!view_record_sound(r)) {
            ++last_read.skipped;
            continue;
        }
        const int name_off = kind == rk_named_window ? nwin::name : pspec::name;
        int free_slot = -1;
        bool taken = false;
        for (int s = first_view_slot; s <= last_view_slot && !taken; ++s) {
            get_info(static_cast<std::int16_t>(s));
            if (rec_kind(info) == rk_empty) {
                if (free_slot < 0) free_slot = s;
            } else if (rec_kind(info) == kind &&
                       std::strncmp(rec_str(info, name_off), rec_str(r, name_off), 128 - name_off) == 0) {
                taken = true;
            }
        }
        if (taken || free_slot < 0) continue;
        convert_record(objectscale, r);
        get_info(static_cast<std::int16_t>(free_slot));
        info = r;
        modified = 1;
    }
    nomore_info();
}

// Draws the objects just merged into the view and shows them.
void draw_objects() {
    if (!graphwasinit || !drawCWindow) return;
    {
        plat::PortSaver saver(drawCWindow);
        if (g_first == first_object_slot) cleargraphics();
        curlwidth = 0;
        // Each drawn from the store: the renderer files what it draws in the
        // display list under the record it holds.
        for (int n = g_first; n < number_of_objects; ++n) {
            get_info(static_cast<std::int16_t>(n));
            if (!is_live_object(info)) continue;
            if (obj_kind(info) == ok_text) cumstgs(static_cast<std::int16_t>(n));
            show(mode_draw, &info);
            put_on_screen(n, clipped);
        }
        nomore_info();
    }
    // The window shows what was read at the next update.
    drawing_area_valid(0);
}

void report_counts() {
    if (dosfile && bad_seg_count) count_alert(str_unconverted, bad_seg_count);
    last_read.unconverted = bad_seg_count;
    if (last_read.skipped) count_alert(str_skipped, last_read.skipped);
}

void do_get(const FSRef& ref) {
    // Converting record by record is slow enough to need a note on screen.
    const bool converting = convert54 || dosfile;
    if (converting) ShowLocalAsyncMessageWindow(2005, 2);
    watch_on();
    stop_symbolscan();
    // Until the opening judges what it read, a kill leaves nothing to recover.
    note_opening(true);
    zeroworkfile();
    units_defs.units_code = g_file.units_code;
    units_defs.real_unit = g_file.real_unit;
    units_defs.unit_size = g_file.unit_size;
    bad_seg_count = 0;
    xfersymbols();
    xferobjects(0, 0);
    xfersavdata();
    watch_off();
    if (converting) CloseAsyncMessageWindow();
    report_counts();
    start_symbolscan();
    read_sav_rec();
    // A PC file has no companion: its levels get their default names.
    FSRef_get_levelinfo(ref);
    keep_level_names();
    // What a stopped save of this file left beside it is of no use now.
    remove_save_leftovers(ref);
    changezoomlimits();
    // Reading the settings drew the whole drawing in its own view already.
}

void do_merge(int mode, int withplot) {
    // No wait comes between the merge's first record in the workfile and
    // its count in the header: a kill from here on keeps the drawing as it
    // was or the whole merge.
    note_unsaved_work(true);
    stop_symbolscan();
    if (mode == 2) clear_group();
    bad_seg_count = 0;
    xferwinsspecs(withplot);
    xfersymbols();
    xferobjects(mode == 2, 1);
    report_counts();
    start_symbolscan();
    draw_objects();
}

std::string roman_name(const FSRef& ref, const char* name) {
    if (name && name[0]) return name;
    std::string roman;
    plat::utf8_to_macroman(ref.path.filename().string(), roman);
    return roman;
}

}  // namespace

// ---- Index maps ----

void updatemap(MapEntry* table, std::int16_t* count, std::int16_t from, std::int16_t to) {
    if (!table) return;
    table[*count] = {static_cast<std::uint16_t>(to), static_cast<std::uint16_t>(from)};
    ++*count;
}

int mapping(std::int16_t from, const MapEntry* table, std::int16_t count, std::int16_t* to) {
    if (!table) return 0;
    for (int i = 0; i < count; ++i)
        if (table[i].from == static_cast<std::uint16_t>(from)) {
            *to = static_cast<std::int16_t>(table[i].to);
            return 1;
        }
    return 0;
}

// ---- Formats ----

int FSRefIsDravPcFile(const FSRef& ref) {
    const std::string ext = plat::lower_extension(ref);
    if (ext != ".2d") return 0;
    std::uint32_t type = 0, creator = 0;
    // A companion written with other records (a save to PC order stopped
    // before it was removed) does not type these.
    if (plat::companion_pairing(ref) != plat::Pairing::differs) plat::get_type_creator(ref, &type, &creator);
    return creator != four_cc("DRAV") && type != four_cc("2D  ") ? 1 : 0;
}

int drawing_file_format(const FSRef& ref) {
    // A picture file: typed so, or named so where files carry no type.
    const std::string ext = plat::lower_extension(ref);
    std::uint32_t type = 0, creator = 0;
    plat::get_type_creator(ref, &type, &creator);
    if (type == four_cc("PICT") || (type == 0 && (ext == ".pict" || ext == ".pct"))) return format_picture;
    if (!FSRefIsDravPcFile(ref)) return format_native;
    std::int16_t fork = 0;
    if (plat::open_file(ref, plat::Perm::read, &fork) != plat::noErr) return format_pc;
    std::uint8_t b[4] = {};
    std::int64_t got = 0;
    plat::read_at(fork, 0, b, 4, &got);
    plat::close_file(fork);
    const auto pc = static_cast<std::int16_t>(b[2] | b[3] << 8), native = static_cast<std::int16_t>(b[2] << 8 | b[3]);
    return got == 4 && !is_version(pc) && is_version(native) ? format_native : format_pc;
}

// ---- Opening ----

void report_open_failure(const FSRef& ref, std::int16_t err) {
    int why = why_disk;
    // The store answers a folder as a file not found.
    if (plat::is_folder(ref)) err = plat::notAFileErr;
    switch (err) {
    case plat::fnfErr:
    case plat::dirNFErr: why = why_missing; break;
    case plat::notAFileErr: why = plat::is_folder(ref) ? why_folder : why_not_a_file; break;
    case plat::permErr:
    case plat::wPrErr: why = why_no_permission; break;
    case plat::loopErr: why = why_loop; break;
    default: break;
    }
    const std::string reason = local_text_naming(tbl_names, why, {std::to_string(err)});
    show_error_naming(err_open_drawing, ref.path.filename().string(), reason);
}

int opensegs(const FSRef& ref, std::int16_t, std::int32_t, const char* name) {
    if (untitled(name)) return 1;
    const std::int16_t err = FSRef_OpenMyFileWithPermission(ref, fsRdWrPerm, &currentdrawingRefNum);
    if (err != plat::noErr) {
        currentdrawingRefNum = 0;
        report_open_failure(ref, err);
        return 0;
    }
    return 1;
}

void closesegs() {
    if (currentdrawingRefNum > 0) FSRef_CloseMyFile(&currentdrawingRefNum);
    currentdrawingRefNum = 0;
}

int open_drawing(const FSRef& named, std::int16_t, std::int32_t, const char* name, int merge, int pc, int withplot) {
    const BusyPhase opening(false);
    // Through a link, the file it leads to is read, with the companion beside it.
    const FSRef ref = plat::resolve_links(named);
    dosfile = pc ? 1 : 0;
    last_read = {};
    ctrlmap = static_cast<MapEntry*>(getmemory(std::int32_t{ctrlsize} * 4 + 4));
    if (!ctrlmap) {
        dosfile = 0;
        return 0;
    }
    ctrlmapptr = 0;
    merging = static_cast<std::uint16_t>(merge);
    g_file = Candidate{};
    g_file.name = roman_name(named, name);
    g_file.shown = named.path.filename().string();
    if (g_file.shown.empty()) g_file.shown = plat::macroman_to_utf8(g_file.name);
    finish_stopped_save(ref);
    const auto finish = [](int result) {
        xfree(&ctrlmap);
        g_file.ctrls.clear();
        dosfile = 0;
        return result;
    };

    // A companion nobody can read whole (a pipe would never end) refuses the drawing.
    const plat::FileRef companion = plat::companion_ref(ref);
    if (plat::not_a_file(companion)) {
        show_error_naming(err_open_drawing, g_file.shown,
                          local_text_naming(tbl_names, why_companion, {companion.path.filename().string()}));
        return finish(0);
    }
    // The candidate is checked through a fork of its own: a refused file
    // leaves the current drawing's file open as it was.
    if (FSRef_OpenMyFileWithPermission(ref, fsRdWrPerm, &g_file.fork) != plat::noErr) {
        const std::int16_t err = FSRef_OpenMyFileWithPermission(ref, fsRdPerm, &g_file.fork);
        if (err != plat::noErr) {
            g_file.fork = 0;
            report_open_failure(named, err);
            return finish(0);
        }
    }
    watch_on();
    const int ok = checkfile();
    watch_off();
    if (!ok) {
        FSRef_CloseMyFile(&g_file.fork);
        return finish(0);
    }
    if (!macgroup) showonoff(indx, 0);
    custom_event(9, 0, static_cast<std::int16_t>(merge), 0, g_file.name.c_str(), nullptr);
    if (merge == 0) {
        do_get(ref);
        note_drawing_file(ref);
    } else {
        do_merge(merge, withplot);
    }
    // What was opened is what its file holds, unless it was converted on the
    // way: then its records read in count as changed, as merged ones do.
    if (!merge && !convert54 && !dosfile) drawing_unchanged();
    note_opening(false);
    nomore_info();
    custom_event(10, 0, static_cast<std::int16_t>(merge), 0, g_file.name.c_str(), nullptr);
    // The file just read is the one held open from now on.
    closesegs();
    currentdrawingRefNum = g_file.fork;
    g_file.fork = 0;

    curlwidth = -1;
    if (macgroup) loop_tool_click(3);  // group mode: the group tool again
    loop_mark_restraints();
    // The redraw of the view read with the settings highlighted a current
    // object of the new drawing; nothing is selected after an open, so it
    // takes its own colour back before it is forgotten.
    if (!macgroup && currentitem >= first_object_slot) showonoff(currentitem, 0);
    nullohp();
    nullghp();
    if (there_are_objects()) indx = static_cast<std::int16_t>(last_valid_indx());
    plat::EventRecord opened;
    opened.what = plat::kHighLevelEvent;
    opened.message = drawing_opened_event;
    plat::post_event(std::move(opened));
    return finish(1);
}

int open_or_merge_drawing(const FSRef& ref, std::int16_t vref, std::int32_t dir, const char* name, int format,
                          int merge, int withplot) {
    // Changed objects count whether or not they are in view.
    if (merge == 0) {
        char answer = 'Y';
        want_exit(&answer);
        if (answer != 'Y') return 0;
    }
    if (format != format_native && format != format_pc && format != format_picture) return 0;
    const int ok = format == format_picture ? open_pict(ref, vref, dir, name, merge)
                                            : open_drawing(ref, vref, dir, name, merge, format == format_pc, withplot);
    if (ok && merge == 0) document_exist = 1;
    // An opened picture is a new, untitled drawing: its file is not the drawing's.
    if (ok && merge == 0 && format != format_picture) {
        current_format = static_cast<std::uint16_t>(format);
        current_drawing.vref = vref;
        current_drawing.dirid = dir;
        strnncpy(current_drawing.name, roman_name(ref, name).c_str(), static_cast<int>(sizeof current_drawing.name) - 1);
        current_drawing.ref = ref;
    }
    if (whichdrawWindow()) plat::set_window_title(whichdrawWindow(), drawing_file_name());
    // However it came to be opened (a name on the command line too), the
    // palette shows the drawing's own level names.
    if (ok) refresh_props_window();
    return ok;
}

}  // namespace drav
