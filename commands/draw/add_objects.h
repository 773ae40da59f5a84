// The dispatcher of the drawing commands by tool code.
#pragma once

#include "commands/draw/draw_frame.h"

namespace drav {

// Runs the drawing command of the tool code to its end.
void add_objects(int tool);

}  // namespace drav
