// The deployment of all employees over a year on a generated organisation: 300 employees in ten
// teams, 3,000 OZL clients (one responsible employee each, an indication of 2:13 a week) and
// 100,000 registrations (60,000 weekly, 40,000 in the log across the services and projects):
// how long computing the report takes and how many statements it sends. The contract hours come
// from a fixed hook here (in the program hr/ reads them, one statement per employee more).
// Yardstick, measured in the same run: the report's round trips times one round trip.
//
//   build/bench/inzetall_bench       (on running test services)
#include "bench/bench_yardstick.h"
#include "reports/employees/medw_caseload_rep.h"
#include "reports/employees/medw_inzet_all_rep.h"

#include "core/tests/core_db_fixture.h"
#include "core/tests/report_session.h"
#include "platform/db/link_state.h"

#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// Employees are spread by remainder: 300 over ten teams gives 30 a team, and 3,000 clients give
// each employee ten. The test also expects exactly this many lines in the report.
constexpr int kInzetBenchEmployees = 300;
constexpr int kInzetBenchClients = 3000;

class InzetAllBench : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Before the session starts: it reads the user's regions and the rights once.
        Fill();
        // The ASSERT wrappers end SetUp at a fatal failure, so no report session is opened on a
        // start or a connection that failed.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        coretest::StartReportSession(Host());
        // The hook gives 2205 * 52 = 114,660 for every employee and period and sends no statement,
        // so the trips counted are the report's own.
        TFMedwCaseloadRep::MedwBeschikbaar = [](int, const QDate&, const QDate&) { return 2205 * 52; };
    }
    void TearDown() override {
        // The hook is a static member and outlives this fixture; cleared here, it cannot reach a
        // later test in the same process.
        TFMedwCaseloadRep::MedwBeschikbaar = {};
        CoreDbTest::TearDown();
    }
    // Sends the rows in statements of at most 5,000, which bounds the length of each: 60,000 rows
    // become twelve statements, 300 rows one. An empty list sends nothing.
    void Insert(const QString& head, const QStringList& rows) {
        for (int at = 0; at < rows.size(); at += 5000) CustomerExec(head + rows.mid(at, 5000).join(','));
    }
    // Empties the tables first, so rows left from elsewhere do not count, then builds every row
    // from its index without randomness: each run measures the same data.
    void Fill() {
        CustomerExec(
            "delete from clienten; delete from zin; delete from omd; delete from pgb; delete from job; delete from alg;"
            " delete from uwv; delete from uwvjob; delete from ppt; delete from traject_deeln; delete from indhistory;"
            " delete from teams; delete from medewerkers; delete from regios; delete from groep_regios; delete from rol_rechten;"
            " delete from weeklogboek; delete from logboek; delete from actlog; delete from intwerk_logboek; delete from verlof_logboek;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1);"
            "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 41);"
            "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Verantw1_Id, Load1, WeekBudget, UrenType, Declarabel) values"
            " (1, 'Buurtproject', '2026-01-01', '2026-12-31', 1, 60, 2.216667, 0, 1), (2, 'Intern', '2026-01-01', '2026-12-31', 2, 100, 1, 0, 0);");
        QStringList teams, emps, clients, zin, ind, week, log;
        for (int t = 1; t <= 10; ++t) teams << QString("(%1, 'Team %1', 1, 1)").arg(t);
        for (int e = 1; e <= kInzetBenchEmployees; ++e)
            emps << QString("(%1, 'Naam%1', 'Voor', '', %2, 3, 1, 1)").arg(e).arg(1 + e % 10);
        for (int c = 1; c <= kInzetBenchClients; ++c) {
            clients << QString("(%1, 'Client%1', 'R', 1, 1)").arg(c);
            // Client c belongs to employee 1 + c % 300: client 299 to employee 300, client 300 to
            // employee 1.
            zin << QString("(%1, 3, %2, 100)").arg(c).arg(1 + c % kInzetBenchEmployees);
            // The indication takes the client's number as its own Ident, so the weekly rows can
            // refer to it by that number. 2:13 is 2 + 13/60 = 2.216667 hours.
            ind << QString("(%1, %1, 0, '2026-01-01', '2026-12-31', 2.216667, 4)").arg(c);
        }
        // 2026 has 365 days, so an offset of r % 365 runs from 1 January to 31 December and every
        // registration falls in the period asked for.
        const QDate first(2026, 1, 1);
        for (int r = 0; r < 60000; ++r) {
            // Clients come round every 3,000 rows, twenty weekly rows each, written by the
            // client's responsible employee with the same formula as in zin.
            const int c = 1 + r % kInzetBenchClients;
            week << QString("(%1, %2, 0, %1, '%3', 0.25, 0.783333, 0)")
                        .arg(c)
                        .arg(1 + c % kInzetBenchEmployees)
                        .arg(first.addDays(r % 365).toString(Qt::ISODate));
        }
        // Product and source move together: products 1 and 4 get source 1, products 2 and 7 get
        // source 2, with 10,000 rows for each product.
        static const int products[4] = {1, 2, 4, 7};
        // Here the employee follows r and not the client's number, so it is never the responsible
        // one: client 1 is logged by employee 1 but belongs to employee 2.
        for (int r = 0; r < 40000; ++r)
            log << QString("(%1, %2, %3, %4, '%5', 0.783333)")
                       .arg(1 + r % kInzetBenchClients)
                       .arg(1 + r % kInzetBenchEmployees)
                       .arg(products[r % 4])
                       .arg(1 + r % 2)
                       .arg(first.addDays(r % 365).toString(Qt::ISODate));
        Insert("insert into teams (Ident, Naam, Regio_Id, Active) values ", teams);
        Insert("insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id, Functie, Active) values ", emps);
        Insert("insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pZin) values ", clients);
        Insert("insert into zin (Client_Id, Status, Verantw1_Id, Load1) values ", zin);
        Insert("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, twStatus) values ", ind);
        Insert("insert into weeklogboek (Client_Id, Medw_Id, Product, Ind_Id, Datum, ReisUren, DirecteUren, IndirecteUren) values ", week);
        Insert("insert into logboek (Client_Id, Medw_Id, Product, Source_Id, Datum, Uren) values ", log);
    }
};

TEST_F(InzetAllBench, AYearOf300Employees) {
    std::vector<double> time, trips;
    size_t lines = 0;
    // Each round prepares a new report object, so nothing kept in the previous one shortens the
    // next; the medians are taken over the three.
    for (int round = 0; round < 3; ++round) {
        TFMedwInzetAllRep rep;
        // The counts run on over the connection's life, so the difference with this snapshot gives
        // the trips of this round alone.
        const db::SentCounts before = db::Sent();
        QElapsedTimer t;
        t.start();
        ASSERT_EQ(rep.Prepare(false, 100, QDate(2026, 1, 1), QDate(2026, 12, 31), {}), repform::TFRepForm::Outcome::Show);
        time.push_back(t.nsecsElapsed() / 1e6);
        trips.push_back(double(db::Sent().RoundTrips() - before.RoundTrips()));
        lines = rep.Pages.front().lines.size();
    }
    // One line per employee is expected; without this check a report that came out empty would
    // pass for a fast one.
    EXPECT_EQ(lines, size_t(kInzetBenchEmployees));
    // Measured after the rounds, so its own trips stay out of their counts, and turned from
    // seconds into milliseconds like the times above.
    const double rtt = yardstick::RoundTripSeconds(FData->DBConnection) * 1e3;
    std::printf("deployment of all employees, %zu employees, %d clients, 100,000 registrations, one year:\n", lines, kInzetBenchClients);
    std::printf("  computed: median %.1f ms, %g round trips\n", yardstick::Median(time), yardstick::Median(trips));
    std::printf("  yardstick: %g round trips x %.3f ms = %.1f ms\n", yardstick::Median(trips), rtt, yardstick::Median(trips) * rtt);
}

}  // namespace
