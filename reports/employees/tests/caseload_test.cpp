// Tests of the caseload engine on MariaDB: the rules that decide whether a row counts and with
// which budget, as a table of small fixtures walked for an employee on a date; the look-ahead that
// leaves the cursor where it was; a walk of its own inside another.
#include "reports/employees/caseload.h"

#include "clients/dossier_parts/obj_ppt.h"
#include "core/procs/com_proc.h"
#include "core/procs/obj_traject.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/report_session.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>

namespace {

// Checks the caseload engine against a real MariaDB database by comparing its results with lists
// of short strings. SetUp lays down regions, teams and employees once per test; the test then
// empties the client tables with Clear, inserts its own rows and has TFCaseLoad::SetQuery read
// them. Walk and B turn counted rows into text, so a comparison covers their order as well as
// their budgets. Rules that depend on a given day use this fixed date, while the project test uses
// the current date because its rows are built with curdate().
const QDate kCaseDay(2026, 10, 25);  // the last Sunday of October

// In a Qt date format two single quotes stand for one literal quote, so the result is a ready SQL
// literal such as '2026-10-25', quotes included.
QString CaseSql(const QDate& d) { return d.toString("''yyyy-MM-dd''"); }

class CaseloadTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Employees 5 and 11 are in team 7 in region 1, employee 12 is in team 9 in region 2.
        // Group 5 is linked to regions 0 and 1 but not to 2; the last test relies on employee 12
        // being left out of the list of all employees.
        CustomerExec(
            "delete from teams; delete from medewerkers; delete from regios; delete from groep_regios; delete from syslog;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1), (9, 'Zuidteam', 2, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id) values (5, 'Vries', 'Jan', 'de', 7, 3),"
            " (11, 'Bakker', 'Piet', '', 7, 3), (12, 'Smit', 'Klaas', '', 9, 3);"
            "delete from alg_soort; insert into alg_soort (Ident, Nr, Oms) values (1, '1', 'Dagbesteding');");
        // A fatal failure inside a called function does not by itself stop the caller, so these
        // wrappers end SetUp when starting or connecting fails, before the session is set up on
        // top of it.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        coretest::StartReportSession(Host());
    }
    void TearDown() override {
        // These global objects outlive a single test unless removed here. They are deleted before
        // the base class takes down its part, and set to null so that the next test does not meet
        // a dangling pointer; deleting one that was never created does nothing.
        delete FObj_PPT;
        FObj_PPT = nullptr;
        delete FObj_UWV;
        FObj_UWV = nullptr;
        delete FObj_UWVJob;
        FObj_UWVJob = nullptr;
        CoreDbTest::TearDown();
    }
    // Empties clients, product rows, indications, trajectories and projects, but leaves the
    // regions, teams, employees and trajectory kinds from SetUp in place.
    void Clear() const {
        CustomerExec(
            "delete from clienten; delete from zin; delete from omd; delete from pgb; delete from job; delete from alg;"
            " delete from uwv; delete from uwvjob; delete from ppt; delete from traject_deeln; delete from indhistory;"
            " delete from algtraject; delete from uwvtraject; delete from uwvjobtraject;");
    }
    // A budget as the rules leave it: "-" none, "n" a row without hours, "m" the marker, else h:mm.
    static QString B(double h) {
        // The special values are compared first, so that only real hours are formatted. For
        // example 2.216667 hours is 2 hours and 13 minutes and gives "02:13".
        if (h == 0) return "-";
        if (h == TFCaseLoad::kNoHours) return "n";
        if (h == TFCaseLoad::kMarker) return "m";
        return TFCvsComProc::HrsToStr(h);
    }
    // The counted rows of the employee's walk: client, product, budget, deviating budget, share.
    static QStringList Walk(int mw, const QDate& day, int* total = nullptr) {
        // A query of its own for each call, so one walk leaves nothing behind for the next.
        db::Query q;
        TFCaseLoad::SetQuery(q, mw);
        QStringList out;
        // The callback gets a row number and reads the cells by that number, so it does not depend
        // on where the cursor stands during the walk.
        const int sum = TFCaseLoad::Walk(q, day, mw, [&](int row, const TFCaseLoad::Result& r) {
            const QString name = q.CellValue(row, q.FieldIndex("clName")).toString();
            const int product = q.CellValue(row, q.FieldIndex("Product")).toInt();
            out << QString("%1 P%2 %3 %4 %5").arg(name).arg(product).arg(B(r.BudgetUren), B(r.AfwBudget), B(r.MwBudget));
        });
        // The sum is handed out only when asked for, as the table of cases looks at the lines
        // alone.
        if (total) *total = sum;
        return out;
    }
};

// Each case: its rows, the day and employee, and the counted rows in the walk's order.
TEST_F(CaseloadTest, TheRulesOfWhatCountsAndWithWhichBudget) {
    const QDate d = kCaseDay;
    // An empty sql means that the case runs on the rows of the case before it, so such a case must
    // stay directly behind its partner. The intake case and the one for the second responsible are
    // such a pair: the same rows, walked for employee 5 and then for 11.
    struct Case {
        const char* what;
        QString sql;
        int mw;
        QDate day;
        QStringList lines;
    };
    // The client row that the OZL cases share; each adds its own zin and indication rows to it.
    const QString ozlClient = "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pZin) values (1, 'Ozl', 'Olga', 1, 1);";
    // The last three fields of a line are the budget, the deviating budget and the employee's
    // share. With loads 80 and 60 on 7.333333 hours (440 minutes), employee 11 gets 60 percent,
    // 264 minutes or 04:24. An employee with loads 30 and 45 gets 75 percent of 2.216667 hours
    // (133 minutes), 99.75 minutes, shown as 01:40. The dates sit on the boundaries: an end on the
    // day before kCaseDay, a start on the day itself or on the day after.
    const Case cases[] = {
        {"an employee in no slot has nothing", ozlClient + "insert into zin (Client_Id, Status, Verantw1_Id, Load1) values (1, 0, 5, 100);", 12,
         d, {}},
        {"intake or request without indication: the first responsible, 0.75 for the trajectory services, the marker for care",
         "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pZin, pOMD, pPGB, pJob, pAlg, pUWV, pUWVJob) values"
         " (1, 'Intake', 'Ida', 1, 1, 1, 1, 1, 1, 1, 1);"
         "insert into zin (Client_Id, Status, Verantw1_Id, Verantw2_Id, Load1, Load2) values (1, 0, 5, 11, 60, 40);"
         "insert into omd (Client_Id, Status, Verantw1_Id, Verantw2_Id, Load1, Load2) values (1, 1, 5, 11, 60, 40);"
         "insert into pgb (Client_Id, Status, Verantw1_Id, Verantw2_Id, Load1, Load2) values (1, 0, 5, 11, 60, 40);"
         "insert into job (Client_Id, Status, Verantw1_Id, Verantw2_Id, Load1, Load2) values (1, 1, 5, 11, 60, 40);"
         "insert into alg (Client_Id, Status, Verantw1_Id, Verantw2_Id, Load1, Load2) values (1, 0, 5, 11, 60, 40);"
         "insert into uwv (Client_Id, Status, Verantw1_Id, Verantw2_Id, Load1, Load2) values (1, 1, 5, 11, 60, 40);"
         // In intake without a trajectory the UWV job row has no intake done: it does not count.
         "insert into uwvjob (Client_Id, Status, Verantw1_Id, Verantw2_Id, Load1, Load2) values (1, 0, 5, 11, 60, 40);",
         5, d,
         {"Intake, Ida P0 - m m", "Intake, Ida P6 - m m", "Intake, Ida P1 - m m", "Intake, Ida P2 - 00:45 00:45", "Intake, Ida P7 - 00:45 00:45",
          "Intake, Ida P3 - 00:45 00:45"}},
        {"the second responsible of such a row gets nothing", "", 11, d, {}},
        {"two indications cover the day: the deviating deployment on the first, the marker on the second",
         ozlClient +
             "insert into zin (Client_Id, Status, Verantw1_Id, Load1, AfwInzet) values (1, 3, 5, 100, 2.216667);"
             "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, twStatus, ProdCode) values"
             " (11, 1, 0, '2026-01-01', '2026-12-31', 3.5, 4, '45A07'), (12, 1, 0, '2026-02-28', '2027-02-28', 1.25, 4, '45A08');",
         5, d, {"Ozl, Olga P0 03:30 02:13 02:13", "Ozl, Olga P0 01:15 m m"}},
        {"an ended indication with a re-indication pending keeps counting",
         ozlClient +
             "insert into zin (Client_Id, Status, Verantw1_Id, Load1, Herindicatie) values (1, 3, 5, 100, 1);"
             "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, twStatus) values"
             " (11, 1, 0, '2026-03-29', " + CaseSql(d.addDays(-1)) + ", 7.333333, 4);",
         5, d, {"Ozl, Olga P0 07:20 - 07:20"}},
        {"until a newer indication of the service covers the day",
         ozlClient +
             "insert into zin (Client_Id, Status, Verantw1_Id, Load1, Herindicatie) values (1, 3, 5, 100, 1);"
             "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, twStatus) values"
             " (11, 1, 0, '2026-03-29', " + CaseSql(d.addDays(-1)) + ", 7.333333, 4), (12, 1, 0, " + CaseSql(d) + ", '2026-12-31', 2.783333, 4);",
         5, d, {"Ozl, Olga P0 02:47 - 02:47"}},
        {"allocation refused (8) never counts; allocated and beginning tomorrow counts without hours",
         ozlClient +
             "insert into zin (Client_Id, Status, Verantw1_Id, Load1) values (1, 3, 5, 100);"
             "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, twStatus) values"
             " (11, 1, 0, '2026-01-01', '2026-12-31', 4, 8), (12, 1, 0, " + CaseSql(d.addDays(1)) + ", '2027-01-03', 4, 4);",
         5, d, {"Ozl, Olga P0 n - n"}},
        {"a UWV decision past its end without the end report counts without hours",
         "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pUWV) values (1, 'Uwv', 'Ursula', 1, 1);"
         "insert into uwv (Client_Id, Status, Verantw1_Id, Load1) values (1, 3, 5, 100);"
         "insert into uwvtraject (Ident, Client_Id, Status, Traject, Beschikking, BeschikkingStart, BeschikkingEind, BegeleidingsUren,"
         " EindRapportGereed) values (21, 1, 3, 0, 1, '2026-01-01', " + CaseSql(d.addDays(-1)) + ", 40, 0);",
         5, d, {"Uwv, Ursula P3 n - n"}},
        {"once the end report is ready its budget is the week budget, nothing outside the decision",
         "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pUWV) values (1, 'Uwv', 'Ursula', 1, 1);"
         "insert into uwv (Client_Id, Status, Verantw1_Id, Load1) values (1, 3, 5, 100);"
         "insert into uwvtraject (Ident, Client_Id, Status, Traject, Beschikking, BeschikkingStart, BeschikkingEind, BegeleidingsUren,"
         " EindRapportGereed) values (21, 1, 3, 0, 1, '2026-01-01', " + CaseSql(d.addDays(-1)) + ", 40, 1);",
         5, d, {}},
        {"equal begin and end dates give no weekly budget, for job coaching and OZL alike",
         "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pZin, pJob) values (1, 'Kort', 'Karel', 1, 1, 1);"
         "insert into zin (Client_Id, Status, Verantw1_Id, Load1) values (1, 3, 5, 100);"
         "insert into job (Client_Id, Status, Verantw1_Id, Load1) values (1, 3, 5, 100);"
         "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, twStatus) values"
         " (11, 1, 0, " + CaseSql(d) + ", " + CaseSql(d) + ", 5, 4), (12, 1, 2, " + CaseSql(d) + ", " + CaseSql(d) + ", 10, 0);",
         5, d, {}},
        {"job coaching shares its budget over the weeks of the indication (week 53 in it)",
         "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pJob) values (1, 'Job', 'Jet', 1, 1);"
         "insert into job (Client_Id, Status, Verantw1_Id, Load1) values (1, 3, 5, 100);"
         // 2026-12-28 (week 53) to 2027-01-04 is one week.
         "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren) values (12, 1, 2, '2026-12-28', '2027-01-04', 2.216667);",
         5, QDate(2026, 12, 31), {"Job, Jet P2 02:13 - 02:13"}},
        {"loads above 100 share out more than the budget",
         "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pPGB) values (1, 'Vol', 'Vera', 1, 1);"
         "insert into pgb (Client_Id, Status, Verantw1_Id, Verantw2_Id, Load1, Load2) values (1, 3, 5, 11, 80, 60);"
         "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren) values (13, 1, 1, '2026-02-28', '2026-10-31', 7.333333);",
         11, d, {"Vol, Vera P1 07:20 - 04:24"}},
        {"one employee in two slots gets both shares",
         "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pPGB) values (1, 'Dubbel', 'Dirk', 1, 1);"
         "insert into pgb (Client_Id, Status, Verantw1_Id, Verantw3_Id, Load1, Load3) values (1, 3, 5, 5, 30, 45);"
         "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren) values (13, 1, 1, '2026-02-28', '2026-10-31', 2.216667);",
         5, d, {"Dubbel, Dirk P1 02:13 - 01:40"}},
        {"a general trajectory past its end counts without hours; a deleted one is no source",
         "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pAlg) values (1, 'Alg', 'Aart', 1, 1);"
         "insert into alg (Client_Id, Status, Verantw1_Id, Load1) values (1, 3, 5, 100);"
         "insert into algtraject (Ident, Client_Id, Soort_Id, Status, BeginDate, EndDate, WeekBudget, Deleted) values"
         " (31, 1, 1, 3, '2026-01-01', " + CaseSql(d) + ", 3, 0), (32, 1, 1, 3, '2026-01-01', '2026-12-31', 9, 1);",
         5, d, {"Alg, Aart P7 n - n"}},
    };
    for (const Case& c : cases) {
        // Adds the description of the case to a failure message, as all cases report from the same
        // line below.
        SCOPED_TRACE(c.what);
        if (!c.sql.isEmpty()) {
            Clear();
            CustomerExec(c.sql);
        }
        // EXPECT and not ASSERT, so that one failing case does not hide the results of those after
        // it.
        EXPECT_EQ(Walk(c.mw, c.day), c.lines);
    }
}

// Projects run by the server's date: a participant's share of a budget for the whole project and
// the management row with its own budget, neither of a project that has not begun.
TEST_F(CaseloadTest, ProjectsShareTheirBudgetOverTheActiveParticipants) {
    Clear();
    // The dates are relative to the server's date, so project 41 is halfway and project 42 begins
    // tomorrow on whatever day the test runs. Clients 1 and 2 are active in project 41 and client
    // 3 is not, which leaves two to share the client budget. Employee 5 is also responsible for
    // client 1 in project 42, so a line from that project would show up in the result.
    CustomerExec(
        "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pPPT) values (1, 'Deel', 'Dina', 1, 1), (2, 'Deel', 'Daan', 1, 1),"
        " (3, 'Weg', 'Wim', 1, 1);"
        "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Verantw1_Id, Load1, WeekBudget, ClientenWeekBudget, UrenType) values"
        " (41, 'Buurtproject', curdate() - interval 10 day, curdate() + interval 10 day, 5, 100, 4.783333, 6.033333, 0),"
        " (42, 'Later', curdate() + interval 1 day, curdate() + interval 30 day, 5, 100, 9, 9, 0);"
        "insert into traject_deeln (Client_Id, Traject_Id, Actief, Verantw1_Id, Load1) values (1, 41, 1, 5, 100), (2, 41, 1, 11, 100),"
        " (3, 41, 0, 5, 100), (1, 42, 1, 5, 100);");
    int total = 0;
    // The management row has its own 4.783333 hours, or 04:47. The 6.033333 hours for clients are
    // divided by the two active participants: 3.016667 hours, or 03:01. Client 2 falls to employee
    // 11 and client 3 is inactive, so neither gives a line here.
    EXPECT_EQ(Walk(5, QDate::currentDate(), &total),
              (QStringList{"== Project management P4 04:47 - 04:47", "Deel, Dina P4 03:01 - 03:01"}));
    // The total is in minutes: 4 * 60 + 47 = 287 for management and 3 * 60 + 1 = 181 for the
    // participant.
    EXPECT_EQ(total, 287 + 181);
    // Called without a day, GetCaseload has to agree with a walk for the current date.
    EXPECT_EQ(TFCaseLoad::GetCaseload(5), total);
}

// The look-ahead and the evaluation leave the cursor on its row, and a walk of its own may run
// while another is under way.
TEST_F(CaseloadTest, EvaluationLeavesTheCursorAndNestedWalksDoNotMeet) {
    Clear();
    // Three indications meet around the day: 11 ended the day before, 12 begins on the day and 13
    // the day after. Herindicatie is set, so 11 would keep counting if 12 did not cover the day;
    // to find that out, the evaluation of the first row has to look at later ones.
    CustomerExec(
        "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pZin) values (1, 'Ozl', 'Olga', 1, 1);"
        "insert into zin (Client_Id, Status, Verantw1_Id, Load1, Herindicatie, AfwInzet) values (1, 3, 5, 100, 1, 1.5);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, twStatus) values"
        " (11, 1, 0, '2026-01-01', '2026-10-24', 2, 4), (12, 1, 0, '2026-10-25', '2026-12-31', 3, 4), (13, 1, 0, '2026-10-26', '2026-12-31', 3, 4);");
    db::Query q;
    TFCaseLoad::SetQuery(q, 5);
    // One row per indication. The steps below depend on these positions, so the test stops here if
    // the count differs.
    ASSERT_EQ(q.RecordCount(), 3);
    q.First();
    TFCaseLoad::Result r;
    // The first row does not count because the second covers the day. The cursor must still be on
    // row 1, although the decision took a look at the rows after it.
    EXPECT_FALSE(TFCaseLoad::CalcBudget(q, kCaseDay, 0, -1, 5, r));
    EXPECT_EQ(q.RecNo(), 1);
    q.Next();
    // The second row does count, and its deviating deployment of 1.5 hours comes out as 01:30
    // while the indication itself gives 3 hours.
    EXPECT_TRUE(TFCaseLoad::CalcBudget(q, kCaseDay, 0, -1, 5, r));
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_EQ(B(r.AfwBudget), "01:30");
    QStringList inner;
    // For each counted row of the outer walk a complete second walk runs through GetCaseload. Both
    // must arrive at 90 minutes, the 1.5 hours at a load of 100, and the single entry in inner
    // shows that the outer walk counted one row.
    const int outer = TFCaseLoad::Walk(q, kCaseDay, 5, [&](int, const TFCaseLoad::Result&) { inner << QString::number(TFCaseLoad::GetCaseload(5, kCaseDay)); });
    EXPECT_EQ(outer, 90);
    EXPECT_EQ(inner, QStringList{"90"});
    // The cursor was on row 2 before the outer walk and has to be there again after it, in spite
    // of the walk inside.
    EXPECT_EQ(q.RecNo(), 2);
}

// All employees: only those whose team lies in the user's regions; a refused row set reaches the
// caller with the database's message logged.
TEST_F(CaseloadTest, AllEmployeesStayWithinTheRegionsAndARefusedSetThrows) {
    Clear();
    // One client with two responsibles from different regions: employee 5 through team 7 in region
    // 1 and employee 12 through team 9 in region 2.
    CustomerExec(
        "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pPGB) values (1, 'Vol', 'Vera', 1, 1);"
        "insert into pgb (Client_Id, Status, Verantw1_Id, Verantw2_Id, Load1, Load2) values (1, 3, 5, 12, 50, 50);");
    db::Query q;
    // Employee number 0 asks for all employees. Only employee 5 is expected, with the name put
    // together from Roepnaam, NaamTV and Naam.
    TFCaseLoad::SetQuery(q, 0);
    QStringList who;
    for (q.First(); !q.Eof(); q.Next()) who << q.FieldByName("longname").AsString();
    EXPECT_EQ(who, QStringList{"Jan de Vries"});
    // Asked for by number, employee 12 does get the row, so the limit to the user's regions holds
    // for the list of all employees and not for a single one.
    TFCaseLoad::SetQuery(q, 12);
    EXPECT_EQ(q.RecordCount(), 1);

    // Without the table the database refuses the statement, which gives a real error to test with.
    CustomerExec("rename table pgb to pgb_weg");
    EXPECT_THROW(TFCaseLoad::SetQuery(q, 5), std::runtime_error);
    // The table gets its name back before anything else is checked, because Clear in another test
    // deletes from pgb. EXPECT_THROW lets the test go on after a failure, so this line is reached
    // even when no exception came.
    CustomerExec("rename table pgb_weg to pgb");
    // On failure the message includes the log rows, to show what was logged instead.
    EXPECT_TRUE(Logged("1|<TFData.SetSQL>: ")) << LogRows().join('\n').toStdString();
}

}  // namespace
