// Tests of the trajectory look-ups: week budgets, service statuses, last commissioner and the UWV kind codes.
#include "core/procs/obj_traject.h"

#include "core/tests/core_db_fixture.h"

#include <QDate>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// All dates built here lie in 2026, where 2 March is a Monday, as the first budget case says.
QDate D(int month, int day) { return QDate(2026, month, day); }

// Gives a quoted ISO date such as '2026-03-05', ready to be placed in SQL text.
QString Lit(const QDate& d) { return QLatin1Char('\'') + d.toString(Qt::ISODate) + QLatin1Char('\''); }

class TrajectTest : public coretest::CoreDbTest {
protected:
    // The tests reuse clients 7 and 8, so rows of an earlier test would change sums and statuses;
    // the tables are emptied first. The three look-up objects are made only after Connect().
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from algtraject; delete from uwvtraject; delete from uwvjobtraject; delete from uwv;"
            "delete from uwvjob;");
        Start();
        Connect();
        alg = std::make_unique<TFObj_Alg>();
        uwv = std::make_unique<TFObj_UWV>();
        job = std::make_unique<TFObj_UWVJob>();
    }
    // The look-up objects go before the base class takes down what they were made on.
    void TearDown() override {
        alg.reset();
        uwv.reset();
        job.reset();
        CoreDbTest::TearDown();
    }

    std::unique_ptr<TFObj_Alg> alg;
    std::unique_ptr<TFObj_UWV> uwv;
    std::unique_ptr<TFObj_UWVJob> job;
};

// The two decided-trajectory services differ only in table and hours column.
struct DecidedService {
    // table holds the trajectories, hours names its column of granted hours, and service is the
    // table that holds the status of the client.
    const char* table;
    const char* hours;
    const char* service;
};
// The loops below copy these structs and compare table or service by pointer, not by text. That
// works because a copy keeps the pointers of the constant it came from.
const DecidedService kUwv{"uwvtraject", "BegeleidingsUren", "uwv"};
const DecidedService kJob{"uwvjobtraject", "BudgetUren", "uwvjob"};

struct DecisionRow {
    // hours is the total for the whole period, not per week, and only rows with beschikking 1
    // count in the budget.
    QDate start, end;
    double hours;
    int beschikking;
};

struct BudgetCase {
    const char* name;
    std::vector<DecisionRow> rows;
    QDate datum;
    double expected;
};

// A row gives hours * 7 / days. From 1 to 4 March is 4 days, so 6 hours become 10.5 a week; 10
// hours on a single day become 70. In the case that adds rows up, 21 February to 6 March is 14
// days and gives 5, the undecided 99 hours are left out, and 10.5 + 5 remains.
TEST_F(TrajectTest, DecidedWeekBudgetSpreadsTheGrantedHoursOverTheExactWeeksOfThePeriod) {
    // Both ends of a decision period count.
    const std::vector<BudgetCase> cases = {
        {"Monday to Sunday is one week", {{D(3, 2), D(3, 8), 10, 1}}, D(3, 5), 10},
        {"four days keep their hours", {{D(3, 1), D(3, 4), 6, 1}}, D(3, 2), 6 * 7.0 / 4},
        {"ten days are ten sevenths of a week", {{D(3, 1), D(3, 10), 10, 1}}, D(3, 5), 7},
        {"two whole weeks", {{D(3, 1), D(3, 14), 10, 1}}, D(3, 5), 5},
        {"first day of the period counts", {{D(3, 1), D(3, 14), 10, 1}}, D(3, 1), 5},
        {"last day of the period counts", {{D(3, 1), D(3, 14), 10, 1}}, D(3, 14), 5},
        {"day after the period", {{D(3, 1), D(3, 14), 10, 1}}, D(3, 15), 0},
        {"no decision yet", {{D(3, 1), D(3, 14), 10, 0}}, D(3, 5), 0},
        {"a period of one day counts that day", {{D(3, 5), D(3, 5), 10, 1}}, D(3, 5), 70},
        {"decided rows add up",
         {{D(3, 1), D(3, 4), 6, 1}, {D(2, 21), D(3, 6), 10, 1}, {D(3, 1), D(3, 14), 99, 0}},
         D(3, 3),
         10.5 + 5},
        {"no rows", {}, D(3, 3), 0},
    };
    // Both services run the same cases, so a rule changed for one of them alone shows up here.
    for (const DecidedService& s : {kUwv, kJob}) {
        for (const BudgetCase& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(QLatin1String(s.table), QLatin1String(c.name)).toStdString());
            CustomerExec(QStringLiteral("delete from %1").arg(QLatin1String(s.table)));
            // The first arg() call fills %1 to %4 in one go; the two single calls after it fill %5
            // and %6, lowest number first.
            for (const DecisionRow& r : c.rows)
                CustomerExec(QStringLiteral("insert into %1 (Client_Id, BeschikkingStart, BeschikkingEind, %2, "
                                            "Beschikking) values (7, %3, %4, %5, %6)")
                                 .arg(QLatin1String(s.table), QLatin1String(s.hours), Lit(r.start), Lit(r.end))
                                 .arg(r.hours)
                                 .arg(r.beschikking));
            // Another client's trajectory never counts.
            CustomerExec(QStringLiteral("insert into %1 (Client_Id, BeschikkingStart, BeschikkingEind, %2, "
                                        "Beschikking) values (8, '2026-01-01', '2026-12-31', 500, 1)")
                             .arg(QLatin1String(s.table), QLatin1String(s.hours)));
            const double got = s.table == kUwv.table ? uwv->GetWeekBudget(7, c.datum) : job->GetJobWeekBudget(7, c.datum);
            // The tolerance only absorbs rounding in the division. Counting the row of client 8 by
            // mistake would add 500 * 7 / 365, about 9.59, on every date asked for.
            EXPECT_NEAR(got, c.expected, 1e-9);
        }
    }
}

// WeekBudget is already an amount per week, so the rows are summed as stored and not spread over
// their period.
TEST_F(TrajectTest, GeneralWeekBudgetLeavesOutEndedAndRejectedTrajectories) {
    // Status s carries 2^s hours, so the sum tells which statuses counted.
    for (int status = 0; status <= 5; ++status)
        CustomerExec(QStringLiteral("insert into algtraject (Client_Id, Status, BeginDate, EndDate, WeekBudget) "
                                    "values (7, %1, '2026-03-01', '2026-03-31', %2)")
                         .arg(status)
                         .arg(1 << status));
    // The April row of client 7 starts the day after the March rows end, which tests the border
    // between them. The 1000 of client 8 would stand out if clients were mixed.
    CustomerExec(
        "insert into algtraject (Client_Id, Status, BeginDate, EndDate, WeekBudget) values"
        " (7, 3, '2026-04-01', '2026-04-30', 100), (8, 3, '2026-03-01', '2026-03-31', 1000)");
    // All six statuses together would give 63. Without status 2 (4 hours) and status 4 (16 hours)
    // 43 remains. Both end dates count: 31 March still gives 43, and 1 April gives the 100 alone.
    const struct {
        QDate datum;
        double expected;
    } cases[] = {
        {D(3, 1), 1 + 2 + 8 + 32},
        {D(3, 31), 1 + 2 + 8 + 32},
        {D(4, 1), 100},
        {D(2, 28), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.datum.toString(Qt::ISODate).toStdString());
        EXPECT_DOUBLE_EQ(alg->GetWeekBudget(7, c.datum), c.expected);
    }
}

// The cases fix the order 3, 1, 0, 4, 2, whatever order the rows were inserted in: {0, 5, 3, 4}
// gives 3 and {2, 4} gives 4. Status 5 takes no part: next to 2 the result is 2, and on its own it
// changes nothing, just like having no trajectory.
TEST_F(TrajectTest, ServiceStatusIsTheFirstOfActiveRequestIntakeEndedRejected) {
    // No trajectory in the cases has this status, so finding it afterwards shows that the service
    // row was not written.
    constexpr int kUntouched = 9;
    const struct {
        std::vector<int> statuses;
        int expected;
    } cases[] = {
        {{4, 0}, 0},       {{2, 4}, 4},       {{5}, kUntouched}, {{}, kUntouched}, {{4, 2, 1}, 1},
        {{0, 5, 3, 4}, 3}, {{2}, 2},          {{1, 0}, 1},       {{5, 2}, 2},
    };
    for (const DecidedService& s : {kUwv, kJob}) {
        for (const auto& c : cases) {
            QStringList text;
            for (int st : c.statuses) text << QString::number(st);
            SCOPED_TRACE(QStringLiteral("%1 {%2}").arg(QLatin1String(s.service), text.join(',')).toStdString());
            // Client 8 gets a trajectory with status 3, the first in the order, so a look-up that
            // mixed clients would answer 3 for client 7 as well. arg() fills every occurrence of
            // the same marker, which is why %2 and %3 can be repeated.
            CustomerExec(QStringLiteral("delete from %1; delete from %2;"
                                        "insert into %2 (Client_Id, Status) values (7, %3), (8, %3);"
                                        "insert into %1 (Client_Id, Status) values (8, 3)")
                             .arg(QLatin1String(s.table), QLatin1String(s.service))
                             .arg(kUntouched));
            for (int st : c.statuses)
                CustomerExec(QStringLiteral("insert into %1 (Client_Id, Status) values (7, %2)")
                                 .arg(QLatin1String(s.table))
                                 .arg(st));
            if (s.service == kUwv.service) uwv->SetUWVStatus(7);
            else job->SetUWVJobStatus(7);
            EXPECT_EQ(coretest::Count(QLatin1String(s.service),
                                      QStringLiteral("Client_Id = 7 and Status = %1").arg(c.expected)),
                      1);
            // Only the client asked for may be written, although the trajectory of client 8 would
            // give it another status.
            EXPECT_EQ(coretest::Count(QLatin1String(s.service),
                                      QStringLiteral("Client_Id = 8 and Status = %1").arg(kUntouched)),
                      1);
        }
    }
}

TEST_F(TrajectTest, LastCommissionerComesFromTheLatestTrajectory) {
    // Without trajectories the answer is 0.
    EXPECT_EQ(alg->GetLastOpdr(7), 0);
    EXPECT_EQ(uwv->GetLastOpdrCp(7), 0);
    EXPECT_EQ(job->GetLastOpdr(7), 0);
    CustomerExec(
        "insert into algtraject (Client_Id, EndDate, Opdr_Id, CP_Id, Wg_Id) values"
        " (7, '2026-05-01', 11, 12, 13), (7, '2026-09-01', 21, 22, 23), (7, '2026-02-01', 31, 32, 33),"
        " (8, '2027-01-01', 41, 42, 43);"
        "insert into uwvtraject (Client_Id, IntakeDate, Opdr_Id, CP_Id) values"
        " (7, '2026-06-01', 51, 52), (7, '2026-01-01', 61, 62), (8, '2027-01-01', 71, 72);"
        "insert into uwvjobtraject (Client_Id, IntakeDate, Opdr_Id, CP_Id) values"
        " (7, '2025-06-01', 81, 82), (7, '2026-01-01', 91, 92)");
    // The general service goes by the latest EndDate, the other two by the latest IntakeDate. The
    // winning row was inserted second of three for algtraject, first for uwvtraject and last for
    // uwvjobtraject, so insertion order cannot give these answers. The 2027 rows of client 8 are
    // later still and must not win.
    EXPECT_EQ(alg->GetLastOpdr(7), 21);
    EXPECT_EQ(alg->GetLastOpdrCp(7), 22);
    EXPECT_EQ(alg->GetLastWg(7), 23);
    EXPECT_EQ(uwv->GetLastOpdr(7), 51);
    EXPECT_EQ(uwv->GetLastOpdrCp(7), 52);
    EXPECT_EQ(job->GetLastOpdr(7), 91);
    EXPECT_EQ(job->GetLastOpdrCp(7), 92);
}

// Unlike in the week budget, undecided rows count here: 501 and 601 have Beschikking 0. On 15
// March 503 and 703 have not started yet. 502 ends on 31 May and 501 on 30 April, so 502 comes
// first.
TEST_F(TrajectTest, ValidTrajectoryQueriesIncludeUndecidedRowsLatestEndFirst) {
    CustomerExec(
        "insert into uwvtraject (Ident, Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind) values"
        " (501, 7, 2, 0, '2026-03-01', '2026-04-30'), (502, 7, 6, 1, '2026-02-01', '2026-05-31'),"
        " (503, 7, 1, 1, '2026-04-01', '2026-06-30'), (504, 8, 1, 1, '2026-01-01', '2026-12-31');"
        "insert into uwvjobtraject (Ident, Client_Id, Beschikking, BeschikkingStart, BeschikkingEind) values"
        " (601, 7, 0, '2026-03-01', '2026-03-31'), (602, 7, 1, '2026-03-10', '2026-08-31');"
        "insert into algtraject (Ident, Client_Id, BeginDate, EndDate) values"
        " (701, 7, '2026-01-01', '2026-03-20'), (702, 7, '2026-03-01', '2026-12-31'),"
        " (703, 7, '2026-04-01', '2026-12-31')");
    // Keeps the rows in the order of the query, because that order is part of what is tested.
    auto idents = [](db::Query& q) {
        QList<int> ids;
        for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName(QStringLiteral("Ident")).AsInteger();
        return ids;
    };
    db::Query q;
    ASSERT_TRUE(uwv->GetUWVTraject(q, 7, D(3, 15)));
    EXPECT_EQ(idents(q), (QList<int>{502, 501}));
    ASSERT_TRUE(job->GetUWVJobTraject(q, 7, D(3, 15)));
    EXPECT_EQ(idents(q), (QList<int>{602, 601}));
    ASSERT_TRUE(alg->GetAlgTraject(q, 7, D(3, 15)));
    EXPECT_EQ(idents(q), (QList<int>{702, 701}));
    // No matching row gives false: 503, the last to end for client 7, stopped on 30 June, and
    // client 9 has no rows.
    EXPECT_FALSE(uwv->GetUWVTraject(q, 7, D(7, 1)));
    EXPECT_FALSE(alg->GetAlgTraject(q, 9, D(3, 15)));

    // The result is the Traject kind stored in the row. An unknown Ident gives -1 and not 0, since
    // 0 is a kind of its own, "Naar werk".
    EXPECT_EQ(uwv->GetTraject(502), 6);
    EXPECT_EQ(uwv->GetTraject(999), -1);
}

TEST_F(TrajectTest, GeneralClientStatusFollowsTheSharedRule) {
    // Status 0 goes before 4 here as well. A client whose only trajectory has status 2 gets 4,
    // however, where SetUWVStatus stores 2 for the same rows.
    CustomerExec("insert into algtraject (Client_Id, Status) values (7, 4), (7, 0), (8, 2)");
    EXPECT_EQ(alg->GetClientStatus(7), 0);
    EXPECT_EQ(alg->GetClientStatus(8), 4);
}

// The functions are static and work on the kind number alone, so this test needs neither the
// fixture nor a database.
TEST(TrajectKinds, LabelsAndProductCodes) {
    // startNext and eindNext are the results with false as second argument. They differ from start
    // and eind only for kind 6: 702 against 704 and 703 against 705. Kinds 7 and -1 give empty
    // strings, except from TrajectTochSuccesCode, which returns 489 for all kinds tried here.
    // Kinds 0 and 1 share their codes, so a code does not lead back to one kind.
    const struct {
        int kind;
        const char *label, *label2, *start, *startNext, *eind, *eindNext, *geenS, *bijstel, *tochSucces;
    } cases[] = {
        {0, "Naar werk", "Naar werk", "601", "601", "602", "602", "603", "660", "489"},
        {1, "Werkfit", "Werkfit maken", "601", "601", "602", "602", "603", "660", "489"},
        {2, "Interventie", "Participatie interventie", "648", "648", "649", "649", "650", "660", "489"},
        {3, "Deelname", "Bevorderen maatschappelijke deelname", "651", "651", "652", "652", "653", "660", "489"},
        {4, "Assessment", "Praktijkassessment", "654", "654", "655", "655", "656", "660", "489"},
        {5, "Scholing", "Begeleiding bij scholing", "657", "657", "658", "658", "659", "660", "489"},
        {6, "Werkbehoud", "Werkbehoud", "702", "704", "703", "705", "", "634", "489"},
        {7, "", "", "", "", "", "", "", "", "489"},
        {-1, "", "", "", "", "", "", "", "", "489"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(TFObj_UWV::TrajectToStr(c.kind), QString::fromUtf8(c.label));
        EXPECT_EQ(TFObj_UWV::TrajectToStr2(c.kind), QString::fromUtf8(c.label2));
        EXPECT_EQ(TFObj_UWV::TrajectToStartCode(c.kind, true), QString::fromUtf8(c.start));
        EXPECT_EQ(TFObj_UWV::TrajectToStartCode(c.kind, false), QString::fromUtf8(c.startNext));
        EXPECT_EQ(TFObj_UWV::TrajectToEindCode(c.kind, true), QString::fromUtf8(c.eind));
        EXPECT_EQ(TFObj_UWV::TrajectToEindCode(c.kind, false), QString::fromUtf8(c.eindNext));
        EXPECT_EQ(TFObj_UWV::TrajectToGeenSCode(c.kind), QString::fromUtf8(c.geenS));
        EXPECT_EQ(TFObj_UWV::TrajectToBijstelCode(c.kind), QString::fromUtf8(c.bijstel));
        EXPECT_EQ(TFObj_UWV::TrajectTochSuccesCode(c.kind), QString::fromUtf8(c.tochSucces));
    }
}

}  // namespace
