// The whole program's leave and internal-work reports: the employee list's menu opens "HR
// overzichten" for the hours of leave taken, "Medewerkers overzichten" for the deployment of
// internal work (the category picker cancelled: all categories) and "Eigen medewerker
// overzichten" for the user's own internal work, each chooser printing to the preview.
#include "app/tests/whole_program_reports.h"

#include "core/ui/sel_dates.h"
#include "hr/employees/medw_eigen_layout.h"
#include "hr/fr_medewerkers.h"
#include "hr/leave/hr_rep_layouts.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/db_grid.h"
#include "reports/employees/medw_layout.h"
#include "reports/employees/medw_hr_layout.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QMenu>
#include <QRadioButton>

namespace {

using namespace wholeprogram;

// Drives the running program through four report runs from the employee list's popup menu and
// checks texts in each preview. The test first seeds the database, then builds a script on the
// driver: a step waits for its condition before acting, a window handler fills in a chooser, and a
// preview expectation closes each run. RunScript at the end plays it all. The tab lookup gives
// null while the main form or the tab does not exist, so the first wait has to test for it.
TFrMedewerkers* LeaveRepsEmployeesTab() { return FMain ? FMain->findChild<TFrMedewerkers*>() : nullptr; }

// Picks a menu entry by its exact text. The tab is used without a null check, so call this only
// from a step that has already seen it. With no match the item stays null and the failure branch
// hides the menu, so that no open popup is left over the list for later steps.
void LeaveRepsMenuItem(ProgramDriver& d, const QString& text) {
    TFrMedewerkers* tab = LeaveRepsEmployeesTab();
    OpenGridMenu(tab->DBGrid1, tab->MenuHR);
    QAction* item = nullptr;
    for (QAction* a : tab->MenuHR->actions())
        if (a->text() == text) item = a;
    if (!ClickItem(tab->MenuHR, item)) {
        d.Fail("\"" + text + "\" is not offered");
        tab->MenuHR->hide();
    }
}

TEST_F(WholeProgramTest, TheEmployeeListsChoosersPrintTheLeaveAndInternalWorkReports) {
    // Tables are emptied first so that only these rows can feed the reports. The logged rows are
    // dated curdate(), which puts them on the last day of the ranges chosen below, and belong to
    // employee 5, who is also the responsible person of the trajectory.
    coretest::Databases::Get().customer->Exec(
        "delete from teams; delete from verlof_logboek; delete from intwerk_logboek; delete from enum_intwerkcat;"
        "insert into teams (Ident, Naam, Regio_Id) values (31, 'Team Noord', 1);"
        "update medewerkers set Team_Id = 31;"
        "insert into rechten (Ident, Oms) values (48, 'Eigen overzichten');"
        "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 48);"
        "insert into verlof_logboek (Medew_Id, VerlofCat_Id, Datum, Tijd, Uren) values (5, 1, curdate(), '09:00', 7.333333);"
        "insert into enum_intwerkcat (Ident, Cat, Jaar) values (61, 'Werkoverleg', year(curdate()));"
        "insert into intwerk_logboek (Medew_Id, IntwerkCat_Id, Datum, Uren, Beschrijving) values"
        " (5, 61, curdate(), 1.333333, 'Teamoverleg');"
        // A general trajectory the user is responsible for, for the own time budget.
        "insert into clienten (Ident, Regio_Id, Active, pAlg, AchterNaam, Roepnaam) values (9931, 1, 1, 1, 'Budgetklant', 'Bram');"
        "insert into alg (Client_Id, Status, Verantw1_Id) values (9931, 3, 5);"
        "insert into algtraject (Ident, Client_Id, Omschrijving, BeginDate, EndDate, WeekBudget) values"
        " (9931, 9931, 'Werkfit', curdate() - interval 30 day, curdate() + interval 60 day, 2);");
    // Taken once and copied into the handlers, so the choosers all get the same range. The seeded
    // rows use the database's own date, so both must be on the same day.
    const QDate today = QDate::currentDate();
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabMedewerkers", "the employees tab");
    d.Step("the employees are listed", [] { return LeaveRepsEmployeesTab() && LeaveRepsEmployeesTab()->QMedw->Active(); },
           [&d] { LeaveRepsMenuItem(d, "HR overzichten"); });
    d.OnWindow("TFMedwHRLayout", [&d, today](QWidget& w) {
        auto& f = dynamic_cast<TFMedwHRLayout&>(w);
        if (w.windowTitle() != "HR overzichten") d.Fail("wrong caption " + w.windowTitle());
        // Choice 3 has to lead to the leave hours, since the preview expected next carries that
        // title.
        f.Items->button(3)->click();
        f.FrSelDates1->SetDate(today.addDays(-7), today);
        ProgramDriver::Click(w, "BOK");
    });
    // The seeded 7.333333 hours must print with two decimals and a comma, as 7,33.
    ExpectReportPreview(d, {"Verlofuren opgenomen", "7,33"});
    // Waiting until no modal window is left keeps the menu from being opened behind the previous
    // preview.
    d.Step("the deployment of internal work", [] { return !QApplication::activeModalWidget(); },
           [&d] { LeaveRepsMenuItem(d, "Medewerkers overzichten"); });
    d.OnWindow("TFMedwLayout", [today](QWidget& w) {
        auto& f = dynamic_cast<TFMedwLayout&>(w);
        f.ItemButton(14)->click();
        f.FrSelDates1->SetDate(today.addDays(-7), today);
        ProgramDriver::Click(w, "BOK");
    });
    // Cancelling must not stop the report: the preview is expected straight after this, with the
    // seeded category in it.
    d.OnWindow("TFSelectIntWerk", [](QWidget& w) { ProgramDriver::Click(w, "BNOK"); });
    // The category text is matched only up to its opening bracket. The 1.333333 hours appear as
    // 1,33.
    ExpectReportPreview(d, {"Inzet Interne werkzaamheden", "Werkoverleg (", "1,33"});
    d.Step("the own reports", [] { return !QApplication::activeModalWidget(); },
           [&d] { LeaveRepsMenuItem(d, "Eigen medewerker overzichten"); });
    d.OnWindow("TFMedwEigenLayout", [&d, today](QWidget& w) {
        auto& f = dynamic_cast<TFMedwEigenLayout&>(w);
        // The caseload is the first report offered here, the time budget and internal work beside it.
        if (f.ItemIndex() != TFMedwEigenLayout::Caseload || !f.ItemButtons[TFMedwEigenLayout::TijdBudget]->isVisible() ||
            !f.ItemButtons[TFMedwEigenLayout::IntWerk]->isVisible())
            d.Fail("the chooser does not offer the caseload, time budget and internal work");
        f.ItemButtons[TFMedwEigenLayout::TijdBudget]->click();
        // The trajectory runs from 30 days ago to 60 days ahead, so it spans this whole week and
        // the client has to be listed.
        f.FrSelDates1->SetDate(today.addDays(-7), today);
        ProgramDriver::Click(w, "BOK");
    });
    ExpectReportPreview(d, {"Tijd-budget lijst ", "Budgetklant"});
    // A confirmed chooser yields one report, so the menu entry is used again for the next one.
    d.Step("the own reports again", [] { return !QApplication::activeModalWidget(); },
           [&d] { LeaveRepsMenuItem(d, "Eigen medewerker overzichten"); });
    d.OnWindow("TFMedwEigenLayout", [&d, today](QWidget& w) {
        auto& f = dynamic_cast<TFMedwEigenLayout&>(w);
        f.ItemButtons[TFMedwEigenLayout::IntWerk]->click();
        f.FrSelDates1->SetDate(today.addDays(-7), today);
        ProgramDriver::Click(w, "BOK");
    });
    // Teamoverleg is the description of the logged row, not its category, so this report must show
    // the single registrations as well as the totals.
    ExpectReportPreview(d, {"Interne werkzaamheden", "Teamoverleg", "Urentotaal per categorie:"});
    StopWhenTheDialogsAreClosed(d);
    // The handlers hold a reference to the local driver, so the script has to run before the test
    // returns.
    RunScript(d);
}

}  // namespace
