#include "files/recovery.h"

#include <cstdio>
#include <algorithm>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "base/paths.h"
#include "files/drawing_writer.h"
#include "platform/core/forks.h"
#include "platform/core/clock.h"
#include "platform/core/own_folder.h"
#include "platform/core/text.h"
#include "platform/ui/events.h"
#include "store/current_drawing.h"
#include "store/levels.h"
#include "store/library_file.h"
#include "store/record_changes.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/strings.h"
#include "store/symbol_library.h"
#include "store/workfile.h"
#include "store/undo.h"

namespace drav {

namespace {

constexpr int err_recovered = 200, err_no_recovery_copy = 202, err_not_recovered = 203, err_mark_not_written = 204,
              err_recovered_several = 205, err_recovered_damaged = 206, err_recovered_in_part = 207,
              err_nothing_recovered = 208, err_recovered_short = 212;  // table 406
// The name of the last copy, until a start has named it.
const char* const notice_name = ".recovered";

std::filesystem::path notice_path() { return UserAppSupportFSRef.path / notice_name; }

// A title fit to stand in a file name and on one line of the mark: short
// enough for the copy's name, its companion and temporaries, cut between
// characters, no separators or line ends.
std::string safe_stem(std::string t) {
    constexpr std::size_t longest = 128;
    if (t.size() > longest) {
        std::size_t n = longest;
        while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
        t.resize(n);
    }
    for (char& c : t)
        if (c == '/' || c == '\0' || c == '\n' || c == '\r') c = '-';
    return t;
}

// The drawing's file name without the extension it was saved with, as the
// file system spells it: a Polish or Japanese name keeps its letters.
std::string title_stem() {
    std::string t = drawing_file_name();
    for (const char* ext : {".drw", ".2d"}) {
        const std::string e(ext);
        if (t.size() > e.size() && t.compare(t.size() - e.size(), e.size(), e) == 0) {
            t.resize(t.size() - e.size());
            break;
        }
    }
    return safe_stem(t);
}

// "Recovered <stem> <date>.drw", a name no file in the data folder has.
std::filesystem::path recovery_name(const std::string& stem_title) {
    const plat::LocalTime now = plat::local_time();
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d.%02d", now.year, now.month, now.day, now.hour,
                  now.minute);
    const std::string stem = "Recovered " + stem_title + " " + date;
    // Two ends in one minute keep both copies.
    std::string name = stem + ".drw";
    for (int n = 2; std::filesystem::exists(UserAppSupportFSRef.path / name); ++n)
        name = stem + " " + std::to_string(n) + ".drw";
    return UserAppSupportFSRef.path / name;
}

// The first `most` lines of a mark or notice, read to `limit` bytes; none
// when what has its name is no file of its own (a pipe, a device, a link),
// which the next one written replaces. A line ended by CR LF, as an editor
// elsewhere may save it, reads as the same line.
std::vector<std::string> own_lines(const std::filesystem::path& p, std::size_t limit, std::size_t most) {
    std::string bytes;
    plat::read_own_file(plat::FileRef{p}, limit, &bytes);
    std::vector<std::string> lines;
    for (std::size_t at = 0; lines.size() < most && at < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        lines.push_back(bytes.substr(at, end - at));
        if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
        at = end + 1;
    }
    return lines;
}

// Its word, a title safe_stem cut and the count's word, with room to spare.
constexpr std::size_t mark_bytes = 1024;

// The names the notice holds, one a line, as written.
std::vector<std::string> notice_names() {
    // A notice of more copies than any run of starts leaves is no notice of ours.
    constexpr std::size_t most = 1000, longest_name = 256;
    return own_lines(notice_path(), most * longest_name, most);
}

// A copy's word stands on the line after its name as "/word <number> <name>":
// no copy name holds a '/', so a start that knows only names passes over
// the line (and keeps it when it adds a name), while the name's line, first
// for a single copy, reads as it always did. One file replaced whole keeps
// a name and its word together through any stop.
const std::string word_prefix = "/word ";
// The definitions a copy left out (406,212) stand on the line after its
// word as "/left <names>", passed over the same way.
const std::string left_prefix = "/left ";

// Only a plain name is a copy's.
bool plain_name(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// The word a line gives a copy, read back only for the numbers written.
std::pair<std::string, int> word_line(const std::string& line, const std::vector<int>& words) {
    constexpr std::size_t digits = 3;
    if (line.size() <= word_prefix.size() + digits + 1 || line.compare(0, word_prefix.size(), word_prefix) != 0 ||
        line[word_prefix.size() + digits] != ' ')
        return {};
    int word = 0;
    for (std::size_t i = word_prefix.size(); i < word_prefix.size() + digits; ++i) {
        if (line[i] < '0' || line[i] > '9') return {};
        word = word * 10 + (line[i] - '0');
    }
    std::string name = line.substr(word_prefix.size() + digits + 1);
    if (!plain_name(name) || std::find(words.begin(), words.end(), word) == words.end()) return {};
    return {std::move(name), word};
}

// The notice is written after the copy, so it never names a missing file;
// copies not yet named by a start stay in it, each with its word, if any.
// It reaches the disk before the work it names goes, so that a power cut
// never leaves a copy unnamed, nor its work to be copied again.
void leave_notice(const std::filesystem::path& copy, int word, const std::string& left_out = {}) {
    std::vector<std::string> names = notice_names();
    names.push_back(copy.filename().string());
    if (word != 0) names.push_back(word_prefix + std::to_string(word) + " " + copy.filename().string());
    if (word != 0 && !left_out.empty()) names.push_back(left_prefix + left_out);
    std::string text;
    for (const std::string& name : names) text += name + '\n';
    plat::replace_own_file(plat::FileRef{notice_path()}, plat::FileRef{notice_path().string() + ".new"}, text, true);
}

// The session's mark, and the last session's workfile and library set aside.
constexpr const char* unsaved_mark = "unsaved";
constexpr const char* running_mark = "running";
// The mark's third line: the workfile's header holds the drawing's count at
// every wait. A workfile of an earlier version may hold a stale one.
constexpr const char* count_kept_mark = "count kept";
bool g_unsaved_marked = false;
// An opening is replacing the drawing and has not judged it yet.
bool g_opening = false;
// Start-up marked the session running: there is a mark to keep up.
bool g_session_marked = false;
// The copy at the end is being saved: its save calls the drawing saved, but
// the mark keeps saying `unsaved` until the notice naming the copy is on
// disk, so that a power cut between the two never leaves the copy unnamed
// and its work forgotten.
bool g_copying_at_end = false;
// The ending session's work is left to the next start to recover.
bool g_keep_mark = false;
// The copies this start recovered, named even when its notice could not be left.
std::vector<std::filesystem::path> g_recovered;
// Those of them read from a damaged workfile, each with what is said of it.
std::vector<std::pair<std::filesystem::path, int>> g_recovered_damaged;
// Those of them that left definitions out, with their names.
std::vector<std::pair<std::filesystem::path, std::string>> g_left_out;
std::filesystem::path running_path() { return UserAppSupportFSRef.path / ".running"; }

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

// A mark that could not be written was said, and not since one was.
bool g_mark_failure_told = false;

// Without its mark a kill leaves nothing to recover: said once until a
// mark is written again. An ending session asks nothing, so it is said on
// standard error.
void write_mark(const std::string& text) {
    const plat::FileRef mark{running_path()}, temp{running_path().string() + ".new"};
    if (plat::replace_own_file(mark, temp, text) == plat::noErr) {
        g_mark_failure_told = false;
        return;
    }
    if (g_mark_failure_told) return;
    g_mark_failure_told = true;
    if (!plat::termination_requested()) {
        show_error_naming(err_mark_not_written, running_path().string(), "");
        return;
    }
    std::fprintf(stderr, "Dravelin: %s\n",
                 local_text_naming(tbl_errors, err_mark_not_written, {running_path().string()}).c_str());
}

}  // namespace

int write_recovery_copy() {
    if (number_of_objects == first_object_slot || !drawing_changed()) return 0;
    save_untold = true;
    g_copying_at_end = true;
    FSRef file;
    // The whole drawing, native, whatever save the end came in.
    const int ok = save_file(FSRef{recovery_name(title_stem())}, &file, false, SaveForm{});
    g_copying_at_end = false;
    save_untold = false;
    if (ok) {
        leave_notice(file.path, 0);
        return 1;
    }
    // The save left nothing of its own behind; the workfile still holds the
    // work, so the session is left as a crash leaves it.
    note_unsaved_work(true);
    g_keep_mark = true;
    std::fprintf(stderr, "Dravelin: %s\n",
                 local_text_naming(tbl_errors, err_no_recovery_copy, {save_reason(last_save_error)}).c_str());
    return 0;
}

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

void note_session_running() {
    if (!g_copying_at_end) write_mark("running\n");
    g_unsaved_marked = false;
    g_keep_mark = false;
    g_session_marked = true;
}

void note_unsaved_work(bool unsaved) {
    if (g_opening) unsaved = false;
    if (!g_session_marked || unsaved == g_unsaved_marked) return;
    write_mark(unsaved ? std::string(unsaved_mark) + "\n" + title_stem() + "\n" + count_kept_mark + "\n"
                       : std::string("running\n"));
    g_unsaved_marked = unsaved;
}

void note_opening(bool opening) {
    g_opening = opening;
    if (opening) note_unsaved_work(false);
}

void forget_session_mark() {
    g_session_marked = g_unsaved_marked = g_keep_mark = g_opening = g_copying_at_end = false;
    g_mark_failure_told = false;
    // Nor copies or words of a start that was stopped before it named them.
    g_recovered.clear();
    g_recovered_damaged.clear();
    g_left_out.clear();
}

void note_session_ended() {
    // The next session in this process starts with no mark of its own yet.
    g_unsaved_marked = false;
    if (g_keep_mark) return;
    std::error_code ec;
    std::filesystem::remove(running_path(), ec);
    // For good: a power cut that brought back a mark it had emptied would
    // have the next start call the saved work damaged, and one that brought
    // it back over a copied end would have the work copied twice.
    plat::sync_folder(UserAppSupportFSRef.path);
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
    std::error_code ec;
    std::filesystem::remove(aside_path(set, "mark"), ec);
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
    if (losses.over) return err_recovered_short;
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
    if (err == plat::noErr && !head_read && read_crashed_mark(set).unsaved)
        g_recovered_damaged.emplace_back(std::filesystem::path(), err_nothing_recovered);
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
        if (damaged && count <= first_object_slot && !no_work)
            g_recovered_damaged.emplace_back(std::filesystem::path(), err_nothing_recovered);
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
                leave_notice(copy.path, word, losses.left_out);
                g_recovered.push_back(copy.path);
                if (word != 0) g_recovered_damaged.emplace_back(copy.path, word);
                if (losses.over) {
                    g_left_out.emplace_back(copy.path, losses.left_out);
                    short_copy = copy.path;
                }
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

void announce_recovery() {
    // The copies earlier starts and this one left to be named (each once,
    // while it is there) and their words, read from the notice; this start's
    // own too when its notice could not be left.
    const std::vector<std::string> lines = notice_names();
    std::vector<std::filesystem::path> copies;
    std::error_code ec;
    for (const std::string& name : lines) {
        if (!plain_name(name)) continue;
        const std::filesystem::path copy = UserAppSupportFSRef.path / name;
        if (std::filesystem::is_regular_file(copy, ec) && std::find(copies.begin(), copies.end(), copy) == copies.end())
            copies.push_back(copy);
    }
    for (const std::filesystem::path& copy : g_recovered)
        if (std::find(copies.begin(), copies.end(), copy) == copies.end()) copies.push_back(copy);
    g_recovered.clear();
    std::vector<std::pair<std::filesystem::path, int>> words;
    const auto add_word = [&words](const std::filesystem::path& copy, int word) {
        // A word that names no copy (nothing could be read) is said as it is.
        if (copy.empty() ||
            std::none_of(words.begin(), words.end(), [&copy](const auto& w) { return w.first == copy; }))
            words.emplace_back(copy, word);
    };
    std::vector<std::pair<std::filesystem::path, std::string>> left = g_left_out;
    g_left_out.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto [name, word] =
            word_line(lines[i], {err_recovered_damaged, err_recovered_in_part, err_recovered_short});
        const std::filesystem::path copy = UserAppSupportFSRef.path / name;
        if (name.empty() || std::find(copies.begin(), copies.end(), copy) == copies.end()) continue;
        add_word(copy, word);
        if (i + 1 < lines.size() && lines[i + 1].rfind(left_prefix, 0) == 0)
            left.emplace_back(copy, lines[i + 1].substr(left_prefix.size()));
    }
    for (const auto& [copy, word] : g_recovered_damaged) add_word(copy, word);
    g_recovered_damaged.clear();
    for (const auto& w : words) {
        const std::filesystem::path& copy = w.first;
        const auto names = std::find_if(left.begin(), left.end(), [&copy](const auto& l) { return l.first == copy; });
        if (copy.empty())
            show_error(w.second, 0);
        else
            show_error_naming(w.second, copy.filename().string(), copy.parent_path().string(),
                              names != left.end() ? names->second : std::string());
    }
    if (copies.size() == 1) {
        show_error_naming(err_recovered, copies[0].filename().string(), copies[0].parent_path().string());
    } else if (!copies.empty()) {
        std::string names;
        for (const std::filesystem::path& copy : copies)
            names += (names.empty() ? "\"" : ", \"") + copy.filename().string() + "\"";
        show_error_naming(err_recovered_several, names, UserAppSupportFSRef.path.string());
    }
    // Only once the person has seen the names: a stop while they are up
    // leaves them for the next start to say again, and a power cut after
    // does not.
    if (std::filesystem::remove(notice_path(), ec)) plat::sync_folder(UserAppSupportFSRef.path);
}

}  // namespace drav
