// "Object Props": the properties of the current object, edited in a modal
// window. A placed symbol may hold 0 (its pieces decide) where other
// objects hold at least 1.
#include <cstring>
#include <string>

#include "base/idle.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "dialogs/common/choosers.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/info/info_dialogs.h"
#include "dialogs/levels_views/view_windows.h"
#include "dialogs/properties/props_windows.h"
#include "display/graphics_unit.h"
#include "display/object_renderer.h"
#include "display/selection_display.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "store/files.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/parse.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/undo.h"

namespace drav {

namespace {

constexpr std::uint32_t cmd_geometry = four_cc("Opge"), cmd_current = four_cc("Opcr"),
                        cmd_defaults = four_cc("Opdf"), cmd_level = four_cc("Lvpu"),
                        cmd_reset = four_cc("Opuo"), cmd_colours = four_cc("Opcc"), cmd_styles = four_cc("Opsc");

DialogPtr windObjProps = nullptr;
PropValues tempProps;
std::int16_t minPropValue = 1;
std::string shownLevel;

void ShowTitle(DialogPtr w) {
    char text[256];
    plat::set_dialog_title(w, plat::macroman_to_utf8(GetMyLocalCString(text, 400, props_title_entry(info))));
    minPropValue = obj_kind(info) == ok_symbol ? 0 : 1;
}

void ShowPropValues(DialogPtr w) {
    const bool text = obj_kind(info) == ok_text;
    if (NoStyle(info)) {
        plat::set_item_hilite(control0(w, 5), 255);
        plat::set_item_visible(control0(w, 17), false);
    }
    for (int id = 12; id <= 14; ++id) plat::set_item_visible(control0(w, id), !text);
    plat::set_item_visible(control0(w, 23), obj_kind(info) == ok_symbol);
    ShowTitle(w);
    SetIntegerValueInEditTextControl(control0(w, 4), tempProps.colour);
    SetIntegerValueInEditTextControl(control0(w, 5), tempProps.style);
    SetIntegerValueInEditTextControl(control0(w, 6), tempProps.density);
    SetIntegerValueInEditTextControl(control0(w, 7), tempProps.width);
    SetIntegerValueInEditTextControl(control0(w, 8), tempProps.pen);
    SetIntegerValueInEditTextControl(control0(w, 15), tempProps.level);
    show_level_name(w, tempProps.level);
    shownLevel = plat::item_text(control0(w, 15));
    SetRealValueInEditTextControl(control0(w, 9), tempProps.z_top, unit_length);
    SetRealValueInEditTextControl(control0(w, 10), tempProps.z_bottom, unit_length);
    plat::set_item_text(control0(w, 11), plat::macroman_to_utf8(tempProps.name));
    plat::set_item_value(control0(w, 12), tempProps.arrow);
    plat::set_item_value(control0(w, 13), tempProps.marker);
    plat::set_item_value(control0(w, 14), tempProps.templ);
}

void HarvestPropValues(DialogPtr w) {
    tempProps.colour = read_prop_int(control0(w, 4), 0, max_color_index);
    tempProps.style = read_prop_int(control0(w, 5), minPropValue, max_line_style);
    tempProps.density = read_prop_int(control0(w, 6), minPropValue, 15);
    tempProps.width = read_prop_int(control0(w, 7), minPropValue, 31);
    tempProps.pen = read_prop_int(control0(w, 8), minPropValue, 31);
    tempProps.level = read_prop_int(control0(w, 15), minPropValue, 250);
    tempProps.z_top = read_prop_z(control0(w, 9));
    tempProps.z_bottom = read_prop_z(control0(w, 10));
    read_prop_name(control0(w, 11), tempProps.name);
    tempProps.arrow = plat::item_value(control0(w, 12)) == 1 ? 1 : 0;
    tempProps.marker = plat::item_value(control0(w, 13)) == 1 ? 1 : 0;
    tempProps.templ = plat::item_value(control0(w, 14)) == 1 ? 1 : 0;
}

void SetInitialPropValues(DialogPtr w) {
    get_info(indx);
    tempProps = props_of_record(info);
    ShowPropValues(w);
}

void CurrentProps() {
    tempProps.level = props_defs.level;
    tempProps.pen = props_defs.pen;
    tempProps.colour = props_defs.colour;
    tempProps.density = props_defs.density;
    tempProps.width = props_defs.width;
    tempProps.z_top = props_defs.z_top;
    tempProps.z_bottom = props_defs.z_bottom;
    std::memcpy(tempProps.name, props_defs.name, sizeof tempProps.name);
    tempProps.name[7] = 0;
    if (!NoStyle(info)) tempProps.style = props_defs.style;
    tempProps.arrow = objopts->new_arrow;
    tempProps.marker = objopts->new_marker;
    tempProps.templ = objopts->new_template;
}

void DefaultProps() { tempProps = default_prop_values(); }

void SymbolReset() {
    if (obj_kind(info) != ok_symbol) return;
    const float top = tempProps.z_top, bottom = tempProps.z_bottom;
    tempProps = PropValues{0, 0, 0, 0, 0, 0, top, bottom, {}, 0, 0, 0};
}

// Writes the values into the object; the drawing counts as changed when a
// byte of it did.
void UpdateObject() {
    ObjectRec next = info;
    put_props(next, tempProps);
    if (std::memcmp(next.b, info.b, sizeof next.b) == 0) return;
    cur_stop();
    show(2, &info);
    info = next;
    modified = 1;
    didsomething = 1;
    macshow(1, indx);
    put_on_screen(indx, clipped);
    cur_go();
    say_level_hidden(info.b[obj::level]);
}

void focus(DialogPtr w, int id) {
    plat::select_item_text(control0(w, id), 0, 32767);
}

bool PropsEventHandlerProc(DialogPtr w, std::uint32_t command) {
    if (command == cmd_ok || command == cmd_geometry) {
        HarvestPropValues(w);
        UpdateObject();
        props_geom_mode = command == cmd_geometry ? 2 : 0;
        plat::dispose_dialog(w);
        return true;
    }
    if (command == cmd_cancel) {
        props_geom_mode = 0;
        plat::dispose_dialog(w);
        return true;
    }
    if (command == cmd_current || command == cmd_defaults) {
        if (command == cmd_current)
            CurrentProps();
        else
            DefaultProps();
        ShowPropValues(w);
        focus(w, 4);
    } else if (command == cmd_level) {
        std::uint16_t level = static_cast<std::uint16_t>(tempProps.level);
        LevelSelection(&level);
        tempProps.level = level;
        SetIntegerValueInEditTextControl(control0(w, 15), level);
        show_level_name(w, level);
    } else if (command == cmd_reset) {
        if (obj_kind(info) == ok_symbol) {
            SymbolReset();
            ShowPropValues(w);
        }
    } else if (command == cmd_colours) {
        std::uint16_t c = static_cast<std::uint16_t>(tempProps.colour);
        ChooseColor(control0(w, 4), &c, plat::mouse_global());
        tempProps.colour = c;
    } else if (command == cmd_styles && !NoStyle(info)) {
        std::uint16_t s = static_cast<std::uint16_t>(tempProps.style);
        ChooseLStyle(control0(w, 5), &s, plat::mouse_global());
        tempProps.style = s;
    }
    return false;
}

// The level's name follows what field 15 holds once a key has changed it.
bool level_field_filter(DialogPtr w, plat::EventRecord* e, std::int16_t* item) {
    const std::string now = plat::item_text(control0(w, 15));
    if (now != shownLevel) {
        shownLevel = now;
        show_level_name(w, read_prop_int(control0(w, 15), minPropValue, 250));
    }
    return plat::standard_filter(w, e, item);
}

void run_window(DialogPtr w) {
    for (;;) {
        std::int16_t item = 0;
        plat::EventRecord hit;
        plat::modal_dialog(w, level_field_filter, &item, &hit);
        if (!plat::dialog_alive(w)) return;
        if (hit.what == plat::app1Evt && hit.dialog == w && PropsEventHandlerProc(w, hit.message)) return;
    }
}

}  // namespace

int ObjectPropertiesWindow() {
    const std::uint16_t was = getidle();
    setidle(0);
    int status = 0;
    if (there_are_objects() && !windObjProps) {
        DialogPtr w = nullptr;
        status = CreateNibWindow("drav", "Object Props", &w);
        if (status == 0) {
            windObjProps = w;
            SetInitialPropValues(w);
            for (int id : {4, 5, 6, 7, 8, 15}) install_key_filter(control0(w, id), FilterIntValues);
            for (int id : {9, 10}) install_key_filter(control0(w, id), FilterRealValues);
            setup_dialog(w);
            plat::show_dialog(w);
            focus(w, 4);
            run_window(w);
            if (plat::dialog_alive(w)) plat::dispose_dialog(w);
            windObjProps = nullptr;
        }
    }
    setidle(was);
    return status;
}

}  // namespace drav
