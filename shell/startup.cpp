/*
 * Starts the program and wires its parts together. install_floor_hooks runs first and hands the
 * closing routine and the palette, dialog, message line, question and loop hooks to the lower
 * layers. init_system then takes the numbered start-up steps in order: lock the data folder, name
 * the scratch files, read the preferences, open fonts, memory, display and data files, set up the
 * workfile and levels, place the windows, and build the first view and pass it through the
 * workfile. g_folder_lock is held until close_down calls release_data_folder; failures on the way
 * end the program through initexit, leave_program or exit_process.
 */
#include "shell/startup.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/messages.h"
#include "base/preferences.h"
#include "base/questions.h"
#include "base/shutdown.h"
#include "commands/edit/construct.h"
#include "commands/edit/corner_edits.h"
#include "commands/edit/handle_moves.h"
#include "commands/edit/modify.h"
#include "commands/interaction/blink.h"
#include "dialogs/command_dialogs/arc_radius_dialog.h"
#include "dialogs/command_dialogs/fillet_radius_dialogs.h"
#include "dialogs/command_dialogs/hatch_pattern_dialog.h"
#include "dialogs/command_dialogs/tangent_angle_dialog.h"
#include "dialogs/command_dialogs/text_dialog.h"
#include "dialogs/common/dialog_filters.h"
#include "dialogs/common/dialog_helpers.h"
#include "dialogs/common/question_windows.h"
#include "dialogs/common/select_accept.h"
#include "dialogs/groups/group_dialogs.h"
#include "dialogs/info/info_windows.h"
#include "dialogs/plotting/page_setup_dialog.h"
#include "dialogs/plotting/plot_style_dialog.h"
#include "dialogs/settings/preferences_dialog.h"
#include "dialogs/tool_settings/tool_setting_dialogs.h"
#include "display/display_hooks.h"
#include "display/display_list.h"
#include "display/drawing_window.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/list_view.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "display/stroke_text.h"
#include "api/custom_event.h"
#include "api/props_refresh.h"
#include "modules/arch_symbols.h"
#include "modules/modules.h"
#include "files/catalog_overlay.h"
#include "files/library_window.h"
#include "files/recovery.h"
#include "files/symbol_editing.h"
#include "files/symbol_placement_dialog.h"
#include "platform/core/clock.h"
#include "platform/core/lock.h"
#include "platform/core/process.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/menus.h"
#include "platform/ui/windows.h"
#include "shell/apple_events.h"
#include "shell/bundle_data.h"
#include "shell/command_services.h"
#include "shell/debug_window.h"
#include "shell/dispatch.h"
#include "shell/event_pump.h"
#include "shell/hatch_palette.h"
#include "shell/key_ring.h"
#include "shell/loop_helpers.h"
#include "shell/main_loop.h"
#include "shell/message_palette.h"
#include "shell/multi_line_palette.h"
#include "shell/next_event.h"
#include "shell/palette_places.h"
#include "shell/palettes.h"
#include "shell/pointer_tracking.h"
#include "shell/properties_palette.h"
#include "shell/restraints_palette.h"
#include "shell/tool_options.h"
#include "shell/tool_palette.h"
#include "shell/window_layers.h"
#include "store/current_drawing.h"
#include "store/geometry.h"
#include "store/idle_menus.h"
#include "store/levels.h"
#include "store/number_text.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/strings.h"
#include "store/symbol_library.h"
#include "store/workfile.h"

namespace drav {

namespace {

// Table 406: why the data folder could not be locked.
constexpr int err_already_running = 144, err_file_for_folder = 146, err_folder_unwritable = 147,
              err_lock_in_the_way = 148, err_lock_disk_full = 149, err_lock_failed = 150,
              err_work_file_in_the_way = 151;
// Indices in tbl_startup of the three scratch-name prefixes and of the font list's name.
constexpr int str_scratch1 = 20, str_scratch2 = 21, str_hatch_scratch = 22, str_font_list = 23;

// Held from init_system until release_data_folder.
plat::FolderLock g_folder_lock;

// One instance at a time: the lock comes before any file of the folder is touched.
void lock_data_folder() {
    g_folder_lock = plat::lock_folder(plat::user_data_dir());
    // Held: the folder is ours, unless a file in it blocks the work files, which gives up the
    // lock, names that file and ends the program.
    if (g_folder_lock.held()) {
        // Refused as the lock's own name is, before anything is read or written.
        const std::filesystem::path blocked = work_file_in_the_way(plat::user_data_dir());
        if (blocked.empty()) return;
        g_folder_lock.unlock();
        show_error_naming(err_work_file_in_the_way, blocked.string(), "");
        plat::exit_process(1);
    }
    // Only a running Dravelin is reported as one; every other cause names its path.
    const std::string where = g_folder_lock.where().string();
    // Another instance holds the lock.
    if (g_folder_lock.fault() == plat::LockFault::held) {
        show_error(err_already_running, 0);
        plat::exit_process(1);
    }
    int message = err_lock_failed;
    switch (g_folder_lock.fault()) {
    case plat::LockFault::not_a_folder: message = err_file_for_folder; break;
    case plat::LockFault::may_not_write: message = err_folder_unwritable; break;
    case plat::LockFault::in_the_way: message = err_lock_in_the_way; break;
    case plat::LockFault::disk_full: message = err_lock_disk_full; break;
    default: break;
    }
    // Only the catch-all message has room for the system's error number.
    const std::string code = message == err_lock_failed ? std::to_string(g_folder_lock.error()) : "";
    show_error_naming(message, where, code);
    plat::exit_process(1);
}

bool meets(const plat::Rect& a, const plat::Rect& b) {
    // Strict overlap: a rectangle ending at right 100 and one starting at left 100 do not meet,
    // and an empty rectangle meets nothing.
    return !a.empty() && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool on_screen(plat::Point p, const plat::Rect& screen) {
    // Right and bottom edges lie outside, so a point at h == screen.right is off screen.
    return p.h >= screen.left && p.h < screen.right && p.v >= screen.top && p.v < screen.bottom;
}

void name_scratch(int slot, int string_index, const char* digits) {
    char name[256];
    GetMyLocalCString(name, tbl_startup, string_index);
    const std::string full = std::string(name) + digits;
    // The table prefix plus the start-time digits, cut to dfilename_size - 1 bytes and
    // NUL-terminated inside the slot.
    const std::size_t n = std::min<std::size_t>(full.size(), dfilename_size - 1);
    std::memcpy(dfilenames + slot * dfilename_size, full.data(), n);
    dfilenames[slot * dfilename_size + n] = '\0';
}

// Steps 16 and 19: the drawing window from the stored rectangle, then the
// other windows at their stored places.
void place_windows(const PrefsRec& prefs) {
    const plat::Rect screen = plat::screen_bounds();
    plat::Window* drawing = whichdrawWindow();
    const plat::Rect frame = drawing_window_frame(prefs.drawing_window, screen);
    plat::move_window(drawing, frame.left, frame.top, false);
    plat::size_window(drawing, frame.right - frame.left, frame.bottom - frame.top);
    update_drawing_rects(drawing);
    size_drawing_scrolls(drawing);
    plat::show_window(drawing);

    // Its order must match the lastpnt indices: prop_pos is index 4 (props_palette_pos), and the
    // table below takes positions 1, 2, 3, 5, 6 and 8 from it.
    constexpr plat::Point PrefsRec::*positions[lastpnt_count] = {
        &PrefsRec::status_pos, &PrefsRec::coord_pos,  &PrefsRec::add_pos,   &PrefsRec::loc_pos,
        &PrefsRec::prop_pos,   &PrefsRec::const_pos,  &PrefsRec::dim_pos,   &PrefsRec::multi_pos,
        &PrefsRec::hatch_pos,  &PrefsRec::wind_pos_select_accept, &PrefsRec::wind_pos_input,
        &PrefsRec::wind_pos_add_remove, &PrefsRec::wind_pos_messages};
    for (int i = 0; i < lastpnt_count; ++i) lastpnt[i] = prefs.*positions[i];
    // The properties palette opens first, through its own command; usewindow has already zeroed
    // its place if off screen.
    if (usewindow(prefs.prop_visible, &lastpnt[props_palette_pos], prefs.prop_pos_lr)) SettingsProperties();
    const struct {
        std::int16_t visible;
        int position;  // in lastpnt
        plat::Point lower_right;
        int palette;   // for handle_palette_menu
    } palettes[] = {
        {prefs.add_visible, 2, prefs.add_pos_lr, 1},     {prefs.coord_visible, 1, prefs.coord_pos_lr, 3},
        {prefs.loc_visible, 3, prefs.loc_pos_lr, 5},     {prefs.const_visible, 5, prefs.const_pos_lr, 6},
        {prefs.dim_visible, 6, prefs.dim_pos_lr, 7},     {prefs.hatch_visible, 8, prefs.hatch_pos_lr, 13},
    };
    for (const auto& p : palettes) {
        // Each visible palette is opened by handle_palette_menu with its palette number.
        if (usewindow(p.visible, &lastpnt[p.position], p.lower_right)) {
            handle_palette_menu(p.palette);
        }
    }
    if (prefs.mess_visible) ShowMessageWindow();
    // The tools stay in front of the palettes opened after them.
    if (addDPtr) plat::show_dialog(addDPtr);
    // Selected after all palettes, so the drawing window ends up the active one.
    plat::select_window(drawing);
    ArrangeFP2();
    FixActivate();

    // A stored top-left is used only when on screen; otherwise the window stays where it was made.
    if (on_screen(prefs.library_window, screen))
        plat::move_window(windSymbols, prefs.library_window.h, prefs.library_window.v, false);
    if (debugDPtr && on_screen(prefs.debug_window, screen))
        plat::move_dialog(debugDPtr, prefs.debug_window.h, prefs.debug_window.v);
}

}  // namespace

int usewindow(std::int16_t visible, plat::Point* position, plat::Point lower_right) {
    const plat::Rect r{position->v, position->h, lower_right.v, lower_right.h};
    // The stored frame is rebuilt from top-left and lower-right; one that meets no part of the
    // screen has its place zeroed, which the palettes take as no kept place. Example: a frame at h
    // 2000..2200 against a screen 0..1920 wide reopens at the default place.
    if (!meets(r, plat::screen_bounds())) *position = plat::Point{};
    // Only visible, made 0 or 1, decides the result; placement never does.
    return visible != 0 ? 1 : 0;
}

void check_sizes() {}

void initenv() {
    PrefsRec prefs{};
    getprefs(&prefs);
    // Only the three work-area sizes are taken from the preferences here.
    set_work_sizes(prefs.object_size, prefs.symbol_size, prefs.ctrl_size);
}

void get_enviro() {
    genenv = static_cast<std::uint8_t*>(getmemory(genenv_bytes));
    if (!genenv) initexit();
    initenv();
}

void opendisplay() {
    std::int16_t err = 0;
    opengraphics(&err);
    openlinstk();
}

void openinpdevice() {
    misc_defs.digitizer[0] = 0.0;
    misc_defs.digitizer[1] = 0.0;
    misc_defs.digitizer[2] = 6.0;
    // Entries 2 and 3 are 6 and 6 × aspectratio truncated toward zero: with aspectratio 0.75, 4.5
    // becomes 4.
    misc_defs.digitizer[3] = static_cast<double>(static_cast<long>(6.0 * aspectratio));
    misc_defs.digitizer[4] = 0.0;
    if (listinstalled()) zoom_arrows = 1;
}

void open_data_files() {
    // Without the tables opencossin opens, the program shows the alert and leaves.
    if (!opencossin()) {
        pr_alert(35, alert_standard);
        leave_program();
    }
    init_poly();
}

void init_system() {
    // 1-2: the toolkit gives dialogs and scroll bars their callbacks; the
    // modal loops hand update events of our windows back to us.
    plat::set_update_handler([](const plat::EventRecord& e) { Handle_update(e.window); });
    vmlistinit();
    check_sizes();

    // 3: the data folder, locked first, then filled from the bundle.
    lock_data_folder();
    InitBundleInfo();
    // Without a valid data folder reference nothing further can be found, so the program ends.
    if (!UserAppSupportFSRef.valid()) initexit();
    // The program's own folder and the work folder both start as the data folder.
    ourvrefnum = workvrefnum = plat::the_volume;
    ourDirID = workDirID = plat::folder_id(UserAppSupportFSRef.path);

    // 4-5: scratch names from the start time, and the preferences.
    dfilenames = static_cast<char*>(getmemory(dfilenames_bytes));
    if (!dfilenames) leave_program();
    char digits[16];
    // Seconds since 1904 as decimal digits, shared by all three scratch names.
    ultoa(plat::seconds_since_1904(), digits);
    PrefsRec prefs{};
    // Read here for the scratch names, the drawing window and the window places; get_enviro reads
    // them again for the work sizes.
    getprefs(&prefs);
    name_scratch(0, str_scratch1, digits);
    name_scratch(1, str_scratch2, digits);
    name_scratch(2, str_hatch_scratch, digits);
    char font_list[256];
    GetMyLocalCString(font_list, tbl_startup, str_font_list);

    // 6: no drawing file yet.
    current_drawing = FileRefRec{};
    current_drawing.vref = ourvrefnum;
    current_drawing.dirid = ourDirID;
    char untitled[256];
    GetMyLocalCString(untitled, tbl_names, 1);
    // Copied with room left for its terminator.
    strnncpy(current_drawing.name, untitled, static_cast<int>(sizeof current_drawing.name) - 1);
    current_lib = FileRefRec{};
    current_lib.vref = ourvrefnum;
    current_lib.dirid = ourDirID;
    current_lib_version = twddbrel;

    // 7
    openfontlist(font_list, ourvrefnum, ourDirID);

    // 8-10
    get_enviro();
    opendisplay();
    plat::attach_menu_bar(whichdrawWindow());
    plat::flush_events(plat::everyEvent & ~plat::highLevelEventMask);

    // 11-12
    init_objopts();
    openkeyboard();
    init_variables();
    init_symbols();
    open_data_files();
    sett_hpat(1);

    // 13: the preferences that belong to the drawing window.
    {
        plat::PortSaver saver(drawCWindow);
        // Colours and options come from the preferences before the first clear, so the background
        // is painted in the stored colour.
        copy_prefs_to_objopts(prefs);
        setbackgnd(objopts->background_colour);
        cleargraphics();
        SketchWindow();
        set_grid_colour(prefs.grid_color);
    }

    // 14-15: the last session's work goes aside first when it never ended.
    set_aside_crashed_session();
    if (!setup_workfile()) initexit();
    note_session_running();
    init_macevents();
    init_levels();
    init_findTCFile();
    char leftover[file_name_bytes];
    // A file FindTCMyFile finds with these two codes (result 0) is removed before the session
    // starts.
    if (FindTCMyFile(workvrefnum, workDirID, leftover, four_cc("HAT "), four_cc("DRAV")) == 0)
        RemoveMyFile(workvrefnum, workDirID, leftover);

    // 16-19
    place_windows(prefs);

    // 20: the first view, in the window as it now stands.
    {
        plat::PortSaver saver(drawCWindow);
        // winchanged takes the window's size after placement, so the first view fits the window as
        // placed.
        winchanged();
        change_window(bse_win.xl, bse_win.xr, bse_win.yb, aspectratio, 1);
    }
    openinpdevice();
    changezoomlimits();
    start_symbolscan();

    // 21: through the workfile and back, which draws the first, empty view.
    write_sav_rec();
    keep_level_names();
    read_sav_rec();
    ShowLocalAsyncMessageWindow(2005, 1);
    FSRef_get_levelinfo(workfileFSRef);
    CloseAsyncMessageWindow();
    update_status_line();
}

// Called from close_down after every file is closed.
void release_data_folder() { g_folder_lock.unlock(); }

// The built-in modules in their broadcast slots; a slot whose module is
// not built stays empty, and one a test filled keeps the test's.
static void install_modules() {
    if (!module_table[0]) module_table[0] = ArchMain;
    if (!module_table[1]) module_table[1] = ArchSymbMain;
    if (!module_table[2]) module_table[2] = AlignObjMain;
    if (!module_table[3]) module_table[3] = AssocMain;
    if (!module_table[4]) module_table[4] = UndoMain;
    if (!module_table[5]) module_table[5] = TextNotesMain;
    if (!module_table[6]) module_table[6] = DualDimMain;
    if (!module_table[7]) module_table[7] = MechMain;
    if (!module_table[8]) module_table[8] = Mech2Main;
    if (!module_table[9]) module_table[9] = GeoTolMain;
}

void install_floor_hooks() {
    // Runs in run_program before init_application, so each hook is in place before any window
    // exists; close_down becomes the closing routine here.
    set_closing_work(close_down);
    set_idle_interface(follow_idle);
    set_menu_rules(follow_menu_rows);
    install_display_hooks();
    install_record_events();
    install_modules();
    install_place_clearer();
    install_tool_palette();
    install_restraints_palette();
    install_arc_radius_dialog();
    install_fillet_radius_dialogs();
    install_tangent_angle_dialog();
    install_text_dialog();
    install_handle_moves();
    install_construction();
    install_corner_edits();
    install_modify_commands();
    install_group_dialogs();
    install_hatch_palette();
    set_props_refresh(UpdatePropsWindow);
    plat::set_unstorable_text_handler(say_not_roman);
    plat::set_foreign_digit_handler(say_foreign_digit);
    plat::set_change_keeper(keep_change_before_wait);
    MessageLine line;
    // The message line shows a table entry, an empty string to clear, or given text.
    line.show = [](int table, int index) { DisplayLocalMessage(table, index); };
    line.clear = [] { DisplayCFStrMessage(""); };
    line.show_text = DisplayCStringMessage;
    set_message_line(line);
    CommandLoopHooks loop;
    loop.blink_off = blink_off;
    loop.take_undo = command_takes_undo;
    loop.pump = [](std::uint16_t mask) { return static_cast<int>(gobbleoskeys(mask)); };
    loop.status_line = update_status_line;
    loop.tool_click = dopalette;
    loop.osch_ready = osch_ready;
    loop.get_osch = get_osch;
    set_command_loop_hooks(loop);
    QuestionHooks questions;
    questions.yes_no_cancel = ShowLocalYesNoCancelWindow;
    questions.yes_cancel = ShowLocalYesCancelWindow;
    questions.yes_cancel_text = ShowYesCancelWindow;
    set_question_hooks(questions);
    install_loop_services();
    LibraryWindowHooks library;
    library.isdoubleclick = isdoubleclick;
    library.postpone = postpone_symbol;
    library.redraw_tools = redraw_tool_palette;
    library.palette_menu = handle_palette_menu;
    library.placement_settings = psymbolsetup;
    set_library_window_hooks(library);
    SymbolEditHooks symbol_edit;
    symbol_edit.flash = blink_sobject;
    symbol_edit.add_remove_window = AddRemoveWindow;
    set_symbol_edit_hooks(symbol_edit);
    set_overlay_filter(dlgFilter);
    set_mlin_palette_refresh(refresh_mlin_palette);
    set_plot_style_dialog(PlStlDialog);
    set_sheet_follows_page(sheet_follows_page);
    plat::set_page_setup_window(page_setup_window);
    set_preferences_hooks({SetWindowPositions, UpdateMenus});
}

// Start-up failures in get_enviro and init_system end here with status 1.
void initexit() { exit_program(1); }

}  // namespace drav
