// The modal dialogs of the tool modules: a question with a typed answer, a
// message, two debugging views, and the filter every module dialog runs
// with. Texts are NUL-terminated Mac Roman in 256-byte buffers.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/common/dialog_helpers.h"
#include "platform/ui/events.h"

namespace drav {

constexpr int ask_dialog_id = 780;
constexpr int message_dialog_id = 850;

// 1 after OK, 0 after Cancel; text holds the field's contents either way.
std::int16_t ask(const char* prompt, char* text);
// The same refusing an answer longer than max characters (0: any) with the
// program's alert, the dialog left open for another.
std::int16_t ask_at_most(const char* prompt, char* text, int max);
// Localized string (table, index) in the message dialog, centred.
void errorMsg(std::int16_t table, std::int16_t index);
// The same where the layout placed it.
void errorMsg1(std::int16_t table, std::int16_t index);
// Localized string (table, index) with ^0 made the count n.
std::string counted_text(std::int16_t table, std::int16_t index, int n);
void debugInt(const char* prompt, std::int32_t value);
void debugReal(const char* prompt, double value);

// Return and Enter press item 1 with a short flash (a greyed item 1 takes them
// and does nothing); Escape does nothing; key combinations with the command
// key, and everything else, pass on.
bool apiDlgFilter(DialogPtr dialog, plat::EventRecord* event, std::int16_t* item);

// A module dialog of this layout with OK as item 1 and Cancel as item 2,
// centred and shown; null when the layout is missing (already reported).
DialogPtr open_module_dialog(int id);
// The next item hit, through apiDlgFilter; Cancel when the dialog is gone.
std::int16_t next_item(DialogPtr dialog);
// Everything the dialog shows drawn again, highlights and all inversions gone.
void redraw_dialog(DialogPtr dialog);

}  // namespace drav
