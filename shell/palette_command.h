// The item of the construct or dimension palette whose command or options
// run, 0 for none. Their palettes set it; while either is set, no square of
// the tool palette is inverted and Undo goes to the running command.
#pragma once

#include <cstdint>

namespace drav {

extern std::int16_t constnum;  // of the construct palette
extern std::int16_t dimnum;    // of the dimension palette

}  // namespace drav
