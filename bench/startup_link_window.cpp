// The least a login that can check a password must do, for bench/startup_bench: a window with the
// two faces orvat's first windows show (a line of text and a line in italics) and, beside it on a
// thread, one raw Connector/C connection over TLS with the client certificate, the server's
// certificate checked. Ends when the window has painted and the connection is made (exit 0), or
// at once when the connection fails (exit 1). The server comes from the environment, as the test
// services name it (ORVAT_DB_HOST, ORVAT_DB_PORT, ORVAT_DB_ROOT_USER, ORVAT_DB_ROOT_PASSWORD,
// ORVAT_DB_CA, ORVAT_DB_CLIENT_CERT, ORVAT_DB_CLIENT_KEY).
#include "bench/trivial_window.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <mysql.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

void Mark(const char* what) {
    bool ok = false;
    const qint64 start = qgetenv("ORVAT_STARTUP_TRACE").toLongLong(&ok);
    if (!ok || start <= 0) return;
    const qint64 now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "orvat-trace %.3f %s\n", double(now - start) / 1e6, what);
}

std::mutex doneLock;
bool painted = false;
bool connected = false;

void Done(bool& which) {
    const std::lock_guard<std::mutex> lock(doneLock);
    which = true;
    if (painted && connected) {
        Mark("ready");
        sys::ReportReady();
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

class ExitAtPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<QWidget*>(watched)) {
            Mark("painted");
            qApp->removeEventFilter(this);
            Done(painted);
        }
        return false;
    }
};

QByteArray Env(const char* name) { return qgetenv(name); }

void Connect() {
    const QByteArray host = Env("ORVAT_DB_HOST"), user = Env("ORVAT_DB_ROOT_USER"),
                     password = Env("ORVAT_DB_ROOT_PASSWORD"), ca = Env("ORVAT_DB_CA"),
                     cert = Env("ORVAT_DB_CLIENT_CERT"), key = Env("ORVAT_DB_CLIENT_KEY");
    const unsigned port = Env("ORVAT_DB_PORT").toUInt();
    // Started on the link's thread, as the program starts the client.
    if (mysql_library_init(0, nullptr, nullptr) != 0) std::_Exit(1);
    mysql_thread_init();
    MYSQL* m = mysql_init(nullptr);
    const my_bool verify = 1;
    mysql_optionsv(m, MYSQL_OPT_SSL_CA, ca.constData());
    mysql_optionsv(m, MYSQL_OPT_SSL_CERT, cert.constData());
    mysql_optionsv(m, MYSQL_OPT_SSL_KEY, key.constData());
    mysql_optionsv(m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
    if (!mysql_real_connect(m, host.constData(), user.constData(), password.constData(), nullptr, port, nullptr, 0)) {
        std::fprintf(stderr, "startup_link_window: %s\n", mysql_error(m));
        std::fflush(nullptr);
        std::_Exit(1);
    }
    Mark("connected");
    // Kept open: the process ends with it, as the program's link lives on.
    Done(connected);
}

}  // namespace

int main(int argc, char** argv) {
    Mark("main");
    std::thread link(Connect);
    link.detach();
    QApplication app(argc, argv);
    Mark("application");
    ExitAtPaint exit;
    app.installEventFilter(&exit);
    QWidget w;
    startupbench::FillTrivialWindow(w, true, true);
    w.show();
    return app.exec();
}
