// The whole program, UWV trajectory lists: the launcher's "UWV re-integratie" group prints the
// trajectories in intake with their lead time and average, and the trajectories ended in the
// chosen period by order number, anonymous; the UWV list's overview chooser the trajectories
// started in its period.
#include "app/tests/whole_program_reports.h"

#include "core/ui/sel_dates.h"
#include "reports/uwv/uwv_layout.h"
#include "startup/main_window.h"

#include <QApplication>

namespace {

using namespace wholeprogram;

// Both trajectories belong to client 9971 but differ in stage: the first has status 0 and an
// intake date, the second status 4, a decision and a finished end report. Each report is thus
// checked on its own row.
TEST_F(WholeProgramTest, TheLaunchersUwvGroupPrintsTheIntakesAndTheEndedTrajectoriesAnonymous) {
    // Jan Vries's own UWV client in intake since ten days, with a trajectory whose end report
    // was ready on 29 February 2024.
    coretest::Databases::Get().customer->Exec(
        "delete from uwvtraject where Client_Id = 9971; delete from uwv where Client_Id = 9971; delete from clienten where Ident = 9971;"
        "insert into clienten (Ident, Regio_Id, Active, pUWV, AchterNaam, Roepnaam) values (9971, 1, 1, 1, 'Kroon', 'Wessel');"
        "insert into uwv (Client_Id, Status, Verantw1_Id) values (9971, 0, 5);"
        "insert into uwvtraject (Client_Id, Traject, Status, Beschikking, IntakeDate) values (9971, 6, 0, 0, curdate() - interval 10 day);"
        "insert into uwvtraject (Client_Id, Traject, Status, Beschikking, OrderNr, BeschikkingStart, BeschikkingEind, EindRapportGereed,"
        " EindrapportDate, Succes) values (9971, 0, 4, 1, 'W-9971', '2023-09-01', '2024-03-31', 1, '2024-02-29', 0)");
    ProgramDriver d;
    FirstStart(d);
    d.Step("the launcher is offered", [] { return FMain && !FMain->BOverzichten->isHidden(); }, [] { FMain->BOverzichten->click(); });
    d.Step("the launcher shows", [] { return FOverzichten && FOverzichten->isVisible(); }, [&d] {
        RunLauncherNode(d, "UWV re-integratie", "Trajecten \"Intake\"", [&d] {
            // The intake list shows what is in intake now, so the launcher must hide the period
            // fields for it.
            if (FOverzichten->pDatumVanTot->isVisible()) d.Fail("the intake list asks for a period");
        });
    });
    // The 10 is the number of days since the seeded intake date, ten days before today. Of the
    // average just the label is matched, not the value.
    ExpectReportPreview(d, {"UWV intake trajecten", "Jan Vries", "Werkbehoud | Kroon, Wessel | 10", "Gemiddelde doorlooptijd: | "});
    d.Step("back in the launcher, to the ended trajectories", [] { return !QApplication::activeModalWidget(); }, [&d] {
        // The end report is dated 29 February, the last day of the period, so the row also proves
        // that the closing date counts.
        RunLauncherNode(d, "UWV re-integratie", "Trajecten \"Beëindigd\" (ordernummerlijst annoniem)",
                        [] { FOverzichten->FrSelDates1->SetDate(QDate(2024, 2, 1), QDate(2024, 2, 29)); });
    });
    // Written out here because the report must also be searched for something that may not be in
    // it, the client's surname.
    d.OnWindow("FPreview", [&d](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        // If the window is not a PreviewForm the text stays empty. The expected strings are then
        // reported as lacking, and no null pointer is used.
        const QString dump = preview ? preview->Model().TextDump() : QString();
        // In the row the client number takes the place of the name, and kind 0 is written out.
        for (const QString& s : {QString("UWV beeindigde trajecten"), QString("Periode: | van 01-02-2024 tot en met 29-02-2024"),
                                 QString("W-9971 | Naar werk | Clientnr.9971 | 29-02-2024 | 01-09-2023 | 31-03-2024 | Ja | Geen eindfactuur")})
            if (!dump.contains(s)) d.Fail(QString("the report lacks \"%1\":\n").arg(s) + dump);
        if (dump.contains("Kroon")) d.Fail("the anonymous list names the client:\n" + dump);
        // The preview has to be closed, because the next step waits until no modal window is left.
        ProgramDriver::Click(w, "BClose");
    });
    d.Step("back in the launcher", [] { return !QApplication::activeModalWidget(); }, [] { FOverzichten->BNOK->click(); });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

// The decision starts on the last day of the chosen period and ends long after it, in August. The
// row can therefore appear only if the start date decides and the closing day is included.
TEST_F(WholeProgramTest, TheUwvOverviewChooserPrintsTheTrajectoriesStartedInItsPeriod) {
    // A decision of Jan Vries's own UWV client that began on 29 February 2024, its start invoice made.
    coretest::Databases::Get().customer->Exec(
        "delete from uwvtraject where Client_Id = 9972; delete from uwv where Client_Id = 9972; delete from clienten where Ident = 9972;"
        "insert into clienten (Ident, Regio_Id, Active, pUWV, AchterNaam, Roepnaam) values (9972, 1, 1, 1, 'Brouwer', 'Fenna');"
        "insert into uwv (Client_Id, Status, Verantw1_Id) values (9972, 3, 5);"
        "insert into uwvtraject (Client_Id, Traject, Status, Beschikking, OrderNr, BeschikkingStart, BeschikkingEind, StartFact) values"
        " (9972, 1, 3, 1, 'W-9972', '2024-02-29', '2024-08-28', 1)");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabDiensten", "the services tab");
    OpenServiceListItem(d, 3, "UWVOverzichten1", "UWV overzichten");
    d.OnWindow("TFUWVLayout", [&d](QWidget& w) {
        // A cast to a reference throws std::bad_cast when the window is of another type, so no
        // null test follows.
        auto& f = dynamic_cast<TFUWVLayout&>(w);
        QAbstractButton* started = f.ItemButton(8);
        // The item is fetched by its number and then confirmed by its text. If the numbering
        // shifts, the test stops here instead of printing a different report.
        if (!started || started->text() != "UWV trajecten gestart") return d.Fail("no item for the started trajectories");
        started->click();
        // Visibility is tested after the click, since the choice of report decides whether a
        // period is asked.
        if (!f.gbDates->isVisible()) d.Fail("the started trajectories ask no period");
        f.FrSelDates1->SetDate(QDate(2024, 2, 1), QDate(2024, 2, 29));
        ProgramDriver::Click(w, "BOK");
    });
    // The total counts every Werkfit trajectory in the report, not just this client's. Another one
    // of kind 1 that the report picks up in February 2024 would change the 1.
    ExpectReportPreview(d, {"UWV gestarte trajecten", "Periode: | van 01-02-2024 tot en met 29-02-2024",
                            "W-9972 | Werkfit | Brouwer, Fenna | 29-02-2024 | 28-08-2024 | Ja", "Aantal Werkfit trajecten: 1"});
    d.Step("back on the UWV list", [] { return !QApplication::activeModalWidget(); }, [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
}

}  // namespace
