// The six style properties given to new objects (level, pen, colour, line
// density, width and style), set from a module's numbered presets or typed
// in its custom dialog, and the Styles command both modules run.
#pragma once

#include <cstdint>

#include "modules/lib/module_table.h"

namespace drav {

struct SavedStyle {
    std::int16_t level = 0, pen = 0, colour = 0, density = 0, width = 0, style = 0;
};

SavedStyle save_style();
void restore_style(const SavedStyle& s);
// Makes the level the default one and shows it when it is hidden.
void make_default_level(std::int16_t level);

// Fields 2-7 of a preset entry ("name,level,pen,colour,density,width,style");
// a field that is no number leaves its property as it was.
void apply_style_entry(const char* entry);
// Fields 2-6 the same, field 7 given to `seventh` (the line style, or a
// text preset's font).
void apply_style_fields(const char* entry, void (*seventh)(std::int16_t));
// Entry n of the module's style table.
void setProps(const ModuleTable& t, std::int16_t n);
// The custom dialog: level, pen, colour and width typed.
void showProps(const ModuleTable& t);
// The Styles command.
void set_styles(const ModuleTable& t);

}  // namespace drav
