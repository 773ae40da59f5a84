// The menu items that follow the idle state and the drawing's contents.
#pragma once

namespace drav {

// Sets `idle` to `state`, brings the Undo item up to date and has the menu
// rules enable and disable the items that need an idle program, objects or
// a selection. Installed as the idle interface at start-up.
void follow_idle(int state);
// The hatch palette's part of those rules, installed by the shell.
void set_hatch_idle_rule(void (*rule)(int state));
// The menu rows' rules, installed by the shell: every item's check mark
// follows its row, and with `enables` its enabled state as well.
void set_menu_rules(void (*rules)(bool enables));
// The check marks follow what their items stand for, after a change made
// outside the menus (a palette opened or closed by its close box or a key).
void menu_marks_follow();

}  // namespace drav
