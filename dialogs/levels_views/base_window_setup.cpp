// "Base window setup": the view the base-window button goes to.
#include "base/messages.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/levels_views/view_windows.h"
#include "display/graphics_unit.h"
#include "display/view_commands.h"
#include "platform/ui/data_browser.h"
#include "platform/ui/dialogs.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/parse.h"
#include "store/settings.h"

namespace drav {

namespace {

constexpr int x_left_field = 4, y_bottom_field = 5, x_right_field = 6, y_top_field = 7;
constexpr std::uint32_t cmd_take_current = four_cc("Bwcw");
constexpr int alert_out_of_range = 33;

WindowRec temp_win;

double read_length(DialogPtr window, int id) {
    double v = 0;
    GetRealValueFromEditTextControl(control0(window, id), &v, -bigrnum, bigrnum, unit_length);
    return v;
}

void SetInitialValues(DialogPtr window) {
    SetRealValueInEditTextControl(control0(window, x_left_field), temp_win.xl, unit_length);
    SetRealValueInEditTextControl(control0(window, x_right_field), temp_win.xr, unit_length);
    SetRealValueInEditTextControl(control0(window, y_bottom_field), temp_win.yb, unit_length);
    SetRealValueInEditTextControl(control0(window, y_top_field), temp_win.yt, unit_length);
}

void HarvestValues(DialogPtr window) {
    temp_win = WindowRec{read_length(window, x_left_field), read_length(window, x_right_field),
                         read_length(window, y_bottom_field), read_length(window, y_top_field)};
}

bool BaseWindowEventHandlerProc(DialogPtr window, std::uint32_t command) {
    if (command == plat::focus_lost_command) {
        // BaseWindowControlEventHandlerProc: the top edge follows the others.
        HarvestValues(window);
        temp_win.yt = temp_win.yb + (temp_win.xr - temp_win.xl) * aspectratio;
        SetInitialValues(window);
        return false;
    }
    if (command == cmd_take_current) {
        temp_win = cur_win;
        SetInitialValues(window);
        return false;
    }
    if (command == cmd_ok) {
        HarvestValues(window);
        // A view of no width cannot be shown: it is refused before it is kept.
        if (!valid_window(&temp_win)) {
            pr_alert(alert_out_of_range, 506);
            return false;
        }
        bse_win = temp_win;
        ourdisposdialog1(window);
        get_base_window();
        write_sav_rec();
        return true;
    }
    if (command == cmd_cancel) {
        ourdisposdialog1(window);
        return true;
    }
    return false;
}

}  // namespace

int ShowBaseWindowWindow() {
    DialogPtr window = nullptr;
    const int status = CreateNibWindow("pemu", "Base window setup", &window);
    if (status != 0) return status;
    for (int id : {x_left_field, x_right_field, y_bottom_field}) {
        install_key_filter(control0(window, id), FilterRealValues);
        plat::report_focus_loss(control0(window, id));
    }
    temp_win = bse_win;
    SetInitialValues(window);
    dialog_cursor();
    place_over_drawing_window(window);
    plat::show_dialog(window);
    RunAppModalLoopForWindow(window, BaseWindowEventHandlerProc);
    if (plat::dialog_alive(window)) ourdisposdialog1(window);
    return 0;
}

}  // namespace drav
