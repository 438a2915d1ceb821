// The whole program, notes: after the login the daily background run starts a substitution
// during approved leave and tells the substitute; the notes tab counts the new notes, and three
// of them are marked done at once from the list's menu.
#include "app/tests/whole_program_fixture.h"

#include "notifications/daily/fr_meldingen.h"
#include "notifications/daily/notes_check.h"
#include "platform/ui/tab_pager.h"

#include <QItemSelectionModel>

namespace {

using namespace wholeprogram;

TFrMeldingen* NotesFrame() { return FMain ? FMain->findChild<TFrMeldingen*>() : nullptr; }
QWidget* NotesTab() { return FMain ? FMain->findChild<QWidget*>("TabMeldingen") : nullptr; }

TEST_F(WholeProgramTest, TheDailyRunWritesANoteAndTheNotesTabMarksThreeDone) {
    // Piet is on approved leave this week; Jan is his preset substitute for client 601.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from zin; delete from notes; delete from vakantie; delete from clienthistory;"
        // The notes tab and the notes of every employee.
        "insert into rechten (Ident, Oms) values (2, 'Tab meldingen'), (3, 'Meldingenlijst');"
        "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 2), (3, 3);"
        "update syspar set CheckNoteDate = curdate() - interval 1 day, CheckNoteStart = utc_timestamp() - interval 1 hour;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin) values (601, 'Lotte', 'Smit', 1, 1);"
        "insert into zin (Client_Id, Verantw1_Id, vvPreset, vvAfspraak) values (601, 6, 5, 'Zie het plan');"
        "insert into vakantie (Medw_Id, BeginDatum, EindDatum, Akkoord) values (6, curdate(), curdate() + interval 4 day, 2);"
        "insert into notes (Ident, Groep, Type, Cat, OwnerId, ClientId, Datum, Beschrijving, State) values"
        " (1, 0, 0, 1, 5, 601, curdate(), 'Indicatie loopt af', 0), (2, 0, 1, 1, 5, 0, curdate(), 'Nieuwe versie', 0),"
        " (3, 3, 0, 2, 5, 0, curdate() - interval 1 day, 'UWV rapportage', 0), (4, 9, 1, 3, 5, 0, curdate(), 'Oud', 2);");
    auto clickTab = [](ui::TabPager* pager, QWidget* tab) {
        const int index = pager->indexOf(tab);
        QTest::mouseClick(pager->tabBar(), Qt::LeftButton, {}, pager->tabBar()->tabRect(index).center());
    };
    ProgramDriver d;
    FirstStart(d);
    // The run ends unseen; the tab's number follows it: three new notes and the substitute's.
    d.Step("the run has ended and the tab counts four new notes",
           [] {
               return FNotesCheck && FNotesCheck->Current() && FNotesCheck->IsStopped() && NotesTab() &&
                      FMain->PageControl1->Badge(NotesTab()) == 4;
           },
           [&] { clickTab(FMain->PageControl1, NotesTab()); });
    d.Step("the notes list shows the four new and the done note",
           [] { return NotesFrame() && NotesFrame()->Active() && NotesFrame()->QOwnNotes->RecordCount() == 5; },
           [&] {
               TFrMeldingen* f = NotesFrame();
               if (f->QOwnNotes->Locate("Cat", 134) &&
                   !f->QOwnNotes->FieldByName("Beschrijving").AsString().startsWith("Vervanging: Je bent vervanger van Piet Bakker"))
                   d.Fail("the substitute's note reads " + f->QOwnNotes->FieldByName("Beschrijving").AsString());
               OpenGridMenu(f->NotesGrid, f->NotesMenu);
           });
    d.Step("the notes menu shows", [] { return NotesFrame()->NotesMenu->isVisible(); },
           [&] {
               // The first three rows, as Ctrl-clicks would select them.
               ui::DBGrid* grid = NotesFrame()->NotesGrid;
               grid->clearSelection();
               for (int r = 0; r < 3; ++r)
                   grid->selectionModel()->select(grid->model()->index(r, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
               if (!ClickItem(NotesFrame()->NotesMenu, NotesFrame()->ActGedaan)) d.Fail("\"Al gedaan\" not offered");
           });
    d.Step("three notes are done and the tab counts one", [] { return FMain->PageControl1->Badge(NotesTab()) == 1; },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    EXPECT_EQ(Count("notes", "OwnerId = 5 and State = 2"), 4);
    EXPECT_EQ(Count("notes", "OwnerId = 5 and State = 0"), 1);
    EXPECT_EQ(Count("zin", "Client_Id = 601 and Vervanger = 5"), 1);
    EXPECT_EQ(Count("clienthistory", "Client_Id = 601 and Opmerking = 'Opmerking voor vervanger:\\rZie het plan'"), 1);
    EXPECT_EQ(Count("syspar", "CheckNoteDate = curdate()"), 1);
}

}  // namespace
