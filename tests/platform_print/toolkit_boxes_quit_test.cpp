// A quit signal that comes while one of the toolkit's own boxes runs a loop of
// its own ends that loop and the dialog around it, unanswered.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/print/print_session.h"
#include "platform/ui/events.h"
#include "platform/ui/file_dialogs.h"
#include "tests/support/harness.h"

using namespace plat;

namespace {

template <class T>
T* shown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) return d;
    return nullptr;
}

bool box_open() { return shown<QMessageBox>() || shown<QColorDialog>(); }

// Runs `call` while a timer, at every pass of whichever loop runs, takes the
// next of `steps` (each done when it returns true), then sends `signal` once
// a box of the toolkit's own is open. Whatever is still open many passes
// later is closed by hand, so that a failing test ends: `stuck` says so.
struct Driver {
    std::vector<std::function<bool()>> steps;
    int signal = SIGTERM;
    bool sent = false, stuck = false;

    void run(const std::function<void()>& call) {
        int passes = 0;
        std::size_t next = 0;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (++passes > 1000000) {
                stuck = true;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<QDialog*>(w); box && box->isVisible()) box->done(0);
            } else if (next < steps.size()) {
                if (steps[next]()) ++next;
            } else if (!sent && box_open()) {
                sent = true;
                std::raise(signal);
            }
        });
        timer.start();
        call();
        timer.stop();
    }
};

// The toolkit's file dialog for `request`, driven by `d` alone: its reply,
// once the signal was sent and no box stayed open.
FileDialogReply driven_file_dialog(Driver& d, const FileDialogRequest& request) {
    FileDialogReply reply;
    reply.accepted = true;
    d.run([&] { reply = run_file_dialog(request); });
    EXPECT_TRUE(d.sent);
    EXPECT_FALSE(d.stuck);
    return reply;
}

class ToolkitBoxes : public testing::Test {
protected:
    void SetUp() override {
        int argc = 1;
        static char name[] = "dravelin";
        char* argv[] = {name, nullptr};
        ASSERT_TRUE(init_application(argc, argv));
        install_termination_handlers();
        answer_dialogs_offscreen(true);
        set_file_dialog_answerer(nullptr);
        set_print_answerer(nullptr);
        folder = drav::test::scratch_dir() / "Boxes";
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        answer_dialogs_offscreen(false);
        clear_termination_request();
    }
    std::filesystem::path folder;
};

}  // namespace

// File > Open…, a name typed that is not there, Enter: the toolkit's "not
// found" box. The open ends unanswered.
TEST_F(ToolkitBoxes, TheFileDialogsNotFoundBoxEndsOnSigterm) {
    Driver d;
    d.signal = SIGTERM;
    d.steps = {[] {
        auto* dialog = shown<QFileDialog>();
        auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name) return false;
        name->setText(QStringLiteral("nothere.drw"));
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        return true;
    }};
    FileDialogRequest r;
    r.title = "Open";
    r.folder = folder;
    EXPECT_FALSE(driven_file_dialog(d, r).accepted);
    EXPECT_TRUE(termination_requested());
}

// The file dialog's Delete asks first; the signal answers No: the file stays.
TEST_F(ToolkitBoxes, TheFileDialogsDeleteQuestionEndsOnSighupAndDeletesNothing) {
    const std::filesystem::path kept = folder / "Kept plan.drw";
    std::ofstream(kept) << "x";
    Driver d;
    d.signal = SIGHUP;
    d.steps = {[kept] {
        auto* dialog = shown<QFileDialog>();
        auto* list = dialog ? dialog->findChild<QAbstractItemView*>(QStringLiteral("listView")) : nullptr;
        auto* del = dialog ? dialog->findChild<QAction*>(QStringLiteral("qt_delete_action")) : nullptr;
        auto* files = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
        if (!list || !del || !files || !list->selectionModel()) return false;
        // The file, once the dialog's folder was read, chosen in the list.
        const QModelIndex file = files->index(QString::fromStdString(kept.string()));
        if (!file.isValid()) return false;
        list->selectionModel()->select(file, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // As the list's menu offers it for a file that may be deleted.
        del->setEnabled(true);
        QMetaObject::invokeMethod(del, &QAction::trigger, Qt::QueuedConnection);
        return true;
    }};
    FileDialogRequest r;
    r.title = "Save";
    r.save = true;
    r.folder = folder;
    r.name = "Kept plan.drw";
    EXPECT_FALSE(driven_file_dialog(d, r).accepted);
    EXPECT_TRUE(std::filesystem::exists(kept));
}

// A box the print dialog opens over itself (its printer properties are one).
TEST_F(ToolkitBoxes, ABoxOverThePrintDialogEndsOnSigint) {
    Driver d;
    d.signal = SIGINT;
    d.steps = {[] {
        auto* dialog = shown<QPrintDialog>();
        if (!dialog) return false;
        QTimer::singleShot(0, dialog, [dialog] {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Printer Properties"), QStringLiteral("Paper"),
                            QMessageBox::Ok | QMessageBox::Cancel, dialog);
            box.exec();
        });
        return true;
    }};
    PrintReply reply;
    reply.accepted = true;
    d.run([&] {
        PrintRequest r;
        r.document = "Plan";
        r.file = folder / "Plan.pdf";
        reply = run_print_dialog(r);
    });
    EXPECT_TRUE(d.sent);
    EXPECT_FALSE(d.stuck);
    EXPECT_FALSE(reply.accepted);
}

// Any exec of the toolkit's: the colour chooser returns no colour.
TEST_F(ToolkitBoxes, TheColourChooserEndsOnSigterm) {
    Driver d;
    d.signal = SIGTERM;
    QColor chosen = Qt::red;
    d.run([&] { chosen = QColorDialog::getColor(Qt::red, nullptr, QStringLiteral("Colour")); });
    EXPECT_TRUE(d.sent);
    EXPECT_FALSE(d.stuck);
    EXPECT_FALSE(chosen.isValid());
}

// A box opened after the signal came ends at once too, answered No.
TEST_F(ToolkitBoxes, ABoxOpenedAfterTheSignalEndsAtOnce) {
    std::raise(SIGTERM);
    Driver d;
    d.sent = true;
    int answer = 0;
    d.run([&] {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Dravelin"), QStringLiteral("Replace?"),
                        QMessageBox::Yes | QMessageBox::No);
        answer = box.exec();
    });
    EXPECT_FALSE(d.stuck);
    EXPECT_EQ(answer, QMessageBox::No);
}
