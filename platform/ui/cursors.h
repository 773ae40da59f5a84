// The cursor over the program's windows.
#pragma once

namespace plat {

enum class Cursor { arrow, ibeam, crosshair, watch };

void set_cursor(Cursor c);
Cursor current_cursor();
// Hiding leaves the drawn cross-hair as the only pointer.
void show_cursor(bool visible);
// Hides the cursor until the mouse next moves (typing into a field).
void obscure_cursor();
bool cursor_obscured();
// While set, the pointer is hidden whenever it is over the main window's
// content: a tablet's pen points there, and its own arrow would only mislead.
void hide_pointer_over_main(bool hide);
bool pointer_hidden_over_main();
// Called by the event pump at each pass: the cursor asked for before its
// first pass reaches the window system then.
void cursor_at_pump();

}  // namespace plat
