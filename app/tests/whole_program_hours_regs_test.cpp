// The whole program's hours registration reports: from the launcher the user's own hours
// registrations, WMO/youth-care hours and time budget, the employee group's no-shows, a picked
// employee's WMO/youth-care hours per week and week grid, and those of all employees; from the
// employee list's chooser the no-shows and the hours registrations of the selected employee.
#include "app/tests/whole_program_reports.h"

#include "core/ui/sel_dates.h"
#include "core/ui/sel_week.h"
#include "hr/employees/medw_eigen_layout.h"
#include "hr/fr_medewerkers.h"
#include "platform/db/dataset.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"
#include "reports/employees/medw_layout.h"
#include "startup/main_window.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>

namespace {

using namespace wholeprogram;

// The user (Jan Vries, 5) in a team of region 1, responsible for an OZL client with an indication
// of 2:13 a week through November 2024: a no-show of 0:47 on Monday 4 November and 2:13 on
// Tuesday; an employer's 1:30 on the last day of the month.
void HoursRegsFixture() {
    // Earlier rows of employee 5 are deleted first, so the totals come from these rows alone:
    // 0.783333 + 2.216667 = 3.00 hours for the client, and 4.50 with the employer's 1.5. An amount
    // changed here also has to change in the texts the tests expect.
    coretest::Databases::Get().customer->Exec(
        "delete from teams; delete from weeklogboek where Medw_Id = 5; delete from logboek where Medw_Id = 5;"
        " delete from actlog where Medw_Id = 5; delete from verlof_logboek where Medew_Id = 5; delete from intwerk_logboek where Medew_Id = 5;"
        " delete from clienten where Ident = 9961; delete from zin where Client_Id = 9961; delete from indhistory where Ident = 9961;"
        " delete from werkgevers where Ident = 9961;"
        "insert into teams (Ident, Naam, Regio_Id) values (31, 'Team Noord', 1);"
        "update medewerkers set Team_Id = 31;"
        "insert into clienten (Ident, Regio_Id, Active, pZIN, AchterNaam, Roepnaam, Woonplaats) values (9961, 1, 1, 1, 'Noshowklant', 'Nora', 'Assen');"
        "insert into zin (Client_Id, Status, Verantw1_Id, Load1) values (9961, 3, 5, 100);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, twStatus, ProdCode, O_Ident) values"
        " (9961, 9961, 0, '2024-11-01', '2024-11-30', 2.216667, 4, '45A07', 0);"
        "insert into weeklogboek (Client_Id, Medw_Id, Product, Ind_Id, Datum, DirecteUren, NoShowAct) values"
        " (9961, 5, 0, 9961, '2024-11-04', 0.783333, 1), (9961, 5, 0, 9961, '2024-11-05', 2.216667, 0);"
        "insert into werkgevers (Ident, Naam) values (9961, 'Bouwbedrijf Noord');"
        "insert into actlog (LogType, Source_Id, Medw_Id, Datum, Uren) values (0, 9961, 5, '2024-11-30', 1.5)");
}

// November 2024 on the period tab of the time choice.
void HoursRegsNovember() {
    FOverzichten->PCPeriodes2->SetCurrentPage(FOverzichten->TSPeriode2);
    // Both ends belong to the period: the employer's 1.5 hours are on 30 November itself, and the
    // expected total of 4.50 needs that day to count.
    FOverzichten->FrSelDates2->SetDate(QDate(2024, 11, 1), QDate(2024, 11, 30));
}

// Weeks 45 and 46 of 2024 on the week tab, per week.
void HoursRegsWeeks() {
    FOverzichten->PCPeriodes2->SetCurrentPage(FOverzichten->TSWeek2);
    // 4 and 11 November 2024 are the Mondays of ISO weeks 45 and 46. The registrations fall in
    // week 45; the fixture puts none in week 46, yet that week's heading is expected too.
    FOverzichten->FrSelWeek1->SetWeekYear(QDate(2024, 11, 4));
    FOverzichten->FrSelWeek2->SetWeekYear(QDate(2024, 11, 11));
    FOverzichten->rbPerWeek->setChecked(true);
}

// Answers the employee picker that a node opens before its report, so the call stands between the
// step that runs the node and the preview expected from it. The handler keeps a reference to d,
// which must live until the script has run.
void HoursRegsPickJan(ProgramDriver& d) {
    d.OnWindow("TFSelectMedw", [&d](QWidget& w) {
        auto* q = w.findChild<db::Dataset*>("Q");
        // Locate makes Jan the current record before OK is clicked. The pointer is tested first
        // because findChild gives null when there is no "Q".
        if (!q || !q->Locate("Ident", 5)) d.Fail("the picker does not list Jan Vries");
        ProgramDriver::Click(w, "BOK");
    });
}

// The client's row in the WMO/JW hours reports: 0:47 + 2:13 = 3:00, shown as a time and as 3,00
// with a decimal comma. The month and week reports can share it because both registrations fall in
// the same week.
const QString kHoursRegsWmoLine = "Noshowklant, Nora | Assen | 45A07 | 03:00 | - | - | 03:00 | 3,00";

TEST_F(WholeProgramTest, TheLauncherPrintsTheHoursRegistrationReports) {
    HoursRegsFixture();
    ProgramDriver d;
    FirstStart(d);
    // isHidden asks whether the button itself was hidden, not whether it can be seen at this
    // moment, so a button withheld from the user keeps this condition false.
    d.Step("the launcher is offered", [] { return FMain && !FMain->BOverzichten->isHidden(); }, [] { FMain->BOverzichten->click(); });
    d.Step("the launcher shows", [] { return FOverzichten && FOverzichten->isVisible(); },
           [&d] { RunLauncherNode(d, "Persoonlijke overzichten", "Uren-registratie", HoursRegsNovember); });
    // The client's line adds both registrations, the no-show included, to 3,00. With the
    // employer's 1,50 the total becomes 4,50, or 04:30.
    ExpectReportPreview(d, {"Uren registratie: Jan Vries", "Van 01-11-2024 t/m 30-11-2024", "Noshowklant, Nora | 3,00 | (03:00)",
                            "Werkgever: Bouwbedrijf Noord | 1,50 | (01:30)", "Totaal uren:  | 4,50 | (04:30)"});
    // The next node is chosen when no modal window is left, that is, when the previous preview is
    // gone. The launcher itself must not be modal, or this condition could not come true while it
    // is open.
    d.Step("the own WMO hours", [] { return !QApplication::activeModalWidget(); },
           [&d] { RunLauncherNode(d, "Persoonlijke overzichten", "WMO/JW uren-registratie", HoursRegsNovember); });
    ExpectReportPreview(d, {"WMO/JW Uren registratie: Jan Vries", kHoursRegsWmoLine, "Percentage:  | 100 % | 0 % | 0 % | 100 %"});
    d.Step("the own time budget", [] { return !QApplication::activeModalWidget(); }, [&d] {
        RunLauncherNode(d, "Persoonlijke overzichten", "Tijd-budget", [] { FOverzichten->FrSelDates1->SetDate(QDate(2024, 11, 1), QDate(2024, 11, 30)); });
    });
    ExpectReportPreview(d, {"Tijd-budget lijst  (Jan Vries)", "Noshowklant, Nora"});
    d.Step("the no-shows", [] { return !QApplication::activeModalWidget(); }, [&d] {
        RunLauncherNode(d, "Medewerkers", "WMO/JW medewerkers No-show", [] { FOverzichten->FrSelDates1->SetDate(QDate(2024, 11, 1), QDate(2024, 11, 30)); });
    });
    // The share counts registrations, not hours: one of the two has NoShowAct 1, so 1 / 2 = 50,00
    // %. By hours it would be 0:47 of 3:00, about 26 %.
    ExpectReportPreview(d, {"WMO/JW Medewerkers no-show overzicht", "Van: 01-11-2024 t/m 30-11-2024", "Team: Team Noord",
                            "Jan Vries | Noshowklant, Nora | 2 | 1 | 50,00 %", "Totaal Jan Vries:"});
    d.Step("a picked employee's WMO hours per week", [] { return !QApplication::activeModalWidget(); },
           [&d] { RunLauncherNode(d, "Medewerkers", "WMO/JW uren-registratie medewerker", HoursRegsWeeks); });
    HoursRegsPickJan(d);
    ExpectReportPreview(d, {"Week: 45-2024; 04-11-2024 t/m 10-11-2024", "Week: 46-2024; 11-11-2024 t/m 17-11-2024", kHoursRegsWmoLine});
    d.Step("a picked employee's week grid", [] { return !QApplication::activeModalWidget(); },
           [&d] { RunLauncherNode(d, "Medewerkers", "Uren-registratie medewerker", HoursRegsWeeks); });
    HoursRegsPickJan(d);
    ExpectReportPreview(d, {"Uren registratie: Jan Vries", "Week: 45-2024", "Noshowklant, Nora"});
    d.Step("all employees' WMO hours", [] { return !QApplication::activeModalWidget(); },
           [&d] { RunLauncherNode(d, "Medewerkers", "WMO/JW uren-registratie alle medewerkers", HoursRegsNovember); });
    ExpectReportPreview(d, {"WMO/JW Uren registratie (alle medewerkers)", "Team Noord / Jan Vries", kHoursRegsWmoLine});
    d.Step("back in the launcher", [] { return !QApplication::activeModalWidget(); }, [] { FOverzichten->BNOK->click(); });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

TEST_F(WholeProgramTest, TheEmployeeChooserPrintsTheNoShowsAndTheHoursOfTheSelectedEmployee) {
    HoursRegsFixture();
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabMedewerkers", "the employees tab");
    // Both reports start through this. The tab is looked up when the step runs, not while the
    // script is laid out, and Jan is located each time because the chooser reports on the selected
    // employee.
    const auto open = [&d] {
        TFrMedewerkers* tab = FMain->findChild<TFrMedewerkers*>();
        if (!tab->QMedw->Locate("Ident", 5)) d.Fail("Jan is not listed");
        ClickEmployeeReports(d, tab);
    };
    d.Step("the employees are listed", [] {
        TFrMedewerkers* tab = FMain ? FMain->findChild<TFrMedewerkers*>() : nullptr;
        return tab && tab->QMedw->Active();
    }, open);
    d.OnWindow("TFMedwLayout", [](QWidget& w) {
        auto& f = dynamic_cast<TFMedwLayout&>(w);
        // Item 19 is the no-show report, with its period in FrSelDates1. Item 5, used further on,
        // is the hours registration, whose period goes into FrSelDates2 on the period tab.
        ui::drive::Click(f.ItemButton(19));
        f.FrSelDates1->SetDate(QDate(2024, 11, 1), QDate(2024, 11, 30));
        ProgramDriver::Click(w, "BOK");
    });
    ExpectReportPreview(d, {"WMO/JW Medewerkers no-show overzicht", "Van: 01-11-2024 t/m 30-11-2024", "Jan Vries | Noshowklant, Nora"});
    d.Step("the chooser again", [] { return !QApplication::activeModalWidget(); }, open);
    d.OnWindow("TFMedwLayout", [](QWidget& w) {
        auto& f = dynamic_cast<TFMedwLayout&>(w);
        ui::drive::Click(f.ItemButton(5));
        f.pcPeriodes->SetCurrentPage(f.TSPeriode);
        f.FrSelDates2->SetDate(QDate(2024, 11, 1), QDate(2024, 11, 30));
        ProgramDriver::Click(w, "BOK");
    });
    ExpectReportPreview(d, {"Uren registratie: Jan Vries", "Noshowklant, Nora | 3,00 | (03:00)"});
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

TEST_F(WholeProgramTest, TheOwnReportsChooserOffersEveryOwnReportAndPrintsTheNoShowsAndTheWmoHours) {
    HoursRegsFixture();
    // The own reports are offered to a role with their right.
    coretest::Databases::Get().customer->Exec("insert ignore into rechten (Ident, Oms) values (48, 'Eigen overzichten');"
                                              "insert ignore into rol_rechten (Rol_Id, Rechten_Id) values (3, 48)");
    // The right is stored before the program starts, so the user has it from the first login on.
    // With "insert ignore" a row that already exists is no error.
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabMedewerkers", "the employees tab");
    // No employee is located first, unlike in the employee chooser: these reports are about the
    // logged-in user, whatever row the list stands on.
    const auto open = [&d] {
        TFrMedewerkers* tab = FMain->findChild<TFrMedewerkers*>();
        ClickGridMenuItem(d, tab->DBGrid1, tab->MenuHR, "Eigen medewerker overzichten");
    };
    d.Step("the employees are listed", [] {
        TFrMedewerkers* tab = FMain ? FMain->findChild<TFrMedewerkers*>() : nullptr;
        return tab && tab->QMedw->Active();
    }, open);
    d.OnWindow("TFMedwEigenLayout", [&d](QWidget& w) {
        auto& f = dynamic_cast<TFMedwEigenLayout&>(w);
        // Each button is checked before one is used, and a failure gives its index. A report added
        // to the chooser must be offered to this role too, or this fails.
        for (int i = 0; i < TFMedwEigenLayout::ItemCount; ++i)
            if (f.ItemButtons[i]->isHidden()) d.Fail(QString("own report %1 is not offered").arg(i));
        ui::drive::Click(f.ItemButtons[TFMedwEigenLayout::NoShow]);
        f.FrSelDates1->SetDate(QDate(2024, 11, 1), QDate(2024, 11, 30));
        ProgramDriver::Click(w, "BOK");
    });
    ExpectReportPreview(d, {"WMO/JW Medewerkers no-show overzicht", "Van: 01-11-2024 t/m 30-11-2024", "Jan Vries | Noshowklant, Nora"});
    d.Step("the chooser again", [] { return !QApplication::activeModalWidget(); }, open);
    d.OnWindow("TFMedwEigenLayout", [](QWidget& w) {
        auto& f = dynamic_cast<TFMedwEigenLayout&>(w);
        ui::drive::Click(f.ItemButtons[TFMedwEigenLayout::WMOUren]);
        f.pcPeriodes->setCurrentIndex(TFMedwEigenLayout::TabPeriode);
        f.FrSelDates2->SetDate(QDate(2024, 11, 1), QDate(2024, 11, 30));
        ProgramDriver::Click(w, "BOK");
    });
    ExpectReportPreview(d, {"WMO/JW Uren registratie: Jan Vries", kHoursRegsWmoLine});
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
