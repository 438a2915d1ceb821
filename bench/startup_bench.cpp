// Start-up of orvat, in turns in the same run, medians of several runs of each, wall and processor
// time, each process measured from its spawn up to the moment it reports itself ready on a pipe
// (ORVAT_READY_FD: the steady clock and its own processor time then), the whole process beside it.
// The headline: from starting the process until orvat's login can check a password (its dialog
// painted, the link up and every step the check needs done: ORVAT_EXIT_AT_READY) against the
// least any such login must do: a window with the same two faces (a line of text, a line in
// italics) that makes, beside it on a thread, one raw Connector/C connection over TLS with the
// client certificate to the same server (startup_link_window). Beside them: a program that only shows one empty window, the same window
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
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPaintEvent>
#include <QProcess>
#include <QWidget>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
                sys::ReportReady();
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

// One run of a process, in milliseconds from its spawn: up to the moment it reported ready
// (ORVAT_READY_FD: orvat's login ready, the windows' paint, the raw link's window painted and
// connected) and up to its end, each with its processor time (all threads, user and system).
struct Times {
    double ready = -1, readyCpu = 0;  // the process's own report; -1 when it gave none
    double whole = -1, wholeCpu = 0;  // as the parent sees the process end
    bool Failed() const { return whole < 0; }
    double Wall() const { return ready >= 0 ? ready : whole; }
    double Cpu() const { return ready >= 0 ? readyCpu : wholeCpu; }
};

double Ms(const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; }

// Spawns the process with a pipe on descriptor 3 for its ready report and the spawn's time on the
// same clock as the report's, so both sides are measured the same way up to their ready moment;
// the whole process is timed beside it. With a trace, the process is told its start time and its
// marks are collected. Fails (whole < 0) on a non-zero exit or after two minutes.
Times TimeProcess(const QString& program, const QStringList& arguments, QProcessEnvironment env, Trace* trace) {
    Times t;
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return t;
    // Away from descriptor 3, which the child's copy takes.
    if (ready[1] <= 3) {
        const int moved = fcntl(ready[1], F_DUPFD_CLOEXEC, 10);
        close(ready[1]);
        ready[1] = moved;
    }
    char errName[] = "/tmp/startup_bench-XXXXXX";
    const int err = trace ? mkostemp(errName, O_CLOEXEC) : -1;
    if (err >= 0) unlink(errName);
    env.insert("ORVAT_READY_FD", "3");
    // The clock starts here for the trace, the ready report and the whole process alike.
    const qint64 spawned = SteadyNs();
    if (trace) env.insert("ORVAT_STARTUP_TRACE", QString::number(spawned));
    std::vector<QByteArray> envText, argText;
    for (const QString& kv : env.toStringList()) envText.push_back(kv.toLocal8Bit());
    argText.push_back(program.toLocal8Bit());
    for (const QString& a : arguments) argText.push_back(a.toLocal8Bit());
    std::vector<char*> envp, argv;
    for (QByteArray& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (QByteArray& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (err >= 0) posix_spawn_file_actions_adddup2(&actions, err, 2);
    pid_t pid = 0;
    const int spawnRc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    auto cleanUp = [&] {
        close(ready[0]);
        if (err >= 0) close(err);
    };
    if (spawnRc != 0) {
        std::fprintf(stderr, "startup_bench: cannot start %s: %s\n", argv[0], std::strerror(spawnRc));
        cleanUp();
        return t;
    }
    // The report is read as it comes; the process may end long after it.
    QByteArray report;
    bool timedOut = false;
    for (;;) {
        pollfd p{ready[0], POLLIN, 0};
        const int rc = poll(&p, 1, 120000);
        if (rc == 0) {
            timedOut = true;
            break;
        }
        if (rc < 0) {
            if (errno == EINTR) continue;
            break;
        }
        char buf[256];
        const ssize_t n = read(ready[0], buf, sizeof buf);
        if (n <= 0) break;  // every copy of the write end closed: the process has ended
        report.append(buf, n);
    }
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    rusage use{};
    while (wait4(pid, &status, 0, &use) < 0 && errno == EINTR) {
    }
    const double whole = double(SteadyNs() - spawned) / 1e6;
    if (trace && err >= 0) {
        QFile file;
        if (lseek(err, 0, SEEK_SET) == 0 && file.open(err, QIODevice::ReadOnly)) trace->Add(file.readAll());
    }
    cleanUp();
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return t;
    t.whole = whole;
    t.wholeCpu = Ms(use.ru_utime) + Ms(use.ru_stime);
    long long at = 0, cpu = 0;
    if (std::sscanf(report.constData(), "ready %lld %lld", &at, &cpu) == 2) {
        t.ready = double(at - spawned) / 1e6;
        t.readyCpu = double(cpu) / 1e6;
    }
    return t;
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
    // Each program's runs; wall and processor time up to its ready report (or its end, for a
    // program that gives none), and of the whole process.
    struct Series {
        std::vector<double> wall, cpu, wholeWall, wholeCpu;
        bool allReported = true;
        void Add(const Times& t) {
            wall.push_back(t.Wall());
            cpu.push_back(t.Cpu());
            wholeWall.push_back(t.whole);
            wholeCpu.push_back(t.wholeCpu);
            allReported = allReported && t.ready >= 0;
        }
    };
    Series trivial, login, text, faces, link;
    for (int i = 0; i < n; ++i) {
        const QString self = QCoreApplication::applicationFilePath();
        const Times a = TimeProcess(self, {"--trivial"}, env, &trivialTrace);
        const Times b = TimeProcess(parser.value(orvat), {}, orvatEnv, &orvatTrace);
        const Times e = TimeProcess(linkWindow, {}, linkEnv, &linkTrace);
        const Times c = TimeProcess(self, {"--trivial-text"}, env, nullptr);
        const Times d = TimeProcess(self, {"--trivial-faces"}, env, nullptr);
        if (a.Failed() || b.Failed() || c.Failed() || d.Failed() || e.Failed()) {
            std::fprintf(stderr, "startup_bench: a process failed (run %d)\n", i + 1);
            return 1;
        }
        trivial.Add(a);
        login.Add(b);
        link.Add(e);
        text.Add(c);
        faces.Add(d);
    }
    const double l = Median(login.wall), lc = Median(login.cpu), k = Median(link.wall), kc = Median(link.cpu);
    const double t = Median(trivial.wall), tc = Median(trivial.cpu);
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    // The processor time depends less on what else the machine runs than the wall time does.
    std::printf("                                    wall ms   cpu ms (medians of %d, up to the ready report)\n", n);
    std::printf("orvat login ready for a password   %8.1f %8.1f%s\n", l, lc,
                login.allReported ? "" : "   (no ready report from every run: up to the end)");
    std::printf("two faces and a raw TLS link       %8.1f %8.1f%s\n", k, kc,
                link.allReported ? "" : "   (no ready report from every run: up to the end)");
    std::printf("ratio (goal 1.3x)                  %8.2f %8.2f x\n", ratio(l, k), ratio(lc, kc));
    // The same up to each process's end, which the user does not wait for.
    const double lw = Median(login.wholeWall), lwc = Median(login.wholeCpu), kw = Median(link.wholeWall),
                 kwc = Median(link.wholeCpu);
    std::printf("whole processes: orvat %.1f / %.1f, the window with the link %.1f / %.1f: %.2f / %.2f x\n\n", lw, lwc,
                kw, kwc, ratio(lw, kw), ratio(lwc, kwc));
    std::printf("orvat login painted (trace)        %8.1f\n", orvatTrace.At("painted"));
    std::printf("trivial Qt window painted          %8.1f %8.1f   orvat ready against it: %.2f / %.2f x\n", t, tc,
                ratio(l, t), ratio(lc, tc));
    // Beside it, a window with one line of text: its first paint loads the fonts as the login's does.
    const double x = Median(text.wall), xc = Median(text.cpu);
    std::printf("trivial window with text    %8.1f %8.1f   orvat against it: %.2f / %.2f x\n", x, xc, ratio(l, x),
                ratio(lc, xc));
    // And with the two faces orvat's first windows need: what is left above it is orvat's own.
    const double f = Median(faces.wall), fc = Median(faces.cpu);
    std::printf("window with orvat's faces   %8.1f %8.1f   %.2f / %.2f x of the trivial one; orvat against it: %.2f / %.2f x\n",
                f, fc, ratio(f, t), ratio(fc, tc), ratio(l, f), ratio(lc, fc));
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
