// Tests of the timeline widget: bar positions, marker placement and what one paint draws.
#include "platform/ui/timeline.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QImage>

namespace {

using ui::Timeline;
using ui::TimelineMarker;

class TimelineTest : public uitest::UiTest {};

TEST_F(TimelineTest, BarPositionIsTruncatedAndCappedWithOverrunReported) {
    struct Case {
        double value, total;
        int position;
        bool overrun;
    };
    const Case cases[] = {
        {0, 0, 0, false},      {5, 0, 0, false},       {5, -1, 0, false},     {50, 100, 50, false},
        {99.99, 100, 99, false}, {1, 3, 33, false},    {6, 6, 100, false},    {6.01, 6, 100, true},
        {300, 6, 100, true},   {-2, 6, 0, false},
        // 2:12 + 5:54 + 1:54 summed as doubles is 10.000000000000002: exactly the 10 hours.
        {2.2 + 5.9 + 1.9, 10, 100, false}, {7 + 1.0 / 3, 22, 33, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " of " << c.total);
        bool overrun = !c.overrun;
        EXPECT_EQ(Timeline::BarPosition(c.value, c.total, &overrun), c.position);
        EXPECT_EQ(overrun, c.overrun);
    }
}

TEST_F(TimelineTest, MarkersAreDroppedInDateOrderAndClampedToThePeriod) {
    Timeline t;
    const QDate begin(2026, 1, 1);
    const double days = 100;
    const QRect bar = t.DaysBarRect();
    struct Case {
        QDate date;
        QString caption;
        int expectedOrder;  // position in date order
        int offsetDays;     // after clamping to 0..days
    };
    // Given out of order; equal dates keep the order they came in.
    const QList<Case> cases = {
        {QDate(2026, 2, 10), "b", 2, 40},
        {QDate(2025, 12, 1), "before", 0, 0},
        {QDate(2026, 7, 1), "after", 4, 100},
        {QDate(2026, 1, 11), "a", 1, 10},
        {QDate(2026, 2, 10), "c", 3, 40},
    };
    QList<TimelineMarker> in;
    for (const Case& c : cases) in << TimelineMarker{c.date, c.caption, c.caption, Qt::red, {}, {}};
    t.SetMarkers(in, begin, days);
    ASSERT_EQ(t.Markers().size(), cases.size());
    const int drops[] = {20, 5, 35, 20, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        const TimelineMarker& m = t.Markers()[c.expectedOrder];
        EXPECT_EQ(m.Caption, c.caption);
        const int left = bar.left() + c.offsetDays * bar.width() / 100;
        EXPECT_EQ(m.Line, QRect(left, bar.bottom() + 1, 2, drops[c.expectedOrder]));
        EXPECT_EQ(m.Label.topLeft(), QPoint(left - 20, bar.bottom() + 1 + drops[c.expectedOrder]));
    }
    // The ends of the bar: before the begin at its left edge, after the end at its right edge.
    EXPECT_EQ(t.Markers()[0].Line.left(), 24);
    EXPECT_EQ(t.Markers()[4].Line.left(), 24 + 961);
    // Positions are truncated, not rounded: day 1 of 3 is a third of 961 pixels.
    t.SetMarkers({TimelineMarker{begin.addDays(1), "x", "x", Qt::red, {}, {}}}, begin, 3);
    EXPECT_EQ(t.Markers()[0].Line.left(), 24 + 320);
}

TEST_F(TimelineTest, APeriodWithoutDaysShowsNoMarkers) {
    Timeline t;
    t.SetMarkers({TimelineMarker{QDate(2026, 1, 1), "x", "x", Qt::red, {}, {}}}, QDate(2026, 1, 1), 0);
    ASSERT_EQ(t.Markers().size(), 1);
    EXPECT_TRUE(t.Markers()[0].Line.isEmpty());
    EXPECT_TRUE(t.Markers()[0].Label.isEmpty());
    EXPECT_EQ(t.MarkerAt(QPoint(4, t.DaysBarRect().bottom() + 25)), -1);
}

TEST_F(TimelineTest, OnePaintDrawsBothFillsAndTheMarkerLines) {
    Timeline t;
    const QColor hoursFill(255, 85, 85), daysFill(61, 162, 237), task(0, 128, 0);
    t.SetHoursBar({50, hoursFill, "00:00", "Verbruikte uren: 03:00", "06:00"});
    t.SetDaysBar({25, daysFill, "01-01-2026", "Verstreken dagen: 25", "11-04-2026"});
    const QDate begin(2026, 1, 1);
    t.SetMarkers({TimelineMarker{begin.addDays(60), "02-03-26", "hint", task, {}, {}}}, begin, 100);
    const QImage img = t.grab().toImage();

    const QRect hours = t.HoursBarRect();
    const QRect days = t.DaysBarRect();
    const int mid = hours.center().y();
    // 50 of 961 pixels is 480: the last filled pixel and the first unfilled one.
    EXPECT_EQ(img.pixelColor(hours.left() + 479, mid), hoursFill);
    EXPECT_NE(img.pixelColor(hours.left() + 481, mid), hoursFill);
    EXPECT_EQ(img.pixelColor(days.left() + 239, days.center().y()), daysFill);
    EXPECT_NE(img.pixelColor(days.left() + 241, days.center().y()), daysFill);
    // The task line under the days bar, at 60 of 100 days.
    const int x = days.left() + 60 * 961 / 100;
    EXPECT_EQ(img.pixelColor(x, days.bottom() + 10), task);
    EXPECT_EQ(img.pixelColor(x + 1, days.bottom() + 10), task);
    EXPECT_NE(img.pixelColor(x + 2, days.bottom() + 10), task);
    // Its hint belongs to its label.
    EXPECT_EQ(t.MarkerAt(t.Markers()[0].Label.topLeft() + QPoint(2, 2)), 0);
    EXPECT_EQ(t.MarkerAt(t.Markers()[0].Label.topLeft() + QPoint(-2, 2)), -1);
}

}  // namespace
