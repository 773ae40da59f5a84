// The redraw a module's new view window gets; tests put a spy in its place.
#pragma once

#include <cstdint>

namespace drav {

using WindowRedraw = void (*)(std::int16_t reset);
// Gives back the redraw it replaces; null puts back `show_new_window`.
WindowRedraw set_window_redraw(WindowRedraw f);

}  // namespace drav
