// The program block: names the application, creates the single instances in their fixed order
// under the load-phase splash, then runs the message loop.
//
// An entry marked Deferred (&Make<T, FT>, which keeps an instance a caller made already) is not
// made in the load phase but one per turn of the event loop from the first paint of the login
// dialog on, and whatever is left at once when the login is accepted (MakeDeferred, which connects
// the hooks again): the windows only the running program's menus, tabs and buttons open, never what
// the start-up chain or the login dialog use. LoadForms and ConnectHooks call the subsystems'
// registrations (dossier_registrations.h, client_data_owners.h, document_providers.h) once at
// start. The single instances are global pointers (FData, FUser, ...); tests create the ones they
// need.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QApplication;
class QWidget;
class TFInstallSettings;
class TFSplash;

namespace startup {

// When the program block makes an instance: in the load phase, or deferred, while the login
// dialog waits for the user (the windows only the running program's menus, tabs and buttons
// open, which nothing before the login uses). Every deferred instance exists once the login has
// been accepted.
enum class Making { AtLoad, Deferred };

// One single instance of the program: its class, the creation group it belongs to (the
// load-phase splash steps once after each group), how it is made and freed, and when it is
// made. Only classes that exist are listed; subsystems add theirs here in their place as they
// land.
struct SingleInstance {
    const char* className;
    int group;
    void (*create)(const TFInstallSettings& install);
    void (*free)();
    Making making = Making::AtLoad;
};

// With ORVAT_STARTUP_TRACE set to the steady clock's nanoseconds at the start of the process
// (bench/startup_bench --trace), writes "orvat-trace <ms since that start> <what>" to stderr;
// otherwise nothing. The load phase marks every single instance it creates.
void TraceMark(const char* what);

// The login can check a password from here on: the link is up and every step it needs has run.
// Marks "login ready" and runs the hook (app/main.cpp's exit for bench/startup_bench), if any.
void LoginReady();
void SetLoginReadyHook(std::function<void()> hook);
// With ORVAT_READY_FD naming a file descriptor (bench/startup_bench), writes one line
// "ready <steady clock ns> <processor ns>" to it: the moment the user could go on and the
// process's processor time (all threads) up to it, so that the process's end is not counted.
void ReportReady();

// Before the load phase: makes the data module, the account registry and the start-up
// housekeeping (the program folder set, an interrupted update finished or undone), and begins
// the start-up's database link on a worker (dataconnect::Begin), so that it is made while the
// load phase runs; the start-up chain waits for it. False when the link must wait for the chain
// (no account file yet: its prompt needs the user). FreeForms waits for a link still being made.
bool BeginLinkEarly(const TFInstallSettings& install);
// At the very start of main, before the application object (only the environment's locale set
// before it): when the installation's folder holds no interrupted update, makes the data module
// and the account registry and begins the link on its worker at once, so that it is made while
// the application object is; BeginLinkEarly then does the housekeeping beside it. False when
// nothing was begun (an interrupted update to finish or undo first, no account file, a command
// line that asks for the help or the version): BeginLinkEarly begins it as before.
bool BeginLinkAtStart(int argc, char** argv);

// The single instances in creation order.
const std::vector<SingleInstance>& SingleInstances();
// The number of creation groups; the splash steps after every group but the last.
constexpr int CreationGroups = 49;

// The load phase on the given splash: SetProgress(5), Start with the load text and step 2, two
// steps, every group's instances made at load created with a step after each group but the last
// (50 steps of 2 in all: the bar lands exactly on 100), then SetProgress(100). The caller stops
// and frees the splash.
void LoadForms(const TFInstallSettings& install, TFSplash& splash);
// The deferred instances not made yet, made now in the list's order, and the hooks connected
// again; nothing before LoadForms, after FreeForms, or once all are made.
void MakeDeferred();
// Makes the deferred instances one per turn of the event loop from the first paint of window
// on (the login dialog), so the dialog shows first; MakeDeferred makes the rest at once.
void MakeDeferredAfterPaint(QWidget* window);
// The class names created so far, in order (empty after FreeForms).
QStringList CreatedForms();
// Frees the single instances in reverse list order and clears their global references; the
// message box backend goes back to the default one. Deferred instances not made yet stay unmade.
void FreeForms();

struct ProgramOptions {
    QString screenshotFile;  // save the first window as PNG and quit (scripts/demo)
    // The command line as the session reads it: the program name, then the parent session's
    // identifier when this run is an extra instance. Empty: the application's own.
    QStringList arguments;
};

// The options of a command line (the program name first): "--screenshot FILE" and the parent
// session as the one positional argument.
ProgramOptions ParseCommandLine(const QStringList& arguments);
// The command line the main window hands to the session.
QStringList& Arguments();
// Fills the hooks between single instances that the program itself provides (the caption after
// a region pick, the library rights of a blocked login, ...); run at the end of LoadForms.
void ConnectHooks();

// The whole block on an existing application object: the title "orvat Software", the load phase
// with its own splash (stopped and freed also when a creation throws), the hidden start-phase
// splash FSplash, the message loop, and the single instances freed when it ends. Returns the
// process exit code.
int RunProgram(QApplication& app, const ProgramOptions& options);

}  // namespace startup
