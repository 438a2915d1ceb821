// The whole program, job coaching, contract management and the contract tariffs: a recent
// client's card opens the job-coaching dossier on its hours; on "Trajecten" a first trajectory is
// added from the list's menu, its hours typed in the dialog and kept when it closes. The tab
// "Contractbeheer" adds a contract and a work agreement; "Zorgcontract tarieven wijzigen" in the
// settings menu adds a dated tariff of product 1.
#include "app/tests/whole_program_fixture.h"

#include "platform/ui/db_grid.h"
#include "trajectories/contracts/fr_contracten.h"
#include "trajectories/jobcoaching/edit_job_traject.h"
#include "trajectories/jobcoaching/fr_job_dienst.h"
#include "trajectories/jobcoaching/fr_job_opdracht.h"
#include "trajectories/jobcoaching/fr_job_trajecten.h"
#include "trajectories/tarieven.h"

#include <QRadioButton>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

using namespace wholeprogram;

// Looks the page up afresh at each call, so a condition asked before the dossier is open gets
// null, as it does when product page 2 has another type. Wait conditions test the result first;
// the actions behind them may then use it directly.
TFrJobDienst* JobDossier() {
    return Dossier() ? qobject_cast<TFrJobDienst*>(Dossier()->Member(TFrClientDossier::ProductPage(2))) : nullptr;
}
TFrJobTrajecten* JobTrajectList() { return JobDossier() ? JobDossier()->FrJobTrajecten1 : nullptr; }

class WholeProgramJobTest : public WholeProgramTest {
protected:
    // Grant({27}) writes right 27 with the text 'Recht 27' and gives it to role 3, as one arg()
    // call fills every %1. The ignore lets a right be granted that is already there. The tests
    // call this before FirstStart, so that the program starts with the rights in place.
    void Grant(std::initializer_list<int> rights) {
        for (int r : rights)
            coretest::Databases::Get().customer->Exec(
                QStringLiteral("insert ignore into rechten (Ident, Oms) values (%1, 'Recht %1');"
                               "insert ignore into rol_rechten (Rol_Id, Rechten_Id) values (3, %1);")
                    .arg(r));
    }
};

TEST_F(WholeProgramJobTest, AFirstJobCoachingTrajectoryIsAddedOnTheDossierPage) {
    Grant({27});
    // The tables are emptied because ChooseTheOnlyCard needs a single card and the later count of
    // one trajectory needs an empty indhistory. Employee 5 is the client's first responsible and
    // opened product 2 just now, which puts the client among the recent ones.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from job; delete from indhistory; delete from zin;"
        " delete from omd; delete from alg; delete from opdrachtgevers;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pJob, Active) values (621, 'Noor', 'Smit', 1, 1, 1);"
        "insert into opdrachtgevers (Ident, Naam, Active) values (41, 'UWV Zwolle', 1);"
        "insert into job (Client_Id, Verantw1_Id, Status, Main_Opdr_Id) values (621, 5, 3, 41);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 621, 2, now());");
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the job-coaching dossier opens on its hours",
           [] { return MainPage()->DossierPageShown() && JobDossier() && JobDossier()->Started; },
           [&d] {
               if (JobDossier()->ActivePage() != JobDossier()->TabLogging) d.Fail("the dossier did not open on its hours");
               JobDossier()->SelectTab(JobDossier()->TabJobCoaching());
           });
    // The query must be open before the action runs, so that the status button and the grid menu
    // are judged on loaded data.
    d.Step("the trajectory list is shown", [] { return JobTrajectList() && JobTrajectList()->isVisible() && JobTrajectList()->QIndHist->Active(); },
           [&d] {
               // Button 3 matches the Status 3 that the fixture wrote into job.
               if (!JobTrajectList()->rbStatus[3]->isChecked()) d.Fail("the client's status \"Actief\" is not shown");
               OpenGridMenu(JobTrajectList()->GridTraject, JobTrajectList()->PopupTraject);
           });
    d.Step("the list menu shows", [] { return JobTrajectList()->PopupTraject->isVisible(); }, [&d] {
        if (!ClickItem(JobTrajectList()->PopupTraject, JobTrajectList()->ActToevoegen)) d.Fail("\"Traject toevoegen\" not offered");
    });
    // There is no BOK here: the dialog closes with BSluiten, and the counts at the end check that
    // the typed values were kept all the same.
    d.OnWindow("TFEditJobTraject", [](QWidget& w) {
        ProgramDriver::Type(w, "EUren", "7:20");
        ProgramDriver::Type(w, "EVoortgang", "Elke acht weken");
        ProgramDriver::Click(w, "BSluiten");
    });
    // The fixture emptied indhistory, so a record count of 1 means the new trajectory.
    LeaveTheDossierAndStop(d, "the trajectory is listed", [] { return JobTrajectList()->QIndHist->RecordCount() == 1; });
    RunScript(d);
    // 7:20 is 7 + 20 / 60 = 7.3333 hours, and times 60 that is 440 minutes; rounding absorbs the
    // fraction lost in storage. The 84 days from today and the texts 'Job' and '---' were not
    // typed but filled in by the program, and Opdr_Id 41 equals the fixture's Main_Opdr_Id.
    EXPECT_EQ(Count("indhistory", "Client_Id = 621 and ZinPGB = 2 and Opdr_Id = 41 and BeginDate = curdate() and "
                                  "EndDate = curdate() + interval 84 day and round(BudgetUren * 60) = 440 and "
                                  "Ondersteuning = 'Job' and Bandbreedte = '---'"),
              1);
    EXPECT_EQ(Count("job", "Client_Id = 621 and Main_Opdr_Id = 41 and Status = 3"), 1);
    // The progress text typed in the trajectory dialog ends up in the client's job row.
    EXPECT_EQ(Count("job", "Client_Id = 621 and VoortgangOms = 'Elke acht weken'"), 1) << "the plan's progress line";
}

TEST_F(WholeProgramJobTest, AnEmployerAssignmentIsCopiedToItsHistoryOnTheAssignmentPage) {
    // The history table starts empty so that the one row awaited at the end is the copy. The job
    // row carries an assignment at employer 71 for March 2026 with 7.333333 hours, which is 7:20.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from job; delete from indhistory; delete from zin;"
        " delete from omd; delete from alg; delete from werkgevers; delete from opdrhistory;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pJob, Active) values (622, 'Sem', 'Bos', 1, 1, 1);"
        "insert into werkgevers (Ident, Naam, Active) values (71, 'Bakkerij Brood', 1);"
        "insert into job (Client_Id, Verantw1_Id, Status, JCWerkg_Id, JCStartDatum, JCEindDatum, JCUren) values"
        " (622, 5, 3, 71, '2026-03-01', '2026-03-31', 7.333333);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 622, 2, now());");
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the job-coaching dossier opens", [] { return MainPage()->DossierPageShown() && JobDossier() && JobDossier()->Started; },
           [] { JobDossier()->SelectTab(JobDossier()->TabOpdracht()); });
    // The pointer is tested before its visibility, so the condition is simply false while the page
    // does not exist.
    d.Step("the assignments are shown", [] { return JobDossier()->FrJobOpdracht1 && JobDossier()->FrJobOpdracht1->isVisible(); },
           [] { ProgramDriver::Click(*JobDossier()->FrJobOpdracht1, "BCopy1"); });
    d.OnMessage("Kopieer opdracht 1 naar historie?", "BYes");
    LeaveTheDossierAndStop(d, "the history lists the assignment",
                           [] { return JobDossier()->FrJobOpdracht1->QOpdrHist->RecordCount() == 1; });
    RunScript(d);
    EXPECT_EQ(Count("opdrhistory", "Client_Id = 622 and Werkg_Id = 71 and StartDate = '2026-03-01'"), 1);
    // After the copy the assignment is blank again: employer and hours are 0 and the start date is
    // 2000-01-01, not null.
    EXPECT_EQ(Count("job", "Client_Id = 622 and JCWerkg_Id = 0 and JCUren = 0 and JCStartDatum = '2000-01-01'"), 1);
}

TEST_F(WholeProgramJobTest, AContractWithAWorkAgreementIsAddedOnTheContractTab) {
    Grant({Recht::TabContractbeheer});
    coretest::Databases::Get().customer->Exec("delete from contracten; delete from contracten_werkafspraken;");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabContractbeheer", "the contract-management tab");
    // Finds the frame afresh at each use and captures nothing, so the steps can carry copies of
    // it.
    auto page = [] { return qobject_cast<TFrContractBeheer*>(FMain->TabFrame(MainTab::Contractbeheer)); };
    d.Step("the running contracts are listed", [page] { return page() && page()->FrContracten1->Running; }, [&d, page] {
        TFrContracten* f = page()->FrContracten1;
        OpenGridMenu(f->GridContract, f->PopupContract);
    });
    d.Step("the contract menu shows", [page] { return page()->FrContracten1->PopupContract->isVisible(); }, [&d, page] {
        TFrContracten* f = page()->FrContracten1;
        if (!ClickItem(f->PopupContract, f->ActContractInsert)) d.Fail("\"Contract toevoegen\" not offered");
    });
    d.OnWindow("TFEditContracten", [](QWidget& w) {
        ProgramDriver::Type(w, "EOpdrachtgever", "Gemeente Lelystad");
        ProgramDriver::Type(w, "EContract", "Begeleiding individueel");
        ProgramDriver::Click(w, "BOK");
    });
    // An agreement is added under a contract, so its menu is opened once the new contract is in
    // the list.
    d.Step("the contract is listed", [page] { return page()->FrContracten1->QContract->RecordCount() == 1; }, [page] {
        TFrContracten* f = page()->FrContracten1;
        OpenGridMenu(f->GridAfspr, f->PopupAfspr);
    });
    d.Step("the agreement menu shows", [page] { return page()->FrContracten1->PopupAfspr->isVisible(); }, [&d, page] {
        TFrContracten* f = page()->FrContracten1;
        if (!ClickItem(f->PopupAfspr, f->ActAfsprInsert)) d.Fail("\"Werkafspraak toevoegen\" not offered");
    });
    d.OnWindow("TFEditWerkafspr", [](QWidget& w) {
        ProgramDriver::Type(w, "EOmschrijving", "Kwartaalrapportage");
        ProgramDriver::Click(w, "BOK");
    });
    d.Step("the agreement is listed", [page] { return page()->FrContracten1->QAfspr->RecordCount() == 1; },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    // The script typed no dates: the start of today and the end six months later are filled in by
    // the program.
    EXPECT_EQ(Count("contracten", "Opdrachtgever = 'Gemeente Lelystad' and Startdatum = curdate() and "
                                  "Einddatum = curdate() + interval 6 month"),
              1);
    EXPECT_EQ(Count("contracten_werkafspraken", "Omschrijving = 'Kwartaalrapportage' and Gereed = 0"), 1);
}

TEST_F(WholeProgramJobTest, AContractTariffIsAddedFromTheSettingsMenu) {
    Grant({Recht::WMOInstellingen});
    coretest::Databases::Get().customer->Exec("delete from product_tarief;");
    ProgramDriver d;
    FirstStart(d);
    d.Do("open \"Zorgcontract tarieven wijzigen\"", [&d] {
        if (!ProgramDriver::ClickMenu(FMain->BInstelling, FMain->SettingMenu, "Contracttarievenwijzigen1"))
            d.Fail("\"Zorgcontract tarieven wijzigen\" not offered");
    });
    // TFTarieven is awaited twice: here to open its menu, and again below once the TFEditTarief
    // dialog on top of it is closed.
    d.OnWindow("TFTarieven", [&d](QWidget& w) {
        if (w.windowTitle() != "Contract-Tarieven (initieel)") d.Fail("the window is not the contract tariffs'");
        OpenGridMenu(FTarieven->GridTarief, FTarieven->PopupTarief);
    });
    d.Step("the tariff menu shows", [] { return FTarieven->PopupTarief->isVisible(); }, [&d] {
        if (!ClickItem(FTarieven->PopupTarief, FTarieven->ActInsert)) d.Fail("\"Tarief toevoegen\" not offered");
    });
    d.OnWindow("TFEditTarief", [](QWidget& w) {
        ProgramDriver::Type(w, "ETarief", "55.10");
        ProgramDriver::Click(w, "BOK");
    });
    // The table was emptied at the start, so a count of 1 means the new tariff reached the list
    // while the window stayed open.
    d.OnWindow("TFTarieven", [&d](QWidget& w) {
        if (FTarieven->QTarief->RecordCount() != 1) d.Fail("the new tariff is not listed");
        ProgramDriver::Click(w, "BSluiten");
    });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
    // Just the amount was typed; product 1, unit 1 and today's start date come from the window and
    // its dialog.
    EXPECT_EQ(Count("product_tarief", "Product = 1 and Eenheid = 1 and Tarief = 55.10 and StartDatum = curdate()"), 1);
}

}  // namespace
