// The whole program: the administrator opens the employers tab, adds an employer through the
// list's menu, opens its action log from the same menu, registers a line of 1:30 there and closes
// the log; then the employer's sales trajectories tab lists the bakery's trajectory.
#include "app/tests/whole_program_fixture.h"

#include "core/ui/fr_edit_time.h"
#include "trajectories/edit_logging_act.h"
#include "trajectories/relations/fr_relaties.h"
#include "trajectories/relations/logboek_act.h"
#include "trajectories/relations/relation_pages.h"
#include "trajectories/relations/verkoop_traject.h"

#include "platform/ui/tab_pager.h"

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// Starts from one employer with one sales trajectory and an empty action log, and gives role 3 the
// right to employers. There is no TearDown, so the rows stay in the customer database; tests that
// count in these tables empty them first.
class WholeProgramRelationsTest : public WholeProgramTest {
protected:
    void SetUp() override {
        WholeProgramTest::SetUp();
        // Without this check the statements below would run even after the base fixture had
        // skipped or failed.
        if (IsSkipped() || HasFatalFailure()) return;
        coretest::Databases::Get().customer->Exec(
            "delete from werkgevers; delete from actlog; delete from wgtraject;"
            "insert into werkgevers (Ident, Naam, Woonplaats, Active) values (1, 'Bakkerij De Korenaar', 'Groningen', 1);"
            "insert into wgtraject (Ident, Wg_Id, TrajectType, Datum, Oms) values (1, 1, 0, '2025-09-01', "
            "'Leerwerkplekken bakkerij');"
            "insert ignore into rechten (Ident, Oms) values (5, 'Werkgevers');"
            "insert ignore into rol_rechten (Rol_Id, Rechten_Id) values (3, 5);");
    }
};

// Gives null until the main window and its employers page exist, so the first step can poll it.
// Later steps use the result unchecked because that step has passed.
TFrWgPage* WgPage() { return FMain ? FMain->findChild<TFrWgPage*>() : nullptr; }

// The log opens for the current row of the employers list, so the script hangs on the new employer
// becoming current after the editor closes. The log's caption and the final query on actlog both
// confirm that the hours went to that employer and not to the bakery.
TEST_F(WholeProgramRelationsTest, AddAnEmployerAndRegisterHoursInItsLog) {
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabWerkgevers", "the employers tab");
    d.Step("the employers are listed",
           [] { return WgPage() && WgPage()->FrWerkgevers1->isVisible() && WgPage()->FrWerkgevers1->QWerkg->Active(); },
           [&] {
               TFrWerkgevers* list = WgPage()->FrWerkgevers1;
               // Makes sure the list starts with the seeded bakery alone, so that the later check
               // on the current name can't be met by an older row.
               if (list->QWerkg->RecordCount() != 1) d.Fail("the bakery is not the only employer listed");
               OpenGridMenu(list->DBGrid1, list->PopupMenu1);
           });
    d.Step("the list menu shows", [] { return WgPage()->FrWerkgevers1->PopupMenu1->isVisible(); }, [&] {
        TFrWerkgevers* list = WgPage()->FrWerkgevers1;
        if (!ClickItem(list->PopupMenu1, list->ActAdd)) d.Fail("\"Werkgever toevoegen\" not offered");
    });
    d.OnWindow("TFEditWerkg", [](QWidget& w) {
        ProgramDriver::Type(w, "ENaam", "Hoveniersbedrijf Groen");
        ProgramDriver::Type(w, "EWoonplaats", "Assen");
        ProgramDriver::Click(w, "BOK");
    });
    d.Step("the new employer is current",
           [] {
               // Both conditions are needed: the editor must be gone before the grid can take the
               // next menu, and the new row must be current because "Logboek" works on the current
               // row.
               return !QApplication::activeModalWidget() &&
                      WgPage()->FrWerkgevers1->QWerkg->FieldByName("Naam").AsString() == "Hoveniersbedrijf Groen";
           },
           [] {
               TFrWerkgevers* list = WgPage()->FrWerkgevers1;
               OpenGridMenu(list->DBGrid1, list->PopupMenu1);
           });
    d.Step("the list menu shows again", [] { return WgPage()->FrWerkgevers1->PopupMenu1->isVisible(); }, [&] {
        TFrWerkgevers* list = WgPage()->FrWerkgevers1;
        if (!ClickItem(list->PopupMenu1, list->ActLogboek)) d.Fail("\"Logboek\" not offered");
    });
    d.OnWindow("TFLogboek_Act", [&](QWidget& w) {
        // The caption holds the employer's name and so shows whose log was opened.
        if (w.windowTitle() != "Logboek Hoveniersbedrijf Groen") d.Fail("log caption: " + w.windowTitle());
        OpenGridMenu(FLogboek_Act->FrLogboek_Act1->DBGrid1, FLogboek_Act->FrLogboek_Act1->PopupLog);
    });
    d.Step("the log menu shows", [] { return FLogboek_Act->FrLogboek_Act1->PopupLog->isVisible(); }, [&] {
        TFrLogboek_Act* log = FLogboek_Act->FrLogboek_Act1;
        if (!ClickItem(log->PopupLog, log->ActAdd)) d.Fail("\"Logboek item toevoegen\" not offered");
    });
    d.OnWindow("TFEditLogging_Act", [](QWidget& w) {
        ProgramDriver::Type(w, "EOmschrijving", "Kennismakingsgesprek");
        // The time is set on the control as a number of hours, not typed: 1.5 stands for 1:30, the
        // form in which the list shows it later.
        FEditLogging_Act->eUren->SetTime(1.5);
        ProgramDriver::Click(w, "BOK");
    });
    // The log window is on top again once the line's editor has closed. Its list must already hold
    // the new line without being reopened.
    d.OnWindow("TFLogboek_Act", [&](QWidget& w) {
        TFrLogboek_Act* log = FLogboek_Act->FrLogboek_Act1;
        // The log began empty, so one record is the new line. UrenStr is the hours as text and is
        // trimmed before the comparison, so padding around it doesn't matter.
        if (log->QLog->RecordCount() != 1 || log->QLog->FieldByName("UrenStr").AsString().trimmed() != "1:30")
            d.Fail("the new line is not listed with 1:30");
        ProgramDriver::Click(w, "BSluiten");
    });
    // Changing the page is what should open the trajectories' queries and close the employers'
    // query; the next step checks both.
    d.Step("back on the employers tab", [] { return !QApplication::activeModalWidget(); },
           [] { WgPage()->PageControl1->SetCurrentPage(WgPage()->TabTrajecten); });
    d.Step("the sales trajectories are listed", [] { return WgPage()->FrWgTraject1->QRel->Active(); }, [&] {
        // A page that is left must close its query, so the employers list may not still be active
        // here.
        if (WgPage()->FrWerkgevers1->QWerkg->Active()) d.Fail("the employers list stayed open");
        if (WgPage()->FrWgTraject1->QTraject->FieldByName("Oms").AsString() != "Leerwerkplekken bakkerij")
            d.Fail("the bakery's trajectory is not shown");
        // Ends the program, and with it the script, from the main window.
        ProgramDriver::Click(*FMain, "BStop");
    });

    RunScript(d);
    EXPECT_EQ(Count("werkgevers", "Naam='Hoveniersbedrijf Groen' and Woonplaats='Assen' and Active=1"), 1);
    // The subquery finds the number the database gave the new employer. It must yield a single
    // row, which holds because SetUp emptied werkgevers and the name is added once.
    EXPECT_EQ(Count("actlog", "LogType=0 and Omschrijving='Kennismakingsgesprek' and Uren=1.5 and Source_Id="
                              "(select Ident from werkgevers where Naam='Hoveniersbedrijf Groen')"),
              1);
}

}  // namespace
