/*
 * Draws a transform's rubber line in XOR in its own style and colour, then restores the draw mode.
 * Finds the selection's pivot and handle, and moves a handle that sits on the pivot along x only,
 * so that it gives a direction from the pivot.
 */
#include "commands/edit/rubber_line.h"

#include <cmath>

#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/ui/windows.h"
#include "store/geometry.h"

namespace drav {

int draw_rubber_line(const RubberLine& line) {
    if (!drawCWindow) return 1;
    plat::PortSaver saver(drawCWindow);
    const std::int16_t saved_mode = gdrawmode;
    setdrawmode(mode_xor);
    setlstyle(line.style);
    setscreencolor(line.colour);
    move_abs(line.x, line.y);
    line_rel(line.dx, line.dy);
    setdrawmode(saved_mode);
    return 1;
}

void handle_beside_pivot(double* hx, double* hy, double* px, double* py) {
    constexpr double shift_pixels = 10;
    get_ogpivot(px, py);
    get_oghandle(hx, hy);
    if (std::fabs(*hx - *px) < small_tol && std::fabs(*hy - *py) < small_tol) {
        double wx = 0, wy = 0;
        rel_screen_world(shift_pixels, 0, &wx, &wy);
        *hx = *px + (std::fabs(wx) > small_tol ? std::fabs(wx) : r_one);
    }
}

}  // namespace drav
