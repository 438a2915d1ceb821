// The update mode's work: check the update folder against its signed manifest, replace the
// program folder's files as a whole, and start the program.
#pragma once

#include "platform/sys/replace_files.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace updater {

// Why an update was refused or rolled back (English, for the local log).
class RefusedUpdate : public std::runtime_error {
public:
    explicit RefusedUpdate(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// The manifest and its detached signature in the update folder.
inline QString ManifestName() { return QStringLiteral("manifest"); }
inline QString SignatureName() { return QStringLiteral("manifest.sig"); }
// The journal of a replacement in progress: in the program folder's "update/".
QString JournalFile(const QString& programFolder);

// Names that hold this installation's own data and are never replaced: the installation
// settings file, the certificates folder, stored host keys, the local log and the update folder.
bool IsInstallationData(const QString& name);

// A name the updater may install or start: bare (no folder, not hidden) and no installation data.
bool IsInstallableName(const QString& name);

struct InstallRequest {
    QString programFolder;  // ends with "/"
    QString updateFolder;   // ends with "/" (or "\")
    QString programName;    // bare file name
    QString publicKey;      // the installation's update key
    sys::ReplaceStepHook step;
};

// Plain, visible files of the update folder (no folders, no hidden files).
QStringList UpdateFiles(const QString& updateFolder);

// Verifies the whole update against its signed manifest and installs the files it names, the
// program file last; afterwards the installed files except the program file, and the manifest,
// leave the update folder. Returns the names installed; none when the update folder has no
// files. Throws RefusedUpdate, with every file of the program folder as it was, when the update
// is not signed by the key, names a file that must not be replaced, misses a file, or a file
// differs from the manifest, or when the replacement failed and was rolled back.
QStringList InstallUpdate(const InstallRequest& request);

// Appends a line to the local log "orvat_log.txt" of the program folder, in the program's format.
void LocalLog(const QString& programFolder, const QString& text);

}  // namespace updater
