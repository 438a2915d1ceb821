// The whole program's launcher, the client, care, declaration and project groups: the general
// trajectories' satisfaction with its comments, the OZL indication list of the started
// indications (no period asked), the remaining budget of a client of both OZL and OMD picked in
// the client list, the home towns of all the project participants the user may see, and the
// project logbook of a project picked in the region's list; a cancelled project list starts
// nothing.
#include "app/tests/whole_program_reports.h"

#include "clients/lists/select_client.h"
#include "core/ui/sel_dates.h"
#include "platform/db/query.h"
#include "startup/main_window.h"
#include "trajectories/select_project.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>

namespace {

using namespace wholeprogram;

// Jan Vries's (5) clients in region 1: Lotte with a general trajectory measured on 29 February
// 2024 and a started OZL indication, Kees of both OZL and OMD with an open registration, Mila a
// participant of the current project Buurtkamer with 47 minutes logged.
void LauncherGroupsFixture() {
    // Rows are removed by their own numbers before they are inserted, so the fixture can run again
    // and leaves other clients alone. The periods are set around today, 30 days or a year to each
    // side, so indication and project are current on whichever day the test runs; the logged
    // records stand at 29 February 2024 for the fixed report period.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten where Ident in (9971, 9972, 9973); delete from zin where Client_Id in (9971, 9972);"
        " delete from omd where Client_Id = 9972; delete from alg where Client_Id = 9971; delete from algtraject where Client_Id = 9971;"
        " delete from indhistory where Client_Id in (9971, 9972); delete from weeklogboek where Client_Id = 9972;"
        " delete from ppt where Ident = 971; delete from traject_deeln where Traject_Id = 971; delete from logboek where Source_Id = 971;"
        " delete from ktores where Ident = 971;"
        "insert into clienten (Ident, Regio_Id, Active, pZin, pOMD, pAlg, pPPT, AchterNaam, Roepnaam, Woonplaats, GebDatum) values"
        " (9971, 1, 1, 1, 0, 1, 0, 'Groepen', 'Lotte', 'Assen', '1980-01-01'), (9972, 1, 1, 1, 1, 0, 0, 'Beide', 'Kees', 'Emmen', '1980-01-01'),"
        " (9973, 1, 1, 0, 0, 0, 1, 'Deelnemer', 'Mila', 'Zuidlaren', '1990-01-01');"
        "insert into zin (Client_Id, Status, Verantw1_Id) values (9971, 3, 5), (9972, 3, 5);"
        "insert into omd (Client_Id, Status, Verantw1_Id) values (9972, 3, 5);"
        "insert into alg (Client_Id, Status, Verantw1_Id) values (9971, 3, 5);"
        "insert into ktores (Ident, Nr, Oms) values (971, 1, 'Zeer tevreden');"
        "insert into algtraject (Client_Id, KTO, KTODatum, KTORes_Id, KTOOms) values (9971, 1, '2024-02-29', 971, 'Fijne begeleiding');"
        "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus, ProdCode, Volwassen) values"
        " (9971, 0, curdate() - interval 30 day, curdate() + interval 30 day, 4, '45A07', 1);"
        "insert into weeklogboek (Client_Id, Medw_Id, Product, Ind_Id, Datum, Week, DirecteUren, Gedeclareerd) values"
        " (9972, 5, 6, 0, '2024-02-29', 9, 2.216667, 0);"
        "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id) values (971, 'Buurtkamer', curdate() - interval 1 year, curdate() + interval 1 year, 1);"
        "insert into traject_deeln (Client_Id, Traject_Id, Actief, Verantw1_Id) values (9973, 971, 1, 5);"
        "insert into logboek (Client_Id, Product, Source_Id, Datum, Uren) values (9973, 4, 971, '2024-02-29', 47 / 60);");
}

// Handed to RunLauncherNode as the callback of reports that need a period. The end is the very day
// of the fixture's records, so these reports must count the last day in.
void LauncherGroupsPeriod() { FOverzichten->FrSelDates1->SetDate(QDate(2024, 2, 1), QDate(2024, 2, 29)); }

// One launcher serves six runs: each later step waits until no modal window is left and chooses
// the next node, and the handlers queued after it deal with the pickers and the preview. The order
// of these calls is the order of the script, so a picker's handler stands before the preview it
// leads to.
TEST_F(WholeProgramTest, TheLaunchersClientCareDeclarationAndProjectGroupsPrintTheirReports) {
    LauncherGroupsFixture();
    ProgramDriver d;
    FirstStart(d);
    // isHidden() looks at the button's own flag, so the step also passes while a parent is not yet
    // on screen.
    d.Step("the launcher is offered", [] { return FMain && !FMain->BOverzichten->isHidden(); }, [] { FMain->BOverzichten->click(); });
    d.Step("the launcher shows", [] { return FOverzichten && FOverzichten->isVisible(); }, [&d] {
        RunLauncherNode(d, "Algemeen traject", "Klanttevredenheid", [&d] {
            if (!FOverzichten->pToelichting->isVisible()) d.Fail("the satisfaction offers no choice of comments");
            LauncherGroupsPeriod();
            // This choice brings the line with 'Fijne begeleiding' into the preview expected
            // below.
            FOverzichten->rbToelichtingJa->setChecked(true);
        });
    });
    ExpectReportPreview(d, {"Alg. traject-Klanttevredenheid", "van 01-02-2024 t/m 29-02-2024", "Zeer tevreden",
                            "Groepen, Lotte | 29-02-2024", "Toelichting:  | Fijne begeleiding"});

    d.Step("back in the launcher, to the started indications", [] { return !QApplication::activeModalWidget(); }, [&d] {
        // The filter is set before the node is run. findText gives -1 for a missing text, which
        // would clear the choice, and the title expected below would then not match.
        FOverzichten->cbFilter->setCurrentIndex(FOverzichten->cbFilter->findText("Is gestart"));
        RunLauncherNode(d, "WMO/JW Ondersteuning Zelfstandig Leven (OZL)", "Indicaties", [&d] {
            // No period is set in this run, as the panel for it must be out of sight.
            if (FOverzichten->pDatumVanTot->isVisible()) d.Fail("\"Is gestart\" asks for a period");
            if (!FOverzichten->pIndicatie->isVisible()) d.Fail("no status filter shown");
        });
    });
    ExpectReportPreview(d, {"OZL indicatielijst (Is gestart)", "Groepen, Lotte"});

    d.Step("back in the launcher, to one client's budget", [] { return !QApplication::activeModalWidget(); }, [&d] {
        RunLauncherNode(d, "WMO/JW declaraties", "Tegoed lijst per cliënt", LauncherGroupsPeriod);
    });
    d.OnWindow("TFSelectClient", [&d](QWidget& w) {
        // The cast is to a reference, so a window of another type throws.
        auto& pick = dynamic_cast<TFSelectClient&>(w);
        // Locate does two things: it tells whether the client is listed, and it makes that row the
        // current one for BOK to take.
        if (!pick.QClients->Locate("Ident", 9972)) d.Fail("the client of both OZL and OMD is not offered");
        ProgramDriver::Click(w, "BOK");
    });
    // 2.216667 hours times 60 is 133 minutes, printed as 02:13.
    ExpectReportPreview(d, {"Beide, Kees", "29-02-2024", "02:13"});

    d.Step("back in the launcher, to the participants' home towns", [] { return !QApplication::activeModalWidget(); }, [&d] {
        RunLauncherNode(d, "Projecten", "Cliënten (woonplaats)", [&d] {
            if (FOverzichten->PClientFilter->isVisible()) d.Fail("the project group shows its client filter");
        });
    });
    ExpectReportPreview(d, {"Project client woonplaats overzicht", "Deelnemer, Mila | Zuidlaren", "Buurtkamer"});

    d.Step("back in the launcher, to a project's logbook", [] { return !QApplication::activeModalWidget(); }, [&d] {
        RunLauncherNode(d, "Projecten", "Logboek project", LauncherGroupsPeriod);
    });
    d.OnWindow("FSelectProject", [&d](QWidget& w) {
        auto& pick = dynamic_cast<TFSelectProject&>(w);
        if (!pick.Q->Locate("Ident", 971)) d.Fail("the current project is not offered");
        ProgramDriver::Click(w, "BOK");
    });
    // This report prints hours as a decimal with a comma: 47 / 60 = 0.7833 becomes 0,78, where the
    // budget list above used hours and minutes.
    ExpectReportPreview(d, {"Project-Buurtkamer", "Periode: 01-02-2024 t/m 29-02-2024", "Deelnemer, Mila", "0,78"});

    // No callback and no expected preview here, because the run ends in the picker.
    d.Step("back in the launcher, the project list cancelled", [] { return !QApplication::activeModalWidget(); }, [&d] {
        RunLauncherNode(d, "Projecten", "Logboek project (met tekst)");
    });
    d.OnWindow("FSelectProject", [](QWidget& w) { ProgramDriver::Click(w, "BNOK"); });
    // With no picker or preview left, the launcher must still be on screen; closing it with BNOK
    // clears the way for stopping the program.
    d.Step("nothing starts", [] { return !QApplication::activeModalWidget() && FOverzichten->isVisible(); }, [] { FOverzichten->BNOK->click(); });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
