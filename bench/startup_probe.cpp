// The program as ./run.sh starts it, stopped once it shows what it was asked
// to: when the event loop is first about to sleep after the main window's
// content was painted (and, given a drawing, after that drawing was opened
// and painted with nothing left to redraw), it writes one byte to the
// descriptor named by DRAV_BENCH_READY_FD and ends at once, so the parent
// measures the start-up alone (time to the byte, peak resident size at the
// exit). The yardstick, minimal_window, ends the same way.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "base/idle.h"
#include "files/recovery.h"
#include "platform/ui/windows.h"
#include "platform/ui/windows_qt.h"
#include "shell/program.h"

namespace {

int g_ready = -1;
std::string g_drawing;  // the name of the drawing asked for, or empty
bool g_painted = false;

plat::Window* main_window() {
    for (plat::Window* w : plat::window_list())
        if (plat::window_is_main(w)) return w;
    return nullptr;
}

// The drawing asked for is open: the main window bears its name.
bool drawing_open(plat::Window* w) { return g_drawing.empty() || plat::window_title(w) == g_drawing; }

// The main window shows what was asked: the drawing asked for open (its
// name is given once it is drawn) and nothing left to redraw.
bool showing(plat::Window* w) { return w && drawing_open(w) && !plat::window_has_invalid(w); }

class PaintWatch final : public QObject {
protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() == QEvent::Paint && !g_painted) {
            plat::Window* w = main_window();
            g_painted = w && obj == plat::content_widget(w) && showing(w);
        }
        return false;
    }
};

// As the event loop is about to sleep.
void about_to_sleep() {
    if (!g_painted || !drav::getidle() || !showing(main_window())) return;
    const char byte = 1;
    if (g_ready >= 0 && ::write(g_ready, &byte, 1) != 1) ::_exit(2);
    // Ended as a person ends it, untimed: a session left running would have
    // the next start recover its workfile.
    drav::note_session_ended();
    ::_exit(0);
}

// Set as the toolkit's application is made, before anything is shown.
void watch() {
    static PaintWatch paints;
    QCoreApplication::instance()->installEventFilter(&paints);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, about_to_sleep);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(watch)

int main(int argc, char** argv) {
    const char* fd = std::getenv("DRAV_BENCH_READY_FD");
    g_ready = fd ? std::atoi(fd) : -1;
    if (argc > 1) g_drawing = std::filesystem::path(argv[1]).filename().string();
    return drav::run_program(argc, argv);
}
