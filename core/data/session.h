// TFSessie: the session row of this run: one live run per user, heartbeat, remote quit, nightly expiry.
#pragma once

#include "platform/ui/form.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QTimer;
class QLabel;
class QProgressBar;
class QPushButton;

namespace db {
class Query;
}

// Keeps this run's row of sessies. All times in the row are the server's clock (NOW()), so
// workstations with skewed clocks agree on who is alive and on when a run expires. The form itself
// is the waiting window shown while the internet connection is lost.
class TFSessie : public ui::Form {
    Q_OBJECT
public:
    enum StopStatus {
        StopOpen = 0,
        StopLogout = 1,
        StopExpired = 2,
        StopRefused = 3,
        StopFailedLogin = 4,
        StopQuitWarned = 5,
        StopQuitNow = 6,
        StopReplaced = 7,
    };
    static constexpr int TickMs = 30000;
    static constexpr int Warnings = 3;

    explicit TFSessie(QWidget* parent = nullptr);

    // The command line's first argument is the session id of the run that started this one.
    void Init(const QStringList& arguments);
    bool IsClone();
    bool StartSessie(int UserId);
    void StopSessie();
    void SetStopStatus(int UserId, int Status);
    int SesionId() const { return Ident; }
    void StartExtraInstance();
    void ShowNoConnection();
    void HideNoConnection();
    void BNOKClick();
    void Timer1Timer();

    // A run expires at the first tick after midnight, and a run started between 00:00 and 02:00
    // at the first tick after 02:00: every run restarts by 02:00 with the current version, but a
    // run started in the small hours is not stopped the moment it starts.
    static bool SessionExpired(const QDateTime& StartTime, const QDateTime& Now);

    // The main window: stops the program, and tells whether the user is idle.
    std::function<void()> StopProgram;
    std::function<bool()> IsIdle;
    // Starts a program detached with an argument list (never a shell); tests replace it.
    std::function<bool(const QString& program, const QStringList& arguments)> StartProcess;

    int Ident = 0;
    int Counter = 0;
    int CloneId = 0;
    db::Query* QSessie;
    db::Query* QClone;
    QTimer* Timer1;

    QLabel* LText;
    QProgressBar* Progress;
    QPushButton* BNok;

private:
    void OpenUserSessies(int UserId);
    void InsertSessie(int UserId);
    void CloseSessie(int Status);
    void CloseRow(int RowId, int Status, bool quit);
    bool ReloadSessie(int Id);
    void Heartbeat();
    void Stop();

    bool cloneOpened_ = false;
    // The heartbeat closed the row itself (remote quit, expiry): the logout that follows keeps
    // the reason written there.
    bool closed_ = false;
};

extern TFSessie* FSessie;
