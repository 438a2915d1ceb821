// Tests of the arc gauge: the position held within its range, the segment colour at a value and
// the arc painted in those colours.
#include "platform/ui/arc_gauge.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QImage>

namespace {

using ui::ArcGauge;

class ArcGaugeTest : public uitest::UiTest {};

TEST_F(ArcGaugeTest, PositionIsHeldWithinTheRange) {
    struct Case {
        int min, max, position, shown;
    };
    const Case cases[] = {
        {0, 100, 50, 50}, {0, 100, 140, 100}, {0, 100, -3, 0},
        {-50, 50, -80, -50}, {-50, 50, 49, 49}, {-50, 50, 51, 50},
        {10, 10, 40, 11},  // an empty range is widened by one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " at " << c.position);
        ArcGauge g;
        g.SetRange(c.min, c.max);
        g.SetPosition(c.position);
        EXPECT_EQ(g.Position(), c.shown);
    }
    // Narrowing the range moves a position that falls outside it.
    ArcGauge g;
    g.SetPosition(90);
    g.SetRange(-50, 50);
    EXPECT_EQ(g.Position(), 50);
}

TEST_F(ArcGaugeTest, SegmentColoursFollowTheirStartsInAnyOrder) {
    ArcGauge g;
    g.SetRange(-50, 50);
    g.SetSegments({{0, Qt::red}, {-50, Qt::blue}, {-20, Qt::green}});
    EXPECT_EQ(g.Segments().first().From, -50);
    EXPECT_EQ(g.ColorAt(-50), QColor(Qt::blue));
    EXPECT_EQ(g.ColorAt(-20.5), QColor(Qt::blue));
    EXPECT_EQ(g.ColorAt(-20), QColor(Qt::green));
    EXPECT_EQ(g.ColorAt(0), QColor(Qt::red));
    EXPECT_EQ(g.ColorAt(50), QColor(Qt::red));
    EXPECT_FALSE(g.ColorAt(-51).isValid());
}

TEST_F(ArcGaugeTest, TheArcIsPaintedInItsSegmentColours) {
    ArcGauge g;
    g.resize(200, 140);
    g.SetRange(0, 100);
    g.SetSegments({{0, QColor(0, 0, 255)}, {80, QColor(255, 0, 0)}});
    g.SetEndText("12:00");
    EXPECT_EQ(g.EndText(), "12:00");
    QImage image(g.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    g.render(&image);
    int blue = 0, red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60) ++blue;
            if (c.red() > 200 && c.blue() < 60 && c.green() < 60) ++red;
        }
    // The blue part spans four fifths of the arc, the red one fifth.
    EXPECT_GT(blue, 0);
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 2 * red);
}

}  // namespace
