// TFPrepare: start-up housekeeping of the program folder.
#include "startup/prepare.h"

#include "core/console.h"
#include "core/data_module.h"
#include "core/enum.h"
#include "core/install_settings.h"
#include "core/sftp_unit.h"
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

bool PathTaken(const QString& path) {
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

void TFPrepare::Start() {
    try {
        Mess = QStringLiteral("Startup:   ") + TFConsole::GetTimeDiff() + QStringLiteral("  ") + kCr;
        const QString folder = Folder();
        // An update the updater could not finish is finished or undone before anything else.
        try {
            sys::RecoverReplacement(folder, folder + TFUpdate::UpdateFolderName() + ReplaceJournalName());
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
// differs from the manifest, and only by a copy that matches it; the manifest is kept beside it
// for the update check's hand-over. Any failure keeps the old updater.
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
    try {
        const crypto::Manifest m = crypto::ReadSignedManifest(partManifest, partSignature, key);
        const crypto::ManifestEntry* e = m.Find(UpdaterName());
        if (!e) return refuse(QStringLiteral("the manifest does not list ") + UpdaterName());
        entry = *e;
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
    if (PathTaken(target + QStringLiteral("client-key-orvat.pem"))) return;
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
