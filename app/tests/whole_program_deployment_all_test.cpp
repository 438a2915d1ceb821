// The whole program's deployment of all employees: the launcher's "Medewerkers" group prints it
// for the chosen service and the time choice, and per service, and so does the employee list's "Medewerkers
// overzichten"; the contract hours come from the contract history of hr/, the lines only for
// roles with right 41.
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
// 36:45 a week by contract and one contract client of 2:13 a week.
void DeploymentAllFixture() {
    EmployeesInOneTeam();
    coretest::Databases::Get().customer->Exec(
        "delete from clienten where Ident = 9961; delete from pgb where Client_Id = 9961; delete from indhistory where Ident = 9961;"
        "insert into clienten (Ident, Regio_Id, Active, pPGB, AchterNaam, Roepnaam) values (9961, 1, 1, 1, 'Eerste', 'Els');"
        "insert into pgb (Client_Id, Status, Verantw1_Id, Load1) values (9961, 3, 5, 100);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren) values"
        " (9961, 9961, 1, curdate() - interval 400 day, curdate() + interval 400 day, 2.216667);");
}

TEST_F(WholeProgramTest, TheLauncherAndTheChooserPrintTheDeploymentOfAllEmployees) {
    DeploymentAllFixture();
    ProgramDriver d;
    FirstStart(d);
    d.Step("the launcher is offered", [] { return FMain && !FMain->BOverzichten->isHidden(); }, [] { FMain->BOverzichten->click(); });
    d.Step("the launcher shows", [] { return FOverzichten && FOverzichten->isVisible(); },
           [&d] { RunLauncherNode(d, "Medewerkers", "Uren-inzet medewerkers"); });
    ExpectReportPreview(d, {"Inzet medewerkers (", "Team: Team Noord", "Jan Vries | ", "Totale uren | ", "Totale FTE's | "});
    d.Step("the same per service", [] { return !QApplication::activeModalWidget(); },
           [&d] { RunLauncherNode(d, "Medewerkers", "Uren-inzet medewerkers per dienst"); });
    ExpectReportPreview(d, {"Inzet medewerkers (per dienst", "Team: Team Noord", "Jan Vries | 36,75", "Totale FTE's | "});
    d.Step("back in the launcher", [] { return !QApplication::activeModalWidget(); }, [] { FOverzichten->BNOK->click(); });
    OpenMainTab(d, "TabMedewerkers", "the employees tab");
    d.Step("the employees are listed", [] { return FMain->findChild<TFrMedewerkers*>() && FMain->findChild<TFrMedewerkers*>()->QMedw->Active(); },
           [&d] { ClickEmployeeReports(d, FMain->findChild<TFrMedewerkers*>()); });
    d.OnWindow("TFMedwLayout", [&d](QWidget& w) {
        auto& f = dynamic_cast<TFMedwLayout&>(w);
        if (!f.ItemButton(7) || !f.ItemButton(8)) d.Fail("the chooser does not offer the deployment of all employees");
        ui::drive::Click(f.ItemButton(7));
        ProgramDriver::Click(w, "BOK");
    });
    ExpectReportPreview(d, {"Inzet medewerkers (", "Team: Team Noord", "Jan Vries | "});
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
