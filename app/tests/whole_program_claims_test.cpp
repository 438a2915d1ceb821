// The whole program's expense and mileage claims: an employee claims kilometres in the personal
// section, a judge with right 60 approves it from the employee list's "KM-declaraties" window
// and sees it on the employee page's "Declaraties" tab, each reached as a user clicks.
#include "app/tests/whole_program_fixture.h"

#include "hr/claims/fr_medw_vergoedingen.h"
#include "hr/employees/fr_persoonlijk.h"
#include "hr/fr_medewerkers.h"
#include "hr/fr_medw.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace wholeprogram;

// Follows one mileage claim from entry to approval, with employee 5 in both roles. It is typed in
// the personal section, judged in the claims window opened from the employee list, and then looked
// for on the employee's page. The claim's only row in medw_km links the stages, and it is read
// from the database after each dialog. Frames are looked up again in each step, since they come
// into being while the script runs.
TFrMedewerkers* ClaimsEmployeesTab() { return FMain ? FMain->findChild<TFrMedewerkers*>() : nullptr; }
TFrPersoonlijk* ClaimsPersonalTab() { return FMain ? FMain->findChild<TFrPersoonlijk*>() : nullptr; }

// Opens the grid's menu first and then searches its actions, so items set up on opening are found
// too. The text must match exactly, and with duplicates the last one is used. A missing menu or
// item is reported through Fail.
void ClaimsMenuItem(ProgramDriver& d, ui::DBGrid* grid, QMenu* menu, const QString& text) {
    if (!menu) {
        d.Fail("no menu for \"" + text + "\"");
        return;
    }
    OpenGridMenu(grid, menu);
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == text) item = a;
    if (!ClickItem(menu, item)) {
        d.Fail("\"" + text + "\" is not offered");
        // Closes the menu when the click did not succeed, so that it does not stay in the way of
        // the steps that follow.
        menu->hide();
    }
}

TEST_F(WholeProgramTest, AMileageClaimIsEnteredInThePersonalSectionAndApprovedFromTheEmployeeList) {
    // Emptying medw_km leaves the coming claim as its only row, so the later selects need no where
    // clause. Role 3 gets rights 7, 9 and 60, which cover the personal section, the employees and
    // the judging of claims.
    coretest::Databases::Get().customer->Exec(
        "delete from medw_km; delete from medw_onkosten; delete from teams;"
        "insert into teams (Ident, Naam, Regio_Id) values (31, 'Team Noord', 1);"
        "update medewerkers set Team_Id = 31;"
        "update syspar set MedwDeclaraties=1, KMVergoeding=0.19;"
        "insert into rechten (Ident, Oms) values (7, 'Persoonlijk'), (9, 'Medewerkers'), (60, 'Declaraties');"
        "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 7), (3, 9), (3, 60);");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabPersoonlijk", "the personal tab");
    d.Step("the personal section offers its claims", [] { return ClaimsPersonalTab() && ClaimsPersonalTab()->isVisible(); },
           [&d] {
               TFrPersoonlijk* p = ClaimsPersonalTab();
               // The page's visibility is checked separately, because the tab may be left out
               // depending on the settings and rights.
               if (!p->pcMedw->PageVisible(p->TabOnkosten)) d.Fail("the claims tab is hidden");
               p->pcMedw->SetCurrentPage(p->TabOnkosten);
           });
    // The frame becoming visible proves that the page was really changed before its grid is used.
    d.Step("a mileage claim is added", [] { return ClaimsPersonalTab()->FrVergoedingen1->FrKM->isVisible(); },
           [&d] {
               TFrMedw_KM* f = ClaimsPersonalTab()->FrVergoedingen1->FrKM;
               ClaimsMenuItem(d, f->Grid, f->PopupMenu, "Declaratie toevoegen");
           });
    // The cast is unchecked and relies on the class name given here to pick the window.
    d.OnWindow("TFEditKM", [](QWidget& w) {
        auto* e = static_cast<TFEditKM*>(&w);
        QTest::keyClicks(e->EVan, "Utrecht");
        QTest::keyClicks(e->ENaar, "Zeist");
        QTest::keyClicks(e->EKM, "100");
        ProgramDriver::Click(w, "BOK");
    });
    // With the dialog closed, BOK has been handled and the row can be read.
    d.Step("the claim stands; to the employee list", [] { return !QApplication::activeModalWidget(); },
           [&d] {
               // The typed 100 is stored with one decimal, and Akkoord is still 0, so the claim is
               // open. The employee number 5 was not typed; it comes from the user.
               if (coretest::CustomerValue("select concat_ws('|', Medw_Id, Van, Naar, KM, Akkoord) from medw_km") !=
                   "5|Utrecht|Zeist|100.0|0")
                   d.Fail("the claim was not stored as typed");
               ClickMainTab(d, "TabMedewerkers", "the employees tab");
           });
    d.Step("the list offers the mileage claims of all employees",
           [] { return ClaimsEmployeesTab() && ClaimsEmployeesTab()->QMedw->Active(); },
           [&d] {
               TFrMedewerkers* tab = ClaimsEmployeesTab();
               ClaimsMenuItem(d, tab->DBGrid1, tab->MenuHR, "KM-declaraties");
           });
    // The frame is tested as well as the window, since the action reads its query straight away.
    d.Step("the window lists the open claim", [] { return MedwKMWindow().isVisible() && MedwKMWindow().Frame; },
           [&d] {
               TFrMedwClaims* f = MedwKMWindow().Frame;
               if (f->QClaims->RecordCount() != 1) d.Fail("the open claim is not listed");
               ClaimsMenuItem(d, f->Grid, f->PopupMenu, "Declaratie beoordelen");
           });
    // The same edit window serves for judging; here the approval button is clicked instead of
    // filling in the fields.
    d.OnWindow("TFEditKM", [](QWidget& w) {
        static_cast<TFEditKM*>(&w)->RBAkkoord->click();
        ProgramDriver::Click(w, "BOK");
    });
    d.Step("the claim is approved; the window closes", [] { return !QApplication::activeModalWidget(); },
           [&d] {
               // concat_ws skips null values, so a missing judge or date would shorten the text
               // and fail the comparison. The expected text is approved, by employee 5, dated
               // today.
               if (coretest::CustomerValue("select concat_ws('|', Akkoord, Akkoord_Id, Akkoord_Datum=curdate()) from medw_km") !=
                   "1|5|1")
                   d.Fail("the judgement was not stored");
               ProgramDriver::Click(MedwKMWindow(), "BSluiten");
           });
    d.Step("the employee page shows the claims tab", [] { return !MedwKMWindow().isVisible(); },
           [&d] {
               TFrMedewerkers* tab = ClaimsEmployeesTab();
               // Locate puts the list on employee 5, the one who made the claim, before OpenMedw
               // opens the page.
               if (!tab->QMedw->Locate("Ident", 5)) d.Fail("the employee is not listed");
               tab->OpenMedw();
           });
    d.Step("to the claims tab", [] { return ClaimsEmployeesTab()->FrMedw1->isVisible(); },
           [&d] {
               TFrMedewerkers* tab = ClaimsEmployeesTab();
               QWidget* page = tab->findChild<QWidget*>("TabOnkosten");
               // A page that is missing and one that is hidden are treated alike, and the return
               // keeps a null page from reaching SetCurrentPage.
               if (!page || !tab->pcMedwTabs->PageVisible(page)) {
                   d.Fail("the claims tab is not shown");
                   return;
               }
               tab->pcMedwTabs->SetCurrentPage(page);
           });
    // The action is empty because the waiting is the check. The search starts at the employees
    // tab, so the claims frame of the personal section cannot satisfy it.
    d.Step("the tab lists the employee's mileage claims",
           [] {
               auto* c = ClaimsEmployeesTab()->findChild<TFrMedwVergoedingen*>();
               return c && c->FrKM->isVisible();
           },
           [] {});
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
