/*
 * Defines the four dimension-command flags, all clear at start.
 */
#include "base/dimension_flags.h"

namespace drav {

std::uint16_t indimlin = 0;
std::uint16_t indimang = 0;
std::uint16_t indimrad = 0;
std::uint16_t indimdatum = 0;

}  // namespace drav
