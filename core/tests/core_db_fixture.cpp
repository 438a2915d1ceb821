// Fixture of the data-module tests.
#include "core/tests/core_db_fixture.h"

#include "clients/dossier_parts/edit_eval.h"
#include "core/data/get_text.h"
#include "core/data/user_login.h"
#include "core/ui/notes.h"
#include "documents/core_hooks.h"
#include "documents/records/edit_doc.h"
#include "documents/portal/client_portaal.h"
#include "documents/records/edit_sync.h"
#include "indications/registrations.h"
#include "messaging/obj_wmo.h"
#include "notifications/edit_incident.h"
#include "startup/client_data_owners.h"
#include "support_plans/registrations.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace coretest {

namespace {

using testsupport::TestEnv;

// Builds the test databases once per binary and a separate program environment per test.
// Databases::Get makes the databases, logins and account rows on first use and keeps them in a
// static holder, which TestInstall and the root queries read. A test goes through SetUp, then
// Start, which writes the certificates and settings file and makes the data modules, then Connect,
// which writes the account file and logs in. TearDown undoes this, while the databases and their
// rows stay for the next test. Root queries run on a link of their own, apart from the connection
// under test.
QString Secret() { return QString::number(QRandomGenerator::global()->generate64(), 16) + QStringLiteral("aZ9"); }

// Null until Get has finished building and again after Drop, so a Get after Drop would build a new
// set.
std::unique_ptr<Databases>& Holder() {
    static std::unique_ptr<Databases> holder;
    return holder;
}

class DropDatabases : public ::testing::Environment {
public:
    // GoogleTest runs this once after the last test, while the program is still fully alive;
    // leaving it to static destruction would give no such order.
    void TearDown() override { Databases::Drop(); }
};
// The initialiser does the work: it registers the environment before main runs. GoogleTest owns
// the object, so nothing here may delete it.
[[maybe_unused]] ::testing::Environment* const dropEnv = ::testing::AddGlobalTestEnvironment(new DropDatabases);

// Backslashes are doubled before quotes are escaped: a'b becomes 'a\'b'. The other way round, the
// backslash put before the quote would itself be doubled and the quote would end the literal
// early.
QString Quoted(const QString& s) {
    QString q = s;
    q.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// A root link to the first customer database, for looking at what the code under test did;
// one per binary, as a test counts many tables.
std::unique_ptr<db::Connection>& RootLink() {
    static std::unique_ptr<db::Connection> link;
    return link;
}

// Connects on the first call and reuses that link afterwards. The first call also builds the
// databases if no test has done so yet.
db::Result RootQuery(const QString& sql) {
    auto& link = RootLink();
    if (!link) {
        const TestEnv& env = TestEnv::Get();
        db::ConnectionParams p;
        p.SetValue("Server", env.DbHost());
        p.SetValue("Port", QString::number(env.DbPort()));
        p.SetValue("User_Name", env.DbRootUser());
        p.SetValue("Password", env.DbRootPassword());
        // Makes unqualified table names mean the first customer database; a table of customer2 has
        // to be named with its database.
        p.SetValue("Database", Databases::Get().customer->Name());
        p.SetValue("SSL_ca", env.DbCa());
        p.SetValue("SSL_cert", env.DbClientCert());
        p.SetValue("SSL_key", env.DbClientKey());
        link = std::make_unique<db::Connection>();
        link->SetParams(p);
        link->Open();
    }
    return link->Execute(sql);
}

}  // namespace

// Works on a local object and moves it into the holder as the last step, so an exception halfway
// leaves the holder empty and not half filled.
Databases& Databases::Get() {
    auto& h = Holder();
    if (h) return *h;
    auto d = std::make_unique<Databases>();
    // Made side by side: the server spends most of a schema's load waiting on its files.
    auto made = testsupport::MakeScratchDatabases({{"meta", {}}, {"customer", {}}, {"customer", "customer2"}});
    // The results are taken by position, so these three lines must keep the order of the request
    // list above.
    d->meta = std::move(made[0]);
    d->customer = std::move(made[1]);
    d->customer2 = std::move(made[2]);
    d->metaUser = d->meta->Name() + "_adm";
    d->metaPassword = Secret();
    d->user = d->customer->Name() + "_u";
    d->password = Secret();
    d->user2 = d->customer2->Name() + "_u";
    d->password2 = Secret();
    d->meta->CreateUser(d->metaUser, d->metaPassword, "SELECT");
    d->customer->CreateUser(d->user, d->password, "ALL");
    // The read-only twin shares the password of its read-write login; just the name differs, by
    // the suffix _RO.
    d->customer->CreateUser(d->user + "_RO", d->password, "SELECT");
    d->customer2->CreateUser(d->user2, d->password2, "ALL");
    d->customer2->CreateUser(d->user2 + "_RO", d->password2, "SELECT");
    // The read-only logins store their two-factor data, as the logins are made for a customer.
    d->customer->Exec(userlogin::ReadOnlyWriteGrant(d->customer->Name(), d->user + "_RO", "%"));
    d->customer2->Exec(userlogin::ReadOnlyWriteGrant(d->customer2->Name(), d->user2 + "_RO", "%"));
    const QString c1 = Quoted(d->customer->Name()), c2 = Quoted(d->customer2->Name());
    // All six values go into one arg() call, which replaces them in a single pass, so a percent
    // sign inside a value is not taken for a placeholder. The 'kapot' row has a valid database and
    // user, so its login fails on the password alone: generated passwords end in aZ9.
    d->meta->Exec(QStringLiteral(
                      "INSERT INTO accounts (AccountRef, DBNaam, DBUser, DBPassword, Admin) VALUES "
                      "('acme', %1, %2, %3, 0), ('beheer', %1, %2, %3, 1), ('other', %4, %5, %6, 0), "
                      "('kapot', %1, %2, 'wrong-password', 0);"
                      "INSERT INTO syspar (FtpHost, FtpDir, FtpUser, FtpPW) VALUES ('', 'root', 'ftp', 'ftppw');")
                      .arg(c1, Quoted(d->user), Quoted(d->password), c2, Quoted(d->user2), Quoted(d->password2)));
    h = std::move(d);
    return *h;
}

// The root link goes first, since it is connected to one of the databases that the holder's reset
// gives up.
void Databases::Drop() {
    RootLink().reset();
    Holder().reset();
}

TFInstallSettings TestInstall(int port) {
    const TestEnv& env = TestEnv::Get();
    Databases& d = Databases::Get();
    TFInstallSettings s = TFInstallSettings::FromText(QString());
    s.SetValue("Server", "Host", env.DbHost());
    // Port 0 stands for the test server's own port.
    s.SetValue("Server", "Port", QString::number(port ? port : env.DbPort()));
    s.SetValue("Server", "MetaDatabase", d.meta->Name());
    s.SetValue("Server", "MetaUser", d.metaUser);
    s.SetValue("Security", "MetaPassword", d.metaPassword);
    // Fixed, unlike the generated passwords, so a hash made with it is the same in each run.
    s.SetValue("Security", "PasswordSalt", "test-salt-0123456789-0123456789-01234");
    // The test sshd's key, so the file store accepts that key only.
    s.SetValue("SFTP", "HostKey", env.SftpHostKey());
    return s;
}

// The table text is pasted in as it is, so a derived table with an alias works too. An empty where
// counts all rows.
int Count(const QString& table, const QString& where) {
    const db::Result r = RootQuery(QStringLiteral("select count(*) from ") + table +
                                   (where.isEmpty() ? QString() : QStringLiteral(" where ") + where));
    return r.rows.value(0).value(0).toInt();
}

QString CustomerValue(const QString& sql) { return RootQuery(sql).rows.value(0).value(0).toString(); }

// Polls the server's process list over the root link. It returns in the same way when the
// statement was seen, when Done was set and when time ran out, so a caller that needs to know
// which must check for itself.
void AwaitStatement(const QString& Start, const std::atomic<bool>& Done) {
    QString like = Start;
    // Quotes are doubled because the text lands inside a literal. A % or _ in Start is left alone
    // and acts as a LIKE wildcard.
    like.replace(u'\'', QStringLiteral("''"));
    // 1000 rounds of 5 ms make the five seconds, with the time of the queries on top.
    for (int i = 0; i < 1000 && !Done; ++i) {
        if (CustomerValue("select count(*) from information_schema.processlist where db = database() and info like '" + like +
                          "%'")
                .toInt() > 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void CoreDbTest::SetUp() {
    UiTest::SetUp();
    dir_ = std::make_unique<QTemporaryDir>();
    work_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    ASSERT_TRUE(work_->isValid());
    previousDir_ = QDir::currentPath();
    // An unset and an empty variable both read as empty here; TearDown unsets it in either case.
    previousInstall_ = qgetenv("ORVAT_INSTALL_DIR");
    // Started from a folder that is not the installation's: every installation file must still
    // be found (and written) in the installation folder.
    ASSERT_TRUE(QDir::setCurrent(work_->path()));
    qputenv("ORVAT_INSTALL_DIR", dir_->path().toUtf8());
    messages = std::make_unique<ui::ScriptedMessages>();
    // These three need no installation files. FData and FMetaData do, so they wait for Start.
    FMess = new TFMess;
    FUser = new TFUser;
    FSettings = new TFSettings;
}

void CoreDbTest::TearDown() {
    // The windows the code under test made on first use.
    delete FGetText;
    // The pointer is global and outlives the test: left dangling, it would look like an existing
    // window to the next one. Deleting a null pointer does nothing, so windows that were not
    // opened need no check.
    FGetText = nullptr;
    delete FEditDoc;
    FEditDoc = nullptr;
    delete FClientPortaal;
    FClientPortaal = nullptr;
    delete FSFTPSync;
    FSFTPSync = nullptr;
    delete FObj_WMO;
    FObj_WMO = nullptr;
    delete FEditEval;
    FEditEval = nullptr;
    delete FEditIncident;
    FEditIncident = nullptr;
    // The notes module the code under test makes when it first writes a notification holds
    // queries on this data module: it goes with it, so the next case makes its own.
    delete FNotes;
    FNotes = nullptr;
    // The data modules go after the windows and notes that use them, then the instances of SetUp
    // in reverse order.
    delete FMetaData;
    FMetaData = nullptr;
    delete FData;
    FData = nullptr;
    delete FSettings;
    FSettings = nullptr;
    delete FUser;
    FUser = nullptr;
    delete FMess;
    FMess = nullptr;
    messages.reset();
    if (previousInstall_.isEmpty()) qunsetenv("ORVAT_INSTALL_DIR");
    else qputenv("ORVAT_INSTALL_DIR", previousInstall_);
    // Must come before work_ is reset: that removes the folder, which some platforms refuse while
    // it is the current directory.
    QDir::setCurrent(previousDir_);
    dir_.reset();
    work_.reset();
    UiTest::TearDown();
}

// A failed ASSERT leaves just this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
// as well.
void CoreDbTest::Start(const TFInstallSettings& install) {
    const TestEnv& env = TestEnv::Get();
    QDir().mkpath(InstallPath("certificates"));
    // QFile::copy does not overwrite, so a file already there would make the copies below fail.
    QFile::remove(TFData::CaFile());
    QFile::remove(TFData::CertFile());
    QFile::remove(TFData::KeyFile());
    ASSERT_TRUE(QFile::copy(env.DbCa(), TFData::CaFile()));
    ASSERT_TRUE(QFile::copy(env.DbClientCert(), TFData::CertFile()));
    ASSERT_TRUE(QFile::copy(env.DbClientKey(), TFData::KeyFile()));
    // The program reads its settings from the file beside it, as installed.
    QFile ini(TFInstallSettings::FileName());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QString text;
    // The data modules get what is read back from the file, not the install argument. A setting
    // missing from this list therefore never reaches them, even when TestInstall sets it.
    const QList<QPair<QString, QStringList>> keys{
        {"Server", {"Host", "Port", "MetaDatabase", "MetaUser"}},
        {"Security", {"MetaPassword", "PasswordSalt"}},
        {"SFTP", {"HostKey"}}};
    for (const auto& [section, names] : keys) {
        text += "[" + section + "]\n";
        for (const QString& key : names) text += key + "=" + install.Value(section, key) + "\n";
    }
    ini.write(text.toUtf8());
    ini.close();
    const TFInstallSettings loaded = TFInstallSettings::Load();
    ASSERT_TRUE(loaded.Loaded());
    // The database is shared by the tests of this binary, so earlier log rows would spoil LogRows.
    // Cleared before the modules are made, so anything they log from then on is kept.
    CustomerExec("delete from syslog");
    FData = new TFData(loaded);
    FMetaData = new TFMetaData(loaded);
    // The client delete asks the subsystems' owners of client data; core reaches the documents,
    // the message readers the indications and the hours pages the indications and the support
    // plans through their hooks, as in the program.
    RegisterClientDataOwners();
    RegisterDocumentsHooks();
    RegisterIndicationHooks();
    RegisterSupportPlanHooks();
}

std::unique_ptr<TFData> CoreDbTest::SecondWorkstation() const {
    const TestEnv& env = TestEnv::Get();
    // Reads the file Start wrote, so Start must have run; host and port alone are replaced.
    TFInstallSettings install = TFInstallSettings::Load();
    install.SetValue("Server", "Host", env.DbSecondHost());
    install.SetValue("Server", "Port", QString::number(env.DbSecondPort()));
    auto station = std::make_unique<TFData>(install);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. The
    // caller gets the station even when the connection failed.
    EXPECT_TRUE(station->DataConnect(env.DbSecondHost())) << "the second workstation could not connect";
    return station;
}

QString CoreDbTest::InstallPath(const QString& name) const { return QDir(dir_->path()).filePath(name); }

QString CoreDbTest::WorkPath(const QString& name) const { return QDir(work_->path()).filePath(name); }

void CoreDbTest::WriteAccountFile(const QString& account, const QString& user) {
    QDir().mkpath(InstallPath("certificates"));
    QFile f(TFMetaData::AccountFileName());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Two lines, account then user; without a user the second line is empty.
    f.write((account + "\n" + user + "\n").toUtf8());
}

void CoreDbTest::Connect(const QString& account) {
    WriteAccountFile(account);
    // Needs the FData that Start makes. On failure the texts of the scripted message box are
    // printed as the reason.
    ASSERT_TRUE(FData->DataConnect(Host())) << messages->Texts().join(" / ").toStdString();
}

QString CoreDbTest::ReadTextFile(const QString& name) const {
    QFile f(name);
    // A file that cannot be opened gives the same empty text as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QStringList CoreDbTest::LogRows() const {
    QStringList rows;
    // Ordered by key, so tests can rely on the position of a row.
    const db::Result r = RootQuery("select Cat, Mess from syslog order by Ident");
    for (const auto& row : r.rows) rows << row[0].toString() + "|" + row[1].toString();
    return rows;
}

bool CoreDbTest::Logged(const QString& start) const {
    const QStringList rows = LogRows();
    // The start includes the category, as in "4|<TFData.SetSQL>", so the varying rest of a message
    // need not be known.
    return std::any_of(rows.begin(), rows.end(), [&start](const QString& row) { return row.startsWith(start); });
}

}  // namespace coretest
