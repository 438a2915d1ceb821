// TFMain: the program's main window: the start-up chain on its first showing, the idle lock,
// the connection watch, the window caption, logout and shutdown.
#pragma once

#include "core/install_settings.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

class QLabel;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;

namespace ui {
class LockOverlay;
}

class TFMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFMain(const TFInstallSettings& install, QWidget* parent = nullptr);
    ~TFMain() override;

    // The start-up chain; runs once, on the first showing.
    void StartUp();
    void SetCaption();
    bool IsIdle() const { return IdleState; }
    // Covers the program's windows and asks the password again; a refusal stops the program.
    void Lock();
    void Logout();
    // Logout, then end the application (exit code 0).
    void StopProgram();
    void ShowWorkArea(bool Show);
    void SetMaximized(bool Max);

    // Timer ticks, public so that tests can drive them without waiting.
    void IdleTimerTimer();
    void ConnectTimerTimer();
    void StartUpTimerTimer();

    // The start-up chain has finished.
    bool IsStarted() const { return Started; }
    // The program was asked to end (failed start-up, refused re-login, stop); the message loop
    // ends when it next runs.
    bool Terminated() const { return terminated_; }
    bool IsConnected() const { return Connected; }
    // Folder of the program file with a trailing separator; set at the start of StartUp.
    QString ProgramDir() const { return programDir_; }
    QString Host() const { return host_; }

    QLabel* LTitle;
    QLabel* LogoScreen;
    QWidget* fpTopButtons;
    QTabWidget* PageControl1;
    QToolButton* BStop;
    QToolButton* BMax;
    QToolButton* BMin;
    QToolButton* BLogout;
    QLabel* LInfoBadge;
    QTimer* IdleTimer;
    QTimer* ConnectTimer;
    QTimer* StartUpTimer;
    ui::LockOverlay* Overlay;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Terminate();
    // Minimises the visible windows except the session's waiting window, or restores them.
    void SetWindowsMin(bool Min);

    bool First = true;
    bool Started = false;
    bool IdleState = false;
    bool Connected = false;

    TFInstallSettings install_;
    QString host_;
    QString programDir_;
    bool loggedIn_ = false;
    bool terminated_ = false;
    QList<QPointer<QWidget>> minimised_;
};

extern TFMain* FMain;
