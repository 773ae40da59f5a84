// What the recovery's files share: recovery.cpp keeps the session's mark
// and writes the copy at a session's end, recovery_notice.cpp keeps the
// notice that names the copies, crashed_sets.cpp sets a crashed session's
// files aside and copies them. Only those three include it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace drav::recovery {

constexpr int err_recovered = 200, err_no_recovery_copy = 202, err_not_recovered = 203, err_mark_not_written = 204,
              err_recovered_several = 205, err_recovered_damaged = 206, err_recovered_in_part = 207,
              err_nothing_recovered = 208, err_recovered_short = 212, err_recovered_short_one = 213;  // table 406

// The words of the session's mark.
constexpr const char* unsaved_mark = "unsaved";
constexpr const char* running_mark = "running";
// The mark's third line: the workfile's header holds the drawing's count at
// every wait. A workfile of an earlier version may hold a stale one.
constexpr const char* count_kept_mark = "count kept";
// Its word, a title safe_stem cut and the count's word, with room to spare.
constexpr std::size_t mark_bytes = 1024;
std::filesystem::path running_path();

// The first `most` lines of a mark or notice, read to `limit` bytes; none
// when what has its name is no file of its own (a pipe, a device, a link),
// which the next one written replaces. A line ended by CR LF, as an editor
// elsewhere may save it, reads as the same line.
std::vector<std::string> own_lines(const std::filesystem::path& p, std::size_t limit, std::size_t most);
// A title fit to stand in a file name and on one line of the mark: short
// enough for the copy's name, its companion and temporaries, cut between
// characters, no separators or line ends.
std::string safe_stem(std::string t);
// "Recovered <stem> <date>.drw", a name no file in the data folder has.
std::filesystem::path recovery_name(const std::string& stem_title);

// The notice is written after the copy, so it never names a missing file;
// copies not yet named by a start stay in it, each with its word, if any.
// It reaches the disk before the work it names goes, so that a power cut
// never leaves a copy unnamed, nor its work to be copied again.
void leave_notice(const std::filesystem::path& copy, int word, const std::string& left_out = {});
// Leaves the notice of a copy this start recovered, with its word (0: none)
// and the definitions it left out (406,212), and keeps them for
// announce_recovery, which names them even when the notice could not be left.
void note_recovered(const std::filesystem::path& copy, int word, const std::string& left_out);
// Nothing of a crashed session's work could be read: said by announce_recovery.
void note_nothing_recovered();
// Nor copies or words of a start that was stopped before it named them.
void forget_recovered();

}  // namespace drav::recovery
