#include "store/idle_menus.h"

#include "base/idle.h"
#include "store/object_walk.h"
#include "store/undo.h"

namespace drav {

namespace {

void (*g_hatch_rule)(int state) = nullptr;
void (*g_menu_rules)(bool enables) = nullptr;

}  // namespace

void set_hatch_idle_rule(void (*rule)(int state)) { g_hatch_rule = rule; }
void set_menu_rules(void (*rules)(bool enables)) { g_menu_rules = rules; }

void menu_marks_follow() {
    if (g_menu_rules) g_menu_rules(false);
}

void follow_idle(int state) {
    // With nothing drawn there is nothing to undo, unless the remembered
    // operation is what took the last object away: its Undo brings it back.
    if (idle == 1 && !there_are_objects() && !undo_item_enabled())
        reset_undo();
    else
        set_undoredo();
    idle = state ? 1 : 0;
    if (g_hatch_rule) g_hatch_rule(idle);
    if (g_menu_rules) g_menu_rules(true);
}

}  // namespace drav
