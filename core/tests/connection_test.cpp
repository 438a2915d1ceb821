// Tests of the connection sequence: central account registry, customer database, administrator's pick, read-only login.
#include "core/data/app_info.h"
#include "core/data/get_text.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/tests/link_proxy.h"
#include "platform/sys/online.h"
#include "platform/ui/modal_driver.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using coretest::CoreDbTest;
using coretest::Databases;
using ui::MessageKind;

// Shared prefix for a registry failure: the test appends the host, and in the message box also ":
// " and the server's reason.
const QString kMetaFailure =
    QStringLiteral("Er is een fout opgetreden bij de internet-verbinding met de database-server: ");
const QString kConnectFailure = QStringLiteral("Er is een fout opgetreden bij de verbinding met de database-server: ");
// The box text starts with "ERROR: ", while the log line checked for the same event carries the
// sentence without that prefix.
const QString kNoAccount = QStringLiteral("ERROR: Geen geldig orvat-account gevonden.");

// A loopback port on which nothing listens.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialising leaves sin_port at 0, which makes bind let the kernel choose a free port;
    // getsockname then overwrites the structure with the port chosen.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // getsockname reads this as the size of the buffer and writes back the size used, so it must
    // be set before the call.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    // The structure keeps the port after the socket is closed. It is in network byte order, so it
    // has to be converted before use as a plain number.
    return ntohs(a.sin_port);
}

// Runs on the shared FData->Query, so any result that query held is replaced. A failed statement
// gives an empty string, which makes a comparison with a real name fail instead of reading a field
// that is not there.
QString SelectOne(const QString& sql) {
    if (!FData->SetSQL(*FData->Query, sql)) return {};
    return FData->Query->Fields(0).AsString();
}

// Adds nothing to the fixture; it exists to give these tests their own suite name.
class ConnectionTest : public CoreDbTest {};

// The account database and the customer database are on one server: the sequence makes one TLS
// link and logs it in again for the customer's database.
TEST_F(ConnectionTest, TheAccountAndTheCustomerDatabaseShareOneLink) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    const Databases& d = Databases::Get();
    // Sits between the program and the real database port and counts the links made through it, so
    // a second connection would show up as a count of 2.
    dbtest::LinkProxy proxy(testsupport::TestEnv::Get().DbPort());
    ASSERT_GT(proxy.Port(), 0);
    // A fatal assertion inside a helper returns from that helper only; this macro is what also
    // ends the test. Passing the proxy's port sends the program's traffic through the proxy.
    ASSERT_NO_FATAL_FAILURE(Start(coretest::TestInstall(proxy.Port())));
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));
    EXPECT_EQ(proxy.Accepted(), 1);
    EXPECT_EQ(SelectOne("select database()"), d.customer->Name());
    // current_user() has the form user@host, so the part before the first '@' is the login name:
    // 'klant'@'%' would give klant.
    EXPECT_EQ(SelectOne("select substring_index(current_user(), '@', 1)"), d.user);
    // With only one accepted link and the customer database answering on it, the registry's
    // connection must have given its link up rather than stayed open beside it.
    EXPECT_FALSE(FMetaData->MetaConnection.IsOpen());
    EXPECT_EQ(FMetaData->AccountRef(), "acme");
    EXPECT_TRUE(messages->Shown().isEmpty());
}

TEST_F(ConnectionTest, OpensTheCustomerDatabaseOfTheAccount) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    const Databases& d = Databases::Get();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));

    EXPECT_EQ(SelectOne("select database()"), d.customer->Name());
    EXPECT_EQ(FData->DBConnection.ConnectionDefName(), "DataConnect1");
    EXPECT_EQ(FData->AccountDocFolder(), "accounts/acme/documents/");
    // Parsed back into named values, so the checks do not depend on the order of the parameters in
    // the string.
    const db::ConnectionParams p = db::ConnectionParams::FromText(FData->GetConnectStr());
    EXPECT_EQ(p.Value("Database"), d.customer->Name());
    EXPECT_EQ(p.Value("User_Name"), d.user);
    EXPECT_EQ(p.Value("Password"), d.password);
    // The installation's own certificates, whatever folder the program was started from.
    EXPECT_EQ(p.Value("SSL_ca"), InstallPath("certificates/ca-cert-orvat.pem"));
    EXPECT_EQ(p.Value("SSL_cert"), InstallPath("certificates/client-cert-orvat.pem"));
    EXPECT_EQ(p.Value("SSL_key"), InstallPath("certificates/client-key-orvat.pem"));
    EXPECT_EQ(p.Value("UseSSL"), "True");
    EXPECT_EQ(p.Value("ReadTimeout"), "0");

    // The registry is offline again and keeps what it read.
    EXPECT_FALSE(FMetaData->MetaConnection.IsOpen());
    EXPECT_FALSE(FMetaData->IsAdminAccount());
    EXPECT_EQ(FMetaData->AccountRef(), "acme");
    EXPECT_EQ(FMetaData->FtpDir(), "root");
    FSettings->FirstInit(Host());
    EXPECT_EQ(FMetaData->FtpHost(), Host()) << "an empty FtpHost falls back to the start-up host";
    EXPECT_TRUE(messages->Shown().isEmpty());

    // Offline, the workstation is not connected even though the link is open.
    sys::SetOnlineOverride(false);
    EXPECT_FALSE(FData->IsConnected());
    EXPECT_TRUE(FData->DBConnection.IsOpen());
    sys::SetOnlineOverride(true);
    EXPECT_TRUE(FData->IsConnected());
    // The override lives outside the fixture's objects, so it is lifted here to keep later tests
    // from running with a forced state.
    sys::SetOnlineOverride(std::nullopt);
}

TEST_F(ConnectionTest, AnnouncementsUpToTheRunningVersionNewestFirst) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    const int major = orvat::ProgramMajor(), minor = orvat::ProgramMinor(), rel = orvat::ProgramRelease();
    // With a running version of 5.2.3 the rows are 5.2.3 (shown), 5.2.4 (too new), 4.9.9 (shown,
    // since the lower major outweighs the higher minor and release) and 4.0.0 (old enough but
    // inactive). They are inserted before the program connects, and the leading delete clears
    // leftovers of an earlier run.
    Databases::Get().meta->Exec(
        QString("delete from messages;"
                "insert into messages (Ident, Active, Major, Minor, Rel, datum, Titel) values "
                "(1, 1, %1, %2, %3, '2024-01-01', 'deze versie'), (2, 1, %1, %2, %4, '2024-02-01', 'nieuwer'),"
                "(3, 1, %5, 9, 9, '2024-03-01', 'ouder'), (4, 0, %5, 0, 0, '2024-04-01', 'uit');")
            .arg(major).arg(minor).arg(rel).arg(rel + 1).arg(major - 1));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));
    QStringList titles;
    db::Query& q = *FMetaData->QMessage;
    for (q.First(); !q.Eof(); q.Next()) titles << q.FieldByName("Titel").AsString();
    // The older version has the later date, 1 March against 1 January, so sorting by version
    // number would give the opposite order.
    EXPECT_EQ(titles, (QStringList{"ouder", "deze versie"}));
    // The registry database is shared between tests, so the rows must not stay behind.
    Databases::Get().meta->Exec("delete from messages");
}

TEST_F(ConnectionTest, FirstStartAsksForTheAccountAndKeepsIt) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_FALSE(QFile::exists(TFMetaData::AccountFileName()));
    // The handler has to be in place before DataConnect, because the modal prompt holds that call
    // until something clicks a button.
    ui::ModalDriver driver;
    driver.ExpectForm<TFGetText>([](TFGetText& f) {
        EXPECT_EQ(f.LDescr->text(), "Account:");
        EXPECT_EQ(f.EText->text(), "");
        ui::drive::Type(f.EText, "acme");
        ui::drive::Click(f.BOK);
    });
    EXPECT_TRUE(FData->DataConnect(Host()));
    // The reference is on the first line; the second line, which can hold a name as in
    // CreateAccountFile("acme", "JanV"), is still empty.
    EXPECT_EQ(ReadTextFile(InstallPath("certificates/account.dat")), "acme\n\n");
    EXPECT_TRUE(FData->DBConnection.IsOpen());
}

TEST_F(ConnectionTest, StartedFromAnotherFolderItUsesOnlyTheInstallationFolder) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Start());
    // Certificates of another installation in the working folder must not be the ones used.
    QDir().mkpath(WorkPath("certificates"));
    for (const char* name : {"ca-cert-orvat.pem", "client-cert-orvat.pem", "client-key-orvat.pem"}) {
        QFile f(WorkPath(QStringLiteral("certificates/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Unusable as PEM, so a connection that picked up these files could not set up TLS and
        // Connect would fail.
        f.write("not a certificate");
    }
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));
    // This call and the log call below make the program write both of its files, so a path
    // relative to the working folder would be noticed.
    FMetaData->CreateAccountFile("acme", "JanV");
    FData->SysLogFile(2, "regel");
    EXPECT_TRUE(ReadTextFile(InstallPath("certificates/account.dat")).startsWith("acme\nJanV"));
    EXPECT_TRUE(ReadTextFile(InstallPath("orvat_log.txt")).contains("| Cat: 2 | regel"));
    // Nothing was added to the working folder.
    EXPECT_EQ(QDir(WorkPath("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"certificates"});
    // Still just the three files planted above: an account.dat written to the wrong place would
    // make it four.
    EXPECT_EQ(QDir(WorkPath("certificates")).entryList(QDir::Files).size(), 3);
}

TEST_F(ConnectionTest, AnAccountThatIsNotThereStopsTheStart) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    // One row for each way to end up without a valid account. In the "file" case the typed member
    // is the text written to the account file, not input for the prompt.
    struct Case {
        const char* name;
        bool file;        // the account file holds the reference
        const char* typed;  // else typed into the prompt; nullptr cancels it
    };
    for (const Case& c : {Case{"file", true, "onbekend"}, Case{"typed", false, "onbekend"}, Case{"cancelled", false, nullptr}}) {
        SCOPED_TRACE(c.name);
        // Each pass must start clean. The file left by the first case would suppress the prompt in
        // the next, and an old log would already contain the line looked for below.
        QFile::remove(TFMetaData::AccountFileName());
        QFile::remove(TFData::LogFileName());
        ASSERT_NO_FATAL_FAILURE(Start());
        ui::ModalDriver driver;
        if (c.file) {
            WriteAccountFile(c.typed);
        } else {
            const char* typed = c.typed;
            driver.ExpectForm<TFGetText>([typed](TFGetText& f) {
                if (typed) {
                    ui::drive::Type(f.EText, typed);
                    ui::drive::Click(f.BOK);
                } else {
                    ui::drive::Click(f.BNOK);
                }
            });
        }
        messages->Expect(MessageKind::Error, kNoAccount, ui::mrOk);
        EXPECT_FALSE(FData->DataConnect(Host()));
        EXPECT_FALSE(FData->DBConnection.IsOpen());
        // A reference that names no account is not kept: the next start asks again.
        EXPECT_EQ(QFile::exists(TFMetaData::AccountFileName()), c.file);
        // Before the first settings load the line goes to the local file.
        EXPECT_TRUE(ReadTextFile(TFData::LogFileName())
                        .contains(" | Cat: 2 | <TFMetaData.ConnectMeta>: Geen geldig orvat-account gevonden.\n"));
        // Start runs again in the next pass, so the objects are released here and the globals set
        // to null, leaving no pointer to a deleted object.
        delete FMetaData;
        FMetaData = nullptr;
        delete FData;
        FData = nullptr;
    }
}

TEST_F(ConnectionTest, AnUnreachableServerIsReportedWithItsHost) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Start(coretest::TestInstall(ClosedPort())));
    WriteAccountFile("acme");
    // The end of the text is the server's reason, which the test cannot know beforehand, so any
    // box is answered and its text is inspected afterwards.
    messages->AnswerAll(ui::mrOk);
    EXPECT_FALSE(FData->DataConnect(Host()));
    // Fatal on purpose: first() on an empty list is not allowed.
    ASSERT_EQ(messages->Shown().size(), 1);
    const ui::ShownMessage& shown = messages->Shown().first();
    EXPECT_EQ(shown.kind, MessageKind::Error);
    EXPECT_TRUE(shown.text.startsWith(kMetaFailure + Host() + ": ")) << shown.text.toStdString();
    EXPECT_GT(shown.text.size(), (kMetaFailure + Host() + ": ").size()) << "the server's reason follows";

    const QString log = ReadTextFile(TFData::LogFileName());
    // The newline straight after the host shows that this line leaves out the reason; the details
    // are expected under category 4.
    EXPECT_TRUE(log.contains(" | Cat: 1 | <TFMetaData.ConnectMeta>: " + kMetaFailure + Host() + "\n")) << log.toStdString();
    EXPECT_TRUE(log.contains(" | Cat: 4 | <TFMetaData.ConnectMeta>: ")) << log.toStdString();
    EXPECT_FALSE(log.contains(Databases::Get().metaPassword));
    EXPECT_FALSE(shown.text.contains(Databases::Get().metaPassword));
}

TEST_F(ConnectionTest, ARefusedCustomerDatabaseIsReportedWithTheHost) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Start());
    // The registry does know this account, so the sequence gets past ConnectMeta and fails at the
    // customer login, which is why the log names TFData.DataConnect.
    WriteAccountFile("kapot");
    messages->Expect(MessageKind::Error, kConnectFailure + Host(), ui::mrOk);
    EXPECT_FALSE(FData->DataConnect(Host()));
    EXPECT_FALSE(FData->DBConnection.IsOpen());
    const QString log = ReadTextFile(TFData::LogFileName());
    EXPECT_TRUE(log.contains(" | Cat: 1 | <TFData.DataConnect>: " + kConnectFailure + Host() + "\n")) << log.toStdString();
    EXPECT_TRUE(log.contains(" | Cat: 4 | <TFData.DataConnect>: ")) << log.toStdString();
    EXPECT_FALSE(log.contains("wrong-password"));
}

TEST_F(ConnectionTest, AnAdministratorPicksAnotherCustomerDatabase) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    const Databases& d = Databases::Get();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("beheer"));
    ASSERT_TRUE(FMetaData->IsAdminAccount());

    // Every account, by database name, the own row current.
    db::Query& accounts = *FMetaData->QAccount;
    // The references used in these tests: acme, beheer, kapot and other.
    EXPECT_EQ(accounts.RecordCount(), 4);
    EXPECT_EQ(FMetaData->AccountRef(), "beheer");
    QStringList names;
    // The loop below moves the cursor of the program's own query, so the position is saved and
    // restored to leave the administrator's row current.
    const int own = accounts.RecNo();
    for (accounts.First(); !accounts.Eof(); accounts.Next()) names << accounts.FieldByName("DBNaam").AsString();
    accounts.SetRecNo(own);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);

    // Moving the cursor is the pick itself: ConnectAdmin takes no argument and connects to the
    // account in the current row.
    ASSERT_TRUE(accounts.Locate("AccountRef", "other"));
    FData->ConnectAdmin();
    EXPECT_TRUE(messages->Shown().isEmpty());
    EXPECT_EQ(SelectOne("select database()"), d.customer2->Name());
    EXPECT_EQ(FData->DBConnection.ConnectionDefName(), "AdminConnect1");
    EXPECT_EQ(FData->AccountDocFolder(), "accounts/other/documents/");
    const db::ConnectionParams p = db::ConnectionParams::FromText(FData->GetConnectStr());
    EXPECT_EQ(p.Value("Database"), d.customer2->Name());
    EXPECT_EQ(p.Value("User_Name"), d.user2);
    EXPECT_EQ(p.Value("Password"), d.password2);

    // The same row is still current; only the number in the definition name goes up, from
    // AdminConnect1 to AdminConnect2.
    FData->ConnectAdmin();
    EXPECT_EQ(FData->DBConnection.ConnectionDefName(), "AdminConnect2");
    // A fresh connection sequence numbers from the start again.
    ASSERT_TRUE(FData->DataConnect(Host()));
    EXPECT_EQ(FData->DBConnection.ConnectionDefName(), "DataConnect1");
    // The earlier pick of "other" does not survive: the sequence goes back to the administrator's
    // own row, which points to the same database as acme.
    EXPECT_EQ(SelectOne("select database()"), d.customer->Name());
}

TEST_F(ConnectionTest, AReadOnlyUserReconnectsAndItsRefusedWritesFailQuietly) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    const Databases& d = Databases::Get();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));
    // With the settings loaded, log lines are no longer kept local merely because it is too early,
    // so the local line checked at the end comes from the refused write.
    FSettings->FirstInit(Host());
    FUser->UserData.ReadOnly = true;
    FData->ConnectReadOnly();
    EXPECT_EQ(FData->DBConnection.ConnectionDefName(), "ROConnect");
    // The read-only login is the customer's user name with _RO added; the '@' in the comparison
    // makes sure the name ends there.
    EXPECT_TRUE(SelectOne("select current_user()").startsWith(d.user + "_RO@"));
    // The background run keeps the read-write login.
    EXPECT_EQ(db::ConnectionParams::FromText(FData->GetConnectStr()).Value("User_Name"), d.user);

    // Counted before and after, so the test proves that no row was added and does not rely on the
    // return value alone.
    const int before = coretest::Count("clienten");
    EXPECT_FALSE(FData->WriteQuery("insert into clienten (AchterNaam) values (:Naam)", {{"Naam", "Jansen"}}));
    EXPECT_EQ(coretest::Count("clienten"), before);
    EXPECT_TRUE(messages->Shown().isEmpty()) << "no box for a read-only user";
    // Reading still works; the log of the refused write went to the local file, as the server
    // takes no log row from this user either.
    EXPECT_TRUE(FData->SetSQL(*FData->Query, "select count(*) from clienten"));
    EXPECT_TRUE(LogRows().isEmpty());
    EXPECT_TRUE(ReadTextFile(TFData::LogFileName()).contains("| Cat: 4 | <TFData.ExecSQL>: insert into clienten"));
}

}  // namespace
