// Break Lines: the selected line replaced by a long break (cut in the middle
// with a Z across the gap) or a short break (ten arcs in a wave), drawn in
// a preset style and taken back by the module undo.
#pragma once

#include "modules/lib/module_table.h"

namespace drav {

// The command: the break dialog, then the chosen break in its preset style.
void break_lines(const ModuleTable& t);
// Each works on the selected object; the style in force is the pieces'.
void drawLongBreak(const ModuleTable& t);
void drawShortBreak(const ModuleTable& t);

}  // namespace drav
