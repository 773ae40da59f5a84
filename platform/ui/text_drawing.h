// Text of the desktop's font drawn into a port, for the few windows that show
// plain text lines (the message palette).
#pragma once

#include <string>
#include <vector>

#include "platform/core/raster.h"

namespace plat {

// Erases `box` (local pixels) to the port's back colour and draws the text
// in its fore colour, left-aligned and centred vertically, clipped to the box.
void draw_text_line(Port* port, const Rect& box, const std::string& utf8);
// The same in a smaller font where the text would not fit the box's width
// (down to a least size, below which it is cut as draw_text_line cuts it).
void draw_text_fitted(Port* port, const Rect& box, const std::string& utf8);
// The width in pixels that draw_text_line needs to show the whole text in a
// box `box_height` pixels high, its left margin included.
int text_line_width(const std::string& utf8, int box_height);
// The widest of `lines` so, measured with one set of font metrics.
int widest_text_line(const std::vector<std::string>& lines, int box_height);

}  // namespace plat
