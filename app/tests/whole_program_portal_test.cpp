// The whole program: a client's dossier opens the client's portal window, which makes the
// client's own account; and an administrator of an account with the client portal opens "Cliëntportaal
// instellingen" from the settings menu, goes on to "Cliëntportaal beheer", adds an account of an
// other person through the accounts menu, and closes both windows.
#include "app/tests/whole_program_fixture.h"

#include "documents/portal/client_portaal.h"
#include "documents/portal/cp_account.h"
#include "startup/portaal_instel.h"

#include <QPushButton>
#include <QScreen>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// Both tests need the portal switched on in the meta database and empty portal tables in the
// customer database. SetUp arranges this on top of the base fixture and TearDown switches the
// portal off again.
class WholeProgramPortalTest : public WholeProgramTest {
protected:
    void SetUp() override {
        WholeProgramTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be asked for here, or the statements below would run without the base's preparation.
        if (IsSkipped() || HasFatalFailure()) return;
        coretest::Databases::Get().meta->Exec(QStringLiteral("update accounts set f_ClientPortaal=1"));
        // The record counts of 1 in both tests rest on these tables starting empty.
        coretest::Databases::Get().customer->Exec(QStringLiteral("delete from cp_accounts; delete from cp_toegang"));
    }
    // GoogleTest calls TearDown after a failed test body too, so the flag doesn't leak into later
    // tests. It goes to 0 for every account, whatever it held before SetUp.
    void TearDown() override {
        coretest::Databases::Get().meta->Exec(QStringLiteral("update accounts set f_ClientPortaal=0"));
        WholeProgramTest::TearDown();
    }
};

// The steps are laid down first and played by RunScript, so the lambdas look up the form pointers
// when they run, not while the script is being written. The windows nest: settings, management,
// editor. They close from the inside out.
TEST_F(WholeProgramPortalTest, AddAnAccountFromThePortalSettings) {
    ProgramDriver d;
    FirstStart(d);

    d.Do("open the portal settings", [&] {
        QTest::mouseClick(FMain->BInstelling, Qt::LeftButton);
        QAction* item = FMain->SettingMenu->findChild<QAction*>("Clientportaalinstellingen1");
        // A menu left open would keep catching the mouse, so it is hidden when the item can't be
        // clicked.
        if (!item || !ClickItem(FMain->SettingMenu, item)) {
            d.Fail("\"Cliëntportaal instellingen\" not offered");
            FMain->SettingMenu->hide();
        }
    });
    d.OnWindow("TFPortaalInstel", [&](QWidget& w) {
        if (!FPortaalInstel->BBeheer->isVisible()) d.Fail("\"Cliëntportaal beheer\" is hidden");
        ProgramDriver::Click(w, "BBeheer");
    });
    d.OnWindow("TFCPAccount", [&](QWidget& w) {
        if (w.windowTitle() != QStringLiteral("Beheer cliëntportaal accounts")) d.Fail("not the management window");
        OpenGridMenu(FCPAccount->GridAccounts, FCPAccount->AccountMenu);
    });
    // Opening the menu and clicking in it are separate steps, because the click needs a menu that
    // is already visible.
    d.Step("the accounts menu shows", [] { return FCPAccount->AccountMenu->isVisible(); }, [&] {
        if (!ClickItem(FCPAccount->AccountMenu, FCPAccount->miAdd)) d.Fail("\"Account toevoegen\" not offered");
    });
    d.OnWindow("TFEditCpAccount", [](QWidget& w) {
        ProgramDriver::Type(w, "ENaam", "Buurvrouw");
        ProgramDriver::Type(w, "EWoonplaats", "Assen");
        ProgramDriver::Type(w, "EEMail", "buurvrouw@orvat.test");
        ProgramDriver::Click(w, "BOK");
    });
    // The same window comes by a second time, now that the editor above it has closed. The table
    // began empty, so one record must be the account just added.
    d.OnWindow("TFCPAccount", [&](QWidget& w) {
        if (FCPAccount->QAccounts->RecordCount() != 1) d.Fail("the new account is not listed");
        ProgramDriver::Click(w, "BClose");
    });
    d.OnWindow("TFPortaalInstel", [](QWidget& w) { ProgramDriver::Click(w, "BClose"); });
    StopWhenTheDialogsAreClosed(d);

    RunScript(d);
    // Client_Id=0 marks an account that belongs to no client. In the other test the account
    // carries the client's number.
    EXPECT_EQ(Count("cp_accounts", "Client_Id=0 and Naam='Buurvrouw' and Woonplaats='Assen' and "
                                   "EMail='buurvrouw@orvat.test'"),
              1);
}

// No account is seeded or typed here. Opening the portal from the dossier must make one from the
// client's own data, which the list in the window and the final count both check.
TEST_F(WholeProgramPortalTest, TheClientDossierOpensTheClientsPortal) {
    // One lastclient row gives employee 5 a single card on the start page, which ChooseTheOnlyCard
    // relies on. The eMail of client 601 is the address expected back in cp_accounts.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from indhistory;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin, eMail) "
        "values (601, 'Lotte', 'Smit', 1, 1, 'lotte@orvat.test');"
        "insert into zin (Client_Id, Verantw1_Id) values (601, 5);"
        "insert into indhistory (Client_Id, ZinPGB, EndDate, Opdr_Id, twStatus) values (601, 0, '2027-06-30', 0, 1);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 601, 0, now());");
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the dossier shows the portal button",
           [&] { return MainPage()->DossierPageShown() && Dossier() && Dossier()->LClient->text() == "Lotte Smit"; },
           [&] {
               if (!Dossier()->BPortaal->isVisible()) d.Fail("the portal button is hidden");
               ProgramDriver::Click(*MainPage(), "BPortaal");
           });
    d.OnWindow("TFClientPortaal", [&](QWidget& w) {
        if (w.windowTitle() != QStringLiteral("Cliëntportaal van Lotte Smit")) d.Fail("caption " + w.windowTitle());
        // The frame's width includes the window borders, and the available geometry leaves out
        // space the desktop reserves, such as a taskbar.
        if (w.frameGeometry().width() > w.screen()->availableGeometry().width()) d.Fail("the window is wider than the screen");
        if (FClientPortaal->QAccounts->RecordCount() != 1) d.Fail("the own account is not listed");
        ProgramDriver::Click(w, "BClose");
    });
    d.Step("back in the dossier", [] { return !QApplication::activeModalWidget(); }, [&] {
        // The new account has Active=0, so the button must not be marked. A property that was
        // never set also reads as false here.
        if (Dossier()->BPortaal->property("PortaalActive").toBool()) d.Fail("an inactive portal shown as active");
        ProgramDriver::Click(*MainPage(), "BBack");
    });
    StopOnTheStartPage(d);

    RunScript(d);
    EXPECT_EQ(Count("cp_accounts", "Client_Id=601 and EMail='lotte@orvat.test' and Active=0"), 1);
}

}  // namespace
