// Every mouse-down and key the pump takes goes to its window, palette or
// command from here; keys for a running command wait in the key ring
// (key_ring.h).
#pragma once

#include <cstdint>

#include "platform/core/qd_types.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"

namespace drav {

void Handle_mouse_down();
void Handle_content(plat::Window* window);
void handle_drawing_content(plat::Port* port, plat::Point point);
// A press on empty space or a locked object: the marquee selects by a fence.
void marquee_selection(plat::Port* port, plat::Point press);
// A click on an object: it becomes current (shift: toggles its membership).
void pick_object(std::int16_t found);
void nomore_window(plat::Window* window);
void closeclip();
void Handle_keys();
int handle_eq_keys();
int findvalue(const std::uint16_t* table, std::uint16_t value, int count);

void do_toolcmd(int item);
void do_constraintcmd(int item);
void do_constructcmd(int item);
void do_dimensioncmd(int item);
void do_windowcmd(int n);
void do_dc_toolcmd(int item);
void do_dc_constraintcmd(int item);
void do_dc_constructcmd(int item);
void do_dc_dimensioncmd(int item);
void do_dc_windowcmd(int n);
void dim_menuoptions();

// 1 when the running command takes Undo as its own 'U' (queued for it).
int command_takes_undo();

// Test hook: the table entry the last key acted on, -1 when it was no key equivalent.
int last_key_equivalent();

// A key typed in a palette that goes to Handle_keys rather than to the
// palette's field: function keys (the key table's), Alt with a letter while
// menus can be used, Enter and Return in the input window.
bool program_key_in_palette(const plat::EventRecord& e);

// The input window or the properties palette while it is the program's
// window clicked last and still shown, else null: keys that reach another
// window of the program belong to its fields.
plat::Dialog* typing_palette();
// A run that ended with the palette in front leaves no front for the next.
void forget_typing_palette();

}  // namespace drav
