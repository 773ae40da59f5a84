#include "files/recovery.h"

#include <cstdio>
#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "base/messages.h"
#include "base/paths.h"
#include "files/drawing_writer.h"
#include "files/recovery_shared.h"
#include "platform/core/clock.h"
#include "platform/core/own_folder.h"
#include "platform/ui/events.h"
#include "store/current_drawing.h"
#include "store/record_changes.h"
#include "store/records.h"

namespace drav {

using namespace recovery;

namespace {

bool digits_at(const std::string& t, std::size_t at, std::size_t count) {
    if (at + count > t.size()) return false;
    for (std::size_t i = at; i < at + count; ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

// The space between a copy's date and its time ("2026-12-17 20.30"): a
// copy of a copy carries them in its title.
bool between_date_and_time(const std::string& t, std::size_t space) {
    return space >= 10 && digits_at(t, space - 10, 4) && t[space - 6] == '-' && digits_at(t, space - 5, 2) &&
           t[space - 3] == '-' && digits_at(t, space - 2, 2) && digits_at(t, space + 1, 2) && space + 3 < t.size() &&
           t[space + 3] == '.' && digits_at(t, space + 4, 2);
}

// A mark that belongs to the letter before it: a Thai vowel or tone mark,
// or an accent written apart from its letter.
bool joins_the_letter_before(const std::string& t, std::size_t at) {
    const auto b = [&t](std::size_t i) { return i < t.size() ? static_cast<unsigned char>(t[i]) : 0u; };
    if (b(at) == 0xCC || (b(at) == 0xCD && b(at + 1) < 0xB0)) return true;  // U+0300 to U+036F
    if (b(at) != 0xE0 || (b(at + 1) != 0xB8 && b(at + 1) != 0xB9)) return false;
    const unsigned thai = (b(at + 1) - 0xB8) * 64 + (b(at + 2) & 0x3F);  // from U+0E00
    return thai == 0x31 || (thai >= 0x34 && thai <= 0x3A) || (thai >= 0x47 && thai <= 0x4E);
}

// Where a title longer than `most` bytes is cut: after its last whole word
// that fits, the date and time of a copy's name counting as one word; a
// title of one long word, between two letters.
std::size_t title_cut(const std::string& t, std::size_t most) {
    for (std::size_t n = most; n > 0; --n) {
        if (t[n] != ' ' || between_date_and_time(t, n)) continue;
        std::size_t end = n;
        while (end > 0 && t[end - 1] == ' ') --end;
        if (end > 0) return end;
    }
    std::size_t n = most;
    while (n > 0 && ((static_cast<unsigned char>(t[n]) & 0xC0) == 0x80 || joins_the_letter_before(t, n))) --n;
    return n;
}

}  // namespace

namespace recovery {

std::string safe_stem(std::string t) {
    constexpr std::size_t longest = 128;
    if (t.size() > longest) t.resize(title_cut(t, longest));
    for (char& c : t)
        if (c == '/' || c == '\0' || c == '\n' || c == '\r') c = '-';
    return t;
}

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

std::filesystem::path running_path() { return UserAppSupportFSRef.path / ".running"; }

}  // namespace recovery

namespace {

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

// The mark says `unsaved`.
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

// A mark that could not be written was said, and not since one was.
bool g_mark_failure_told = false;

// Without its mark a kill leaves nothing to recover: said once until a
// mark is written again. An ending session asks nothing, so it is said on
// standard error.
void write_mark(const std::string& text, bool flushed = false) {
    const plat::FileRef mark{running_path()}, temp{running_path().string() + ".new"};
    if (plat::replace_own_file(mark, temp, text, flushed) == plat::noErr) {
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

void note_session_running(bool flushed) {
    if (!g_copying_at_end) write_mark("running\n", flushed);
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
    forget_recovered();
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

}  // namespace drav
