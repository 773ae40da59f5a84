#include "files/recovery.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "base/paths.h"
#include "files/recovery_shared.h"
#include "platform/core/own_folder.h"

namespace drav {

using namespace recovery;

namespace {

// The name of the last copy, until a start has named it.
const char* const notice_name = ".recovered";

std::filesystem::path notice_path() { return UserAppSupportFSRef.path / notice_name; }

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

// The copies this start recovered, named even when its notice could not be left.
std::vector<std::filesystem::path> g_recovered;
// Those of them read from a damaged workfile, each with what is said of it.
std::vector<std::pair<std::filesystem::path, int>> g_recovered_damaged;
// Those of them that left definitions out, with their names.
std::vector<std::pair<std::filesystem::path, std::string>> g_left_out;

}  // namespace

namespace recovery {

void leave_notice(const std::filesystem::path& copy, int word, const std::string& left_out) {
    std::vector<std::string> names = notice_names();
    names.push_back(copy.filename().string());
    if (word != 0) names.push_back(word_prefix + std::to_string(word) + " " + copy.filename().string());
    if (word != 0 && !left_out.empty()) names.push_back(left_prefix + left_out);
    std::string text;
    for (const std::string& name : names) text += name + '\n';
    plat::replace_own_file(plat::FileRef{notice_path()}, plat::FileRef{notice_path().string() + ".new"}, text, true);
}

void note_recovered(const std::filesystem::path& copy, int word, const std::string& left_out) {
    leave_notice(copy, word, left_out);
    g_recovered.push_back(copy);
    if (word != 0) g_recovered_damaged.emplace_back(copy, word);
    if (word == err_recovered_short || word == err_recovered_short_one) g_left_out.emplace_back(copy, left_out);
}

void note_nothing_recovered() { g_recovered_damaged.emplace_back(std::filesystem::path(), err_nothing_recovered); }

void forget_recovered() {
    g_recovered.clear();
    g_recovered_damaged.clear();
    g_left_out.clear();
}

}  // namespace recovery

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
        const auto [name, word] = word_line(
            lines[i], {err_recovered_damaged, err_recovered_in_part, err_recovered_short, err_recovered_short_one});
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
