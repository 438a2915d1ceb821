// The whole program: an administrator of an account with the client portal opens "Cliëntportaal
// instellingen" from the settings menu, goes on to "Cliëntportaal beheer", adds an account of an
// other person through the accounts menu, and closes both windows.
#include "app/tests/whole_program_fixture.h"

#include "documents/portal/cp_account.h"
#include "platform/ui/db_grid.h"
#include "startup/portaal_instel.h"

#include <QMenu>
#include <QPushButton>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

class WholeProgramPortalTest : public WholeProgramTest {
protected:
    void SetUp() override {
        WholeProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        coretest::Databases::Get().meta->Exec(QStringLiteral("update accounts set f_ClientPortaal=1"));
        coretest::Databases::Get().customer->Exec(QStringLiteral("delete from cp_accounts; delete from cp_toegang"));
    }
    void TearDown() override {
        coretest::Databases::Get().meta->Exec(QStringLiteral("update accounts set f_ClientPortaal=0"));
        WholeProgramTest::TearDown();
    }
};

void OpenGridMenu(ui::DBGrid* grid, QMenu* menu) {
    const QPoint at = grid->viewport()->rect().center();
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at);
    if (!menu->isVisible()) emit grid->customContextMenuRequested(at);
}

bool ClickItem(QMenu* menu, QAction* action) {
    if (!menu->isVisible() || !action->isVisible() || !action->isEnabled()) return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    return true;
}

TEST_F(WholeProgramPortalTest, AddAnAccountFromThePortalSettings) {
    ProgramDriver d;
    FirstStart(d);

    d.Do("open the portal settings", [&] {
        QTest::mouseClick(FMain->BInstelling, Qt::LeftButton);
        QAction* item = FMain->SettingMenu->findChild<QAction*>("Clientportaalinstellingen1");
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
    d.Step("the accounts menu shows", [] { return FCPAccount->AccountMenu->isVisible(); }, [&] {
        if (!ClickItem(FCPAccount->AccountMenu, FCPAccount->miAdd)) d.Fail("\"Account toevoegen\" not offered");
    });
    d.OnWindow("TFEditCpAccount", [](QWidget& w) {
        ProgramDriver::Type(w, "ENaam", "Buurvrouw");
        ProgramDriver::Type(w, "EWoonplaats", "Assen");
        ProgramDriver::Type(w, "EEMail", "buurvrouw@orvat.test");
        ProgramDriver::Click(w, "BOK");
    });
    d.OnWindow("TFCPAccount", [&](QWidget& w) {
        if (FCPAccount->QAccounts->RecordCount() != 1) d.Fail("the new account is not listed");
        ProgramDriver::Click(w, "BClose");
    });
    d.OnWindow("TFPortaalInstel", [](QWidget& w) { ProgramDriver::Click(w, "BClose"); });
    d.Step("back in the main window", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });

    d.Start();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(d.Finished());
    EXPECT_TRUE(d.Failures().isEmpty()) << d.Failures().join("\n").toStdString();
    EXPECT_EQ(Count("cp_accounts", "Client_Id=0 and Naam='Buurvrouw' and Woonplaats='Assen' and "
                                   "EMail='buurvrouw@orvat.test'"),
              1);
}

}  // namespace
