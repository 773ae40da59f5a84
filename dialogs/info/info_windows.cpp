/*
 * Builds and runs the information windows from the "drav" nib. About, Credits and Help run
 * app-modal through run_modal, and each is closed by its own event handler on OK or Cancel. The
 * note of ShowAsyncMessageWindow instead stays up without a loop and is tracked in
 * windAsyncMessage until CloseAsyncMessageWindow. Help wires a tab control, whose current tab
 * lives in lastTabIndex, and palette buttons whose clicks fill four help lines through
 * tool_help_entry and doToolHelp. Pictures are loaded from bundle files before a window is shown;
 * on a failure the unshown window is disposed of and the status returned.
 */
#include "dialogs/info/info_windows.h"

#include <filesystem>

#include "base/messages.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "platform/core/process.h"
#include "platform/ui/dialogs.h"
#include "store/files.h"

namespace drav {

DialogPtr windAsyncMessage = nullptr;

namespace {

constexpr std::uint32_t sig_tabs = four_cc("tabc"), cmd_credits = four_cc("Abcr");
constexpr int tab_control_id = 100;
constexpr int help_list = 427, about_text = 4, about_image = 3, first_help_line = 201;

// The tab Help shows, kept for follow_tab_click; ShowHelpWindow sets it to 1 before and after each
// run, so the next Help window starts on its first tab.
std::int16_t lastTabIndex = 1;

// The credits command opens Credits over About and answers false, so About stays open; OK and
// Cancel dispose of the window and answer true.
bool AboutEventHandlerProc(DialogPtr window, std::uint32_t command) {
    if (command == cmd_credits) {
        ShowCreditsWindow();
        return false;
    }
    if (command == cmd_ok || command == cmd_cancel) {
        ourdisposdialog1(window);
        return true;
    }
    return false;
}

bool CreditsEventHandlerProc(DialogPtr window, std::uint32_t command) {
    if (command == cmd_ok || command == cmd_cancel) {
        ourdisposdialog1(window);
        return true;
    }
    return false;
}

// Help closes the same way Credits does.
bool HelpEventHandlerProc(DialogPtr window, std::uint32_t command) { return CreditsEventHandlerProc(window, command); }

void MyTabEventHandlerProc(DialogPtr window, ControlRef control) { follow_tab_click(window, control, &lastTabIndex); }

void MyToolEventHandlerProc(DialogPtr window, ControlRef control) {
    // A control number without help answers 0, and the help lines keep what they show.
    const int first = tool_help_entry(plat::control_id(control));
    if (first) doToolHelp(first, window);
}

// Runs a window that is disposed of by its own handler; one a quit left open is closed here.
void run_modal(DialogPtr window, bool (*handler)(DialogPtr, std::uint32_t)) {
    plat::show_dialog(window);
    // The loop ends once the handler disposes of the window; dialog_alive keeps a window already
    // disposed of from being disposed of twice.
    RunAppModalLoopForWindow(window, handler);
    if (plat::dialog_alive(window)) ourdisposdialog1(window);
}

}  // namespace

// Each button owns four consecutive entries: button 2 starts at 1 (4·2−7), button 39 at 149,
// button 40 at 105 (4·40−55) and button 42 at 113.
int tool_help_entry(int n) {
    if (n >= 2 && n <= 39) return 4 * n - 7;
    if (n >= 40 && n <= 70) return 4 * n - 55;
    return 0;
}

void doToolHelp(int first, DialogPtr window) {
    // The help lines are items 201 to 204.
    for (int i = 0; i < 4; ++i)
        plat::set_item_text(control0(window, first_help_line + i), GetMyLocalCFString(help_list, first + i));
}

int LoadImageFromBundleIntoWindow(DialogPtr window, const char* name, int view_id) {
    std::error_code ec;
    const std::filesystem::path file = plat::bundle_dir() / name;
    // The error_code overload keeps a file-system failure from throwing; such a file is treated
    // like a missing one.
    if (!std::filesystem::is_regular_file(file, ec)) return 0;
    // A file that is not a picture is left out like a missing one.
    return plat::set_item_image(control0(window, view_id), file.string()) < 0 ? err_image_view_missing : 0;
}

int ShowAboutWindow(const std::string& text) {
    DialogPtr window = nullptr;
    if (const int status = CreateNibWindow("drav", "About", &window); status != 0) return status;
    plat::set_item_text(control0(window, about_text), text);
    if (const int status = LoadImageFromBundleIntoWindow(window, "AboutBox.png", about_image); status != 0) {
        // Never shown, so nothing else will close it.
        ourdisposdialog1(window);
        return status;
    }
    place_over_drawing_window(window);
    run_modal(window, AboutEventHandlerProc);
    return 0;
}

int ShowCreditsWindow() {
    DialogPtr window = nullptr;
    if (const int status = CreateNibWindow("drav", "Credits", &window); status != 0) return status;
    run_modal(window, CreditsEventHandlerProc);
    return 0;
}

int ShowHelpWindow() {
    DialogPtr window = nullptr;
    if (const int status = CreateNibWindow("drav", "Help", &window); status != 0) return status;
    int status = LoadImageFromBundleIntoWindow(window, "Help1.png", 98);
    // The second picture is tried only when the first loaded.
    if (status == 0) status = LoadImageFromBundleIntoWindow(window, "Help2.png", 99);
    if (status != 0) {
        ourdisposdialog1(window);
        return status;
    }
    place_over_drawing_window(window);
    ControlRef tabs = GrabCRef(window, sig_tabs, tab_control_id);
    install_control_hit_handler(window, tabs, MyTabEventHandlerProc);
    plat::set_item_value(tabs, 1);
    MySwitchItemOfTabControl(window, tabs, 1);
    lastTabIndex = 1;
    // Buttons 30 to 41 get no hit handler, so clicks on them leave the help lines unchanged.
    for (int n = 2; n <= 58; ++n)
        if (n <= 29 || n >= 42) install_control_hit_handler(window, control0(window, n), MyToolEventHandlerProc);
    run_modal(window, HelpEventHandlerProc);
    lastTabIndex = 1;
    return 0;
}

int ShowAsyncMessageWindow(const std::string& text) {
    // A second note would otherwise stay on screen with nothing left to close it.
    CloseAsyncMessageWindow();
    DialogPtr window = nullptr;
    if (const int status = CreateNibWindow("drav", "Async Message", &window); status != 0) return status;
    windAsyncMessage = window;
    plat::set_item_text(control0(window, 1), text);
    place_over_drawing_window(window);
    plat::show_dialog(window);
    // The note is drawn here because no modal loop runs for it.
    plat::draw_dialogs();
    return 0;
}

int ShowLocalAsyncMessageWindow(int table, int index) { return ShowAsyncMessageWindow(GetMyLocalCFString(table, index)); }

void CloseAsyncMessageWindow() {
    if (!windAsyncMessage) return;
    // The window may already be gone; the pointer is cleared either way so the next note starts
    // afresh.
    if (plat::dialog_alive(windAsyncMessage)) ourdisposdialog1(windAsyncMessage);
    windAsyncMessage = nullptr;
}

}  // namespace drav
