// "Group name": how new groups are named and the next group number.
#include "base/tool_options.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/tool_settings/tool_setting_windows.h"
#include "platform/ui/dialogs.h"
#include "store/settings.h"

namespace drav {

namespace {

constexpr int mode_popup = 3, number_box = 4, number_field = 5, number_note = 6;
constexpr std::uint32_t cmd_mode = 0x47436E72;     // 'GCnr'
constexpr std::uint32_t cmd_numbers = 0x47436169;  // 'GCai'
constexpr int max_group = 999;

std::uint16_t okSelected = 0;

void SetInitialValues(DialogPtr window) {
    // The pop-up counts its entries from 1 and group_opt1 from 0, so a stored 0 shows entry 1;
    // HarvestValues subtracts the one back.
    plat::set_item_value(control0(window, mode_popup), objopts->group_opt1 + 1);
    plat::set_item_value(control0(window, number_box), objopts->group_opt2);
    SetIntegerValueInEditTextControl(control0(window, number_field), props_defs.group);
    install_key_filter(control0(window, number_field), FilterIntValues);
    // Run once after filling, so the shown items already match the stored mode and box before any
    // command arrives.
    SetStatus(window);
}

void HarvestValues(DialogPtr window) {
    objopts->group_opt1 = static_cast<std::int16_t>(plat::item_value(control0(window, mode_popup)) - 1);
    objopts->group_opt2 = static_cast<std::int16_t>(plat::item_value(control0(window, number_box)));
    std::int16_t n = 1;
    // The field is read within 1 to max_group.
    GetIntegerValueFromEditTextControl(control0(window, number_field), &n, 1, max_group);
    props_defs.group = static_cast<std::uint16_t>(n);
}

bool GroupEventHandlerProc(DialogPtr window, std::uint32_t command) {
    // A change of mode or of the numbers box only refreshes what is shown and returns false,
    // keeping the window open.
    if (command == cmd_mode || command == cmd_numbers) {
        SetStatus(window);
        return false;
    }
    return finish_on_ok_cancel(window, command, HarvestValues, &okSelected);
}

}  // namespace

// The numbers box shows only for pop-up entry 2, and the field and its note only when that box is
// also ticked; with entry 1, all three hide even if the box is ticked.
void SetStatus(DialogPtr window) {
    const bool named = plat::item_value(control0(window, mode_popup)) == 2;
    const bool numbered = named && plat::item_value(control0(window, number_box)) != 0;
    plat::set_item_visible(control0(window, number_box), named);
    plat::set_item_visible(control0(window, number_field), numbered);
    plat::set_item_visible(control0(window, number_note), numbered);
}

int ShowGroupWindow() {
    // Cleared before each run so an earlier run's OK cannot leak into this result.
    okSelected = 0;
    run_settings_window("pemu", "Group name", SetInitialValues, GroupEventHandlerProc, false);
    return okSelected;
}

}  // namespace drav
