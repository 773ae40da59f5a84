/*
 * Runs two settings windows: the New Library window and Symbol Setup. For a new library,
 * SetInitialLibNewValues fills the fields and LibNewEventHandlerProc picks the folder and checks
 * OK. HarvestLibNewValues then copies the fields into the lib* globals, which LibraryNewWindow
 * hands back only when libOK is set. The chosen folder is kept in libFolderFSRef and g_folder_text
 * for the next run. Symbol Setup reads the slot from g_slot, runs each symbol command through
 * DoSymbols and then refreshes its buttons.
 */
#include "files/library_dialogs.h"

#include <cstring>
#include <string>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/questions.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "files/symbol_editing.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_dialogs.h"
#include "store/library_file.h"
#include "store/record_store.h"
#include "store/strings.h"
#include "store/symbol_library.h"

namespace drav {

// Kept between runs, so the next folder dialog and the next OK check start from the folder chosen
// last.
FSRef libFolderFSRef;
char libName[256] = {};
std::int16_t libSymbolCount = 0, libRows = 0, libCols = 0;
// LibraryNewWindow clears this before each run, finish_on_ok_cancel gets its address, and the
// window's result is read from it afterwards.
std::uint16_t libOK = 0;

namespace {

constexpr int question_replace_file = 47;
constexpr int fld_name = 3, txt_folder = 4, fld_count = 5, fld_rows = 6, fld_cols = 7;
constexpr std::uint32_t cmd_folder = 0x666F6C64;  // 'fold'
constexpr int btn_add = 1, btn_delete = 2, btn_details = 3, btn_handle = 4, btn_replace = 5, lbl_name = 6,
              txt_name = 7, txt_empty = 8;
constexpr std::uint32_t cmd_add = 0x53796164, cmd_replace = 0x53797270, cmd_delete = 0x5379646C,
                        cmd_details = 0x53796F6C, cmd_handle = 0x5379686E;  // 'Syad' 'Syrp' 'Sydl' 'Syol' 'Syhn'

std::string g_folder_text;
// The slot shown in Symbol Setup, counted from 1; the init lambda captures nothing, so it and the
// handler both read the slot from here.
std::int16_t g_slot = 0;

void show(DialogPtr w, int id, bool on) {
    if (plat::DItem* it = control0(w, id)) plat::set_item_visible(it, on);
}
void enable(DialogPtr w, int id, bool on) {
    // A hilite of 255 disables the control and 0 enables it.
    if (plat::DItem* it = control0(w, id)) plat::set_item_hilite(it, on ? 0 : 255);
}

void SetInitialLibNewValues(DialogPtr w) {
    plat::set_item_text(control0(w, fld_name), "");
    plat::set_item_text(control0(w, txt_folder), g_folder_text);
    SetIntegerValueInEditTextControl(control0(w, fld_count), 100);
    SetIntegerValueInEditTextControl(control0(w, fld_rows), 10);
    SetIntegerValueInEditTextControl(control0(w, fld_cols), 10);
    // Only the three number fields get the integer key filter; the name field takes any text.
    for (int id : {fld_count, fld_rows, fld_cols}) install_key_filter(control0(w, id), FilterIntValues);
}

void HarvestLibNewValues(DialogPtr w) {
    std::string roman;
    // A name with a character Mac Roman lacks becomes empty rather than being partly stored;
    // strnncpy keeps at most 255 bytes.
    if (!plat::utf8_to_macroman(plat::item_text(control0(w, fld_name)), roman)) roman.clear();
    strnncpy(libName, roman.c_str(), static_cast<int>(sizeof libName) - 1);
    // The count is bounded to 50 through 1000, and rows and columns to 1 through lib_max_grid.
    GetIntegerValueFromEditTextControl(control0(w, fld_count), &libSymbolCount, 50, 1000);
    GetIntegerValueFromEditTextControl(control0(w, fld_rows), &libRows, 1, lib_max_grid);
    GetIntegerValueFromEditTextControl(control0(w, fld_cols), &libCols, 1, lib_max_grid);
}

bool replace_agreed(DialogPtr w) {
    std::string roman;
    // With no usable name there is no file to replace, so no question is asked.
    if (!plat::utf8_to_macroman(plat::item_text(control0(w, fld_name)), roman) || roman.empty()) return true;
    return !FSRef_IsMyFilePresent(libFolderFSRef, roman.c_str()) ||
           ask_yes_cancel(tbl_alerts, question_replace_file) == reply_yes;
}

bool LibNewEventHandlerProc(DialogPtr w, std::uint32_t command) {
    if (command == cmd_folder) {
        if (ChooseLibFolder()) plat::set_item_text(control0(w, txt_folder), g_folder_text);
        return false;
    }
    // A library needs a folder: OK without one asks for it, and a person who
    // declines stays in the window.
    if (command == cmd_ok && !plat::is_folder(libFolderFSRef)) {
        // Declining the folder dialog returns false, which keeps the window open.
        if (!ChooseLibFolder()) return false;
        plat::set_item_text(control0(w, txt_folder), g_folder_text);
    }
    // A library of that name would be made anew, every symbol in it lost:
    // asked first, as Save As asks, and declined the window stays.
    if (command == cmd_ok && !replace_agreed(w)) return false;
    // Only after both checks pass do OK and Cancel reach the shared closer, which harvests the
    // fields on OK.
    return finish_on_ok_cancel(w, command, HarvestLibNewValues, &libOK);
}

bool SymbolSetupEventHandlerProc(DialogPtr w, std::uint32_t command) {
    switch (command) {
    case cmd_add:
    case cmd_replace:
        DoSymbols(w, 1, g_slot);
        SymbolSetupButtonUpdate(w, g_slot);
        return false;
    case cmd_delete:
        DoSymbols(w, 2, g_slot);
        SymbolSetupButtonUpdate(w, g_slot);
        return false;
    case cmd_details:
    case cmd_handle:
        // Details and handle editing run as symbols choices 3 and 4; both buttons stay disabled
        // until the next button update.
        DoSymbols(w, command == cmd_details ? 3 : 4, g_slot);
        enable(w, btn_details, false);
        enable(w, btn_handle, false);
        return false;
    default:
        // Every button above returns false so the window stays; only OK or Cancel closes it.
        return command == cmd_ok || command == cmd_cancel;
    }
}

}  // namespace

// Returns 1 only when an existing folder was accepted; otherwise the previous folder and its text
// are kept.
int ChooseLibFolder() {
    plat::FileDialogRequest request;
    request.choose_folder = true;
    request.title = GetMyLocalCFString(tbl_names, 60);
    if (libFolderFSRef.valid()) request.folder = libFolderFSRef.path;
    const plat::FileDialogReply reply = plat::run_file_dialog(request);
    if (!reply.accepted || !plat::is_folder(FSRef{reply.file})) return 0;
    libFolderFSRef = FSRef{reply.file};
    g_folder_text = reply.file.string();
    return 1;
}

int LibraryNewWindow(FSRef* folder, char* name, std::int16_t* count, std::int16_t* rows, std::int16_t* cols) {
    libOK = 0;
    // A non-zero status from the window gives 0 and leaves every output untouched.
    if (run_settings_window("Menu", "LibraryNew", SetInitialLibNewValues, LibNewEventHandlerProc, true) != 0)
        return 0;
    if (libOK) {
        *folder = libFolderFSRef;
        // Copies all 256 bytes of libName, so `name` must hold at least 256 bytes.
        std::memcpy(name, libName, sizeof libName);
        *count = libSymbolCount;
        *rows = libRows;
        *cols = libCols;
    }
    return libOK;
}

void SymbolSetupButtonUpdate(DialogPtr w, std::int16_t slot) {
    // Slots are counted from 1 here but from 0 in the library, hence slot - 1; with no default
    // library open the slot counts as empty.
    const bool filled = open_default_library(0) && valid_lib_symbol(static_cast<std::int16_t>(slot - 1));
    show(w, lbl_name, filled);
    show(w, txt_name, filled);
    show(w, txt_empty, !filled);
    show(w, btn_replace, filled);
    show(w, btn_add, !filled);
    enable(w, btn_delete, filled);
    if (filled) {
        char text[sctl::name_size];
        get_symb_name(slot, text);
        plat::set_item_text(control0(w, txt_name), plat::macroman_to_utf8(text));
    }
    // A symbol the drawing uses is not edited: its copy would no longer match.
    const bool editable = filled && !symbinwork(slot);
    enable(w, btn_details, editable);
    enable(w, btn_handle, editable);
}

void DoSymbols(DialogPtr w, int choice, std::int16_t slot) {
    // The window is hidden while the symbol command runs and shown again afterwards.
    plat::hide_dialog(w);
    symbols(choice, static_cast<std::int16_t>(slot - 1));
    plat::show_dialog(w);
}

int SymbolSetupWindow(std::int16_t slot) {
    loop_blink_off();
    // The current object record and the idle setting are saved here and restored after the window
    // closes, whatever the commands run inside it changed.
    const ObjectRec kept = info;
    const std::uint16_t was_idle = getidle();
    setidle(0);
    plat::PortSaver saver(plat::current_port());
    // Must be set before the window opens, because the init lambda reads it.
    g_slot = slot;
    const int status = run_settings_window("drav", "Symbol Setup", [](DialogPtr w) { SymbolSetupButtonUpdate(w, g_slot); },
                                           SymbolSetupEventHandlerProc, true);
    info = kept;
    setidle(was_idle);
    return status;
}

}  // namespace drav
