// The whole program's caseload of all employees: the launcher's "Medewerkers" group prints it by
// the clients' home town, its HR group per support level, the employee list's "Medewerkers
// overzichten" by support; the week's
// available hours come from the contract history of hr/, the lines only for roles with right 41.
#include "app/tests/whole_program_reports.h"

#include "hr/fr_medewerkers.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "reports/employees/medw_layout.h"
#include "reports/launcher/overzichten.h"
#include "startup/main_window.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>

namespace {

using namespace wholeprogram;

// Jan Vries (5, role 3 with right 41) and the other employees in one team of region 1; Jan has
// 36:45 a week by contract and two clients, in Hoogeveen and "hoogeveen ", of 2:13 and 0:47.
void CaseloadAllFixture() {
    EmployeesInOneTeam();
    coretest::Databases::Get().customer->Exec(
        "delete from medew_intwerk where Medew_Id = 5;"
        " delete from clienten where Ident in (9951, 9952); delete from pgb where Client_Id in (9951, 9952);"
        " delete from indhistory where Ident in (9951, 9952);"
        "insert into clienten (Ident, Regio_Id, Active, pPGB, AchterNaam, Roepnaam, Woonplaats) values"
        " (9951, 1, 1, 1, 'Eerste', 'Els', 'Hoogeveen'), (9952, 1, 1, 1, 'Tweede', 'Tim', 'hoogeveen ');"
        "insert into pgb (Client_Id, Status, Verantw1_Id, Load1) values (9951, 3, 5, 100), (9952, 3, 5, 100);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, Ondersteuning) values"
        " (9951, 9951, 1, curdate() - interval 30 day, curdate() + interval 60 day, 2.216667, 'Begeleiding groep'),"
        " (9952, 9952, 1, curdate() - interval 30 day, curdate() + interval 60 day, 0.783333, 'begeleiding groep');");
}

TEST_F(WholeProgramTest, TheLauncherAndTheChooserPrintTheCaseloadOfAllEmployees) {
    CaseloadAllFixture();
    ProgramDriver d;
    FirstStart(d);
    d.Step("the launcher is offered", [] { return FMain && !FMain->BOverzichten->isHidden(); }, [] { FMain->BOverzichten->click(); });
    d.Step("the launcher shows", [] { return FOverzichten && FOverzichten->isVisible(); },
           [&d] { RunLauncherNode(d, "Medewerkers", "Caseload medewerkers (cliënt woonplaats)"); });
    // 36:45 available, 3:00 client hours: 33,75 room and 8,2 %.
    ExpectReportPreview(d, {"Caseload: Medewerkers", "Team: Team Noord", "Jan Vries | 36,75 | 0,00 | 36,75 | 3,00 | 33,75 | 8,2 | Hoogeveen [2]",
                            "Totale uren | 3,00 | 33,75 | 8,2"});
    // Per support level in the HR group: the contract clients are all in "Con".
    d.Step("the HR group's caseload per level", [] { return !QApplication::activeModalWidget(); },
           [&d] { RunLauncherNode(d, "Medewerkers (HR)", "Caseload per dienst / niveau"); });
    ExpectReportPreview(d, {"Caseload per ondersteuning niveau: Medewerkers", "Jan Vries | 36,75 | 3,00 | 100,0"});
    d.Step("back in the launcher", [] { return !QApplication::activeModalWidget(); }, [] { FOverzichten->BNOK->click(); });
    OpenMainTab(d, "TabMedewerkers", "the employees tab");
    d.Step("the employees are listed", [] { return FMain->findChild<TFrMedewerkers*>() && FMain->findChild<TFrMedewerkers*>()->QMedw->Active(); },
           [&d] { ClickEmployeeReports(d, FMain->findChild<TFrMedewerkers*>()); });
    d.OnWindow("TFMedwLayout", [&d](QWidget& w) {
        auto& f = dynamic_cast<TFMedwLayout&>(w);
        if (!f.ItemButton(3) || !f.ItemButton(4)) d.Fail("the chooser does not offer the caseload of all employees");
        ui::drive::Click(f.ItemButton(4));
        ProgramDriver::Click(w, "BOK");
    });
    ExpectReportPreview(d, {"Caseload: Medewerkers", "Indicatie", "Jan Vries | 36,75 | 0,00 | 36,75 | 3,00 | 33,75 | 8,2 | Begeleiding groep [2]"});
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
