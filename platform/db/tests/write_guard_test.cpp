// A dataset's update and delete hold the row as this copy read it: another workstation's change
// of any column the copy read (or its delete) meanwhile makes the write a conflict that writes
// nothing, and the dataset reads the row again. Both workstations are real connections.
#include "platform/db/query.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

using db::DatasetState;
using db::Query;
using db::WriteConflict;
using testsupport::ScratchDatabase;

namespace {

std::string GuardStr(const QString& s) { return s.toStdString(); }

ScratchDatabase*& GuardDb() {
    static ScratchDatabase* db = nullptr;
    return db;
}

class DropGuardDb : public ::testing::Environment {
public:
    void TearDown() override {
        delete GuardDb();
        GuardDb() = nullptr;
    }
};
[[maybe_unused]] const auto* const kDropGuardDb = ::testing::AddGlobalTestEnvironment(new DropGuardDb);

// One row with every kind of column whose read value does not come back exactly: a FLOAT, a
// DOUBLE, a DATETIME(6) in the hour autumn passes twice, a zero date (read as NULL), a long text
// and a blob; a short text with letters outside ASCII and a DATETIME in that hour, both held as
// they are; plus a column the server fills on every write and a generated one.
constexpr const char* kGuardRow = R"(
    DROP TABLE IF EXISTS dw_declaratie;
    CREATE TABLE dw_declaratie (
        Ident INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
        Omschrijving VARCHAR(60),
        Traject VARCHAR(60),
        Bedrag DECIMAL(10,2),
        Budget DECIMAL(20,2),
        Akkoord TINYINT(1) NOT NULL DEFAULT 0,
        Teller INT,
        Datum DATE,
        Nul DATE,
        Precies DATETIME(6),
        Gepland DATETIME,
        Factor DOUBLE,
        Klein FLOAT,
        Notitie TEXT,
        Bon BLOB,
        Gewijzigd TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
        Zoek VARCHAR(60) AS (UPPER(Omschrijving)) VIRTUAL);
    SET SESSION sql_mode = '';
    INSERT INTO dw_declaratie (Ident, Omschrijving, Traject, Bedrag, Budget, Teller, Datum, Nul, Precies, Gepland, Factor, Klein, Notitie, Bon)
        VALUES (1, 'Reiskosten maart', 'Zwolle–Utrecht, cliënt Müller', 33.33, 123456789012345678.91, NULL, '2026-03-31', '0000-00-00',
                '2026-10-25 02:30:00.123456', '2026-10-25 02:30:00',
                1.0 / 3, 0.1, CONCAT('Treinkaart Zwolle–Utrecht ', REPEAT('é', 3000)), REPEAT(x'00ff', 5000));
)";

enum class GuardOutcome { Written, Changed, Deleted };

struct GuardCase {
    const char* name;
    const char* unguarded;   // SetUnguardedFields of this copy
    const char* other;       // what the second workstation commits meanwhile ("" for nothing)
    bool deleteRow;          // this copy deletes instead of editing the description
    GuardOutcome outcome;
    const char* storedDescription;  // Omschrijving on the server afterwards ("" when the row is gone)
};

const GuardCase kGuardCases[] = {
    {"changed column: the other's description stays", "",
     "UPDATE dw_declaratie SET Omschrijving = 'Reiskosten april' WHERE Ident = 1", false, GuardOutcome::Changed,
     "Reiskosten april"},
    {"guard column: approved meanwhile, the description is not rewritten", "",
     "UPDATE dw_declaratie SET Akkoord = 1, Bedrag = 61.37 WHERE Ident = 1", false, GuardOutcome::Changed,
     "Reiskosten maart"},
    {"deleted row: told as deleted", "", "DELETE FROM dw_declaratie WHERE Ident = 1", false, GuardOutcome::Deleted, ""},
    {"unchanged value: the same values written again are no change", "",
     "UPDATE dw_declaratie SET Bedrag = 33.33, Teller = NULL WHERE Ident = 1", false, GuardOutcome::Written,
     "Reiskosten 1e kwartaal"},
    {"NULL: a NULL filled in meanwhile is a change", "", "UPDATE dw_declaratie SET Teller = 0 WHERE Ident = 1", false,
     GuardOutcome::Changed, "Reiskosten maart"},
    {"a column named as changing beside this dataset is not held", "Teller",
     "UPDATE dw_declaratie SET Teller = 7 WHERE Ident = 1", false, GuardOutcome::Written, "Reiskosten 1e kwartaal"},
    {"a text outside ASCII changed meanwhile is a change", "",
     "UPDATE dw_declaratie SET Traject = 'Zwolle–Deventer, cliënt Müller' WHERE Ident = 1", false, GuardOutcome::Changed,
     "Reiskosten maart"},
    {"a date-time in the hour autumn passes twice, changed meanwhile, is a change", "",
     "UPDATE dw_declaratie SET Gepland = '2026-10-25 03:30:00' WHERE Ident = 1", false, GuardOutcome::Changed,
     "Reiskosten maart"},
    {"an amount changed meanwhile in its last cent is a change, beyond a double's digits too", "",
     "UPDATE dw_declaratie SET Budget = 123456789012345678.92 WHERE Ident = 1", false, GuardOutcome::Changed,
     "Reiskosten maart"},
    {"long text changed meanwhile is a change", "",
     "UPDATE dw_declaratie SET Notitie = CONCAT(Notitie, '.') WHERE Ident = 1", false, GuardOutcome::Changed,
     "Reiskosten maart"},
    {"nothing meanwhile: every inexact type still finds its row", "", "", false, GuardOutcome::Written,
     "Reiskosten 1e kwartaal"},
    {"delete of a row approved meanwhile deletes nothing", "",
     "UPDATE dw_declaratie SET Akkoord = 1 WHERE Ident = 1", true, GuardOutcome::Changed, "Reiskosten maart"},
    {"delete of a row deleted meanwhile is told as deleted", "", "DELETE FROM dw_declaratie WHERE Ident = 1", true,
     GuardOutcome::Deleted, ""},
    {"delete with nothing meanwhile", "", "", true, GuardOutcome::Written, ""},
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class WriteGuardTest : public ::testing::TestWithParam<GuardCase> {
protected:
    void SetUp() override {
        ORVAT_REQUIRE_SERVICE("mariadb");
        if (!GuardDb()) GuardDb() = new ScratchDatabase("empty", "guard");
        GuardDb()->Exec(kGuardRow);
        conn = testsupport::OpenDb(GuardDb()->Name());
        other = testsupport::OpenSecondWorkstation(GuardDb()->Name());
    }

    QString Stored(const QString& sql) {
        const db::Result r = other->Execute(sql);
        return r.rows.isEmpty() ? QString() : r.rows[0].value(0).toString();
    }

    std::unique_ptr<db::Connection> conn, other;
};

TEST_P(WriteGuardTest, AWriteHoldsTheRowAsThisCopyReadIt) {
    const GuardCase& c = GetParam();
    Query q(conn.get());
    q.SetSQL("select * from dw_declaratie where Ident = 1");
    q.SetUnguardedFields(QString::fromUtf8(c.unguarded));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_TRUE(q.FieldByName("Nul").IsNull());  // the zero date

    if (*c.other) other->Execute(QString::fromUtf8(c.other));

    const QString typed = QStringLiteral("Reiskosten 1e kwartaal");
    std::function<void()> write = [&] {
        if (c.deleteRow) {
            q.Delete();
            return;
        }
        q.Edit();
        q.FieldByName("Omschrijving").SetAsString(typed);
        q.Post();
    };
    switch (c.outcome) {
    case GuardOutcome::Written:
        EXPECT_NO_THROW(write());
        EXPECT_EQ(q.State(), DatasetState::Browse);
        break;
    case GuardOutcome::Changed:
    case GuardOutcome::Deleted:
        try {
            write();
            FAIL() << "the write went through";
        } catch (const WriteConflict& e) {
            EXPECT_EQ(e.Deleted(), c.outcome == GuardOutcome::Deleted);
            EXPECT_TRUE(e.Message().contains(c.outcome == GuardOutcome::Deleted ? "op een andere werkplek verwijderd"
                                                                           : "op een andere werkplek gewijzigd"))
                << GuardStr(e.Message());
            EXPECT_TRUE(e.Detail().contains("dw_declaratie")) << GuardStr(e.Detail());
        }
        break;
    }
    EXPECT_EQ(GuardStr(Stored("select Omschrijving from dw_declaratie where Ident = 1")), c.storedDescription);

    if (c.outcome == GuardOutcome::Changed && !c.deleteRow) {
        // The edit stays as typed over the row as it is stored now; written again, it holds.
        ASSERT_EQ(q.State(), DatasetState::Edit);
        EXPECT_EQ(GuardStr(q.FieldByName("Omschrijving").AsString()), GuardStr(typed));
        EXPECT_EQ(q.FieldByName("Akkoord").AsInteger(), Stored("select Akkoord from dw_declaratie").toInt());
        EXPECT_EQ(GuardStr(q.FieldByName("Teller").AsString()), GuardStr(Stored("select Teller from dw_declaratie")));
        EXPECT_NO_THROW(q.Post());
        EXPECT_EQ(GuardStr(Stored("select Omschrijving from dw_declaratie")), GuardStr(typed));
    }
    if (c.outcome == GuardOutcome::Changed && c.deleteRow) {
        // Read again: the row shows the other's change, and a delete now holds what it shows.
        EXPECT_EQ(q.FieldByName("Akkoord").AsInteger(), 1);
        EXPECT_NO_THROW(q.Delete());
        EXPECT_EQ(Stored("select count(*) from dw_declaratie"), "0");
    }
    if (c.outcome == GuardOutcome::Deleted && !c.deleteRow) {
        // The editor keeps what was typed; writing it again is told again; cancelled, the row goes.
        ASSERT_EQ(q.State(), DatasetState::Edit);
        EXPECT_EQ(GuardStr(q.FieldByName("Omschrijving").AsString()), GuardStr(typed));
        EXPECT_THROW(q.Post(), WriteConflict);
        q.Cancel();
        EXPECT_EQ(q.RecordCount(), 0);
    }
    if (c.outcome == GuardOutcome::Deleted && c.deleteRow) EXPECT_EQ(q.RecordCount(), 0);
    if (c.outcome == GuardOutcome::Written && !c.deleteRow) {
        // This copy's own write (the server's timestamp, the generated column, the fractions it
        // truncates) never makes its next write a conflict.
        q.Edit();
        q.FieldByName("Precies").SetAsDateTime(QDateTime(QDate(2026, 3, 29), QTime(3, 7, 20, 333)));
        q.FieldByName("Bedrag").SetAsString("1234.565");
        EXPECT_NO_THROW(q.Post());
        q.Edit();
        q.FieldByName("Omschrijving").SetAsString("Reiskosten Q1");
        EXPECT_NO_THROW(q.Post());
        EXPECT_EQ(GuardStr(Stored("select Bedrag from dw_declaratie")), "1234.57");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, WriteGuardTest, ::testing::ValuesIn(kGuardCases),
                         [](const ::testing::TestParamInfo<GuardCase>& info) { return std::to_string(info.index); });

// A row this copy inserted holds what the server made of it (its rounding; the columns left to the
// server at their default): its next write finds it, and a change by another workstation after the
// insert, also of a column left to its default, is still seen.
TEST(WriteGuardInsertTest, AnInsertedRowHoldsWhatTheServerStored) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    if (!GuardDb()) GuardDb() = new ScratchDatabase("empty", "guard");
    GuardDb()->Exec(kGuardRow);
    auto conn = testsupport::OpenDb(GuardDb()->Name());
    auto other = testsupport::OpenSecondWorkstation(GuardDb()->Name());
    Query q(conn.get());
    q.SetSQL("select * from dw_declaratie where Ident = 0");
    q.Open();
    q.Append();
    q.FieldByName("Omschrijving").SetAsString("Parkeren");
    q.FieldByName("Bedrag").SetAsString("7.335");
    q.FieldByName("Precies").SetAsDateTime(QDateTime(QDate(2026, 10, 25), QTime(2, 30, 0, 999)));
    q.Post();
    EXPECT_TRUE(q.FieldByName("Akkoord").IsNull());  // left to the server, shown as given
    q.Edit();
    q.FieldByName("Teller").SetAsInteger(1);
    EXPECT_NO_THROW(q.Post());

    other->Execute(QStringLiteral("UPDATE dw_declaratie SET Akkoord = 1 WHERE Ident = %1").arg(q.FieldByName("Ident").AsInteger()));
    q.Edit();
    q.FieldByName("Bedrag").SetAsString("1234.56");
    EXPECT_THROW(q.Post(), WriteConflict);
    q.Cancel();
    const db::Result r = other->Execute("select Bedrag, Akkoord from dw_declaratie where Omschrijving = 'Parkeren'");
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(GuardStr(r.rows[0].value(0).toString()), "7.34");
    EXPECT_EQ(q.FieldByName("Akkoord").AsInteger(), 1);  // read again
}

// One dataset writes rows of different shapes in turn (a NULL held on one row, a value on the
// next; a column it set to NULL itself; a delete), and then runs another statement: each write
// holds exactly the row it shows, whatever the writes before it held.
struct PatternStep {
    const char* name;
    int ident;
    const char* field;   // set by this copy; "" for a delete
    QVariant value;
    const char* other;   // committed by the second workstation first ("" for nothing)
    bool conflict;
};

TEST(WriteGuardPatternTest, EachWriteHoldsTheRowItShows) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    if (!GuardDb()) GuardDb() = new ScratchDatabase("empty", "guard");
    GuardDb()->Exec(kGuardRow);
    GuardDb()->Exec("INSERT INTO dw_declaratie (Ident, Omschrijving, Bedrag, Teller, Datum) "
                    "VALUES (2, 'Parkeren', 7.34, 7, NULL), (3, 'Lunch', 12.50, NULL, '2026-12-31')");
    auto conn = testsupport::OpenDb(GuardDb()->Name());
    auto other = testsupport::OpenSecondWorkstation(GuardDb()->Name());
    Query q(conn.get());
    q.SetSQL("select Ident, Omschrijving, Bedrag, Teller, Datum from dw_declaratie order by Ident");
    q.Open();

    const PatternStep steps[] = {
        {"NULL counter", 1, "Omschrijving", QStringLiteral("Reiskosten Q1"), "", false},
        {"counter 7, no date", 2, "Omschrijving", QStringLiteral("Parkeren Zwolle"), "", false},
        {"NULL counter filled in meanwhile", 1, "Omschrijving", QStringLiteral("Reiskosten Q2"),
         "UPDATE dw_declaratie SET Teller = 0 WHERE Ident = 1", true},
        {"counter 7 emptied meanwhile", 2, "Omschrijving", QStringLiteral("Parkeren Utrecht"),
         "UPDATE dw_declaratie SET Teller = NULL WHERE Ident = 2", true},
        {"counter emptied by this copy", 1, "Teller", QVariant(), "", false},
        {"then held as NULL", 1, "Omschrijving", QStringLiteral("Reiskosten Q3"), "", false},
        {"and a value filled in meanwhile is seen", 1, "Bedrag", QStringLiteral("61.37"),
         "UPDATE dw_declaratie SET Teller = 5 WHERE Ident = 1", true},
        {"delete of a row dated meanwhile", 3, "", QVariant(),
         "UPDATE dw_declaratie SET Datum = '2027-01-01' WHERE Ident = 3", true},
        {"delete of the row as read again", 3, "", QVariant(), "", false},
    };
    for (const PatternStep& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(q.Locate("Ident", s.ident));
        if (*s.other) other->Execute(QString::fromUtf8(s.other));
        auto write = [&] {
            if (!*s.field) {
                q.Delete();
                return;
            }
            q.Edit();
            q.FieldByName(QString::fromUtf8(s.field)).SetValue(s.value);
            q.Post();
        };
        if (s.conflict) {
            EXPECT_THROW(write(), WriteConflict);
            if (q.State() == DatasetState::Edit) q.Cancel();
        } else {
            EXPECT_NO_THROW(write());
        }
    }
    const db::Result r = other->Execute("select Ident, Omschrijving, Teller from dw_declaratie order by Ident");
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(GuardStr(r.rows[0].value(1).toString()), "Reiskosten Q3");
    EXPECT_EQ(r.rows[0].value(2).toInt(), 5);
    EXPECT_EQ(GuardStr(r.rows[1].value(1).toString()), "Parkeren Zwolle");
    EXPECT_TRUE(r.rows[1].value(2).isNull());

    // Another statement on the same dataset: its writes name its own columns.
    q.SetSQL("select Ident, Bedrag from dw_declaratie where Ident = 2");
    q.Open();
    q.Edit();
    q.FieldByName("Bedrag").SetAsString("33.33");
    EXPECT_NO_THROW(q.Post());
    other->Execute("UPDATE dw_declaratie SET Bedrag = 1234.56 WHERE Ident = 2");
    q.Edit();
    q.FieldByName("Bedrag").SetAsString("7.20");
    EXPECT_THROW(q.Post(), WriteConflict);
    q.Cancel();
    EXPECT_EQ(GuardStr(other->Execute("select Bedrag from dw_declaratie where Ident = 2").rows[0].value(0).toString()),
              "1234.56");
}

}  // namespace
