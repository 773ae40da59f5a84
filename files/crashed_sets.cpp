#include "files/recovery.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "base/messages.h"
#include "base/paths.h"
#include "files/drawing_writer.h"
#include "files/recovery_shared.h"
#include "platform/core/forks.h"
#include "platform/core/own_folder.h"
#include "platform/core/text.h"
#include "store/levels.h"
#include "store/library_file.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/symbol_library.h"
#include "store/workfile.h"

namespace drav {

using namespace recovery;

namespace {

// Each crashed session's files are set aside as a set of their own, so that
// a later crash never replaces work a start could not yet recover: set 1 is
// ".crashed workfile" (and its companion), ".crashed worklibrary" and
// ".crashed mark"; set n ".crashed n workfile" and so on. A lower number is
// an older set.
const char* const aside_parts[] = {"workfile", "worklibrary", "mark"};
constexpr std::size_t most_set_digits = 9;
constexpr int last_set = 999999999;

std::filesystem::path aside_path(int set, const char* part) {
    const std::string number = set > 1 ? std::to_string(set) + " " : std::string();
    return UserAppSupportFSRef.path / (".crashed " + number + part);
}

// The set a data folder entry belongs to, or 0 when it is none's.
int aside_set(std::string name) {
    if (name.rfind("._", 0) == 0) name.erase(0, 2);
    const std::string prefix = ".crashed ";
    if (name.rfind(prefix, 0) != 0) return 0;
    name.erase(0, prefix.size());
    int set = 1;
    const std::size_t digits = name.find_first_not_of("0123456789");
    if (digits > 0 && digits != std::string::npos && name[digits] == ' ') {
        // Only the numbers aside_path writes.
        if (digits > most_set_digits || name[0] == '0') return 0;
        set = std::stoi(name.substr(0, digits));
        if (set < 2) return 0;
        name.erase(0, digits + 1);
    }
    for (const char* part : aside_parts)
        if (name == part) return set;
    return 0;
}

// The sets found in the data folder, oldest first, whole or in part.
std::vector<int> aside_sets() {
    std::vector<int> sets;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(UserAppSupportFSRef.path, ec), end; !ec && it != end; it.increment(ec))
        if (const int set = aside_set(it->path().filename().string())) sets.push_back(set);
    std::sort(sets.begin(), sets.end());
    sets.erase(std::unique(sets.begin(), sets.end()), sets.end());
    return sets;
}

}  // namespace

void set_aside_crashed_session() {
    std::error_code ec;
    const std::filesystem::path work = UserAppSupportFSRef.path / "workfile";
    // The mark says so: the workfile's time cannot, as reading a drawing in
    // writes it too, and a change within one clock tick of the mark looks
    // unchanged. A clean end removes the mark: one there that says neither
    // word (empty, its bytes lost with the power) is the trace of a run that
    // did not end, whose work is recovered as damaged.
    const std::vector<std::string> mark = own_lines(running_path(), mark_bytes, 1);
    const bool marked = plat::entry_kind(plat::FileRef{running_path()}) == plat::EntryKind::file;
    const bool changed =
        marked && (mark.empty() || mark[0] != running_mark) && std::filesystem::is_regular_file(work, ec);
    if (!changed || ec) return;
    // After every set there, even one left in part, so no part of another
    // set is ever taken for this one's.
    const std::vector<int> sets = aside_sets();
    if (!sets.empty() && sets.back() == last_set) return;
    const int set = sets.empty() ? 1 : sets.back() + 1;
    std::filesystem::rename(work, aside_path(set, "workfile"), ec);
    // The mark goes aside only with a workfile, whose recovery takes it away.
    if (ec) return;
    // The level names the running program kept beside its workfile.
    std::filesystem::rename(plat::companion_ref(plat::FileRef{work}).path,
                            plat::companion_ref(plat::FileRef{aside_path(set, "workfile")}).path, ec);
    std::filesystem::rename(UserAppSupportFSRef.path / "worklibrary", aside_path(set, "worklibrary"), ec);
    // Its second line names the drawing the copy is named after.
    std::filesystem::rename(running_path(), aside_path(set, "mark"), ec);
}

namespace {

// What a crashed session's mark says of its work.
struct CrashedMark {
    // The drawing the copy is named after; none: Untitled.
    std::string title;
    // The header held the drawing's count at every wait.
    bool count_kept = false;
    // Lines this program never writes: the mark was damaged, so the work is
    // said to be, and its count is the header's when that is sound, as this
    // version always keeps it.
    bool damaged = false;
    // It said `unsaved`, as written.
    bool unsaved = false;
};

// `unsaved`, the title and `count kept` (lines after the third are no
// matter); an earlier version's `unsaved` alone or with its title. A mark
// gone, or no file of its own, says nothing of damage.
CrashedMark read_crashed_mark(int set) {
    CrashedMark m;
    const plat::FileRef at{aside_path(set, "mark")};
    if (plat::entry_kind(at) != plat::EntryKind::file) return m;
    const std::vector<std::string> lines = own_lines(at.path, mark_bytes, 3);
    if (!lines.empty() && lines[0] == unsaved_mark) {
        m.unsaved = true;
        if (lines.size() >= 3 && lines[2] == count_kept_mark) {
            m.title = lines[1];
            m.count_kept = true;
            return m;
        }
        if (lines.size() == 1) return m;
        if (lines.size() == 2 && lines[1] != count_kept_mark) {
            m.title = lines[1];
            return m;
        }
    }
    CrashedMark damaged;
    damaged.damaged = damaged.count_kept = true;
    return damaged;
}

// The title of the drawing the crashed session was changing, as its mark
// kept it; "Untitled" when the mark is gone or names none.
std::string crashed_title(const CrashedMark& mark) {
    if (!mark.title.empty()) return safe_stem(mark.title);
    char untitled_name[256];
    GetMyLocalCString(untitled_name, tbl_names, 1);
    return plat::macroman_to_utf8(untitled_name);
}

// The level names the crashed session kept beside its workfile, when they
// can be read whole.
const plat::Resource* kept_level_names(const plat::FileRef& work, plat::ResourceFork& names) {
    if (names.load(work) != plat::noErr) return nullptr;
    const plat::Resource* r = names.find(levels_resource_type, levels_resource_id);
    return r && r->data.size() == static_cast<std::size_t>(level_table_bytes) ? r : nullptr;
}

// The names kept beside the workfile cannot be read whole; none kept (no
// name was changed) is no damage.
bool level_names_damaged(const plat::FileRef& work) {
    plat::ResourceFork names;
    const std::int16_t err = names.load(work);
    if (err == plat::fnfErr) return false;
    return err != plat::noErr ||
           (names.find(levels_resource_type, levels_resource_id) && !kept_level_names(work, names));
}

// The level names the crashed session kept beside its workfile, into the
// copy's companion; none read, none given.
std::int16_t give_level_names(const plat::FileRef& work, const plat::FileRef& copy) {
    plat::ResourceFork names;
    if (!kept_level_names(work, names)) return plat::noErr;
    return names.save(copy);
}

// A record among the objects that this program never writes there: a
// damaged one, which the copy leaves out.
bool holds_foreign_record(const std::vector<ObjectRec>& records, long count) {
    for (long n = first_object_slot; n < count && n < static_cast<long>(records.size()); ++n) {
        const int kind = rec_kind(records[static_cast<std::size_t>(n)]);
        if (kind != rk_empty && kind != rk_object && kind != rk_text_tail) return true;
    }
    return false;
}

// The work stays where the crashed session left it, for the next start.
void tell_not_recovered(std::int16_t err) {
    show_error_naming(err_not_recovered, save_reason(err), UserAppSupportFSRef.path.string());
}

// Removes what is left of a set.
void remove_set(int set) {
    const FSRef work{aside_path(set, "workfile")};
    // The workfile first: what a kill leaves of a set part way is no work.
    plat::delete_file(work);
    plat::remove_companion(work);
    plat::delete_file(FSRef{aside_path(set, "worklibrary")});
    plat::delete_file(FSRef{aside_path(set, "mark")});
    // For good: a power cut must not bring back work a copy already holds.
    plat::sync_folder(UserAppSupportFSRef.path);
}

// The records of a workfile whose header or settings records were damaged,
// mended as far as a copy needs: a header for the count found, and the
// settings in force for those not whole. Its objects are kept as they are.
void mend_damaged_head(std::vector<ObjectRec>& records, long count) {
    if (records.empty()) return;
    ObjectRec& head = records[0];
    zero_info(head);
    set_rec_kind(head, rk_header);
    set_rec_i16(head, hdr::version, twddbrel);
    set_rec_i16(head, hdr::first_slot, first_object_slot);
    set_rec_i16(head, hdr::object_count, static_cast<std::int16_t>(count));
    for (int slot = first_settings_slot; slot <= last_settings_slot && slot < static_cast<int>(records.size());
         ++slot) {
        ObjectRec& r = records[static_cast<std::size_t>(slot)];
        if (rec_kind(r) == slot + 1) continue;
        zero_info(r);
        settings_in_force(slot, r);
    }
}

std::filesystem::path mending_path() { return UserAppSupportFSRef.path / ".crashed mending"; }

// The crashed workfile's first `count` records, mended, in a file of no
// name for the writer to read: the crashed one stays as the crash left it
// until its copy is whole, so a start that cannot write the copy leaves the
// damage for the next one to see and say.
std::int16_t mended_work(const std::vector<ObjectRec>& work, long count, std::int16_t* fork) {
    *fork = 0;
    std::vector<ObjectRec> records(work.begin(), work.begin() + std::clamp(count, 0L, static_cast<long>(work.size())));
    mend_damaged_head(records, count);
    const FSRef temp{mending_path()};
    plat::delete_file(temp);
    std::int16_t err = plat::create_file(temp);
    if (err == plat::noErr) err = FSRef_OpenMyFileWithPermission(temp, fsRdWrPerm, fork);
    // Open, it needs no name: a stop leaves nothing behind.
    plat::delete_file(temp);
    if (err != plat::noErr) return err;
    std::int64_t done = 0;
    err = plat::write_at(*fork, 0, records.data(), static_cast<std::int64_t>(records.size()) * 128, &done);
    if (err == plat::noErr && done != static_cast<std::int64_t>(records.size()) * 128) err = plat::dskFulErr;
    if (err != plat::noErr) FSRef_CloseMyFile(fork);
    return err;
}

// The largest drawing any start can open: at the largest Object size, its
// count with the five slots kept free above it.
constexpr long copy_slots = long{max_work_records} - 6;

// Whether the work file holds a record of drawing from slot `from` on.
bool holds_past(std::int16_t fork, long from, long held) {
    constexpr long chunk = 1024;
    std::vector<ObjectRec> recs(chunk);
    for (long n = from; n < held; n += chunk) {
        const long want = std::min(chunk, held - n);
        std::int64_t got = 0;
        if (plat::read_at(fork, std::int64_t{n} * 128, recs.data(), want * 128, &got) != plat::noErr) return false;
        for (long i = 0; i < static_cast<long>(got / 128); ++i)
            if (rec_kind(recs[static_cast<std::size_t>(i)]) != rk_empty) return true;
        if (got < want * 128) return false;
    }
    return false;
}

// The crashed run's work library as its own header lays it out, whatever
// this start's sizes. *damaged when the header cannot be trusted or the file
// stops short of what it says (what lies before the cut is read); without a
// library, or with a damaged header, no definition is read.
WorkLibLayout crashed_library(std::int16_t fork, bool* damaged) {
    WorkLibLayout lib;
    lib.fork = fork;
    lib.pieces_first = lib.lastctrl = lib.lastsymb = first_ctrl_record;
    *damaged = false;
    if (fork <= 0) return lib;
    ObjectRec head{};
    std::int64_t eof = 0, got = 0;
    LibHeader h;
    // Its fields alone first: the file's length is judged apart.
    if (plat::get_eof(fork, &eof) != plat::noErr || plat::read_at(fork, 0, head.b, 128, &got) != plat::noErr ||
        got != 128 || !lib_header_sound(head, lib_max_records, &h)) {
        *damaged = true;
        return lib;
    }
    const long held = static_cast<long>(eof / 128);
    *damaged = held < h.lastsymb;
    lib.pieces_first = long{h.maxctrls} + first_ctrl_record;
    lib.lastctrl = std::min<long>(h.lastctrl, held);
    lib.lastsymb = std::min<long>(h.lastsymb, held);
    return lib;
}

// The word for a copy: definitions left out as more than one drawing holds,
// objects left out, or anything else missing or damaged; 0 for a whole copy.
// A user count mended on the way is no loss.
int copy_word(bool head_damaged, bool in_part, bool lib_damaged, const LayoutLosses& losses) {
    if (losses.over) return losses.over == 1 ? err_recovered_short_one : err_recovered_short;
    if (in_part) return err_recovered_in_part;
    return head_damaged || lib_damaged || losses.any() ? err_recovered_damaged : 0;
}

// A copy short of definitions: the set stays in the data folder beside it,
// under its name ("... workfile", "... worklibrary"), where no start takes it
// for work to recover again. The library goes first: a set that could not
// be moved whole stays for the next start rather than lose its pieces.
void keep_beside(int set, const std::filesystem::path& copy) {
    const std::filesystem::path stem = copy.parent_path() / copy.stem();
    const plat::FileRef work{aside_path(set, "workfile")}, kept{stem.string() + " workfile"};
    std::error_code ec;
    std::filesystem::rename(aside_path(set, "worklibrary"), stem.string() + " worklibrary", ec);
    if (ec) return;
    std::filesystem::rename(plat::companion_ref(work).path, plat::companion_ref(kept).path, ec);
    std::filesystem::rename(work.path, kept.path, ec);
    if (ec) return;
    // The mark is all that is left.
    remove_set(set);
}

// Writes one set as a recovery copy and removes it, or leaves it whole; the
// platform error. *written is 1 when a copy was written.
std::int16_t recover_set(int set, int* written) {
    *written = 0;
    const FSRef work{aside_path(set, "workfile")}, lib{aside_path(set, "worklibrary")};
    std::int16_t work_fork = 0, lib_fork = 0;
    // The writer reads a damaged workfile through a mended one of no name.
    std::int16_t mended = 0;
    // The copy that could not hold every definition, when one could not.
    std::filesystem::path short_copy;
    ObjectRec head{};
    std::int64_t got = 0;
    // Anything short of a whole copy with its companion keeps the work.
    std::int16_t err = FSRef_OpenMyFileWithPermission(work, fsRdWrPerm, &work_fork);
    const bool head_read =
        err == plat::noErr && plat::read_at(work_fork, 0, head.b, 128, &got) == plat::noErr && got == 128;
    // Shorter than its header, it holds nothing of the changes the mark
    // calls unsaved: they are lost, and said to be.
    if (err == plat::noErr && !head_read && read_crashed_mark(set).unsaved) note_nothing_recovered();
    if (head_read) {
        if (plat::file_exists(lib)) FSRef_OpenMyFileWithPermission(lib, fsRdWrPerm, &lib_fork);
        std::int64_t size = 0;
        plat::get_eof(work_fork, &size);
        // The crashed session's Object size may have been larger than this start's.
        const long held = static_cast<long>(size / 128), slots = std::min(held, copy_slots);
        std::vector<ObjectRec> records(static_cast<std::size_t>(std::max(slots, 0L)));
        if (!records.empty()) plat::read_at(work_fork, 0, records.data(), slots * 128, &got);
        const long read = static_cast<long>(got / 128);
        // The header holds the count of the drawing on screen at the last
        // wait: what lies past it is an earlier drawing's. An earlier
        // version stored it only now and then: its objects end where the
        // records stop.
        const CrashedMark mark = read_crashed_mark(set);
        // A mark that lost its bytes over a work file holding nothing past the
        // settings, whatever its header says, is what a power cut leaves of a
        // run that had no work yet: nothing to keep or say.
        const bool no_work = mark.damaged && !holds_past(work_fork, first_view_slot, held);
        const bool kept = mark.count_kept;
        const long head_count = rec_i16(head, hdr::object_count);
        // A damaged header holds no count to trust; nor does a kept one that
        // no drawing has or that the file stops short of.
        const bool damaged =
            rec_kind(head) != rk_header || (kept && (head_count < first_object_slot || head_count > held));
        long count = damaged ? 0 : std::clamp(head_count, 0L, read);
        const bool scanned = damaged || !kept;
        if (scanned)
            for (long n = read - 1; n >= count; --n)
                if (rec_kind(records[static_cast<std::size_t>(n)]) != rk_empty) {
                    count = n + 1;
                    break;
                }
        // What lies past the largest drawing is left out, with a word.
        const bool in_part = scanned && held > copy_slots && holds_past(work_fork, copy_slots, held);
        // Crashed work is never removed unread: a damaged header is mended
        // and what can be read is kept, with a word.
        const bool said_damaged =
            damaged || mark.damaged || holds_foreign_record(records, count) || level_names_damaged(work);
        if (damaged && count > first_object_slot) err = mended_work(records, count, &mended);
        // Nothing of it could be read: said, and there is nothing to keep.
        if (damaged && count <= first_object_slot && !no_work) note_nothing_recovered();
        if (count > first_object_slot && err == plat::noErr && !no_work) {
            std::string bytes;
            // Its drawing and definitions are read by its own layout.
            bool lib_damaged = false;
            LayoutLosses losses;
            const int made = makefile_recovered(&bytes, WorkFileLayout{mended > 0 ? mended : work_fork, count},
                                                crashed_library(lib_fork, &lib_damaged), &losses);
            close_symbusers();
            const plat::FileRef copy{recovery_name(crashed_title(mark))};
            err = made ? write_new_drawing(copy, bytes,
                                           [&work](const plat::FileRef& temp) { return give_level_names(work, temp); })
                       : static_cast<std::int16_t>(plat::paramErr);
            if (err == plat::noErr) {
                const int word = copy_word(said_damaged, in_part, lib_damaged, losses);
                note_recovered(copy.path, word, losses.left_out);
                if (losses.over) short_copy = copy.path;
                *written = 1;
            }
        }
    }
    if (mended > 0) FSRef_CloseMyFile(&mended);
    if (work_fork > 0) FSRef_CloseMyFile(&work_fork);
    if (lib_fork > 0) FSRef_CloseMyFile(&lib_fork);
    if (err == plat::noErr && !short_copy.empty())
        keep_beside(set, short_copy);
    else if (err == plat::noErr)
        remove_set(set);
    return err;
}

}  // namespace

int recover_crashed_session() {
    // What a stop left while a damaged workfile was being mended.
    plat::delete_file(FSRef{mending_path()});
    std::vector<int> whole;
    for (const int set : aside_sets()) {
        if (plat::file_exists(FSRef{aside_path(set, "workfile")}))
            whole.push_back(set);
        else
            remove_set(set);
    }
    int written = 0;
    for (const int set : whole) {
        int one = 0;
        const std::int16_t err = recover_set(set, &one);
        // What failed for one set fails for the newer ones too: said once,
        // and all wait for the next start.
        if (err != plat::noErr) {
            tell_not_recovered(err);
            break;
        }
        written += one;
    }
    return written;
}

}  // namespace drav
