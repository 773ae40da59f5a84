// What every test executable shares: scripted answers to alerts and a way
// to run code that may end the program.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/answerer.h"

namespace drav::test {

// Answers alerts from a script. An alert nobody expected fails the test.
class ScriptedAnswerer final : public plat::Answerer {
public:
    // The next alert must contain `text` (UTF-8; empty matches any) and is
    // answered with `item`. Item 0 leaves a question that has its own window
    // to the session's script (Session::press, hit).
    void expect(std::string text, int item = 1);
    // The same, and `check` runs while the alert or question is on screen
    // (its window, when it has one, is request.window).
    void expect(std::string text, int item, std::function<void(const plat::AlertRequest&)> check);
    int answer(const plat::AlertRequest& request) override;
    // True when every expected alert has been shown; one that never came
    // fails the test when it ends.
    bool done() const { return script_.empty(); }
    std::size_t pending() const { return script_.size(); }
    std::string next_expected() const { return script_.empty() ? std::string() : script_.front().text; }
    const std::vector<std::string>& shown() const { return shown_; }
    void reset();

private:
    struct Step {
        std::string text;
        int item;
        std::function<void(const plat::AlertRequest&)> check;
    };
    std::deque<Step> script_;
    std::vector<std::string> shown_;
    int unexpected_ = 0;
};

ScriptedAnswerer& answers();

// Why the alert's window does not show its whole text: its text item,
// wrapped at its width in its font, is too short for it, or the items below
// it or the window's bottom cut it. Empty when it shows whole (or has no
// window of its own).
std::string alert_text_cut(const plat::AlertRequest& request);

// Runs f; the exit status when it ended the program, nothing when it returned.
// After a kill-style exit the files are those of the kill, as with a run.
std::optional<int> exit_status_of(const std::function<void()>& f);

// A killed process writes nothing more; the test's exit unwinds through the
// run (destructors, a window closing that redraws through the pump). So at
// plat::exit_process the scratch folder's files are taken as they are, and
// once the exit is caught whatever the unwinding wrote, renamed or removed
// there is undone. Nothing happens when no exit was taken since.
void keep_files_at_kill();
void put_back_files_at_kill();

// This test process's own temporary folder (HOME points into it).
std::filesystem::path scratch_dir();
// Empties it again (preferences, the data folder, home), as a test that
// has the process to itself finds it.
void clear_scratch_dir();

}  // namespace drav::test
