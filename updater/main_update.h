// TFMainUpdate: the updater's main window: reads the command line, ends the running program,
// runs the progress bar and then installs the update and restarts the program, or hands over to
// the reinstall when started without arguments.
#pragma once

#include "platform/sys/replace_files.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QProgressBar;
class QTimer;

class TFMainUpdate : public QWidget {
    Q_OBJECT
public:
    // args: the arguments after the program's own name, as the system passed them.
    explicit TFMainUpdate(const QStringList& args, QWidget* parent = nullptr);

    // The Dutch notice of a refused or rolled-back update.
    static QString RefusedText();

    QString ProgDir;    // the updater's own folder, with a trailing "/"
    QString UpdateDir;  // argument 1
    QString ProgName;   // argument 2
    QStringList ExtraArgs;  // arguments 3 and on, handed on to the program as they are
    QString ExtraParams;    // the same as one quoted line (for the log)
    int Count = 0;

    QFrame* PBG;
    QLabel* Label2;
    QProgressBar* ProgressBar1;
    QTimer* Timer1;
    QTimer* TimerUpdate;

    void FormShow();
    void Timer1Timer();
    void TimerUpdateTimer();
    // Checks and installs the update, starts the program, ends the updater.
    void InstallFiles();
    // Asks the processes of this user that run ProgDir + Name to end; true when there were any.
    bool KillTask(const QString& Name);

    // The reinstall that follows a start without arguments; FSetUp->SetUp unless set.
    std::function<void()> RunSetUp;
    // Ends the updater; quits the application unless set.
    std::function<void()> Finish;
    // The update key; the installation settings file's unless set.
    QString PublicKey;
    // Steps of the replacement (tests).
    sys::ReplaceStepHook Step;
    // The id of the program started by InstallFiles (0 when none).
    qint64 StartedPid = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StartProgram();
    static QString RequestedVersion(const QString& file);
    bool shown_ = false;
};

extern TFMainUpdate* FMainUpdate;
