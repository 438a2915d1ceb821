// Tests of the client-portal data model against MariaDB and the loopback sshd: a client with its
// own account and two other persons' accounts, one of which also serves a second client.
#include "core/data/sftp_unit.h"
#include "core/tests/core_db_fixture.h"
#include "documents/portal/client_portaal.h"
#include "documents/portal/edit_cp_account.h"
#include "documents/portal/edit_portaal_afs.h"
#include "documents/portal/edit_portaal_taken.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>


namespace {

using coretest::CoreDbTest;
using coretest::Count;
using coretest::CustomerValue;
using testsupport::Env;
using testsupport::MakeServerFolder;

constexpr int ClientPortaalTestC = 901;  // the client whose portal is ended
constexpr int D = 902;  // a second client, served by account 12 too
constexpr int ClientPortaalTestE = 903;  // a client without any account

// Accounts: 11 own of C (inactive), 12 and 13 other persons with access to C (12 active, also
// reaching D), 14 own of D.
// Items: appointments 701 (C, seen by 11 and 12), 702 (C, only 13), 703 (D, 12); tasks 801 (C,
// only 12), 802 (C, 12 and 13), 803 (D, 12). Documents: 5001 dossier document of C shared with
// 11 and 12; uploads 5002 and 5003 by 12 and 5004 by 11 in C's portal, 5005 by 12 in D's; 5006
// an upload of 13 already taken into C's dossier (its stale upload share left behind).
const char* const kClientPortaalTestFixture =
    "insert into clienten (Ident, AchterNaam, Active) values (901, 'C', 1), (902, 'D', 1), (903, 'E', 1);"
    "insert into cp_accounts (Ident, Client_Id, Naam, EMail, Active) values (11, 901, '', 'c@x.nl', 0), "
    "(12, 0, 'Oom', 'oom@x.nl', 1), (13, 0, 'Tante', 'tante@x.nl', 0), (14, 902, '', 'd@x.nl', 1);"
    "insert into cp_toegang (Account_Id, Client_Id) values (12, 901), (13, 901), (12, 902);"
    "insert into portaal_afs (Ident, Client_Id, Oms) values (701, 901, 'a'), (702, 901, 'b'), (703, 902, 'c');"
    "insert into portaal_taken (Ident, Client_Id, Oms) values (801, 901, 'a'), (802, 901, 'b'), (803, 902, 'c');"
    "insert into documenten (Ident, Client_Id, Source, Bestand) values (5001, 901, 0, 'Cl_901_Doc_0_0_5001.pdf'), "
    "(5002, 901, 10, 'Cl_901_Doc_0_0_5002.jpg'), (5003, 901, 10, 'Cl_901_Doc_0_0_5003.jpg'), "
    "(5004, 901, 10, 'Cl_901_Doc_0_0_5004.pdf'), (5005, 902, 10, 'Cl_902_Doc_0_0_5005.pdf'), "
    "(5006, 901, 0, 'Cl_901_Doc_0_0_5006.pdf');"
    "insert into cp_rechten (Item, Client_Id, Account_Id, Item_Id) values "
    "(0, 901, 11, 5001), (0, 901, 12, 5001), "
    "(3, 901, 12, 5002), (3, 901, 12, 5003), (3, 901, 11, 5004), (3, 902, 12, 5005), (3, 901, 13, 5006), "
    "(1, 901, 11, 701), (1, 901, 12, 701), (1, 901, 13, 702), (1, 902, 12, 703), "
    "(2, 901, 12, 801), (2, 901, 12, 802), (2, 901, 13, 802), (2, 902, 12, 803);";

const char* const kFiles[] = {"Cl_901_Doc_0_0_5001.pdf", "Cl_901_Doc_0_0_5002.jpg", "Cl_901_Doc_0_0_5003.jpg",
                              "Cl_901_Doc_0_0_5004.pdf", "Cl_902_Doc_0_0_5005.pdf", "Cl_901_Doc_0_0_5006.pdf"};

class ClientPortaalTest : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_TRUE(keys_.isValid());
        scratch_ = QString("portal-%1-%2").arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate(), 0, 16);
        for (const QString& dir : {QString(), QString("/accounts"), QString("/accounts/acme"),
                                  QString("/accounts/acme/documents")})
            ASSERT_NO_FATAL_FAILURE(MakeServerFolder(scratch_ + dir));
        server_ = {Env("ORVAT_SFTP_HOST"), Env("ORVAT_SFTP_PORT").toInt(), Env("ORVAT_SFTP_USER"),
                   Env("ORVAT_SFTP_PASSWORD"), scratch_ + "/", testsupport::TestEnv::Get().SftpHostKey()};
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        ASSERT_EQ(FData->AccountDocFolder(), "accounts/acme/documents/");
        FSFtpUnit = new TFSFtpUnit;
        FSFtpUnit->ServerSource = [this] { return server_; };
        FSFtpUnit->KeyFolderOverride = keys_.path();
        FSFtpUnit->ReconnectPauseMs = 0;
        // Deleting files on the server takes right 40.
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, "select 40 as Rechten_Id");
        ASSERT_TRUE(FUser->IsBevoegd(40));
        FClientPortaal = new TFClientPortaal;

        QString sql = "DROP TRIGGER IF EXISTS portal_refuses_delete;";
        for (const char* t : {"clienten", "cp_accounts", "cp_toegang", "cp_rechten", "portaal_afs", "portaal_taken",
                              "documenten", "syslog"})
            sql += QString("delete from %1;").arg(t);
        CustomerExec(sql + kClientPortaalTestFixture);
        for (const char* f : kFiles) ASSERT_NO_FATAL_FAILURE(testsupport::WriteFile(OnDisk(f), f));
    }
    void TearDown() override {
        delete FClientPortaal;
        FClientPortaal = nullptr;
        delete FEditCpAccount;
        FEditCpAccount = nullptr;
        delete FEditPortaalAfs;
        FEditPortaalAfs = nullptr;
        delete FEditPortaalTaken;
        FEditPortaalTaken = nullptr;
        delete FSFtpUnit;
        FSFtpUnit = nullptr;
        if (!scratch_.isEmpty()) QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        CoreDbTest::TearDown();
    }

    QString OnDisk(const QString& name) const {
        return Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents/" + name;
    }
    // The server files still there, by document number.
    QStringList FilesLeft() const {
        QStringList left;
        for (const char* f : kFiles)
            if (QFileInfo::exists(OnDisk(f))) left << QString(f).mid(15, 4);
        return left;
    }
    // The keys of a table's rows ("" when none).
    static QString Keys(const QString& table, const QString& where = "1") {
        return CustomerValue(
            QString("select group_concat(Ident order by Ident separator ',') from %1 where %2").arg(table, where));
    }
    // The shares as "kind:client:account:item", in a fixed order.
    static QString Shares(const QString& where = "1") {
        return CustomerValue(QString("select group_concat(concat_ws(':', Item, Client_Id, Account_Id, Item_Id) "
                                     "order by Item, Client_Id, Account_Id, Item_Id separator ' ') from cp_rechten "
                                     "where %1")
                                 .arg(where));
    }
    // Everything of the portal tables, for comparing before and after.
    static QString Snapshot() {
        QString all;
        for (const char* t : {"cp_accounts", "portaal_afs", "portaal_taken", "documenten"}) all += Keys(t) + "|";
        all += CustomerValue("select group_concat(concat_ws(':', Account_Id, Client_Id) order by Ident) from cp_toegang");
        return all + "|" + Shares();
    }

    TFSFtpUnit::Server server_;
    QString scratch_;
    QTemporaryDir keys_;
};

TEST_F(ClientPortaalTest, PortaalActiveCountsActiveOwnAndLinkedAccounts) {
    struct Case {
        const char* setup;
        int client;
        bool active;
    } cases[] = {
        {"", ClientPortaalTestE, false},                                               // no accounts at all
        {"", ClientPortaalTestC, true},                                                // own inactive, linked 12 active
        {"update cp_accounts set Active=0 where Ident=12", ClientPortaalTestC, false}, // nobody active
        {"update cp_accounts set Active=1 where Ident=11", ClientPortaalTestC, true},  // the own account alone
        {"update cp_accounts set Active=0 where Ident=11", D, true},  // D's own account
        {"update cp_accounts set Active=0 where Ident=14", D, false},
        {"update cp_accounts set Active=1 where Ident=13", ClientPortaalTestC, true},  // a second linked account
    };
    for (const Case& c : cases) {
        if (*c.setup) CustomerExec(c.setup);
        EXPECT_EQ(FClientPortaal->PortaalActive(c.client), c.active) << c.setup << " client " << c.client;
    }
}

TEST_F(ClientPortaalTest, StopPortaalEndsTheClientsPortalAndNothingElse) {
    EXPECT_TRUE(FClientPortaal->StopPortaal(ClientPortaalTestC));

    // The own account goes; the other persons' accounts stay, with their access to D only.
    EXPECT_EQ(Keys("cp_accounts"), "12,13,14");
    EXPECT_EQ(CustomerValue("select group_concat(concat_ws(':', Account_Id, Client_Id)) from cp_toegang"), "12:902");
    // No share is left in C's portal, D's are untouched.
    EXPECT_EQ(Shares(), "1:902:12:703 2:902:12:803 3:902:12:5005");
    // Every pending upload of C's accounts is gone for good, row and file, also two of one account;
    // the dossier documents stay with their files.
    EXPECT_EQ(Keys("documenten"), "5001,5005,5006");
    EXPECT_EQ(FilesLeft(), QStringList({"5001", "5005", "5006"}));
    // Appointments and tasks of C went with their last share.
    EXPECT_EQ(Keys("portaal_afs"), "703");
    EXPECT_EQ(Keys("portaal_taken"), "803");
    EXPECT_FALSE(FClientPortaal->PortaalActive(ClientPortaalTestC));
    EXPECT_TRUE(FClientPortaal->PortaalActive(D));
    EXPECT_TRUE(messages->Shown().isEmpty());

    // A second run finds nothing to end.
    const QString after = Snapshot();
    EXPECT_TRUE(FClientPortaal->StopPortaal(ClientPortaalTestC));
    EXPECT_EQ(Snapshot(), after);
}

// An archived client whose own account is already gone must not stay reachable by others.
TEST_F(ClientPortaalTest, StopPortaalWithoutOwnAccountEndsTheOthersAccess) {
    CustomerExec("update clienten set Active=0 where Ident=901; delete from cp_accounts where Ident=11;"
                 "delete from cp_rechten where Account_Id=11; delete from documenten where Ident=5004");
    ASSERT_TRUE(FClientPortaal->PortaalActive(ClientPortaalTestC));
    ASSERT_EQ(FClientPortaal->OwnAccount(ClientPortaalTestC), 0);

    EXPECT_TRUE(FClientPortaal->StopPortaal(ClientPortaalTestC));
    EXPECT_FALSE(FClientPortaal->PortaalActive(ClientPortaalTestC));
    EXPECT_EQ(Keys("cp_accounts"), "12,13,14");
    EXPECT_EQ(Keys("cp_toegang", "Client_Id=901"), "");
    EXPECT_EQ(Shares("Client_Id=901"), "");
    EXPECT_EQ(Keys("documenten"), "5001,5005,5006");
    EXPECT_EQ(FilesLeft(), QStringList({"5001", "5004", "5005", "5006"}));  // 5004's row was removed by hand
    EXPECT_EQ(Keys("portaal_afs"), "703");
    EXPECT_EQ(Keys("portaal_taken"), "803");
}

TEST_F(ClientPortaalTest, ClientIdZeroNeverMeansTheOtherPersonsAccounts) {
    const QString before = Snapshot();
    EXPECT_FALSE(FClientPortaal->StopPortaal(0));
    EXPECT_EQ(FClientPortaal->OwnAccount(0), 0);
    EXPECT_FALSE(FClientPortaal->PortaalActive(0));
    EXPECT_EQ(Snapshot(), before);
}

// A statement refused late in the change leaves rows and files as they were, for either removal.
TEST_F(ClientPortaalTest, AFailedStatementChangesNothing) {
    struct Case {
        const char* operation;  // as it names itself in the log
        const char* trigger;    // refuses the last statement of the operation
        std::function<bool()> run;
    } cases[] = {
        {"TFClientPortaal.StopPortaal",
         "BEFORE DELETE ON cp_toegang FOR EACH ROW BEGIN IF OLD.Client_Id = 901 THEN "
         "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'locked'; END IF; END",
         [] { return FClientPortaal->StopPortaal(ClientPortaalTestC); }},
        // Upload shares go earlier, with their documents; the account's other shares come last.
        {"TFEditCpAccount.Delete",
         "BEFORE DELETE ON cp_rechten FOR EACH ROW BEGIN IF OLD.Item <> 3 THEN "
         "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'locked'; END IF; END",
         [] { return FEditCpAccount->Delete(12); }},
    };
    FEditCpAccount = new TFEditCpAccount;
    messages->AnswerAll(ui::mrYes);
    for (const Case& c : cases) {
        CustomerExec(QString("CREATE TRIGGER portal_refuses_delete ") + c.trigger);
        const QString before = Snapshot();
        const QStringList filesBefore = FilesLeft();
        EXPECT_FALSE(c.run()) << c.operation;
        EXPECT_EQ(Snapshot(), before) << c.operation;
        EXPECT_EQ(FilesLeft(), filesBefore) << c.operation;
        const QStringList log = LogRows();
        EXPECT_TRUE(log.contains(QString("1|<%1>: Een opdracht is mislukt, er is niets gewijzigd.").arg(c.operation)))
            << log.join('\n').toStdString();
        // The refused statement itself is in the log too, not lost with the rollback.
        EXPECT_FALSE(log.filter("locked").isEmpty()) << log.join('\n').toStdString();
        CustomerExec("DROP TRIGGER portal_refuses_delete; delete from syslog");
    }
}

TEST_F(ClientPortaalTest, DeletingAnOtherPersonsAccount) {
    FEditCpAccount = new TFEditCpAccount;
    const QString before = Snapshot();
    // Refused without a question: no account, a client's own account, a missing one.
    EXPECT_FALSE(FEditCpAccount->Delete(0));
    EXPECT_FALSE(FEditCpAccount->Delete(11));
    EXPECT_FALSE(FEditCpAccount->Delete(99));
    EXPECT_TRUE(messages->Shown().isEmpty());
    messages->Expect(ui::MessageKind::Confirmation, "Account verwijderen?", ui::mrNo);
    EXPECT_FALSE(FEditCpAccount->Delete(12));
    EXPECT_EQ(Snapshot(), before);

    messages->Expect(ui::MessageKind::Confirmation, "Account verwijderen?", ui::mrYes);
    EXPECT_TRUE(FEditCpAccount->Delete(12));
    EXPECT_EQ(Keys("cp_accounts"), "11,13,14");
    EXPECT_EQ(CustomerValue("select group_concat(concat_ws(':', Account_Id, Client_Id)) from cp_toegang"), "13:901");
    EXPECT_EQ(Shares("Account_Id=12"), "");
    // What only 12 saw goes (703, 801, 803); what another account still sees stays (701, 802).
    EXPECT_EQ(Keys("portaal_afs"), "701,702");
    EXPECT_EQ(Keys("portaal_taken"), "802");
    // Its uploads go, rows and files, in both portals; the shared dossier document stays.
    EXPECT_EQ(Keys("documenten"), "5001,5004,5006");
    EXPECT_EQ(FilesLeft(), QStringList({"5001", "5004", "5006"}));
    EXPECT_EQ(Shares(), "0:901:11:5001 1:901:11:701 1:901:13:702 2:901:13:802 3:901:11:5004 3:901:13:5006");

    // A stale upload share never deletes a document that is in the dossier now.
    messages->Expect(ui::MessageKind::Confirmation, "Account verwijderen?", ui::mrYes);
    EXPECT_TRUE(FEditCpAccount->Delete(13));
    EXPECT_EQ(Keys("documenten"), "5001,5004,5006");
    EXPECT_EQ(Keys("portaal_afs"), "701");
    EXPECT_EQ(Keys("portaal_taken"), "");
}

TEST_F(ClientPortaalTest, DelCPDocRefRemovesDocumentAndUploadSharesOnly) {
    CustomerExec("insert into cp_rechten (Item, Client_Id, Account_Id, Item_Id) values (1, 901, 13, 5002), "
                 "(2, 902, 12, 5002), (0, 902, 14, 5002)");
    EXPECT_TRUE(FClientPortaal->DelCPDocRef(5002));
    EXPECT_EQ(Shares("Item_Id=5002"), "1:901:13:5002 2:902:12:5002");
    EXPECT_EQ(Shares("Item_Id=5003"), "3:901:12:5003");
}

// An appointment or a task stays while another account sees it; the last share takes it along.
TEST_F(ClientPortaalTest, RemovingSharesOfAppointmentsAndTasks) {
    FEditPortaalAfs = new TFEditPortaalAfs;
    FEditPortaalTaken = new TFEditPortaalTaken;
    struct Case {
        const char* table;
        int item;
        std::function<bool(db::Dataset&)> delRef;
    } cases[] = {
        {"portaal_afs", 701, [](db::Dataset& q) { return FEditPortaalAfs->DelRef(q); }},
        {"portaal_taken", 802, [](db::Dataset& q) { return FEditPortaalTaken->DelRef(q); }},
    };
    for (const Case& c : cases) {
        db::Query q;
        q.SetConnection(&FData->DBConnection);
        const QString sql = QString("select i.Ident, i.Client_Id, r.Account_Id from %1 i join cp_rechten r on "
                                    "r.Item_Id=i.Ident and r.Item in (1, 2) where i.Ident=:Id order by r.Account_Id")
                                .arg(c.table);
        ASSERT_TRUE(FData->SetSQL(q, sql, {{"Id", c.item}}));
        ASSERT_EQ(q.RecordCount(), 2) << c.table;
        EXPECT_TRUE(c.delRef(q));
        EXPECT_EQ(Keys(c.table, QString("Ident=%1").arg(c.item)), QString::number(c.item)) << c.table;
        q.Next();
        EXPECT_TRUE(c.delRef(q));
        EXPECT_EQ(Keys(c.table, QString("Ident=%1").arg(c.item)), "") << c.table;
        EXPECT_EQ(Shares(QString("Item in (1, 2) and Item_Id=%1").arg(c.item)), "");
        // An empty list has nothing to remove.
        FData->SetSQL(q, sql, {{"Id", c.item}});
        ASSERT_TRUE(q.Active() && q.IsEmpty());
        EXPECT_FALSE(c.delRef(q));
    }
    // Account 12 leaves D's portal: its only appointment and task there go.
    EXPECT_TRUE(FClientPortaal->DelAccountRefs(D, 12));
    EXPECT_EQ(Keys("portaal_afs"), "702");
    EXPECT_EQ(Keys("portaal_taken"), "801");
    EXPECT_EQ(Shares("Client_Id=902"), "");
    EXPECT_EQ(Keys("documenten", "Client_Id=902"), "");
    EXPECT_EQ(FilesLeft().filter("5005"), QStringList());
}

TEST_F(ClientPortaalTest, DeletingAnAppointmentOrTaskFromAllAccounts) {
    FEditPortaalAfs = new TFEditPortaalAfs;
    FEditPortaalTaken = new TFEditPortaalTaken;
    struct Case {
        const char* table;
        int item;
        const char* question;
        std::function<bool(db::Dataset&)> remove;
    } cases[] = {
        {"portaal_afs", 701, "Geselecteerde afspraak verwijderen uit alle accounts?",
         [](db::Dataset& q) { return FEditPortaalAfs->Delete(q); }},
        {"portaal_taken", 802, "Geselecteerde taak verwijderen uit ale accounts?",
         [](db::Dataset& q) { return FEditPortaalTaken->Delete(q); }},
    };
    for (const Case& c : cases) {
        db::Query q;
        q.SetConnection(&FData->DBConnection);
        ASSERT_TRUE(FData->SetSQL(q, QString("select Ident, Client_Id from %1 where Ident=%2").arg(c.table).arg(c.item)));
        messages->Expect(ui::MessageKind::Confirmation, c.question, ui::mrNo);
        EXPECT_FALSE(c.remove(q));
        EXPECT_EQ(Keys(c.table, QString("Ident=%1").arg(c.item)), QString::number(c.item));
        messages->Expect(ui::MessageKind::Confirmation, c.question, ui::mrYes);
        EXPECT_TRUE(c.remove(q));
        EXPECT_EQ(Keys(c.table, QString("Ident=%1").arg(c.item)), "");
        EXPECT_EQ(Shares(QString("Item in (1, 2) and Item_Id=%1").arg(c.item)), "");
        EXPECT_TRUE(q.IsEmpty());  // refreshed
    }
}

// The web application checks the server's sha2() of password and salt: the local hash must be
// identical, for any password text.
TEST_F(ClientPortaalTest, PasswordHashIsTheServersSha2AndNeverTravelsInClear) {
    const QString salt = FData->Install().PasswordSalt();
    ASSERT_FALSE(salt.isEmpty());
    for (const QString& pw : {QString("geheim"), QString("met  binnen blanks "), QString("Ëén€ç"), QString("'\";--")}) {
        QString quoted = pw;
        quoted.replace("\\", "\\\\").replace("'", "\\'");
        EXPECT_EQ(TFClientPortaal::PasswordHash(pw),
                  CustomerValue(QString("select sha2(concat('%1', '%2'), 256)").arg(quoted, salt)))
            << pw.toStdString();
    }
    EXPECT_EQ(TFClientPortaal::PasswordHash(""), "");

    EXPECT_TRUE(FClientPortaal->SetPassword(12, "Welkom 01"));
    EXPECT_EQ(CustomerValue("select Password from cp_accounts where Ident=12"), TFClientPortaal::PasswordHash("Welkom 01"));
    EXPECT_EQ(CustomerValue("select PWDate from cp_accounts where Ident=12"),
              QDate::currentDate().addDays(-1).toString("yyyy-MM-dd"));
    EXPECT_TRUE(LogRows().filter("Welkom").isEmpty());
}

// An account made with nothing set is an inactive account of another person with empty dates.
TEST_F(ClientPortaalTest, NewAccountDefaults) {
    ASSERT_TRUE(FData->WriteQuery("insert into cp_accounts () values ()"));
    const int id = FData->GetLastIdent();
    EXPECT_EQ(CustomerValue(QString("select concat_ws('|', Client_Id, Active, ActivatieDate, PWDate, LastLogin, "
                                    "Password, Token2FA) from cp_accounts where Ident=%1")
                                .arg(id)),
              "0|0|2000-01-01|2000-01-01|2000-01-01||");
    ASSERT_TRUE(FData->WriteQuery("insert into cp_rechten (Item, Client_Id, Account_Id, Item_Id) values (0, 901, 11, 5006)"));
    EXPECT_EQ(CustomerValue("select concat(Recht, Status) from cp_rechten where Item_Id=5006 and Item=0"), "10");
}

}  // namespace
