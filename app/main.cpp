// main() of orvat: the application object, Qt's Dutch texts and the command line, then the
// program block.
#include <QApplication>
#include <QCommandLineParser>

#include "demo_script.h"
#include "platform/ui/translations.h"
#include "startup/program.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvat"));
    QApplication::setApplicationVersion(QStringLiteral(ORVAT_VERSION));
    // Qt's own buttons and dialogs ("Annuleren", the file dialogs) in Dutch like the rest.
    ui::InstallDutchTranslations();

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                  QStringLiteral("Save the first window as PNG and quit."),
                                  QStringLiteral("file"));
    parser.addOption(screenshot);
    parser.addPositionalArgument(QStringLiteral("session"), QStringLiteral("Parent session identifier."));
    parser.process(app);

    startup::ProgramOptions options;
    if (parser.isSet(screenshot)) options.screenshotFile = parser.value(screenshot);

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
