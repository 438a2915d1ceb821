// Tests of the client visibility filters: every condition is run in a real query (row filters as
// the dataset filter of the fetched rows, SQL fragments in the WHERE clause) and the visible
// client ids are compared.
#include "core/data/obj_clients.h"
#include "core/tests/region_fixture.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace {

using namespace regiontest;

// The clients that SetUp gives pZin; 107 (pOMD), 108 (no service) and 112 (pPPT) are left out.
// This is the expected list wherever only the service limits the rows, in ascending order because
// Filtered sorts its ids.
const QList<int> kAllZin{101, 102, 103, 104, 105, 106, 109, 110, 111};

// Each test logs in as an employee, asks FObj_Clients for a condition and runs it over the twelve
// clients of SetUp. The expected lists are worked out by hand from those rows, so changing or
// adding a row there can change the outcome of several tests.
class VisibilityTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // A fatal failure in StartOn ends SetUp here; GoogleTest then skips the test body but
        // still runs TearDown.
        ASSERT_NO_FATAL_FAILURE(StartOn("acme"));
        FObj_Clients = new TFObj_Clients;
        // Anna (5, team Noord 20, region 1) is primary, secondary, substitute or team member of
        // some; an empty row (106) and a client without services (108) are there for everyone.
        AddClient(101, Noord, {"pZin"});
        AddClient(102, Noord, {"pZin"});
        AddClient(103, Zuid, {"pZin"});
        AddClient(104, Noord, {"pZin"});
        AddClient(105, Zuid, {"pZin"});
        AddClient(106, Noord, {"pZin"});
        AddClient(107, Noord, {"pOMD"});
        AddClient(108, Noord);
        AddClient(109, Zuid, {"pZin"});
        AddClient(110, Noord, {"pZin", "pOMD"});
        AddClient(111, Noord, {"pZin"});
        AddClient(112, Zuid, {"pPPT"});
        // Slot 1 makes an employee primary, so 101 is Anna's as primary and 102, with 5 in slot 3,
        // as secondary. By the phase cases below, Status 0 and 3 count as current and 4 as not
        // current.
        AddRow("zin", "Client_Id=101, Verantw1_Id=5, Status=3");
        AddRow("zin", "Client_Id=102, Verantw1_Id=6, Verantw3_Id=5, Status=4");
        AddRow("zin", "Client_Id=103, Verantw1_Id=7, Vervanger=5, Status=0");
        AddRow("zin", "Client_Id=104, Verantw1_Id=7, Team2_Id=20, Status=3");
        AddRow("zin", "Client_Id=105, Verantw1_Id=7, Team1_Id=21, Status=3");
        AddRow("zin", "Client_Id=106, Status=3");
        AddRow("omd", "Client_Id=107, Verantw1_Id=5, Status=3");
        AddRow("zin", "Client_Id=109, Verantw1_Id=7, Team1_Id=20, Status=3");
        // 110 has Status 4 in zin but 3 in omd, which tells a filter on one service from one that
        // weighs all of them. 111 has only the Status 4 row.
        AddRow("zin", "Client_Id=110, Verantw1_Id=5, Status=4");
        AddRow("omd", "Client_Id=110, Verantw1_Id=5, Status=3");
        AddRow("zin", "Client_Id=111, Verantw1_Id=5, Status=4");
        AddRow("traject_deeln", "Client_Id=112, Traject_Id=401, Verantw1_Id=5");
    }
    void TearDown() override {
        delete FObj_Clients;
        // Reset so that a later TearDown whose SetUp stopped before creating the object deletes
        // null instead of a dangling pointer.
        FObj_Clients = nullptr;
        RegionTest::TearDown();
    }

    // The clients whose fetched rows pass a row filter.
    QList<int> Filtered(const QString& sql, const QString& filter) {
        db::Query q(&FData->DBConnection);
        EXPECT_TRUE(FData->SetSQL(q, sql));
        q.SetFilter(filter);
        q.SetFiltered(true);
        // Ids are not made unique: a query that returns a client twice fails the comparison.
        QList<int> ids;
        for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName("Ident").AsInteger();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // One row per client with the prefixed fields of every service (the clients tab's query).
    static QString AllServicesSql() {
        QString sql = "select cl.Ident, cl.Regio_Id, cl.pZin, cl.pOMD, cl.pPGB, cl.pJob, cl.pAlg, cl.pUWV, cl.pUWVJob, "
                      "cl.pPPT";
        QString joins;
        for (const QString x : {"zin", "omd", "pgb", "job", "alg", "uwv", "uwvjob", "ppt"}) {
            const QString t = x == "ppt" ? "traject_deeln" : x;
            // The aliases are the service's prefix plus the slot, as in "zin.Verantw1_Id zinvw1";
            // the filter finds its columns by these names.
            for (int n = 1; n <= 5; ++n) sql += QString(", %1.Verantw%2_Id %1vw%2").arg(x).arg(n);
            sql += QString(", %1.Vervanger %1Verv").arg(x);
            // Starts at 2 because the first substitute column has no number: Vervanger becomes
            // zinVerv, Vervanger2 becomes zinVerv2.
            for (int n = 2; n <= 5; ++n) sql += QString(", %1.Vervanger%2 %1Verv%2").arg(x).arg(n);
            for (int n = 1; n <= 3; ++n) sql += QString(", %1.Team%2_Id %1Team%2").arg(x).arg(n);
            // ppt gets a null status, so 112 appears when all phases are asked but neither under
            // current nor under not current.
            sql += x == "ppt" ? QString(", null pptStatus") : QString(", %1.Status %1Status").arg(x);
            // Left joins keep clients that lack a service, such as 108, which has none at all.
            // There is one row per client only while a client has at most one row in each service
            // table.
            joins += QString(" left join %1 %2 on %2.Client_Id = cl.Ident").arg(t, x);
        }
        return sql + " from clienten cl" + joins;
    }

    // The columns keep their plain names here, without a service prefix, as GetClientFilter3
    // expects them. The inner join limits the list to clients with a zin row.
    static QString ZinListSql() {
        return "select cl.Ident, cl.Regio_Id, zin.Verantw1_Id, zin.Verantw2_Id, zin.Verantw3_Id, zin.Verantw4_Id, "
               "zin.Verantw5_Id, zin.Vervanger, zin.Vervanger2, zin.Vervanger3, zin.Vervanger4, zin.Vervanger5, "
               "zin.Team1_Id, zin.Team2_Id, zin.Team3_Id, zin.Status from zin join clienten cl on cl.Ident = zin.Client_Id";
    }
};

// One row-filter case: log in as user, build the filter from kind, prod and fase, and expect
// exactly the ids in visible, in ascending order.
struct RowCase {
    const char* name;
    int user;
    // 0 is primary, 1 secondary, 2 all own, 3 all clients; 4 limits on the service only.
    int kind;
    // 0 is zin, 6 omd, 99 clients without a service and 100 all services; 42 is no known service
    // and must show nobody.
    int prod;
    // 6 takes all phases, 7 the current ones and 8 those not current; a lower number such as 3
    // takes that one Status.
    int fase;
    QList<int> visible;
};

// For Anna, kind 3 gives the same clients as kind 2, teams included. Bram's region right gives the
// Noord clients with zin, and 109 from Zuid comes in through Team1_Id 20.
TEST_F(VisibilityTest, ClientsTabFilterShowsWhatTheUserMaySee) {
    const QList<RowCase> cases{
        {"primary, substitute of slot 1 counts", Anna, 0, 0, 6, {101, 103, 110, 111}},
        {"secondary", Anna, 1, 0, 6, {102}},
        {"all own: teams count", Anna, 2, 0, 6, {101, 102, 103, 104, 109, 110, 111}},
        {"all clients without rights is all own", Anna, 3, 0, 6, {101, 102, 103, 104, 109, 110, 111}},
        {"all clients with right 50", Eva, 3, 0, 6, kAllZin},
        // The region right adds the own region; it never takes away what the team slots give.
        {"region right: own region, elsewhere as responsible or team", Bram, 3, 0, 6,
         {101, 102, 104, 106, 109, 110, 111}},
        {"right 50 does not open another service", Eva, 3, 6, 6, {}},
        {"other service without rights", Anna, 3, 6, 6, {107, 110}},
        {"user without a team does not match empty team slots", Dirk, 2, 0, 6, {}},
        {"no user matches no empty slot", 0, 2, 0, 6, {}},
        {"current phase", Anna, 0, 0, 7, {101, 103}},
        {"archive kind: only the service", Anna, 4, 0, 6, kAllZin},
        {"all services, all phases", Anna, 2, 100, 6, {101, 102, 103, 104, 107, 109, 110, 111, 112}},
        {"all services, current", Anna, 0, 100, 7, {101, 103, 107, 110}},
        {"all services, not current: a visible current service hides the client", Anna, 2, 100, 8, {102, 111}},
        {"without a service, for anyone", Dirk, 0, 99, 6, {108}},
        {"without a service, for anyone else", Eva, 3, 99, 6, {108}},
        {"unknown service filter", Anna, 2, 42, 6, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoginAs(c.user);
        // The filter depends on the logged-in employee, so LoginAs must come first. The arguments
        // run kind, prod, fase; GetClientFilter3 takes prod before kind.
        const QString filter = FObj_Clients->GetClientFilter1(c.kind, c.prod, c.fase);
        EXPECT_EQ(Filtered(AllServicesSql(), filter), c.visible) << filter.toStdString();
    }
}

// Kind 0 over all services counts slot 1 and its substitute: 103 is in through Vervanger, while
// 102 (slot 3) and 104 and 109 (team only) are out. The phase plays no part, as 111 with Status 4
// shows. Kind 4 gives an empty text, so no condition.
TEST_F(VisibilityTest, AllClientFilterJoinsEveryService) {
    LoginAs(Anna);
    EXPECT_EQ(Filtered(AllServicesSql(), FObj_Clients->GetAllClientFilter(0)), QList<int>({101, 103, 107, 110, 111, 112}));
    EXPECT_EQ(FObj_Clients->GetAllClientFilter(4), "");
}

// Unlike the clients tab, kind 3 without rights leaves the teams out here: 104 and 109 appear for
// Anna under kind 2 but not under kind 3. Substitutes count in both, hence 103.
TEST_F(VisibilityTest, ServiceListFilterOverPlainFields) {
    const QList<RowCase> cases{
        {"all clients without rights ignores teams", Anna, 3, 0, 6, {101, 102, 103, 110, 111}},
        {"all own counts teams", Anna, 2, 0, 6, {101, 102, 103, 104, 109, 110, 111}},
        {"region right: region, own or team", Bram, 3, 0, 6, {101, 102, 104, 106, 109, 110, 111}},
        {"all-clients right", Eva, 3, 0, 6, kAllZin},
        {"user without a team", Dirk, 2, 0, 6, {}},
        {"one phase", Anna, 0, 0, 3, {101}},
        {"not current", Anna, 0, 0, 8, {110, 111}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoginAs(c.user);
        const QString filter = FObj_Clients->GetClientFilter3(c.prod, c.kind, c.fase);
        EXPECT_EQ(Filtered(ZinListSql(), filter), c.visible) << filter.toStdString();
    }
}

// One SQL-fragment case: filter is the kind, title the text the method returns, and visible the
// clients left when the fragment is added to the report's query.
struct SqlCase {
    const char* name;
    int user;
    int filter;
    QString title;
    QList<int> visible;
};

// Shared by the plain and the qualified test, so both forms must show the same clients. 103 is
// missing from Anna's lists because these fragments do not count substitutes. An unknown kind such
// as 7 gives an empty title and no restriction.
const QList<SqlCase>& OneServiceCases() {
    static const QList<SqlCase> cases{
        {"primary, no substitutes", Anna, 0, " (primaire clienten)", {101, 110, 111}},
        {"secondary", Anna, 1, " (secondaire clienten)", {102}},
        {"all own", Anna, 2, " (alle eigen clienten)", {101, 102, 104, 109, 110, 111}},
        {"all without rights: responsibles only", Anna, 3, " (alle clienten)", {101, 102, 110, 111}},
        {"all with right 50", Eva, 3, " (alle clienten)", kAllZin},
        {"region right", Bram, 3, " (alle clienten)", {101, 102, 104, 106, 109, 110, 111}},
        {"user without a team", Dirk, 2, " (alle eigen clienten)", {}},
        {"other kind", Anna, 7, "", kAllZin},
    };
    return cases;
}

TEST_F(VisibilityTest, OneServiceReportFragment) {
    for (const auto& c : OneServiceCases()) {
        SCOPED_TRACE(c.name);
        LoginAs(c.user);
        // Filled beforehand to prove that the method replaces the text: a leftover "stale" would
        // end up in the WHERE clause and break the query.
        QString fragment = "stale";
        EXPECT_EQ(FObj_Clients->GetClientFilter(0, c.filter, fragment), c.title);
        EXPECT_EQ(Ids("select cl.Ident from clienten cl join zin zp on zp.Client_Id = cl.Ident where 1=1" + fragment),
                  c.visible)
            << fragment.toStdString();
    }
}

// A report that joins the responsible's team names Regio_Id twice: the qualified form places each
// column, and shows the same clients under other aliases.
TEST_F(VisibilityTest, OneServiceReportFragmentQualified) {
    // clienten is joined twice, as c2 for the fragment and as cl for the result, so an unqualified
    // Regio_Id would be ambiguous. The left joins keep clients without a primary responsible, such
    // as 106.
    const QString sql = "select cl.Ident from clienten c2 join zin s2 on s2.Client_Id = c2.Ident"
                        " left join medewerkers mw on mw.Ident = s2.Verantw1_Id left join teams tm on tm.Ident = mw.Team_Id"
                        " join clienten cl on cl.Ident = c2.Ident where 1=1";
    for (const auto& c : OneServiceCases()) {
        SCOPED_TRACE(c.name);
        LoginAs(c.user);
        QString fragment = "stale";
        EXPECT_EQ(FObj_Clients->GetClientFilter(0, c.filter, fragment, "s2", "c2"), c.title);
        // Finds a column name not preceded by a dot or word character: "s2.Team1_Id" passes,
        // "(Team1_Id" does not. A bare name that occurs in only one joined table would still run,
        // so the query alone would not show it.
        EXPECT_FALSE(fragment.contains(QRegularExpression("(?<![\\w.])(Regio_Id|Team[1-3]_Id|Verantw[1-5]_Id)")))
            << fragment.toStdString();
        EXPECT_EQ(Ids(sql + fragment), c.visible) << fragment.toStdString();
    }
    // An alias that is no plain name shows nobody.
    LoginAs(Eva);
    QString fragment;
    // Eva has right 50 and would see all zin clients under a plain alias, so the empty result can
    // only come from the refused alias.
    FObj_Clients->GetClientFilter(0, 3, fragment, "s2 or 1=1 --", "c2");
    EXPECT_EQ(Ids(sql + fragment), QList<int>{}) << fragment.toStdString();
}

TEST_F(VisibilityTest, AllServicesReportFragment) {
    // The fragment gets no aliases, so any outer name it uses must be one of these; traject_deeln
    // is p here, not ppt. distinct keeps a client with several rows in one service from being
    // listed more than once.
    const QString sql = "select distinct cl.Ident from clienten cl left join zin on zin.Client_Id = cl.Ident "
                        "left join omd on omd.Client_Id = cl.Ident left join pgb on pgb.Client_Id = cl.Ident "
                        "left join job on job.Client_Id = cl.Ident left join alg on alg.Client_Id = cl.Ident "
                        "left join uwv on uwv.Client_Id = cl.Ident left join uwvjob on uwvjob.Client_Id = cl.Ident "
                        "left join traject_deeln p on p.Client_Id = cl.Ident where 1=1";
    const QList<int> everyone{101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112};
    // Gert holds the all-clients right of every service.
    constexpr int Gert = 3;
    // Must run before the loop, because the Gert case logs in as employee 3.
    CustomerExec("insert into rol (Ident, Nr, Naam) values (34, 5, 'Alles');"
                 "insert into rol_rechten (Rol_Id, Rechten_Id) values (34, 50), (34, 51), (34, 52), (34, 53),"
                 " (34, 54), (34, 55), (34, 56), (34, 57);"
                 "insert into medewerkers (Ident, Naam, Gebruiker, Groep_Id, Team_Id, Rol_Id) values"
                 " (3, 'Gert', 'gert', 12, 20, 34);");
    // Kind 3 without rights does count teams here, unlike the one-service fragment, so Anna also
    // gets 104 and 109. Eva's single right opens zin only, while Gert's eight rights lift the
    // restriction altogether: he sees even 108, which has no service.
    const QList<SqlCase> cases{
        {"primary anywhere", Anna, 0, " (primaire clienten)", {101, 107, 110, 111, 112}},
        {"secondary anywhere", Anna, 1, " (secondaire clienten)", {102}},
        {"all own anywhere", Anna, 2, " (alle eigen clienten)", {101, 102, 104, 107, 109, 110, 111, 112}},
        {"all without rights", Anna, 3, " (alle clienten)", {101, 102, 104, 107, 109, 110, 111, 112}},
        {"the all-clients right shows that service's clients", Eva, 3, " (alle clienten)", kAllZin},
        // Fien (team Zuid) has the region right of every service: the services' clients of Zuid.
        {"region rights stay within the own region", Fien, 3, " (alle clienten)", {103, 105, 109, 112}},
        {"the all-clients right of every service", Gert, 3, " (alle clienten)", everyone},
        {"user without a team", Dirk, 2, " (alle eigen clienten)", {}},
        {"other kind", Anna, 5, "", everyone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoginAs(c.user);
        QString fragment = "stale";
        EXPECT_EQ(FObj_Clients->GetClientFilter2(c.filter, fragment), c.title);
        EXPECT_EQ(Ids(sql + fragment), c.visible) << fragment.toStdString();
    }
}

// The last two arguments end up in the filter as text, so a prefix or employee id that is not
// plain gives "false", which keeps no row. An empty text would set no condition, and is right only
// for kind 4.
TEST_F(VisibilityTest, TextArgumentsAreRefused) {
    LoginAs(Anna);
    EXPECT_EQ(FObj_Clients->GetAllFilter(0, 0, "zin", "5"), "(pZin<>0) and ((zinvw1=5 or zinVerv=5))");
    EXPECT_EQ(FObj_Clients->GetAllFilter(0, 0, "zin", "5 or 1=1"), "false");
    EXPECT_EQ(FObj_Clients->GetAllFilter(0, 0, "zinvw1=5 or zin", "5"), "false");
    EXPECT_EQ(FObj_Clients->GetAllFilter(0, 42, "zin", "5"), "false");
    EXPECT_EQ(FObj_Clients->GetAllFilter(4, 0, "zin", "5"), "");
}

TEST_F(VisibilityTest, ServiceLookupsAndRights) {
    LoginAs(Anna);
    EXPECT_TRUE(FObj_Clients->ClientInDienst(0, 101));
    EXPECT_FALSE(FObj_Clients->ClientInDienst(6, 101));
    // 4 is the service stored in traject_deeln, where SetUp puts 112 in project 401.
    EXPECT_TRUE(FObj_Clients->ClientInDienst(4, 112));
    EXPECT_FALSE(FObj_Clients->ClientInDienst(42, 101));
    EXPECT_TRUE(FObj_Clients->ClientInProject(401, 112));
    EXPECT_FALSE(FObj_Clients->ClientInProject(402, 112));
    EXPECT_FALSE(FObj_Clients->Is_AllClients());
    LoginAs(Bram);
    // Bram's right covers only his region, yet it counts here.
    EXPECT_TRUE(FObj_Clients->Is_AllClients());
}

}  // namespace
