// Chosen menu items: the command handler runs the command of the item's
// code; Do_command then serves the old submenus by number and tells the
// modules of every other choice.
#pragma once

#include <cstdint>
#include <span>

#include "base/menu_items.h"  // eventNotHandledErr
#include "platform/ui/events.h"

namespace drav {

// Runs the command of a chosen item (message: its code); always answers
// eventNotHandledErr so that Do_command still sees the choice.
int MyMenuEventHandlerProc(const plat::EventRecord& event);
// choice: menu id in the high 16 bits, item (signed) in the low 16 bits.
void Do_command(std::int32_t choice);
void handle_change(int item, int which);
// Turns the selection by one rotation increment, to the left when left is
// non-zero; while a command runs the key 'E' or 'R' goes to it instead.
void RotateObject(int left);
// Only when idle: every pickable object becomes the group, in group mode.
void SelectAllObjects();
// Only when idle: the handle and pivot of the selection change places, undoably.
void swap_hp();

// What a row's enabling rule makes of its item at each change of the idle
// state: kept leaves the item as it was.
enum class Offer { off, on, kept };
// Off while a command runs; while idle, on when ready and otherwise as it was.
Offer offered_while_idle(bool ready);

// One menu command: its item, the routine the handler runs, and the rules
// its check mark and its enabled state follow. The Palette menu's items are
// the palettes' rows (shell/palette_table.h): their marks follow whether the
// palette is open.
struct MenuRow {
    std::uint32_t menu = 0;  // kMyFileMenu and the others
    std::uint32_t code = 0;
    // nullptr while the command is not built: the item stays disabled.
    void (*run)() = nullptr;
    // Its check mark, brought in line after every chosen item, at every
    // change of the idle state and by menu_marks_follow (store/idle_menus.h);
    // nullptr: the item shows no mark of its own.
    bool (*checked)() = nullptr;
    // At every change of the idle state; nullptr: enabled once built.
    Offer (*enabled)() = nullptr;
};
// The entry of a submenu: choosing it opens the submenu, the handler runs nothing.
void opens_submenu();
// Every row but the palettes'.
std::span<const MenuRow> menu_rows();
// Every item's mark from its row, and with `enables` its enabled state as
// well; installed as the idle state's menu rules.
void follow_menu_rows(bool enables);

// The codes the handler serves, and whether each has its command yet.
int menu_command_count();
std::uint32_t menu_command_code(int i);
bool menu_command_built(std::uint32_t code);
// Lets the menu bar enable the items whose commands exist.
void register_menu_commands();

extern std::uint16_t picChanged;  // set after a paste into the drawing

// code 'cut ', 'copy' or 'past'.
void CutCopyPaste(std::uint32_t code);

}  // namespace drav
