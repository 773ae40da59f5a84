// Snapshots of the settings a window may edit, compared field by field:
// the names of the fields that differ. The settings saved in the drawing
// are compared by the tables that save them, so a new field is seen with
// no line here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/tool_options.h"
#include "store/settings.h"

namespace drav::test {

struct SettingsSnapshot {
    ObjOptsRec objopts;
    // The bytes of settings slots 1-6, each as the settings in force would
    // store its record.
    std::uint8_t records[7][128];
};

// The globals as they stand now.
SettingsSnapshot take_snapshot();

// Names as "objopts.line_opt", "users_defs.wall_width", "swaper".
std::vector<std::string> changed_fields(const SettingsSnapshot& a, const SettingsSnapshot& b);

}  // namespace drav::test
