#include "files/drawing_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/questions.h"
#include "base/shutdown.h"
#include "files/drawing_reader.h"
#include "files/file_commands.h"
#include "files/recovery.h"
#include "files/preview_pictures.h"
#include "platform/core/file_checks.h"
#include "platform/core/forks.h"
#include "platform/core/text.h"
#include "store/current_drawing.h"
#include "store/levels.h"
#include "store/library_file.h"
#include "store/object_walk.h"
#include "store/pc_convert.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/settings_changes.h"
#include "store/strings.h"
#include "store/symbol_library.h"
#include "store/undo.h"
#include "store/workfile.h"

namespace drav {

std::uint16_t savegroup = 0;
std::uint16_t validsavs = 0, validobjects = 0, validctrls = 0, validsymbols = 0;
std::uint16_t firstobj = 0, firstctrl = 0, firstsymbol = 0;
void (*save_before_rename)() = nullptr;
bool save_untold = false;
void (*save_after_rename)(int renamed) = nullptr;
std::int16_t last_save_error = 0;

namespace {

constexpr int alert_not_saved = 29, alert_group_not_saved = 30, question_changed_on_disk = 48, alert_group_given = 87,
              alert_saved_without_names = 95, alert_saved_unconfirmed = 96, alert_new_not_saved = 110,
              alert_new_group_not_saved = 111, question_gone_from_disk = 112;
constexpr int err_lost_pieces = 87, err_lost_ctrls = 88;
constexpr int str_disk_full = 40, str_no_permission = 41, str_no_folder = 42, str_busy = 43, str_disk_error = 44,
              str_stopped = 45, str_name_too_long = 62, str_not_a_file = 70, str_companion_blocked = 71,
              str_name_taken = 72, str_too_many_open = 73, str_link_loop = 74, str_not_laid_out = 75,
              str_taken_away = 76, str_past_record_numbers = 77, str_past_record_number = 78, str_folder_not_found = 90,
              str_more_names = 91;
constexpr std::int16_t stopped_by_test = 1, stopped_by_person = 2, companion_blocked = 3, not_laid_out = 4,
                       past_record_numbers = 5;

bool saved_kind(int kind) { return (kind >= rk_header && kind <= rk_settings_last) || kind == rk_named_window || kind == rk_plot_spec; }

// The workfile's records 0 .. count - 1, read in one go.
std::vector<ObjectRec> read_all(std::int16_t fork, long count) {
    std::vector<ObjectRec> v(static_cast<std::size_t>(count > 0 ? count : 0));
    std::int64_t got = 0;
    if (!v.empty()) plat::read_at(fork, 0, v.data(), static_cast<std::int64_t>(v.size()) * 128, &got);
    for (std::size_t i = static_cast<std::size_t>(got / 128); i < v.size(); ++i) zero_info(v[i]);
    return v;
}

struct Layout {
    std::vector<ObjectRec> work;                  // workfile slots 0 .. number_of_objects - 1
    std::vector<std::int16_t> objects;            // workfile slots written, tails included
    std::vector<std::int16_t> ctrls;              // work-library control records written
    std::vector<std::int16_t> pieces;             // work-library piece records written, tails included
    std::vector<ObjectRec> lib;                   // the work library up to `lastsymb`
};

bool written_object(const std::vector<ObjectRec>& work, int n, bool group) {
    return is_live_object(work[static_cast<std::size_t>(n)]) && (!group || get_in_group(n));
}

// Pass over the objects: which are written, and how often each symbol is placed.
void count_objects(Layout& l, bool group) {
    const int end = static_cast<int>(l.work.size());
    for (int n = first_object_slot; n < end; ++n) {
        if (!written_object(l.work, n, group)) continue;
        const ObjectRec& r = l.work[static_cast<std::size_t>(n)];
        l.objects.push_back(static_cast<std::int16_t>(n));
        if (obj_kind(r) == ok_symbol) inc_symbusers(rec_i16(r, sym::ctrl));
        if (obj_kind(r) == ok_text && text_continued(r) && n + 1 < end) {
            l.objects.push_back(static_cast<std::int16_t>(n + 1));
            ++n;
        }
    }
}

// A file names its records in 16 signed bits: a placed symbol its control
// record, a control record its first piece; past the last, a definition is
// lost on reading. The header's counts cannot pass it: no work file or
// library holds more records.
constexpr long last_file_record = 32767;
static_assert(max_work_records <= last_file_record && lib_max_records <= last_file_record);

// A definition as the person knows it: its symbol's name and its library's.
std::string definition_name(const ObjectRec& ctrl) {
    const auto field = [&ctrl](int at) {
        std::string roman(rec_str(ctrl, at), strnlen(rec_str(ctrl, at), sctl::name_size - 1));
        // A name stays on its line, in an alert and in the recovery notice.
        for (char& c : roman)
            if (static_cast<unsigned char>(c) < 0x20) c = '?';
        return plat::macroman_to_utf8(roman);
    };
    return "\"" + field(sctl::symbol) + "\" (" + field(sctl::library) + ")";
}

// Definitions named in an alert: the first few, then how many more, so
// that a library of many small symbols never makes a window taller than
// the screen.
struct NameList {
    static constexpr int most_named = 12;
    std::string names;
    int count = 0;
    void add(const ObjectRec& ctrl) {
        if (count++ < most_named) names += (names.empty() ? "" : ", ") + definition_name(ctrl);
    }
    std::string said() const {
        return count <= most_named ? names
                                   : local_text_naming(tbl_names, str_more_names,
                                                       {names, std::to_string(count - most_named)});
    }
};

// The definitions the last save refused could not number, for its reason.
std::string g_past_definitions;
bool g_past_one = false;

// A crashed run's definition is written only whole: its first piece opens
// the run, and every record of it is a live piece or a text's continuation.
bool whole_definition(const std::vector<ObjectRec>& lib, long first, long count) {
    for (long i = first; i < first + count; ++i) {
        const ObjectRec& p = lib[static_cast<std::size_t>(i)];
        const bool piece = is_live_object(p) && ((rec_word0(p) & w0_first_piece) != 0) == (i == first);
        if (!piece && !(i > first && rec_kind(p) == rk_text_tail)) return false;
    }
    return true;
}

// Where each written piece stands among the pieces, by its work-library
// record number; -1 where none is written.
std::vector<long> piece_places(const Layout& l) {
    std::vector<long> at(l.lib.size(), -1);
    for (std::size_t i = 0; i < l.pieces.size(); ++i) at[static_cast<std::size_t>(l.pieces[i])] = static_cast<long>(i);
    return at;
}

// The control record `ctrl` as read.
const ObjectRec* written_ctrl(const Layout& l, std::int16_t ctrl) {
    return ctrl >= 0 && ctrl < static_cast<long>(l.lib.size()) ? &l.lib[static_cast<std::size_t>(ctrl)] : nullptr;
}
// Where its first piece stands among the pieces written (-1: nowhere).
long first_piece_place(const Layout& l, const std::vector<long>& at, std::int16_t ctrl) {
    const ObjectRec* c = written_ctrl(l, ctrl);
    const long first = c ? rec_i16(*c, sctl::first_piece) : -1;
    return first >= 0 && first < static_cast<long>(at.size()) ? at[static_cast<std::size_t>(first)] : -1;
}

// The definitions whose control record or first piece the file would number
// past its last record, after `before_ctrls` settings and objects: none
// when all fit.
NameList unnumbered(const Layout& l, long before_ctrls) {
    const std::vector<long> at = piece_places(l);
    const long first_piece = before_ctrls + static_cast<long>(l.ctrls.size());
    NameList names;
    for (std::size_t k = 0; k < l.ctrls.size(); ++k) {
        const long place = first_piece_place(l, at, l.ctrls[k]);
        if (before_ctrls + static_cast<long>(k) > last_file_record ||
            (place >= 0 && first_piece + place > last_file_record))
            if (const ObjectRec* c = written_ctrl(l, l.ctrls[k])) names.add(*c);
    }
    return names;
}

// A crashed run's definitions whose first piece the file could not number
// are left out, those whose pieces lie last first: leaving one out moves
// only the pieces after its own.
void leave_out_unnumbered(Layout& l, long before_ctrls, LayoutLosses* losses) {
    const std::vector<long> at = piece_places(l);
    std::vector<std::pair<long, std::size_t>> by_place;
    for (std::size_t k = 0; k < l.ctrls.size(); ++k) by_place.emplace_back(first_piece_place(l, at, l.ctrls[k]), k);
    std::sort(by_place.begin(), by_place.end());
    // With `fit` kept, the last of them begins at its place past them all.
    std::size_t fit = by_place.size();
    while (fit > 0 && before_ctrls + static_cast<long>(fit) + by_place[fit - 1].first > last_file_record) --fit;
    if (fit == by_place.size()) return;
    // Their pieces are the last written; a definition kept twice shares its place.
    if (fit == 0 || by_place[fit].first > by_place[fit - 1].first)
        l.pieces.resize(static_cast<std::size_t>(std::max(by_place[fit].first, 0L)));
    std::vector<char> out(l.ctrls.size(), 0);
    for (std::size_t j = fit; j < by_place.size(); ++j) out[by_place[j].second] = 1;
    std::vector<std::int16_t> kept;
    NameList names;
    for (std::size_t k = 0; k < l.ctrls.size(); ++k) {
        if (!out[k]) {
            kept.push_back(l.ctrls[k]);
            continue;
        }
        ++losses->over;
        if (const ObjectRec* c = written_ctrl(l, l.ctrls[k])) names.add(*c);
    }
    losses->left_out = names.said();
    l.ctrls = kept;
}

// `losses` is set for a crashed run's library: its repairs are made without a
// word, and definitions go whole or not at all, as many as the file can
// number after `before_ctrls` settings and objects.
void count_ctrls_and_symbols(Layout& l, const WorkLibLayout& lib, bool group, long before_ctrls, LayoutLosses* losses) {
    std::int64_t got = 0;
    const long pieces_first = lib.pieces_first, lastsymb = lib.lastsymb;
    struct Run {
        std::int16_t ctrl;
        long first, count;
    };
    std::vector<Run> runs;
    // Repairs first: they change the records read afterwards.
    for (long c = first_ctrl_record; c < lib.lastctrl; ++c) {
        ObjectRec ctrl{};
        if (plat::read_at(lib.fork, c * 128, ctrl.b, 128, &got) != plat::noErr || got != 128 ||
            rec_kind(ctrl) != rk_symbol_ctrl)
            continue;
        const auto n = static_cast<std::int16_t>(c);
        const long first = rec_i16(ctrl, sctl::first_piece), count = rec_i16(ctrl, sctl::piece_count);
        if (losses && (count <= 0 || first < pieces_first || first + count > lastsymb)) {
            if (rec_u16(ctrl, sctl::valid) || cnt_symbusers(n) > 0) ++losses->not_whole;
            continue;
        }
        if (!group) {
            if (bad_symbusers(n, rec_i16(ctrl, sctl::users))) {
                fix_symbol(lib.fork, n, ctrl, losses ? 0 : 1);
                if (losses) ++losses->mended;
            }
            if (rec_u16(ctrl, sctl::valid)) runs.push_back({n, first, count});
        } else if (cnt_symbusers(n) > 0) {
            runs.push_back({n, first, count});
        }
    }
    l.lib = read_all(lib.fork, lastsymb);
    // Only the pieces of the definitions written, when not all are.
    const bool by_definition = group || losses;
    std::vector<char> marked(by_definition ? static_cast<std::size_t>(std::max(lastsymb, 0L)) : 0, 0);
    for (const Run& r : runs) {
        if (losses && !whole_definition(l.lib, r.first, r.count)) {
            ++losses->not_whole;
            continue;
        }
        l.ctrls.push_back(r.ctrl);
        if (by_definition)
            for (long i = std::max(r.first, pieces_first); i < r.first + r.count && i < lastsymb; ++i)
                marked[static_cast<std::size_t>(i)] = 1;
    }
    for (long i = pieces_first; i < lastsymb; ++i) {
        const ObjectRec& p = l.lib[static_cast<std::size_t>(i)];
        const bool in = !by_definition || marked[static_cast<std::size_t>(i)];
        if (!is_live_object(p) || !in) continue;
        l.pieces.push_back(static_cast<std::int16_t>(i));
        if (obj_kind(p) == ok_text && text_continued(p) && i + 1 < lastsymb) {
            l.pieces.push_back(static_cast<std::int16_t>(i + 1));
            ++i;
        }
    }
    if (losses) leave_out_unnumbered(l, before_ctrls, losses);
}

std::int16_t save_failure(std::int16_t err) { return err == plat::noErr ? static_cast<std::int16_t>(plat::ioErr) : err; }

// The companion's name of the last save, for its reasons.
std::string g_companion_name;

// The reason shown in alerts 29, 30 and 95, in words (UTF-8); a folder
// found missing is named as it was given.
std::string reason_text(std::int16_t err, const std::string& missing_folder = {}) {
    int n = str_disk_error;
    switch (err) {
    case plat::dskFulErr: n = str_disk_full; break;
    case plat::permErr:
    case plat::wPrErr: n = str_no_permission; break;
    case plat::fnfErr:
    case plat::dirNFErr: n = missing_folder.empty() ? str_no_folder : str_folder_not_found; break;
    case plat::fBsyErr:
    case plat::fnOpnErr: n = str_busy; break;
    case stopped_by_test: n = str_stopped; break;
    case plat::bdNamErr: n = str_name_too_long; break;
    case plat::notAFileErr: n = str_not_a_file; break;
    case companion_blocked: n = str_companion_blocked; break;
    case plat::dupFNErr: n = str_name_taken; break;
    case plat::tmfoErr: n = str_too_many_open; break;
    case plat::loopErr: n = str_link_loop; break;
    case plat::goneErr: n = str_taken_away; break;
    case not_laid_out: n = str_not_laid_out; break;
    case past_record_numbers: n = g_past_one ? str_past_record_number : str_past_record_numbers; break;
    default: break;
    }
    return local_text_naming(tbl_names, n, {g_companion_name, g_past_definitions, missing_folder});
}

// What a failed save left in the target's place.
enum class Left { as_before, data_without_names, unconfirmed };

// `target` the file the save was to replace, `named` as it was given.
void report_failure(std::int16_t err, Left left, bool group, const plat::FileRef& target, const plat::FileRef& named) {
    if (save_untold) return;
    // Only a file that is there is as it was before.
    const bool new_file = !plat::file_exists(target);
    const int n = left == Left::data_without_names ? alert_saved_without_names
                  : left == Left::unconfirmed      ? alert_saved_unconfirmed
                  : group                          ? (new_file ? alert_new_group_not_saved : alert_group_not_saved)
                  : new_file                       ? alert_new_not_saved
                                                   : alert_not_saved;
    const std::filesystem::path folder = named.path.parent_path();
    const std::string missing = plat::is_folder(plat::FileRef{folder}) ? std::string() : folder.string();
    show_text_alert(local_text_naming(tbl_alerts, n, {reason_text(err, missing)}));
}

// Saved, but no longer shared with the file's own group.
void report_group_change(const plat::GroupChange& lost) {
    if (save_untold) return;
    show_text_alert(local_text_naming(tbl_alerts, alert_group_given, {lost.kept_from, lost.given}));
}

void count_error(int n, int count) {
    if (!count) return;
    char number[16];
    std::snprintf(number, sizeof number, "%d", count);
    show_insert_error(n, 0, number, "", "", "");
}

// Writes the bytes into a new file `path`, flushed to disk; the platform error.
std::int16_t write_whole(const plat::FileRef& ref, const std::string& bytes) {
    plat::delete_file(ref);
    std::int16_t err = plat::create_file(ref);
    if (err != plat::noErr) return err;
    std::int16_t fork = 0;
    err = plat::open_file(ref, plat::Perm::read_write, &fork);
    if (err != plat::noErr) return err;
    std::int64_t done = 0;
    err = plat::write_at(fork, 0, bytes.data(), static_cast<std::int64_t>(bytes.size()), &done);
    if (err == plat::noErr && done != static_cast<std::int64_t>(bytes.size())) err = plat::ioErr;
    if (err == plat::noErr) err = plat::flush(fork);
    const std::int16_t closed = plat::close_file(fork);
    return err != plat::noErr ? err : closed;
}

// `.name.saving` beside `name`; for a long name, one its companion and the
// companion's own temporary (`._` before it, `.tmp` after) still fit.
plat::FileRef save_temp_ref(const plat::FileRef& target) {
    const std::string name = target.path.filename().string();
    constexpr std::size_t longest_temp = 255 - std::strlen("._") - std::strlen(".tmp");
    if (name.size() + std::strlen("..saving") <= longest_temp)
        return plat::FileRef{target.path.parent_path() / ("." + name + ".saving")};
    const plat::ContentStamp hash = plat::content_stamp(name.data(), name.size());
    char short_name[40];
    std::snprintf(short_name, sizeof short_name, ".%016llx.saving", static_cast<unsigned long long>(hash.fnv1a));
    return plat::FileRef{target.path.parent_path() / short_name};
}

// The temporary files beside the target, and putting them in its place.
struct Commit {
    plat::FileRef target, temp;
    std::int16_t error = plat::noErr;
    bool data_replaced = false, companion_replaced = false;

    void discard() { remove_save_leftovers(target); }
    // The data file, then its companion: a stop between the two leaves the
    // new records beside the companion of the old file, whose stamp tells
    // the reader it is not theirs, and the new companion waiting, which the
    // next open puts in place (`finish_stopped_save`).
    std::int16_t native() {
        std::int16_t err = plat::rename_file(temp, target);
        if (err != plat::noErr) return err;
        renamed(1);
        err = plat::rename_file(plat::companion_ref(temp), plat::companion_ref(target));
        if (err == plat::noErr) renamed(2);
        return err;
    }
    // A PC file has no companion. The records go first: a stop between the
    // two leaves the new records beside the old companion, whose stamp
    // tells the reader it is not theirs.
    std::int16_t pc() {
        std::int16_t err = plat::rename_file(temp, target);
        if (err != plat::noErr) return err;
        renamed(1);
        err = plat::remove_companion(target);
        if (err == plat::noErr) renamed(2);
        return err;
    }
    void renamed(int step) {
        (step == 1 ? data_replaced : companion_replaced) = true;
        if (save_after_rename) save_after_rename(step);
    }
};

plat::FileRef g_known_file;
plat::FileIdentity g_known_identity;

// The file at `target` is the drawing's own, and someone else wrote it
// since, or took it away.
enum class OnDisk { as_known, changed, gone };
OnDisk drawing_on_disk(const plat::FileRef& target) {
    if (!g_known_file.valid() || g_known_file.path != target.path) return OnDisk::as_known;
    const plat::FileIdentity now = plat::file_identity(target);
    if (now == g_known_identity) return OnDisk::as_known;
    return g_known_identity.exists && !now.exists ? OnDisk::gone : OnDisk::changed;
}

// Asks before a save over the drawing's own file that someone else
// changed or took away; true to go on.
bool may_replace(const plat::FileRef& target) {
    switch (drawing_on_disk(target)) {
    case OnDisk::changed: return ask_yes_cancel(tbl_alerts, question_changed_on_disk) == reply_yes;
    case OnDisk::gone:
        return ask_yes_cancel_text(local_text_naming(
                   tbl_alerts, question_gone_from_disk,
                   {target.path.filename().string(), target.path.parent_path().string()})) == reply_yes;
    case OnDisk::as_known: break;
    }
    return true;
}

}  // namespace

void note_drawing_file(const plat::FileRef& file) {
    g_known_file = plat::resolve_links(file);
    g_known_identity = plat::file_identity(g_known_file);
    // The workfile holds nothing unsaved from here on.
    note_session_running(true);
}

void forget_drawing_file() {
    g_known_file = plat::FileRef{};
    g_known_identity = plat::FileIdentity{};
}

void remove_save_leftovers(const plat::FileRef& target) {
    const plat::FileRef temp = save_temp_ref(target), companion = plat::companion_ref(temp);
    plat::delete_file(temp);
    plat::delete_file(companion);
    // The companion's own temporary, which a stop while it was written leaves.
    plat::delete_file(plat::FileRef{companion.path.string() + ".tmp"});
}

void finish_stopped_save(const plat::FileRef& target) {
    const plat::FileRef waiting = plat::companion_ref(save_temp_ref(target));
    if (!plat::file_exists(waiting) || plat::companion_pairing(target) == plat::Pairing::matches) return;
    if (plat::companion_pairing(target, waiting) == plat::Pairing::matches)
        plat::rename_file(waiting, plat::companion_ref(target));
}

WorkLibLayout this_runs_library() {
    ObjectRec head{};
    std::int64_t got = 0;
    plat::read_at(worklibRefNum, 0, head.b, 128, &got);
    WorkLibLayout lib;
    lib.fork = worklibRefNum;
    lib.pieces_first = long{ctrlsize} + first_ctrl_record;
    lib.lastctrl = std::min<long>(rec_i16(head, hdr::lib_lastctrl), lib.pieces_first);
    lib.lastsymb = std::min<long>(rec_i16(head, hdr::lib_lastsymb), libsize);
    return lib;
}

namespace {

// This run's work file, the records its store holds written out first.
WorkFileLayout this_runs_work() {
    nomore_info();
    return {workfileRefNum, number_of_objects};
}

SaveForm this_runs_form() { return {savegroup != 0, dosfile != 0}; }

// A save tells its losses itself; a recovery (`losses` set) is told them.
// 0 and *refused = past_record_numbers when the file could not number them all.
int lay_out(std::string* bytes, const WorkFileLayout& work, const WorkLibLayout& lib, SaveForm form,
            LayoutLosses* losses, std::int16_t* refused = nullptr) {
    bytes->clear();
    // One count for every control record the library can hold.
    if (!open_symbusers(static_cast<std::int32_t>(std::max(lib.pieces_first - first_ctrl_record, 0L)))) return 0;
    Layout l;
    l.work = read_all(work.fork, work.count);
    std::vector<std::int16_t> settings;
    for (int n = 0; n < first_object_slot && n < static_cast<int>(l.work.size()); ++n)
        if (saved_kind(rec_kind(l.work[static_cast<std::size_t>(n)]))) settings.push_back(static_cast<std::int16_t>(n));
    count_objects(l, form.group);
    count_ctrls_and_symbols(l, lib, form.group, static_cast<long>(settings.size() + l.objects.size()), losses);
    // Past the numbers a file holds a definition would be lost on reading:
    // nothing is written, and the drawing stays as it stands.
    const NameList past = unnumbered(l, static_cast<long>(settings.size() + l.objects.size()));
    if (past.count > 0) {
        g_past_definitions = past.said();
        g_past_one = past.count == 1;
        if (refused) *refused = past_record_numbers;
        return 0;
    }

    validsavs = static_cast<std::uint16_t>(settings.size());
    validobjects = static_cast<std::uint16_t>(l.objects.size());
    validctrls = static_cast<std::uint16_t>(l.ctrls.size());
    validsymbols = static_cast<std::uint16_t>(l.pieces.size());
    firstobj = validsavs;
    firstctrl = static_cast<std::uint16_t>(firstobj + validobjects);
    firstsymbol = static_cast<std::uint16_t>(firstctrl + validctrls);
    const std::size_t total = std::size_t{validsavs} + validobjects + validctrls + validsymbols;

    // Work-library record numbers to file record numbers.
    std::vector<std::int16_t> symbmap(l.lib.size(), -1), ctrlmap(l.lib.size(), -1);
    std::vector<ObjectRec> out;
    out.reserve((total + 3) / 4 * 4);
    for (std::int16_t n : settings) {
        ObjectRec r = l.work[static_cast<std::size_t>(n)];
        if (n == header_slot) {
            set_rec_i16(r, hdr::first_slot, static_cast<std::int16_t>(validsavs));
            set_rec_i16(r, hdr::object_count, static_cast<std::int16_t>(validobjects));
            set_rec_i16(r, hdr::ctrl_count, static_cast<std::int16_t>(validctrls));
            set_rec_i16(r, hdr::piece_count, static_cast<std::int16_t>(validsymbols));
        } else if (n == 3) {
            std::uint16_t set[level_set_words];
            for (int i = 0; i < level_set_words; ++i) set[i] = rec_u16(r, 4 + 2 * i);
            fix_AllLevels_Out(set);
            for (int i = 0; i < level_set_words; ++i) set_rec_u16(r, 4 + 2 * i, set[i]);
        }
        out.push_back(r);
    }
    // Pieces are numbered before the control records that point at them.
    for (std::size_t i = 0; i < l.pieces.size(); ++i) {
        const std::int16_t n = l.pieces[i];
        if (rec_word0(l.lib[static_cast<std::size_t>(n)]) & w0_first_piece)
            symbmap[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(firstsymbol + i);
    }
    for (std::size_t i = 0; i < l.ctrls.size(); ++i)
        ctrlmap[static_cast<std::size_t>(l.ctrls[i])] = static_cast<std::int16_t>(firstctrl + i);

    int lost_ctrls = 0, lost_pieces = 0;
    for (std::int16_t n : l.objects) {
        ObjectRec r = l.work[static_cast<std::size_t>(n)];
        if (rec_kind(r) == rk_object && obj_kind(r) == ok_symbol) {
            const std::int16_t c = rec_i16(r, sym::ctrl);
            // -1: it had no definition when its drawing was read, which the
            // open said; this save, or the crashed run's work, lost nothing.
            if (c >= 0 && c < static_cast<int>(ctrlmap.size()) && ctrlmap[static_cast<std::size_t>(c)] >= 0)
                set_rec_i16(r, sym::ctrl, ctrlmap[static_cast<std::size_t>(c)]);
            else if (c != -1)
                ++lost_ctrls;
        }
        out.push_back(r);
    }
    for (std::int16_t n : l.ctrls) {
        ObjectRec r{};
        std::int64_t got = 0;
        plat::read_at(lib.fork, std::int64_t{n} * 128, r.b, 128, &got);
        const std::int16_t first = rec_i16(r, sctl::first_piece);
        if (first >= 0 && first < static_cast<int>(symbmap.size()) && symbmap[static_cast<std::size_t>(first)] >= 0)
            set_rec_i16(r, sctl::first_piece, symbmap[static_cast<std::size_t>(first)]);
        else
            ++lost_pieces;
        set_rec_i16(r, sctl::users, cnt_symbusers(n));
        out.push_back(r);
    }
    for (std::int16_t n : l.pieces) out.push_back(l.lib[static_cast<std::size_t>(n)]);
    if (losses) {
        losses->lost_pieces = lost_pieces;
        losses->lost_ctrls = lost_ctrls;
    } else {
        count_error(err_lost_pieces, lost_pieces);
        count_error(err_lost_ctrls, lost_ctrls);
    }

    out.resize((total + 3) / 4 * 4, ObjectRec{});
    bytes->resize(out.size() * 128);
    for (std::size_t i = 0; i < total; ++i) {
        ObjectRec* dst = reinterpret_cast<ObjectRec*>(bytes->data() + i * 128);
        if (!form.pc) {
            *dst = out[i];
        } else if (!tweak(*dst, out[i])) {
            close_symbusers();
            bytes->clear();
            return 0;
        }
    }
    std::memset(bytes->data() + total * 128, 0, (out.size() - total) * 128);
    return 1;
}

}  // namespace

int makefile(std::string* bytes) {
    return lay_out(bytes, this_runs_work(), this_runs_library(), this_runs_form(), nullptr);
}

int makefile_recovered(std::string* bytes, const WorkFileLayout& work, const WorkLibLayout& lib, LayoutLosses* losses) {
    *losses = LayoutLosses{};
    return lay_out(bytes, work, lib, SaveForm{}, losses);
}

namespace {

// The current drawing's file held open again, as an open holds it: read-only
// where it may not be written. A failed save has told the user already.
void hold_current_drawing(bool report) {
    if (untitled(current_drawing.name)) return;
    const std::int16_t err = FSRef_OpenMyFileWithPermission(current_drawing.ref, fsCurPerm, &currentdrawingRefNum);
    if (err == plat::noErr) return;
    currentdrawingRefNum = 0;
    if (report) report_open_failure(current_drawing.ref, err);
}

}  // namespace

int save(const FSRef& folder, const char* name, FSRef* file) {
    return save_file(FSRef{folder.path / plat::macroman_to_utf8(name)}, file);
}

int save_file(const FSRef& named, FSRef* file, bool moving) { return save_file(named, file, moving, this_runs_form()); }

int save_file(const FSRef& named, FSRef* file, bool moving, SaveForm form) {
    write_sav_rec();
    last_save_error = plat::noErr;
    const std::int16_t kept_indx = indx;
    Commit c;
    // A link stays a link: the file it leads to is the one replaced.
    c.target = plat::resolve_links(named);
    c.temp = save_temp_ref(c.target);
    const plat::FileRef companion = plat::companion_ref(c.target);
    g_companion_name = companion.path.filename().string();

    if (!may_replace(c.target)) {
        last_save_error = stopped_by_person;
        return 0;
    }
    std::string bytes;
    std::int16_t err = plat::noErr;
    // Refused before anything is written: no companion could stand beside it.
    if (c.target.path.filename().string().size() > plat::longest_paired_name) err = plat::bdNamErr;
    if (err == plat::noErr && !lay_out(&bytes, this_runs_work(), this_runs_library(), form, nullptr, &err)) {
        if (err == plat::noErr) err = not_laid_out;
    }
    close_symbusers();
    if (err == plat::noErr && !plat::is_folder(plat::FileRef{named.path.parent_path()})) err = plat::dirNFErr;
    // Its rename (or removal, for a PC file) would fail after the data
    // file's: refused while the old pair is still whole.
    if (err == plat::noErr && plat::not_a_file(companion)) err = companion_blocked;
    if (err == plat::noErr) {
        c.discard();
        err = write_whole(c.temp, bytes);
    }
    if (err == plat::noErr && !form.pc) {
        // The companion is made complete beside the temporary file.
        err = plat::set_type_creator(c.temp, four_cc("2D  "), four_cc("DRAV"));
        if (err == plat::noErr) err = put_levelinfo(c.temp);
        // A preview that cannot be stored was reported; the drawing is saved all the same.
        if (err == plat::noErr) saveDravpict(c.temp, form.group);
        // Last, so that nothing rewrites the companion after it.
        if (err == plat::noErr) err = plat::set_content_stamp(c.temp, plat::content_stamp(bytes.data(), bytes.size()));
        if (err == plat::noErr) err = plat::sync_file(plat::companion_ref(c.temp));
        // The companion is as private as the drawing.
        if (err == plat::noErr) err = plat::keep_mode(c.target, plat::companion_ref(c.temp));
    }
    // A private drawing stays private, a shared one shared with its group; a
    // new one is as the umask makes it.
    plat::GroupChange group_lost;
    if (err == plat::noErr) err = plat::keep_mode(c.target, c.temp, &group_lost);
    if (err == plat::noErr && save_before_rename) {
        save_before_rename();
        // A test stopped the save here: nothing is renamed.
        err = stopped_by_test;
    }
    // The current drawing's file is reopened on whatever holds its name now.
    closesegs();
    if (err == plat::noErr) err = form.pc ? c.pc() : c.native();
    if (err == plat::noErr) err = plat::sync_folder(c.target.path.parent_path());
    c.discard();
    if (err != plat::noErr) {
        last_save_error = save_failure(err);
        keep_workfile = 1;
        // Both renamed, only the folder's sync failed: the new pair is
        // there, but the disk may not keep it, so the drawing stays unsaved.
        const Left left = !c.data_replaced        ? Left::as_before
                          : !c.companion_replaced ? Left::data_without_names
                                                  : Left::unconfirmed;
        // Our own bytes are no change by someone else at the next save.
        if (left != Left::as_before && g_known_file.valid() && g_known_file.path == c.target.path)
            g_known_identity = plat::file_identity(c.target);
        report_failure(last_save_error, left, form.group, c.target, named);
    } else {
        keep_workfile = 0;
        last_save_time = static_cast<std::uint32_t>(abstime());
        // A copy of the group leaves the drawing itself as unsaved as it was.
        if (!form.group) {
            needtosave = 0;
            drawing_unchanged();
        }
        if (file) *file = c.target;
        if (!form.group) note_drawing_file(c.target);
        if (group_lost.happened()) report_group_change(group_lost);
    }
    // A file the drawing no longer lives in is not the person's concern:
    // gone or not, nothing is said of it.
    if (err != plat::noErr || !moving) hold_current_drawing(err == plat::noErr);
    indx = kept_indx;
    okindx(&indx);
    return err == plat::noErr ? 1 : 0;
}

std::string save_reason(std::int16_t err) { return reason_text(err); }

std::int16_t write_file_flushed(const plat::FileRef& ref, const std::string& bytes) { return write_whole(ref, bytes); }

std::int16_t write_new_drawing(const plat::FileRef& target, const std::string& bytes,
                               const std::function<std::int16_t(const plat::FileRef& temp)>& complete) {
    Commit c;
    c.target = target;
    c.temp = save_temp_ref(target);
    c.discard();
    std::int16_t err = write_whole(c.temp, bytes);
    if (err == plat::noErr) err = plat::set_type_creator(c.temp, four_cc("2D  "), four_cc("DRAV"));
    if (err == plat::noErr) err = complete(c.temp);
    if (err == plat::noErr) err = plat::set_content_stamp(c.temp, plat::content_stamp(bytes.data(), bytes.size()));
    if (err == plat::noErr) err = plat::sync_file(plat::companion_ref(c.temp));
    if (err == plat::noErr && save_before_rename) save_before_rename();
    // Nothing is replaced, so the companion may go first: a stop between the
    // two renames leaves no drawing without its level names.
    bool companion_placed = false, data_placed = false;
    if (err == plat::noErr) err = plat::rename_file(plat::companion_ref(c.temp), plat::companion_ref(target));
    if (err == plat::noErr) {
        companion_placed = true;
        err = plat::rename_file(c.temp, target);
    }
    if (err == plat::noErr) {
        data_placed = true;
        err = plat::sync_folder(target.path.parent_path());
    }
    if (err != plat::noErr && data_placed) plat::delete_file(target);
    if (err != plat::noErr && companion_placed) plat::remove_companion(target);
    c.discard();
    return err;
}

}  // namespace drav
