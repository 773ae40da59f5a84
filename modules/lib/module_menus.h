// Menu items as the modules address them: (menu id, item number). The
// module undo item answers as item 1 of menu 501 (mechanical) and 502
// (architectural), though the program shows it in its own Mechanical and
// Architectural menus.
#pragma once

#include <cstdint>

namespace drav {

constexpr std::int16_t mech_module_menu = 501;
constexpr std::int16_t arch_module_menu = 502;
constexpr std::int16_t module_undo_item = 1;

// Each does nothing when no menu has that id.
void checkMenuItem(std::int16_t menu, std::int16_t item, std::int16_t on);
// text is length-prefixed (Mac Roman). An empty title leaves the item
// disabled: an item without a name offers nothing.
void enableMenuItem(std::int16_t menu, std::int16_t item, const unsigned char* text);
void disableMenuItem(std::int16_t menu, std::int16_t item, const unsigned char* text);
// The module menu's undo item titled with localized string (table, index)
// and enabled: what an undoable command does once its records are written.
void offer_undo(std::int16_t menu, std::int16_t table, std::int16_t index);

}  // namespace drav
