// The whole program's employee tab: an employee opens on the page "Gegevens", a ticked half day
// is stored on leaving it, the function data shows the contract hours of today and opens their
// history, the personal data shows, and the archive lists the archived employees.
#include "app/tests/whole_program_fixture.h"

#include "hr/fr_medewerkers.h"
#include "hr/fr_medw.h"
#include "hr/fr_medw_gegevens.h"
#include "hr/medw_personalia.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

namespace {

using namespace wholeprogram;

// Drives one employee through the employees tab: from the current list to the detail pages, back
// to the list and on to the archive. The steps are queued first and played by RunScript, and each
// one's condition waits for the result of the action before it. An edit made on one page is
// therefore checked in the database only in the next step, once the following page shows. The tab
// is looked up anew each time because it does not exist while the steps are being queued.
TFrMedewerkers* EmployeesTab() { return FMain ? FMain->findChild<TFrMedewerkers*>() : nullptr; }

TEST_F(WholeProgramTest, AnEmployeeIsOpenedEditedOnItsTabsAndTheArchiveListsTheFormerOnes) {
    // awMaM is set to 0 for everyone, so a 1 found later can only come from the click in the test.
    // The contract row starts a month ago and so applies today; its 1080 minutes are 18,00 hours
    // (1080 / 60). Employee 77 has Active 0 and belongs in the archive only.
    coretest::Databases::Get().customer->Exec(
        "delete from teams; delete from medewerkersign; delete from medw_contract;"
        "insert into teams (Ident, Naam, Regio_Id) values (31, 'Team Noord', 1);"
        "update medewerkers set Team_Id = 31, awMaM = 0;"
        "insert into medewerkers (Ident, Naam, Roepnaam, Team_Id, Active) values (77, 'Oud', 'Otto', 31, 0);"
        "insert into medw_contract (Medw_Id, Datum, ContractUren) values (5, curdate() - interval 1 month, 1080);");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabMedewerkers", "the employees tab");
    d.Step("the current employees are listed, the archived one is not",
           [] { return EmployeesTab() && EmployeesTab()->QMedw->Active() && EmployeesTab()->DBGrid1->isVisible(); },
           [&d] {
               ui::DBGrid* grid = EmployeesTab()->DBGrid1;
               int row = -1;
               // The whole grid is walked without stopping at employee 5, so that an archived row
               // further down is noticed too.
               for (int r = 0; r < grid->model()->rowCount(); ++r) {
                   if (grid->Value(r, "Ident").toInt() == 77) d.Fail("an archived employee is in the current list");
                   if (grid->Value(r, "Ident").toInt() == 5) row = r;
               }
               // The return keeps row -1 from being used to work out a cell to click.
               if (row < 0) {
                   d.Fail("Jan Vries is not listed");
                   return;
               }
               // visualRect gives viewport coordinates, so the clicks below go to the viewport and
               // not to the grid itself.
               const QRect cell = grid->visualRect(grid->model()->index(row, grid->ColumnOfField("longname")));
               QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
               QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
           });
    // Checking MedwId as well as visibility shows that the double click opened the row that was
    // clicked and not some other employee.
    d.Step("the employee page opens on \"Gegevens\"",
           [] { return EmployeesTab()->FrMedw1->FrMedw_Gegevens1->isVisible() && EmployeesTab()->FrMedw1->FrMedw_Gegevens1->MedwId == 5; },
           [] {
               // The click turns the half day from 0 to 1 on screen. No save button is pressed:
               // changing the page on the next line is what must store it.
               EmployeesTab()->FrMedw1->FrMedw_Gegevens1->Flags[1]->click();
               EmployeesTab()->FrMedw1->pcMedw->SetCurrentPage(EmployeesTab()->FrMedw1->TabFunctie);
           });
    d.Step("the function data shows the contract hours and FTE of today",
           [] { return EmployeesTab()->FrMedw1->FrMedw_Functie1->isVisible(); },
           [&d] {
               // This reads the table directly, so it proves the value was stored and not merely
               // kept in the check box.
               if (Count("medewerkers", "Ident = 5 and awMaM = 1") != 1) d.Fail("Monday afternoon was not stored on leaving the tab");
               TFrMedwFunctie* f = EmployeesTab()->FrMedw1->FrMedw_Functie1;
               if (f->LContractUren->text() != "18,00") d.Fail("the contract hours are not those of today: " + f->LContractUren->text());
               ProgramDriver::Click(*EmployeesTab(), "BContractUren");
           });
    d.OnWindow("FMedw_Contract", [&d](QWidget& w) {
        // Only the fixed start of the caption is compared; what follows the colon is left open.
        if (!w.windowTitle().startsWith("Contracturen en Ziektepercentage: ")) d.Fail("the history dialog has no caption");
        ProgramDriver::Click(w, "BSluiten");
    });
    // The history dialog is modal, so the page is changed only after it has closed.
    d.Step("back on the function data, to the personal data", [] { return !QApplication::activeModalWidget(); },
           [] { EmployeesTab()->FrMedw1->pcMedw->SetCurrentPage(EmployeesTab()->FrMedw1->TabPersonalia); });
    // The condition is the whole check here: a page that never shows makes the step time out and
    // the script fail. The click then leads back to the list.
    d.Step("the personal data shows", [] { return EmployeesTab()->FrMedw1->FrMedw_Personalia1->isVisible(); },
           [] { ProgramDriver::Click(*EmployeesTab(), "BMedewerkers"); });
    d.Step("back on the list, to the archive", [] { return EmployeesTab()->DBGrid1->isVisible(); },
           [] { EmployeesTab()->PCAllMedw->SetCurrentPage(EmployeesTab()->TabArchief); });
    // Finding 77 in the condition waits until the archive's rows are loaded. Only then does the
    // absence of employee 5 mean anything, as the same query held the current employees before.
    d.Step("the archive lists the archived employee only",
           [] { return EmployeesTab()->DBGrid2->isVisible() && EmployeesTab()->QMedw->Locate("Ident", 77); },
           [&d] {
               if (EmployeesTab()->QMedw->Locate("Ident", 5)) d.Fail("a current employee is in the archive");
           });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
