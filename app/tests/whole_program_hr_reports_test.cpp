// The whole program's HR reports: the launcher's group "Medewerkers (HR)" prints the certificate
// list, the meetings and the incident statistics of the chosen period and the employees of an
// expertise profile asked in its dialog; the employee list's menu of a user without the HR right
// offers the incident statistics (with the list's period as the suggestion) and the profile search.
#include "app/tests/whole_program_reports.h"

#include "core/ui/sel_dates.h"
#include "hr/fr_medewerkers.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "reports/employees/medw_exp_filter_rep.h"
#include "reports/employees/medw_hr_layout.h"
#include "reports/launcher/overzichten.h"
#include "startup/main_window.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using namespace wholeprogram;

// Autisme at level 2 or more in the dialog, then accepted.
void HrChooseProfile(ProgramDriver& d, QWidget& w) {
    auto& f = dynamic_cast<TFExpFilter&>(w);
    // The reset comes first, so that no level left from an earlier use of the dialog narrows the
    // search.
    f.BResetClick();
    if (!f.TFilter.Locate("Exp_Id", 1)) d.Fail("the profile lacks Autisme");
    // The click goes to the grid's current row, so Locate must have moved to Autisme before. Piet
    // has level 3 and Jan level 1, so with 2 as the lowest level asked only Piet is left.
    ui::drive::ClickCell(f.ExpGrid, f.ExpGrid->Row(), 3);
    ProgramDriver::Click(w, "BOK");
}

// The user (Jan Vries, 5) and Piet Bakker (6) in a team of region 1, with right 9; certificates
// of conduct, a meeting in November 2024, an open employee incident and expertise levels.
void HrFixture(bool hr) {
    // With hr false, right 8 is also taken from role 3; the added text starts with the semicolon
    // that the last insert lacks. With hr true nothing grants right 8 here, so the role must
    // already have it. The incident is dated 31 October and unfinished, the day before the period
    // the reports use.
    coretest::Databases::Get().customer->Exec(QString(
        "delete from teams; delete from medw_gesprek; delete from incident; delete from expertises; delete from medw_exp;"
        "insert into teams (Ident, Naam, Regio_Id) values (31, 'Team Noord', 1);"
        "update medewerkers set Team_Id = 31, Active = 1, Deleted = 0;"
        "update medewerkers set DatumVOG = '2020-02-29' where Ident = 5;"
        "insert into rechten (Ident, Oms) values (9, 'Medewerkers');"
        "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 9);"
        "insert into medw_gesprek (Medw_Id, Mngt_Id, Datum, Soort, Gereed, Getekend) values (6, 5, '2024-11-29', 'Functioneringsgesprek', 1, 1);"
        "insert into incident (Type, Client_Id, Melding, Soort, Datum, Gereed, Deleted) values (1, 6, 2, 4, '2024-10-31', 0, 0);"
        "insert into expertises (Ident, Oms) values (1, 'Autisme'), (2, 'Dementie');"
        "insert into medw_exp (Medw_Id, Source_Id, Niveau, GeenVoorkeur) values (6, 1, 3, 0), (5, 1, 1, 0)") +
        (hr ? QString() : QString(";delete from rol_rechten where Rol_Id = 3 and Rechten_Id = 8")));
}

TEST_F(WholeProgramTest, TheLaunchersHRGroupPrintsTheHRReports) {
    HrFixture(true);
    ProgramDriver d;
    FirstStart(d);
    d.Step("the launcher is offered", [] { return FMain && !FMain->BOverzichten->isHidden(); }, [] { FMain->BOverzichten->click(); });
    d.Step("the launcher shows", [] { return FOverzichten && FOverzichten->isVisible(); },
           [&d] { RunLauncherNode(d, "Medewerkers (HR)", "Medewerkers VOG (Verklaring Omtrent het Gedrag)"); });
    // The second date is three years after the first, less a day where needed: 29-02-2020 plus
    // three years has no 29 February in 2023 and becomes 28-02-2023.
    ExpectReportPreview(d, {"Medewerkers VOG overzicht", "Jan Vries | 29-02-2020 | 28-02-2023"});
    d.Step("the meetings of November", [] { return !QApplication::activeModalWidget(); }, [&d] {
        // The dates are set before the node is run, as running it starts the report at once with
        // the period that stands there.
        FOverzichten->FrSelDates1->SetDate(QDate(2024, 11, 1), QDate(2024, 11, 30));
        RunLauncherNode(d, "Medewerkers (HR)", "Medewerkers overleg");
    });
    ExpectReportPreview(d, {"Medewerkers overleg overzicht", "01-11-2024 t/m 30-11-2024", "Piet Bakker | 29-11-2024 | Jan Vries | Functioneringsgesprek | Getekend"});
    // No period is set here: the launcher keeps the November dates of the step before, and the
    // preview has to show them.
    d.Step("the incident statistics of November", [] { return !QApplication::activeModalWidget(); },
           [&d] { RunLauncherNode(d, "Medewerkers (HR)", "Melding incident medewerkers (MIM)"); });
    // The incident of 31 October lies before the period but is still open, and it is expected as
    // the 1 in the middle of "0 / 1 / 0".
    ExpectReportPreview(d, {"Melding Incidenten Medewerker statistiek", "01-11-2024 t/m 30-11-2024", "Agressie | 0 / 1 / 0 | --- | 1 | ---"});
    d.Step("the expertise search", [] { return !QApplication::activeModalWidget(); },
           [&d] { RunLauncherNode(d, "Medewerkers (HR)", "Zoek medewerkers op basis van een expertise record"); });
    // The dialog is awaited under the name "FExpFilter", without the T of its class. It comes up
    // before the preview, so its handler is registered first.
    d.OnWindow("FExpFilter", [&d](QWidget& w) { HrChooseProfile(d, w); });
    ExpectReportPreview(d, {"Expertiseprofiel overzicht", "Autisme | X", "Piet Bakker"});
    d.Step("back in the launcher", [] { return !QApplication::activeModalWidget(); }, [] { FOverzichten->BNOK->click(); });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
    // The dialog is freed after the script, when no step uses it any more, so that its choices do
    // not reach a later test.
    FreeExpFilter();
}

// The employee group's time budget of all employees for the chosen period; a cancelled picker of
// the HR group's expertise record starts nothing.
TEST_F(WholeProgramTest, TheLaunchersEmployeeGroupsPassTheirPeriodAndPicker) {
    HrFixture(true);
    // A project of the user's running through February 2024.
    coretest::Databases::Get().customer->Exec(
        "delete from ppt where Ident = 9951; delete from traject_deeln where Traject_Id = 9951;"
        "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id, Verantw1_Id, WeekBudget) values"
        " (9951, 'Buurtproject', '2024-01-01', '2024-12-31', 1, 5, 2.216667)");
    // The project runs through the whole of 2024, so it covers the period asked, 1 to 29 February,
    // without starting or ending in it. Its week budget of 2.216667 hours is 2:13.
    ProgramDriver d;
    FirstStart(d);
    d.Step("the launcher is offered", [] { return FMain && !FMain->BOverzichten->isHidden(); }, [] { FMain->BOverzichten->click(); });
    d.Step("the launcher shows", [] { return FOverzichten && FOverzichten->isVisible(); }, [&d] {
        FOverzichten->FrSelDates1->SetDate(QDate(2024, 2, 1), QDate(2024, 2, 29));
        RunLauncherNode(d, "Medewerkers", "Tijd-budget medewerkers");
    });
    ExpectReportPreview(d, {"Tijd-budget lijst (alle medewerkers)", "Trajecten die lopen in de periode van 01-02-2024 t/m 29-02-2024",
                              "Buurtproject"});
    d.Step("the expertise record", [] { return !QApplication::activeModalWidget(); }, [&d] { RunLauncherNode(d, "Medewerkers (HR)", "Medewerker experitserecord"); });
    // BNOK cancels the picker. No preview is expected after it, so the next step goes straight on
    // to the launcher.
    d.OnWindow("TFSelectMedw", [](QWidget& w) { ProgramDriver::Click(w, "BNOK"); });
    d.Step("back in the launcher without a report", [] { return !QApplication::activeModalWidget(); }, [&d] {
        // The absence of a modal window alone would also fit a launcher that had closed, so its
        // visibility is checked before it is used.
        if (!FOverzichten->isVisible()) d.Fail("the launcher closed");
        FOverzichten->BNOK->click();
    });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

// "HR overzichten" of the employee list's HR menu: the meetings of the period chosen there, then,
// opened again with the choice kept, the certificates.
TEST_F(WholeProgramTest, TheHRChooserPrintsTheHRReports) {
    HrFixture(true);
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabMedewerkers", "the employees tab");
    // Opens the HR menu of the list and clicks its entry, for both rounds of the test. When the
    // entry cannot be clicked the menu is hidden again, as an open popup would hold the mouse and
    // keyboard input of the steps that follow.
    const auto open = [&d] {
        TFrMedewerkers* tab = FMain->findChild<TFrMedewerkers*>();
        OpenGridMenu(tab->DBGrid1, tab->MenuHR);
        if (!ClickItem(tab->MenuHR, tab->MIHROverzichten)) {
            d.Fail("\"HR overzichten\" is not offered");
            tab->MenuHR->hide();
        }
    };
    d.Step("the employees are listed", [] {
        TFrMedewerkers* tab = FMain ? FMain->findChild<TFrMedewerkers*>() : nullptr;
        return tab && tab->QMedw->Active();
    }, open);
    d.OnWindow("TFMedwHRLayout", [](QWidget& w) {
        auto& f = dynamic_cast<TFMedwHRLayout&>(w);
        // Item 5 is the meetings report and item 6, clicked in the second round, the certificates.
        f.ItemButton(5)->click();
        f.FrSelDates1->SetDate(QDate(2024, 11, 1), QDate(2024, 11, 30));
        ProgramDriver::Click(w, "BOK");
    });
    ExpectReportPreview(d, {"Medewerkers overleg overzicht", "01-11-2024 t/m 30-11-2024", "Piet Bakker | 29-11-2024 | Jan Vries | Functioneringsgesprek | Getekend"});
    d.Step("the chooser again", [] { return !QApplication::activeModalWidget(); }, open);
    d.OnWindow("TFMedwHRLayout", [&d](QWidget& w) {
        auto& f = dynamic_cast<TFMedwHRLayout&>(w);
        // Checked before anything is clicked: the reopened chooser must still stand on item 5 with
        // 1 November 2024 as its first day. Clicking item 6 earlier would destroy what is tested.
        if (f.ItemIndex() != 5 || f.PeriodVan() != QDate(2024, 11, 1)) d.Fail("the choice was not kept");
        f.ItemButton(6)->click();
        ProgramDriver::Click(w, "BOK");
    });
    ExpectReportPreview(d, {"Medewerkers VOG overzicht", "Jan Vries | 29-02-2020 | 28-02-2023"});
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

// The fixture takes right 8 away, so the entries are looked for in MenuMw and not in the MenuHR
// that the test before this one uses.
TEST_F(WholeProgramTest, TheEmployeeListOffersTheIncidentStatisticsAndTheProfileSearch) {
    HrFixture(false);
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabMedewerkers", "the employees tab");
    const auto choose = [&d](const QString& text) {
        TFrMedewerkers* tab = FMain->findChild<TFrMedewerkers*>();
        OpenGridMenu(tab->DBGrid1, tab->MenuMw);
        QAction* item = nullptr;
        // A menu keeps hidden actions in its list, so the text alone does not show that the user
        // is offered the entry; it has to be visible as well.
        for (QAction* a : tab->MenuMw->actions())
            if (a->text() == text && a->isVisible()) item = a;
        if (!ClickItem(tab->MenuMw, item)) {
            d.Fail("\"" + text + "\" is not offered");
            tab->MenuMw->hide();
        }
    };
    d.Step("the employees are listed", [] {
        TFrMedewerkers* tab = FMain ? FMain->findChild<TFrMedewerkers*>() : nullptr;
        return tab && tab->QMedw->Active();
    }, [choose] { choose("Medewerkers incidenten statistiek"); });
    d.OnWindow("TFSelDates", [&d](QWidget& w) {
        auto& f = dynamic_cast<TFSelDates&>(w);
        // The list's period: the previous month.
        const QDate today = QDate::currentDate();
        // The first day of this month less one month, also across a new year: on 15 January 2025
        // it is 1 December 2024. The last day is found by going one month on and one day back,
        // which gives 31 December and fits months of any length.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        if (f.FrSelDates1->GetBeginDate() != first || f.FrSelDates1->GetEndDate() != first.addMonths(1).addDays(-1))
            d.Fail("the period suggested is not the previous month");
        // The suggestion moves with today's date while the fixture's incident does not, so the
        // period is set to November 2024 before accepting.
        f.FrSelDates1->SetDate(QDate(2024, 11, 1), QDate(2024, 11, 30));
        ProgramDriver::Click(w, "BOK");
    });
    ExpectReportPreview(d, {"Melding Incidenten Medewerker statistiek", "Agressie | 0 / 1 / 0 | --- | 1 | ---"});
    d.Step("the profile search", [] { return !QApplication::activeModalWidget(); }, [choose] { choose("Zoek medewerkers met expertiseprofiel"); });
    d.OnWindow("FExpFilter", [&d](QWidget& w) { HrChooseProfile(d, w); });
    ExpectReportPreview(d, {"Expertiseprofiel overzicht", "Piet Bakker"});
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
    // As in the launcher's test, the profile dialog is freed once the script has run.
    FreeExpFilter();
}

}  // namespace
