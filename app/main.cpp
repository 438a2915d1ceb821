// main() of orvat: the application object and the command line, then the program block.
#include <QApplication>
#include <QCommandLineParser>

#include "startup/program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvat"));
    QApplication::setApplicationVersion(QStringLiteral(ORVAT_VERSION));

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
    return startup::RunProgram(app, options);
}
