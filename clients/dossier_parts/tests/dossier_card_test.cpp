// Tests of the dossier card and its timeline frame on fixture rows: budgets, used hours, days,
// task markers, the service's alerts and the modal window.
#include "clients/dossier_parts/dossier_card.h"
#include "clients/dossier_parts/fr_timeline.h"
#include "clients/dossier_parts/tests/dossier_parts_fixture.h"

#include "core/procs/com_proc.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/timeline.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The hours bar has the first colour while the used hours stay within the budget and the second
// when they exceed it.
const QColor kHoursNormal(64, 176, 151);
const QColor kHoursOverrun(255, 85, 85);
// Marker colours of tasks: done, open with a date before today, and open with a date of today or
// later.
const QColor kDone(0, 128, 0), kOverdue(255, 81, 81), kComing(13, 83, 134);

// The tests put contracts, logged hours and tasks of client 50 in the tables, start the timeline
// frame for a service and compare its fields, bars and markers. The dates are offsets from today,
// because elapsed days and overdue tasks depend on the current date. Most tests use the bare
// frame; the last one opens the whole card as a modal window.
class DossierCardTest : public dossiertest::DossierPartsTest {
protected:
    void SetUp() override {
        DossierPartsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The alerts table of older databases has fewer columns; the card reads these.
        CustomerExec("create table if not exists alerts (Ident int not null auto_increment primary key, "
                     "Source_Id int not null default 0, Product int not null default 0, AlertMess text null, "
                     "Alert tinyint not null default 1, Created date null)");
        CustomerExec("delete from algtraject; delete from uwvtraject; delete from dossier_taken; delete from alerts; "
                     "delete from logboek; delete from weeklogboek; delete from ondersteuning; "
                     "delete from clienten where Ident = 50");
        CustomerExec("insert into clienten (Ident, AchterNaam, Roepnaam) values (50, 'Jansen', 'Piet')");
        // Read once per test, so that the inserted rows and the expected texts are based on the
        // same day.
        today = QDate::currentDate();
        frame = new TFrTimeline;
        frame->init();
    }
    void TearDown() override {
        // The frame has no parent that would delete it. After a skipped SetUp the pointer is still
        // null, which delete accepts.
        delete frame;
        frame = nullptr;
        delete FDossierCard;
        FDossierCard = nullptr;
        delete FCvsComProc;
        FCvsComProc = nullptr;
        DossierPartsTest::TearDown();
    }
    // The service number goes into ZinPGB. The budget is in hours per week, so the total depends
    // on the length: 14 days at 3 hours make 6 hours.
    void Contract(int ident, const QDate& begin, const QDate& end, double weekBudget, int product = 1) {
        CustomerExec(QString("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, "
                             "ContractType) values (%1, 50, %2, %3, %4, %5, 1)")
                         .arg(ident)
                         .arg(product)
                         .arg(Sql(begin), Sql(end))
                         .arg(weekBudget));
    }
    // Source_Id holds the trajectory number, which can occur in more than one service, so hours
    // belong to a trajectory by product and number together.
    void Hours(int product, int traject, double hours) {
        CustomerExec(QString("insert into logboek (Client_Id, Product, Source_Id, Datum, Uren) values (50, %1, %2, %3, %4)")
                         .arg(product)
                         .arg(traject)
                         .arg(Sql(today))
                         .arg(hours));
    }
    void Task(int product, int traject, const QDate& date, const QString& text, bool done) {
        CustomerExec(QString("insert into dossier_taken (Client_Id, Product, Traject_Id, Datum, Omschrijving, Gereed) "
                             "values (50, %1, %2, %3, '%4', %5)")
                         .arg(product)
                         .arg(traject)
                         .arg(Sql(date), text)
                         .arg(done ? 1 : 0));
    }
    // The order is total, used and remaining, first for the hours and then for the days.
    QStringList Figures() const {
        return {frame->ETotUren->text(),  frame->EVerbruiktUren->text(),   frame->ERestUren->text(),
                frame->ETotDagen->text(), frame->EVerstrekenDagen->text(), frame->ERestDagen->text()};
    }

    QDate today;
    TFrTimeline* frame = nullptr;
};

TEST_F(DossierCardTest, BudgetsUsedHoursAndDaysPerTrajectoryWithOverrunAndItsReturn) {
    // Newest end first: the overrun contract of 14 days at 3 hours a week (6 hours), then an
    // older, ended one within budget.
    Contract(11, today.addDays(-7), today.addDays(7), 3);
    Contract(12, today.addDays(-100), today.addDays(-30), 10);
    Hours(1, 11, 7.5);
    // These hours are dated today although contract 12 ended 30 days ago. They still count below,
    // so hours are matched on the trajectory number and not on its period.
    Hours(1, 12, 25);
    Hours(2, 11, 50);  // another service's hours on the same number
    frame->Start(1, 50);
    ASSERT_TRUE(frame->PTimeline->isVisibleTo(frame));
    EXPECT_FALSE(frame->InitFlag);
    ASSERT_EQ(frame->QTraject->RecordCount(), 2);
    EXPECT_EQ(frame->GTraject->CellText(0, 0), "11");
    EXPECT_EQ(frame->GTraject->CellText(0, 3), "Onderaanneming");

    // Two weeks at 3 hours give 06:00. With 7.5 hours used the remainder is -01:30, so an overrun
    // shows as a negative time. The contract began 7 days ago and lasts 14, which leaves 7.
    EXPECT_EQ(Figures(), QStringList({"06:00", "07:30", "-01:30", "14", "7", "7"}));
    // The position is a percentage that stops at 100: 7.5 of 6 hours would be 125. The fill colour
    // is what tells an overrun from a budget used up exactly.
    EXPECT_EQ(frame->Timeline->HoursBar().Position, 100);
    EXPECT_EQ(frame->Timeline->HoursBar().Fill, kHoursOverrun);
    EXPECT_EQ(frame->Timeline->HoursBar().Centre, "Verbruikte uren: 07:30");
    EXPECT_EQ(frame->Timeline->HoursBar().Right, "06:00");
    // 7 of 14 days is 50 percent.
    EXPECT_EQ(frame->Timeline->DaysBar().Position, 50);
    EXPECT_EQ(frame->Timeline->DaysBar().Left, today.addDays(-7).toString("dd-MM-yyyy"));
    EXPECT_EQ(frame->Timeline->DaysBar().Centre, "Verstreken dagen: 7");

    // Selecting the older trajectory redraws: normal colour again, a full days bar, nothing left.
    frame->QTraject->Next();
    // 70 days at 10 hours a week is 100 hours, of which 25 are used.
    EXPECT_EQ(Figures(), QStringList({"100:00", "25:00", "75:00", "70", "70", "0"}));
    EXPECT_EQ(frame->Timeline->HoursBar().Position, 25);
    // The colour must return to normal; a bar that set its colour only on an overrun would stay
    // red after the first trajectory.
    EXPECT_EQ(frame->Timeline->HoursBar().Fill, kHoursNormal);
    // The contract began 100 days ago but lasted 70, so the elapsed days stop at 70 and the bar at
    // 100 percent.
    EXPECT_EQ(frame->Timeline->DaysBar().Position, 100);
    frame->Stop();
    // InitFlag is false while the frame is started and true again once it has stopped.
    EXPECT_TRUE(frame->InitFlag);
    EXPECT_FALSE(frame->QTraject->Active());
}

TEST_F(DossierCardTest, TaskMarkersInDateOrderWithDropsColoursAndClamping) {
    const QDate begin = today.addDays(-10);
    Contract(11, begin, today.addDays(10), 1);
    // The tasks are inserted out of date order, so the order of the markers shows that they are
    // sorted. The last two belong to another trajectory and another service and must not appear.
    Task(1, 11, today.addDays(30), "Na het einde", false);
    Task(1, 11, today.addDays(-1), "Gisteren", false);
    Task(1, 11, begin.addDays(-5), "Voor het begin", true);
    Task(1, 11, today, "Vandaag", false);
    Task(1, 12, today, "Ander traject", false);
    Task(2, 11, today, "Andere dienst", false);
    frame->Start(1, 50);
    const auto& markers = frame->Timeline->Markers();
    // These sizes are asserted, not just expected, because the loop below indexes both lists.
    ASSERT_EQ(markers.size(), 4);
    ASSERT_EQ(frame->RepDateList.size(), 4);
    const QRect bar = frame->Timeline->DaysBarRect();
    struct Case {
        QString hint;
        QColor color;
        int days;  // offset from the begin on the 20-day bar, clamped
        int drop;
    };
    // Day offsets are clamped to the bar: five days before the begin becomes 0, and 40 days after
    // it becomes 20. The drops run 20, 5, 35 and start again with 20 at the fourth marker, which
    // keeps the dates of neighbouring markers at different heights. The first task is done, so it
    // has the done colour although its date has passed; a task of today is not yet overdue.
    const Case cases[] = {
        {begin.addDays(-5).toString("dd-MM-yyyy") + ": Voor het begin; Gereed", kDone, 0, 20},
        {today.addDays(-1).toString("dd-MM-yyyy") + ": Gisteren; Open", kOverdue, 9, 5},
        {today.toString("dd-MM-yyyy") + ": Vandaag; Open", kComing, 10, 35},
        {today.addDays(30).toString("dd-MM-yyyy") + ": Na het einde; Open", kComing, 20, 20},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(markers[i].Hint, cases[i].hint);
        EXPECT_EQ(markers[i].Color, cases[i].color);
        // Multiplying comes before dividing because this is integer arithmetic: on a bar 200 wide,
        // 9 days give 1800 / 20 = 90, while 9 / 20 first would give 0.
        const int left = bar.left() + cases[i].days * bar.width() / 20;
        // QRect::bottom() is the last row inside the rectangle, so one more puts the line directly
        // under the bar.
        EXPECT_EQ(frame->RepDateList[i].Line, QRect(left, bar.bottom() + 1, 2, cases[i].drop));
        // The date text starts where the line ends, 20 to the left of it.
        EXPECT_EQ(frame->RepDateList[i].Text.topLeft(), QPoint(left - 20, bar.bottom() + 1 + cases[i].drop));
        EXPECT_EQ(frame->RepDateList[i].Date, markers[i].Date);
    }
    EXPECT_EQ(markers[0].Caption, begin.addDays(-5).toString("dd-MM-yy"));
    frame->Stop();
    // Stop empties both lists, so no markers of this client remain for the next Start.
    EXPECT_TRUE(frame->RepDateList.isEmpty());
    EXPECT_TRUE(frame->Timeline->Markers().isEmpty());
}

TEST_F(DossierCardTest, OzlHoursCountTravelAndIndirectTimeAsTheSupportProductDeclares) {
    struct Case {
        const char* name;
        bool supportRow;
        int travel, indirect;
        QString used;
    };
    // The log row has 2 direct, 1 indirect and 4 travel hours. Direct hours count in each case;
    // travel brings the total to 6 and indirect time to 3, according to the flags of the support
    // product. Without a support product row both are counted, which gives 7.
    const Case cases[] = {
        {"neither", true, 0, 0, "02:00"},
        {"travel only", true, 1, 0, "06:00"},
        {"indirect only", true, 0, 1, "03:00"},
        {"no support product row", false, 0, 0, "07:00"},
    };
    int ident = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++ident;
        CustomerExec("delete from indhistory; delete from weeklogboek; delete from ondersteuning");
        // When this row is left out, the indication still refers to number 9, which then does not
        // exist.
        if (c.supportRow)
            CustomerExec(QString("insert into ondersteuning (Ident, ReisTijdDeclareren, IndirecteTijdDecl) "
                                 "values (9, %1, %2)")
                             .arg(c.travel)
                             .arg(c.indirect));
        // A unit that is not time: the indication's hours are its IndUren.
        CustomerExec(QString("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, Eh, IndUren, "
                             "O_Ident, twStatus) values (%1, 50, 0, %2, %3, 82, 10, 9, 2), "
                             "(%4, 50, 0, %2, %3, 82, 10, 9, 8)")
                         .arg(ident)
                         .arg(Sql(today.addDays(-5)), Sql(today.addDays(5)))
                         .arg(ident + 100));
        // Ind_Id ties the hours to the accepted indication, whose number is new in each case.
        CustomerExec(QString("insert into weeklogboek (Client_Id, Product, Ind_Id, Datum, DirecteUren, IndirecteUren, "
                             "ReisUren) values (50, 0, %1, %2, 2, 1, 4)")
                         .arg(ident)
                         .arg(Sql(today)));
        frame->Start(0, 50);
        // The rejected allocation is not a trajectory.
        EXPECT_EQ(frame->QTraject->RecordCount(), 1);
        EXPECT_EQ(frame->ETotUren->text(), "10:00");
        EXPECT_EQ(frame->EVerbruiktUren->text(), c.used);
        frame->Stop();
    }
}

// A request is described by its filled parts: one without an allocation number or product code
// leaves no empty places between the commas.
TEST_F(DossierCardTest, ARequestIsDescribedByItsFilledParts) {
    struct Case {
        const char* allocation;
        const char* code;
        const char* support;
        const char* oms;
    };
    // The third case has a single blank as its allocation number, which must count as empty just
    // like an empty text. With no part filled at all, the description is empty too.
    const Case cases[] = {
        {"2026-114", "07A02", "Begeleiding individueel", "2026-114, 07A02, Begeleiding individueel"},
        {"", "07A02", "Begeleiding individueel", "07A02, Begeleiding individueel"},
        {" ", "", "Dagbesteding", "Dagbesteding"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oms);
        // Each case inserts the request under the same Ident, so the previous one is removed
        // first.
        CustomerExec("delete from indhistory where Client_Id = 50");
        // A status without a text of its own, so that the parts alone make the description.
        CustomerExec(QString("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, twStatus, ToewijzingNummer,"
                             " ProdCode, Ondersteuning) values (13, 50, 0, %1, %2, 99, '%3', '%4', '%5')")
                         .arg(Sql(today.addDays(-7)), Sql(today.addDays(7)), c.allocation, c.code, c.support));
        frame->Start(0, 50);
        ASSERT_EQ(frame->QTraject->RecordCount(), 1);
        EXPECT_EQ(frame->GTraject->CellText(0, 3), c.oms);
        frame->Stop();
    }
}

TEST_F(DossierCardTest, WithoutTrajectoriesOrDaysThePanelAndMarkersStayAway) {
    // Client 50 has no contract here, so there is no trajectory to draw and the panel stays
    // hidden.
    frame->Start(1, 50);
    EXPECT_FALSE(frame->PTimeline->isVisibleTo(frame));
    EXPECT_EQ(frame->QTraject->RecordCount(), 0);
    frame->Stop();
    frame->Start(4, 50);  // projects have no timeline
    EXPECT_FALSE(frame->PTimeline->isVisibleTo(frame));
    frame->Stop();

    // A trajectory that begins and ends on one day: empty days bar, no markers; no budget: empty hours bar.
    CustomerExec(QString("insert into algtraject (Ident, Client_Id, BeginDate, EndDate, WeekBudget, Omschrijving) "
                         "values (5, 50, %1, %1, 0, 'Kort')")
                     .arg(Sql(today.addDays(3))));
    // For service 7 the trajectory comes from algtraject instead of indhistory. The task and the
    // hours refer to it by its number 5.
    Task(7, 5, today.addDays(3), "Taak", false);
    Hours(7, 5, 2);
    frame->Start(7, 50);
    EXPECT_TRUE(frame->PTimeline->isVisibleTo(frame));
    EXPECT_EQ(frame->GTraject->CellText(0, 3), "Kort");
    // With a budget of 0 there is nothing to take a percentage of, so the bar stays empty even
    // though 2 hours are used. The days bar likewise has a length of 0 days.
    EXPECT_EQ(frame->Timeline->HoursBar().Position, 0);
    EXPECT_EQ(frame->Timeline->DaysBar().Position, 0);
    // The used hours are still subtracted from the empty budget, which gives -02:00. The days are
    // all 0.
    EXPECT_EQ(Figures(), QStringList({"00:00", "02:00", "-02:00", "0", "0", "0"}));
    ASSERT_EQ(frame->Timeline->Markers().size(), 1);
    // The task keeps its entry in the list, but with an empty line rectangle, as a length of 0
    // days gives no position on the bar.
    EXPECT_TRUE(frame->Timeline->Markers()[0].Line.isEmpty());
    frame->Stop();
}

TEST_F(DossierCardTest, TheCardShowsTheServiceTimelineAndOnlyTheClientsAlertsOfIt) {
    Contract(11, today.addDays(-7), today.addDays(7), 3);
    // Only the first two rows match both client 50 and service 1. The others differ in one respect
    // each: a project with the same number, another service and another client. The later alert
    // comes first in the insert, so the order in the grid must come from the date.
    CustomerExec("insert into alerts (Source_Id, Product, AlertMess, Alert, Created) values "
                 "(50, 1, repeat('x', 300), 1, '2026-02-01'), (50, 1, 'Eerder', 0, '2026-01-01'), "
                 "(50, 4, 'Project met hetzelfde nummer', 1, '2026-01-01'), (50, 0, 'Andere dienst', 1, '2026-01-01'), "
                 "(51, 1, 'Andere client', 1, '2026-01-01')");
    FDossierCard = new TFDossierCard;
    ui::ModalDriver driver;
    int shown = 0;
    // ShowDossier blocks until the window closes, so the checks are registered beforehand. The
    // counter proves that they ran, since a handler that is never called would fail nothing by
    // itself.
    driver.ExpectForm<TFDossierCard>([&](TFDossierCard& f) {
        ++shown;
        EXPECT_EQ(f.windowTitle(), TFCvsComProc::ProductToStr(1) + " Clientdossier overzicht: Jansen, Piet");
        EXPECT_EQ(f.GTijdlijn->title(), "Traject tijdlijn");
        EXPECT_EQ(f.GSignalering->title(), "Signalering");
        EXPECT_TRUE(f.FrTimeline->PTimeline->isVisibleTo(&f));
        EXPECT_EQ(f.FrTimeline->ETotUren->text(), "06:00");
        // Asserted because the checks below read rows 0 and 1.
        ASSERT_EQ(f.QAlerts->RecordCount(), 2);
        EXPECT_EQ(f.GAlerts->CellText(0, 0), "Gereed");
        EXPECT_EQ(f.GAlerts->CellText(0, 1), "Con");
        EXPECT_EQ(f.GAlerts->CellText(0, 2), "01-01-2026");
        EXPECT_EQ(f.GAlerts->CellText(1, 0), "Open");
        // The message has 300 characters in the table and is cut to 255 in the grid.
        EXPECT_EQ(f.GAlerts->CellText(1, 3).size(), 255);
        EXPECT_EQ(f.BHelp->toolTip(), "Help informatie");
        // The click ends the modal loop; without it ShowDossier would not return.
        f.BSluiten->click();
    });
    FDossierCard->ShowDossier(50, 1);
    EXPECT_EQ(shown, 1);
    // Closed: both parts stopped.
    EXPECT_FALSE(FDossierCard->QAlerts->Active());
    // Closing the card has to stop the timeline frame as well as the alerts query, so that the
    // same card can be shown again for another service.
    EXPECT_FALSE(FDossierCard->FrTimeline->QTraject->Active());
    EXPECT_TRUE(FDossierCard->FrTimeline->InitFlag);

    // Shown again for a project: no timeline and none of the project's alerts for this client.
    driver.ExpectForm<TFDossierCard>([&](TFDossierCard& f) {
        EXPECT_FALSE(f.FrTimeline->PTimeline->isVisibleTo(&f));
        // There is an alert for project 50 in the table, but the card is about client 50, so the
        // shared number must not bring it in.
        EXPECT_EQ(f.QAlerts->RecordCount(), 0);
        f.BSluiten->click();
    });
    FDossierCard->ShowDossier(50, 4);
    // Nothing pending means that the second window was really opened and handled.
    EXPECT_EQ(driver.Pending(), 0);
    // Showing the card must write no log rows; if there are some, they are printed with the
    // failure.
    EXPECT_TRUE(LogRows().isEmpty()) << LogRows().join('\n').toStdString();
}

}  // namespace
