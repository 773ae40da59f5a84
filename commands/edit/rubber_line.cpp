#include "commands/edit/rubber_line.h"

#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/screen.h"
#include "platform/ui/windows.h"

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

}  // namespace drav
