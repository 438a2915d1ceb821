// ArcGauge: a half-circle scale over a range with coloured segments.
#include "platform/ui/arc_gauge.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace ui {

ArcGauge::ArcGauge(QWidget* parent) : QWidget(parent) {}

void ArcGauge::SetRange(int Minimum, int Maximum) {
    min_ = Minimum;
    max_ = Maximum > Minimum ? Maximum : Minimum + 1;
    position_ = std::clamp(position_, min_, max_);
    update();
}

void ArcGauge::SetSegments(const QList<ArcSegment>& segments) {
    segments_ = segments;
    std::stable_sort(segments_.begin(), segments_.end(),
                     [](const ArcSegment& a, const ArcSegment& b) { return a.From < b.From; });
    update();
}

QColor ArcGauge::ColorAt(double value) const {
    QColor color;
    for (const ArcSegment& s : segments_)
        if (s.From <= value) color = s.Color;
    return color;
}

void ArcGauge::SetEndText(const QString& text) {
    endText_ = text;
    updateGeometry();
    update();
}

void ArcGauge::SetCaption(const QString& text) {
    caption_ = text;
    updateGeometry();
    update();
}

void ArcGauge::SetPosition(int position) {
    position_ = std::clamp(position, min_, max_);
    update();
}

void ArcGauge::SetPositionSuffix(const QString& suffix) {
    positionSuffix_ = suffix;
    update();
}

QSize ArcGauge::sizeHint() const { return {180, 120}; }

QSize ArcGauge::minimumSizeHint() const {
    const QFontMetrics fm = fontMetrics();
    const QString end = endText_.isEmpty() ? QString::number(max_) : endText_;
    const int ends = fm.horizontalAdvance(QString::number(min_)) + fm.horizontalAdvance(end) + fm.horizontalAdvance(u' ');
    return {std::max(fm.horizontalAdvance(caption_), ends), 3 * fm.height() + 12};
}

void ArcGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int textHeight = fontMetrics().height();
    const int side = std::max(20, std::min(width() - 8, 2 * (height() - 2 * textHeight - 8)));
    const QRectF circle((width() - side) / 2.0, 4 + textHeight, side, side);
    const QPointF centre = circle.center();
    const double pen = std::max(4.0, side / 12.0);
    const QRectF arcRect = circle.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    const double span = max_ - min_;
    // Angles in degrees as Qt counts them: 180 at the minimum (left), 0 at the maximum (right).
    auto angleOf = [&](double v) { return 180.0 - (std::clamp(v, double(min_), double(max_)) - min_) / span * 180.0; };
    for (int i = 0; i < segments_.size(); ++i) {
        const double from = std::max<double>(segments_[i].From, min_);
        const double to = i + 1 < segments_.size() ? std::min<double>(segments_[i + 1].From, max_) : max_;
        if (to <= from) continue;
        p.setPen(QPen(segments_[i].Color, pen, Qt::SolidLine, Qt::FlatCap));
        const double a = angleOf(from);
        const double b = angleOf(to);
        p.drawArc(arcRect, int(a * 16), int((b - a) * 16));
    }
    // The needle.
    const double rad = qDegreesToRadians(angleOf(position_));
    const double len = side / 2.0 - pen * 1.5;
    p.setPen(QPen(palette().windowText().color(), 2));
    p.drawLine(centre, centre + QPointF(std::cos(rad) * len, -std::sin(rad) * len));
    p.setBrush(palette().windowText());
    p.drawEllipse(centre, 3, 3);
    p.setPen(palette().windowText().color());
    const double baseline = centre.y() + 4;
    p.drawText(QRectF(circle.left(), baseline, side / 2, textHeight), Qt::AlignLeft, QString::number(min_));
    // A maximum wider than the half circle ("622:51") runs on to the widget's edge rather than
    // being cut at the circle.
    const QString end = endText_.isEmpty() ? QString::number(max_) : endText_;
    const double endWidth = fontMetrics().horizontalAdvance(end) + 2;
    const double endRight = std::max(circle.right(), std::min<double>(width(), centre.x() + 6 + endWidth));
    p.drawText(QRectF(endRight - endWidth, baseline, endWidth, textHeight), Qt::AlignRight, end);
    p.drawText(QRectF(0, baseline + textHeight, width(), textHeight), Qt::AlignHCenter, PositionText());
    if (!caption_.isEmpty()) p.drawText(QRectF(0, 0, width(), textHeight), Qt::AlignHCenter, caption_);
}

}  // namespace ui
