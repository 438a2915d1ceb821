// The whole program, the daily run's checks: after the login the run finds an OZL indication that
// ended last week, sets the end of care of the service with its history line and client alert,
// and the responsible reads the note on the notes tab.
#include "app/tests/whole_program_fixture.h"

#include "notifications/daily/fr_meldingen.h"
#include "notifications/daily/notes_check.h"
#include "platform/ui/tab_pager.h"

namespace {

using namespace wholeprogram;

TFrMeldingen* ChecksNotesFrame() { return FMain ? FMain->findChild<TFrMeldingen*>() : nullptr; }
QWidget* ChecksNotesTab() { return FMain ? FMain->findChild<QWidget*>("TabMeldingen") : nullptr; }

// The role sees the notes tab and the notes list; the daily run is due (yesterday's was the last,
// no other workstation is running it).
const char* const kNotesSeenAndRunDue =
    "insert into rechten (Ident, Oms) values (2, 'Tab meldingen'), (3, 'Meldingenlijst');"
    "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 2), (3, 3);"
    "update syspar set CheckNoteDate = curdate() - interval 1 day, CheckNoteStart = utc_timestamp() - interval 1 hour;";

// After the login the daily run ends and the notes tab counts its note; the notes list shows the
// note of category cat (what), whose text starts with start; then the program is stopped.
void ExpectTheRunsNote(ProgramDriver& d, int cat, const QString& what, const QString& start) {
    d.Step("the run has ended and the tab counts the new note",
           [] {
               return FNotesCheck && FNotesCheck->Current() && FNotesCheck->IsStopped() && ChecksNotesTab() &&
                      FMain->PageControl1->Badge(ChecksNotesTab()) >= 1;
           },
           [&d] { ClickMainTab(d, "TabMeldingen", "the notes tab"); });
    d.Step("the notes list shows " + what,
           [cat] { return ChecksNotesFrame() && ChecksNotesFrame()->Active() && ChecksNotesFrame()->QOwnNotes->Locate("Cat", cat); },
           [&d, start] {
               const QString text = ChecksNotesFrame()->QOwnNotes->FieldByName("Beschrijving").AsString();
               if (!text.startsWith(start)) d.Fail("the note reads " + text);
               ProgramDriver::Click(*FMain, "BStop");
           });
}

TEST_F(WholeProgramTest, TheDailyRunSetsTheEndOfCareOfAnEndedIndicationAndTellsTheResponsible) {
    coretest::Databases::Get().customer->Exec(QString(kNotesSeenAndRunDue) +
        "delete from clienten; delete from zin; delete from indhistory; delete from notes; delete from alerts;"
        "delete from clienthistory;"
        // The end of an OZL indication, for the client's own responsibles, with a dossier alert.
        "insert into meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms, Alarm) values"
        " (9917, 17, 2, 0, 99, 'Einde indicatie OZL', 1);"
        "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) values (3, 9917, 1);"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin) values (601, 'Lotte', 'Smit', 1, 1);"
        "insert into zin (Ident, Client_Id, Status, Verantw1_Id) values (701, 601, 3, 5);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, twStatus) values"
        " (801, 601, 0, curdate() - interval 1 year, curdate() - interval 7 day, 4);");
    ProgramDriver d;
    FirstStart(d);
    ExpectTheRunsNote(d, 17, "the end of the indication",
                      "Einde indicatie: De WMO/JW-OZL-indicatie van client Lotte Smit is afgelopen op ");
    RunScript(d);
    EXPECT_EQ(Count("zin", "Ident = 701 and Uitzorg = 1 and UitzorgDate = curdate() - interval 7 day and Status = 3"), 1);
    EXPECT_EQ(Count("clienthistory", "Client_Id = 601 and Omschrijving like 'Uit-Zorg: OZL indicatie%'"), 1);
    EXPECT_EQ(Count("alerts", "Product = 0 and Traject_Id = 801 and Source_Id = 601 and Cat = 17"), 1);
    EXPECT_EQ(Count("syspar", "CheckNoteDate = curdate()"), 1);
}

// A general trajectory whose period begins today is started by the run, and its responsible
// reads the start on the notes tab.
TEST_F(WholeProgramTest, TheDailyRunStartsAGeneralTrajectoryWhosePeriodBeginsToday) {
    coretest::Databases::Get().customer->Exec(QString(kNotesSeenAndRunDue) +
        "delete from clienten; delete from alg; delete from algtraject; delete from notes; delete from alerts;"
        "delete from clienthistory;"
        "insert into meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms, Alarm) values"
        " (9983, 83, 2, 11, 98, 'Start algemeen traject', 0);"
        "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) values (3, 9983, 1);"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pAlg) values (602, 'Bas', 'Mulder', 1, 1);"
        "insert into alg (Ident, Client_Id, Status, Verantw1_Id) values (702, 602, 1, 5);"
        "insert into algtraject (Ident, Client_Id, Status, BeginDate, EndDate, WeekBudget) values"
        " (802, 602, 1, curdate(), curdate() + interval 3 month, 7.333333);");
    ProgramDriver d;
    FirstStart(d);
    ExpectTheRunsNote(d, 83, "the start of the trajectory", "Start traject: Het Traject van client Bas Mulder is gestart op ");
    RunScript(d);
    EXPECT_EQ(Count("algtraject", "Ident = 802 and Status = 3"), 1);
    EXPECT_EQ(Count("alg", "Ident = 702 and Status = 3"), 1);
    EXPECT_EQ(Count("clienthistory", "Client_Id = 602 and Cat = 7"), 1);
}

}  // namespace
