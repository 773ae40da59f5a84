#include "shell/menu_handler.h"

#include <array>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/menu_items.h"
#include "base/messages.h"
#include "base/preferences.h"
#include "base/tool_options.h"
#include "commands/edit/copy_command.h"
#include "commands/edit/drag_outline.h"
#include "commands/edit/handle_moves.h"
#include "commands/edit/modify.h"
#include "commands/edit/selection_group.h"
#include "commands/interaction/blink.h"
#include "dialogs/info/info_dialogs.h"
#include "dialogs/info/info_windows.h"
#include "dialogs/levels_views/view_windows.h"
#include "dialogs/properties/props_geom.h"
#include "dialogs/settings/digitizer_setup.h"
#include "dialogs/settings/preferences_dialog.h"
#include "dialogs/settings/units_windows.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "api/custom_event.h"
#include "modules/arch_symbols.h"
#include "modules/lib/module_menus.h"
#include "modules/modules.h"
#include "files/clipboard.h"
#include "files/file_commands.h"
#include "files/file_info.h"
#include "files/library_command.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/windows.h"
#include "plot/plot_record.h"
#include "shell/clipboard_menu.h"
#include "shell/loop_helpers.h"
#include "shell/palette_table.h"
#include "shell/palettes.h"
#include "shell/tool_palette.h"
#include "shell/window_layers.h"
#include "store/files.h"
#include "store/object_walk.h"
#include "store/selection_state.h"
#include "store/undo.h"

namespace drav {

std::uint16_t picChanged = 0;

namespace {

using Command = void (*)();

struct Entry {
    std::uint32_t code;
    Command run;  // nullptr while the command is not built: its item stays disabled
};

// A File command starts from a fresh command-loop state.
void file_command(int n) {
    setup_loop();
    filer(n);
}

void cut_item() { CutCopyPaste(four_cc("cut ")); }
void copy_item() { CutCopyPaste(four_cc("copy")); }
void paste_item() { CutCopyPaste(four_cc("past")); }

void clear_item() {
    if (plat::Window* front = plat::front_window(); isAPIPallette(front)) {
        plat::edit_window_field(front, plat::EditCommand::clear);
        return;
    }
    do_operation(op_delete, 0, 0, 0, 0, 1, 0);  // the selection, undoably
}

void undelete_item() {
    if (macgroup)
        do_operation(op_delete, 0, 0, 0, 0, 0, 0);  // the deleted group comes back, undoably
    else
        modify_objects(8);
}

// The plot takes its colour and width modes from the preferences.
void print_item() {
    plot_color_mode = global_prefs.plot_color_options;
    plot_width_mode = global_prefs.plot_width_options;
    plotdoc();
}

// The plot style dialog's preview follows the preferences.
void page_setup_item() {
    PrefsRec prefs{};
    getprefs(&prefs);
    plot_fast_specs = prefs.fast_specs;
    plotsetup();
}

void about_dialog() {
    blink_off();
    const plat::PortSaver saver;
    ShowAboutWindow(GetMyLocalCFString(412, 28));
}

// Every code the menu bar can send but 'quit', which the pump ends the
// program with.
// Each entry gets its command when the subsystem that owns it is built.
// An align chosen in the program's own menu offers its undo in that menu.
void align_from(std::int16_t module_menu) {
    unsigned char text[256] = {};
    if (DoAlign(text) == 1) enableMenuItem(module_menu, module_undo_item, text);
}

// Associative stretch and edit offer their undo in the menu they came from,
// titled or, when nothing was written, left without a title.
void assoc_from(std::int16_t module_menu, void (*command)(unsigned char*)) {
    unsigned char text[256] = {};
    command(text);
    enableMenuItem(module_menu, module_undo_item, text);
}

// Text notes offer their undo in the menu they came from. A run cancelled
// before any note leaves the undo file, and so the item, as they were.
void notes_from(std::int16_t module_menu) {
    unsigned char text[256] = {};
    TextNotes(text);
    if (text[0]) enableMenuItem(module_menu, module_undo_item, text);
}

void dual_dim_item() {
    unsigned char text[256] = {};
    DualDim(text);
}

// The Palette menu's items are the palette table's rows.
const std::array<Entry, 74> g_table = {{
    {four_cc("new "), [] { file_command(1); }}, {four_cc("open"), [] { file_command(2); }},
    {four_cc("clos"), [] { file_command(3); }}, {four_cc("save"), [] { file_command(4); }},
    {four_cc("svas"), [] { file_command(5); }}, {four_cc("FMrg"), [] { file_command(6); }},
    {four_cc("LBnw"), [] { library(1); }}, {four_cc("LBop"), [] { library(2); }}, {four_cc("page"), page_setup_item},
    {four_cc("prnt"), print_item}, {four_cc("GIsv"), file_info}, {four_cc("GIcr"), workfileinfo},
    {four_cc("abou"), about_dialog}, {four_cc("pref"), PreferencesCommand}, {four_cc("ahlp"), [] { ShowHelpWindow(); }},
    // Edit
    {four_cc("undo"), do_undo},
    {four_cc("cut "), cut_item}, {four_cc("copy"), copy_item}, {four_cc("past"), paste_item},
    {four_cc("clea"), clear_item}, {four_cc("OBud"), undelete_item}, {four_cc("OBdp"), objDuplicate},
    {four_cc("sall"), SelectAllObjects}, {four_cc("EDcp"), ShowClipboard}, {four_cc("OBpp"), [] { modify_props_geom(1); }},
    {four_cc("OBgm"), [] { modify_props_geom(2); }}, {four_cc("EDrl"), [] { RotateObject(1); }}, {four_cc("EDrr"), [] { RotateObject(0); }},
    // Handle and Pivot
    {four_cc("EHcy"), nexthandle}, {four_cc("EHdf"), [] { handle_change(2, 0); }}, {four_cc("EHsp"), swap_hp},
    {four_cc("EPcy"), nextpivot}, {four_cc("EPdf"), [] { handle_change(2, 1); }}, {four_cc("EPsh"), swap_hp},
    // Group
    {four_cc("GPun"), [] { build_group(1); }}, {four_cc("GPiv"), [] { build_group(2); }},
    {four_cc("GPpp"), [] { build_group(3); }}, {four_cc("GPfn"), [] { build_group(4); }},
    {four_cc("GPob"), [] { build_group(5); }},
    // Setting; 'STbe' and 'STdc' would run nothing, so they stay disabled.
    {four_cc("STun"), [] { CreateUnitsWindow(); }}, {four_cc("STou"), OutputUnitsCommand}, {four_cc("STlv"), CreateLevelBrowser},
    {four_cc("STdo"), [] { DrawingOptionsWindow(); }}, {four_cc("STdg"), digitizer_setup}, {four_cc("STbe"), nullptr},
    {four_cc("STdc"), nullptr}, {four_cc("STpa"), pause_drawing},
    // Arch and Mech. The undo items are the modules' item 1 of their own menus.
    {four_cc("ARls"), ArchSetStyles}, {four_cc("ARbl"), ArchBreakLines}, {four_cc("ARts"), ArchTextSetup},
    {four_cc("ARdw"), ArchAddSymbol}, {four_cc("ARsr"), ArchSymbolReplace}, {four_cc("ARed"), EditDimension},
    {four_cc("ARdd"), dual_dim_item}, {four_cc("ARdo"), DualDimOff}, {four_cc("ARtn"), [] { notes_from(arch_module_menu); }},
    {four_cc("ARal"), [] { align_from(arch_module_menu); }},
    {four_cc("ARas"), [] { assoc_from(arch_module_menu, AssociativeStretch); }},
    {four_cc("ARae"), [] { assoc_from(arch_module_menu, AssociativeEdit); }},
    {four_cc("ARun"), [] { custom_event(1, arch_module_menu, module_undo_item, 0, "", nullptr); }},
    {four_cc("MCls"), MechSetStyles}, {four_cc("MCbl"), MechBreakLines}, {four_cc("MCts"), MechTextSetup},
    {four_cc("MCsy"), MechSymbols}, {four_cc("MCgt"), DoGeoTol}, {four_cc("MCcl"), MechCenterLine},
    {four_cc("MCed"), EditDimension}, {four_cc("MCdd"), dual_dim_item}, {four_cc("MCdo"), DualDimOff},
    {four_cc("MCtn"), [] { notes_from(mech_module_menu); }}, {four_cc("MCal"), [] { align_from(mech_module_menu); }},
    {four_cc("MCas"), [] { assoc_from(mech_module_menu, AssociativeStretch); }},
    {four_cc("MCae"), [] { assoc_from(mech_module_menu, AssociativeEdit); }},
    {four_cc("MCun"), [] { custom_event(1, mech_module_menu, module_undo_item, 0, "", nullptr); }},
}};

// The routine of an item, null while its command is not built.
Command command_of(std::uint32_t code) {
    for (const Entry& e : g_table)
        if (e.code == code) return e.run;
    for (const PaletteRow& row : palette_rows())
        if (row.command != 0 && row.command == code) return row.toggle;
    return nullptr;
}

}  // namespace

int MyMenuEventHandlerProc(const plat::EventRecord& event) {
    if (const Command run = command_of(event.message)) run();
    return eventNotHandledErr;
}

void Do_command(std::int32_t choice) {
    const auto menu = static_cast<std::int16_t>((static_cast<std::uint32_t>(choice) >> 16) & 0xFFFF);
    const auto item = static_cast<std::int16_t>(choice & 0xFFFF);
    if (menu == 0 || item == 0) return;
    switch (menu) {
    case 65:
        handle_change(item, 0);
        break;
    case 66:
        handle_change(item, 1);
        break;
    case 67:
        inquire(item);
        break;
    case 68:
        RotateObject(item == 1);
        break;
    default:
        custom_event(1, menu, item, 0, "", nullptr);
        break;
    }
}

void RotateObject(int left) {
    if (!getidle()) {
        // The symbol being placed turns itself.
        loop_give_key(left ? 'E' : 'R');
        return;
    }
    if (!objopts) return;
    const std::int16_t saved = objopts->lock_mode;
    objopts->lock_mode = static_cast<std::int16_t>(left ? 4 : 5);
    if (macgroup)
        group(3);
    else
        modify_objects(3);
    objopts->lock_mode = saved;
}

void handle_change(int item, int which) {
    switch (item) {
    case 1:
        if (which)
            nextpivot();
        else
            nexthandle();
        break;
    case 2:
        hp_drag(which, 0);
        break;
    case 3:
        swap_hp();
        break;
    default:
        break;
    }
}

void SelectAllObjects() {
    if (!getidle()) return;
    watch_on();
    // The group tool chosen as its single click: a click already waiting
    // is the person's next one, not the second half of a double click on
    // the tool (that would open its settings).
    if (!macgroup) toolsingleclick(tool_group);
    build_group(1);
    build_group(2);
    quit = 1;
    watch_off();
}

void swap_hp() {
    if (!getidle()) return;
    double px = 0, py = 0, hx = 0, hy = 0;
    get_ogpivot(&px, &py);
    get_oghandle(&hx, &hy);
    do_operation(op_handle, px - hx, py - hy, hx - px, hy - py, 1, 0);
}

int menu_command_count() {
    int n = static_cast<int>(g_table.size());
    for (const PaletteRow& row : palette_rows())
        if (row.command != 0) ++n;
    return n;
}

std::uint32_t menu_command_code(int i) {
    if (i < 0) return 0;
    if (i < static_cast<int>(g_table.size())) return g_table[static_cast<std::size_t>(i)].code;
    i -= static_cast<int>(g_table.size());
    for (const PaletteRow& row : palette_rows())
        if (row.command != 0 && i-- == 0) return row.command;
    return 0;
}

bool menu_command_built(std::uint32_t code) { return command_of(code) != nullptr; }

void register_menu_commands() {
    for (int i = 0; i < menu_command_count(); ++i)
        if (menu_command_built(menu_command_code(i))) plat::register_command(menu_command_code(i));
    // Nothing to take back until a module command has written its records.
    plat::enable_menu_item(static_cast<int>(kMyArchMenu), four_cc("ARun"), false);
    plat::enable_menu_item(static_cast<int>(kMyMechMenu), four_cc("MCun"), false);
}

void CutCopyPaste(std::uint32_t code) {
    if (plat::Window* front = plat::front_window(); isAPIPallette(front)) {
        // The palette's text field and the system clipboard; the drawing stays as it is.
        const plat::EditCommand c = code == four_cc("cut ")    ? plat::EditCommand::cut
                                    : code == four_cc("copy") ? plat::EditCommand::copy
                                                              : plat::EditCommand::paste;
        plat::edit_window_field(front, c);
    } else if (!getidle()) {
        // A running command owns the drawing and its undo.
        return;
    } else if (code == four_cc("cut ")) {
        DoClipboardCut();
    } else if (code == four_cc("copy")) {
        DoClipboardCopy();
    } else {
        plat::PortSaver saver(drawCWindow);
        DoClipboardPaste();
        picChanged = 1;
    }
    setidle(getidle());
    enable_undoredo(1);
    edit_items_follow_front();
}

}  // namespace drav
