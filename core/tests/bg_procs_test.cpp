// Tests of TFBGProcs: code maps, names, history lines, WMO hours and the general trajectory status.
#include "core/procs/bg_procs.h"
#include "core/tests/core_db_fixture.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

using coretest::Count;

// Compares the static helpers of TFBGProcs with tables of expected values. The code, name and unit
// tests call them directly and need no database. The others run on the BGProcsDbTest fixture,
// which adds what the schema lacks, empties the tables used and connects; each then inserts its
// own rows and checks either the returned value or the rows written.
TEST(BGProcsCodes, ServiceNamesAndTables) {
    struct Case {
        int product;
        const char *name, *table, *table2;
        int group;
    };
    // Products 0 to 7 have a table; 9, 99 and 100 have only a label, and 8 and -1 give empty
    // texts. The two table maps differ only for product 4. Group numbers equal the product up to
    // 6, but product 7 has group 11, because 7 is the group of product 9.
    const Case cases[] = {
        {0, "WMO/JW-OZL", "zin", "zin", 0},
        {1, "Contract", "pgb", "pgb", 1},
        {2, "JOB", "job", "job", 2},
        {3, "UWV re-int", "uwv", "uwv", 3},
        {4, "Project", "traject_deeln", "ppt", 4},
        {5, "UWV job", "uwvjob", "uwvjob", 5},
        {6, "WMO/JW-OMD", "omd", "omd", 6},
        {7, "Alg. traject", "alg", "alg", 11},
        {8, "", "", "", 16},
        {9, "OZL+OMD", "", "", 7},
        {99, "Geen Dienst", "", "", 16},
        {100, "Alle Diensten", "", "", 16},
        {-1, "", "", "", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        EXPECT_EQ(TFBGProcs::ProductToStr(c.product), QString::fromUtf8(c.name));
        EXPECT_EQ(TFBGProcs::ProdToDBase(c.product), QString::fromUtf8(c.table));
        EXPECT_EQ(TFBGProcs::ProdToDBase2(c.product), QString::fromUtf8(c.table2));
        EXPECT_EQ(TFBGProcs::ProdToNG(c.product), c.group);
    }
}

TEST(BGProcsCodes, GroupsAndCategories) {
    // A group without a single service gives 99. Group 7 is one of them: it comes from product 9
    // but does not lead back to it, so the round trip below stops at product 7.
    const QList<QPair<int, int>> ngToProd = {{0, 0}, {3, 3}, {6, 6}, {7, 99}, {8, 99}, {11, 7}, {12, 99}, {-1, 99}};
    for (const auto& [ng, prod] : ngToProd) EXPECT_EQ(TFBGProcs::NGToProd(ng), prod) << ng;
    // Every real service survives the round trip through its notification group.
    for (int p = 0; p <= 7; ++p) EXPECT_EQ(TFBGProcs::NGToProd(TFBGProcs::ProdToNG(p)), p) << p;

    // Code 5 gives the same pair as code 0, 8 and 8, so it shows the fallback; codes 2 and 4 each
    // differ in at least one of the two maps.
    const QList<std::tuple<int, int, int>> bib = {{0, 8, 8}, {2, 8, 6}, {4, 12, 5}, {5, 8, 8}};
    for (const auto& [b, ng, nc] : bib) {
        EXPECT_EQ(TFBGProcs::BibToNG(b), ng) << b;
        EXPECT_EQ(TFBGProcs::BibToNC(b), nc) << b;
    }
    EXPECT_EQ(TFBGProcs::UWVJob_TrajectToStr(0), "Proefplaatsing");
    EXPECT_EQ(TFBGProcs::UWVJob_TrajectToStr(1), "Contract");
    EXPECT_EQ(TFBGProcs::UWVJob_TrajectToStr(2), "");
}

TEST(BGProcsNames, MakeSpaceString) {
    struct Case {
        int n;
        const char *a, *b, *c, *expected;
    };
    // The expected texts follow one rule: a non-empty first or middle part is followed by n
    // spaces, and the last part is added as it is. So an empty first part leaves no leading space,
    // while an empty last part leaves a trailing one.
    const Case cases[] = {
        {1, "A", "", "C", "A C"},      // empty middle part skipped
        {1, "A", "B", "", "A B "},     // empty last part leaves the separator
        {1, "A", "B", "C", "A B C"},
        {2, "A", "B", "C", "A  B  C"},
        {1, "", "B", "C", "B C"},
        {1, "", "", "C", "C"},
        {1, "", "", "", ""},
        {1, "Jan", "van", "Dam", "Jan van Dam"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFBGProcs::MakeSpaceString(c.n, c.a, c.b, c.c), QString::fromUtf8(c.expected))
            << c.a << "|" << c.b << "|" << c.c;
}

TEST(BGProcsWmo, UnitConversions) {
    struct Case {
        int unit;
        double hours, units;
    };
    // Unit 0 counts minutes (1.5 hours is 90), units 2, 3 and 4 stand for 4, 8 and 40 hours, and
    // 1, 82 and 83 leave the number unchanged.
    const Case cases[] = {
        {0, 1.5, 90}, {1, 2.5, 2.5}, {2, 8, 2}, {3, 16, 2}, {4, 80, 2}, {82, 3, 3}, {83, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_DOUBLE_EQ(TFBGProcs::WMO_HoursToEh(c.unit, c.hours), c.units);
        EXPECT_DOUBLE_EQ(TFBGProcs::WMO_EhToHours(c.unit, c.units), c.hours);
        // Going there and back must not round to whole units: with unit 4, 3.75 hours is 0.09375
        // unit, which has to become 3.75 again.
        EXPECT_DOUBLE_EQ(TFBGProcs::WMO_EhToHours(c.unit, TFBGProcs::WMO_HoursToEh(c.unit, 3.75)), 3.75);
    }
}

class BGProcsDbTest : public coretest::CoreDbTest {
protected:
    // Runs before each test, so the statements must be repeatable: IF NOT EXISTS covers the second
    // run, and the deletes come after the creates because they would fail on a missing table.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Tables and columns these functions read that no other module's schema holds yet.
        CustomerExec(
            "CREATE TABLE IF NOT EXISTS medwhistory (Ident INT NOT NULL AUTO_INCREMENT, Mw_Id INT NOT NULL DEFAULT 0,"
            " Medw_Id INT NOT NULL DEFAULT 0, Datum DATE NULL, Omschrijving TEXT NULL, Opmerking TEXT NULL,"
            " Cat INT NOT NULL DEFAULT 99, PRIMARY KEY (Ident));"
            "CREATE TABLE IF NOT EXISTS ondersteuning (Ident INT NOT NULL AUTO_INCREMENT,"
            " ReisTijdDeclareren TINYINT NOT NULL DEFAULT 0, IndirectetijdDecl TINYINT NOT NULL DEFAULT 0,"
            " PRIMARY KEY (Ident));"
            "ALTER TABLE weeklogboek ADD COLUMN IF NOT EXISTS DirecteUren DOUBLE NOT NULL DEFAULT 0,"
            " ADD COLUMN IF NOT EXISTS IndirecteUren DOUBLE NOT NULL DEFAULT 0,"
            " ADD COLUMN IF NOT EXISTS ReisUren DOUBLE NOT NULL DEFAULT 0;"
            "ALTER TABLE algtraject ADD COLUMN IF NOT EXISTS Status INT NOT NULL DEFAULT 0;"
            "delete from medwhistory; delete from clienthistory; delete from ondersteuning;"
            "delete from weeklogboek; delete from algtraject; delete from clienten;");
        Start();
        Connect();
    }
};

TEST_F(BGProcsDbTest, GetClName) {
    CustomerExec(
        "insert into clienten (Ident, Roepnaam, AchterNaamTV, AchterNaam) values (1, 'Jan', '', 'Dam'),"
        " (2, 'Piet', 'de', 'Vries'), (3, '', '', 'Alleen');");
    db::Query q(&FData->DBConnection);
    // The prefix stands between last name and first name, and the comma after the last name stays
    // when the first name is empty ("Alleen, "). An unknown, zero or negative id gives an empty
    // text.
    const QList<QPair<int, QString>> cases = {
        {1, "Dam, Jan"}, {2, "Vries, de, Piet"}, {3, "Alleen, "}, {4, ""}, {0, ""}, {-1, ""}};
    for (const auto& [id, name] : cases) EXPECT_EQ(TFBGProcs::GetClName(q, id), name) << id;

    // MakeClientName takes the names from the current row of the query, so a select without a
    // table is enough and q.Next() switches to the second person.
    ASSERT_TRUE(FData->SetSQL(q, "select 'Jan' as RoepNaam, '' as AchternaamTV, 'Dam' as Achternaam union all "
                                 "select 'Piet', 'de', 'Vries'"));
    EXPECT_EQ(TFBGProcs::MakeClientName(q), "Jan Dam");
    q.Next();
    EXPECT_EQ(TFBGProcs::MakeClientName(q), "Piet de Vries");
}

TEST_F(BGProcsDbTest, HistInsItemWritesTheRightTableWithDateOnly) {
    db::Query upd(&FData->DBConnection);
    // Half a minute before midnight: the stored date must stay 5 March, with the time cut off and
    // not rounded up. The quotes and the semicolon in the texts must arrive unchanged.
    const QDateTime when(QDate(2024, 3, 5), QTime(23, 59, 30));
    EXPECT_TRUE(TFBGProcs::Hist_InsItem(upd, 12, 3, HisClient, when, "Status 'gewijzigd'", 0, "op; merking"));
    EXPECT_TRUE(TFBGProcs::Hist_InsItem(upd, 7, 0, HisMedw, when, "Nieuw", 99, ""));
    EXPECT_EQ(Count("clienthistory",
                    "Client_Id=12 and Medw_Id=3 and Datum='2024-03-05' and Omschrijving='Status ''gewijzigd''' "
                    "and Opmerking='op; merking' and Cat=0"),
              1);
    EXPECT_EQ(Count("medwhistory", "Mw_Id=7 and Medw_Id=0 and Datum='2024-03-05' and Omschrijving='Nieuw' and Cat=99"),
              1);
    // One row in each table in total shows that neither call also wrote to the other table.
    EXPECT_EQ(Count("clienthistory"), 1);
    EXPECT_EQ(Count("medwhistory"), 1);
}

TEST_F(BGProcsDbTest, GetUsedBundelSumsWhatTheSupportTypeDeclares) {
    CustomerExec(
        "insert into ondersteuning (Ident, ReisTijdDeclareren, IndirectetijdDecl) values (1, 0, 0), (2, 1, 0),"
        " (3, 0, 1), (4, 1, 1);"
        "insert into weeklogboek (Client_Id, Product, Ind_Id, Datum, DirecteUren, IndirecteUren, ReisUren) values"
        " (5, 0, 9, '2024-01-01', 2, 0.5, 0.25),"
        " (5, 0, 9, '2024-01-31', 1, 0.5, 0.25),"
        " (5, 0, 9, '2024-02-01', 100, 100, 100),"  // after the range
        " (5, 6, 9, '2024-01-10', 100, 100, 100),"  // other service
        " (5, 0, 8, '2024-01-10', 100, 100, 100),"  // other indication
        " (6, 0, 9, '2024-01-10', 100, 100, 100);"); // other client
    db::Query q(&FData->DBConnection);
    // Two rows count, on the first and last day of the range: 3 direct, 1 indirect and 0.5 travel
    // hours. Type 2 adds travel (3.5), type 3 indirect (4), type 4 both (4.5). Type 77 has no row
    // and counts both. A wrongly included row would add at least 100.
    const QList<QPair<int, double>> cases = {{1, 3}, {2, 3.5}, {3, 4}, {4, 4.5}, {77, 4.5}};
    for (const auto& [support, hours] : cases)
        EXPECT_DOUBLE_EQ(TFBGProcs::WMO_GetUsedBundel(q, nullptr, 5, 9, 0, 0, support, QDate(2024, 1, 1),
                                                      QDate(2024, 1, 31)),
                         hours)
            << support;
    // A period without rows must give 0, although an SQL sum over no rows is null.
    EXPECT_DOUBLE_EQ(
        TFBGProcs::WMO_GetUsedBundel(q, nullptr, 5, 9, 0, 0, 1, QDate(2023, 1, 1), QDate(2023, 12, 31)), 0);
    EXPECT_TRUE(TFBGProcs::WMO_ReisTijdInDecl(q, 77));
    EXPECT_TRUE(TFBGProcs::WMO_IndTijdInDecl(q, 77));
    EXPECT_FALSE(TFBGProcs::WMO_ReisTijdInDecl(q, 3));
    EXPECT_TRUE(TFBGProcs::WMO_IndTijdInDecl(q, 3));
}

TEST_F(BGProcsDbTest, AlgGetClStatus) {
    CustomerExec(
        "insert into algtraject (Client_Id, Status) values (1, 4), (1, 0), (2, 0), (2, 3), (3, 4), (3, 4),"
        " (4, 3), (5, 0);");
    db::Query q(&FData->DBConnection);
    // Status 3 wins over 0 and 0 wins over 4, whatever the order of the rows: client 2 with 0 and
    // 3 gives 3, client 1 with 4 and 0 gives 0. Client 6 has no trajectory and gets 4.
    const QList<QPair<int, int>> cases = {{1, 0}, {2, 3}, {3, 4}, {4, 3}, {5, 0}, {6, 4}};
    for (const auto& [client, status] : cases) EXPECT_EQ(TFBGProcs::Alg_GetClStatus(q, client), status) << client;
}

}  // namespace
