// The palettes the router knows: one row each, naming its window, what a
// click on it and its close box do, how the Palette menu toggles it, and
// the clicks the event pump replays for it once a running command ends.
// The Palette menu's items are the rows' commands, checked while the palette
// is open. Adding a palette is its own file and one row in palette_table.cpp.
#pragma once

#include <cstdint>
#include <span>

#include "platform/ui/dialogs.h"
#include "shell/menu_handler.h"

namespace drav {

// Palette numbers of handle_palette_menu.
constexpr int palette_tools = 1, palette_messages = 2, palette_coordinates = 3;
constexpr int palette_construct = 6, palette_dimension = 7, palette_library = 12;

// Postponement codes.
constexpr std::int16_t pp_dimension = 3, pp_build = 4, pp_restraint = 5, pp_window_double = 6, pp_window_single = 7,
                       pp_symbol = 9, pp_tool = 11, pp_construct = 13;

struct PaletteRow {
    int menu = 0;                           // its number in the Palette menu; 0: none
    std::uint32_t command = 0;              // the code of its Palette menu item; 0: none
    plat::Dialog* const* dialog = nullptr;  // where its window is kept
    void (*hit)(int item) = nullptr;        // a click on one of its items
    void (*close)() = nullptr;              // its close box
    void (*toggle)() = nullptr;             // the Palette menu's item
    bool (*open)() = nullptr;               // open, and its item checked; by default, while its window exists
    bool closes_at_quit = false;            // put away (its place kept) when the program quits
    Offer (*enabled)() = nullptr;           // its item's rule (shell/menu_handler.h); nullptr: always enabled
};

// A click the event pump postponed while a command ran, by its code.
struct PostponedClick {
    std::int16_t code;
    void (*replay)(int item);
};

std::span<const PaletteRow> palette_rows();
// Toggles palette n; numbers whose palette does not exist do nothing.
void handle_palette_menu(int n);
// Whether palette n is open.
bool palette_open(int n);
bool palette_row_open(const PaletteRow& row);
// The palettes drawn into the drawing window itself (the window buttons'
// strip), after the window is updated.
void draw_palette_strips(plat::Window* window);
// Shows or hides the symbol library window, checking its Palette menu item.
void sett_lib();
std::span<const PostponedClick> postponed_clicks();

}  // namespace drav
