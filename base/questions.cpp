/*
 * Forwards the save-changes questions to the question windows the shell installs, answering Cancel
 * when a hook is missing or returns non-zero.
 */
#include "base/questions.h"

namespace drav {

namespace {
QuestionHooks g_hooks;

std::int16_t asked(int (*window)(int, int, std::int16_t*), int table, int index) {
    std::int16_t answer = reply_cancel;
    // A non-zero return counts as failure, so Cancel comes back even if the window set answer.
    if (!window || window(table, index, &answer) != 0) return reply_cancel;
    return answer;
}
}  // namespace

// Replaces all hooks at once and returns the old set so a caller can restore it.
QuestionHooks set_question_hooks(const QuestionHooks& hooks) {
    const QuestionHooks was = g_hooks;
    g_hooks = hooks;
    return was;
}

std::int16_t ask_yes_no_cancel(int table, int index) { return asked(g_hooks.yes_no_cancel, table, index); }
std::int16_t ask_yes_cancel(int table, int index) { return asked(g_hooks.yes_cancel, table, index); }

std::int16_t ask_yes_cancel_text(const std::string& text) {
    std::int16_t answer = reply_cancel;
    if (!g_hooks.yes_cancel_text || g_hooks.yes_cancel_text(text, &answer) != 0) return reply_cancel;
    return answer;
}

}  // namespace drav
