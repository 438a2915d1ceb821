// The whole program, client dossier: a recent client's card opens the dossier on the service
// whose indication ends latest, the service buttons switch between the services, and the back
// button returns to the start page; the header opens the dossier card, the client history and the
// client's group-activity week grid.
#include "app/tests/whole_program_fixture.h"

#include <QPushButton>

namespace {

using namespace wholeprogram;

TEST_F(WholeProgramTest, ClientDossierOpensFromItsCardSwitchesServiceAndCloses) {
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from omd; delete from indhistory;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin, pOMD) values (601, 'Lotte', 'Smit', 1, 1, 1);"
        "insert into zin (Client_Id, Verantw1_Id) values (601, 5);"
        "insert into omd (Client_Id, Verantw1_Id) values (601, 5);"
        "insert into indhistory (Client_Id, ZinPGB, EndDate, Opdr_Id, twStatus) values "
        "(601, 0, '2027-06-30', 0, 1), (601, 6, '2027-01-31', 0, 1);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 601, 0, now());");
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the dossier opens on OZL",
           [] {
               auto* dossier = Dossier();
               return MainPage()->DossierPageShown() && dossier && dossier->ActivePage() == 0 &&
                      dossier->FrOZL1->Started && dossier->LClient->text() == "Lotte Smit";
           },
           [&d] {
               if (Dossier()->FrOZL1->ActivePage() != Dossier()->FrOZL1->TabVerantw)
                   d.Fail("the OZL dossier did not open on its responsibles");
               ProgramDriver::Click(*MainPage(), "BOMD");
           });
    d.Step("OMD is shown", [] { return Dossier()->ActivePage() == 1 && Dossier()->FrOMD1->Started && !Dossier()->FrOZL1->Started; },
           [] { ProgramDriver::Click(*MainPage(), "BDossierOverzicht"); });
    // The client functions of the header: the dossier card and the client's history.
    d.OnWindow("TFDossierCard",
               [](QWidget& w) {
                   if (!w.windowTitle().contains("OMD Clientdossier overzicht: Smit, Lotte")) ADD_FAILURE() << w.windowTitle().toStdString();
                   ProgramDriver::Click(w, "BSluiten");
               })
        .Do("history", [] { ProgramDriver::Click(*MainPage(), "BClientHist"); })
        .OnWindow("TFShowHist", [](QWidget& w) { ProgramDriver::Click(w, "BClose"); })
        // The client's group-activity hours of the week, in the week grid.
        .Do("group-activity hours", [] { ProgramDriver::Click(*MainPage(), "BGrRegistratie"); })
        .OnWindow("TFWeekRegDD",
                  [](QWidget& w) {
                      if (!w.windowTitle().startsWith("Weekregistratie van activiteitsuren"))
                          ADD_FAILURE() << w.windowTitle().toStdString();
                      ProgramDriver::Click(w, "BSluiten");
                  })
        .Do("back", [] { ProgramDriver::Click(*MainPage(), "BBack"); });
    d.Step("back on the start page", [] { return !MainPage()->DossierPageShown() && !Dossier()->FrOMD1->Started; },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    // Both services were recorded for the user's cards.
    EXPECT_EQ(Count("lastclient", "Medw_Id=5 and Client_Id=601 and Product=6"), 1);
}

}  // namespace
