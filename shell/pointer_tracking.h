// The cursor tracking that feeds each poll: the pointer read, snapped and
// kept in the view, and a press registered as the poll's click.
#pragma once

namespace drav {

void update_cursor();
void button_pressed();
void viewclip(double* x, double* y);
void update_status_line();

}  // namespace drav
