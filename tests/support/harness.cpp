/*
 * Keeps the test process's scratch folder path, a snapshot of that folder's files taken at a kill,
 * and one shared ScriptedAnswerer. The answerer pops one step per alert, records every alert's
 * text, and fails the test on a mismatch or an unexpected alert. exit_status_of catches
 * plat::ProgramExit and restores the snapshot that keep_files_at_kill took, so keep has to run
 * first for anything to be put back. alert_text_cut measures an alert's text label against its own
 * size, its window and the other items.
 */
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include "platform/core/process.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/preferences.h"

namespace drav::test {

namespace {
std::filesystem::path g_scratch;

// The scratch folder at the last kill: its folders, and its files' bytes.
struct FilesAtKill {
    std::set<std::filesystem::path> folders;
    std::map<std::filesystem::path, std::string> files;
};
// Empty until keep_files_at_kill runs, and empty again once put_back_files_at_kill consumes it.
std::optional<FilesAtKill> g_at_kill;

std::string bytes_in(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

void ScriptedAnswerer::expect(std::string text, int item) { script_.push_back({std::move(text), item, nullptr}); }

void ScriptedAnswerer::expect(std::string text, int item, std::function<void(const plat::AlertRequest&)> check) {
    script_.push_back({std::move(text), item, std::move(check)});
}

int ScriptedAnswerer::answer(const plat::AlertRequest& request) {
    shown_.push_back(request.text);
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected alert: " << request.text;
        // A question that cancels the quit comes back with every further
        // quit: the test has failed, so the program ends instead of looping.
        if (++unexpected_ >= 3) plat::exit_process(98);
        // With no script left the alert takes its cancel item when it has one (above 0), else its
        // default item.
        return request.cancel_item > 0 ? request.cancel_item : request.default_item;
    }
    Step s = script_.front();
    script_.pop_front();
    // This is a containment test, so an empty expected text is found in every alert.
    EXPECT_NE(request.text.find(s.text), std::string::npos)
        << "alert \"" << request.text << "\" does not contain \"" << s.text << "\"";
    if (s.check) s.check(request);
    return s.item;
}

void ScriptedAnswerer::reset() {
    unexpected_ = 0;
    script_.clear();
    shown_.clear();
}

ScriptedAnswerer& answers() {
    static ScriptedAnswerer a;
    return a;
}

std::string alert_text_cut(const plat::AlertRequest& request) {
    if (!request.window) return {};
    const QLabel* label = nullptr;
    // Items count from 1; when several labels hold the alert's text, the last one wins.
    for (int i = 1; i <= plat::item_count(request.window); ++i)
        if (auto* l = qobject_cast<const QLabel*>(plat::item_widget(plat::dialog_item(request.window, i))))
            if (l->text().toStdString() == request.text) label = l;
    if (!label) return "no text item holds the alert's text";
    // The text is wrapped at the label's width in a very tall box, so need.height() is the height
    // the wrapped text takes.
    const QRect need =
        QFontMetrics(label->font()).boundingRect(QRect(0, 0, label->width(), 100000), Qt::TextWordWrap, label->text());
    if (need.height() > label->height())
        return "its text needs " + std::to_string(need.height()) + " pixels, its item has " +
               std::to_string(label->height());
    const QWidget* top = label->window();
    if (label->mapTo(top, QPoint(0, label->height())).y() > top->height()) return "the window's bottom cuts it";
    for (int i = 1; i <= plat::item_count(request.window); ++i) {
        const QWidget* w = plat::item_widget(plat::dialog_item(request.window, i));
        // Any visible item other than the label whose geometry meets the label's is reported by
        // its item number.
        if (w && w != label && !w->isHidden() && w->geometry().intersects(label->geometry()))
            return "item " + std::to_string(i) + " lies over it";
    }
    return {};
}

std::optional<int> exit_status_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const plat::ProgramExit& e) {
        // The files are restored before the status is returned, so the caller sees them as they
        // stood at the kill.
        put_back_files_at_kill();
        return e.status;
    }
    return std::nullopt;
}

void keep_files_at_kill() {
    namespace fs = std::filesystem;
    FilesAtKill at;
    std::error_code ec;
    // Error codes end the walk early instead of throwing; symlinks are neither recorded nor,
    // later, restored.
    for (fs::recursive_directory_iterator it(g_scratch, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec)) continue;
        if (it->is_directory(ec))
            at.folders.insert(it->path());
        else if (it->is_regular_file(ec))
            at.files[it->path()] = bytes_in(it->path());
    }
    g_at_kill = std::move(at);
}

void put_back_files_at_kill() {
    namespace fs = std::filesystem;
    if (!g_at_kill) return;
    // The snapshot is moved out and reset first, so a second call does nothing until the next
    // snapshot.
    const FilesAtKill at = std::move(*g_at_kill);
    g_at_kill.reset();
    std::error_code ec;
    std::vector<fs::path> made;
    for (fs::recursive_directory_iterator it(g_scratch, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec)) continue;
        const bool folder = it->is_directory(ec);
        // Anything absent from the snapshot was made after it; recursion into a new folder stops,
        // since remove_all takes it whole.
        if (folder ? !at.folders.contains(it->path()) : it->is_regular_file(ec) && !at.files.contains(it->path())) {
            made.push_back(it->path());
            if (folder) it.disable_recursion_pending();
        }
    }
    for (const auto& p : made) fs::remove_all(p, ec);
    // Folders are recreated before files so that each rewritten file's parent exists.
    for (const auto& f : at.folders) fs::create_directories(f, ec);
    for (const auto& [file, bytes] : at.files) {
        // Only files that are missing or whose bytes changed are rewritten.
        if (fs::is_regular_file(file, ec) && bytes_in(file) == bytes) continue;
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

std::filesystem::path scratch_dir() { return g_scratch; }

void clear_scratch_dir() {
    // The open preferences would write themselves back.
    plat::close_prefs();
    // Only the contents of these folders go; the four folders themselves stay.
    for (const char* sub : {"home", "data", "config", "cache"}) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(g_scratch / sub, ec))
            std::filesystem::remove_all(e.path(), ec);
    }
    // Files a test wrote beside those folders go too; the runtime folder stays.
    std::error_code ec;
    std::vector<std::filesystem::path> loose;
    for (const auto& e : std::filesystem::directory_iterator(g_scratch, ec)) {
        const std::string name = e.path().filename().string();
        if (name != "home" && name != "data" && name != "config" && name != "cache" && name != "runtime")
            loose.push_back(e.path());
    }
    for (const auto& p : loose) std::filesystem::remove_all(p, ec);
}

void set_scratch_dir(const std::filesystem::path& p) { g_scratch = p; }

}  // namespace drav::test
