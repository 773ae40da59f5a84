/*
 * Runs one drawing command chosen by its tool code. Idle work is switched off for the command's
 * length, the last reference point and the object count are saved, and the record just past the
 * counted objects is made current and cleared for the command to fill. After the command ends, by
 * any path, the message line is cleared and update_info and the idle state are put back.
 */
#include "commands/draw/add_objects.h"

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "commands/draw/arc.h"
#include "commands/draw/bezier_curve.h"
#include "commands/draw/circle.h"
#include "commands/draw/draw_frame.h"
#include "commands/draw/ellipse.h"
#include "commands/draw/line.h"
#include "commands/draw/point.h"
#include "commands/draw/polygon.h"
#include "commands/draw/rectangle.h"
#include "commands/draw/symbol.h"
#include "commands/draw/text.h"
#include "commands/draw/wall.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/settings.h"

namespace drav {

void add_objects(int tool) {
    // Saved and restored rather than set back to 1, so a caller already not idle stays so.
    const std::uint16_t was_idle = getidle();
    setidle(0);
    update_info = 1;
    x_save_last = ref_x;
    y_save_last = ref_y;
    save_indx = number_of_objects;
    get_info(number_of_objects);
    zero_info(info);
    // Cleared here so a previous command's quit, accept or abort does not end this one.
    quit = 0;
    accepted = 0;
    aborted = 0;
    switch (tool) {
    case tool_line:
        add_line(*objopts);
        break;
    case tool_rect:
        add_rectangle(*objopts);
        break;
    case tool_polygon:
        add_polygon(*objopts);
        break;
    case tool_circle:
        add_circle(*objopts);
        break;
    case tool_ellipse:
        add_ellipse(*objopts);
        break;
    case tool_arc:
        add_arc(*objopts);
        break;
    case tool_curve:
        add_bezier(*objopts);
        break;
    case tool_point:
        add_point(*objopts);
        break;
    case tool_text:
        add_text(*objopts);
        break;
    case tool_wall:
        add_wall(*objopts);
        break;
    case tool_symbol:
        add_symbol(*objopts);
        break;
    // An unknown tool draws nothing, yet the clean-up below still runs.
    default:
        break;
    }
    mess_clear();
    update_info = 0;
    setidle(was_idle);
}

}  // namespace drav
