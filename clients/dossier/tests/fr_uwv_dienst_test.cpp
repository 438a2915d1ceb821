// Tests of the UWV re-integration and jobcoaching dossiers: the access test, the hours tab they
// open on, a reload by a click on the active tab, and the main commissioner written when left.
#include "clients/dossier/fr_uwv_dienst.h"
#include "clients/dossier/fr_uwv_job_dienst.h"
#include "clients/dossier/tests/dossier_fixture.h"

#include "core/data/user.h"
#include "hours/fr_logboek.h"
#include "platform/db/query.h"
#include "platform/ui/tab_pager.h"

#include <QLabel>

#include <memory>

namespace {

// Checks the re-integration dossier (product 3, table uwv) and the jobcoaching dossier (product 5,
// table uwvjob) for access, their opening page, reloading and what leaving them writes. The
// fixture gives client 501 one row in both tables, with employee 11 responsible and main
// commissioner 5, while the user is 7. Tests set the rights as a query before Start, then read the
// result from the frame and, after Stop, from the database.
class UwvDienstTest : public dossiertest::DossierTest {
protected:
    void SetUp() override {
        DossierTest::SetUp();
        // The base SetUp may have skipped or failed, which does not end this method by itself.
        if (IsSkipped() || HasFatalFailure()) return;
        CustomerExec("delete from lastclient; delete from uwv; delete from uwvtraject; delete from uwvjob;"
                     " delete from uwvjobtraject; delete from logboek;"
                     "insert into uwv (Ident, Client_Id, Status, Verantw1_Id, Main_Opdr_Id) values (90, 501, 3, 11, 5);"
                     "insert into uwvjob (Ident, Client_Id, Status, Verantw1_Id, Main_Opdr_Id) values (91, 501, 3, 11, 5);"
                     "update clienten set pUWV = 1, pUWVJob = 1, Active = 1 where Ident = 501;");
        FUser->UserData.TeamId = 0;
        FUser->UserData.RegioId = 0;
    }
    static void SetRights(const QString& sql) {
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, sql);
    }
    // A union takes its column names from the first select, so the second one needs no alias.
    static constexpr const char* kAll = "select 55 as Rechten_Id union select 56";
};

TEST_F(UwvDienstTest, ARefusedUserSeesOnlyTheNoticeNamingTheFirstResponsible) {
    SetRights("select 0 as Rechten_Id from dual where false");
    // Both dossiers are held through their base class, so one body proves that they refuse in the
    // same way.
    for (int product : {3, 5}) {
        SCOPED_TRACE(product);
        std::unique_ptr<TFrDienst> dienst;
        if (product == 3)
            dienst = std::make_unique<TFrUWVDienst>();
        else
            dienst = std::make_unique<TFrUWVJobDienst>();
        QList<bool> functies;
        dienst->Init([] {}, [&functies](bool on) { functies << on; });
        EXPECT_FALSE(dienst->Start(Client));
        EXPECT_EQ(functies.value(functies.size() - 1), false);
        EXPECT_EQ(dienst->ActivePage(), dienst->TabVertrouwelijk);
        EXPECT_EQ(dienst->LVertrouwelijk->text(), "Deze informatie is vertrouwelijk. De 1st verantwoordelijke is Anna Aalders.");
        for (int i = 0; i < dienst->pcDienst->count(); ++i) EXPECT_FALSE(dienst->pcDienst->isTabEnabled(i)) << i;
        ASSERT_NE(dienst->FrLogboek1, nullptr);
        // The hours frame exists even for a refused user, but it must not have been started, since
        // that would read the client's hours.
        EXPECT_FALSE(dienst->FrLogboek1->Started);
        dienst->Stop();
    }
}

TEST_F(UwvDienstTest, TheDossierOpensOnItsHoursAndAClickOnTheActiveTabReloadsIt) {
    SetRights(kAll);
    // The hours line points at trajectory 70 through Source_Id and has product 3, so the list
    // starts with one record.
    CustomerExec("insert into uwvtraject (Ident, Client_Id, Traject, BeschikkingStart, BeschikkingEind, BegeleidingsUren,"
                 " IntakeDate) values (70, 501, 0, '2025-01-01', '2025-12-31', 20, '2025-01-01');"
                 "insert into logboek (Client_Id, Medw_Id, Product, Source_Id, Datum, Uren) values (501, 7, 3, 70, '2025-03-03', 1);");
    TFrUWVDienst uwv;
    uwv.resize(900, 600);
    uwv.show();
    uwv.Init([] {}, [](bool) {});
    // Tab changes before the first Start start nothing.
    uwv.pcDienst->SetCurrentPage(uwv.TabDocumenten);
    ASSERT_TRUE(uwv.Start(Client));
    EXPECT_EQ(uwv.ActivePage(), uwv.TabLogging);
    EXPECT_LT(uwv.pcDienst->IndexOf(uwv.TabLogging), uwv.pcDienst->IndexOf(uwv.TabDocumenten));
    ASSERT_NE(uwv.FrLogboek1, nullptr);
    ASSERT_TRUE(uwv.FrLogboek1->Started);
    EXPECT_EQ(uwv.FrLogboek1->QLog->RecordCount(), 1);
    CustomerExec("insert into logboek (Client_Id, Medw_Id, Product, Source_Id, Datum, Uren) values (501, 7, 3, 70, '2025-03-04', 2)");
    // Acts as a click on the tab that is already active: the page stops and starts, and the count
    // goes from 1 to 2.
    uwv.ReselectActiveTab();
    EXPECT_EQ(uwv.FrLogboek1->QLog->RecordCount(), 2);
    // RefreshLog reads the list again only while the hours tab is shown.
    CustomerExec("insert into logboek (Client_Id, Medw_Id, Product, Source_Id, Datum, Uren) values (501, 7, 3, 70, '2025-03-05', 2)");
    uwv.SelectTab(uwv.TabVerantw);
    // With another tab shown this must not start the hours frame. The third line appears only when
    // the tab is opened again.
    uwv.RefreshLog();
    EXPECT_FALSE(uwv.FrLogboek1->Started);
    uwv.SelectTab(uwv.TabLogging);
    EXPECT_EQ(uwv.FrLogboek1->QLog->RecordCount(), 3);
    uwv.Stop();
    EXPECT_FALSE(uwv.FrLogboek1->Started);
}

TEST_F(UwvDienstTest, LeavingWritesTheCommissionerOfTheLatestIntake) {
    SetRights(kAll);
    TFrUWVDienst uwv;
    uwv.Init([] {}, [](bool) {});
    // Without a trajectory the main commissioner stays.
    ASSERT_TRUE(uwv.Start(Client));
    uwv.Stop();
    EXPECT_EQ(Value("select Main_Opdr_Id from uwv where Client_Id = 501"), "5");
    // The latest intake is inserted first and the highest date decides: 2025-06-01 gives 42.
    // Taking the last row inserted would give 0, and the first by date 41.
    CustomerExec("insert into uwvtraject (Client_Id, IntakeDate, Opdr_Id) values (501, '2025-06-01', 42), (501, '2025-01-01', 41),"
                 " (501, '2025-03-01', 0)");
    ASSERT_TRUE(uwv.Start(Client));
    uwv.Stop();
    // The 5 that survived the first Stop is now replaced, which shows that the write happens on
    // leaving and depends on a trajectory being there.
    EXPECT_EQ(Value("select Main_Opdr_Id from uwv where Client_Id = 501"), "42");
}

}  // namespace
