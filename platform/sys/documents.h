// Opening documents with the desktop's program, only for document types.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace sys {

// The extensions (lower case, without dot) that OpenDocument hands to the desktop. No
// executables, scripts, launchers or macro-enabled office files.
const QStringList& DocumentExtensions();

// Whether the file name has one of those extensions (ignoring case).
bool IsDocumentType(const QString& path);

// Opens an existing document with the desktop's program. Refused, with a message for the user:
//   another type   "Dit type bestand kan niet worden geopend: " + ".ext" (empty without one);
//                  also when a symbolic link points at a file of another type
//   missing file   "Het bestand bestaat niet: " + path
//   desktop fails  "Het bestand kan niet worden geopend: " + path
bool OpenDocument(const QString& path, QString* error = nullptr);

// Test hook: receives the file URL instead of the desktop; returns whether it "opened".
// An empty function restores the desktop (QDesktopServices::openUrl).
using DocumentOpener = std::function<bool(const QUrl& url)>;
void SetDocumentOpener(DocumentOpener opener);

}  // namespace sys
