// Tests of the start-up progress window: layout and texts, the step rules at the end of the bar,
// and the two timers that close it.
#include "startup/splash.h"

#include "platform/ui/tests/ui_test_util.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>

#include <functional>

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
