// TFUpdate: the update check, the download and checks of a new version, and the hand-over.
#include "startup/update.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/icons.h"
#include "core/data/mess.h"
#include "core/data/sftp_unit.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/manifest.h"
#include "platform/db/query.h"
#include "platform/sys/process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QVersionNumber>

TFUpdate* FUpdate = nullptr;

namespace {

QString UpdateWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Without a data module there is nowhere to log, and the text is dropped. Callers can therefore
// report a failure at any stage of the startup.
void UpdateLog(const QString& method, const QString& text) {
    if (FData) FData->SysLog(1, QStringLiteral("<TFUpdate.") + method + QStringLiteral(">: ") + text);
}

// Falls back to a plain message box with just an OK button while the shared message form does not
// exist. Type 1 is shown there as an error, any other value as a warning.
int UpdateMessage(const QString& text, int dlgType) {
    if (FMess) return FMess->Message(text, dlgType);
    return ui::ShowMessage(dlgType == 1 ? ui::MessageKind::Error : ui::MessageKind::Warning, text,
                           QCoreApplication::applicationName(), {ui::mrOk}, ui::mrOk);
}

}  // namespace

TFUpdate::TFUpdate(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FUpdate"));
    setWindowTitle(QStringLiteral("Programma update"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(337, 165);
    auto* layout = new QVBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    LVersion = new QLabel(QStringLiteral("Download nieuwe versie ..."), this);
    LVersion->setObjectName(QStringLiteral("LVersion"));
    LVersion->setAlignment(Qt::AlignCenter);
    Progress1 = new QProgressBar(this);  // no range: it turns while the window shows
    Progress1->setObjectName(QStringLiteral("Progress1"));
    Progress1->setRange(0, 0);
    Progress1->setTextVisible(false);
    layout->addWidget(Image1, 1);
    layout->addWidget(LVersion);
    layout->addWidget(Progress1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TFUpdate::Timer1Timer);
    Query1 = new db::Query(this);

    const QFileInfo self(QCoreApplication::applicationFilePath());
    // Later code joins this folder and a file name by plain concatenation, so it has to end with a
    // separator.
    ProgramFolder = sys::ProgramFolder();
    ProgramFileName = self.fileName();
    OwnVersion = {TFCvsComProc::GetProgMajorNr(), TFCvsComProc::GetProgMinorNr(), TFCvsComProc::GetProgReleaseNr()};
    // Starting the updater and ending the program are replaceable functions, so the whole
    // hand-over can run without a real process being started or ended.
    StartProcess = [](const Command& c, const QString& workingDir, QString* error) {
        return sys::StartProgram(c.program, c.args, error, workingDir);
    };
    EndProgram = [](int exitCode) {
        // QCoreApplication::exit does nothing while no event loop runs. Queued, the call waits for
        // the loop, so it also works when the update check comes before the main loop has started.
        QMetaObject::invokeMethod(qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
    };
}

TFUpdate::~TFUpdate() = default;

QString TFUpdate::NoNewVersionText() {
    return QStringLiteral("Geen nieuwe versie gevonden. Update procedure wordt gestopt");
}

QString TFUpdate::WrongVersionText(int major, int minor, int release, const QString& cause) {
    const QString text = QStringLiteral("Nieuw versienummer (%1.%2.%3) is niet correct. Update procedure wordt gestopt")
                             .arg(major)
                             .arg(minor)
                             .arg(release);
    return cause.isEmpty() ? text : text + QLatin1Char('\n') + cause;
}

QString TFUpdate::UpdaterMissingText() {
    return QStringLiteral(
               "Er is een fout opgetreden bij het vernieuwen van het orvat-cliëntvolgsysteen. Het programma "
               "\"%1\" staat niet op de computer. Mogelijk is dit programma door de virusscanner "
               "verwijderd.")
        .arg(UpdaterFileName());
}

QString TFUpdate::UpdaterUnsignedText() {
    return QStringLiteral(
               "Er is een fout opgetreden bij het vernieuwen van het orvat-cliëntvolgsysteen. Het programma "
               "\"%1\" is niet door de leverancier ondertekend en wordt niet gestart. Het "
               "programma werkt verder met de huidige versie.")
        .arg(UpdaterFileName());
}

QString TFUpdate::UpdaterOlderText(const QString& updater, const QString& program) {
    // All three values go in with one arg call, so a percent sign in the manifest's version text
    // cannot be taken for a placeholder.
    return QStringLiteral(
               "Er is een fout opgetreden bij het vernieuwen van het orvat-cliëntvolgsysteen. Het programma "
               "\"%1\" is van versie %2, ouder dan dit programma (versie %3), en wordt niet gestart. Het "
               "programma werkt verder met de huidige versie.")
        .arg(UpdaterFileName(), updater, program);
}

QList<int> TFUpdate::ParseVersion(const QString& dotted) {
    const QVersionNumber v = QVersionNumber::fromString(dotted.trimmed());
    if (v.segmentCount() < 3) return {};
    return {v.majorVersion(), v.minorVersion(), v.microVersion()};
}

QString TFUpdate::Dotted(const QList<int>& numbers) {
    QStringList parts;
    for (int n : numbers.mid(0, 3)) parts << QString::number(n);
    return parts.join(QLatin1Char('.'));
}

QList<int> TFUpdate::AskedVersion() {
    if (!FData) return {};
    db::Query q(&FData->DBConnection);
    return AskedVersion(q);
}

QList<int> TFUpdate::AskedVersion(db::Query& q) {
    if (!FData) return {};
    // Query1 is made in the constructor without a connection, so it gets one here, just before
    // use.
    q.SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("Select * from syspar"))) return {};
    return AskedVersionOf(q);
}

// An empty list means there is nothing to read; 0, 0, 0 means a row that asks for no version. A
// column that is missing counts as 0, so the two cases stay apart for the caller.
QList<int> TFUpdate::AskedVersionOf(db::Query& q) {
    if (!q.Active() || q.IsEmpty()) return {};
    auto number = [&q](const char* name) {
        const db::Field* f = q.FindField(QLatin1String(name));
        return f ? f->AsInteger() : 0;
    };
    return {number("MajorNr"), number("MinorNr"), number("ReleaseNr")};
}

// Returns an empty text when the updater may be used. Versions compare number by number: with
// floor 5.2.0 an updater 5.1.9 is refused, unless 5.1.9 is exactly the version asked for, while
// 5.10.0 passes. A floor that is incomplete or 0.0.0 sets no limit.
QString TFUpdate::OlderUpdaterProblem(const QString& offered, const QList<int>& floorIn, const QList<int>& asked) {
    const QList<int> numbers = ParseVersion(offered), floor = floorIn.mid(0, 3);
    if (numbers.isEmpty()) return QStringLiteral("the updater's manifest carries no version: ") + offered;
    if (floor.size() < 3 || floor == QList<int>{0, 0, 0} || !(numbers < floor)) return {};
    if (asked.mid(0, 3) == numbers) return {};
    return QStringLiteral("version %1 of the updater is older than %2 and was not asked for").arg(offered, Dotted(floor));
}

QString TFUpdate::VersionFolder(int major, int minor, int release) {
    return QStringLiteral("version_%1_%2_%3/").arg(major).arg(minor).arg(release);
}

QString TFUpdate::UpdaterFileName() {
#ifdef Q_OS_WIN
    return QStringLiteral("orvat_update.exe");
#else
    return QStringLiteral("orvat_update");
#endif
}

TFUpdate::Command TFUpdate::UpdaterCommand() const {
    // Argument 1 ends with the separator; the updater takes every character literally.
    return {QDir::toNativeSeparators(ProgramFolder + UpdaterFileName()),
            {QDir::toNativeSeparators(UpdateFolder()), ProgramFileName}};
}

// Makes one readable line for the log. The process itself is started from the separate program and
// argument fields, so this quoting has no effect on what the updater receives.
QString TFUpdate::CommandLine(const Command& command) {
    QStringList fields{command.program};
    fields << command.args;
    return QLatin1Char('"') + fields.join(QStringLiteral("\" \"")) + QLatin1Char('"');
}

// A store set on this form goes before the shared one. Both can be null, so callers test the
// result before they use it.
TFSFtpUnit* TFUpdate::Store() const { return Ftp ? Ftp : FSFtpUnit; }

QString TFUpdate::ServerProgramPath() const {
    return QStringLiteral("programs/update/") + VersionFolder(MajorNr, MinorNr, ReleaseNr) + ProgramFileName;
}

// True means the updater has been started and this program is asked to end, so the caller should
// not carry on with the startup. False covers both no update and a failed one: the program goes on
// as it is.
bool TFUpdate::Run(bool isExtraInstance, const QList<int>* asked) {
    if (isExtraInstance) return false;
    if (!Check(asked)) return false;
    if (FData) FData->SysLog(2, QStringLiteral("<TFUpdate.Run>: ") + CommandLine(UpdaterCommand()));
    if (EndProgram) EndProgram(HandOverExitCode);
    return true;
}

// Decides whether an update is needed and, if so, shows the window in which it is downloaded. The
// outcome travels through UpdateFlag, not through the modal result, which is the same after
// success and failure.
bool TFUpdate::Check(const QList<int>* asked) {
    UpdateFlag = false;
    if (!ReadServerVersion(asked)) return false;
    // Noted before the versions are compared, so the note also follows the database when no update
    // is needed.
    NoteAskedVersion();
    // Any difference counts, not just a higher number. A program 5.2.0 whose database asks for
    // 5.1.9 goes on to download the older version.
    if (QList<int>{MajorNr, MinorNr, ReleaseNr} == OwnVersion.mid(0, 3)) return false;
    // A database that asks for no version asks for no update.
    if (MajorNr == 0 && MinorNr == 0 && ReleaseNr == 0) return false;
    TFSFtpUnit* store = Store();
    if (!store || !store->FileOnServer(ServerProgramPath())) return false;

    // Before the login the shared pictures may not be made yet: the same logo drawn here.
    Image1->setPixmap(FIcons ? FIcons->ImgLogo : TFIcons::DrawMessageIcon(ui::MessageKind::Other));
    LVersion->setText(QStringLiteral("Download nieuwe versie (%1.%2.%3) ...").arg(MajorNr).arg(MinorNr).arg(ReleaseNr));
    // Started before ShowModal, the timer fires inside the modal event loop about a second later.
    // That gives the window time to appear before the download occupies the thread.
    Timer1->start();
    ShowModal();
    Timer1->stop();
    return UpdateFlag;
}

// A given list replaces the query and, unless empty, must hold three numbers. With an empty list
// the method returns false and leaves the version fields as they were.
bool TFUpdate::ReadServerVersion(const QList<int>* given) {
    checked_ = true;
    const QList<int> asked = given ? *given : AskedVersion(*Query1);
    Query1->Close();
    if (asked.isEmpty()) return false;
    MajorNr = asked[0];
    MinorNr = asked[1];
    ReleaseNr = asked[2];
    return true;
}

void TFUpdate::NoteAskedVersion() {
    // The reinstall reads no customer database: it takes an older set only when it is the
    // version noted here (the name is the updater's).
    const QString note = UpdateFolder() + QStringLiteral(".database-version");
    if (MajorNr == 0 && MinorNr == 0 && ReleaseNr == 0) {
        QFile::remove(note);
        return;
    }
    const QByteArray text = QStringLiteral("%1.%2.%3\n").arg(MajorNr).arg(MinorNr).arg(ReleaseNr).toLatin1();
    QFile current(note);
    // An unchanged note is not written again. The limit of 64 bytes is longer than any note
    // written here, so a longer file also counts as different.
    if (current.open(QIODevice::ReadOnly) && current.read(64) == text) return;
    current.close();
    QDir().mkpath(UpdateFolder());
    // QSaveFile replaces the old note only on commit, so a reader finds the old or the new text,
    // never half of one. A failure is logged and does not stop the check.
    QSaveFile f(note);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
        UpdateLog(QStringLiteral("Check"), QStringLiteral("cannot write ") + note + QStringLiteral(": ") + f.errorString());
}

// Does the work for the modal window. Exceptions are caught here because they must not pass
// through Qt's event loop; they count as a failed update.
void TFUpdate::Timer1Timer() {
    Timer1->stop();
    try {
        DownloadNewVersion();
    } catch (const std::exception& e) {
        UpdateFlag = false;
        UpdateLog(QStringLiteral("Timer1Timer"), UpdateWhat(e));
    }
    // Closed in every case, so the modal window never stays open without a way out.
    if (isVisible()) SetModalResult(ui::mrOk);
}

// Fetches the program first, then the signed set around it, and at the end hands over to the
// updater. UpdateFlag starts false and can become true only through ReplaceProg, so each early
// return means no update.
void TFUpdate::DownloadNewVersion() {
    UpdateFlag = false;
    QDir().mkpath(UpdateFolder());
    TFSFtpUnit* store = Store();
    const QString local = UpdateFolder() + ProgramFileName;
    // An old manifest must never stand for the new files.
    QFile::remove(UpdateFolder() + ManifestName());
    QFile::remove(UpdateFolder() + ManifestSignatureName());
    const QString got = store ? store->DownloadFile(ServerProgramPath(), local, true) : QString();
    if (got.isEmpty()) {
        UpdateMessage(NoNewVersionText(), 0);
        return;
    }
    // The manifest and its signature are listed before they are fetched, so a refusal halfway
    // removes them too. Removing a file that never arrived merely returns false.
    QStringList fetched{got, UpdateFolder() + ManifestName(), UpdateFolder() + ManifestSignatureName()};
    // The first three numbers are used by index below, also in the refusal message, so the list
    // must have at least three.
    const QList<int> v = TFCvsComProc::GetFileVersion(got);
    QString problem, cause;
    // The program's own version is compared first, so a wrong file is refused before the rest of
    // the set is downloaded.
    if (v.mid(0, 3) != QList<int>{MajorNr, MinorNr, ReleaseNr}) {
        problem = QStringLiteral("the downloaded file has version %1.%2.%3").arg(v[0]).arg(v[1]).arg(v[2]);
        cause = QStringLiteral("Het gedownloade programma heeft versie %1.%2.%3; gevraagd is versie %4.%5.%6.")
                    .arg(v[0])
                    .arg(v[1])
                    .arg(v[2])
                    .arg(MajorNr)
                    .arg(MinorNr)
                    .arg(ReleaseNr);
    } else {
        problem = FetchVerifiedSet(fetched, cause);
    }
    if (!problem.isEmpty()) {
        // A refused set must not stay where the updater installs from.
        for (const QString& f : fetched) QFile::remove(f);
        UpdateLog(QStringLiteral("DownloadNewVersion"), problem);
        UpdateMessage(WrongVersionText(v[0], v[1], v[2], cause), 0);
        return;
    }
    // The program file must stay a program: a download arrives without the execute bit.
    QFile::setPermissions(got, QFile::permissions(got) | QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                   QFileDevice::ExeGroup | QFileDevice::ExeOther);
    UpdateFlag = ReplaceProg(ProgramFileName, UpdateFolder());
}

// Returns an empty text when the set is complete and correct. Otherwise the return value is the
// English reason for the log, and cause holds the Dutch explanation for the user.
QString TFUpdate::FetchVerifiedSet(QStringList& fetched, QString& cause) {
    const QString key = UpdateKey();
    if (key.trimmed().isEmpty()) {
        cause = QStringLiteral("Deze installatie heeft geen sleutel voor updates (orvat.ini).");
        return QStringLiteral("no update key in the installation settings");
    }
    TFSFtpUnit* store = Store();
    const QString server = QStringLiteral("programs/update/") + VersionFolder(MajorNr, MinorNr, ReleaseNr);
    const QString manifestFile = UpdateFolder() + ManifestName(), signatureFile = UpdateFolder() + ManifestSignatureName();
    if (!store->FetchFile(server + ManifestName(), manifestFile) ||
        !store->FetchFile(server + ManifestSignatureName(), signatureFile)) {
        cause = QStringLiteral("De nieuwe versie staat zonder ondertekende inhoudsopgave op de bestandsserver.");
        return QStringLiteral("the version has no signed manifest on the file server");
    }
    crypto::Manifest m;
    try {
        m = crypto::ReadSignedManifest(manifestFile, signatureFile, key);
    } catch (const std::exception& e) {
        cause = QStringLiteral("De handtekening van de nieuwe versie past niet bij de sleutel van deze installatie.");
        return UpdateWhat(e);
    }
    const QStringList numbers = m.version.split(QLatin1Char('.'));
    if (numbers.size() < 3 || numbers[0].toInt() != MajorNr || numbers[1].toInt() != MinorNr ||
        numbers[2].toInt() != ReleaseNr) {
        cause = QStringLiteral("De ondertekende inhoudsopgave is van versie %1.").arg(m.version);
        return QStringLiteral("the manifest is of version ") + m.version;
    }
    if (!m.Find(ProgramFileName)) {
        cause = QStringLiteral("De ondertekende inhoudsopgave noemt het programma %1 niet.").arg(ProgramFileName);
        return QStringLiteral("the manifest does not list ") + ProgramFileName;
    }
    // The whole set the updater will install, each file checked as it arrives.
    for (const crypto::ManifestEntry& e : m.files) {
        const QString file = UpdateFolder() + e.name;
        // Such an entry would be downloaded over the very manifest or signature that has just been
        // checked.
        if (e.name == ManifestName() || e.name == ManifestSignatureName()) {
            cause = QStringLiteral("De ondertekende inhoudsopgave noemt zichzelf.");
            return QStringLiteral("the manifest lists itself");
        }
        // The program file is already in the folder, so it is only checked. Other names join
        // fetched before their download starts, so a partly received file is cleaned up as well.
        if (e.name != ProgramFileName) {
            fetched << file;
            if (!store->FetchFile(server + e.name, file)) {
                cause = QStringLiteral("Het bestand %1 van de nieuwe versie kan niet worden gedownload.").arg(e.name);
                return e.name + QStringLiteral(" cannot be downloaded");
            }
        }
        try {
            crypto::CheckFile(e, file);
        } catch (const std::exception& error) {
            cause = QStringLiteral("Het bestand %1 wijkt af van de ondertekende inhoudsopgave.").arg(e.name);
            return UpdateWhat(error);
        }
    }
    return {};
}

// A key set on this form goes before the one from the installation settings. Without either the
// result is empty, and the callers treat that as a refusal.
QString TFUpdate::UpdateKey() const {
    return !PublicKey.isEmpty() ? PublicKey : FData ? FData->Install().PublicKey() : QString();
}

// Checks the updater already installed beside the program, against a signed manifest of its own.
// An empty result means it may be started. The version is filled in before the file is checked, so
// it has meaning for the caller only when the result is empty.
QString TFUpdate::UpdaterProblem(QString* version) const {
    const QString key = UpdateKey();
    if (key.trimmed().isEmpty()) return QStringLiteral("no update key in the installation settings");
    try {
        const QString manifest = ProgramFolder + UpdaterManifestName();
        const crypto::Manifest m = crypto::ReadSignedManifest(manifest, manifest + QStringLiteral(".sig"), key);
        *version = m.version;
        const crypto::ManifestEntry* entry = m.Find(UpdaterFileName());
        if (!entry) return QStringLiteral("the updater's manifest does not list ") + UpdaterFileName();
        crypto::CheckFile(*entry, ProgramFolder + UpdaterFileName());
        return {};
    } catch (const std::exception& e) {
        return UpdaterFileName() + QStringLiteral(": ") + UpdateWhat(e);
    }
}

// Starts the updater once all checks have passed: the new program is there, the updater exists,
// its signature and contents match, and it is not too old. True means only that the process was
// started; the updater does the installing after that.
bool TFUpdate::ReplaceProg(const QString& ProgName, const QString& UpdateDir) {
    try {
        if (!QFileInfo::exists(UpdateDir + ProgName)) return false;
        const Command command = UpdaterCommand();
        const QString updater = ProgramFolder + UpdaterFileName();
        // Without an updater that can run, ending the program would only repeat at every start:
        // the program goes on with the version it has.
        if (!QFileInfo(updater).isFile()) {
            UpdateLog(QStringLiteral("ReplaceProg"), UpdaterFileName() + QStringLiteral(" is missing; the program goes on"));
            UpdateMessage(UpdaterMissingText(), 1);
            return false;
        }
        QString updaterVersion;
        const QString problem = UpdaterProblem(&updaterVersion);
        if (!problem.isEmpty()) {
            UpdateLog(QStringLiteral("ReplaceProg"), problem + QStringLiteral("; the program goes on"));
            UpdateMessage(UpdaterUnsignedText(), 1);
            return false;
        }
        // With program 5.2.0 and updater 5.1.9, a request for 5.3.0 stops here. A request for
        // 5.1.9 goes through, since that is the updater's own version.
        const QString older = OlderUpdaterProblem(updaterVersion, OwnVersion, {MajorNr, MinorNr, ReleaseNr});
        if (!older.isEmpty()) {
            UpdateLog(QStringLiteral("ReplaceProg"), older + QStringLiteral("; the program goes on"));
            UpdateMessage(UpdaterOlderText(updaterVersion, Dotted(OwnVersion)), 1);
            return false;
        }
        // The version asked for goes with the set: the updater installs an older version than
        // the one in place only when it was asked for exactly (the name is the updater's).
        const QString request = UpdateDir + QStringLiteral(".requested-version");
        QFile requestFile(request);
        if (!requestFile.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            requestFile.write(QStringLiteral("%1.%2.%3\n").arg(MajorNr).arg(MinorNr).arg(ReleaseNr).toLatin1()) < 0)
            UpdateLog(QStringLiteral("ReplaceProg"), QStringLiteral("cannot write ") + request + QStringLiteral(": ") +
                                                   requestFile.errorString());
        // Closing writes the buffered text to disk, which has to happen before the updater starts
        // and may read it.
        requestFile.close();
        QString error;
        if (!StartProcess || !StartProcess(command, ProgramFolder, &error)) {
            // No updater is running to use the request, so it must not stay behind for a later
            // run.
            QFile::remove(request);
            UpdateLog(QStringLiteral("ReplaceProg"), error.isEmpty() ? CommandLine(command) : error);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        UpdateLog(QStringLiteral("ReplaceProg"), UpdateWhat(e));
        return false;
    }
}

// Fetches a single file if the server has it. Both folders are joined to the name as they are, so
// they must end with a separator. The caller gets no result: an absent file is skipped silently
// and an exception ends up in the log.
void TFUpdate::DownLoadFile(const QString& FileName, const QString& FTPDir, const QString& LocalDir) {
    try {
        TFSFtpUnit* store = Store();
        if (!store) throw std::runtime_error("no file store");
        if (store->FileOnServer(FTPDir + FileName)) store->DownloadFile(FTPDir + FileName, LocalDir + FileName, true);
    } catch (const std::exception& e) {
        UpdateLog(QStringLiteral("DownLoadFile"), UpdateWhat(e));
    }
}
