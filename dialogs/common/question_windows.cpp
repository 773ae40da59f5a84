/*
 * Asks a yes/no/cancel or yes/cancel question through a nib window of "drav". CreateMyWindow makes
 * the window, writes the text into it and shows it, then asks the same question with plat::ask
 * attached to that window. The pressed button becomes one of the window's commands and is posted.
 * The app-modal loop delivers the command to YesNoCancelEventHandlerProc, which stores the answer
 * in retValue and disposes of the window. The answer is read from retValue once the loop returns.
 */
#include "dialogs/common/question_windows.h"

#include <cstring>

#include "base/messages.h"
#include "dialogs/common/edit_fields.h"
#include "platform/core/text.h"
#include "platform/ui/answerer.h"
#include "store/strings.h"

namespace drav {

// Written only by YesNoCancelEventHandlerProc; between questions it keeps the last answer.
std::int16_t retValue = 0;

namespace {

constexpr std::uint32_t cmd_yes = 0x596E7973;     // 'Ynys'
constexpr std::uint32_t cmd_no = 0x596E6E6F;      // 'Ynno'
// The same value as cmd_cancel in settings_window.h.
constexpr std::uint32_t cmd_cancel = 0x6E6F7421;  // 'not!'
// The id, under signature 0, of the control that shows the question.
constexpr std::int32_t question_text_id = 4;

// Tells the user why the window could not be made, in plain words.
void report_missing_window() { show_text_alert(plat::last_dialog_error()); }

}  // namespace

bool YesNoCancelEventHandlerProc(DialogPtr window, std::uint32_t command) {
    switch (command) {
    case cmd_yes: retValue = reply_yes; break;
    case cmd_cancel: retValue = reply_cancel; break;
    case cmd_no: retValue = reply_no; break;
    // An unknown command leaves the window open and is reported as not taken.
    default: return false;
    }
    plat::dispose_dialog(window);
    return true;
}

int CreateMyWindow(const std::string& text, std::int16_t* answer, const char* window_name) {
    DialogPtr window = nullptr;
    const int status = CreateNibWindow("drav", window_name, &window);
    // On a failed creation nothing is shown but the error alert, and the answer is set to Cancel.
    if (status != 0) {
        report_missing_window();
        *answer = reply_cancel;
        return status;
    }
    plat::set_item_text(GrabCRef(window, 0, question_text_id), text);
    dialog_cursor();
    center_the_dialog(window);
    plat::show_dialog(window);

    // Only this exact name gets the three-button question; any other name gets Yes and Cancel.
    const bool three = std::strcmp(window_name, "Yes No Cancel") == 0;
    plat::AlertRequest request;
    request.kind = plat::AlertKind::caution;
    request.text = text;
    // The button order matches `commands` below, so button n posts commands[n - 1]: 3 is No.
    request.buttons = three ? std::vector<std::string>{"Yes", "Cancel", "No"}
                            : std::vector<std::string>{"Yes", "Cancel"};
    request.default_item = 1;
    request.cancel_item = 2;
    request.window = window;
    const int pressed = plat::ask(request);
    static constexpr std::uint32_t commands[] = {cmd_yes, cmd_cancel, cmd_no};
    // A result outside the buttons posts no command.
    if (pressed >= 1 && pressed <= static_cast<int>(request.buttons.size()))
        plat::post_command(window, commands[pressed - 1]);

    // The window's commands arrive as event records; the handler ends the loop.
    RunAppModalLoopForWindow(window, YesNoCancelEventHandlerProc);
    // Disposes of the window only if the handler has not already done so.
    if (plat::dialog_alive(window)) plat::dispose_dialog(window);
    *answer = retValue;
    return 0;
}

int ShowYesNoCancelWindow(const std::string& text, std::int16_t* answer) {
    return CreateMyWindow(text, answer, "Yes No Cancel");
}

int ShowYesCancelWindow(const std::string& text, std::int16_t* answer) {
    return CreateMyWindow(text, answer, "Yes Cancel");
}

int ShowLocalYesNoCancelWindow(int table, int index, std::int16_t* answer) {
    return ShowYesNoCancelWindow(GetMyLocalCFString(table, index), answer);
}

int ShowLocalYesCancelWindow(int table, int index, std::int16_t* answer) {
    return ShowYesCancelWindow(GetMyLocalCFString(table, index), answer);
}

}  // namespace drav
