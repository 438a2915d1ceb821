// Fixture of the data-module tests: scratch databases with their logins, a working folder per test, the single instances.
#pragma once

#include "core/data/data_module.h"
#include "core/data/install_settings.h"
#include "core/data/mess.h"
#include "core/data/meta_data.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "platform/db/query.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tests/ui_test_util.h"
#include "tests/support/test_env.h"

#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace coretest {

// The databases of this test binary, made on first use and dropped when the binary ends: the
// central account database with its login, two customer databases each with a read-write login
// and its read-only "_RO" twin (SELECT only), and the account rows:
//   "acme"   -> customer,  "beheer" (administrator) -> customer,
//   "other"  -> customer2, "kapot" -> customer with a wrong password.
// Logins are server-wide, so their names start with the scratch database's name.
struct Databases {
    std::unique_ptr<testsupport::ScratchDatabase> meta, customer, customer2;
    QString metaUser, metaPassword;
    QString user, password, user2, password2;
    static Databases& Get();
    static void Drop();
};

// Installation settings for the test server; port overridable (the proxy tests).
TFInstallSettings TestInstall(int port = 0);

// A row count in the customer database, read as the fixture root user would see it.
int Count(const QString& table, const QString& where = {});
// The first column of the first row of a query in the customer database, as root ("" for none).
QString CustomerValue(const QString& sql);
// Until a connection to the customer database runs a statement whose text starts with Start (one
// that waits for a row lock the caller holds), or Done is set; gives up after five seconds.
void AwaitStatement(const QString& Start, const std::atomic<bool>& Done);

// Every test has an installation folder of its own holding certificates/ and orvat.ini, and is
// started from another (empty) working folder, with the scripted message box and FMess, FUser
// and FSettings; Start() makes FData and FMetaData.
class CoreDbTest : public uitest::UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates FData and FMetaData for these settings (the test server unless given).
    void Start(const TFInstallSettings& install);
    void Start() { Start(TestInstall()); }
    // Writes certificates/account.dat with this reference and connects; fails the test on false.
    void Connect(const QString& account = QStringLiteral("acme"));
    void WriteAccountFile(const QString& account, const QString& user = {});
    QString ReadTextFile(const QString& name) const;
    // A path in the test's installation folder, and in the folder it was started from.
    QString InstallPath(const QString& name) const;
    QString WorkPath(const QString& name) const;
    QString Host() const { return testsupport::TestEnv::Get().DbHost(); }
    // Another workstation's data module, logged in to the customer database as FData is after
    // Start(), on the second workstation's server (another node when the services run as a
    // Galera cluster); fails the test when it cannot connect.
    std::unique_ptr<TFData> SecondWorkstation() const;
    // Runs SQL as root in the first customer database.
    void CustomerExec(const QString& sql) const { Databases::Get().customer->Exec(sql); }
    // The rows of syslog, as "Cat|Mess".
    QStringList LogRows() const;
    // Whether a syslog row, as "Cat|Mess", starts with start.
    bool Logged(const QString& start) const;

    std::unique_ptr<ui::ScriptedMessages> messages;

private:
    std::unique_ptr<QTemporaryDir> dir_;   // the installation folder
    std::unique_ptr<QTemporaryDir> work_;  // the working folder
    QString previousDir_;
    QByteArray previousInstall_;
};

}  // namespace coretest
