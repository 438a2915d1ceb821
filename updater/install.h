// The update mode's work: check the update folder against its signed manifest, replace the
// program folder's files as a whole, and start the program.
//
// The update mode verifies the update folder against its signed manifest, ends this folder's
// program, replaces the set and restarts. It refuses a set whose manifest version is older than the
// program file in place unless the program asked for exactly that version ("update/.requested-
// version", removed after the run), with a Dutch notice and a line in the local log. The updater
// links only the platform library and builds into itself the installation settings, the
// central-account-database connection with the file-server settings (meta_connection) and the
// reader of a program file's version marker (com_proc_version). Its tests (updater_tests) include
// the whole-program update run with the built orvat: the release laid out by scripts/sign-update
// release (docs/release.md), the housekeeping fetching the updater from common/, the set of two
// files installed.
#pragma once

#include "platform/sys/replace_files.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace updater {

// Why an update was refused or rolled back: what() in English, for the local log; Cause() the
// Dutch notice for the user when it says more than the general one.
class RefusedUpdate : public std::runtime_error {
public:
    explicit RefusedUpdate(const QString& message, const QString& cause = {})
        : std::runtime_error(message.toStdString()), cause_(cause) {}
    QString Message() const { return QString::fromStdString(what()); }
    QString Cause() const { return cause_; }

private:
    QString cause_;
};

// The manifest and its detached signature in the update folder.
inline QString ManifestName() { return QStringLiteral("manifest"); }
inline QString SignatureName() { return QStringLiteral("manifest.sig"); }
// The version the program asked for ("major.minor.release"), which it writes into the update
// folder before it hands over; hidden, so it is never taken for a file of the set.
inline QString RequestName() { return QStringLiteral(".requested-version"); }
// The version the customer database asked for at the program's last start, which the program
// notes in the update folder; hidden like the request. The reinstall reads it.
inline QString DatabaseVersionName() { return QStringLiteral(".database-version"); }
// An older set is installed only when it is exactly the version asked for: a signed old release
// must not replace a newer installation on its own. Throws RefusedUpdate (with
// OlderVersionText as its cause) when offered is older than installed (none, or 0.0.0: any
// version) and requested is another version, or when offered is no version.
void RefuseUnaskedDowngrade(const QString& offered, const QList<int>& installed, const QString& requested);
// The Dutch notice of an update older than the installed version that nobody asked for.
QString OlderVersionText(const QString& offered, const QString& installed);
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
    // Major, minor and release of the program in place; none (or all 0) when it has no version.
    QList<int> installedVersion;
    // The version the program asked for (RequestName()); empty when it asked for none.
    QString requestedVersion;
};

// Plain, visible files of the update folder (no folders, no hidden files).
QStringList UpdateFiles(const QString& updateFolder);

// Verifies the whole update against its signed manifest and installs the files it names, the
// program file last; afterwards the installed files except the program file, and the manifest,
// leave the update folder. Returns the names installed; none when the update folder has no
// files. Throws RefusedUpdate, with every file of the program folder as it was, when the update
// is not signed by the key, is of a version older than the installed one that was not asked for
// exactly, names a file that must not be replaced, misses a file, or a file
// differs from the manifest, or when the replacement failed and was rolled back.
QStringList InstallUpdate(const InstallRequest& request);

// Appends a line to the local log "orvat_log.txt" of the program folder, in the program's format.
void LocalLog(const QString& programFolder, const QString& text);

}  // namespace updater
