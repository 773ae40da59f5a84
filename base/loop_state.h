// The main loop's state that the floors below the shell read: the event
// being handled and the character that ends the main loop.
#pragma once

#include "platform/ui/events.h"

namespace drav {

// The event every handler reads.
extern plat::EventRecord myEvent;
extern char globalch;  // the main loop runs while it is 0

}  // namespace drav
