/*
 * Answers each file dialog with the front of a queue of expected open, typed, save and cancel
 * steps, checking the dialog's kind and running the step's check first. An opened file must pass
 * the request's filter unless its name was typed. An unexpected dialog fails the test and gets an
 * empty reply, and the third one ends the process. file_dialogs installs its one static script as
 * the answerer on every call.
 */
#include "tests/support/file_dialog_script.h"

#include <gtest/gtest.h>

#include "platform/core/process.h"

namespace drav::test {

void ScriptedFileDialogs::expect_open(std::filesystem::path file, Check check) {
    script_.push_back({false, false, false, std::move(file), std::move(check)});
}

void ScriptedFileDialogs::expect_typed(std::filesystem::path file) {
    script_.push_back({false, false, true, std::move(file), nullptr});
}

void ScriptedFileDialogs::expect_save(std::filesystem::path file, Check check) {
    script_.push_back({true, false, false, std::move(file), std::move(check)});
}

void ScriptedFileDialogs::expect_cancel(bool save, Check check) {
    script_.push_back({save, true, false, {}, std::move(check)});
}

plat::FileDialogReply ScriptedFileDialogs::answer(const plat::FileDialogRequest& request) {
    for (;;) {
        if (script_.empty()) {
            ADD_FAILURE() << "unexpected file dialog: " << request.title;
            // A cancelled dialog the program asks again for would loop: the
            // test has failed, so the program ends.
            if (++unexpected_ >= 3) plat::exit_process(98);
            return {};
        }
        Step s = script_.front();
        script_.pop_front();
        EXPECT_EQ(s.save, request.save) << "a " << (request.save ? "save" : "open") << " dialog came: " << request.title;
        if (s.check) s.check(request);
        if (s.cancel) return {};
        // A person picks only what the dialog lists.
        if (!request.save && !s.typed && request.filter && !request.filter(s.file)) {
            ADD_FAILURE() << "the open dialog does not offer " << s.file;
            return {};
        }
        // A save name the accept hook refuses leaves the dialog up, so the loop answers it again
        // with the next queued step.
        if (request.save && request.accept && !request.accept(s.file)) continue;
        return {true, s.file};
    }
}

void ScriptedFileDialogs::reset() {
    script_.clear();
    unexpected_ = 0;
}

ScriptedFileDialogs& file_dialogs() {
    static ScriptedFileDialogs script;
    plat::set_file_dialog_answerer(&script);
    return script;
}

}  // namespace drav::test
