// "Grid setup": the grid's spacings, display divisors and visibility. The
// window is modeless: it stays open while the user goes on drawing.
#include "base/window_areas.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/modeless_windows.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/restraints/restraint_windows.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "store/geometry.h"
#include "store/parse.h"

namespace drav {

// The open grid window, or null. It is cleared when that window closes, or when ShowGridWindow
// finds it gone.
DialogPtr windGrid = nullptr;

namespace {

constexpr int x_spacing_field = 3, x_divisor_field = 4, y_spacing_field = 5, y_divisor_field = 6, shown_box = 7;

void SetInitialGridValues(DialogPtr window) {
    SetRealValueInEditTextControl(control0(window, x_spacing_field), grid_data.x_spacing, unit_length);
    SetRealValueInEditTextControl(control0(window, y_spacing_field), grid_data.y_spacing, unit_length);
    SetIntegerValueInEditTextControl(control0(window, x_divisor_field), grid_data.x_divisor);
    SetIntegerValueInEditTextControl(control0(window, y_divisor_field), grid_data.y_divisor);
    plat::set_item_value(control0(window, shown_box), (swaper & sw_grid) ? 1 : 0);
    // All four fields get the real-value filter, including the two divisor fields that are read as
    // integers.
    for (int id = x_spacing_field; id <= y_divisor_field; ++id) install_key_filter(control0(window, id), FilterRealValues);
}

void HarvestGridValues(DialogPtr window) {
    GridRec work = grid_data;
    double xs = 0, ys = 0;
    std::int16_t xd = 0, yd = 0, shown = 0;
    // Spacings are read within 0..bigrnum and divisors within 0..32767.
    GetRealValueFromEditTextControl(control0(window, x_spacing_field), &xs, 0.0, bigrnum, unit_length);
    GetRealValueFromEditTextControl(control0(window, y_spacing_field), &ys, 0.0, bigrnum, unit_length);
    GetIntegerValueFromEditTextControl(control0(window, x_divisor_field), &xd, 0, 32767);
    GetIntegerValueFromEditTextControl(control0(window, y_divisor_field), &yd, 0, 32767);
    GetValueFromCheckBoxControl(control0(window, shown_box), &shown);
    const bool was_shown = (swaper & sw_grid) != 0;
    // When nothing differs from the current grid and visibility, the method returns with nothing
    // redrawn.
    if (xs == grid_data.x_spacing && ys == grid_data.y_spacing && xd == grid_data.x_divisor &&
        yd == grid_data.y_divisor && (shown != 0) == was_shown)
        return;
    // The visibility flag is set before UpdateGridValues, which draws the new grid only while
    // sw_grid is set.
    if (shown)
        swaper = static_cast<std::uint16_t>(swaper | sw_grid);
    else
        swaper = static_cast<std::uint16_t>(swaper & ~sw_grid);
    work.x_spacing = xs;
    work.y_spacing = ys;
    work.x_divisor = xd;
    work.y_divisor = yd;
    // work starts as a copy of grid_data, so members the window does not show keep their values.
    UpdateGridValues(&work);
}

bool GridEventHandlerProc(DialogPtr window, std::uint32_t command) {
    // Other commands are left unhandled.
    if (command != cmd_ok && command != cmd_cancel) return false;
    if (command == cmd_ok) HarvestGridValues(window);
    ourdisposdialog1(window);
    // windGrid is cleared only while it still refers to this window.
    if (windGrid == window) windGrid = nullptr;
    return true;
}

}  // namespace

void UpdateGridValues(GridRec* grid) {
    // A spacing of 0 or less leaves the divisors untouched. Example: x 10 with divisor 0 and y 0
    // become x 10 with divisor 1 and y 10 with divisor 1, since y copies both values from x.
    if (grid->x_spacing > 0) {
        if (grid->x_divisor < 1) grid->x_divisor = 1;
        if (grid->y_spacing > 0) {
            if (grid->y_divisor < 1) grid->y_divisor = 1;
        } else {
            grid->y_spacing = grid->x_spacing;
            grid->y_divisor = grid->x_divisor;
        }
    }
    // The grid directions are reset on every update, whatever the caller passed.
    grid->x_direction = half_pie;
    grid->y_direction = 0;
    cur_stop();
    // The old grid is taken away before the new one is laid.
    draw_grids(2);
    grid_data = *grid;
    if (swaper & sw_grid) draw_grids(1);
    // After every update the drawing area is marked with drawing_area_valid(0).
    drawing_area_valid(0);
    cur_go();
}

int ShowGridWindow() {
    // One grid window at a time: a second double click brings it forward.
    if (windGrid && plat::dialog_alive(windGrid)) {
        plat::show_dialog(windGrid);
        return 0;
    }
    // A pointer to a window that is no longer alive is dropped before a new one is made.
    windGrid = nullptr;
    DialogPtr window = nullptr;
    const int status = CreateNibWindow("drav", "Grid setup", &window);
    if (status != 0) return status;
    windGrid = window;
    // The handler is installed before the fields are filled and the window is shown.
    install_window_handler(window, GridEventHandlerProc);
    SetInitialGridValues(window);
    place_over_drawing_window(window);
    plat::show_dialog(window);
    return 0;
}

}  // namespace drav
