// The whole program's deployment report: "Eigen medewerker overzichten" from the employee list's
// menu prints the user's deployment per week with the week-year caption, and the report launcher
// prints the user's "Uren-inzet" and the OZL turnover of a picked employee with its tariff.
#include "app/tests/whole_program_reports.h"

#include "core/ui/sel_week.h"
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
#include <QTabWidget>
#include <QTreeWidget>

namespace {

using namespace wholeprogram;

// Looked up afresh on each call; null until the main window and the employees frame exist, so the
// wait condition can use it from the start.
TFrMedewerkers* DeploymentEmployeesTab() { return FMain ? FMain->findChild<TFrMedewerkers*>() : nullptr; }

// This week's caption as the weekly copy prints it.
QString DeploymentWeekCaption() {
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 2 days and a
    // Sunday 6, and a Monday stays as it is.
    const QDate today = QDate::currentDate();
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    int weekYear = 0;
    // The ISO week can belong to another year than its Monday. Monday 30-12-2024 gives week 1 of
    // 2025, so the caption reads "Week: 1-2025; 30-12-2024 t/m 05-01-2025".
    const int week = monday.weekNumber(&weekYear);
    return QString("Week: %1-%2; %3 t/m %4").arg(week).arg(weekYear).arg(monday.toString("dd-MM-yyyy"), monday.addDays(6).toString("dd-MM-yyyy"));
}

// The user (Jan Vries, 5) in a team of region 1 with 36:45 a week by contract: a contract client
// of 7:20 a week with 2:13 registered today, an OZL client of 2:13 a week with 0:47 registered at
// 61,37 an hour.
void DeploymentFixture() {
    // Takes employee 5 off the clients of earlier data, which could otherwise add to the totals.
    // Nine tables times five columns make 45 updates, such as "update zin set Verantw1_Id = 0
    // where Verantw1_Id = 5;".
    QString clear;
    for (const char* table : {"zin", "omd", "pgb", "job", "alg", "uwv", "uwvjob", "traject_deeln", "ppt"})
        for (int k = 1; k <= 5; ++k) clear += QString("update %1 set Verantw%2_Id = 0 where Verantw%2_Id = 5;").arg(table).arg(k);
    // Has to run before the next batch, which makes employee 5 responsible for the two new
    // clients; in the reverse order those links would be cleared too.
    coretest::Databases::Get().customer->Exec(clear);
    // Hours are decimals here: 7.333333 is 7:20, 2.216667 is 2:13 and 0.783333 is 0:47, while the
    // contract's 2205 is in minutes, 36 x 60 + 45. The indications run from 30 days back to 60
    // days ahead, so the current week lies inside them on whatever day the test runs. The contract
    // client's hours go into logboek, those of the OZL client into weeklogboek.
    coretest::Databases::Get().customer->Exec(
        "delete from teams; delete from medw_contract; delete from medew_intwerk where Medew_Id = 5;"
        " delete from weeklogboek where Medw_Id = 5; delete from logboek where Medw_Id = 5; delete from actlog where Medw_Id = 5;"
        " delete from verlof_logboek where Medew_Id = 5; delete from intwerk_logboek where Medew_Id = 5;"
        " delete from clienten where Ident in (9951, 9952); delete from pgb where Client_Id = 9951; delete from zin where Client_Id = 9952;"
        " delete from indhistory where Ident in (9951, 9952); delete from product_tarief where Source_Id = 9952;"
        "insert into teams (Ident, Naam, Regio_Id) values (31, 'Team Noord', 1);"
        "update medewerkers set Team_Id = 31;"
        "update medewerkers set BeginDatumContract = '2020-01-01', OnbepaaldContract = 1 where Ident = 5;"
        "insert into medw_contract (Medw_Id, Datum, ContractUren, ZiektePerc) values (5, '2020-01-01', 2205, 0);"
        "insert into rechten (Ident, Oms) values (48, 'Eigen overzichten');"
        "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 48);"
        "insert into clienten (Ident, Regio_Id, Active, pPGB, pZIN, AchterNaam, Roepnaam) values"
        " (9951, 1, 1, 1, 0, 'Inzetklant', 'Ina'), (9952, 1, 1, 0, 1, 'Omzetklant', 'Otto');"
        "insert into pgb (Client_Id, Status, Verantw1_Id, Load1) values (9951, 3, 5, 100);"
        "insert into zin (Client_Id, Status, Verantw1_Id, Load1) values (9952, 3, 5, 100);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, twStatus, ProdCode, O_Ident) values"
        " (9951, 9951, 1, curdate() - interval 30 day, curdate() + interval 60 day, 7.333333, 0, '', 0),"
        " (9952, 9952, 0, curdate() - interval 30 day, curdate() + interval 60 day, 2.216667, 4, '45A07', 9952);"
        "insert into product_tarief (Source_Id, Product, StartDatum, Tarief, Eenheid) values (9952, 9, '2020-01-01', 61.37, 1);"
        "insert into logboek (Client_Id, Medw_Id, Product, Source_Id, Datum, Uren) values (9951, 5, 1, 9951, curdate(), 2.216667);"
        "insert into weeklogboek (Client_Id, Medw_Id, Product, Ind_Id, Datum, DirecteUren) values (9952, 5, 0, 9952, curdate(), 0.783333);");
}

TEST_F(WholeProgramTest, TheOwnReportsChooserPrintsTheUsersDeploymentPerWeek) {
    DeploymentFixture();
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabMedewerkers", "the employees tab");
    // The frame can exist before its list is open, so the step waits for the active dataset before
    // it uses the grid's menu.
    d.Step("the employees are listed", [] { return DeploymentEmployeesTab() && DeploymentEmployeesTab()->QMedw->Active(); }, [&d] {
        TFrMedewerkers* tab = DeploymentEmployeesTab();
        ClickGridMenuItem(d, tab->DBGrid1, tab->MenuHR, "Eigen medewerker overzichten");
    });
    d.OnWindow("TFMedwEigenLayout", [&d](QWidget& w) {
        auto& f = dynamic_cast<TFMedwEigenLayout&>(w);
        if (!f.ItemButtons[TFMedwEigenLayout::Inzet]->isVisible()) d.Fail("the deployment is not offered");
        f.ItemButtons[TFMedwEigenLayout::Inzet]->click();
        // The chooser keeps its choices for the run: this week per week, whatever was chosen before.
        f.pcPeriodes->setCurrentIndex(TFMedwEigenLayout::TabWeek);
        // First and last week are both the current one, which limits the report to the week that
        // DeploymentWeekCaption describes.
        f.FrSelWeek1->SetWeekYear(QDate::currentDate());
        f.FrSelWeek2->SetWeekYear(QDate::currentDate());
        f.rbPerWeek->click();
        ProgramDriver::Click(w, "BOK");
    });
    // The difference is registered minus budget: 2,22 - 7,33 gives -5,12 because the unrounded
    // values are subtracted. Both clients together have a budget of 9,55 and 3,00 registered, thus
    // -6,55. The 36,75 is the contract of 2205 minutes.
    ExpectReportPreview(d, {"Inzet: Jan Vries", DeploymentWeekCaption(), "Inzetklant, Ina", "Contract Actief | 7,33 | 7,33 | 2,22 | -5,12",
                            "Omzetklant, Otto", "Totaal cliënten uren:  | 9,55 | 9,55 | 3,00 | -6,55", "36,75 |"});
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

// Both reports start from the same launcher window, which stays open behind the previews. The
// second node is therefore run once no modal window is left, and the launcher is closed at the
// end.
TEST_F(WholeProgramTest, TheLauncherPrintsTheUsersDeploymentAndAPickedEmployeesTurnover) {
    DeploymentFixture();
    ProgramDriver d;
    FirstStart(d);
    d.Step("the launcher is offered", [] { return FMain && !FMain->BOverzichten->isHidden(); }, [] { FMain->BOverzichten->click(); });
    d.Step("the launcher shows", [] { return FOverzichten && FOverzichten->isVisible(); },
           [&d] { RunLauncherNode(d, "Persoonlijke overzichten", "Uren-inzet"); });
    // Only the start of the period line is checked, since this path leaves the launcher's own
    // period as it is.
    ExpectReportPreview(d, {"Inzet: Jan Vries", "Van week: ", "Contract Actief | 7,33 | 7,33 | 2,22 | -5,12"});
    d.Step("the employee group's turnover", [] { return !QApplication::activeModalWidget(); },
           [&d] { RunLauncherNode(d, "Medewerkers", "WMO/JW-OZL omzet medewerker"); });
    // The picker's dataset is found by its object name. Locate puts the cursor on employee 5 and
    // BOK then confirms that record, so the report is about Jan Vries.
    d.OnWindow("TFSelectMedw", [&d](QWidget& w) {
        auto* q = w.findChild<db::Dataset*>("Q");
        if (!q || !q->Locate("Ident", 5)) d.Fail("the picker does not list Jan Vries");
        ProgramDriver::Click(w, "BOK");
    });
    // The turnover is the registered time at the tariff: 0.783333 x 61.37 = 48.07. The difference
    // is 0.783333 - 2.216667 = -1.43, which the rounded 0,78 and 2,22 would make -1,44.
    ExpectReportPreview(d, {"WMO/JW-OZL Omzet: Jan Vries", "Omzetklant, Otto | ", "| 2,22 | 2,22 | 0,78 | -1,43 | € 61,37 | € 48,07"});
    // The launcher has to be closed by its own button before the program can be stopped from the
    // main window.
    d.Step("back in the launcher", [] { return !QApplication::activeModalWidget(); }, [] { FOverzichten->BNOK->click(); });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
