// Tests of the start-up progress window: layout and texts, the step rules at the end of the bar,
// and the two timers that close it.
#include "startup/splash.h"

#include "platform/ui/tests/ui_test_util.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>

#include <functional>
#include <utility>

namespace {

class SplashTest : public uitest::UiTest {};

// Calls `seen` at every event of one type the object receives.
class EventSpy : public QObject {
public:
    EventSpy(QObject* target, QEvent::Type type, std::function<void()> seen)
        : type_(type), seen_(std::move(seen)) {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) seen_();
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void()> seen_;
};

TEST_F(SplashTest, FixedLayoutAndTexts) {
    TFSplash s;
    EXPECT_EQ(s.size(), QSize(392, 202));
    EXPECT_TRUE(s.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(s.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(s.palette().color(QPalette::Window), QColor("#E4F1FC"));
    EXPECT_EQ(s.Image1->geometry(), QRect(0, 0, 392, 129));
    EXPECT_EQ(s.PBar->height(), 18);
    EXPECT_EQ(s.PBar->x(), 15);
    EXPECT_EQ(s.PBar->width(), 392 - 30);
    EXPECT_GE(s.PBar->y(), 129);
    EXPECT_EQ(s.PBar->maximum(), 100);
    EXPECT_FALSE(s.PBar->isTextVisible());
    EXPECT_EQ(s.Label5->text(), "Het orvat Cliëntvolgsysteem verwerkt vertrouwelijke informatie waarop de "
                                "privacywetgeving van toepassing is.");
    EXPECT_TRUE(s.Label5->font().italic());
    EXPECT_TRUE(s.Label5->wordWrap());
    EXPECT_EQ(s.Label5->height(), 38);
    EXPECT_EQ(s.Label5->geometry().bottom(), 201);
    EXPECT_TRUE(s.LMess->font().bold());
    EXPECT_EQ(s.LMess->palette().color(QPalette::WindowText), QColor("#1172B7"));
    EXPECT_EQ(s.Timer1->interval(), 10);
    EXPECT_EQ(s.TimerTimeOut->interval(), 3000);
    EXPECT_FALSE(s.Timer1->isActive());
    EXPECT_FALSE(s.TimerTimeOut->isActive());
}

TEST_F(SplashTest, StartBeginsAtZeroAndKeepsItsTextHidden) {
    TFSplash s;
    s.SetProgress(5);
    EXPECT_EQ(s.Position(), 5);
    s.Start("orvat Cliëntvolgsysteem wordt geladen...", 2);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.LMess->text(), "orvat Cliëntvolgsysteem wordt geladen...");
    EXPECT_FALSE(s.LMess->isVisible());
    EXPECT_TRUE(s.Timer1->isActive());  // StopBij100
    s.StepProgress();
    EXPECT_EQ(s.Position(), 2);
    s.Stop();
    EXPECT_FALSE(s.isVisible());
}

// The logo's word is drawn from outlines, not with a font: it must stand where, and as large as,
// the bold text it replaces stood (the system's sans-serif face, as the outlines were taken).
TEST_F(SplashTest, TheLogosWordStandsAsTheBoldTextDid) {
    TFSplash s;
    s.Start("orvat Cliëntvolgsysteem wordt geladen...", 2);
    const QImage logo = s.Image1->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(logo.size(), QSize(392 - 30, 72));

    QFont bold(QStringLiteral("Sans Serif"));
    bold.setBold(true);
    bold.setPixelSize(int(72 * 0.8 * 0.7));
    if (!QFontInfo(bold).family().startsWith(QStringLiteral("DejaVu Sans")))
        ORVAT_MISSING() << "DejaVu Sans Bold as the sans-serif face (fonts-dejavu-core), the outlines' face; found "
                        << QFontInfo(bold).family().toStdString();
    QImage text(logo.size(), QImage::Format_ARGB32);
    text.fill(Qt::transparent);
    {
        QPainter p(&text);
        const qreal d = 72 * 0.8, disc = logo.width() / 2.0 - d * 1.6 + d;
        p.setFont(bold);
        p.setPen(QColor(0x11, 0x72, 0xB7));
        p.drawText(QRectF(disc + d * 0.2, 0, logo.width() - disc, logo.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("orvat"));
    }
    // The inked box and area right of the disc, where only the word is.
    struct Ink {
        QRect box;
        int pixels = 0;
    };
    const auto ink = [](const QImage& image, int fromX) {
        Ink out;
        for (int y = 0; y < image.height(); ++y)
            for (int x = fromX; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128) {
                    out.box |= QRect(x, y, 1, 1);
                    ++out.pixels;
                }
        return out;
    };
    const int fromX = int(logo.width() / 2.0 - 72 * 0.8 * 0.6) + 2;
    const Ink word = ink(logo, fromX), want = ink(text, fromX);
    ASSERT_GT(want.pixels, 0);
    for (const auto& [got, expected] : {std::pair{word.box.left(), want.box.left()}, {word.box.top(), want.box.top()},
                                        {word.box.right(), want.box.right()}, {word.box.bottom(), want.box.bottom()}})
        EXPECT_NEAR(got, expected, 1) << "word " << word.box.x() << "," << word.box.y() << " " << word.box.width() << "x"
                                      << word.box.height();
    EXPECT_NEAR(word.pixels, want.pixels, want.pixels / 10);
}

TEST_F(SplashTest, StepsPastTheEndFillTheBarAndArmTheTimeOut) {
    struct Case {
        int step;
        int steps;        // steps that stay within the bar
        int lastInside;   // the position they reach
        bool landsExact;  // the next step lands exactly on 100
    };
    // Step 2 (load phase): 50 steps land on 100. Step 3 (start phase): 33 steps reach 99.
    for (const Case& c : {Case{2, 50, 100, false}, Case{3, 33, 99, false}}) {
        SCOPED_TRACE(testing::Message() << "step " << c.step);
        TFSplash s;
        s.Start("", c.step);
        for (int i = 0; i < c.steps; ++i) s.StepProgress();
        EXPECT_EQ(s.Position(), c.lastInside);
        EXPECT_FALSE(s.TimerTimeOut->isActive());
        s.StepProgress();
        EXPECT_EQ(s.Position(), 100);
        EXPECT_TRUE(s.TimerTimeOut->isActive());
        s.Stop();
    }
}

// Steps that come faster than the screen refreshes are not each painted at once, but the bar on
// screen reaches the value of the last one at the next paint, and the ends are painted at once.
TEST_F(SplashTest, ABurstOfStepsIsPaintedUpToTheLastOne) {
    TFSplash s;
    s.Start("", 3);
    QCoreApplication::processEvents();
    QList<int> painted;
    EventSpy spy(s.PBar, QEvent::Paint, [&] { painted << s.PBar->value(); });
    for (int i = 0; i < 11; ++i) s.StepProgress();  // 33 of 100
    ASSERT_EQ(s.Position(), 33);
    QCoreApplication::processEvents();
    ASSERT_FALSE(painted.isEmpty());
    EXPECT_EQ(painted.last(), 33);
    EXPECT_LT(painted.size(), 11);
    s.SetProgress(100);
    EXPECT_EQ(painted.last(), 100);
    s.Stop();
}

TEST_F(SplashTest, FullBarCheckClosesOnlyAFullBar) {
    TFSplash s;
    s.Start("", 3);
    s.SetProgress(40);
    s.Timer1Timer();
    EXPECT_TRUE(s.isVisible());
    EXPECT_TRUE(s.Timer1->isActive());
    s.SetProgress(100);
    s.Timer1Timer();
    EXPECT_FALSE(s.isVisible());
    EXPECT_FALSE(s.Timer1->isActive());
}

TEST_F(SplashTest, TimeOutClosesTheWindowAndStops) {
    TFSplash s;
    s.Start("", 3);
    for (int i = 0; i < 34; ++i) s.StepProgress();
    ASSERT_TRUE(s.TimerTimeOut->isActive());
    s.SetProgress(50);  // the bar no longer full: only the time-out closes it now
    s.TimerTimeOutTimer();
    EXPECT_FALSE(s.isVisible());
    EXPECT_FALSE(s.TimerTimeOut->isActive());
}

TEST_F(SplashTest, AFullBarClosesAsSoonAsMessagesAreProcessed) {
    TFSplash s;
    s.Start("orvat Cliëntvolgsysteem wordt opgestart...", 3);
    s.SetProgress(100);
    QDeadlineTimer deadline(5000);
    while (s.isVisible() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(s.isVisible());
}

// A question at start-up comes in front: a modal window that shows while the splash stands
// closes it; a plain window does not.
TEST_F(SplashTest, AModalWindowShowingClosesIt) {
    TFSplash s;
    s.Start("orvat Cliëntvolgsysteem wordt opgestart...", 3);
    QDialog plain;
    plain.show();
    QApplication::processEvents();
    EXPECT_TRUE(s.isVisible());
    plain.hide();
    QMessageBox question(QMessageBox::Warning, "orvat",
                         "Bij het vorige gebruik van orvat zijn bestanden achtergebleven die niet bij een document horen.");
    question.setWindowModality(Qt::ApplicationModal);
    question.show();
    QApplication::processEvents();
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(question.isVisible());
    question.hide();
    // Shown again later, it closes again for the next question.
    s.Start("", 3);
    EXPECT_TRUE(s.isVisible());
    question.show();
    QApplication::processEvents();
    EXPECT_FALSE(s.isVisible());
    question.hide();
}

}  // namespace
