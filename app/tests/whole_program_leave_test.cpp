// The whole program's leave and internal work on the employee tab: the data page lists the
// employee's holiday requests, the function page's button opens the leave budgets, and the
// list's menu opens another employee's leave card and internal work in their windows.
#include "app/tests/whole_program_fixture.h"

#include "hr/fr_medewerkers.h"
#include "hr/fr_medw.h"
#include "hr/fr_medw_gegevens.h"
#include "hr/leave/edit_vakantie.h"
#include "hr/leave/fr_int_werkzaamheden.h"
#include "hr/leave/fr_verlof_kaart.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

using namespace wholeprogram;

// Walks one employee's leave screens in the running program, from the list to the data page, the
// function page and its budget dialog, then back to the list for two windows opened from its menu.
// Steps wait on what the previous action makes visible or closes, so their order matters. Employee
// 5 links the whole route: the seeded request and leave row are theirs, and the list is positioned
// on them before a page or window opens. The lookup gives null until the main form and tab exist;
// only the first wait tests for that.
TFrMedewerkers* LeaveEmployeesTab() { return FMain ? FMain->findChild<TFrMedewerkers*>() : nullptr; }

TEST_F(WholeProgramTest, LeaveBudgetsCardsAndHolidaysAreReachedFromTheEmployeeTab) {
    // Emptying the request and leave tables makes the exact counts of one below hold. The leave
    // category is added with insert ignore, so a row already there is kept.
    coretest::Databases::Get().customer->Exec(
        "delete from teams; delete from vakantie; delete from verlof_logboek;"
        "insert into teams (Ident, Naam, Regio_Id) values (31, 'Team Noord', 1);"
        "update medewerkers set Team_Id = 31;"
        "insert ignore into enum_verlof (Ident, Cat, Nr, Optellen) values (1, 'Verlof', 1, 1);"
        "insert into vakantie (Medw_Id, BeginDatum, EindDatum, Akkoord, AkkoordDoor) values"
        " (5, curdate() + interval 7 day, curdate() + interval 20 day, 0, 0);"
        "insert into verlof_logboek (Medew_Id, VerlofCat_Id, Datum, Tijd, Uren) values (5, 1, curdate(), '09:00', 7.333333);");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabMedewerkers", "the employees tab");
    d.Step("the employees are listed", [] { return LeaveEmployeesTab() && LeaveEmployeesTab()->QMedw->Active(); },
           [&d] {
               TFrMedewerkers* tab = LeaveEmployeesTab();
               // OpenMedw takes no argument, so the list must stand on the employee first. The
               // early return avoids opening someone else's page.
               if (!tab->QMedw->Locate("Ident", 5)) {
                   d.Fail("Jan Vries is not listed");
                   return;
               }
               tab->OpenMedw();
           });
    d.Step("the data page lists the holiday request",
           [] { return LeaveEmployeesTab()->FrMedw1->FrMedw_Gegevens1->isVisible(); },
           [&d] {
               // The cast gives null when the widget is absent or of another type, and the check
               // below tests that before touching the query.
               auto* list = qobject_cast<TFrVakanties*>(LeaveEmployeesTab()->FrMedw1->FrMedw_Gegevens1->Vakanties.widget);
               if (!list || !list->QVakantie->Active() || list->QVakantie->RecordCount() != 1)
                   d.Fail("the holiday list does not show the request");
               // Switching the page here is what lets the next step's visibility condition come
               // true.
               LeaveEmployeesTab()->FrMedw1->pcMedw->SetCurrentPage(LeaveEmployeesTab()->FrMedw1->TabFunctie);
           });
    d.Step("the function page offers the leave budgets",
           [] { return LeaveEmployeesTab()->FrMedw1->FrMedw_Functie1->isVisible(); },
           [] { ProgramDriver::Click(*LeaveEmployeesTab(), "BVerlofBudget"); });
    d.OnWindow("FEditMedwVerlof", [&d](QWidget& w) {
        // Only the fixed start of the caption is compared; whatever follows the colon is left
        // open.
        if (!w.windowTitle().startsWith("Verlof / Ziekte / Overwerk: ")) d.Fail("the budget dialog has no caption");
        ProgramDriver::Click(w, "BOK");
    });
    // The button on the page can be used only once the budget dialog is gone. The step after this
    // one waits for the grid to show again.
    d.Step("back on the page, to the list", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*LeaveEmployeesTab(), "BMedewerkers"); });
    d.Step("the list's menu opens the leave card", [] { return LeaveEmployeesTab()->DBGrid1->isVisible(); },
           [] {
               // Positions the list again, so the card opens for the employee with the seeded
               // leave row. Calling trigger() fires the action without showing the popup menu.
               LeaveEmployeesTab()->QMedw->Locate("Ident", 5);
               LeaveEmployeesTab()->MIVerlofKaart->trigger();
           });
    d.OnWindow("TFViewVerlofkaart", [&d](QWidget& w) {
        auto* card = w.findChild<TFrVerlofKaart*>();
        // The tests run from left to right, so a missing card or closed query is never read. The
        // message prints -1 in their place, which tells those cases apart from an open card with 0
        // rows.
        if (!card || !card->QUrenreg->Active() || card->QUrenreg->RecordCount() != 1)
            d.Fail(QString("the leave card does not show the registration (category %1, %2 rows)")
                       .arg(card ? card->CurrentCat() : -1)
                       .arg(card && card->QUrenreg->Active() ? card->QUrenreg->RecordCount() : -1));
        ProgramDriver::Click(w, "BSluiten");
    });
    // Relies on the list still standing on the employee located for the leave card.
    d.Step("and the internal work", [] { return !QApplication::activeModalWidget(); },
           [] { LeaveEmployeesTab()->MIIntWerkReg->trigger(); });
    // Checks only that the window appears and can be closed, not its contents.
    d.OnWindow("TFViewIntWerk", [](QWidget& w) { ProgramDriver::Click(w, "BSluiten"); });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
