// Test environment: the addresses and credentials of the loopback test services, and scratch databases.
//
// TestEnv reads DIR/services.env that scripts/test-services writes. ScratchDatabase creates a
// uniquely named database from the schema files (schema-order.txt) for one test binary and drops it
// at the end (kind "empty" for a test that makes its own tables); MakeScratchDatabases makes
// several side by side, as the core fixture (core/tests/core_db_fixture.h) does with its three.
// ORVAT_MISSING skips a test that lacks a part of the machine, and fails it under CI=true;
// ORVAT_REQUIRE_SERVICE does so when a service is not up. test_main.cpp gives
// every binary a QApplication (offscreen).
#pragma once

#include <QString>
#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

#include "platform/db/connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace testsupport {

// Values of the env file written by scripts/test-services (ORVAT_TEST_ENV, or
// var/test/services.env under the source folder). ORVAT_VECOZO_PORT and ORVAT_VECOZO_CONTROL_PORT
// are not the shared peer's: the first ask starts a VECOZO peer of this binary alone (the same
// script and certificates), so binaries that reset and script it run at the same time.
class TestEnv {
public:
    static const TestEnv& Get();
    QString Value(const QString& key) const;  // "" when absent
    bool Has(const QString& key) const { return !Value(key).isEmpty(); }
    // true when the service's address is in the env file and its port answers
    bool ServiceUp(const QString& service) const;  // "mariadb", "sftp", "smtp"
    QString SourceDir() const;

    // MariaDB
    QString DbHost() const { return Value("ORVAT_DB_HOST"); }
    int DbPort() const { return Value("ORVAT_DB_PORT").toInt(); }
    QString DbRootUser() const { return Value("ORVAT_DB_ROOT_USER"); }
    QString DbRootPassword() const { return Value("ORVAT_DB_ROOT_PASSWORD"); }
    QString DbCa() const { return Value("ORVAT_DB_CA"); }
    QString DbClientCert() const { return Value("ORVAT_DB_CLIENT_CERT"); }
    QString DbClientKey() const { return Value("ORVAT_DB_CLIENT_KEY"); }
    // The second workstation's server: another node when the services run as a Galera cluster
    // (ORVAT_DB_SECOND_HOST/ORVAT_DB_SECOND_PORT), else the one server.
    QString DbSecondHost() const {
        const QString host = Value("ORVAT_DB_SECOND_HOST");
        return host.isEmpty() ? DbHost() : host;
    }
    int DbSecondPort() const {
        const int port = Value("ORVAT_DB_SECOND_PORT").toInt();
        return port > 0 ? port : DbPort();
    }
    bool DbIsCluster() const { return Value("ORVAT_DB_GALERA") == QLatin1String("1"); }

    // SFTP: the test sshd's host-key fingerprint as OpenSSH prints it ("SHA256:..."), for the
    // installation setting "[SFTP] HostKey"; made from the key file when the env file lacks it.
    QString SftpHostKey() const;

private:
    TestEnv();
    QHash<QString, QString> values_;
    QString sourceDir_;
};

// True when CI=true: a test that cannot reach its service then fails instead of skipping.
bool InCi();

// A database created for one test binary from the schema files and dropped at the end.
// kind is "meta" (central account database) or "customer"; the schema files come from
// schema-order.txt. "empty" is a database without tables, for a test that makes its own.
// Connects as the fixture root user over TLS with the client certificate.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const QString& kind, const QString& suffix = {});
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    QString Name() const { return name_; }
    // Runs statements as the fixture root user in this database (multi-statement text allowed).
    void Exec(const QString& sql) const;
    // Creates a login for this database only, REQUIRE X509; privileges e.g. "ALL" or "SELECT".
    void CreateUser(const QString& user, const QString& password, const QString& privileges = "ALL") const;

private:
    QString name_;
    mutable QStringList users_;
};

// Several scratch databases made at the same time, in the order given as (kind, suffix): the
// server spends most of a schema's load waiting on its files. The first failure is thrown.
std::vector<std::unique_ptr<ScratchDatabase>> MakeScratchDatabases(const QList<QPair<QString, QString>>& kinds);

// Parameters of a TLS connection with the test client certificate; the fixture root user unless
// another login is given.
db::ConnectionParams DbParams(const QString& database = {}, const QString& user = {},
                              const QString& password = {});
// An open connection with DbParams.
std::unique_ptr<db::Connection> OpenDb(const QString& database = {}, const QString& user = {},
                                       const QString& password = {});

// A second workstation: its own connection to the same database, as another copy of the
// program would have. It goes to ORVAT_DB_SECOND_HOST / ORVAT_DB_SECOND_PORT of the env file
// when given (another node of a cluster), otherwise to the same server as OpenDb.
db::ConnectionParams SecondWorkstationParams(const QString& database = {}, const QString& user = {},
                                             const QString& password = {});
std::unique_ptr<db::Connection> OpenSecondWorkstation(const QString& database = {}, const QString& user = {},
                                                      const QString& password = {});

// Runs statements as the fixture root user, outside any scratch database.
void RootExec(const QString& sql, const QString& database = {});

// The schema files of a database kind, as absolute paths, in load order.
QStringList SchemaFiles(const QString& kind);

}  // namespace testsupport

// Where a test cannot run because this machine lacks what it needs (a service, a program, a
// package, IPv6 loopback, a name for the loopback address): it skips, naming what is missing,
// and under CI=true it fails instead, so a CI run never passes by leaving the test out. Stream
// what is missing and how to get it:
//     if (!found) ORVAT_MISSING() << "unrtf is not installed (scripts/install-deps)";
// Like GTEST_SKIP it returns from the function it is used in.
#define ORVAT_MISSING()                                                                                \
    return GTEST_MESSAGE_AT_(__FILE__, __LINE__,                                                       \
                             ::testsupport::InCi() ? "missing on this machine (CI=true: a failure)"   \
                                                   : "missing on this machine, skipped",              \
                             ::testsupport::InCi() ? ::testing::TestPartResult::kFatalFailure         \
                                                   : ::testing::TestPartResult::kSkip)

// Use at the start of a test that needs a service: skips outside CI, fails in CI.
#define ORVAT_REQUIRE_SERVICE(name)                                                                    \
    do {                                                                                               \
        if (!::testsupport::TestEnv::Get().ServiceUp(name))                                            \
            ORVAT_MISSING() << "test service not running: " << name << " (scripts/test-services start)"; \
    } while (0)
