// The windows that set the properties of one object and of every member
// of the selection group.
#pragma once

#include <cstdint>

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
// The program's defaults, table 417; colour 255, no markers, no template.
PropValues default_prop_values();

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

}  // namespace drav
