// main() of orvat: the application object and the command line, then the program block.
#include <QApplication>
#include <QWidget>

#include "startup/program.h"

#include <cstdio>
#include <cstdlib>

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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvat"));
    QApplication::setApplicationVersion(QStringLiteral(ORVAT_VERSION));
    const QString exitAt = qEnvironmentVariable("ORVAT_EXIT_AT_PAINT");
    ExitAtPaint exitAtPaint(exitAt);
    if (!exitAt.isEmpty()) app.installEventFilter(&exitAtPaint);
    return startup::RunProgram(app, startup::ParseCommandLine(QApplication::arguments()));
}
