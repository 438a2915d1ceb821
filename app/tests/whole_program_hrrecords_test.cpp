// The whole program's sickness reports, meetings, work agreements and car insurance records on
// the employee page, and the personal section with its navigation into the leave card: each is
// reached through the tabs and menus a user clicks.
#include "app/tests/whole_program_fixture.h"

#include "hr/claims/fr_medw_auto.h"
#include "hr/employees/fr_persoonlijk.h"
#include "hr/fr_medewerkers.h"
#include "hr/fr_medw.h"
#include "hr/records/fr_medw_pg.h"
#include "hr/records/fr_medw_werkafs.h"
#include "hr/records/fr_medw_ziek.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTest>

namespace {

using namespace wholeprogram;

// Both lookups are repeated at each call and give null while the main window or the tab does not
// exist, so a step's condition can be asked early. Actions may use the result unchecked only after
// a condition has found it.
TFrMedewerkers* RecordsEmployeesTab() { return FMain ? FMain->findChild<TFrMedewerkers*>() : nullptr; }
TFrPersoonlijk* RecordsPersonalTab() { return FMain ? FMain->findChild<TFrPersoonlijk*>() : nullptr; }

// Opens the grid's menu and clicks its item of this text.
void RecordsMenuItem(ProgramDriver& d, ui::DBGrid* grid, QMenu* menu, const QString& text) {
    // The menu is opened before its actions are searched, so entries set up on opening are seen as
    // they are then. The text must match in full. If the entry cannot be clicked, the menu is
    // hidden so that it does not stay open over the later steps.
    OpenGridMenu(grid, menu);
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == text) item = a;
    if (!ClickItem(menu, item)) {
        d.Fail("\"" + text + "\" is not offered");
        menu->hide();
    }
}

// Reads the customer database directly, so a record counts when it is stored and not when a grid
// shows it. The name goes into the SQL as it is, so pass fixed table names.
int RecordsCount(const QString& table) {
    return coretest::CustomerValue("select count(*) from " + table).toInt();
}

TEST_F(WholeProgramTest, SicknessMeetingsAgreementsAndCarAreKeptOnTheEmployeePageAndSeenInThePersonalSection) {
    // The record tables are emptied, so one added record gives a count of exactly 1 and a query
    // without a condition finds just that record. Role 3 gets rights 7 and 9 before the program
    // starts, for the personal section and the employees. The 7.333333 hours of special leave are
    // 7:20.
    coretest::Databases::Get().customer->Exec(
        "delete from teams; delete from medew_ziek; delete from medw_gesprek; delete from medw_werkafspraken;"
        "delete from medew_auto; delete from enum_verlof; delete from medew_verlof;"
        "insert into teams (Ident, Naam, Regio_Id) values (31, 'Team Noord', 1);"
        "update medewerkers set Team_Id = 31;"
        "insert into rechten (Ident, Oms) values (7, 'Persoonlijk'), (9, 'Medewerkers');"
        "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 7), (3, 9);"
        "insert into enum_verlof (Ident, Cat, Nr, Optellen) values (1, 'Verlof', 1, 1), (2, 'Bijzonder verlof', 2, 1);"
        "insert into medew_verlof (Medew_Id, VerlofCat_Id, Jaar, Uren) values (5, 1, year(curdate()), 160),"
        " (5, 2, year(curdate()), 7.333333);");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabMedewerkers", "the employees tab");
    d.Step("the employees are listed", [] { return RecordsEmployeesTab() && RecordsEmployeesTab()->QMedw->Active(); },
           [&d] {
               TFrMedewerkers* tab = RecordsEmployeesTab();
               // OpenMedw works on the list's current record, so Jan is located first. He is also
               // the logged-in user, which is why his meeting can be found again in the personal
               // section.
               if (!tab->QMedw->Locate("Ident", 5)) d.Fail("Jan Vries is not listed");
               tab->OpenMedw();
           });
    d.Step("the page shows the sickness tab", [] { return RecordsEmployeesTab()->FrMedw1->isVisible(); },
           [] { RecordsEmployeesTab()->pcMedwTabs->SetCurrentPage(RecordsEmployeesTab()->TabZiek); });
    // A frame on a tab page that is not in front is not visible in Qt, so this waits for the
    // change of page to take effect before the grid's menu is opened.
    d.Step("a sickness report is added from the list's menu", [] { return RecordsEmployeesTab()->FrMedw_Ziek1->isVisible(); },
           [&d] {
               TFrMedw_Ziek* f = RecordsEmployeesTab()->FrMedw_Ziek1;
               RecordsMenuItem(d, f->Grid, f->PopupMenu, "Ziekmelding toevoegen");
           });
    // The date is accepted as the dialog suggests it; the test looks at whether a report is
    // stored, not at its day.
    d.OnWindow("TFSelDate", [](QWidget& w) { ProgramDriver::Click(w, "BOK"); });
    d.Step("the report stands; on to the meetings", [] { return !QApplication::activeModalWidget(); },
           [&d] {
               // The count is taken once the dialog is gone, because the row is written only after
               // OK.
               if (RecordsCount("medew_ziek") != 1) d.Fail("the sickness report was not stored");
               RecordsEmployeesTab()->pcMedwTabs->SetCurrentPage(RecordsEmployeesTab()->TabOverleg);
           });
    d.Step("a meeting is added", [] { return RecordsEmployeesTab()->FrMedw_PG1->isVisible(); },
           [&d] {
               TFrMedw_PG* f = RecordsEmployeesTab()->FrMedw_PG1;
               RecordsMenuItem(d, f->Grid, f->MenuManager, "Overleg toevoegen");
           });
    d.OnWindow("TFEditMwGesprek", [](QWidget& w) {
        // The cast is not checked at run time; it relies on the class name given to OnWindow.
        auto* e = static_cast<TFEditMwGesprek*>(&w);
        // The text is typed as key events, so it passes through the field's own input handling
        // like a user's typing.
        QTest::keyClicks(e->ESoort, "Functioneringsgesprek");
        e->cbGereed->setChecked(true);
        ProgramDriver::Click(w, "BOK");
    });
    d.Step("the meeting stands; on to the agreements", [] { return !QApplication::activeModalWidget(); },
           [&d] {
               // Both columns are joined into one value, so a single comparison covers the typed
               // kind and the ticked box: "Functioneringsgesprek|1".
               if (coretest::CustomerValue("select concat(Soort, '|', Gereed) from medw_gesprek") != "Functioneringsgesprek|1")
                   d.Fail("the meeting was not stored as typed");
               RecordsEmployeesTab()->pcMedwTabs->SetCurrentPage(RecordsEmployeesTab()->TabWerkAfs);
           });
    d.Step("an agreement is added", [] { return RecordsEmployeesTab()->FrMedw_WerkAfs1->isVisible(); },
           [&d] {
               TFrMedw_Werkafs* f = RecordsEmployeesTab()->FrMedw_WerkAfs1;
               RecordsMenuItem(d, f->Grid, f->MenuFull, "Werkafspraak toevoegen");
           });
    d.OnWindow("TFEditMwWerkafspr", [](QWidget& w) {
        QTest::keyClicks(static_cast<TFEditMwWerkafspr*>(&w)->MOmschrijving, "Rapportages binnen een week");
        ProgramDriver::Click(w, "BOK");
    });
    d.Step("the agreement stands; on to the car tab", [] { return !QApplication::activeModalWidget(); },
           [&d] {
               if (coretest::CustomerValue("select Omschrijving from medw_werkafspraken") != "Rapportages binnen een week")
                   d.Fail("the agreement was not stored as typed");
               // The car tab lies one level deeper: the outer tabs first go back to the employee's
               // data, and the next step turns the inner tabs to the car page.
               RecordsEmployeesTab()->pcMedwTabs->SetCurrentPage(RecordsEmployeesTab()->TabMedwGegevens);
           });
    d.Step("the employee page offers the car tab", [] { return RecordsEmployeesTab()->FrMedw1->isVisible(); },
           [] { RecordsEmployeesTab()->FrMedw1->pcMedw->SetCurrentPage(RecordsEmployeesTab()->FrMedw1->TabAuto); });
    d.Step("a car record is added", [] { return RecordsEmployeesTab()->FrMedw1->FrMedw_Auto1->isVisible(); },
           [&d] {
               TFrMedw_Auto* f = RecordsEmployeesTab()->FrMedw1->FrMedw_Auto1;
               RecordsMenuItem(d, f->Grid, f->PopupMenu, "Autoverzekering toevoegen");
           });
    d.OnWindow("TFEditAuto", [](QWidget& w) { ProgramDriver::Click(w, "BOK"); });
    d.Step("the record stands; to the personal section", [] { return !QApplication::activeModalWidget(); },
           [&d] {
               if (RecordsCount("medew_auto") != 1) d.Fail("the car record was not stored");
               // The script is already running here, so the tab is clicked directly, whereas
               // OpenMainTab at the start of the test adds the opening to the script.
               ClickMainTab(d, "TabPersoonlijk", "the personal tab");
           });
    d.Step("the personal section shows the own meeting", [] { return RecordsPersonalTab() && RecordsPersonalTab()->isVisible(); },
           [&d] {
               TFrPersoonlijk* p = RecordsPersonalTab();
               if (p->pcMedw->PageVisible(p->TabOnkosten)) d.Fail("the claims tab is shown");
               p->pcMedw->SetCurrentPage(p->TabOverleg);
               // The one meeting is the one added on the employee page, so the personal section
               // must have read it from the database.
               if (p->FrMedw_PG1->QPG->RecordCount() != 1) d.Fail("the personal section does not list the meeting");
               // The meetings page is in front at this moment, so the leave page can only come
               // forward through this call.
               FMain->NavToVerlof(5, 2);
           });
    // The condition is the whole check, so the action is empty: the step is passed once the leave
    // page is the current one.
    d.Step("the main window navigates into the own leave card",
           [] { return RecordsPersonalTab()->pcMedw->CurrentPage() == RecordsPersonalTab()->TabVerlof; }, [] {});
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
