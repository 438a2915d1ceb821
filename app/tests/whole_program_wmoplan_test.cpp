// The whole program, WMO-style support plan: with the setting OZLOndersteuning2 on, the OZL
// dossier's "Ondersteuning" tab shows the WMO-style plan; a report date added from the situation
// sketch's menu and the expected hours typed there are stored, and the plan prints behind its
// cover page from the planning page.
#include "app/tests/whole_program_fixture.h"

#include "support_plans/wmo_ondersteuning.h"

#include "core/ui/sel_dates.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>

namespace {

using namespace wholeprogram;

// Fetches the plan frame anew on each call and gives null while no dossier is open, so a waiting
// condition can test it before using it. The test seeds one client, then walks through the plan's
// pages in a chain of steps, each waiting for what the previous action should bring about. What is
// entered on the way is checked twice: as text in the print preview, and as rows in the customer
// database after the script has run.
TFrWMOOndersteuning* WholeProgramWmoplanTestPlan() { return Dossier() ? Dossier()->FrOZL1->FrWMOOndersteuning1 : nullptr; }

TEST_F(WholeProgramTest, TheWmoStylePlanIsShownEditedStoredAndPrinted) {
    // The tables are emptied first so that the exact counts at the end hold. Client 604 is tied to
    // employee 5 in both zin and lastclient, and the two leefgebieden rows are the two themes
    // awaited below. The agreement and situation texts return in the printed plan.
    coretest::Databases::Get().customer->Exec(
        "update syspar set OZLOndersteuning2 = 1;"
        "delete from clienten; delete from lastclient; delete from zin; delete from indhistory; delete from documenten;"
        "delete from persoonlijkplan; delete from eval; delete from afspraken; delete from lg_item;"
        "delete from leefgebieden; delete from dossier_taken; delete from wmo_ob; delete from wmo_pp_ob;"
        "insert into wmo_ob (Ident, Nr, Oms, Deleted) values (1, 1, 'Begeleiding', 0);"
        "insert into leefgebieden (Ident, Nr, Oms, Deleted) values (1, '1', 'Financiën', 0), (2, '2', 'Wonen', 0);"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Voorletters, Regio_Id, pZin) values"
        " (604, 'Mila', 'Jansen', 'M.', 1, 1);"
        "insert into zin (Client_Id, Verantw1_Id) values (604, 5);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 604, 0, now());"
        "insert into afspraken (Client_Id, Product, Source_Id, Item, Situatie) values"
        " (604, 0, 0, 'Zelf de post openen', 'Post blijft liggen');");
    ProgramDriver d;
    FirstStart(d);
    OpenOzlDossier(d, &TFrDienst::TabOndersteuning);
    // Waiting for ClientId 604 as well as visibility keeps the script from acting on a frame that
    // does not hold this client yet.
    d.Step("the WMO-style plan shows",
           [] { return WholeProgramWmoplanTestPlan() && WholeProgramWmoplanTestPlan()->pcOnderst->isVisible() && WholeProgramWmoplanTestPlan()->ClientId == 604; },
           [&d] {
               // The setting has to replace the OZL plan, not add a second one beside it, so that
               // frame must still be null.
               if (Dossier()->FrOZL1->FrOZLOndersteuning1) d.Fail("the OZL plan was made too");
               WholeProgramWmoplanTestPlan()->pcOnderst->SetCurrentPage(WholeProgramWmoplanTestPlan()->TabSituatie);
           });
    d.Step("the themes are listed", [] { return WholeProgramWmoplanTestPlan()->TabSituatie->isVisible() && WholeProgramWmoplanTestPlan()->QThemas->RecordCount() == 2; },
           [] { OpenGridMenu(WholeProgramWmoplanTestPlan()->GridThemas, WholeProgramWmoplanTestPlan()->PopupLG); });
    d.Step("the themes menu shows", [] { return WholeProgramWmoplanTestPlan()->PopupLG->isVisible(); }, [&d] {
        if (!ClickItem(WholeProgramWmoplanTestPlan()->PopupLG, WholeProgramWmoplanTestPlan()->Toevoegen1)) d.Fail("\"Rapportage-datum toevoegen\" not offered");
    });
    d.OnWindow("TFSelDate", [](QWidget& w) {
        // A date three days back differs from the plan's own date, today, so the checks on lg_item
        // and persoonlijkplan cannot be satisfied by a mix-up of the two.
        static_cast<TFSelDate&>(w).EBegin->setDate(QDate::currentDate().addDays(-3));
        ProgramDriver::Click(w, "BOK");
    });
    // The count of 1 comes from the new date alone, as lg_item was emptied beforehand.
    d.Step("the new report date is listed", [] { return WholeProgramWmoplanTestPlan()->QItems->Active() && WholeProgramWmoplanTestPlan()->QItems->RecordCount() == 1; },
           [] { WholeProgramWmoplanTestPlan()->pcOnderst->SetCurrentPage(WholeProgramWmoplanTestPlan()->TabOndersteuning); });
    d.Step("the support page shows", [] { return WholeProgramWmoplanTestPlan()->TabOndersteuning->isVisible(); },
           [] {
               // The hours are free text: "6 uur" is expected unchanged both in the print and in
               // VerwachtBudget.
               ProgramDriver::Type(*WholeProgramWmoplanTestPlan(), "EVerwachtBudget", "6 uur");
               WholeProgramWmoplanTestPlan()->pcOnderst->SetCurrentPage(WholeProgramWmoplanTestPlan()->TabDatum);
           });
    d.Step("the planning page shows", [] { return WholeProgramWmoplanTestPlan()->TabDatum->isVisible(); },
           [] {
               WholeProgramWmoplanTestPlan()->Pages->cbNoSign[0]->setChecked(true);
               ProgramDriver::Click(*WholeProgramWmoplanTestPlan(), "BPlanWeergeven");
           });
    d.OnWindow("FPreview", [&d](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        if (!preview) {
            d.Fail("no preview");
            return;
        }
        const report::PageModel& m = preview->Model();
        // The page count is tested first because an empty report has no page 0 to read.
        const QString cover = m.PageCount() > 0 ? m.PageLines(0).join('\n') : QString();
        const QString plan = m.TextDump();
        // The cover must have the title with the client's name on the next line, and no page
        // number. "Pagina 1", looked for below, can therefore only come from the second page.
        if (m.PageCount() != 2 || !cover.contains("Ondersteuningsplan\nMila Jansen") || cover.contains("Pagina"))
            d.Fail("the cover page is not first:\n" + plan);
        for (const QString& s : {QStringLiteral("Ondersteuningsplan Mila Jansen"), QStringLiteral("Pagina 1"), QStringLiteral("van 2"),
                                 QStringLiteral("Resultaatafspraak: Zelf de post openen"), QStringLiteral("Post blijft liggen"),
                                 QStringLiteral("Verwachte uren per week: | 6 uur")})
            if (!plan.contains(s)) d.Fail("the plan lacks \"" + s + "\":\n" + plan);
        ProgramDriver::Click(w, "BClose");
    });
    // Answering no concerns the printed document only: documenten must stay empty, while the plan
    // itself is still expected in persoonlijkplan.
    d.OnMessage("Het Ondersteuningsplan opslaan in orvat?", "BNo");
    // Selecting another tab hides the plan's pages, which is the condition the next line waits for
    // before the dossier is left.
    d.Do("leave the tab", [] { Dossier()->FrOZL1->SelectTab(Dossier()->FrOZL1->TabVerantw); });
    LeaveTheDossierAndStop(d, "the plan is stored", [] { return !WholeProgramWmoplanTestPlan()->pcOnderst->isVisible(); });
    RunScript(d);
    EXPECT_EQ(Count("persoonlijkplan", "Client_Id = 604 and Product = 0 and VerwachtBudget = '6 uur' and Datum = curdate()"),
              1);
    // No theme was selected before the menu was opened, so the date belongs to the first one,
    // Lg_Id 1.
    EXPECT_EQ(Count("lg_item", "Client_Id = 604 and Product = 0 and Lg_Id = 1 and Datum = curdate() - interval 3 day"), 1);
    // The test enters no evaluation and the table started empty, so this single row is made by the
    // program itself.
    EXPECT_EQ(Count("eval", "Client_Id = 604 and Product = 0"), 1);
    EXPECT_EQ(Count("documenten", "Client_Id = 604"), 0);
}

}  // namespace
