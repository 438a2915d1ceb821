// The whole program: the program block as orvat runs it (every window real, the message box the
// program's own), in a scratch installation on the test services, driven from outside its
// windows: the account prompt, the first login of a new user with the change of the temporary
// password and the two-factor code, the main window with its start page, an administration
// window, the idle lock with a wrong and then the right password, an extra instance started with
// a real command line, and the logout. Each subsystem adds its main path as a test of its own
// on the fixture of whole_program_fixture.h.
#include "app/tests/whole_program_fixture.h"
#include "core/data/user_login.h"

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;
using programtest::ScratchInstallation;

TEST_F(WholeProgramTest, FromTheAccountPromptToTheLogout) {
    ProgramDriver d;
    IdleClock clock;
    FirstStartWithPasswordChange(d);

    int parentSession = 0;
    bool updateChecked = false;
    d.Do("the start page and the caption", [&] {
        updateChecked = FUpdate && FUpdate->Checked();
        parentSession = FSessie ? FSessie->SesionId() : 0;
        if (FMain->CurrentTab() != MainTab::Main || !FMain->TabFrame(MainTab::Main) ||
            !FMain->TabFrame(MainTab::Main)->Started())
            d.Fail("the start page is not the started first tab");
        if (!FMain->PageControl1->isVisible()) d.Fail("the tabs are hidden");
        const QString caption = FMain->windowTitle();
        if (caption != QStringLiteral("orvat Cliëntvolgsysteem: Zorg && Co | Noord | Welkom, Jan Vries"))
            d.Fail("caption: " + caption);
        // The region picker's choice rebuilds the caption through the program block's hook.
        FObj_Regio->SetIndex(1);
        if (!FMain->windowTitle().contains(" | Zuid | ")) d.Fail("caption after the region pick: " + FMain->windowTitle());
        FObj_Regio->SetIndex(0);
    });

    // Blocking another employee's login, as the employee window does, takes its library rights.
    auto medw = std::make_shared<std::unique_ptr<db::Query>>();
    d.Do("block a login", [&, medw] {
        *medw = std::make_unique<db::Query>(&FData->DBConnection);
        (*medw)->SetSQL("select * from medewerkers where Ident=6");
        (*medw)->SetUpdateTable("medewerkers");
        (*medw)->SetKeyFields("Ident");
        (*medw)->Open();
        FEditLogin->Edit(**medw);
    });
    d.OnWindow("TFEditLogin",
               [](QWidget& w) {
                   ProgramDriver::Type(w, "EBegin", "");
                   ProgramDriver::Click(w, "BOK");
               })
        .OnMessage("Inloggen is geblokkeerd.")
        .Step("the login window closed", [] { return FEditLogin && !FEditLogin->isVisible(); },
              [&] {
                  if (Count("bib_recht", "Medw_Id=6") != 0) d.Fail("the blocked login kept its library rights");
                  if (Count("bib_recht", "Medw_Id=5") != 1) d.Fail("another employee's library rights went");
              });

    // An administration window from the title-bar menu.
    d.Do("open the regions", [] {
        ProgramDriver::ClickMenu(FMain->BAlgFuncties, FMain->AlgemeenMenu, "RegiosBeheren1");
    });
    d.OnWindow("TFRegios", [&](QWidget& w) {
        if (FRegios->QRegios->RecordCount() != 2) d.Fail("the regions window lists no regions");
        ProgramDriver::Click(w, "BSluiten");
    });

    // The settings dialog's test mail goes out over the mail server and changes nothing.
    d.Do("open the program settings", [] {
        ProgramDriver::ClickMenu(FMain->BInstelling, FMain->SettingMenu, "Programmainstellingen1");
    });
    d.OnWindow("TFSettings",
               [](QWidget& w) {
                   // The mail settings lie on a tab of their own: click it, as a user does.
                   auto* pager = w.findChild<QTabWidget*>("PageControl1");
                   QWidget* page = w.findChild<QWidget*>("ETestAdres");
                   while (page && page->parentWidget() && pager->indexOf(page) < 0) page = page->parentWidget();
                   const int tab = pager->indexOf(page);
                   QTest::mouseClick(pager->tabBar(), Qt::LeftButton, {}, pager->tabBar()->tabRect(tab).center());
                   ProgramDriver::Type(w, "ETestAdres", "ontvanger@orvat.test");
                   ProgramDriver::Click(w, "BTestMail");
               })
        .OnMessage("De test e-mail is verzonden naar ontvanger@orvat.test.")
        .OnWindow("TFSettings", [&](QWidget& w) {
            if (!MailArrived("ontvanger@orvat.test")) d.Fail("the test mail did not reach the mail server");
            ProgramDriver::Click(w, "BNOK");
        });

    // The idle lock: a wrong password, its message above the covers, then the right one.
    d.Step("back in the main window", [] { return !QApplication::activeModalWidget(); },
           [&] {
               clock.offset += 10 * 60 * 1000;
               FMain->IdleTimer->setInterval(20);
           });
    d.OnWindow("TFUser",
               [&](QWidget& w) {
                   if (!FMain->IsIdle() || !FMain->Overlay->IsLocked() || !FMain->Overlay->IsCovered(FMain))
                       d.Fail("the re-login came without the lock");
                   ProgramDriver::Type(w, "EPW", "Verkeerd#1");
                   ProgramDriver::Click(w, "BOK");
               })
        .OnMessage(userlogin::WrongLogin)
        .OnWindow("TFUser",
                  [](QWidget& w) {
                      ProgramDriver::Type(w, "EPW", kPassword);
                      ProgramDriver::Click(w, "BOK");
                  })
        .Step("unlocked", [] { return FMain && !FMain->IsIdle(); },
              [&] {
                  FMain->IdleTimer->setInterval(60000);
                  if (FMain->Overlay->IsLocked()) d.Fail("the covers stayed after the right password");
              });

    // An extra instance from the user menu: another process of this test binary runs the
    // program block with the command line the menu item built.
    QString childReport;
    int childExit = -1;
    bool parentUntouched = false;
    d.Do("start an extra instance", [&] {
        FSessie->StartProcess = [&](const QString&, const QStringList& arguments) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(kChildArgs, (QStringList{"orvat"} + arguments).join('\n'));
            env.insert(kChildFolder, install->Folder());
            // The child runs its one test whichever shard of this binary started it.
            for (const char* shard : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
                env.remove(QString::fromLatin1(shard));
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {"--gtest_filter=WholeProgramChild.*", "--gtest_also_run_disabled_tests"});
            child.waitForFinished(180000);
            childExit = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
            childReport = QString::fromUtf8(child.readAll());
            parentUntouched = SessionOf(5, QStringLiteral("Ident=%1 and StopStatus=0 and QuitCmd=0").arg(parentSession)) == 1;
            return true;
        };
        ProgramDriver::ClickMenu(FMain->BUser, FMain->UserMenu, "StartExtraInstance1");
    });
    d.Step("the extra instance ended", [&] { return childExit != -1; }, {});

    // "Programma stoppen" logs out and ends the program.
    d.Do("stop", [] { ProgramDriver::Click(*FMain, "BStop"); });

    d.Start();
    const int rc = Run();
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(d.Finished());
    EXPECT_TRUE(d.Failures().isEmpty()) << d.Failures().join("\n").toStdString();
    EXPECT_TRUE(updateChecked) << "the first instance checks for updates";

    EXPECT_EQ(childExit, 0) << childReport.toStdString();
    EXPECT_TRUE(parentUntouched) << "the extra instance changed its parent's session row";
    // The parent's row and the extra instance's own, both ended by a logout.
    ASSERT_GT(parentSession, 0);
    EXPECT_EQ(SessionOf(5, QStringLiteral("Ident=%1 and StopStatus=1").arg(parentSession)), 1);
    EXPECT_EQ(SessionOf(5, QStringLiteral("Ident<>%1 and StopStatus=1").arg(parentSession)), 1);
    EXPECT_EQ(Count("sessies", "StopStatus=0"), 0);
    // The two-factor check trusted this workstation; the new password is the one stored.
    EXPECT_EQ(Count("medewerkers", "Ident=5 and HW_Id<>'' and Datum2FA > CURDATE()"), 1);
    EXPECT_EQ(Count("medewerkers", "Ident=5 and PWDate > CURDATE()"), 1);
    // The start-up report measures from the load phase (the windows made there after the
    // stopwatch's start take some milliseconds), not from its own first line.
    EXPECT_GE(Count("syslog", "Cat=4 and Mess like 'Startup:   0:0:%'"), 1);
    EXPECT_EQ(Count("syslog", "Cat=4 and Mess like 'Startup:   0:0:0,0 %'"), 0);
}

TEST_F(WholeProgramTest, StoppenOnTheLockScreenEndsTheProgram) {
    ProgramDriver d;
    FirstStart(d);
    // "Uitloggen" locks as the idle lock does.
    d.Do("lock", [] { ProgramDriver::Click(*FMain, "BLogout"); });
    d.OnWindow("TFUser", [&](QWidget& w) {
        if (!FMain->Overlay->IsLocked()) d.Fail("not locked");
        ProgramDriver::Click(w, "BNOK");
    });
    RunScript(d);
    EXPECT_EQ(Count("sessies", "User_Id=5 and StopStatus=1"), 1);
    EXPECT_EQ(Count("sessies", "StopStatus=0"), 0);
}

// The extra instance, run by the test above in a process of its own with the command line the
// user menu built. Not a test of its own (disabled unless started that way).
TEST(WholeProgramChild, DISABLED_AnExtraInstanceOfARunningProgram) {
    const QString arguments = qEnvironmentVariable(kChildArgs);
    if (arguments.isEmpty()) GTEST_SKIP() << "run by FromTheAccountPromptToTheLogout";
    const auto install = ScratchInstallation::Attach(qEnvironmentVariable(kChildFolder));
    ProgramDriver d;
    bool clone = false, updateChecked = true;
    // The account is known now and the workstation trusted: the password is all that is asked,
    // and no question about the user's other run.
    d.OnWindow("TFUser",
               [](QWidget& w) {
                   ProgramDriver::Type(w, "EUser", "JanV");
                   ProgramDriver::Type(w, "EPW", kPassword);
                   ProgramDriver::Click(w, "BOK");
               })
        .Step("the main window started", [] { return FMain && FMain->IsStarted(); },
              [&] {
                  clone = FSessie->IsClone();
                  updateChecked = FUpdate->Checked();
                  ProgramDriver::Click(*FMain, "BStop");
              });
    d.Start();
    Watchdog watchdog(120);
    EXPECT_EQ(startup::RunProgram(*qApp, startup::ParseCommandLine(arguments.split('\n'))), 0);
    EXPECT_TRUE(d.Finished());
    EXPECT_TRUE(d.Failures().isEmpty()) << d.Failures().join("\n").toStdString();
    EXPECT_TRUE(clone);
    EXPECT_FALSE(updateChecked) << "an extra instance never checks for updates";
}

}  // namespace
