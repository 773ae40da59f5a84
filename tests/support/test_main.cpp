// The one test main: a QApplication on the offscreen platform, a temporary
// HOME and XDG folders for this process, the fake clock, caught exits and
// scripted alerts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/memory.h"
#include "platform/core/process.h"
#include "platform/ui/events.h"
#include "shell/startup.h"
#include "tests/support/between_tests.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

namespace drav::test {
void set_scratch_dir(const std::filesystem::path& p);
}

namespace {

// The seed a shuffled run took (gtest moves on to the next one at its end).
int g_shuffle_seed = 0;
// The process's own preferences folder, which a test may have pointed elsewhere.
std::string g_config_home;

class AnswererReset : public testing::EmptyTestEventListener {
    void OnTestIterationStart(const testing::UnitTest& unit_test, int) override {
        g_shuffle_seed = unit_test.random_seed();
    }
    void OnTestStart(const testing::TestInfo&) override {
        drav::test::answers().reset();
        // A test may have put its own answerer in, or none.
        plat::set_answerer(&drav::test::answers());
        drav::test::file_dialogs().reset();
        // An allocation an earlier test meant to fail but never reached.
        plat::fail_next_allocations(0);
        drav::test::release_earlier_test();
        // The screen size an earlier test chose.
        unsetenv("DRAVELIN_SCREEN");
        // Preferences an earlier test wrote elsewhere (out of range on purpose).
        setenv("XDG_CONFIG_HOME", g_config_home.c_str(), 1);
        // A signal an earlier test sent would end this test's modal loops.
        plat::clear_termination_request();
        // The fake clock at its fixed start, as a new process finds it.
        plat::use_fake_clock(true);
        // The desktop's clipboard is the process's: a new process finds it empty.
        QGuiApplication::clipboard()->clear();
        drav::test::clear_scratch_dir();
        drav::test::start_clean();
        // The mouse moves between tests: a cursor hidden by typing shows again.
        QMouseEvent move(QEvent::MouseMove, QPointF(0, 0), QPointF(0, 0), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &move);
        // The button is up and no input waits, as in a new process: a press
        // an earlier test never let go would hold the next one's drag.
        plat::EventRecord up;
        up.what = plat::mouseUp;
        plat::post_event(up);
        plat::flush_events(plat::everyEvent);
    }
    // Still counted against the test: gtest ends it only after the
    // listeners have heard of its end.
    void OnTestEnd(const testing::TestInfo&) override {
        if (!drav::test::answers().done())
            ADD_FAILURE() << drav::test::answers().pending() << " expected alert(s) never shown, the first: \""
                          << drav::test::answers().next_expected() << "\"";
        if (!drav::test::file_dialogs().done())
            ADD_FAILURE() << drav::test::file_dialogs().pending() << " expected file dialog(s) never shown";
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string tmpl = (std::filesystem::temp_directory_path() / "dravelin-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::filesystem::path scratch = tmpl;
    for (const char* sub : {"home", "data", "config", "cache", "runtime"})
        std::filesystem::create_directories(scratch / sub);
    std::filesystem::permissions(scratch / "runtime", std::filesystem::perms::owner_all);
    setenv("HOME", (scratch / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    g_config_home = (scratch / "config").string();
    setenv("XDG_CONFIG_HOME", g_config_home.c_str(), 1);
    setenv("XDG_CACHE_HOME", (scratch / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (scratch / "runtime").c_str(), 1);
    // No print service: the machine's queues never see a test's job, and
    // its default queue never becomes the print dialog's choice.
    setenv("CUPS_SERVER", (scratch / "runtime" / "no-print-service").c_str(), 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    drav::test::set_scratch_dir(scratch);

    int rc;
    {
        QApplication app(argc, argv);
        // The toolkit takes the desktop's locale; the tests write and read
        // their own expected numbers with the C library, so they keep the C
        // one; they work out paper sizes for the paper a run starts on under
        // C, and expect the system's reasons in its own words, whatever the
        // desktop prints on or speaks. A decimal comma and a locale's paper
        // are tested where a test asks for them (CommaLocale, PaperLocale)
        // and in the comma story.
        for (const int category : {LC_NUMERIC, LC_PAPER, LC_MESSAGES}) std::setlocale(category, "C");
        testing::InitGoogleTest(&argc, argv);
        testing::UnitTest::GetInstance()->listeners().Append(new AnswererReset);
        plat::set_exit_throws(true);
        plat::set_kill_hook(&drav::test::keep_files_at_kill);
        plat::use_fake_clock(true);
        plat::set_answerer(&drav::test::answers());
        // Tests that run no start-up still draw, announce and exit as the program does.
        drav::install_floor_hooks();
        rc = RUN_ALL_TESTS();
        // A shuffled run names its order, so that a failure can be run again in it.
        if (GTEST_FLAG_GET(shuffle))
            std::printf("%s in the order of --gtest_shuffle --gtest_random_seed=%d\n", rc ? "FAILED" : "Passed",
                        g_shuffle_seed);
        plat::set_answerer(nullptr);
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return rc;
}
