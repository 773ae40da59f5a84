// "Properties": the defaults for new objects in a palette that lives until
// the program ends, hidden rather than closed.
#include "shell/properties_palette.h"

#include <cstring>
#include <string>

#include "base/idle.h"
#include "base/menu_items.h"
#include "base/tool_options.h"
#include "base/window_places.h"
#include "commands/draw/draw_frame.h"
#include "commands/draw/text.h"
#include "dialogs/common/choosers.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/modeless_windows.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/properties/props_windows.h"
#include "display/line_styles.h"
#include "display/object_renderer.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "shell/palettes.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/idle_menus.h"
#include "store/object_walk.h"
#include "store/parse.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/settings.h"

namespace drav {

namespace {

constexpr std::uint32_t menu_code = four_cc("PLpp"), cmd_object = four_cc("Ppob"), cmd_defaults = four_cc("Ppdf"),
                        cmd_revert = four_cc("Pprv"), cmd_colours = four_cc("Ppcc"), cmd_styles = four_cc("Ppsc"),
                        cmd_level = four_cc("Lvpu"), cmd_close = four_cc("Ppcl");

DialogPtr windProps = nullptr;
std::uint16_t propsWindVisible = 0;
// What new objects took when the palette was last opened, for Revert.
PropsRec tempprops{};
PropValues tempvalues;

ControlRef field(int id) { return control0(windProps, id); }

void SetInitialPropValues() {
    show_prop_fields(windProps, current_prop_values());
    plat::set_item_hilite(field(1), there_are_objects() ? 0 : 255);
}

std::uint16_t u16(int v) { return static_cast<std::uint16_t>(v); }

// One field into what new objects take.
void read_field(const PropRow& row, bool typing) {
    PropValues v = current_prop_values();
    read_prop_field(windProps, row, 1, v);
    // While typing, a minus sign alone is on its way to a value.
    if (typing && row.field == PropField::length && v.*row.length < 0) v.*row.length = 0;
    take_prop_values(v);
    if (row.whole == &PropValues::level) show_level_name(windProps, v.level);
}

void HarvestPropValues() {
    for (const PropRow& row : prop_rows()) read_field(row, false);
}

// The values new objects take; the line style only `with_style`.
void take_props(PropValues v, bool with_style) {
    if (!with_style) v.style = props_defs.style;
    take_prop_values(v);
}

void object_props() {
    get_info(indx);
    take_props(props_of_record(info), !kind_has_no_style(obj_kind(info)));
}

// The program's defaults, in the colour new objects default to.
void default_props() {
    PropValues v = default_prop_values();
    v.colour = default_objcolor();
    take_props(v, true);
}

void hide_palette() {
    plat::hide_dialog(windProps);
    propsWindVisible = 0;
    menu_marks_follow();
}

void show_palette() {
    plat::show_dialog(windProps);
    select_prop_field(windProps, 4);
    propsWindVisible = 1;
    menu_marks_follow();
}

bool PropsEventHandlerProc(DialogPtr, std::uint32_t command) {
    const NewLevel level_before = new_level_now();
    if (command == cmd_close) {
        hide_palette();
        return true;
    }
    if (command == key_applied) {
        // Only the focused field is read again after a key.
        for (const PropRow& row : prop_rows())
            if (row.field != PropField::box && plat::focus_item(windProps) == field(row.id)) read_field(row, true);
    } else {
        HarvestPropValues();
        if (command == cmd_object || command == cmd_defaults) {
            if (command == cmd_object)
                object_props();
            else
                default_props();
            SetInitialPropValues();
            plat::set_item_hilite(field(3), 0);
        } else if (command == cmd_revert) {
            props_defs = tempprops;
            take_prop_values(tempvalues);
            SetInitialPropValues();
            plat::set_item_hilite(field(3), 255);
        } else if (command == cmd_level) {
            props_defs.level = u16(choose_prop_level(windProps, props_defs.level));
        } else if (command == cmd_colours) {
            props_defs.colour = u16(choose_prop_colour(windProps, props_defs.colour));
        } else if (command == cmd_styles) {
            props_defs.style = u16(choose_prop_style(windProps, props_defs.style));
        }
    }
    say_new_level_hidden(level_before);
    if (update_info) update_object();
    return true;
}

}  // namespace

// The record a command is building takes the defaults at once.
int SettingsProperties() {
    tempprops = props_defs;
    tempvalues = current_prop_values();
    if (!windProps || !plat::dialog_alive(windProps)) {
        DialogPtr w = nullptr;
        if (const int status = CreateNibWindow("drav", "Properties", &w); status != 0) return status;
        windProps = w;
        SetInitialPropValues();
        plat::set_item_hilite(field(3), 255);
        install_window_handler(w, PropsEventHandlerProc, true);
        install_prop_key_filters(w);
        // Without a kept place: at the screen's right, below the menu bar.
        const auto place = [] { place_small_window(windProps, lastpnt[props_palette_pos], 40); };
        place();
        placed_by_program(windProps, place);
        show_palette();
    } else if (propsWindVisible) {
        hide_palette();
    } else {
        SetInitialPropValues();
        show_palette();
    }
    return 0;
}

void UpdatePropsWindow() {
    if (windProps && plat::dialog_alive(windProps)) SetInitialPropValues();
}

DialogPtr properties_palette() { return windProps && plat::dialog_alive(windProps) ? windProps : nullptr; }
bool properties_palette_visible() { return properties_palette() && propsWindVisible; }

void forget_properties_palette() {
    forget_dialog(windProps);
    propsWindVisible = 0;
}

}  // namespace drav
