// Tests of the WMO look-ups on a small MariaDB fixture: indications, the eight-week rule,
// tariffs, budgets, hours, return codes, end-of-care reasons and goal status, and the message
// version check on namespaced documents.
#include "messaging/obj_wmo.h"

#include "core/procs/com_proc.h"
#include "core/ui/notes.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/query.h"
#include "platform/xml/xml.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
using db::Currency;

// Checks the WMO look-ups against small sets of rows in which most rows break one condition, so
// that a missing filter changes the answer. Some calls open the shared query and leave it on the
// row they chose, others return a value or fill reference arguments, and the eight-week check is
// judged by the row it leaves in notes. Expected figures are mostly worked out by hand from the
// seeded rows. The return code tests use the list that comes with the schema, and the last test
// uses XML documents built in memory.
QDate ObjWmoDbTestToday() { return QDate::currentDate(); }
// Quotes a date for pasting into the fixture statements.
QString Sql(const QDate& d) { return "'" + d.toString(Qt::ISODate) + "'"; }

// Each test gets a fresh look-up object and one query. The look-ups that return rows open that
// query themselves, so its contents are those of the latest such call.
class ObjWmoDbTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Every case starts from empty tables.
        CustomerExec(
            "delete from indhistory; delete from ondersteuning; delete from product_tarief; delete from zin;"
            " delete from omd; delete from clienten; delete from notes; delete from meldingen;"
            " delete from rol_meldingen; delete from medewerkers; delete from weeklogboek; delete from logboek;"
            " delete from medw_reg; delete from registraties; delete from doel; delete from dossier_taken;"
            "insert into clienten (Ident, AchterNaam, Regio_Id, Active) values (1, 'Jansen', 1, 1), (2, 'Pieters', 1, 1),"
            " (3, 'Klaassen', 1, 1);"
            // Categories 53 (OZL) and 103 (OMD) go to employee 10, who sees region 1.
            "delete from groep_regios; insert into groep_regios (Groep_Id, Regio_Id) values (1, 1);"
            "insert into medewerkers (Ident, Naam, Gebruiker, Rol_Id, Groep_Id, Active) values (10, 'A', 'a', 1, 1, 1);"
            "insert into meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms) values"
            " (153, 53, 1, 0, 1, 'Aansluiting OZL'), (203, 103, 1, 6, 1, 'Aansluiting OMD');"
            "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) values (1, 153, 0), (1, 203, 0);");
        // Stops SetUp when starting or connecting fails; otherwise the objects below would be made
        // without a working connection.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        // The eight-week check is read from the notes table, so the notes objects have to exist
        // here. The rows seeded above give notification categories 53 and 103 a receiver: they
        // lead to role 1, which employee 10 has.
        FNotesGen = new TFNotesGen;
        FNotes = new TFNotes;
        FNotes->Init();
        wmo = std::make_unique<TFObj_WMO>();
        q = std::make_unique<db::Query>(&FData->DBConnection);
    }
    // The query and the look-up object are released before the shared instances. FCvsComProc may
    // have been made along the way or not at all; deleting null is harmless, and resetting the
    // pointers lets the next test start anew.
    void TearDown() override {
        q.reset();
        wmo.reset();
        delete FNotes;
        FNotes = nullptr;
        delete FNotesGen;
        FNotesGen = nullptr;
        delete FCvsComProc;
        FCvsComProc = nullptr;
        CoreDbTest::TearDown();
    }

    // Reads from the row the query stands on, so a look-up or Locate has to have found one first.
    int Field(const char* name) const { return q->FieldByName(QString::fromLatin1(name)).AsInteger(); }

    std::unique_ptr<TFObj_WMO> wmo;
    std::unique_ptr<db::Query> q;
};

// The choice goes by status first and end date second, among rows that cover the date, belong to
// the service and are not deleted, rejected or budget rows.
TEST_F(ObjWmoDbTest, GetIndicatiePrefersAnAllocatedRowAndNeverARejectedOne) {
    // Valid on 2024-06-01 for client 1, OZL: 11 a request ending last, 12 allocated ending earlier,
    // 13 rejected ending latest; 14 deleted, 15 a budget row, 16 OMD, 17 outside the date.
    CustomerExec(
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, twStatus, Deleted, Budget) values"
        " (11, 1, 0, '2024-01-01', '2024-12-31', 1, 0, 0), (12, 1, 0, '2024-01-01', '2024-09-30', 4, 0, 0),"
        " (13, 1, 0, '2024-01-01', '2025-12-31', 8, 0, 0), (14, 1, 0, '2024-01-01', '2026-12-31', 3, 1, 0),"
        " (15, 1, 0, '2024-01-01', '2026-12-31', 3, 0, 250), (16, 1, 6, '2024-01-01', '2026-12-31', 3, 0, 0),"
        " (17, 1, 0, '2024-07-01', '2026-12-31', 3, 0, 0),"
        // client 2: only non-allocated rows, the newest first
        " (21, 2, 0, '2024-01-01', '2024-08-31', 0, 0, 0), (22, 2, 0, '2024-01-01', '2024-12-31', 2, 0, 0)");
    struct Case {
        const char* what;
        int client, product;
        QDate datum;
        bool found;
        int ident;
        const char* twStr;
    };
    // On 1 June 2024 row 11 ends later than row 12, but 11 is only a request and so 12 wins. On 1
    // June 2025 the rejected row 13 covers the date as well, and 17 is returned.
    const Case cases[] = {
        {"allocated row ending earlier wins", 1, 0, QDate(2024, 6, 1), true, 12, "Gestart"},
        {"only non-allocated: the newest", 2, 0, QDate(2024, 6, 1), true, 22, "Verzoek(o)"},
        {"the other service", 1, 6, QDate(2024, 6, 1), true, 16, "Toegewezen"},
        {"no row valid", 1, 0, QDate(2023, 6, 1), false, 0, ""},
        {"rejected row alone is never returned", 1, 0, QDate(2025, 6, 1), true, 17, "Toegewezen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wmo->GetIndicatie(*q, c.client, c.product, c.datum), c.found);
        if (!c.found) continue;
        EXPECT_EQ(Field("Ident"), c.ident);
        EXPECT_EQ(q->FieldByName("twStr").AsString(), c.twStr);
        // Goes through the whole result and not just the chosen row, because callers can step on
        // to the others: rejected and deleted rows have to be absent altogether.
        for (q->First(); !q->Eof(); q->Next()) {
            EXPECT_NE(Field("twStatus"), 8);
            EXPECT_EQ(Field("Deleted"), 0);
        }
    }
    // Status 0 shows the text of 0, not of 1.
    ASSERT_TRUE(wmo->GetIndicatie(*q, 2, 0, QDate(2024, 6, 1)));
    ASSERT_TRUE(q->Locate("Ident", 21));
    EXPECT_EQ(q->FieldByName("twStr").AsString(), "Aangemaakt");

    // SetIndication: the row covering the date, else the first.
    ASSERT_TRUE(wmo->GetIndicatie(*q, 1, 0, QDate(2024, 6, 1)));
    // GetIndicatie left the query on 12, the allocated row. SetIndication looks only at dates and
    // moves it to 11, the first row in the list that covers the day. For 2030 no row does, and 11
    // is taken as the first.
    TFObj_WMO::SetIndication(*q, QDate(2024, 6, 1));
    EXPECT_EQ(Field("Ident"), 11);
    TFObj_WMO::SetIndication(*q, QDate(2030, 1, 1));
    EXPECT_EQ(Field("Ident"), 11);
}

// Rows 32 to 35 all end later than 31, and each has one reason to be passed over: status 0, status
// 8, a budget, deleted. The look-ups differ in which of these reasons they apply.
TEST_F(ObjWmoDbTest, LastIndicationCommissionerAndActiveService) {
    CustomerExec(
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, twStatus, Deleted, Budget, Opdr_Id) values"
        " (31, 1, 0, '2024-01-01', '2024-06-30', 4, 0, 0, 7), (32, 1, 0, '2024-07-01', '2024-12-31', 0, 0, 0, 8),"
        " (33, 1, 0, '2024-07-01', '2025-12-31', 8, 0, 0, 9), (34, 1, 0, '2024-07-01', '2026-12-31', 3, 0, 100, 8),"
        " (35, 1, 0, '2024-07-01', '2027-12-31', 7, 1, 0, 9),"
        " (41, 1, 1, '2024-01-01', '2024-12-31', 3, 0, 0, 5), (42, 1, 1, '2025-01-01', '2025-06-30', 0, 0, 100, 6);"
        "insert into omd (Client_Id) values (2); insert into zin (Client_Id) values (3);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, twStatus) values"
        " (51, 3, 6, '2024-01-01', '2024-12-31', 3)");
    ASSERT_TRUE(wmo->GetLastInd(*q, 1, 0));  // ignores status 0 and 8, budget and deleted rows
    EXPECT_EQ(Field("Ident"), 31);
    EXPECT_EQ(q->FieldByName("twStr").AsString(), "Gestart");
    // For product 1 the filters don't apply: row 42 has both status 0 and a budget and is still
    // returned because it ends last.
    ASSERT_TRUE(wmo->GetLastInd(*q, 1, 1));  // contract: the newest of any kind
    EXPECT_EQ(Field("Ident"), 42);
    EXPECT_FALSE(wmo->GetLastInd(*q, 2, 0));

    // The budget row counts; the deleted allocated row ending later is left out.
    EXPECT_EQ(wmo->GetLastOpdr(1, 0), 8);
    // With status 0 the budget row 34 no longer counts. Row 32 has status 0 and commissioner 8
    // too, so the answer 7 from row 31 shows that both are passed over.
    CustomerExec("update indhistory set twStatus=0 where Ident=34");
    EXPECT_EQ(wmo->GetLastOpdr(1, 0), 7);
    EXPECT_EQ(wmo->GetLastOpdr(2, 0), 0);

    // Client 1 also has contract rows under product 1, yet the answer is 0. As 0 is a real
    // service, a client without any service gets -1.
    EXPECT_EQ(wmo->GetActiveProd(1), 0);
    EXPECT_EQ(wmo->GetActiveProd(2), 6);   // only an omd row
    EXPECT_EQ(wmo->GetActiveProd(3), 6);   // the indication counts before the zin row
    EXPECT_EQ(wmo->GetActiveProd(99), -1);

    CustomerExec("update indhistory set ToewijzingNummer='123' where Ident in (31, 34)");
    // The number alone isn't enough: rows 31 and 34 now share it and differ in commissioner, 7
    // against 8.
    EXPECT_EQ(wmo->GetIndId("123", 7), 31);
    EXPECT_EQ(wmo->GetIndId("123", 8), 0);  // the budget row does not count
    // Quotes in the number are compared as ordinary text, so this matches no row.
    EXPECT_EQ(wmo->GetIndId("' or '1'='1", 7), 0);
}

// A note appears when an indication begins more than 56 days after the registration, unless it
// follows directly on the previous one.
TEST_F(ObjWmoDbTest, CheckMeldBeginIndAppliesTheEightWeekRule) {
    // Registration 1 March 2024; 56 days later is 26 April.
    CustomerExec("insert into zin (Client_Id, QirDate) values (1, '2024-03-01'); "
                 "insert into omd (Client_Id, QirDate) values (1, '2024-03-01')");
    // The expected texts contain the client's name as the program writes it, so the helper is made
    // here if nothing has made it yet; TearDown frees it.
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    const QString name = FCvsComProc->GetClientName(1);
    struct Case {
        const char* what;
        int product;
        QDate begin;
        const char* previousEnd;  // nullptr: no earlier indication
        QString text;             // empty: no notification
        int cat;
    };
    // Day 56 itself is still in time. On day 57, 27 April, a previous end of 26 April connects and
    // gives no note, while 25 April leaves a gap and gives the text about connecting indications.
    // Without an earlier row the text is about the registration date.
    const Case cases[] = {
        {"56 days after the registration", 0, QDate(2024, 4, 26), nullptr, {}, 53},
        {"57 days, no earlier indication", 0, QDate(2024, 4, 27), nullptr,
         "Meldingsdatum: Begindatum van toewijzing T1 van client " + name +
             " is later dan 8 weken na meldingsdatum (01-03-2024).",
         53},
        {"57 days, the day after the previous one", 0, QDate(2024, 4, 27), "2024-04-26", {}, 53},
        {"57 days, a gap of one day", 0, QDate(2024, 4, 27), "2024-04-25",
         "Aansluiting indicaties: Begindatum van toewijzing T1 van client " + name +
             " is niet aansluitend aan de einddatum van de vorige toewijzing (25-04-2024).",
         53},
        {"OMD uses its own row and category", 6, QDate(2024, 4, 27), nullptr,
         "Meldingsdatum: Begindatum van toewijzing T1 van client " + name +
             " is later dan 8 weken na meldingsdatum (01-03-2024).",
         103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Row 90 is the indication being checked. It is in the table too, with an end in December,
        // so the search for the previous one has to skip it.
        CustomerExec("delete from notes; delete from indhistory;"
                     "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate) values (90, 1, " +
                     QString::number(c.product) + ", " + Sql(c.begin) + ", '2024-12-31')");
        // Row 88 is an older decoy: the comparison has to use the end of row 89, the last one
        // before the indication, and not the end of just any earlier row.
        if (c.previousEnd)
            CustomerExec(QStringLiteral("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate) values "
                                        "(89, 1, %1, '2024-01-01', '%2'), (88, 1, %1, '2023-01-01', '2023-12-31')")
                             .arg(c.product)
                             .arg(QLatin1String(c.previousEnd)));
        wmo->CheckMeldBeginInd(c.begin, 90, 1, c.product, "T1");
        if (c.text.isEmpty()) {
            EXPECT_EQ(Count("notes"), 0);
        } else {
            EXPECT_EQ(Count("notes"), 1);
            EXPECT_EQ(CustomerValue("select Beschrijving from notes"), c.text);
            // Checks category, client and source in one go. The category is what separates the
            // services: 53 for product 0 and 103 for product 6.
            EXPECT_EQ(CustomerValue("select concat(Cat, '/', ClientId, '/', SourceId) from notes"),
                      QStringLiteral("%1/1/0").arg(c.cat));
        }
    }
    // Without a registration date nothing is checked.
    CustomerExec("delete from notes; update zin set QirDate='2000-01-01'");
    // The begin date is 25 years after 2000-01-01, so a note would appear if that value were taken
    // for a real registration date.
    wmo->CheckMeldBeginInd(QDate(2025, 1, 1), 90, 1, 0, "T1");
    EXPECT_EQ(Count("notes"), 0);
}

// The tariff in force is the row with the latest start on or before the date. The rows for 2030
// and for source 2 under Product 1 with 999 are there to be ignored.
TEST_F(ObjWmoDbTest, TariffsAtADateAndTheAverageHourlyTariff) {
    CustomerExec(
        "insert into ondersteuning (Ident, Beschrijving, Uren_ProdCode, Product, ReisTijdDeclareren, IndirecteTijdDecl)"
        " values (1, 'Begeleiding', '07A01', 0, 1, 0), (2, 'Dagbesteding', '07A02', 6, 0, 1), (3, 'Zonder tarief', '', 0, 0, 0);"
        "insert into product_tarief (Source_Id, Product, StartDatum, Tarief, Eenheid, StuksBedrag, MaandDeclDag) values"
        " (1, 9, '2024-01-01', 100, 2, 0, 0), (1, 9, '2024-07-01', 101.37, 2, 0, 15),"
        " (2, 9, '2024-01-01', 40, 1, 12.34, 0), (2, 1, '2023-01-01', 999, 1, 0, 0),"
        " (1, 9, '2030-01-01', 500, 1, 0, 0)");
    // The arguments start at 7 so that the zeros below prove that the call resets them when it
    // finds nothing, and doesn't leave old values in place.
    Currency tarief = Currency::FromInt(7), stuks = Currency::FromInt(7);
    int eh = 7;
    wmo->GetTarief(QDate(2023, 12, 31), 1, tarief, stuks, eh);  // before the first row
    EXPECT_TRUE(tarief.IsZero());
    EXPECT_TRUE(stuks.IsZero());
    EXPECT_EQ(eh, 0);
    // The start date itself counts: 1 July already gives 101.37, the tariff that begins that day.
    wmo->GetTarief(QDate(2024, 7, 1), 1, tarief, stuks, eh);
    EXPECT_EQ(tarief, Currency::FromString(u"101.37"));
    EXPECT_EQ(eh, 2);
    // This form takes the product code and finds product 2 through it. The day before the change
    // above is of no influence here, as that product has one tariff row from January.
    wmo->GetTarief(QDate(2024, 6, 30), "07A02", tarief, stuks, eh);
    EXPECT_EQ(tarief, Currency::FromInt(40));
    EXPECT_EQ(stuks, Currency::FromString(u"12.34"));
    // The quote is part of the code being looked for; no product has such a code, so the tariff is
    // zero.
    wmo->GetTarief(QDate(2024, 6, 30), "' or 1=1 -- ", tarief, stuks, eh);
    EXPECT_TRUE(tarief.IsZero());
    // Starts at -1 to make both results visible, the 15 from the July row and the 0 for a date
    // before any tariff.
    int dag = -1;
    wmo->GetDeclDag(QDate(2024, 8, 1), 1, dag);
    EXPECT_EQ(dag, 15);
    wmo->GetDeclDag(QDate(2020, 8, 1), 1, dag);
    EXPECT_EQ(dag, 0);

    EXPECT_EQ(wmo->GetProductCode(0, 2, 0), "07A02");
    EXPECT_EQ(wmo->GetProductCode(0, 99, 0), "");
    CustomerExec("insert into bbtarief (o_Ident, bb_Ident, BB_ProdCode) values (1, 4, '07B04')");
    // With 1 as the first argument the code comes from bbtarief and needs both numbers to match;
    // the next line has a pair that isn't there and gets an empty text.
    EXPECT_EQ(wmo->GetProductCode(1, 1, 4), "07B04");
    EXPECT_EQ(wmo->GetProductCode(1, 1, 5), "");
    EXPECT_EQ(wmo->GetProduct(2), 6);
    EXPECT_EQ(wmo->GetProduct(99), 0);
    EXPECT_TRUE(wmo->ReisTijdInDecl(1));
    EXPECT_FALSE(wmo->ReisTijdInDecl(2));
    EXPECT_FALSE(wmo->IndTijdInDecl(1));
    EXPECT_TRUE(wmo->IndTijdInDecl(2));
    EXPECT_TRUE(wmo->ReisTijdInDecl(99));  // an unknown product declares
    EXPECT_TRUE(wmo->IndTijdInDecl(99));

    // On 2024-03-01: 2 dagdelen at 100 per dagdeel (25 an hour, 8 hours) and 2 hours at 40:
    // (25 x 8 + 40 x 2) / 10 = 28. Left out: a youth row, a stopped row, a row beginning on
    // the date itself, a product without tariff, a deleted row, another service.
    CustomerExec(
        "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus, Volwassen, O_Ident, Volume, Deleted) values"
        " (1, 0, '2024-01-01', '2024-12-31', 4, 1, 1, 2, 0), (2, 0, '2024-01-01', '2024-03-01', 3, 1, 2, 2, 0),"
        " (3, 0, '2024-01-01', '2024-12-31', 4, 0, 1, 50, 0), (3, 0, '2024-01-01', '2024-12-31', 7, 1, 1, 50, 0),"
        " (3, 0, '2024-03-01', '2024-12-31', 4, 1, 1, 50, 0), (3, 0, '2024-01-01', '2024-12-31', 4, 1, 3, 50, 0),"
        " (3, 0, '2024-01-01', '2024-12-31', 4, 1, 1, 50, 1), (3, 6, '2024-01-01', '2024-12-31', 4, 1, 1, 50, 0)");
    // The weighting by hours matters: the plain average of 25 and 40 would be 32.50. Client 2's
    // row ends on the date itself and is counted, so the end date is inclusive while the begin
    // date is not.
    EXPECT_EQ(wmo->GetGemUurtarief(0, false, QDate(2024, 3, 1)), Currency::FromInt(28));
    // The youth row alone: 100 per dagdeel is 25 an hour.
    EXPECT_EQ(wmo->GetGemUurtarief(0, true, QDate(2024, 3, 1)), Currency::FromInt(25));
    // Before any tariff: 0.
    EXPECT_TRUE(wmo->GetGemUurtarief(0, false, QDate(2023, 6, 1)).IsZero());
}

// The BudgetUren values are distinct primes, so a wrong total points to the row that was wrongly
// added or left out.
TEST_F(ObjWmoDbTest, BudgetHoursVolumesAndLoggedHours) {
    CustomerExec(
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, twStatus, BudgetUren, Budget, Deleted,"
        " Eh, Frequentie, Volume, IndUren) values"
        " (61, 1, 0, '2024-01-01', '2024-12-31', 4, 3, 0, 0, 2, 2, 1, 0),"    // covers the period
        " (62, 1, 0, '2024-03-01', '2024-12-31', 4, 5, 0, 0, 1, 6, 20, 0),"   // starts inside it
        " (63, 1, 0, '2024-01-01', '2024-12-31', 1, 7, 0, 0, 1, 2, 1, 0),"    // a request
        " (64, 1, 0, '2024-01-01', '2024-12-31', 9, 11, 0, 0, 82, 4, 3, 12.5),"  // temporarily stopped
        " (65, 1, 0, '2024-01-01', '2024-12-31', 4, 13, 500, 0, 1, 2, 1, 0),"   // budget row
        " (66, 1, 0, '2024-01-01', '2024-12-31', 4, 17, 0, 1, 1, 2, 1, 0),"    // deleted
        " (67, 1, 1, '2024-01-01', '2024-12-31', 0, 19, 0, 0, 1, 2, 1, 0)");   // contract, any status
    // Row 64 with status 9 counts, the request in row 63 doesn't, and row 62 has yet to begin.
    EXPECT_DOUBLE_EQ(wmo->GetBudgetUren(1, 0, QDate(2024, 2, 1), QDate(2024, 2, 29)), 14);  // 3 + 11
    EXPECT_DOUBLE_EQ(wmo->GetBudgetUren(1, 0, QDate(2024, 3, 1), QDate(2024, 3, 31)), 19);  // 3 + 5 + 11
    // The same 19 as above by coincidence: here it comes from contract row 67 alone, whose status
    // 0 is no obstacle.
    EXPECT_DOUBLE_EQ(wmo->GetBudgetUren(1, 1, QDate(2024, 3, 1), QDate(2024, 3, 31)), 19);
    // A row has to cover the whole period. All of them begin after 1 December 2023, so nothing is
    // added, although they overlap most of it.
    EXPECT_DOUBLE_EQ(wmo->GetBudgetUren(1, 0, QDate(2023, 12, 1), QDate(2024, 3, 31)), 0);
    EXPECT_DOUBLE_EQ(wmo->GetBudgetUren(2, 0, QDate(2024, 3, 1), QDate(2024, 3, 31)), 0);

    // 1 dagdeel a week over the 366 days of 2024, the 31st of December included: 4 x 366 / 7
    // hours; per looptijd 20 hours; pieces: IndUren.
    EXPECT_NEAR(wmo->UrenVolume(61), 4.0 * 366 / 7, 1e-9);
    // A volume per looptijd is already the total and isn't multiplied by weeks.
    EXPECT_DOUBLE_EQ(wmo->UrenVolume(62), 20);
    // For pieces the volume of 3 is no number of hours, so the stored IndUren is used.
    EXPECT_DOUBLE_EQ(wmo->UrenVolume(64), 12.5);
    EXPECT_DOUBLE_EQ(wmo->UrenVolume(999), 0);
    // Row 61 was stored without a product, which gives the same 0 as a row that doesn't exist.
    EXPECT_EQ(wmo->GetO_Ident(61), 0);
    EXPECT_EQ(wmo->GetO_Ident(999), 0);

    // For products 0 and 6 the hours come from weeklogboek and consist of direct, indirect and
    // travel time; for product 1 they are the single Uren column of logboek.
    CustomerExec(
        "insert into weeklogboek (Client_Id, Medw_Id, Product, Datum, DirecteUren, IndirecteUren, ReisUren, Ind_Id) values"
        " (1, 10, 0, '2024-02-01', 1, 0.5, 0.25, 61), (1, 11, 0, '2024-02-29', 2, 0, 0, 61),"
        " (1, 10, 0, '2024-03-01', 4, 0, 0, 61), (1, 10, 6, '2024-02-10', 8, 0, 0, 0);"
        "insert into logboek (Client_Id, Medw_Id, Product, Datum, Uren) values"
        " (1, 10, 1, '2024-02-01', 1.5), (1, 11, 1, '2024-02-02', 2), (1, 10, 2, '2024-02-02', 9)");
    // Employee 0 stands for everyone: 1 + 0.5 + 0.25 from employee 10 and 2 from employee 11 make
    // 3.75. The last day, 29 February, is included and the 4 hours on 1 March are not.
    EXPECT_DOUBLE_EQ(wmo->GetLogboekUren(1, 0, 0, QDate(2024, 2, 1), QDate(2024, 2, 29)), 3.75);  // every employee
    EXPECT_DOUBLE_EQ(wmo->GetLogboekUren(1, 10, 0, QDate(2024, 2, 1), QDate(2024, 2, 29)), 1.75);
    EXPECT_DOUBLE_EQ(wmo->GetLogboekUren(1, 0, 6, QDate(2024, 2, 1), QDate(2024, 2, 29)), 8);
    // 1.5 and 2 are added; the 9 hours in the same month are booked on product 2.
    EXPECT_DOUBLE_EQ(wmo->GetLogboekUren(1, 0, 1, QDate(2024, 2, 1), QDate(2024, 2, 29)), 3.5);
    EXPECT_DOUBLE_EQ(wmo->GetLogboekUren(1, 11, 1, QDate(2024, 2, 1), QDate(2024, 2, 29)), 2);
    EXPECT_DOUBLE_EQ(wmo->GetLogboekUren(2, 0, 1, QDate(2024, 2, 1), QDate(2024, 2, 29)), 0);
}

// Both look-ups depend on whether the client's indication is a youth or an adult one: client 1 has
// a youth row, client 2 an adult row and client 3 none.
TEST_F(ObjWmoDbTest, YouthRegistrationsAndEndOfCareReasons) {
    CustomerExec(
        "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus, Volwassen) values"
        " (1, 0, '2024-01-01', '2024-12-31', 4, 0), (2, 0, '2024-01-01', '2024-12-31', 4, 1);"
        // Kind 1 marks a youth-care registration; 4 is of another kind.
        "insert into registraties (Ident, Kind, Oms) values (1, 1, 'SKJ'), (2, 1, 'BIG'), (3, 1, 'Verlopen'),"
        " (4, 2, 'Ander');"
        "insert into medw_reg (Medw_Id, Source_Id, EndDate) values (10, 1, " + Sql(ObjWmoDbTestToday()) + "),"
        " (10, 2, '2099-01-01'), (10, 3, " + Sql(ObjWmoDbTestToday().addDays(-1)) + "), (10, 4, '2099-01-01'),"
        " (11, 1, '2099-01-01')");
    // The entry already in the list has to survive, as the names found are added behind it.
    QStringList list{"eerder"};
    // A registration ending today is still valid and one that ended yesterday is not. Number 4 is
    // left out for its kind, and the row of employee 11 for belonging to someone else.
    wmo->GetjeugdReg(10, 1, 0, list);
    EXPECT_EQ(list, QStringList({"eerder", "BIG", "SKJ"}));
    QStringList adult{"eerder"};
    wmo->GetjeugdReg(10, 2, 0, adult);  // an adult client leaves the list alone
    EXPECT_EQ(adult, QStringList({"eerder"}));

    // The same index gives different texts in the two lists, and even the first texts are spelled
    // differently, so each answer shows which list was used. Without an indication it is the adult
    // list, and an index outside the list falls back to its first text.
    EXPECT_EQ(wmo->GetUitzorgReden(1, 0, 0), "Levering is volgens plan beëindigd");      // youth list
    EXPECT_EQ(wmo->GetUitzorgReden(1, 0, 8), "Overlijden");
    EXPECT_EQ(wmo->GetUitzorgReden(2, 0, 0), "Levering volgens plan beeindigd");         // adult list
    EXPECT_EQ(wmo->GetUitzorgReden(3, 0, 8), "Overstap naar andere aanbieder");          // no indication
    EXPECT_EQ(wmo->GetUitzorgReden(3, 0, 99), "Levering volgens plan beeindigd");        // out of range
}

// A known code comes back with its text behind it, an unknown one comes back unchanged. The
// trailing space is a case of its own because MariaDB's usual collations ignore trailing spaces in
// a comparison, so a plain equals would find 0200.
TEST_F(ObjWmoDbTest, ReturnCodesAreMatchedExactly) {
    EXPECT_EQ(wmo->GetRetourcodeStr("0200"), "0200; Geen opmerking over deze berichtklasse.");
    EXPECT_EQ(wmo->GetRetourcodeStr("8001"), "8001; Declaratie is volledig toegewezen.");
    EXPECT_EQ(wmo->GetRetourcodeStr("0200 "), "0200 ");
    EXPECT_EQ(wmo->GetRetourcodeStr("200"), "200");
    EXPECT_EQ(wmo->GetRetourcodeStr("X999"), "X999");
}

// The standard's whole return code list in its own wording, also in a database made when the
// program shipped fewer or other texts: applying the schema again brings the standard's texts,
// and a code outside the list stays as it was.
TEST_F(ObjWmoDbTest, TheStandardsReturnCodesReachAnExistingDatabase) {
    // Imitates a database from before: one text differs, three codes are missing and one code is
    // the customer's own. The insert also copes with a row X001 that an interrupted run left
    // behind.
    CustomerExec("update wmo_code set Oms = 'Declaratie is toegewezen.' where RetourCode = '8001';"
                 "delete from wmo_code where RetourCode in ('0611', '9307', '9339');"
                 "insert into wmo_code (RetourCode, Oms) values ('X001', 'Eigen tekst')"
                 " on duplicate key update Oms = 'Eigen tekst'");
    // Confirms that the code is really gone; otherwise the check after applying the schema would
    // prove nothing.
    EXPECT_EQ(wmo->GetRetourcodeStr("0611"), "0611");
    QString schema;
    for (const QString& f : testsupport::SchemaFiles("customer"))
        if (f.endsWith("/indications/schema.sql")) schema = QString::fromUtf8(testsupport::ReadAll(f));
    // If the file is not found under this path the test has to stop here, because an empty schema
    // would change nothing and the failures below would point the wrong way.
    ASSERT_FALSE(schema.isEmpty());
    // Runs on tables that already exist and are filled, so the statements in this schema have to
    // be repeatable.
    CustomerExec(schema);
    EXPECT_EQ(wmo->GetRetourcodeStr("8001"), "8001; Declaratie is volledig toegewezen.");
    EXPECT_EQ(wmo->GetRetourcodeStr("0611"), "0611; Het ingediende tarief komt niet overeen met het contractuele tarief");
    EXPECT_EQ(wmo->GetRetourcodeStr("9339"),
              "9339; ProductCategorie in de prestatie is niet gelijk aan ProductCategorie in het ToegewezenProduct.");
    EXPECT_EQ(wmo->GetRetourcodeStr("9307"), "9307; Begindatum prestatie ligt niet tussen de ingangsdatum en einddatum toewijzing");
    EXPECT_EQ(wmo->GetRetourcodeStr("8187"), "8187; De prestatie hoort niet bij deze cliënt.");
    EXPECT_EQ(wmo->GetRetourcodeStr("S329"), "S329; ProductCode hoort niet bij de ProductCategorie.");
    EXPECT_EQ(wmo->GetRetourcodeStr("X001"), "X001; Eigen tekst");
    // Release 3.2's list has 59 codes; two of earlier releases are kept beside them.
    EXPECT_EQ(coretest::CustomerValue("select count(*) from wmo_code where RetourCode <> 'X001'"), "61");
    // SetUp doesn't empty wmo_code, so the extra row has to be removed here to keep it out of
    // other tests.
    CustomerExec("delete from wmo_code where RetourCode = 'X001'");
}

// The same goal is judged twice, against today and against the client's last completed evaluation,
// which for client 1 was ten days ago.
TEST_F(ObjWmoDbTest, GoalStatusAgainstTodayAndTheLastEvaluation) {
    // Taken once, so that all dates in the test are relative to the same day.
    const QDate t = ObjWmoDbTestToday();
    struct Case {
        const char* what;
        QDate start, lapse;
        int doelStatus;
        const char* now;
        const char* eval;  // with the last evaluation of client 1 on today - 10 days
    };
    // The date that stands for "no lapse date"; compared as a real date it would make every such
    // goal lapsed.
    const QDate none(2000, 1, 1);
    // The two columns differ where the ten days matter. A goal that lapsed yesterday was still
    // active at the evaluation, one that starts today had not begun then, and one that started on
    // the evaluation day was new then. A result code of 5 blanks the whole text.
    const Case cases[] = {
        {"starts today", t, t.addDays(30), 0, "Nieuw", "Nog beginnen"},
        {"started, achieved", t.addDays(-20), t.addDays(30), 1, "Actief, Is behaald", "Actief, Is behaald"},
        {"lapsed yesterday", t.addDays(-20), t.addDays(-1), 2, "Vervallen, Is niet behaald", "Actief, Is niet behaald"},
        {"not begun", t.addDays(5), t.addDays(30), 0, "Nog beginnen", "Nog beginnen"},
        {"no lapse date never lapses", t.addDays(-20), none, 0, "Actief", "Actief"},
        {"started on the evaluation day", t.addDays(-10), none, 0, "Actief", "Nieuw"},
        {"unknown result", t.addDays(-20), t.addDays(30), 5, "", ""},
    };
    // Only the first two rows are completed evaluations for this service, and the later one
    // counts. The other three are dated today but are unfinished, of another Cat or of product 6;
    // counting one of them would move the evaluation date to today.
    CustomerExec("insert into dossier_taken (Client_Id, Product, Cat, Gereed, GereedDatum) values"
                 " (1, 0, 2, 1, " + Sql(t.addDays(-30)) + "), (1, 0, 2, 1, " + Sql(t.addDays(-10)) + "),"
                 " (1, 0, 2, 0, " + Sql(t) + "), (1, 0, 1, 1, " + Sql(t) + "), (1, 6, 2, 1, " + Sql(t) + ")");
    int ident = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++ident;
        // Stores the goal twice, for client 1 under 101 and up and for client 2 under 201 and up,
        // so the numbers don't meet. arg fills the lowest placeholder left, so the calls have to
        // stay in this order; %2 to %4 are used in both rows.
        CustomerExec(QStringLiteral("insert into doel (Ident, Client_Id, Product, StartDate, VervalDate, DoelStatus) "
                                    "values (%1, 1, 0, %2, %3, %4), (%5, 2, 0, %2, %3, %4)")
                         .arg(ident)
                         .arg(Sql(c.start), Sql(c.lapse))
                         .arg(c.doelStatus)
                         .arg(ident + 100));
        EXPECT_EQ(wmo->GetDoelStatus(ident), c.now);
        EXPECT_EQ(wmo->GetEvalDoelStatus(ident), c.eval);
        // Client 2 has no completed evaluation: every goal is "Nog beginnen" plus its result.
        const QString suffix = c.doelStatus == 1 ? ", Is behaald" : c.doelStatus == 2 ? ", Is niet behaald" : "";
        // An unknown result code gives an empty text here as well, and not "Nog beginnen".
        EXPECT_EQ(wmo->GetEvalDoelStatus(ident + 100), c.doelStatus > 2 ? QString() : "Nog beginnen" + suffix);
    }
    // A goal that doesn't exist gives an empty text in both methods.
    EXPECT_EQ(wmo->GetDoelStatus(9999), "");
    EXPECT_EQ(wmo->GetEvalDoelStatus(9999), "");
    EXPECT_TRUE(TFObj_WMO::GetDoelStatusStr().startsWith(' '));
    EXPECT_TRUE(TFObj_WMO::GetEvalDoelStatusStr().contains("LastEvalDate"));
}

// Reads version and code from the message header whatever prefix or default namespace the elements
// have.
TEST_F(ObjWmoDbTest, MessageVersionCodeAndHeaderOnNamespacedDocuments) {
    // Puts the header of a case inside a fixed message with one Client element, so that even the
    // case without a header is a well-formed document.
    auto doc = [](const QByteArray& header) {
        return xml::Document::Parse("<iWmo:Bericht xmlns:iWmo=\"http://www.istandaarden.nl/iwmo/3_2/wmo301/schema\""
                                    " xmlns:ct=\"http://www.istandaarden.nl/iwmo/3_2/basisschema/schema\">" +
                                    header + "<iWmo:Client/></iWmo:Bericht>");
    };
    const QString mismatch = "De versie van dit bericht is %1. Dit komt niet overeen met de huidige versie van de "
                             "i-Stadaard (3.2)!";
    struct Case {
        const char* what;
        QByteArray header;
        QString found;  // empty: the version matches
        const char* code;
    };
    // Spaces around the number are accepted. A missing or unreadable part counts as 0, so both a
    // message without a header and one with "drie" are reported as 0.0. A header without a code
    // gives an empty code and can still have the right version.
    const Case cases[] = {
        {"3.2", "<iWmo:Header><iWmo:BerichtCode>414</iWmo:BerichtCode><iWmo:BerichtVersie>3</iWmo:BerichtVersie>"
                "<iWmo:BerichtSubversie>2</iWmo:BerichtSubversie></iWmo:Header>",
         {}, "414"},
        {"3.2 in a default namespace", "<Header xmlns=\"urn:x\"><BerichtVersie> 3 </BerichtVersie>"
                                      "<BerichtSubversie>2</BerichtSubversie></Header>",
         {}, ""},
        {"3.1", "<iWmo:Header><iWmo:BerichtCode>414</iWmo:BerichtCode><iWmo:BerichtVersie>3</iWmo:BerichtVersie>"
                "<iWmo:BerichtSubversie>1</iWmo:BerichtSubversie></iWmo:Header>",
         "3.1", "414"},
        {"no header", "", "0.0", ""},
        {"not numbers", "<iWmo:Header><iWmo:BerichtVersie>drie</iWmo:BerichtVersie></iWmo:Header>", "0.0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const xml::Document d = doc(c.header);
        // The messages of earlier cases have to go, as the size is compared with 0 or 1 for this
        // case alone.
        messages->Clear();
        // An error is expected only where the versions differ; a matching one has to pass without
        // showing anything.
        if (!c.found.isEmpty()) messages->Expect(ui::MessageKind::Error, mismatch.arg(c.found), ui::mrOk);
        EXPECT_EQ(wmo->CheckBerichtVersie(d.Root(), 3, 2), c.found.isEmpty());
        EXPECT_EQ(messages->Shown().size(), c.found.isEmpty() ? 0 : 1);
        EXPECT_EQ(TFObj_WMO::GetBerichtCode(d.Root()), c.code);
        // Having a header is enough to be a message: the case with an unreadable version still
        // counts as one, and only the document without a header does not.
        EXPECT_EQ(TFObj_WMO::IsBericht(d.Root()), !c.header.isEmpty());
        // An empty path leads nowhere, so the starting node itself comes back.
        EXPECT_EQ(TFObj_WMO::GetNode(d.Root(), {}), d.Root());
    }
}

}  // namespace
