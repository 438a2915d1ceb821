// Idle time of the user: an application-wide event filter that notes the time of the last input.
#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

namespace sys {

// Key, mouse (press, release, move, double click), wheel, touch and tablet events.
bool IsUserInput(QEvent::Type type);

class InputWatcher : public QObject {
    Q_OBJECT

public:
    // Installs the filter on the application (once; later calls do nothing). Counts from now.
    static void Install();
    static bool Installed();
    // Milliseconds since the last user input (or since Install).
    static qint64 IdleMs();
    // Notes input that did not come through Qt's event loop.
    static void NoteInput();
    // Test hook: a monotonic clock in milliseconds (nullptr restores the steady clock).
    // Switching clocks counts as input, so idle time starts at 0 on the new clock.
    static void SetClockForTests(std::function<qint64()> nowMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit InputWatcher(QObject* parent) : QObject(parent) {}
};

// Whole seconds since the last keyboard, mouse or touch input in this program; installs the
// watcher on first use. 0 without an application object.
int IdleSeconds();

}  // namespace sys
