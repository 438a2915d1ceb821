// Tests of the client week planner offscreen on MariaDB: planning from a cell, the range of weeks,
// the colours and texts of the items, drag and stretch, and the series entries of the item menu.
#include "tasks/act_planning.h"

#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/planner.h"
#include "tasks/tests/act_fixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
using ui::MessageKind;
namespace drive = ui::drive;

// Drives a real TFrWeekPlanning for client 1 with synthetic menu and mouse events, then checks
// both the planner's items and the rows in actafw. Each test first plans its rows, then calls
// StartFrame, which reads them into the grid; later changes go through the frame's own actions.
// Days are counted from 0 for Monday and times in minutes from midnight, so 10:00 is 600. Item
// indexes hold only until the items are read again, which is why tests look them up anew with
// ItemOn.
class ActPlannerTest : public acttest::ActDbTest {
protected:
    void SetUp() override {
        ActDbTest::SetUp();
        // A return from the base SetUp does not stop this one; without this test the frame would
        // be built on a session that was never connected.
        if (IsSkipped() || HasFatalFailure()) return;
        // dayOfWeek runs from 1 for Monday to 7 for Sunday: on a Wednesday this adds 1 - 3 = -2
        // days, on a Monday 0.
        monday = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek());
        frame = std::make_unique<TFrWeekPlanning>();
        frame->resize(1000, 700);
        frame->Init();
    }
    void TearDown() override {
        // The frame goes before the base fixture deletes FEditActAfw and FObj_Regio, so it never
        // outlives them.
        frame.reset();
        ActDbTest::TearDown();
    }
    void StartFrame(int weeksBack = 52, int weeksAhead = 52) {
        // The range ends on the Sunday of its last week, hence the 6 extra days. With one week
        // back and one ahead it runs from monday - 7 to monday + 13 and holds three Mondays.
        frame->Start(1, 0, 0, monday.addDays(-7 * weeksBack), monday.addDays(7 * weeksAhead + 6));
    }
    ui::Planner& P() { return *frame->Planner; }
    // Gives the first match when several items start together. A miss is reported without ending
    // the test and returns -1, so callers assert the index before they use it.
    int ItemOn(int day, int start) {
        for (int i = 0; i < P().ItemCount(); ++i)
            if (P().Item(i).Day == day && P().Item(i).Start == start) return i;
        ADD_FAILURE() << "no item on day " << day << " at " << start;
        return -1;
    }
    void Mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons) {
        QWidget* v = P().viewport();
        // Qt wants the changed button and the held buttons apart: a move changes none but still
        // carries the held one, a release names the left button while none is held any more.
        QMouseEvent e(type, QPointF(pos), v->mapToGlobal(QPointF(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(v, &e);
    }
    // Presses, moves 3 pixels up or down in the direction of the drag, then moves the whole
    // distance and releases. The caption is read before the release, while the drag is still under
    // way.
    void DragBy(const QPoint& from, const QPoint& by, QString* liveCaption = nullptr) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        Mouse(QEvent::MouseMove, from + QPoint(0, by.y() >= 0 ? 3 : -3), Qt::LeftButton);
        Mouse(QEvent::MouseMove, from + by, Qt::LeftButton);
        if (liveCaption) *liveCaption = P().DragCaption();
        Mouse(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
    }
    // Gives one row as "2025-12-01 09:30-13:30"; the condition has to select a single row for the
    // comparison to mean anything.
    QString Row(const QString& where) {
        return CustomerValue("select concat(Datum, ' ', time_format(BeginTime, '%H:%i'), '-', time_format(EndTime, '%H:%i'))"
                             " from actafw where " + where);
    }

    QDate monday;
    std::unique_ptr<TFrWeekPlanning> frame;
};

// Right-click on a cell, "Activiteit plannen": four hours from the cell, cut at the day's end.
TEST_F(ActPlannerTest, PlanningFromACellRunsFourHoursWithinTheDay) {
    StartFrame();
    frame->show();
    EXPECT_EQ(frame->BDate, monday);
    EXPECT_EQ(frame->LWeekNr->text(), "Weeknr.: " + QString::number(monday.weekNumber()));
    EXPECT_EQ(P().DayCaption(0), "Ma " + monday.toString("dd-MM-yyyy"));
    EXPECT_EQ(P().DayCaption(4), "Vrij " + monday.addDays(4).toString("dd-MM-yyyy"));
    EXPECT_EQ(P().DayCount(), 5);
    EXPECT_EQ(P().Unit(), 30);
    EXPECT_EQ(P().Title(), "  Groepsactiviteiten-planner");
    // Rows are 30 minutes high, so row 16 puts 08:00 at the top.
    EXPECT_EQ(P().FirstVisibleRow(), 16);

    const QRect cell = P().CellRect(1, 19);  // 09:30 on Tuesday
    QContextMenuEvent e(QContextMenuEvent::Mouse, cell.center(), P().viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(P().viewport(), &e);
    EXPECT_TRUE(frame->CellMenu->isVisible());
    frame->CellMenu->hide();
    ui::ModalDriver driver;
    // One expectation for each of the two plannings below; both dialogs are accepted as they open,
    // with the default activity Koken.
    for (int i = 0; i < 2; ++i)
        driver.ExpectForm<TFEditActAfw>([](TFEditActAfw& d) { drive::Click(d.BOK); });
    frame->ActPlannen->trigger();
    EXPECT_EQ(Row("Client_Id = 1"), monday.addDays(1).toString(Qt::ISODate) + " 09:30-13:30");
    ASSERT_EQ(P().ItemCount(), 1);
    EXPECT_EQ(P().Item(0).Caption, "09:30 - 13:30");
    EXPECT_EQ(P().Item(0).Text, "Activiteit: Koken");

    // Sets the day and the start minute for the menu action without a mouse event. 22:00 plus four
    // hours would pass midnight, so the row is stored until 23:59.
    frame->PrepareCellMenu(2, 22 * 60);
    frame->ActPlannen->trigger();
    EXPECT_EQ(Row("Client_Id = 1 and BeginTime = '22:00'"), monday.addDays(2).toString(Qt::ISODate) + " 22:00-23:59");
    const int late = ItemOn(2, 22 * 60);
    ASSERT_GE(late, 0);
    // Stored as 23:59 but shown to the full end of the day, so the item reaches the bottom of the
    // grid.
    EXPECT_EQ(P().Item(late).End, ui::kMinutesPerDay);
}

// The weeks run from the first to the last Monday of the range; beyond them the nearest week
// is shown with the range message.
TEST_F(ActPlannerTest, TheWeekButtonsStayWithinTheRange) {
    StartFrame(1, 1);
    ASSERT_EQ(frame->TWeek.size(), 3);
    frame->BVorige->click();
    EXPECT_EQ(frame->BDate, monday.addDays(-7));
    // Expected before the click, because the message appears during it. The date stays on the
    // first week, as the next line checks.
    messages->Expect(MessageKind::Information, TFrWeekPlanning::BackLimit, ui::mrOk);
    frame->BVorige->click();
    EXPECT_EQ(frame->BDate, monday.addDays(-7));
    frame->BDeze->click();
    EXPECT_EQ(frame->BDate, monday);
    frame->BVolgende->click();
    messages->Expect(MessageKind::Information, TFrWeekPlanning::AheadLimit, ui::mrOk);
    frame->BVolgende->click();
    EXPECT_EQ(frame->BDate, monday.addDays(7));
    EXPECT_EQ(messages->Pending(), 0);
}

// Colours and texts: an absence for every activity reds the activities it overlaps; one for an
// activity only that one; series between braces; a deleted activity is "Niet ingeroosterd".
TEST_F(ActPlannerTest, ItemsShowAbsencesSeriesAndDeletedActivities) {
    Plan(1, 0, monday, "10:00", "12:00", 1, 1);
    Plan(1, 0, monday, "11:00", "12:00", 0, 0, "Tandarts");
    Plan(1, 0, monday.addDays(1), "10:00", "12:00", 1, 1, {}, 7);
    Plan(1, 0, monday.addDays(1), "09:00", "11:00", 0, 2);
    Plan(1, 0, monday.addDays(2), "10:00", "12:00", 1, 4);
    Plan(1, 0, monday.addDays(2), "13:00", "14:00", 1, 2);
    Plan(1, 0, monday.addDays(2), "13:00", "14:00", 0, 2, {}, 7);
    Plan(1, 6, monday.addDays(3), "10:00", "12:00", 1, 1);  // another service: not shown
    StartFrame();
    // Eight rows were planned; the one with product 6 stays out because the frame was started for
    // product 0.
    ASSERT_EQ(P().ItemCount(), 7);
    struct Case {
        int day, start;
        QColor color;
        QString text;
    };
    // On Tuesday Koken overlaps an absence from 09:00 to 11:00, but that absence is for activity
    // 2, so Koken keeps its normal colour. On Monday the absence has activity 0 and does mark
    // Koken. An empty reason shows as "---".
    const Case cases[] = {
        {0, 600, TFrWeekPlanning::AfwezigColor, "*** Afwezig ***\rActiviteit: Koken"},
        {0, 660, TFrWeekPlanning::AfwColor, "Reden afwezigheid: Tandarts"},
        {1, 600, TFrWeekPlanning::ActColor, "Activiteit: {Koken}"},
        {1, 540, TFrWeekPlanning::AfwColor, "Reden afwezigheid: ---"},
        {2, 600, TFrWeekPlanning::ActColor, "Activiteit: Niet ingeroosterd"},
    };
    for (const Case& c : cases) {
        const int i = ItemOn(c.day, c.start);
        ASSERT_GE(i, 0);
        EXPECT_EQ(P().Item(i).Color, c.color) << c.text.toStdString();
        EXPECT_EQ(P().Item(i).Text, c.text);
        EXPECT_EQ(P().Item(i).Hint, P().Item(i).Caption + " " + c.text);
    }
    // At equal times the activity comes before the absence.
    int act = -1, afw = -1;
    // Both items start at 13:00, so ItemOn would find only one. The first index found goes to act
    // and the second to afw, which makes the texts below a check of their order.
    for (int i = 0; i < P().ItemCount(); ++i)
        if (P().Item(i).Day == 2 && P().Item(i).Start == 780) (act < 0 ? act : afw) = i;
    EXPECT_EQ(P().Item(act).Text, "*** Afwezig ***\rActiviteit: Tuinieren");
    EXPECT_EQ(P().Item(afw).Text, "{Reden afwezigheid: ---}");
}

// Dropping a dragged item stores its new day and times; so does releasing a stretched one,
// also when the booking checks warn. The caption follows the drag.
TEST_F(ActPlannerTest, DragAndStretchStoreTheNewTimes) {
    // Activity 3 has 0 places, so every save of this row brings the overbooking warning; the new
    // times must be stored all the same.
    Plan(1, 0, monday, "10:00", "12:00", 1, 3);
    const QString id = CustomerValue("select Ident from actafw");
    StartFrame();
    frame->show();
    P().ScrollToRow(16);
    int item = ItemOn(0, 600);
    QRect r = P().ItemRect(item);
    const int column = P().CellRect(1, 0).left() - P().CellRect(0, 0).left();
    const QString overbooked = TFEditActAfw::OverboektText + QChar(13) + "   - ";
    messages->Expect(MessageKind::Warning, overbooked + monday.addDays(1).toString("dd-MM-yyyy") + " Zwemmen", ui::mrOk);
    QString live;
    // Grabs the item inside its body. One column to the right is the next day and two rows down
    // are 60 minutes, so Monday 10:00-12:00 becomes Tuesday 11:00-13:00.
    DragBy(QPoint(r.left() + 12, r.top() + 14), QPoint(column, 2 * P().RowHeight()), &live);
    EXPECT_EQ(live, "11:00 - 13:00");
    EXPECT_EQ(Row("Ident = " + id), monday.addDays(1).toString(Qt::ISODate) + " 11:00-13:00");
    item = ItemOn(1, 660);
    ASSERT_GE(item, 0);
    r = P().ItemRect(item);
    messages->Expect(MessageKind::Warning, overbooked + monday.addDays(1).toString("dd-MM-yyyy") + " Zwemmen", ui::mrOk);
    // Grabs the lower edge instead, one pixel above the bottom, so only the end moves: 13:00 plus
    // two rows is 14:00 while the start stays 11:00.
    DragBy(QPoint(r.center().x(), r.bottom() - 1), QPoint(0, 2 * P().RowHeight()), &live);
    EXPECT_EQ(live, "11:00 - 14:00");
    EXPECT_EQ(Row("Ident = " + id), monday.addDays(1).toString(Qt::ISODate) + " 11:00-14:00");
    EXPECT_EQ(messages->Pending(), 0);
}

// A series occurrence offers the series entries; "Serie verwijderen" takes all its items away.
TEST_F(ActPlannerTest, TheSeriesEntriesOfTheItemMenu) {
    // The series row is written by hand under the Ident that the planned rows carry as Serie_Id;
    // its dates play no part in what is checked here.
    CustomerExec("insert into planserie (Ident, Client_Id, VanDatum, TotDatum, MaO, WoO) values (7, 1, '2000-01-01', "
                 "'2000-01-01', 1, 1)");
    Plan(1, 0, monday, "10:00", "12:00", 1, 1, {}, 7);
    Plan(1, 0, monday.addDays(2), "10:00", "12:00", 1, 1, {}, 7);
    Plan(1, 0, monday.addDays(4), "10:00", "12:00", 1, 1);
    StartFrame();
    ASSERT_EQ(P().ItemCount(), 3);
    // The Friday item has no series: it gets the plain edit entry and not the series submenu.
    // Wednesday's item below gets the reverse.
    frame->PrepareItemMenu(ItemOn(4, 600));
    EXPECT_TRUE(frame->MIWijzig->isVisible());
    EXPECT_FALSE(frame->SMWijzigAction->isVisible());
    EXPECT_TRUE(frame->MIAfwVoorAct->isEnabled());
    frame->PrepareItemMenu(ItemOn(2, 600));
    EXPECT_FALSE(frame->MIWijzig->isVisible());
    EXPECT_TRUE(frame->SMWijzigAction->isVisible());
    EXPECT_TRUE(frame->SMVerwijderAction->isVisible());
    messages->Expect(MessageKind::Confirmation, TFEditActAfw::SerieDeleteQuestion, ui::mrYes);
    frame->MISerieVerwijderen->trigger();
    // Monday and Wednesday are gone and the planner has read its items again, so the Friday item
    // now has index 0, which the next step relies on.
    ASSERT_EQ(P().ItemCount(), 1);
    EXPECT_EQ(P().Item(0).Day, 4);
    EXPECT_EQ(Count("planserie"), 0);

    // An absence for this activity only covers it and colours it.
    frame->PrepareItemMenu(0);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditActAfw>([](TFEditActAfw& d) {
        EXPECT_EQ(d.windowTitle(), "Afwezigheid plannen");
        drive::Type(d.EReden, "Ziek");
        drive::Click(d.BOK);
    });
    frame->MIAfwVoorAct->trigger();
    EXPECT_EQ(Count("actafw", "Aanwezig = 0 and Act_Id = 1 and Reden = 'Ziek' and BeginTime = '10:00'"), 1);
    // The activity and its new absence both start at 10:00. ItemOn gives the first, and at equal
    // times that is the activity, so this checks the colour of the activity and not of the
    // absence.
    EXPECT_EQ(P().Item(ItemOn(4, 600)).Color, TFrWeekPlanning::AfwezigColor);
}

}  // namespace
