// Tests of db::Connection against the loopback MariaDB server (TLS, client certificates).
#include "platform/db/connection.h"
#include "platform/db/link_state.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "tests/support/test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QPoint>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

using db::Connection;
using db::ConnectionDefs;
using db::ConnectionParams;
using db::DbError;
using db::FieldType;
using db::Result;
using db::RunTransaction;
using testsupport::ScratchDatabase;
using testsupport::TestEnv;

namespace {

// One scratch database and login for all cases of this file, made on first use.
struct ConnectionTestSharedDb {
    std::unique_ptr<ScratchDatabase> db;
    QString user;
    QString password;
};

ConnectionTestSharedDb& SharedStorage() {
    static ConnectionTestSharedDb shared;
    return shared;
}

ConnectionTestSharedDb& Shared() {
    ConnectionTestSharedDb& shared = SharedStorage();
    if (!shared.db) {
        shared.db = std::make_unique<ScratchDatabase>("customer");
        shared.user = "u" + shared.db->Name().left(24);
        // Quotes, a backslash and '=' in the password: it must survive the parameter text too.
        shared.password = QStringLiteral("p'w\\=%1").arg(QRandomGenerator::global()->generate(), 0, 16);
        shared.db->CreateUser(shared.user, shared.password, "ALL");
    }
    return shared;
}

class DropSharedDb : public ::testing::Environment {
public:
    void TearDown() override { SharedStorage().db.reset(); }
};
[[maybe_unused]] const auto* const kDropSharedDb = ::testing::AddGlobalTestEnvironment(new DropSharedDb);

ConnectionParams UserParams() {
    const TestEnv& env = TestEnv::Get();
    ConnectionTestSharedDb& s = Shared();
    ConnectionParams p;
    p.SetValue("Database", s.db->Name());
    p.SetValue("Server", env.DbHost());
    p.SetValue("Port", QString::number(env.DbPort()));
    p.SetValue("User_Name", s.user);
    p.SetValue("Password", s.password);
    p.SetValue("SSL_ca", env.DbCa());
    p.SetValue("SSL_cert", env.DbClientCert());
    p.SetValue("SSL_key", env.DbClientKey());
    p.SetValue("UseSSL", "True");
    p.SetValue("Pooled", "True");
    p.SetValue("DriverID", "MySQL");
    p.SetValue("ReadTimeout", "0");
    return p;
}

std::unique_ptr<Connection> OpenUser() {
    auto c = std::make_unique<Connection>();
    c->SetParams(UserParams());
    c->Open();
    return c;
}

// The same login on the second workstation's server: on a Galera cluster another node.
std::unique_ptr<Connection> OpenSecondWorkstation() {
    const TestEnv& env = TestEnv::Get();
    ConnectionParams p = UserParams();
    p.SetValue("Server", env.DbSecondHost());
    p.SetValue("Port", QString::number(env.DbSecondPort()));
    auto c = std::make_unique<Connection>();
    c->SetParams(p);
    c->Open();
    return c;
}

qint64 ServerThreadId(Connection& c) { return c.Execute("SELECT CONNECTION_ID()").rows.at(0).at(0).toLongLong(); }

// Kills the connection's server thread from a second link, as a dropped network would.
void KillServerSide(Connection& victim) {
    const qint64 id = ServerThreadId(victim);
    auto killer = OpenUser();
    killer->Execute(QStringLiteral("KILL %1").arg(id));
}

// Each value type must come back as exactly this Qt type, whichever protocol carried it.
void ExpectSameCell(const QVariant& got, const QVariant& want, const QString& what) {
    SCOPED_TRACE(what.toStdString());
    if (!want.isValid()) {
        EXPECT_FALSE(got.isValid()) << got.typeName();
        return;
    }
    ASSERT_EQ(got.metaType(), want.metaType()) << got.typeName() << " vs " << want.typeName();
    EXPECT_FALSE(got.isNull()) << "a value that reads as NULL";  // == would not notice
    EXPECT_EQ(got, want) << got.toString().toStdString() << " vs " << want.toString().toStdString();
}

// Names other than "localhost" that reach the loopback server, none of them a name the test
// server's certificate is issued for (127.0.0.1 and localhost): "127.1", the short form of the
// address, and this machine's name where it resolves to 127.0.0.1.
QStringList LoopbackNamesOutsideTheCertificate() {
    QStringList names{QStringLiteral("127.1")};
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || QByteArray(host) == "localhost") return names;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0) return names;
    bool loopback = false;
    for (addrinfo* a = found; a; a = a->ai_next)
        if (reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr == htonl(INADDR_LOOPBACK)) loopback = true;
    freeaddrinfo(found);
    if (loopback) names << QString::fromLocal8Bit(host);
    return names;
}

class ConnectionDb : public ::testing::Test {
protected:
    void SetUp() override {
        ORVAT_REQUIRE_SERVICE("mariadb");
        conn_ = OpenUser();
    }
    Connection& C() { return *conn_; }
    std::unique_ptr<Connection> conn_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Parameters and connection definitions (no server)

TEST(ConnectionParamsTest, TextRoundTripKeepsOrderSpellingAndAwkwardValues) {
    const QString text = "Database=orvat_meta\r\nServer=db.example\nPassword=a=b'c\\d\n\nnot a line\nUseSSL=True";
    ConnectionParams p = ConnectionParams::FromText(text);
    EXPECT_EQ(p.Names(), QStringList({"Database", "Server", "Password", "UseSSL"}));
    EXPECT_EQ(p.Value("password"), "a=b'c\\d");  // split at the first '=' only
    EXPECT_EQ(p.Value("DATABASE"), "orvat_meta");  // no trailing \r
    EXPECT_EQ(p.Value("Port"), "");
    EXPECT_FALSE(p.Has("Port"));

    p.SetValue("server", "other");  // case-insensitive: replaces in place, keeps the spelling
    p.SetValue("Port", "3306");
    EXPECT_EQ(p.ToText(), "Database=orvat_meta\nServer=other\nPassword=a=b'c\\d\nUseSSL=True\nPort=3306");
    EXPECT_EQ(ConnectionParams::FromText(p.ToText()).ToText(), p.ToText());

    p.Remove("PASSWORD");
    EXPECT_FALSE(p.Has("Password"));
    EXPECT_EQ(p.Names(), QStringList({"Database", "Server", "UseSSL", "Port"}));
}

TEST(ConnectionDefsTest, RegistryIsCaseInsensitiveAndReplaces) {
    ConnectionParams a;
    a.SetValue("Database", "one");
    ConnectionDefs::Add("TestDefCase", a);
    a.SetValue("Database", "two");
    ConnectionDefs::Add("testdefcase", a);  // the same definition
    EXPECT_TRUE(ConnectionDefs::Has("TESTDEFCASE"));
    EXPECT_EQ(ConnectionDefs::Get("TestDefCase").Value("Database"), "two");
    const QStringList names = ConnectionDefs::Names();
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const QString& n) { return n.compare("testdefcase", Qt::CaseInsensitive) == 0; }),
              1);
    ConnectionDefs::Remove("TestDefCase");
    EXPECT_FALSE(ConnectionDefs::Has("testdefcase"));
    EXPECT_THROW(ConnectionDefs::Get("TestDefCase"), DbError);
}

TEST(ConnectionDefsTest, ConcurrentUseFromThreads) {
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 300; ++i) {
                const QString name = QStringLiteral("ConcurrentDef%1_%2").arg(t).arg(i);
                ConnectionParams p;
                p.SetValue("Database", name);
                ConnectionDefs::Add(name, p);
                if (ConnectionDefs::Get(name).Value("Database") != name) ++wrong;
                ConnectionDefs::Names();
                if (i % 2) ConnectionDefs::Remove(name);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(ConnectionDefs::Names().filter("ConcurrentDef").size(), 8 * 150);
    for (const QString& n : ConnectionDefs::Names().filter("ConcurrentDef")) ConnectionDefs::Remove(n);
}

TEST(ConnectionStateTest, ClosedConnectionRefusesWorkAndQuotesIdentifiers) {
    Connection c;
    EXPECT_FALSE(c.IsOpen());
    EXPECT_THROW(c.Execute("SELECT 1"), DbError);
    EXPECT_THROW(c.Ping(), DbError);
    EXPECT_EQ(Connection::QuoteIdentifier("a`b"), "`a``b`");
    EXPECT_EQ(Connection::QuoteIdentifier("Medw_Id"), "`Medw_Id`");
}

TEST(DbErrorTest, LostConnectionCodes) {
    for (unsigned code : {2006u, 2013u, 2055u, 1927u})
        EXPECT_TRUE(DbError("x", code).IsConnectionLost()) << code;
    for (unsigned code : {0u, 1045u, 1062u, 1064u, 2026u})  // 2026 at connect is a TLS refusal
        EXPECT_FALSE(DbError("x", code).IsConnectionLost()) << code;
    EXPECT_TRUE(DbError("x", 1062).IsDuplicateKey());
}

// ---------------------------------------------------------------------------------------------
// Opening: TLS with client certificates, server verified

TEST_F(ConnectionDb, OpensOverTlsWithTheClientCertificate) {
    EXPECT_TRUE(C().IsOpen());
    const auto r = C().Execute("SHOW SESSION STATUS LIKE 'Ssl_version'");
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_TRUE(r.rows[0][1].toString().startsWith("TLS")) << r.rows[0][1].toString().toStdString();
    const auto cs = C().Execute("SELECT @@character_set_client, @@character_set_results, @@autocommit");
    EXPECT_EQ(cs.rows[0][0].toString(), "utf8mb4");
    EXPECT_EQ(cs.rows[0][1].toString(), "utf8mb4");
    EXPECT_EQ(cs.rows[0][2].toLongLong(), 1);
}

TEST_F(ConnectionDb, RefusedWithoutClientCertificateOrWithAnotherCa) {
    const QString otherCa = TestEnv::Get().Value("ORVAT_DB_OTHER_CA");
    ASSERT_FALSE(otherCa.isEmpty()) << "the test services give no second CA";
    struct Case {
        const char* label;
        std::function<void(ConnectionParams&)> change;
    } cases[] = {
        {"no client certificate", [](ConnectionParams& p) { p.Remove("SSL_cert"); p.Remove("SSL_key"); }},
        {"server certificate from another CA", [&](ConnectionParams& p) { p.SetValue("SSL_ca", otherCa); }},
        {"certificate file missing", [](ConnectionParams& p) { p.SetValue("SSL_ca", "/nonexistent/ca.pem"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ConnectionParams p = UserParams();
        c.change(p);
        Connection conn;
        conn.SetParams(p);
        EXPECT_THROW(conn.Open(), DbError);
        EXPECT_FALSE(conn.IsOpen());
    }
}

TEST_F(ConnectionDb, ServerNameMustMatchItsCertificate) {
    ConnectionParams p = UserParams();
    p.SetValue("Server", "localhost");
    Connection byCertName;
    byCertName.SetParams(p);
    EXPECT_NO_THROW(byCertName.Open());
    // The same server under names its certificate does not carry: refused for the certificate,
    // not for want of a server there.
    for (const QString& name : LoopbackNamesOutsideTheCertificate()) {
        SCOPED_TRACE(name.toStdString());
        p.SetValue("Server", name);
        Connection byOtherName;
        byOtherName.SetParams(p);
        try {
            byOtherName.Open();
            ADD_FAILURE() << "opened";
        } catch (const DbError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("certificate")) << e.what();
        }
        EXPECT_FALSE(byOtherName.IsOpen());
    }
}

TEST_F(ConnectionDb, ErrorTextNamesTheProblemButNeverThePassword) {
    ConnectionParams p = UserParams();
    p.SetValue("Password", "Sup3rSecretPw");
    Connection wrong;
    wrong.SetParams(p);
    try {
        wrong.Open();
        FAIL() << "opened with a wrong password";
    } catch (const DbError& e) {
        EXPECT_EQ(e.Code(), 1045u);
        EXPECT_FALSE(e.Message().contains("Sup3rSecretPw"));
        EXPECT_TRUE(e.Message().contains(Shared().user));
    }

    p = UserParams();
    p.SetValue("SSL_ca", "missing/ca.pem");
    Connection missing;
    missing.SetParams(p);
    try {
        missing.Open();
        FAIL() << "opened without the CA file";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.Message().contains("SSL_ca")) << e.what();
        EXPECT_TRUE(e.Message().contains("missing/ca.pem")) << e.what();
        EXPECT_FALSE(e.Message().contains(Shared().password));
    }
}

TEST_F(ConnectionDb, CertificatePathsAreRelativeToTheWorkingFolder) {
    const QFileInfo ca(TestEnv::Get().DbCa());
    const QString certsDir = ca.absolutePath();
    const QString parentName = QDir(certsDir).dirName();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(certsDir + "/.."));
    ConnectionParams p = UserParams();
    // The original wrote these with backslashes.
    p.SetValue("SSL_ca", parentName + "\\" + ca.fileName());
    p.SetValue("SSL_cert", parentName + "/" + QFileInfo(TestEnv::Get().DbClientCert()).fileName());
    p.SetValue("SSL_key", parentName + "/" + QFileInfo(TestEnv::Get().DbClientKey()).fileName());
    Connection c;
    c.SetParams(p);
    EXPECT_NO_THROW(c.Open());
    QDir::setCurrent(before);
    EXPECT_TRUE(c.IsOpen());
}

TEST_F(ConnectionDb, RegisteredDefinitionWinsAndIsCopiedIntoParams) {
    ConnectionDefs::Add("ConnTestDef", UserParams());
    Connection c;
    c.Params().SetValue("Database", "no_such_database");
    c.Params().SetValue("Extra", "kept");
    c.SetConnectionDefName("ConnTestDef");
    c.Open();
    ConnectionDefs::Remove("ConnTestDef");
    EXPECT_EQ(c.Params().Value("Database"), Shared().db->Name());
    EXPECT_EQ(c.Params().Value("Extra"), "kept");
    EXPECT_EQ(c.Execute("SELECT DATABASE()").rows[0][0].toString(), Shared().db->Name());

    // A definition name that is not registered: the connection's own parameters count.
    Connection own;
    own.SetParams(UserParams());
    own.SetConnectionDefName("NotRegisteredDef");
    EXPECT_NO_THROW(own.Open());
}

// ---------------------------------------------------------------------------------------------
// Values: bound parameters and both protocols give the same Qt values

TEST_F(ConnectionDb, ParameterValuesRoundTripUnchanged) {
    C().Execute("CREATE TABLE ct_rt (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(200), m MEDIUMTEXT, "
                "b MEDIUMBLOB, d DATE, dt DATETIME(3), t TIME(3), i BIGINT, f DOUBLE, n DECIMAL(12,2))");
    QByteArray big(300000, '\0');
    for (int i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    struct Case {
        const char* column;
        QVariant value;
        std::optional<QVariant> expected;  // absent: the value itself
    } cases[] = {
        {"s", QString("it's \"quoted\""), {}},
        {"s", QString("back\\slash \\' \\0 end\\"), {}},
        {"s", QString::fromUtf8("Cliënt Müller Ærø"), {}},
        {"s", QString::fromUtf8("emoji \xF0\x9F\x98\x80 and \xE2\x82\xAC"), {}},
        {"s", QString("x'; drop table ct_rt; --"), {}},
        {"s", QString("12:30 :Name ? ::x"), {}},
        {"s", QString(""), {}},
        {"s", QVariant(), {}},
        {"m", QString(70000, QChar(0x00EB)), {}},
        {"b", QByteArray("\0a\0\xff\0", 5), {}},
        {"b", big, {}},
        {"b", QByteArray(), QByteArray()},  // empty, not NULL
        {"d", QDate(2024, 2, 29), {}},
        {"d", QDate(), QVariant()},  // an invalid date goes as NULL
        {"dt", QDateTime(QDate(2024, 5, 17), QTime(13, 45, 7, 250)), {}},
        {"t", QTime(8, 30, 15, 500), {}},
        {"i", QVariant::fromValue<qint64>(std::numeric_limits<qint64>::max()), {}},
        {"i", QVariant::fromValue<qint64>(std::numeric_limits<qint64>::min()), {}},
        {"i", QVariant(42), QVariant::fromValue<qint64>(42)},
        {"i", QVariant(true), QVariant::fromValue<qint64>(1)},
        {"f", QVariant(0.1), {}},
        {"f", QVariant(-1.5e300), {}},
        {"n", QVariant(QString("-1234567890.12")), {}},
    };
    for (const Case& c : cases) {
        const QString label = QStringLiteral("%1 <- %2 %3").arg(c.column, c.value.typeName() ? c.value.typeName() : "null",
                                                             c.value.toString().left(40));
        SCOPED_TRACE(label.toStdString());
        const auto ins = C().Execute(QStringLiteral("INSERT INTO ct_rt (%1) VALUES (:v)").arg(c.column), {{"v", c.value}});
        ASSERT_EQ(ins.affectedRows, 1);
        ASSERT_GT(ins.insertId, 0);
        const QVariant want = c.expected.value_or(c.value);
        const QString select = QStringLiteral("SELECT %1 FROM ct_rt WHERE id").arg(c.column);
        const auto bin = C().Execute(select + "=:id", {{"id", ins.insertId}});
        const auto txt = C().Execute(select + "=" + QString::number(ins.insertId));
        ASSERT_EQ(bin.rows.size(), 1);
        ASSERT_EQ(txt.rows.size(), 1);
        ExpectSameCell(bin.rows[0][0], want, "binary protocol");
        ExpectSameCell(txt.rows[0][0], want, "text protocol");
        // A value read back binds as itself again (datasets use read values as keys).
        for (const QVariant& read : {bin.rows[0][0], txt.rows[0][0]}) {
            const auto again = C().Execute(
                QStringLiteral("SELECT COUNT(*) FROM ct_rt WHERE id = :id AND %1 <=> :v").arg(c.column),
                {{"id", ins.insertId}, {"v", read}});
            EXPECT_EQ(again.rows[0][0].toLongLong(), 1) << "read value did not match itself";
        }
    }
    EXPECT_EQ(C().Execute("SELECT COUNT(*) FROM ct_rt").rows[0][0].toLongLong(), std::size(cases));
}

TEST_F(ConnectionDb, ColumnTypesMapTheSameOverBothProtocols) {
    C().Execute("SET SESSION sql_mode = ''");  // allows the zero date row
    C().Execute("CREATE TABLE ct_types (id INT PRIMARY KEY, flag TINYINT(1), tiny TINYINT, small SMALLINT, "
                "i INT, ui INT UNSIGNED, big BIGINT, ubig BIGINT UNSIGNED, fl FLOAT, fl2 FLOAT(10,4), dbl DOUBLE, "
                "dec_ DECIMAL(10,2), vc VARCHAR(50), ch CHAR(3), tx TEXT, bl BLOB, vb VARBINARY(8), "
                "d DATE, t TIME, dt DATETIME, ts TIMESTAMP NULL, b1 BIT(1), b12 BIT(12), y YEAR, "
                "e ENUM('a','b'))");
    C().Execute("INSERT INTO ct_types VALUES (1, 1, -5, -300, -70000, 4000000000, -9000000000, "
                "18446744073709551615, 1.1, 12345.6789, 0.30000000000000004, 12.50, 'Müller', 'ab', 'memo', "
                "x'00FF', x'0102', '2024-01-31', '13:05:09', '2024-01-31 23:59:58', '2020-06-01 12:00:00', "
                "b'1', b'101010101010', 2024, 'b'), "
                "(2, 0, NULL, NULL, NULL, NULL, NULL, NULL, 123456789, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                "NULL, '0000-00-00', '-01:30:00', '0000-00-00 00:00:00', NULL, b'0', NULL, NULL, NULL), "
                "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                "NULL, NULL, '838:59:59', NULL, NULL, NULL, NULL, NULL, NULL)");
    const auto txt = C().Execute("SELECT * FROM ct_types ORDER BY id");
    const auto bin = C().Execute("SELECT * FROM ct_types WHERE id > :min ORDER BY id", {{"min", 0}});
    ASSERT_EQ(txt.rows.size(), 3);
    ASSERT_EQ(bin.rows.size(), 3);
    ASSERT_EQ(txt.columns.size(), 25);

    auto at = [&](const db::Result& r, int row, const char* col) {
        for (int c = 0; c < r.columns.size(); ++c)
            if (r.columns[c].name == QLatin1String(col)) return r.rows[row][c];
        ADD_FAILURE() << "no column " << col;
        return QVariant();
    };
    auto i64 = [](qint64 v) { return QVariant::fromValue(v); };
    const struct {
        const char* col;
        FieldType type;
        QVariant row1, row2;
    } want[] = {
        {"flag", FieldType::Boolean, i64(1), i64(0)},
        {"tiny", FieldType::Integer, i64(-5), {}},
        {"small", FieldType::Integer, i64(-300), {}},
        {"i", FieldType::Integer, i64(-70000), {}},
        {"ui", FieldType::LargeInt, i64(4000000000), {}},
        {"big", FieldType::LargeInt, i64(-9000000000), {}},
        {"ubig", FieldType::LargeInt, QVariant::fromValue<quint64>(18446744073709551615ull), {}},
        {"fl", FieldType::Float, QVariant(1.1), QVariant(123457000.0)},
        {"fl2", FieldType::Float, QVariant(12345.6787), {}},
        {"dbl", FieldType::Float, QVariant(0.30000000000000004), {}},
        {"dec_", FieldType::Decimal, QVariant(QString("12.50")), {}},
        {"vc", FieldType::String, QVariant(QString::fromUtf8("Müller")), {}},
        {"ch", FieldType::String, QVariant(QString("ab")), {}},
        {"tx", FieldType::Memo, QVariant(QString("memo")), {}},
        {"bl", FieldType::Blob, QVariant(QByteArray("\0\xff", 2)), {}},
        {"vb", FieldType::Blob, QVariant(QByteArray("\x01\x02", 2)), {}},
        {"d", FieldType::Date, QVariant(QDate(2024, 1, 31)), {}},  // zero date: NULL
        {"t", FieldType::Time, QVariant(QTime(13, 5, 9)), QVariant(QString("-1:30:00"))},
        {"dt", FieldType::DateTime, QVariant(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 58))), {}},
        {"ts", FieldType::DateTime, QVariant(QDateTime(QDate(2020, 6, 1), QTime(12, 0))), {}},
        {"b1", FieldType::Boolean, i64(1), i64(0)},
        {"b12", FieldType::LargeInt, i64(0b101010101010), {}},
        {"y", FieldType::Integer, i64(2024), {}},
        {"e", FieldType::String, QVariant(QString("b")), {}},
    };
    for (const auto& w : want) {
        SCOPED_TRACE(w.col);
        for (const db::Result* r : {&txt, &bin}) {
            SCOPED_TRACE(r == &txt ? "text protocol" : "binary protocol");
            int c = 0;
            while (c < r->columns.size() && r->columns[c].name != QLatin1String(w.col)) ++c;
            ASSERT_LT(c, r->columns.size());
            EXPECT_EQ(r->columns[c].type, w.type);
            ExpectSameCell(at(*r, 0, w.col), w.row1, "row 1");
            ExpectSameCell(at(*r, 1, w.col), w.row2, "row 2");
        }
    }
    ExpectSameCell(at(txt, 2, "t"), QString("838:59:59"), "text, long TIME");
    ExpectSameCell(at(bin, 2, "t"), QString("838:59:59"), "binary, long TIME");
    // Text columns report characters, not utf8mb4 bytes.
    EXPECT_EQ(txt.columns[12].length, 50);
    EXPECT_EQ(txt.columns[11].decimals, 2);
    EXPECT_TRUE(txt.columns[5].isUnsigned);
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < txt.columns.size(); ++c)
            ExpectSameCell(bin.rows[row][c], txt.rows[row][c],
                           QStringLiteral("row %1 column %2: binary equals text").arg(row).arg(txt.columns[c].name));
}

// Local DATETIME values are made in the local zone; across DST changes (a gap in spring, an
// hour twice in autumn) they must be what QDateTime(date, time) makes of them, and a wall clock
// inside the gap, which that would make invalid, stays that wall clock.
TEST_F(ConnectionDb, DateTimesAcrossDaylightSavingChanges) {
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Amsterdam");
    tzset();
    struct RestoreTz {
        QByteArray tz;
        ~RestoreTz() {
            qputenv("TZ", tz);
            tzset();
        }
    } restore{oldTz};

    C().Execute("CREATE TABLE ct_dst (id INT AUTO_INCREMENT PRIMARY KEY, dt DATETIME(3))");
    QStringList texts;
    for (const QString& day : {QStringLiteral("2024-03-30"), QStringLiteral("2024-10-26")}) {
        QDateTime t(QDate::fromString(day, Qt::ISODate), QTime(22, 0), Qt::UTC);  // walk wall-clock texts
        for (int i = 0; i < 7 * 6; ++i, t = t.addSecs(600)) texts << t.toString("yyyy-MM-dd HH:mm:ss.zzz");
    }
    texts << "2024-07-01 12:00:00.500" << "2024-12-01 12:00:00.000" << "2024-03-31 02:30:00.000";
    QStringList values;
    for (const QString& t : texts) values << "('" + t + "')";
    C().Execute("INSERT INTO ct_dst (dt) VALUES " + values.join(','));

    const auto txt = C().Execute("SELECT dt FROM ct_dst ORDER BY id");
    const auto bin = C().Execute("SELECT dt FROM ct_dst WHERE id > :z ORDER BY id", {{"z", 0}});
    ASSERT_EQ(txt.rows.size(), texts.size());
    ASSERT_EQ(bin.rows.size(), texts.size());
    // A dataset keeps the wall-clock time and makes the QDateTime when it is read.
    db::Query q(&C());
    q.SetSQL("SELECT dt FROM ct_dst ORDER BY id");
    q.Open();
    QVector<QDateTime> read;
    for (q.First(); !q.Eof(); q.Next()) read << q.FieldByName("dt").AsDateTime();
    ASSERT_EQ(read.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        const QDateTime parsed = QDateTime::fromString(texts[i], "yyyy-MM-dd HH:mm:ss.zzz");
        const QDateTime want(parsed.date(), parsed.time());
        for (const QDateTime& got : {txt.rows[i][0].toDateTime(), bin.rows[i][0].toDateTime(), read[i]}) {
            if (!want.isValid()) {
                EXPECT_TRUE(got.isValid());
                EXPECT_EQ(got.date(), parsed.date());
                EXPECT_EQ(got.time(), parsed.time());
                EXPECT_EQ(got.toString("yyyy-MM-dd HH:mm:ss.zzz"), texts[i]);
                continue;
            }
            EXPECT_EQ(got.timeSpec(), Qt::LocalTime);
            EXPECT_EQ(got.toMSecsSinceEpoch(), want.toMSecsSinceEpoch());
            EXPECT_EQ(got.offsetFromUtc(), want.offsetFromUtc());
            EXPECT_EQ(got.toString(Qt::ISODateWithMs), want.toString(Qt::ISODateWithMs));
        }
    }
}

// The server's clock functions count in the workstation's zone, whatever the server's own (UTC
// in the test services): its curdate() is the program's today. The link was opened before the
// zone changed and follows it, as it follows a change to or from summer time.
TEST_F(ConnectionDb, TheServersTodayIsTheWorkstationsToday) {
    const QByteArray oldTz = qgetenv("TZ");
    struct RestoreTz {
        QByteArray tz;
        ~RestoreTz() {
            qputenv("TZ", tz);
            tzset();
        }
    } restore{oldTz};
    // 23 hours apart, and one at half an hour: at every hour at least one has another date than UTC.
    for (const char* zone : {"Pacific/Honolulu", "Asia/Kolkata", "Pacific/Auckland", "Europe/Amsterdam"}) {
        SCOPED_TRACE(zone);
        qputenv("TZ", zone);
        tzset();
        const QDate before = QDate::currentDate();
        const auto r = C().Execute("SELECT curdate(), timestampdiff(MINUTE, utc_timestamp(), now())");
        const QDate after = QDate::currentDate();
        const QDate today = r.rows.at(0).at(0).toDate();
        EXPECT_TRUE(today == before || today == after) << today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(r.rows.at(0).at(1).toInt(), QDateTime::currentDateTime().offsetFromUtc() / 60);
    }
}

// ---------------------------------------------------------------------------------------------
// Named parameters

TEST_F(ConnectionDb, NamedParametersAreFoundOnlyOutsideQuotesAndComments) {
    const auto r = C().Execute(
        "SELECT ':a' AS s1, \":b\" AS s2, 'it''s :c' AS s3, 'x\\':d' AS s4, :Val AS v1, :val + 1 AS v2 "
        "-- :e is not a parameter\n"
        "# nor :f\n"
        "/* nor :g */ , 1 AS `:h` , @x := :VAL AS v3",
        {{":VAL", 41}});  // names: case-insensitive, a leading colon is allowed
    ASSERT_EQ(r.rows.size(), 1);
    const auto& row = r.rows[0];
    EXPECT_EQ(row[0].toString(), ":a");
    EXPECT_EQ(row[1].toString(), ":b");
    EXPECT_EQ(row[2].toString(), "it's :c");
    EXPECT_EQ(row[3].toString(), "x':d");
    EXPECT_EQ(row[4].toLongLong(), 41);
    EXPECT_EQ(row[5].toLongLong(), 42);
    EXPECT_EQ(r.columns[6].name, ":h");
    EXPECT_EQ(row[7].toLongLong(), 41);
}

TEST_F(ConnectionDb, MissingParameterValueIsAClearError) {
    const struct {
        db::Params given;
        const char* missing;
    } cases[] = {{{}, ":Medw"}, {{{"Medw", 1}}, ":Client_Id"}, {{{"Client_Id", 1}}, ":Medw"}};
    for (const auto& c : cases) {
        try {
            C().Execute("SELECT :Medw, :Client_Id", c.given);
            FAIL() << "ran without a value for " << c.missing;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.Message().contains(c.missing)) << e.what();
        }
    }
    // Unused values are ignored; a hostile value stays a value.
    const auto r = C().Execute("SELECT :a", {{"a", "x'; drop table t; --"}, {"unused", 1}});
    EXPECT_EQ(r.rows[0][0].toString(), "x'; drop table t; --");
    EXPECT_THROW(C().Execute("SELECT :a", {{"a", QVariant::fromValue(QPoint(1, 2))}}), DbError);
}

// ---------------------------------------------------------------------------------------------
// Metadata, insert id, affected rows

TEST_F(ConnectionDb, ColumnMetadataOfAJoin) {
    C().Execute("CREATE TABLE ct_klant (id INT AUTO_INCREMENT PRIMARY KEY, naam VARCHAR(40) NOT NULL)");
    C().Execute("CREATE TABLE ct_adres (id INT AUTO_INCREMENT PRIMARY KEY, klant_id INT, plaats VARCHAR(40))");
    C().Execute("INSERT INTO ct_klant (naam) VALUES ('Jansen')");
    C().Execute("INSERT INTO ct_adres (klant_id, plaats) VALUES (1, 'Utrecht')");
    const QString sql = "SELECT k.id, k.naam AS Name, a.plaats, CONCAT(k.naam, a.plaats) AS calc, 1 + 1 AS two "
                        "FROM ct_klant k JOIN ct_adres a ON a.klant_id = k.id WHERE k.id %1";
    const auto txt = C().Execute(sql.arg("= 1"));
    const auto bin = C().Execute(sql.arg("= :id"), {{"id", 1}});
    for (const db::Result* r : {&txt, &bin}) {
        SCOPED_TRACE(r == &txt ? "text protocol" : "binary protocol");
        ASSERT_EQ(r->columns.size(), 5);
        const auto& id = r->columns[0];
        EXPECT_EQ(id.name, "id");
        EXPECT_EQ(id.orgName, "id");
        EXPECT_EQ(id.table, "k");
        EXPECT_EQ(id.orgTable, "ct_klant");
        EXPECT_EQ(id.database, Shared().db->Name());
        EXPECT_TRUE(id.primaryKey);
        EXPECT_TRUE(id.autoIncrement);
        EXPECT_TRUE(id.notNull);
        EXPECT_EQ(id.type, FieldType::Integer);
        const auto& name = r->columns[1];
        EXPECT_EQ(name.name, "Name");
        EXPECT_EQ(name.orgName, "naam");
        EXPECT_EQ(name.orgTable, "ct_klant");
        EXPECT_FALSE(name.primaryKey);
        EXPECT_TRUE(name.notNull);
        EXPECT_EQ(name.length, 40);
        EXPECT_EQ(r->columns[2].table, "a");
        EXPECT_EQ(r->columns[2].orgTable, "ct_adres");
        EXPECT_FALSE(r->columns[2].primaryKey);
        for (int c : {3, 4}) {
            EXPECT_EQ(r->columns[c].orgName, "") << c;
            EXPECT_EQ(r->columns[c].orgTable, "") << c;
            EXPECT_FALSE(r->columns[c].primaryKey) << c;
        }
        EXPECT_EQ(r->columns[3].type, FieldType::String);
        ASSERT_EQ(r->rows.size(), 1);
        EXPECT_EQ(r->rows[0][3].toString(), "JansenUtrecht");
    }
}

TEST_F(ConnectionDb, InsertIdAndMatchedRows) {
    C().Execute("CREATE TABLE ct_ids (id INT AUTO_INCREMENT PRIMARY KEY, v INT)");
    const auto a = C().Execute("INSERT INTO ct_ids (v) VALUES (1)");
    const auto b = C().Execute("INSERT INTO ct_ids (v) VALUES (:v)", {{"v", 1}});
    // The keys of the rows each insert made (on a Galera cluster not consecutive: each node
    // hands out its own share).
    const auto keys = C().Execute("SELECT GROUP_CONCAT(id ORDER BY id) FROM ct_ids").rows[0][0].toString();
    EXPECT_EQ(keys, QString("%1,%2").arg(a.insertId).arg(b.insertId));
    EXPECT_GT(a.insertId, 0);
    EXPECT_FALSE(a.hasResultSet);
    C().Execute("INSERT INTO ct_ids (v) VALUES (2)");
    // Rows whose value is already 1 count too: "matched", not "changed".
    EXPECT_EQ(C().Execute("UPDATE ct_ids SET v = 1").affectedRows, 3);
    EXPECT_EQ(C().Execute("UPDATE ct_ids SET v = :v WHERE id = :id", {{"v", 5}, {"id", b.insertId}}).affectedRows, 1);
    EXPECT_EQ(C().Execute("UPDATE ct_ids SET v = 9 WHERE id = 99").affectedRows, 0);
    EXPECT_EQ(C().Execute("DELETE FROM ct_ids WHERE v = :v", {{"v", 1}}).affectedRows, 2);
    try {
        C().Execute("INSERT INTO ct_ids (id, v) VALUES (:id, 0)", {{"id", b.insertId}});
        FAIL() << "duplicate key accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.IsDuplicateKey());
        EXPECT_EQ(e.SqlState(), "23000");
    }
}

// The insert id comes from the INSERT's own result: a link replaced since then (where the server
// would answer LAST_INSERT_ID() with 0) does not lose it, and a read of the server's own value is
// never moved to a new link.
TEST_F(ConnectionDb, TheInsertIdOutlivesAReplacedLink) {
    C().Execute("CREATE TABLE ct_last (id INT AUTO_INCREMENT PRIMARY KEY, v INT)");
    EXPECT_EQ(db::LastInsertId(C()), 0);
    C().Execute("INSERT INTO ct_last (v) VALUES (1)");
    const qint64 second = C().Execute("INSERT INTO ct_last (v) VALUES (:v)", {{"v", 2}}).insertId;
    ASSERT_EQ(C().Execute("SELECT id FROM ct_last WHERE v = 2").rows[0][0].toLongLong(), second);
    ASSERT_EQ(db::LastInsertId(C()), second);
    C().Execute("UPDATE ct_last SET v = 3");
    EXPECT_EQ(db::LastInsertId(C()), second) << "a statement without an insert id leaves the last one";

    KillServerSide(C());
    try {
        C().Execute("SELECT LAST_INSERT_ID()");
        ADD_FAILURE() << "the last insert id was read from a new link";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.IsConnectionLost()) << e.what();
    }
    EXPECT_EQ(C().Execute("SELECT COUNT(*) FROM ct_last").rows[0][0].toLongLong(), 2);
    EXPECT_EQ(C().Execute("SELECT LAST_INSERT_ID()").rows[0][0].toLongLong(), 0) << "the new link knows no insert";
    EXPECT_EQ(db::LastInsertId(C()), second);
    EXPECT_FALSE(db::InsertIdUnknown(C()));
    C().Execute("INSERT INTO ct_last (v) VALUES (4)");
    EXPECT_EQ(db::LastInsertId(C()), C().Execute("SELECT id FROM ct_last WHERE v = 4").rows[0][0].toLongLong());
    EXPECT_GT(db::LastInsertId(C()), second);
    C().Close();
    EXPECT_EQ(db::LastInsertId(C()), 0);
}

TEST_F(ConnectionDb, ProcedureResultsLeaveTheLinkUsable) {
    C().Execute("CREATE PROCEDURE ct_proc(IN n INT) BEGIN SELECT n AS a; SELECT n + 1 AS b; END");
    for (int round = 0; round < 2; ++round) {
        const auto txt = C().Execute("CALL ct_proc(7)");
        ASSERT_EQ(txt.rows.size(), 1);
        EXPECT_EQ(txt.rows[0][0].toLongLong(), 7);
        const auto bin = C().Execute("CALL ct_proc(:n)", {{"n", 8}});
        ASSERT_EQ(bin.rows.size(), 1);
        EXPECT_EQ(bin.rows[0][0].toLongLong(), 8);
    }
    EXPECT_EQ(C().Execute("SELECT 5").rows[0][0].toLongLong(), 5);
}

TEST_F(ConnectionDb, ParameterisedStatementsArePreparedOncePerLinkWithABound) {
    const auto status = [&](const char* name) {
        return C().Execute(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(name))).rows.at(0).at(1).toLongLong();
    };
    C().Execute("CREATE OR REPLACE TABLE ct_kept (a INT PRIMARY KEY, b VARCHAR(10))");
    const QString insert = "INSERT INTO ct_kept (a, b) VALUES (:a, :b)";
    const QString byKey = "SELECT * FROM ct_kept WHERE a = :a";
    const qint64 before = status("Com_stmt_prepare");
    for (int i = 1; i <= 3; ++i) C().Execute(insert, {{"a", i}, {"b", QStringLiteral("r%1").arg(i)}});
    EXPECT_EQ(C().Execute(byKey, {{"a", 2}}).rows.at(0).at(1).toString(), "r2");
    EXPECT_EQ(C().Execute(byKey, {{"a", 3}}).rows.at(0).at(1).toString(), "r3");
    EXPECT_EQ(status("Com_stmt_prepare") - before, 2);

    // A run that failed leaves nothing half-done behind: the next run of the text works.
    EXPECT_THROW(C().Execute(insert, {{"a", 1}, {"b", "dubbel"}}), DbError);
    C().Execute(insert, {{"a", 4}, {"b", "r4"}});
    EXPECT_EQ(C().Execute("SELECT COUNT(*) FROM ct_kept").rows.at(0).at(0).toLongLong(), 4);

    // A changed table shows through a kept statement.
    C().Execute("ALTER TABLE ct_kept ADD COLUMN c INT NOT NULL DEFAULT 7");
    const auto changed = C().Execute(byKey, {{"a", 4}});
    ASSERT_EQ(changed.columns.size(), 3);
    EXPECT_EQ(changed.rows.at(0).at(2).toInt(), 7);

    // Another default database: the text means that database's table, not the kept one's.
    const QString own = C().Execute("SELECT DATABASE()").rows.at(0).at(0).toString();
    C().Execute("USE information_schema");
    EXPECT_THROW(C().Execute(byKey, {{"a", 4}}), DbError);
    C().Execute(QStringLiteral("USE %1").arg(Connection::QuoteIdentifier(own)));
    EXPECT_EQ(C().Execute(byKey, {{"a", 4}}).rows.size(), 1);

    // Only so many are kept: after many other texts the first one is prepared again, the
    // latest one is not.
    const QString first = "SELECT :x + 0";
    C().Execute(first, {{"x", 1}});
    for (int i = 1; i <= 300; ++i) C().Execute(QStringLiteral("SELECT :x + %1").arg(i), {{"x", 1}});
    const qint64 atEnd = status("Com_stmt_prepare");
    EXPECT_EQ(C().Execute("SELECT :x + 300", {{"x", 1}}).rows.at(0).at(0).toLongLong(), 301);
    EXPECT_EQ(status("Com_stmt_prepare"), atEnd);
    EXPECT_EQ(C().Execute(first, {{"x", 1}}).rows.at(0).at(0).toLongLong(), 1);
    EXPECT_EQ(status("Com_stmt_prepare"), atEnd + 1);
    C().Execute("DROP TABLE ct_kept");
}

// A kept statement keeps its binds between runs and is only given new values: every run stores
// exactly its own values, whatever the slot held in the run before (NULL after a value and back, a
// text that outgrows its buffer or goes the long way, another kind of value in the same slot), and
// the same values, given by place, find the row again NULL-safe.
TEST_F(ConnectionDb, AKeptStatementStoresEachRunsOwnValues) {
    C().Execute("CREATE OR REPLACE TABLE ct_place (id INT PRIMARY KEY, v VARCHAR(6000), d DATETIME, n DECIMAL(10,2), k BIGINT)");
    auto other = OpenSecondWorkstation();
    const QDateTime autumn(QDate(2026, 10, 25), QTime(2, 30));  // the hour that comes twice
    struct Row {
        QVariant v, d, n, k;
        std::optional<QVariant> storedD, storedK;  // absent: the value itself
    } rows[] = {
        {QString("kort"), autumn, QString("33.33"), qint64(7), {}, {}},
        {QVariant(), QVariant(), QVariant(), QVariant(), {}, {}},
        {QString::fromUtf8("Zorgtraject Zwolle–Utrecht, cliënt"), QDateTime(QDate(2026, 3, 29), QTime(3, 7, 20)),
         QString("-0.07"), QVariant(), {}, {}},
        {QString(5000, QChar(u'x')), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), QVariant(), qint64(42), {}, {}},
        {QString(""), QDateTime(QDate(2027, 1, 3), QTime(0, 0)), QString("1234.56"), QString("8"), {}, qint64(8)},
        {QString::fromUtf8("Müller"), QDate(2026, 2, 28), QString("0.00"), QVariant(),
         QDateTime(QDate(2026, 2, 28), QTime(0, 0)), {}},
        {QString("kort"), QDate(), QString("33.33"), qint64(7), QVariant(), {}},  // an invalid date goes as NULL
    };
    const QString insert = "INSERT INTO ct_place (id, v, d, n, k) VALUES (:id, :v, :d, :n, :k)";
    const QString held = "SELECT COUNT(*) FROM ct_place WHERE id = :id AND v <=> :v AND d <=> :d AND n <=> :n AND k <=> :k";
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(i);
        const QVariant id = qint64(i + 1);
        const QVariant* values[] = {&id, &r.v, &r.d, &r.n, &r.k};
        ASSERT_EQ(C().Execute(insert, values).affectedRows, 1);
        const auto stored = other->Execute("SELECT v, d, n, k FROM ct_place WHERE id = :id", {{"id", id}});
        ASSERT_EQ(stored.rows.size(), 1);
        ExpectSameCell(stored.rows[0][0], r.v, "text");
        ExpectSameCell(stored.rows[0][1], r.storedD.value_or(r.d), "date-time");
        ExpectSameCell(stored.rows[0][2], r.n, "amount");
        ExpectSameCell(stored.rows[0][3], r.storedK.value_or(r.k), "number");
        EXPECT_EQ(C().Execute(held, values).rows.at(0).at(0).toLongLong(), 1);
    }
    // Given by place, every parameter needs its value.
    const QVariant one = qint64(1);
    const QVariant* tooFew[] = {&one, &one};
    EXPECT_THROW(C().Execute(insert, tooFew), DbError);
    EXPECT_THROW(C().Execute("DELETE FROM ct_place", tooFew), DbError);  // none to give them to
    EXPECT_EQ(other->Execute("SELECT COUNT(*) FROM ct_place").rows.at(0).at(0).toLongLong(), std::size(rows));
    C().Execute("DROP TABLE ct_place");
}

// ---------------------------------------------------------------------------------------------
// Lost links, hooks, transactions

TEST_F(ConnectionDb, ReconnectsAfterTheServerDroppedTheLink) {
    int lost = 0;
    C().SetLostHook([&] { ++lost; });
    const qint64 first = ServerThreadId(C());

    KillServerSide(C());
    const auto r = C().Execute("SELECT 1 + 1");
    EXPECT_EQ(r.rows[0][0].toLongLong(), 2);
    EXPECT_EQ(lost, 1);
    EXPECT_NE(ServerThreadId(C()), first);

    KillServerSide(C());  // the prepared path too
    EXPECT_EQ(C().Execute("SELECT :x", {{"x", 3}}).rows[0][0].toLongLong(), 3);
    EXPECT_EQ(lost, 2);

    KillServerSide(C());
    EXPECT_NO_THROW(C().Ping());
    EXPECT_EQ(lost, 3);
    EXPECT_TRUE(C().IsOpen());
}

TEST_F(ConnectionDb, WithoutAutoReconnectALostLinkIsReported) {
    C().SetAutoReconnect(false);
    KillServerSide(C());
    try {
        C().Execute("SELECT 1");
        FAIL() << "no error on a dropped link";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.IsConnectionLost()) << e.Code() << " " << e.what();
    }
    EXPECT_FALSE(C().IsOpen());
    try {
        C().Execute("SELECT 1");
        FAIL() << "a lost link came back by itself";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.IsConnectionLost()) << e.Code() << " " << e.what();
    }
    C().SetAutoReconnect(true);  // the next use brings it back
    EXPECT_EQ(C().Execute("SELECT 4").rows[0][0].toLongLong(), 4);
}

TEST_F(ConnectionDb, NoRetryInsideATransaction) {
    C().Execute("CREATE TABLE ct_tx_lost (v INT)");
    C().StartTransaction();
    C().Execute("INSERT INTO ct_tx_lost VALUES (1)");
    KillServerSide(C());
    try {
        C().Execute("INSERT INTO ct_tx_lost VALUES (2)");
        FAIL() << "a statement ran on a fresh link outside its transaction";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.IsConnectionLost());
    }
    EXPECT_THROW(C().Execute("INSERT INTO ct_tx_lost VALUES (3)"), DbError);  // still inside it
    EXPECT_TRUE(C().InTransaction());
    EXPECT_NO_THROW(C().Rollback());  // the server dropped the work with the link
    EXPECT_FALSE(C().InTransaction());
    EXPECT_EQ(C().Execute("SELECT COUNT(*) FROM ct_tx_lost").rows[0][0].toLongLong(), 0);
}

TEST_F(ConnectionDb, ErrorHookSeesEveryErrorAndMaySuppressIt) {
    QList<unsigned> seen;
    bool suppress = true;
    C().SetErrorHook([&](const DbError& e, bool* s) {
        seen << e.Code();
        *s = suppress;
    });
    const auto r = C().Execute("SELEC broken");
    EXPECT_EQ(seen, QList<unsigned>({1064}));
    EXPECT_FALSE(r.hasResultSet);
    EXPECT_TRUE(r.rows.isEmpty());
    EXPECT_EQ(r.affectedRows, 0);
    EXPECT_NO_THROW(C().Execute("SELECT :missing"));  // our own errors go through it too
    EXPECT_EQ(seen.size(), 2);

    suppress = false;
    EXPECT_THROW(C().Execute("SELECT * FROM ct_no_such_table"), DbError);
    EXPECT_EQ(seen.size(), 3);
    EXPECT_EQ(seen.last(), 1146u);

    Connection refused;
    ConnectionParams p = UserParams();
    p.SetValue("Password", "wrong");
    refused.SetParams(p);
    int openErrors = 0;
    refused.SetErrorHook([&](const DbError&, bool* s) {
        ++openErrors;
        *s = true;
    });
    EXPECT_NO_THROW(refused.Open());
    EXPECT_EQ(openErrors, 1);
    EXPECT_FALSE(refused.IsOpen());
}

TEST_F(ConnectionDb, TransactionsCommitOrLeaveNoRow) {
    C().Execute("CREATE TABLE ct_tx (v INT) ENGINE=InnoDB");
    auto other = OpenUser();
    auto count = [&] { return other->Execute("SELECT COUNT(*) FROM ct_tx").rows[0][0].toLongLong(); };

    C().StartTransaction();
    EXPECT_TRUE(C().InTransaction());
    EXPECT_THROW(C().StartTransaction(), DbError);
    C().Execute("INSERT INTO ct_tx VALUES (:v)", {{"v", 1}});
    EXPECT_EQ(count(), 0);
    C().Rollback();
    EXPECT_FALSE(C().InTransaction());
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(C().Execute("SELECT COUNT(*) FROM ct_tx").rows[0][0].toLongLong(), 0);

    C().StartTransaction();
    C().Execute("INSERT INTO ct_tx VALUES (2)");
    C().Commit();
    EXPECT_EQ(count(), 1);
    C().Execute("INSERT INTO ct_tx VALUES (3)");  // autocommit again
    EXPECT_EQ(count(), 2);
}

// A transaction the server refuses for another one's sake runs again whole (db::RunTransaction),
// also when a helper swallowed the refusal; any other failure, a refusal that keeps coming and
// one inside an open transaction go to the caller after one run.
TEST_F(ConnectionDb, ARefusedTransactionRunsAgainWholeAndOnlyThat) {
    C().Execute("CREATE TABLE ct_retry (Ident INT PRIMARY KEY, v INT) ENGINE=InnoDB");
    C().Execute("INSERT INTO ct_retry VALUES (1, 0), (2, 0)");
    // Holds row 1 on this server, so that a change of it here waits; no wait at all for this
    // connection: refused at once (1205).
    auto holder = OpenUser();
    C().Execute("SET SESSION innodb_lock_wait_timeout = 0");
    const auto value = [&] { return holder->Execute("SELECT v FROM ct_retry WHERE Ident = 1").rows[0][0].toInt(); };
    enum class Then { FreedAtTheSecondRun, NeverFreed, Duplicate, Joined };
    struct Case {
        const char* name;
        Then then;
        bool swallowed;
        int runs;       // of the body
        int committed;  // v afterwards
    };
    const Case cases[] = {{"the lock freed before the second run", Then::FreedAtTheSecondRun, false, 2, 1},
                          {"the refusal swallowed by the error hook", Then::FreedAtTheSecondRun, true, 2, 1},
                          {"the lock never freed", Then::NeverFreed, false, 3, 0},
                          {"another failure", Then::Duplicate, false, 1, 0},
                          {"inside an open transaction", Then::Joined, false, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C().Execute("UPDATE ct_retry SET v = 0 WHERE Ident = 1");
        holder->StartTransaction();
        holder->Execute("UPDATE ct_retry SET v = v WHERE Ident = 1");
        C().SetErrorHook([&](const DbError&, bool* suppress) { *suppress = c.swallowed; });
        int runs = 0;
        const auto body = [&] {
            ++runs;
            if (c.then == Then::FreedAtTheSecondRun && runs == 2) holder->Commit();
            if (c.then == Then::Duplicate) C().Execute("INSERT INTO ct_retry VALUES (2, 5)");
            const Result r = C().Execute("UPDATE ct_retry SET v = v + 1 WHERE Ident = 1");
            // A helper that swallowed the refusal throws one of its own.
            if (r.failed) throw std::runtime_error("niet opgeslagen");
        };
        bool thrown = false;
        try {
            if (c.then == Then::Joined) {
                C().StartTransaction();
                try {
                    RunTransaction(C(), body, 3);
                } catch (...) {
                    C().Rollback();
                    throw;
                }
                C().Commit();
            } else {
                RunTransaction(C(), body, 3);
            }
        } catch (const std::exception&) {
            thrown = true;
        }
        C().SetErrorHook({});
        if (holder->InTransaction()) holder->Rollback();
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(thrown, c.committed == 0);
        EXPECT_FALSE(C().InTransaction());
        EXPECT_EQ(value(), c.committed);
    }
}

// A transaction picked as a deadlock's victim at a locking read that was prepared before (on a
// cluster: a transaction aborted for another node's commit, at whatever statement it sends next)
// has been rolled back whole by the server. The read is not run once more on its own, and what
// the body still sends after a refusal a helper swallowed commits nothing on its own: the whole
// runs again, each change once.
TEST_F(ConnectionDb, ADeadlockVictimsTransactionRunsAgainWholeNeverHalf) {
    C().Execute("CREATE TABLE ct_victim (Ident INT PRIMARY KEY, v INT) ENGINE=InnoDB");
    C().Execute("INSERT INTO ct_victim VALUES (1, 0), (2, 0), (3, 0), (4, 0), (5, 0), (6, 0)");
    const char* lockRead = "SELECT v FROM ct_victim WHERE Ident = :I FOR UPDATE";
    // Kept by the link from here on: a read that gave rows.
    ASSERT_EQ(C().Execute(lockRead, {{"I", 2}}).rows.size(), 1u);
    auto other = OpenUser();
    auto watch = OpenUser();
    const auto value = [&](int ident) {
        return watch->Execute("SELECT v FROM ct_victim WHERE Ident = :I", {{"I", ident}}).rows.at(0).at(0).toInt();
    };
    struct Case {
        const char* name;
        bool swallowed;
    };
    const Case cases[] = {{"the refusal thrown", false}, {"the refusal swallowed by the error hook", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C().Execute("UPDATE ct_victim SET v = 0");
        C().SetErrorHook([&](const DbError&, bool* suppress) { *suppress = c.swallowed; });
        std::thread holder;
        int runs = 0;
        const quint64 conflictsBefore = C().Conflicts();
        EXPECT_NO_THROW(RunTransaction(C(), [&] {
            ++runs;
            C().Execute("UPDATE ct_victim SET v = v + 1 WHERE Ident = 1");
            if (runs == 1) {
                // The other holds row 6 and waits for row 1, while this one waits for row 6:
                // whichever asks last closes the circle, and InnoDB undoes the lighter of the
                // two, this one (the other holds more rows).
                other->StartTransaction();
                other->Execute("UPDATE ct_victim SET v = v + 10 WHERE Ident >= 4");
                holder = std::thread([&] {
                    other->Execute("SELECT v FROM ct_victim WHERE Ident = 1 FOR UPDATE");
                    other->Commit();
                });
            }
            // A careless helper that goes on when its read failed.
            C().Execute(lockRead, {{"I", 6}});
            C().Execute("UPDATE ct_victim SET v = v + 1 WHERE Ident = 3");
        }));
        if (holder.joinable()) holder.join();
        C().SetErrorHook({});
        EXPECT_EQ(runs, 2);
        EXPECT_GT(C().Conflicts(), conflictsBefore);
        EXPECT_FALSE(C().InTransaction());
        EXPECT_EQ(value(1), 1) << "the first change of the whole, undone by the deadlock, made once";
        EXPECT_EQ(value(3), 1) << "the change after the refusal, never on its own";
        EXPECT_EQ(value(6), 10) << "the other transaction's";
    }
}

// A statement outside any transaction that the server refused as a deadlock's victim (on a cluster:
// one that lost certification to another node's commit) was undone alone: it runs once more, and
// is told only when that run is refused too. Inside a transaction, and for any other refusal, the
// caller hears of the first. The refusals after the real deadlock come from a trigger that counts
// the runs in a session variable (the statement's own rollback leaves it); the deadlock comes before
// the trigger, at the reading of the rows, and is counted by the server.
TEST_F(ConnectionDb, AStatementRefusedAsADeadlockOutsideATransactionRunsOnceMore) {
    C().Execute("CREATE TABLE ct_alone (Ident INT PRIMARY KEY, v INT) ENGINE=InnoDB");
    C().Execute("INSERT INTO ct_alone VALUES (1, 0), (2, 0), (3, 0), (4, 0), (5, 0), (6, 0)");
    C().Execute("CREATE TRIGGER ct_alone_refused BEFORE UPDATE ON ct_alone FOR EACH ROW BEGIN "
                "IF NEW.Ident = 1 THEN SET @runs = @runs + 1; IF @refuse > 0 THEN SET @refuse = @refuse - 1; "
                "SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = @code, MESSAGE_TEXT = 'Deadlock found'; "
                "END IF; END IF; END");
    auto other = OpenUser();
    auto watch = testsupport::OpenDb();
    const qint64 thread = ServerThreadId(C());
    const auto value = [&](int ident) {
        return other->Execute("SELECT v FROM ct_alone WHERE Ident = :I", {{"I", ident}}).rows.at(0).at(0).toInt();
    };
    enum class Refusal { RealDeadlock, Trigger };
    struct Case {
        const char* name;
        Refusal refusal;
        int refusals;  // by the trigger
        int code;
        bool inTransaction;
        int runs;
        bool told;
    };
    const Case cases[] = {{"a real deadlock, then through", Refusal::RealDeadlock, 0, 1213, false, 1, false},
                          {"refused once, then through", Refusal::Trigger, 1, 1213, false, 2, false},
                          {"refused at the second run too", Refusal::Trigger, 2, 1213, false, 2, true},
                          {"inside a transaction", Refusal::Trigger, 1, 1213, true, 1, true},
                          {"a lock wait that ran out", Refusal::Trigger, 1, 1205, false, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C().Execute("SET @refuse = 0");
        C().Execute("UPDATE ct_alone SET v = 0");
        C().Execute(QStringLiteral("SET @refuse = %1, @code = %2, @runs = 0").arg(c.refusals).arg(c.code));
        int hooked = 0;
        C().SetErrorHook([&](const DbError& e, bool*) {
            ++hooked;
            EXPECT_EQ(e.Code(), unsigned(c.code));
        });
        std::thread closer;
        std::atomic<bool> done{false};
        const auto deadlocks = [&] {
            return watch->Execute("SHOW GLOBAL STATUS LIKE 'Innodb_deadlocks'").rows.at(0).at(1).toLongLong();
        };
        const qint64 deadlocksBefore = deadlocks();
        if (c.refusal == Refusal::RealDeadlock) {
            // The other holds row 6 (and more); once this one holds row 1 and waits for row 6, the
            // other asks for row 1 and closes the circle. InnoDB undoes the lighter: this one.
            other->StartTransaction();
            other->Execute("UPDATE ct_alone SET v = v + 10 WHERE Ident >= 4");
            closer = std::thread([&] {
                // From the engine's own report: information_schema.INNODB_TRX is a copy that is not
                // refreshed while it is read more often than every 100 ms.
                const auto waits = [&] {
                    const QString status = watch->Execute("SHOW ENGINE INNODB STATUS").rows.at(0).at(2).toString();
                    const QString mine = QStringLiteral("MariaDB thread id %1,").arg(thread);
                    for (const QString& trx : status.split(QStringLiteral("---TRANSACTION")))
                        if (trx.contains(mine)) return trx.contains(QStringLiteral("LOCK WAIT"));
                    return false;
                };
                while (!done && !waits()) std::this_thread::yield();
                if (!done) other->Execute("SELECT v FROM ct_alone WHERE Ident = 1 FOR UPDATE");
                other->Commit();
            });
        }
        if (c.inTransaction) C().StartTransaction();
        bool thrown = false;
        try {
            C().Execute("UPDATE ct_alone SET v = v + :d WHERE Ident IN (1, 6)", {{"d", 1}});
        } catch (const DbError& e) {
            thrown = true;
            EXPECT_EQ(e.Code(), unsigned(c.code));
        }
        done = true;
        if (closer.joinable()) closer.join();
        if (C().InTransaction()) C().Rollback();
        C().SetErrorHook({});
        EXPECT_EQ(thrown, c.told);
        EXPECT_EQ(hooked, c.told ? 1 : 0);
        EXPECT_EQ(C().Execute("SELECT @runs").rows.at(0).at(0).toInt(), c.runs);
        if (c.refusal == Refusal::RealDeadlock) {
            EXPECT_GE(deadlocks(), deadlocksBefore + 1) << "no deadlock came";
        }
        const int mine = c.told ? 0 : 1;
        EXPECT_EQ(value(1), mine) << "the statement's change, once";
        EXPECT_EQ(value(6), mine + (c.refusal == Refusal::RealDeadlock ? 10 : 0));
    }
}

// Two workstations (on a cluster on two nodes) change one row at the same moment, each a read and
// a write in a transaction: every change holds and none is told to the user. On one server the
// second waits for the first; on a cluster one of two at the same moment is refused at its
// commit and runs again.
TEST_F(ConnectionDb, TwoWorkstationsChangingOneRowAtOnceBothHold) {
    C().Execute("CREATE TABLE ct_both (Ident INT PRIMARY KEY, v INT) ENGINE=InnoDB");
    C().Execute("INSERT INTO ct_both VALUES (1, 0)");
    constexpr int kEach = 25;
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            try {
                auto station = t == 0 ? OpenUser() : OpenSecondWorkstation();
                const int step = t == 0 ? 1 : 1000;
                for (int i = 0; i < kEach; ++i)
                    RunTransaction(*station, [&] {
                        const int v =
                            station->Execute("SELECT v FROM ct_both WHERE Ident = 1 FOR UPDATE").rows.at(0).at(0).toInt();
                        station->Execute("UPDATE ct_both SET v = :v WHERE Ident = 1", {{"v", v + step}});
                    });
            } catch (const std::exception& e) {
                ++failed;
                ADD_FAILURE() << e.what();
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(C().Execute("SELECT v FROM ct_both").rows[0][0].toInt(), kEach * 1001);
}

// A second workstation's change of a row the first one has just inserted finds it, also on another
// node of a cluster, which may not have applied the insert yet: the update or delete waits for it
// there (on one server the row is there at once).
TEST_F(ConnectionDb, TheSecondWorkstationsWriteFindsTheRowTheFirstJustInserted) {
    C().Execute("CREATE TABLE ct_seen (Ident INT PRIMARY KEY, v INT) ENGINE=InnoDB");
    auto second = OpenSecondWorkstation();
    for (int i = 1; i <= 100; ++i) {
        C().Execute("INSERT INTO ct_seen VALUES (:I, 0)", {{"I", i}});
        const Result r = second->Execute(i % 2 ? QStringLiteral("UPDATE ct_seen SET v = 1 WHERE Ident = :I")
                                               : QStringLiteral("DELETE FROM ct_seen WHERE Ident = :I"),
                                         {{"I", i}});
        ASSERT_EQ(r.affectedRows, 1) << (i % 2 ? "the update" : "the delete") << " of round " << i;
    }
}

// A commit left to come (CommitAfter): the server runs the last statement while the caller goes
// on, and the next use of the connection commits the whole or rolls it back; a failure is thrown
// there even past an error hook that swallows everything, and once more by Settle, and nothing
// of the transaction is committed.
TEST_F(ConnectionDb, ACommitLeftToComeCommitsWholeAtTheNextUseOrNothing) {
    enum class Then { Read, Settle, Refused, LinkLost, Closed };
    struct Case {
        const char* name;
        Then then;
    };
    const Case cases[] = {{"a read commits it first", Then::Read},
                          {"Settle commits it", Then::Settle},
                          {"the last statement refused", Then::Refused},
                          {"the link lost meanwhile", Then::LinkLost},
                          {"closed before it came", Then::Closed}};
    auto other = OpenUser();
    const auto rows = [&] {
        return other->Execute("SELECT COALESCE(GROUP_CONCAT(v ORDER BY v), '') FROM ct_later").rows[0][0].toString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto conn = OpenUser();
        conn->Execute("DROP TABLE IF EXISTS ct_later");
        conn->Execute("CREATE TABLE ct_later (v INT) ENGINE=InnoDB");
        if (c.then == Then::Refused)
            conn->Execute("CREATE TRIGGER ct_later_refused BEFORE UPDATE ON ct_later FOR EACH ROW "
                          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'");
        int hooked = 0;
        conn->SetErrorHook([&](const DbError&, bool* suppress) {
            ++hooked;
            *suppress = true;
        });
        const qint64 thread = ServerThreadId(*conn);
        conn->StartTransaction();
        conn->Execute("INSERT INTO ct_later VALUES (1), (2)");
        conn->CommitAfter("UPDATE ct_later SET v = v + 10");
        EXPECT_TRUE(conn->CommitPending());
        EXPECT_EQ(rows(), "");  // not committed before the next use
        switch (c.then) {
            case Then::Read:
                EXPECT_EQ(conn->Execute("SELECT SUM(v) FROM ct_later").rows[0][0].toLongLong(), 23);
                EXPECT_EQ(rows(), "11,12");
                break;
            case Then::Settle:
                EXPECT_NO_THROW(conn->Settle());
                EXPECT_EQ(rows(), "11,12");
                break;
            case Then::Refused:
                try {
                    conn->Execute("SELECT 1");
                    ADD_FAILURE() << "the refused statement was not reported";
                } catch (const DbError& e) {
                    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("geweigerd")) << e.what();
                }
                // Thrown once more to the one who left it to come, then done with.
                EXPECT_THROW(conn->Settle(), DbError);
                EXPECT_NO_THROW(conn->Settle());
                EXPECT_EQ(rows(), "");
                break;
            case Then::LinkLost:
                other->Execute(QStringLiteral("KILL %1").arg(thread));
                try {
                    conn->Settle();
                    ADD_FAILURE() << "a commit on a lost link was taken as done";
                } catch (const DbError& e) {
                    EXPECT_TRUE(e.IsConnectionLost()) << e.Code() << " " << e.what();
                }
                EXPECT_NO_THROW(conn->Settle());  // heard once, by the one who deferred
                EXPECT_EQ(rows(), "");
                break;
            case Then::Closed:
                conn->Close();
                EXPECT_EQ(rows(), "");
                conn->Open();
                break;
        }
        EXPECT_FALSE(conn->CommitPending());
        EXPECT_FALSE(conn->InTransaction());
        EXPECT_EQ(hooked, 0);
        // The connection goes on as usual, outside any transaction.
        conn->Execute("DROP TRIGGER IF EXISTS ct_later_refused");
        conn->Execute("INSERT INTO ct_later VALUES (5)");
        EXPECT_TRUE(rows().split(',').contains("5")) << rows().toStdString();
    }

    // Outside a transaction the statement runs and commits at once.
    auto conn = OpenUser();
    conn->CommitAfter("UPDATE ct_later SET v = 7 WHERE v = 5");
    EXPECT_FALSE(conn->CommitPending());
    EXPECT_TRUE(rows().split(',').contains("7")) << rows().toStdString();
}

// A statement sent ahead (SendAhead) runs on the server while the caller goes on; the next use
// collects it. A refusal or a lost link is thrown there, past an error hook that swallows
// everything, that use's own statement never runs, and nothing of the transaction is committed.
TEST_F(ConnectionDb, AStatementSentAheadIsCollectedByTheNextUseAndItsFailureNeverLost) {
    enum class Then { Read, Commit, RefusedRead, RefusedWrite, RefusedCommit, RefusedSettle, RefusedRollback, LinkLost };
    struct Case {
        const char* name;
        Then then;
    };
    const Case cases[] = {{"the next read sees it", Then::Read},
                          {"the commit collects it", Then::Commit},
                          {"refused: thrown at the next read", Then::RefusedRead},
                          {"refused: the next write does not run", Then::RefusedWrite},
                          {"refused: thrown at the commit", Then::RefusedCommit},
                          {"refused: Settle throws it once", Then::RefusedSettle},
                          {"refused: Rollback takes it quietly", Then::RefusedRollback},
                          {"the link lost while it was on its way", Then::LinkLost}};
    auto other = OpenUser();
    const auto rows = [&] {
        return other->Execute("SELECT COALESCE(GROUP_CONCAT(v ORDER BY v), '') FROM ct_ahead").rows[0][0].toString();
    };
    const auto refusal = [](const DbError& e) { return QString::fromUtf8(e.what()).contains("geweigerd"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool refused = c.then != Then::Read && c.then != Then::Commit && c.then != Then::LinkLost;
        auto conn = OpenUser();
        conn->Execute("DROP TABLE IF EXISTS ct_ahead");
        conn->Execute("CREATE TABLE ct_ahead (v INT) ENGINE=InnoDB");
        if (refused)
            conn->Execute("CREATE TRIGGER ct_ahead_refused BEFORE UPDATE ON ct_ahead FOR EACH ROW "
                          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'");
        int hooked = 0;
        conn->SetErrorHook([&](const DbError&, bool* suppress) {
            ++hooked;
            *suppress = true;
        });
        // Lost on its way: it waits for a row another workstation holds when the link goes.
        std::unique_ptr<Connection> holder;
        if (c.then == Then::LinkLost) {
            conn->Execute("CREATE TABLE IF NOT EXISTS ct_ahead_held (v INT) ENGINE=InnoDB");
            other->Execute("INSERT INTO ct_ahead_held VALUES (1)");
            holder = OpenUser();
            holder->StartTransaction();
            holder->Execute("SELECT v FROM ct_ahead_held FOR UPDATE");
        }
        const qint64 thread = ServerThreadId(*conn);
        conn->StartTransaction();
        conn->Execute("INSERT INTO ct_ahead VALUES (1), (2)");
        conn->SendAhead(holder ? QStringLiteral("UPDATE ct_ahead_held SET v = v + 10")
                               : QStringLiteral("UPDATE ct_ahead SET v = v + 10"));
        EXPECT_TRUE(conn->SentAhead());
        switch (c.then) {
            case Then::Read:
                EXPECT_EQ(conn->Execute("SELECT SUM(v) FROM ct_ahead").rows[0][0].toLongLong(), 23);
                EXPECT_EQ(rows(), "");  // still the transaction's
                conn->Commit();
                EXPECT_EQ(rows(), "11,12");
                break;
            case Then::Commit:
                conn->Commit();
                EXPECT_EQ(rows(), "11,12");
                break;
            case Then::RefusedRead:
            case Then::RefusedWrite:
                try {
                    conn->Execute(c.then == Then::RefusedRead ? QStringLiteral("SELECT 1")
                                                              : QStringLiteral("INSERT INTO ct_ahead VALUES (9)"));
                    ADD_FAILURE() << "the refused statement was not reported";
                } catch (const DbError& e) {
                    EXPECT_TRUE(refusal(e)) << e.what();
                }
                EXPECT_EQ(conn->Execute("SELECT COUNT(*) FROM ct_ahead WHERE v = 9").rows[0][0].toLongLong(), 0);
                EXPECT_TRUE(conn->TransactionFailed());
                EXPECT_THROW(conn->Commit(), DbError);  // rolled back, not committed
                EXPECT_THROW(conn->Settle(), DbError);  // the sender hears it once more
                EXPECT_NO_THROW(conn->Settle());
                break;
            case Then::RefusedCommit:
                try {
                    conn->Commit();
                    ADD_FAILURE() << "a commit after a refused statement went through";
                } catch (const DbError& e) {
                    EXPECT_TRUE(refusal(e)) << e.what();
                }
                EXPECT_TRUE(conn->TransactionFailed());
                EXPECT_THROW(conn->Commit(), DbError);
                break;
            case Then::RefusedSettle:
                EXPECT_THROW(conn->Settle(), DbError);
                EXPECT_NO_THROW(conn->Settle());
                EXPECT_THROW(conn->Commit(), DbError);
                break;
            case Then::RefusedRollback:
                EXPECT_NO_THROW(conn->Rollback());
                EXPECT_THROW(conn->Settle(), DbError);
                break;
            case Then::LinkLost:
                other->Execute(QStringLiteral("KILL %1").arg(thread));
                try {
                    conn->Execute("INSERT INTO ct_ahead VALUES (9)");
                    ADD_FAILURE() << "a statement on a lost link was taken as done";
                } catch (const DbError& e) {
                    EXPECT_TRUE(e.IsConnectionLost()) << e.Code() << " " << e.what();
                }
                // Nothing after it runs on a new link outside the transaction (what follows goes
                // through the hook as after any lost link; seen here thrown).
                conn->SetErrorHook({});
                EXPECT_THROW(conn->Execute("INSERT INTO ct_ahead VALUES (9)"), DbError);
                EXPECT_TRUE(conn->InTransaction());
                EXPECT_THROW(conn->Commit(), DbError);
                conn->Rollback();
                holder->Rollback();
                EXPECT_EQ(other->Execute("SELECT SUM(v) FROM ct_ahead_held").rows[0][0].toLongLong(), 1);
                other->Execute("DROP TABLE ct_ahead_held");
                break;
        }
        if (c.then != Then::Read && c.then != Then::Commit) EXPECT_EQ(rows(), "");
        EXPECT_FALSE(conn->SentAhead());
        EXPECT_FALSE(conn->InTransaction());
        EXPECT_EQ(hooked, 0);
        // The connection goes on as usual, outside any transaction.
        conn->Execute("DROP TRIGGER IF EXISTS ct_ahead_refused");
        conn->Execute("INSERT INTO ct_ahead VALUES (5)");
        EXPECT_TRUE(rows().split(',').contains("5")) << rows().toStdString();
    }

    // Outside a transaction it runs at once, a failure the hook swallows told by its answer; a
    // second one sent ahead first collects the first.
    auto conn = OpenUser();
    conn->SetErrorHook([](const DbError&, bool* suppress) { *suppress = true; });
    EXPECT_FALSE(conn->SendAhead("UPDATE ct_ahead_none SET v = 1"));
    conn->SetErrorHook({});
    EXPECT_TRUE(conn->SendAhead("UPDATE ct_ahead SET v = 7 WHERE v = 5"));
    EXPECT_FALSE(conn->SentAhead());
    EXPECT_TRUE(rows().split(',').contains("7")) << rows().toStdString();
    conn->StartTransaction();
    conn->SendAhead("UPDATE ct_ahead SET v = 8 WHERE v = 7");
    conn->SendAhead("UPDATE ct_ahead SET v = v * 2 WHERE v = 8");
    conn->Commit();
    EXPECT_TRUE(rows().split(',').contains("16")) << rows().toStdString();
    // Closed with one on its way: the server rolls it back.
    conn->StartTransaction();
    conn->SendAhead("UPDATE ct_ahead SET v = 0");
    conn->Close();
    EXPECT_FALSE(rows().split(',').contains("0")) << rows().toStdString();
}

// The count of what was sent matches the server's own count of statements ("Questions"), and a
// new statement text is prepared once: the round trips a benchmark divides by.
TEST_F(ConnectionDb, SentCountsEveryStatementAndEachPreparation) {
    C().Execute("CREATE TABLE ct_sent (v INT) ENGINE=InnoDB");
    const auto questions = [&] {
        return C().Execute("SHOW SESSION STATUS LIKE 'Questions'").rows[0][1].toLongLong();
    };
    const qint64 q0 = questions();
    const db::SentCounts s0 = db::Sent();
    C().Execute("INSERT INTO ct_sent VALUES (1)");                 // text
    C().Execute("INSERT INTO ct_sent VALUES (:v)", {{"v", 2}});    // prepared, then run
    C().Execute("INSERT INTO ct_sent VALUES (:v)", {{"v", 3}});    // run again
    C().StartTransaction();                                        // START TRANSACTION
    C().Execute("INSERT INTO ct_sent VALUES (:v)", {{"v", 4}});
    C().Commit();                                                  // COMMIT
    C().StartTransaction();
    C().Rollback();                                                // ROLLBACK
    const db::SentCounts s1 = db::Sent();
    const qint64 q1 = questions();
    EXPECT_EQ(s1.prepares - s0.prepares, 1);
    EXPECT_EQ(s1.statements - s0.statements, 8);
    // The server counts the statement that reads the counter as well.
    EXPECT_EQ(q1 - q0 - 1, s1.statements - s0.statements);
    EXPECT_EQ(s1.RoundTrips() - s0.RoundTrips(), 9);
}

TEST_F(ConnectionDb, OneConnectionPerThread) {
    std::vector<std::thread> threads;
    std::atomic<int> ok{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &ok] {
            try {
                auto c = OpenUser();
                for (int i = 0; i < 20; ++i)
                    if (c->Execute("SELECT :t * 100 + :i", {{"t", t}, {"i", i}}).rows[0][0].toLongLong() == t * 100 + i)
                        ++ok;
            } catch (const DbError& e) {
                ADD_FAILURE() << e.what();
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(ok.load(), 80);
}

namespace {

// A second login on a database of its own, on the same server: the account database's login
// before the customer database's.
struct OtherLogin {
    std::unique_ptr<ScratchDatabase> db = std::make_unique<ScratchDatabase>("customer", "other");
    QString user = "o" + db->Name().left(24);
    QString password = QStringLiteral("o'w\\=%1").arg(QRandomGenerator::global()->generate(), 0, 16);
    OtherLogin() { db->CreateUser(user, password, "ALL"); }
    ConnectionParams Params() const {
        ConnectionParams p = UserParams();
        p.SetValue("Database", db->Name());
        p.SetValue("User_Name", user);
        p.SetValue("Password", password);
        return p;
    }
    std::unique_ptr<Connection> Open() const {
        auto c = std::make_unique<Connection>();
        c->SetParams(Params());
        c->Open();
        return c;
    }
};

// Whether the server still runs the thread, asked by a link of the same login (which sees its
// own threads); the server ends a closed link's thread shortly after.
bool ServerThreadGone(const OtherLogin& login, qint64 id) {
    auto probe = login.Open();
    for (int i = 0; i < 200; ++i) {
        if (probe->Execute(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE id = %1").arg(id))
                .rows.at(0)
                .at(0)
                .toLongLong() == 0)
            return true;
        probe->Execute("DO SLEEP(0.01)");
    }
    return false;
}

// A session on a Galera node whose reads wait for what the cluster committed before them (bit 1)
// has its updates and deletes wait too (bit 2); on any other server the setting stays its own.
void ExpectClusterWait(Connection& c) {
    const Result r = c.Execute("SELECT @@global.wsrep_on, @@global.wsrep_sync_wait, @@session.wsrep_sync_wait");
    const bool galera = r.rows.at(0).at(0).toInt() != 0;
    const int global = r.rows.at(0).at(1).toInt();
    EXPECT_EQ(r.rows.at(0).at(2).toInt(), galera && (global & 1) ? (global | 2) : global);
}

}  // namespace

// The customer database's connection takes over the account database's TLS link and logs in
// anew on it: the other login's session is gone with its state, and a replaced link later is this
// connection's own. A refused login closes the taken link; another server, other TLS files or an
// open transaction make a link of its own.
TEST_F(ConnectionDb, OpenOverTakesTheSameServersLinkUnderTheNewLogin) {
    const OtherLogin other;
    const ConnectionParams mine = UserParams();
    const struct Case {
        const char* what;
        std::function<void(ConnectionParams&)> change;  // of this connection's parameters
        bool inTransaction;
        bool taken;    // the same server thread
        bool refused;
    } cases[] = {
        {"same server and files", [](ConnectionParams&) {}, false, true, false},
        {"another server name", [](ConnectionParams& p) { p.SetValue("Server", p.Value("Server") == "localhost" ? "127.0.0.1" : "localhost"); },
         false, false, false},
        // The same file named otherwise is taken as another: the link is not shared on a guess.
        {"the client key named otherwise",
         [](ConnectionParams& p) { p.SetValue("SSL_key", QDir::current().relativeFilePath(p.Value("SSL_key"))); }, false,
         false, false},
        {"the other in a transaction", [](ConnectionParams&) {}, true, false, false},
        {"a wrong password", [](ConnectionParams& p) { p.SetValue("Password", "fout"); }, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto from = other.Open();
        const qint64 was = ServerThreadId(*from);
        from->Execute("SET @left = 'van de vorige login'");
        if (c.inTransaction) from->StartTransaction();
        ConnectionParams p = mine;
        c.change(p);
        Connection to;
        to.SetParams(p);
        if (c.refused) {
            EXPECT_THROW(to.OpenOver(*from), DbError);
            EXPECT_FALSE(to.IsOpen());
            EXPECT_FALSE(from->IsOpen());
            EXPECT_TRUE(ServerThreadGone(other, was));
            continue;
        }
        ASSERT_NO_THROW(to.OpenOver(*from));
        ExpectClusterWait(to);
        EXPECT_FALSE(from->IsOpen());
        EXPECT_EQ(ServerThreadId(to) == was, c.taken);
        const Result who = to.Execute("SELECT SUBSTRING_INDEX(CURRENT_USER(), '@', 1), DATABASE(), @left");
        EXPECT_EQ(who.rows.at(0).at(0).toString(), mine.Value("User_Name"));
        EXPECT_EQ(who.rows.at(0).at(1).toString(), mine.Value("Database"));
        EXPECT_FALSE(who.rows.at(0).at(2).isValid() && !who.rows.at(0).at(2).isNull());
        // Writes commit on their own, as on a link opened for it.
        to.Execute("CREATE TABLE IF NOT EXISTS over_t (n INT)");
        to.Execute("INSERT INTO over_t VALUES (1)");
        EXPECT_GE(OpenUser()->Execute("SELECT COUNT(*) FROM over_t").rows.at(0).at(0).toLongLong(), 1);
        // A link lost later is replaced under this connection's login.
        KillServerSide(to);
        EXPECT_EQ(to.Execute("SELECT DATABASE()").rows.at(0).at(0).toString(), mine.Value("Database"));
        ExpectClusterWait(to);
        if (c.inTransaction) EXPECT_TRUE(ServerThreadGone(other, was));
    }
    C().Execute("DROP TABLE IF EXISTS over_t");
}
