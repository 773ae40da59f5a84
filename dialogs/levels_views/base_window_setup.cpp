// "Base window setup": the view the base-window button goes to.
#include "base/messages.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/levels_views/view_fields.h"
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

// Item ids for the shared view-field helpers, which fill, watch, read and check the four view
// numbers; the Current window setup dialog uses its own ids for the same helpers.
constexpr ViewFields fields{4, 6, 5, 7};
constexpr std::uint32_t cmd_take_current = four_cc("Bwcw");

// Working copy that the dialog edits. bse_win changes only when OK passes view_acceptable, so
// Cancel and Take current leave it untouched.
WindowRec temp_win;

void SetInitialValues(DialogPtr window) { fill_view_fields(window, fields, temp_win); }

bool BaseWindowEventHandlerProc(DialogPtr window, std::uint32_t command) {
    if (command == plat::focus_lost_command) {
        // BaseWindowControlEventHandlerProc: the top edge follows the others.
        temp_win = proportional_view(window, fields);
        return false;
    }
    // Take current copies cur_win into the working copy and refills the fields. bse_win is set
    // later, and only through OK.
    if (command == cmd_take_current) {
        temp_win = cur_win;
        SetInitialValues(window);
        return false;
    }
    return close_on_ok_cancel(
        window, command,
        [](DialogPtr w) {
            // The fields are read into temp_win before they are checked, so a rejected OK leaves
            // the window open with temp_win holding what was typed.
            temp_win = read_view_fields(w, fields);
            if (!view_acceptable(w, fields, temp_win)) return false;
            bse_win = temp_win;
            return true;
        },
        [] {
            // These steps run after the accepted OK. get_base_window applies bse_win first, then
            // write_sav_rec stores it.
            get_base_window();
            write_sav_rec();
        });
}

void open_fields(DialogPtr window) {
    watch_view_fields(window, fields);
    temp_win = bse_win;
    SetInitialValues(window);
}

}  // namespace

int ShowBaseWindowWindow() {
    return run_settings_window("pemu", "Base window setup", open_fields, BaseWindowEventHandlerProc, true);
}

}  // namespace drav
