// The whole program, the service overviews: the contract list's menu opens "Zorgcontract
// overzichten", whose indication list on today previews the listed client; the job-coaching
// list's "Cliënten overzichten" closes on "Annuleren" without a report; the general-trajectory
// list's "Traject overzichten" previews the work in progress.
#include "app/tests/whole_program_reports.h"

#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "core/ui/sel_dates.h"
#include "reports/clients/con_job_layout.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// One client has all three services, so the same person is listed under products 1, 2 and 7. Each
// chooser must be closed before the next list's menu is opened, which the waiting steps in between
// see to. The checks are made inside the script, so nothing is left to count after RunScript.
TEST_F(WholeProgramTest, TheServiceListsOpenTheirOverviewChoosersAndPreviewTheChosenReport) {
    // The contract indication and the trajectory run from 2020 to the end of 2099, so both cover
    // today. The logged hours lie in March 2021, inside the period chosen later for the work in
    // progress.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from pgb; delete from job; delete from alg; delete from indhistory;"
        " delete from algtraject; delete from alg_factplan; delete from logboek;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pPGB, pJob, pAlg, Active, Woonplaats) values"
        " (811, 'Sanne', 'Mulder', 1, 1, 1, 1, 1, 'Assen');"
        "insert into pgb (Client_Id, Verantw1_Id, Status) values (811, 5, 3);"
        "insert into job (Client_Id, Verantw1_Id, Status) values (811, 5, 3);"
        "insert into alg (Client_Id, Verantw1_Id, Status) values (811, 5, 3);"
        "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, ProdCode, Ondersteuning, BudgetUren, UurTarief) values"
        " (811, 1, '2020-01-01', '2099-12-31', 'C01', 'Begeleiding thuis', 7.333333, 33.33);"
        "insert into algtraject (Ident, Client_Id, BeginDate, EndDate, TrajectType, Tarief) values"
        " (8110, 811, '2020-01-01', '2099-12-31', 1, 80);"
        "insert into logboek (Client_Id, Product, Source_Id, Datum, Uren) values (811, 7, 8110, '2021-03-28', 10);");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabDiensten", "the services tab");
    OpenServiceListItem(d, 1, "Zorgcontractoverzichten1", "Zorgcontract overzichten");
    d.OnWindow("TFConLayout", [&d](QWidget& w) {
        // The cast to a reference throws when the window is of another class, so a wrong chooser
        // can't pass unnoticed.
        auto& layout = dynamic_cast<TFConLayout&>(w);
        if (w.windowTitle() != "Zorgcontract overzichten") d.Fail("wrong caption " + w.windowTitle());
        // The script confirms without choosing, so the indication list must be the preset choice.
        if (layout.ItemIndex() != TFConLayout::IndActueel) d.Fail("the indication list is not the first choice");
        ProgramDriver::Click(w, "BOK");
    });
    // The first text stops before the date because that is the day of the run. The amount uses the
    // unrounded hours: 7.333333 x 33.33 = 244.42, while the 7,33 shown in the row would give
    // 244.31.
    ExpectReportPreview(d, {"Contract Indicatielijst (Peildatum: ", "Mulder, Sanne | Assen | Contract Actief",
                            "01-01-2020 | 31-12-2099 | C01 | Begeleiding thuis | 7,33 | 244,42"});
    // Has no action of its own; it holds the script until the modal windows are gone and the list
    // can take a menu again.
    d.Step("back on the contract list", [] { return !QApplication::activeModalWidget() && ServiceList(1)->isVisible(); }, [] {});
    OpenServiceListItem(d, 2, "Clientenoverzichten1", "Cliënten overzichten");
    d.OnWindow("TFJobLayout", [](QWidget& w) { ProgramDriver::Click(w, "BNOK"); });
    d.Step("the job-coaching chooser closed without a report", [] { return !QApplication::activeModalWidget(); }, [] {});
    OpenServiceListItem(d, 7, "Trajectoverzichten1", "Traject overzichten");
    d.OnWindow("TFAlgLayout", [&d](QWidget& w) {
        auto& layout = dynamic_cast<TFAlgLayout&>(w);
        // The choice is clicked by its id in the button group, as a user would do, so the form
        // reacts to it. The check on gbDates below depends on that reaction.
        layout.Items->button(TFAlgLayout::OHW)->click();
        // March 2021 includes the hours of the 28th.
        layout.FrSelDates1->SetDate(QDate(2021, 3, 1), QDate(2021, 3, 31));
        if (!layout.gbDates->isVisible()) d.Fail("no period for the work in progress");
        ProgramDriver::Click(w, "BOK");
    });
    // 10 hours at the trajectory's rate of 80 make 800,00, and the total is the same because this
    // is the one logged line.
    ExpectReportPreview(d, {"Algemeen traject OHW overzicht", "Mulder, Sanne |", "| 10,00 | --- | 800,00", "Totaal: | 800,00"});
    d.Step("back on the general-trajectory list", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
}

}  // namespace
