// main() of every test binary: a QApplication (offscreen unless told otherwise), then GoogleTest.
// Each binary runs in scratch folders of its own: the working folder and, unless a test names
// another, the installation folder. Whatever a test writes by mistake beside the program or in
// the working folder lands there and goes with them, never in the source tree.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/orvat-test-work-XXXXXX"));
    QTemporaryDir install(QDir::tempPath() + QStringLiteral("/orvat-test-install-XXXXXX"));
    if (work.isValid()) QDir::setCurrent(work.path());
    if (install.isValid() && qEnvironmentVariableIsEmpty("ORVAT_INSTALL_DIR"))
        qputenv("ORVAT_INSTALL_DIR", install.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QDir::setCurrent(QDir::tempPath());
    return result;
}
