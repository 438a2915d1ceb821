// Progress: the stay-on-top progress window of long loops on the main thread.
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace ui {

// Start(max), then Step() once per item, then Stop(). Each step repaints the window by processing
// pending events; while the window runs, user input to every other window is dropped (not
// deferred), so a click on a button during the loop cannot start the same work again.
//
// The bar runs 0..100: Step() adds 100 / max (whole part of the sum), wrapping to 0 above 100;
// SetPosition(v) shows v of max; a max of 0 counts as 10. The sum is kept in whole percents, so
// 3 steps show 33, 66, 99 (and more than 100 steps leave the bar at 0: use SetPosition there).
class Progress : public QWidget {
    Q_OBJECT
public:
    explicit Progress(QWidget* parent = nullptr);
    ~Progress() override;

    void Start(int max, const QString& caption = {});
    void Step();
    void SetPosition(int value);
    void SetText(const QString& text);
    void Stop();

    bool Running() const { return running_; }
    int Position() const;  // 0..100
    int Maximum() const { return maximum_; }
    QString Text() const;

    // The caption when Start gets none.
    static void SetDefaultCaption(const QString& caption);
    static QString DefaultCaption();
    // True while any progress window runs (for code that must not start work meanwhile).
    static bool Busy();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Pump();
    int Steps() const { return maximum_ == 0 ? 10 : maximum_; }

    QLabel* label_;
    QProgressBar* bar_;
    int maximum_ = 0;
    bool running_ = false;
    // The modal window on top when the loop started: a question opened after it, while the loop
    // runs, must be answerable; this one and those below it are not.
    QPointer<QWidget> modalAtStart_;
};

}  // namespace ui
