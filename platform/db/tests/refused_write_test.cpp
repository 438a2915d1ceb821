// A write the server refuses is never taken into a dataset as if it were saved: not when the
// error reaches the caller, and not when the connection's error hook swallows it (as the program
// does for its read-only login).
#include "platform/db/query.h"

#include "tests/support/test_env.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using db::Connection;
using db::DatasetState;
using db::DbError;
using db::Query;
using testsupport::ScratchDatabase;

namespace {

struct RefusedWriteTestShared {
    std::unique_ptr<ScratchDatabase> db;
    QString reader, password;
};

RefusedWriteTestShared& Storage() {
    static RefusedWriteTestShared s;
    return s;
}

class DropRefusedDb : public ::testing::Environment {
public:
    void TearDown() override { Storage().db.reset(); }
};
[[maybe_unused]] const auto* const kDropRefusedDb = ::testing::AddGlobalTestEnvironment(new DropRefusedDb);

enum class Refusal { SelectOnlyLogin, Trigger };

// How the refusal reaches the dataset: the hook swallows it, or it is thrown as usual.
struct RefusedWriteTestCase {
    const char* name;
    Refusal refusal;
    bool swallowed;
};

class RefusedWriteTest : public ::testing::TestWithParam<RefusedWriteTestCase> {
protected:
    void SetUp() override {
        ORVAT_REQUIRE_SERVICE("mariadb");
        RefusedWriteTestShared& s = Storage();
        if (!s.db) {
            s.db = std::make_unique<ScratchDatabase>("customer", "refused");
            s.reader = s.db->Name().left(24) + "_RO";
            s.password = QString::number(QRandomGenerator::global()->generate64(), 16);
            s.db->CreateUser(s.reader, s.password, "SELECT");
        }
        s.db->Exec(R"(
            DROP TABLE IF EXISTS rw_klant;
            CREATE TABLE rw_klant (Ident INT NOT NULL AUTO_INCREMENT PRIMARY KEY, Naam VARCHAR(40), Actief INT);
            INSERT INTO rw_klant VALUES (1, 'Jansen', 1), (2, 'Bakker', 1);
        )");
        if (GetParam().refusal == Refusal::Trigger) {
            s.db->Exec(R"(
                CREATE TRIGGER rw_no_ins BEFORE INSERT ON rw_klant FOR EACH ROW
                    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd';
                CREATE TRIGGER rw_no_upd BEFORE UPDATE ON rw_klant FOR EACH ROW
                    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd';
                CREATE TRIGGER rw_no_del BEFORE DELETE ON rw_klant FOR EACH ROW
                    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd';
            )");
            conn = testsupport::OpenDb(s.db->Name());
        } else {
            conn = testsupport::OpenDb(s.db->Name(), s.reader, s.password);
        }
        if (GetParam().swallowed)
            conn->SetErrorHook([this](const DbError&, bool* suppress) {
                ++swallowed;
                *suppress = true;
            });
        root = testsupport::OpenDb(s.db->Name());
        q = std::make_unique<Query>(conn.get());
        q->SetSQL("SELECT Ident, Naam, Actief FROM rw_klant ORDER BY Ident");
        q->Open();
        ASSERT_EQ(q->RecordCount(), 2);
    }

    // The table as the server holds it.
    QStringList Stored() {
        QStringList out;
        for (const auto& row : root->Execute("SELECT Ident, Naam, Actief FROM rw_klant ORDER BY Ident").rows)
            out << row[0].toString() + "|" + row[1].toString() + "|" + row[2].toString();
        return out;
    }

    // The refusal reaches the caller of the dataset operation, whichever way the connection took it.
    void ExpectRefused(const std::function<void()>& action) {
        const int before = swallowed;
        EXPECT_THROW(action(), DbError);
        if (GetParam().swallowed) {
            EXPECT_GT(swallowed, before) << "the hook never saw the error";
        }
    }

    const QStringList kOriginal{"1|Jansen|1", "2|Bakker|1"};
    std::unique_ptr<Connection> conn, root;
    std::unique_ptr<Query> q;
    int swallowed = 0;
};

TEST_P(RefusedWriteTest, ARefusedUpdateKeepsTheEditAndTheStoredRow) {
    q->Edit();
    q->FieldByName("Naam").SetValue("Pietersen");
    ExpectRefused([&] { q->Post(); });
    // Still editing with what was typed, so the user can see it and cancel or retry.
    EXPECT_EQ(q->State(), DatasetState::Edit);
    EXPECT_EQ(q->FieldByName("Naam").AsString(), "Pietersen");
    q->Cancel();
    EXPECT_EQ(q->FieldByName("Naam").AsString(), "Jansen");
    EXPECT_EQ(Stored(), kOriginal);
}

TEST_P(RefusedWriteTest, ARefusedInsertIsNoRowOfTheDataset) {
    q->Append();
    q->FieldByName("Naam").SetValue("Nieuw");
    ExpectRefused([&] { q->Post(); });
    EXPECT_EQ(q->State(), DatasetState::Insert);
    q->Cancel();
    EXPECT_EQ(q->RecordCount(), 2);

    ExpectRefused([&] { q->AppendRecord({QVariant(), "Ander", 1}); });
    // The append is rolled back: no row the table does not have.
    EXPECT_EQ(q->State(), DatasetState::Browse);
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_FALSE(q->Locate("Naam", "Ander"));
    EXPECT_EQ(Stored(), kOriginal);
}

TEST_P(RefusedWriteTest, ARefusedDeleteKeepsTheRow) {
    q->Last();
    ExpectRefused([&] { q->Delete(); });
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName("Naam").AsString(), "Bakker");
    EXPECT_EQ(Stored(), kOriginal);
}

TEST_P(RefusedWriteTest, ReadingStillWorksAfterARefusal) {
    q->Edit();
    q->FieldByName("Actief").SetValue(0);
    ExpectRefused([&] { q->Post(); });
    q->Cancel();
    q->Refresh();
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName("Actief").AsInteger(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedWriteTest,
    ::testing::Values(RefusedWriteTestCase{"SelectOnlyLoginSwallowed", Refusal::SelectOnlyLogin, true},
                      RefusedWriteTestCase{"SelectOnlyLoginThrown", Refusal::SelectOnlyLogin, false},
                      RefusedWriteTestCase{"TriggerSwallowed", Refusal::Trigger, true}),
    [](const ::testing::TestParamInfo<RefusedWriteTestCase>& info) { return std::string(info.param.name); });

}  // namespace
