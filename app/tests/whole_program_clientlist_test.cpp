// The whole program, clients tab: the tab lists the user's clients of the region chosen, a service filter narrows the
// list, and a click on a client's service cell opens the client's dossier on that service; the
// dossier's back button returns to the list.
#include "app/tests/whole_program_fixture.h"

#include "clients/lists/fr_all_clients.h"

#include "platform/ui/tab_pager.h"

#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>

namespace {

using namespace wholeprogram;

// Follows one client set through the list, the service filter and the dossier, comparing the
// client numbers the grid shows at each stage. Listed() reads them from the grid and is polled by
// the step conditions, so it has to cope with a list that is not there yet. Each action changes
// the state the next condition waits for: the filter leaves one row, the click lands on that row,
// and the back button must also stop the service page. The database is checked after the script
// has run.
TFrAllClients* WholeProgramClientlistTestList() { return FMain ? FMain->findChild<TFrAllClients*>() : nullptr; }

// Reads the rows in grid order, so comparing with a QList checks the sorting as well as the
// selection. A missing frame or a closed query gives an empty list, which simply leaves a waiting
// condition unmet.
QList<int> Listed() {
    QList<int> ids;
    TFrAllClients* list = WholeProgramClientlistTestList();
    if (!list || !list->QClients->Active()) return ids;
    for (int row = 0; row < list->DBGrid1->Model()->rowCount(); ++row)
        ids << list->DBGrid1->Value(row, "clIdent").toInt();
    return ids;
}

TEST_F(WholeProgramTest, ClientsTabFiltersAndOpensTheDossierOnTheServiceClicked) {
    // Each client tests one rule for employee 5 in region 1: 701 has both services, 702 only OMD,
    // 703 has employee 6 as responsible, and 704 lies in region 2. The unfiltered list is
    // therefore 702 (Aker), then 701 (Smit).
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from omd; delete from pgb;"
        "delete from indhistory; delete from alerts;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin, pOMD) values (701, 'Lotte', 'Smit', 1, 1, 1);"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pOMD) values (702, 'Mees', 'Aker', 1, 1);"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin) values (703, 'Nina', 'Bos', 1, 1), (704, 'Olga', 'Baas', 2, 1);"
        "insert into zin (Client_Id, Verantw1_Id, Status) values (701, 5, 3), (703, 6, 3), (704, 5, 3);"
        "insert into omd (Client_Id, Verantw1_Id, Status) values (701, 5, 0), (702, 5, 1);");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabClienten", "the clients tab");
    d.Step("the user's own clients are listed by surname",
           [] { return WholeProgramClientlistTestList() && WholeProgramClientlistTestList()->Active() && Listed() == QList<int>({702, 701}); },
           [] {
               // Only the OZL clients.
               QComboBox* box = WholeProgramClientlistTestList()->cbDienst;
               box->setCurrentIndex(box->findText("WMO/JW-OZL"));
               // Setting the index from code does not make Qt emit activated, which is reserved
               // for a user's choice, so it is emitted by hand.
               emit box->activated(box->currentIndex());
           });
    d.Step("the service filter narrows the list",
           [] { return Listed() == QList<int>({701}) && WholeProgramClientlistTestList()->LAantal->text() == "Aantal Clienten: 1"; },
           [] {
               ui::DBGrid* grid = WholeProgramClientlistTestList()->DBGrid1;
               const int column = grid->ColumnOfField("strOMD");
               // Row 0 is client 701, the only one left after filtering. visualRect gives viewport
               // coordinates, hence the click goes to the viewport and not to the grid.
               QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, column)).center());
           });
    d.Step("the dossier opens on OMD",
           [] {
               TFrAllClients* list = WholeProgramClientlistTestList();
               auto* dossier = list->FrClientDossier1;
               return list->DossierShown() && dossier->ActivePage() == 1 && dossier->FrOMD1->Started &&
                      dossier->LClient->text() == "Lotte Smit";
           },
           [] { ProgramDriver::Click(*WholeProgramClientlistTestList(), "BBack"); });
    // Leaving the dossier must also end the OMD page, not merely hide it.
    d.Step("back on the list", [] { return !WholeProgramClientlistTestList()->DossierShown() && !WholeProgramClientlistTestList()->FrClientDossier1->FrOMD1->Started; },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    // The seed emptied lastclient, so this row comes from opening the dossier. The product stored
    // is 6, a different number from the page index 1 checked above.
    EXPECT_EQ(Count("lastclient", "Medw_Id=5 and Client_Id=701 and Product=6"), 1);
}

}  // namespace
