/*
 * Asks for the tangent angle in dialog 451, whose angle field is prefilled with the given angle
 * and accepts any value. The dialog is lent to the tangent command.
 */
#include "dialogs/command_dialogs/tangent_angle_dialog.h"

#include "commands/edit/tangent.h"
#include "dialogs/tool_settings/tool_setting_frame.h"
#include "store/geometry.h"

namespace drav {

int tangent_angle_dialog(double shown_degrees, double* degrees) {
    constexpr int field = 5;
    SettingsDialog frame(451, {{field, FieldKind::angle, -bigrnum, bigrnum}}, true);
    if (!frame.dialog()) return 0;
    frame.put(field, shown_degrees);
    frame.show(field);
    int item;
    // Only OK (1) or Cancel (2) ends the loop, and after OK the typed value is returned unchanged.
    while ((item = frame.next()) != 1 && item != 2) {
    }
    if (item != 1) return 0;
    *degrees = frame.value(field);
    return 1;
}

void install_tangent_angle_dialog() { set_tangent_angle_dialog(tangent_angle_dialog); }

}  // namespace drav
