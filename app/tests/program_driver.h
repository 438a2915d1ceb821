// Drives the running program from outside its windows, as a user at the keyboard would, and makes
// the scratch installation it runs in.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QTimer;
class QToolButton;
class QWidget;

namespace programtest {

// A folder laid out as an installed program on the test services: orvat.ini (server, central
// account database, salt), certificates/ with the CA and the client certificate and key, and no
// account.dat, so the first start asks for the account. While it is active ORVAT_INSTALL_DIR
// names it; the working folder is never used. The databases are those of
// coretest::Databases; Attach() uses a folder made by another process (an extra instance).
class ScratchInstallation {
public:
    ScratchInstallation();
    ~ScratchInstallation();
    static std::unique_ptr<ScratchInstallation> Attach(const QString& folder);

    QString Folder() const { return folder_; }
    QString File(const QString& relative) const { return folder_ + QLatin1Char('/') + relative; }

private:
    struct AttachTag {};
    ScratchInstallation(AttachTag, const QString& folder);

    std::unique_ptr<QTemporaryDir> dir_;
    QString folder_;
    QByteArray previous_;
};

// Gives the employee a login and password the way an administrator does, through the login data
// window of the program (so the stored form of the password is the program's own). The password
// is temporary: the first login asks for a new one. Runs before the program block.
void SetLoginAsAdministrator(const ScratchInstallation& install, int employee, const QString& password);

// Steps played one after another while the program runs. A poll timer looks every few
// milliseconds, in whatever event loop runs (the modal dialogs' too), whether the next step's
// condition holds, and then runs its action from a timer of its own, so an action that opens a
// modal dialog does not stop the driver. While an action runs, only a loop it entered counts:
// events the program pumps at the action's own level are the program's, mid-action. A step that waits longer than its time-out fails the
// script; the driver then closes every modal window and ends the message loops, so the program
// block returns.
class ProgramDriver : public QObject {
    Q_OBJECT
public:
    explicit ProgramDriver(int stepTimeoutMs = 30000);
    ~ProgramDriver() override;

    using Condition = std::function<bool()>;
    using Action = std::function<void()>;

    ProgramDriver& Step(const QString& what, Condition until, Action act);
    // Runs when the step before it has run.
    ProgramDriver& Do(const QString& what, Action act);
    // Waits until the top-level window with this object name is visible and on top (the active
    // modal window when one runs), then acts on it.
    ProgramDriver& OnWindow(const QString& objectName, std::function<void(QWidget& window)> act);
    // Waits for the message box showing a text that contains this one and presses its button
    // ("BOk", "BYes" or "BNo"). Another message on top meanwhile is one nobody expected, and a
    // message that stays after the press did not take it: the run fails at once with the texts,
    // and the message is answered "closed".
    ProgramDriver& OnMessage(const QString& text, const QString& button = QStringLiteral("BOk"));

    // Arms the poll timer; call before the program block runs.
    void Start();
    bool Finished() const { return next_ >= steps_.size(); }
    QStringList Failures() const { return failures_; }
    // Records a failure of a check made inside an action (the script goes on).
    void Fail(const QString& text) { failures_ << text; }

    // The window a user sees on top: the active modal widget, else the active window.
    static QWidget* TopWindow();
    // The visible top-level windows, as "objectName (class)", for failure texts.
    static QStringList VisibleWindows();
    // Types into the named line edit of a window, after clearing it, key by key.
    static void Type(QWidget& window, const QString& field, const QString& text);
    // Goes to the file's folder in a file dialog, types its name into the name field and presses
    // Return. The name field completes from a folder listing read in the background: when its
    // list has popped up meanwhile, the first Return only takes the completion (as it does for a
    // user), so the list is closed first. A dialog that stays open afterwards is a failure.
    static void ChooseFile(QWidget& dialog, const QString& path);
    // Clicks the named button with the mouse; a hidden or disabled button is a failure.
    static bool Click(QWidget& window, const QString& button);
    // Clicks a title-bar button and then the item of the menu it pops up.
    static bool ClickMenu(QToolButton* button, QMenu* menu, const QString& item);

private:
    struct StepDef {
        QString what;
        Condition until;
        Action act;
        QString message;  // the text an OnMessage step waits for
    };
    void Tick();
    void Abort(const QString& why);

    std::vector<StepDef> steps_;
    size_t next_ = 0;
    bool aborted_ = false;
    qint64 waitingSince_ = 0;
    qint64 modalSince_ = 0;  // when the window left open after the last step appeared
    std::vector<int> actingLevels_;  // event-loop level of each action running, innermost last
    int actionsDue_ = 0;              // actions scheduled that have not started yet
    int timeoutMs_;
    QTimer* poll_;
    QStringList failures_;
};

}  // namespace programtest
