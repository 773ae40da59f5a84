// The icons of the palettes' squares and of the option dialogs' picture
// items, and the square they are drawn in.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/raster.h"
#include "platform/ui/dialogs.h"

namespace drav {

constexpr int icon_size = 16;  // a palette icon at 1x, in pixels

// A palette icon, 16 x 16 (scale 1) or 32 x 32 (scale 2), from data/ui/icons:
// rows of 0/1, empty when the file is missing or malformed.
struct ToolIcon {
    int size = 0;
    std::vector<std::uint8_t> bits;  // size * size, row by row
};
// Icon n of a palette's set (data/ui/icons/<stem><n>.pbm).
ToolIcon load_palette_icon(const char* stem, int n, int scale);
// A palette square: white in a black frame, the icon centred, grey (every
// other pixel) while the item is inactive; with `sharp`, high-density screens
// show it drawn from that 2x icon.
void draw_icon_square(plat::Dialog* dialog, int item, const ToolIcon& icon, const ToolIcon* sharp = nullptr,
                      bool inverted = false);
// Draws a square of the palette (`square`, in the palette) at `at` of `port`,
// `scale` times its size: frame, icon (grey when inactive), inverted when current.
void draw_tool_square(plat::Port& port, const plat::Rect& square, const plat::Rect& at, int scale,
                      const ToolIcon& icon, bool active, bool inverted);

}  // namespace drav
