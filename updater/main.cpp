// main() of orvat_update: the updater program.
#include "updater/command_line.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvat_update"));
    QApplication::setApplicationVersion(QStringLiteral(ORVAT_VERSION));
    // The arguments are taken as given: the kept ones are handed on to the restarted program
    // whatever they look like, so no option parsing may claim them.
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() == 1 && (args[0] == QStringLiteral("--help") || args[0] == QStringLiteral("-h"))) {
        std::printf("orvat_update <folder with the new files>/ <program file name> [arguments for the program]\n");
        return 0;
    }
    if (args.size() == 1 && args[0] == QStringLiteral("--version")) {
        std::printf("orvat_update %s\n", ORVAT_VERSION);
        return 0;
    }
    const updater::Arguments parsed = updater::ParseArguments(args);
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "orvat_update: %s\n", qPrintable(parsed.error));
        return 2;
    }
    // Replacing and reinstalling the program is not built yet: the updater does nothing and says so.
    if (!parsed.reinstall) {
        qWarning("orvat_update: updating is not available in this version");
        return 2;
    }
    return 0;
}
