// Test environment: reads the test services' env file and makes scratch databases over TLS.
#include "tests/support/test_env.h"

#include "platform/net/sftp.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>

#include <mysql.h>

#include <cstdio>
#include <exception>
#include <future>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

bool PortAnswers(const QString& host, int port) {
    if (host.isEmpty() || port <= 0) return false;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    QString h = host == "localhost" ? QStringLiteral("127.0.0.1") : host;
    if (::inet_pton(AF_INET, h.toLatin1().constData(), &addr.sin_addr) != 1) {
        ::close(fd);
        return false;
    }
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// The fixture's curdate() and now() are the workstation's, as the program's are.
QByteArray RootLinkZone() {
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return QStringLiteral("SET time_zone = '%1%2:%3'")
        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

// Idle root connections of this thread by database. A TLS handshake with the client
// certificate costs some milliseconds of processor time on both ends, and the fixtures run
// thousands of short statements; a kept connection is reset before it is used again, so each
// use still starts from a fresh session.
class RootLinkPool {
public:
    ~RootLinkPool() {
        for (MYSQL* m : std::as_const(idle_)) mysql_close(m);
    }
    MYSQL* Take(const QString& database) { return idle_.take(database); }
    void Give(const QString& database, MYSQL* m) {
        if (MYSQL* old = idle_.take(database)) mysql_close(old);
        idle_.insert(database, m);
    }
    void Forget(const QString& database) {
        if (MYSQL* m = idle_.take(database)) mysql_close(m);
    }

private:
    QHash<QString, MYSQL*> idle_;
};

RootLinkPool& RootLinks() {
    thread_local RootLinkPool pool;
    return pool;
}

class RootLink {
public:
    explicit RootLink(const QString& database) : database_(database) {
        m_ = RootLinks().Take(database);
        if (m_ && mysql_reset_connection(m_) != 0) {
            // Gone (a test of its own failure, a killed session): a new one below.
            mysql_close(m_);
            m_ = nullptr;
        }
        if (!m_) m_ = Connect(database);
        // As in the program, an offset the server refuses leaves its own zone.
        const QByteArray zone = RootLinkZone();
        mysql_real_query(m_, zone.constData(), static_cast<unsigned long>(zone.size()));
    }
    ~RootLink() {
        // Only a link that ended its work cleanly is kept.
        if (clean_) RootLinks().Give(database_, m_);
        else mysql_close(m_);
    }
    RootLink(const RootLink&) = delete;
    RootLink& operator=(const RootLink&) = delete;

    void Exec(const QString& sql) {
        clean_ = false;
        QByteArray text = sql.toUtf8();
        if (mysql_real_query(m_, text.constData(), static_cast<unsigned long>(text.size())) != 0)
            throw std::runtime_error("fixture SQL failed: " + std::string(mysql_error(m_)));
        // Drain every result of a multi-statement text; an error in a later one counts too.
        for (;;) {
            MYSQL_RES* res = mysql_store_result(m_);
            if (res) mysql_free_result(res);
            int more = mysql_next_result(m_);
            if (more > 0)
                throw std::runtime_error("fixture SQL failed: " + std::string(mysql_error(m_)));
            if (more < 0) break;
        }
        clean_ = true;
    }

    // The rows of one query, every value as text ("" for NULL).
    QList<QStringList> Rows(const QString& sql) {
        clean_ = false;
        QByteArray text = sql.toUtf8();
        if (mysql_real_query(m_, text.constData(), static_cast<unsigned long>(text.size())) != 0)
            throw std::runtime_error("fixture SQL failed: " + std::string(mysql_error(m_)));
        QList<QStringList> rows;
        MYSQL_RES* res = mysql_store_result(m_);
        if (res) {
            const unsigned n = mysql_num_fields(res);
            while (MYSQL_ROW row = mysql_fetch_row(res)) {
                const unsigned long* lengths = mysql_fetch_lengths(res);
                QStringList values;
                for (unsigned i = 0; i < n; ++i)
                    values << (row[i] ? QString::fromUtf8(row[i], qsizetype(lengths[i])) : QString());
                rows << values;
            }
            mysql_free_result(res);
        }
        clean_ = true;
        return rows;
    }

private:
    static MYSQL* Connect(const QString& database) {
        const TestEnv& env = TestEnv::Get();
        MYSQL* m = mysql_init(nullptr);
        if (!m) throw std::runtime_error("mysql_init failed");
        QByteArray ca = env.DbCa().toUtf8(), cert = env.DbClientCert().toUtf8(),
                   key = env.DbClientKey().toUtf8();
        mysql_optionsv(m, MYSQL_OPT_SSL_CA, ca.constData());
        mysql_optionsv(m, MYSQL_OPT_SSL_CERT, cert.constData());
        mysql_optionsv(m, MYSQL_OPT_SSL_KEY, key.constData());
        my_bool verify = 1;
        mysql_optionsv(m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
        mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        QByteArray host = env.DbHost().toUtf8(), user = env.DbRootUser().toUtf8(),
                   pw = env.DbRootPassword().toUtf8(), db = database.toUtf8();
        if (!mysql_real_connect(m, host.constData(), user.constData(), pw.constData(),
                                database.isEmpty() ? nullptr : db.constData(),
                                static_cast<unsigned>(env.DbPort()), nullptr,
                                CLIENT_MULTI_STATEMENTS)) {
            std::string err = mysql_error(m);
            mysql_close(m);
            throw std::runtime_error("test fixture cannot connect to MariaDB: " + err);
        }
        return m;
    }

    QString database_;
    MYSQL* m_ = nullptr;
    bool clean_ = true;
};

// The VECOZO peer of this binary alone: scripts/vecozo-peer.py with the certificates of the
// test services, on ports the system picks, so binaries that script the peer's state run side
// by side. It ends with the binary: its stdin is a pipe only this process holds open.
class OwnVecozoPeer {
public:
    static OwnVecozoPeer& Get(const QHash<QString, QString>& values, const QString& sourceDir) {
        static OwnVecozoPeer peer;
        static std::once_flag once;
        std::call_once(once, [&] { peer.Start(values, sourceDir); });
        return peer;
    }
    ~OwnVecozoPeer() {
        if (pid_ <= 0) return;
        ::close(ownerPipe_);
        // Gone by itself once it sees the pipe close; killed when it does not go soon.
        for (int i = 0; i < 40; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            ::usleep(25000);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

    int port = 0, control = 0;

private:
    void Start(const QHash<QString, QString>& values, const QString& sourceDir) {
        const QString ca = values.value(QStringLiteral("ORVAT_VECOZO_CA"));
        if (ca.isEmpty()) return;  // the test services have no VECOZO peer
        const QString dir = QFileInfo(ca).absolutePath();
        const QString cert = values.value(QStringLiteral("ORVAT_VECOZO_SERVER_CERT"), dir + "/server-cert.pem");
        const QString key = values.value(QStringLiteral("ORVAT_VECOZO_SERVER_KEY"), dir + "/server-key.pem");
        const QString host = values.value(QStringLiteral("ORVAT_VECOZO_HOST"), QStringLiteral("vecozo.test"));
        QList<QByteArray> args{"/usr/bin/python3", (sourceDir + "/scripts/vecozo-peer.py").toLocal8Bit(),
                               "--owned", "--port", "0", "--control-port", "0", "--host", host.toUtf8(),
                               "--cert", cert.toLocal8Bit(), "--key", key.toLocal8Bit(), "--ca", ca.toLocal8Bit()};
        const QString refused = values.value(QStringLiteral("ORVAT_VECOZO_REFUSED_PREFIX"));
        if (!refused.isEmpty()) args << "--refused-prefix" << refused.toUtf8();
        std::vector<char*> argv;
        for (QByteArray& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        // Close-on-exec, so no other child of this binary keeps the peer alive.
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0) return Refuse("no pipe");
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return Refuse("no pipe");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        pid_t pid = 0;
        const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        if (rc != 0) {
            ::close(in[1]);
            ::close(out[0]);
            return Refuse("cannot start /usr/bin/python3");
        }
        pid_ = pid;
        ownerPipe_ = in[1];
        // "ready PORT CONTROL" once both ports listen; a loaded machine may take a few seconds.
        QByteArray line;
        for (int waited = 0; !line.contains('\n') && waited < 60000; waited += 100) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[128];
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, n);
        }
        ::close(out[0]);
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 3 && words[0] == "ready") {
            port = words[1].toInt();
            control = words[2].toInt();
        }
        if (port <= 0 || control <= 0) {
            port = control = 0;
            Refuse("the peer did not report its ports");
        }
    }
    void Refuse(const char* why) { std::fprintf(stderr, "test support: no VECOZO peer of this binary: %s\n", why); }

    pid_t pid_ = 0;
    int ownerPipe_ = -1;
};

QString ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(f.readAll());
}

// The schema files of a kind, run in database in their order.
void LoadSchemaFiles(const QString& kind, const QString& database) {
    RootLink inDb(database);
    for (const QString& file : SchemaFiles(kind)) {
        const QString sql = ReadFile(file);
        // A file that holds only comments so far would be an empty query to the server.
        bool hasStatement = false;
        for (const QString& line : sql.split('\n'))
            if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(QLatin1String("--"))) hasStatement = true;
        if (hasStatement) inDb.Exec(sql);
    }
}

QString Quoted(const QString& name) { return u'`' + QString(name).replace(u'`', QLatin1String("``")) + u'`'; }

// A kind's schema is loaded once into a template database named by the files' contents, and
// each scratch database copies its tables (and the rows the files put in them): a third of the
// server's work of running every file's statements again, for hundreds of scratch databases a
// run. The template holds only tables; a schema with views, triggers or routines is loaded file
// by file instead. The first binary that needs it makes it under a server lock; the others wait.
class SchemaTemplate {
public:
    // The statements that make database a copy of the template; "" loads the files.
    static QString CopyInto(const QString& kind, const QString& database) {
        static std::mutex lock;
        static QHash<QString, QString> copies;  // kind -> statements with %1 for the database
        std::lock_guard<std::mutex> guard(lock);
        auto found = copies.constFind(kind);
        if (found == copies.cend()) found = copies.insert(kind, Make(kind));
        return found->isEmpty() ? QString() : found->arg(Quoted(database));
    }

private:
    static QString Make(const QString& kind) {
        const QStringList files = SchemaFiles(kind);
        if (files.isEmpty()) return {};
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QString& file : files) {
            hash.addData(QFileInfo(file).fileName().toUtf8());
            hash.addData(ReadFile(file).toUtf8());
        }
        QString clean = kind;
        clean.replace(QRegularExpression(QStringLiteral("[^a-z0-9]")), QStringLiteral("_"));
        const QString prefix = QStringLiteral("orvat_template_%1_").arg(clean);
        const QString name = prefix + QString::fromLatin1(hash.result().toHex().left(16));
        const QString quoted = Quoted(name);

        RootLink link({});
        const QString lockName = QStringLiteral("'%1'").arg(prefix);
        if (link.Rows(QStringLiteral("SELECT GET_LOCK(%1, 600)").arg(lockName)).value(0).value(0) != QLatin1String("1"))
            throw std::runtime_error("test fixture: no lock on the schema template of " + kind.toStdString());
        try {
            const bool made = link.Rows(QStringLiteral("SELECT SCHEMA_COMMENT FROM information_schema.SCHEMATA WHERE SCHEMA_NAME='%1'")
                                            .arg(name))
                                  .value(0)
                                  .value(0) == QLatin1String("complete");
            if (!made) {
                // One a killed binary left half made, and templates of other schema files made over
                // a day ago. A newer one stays: checkouts with other schema files may share this
                // server, and their binaries copy from theirs while this one is made.
                for (const QStringList& old : link.Rows(QStringLiteral("SELECT s.SCHEMA_NAME FROM information_schema.SCHEMATA s "
                                                                       "WHERE s.SCHEMA_NAME LIKE '%1%' AND (s.SCHEMA_COMMENT <> 'complete' OR "
                                                                       "COALESCE((SELECT MIN(t.CREATE_TIME) FROM information_schema.TABLES t "
                                                                       "WHERE t.TABLE_SCHEMA = s.SCHEMA_NAME), '2000-01-01') < NOW() - INTERVAL 1 DAY)")
                                                            .arg(QString(prefix).replace(u'_', QLatin1String("\\_")))))
                    link.Exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Quoted(old.value(0))));
                link.Exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci").arg(quoted));
                LoadSchemaFiles(kind, name);
                link.Exec(QStringLiteral("ALTER DATABASE %1 COMMENT 'complete'").arg(quoted));
            }
            link.Exec(QStringLiteral("DO RELEASE_LOCK(%1)").arg(lockName));
        } catch (...) {
            link.Exec(QStringLiteral("DO RELEASE_LOCK(%1)").arg(lockName));
            throw;
        }

        const QString inTemplate = QStringLiteral("'%1'").arg(name);
        const int others = link.Rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM information_schema.VIEWS WHERE TABLE_SCHEMA=%1) + "
                                                    "(SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA=%1) + "
                                                    "(SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA=%1) + "
                                                    "(SELECT COUNT(*) FROM information_schema.EVENTS WHERE EVENT_SCHEMA=%1)")
                                         .arg(inTemplate))
                               .value(0)
                               .value(0)
                               .toInt();
        if (others != 0) return {};
        QStringList tables;
        for (const QStringList& row : link.Rows(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA=%1 "
                                                               "AND TABLE_TYPE='BASE TABLE' ORDER BY TABLE_NAME")
                                                    .arg(inTemplate)))
            tables << row.value(0);
        if (tables.isEmpty()) return {};
        QStringList counts;
        for (const QString& t : tables) counts << QStringLiteral("(SELECT COUNT(*) FROM %1.%2)").arg(quoted, Quoted(t));
        const QStringList rows = link.Rows(QStringLiteral("SELECT ") + counts.join(u',')).value(0);
        QString copy;
        for (const QString& t : tables) copy += QStringLiteral("CREATE TABLE %1.%2 LIKE %3.%2;").arg(QStringLiteral("%1"), Quoted(t), quoted);
        for (qsizetype i = 0; i < tables.size(); ++i) {
            if (rows.value(i).toLongLong() == 0) continue;
            // Generated columns are made again, not copied; invisible ones are named.
            QStringList columns;
            for (const QStringList& c : link.Rows(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=%1 "
                                                                 "AND TABLE_NAME='%2' AND IS_GENERATED='NEVER' ORDER BY ORDINAL_POSITION")
                                                      .arg(inTemplate, tables[i])))
                columns << Quoted(c.value(0));
            copy += QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %3 FROM %4.%2;")
                        .arg(QStringLiteral("%1"), Quoted(tables[i]), columns.join(u','), quoted);
        }
        return copy;
    }
};

}  // namespace

TestEnv::TestEnv() {
    sourceDir_ = qEnvironmentVariable("ORVAT_SOURCE_DIR", QStringLiteral(ORVAT_SOURCE_DIR_DEFAULT));
    QString file = qEnvironmentVariable("ORVAT_TEST_ENV", sourceDir_ + "/var/test/services.env");
    QFile f(file);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            QString line = in.readLine().trimmed();
            if (line.isEmpty() || line.startsWith('#')) continue;
            int eq = line.indexOf('=');
            if (eq <= 0) continue;
            QString value = line.mid(eq + 1);
            if (value.size() >= 2 && value.startsWith('\'') && value.endsWith('\''))
                value = value.mid(1, value.size() - 2);
            values_.insert(line.left(eq), value);
        }
    }
}

const TestEnv& TestEnv::Get() {
    static const TestEnv env;
    return env;
}

QString TestEnv::Value(const QString& key) const {
    // The peer's ports are those of the binary's own peer, started on the first ask.
    if (key == QLatin1String("ORVAT_VECOZO_PORT") || key == QLatin1String("ORVAT_VECOZO_CONTROL_PORT")) {
        const OwnVecozoPeer& peer = OwnVecozoPeer::Get(values_, sourceDir_);
        const int port = key == QLatin1String("ORVAT_VECOZO_PORT") ? peer.port : peer.control;
        return port > 0 ? QString::number(port) : QString();
    }
    return values_.value(key);
}

QString TestEnv::SourceDir() const { return sourceDir_; }

QString TestEnv::SftpHostKey() const {
    const QString given = Value("ORVAT_SFTP_HOST_FINGERPRINT");
    if (!given.isEmpty()) return given;
    QFile f(Value("ORVAT_SFTP_HOST_KEY"));
    return f.open(QIODevice::ReadOnly) ? net::SftpClient::FingerprintOfKeyLine(f.readAll()) : QString();
}

bool TestEnv::ServiceUp(const QString& service) const {
    if (service == "mariadb") return PortAnswers(DbHost(), DbPort());
    if (service == "sftp") return PortAnswers(Value("ORVAT_SFTP_HOST"), Value("ORVAT_SFTP_PORT").toInt());
    if (service == "smtp") return PortAnswers(Value("ORVAT_SMTP_HOST"), Value("ORVAT_SMTP_PORT").toInt());
    return false;
}

bool InCi() { return qEnvironmentVariable("CI") == "true"; }

QStringList SchemaFiles(const QString& kind) {
    const QString src = TestEnv::Get().SourceDir();
    QStringList files;
    QFile f(src + "/schema-order.txt");
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("schema-order.txt not found under " + src.toStdString());
    QTextStream in(&f);
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        int colon = line.indexOf(':');
        if (colon <= 0) continue;
        if (line.left(colon).trimmed() != kind) continue;
        QString path = src + "/" + line.mid(colon + 1).trimmed();
        if (QFile::exists(path)) files << path;
    }
    return files;
}

db::ConnectionParams DbParams(const QString& database, const QString& user, const QString& password) {
    const TestEnv& env = TestEnv::Get();
    db::ConnectionParams p;
    if (!database.isEmpty()) p.SetValue("Database", database);
    p.SetValue("Server", env.DbHost());
    p.SetValue("Port", QString::number(env.DbPort()));
    p.SetValue("User_Name", user.isEmpty() ? env.DbRootUser() : user);
    p.SetValue("Password", user.isEmpty() ? env.DbRootPassword() : password);
    p.SetValue("SSL_ca", env.DbCa());
    p.SetValue("SSL_cert", env.DbClientCert());
    p.SetValue("SSL_key", env.DbClientKey());
    p.SetValue("UseSSL", "True");
    return p;
}

std::unique_ptr<db::Connection> OpenDb(const QString& database, const QString& user, const QString& password) {
    auto c = std::make_unique<db::Connection>();
    c->SetParams(DbParams(database, user, password));
    c->Open();
    return c;
}

db::ConnectionParams SecondWorkstationParams(const QString& database, const QString& user, const QString& password) {
    const TestEnv& env = TestEnv::Get();
    db::ConnectionParams p = DbParams(database, user, password);
    if (env.Has("ORVAT_DB_SECOND_HOST")) p.SetValue("Server", env.Value("ORVAT_DB_SECOND_HOST"));
    if (env.Has("ORVAT_DB_SECOND_PORT")) p.SetValue("Port", env.Value("ORVAT_DB_SECOND_PORT"));
    return p;
}

std::unique_ptr<db::Connection> OpenSecondWorkstation(const QString& database, const QString& user,
                                                      const QString& password) {
    auto c = std::make_unique<db::Connection>();
    c->SetParams(SecondWorkstationParams(database, user, password));
    c->Open();
    return c;
}

void RootExec(const QString& sql, const QString& database) {
    RootLink link(database);
    link.Exec(sql);
}

ScratchDatabase::ScratchDatabase(const QString& kind, const QString& suffix) {
    name_ = QStringLiteral("t%1_%2_%3")
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->bounded(1000000))
                .arg(suffix.isEmpty() ? kind : suffix);
    const QString copy = SchemaTemplate::CopyInto(kind, name_);
    RootLink link({});
    link.Exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci").arg(name_));
    if (!copy.isEmpty()) link.Exec(copy);
    else LoadSchemaFiles(kind, name_);
}

ScratchDatabase::~ScratchDatabase() {
    try {
        RootLink link({});
        RootLinks().Forget(name_);
        for (const QString& u : users_) link.Exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(u));
        link.Exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name_));
    } catch (...) {
        // The server may be gone in a test of its own failure; the scratch folder goes with it.
    }
}

std::vector<std::unique_ptr<ScratchDatabase>> MakeScratchDatabases(const QList<QPair<QString, QString>>& kinds) {
    TestEnv::Get();
    const db::Connection initialises;  // the client library, once, before the threads use it
    std::vector<std::future<std::unique_ptr<ScratchDatabase>>> pending;
    for (const auto& [kind, suffix] : kinds)
        pending.push_back(std::async(std::launch::async, [kind, suffix] { return std::make_unique<ScratchDatabase>(kind, suffix); }));
    std::vector<std::unique_ptr<ScratchDatabase>> made;
    std::exception_ptr failure;
    for (auto& one : pending) {
        try {
            made.push_back(one.get());
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);  // the ones made are dropped again
    return made;
}

void ScratchDatabase::Exec(const QString& sql) const {
    RootLink link(name_);
    link.Exec(sql);
}

void ScratchDatabase::CreateUser(const QString& user, const QString& password,
                                 const QString& privileges) const {
    RootLink link({});
    QString pw = password;
    pw.replace('\\', "\\\\").replace('\'', "\\'");
    link.Exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'; CREATE USER '%1'@'%' IDENTIFIED BY '%2' REQUIRE X509; "
                             "GRANT %3 ON `%4`.* TO '%1'@'%'")
                  .arg(user, pw, privileges, name_));
    users_ << user;
}

}  // namespace testsupport
