// "Group Props": chosen properties given to every member of the selection
// group. An empty field and a mixed check box leave their property alone.
#include <cstring>
#include <string>

#include "base/idle.h"
#include "base/tool_options.h"
#include "base/window_areas.h"
#include "dialogs/common/choosers.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/info/info_dialogs.h"
#include "dialogs/levels_views/view_windows.h"
#include "dialogs/properties/props_windows.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/windows.h"
#include "store/files.h"
#include "store/parse.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/undo.h"

namespace drav {

namespace {

constexpr std::uint32_t cmd_geometry = four_cc("Gpge"), cmd_current = four_cc("Gpcr"),
                        cmd_defaults = four_cc("Gpdf"), cmd_level = four_cc("Lvpu"), cmd_colours = four_cc("Gpcc"),
                        cmd_styles = four_cc("Gpsc");
constexpr int mixed = 2;

DialogPtr windGrpProps = nullptr;
GroupChange change;
std::string shownLevel;

void SetLocalProperties(bool flag) {
    change.leveled = change.colored = change.pened = change.striked = change.thicked = change.styled = flag;
    change.topped = change.botted = change.named = change.arrowed = change.marked = change.temped = flag;
}

void show_int(DialogPtr w, int id, bool on, int value) {
    if (on)
        SetIntegerValueInEditTextControl(control0(w, id), value);
    else
        ClearValueInEditTextControl(control0(w, id));
}

void show_level(DialogPtr w) {
    if (change.leveled)
        show_level_name(w, change.v.level);
    else
        plat::set_item_text(control0(w, 19), "");
    shownLevel = plat::item_text(control0(w, 15));
}

void ShowPropValues(DialogPtr w) {
    const PropValues& v = change.v;
    show_int(w, 4, change.colored, v.colour);
    show_int(w, 5, change.styled, v.style);
    show_int(w, 6, change.striked, v.density);
    show_int(w, 7, change.thicked, v.width);
    show_int(w, 8, change.pened, v.pen);
    show_int(w, 15, change.leveled, v.level);
    if (change.topped)
        SetRealValueInEditTextControl(control0(w, 9), v.z_top, unit_length);
    else
        ClearValueInEditTextControl(control0(w, 9));
    if (change.botted)
        SetRealValueInEditTextControl(control0(w, 10), v.z_bottom, unit_length);
    else
        ClearValueInEditTextControl(control0(w, 10));
    plat::set_item_text(control0(w, 11), change.named ? plat::macroman_to_utf8(v.name) : std::string());
    if (change.arrowed) plat::set_item_value(control0(w, 12), v.arrow);
    if (change.marked) plat::set_item_value(control0(w, 13), v.marker);
    if (change.temped) plat::set_item_value(control0(w, 14), v.templ);
    plat::set_item_value(control0(w, 23), change.resetSymbol ? 1 : 0);
    show_level(w);
}

void HarvestPropValues(DialogPtr w) {
    PropValues& v = change.v;
    const auto filled = [&](int id) { return !EditTextControlIsEmpty(control0(w, id)); };
    change.colored = filled(4);
    change.styled = filled(5);
    change.striked = filled(6);
    change.thicked = filled(7);
    change.pened = filled(8);
    change.topped = filled(9);
    change.botted = filled(10);
    change.leveled = filled(15);
    v.colour = read_prop_int(control0(w, 4), 0, max_color_index);
    v.style = read_prop_int(control0(w, 5), 1, max_line_style);
    v.density = read_prop_int(control0(w, 6), 1, 15);
    v.width = read_prop_int(control0(w, 7), 1, 31);
    v.pen = read_prop_int(control0(w, 8), 1, 31);
    v.level = read_prop_int(control0(w, 15), 1, 250);
    v.z_top = read_prop_z(control0(w, 9));
    v.z_bottom = read_prop_z(control0(w, 10));
    read_prop_name(control0(w, 11), v.name);
    change.named = v.name[0] != 0;
    const int a = plat::item_value(control0(w, 12)), m = plat::item_value(control0(w, 13)),
              t = plat::item_value(control0(w, 14));
    change.arrowed = a != mixed;
    change.marked = m != mixed;
    change.temped = t != mixed;
    v.arrow = a == 1;
    v.marker = m == 1;
    v.templ = t == 1;
    change.resetSymbol = plat::item_value(control0(w, 23)) == 1;
}

void CurrentProps() {
    PropValues& v = change.v;
    v.level = props_defs.level;
    v.colour = props_defs.colour;
    v.pen = props_defs.pen;
    v.density = props_defs.density;
    v.width = props_defs.width;
    v.style = props_defs.style;
    v.z_top = props_defs.z_top;
    v.z_bottom = props_defs.z_bottom;
    std::memcpy(v.name, props_defs.name, sizeof v.name);
    v.name[7] = 0;
    v.arrow = objopts->new_arrow;
    v.marker = objopts->new_marker;
    v.templ = objopts->new_template;
}

void focus(DialogPtr w, int id) { plat::select_item_text(control0(w, id), 0, 32767); }

bool PropsEventHandlerProc(DialogPtr w, std::uint32_t command) {
    if (command == cmd_ok || command == cmd_geometry) {
        HarvestPropValues(w);
        PropSetGroup(change);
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
            change.v = default_prop_values();
        change.resetSymbol = false;
        SetLocalProperties(true);
        ShowPropValues(w);
        focus(w, 4);
    } else if (command == cmd_level) {
        std::uint16_t level = static_cast<std::uint16_t>(change.v.level);
        LevelSelection(&level);
        change.v.level = level;
        change.leveled = true;
        SetIntegerValueInEditTextControl(control0(w, 15), level);
        show_level(w);
    } else if (command == cmd_colours) {
        std::uint16_t c = static_cast<std::uint16_t>(change.v.colour);
        ChooseColor(control0(w, 4), &c, plat::mouse_global());
        change.v.colour = c;
    } else if (command == cmd_styles) {
        std::uint16_t s = static_cast<std::uint16_t>(change.v.style);
        ChooseLStyle(control0(w, 5), &s, plat::mouse_global());
        change.v.style = s;
    }
    return false;
}

bool level_field_filter(DialogPtr w, plat::EventRecord* e, std::int16_t* item) {
    const std::string now = plat::item_text(control0(w, 15));
    if (now != shownLevel) {
        shownLevel = now;
        if (now.empty())
            plat::set_item_text(control0(w, 19), "");
        else
            show_level_name(w, read_prop_int(control0(w, 15), 1, 250));
    }
    return plat::standard_filter(w, e, item);
}

}  // namespace

void PropSetGroup(const GroupChange& c) {
    const PropValues& v = c.v;
    cur_stop();
    bool any = false;
    for (std::int16_t n = 36; n < number_of_objects; ++n) {
        if (!get_and_check(n)) continue;
        const ObjectRec before = info;
        const int kind = obj_kind(info);
        const bool text = kind == ok_text, symbol = kind == ok_symbol;
        const bool erase = (c.leveled && info.b[obj::level] != v.level) ||
                           (c.thicked && info.b[obj::width] != v.width) || (c.styled && !kind_has_no_style(kind)) ||
                           ((c.temped || c.marked || c.arrowed) && !text) || (c.resetSymbol && symbol);
        ObjectRec r = info;
        if (c.resetSymbol && symbol) {
            set_rec_str(r, obj::name, obj::name_size, "");
            r.b[obj::level] = 0;
            r.b[obj::width] = 0;
            r.b[obj::pen] = 0;
            set_obj_kind_colour(r, kind, 0);
            r.b[obj::style] = 0;
            set_obj_density_marks(r, 0, obj_endmark(r), obj_midmark(r));
        }
        if (c.named) set_rec_str(r, obj::name, obj::name_size, v.name);
        if (c.pened) r.b[obj::pen] = static_cast<std::uint8_t>(v.pen);
        if (c.colored) set_obj_kind_colour(r, kind, v.colour);
        if (c.leveled) r.b[obj::level] = static_cast<std::uint8_t>(v.level);
        if (c.striked) set_obj_density_marks(r, v.density, obj_endmark(r), obj_midmark(r));
        if (c.thicked) r.b[obj::width] = static_cast<std::uint8_t>(v.width);
        if (c.topped) set_rec_f32(r, obj::ztop, v.z_top);
        if (c.botted) set_rec_f32(r, obj::zbottom, v.z_bottom);
        if (c.styled && !kind_has_no_style(kind)) r.b[obj::style] = static_cast<std::uint8_t>(v.style);
        if (!text) {
            if (c.temped) {
                set_rec_word0_bits(r, w0_template, (v.templ & 1) != 0);
                if (is_template(r)) r.b[obj::style] = static_cast<std::uint8_t>(dottedstyle);
            }
            if (c.marked) set_obj_density_marks(r, obj_density(r), obj_endmark(r), v.marker ? 1 : 0);
            if (c.arrowed) set_obj_density_marks(r, obj_density(r), v.arrow ? 1 : 0, obj_midmark(r));
        }
        if (std::memcmp(r.b, before.b, sizeof r.b) == 0) continue;
        if (erase) macshow(2, n);
        info = r;
        modified = 1;
        any = true;
        if (erase || c.colored) {
            macshow(1, n);
            put_on_screen(n, clipped);
        }
    }
    if (any) {
        didsomething = 1;
        setvalidrect(whichdrawWindow(), drawRect, 0);
        if (c.leveled) say_level_hidden(v.level);
    }
    cur_go();
}

int GroupPropertiesWindow() {
    if (objs_in_grp <= 0 || windGrpProps) return 0;
    const std::uint16_t was = getidle();
    setidle(0);
    DialogPtr w = nullptr;
    const int status = CreateNibWindow("drav", "Group Props", &w);
    if (status == 0) {
        windGrpProps = w;
        change = GroupChange{};
        change.v = default_prop_values();
        SetLocalProperties(false);
        for (int id = 12; id <= 14; ++id) plat::set_item_value(control0(w, id), mixed);
        ShowPropValues(w);
        for (int id : {4, 5, 6, 7, 8, 15}) install_key_filter(control0(w, id), FilterIntValues);
        for (int id : {9, 10}) install_key_filter(control0(w, id), FilterRealValues);
        setup_dialog(w);
        plat::show_dialog(w);
        for (;;) {
            std::int16_t item = 0;
            plat::EventRecord hit;
            plat::modal_dialog(w, level_field_filter, &item, &hit);
            if (!plat::dialog_alive(w)) break;
            if (hit.what == plat::app1Evt && hit.dialog == w && PropsEventHandlerProc(w, hit.message)) break;
        }
        if (plat::dialog_alive(w)) plat::dispose_dialog(w);
        windGrpProps = nullptr;
    }
    setidle(was);
    return status;
}

}  // namespace drav
