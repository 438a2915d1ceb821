// The whole program, group registrations: the OZL list's menu registers one contact for two
// clients at once ("Urenregistratie voor meerdere cliënten") and opens the activity week grid on
// its clients, whose planned Monday registers into the journal; the hours calendar's insert menu
// reaches the same grid through the service picker.
#include "app/tests/whole_program_fixture.h"

#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/fr_diensten.h"
#include "clients/lists/select_client.h"
#include "core/ui/fr_edit_time.h"
#include "core/ui/sel_dienst.h"
#include "hours/fr_medw_uren.h"
#include "hours/multi_client_log.h"
#include "platform/ui/planner.h"
#include "platform/ui/tab_pager.h"
#include "tasks/week_reg_dd.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>

namespace {

using namespace wholeprogram;

// Null while the main window or the services frame does not exist, which lets conditions poll it
// from the start.
TFrDiensten* WholeProgramGroupregTestTab() { return FMain ? FMain->findChild<TFrDiensten*>() : nullptr; }
TFrDienstClienten* OZL() { return WholeProgramGroupregTestTab() ? WholeProgramGroupregTestTab()->List(0) : nullptr; }
// Finds a menu action by its object name, not by the text the user sees. The result can be null.
QAction* Item(const char* name) { return OZL() ? OZL()->PopupMenu->findChild<QAction*>(name) : nullptr; }
// Searches inside TabUrenReg instead of the whole main window, so a calendar frame elsewhere in it
// is not picked up by mistake.
TFrMedwUrenReg* WholeProgramGroupregTestCalendar() {
    QWidget* tab = FMain ? FMain->findChild<QWidget*>("TabUrenReg") : nullptr;
    return tab ? tab->findChild<TFrMedwUrenReg*>() : nullptr;
}
// Takes the Monday from the grid's own function, so that the seeded activity falls in the week the
// grid shows.
QDate GridMonday() { return TFWeekRegDD::StartMonday(QDate::currentDate()); }
bool GridShown() { return FWeekRegDD && FWeekRegDD->isVisible(); }
// Gives an empty text while the grid is hidden or the row does not exist, so conditions can
// compare it without checks. The day is not checked and must be a valid index; 0 is Monday.
QString Cell(int row, int day) {
    return GridShown() && row < int(FWeekRegDD->TPlanItems.size()) ? FWeekRegDD->TPlanItems[size_t(row)].Cell[day].Cel
                                                                    : QString();
}

TEST_F(WholeProgramTest, TheOZLListRegistersSeveralClientsAndTheirPlannedWeek) {
    const QString monday = GridMonday().toString(Qt::ISODate);
    // Both clients have a service, but 731 alone has a planned activity, from 09:00 to 12:30.
    // Those three and a half hours come back as 03:30 in the grid and as 3.5 in the journal.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from indhistory; delete from alerts;"
        " delete from weeklogboek; delete from logboek; delete from actafw; delete from activiteiten;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, Active, pZin) values (731, 'Anouk', 'Berg', 1, 1, 1),"
        " (732, 'Bram', 'Claassen', 1, 1, 1);"
        "insert into zin (Client_Id, Verantw1_Id, Status) values (731, 5, 3), (732, 5, 3);"
        "insert into activiteiten (Ident, Oms) values (41, 'Koken');"
        "insert into actafw (Client_Id, Product, Datum, BeginTime, EndTime, Aanwezig, Act_Id) values (731, 0, '" +
        monday + "', '09:00', '12:30', 1, 41);");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabDiensten", "the services tab");
    d.Step("the OZL list shows its two clients", [] { return OZL() && OZL()->Active() && OZL()->QClients->RecordCount() == 2; },
           [] { OpenGridMenu(OZL()->DBGrid1, OZL()->PopupMenu); });
    d.Step("the list's menu shows", [] { return OZL()->PopupMenu->isVisible(); },
           [&d] {
               if (!ClickItem(OZL()->PopupMenu, Item("Urenregistratievoormeerdereclinten1"))) d.Fail("no several-clients item");
           });
    // Two windows on top of each other: BSelect in the first opens the client picker, which the
    // next handler fills in and closes.
    d.OnWindow("TFMultiClientLog", [](QWidget& w) { ProgramDriver::Click(w, "BSelect"); });
    d.OnWindow("TFSelectClient", [](QWidget& w) {
        auto& s = dynamic_cast<TFSelectClient&>(w);
        s.SetTick(731, true);
        s.SetTick(732, true);
        ProgramDriver::Click(w, "BOK");
    });
    // Besides the two clients, the registration window must be on top again, otherwise the click
    // on BOK could come while the picker is still open.
    d.Step("two clients are chosen",
           [] { return FMultiClientLog && FMultiClientLog->clList.size() == 2 && ProgramDriver::TopWindow() == FMultiClientLog; },
           [] {
               // One hour is entered for two clients. The next step expects DirecteUren=0.5 in
               // both rows, so the time is divided between them.
               FMultiClientLog->EDirect->SetTime(1);
               ProgramDriver::Click(*FMultiClientLog, "BOK");
           });
    d.OnMessage(TFMultiClientLog::Done);
    d.Step("the rows are written", [] { return Count("weeklogboek", "DirecteUren=0.5 and Type=0") == 2; },
           [] { OpenGridMenu(OZL()->DBGrid1, OZL()->PopupMenu); });
    d.Step("the list's menu shows again", [] { return OZL()->PopupMenu->isVisible(); },
           [&d] {
               QAction* a = Item("Weekregistratievooralleclienten1");
               if (!a || a->text() != "Groepsactiviteiten-registratie voor alle OZL-clienten") d.Fail("no week grid item");
               ClickItem(OZL()->PopupMenu, a);
           });
    // "Nog reg." marks a planned activity that is not yet registered. The same cell changes to
    // "Gereg." after BRegMa and the Yes to its question, which is what the step after this waits
    // for.
    d.Step("the week grid shows the planned Monday", [] { return GridShown() && Cell(0, 0) == "09:00 Nog reg. (03:30)"; },
           [&d] {
               // A client without planned or registered activities of the week has no row.
               if (FWeekRegDD->TPlanItems.size() != 1 || FWeekRegDD->TPlanItems[0].ClientId != 731)
                   d.Fail("not the planned client's row alone");
               ProgramDriver::Click(*FWeekRegDD, "BRegMa");
           });
    d.OnMessage("Ma-uren aanpassen/opnemen in de urenregistratie?", "BYes");
    d.Step("Monday is registered", [] { return Cell(0, 0) == "09:00 Gereg. (03:30)"; },
           [] { ProgramDriver::Click(*FWeekRegDD, "BSluiten"); });
    OpenMainTab(d, "TabUrenReg", "the hours calendar tab");
    // The grid must be gone as well, because the same GridShown() later has to prove that the
    // calendar's menu opened it anew.
    d.Step("the hours calendar shows", [] { return !GridShown() && WholeProgramGroupregTestCalendar() && WholeProgramGroupregTestCalendar()->Started(); },
           [] {
               ui::Planner& p = *WholeProgramGroupregTestCalendar()->Planner;
               // The context menu event is built by hand for a cell of the planner. It goes to the
               // viewport and needs the point twice: in the viewport's own coordinates and in
               // those of the screen.
               const QRect cell = p.CellRect(0, 20);
               QContextMenuEvent e(QContextMenuEvent::Mouse, cell.center(), p.viewport()->mapToGlobal(cell.center()));
               QApplication::sendEvent(p.viewport(), &e);
           });
    d.Step("the insert menu shows", [] { return WholeProgramGroupregTestCalendar()->MenuInsert->isVisible(); },
           [&d] {
               if (!WholeProgramGroupregTestCalendar()->MIMulti->isVisible()) d.Fail("the several-clients item is hidden");
               if (!ClickItem(WholeProgramGroupregTestCalendar()->MenuInsert, WholeProgramGroupregTestCalendar()->MIGroep)) d.Fail("no group-activity item");
           });
    // The group item asks for a service first. Entry 0 leads to the OZL clients, as the next step
    // confirms.
    d.OnWindow("TFSelDienst", [](QWidget& w) {
        dynamic_cast<TFSelDienst&>(w).Choose(0);
        ProgramDriver::Click(w, "BOK");
    });
    // The cell already reads "Gereg.", so the grid opened by this second route shows the
    // registration made through the first.
    d.Step("the grid opens on the OZL clients", [] { return GridShown() && Cell(0, 0) == "09:00 Gereg. (03:30)"; },
           [] { ProgramDriver::Click(*FWeekRegDD, "BSluiten"); });
    d.Step("the grid is closed", [] { return !GridShown(); }, [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    // Type=1 sets this row apart from the Type=0 row that client 731 got from the registration for
    // several clients.
    EXPECT_EQ(Count("weeklogboek", "Client_Id=731 and Type=1 and SubType=0 and DirecteUren=3.5 and Onderwerp='Activiteit'"), 1);
    // The join finds a row only if the planned activity points to its journal row through Log_Id.
    EXPECT_EQ(Count("actafw a join weeklogboek w on w.Ident=a.Log_Id", "a.Client_Id=731"), 1);
}

}  // namespace
