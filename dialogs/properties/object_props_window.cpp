// "Object Props": the properties of the current object, edited in a modal
// window. A placed symbol may hold 0 (its pieces decide) where other
// objects hold at least 1.
#include <cstring>
#include <string>

#include "base/idle.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/info/info_dialogs.h"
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

// Commands the window's buttons send. PropsEventHandlerProc matches each one against the command
// it receives. cmd_geometry is also passed to props_window_closes, so that button applies the
// fields and closes the window as OK does.
constexpr std::uint32_t cmd_geometry = four_cc("Opge"), cmd_current = four_cc("Opcr"),
                        cmd_defaults = four_cc("Opdf"), cmd_level = four_cc("Lvpu"),
                        cmd_reset = four_cc("Opuo"), cmd_colours = four_cc("Opcc"), cmd_styles = four_cc("Opsc");

// The open window, or null. run_props_window sets it while the window runs and clears it
// afterwards, and ObjectPropertiesWindow opens no second window while it is set.
DialogPtr windObjProps = nullptr;
// The values being edited. They are filled from the record, replaced by the current values, the
// defaults or the symbol reset, and written into the record only when the window applies its
// fields.
PropValues tempProps;
// Lowest value read_prop_fields accepts for style, density, width, pen and level. ShowTitle sets
// it for each object, so only a symbol can be given 0 in those fields.
std::int16_t minPropValue = 1;
// The text of level field 15 when it was last looked at, so level_field_filter shows a new level
// name only after the field's text has changed.
std::string shownLevel;

void ShowTitle(DialogPtr w) {
    char text[256];
    plat::set_dialog_title(w, plat::macroman_to_utf8(GetMyLocalCString(text, 400, props_title_entry(info))));
    minPropValue = obj_kind(info) == ok_symbol ? 0 : 1;
}

void ShowPropValues(DialogPtr w) {
    const bool text = obj_kind(info) == ok_text;
    // Kinds without a line style get hilite 255 on style field 5, and control 17 is hidden.
    if (NoStyle(info)) {
        plat::set_item_hilite(control0(w, 5), 255);
        plat::set_item_visible(control0(w, 17), false);
    }
    // Text objects hide the arrow, marker and template boxes 12-14.
    for (int id = 12; id <= 14; ++id) plat::set_item_visible(control0(w, id), !text);
    plat::set_item_visible(control0(w, 23), obj_kind(info) == ok_symbol);
    ShowTitle(w);
    show_prop_fields(w, tempProps);
    // Read after show_prop_fields has written the level, so the filter does not take the freshly
    // shown value for a typed change.
    shownLevel = plat::item_text(control0(w, 15));
}

void SetInitialPropValues(DialogPtr w) {
    // Loads the current record into info. Every later step of the window reads info, so this must
    // come first.
    get_info(indx);
    tempProps = props_of_record(info);
    ShowPropValues(w);
}

// A kind without a line style of its own keeps the one it has.
void CurrentProps() {
    // The style is saved before the whole value set is replaced, so it can be put back.
    const int style = tempProps.style;
    tempProps = current_prop_values();
    if (NoStyle(info)) tempProps.style = style;
}

void DefaultProps() { tempProps = default_prop_values(); }

void SymbolReset() {
    if (obj_kind(info) != ok_symbol) return;
    // Only the z range survives. Every other property becomes 0, the value that lets the symbol's
    // pieces decide, and the name is emptied.
    const float top = tempProps.z_top, bottom = tempProps.z_bottom;
    tempProps = PropValues{.level = 0, .colour = 0, .pen = 0, .density = 0, .width = 0, .style = 0,
                           .z_top = top, .z_bottom = bottom, .name = {}, .arrow = 0, .marker = 0, .templ = 0};
}

// Writes the values into the object; the drawing counts as changed when a
// byte of it did.
void UpdateObject() {
    // Works on a copy, so info still holds the old record for the comparison and for show(2, …).
    ObjectRec next = info;
    put_props(next, tempProps);
    // The whole byte array is compared. OK with no edits returns here, with nothing redrawn and
    // the drawing not marked as modified.
    if (std::memcmp(next.b, info.b, sizeof next.b) == 0) return;
    cur_stop();
    show(2, &info);
    // Computed before info is overwritten; afterwards both sides would be equal.
    const bool releveled = next.b[obj::level] != info.b[obj::level];
    info = next;
    modified = 1;
    macshow(1, indx);
    put_on_screen(indx, clipped);
    // The dimension's other records follow it to the new level. level_whole_dimension reloads
    // record indx into info at its end, so the lines below still see this object.
    if (releveled) level_whole_dimension(indx, info.b[obj::level]);
    // Out of view, the object no longer carries the handle and pivot.
    if (!LevelShowable(info.b[obj::level])) nullohp();
    cur_go();
    say_level_hidden(info.b[obj::level]);
}

void apply_fields(DialogPtr w) {
    // minPropValue is the lower bound, which lets a symbol take 0.
    tempProps = read_prop_fields(w, minPropValue);
    UpdateObject();
}

bool PropsEventHandlerProc(DialogPtr w, std::uint32_t command) {
    // OK, Cancel and the geometry command end the window here. true tells run_props_window to stop
    // its loop.
    if (props_window_closes(w, command, cmd_geometry, apply_fields)) return true;
    if (command == cmd_current || command == cmd_defaults) {
        if (command == cmd_current)
            CurrentProps();
        else
            DefaultProps();
        ShowPropValues(w);
        // Colour field 4 is selected, ready to be typed over.
        select_prop_field(w, 4);
    } else if (command == cmd_level) {
        // The chooser itself writes field 15 and the level name; only tempProps is updated here.
        tempProps.level = choose_prop_level(w, tempProps.level);
    } else if (command == cmd_reset) {
        // Other kinds ignore the reset command.
        if (obj_kind(info) == ok_symbol) {
            SymbolReset();
            ShowPropValues(w);
        }
    } else if (command == cmd_colours) {
        tempProps.colour = choose_prop_colour(w, tempProps.colour);
    } else if (command == cmd_styles && !NoStyle(info)) {
        tempProps.style = choose_prop_style(w, tempProps.style);
    }
    // false keeps the modal loop running.
    return false;
}

// The level's name follows what field 15 holds once a key has changed it.
bool level_field_filter(DialogPtr w, plat::EventRecord* e, std::int16_t* item) {
    // Runs on every event before the standard filtering. With empty_clears false, an empty field
    // shows the name for minPropValue, because read_prop_int gives the lower bound.
    follow_level_field(w, shownLevel, minPropValue, false);
    return plat::standard_filter(w, e, item);
}

}  // namespace

int ObjectPropertiesWindow() {
    const std::uint16_t was = getidle();
    // Idle processing is off while the modal window runs, and the saved value is restored on every
    // path.
    setidle(0);
    // The status is 0 when there are no objects or a window is already open; otherwise it is the
    // creation status from run_props_window.
    const int status = there_are_objects() && !windObjProps
                           ? run_props_window("Object Props", windObjProps, SetInitialPropValues, level_field_filter,
                                              PropsEventHandlerProc, 4)
                           : 0;
    setidle(was);
    return status;
}

}  // namespace drav
