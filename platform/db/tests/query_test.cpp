// Tests of db::Query against the loopback MariaDB server: reading, bound parameters, live editing
// of the row's own table, refresh, master-detail and transactions.
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

using db::Connection;
using db::DatasetState;
using db::DbError;
using db::FieldType;
using db::Query;
using testsupport::ScratchDatabase;
using testsupport::TestEnv;

namespace {

// gtest prints a std::string as readable text when a comparison fails, so QString values are
// converted before they are compared.
std::string Str(const QString& s) { return s.toStdString(); }

// Returns a reference to the pointer itself, so SetUp can fill it and the environment below can
// reset it. It stays null until the first SetUp gets far enough to create the database.
ScratchDatabase*& SharedDb() {
    static ScratchDatabase* db = nullptr;
    return db;
}

class DropQueryDb : public ::testing::Environment {
public:
    // gtest calls this once, after the last test of the program. If no case ever created the
    // database, the pointer is null and the delete does nothing.
    void TearDown() override {
        delete SharedDb();
        SharedDb() = nullptr;
    }
};
// The variable exists so that the registration runs during static initialization, before the tests
// start. gtest takes ownership of the environment and deletes it itself, so nothing here may do
// so.
[[maybe_unused]] const auto* const kDropQueryDb = ::testing::AddGlobalTestEnvironment(new DropQueryDb);

std::unique_ptr<Connection> Connect(const QString& database) {
    return testsupport::OpenDb(database);
}

// Fresh tables for every case: groups, clients with a unique code, and a table without a key.
class QueryTest : public ::testing::Test {
protected:
    // The service check stands first because everything after it needs the server. The scratch
    // database is made once and shared by the cases that follow; what makes them independent of
    // each other is that these three tables are dropped and built again each time.
    void SetUp() override {
        ORVAT_REQUIRE_SERVICE("mariadb");
        if (!SharedDb()) SharedDb() = new ScratchDatabase("customer", "query");
        // The cases count on these rows. Groups 1 and 2 have two clients each and group 3 has
        // none; the codes A1, A2, B1 and B2 are taken; client 2 has no Saldo or Geboren and client
        // 4 no phone. In dq_notitie the unique Code may be NULL and there is no primary key, which
        // is what makes it the table without a usable key.
        db().Exec(R"(
            DROP TABLE IF EXISTS dq_klant, dq_groep, dq_notitie;
            CREATE TABLE dq_groep (Ident INT NOT NULL PRIMARY KEY, Naam VARCHAR(40));
            CREATE TABLE dq_klant (
                Ident INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
                Naam VARCHAR(60),
                Telefoon VARCHAR(20),
                Groep_Id INT,
                Status VARCHAR(10) NOT NULL DEFAULT 'nieuw',
                Code VARCHAR(10) UNIQUE,
                Saldo DECIMAL(10,2),
                Geboren DATE);
            CREATE TABLE dq_notitie (Code VARCHAR(10) UNIQUE, Tekst VARCHAR(100));
            INSERT INTO dq_groep VALUES (1, 'Noord'), (2, 'Zuid'), (3, 'Leeg');
            INSERT INTO dq_klant (Ident, Naam, Telefoon, Groep_Id, Status, Code, Saldo, Geboren) VALUES
                (1, 'Jansen', '010-1', 1, 'actief', 'A1', 10.00, '1980-02-01'),
                (2, 'O''Brien', '010-2', 1, 'actief', 'A2', NULL, NULL),
                (3, 'Bakker', '010-3', 2, 'actief', 'B1', 5.50, '1975-12-31'),
                (4, 'Visser', NULL, 2, 'oud', 'B2', 0, NULL);
            INSERT INTO dq_notitie VALUES ('N1', 'eerste'), ('N2', 'tweede');
        )");
        conn = Connect(db().Name());
    }

    // Valid only once SetUp has created the database, since it dereferences the shared pointer
    // without a check.
    ScratchDatabase& db() { return *SharedDb(); }

    // One value straight from the server, past any dataset.
    QVariant Scalar(const QString& sql) {
        // Runs on the case's own connection, so inside an open transaction it also sees writes
        // that aren't committed yet. A result without rows gives an invalid QVariant, which toInt
        // turns into 0, just like a stored zero.
        const db::Result r = conn->Execute(sql);
        return r.rows.isEmpty() ? QVariant() : r.rows[0].value(0);
    }

    // Without a connection argument the query runs on the case's conn. If Open throws, the
    // unique_ptr frees the query and the exception goes on to the caller.
    std::unique_ptr<Query> Open(const QString& sql, Connection* c = nullptr) {
        auto q = std::make_unique<Query>(c ? c : conn.get());
        q->SetSQL(sql);
        q->Open();
        return q;
    }

    // As a member of the fixture it outlives the queries made inside a test body, which work
    // through a plain pointer to it.
    std::unique_ptr<Connection> conn;
};

TEST_F(QueryTest, OpensWithBoundParametersAndOriginMetadata) {
    Query q(conn.get());
    q.SetSQL("select * from dq_klant where Naam=:Naam or Groep_Id=:Groep order by Ident");
    // The names come in the order in which they stand in the statement, without the colon.
    EXPECT_EQ(q.Params().Names(), (QStringList{"Naam", "Groep"}));
    // Parameters are found regardless of case, and the next line shows that a leading colon is
    // accepted too.
    q.ParamByName("naam").SetAsString("O'Brien");
    // Clear binds NULL. In SQL a comparison with NULL is never true, so only the name can match
    // and the result is client 2 alone.
    q.ParamByName(":Groep").Clear();
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("Ident").AsInteger(), 2);
    EXPECT_TRUE(q.FieldByName("Saldo").IsNull());
    // A NULL date reads as the NoDate value instead of raising an error.
    EXPECT_EQ(q.FieldByName("Geboren").AsDate(), db::NoDate());

    const db::Field& ident = q.FieldByName("Ident");
    EXPECT_TRUE(ident.IsPrimaryKey());
    EXPECT_TRUE(ident.IsAutoIncrement());
    EXPECT_EQ(Str(ident.OriginTable()), "dq_klant");
    EXPECT_EQ(Str(q.BaseTable()), "dq_klant");
    EXPECT_EQ(q.FieldByName("Saldo").DataType(), db::FieldType::Decimal);

    // A hostile value is a value, never SQL.
    q.Close();
    q.ParamByName("Naam").SetAsString("x' or '1'='1");
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
    // With no rows the cursor is at the beginning and at the end at once, so a loop that runs
    // until Eof doesn't start.
    EXPECT_TRUE(q.Eof());
    EXPECT_TRUE(q.Bof());
    EXPECT_EQ(q.FieldCount(), 8);  // the fields are there without rows

    // A new statement with the same parameter keeps its value.
    q.SetSQL("select Ident from dq_klant where Naam<>:Naam and Groep_Id=:Groep_Id");
    // Setting a new statement closes the query. Naam occurs in both statements and keeps its
    // value, Groep_Id is new and starts as NULL, and Groep is gone, so asking for it throws.
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(Str(q.ParamByName("Naam").AsString()), "x' or '1'='1");
    EXPECT_TRUE(q.ParamByName("Groep_Id").IsNull());
    EXPECT_THROW(q.ParamByName("Groep"), DbError);
    q.Params().SetValues({{"Groep_Id", 2}});
    q.Open();
    // Group 2 holds Bakker and Visser, and neither bears the odd name still bound to Naam.
    EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(QueryTest, FailuresToOpenLeaveTheQueryClosed) {
    Query q;
    q.SetSQL("select 1");
    EXPECT_THROW(q.Open(), DbError);  // no connection
    // The same object goes on after each failure: a refused Open must leave nothing behind that
    // stops the next statement from opening.
    q.SetConnection(conn.get());
    q.SetSQL("selec * from dq_klant");
    EXPECT_THROW(q.Open(), DbError);
    EXPECT_FALSE(q.Active());
    q.SetSQL("select * from dq_klant where Ident=:Id");
    q.ParamByName("Id").SetAsInteger(3);
    q.Open();
    EXPECT_EQ(Str(q.FieldByName("Naam").AsString()), "Bakker");
}

TEST_F(QueryTest, ExecSQLReportsAffectedRowsAndTheNewKey) {
    Query q(conn.get());
    q.SetSQL("update dq_klant set Status=:S where Groep_Id=:G");
    q.ParamByName("S").SetAsString("x");
    q.ParamByName("G").SetAsInteger(1);
    // Clients 1 and 2 are in group 1, so two rows change. ExecSQL returns the count and
    // RowsAffected keeps it for later.
    EXPECT_EQ(q.ExecSQL(), 2);
    EXPECT_EQ(q.RowsAffected(), 2);
    q.SetSQL("insert into dq_klant (Naam) values (:N)");
    q.ParamByName("N").SetAsString("Nieuw");
    EXPECT_EQ(q.ExecSQL(), 1);
    // A second query looks the new row up by name, so the key reported by LastInsertId is compared
    // with what the server stored.
    Query back(conn.get());
    back.SetSQL("select Ident from dq_klant where Naam='Nieuw'");
    back.Open();
    EXPECT_EQ(q.LastInsertId(), back.FieldByName("Ident").AsLargeInt());
    // Greater than 4 rather than equal to 5: the seeded keys end at 4, but the server may skip
    // numbers when it hands out new ones.
    EXPECT_GT(q.LastInsertId(), 4);
}

// Two windows edit the same client, each a different column: neither may undo the other. The
// second write finds the row changed since it was read: nothing is written, the row is read
// again under the edit, and written again the edit keeps both changes.
TEST_F(QueryTest, TwoQueriesOnOneRowEachKeepTheOthersChange) {
    // Both queries read the row before either writes, so b still holds the phone 010-1 when a
    // stores 06-111.
    auto a = Open("select * from dq_klant where Ident=1");
    auto b = Open("select * from dq_klant where Ident=1");
    a->Edit();
    a->FieldByName("Telefoon").SetAsString("06-111");
    a->Post();
    b->Edit();
    b->FieldByName("Saldo").SetAsFloat(12.5);
    // The column b changed isn't the one a changed, yet Post refuses, because the row as a whole
    // is no longer what b read. The server still has the old Saldo of 10.00 afterwards.
    EXPECT_THROW(b->Post(), db::WriteConflict);
    EXPECT_EQ(Str(Scalar("select Saldo from dq_klant where Ident=1").toString()), "10.00");
    ASSERT_EQ(b->State(), DatasetState::Edit);
    // The refused Post has read the row again: the phone is now the one a stored, with b's own
    // 12.5 still on top of it as an unposted edit.
    EXPECT_EQ(Str(b->FieldByName("Telefoon").AsString()), "06-111");
    // AsString writes a decimal comma and no trailing zero, while the server's own text for the
    // same column is 12.50.
    EXPECT_EQ(Str(b->FieldByName("Saldo").AsString()), "12,5");
    b->Post();
    EXPECT_EQ(Str(Scalar("select Telefoon from dq_klant where Ident=1").toString()), "06-111");
    EXPECT_EQ(Str(Scalar("select Saldo from dq_klant where Ident=1").toString()), "12.50");
    // Until it refreshes, a goes on showing the row as it was when it last read or wrote it.
    a->Refresh();
    EXPECT_EQ(Str(a->FieldByName("Saldo").AsString()), "12,5");
}

TEST_F(QueryTest, PostWritesTheRowsOwnTableOnly) {
    auto q = Open(
        "select k.Ident, k.Naam, k.Groep_Id, g.Naam as GroepNaam, concat(k.Naam, '!') as Roep, "
        "k.Saldo * 2 as Dubbel from dq_klant k left join dq_groep g on g.Ident = k.Groep_Id order by k.Ident");
    EXPECT_EQ(Str(q->BaseTable()), "dq_klant");
    EXPECT_TRUE(q->CanWrite(q->FieldByName("Naam").Index()));
    // GroepNaam comes from the joined table and Roep is an expression, so neither belongs to a
    // column of dq_klant that Post could write.
    EXPECT_FALSE(q->CanWrite(q->FieldByName("GroepNaam").Index()));
    EXPECT_FALSE(q->CanWrite(q->FieldByName("Roep").Index()));
    ASSERT_TRUE(q->Locate("Ident", 3));
    q->Edit();
    q->FieldByName("Naam").SetAsString("Bakker-Bos");
    // Assigning to a column that can't be written raises no error; the value stays in the buffer
    // and Post leaves it out. That is why group 2 is still called Zuid and the Saldo of client 3
    // is still 5.5, although Dubbel was set to 1.
    q->FieldByName("GroepNaam").SetAsString("Overschreven");
    q->FieldByName("Roep").SetAsString("nee");
    q->FieldByName("Dubbel").SetAsFloat(1);
    q->Post();
    EXPECT_EQ(Str(Scalar("select Naam from dq_klant where Ident=3").toString()), "Bakker-Bos");
    EXPECT_EQ(Str(Scalar("select Naam from dq_groep where Ident=2").toString()), "Zuid");
    EXPECT_EQ(Scalar("select Saldo from dq_klant where Ident=3").toDouble(), 5.5);

    // The same select led by the joined table writes that table instead.
    auto g = Open("select g.Ident, g.Naam, k.Naam as Klant from dq_groep g join dq_klant k on k.Groep_Id=g.Ident "
                  "where k.Ident=1");
    EXPECT_EQ(Str(g->BaseTable()), "dq_groep");
    // Client 1 belongs to group 1, so the result is one row and the edit is on group Noord. Klant
    // now plays the part that GroepNaam played above: it takes a value that is never sent.
    g->Edit();
    g->FieldByName("Naam").SetAsString("Noordwest");
    g->FieldByName("Klant").SetAsString("niet dit");
    g->Post();
    EXPECT_EQ(Str(Scalar("select Naam from dq_groep where Ident=1").toString()), "Noordwest");
    EXPECT_EQ(Str(Scalar("select Naam from dq_klant where Ident=1").toString()), "Jansen");
}

TEST_F(QueryTest, InsertWritesTheGivenColumnsAndReadsBackTheKey) {
    auto q = Open("select * from dq_klant order by Naam");
    q->Append();
    q->FieldByName("Naam").SetAsString("Aalders");
    q->FieldByName("Geboren").SetAsDate(QDate(2001, 9, 11));
    q->Post();
    // Post has already put the generated key into the field, without a Refresh in between.
    const int id = q->FieldByName("Ident").AsInteger();
    // The key of the row the insert made (on a Galera cluster each node hands out its own share).
    EXPECT_EQ(id, Scalar("select Ident from dq_klant where Naam='Aalders'").toInt());
    // The seeded keys end at 4, so a larger number shows that the server generated this one.
    EXPECT_GT(id, 4);
    EXPECT_EQ(q->State(), DatasetState::Browse);
    const QString row = QString(" from dq_klant where Ident=%1").arg(id);
    // The column left alone got the table's default, not NULL.
    EXPECT_EQ(Str(Scalar("select Status" + row).toString()), "nieuw");
    EXPECT_EQ(Scalar("select Geboren" + row).toDate(), QDate(2001, 9, 11));

    q->Refresh();
    EXPECT_EQ(q->FieldByName("Ident").AsInteger(), id);  // the cursor stayed on the new row
    // The cursor is moved away first. Aalders sorts before Bakker, so after the refresh the new
    // row is record 1.
    q->First();
    ASSERT_TRUE(q->Locate("Ident", id));
    EXPECT_EQ(Str(q->FieldByName("Status").AsString()), "nieuw");
    EXPECT_EQ(q->RecNo(), 1);

    // The new row can be edited straight away: its key is known.
    q->Edit();
    q->FieldByName("Telefoon").SetAsString("020-9");
    q->Post();
    EXPECT_EQ(Str(Scalar("select Telefoon" + row).toString()), "020-9");
}

TEST_F(QueryTest, FailedPostKeepsTheBufferSoNothingTypedIsLost) {
    auto q = Open("select * from dq_klant order by Ident");
    ASSERT_TRUE(q->Locate("Ident", 2));
    q->Edit();
    q->FieldByName("Code").SetAsString("A1");  // taken by Jansen
    q->FieldByName("Telefoon").SetAsString("06-222");
    // The exception is caught by hand because its content matters: EXPECT_THROW would accept any
    // DbError, not just a duplicate key. FAIL returns from the test when Post succeeds.
    try {
        q->Post();
        FAIL() << "duplicate accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.IsDuplicateKey()) << Str(e.Message());
    }
    // A refused Post leaves the query in Edit with both typed values, also the phone, which wasn't
    // the cause of the refusal.
    EXPECT_EQ(q->State(), DatasetState::Edit);
    EXPECT_EQ(Str(q->FieldByName("Code").AsString()), "A1");
    EXPECT_EQ(Str(q->FieldByName("Telefoon").AsString()), "06-222");
    // Only the code is corrected. The phone typed before the failure goes to the server with it.
    q->FieldByName("Code").SetAsString("A3");
    q->Post();
    EXPECT_EQ(Str(Scalar("select concat(Code, ' ', Telefoon) from dq_klant where Ident=2").toString()), "A3 06-222");

    q->Append();
    // B1 belongs to client 3, so the insert breaks the same unique key as the update did. This
    // time the state to keep is Insert, not Edit.
    q->FieldByName("Code").SetAsString("B1");
    EXPECT_THROW(q->Post(), DbError);
    EXPECT_EQ(q->State(), DatasetState::Insert);
    EXPECT_EQ(Str(q->FieldByName("Code").AsString()), "B1");
    // Cancel throws the new row away. The server never got it, so the count is still 4.
    q->Cancel();
    EXPECT_EQ(Scalar("select count(*) from dq_klant").toInt(), 4);
}

TEST_F(QueryTest, DeleteRemovesTheRowByKey) {
    auto q = Open("select Ident, Naam from dq_klant order by Ident");
    ASSERT_TRUE(q->Locate("Ident", 2));
    // The statement reads only Ident and Naam; the key among them is enough to delete by. The
    // cursor then rests on the row that followed, client 3.
    q->Delete();
    EXPECT_EQ(q->FieldByName("Ident").AsInteger(), 3);
    EXPECT_EQ(Scalar("select count(*) from dq_klant").toInt(), 3);
    EXPECT_EQ(Scalar("select count(*) from dq_klant where Ident=2").toInt(), 0);
}

TEST_F(QueryTest, UpdateOfAVanishedRowRaisesInsteadOfSucceeding) {
    auto q = Open("select * from dq_klant order by Ident");
    ASSERT_TRUE(q->Locate("Ident", 4));
    // The row goes behind the query's back, so q still shows it and can start an edit on it.
    db().Exec("DELETE FROM dq_klant WHERE Ident=4");
    q->Edit();
    q->FieldByName("Naam").SetAsString("Visser-de Wit");
    // Caught by hand to look inside the conflict: Deleted tells a row that is gone from a row that
    // merely changed.
    try {
        q->Post();
        FAIL() << "update of a deleted row reported success";
    } catch (const db::WriteConflict& e) {
        EXPECT_TRUE(e.Deleted());
        EXPECT_TRUE(e.Detail().contains("record deleted meanwhile", Qt::CaseInsensitive)) << Str(e.Detail());
    }
    EXPECT_EQ(q->State(), DatasetState::Edit);
    EXPECT_EQ(Str(q->FieldByName("Naam").AsString()), "Visser-de Wit");
    // Giving up the edit also takes the vanished row out of the dataset, so Locate no longer finds
    // it, and no Refresh was needed for that.
    q->Cancel();
    EXPECT_FALSE(q->Locate("Ident", 4));

    // A row whose stored values already equal the new ones, written from a copy read before:
    // the copy is stale all the same, and after reading it again there is nothing to write.
    auto other = Open("select * from dq_klant where Ident=1");
    other->Edit();
    other->FieldByName("Naam").SetAsString("Jansen-Smit");
    other->Post();
    // q still has the row from before the other query's write, with the name Jansen.
    ASSERT_TRUE(q->Locate("Ident", 1));
    q->Edit();
    q->FieldByName("Naam").SetAsString("Jansen-Smit");
    // The first Post finds a changed row and reads it again. The stored name then equals the typed
    // one, so the second Post has nothing to change and must succeed rather than take zero changed
    // rows for a vanished record.
    EXPECT_THROW(q->Post(), db::WriteConflict);
    EXPECT_NO_THROW(q->Post());
    EXPECT_EQ(Str(Scalar("select Naam from dq_klant where Ident=1").toString()), "Jansen-Smit");
}

TEST_F(QueryTest, ACopyHoldsTheSourcesRowsAndWritesLikeIt) {
    Query source(conn.get());
    source.SetSQL("select * from dq_klant where Groep_Id=:Groep order by Ident");
    source.ParamByName("Groep").SetAsInteger(1);
    source.Open();
    // Written after the source was opened, so the source holds a phone that is out of date. The
    // copy must take over that old value.
    db().Exec("UPDATE dq_klant SET Telefoon='06-9' WHERE Ident=1");

    Query copy;
    // The copy was made without a connection or a statement and takes both from the source, with
    // the parameter values and the rows.
    copy.CopyFrom(source);
    ASSERT_TRUE(copy.Active());
    EXPECT_EQ(copy.Connection(), conn.get());
    EXPECT_EQ(Str(copy.SQL()), Str(source.SQL()));
    EXPECT_EQ(copy.ParamByName("Groep").AsInteger(), 1);
    ASSERT_EQ(copy.RecordCount(), 2);
    EXPECT_EQ(copy.RecNo(), 1);
    EXPECT_EQ(copy.FieldCount(), source.FieldCount());
    // The old phone shows that the rows came from the source's memory and weren't read again from
    // the server.
    EXPECT_EQ(Str(copy.FieldByName("Telefoon").AsString()), "010-1");
    EXPECT_EQ(copy.FieldByName("Saldo").DataType(), db::FieldType::Decimal);
    EXPECT_TRUE(copy.FieldByName("Ident").IsPrimaryKey());
    EXPECT_EQ(Str(copy.BaseTable()), "dq_klant");

    // The copy holds the row as the source read it: the phone changed since is a conflict, read
    // again under the edit, and written again both changes stand.
    copy.Edit();
    copy.FieldByName("Naam").SetAsString("Jansen-Smit");
    EXPECT_THROW(copy.Post(), db::WriteConflict);
    EXPECT_EQ(Str(copy.FieldByName("Telefoon").AsString()), "06-9");
    copy.Post();
    EXPECT_EQ(Str(Scalar("select concat(Naam, ' ', Telefoon) from dq_klant where Ident=1").toString()),
              "Jansen-Smit 06-9");
    // The source keeps its own rows: what the copy wrote doesn't show in it.
    EXPECT_EQ(Str(source.FieldByName("Naam").AsString()), "Jansen");

    db().Exec("DELETE FROM dq_klant WHERE Ident=2");
    // From client 1 to client 2, the row just deleted on the server. The refused Post keeps the
    // typed name, as it does for a query that read its rows itself.
    copy.Next();
    copy.Edit();
    copy.FieldByName("Naam").SetAsString("O'Brien-Bos");
    EXPECT_THROW(copy.Post(), DbError);
    EXPECT_EQ(copy.State(), DatasetState::Edit);
    EXPECT_EQ(Str(copy.FieldByName("Naam").AsString()), "O'Brien-Bos");
    copy.Cancel();

    // Refresh runs the source's statement with its parameters.
    copy.Refresh();
    ASSERT_EQ(copy.RecordCount(), 1);
    EXPECT_EQ(Str(copy.FieldByName("Telefoon").AsString()), "06-9");

    // A source that is closed or being edited is refused; the copy stays as it was.
    source.Edit();
    EXPECT_THROW(copy.CopyFrom(source), DbError);
    source.Cancel();
    source.Close();
    EXPECT_THROW(copy.CopyFrom(source), DbError);
    EXPECT_TRUE(copy.Active());
    EXPECT_EQ(copy.RecordCount(), 1);
}

TEST_F(QueryTest, RefreshStaysOnTheKeyElseOnTheRowNumber) {
    auto q = Open("select Ident, Naam from dq_klant order by Naam");
    ASSERT_TRUE(q->Locate("Ident", 1));  // Bakker, Jansen, O'Brien, Visser
    EXPECT_EQ(q->RecNo(), 2);
    db().Exec("INSERT INTO dq_klant (Ident, Naam) VALUES (10, 'Aarts')");
    // Aarts sorts first, so client 1 moves from row 2 to row 3. The cursor follows the key, not
    // the old row number.
    q->Refresh();
    EXPECT_EQ(q->FieldByName("Ident").AsInteger(), 1);
    EXPECT_EQ(q->RecNo(), 3);
    EXPECT_EQ(q->RecordCount(), 5);
    db().Exec("DELETE FROM dq_klant WHERE Ident=1");
    // The key is gone, so the row number decides: the rows are Aarts, Bakker, O'Brien and Visser,
    // and number 3 is O'Brien.
    q->Refresh();
    EXPECT_EQ(q->RecNo(), 3);
    EXPECT_EQ(Str(q->FieldByName("Naam").AsString()), "O'Brien");
    db().Exec("DELETE FROM dq_klant");
    // With no rows left there is no number to fall back on, and RecNo reads 0.
    q->Refresh();
    EXPECT_TRUE(q->IsEmpty());
    EXPECT_EQ(q->RecNo(), 0);
}

TEST_F(QueryTest, FilterKeyHoldsAcrossRefreshAndTheServersChanges) {
    auto q = Open("select Ident, Naam, Groep_Id from dq_klant order by Naam");
    // The key and the filter text must both hold for a row to be visible. Group 2 has Bakker and
    // Visser, and the text hides Visser, so client 3 remains.
    q->SetFilterKey("Groep_Id", 2);
    q->SetFilter("Naam <> 'Visser'");
    q->SetFiltered(true);
    // Walks the visible rows with the cursor and leaves it at the end, so a case that wants to
    // edit afterwards has to Locate its row first.
    const auto idents = [&] {
        std::vector<int> out;
        for (q->First(); !q->Eof(); q->Next()) out.push_back(q->FieldByName("Ident").AsInteger());
        return out;
    };
    EXPECT_EQ(idents(), (std::vector<int>{3}));
    // On the server group 2 now has Jansen (1), Visser (4) and Aarts (10), while Zwart has no
    // group at all. By name, and without Visser, the view must read 10, 1.
    db().Exec("UPDATE dq_klant SET Groep_Id = 2 WHERE Ident = 1;"
              "INSERT INTO dq_klant (Ident, Naam, Groep_Id) VALUES (10, 'Aarts', 2), (11, 'Zwart', NULL);"
              "DELETE FROM dq_klant WHERE Ident = 3");
    q->Refresh();
    EXPECT_EQ(idents(), (std::vector<int>{10, 1}));
    // Changing the key takes effect at once, without a Refresh. Jansen has moved to group 2, so
    // group 1 has only O'Brien left.
    q->SetFilterKey("Groep_Id", 1);
    EXPECT_EQ(idents(), (std::vector<int>{2}));
    // A row edited through the query out of the key leaves the view, and the server has it.
    ASSERT_TRUE(q->Locate("Ident", 2));
    q->Edit();
    q->FieldByName("Groep_Id").SetAsInteger(2);
    q->Post();
    // O'Brien was the last visible row, and Post has just moved him out of the key.
    EXPECT_TRUE(q->IsEmpty());
    EXPECT_EQ(Scalar("select Groep_Id from dq_klant where Ident = 2").toInt(), 2);
    q->SetFilterKey("Groep_Id", 2);
    EXPECT_EQ(idents(), (std::vector<int>{10, 1, 2}));
    q->Close();
    // The key and the filter belong to the query, not to one opening of it, so they still apply
    // after Close and Open.
    q->Open();
    EXPECT_EQ(idents(), (std::vector<int>{10, 1, 2}));
}

TEST_F(QueryTest, DetailQueryReopensWithTheMastersKey) {
    auto master = Open("select * from dq_groep order by Ident");
    Query detail(conn.get());
    detail.SetSQL("select * from dq_klant where Groep_Id=:Groep_Id order by Ident");
    // The master's Ident is fed to the detail's parameter Groep_Id, so no value has to be set by
    // hand before Open.
    detail.SetMasterSource(master.get(), "Ident", "Groep_Id");
    int opens = 0;
    // Counts the openings of the detail, which is how the case tells a real reopening from a
    // master move that changed nothing.
    detail.AfterOpen = [&](db::Dataset&) { ++opens; };
    detail.Open();
    const auto idents = [&] {
        std::vector<int> out;
        for (detail.First(); !detail.Eof(); detail.Next()) out.push_back(detail.FieldByName("Ident").AsInteger());
        return out;
    };
    EXPECT_EQ(idents(), (std::vector<int>{1, 2}));
    // Moving the master is enough: the detail runs again with Ident 2 and holds clients 3 and 4.
    master->Next();
    EXPECT_EQ(idents(), (std::vector<int>{3, 4}));
    master->Next();
    EXPECT_TRUE(detail.IsEmpty());
    const int before = opens;
    // The master has three groups and already stands on the third, so the key stays the same and
    // the count of openings mustn't rise.
    master->Last();  // already there: no new query
    EXPECT_EQ(opens, before);

    // A new detail row carries the master's key to the server.
    detail.Append();
    detail.FieldByName("Naam").SetAsString("Nieuw in Leeg");
    detail.Post();
    EXPECT_EQ(Scalar("select Groep_Id from dq_klant where Naam='Nieuw in Leeg'").toInt(), 3);
}

TEST_F(QueryTest, KeyFieldsAndUpdateTableMakeAKeylessResultWritable) {
    auto q = Open("select Code, Tekst from dq_notitie order by Code");
    // Code is unique but may be NULL, so it can't identify a row for certain. The query names no
    // table to write, and Post refuses instead of guessing.
    EXPECT_EQ(Str(q->BaseTable()), "");
    q->Edit();
    q->FieldByName("Tekst").SetAsString("gewijzigd");
    EXPECT_THROW(q->Post(), DbError);
    q->Cancel();

    // Here the caller vouches for what the metadata can't show: the table to write and the column
    // that identifies a row.
    q->SetUpdateTable("dq_notitie");
    q->SetKeyFields("Code");
    q->Last();
    q->Edit();
    q->FieldByName("Tekst").SetAsString("gewijzigd");
    q->Post();
    EXPECT_EQ(Str(Scalar("select Tekst from dq_notitie where Code='N2'").toString()), "gewijzigd");
    // N1 keeps its text, so the update was limited to the one row named by Code.
    EXPECT_EQ(Str(Scalar("select Tekst from dq_notitie where Code='N1'").toString()), "eerste");

    // A computed value comes from no table at all, so there is nothing to write to. The refusal
    // leaves the edit open, like any other failed Post.
    auto computed = Open("select 1 + 1 as Twee");
    computed->Edit();
    computed->FieldByName("Twee").SetAsInteger(3);
    EXPECT_THROW(computed->Post(), DbError);
    EXPECT_EQ(computed->State(), DatasetState::Edit);
}

TEST_F(QueryTest, TransactionRollsBackUnlessCommitted) {
    {
        // The query posts through the same connection and so takes part in the transaction.
        // Leaving the block without Commit undoes what the Post wrote.
        db::Transaction t(*conn);
        auto q = Open("select * from dq_klant where Ident=1");
        q->Edit();
        q->FieldByName("Naam").SetAsString("Tijdelijk");
        q->Post();
        EXPECT_TRUE(conn->InTransaction());
    }
    EXPECT_FALSE(conn->InTransaction());
    EXPECT_EQ(Str(Scalar("select Naam from dq_klant where Ident=1").toString()), "Jansen");
    {
        db::Transaction t(*conn);
        conn->Execute("update dq_klant set Naam='Blijvend' where Ident=1");
        {
            db::Transaction inner(*conn);  // joins
            inner.Commit();
        }
        // The inner Commit only ends the inner part. The transaction stays open until the outer
        // one commits.
        EXPECT_TRUE(conn->InTransaction());
        t.Commit();
    }
    EXPECT_EQ(Str(Scalar("select Naam from dq_klant where Ident=1").toString()), "Blijvend");
    {
        db::Transaction t(*conn);
        conn->Execute("update dq_klant set Naam='Half' where Ident=1");
        { db::Transaction inner(*conn); }  // gave up: the whole is rolled back
        // The inner guard left without Commit, so the outer Commit throws and its update is
        // undone: the name is still the one from the block before.
        EXPECT_THROW(t.Commit(), DbError);
    }
    EXPECT_EQ(Str(Scalar("select Naam from dq_klant where Ident=1").toString()), "Blijvend");
}

// Transactions inside transactions, guarded and raw: a part that gives up never lets the outer
// work commit statement by statement, and the whole then only rolls back. Each case writes codes
// into dq_notitie; a second connection watches what is committed meanwhile.
TEST_F(QueryTest, NestedTransactionsCommitWholeOrNothing) {
    // One scenario. Its run gets the connection and a check that nothing is committed so far, to
    // be called at the moment that matters; committed lists the codes that a second connection
    // must see afterwards.
    struct Case {
        const char* name;
        std::function<void(Connection&, const std::function<void()>&)> run;
        QStringList committed;
    };
    // Writes one row under a code that doesn't begin with N, so it can be told from the seeded
    // notes and cleared between cases.
    const auto put = [](Connection& c, const char* code) {
        c.Execute("insert into dq_notitie (Code, Tekst) values (:c, 'x')", {{"c", QString::fromLatin1(code)}});
    };
    const std::vector<Case> cases{
        {"a part that commits leaves the commit to the whole",
         [&](Connection& c, const auto& nothingYet) {
             db::Transaction t(c);
             put(c, "A");
             {
                 db::Transaction inner(c);
                 put(c, "B");
                 inner.Commit();
             }
             // The inner part has committed, yet A and B mustn't be visible to others before the
             // whole commits.
             nothingYet();
             put(c, "C");
             t.Commit();
         },
         {"A", "B", "C"}},
        {"a part that gives up: later writes wait for the rollback of the whole",
         [&](Connection& c, const auto& nothingYet) {
             db::Transaction t(c);
             put(c, "A");
             { db::Transaction inner(c); put(c, "B"); }
             // The part that gave up doesn't end the transaction on the spot. If it did, the
             // connection would be back on autocommit and the C written next would stay for good.
             EXPECT_TRUE(c.InTransaction());
             // The outer guard can ask whether a part gave up before it tries its own Commit.
             EXPECT_TRUE(t.Failed());
             put(c, "C");
             nothingYet();
             EXPECT_THROW(t.Commit(), DbError);
         },
         {}},
        {"a caught failure of a part and a new part after it",
         [&](Connection& c, const auto& nothingYet) {
             db::Transaction t(c);
             put(c, "A");
             // The exception leaves the block before any Commit, so the guard's destructor gives
             // the part up. Catching the exception doesn't undo that: the whole stays failed.
             try {
                 db::Transaction inner(c);
                 put(c, "B");
                 throw std::runtime_error("refused");
             } catch (const std::runtime_error&) {
             }
             {
                 db::Transaction next(c);  // joins the failed whole, is no new owner
                 put(c, "C");
                 EXPECT_THROW(next.Commit(), DbError);
             }
             nothingYet();
             EXPECT_THROW(t.Commit(), DbError);
         },
         {}},
        {"three deep: the innermost gives up, the middle one learns it at its commit",
         [&](Connection& c, const auto& nothingYet) {
             db::Transaction t(c);
             put(c, "A");
             {
                 db::Transaction middle(c);
                 { db::Transaction inner(c); put(c, "B"); inner.Rollback(); }
                 put(c, "C");
                 // The middle part did nothing wrong itself, but it is inside a whole that has
                 // already failed, so its Commit throws as well.
                 EXPECT_THROW(middle.Commit(), DbError);
             }
             nothingYet();
             EXPECT_THROW(t.Commit(), DbError);
         },
         {}},
        {"the connection's own rollback inside a guard keeps autocommit off",
         [&](Connection& c, const auto& nothingYet) {
             db::Transaction t(c);
             put(c, "A");
             {
                 db::Transaction inner(c);
                 // This rollback undoes A at once, while the guards around it are still open. The
                 // connection must go on holding writes back, or B and C would each be committed
                 // on their own.
                 c.Rollback();
                 put(c, "B");
             }
             put(c, "C");
             nothingYet();
             EXPECT_THROW(t.Commit(), DbError);
         },
         {}},
        {"a raw transaction around a guard that gives up",
         [&](Connection& c, const auto& nothingYet) {
             // No guard owns this transaction: the caller starts and ends it directly, and the
             // guard inside only joins.
             c.StartTransaction();
             put(c, "A");
             { db::Transaction inner(c); put(c, "B"); }
             put(c, "C");
             nothingYet();
             // The raw Commit learns of the failed part in the same way as a guard's Commit would.
             // It throws, and it has also ended the transaction by then.
             EXPECT_THROW(c.Commit(), DbError);
             EXPECT_FALSE(c.InTransaction());
         },
         {}},
        {"a raw commit while a guard inside is open commits nothing",
         [&](Connection& c, const auto& nothingYet) {
             c.StartTransaction();
             put(c, "A");
             {
                 db::Transaction inner(c);
                 // The guard inside is still open, so the raw Commit is refused. The transaction
                 // goes on, and B, written after the refusal, isn't committed either.
                 EXPECT_THROW(c.Commit(), DbError);
                 put(c, "B");
                 nothingYet();
             }
             // A raw transaction has no guard to end it, so the case does so itself.
             c.Rollback();
         },
         {}},
        {"the whole gives up after its part committed",
         [&](Connection& c, const auto& nothingYet) {
             db::Transaction t(c);
             { db::Transaction inner(c); put(c, "B"); inner.Commit(); }
             // The inner part did commit, but t goes out of scope without a Commit, and that takes
             // B away together with C.
             put(c, "C");
             nothingYet();
         },
         {}},
        {"a refused commit of the whole is rolled back, not left open",
         [&](Connection& c, const auto& nothingYet) {
             db::Transaction t(c);
             put(c, "A");
             {
                 db::Transaction inner(c);
                 put(c, "B");
                 // The order is wrong on purpose: the whole tries to commit before its part has
                 // ended. That refusal fails the whole, so the part's own Commit throws too.
                 EXPECT_THROW(t.Commit(), DbError);  // a part is still open
                 EXPECT_THROW(inner.Commit(), DbError);
             }
             nothingYet();
         },
         {}},
    };
    // A connection of its own doesn't see what conn has written but not committed, which conn
    // itself would.
    auto watcher = Connect(db().Name());
    const auto committed = [&] {
        QStringList codes;
        // The seeded notes N1 and N2 are there throughout, so they are left out of the comparison.
        for (const auto& row : watcher->Execute("select Code from dq_notitie where Code not like 'N%' order by Code").rows)
            codes << row.value(0).toString();
        return codes;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the codes of the case before, Z included: Code is unique, so a leftover would
        // make the next insert fail.
        conn->Execute("delete from dq_notitie where Code not like 'N%'");
        c.run(*conn, [&] { EXPECT_EQ(committed(), QStringList{}); });
        // Each case has to end its transaction itself, also when a Commit was refused; one left
        // open would swallow the next case.
        EXPECT_FALSE(conn->InTransaction());
        EXPECT_EQ(committed(), c.committed);
        // The connection is back on autocommit: a plain write is seen at once.
        put(*conn, "Z");
        EXPECT_TRUE(committed().contains("Z"));
    }
}

// Texts from the server (UTF-8) into the rows: ASCII, Latin-1, beyond Latin-1 and long ones, in
// results large enough that their blocks grow as mappings and, opened again, reuse freed ones.
// Both protocols give what the server holds.
TEST_F(QueryTest, TextsOfEveryWidthFromTheServerReadBackInLargeResults) {
    // The series below runs to 20,000 rows, and a lower limit could cut it short. It is a session
    // setting, so it has to be made on the connection that runs the query.
    conn->Execute("SET SESSION max_recursive_iterations = 100000");
    db().Exec(R"(
        DROP TABLE IF EXISTS dq_tekst;
        CREATE TABLE dq_tekst (Ident INT NOT NULL PRIMARY KEY, Tekst MEDIUMTEXT);
    )");
    // A text's position in this list is its Ident in the table, and the checks below use that to
    // find the text a row should hold.
    const QStringList texts{"gewoon", QString::fromUtf8("Cli\u00ebnt M\u00fcller \u00c6r\u00f8"),
                            QString::fromUtf8("\u20ac 12,50"), QString::fromUtf8("noot \U0001D11E"),
                            QString(70000, QChar(0x00EB)), QString(70000, QChar(0x20AC)) + "x", ""};
    for (int i = 0; i < texts.size(); ++i)
        conn->Execute("INSERT INTO dq_tekst VALUES (:i, :t)", {{"i", i}, {"t", texts[i]}});
    conn->Execute("INSERT INTO dq_tekst VALUES (100, NULL)");
    // 20,000 rows with every text among them: cells and texts both past the mapped size.
    const QString sql = QStringLiteral(
        "WITH RECURSIVE seq(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM seq WHERE n < 19999) "
        "SELECT n, CONCAT('Client ', n) AS Naam, t.Ident, t.Tekst FROM seq "
        "LEFT JOIN dq_tekst t ON t.Ident = IF(MOD(n, 1000) = 0, MOD(n DIV 1000, 8), -1) "
        "%1 ORDER BY n");
    // The parameter is what moves the query to the binary protocol; n >= 0 holds for every row, so
    // the result is the same. The third pass repeats the first after earlier results were freed.
    for (const bool bound : {false, true, false}) {
        SCOPED_TRACE(bound ? "binary protocol" : "text protocol");
        Query q(conn.get());
        q.SetSQL(sql.arg(bound ? "WHERE n >= :vanaf" : ""));
        if (bound) q.ParamByName("vanaf").SetAsInteger(0);
        q.Open();
        ASSERT_EQ(q.RecordCount(), 20000);
        int n = 0;
        for (q.First(); !q.Eof(); q.Next(), ++n) {
            ASSERT_EQ(q.FieldByName("n").AsInteger(), n);
            ASSERT_EQ(Str(q.FieldByName("Naam").AsString()), "Client " + std::to_string(n));
            const db::Field& tekst = q.FieldByName("Tekst");
            // Only every thousandth row can have a text, the one with Ident (n / 1000) mod 8. Row
            // 3000 gets text 3; row 15000 gets 15 mod 8 = 7, which isn't in the table, so the left
            // join gives NULL there too.
            if (n % 1000 != 0 || (n / 1000) % 8 == 7) {
                ASSERT_TRUE(tekst.IsNull());
                continue;
            }
            const int which = (n / 1000) % 8;
            ASSERT_EQ(q.FieldByName("Ident").AsInteger(), which);
            if (which < texts.size()) {
                ASSERT_EQ(tekst.AsString(), texts[which]) << which;
                // Value is checked beside AsString, so the text must come back the same by either
                // way of reading it.
                ASSERT_EQ(tekst.Value(), QVariant(texts[which]));
            }
        }
        // Located and sorted on the stored texts as on the values.
        ASSERT_TRUE(q.Locate("Tekst", QString::fromUtf8("CLI\u00cbNT"), db::loCaseInsensitive | db::loPartialKey));
        EXPECT_EQ(q.FieldByName("Ident").AsInteger(), 1);
        // Without options the whole text must match: 70,000 euro signs and the x at the end.
        ASSERT_TRUE(q.Locate("Tekst", texts[5]));
        EXPECT_EQ(q.FieldByName("Ident").AsInteger(), 5);
    }
}

// The dataset decodes the server's text into its cells itself; every cell must read as the
// connection's own decoding of the same result gives it (type, value, NULL, text), over both
// protocols: whole numbers near the ends of their range, decimals of every scale, texts whose
// first non-ASCII byte is at each place of an eight-byte word, zero, invalid and leap dates,
// date-times with fractions.
TEST_F(QueryTest, StoredCellsReadAsTheConnectionDecodesThem) {
    // This replaces the whole mode for the session, so the server's usual refusal of impossible
    // dates is off while the rows go in.
    conn->Execute("SET SESSION sql_mode = 'ALLOW_INVALID_DATES'");  // zero and invalid dates go in
    conn->Execute(R"(
        CREATE TABLE dq_cellen (
            Ident INT NOT NULL PRIMARY KEY, Groot BIGINT, Klein INT, Geld DECIMAL(10,2),
            Lang DECIMAL(30,10), Heel DECIMAL(20,0), Tekst VARCHAR(400), Datum DATE, Tijdstip DATETIME(6))
    )");
    // The entries are SQL literals that are pasted into the INSERT. They include the two ends of a
    // 64-bit integer and the step from 18 to 19 digits on both sides of zero.
    const QStringList ints{"0", "-1", "7", "9223372036854775807", "-9223372036854775808", "999999999999999999",
                           "-999999999999999999", "1000000000000000000", "-1000000000000000000", "NULL"};
    const QStringList smalls{"0", "2147483647", "-2147483648", "-5", "NULL"};
    const QStringList money{"12.50", "-12.50", "0.00", "100.00", "-0.05", "0.10", "99999999.99", "NULL"};
    // Without its point, 99999999.9999999999 has 18 digits and fits a 64-bit integer;
    // 999999999.9999999999 has 19 nines, which is above the maximum of 9223372036854775807 and
    // does not.
    const QStringList longs{"0", "-0.5", "12.5", "12345678901234567890.1234567890", "-0.0000000001",
                            "99999999.9999999999", "999999999.9999999999", "-9999999999999999999", "100000000.0000000000",
                            "NULL"};
    const QStringList wholes{"0", "-1", "999999999999999999", "9999999999999999999", "-9223372036854775808",
                             "12345678901234567890", "NULL"};
    // An é after 7 or 15 letters has its two UTF-8 bytes on either side of an eight-byte boundary,
    // and after 8 or 16 letters it begins a new word. The text '12.50' must stay a text, although
    // it looks like a number.
    QStringList texts{"''", "'abcdefg'", "'abcdefgh'", "'abcdefghi'", "'abcdefghijklmnop'", "'é'",
                      "'abcdefgé'", "'abcdefghé'", "'abcdefghijklmnoé'", "'abcdefghijklmnopé'",
                      "'€ twee'", "'noot 𝄞'", "'Ærø ÿ'", "'12.50'", "NULL"};
    texts << "'" + QString(390, 'x') + "'" << "'" + QString(380, 'y') + QString::fromUtf8("ë€") + "'";
    // Real days stand beside ones that don't exist, such as 29 February 2023, 31 April and a month
    // or day of zero.
    const QStringList dates{"'0001-01-01'", "'9999-12-31'", "'2000-02-29'", "'1900-02-28'", "'2024-02-29'",
                            "'1970-01-01'", "'1582-10-10'", "'0000-00-00'", "'2023-02-29'", "'2024-04-31'",
                            "'2024-00-10'", "'2024-05-00'", "NULL"};
    // The fractions go down to microseconds, while QTime keeps milliseconds. The case therefore
    // asks that both decodings treat the rest alike, not that it is kept.
    const QStringList times{"'2024-03-31 02:30:00'", "'2024-10-27 02:30:00.500000'", "'2024-01-01 00:00:00'",
                            "'2024-01-01 00:00:00.000500'", "'2024-06-30 23:59:59.999999'",
                            "'9999-12-31 23:59:59.999999'", "'0001-01-01 00:00:00'", "'1969-12-31 23:59:59.123456'",
                            "'0000-00-00 00:00:00'", "'2024-02-30 10:00:00'", "NULL"};
    const qsizetype rows = std::max({ints.size(), smalls.size(), money.size(), longs.size(), wholes.size(), texts.size(),
                                     dates.size(), times.size()});
    // The longest list sets the number of rows; a shorter one is filled up with NULL.
    auto at = [](const QStringList& l, qsizetype i) { return i < l.size() ? l[i] : QStringLiteral("NULL"); };
    QStringList values;
    // The row number goes in first, then the eight literals in a single arg call, which replaces
    // its markers in one pass and doesn't look for new ones inside the inserted texts.
    for (qsizetype i = 0; i < rows; ++i)
        values << QStringLiteral("(%1, %2, %3, %4, %5, %6, %7, %8, %9)")
                      .arg(i)
                      .arg(at(ints, i), at(smalls, i), at(money, i), at(longs, i), at(wholes, i), at(texts, i),
                           at(dates, i), at(times, i));
    conn->Execute("INSERT INTO dq_cellen VALUES " + values.join(','));

    for (const bool bound : {false, true}) {
        SCOPED_TRACE(bound ? "binary protocol" : "text protocol");
        const QString sql = bound ? QStringLiteral("SELECT * FROM dq_cellen WHERE Ident >= :vanaf ORDER BY Ident")
                                  : QStringLiteral("SELECT * FROM dq_cellen ORDER BY Ident");
        // The expected values come from the connection by the same protocol that the query will
        // use, so each pass compares two decodings of the same kind of answer.
        const db::Result want = bound ? conn->Execute(sql, {{"vanaf", 0}}) : conn->Execute(sql);
        ASSERT_EQ(want.rows.size(), rows);
        Query q(conn.get());
        q.SetSQL(sql);
        if (bound) q.ParamByName("vanaf").SetAsInteger(0);
        q.Open();
        ASSERT_EQ(q.RecordCount(), rows);
        ASSERT_EQ(q.FieldCount(), want.columns.size());
        int r = 0;
        for (q.First(); !q.Eof(); q.Next(), ++r) {
            for (int c = 0; c < q.FieldCount(); ++c) {
                const db::Field& f = q.Fields(c);
                const QVariant& cell = want.rows[r][c];
                SCOPED_TRACE(Str(f.FieldName()) + " of row " + std::to_string(r) + ": " + Str(cell.toString()));
                // Whether a cell counts as NULL is decided by the connection's result, so the
                // lists needn't state what becomes of an impossible date.
                ASSERT_EQ(f.IsNull(), !cell.isValid());
                // The type is compared separately because QVariant can find two numbers of
                // different types equal.
                EXPECT_EQ(f.Value().metaType(), cell.metaType());
                EXPECT_EQ(f.Value(), cell);
                EXPECT_EQ(Str(f.AsString()), Str(db::FormatValue(f.DataType(), cell)));
                if (!cell.isValid()) continue;
                switch (f.DataType()) {
                case FieldType::Integer:
                case FieldType::LargeInt: EXPECT_EQ(f.AsLargeInt(), cell.toLongLong()); break;
                // Compared exactly, without a tolerance: the field must arrive at the same double
                // as parsing the decimal text does, also for the values with 20 and more digits.
                case FieldType::Decimal: EXPECT_EQ(f.AsFloat(), cell.toString().toDouble()); break;
                case FieldType::Date: EXPECT_EQ(f.AsDate(), cell.toDate()); break;
                case FieldType::DateTime: {
                    const QDateTime got = f.AsDateTime();
                    const QDateTime expected = cell.toDateTime();
                    // Local where the wall clock exists in the local zone (not in its gaps).
                    if (QDateTime(got.date(), got.time()).isValid()) { EXPECT_EQ(got.timeSpec(), Qt::LocalTime); }
                    EXPECT_TRUE(got.isValid());
                    // Equality of two QDateTimes compares moments in time, so the date and the
                    // time on the clock are compared on their own as well.
                    EXPECT_EQ(got, expected);
                    EXPECT_EQ(got.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
                    EXPECT_EQ(got.date(), expected.date());
                    EXPECT_EQ(got.time(), expected.time());
                    EXPECT_EQ(f.AsDate(), expected.date());
                    break;
                }
                default: EXPECT_EQ(f.AsString(), cell.toString()); break;
                }
            }
        }
        EXPECT_EQ(r, rows);
    }
}

// Every day of three centuries and the ends of February of every year 1..9999, from the server:
// the dataset's dates are those QDate makes of the server's text, and read as QDate writes them.
TEST_F(QueryTest, ServerDatesOfEveryYearReadAsQDates) {
    // The longest series below has 80,358 steps, so the limit is raised above that first.
    conn->Execute("SET SESSION max_recursive_iterations = 100000");
    // The days run from 1890-01-01 to 2110-01-05, each with a time 7,919 seconds further into the
    // day than the one before, wrapped at 86,400. For each year, 1 January plus 58 days is 28
    // February, and plus 59 days is 29 February in a leap year and 1 March otherwise. The last
    // part adds both ends of each year.
    const QString sql = QStringLiteral(
        "WITH RECURSIVE d(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM d WHERE n < 80357), "
        "y(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM y WHERE n < 9999) "
        "SELECT DATE_ADD(DATE '1890-01-01', INTERVAL n DAY) AS Dag, "
        "DATE_ADD(TIMESTAMP '1890-01-01 00:00:00', INTERVAL n * 86400 + n * 7919 MOD 86400 SECOND) AS Moment FROM d "
        "UNION ALL SELECT DATE_ADD(DATE '0001-01-01', INTERVAL n - 1 YEAR) + INTERVAL 58 DAY, "
        "TIMESTAMP(DATE_ADD(DATE '0001-01-01', INTERVAL n - 1 YEAR) + INTERVAL 59 DAY, '13:14:15') FROM y "
        "UNION ALL SELECT DATE_ADD(DATE '0001-12-31', INTERVAL n - 1 YEAR), "
        "TIMESTAMP(DATE_ADD(DATE '0001-01-01', INTERVAL n - 1 YEAR), '23:59:59') FROM y");
    const db::Result want = conn->Execute(sql);
    auto q = Open(sql);
    ASSERT_EQ(q->RecordCount(), want.rows.size());
    // 80,358 days and twice 9,999 years make 100,356 rows. The check catches a series that was cut
    // short, which would shorten both results alike and pass unnoticed.
    ASSERT_GT(q->RecordCount(), 100000);
    // The field objects are fetched once and read the row under the cursor, so the references
    // serve for the whole loop.
    const db::Field& day = q->FieldByName("Dag");
    const db::Field& moment = q->FieldByName("Moment");
    ASSERT_EQ(day.DataType(), FieldType::Date);
    ASSERT_EQ(moment.DataType(), FieldType::DateTime);
    int r = 0;
    for (q->First(); !q->Eof(); q->Next(), ++r) {
        const QDate d = want.rows[r][0].toDate();
        const QDateTime t = want.rows[r][1].toDateTime();
        // Two invalid dates would compare equal, so the expected date must first prove to be a
        // real one.
        ASSERT_TRUE(d.isValid()) << r;
        ASSERT_EQ(day.AsDate(), d) << r;
        ASSERT_EQ(Str(day.AsString()), Str(d.toString(u"dd-MM-yyyy"))) << r;
        ASSERT_EQ(moment.AsDateTime(), t) << r;
        // Midnight is shown as the date alone: the first row reads 01-01-1890, the second
        // 02-01-1890 02:11:59.
        ASSERT_EQ(Str(moment.AsString()), Str(t.time() == QTime(0, 0) ? t.toString(u"dd-MM-yyyy")
                                                                       : t.toString(u"dd-MM-yyyy hh:mm:ss")))
            << r;
    }
    EXPECT_EQ(r, want.rows.size());
}

// A DATETIME is a wall-clock value: also where local time skips it (the spring gap on the last
// Sunday of March, an old zone's jump) or passes it twice (October), it reads and shows as
// stored, finds its own row as a parameter and writes back unchanged, typed or as read.
TEST_F(QueryTest, WallClockTimesReadShowAndWriteBackUnchanged) {
    conn->Execute("CREATE TABLE dq_tijd (Ident INT NOT NULL PRIMARY KEY, Naam VARCHAR(20), Tijdstip DATETIME)");
    const QStringList stored{"2024-03-31 02:30:00", "1938-05-15 02:05:35", "2024-10-27 02:30:00", "2026-03-29 02:00:00",
                             "2024-12-31 23:59:59"};
    for (int i = 0; i < stored.size(); ++i)
        conn->Execute(QStringLiteral("INSERT INTO dq_tijd VALUES (%1, 'nacht', '%2')").arg(i).arg(stored[i]));
    // The second pass starts from what the first one wrote, so a time that had shifted on the way
    // back would show up there as well.
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed back" : "written back as read");
        auto q = Open("select Ident, Naam, Tijdstip from dq_tijd order by Ident");
        int r = 0;
        for (q->First(); !q->Eof(); q->Next(), ++r) {
            const QString want = stored[r];
            // Turns the stored order around: "2024-03-31 02:30:00" becomes "31-03-2024 02:30:00".
            // The last piece brings its own space along.
            const QString text = want.mid(8, 2) + u'-' + want.mid(5, 2) + u'-' + want.left(4) + want.mid(10);
            SCOPED_TRACE(Str(want));
            const db::Field& t = q->FieldByName("Tijdstip");
            EXPECT_EQ(Str(t.AsString()), Str(text));
            EXPECT_TRUE(t.AsDateTime().isValid());
            EXPECT_EQ(t.AsDateTime().date(), QDate::fromString(want.left(10), u"yyyy-MM-dd"));
            EXPECT_EQ(t.AsDateTime().time(), QTime::fromString(want.mid(11), u"hh:mm:ss"));
            EXPECT_EQ(Str(t.Value().toDateTime().toString(u"dd-MM-yyyy hh:mm:ss")), Str(text));
            // The value as read must find its own row when it is bound as a parameter. The five
            // times differ, so exactly one row may match.
            const db::Result found =
                conn->Execute("SELECT Ident FROM dq_tijd WHERE Tijdstip = :t", {{"t", t.AsDateTime()}});
            ASSERT_EQ(found.rows.size(), 1);
            EXPECT_EQ(found.rows[0][0].toInt(), r);
            q->Edit();
            // The name changes in both passes, so Post has something to write even though the time
            // is meant to stay the same.
            q->FieldByName("Naam").SetAsString(typed ? "getypt" : "gelezen");
            // One pass goes through the parsing of typed text, the other hands back the QDateTime
            // as it was read.
            if (typed) q->FieldByName("Tijdstip").SetAsString(text);
            else q->FieldByName("Tijdstip").SetAsDateTime(t.AsDateTime());
            q->Post();
            EXPECT_EQ(Str(t.AsString()), Str(text));
            // The server formats the time itself, so an error in decoding on this side can't hide
            // an error in writing.
            EXPECT_EQ(Str(Scalar(QStringLiteral("select date_format(Tijdstip, '%Y-%m-%d %H:%i:%s') from dq_tijd where Ident=%1")
                                     .arg(r))
                              .toString()),
                      Str(want));
        }
        EXPECT_EQ(r, stored.size());
    }
}

// A column read twice (once under an alias, as lists do to show a date and a time) is written
// from the copy that changed. In the hour autumn passes twice, the untouched copy may hold the
// same wall clock at the other offset: that is no change, and must not write the old value over
// the new one.
TEST_F(QueryTest, AColumnReadTwiceKeepsItsNewValueInTheHourAutumnPassesTwice) {
    conn->Execute("DROP TABLE IF EXISTS dq_afspraak");
    conn->Execute("CREATE TABLE dq_afspraak (Ident INT NOT NULL PRIMARY KEY, VanDate DATETIME, Oms VARCHAR(20))");
    // One row for each case below, since each case overwrites its row.
    conn->Execute("INSERT INTO dq_afspraak VALUES (1, '2024-10-27 02:30:00', 'nacht'), (2, '2024-10-27 02:30:00', 'nacht')");
    const QDateTime moved(QDate(2031, 3, 4), QTime(14, 30));
    // The repeated wall clock at either of its two offsets: summer time (+2) and winter time (+1).
    const QDateTime summer(QDate(2024, 10, 27), QTime(2, 30), Qt::OffsetFromUTC, 7200);
    // The same clock time at +2 and +1 is 00:30 and 01:30 UTC, an hour apart. The fixed offsets
    // make the two values independent of the machine's own time zone, and the check after this
    // line confirms that they compare as different.
    const QDateTime winter(QDate(2024, 10, 27), QTime(2, 30), Qt::OffsetFromUTC, 3600);
    ASSERT_NE(summer, winter);
    struct Case {
        const char* what;
        const char* changed;  // the copy given the new value
        const char* other;    // the copy given the old wall clock at the other offset
    } cases[] = {
        {"the column changed, its alias the same", "VanDate", "bTime"},
        {"the alias changed, the column the same", "bTime", "VanDate"},
    };
    int ident = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The star already brings VanDate, so with the alias the row holds the same column of the
        // table twice.
        auto q = Open(QStringLiteral("select a.*, a.VanDate as bTime from dq_afspraak a where Ident=%1").arg(ident));
        // Which of the two offsets the read value has depends on the local zone, so it is looked
        // up here and the other one is chosen further down.
        const QDateTime read = q->FieldByName(c.other).AsDateTime();
        ASSERT_EQ(read.time(), QTime(2, 30));
        q->Edit();
        q->FieldByName(c.changed).SetAsDateTime(moved);
        // This copy gets the old clock time at an offset it didn't have, so it compares as changed
        // although the column would be stored just the same.
        q->FieldByName(c.other).SetAsDateTime(read.offsetFromUtc() == 7200 ? winter : summer);
        q->FieldByName("Oms").SetAsString("verzet");
        q->Post();
        // The new time must have won in both cases, whichever of the two copies comes first in the
        // row. Oms shows that the rest of the edit was written with it.
        EXPECT_EQ(Str(Scalar(QStringLiteral("select concat(date_format(VanDate, '%Y-%m-%d %H:%i'), '|', Oms) from "
                                            "dq_afspraak where Ident=%1")
                                 .arg(ident))
                          .toString()),
                  Str("2031-03-04 14:30|verzet"));
        ++ident;
    }
}

}  // namespace
