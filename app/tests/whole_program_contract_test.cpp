// The whole program, contract service: the start page's client dossier opens a contract client's
// dossier on the contract service; its "Trajecten" page adds a trajectory through the contract
// indication editor and lists it at once.
#include "app/tests/whole_program_fixture.h"

#include "clients/dossier/fr_con_dienst.h"
#include "indications/contract/fr_con_indicatie.h"
#include "platform/db/field.h"

#include <QRadioButton>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// Walks from a card on the start page to the contract service's trajectories and back, then checks
// what was written. The two lookups form a chain from dossier to service member to trajectories
// page, and each link gives null when the one before it is missing or has another type, so
// conditions can poll them early. The editor is confirmed without typing, which means the values
// verified in the grid and the database are the ones the program fills in itself.
TFrConDienst* WholeProgramContractTestCon() {
    return Dossier() ? dynamic_cast<TFrConDienst*>(Dossier()->Member(TFrClientDossier::ProductPage(1))) : nullptr;
}
TFrConIndicatie* WholeProgramContractTestPage() { return WholeProgramContractTestCon() ? WholeProgramContractTestCon()->FrConIndicatie1 : nullptr; }

using WholeProgramContractTest = WholeProgramTest;

TEST_F(WholeProgramContractTest, TheTrajectoriesPageAddsATrajectoryThroughTheEditor) {
    // The lastclient row for employee 5 puts the client on the start page, with product 1 as the
    // service to open. Right 24 goes to role 3 for the indication menu. Commissioner 8 is linked
    // through Main_Opdr_Id in pgb, which is where the new trajectory's commissioner has to come
    // from.
    coretest::Databases::Get().customer->Exec(QStringLiteral(
        "delete from clienten; delete from lastclient; delete from zin; delete from omd; delete from pgb;"
        " delete from indhistory; delete from opdrachtgevers; delete from clienthistory;"
        "insert into rechten (Ident, Oms) values (24, 'Contract indicatie');"
        "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 24);"
        "insert into opdrachtgevers (Ident, Naam, Active) values (8, 'Zorgkantoor Drenthe', 1);"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pPGB, GebDatum) "
        "values (602, 'Sanne', 'de Boer', 1, 1, '1975-03-02');"
        "insert into pgb (Client_Id, Verantw1_Id, Status, Main_Opdr_Id) values (602, 5, 3, 8);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 602, 1, now());"));
    ProgramDriver d;
    FirstStart(d);
    // Relies on the single lastclient row above: with more clients there, the card would no longer
    // be the only one.
    ChooseTheOnlyCard(d);
    d.Step("the contract dossier is shown",
           [] { return MainPage()->DossierPageShown() && WholeProgramContractTestCon() && WholeProgramContractTestCon()->Started; },
           [&d] {
               // ActivePage() is a page index, so product 1 is first converted with ProductPage
               // and not compared directly.
               if (Dossier()->ActivePage() != TFrClientDossier::ProductPage(1)) d.Fail("the dossier is not on the contract service");
               WholeProgramContractTestCon()->SelectTab(WholeProgramContractTestCon()->TabIndicatie);
           });
    // The query must be open before its record count means anything; a count of 0 is checked in
    // the action, after this wait.
    d.Step("the trajectories page shows the client's status",
           [] { return WholeProgramContractTestPage() && WholeProgramContractTestPage()->Started() && WholeProgramContractTestPage()->QInd->Active(); },
           [&d] {
               TFrConIndicatie* page = WholeProgramContractTestPage();
               // The box must be checked for Status 3 in the pgb row, the same status that is
               // counted again at the end.
               if (!page->cbActief->isChecked()) d.Fail("the client status is not shown as active");
               if (page->QInd->RecordCount() != 0) d.Fail("the client has no trajectory yet");
               emit page->IndGrid->customContextMenuRequested(page->IndGrid->viewport()->rect().center());
           });
    d.Step("the trajectory menu shows", [] { return WholeProgramContractTestPage()->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(WholeProgramContractTestPage()->PopupMenu, WholeProgramContractTestPage()->Indicatietoevoegen1)) d.Fail("\"Indicatie toevoegen\" not offered");
    });
    // Nothing is entered, so the begin date and commissioner checked next are the editor's
    // defaults.
    d.OnWindow("TFEditConInd", [](QWidget& w) { ProgramDriver::Click(w, "BOK"); });
    // Waiting for the modal editor to close and for one record shows that the list refreshes
    // without reopening the page.
    d.Step("the new trajectory is listed",
           [] { return !QApplication::activeModalWidget() && WholeProgramContractTestPage()->QInd->Active() && WholeProgramContractTestPage()->QInd->RecordCount() == 1; },
           [&d] {
               TFrConIndicatie* page = WholeProgramContractTestPage();
               const QString begin = QDate::currentDate().toString("dd-MM-yyyy");
               // Row 0 is the new trajectory, as the list was empty before. Columns are found by
               // field name, so their order in the grid does not matter.
               if (page->IndGrid->CellText(0, page->IndGrid->ColumnOfField("BeginDate")) != begin)
                   d.Fail("the new trajectory does not begin today");
               if (page->IndGrid->CellText(0, page->IndGrid->ColumnOfField("Naam")) != "Zorgkantoor Drenthe")
                   d.Fail("the new trajectory lacks the main commissioner");
               // Going back leaves the page, which is the moment the client status could be
               // overwritten.
               ProgramDriver::Click(*MainPage(), "BBack");
           });
    StopOnTheStartPage(d);
    RunScript(d);
    EXPECT_EQ(Count("indhistory", "Client_Id=602 and ZinPGB=1 and Deleted=0 and Opdr_Id=8"), 1);
    // The % stands for the reference number, which is not known beforehand.
    EXPECT_EQ(Count("clienthistory", "Client_Id=602 and Omschrijving like 'Traject (Ref.nr.: %) toegevoegd.'"), 1);
    // The client status was kept when the page was left.
    EXPECT_EQ(Count("pgb", "Client_Id=602 and Status=3"), 1);
}

}  // namespace
