#include "platform/ui/file_dialogs.h"
#include "platform/ui/file_dialogs_qt.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QStandardPaths>
#include <QFileSystemModel>
#include <cstdio>
#include <system_error>

#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/windows_qt.h"

namespace plat {

namespace {

// Hides the files the request does not offer.
class OfferedFiles final : public QSortFilterProxyModel {
public:
    OfferedFiles(std::function<bool(const std::filesystem::path&)> f, QObject* parent)
        : QSortFilterProxyModel(parent), filter_(std::move(f)) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!fs || !filter_) return true;
        const QModelIndex i = fs->index(row, 0, parent);
        if (fs->isDir(i)) return true;
        return filter_(std::filesystem::path(fs->filePath(i).toStdString()));
    }

private:
    std::function<bool(const std::filesystem::path&)> filter_;
};

// A path as the toolkit's text holds it.
QString path_text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// The file the dialog of `r` gave back as `selected`.
std::filesystem::path chosen_file(const FileDialogRequest& r, const QString& selected) {
    if (r.save && !r.name.empty()) {
        // The toolkit holds names as text: bytes that are no UTF-8 come back
        // as U+FFFD, so the proposal kept is told by its text.
        const QFileInfo kept(selected), proposed(QDir(path_text(r.folder)).absoluteFilePath(path_text(r.name)));
        if (QDir::cleanPath(kept.absoluteFilePath()) == QDir::cleanPath(proposed.absoluteFilePath()))
            return r.folder.empty() ? std::filesystem::path(r.name) : r.folder / r.name;
    }
    return std::filesystem::path(selected.toStdString());
}

}  // namespace

bool place_option_area(QFileDialog& dialog, QWidget* area) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!area || !grid) return false;
    area->setParent(&dialog);
    // The area keeps the height its layout asks for, under the file list.
    if (area->layout()) area->layout()->activate();
    area->setMinimumHeight(area->sizeHint().height());
    grid->addWidget(area, grid->rowCount(), 0, 1, grid->columnCount());
    area->show();
    return true;
}

namespace {

// A person answers in the toolkit's own file dialog, shown while the
// program's event queue runs; nothing here waits where no person can see it.
class PersonFileDialog final : public FileDialogAnswerer {
public:
    FileDialogReply answer(const FileDialogRequest& r) override {
        FileDialogReply reply;
        if (!person_can_answer()) {
            std::fprintf(stderr, "Dravelin: %s (no display: cancelled)\n", r.title.c_str());
            return reply;
        }
        QFileDialog dialog(nullptr, QString::fromStdString(r.title));
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(r.choose_folder ? QFileDialog::Directory : r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (r.choose_folder) dialog.setOption(QFileDialog::ShowDirsOnly, true);
        // The toolkit's own question would run a loop of its own that the
        // end of the session cannot reach: the caller asks in its `accept`.
        if (r.save) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        if (!r.folder.empty()) dialog.setDirectory(path_text(r.folder));
        if (r.save && !r.name.empty()) dialog.selectFile(path_text(r.name));
        if (!r.save && r.filter) dialog.setProxyModel(new OfferedFiles(r.filter, &dialog));
        // The sizes, kinds and dates show whole; the names take the rest.
        if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
            for (int c = 1; c < list->header()->count(); ++c)
                list->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        QWidget* area = r.options ? dialog_widget(r.options) : nullptr;
        if (area && !place_option_area(dialog, area)) area = nullptr;
        dialog.setWindowModality(Qt::ApplicationModal);
        for (;;) {
            bool done = false;
            int result = 0;
            QObject::connect(&dialog, &QDialog::finished, [&](int code) {
                done = true;
                result = code;
            });
            dialog.open();
            while (!done) {
                if (termination_requested()) {
                    dialog.reject();
                    break;
                }
                // The option area's check boxes and pop-ups change as they
                // are clicked; menus and the program's windows wait.
                EventRecord none;
                wait_next_event(0, &none, 2);
            }
            QObject::disconnect(&dialog, &QDialog::finished, nullptr, nullptr);
            if (!done || result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) break;
            const std::filesystem::path chosen = chosen_file(r, dialog.selectedFiles().first());
            if (r.save && r.accept && !r.accept(chosen)) continue;
            reply.accepted = true;
            reply.file = chosen;
            break;
        }
        if (area) {
            area->hide();
            area->setParent(nullptr);
        }
        return reply;
    }
};

PersonFileDialog g_person;
FileDialogAnswerer* g_current = nullptr;
bool g_answered_offscreen = false;

}  // namespace

std::filesystem::path documents_folder() {
    const std::filesystem::path documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    std::error_code error;
    if (!documents.empty() && std::filesystem::is_directory(documents, error)) return documents;
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString();
}

FileDialogReply run_file_dialog(const FileDialogRequest& request) {
    return current_file_dialog_answerer()->answer(request);
}

void set_file_dialog_answerer(FileDialogAnswerer* a) { g_current = a; }

bool person_can_answer() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           (g_answered_offscreen || QGuiApplication::platformName() != QLatin1String("offscreen"));
}

void answer_dialogs_offscreen(bool on) { g_answered_offscreen = on; }

FileDialogAnswerer* current_file_dialog_answerer() { return g_current ? g_current : &g_person; }

}  // namespace plat
