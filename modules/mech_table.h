// The mechanical modules' presets, dialogs, alerts and undo item, shared by
// the mechanical module and the second one.
#pragma once

#include "modules/lib/module_menus.h"
#include "modules/lib/module_table.h"

namespace drav {

inline constexpr ModuleTable mech_table{
    .menu = mech_module_menu,
    .alert_table = 5512,
    .style_table = 5508,
    .styles_dialog = 5511,
    .styles_second_page = 0,
    .last_preset_button = 10,
    .preset_frame = 8,
    .second_page_offset = 0,
    .page_item = 0,
    .custom_item = 28,
    .custom_dialog = 5510,
    .ok_clears_marks = true,
    .custom_cancel_shows_level = true,
    .break_dialog = 5509,
    .long_preset = 9,
    .short_preset = 10,
    .long_undo = {5510, 1},
    .short_undo = {5509, 1},
    .text_dialog = 5507,
    .text_table = 5506,
    .width_field = 8,
    .height_field = 9,
    .text_presets_style = true,
};

}  // namespace drav
