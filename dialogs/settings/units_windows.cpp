// "Units": how the coordinate palette writes positions and angles, the
// paper unit, and the drawing unit. Changing the drawing unit converts no
// record, so a drawing with objects may only move within its unit's family;
// a new paper unit keeps every size on paper as long on the sheet.
#include <array>

#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/settings/units_windows.h"
#include "display/line_styles.h"
#include "platform/ui/dialogs.h"
#include "store/files.h"
#include "store/parse.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/units.h"

namespace drav {

namespace {

constexpr std::uint32_t cmd_unit_changed = four_cc("Undu");
constexpr int display_group = 3, angle_group = 4, paper_group = 5, unit_popup = 6, real_popup = 7, size_field = 8,
              real_label = 9, unit_note = 10;
constexpr double largest_size = 9999999.0;

// Metric items run millimetre, centimetre, metre, kilometre.
constexpr std::array<int, 12> unit_codes_by_item = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 9, 10};
constexpr std::array<int, 7> real_codes_by_item = {1, 4, 7, 8, 11, 9, 10};

bool drawing_empty() { return number_of_objects <= first_object_slot; }

void show_real_unit(DialogPtr window, bool shown) {
    for (int id = real_popup; id <= real_label; ++id) plat::set_item_visible(control0(window, id), shown);
}

void fill_real_unit(DialogPtr window) {
    plat::set_item_value(control0(window, real_popup), real_unit_popup_item(units_defs.real_unit));
    SetRealValueInEditTextControl(control0(window, size_field), units_defs.unit_size, unit_real);
}

int group_value(int stored, int count) { return stored >= 0 && stored < count ? stored + 1 : 1; }

void SetInitialValues(DialogPtr window) {
    plat::set_item_value(control0(window, display_group), group_value(units_defs.coord_display, 3));
    plat::set_item_value(control0(window, angle_group), group_value(units_defs.angle_format, 3));
    plat::set_item_value(control0(window, paper_group), output_defs.paper_units == 8 ? 2 : 1);
    const int code = units_defs.units_code;
    ControlRef popup = control0(window, unit_popup);
    plat::set_item_value(popup, units_popup_item(code));
    int first = units_popup_item(code), last = first;
    if (drawing_empty()) {
        first = 1;
        last = 12;
    } else if (code >= 1 && code <= 3) {
        first = 2;
        last = 4;
    } else if (code >= 4 && code <= 6) {
        first = 5;
        last = 7;
    }
    for (int item = 1; item <= 12; ++item) plat::set_entry_enabled(popup, item, item >= first && item <= last);
    // The greyed units are explained, not left to guess.
    plat::set_item_visible(control0(window, unit_note), !drawing_empty());
    // Filled whatever the code, so OK stores back what the drawing had.
    fill_real_unit(window);
    install_key_filter(control0(window, size_field), FilterRealValues);
    show_real_unit(window, code == 0);
    for (int id = real_popup; id <= real_label; ++id)
        plat::set_item_hilite(control0(window, id), drawing_empty() ? 0 : 255);
}

int group_choice(DialogPtr window, int id) {
    const int v = plat::item_value(control0(window, id));
    return v >= 1 && v <= 3 ? v - 1 : 0;
}

void GetValues(DialogPtr window) {
    UnitsRec units = units_defs;
    OutputRec output = output_defs;
    units.coord_display = static_cast<std::int16_t>(group_choice(window, display_group));
    units.angle_format = static_cast<std::int16_t>(group_choice(window, angle_group));
    change_paper_unit(output, plat::item_value(control0(window, paper_group)) == 2 ? uc_millimetre : uc_inch_fraction);
    units.units_code = static_cast<std::int16_t>(units_popup_code(plat::item_value(control0(window, unit_popup))));
    units.real_unit = static_cast<std::int16_t>(real_unit_popup_code(plat::item_value(control0(window, real_popup))));
    // The size divides when records of another unit come in: a size that
    // reads as 0 keeps the one the drawing had.
    double size = 0;
    if (GetRealValueFromEditTextControl(control0(window, size_field), &size, 0.0, largest_size, unit_real) && size > 0)
        units.unit_size = size;
    units_defs = units;
    output_defs = output;
    setlpatlen(output_defs.style_length);
    write_sav_rec();
}

bool UnitsEventHandlerProc(DialogPtr window, std::uint32_t command) {
    if (command == cmd_unit_changed) {
        const bool unitless = plat::item_value(control0(window, unit_popup)) == 1;
        if (unitless) fill_real_unit(window);
        show_real_unit(window, unitless);
        return false;
    }
    return close_on_ok_cancel(window, command, [](DialogPtr w) {
        GetValues(w);
        return true;
    });
}

}  // namespace

int units_popup_item(int code) {
    for (std::size_t i = 0; i < unit_codes_by_item.size(); ++i)
        if (unit_codes_by_item[i] == code) return static_cast<int>(i) + 1;
    return 1;
}

int units_popup_code(int item) {
    return item >= 1 && item <= 12 ? unit_codes_by_item[static_cast<std::size_t>(item - 1)] : 1;
}

int real_unit_popup_item(int code) {
    for (std::size_t i = 0; i < real_codes_by_item.size(); ++i)
        if (real_codes_by_item[i] == code) return static_cast<int>(i) + 1;
    return 1;
}

int real_unit_popup_code(int item) {
    return item >= 1 && item <= 7 ? real_codes_by_item[static_cast<std::size_t>(item - 1)] : 1;
}

int CreateUnitsWindow() { return run_settings_window("pemu", "Units", SetInitialValues, UnitsEventHandlerProc, false); }

}  // namespace drav
