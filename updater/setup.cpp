// TFSetUp: the reinstall of the program file from the file server.
#include "updater/setup.h"

#include "core/install_settings.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/manifest.h"
#include "platform/net/sftp.h"
#include "platform/sys/process.h"
#include "platform/sys/program_processes.h"
#include "platform/ui/messages.h"
#include "updater/install.h"
#include "updater/meta_data.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>

TFSetUp* FSetUp = nullptr;
updater::TFMetaData* FUpdaterMetaData = nullptr;

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Removes the temporary files of one download attempt, whatever becomes of it.
struct RemoveOnExit {
    QStringList files;
    ~RemoveOnExit() {
        for (const QString& f : files) QFile::remove(f);
    }
};

}  // namespace

TFSetUp::TFSetUp(QWidget* parent) : QWidget(parent), SSHClient(std::make_unique<net::SftpClient>()) {
    setObjectName(QStringLiteral("FSetUp"));
    setWindowTitle(Caption());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(334, 76);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(12);
    setFont(font);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont labelFont(QStringLiteral("Segoe UI"));
    labelFont.setPixelSize(16);
    Label1->setFont(labelFont);
    Label1->setStyleSheet(QStringLiteral("color: navy;"));
    layout->addWidget(Label1);
    layout->addStretch(1);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TFSetUp::~TFSetUp() {
    if (FSetUp == this) FSetUp = nullptr;
}

QString TFSetUp::ProgramFileName() {
#ifdef Q_OS_WIN
    return QStringLiteral("orvat.exe");
#else
    return QStringLiteral("orvat");
#endif
}

QString TFSetUp::AppDir() const {
    QString dir = AppDirOverride.isEmpty() ? sys::ProgramFolder() : AppDirOverride;
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

updater::TFMetaData* TFSetUp::MetaData() const { return Meta ? Meta : FUpdaterMetaData; }

QString TFSetUp::ServerPath(const QString& Name) const {
    const updater::TFMetaData* m = MetaData();
    return net::RemotePathUnder(m ? m->FtpDir() : QString(), Name);
}

void TFSetUp::Error(const QString& message) {
    ui::ShowMessage(ui::MessageKind::Error, ErrorPrefix() + message, Caption(), {ui::mrOk}, ui::mrOk);
}

void TFSetUp::SetUp() {
    const int answer = ui::ShowMessage(ui::MessageKind::Confirmation, Question(), Caption(), {ui::mrYes, ui::mrNo},
                                       ui::mrYes);
    if (answer == ui::mrYes) {
        try {
            Label1->setText(QStringLiteral("Herinstallatie van orvat ..."));
            show();
            QCoreApplication::processEvents();
            const TFInstallSettings install = TFInstallSettings::LoadFile(AppDir() + QStringLiteral("orvat.ini"));
            if (PublicKey.isEmpty()) PublicKey = install.PublicKey();
            HostKey = install.SftpHostKey();
            if (MetaData()) MetaData()->ConnectMeta(DataServer.isEmpty() ? install.Host() : DataServer);
            Reinstall();
        } catch (...) {
            // Reinstall shows its own failures; the window closes in every case.
        }
    }
    SFtpDisconnect();
    close();
}

void TFSetUp::Reinstall() {
    try {
        const QString name = SetupFolder() + ProgramFileName();
        if (FileOnServer(name)) DownloadFile(name, AppDir() + ProgramFileName());
    } catch (const std::exception& e) {
        Error(What(e));
    }
}

bool TFSetUp::FileOnServer(const QString& Name) {
    try {
        const QString path = ServerPath(Name);
        if (!SFtpConnect()) throw net::SftpError(net::SftpError::Kind::NotConnected, connectError_);
        if (!SSHClient->CanRead(path))
            throw net::SftpError(net::SftpError::Kind::NotFound, QStringLiteral("Het bestand is niet gevonden op de server: ") + path);
        return true;
    } catch (const std::exception& e) {
        Error(What(e));
        return false;
    }
}

void TFSetUp::DownloadFile(const QString& Name, const QString& LocalFile) {
    // A running program file can be replaced here, so being in use is asked, not tried.
    if (!sys::ProcessesRunningFile(LocalFile).isEmpty()) {
        ui::ShowMessage(ui::MessageKind::Warning, InUseText(), Caption(), {ui::mrOk}, ui::mrOk);
        return;
    }
    const QString part = AppDir() + QStringLiteral(".~") + QFileInfo(LocalFile).fileName() + QStringLiteral(".download");
    SFtpConnect();
    try {
        DownloadVerified(Name, part, LocalFile);
    } catch (const std::exception&) {
        SFtpReconnect();
        try {
            DownloadVerified(Name, part, LocalFile);
        } catch (const std::exception& e) {
            Error(What(e));
        }
    }
}

// Downloads the setup copy and its signed manifest beside the program file, checks them and
// only then renames the copy over the program file; on any failure the old file stays.
void TFSetUp::DownloadVerified(const QString& Name, const QString& part, const QString& LocalFile) {
    if (!SSHClient->IsConnected()) throw net::SftpError(net::SftpError::Kind::NotConnected, connectError_);
    const QString folder = Name.left(Name.lastIndexOf(u'/') + 1);
    const QString manifest = part + QStringLiteral(".manifest"), signature = manifest + QStringLiteral(".sig");
    RemoveOnExit cleanup{{part, manifest, signature}};
    SSHClient->Download(ServerPath(folder + QStringLiteral("manifest")), manifest);
    SSHClient->Download(ServerPath(folder + QStringLiteral("manifest.sig")), signature);
    SSHClient->Download(ServerPath(Name), part);
    crypto::Manifest m;
    try {
        m = crypto::ReadSignedManifest(manifest, signature, PublicKey);
    } catch (const crypto::CryptoError&) {
        throw NotSigned(QStringLiteral("de handtekening van de inhoudsopgave past niet bij de sleutel van deze installatie"));
    }
    const crypto::ManifestEntry* entry = m.Find(ProgramFileName());
    if (!entry) throw NotSigned(QStringLiteral("de inhoudsopgave noemt het bestand ") + ProgramFileName() + QStringLiteral(" niet"));
    try {
        crypto::CheckFile(*entry, part);
    } catch (const crypto::CryptoError&) {
        throw NotSigned(QStringLiteral("het gedownloade bestand wijkt af van de ondertekende inhoudsopgave"));
    }
    const QFileDevice::Permissions mode =
        QFileInfo::exists(LocalFile) ? QFile::permissions(LocalFile)
                                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther;
    errno = 0;
    if (!QFile::setPermissions(part, mode) ||
        std::rename(QFile::encodeName(part).constData(), QFile::encodeName(LocalFile).constData()) != 0) {
        // The system's own text is English: it goes to the local log, the user reads Dutch.
        updater::LocalLog(AppDir(), QStringLiteral("reinstall: cannot replace ") + LocalFile + QStringLiteral(": ") +
                                        QString::fromLocal8Bit(std::strerror(errno ? errno : EPERM)));
        throw std::runtime_error(("het programma " + LocalFile + " kan niet worden vervangen").toStdString());
    }
}

std::runtime_error TFSetUp::NotSigned(const QString& cause) {
    return std::runtime_error(
        (QStringLiteral("de setup-kopie van het programma is niet door de leverancier ondertekend of gewijzigd: ") + cause)
            .toStdString());
}

bool TFSetUp::SFtpConnect() {
    if (SSHClient->IsConnected()) SFtpDisconnect();
    try {
        const updater::TFMetaData* m = MetaData();
        const meta::FileServer s = m ? m->FileServer() : meta::FileServer{};
        // Host keys are kept as the program's file store keeps them: in the installation folder.
        // A pinned key is honoured as the program honours it: any other key is refused before
        // the password goes out.
        SSHClient->Connect(s.Host, s.Port, s.User, s.Password, AppDir(), HostKey);
        connectError_.clear();
    } catch (const std::exception& e) {
        connectError_ = What(e);
    }
    return SSHClient->IsConnected();
}

bool TFSetUp::SFtpReconnect() {
    try {
        if (SSHClient->IsConnected()) SFtpDisconnect();
        if (ReconnectPauseMs > 0) QThread::msleep(static_cast<unsigned long>(ReconnectPauseMs));
        SFtpConnect();
        return true;
    } catch (...) {
        return false;
    }
}

bool TFSetUp::SFtpDisconnect() {
    try {
        SSHClient->Disconnect();
        return true;
    } catch (...) {
        return false;
    }
}
