// The whole program, services tab: the tab opens on the OZL list with the user's clients, a
// double click opens the client's OZL dossier in place of the list, and the back button returns.
#include "app/tests/whole_program_fixture.h"

#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/fr_diensten.h"

#include "platform/ui/tab_pager.h"

#include <QLabel>

namespace {

using namespace wholeprogram;

// Seeds three clients in different states and drives the program from its first start to the
// services tab, into one dossier and back. Steps are recorded on the driver and played by
// RunScript, so their lambdas look the widgets up when they run instead of capturing pointers. The
// list and the dossier share one frame: DossierShown() tells which of the two is in front, and
// Member holds the dossier.
TFrDiensten* Tab() { return FMain ? FMain->findChild<TFrDiensten*>() : nullptr; }
TFrDienstClienten* WholeProgramServicesTestOZL() { return Tab() ? Tab()->List(0) : nullptr; }

// Values come in the grid's row order, so comparing the result checks the sorting as well as the
// selection. A missing list or a closed query gives an empty result.
QList<int> WholeProgramServicesTestListed(TFrDienstClienten* list) {
    QList<int> ids;
    if (!list || !list->QClients->Active()) return ids;
    for (int row = 0; row < list->DBGrid1->Model()->rowCount(); ++row) ids << list->DBGrid1->Value(row, "clIdent").toInt();
    return ids;
}

TEST_F(WholeProgramTest, ServicesTabListsTheOZLClientsAndOpensTheDossierInPlace) {
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from omd; delete from indhistory;"
        "delete from alerts;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin) values (721, 'Sanne', 'de Wit', 1, 1),"
        " (722, 'Tom', 'Groen', 1, 1), (723, 'Ulla', 'Vos', 1, 1);"
        // 722 has ended; 723 has no first responsible yet, the user is its second.
        "insert into zin (Client_Id, Verantw1_Id, Status) values (721, 5, 3), (722, 5, 4);"
        "insert into zin (Client_Id, Verantw1_Id, Verantw2_Id, Status) values (723, 0, 5, 3);"
        "insert into indhistory (Client_Id, BeginDate, EndDate) values (721, curdate() - interval 1 month, "
        "curdate() + interval 1 month);");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabDiensten", "the services tab");
    d.Step("the OZL page lists the current clients",
           [] {
               TFrDienstClienten* list = WholeProgramServicesTestOZL();
               // 722 drops out through its Status 4, while 723 stays although its Verantw1_Id is
               // 0, because the user is in Verantw2_Id. The exact order matters: it puts 721 on
               // row 1, the row that is read and clicked next.
               return list && Tab()->CurrentList() == list && list->Active() && WholeProgramServicesTestListed(list) == QList<int>({723, 721}) &&
                      list->DBGrid1->Value(1, "strOZL").toString() == "Actief" &&
                      list->LStatus->text() == "Aantal Clienten: 2";
           },
           [] {
               ui::DBGrid* grid = WholeProgramServicesTestOZL()->DBGrid1;
               const QRect cell = grid->visualRect(grid->model()->index(1, grid->ColumnOfField("clName")));
               QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
               QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
           });
    d.Step("the client's OZL dossier replaces the list",
           [] {
               TFrDienstClienten* list = WholeProgramServicesTestOZL();
               return list->DossierShown() && list->Member && list->Member->Started && list->Member->ClientId == 721 &&
                      list->LClient->text() == "de Wit, Sanne" && !list->PTop->isHidden();
           },
           [] { ProgramDriver::Click(*WholeProgramServicesTestOZL(), "BTerug"); });
    // Member is read here without a null test: going back stops the dossier but is expected to
    // keep its object.
    d.Step("back on the list", [] { return !WholeProgramServicesTestOZL()->DossierShown() && !WholeProgramServicesTestOZL()->Member->Started; },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    // lastclient was emptied by the seed, so this row can only come from opening the dossier.
    EXPECT_EQ(Count("lastclient", "Medw_Id=5 and Client_Id=721 and Product=0"), 1);
}

}  // namespace
