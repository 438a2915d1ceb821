// The whole program's caseload report: "Eigen medewerker overzichten" from the employee list's
// menu prints the user's caseload of today, with the week's available contract hours (the
// contract history of hr/), to the preview.
#include "app/tests/whole_program_reports.h"

#include "hr/employees/medw_eigen_layout.h"
#include "hr/fr_medewerkers.h"
#include "platform/db/dataset.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/db_grid.h"
#include "reports/launcher/overzichten.h"
#include "startup/main_window.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

using namespace wholeprogram;

// Prints the caseload of today for the user and for a picked colleague, and compares hours and
// percentages in the preview. Both tests start from the same fixture: one contract client shared
// by Jan Vries (5) and Piet Bakker (6). The first reaches the report through the employee list's
// chooser, the second through two nodes of the launcher. The finder gives null until the main
// window has its employees tab, so conditions test it before using its query.
TFrMedewerkers* CaseloadEmployeesTab() { return FMain ? FMain->findChild<TFrMedewerkers*>() : nullptr; }

// The user (Jan Vries, 5) and Piet Bakker (6) in a team of region 1; Jan has 36:45 a week by
// contract and a contract client of 7:20 a week, Piet half of it besides.
void CaseloadFixture() {
    // What other tests left with the user as a responsible employee does not count here.
    QString clear;
    // Nine tables with five responsible columns each give 45 updates in one string. The number
    // fills both places of %2, as in: update zin set Verantw1_Id = 0 where Verantw1_Id = 5.
    for (const char* table : {"zin", "omd", "pgb", "job", "alg", "uwv", "uwvjob", "traject_deeln", "ppt"})
        for (int k = 1; k <= 5; ++k) clear += QString("update %1 set Verantw%2_Id = 0 where Verantw%2_Id = 5;").arg(table).arg(k);
    // This has to run before the inserts below: pgb is among the cleared tables, and Jan's place
    // on client 9941 would be wiped as well.
    coretest::Databases::Get().customer->Exec(clear);
    // The contract is stored in minutes: 36 x 60 + 45 = 2205. The indication's 7.333333 hours are
    // 7:20, and Load1 and Load2 give Jan 100 % and Piet 50 % of them. The indication runs from 30
    // days back to 60 days ahead, so it is in force on the day of the test.
    coretest::Databases::Get().customer->Exec(
        "delete from teams; delete from medw_contract; delete from medew_intwerk where Medew_Id = 5;"
        " delete from clienten where Ident = 9941; delete from pgb where Client_Id = 9941; delete from indhistory where Ident = 9941;"
        "insert into teams (Ident, Naam, Regio_Id) values (31, 'Team Noord', 1);"
        "update medewerkers set Team_Id = 31;"
        "update medewerkers set BeginDatumContract = '2020-01-01', OnbepaaldContract = 1 where Ident = 5;"
        // 36:45 a week.
        "insert into medw_contract (Medw_Id, Datum, ContractUren, ZiektePerc) values (5, '2020-01-01', 2205, 0);"
        "insert into rechten (Ident, Oms) values (48, 'Eigen overzichten');"
        "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 48);"
        "insert into clienten (Ident, Regio_Id, Active, pPGB, AchterNaam, Roepnaam, Woonplaats) values"
        " (9941, 1, 1, 1, 'Caseloadklant', 'Carla', 'Hoogeveen');"
        "insert into pgb (Client_Id, Status, Verantw1_Id, Load1, Verantw2_Id, Load2) values (9941, 3, 5, 100, 6, 50);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren) values"
        " (9941, 9941, 1, curdate() - interval 30 day, curdate() + interval 60 day, 7.333333);");
}

TEST_F(WholeProgramTest, TheOwnReportsChooserPrintsTheUsersCaseload) {
    CaseloadFixture();
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabMedewerkers", "the employees tab");
    // The query must be active before the menu is used. The tab is looked up inside the action,
    // because it does not exist yet when the script is written.
    d.Step("the employees are listed", [] { return CaseloadEmployeesTab() && CaseloadEmployeesTab()->QMedw->Active(); }, [&d] {
        TFrMedewerkers* tab = CaseloadEmployeesTab();
        ClickGridMenuItem(d, tab->DBGrid1, tab->MenuHR, "Eigen medewerker overzichten");
    });
    d.OnWindow("TFMedwEigenLayout", [&d](QWidget& w) {
        auto& f = dynamic_cast<TFMedwEigenLayout&>(w);
        // The button is tested for visibility before the click, as click() would also work on a
        // hidden one.
        if (!f.ItemButtons[TFMedwEigenLayout::Caseload]->isVisible()) d.Fail("the caseload is not offered");
        f.ItemButtons[TFMedwEigenLayout::Caseload]->click();
        ProgramDriver::Click(w, "BOK");
    });
    // Piet's 3:40 is half of 7:20 and does not lessen Jan's hours. The last line works out as
    // 36:45 - 7:20 = 29:25 left, and 440 of 2205 minutes is 19.95 %, shown as 20,0%.
    ExpectReportPreview(d, {"Caseload: Jan Vries", "Caseloadklant, Carla", "Contract Actief | 07:20 | --- | 07:20",
                            "Inzet verantwoordelijke 2: | Piet Bakker | 03:40", "Client uren: | 07:20",
                            "36:45 | 00:00 | 36:45 | 07:20 | 29:25 | 20,0%"});
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

TEST_F(WholeProgramTest, TheLauncherPrintsTheUsersAndAPickedEmployeesCaseload) {
    CaseloadFixture();
    ProgramDriver d;
    FirstStart(d);
    d.Step("the launcher is offered", [] { return FMain && !FMain->BOverzichten->isHidden(); },
           [] { FMain->BOverzichten->click(); });
    d.Step("the launcher shows", [] { return FOverzichten && FOverzichten->isVisible(); },
           [&d] { RunLauncherNode(d, "Persoonlijke overzichten", "Caseload"); });
    ExpectReportPreview(d, {"Caseload: Jan Vries", "Contract Actief | 07:20 | --- | 07:20"});
    // The launcher stays open behind the preview and is not modal, so the absence of a modal
    // window is enough to go on to its next node.
    d.Step("the employee group's caseload", [] { return !QApplication::activeModalWidget(); },
           [&d] { RunLauncherNode(d, "Medewerkers", "Caseload geselecteerde medewerker"); });
    // The picker is steered through its query: Locate moves the current row to employee 6, and BOK
    // takes that row.
    d.OnWindow("TFSelectMedw", [&d](QWidget& w) {
        auto* q = w.findChild<db::Dataset*>("Q");
        if (!q || !q->Locate("Ident", 6)) d.Fail("the picker does not list Piet Bakker");
        ProgramDriver::Click(w, "BOK");
    });
    // The same client seen from Piet's side: the indication is still 7:20, his part is 3:40, and
    // Jan is now listed as the other responsible employee with his full 7:20.
    ExpectReportPreview(d, {"Caseload: Piet Bakker", "Contract Actief | 07:20 | --- | 03:40", "Inzet verantwoordelijke 1: | Jan Vries | 07:20",
                            "Client uren: | 03:40"});
    // The launcher has to be closed by its own button before the session can end.
    d.Step("back in the launcher", [] { return !QApplication::activeModalWidget(); }, [] { FOverzichten->BNOK->click(); });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
