// DemoScript: the demo's scripted run without a screen. Read from the file that ORVAT_DEMO_SCRIPT
// names: it saves a picture of the login dialog, logs in with the given user and password, saves
// a picture of the main window once the start-up has finished, and ends the program.
#pragma once

#include <QObject>
#include <QString>

class QTimer;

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

    enum class Step { Login, MainWindow, Done };
    Step step_ = Step::Login;
    QString user_;
    QString password_;
    QString loginShot_;
    QString mainShot_;
    int seen_ = 0;    // ticks the awaited window has been on screen
    int ticks_ = 0;   // ticks in the current step
    bool succeeded_ = false;
    QTimer* timer_;
};
