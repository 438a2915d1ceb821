// ArcGauge: a half-circle scale over a range, its arc in coloured segments, a needle at the
// position and a text at the end of the scale.
//
// The position is held within the range.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace ui {

// A segment of the arc: coloured from From up to the next segment's From (or the maximum).
struct ArcSegment {
    double From = 0;
    QColor Color;
};

class ArcGauge : public QWidget {
    Q_OBJECT
public:
    explicit ArcGauge(QWidget* parent = nullptr);

    // A range whose maximum is not above its minimum is taken as [minimum, minimum + 1].
    void SetRange(int Minimum, int Maximum);
    int Minimum() const { return min_; }
    int Maximum() const { return max_; }
    // Segments in any order; they are kept sorted by From.
    void SetSegments(const QList<ArcSegment>& segments);
    const QList<ArcSegment>& Segments() const { return segments_; }
    // The colour of the arc at a value; invalid where no segment starts at or below it.
    QColor ColorAt(double value) const;
    void SetEndText(const QString& text);
    QString EndText() const { return endText_; }
    void SetCaption(const QString& text);
    QString Caption() const { return caption_; }
    // Held within the range.
    void SetPosition(int position);
    int Position() const { return position_; }
    // The position's text under the needle carries the unit ("%"), so it does not read as part
    // of the scale's end text beside it.
    void SetPositionSuffix(const QString& suffix);
    QString PositionText() const { return QString::number(position_) + positionSuffix_; }

    QSize sizeHint() const override;
    // Room for the caption and for the scale's two ends side by side.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    QList<ArcSegment> segments_;
    QString endText_;
    QString caption_;
    QString positionSuffix_;
};

}  // namespace ui
