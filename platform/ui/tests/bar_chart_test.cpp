// Tests of the bar chart: bars in their series colours at their offsets, value labels, the legend
// switching a series, empty data, and the same drawing on an image of another size.
#include "platform/ui/bar_chart.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

namespace {

using ui::BarChart;
using ui::BarSeries;

class BarChartTest : public uitest::UiTest {
protected:
    static QList<BarSeries> ThreeYears() {
        QList<BarSeries> s(3);
        const QColor colors[3] = {QColor(0xFF, 0xA2, 0x75), QColor(0x3D, 0xA2, 0xED), QColor(0x63, 0xC7, 0xB0)};
        for (int i = 0; i < 3; ++i) {
            s[i].Title = QString::number(2024 + i);
            s[i].Color = colors[i];
            s[i].Offset = (i - 1) * 0.25;
            for (int m = 1; m <= 12; ++m) s[i].Points.append({m, 10.0 * (i + 1) + m});
        }
        return s;
    }
    static int CountColor(const QImage& img, const QColor& c) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == c) ++n;
        return n;
    }
};

TEST_F(BarChartTest, ValueLabelsUseThousandsWithoutDecimals) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{0, "0"}, {7.5, "8"}, {1234.4, "1.234"}, {33.33, "33"}, {-1500, "-1.500"}, {1234567, "1.234.567"}};
    for (const Case& c : cases) EXPECT_EQ(BarChart::ValueText(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST_F(BarChartTest, BarsStandAtTheirOffsetsAndInTheirColours) {
    BarChart chart;
    chart.SetSeries(ThreeYears());
    const QSize size(800, 500);
    const QRectF left = chart.BarRect(size, 0, 5), mid = chart.BarRect(size, 1, 5), right = chart.BarRect(size, 2, 5);
    ASSERT_FALSE(mid.isEmpty());
    // A quarter of the slot apart, each half a slot wide, higher values taller.
    EXPECT_NEAR(mid.center().x() - left.center().x(), right.center().x() - mid.center().x(), 0.01);
    EXPECT_NEAR(mid.width() * 0.5, mid.center().x() - left.center().x(), 0.01);
    EXPECT_LT(left.height(), mid.height());
    EXPECT_LT(mid.height(), right.height());
    // A point not in a series and a slot nobody has give no bar.
    EXPECT_TRUE(chart.BarRect(size, 0, 13).isEmpty());
    const QImage img = chart.ToImage(size);
    for (const BarSeries& s : chart.Series()) EXPECT_GT(CountColor(img, s.Color), 100) << s.Title.toStdString();
    // A series switched off draws nothing.
    chart.SetSeriesActive(0, false);
    EXPECT_TRUE(chart.BarRect(size, 0, 5).isEmpty());
    // Only its legend swatch keeps the colour.
    EXPECT_LT(CountColor(chart.ToImage(size), chart.Series()[0].Color), CountColor(img, chart.Series()[0].Color));
}

TEST_F(BarChartTest, FewerPointsDrawOnlyTheSlotsPresent) {
    BarChart chart;
    QList<BarSeries> s(1);
    s[0].Color = Qt::red;
    s[0].Points = {{2, 5}, {4, 7}};
    chart.SetSeries(s);
    const QSize size(640, 400);
    EXPECT_FALSE(chart.BarRect(size, 0, 2).isEmpty());
    EXPECT_TRUE(chart.BarRect(size, 0, 3).isEmpty());
    // Two slots share the plot: the bars are far wider than with twelve.
    chart.SetSeries(ThreeYears());
    const double twelve = chart.BarRect(size, 0, 2).width();
    chart.SetSeries(s);
    EXPECT_GT(chart.BarRect(size, 0, 2).width(), 4 * twelve);
}

TEST_F(BarChartTest, EmptyDataDrawsTheFrameWithoutBars) {
    BarChart chart;
    QList<BarSeries> s(3);
    for (int i = 0; i < 3; ++i) s[i].Color = QColor(10 + i, 200, 30);
    chart.SetSeries(s);
    chart.SetTitle("Leeg");
    chart.SetGradient(QColor(0xE4, 0xF1, 0xFC), QColor(0xB3, 0xD8, 0xF7));
    const QImage img = chart.ToImage({640, 400});
    EXPECT_FALSE(img.isNull());
    EXPECT_EQ(img.pixelColor(2, 2), QColor(0xE4, 0xF1, 0xFC));
    EXPECT_TRUE(chart.BarRect({640, 400}, 0, 1).isEmpty());
    // Zero values give zero-height bars, not a division by an empty scale.
    s[0].Points = {{1, 0}, {2, 0}};
    chart.SetSeries(s);
    EXPECT_EQ(chart.BarRect({640, 400}, 0, 1).height(), 0);
}

TEST_F(BarChartTest, ClickingALegendEntrySwitchesItsSeries) {
    BarChart chart;
    chart.SetSeries(ThreeYears());
    chart.resize(800, 500);
    QList<int> spy;
    QObject::connect(&chart, &BarChart::LegendClicked, [&spy](int i) { spy << i; });
    const QRect entry = chart.LegendRect(1);
    ASSERT_FALSE(entry.isEmpty());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(entry.center()), QPointF(chart.mapToGlobal(entry.center())), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&chart, &press);
    EXPECT_FALSE(chart.Series()[1].Active);
    EXPECT_EQ(chart.ActiveCount(), 2);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.first(), 1);
    QCoreApplication::sendEvent(&chart, &press);
    EXPECT_TRUE(chart.Series()[1].Active);
    // A click beside the legend changes nothing.
    QMouseEvent elsewhere(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(chart.mapToGlobal(QPoint(5, 5))), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&chart, &elsewhere);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(BarChartTest, SavedImageEqualsTheDrawing) {
    BarChart chart;
    chart.SetSeries(ThreeYears());
    chart.resize(700, 450);
    QTemporaryDir dir;
    const QString png = dir.filePath("g.png"), bmp = dir.filePath("g.bmp");
    ASSERT_TRUE(chart.SaveImage(png, "PNG"));
    ASSERT_TRUE(chart.SaveImage(bmp, "BMP"));
    const QImage drawn = chart.ToImage(chart.size());
    EXPECT_EQ(QImage(png).convertToFormat(QImage::Format_RGB32), drawn);
    EXPECT_EQ(QImage(bmp).convertToFormat(QImage::Format_RGB32), drawn);
    EXPECT_FALSE(chart.SaveImage(dir.filePath("missing/g.png"), "PNG"));
}

}  // namespace
