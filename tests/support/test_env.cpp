// Test environment: reads the test services' env file and makes scratch databases over TLS.
#include "tests/support/test_env.h"

#include "platform/net/sftp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

#include <mysql.h>

#include <exception>
#include <future>
#include <stdexcept>

#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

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

class RootLink {
public:
    explicit RootLink(const QString& database) {
        const TestEnv& env = TestEnv::Get();
        m_ = mysql_init(nullptr);
        if (!m_) throw std::runtime_error("mysql_init failed");
        QByteArray ca = env.DbCa().toUtf8(), cert = env.DbClientCert().toUtf8(),
                   key = env.DbClientKey().toUtf8();
        mysql_optionsv(m_, MYSQL_OPT_SSL_CA, ca.constData());
        mysql_optionsv(m_, MYSQL_OPT_SSL_CERT, cert.constData());
        mysql_optionsv(m_, MYSQL_OPT_SSL_KEY, key.constData());
        my_bool verify = 1;
        mysql_optionsv(m_, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
        mysql_optionsv(m_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        QByteArray host = env.DbHost().toUtf8(), user = env.DbRootUser().toUtf8(),
                   pw = env.DbRootPassword().toUtf8(), db = database.toUtf8();
        if (!mysql_real_connect(m_, host.constData(), user.constData(), pw.constData(),
                                database.isEmpty() ? nullptr : db.constData(),
                                static_cast<unsigned>(env.DbPort()), nullptr,
                                CLIENT_MULTI_STATEMENTS)) {
            std::string err = mysql_error(m_);
            mysql_close(m_);
            throw std::runtime_error("test fixture cannot connect to MariaDB: " + err);
        }
    }
    ~RootLink() { mysql_close(m_); }

    void Exec(const QString& sql) {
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
    }

private:
    MYSQL* m_ = nullptr;
};

QString ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(f.readAll());
}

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

QString TestEnv::Value(const QString& key) const { return values_.value(key); }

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

void RootExec(const QString& sql, const QString& database) {
    RootLink link(database);
    link.Exec(sql);
}

ScratchDatabase::ScratchDatabase(const QString& kind, const QString& suffix) {
    name_ = QStringLiteral("t%1_%2_%3")
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->bounded(1000000))
                .arg(suffix.isEmpty() ? kind : suffix);
    RootLink link({});
    link.Exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci").arg(name_));
    RootLink inDb(name_);
    for (const QString& file : SchemaFiles(kind)) {
        const QString sql = ReadFile(file);
        // A file that holds only comments so far would be an empty query to the server.
        bool hasStatement = false;
        for (const QString& line : sql.split('\n'))
            if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(QLatin1String("--"))) hasStatement = true;
        if (hasStatement) inDb.Exec(sql);
    }
}

ScratchDatabase::~ScratchDatabase() {
    try {
        RootLink link({});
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
