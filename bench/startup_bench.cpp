// Start-up of orvat against a trivial Qt window, as whole processes: the wall time from starting
// the process to the first paint of orvat's login dialog, and of a program that only shows one
// empty window, medians of several runs of each, taken in turns in the same run.
//
//   build/bench/startup_bench --install DIR [--orvat build/orvat] [--runs 9]
//
// DIR is an installation folder on running services (orvat.ini, certificates and account.dat,
// such as the one scripts/demo makes); the login dialog is the first window that needs the user.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPaintEvent>
#include <QProcess>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Ends the process at the first paint of the window with this name ("" any window).
class ExitAtPaint : public QObject {
public:
    explicit ExitAtPaint(QString name) : name_(std::move(name)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && (name_.isEmpty() || w->window()->objectName() == name_)) {
                std::fflush(stdout);
                std::_Exit(0);
            }
        }
        return false;
    }

private:
    QString name_;
};

int Trivial(int argc, char** argv) {
    QApplication app(argc, argv);
    ExitAtPaint exit({});
    app.installEventFilter(&exit);
    QWidget w;
    w.resize(400, 300);
    w.show();
    return app.exec();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds from the start of the process to its end; negative when it failed.
double TimeProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--trivial") return Trivial(argc, argv);

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption install("install", "Installation folder on running services.", "dir");
    const QCommandLineOption orvat("orvat", "The program file.", "file",
                                   QCoreApplication::applicationDirPath() + "/../orvat");
    const QCommandLineOption runs("runs", "Runs of each process.", "n", "9");
    parser.addOptions({install, orvat, runs});
    parser.process(app);
    if (!parser.isSet(install)) {
        std::fprintf(stderr, "startup_bench: --install DIR is required\n");
        return 2;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcessEnvironment orvatEnv = env;
    orvatEnv.insert("ORVAT_INSTALL_DIR", QFileInfo(parser.value(install)).absoluteFilePath());
    orvatEnv.insert("ORVAT_EXIT_AT_PAINT", "TFUser");

    const int n = std::max(1, parser.value(runs).toInt());
    std::vector<double> trivial, login;
    for (int i = 0; i < n; ++i) {
        const double a = TimeProcess(QCoreApplication::applicationFilePath(), {"--trivial"}, env);
        const double b = TimeProcess(parser.value(orvat), {}, orvatEnv);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "startup_bench: a process failed (run %d)\n", i + 1);
            return 1;
        }
        trivial.push_back(a);
        login.push_back(b);
    }
    const double t = Median(trivial), l = Median(login);
    std::printf("trivial Qt window painted   %8.1f ms (median of %d)\n", t, n);
    std::printf("orvat login dialog painted  %8.1f ms (median of %d)\n", l, n);
    std::printf("ratio                       %8.2f x\n", t > 0 ? l / t : 0.0);
    return 0;
}
