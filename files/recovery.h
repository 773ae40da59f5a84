// A drawing ended by the session (log-out, a closed terminal, Ctrl-C) with
// unsaved changes is kept as a recovery copy in the data folder; the next
// start says where it is.
#pragma once

#include <filesystem>
#include <string>

namespace drav {

// Writes the whole drawing, native, to "Recovered <title> <date>.drw" in the
// data folder when it has objects and was changed since it was last opened,
// made or saved; asks nothing. 1 when a copy was written.
int write_recovery_copy();

// The recovery copy the last run wrote and no start has named yet, or an
// empty path; taking it forgets it.
std::filesystem::path take_recovery_notice();

// At start-up: one alert naming the copy the last run wrote, if any.
void announce_recovery();

}  // namespace drav
