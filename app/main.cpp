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
// whose first paint ends the process at once.
class ExitAtPaint : public QObject {
public:
    explicit ExitAtPaint(QString name) : name_(std::move(name)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && w->window()->objectName() == name_) {
                startup::TraceMark("painted");
                std::fflush(nullptr);
                std::_Exit(0);
            }
        }
        return false;
    }

private:
    QString name_;
};

}  // namespace

int main(int argc, char** argv) {
    startup::TraceMark("main");
    // Dates and sizes in Qt's file dialog in Dutch too: the system locale is read from here on.
    ui::UseDutchSystemLocale();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvat"));
    QApplication::setApplicationVersion(QStringLiteral(ORVAT_VERSION));
    // Qt's own buttons and dialogs ("Annuleren", the file dialogs) in Dutch like the rest.
    ui::InstallDutchTranslations();
    startup::TraceMark("application");

    const QString exitAt = qEnvironmentVariable("ORVAT_EXIT_AT_PAINT");
    ExitAtPaint exitAtPaint(exitAt);
    if (!exitAt.isEmpty()) app.installEventFilter(&exitAtPaint);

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
