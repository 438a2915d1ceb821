// The whole-program fixture: a scratch installation on the test services with a customer
// database holding one administrator (JanV, two-factor login), a second employee, two regions
// and a mail account; FirstStart plays the first login up to the started main window. Each
// subsystem's main path is a test of its own on this fixture.
//
// The program block runs as orvat does, with every window real and the message box the program's
// own, in a scratch installation (ScratchInstallation: orvat.ini, certificates, no account.dat).
// ProgramDriver plays steps from outside the windows while the block runs: each step waits for a
// window (or a condition) and then types and clicks with QTest; a step that waits too long fails
// the script and ends the block, and so does a modal window still waiting for an answer a step's
// time-out after the last step (it is named in the failure, instead of the watchdog ending a hung
// run). The extra instance runs in a second process of the same binary with the command line the
// user menu built. The fixture logs in with a password that stays valid, its value made once per
// binary (StoredPassword); the tests that start from the temporary password an administrator gives
// (FirstStartWithPasswordChange, UseTemporaryPassword) run the login data window once per binary
// for it and then write the value it stored.
//
// whole_program_layout_test.cpp loads the demo data and, at the default window size, walks the main
// window's tabs and every page of an OZL dossier as the client's first responsible sees it
// (answering the end-of-care page's warning about open choices when it is left, as a user does),
// comparing each label's, button's, grid title's and usual grid value's and date or short editor
// value's text width (QFontMetrics) with its room; it checks that the tab row fits or scrolls, that
// no page widens the window, and that no two text runs of the portal overview's pages overlap.
#pragma once

#include "app/tests/program_driver.h"

#include "clients/dossier/client_dossier.h"
#include "clients/dossier/fr_dienst.h"
#include "clients/lists/fr_clienten.h"
#include "indications/tab/fr_wmo_indicatie.h"
#include "core/data/rights.h"
#include "messaging/berichten/fr_vecozo_berichten.h"
#include "messaging/tests/vecozo_peer.h"
#include "messaging/vecozo_berichten.h"
#include "platform/ui/db_grid.h"
#include "startup/main_page.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/select_regio.h"
#include "core/data/session.h"
#include "core/tests/core_db_fixture.h"
#include "startup/edit_login.h"
#include "startup/main_window.h"
#include "startup/program.h"
#include "startup/regios.h"
#include "startup/update.h"

#include "platform/crypto/totp.h"
#include "platform/db/query.h"
#include "platform/sys/input_watcher.h"
#include "platform/ui/lock_overlay.h"
#include "platform/ui/messages.h"
#include "tests/support/stored_passwords.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QJsonObject>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace wholeprogram {


using programtest::ProgramDriver;
using programtest::ScratchInstallation;

const QString kSecret = QStringLiteral("JBSWY3DPEHPK3PXPJBSWY3DP");
const QString kTemporary = QStringLiteral("Tijdelijk#1");
const QString kPassword = QStringLiteral("Geheim#2026");
const char* const kChildArgs = "ORVAT_TEST_CHILD_ARGUMENTS";
const char* const kChildFolder = "ORVAT_TEST_CHILD_INSTALL";

inline int Count(const QString& table, const QString& where = {}) { return coretest::Count(table, where); }

// A mail to this address lies among those the test mail server stored.
inline bool MailArrived(const QString& to) {
    const QDir maildir(testsupport::TestEnv::Get().Value("ORVAT_SMTP_MAILDIR"));
    for (const QFileInfo& f : maildir.entryInfoList({"*.eml"}, QDir::Files)) {
        QFile file(f.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(to.toUtf8())) return true;
    }
    return false;
}

// The system certificate the VECOZO test peer accepts, and the passphrase of its key.
const QByteArray kVecozoPass = "Vz-geheim#1";
const QString kVecozoCert = QStringLiteral("VZTEST00000001 - 01-01-2026");

inline QString Token() {
    return QStringLiteral("%1").arg(crypto::Totp::CodeAt(kSecret, QDateTime::currentDateTimeUtc()), 6, 10,
                                    QLatin1Char('0'));
}

// Ends the process when a run hangs: a program that never returns from its block cannot fail
// a test any other way.
class Watchdog {
public:
    explicit Watchdog(int seconds) : thread_([this, seconds] {
        for (int i = 0; i < seconds * 10 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done_) {
            std::fprintf(stderr, "the program did not end within %d s\n", seconds);
            std::_Exit(3);
        }
    }) {}
    ~Watchdog() {
        done_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// The idle clock of the program, moved on by the test instead of waiting.
struct IdleClock {
    IdleClock() {
        sys::InputWatcher::SetClockForTests([this] { return QDateTime::currentMSecsSinceEpoch() + offset.load(); });
    }
    ~IdleClock() { sys::InputWatcher::SetClockForTests(nullptr); }
    std::atomic<qint64> offset{0};
};

// The start page, and its own client dossier (the clients tab hosts a second one).
inline TFrMainPage* MainPage() { return FMain ? FMain->findChild<TFrMainPage*>() : nullptr; }
inline TFrClientDossier* Dossier() { return MainPage() ? MainPage()->findChild<TFrClientDossier*>() : nullptr; }
// The indications page of that dossier's OZL service.
inline TFrWMOIndicatie* IndicationsPage() { return Dossier() ? Dossier()->FrOZL1->FrWMOIndicatie1 : nullptr; }

// Right-clicks the grid, as a user asks for its menu; where the platform sends no context-menu
// event for a synthetic click, the grid's request is made as that event would make it. The
// menu's item is clicked in a later step.
inline void OpenGridMenu(ui::DBGrid* grid, QMenu* menu) {
    const QPoint at = grid->viewport()->rect().center();
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at);
    if (!menu->isVisible()) emit grid->customContextMenuRequested(at);
}

// Clicks the item of a shown popup menu; false when it is not offered.
inline bool ClickItem(QMenu* menu, QAction* action) {
    if (!menu->isVisible() || !action || !action->isVisible() || !action->isEnabled()) return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    return true;
}

// Opens the grid's menu and clicks its item of this text; an item not offered fails the run.
inline void ClickGridMenuItem(ProgramDriver& d, ui::DBGrid* grid, QMenu* menu, const QString& text) {
    OpenGridMenu(grid, menu);
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == text) item = a;
    if (!ClickItem(menu, item)) {
        d.Fail(QString("\"%1\" is not offered").arg(text));
        menu->hide();
    }
}

// "WMO/JW berichten beheren" from the general menu; the test acts on the window it opens.
inline void OpenMessageWindow(ProgramDriver& d) {
    d.Do("open the message window from the general menu", [] {
        ProgramDriver::ClickMenu(FMain->BAlgFuncties, FMain->AlgemeenMenu, "WMOJWberichtenbeheren1");
    });
}

// A click on the main window's tab of this page; the test fails when the tab is not shown.
inline void ClickMainTab(ProgramDriver& d, const QString& page, const QString& what) {
    QWidget* w = FMain->findChild<QWidget*>(page);
    const int tab = w ? FMain->PageControl1->indexOf(w) : -1;
    if (tab < 0 || !FMain->PageControl1->isTabVisible(tab)) {
        d.Fail(what + " is not shown");
        return;
    }
    QTest::mouseClick(FMain->PageControl1->tabBar(), Qt::LeftButton, {}, FMain->PageControl1->tabBar()->tabRect(tab).center());
    // The tab changes inside the click: a click that did not change it is the failure, named here
    // rather than as a later step that waits for a page of a tab that never opened.
    if (FMain->PageControl1->CurrentPage() != w) {
        QWidget* now = FMain->PageControl1->CurrentPage();
        d.Fail("the click on " + what + " left the tab " + (now ? now->objectName() : QStringLiteral("-")) + " shown");
    }
}

// The main window's tab of this page is chosen as the script's next action.
inline void OpenMainTab(ProgramDriver& d, const QString& page, const QString& what) {
    d.Do("open " + what, [&d, page, what] { ClickMainTab(d, page, what); });
}

// The main window's declarations tab is chosen; the test fails when it is not shown.
inline void OpenDeclarationsTab(ProgramDriver& d) { OpenMainTab(d, "TabWMODecl", "the declarations tab"); }

// The settings menu's "WMO/JW instellingen" submenu, and its item of this object name (text
// names it in a failure).
inline void OpenWmoSetting(ProgramDriver& d, const QString& item, const QString& text) {
    auto submenu = std::make_shared<QMenu*>(nullptr);
    d.Do("open the settings menu", [&d, submenu] {
        QTest::mouseClick(FMain->BInstelling, Qt::LeftButton);
        QAction* sub = FMain->SettingMenu->findChild<QAction*>("WMOJWinstellingen1");
        if (!sub || !sub->menu() || !ClickItem(FMain->SettingMenu, sub)) {
            d.Fail("\"WMO/JW instellingen\" not offered");
            FMain->SettingMenu->hide();
            return;
        }
        *submenu = sub->menu();
    });
    d.Step("the WMO/JW submenu shows", [submenu] { return *submenu && (*submenu)->isVisible(); },
           [&d, submenu, item, text] {
               QAction* action = (*submenu)->findChild<QAction*>(item);
               if (!action || !ClickItem(*submenu, action)) d.Fail("\"" + text + "\" not offered");
           });
}

// The start page shows one client's card, which is chosen to open the dossier. ready, when
// given, must hold too before the card is chosen.
inline void ChooseTheOnlyCard(ProgramDriver& d, ProgramDriver::Condition ready = {}) {
    d.Step("the client's card is shown",
           // On the start page as shown: a hidden page keeps the cards of its last start.
           [ready] {
               return (!ready || ready()) && MainPage() && MainPage()->isVisible() && !MainPage()->DossierPageShown() &&
                      MainPage()->Clienten()->Cards().size() == 1;
           },
           [] { MainPage()->Clienten()->ChooseCard(0); });
}

// The start page's only card opens the client's OZL dossier on the given tab.
inline void OpenOzlDossier(ProgramDriver& d, QWidget* TFrDienst::*tab, ProgramDriver::Condition ready = {}) {
    ChooseTheOnlyCard(d, std::move(ready));
    d.Step("the OZL dossier is shown",
           [] { return MainPage()->DossierPageShown() && Dossier() && Dossier()->FrOZL1->Started; },
           [tab] { Dossier()->FrOZL1->SelectTab(Dossier()->FrOZL1->*tab); });
}

// From the start page the program is stopped.
inline void StopOnTheStartPage(ProgramDriver& d) {
    d.Step("back on the start page", [] { return !MainPage()->DossierPageShown(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
}

// When until holds, the dossier is left for the start page, where the program is stopped.
inline void LeaveTheDossierAndStop(ProgramDriver& d, const QString& what, ProgramDriver::Condition until) {
    d.Step(what, std::move(until), [] { ProgramDriver::Click(*MainPage(), "BBack"); });
    StopOnTheStartPage(d);
}

// Once no dialog is left open, the program is stopped from the main window.
inline void StopWhenTheDialogsAreClosed(ProgramDriver& d) {
    d.Step("back in the main window", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
}

// Once the message window is closed, the program is stopped from the main window.
inline void StopWhenTheMessageWindowIsClosed(ProgramDriver& d) {
    d.Step("back in the main window", [] { return !FVecozoBerichten->isVisible(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
}

class WholeProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("smtp");
        const testsupport::TestEnv& smtp = testsupport::TestEnv::Get();
        coretest::Databases::Get().customer->Exec(QStringLiteral(
            "delete from medewerkers; delete from sessies; delete from syspar; delete from rol; delete from rol_rechten;"
            "delete from rechten; delete from regios; delete from groep; delete from groep_regios; delete from bib_recht;"
            "delete from syslog; delete from pwtrace;"
            "insert into rechten (Ident, Oms) values (40, 'Schrijven'), (8, 'Organisatiebeheer'), "
            "(38, 'Programma instellingen');"
            "insert into rol (Ident, Naam) values (3, 'Medewerker');"
            "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 40), (3, 8), (3, 38);"
            "insert into syspar (Ident, BdrNaam, LogInTimeOut, Desktop2FA, Days2FA, SysLogLevel, "
            "EMailAdres, EMailHost, EMailPort, EMailUser, EMailPW) "
            "values (1, 'Zorg & Co', 5, 1, 30, 1, 'zorg@orvat.test', '%2', %3, '%4', '%5');"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep (Ident, Nr, Groep) values (4, 1, 'Alles');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (4, 1), (4, 2);"
            "insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Rol_Id, Groep_Id, Token2FA) "
            "values (5, 'Vries', 'Jan', 'JanV', 3, 4, '%1'), (6, 'Bakker', 'Piet', 'PietB', 3, 4, '');"
            "insert into bib_recht (Sectie_Id, Medw_Id, Recht) values (1, 6, 2), (2, 6, 1), (1, 5, 2);")
                                                      .arg(kSecret, smtp.Value("ORVAT_SMTP_HOST"),
                                                           smtp.Value("ORVAT_SMTP_PORT"), smtp.Value("ORVAT_SMTP_USER"),
                                                           smtp.Value("ORVAT_SMTP_PASSWORD")));
        install = std::make_unique<ScratchInstallation>();
        // Logged in with a password that stays valid, made once per binary: the first login's
        // change of the temporary password is the path of the tests that start from it
        // (UseTemporaryPassword), not a toll every test pays.
        coretest::Databases::Get().customer->Exec(
            QStringLiteral("update medewerkers set Password='%1', PWDate=CURDATE() + INTERVAL 90 DAY where Ident=5")
                .arg(testsupport::StoredPassword(kPassword)));
        ASSERT_FALSE(HasFailure());
    }
    void TearDown() override {
        if (!scratch_.isEmpty()) {
            coretest::Databases::Get().meta->Exec("delete from syspar");
            QDir(testsupport::Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        }
        install.reset();
    }

    // After the login with the temporary password: its change and the two-factor code.
    static void ChangeTheTemporaryPassword(ProgramDriver& d) {
        d.OnWindow("TFNewPW",
                   [](QWidget& w) {
                       ProgramDriver::Type(w, "EPW", kTemporary);
                       ProgramDriver::Type(w, "ENewPW1", kPassword);
                       ProgramDriver::Type(w, "ENewPW2", kPassword);
                       ProgramDriver::Click(w, "BOK");
                   })
            .OnMessage("Wachtwoord is aangepast.");
        EnterTheCode(d);
    }

    // The two-factor code of the moment.
    static void EnterTheCode(ProgramDriver& d) {
        d.OnWindow("TFCheckToken", [](QWidget& w) {
            ProgramDriver::Type(w, "eToken", Token());
            ProgramDriver::Click(w, "BOK");
        });
    }

    // The administrator's login gets the temporary password an administrator gives (through the
    // login data window), so the first login asks for its change.
    void UseTemporaryPassword() { programtest::SetLoginAsAdministrator(*install, 5, kTemporary); }

    // The steps of a first start: the account, the login, the two-factor code, up to the started
    // main window; startMessage, when given, is a message the start-up shows (and that is
    // confirmed) before the window is started.
    void FirstStart(ProgramDriver& d, const QString& startMessage = {}) { FirstStart(d, startMessage, false); }
    // The same from the temporary password: the login asks for the new one before the code.
    void FirstStartWithPasswordChange(ProgramDriver& d, const QString& startMessage = {}) {
        UseTemporaryPassword();
        FirstStart(d, startMessage, true);
    }
    void FirstStart(ProgramDriver& d, const QString& startMessage, bool temporary) {
        d.OnWindow("TFGetText",
                   [](QWidget& w) {
                       ProgramDriver::Type(w, "EText", "acme");
                       ProgramDriver::Click(w, "BOK");
                   })
            .OnWindow("TFUser", [temporary](QWidget& w) {
                ProgramDriver::Type(w, "EUser", "JanV");
                ProgramDriver::Type(w, "EPW", temporary ? kTemporary : kPassword);
                ProgramDriver::Click(w, "BOK");
            });
        if (temporary) ChangeTheTemporaryPassword(d);
        else EnterTheCode(d);
        if (!startMessage.isEmpty()) d.OnMessage(startMessage);
        d.Step("the main window started", [] { return FMain && FMain->IsStarted(); }, {});
    }

    int Run(const QStringList& arguments = {"orvat"}) {
        Watchdog watchdog(240);
        return startup::RunProgram(*qApp, startup::ParseCommandLine(arguments));
    }

    // One program run plays the script: the program ends normally, every step ran, and no
    // check inside a step failed.
    void RunScript(ProgramDriver& d) {
        d.Start();
        EXPECT_EQ(Run(), 0);
        EXPECT_TRUE(d.Finished());
        EXPECT_TRUE(d.Failures().isEmpty()) << d.Failures().join("\n").toStdString();
    }

    // A folder of its own on the test SFTP server, with the account's document folder, becomes the
    // account's file server; TearDown removes it. Skips the test without the SFTP service; the
    // caller returns when IsSkipped() or HasFatalFailure().
    void UseScratchFileServer(const char* prefix) {
        using testsupport::Env;
        ORVAT_REQUIRE_SERVICE("sftp");
        scratch_ = QStringLiteral("%1-%2-%3")
                       .arg(QString::fromLatin1(prefix))
                       .arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate(), 0, 16);
        const passwd* pw = ::getpwnam(Env("ORVAT_SFTP_USER").toUtf8().constData());
        ASSERT_NE(pw, nullptr);
        for (const char* dir : {"", "/accounts", "/accounts/acme", "/accounts/acme/documents"}) {
            const QString path = Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + dir;
            ASSERT_TRUE(QDir().mkpath(path));
            ASSERT_EQ(::chown(path.toUtf8().constData(), pw->pw_uid, pw->pw_gid), 0);
        }
        coretest::Databases::Get().meta->Exec(
            QString("delete from syspar; insert into syspar (FtpHost, FtpPort, FtpDir, FtpUser, FtpPW) values "
                    "('%1', %2, '%3/', '%4', '%5')")
                .arg(Env("ORVAT_SFTP_HOST"), Env("ORVAT_SFTP_PORT"), scratch_, Env("ORVAT_SFTP_USER"),
                     Env("ORVAT_SFTP_PASSWORD")));
    }

    // A file in the account's document folder on the scratch file server.
    QString ScratchDocument(const QString& name) const {
        return testsupport::Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents/" + name;
    }

    // Skips the test (fails it in CI) when the VECOZO test peer does not run; the caller returns
    // when IsSkipped() or HasFatalFailure().
    void RequireVecozoPeer() {
        if (vecozotest::Peer::Up()) return;
        ORVAT_MISSING() << "VECOZO test peer not running (scripts/test-services start)";
    }

    // The installation's VECOZO section and its system certificate (kVecozoCert, issued by the
    // test CA); the peer starts empty.
    void InstallVecozo() {
        using vecozotest::Peer;
        const testsupport::TestEnv& env = testsupport::TestEnv::Get();
        QFile::copy(env.Value("ORVAT_VECOZO_CA"), install->File("certificates/vecozo-ca.pem"));
        vecozotest::MakeCertificate(install->File("certificates/vecozo.pem"), kVecozoCert, -30, 700,
                                    vecozotest::CertFormat::EncryptedPem, kVecozoPass, env.Value("ORVAT_VECOZO_CA"),
                                    env.Value("ORVAT_VECOZO_CA_KEY"));
        QFile ini(install->File("orvat.ini"));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write(QStringLiteral("[Vecozo]\nHost=%1:%2\nPassphrase=%3\nCaFile=certificates/vecozo-ca.pem\n"
                                 "Resolve=%1:%2:127.0.0.1\nConnectTimeout=3\nTimeout=5\n")
                      .arg(Peer::Host())
                      .arg(Peer::Port())
                      .arg(QString::fromUtf8(kVecozoPass))
                      .toUtf8());
        Peer::Reset();
    }

    // The WMO messages right, the municipality Assen (7, "0106"), the provider's AGB code and
    // VECOZO certificate, and the installation's VECOZO section; the outbox and inbox are empty.
    // `more` runs after it (extra rows or settings of one test).
    void LoadMessagesFixture(const QString& more = {}) {
        coretest::Databases::Get().customer->Exec(
            QStringLiteral("delete from vecozo_out; delete from vecozo_in; delete from vecozo_verwerkt;"
                           "delete from opdrachtgevers;"
                           "insert into rechten (Ident, Oms) values (%1, 'WMO berichten');"
                           "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, %1);"
                           "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (7, 'Gemeente Assen', '0106', 1);"
                           "update syspar set Vecozo_Cert='%2', Vecozo_Test=0, Vecozo_Rol=0, AGBCode='12345678'")
                .arg(Recht::WMOBerichten)
                .arg(kVecozoCert) +
            (more.isEmpty() ? QString() : QStringLiteral(";") + more));
        InstallVecozo();
    }

    // The municipality's rejection (code AF1) of the outbox message with trace id `answered`, as
    // the peer lists it.
    static QJsonObject RejectionOf(const QString& answered, const QString& subtype = QStringLiteral("WMO305")) {
        return QJsonObject{{"subtype", subtype},
                           {"actie", "Afkeuren"},
                           {"afzender_code", "0106"},
                           {"traceer_id", "trace-afk"},
                           {"als_antwoord_op", answered},
                           {"payload", QJsonObject{{"kind", "zip"},
                                                   {"text",
                                                    "<MeldingCollection><Melding><Code>AF1</Code>"
                                                    "<Omschrijving>Afgekeurd</Omschrijving><Toelichting/>"
                                                    "</Melding></MeldingCollection>"}}}};
    }

    // The client Anna van den Berg (20, BSN 123456782) of the municipality Assen (7, "0106"),
    // the product 07A02 with a tariff, the WMO messages right, and the provider's AGB code and
    // VECOZO certificate; the outbox and inbox are empty. Returns the allocation (301) for her
    // with two products, from 0106 to this provider.
    QString LoadAllocationFixture() {
        QString payload = QString::fromUtf8(testsupport::ReadAll(
            testsupport::TestEnv::Get().SourceDir() + "/messaging/readers/tests/data/wmo301_twee_producten.xml"));
        payload.replace("<wmo301:Afzender>0363", "<wmo301:Afzender>0106");
        payload.replace("<wmo301:Ontvanger>98765432", "<wmo301:Ontvanger>12345678");
        coretest::Databases::Get().customer->Exec(
            QStringLiteral(
                "delete from vecozo_out; delete from vecozo_in; delete from opdrachtgevers; delete from indhistory;"
                "delete from documenten; delete from clienten; delete from zin; delete from ondersteuning;"
                "delete from product_tarief; delete from clienthistory;"
                "insert into rechten (Ident, Oms) values (%1, 'WMO berichten');"
                "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, %1);"
                "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (7, 'Gemeente Assen', '0106', 1);"
                "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, BSN, GebDatum, Regio_Id, pZin,"
                " Active) values (20, 'Berg', 'van den', 'Anna', '123456782', '1970-04-12', 1, 1, 1);"
                "insert into zin (Client_Id, Status) values (20, 1);"
                "insert into ondersteuning (Ident, Beschrijving, Uren_ProdCode, Product, Active, Volwassen) values"
                " (21, 'Begeleiding individueel', '07A02', 0, 1, 1);"
                "insert into product_tarief (Source_Id, Product, StartDatum, Tarief, Eenheid, StuksBedrag) values"
                " (21, 9, '2020-01-01', 60, 1, 0);"
                "update syspar set Vecozo_Cert='%2', Vecozo_Test=0, Vecozo_Rol=0, AGBCode='12345678', MessId=70")
                .arg(Recht::WMOBerichten)
                .arg(kVecozoCert));
        return payload;
    }

    int SessionOf(int user, const QString& where) {
        return Count("sessies", QStringLiteral("User_Id=%1 and ").arg(user) + where);
    }

    std::unique_ptr<ScratchInstallation> install;
    QString scratch_;
};

// The whole program with a scratch folder of the test SFTP server as the account's file server,
// where documents and stored messages land.
class WholeProgramFileServerTest : public WholeProgramTest {
protected:
    void SetUp() override {
        WholeProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UseScratchFileServer("wp");
    }
};

}  // namespace wholeprogram
