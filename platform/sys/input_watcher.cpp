// InputWatcher: notes the time of the last user input seen by the application.
#include "platform/sys/input_watcher.h"

#include <QCoreApplication>
#include <QPointer>

#include <chrono>

namespace sys {

namespace {

// Keeps one process-wide time stamp of the last input, which the event filter and NoteInput move
// forward and IdleMs subtracts from the current clock reading. The filter sees events only after
// Install has found an application object; IdleSeconds calls Install itself.
struct State {
    QPointer<InputWatcher> watcher;
    std::function<qint64()> clock;
    qint64 lastInput = 0;
};

State& S() {
    static State s;
    return s;
}

qint64 Now() {
    if (S().clock) return S().clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

void InputWatcher::Install() {
    // The QPointer becomes null when the application deletes the watcher, so a later application
    // object gets a new one.
    if (S().watcher || !QCoreApplication::instance()) return;
    auto* w = new InputWatcher(QCoreApplication::instance());  // deleted with the application
    QCoreApplication::instance()->installEventFilter(w);
    S().watcher = w;
    S().lastInput = Now();
}

bool InputWatcher::Installed() {
    return !S().watcher.isNull();
}

qint64 InputWatcher::IdleMs() {
    const qint64 idle = Now() - S().lastInput;
    // A clock that reads 500 after input noted at 800 gives 0, not -300.
    return idle > 0 ? idle : 0;
}

void InputWatcher::NoteInput() {
    S().lastInput = Now();
}

void InputWatcher::SetClockForTests(std::function<qint64()> nowMs) {
    S().clock = std::move(nowMs);
    // Must follow the clock change: stamps from two clocks cannot be subtracted.
    S().lastInput = Now();
}

bool InputWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (IsUserInput(event->type())) S().lastInput = Now();
    // QObject's filter returns false, so the event still reaches its receiver.
    return QObject::eventFilter(watched, event);
}

int IdleSeconds() {
    InputWatcher::Install();
    if (!InputWatcher::Installed()) return 0;
    // Division drops the remainder: 1999 ms gives 1.
    return int(InputWatcher::IdleMs() / 1000);
}

}  // namespace sys
