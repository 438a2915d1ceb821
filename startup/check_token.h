// TFCheckToken: the two-factor step after the password login: enrolment, trusted workstation or a typed code.
#pragma once

#include "platform/ui/form.h"

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TFCheckToken : public ui::Form {
    Q_OBJECT
public:
    explicit TFCheckToken(QWidget* parent = nullptr);

    // True when the logged-in user may go on; false ends the program.
    bool Check();

    void BOKClick();

    // After this many wrong codes in a row the next try waits LockSeconds.
    static constexpr int MaxWrongTokens = 5;
    static constexpr int LockSeconds = 30;
    // Seconds still to wait before the next code is taken; 0 when a code may be tried.
    int WaitSeconds() const;

    // A monotonic clock in milliseconds for the wait; tests set their own.
    std::function<qint64()> ElapsedMs;

    // This workstation's identity; the machine's unique id unless set (the machine-identity
    // utility installs itself here, tests set one per simulated workstation).
    std::function<QString()> HardwareId;

    QLineEdit* eToken;
    QLabel* LWait;  // the wait, in Dutch, while codes are not taken
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    void AcceptClicked() override;
    void showEvent(QShowEvent* event) override;

private:
    QString WorkstationId() const;
    void Trust();
    qint64 NowMs() const;
    void ShowWait();

    QString secret_;
    int wrong_ = 0;          // wrong codes in a row
    qint64 lockedUntil_ = 0;  // NowMs() before which no code is taken
    QTimer* waitTimer_;
};

extern TFCheckToken* FCheckToken;
