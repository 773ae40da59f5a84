/*
 * Carries out the File menu's drawing commands: `filer` turns a command number into New, Open,
 * Merge, Close, Save or Save As, and every branch ends with `quit` set. New and Close first ask
 * about unsaved changes (`want_exit`, `closedraw`), and `new_workfile` then empties the drawing
 * through `zeroworkfile`. Save writes in place in `current_format`, while Save As goes through the
 * dialog. Both set the globals `savegroup` and `dosfile` just before `save_file` and clear them
 * afterwards. `aborted` carries a failed or cancelled save back to whichever question asked for
 * it.
 */
#include "files/file_commands.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "annotation/hatch_picks.h"
#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/menu_items.h"
#include "base/messages.h"
#include "base/questions.h"
#include "base/shutdown.h"
#include "base/window_areas.h"
#include "dialogs/common/dialog_helpers.h"
#include "display/list_view.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "display/view_commands.h"
#include "api/custom_event.h"
#include "api/props_refresh.h"
#include "files/drawing_reader.h"
#include "files/drawing_writer.h"
#include "files/file_dialogs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"
#include "store/current_drawing.h"
#include "store/library_file.h"
#include "store/object_snap.h"
#include "store/object_walk.h"
#include "store/pc_convert.h"
#include "store/record_changes.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/settings_changes.h"
#include "store/strings.h"
#include "store/symbol_library.h"
#include "store/undo.h"
#include "store/workfile.h"

namespace drav {

// Cleared by `closedraw` when the close goes ahead, and set again by New.
std::uint16_t document_exist = 1;
std::uint32_t last_save_time = 0;
std::uint16_t current_format = format_native;

namespace {

// Question numbers within `tbl_alerts`.
constexpr int question_save_changes = 1, question_quit_unsaved = 8;
constexpr std::uint32_t cmd_ok = 0x6F6B2020;  // 'ok  '
// A bit of `swaper`; `closedraw` clears it while saving or emptying, then puts the earlier value
// back.
constexpr std::uint16_t grid_visible_bit = 0x0004;

// The title is the file's own name, the untitled name without a file.
void set_title() {
    if (whichdrawWindow()) plat::set_window_title(whichdrawWindow(), drawing_file_name());
}

// The drawing window in use again, in front (New and Open).
void show_document() {
    if (whichdrawWindow()) plat::show_window(whichdrawWindow());
    MyEnableMenuItem(kMyEditMenu, four_cc("past"));
}

// Only the OK command closes the Pause dialog; every other command is left unhandled and returns
// false.
bool PauseEventHandlerProc(DialogPtr window, std::uint32_t command) {
    if (command != cmd_ok) return false;
    plat::dispose_dialog(window);
    return true;
}

}  // namespace

// Compares against string 1 of `tbl_names`, the untitled name; a null name is never untitled.
bool untitled(const char* name) {
    char text[256];
    GetMyLocalCString(text, tbl_names, 1);
    return name && std::strcmp(name, text) == 0;
}

// The range is inclusive: zero_area(0, 3) clears four records and marks the workfile modified once
// for each.
void zero_area(std::int16_t first, std::int16_t last) {
    for (int n = first; n <= last; ++n) {
        get_info(static_cast<std::int16_t>(n));
        zero_info(info);
        modified = 1;
    }
}

void zeroworkfile() {
    nomore_info();
    keep_workfile = 0;
    empty_hatch_table();
    props_defs.group = 1;
    users_defs.hatch_number = 1;
    misc_defs.user_origin_x = 0;
    misc_defs.user_origin_y = 0;
    clear_object_snap();
    total_dwg_time = 0;
    current_dwg_time = abstime();
    // A new drawing counts as saved at its start.
    last_save_time = static_cast<std::uint32_t>(current_dwg_time);
    clear_on_screen();
    clear_group();
    number_of_objects = first_object_slot;
    // This also clears the slot `first_object_slot` itself, because the upper bound is inclusive.
    zero_area(0, first_object_slot);
    nomore_info();
    forget_cached_records();
    // The old library must be closed before it is initialised again as empty and reopened
    // read-write.
    FSRef_CloseMyFile(&worklibRefNum);
    FSRef_init_library(worklibFSRef, 0, ctrlsize, 0);
    FSRef_OpenMyFileWithPermission(worklibFSRef, fsRdWrPerm, &worklibRefNum);
    keep_worklib_in_memory();
    for (std::int16_t& m : cachemap) m = -1;  // nothing cached is in the new work library
    write_sav_rec();
    // Whatever is read in from here on is judged against an empty drawing:
    // an opening judges its drawing again once it is the file's.
    drawing_unchanged();
}

// Custom events 16 and 17 bracket the reset, and the symbol scan is stopped so that it cannot run
// while the workfile is being emptied. With a drawing window up, the base window and drawing area
// are refreshed; otherwise only the zoom limits are recomputed.
void new_workfile() {
    stop_symbolscan();
    custom_event(16, 0, 0, 0, "", nullptr);
    zeroworkfile();
    if (graphwasinit && drawCWindow) {
        get_base_window();
        drawing_area_valid(0);
    } else {
        changezoomlimits();
    }
    GetMyLocalCString(current_drawing.name, tbl_names, 1);
    current_drawing.ref = FSRef{};
    // From here on a save over any file on disk is no longer checked against the previous
    // drawing's file.
    forget_drawing_file();
    current_drawing.vref = 0;
    current_drawing.dirid = 0;
    current_format = format_native;
    set_title();
    start_symbolscan();
    quit = 1;
    write_sav_rec();
    checkpht();
    nullohp();
    nullghp();
    objdeleted = 0;
    closesegs();
    drawing_unchanged();
    // Cleared last, after every step above that could mark the drawing as changed.
    needtosave = 0;
    custom_event(17, 0, 0, 0, "", nullptr);
}

// Answers 'Y' at once for a drawing with no objects, or one that has not changed since it was last
// judged unchanged.
void want_exit(char* answer) {
    aborted = 0;
    *answer = 'Y';
    if (number_of_objects == first_object_slot || !drawing_changed()) return;
    // A failed save sets `keep_workfile`, so no save is offered here: only Yes (give up the
    // changes) lets the exit go on.
    if (keep_workfile) {
        if (ask_yes_cancel(tbl_alerts, question_quit_unsaved) != reply_yes) *answer = 0;
        return;
    }
    switch (ask_yes_no_cancel(tbl_alerts, question_save_changes)) {
    case reply_yes:
        // A failed or cancelled save sets `aborted`, which stops the exit; the flag is then
        // cleared for the next command.
        filer(4);
        if (aborted) *answer = 0;
        aborted = 0;
        break;
    case reply_no:
        break;
    default:
        *answer = 0;
        break;
    }
}

// The result is 1 after No, the save's result after Yes, and 0 for an empty drawing or Cancel. An
// empty drawing asks nothing but still closes.
int closedraw() {
    const std::uint16_t grid = swaper & grid_visible_bit;
    int result = 0;
    bool go_on = true;
    if (number_of_objects != first_object_slot) {
        const std::int16_t reply = drawing_changed() ? ask_yes_no_cancel(tbl_alerts, question_save_changes) : reply_no;
        if (reply == reply_yes) {
            result = saveas();
            swaper &= static_cast<std::uint16_t>(~grid_visible_bit);
            // The drawing is emptied only after a save that succeeded and was not aborted.
            if (!result || aborted) go_on = false;
            else new_workfile();
        } else if (reply == reply_no) {
            result = 1;
            swaper &= static_cast<std::uint16_t>(~grid_visible_bit);
            new_workfile();
        } else {
            go_on = false;
        }
        if (aborted) go_on = false;
        aborted = 0;
    }
    if (go_on) {
        // The menu bar lives in the drawing window: it stays, with an empty
        // untitled drawing, so New and Open can still be chosen.
        if (!untitled(current_drawing.name)) new_workfile();
        document_exist = 0;
        nullohp();
        nullghp();
        drawing_unchanged();
    }
    // The grid bit is restored on every path, including Cancel.
    swaper = static_cast<std::uint16_t>((swaper & ~grid_visible_bit) | grid);
    loop_clip_to_front();
    quit = 1;
    // Segments are closed only when the close actually went ahead.
    if (go_on) closesegs();
    return result;
}

int saveas() {
    watch_on();
    int result = 0;
    // A drawing without a usable file reference needs a name, so it goes through the dialog.
    if (untitled(current_drawing.name) || !current_drawing.ref.valid()) {
        result = saveas_dialog();
    } else {
        savegroup = 0;
        dosfile = current_format == format_pc ? 1 : 0;
        // The file that was opened, by its own name: the drawing's name is
        // a shortened Mac Roman copy that may name another file.
        FSRef file;
        result = save_file(current_drawing.ref, &file);
        // Cleared at once so that any later save starts from native.
        dosfile = 0;
    }
    watch_off();
    return result;
}

// The dialog starts from the current drawing's volume, folder and name. Only a whole-drawing save
// that succeeds moves the drawing to the new file: segments are closed, then reopened on that file
// with a new title and format. A group save leaves `current_drawing` as it was.
int saveas_dialog() {
    FSRef folder, chosen;
    std::int16_t vref = current_drawing.vref;
    std::int32_t dir = current_drawing.dirid;
    char name[file_name_bytes] = {};
    std::memcpy(name, current_drawing.name, sizeof current_drawing.name);
    int choice = 1, format = 0;
    if (!savedrawing_dialog(&folder, &vref, &dir, name, &choice, &format, &chosen)) return 0;
    watch_on();
    dosfile = format == format_pc ? 1 : 0;
    savegroup = choice == 2 ? 1 : 0;
    FSRef file;
    // `moving` is true only for the whole drawing, so saving a group never takes the drawing with
    // it.
    const int ok = save_file(chosen, &file, savegroup == 0);
    if (ok && !savegroup) {
        closesegs();
        current_drawing.vref = vref;
        current_drawing.dirid = dir;
        // Copies at most size - 1 bytes, so the name stays terminated.
        strnncpy(current_drawing.name, name, static_cast<int>(sizeof current_drawing.name) - 1);
        current_drawing.ref = file;
        current_format = static_cast<std::uint16_t>(format == format_pc ? format_pc : format_native);
        set_title();
        opensegs(current_drawing.ref, vref, dir, current_drawing.name);
    }
    dosfile = 0;
    savegroup = 0;
    watch_off();
    return ok;
}

// For a merge the dialog starts in mode 2 and may turn it into 1 or 2 from its options; an open
// always passes 0.
void fil_open_dialog(int merge) {
    int mode = merge ? 2 : 0, format = 0, withplot = 0;
    FSRef ref;
    std::int16_t vref = 0;
    std::int32_t dir = 0;
    char name[file_name_bytes] = {};
    if (!opendrawing_dialog(&ref, &vref, &dir, name, &format, &mode, &withplot)) return;
    open_or_merge_drawing(ref, vref, dir, name, format, merge ? mode : 0, withplot);
}

void filer(int n) {
    switch (n) {
    case 1: {
        show_document();
        char answer = 'Y';
        want_exit(&answer);
        if (answer == 'Y') {
            document_exist = 1;
            new_workfile();
            if (macgroup) loop_tool_click(3);
        }
        break;
    }
    case 2:
        show_document();
        fil_open_dialog(0);
        refresh_props_window();
        break;
    case 3:
        closedraw();
        break;
    case 4:
        // Sets `aborted` so that `want_exit` sees a failed or cancelled save.
        if (!saveas()) aborted = 1;
        break;
    case 5:
        saveas_dialog();
        break;
    case 6:
        show_document();
        fil_open_dialog(1);
        refresh_props_window();
        break;
    default:
        break;
    }
    quit = 1;
    // Saving leaves the drawing as it was, so what Undo would take back
    // still stands; every other file command changes the drawing.
    if (n != 4 && n != 5) reset_undo();
}

// The time the Pause dialog stays open is subtracted from `total_dwg_time`, so a pause is not
// counted as drawing time. The settings are written whether or not the dialog could be created.
void pause_drawing() {
    const std::int32_t start = abstime();
    DialogPtr window = nullptr;
    if (CreateNibWindow("drav", "Pause", &window) == 0) {
        dialog_cursor();
        center_the_dialog(window);
        plat::show_dialog(window);
        RunAppModalLoopForWindow(window, PauseEventHandlerProc);
        // The handler may already have disposed of the dialog on OK, so it is checked before being
        // disposed of again.
        if (plat::dialog_alive(window)) plat::dispose_dialog(window);
        total_dwg_time -= static_cast<std::uint32_t>(deltatime(start));
    }
    write_sav_rec();
}

}  // namespace drav
