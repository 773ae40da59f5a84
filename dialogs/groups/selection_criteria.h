// The criteria of building the selection group by kind and by properties,
// and their sub-dialogs: which lines, symbols and texts, the value lists,
// the z values and the object name.
#pragma once

#include <cstdint>

namespace drav {

// Dialog 624: the kinds ticked are added to the group or removed from it.
void buildbyobject();
// Dialog 625: the same by properties.
void buildbyprop();
// Dialog 629: rows 1..count stand for the bits 0..count - 1 of bitset;
// kind 1 levels, 2 pens, 3 colours, 4 densities, 5 widths, 6 line styles.
void buildbylist(int kind, std::uint16_t* bitset, int count);
// The line, symbol and text options (dialogs 626, 627, 628) on their own.
void open_line_options();
void open_symbol_options();
void open_text_options();

}  // namespace drav
