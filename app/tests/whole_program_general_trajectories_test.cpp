// The whole program, general trajectories: a recent client's card opens the general-trajectory
// dossier on its hours; on "Trajecten" a trajectory is added from the list's menu, its type,
// description and amount are filled in and kept when going back to the list, and it is deleted
// again after the question; on its documents a click on a column title opens the search bar.
#include "app/tests/whole_program_fixture.h"

#include "core/ui/fr_search.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "trajectories/general/fr_alg_dienst.h"
#include "trajectories/general/fr_alg_traject.h"
#include "trajectories/general/fr_alg_traject_geg.h"
#include "trajectories/general/fr_alg_trajecten.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

namespace {

using namespace wholeprogram;

TFrAlgDienst* AlgDossier() { return Dossier() ? qobject_cast<TFrAlgDienst*>(Dossier()->Member(TFrClientDossier::ProductPage(7))) : nullptr; }
TFrAlgTrajecten* AlgTrajectList() { return AlgDossier() ? AlgDossier()->FrAlgTrajecten1 : nullptr; }

TEST_F(WholeProgramTest, AGeneralTrajectoryIsAddedEditedAndDeletedOnTheDossierPage) {
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from alg; delete from algtraject; delete from zin;"
        " delete from omd; delete from indhistory; delete from alg_soort;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pAlg, Active) values (611, 'Sanne', 'Vos', 1, 1, 1);"
        "insert into alg (Client_Id, Verantw1_Id, Status) values (611, 5, 3);"
        "insert into alg_soort (Ident, Nr, Oms) values (1, '1', 'Schuldhulpverlening'), (2, '2', 'Dagbesteding');"
        "insert into algtraject (Client_Id, Soort_Id, BeginDate, EndDate, Status) values"
        " (611, 1, curdate() - interval 1 month, curdate() + interval 5 month, 3);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 611, 7, now());");
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the general-trajectory dossier opens on its hours",
           [] { return MainPage()->DossierPageShown() && AlgDossier() && AlgDossier()->Started; },
           [&d] {
               if (AlgDossier()->ActivePage() != AlgDossier()->TabLogging) d.Fail("the dossier did not open on its hours");
               AlgDossier()->SelectTab(AlgDossier()->TabTrajecten());
           });
    d.Step("the trajectories are listed",
           [] { return AlgTrajectList() && AlgTrajectList()->isVisible() && AlgTrajectList()->QTrajecten->Active(); },
           [&d] {
               if (AlgTrajectList()->QTrajecten->RecordCount() != 1) d.Fail("the client's trajectory is not listed");
               OpenGridMenu(AlgTrajectList()->TrajectGrid, AlgTrajectList()->PopupMenu);
           });
    d.Step("the list menu shows", [] { return AlgTrajectList()->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(AlgTrajectList()->PopupMenu, AlgTrajectList()->TrajectToevoegen)) d.Fail("\"Traject  toevoegen\" not offered");
    });
    d.Step("the new trajectory is open on its data",
           [] {
               return AlgTrajectList()->pcTrajecten->currentWidget() == AlgTrajectList()->TabTraject && AlgTrajectList()->FrAlgTraject1->Started &&
                      AlgTrajectList()->FrAlgTraject1->FrAlgTrajectGeg1->Started;
           },
           [] {
               TFrAlgTrajectGeg* geg = AlgTrajectList()->FrAlgTraject1->FrAlgTrajectGeg1;
               geg->cbSoort->setCurrentIndex(geg->cbSoort->findData(2));
               ProgramDriver::Type(*geg, "EOmschrijving", "Werkervaring op de zorgboerderij");
               geg->RTotaal->setChecked(true);
               ProgramDriver::Type(*geg, "ETotaal", "1833,33");
               TFrAlgTraject* page = AlgTrajectList()->FrAlgTraject1;
               page->pcTraject->setCurrentWidget(page->TabDocumenten);
           });
    d.Step("the trajectory's documents show",
           [] { return AlgTrajectList()->FrAlgTraject1->DocGrid->isVisible() && AlgTrajectList()->FrAlgTraject1->QDocs->Active(); },
           [] { ui::drive::ClickTitle(AlgTrajectList()->FrAlgTraject1->DocGrid, 4); });
    d.Step("the search bar opens on the document name", [] { return AlgTrajectList()->FrAlgTraject1->DocSearch->isVisible(); },
           [&d] {
               TFrAlgTraject* page = AlgTrajectList()->FrAlgTraject1;
               if (page->DocSearch->LSearch->text() != "Zoek/Filter Document naam:") d.Fail("the search bar names another column");
               ProgramDriver::Click(*page, "BTerug");
           });
    d.Step("back on the list with the trajectory stored",
           [] { return AlgTrajectList()->pcTrajecten->currentWidget() == AlgTrajectList()->TabTrajecten && AlgTrajectList()->QTrajecten->RecordCount() == 2; },
           [&d] {
               if (Count("algtraject", "Client_Id = 611 and Soort_Id = 2 and Omschrijving = 'Werkervaring op de "
                                       "zorgboerderij' and Tarief = 1833.33 and Status = 3") != 1)
                   d.Fail("the edited trajectory was not stored");
               AlgTrajectList()->QTrajecten->Locate("Omschrijving", "Werkervaring op de zorgboerderij");
               OpenGridMenu(AlgTrajectList()->TrajectGrid, AlgTrajectList()->PopupMenu);
           });
    d.Step("the list menu shows again", [] { return AlgTrajectList()->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(AlgTrajectList()->PopupMenu, AlgTrajectList()->TrajectVerwijderen)) d.Fail("\"Traject verwijderen\" not offered");
    });
    d.OnMessage("Traject verwijderen?", "BYes");
    LeaveTheDossierAndStop(d, "the trajectory is deleted",
                           [] { return AlgTrajectList()->QTrajecten->RecordCount() == 1 && Count("algtraject", "Client_Id = 611") == 1; });
    RunScript(d);
    EXPECT_EQ(Count("clienthistory", "Client_Id = 611 and Omschrijving like 'Traject (Ref.nr.: %) toegevoegd.'"), 1);
    EXPECT_EQ(Count("clienthistory", "Client_Id = 611 and Omschrijving like 'Traject (Ref.nr.: %) verwijderd.'"), 1);
    EXPECT_EQ(Count("alg", "Client_Id = 611 and Status = 3"), 1);
}

}  // namespace
