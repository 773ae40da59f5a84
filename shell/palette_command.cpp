/*
 * Defines the construct and dimension palette item numbers, both starting at 0.
 */
#include "shell/palette_command.h"

namespace drav {

std::int16_t constnum = 0;
std::int16_t dimnum = 0;

}  // namespace drav
