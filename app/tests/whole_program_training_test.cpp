// The whole program's training records on the employee tab: the HR menu opens the diploma
// catalogue, the employee page's "Opleidingen" tab lists the employee's diplomas with their
// documents and registrations, and the expertise levels clicked there are stored on leaving.
#include "app/tests/whole_program_fixture.h"

#include "hr/fr_medewerkers.h"
#include "hr/training/fr_medw_expertise.h"
#include "hr/training/fr_medw_opleiding.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QApplication>

namespace {

using namespace wholeprogram;

TFrMedewerkers* TrainingEmployeesTab() { return FMain ? FMain->findChild<TFrMedewerkers*>() : nullptr; }
// Null until the training frame exists below the main window. Later steps use it without a test
// because an earlier step has already waited for it.
TFrMedwOpleiding* TrainingFrame() { return FMain ? FMain->findChild<TFrMedwOpleiding*>() : nullptr; }

TEST_F(WholeProgramTest, TrainingCataloguesDiplomasAndExpertisesAreReachedFromTheEmployeeTab) {
    // The employee's diploma has Ident 11 and its catalogue entry 1, so a mix-up of the two shows.
    // medw_exp stays empty: both expertise rows on screen must come from the catalogue. The ignore
    // in the last inserts keeps rows that are already there.
    coretest::Databases::Get().customer->Exec(
        "delete from teams; delete from diplomas; delete from medw_dipl; delete from expertises; delete from medw_exp;"
        " delete from registraties; delete from medw_reg;"
        "insert into teams (Ident, Naam, Regio_Id) values (31, 'Team Noord', 1);"
        "update medewerkers set Team_Id = 31;"
        "insert into diplomas (Ident, Niveau, Oms) values (1, 8, 'Master Orthopedagogiek');"
        "insert into medw_dipl (Ident, Medw_Id, Source_Id, Behaald) values (11, 5, 1, '2021-06-30');"
        "insert into registraties (Ident, Kind, Oms) values (1, 1, 'SKJ');"
        "insert into medw_reg (Medw_Id, Source_Id, RegNummer) values (5, 1, 'SKJ-55');"
        "insert into expertises (Ident, Oms) values (1, 'Autisme'), (2, 'Schulden');"
        // With employee administration (8) the training tab needs right 9 too.
        "insert ignore into rechten (Ident, Oms) values (9, 'Medewerkers');"
        "insert ignore into rol_rechten (Rol_Id, Rechten_Id) values (3, 9);");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabMedewerkers", "the employees tab");
    d.Step("the employees are listed", [] { return TrainingEmployeesTab() && TrainingEmployeesTab()->QMedw->Active(); },
           [&d] {
               TFrMedewerkers* tab = TrainingEmployeesTab();
               // Locate also makes employee 5 the current row, on which OpenMedw in a later step
               // depends.
               if (!tab->MIDiplomas || !tab->QMedw->Locate("Ident", 5)) {
                   d.Fail("the list has no diploma catalogue item or no Jan Vries");
                   return;
               }
               // Triggers the action directly, without opening the HR menu on screen.
               tab->MIDiplomas->trigger();
           });
    d.OnWindow("TFDiplomas", [&d](QWidget& w) {
        auto* grid = w.findChild<ui::DBGrid*>("DBGrid1");
        // The catalogue stores level 8 and the grid has to show its name, "HBO Master".
        if (!grid || grid->Model()->rowCount() != 1 || grid->CellText(0, 0) != "HBO Master")
            d.Fail("the diploma catalogue does not show the master's level");
        ProgramDriver::Click(w, "BSluiten");
    });
    // The employee is opened after the catalogue has closed, since a modal window would keep input
    // from the main window.
    d.Step("to the employee's training tab", [] { return !QApplication::activeModalWidget(); },
           [&d] {
               TFrMedewerkers* tab = TrainingEmployeesTab();
               tab->OpenMedw();
               QWidget* page = tab->findChild<QWidget*>("TabOpleidingen");
               // The page can exist and still be hidden for lack of rights, so both are checked.
               if (!page || !tab->pcMedwTabs->PageVisible(page)) {
                   d.Fail("the employee page has no \"Opleidingen\" tab");
                   return;
               }
               tab->pcMedwTabs->SetCurrentPage(page);
           });
    d.Step("the diplomas and registrations are listed",
           [] { return TrainingFrame() && TrainingFrame()->Started_ && TrainingFrame()->isVisible(); },
           [&d] {
               TFrMedwOpleiding* f = TrainingFrame();
               // 11 is the Ident of the employee's own diploma row, not that of the catalogue
               // entry.
               if (f->DiplId() != 11 || f->GridDipl->CellText(0, 1) != "HBO Master" || f->QReg->RecordCount() != 1)
                   d.Fail("the training tab does not list the diploma and the registration");
               f->pcOpleiding->SetCurrentPage(f->TabExpertise);
           });
    d.Step("the expertises are shown", [] { return TrainingFrame()->FrMedw_Expertise1->Started_; },
           [&d] {
               TFrMedw_Expertise* e = TrainingFrame()->FrMedw_Expertise1;
               // Two rows while the employee has no stored levels yet.
               if (e->TMedwExp->RecordCount() != 2) d.Fail("the expertise grid does not list the catalogue");
               ui::drive::ClickCell(e->DBGrid1, 0, 2);  // "N1" of "Autisme"
               // Going back to the employee list is what stores the levels; the script presses no
               // save button.
               ProgramDriver::Click(*TrainingEmployeesTab(), "BMedewerkers");
           });
    d.Step("leaving the employee stored the levels", [] { return TrainingEmployeesTab()->DBGrid1->isVisible(); },
           [&d] {
               // Joins the rows as expertise:level in a fixed order. The click on "N1" gives 1:1,
               // and the untouched second expertise is stored too, at level 0, which makes
               // "1:1,2:0".
               const QString stored = coretest::CustomerValue(
                   "select group_concat(concat(Source_Id, ':', Niveau) order by Source_Id) from medw_exp where Medw_Id=5");
               if (stored != "1:1,2:0") d.Fail("the expertise levels stored are " + stored);
           });
    // The assertion above runs inside the script, so the stop is added after it.
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
