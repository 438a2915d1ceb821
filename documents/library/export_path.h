// The local target of a document exported to a folder the user chose: a safe base name inside
// that folder, made unique, shared by every export of documents.
#pragma once

#include <QString>

namespace docexport {

// The base name of DocName fit for a local file: only its last path part, no control or
// reserved characters, no leading dots; "document" when nothing is left.
QString SafeName(const QString& DocName);
// Folder + the safe name, made unique; "" when the folder does not exist or the result would
// not lie inside it.
QString TargetPath(const QString& Folder, const QString& DocName);

}  // namespace docexport
