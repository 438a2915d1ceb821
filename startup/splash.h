// TFSplash: the progress window of program start: logo, progress bar and the privacy notice.
//
// Its logo is drawn at its first showing, once for both splashes of a run; it needs no style sheet.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

// Borderless, on top, centred, 392 by 202. Two instances exist in a run: the load-phase splash of
// the program block (no owner) and the start-phase splash FSplash (hidden until the main window's
// start-up shows it). The text given to Start goes into a label that stays hidden.
class TFSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFSplash(QWidget* parent = nullptr);

    // Message text, position 0, step size Increment; shows the window, paints it at once and
    // enables the full-bar check (StopBij100).
    void Start(const QString& Mess, int Increment);
    void SetProgress(int Value);
    // Past the end the bar stays full and the 3 s time-out is armed; landing exactly on the end
    // does not arm it.
    void StepProgress();
    void Stop();
    void StopBij100();

    // Timer handlers: the full-bar check closes the window once the bar is full; the time-out
    // closes it. Failures are logged, the window stays as it was.
    void Timer1Timer();
    void TimerTimeOutTimer();

    int Position() const;

    QLabel* Image1;
    QProgressBar* PBar;
    QLabel* LMess;
    QLabel* Label5;
    QTimer* Timer1;        // 10 ms, the full-bar check
    QTimer* TimerTimeOut;  // 3000 ms, after the bar was pushed past its end

    static constexpr int ClientWidth = 392;
    static constexpr int ClientHeight = 202;

protected:
    // While it stands, a modal window (a question, a notice, the login) that shows closes it: on
    // top of everything it would hide that window for as long as the user waits.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetBarValue(int Value);

    int step_ = 0;
    QElapsedTimer lastRepaint_;  // the bar's last repaint at once
};

extern TFSplash* FSplash;
