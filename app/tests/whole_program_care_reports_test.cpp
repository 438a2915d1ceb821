// The whole program, care overviews: the clients tab's "Algemene overzichten" prints the OZL clients
// still to be linked and the no-shows of all clients; the project menu's "Project overzichten"
// prints the project's clients by home town, the time budget of the project and its participants
// and its clients still to be linked.
#include "app/tests/whole_program_reports.h"

#include "clients/lists/fr_all_clients.h"
#include "clients/lists/fr_diensten.h"
#include "core/ui/sel_dates.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "reports/clients/client_layout.h"
#include "trajectories/projects/fr_ppt.h"
#include "trajectories/projects/fr_projecten.h"
#include "trajectories/projects/ppt_layout.h"
#include "trajectories/projects/registration.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// Prints five care overviews in one session, two from the clients list and three from the project
// list, and compares each preview with expected texts. The small finders look their frames up
// again at each call and give null while the main window or a section is absent, so a waiting
// condition can call them early. Two lambdas reopen the right chooser before each report. The
// choosers keep state between openings and the database rows are shared by all reports, so the
// order of the steps matters.
TFrAllClients* CareReportsList() { return FMain ? FMain->findChild<TFrAllClients*>() : nullptr; }
TFrDiensten* CareReportsServices() { return FMain ? FMain->findChild<TFrDiensten*>() : nullptr; }
// The projects frame is reached through the services tab, and null is passed on at both levels: no
// services tab or no projects section gives no frame.
TFrPPT* CareReportsProjects() {
    TFrProjecten* section = CareReportsServices() ? ProjectsPageOf(*CareReportsServices()) : nullptr;
    return section ? section->FrPPT1 : nullptr;
}

TEST_F(WholeProgramTest, TheGeneralOverviewsPrintTheCareListsAndTheProjectOverviewsItsClientLists) {
    // Kees Mulder is an OZL client and Ilse Brink a participant of project 953, and both have
    // NogKoppelen set, so each group has one client still to be linked. Dates are relative to
    // today, which keeps the no-show within the last week and the project running from three
    // months back to three months ahead whenever the test runs.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from omd; delete from ppt; delete from traject_deeln;"
        " delete from weeklogboek; delete from indhistory;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin, pPPT, Active, PostCode, Woonplaats) values"
        " (811, 'Kees', 'Mulder', 1, 1, 0, 1, '9711NN', 'Groningen'), (812, 'Ilse', 'Brink', 1, 0, 1, 1, '9401AB', 'Assen');"
        "insert into zin (Client_Id, Verantw1_Id, Status, NogKoppelen, amDatum) values (811, 5, 1, 1, curdate() - interval 10 day);"
        "insert into weeklogboek (Client_Id, Medw_Id, Product, Datum, Tijd, DirecteUren, NoShowAct) values"
        " (811, 5, 0, curdate(), '09:30', 1.5, 1);"
        "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id, Verantw1_Id, NogKoppelen, WeekBudget, ClientenWeekBudget) values"
        " (953, 'Werkplaats Oost', curdate() - interval 3 month, curdate() + interval 3 month, 1, 5, 1, 4, 2);"
        "insert into traject_deeln (Client_Id, Traject_Id, Actief, Verantw1_Id, NogKoppelen) values (812, 953, 1, 5, 1);");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabClienten", "the clients tab");
    // Kept as a lambda because the clients list's chooser is opened twice; each call adds the same
    // two steps to the script.
    const auto openChooser = [&d] {
        // The menu is requested by emitting the grid's signal at the centre of its viewport, once
        // the list is active and holds at least one client.
        d.Step("the clients are listed", [] { return CareReportsList() && CareReportsList()->Active() && CareReportsList()->Count() >= 1; },
               [] { emit CareReportsList()->DBGrid1->customContextMenuRequested(CareReportsList()->DBGrid1->viewport()->rect().center()); });
        d.Step("the list's menu shows", [] { return CareReportsList()->PopupMenu1->isVisible(); }, [&d] {
            // The action is looked up by object name and may be null, which is reported as not
            // offered.
            auto* item = CareReportsList()->findChild<QAction*>("miOverzichten");
            if (!item || !ClickItem(CareReportsList()->PopupMenu1, item)) d.Fail("\"Algemene overzichten\" not offered");
        });
    };
    openChooser();
    d.OnWindow("TFClientLayout", [&d](QWidget& w) {
        // The reference form of dynamic_cast throws on a wrong type, so the code below can use the
        // layout without a null check.
        auto& layout = dynamic_cast<TFClientLayout&>(w);
        ProgramDriver::Click(w, "RGLayoutItem14");
        // The button is clicked by its name and the outcome compared with the enum value, which
        // catches a button that no longer stands for the expected report.
        if (layout.ItemIndex() != TFClientLayout::NogKoppelen) d.Fail("\"Nog te koppelen cliënten\" not chosen");
        if (layout.cbDienst->count() != 8) d.Fail("not every service offered");
        layout.SetDienst(0);
        ProgramDriver::Click(w, "BOK");
    });
    ExpectReportPreview(d, {"WMO/JW-OZL clienten nog koppelen aan verantwoordelijke (alle eigen clienten)", "Mulder, Kees | V | Groningen"});
    // This step does nothing but wait: the preview must be closed before the list's menu can be
    // opened again.
    d.Step("back on the list", [] { return !QApplication::activeModalWidget(); }, [] {});
    openChooser();
    d.OnWindow("TFClientLayout", [&d](QWidget& w) {
        auto& layout = dynamic_cast<TFClientLayout&>(w);
        // Checked before anything is clicked, so it shows that the chooser still holds the report
        // picked in its previous opening.
        if (layout.ItemIndex() != TFClientLayout::NogKoppelen) d.Fail("the choice was not kept");
        ProgramDriver::Click(w, "RGLayoutItem16");
        const QDate today = QDate::currentDate();
        // The period runs from seven days ago through today, and the logbook row is dated today,
        // so it lies on the last day of the range.
        layout.FrSelDates1->SetDate(today.addDays(-7), today);
        ProgramDriver::Click(w, "BOK");
    });
    // The total of 1,50 is the DirecteUren of the one no-show row, 1.5 hours.
    ExpectReportPreview(d, {"No-show overzicht alle client (alle eigen clienten)", "09:30 | Mulder, Kees", "Totaal: | 1,50"});
    d.Step("back on the clients", [] { return !QApplication::activeModalWidget(); },
           [&d] { ClickMainTab(d, "TabDiensten", "the services tab"); });
    // Both the projects frame and the started services tab are needed before the page is switched.
    // The pager is given the section's parent widget, since that is the page and the section only
    // its content.
    d.Step("the services tab has its projects page", [] { return CareReportsProjects() && CareReportsServices()->Started(); },
           [] { CareReportsServices()->PageControl->SetCurrentPage(ProjectsPageOf(*CareReportsServices())->parentWidget()); });
    const auto openProjectChooser = [&d] {
        // Waiting for participant 812 makes sure that the project's participants have been loaded
        // too, and not just the project row; the client reports need them.
        d.Step("the project is listed", [] { return CareReportsProjects()->Started && CareReportsProjects()->ParticipantId() == 812; },
               [] { OpenGridMenu(CareReportsProjects()->DBGrid1, CareReportsProjects()->PopupMenu1); });
        d.Step("the project menu shows", [] { return CareReportsProjects()->PopupMenu1->isVisible(); }, [&d] {
            if (!ClickItem(CareReportsProjects()->PopupMenu1, CareReportsProjects()->Projectoverzichten1))
                d.Fail("\"Project overzichten\" not offered");
        });
    };
    openProjectChooser();
    d.OnWindow("TFPPTLayout", [&d](QWidget& w) {
        auto& layout = dynamic_cast<TFPPTLayout&>(w);
        // Both client lists are checked in the first opening, although the last one is only
        // printed at the end.
        if (!layout.HasItem(TFPPTLayout::Woonplaats) || !layout.HasItem(TFPPTLayout::NogKoppelen)) d.Fail("the client lists are not offered");
        ProgramDriver::Click(w, "RGLayoutItem3");
        ProgramDriver::Click(w, "BOK");
    });
    ExpectReportPreview(d, {"Project client woonplaats overzicht (alle clienten)", "Brink, Ilse | Assen | 9401AB", "Werkplaats Oost"});
    d.Step("back on the projects", [] { return !QApplication::activeModalWidget(); }, [] {});
    openProjectChooser();
    d.OnWindow("TFPPTLayout", [&d](QWidget& w) {
        auto& layout = dynamic_cast<TFPPTLayout&>(w);
        // A click on the button itself: the short caption leaves the middle of its row outside the hit area.
        layout.Items->button(TFPPTLayout::TijdBudget)->click();
        // The choice and the visible period group are checked together, because this report
        // depends on a period. With today on 15 June the project would run from 15 March to 15
        // September, so the previous month, May, falls inside it.
        if (layout.ItemIndex() != TFPPTLayout::TijdBudget || !layout.GbPeriode->isVisible()) d.Fail("\"Project tijd-budget\" not offered with its period");
        // The chooser starts on the previous month, within the project.
        ProgramDriver::Click(w, "BOK");
    });
    // The project's own budget and that of its participant are both expected, which fits the
    // WeekBudget of 4 and the ClientenWeekBudget of 2 in the fixture.
    ExpectReportPreview(d, {"Project tijd-budget lijst  (alle clienten)", "== Project management", "Brink, Ilse",
                            "Project: Werkplaats Oost"});
    d.Step("back on the projects", [] { return !QApplication::activeModalWidget(); }, [] {});
    openProjectChooser();
    d.OnWindow("TFPPTLayout", [](QWidget& w) {
        ProgramDriver::Click(w, "RGLayoutItem6");
        ProgramDriver::Click(w, "BOK");
    });
    // Ilse appears here because her traject_deeln row has NogKoppelen set; the project row has its
    // own flag as well.
    ExpectReportPreview(d, {"Project clienten nog koppelen aan verantwoordelijke (alle clienten)", "=== Project verantwoordelijke ===",
                            "Brink, Ilse", "Werkplaats Oost"});
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
