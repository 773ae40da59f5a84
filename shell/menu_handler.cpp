#include "shell/menu_handler.h"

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
#include "store/record_ops.h"
#include "store/selection_state.h"
#include "store/symbol_library.h"
#include "store/undo.h"

namespace drav {

std::uint16_t picChanged = 0;

namespace {

using Command = void (*)();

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

bool has_selection() { return macgroup ? objs_in_grp != 0 : there_are_objects() != 0; }

// The Edit items that act on the selection of an idle program.
Offer on_selection() { return idle && has_selection() ? Offer::on : Offer::off; }

// Rotate turns the symbol being placed as well: it is left as it was then.
Offer rotate_offered() {
    if (idle && has_selection()) return Offer::on;
    return insymbsingle ? Offer::kept : Offer::off;
}

Offer undelete_offered() { return offered_while_idle(macgroup ? grpdelok != 0 : objdeleted != 0); }
Offer select_all_offered() { return offered_while_idle(there_are_objects() != 0); }

constexpr std::uint32_t file = kMyFileMenu, edit = kMyEditMenu, groups = kMyGroupMenu, setting = kMySettingMenu,
                        arch = kMyArchMenu, mech = kMyMechMenu, handle = kMyHandleMenu, pivot = kMyPivotMenu;

// Every item of the menu bar but 'quit', which the pump ends the program
// with, and the Palette menu's, which are the palette table's rows.
const MenuRow g_rows[] = {
    {file, four_cc("new "), [] { file_command(1); }},
    {file, four_cc("open"), [] { file_command(2); }},
    {file, four_cc("clos"), [] { file_command(3); }},
    {file, four_cc("save"), [] { file_command(4); }},
    {file, four_cc("svas"), [] { file_command(5); }},
    {file, four_cc("FMrg"), [] { file_command(6); }},
    {file, four_cc("LBnw"), [] { library(1); }},
    {file, four_cc("LBop"), [] { library(2); }},
    {file, four_cc("page"), page_setup_item},
    {file, four_cc("prnt"), print_item},
    {file, four_cc("GIsv"), file_info},
    {file, four_cc("GIcr"), workfileinfo},
    {file, four_cc("abou"), about_dialog},
    {file, four_cc("pref"), PreferencesCommand},
    {file, four_cc("ahlp"), [] { ShowHelpWindow(); }},
    {edit, four_cc("undo"), do_undo},
    {edit, four_cc("cut "), cut_item, nullptr, on_selection},
    {edit, four_cc("copy"), copy_item, nullptr, on_selection},
    {edit, four_cc("past"), paste_item},
    {edit, four_cc("clea"), clear_item, nullptr, on_selection},
    {edit, four_cc("OBud"), undelete_item, nullptr, undelete_offered},
    {edit, four_cc("OBdp"), objDuplicate, nullptr, on_selection},
    {edit, four_cc("sall"), SelectAllObjects, nullptr, select_all_offered},
    {edit, four_cc("EDcp"), ShowClipboard},
    {edit, four_cc("OBpp"), [] { modify_props_geom(1); }, nullptr, on_selection},
    {edit, four_cc("OBgm"), [] { modify_props_geom(2); }, nullptr, on_selection},
    {edit, four_cc("OBrt"), opens_submenu, nullptr, rotate_offered},
    {edit, four_cc("EDrl"), [] { RotateObject(1); }},
    {edit, four_cc("EDrr"), [] { RotateObject(0); }},
    {edit, four_cc("OBhn"), opens_submenu, nullptr, on_selection},
    {handle, four_cc("EHcy"), nexthandle},
    {handle, four_cc("EHdf"), [] { handle_change(2, 0); }},
    {handle, four_cc("EHsp"), swap_hp},
    {edit, four_cc("OBpv"), opens_submenu, nullptr, on_selection},
    {pivot, four_cc("EPcy"), nextpivot},
    {pivot, four_cc("EPdf"), [] { handle_change(2, 1); }},
    {pivot, four_cc("EPsh"), swap_hp},
    {groups, four_cc("GPun"), [] { build_group(1); }},
    {groups, four_cc("GPiv"), [] { build_group(2); }},
    {groups, four_cc("GPpp"), [] { build_group(3); }},
    {groups, four_cc("GPfn"), [] { build_group(4); }},
    {groups, four_cc("GPob"), [] { build_group(5); }},
    {setting, four_cc("STun"), [] { CreateUnitsWindow(); }},
    {setting, four_cc("STou"), OutputUnitsCommand},
    {setting, four_cc("STlv"), CreateLevelBrowser},
    {setting, four_cc("STdo"), [] { DrawingOptionsWindow(); }},
    {setting, four_cc("STdg"), digitizer_setup},
    // These two would run nothing, so they stay disabled.
    {setting, four_cc("STbe"), nullptr},
    {setting, four_cc("STdc"), nullptr},
    {setting, four_cc("STpa"), pause_drawing},
    // The undo items are the modules' item 1 of their own menus.
    {arch, four_cc("ARls"), ArchSetStyles},
    {arch, four_cc("ARbl"), ArchBreakLines},
    {arch, four_cc("ARts"), ArchTextSetup},
    {arch, four_cc("ARdw"), ArchAddSymbol},
    {arch, four_cc("ARsr"), ArchSymbolReplace},
    {arch, four_cc("ARed"), EditDimension},
    {arch, four_cc("ARdd"), dual_dim_item},
    {arch, four_cc("ARdo"), DualDimOff},
    {arch, four_cc("ARtn"), [] { notes_from(arch_module_menu); }},
    {arch, four_cc("ARal"), [] { align_from(arch_module_menu); }},
    {arch, four_cc("ARas"), [] { assoc_from(arch_module_menu, AssociativeStretch); }},
    {arch, four_cc("ARae"), [] { assoc_from(arch_module_menu, AssociativeEdit); }},
    {arch, four_cc("ARun"), [] { custom_event(1, arch_module_menu, module_undo_item, 0, "", nullptr); }},
    {mech, four_cc("MCls"), MechSetStyles},
    {mech, four_cc("MCbl"), MechBreakLines},
    {mech, four_cc("MCts"), MechTextSetup},
    {mech, four_cc("MCsy"), MechSymbols},
    {mech, four_cc("MCgt"), DoGeoTol},
    {mech, four_cc("MCcl"), MechCenterLine},
    {mech, four_cc("MCed"), EditDimension},
    {mech, four_cc("MCdd"), dual_dim_item},
    {mech, four_cc("MCdo"), DualDimOff},
    {mech, four_cc("MCtn"), [] { notes_from(mech_module_menu); }},
    {mech, four_cc("MCal"), [] { align_from(mech_module_menu); }},
    {mech, four_cc("MCas"), [] { assoc_from(mech_module_menu, AssociativeStretch); }},
    {mech, four_cc("MCae"), [] { assoc_from(mech_module_menu, AssociativeEdit); }},
    {mech, four_cc("MCun"), [] { custom_event(1, mech_module_menu, module_undo_item, 0, "", nullptr); }},
};

// The rows the handler serves: all but the submenus' entries.
bool served(const MenuRow& row) { return row.run != opens_submenu; }

// The routine of an item, null while its command is not built.
Command command_of(std::uint32_t code) {
    for (const MenuRow& row : g_rows)
        if (row.code == code && served(row)) return row.run;
    for (const PaletteRow& row : palette_rows())
        if (row.command != 0 && row.command == code) return row.toggle;
    return nullptr;
}

void show_offer(std::uint32_t menu, std::uint32_t code, Offer offer) {
    if (offer == Offer::on)
        MyEnableMenuItem(menu, code);
    else if (offer == Offer::off)
        MyDisableMenuItem(menu, code);
}

void show_mark(std::uint32_t menu, std::uint32_t code, bool on) {
    if (on)
        MyCheckMenuCommand(menu, code);
    else
        MyUncheckMenuCommand(menu, code);
}

}  // namespace

int MyMenuEventHandlerProc(const plat::EventRecord& event) {
    if (const Command run = command_of(event.message)) {
        run();
        follow_menu_rows(false);
    }
    return eventNotHandledErr;
}

Offer offered_while_idle(bool ready) {
    if (!idle) return Offer::off;
    return ready ? Offer::on : Offer::kept;
}

void opens_submenu() {}

std::span<const MenuRow> menu_rows() { return g_rows; }

void follow_menu_rows(bool enables) {
    for (const MenuRow& row : g_rows) {
        if (row.checked) show_mark(row.menu, row.code, row.checked());
        if (enables && row.enabled) show_offer(row.menu, row.code, row.enabled());
    }
    for (const PaletteRow& row : palette_rows()) {
        if (row.command == 0) continue;
        show_mark(kMyPaletteMenu, row.command, palette_row_open(row));
        if (enables && row.enabled) show_offer(kMyPaletteMenu, row.command, row.enabled());
    }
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
    int n = 0;
    for (const MenuRow& row : g_rows)
        if (served(row)) ++n;
    for (const PaletteRow& row : palette_rows())
        if (row.command != 0) ++n;
    return n;
}

std::uint32_t menu_command_code(int i) {
    if (i < 0) return 0;
    for (const MenuRow& row : g_rows)
        if (served(row) && i-- == 0) return row.code;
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
