// The two question windows: "Yes No Cancel" and "Yes Cancel" of nib "drav".
// Answers are the codes of base/questions.h.
#pragma once

#include <cstdint>
#include <string>

#include "base/questions.h"
#include "dialogs/common/dialog_helpers.h"

namespace drav {

// The answer of the last question window.
extern std::int16_t retValue;

// 0 and the answer in *answer; the window's failing status otherwise, and
// then the answer is Cancel, so nothing destructive follows.
int ShowLocalYesNoCancelWindow(int table, int index, std::int16_t* answer);
int ShowLocalYesCancelWindow(int table, int index, std::int16_t* answer);
// The question as UTF-8 text.
int ShowYesNoCancelWindow(const std::string& text, std::int16_t* answer);
int ShowYesCancelWindow(const std::string& text, std::int16_t* answer);
int CreateMyWindow(const std::string& text, std::int16_t* answer, const char* window_name);
// The windows' command handler: true when it took the command (and closed
// the window).
bool YesNoCancelEventHandlerProc(DialogPtr window, std::uint32_t command);

}  // namespace drav
