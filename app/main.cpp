// main() of orvat: the application object, Qt's Dutch texts and the command line, then the
// program block.
#include <QApplication>
#include <QWidget>

#include "demo_script.h"
#include "platform/ui/translations.h"
#include "startup/program.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// For timing the start-up from outside (bench/startup_bench): ORVAT_EXIT_AT_PAINT names a window
// whose first paint ends the process at once; ORVAT_EXIT_AT_READY names the login window, and the
// process ends once it has painted and the login can check a password (startup::LoginReady).
class ExitAtPaint : public QObject {
public:
    ExitAtPaint(QString name, bool atReady) : name_(std::move(name)), atReady_(atReady) {}

    void Ready() {
        ready_ = true;
        if (painted_) Exit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && w->window()->objectName() == name_) {
                painted_ = true;
                startup::TraceMark("painted");
                if (!atReady_ || ready_) Exit();
            }
        }
        return false;
    }

private:
    [[noreturn]] static void Exit() {
        startup::ReportReady();
        std::fflush(nullptr);
        std::_Exit(0);
    }

    QString name_;
    bool atReady_;
    bool painted_ = false;
    bool ready_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    startup::TraceMark("main");
    // Dates and sizes in Qt's file dialog in Dutch too: the system locale is read from here on.
    ui::UseDutchSystemLocale();
    // The database link is made on its worker while the application object is.
    startup::BeginLinkAtStart(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvat"));
    QApplication::setApplicationVersion(QStringLiteral(ORVAT_VERSION));
    // Qt's own buttons and dialogs ("Annuleren", the file dialogs) in Dutch like the rest.
    ui::InstallDutchTranslations();
    startup::TraceMark("application");

    const QString exitAtReady = qEnvironmentVariable("ORVAT_EXIT_AT_READY");
    const QString exitAt = exitAtReady.isEmpty() ? qEnvironmentVariable("ORVAT_EXIT_AT_PAINT") : exitAtReady;
    ExitAtPaint exitAtPaint(exitAt, !exitAtReady.isEmpty());
    if (!exitAt.isEmpty()) app.installEventFilter(&exitAtPaint);
    if (!exitAtReady.isEmpty()) startup::SetLoginReadyHook([&exitAtPaint] { exitAtPaint.Ready(); });

    const startup::ProgramOptions options = startup::ParseCommandLine(QApplication::arguments());

    // scripts/demo without a screen: a scripted login with its pictures (ORVAT_DEMO_SCRIPT).
    DemoScript* demo = nullptr;
    try {
        demo = DemoScript::FromEnvironment(&app);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvat demo: %s\n", e.what());
        return 2;
    }
    const int rc = startup::RunProgram(app, options);
    if (demo && !demo->Succeeded()) return 3;
    return rc;
}
