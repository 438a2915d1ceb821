// Tests of TFDBConvert on a scratch customer database: the steps from older levels, a step that
// fails leaving the level at the last good step, and a database that needs nothing.
#include "startup/db_convert.h"

#include "core/tests/core_db_fixture.h"
#include "platform/db/link_state.h"

#include <QEvent>

#include <thread>

#include <gtest/gtest.h>

namespace {

// Counts the showings of a window.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* w) { w->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) ++shown;
        return false;
    }
};

class DbConvertTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The current schema holds the document flags of the job-coaching trajectories.
        CustomerExec("alter table uwvjobtraject add column if not exists DocAO INT NOT NULL DEFAULT 0, "
                     "add column if not exists DocProefPlaats INT NOT NULL DEFAULT 0;"
                     "delete from uwvjobtraject; drop trigger if exists syspar_refuse;"
                     "delete from syspar; insert into syspar (Ident) values (1);");
        Start();
        Connect();
        convert = std::make_unique<TFDBConvert>();
    }
    void TearDown() override {
        convert.reset();
        if (testsupport::TestEnv::Get().ServiceUp("mariadb")) CustomerExec("drop trigger if exists syspar_refuse");
        CoreDbTest::TearDown();
    }

    void SetLevel(const QString& level) { CustomerExec("update syspar set DBVersion=" + level); }
    // One value read as the fixture root user; -1 for NULL or no row.
    static int Value(const QString& sql) {
        static std::unique_ptr<db::Connection> link =
            testsupport::OpenDb(coretest::Databases::Get().customer->Name());
        const QVariant v = link->Execute(sql).rows.value(0).value(0);
        return v.isNull() ? -1 : v.toInt();
    }
    int StoredLevel() { return Value("select DBVersion from syspar"); }
    // Rows as (Client_Id, DocProefPlaats, DocAO).
    void AddRows(const QList<std::array<int, 3>>& rows) {
        for (const auto& r : rows)
            CustomerExec(QStringLiteral("insert into uwvjobtraject (Client_Id, DocProefPlaats, DocAO) values (%1, %2, %3)")
                             .arg(r[0])
                             .arg(r[1])
                             .arg(r[2]));
    }
    int DocAO(int client) { return Value(QStringLiteral("select DocAO from uwvjobtraject where Client_Id=%1").arg(client)); }

    std::unique_ptr<TFDBConvert> convert;
};

TEST_F(DbConvertTest, TheWindowHasItsCaptionAndText) {
    EXPECT_EQ(convert->windowTitle(), "Database aanpassen");
    EXPECT_EQ(convert->size(), QSize(410, 72));
    EXPECT_EQ(convert->Label1->text(), "Database will be restructures. One moment please ...");
}

// From every level below 13 both steps run: a row with either flag set gets DocAO 1, a row
// with neither is left alone; from 13 or above nothing is shown or written.
TEST_F(DbConvertTest, StepsRunFromTheLevelReadAtTheStart) {
    struct Case {
        QString level;  // as stored
        int expectedLevel;
        bool converted;
    };
    const QList<Case> cases{{"NULL", 13, true}, {"11", 13, true}, {"12", 13, true}, {"13", 13, false}, {"20", 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level.toStdString());
        CustomerExec("delete from uwvjobtraject");
        AddRows({{1, 0, 0}, {2, 1, 0}, {3, 0, 2}, {4, 4, 5}, {5, 0, 1}});
        SetLevel(c.level);
        ShowCounter counter(convert.get());
        convert->Convert();
        EXPECT_EQ(StoredLevel(), c.expectedLevel);
        EXPECT_EQ(DocAO(1), 0);
        EXPECT_EQ(DocAO(2), c.converted ? 1 : 0);
        EXPECT_EQ(DocAO(3), c.converted ? 1 : 2);
        EXPECT_EQ(DocAO(4), c.converted ? 1 : 5);
        EXPECT_EQ(DocAO(5), 1);
        EXPECT_EQ(counter.shown, c.converted ? 1 : 0);
        EXPECT_FALSE(convert->isVisible());
    }
}

TEST_F(DbConvertTest, AnEmptyTableAtLevel12OnlyRecordsTheLevel) {
    SetLevel("12");
    convert->Convert();
    EXPECT_EQ(StoredLevel(), 13);
    EXPECT_EQ(coretest::Count("uwvjobtraject"), 0);
    EXPECT_EQ(coretest::Count("syslog"), 0);
}

// A database from before the flags existed: the conversion adds them, and running it again on
// the converted database changes nothing.
TEST_F(DbConvertTest, ADatabaseWithoutTheFlagsGetsThemAndARerunIsSafe) {
    CustomerExec("alter table uwvjobtraject drop column DocAO, drop column DocProefPlaats;"
                 "insert into uwvjobtraject (Client_Id) values (7)");
    SetLevel("11");
    convert->Convert();
    EXPECT_EQ(StoredLevel(), 13);
    EXPECT_EQ(DocAO(7), 0);
    EXPECT_FALSE(ReadTextFile(TFData::LogFileName()).contains("TFDBConvert"));

    CustomerExec("update uwvjobtraject set DocProefPlaats=1; update syspar set DBVersion=11");
    convert->Convert();
    EXPECT_EQ(StoredLevel(), 13);
    EXPECT_EQ(DocAO(7), 1);
    EXPECT_FALSE(ReadTextFile(TFData::LogFileName()).contains("TFDBConvert"));
}

// The server refuses the level write of one step: that step's data change goes back with it,
// the stored level stays at the last step that got through, the later steps wait, the failure is
// logged with the step's name, and the next start runs the step again and then the rest.
TEST_F(DbConvertTest, AFailedStepLeavesTheLevelAtTheLastGoodStep) {
    struct Case {
        int refused;
        int expectedLevel;
        int expectedDocAO;
        QString logged;
    };
    const QList<Case> cases{{13, 12, 2, "<TFDBConvert.ConvertToVersion13>: "},
                            // Step 13 never records a level past the failed step 12.
                            {12, 11, 2, "<TFDBConvert.ConvertToVersion12>: "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        QFile::remove(TFData::LogFileName());
        CustomerExec("delete from uwvjobtraject; update syspar set DBVersion=11; drop trigger if exists syspar_refuse;");
        AddRows({{1, 0, 2}});
        CustomerExec(QStringLiteral("create trigger syspar_refuse before update on syspar for each row begin "
                                    "if NEW.DBVersion = %1 then signal sqlstate '45000' set message_text = "
                                    "'level write refused'; end if; end")
                         .arg(c.refused));
        convert->Convert();
        EXPECT_EQ(StoredLevel(), c.expectedLevel);
        EXPECT_EQ(DocAO(1), c.expectedDocAO);
        const QString log = ReadTextFile(TFData::LogFileName());
        EXPECT_TRUE(log.contains(c.logged + "level write refused")) << log.toStdString();

        CustomerExec("drop trigger syspar_refuse");
        convert->Convert();
        EXPECT_EQ(StoredLevel(), 13);
        EXPECT_EQ(DocAO(1), 1);
    }
}

// A database made before the read-only login stored its two-factor data gets the grant from the
// conversion when the database's login may pass it on; a login that may not changes nothing and
// logs nothing at each start. Either way the read-only login writes no other column.
TEST_F(DbConvertTest, TheReadOnlyLoginGetsItsTwoFactorColumnsWhereTheLoginMayGrantThem) {
    const coretest::Databases& dbs = coretest::Databases::Get();
    const QString ro = dbs.user + "_RO";
    auto writes = [&](const QString& column) {
        auto link = testsupport::OpenDb(dbs.customer->Name(), ro, dbs.password);
        try {
            link->Execute(QStringLiteral("update medewerkers set %1=%1 where Ident=0").arg(column));
            return true;
        } catch (const db::DbError&) {
            return false;
        }
    };
    auto reconnect = [&] {
        delete FMetaData;
        FMetaData = nullptr;
        delete FData;
        FData = nullptr;
        Start();
        Connect();
    };
    testsupport::RootExec(QStringLiteral("REVOKE UPDATE (Token2FA, Step2FA) ON `%1`.medewerkers FROM '%2'@'%'")
                              .arg(dbs.customer->Name(), ro));
    ASSERT_FALSE(writes("Step2FA"));
    QFile::remove(TFData::LogFileName());
    convert->Convert();
    EXPECT_FALSE(writes("Step2FA"));
    EXPECT_FALSE(ReadTextFile(TFData::LogFileName()).contains("TFDBConvert"));

    testsupport::RootExec(QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'%' WITH GRANT OPTION").arg(dbs.customer->Name(), dbs.user));
    reconnect();
    convert->Convert();
    EXPECT_TRUE(writes("Step2FA"));
    EXPECT_TRUE(writes("Token2FA"));
    for (const char* column : {"Naam", "Password", "HW_Id", "Datum2FA"}) EXPECT_FALSE(writes(column)) << column;
    EXPECT_FALSE(ReadTextFile(TFData::LogFileName()).contains("TFDBConvert"));
    // Made again at the next start, it changes nothing.
    reconnect();
    convert->Convert();
    EXPECT_TRUE(writes("Step2FA"));
    EXPECT_FALSE(ReadTextFile(TFData::LogFileName()).contains("TFDBConvert"));
    testsupport::RootExec(QStringLiteral("REVOKE GRANT OPTION ON `%1`.* FROM '%2'@'%'").arg(dbs.customer->Name(), dbs.user));
}

// The checks made on the link's thread, as the start-up makes them while the login shows: the
// missing column added there and the level read there, the steps run by the chain's Convert on
// its own thread, a failed check logged as before and no step run; the next Convert checks on
// its own again.
TEST_F(DbConvertTest, TheChecksOnTheLinksThreadLeaveConvertTheSteps) {
    const QString column = "select count(*) from information_schema.columns where table_schema=database() "
                           "and table_name='medewerkers' and column_name='Step2FA'";
    struct Case {
        const char* name;
        const char* setUp;
        int level;  // stored afterwards
        bool converted;
    };
    const Case cases[] = {{"a database at level 11", "update syspar set DBVersion=11", 13, true},
                          {"without a settings row", "delete from syspar", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("alter table medewerkers drop column if exists Step2FA; delete from uwvjobtraject");
        CustomerExec(c.setUp);
        AddRows({{1, 1, 0}});
        std::thread link([] { TFDBConvert::CheckOnLink(); });
        link.join();
        EXPECT_EQ(Value(column), 1);
        ShowCounter counter(convert.get());
        convert->Convert();
        EXPECT_EQ(counter.shown, c.converted ? 1 : 0);
        EXPECT_EQ(StoredLevel(), c.level);
        EXPECT_EQ(DocAO(1), c.converted ? 1 : 0);
        EXPECT_EQ(ReadTextFile(TFData::LogFileName()).contains("<TFDBConvert.GetDBVersion>: the settings row is missing"),
                  !c.converted);
        CustomerExec("delete from syspar; insert into syspar (Ident, DBVersion) values (1, 12)");
        convert->Convert();
        EXPECT_EQ(StoredLevel(), 13);
    }
}

// A database that has every column is checked in one round trip on the link's thread, as the
// login waits for it: the level read there decides the steps as before, and the grant is asked
// in the same statement (the fixture's login may not pass it on: nothing written, nothing logged).
TEST_F(DbConvertTest, ADatabaseWithEveryColumnIsCheckedInOneRoundTrip) {
    struct Case {
        const char* level;
        int stored;  // afterwards
        bool converted;
    };
    const Case cases[] = {{"NULL", 13, true}, {"11", 13, true}, {"13", 13, false}, {"20", 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        QFile::remove(TFData::LogFileName());
        CustomerExec("delete from uwvjobtraject");
        AddRows({{1, 1, 0}});
        SetLevel(c.level);
        const db::SentCounts before = db::Sent();
        std::thread link([] { TFDBConvert::CheckOnLink(); });
        link.join();
        EXPECT_EQ(db::Sent().RoundTrips() - before.RoundTrips(), 1);
        ShowCounter counter(convert.get());
        convert->Convert();
        EXPECT_EQ(counter.shown, c.converted ? 1 : 0);
        EXPECT_EQ(StoredLevel(), c.stored);
        EXPECT_EQ(DocAO(1), c.converted ? 1 : 0);
        EXPECT_FALSE(ReadTextFile(TFData::LogFileName()).contains("TFDBConvert"));
    }
}

TEST_F(DbConvertTest, WithoutASettingsRowNoStepRuns) {
    CustomerExec("delete from syspar");
    AddRows({{1, 0, 2}});
    ShowCounter counter(convert.get());
    convert->Convert();
    EXPECT_EQ(counter.shown, 0);
    EXPECT_EQ(DocAO(1), 2);
    EXPECT_TRUE(ReadTextFile(TFData::LogFileName()).contains("<TFDBConvert.GetDBVersion>: "));
    CustomerExec("insert into syspar (Ident) values (1)");
}

}  // namespace

namespace {

// A database made before the two-factor step column gets it at the next start, its rows keep
// their data, and a database that has it sees no change.
TEST_F(DbConvertTest, ADatabaseWithoutTheTwoFactorStepColumnGetsIt) {
    const QString column = "select count(*) from information_schema.columns where table_schema=database() "
                           "and table_name='medewerkers' and column_name='Step2FA'";
    CustomerExec("delete from medewerkers; insert into medewerkers (Ident, Naam) values (41, 'Oud');"
                 "alter table medewerkers drop column Step2FA");
    ASSERT_EQ(Value(column), 0);
    convert->Convert();
    EXPECT_EQ(Value(column), 1);
    EXPECT_EQ(Value("select Step2FA from medewerkers where Ident=41"), 0);
    EXPECT_EQ(Value("select count(*) from medewerkers where Naam='Oud'"), 1);
    convert->Convert();
    EXPECT_EQ(Value(column), 1);
    EXPECT_FALSE(ReadTextFile(TFData::LogFileName()).contains("AddMissingColumns"));
    for (const QString& row : LogRows()) EXPECT_FALSE(row.contains("AddMissingColumns")) << row.toStdString();
    CustomerExec("delete from medewerkers");
}

}  // namespace
