// The whole program, hours calendar: the main window's hours tab shows the logged-in employee's
// registrations of the week; an internal-work registration added at a cell through its picker
// and editor is stored and drawn; the menu's "Urenregistratie agenda" opens the same calendar in
// the window "Persoonlijke urenregistraties".
#include "app/tests/whole_program_fixture.h"

#include "core/ui/fr_edit_time.h"
#include "hours/fr_medw_uren.h"
#include "hr/leave/edit_int_uren_reg.h"
#include "platform/ui/planner.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabBar>
#include <QTimeEdit>

namespace {

using namespace wholeprogram;

// Searches below the hours tab and not in the whole main window, because the personal window has a
// calendar of its own. It gives null until the tab exists; the first step waits for that, and the
// later ones use the result unchecked.
TFrMedwUrenReg* Calendar() {
    if (!FMain) return nullptr;
    QWidget* tab = FMain->findChild<QWidget*>("TabUrenReg");
    return tab ? tab->findChild<TFrMedwUrenReg*>() : nullptr;
}

// Counts the planner's items with this tag; each comparison adds 0 or 1. In this test 104 is
// internal work, 105 leave and 100 the activity from actlog.
int Kinds(const ui::Planner& p, int tag) {
    int n = 0;
    for (int i = 0; i < p.ItemCount(); ++i) n += p.Item(i).Tag == tag;
    return n;
}

TEST_F(WholeProgramTest, TheHoursTabShowsTheWeeksRegistrationsAndStoresOneAddedAtACell) {
    // Four registrations are stored for today, but the one at 15:00 belongs to employee 6, so the
    // user's calendar has to show three. Their times, 08:00 to 09:00, 13:00 to 15:00 and 16:00 to
    // 16:30, leave the cell at 10:00 free for the one added later.
    coretest::Databases::Get().customer->Exec(
        "delete from intwerk_logboek; delete from verlof_logboek; delete from actlog; delete from logboek;"
        " delete from weeklogboek; delete from enum_intwerkcat; delete from medew_intwerk;"
        "insert into enum_intwerkcat (Ident, Cat, Jaar) values (61, 'Teamoverleg', year(curdate()));"
        "insert into medew_intwerk (Medew_Id, IntwerkCat_Id, Uren) values (5, 61, 40);"
        "insert into intwerk_logboek (Medew_Id, IntwerkCat_Id, Datum, Tijd, Uren) values"
        " (5, 61, curdate(), '08:00', 1), (6, 61, curdate(), '15:00', 1);"
        "delete from enum_verlof where Ident = 71;"
        "insert into enum_verlof (Ident, Cat, Nr) values (71, 'Verlof', 71);"
        "insert into verlof_logboek (Medew_Id, VerlofCat_Id, Datum, Tijd, Uren) values (5, 71, curdate(), '13:00', 2);"
        "insert into actlog (LogType, Source_Id, Medw_Id, Datum, Tijd, Uren) values (0, 1, 5, curdate(), '16:00', 0.5);");
    // Qt numbers the days from Monday = 1 to Sunday = 7, while the planner's columns start at 0: a
    // Wednesday gives 3 - 1 = 2.
    const int today = QDate::currentDate().dayOfWeek() - 1;
    ProgramDriver d;
    FirstStart(d);
    d.Step("the hours tab is there", [] { return Calendar() != nullptr; },
           [] {
               ui::TabPager* pager = FMain->PageControl1;
               const int index = pager->indexOf(FMain->findChild<QWidget*>("TabUrenReg"));
               QTest::mouseClick(pager->tabBar(), Qt::LeftButton, {}, pager->tabBar()->tabRect(index).center());
           });
    d.Step("the week's own registrations are drawn", [] { return Calendar()->Started() && Calendar()->Planner->ItemCount() == 3; },
           [&d, today] {
               TFrMedwUrenReg& c = *Calendar();
               ui::Planner& p = *c.Planner;
               if (Kinds(p, 104) != 1 || Kinds(p, 105) != 1 || Kinds(p, 100) != 1) d.Fail("not the three kinds of the week");
               for (int k = 0; k < p.ItemCount(); ++k) {
                   const ui::PlannerItem& item = p.Item(k);
                   if (item.Day != today) d.Fail("an item not on today's column: " + item.Caption);
                   // The planner parts the lines of an item with a carriage return, and the 2
                   // hours of leave are written as 02:00.
                   if (item.Tag == 105 && item.Text != "Verlof\rDuur: 02:00") d.Fail("leave text: " + item.Text);
               }
               if (!p.Title().startsWith("  Urenregistratie agenda: ")) d.Fail("title: " + p.Title());
               // The insert menu on an empty cell of today at 10:00.
               const QRect cell = p.CellRect(today, 20);
               // Row 20 is 10:00 because the rows are half hours from midnight: 20 x 30 = 600
               // minutes. The event needs the point twice, in the viewport's coordinates and on
               // the screen.
               QContextMenuEvent e(QContextMenuEvent::Mouse, cell.center(), p.viewport()->mapToGlobal(cell.center()));
               QApplication::sendEvent(p.viewport(), &e);
           });
    d.Step("the insert menu shows", [] { return Calendar()->MenuInsert->isVisible(); },
           [&d] {
               if (!ClickItem(Calendar()->MenuInsert, Calendar()->MIIntWerk)) d.Fail("no internal-work item");
           });
    // The picker is accepted as it opens: the fixture gives the user a single category, 61, so
    // there is nothing to choose.
    d.OnWindow("TFSelectIntWerk", [](QWidget& w) { ProgramDriver::Click(w, "BSelect"); });
    d.OnWindow("TFEditIntUrenReg", [&d](QWidget& w) {
        auto& e = dynamic_cast<TFEditIntUrenReg&>(w);
        if (e.Tijd->time() != QTime(10, 0)) d.Fail("the editor's time is not the cell's: " + e.Tijd->time().toString());
        // 1.5 hours from 10:00 end at 11:30, which gives the caption "10:00 - 11:30" looked for in
        // the next step.
        e.eUren->SetTime(1.5);
        ProgramDriver::Click(w, "BOK");
    });
    d.Step("the added registration is drawn", [] { return Kinds(*Calendar()->Planner, 104) == 2; },
           [&d, today] {
               ui::Planner& p = *Calendar()->Planner;
               bool found = false;
               // All items are searched, since the place of the new one among them is not fixed.
               for (int k = 0; k < p.ItemCount(); ++k)
                   found |= p.Item(k).Tag == 104 && p.Item(k).Day == today && p.Item(k).Caption == "10:00 - 11:30";
               if (!found) d.Fail("the new registration is not at 10:00 - 11:30 today");
               FMain->MenuItem("Urenregistratie1")->trigger();
           });
    // The three registrations of the fixture and the one just added make four, so this window must
    // have read the stored row too.
    d.Step("the personal window shows the same week",
           [] { return FMedwUrenReg && FMedwUrenReg->isVisible() && FMedwUrenReg->Frame->Planner->ItemCount() == 4; },
           [&d] {
               if (FMedwUrenReg->windowTitle() != "Persoonlijke urenregistraties") d.Fail("caption: " + FMedwUrenReg->windowTitle());
               if (FMedwUrenReg->Frame->ReadOnly) d.Fail("the own calendar opened read-only");
               ProgramDriver::Click(*FMedwUrenReg, "BSluiten");
           });
    d.Step("the window is closed", [] { return !FMedwUrenReg->isVisible(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    // Checked in the database after the program has ended, so it is the stored row that counts and
    // not what the planner drew.
    EXPECT_EQ(Count("intwerk_logboek", "Medew_Id = 5 and IntwerkCat_Id = 61 and Datum = curdate() and Tijd = '10:00:00'"
                                       " and Uren = 1.5"),
              1);
}

}  // namespace
