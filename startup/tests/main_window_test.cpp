// Tests of TFMain: the start-up chain against the database, the idle lock and its re-login, the
// connection watch and the logout.
#include "startup/main_window.h"

#include "core/data/app_info.h"
#include "core/data/data_module_connect.h"
#include "core/data/session.h"
#include "core/data/user_login.h"
#include "startup/splash.h"

#include "platform/sys/input_watcher.h"
#include "platform/sys/online.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/lock_overlay.h"
#include "platform/ui/modal_driver.h"

// The fixture's definitions come into this binary once, through another test file of it.
#include "core/tests/core_db_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTabBar>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using ui::MessageKind;

const QString kMainWindowTestSalt = QStringLiteral("test-salt-0123456789-0123456789-01234");
const QString kConnectFailure =
    QStringLiteral("Er is een fout opgetreden bij de verbinding met de database-server: ");

class MainWindowTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from medewerkers; delete from sessies; delete from syspar; delete from rol_rechten; delete from rechten;"
            "insert into rechten (Ident, Oms) values (40, 'Schrijven'); insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 40);"
            "insert into syspar (Ident, BdrNaam, LogInTimeOut) values (1, 'Jansen & Zn', 5);");
        CustomerExec(QStringLiteral("insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Password, PWDate, "
                                    "Rol_Id) values (5, 'Vries', 'Jan', 'JanV', '%1', CURDATE() + INTERVAL 30 DAY, 3)")
                         .arg(TFData::SHA2_Encrypt(QStringLiteral("geheim5"), kMainWindowTestSalt)));
        FSessie = new TFSessie;
        FSplash = new TFSplash;
        sys::SetOnlineOverride(true);
    }
    void TearDown() override {
        sys::SetOnlineOverride(std::nullopt);
        sys::InputWatcher::SetClockForTests(nullptr);
        delete FMain;
        FMain = nullptr;
        delete FSplash;
        FSplash = nullptr;
        delete FSessie;
        FSessie = nullptr;
        CoreDbTest::TearDown();
    }

    // Makes the main window and runs its start-up chain through its first showing, logging in
    // with this password.
    void StartMain(const QString& account, const QString& password) {
        Start();
        WriteAccountFile(account);
        FMain = new TFMain(coretest::TestInstall());
        ui::ModalDriver driver;
        if (!password.isEmpty()) {
            driver.ExpectForm<TFUser>([&](TFUser& f) {
                ui::drive::Type(f.EUser, "JanV");
                ui::drive::Type(f.EPW, password);
                ui::drive::Click(f.BOK);
            });
        }
        FMain->show();
    }

    // Runs the lock; the handler plays the re-login dialog.
    void LockWith(std::function<void(TFUser&)> relogin) {
        ui::ModalDriver driver;
        driver.ExpectForm<TFUser>(relogin);
        FMain->Lock();
    }

    int OpenSessions() { return coretest::Count("sessies", "StopStatus=0"); }
};

TEST_F(MainWindowTest, AFailedConnectionEndsTheProgramWithTheErrorText) {
    messages->Expect(MessageKind::Error, kConnectFailure + Host(), ui::mrOk);
    StartMain("kapot", {});  // no login dialog may appear
    EXPECT_TRUE(FMain->Terminated());
    EXPECT_FALSE(FMain->IsStarted());
    EXPECT_FALSE(FMain->PageControl1->isVisible());
    EXPECT_FALSE(FMain->IdleTimer->isActive());
    EXPECT_FALSE(FMain->ConnectTimer->isActive());
    EXPECT_EQ(messages->Pending(), 0);
    // Nothing was started, so closing logs nobody out.
    FMain->close();
    EXPECT_EQ(coretest::Count("sessies"), 0);
}

TEST_F(MainWindowTest, ACancelledLoginEndsWithoutTheSplash) {
    Start();
    WriteAccountFile("acme");
    FMain = new TFMain(coretest::TestInstall());
    bool splashShown = false;
    ui::ModalDriver driver;
    driver.ExpectForm<TFUser>([&](TFUser& f) { ui::drive::Click(f.BNOK); });
    FMain->show();
    splashShown = FSplash->isVisible();
    EXPECT_TRUE(FMain->Terminated());
    EXPECT_FALSE(FMain->IsStarted());
    EXPECT_FALSE(splashShown);
    EXPECT_EQ(OpenSessions(), 0);
}

TEST_F(MainWindowTest, ASuccessfulStartShowsTheWorkAreaAndRunsTheTimers) {
    StartMain("acme", "geheim5");
    ASSERT_TRUE(FMain->IsStarted());
    EXPECT_FALSE(FMain->Terminated());
    EXPECT_TRUE(FMain->IsConnected());
    EXPECT_FALSE(FMain->IsIdle());
    EXPECT_TRUE(FMain->PageControl1->isVisible());
    EXPECT_TRUE(FMain->fpTopButtons->isVisible());
    EXPECT_FALSE(FMain->LogoScreen->isVisible());
    EXPECT_FALSE(FSplash->isVisible());
    // The start page is the first tab, hosted in its panel and started at the end of the chain.
    EXPECT_EQ(FMain->CurrentTab(), MainTab::Main);
    ASSERT_NE(FMain->TabFrame(MainTab::Main), nullptr);
    EXPECT_EQ(FMain->TabFrame(MainTab::Main)->parentWidget(), FMain->PMainPage);
    EXPECT_TRUE(FMain->TabFrame(MainTab::Main)->Started());
    EXPECT_EQ(FMain->LTitle->text(), QStringLiteral("orvat Cliëntvolgsysteem versie: ") + orvat::ProgramVersion());
    // The ampersand is doubled so that it shows as itself.
    EXPECT_EQ(FMain->windowTitle(), QStringLiteral("orvat Cliëntvolgsysteem: Jansen && Zn | Welkom, ") +
                                        FUser->LongName());
    EXPECT_EQ(FMain->IdleTimer->interval(), 60000);
    EXPECT_TRUE(FMain->IdleTimer->isActive());
    EXPECT_TRUE(FMain->ConnectTimer->isActive());
    EXPECT_TRUE(FMain->StartUpTimer->isActive());
    EXPECT_EQ(OpenSessions(), 1);
    // The session heartbeat reads the lock state through the main window.
    ASSERT_TRUE(FSessie->IsIdle);
    EXPECT_FALSE(FSessie->IsIdle());

    FMain->StartUpTimerTimer();
    EXPECT_FALSE(FMain->StartUpTimer->isActive());

    // Closing the window logs out: the session row is ended, the timers stop, the frames go.
    FMain->close();
    EXPECT_FALSE(FMain->IsStarted());
    EXPECT_EQ(OpenSessions(), 0);
    EXPECT_FALSE(FMain->IdleTimer->isActive());
    EXPECT_EQ(FMain->TabFrame(MainTab::Main), nullptr);
}

TEST_F(MainWindowTest, TheLockCoversTheWindowsUntilThePasswordIsGivenAgain) {
    StartMain("acme", "geheim5");
    ASSERT_TRUE(FMain->IsStarted());
    bool lockedDuringLogin = false, promptCovered = true, mainCovered = false;
    LockWith([&](TFUser& f) {
        lockedDuringLogin = FMain->IsIdle() && FMain->Overlay->IsLocked();
        mainCovered = FMain->Overlay->IsCovered(FMain);
        promptCovered = FMain->Overlay->IsCovered(&f);
        ui::drive::Type(f.EPW, "geheim5");
        ui::drive::Click(f.BOK);
    });
    EXPECT_TRUE(lockedDuringLogin);
    EXPECT_TRUE(mainCovered);
    EXPECT_FALSE(promptCovered);
    EXPECT_FALSE(FMain->IsIdle());
    EXPECT_FALSE(FMain->Overlay->IsLocked());
    EXPECT_FALSE(FMain->LogoScreen->isVisible());
    EXPECT_FALSE(FMain->Terminated());
    EXPECT_EQ(OpenSessions(), 1);
}

TEST_F(MainWindowTest, ARefusedReLoginStopsTheProgramAndStaysCovered) {
    StartMain("acme", "geheim5");
    ASSERT_TRUE(FMain->IsStarted());
    LockWith([&](TFUser& f) { ui::drive::Click(f.BNOK); });  // "Stoppen"
    EXPECT_TRUE(FMain->Terminated());
    EXPECT_FALSE(FMain->IsStarted());
    EXPECT_TRUE(FMain->Overlay->IsLocked());
    EXPECT_TRUE(FMain->IsIdle());
    EXPECT_EQ(OpenSessions(), 0);
}

TEST_F(MainWindowTest, TheIdleTimerLocksOnlyAfterTheTimeOut) {
    StartMain("acme", "geheim5");
    ASSERT_TRUE(FMain->IsStarted());
    sys::InputWatcher::Install();
    qint64 now = 1000000;
    sys::InputWatcher::SetClockForTests([&] { return now; });
    now += 5 * 60 * 1000;  // exactly the time-out: not yet
    FMain->IdleTimerTimer();
    EXPECT_FALSE(FMain->IsIdle());
    EXPECT_TRUE(FMain->IdleTimer->isActive());

    now += 1000;
    bool locked = false;
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFUser>([&](TFUser& f) {
            locked = FMain->IsIdle();
            ui::drive::Type(f.EPW, "geheim5");
            ui::drive::Click(f.BOK);
        });
        FMain->IdleTimerTimer();
    }
    EXPECT_TRUE(locked);
    EXPECT_FALSE(FMain->IsIdle());
    EXPECT_TRUE(FMain->IdleTimer->isActive());
}

TEST_F(MainWindowTest, TheLogoScreenStaysWhenTheConnectionReturnsDuringALock) {
    StartMain("acme", "geheim5");
    ASSERT_TRUE(FMain->IsStarted());
    bool logoAfterReturn = false, connectedAfterReturn = false, disconnectedAfterWait = false;
    ui::ModalDriver driver;
    driver.ExpectForm<TFUser>([&](TFUser& f) {
        sys::SetOnlineOverride(false);
        FMain->ConnectTimerTimer();  // opens the waiting window, which the watch closes again
        disconnectedAfterWait = !FMain->IsConnected();
        FMain->ConnectTimerTimer();
        connectedAfterReturn = FMain->IsConnected();
        logoAfterReturn = FMain->LogoScreen->isVisible();
        ui::drive::Type(f.EPW, "geheim5");
        ui::drive::Click(f.BOK);
    });
    // The waiting window; the watch keeps running inside it and closes it once online.
    driver.ExpectForm<TFSessie>([&](TFSessie& s) {
        sys::SetOnlineOverride(true);
        FMain->ConnectTimerTimer();
    });
    FMain->Lock();
    EXPECT_TRUE(disconnectedAfterWait);
    EXPECT_TRUE(connectedAfterReturn);
    EXPECT_TRUE(logoAfterReturn);
    EXPECT_FALSE(FMain->LogoScreen->isVisible());
    EXPECT_TRUE(FMain->ConnectTimer->isActive());
}

TEST_F(MainWindowTest, ARefusedAdministratorDatabasePickIsShownAndAnotherPickLogsIn) {
    Start();
    WriteAccountFile("beheer");
    FMain = new TFMain(coretest::TestInstall());
    // The refused connection's error texts; the pick itself must not end the program.
    messages->AnswerAll(ui::mrOk);
    bool stayed = false;
    qsizetype shownAfterRefusal = 0;
    ui::ModalDriver driver;
    driver.ExpectForm<TFUser>([&](TFUser& f) {
        ASSERT_TRUE(f.PAdmin->isVisibleTo(&f));
        // The database list is made for the first login that needs it, and lists the databases.
        ASSERT_NE(f.AdminGrid, nullptr);
        EXPECT_TRUE(f.AdminGrid->isVisibleTo(&f));
        EXPECT_GE(f.AdminGrid->model()->rowCount(), 2);
        ASSERT_TRUE(FMetaData->QAccount->Locate("AccountRef", "kapot"));  // a database that refuses the login
        ui::drive::Type(f.EUser, "JanV");
        ui::drive::Type(f.EPW, "geheim5");
        ui::drive::Click(f.BOK);
        stayed = f.isVisible();
        shownAfterRefusal = messages->Shown().size();
        ASSERT_TRUE(FMetaData->QAccount->Locate("AccountRef", "acme"));
        ui::drive::Type(f.EPW, "geheim5");
        ui::drive::Click(f.BOK);
    });
    FMain->show();
    EXPECT_TRUE(stayed);
    EXPECT_GE(shownAfterRefusal, 1) << messages->Texts().join(" / ").toStdString();
    EXPECT_TRUE(FMain->IsStarted()) << messages->Texts().join(" / ").toStdString();
    EXPECT_FALSE(FMain->Terminated());
    EXPECT_TRUE(FMain->IsStarted());
    EXPECT_EQ(OpenSessions(), 1);
}

// The login shows while the connection is made, before anything is checked. What the user
// types and accepts then is kept: the handler runs inside that showing, before the connection's
// end is taken.
class LoginWhileConnecting : public MainWindowTest {
protected:
    struct Early {
        bool shown = false;       // the login was on screen
        bool connecting = false;  // and the connection not yet up
        bool started = false;     // the main window had started already
        bool waiting = false;     // the accept was kept
    };

    Early StartTyping(const QString& account, const QString& password) {
        Start();
        WriteAccountFile(account);
        FMain = new TFMain(coretest::TestInstall());
        Early early;
        userlogin::OnShownWhileConnecting = [&] {
            early.shown = FUser->isVisible();
            early.connecting = dataconnect::Pending();
            early.started = FMain->IsStarted();
            ui::drive::Type(FUser->EUser, "JanV");
            ui::drive::Type(FUser->EPW, password);
            ui::drive::Click(FUser->BOK);
            early.waiting = userlogin::AcceptWaiting();
        };
        FMain->show();
        userlogin::OnShownWhileConnecting = nullptr;
        return early;
    }
};

TEST_F(LoginWhileConnecting, APasswordTypedBeforeTheConnectionIsUpIsCheckedOnceItIsUp) {
    ui::ModalDriver driver;  // the accepted login is not asked for again
    const Early early = StartTyping("acme", "geheim5");
    EXPECT_TRUE(early.shown);
    EXPECT_TRUE(early.connecting);
    EXPECT_FALSE(early.started);
    EXPECT_TRUE(early.waiting);
    EXPECT_EQ(driver.Shown(), 0);
    ASSERT_TRUE(FMain->IsStarted()) << messages->Texts().join(" / ").toStdString();
    EXPECT_FALSE(FUser->isVisible());
    EXPECT_FALSE(dataconnect::Pending());
    EXPECT_EQ(FUser->Ident(), 5);
    EXPECT_EQ(OpenSessions(), 1);
    EXPECT_TRUE(FMain->PageControl1->isVisible());
}

TEST_F(LoginWhileConnecting, AWrongPasswordTypedBeforeTheConnectionIsUpIsToldAndTheNameStays) {
    messages->Expect(MessageKind::Warning, userlogin::WrongLogin, ui::mrOk);
    QString nameShown, passwordShown = QStringLiteral("?");
    ui::ModalDriver driver;
    driver.ExpectForm<TFUser>([&](TFUser& f) {
        nameShown = f.EUser->text();
        passwordShown = f.EPW->text();
        ui::drive::Type(f.EPW, "geheim5");
        ui::drive::Click(f.BOK);
    });
    const Early early = StartTyping("acme", "verkeerd");
    EXPECT_TRUE(early.waiting);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(nameShown, QStringLiteral("JanV"));
    EXPECT_EQ(passwordShown, QString());
    EXPECT_TRUE(FMain->IsStarted()) << messages->Texts().join(" / ").toStdString();
    EXPECT_EQ(OpenSessions(), 1);
}

TEST_F(LoginWhileConnecting, AConnectionThatFailsWhileTheLoginShowsIsToldAndNothingIsWritten) {
    messages->Expect(MessageKind::Error, kConnectFailure + Host(), ui::mrOk);
    ui::ModalDriver driver;  // no second login dialog
    const Early early = StartTyping("kapot", "geheim5");
    EXPECT_TRUE(early.shown);
    EXPECT_TRUE(early.waiting);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_TRUE(FMain->Terminated());
    EXPECT_FALSE(FMain->IsStarted());
    EXPECT_FALSE(FUser->isVisible());
    EXPECT_FALSE(dataconnect::Pending());
    EXPECT_EQ(coretest::Count("sessies"), 0);
    // The account file keeps what it held: the typed name is not stored for a login that never was.
    EXPECT_EQ(ReadTextFile(TFMetaData::AccountFileName()), QStringLiteral("kapot\n\n"));
    FMain->close();
    EXPECT_EQ(coretest::Count("sessies"), 0);
}

TEST_F(LoginWhileConnecting, ALoginClosedBeforeTheConnectionIsUpEndsTheProgram) {
    Start();
    WriteAccountFile("acme");
    FMain = new TFMain(coretest::TestInstall());
    userlogin::OnShownWhileConnecting = [] { ui::drive::Click(FUser->BNOK); };
    ui::ModalDriver driver;
    FMain->show();
    userlogin::OnShownWhileConnecting = nullptr;
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_TRUE(FMain->Terminated());
    EXPECT_FALSE(FMain->IsStarted());
    EXPECT_EQ(OpenSessions(), 0);
}

TEST(MainWindowHint, AMoveOverTheTabsShowsTheHintAndItGoesAfterTheDelay) {
    TFMain main(TFInstallSettings::FromText({}));
    main.PageControl1->setToolTip("Cliënten");
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main.PageControl1->tabBar(), &move);
    EXPECT_TRUE(main.HintTimer->isActive());
    EXPECT_EQ(main.HintTimer->interval(), 1500);
    QElapsedTimer waited;
    waited.start();
    while (main.HintTimer->isActive() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(main.HintTimer->isActive());
    EXPECT_GE(waited.elapsed(), 1400);
    EXPECT_EQ(main.PageControl1->toolTip(), QString());
}

TEST(MainWindowMenus, TheItemsAreMadeAtTheFirstNeedAndOnce) {
    TFMain main(TFInstallSettings::FromText({}));
    // Nothing before the login shows the menus: their items wait.
    EXPECT_TRUE(main.SettingMenu->actions().isEmpty());
    // A button opens its menu with the items in it.
    main.BInstelling->click();
    EXPECT_TRUE(main.SettingMenu->isVisible());
    EXPECT_NE(main.SettingMenu->findChild<QAction*>("Programmainstellingen1"), nullptr);
    main.SettingMenu->hide();
    const qsizetype general = main.AlgemeenMenu->actions().size();
    EXPECT_GT(general, 0);
    // A look-up after that finds the same items and makes none again.
    ASSERT_NE(main.MenuItem("RegiosBeheren1"), nullptr);
    EXPECT_EQ(main.AlgemeenMenu->actions().size(), general);
}

}  // namespace
