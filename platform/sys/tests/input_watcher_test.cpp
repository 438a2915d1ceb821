// Tests of the idle time: which events count as input, and the reset on input.
#include "platform/sys/input_watcher.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Tests the idle time against a clock that stands still unless a test moves it with Advance, so
// every expected number of seconds is exact. Post sends an event through Qt's queue to a visible
// widget, the way the watcher meets real input, and sys::IdleSeconds is read afterwards. The
// watcher is reached through static calls and outlives a test, so SetUp sets the clock and notes
// input to start from zero, and TearDown removes the clock, which reads a member of the fixture.
class IdleTime : public ::testing::Test {
protected:
    void SetUp() override {
        sys::InputWatcher::Install();
        sys::InputWatcher::SetClockForTests([this] { return now_; });
        widget_.setAttribute(Qt::WA_AcceptTouchEvents);  // posted touch reaches the filters only then
        widget_.resize(100, 100);
        widget_.show();
        QApplication::processEvents();
        sys::InputWatcher::NoteInput();  // showing a window may bring synthetic events
    }
    void TearDown() override { sys::InputWatcher::SetClockForTests(nullptr); }

    void Advance(qint64 ms) { now_ += ms; }
    void Post(QEvent* e) {
        // postEvent takes ownership and deletes the event after delivery, so callers must pass one
        // made with new; processEvents delivers it before Post returns.
        QCoreApplication::postEvent(&widget_, e);
        QCoreApplication::processEvents();
    }

    qint64 now_ = 1'000'000;
    QWidget widget_;
};

TEST_F(IdleTime, CountsWholeSecondsSinceTheLastInput) {
    EXPECT_TRUE(sys::InputWatcher::Installed());
    EXPECT_EQ(sys::IdleSeconds(), 0);
    // Part seconds are dropped: 999 ms is 0 and 1000 ms is 1. The next step makes 300,500 ms,
    // which reads as 300.
    Advance(999);
    EXPECT_EQ(sys::IdleSeconds(), 0);
    Advance(1);
    EXPECT_EQ(sys::IdleSeconds(), 1);
    Advance(299'500);
    EXPECT_EQ(sys::IdleSeconds(), 300);

    Post(new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    EXPECT_EQ(sys::IdleSeconds(), 0);
    Advance(2'500);
    EXPECT_EQ(sys::IdleSeconds(), 2);

    sys::InputWatcher::Install();  // a second install changes nothing
    EXPECT_EQ(sys::IdleSeconds(), 2);
    EXPECT_EQ(QApplication::instance()->findChildren<sys::InputWatcher*>().size(), 1);
}

TEST_F(IdleTime, EveryKindOfUserInputResetsIt) {
    const QPointF p(10, 10);
    const auto* touch = QPointingDevice::primaryPointingDevice();
    // Functions and not ready-made events, since each event is used up by its delivery and is made
    // only at its turn.
    const std::vector<std::pair<const char*, std::function<QEvent*()>>> inputs = {
        {"key press", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier); }},
        {"key release", [] { return new QKeyEvent(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier); }},
        {"mouse press", [&] { return new QMouseEvent(QEvent::MouseButtonPress, p, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier); }},
        {"mouse move", [&] { return new QMouseEvent(QEvent::MouseMove, p, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier); }},
        {"double click", [&] { return new QMouseEvent(QEvent::MouseButtonDblClick, p, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier); }},
        {"wheel", [&] { return new QWheelEvent(p, p, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false); }},
        {"touch", [&] { return new QTouchEvent(QEvent::TouchBegin, touch); }},
    };
    for (const auto& [name, make] : inputs) {
        Advance(61'000);
        // Exactly 61 also shows that the count started from zero again; without the reset by the
        // input before it, the second round would read 122.
        ASSERT_EQ(sys::IdleSeconds(), 61) << name;
        Post(make());
        EXPECT_EQ(sys::IdleSeconds(), 0) << name;
    }
}

TEST_F(IdleTime, OtherEventsDoNotCountAsInput) {
    Advance(10'000);
    Post(new QEvent(QEvent::User));
    Post(new QFocusEvent(QEvent::FocusIn));
    Post(new QEvent(QEvent::Enter));
    Post(new QEvent(QEvent::UpdateRequest));
    widget_.hide();
    widget_.show();
    QApplication::processEvents();
    // The clock has not moved since Advance, so a reset by one of these events would show as 0.
    EXPECT_EQ(sys::IdleSeconds(), 10);
}

}  // namespace
