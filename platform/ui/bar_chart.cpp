/*
 * Lays out and paints a bar chart whose series share one set of integer slots. Arrange turns a
 * target rectangle, the stored series and the foot text into a Layout; painting, hit testing and
 * bar lookup compute it afresh, so no geometry is cached and the setters only store a value and
 * call update(). paintEvent and ToImage both go through Draw, which asks BarRect for the place of
 * each bar. A press on a legend entry goes through SetSeriesActive, so clicks and calls from code
 * take the same path and emit the same signal.
 */
#include "platform/ui/bar_chart.h"

#include "platform/ui/format.h"

#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

// The geometry of one drawing, in the coordinates of the rectangle given to Arrange. legendEntries
// runs parallel to series_, inactive series included, so an entry's index is also the series
// index.
struct BarChart::Layout {
    QRect title, plot, legend, foot, leftTitle, bottomTitle;
    QList<QRect> legendEntries;
    QList<int> slotList;       // ascending, every slot any series has a point in
    // Arrange keeps low <= 0 <= high and low < high, both multiples of step, so scaling a value by
    // high - low never divides by zero.
    double low = 0, high = 1, step = 1;
};

namespace {

// A step of 1, 2 or 5 times a power of ten giving about five ticks over span.
double BarChartNiceStep(double span) {
    if (span <= 0) return 1;
    const double raw = span / 5;
    // For a span of 230, raw is 46 and mag is 10; 10 and 20 are too small, so the step is 50.
    // Steps stay at 1 or more because the labels show whole numbers: a span of 2 would otherwise
    // give 0.5 and repeated labels.
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (raw <= f * mag) return std::max(1.0, f * mag);
    return std::max(1.0, 10 * mag);
}

QFont BarChartFont(int pixels, bool bold = false) {
    QFont f;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

}  // namespace

BarChart::BarChart(QWidget* parent) : QWidget(parent) {
    setMinimumSize(200, 150);
}

void BarChart::SetSeries(const QList<BarSeries>& series) {
    series_ = series;
    update();
}

void BarChart::SetSeriesPoints(int index, const QList<QPair<int, double>>& points) {
    if (index < 0 || index >= series_.size()) return;
    auto sorted = points;
    // Stable, so points that share a slot keep the order in which they were passed.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    series_[index].Points = sorted;
    update();
}

void BarChart::SetSeriesTitle(int index, const QString& title) {
    if (index < 0 || index >= series_.size()) return;
    series_[index].Title = title;
    update();
}

void BarChart::SetSeriesOffset(int index, double offset) {
    if (index < 0 || index >= series_.size()) return;
    series_[index].Offset = offset;
    update();
}

void BarChart::SetSeriesActive(int index, bool active) {
    if (index < 0 || index >= series_.size()) return;
    series_[index].Active = active;
    update();
    // Emitted for calls from code too, even when the state did not change; a handler that calls
    // this method again re-enters it.
    emit LegendClicked(index);
}

int BarChart::ActiveCount() const {
    return static_cast<int>(std::count_if(series_.begin(), series_.end(), [](const BarSeries& s) { return s.Active; }));
}

void BarChart::SetGradient(const QColor& top, const QColor& bottom) {
    gradTop_ = top;
    gradBottom_ = bottom;
    update();
}

QString BarChart::ValueText(double value) { return FormatFloat(QStringLiteral("#,##0"), value); }

BarChart::Layout BarChart::Arrange(const QRect& target) const {
    Layout l;
    // Sizes scale with the target so an image or a printer page looks like the screen.
    const double scale = std::max(1.0, std::min(target.width() / 640.0, target.height() / 400.0));
    // A 640 x 400 target or smaller has scale 1 and 12 pixel text; 1280 x 800 has scale 2, 24
    // pixel text and a 51 pixel title. Draw repeats the scale and text formulas, so change them in
    // both places.
    const int text = static_cast<int>(12 * scale), titleH = static_cast<int>(16 * scale * 1.6);
    const int margin = static_cast<int>(8 * scale);
    QRect r = target.adjusted(margin, margin, -margin, -margin);
    l.title = QRect(r.left(), r.top(), r.width(), titleH);
    r.setTop(l.title.bottom() + 1);
    if (!foot_.isEmpty()) {
        // Strips are cut from the bottom upwards: foot, legend, bottom title. QRect::bottom() is
        // the last row inside the rectangle, hence the + 1 and - 1: with bottom 391 and text 12
        // the strip covers rows 368 to 391 and the rest ends at 367.
        l.foot = QRect(r.left(), r.bottom() - text * 2 + 1, r.width(), text * 2);
        r.setBottom(l.foot.top() - 1);
    }
    l.legend = QRect(r.left(), r.bottom() - text * 2 + 1, r.width(), text * 2);
    r.setBottom(l.legend.top() - 1);
    l.bottomTitle = QRect(r.left(), r.bottom() - text * 2 + 1, r.width(), text * 2);
    r.setBottom(l.bottomTitle.top() - 1);
    l.leftTitle = QRect(r.left(), r.top(), text * 2, r.height());
    r.setLeft(l.leftTitle.right() + 1);

    // Inactive series count here, so switching one off leaves the slots of the others in place.
    // The value range below counts active series only, so the axis does rescale.
    for (const BarSeries& s : series_)
        for (const auto& p : s.Points)
            if (!l.slotList.contains(p.first)) l.slotList.append(p.first);
    std::sort(l.slotList.begin(), l.slotList.end());
    // Starting both at 0 keeps the zero line on the axis, from which the bars grow.
    double low = 0, high = 0;
    for (const BarSeries& s : series_) {
        if (!s.Active) continue;
        for (const auto& p : s.Points) {
            low = std::min(low, p.second);
            high = std::max(high, p.second);
        }
    }
    // With no active points, or only zeros, the range becomes 0 to 1.
    if (high - low <= 0) high = low + 1;
    l.step = BarChartNiceStep(high - low);
    l.low = std::floor(low / l.step) * l.step;
    // With a highest value of 230 and step 50, 248.4 rounds up to 250.
    l.high = std::ceil(high * 1.08 / l.step) * l.step;  // room for the value labels
    const QFontMetrics fm(BarChartFont(text));
    const int axisW = std::max(fm.horizontalAdvance(ValueText(l.high)), fm.horizontalAdvance(ValueText(l.low))) + margin;
    l.plot = QRect(r.left() + axisW, r.top() + margin, r.width() - axisW - margin, r.height() - margin - text * 2);

    // Legend: one check box and title per series, centred under the chart.
    const int box = text;
    int total = 0;
    QList<int> widths;
    for (const BarSeries& s : series_) {
        // Room for the check box, the colour swatch, gaps and the title. The entry itself is one
        // margin narrower than w, which leaves a gap between neighbours that does not react to
        // clicks.
        widths << 2 * box + box + fm.horizontalAdvance(s.Title) + 3 * margin;
        total += widths.last();
    }
    int x = l.legend.center().x() - total / 2;
    for (int w : widths) {
        l.legendEntries << QRect(x, l.legend.top() + (l.legend.height() - box) / 2, w - margin, box);
        x += w;
    }
    return l;
}

QRect BarChart::LegendRect(int index) const {
    const Layout l = Arrange(rect());
    return index >= 0 && index < l.legendEntries.size() ? l.legendEntries[index] : QRect();
}

QRectF BarChart::BarRect(const QSize& size, int series, int slot) const {
    if (series < 0 || series >= series_.size() || !series_[series].Active) return {};
    const Layout l = Arrange(QRect(QPoint(0, 0), size));
    const int at = static_cast<int>(l.slotList.indexOf(slot));
    if (at < 0) return {};
    const BarSeries& s = series_[series];
    const auto it = std::find_if(s.Points.begin(), s.Points.end(), [slot](const auto& p) { return p.first == slot; });
    if (it == s.Points.end()) return {};
    // With a plot 500 wide and 5 slots, slotW is 100. The second slot with offset -0.25 and bar
    // width 0.5 gives a centre at left + 125 and a bar from left + 100 to left + 150.
    const double slotW = double(l.plot.width()) / l.slotList.size();
    const double cx = l.plot.left() + slotW * (at + 0.5) + s.Offset * slotW;
    const double w = slotW * barWidth_;
    auto yOf = [&](double v) { return l.plot.bottom() - (v - l.low) / (l.high - l.low) * l.plot.height(); };
    // Bars start at the zero line; taking the smaller y and the absolute height keeps the
    // rectangle upright for negative values too.
    const double y0 = yOf(std::max(0.0, l.low)), y1 = yOf(it->second);
    return QRectF(cx - w / 2, std::min(y0, y1), w, std::abs(y1 - y0));
}

void BarChart::Draw(QPainter& p, const QRect& target) const {
    const Layout l = Arrange(target);
    const double scale = std::max(1.0, std::min(target.width() / 640.0, target.height() / 400.0));
    const int text = static_cast<int>(12 * scale);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient grad(target.topLeft(), target.bottomLeft());
    grad.setColorAt(0, gradTop_);
    grad.setColorAt(1, gradBottom_);
    p.fillRect(target, grad);

    p.setPen(textColor_);
    p.setFont(BarChartFont(static_cast<int>(16 * scale), true));
    p.drawText(l.title, Qt::AlignCenter, title_);
    p.setFont(BarChartFont(text));
    p.drawText(l.bottomTitle, Qt::AlignCenter, bottomTitle_);
    if (!foot_.isEmpty()) p.drawText(l.foot, Qt::AlignCenter, foot_);
    p.save();
    p.translate(l.leftTitle.center());
    p.rotate(-90);
    // The painter is turned by 90 degrees about the strip's centre, so width and height swap
    // places.
    p.drawText(QRect(-l.leftTitle.height() / 2, -l.leftTitle.width() / 2, l.leftTitle.height(), l.leftTitle.width()),
               Qt::AlignCenter, leftTitle_);
    p.restore();

    // Axis labels, no axis lines or grid.
    p.setPen(Qt::black);
    auto yOf = [&](double v) { return l.plot.bottom() - (v - l.low) / (l.high - l.low) * l.plot.height(); };
    // The extra half step keeps rounding in the repeated addition from losing the topmost label.
    for (double v = l.low; v <= l.high + l.step / 2; v += l.step) {
        const int y = static_cast<int>(yOf(v));
        p.drawText(QRect(target.left(), y - text, l.plot.left() - text / 2 - target.left(), 2 * text),
                   Qt::AlignRight | Qt::AlignVCenter, ValueText(v));
    }
    const double slotW = l.slotList.isEmpty() ? 0 : double(l.plot.width()) / l.slotList.size();
    for (int i = 0; i < l.slotList.size(); ++i) {
        const QRectF cell(l.plot.left() + slotW * i, l.plot.bottom() + 2, slotW, text * 2);
        p.drawText(cell, Qt::AlignHCenter | Qt::AlignTop, ValueText(l.slotList[i]));
    }

    // Bars with their value on top.
    for (int si = 0; si < series_.size(); ++si) {
        const BarSeries& s = series_[si];
        if (!s.Active) continue;
        for (const auto& pt : s.Points) {
            // BarRect lays out a target of the same size at the origin, so its result has to be
            // moved to the real target.
            const QRectF bar = BarRect(target.size(), si, pt.first).translated(target.topLeft());
            // Tests the width, not the height: a value of 0 has a flat bar but still gets its
            // label.
            if (bar.width() <= 0) continue;
            p.fillRect(bar, s.Color);
            p.setPen(Qt::black);
            p.drawText(QRectF(bar.center().x() - slotW, bar.top() - text * 1.5, 2 * slotW, text * 1.5),
                       Qt::AlignHCenter | Qt::AlignBottom, ValueText(pt.second));
        }
    }

    // Legend with a check box per series.
    for (int si = 0; si < series_.size() && si < l.legendEntries.size(); ++si) {
        const QRect e = l.legendEntries[si];
        const QRect box(e.left(), e.top(), e.height(), e.height());
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(box);
        if (series_[si].Active) {
            p.drawLine(box.left() + 2, box.center().y(), box.center().x(), box.bottom() - 2);
            p.drawLine(box.center().x(), box.bottom() - 2, box.right() - 2, box.top() + 2);
        }
        const QRect swatch(box.right() + text / 3, e.top(), e.height(), e.height());
        p.fillRect(swatch, series_[si].Color);
        p.drawText(QRect(swatch.right() + text / 3, e.top() - text / 2, e.width(), e.height() + text), Qt::AlignLeft | Qt::AlignVCenter,
                   series_[si].Title);
    }
    p.restore();
}

QImage BarChart::ToImage(const QSize& size) const {
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, which would show through a translucent gradient.
    image.fill(Qt::white);
    QPainter p(&image);
    Draw(p, image.rect());
    return image;
}

bool BarChart::SaveImage(const QString& fileName, const char* format) const {
    // A widget without an area falls back to 640 x 400. With a null format, QImage picks one from
    // the file name's suffix; the result is false when saving fails.
    return ToImage(size().isEmpty() ? sizeHint() : size()).save(fileName, format);
}

void BarChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Draw(p, rect());
}

void BarChart::mousePressEvent(QMouseEvent* event) {
    // The same layout as on screen, so the clickable areas match the painted entries. Any mouse
    // button toggles.
    const Layout l = Arrange(rect());
    for (int i = 0; i < l.legendEntries.size(); ++i) {
        if (l.legendEntries[i].contains(event->position().toPoint())) {
            SetSeriesActive(i, !series_[i].Active);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

}  // namespace ui
