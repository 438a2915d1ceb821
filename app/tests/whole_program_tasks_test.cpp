// The whole program, dossier tasks: "Dossiertaken" in a client's dossier opens the task manager on
// the client's trajectories of the service; a task is added there and reported done.
#include "app/tests/whole_program_fixture.h"

#include "tasks/dossier_taak_afh.h"
#include "tasks/dossier_taak_dialog.h"
#include "platform/db/memtable.h"
#include "tasks/taken_manager.h"
#include "tasks/fr_taken.h"
#include "platform/ui/tab_pager.h"

#include <QCheckBox>

namespace {

using namespace wholeprogram;

// The task manager when it is the window on top.
TFTakenManager* Manager() { return dynamic_cast<TFTakenManager*>(ProgramDriver::TopWindow()); }
// Gives the named field of the query's current row as text. While the query is closed or empty it
// gives a null string, so a step condition that asks for a value during a re-read compares false
// and the step keeps waiting.
QString WholeProgramTasksTestCurrent(TFTakenManager* m, const char* field) {
    return m->QTaken->Active() && !m->QTaken->IsEmpty() ? m->QTaken->FieldByName(field).AsString() : QString();
}

// The calls on d describe the script; RunScript(d) at the end carries it out. The lambdas
// therefore run later than the lines around them, and the final count looks at the database after
// the program has stopped.
TEST_F(WholeProgramTest, DossierTasksOpenFromTheDossierAndATaskIsAddedAndDone) {
    // One client and one indication, so the card chosen below is unambiguous. Employee 5 is the
    // user who logs in: the lastclient row links the client to that employee, and the stored task
    // must carry 5 as both Medw_Id and GereedMedw_Id.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from indhistory; delete from dossier_taken;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin) values (601, 'Lotte', 'Smit', 1, 1);"
        "insert into zin (Client_Id, Verantw1_Id, amDatum) values (601, 5, curdate());"
        "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, Opdr_Id, twStatus) values (601, 0, curdate(), '2027-06-30', 0, 1);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 601, 0, now());");
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    // The page being shown is not enough: the click waits until the frame FrOZL1 has started as
    // well. Dossier() is tested before it is dereferenced because it can still be null while the
    // condition is being tried.
    d.Step("the dossier opens", [] { return MainPage()->DossierPageShown() && Dossier() && Dossier()->FrOZL1->Started; },
           [] { ProgramDriver::Click(*MainPage(), "BDossiertaken"); });
    // The driver knows this window as TFTakenDef although its class is TFTakenManager. The cast to
    // a reference throws std::bad_cast if another type answers to that name.
    d.OnWindow("TFTakenDef",
               [&d](QWidget& w) {
                   auto& m = dynamic_cast<TFTakenManager&>(w);
                   if (m.windowTitle() != "Dossiertaken beheren") d.Fail("caption: " + m.windowTitle());
                   // Two, although one indhistory row was inserted: the indication itself and the
                   // pseudo trajectory that follows it.
                   if (m.MTrajects->RecordCount() != 2) d.Fail("the client's two trajectories are not listed");
                   m.Toevoegen();
               })
        .OnWindow("TFEditDossierTaak",
                  [](QWidget& w) {
                      // The description typed here is also what the next step waits for in the
                      // manager's list, so the two texts must stay equal.
                      auto& e = dynamic_cast<TFDossierTaakDialog&>(w);
                      e.EOmschrijving->setText("Intakegesprek");
                      ProgramDriver::Click(w, "BOK");
                  })
        // The manager is on top again as soon as the editor closes; it acts once its list holds
        // the new task, however long storing and re-reading take.
        .Step("the task manager lists the new task",
              [] { return Manager() && Manager()->CurrentTask() != 0 && WholeProgramTasksTestCurrent(Manager(), "Omschrijving") == "Intakegesprek"; },
              [] { Manager()->Afhandelen(); })
        .OnWindow("TFEditDossierTaakAfh",
                  [](QWidget& w) {
                      // click() emits clicked as a user's click does; setChecked() would leave out
                      // handlers connected to that signal.
                      dynamic_cast<TFEditDossierTaakAfh&>(w).CGereed->click();
                      ProgramDriver::Click(w, "BOK");
                  })
        .Step("the task manager has re-read the task as done",
              [] { return Manager() && Manager()->CurrentTask() != 0 && WholeProgramTasksTestCurrent(Manager(), "Gereed") == "1"; },
              [&d] {
                  TFTakenManager* m = Manager();
                  // The query holds Gereed as 1 and the grid shows it as "[V]" in the Status
                  // column. Looking the column up by field keeps the check independent of the
                  // column order.
                  if (m->GridTaken->CellText(0, m->GridTaken->ColumnOfField("Status")) != "[V]") d.Fail("the task is not shown done");
                  ProgramDriver::Click(*m, "BSluiten");
              })
        // A click on the dossier while the manager is still closing would not reach it.
        .Step("the task manager is closed", [] { return !QApplication::activeModalWidget(); },
              [] { ProgramDriver::Click(*MainPage(), "BBack"); });
    // BStop ends the program, which lets RunScript return.
    d.Step("back on the start page", [] { return !MainPage()->DossierPageShown(); }, [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    // The list opens on the indication, the pseudo trajectory comes after it.
    EXPECT_EQ(Count("dossier_taken", "Client_Id=601 and Product=0 and Traject_Id=(select Ident from indhistory where Client_Id=601)"
                                     " and Nr=1 and Omschrijving='Intakegesprek' and Gereed=1"
                                     " and GereedMedw_Id=5 and Medw_Id=5"),
              1);
}

// The "Dossiertaken" tab of the main window: its badge counts the due own and team tasks; an own
// task is completed by a double click and a team task taken on the user's name from its menu.
TEST_F(WholeProgramTest, TheTaskTabCompletesAnOwnTaskAndTakesATeamTask) {
    // Task 701 is employee 5's own and due today. Task 702 has a team but no employee, and was due
    // yesterday. Every employee is put in team 7, so the user belongs to the team of 702 and the
    // badge has to count 1 + 1 = 2.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from indhistory; delete from dossier_taken;"
        "delete from teams;"
        "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1);"
        "update medewerkers set Team_Id = 7;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin) values (601, 'Lotte', 'Smit', 1, 1);"
        "insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, Omschrijving, Datum, Medw_Id) values"
        " (701, 601, 0, 0, 1, 'Rapportage schrijven', curdate(), 5);"
        "insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, Omschrijving, Datum, Toegekend, Team_Id) values"
        " (702, 601, 0, 0, 2, 'Evaluatie plannen', curdate() - interval 1 day, 1, 7);");
    // The frame is looked up again on each call and is null as long as there is no main window.
    // The page lookup below dereferences FMain without that test, so conditions call frame()
    // first.
    auto frame = [] { return FMain ? FMain->findChild<TFrTaken*>() : nullptr; };
    auto page = [] { return FMain->findChild<QWidget*>("TabDossiertaken"); };
    // Clicks the middle of the tab with the mouse instead of setting the page in code, so the tab
    // bar handles it as it would for a user.
    auto clickTab = [](ui::TabPager* pager, QWidget* tab) {
        const int index = pager->indexOf(tab);
        QTest::mouseClick(pager->tabBar(), Qt::LeftButton, {}, pager->tabBar()->tabRect(index).center());
    };
    // The steps below capture the lookups above by reference. That holds because RunScript runs
    // them before this function returns.
    ProgramDriver d;
    FirstStart(d);
    d.Step("the tab's badge counts the own and the team task",
           [&] { return frame() && page() && FMain->PageControl1->Badge(page()) == 2; },
           [&] { clickTab(FMain->PageControl1, page()); });
    d.Step("the own task is listed", [&] { return frame()->Active() && frame()->Lists[TFrTaken::Own]->RecordCount() == 1; },
           [&] {
               ui::DBGrid* grid = frame()->Grids[TFrTaken::Own];
               // The user of this test does not have right 59, so the page with the tasks per
               // employee has to stay hidden.
               if (frame()->PageControl->PageVisible(frame()->Pages[TFrTaken::Medw])) d.Fail("the per-employee page shows without right 59");
               // visualRect answers in viewport coordinates, which is why both mouse events go to
               // the viewport and not to the grid.
               const QRect cell = grid->visualRect(grid->model()->index(0, grid->ColumnOfField("Omschrijving")));
               QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
               QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
           });
    d.OnWindow("TFEditDossierTaakAfh", [](QWidget& w) {
        dynamic_cast<TFEditDossierTaakAfh&>(w).CGereed->click();
        ProgramDriver::Click(w, "BOK");
    });
    // A task reported done drops out of the own list, so a count of 0 shows that the list was read
    // again after the dialog.
    d.Step("the completed task left the list", [&] { return frame()->Lists[TFrTaken::Own]->RecordCount() == 0; },
           [&] { clickTab(frame()->PageControl, frame()->Pages[TFrTaken::Team]); });
    d.Step("the team task is listed", [&] { return frame()->Lists[TFrTaken::Team]->RecordCount() == 1; },
           [&] { OpenGridMenu(frame()->Grids[TFrTaken::Team], frame()->Menus[TFrTaken::Team]); });
    // The menu item can be clicked once the menu is on screen, so opening the menu and choosing
    // from it are separate steps.
    d.Step("the team menu shows", [&] { return frame()->Menus[TFrTaken::Team]->isVisible(); },
           [&] {
               if (!ClickItem(frame()->Menus[TFrTaken::Team], frame()->ActOpMijnNaam)) d.Fail("\"Zet de taken op mijn naam\" not offered");
           });
    // The row stays in the team list with the user filled in. Waiting for that value keeps the
    // stop from coming before the change has been made.
    d.Step("the team task is on the user's name",
           [&] { return frame()->Lists[TFrTaken::Team]->FieldByName("Medw_Id").AsInteger() == 5; },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    EXPECT_EQ(Count("dossier_taken", "Ident = 701 and Gereed = 1 and GereedMedw_Id = 5"), 1);
    // Taking a task over changes who has it and leaves it open, hence Gereed = 0 here against 1
    // for task 701.
    EXPECT_EQ(Count("dossier_taken", "Ident = 702 and Medw_Id = 5 and Gereed = 0"), 1);
}

}  // namespace
