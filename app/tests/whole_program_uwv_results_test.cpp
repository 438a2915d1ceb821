// The whole program, UWV results: the launcher's "UWV re-integratie" group prints the success
// percentages of the trajectories whose decision ends in the chosen period, their bonuses, the
// rejected trajectories, the job-coaching punch cards, and the client
// satisfaction of the re-integration service with its comments when "Ja" is chosen.
#include "app/tests/whole_program_reports.h"

#include "core/ui/sel_dates.h"
#include "startup/main_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>

namespace {

using namespace wholeprogram;

// The rows serve five reports in one run of the program and are told apart by the fields they fill
// in, such as BeschikkingEind for the percentages, BonusDate for the bonuses and KTODatum for the
// satisfaction. The dates that must be found are 29 February 2024, the last day of the chosen
// period, so the test also proves that the end date belongs to the period.
TEST_F(WholeProgramTest, TheLaunchersUwvGroupPrintsTheSuccessPercentagesAndTheSatisfaction) {
    // Jan Vries's own UWV client with two work trajectories ending on 29 February 2024, one of
    // them successful, and one ending the day after.
    coretest::Databases::Get().customer->Exec(
        "delete from uwvtraject where Client_Id = 9961; delete from uwv where Client_Id = 9961; delete from clienten where Ident = 9961;"
        "insert into clienten (Ident, Regio_Id, Active, pUWV, AchterNaam, Roepnaam) values (9961, 1, 1, 1, 'Mol', 'Sanne');"
        "insert into uwv (Client_Id, Status, Verantw1_Id) values (9961, 3, 5);"
        "insert into uwvtraject (Client_Id, Traject, Beschikking, BeschikkingEind, Succes) values"
        " (9961, 0, 1, '2024-02-29', 0), (9961, 0, 1, '2024-02-29', 1), (9961, 0, 1, '2024-03-01', 1);"
        "delete from ktores where Ident = 961; insert into ktores (Ident, Nr, Oms) values (961, 1, 'Zeer tevreden');"
        "insert into uwvtraject (Client_Id, Traject, Bonus, BonusDate, BonusFact, BonusFactNr, BonusFactBedrag) values"
        " (9961, 1, 1, '2024-02-29', 1, 'B-961', 1234.5);"
        "insert into uwvtraject (Client_Id, Traject, Status, IntakeDate, AfgewDate, AfgewReden) values"
        " (9961, 2, 2, '2024-02-29', '2024-03-01', 'Geen indicatie');"
        "delete from uwvjob where Client_Id = 9961; delete from uwvjobtraject where Client_Id = 9961;"
        "insert into uwvjob (Client_Id, Status, Verantw1_Id) values (9961, 3, 5);"
        "insert into uwvjobtraject (Client_Id, Strippenkaart, StripDate, Factuur3, Factuur3Nr) values (9961, 1, '2024-02-29', 0, 'S-1');"
        "insert into uwvtraject (Client_Id, KTO, KTODatum, KTORes_Id, KTOOms) values (9961, 1, '2024-02-29', 961, 'Fijne begeleiding');");
    ProgramDriver d;
    FirstStart(d);
    d.Step("the launcher is offered", [] { return FMain && !FMain->BOverzichten->isHidden(); }, [] { FMain->BOverzichten->click(); });
    d.Step("the launcher shows", [] { return FOverzichten && FOverzichten->isVisible(); }, [&d] {
        RunLauncherNode(d, "UWV re-integratie", "Trajecten met succes percentages",
                        [] { FOverzichten->FrSelDates1->SetDate(QDate(2024, 2, 1), QDate(2024, 2, 29)); });
    });
    // Two trajectories end within the period and one of them succeeded, so 1 of 2 gives 50,0%. If
    // the one of 1 March were counted, the line would begin with 3 trajectories.
    ExpectReportPreview(d, {"UWV trajecten succes percentages", "Periode: | van 01-02-2024 t/m 29-02-2024",
                            "Naar werk | 2 | 1 | (50,0%) | 0 | (0,0%) | 1 | (50,0%) | 1 | (50,0%) | 0 | (0,0%)"});
    // The launcher stays open between the reports, so the next one can be run as soon as the modal
    // preview has closed. The period is set again for each report.
    d.Step("back in the launcher, to the bonuses", [] { return !QApplication::activeModalWidget(); }, [&d] {
        RunLauncherNode(d, "UWV re-integratie", "Trajecten bonus",
                        [] { FOverzichten->FrSelDates1->SetDate(QDate(2024, 2, 1), QDate(2024, 2, 29)); });
    });
    // Traject 1 is printed as "WerkFit maken", and the amount 1234.5 as 1.234,50.
    ExpectReportPreview(d, {"UWV bonus overzicht", "Mol, Sanne | WerkFit maken | 29-02-2024 | -- | B-961 | 1.234,50"});
    d.Step("back in the launcher, to the rejected trajectories", [] { return !QApplication::activeModalWidget(); }, [&d] {
        RunLauncherNode(d, "UWV re-integratie", "Trajecten \"Afgewezen\"",
                        [] { FOverzichten->FrSelDates1->SetDate(QDate(2024, 2, 1), QDate(2024, 2, 29)); });
    });
    // The intake is on 29 February but the rejection on 1 March, outside the period. The
    // trajectory must be listed all the same, so the intake date decides and not AfgewDate.
    ExpectReportPreview(d, {"UWV Re-integratie afgewezen trajecten", "Mol, Sanne | 29-02-2024 | Jan Vries | Interventie",
                            "Datum afwijzing: | 01-03-2024", "Reden afwijzing: | Geen indicatie"});
    d.Step("back in the launcher, to the punch cards", [] { return !QApplication::activeModalWidget(); }, [&d] {
        // This report stands in another group of the launcher and draws on the uwvjobtraject row
        // instead of uwvtraject.
        RunLauncherNode(d, "UWV jobcoaching", "Trajecten strippenkaart",
                        [] { FOverzichten->FrSelDates1->SetDate(QDate(2024, 2, 1), QDate(2024, 2, 29)); });
    });
    // The inserted row gives no decision dates, and the expected line has nothing after "t/m".
    ExpectReportPreview(d, {"UWVJob strippenkaart overzicht", "Mol, Sanne | 29-02-2024 | t/m  | ---"});
    d.Step("back in the launcher, to the satisfaction", [] { return !QApplication::activeModalWidget(); }, [&d] {
        RunLauncherNode(d, "UWV re-integratie", "klanttevredenheid", [&d] {
            // The panel is checked before the choice is made, because a setting on a hidden panel
            // would not be one that a user can make.
            if (!FOverzichten->pToelichting->isVisible()) d.Fail("the satisfaction offers no choice of comments");
            FOverzichten->FrSelDates1->SetDate(QDate(2024, 2, 1), QDate(2024, 2, 29));
            FOverzichten->rbToelichtingJa->setChecked(true);
        });
    });
    // "Zeer tevreden" is the Oms of ktores row 961, reached through KTORes_Id, while the comment
    // itself comes from KTOOms.
    ExpectReportPreview(d, {"UWV re-int-Klanttevredenheid", "Zeer tevreden", "1 | Mol, Sanne | 29-02-2024", "Toelichting:  | Fijne begeleiding"});
    d.Step("back in the launcher", [] { return !QApplication::activeModalWidget(); }, [] { FOverzichten->BNOK->click(); });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
