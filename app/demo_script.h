// DemoScript: the demo's scripted run without a screen. Read from the file that ORVAT_DEMO_SCRIPT
// names: it saves a picture of the login dialog, logs in with the given user and password, saves
// a picture of the main window once the start-up has finished, then does the entries of
// Screenshots/Windows ("step=picture", comma-separated; a step without a picture is only done) in
// turn and ends the program. A step is
//   Item[>Item...][>file:PATH]  a menu item (or a button) of the main window; each further item is
//                               an action or button chosen in the window the previous one opened
//                               (a message box's "BOk" too; "?Item" only when a window with it
//                               comes), "^" goes on in the window below once
//                               the one on top has closed (at the end: the main window, once all
//                               are closed, is pictured), a file dialog that opens is given PATH;
//                               the last window is pictured, then all are closed again;
//                               "@" pictures the window on top at once and closes it, and the
//                               items after it answer what its closing brings (a question),
//   Main:Item                   a menu item that changes the main window itself (a page),
//   Tab:Page                    a tab page of the main window, the visible one of that name (also
//                               a page of a tab widget inside one); the step fails when the page
//                               does not show (its frame refused the change),
//   Dossier:ClientId:Product    the client's dossier on that service, as the program opens it,
//   Row:Grid:Field:Value        a double-click on the row of the visible grid whose Field is Value;
//                               the window it opens is pictured and closed,
//   MainRow:Grid:Field:Value    as Row, for a row that opens its page in the main window,
//   Select:Grid:Field:Value     a click on that row: it becomes the current row, nothing opens,
//   Node:Group/Report[|Page][>Item...]
//                               the report launcher of the main window ("Overzichten"), the report
//                               of that caption in that group clicked in its tree, the tab page of
//                               that name chosen in its panels, and "Weergeven" pressed (the items
//                               after it answer a picker it opens, as above);
//                               the preview is pictured, then it and the launcher closed (the
//                               captions as the tree shows them; either may hold a "/").
//
// Every step times out after a minute, naming the window that is open; a "^" goes on in the window
// it went back to even when none is active (as under Xvfb without a window manager after a message
// box closes). A window is pictured once it has been on screen 0.3 s and nothing of the program was
// laid out or painted for 0.25 s, at most after 1 s (2 s for the main window).
#pragma once

#include <QList>
#include <QElapsedTimer>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QString>

class QTimer;
class QWidget;

class DemoScript : public QObject {
    Q_OBJECT
public:
    // The script of the environment, or nullptr when ORVAT_DEMO_SCRIPT is not set. Throws
    // std::runtime_error when the file cannot be read or lacks a value.
    static DemoScript* FromEnvironment(QObject* parent);

    // Every step was done: both pictures saved after a login.
    bool Succeeded() const { return succeeded_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DemoScript(QObject* parent, const QString& file);
    void Tick();
    // One more tick of the awaited window on screen; true once it is laid out and painted: after
    // `most` ticks, or sooner when nothing of the program was laid out or painted for a while.
    bool Settled(int most);
    void Fail(const QString& why);

    void NextWindow();
    bool StartTab(const QString& name);
    bool StartDossier(const QString& spec);
    bool StartRow(const QString& spec, bool open = true);
    bool StartNode(const QString& spec);
    // The Node: step's report clicked in the launcher's tree; false when the tree lacks it.
    bool ClickNode(QWidget* launcher);
    bool DossierShown() const;
    void TickWindow();

    enum class Step { Login, MainWindow, Window, Done };
    Step step_ = Step::Login;
    QString user_;
    QString password_;
    QString loginShot_;
    QString mainShot_;
    QList<QPair<QString, QString>> windows_;  // step, picture (empty: not pictured)
    bool inMain_ = false;
    QPointer<QWidget> opened_;                 // the window the current step opened
    QStringList items_;                        // the items still to choose in the opened windows
    QString file_;                             // the file for the step's file dialog
    QPointer<QWidget> fileDialog_;             // that dialog, once it was given the file
    bool fileGiven_ = false;
    QList<QPointer<QWidget>> outer_;           // the windows that led to the pictured one
    QPointer<QWidget> back_;                   // the window a "^" went back to: without a window
                                               // manager it need not become active again
    bool pictured_ = false;                    // the step's window is pictured; closing down
    bool shotTaken_ = false;                   // an "@" took the step's picture already
    QPointer<QWidget> tab_;                    // the page a Tab: step chose: it must show
    QList<QWidget*> shownBefore_;              // the top-level windows on screen when the step began
    int dossierClient_ = 0;                    // a Dossier: step's client and product
    int dossierProduct_ = -1;
    QString node_;                             // a Node: step's "Group/Report", until clicked
    int seen_ = 0;    // ticks the awaited window has been on screen
    int waited_ = 0;  // ticks a "?Item" has waited for its window
    int ticks_ = 0;   // ticks in the current step
    bool succeeded_ = false;
    QTimer* timer_;
    QElapsedTimer clock_;
    qint64 lastDrawn_ = 0;  // clock_ at the last layout or paint of any window
    qint64 stepStarted_ = 0;
    QString stepName_ = QStringLiteral("login");
};
