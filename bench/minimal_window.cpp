// The yardstick for start-up: the least a Qt Widgets program does to show a
// window of the screen's size with a menu bar. At its first idle pass after
// the window was painted it writes one byte to the descriptor named by
// DRAV_BENCH_READY_FD and ends.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>
#include <unistd.h>

namespace {

bool g_painted = false;

class Content final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { g_painted = true; }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* fd = std::getenv("DRAV_BENCH_READY_FD");
    const int ready = fd ? std::atoi(fd) : -1;
    QWidget top;
    auto* layout = new QVBoxLayout(&top);
    layout->setContentsMargins(0, 0, 0, 0);
    // A bar the size of the program's: eleven menus, 88 items, most with a
    // key equivalent.
    auto* bar = new QMenuBar(&top);
    for (int m = 0; m < 11; ++m) {
        QMenu* menu = bar->addMenu(QStringLiteral("Menu %1").arg(m + 1));
        for (int i = 0; i < 8; ++i) {
            QAction* a = menu->addAction(QStringLiteral("Item %1.%2").arg(m + 1).arg(i + 1));
            if ((m * 8 + i) % 3 != 2) a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_A + (m * 8 + i) % 26)));
        }
    }
    layout->setMenuBar(bar);
    layout->addWidget(new Content(&top));
    top.resize(QGuiApplication::primaryScreen()->availableGeometry().size());
    top.show();
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [ready] {
        // Emitted as each pass of the loop begins, before it handles anything.
        if (!g_painted) return;
        const char byte = 1;
        if (ready >= 0 && ::write(ready, &byte, 1) != 1) ::_exit(2);
        ::_exit(0);
    });
    return app.exec();
}
