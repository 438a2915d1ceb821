// The whole program, dossier tasks: "Dossiertaken" in a client's dossier opens the task manager on
// the client's trajectories of the service; a task is added there and reported done.
#include "app/tests/whole_program_fixture.h"

#include "tasks/dossier_taak_afh.h"
#include "tasks/dossier_taak_dialog.h"
#include "platform/db/memtable.h"
#include "tasks/taken_manager.h"

#include <QCheckBox>

namespace {

using namespace wholeprogram;

TEST_F(WholeProgramTest, DossierTasksOpenFromTheDossierAndATaskIsAddedAndDone) {
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from indhistory; delete from dossier_taken;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin) values (601, 'Lotte', 'Smit', 1, 1);"
        "insert into zin (Client_Id, Verantw1_Id, amDatum) values (601, 5, curdate());"
        "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, Opdr_Id, twStatus) values (601, 0, curdate(), '2027-06-30', 0, 1);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 601, 0, now());");
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the dossier opens", [] { return MainPage()->DossierPageShown() && Dossier() && Dossier()->FrOZL1->Started; },
           [] { ProgramDriver::Click(*MainPage(), "BDossiertaken"); });
    d.OnWindow("TFTakenDef",
               [&d](QWidget& w) {
                   auto& m = dynamic_cast<TFTakenManager&>(w);
                   if (m.windowTitle() != "Dossiertaken beheren") d.Fail("caption: " + m.windowTitle());
                   if (m.MTrajects->RecordCount() != 2) d.Fail("the client's two trajectories are not listed");
                   m.Toevoegen();
               })
        .OnWindow("TFEditDossierTaak",
                  [](QWidget& w) {
                      auto& e = dynamic_cast<TFDossierTaakDialog&>(w);
                      e.EOmschrijving->setText("Intakegesprek");
                      ProgramDriver::Click(w, "BOK");
                  })
        .OnWindow("TFTakenDef", [](QWidget& w) { dynamic_cast<TFTakenManager&>(w).Afhandelen(); })
        .OnWindow("TFEditDossierTaakAfh",
                  [](QWidget& w) {
                      dynamic_cast<TFEditDossierTaakAfh&>(w).CGereed->click();
                      ProgramDriver::Click(w, "BOK");
                  })
        .OnWindow("TFTakenDef",
                  [&d](QWidget& w) {
                      auto& m = dynamic_cast<TFTakenManager&>(w);
                      if (m.GridTaken->CellText(0, m.GridTaken->ColumnOfField("Status")) != "[V]") d.Fail("the task is not shown done");
                      ProgramDriver::Click(w, "BSluiten");
                  })
        .Do("back", [] { ProgramDriver::Click(*MainPage(), "BBack"); });
    d.Step("back on the start page", [] { return !MainPage()->DossierPageShown(); }, [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    // The list opens on the indication, the pseudo trajectory comes after it.
    EXPECT_EQ(Count("dossier_taken", "Client_Id=601 and Product=0 and Traject_Id=(select Ident from indhistory where Client_Id=601)"
                                     " and Nr=1 and Omschrijving='Intakegesprek' and Gereed=1"
                                     " and GereedMedw_Id=5 and Medw_Id=5"),
              1);
}

}  // namespace
