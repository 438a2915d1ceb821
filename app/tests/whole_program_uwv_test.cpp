// The whole program, UWV re-integration: the start page's client dossier opens a UWV client's
// dossier, whose "Trajecten" page lists the client's trajectories; one is added by kind from the
// list's menu and opened on its page, the back button returns to the list, and a trajectory is
// deleted with its dossier tasks.
#include "app/tests/whole_program_fixture.h"

#include "clients/dossier/fr_uwv_dienst.h"
#include "platform/db/field.h"
#include "uwv/fr_uwv_traject.h"
#include "uwv/fr_uwv_trajecten.h"
#include "uwv/fr_uwv_workflow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStackedWidget>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

TFrUWVDienst* Uwv() {
    return Dossier() ? dynamic_cast<TFrUWVDienst*>(Dossier()->Member(TFrClientDossier::ProductPage(3))) : nullptr;
}
TFrUWVTrajecten* List() { return Uwv() ? Uwv()->FrUWVTrajecten1 : nullptr; }

using WholeProgramUwvTest = WholeProgramTest;

TEST_F(WholeProgramUwvTest, TheTrajectoriesPageAddsOpensAndDeletesATrajectory) {
    coretest::Databases::Get().customer->Exec(QStringLiteral(
        "delete from clienten; delete from lastclient; delete from zin; delete from uwv; delete from uwvtraject;"
        " delete from uwv_activiteit; delete from uwv_act; delete from clienthistory; delete from dossier_taken;"
        " delete from logboek;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pUWV, GebDatum) "
        "values (603, 'Ilse', 'Kok', 1, 1, '1980-05-04');"
        "insert into uwv (Client_Id, Verantw1_Id, Status) values (603, 5, 1);"
        "insert into uwvtraject (Ident, Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind) values"
        " (70, 603, 0, 1, curdate() - interval 1 month, curdate() + interval 5 month);"
        "insert into uwv_activiteit (Ident, Traject, Nr, Oms) values (81, 6, 1, 'Gesprek werkgever');"
        "insert into dossier_taken (Client_Id, Product, Traject_Id, Nr) values (603, 3, 70, 1);"
        "insert into logboek (Client_Id, Product, Source_Id, Datum) values (603, 3, 70, curdate());"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 603, 3, now());"));
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the UWV dossier is shown", [] { return MainPage()->DossierPageShown() && Uwv() && Uwv()->Started; },
           [&d] {
               if (Dossier()->ActivePage() != TFrClientDossier::ProductPage(3)) d.Fail("the dossier is not on the UWV service");
               Uwv()->SelectTab(Uwv()->TabIndicatie);
           });
    d.Step("the trajectories are listed",
           [] { return List() && List()->isVisible() && List()->QTrajecten->Active() && List()->QTrajecten->RecordCount() == 1; },
           [&d] {
               if (List()->TrajectGrid->CellText(0, List()->TrajectGrid->ColumnOfField("strTraject")) != "Naar Werk")
                   d.Fail("the trajectory's kind is not shown");
               emit List()->TrajectGrid->customContextMenuRequested(List()->TrajectGrid->viewport()->rect().center());
           });
    d.Step("the list's menu shows", [] { return List()->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(List()->PopupMenu, List()->AddMenu->menuAction())) d.Fail("\"Traject  toevoegen\" not offered");
    });
    d.Step("the kinds are offered", [] { return List()->AddMenu->isVisible(); }, [&d] {
        if (!ClickItem(List()->AddMenu, List()->AddMenu->findChild<QAction*>("Add6"))) d.Fail("\"Werkbehoud\" not offered");
    });
    d.Step("the new trajectory is opened on its page",
           [] { return List()->pcTrajecten->currentWidget() == List()->TabTraject && List()->FrUWVTraject1->Started; },
           [&d] {
               TFrUWVTraject* page = List()->FrUWVTraject1;
               if (page->cbTraject->currentText() != "Werkbehoud") d.Fail("the page does not show the new kind");
               ProgramDriver::Click(*page, "BTerug");
           });
    d.Step("back on the list with both trajectories",
           [] { return List()->pcTrajecten->currentWidget() == List()->TabTrajecten && List()->QTrajecten->RecordCount() == 2; },
           [] {
               List()->QTrajecten->Locate("Ident", 70);
               emit List()->TrajectGrid->customContextMenuRequested(List()->TrajectGrid->viewport()->rect().center());
           });
    d.Step("the list's menu shows again", [] { return List()->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(List()->PopupMenu, List()->TrajectVerwijderen)) d.Fail("\"Traject verwijderen\" not offered");
    });
    d.OnMessage("UWV-traject Verwijderen?", "BYes");
    LeaveTheDossierAndStop(d, "one trajectory is left",
                           [] { return !QApplication::activeModalWidget() && List()->QTrajecten->RecordCount() == 1; });
    RunScript(d);
    EXPECT_EQ(Count("uwvtraject", "Client_Id=603 and Traject=6 and UWVProdCode='702'"), 1);
    EXPECT_EQ(Count("uwvtraject", "Ident=70"), 0);
    EXPECT_EQ(Count("dossier_taken", "Traject_Id=70"), 0);
    EXPECT_EQ(Count("logboek", "Client_Id=603 and Source_Id=0"), 1);
    EXPECT_EQ(Count("uwv_act", "Client_Id=603 and Source_Id=81"), 1);
    EXPECT_EQ(Count("clienthistory", "Client_Id=603 and Omschrijving='Traject (Ref.nr.: 70) verwijderd.'"), 1);
}

// The workflow of the trajectory's page: a start invoice made from the decision step, the
// assignment ticked; leaving the page stores the step and derives the status.
TEST_F(WholeProgramUwvTest, TheWorkflowMakesTheStartInvoiceAndLeavingDerivesTheStatus) {
    coretest::Databases::Get().customer->Exec(QStringLiteral(
        "delete from clienten; delete from lastclient; delete from zin; delete from uwv; delete from uwvtraject;"
        " delete from factuur; delete from factreg; delete from factnum_pool; delete from opdrachtgevers;"
        " delete from dossier_taken; delete from logboek;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Voorletters, Regio_Id, pUWV, GebDatum) "
        "values (603, 'Ilse', 'Kok', 'I.', 1, 1, '1980-05-04');"
        "insert into uwv (Client_Id, Verantw1_Id, Status) values (603, 5, 1);"
        "insert into opdrachtgevers (Ident, Naam, Adres, PostCode, Woonplaats, DebNr, Active) values"
        " (3, 'UWV Groningen', 'Postbus 9', '9700 AA', 'Groningen', 1020, 1);"
        "update syspar set UWVOpdr_Id = 3, `BTW%` = 21, FactJaar = 2, FactSep = '-', FactDigits = 4;"
        "insert into uwvtraject (Ident, Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind, OrderNr,"
        " StartFactBedrag, UWVProdCode) values"
        " (70, 603, 0, 1, curdate() - interval 1 month, curdate() + interval 5 month, 'ORD-1', 1210, '601');"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 603, 3, now());"));
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the UWV dossier is shown", [] { return MainPage()->DossierPageShown() && Uwv() && Uwv()->Started; },
           [] { Uwv()->SelectTab(Uwv()->TabIndicatie); });
    d.Step("the trajectory is listed",
           [] { return List() && List()->isVisible() && List()->QTrajecten->Active() && List()->QTrajecten->RecordCount() == 1; },
           [] { emit List()->TrajectGrid->rowDoubleClicked(0); });
    d.Step("the page shows the workflow with the decision step unfolded",
           [] { return List()->FrUWVTraject1->Started && List()->FrUWVTraject1->FrUWVWorkFlow1->PBeschikking->isVisible(); },
           [&d] {
               TFrUWVWorkFlow* wf = List()->FrUWVTraject1->FrUWVWorkFlow1;
               if (!wf->cbBeschikking->isChecked()) d.Fail("the decision step is not ticked");
               if (!ProgramDriver::Click(*wf, "rgStartFact_1")) d.Fail("no start invoice choice");
           });
    d.OnMessage("De UWV re-integratie startfactuur genereren (Bedrag = € 1.210,00) ?", "BYes");
    d.Step("the start invoice is made", [] { return !QApplication::activeModalWidget() && Count("factuur", "Traject_Id=70") == 1; },
           [&d] {
               TFrUWVWorkFlow* wf = List()->FrUWVTraject1->FrUWVWorkFlow1;
               if (wf->rgStartFact->Value() != 1) d.Fail("the start invoice does not show \"Ja\"");
               if (!ProgramDriver::Click(*wf, "cbOpdracht")) d.Fail("no assignment step");
           });
    d.OnMessage("Document Opdracht Naar Werk opslaan?", "BNo");
    d.Step("the assignment is ticked", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*List()->FrUWVTraject1, "BTerug"); });
    LeaveTheDossierAndStop(d, "back on the list",
                           [] { return List()->pcTrajecten->currentWidget() == List()->TabTrajecten; });
    RunScript(d);
    EXPECT_EQ(Count("uwvtraject", "Ident=70 and StartFact=1 and StartFactNr like '%/1020' and Opdracht=1 and Status=3"), 1);
    EXPECT_EQ(Count("factreg", "Aantal=1 and Prijs=1000"), 1);
    EXPECT_EQ(Count("factuur", "Opdr_Id=3 and Product=3 and Client_Id=603 and Naam='UWV Groningen'"), 1);
}

}  // namespace
