// What the properties windows share: an object's properties in and out of
// its record, and the readers of their fields.
#include <cfloat>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "annotation/dimension_records.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "dialogs/common/choosers.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/info/info_dialogs.h"
#include "dialogs/levels_views/view_windows.h"
#include "dialogs/properties/props_windows.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/selection_display.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "store/geometry.h"
#include "store/levels.h"
#include "store/parse.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/units.h"

namespace drav {

namespace {
// Message numbers in tbl_misc_prompts: one for existing objects put on a hidden level, one for new
// objects about to be made on one.
constexpr int msg_level_hidden = 82, msg_new_level_hidden = 84;

void say_hidden(int level, int message) {
    // Levels below 1, such as a symbol's 0, and levels that show produce no message.
    if (level < 1 || LevelShowable(level)) return;
    char text[256], number[16];
    GetMyLocalCString(text, tbl_misc_prompts, message);
    std::snprintf(number, sizeof number, "%d", level);
    std::string s = text;
    // Only the first "^0" is replaced by the level number; for level 12 it becomes "12". A message
    // without "^0" is printed unchanged.
    if (const auto at = s.find("^0"); at != std::string::npos) s.replace(at, 2, number);
    mac_pr_text(s.c_str());
}
}  // namespace

PropValues props_of_record(const ObjectRec& r) {
    PropValues v;
    v.level = r.b[obj::level];
    v.colour = obj_colour(r);
    v.density = obj_density(r);
    v.width = r.b[obj::width];
    v.pen = r.b[obj::pen];
    v.style = r.b[obj::style];
    v.z_top = rec_f32(r, obj::ztop);
    v.z_bottom = rec_f32(r, obj::zbottom);
    std::memcpy(v.name, r.b + obj::name, obj::name_size);
    // Byte 7 is forced to 0, so the name stays terminated, at most 7 characters, even when the
    // record's bytes fill it.
    v.name[7] = 0;
    v.arrow = obj_endmark(r);
    v.marker = obj_midmark(r);
    v.templ = is_template(r) ? 1 : 0;
    return v;
}

void put_props(ObjectRec& r, const PropValues& v) {
    r.b[obj::level] = static_cast<std::uint8_t>(v.level);
    // Colour is set together with the kind, and density together with both markers, through their
    // combined setters.
    set_obj_kind_colour(r, obj_kind(r), v.colour);
    set_obj_density_marks(r, v.density, v.arrow, v.marker);
    r.b[obj::pen] = static_cast<std::uint8_t>(v.pen);
    r.b[obj::width] = static_cast<std::uint8_t>(v.width);
    set_rec_f32(r, obj::ztop, v.z_top);
    set_rec_f32(r, obj::zbottom, v.z_bottom);
    set_rec_str(r, obj::name, obj::name_size, v.name);
    set_rec_word0_bits(r, w0_template, (v.templ & 1) != 0);
    // The template bit is written just before this line, and is_template reads it back: a template
    // always gets dottedstyle, whatever v.style holds.
    r.b[obj::style] = static_cast<std::uint8_t>(is_template(r) ? dottedstyle : v.style);
}

bool NoStyle(const ObjectRec& r) {
    const int k = obj_kind(r);
    return k == ok_text || k == ok_lindim || k == ok_angdim || k == ok_point;
}

int props_title_entry(const ObjectRec& r) {
    switch (obj_kind(r)) {
    case ok_line: return 2;
    case ok_rect: return 3;
    case ok_ellipse:
        // For ellipses, the polygon flag is tested first (6), then unequal radii (7). Equal radii
        // with begin equal to end give 5; otherwise 4.
        if (rec_u16(r, ell::flags) & ell::polygon) return 6;
        if (rec_f64(r, ell::radius1) != rec_f64(r, ell::radius2)) return 7;
        return rec_f64(r, ell::begin) == rec_f64(r, ell::end) ? 5 : 4;
    case ok_text: return 8;
    case ok_bezier: return 9;
    case ok_lindim: return 10;
    case ok_angdim: return 11;
    case ok_symbol: return 12;
    default: return 1;
    }
}

int read_prop_int(ControlRef field, int min, int max) {
    std::int16_t v = 0;
    // The value comes back through v, bounded by min and max as the header states.
    GetIntegerValueFromEditTextControl(field, &v, min, max);
    return v;
}

float read_prop_z(ControlRef field) {
    double v = 0;
    // A field that cannot be read inside ±bigrnum gives 0.
    if (!GetRealValueFromEditTextControl(field, &v, -bigrnum, bigrnum, unit_length)) return 0;
    // A record holds z in single precision: beyond it the value would be infinite.
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return 0;
    return static_cast<float>(v);
}

void read_prop_name(ControlRef field, char name[8]) {
    std::string roman;
    // A null field is read as empty, which leaves an all-zero name.
    plat::utf8_to_macroman(field ? plat::item_text(field) : std::string(), roman);
    std::memset(name, 0, 8);
    // The text is converted to Mac Roman first, so the 7-byte limit counts single-byte characters.
    // "Outline01" keeps "Outline", and the bytes after it stay zero.
    std::memcpy(name, roman.data(), std::min<std::size_t>(roman.size(), 7));
}

void show_level_name(DialogPtr window, int level) {
    char text[256];
    // Below 1, a fixed string entry is shown instead of a level name.
    if (level < 1)
        GetMyLocalCString(text, 400, 13);
    else
        get_LevelName(level, text);
    plat::set_item_text(control0(window, 19), plat::macroman_to_utf8(text));
}

void level_whole_dimension(std::int16_t n, int level) {
    const RecordSpan span = dimension_records(n);
    // The span includes n itself. n is skipped because the caller has already changed it.
    for (std::int16_t i = span.first; i <= span.last; ++i) {
        if (i == n) continue;
        // get_info overwrites the global info for each record, which is why record n is reloaded
        // at the end.
        get_info(i);
        if (!is_live_object(info) || info.b[obj::level] == level) continue;
        // Each changed record goes through macshow(2) before the change and macshow(1) with
        // put_on_screen after it, the same order UpdateObject uses.
        macshow(2, i);
        info.b[obj::level] = static_cast<std::uint8_t>(level);
        modified = 1;
        macshow(1, i);
        put_on_screen(i, clipped);
    }
    get_info(n);
}

void say_level_hidden(int level) { say_hidden(level, msg_level_hidden); }

// A snapshot taken before the palette changes, to be passed to say_new_level_hidden afterwards.
NewLevel new_level_now() { return NewLevel{props_defs.level, LevelShowable(props_defs.level) != 0}; }

void say_new_level_hidden(NewLevel before) {
    // The message is considered when the level changed or when it was shown before; say_hidden
    // still stays silent if the level now shows. Example: level 3 hidden both before and after
    // gives no repeat.
    if (props_defs.level != before.level || before.shown) say_hidden(props_defs.level, msg_new_level_hidden);
}

PropValues default_prop_values() {
    PropValues v;
    // Entries of table 417. arrow, marker and templ keep the PropValues initialisers, 0.
    v.level = get_default_integer(417, 1);
    v.pen = get_default_integer(417, 2);
    v.density = get_default_integer(417, 3);
    v.width = get_default_integer(417, 4);
    v.style = get_default_integer(417, 5);
    v.z_top = static_cast<float>(get_default_real(417, 11));
    v.z_bottom = static_cast<float>(get_default_real(417, 12));
    char text[256];
    GetMyLocalCString(text, 417, 14);
    // At most 7 bytes are copied. The rest of name stays zero from its initialiser, so the name is
    // terminated.
    std::memcpy(v.name, text, std::min<std::size_t>(std::strlen(text), 7));
    v.colour = 255;
    return v;
}

PropValues current_prop_values() {
    PropValues v;
    v.level = props_defs.level;
    v.colour = props_defs.colour;
    v.pen = props_defs.pen;
    v.density = props_defs.density;
    v.width = props_defs.width;
    v.style = props_defs.style;
    v.z_top = props_defs.z_top;
    v.z_bottom = props_defs.z_bottom;
    // All 8 bytes are copied, then byte 7 is zeroed, so the name is terminated whatever props_defs
    // holds.
    std::memcpy(v.name, props_defs.name, sizeof v.name);
    v.name[7] = 0;
    v.arrow = objopts->new_arrow;
    v.marker = objopts->new_marker;
    v.templ = objopts->new_template;
    return v;
}

namespace {
// Both the show and read loops walk these rows in this order. Every PropValues member appears in
// one row, so read_prop_fields sets them all. Rows with least 1 (style, density, width, pen,
// level) take the window's min instead; length rows carry no range because read_prop_z checks its
// own.
constexpr PropRow rows[] = {
    {4, PropField::whole, 0, max_color_index, &PropValues::colour, nullptr, &GroupChange::colored},
    {5, PropField::whole, 1, max_line_style, &PropValues::style, nullptr, &GroupChange::styled},
    {6, PropField::whole, 1, 15, &PropValues::density, nullptr, &GroupChange::striked},
    {7, PropField::whole, 1, 31, &PropValues::width, nullptr, &GroupChange::thicked},
    {8, PropField::whole, 1, 31, &PropValues::pen, nullptr, &GroupChange::pened},
    {15, PropField::whole, 1, 250, &PropValues::level, nullptr, &GroupChange::leveled},
    {9, PropField::length, 0, 0, nullptr, &PropValues::z_top, &GroupChange::topped},
    {10, PropField::length, 0, 0, nullptr, &PropValues::z_bottom, &GroupChange::botted},
    {11, PropField::name, 0, 0, nullptr, nullptr, &GroupChange::named},
    {12, PropField::box, 0, 1, &PropValues::arrow, nullptr, &GroupChange::arrowed},
    {13, PropField::box, 0, 1, &PropValues::marker, nullptr, &GroupChange::marked},
    {14, PropField::box, 0, 1, &PropValues::templ, nullptr, &GroupChange::temped},
};
}  // namespace

std::span<const PropRow> prop_rows() { return rows; }

void show_prop_field(DialogPtr w, const PropRow& row, const PropValues& v) {
    ControlRef c = control0(w, row.id);
    switch (row.field) {
    case PropField::whole: SetIntegerValueInEditTextControl(c, v.*row.whole); break;
    case PropField::length: SetRealValueInEditTextControl(c, v.*row.length, unit_length); break;
    case PropField::name: plat::set_item_text(c, plat::macroman_to_utf8(v.name)); break;
    // Boxes use the control's value, not its text.
    case PropField::box: plat::set_item_value(c, v.*row.whole); break;
    }
}

void read_prop_field(DialogPtr w, const PropRow& row, int min, PropValues& v) {
    ControlRef c = control0(w, row.id);
    switch (row.field) {
    // Example: in the symbol window min is 0, so the pen row reads 0..31. The colour row, whose
    // least is 0, keeps 0..max_color_index whatever min is.
    case PropField::whole: v.*row.whole = read_prop_int(c, row.least == 1 ? min : row.least, row.most); break;
    case PropField::length: v.*row.length = read_prop_z(c); break;
    case PropField::name: read_prop_name(c, v.name); break;
    // Any value other than 1 counts as unchecked, so boxes always hold 0 or 1.
    case PropField::box: v.*row.whole = plat::item_value(c) == 1 ? 1 : 0; break;
    }
}

void take_prop_values(const PropValues& v) {
    // Values are narrowed to 16 bits, as props_defs stores them.
    const auto u16 = [](int n) { return static_cast<std::uint16_t>(n); };
    props_defs.level = u16(v.level);
    props_defs.colour = u16(v.colour);
    props_defs.pen = u16(v.pen);
    props_defs.density = u16(v.density);
    props_defs.width = u16(v.width);
    props_defs.style = u16(v.style);
    props_defs.z_top = v.z_top;
    props_defs.z_bottom = v.z_bottom;
    // The whole array is copied, including the terminating byte.
    std::memcpy(props_defs.name, v.name, sizeof props_defs.name);
    objopts->new_arrow = static_cast<std::int16_t>(v.arrow);
    objopts->new_marker = static_cast<std::int16_t>(v.marker);
    objopts->new_template = static_cast<std::int16_t>(v.templ);
}

void show_prop_fields(DialogPtr w, const PropValues& v) {
    for (const PropRow& row : rows) show_prop_field(w, row, v);
    // The level name is shown after the fields, from v.level rather than from the field's text.
    show_level_name(w, v.level);
}

PropValues read_prop_fields(DialogPtr w, int min) {
    PropValues v;
    for (const PropRow& row : rows) read_prop_field(w, row, min, v);
    return v;
}

void install_prop_key_filters(DialogPtr w) {
    for (const PropRow& row : rows) {
        // Whole-number fields get the integer filter and lengths the real filter. The name field
        // and the boxes take any key.
        if (row.field == PropField::whole) install_key_filter(control0(w, row.id), FilterIntValues);
        if (row.field == PropField::length) install_key_filter(control0(w, row.id), FilterRealValues);
    }
}

// 32767 as the end covers any text the field can hold.
void select_prop_field(DialogPtr w, int id) { plat::select_item_text(control0(w, id), 0, 32767); }

void follow_level_field(DialogPtr w, std::string& shown, int min, bool empty_clears) {
    const std::string now = plat::item_text(control0(w, 15));
    // Unchanged text returns at once, so events that change nothing do no work.
    if (now == shown) return;
    shown = now;
    // With empty_clears, an empty field blanks name 19. Otherwise the text is read with min as its
    // lower bound, so an empty field shows the name for min.
    if (now.empty() && empty_clears)
        plat::set_item_text(control0(w, 19), "");
    else
        show_level_name(w, read_prop_int(control0(w, 15), min, 250));
}

int choose_prop_level(DialogPtr w, int level) {
    std::uint16_t chosen = static_cast<std::uint16_t>(level);
    // The chooser edits chosen in place; its value after the call is what the field, the name and
    // the return value get.
    LevelSelection(&chosen);
    SetIntegerValueInEditTextControl(control0(w, 15), chosen);
    show_level_name(w, chosen);
    return chosen;
}

int choose_prop_colour(DialogPtr w, int colour) {
    std::uint16_t chosen = static_cast<std::uint16_t>(colour);
    ChooseColor(control0(w, 4), &chosen, plat::mouse_global());
    return chosen;
}

int choose_prop_style(DialogPtr w, int style) {
    std::uint16_t chosen = static_cast<std::uint16_t>(style);
    ChooseLStyle(control0(w, 5), &chosen, plat::mouse_global());
    return chosen;
}

// The cmd_geometry parameter is whichever geometry command the calling window uses.
// props_geom_mode 2 makes modify_props_geom show the information dialog next; 0 ends its loop.
bool props_window_closes(DialogPtr w, std::uint32_t command, std::uint32_t cmd_geometry, void (*apply)(DialogPtr)) {
    if (command == cmd_ok || command == cmd_geometry) {
        // Fields are applied before the dialog is disposed, while the controls can still be read.
        apply(w);
        props_geom_mode = command == cmd_geometry ? 2 : 0;
        plat::dispose_dialog(w);
        return true;
    }
    if (command == cmd_cancel) {
        props_geom_mode = 0;
        plat::dispose_dialog(w);
        return true;
    }
    return false;
}

int run_props_window(const char* name, DialogPtr& open, void (*fill)(DialogPtr), const plat::ModalFilter& filter,
                     bool (*handler)(DialogPtr, std::uint32_t), int focus_field) {
    DialogPtr w = nullptr;
    // A failed creation returns its status without touching open.
    if (const int status = CreateNibWindow("drav", name, &w); status != 0) return status;
    // open is set before fill, so the caller's pointer names the window throughout its run.
    open = w;
    fill(w);
    install_prop_key_filters(w);
    setup_dialog(w);
    plat::show_dialog(w);
    if (focus_field) select_prop_field(w, focus_field);
    for (;;) {
        std::int16_t item = 0;
        plat::EventRecord hit;
        // The loop ends when the dialog has already been disposed, as props_window_closes does, or
        // when the handler returns true. Only app1Evt events for this window reach the handler.
        plat::modal_dialog(w, filter, &item, &hit);
        if (!plat::dialog_alive(w)) break;
        if (hit.what == plat::app1Evt && hit.dialog == w && handler(w, hit.message)) break;
    }
    // Covers a handler that returns true without disposing the window itself.
    if (plat::dialog_alive(w)) plat::dispose_dialog(w);
    open = nullptr;
    // Once the window was created, the result is 0 however it closed.
    return 0;
}

}  // namespace drav
