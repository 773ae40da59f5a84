/*
 * Moves a view's four edges between a WindowRec and the window's edit fields in drawing length
 * units, and checks a view before it is used. watch_view_fields runs once when the window is set
 * up. fill and read copy the four values in and out, and proportional_view derives the top from
 * the other three at the drawing's aspect ratio. view_acceptable follows a read and, when it
 * refuses, selects a field so the value can be typed again.
 */
#include "dialogs/levels_views/view_fields.h"

#include "base/messages.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "display/graphics_unit.h"
#include "display/view_commands.h"
#include "platform/ui/data_browser.h"
#include "platform/ui/dialogs.h"
#include "store/geometry.h"
#include "store/parse.h"

namespace drav {

namespace {

double read_length(DialogPtr window, int id) {
    double v = 0;
    // v starts at 0, so a field that does not read yields 0. The bounds passed are plus and minus
    // bigrnum.
    GetRealValueFromEditTextControl(control0(window, id), &v, -bigrnum, bigrnum, unit_length);
    return v;
}

}  // namespace

void watch_view_fields(DialogPtr window, const ViewFields& ids) {
    // The top field is not watched for focus loss because it follows the other three.
    for (int id : {ids.left, ids.right, ids.bottom}) {
        install_key_filter(control0(window, id), FilterRealValues);
        plat::report_focus_loss(control0(window, id));
    }
    // The window opens with the keys in its left edge, its text selected once written.
    plat::select_item_text(control0(window, ids.left), 0, 32767);
}

void fill_view_fields(DialogPtr window, const ViewFields& ids, const WindowRec& w) {
    SetRealValueInEditTextControl(control0(window, ids.left), w.xl, unit_length);
    SetRealValueInEditTextControl(control0(window, ids.right), w.xr, unit_length);
    SetRealValueInEditTextControl(control0(window, ids.bottom), w.yb, unit_length);
    SetRealValueInEditTextControl(control0(window, ids.top), w.yt, unit_length);
}

WindowRec read_view_fields(DialogPtr window, const ViewFields& ids) {
    return WindowRec{read_length(window, ids.left), read_length(window, ids.right), read_length(window, ids.bottom),
                     read_length(window, ids.top)};
}

WindowRec proportional_view(DialogPtr window, const ViewFields& ids) {
    WindowRec w{read_length(window, ids.left), read_length(window, ids.right), read_length(window, ids.bottom), 0};
    // For example, left 0, right 10 and bottom 2 with aspectratio 0.75 give a top of 2 + 7.5 =
    // 9.5.
    w.yt = w.yb + (w.xr - w.xl) * aspectratio;
    fill_view_fields(window, ids, w);
    return w;
}

bool view_acceptable(DialogPtr window, const ViewFields& ids, const WindowRec& w) {
    if (valid_window(&w)) return true;
    pr_alert(alert_out_of_range, 506);
    // The value is typed again where it was typed; else in a field at fault.
    const int fields[] = {ids.left, ids.right, ids.bottom, ids.top};
    // Used when the keys are in none of the four fields: left if xl is too small, else bottom,
    // else top, and right otherwise.
    int refused = w.xl <= -large_limit   ? ids.left
                  : w.yb <= -large_limit ? ids.bottom
                  : w.yt >= large_limit  ? ids.top
                                         : ids.right;
    for (int id : fields)
        if (plat::focus_item(window) == control0(window, id)) refused = id;
    plat::select_item_text(control0(window, refused), 0, 32767);
    return false;
}

}  // namespace drav
