// Start-up of orvat as whole processes, in turns in the same run, medians of several runs of each,
// wall and processor time. The headline: from starting the process until orvat's login can check
// a password (its dialog painted, the link up and every step the check needs done:
// ORVAT_EXIT_AT_READY) against the least any such login must do: a window with the same two
// faces (a line of text, a line in italics) that makes, beside it on a thread, one raw
// Connector/C connection over TLS with the client certificate to the same server
// (startup_link_window). Beside them: a program that only shows one empty window, the same window
// with one line of text, and with the two faces.
//
//   build/bench/startup_bench --install DIR [--services FILE] [--orvat build/orvat] [--runs 9] [--trace]
//
// DIR is an installation folder on running services (orvat.ini, certificates and account.dat,
// such as the one scripts/demo makes); the login dialog is the first window that needs the user.
// FILE (default $ORVAT_TEST_ENV) names those services (ORVAT_DB_HOST, ...): the raw link's server.
// Every run is traced (ORVAT_STARTUP_TRACE: orvat marks the start of main, every single instance of
// the load phase, the splashes, the steps of the start-up chain and the paint), and the split of
// orvat's time is printed: before main, the database connections before the login, the splashes,
// and the rest, each the median of its step, against the trivial window's time before main.
// --trace also prints every mark, the median of its time since the process was started and of its
// step from the mark before.
#include "bench/trivial_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPaintEvent>
#include <QProcess>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

qint64 SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The trivial window's own marks, in orvat's trace format.
void Mark(const char* what) {
    bool ok = false;
    const qint64 start = qgetenv("ORVAT_STARTUP_TRACE").toLongLong(&ok);
    if (ok && start > 0) std::fprintf(stderr, "orvat-trace %.3f %s\n", double(SteadyNs() - start) / 1e6, what);
}

// Ends the process at the first paint of the window with this name ("" any window).
class ExitAtPaint : public QObject {
public:
    explicit ExitAtPaint(QString name) : name_(std::move(name)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && (name_.isEmpty() || w->window()->objectName() == name_)) {
                Mark("painted");
                std::fflush(nullptr);
                std::_Exit(0);
            }
        }
        return false;
    }

private:
    QString name_;
};

// One trivial window (bench/trivial_window.h), ended at its first paint.
int Trivial(int argc, char** argv, bool withText, bool withFaces = false) {
    Mark("main");
    QApplication app(argc, argv);
    Mark("application");
    ExitAtPaint exit({});
    app.installEventFilter(&exit);
    QWidget w;
    startupbench::FillTrivialWindow(w, withText, withFaces);
    w.show();
    return app.exec();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The marks of every run of one program: their names in the order of the first run that had
// them, and each mark's times since the process start.
struct Trace {
    QStringList order;
    QHash<QString, std::vector<double>> times;

    void Add(const QByteArray& stderrText) {
        QString previous;
        for (const QByteArray& line : stderrText.split('\n')) {
            if (!line.startsWith("orvat-trace ")) {
                if (!line.isEmpty()) std::fprintf(stderr, "%s\n", line.constData());
                continue;
            }
            const int space = line.indexOf(' ', 12);
            if (space < 0) continue;
            const double ms = line.mid(12, space - 12).toDouble();
            const QString what = QString::fromUtf8(line.mid(space + 1));
            if (!times.contains(what)) {
                const qsizetype at = previous.isEmpty() ? 0 : order.indexOf(previous) + 1;
                order.insert(at, what);
            }
            times[what].push_back(ms);
            previous = what;
        }
    }

    // The median step from `from` to `to`; 0 when either mark is missing.
    double Step(const QString& from, const QString& to) const {
        if (!times.contains(from) || !times.contains(to)) return 0;
        const std::vector<double>& a = times[from];
        const std::vector<double>& b = times[to];
        std::vector<double> steps;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) steps.push_back(b[i] - a[i]);
        return Median(steps);
    }
    double At(const QString& what) const { return Median(times.value(what)); }

    void Print(const char* title) const {
        std::printf("\n%s: mark, median ms since the process start, median step from the mark before\n", title);
        double before = 0;
        for (const QString& what : order) {
            const double at = Median(times.value(what));
            std::printf("  %-32s %8.1f %8.2f\n", qPrintable(what), at, at - before);
            before = at;
        }
    }
};

// The processor time (user and system) of the ended child processes so far, in milliseconds.
double ChildrenCpuMs() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// Milliseconds from the start of the process to its end; negative when it failed. With a trace,
// the process is told its start time and its marks are collected. cpu: its processor time.
double TimeProcess(const QString& program, const QStringList& arguments, QProcessEnvironment env, Trace* trace,
                   double& cpu) {
    const double cpuBefore = ChildrenCpuMs();
    QProcess p;
    if (trace) env.insert("ORVAT_STARTUP_TRACE", QString::number(SteadyNs()));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(trace ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    if (trace) p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    const bool finished = p.waitForFinished(120000);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (trace) trace->Add(p.readAllStandardError());
    cpu = ChildrenCpuMs() - cpuBefore;
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--trivial") return Trivial(argc, argv, false);
        if (QByteArray(argv[i]) == "--trivial-text") return Trivial(argc, argv, true);
        if (QByteArray(argv[i]) == "--trivial-faces") return Trivial(argc, argv, true, true);
    }

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption install("install", "Installation folder on running services.", "dir");
    const QCommandLineOption orvat("orvat", "The program file.", "file",
                                   QCoreApplication::applicationDirPath() + "/../orvat");
    const QCommandLineOption runs("runs", "Runs of each process.", "n", "9");
    const QCommandLineOption traceOption("trace", "Also print the median time of every trace mark.");
    const QCommandLineOption services("services", "The test services' environment file (the raw link's server).",
                                      "file", qEnvironmentVariable("ORVAT_TEST_ENV"));
    parser.addOptions({install, orvat, runs, traceOption, services});
    parser.process(app);
    if (!parser.isSet(install)) {
        std::fprintf(stderr, "startup_bench: --install DIR is required\n");
        return 2;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("ORVAT_STARTUP_TRACE");
    QProcessEnvironment orvatEnv = env;
    orvatEnv.insert("ORVAT_INSTALL_DIR", QFileInfo(parser.value(install)).absoluteFilePath());
    orvatEnv.insert("ORVAT_EXIT_AT_READY", "TFUser");
    // The raw link's server, as the services name it.
    QProcessEnvironment linkEnv = env;
    {
        QFile file(parser.value(services));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "startup_bench: cannot read the services file '%s' (--services)\n",
                         qPrintable(parser.value(services)));
            return 2;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0 && !line.startsWith('#'))
                linkEnv.insert(QString::fromUtf8(line.left(eq).trimmed()), QString::fromUtf8(line.mid(eq + 1).trimmed()));
        }
    }
    const QString linkWindow = QCoreApplication::applicationDirPath() + "/startup_link_window";

    const bool tracing = parser.isSet(traceOption);
    Trace trivialTrace, orvatTrace, linkTrace;
    const int n = std::max(1, parser.value(runs).toInt());
    std::vector<double> trivial, login, trivialCpu, loginCpu, text, textCpu, faces, facesCpu, link, linkCpu;
    for (int i = 0; i < n; ++i) {
        double cpuA = 0, cpuB = 0, cpuC = 0, cpuD = 0, cpuE = 0;
        const double a = TimeProcess(QCoreApplication::applicationFilePath(), {"--trivial"}, env, &trivialTrace, cpuA);
        const double b = TimeProcess(parser.value(orvat), {}, orvatEnv, &orvatTrace, cpuB);
        const double e = TimeProcess(linkWindow, {}, linkEnv, &linkTrace, cpuE);
        const double c = TimeProcess(QCoreApplication::applicationFilePath(), {"--trivial-text"}, env, nullptr, cpuC);
        const double d = TimeProcess(QCoreApplication::applicationFilePath(), {"--trivial-faces"}, env, nullptr, cpuD);
        if (a < 0 || b < 0 || c < 0 || d < 0 || e < 0) {
            std::fprintf(stderr, "startup_bench: a process failed (run %d)\n", i + 1);
            return 1;
        }
        link.push_back(e);
        linkCpu.push_back(cpuE);
        trivial.push_back(a);
        login.push_back(b);
        text.push_back(c);
        trivialCpu.push_back(cpuA);
        loginCpu.push_back(cpuB);
        textCpu.push_back(cpuC);
        faces.push_back(d);
        facesCpu.push_back(cpuD);
    }
    const double t = Median(trivial), l = Median(login), tc = Median(trivialCpu), lc = Median(loginCpu);
    const double k = Median(link), kc = Median(linkCpu);
    // The processor time depends less on what else the machine runs than the wall time does.
    std::printf("                                    wall ms   cpu ms (medians of %d)\n", n);
    std::printf("orvat login ready for a password   %8.1f %8.1f\n", l, lc);
    std::printf("two faces and a raw TLS link       %8.1f %8.1f\n", k, kc);
    std::printf("ratio (goal 1.3x)                  %8.2f %8.2f x\n\n", k > 0 ? l / k : 0.0, kc > 0 ? lc / kc : 0.0);
    std::printf("orvat login painted (trace)        %8.1f\n", orvatTrace.At("painted"));
    std::printf("trivial Qt window painted          %8.1f %8.1f   orvat ready against it: %.2f / %.2f x\n", t, tc,
                t > 0 ? l / t : 0.0, tc > 0 ? lc / tc : 0.0);
    // Beside it, a window with one line of text: its first paint loads the fonts as the login does.
    const double x = Median(text), xc = Median(textCpu);
    std::printf("trivial window with text    %8.1f %8.1f   orvat against it: %.2f / %.2f x\n", x, xc, x > 0 ? l / x : 0.0,
                xc > 0 ? lc / xc : 0.0);
    // And with the two faces orvat's first windows need: what is left above it is orvat's own.
    const double f = Median(faces), fc = Median(facesCpu);
    std::printf("window with orvat's faces   %8.1f %8.1f   %.2f / %.2f x of the trivial one; orvat against it: %.2f / %.2f x\n",
                f, fc, t > 0 ? f / t : 0.0, tc > 0 ? fc / tc : 0.0, f > 0 ? l / f : 0.0, fc > 0 ? lc / fc : 0.0);
    // Where orvat's time goes, as medians of each step over the runs.
    const double beforeMain = orvatTrace.At("main");
    // The login shows while the connections are made; a program that waits for them first
    // marks only their end.
    const bool early = orvatTrace.times.contains("login shown while connecting");
    const double connect =
        early ? orvatTrace.Step("load phase done", "login shown while connecting")
              : orvatTrace.Step("TFPrepare.Start", "TFData.DataConnect");
    // The program begins its link before the load phase; the chain waits for it after the paint.
    const bool linkFirst = orvatTrace.times.contains("link begun");
    const double splash = orvatTrace.Step("before the splash", "load-phase splash") +
                          orvatTrace.Step("before the second splash", "second splash");
    const double painted = orvatTrace.At("painted");
    std::printf("\norvat's split (ms, medians of the steps)\n");
    std::printf("  before main (libraries loaded and bound)   %8.1f   trivial window: %.1f\n", beforeMain,
                trivialTrace.At("main"));
    std::printf("  %s %8.1f\n",
                early ? "showing the login, connections meanwhile " : "database connections before the login     ",
                connect);
    std::printf("  the two splashes                           %8.1f\n", splash);
    std::printf("  the rest up to the login painted           %8.1f\n", painted - beforeMain - connect - splash);
    std::printf("  from the login painted to ready            %8.1f\n", orvatTrace.Step("painted", "login ready"));
    if (linkFirst)
        std::printf("  link begun at %.1f; waited for after the paint %.1f\n", orvatTrace.At("link begun"),
                    orvatTrace.Step("painted", "TFData.DataConnect"));
    std::printf("  raw link: connected %.1f, painted %.1f\n", linkTrace.At("connected"), linkTrace.At("painted"));
    if (tracing) {
        trivialTrace.Print("trivial Qt window");
        linkTrace.Print("two faces and a raw TLS link");
        orvatTrace.Print("orvat");
    }
    return 0;
}
