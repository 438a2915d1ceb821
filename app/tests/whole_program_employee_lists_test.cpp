// The whole program's employee lists: the launcher's "Medewerkers" group prints the employee list
// with today's contract hours (the contract history of hr/), the holiday weeks from the chosen
// week and the organisation report, its HR group the HR list; the employee list's "Medewerkers
// overzichten" starts the retention term for the years given and, reopened with that choice kept,
// the deployment of the current row's employee; the archive's menu prints the archive list.
#include "app/tests/whole_program_reports.h"

#include "core/ui/sel_week.h"
#include "hr/fr_medewerkers.h"
#include "platform/db/dataset.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"
#include "reports/employees/medw_layout.h"
#include "startup/main_window.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QGroupBox>
#include <QSpinBox>

namespace {

using namespace wholeprogram;

// Seeds one team, one current employee with contract, holiday and client deployment, and one
// former employee, then prints each list and compares the preview with those rows. The steps are
// only queued in the test body; they run inside RunScript, in the order queued, while the
// program's own windows are open. Each report leaves a preview that must be gone before the next
// step acts, which is why most steps wait until no modal widget is active. This lookup is repeated
// in every step because neither the main window nor its tab exists when the steps are queued.
TFrMedewerkers* EmployeeListsTab() { return FMain ? FMain->findChild<TFrMedewerkers*>() : nullptr; }

TEST_F(WholeProgramTest, TheLauncherAndTheArchivePrintTheEmployeeLists) {
    const QDate today = QDate::currentDate();
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so a Wednesday goes back 2 days and a Sunday
    // 6, to the Monday of the same week.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    // The base fixture empties medewerkers but not clienten, so client 9946 is removed first to
    // let the test run again on the same database. Employee 78 is inserted after the update that
    // puts everyone in team 31 and therefore names its team itself. The 2205 contract minutes are
    // 36,75 hours (2205 / 60), the figure expected in the first preview.
    coretest::Databases::Get().customer->Exec(
        "delete from teams; delete from medw_contract; delete from vakantie;"
        // A general trajectory of Jan's: his deployment has something to show.
        "delete from clienten where Ident = 9946; delete from alg where Client_Id = 9946; delete from algtraject where Ident = 9946;"
        "insert into clienten (Ident, Regio_Id, Active, pAlg, AchterNaam, Roepnaam) values (9946, 1, 1, 1, 'Inzetklant', 'Ida');"
        "insert into alg (Client_Id, Status, Verantw1_Id, Load1) values (9946, 3, 5, 100);"
        "insert into algtraject (Ident, Client_Id, Omschrijving, BeginDate, EndDate, WeekBudget) values"
        " (9946, 9946, 'Werkfit', curdate() - interval 30 day, curdate() + interval 60 day, 2);"
        "insert into teams (Ident, Naam, Regio_Id) values (31, 'Team Noord', 1);"
        "update medewerkers set Team_Id = 31;"
        "update medewerkers set BeginDatumContract = '2020-01-01', OnbepaaldContract = 1 where Ident = 5;"
        "insert into medw_contract (Medw_Id, Datum, ContractUren, ZiektePerc) values (5, '2020-01-01', 2205, 0);"
        // The HR group needs the employees right.
        "insert ignore into rol_rechten (Rol_Id, Rechten_Id) values (3, 9);"
        "insert into medewerkers (Ident, Naam, Roepnaam, Team_Id, Active, EindDatumContract) values (78, 'Vertrokken', 'Vera', 31, 0, '2021-06-30');");
    // The holiday runs from next week's Monday up to and including Wednesday, which gives the 3
    // days expected in the holiday preview. It is derived from today so that it stays just ahead
    // of the chosen week.
    coretest::Databases::Get().customer->Exec(
        QString("insert into vakantie (Medw_Id, BeginDatum, EindDatum, Akkoord) values (5, '%1', '%2', 2)")
            .arg(monday.addDays(7).toString("yyyy-MM-dd"), monday.addDays(9).toString("yyyy-MM-dd")));
    ProgramDriver d;
    FirstStart(d);
    d.Step("the launcher is offered", [] { return FMain && !FMain->BOverzichten->isHidden(); }, [] { FMain->BOverzichten->click(); });
    d.Step("the launcher shows", [] { return FOverzichten && FOverzichten->isVisible(); },
           [&d] { RunLauncherNode(d, "Medewerkers", "Medewerkers"); });
    ExpectReportPreview(d, {"Medewerkersoverzicht", "Team Noord | Jan Vries", "Onbepaald | 36,75 | 1,02"});
    // The start week is set to the current week while the holiday lies in the next one, so the
    // expected row also shows that the report looks past its first week. today is captured by
    // value, d by reference; d lives until RunScript returns.
    d.Step("the holiday weeks", [] { return !QApplication::activeModalWidget(); }, [&d, today] {
        RunLauncherNode(d, "Medewerkers", "Medewerkers vakantie", [today] { FOverzichten->FrSelVanWeek->SetWeekYear(today); });
    });
    ExpectReportPreview(d, {"Medewerkers - vakantie weekoverzicht", "Team: Team Noord", "Jan Vries | 3"});
    d.Step("the organisation", [] { return !QApplication::activeModalWidget(); },
           [&d] { RunLauncherNode(d, "Medewerkers", "Organisatie en regio toegang overzicht"); });
    ExpectReportPreview(d, {"Organisatie en toegang overzicht", "Team Noord", "Jan Vries"});
    d.Step("the HR list", [] { return !QApplication::activeModalWidget(); },
           [&d] { RunLauncherNode(d, "Medewerkers (HR)", "Medewerkers (HR)"); });
    ExpectReportPreview(d, {"HR Medewerkersoverzicht", "Jubileum *"});
    d.Step("back in the launcher", [] { return !QApplication::activeModalWidget(); }, [] { FOverzichten->BNOK->click(); });
    OpenMainTab(d, "TabMedewerkers", "the employees tab");
    // Until the tab is built the lookup gives null, so the condition tests it before asking
    // whether the employee query is open.
    d.Step("the employees are listed", [] { return EmployeeListsTab() && EmployeeListsTab()->QMedw->Active(); },
           [&d] { ClickEmployeeReports(d, EmployeeListsTab()); });
    d.OnWindow("TFMedwLayout", [&d](QWidget& w) {
        // The cast to a reference throws when the window is of another class, so no null check
        // follows.
        auto& f = dynamic_cast<TFMedwLayout&>(w);
        // Every report of the chooser is offered.
        if (!f.ItemButton(18) || !f.ItemButton(22)) d.Fail("the chooser offers the wrong reports");
        ui::drive::Click(f.ItemButton(17));
        // The box with the years must appear through the choice of item 17 itself, before anything
        // is confirmed.
        if (f.gbBewaartermijn->isHidden()) d.Fail("the retention term is not asked");
        // The 5 comes back twice: in the report's title line and, when the chooser is reopened, as
        // the kept value.
        f.eJaren->setValue(5);
        ProgramDriver::Click(w, "BOK");
    });
    ExpectReportPreview(d, {"Medewerker gegevens bewaartermijn", "Bewaartermijn langer dan 5 jaar", "30-06-2021 | Vera Vertrokken"});
    d.Step("the chooser again, on Jan's row", [] { return !QApplication::activeModalWidget(); }, [&d] {
        TFrMedewerkers* tab = EmployeeListsTab();
        // The deployment report is about the current row, so the query is put on employee 5 before
        // the chooser opens.
        if (!tab->QMedw->Locate("Ident", 5)) d.Fail("Jan is not listed");
        ClickEmployeeReports(d, tab, "\"Medewerkers overzichten\" is not offered again");
    });
    d.OnWindow("TFMedwLayout", [&d](QWidget& w) {
        auto& f = dynamic_cast<TFMedwLayout&>(w);
        // The kept choice is checked before item 6 is clicked, since that click replaces it.
        if (f.ItemIndex() != 17 || f.eJaren->value() != 5) d.Fail("the chooser did not keep the last choice");
        ui::drive::Click(f.ItemButton(6));
        ProgramDriver::Click(w, "BOK");
    });
    // The week number depends on the day of the run, so only its label is compared. The client
    // appears because employee 5 is the responsible one in the alg row and the trajectory runs
    // from 30 days ago to 60 days ahead.
    ExpectReportPreview(d, {"Inzet: Jan Vries", "Van week: ", "Inzetklant, Ida"});
    d.Step("to the archive", [] { return !QApplication::activeModalWidget(); },
           [] { EmployeeListsTab()->PCAllMedw->SetCurrentPage(EmployeeListsTab()->TabArchief); });
    // The current list and the archive share QMedw, so a visible grid alone does not prove that
    // the archive's rows are loaded; finding employee 78 does. Locate also leaves the query on
    // that row.
    d.Step("the archive lists the former employee", [] { return EmployeeListsTab()->DBGrid2->isVisible() && EmployeeListsTab()->QMedw->Locate("Ident", 78); },
           [&d] {
               TFrMedewerkers* tab = EmployeeListsTab();
               OpenGridMenu(tab->DBGrid2, tab->MenuArchief);
               if (!ClickItem(tab->MenuArchief, tab->MIArchiefOverzicht)) {
                   d.Fail("\"Archief overzicht\" is not offered");
                   // A menu whose item could not be clicked stays open, so it is closed here to
                   // keep it out of the way of the later steps.
                   tab->MenuArchief->hide();
               }
           });
    ExpectReportPreview(d, {"Medewerkersoverzicht (archief)", "Vera Vertrokken | 30-06-2021"});
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
