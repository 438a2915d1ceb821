// The whole program, support plan: the OZL dossier's "Ondersteuning" tab makes the client's plan
// with a main goal per life area, shows the life areas with their goal counts, and the text typed
// there is stored when the tab is left.
#include "app/tests/whole_program_fixture.h"

#include "support_plans/fr_ozl_ondersteuning.h"

#include "platform/ui/tab_pager.h"

#include <QListWidget>

namespace {

using namespace wholeprogram;

TFrOZLOndersteuning* Plan() { return Dossier() ? Dossier()->FrOZL1->FrOZLOndersteuning1 : nullptr; }

TEST_F(WholeProgramTest, SupportPlanIsMadeShownAndStoredOnTheOndersteuningTab) {
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from indhistory;"
        "delete from persoonlijkplan; delete from hoofddoelen; delete from doel; delete from eval;"
        "delete from enum_leefgebieden;"
        "insert into enum_leefgebieden (Ident, Nr, Naam) values (1, 1, 'Financiën'), (2, 2, 'Wonen'), (12, 12, 'Overige');"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin) values (602, 'Mila', 'Jansen', 1, 1);"
        "insert into zin (Client_Id, Verantw1_Id) values (602, 5);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 602, 0, now());");
    ProgramDriver d;
    FirstStart(d);
    OpenOzlDossier(d, &TFrDienst::TabOndersteuning);
    d.Step("the support plan shows",
           [] { return Plan() && Plan()->pcOnderst->isVisible() && Plan()->ClientId == 602; },
           [] { Plan()->pcOnderst->SetCurrentPage(Plan()->TabLeefgebieden); });
    d.Step("its life areas are listed", [] { return Plan()->lbLeefgebied->count() == 3; },
           [&d] {
               if (Plan()->lbLeefgebied->item(2)->text() != "[ 1 ] - Overige")
                   d.Fail("life area list: " + Plan()->lbLeefgebied->item(2)->text());
               Plan()->pcOnderst->SetCurrentPage(Plan()->TabOndersteuning);
           });
    d.Step("the support page shows", [] { return Plan()->TabOndersteuning->isVisible(); },
           [] { ProgramDriver::Type(*Plan(), "EVerwachtBudget", "6 uur"); });
    d.Do("leave the tab", [] { Dossier()->FrOZL1->SelectTab(Dossier()->FrOZL1->TabVerantw); });
    LeaveTheDossierAndStop(d, "the plan is stored", [] { return !Plan()->pcOnderst->isVisible(); });
    RunScript(d);
    EXPECT_EQ(Count("persoonlijkplan", "Client_Id = 602 and Product = 0 and VerwachtBudget = '6 uur' and Datum = curdate()"),
              1);
    EXPECT_EQ(Count("hoofddoelen", "Client_Id = 602 and Product = 0"), 3);
    EXPECT_EQ(Count("eval", "Client_Id = 602 and Product = 0"), 1);
}

}  // namespace
