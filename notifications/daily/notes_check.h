// TFNotesCheck: the controller of the daily background run: starts it after login, stops it at
// logout and owns the thread of the run last started.
#pragma once

#include "notifications/daily/notes_thread.h"

#include <QString>

#include <memory>

class TFNotesCheck {
public:
    TFNotesCheck();
    // Stops a run still going and waits for it.
    ~TFNotesCheck();
    TFNotesCheck(const TFNotesCheck&) = delete;
    TFNotesCheck& operator=(const TFNotesCheck&) = delete;

    // Starts a run unless this program's last run is still going. Whether the day is due is
    // decided by the run itself, on the server (one claim for all workstations).
    void Check();
    // Asks the run to stop and blocks until it has ended (it finishes the row it is on).
    void WaitOnTerminate();
    // Starts a run, waits until it has ended and frees it.
    void CheckWait();
    // No run, or the last one has finished.
    bool IsStopped() const;
    // A new run under the next connection name; an earlier run is stopped and freed first.
    void StartRun();

    TNotesThread* Current() const { return current_.get(); }
    int ConnectCounter() const { return counter_; }
    QString ConnectName() const { return connectName_; }
    // Installed on every new run before it starts (tests watch its steps).
    std::function<void(TNotesThread&)> OnNewRun;
    // Called on the main thread when a run has ended (the main window refreshes its notes count).
    std::function<void()> OnFinished;

private:
    std::unique_ptr<TNotesThread> current_;
    int counter_ = 0;
    QString connectName_;
};

extern TFNotesCheck* FNotesCheck;
