// main() of orvat_update: the updater program.
#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvat_update"));
    QApplication::setApplicationVersion(QStringLiteral(ORVAT_VERSION));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Update folder."));
    parser.addPositionalArgument(QStringLiteral("program"), QStringLiteral("Program file to replace and restart."));
    parser.process(app);
    // Replacing and reinstalling the program is not built yet: the updater does nothing and says so.
    if (!parser.positionalArguments().isEmpty()) {
        qWarning("orvat_update: updating is not available in this version");
        return 2;
    }
    return 0;
}
