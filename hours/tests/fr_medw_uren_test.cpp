// Tests of the employee hours calendar on MariaDB with a fixed today (Thursday 14-08-2025): the
// range and its edges, stepping, the nine kinds as drawn, moves and stretches through the real
// editors (stored rows read back), the item menu and its navigation, read-only mode and the
// week's hours report.
#include "hours/fr_medw_uren.h"

#include "core/procs/com_proc.h"
#include "core/tests/core_db_fixture.h"
#include "hours/edit_log_omd.h"
#include "hours/edit_log_wmo.h"
#include "hours/edit_logging.h"
#include "hours/edit_uwv_logging.h"
#include "hours/tests/log_editor_fixture.h"
#include "hr/leave/edit_int_uren_reg.h"
#include "platform/report/composite_report.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "reports/employees/medw_uren_week_reg_rep.h"
#include "trajectories/dossier_items.h"
#include "trajectories/edit_logging_act.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using coretest::CustomerValue;
using TFrReg = TFrMedwUrenReg;

// 14-08-2025 is the Thursday of ISO week 33 and kMonday opens that week. The expected day columns
// in the tests count from kMonday, starting at 0: the 11th is column 0, the 15th is column 4,
// Sunday the 17th is column 6. Moving one date without the other breaks these expectations.
const QDate kToday(2025, 8, 14);
const QDate kMonday(2025, 8, 11);
// Written out here instead of taken from the program, so a change of wording there also fails the
// test. The scripted message has to carry this text when an entry with Gedeclareerd = 1 is dragged
// to another day.
const QString kNoMove = "Deze uren zijn al gedeclareerd. Je kunt geen wijzigingen meer doorvoeren.";

// Fixture for employee 7. A test first inserts its registrations and then calls Open(), because
// the frame draws from the rows it read. What is written to the tables afterwards shows up only
// once the frame reads them again.
class MedwUrenTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        // The trajectories' pickers and entry editor, as the program registers them at start.
        RegisterTrajectoryDossierItems();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The tables are emptied because the tests insert rows with fixed Idents, which would
        // collide with rows left by an earlier test. enum_verlof is not emptied: "insert ignore"
        // skips a row that already exists, and the two updates then force the VerlofType needed, 2
        // for category 6 and 0 for category 1. Both wgtraject rows name their owner in Wg_Id: 40
        // (TrajectType 0) points to werkgever 20, 41 (TrajectType 1) to opdrachtgever 30.
        CustomerExec(
            "delete from logboek; delete from weeklogboek; delete from lg_doel; delete from lg_afs; delete from actlog;"
            " delete from wgtraject; delete from werkgevers; delete from opdrachtgevers; delete from ppt;"
            " delete from intwerk_logboek; delete from enum_intwerkcat; delete from verlof_logboek;"
            " delete from clienten; delete from medewerkers; delete from syspar; delete from indhistory;"
            " delete from algtraject; delete from groep_regios;"
            "insert into syspar (Ident, BdrNaam, OZLOndersteuning2) values (1, 'Zorg BV', 0);"
            "insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Groep_Id, Active) values"
            " (7, 'Test', 'Piet', 'piet', 1, 1);"
            "insert into groep_regios (Groep_Id, Regio_Id) values (1, 1);"
            "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, Regio_Id, Active) values"
            " (1, 'Vries', 'de', 'Anna', 1, 1), (2, 'Bakker', '', 'Ben', 1, 1);"
            "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id) values (500, 'Groen', '2025-01-01', '2025-12-31', 1);"
            "insert into werkgevers (Ident, Naam, Active) values (20, 'Bakkerij', 1);"
            "insert into opdrachtgevers (Ident, Naam, Active) values (30, 'Gemeente', 1);"
            "insert into wgtraject (Ident, Wg_Id, TrajectType, Oms) values (40, 20, 0, 'Leerplekken'),"
            " (41, 30, 1, 'Dagbesteding');"
            "insert into enum_intwerkcat (Ident, Cat, Jaar) values (50, 'Teamoverleg', 2025);"
            "insert ignore into enum_verlof (Ident, Cat, Nr, VerlofType) values (1, 'Verlof', 1, 0), (6, 'Overwerk', 6, 2);"
            "update enum_verlof set VerlofType = 2 where Ident = 6;"
            "update enum_verlof set VerlofType = 0 where Ident = 1;");
        // A fatal failure inside a helper ends only that helper. The wrapper makes it end SetUp
        // too, before FSettings and FUser are used.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        FUser->UserData.Ident = 7;
        // An empty list of rights: the refusal of a move of declared hours is tested without right
        // 15. A test that needs a right has to grant it itself.
        logtest::Grant({});
        // Must come before Open(), because the loaded range and the first week shown are worked
        // out from this day.
        TFrReg::SetToday(kToday);
        // The callbacks open nothing; each writes its name and arguments to navs, so that a test
        // can compare a plain string such as "Dossier 1 0". They capture this, so a frame that
        // holds them may not outlive the fixture.
        nav.NavToDossier = [this](int a, int b) { navs << QString("Dossier %1 %2").arg(a).arg(b); };
        nav.NavToWgTraject = [this](int a, int b) { navs << QString("WgTraject %1 %2").arg(a).arg(b); };
        nav.NavToOpdrTraject = [this](int a, int b) { navs << QString("OpdrTraject %1 %2").arg(a).arg(b); };
        nav.NavToVerlof = [this](int a, int b) { navs << QString("Verlof %1 %2").arg(a).arg(b); };
        nav.NavToIntWerk = [this](int a, int b) { navs << QString("IntWerk %1 %2").arg(a).arg(b); };
        nav.NavToProject = [this](int a) { navs << QString("Project %1").arg(a); };
        nav.NavToWg = [this](int a) { navs << QString("Wg %1").arg(a); };
        nav.NavToOpdr = [this](int a) { navs << QString("Opdr %1").arg(a); };
    }
    void TearDown() override {
        // The frame goes first, while the editors, the database and the fixture that its callbacks
        // point to still exist. Today is static and would otherwise stay at kToday for the tests
        // that follow.
        frame.reset();
        TFrReg::SetToday(QDate());
        logtest::Drop(FEditLogWMO, FEditLogOMD, FEditLogging, FEditUWVLogging, FEditLogging_Act, FEditIntUrenReg,
                      FCvsComProc);
        CoreDbTest::TearDown();
    }

    // One registration of each of the nine kinds in the week of today.
    void NineKinds() {
        // Twelve rows with Idents that are unique across the tables, so a number in a failure
        // points to one row. In weeklogboek the hours are the sum of three columns: row 1 has 0.25
        // + 1 + 0.25 = 1.5, drawn from 09:00 to 10:30. Row 4 has no client and refers to project
        // 500 through Source_Id. Saturday and Sunday hold one row each, which the work week view
        // has to leave out.
        CustomerExec(
            "insert into weeklogboek (Ident, Client_Id, Medw_Id, Product, Datum, Tijd, ReisUren, DirecteUren, IndirecteUren)"
            " values (1, 1, 7, 0, '2025-08-11', '09:00', 0.25, 1, 0.25), (2, 2, 7, 6, '2025-08-12', '10:00', 0, 1, 0);"
            "insert into logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Datum, Tijd, Uren) values"
            " (3, 2, 7, 7, 0, '2025-08-11', '13:00', 2), (4, 0, 7, 4, 500, '2025-08-13', '08:00', 1.25),"
            " (5, 1, 7, 2, 0, '2025-08-15', '11:00', 1);"
            "insert into actlog (Ident, LogType, Source_Id, Medw_Id, Datum, Tijd, Uren) values"
            " (6, 0, 20, 7, '2025-08-12', '14:00', 1), (7, 1, 40, 7, '2025-08-13', '14:00', 0.5),"
            " (8, 4, 30, 7, '2025-08-14', '09:00', 1), (9, 5, 41, 7, '2025-08-16', '10:00', 2);"
            "insert into intwerk_logboek (Ident, Medew_Id, IntwerkCat_Id, Datum, Tijd, Uren) values"
            " (10, 7, 50, '2025-08-14', '13:00', 1);"
            "insert into verlof_logboek (Ident, Medew_Id, VerlofCat_Id, Datum, Tijd, Uren) values"
            " (11, 7, 1, '2025-08-17', '09:00', 4), (12, 7, 6, '2025-08-15', '09:00', -1.5);");
    }

    // Nav is set before Init and Start, and the size before the frame is shown, as the mouse
    // helpers work with the pixel positions of cells and items. The reference stays valid until
    // the next Open() or TearDown, which destroy the frame.
    TFrReg& Open(bool readOnly = false) {
        frame = std::make_unique<TFrReg>();
        frame->resize(1100, 800);
        frame->Nav = nav;
        frame->Init();
        frame->Start(7, readOnly);
        frame->show();
        return *frame;
    }
    // Gives a negative number when no such item is drawn. Product is part of the key because an
    // Ident is unique only within its own table. Look the index up again after a drag or reload
    // instead of keeping it, since the items may have been drawn anew.
    int ItemOf(int product, int ident) const { return frame->Planner->FindItem(product, ident); }
    QRect ItemRect(int product, int ident) const { return frame->Planner->ItemRect(ItemOf(product, ident)); }

    // sendEvent delivers the event directly, so everything a press, move or release sets off,
    // storing included, is finished when this returns. As Qt defines it, button is the one that
    // caused the event (none for a move) and buttons are those still held afterwards (none after
    // the release).
    void Mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QWidget* v = frame->Planner->viewport();
        QMouseEvent e(type, QPointF(pos), v->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(v, &e);
    }
    // A drag by whole columns and rows, in steps as a hand makes it.
    void DragBy(const QPoint& from, int days, int rows) {
        const ui::Planner& p = *frame->Planner;
        // Turns columns and rows into pixels by taking the distance between two cells. Cell (1,
        // 20) is only a point to measure from: for 2 days and 4 rows it takes column 3 minus
        // column 1 and row 24 minus row 20. The result therefore follows the current zoom.
        const QPoint by(p.CellRect(1 + days, 20).left() - p.CellRect(1, 20).left(),
                        p.CellRect(1, 20 + rows).top() - p.CellRect(1, 20).top());
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // A first step of 3 pixels, up only when the drag goes up; a purely sideways drag has
        // by.y() = 0 and starts downwards. The half-way and final moves follow, and the release
        // comes at the same point as the last move, so the drop lands on the cell last dragged
        // over.
        Mouse(QEvent::MouseMove, from + QPoint(0, by.y() >= 0 ? 3 : -3), Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, from + by / 2, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, from + by, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, from + by, Qt::LeftButton, Qt::NoButton);
    }
    static QString Row(const QString& table, int id) {
        // Adding 0e0 makes the hours a floating-point number, which drops trailing zeros: 1.00
        // reads as "1" while 1.75 stays "1.75". Only for tables with an Uren column; weeklogboek
        // has none.
        return CustomerValue(
            QString("select concat_ws('|', Datum, Tijd, Uren + 0e0) from %1 where Ident = %2").arg(table).arg(id));
    }

    MedwUrenNav nav;
    // Grows with every navigation, so a test clears it before each case it compares.
    QStringList navs;
    std::unique_ptr<TFrReg> frame;
};

TEST_F(MedwUrenTest, TheRangeRunsFromHalfAYearBackToAYearAheadAndLoadsItsEdgesOnly) {
    // Both ends are Mondays. Half a year before 14-08-2025 is Friday 14-02-2025, in the week of
    // the 10th; a year after it is Friday 14-08-2026, again in the week of the 10th.
    EXPECT_EQ(TFrReg::RangeStart(kToday), QDate(2025, 2, 10));
    EXPECT_EQ(TFrReg::RangeEnd(kToday), QDate(2026, 8, 10));
    // Rows 2 and 3 lie exactly on the two edges and must be loaded; rows 1 and 4 lie one day
    // outside and must not. The upper edge is the Monday itself, so the Tuesday after it already
    // falls out.
    CustomerExec(
        "insert into intwerk_logboek (Ident, Medew_Id, IntwerkCat_Id, Datum, Tijd, Uren) values"
        " (1, 7, 50, '2025-02-09', '09:00', 1), (2, 7, 50, '2025-02-10', '09:00', 1),"
        " (3, 7, 50, '2026-08-10', '09:00', 1), (4, 7, 50, '2026-08-11', '09:00', 1),"
        " (5, 8, 50, '2025-08-12', '09:00', 1);");
    TFrReg& f = Open();
    EXPECT_EQ(f.VanDatum, QDate(2025, 2, 10));
    EXPECT_EQ(f.TotDatum, QDate(2026, 8, 10));
    // From 10-02-2025 to 10-08-2026 is 546 days or 78 weeks, and with both end weeks counted that
    // makes 79.
    EXPECT_EQ(f.TWeek.size(), 79);
    QStringList loaded;
    for (const TFrReg::Reg& r : f.Regs()) loaded << QString::number(r.Ident);
    EXPECT_EQ(loaded.join(','), "2,3");  // another employee's row is not loaded either
    EXPECT_EQ(f.BDate, kMonday);
    EXPECT_EQ(f.LWeekNr->text(), "Weeknr.: 33");
    EXPECT_EQ(f.Planner->Title(), "  Urenregistratie agenda: Piet Test");
    EXPECT_EQ(f.Planner->Unit(), 30);
    EXPECT_EQ(f.Planner->DayCaption(4), "Vrij 15-08-2025");
}

TEST_F(MedwUrenTest, SteppingCrossesWeeksInTheDayViewAndStopsAtTheRangeEnds) {
    TFrReg& f = Open();
    // The day view opens on the Monday of the week that was shown, not on today; only BNu goes to
    // today.
    f.RBDag->click();
    EXPECT_EQ(f.Planner->DayCount(), 1);
    EXPECT_EQ(f.BDate, kMonday);
    f.BVorige->click();  // Monday back: the Sunday of the week before
    EXPECT_EQ(f.BDate, QDate(2025, 8, 10));
    f.BVolgende->click();
    EXPECT_EQ(f.BDate, kMonday);
    // Six steps from Monday the 11th reach Sunday the 17th without leaving the week.
    for (int i = 0; i < 6; ++i) f.BVolgende->click();
    EXPECT_EQ(f.BDate, QDate(2025, 8, 17));
    f.BVolgende->click();  // Sunday on: the Monday of the next week
    EXPECT_EQ(f.BDate, QDate(2025, 8, 18));
    EXPECT_EQ(f.Planner->DayCaption(0), "Ma 18-08-2025");
    f.BNu->click();
    EXPECT_EQ(f.BDate, kToday);
    f.RBWeek->click();  // back to the whole week of the shown day
    EXPECT_EQ(f.BDate, kMonday);
    EXPECT_EQ(f.Planner->DayCount(), 7);
    f.RBWerkweek->click();
    EXPECT_EQ(f.Planner->DayCount(), 5);

    // The ends: the last week, then the first, each with its message.
    f.GoToDate(QDate(2026, 8, 12));
    // The 12th is a Wednesday after the range's end date, yet its week is still shown, as it is
    // the week that the end date opens. In a week view BDate is always that week's Monday.
    EXPECT_EQ(f.BDate, QDate(2026, 8, 10));
    // The message has to be scripted before the click, as it appears during the click. The last
    // argument is the answer given to it.
    messages->Expect(ui::MessageKind::Information, TFrReg::AheadLimit, 1);
    f.BVolgende->click();
    EXPECT_EQ(f.BDate, QDate(2026, 8, 10));
    f.RBDag->click();
    // In the day view the days of the last week can still be stepped through up to Sunday
    // 16-08-2026 without a message. Only the step after that would leave the week.
    for (int i = 0; i < 6; ++i) f.BVolgende->click();
    messages->Expect(ui::MessageKind::Information, TFrReg::AheadLimit, 1);
    f.BVolgende->click();  // the offset went back to 0: the Monday of the last week
    EXPECT_EQ(f.BDate, QDate(2026, 8, 10));
    // Still in the day view, now on the first day of the range, so that one step back would leave
    // it.
    f.GoToDate(QDate(2025, 2, 10));
    messages->Expect(ui::MessageKind::Information, TFrReg::BackLimit, 1);
    f.BVorige->click();  // Monday back past the start: the first week, its Sunday
    EXPECT_EQ(f.BDate, QDate(2025, 2, 16));
    // Nothing left over means that each of the three limit messages was really shown.
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(MedwUrenTest, TheNineKindsAreDrawnWithTheirCaptionsTextsAndColours) {
    NineKinds();
    TFrReg& f = Open();
    ASSERT_EQ(f.Planner->ItemCount(), 12);
    struct Case {
        // Day is the zero-based column from Monday. Products below 100 are the logbooks' own
        // numbers. From 100 on they tell apart the rows without a product: 100 to 103 for actlog
        // with LogType 0, 1, 4 and 5, 104 for intwerk_logboek and 105 for verlof_logboek.
        int product, ident, day;
        const char* caption;
        const char* first;
        const char* duur;
        QColor color;
        bool red;
    } cases[] = {
        {0, 1, 0, "09:00 - 10:30", "Client: Vries, de, Anna", "01:30", QColor(17, 114, 183), false},
        {6, 2, 1, "10:00 - 11:00", "Client: Bakker, Ben", "01:00", QColor(17, 114, 183), false},
        {7, 3, 0, "13:00 - 15:00", "Client: Bakker, Ben", "02:00", QColor(17, 114, 183), false},
        {4, 4, 2, "08:00 - 09:15", "Project: Groen", "01:15", QColor(17, 114, 183), false},
        {2, 5, 4, "11:00 - 12:00", "Client: Vries, de, Anna", "01:00", QColor(17, 114, 183), false},
        {100, 6, 1, "14:00 - 15:00", "Werkgever: Bakkerij", "01:00", QColor(186, 160, 16), false},
        {101, 7, 2, "14:00 - 14:30", "Werkgever verkooptraject: Leerplekken", "00:30", QColor(186, 160, 16), false},
        {102, 8, 3, "09:00 - 10:00", "Opdrachtgever: Gemeente", "01:00", QColor(186, 160, 16), false},
        {103, 9, 5, "10:00 - 12:00", "Opdrachtgever verkooptraject: Dagbesteding", "02:00", QColor(186, 160, 16), false},
        {104, 10, 3, "13:00 - 14:00", "Internwerk: Teamoverleg", "01:00", QColor(167, 71, 1), false},
        {105, 11, 6, "09:00 - 13:00", "Verlof", "04:00", QColor(20, 122, 115), false},
        // Negative hours: drawn over the same cells as positive ones, in red.
        {105, 12, 4, "09:00 - 10:30", "Overwerk", "-01:30", QColor(20, 122, 115), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.product << "/" << c.ident);
        const int i = ItemOf(c.product, c.ident);
        // Fatal, because a negative index may not be passed on to Item().
        ASSERT_GE(i, 0);
        const ui::PlannerItem& item = f.Planner->Item(i);
        EXPECT_EQ(item.Day, c.day);
        EXPECT_EQ(item.Caption, c.caption);
        // Only the logbook kinds get a line with the service. The lines are parted by a carriage
        // return, so row 1 reads as client, service and "Duur: 01:30", while leave has just two
        // lines.
        const QString dienst = c.product < 100 ? "\rDienst: " + TFCvsComProc::ProductToStr(c.product) : QString();
        EXPECT_EQ(item.Text, QString(c.first) + dienst + "\rDuur: " + c.duur);
        EXPECT_EQ(item.Hint, item.Caption + " " + item.Text);
        EXPECT_EQ(item.BorderColor, c.color);
        EXPECT_EQ(item.TrackColor, c.color);
        EXPECT_EQ(item.RedFont, c.red);
        EXPECT_TRUE(item.Selectable);
    }
    // The last week's Monday only is loaded; the work week leaves the weekend out.
    f.RBWerkweek->click();
    // Twelve less the two weekend rows, 9 on Saturday the 16th and 11 on Sunday the 17th.
    EXPECT_EQ(f.Planner->ItemCount(), 10);
}

TEST_F(MedwUrenTest, MovesAndStretchesGoThroughTheEditorsAndAStoredRefusalPutsTheItemBack) {
    // Rows 3 and 4 are alike but for their day and Gedeclareerd, so the refusal further down can
    // only come from the declaration. The leave row is stored negative to show that the sign
    // survives a drag.
    CustomerExec(
        "insert into logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Datum, Tijd, Uren, Gedeclareerd) values"
        " (3, 2, 7, 7, 0, '2025-08-11', '09:00', 1, 0), (4, 2, 7, 7, 0, '2025-08-12', '09:00', 1, 1);"
        "insert into verlof_logboek (Ident, Medew_Id, VerlofCat_Id, Datum, Tijd, Uren) values"
        " (12, 7, 6, '2025-08-13', '09:00', -2);"
        "insert into actlog (Ident, LogType, Source_Id, Medw_Id, Datum, Tijd, Uren) values"
        " (6, 0, 20, 7, '2025-08-14', '14:00', 1);"
        "insert into logboek (Ident, Client_Id, Medw_Id, Product, Datum, Tijd, Uren) values"
        " (5, 1, 7, 2, '2025-08-15', '11:00', 1);");
    TFrReg& f = Open();
    // With rows of 15 minutes, the four rows used in the drags below make one hour.
    f.ZoomIn();  // 15-minute rows
    ASSERT_EQ(f.Planner->Unit(), 15);

    // A move by mouse: two days on and one hour later, the hours kept.
    QRect r = ItemRect(7, 3);
    // Grabbing 12 pixels below the top picks up the whole item and moves it; the stretches grab it
    // one pixel above its bottom. Four rows down turn 09:00 into 10:00, and two columns on turn
    // Monday into Wednesday.
    DragBy(QPoint(r.left() + 10, r.top() + 12), 2, 4);
    EXPECT_EQ(Row("logboek", 3), "2025-08-13|10:00:00|1");
    EXPECT_EQ(f.Planner->Item(ItemOf(7, 3)).Day, 2);

    // A declared entry moved to another day without right 15: refused, and drawn where it is stored.
    messages->Expect(ui::MessageKind::Confirmation, kNoMove, 1);
    r = ItemRect(7, 4);
    // One column and no rows, so a difference in the time afterwards could not come from the drag.
    // The stored row and the drawn item are both checked, since a refused item might otherwise
    // stay where it was dropped.
    DragBy(QPoint(r.left() + 10, r.top() + 12), 1, 0);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Row("logboek", 4), "2025-08-12|09:00:00|1");
    EXPECT_EQ(f.Planner->Item(ItemOf(7, 4)).Day, 1);
    EXPECT_EQ(f.Planner->Item(ItemOf(7, 4)).Start, 9 * 60);

    // Leave stored negative: moved it keeps -2, stretched to three hours it stores -3.
    r = ItemRect(105, 12);
    DragBy(QPoint(r.left() + 10, r.top() + 12), 1, 0);
    EXPECT_EQ(Row("verlof_logboek", 12), "2025-08-14|09:00:00|-2");
    // Fetched again because the item has moved a column since. The stretch adds four rows of 15
    // minutes to a block of two hours; three hours are then stored with the old sign as -3.
    r = ItemRect(105, 12);
    DragBy(QPoint(r.left() + 10, r.bottom() - 1), 0, 4);
    EXPECT_EQ(Row("verlof_logboek", 12), "2025-08-14|09:00:00|-3");
    EXPECT_TRUE(f.Planner->Item(ItemOf(105, 12)).RedFont);

    // A stretch to 10:20 at 5-minute rows stores whole minutes (1:20), not 1.33 hours.
    f.ZoomIn();
    f.ZoomIn();
    ASSERT_EQ(f.Planner->Unit(), 5);
    // At 5 minutes a row an hour takes 12 rows, so row 108 is 09:00. This brings the entry that
    // starts at 10:00 into view before the mouse goes to its bottom edge.
    f.Planner->ScrollToRow(9 * 12);
    r = ItemRect(7, 3);
    DragBy(QPoint(r.left() + 10, r.bottom() - 1), 0, 4);
    // Compared in minutes to three decimals: 80.000 needs 1.3333 hours or closer, whereas 1.33
    // would give 79.800.
    EXPECT_EQ(CustomerValue("select round(Uren * 60, 3) from logboek where Ident = 3"), "80.000");
    EXPECT_EQ(f.Planner->Item(ItemOf(7, 3)).Caption, "10:00 - 11:20");

    // A relation registration through its editor; a JOB registration is not stored.
    f.Dropped(ItemOf(100, 6), 3, 15 * 60, 16 * 60 + 45, ui::PlannerDrag::ResizeBottom);
    EXPECT_EQ(Row("actlog", 6), "2025-08-14|15:00:00|1.75");
    // No message is scripted for this drop. The row must keep 11:00, and the item must be back at
    // minute 660 instead of the dropped 480.
    f.Dropped(ItemOf(2, 5), 4, 8 * 60, 9 * 60, ui::PlannerDrag::Move);
    EXPECT_EQ(Row("logboek", 5), "2025-08-15|11:00:00|1");
    EXPECT_EQ(f.Planner->Item(ItemOf(2, 5)).Start, 11 * 60);
}

TEST_F(MedwUrenTest, ADragOnARowChangedOrDeletedElsewhereWritesNothingAndTellsTheUser) {
    // Row 1 has only DirecteUren filled, so its total equals that column and a change of it alone
    // changes the length of the entry.
    CustomerExec(
        "insert into weeklogboek (Ident, Client_Id, Medw_Id, Product, Datum, Tijd, ReisUren, DirecteUren, IndirecteUren)"
        " values (1, 1, 7, 0, '2025-08-11', '09:00', 0, 1, 0);"
        "insert into logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Datum, Tijd, Uren) values"
        " (3, 2, 7, 7, 0, '2025-08-12', '09:00', 1), (4, 2, 7, 7, 0, '2025-08-13', '09:00', 1);");
    TFrReg& f = Open();
    // After the week was read another workstation stretches a 1:00 entry to 2:00 or 2:12 (each
    // failed drag reads the week again, so one at a time), and deletes the third.
    for (const auto& [product, ident, change, table, stored] :
         {std::tuple{0, 1, "update weeklogboek set DirecteUren = 2 where Ident = 1", "weeklogboek", "2025-08-11|09:00:00|2"},
          std::tuple{7, 3, "update logboek set Uren = 2.2 where Ident = 3", "logboek", "2025-08-12|09:00:00|2.2"}}) {
        SCOPED_TRACE(table);
        // Written past the frame, which still holds the old length of one hour. Only the hours
        // change, so afterwards both entries must still start at 09:00 on their own day.
        CustomerExec(change);
        messages->Expect(ui::MessageKind::Error, TFrMedwUrenReg::ChangedElsewhere, ui::mrOk);
        f.Dropped(ItemOf(product, ident), 4, 10 * 60, 11 * 60, ui::PlannerDrag::Move);
        EXPECT_EQ(messages->Pending(), 0);
        // weeklogboek has no Uren column, which is why Row() cannot be used here.
        const QString hours = QString(table) == "weeklogboek" ? "DirecteUren" : "Uren";
        EXPECT_EQ(CustomerValue(QString("select concat_ws('|', Datum, Tijd, %1 + 0e0) from %2 where Ident = %3")
                                    .arg(hours, table).arg(ident)),
                  stored);
        // Drawn as it is stored now.
        EXPECT_EQ(f.Planner->Item(ItemOf(product, ident)).Start, 9 * 60);
    }
    CustomerExec("delete from logboek where Ident = 4");
    messages->Expect(ui::MessageKind::Error, TFrMedwUrenReg::GoneElsewhere, ui::mrOk);
    f.Dropped(ItemOf(7, 4), 4, 10 * 60, 11 * 60, ui::PlannerDrag::Move);
    EXPECT_EQ(messages->Pending(), 0);
    // The reload after the message no longer finds the row, so the item disappears instead of
    // returning to its old place.
    EXPECT_LT(ItemOf(7, 4), 0);
    // Rows 3 and 4 were there and only 3 is left: the drop did not put the deleted one back.
    EXPECT_EQ(CustomerValue("select count(*) from logboek"), "1");
}

TEST_F(MedwUrenTest, TheItemMenuNamesAndReachesEachKindsTarget) {
    NineKinds();
    TFrReg& f = Open();
    // The targets show which keys go along: client and product for a dossier, owner and trajectory
    // for the two sales trajectories, employee and category for internal work and leave. Projects
    // and plain relations need a single Ident.
    struct Case {
        int product, ident;
        const char* caption;
        const char* target;
    } cases[] = {
        {0, 1, "Navigeer naar cliëntdossier", "Dossier 1 0"},
        {6, 2, "Navigeer naar cliëntdossier", "Dossier 2 6"},
        {7, 3, "Navigeer naar cliëntdossier", "Dossier 2 7"},
        {2, 5, "Navigeer naar cliëntdossier", "Dossier 1 2"},
        {4, 4, "Navigeer naar project", "Project 500"},
        {100, 6, "Navigeer naar werkgever", "Wg 20"},
        {101, 7, "Navigeer naar werkgever verkooptraject", "WgTraject 20 40"},
        {102, 8, "Navigeer naar opdrachtgever", "Opdr 30"},
        {103, 9, "Navigeer naar opdrachtgever verkooptraject", "OpdrTraject 30 41"},
        {104, 10, "Navigeer naar internwerk project", "IntWerk 7 50"},
        {105, 12, "Navigeer naar verlof/ziekte/overwerk", "Verlof 7 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.product << "/" << c.ident);
        navs.clear();
        // Fills the menu for the item and selects it without popping it up. isVisible() on an
        // action is its own setting, so it can be checked while no menu is on the screen.
        f.PrepareItemMenu(ItemOf(c.product, c.ident));
        EXPECT_TRUE(f.MIWijzigen->isVisible());
        EXPECT_TRUE(f.MIVerwijderen->isVisible());
        EXPECT_TRUE(f.MINavigeer->isVisible());
        EXPECT_EQ(f.MINavigeer->text(), c.caption);
        EXPECT_EQ(f.Planner->SelectedItem(), ItemOf(c.product, c.ident));
        f.MINavigeer->trigger();
        EXPECT_EQ(navs, QStringList{c.target});
    }
    // A registration deleted elsewhere is still drawn but not navigated to once the rows reload.
    const int item = ItemOf(100, 6);
    CustomerExec("delete from actlog where Ident = 6");
    f.LoadRegs();
    navs.clear();
    f.PrepareItemMenu(item);
    EXPECT_FALSE(f.MINavigeer->isVisible());
    // The separator is hidden as soon as one side of it is empty: here the navigation, in
    // read-only mode the change items.
    EXPECT_FALSE(f.MISepChange->isVisible());
    // Called directly as well, past the hidden menu item: it must find no registration and report
    // no target.
    f.Navigate();
    EXPECT_TRUE(navs.isEmpty());
    // The insert menu in its order.
    QStringList shown;
    for (QAction* a : f.MenuInsert->actions())
        if (a->isVisible()) shown << (a->isSeparator() ? "-" : a->text());
    // An exact comparison, spaces included: the text for the employer's trajectory has two blanks
    // after "(werkgever)".
    EXPECT_EQ(shown, (QStringList{"Cliënt urenregistratie toevoegen", "Project urenregistratie toevoegen", "-",
                                  "Urenregistratie voor meerdere cliënten", "Groepsactiviteiten-registratie per dienst", "-",
                                  "Internwerk urenregistratie toevoegen",
                                  "Verlof/Ziekte/Overwerk urenregistratie toevoegen", "-",
                                  "Werkgever urenregistratie toevoegen", "Opdrachtgever urenregistratie toevoegen", "-",
                                  "Verkoop-traject (werkgever)  urenregistratie toevoegen",
                                  "Verkoop-traject (opdrachtgever) urenregistratie toevoegen", "-",
                                  "Urenregistratie overzicht", "-", "Vernieuwen"}));
}

TEST_F(MedwUrenTest, ReadOnlyShowsAndNavigatesButChangesNothing) {
    NineKinds();
    TFrReg& f = Open(true);
    ASSERT_EQ(f.Planner->ItemCount(), 12);
    EXPECT_TRUE(f.Planner->IsReadOnly());
    for (int i = 0; i < f.Planner->ItemCount(); ++i) EXPECT_FALSE(f.Planner->Item(i).Selectable);
    // No menu on an empty cell.
    const QRect cell = f.Planner->CellRect(2, 40);
    QContextMenuEvent e(QContextMenuEvent::Mouse, cell.center(), f.Planner->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(f.Planner->viewport(), &e);
    EXPECT_FALSE(f.MenuInsert->isVisible());
    // The item menu only navigates.
    f.PrepareItemMenu(ItemOf(104, 10));
    EXPECT_FALSE(f.MIWijzigen->isVisible());
    EXPECT_FALSE(f.MIVerwijderen->isVisible());
    EXPECT_FALSE(f.MISepChange->isVisible());
    EXPECT_TRUE(f.MINavigeer->isVisible());
    f.MINavigeer->trigger();
    EXPECT_EQ(navs, QStringList{"IntWerk 7 50"});
    // A drop or an edit stores nothing (no editor opens: the modal driver would fail on one).
    ui::ModalDriver driver;
    // Would put the entry on Monday from 08:00 to 09:00; the stored row below must still say
    // Thursday 13:00.
    f.Dropped(ItemOf(104, 10), 0, 8 * 60, 9 * 60, ui::PlannerDrag::Move);
    f.EditItem();
    f.DeleteItem();
    EXPECT_EQ(Row("intwerk_logboek", 10), "2025-08-14|13:00:00|1");
    // Stepping and zoom stay.
    f.BVolgende->click();
    EXPECT_EQ(f.BDate, QDate(2025, 8, 18));
    f.BZoomIn->click();
    EXPECT_EQ(f.Planner->Unit(), 15);
}

TEST_F(MedwUrenTest, TheWeekReportGridsTheShownWeekPerLineAndDay) {
    NineKinds();
    // The same client in both logbooks on one day adds up; overtime worked counts nowhere.
    CustomerExec(
        "insert into logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Datum, Tijd, Uren) values"
        " (20, 1, 7, 1, 0, '2025-08-11', '15:00', 0.5);"
        "insert into verlof_logboek (Ident, Medew_Id, VerlofCat_Id, Datum, Tijd, Uren) values"
        " (21, 7, 6, '2025-08-12', '18:00', 2);");
    TFMedwUrenWeekRegRep rep;
    // Counts whole weeks with both end days included: Monday to Sunday is one, Monday to Thursday
    // none.
    EXPECT_EQ(TFMedwUrenWeekRegRep::WeekCount(kMonday, kMonday.addDays(6)), 1);
    EXPECT_EQ(TFMedwUrenWeekRegRep::WeekCount(kMonday, kMonday.addDays(3)), 0);
    // Build reads the rows and lays out the report, so it has to succeed before Composite() is
    // generated.
    ASSERT_TRUE(rep.Build(7, kMonday, kMonday.addDays(6)));
    const QString dump = rep.Composite().Generate()->TextDump();
    for (const QString& s : {QString("Uren registratie: Piet Test"), QString("Week: 33-2025 (van 11-08-2025 t/m 17-08-2025)"),
                             QString("Vries, de, Anna"), QString("02:00"), QString("Project: Groen"),
                             QString("Werkgevertraject: Leerplekken"),
                             // Too long for its column: it wraps instead of running into Monday's.
                             QString("Opdrachtgever verkoop-traject: | 02:00 | 02:00\nDagbesteding\n"),
                             QString("Internwerk: Teamoverleg"), QString("Verlof/Ziekte: Overwerk"), QString("(02:00)"),
                             QString("Totaal uren: "), QString("Zorg BV")})
        EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
    // Overtime taken off (-1:30 on Friday) keeps its sign; the line's week sum counts its size.
    EXPECT_TRUE(dump.contains("Verlof/Ziekte: Overwerk | (02:00) | -01:30 | 01:30")) << dump.toStdString();
    // Monday: 1:30 + 0:30 (Anna) + 2:00 (Ben) = 4:00; the week: everything but the overtime worked.
    EXPECT_TRUE(dump.contains("04:00")) << dump.toStdString();
    // 1.5 OZL + 0.5 + 1 OMD + 2 + 1.25 project + 1 JOB + 1 + 0.5 + 1 + 2 relations + 1 + 4 + 1.5 = 18.25
    EXPECT_TRUE(dump.contains("18:15")) << dump.toStdString();
    // The same total in decimal hours, 15 minutes being 0.25. Either decimal sign is accepted.
    EXPECT_TRUE(dump.contains("(18,25)") || dump.contains("(18.25)")) << dump.toStdString();
    // A week without registrations gives no report.
    TFMedwUrenWeekRegRep empty;
    EXPECT_FALSE(empty.Build(7, kMonday.addDays(14), kMonday.addDays(20)));
}

TEST_F(MedwUrenTest, TheWeekReportLineOfOvertimeTakenOffAgreesWithItsTotals) {
    // Tuesday: 7:20 internal work and 1:00 overtime taken off; Wednesday: 2:00 overtime worked.
    CustomerExec(
        "insert into intwerk_logboek (Ident, Medew_Id, IntwerkCat_Id, Datum, Tijd, Uren) values"
        " (30, 7, 50, '2025-08-12', '09:00', 7.3333333333);"
        "insert into verlof_logboek (Ident, Medew_Id, VerlofCat_Id, Datum, Tijd, Uren) values"
        " (31, 7, 6, '2025-08-12', '16:30', -1), (32, 7, 6, '2025-08-13', '18:00', 2);");
    TFrReg& f = Open();
    QStringList lines;
    ui::ModalDriver driver;
    // Has to be registered before the menu item is triggered, since the preview is modal and the
    // trigger returns only after it closes. The text is copied out while the form is open, and
    // mrCancel then closes it.
    driver.ExpectForm<report::PreviewForm>([&](report::PreviewForm& p) {
        lines = p.Model().TextDump().split('\n');
        p.SetModalResult(ui::mrCancel);
    });
    f.MIOverzicht->trigger();
    EXPECT_EQ(driver.Pending(), 0);
    // Gives the first line with this start, or an empty string when there is none, so that a
    // missing line fails the comparison instead of ending the test.
    auto lineOf = [&](const QString& start) {
        for (const QString& l : lines)
            if (l.startsWith(start)) return l;
        return QString();
    };
    // Overtime taken off keeps its sign in the cell and adds its size to the day and the week sum;
    // the overtime worked stays in brackets and counts nowhere.
    EXPECT_EQ(lineOf("Verlof/Ziekte: Overwerk"), "Verlof/Ziekte: Overwerk | -01:00 | (02:00) | 01:00");
    // 7.3333333333 hours times 60 is 440 minutes, printed as 07:20. Empty days give no cell in the
    // dump, so the second 07:20 is the week sum and not Wednesday.
    EXPECT_EQ(lineOf("Internwerk: Teamoverleg"), "Internwerk: Teamoverleg | 07:20 | 07:20");
    // Seven days and the week. Tuesday is 07:20 + 01:00 = 08:20, and Wednesday stays at 00:00 in
    // spite of its two hours of overtime worked. Unlike the lines above, the totals line prints
    // its empty days too.
    EXPECT_EQ(lineOf("Totaal uren: "), "Totaal uren:  | 00:00 | 08:20 | 00:00 | 00:00 | 00:00 | 00:00 | 00:00 | 08:20")
        << lines.join('\n').toStdString();
}

}  // namespace
