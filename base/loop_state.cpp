/*
 * Defines the main loop's shared event record, and its ending character, which starts at 0.
 */
#include "base/loop_state.h"

namespace drav {

plat::EventRecord myEvent;
char globalch = 0;

}  // namespace drav
