// A statement never runs twice: after a lost link only statements that change nothing are sent
// again; a write whose link broke after the server did it is reported, never repeated.
#include "platform/db/connection.h"
#include "platform/db/link_state.h"
#include "platform/db/query.h"

#include "platform/db/tests/link_proxy.h"
#include "tests/support/test_env.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using db::Connection;
using db::DbError;
using testsupport::ScratchDatabase;
using testsupport::TestEnv;

namespace {

// One scratch database serves the LinkLossTest tests, made by the first SetUp that needs it. The
// holder is returned by reference so that SetUp can fill it and the environment below can empty
// it.
std::unique_ptr<ScratchDatabase>& LinkLossTestSharedDb() {
    static std::unique_ptr<ScratchDatabase> db;
    return db;
}

// TearDown of an environment runs after the last test but before main ends, so the database is
// released ahead of the destruction of statics.
class DropLinkLossDb : public ::testing::Environment {
public:
    void TearDown() override { LinkLossTestSharedDb().reset(); }
};
// googletest takes ownership of the environment, so the pointer must not be deleted. Registration
// happens during static initialization, ahead of the test run.
[[maybe_unused]] const auto* const kDropLinkLossDb = ::testing::AddGlobalTestEnvironment(new DropLinkLossDb);

TEST(StatementChangesNothing, OnlyReadsAndSessionSettingsMayRunAgain) {
    const struct {
        const char* sql;
        bool again;
    } cases[] = {
        {"SELECT 1", true},
        {"  select * from t", true},
        {"(SELECT a FROM t) UNION (SELECT b FROM u)", true},
        {"/* list */ SELECT 1", true},
        {"-- list\nSELECT 1", true},
        {"SHOW TABLES", true},
        {"DESCRIBE t", true},
        {"EXPLAIN SELECT 1", true},
        {"USE other", true},
        {"SET NAMES utf8mb4", true},
        {"SET @x = 1", true},
        {"SET SESSION sql_mode = ''", true},
        {"INSERT INTO t VALUES (1)", false},
        {"update t set a = 1", false},
        {"DELETE FROM t", false},
        {"REPLACE INTO t VALUES (1)", false},
        {"CALL p()", false},
        {"CREATE TABLE t (a INT)", false},
        {"EXPLAIN ANALYZE UPDATE t SET a = 1", false},
        {"SET GLOBAL max_connections = 1", false},
        {"SET PASSWORD = PASSWORD('x')", false},
        {"/*!40101 INSERT INTO t VALUES (1) */", false},
        {"WITH x AS (SELECT 1) SELECT * FROM x", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(db::StatementChangesNothing(QString::fromUtf8(c.sql)), c.again) << c.sql;
}

TEST(StatementReadsLinkState, WhatAnEarlierStatementLeftOnTheLink) {
    // A new link is a new session, in which LAST_INSERT_ID() or @teller would answer without the
    // statement that set them. Text literals and comments do not count, and CONNECTION_ID() does
    // not depend on an earlier statement.
    const struct {
        const char* sql;
        bool bound;
    } cases[] = {
        {"SELECT LAST_INSERT_ID() Ident", true},
        {"select last_insert_id()", true},
        {"SELECT ROW_COUNT()", true},
        {"SELECT FOUND_ROWS()", true},
        {"SELECT @teller", true},
        {"SELECT 1", false},
        {"SELECT * FROM t WHERE EMail = 'a@b.nl'", false},
        {"SELECT 'LAST_INSERT_ID()'", false},
        {"SELECT 1 -- LAST_INSERT_ID()", false},
        {"SELECT /* @x */ 1", false},
        {"SELECT CONNECTION_ID()", false},
    };
    for (const auto& c : cases) EXPECT_EQ(db::StatementReadsLinkState(QString::fromUtf8(c.sql)), c.bound) << c.sql;
}

class LinkLossTest : public ::testing::Test {
protected:
    void SetUp() override {
        ORVAT_REQUIRE_SERVICE("mariadb");
        if (!LinkLossTestSharedDb()) LinkLossTestSharedDb() = std::make_unique<ScratchDatabase>("customer", "linkloss");
        db_ = LinkLossTestSharedDb().get();
        db_->Exec("DROP TABLE IF EXISTS ll_rij; CREATE TABLE ll_rij (Ident INT AUTO_INCREMENT PRIMARY KEY, V INT)");
        proxy = std::make_unique<dbtest::LinkProxy>(TestEnv::Get().DbPort());
        ASSERT_GT(proxy->Port(), 0);
        db::ConnectionParams p = testsupport::DbParams(db_->Name());
        // Only conn gets the proxy's port; root is opened without it, so a break of the proxied
        // link leaves root usable.
        p.SetValue("Port", QString::number(proxy->Port()));
        conn = std::make_unique<Connection>();
        conn->SetParams(p);
        conn->Open();
        conn->SetLostHook([this] { ++lost; });
        root = testsupport::OpenDb(db_->Name());
    }

    // Counts over root, since a query over conn would use the very link under test.
    qint64 Rows(int v) {
        return root->Execute(QStringLiteral("SELECT COUNT(*) FROM ll_rij WHERE V=%1").arg(v)).rows[0][0].toLongLong();
    }

    // Breaks the link at the first answer of the server given after the row with V = v is
    // committed, so the client never hears that its write was done.
    void BreakOnceRowIsIn(int v) {
        const QString database = db_->Name();
        // The shared_ptr keeps the lambda copyable and lets its copies share one connection. The
        // name and v are captured by value, as the lambda runs after this method has returned.
        auto checker = std::make_shared<std::unique_ptr<Connection>>();
        proxy->BreakWhen([checker, database, v] {
            if (!*checker) *checker = testsupport::OpenDb(database);  // on the relay's thread
            return (*checker)->Execute(QStringLiteral("SELECT COUNT(*) FROM ll_rij WHERE V=%1").arg(v))
                       .rows[0][0].toLongLong() > 0;
        });
    }

    void ExpectLost(const std::function<void()>& write) {
        try {
            write();
            ADD_FAILURE() << "a write whose link broke was reported as done";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.IsConnectionLost()) << e.Code() << " " << e.what();
        }
    }

    ScratchDatabase* db_ = nullptr;
    // Declared before the connections and so destroyed after them, which lets conn close while the
    // proxy still exists.
    std::unique_ptr<dbtest::LinkProxy> proxy;
    std::unique_ptr<Connection> conn, root;
    int lost = 0;
};

TEST_F(LinkLossTest, AWriteLostAfterTheServerDidItIsReportedAndDoneOnce) {
    BreakOnceRowIsIn(1);
    ExpectLost([&] { conn->Execute("INSERT INTO ll_rij (V) VALUES (1)"); });
    EXPECT_EQ(proxy->Breaks(), 1);
    // Exactly 1: a count of 0 would mean the insert was not done, 2 that it was sent again.
    EXPECT_EQ(Rows(1), 1);
    EXPECT_EQ(lost, 1);
    // Its key went with the link: not known, rather than an earlier insert's.
    EXPECT_TRUE(db::InsertIdUnknown(*conn));
    EXPECT_EQ(db::LastInsertId(*conn), 0);

    // The prepared path, with bound values, the same.
    BreakOnceRowIsIn(2);
    ExpectLost([&] { conn->Execute("INSERT INTO ll_rij (V) VALUES (:v)", {{"v", 2}}); });
    EXPECT_EQ(proxy->Breaks(), 2);
    EXPECT_EQ(Rows(2), 1);

    // The connection comes back for the next statement, on a new link.
    EXPECT_EQ(conn->Execute("SELECT COUNT(*) FROM ll_rij").rows[0][0].toLongLong(), 2);
}

TEST_F(LinkLossTest, ADatasetPostLostWithItsLinkIsNotTakenAsSaved) {
    db::Query q(conn.get());
    q.SetSQL("SELECT Ident, V FROM ll_rij");
    q.Open();
    q.Append();
    q.FieldByName("V").SetValue(3);
    BreakOnceRowIsIn(3);
    ExpectLost([&] { q.Post(); });
    // Post threw, so the record still counts as unsaved, even though the next check finds its row
    // on the server.
    EXPECT_EQ(q.State(), db::DatasetState::Insert);
    EXPECT_EQ(Rows(3), 1);
}

TEST_F(LinkLossTest, AReadLostMidAnswerRunsAgainOnANewLink) {
    // The condition holds for any answer, so the first one breaks. The repeat has to get through
    // on a new link, hence a single break below.
    proxy->BreakWhen([] { return true; });
    EXPECT_EQ(conn->Execute("SELECT 7").rows[0][0].toLongLong(), 7);
    EXPECT_EQ(proxy->Breaks(), 1);
    EXPECT_EQ(lost, 1);
}

TEST_F(LinkLossTest, AWriteAfterTheServerClosedTheIdleLinkRunsOnceOnANewLink) {
    // The id names the server's session, so root can kill exactly the link of conn, and the last
    // check can tell the new link from it.
    const qint64 id = conn->Execute("SELECT CONNECTION_ID()").rows[0][0].toLongLong();
    root->Execute(QStringLiteral("KILL %1").arg(id));
    // The server's close travels through the relay: the next statement goes once it has arrived.
    QDeadlineTimer limit(30000);
    while (proxy->Ended() == 0 && !limit.hasExpired()) QThread::yieldCurrentThread();
    ASSERT_EQ(proxy->Ended(), 1);
    // Unlike a write that breaks mid-answer, this one may go out on a new link: the old link was
    // closed before the statement was sent, so the server cannot have done it yet.
    EXPECT_NO_THROW(conn->Execute("INSERT INTO ll_rij (V) VALUES (4)"));
    EXPECT_EQ(Rows(4), 1);
    EXPECT_EQ(lost, 1);
    EXPECT_NE(conn->Execute("SELECT CONNECTION_ID()").rows[0][0].toLongLong(), id);
}

}  // namespace
