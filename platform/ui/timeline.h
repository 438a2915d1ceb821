// Timeline: an hours bar, a days bar and the task markers under the days bar, drawn in one pass.
//
// Bars and task markers are drawn in one paint pass. Fixed at its preferred width unless
// SetShrinkable (as on the hours tab), where it narrows with its room and places its markers again.
#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

namespace ui {

// One bar: a position 0..100 filled in Fill, with a text at its left end, middle and right end.
struct TimelineBar {
    int Position = 0;
    QColor Fill;
    QString Left, Centre, Right;
};

// One task marker: a line hanging from the days bar and a label under it with a hover hint.
struct TimelineMarker {
    QDate Date;
    QString Caption;  // shown under the line
    QString Hint;     // shown on hover over the label
    QColor Color;
    // Placed by SetMarkers; empty while the marker is not shown.
    QRect Line;
    QRect Label;
};

class Timeline : public QWidget {
    Q_OBJECT
public:
    static constexpr int BarWidth = 961;     // the bars' width at the widget's preferred size
    static constexpr int MinBarWidth = 400;  // they narrow to this with a narrow window
    static constexpr int BarHeight = 17;
    static constexpr int Margin = 24;  // room for a label that hangs left of the bar's first day
    static constexpr int TextHeight = 16;
    static constexpr int LineWidth = 2;

    explicit Timeline(QWidget* parent = nullptr);

    // Fixed at its preferred size unless made shrinkable: then it narrows with its room, down to
    // the bars' minimum, and places its markers again.
    void SetShrinkable(bool on);

    // Position of Value on a scale 0..100 of Total, truncated; 0 when Total is 0 or less and at
    // most 100. Overrun tells whether Value went above Total. Both are hours or days, compared in
    // whole sixtieths of their unit (minutes of an hour).
    static int BarPosition(double Value, double Total, bool* Overrun = nullptr);
    // The drop of the n-th marker in date order (n from 1): 20, 5, 35, 20, 5, 35, ...
    static int MarkerDrop(int n);

    void SetHoursBar(const TimelineBar& bar);
    void SetDaysBar(const TimelineBar& bar);
    const TimelineBar& HoursBar() const { return hours_; }
    const TimelineBar& DaysBar() const { return days_; }

    // Places the markers against a period of Days days from Begin, in date order (equal dates in
    // the order given). With Days 0 no marker is shown.
    void SetMarkers(const QList<TimelineMarker>& markers, const QDate& Begin, double Days);
    void ClearMarkers();
    // The markers in date order, with the geometry they are drawn at.
    const QList<TimelineMarker>& Markers() const { return markers_; }

    QRect HoursBarRect() const;
    QRect DaysBarRect() const;
    // The filled part of a bar rectangle at a position.
    static QRect FillRect(const QRect& bar, int position);
    // The marker whose label is under a point of the widget; -1 when none.
    int MarkerAt(const QPoint& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PaintBar(class QPainter& p, const QRect& rect, const TimelineBar& bar);

    TimelineBar hours_;
    TimelineBar days_;
    QList<TimelineMarker> markers_;
    // What SetMarkers was given, so a resize places the markers again.
    QList<TimelineMarker> given_;
    QDate begin_;
    double days_count_ = 0;
};

}  // namespace ui
