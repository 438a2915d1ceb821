// The whole program, the UWV overview choosers: the UWV list's "UWV overzichten" previews the
// satisfaction of the re-integration trajectories with their comments and, opened again, keeps
// the choice and closes on "Annuleren" without a report; the UWV job-coaching list's "UWVJob
// overzichten" previews the job-coaching clients by place of residence; the launcher's UWV groups
// print the time budget of their own service.
#include "app/tests/whole_program_reports.h"

#include "core/ui/sel_dates.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "reports/uwv/uwv_layout.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

TEST_F(WholeProgramTest, TheUwvListsOpenTheirOverviewChoosersAndPreviewTheChosenReport) {
    // Each client has one of the two services: 821 re-integration, 822 job coaching. The
    // place-of-residence report can therefore be told apart from the other by its client. The
    // tables are emptied first so that the counts in the previews come from these rows alone.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from uwv; delete from uwvtraject; delete from uwvjob;"
        " delete from uwvjobtraject; delete from ktores;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Voorletters, Regio_Id, pUWV, pUWVJob, Active, Woonplaats) values"
        " (821, 'Sanne', 'Mulder', 'S.', 1, 1, 0, 1, 'Assen'), (822, 'Daan', 'Visser', 'D.', 1, 0, 1, 1, 'Emmen');"
        "insert into uwv (Client_Id, Verantw1_Id, Status) values (821, 5, 3);"
        "insert into uwvjob (Client_Id, Verantw1_Id, Status) values (822, 5, 1);"
        "insert into ktores (Ident, Nr, Oms) values (1, 1, 'Tevreden');"
        // On the last day of February of a leap year, and one just after the period.
        "insert into uwvtraject (Client_Id, Traject, KTO, KTODatum, KTORes_Id, KTOOms) values"
        " (821, 0, 1, '2028-02-29', 1, 'Snel aan het werk'), (821, 1, 1, '2028-03-01', 1, 'Buiten de periode');");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabDiensten", "the services tab");
    // Service list 3 is the UWV list; the job-coaching list further on is number 5.
    OpenServiceListItem(d, 3, "UWVOverzichten1", "UWV overzichten");
    d.OnWindow("TFUWVLayout", [&d](QWidget& w) {
        auto& f = dynamic_cast<TFUWVLayout&>(w);
        if (w.windowTitle() != "UWV re-integratie overzichten") d.Fail("wrong caption " + w.windowTitle());
        // This is the first opening, so the chooser must stand on its default; the second opening
        // below expects 21 instead.
        if (f.ItemIndex() != 0) d.Fail("the clients per employee are not the first choice");
        // Items are addressed by their number. The caption is compared as well, so a renumbered
        // list is reported instead of a different report being chosen unnoticed.
        QAbstractButton* kto = f.ItemButton(21);
        if (!kto || kto->text() != "Klanttevredenheid overzicht") return d.Fail("no satisfaction item");
        kto->click();
        // The boxes are checked after the click, because which of them show depends on the chosen
        // item.
        if (!f.rgToelichting->isVisible() || !f.gbDates->isVisible()) d.Fail("the satisfaction item lacks its boxes");
        f.rbToelichtingJa->click();
        // Both ends of the period count. The trajectory dated on the 29th has to be in the report,
        // which fails if the end date is cut off or February is taken to have 28 days.
        f.FrSelDates1->SetDate(QDate(2028, 2, 1), QDate(2028, 2, 29));
        ProgramDriver::Click(w, "BOK");
    });
    // The row starts with 1 because one of the client's two trajectories falls in the period. The
    // comment line is expected because the comments were switched on in the chooser.
    ExpectReportPreview(d, {"UWV re-int-Klanttevredenheid", "Periode: | van 01-02-2028 t/m 29-02-2028", "Tevreden",
                                 "1 | Mulder, Sanne | 29-02-2028", "Toelichting:  | Snel aan het werk"});
    // The empty action makes this a pure wait: the preview must be closed and the list visible
    // before its menu is opened again.
    d.Step("back on the UWV list", [] { return !QApplication::activeModalWidget() && ServiceList(3)->isVisible(); }, [] {});
    OpenServiceListItem(d, 3, "UWVOverzichten1", "UWV overzichten");
    d.OnWindow("TFUWVLayout", [&d](QWidget& w) {
        auto& f = dynamic_cast<TFUWVLayout&>(w);
        // The item and the comments choice made before the first report must survive the closing
        // of the chooser.
        if (f.ItemIndex() != 21 || !f.rbToelichtingJa->isChecked()) d.Fail("the choice was not kept");
        ProgramDriver::Click(w, "BNOK");
    });
    // With no modal window left, neither the chooser nor a preview is open, which is the proof
    // that cancelling printed nothing.
    d.Step("the chooser closed without a report", [] { return !QApplication::activeModalWidget(); }, [] {});
    OpenServiceListItem(d, 5, "UWVJobOverzichten1", "UWVJob overzichten");
    d.OnWindow("TFUWVJobLayout", [&d](QWidget& w) {
        // Job coaching has a chooser class of its own, with its own item numbers: 2 here is
        // unrelated to the items of the re-integration chooser.
        auto& f = dynamic_cast<TFUWVJobLayout&>(w);
        if (w.windowTitle() != "UWV job coaching overzichten") d.Fail("wrong caption " + w.windowTitle());
        QAbstractButton* plaats = f.ItemButton(2);
        if (!plaats) return d.Fail("no place-of-residence item");
        plaats->click();
        // The counterpart of the satisfaction item: this report takes no period, so the date box
        // must be hidden.
        if (f.gbDates->isVisible()) d.Fail("a period shown for the place of residence");
        ProgramDriver::Click(w, "BOK");
    });
    // Emmen is the residence of client 822. Client 821 lives in Assen and has no job coaching.
    ExpectReportPreview(d, {"UWV job client woonplaats overzicht", "Emmen", "Visser, Daan"});
    d.Step("back on the UWV job-coaching list", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
}

TEST_F(WholeProgramTest, TheLaunchersUwvGroupsPrintTheTimeBudgetOfTheirService) {
    // Both trajectories run during February 2028 without lying inside it: one starts in January
    // and ends in June, the other starts on the first day of the period and ends in July. A report
    // that asked for trajectories wholly within the period would miss both.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from uwv; delete from uwvtraject; delete from uwvjob;"
        " delete from uwvjobtraject; delete from logboek;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Voorletters, Regio_Id, pUWV, pUWVJob, Active) values"
        " (831, 'Sanne', 'Mulder', 'S.', 1, 1, 0, 1), (832, 'Daan', 'Visser', 'D.', 1, 0, 1, 1);"
        "insert into uwv (Client_Id, Verantw1_Id, Status) values (831, 5, 3);"
        "insert into uwvjob (Client_Id, Verantw1_Id, Status) values (832, 5, 3);"
        "insert into uwvtraject (Ident, Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind, BegeleidingsUren) values"
        " (8310, 831, 0, 1, '2028-01-01', '2028-06-30', 36.75);"
        "insert into uwvjobtraject (Ident, Client_Id, Traject, Status, Beschikking, BeschikkingStart, BeschikkingEind) values"
         " (8320, 832, 0, 3, 1, '2028-02-01', '2028-07-31');");
    ProgramDriver d;
    FirstStart(d);
    // isHidden() looks at the button's own state, whereas isVisible() would also depend on its
    // parents being shown.
    d.Step("the launcher is offered", [] { return FMain && !FMain->BOverzichten->isHidden(); }, [] { FMain->BOverzichten->click(); });
    struct Node {
        const char* group;
        const char* title;
        const char* client;
    };
    // The steps keep references to these elements and run in RunScript, after the loop has ended,
    // so the array has to outlive the loop.
    static const Node nodes[] = {{"UWV re-integratie", "UWV re-int tijd-budget lijst", "Mulder"},
                                 {"UWV jobcoaching", "UWV job tijd-budget lijst", "Visser"}};
    // n must stay a reference. As a copy it would be gone by the time the lambdas that capture it
    // run.
    for (const Node& n : nodes) {
        // In the second round this also waits for the first report's preview to close.
        d.Step(QString("the launcher shows for %1").arg(n.group), [] { return FOverzichten && FOverzichten->isVisible() && !QApplication::activeModalWidget(); },
               [&d, &n] {
                   // Both groups have a node of this name, so the group decides which service is
                   // printed. The callback fills in the period before the report is made.
                   RunLauncherNode(d, n.group, "Trajecten tijd-budget", [&d] {
                       if (!FOverzichten->pDatumVanTot->isVisible()) d.Fail("no period asked");
                       FOverzichten->FrSelDates1->SetDate(QDate(2028, 2, 1), QDate(2028, 2, 29));
                   });
               });
        // The title and the client differ per group, so a report of the wrong service fails on
        // both.
        ExpectReportPreview(d, {n.title, "Trajecten die lopen in de periode van 01-02-2028 t/m 29-02-2028", n.client});
    }
    // The launcher is closed by its own button before the program is stopped.
    d.Step("back in the launcher", [] { return !QApplication::activeModalWidget(); }, [] { FOverzichten->BNOK->click(); });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
