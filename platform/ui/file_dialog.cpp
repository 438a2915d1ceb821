// File dialogs that open in the user's documents folder.
#include "platform/ui/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace ui {

// Decides where file dialogs open. DialogStart turns the caller's suggestion into a path, using
// DocumentsFolder as the base, and the other functions pass that path to Qt's ready-made dialogs
// or to one the caller built.
QString DocumentsFolder() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty() && QDir().mkpath(docs)) return docs;
    return QDir::homePath();
}

QString DialogStart(const QString& suggested) {
    if (suggested.isEmpty()) return DocumentsFolder();
    if (QDir::isAbsolutePath(suggested)) return suggested;
    return QDir(DocumentsFolder()).filePath(suggested);
}

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& filter, const QString& start) {
    // Qt returns an empty string when the user cancels.
    return QFileDialog::getOpenFileName(parent, caption, DialogStart(start), filter);
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, DialogStart(suggested), filter);
}

// Splits the start path into folder and name: "out/a.txt" opens the folder "out" under the
// documents folder with "a.txt" filled in. An existing folder is opened itself instead of being
// selected as a file name.
void StartInDocuments(QFileDialog& dialog, const QString& suggested) {
    const QString start = DialogStart(suggested);
    const QFileInfo info(start);
    if (suggested.isEmpty() || info.isDir()) {
        dialog.setDirectory(start);
    } else {
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
}

}  // namespace ui
