// "Group Props": chosen properties given to every member of the selection
// group. An empty field and a mixed check box leave their property alone.
#include <cstring>
#include <string>

#include "base/idle.h"
#include "base/tool_options.h"
#include "base/window_areas.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/info/info_dialogs.h"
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
#include "store/levels.h"
#include "store/parse.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/undo.h"

namespace drav {

namespace {

// Command codes the handler receives from the window's buttons and menus; cmd_geometry is handed
// to props_window_closes together with apply_fields.
constexpr std::uint32_t cmd_geometry = four_cc("Gpge"), cmd_current = four_cc("Gpcr"),
                        cmd_defaults = four_cc("Gpdf"), cmd_level = four_cc("Lvpu"), cmd_colours = four_cc("Gpcc"),
                        cmd_styles = four_cc("Gpsc");
// Item value of a check box in its mixed state; a box read back as 2 leaves its property untaken,
// while 0 or 1 marks it taken.
constexpr int mixed = 2;

// Non-null while the window runs, so GroupPropertiesWindow refuses to open a second one.
DialogPtr windGrpProps = nullptr;
// Values and per-property taken flags collected from the window; PropSetGroup applies only the
// properties whose flags are set.
GroupChange change;
// Text of item 15 as last shown, which the event filter passes to follow_level_field.
std::string shownLevel;

void SetLocalProperties(bool flag) {
    // Each row names its taken flag as a pointer to a member of GroupChange, so one loop sets
    // every flag.
    for (const PropRow& row : prop_rows()) change.*row.taken = flag;
}

void show_level(DialogPtr w) {
    if (change.leveled)
        show_level_name(w, change.v.level);
    else
        plat::set_item_text(control0(w, 19), "");
    // Kept so the filter can tell when the level text is edited.
    shownLevel = plat::item_text(control0(w, 15));
}

// A property not taken shows an empty field or a mixed box.
void ShowPropValues(DialogPtr w) {
    for (const PropRow& row : prop_rows()) {
        if (change.*row.taken)
            show_prop_field(w, row, change.v);
        else if (row.field == PropField::box)
            plat::set_item_value(control0(w, row.id), mixed);
        else
            ClearValueInEditTextControl(control0(w, row.id));
    }
    // The reset-symbol box is not a property row, so it is shown on its own.
    plat::set_item_value(control0(w, 23), change.resetSymbol ? 1 : 0);
    show_level(w);
}

// An empty field and a mixed box leave their property alone.
void HarvestPropValues(DialogPtr w) {
    // Every field is read into the values; the loop below then decides which of them apply.
    change.v = read_prop_fields(w, 1);
    for (const PropRow& row : prop_rows()) {
        ControlRef c = control0(w, row.id);
        // For example, a box at 2 gives false, and a field holding any text gives true.
        change.*row.taken = row.field == PropField::box ? plat::item_value(c) != mixed : !EditTextControlIsEmpty(c);
    }
    change.resetSymbol = plat::item_value(control0(w, 23)) == 1;
}

void apply_fields(DialogPtr w) {
    HarvestPropValues(w);
    PropSetGroup(change);
}

bool PropsEventHandlerProc(DialogPtr w, std::uint32_t command) {
    if (props_window_closes(w, command, cmd_geometry, apply_fields)) return true;
    if (command == cmd_current || command == cmd_defaults) {
        // Either source fills every property and marks all of them taken, so everything applies
        // unless a field is cleared or a box is set back to mixed.
        change.v = command == cmd_current ? current_prop_values() : default_prop_values();
        change.resetSymbol = false;
        SetLocalProperties(true);
        ShowPropValues(w);
        select_prop_field(w, 4);
    } else if (command == cmd_level) {
        change.v.level = choose_prop_level(w, change.v.level);
        // Choosing a level marks it taken even when the chosen level is unchanged.
        change.leveled = true;
        show_level(w);
    } else if (command == cmd_colours) {
        change.v.colour = choose_prop_colour(w, change.v.colour);
    } else if (command == cmd_styles) {
        change.v.style = choose_prop_style(w, change.v.style);
    }
    return false;
}

bool level_field_filter(DialogPtr w, plat::EventRecord* e, std::int16_t* item) {
    // Runs before the standard filter for each event.
    follow_level_field(w, shownLevel, 1, true);
    return plat::standard_filter(w, e, item);
}

// Every field empty and every box mixed: nothing changes until chosen.
void fill_new(DialogPtr w) {
    // Values are set to the defaults while none are taken, so an untouched window changes nothing.
    change = GroupChange{};
    change.v = default_prop_values();
    SetLocalProperties(false);
    ShowPropValues(w);
}

}  // namespace

void PropSetGroup(const GroupChange& c) {
    const PropValues& v = c.v;
    // cur_stop and cur_go bracket the whole pass over the objects.
    cur_stop();
    bool any = false;
    for (std::int16_t n = 36; n < number_of_objects; ++n) {
        if (!get_and_check(n)) continue;
        // The record before the change, compared byte for byte at the end.
        const ObjectRec before = info;
        const int kind = obj_kind(info);
        const bool text = kind == ok_text, symbol = kind == ok_symbol;
        // Set when the change alters how the object is drawn: such an object is hidden through
        // macshow(2,n) before its record is replaced and shown again afterwards.
        const bool erase = (c.leveled && info.b[obj::level] != v.level) ||
                           (c.thicked && info.b[obj::width] != v.width) || (c.styled && !kind_has_no_style(kind)) ||
                           ((c.temped || c.marked || c.arrowed) && !text) || (c.resetSymbol && symbol);
        ObjectRec r = info;
        // A reset zeroes the name, level, width, pen, colour, style and density but keeps the end
        // and mid marks; the taken properties below are then laid over the cleared record.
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
                // Only the low bit of templ counts, and a template is forced to dotted style,
                // overriding any style set above.
                set_rec_word0_bits(r, w0_template, (v.templ & 1) != 0);
                if (is_template(r)) r.b[obj::style] = static_cast<std::uint8_t>(dottedstyle);
            }
            // The marker sets the mid mark and the arrow sets the end mark; text objects get
            // neither.
            if (c.marked) set_obj_density_marks(r, obj_density(r), obj_endmark(r), v.marker ? 1 : 0);
            if (c.arrowed) set_obj_density_marks(r, obj_density(r), v.arrow ? 1 : 0, obj_midmark(r));
        }
        // An object whose bytes did not change is neither redrawn nor counted, so the file is not
        // marked modified for it.
        if (std::memcmp(r.b, before.b, sizeof r.b) == 0) continue;
        if (erase) macshow(2, n);
        info = r;
        modified = 1;
        any = true;
        // A colour change alone still needs the object shown and put on screen again.
        if (erase || c.colored) {
            macshow(1, n);
            put_on_screen(n, clipped);
        }
    }
    // Members that are part of a dimension take the rest of it along, also
    // onto a hidden level.
    if (any && c.leveled)
        for (std::int16_t n = 36; n < number_of_objects; ++n) {
            if (!get_in_group(n)) continue;
            get_info(n);
            if (is_live_object(info) && info.b[obj::level] == v.level) level_whole_dimension(n, v.level);
        }
    if (any) {
        setvalidrect(whichdrawWindow(), drawRect, 0);
        if (c.leveled) say_level_hidden(v.level);
        // No member left in view to carry the handle and pivot.
        if (c.leveled && !LevelShowable(v.level)) nullghp();
    }
    cur_go();
}

int GroupPropertiesWindow() {
    // Returns 0 when the selection group is empty or the window is already open.
    if (objs_in_grp <= 0 || windGrpProps) return 0;
    const std::uint16_t was = getidle();
    // Idle processing is off while the window runs and restored to its earlier value afterwards.
    setidle(0);
    const int status =
        run_props_window("Group Props", windGrpProps, fill_new, level_field_filter, PropsEventHandlerProc, 0);
    setidle(was);
    return status;
}

}  // namespace drav
