// main() of orvat: starts Qt and shows the main window.
#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_info.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvat"));
    QApplication::setApplicationDisplayName(QStringLiteral("orvat Software"));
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

    QMainWindow main;
    main.setWindowTitle(QStringLiteral("orvat Cliëntvolgsysteem"));
    auto* central = new QWidget(&main);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(new QLabel(QStringLiteral("orvat Cliëntvolgsysteem versie: ") + orvat::ProgramVersion(), central));
    main.setCentralWidget(central);
    main.resize(800, 500);
    main.show();

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QTimer::singleShot(500, &main, [&main, file] {
            main.grab().save(file, "PNG");
            QApplication::quit();
        });
    }
    return app.exec();
}
