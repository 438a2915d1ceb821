// Tests of the journal-entry row rules: the ISO week of an entry, the hour spreading of a moved
// or resized entry, the closed-period decision, and deleting an entry with its links.
#include "hours/log_records.h"

#include "core/tests/core_db_fixture.h"

#include <gtest/gtest.h>

namespace {

using coretest::Count;

TEST(LogRecordsTest, TheWeekIsTheIsoWeekAndTheYearThatOfItsThursday) {
    // WeekOf has to take the year from the week and not from the date. 2024-12-31 is a Tuesday
    // whose Thursday is 2025-01-02, so it counts as week 1 of 2025. 2027-01-03 is a Sunday whose
    // Thursday is 2026-12-31, so it still counts as week 53 of 2026.
    struct Case {
        QDate datum;
        int jaar, week;
    } cases[] = {
        {QDate(2024, 12, 31), 2025, 1},  {QDate(2021, 1, 1), 2020, 53}, {QDate(2021, 1, 4), 2021, 1},
        {QDate(2020, 12, 28), 2020, 53}, {QDate(2025, 12, 29), 2026, 1}, {QDate(2026, 1, 1), 2026, 1},
        {QDate(2027, 1, 3), 2026, 53},   {QDate(2025, 6, 15), 2025, 24}, {QDate(2023, 1, 1), 2022, 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.datum.toString(Qt::ISODate).toStdString());
        const TFLogRecords::TWeek w = TFLogRecords::WeekOf(c.datum);
        EXPECT_EQ(w.Jaar, c.jaar);
        EXPECT_EQ(w.Week, c.week);
    }
}

TEST(LogRecordsTest, SpreadingGivesTheEntryItsNewTotal) {
    // Values stand in the order travel, direct, indirect. In the row with negative direct time the
    // entry goes from 1.25 to 0.75 hours: direct rises from -0.25 to 0, so indirect must give up
    // 0.75 and not 0.5, which leaves 0.25.
    struct Case {
        const char* what;
        TFLogRecords::THours stored;
        double uren;
        TFLogRecords::THours expected;
    } cases[] = {
        {"shorter: from direct time", {0.5, 1.0, 0.5}, 1.5, {0.5, 0.5, 0.5}},
        {"much shorter: direct, indirect, then travel", {0.5, 1.0, 0.5}, 0.25, {0.25, 0, 0}},
        {"longer: all to direct time", {0.5, 1.0, 0.5}, 3.0, {0.5, 2.0, 0.5}},
        {"the same total changes nothing", {0.5, 1.0, 0.5}, 2.0, {0.5, 1.0, 0.5}},
        {"to nothing", {0.5, 1.0, 0.5}, 0, {0, 0, 0}},
        {"below nothing: direct time goes negative", {0.5, 1.0, 0.5}, -0.5, {0, -0.5, 0}},
        {"exactly the direct time", {0.25, 1.0, 0}, 0.25, {0.25, 0, 0}},
        {"a negative direct time gives nothing", {0.5, -0.25, 1.0}, 0.75, {0.5, 0, 0.25}},
        {"a negative entry made longer", {0, -1.0, 0}, 0.5, {0, 0.5, 0}},
        {"from an empty entry", {0, 0, 0}, 1.25, {0, 1.25, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TFLogRecords::THours h = TFLogRecords::SpreadHours(c.stored, c.uren);
        EXPECT_DOUBLE_EQ(h.Reis, c.expected.Reis);
        EXPECT_DOUBLE_EQ(h.Direct, c.expected.Direct);
        EXPECT_DOUBLE_EQ(h.Indirect, c.expected.Indirect);
        // Whatever the split, the parts must add up to the requested total, also when that total
        // is negative.
        EXPECT_DOUBLE_EQ(h.Sum(), c.uren);
    }
}

TEST(LogRecordsTest, HoursCompareByWholeMinutes) {
    EXPECT_EQ(TFLogRecords::Minutes(1.5), 90);
    EXPECT_EQ(TFLogRecords::Minutes(-0.25), -15);
    // 0.333333 hours is 19.99998 minutes and counts as 20, the same as a third of an hour. The
    // next pair is 30 against 31 minutes, so one minute is already a difference.
    EXPECT_TRUE(TFLogRecords::SameMinutes(1.0 / 3, 0.333333));
    EXPECT_FALSE(TFLogRecords::SameMinutes(0.5, 0.5 + 1.0 / 60));
}

TEST(LogRecordsTest, AChangeInAClosedPeriod) {
    using C = TFLogRecords::TClosed;
    // An unchanged entry passes whatever the other two values are. A changed one gets the question
    // only with the right and gedeclareerd 0. The row with 2 shows that a value other than 1
    // refuses as well.
    struct Case {
        bool unchanged, right15;
        int gedeclareerd;
        C expected;
    } cases[] = {
        {true, false, 0, C::Go},      {true, false, 1, C::Go},     {true, true, 1, C::Go},
        {false, true, 0, C::Ask},     {false, true, 1, C::Refuse}, {false, true, 2, C::Refuse},
        {false, false, 0, C::Refuse}, {false, false, 1, C::Refuse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unchanged << c.right15 << c.gedeclareerd);
        EXPECT_EQ(TFLogRecords::ChangeInClosedPeriod(c.unchanged, c.right15, c.gedeclareerd), c.expected);
    }
}

class LogRecordsDbTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The tests insert fixed keys and one sums a whole table, so rows left by an earlier test
        // would break them. The ASSERT wrappers below stop the set-up when a helper fails, since a
        // fatal failure inside a helper returns from that helper alone.
        CustomerExec("delete from weeklogboek; delete from lg_doel; delete from lg_afs; delete from syslog;");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
};

TEST_F(LogRecordsDbTest, DeletingAnEntryTakesItsGoalLinksAndLeavesItsAgreementLinks) {
    // Entry 1 has two goal links under product 0 and one under product 1, and entry 2 has its own.
    // A delete that matched on log_Id alone, or on the goal alone, would take too many.
    CustomerExec(
        "insert into weeklogboek (Ident, Client_Id, Product, Datum, DirecteUren) values (1, 5, 0, '2025-03-03', 1.5),"
        " (2, 5, 0, '2025-03-04', 1);"
        "insert into lg_doel (log_Id, dl_Id, hd_Id, lg_Id, Client_Id, Product) values (1, 10, 3, 1, 5, 0),"
        " (1, 11, 3, 1, 5, 0), (1, 10, 3, 1, 5, 1), (2, 10, 3, 1, 5, 0);"
        "insert into lg_afs (log_Id, afs_Id, Client_Id) values (1, 20, 5);");
    ASSERT_TRUE(TFLogRecords::DeleteWeekLog(1, 0));
    EXPECT_EQ(Count("weeklogboek", "Ident = 1"), 0);
    EXPECT_EQ(Count("lg_doel", "log_Id = 1 and Product = 0"), 0);
    // A logboek entry with the same key keeps its link, and so does the other entry.
    EXPECT_EQ(Count("lg_doel", "log_Id = 1 and Product = 1"), 1);
    EXPECT_EQ(Count("lg_doel", "log_Id = 2"), 1);
    EXPECT_EQ(Count("lg_afs", "log_Id = 1"), 1);
    EXPECT_EQ(Count("weeklogboek", "Ident = 2"), 1);
}

TEST_F(LogRecordsDbTest, HoursAreStoredExactly) {
    CustomerExec("insert into weeklogboek (Ident, Client_Id, Product, DirecteUren, IndirecteUren, ReisUren) values "
                 "(3, 5, 0, 0.1, 0.2, 0.3), (4, 5, 0, 0.4, 0, 0)");
    // The database adds and compares, so the stored values are tested without passing through a
    // C++ double: 0.6 from the first row and 0.4 from the second must equal 1.0.
    EXPECT_EQ(coretest::CustomerValue("select sum(DirecteUren + IndirecteUren + ReisUren) = 1.0 from weeklogboek"), "1");
}

}  // namespace
