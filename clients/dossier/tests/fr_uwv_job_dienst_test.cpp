// Tests of the UWV jobcoaching service dossier: its pages, the main commissioner written when it
// is left, and its hosts (the client dossier and the UWV jobcoaching list).
#include "clients/dossier/client_dossier.h"
#include "clients/dossier/fr_uwv_job_dienst.h"
#include "clients/dossier/tests/dossier_fixture.h"
#include "clients/lists/dienst_lijst.h"

#include "core/data/user.h"
#include "platform/db/query.h"
#include "platform/ui/tab_pager.h"
#include "uwv/fr_uwv_job_trajecten.h"

#include <QToolButton>

#include <memory>

namespace {

// Tests the jobcoaching dossier on its own and inside its two hosts, the client dossier and the
// list for product 5. The fixture gives client 501 one uwvjob row with main commissioner 5 and the
// user right 56, so Start passes the access test although user 7 is not a responsible. Tests then
// look at the pages after Start and at the stored commissioner after Stop.
class UwvJobDienstTest : public dossiertest::DossierTest {
protected:
    void SetUp() override {
        DossierTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CustomerExec("delete from lastclient; delete from uwvjob; delete from uwvjobtraject;"
                     "insert into uwvjob (Ident, Client_Id, Status, Verantw1_Id, Main_Opdr_Id) values (90, 501, 3, 11, 5);"
                     "update clienten set pUWVJob = 1, Active = 1 where Ident = 501;");
        FUser->UserData.TeamId = 0;
        FUser->UserData.RegioId = 0;
        // The right to see every client's dossier.
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        // Replaces the query of right 63 set by the base fixture, so 56 is the one right held.
        FData->SetSQL(*FUser->QRolRecht, QStringLiteral("select 56 as Rechten_Id"));
    }
};

TEST_F(UwvJobDienstTest, TheTrajectoriesPageAndTheMainCommissionerOfTheLatestTrajectory) {
    TFrUWVJobDienst job;
    job.resize(900, 600);
    job.show();
    job.Init([] {}, [](bool) {});
    // These two pages are hidden as soon as Init has run, before any client is known.
    EXPECT_FALSE(job.pcDienst->PageVisible(job.TabAanmelden));
    EXPECT_FALSE(job.pcDienst->PageVisible(job.TabUitzorg));
    // Without a trajectory the main commissioner stays.
    ASSERT_TRUE(job.Start(Client));
    job.Stop();
    EXPECT_EQ(Value("select Main_Opdr_Id from uwvjob where Client_Id = 501"), "5");

    // The later intake is inserted first, so 42 can only come from comparing IntakeDate and not
    // from the order of the rows.
    CustomerExec("insert into uwvjobtraject (Client_Id, IntakeDate, Opdr_Id) values (501, '2025-06-01', 42), (501, '2025-01-01', 41)");
    ASSERT_TRUE(job.Start(Client));
    job.SelectTab(job.TabIndicatie);
    ASSERT_NE(job.FrUWVJobTrajecten1, nullptr);
    EXPECT_TRUE(job.FrUWVJobTrajecten1->isVisibleTo(&job));
    EXPECT_EQ(job.FrUWVJobTrajecten1->QTrajecten->RecordCount(), 2);
    job.Stop();
    // Stop has to close the query as well, or the page would hold on to the records of a client
    // that was left.
    EXPECT_FALSE(job.FrUWVJobTrajecten1->QTrajecten->Active());
    EXPECT_EQ(Value("select Main_Opdr_Id from uwvjob where Client_Id = 501"), "42");
}

TEST_F(UwvJobDienstTest, TheClientDossierAndTheJobcoachingListHostIt) {
    // With these services switched off, NavToClient, which is given no product, has to land on the
    // jobcoaching page.
    CustomerExec("update clienten set pZin = 0, pOMD = 0, pPGB = 0 where Ident = 501");
    TFrClientDossier dossier;
    dossier.resize(900, 600);
    dossier.show();
    dossier.Init([] {});
    const int page = TFrClientDossier::ProductPage(5);
    auto* member = dynamic_cast<TFrUWVJobDienst*>(dossier.Member(page));
    ASSERT_NE(member, nullptr);
    ASSERT_TRUE(dossier.NavToClient(Client));
    EXPECT_EQ(dossier.ActivePage(), page);
    EXPECT_TRUE(member->Started);
    EXPECT_EQ(member->ActivePage(), member->TabLogging) << "past the access test, on the hours tab";
    EXPECT_TRUE(dossier.ServiceButtons[size_t(page)]->isVisibleTo(&dossier));
    // Stop on the host has to reach the member, which is why the member's own state is checked
    // next.
    ASSERT_TRUE(dossier.Stop());
    EXPECT_FALSE(member->Started);

    const dienstlijst::TDienstLijst* list = dienstlijst::ForProduct(5);
    ASSERT_NE(list, nullptr);
    QWidget host;
    EXPECT_NE(dynamic_cast<TFrUWVJobDienst*>(list->Member(&host)), nullptr);
}

}  // namespace
