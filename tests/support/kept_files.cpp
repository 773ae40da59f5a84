/*
 * Reads back what a drawing left on disk: a level name from the file's resource fork, and the data
 * folder's recovery copies found by their name prefix.
 */
#include "tests/support/kept_files.h"

#include <cstring>

#include "platform/core/files.h"
#include "platform/core/forks.h"
#include "store/levels.h"

namespace drav::test {

std::string kept_level_name(const std::filesystem::path& file, int n) {
    plat::ResourceFork kept;
    if (kept.load(FSRef{file}) != plat::noErr) return "?";
    const plat::Resource* r = kept.find(levels_resource_type, levels_resource_id);
    // Only a levels resource of exactly the table's size is read; name n sits n slots in and ends
    // at a NUL or at the slot's width.
    if (!r || r->data.size() != static_cast<std::size_t>(level_table_bytes)) return "?";
    const char* name = reinterpret_cast<const char*>(r->data.data() + n * level_name_bytes);
    return std::string(name, strnlen(name, level_name_bytes));
}

std::vector<std::filesystem::path> recovery_copies() {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(plat::user_data_dir()))
        if (e.path().filename().string().rfind("Recovered ", 0) == 0) found.push_back(e.path());
    return found;
}

}  // namespace drav::test
