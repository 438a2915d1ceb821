// The update mode's checks and the replacement of the program folder's files.
#include "updater/install.h"

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/manifest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace updater {

namespace {

// Replaces files in the program folder from an update folder, but only after the whole set has
// been checked. InstallUpdate reads the signed manifest, compares versions, checks the names and
// then the files, and hands the list to sys::ReplaceFiles with a journal to work from. A refusal
// leaves as RefusedUpdate, while an empty result means that nothing was installed. Folder paths
// get their closing slash first, because file names are simply appended to them.
QString Slash(QString folder) {
    if (folder.endsWith(u'\\')) folder.chop(1);
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

// The first three numbers of a dotted version; empty when it is no version.
QList<int> Numbers(const QString& version) {
    const QStringList parts = version.trimmed().split(u'.');
    if (parts.size() < 3) return {};
    QList<int> numbers;
    for (qsizetype i = 0; i < 3; ++i) {
        bool ok = false;
        const int n = parts[i].toInt(&ok);
        if (!ok || n < 0) return {};
        numbers << n;
    }
    return numbers;
}

QString Dotted(const QList<int>& numbers) {
    QStringList parts;
    for (int n : numbers.mid(0, 3)) parts << QString::number(n);
    return parts.join(u'.');
}

}  // namespace

void RefuseUnaskedDowngrade(const QString& offered, const QList<int>& installedIn, const QString& requested) {
    const QList<int> installed = installedIn.mid(0, 3), numbers = Numbers(offered);
    // Fewer than three numbers, or 0.0.0, means there is no installed version to compare with.
    if (installed.size() < 3 || installed == QList<int>{0, 0, 0}) return;
    // Must come before the comparison: an unreadable request also gives an empty list, which would
    // equal an empty offer and pass as asked for.
    if (numbers.isEmpty()) throw RefusedUpdate("the manifest's version is no version: " + offered);
    // Lists compare number by number, so 4.10.0 is newer than 4.9.0, which a text comparison would
    // turn round.
    if (!(numbers < installed) || Numbers(requested) == numbers) return;
    throw RefusedUpdate("version " + offered + " is older than the installed " + Dotted(installed) +
                            " and was not asked for",
                        OlderVersionText(offered, Dotted(installed)));
}

QString OlderVersionText(const QString& offered, const QString& installed) {
    return QStringLiteral("De update is niet geïnstalleerd: versie %1 is ouder dan de geïnstalleerde versie %2 en "
                          "daar is niet om gevraagd. De huidige versie wordt gestart.")
        .arg(offered, installed);
}

// The journal lies in the update folder, a name that IsInstallationData keeps from being replaced.
QString JournalFile(const QString& programFolder) {
    return Slash(programFolder) + QStringLiteral("update/orvat-replace.journal");
}

// Compares in lower case, so another spelling such as ORVAT.INI is held back too. These names
// belong to the installation and an update may not overwrite them.
bool IsInstallationData(const QString& name) {
    const QString n = name.toLower();
    return n == QStringLiteral("orvat.ini") || n == QStringLiteral("certificates") ||
           n == QStringLiteral("orvat_log.txt") || n == QStringLiteral("update") || n.endsWith(QStringLiteral(".key"));
}

bool IsInstallableName(const QString& name) { return crypto::IsBareFileName(name) && !IsInstallationData(name); }

QStringList UpdateFiles(const QString& updateFolder) {
    // Plain files only: folders, hidden files and links stay where they are.
    const QFileInfoList entries = QDir(updateFolder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    QStringList names;
    // The test on the leading dot also covers platforms where such a name does not make a file
    // hidden.
    for (const QFileInfo& e : entries)
        if (!e.isSymLink() && !e.fileName().startsWith(u'.')) names << e.fileName();
    return names;
}

QStringList InstallUpdate(const InstallRequest& r) {
    const QString program = Slash(r.programFolder), update = Slash(r.updateFolder);
    if (!IsInstallableName(r.programName)) throw RefusedUpdate("the program name may not be used: " + r.programName);
    QStringList present = UpdateFiles(update);
    // A journal left in the folder is no update; if it is the only file, there is nothing to
    // install.
    present.removeAll(QFileInfo(JournalFile(program)).fileName());
    if (present.isEmpty()) return {};
    // Comes after the test for an empty folder, so an installation without a key is refused only
    // when update files are waiting.
    if (r.publicKey.trimmed().isEmpty()) throw RefusedUpdate(QStringLiteral("no update key in the installation settings"));

    crypto::Manifest manifest;
    try {
        manifest = crypto::ReadSignedManifest(update + ManifestName(), update + SignatureName(), r.publicKey);
    } catch (const crypto::CryptoError& e) {
        throw RefusedUpdate(e.Message());
    }
    // The version is used only after the manifest's signature has been verified.
    RefuseUnaskedDowngrade(manifest.version, r.installedVersion, r.requestedVersion);
    // Every name first, every file next: nothing is copied before the whole set holds.
    for (const crypto::ManifestEntry& e : manifest.files)
        if (!IsInstallableName(e.name) || e.name == ManifestName() || e.name == SignatureName())
            throw RefusedUpdate("the manifest names a file that may not be replaced: " + e.name);
    QList<sys::ReplaceFile> files;
    const crypto::ManifestEntry* programEntry = nullptr;
    for (const crypto::ManifestEntry& e : manifest.files) {
        try {
            crypto::CheckFile(e, update + e.name);
        } catch (const crypto::CryptoError& error) {
            throw RefusedUpdate(error.Message());
        }
        // The pointer refers into manifest.files, which must stay unchanged until the entry is
        // used below. It stays null when the manifest does not name the program, and the other
        // files are then replaced without it.
        if (e.name == r.programName) programEntry = &e;
        else files << sys::ReplaceFile{update + e.name, e.name};
    }
    // The program file goes last: until it is replaced the old program is whole and starts.
    if (programEntry) files << sys::ReplaceFile{update + programEntry->name, programEntry->name};

    try {
        // When this returns false, the method leaves before the clean-up, so the update files and
        // the manifest remain in place.
        if (!sys::ReplaceFiles(program, files, JournalFile(program), r.step)) return {};
    } catch (const sys::ReplaceError& e) {
        throw RefusedUpdate("the replacement failed and was rolled back: " + e.Message());
    }
    QStringList installed;
    for (const sys::ReplaceFile& f : files) {
        installed << f.name;
        // The update folder's copy of the program file is kept; the other installed files are
        // removed there.
        if (f.name != r.programName) QFile::remove(update + f.name);
    }
    QFile::remove(update + ManifestName());
    QFile::remove(update + SignatureName());
    return installed;
}

// Appends one line; if the log cannot be opened the text is dropped without an error, so logging
// does not stop the caller.
void LocalLog(const QString& programFolder, const QString& text) {
    QFile f(Slash(programFolder) + QStringLiteral("orvat_log.txt"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")) +
                         QStringLiteral(" | User: 0 | Cat: 1 | <orvat_update>: ") + text + QLatin1Char('\n');
    f.write(line.toUtf8());
}

}  // namespace updater
