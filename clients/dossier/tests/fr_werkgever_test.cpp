// Tests of the client's employer tab and its employer picker.
#include "clients/dossier/fr_werkgever.h"
#include "clients/dossier/tests/dossier_fixture.h"
#include "trajectories/select_werkgever.h"

#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/modal_result.h"

#include <QPushButton>
#include <QToolButton>

namespace {

namespace drive = ui::drive;

// Each test runs against a fresh tab and three employers, of which number 3 is inactive. The usual
// path is Start for a client, changes through the controls, Stop to store them, and then a query
// on clienten, so the checks look at the database and not only at the screen.
class WerkgeverTest : public dossiertest::DossierTest {
protected:
    void SetUp() override {
        DossierTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so without
        // this check the inserts below would still run.
        if (IsSkipped() || HasFatalFailure()) return;
        CustomerExec("insert into werkgevers (Ident, Naam, Active) values (1, 'Zuivel BV', 1), (2, 'Appelhof', 1), "
                     "(3, 'Oud bedrijf', 0)");
        f = std::make_unique<TFrWerkgever>();
        f->resize(600, 500);
        f->show();
        f->Init();
    }
    void TearDown() override {
        f.reset();
        // The picker hangs on a global pointer that outlives the tab. Deleting and clearing it
        // keeps one test's picker out of the next; when no picker was made, deleting null does
        // nothing.
        delete FSelectWerkgever;
        FSelectWerkgever = nullptr;
        DossierTest::TearDown();
    }
    // A pick in the employer picker: the row of that name, or cancelled when name is empty.
    static void Pick(ui::ModalDriver& driver, const QString& name) {
        // Call this before the click that opens the picker. The name is captured by value because
        // the lambda runs after Pick has returned.
        driver.ExpectForm<TFSelectWerkgever>([name](TFSelectWerkgever& p) {
            EXPECT_EQ(p.windowTitle(), "Selecteer werkgever");
            if (name.isEmpty()) {
                drive::Click(p.BNOK);
                return;
            }
            ASSERT_TRUE(p.QWerkg->Locate("Naam", name));
            drive::Click(p.BOK);
        });
    }
    static QString Employer() { return Value("select ZinWerkg_Id from clienten where Ident = 501"); }
    std::unique_ptr<TFrWerkgever> f;
};

TEST_F(WerkgeverTest, PickedEmployerAndConditionsAreStoredWhenTheTabIsLeft) {
    f->Start(Client);
    EXPECT_FALSE(f->Panel->isHidden());
    QStringList offered;
    for (int i = 0; i < f->EBegin->count(); ++i) offered << f->EBegin->itemText(i);
    // Appelhof comes first although its Ident is 2, so the list is ordered by name, and the
    // inactive Oud bedrijf is left out.
    EXPECT_EQ(offered, (QStringList{"Appelhof", "Zuivel BV"}));
    {
        ui::ModalDriver driver;
        Pick(driver, "Zuivel BV");
        drive::Click(f->BSelectWerkg1);
    }
    EXPECT_EQ(f->EBegin->DisplayText(), "Zuivel BV");
    drive::Type(f->WgFunctie, "Inpakker");
    EXPECT_EQ(Employer(), "0");  // nothing is stored before the tab is left
    ASSERT_TRUE(f->Stop());
    EXPECT_TRUE(f->Panel->isHidden());
    EXPECT_EQ(Value("select concat(ZinWerkg_Id, '/', WgFunctie) from clienten where Ident = 501"), "1/Inpakker");
}

TEST_F(WerkgeverTest, CancelledPickChangesNothingAndTheClearButtonClears) {
    CustomerExec("update clienten set ZinWerkg_Id = 2 where Ident = 501");
    f->Start(Client);
    {
        ui::ModalDriver driver;
        Pick(driver, "");
        drive::Click(f->BSelectWerkg1);
    }
    EXPECT_EQ(f->EBegin->DisplayText(), "Appelhof");
    ASSERT_TRUE(f->Stop());
    EXPECT_EQ(Employer(), "2");

    // The same frame is started again after a Stop. Clearing is stored as 0, the value that stands
    // for no employer.
    f->Start(Client);
    drive::Click(f->BClearWerkg1);
    ASSERT_TRUE(f->Stop());
    EXPECT_EQ(Employer(), "0");
}

TEST_F(WerkgeverTest, InactiveStoredEmployerIsKept) {
    CustomerExec("update clienten set ZinWerkg_Id = 3 where Ident = 501");
    f->Start(Client);
    // The stored employer is missing from the list, yet saving another field must not reset it: 3
    // stays 3 while the hours become 32.
    EXPECT_EQ(f->EBegin->findText("Oud bedrijf"), -1);
    drive::Type(f->WgUren, "32");
    ASSERT_TRUE(f->Stop());
    EXPECT_EQ(Value("select concat(ZinWerkg_Id, '/', WgUren) from clienten where Ident = 501"), "3/32");
}

TEST_F(WerkgeverTest, RefusedPostIsReportedAndKeepsTheValues) {
    f->Start(Client);
    drive::Type(f->WgFunctie, "Chauffeur");
    // With updates refused, Stop must report the error, return false and stay started with the
    // typed text. Once the trigger is dropped, a second Stop stores that same text.
    RefuseUpdates("clienten");
    messages->Expect(ui::MessageKind::Error,
                     "De gegevens van de werkgever zijn niet opgeslagen. Controleer de verbinding en probeer het opnieuw.",
                     ui::mrOk);
    EXPECT_FALSE(f->Stop());
    EXPECT_TRUE(f->Started());
    EXPECT_EQ(f->WgFunctie->text(), "Chauffeur");
    CustomerExec("drop trigger refuse_update");
    ASSERT_TRUE(f->Stop());
    EXPECT_EQ(Value("select WgFunctie from clienten where Ident = 501"), "Chauffeur");
}

TEST_F(WerkgeverTest, ClientWithoutRowShowsAnEmptyPanelAndPostsNothing) {
    f->Start(999);
    EXPECT_FALSE(f->HasRow());
    EXPECT_FALSE(f->Panel->isEnabled());
    // The handler is called directly, so its own check for a missing row is tested without relying
    // on the disabled panel.
    f->BSelectWerkg1Click();  // no picker is shown
    EXPECT_TRUE(f->Stop());
}

}  // namespace
