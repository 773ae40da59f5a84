// "Circle setup": the circle method and the typed radius and diameter.
#include "base/tool_options.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/tool_settings/tool_setting_windows.h"
#include "platform/ui/dialogs.h"
#include "store/geometry.h"
#include "store/parse.h"

namespace drav {

namespace {

// Item numbers in the circle window; cmd_method is the command the handler treats as a change of
// the method pop-up.
constexpr int method_popup = 3, radius_field = 4, diameter_field = 5;
constexpr std::uint32_t cmd_method = 0x43547267;  // 'CTrg'

// Cleared by ShowCircleToolSettingWindow before each run and set by finish_on_ok_cancel, so its
// answer is 0 unless the window sets it.
std::uint16_t okSelected = 0;
// The sizes being edited, carried across changes of method.
double tempradius = 0, tempdiameter = 0;

// Both fields are read whatever the method, so a hidden field still gives back the value it was
// last filled with.
void read_sizes(DialogPtr window) {
    GetRealValueFromEditTextControl(control0(window, radius_field), &tempradius, tinyrnum, bigrnum, unit_length);
    GetRealValueFromEditTextControl(control0(window, diameter_field), &tempdiameter, tinyrnum, bigrnum, unit_length);
}

void SetInitialCircleSetting(DialogPtr window) {
    tempradius = objopts->circle_value1;
    tempdiameter = objopts->circle_value2;
    plat::set_item_value(control0(window, method_popup), objopts->circle_method);
    install_key_filter(control0(window, radius_field), FilterRealValues);
    install_key_filter(control0(window, diameter_field), FilterRealValues);
    SetCircleValues(window, objopts->circle_method);
}

void HarvestValues(DialogPtr window) {
    // The fields are read before storing, so the last typing reaches circle_value1 (radius) and
    // circle_value2 (diameter).
    read_sizes(window);
    objopts->circle_method = static_cast<std::int16_t>(plat::item_value(control0(window, method_popup)));
    objopts->circle_value1 = tempradius;
    objopts->circle_value2 = tempdiameter;
}

bool CircleEventHandlerProc(DialogPtr window, std::uint32_t command) {
    if (command == cmd_method) {
        // Read before SetCircleValues, which refills both fields from tempradius and tempdiameter
        // and would otherwise lose the typing.
        read_sizes(window);
        SetCircleValues(window, plat::item_value(control0(window, method_popup)));
        return false;
    }
    return finish_on_ok_cancel(window, command, HarvestValues, &okSelected);
}

void focus_on(ControlRef field) { plat::select_item_text(field, 0, 32767); }

}  // namespace

// Both fields are rewritten on every call, so the temp values must be current beforehand.
void SetCircleValues(DialogPtr window, int mode) {
    ControlRef radius = control0(window, radius_field), diameter = control0(window, diameter_field);
    SetRealValueInEditTextControl(radius, tempradius, unit_length);
    SetRealValueInEditTextControl(diameter, tempdiameter, unit_length);
    // Modes 1 and 2 hide both fields. Mode 3 keeps only the radius and mode 4 only the diameter,
    // each focused with its whole text selected. Other modes change no visibility.
    switch (mode) {
    case 1:
    case 2:
        // Hidden fields lose the keyboard focus with them.
        plat::set_item_visible(radius, false);
        plat::set_item_visible(diameter, false);
        break;
    case 3:
        plat::set_item_visible(diameter, false);
        plat::set_item_visible(radius, true);
        focus_on(radius);
        break;
    case 4:
        plat::set_item_visible(radius, false);
        plat::set_item_visible(diameter, true);
        focus_on(diameter);
        break;
    default:
        break;
    }
}

int ShowCircleToolSettingWindow() {
    okSelected = 0;
    run_settings_window("pemu", "Circle setup", SetInitialCircleSetting, CircleEventHandlerProc, true);
    return okSelected;
}

}  // namespace drav
