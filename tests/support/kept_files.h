// What a drawing left on disk holds, read as the next start or another
// program would read it: its companion's level names, the recovery copies.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace drav::test {

// The name of level n in the companion of a drawing file on disk; "?" when
// the companion holds no level names.
std::string kept_level_name(const std::filesystem::path& file, int n);

// The recovery copies in the data folder.
std::vector<std::filesystem::path> recovery_copies();

}  // namespace drav::test
