// File dialogs of the program: they open in the user's documents folder unless told otherwise.
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace ui {

// The user's documents folder (made when missing), else the home folder. Never the program's
// installation folder or the working folder.
QString DocumentsFolder();
// Where a dialog starts: an absolute path as it is, a bare or relative file name placed in the
// documents folder, nothing at all the documents folder itself.
QString DialogStart(const QString& suggested);

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& filter = {},
                        const QString& start = {});
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& suggested = {},
                        const QString& filter = {});
// For a dialog object the caller sets up itself.
void StartInDocuments(QFileDialog& dialog, const QString& suggested = {});

}  // namespace ui
