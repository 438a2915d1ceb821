// Tests of the statement helpers and shared data operations against the real server.
#include "core/tests/core_db_fixture.h"

#include <barrier>
#include <thread>

namespace {

using coretest::CoreDbTest;
using coretest::Count;

// Runs the data module's statement helpers, key handling, hashing, look-ups and add-once
// operations against a live server. Each test first requires the database service and then calls
// Open, which starts the fixture, logs in as acme and sets the current user. Tests write through
// FData and check the outcome through its queries or through the fixture's root link. Rows outlive
// a test, so tests that count rows clear them first or select by their own key. An empty syslog
// serves as proof that no statement failed unnoticed.
class DataAccessTest : public CoreDbTest {
protected:
    // The order matters: Start makes FData, Connect logs it in, and FirstInit follows on the open
    // connection. User 7 is set by hand, as no user logs in here; the service rows are later
    // checked for that number.
    void Open() {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        FUser->UserData.Ident = 7;
    }
};

TEST_F(DataAccessTest, SetSQLTellsRowsFromNoRowsAndLogsOnlyFailures) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    db::Query& q = *FData->Query;
    // False without a log row: finding nothing is a normal answer, not a failure.
    EXPECT_FALSE(FData->SetSQL(q, "select * from clienten where Ident=:Id", {{"Id", -1}}));
    EXPECT_TRUE(FData->SetSQL(q, "select :A + :B total", {{"A", 2}, {"B", 3}}));
    EXPECT_EQ(q.FieldByName("total").AsInteger(), 5);
    EXPECT_TRUE(LogRows().isEmpty());

    // Compared as a difference, so failures counted before this point do not matter.
    const int fails = FData->FailCount();
    // The misspelt statement also returns false, so the return value alone does not tell an error
    // from an empty result; the fail count and the log do.
    EXPECT_FALSE(FData->SetSQL(q, "selec * form clienten"));
    EXPECT_EQ(FData->FailCount(), fails + 1);
    const QStringList rows = LogRows();
    // One failure gives two rows: the error text under category 1, then the statement itself under
    // category 4.
    ASSERT_EQ(rows.size(), 2) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows[0].startsWith("1|<TFData.SetSQL>: ")) << rows[0].toStdString();
    // The error's wording is the server's, so the test just asks that something follows the
    // prefix.
    EXPECT_GT(rows[0].size(), QString("1|<TFData.SetSQL>: ").size());
    EXPECT_EQ(rows[1], "4|<TFData.SetSQL>: selec * form clienten");
    EXPECT_TRUE(messages->Shown().isEmpty());
}

TEST_F(DataAccessTest, ValuesTravelAsParametersNeverAsStatementText) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    // Holds what would break a statement built by pasting: a quote that ends the literal, a
    // backslash, a second statement and a comment mark. The trailing :Naam checks that a value is
    // not itself searched for parameters.
    const QString name = "O'Brien \\ \"x\"; delete from clienten; -- :Naam";
    ASSERT_TRUE(FData->WriteQuery("insert into clienten (AchterNaam) values (:Naam)", {{"Naam", name}}));
    const int id = FData->GetLastIdent();
    ASSERT_TRUE(FData->SetSQL(*FData->Query, "select AchterNaam from clienten where Ident=:Id", {{"Id", id}}));
    EXPECT_EQ(FData->Query->FieldByName("AchterNaam").AsString(), name);
    // A value of an earlier statement never fills a later one.
    EXPECT_FALSE(FData->SetSQL(*FData->Query, "select AchterNaam from clienten where AchterNaam=:Naam"));
}

TEST_F(DataAccessTest, GetLastIdentAndRefreshDBFollowTheLastInsert) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(FData->GetLastIdent(), 0) << "no insert on this connection yet";

    // Opened before the insert, so the new row can appear in it only if RefreshDB runs the query
    // again.
    db::Query list(&FData->DBConnection);
    FData->SetSQL(list, "select * from clienten order by Ident");
    ASSERT_TRUE(FData->WriteQuery("insert into clienten (AchterNaam) values ('Pietersen')"));
    const int id = FData->GetLastIdent();
    EXPECT_GT(id, 0);
    EXPECT_EQ(Count("clienten", QString("Ident=%1 and AchterNaam='Pietersen'").arg(id)), 1);
    EXPECT_TRUE(FData->RefreshDB(list, "Ident"));
    // The list must stand on the inserted row after the refresh, without the test moving to it.
    EXPECT_EQ(list.FieldByName("Ident").AsInteger(), id);
    EXPECT_EQ(list.FieldByName("AchterNaam").AsString(), "Pietersen");
}

// An insert that inserted nothing has no key: GetLastIdent says so (0) instead of handing out the
// key of an earlier insert, and the next insert that inserts has its own again.
TEST_F(DataAccessTest, GetLastIdentAfterAnInsertOfNothingIsUnknown) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    // Two ways to insert nothing: a select without source rows, and a select that finds the
    // 'Eerst' row but offers its existing key, which "ignore" skips as a duplicate.
    const char* nothing[] = {
        "insert into clienten (AchterNaam) select AchterNaam from clienten where Ident = -1",
        "insert ignore into clienten (Ident, AchterNaam) select Ident, 'Dubbel' from clienten where AchterNaam = 'Eerst'",
    };
    for (const char* sql : nothing) {
        SCOPED_TRACE(sql);
        // Gives the connection a real key that could wrongly be handed out again, and gives the
        // second statement its source row.
        ASSERT_TRUE(FData->WriteQuery("insert into clienten (AchterNaam) values ('Eerst')"));
        const int first = FData->GetLastIdent();
        ASSERT_GT(first, 0);
        ASSERT_TRUE(FData->WriteQuery(sql));
        EXPECT_EQ(FData->GetLastIdent(), 0);
        ASSERT_TRUE(FData->WriteQuery("update clienten set Roepnaam = 'Anna' where Ident = :I", {{"I", first}}));
        EXPECT_EQ(FData->GetLastIdent(), 0) << "an update gives no key back";
        ASSERT_TRUE(FData->WriteQuery("insert into clienten (AchterNaam) values ('Daarna')"));
        // Keys count upwards, so the new one must lie above the first.
        EXPECT_GT(FData->GetLastIdent(), first);
        // Removed so that the next round again has a single 'Eerst' row of its own.
        CustomerExec("delete from clienten where AchterNaam in ('Eerst', 'Daarna')");
    }
}

// After a lost link the key of the last insert is still the INSERT's own, not the new link's 0.
TEST_F(DataAccessTest, GetLastIdentKeepsTheInsertsKeyAcrossAReconnect) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(FData->WriteQuery("insert into clienten (AchterNaam) values ('Jansen')"));
    const int id = FData->GetLastIdent();
    ASSERT_GT(id, 0);
    ASSERT_TRUE(FData->SetSQL(*FData->Query, "select connection_id() c"));
    const QString link = FData->Query->FieldByName("c").AsString();
    // Sent by root, as the connection under test has to lose its link from outside.
    testsupport::RootExec("KILL " + link);
    // The next statement finds the link gone and runs on a new one.
    ASSERT_TRUE(FData->SetSQL(*FData->Query, "select connection_id() c"));
    // Shows that a new link was really made; on the old one the last check would prove nothing.
    ASSERT_NE(FData->Query->FieldByName("c").AsString(), link);
    // On the new link the server's own last_insert_id() is 0, so the key must have been kept on
    // the client's side.
    EXPECT_EQ(FData->GetLastIdent(), id);
}

TEST_F(DataAccessTest, SHA2_EncryptGivesTheServersHash) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    // An empty value stays empty; the salt alone is not hashed.
    EXPECT_EQ(TFData::SHA2_Encrypt("", "zout"), "");
    // With an empty key this is the plain SHA-256 of the three letters.
    EXPECT_EQ(TFData::SHA2_Encrypt("abc", ""), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const QString salt = FData->Install().PasswordSalt();
    struct Case {
        QString value, key;
    };
    // The accents, Japanese text and emoji make the result depend on encoding: both sides must
    // hash the same UTF-8 bytes, up to four per character. The quote and backslash check that the
    // value reaches the server unchanged.
    for (const Case& c : {Case{"Welkom01!", salt}, Case{"wachtwoord", ""}, Case{"Zoë én Ünal €5", salt},
                          Case{"パスワード", "sälz"}, Case{"emoji 😀", salt}, Case{"quote ' and \\", salt}}) {
        // The key is appended after the value; the other order would give another hash.
        ASSERT_TRUE(FData->SetSQL(*FData->Query, "select sha2(:Value, 256) Field1", {{"Value", c.value + c.key}}));
        EXPECT_EQ(TFData::SHA2_Encrypt(c.value, c.key), FData->Query->FieldByName("Field1").AsString())
            << c.value.toStdString();
    }
}

TEST_F(DataAccessTest, LookUpsOfCategoriesRightsAndTotals) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    // The tables are emptied because the expected numbers below assume these rows alone.
    CustomerExec("delete from enum_doccat; delete from rol_rechten; delete from logboek;"
                 "insert into enum_doccat (Ident, Cat, Area, `Default`, Sort) values "
                 "(101, 'A', 0, 0, 2), (102, 'B', 0, 1, 3), (103, 'C', 0, 0, 1), (104, 'D', 1, 0, 5), (105, 'E', 1, 0, 4);"
                 "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 40), (3, 41), (4, 41);"
                 "insert into logboek (Client_Id, Product, Uren) values (5, 2, 1.5), (5, 3, 2), (6, 9, 9);");
    // In area 0, category 103 sorts first (1 against 3), yet 102 wins because it is marked as
    // default.
    EXPECT_EQ(FData->SetDocArea(0), 102) << "the area's default category";
    // Neither 104 nor 105 is a default; 105 has Sort 4 against 5.
    EXPECT_EQ(FData->SetDocArea(1), 105) << "no default: the first by Sort";
    EXPECT_EQ(FData->SetDocArea(9), 0);
    EXPECT_EQ(FData->QENum_DocCat->RecordCount(), 0) << "the list stays filtered on the area";

    EXPECT_TRUE(FData->RolIsBevoegd(3, 40));
    EXPECT_TRUE(FData->RolIsBevoegd(4, 41));
    // Right 40 exists for role 3, and role 4 has another right, so role and right must match in
    // the same row.
    EXPECT_FALSE(FData->RolIsBevoegd(4, 40));
    EXPECT_FALSE(FData->RolIsBevoegd(3, 50));

    // Hours times product, summed: 1.5 * 2 + 2 * 3 = 9. The row of client 6 would add 81 if the
    // filter failed.
    EXPECT_DOUBLE_EQ(FData->GetTotalOfField("logboek", "Client_Id", "5", "Uren", "Product"), 9.0);
    // No rows give 0 and, as the log check below shows, no failure.
    EXPECT_DOUBLE_EQ(FData->GetTotalOfField("logboek", "Client_Id", "7", "Uren", "Product"), 0.0);
    EXPECT_TRUE(LogRows().isEmpty());
}

TEST_F(DataAccessTest, CheckAndAddGivesOneServiceRowWithTheUserResponsible) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Case {
        const char* table;
        // A pointer to member lets one loop run all seven operations, which share this signature.
        bool (TFData::*add)(int);
    };
    const Case cases[] = {{"zin", &TFData::OZLCheckAdd},   {"omd", &TFData::OMDCheckAdd},
                          {"pgb", &TFData::ConCheckAdd},   {"job", &TFData::JobCheckAdd},
                          {"alg", &TFData::AlgCheckAdd},   {"uwv", &TFData::UwvCheckAdd},
                          {"uwvjob", &TFData::UwvJobCheckAdd}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        CustomerExec(QString("delete from %1 where Client_Id=501").arg(c.table));
        EXPECT_TRUE((FData->*c.add)(501));
        // The repeat must also report success while adding nothing, which the count of 1 below
        // confirms.
        EXPECT_TRUE((FData->*c.add)(501));
        EXPECT_EQ(Count(c.table, "Client_Id=501"), 1);
        EXPECT_EQ(Count(c.table, "Client_Id=501 and Verantw1_Id=7"), 1);
    }
    CustomerExec("delete from traject_deeln where Client_Id=501");
    EXPECT_TRUE(FData->PPTCheckAdd(501, 1));
    EXPECT_TRUE(FData->PPTCheckAdd(501, 1));
    // Here a row belongs to a client and a traject together, so a second traject adds a row: two
    // in all after three calls.
    EXPECT_TRUE(FData->PPTCheckAdd(501, 2));
    EXPECT_EQ(Count("traject_deeln", "Client_Id=501 and Traject_Id=1 and Verantw1_Id=7"), 1);
    EXPECT_EQ(Count("traject_deeln", "Client_Id=501"), 2);
    EXPECT_TRUE(LogRows().isEmpty());
}

TEST_F(DataAccessTest, TwoWorkstationsAddingTheSameServiceMakeOneRow) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    constexpr int kClients = 40;
    CustomerExec("delete from zin where Client_Id between 1000 and 1100");
    // Taken on the main thread before the workers start, so they do not touch FData.
    const QString connectStr = FData->GetConnectStr();
    const TFInstallSettings install = FData->Install();
    std::barrier sync(2);
    std::atomic<int> failures{0};
    auto workstation = [&] {
        // Each workstation has its own data module and connection.
        TFData data(install);
        data.DBConnection.SetParams(db::ConnectionParams::FromText(connectStr));
        try {
            data.DBConnection.Open();
        } catch (...) {
            // The exception must not leave the thread, as that would end the program. The thread
            // still goes on to the loop: if it stopped here, the other would wait at the barrier
            // for good.
            ++failures;
        }
        for (int c = 1000; c < 1000 + kClients; ++c) {
            // Both threads are released together for each client, which makes their calls likely
            // to overlap. A single start signal would let them drift apart.
            sync.arrive_and_wait();
            // Both calls must succeed, including the one that finds the row already made by the
            // other.
            if (!data.OZLCheckAdd(c)) ++failures;
        }
    };
    std::thread a(workstation), b(workstation);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    // The range is wider than the 1000 to 1039 in use, so a stray row just above it would be
    // counted too.
    EXPECT_EQ(Count("zin", "Client_Id between 1000 and 1100"), kClients);
    // Looks for doubles by client, since a total of 40 could also come from one client twice and
    // another missing. The word "twice" is the alias a derived table needs.
    EXPECT_EQ(Count("(select Client_Id from zin where Client_Id between 1000 and 1100 group by Client_Id "
                    "having count(*) > 1) twice"),
              0);
    // Losing the race is normal, so it must leave no trace in the log either.
    EXPECT_TRUE(LogRows().isEmpty()) << LogRows().join('\n').toStdString();
}

}  // namespace
