// TFSetUp: the reinstall of the program's set from the file server.
#include "updater/setup.h"

#include "core/procs/com_proc.h"
#include "core/data/install_settings.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/manifest.h"
#include "platform/net/sftp.h"
#include "platform/sys/process.h"
#include "platform/sys/program_processes.h"
#include "platform/sys/replace_files.h"
#include "platform/ui/messages.h"
#include "updater/install.h"
#include "updater/meta_data.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

TFSetUp* FSetUp = nullptr;
updater::TFMetaData* FUpdaterMetaData = nullptr;

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

constexpr QFileDevice::Permissions kProgramMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kFileMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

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
    SFtpConnect();
    try {
        DownloadVerified(Name, LocalFile);
    } catch (const Refusal& e) {
        // A set that does not hold is not fetched again.
        Error(What(e));
    } catch (const std::exception&) {
        SFtpReconnect();
        try {
            DownloadVerified(Name, LocalFile);
        } catch (const std::exception& e) {
            Error(What(e));
        }
    }
}

// Downloads the whole setup set and its signed manifest into a hidden folder beside the program,
// checks them all and only then puts the set in place of the installed files as a whole, the
// program file last; on any failure the old files stay.
void TFSetUp::DownloadVerified(const QString& Name, const QString& LocalFile) {
    if (!SSHClient->IsConnected()) throw net::SftpError(net::SftpError::Kind::NotConnected, connectError_);
    const QString folder = Name.left(Name.lastIndexOf(u'/') + 1);
    QTemporaryDir staging(AppDir() + QStringLiteral(".~setup-XXXXXX"));
    if (!staging.isValid())
        throw std::runtime_error(("er kan geen tijdelijke map worden gemaakt in " + AppDir()).toStdString());
    const QString stage = staging.path() + u'/';
    const QString manifest = stage + updater::ManifestName(), signature = stage + updater::SignatureName();
    SSHClient->Download(ServerPath(folder + updater::ManifestName()), manifest);
    SSHClient->Download(ServerPath(folder + updater::SignatureName()), signature);
    crypto::Manifest m;
    try {
        m = crypto::ReadSignedManifest(manifest, signature, PublicKey);
    } catch (const crypto::CryptoError&) {
        throw NotSigned(QStringLiteral("de handtekening van de inhoudsopgave past niet bij de sleutel van deze installatie"));
    }
    if (!m.Find(ProgramFileName()))
        throw NotSigned(QStringLiteral("de inhoudsopgave noemt het bestand ") + ProgramFileName() + QStringLiteral(" niet"));
    for (const crypto::ManifestEntry& e : m.files)
        if (!updater::IsInstallableName(e.name) || e.name == updater::ManifestName() || e.name == updater::SignatureName())
            throw NotSigned(QStringLiteral("de inhoudsopgave noemt een bestand dat niet mag worden vervangen: ") + e.name);
    // An older program would work on a database the newer one converted: only the version the
    // customer database asked for may take the place of a newer one.
    try {
        updater::RefuseUnaskedDowngrade(m.version, TFCvsComProc::GetFileVersion(LocalFile), AskedVersion());
    } catch (const updater::RefusedUpdate& e) {
        updater::LocalLog(AppDir(), QStringLiteral("reinstall refused: ") + e.Message());
        if (e.Cause().isEmpty())
            throw NotSigned(QStringLiteral("de inhoudsopgave noemt geen geldig versienummer: ") + m.version);
        const QList<int> v = TFCvsComProc::GetFileVersion(LocalFile);
        throw Refusal(OlderText(m.version, QStringLiteral("%1.%2.%3").arg(v.value(0)).arg(v.value(1)).arg(v.value(2))));
    }
    QList<sys::ReplaceFile> files;
    for (const crypto::ManifestEntry& e : m.files) {
        SSHClient->Download(ServerPath(folder + e.name), stage + e.name);
        try {
            crypto::CheckFile(e, stage + e.name);
        } catch (const crypto::CryptoError&) {
            throw NotSigned(QStringLiteral("het gedownloade bestand wijkt af van de ondertekende inhoudsopgave: ") + e.name);
        }
        const bool program = e.name == ProgramFileName();
        // A file that is new here gets the mode of its kind; one in place keeps its own.
        QFile::setPermissions(stage + e.name, program ? kProgramMode : kFileMode);
        if (!program) files << sys::ReplaceFile{stage + e.name, e.name};
    }
    // The program file last: until it is replaced the old program is whole and starts.
    files << sys::ReplaceFile{stage + ProgramFileName(), ProgramFileName()};
    const QString journal = updater::JournalFile(AppDir());
    try {
        if (!QDir().mkpath(QFileInfo(journal).absolutePath()))
            throw sys::ReplaceError("cannot make the folder " + QFileInfo(journal).absolutePath());
        sys::ReplaceFiles(AppDir(), files, journal);
    } catch (const sys::ReplaceError& e) {
        // The system's own text is English: it goes to the local log, the user reads Dutch.
        updater::LocalLog(AppDir(), QStringLiteral("reinstall: cannot replace the files: ") + e.Message());
        throw std::runtime_error(("het programma " + LocalFile + " kan niet worden vervangen").toStdString());
    }
}

QString TFSetUp::AskedVersion() const {
    QFile f(AppDir() + QStringLiteral("update/") + updater::DatabaseVersionName());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.read(64)).trimmed();
}

QString TFSetUp::OlderText(const QString& offered, const QString& installed) {
    return QStringLiteral("de setup-kopie op de bestandsserver is versie %1, ouder dan de geïnstalleerde versie %2, en "
                          "daar is niet om gevraagd. Het programma is niet vervangen.")
        .arg(offered, installed);
}

TFSetUp::Refusal TFSetUp::NotSigned(const QString& cause) {
    return Refusal(
        QStringLiteral("de setup-kopie van het programma is niet door de leverancier ondertekend of gewijzigd: ") + cause);
}

bool TFSetUp::SFtpConnect() {
    if (SSHClient->IsConnected()) SFtpDisconnect();
    try {
        const updater::TFMetaData* m = MetaData();
        if (m && !m->FileServerKnown()) {
            connectError_ = NoFileServerText();
            return false;
        }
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
