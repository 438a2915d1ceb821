// The whole program, indications: the start page's client dossier opens its indications page,
// which lists the client's allocation; "Startbericht aanmaken" starts its care through the start
// dialog and the start message waits in the outbox.
#include "app/tests/whole_program_fixture.h"

#include <QCoreApplication>
#include <QRadioButton>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// The start message is filed as a client document: the account's documents folder on the sshd.
using WholeProgramIndicationsTest = WholeProgramFileServerTest;

// The allocation goes from twStatus 3, shown as "Toegewezen", to 4, shown as "Gestart". The page
// is checked for the texts while the script plays, the tables for the numbers after it.
TEST_F(WholeProgramIndicationsTest, TheIndicationsPageStartsTheCareOfAnAllocation) {
    // Counted back from today, so the care has already begun on the day the test runs. The format
    // is the one MySQL takes as a date literal.
    const QString begin = QDate::currentDate().addDays(-10).toString("yyyy-MM-dd");
    // Rights 17, 18 and 33 are given to role 3 before the program starts. Emptying vecozo_out and
    // documenten makes the counts of 1 at the end belong to this start message, and indhistory
    // holds nothing but allocation 611. The %1 takes the begin date.
    coretest::Databases::Get().customer->Exec(
        QStringLiteral(
            "delete from clienten; delete from lastclient; delete from zin; delete from omd; delete from indhistory;"
            "delete from vecozo_out; delete from opdrachtgevers; delete from clienthistory; delete from documenten;"
            "update syspar set AGBCode='12345678';"
            "insert into rechten (Ident, Oms) values (17, 'Aanmelden'), (18, 'WMO indicatie'), (33, 'Herindicatie');"
            "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 17), (3, 18), (3, 33);"
            "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (7, 'Gemeente Assen', '0106', 1);"
            "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin, BSN, GebDatum) "
            "values (601, 'Lotte', 'Smit', 1, 1, '123456782', '1980-05-01');"
            "insert into zin (Client_Id, Verantw1_Id, Status) values (601, 5, 3);"
            "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, Opdr_Id, twStatus, ToewijzingNummer, "
            "ProdCat, ProdCode, Volwassen, Volume, Eh, Frequentie) values "
            "(611, 601, 0, '%1', '2027-06-30', 7, 3, '611', '02', '02A01', 1, 4, 1, 2);"
            "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 601, 0, now());")
            .arg(begin));
    ProgramDriver d;
    FirstStart(d);
    // The page is named by a pointer to member, because no dossier exists yet when this line runs.
    OpenOzlDossier(d, &TFrDienst::TabIndicatie);
    d.Step("the indications page lists the allocation",
           [] {
               TFrWMOIndicatie* page = IndicationsPage();
               return page && page->Started() && page->QInd->Active() && page->QInd->RecordCount() == 1;
           },
           [&d] {
               TFrWMOIndicatie* page = IndicationsPage();
               // The column is looked up by its field, so the check doesn't depend on the order of
               // the grid's columns. Row 0 is the only allocation.
               if (page->IndGrid->CellText(0, page->IndGrid->ColumnOfField("twStr")) != "Toegewezen")
                   d.Fail("the allocation is not shown as allocated");
               if (!page->cbActief->isChecked()) d.Fail("the client status is not shown as active");
               const QPoint at = page->IndGrid->viewport()->rect().center();
               // The signal is emitted directly in place of a right click, with a point in
               // viewport coordinates as Qt itself would pass.
               emit page->IndGrid->customContextMenuRequested(at);
           });
    d.Step("the indication menu shows", [] { return IndicationsPage()->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(IndicationsPage()->PopupMenu, IndicationsPage()->Startbericht1))
            d.Fail("\"Startbericht aanmaken\" not offered");
    });
    // The dialog is accepted with the values it proposes. The message is chained after it because
    // it appears only once the dialog has been confirmed.
    d.OnWindow("TFEditStartInd", [](QWidget& w) { ProgramDriver::Click(w, "BOK"); })
        .OnMessage("Het Startbericht is klaargezet voor verzending.");
    // The row count stays 1: starting the care changes the allocation's own row and adds no second
    // one. The cell is read after the checks that no dialog is open and the query is active, so a
    // list still being refreshed counts as not ready.
    d.Step("the allocation shows as started",
           [] {
               TFrWMOIndicatie* page = IndicationsPage();
               return !QApplication::activeModalWidget() && page->QInd->Active() && page->QInd->RecordCount() == 1 &&
                      page->IndGrid->CellText(0, page->IndGrid->ColumnOfField("twStr")) == "Gestart";
           },
           [] { ProgramDriver::Click(*MainPage(), "BBack"); });
    StopOnTheStartPage(d);
    RunScript(d);
    // Row 611 was seeded with twStatus 3, so this holds only if the start was also written to the
    // database.
    EXPECT_EQ(Count("indhistory", "Ident=611 and twStatus=4"), 1);
    // Status 0 is a message still waiting to be sent. The outbox was emptied at the start, so it
    // is the one made here.
    EXPECT_EQ(Count("vecozo_out", "Status=0"), 1);
    // The message is the client's document too, and shows on the page's document list.
    EXPECT_EQ(Count("documenten", "Client_Id=601 and Deleted=0"), 1);
}

}  // namespace
