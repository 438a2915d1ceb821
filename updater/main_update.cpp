// TFMainUpdate: the update window and the update mode.
#include "updater/main_update.h"

#include "core/procs/com_proc.h"
#include "core/data/install_settings.h"
#include "platform/sys/process.h"
#include "platform/sys/program_processes.h"
#include "platform/ui/messages.h"
#include "updater/command_line.h"
#include "updater/install.h"
#include "updater/setup.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

// Drives the updater's window from first show to exit on timers. Showing the window asks the
// running program to end, and a first short timer then picks the branch: without an update folder
// it runs the reinstall, otherwise a second timer fills the progress bar, which gives the program
// time to close. When the bar has run out, the set is installed, the program is started again and
// the updater quits. Showing must come first, because it completes the folder path that later
// steps only append names to.
TFMainUpdate* FMainUpdate = nullptr;

TFMainUpdate::TFMainUpdate(const QStringList& args, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FMainUpdate"));
    setWindowTitle(QStringLiteral("Updater"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(263, 83);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(228, 241, 252));
    setPalette(pal);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PBG = new QFrame(this);
    PBG->setObjectName(QStringLiteral("PBG"));
    PBG->setFrameShape(QFrame::Panel);
    PBG->setFrameShadow(QFrame::Sunken);
    outer->addWidget(PBG);
    auto* layout = new QVBoxLayout(PBG);
    layout->setContentsMargins(15, 0, 15, 0);
    layout->setSpacing(5);
    Label2 = new QLabel(QStringLiteral("orvat software update ..."), PBG);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFixedHeight(55);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    QFont labelFont(QStringLiteral("Calibri"));
    labelFont.setPixelSize(19);
    labelFont.setBold(true);
    Label2->setFont(labelFont);
    Label2->setStyleSheet(QStringLiteral("color: rgb(13, 83, 134);"));
    layout->addWidget(Label2);
    ProgressBar1 = new QProgressBar(PBG);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 10);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedSize(229, 18);
    ProgressBar1->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: rgb(233, 247, 244); }"
                                               "QProgressBar::chunk { background: rgb(64, 176, 151); }"));
    layout->addWidget(ProgressBar1);
    layout->addStretch(1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TFMainUpdate::Timer1Timer);
    TimerUpdate = new QTimer(this);
    TimerUpdate->setObjectName(QStringLiteral("TimerUpdate"));
    TimerUpdate->setInterval(500);
    connect(TimerUpdate, &QTimer::timeout, this, &TFMainUpdate::TimerUpdateTimer);

    // Subtracting the window's own centre turns the screen's centre into a top-left corner: on a
    // 1920x1080 screen at the origin, (959, 539) less (131, 41) gives (828, 498).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    const updater::Arguments a = updater::ParseArguments(args);
    UpdateDir = a.folder;
    ProgName = a.program;
    ExtraArgs = a.kept;
    ExtraParams = updater::KeptArgumentsLine(a.kept);
    ProgDir = sys::ProgramFolder();
    // FSetUp is looked up when the hook runs, not here: main() creates the reinstall window after
    // this one, so the pointer is still null during construction.
    RunSetUp = [] {
        if (FSetUp) FSetUp->SetUp();
    };
    Finish = [] { QCoreApplication::quit(); };
}

QString TFMainUpdate::RefusedText() {
    return QStringLiteral("De nieuwe versie van orvat kon niet worden geïnstalleerd. De huidige versie wordt gestart.");
}

void TFMainUpdate::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event each time the window is shown; a second pass would ask the program to
    // end again and set the progress back to zero.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TFMainUpdate::FormShow() {
    if (!ProgDir.endsWith(u'/')) ProgDir += u'/';
    KillTask(ProgName);
    Count = 0;
    Timer1->start();
}

bool TFMainUpdate::KillTask(const QString& Name) {
    // Only a bare name can name a program file of this folder.
    if (!updater::IsInstallableName(Name)) return false;
    // Only asks and does not wait; InstallFiles deals with whatever still runs once the progress
    // bar is full.
    return !sys::AskToEnd(ProgDir + Name).isEmpty();
}

void TFMainUpdate::Timer1Timer() {
    // The timer repeats, and the reinstall opens dialogs with their own event loop, so without
    // this stop it would fire again in the middle of one.
    Timer1->stop();
    if (!UpdateDir.isEmpty()) {
        TimerUpdate->start();
        return;
    }
    hide();
    if (RunSetUp) RunSetUp();
    close();
    if (Finish) Finish();
}

void TFMainUpdate::TimerUpdateTimer() {
    ++Count;
    ProgressBar1->setValue(Count);
    // With a maximum of 10 the eleventh tick passes, about 5.5 seconds after this timer started.
    // The bar ignores the out-of-range 11 and stays full.
    if (Count > ProgressBar1->maximum()) {
        // Must stop before InstallFiles, which processes events while it waits and would otherwise
        // be entered again by the next tick.
        TimerUpdate->stop();
        InstallFiles();
    }
}

void TFMainUpdate::InstallFiles() {
    if (!UpdateDir.isEmpty() && !ProgName.isEmpty()) {
        QString problem, cause;
        const QString request = UpdateDir + updater::RequestName();
        try {
            if (!updater::IsInstallableName(ProgName))
                throw updater::RefusedUpdate("the program name may not be used: " + ProgName);
            // An earlier run that was interrupted is finished or undone before anything else.
            sys::RecoverReplacement(ProgDir, updater::JournalFile(ProgDir));
            // Nothing is replaced while the program still runs: what did not end by now is killed.
            const auto pump = [](int ms) {
                // Keeps the window painted during the wait. processEvents returns as soon as
                // nothing is pending, so the sleep below does the actual waiting.
                QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
                QThread::msleep(static_cast<unsigned long>(ms));
            };
            if (!sys::EndProcessesRunningFile(ProgDir + ProgName, 0, 5000, pump))
                throw updater::RefusedUpdate(QStringLiteral("the program still runs"));
            // The key is read from the settings in the program folder, not from the update folder,
            // so a set cannot bring its own key.
            const QString key = !PublicKey.isEmpty() ? PublicKey
                                                       : TFInstallSettings::LoadFile(ProgDir + QStringLiteral("orvat.ini")).PublicKey();
            // The installed version is read only now, after the recovery above may have changed
            // the program file, and the request is read before it is removed below.
            updater::InstallUpdate({ProgDir, UpdateDir, ProgName, key, Step,
                                    TFCvsComProc::GetFileVersion(ProgDir + ProgName), RequestedVersion(request)});
        } catch (const updater::RefusedUpdate& e) {
            // This handler has to precede the general one: RefusedUpdate is also a std::exception,
            // and its Dutch cause would be lost there.
            problem = e.Message();
            cause = e.Cause();
        } catch (const std::exception& e) {
            problem = QString::fromUtf8(e.what());
        }
        // A request holds for this one hand-over only.
        QFile::remove(request);
        if (!problem.isEmpty()) {
            updater::LocalLog(ProgDir, QStringLiteral("update refused: ") + problem);
            ui::ShowMessage(ui::MessageKind::Error, cause.isEmpty() ? RefusedText() : cause, windowTitle(), {ui::mrOk},
                            ui::mrOk);
        }
        // Runs after a refusal too, so the user gets the program in place back. The name is tested
        // again because a refused name also ends up here.
        if (updater::IsInstallableName(ProgName)) StartProgram();
    }
    close();
    if (Finish) Finish();
}

QString TFMainUpdate::RequestedVersion(const QString& file) {
    QFile f(file);
    // No request file gives an empty text, which counts as no version asked for.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.read(64)).trimmed();
}

void TFMainUpdate::StartProgram() {
    const QString program = ProgDir + ProgName;
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        updater::LocalLog(ProgDir, QStringLiteral("not started, not an executable file: ") + program);
        return;
    }
    QString error;
    if (!sys::StartProgram(program, ExtraArgs, &error, ProgDir, &StartedPid))
        updater::LocalLog(ProgDir, error);
}
