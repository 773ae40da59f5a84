// The save-changes questions as the floors below the shell ask them; the
// shell installs its question windows at start-up.
#pragma once

#include <cstdint>
#include <string>

namespace drav {

constexpr std::int16_t reply_yes = 1, reply_cancel = 2, reply_no = 3;

struct QuestionHooks {
    int (*yes_no_cancel)(int table, int index, std::int16_t* answer) = nullptr;
    int (*yes_cancel)(int table, int index, std::int16_t* answer) = nullptr;
    // The same question as its UTF-8 text, for one that names a file.
    int (*yes_cancel_text)(const std::string& text, std::int16_t* answer) = nullptr;
};
// Gives back the hooks it replaces, so a stand-in can put them back.
QuestionHooks set_question_hooks(const QuestionHooks& hooks);

// The answer (1 yes, 2 cancel, 3 no); Cancel when no window could ask.
std::int16_t ask_yes_no_cancel(int table, int index);
std::int16_t ask_yes_cancel(int table, int index);
std::int16_t ask_yes_cancel_text(const std::string& text);

}  // namespace drav
