// Tests of the dossier-access decision, the status filter, hour sums and the relinking of hours.
#include "core/procs/bg_procs.h"
#include "core/procs/com_proc.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

using coretest::Count;

// Runs the TFCvsComProc functions on a real database and compares their answers and the rows they
// leave. AccessTest adds missing columns, empties the tables, inserts employees 10 and 20 and
// connects. The access tests then call SetUser to give employee 20 rights, a region and a team
// before asking for a decision. The hour and trajectory tests only insert rows and query them. The
// relinking tests insert registered hours, run a check for one changed indication or trajectory,
// and read the new links back through Links.
QDate ComProcAccessTestD(int y, int m, int d) { return QDate(y, m, d); }

// Columns these tests read in tables that other folders own; added when a schema lacks them.
void EnsureColumns(const std::function<void(const QString&)>& exec) {
    // The columns are added once per test process, not before each test. The flag is set after
    // exec, so an exec that throws leaves it false and the next test tries again.
    static bool done = false;
    if (done) return;
    QString sql;
    const QStringList slotColumns{"Verantw1_Id", "Verantw2_Id", "Verantw3_Id", "Verantw4_Id", "Verantw5_Id",
                            "Vervanger",   "Vervanger2",  "Vervanger3",  "Vervanger4",  "Vervanger5",
                            "Team1_Id",    "Team2_Id",    "Team3_Id"};
    // Gives each service table the same thirteen slot columns with default 0, so a test can name
    // any slot for any service and an unnamed slot stays 0, meaning nobody.
    for (const char* table : {"zin", "omd", "pgb", "job", "alg", "uwv", "uwvjob", "traject_deeln"})
        for (const QString& col : slotColumns)
            sql += QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS %2 INT NOT NULL DEFAULT 0;").arg(QString(table), col);
    sql += QStringLiteral(
        "ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS BudgetUren DOUBLE NOT NULL DEFAULT 0;"
        "ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS twStatus INT NOT NULL DEFAULT 0;"
        "ALTER TABLE uwvtraject ADD COLUMN IF NOT EXISTS Beschikking INT NOT NULL DEFAULT 0;"
        "ALTER TABLE uwvtraject ADD COLUMN IF NOT EXISTS InTakeDate DATE NULL;"
        "ALTER TABLE uwvjobtraject ADD COLUMN IF NOT EXISTS Beschikking INT NOT NULL DEFAULT 0;"
        "ALTER TABLE algtraject ADD COLUMN IF NOT EXISTS amDatum DATE NULL;");
    exec(sql);
    done = true;
}

class AccessTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Must come before the inserts of the tests, which name these columns.
        EnsureColumns([this](const QString& s) { CustomerExec(s); });
        // Employee 10 is the responsible whose name, put together as "Piet de Boer", a refused
        // user gets to see. Employee 20 is the user under test; the role 77 given here is the one
        // SetUser fills with rights.
        CustomerExec(
            "delete from clienten; delete from zin; delete from omd; delete from pgb; delete from job;"
            "delete from traject_deeln; delete from medewerkers; delete from rol_rechten;"
            "delete from logboek; delete from weeklogboek; delete from indhistory; delete from uwvtraject;"
            "delete from uwvjobtraject; delete from algtraject;"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Rol_Id) values "
            "(10, 'Boer', 'Piet', 'de', 1), (20, 'Smit', 'Els', NULL, 77);");
        Start();
        Connect();
        FSettings->FirstInit(Host());  // the system log writes rows from here on
    }

    // The current user: employee 20 of role 77 holding these rights, in this region and team.
    void SetUser(const QList<int>& rights, int regio, int team) {
        // The old rights go first, so a test can call SetUser in a loop and each call holds
        // exactly the rights passed.
        CustomerExec("delete from rol_rechten");
        for (int r : rights) CustomerExec(QStringLiteral("insert into rol_rechten (Rol_Id, Rechten_Id) values (77, %1)").arg(r));
        FUser->UserData.Ident = 20;
        FUser->UserData.RolId = 77;
        FUser->UserData.RegioId = regio;
        FUser->UserData.TeamId = team;
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        // Opened after the inserts, because the dataset holds the rights as they were when the
        // select ran.
        FData->SetSQL(*FUser->QRolRecht, "select Rol_Id, Rechten_Id from rol_rechten where Rol_Id=:Rol", {{"Rol", 77}});
    }

    // A row of one column set per id, read back as root.
    QString Links(const QString& table, const QString& column) const {
        db::Query q(&FData->DBConnection);
        // The fixed order by Ident lets a test compare a whole table with one text: "1:12 2:11"
        // means that row 1 is linked to 12 and row 2 to 11.
        FData->SetSQL(q, QStringLiteral("select Ident, %1 from %2 order by Ident").arg(column, table));
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << QStringLiteral("%1:%2").arg(q.FieldByName("Ident").AsInteger()).arg(q.FieldByName(column).AsInteger());
        return out.join(' ');
    }
};

// --- the access decision ---------------------------------------------------------------------------

struct AccessCase {
    const char* name;
    int product;
    // Compared with userRegio below; most cases use 8 against 7, so that the region cannot be what
    // gives access.
    int clientRegio;
    const char* row;  // columns of the client's service row; nullptr: the client has none
    QList<int> rights;
    int userRegio;
    int userTeam;
    bool expect;
    const char* verantw;  // expected name on false; on true the text stays "-"
};

class AccessCases : public AccessTest, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(AccessCases, DecidesPerService) {
    const AccessCase& c = GetParam();
    CustomerExec(QStringLiteral("insert into clienten (Ident, AchterNaam, Regio_Id) values (1, 'Jansen', %1)").arg(c.clientRegio));
    // A null row and an empty one differ: null inserts nothing, while "" inserts a service row in
    // which each responsible, substitute and team slot keeps its default 0.
    if (c.row) {
        const QString table = c.product == 4 ? "traject_deeln" : TFBGProcs::ProdToDBase(c.product);
        const QString extra = c.product == 4 ? ", Traject_Id=1" : "";
        // The "insert ... set" form lets the case add its columns as plain text. For product 4
        // with "Verantw1_Id=10" it becomes "insert into traject_deeln set Client_Id=1,
        // Traject_Id=1, Verantw1_Id=10"; the third placeholder drops the comma when the row text
        // is empty.
        CustomerExec(QStringLiteral("insert into %1 set Client_Id=1%2%3%4")
                         .arg(table, extra, QString(c.row).isEmpty() ? "" : ", ", c.row));
    }
    SetUser(c.rights, c.userRegio, c.userTeam);
    // The dash is a marker: if it is still there after a true answer, isVerantw did not touch the
    // text, not even to empty it.
    QString verantw = "-";
    EXPECT_EQ(TFCvsComProc::isVerantw(c.product, 1, 20, verantw), c.expect) << c.name;
    EXPECT_EQ(verantw, c.expect ? QString("-") : QString(c.verantw)) << c.name;
}

// Three ways lead to true: a right on all clients of the service, an own-region right with a
// client in the user's region, or a place in the slots, as responsible, substitute or team. With
// right 66 and team 3, a client in region 8 opens through Team2_Id=3 but not through Team2_Id=4.
// Region 0 and team 0 mean none and must not match a 0 in the client's data. A refusal names the
// first responsible, or "Onbekend" when there is none.
INSTANTIATE_TEST_SUITE_P(
    Rights, AccessCases,
    ::testing::Values(
        AccessCase{"all clients of OZL, no row", 0, 8, nullptr, {50}, 7, 3, true, ""},
        AccessCase{"all clients of project", 4, 8, "Verantw1_Id=10", {57}, 7, 3, true, ""},
        AccessCase{"own region: client in the region", 0, 7, "Verantw1_Id=10", {64}, 7, 3, true, ""},
        AccessCase{"own region: named third responsible", 0, 8, "Verantw1_Id=10, Verantw3_Id=20", {64}, 7, 3, true, ""},
        AccessCase{"own region: fourth substitute", 6, 8, "Verantw1_Id=10, Vervanger4=20", {65}, 7, 3, true, ""},
        // More rights never mean less access: the region right keeps what the team slots give.
        AccessCase{"own region: own team outside the region", 1, 8, "Verantw1_Id=10, Team2_Id=3", {66}, 7, 3, true,
                   ""},
        AccessCase{"own region: another team outside the region", 1, 8, "Verantw1_Id=10, Team2_Id=4", {66}, 7, 3,
                   false, "Piet de Boer"},
        AccessCase{"own region: no region matches nothing", 0, 0, "Verantw1_Id=10", {64}, 0, 3, false,
                   "Piet de Boer"},
        AccessCase{"right of another service", 6, 7, "Verantw1_Id=10", {64}, 7, 3, false, "Piet de Boer"},
        AccessCase{"none: own team in slot 3", 0, 8, "Verantw1_Id=10, Team3_Id=3", {}, 7, 3, true, ""},
        AccessCase{"none: region does not count", 0, 7, "Verantw1_Id=10", {}, 7, 3, false, "Piet de Boer"},
        AccessCase{"none: substitute", 6, 8, "Verantw1_Id=10, Vervanger=20", {}, 7, 3, true, ""},
        AccessCase{"none: project responsible", 4, 8, "Verantw2_Id=20", {}, 7, 3, true, ""},
        AccessCase{"none: no team matches no empty slot", 0, 8, "", {}, 7, 0, false, "Onbekend"},
        AccessCase{"none: no service row", 2, 8, nullptr, {}, 7, 3, false, "Onbekend"},
        AccessCase{"not a service", 9, 8, nullptr, {50, 51, 52, 53, 54, 55, 56, 57}, 7, 3, false, "Onbekend"}));

TEST_F(AccessTest, AllClientsRightsPerService) {
    struct Case {
        QList<int> rights;
        int product;
        bool expect;
    };
    // The question is about the service, not about one client: own-region right 64 gives true for
    // product 0 just as right 50 does. A right does not reach another service (50 with product 6),
    // and product 9 stays false even with all the rights listed.
    const QList<Case> cases{{{64}, 0, true},   {{50}, 0, true},   {{50}, 6, false}, {{71}, 4, true},
                            {{68}, 7, true},   {{56}, 5, true},   {{}, 0, false},
                            {{50, 51, 52, 53, 54, 55, 56, 57, 64, 65, 66, 67, 68, 69, 70, 71}, 9, false}};
    for (const Case& c : cases) {
        SetUser(c.rights, 7, 3);
        EXPECT_EQ(TFCvsComProc::IsAllClientsProd(c.product), c.expect) << "product " << c.product;
    }
}

TEST_F(AccessTest, PhaseFilterSelectsTheStatuses) {
    // Each client number is the status plus 1, so the expected client lists can be read back as
    // statuses: "1,2,4" stands for 0, 1 and 3.
    CustomerExec("insert into zin (Client_Id, Status) values (1, 0), (2, 1), (3, 2), (4, 3), (5, 4), (6, 5)");
    struct Case {
        int fase;
        const char* text;
        const char* clients;
    };
    // Phases 7 and 8 split the six statuses in two groups without overlap. Codes 6, 9 and -1 give
    // an empty filter and so select everybody. The text is compared literally, including the
    // double space before the last condition.
    const QList<Case> cases{
        {0, " and (Status=0)", "1"},
        {5, " and (Status=5)", "6"},
        {7, " and ((Status=0) or (Status=1) or  (Status=3))", "1,2,4"},
        {8, " and ((Status=5) or (Status=4) or  (Status=2))", "3,5,6"},
        {6, "", "1,2,3,4,5,6"},
        {9, "", "1,2,3,4,5,6"},
        {-1, "", "1,2,3,4,5,6"},
    };
    for (const Case& c : cases) {
        const QString filter = TFCvsComProc::GetProdFaseFilter(c.fase);
        EXPECT_EQ(filter, QString(c.text)) << c.fase;
        db::Query q(&FData->DBConnection);
        // The filter starts with " and", so it needs a condition before it; "1=1" supplies one.
        // Running it also proves that the text is valid SQL, which comparing strings cannot show.
        ASSERT_TRUE(FData->SetSQL(q, "select group_concat(Client_Id order by Client_Id) ids from zin where 1=1" + filter));
        EXPECT_EQ(q.FieldByName("ids").AsString(), QString(c.clients)) << c.fase;
    }
}

// --- hours -----------------------------------------------------------------------------------------

TEST_F(AccessTest, HoursOnATrajectory) {
    // Product 0 is summed from weeklogboek by Ind_Id, product 3 from logboek by Source_Id. The
    // other rows differ in just one of client, product or source and must stay out.
    CustomerExec(
        "insert into weeklogboek (Client_Id, Product, Ind_Id, DirecteUren, IndirecteUren, ReisUren, Datum) values "
        "(1, 0, 5, 1, 2, 4, '2024-03-01'), (1, 6, 5, 8, 8, 8, '2024-03-01'), (2, 0, 5, 8, 8, 8, '2024-03-01');"
        "insert into logboek (Client_Id, Product, Source_Id, Uren, Datum) values "
        "(1, 3, 5, 1.5, '2024-03-01'), (1, 3, 5, 2.25, '2024-04-01'), (1, 3, 6, 9, '2024-03-01'),"
        "(1, 1, 5, 9, '2024-03-01')");
    struct Case {
        int product, traject;
        bool reis, ind;
        double expect;
    };
    // With 1 direct, 2 indirect and 4 travel hours, each combination of flags has its own sum: 1,
    // 3, 5 or 7. Product 3 ignores the flags and gives 1.5 + 2.25 = 3.75. No matching rows give 0.
    const QList<Case> cases{{0, 5, false, false, 1}, {0, 5, false, true, 3}, {0, 5, true, false, 5},
                            {0, 5, true, true, 7},   {3, 5, true, true, 3.75}, {3, 7, false, false, 0},
                            {5, 5, false, false, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TFCvsComProc::GetLogboekUren(1, c.product, c.traject, c.reis, c.ind), c.expect)
            << c.product << "/" << c.traject << " reis " << c.reis << " ind " << c.ind;
    // GetLogUren looks at the period and not at the trajectory: the March rows of sources 5 and 6
    // give 1.5 + 9 = 10.5, and the 2.25 of April stays out.
    EXPECT_DOUBLE_EQ(TFCvsComProc::GetLogUren(1, 3, ComProcAccessTestD(2024, 3, 1), ComProcAccessTestD(2024, 3, 31)), 10.5);
    EXPECT_DOUBLE_EQ(TFCvsComProc::GetLogUren(1, 3, ComProcAccessTestD(2024, 5, 1), ComProcAccessTestD(2024, 5, 31)), 0);
}

TEST_F(AccessTest, BudgetHoursPerWeekForJobOnly) {
    // The rows with 99 hours must not count: one is deleted, one starts in April and one belongs
    // to another client.
    CustomerExec(
        "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, Deleted) values "
        "(1, 2, '2024-03-01', '2024-03-14', 10, 0), (1, 1, '2024-03-01', '2024-03-15', 10, 0),"
        "(1, 2, '2024-03-10', '2024-03-10', 2, 0), (1, 2, '2024-03-01', '2024-03-31', 99, 1),"
        "(1, 2, '2024-04-01', '2024-04-30', 99, 0), (2, 2, '2024-03-01', '2024-03-15', 99, 0)");
    // Both ends count: 1 to 14 March is two weeks, a one-day indication a seventh of a week.
    EXPECT_DOUBLE_EQ(TFCvsComProc::GetJobPGBBudgetUren(1, 2, ComProcAccessTestD(2024, 3, 10)), 5 + 2 * 7);
    // Type 1 gets its hours undivided: 10 hours over 15 days stays 10, where a weekly figure would
    // be about 4.67.
    EXPECT_DOUBLE_EQ(TFCvsComProc::GetJobPGBBudgetUren(1, 1, ComProcAccessTestD(2024, 3, 10)), 10);
    // One day after the two-week indication ended. The row that runs to 31 March is deleted, so
    // nothing is left and the answer is 0.
    EXPECT_DOUBLE_EQ(TFCvsComProc::GetJobPGBBudgetUren(1, 2, ComProcAccessTestD(2024, 3, 15)), 0);
}

TEST_F(AccessTest, TrajectoryValidOnADate) {
    CustomerExec(
        "insert into uwvtraject (Ident, Client_Id, Beschikking, InTakeDate, BeschikkingStart, BeschikkingEind) values "
        "(31, 1, 0, '2024-03-01', NULL, NULL), (32, 2, 1, '2024-02-01', '2024-03-01', '2024-06-30');"
        "insert into uwvjobtraject (Ident, Client_Id, Beschikking, BeschikkingStart, BeschikkingEind) values "
        "(51, 1, 1, '2024-01-01', '2024-12-31'), (52, 2, 0, '2024-01-01', '2024-12-31');"
        "insert into algtraject (Ident, Client_Id, BeginDate, EndDate, Deleted) values "
        "(71, 1, '2024-01-01', '2000-01-01', 0), (72, 2, '2024-01-01', '2024-06-30', 0), (73, 2, '2024-01-01', "
        "'2025-12-31', 1);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, Deleted) values "
        "(11, 1, 1, '2024-01-01', '2024-12-31', 0), (12, 1, 1, '2024-06-01', '2025-03-31', 0),"
        "(13, 1, 2, '2024-01-01', '2024-12-31', 0)");
    struct Case {
        int client, product;
        QDate datum;
        int expect;  // 0: none
    };
    // Product 3 without a Beschikking is valid for six months from the intake: 1 March up to and
    // including 1 September. With one, it runs on for three months after the end: 30 June becomes
    // 30 September. Product 5 needs a Beschikking, so row 52 is not found. For product 7 the end
    // 2000-01-01 means no end, and deleted row 73 is skipped. On 1 July both 11 and 12 cover
    // product 1, and 12, which starts and ends later, is taken. Product 4 finds nothing.
    const QList<Case> cases{
        {1, 3, ComProcAccessTestD(2024, 9, 1), 31},  {1, 3, ComProcAccessTestD(2024, 9, 2), 0},    {1, 3, ComProcAccessTestD(2024, 2, 29), 0},
        {2, 3, ComProcAccessTestD(2024, 9, 30), 32}, {2, 3, ComProcAccessTestD(2024, 10, 1), 0},  {1, 5, ComProcAccessTestD(2024, 6, 1), 51},
        {2, 5, ComProcAccessTestD(2024, 6, 1), 0},   {1, 7, ComProcAccessTestD(2030, 1, 1), 71},  {2, 7, ComProcAccessTestD(2024, 7, 1), 0},
        {1, 1, ComProcAccessTestD(2024, 7, 1), 12},  {1, 1, ComProcAccessTestD(2024, 3, 1), 11},  {1, 2, ComProcAccessTestD(2024, 7, 1), 13},
        {1, 4, ComProcAccessTestD(2024, 7, 1), 0},
    };
    for (const Case& c : cases) {
        db::Query q(&FData->DBConnection);
        // On true the query stands on the row found, and the test reads Ident from it; on false
        // the query is not read.
        const bool found = TFCvsComProc::GetValidTraject(q, c.client, c.product, c.datum);
        EXPECT_EQ(found, c.expect != 0) << c.product << " " << c.datum.toString(Qt::ISODate).toStdString();
        if (found) {
            EXPECT_EQ(q.FieldByName("Ident").AsInteger(), c.expect) << c.product;
        }
    }
}

// --- relinking -------------------------------------------------------------------------------------

TEST_F(AccessTest, RelinkAfterTheEndMovesEarlierKeepsDeclaredHours) {
    // The contract indication 11 now ends on 30-11 instead of 31-12; 12 follows it.
    CustomerExec(
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate) values "
        "(11, 1, 1, '2024-01-01', '2024-11-30'), (12, 1, 1, '2024-12-01', '2025-06-30');"
        "insert into logboek (Ident, Client_Id, Product, Source_Id, Datum, Gedeclareerd) values "
        "(1, 1, 1, 11, '2024-12-15', 0),"   // lost its indication: to 12
        "(2, 1, 1, 11, '2024-12-20', 1),"   // declared: stays on 11
        "(3, 1, 1, 11, '2024-06-01', 0),"   // still inside
        "(4, 1, 1, 0, '2024-11-15', 0),"    // unlinked inside: to 11
        "(5, 1, 1, 0, '2024-11-16', 1),"    // unlinked but declared: stays
        "(6, 1, 1, 11, '2023-12-31', 0),"   // before the begin, nothing valid: to 0
        "(7, 2, 1, 0, '2024-11-15', 0),"    // another client
        "(8, 1, 2, 0, '2024-11-15', 0)");   // another product
    // The arguments are client, indication, product, its new begin and end, and then the window,
    // here the same period. Hours dated outside it lose the link to 11, and unlinked hours inside
    // it get that link.
    const auto r = TFCvsComProc::CheckLogboek(1, 11, 1, ComProcAccessTestD(2024, 1, 1), ComProcAccessTestD(2024, 11, 30), ComProcAccessTestD(2024, 1, 1), ComProcAccessTestD(2024, 11, 30));
    EXPECT_TRUE(r.Ok) << r.Error.toStdString();
    // Moved counts rows 1 and 6: a link that falls back to 0 counts as moved too. Linked counts
    // row 4 only. Row 3 was already right and appears in no total.
    EXPECT_EQ(r.Moved, 2);
    EXPECT_EQ(r.Linked, 1);
    // Row 2 should have left 11 and row 5 should have been linked to it, but both are declared, so
    // they keep their link and are reported by number.
    EXPECT_EQ(r.KeptText(), QString("2, 5"));
    EXPECT_EQ(Links("logboek", "Source_Id"), QString("1:12 2:11 3:11 4:11 5:0 6:0 7:0 8:0"));
    // The kept rows are also written to the system log, in category 2, where category 1 is used
    // for a failed run.
    EXPECT_EQ(Count("syslog", "Cat=2 and Mess like '%CheckLogboek%2, 5%'"), 1);
}

TEST_F(AccessTest, RelinkRespectsTheWindowTypeAndAnOpenEnd) {
    CustomerExec(
        "insert into algtraject (Ident, Client_Id, BeginDate, EndDate) values (71, 1, '2024-03-01', '2000-01-01');"
        "insert into uwvjobtraject (Ident, Client_Id, Beschikking, BeschikkingStart, BeschikkingEind) values "
        "(51, 1, 1, '2024-03-01', '2024-12-31');"
        "insert into logboek (Ident, Client_Id, Product, Source_Id, Datum, Type) values "
        "(1, 1, 7, 71, '2024-02-15', 0),"  // before the new begin but inside the window
        "(2, 1, 7, 0, '2030-05-01', 0),"   // no end: inside
        "(3, 1, 5, 0, '2024-05-01', 1),"   // imported from the portal: never touched
        "(4, 1, 5, 0, '2024-05-02', 0)");
    // The window starts a month before the trajectory, so row 1 of 15 February keeps its link to
    // 71 although the trajectory begins on 1 March. Without an end date there is no upper limit,
    // and row 2 in 2030 is linked.
    auto r = TFCvsComProc::CheckLogboek(1, 71, 7, ComProcAccessTestD(2024, 3, 1), db::NoDate(), ComProcAccessTestD(2024, 2, 1), db::NoDate());
    EXPECT_TRUE(r.Ok);
    // Rows 3 and 4 are both unlinked and inside the period; only Type differs, so the 0 that row 3
    // keeps comes from Type 1.
    r = TFCvsComProc::CheckLogboek(1, 51, 5, ComProcAccessTestD(2024, 3, 1), ComProcAccessTestD(2024, 12, 31), ComProcAccessTestD(2024, 3, 1), ComProcAccessTestD(2024, 12, 31));
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(Links("logboek", "Source_Id"), QString("1:71 2:71 3:0 4:51"));
}

TEST_F(AccessTest, WeekRegistrationsAfterTheIndicationEndsEarlier) {
    // Indication 21 now ends on 30-11. On 15-12 two others are valid: 23 allocated, 22 only
    // requested (newer end); 24 is rejected and never chosen.
    CustomerExec(
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, twStatus) values "
        "(21, 1, 0, '2024-01-01', '2024-11-30', 4), (22, 1, 0, '2024-12-01', '2025-12-31', 1),"
        "(23, 1, 0, '2024-12-01', '2025-06-30', 3), (24, 1, 0, '2024-12-01', '2026-12-31', 8),"
        "(25, 1, 6, '2025-01-01', '2025-12-31', 3);"
        "insert into weeklogboek (Ident, Client_Id, Product, Ind_Id, Datum, Gedeclareerd, Decl_Id) values "
        "(1, 1, 0, 21, '2024-12-15', 0, 0),"  // to 23
        "(2, 1, 0, 21, '2024-12-15', 1, 9),"  // declared: keeps its link
        "(3, 1, 0, 21, '2024-12-16', 2, 0),"  // blocked: keeps its link
        "(4, 1, 0, 21, '2024-12-17', 0, 9),"  // tied to a declaration line: keeps its link
        "(5, 1, 0, 0, '2024-11-01', 0, 0),"   // unlinked inside: to 21
        "(6, 1, 0, 0, '2024-11-02', 1, 9),"   // unlinked, declared: stays
        "(7, 1, 0, 21, '2026-01-05', 0, 0),"  // nothing valid: to 0
        "(8, 1, 6, 0, '2024-11-01', 0, 0)");  // other product
    // On 15 December 22 and 23 are both valid, and the allocated 23 is chosen although 22 ends
    // later. On 5 January 2026 only the rejected 24 still runs, so row 7 goes to 0 and not to 24.
    const auto r = TFCvsComProc::CheckLogInd(1, 21, 0, ComProcAccessTestD(2024, 1, 1), ComProcAccessTestD(2024, 11, 30));
    EXPECT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Moved, 2);
    EXPECT_EQ(r.Linked, 1);
    // Each kept row has its own reason: Gedeclareerd 1, Gedeclareerd 2, or a Decl_Id without
    // Gedeclareerd. Row 6 shows that a declared row is not linked either, even when it lies inside
    // the period.
    EXPECT_EQ(r.KeptText(), QString("2, 3, 4, 6"));
    EXPECT_EQ(Links("weeklogboek", "Ind_Id"), QString("1:23 2:21 3:21 4:21 5:21 6:0 7:0 8:0"));
}

TEST_F(AccessTest, RelinkIsAllOrNothing) {
    // Both rows belong on 12 after the change. The trigger makes the update of row 2 read a table
    // that does not exist, which gives a server error in the middle of the run.
    CustomerExec(
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate) values "
        "(11, 1, 1, '2024-01-01', '2024-11-30'), (12, 1, 1, '2024-12-01', '2025-06-30');"
        "insert into logboek (Ident, Client_Id, Product, Source_Id, Datum) values "
        "(1, 1, 1, 11, '2024-12-15'), (2, 1, 1, 11, '2024-12-16');"
        // The second update fails on the server.
        "drop trigger if exists tr_logboek_fail;"
        "create trigger tr_logboek_fail before update on logboek for each row "
        "set new.Uren = if(new.Ident = 2, (select x from no_such_table), new.Uren)");
    db::Query q(&FData->DBConnection), qt(&FData->DBConnection);
    // Check_Logboek works on the caller's queries and passes the error on as an exception;
    // CheckLogboek further down turns the same error into a result with Ok false.
    EXPECT_THROW(TFCvsComProc::Check_Logboek(q, qt, 1, 11, 1, ComProcAccessTestD(2024, 1, 1), ComProcAccessTestD(2024, 11, 30), ComProcAccessTestD(2024, 1, 1),
                                             ComProcAccessTestD(2024, 11, 30)),
                 std::exception);
    // Row 1 must be back on 11 as well, since a half-moved set would split the hours over two
    // indications. The transaction must also be closed, or the next call would start inside it.
    EXPECT_EQ(Links("logboek", "Source_Id"), QString("1:11 2:11"));
    EXPECT_FALSE(FData->DBConnection.InTransaction());

    const auto r = TFCvsComProc::CheckLogboek(1, 11, 1, ComProcAccessTestD(2024, 1, 1), ComProcAccessTestD(2024, 11, 30), ComProcAccessTestD(2024, 1, 1), ComProcAccessTestD(2024, 11, 30));
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(Links("logboek", "Source_Id"), QString("1:11 2:11"));
    // The error line is still in the log after the rollback, so it is not lost together with the
    // undone changes.
    EXPECT_EQ(Count("syslog", "Cat=1 and Mess like '<TFCvsComProc.CheckLogboek>:%'"), 1);
    // The trigger belongs to the table and would outlive this test, making later updates of
    // logboek fail. If a run stops before this line, the "drop trigger if exists" above clears it
    // next time.
    CustomerExec("drop trigger tr_logboek_fail");
}

}  // namespace
