// Tests of the care and per-service client reports on MariaDB (ONLY_FULL_GROUP_BY): the
// indication list's marks, the budget use in the allocation's unit, the weekly allocations of a
// month with their room, the status lists with their waiting times, the rejected clients, the
// clients to link and by home town, the clients per commissioner by age and level, and the
// no-shows; each over a small table of the cases that tell it, read through the text dump.
#include "reports/clients/client_koppel_rep.h"
#include "reports/clients/client_layout.h"
#include "reports/clients/client_noshow_rep.h"
#include "reports/clients/client_status_rep.h"
#include "reports/clients/wmo_ind_rep.h"
#include "reports/clients/wmo_inzet_reps.h"
#include "reports/clients/wmo_opdr_rep.h"

#include "clients/dossier_parts/obj_ppt.h"
#include "core/data/obj_clients.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/report_db_fixture.h"
#include "core/tests/report_session.h"
#include "messaging/obj_wmo.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Read once when the program starts, so the dates a test stores and the dates it expects are
// counted from the same day. The lists that depend on the running date (the request list, the
// clients to link, the home towns) use offsets from it; the other tests use fixed dates and pass
// them as a period.
const QDate kCareToday = QDate::currentDate();

// Gives the ISO form, which MariaDB reads as a date literal inside quotes. The reports print dates
// as dd-MM-yyyy, so the expected texts below are written in another form than the inserted ones.
QString CareDb(const QDate& d) { return d.toString("yyyy-MM-dd"); }


// Fixture that gives each test the same small base: one region, one team, two employees and two
// commissioners, with no clients. A test adds its clients with CareClient, adds service rows and
// indications through CustomerExec, calls Prepare on a report with its filter and period, and then
// looks for lines in the text that CareDump returns. Employee 5 is the logged-in user and 11 is a
// colleague, so a client of 11 shows whether a filter on the user's own clients works.
class CareReportsTest : public coretest::ReportDbTest {
protected:
    // The deletes run before the inserts in one batch, so the fixed idents (region 1, team 7,
    // employees 5 and 11, commissioners 1 and 2) are free when they are inserted and the tests can
    // refer to them by number. A table that a new test fills should join the deletes, or its rows
    // may still be there for the next test.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Region 1 is the user's; the user (Jan de Vries, 5) is in team 7.
        ASSERT_NO_FATAL_FAILURE(StartReports(
            "delete from clienten; delete from zin; delete from omd; delete from pgb; delete from job; delete from alg;"
            " delete from uwv; delete from uwvjob; delete from ppt; delete from traject_deeln; delete from indhistory;"
            " delete from algtraject; delete from uwvtraject; delete from uwvjobtraject; delete from weeklogboek;"
            " delete from ondersteuning; delete from opdrachtgevers; delete from teams; delete from medewerkers;"
            " delete from regios; delete from groep_regios; delete from rol_rechten; delete from syslog;"
            "update syspar set BdrNaam = 'Zorggroep Drenthe';"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id) values (5, 'Vries', 'Jan', 'de', 7, 3),"
            " (11, 'Bakker', 'Piet', '', 7, 3);"
            "insert into opdrachtgevers (Ident, Naam, Active) values (1, 'Gemeente Assen', 1), (2, 'Gemeente Emmen', 1);"));
    }
    // The two objects are globals that outlive a test. They are deleted before the base class
    // tears down, and the pointers are set to null so that the next test doesn't find an address
    // that was already freed. Deleting a null pointer does nothing, so a test that created neither
    // object passes through here as well.
    void TearDown() override {
        delete FObj_WMO;
        FObj_WMO = nullptr;
        delete FObj_PPT;
        FObj_PPT = nullptr;
        ReportDbTest::TearDown();
    }
    // A client of region 1 in Assen; extra sets more columns ("pZin = 1").
    static void CareClient(int ident, const QString& name, const QString& extra) {
        // The ident fills three places: client 1 gets Ident 1, first name R1 and postcode 941AB.
        // That makes "Name, R1" a text to find one client by, even where the name is also a word
        // the report prints. The extra columns must not be empty, since the statement would then
        // hold two commas in a row, and Active = 1 is added unless the extra text sets Active
        // itself. Names go into the SQL unescaped, so they can't hold a quote.
        coretest::Databases::Get().customer->Exec(
            QString("insert into clienten set Ident = %1, AchterNaam = '%2', Roepnaam = 'R%1', Regio_Id = 1, PostCode = '94%1AB',"
                    " Woonplaats = 'Assen', %3")
                .arg(ident)
                .arg(name)
                .arg(extra.contains("Active") ? extra : extra + ", Active = 1"));
    }
    // Generates the report anew on each call and returns its pages as text, one printed line per
    // text line with " | " between the cells. Prepare must have run first, because it loads what
    // is printed.
    static QString CareDump(repform::TFRepForm& form) { return form.QuickRep1().Generate()->TextDump(); }
};

// ---- the indication list -------------------------------------------------------------------------

TEST_F(CareReportsTest, TheIndicationListMarksNewAndLeavingClientsUnlessAFollowUpWithinAMonthJoinsThem) {
    // One client with its indications. They are stored under service 0 with status 4, and the
    // re-indication flag goes into the client's zin row.
    struct Client {
        int id;
        const char* name;
        int herindicatie;
        std::vector<std::tuple<const char*, const char*, int>> inds;  // begin, end, commissioner
    };
    // The period of this test is March 2024, and each case places its dates around the edges of
    // that month. The indications that run to the end of the year end on different days (31, 30,
    // 29, 28 and 27 December), so that begin and end together point to one line of the dump. Keep
    // such pairs unique when adding a case, because the check below expects exactly one line for
    // each pair it looks up.
    const std::vector<Client> clients{
        {1, "Nieuwkomer", 0, {{"2024-03-10", "2024-12-31", 1}}},
        {2, "Opvolger", 0, {{"2023-01-01", "2024-03-15", 1}, {"2024-04-01", "2024-12-31", 1}}},
        {3, "Vertrekker", 0, {{"2023-01-01", "2024-03-20", 1}}},
        {4, "Eendag", 0, {{"2024-03-12", "2024-03-12", 1}}},
        {5, "Tweegemeenten", 0, {{"2024-01-01", "2024-12-30", 1}, {"2024-02-01", "2024-12-29", 2}}},
        {6, "Herindicatie", 1, {{"2023-01-01", "2024-03-21", 1}}},
        {7, "Tussenpoos", 0, {{"2023-06-01", "2024-03-05", 1}, {"2024-03-22", "2024-12-28", 1}}},
        {8, "Eerstedag", 0, {{"2024-03-01", "2024-12-27", 1}}},
        {9, "Einddag", 0, {{"2023-01-01", "2024-03-31", 1}}},
    };
    // The zin row has status 3, an active client, with the user as the responsible employee. The
    // indications follow in the order of the table, and a client may have none, one or more of
    // them.
    for (const Client& c : clients) {
        CareClient(c.id, c.name, "pZin = 1");
        CustomerExec(QString("insert into zin (Client_Id, Status, Verantw1_Id, Herindicatie) values (%1, 3, 5, %2)").arg(c.id).arg(c.herindicatie));
        for (const auto& [b, e, op] : c.inds)
            CustomerExec(QString("insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, Opdr_Id, twStatus, ProdCode, Volwassen)"
                                 " values (%1, 0, '%2', '%3', %4, 4, '45A07', 1)")
                             .arg(c.id)
                             .arg(b, e)
                             .arg(op));
    }
    TFWMOIndRep rep;
    // The third argument is the status filter, where 0 gives the running indications and 2 the
    // allocated ones. The fourth is the service, 0 for OZL and 6 for OMD. The last one is true for
    // the year overview. The first argument, 3, selects all clients, which the title repeats as
    // "(alle clienten)".
    ASSERT_EQ(rep.Prepare(3, 2, 0, 0, QDate(2024, 3, 1), QDate(2024, 3, 31), false), repform::TFRepForm::Outcome::Show);
    const QString dump = CareDump(rep);
    EXPECT_TRUE(dump.contains("OZL indicatielijst (Lopende indicaties) (alle clienten)")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Periode van 01-03-2024 t/m 31-03-2024"));
    struct Mark {
        const char* begin;
        const char* end;
        const char* mark;  // expected on the line; "" for none
    };
    // The edges are exclusive: beginning on 10 March is new but on 1 March is not, and ending on
    // 20 March is leaving but on 31 March is not. Both follow-ups start 17 days after the previous
    // end, from 15 March to 1 April and from 5 to 22 March, which is within the month that joins
    // them. The number in brackets is the running count of that mark.
    const Mark marks[] = {
        {"10-03-2024", "31-12-2024", "Nieuw (1)"},      // new in the period
        {"01-01-2023", "15-03-2024", ""},               // the follow-up within a month takes it over
        {"01-01-2023", "20-03-2024", "Uitzorg (1)"},    // leaves care
        {"01-01-2023", "21-03-2024", ""},               // a re-indication never leaves care
        {"01-06-2023", "05-03-2024", ""},               // ...
        {"22-03-2024", "28-12-2024", ""},               // ... joined to the one before, both ways
        {"01-03-2024", "27-12-2024", ""},               // the first day of the period is not after it
        {"01-01-2023", "31-03-2024", ""},               // ending on the last day is no leaving
    };
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.begin + std::string(" ") + m.end);
        // The lookup uses the two dates and not the client's name, because the name need not be on
        // the line of a later indication.
        const QStringList lines = coretest::LinesWithAll(dump, {m.begin, m.end});
        ASSERT_EQ(lines.size(), 1) << dump.toStdString();
        if (*m.mark) EXPECT_TRUE(lines[0].contains(m.mark)) << lines[0].toStdString();
        else EXPECT_FALSE(lines[0].contains("Nieuw") || lines[0].contains("Uitzorg")) << lines[0].toStdString();
    }
    // The counters are filled while the report is generated, so they are read after the dump. They
    // have to start again at zero for each generation; otherwise the second dump at the end of
    // this test would show "Nieuw (2)" where the first shows "Nieuw (1)".
    EXPECT_EQ(rep.NrNew, 1);
    EXPECT_EQ(rep.NrUitzorg, 1);
    // An indication that begins on its end prints nothing.
    EXPECT_FALSE(dump.contains("Eendag")) << dump.toStdString();
    EXPECT_FALSE(dump.contains("12-03-2024"));
    // Two commissioners: the client is listed under each.
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Tweegemeenten"}).size(), 2) << dump.toStdString();
    EXPECT_LT(dump.indexOf("Gemeente Assen"), dump.indexOf("Gemeente Emmen"));
    // This client's name is also a word of the state column, so the first line is found by name
    // and first name together and the second by its end date and the full state text.
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Herindicatie, R6"}).size(), 1);
    EXPECT_EQ(coretest::LinesWithAll(dump, {"21-03-2024", "Actief - Herindicatie"}).size(), 1) << dump.toStdString();
    // The same numbers in every generation.
    EXPECT_EQ(CareDump(rep), dump);
}

// Under the allocated filter, the date of allocation decides and not the dates of the indication.
// Both OZL indications of clients 1 and 2 begin on 1 April, after the period; the one allocated on
// 31 March is listed and the one allocated a day later is not, so the last day of the period
// counts.
TEST_F(CareReportsTest, TheStatusFilterBindsItsDatesAndTheOmdListLeavesOutArchivedClients) {
    CareClient(1, "Toegewezen", "pZin = 1, pOMD = 1");
    CareClient(2, "Laat", "pZin = 1");
    // The extra text holds Active, so CareClient leaves out its own Active = 1 and the client is
    // archived. It has both services and an indication for each through 2024, which leaves the
    // service as the difference between the two year overviews below.
    CareClient(3, "Archief", "pZin = 1, pOMD = 1, Active = 0");
    CustomerExec("insert into zin (Client_Id, Status, Verantw1_Id) values (1, 3, 5), (2, 3, 5), (3, 4, 5);"
                 "insert into omd (Client_Id, Status, Verantw1_Id) values (1, 3, 5), (3, 4, 5);"
                 "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus, twToegewezen, Opdr_Id) values"
                 " (1, 0, '2024-04-01', '2024-12-31', 3, '2024-03-31', 1), (2, 0, '2024-04-01', '2024-12-31', 3, '2024-04-01', 1),"
                 " (3, 0, '2024-01-01', '2024-12-31', 4, '2024-01-01', 1),"
                 " (1, 6, '2024-01-01', '2024-12-31', 4, '2024-01-01', 1), (3, 6, '2024-01-01', '2024-12-31', 4, '2024-01-01', 1)");
    {
        TFWMOIndRep rep;
        ASSERT_EQ(rep.Prepare(3, 2, 2, 0, QDate(2024, 3, 1), QDate(2024, 3, 31), false), repform::TFRepForm::Outcome::Show);
        const QString dump = CareDump(rep);
        EXPECT_TRUE(dump.contains("Toegewezen, R1")) << dump.toStdString();
        EXPECT_FALSE(dump.contains("Laat")) << "allocated the day after the period";
        EXPECT_TRUE(dump.contains("(Toegewezen)"));
        // Beginning after the period: a later line without a number, and no marks under this filter.
        const QStringList later = coretest::LinesWithAll(dump, {"01-04-2024", "31-12-2024"});
        // One line and not two, since client 2 has an indication with the same begin and end.
        ASSERT_EQ(later.size(), 1) << dump.toStdString();
        EXPECT_TRUE(later[0].startsWith("Toegewezen | 01-04-2024")) << later[0].toStdString();
        EXPECT_FALSE(dump.contains("Nieuw ("));
    }
    {
        // The archived client is in the OZL year overview, not in the OMD one.
        TFWMOIndRep ozl;
        ASSERT_EQ(ozl.Prepare(3, 2, 0, 0, QDate(2024, 1, 1), QDate(2024, 12, 31), true), repform::TFRepForm::Outcome::Show);
        EXPECT_TRUE(CareDump(ozl).contains("Archief"));
        TFWMOIndRep omd;
        ASSERT_EQ(omd.Prepare(3, 2, 0, 6, QDate(2024, 1, 1), QDate(2024, 12, 31), true), repform::TFRepForm::Outcome::Show);
        const QString dump = CareDump(omd);
        EXPECT_TRUE(dump.contains("OMD indicatielijst (alle clienten)")) << dump.toStdString();
        EXPECT_TRUE(dump.contains("Toegewezen, R1"));
        EXPECT_FALSE(dump.contains("Archief")) << dump.toStdString();
    }
}

// ---- budget use ----------------------------------------------------------------------------------

TEST_F(CareReportsTest, TheBudgetUseOfAWeekIsInTheAllocationsUnitWithTravelTimeOnlyWhenDeclared) {
    // The expected text is budget, use and difference, each in the unit of the allocation. Support
    // product 1 declares travel time and product 2 doesn't, so the same five hours plus two of
    // travel count as 7 for the one and as 5 for the other.
    CustomerExec("insert into ondersteuning (Ident, Beschrijving, ReisTijdDeclareren, IndirecteTijdDecl) values"
                 " (1, 'Begeleiding', 1, 1), (2, 'Zonder reistijd', 0, 1)");
    struct Case {
        const char* name;
        int eh;
        double budget;
        double direct, travel;
        int support;
        const char* expected;  // budget | used | difference
    };
    // Budget and use are given in hours and converted by Eh: 1 keeps hours, 0 multiplies by 60 and
    // 2 divides by 4. So 6 hours become 360 minutes, 7.333333 hours are rounded to 440 minutes,
    // and a budget of 8 hours becomes 2 day parts. The difference is use minus budget: 440 - 360 =
    // 80, and 0 - 2 = -2 when nothing was used.
    const Case cases[] = {
        {"Uren", 1, 6, 7, 0, 1, "6 | 7 | 1"},
        {"Minuten", 0, 6, 7, 0, 1, "360 | 420 | 60"},
        {"Krap", 0, 6, 7.333333, 0, 1, "360 | 440 | 80"},  // 7:20
        {"Dagdeel", 2, 8, 0, 0, 1, "2 | 0 | -2"},
        {"Reistijd", 1, 6, 5, 2, 2, "6 | 5 | -1"},
        {"Metreis", 1, 6, 5, 2, 1, "6 | 7 | 1"},
    };
    int id = 1;
    for (const Case& c : cases) {
        CareClient(id, c.name, "pZin = 1");
        // Client and indication share the same ident, so %1 also serves as Ind_Id in the log rows,
        // which ties the hours to the allocation and through it to its unit and support product.
        // The arguments below must stay in the order of the place markers: ident, unit, budget,
        // support, direct hours, travel hours.
        CustomerExec(QString("insert into zin (Client_Id, Status, Verantw1_Id) values (%1, 3, 5);"
                             "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, twStatus, Eh, BudgetUren, O_Ident, Opdr_Id)"
                             " values (%1, %1, 0, '2024-01-01', '2024-12-31', 4, %2, %3, %4, 1);"
                             // on the last Sunday of October, and one the Monday after that does not count
                             "insert into weeklogboek (Client_Id, Medw_Id, Product, Ind_Id, Datum, DirecteUren, ReisUren) values"
                             " (%1, 5, 0, %1, '2024-10-27', %5, %6), (%1, 5, 0, %1, '2024-10-28', 3, 0)")
                         .arg(id)
                         .arg(c.eh)
                         .arg(c.budget)
                         .arg(c.support)
                         .arg(c.direct)
                         .arg(c.travel));
        ++id;
    }
    // Rejected, budget-only and bandwidth allocations are not listed.
    CareClient(20, "Afgewezen", "pZin = 1");
    CustomerExec("insert into zin (Client_Id, Status, Verantw1_Id) values (20, 3, 5);"
                 "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus, BudgetUren) values"
                 " (20, 0, '2024-01-01', '2024-12-31', 8, 6), (20, 0, '2024-01-01', '2024-12-31', 4, 0)");
    // The second row of client 20 now has an amount but zero hours, so it has no weekly hours to
    // compare use with. The first row does have hours, but status 8 marks it as rejected. Neither
    // may bring the client onto the list.
    CustomerExec("update indhistory set Budget = 100 where Client_Id = 20 and twStatus = 4");
    TFWMOBudgetInzetRep rep;
    // Week 43 of 2024 runs from Monday 21 to Sunday 27 October, up to the last millisecond. That
    // Sunday is also the day on which summer time ends in Europe, so by elapsed time the week can
    // be an hour longer than seven days of 24 hours; the hours written on the Sunday must still
    // count, and those of Monday must not.
    const QDateTime van(QDate(2024, 10, 21), QTime(0, 0));
    const QDateTime tot(QDate(2024, 10, 27), QTime(23, 59, 59, 999));
    ASSERT_EQ(rep.Prepare(3, 0, 43, 2024, TPerType::Week, van, tot), repform::TFRepForm::Outcome::Show);
    const QString dump = CareDump(rep);
    EXPECT_TRUE(dump.contains("OZL Budget-Inzet lijst van 21-10-2024 t/m 27-10-2024 (week: 43 van jaar: 2024) (alle clienten)"))
        << dump.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = coretest::LinesWithAll(dump, {QString(c.name) + ", R"});
        ASSERT_EQ(lines.size(), 1) << dump.toStdString();
        EXPECT_TRUE(lines[0].endsWith(c.expected)) << lines[0].toStdString();
    }
    EXPECT_FALSE(dump.contains("Afgewezen")) << dump.toStdString();
    // A 30-day month: about 4.29 weeks.
    EXPECT_NEAR(TFWMOBudgetInzetRep::Weeks(QDateTime(QDate(2024, 11, 1), QTime(0, 0)), QDateTime(QDate(2024, 11, 30), QTime(23, 59, 59, 999))),
                30.0 / 7, 0.001);
}

// Frequency 2 with budget hours is a weekly allocation; client 3 has frequency 4 and stays out.
// The month volume is the weekly budget times the number of calendar weeks the allocation touches
// in the month, while the total uses the length of the whole allocation in days divided by seven.
TEST_F(CareReportsTest, TheWeeklyAllocationsOfAMonthCountTheWeeksTouchedAndShowNegativeRoomInRed) {
    CareClient(1, "Maandlang", "pZin = 1");
    CareClient(2, "Laatstezondag", "pZin = 1");
    CareClient(3, "Permaand", "pZin = 1");
    CareClient(4, "Emmer", "pZin = 1");
    CustomerExec(
        "insert into zin (Client_Id, Status, Verantw1_Id) values (1, 3, 5), (2, 3, 5), (3, 3, 5), (4, 3, 5);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, twStatus, Frequentie, BudgetUren, Opdr_Id) values"
        " (1, 1, 0, '2024-01-01', '2024-12-31', 4, 2, 10, 1), (2, 2, 0, '2024-03-31', '2024-04-30', 4, 2, 10, 1),"
        " (3, 3, 0, '2024-01-01', '2024-12-31', 4, 4, 10, 1), (4, 4, 0, '2024-01-01', '2024-12-31', 4, 2, 2, 2);"
        // July: 60 h on the first, 33:20 before the month; the late one over-used in August.
        "insert into weeklogboek (Client_Id, Medw_Id, Product, Ind_Id, Datum, DirecteUren) values"
        " (1, 5, 0, 1, '2024-07-31', 60), (1, 5, 0, 1, '2024-06-30', 33.333333), (2, 5, 0, 2, '2024-04-10', 60)");
    TFWMOWeekInzetRep rep;
    ASSERT_EQ(rep.Prepare(3, 0, QDateTime(QDate(2024, 7, 1), QTime(0, 0)), QDateTime(QDate(2024, 7, 31), QTime(23, 59, 59, 999))),
              repform::TFRepForm::Outcome::Show);
    // The generated model is kept here, not just its text, because the colour of a figure can't be
    // seen in the dump.
    const auto model = rep.QuickRep1().Generate();
    const QString dump = model->TextDump();
    EXPECT_TRUE(dump.contains("OZL week-indicatie lijst van 01-07-2024 t/m 31-07-2024 (alle clienten)")) << dump.toStdString();
    struct Row {
        const char* name;
        const char* figures;  // week | month volume | use | room | total | total room
    };
    // Maandlang: 5 weeks of 10 hours is 50, and less the 60 used in July that leaves -10. From 1
    // January to 31 December is 365 days, so the total is 365 / 7 * 10 = 521.43; less 60 and the
    // 33.33 used in June, 428.10 remains. Emmer has 2 hours a week and no use, which gives 10 for
    // the month and 104.29 in total.
    const Row rows[] = {
        {"Maandlang", "10,0 | 50,0 | 60,0 | -10,0 | 521,4 | 428,1"},  // a 31-day month from a Monday touches 5 weeks
        {"Emmer", "2,0 | 10,0 | 0,0 | 10,0 | 104,3 | 104,3"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QStringList lines = coretest::LinesWithAll(dump, {QString(r.name) + ", R"});
        ASSERT_EQ(lines.size(), 1) << dump.toStdString();
        EXPECT_TRUE(lines[0].endsWith(r.figures)) << lines[0].toStdString();
    }
    EXPECT_FALSE(dump.contains("Permaand")) << "another frequency";
    EXPECT_FALSE(dump.contains("Laatstezondag")) << "not running in July";
    // The totals; the last organisation gets its line too.
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Totaal Gemeente Assen:", "521,43", "428,10"}).size(), 1) << dump.toStdString();
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Totaal Gemeente Emmen:", "104,29", "104,29"}).size(), 1) << dump.toStdString();
    // Counts the red figures, so that the check can't pass by not finding the text at all. The
    // comparison is on the whole text of a run: "428,1" is the figure on the client's line, while
    // the total line prints "428,10" and doesn't match.
    int red = 0;
    for (const report::Page& page : model->pages)
        for (const report::Primitive& p : page.items)
            if (const auto* t = std::get_if<report::TextRun>(&p)) {
                if (t->text == "-10,0") {
                    EXPECT_EQ(t->color, QColor(Qt::red)) << t->text.toStdString();
                    ++red;
                } else if (t->text == "428,1") {
                    EXPECT_NE(t->color, QColor(Qt::red));
                }
            }
    EXPECT_EQ(red, 1);

    // March 2024 ends on its last Sunday: an allocation from that day touches one week; its negative
    // total room stays out of the organisation's total.
    TFWMOWeekInzetRep march;
    ASSERT_EQ(march.Prepare(3, 0, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59, 999))),
              repform::TFRepForm::Outcome::Show);
    const QString marchDump = CareDump(march);
    // From 31 March to 30 April is 30 days, so the total is 30 / 7 * 10 = 42.86, and less the 60
    // hours written in April it is -17.14. Those hours fall after the month, so the use of March
    // is 0 while the total room already includes them.
    EXPECT_EQ(coretest::LinesWithAll(marchDump, {"Laatstezondag, R2", "10,0 | 10,0 | 0,0 | 10,0 | 42,9 | -17,1"}).size(), 1) << marchDump.toStdString();
    // The totals do add up: 521.43 + 42.86 = 564.29. The total room stays at the 428.10 of
    // Maandlang, where adding the negative room would have given 410.95.
    EXPECT_EQ(coretest::LinesWithAll(marchDump, {"Totaal Gemeente Assen:", "564,29", "428,10"}).size(), 1) << marchDump.toStdString();
}

// ---- status lists and rejected clients ----------------------------------------------------------

TEST_F(CareReportsTest, TheRequestListShowsEachClientsStateAndAveragesOnlyThePrintedRows) {
    // The indication is written as "service:status:days from today", so "0:3:1" is an OZL
    // indication with status 3 that starts tomorrow.
    struct Case {
        int id;
        const char* name;
        int status;
        int herindicatie;
        int daysAgo;  // registration; -1 for the empty date
        const char* ind;  // "product:twStatus:begin offset" or ""
        const char* expected;  // the state on the line, "" when not listed
    };
    // A client is left out when its latest indication of this service is allocated or running,
    // even if it starts tomorrow. Status 5 keeps the client on the list as VOW. The days since
    // registration are chosen so that a client counted by mistake changes the average.
    const Case cases[] = {
        {1, "Zonderind", 3, 0, 20, "", "Actief zonder indicatie"},
        {2, "Lopend", 3, 0, 40, "0:4:-10", ""},
        {3, "Andereidienst", 3, 0, 30, "6:4:-10", "Actief zonder indicatie"},  // another service's indication hides nothing
        {4, "Morgen", 1, 0, 100, "0:3:1", ""},                                 // the latest starts tomorrow
        {5, "Wijziger", 1, 0, 10, "0:5:-10", "VOW"},
        {6, "Leegdatum", 1, 0, -1, "", "---"},
        {7, "Herindicant", 1, 1, 50, "", "Herindicatie"},
    };
    for (const Case& c : cases) {
        CareClient(c.id, c.name, "pZin = 1, pOMD = 1");
        // A negative number of days stores 2000-01-01, which the report treats as an empty date
        // and prints as "---".
        CustomerExec(QString("insert into zin (Client_Id, Status, Verantw1_Id, Herindicatie, amDatum) values (%1, %2, 5, %3, '%4')")
                         .arg(c.id)
                         .arg(c.status)
                         .arg(c.herindicatie)
                         .arg(c.daysAgo < 0 ? QString("2000-01-01") : CareDb(kCareToday.addDays(-c.daysAgo))));
        // Splitting an empty text gives one empty part, so a client without an indication fails
        // the test on three parts and nothing is inserted. The indications that are inserted run
        // until 300 days from today.
        const QStringList ind = QString(c.ind).split(':');
        if (ind.size() == 3)
            CustomerExec(QString("insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus) values (%1, %2, '%3', '%4', %5)")
                             .arg(c.id)
                             .arg(ind[0])
                             .arg(CareDb(kCareToday.addDays(ind[2].toInt())), CareDb(kCareToday.addDays(300)))
                             .arg(ind[1]));
    }
    TFClientStatusRep rep;
    // The third argument chooses the list: 0 is the waiting list, 1 the intake and 2 the requests.
    ASSERT_EQ(rep.Prepare(3, 0, 2), repform::TFRepForm::Outcome::Show);
    const QString dump = CareDump(rep);
    EXPECT_TRUE(dump.contains("WMO/JW-OZL client status \"In aanvraag\" (alle clienten)")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Vorige indicatie"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = coretest::LinesWithAll(dump, {QString(c.name) + ", R"});
        if (!*c.expected) {
            EXPECT_TRUE(lines.isEmpty()) << dump.toStdString();
            continue;
        }
        ASSERT_EQ(lines.size(), 1) << dump.toStdString();
        EXPECT_TRUE(lines[0].contains(c.expected)) << lines[0].toStdString();
        // The waiting time is a dash for a client without a registration date and also for a
        // re-indication, even though the latter was registered 50 days ago.
        if (c.daysAgo < 0 || c.herindicatie != 0) EXPECT_TRUE(lines[0].endsWith("| -")) << lines[0].toStdString();
        else EXPECT_TRUE(lines[0].endsWith("| " + QString::number(c.daysAgo))) << lines[0].toStdString();
    }
    // Clients 1 and 3 have no earlier indication of this service. The indication of client 3
    // belongs to service 6 and must not appear as the previous one.
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Actief zonder indicatie", "--- | ---"}).size(), 2) << dump.toStdString();
    // 20, 30 and 10 days: the client not listed does not count.
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Gemiddelde doorlooptijd:", "20,0"}).size(), 1) << dump.toStdString();

    // The intake list of a client registered today: "-", and no average.
    CustomerExec("update zin set Status = 0, amDatum = CurDate() where Client_Id = 5; update zin set Status = 4 where Client_Id <> 5");
    TFClientStatusRep intake;
    ASSERT_EQ(intake.Prepare(3, 0, 1), repform::TFRepForm::Outcome::Show);
    const QString intakeDump = CareDump(intake);
    // value(0) gives an empty text when no line was found, so a missing line shows up as a failed
    // check and not as an index out of range.
    EXPECT_EQ(coretest::LinesWithAll(intakeDump, {"Wijziger, R5"}).value(0).endsWith("| -"), true) << intakeDump.toStdString();
    EXPECT_EQ(coretest::LinesWithAll(intakeDump, {"Gemiddelde doorlooptijd:", "---"}).size(), 1) << intakeDump.toStdString();
    // The waiting list without clients prints nothing.
    TFClientStatusRep waiting;
    EXPECT_EQ(waiting.Prepare(3, 0, 0), repform::TFRepForm::Outcome::Nothing);
}

// The days run from registration to rejection: 1 to 31 March is 30. The hours add direct, indirect
// and travel time, 7.33 + 0.5 + 0.25 = 8.08, and the nine hours of 1 April, after the rejection,
// stay out. With one client, the averages at the foot equal its own figures.
TEST_F(CareReportsTest, RejectedClientsShowDaysAndHoursAndAPeriodWithoutThemOnlyAMessage) {
    CareClient(1, "Afgewezen", "pPGB = 1");
    CustomerExec("insert into pgb (Client_Id, Status, Verantw1_Id, amDatum, AfgewDate, AfgewezenIndex, AfgewReden) values"
                 " (1, 2, 5, '2024-03-01', '2024-03-31', 2, 'Geen budget');"
                 "insert into weeklogboek (Client_Id, Medw_Id, Product, Datum, DirecteUren, IndirecteUren, ReisUren) values"
                 " (1, 5, 1, '2024-03-31', 7.333333, 0, 0), (1, 5, 1, '2024-03-01', 0, 0.5, 0.25), (1, 5, 1, '2024-04-01', 9, 0, 0)");
    {
        TFAfgewezenRep rep;
        ASSERT_EQ(rep.Prepare(3, 1, QDate(2024, 3, 1), QDate(2024, 3, 31)), repform::TFRepForm::Outcome::Show);
        const QString dump = CareDump(rep);
        EXPECT_TRUE(dump.contains("Contract-afgewezen cliënten (alle clienten) Periode van 01-03-2024 t/m 31-03-2024")) << dump.toStdString();
        // 7:20 + 0:30 + 0:15 in the thirty days.
        EXPECT_EQ(coretest::LinesWithAll(dump, {"Afgewezen, R1", "31-03-2024", "Reden: Opdrachtgever niet akkoord", "30 | 8,08"}).size(), 1)
            << dump.toStdString();
        EXPECT_TRUE(dump.contains("Toelichting:  Geen budget"));
        EXPECT_EQ(coretest::LinesWithAll(dump, {"30,0 | 8,08"}).size(), 1) << dump.toStdString();
    }
    // The message must be announced before Print runs, since Print shows it itself. The driver has
    // no form to expect, so its count of zero together with Shown() tells that the empty period
    // opened no preview.
    messages->Expect(ui::MessageKind::Information, "Er zijn geen afgewezen trajecten gevonden voor deze periode.", ui::mrOk);
    ui::ModalDriver driver;  // no preview is expected
    TFAfgewezenRep none;
    none.Print(3, 1, QDate(2024, 4, 1), QDate(2024, 4, 30));
    EXPECT_FALSE(none.Shown());
    EXPECT_EQ(driver.Shown(), 0);
    // Another service has no rejected list.
    TFAfgewezenRep other;
    EXPECT_EQ(other.Prepare(3, 3, QDate(2024, 3, 1), QDate(2024, 3, 31)), repform::TFRepForm::Outcome::Nothing);
}

// ---- clients to link and by home town -------------------------------------------------------------

TEST_F(CareReportsTest, TheClientsToLinkShowTheirAllocationStateAndAProjectItsOwnLine) {
    // The allocation columns come from two places. Client 1 is active and shows its indication:
    // state L, code C01 and 4,50 hours. Client 2 is still a request and shows the ia fields of its
    // zin row: state T, code 45A08, and the 3.4 hours as 3,00.
    const QString today = CareDb(kCareToday);
    CareClient(1, "Contractant", "pPGB = 1");
    CareClient(2, "Aanvrager", "pZin = 1");
    CareClient(3, "Jongere", "pOMD = 1");
    CareClient(4, "Volwassene", "pOMD = 1");
    CareClient(5, "Deelnemer", "pPPT = 1");
    CustomerExec(QString("insert into pgb (Client_Id, Status, NogKoppelen, amDatum, AfwInzetOpm, Verantw2_Id) values (1, 3, 1, '2024-03-31', 'Twee keer per week', 5);"
                         "insert into zin (Client_Id, Status, NogKoppelen, iaBeginDate, iaBudgetUren, iaProdCode, Verantw2_Id) values (2, 1, 1, '%1', 3.4, '45A08', 5);"
                         "insert into omd (Client_Id, Status, NogKoppelen, amJeugd, Verantw2_Id) values (3, 0, 1, 1, 5), (4, 3, 1, 1, 5);"
                         "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus, ProdCode, BudgetUren, Volwassen) values"
                         " (1, 1, '%2', '%3', 3, 'C01', 4.5, 1), (4, 6, '%2', '%3', 4, '07A05', 2, 1);"
                         "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id, NogKoppelen, WeekBudget, ClientenWeekBudget, Verantw1_Id)"
                         " values (40, 'Dagbesteding', '%2', '%3', 1, 1, 12, 6, 11);"
                         "insert into traject_deeln (Client_Id, Traject_Id, Actief, NogKoppelen, Verantw2_Id) values (5, 40, 1, 1, 5)")
                     .arg(today, CareDb(kCareToday.addDays(-30)), CareDb(kCareToday.addDays(30))));
    struct Case {
        int product;
        const char* line;  // texts the client's line holds
    };
    // Both OMD clients have amJeugd = 1. For the one with status 0 this makes it a J; the active
    // one has an indication marked as adult, and that decides for V. Service 4 is listed by
    // project, with a line for the project's own responsible employee besides the participant's
    // line.
    const Case cases[] = {
        {1, "Contractant, R1 | Assen |  | 31-03-2024 | Ja | L | C01 | 4,50"},
        {0, "Aanvrager, R2 | V | Assen |  | Ja | T | 45A08 | 3,00"},
        {6, "Jongere, R3 | J | Assen"},
        {6, "Volwassene, R4 | V | Assen"},
        {4, "=== Project verantwoordelijke ==="},
        {4, "Deelnemer, R5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TFClientKoppelRep rep;
        ASSERT_EQ(rep.Prepare(3, c.product), repform::TFRepForm::Outcome::Show);
        const QString dump = CareDump(rep);
        EXPECT_TRUE(dump.contains(TFCvsComProc::ProductToStr(c.product) + " clienten nog koppelen aan verantwoordelijke (alle clienten)"))
            << dump.toStdString();
        // The table writes an empty cell as two bars to keep the columns readable, but the dump
        // leaves empty cells out. "Assen |  | 31-03-2024" is therefore looked up as "Assen |
        // 31-03-2024".
        QString line = QString(c.line).replace(" |  |", " |");
        EXPECT_EQ(coretest::LinesWithAll(dump, {line}).size(), 1) << dump.toStdString();
    }
    {
        TFClientKoppelRep rep;
        rep.Prepare(3, 1);
        EXPECT_TRUE(CareDump(rep).contains("Opmerking: | Twee keer per week"));
        TFClientKoppelRep project;
        project.Prepare(3, 4);
        const QString dump = CareDump(project);
        // The project line shows the project's first responsible, employee 11, with the WeekBudget
        // of 12, while the participant's line shows the ClientenWeekBudget of 6.
        EXPECT_EQ(coretest::LinesWithAll(dump, {"=== Project verantwoordelijke ===", "Piet Bakker", "Dagbesteding", "12,00"}).size(), 1) << dump.toStdString();
        EXPECT_EQ(coretest::LinesWithAll(dump, {"Deelnemer, R5", "Dagbesteding", "6,00"}).size(), 1) << dump.toStdString();
    }
    // A code without a service shows nothing.
    TFClientKoppelRep all;
    EXPECT_EQ(all.Prepare(3, 100), repform::TFRepForm::Outcome::Nothing);
}

// An active client gets its current indications, one line each; a client in intake has its request
// listed from the ia fields. Client 3 is active, but its indication ended in 2020, so it has
// nothing current and is left out.
TEST_F(CareReportsTest, TheHomeTownListListsEveryCurrentIndicationOfAnActiveClientAndTheRequestOfOneInIntake) {
    CareClient(1, "Dubbel", "pZin = 1");
    CareClient(2, "Intaker", "pZin = 1");
    CareClient(3, "Afgelopen", "pZin = 1");
    CareClient(4, "Uwver", "pUWV = 1");
    CustomerExec(QString("insert into zin (Client_Id, Status, Verantw1_Id, iaProdCode, iaBudgetUren, iaEndDate) values"
                         " (1, 3, 5, '', 0, '2000-01-01'), (2, 0, 5, '45A09', 2.5, '2025-06-30'), (3, 3, 5, '', 0, '2000-01-01');"
                         "insert into uwv (Client_Id, Status, Verantw1_Id) values (4, 3, 5);"
                         "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus, ProdCode, BudgetUren) values"
                         " (1, 0, '%1', '%2', 4, '45A01', 3), (1, 0, '%1', '%2', 4, '45A02', 4.5), (3, 0, '2020-01-01', '2020-12-31', 4, 'X', 1);"
                         "insert into uwvtraject (Client_Id, BeschikkingStart, BeschikkingEind, BegeleidingsUren, Traject) values (4, '%1', '%3', 520, 1)")
                     .arg(CareDb(kCareToday.addDays(-30)), CareDb(kCareToday.addDays(30)), CareDb(kCareToday.addDays(-30 + 364))));
    TFClientPlaatsRep rep;
    ASSERT_EQ(rep.Prepare(3, 0), repform::TFRepForm::Outcome::Show);
    const QString dump = CareDump(rep);
    EXPECT_TRUE(dump.contains("WMO/JW-OZL client woonplaats overzicht (alle clienten)")) << dump.toStdString();
    // The two indications have the same dates, so the test doesn't fix which comes first: "45A0"
    // fits both 45A01 and 45A02. One of the lines carries the name and both carry the state.
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Dubbel, R1", "Actief", "45A0"}).size(), 1) << dump.toStdString();
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Actief", "45A0"}).size(), 2) << "the second line without the name";
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Intaker, R2", "Intake", "45A09 | 2,50 | 30-06-2025"}).size(), 1) << dump.toStdString();
    EXPECT_FALSE(dump.contains("Afgelopen")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("*) Weekbudget in uren"));
    // 520 hours over 52 weeks: 10 a week.
    TFClientPlaatsRep uwv;
    // The UWV trajectory holds a total number of hours and not a weekly budget. It runs 364 days
    // from begin to end, which is 52 weeks, and 520 / 52 = 10.
    ASSERT_EQ(uwv.Prepare(3, 3), repform::TFRepForm::Outcome::Show);
    const QString uwvDump = CareDump(uwv);
    EXPECT_EQ(coretest::LinesWithAll(uwvDump, {"Uwver, R4", "Actief", "WerkFit maken", "10,00"}).size(), 1) << uwvDump.toStdString();
}

// ---- clients per commissioner ---------------------------------------------------------------------

TEST_F(CareReportsTest, TheAgeOverviewCountsEachClientOnceInWholeYearsUnderEveryFilterKind) {
    // The age is taken on the last day of the period. Client 1 turns 18 on 10 March 2027, so a
    // period that ends on the 9th puts it in the first column and one that ends on the 10th in the
    // second.
    CareClient(1, "Maart", "pZin = 1, GebDatum = '2009-03-10'");
    CareClient(2, "Tweeling", "pZin = 1, pOMD = 1, GebDatum = '1950-06-30'");
    CustomerExec("insert into zin (Client_Id, Status, Verantw1_Id, Verantw2_Id) values (1, 3, 5, 5), (2, 3, 5, 5);"
                 "insert into omd (Client_Id, Status, Verantw1_Id, Verantw2_Id) values (2, 3, 5, 5);"
                 "insert into ondersteuning (Ident, Beschrijving, Niveau) values (1, 'Licht', 1);"
                 "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, Opdr_Id, Volwassen, O_Ident) values"
                 " (1, 0, '2027-01-01', '2027-12-31', 1, 0, 1), (2, 0, '2026-01-01', '2027-12-31', 1, 1, 0),"
                 " (2, 6, '2027-02-01', '2027-12-31', 2, 1, 1)");
    struct Case {
        QDate end;
        const char* assen;  // the line of Gemeente Assen
    };
    const Case cases[] = {{QDate(2027, 3, 9), "Gemeente Assen | 1 | - | - | - | - | - | 1"},
                          {QDate(2027, 3, 10), "Gemeente Assen | - | 1 | - | - | - | - | 1"}};
    // The user is both first and second responsible for both clients, so each of the four filter
    // kinds has to select the same two and the figures must not change. Client 2 is counted under
    // Emmen because its OMD indication of February 2027 begins after the OZL one of January 2026.
    for (const Case& c : cases) {
        for (int kind = 0; kind <= 3; ++kind) {
            SCOPED_TRACE(c.end.toString().toStdString() + " kind " + std::to_string(kind));
            TFWMOOpdrRep rep;
            ASSERT_EQ(rep.Prepare(kind, QDate(2027, 1, 1), c.end, 0), repform::TFRepForm::Outcome::Show);
            const QString dump = CareDump(rep);
            EXPECT_TRUE(dump.contains("Leeftijdsoverzicht per opdrachtgever")) << dump.toStdString();
            EXPECT_EQ(coretest::LinesWithAll(dump, {c.assen}).size(), 1) << dump.toStdString();
            // The twin of both services once, under the commissioner of its latest indication.
            EXPECT_EQ(coretest::LinesWithAll(dump, {"Gemeente Emmen | - | - | - | - | - | 1 | 1"}).size(), 1) << dump.toStdString();
            EXPECT_EQ(coretest::LinesWithAll(dump, {"Totaal: |"}).value(0).endsWith("| 2"), true) << dump.toStdString();
        }
    }
    // Support levels: every indication, youth and adults apart.
    TFWMOOpdrRep levels;
    // The last argument switches from ages to support levels, which counts indications and not
    // clients, so client 2 appears under both commissioners. Its Assen indication has no support
    // product and falls in the first column; the other two indications have product 1 with level 1
    // and fall in the second. A group without indications is still printed, with a total of 0.
    ASSERT_EQ(levels.Prepare(3, QDate(2027, 1, 1), QDate(2027, 12, 31), 1), repform::TFRepForm::Outcome::Show);
    const QString dump = CareDump(levels);
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Gemeente Assen Jeugd | - | 1 | - | - | - | - | 1"}).size(), 1) << dump.toStdString();
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Gemeente Assen Volwassen | 1 | - | - | - | - | - | 1"}).size(), 1) << dump.toStdString();
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Gemeente Emmen Jeugd | - | - | - | - | - | - | 0"}).size(), 1) << dump.toStdString();
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Totaal volwassen: | 1 | 1 | 0 | 0 | 0 | 0 | 2"}).size(), 1) << dump.toStdString();
}

// ---- no-shows ---------------------------------------------------------------------------------------

TEST_F(CareReportsTest, NoShowsCountTravelTimeOnlyWhenTheSupportProductDeclaresIt) {
    // The log rows differ in one condition each, and the nine-hour ones must all stay out, so a
    // wrong selection is plain in the total. The first row is 1 + 0.25 = 1.25 hours, because its
    // support product doesn't declare travel; the second has no indication and counts the travel
    // too, 1.75. Together they make 3,00.
    CareClient(1, "Afwezig", "pZin = 1, pOMD = 1");
    CareClient(2, "Anders", "pZin = 1");
    CustomerExec("insert into zin (Client_Id, Status, Verantw1_Id) values (1, 3, 5), (2, 3, 11);"
                 "insert into omd (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
                 "insert into ondersteuning (Ident, Beschrijving, Uren_ProdCode, ReisTijdDeclareren, IndirecteTijdDecl) values"
                 " (1, 'Zonder reis', '45A07', 0, 1);"
                 "insert into indhistory (Ident, Client_Id, ZinPGB, O_Ident) values (1, 1, 0, 1);"
                 "insert into weeklogboek (Client_Id, Medw_Id, Product, Ind_Id, Datum, Tijd, DirecteUren, IndirecteUren, ReisUren, NoShowAct) values"
                 " (1, 5, 0, 1, '2024-10-27', '09:30', 1, 0.25, 0.5, 1),"   // no travel time
                 " (1, 5, 0, 0, '2024-10-28', '10:00', 1, 0.25, 0.5, 1),"   // no indication: all of it
                 " (1, 0, 0, 0, '2024-10-28', '11:00', 9, 0, 0, 1),"        // no employee
                 " (1, 5, 6, 0, '2024-10-28', '12:00', 9, 0, 0, 1),"        // the other service
                 " (1, 5, 0, 0, '2024-10-29', '13:00', 9, 0, 0, 0),"        // no no-show
                 " (2, 11, 0, 0, '2024-10-28', '14:00', 2, 0, 0, 1)");
    TFClientNoShowRep all;
    // Filter 0 limits the list to clients whose first responsible is the user, which drops client
    // 2 of employee 11. The second argument is the client, with 0 for all of them.
    ASSERT_EQ(all.Prepare(0, 0, 0, QDate(2024, 10, 1), QDate(2024, 10, 31)), repform::TFRepForm::Outcome::Show);
    const QString dump = CareDump(all);
    EXPECT_TRUE(dump.contains("No-show overzicht alle client (primaire clienten)")) << dump.toStdString();
    EXPECT_EQ(coretest::LinesWithAll(dump, {"1 | 27-10-2024 | 09:30 | Afwezig, R1 | Jan de Vries | 45A07 | 1,25 | WMO/JW-OZL"}).size(), 1) << dump.toStdString();
    EXPECT_EQ(coretest::LinesWithAll(dump, {"2 | 28-10-2024 | 10:00 | Afwezig, R1", "| 1,75 |"}).size(), 1) << dump.toStdString();
    EXPECT_FALSE(dump.contains("Anders")) << "not the user's client";
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Totaal: | 3,00"}).size(), 1) << dump.toStdString();
    // One client: named in the title, not narrowed by the filter.
    TFClientNoShowRep one;
    ASSERT_EQ(one.Prepare(1, 2, 0, QDate(2024, 10, 1), QDate(2024, 10, 31)), repform::TFRepForm::Outcome::Show);
    const QString oneDump = CareDump(one);
    EXPECT_TRUE(oneDump.contains("No-show overzicht client Anders")) << oneDump.toStdString();
    EXPECT_EQ(coretest::LinesWithAll(oneDump, {"Totaal: | 2,00"}).size(), 1) << oneDump.toStdString();
    // Nothing in the period prints nothing.
    TFClientNoShowRep empty;
    EXPECT_EQ(empty.Prepare(3, 0, 0, QDate(2024, 11, 1), QDate(2024, 11, 30)), repform::TFRepForm::Outcome::Nothing);
}

// ---- the chooser --------------------------------------------------------------------------------

TEST_F(CareReportsTest, TheChooserOffersTheServicesOfEachCareItemAndPrintsTheChosenOne) {
    // The driver answers modal forms in the order in which they were announced. Both the chooser
    // and the preview must be set up before Overzichten is called, because that call doesn't
    // return until the forms are closed.
    CareClient(1, "Koppeling", "pZin = 1");
    CustomerExec("insert into zin (Client_Id, Status, Verantw1_Id, NogKoppelen) values (1, 3, 5, 1)");
    ui::ModalDriver driver;
    TFClientLayout layout;
    QString dump;
    // Clicking an item rebuilds what belongs to it, so each click is checked before the next one:
    // the list of services grows from 2 to 8, and the week and period boxes come and go.
    // isVisibleTo asks about the box within the form and so doesn't depend on the form itself
    // being on screen.
    driver.ExpectForm<TFClientLayout>([&](TFClientLayout& l) {
        l.Items->button(TFClientLayout::Indicaties)->click();
        EXPECT_TRUE(l.gbDienst->isVisibleTo(&l));
        EXPECT_EQ(l.cbDienst->count(), 2);
        EXPECT_TRUE(l.gbIndicatie->isVisibleTo(&l));
        EXPECT_TRUE(l.GbPeriode->isVisibleTo(&l));
        l.cbIndFilter->setCurrentIndex(8);
        EXPECT_FALSE(l.GbPeriode->isVisibleTo(&l)) << "a filter on today needs no period";
        l.Items->button(TFClientLayout::BudgetInzet)->click();
        EXPECT_TRUE(l.gbWeek->isVisibleTo(&l));
        l.Items->button(TFClientLayout::NogKoppelen)->click();
        EXPECT_EQ(l.cbDienst->count(), 8);
        EXPECT_FALSE(l.gbWeek->isVisibleTo(&l));
        // Sets the service after the last item was clicked, since each item fills the list of
        // services anew. It is chosen by its code, 0 for OZL, and not by its position in the list.
        l.SetDienst(0);
        ui::drive::Click(l.BOK);
    });
    // The text is copied out inside the handler, because the model belongs to the preview and
    // can't be relied on after the form closes. Cancel then ends the preview.
    driver.Expect("FPreview", [&](ui::Form& form) {
        dump = dynamic_cast<report::PreviewForm&>(form).Model().TextDump();
        form.SetModalResult(ui::mrCancel);
    });
    layout.Overzichten(3);
    // Checks that both announced forms really opened. Without it, the checks inside a handler that
    // was never called would be skipped without a failure.
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_TRUE(dump.contains("WMO/JW-OZL clienten nog koppelen aan verantwoordelijke")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Koppeling, R1"));
}

}  // namespace
