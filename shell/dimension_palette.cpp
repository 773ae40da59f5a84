/*
 * Runs the dimension palette. dimension_commands maps items 2 to 5 to their commands, and a null
 * entry marks an item whose command is not built. A single click, or a postponed one, goes through
 * dimension_singleclick. That function marks the item in dimnum, redraws both palettes, runs the
 * command, then clears the mark and redraws. A double click runs the item's option dialog and,
 * unless it was cancelled or that command is already running, starts the command the same way.
 * Icons are loaded once, on the first square drawn.
 */
#include "shell/dimension_palette.h"

#include "annotation/dimension_chains.h"
#include "base/command_loop.h"
#include "dialogs/common/dialog_helpers.h"
#include "display/selection_display.h"
#include "shell/next_event.h"
#include "shell/tool_palette.h"
#include "store/files.h"
#include "store/record_ops.h"
#include "store/selection_state.h"

namespace drav {

plat::Dialog* dimDPtr = nullptr;
// Every square from the linear one on runs its command; tests put their own in.
PaletteCommand dimension_commands[last_dimension + 1] = {nullptr, nullptr, dim_objects, dim_objects, dim_objects,
                                                         dim_objects};

namespace {

bool valid_item(int item) { return item >= first_dimension && item <= last_dimension; }

ToolIcon g_icons[last_dimension + 1];
bool g_icons_loaded = false;

void fill_dimension(plat::Dialog* dialog, int item) {
    // Ignores other dialogs, a closed palette and items outside 2 to 5.
    if (!dialog || dialog != dimDPtr || !valid_item(item)) return;
    if (!g_icons_loaded) {
        g_icons_loaded = true;
        for (int i = first_dimension; i <= last_dimension; ++i) g_icons[i] = load_palette_icon("dimension", i, 1);
    }
    draw_icon_square(dialog, item, g_icons[item]);
    // The square of the command now running is drawn inverted.
    if (item == dimnum) invert_item(dialog, item);
}

int run_option_dialog(int item) {
    switch (item) {
    case 2: return lindimsetup();
    case 3: return angdimsetup();
    case 4: return radialdimsetup();
    case 5: return datumdimsetup();
    // Any other item returns 1, so it is never treated as cancelled.
    default: return 1;  // no dialog counts as OK
    }
}

}  // namespace

bool dimension_built(int item) { return valid_item(item) && dimension_commands[item] != nullptr; }

void sett_dimension() {
    toggle_command_palette(CommandPalette{&dimDPtr, dimension_palette_id, dimension_palette_pos, first_dimension,
                                          last_dimension, 3, dimension_built, fill_dimension});
}

void dodimension(int item) {
    if (!valid_item(item)) return;
    if (isdoubleclick()) {
        dimension_doubleclick(item);
        return;
    }
    if (!dimension_built(item)) return;
    // When postpone_event does not take the click, it runs now.
    if (!postpone_event(pp_dimension, static_cast<std::int16_t>(item))) dimension_singleclick(item);
}

void dimension_singleclick(int item) {
    if (!dimension_built(item)) return;
    dimnum = static_cast<std::int16_t>(item);
    quit = aborted = 0;
    redraw_tool_palette();
    redraw_palette(dimDPtr);
    // Outside group mode the current object's highlight is turned off while the command runs and
    // turned back on after it.
    if (!macgroup) showonoff(indx, 0);
    dimension_commands[item](item);
    // dimnum returns to 0, not to its earlier value.
    dimnum = 0;
    redraw_palette(dimDPtr);
    redraw_tool_palette();
    if (!macgroup) showonoff(indx, 1);
}

void dimension_doubleclick(int item) {
    // Kept so the item marked during the dialog can be unmarked afterwards.
    const std::int16_t saved = dimnum;
    quit = aborted = 0;
    dimnum = static_cast<std::int16_t>(item);
    redraw_palette(dimDPtr);
    // A result of 0 means the dialog was cancelled.
    const bool cancelled = run_option_dialog(item) == 0;
    aborted = 0;
    dimnum = saved;
    redraw_palette(dimDPtr);
    // OK while the same command runs only changes its settings.
    if (cancelled || saved == item || !dimension_built(item)) return;
    if (!postpone_event(pp_dimension, static_cast<std::int16_t>(item))) dimension_singleclick(item);
}

}  // namespace drav
