// Finding a library symbol for a reference the extension calls make or change.
#pragma once

#include <cstdint>

#include "platform/core/files.h"

namespace drav {

// The work library's control record of (libname, n), n counted from 0,
// copied from the library file when the work library has none yet. 1 when
// found.
int FSRef_locate_symbol(const plat::FileRef& library, const char* libname, std::int16_t n, std::int16_t* ctrl);

}  // namespace drav
