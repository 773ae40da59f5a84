/*
 * Loads a text table of strings keyed by a table number and an index: each line holds table,index,
 * a tab, then the value with backslash escapes for newline, tab and backslash. Blank lines and
 * lines starting with # are skipped; malformed lines are left out and recorded by their 1-based
 * number; a repeated key keeps its last value. strings() loads the bundle's table on first use,
 * and reload_strings reads it again.
 */
#include "platform/core/string_table.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string_view>

#include "platform/core/process.h"

namespace plat {

namespace {

// The whole text must be the number: from_chars takes a leading minus but no plus, spaces or
// trailing text, and fails on overflow.
bool parse_int(std::string_view s, int& v) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// Copies the text up to each backslash, then its escape; a trailing backslash or one before any
// character other than n, t or backslash fails the whole value. For a, backslash, t, b the result
// is a, tab, b.
bool unescape(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const std::size_t slash = in.find('\\', i);
        out.append(in.substr(i, slash == std::string_view::npos ? std::string_view::npos : slash - i));
        if (slash == std::string_view::npos) break;
        // i now sits on the escape character; the loop's increment steps past it.
        i = slash + 1;
        if (i >= in.size()) return false;
        switch (in[i]) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        default: return false;
        }
    }
    return true;
}

}  // namespace

bool StringTable::parse(const std::string& text) {
    entries_.clear();
    bad_lines_.clear();
    const std::string_view all(text);
    int number = 0;
    // Lines as getline gives them: the text after the last newline is one
    // more line only when it is not empty.
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = std::min(all.find('\n', at), all.size());
        std::string_view line = all.substr(at, end - at);
        at = end + 1;
        ++number;
        // Lines from CRLF files lose their carriage return here, since load reads in binary.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        const auto comma = line.find(',');
        int table = 0, index = 0;
        std::string value;
        // Only the first comma and first tab count, and the comma must come first, so a value may
        // hold commas and further tabs.
        if (tab == std::string_view::npos || comma == std::string_view::npos || comma > tab ||
            !parse_int(line.substr(0, comma), table) || !parse_int(line.substr(comma + 1, tab - comma - 1), index) ||
            !unescape(line.substr(tab + 1), value)) {
            bad_lines_.push_back(number);
            continue;
        }
        // The file runs in order: each entry goes in at the end.
        entries_.insert_or_assign(entries_.end(), std::pair{table, index}, std::move(value));
    }
    // Good lines stay in the table even when this returns false.
    return bad_lines_.empty();
}

bool StringTable::load(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are; the size comes from seeking to the end.
    std::ifstream f(file, std::ios::binary);
    if (f) f.seekg(0, std::ios::end);
    const std::streamoff size = f ? static_cast<std::streamoff>(f.tellg()) : -1;
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (f) f.seekg(0);
    // Any failure, a missing file included, leaves the table empty; an empty file parses to no
    // entries and succeeds.
    if (!f || size < 0 || (size > 0 && !f.read(text.data(), size))) {
        entries_.clear();
        bad_lines_.clear();
        return false;
    }
    return parse(text);
}

const std::string* StringTable::find(int table, int index) const {
    auto it = entries_.find({table, index});
    // Null when the key is absent.
    return it == entries_.end() ? nullptr : &it->second;
}

namespace {
StringTable& the_table() {
    static StringTable t;
    return t;
}
bool g_loaded = false;
}  // namespace

const StringTable& strings() {
    // Loads on the first call only; the flag is set even when loading fails, so a missing file is
    // not retried until reload_strings.
    if (!g_loaded) reload_strings();
    return the_table();
}

void reload_strings() {
    // The load result is dropped; a failed load leaves the table empty.
    the_table().load(bundle_dir() / "strings" / "strings.txt");
    g_loaded = true;
}

}  // namespace plat
