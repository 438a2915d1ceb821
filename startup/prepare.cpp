// TFPrepare: start-up housekeeping of the program folder.
#include "startup/prepare.h"

#include "core/procs/com_proc.h"
#include "core/ui/console.h"
#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/install_settings.h"
#include "core/data/sftp_unit.h"
#include "platform/crypto/manifest.h"
#include "platform/sys/replace_files.h"
#include "startup/update.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

TFPrepare* FPrepare = nullptr;

namespace {

const QChar kCr(13);
constexpr qint64 kMaxKeyFile = 16 * 1024;

// Puts from in place of to in one step, so to is never missing or half written.
bool RenameOver(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool PreparePathTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A stored server host key as the file store writes it: one OpenSSH public-key line. Anything
// else with a ".key" name (a TLS private key, say) is not ours to remove.
bool IsStoredHostKey(const QString& path) {
    QFile f(path);
    if (f.size() > kMaxKeyFile || !f.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    if (fields.size() < 2) return false;
    const QByteArray& type = fields[0];
    return type.startsWith("ssh-") || type.startsWith("ecdsa-sha2-") || type.startsWith("sk-");
}

// After an install that was stopped during its clean-up, the update folder still holds the set
// beside its manifest. Once every file the manifest lists stands in the program folder as listed,
// the install is finished and the copies are of no more use: the update folder keeps only the
// program file, as a finished install leaves it. The set of an install that did not happen
// (another file in the program folder) stays untouched.
void RemoveInstalledSet(const QString& folder, const QString& program) {
    const QString update = folder + TFUpdate::UpdateFolderName();
    QFile file(update + TFUpdate::ManifestName());
    if (!file.open(QIODevice::ReadOnly)) return;
    crypto::Manifest m;
    try {
        m = crypto::Manifest::Parse(file.read(1 << 20));
    } catch (const std::exception&) {
        return;
    }
    file.close();
    // The program file first: when the install did not happen, it is the one that differs.
    QList<crypto::ManifestEntry> entries = m.files;
    std::stable_partition(entries.begin(), entries.end(),
                          [&](const crypto::ManifestEntry& e) { return e.name == program; });
    try {
        for (const crypto::ManifestEntry& e : entries) {
            if (!crypto::IsBareFileName(e.name)) return;
            crypto::CheckFile(e, folder + e.name);
        }
    } catch (const std::exception&) {
        return;
    }
    for (const crypto::ManifestEntry& e : entries)
        if (e.name != program) QFile::remove(update + e.name);
    QFile::remove(update + TFUpdate::ManifestSignatureName());
    QFile::remove(update + TFUpdate::ManifestName());
}

}  // namespace

TFPrepare::TFPrepare(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("FPrepare")); }

QStringList TFPrepare::CertificateNames() {
    return {QStringLiteral("ca-cert-orvat.pem"), QStringLiteral("client-cert-orvat.pem"),
            QStringLiteral("client-key-orvat.pem")};
}

QStringList TFPrepare::ObsoleteFiles() {
    return {QStringLiteral("libmysql.dll"), QStringLiteral("libmysql-w64.dll")};
}

QString TFPrepare::Folder() const {
    QString folder = ProgramFolder;
    if (folder.isEmpty()) folder = ::ProgramDir();
    if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

void TFPrepare::StartReport() {
    Mess = QStringLiteral("Startup:   ") + TFConsole::GetTimeDiff() + QStringLiteral("  ") + kCr;
}

void TFPrepare::Start() {
    started_ = true;
    try {
        StartReport();
        const QString folder = Folder();
        // An update the updater could not finish is finished or undone before anything else.
        try {
            sys::RecoverReplacement(folder, folder + TFUpdate::UpdateFolderName() + ReplaceJournalName());
            RemoveInstalledSet(folder, ProgramFileName.isEmpty()
                                           ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                           : ProgramFileName);
        } catch (const std::exception& e) {
            if (FData) FData->SysLog(1, QStringLiteral("<TFPrepare.Start>: ") + QString::fromUtf8(e.what()));
        }
        for (const QString& name : ObsoleteFiles()) {
            // A file that cannot be removed stays; the next one is tried.
            const QString path = folder + name;
            if (QFileInfo(path).isFile()) QFile::remove(path);
        }
    } catch (...) {
        // Housekeeping never stops the program's start.
    }
}

void TFPrepare::FetchFiles() {
    try {
        if (!FSFtpUnit || FSFtpUnit->CurrentServer().Host.isEmpty()) return;
        const QString folder = Folder();
        RemoveUnusedHostKeys();
        FetchUpdater(folder);
        // The certificates go where the connection reads them: the installation folder.
        FetchCertificates(TFInstallSettings::Folder());
    } catch (...) {
        // Housekeeping never stops the program's start; the file store has logged its errors.
    }
}

// The updater comes with the signed manifest of the update area. It is replaced only when it
// differs from the manifest, only by a copy that matches it, and never by an older version than
// the one in place unless the customer database asks for exactly that version; the manifest is
// kept beside it for the update check's hand-over. Any failure keeps the old updater.
void TFPrepare::FetchUpdater(const QString& folder) {
    const QString manifest = UpdateFolder() + TFUpdate::ManifestName();
    const QString signature = UpdateFolder() + TFUpdate::ManifestSignatureName();
    if (!FSFtpUnit->FileOnServer(manifest)) return;
    const QString key = !PublicKey.isEmpty() ? PublicKey : FData ? FData->Install().PublicKey() : QString();
    const QString local = folder + UpdaterName();
    const QString localManifest = folder + TFUpdate::UpdaterManifestName();
    QTemporaryDir incoming(folder + QStringLiteral(".incoming-XXXXXX"));
    if (!incoming.isValid()) return;
    const QString part = incoming.filePath(UpdaterName()), partManifest = incoming.filePath(TFUpdate::ManifestName()),
                  partSignature = incoming.filePath(TFUpdate::ManifestSignatureName());
    if (!FSFtpUnit->FetchFile(manifest, partManifest) || !FSFtpUnit->FetchFile(signature, partSignature)) return;
    auto refuse = [](const QString& why) {
        FSFtpUnit->Log(1, QStringLiteral("<TFPrepare.FetchUpdater>: ") + why + QStringLiteral("; the updater is kept"));
    };
    crypto::ManifestEntry entry;
    QString manifestVersion;
    try {
        const crypto::Manifest m = crypto::ReadSignedManifest(partManifest, partSignature, key);
        const crypto::ManifestEntry* e = m.Find(UpdaterName());
        if (!e) return refuse(QStringLiteral("the manifest does not list ") + UpdaterName());
        entry = *e;
        manifestVersion = m.version;
    } catch (const std::exception& e) {
        return refuse(QString::fromUtf8(e.what()));
    }
    bool current = false;
    try {
        crypto::CheckFile(entry, local);
        current = true;
    } catch (const std::exception&) {
    }
    if (!current) {
        const QList<int> installed =
            QFileInfo(local).isFile() ? TFCvsComProc::GetFileVersion(local).mid(0, 3) : QList<int>{};
        const QString older = TFUpdate::OlderUpdaterProblem(manifestVersion, installed, AskedVersion);
        if (!older.isEmpty()) return refuse(older);
        if (!FSFtpUnit->FetchFile(UpdateFolder() + UpdaterName(), part)) return;
        try {
            crypto::CheckFile(entry, part);
        } catch (const std::exception& e) {
            return refuse(QString::fromUtf8(e.what()));
        }
        QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                        QFileDevice::ExeOther);
        if (!RenameOver(part, local)) return refuse(QStringLiteral("cannot replace ") + local);
        Mess += QStringLiteral("orvat_update gedownload.") + kCr;
    }
    RenameOver(partManifest, localManifest);
    RenameOver(partSignature, localManifest + QStringLiteral(".sig"));
}

// The three certificates are fetched together when the client key is missing. Each lands in a
// private folder first, so the key is never readable by others, not even while it arrives.
void TFPrepare::FetchCertificates(const QString& folder) {
    const QString target = folder + CertificateFolder();
    if (PreparePathTaken(target + QStringLiteral("client-key-orvat.pem"))) return;
    std::unique_ptr<QTemporaryDir> incoming;
    int fetched = 0;
    for (const QString& name : CertificateNames()) {
        const QString server = UpdateFolder() + name;
        if (!FSFtpUnit->FileOnServer(server)) continue;
        if (!incoming) {
            if (!QDir().mkpath(target)) return;
            incoming = std::make_unique<QTemporaryDir>(target + QStringLiteral(".incoming-XXXXXX"));
            if (!incoming->isValid()) return;
        }
        const QString part = incoming->filePath(name);
        if (!FSFtpUnit->FetchFile(server, part)) continue;
        QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(target + name);
        if (QFile::rename(part, target + name)) ++fetched;
    }
    if (fetched == CertificateNames().size()) Mess += QStringLiteral("Certificaten gedownload.") + kCr;
}

// Host keys of servers this installation no longer talks to (another file-server host or port).
void TFPrepare::RemoveUnusedHostKeys() {
    const QString current = FSFtpUnit->CurrentKeyFileName();
    if (current.isEmpty()) return;
    // The names the file store gives its key files.
    static const QRegularExpression keyName(QStringLiteral("^[a-z0-9.%-]+(_[0-9]+)?\\.key$"));
    const QDir dir(FSFtpUnit->KeyFolder());
    for (const QString& name : dir.entryList({QStringLiteral("*.key")}, QDir::Files)) {
        if (name == current || !keyName.match(name).hasMatch()) continue;
        const QString path = dir.filePath(name);
        if (IsStoredHostKey(path)) QFile::remove(path);
    }
}

void TFPrepare::StartFetchFiles() {
    if (!FSFtpUnit) return;
    // Read here: the background batch does not share the database connection.
    if (AskedVersion.isEmpty()) AskedVersion = TFUpdate::AskedVersion();
    FSFtpUnit->StartBatch([this] { FetchFiles(); });
}

void TFPrepare::SetMess() {
    try {
        // The report gets what the background fetch added.
        if (FSFtpUnit) FSFtpUnit->FinishBatch();
        QSize size;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) size = screen->virtualSize();
        Mess += kCr + QStringLiteral("Schermresolutie: ") + QString::number(size.width()) + QStringLiteral(" x ") +
                QString::number(size.height());
        if (!Mess.isEmpty() && FData) FData->SysLog(4, Mess);
    } catch (...) {
        // The report is a courtesy; it never stops the program.
    }
}
