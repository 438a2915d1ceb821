// TFMain: start-up chain, idle lock, connection watch, caption, logout and shutdown.
#include "startup/main_window.h"

#include "startup/check_token.h"

#include "core/data/app_info.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/data_module_connect.h"
#include "core/data/enum.h"
#include "core/ui/help.h"
#include "core/data/icons.h"
#include "core/data/mess.h"
#include "core/data/meta_data.h"
#include "core/ui/notes.h"
#include "core/procs/select_regio.h"
#include "core/data/session.h"
#include "core/data/settings.h"
#include "core/data/sftp_unit.h"
#include "core/data/user.h"
#include "core/data/user_login.h"
#include "documents/records/edit_sync.h"
#include "startup/db_convert.h"
#include "startup/prepare.h"
#include "startup/program.h"
#include "startup/splash.h"
#include "startup/update.h"
#include "startup/version_info.h"

#include "platform/sys/input_watcher.h"
#include "platform/ui/icons.h"
#include "platform/ui/lock_overlay.h"
#include "platform/ui/messages.h"
#include "platform/ui/spell_check.h"
#include "platform/ui/tab_pager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QThread>
#include <QToolTip>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

TFMain* FMain = nullptr;

namespace {

QString MainWindowWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Sees the first paint of a window, from before its showing on.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }

    // Runs the event loop until the window has painted or is hidden, for a moment at most: the
    // start-up's steps wait for the login's first paint as they wait for its link, so a link that
    // was up before the login showed does not hold the login's face back.
    void Wait() {
        if (painted_ || !window_ || !window_->isVisible()) return;
        QEventLoop loop;
        loop_ = &loop;
        QTimer::singleShot(kMostMs, &loop, &QEventLoop::quit);
        loop.exec();
        loop_ = nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool hidden = event->type() == QEvent::Hide && watched == window_;
        if (event->type() == QEvent::Paint || hidden) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (hidden || (w && window_ && w->window() == window_)) {
                painted_ = true;
                if (loop_) loop_->quit();
            }
        }
        return false;
    }

private:
    static constexpr int kMostMs = 250;
    QPointer<QWidget> window_;
    QEventLoop* loop_ = nullptr;
    bool painted_ = false;
};

QToolButton* TitleButton(QWidget* parent, const QString& name, const QString& hint, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(ui::Icons::Standard(icon));
    b->setAutoRaise(true);
    return b;
}

}  // namespace

namespace mainwin {

std::function<void()>& AfterLogin() {
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& AtLogout() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace mainwin

TFMain::TFMain(const TFInstallSettings& install, QWidget* parent) : QMainWindow(parent), install_(install) {
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(QStringLiteral("orvat Cliëntvolgsysteem"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    fpTopButtons = new QWidget(central);
    fpTopButtons->setObjectName(QStringLiteral("fpTopButtons"));
    auto* buttons = new QHBoxLayout(fpTopButtons);
    buttons->setContentsMargins(4, 2, 4, 2);
    BLogout = TitleButton(fpTopButtons, QStringLiteral("BLogout"), QStringLiteral("Uitloggen"),
                          QStyle::SP_DialogCloseButton);
    BMin = TitleButton(fpTopButtons, QStringLiteral("BMin"), QStringLiteral("Programma sluiten"),
                       QStyle::SP_TitleBarMinButton);
    BMax = TitleButton(fpTopButtons, QStringLiteral("BMax"), QStringLiteral("Volledig scherm"),
                       QStyle::SP_TitleBarMaxButton);
    BStop = TitleButton(fpTopButtons, QStringLiteral("BStop"), QStringLiteral("Programma stoppen"),
                        QStyle::SP_TitleBarCloseButton);
    buttons->addStretch();
    for (QToolButton* b : {BLogout, BMin, BMax, BStop}) buttons->addWidget(b);
    layout->addWidget(fpTopButtons);

    // Each tab's page scrolls on its own (see BuildTabs), so the tab row always stays in view and
    // a page that needs more room than the window has never widens it past the screen.
    PageControl1 = new ui::TabPager(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // A tab row wider than the window scrolls with the arrows, whatever the style prefers.
    PageControl1->setUsesScrollButtons(true);
    PageControl1->tabBar()->setElideMode(Qt::ElideNone);
    layout->addWidget(PageControl1, 1);

    auto* panel1 = new QWidget(central);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedHeight(40);
    auto* panelLayout = new QHBoxLayout(panel1);
    // The version messages, with the badge that tells of an unread one, beside the version line.
    BVersionInfo = new QToolButton(panel1);
    BVersionInfo->setObjectName(QStringLiteral("BVersionInfo"));
    BVersionInfo->setToolTip(QStringLiteral("Versie informatie"));
    BVersionInfo->setIcon(ui::Icons::Standard(QStyle::SP_MessageBoxInformation));
    BVersionInfo->setAutoRaise(true);
    connect(BVersionInfo, &QToolButton::clicked, this, [this] { ShowVersionInfo(); });
    panelLayout->addWidget(BVersionInfo);
    LInfoBadge = new QLabel(panel1);
    LInfoBadge->setObjectName(QStringLiteral("LInfoBadge"));
    panelLayout->addWidget(LInfoBadge);
    LTitle = new QLabel(panel1);
    LTitle->setObjectName(QStringLiteral("LTitle"));
    panelLayout->addWidget(LTitle);
    layout->addWidget(panel1);
    setCentralWidget(central);

    // Hidden at design time; StartUp lays it over the whole client area.
    LogoScreen = new QLabel(this);
    LogoScreen->setObjectName(QStringLiteral("LogoScreen"));
    LogoScreen->setAlignment(Qt::AlignCenter);
    LogoScreen->setAutoFillBackground(true);
    LogoScreen->hide();

    // Locking covers windows instead of hiding them: hiding a modal dialog would end it and lose
    // the edit in progress.
    Overlay = new ui::LockOverlay(this, this);
    Overlay->SetText(QStringLiteral("orvat Cliëntvolgsysteem"));

    auto makeTimer = [this](const char* name, int ms, void (TFMain::*tick)()) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, tick);
        return t;
    };
    IdleTimer = makeTimer("IdleTimer", 60000, &TFMain::IdleTimerTimer);
    // Frames a stop inside a nested loop left behind go before the program tears down.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { ReapFrames(true); });
    ConnectTimer = makeTimer("ConnectTimer", 1000, &TFMain::ConnectTimerTimer);
    StartUpTimer = makeTimer("StartUpTimer", 100, &TFMain::StartUpTimerTimer);
    HintTimer = makeTimer("HintTimer", 1500, &TFMain::HintTimerTimer);
    // The hint of the tab under the mouse, cancelled 1.5 s after the last move.
    PageControl1->tabBar()->setMouseTracking(true);
    PageControl1->tabBar()->installEventFilter(this);
    arguments_ = QCoreApplication::arguments();

    connect(BStop, &QToolButton::clicked, this, &QWidget::close);
    connect(BMax, &QToolButton::clicked, this, [this] { SetMaximized(!isMaximized()); });
    connect(BMin, &QToolButton::clicked, this, &QWidget::showMinimized);
    connect(BLogout, &QToolButton::clicked, this, &TFMain::Lock);

    ConnectTabs();
    BuildMenus();

    ShowWorkArea(false);
    First = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    resize(1024, 700);
}

TFMain::~TFMain() {
    ReapFrames(true);
    if (FSessie) {
        FSessie->StopProgram = nullptr;
        FSessie->IsIdle = nullptr;
    }
}

void TFMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (First) {
        First = false;
        StartUp();
    }
}

void TFMain::closeEvent(QCloseEvent* event) {
    Logout();
    QMainWindow::closeEvent(event);
}

void TFMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LogoScreen->setGeometry(rect());
}

bool TFMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PageControl1->tabBar() && event->type() == QEvent::MouseMove) {
        HintTimer->stop();
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        TFCvsComProc::SetTabHint(PageControl1, pos.x(), pos.y());
        HintTimer->start();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFMain::HintTimerTimer() {
    HintTimer->stop();
    QToolTip::hideText();
    PageControl1->setToolTip(QString());
}

void TFMain::Terminate() {
    terminated_ = true;
    // Queued, so that it also ends a message loop that has not started yet. exit() rather than
    // quit(): quit() first asks every window to close, and the windows a lock covers refuse.
    // Bound to this window, so a run that ended without its loop (tests) leaves nothing behind;
    // and only from inside a loop, where exit() has one to end.
    QMetaObject::invokeMethod(
        this,
        [] {
            if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

void TFMain::StartUp() {
    Started = false;
    try {
        LTitle->setText(QStringLiteral("orvat Cliëntvolgsysteem versie: ") + orvat::ProgramVersion());
        LogoScreen->hide();
        LogoScreen->setGeometry(rect());
        programDir_ = QFileInfo(TFInstallSettings::FileName()).absolutePath() + QLatin1Char('/');
        host_ = install_.Host();
        SetProgramDir(programDir_);
        SetServerHost(host_);
        if (FPrepare && !FPrepare->Started()) {
            FPrepare->ProgramFolder = programDir_;
            FPrepare->Start();
            startup::TraceMark("TFPrepare.Start");
        } else if (FPrepare) {
            // Its housekeeping ran before the load phase; the report measures up to here.
            FPrepare->StartReport();
        }

        // The login shows while the connection is made; it checks nothing before the
        // connection is up and the steps below that need it have run. The connect operation
        // has already told the user why it failed.
        QString account, savedUser;
        // Read only when there: the reader makes a missing file, and a missing file means the
        // account prompt.
        if (FMetaData && FUser && QFile::exists(TFMetaData::AccountFileName()))
            FMetaData->ReadAccount(account, savedUser);
        // The program block may have begun the link before its load phase.
        const bool early = dataconnect::Pending() || (FData && FUser && dataconnect::Begin(*FData, host_, &TFDBConvert::CheckOnLink));
        if (early && FUser) {
            FirstPaint paint(FUser);
            userlogin::ShowWhileConnecting(*FUser, account);
            startup::TraceMark("login shown while connecting");
            paint.Wait();
        }
        const bool connected = FData && (early ? dataconnect::Finish() : FData->DataConnect(host_));
        startup::TraceMark("TFData.DataConnect");
        if (!connected) {
            if (FUser && userlogin::ShownWhileConnecting()) userlogin::EndWhileConnecting(*FUser);
            Terminate();
        } else {
            // Deleting a row with server files removes those files from the account's folder.
            FData->SetDeleteFilesHook([](const QStringList& files) {
                if (FSFtpUnit) FSFtpUnit->DeleteAccountFiles(files);
            });
            if (FDBConvert) FDBConvert->Convert();
            startup::TraceMark("TFDBConvert.Convert");
            if (FSettings) FSettings->FirstInit(host_);
            startup::TraceMark("TFSettings.FirstInit");
            // The version the database asks for, from the settings row just read, for the files'
            // fetch and the update check; read by each on its own when the row is not there.
            const QList<int> asked = FSettings ? TFUpdate::AskedVersionOf(*FSettings->QSysPar) : QList<int>();
            // Begun before the update check, whose file server waits for it (the updater is
            // fetched first).
            if (FPrepare) {
                if (FPrepare->AskedVersion.isEmpty()) FPrepare->AskedVersion = asked;
                FPrepare->StartFetchFiles();
            }
            startup::TraceMark("TFPrepare.StartFetchFiles");
            if (FSessie) {
                FSessie->StopProgram = [this] { StopProgram(); };
                FSessie->IsIdle = [this] { return IsIdle(); };
                FSessie->Init(arguments_);
                startup::TraceMark("TFSessie.Init");
            }
            // The updater has taken over: the program ends with exit code 1 (already queued),
            // so nothing else may end the loop first.
            if (FUpdate && FUpdate->Run(FSessie && FSessie->IsClone(), asked.isEmpty() ? nullptr : &asked)) {
                if (FUser && userlogin::ShownWhileConnecting()) userlogin::EndWhileConnecting(*FUser);
                return;
            }
            startup::TraceMark("TFUpdate.Run");
            // The windows nobody needs before the login are made while its dialog waits for the user.
            startup::MakeDeferredAfterPaint(FUser);
            startup::LoginReady();
            // The two-factor check follows the password; any refusal ends the program.
            if (!FUser || !FUser->LogIn() || (FCheckToken && !FCheckToken->Check())) {
                Terminate();
            } else {
                startup::MakeDeferred();
                ui::SpellChecker::Preload();
                loggedIn_ = true;
                struct StopSplash {
                    ~StopSplash() {
                        if (FSplash) FSplash->Stop();
                    }
                } stopSplash;
                if (FSplash) {
                    FSplash->SetProgress(5);
                    FSplash->Start(QStringLiteral("orvat Cliëntvolgsysteem wordt opgestart..."), 3);
                }
                FData->OpenDb();
                // The working folder and the upload of edited copies.
                if (FSFTPSync) FSFTPSync->init();
                if (FObj_Regio) FObj_Regio->Init();
                if (FSplash) FSplash->StepProgress();
                if (FSettings) FSettings->Init();
                if (FIcons) {
                    FIcons->Init();
                    LogoScreen->setPixmap(FIcons->ImgLogo);
                    Overlay->SetPicture(FIcons->ImgLogo);
                }
                if (FHelp) FHelp->Init();
                if (FNotes) FNotes->Init();
                if (FSplash) FSplash->StepProgress();
                SetCaption();
                ShowWorkArea(true);
                if (FSplash) FSplash->StepProgress();
                SetRights();
                SelectQuietly(MainTab::Main);
                if (FSplash) FSplash->SetProgress(100);
                // The idle time counts from here, not from the first check a minute later.
                sys::InputWatcher::Install();
                IdleTimer->start();
                Connected = true;
                EnterPage(MainTab::Main, false);
                ConnectTimer->start();
                StartUpTimer->start();
                Started = true;
                if (const auto& afterLogin = mainwin::AfterLogin()) afterLogin();
            }
        }
    } catch (const std::exception& e) {
        if (FUser && userlogin::ShownWhileConnecting()) userlogin::EndWhileConnecting(*FUser);
        if (FData) FData->SysLog(1, QStringLiteral("<TFMain.StartUp>: ") + MainWindowWhat(e));
        ui::ShowMessage(ui::MessageKind::Error, MainWindowWhat(e), QApplication::applicationDisplayName(), {ui::mrOk},
                        ui::mrOk);
        Terminate();
    }
    SetMaximized(isMaximized());
}

void TFMain::ShowVersionInfo() {
    if (!FVersionInfo) return;
    try {
        FVersionInfo->Start([this](bool unread) { TFVersionInfo::ApplyUnread(unread, LInfoBadge); });
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFMain.ShowVersionInfo>: ") + MainWindowWhat(e));
    }
}

void TFMain::SetCaption() {
    QString company = FSettings ? FSettings->BdrNaam() : QString();
    company.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The region part only when there is more than one region to choose from.
    const QString region =
        FObj_Regio && FObj_Regio->RegiosExists() ? QStringLiteral(" | ") + FObj_Regio->GetRegio() : QString();
    setWindowTitle(QStringLiteral("orvat Cliëntvolgsysteem: ") + company + region + QStringLiteral(" | Welkom, ") +
                   (FUser ? FUser->LongName() : QString()));
}

void TFMain::ShowWorkArea(bool Show) {
    if (Show) BuildTabs();
    fpTopButtons->setVisible(Show);
    PageControl1->setVisible(Show);
}

void TFMain::SetMaximized(bool Max) {
    if (Max) {
        BMax->setIcon(ui::Icons::Standard(QStyle::SP_TitleBarNormalButton));
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    } else {
        BMax->setIcon(ui::Icons::Standard(QStyle::SP_TitleBarMaxButton));
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    }
}

void TFMain::StartUpTimerTimer() {
    StartUpTimer->stop();
    try {
        ResizeMainPage();
        LInfoBadge->setText(FUser && FUser->NewMess() ? QStringLiteral("!") : QString());
        if (FPrepare) FPrepare->SetMess();
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFMain.StartUpTimerTimer>: ") + MainWindowWhat(e));
    }
}

void TFMain::IdleTimerTimer() {
    IdleTimer->stop();
    try {
        const int timeOut = FSettings ? FSettings->LoginTimeOut() : 0;
        if (sys::IdleSeconds() > timeOut * 60 && !IdleState) Lock();
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFMain.IdleTimerTimer>: ") + MainWindowWhat(e));
    }
    // A refused password has stopped the program: no more checks.
    if (!terminated_) IdleTimer->start();
}

void TFMain::Lock() {
    if (IdleState) return;
    LogoScreen->raise();
    LogoScreen->show();
    IdleState = true;
    // What shows from here on stays usable above the covers: the password prompt, its messages
    // (a mistyped password), the session warnings and the connection-lost wait. They are exempt
    // before the covers come, so a message already open stays readable and answerable; the other
    // windows open now are covered.
    const QList<QWidget*> exempt{FUser, FSessie, FMess};
    for (QWidget* w : exempt)
        if (w) Overlay->AddExempt(w);
    Overlay->Lock();
    bool ok = false;
    try {
        ok = FUser && FUser->ReLogIn();
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFMain.Lock>: ") + MainWindowWhat(e));
    }
    if (!ok) {
        // The covers stay: a locked window never opens without an accepted password.
        StopProgram();
        return;
    }
    if (Connected) LogoScreen->hide();
    Overlay->Unlock();
    for (QWidget* w : exempt)
        if (w) Overlay->RemoveExempt(w);
    IdleState = false;
}

void TFMain::ConnectTimerTimer() {
    ConnectTimer->stop();
    try {
        if (FData && !FData->IsInternet()) {
            // Enabled before the modal wait, so the watch keeps running inside it.
            ConnectTimer->start();
            if (Connected) {
                LogoScreen->raise();
                LogoScreen->show();
                SetWindowsMin(true);
                if (FSessie) FSessie->ShowNoConnection();
                Connected = false;
            }
        } else {
            // The first tick online closes the waiting window; Connected is settled after it.
            if (FSessie && FSessie->isVisible()) FSessie->HideNoConnection();
            if (!Connected) {
                Connected = true;
                if (!IdleState) LogoScreen->hide();
                SetWindowsMin(false);
            }
        }
    } catch (...) {
        // The watch only watches; the next tick tries again.
    }
    if (!terminated_) ConnectTimer->start();
}

void TFMain::SetWindowsMin(bool Min) {
    if (Min) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w == FSessie || w->isMinimized()) continue;
            minimised_ << w;
            w->showMinimized();
        }
    } else {
        for (const QPointer<QWidget>& w : minimised_)
            if (w) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        minimised_.clear();
    }
}

void TFMain::Logout() {
    if (Started) DeactivatePage();
    // A background run of this login finishes the row it is on before the session ends.
    if (const auto& atLogout = mainwin::AtLogout()) atLogout();
    Started = false;
    PageControl1->hide();
    SelectQuietly(MainTab::Main);
    IdleTimer->stop();
    ConnectTimer->stop();
    StartUpTimer->stop();
    HintTimer->stop();
    if (loggedIn_) {
        loggedIn_ = false;
        // A last upload pass; the working folder goes, except copies whose upload still fails.
        try {
            if (FSFTPSync) FSFTPSync->Stop();
        } catch (const std::exception& e) {
            if (FData) FData->SysLog(1, QStringLiteral("<TFMain.Logout>: ") + MainWindowWhat(e));
        }
        try {
            if (FUser) FUser->LogOut();
        } catch (const std::exception& e) {
            if (FData) FData->SysLog(1, QStringLiteral("<TFMain.Logout>: ") + MainWindowWhat(e));
        }
    }
    FreeTabFrames();
}

void TFMain::StopProgram() {
    Logout();
    Terminate();
}
