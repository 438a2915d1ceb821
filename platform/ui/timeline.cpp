// Timeline: an hours bar, a days bar and the task markers under the days bar, drawn in one pass.
#include "platform/ui/timeline.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ui {

namespace {
constexpr int kLabelWidth = 60;
// Equals the largest value MarkerDrop returns; sizeHint reserves this much below the days bar, so
// the two must change together or the lowest labels fall outside the widget.
constexpr int kMaxDrop = 35;
}  // namespace

Timeline::Timeline(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Timeline"));
    setMouseTracking(true);
    SetShrinkable(false);
    hours_.Fill = QColor(64, 176, 151);
    days_.Fill = QColor(61, 162, 237);
}

void Timeline::SetShrinkable(bool on) {
    setSizePolicy(on ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Fixed means minimum and maximum are both 2 * 24 + 961 = 1009. Shrinkable lowers the minimum
    // to 2 * 24 + 400 = 448 and keeps the same maximum.
    setMinimumWidth(on ? minimumSizeHint().width() : sizeHint().width());
    setMaximumWidth(sizeHint().width());
    setFixedHeight(sizeHint().height());
    resize(sizeHint());
}

int Timeline::BarPosition(double Value, double Total, bool* Overrun) {
    if (Overrun) *Overrun = false;
    if (!std::isfinite(Value) || !std::isfinite(Total)) return 0;
    // Hours and days are compared in whole sixtieths (minutes of an hour): sums of hours held as
    // doubles would else run over by their rest.
    const qint64 value = std::llround(Value * 60), total = std::llround(Total * 60);
    // A total that rounds to zero sixtieths gives 0 with Overrun left false, whatever the value,
    // and keeps the division below from dividing by zero.
    if (total <= 0) return 0;
    if (value > total) {
        if (Overrun) *Overrun = true;
        return 100;
    }
    // 7.5 of 8 hours is 450 * 100 / 480 = 93.75, cut to 93, so 100 appears only when the total is
    // reached.
    return value <= 0 ? 0 : static_cast<int>(value * 100 / total);
}

int Timeline::MarkerDrop(int n) {
    // Neighbouring markers hang at different heights, which keeps labels of close dates from
    // covering each other.
    switch (n % 3) {
    case 1: return 20;
    case 2: return 5;
    default: return 35;
    }
}

QRect Timeline::HoursBarRect() const {
    // At a width of 700 the bar is 652 wide. Below 448 it stays at 400 and no longer shrinks with
    // the widget.
    return QRect(Margin, TextHeight, std::clamp(width() - 2 * Margin, MinBarWidth, BarWidth), BarHeight);
}

QRect Timeline::DaysBarRect() const {
    const QRect hours = HoursBarRect();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. The hours bar covers
    // rows 16 to 32, so this one starts at 32 + 1 + 8 + 16 = 57.
    return QRect(Margin, hours.bottom() + 1 + 8 + TextHeight, hours.width(), BarHeight);
}

QRect Timeline::FillRect(const QRect& bar, int position) {
    position = std::clamp(position, 0, 100);
    return QRect(bar.left(), bar.top(), bar.width() * position / 100, bar.height());
}

QSize Timeline::sizeHint() const {
    // The height comes from constants and not from the current size, so this can be asked in the
    // constructor: 73 + 1 + 35 + 16 + 2 = 127.
    return QSize(2 * Margin + BarWidth, DaysBarRect().bottom() + 1 + kMaxDrop + TextHeight + 2);
}

QSize Timeline::minimumSizeHint() const { return QSize(2 * Margin + MinBarWidth, sizeHint().height()); }

void Timeline::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Marker rectangles are stored in pixels of the current bar width, so a new width makes them
    // stale.
    if (!given_.isEmpty()) SetMarkers(given_, begin_, days_count_);
}

void Timeline::SetHoursBar(const TimelineBar& bar) {
    hours_ = bar;
    update();
}

void Timeline::SetDaysBar(const TimelineBar& bar) {
    days_ = bar;
    update();
}

void Timeline::ClearMarkers() {
    markers_.clear();
    given_.clear();
    update();
}

void Timeline::SetMarkers(const QList<TimelineMarker>& markers, const QDate& Begin, double Days) {
    // Date order; a stable sort keeps tasks of one day in the order they came.
    QList<int> order(markers.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return markers[a].Date < markers[b].Date; });
    // resizeEvent passes given_ itself, which needs no copy.
    if (&markers != &given_) given_ = markers;
    begin_ = Begin;
    days_count_ = Days;
    markers_.clear();
    const QRect bar = DaysBarRect();
    const int top = bar.bottom() + 1;
    int n = 0;
    for (int i : order) {
        TimelineMarker m = markers[i];
        m.Line = QRect();
        m.Label = QRect();
        // Without a period the marker is still listed but keeps empty rectangles, which painting
        // and MarkerAt skip; this also guards the division below.
        if (Days > 0) {
            ++n;
            // Dates outside the period are pinned to the bar's ends. Day 3 of 10 on a 961 wide bar
            // gives 288.3, cut to 288, so left is 24 + 288 = 312.
            const double g = std::clamp(static_cast<double>(Begin.daysTo(m.Date)), 0.0, Days);
            const int h = MarkerDrop(n);
            const int left = bar.left() + static_cast<int>(std::trunc(g * bar.width() / Days));
            m.Line = QRect(left, top, LineWidth, h);
            // The label starts 20 left of its line; at day 0 that is x = 4, still inside the
            // margin of 24.
            m.Label = QRect(left - 20, top + h, kLabelWidth, TextHeight);
        }
        markers_ << m;
    }
    update();
}

int Timeline::MarkerAt(const QPoint& point) const {
    // The last drawn is on top.
    for (int i = int(markers_.size()) - 1; i >= 0; --i) {
        const TimelineMarker& m = markers_[i];
        if (m.Label.isEmpty()) continue;
        // Captions are drawn unclipped and can be wider or narrower than the label rectangle, so
        // the hit area uses the measured text width.
        const QRect text(m.Label.topLeft(), QSize(fontMetrics().horizontalAdvance(m.Caption), m.Label.height()));
        if (text.contains(point)) return i;
    }
    return -1;
}

void Timeline::PaintBar(QPainter& p, const QRect& rect, const TimelineBar& bar) {
    const QRect texts(rect.left(), rect.top() - TextHeight, rect.width(), TextHeight);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(texts, Qt::AlignLeft | Qt::AlignVCenter, bar.Left);
    p.drawText(texts, Qt::AlignHCenter | Qt::AlignVCenter, bar.Centre);
    p.drawText(texts, Qt::AlignRight | Qt::AlignVCenter, bar.Right);
    p.fillRect(rect, QColor(230, 230, 230));
    p.fillRect(FillRect(rect, bar.Position), bar.Fill);
    p.setPen(QColor(160, 160, 160));
    // The outline goes last so the fill cannot cover it. drawRect with a one pixel pen reaches one
    // pixel further right and down, hence the -1.
    p.drawRect(rect.adjusted(0, 0, -1, -1));
}

void Timeline::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBar(p, HoursBarRect(), hours_);
    PaintBar(p, DaysBarRect(), days_);
    for (const TimelineMarker& m : markers_) {
        if (m.Line.isEmpty()) continue;
        p.fillRect(m.Line, m.Color);
        p.setPen(m.Color);
        p.drawText(m.Label, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, m.Caption);
    }
}

bool Timeline::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const int i = MarkerAt(help->pos());
        if (i >= 0) QToolTip::showText(help->globalPos(), markers_[i].Hint, this, markers_[i].Label);
        else QToolTip::hideText();
        // Reports the event as handled even when no label was hit, so the base class does not go
        // on to process it.
        return true;
    }
    return QWidget::event(e);
}

}  // namespace ui
