// The whole program, the UWV service reports: the launcher's "UWV re-integratie" group prints the
// turnover of the re-integration invoices (a line of 7:20 at 33,33 at the invoice's own 244,42)
// and the planning of the progress reports; its "UWV jobcoaching" group the job-coaching turnover.
#include "app/tests/whole_program_reports.h"

#include "core/ui/sel_dates.h"
#include "startup/main_window.h"

#include <QApplication>

namespace {

using namespace wholeprogram;

TEST_F(WholeProgramTest, TheLaunchersUwvGroupsPrintTheTurnoverAndTheProgressReportPlanning) {
    // Jan Vries's own client in both UWV services, with a start invoice and a first job-coaching
    // invoice on 29 February 2024 and a progress report planned that day.
    coretest::Databases::Get().customer->Exec(
        "delete from uwvtraject where Client_Id = 9971; delete from uwv where Client_Id = 9971;"
        " delete from uwvjobtraject where Client_Id = 9971; delete from uwvjob where Client_Id = 9971;"
        " delete from dossier_taken where Client_Id = 9971; delete from clienten where Ident = 9971;"
        " delete from factreg where Fact_Id in (9971, 9972); delete from factuur where Ident in (9971, 9972);"
        "insert into clienten (Ident, Regio_Id, Active, pUWV, pUWVJob, AchterNaam, Roepnaam) values (9971, 1, 1, 1, 1, 'Mol', 'Sanne');"
        "insert into uwv (Client_Id, Status, Verantw1_Id) values (9971, 3, 5);"
        "insert into uwvjob (Client_Id, Status, Verantw1_Id) values (9971, 3, 5);"
        "insert into uwvtraject (Ident, Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind, StartFactNr) values"
        " (9971, 9971, 6, 1, '2024-01-01', '2024-06-30', 'U-9971');"
        "insert into uwvjobtraject (Client_Id, Traject, Factuur1Nr) values (9971, 0, 'J-9972');"
        "insert into factuur (Ident, FactNum, FactDate, Product, Regio_Id) values (9971, 'U-9971', '2024-02-29', 3, 2),"
        " (9972, 'J-9972', '2024-02-29', 5, 2);"
        "insert into factreg (Fact_Id, Aantal, Prijs) values (9971, 7.333333, 33.33), (9972, 2, 61.37);"
        "insert into dossier_taken (Client_Id, Product, Traject_Id, Cat, Datum, Gereed, Active) values"
        " (9971, 3, 9971, 2, '2024-02-29', 0, 1);");
    ProgramDriver d;
    FirstStart(d);
    const auto february = [] { FOverzichten->FrSelDates1->SetDate(QDate(2024, 2, 1), QDate(2024, 2, 29)); };
    d.Step("the launcher is offered", [] { return FMain && !FMain->BOverzichten->isHidden(); }, [] { FMain->BOverzichten->click(); });
    d.Step("the launcher shows", [] { return FOverzichten && FOverzichten->isVisible(); },
           [&d, february] { RunLauncherNode(d, "UWV re-integratie", "Trajecten omzet", february); });
    ExpectReportPreview(d, {"UWV omzet", "Periode: | van  01-02-2024 t/m 29-02-2024", "Traject: Werkbehoud",
                            "Mol, Sanne | 29-02-2024 | U-9971 | Startfactuur | 244,42", "Totaal: | 244,42"});
    d.Step("back in the launcher, to the planning", [] { return !QApplication::activeModalWidget(); },
           [&d, february] { RunLauncherNode(d, "UWV re-integratie", "Voortgangsraportage planning", february); });
    ExpectReportPreview(d, {"Planning overzicht", "Mol, Sanne | Jan Vries | Werkbehoud | Voortgang | 01-01-2024 | 30-06-2024 | 29-02-2024 | Nee"});
    d.Step("back in the launcher, to the job-coaching turnover", [] { return !QApplication::activeModalWidget(); },
           [&d, february] { RunLauncherNode(d, "UWV jobcoaching", "Trajecten omzet", february); });
    ExpectReportPreview(d, {"UWVJob omzet", "Traject: Plaatsing", "Mol, Sanne | 29-02-2024 | J-9972 | 1st periodefactuur | 122,74"});
    d.Step("back in the launcher", [] { return !QApplication::activeModalWidget(); }, [] { FOverzichten->BNOK->click(); });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
