// BarChart: a bar chart of a few series over integer slots, drawn with QPainter.
//
// One drawing routine serves the screen, images and printers, so a print equals the screen.
// Each series has a colour, a horizontal offset (a share of the slot width) and a visibility that
// its legend entry switches; values are labelled on their bars.
#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;

namespace ui {

struct BarSeries {
    QString Title;                       // legend text
    QColor Color;
    QList<QPair<int, double>> Points;    // (slot, value), drawn in ascending slot order
    bool Active = true;
    double Offset = 0;                   // share of the slot width, -0.25 = a quarter to the left
};

class BarChart : public QWidget {
    Q_OBJECT
public:
    explicit BarChart(QWidget* parent = nullptr);

    void SetSeries(const QList<BarSeries>& series);
    const QList<BarSeries>& Series() const { return series_; }
    void SetSeriesPoints(int index, const QList<QPair<int, double>>& points);
    void SetSeriesTitle(int index, const QString& title);
    void SetSeriesOffset(int index, double offset);
    // Switches a series on or off as its legend entry does; emits LegendClicked.
    void SetSeriesActive(int index, bool active);
    int ActiveCount() const;

    void SetTitle(const QString& t) { title_ = t; update(); }
    QString Title() const { return title_; }
    void SetLeftTitle(const QString& t) { leftTitle_ = t; update(); }
    QString LeftTitle() const { return leftTitle_; }
    void SetBottomTitle(const QString& t) { bottomTitle_ = t; update(); }
    QString BottomTitle() const { return bottomTitle_; }
    void SetFoot(const QString& t) { foot_ = t; update(); }
    QString Foot() const { return foot_; }
    void SetTextColor(const QColor& c) { textColor_ = c; update(); }
    void SetGradient(const QColor& top, const QColor& bottom);
    void SetBarWidth(double share) { barWidth_ = share; update(); }  // share of the slot width

    // The value label of a bar and the axis labels: "#,##0".
    static QString ValueText(double value);
    // The rectangle of a legend entry, in widget coordinates; empty when not shown.
    QRect LegendRect(int index) const;
    // The bar rectangle of a point in a drawing of the given size; empty when the series or point
    // is not drawn.
    QRectF BarRect(const QSize& size, int series, int slot) const;

    // Draws the whole chart into target on any paint device (screen, image, printer).
    void Draw(QPainter& painter, const QRect& target) const;
    QImage ToImage(const QSize& size) const;
    bool SaveImage(const QString& fileName, const char* format = nullptr) const;

    QSize sizeHint() const override { return {640, 400}; }

signals:
    void LegendClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Layout;
    Layout Arrange(const QRect& target) const;

    QList<BarSeries> series_;
    QString title_, leftTitle_, bottomTitle_, foot_;
    QColor textColor_ = Qt::black;
    QColor gradTop_ = Qt::white, gradBottom_ = Qt::white;
    double barWidth_ = 0.5;
};

}  // namespace ui
