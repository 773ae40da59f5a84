// The windows that set the properties of one object and of every member
// of the selection group.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "dialogs/common/dialog_helpers.h"
#include "store/records.h"
#include "store/settings.h"

namespace drav {

// The properties an object carries besides its geometry.
struct PropValues {
    int level = 1, colour = 0, pen = 1, density = 1, width = 1, style = 1;
    float z_top = 0, z_bottom = 0;
    char name[8] = {};
    int arrow = 0, marker = 0, templ = 0;
};

PropValues props_of_record(const ObjectRec& r);
// Writes every property into r; a template takes the template line style.
void put_props(ObjectRec& r, const PropValues& v);
// 1 for kinds without a line style of their own: text, dimensions, points.
bool NoStyle(const ObjectRec& r);
// Entry n of table 400 for the object's kind.
int props_title_entry(const ObjectRec& r);

// Field readers: below the range the lower bound, above it the upper,
// unreadable text the lower bound.
int read_prop_int(ControlRef field, int min, int max);
// A length within the f32 range, else 0.
float read_prop_z(ControlRef field);

// At most 7 bytes of the field's text, NUL-filled.
void read_prop_name(ControlRef field, char name[8]);
// The level's name into static text 19; below 1 a symbol's pieces decide.
void show_level_name(DialogPtr window, int level);
// When objects were just put on a hidden level they vanish: the message
// line says which level and where it is shown.
void say_level_hidden(int level);
// The level for new objects and whether it shows.
struct NewLevel {
    int level = 0;
    bool shown = false;
};
NewLevel new_level_now();
// When new objects now go to a hidden level and did not before (another
// level, or this one shown), they would vanish as they are made: the message
// line says so once.
void say_new_level_hidden(NewLevel before);
// The other records of the dimension record n belongs to (its texts,
// tolerance texts and lines) go to `level` with it, redrawn; `info` holds
// record n again afterwards.
void level_whole_dimension(std::int16_t n, int level);
// The program's defaults, table 417; colour 255, no markers, no template.
PropValues default_prop_values();
// What new objects take now: the Properties palette's values.
PropValues current_prop_values();

// The properties windows' fields: colour 4, style 5, density 6, width 7,
// pen 8, z 9 and 10, name 11, arrow, marker and template boxes 12-14,
// level 15 and its name 19.
void show_prop_fields(DialogPtr w, const PropValues& v);
// Every field read; `min` is the lowest style, density, width, pen and level.
PropValues read_prop_fields(DialogPtr w, int min);
// Number keys only in the number fields.
void install_prop_key_filters(DialogPtr w);
// The field's whole text selected, ready to be typed over.
void select_prop_field(DialogPtr w, int id);
// The level's name follows field 15 once a key has changed it from `shown`;
// an empty field shows no name where `empty_clears`, else the lowest level's.
void follow_level_field(DialogPtr w, std::string& shown, int min, bool empty_clears);
// The level from the level list into field 15 and its name; the colour and
// line style from their pop-ups into fields 4 and 5. Each returns the value
// now chosen.
int choose_prop_level(DialogPtr w, int level);
int choose_prop_colour(DialogPtr w, int colour);
int choose_prop_style(DialogPtr w, int style);
// The object and group windows alike: OK and the geometry button apply
// the fields and close, the geometry window to follow; Cancel closes.
// True when the window is gone.
bool props_window_closes(DialogPtr w, std::uint32_t command, std::uint32_t cmd_geometry, void (*apply)(DialogPtr));
// Opens the window `name` into `open`, filled by `fill`, shows it with
// `focus_field` selected (0 none) and runs it until its handler closes it;
// `open` is empty again after. The status of the window's creation.
int run_props_window(const char* name, DialogPtr& open, void (*fill)(DialogPtr), const plat::ModalFilter& filter,
                     bool (*handler)(DialogPtr, std::uint32_t), int focus_field);

int ObjectPropertiesWindow();
int GroupPropertiesWindow();
// Applies the flagged values to every editable member of the group.
struct GroupChange {
    PropValues v;
    bool leveled = false, colored = false, pened = false, striked = false, thicked = false, styled = false,
         topped = false, botted = false, named = false, arrowed = false, marked = false, temped = false;
    bool resetSymbol = false;
};
void PropSetGroup(const GroupChange& c);

// The properties the palette and the two windows share, one row each: the
// windows fill, read and flag their fields by walking these rows, so a
// property with its row goes every way the others go.
enum class PropField { whole, length, name, box };
struct PropRow {
    int id;  // its control, the same in the palette and both windows
    PropField field;
    int least, most;            // a whole number's range; a least of 1 gives way to the window's own
    int PropValues::*whole;     // a whole number's or a box's value
    float PropValues::*length;  // a length's value
    bool GroupChange::*taken;   // the group takes it while set
};
std::span<const PropRow> prop_rows();
// One field shown from, or read into, its value; `min` as for read_prop_fields.
void show_prop_field(DialogPtr w, const PropRow& row, const PropValues& v);
void read_prop_field(DialogPtr w, const PropRow& row, int min, PropValues& v);
// What new objects take from now on: where current_prop_values reads them.
void take_prop_values(const PropValues& v);

}  // namespace drav
