// TFMain: the program's main window: the start-up chain on its first showing, the idle lock,
// the connection watch, the window caption, logout and shutdown; the tabs with their frames, the
// title-bar menus shown by the user's rights, and the navigation to clients, declarations and
// the rest.
//
// The start-up chain: the login dialog shows while the database connections are made
// (dataconnect::Begin/Finish, userlogin::ShowWhileConnecting); the login is checked once the
// connection is up and the file checks, conversion, settings, session and update check have run; a
// connection that fails is told and ends the program with nothing written; without an account file
// yet, whose prompt needs the user, the sequence runs before the login. The idle lock exempts the
// password prompt, the session window and the message box from its covers before they come.
//
// Tabs and menu items come from a registry (main_window_tabs.cpp, main_window_menus.cpp): an entry
// without a frame or window is not shown, so a subsystem that lands adds one entry. Each tab's page
// is its own scroll area around the frame's host, so the tab row stays in view. A tab entry's
// mayLeave is asked before the tab is left (ui::TabPager::SetLeaveGuard and GoToTab): the start
// page and the clients tab close a shown dossier there, and a dossier member that cannot store its
// change keeps the user on the tab. The main window fills core/ui/navigation.h and the dossier's
// GroupPlanning hook.
#pragma once

#include "core/data/install_settings.h"
#include "platform/ui/frame.h"
#include "platform/ui/tab_pager.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class QWidget;
class TFMain;

namespace ui {
class LockOverlay;
}  // namespace ui

// The tabs of the main window, in tab order.
enum class MainTab {
    Main,  // start page
    UrenReg,
    Clienten,
    Diensten,
    Meldingen,
    Dossiertaken,
    Opdrachtgevers,
    Werkgevers,
    WMODecl,
    Facturering,
    Persoonlijk,
    Medewerkers,
    KMS,
    Mediatheek,
    Formulieren,
    Administratie,
    Contractbeheer,
};
inline constexpr int MainTabCount = 17;

// How the frame of one tab is made and run. A tab whose `create` is empty has no frame in the
// code base yet and is never shown; a subsystem that lands its frame fills in its tab's entry in
// main_window_tabs.cpp (DefaultTabFrame).
struct TabFrameKind {
    // Makes the frame without parent and hands it the callbacks it needs (navigation, badges:
    // bound to the main window passed); the main window places it in the tab, then runs its Init.
    std::function<ui::Frame*(TFMain&)> create;
    // Entering and leaving the tab; empty: Activate(true) and Activate(false).
    std::function<void(ui::Frame&)> enter;
    std::function<void(ui::Frame&)> leave;
    // The count of the tab's badge (notifications, tasks); empty: the tab has no badge.
    std::function<int(ui::Frame&)> badge;
    // Asked before the tab is left; false keeps the user on it (a change that could not be stored).
    // Empty: the tab may always be left.
    std::function<bool(ui::Frame&)> mayLeave{};
};

// The frame operations and windows the navigation ends in. Each is empty until the frame or
// window that carries it exists; without one the navigation only enters the target tab (and a
// navigation to another employee's card does nothing).
struct NavTargets {
    std::function<void(ui::Frame&, int WMOId, int RegId, bool Hist)> GoToDecl;           // WMO declarations
    std::function<void(ui::Frame&, int MedwId, int CatId)> GotoVerlof;                  // personal tab
    std::function<void(ui::Frame&, int MedwId, int CatId)> GotoIntWerk;                 // personal tab
    std::function<void(int MedwId, int CatId)> ViewVerlofkaart;                         // another employee's leave card
    std::function<void(int MedwId, int CatId)> ViewIntWerk;                             // another employee's internal work
    std::function<void(ui::Frame&, int ClientId, int RegId, int Product)> DienstenLog;  // services tab
    std::function<void(ui::Frame&, int ProjectId)> DienstenProject;                     // services tab
    std::function<void(ui::Frame&, int ClientId)> ClientenClient;                       // clients tab
    std::function<void(ui::Frame&, int ClientId, int Product)> ClientenDossier;         // clients tab
    std::function<void(ui::Frame&, int WgId)> GotoWg;                                   // employers tab
    std::function<void(ui::Frame&, int WgId, int TrajectId)> GotoWgTraject;
    std::function<void(ui::Frame&, int OpdrId)> GotoOpdr;  // commissioners tab
    std::function<void(ui::Frame&, int OpdrId, int TrajectId)> GotoOpdrTraject;
};

// What a menu item opens. `ready` tells at SetRights whether the window is there to open (its
// single instance made); empty: always.
struct MenuItemAction {
    std::function<void(TFMain&)> run;
    std::function<bool()> ready;
};

namespace mainwin {
// The registry the main window reads at SetRights: frame kinds per tab, the actions of the menu
// items (by item name; an item without an action is hidden), and the navigation targets. Filled
// from the code base; tests may install their own and put the code base's back with Reset.
TabFrameKind& TabFrame(MainTab tab);
MenuItemAction& MenuAction(const QString& item);
NavTargets& Nav();
// A section right of the user in a document library, for the library tabs; empty: none.
std::function<bool(int library)>& LibrarySectionRight();
// Run at SetRights for users with the management right (the dashboard's preparation).
std::function<void()>& ManagementInit();
// Run once the start-up chain has logged the user in, and at logout before the user's session
// ends (the daily background run starts and is waited for there). Not touched by Reset.
std::function<void()>& AfterLogin();
std::function<void()>& AtLogout();
void Reset();
}  // namespace mainwin

class TFMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFMain(const TFInstallSettings& install, QWidget* parent = nullptr);
    ~TFMain() override;

    // The start-up chain; runs once, on the first showing.
    void StartUp();
    void SetCaption();
    // The version messages window; its unread state sets the badge.
    void ShowVersionInfo();
    bool IsIdle() const { return IdleState; }
    // Covers the program's windows and asks the password again; a refusal stops the program.
    void Lock();
    void Logout();
    // Logout, then end the application (exit code 0).
    void StopProgram();
    void ShowWorkArea(bool Show);
    void SetMaximized(bool Max);

    // Tabs, buttons and menus from the user's rights, then the library tabs and the frames.
    void SetRights();
    void SetLibraryTabs();
    // Creates the start page and the frame of every tab visible now.
    void InitTabFrames();
    // Frees every tab frame; the tabs keep no frame afterwards.
    void FreeTabFrames();
    // Start or stop the frame of the active tab.
    void ActivatePage();
    void DeactivatePage();
    void UpdateNotesBadge();
    void UpdateTasksBadge();

    // Navigation: each checks first that the user may see the target's region (a refusal gives
    // the error and nothing else), then brings the user to the target when its tab is shown.
    void NavToWMO(int WMOId, int RegId, bool Hist);
    void NavToVerlof(int MedwId, int CatId);
    void NavToIntWerk(int MedwId, int CatId);
    void NavToLog(int ClientId, int RegId, int Product);
    void NavToClient(int ClientId);
    void NavToDossier(int ClientId, int Product);
    void NavToProject(int ProjectId);
    void NavToWG(int WgId);
    void NavToOpdr(int OpdrId);
    void NavToWGTraject(int WgId, int TrajectId);
    void NavToOpdrTraject(int OpdrId, int TrajectId);

    // The tab's page; the pages are made at the first need (after the login, or here).
    QWidget* TabPage(MainTab tab);
    ui::Frame* TabFrame(MainTab tab) const { return frames_[int(tab)]; }
    // The tab shown now, MainTab::Main when none.
    MainTab CurrentTab() const;
    // The item or submenu of a popup menu by its name ("Rechteninstellingen1"), null if none.
    QAction* MenuItem(const QString& name) const;
    // The popup menus' items, made once at the first need (the login's rights, a look-up, a
    // button): the menus and their buttons are made with the window, but nothing before the
    // login shows the items.
    void FillMenus();
    // Adjusts the user menu before it shows (the authenticator reset follows the account flag).
    void UserMenuPopup();
    // The user menu's authenticator reset: after a confirmation the user's two-factor secret is
    // cleared, so the next login enrols again.
    void ResetQR();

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
    // Folder of the installation (the program file's, orvat.ini beside it) with a trailing
    // separator; set at the start of StartUp.
    QString ProgramDir() const { return programDir_; }
    // The command line the session reads its parent session from: the program name first, then
    // the arguments. The application's own unless the program block sets another.
    void SetArguments(const QStringList& arguments) { arguments_ = arguments; }
    QStringList Arguments() const { return arguments_; }
    QString Host() const { return host_; }

    QLabel* LTitle;
    QLabel* LogoScreen;
    QWidget* fpTopButtons;
    ui::TabPager* PageControl1;
    QWidget* PMainPage = nullptr;  // the start page's panel in TabMain, made with the tab pages
    QToolButton* BStop;
    QToolButton* BMax;
    QToolButton* BMin;
    QToolButton* BLogout;
    QToolButton* BHelp;
    QToolButton* BInstelling;
    QToolButton* BManagement;
    QToolButton* BAlgFuncties;
    QToolButton* BUser;
    QToolButton* BOverzichten;
    QToolButton* BOnderhoud;
    QMenu* HelpMenu;
    QMenu* SettingMenu;
    QMenu* ManagementMenu;
    QMenu* AlgemeenMenu;
    QMenu* UserMenu;
    QLabel* LInfoBadge;
    QToolButton* BVersionInfo;
    QTimer* IdleTimer;
    QTimer* ConnectTimer;
    QTimer* StartUpTimer;
    QTimer* HintTimer;
    ui::LockOverlay* Overlay;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HintTimerTimer();
    void Terminate();
    // Minimises the visible windows except the session's waiting window, or restores them.
    void SetWindowsMin(bool Min);

    // The tab pages, made once at the first need; ConnectTabs wires the pager at construction.
    void BuildTabs();
    void ConnectTabs();
    void BuildMenus();
    void SetMenuRights();
    void PopupMenu(QMenu* menu);
    // Without the database, entering a tab goes back to the start tab with the error; checked
    // false starts the frame without asking (the end of start-up).
    void EnterPage(MainTab tab, bool checked = true);
    void LeavePage(MainTab tab);
    // Whether the tab may be left now: a dossier on the start page that cannot store its change
    // keeps the user there.
    bool MayLeave(MainTab tab);
    void TabLeft(QWidget* page);
    void TabEntered(QWidget* page);
    void TabClicked(int index);
    void UpdateBadge(MainTab tab);
    // Lays out the start page once the window has its final size.
    void ResizeMainPage();
    // Selects a tab without running the leave and enter of the frames.
    void SelectQuietly(MainTab tab);
    // The tab is shown and has its frame.
    bool TabShown(MainTab tab) const;
    // Leaves the current tab, selects the target and runs op on its frame; nothing when the
    // target tab is not shown.
    void GoToTab(MainTab tab, const std::function<void(ui::Frame&)>& op);
    // The region check of a navigation; false after showing the refusal.
    bool RegionAllowed(bool allowed, const QString& refusal);

    bool tabsBuilt_ = false;
    bool First = true;
    bool menusFilled_ = false;
    bool Started = false;
    bool IdleState = false;
    bool Connected = false;

    TFInstallSettings install_;
    QString host_;
    QString programDir_;
    QStringList arguments_;
    bool loggedIn_ = false;
    bool terminated_ = false;
    QList<QPointer<QWidget>> minimised_;

    std::array<QWidget*, MainTabCount> tabs_{};
    std::array<QWidget*, MainTabCount> hosts_{};  // inside each tab's scroll area, holds its frame
    std::array<QPointer<ui::Frame>, MainTabCount> frames_{};
    // Frames freed by a logout inside a nested loop, deleted once the main loop runs again.
    QList<QPointer<ui::Frame>> retired_;
    void ReapFrames(bool all);
    bool quiet_ = false;  // tab selection by the code: no leave and enter
};

extern TFMain* FMain;
