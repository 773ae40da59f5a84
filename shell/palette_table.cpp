/*
 * Holds the table of palette rows and the table that maps postponement codes to replay functions,
 * both handed out as spans over static arrays. handle_palette_menu and palette_open look rows up
 * by Palette menu number, and sett_lib shows or hides the symbol library window.
 */
#include "shell/palette_table.h"

#include "base/menu_items.h"
#include "dialogs/settings/input_window.h"
#include "display/screen.h"
#include "platform/ui/menus.h"
#include "platform/ui/windows.h"
#include "shell/build_commands.h"
#include "shell/construct_palette.h"
#include "shell/coordinate_palette.h"
#include "shell/debug_window.h"
#include "shell/dimension_palette.h"
#include "shell/hatch_palette.h"
#include "shell/message_palette.h"
#include "shell/multi_line_palette.h"
#include "shell/properties_palette.h"
#include "shell/restraints_palette.h"
#include "shell/tool_palette.h"
#include "shell/window_palette.h"
#include "store/files.h"
#include "store/idle_menus.h"
#include "store/object_walk.h"

namespace drav {

namespace {

// Quit puts them away in this order.
const PaletteRow rows[] = {
    {palette_construct, four_cc("PLcs"), &constDPtr, doconstruct, sett_construct, sett_construct, nullptr, true},
    {palette_dimension, four_cc("PLdm"), &dimDPtr, dodimension, sett_dimension, sett_dimension, nullptr, true},
    {0, 0, &mlinDPtr, domlin, sett_mlin, nullptr, nullptr, true},
    {palette_restraints, four_cc("PLcn"), &locDPtr, dorestraints, sett_restraints, sett_restraints, nullptr, true},
    {palette_tools, four_cc("PLtl"), &addDPtr, dopalette, sett_palette, sett_palette, nullptr, true},
    {palette_coordinates, four_cc("PLco"), &coorDPtr, docoordial, sett_coordial, sett_coordial, nullptr, false},
    {palette_messages, four_cc("PLms"), nullptr, nullptr, nullptr, ToggleMessageWindow,
     [] { return windMessage != nullptr; }, false},
    {palette_library, four_cc("PLlb"), nullptr, nullptr, nullptr, sett_lib,
     [] { return whichsymbWindow() && plat::window_visible(whichsymbWindow()); }, false},
    // Hatching needs objects to pick.
    {palette_hatch, four_cc("PLht"), &windHatch, hatch_palette_hit, [] { hatch_palette_hit(plat::close_box_item); },
     [] { sett_htch(); }, [] { return windHatch && hatchWindVisible; }, false,
     [] { return offered_while_idle(there_are_objects() != 0); }},
    {0, four_cc("PLin"), &windInput, [](int) { doinput(); }, InputCloseEventHandlerProc, SettingsInput,
     [] { return windInput && inputWindVisible; }, false},
    {0, four_cc("PLpp"), nullptr, nullptr, nullptr, [] { SettingsProperties(); }, properties_palette_visible, false},
    {0, 0, &debugDPtr, [](int) {}, [] { sett_debug(0); }, nullptr, nullptr, false},
};

// Looked up by code; each code appears once, so the first match is the only one.
const PostponedClick clicks[] = {
    {pp_dimension, dimension_singleclick},  {pp_build, build_commands},
    {pp_restraint, restraint_singleclick},  {pp_window_double, window_doubleclick},
    {pp_window_single, window_singleclick}, {pp_tool, toolsingleclick},
    {pp_construct, construct_singleclick},
};

}  // namespace

void sett_lib() {
    plat::Window* w = whichsymbWindow();
    // Without a library window nothing happens, not even the menu-mark refresh.
    if (!w) return;
    if (plat::window_visible(w)) {
        plat::hide_window(w);
    } else {
        // Showing also selects the window; hiding does not.
        plat::show_window(w);
        plat::select_window(w);
    }
    menu_marks_follow();
}

// Every row is scanned; n 0 never matches because several rows share menu 0, and rows with a null
// toggle are skipped.
void handle_palette_menu(int n) {
    for (const PaletteRow& row : palette_rows())
        if (n != 0 && row.menu == n && row.toggle) row.toggle();
}

// A row without an open test counts as open while its dialog slot holds a window; every such row
// in the table has a dialog slot.
bool palette_row_open(const PaletteRow& row) { return row.open ? row.open() : *row.dialog != nullptr; }

// The first row with menu n decides; a number that no row carries gives false.
bool palette_open(int n) {
    for (const PaletteRow& row : palette_rows())
        if (row.menu == n) return palette_row_open(row);
    return false;
}

// Only the window buttons' strip is drawn this way.
void draw_palette_strips(plat::Window* window) { draw_window_strip(window); }

// The spans view static tables, so they stay valid for the whole run.
std::span<const PaletteRow> palette_rows() { return rows; }
std::span<const PostponedClick> postponed_clicks() { return clicks; }

}  // namespace drav
