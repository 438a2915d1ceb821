// The whole program, general trajectories: a recent client's card opens the general-trajectory
// dossier on its hours; on "Trajecten" a trajectory is added from the list's menu, its type,
// description and amount are filled in and kept when going back to the list, and it is deleted
// again after the question; on its documents a click on a column title opens the search bar. On
// the page "Ondersteuning" the intake's registration date moves the trajectory's tasks, the plan is
// printed with "Print trajectplan" and filed on the file server, and the evaluation page shows its
// date. On the page "Facturering" of a trajectory a plan by month is made from the trajectory's
// period and amount.
#include "app/tests/whole_program_fixture.h"

#include "core/ui/fr_search.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/rich_edit.h"
#include "trajectories/general/fr_alg_dienst.h"
#include "trajectories/general/fr_alg_fact.h"
#include "trajectories/general/fr_alg_plan_pages.h"
#include "trajectories/general/fr_alg_traject.h"
#include "trajectories/general/fr_alg_traject_geg.h"
#include "trajectories/general/fr_alg_trajecten.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

using namespace wholeprogram;

// Null until the main page has a dossier, and null as well when the page at ProductPage(7) is not
// a TFrAlgDienst, so step conditions can call it at any moment. The 7 matches the Product value
// that these tests seed in lastclient.
TFrAlgDienst* AlgDossier() { return Dossier() ? qobject_cast<TFrAlgDienst*>(Dossier()->Member(TFrClientDossier::ProductPage(7))) : nullptr; }
// Passes a missing dossier on as null. Conditions that may run early therefore test the result
// before they use it.
TFrAlgTrajecten* AlgTrajectList() { return AlgDossier() ? AlgDossier()->FrAlgTrajecten1 : nullptr; }

// Runs one trajectory through add, edit and delete. The lambdas form a script: the first of each
// pair says when the program is ready, the second acts and so brings about the state the next step
// waits for. Actions call d.Fail rather than an EXPECT macro, and the tables are checked once more
// after RunScript.
TEST_F(WholeProgramTest, AGeneralTrajectoryIsAddedEditedAndDeletedOnTheDossierPage) {
    // Clearing the tables first makes the later counts exact. Client 611 gets one dossier, one
    // trajectory and one lastclient row, which is the single card that ChooseTheOnlyCard needs.
    // The trajectory's dates are relative to curdate(), one month back to five months ahead, so it
    // is current on whatever day the test runs.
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
    // The order of the operands matters: AlgDossier() may still be null here, and && stops before
    // Started is read.
    d.Step("the general-trajectory dossier opens on its hours",
           [] { return MainPage()->DossierPageShown() && AlgDossier() && AlgDossier()->Started; },
           [&d] {
               // The active page has to be compared before SelectTab, which changes it.
               if (AlgDossier()->ActivePage() != AlgDossier()->TabLogging) d.Fail("the dossier did not open on its hours");
               AlgDossier()->SelectTab(AlgDossier()->TabTrajecten());
           });
    // Waits for the query to be active as well as for the page to be visible, because the action
    // reads its record count straight away.
    d.Step("the trajectories are listed",
           [] { return AlgTrajectList() && AlgTrajectList()->isVisible() && AlgTrajectList()->QTrajecten->Active(); },
           [&d] {
               if (AlgTrajectList()->QTrajecten->RecordCount() != 1) d.Fail("the client's trajectory is not listed");
               // Opening the menu and clicking an item are separate steps, so that the click waits
               // until the menu is really on screen.
               OpenGridMenu(AlgTrajectList()->TrajectGrid, AlgTrajectList()->PopupMenu);
           });
    d.Step("the list menu shows", [] { return AlgTrajectList()->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(AlgTrajectList()->PopupMenu, AlgTrajectList()->TrajectToevoegen)) d.Fail("\"Traject  toevoegen\" not offered");
    });
    // Three conditions, from the outside in: the tab is switched, the trajectory page has started
    // and its data page has started. The action writes into the fields of that innermost page.
    d.Step("the new trajectory is open on its data",
           [] {
               return AlgTrajectList()->pcTrajecten->currentWidget() == AlgTrajectList()->TabTraject && AlgTrajectList()->FrAlgTraject1->Started &&
                      AlgTrajectList()->FrAlgTraject1->FrAlgTrajectGeg1->Started;
           },
           [] {
               TFrAlgTrajectGeg* geg = AlgTrajectList()->FrAlgTraject1->FrAlgTrajectGeg1;
               // Chooses the type by its alg_soort Ident, not by its place in the list: 2 is
               // 'Dagbesteding'. If the combo lacked it, findData would give -1, nothing would be
               // selected, and the later check on Soort_Id = 2 would fail.
               geg->cbSoort->setCurrentIndex(geg->cbSoort->findData(2));
               ProgramDriver::Type(*geg, "EOmschrijving", "Werkervaring op de zorgboerderij");
               geg->RTotaal->setChecked(true);
               // The amount is typed with a decimal comma and is looked up in the table as
               // 1833.33.
               ProgramDriver::Type(*geg, "ETotaal", "1833,33");
               TFrAlgTraject* page = AlgTrajectList()->FrAlgTraject1;
               page->pcTraject->setCurrentWidget(page->TabDocumenten);
           });
    d.Step("the trajectory's documents show",
           [] { return AlgTrajectList()->FrAlgTraject1->DocGrid->isVisible() && AlgTrajectList()->FrAlgTraject1->QDocs->Active(); },
           [] { ui::drive::ClickTitle(AlgTrajectList()->FrAlgTraject1->DocGrid, 4); });
    // The label shows which column the bar searches, so it proves that the title clicked, number
    // 4, belongs to the document name.
    d.Step("the search bar opens on the document name", [] { return AlgTrajectList()->FrAlgTraject1->DocSearch->isVisible(); },
           [&d] {
               TFrAlgTraject* page = AlgTrajectList()->FrAlgTraject1;
               if (page->DocSearch->LSearch->text() != "Zoek/Filter Document naam:") d.Fail("the search bar names another column");
               // The script presses no save button. Going back is the last thing it does before
               // the next step looks for the edited values in the table.
               ProgramDriver::Click(*page, "BTerug");
           });
    // Two records are expected: the seeded trajectory and the new one.
    d.Step("back on the list with the trajectory stored",
           [] { return AlgTrajectList()->pcTrajecten->currentWidget() == AlgTrajectList()->TabTrajecten && AlgTrajectList()->QTrajecten->RecordCount() == 2; },
           [&d] {
               // Looks for type, description and amount together in one row. Status = 3 is
               // included although the script never sets it, so that value has to come from the
               // program.
               if (Count("algtraject", "Client_Id = 611 and Soort_Id = 2 and Omschrijving = 'Werkervaring op de "
                                       "zorgboerderij' and Tarief = 1833.33 and Status = 3") != 1)
                   d.Fail("the edited trajectory was not stored");
               // The list now holds two trajectories, so the new one is made the current record
               // before the menu for deleting is opened.
               AlgTrajectList()->QTrajecten->Locate("Omschrijving", "Werkervaring op de zorgboerderij");
               OpenGridMenu(AlgTrajectList()->TrajectGrid, AlgTrajectList()->PopupMenu);
           });
    d.Step("the list menu shows again", [] { return AlgTrajectList()->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(AlgTrajectList()->PopupMenu, AlgTrajectList()->TrajectVerwijderen)) d.Fail("\"Traject verwijderen\" not offered");
    });
    // This answers the question that the click on TrajectVerwijderen brings up. It is set before
    // RunScript, so the answer is ready when the question appears.
    d.OnMessage("Traject verwijderen?", "BYes");
    // Requires both the list on screen and the table to be back at one trajectory before the
    // dossier is left, so a list that was not refreshed does not pass.
    LeaveTheDossierAndStop(d, "the trajectory is deleted",
                           [] { return AlgTrajectList()->QTrajecten->RecordCount() == 1 && Count("algtraject", "Client_Id = 611") == 1; });
    RunScript(d);
    // The reference number is given out while the test runs, so % stands in its place. The seeded
    // trajectory was inserted by SQL, and the added line is expected once, for the trajectory made
    // through the menu.
    EXPECT_EQ(Count("clienthistory", "Client_Id = 611 and Omschrijving like 'Traject (Ref.nr.: %) toegevoegd.'"), 1);
    EXPECT_EQ(Count("clienthistory", "Client_Id = 611 and Omschrijving like 'Traject (Ref.nr.: %) verwijderd.'"), 1);
    // Deleting a trajectory must leave the client's dossier row and its status as they were.
    EXPECT_EQ(Count("alg", "Client_Id = 611 and Status = 3"), 1);
}

// The trajectory page that belongs to the dossier itself. The list has a page of the same type and
// member name, AlgTrajectList()->FrAlgTraject1, but that is a different object; mixing them up
// makes a step wait on the wrong page.
TFrAlgTraject* AlgSupport() { return AlgDossier() ? AlgDossier()->FrAlgTraject1 : nullptr; }

// Clicks the middle of the tab on the tab bar, as a user does, instead of setting the current
// widget. AlgSupport() must not be null, and the widget must be a page of pcTraject, or there is
// no tab to hit.
void ClickAlgTab(QWidget* tab) {
    QTabWidget* tabs = AlgSupport()->pcTraject;
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(tab)).center());
}

// Finds the memo by its database column, gives it the focus and replaces its whole text. The memo
// is used without a null check, so the page must have one for that column.
void TypeAlgText(TFrAlgTexts* page, const QString& column, const QString& text) {
    ui::TMyDBRichEdit* memo = page->Memo(column);
    memo->setFocus();
    memo->setPlainText(text);
}

using WholeProgramAlgPlanTest = WholeProgramFileServerTest;

// Uses the file server fixture because the printed plan is filed there. The texts are typed on
// three pages in turn, and the tab clicks between them matter: the intake is checked in the table
// once the plan page is open.
TEST_F(WholeProgramAlgPlanTest, TheIntakePlanAndEvaluationPagesEditPrintAndFileTheTrajectory) {
    // The figures are chosen to be recalculated. The task date 2025-12-15 is the registration date
    // 2025-12-01 plus DatumDelta 14. The period from 2026-01-01 to 2026-03-12 spans 70 days, or
    // ten weeks, which at WeekBudget 4 gives the 40:00 expected on the print.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from alg; delete from algtraject; delete from zin;"
        " delete from omd; delete from indhistory; delete from alg_soort; delete from alg_res; delete from alg_act;"
        " delete from dossier_taken; delete from documenten;"
        "insert into clienten (Ident, Voorletters, Roepnaam, AchterNaam, Regio_Id, pAlg, Active) values"
        " (612, 'L.', 'Lotte', 'Berg', 1, 1, 1);"
        "insert into alg (Client_Id, Verantw1_Id, Status) values (612, 5, 3);"
        "insert into alg_soort (Ident, Nr, Oms) values (1, '1', 'Schuldhulpverlening');"
        "insert into algtraject (Ident, Client_Id, Soort_Id, BeginDate, EndDate, Status, WeekBudget, amDatum, RapportDatum,"
        " EvalDatum) values (81, 612, 1, '2026-01-01', '2026-03-12', 3, 4, '2025-12-01', '2026-01-20', '2026-03-10');"
        "insert into alg_act (Client_Id, Traject_Id, Source_Id, Item) values (612, 81, 0, 'Wekelijks budgetgesprek');"
        "insert into dossier_taken (Client_Id, Product, Traject_Id, Cat, Nr, Active, Gereed, RelDatum, DatumDelta, Eenheid, Datum,"
        " Omschrijving) values (612, 7, 81, 1, 1, 1, 0, 5, 14, 0, '2025-12-15', 'Trajectplan opstellen');"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 612, 7, now());");
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the general-trajectory dossier opens", [] { return MainPage()->DossierPageShown() && AlgDossier() && AlgDossier()->Started; },
           [] { AlgDossier()->SelectTab(AlgDossier()->TabTraject()); });
    d.Step("the trajectory is shown on \"Ondersteuning\"", [] { return AlgSupport() && AlgSupport()->Started && AlgSupport()->isVisible(); },
           [&d] {
               if (AlgSupport()->pcTraject->tabText(AlgSupport()->pcTraject->indexOf(AlgSupport()->TabIntake)) != "Intake")
                   d.Fail("no \"Intake\" page");
               ClickAlgTab(AlgSupport()->TabIntake);
           });
    d.Step("the intake page is open", [] { return AlgSupport()->FrAlgTrajectIntake1->Loaded() && AlgSupport()->FrAlgTrajectIntake1->isVisible(); },
           [] {
               TFrAlgTrajectIntake* intake = AlgSupport()->FrAlgTrajectIntake1;
               TypeAlgText(intake, "amReden", "Aangemeld door de wijkcoach");
               // The date edit takes day-month-year, so this is 8 December 2025, a week later than
               // the seeded date.
               ProgramDriver::Type(*intake, "EAmDatum", "08-12-2025");
               ClickAlgTab(AlgSupport()->TabPlan);
           });
    d.Step("the plan page is open", [] { return AlgSupport()->FrAlgPlan1->Loaded() && AlgSupport()->FrAlgPlan1->isVisible(); },
           [&d] {
               if (Count("algtraject", "Ident = 81 and amReden = 'Aangemeld door de wijkcoach' and amDatum = '2025-12-08'") != 1)
                   d.Fail("the intake was not stored");
               // The task has to follow the registration date: 2025-12-08 plus 14 days is
               // 2025-12-22, where it stood on 2025-12-15.
               if (Count("dossier_taken", "Traject_Id = 81 and Datum = '2025-12-22'") != 1)
                   d.Fail("the new registration date did not move the task");
               TFrAlgPlan* plan = AlgSupport()->FrAlgPlan1;
               if (plan->QTaken->RecordCount() != 1) d.Fail("the plan task is not listed");
               TypeAlgText(plan, "Aanleiding", "Afspraken na de intake vastleggen");
               plan->CBTarief->setChecked(false);
               // Starts a chain of windows that the handlers below answer: two signature
               // questions, the preview and the question about filing.
               ProgramDriver::Click(*plan, "BPrint");
           });
    // Both signature questions get No, so the plan is previewed and filed without signing.
    d.OnMessage("Document voorzien van een digitale handtekening namens", "BNo");
    d.OnMessage("Document digitaal laten ondertekenen door de", "BNo");
    d.OnWindow("FPreview", [&d](QWidget& w) {
        // If the window is not a PreviewForm the dump stays empty, and the test then reports the
        // missing texts instead of using a null pointer.
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        const QString dump = preview ? preview->Model().TextDump() : QString();
        // The expected lines come from the seeded row and the typed text: the date is
        // RapportDatum, 04:00 is WeekBudget and the item after the dash is the alg_act row. In the
        // dump " | " stands between a label and its value.
        for (const char* s : {"Trajectplan", "Datum opgesteld: 20-01-2026", "Naam: | Lotte Berg", "Uren per week: | 04:00",
                              "Totaal budget: | 40:00", "Afspraken na de intake vastleggen", "-  Wekelijks budgetgesprek",
                              "Tekenen voor gezien en akkoord"})
            if (!dump.contains(QString::fromUtf8(s))) d.Fail(QString("the plan lacks \"%1\":\n").arg(s) + dump);
        // The preview has to be closed before the question about filing can follow.
        ProgramDriver::Click(w, "BClose");
    });
    d.OnMessage("Het Document opslaan in orvat?", "BYes");
    // Waits for the row and also for the last modal window to go, since an open modal window would
    // block the click on the next tab.
    d.Step("the plan is filed", [] { return !QApplication::activeModalWidget() && Count("documenten", "Cat = 140") == 1; },
           [&d] {
               // The name is made of surname, initials and RapportDatum, and MasterId ties the
               // document to trajectory 81.
               if (Count("documenten", "Cat = 140 and MasterId = 81 and DocName = 'Berg, L. trajectplan 20-01-2026.pdf'") != 1)
                   d.Fail("the plan was filed under another name");
               ClickAlgTab(AlgSupport()->TabEval);
           });
    d.Step("the evaluation page is open", [] { return AlgSupport()->FrAlgTrajectEval1->Loaded() && AlgSupport()->FrAlgTrajectEval1->isVisible(); },
           [&d] {
               TFrAlgTrajectEval* eval = AlgSupport()->FrAlgTrajectEval1;
               if (eval->EEvalDatum->date() != QDate(2026, 3, 10)) d.Fail("the evaluation date is not shown");
               if (eval->BPrint->text() != "Print evaluatie" || eval->BPrint->isHidden()) d.Fail("no \"Print evaluatie\"");
               TypeAlgText(eval, "EvalVervolg", "Traject afsluiten");
           });
    // Here the text needs to be in the memo, not yet in the table. The count after RunScript then
    // shows that it was stored by the time the program had stopped.
    LeaveTheDossierAndStop(d, "the evaluation is typed", [] { return AlgSupport()->FrAlgTrajectEval1->Memo("EvalVervolg")->toPlainText() == "Traject afsluiten"; });
    RunScript(d);
    EXPECT_EQ(Count("algtraject", "Ident = 81 and Aanleiding = 'Afspraken na de intake vastleggen' and EvalVervolg = 'Traject afsluiten'"), 1);
}

TEST_F(WholeProgramTest, AnInvoicePlanByMonthIsMadeOnTheInvoicingPage) {
    // A full calendar year and an amount of 1200.00 make the plan easy to check: twelve months of
    // 100.00.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from alg; delete from algtraject; delete from alg_factplan;"
        " delete from zin; delete from omd; delete from indhistory; delete from alg_soort;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pAlg, Active) values (612, 'Ruud', 'Smit', 1, 1, 1);"
        "insert into alg (Client_Id, Verantw1_Id, Status) values (612, 5, 3);"
        "insert into alg_soort (Ident, Nr, Oms) values (1, '1', 'Schuldhulpverlening');"
        "insert into algtraject (Client_Id, Soort_Id, BeginDate, EndDate, Status, TrajectType, Tarief) values"
        " (612, 1, '2026-01-01', '2026-12-31', 3, 0, 1200.00);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 612, 7, now());");
    // Looks the page up anew at each call, so the steps hold no pointer from before the dossier
    // existed. This is the list's page, not the one AlgSupport() returns.
    auto page = [] { return AlgTrajectList() ? AlgTrajectList()->FrAlgTraject1 : nullptr; };
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the general-trajectory dossier opens", [] { return MainPage()->DossierPageShown() && AlgDossier() && AlgDossier()->Started; },
           [] { AlgDossier()->SelectTab(AlgDossier()->TabTrajecten()); });
    d.Step("the trajectory is listed", [] { return AlgTrajectList() && AlgTrajectList()->isVisible() && AlgTrajectList()->QTrajecten->RecordCount() == 1; },
           [] { OpenGridMenu(AlgTrajectList()->TrajectGrid, AlgTrajectList()->PopupMenu); });
    d.Step("the list menu shows", [] { return AlgTrajectList()->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(AlgTrajectList()->PopupMenu, AlgTrajectList()->TrajectWijzigen)) d.Fail("\"Traject wijzigen\" not offered");
    });
    d.Step("the trajectory is open", [page] { return page() && page()->Started; }, [page, &d] {
        // indexOf gives -1 when the page is absent, so that is tested before the tab's text is
        // asked for.
        const int tab = page()->pcTraject->indexOf(page()->TabFacturering);
        if (tab < 0 || page()->pcTraject->tabText(tab) != "Facturering") d.Fail("no page \"Facturering\"");
        page()->pcTraject->setCurrentWidget(page()->TabFacturering);
    });
    d.Step("the invoicing page shows the trajectory", [page] { return page()->FrAlgFact1->isVisible() && page()->FrAlgFact1->Loaded(); },
           [page] { OpenGridMenu(page()->FrAlgFact1->FactGrid, page()->FrAlgFact1->FactMenu); });
    d.Step("the plan menu shows", [page] { return page()->FrAlgFact1->FactMenu->isVisible(); }, [page, &d] {
        if (!ClickItem(page()->FrAlgFact1->FactMenu, page()->FrAlgFact1->FactFreq)) d.Fail("\"Facturen (frequentie) toevoegen\" not offered");
    });
    // Answers the number window that follows the choice of FactFreq. With 1 the plan gets an item
    // for each month.
    d.OnWindow("TFEditInt", [](QWidget& w) {
        ProgramDriver::Type(w, "EWaarde", "1");
        ProgramDriver::Click(w, "BOK");
    });
    d.Step("twelve items of 100,00 are planned", [page] { return page()->FrAlgFact1->QFactPlan->RecordCount() == 12; }, [&d] {
        // The record count alone would accept wrong amounts or dates, so the table is checked too:
        // twelve rows of 100, each dated on the last day of its month.
        if (Count("alg_factplan", "Bedrag = 100 and FactNum = '' and FactDatum = last_day(FactDatum)") != 12)
            d.Fail("the plan is not twelve month-end items of 100,00");
        ProgramDriver::Click(*AlgTrajectList()->FrAlgTraject1, "BTerug");
    });
    LeaveTheDossierAndStop(d, "back on the list", [] {
        return AlgTrajectList()->pcTrajecten->currentWidget() == AlgTrajectList()->TabTrajecten;
    });
    RunScript(d);
    // Counts again after the program has stopped, so the plan must outlast leaving the page.
    EXPECT_EQ(Count("alg_factplan", ""), 12);
}

}  // namespace
