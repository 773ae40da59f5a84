// A small reader of XML property lists: dictionaries, arrays and strings are
// kept; other values (numbers, dates, data, booleans) are read as `other`.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct PlistValue {
    enum class Kind { dict, array, string, other };
    Kind kind = Kind::other;
    std::string text;                                   // string: its UTF-8 text
    std::vector<PlistValue> items;                      // array
    std::map<std::string, PlistValue> entries;          // dict
    const PlistValue* find(const std::string& key) const {
        auto it = entries.find(key);
        return it == entries.end() ? nullptr : &it->second;
    }
};

// The parsed list, or none when the file is missing, unreadable or not a
// well-formed property list; in the last case *error says why (when given).
std::optional<PlistValue> read_property_list(const std::filesystem::path& file, std::string* error = nullptr);
std::optional<PlistValue> parse_property_list(const std::string& xml, std::string* error = nullptr);

}  // namespace plat
