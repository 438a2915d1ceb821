// DemoScript: the demo's scripted run without a screen. Read from the file that ORVAT_DEMO_SCRIPT
// names: it saves a picture of the login dialog, logs in with the given user and password, saves
// a picture of the main window once the start-up has finished, then, for each entry of
// Screenshots/Windows ("menu item=picture", comma-separated), chooses that menu item, pictures the
// window it opens and closes it, and ends the program.
#pragma once

#include <QList>
#include <QObject>
#include <QPair>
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

private:
    DemoScript(QObject* parent, const QString& file);
    void Tick();
    void Fail(const QString& why);

    void NextWindow();

    enum class Step { Login, MainWindow, Window, Done };
    Step step_ = Step::Login;
    QString user_;
    QString password_;
    QString loginShot_;
    QString mainShot_;
    QList<QPair<QString, QString>> windows_;  // menu item, picture
    bool inMain_ = false;
    QWidget* opened_ = nullptr;                // the window the current menu item opened
    int seen_ = 0;    // ticks the awaited window has been on screen
    int ticks_ = 0;   // ticks in the current step
    bool succeeded_ = false;
    QTimer* timer_;
};
