// The management dashboard's running-trajectories graph redrawn for "Alle Diensten": eight
// services times three years, 24 statements on the main connection, then the chart painted, on a
// generated organisation of 4,000 clients with about 12,000 indications and trajectories.
// Yardstick, measured in the same run: the very statements the redraw sent (taken from the
// server's general log of the program's link, their values put in) read by hand on the client
// library as text, every cell converted, and the bound of their round trips (statements times
// one round trip).
//
//   build/bench/dashboard_bench       (on running test services; it switches the test server's
//                                      general log on while it takes the statements, then off)
#include "bench/bench_yardstick.h"
#include "reports/clients/dashboard.h"
#include "reports/clients/jaar_graph.h"

#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/link_state.h"
#include "platform/ui/bar_chart.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

const int kBenchYear = QDate::currentDate().year();

QString DbDay(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

class DashboardBench : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from clienten; delete from indhistory; delete from algtraject; delete from uwvtraject;"
            " delete from uwvjobtraject; delete from ppt; delete from regios; delete from groep_regios;"
            " delete from opdrachtgevers;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid'), (3, 3, 'Oost');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1), (5, 2);"
            "insert into opdrachtgevers (Ident, Naam, Active) values (1, 'Gemeente Assen', 1), (2, 'Gemeente Emmen', 1),"
            " (3, 'UWV', 1);");
        // A fixed generator: every run measures the same organisation.
        QRandomGenerator rnd(20261217);
        const QDate first(kBenchYear - 3, 1, 1);
        // A period of 30 days to two years starting in the four years up to this one: "'begin', 'end'".
        auto period = [&] {
            const QDate b = first.addDays(rnd.bounded(4 * 365));
            const QDate e = b.addDays(30 + rnd.bounded(700));
            return QString("'%1', '%2'").arg(DbDay(b), DbDay(e));
        };
        QStringList clients, ind, alg, uwv, job, ppt;
        const int services[4] = {0, 6, 1, 2};
        for (int c = 1; c <= 4000; ++c) {
            clients << QString("(%1, 'Client %1', %2, 1)").arg(c).arg(1 + c % 3);
            for (int k = 0; k < 2; ++k) {
                const int product = services[rnd.bounded(4)];
                const QString when = period();
                ind << QString("(%1, %2, 0, 0, %3, %4, %5, %6, %7)")
                           .arg(c)
                           .arg(product)
                           .arg(when)
                           .arg(rnd.bounded(10) == 0 ? 8 : 2)
                           .arg(rnd.bounded(2))
                           .arg(rnd.bounded(2))
                           .arg(1 + rnd.bounded(2));
            }
            if (c % 4 == 0) alg << QString("(%1, %2, %3, 0)").arg(c).arg(period()).arg(1 + c % 2);
            if (c % 5 == 0) uwv << QString("(%1, 1, %2, %3)").arg(c).arg(period()).arg(c % 3);
            if (c % 7 == 0) job << QString("(%1, 1, %2, %3)").arg(c).arg(period()).arg(c % 2);
        }
        for (int p = 1; p <= 150; ++p) ppt << QString("(%1, 'Project %1', %2, %3, 1, 0)").arg(p).arg(period()).arg(1 + p % 3);
        CustomerExec("insert into clienten (Ident, AchterNaam, Regio_Id, Active) values " + clients.join(','));
        CustomerExec("insert into indhistory (Client_Id, ZinPGB, Deleted, Budget, BeginDate, EndDate, twStatus, Volwassen,"
                     " ContractType, Opdr_Id) values " + ind.join(','));
        CustomerExec("insert into algtraject (Client_Id, BeginDate, EndDate, Opdr_Id, Deleted) values " + alg.join(','));
        CustomerExec("insert into uwvtraject (Client_Id, Beschikking, BeschikkingStart, BeschikkingEind, Traject) values " +
                     uwv.join(','));
        CustomerExec("insert into uwvjobtraject (Client_Id, Beschikking, BeschikkingStart, BeschikkingEind, Traject) values " +
                     job.join(','));
        CustomerExec("insert into ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id, Opdr_Id, OpdrType) values " + ppt.join(','));
        rows_ = ind.size() + alg.size() + uwv.size() + job.size() + ppt.size();
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        // As the dashboard tests set up a manager of regions 1 and 2.
        FUser->UserData.Ident = 5;
        FUser->UserData.RegioId = 1;
        FUser->UserData.GroepId = 5;
        FSettings->FirstInit(Host());
        delete FObj_Regio;
        FObj_Regio = new TFObj_Regio;
        FObj_Regio->Reset();
        FObj_Regio->Init();
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    }
    void TearDown() override {
        delete FObj_Regio;
        FObj_Regio = nullptr;
        delete FCvsComProc;
        FCvsComProc = nullptr;
        CoreDbTest::TearDown();
    }
    qsizetype rows_ = 0;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

TEST_F(DashboardBench, AlleDienstenRedrawOfTheRunningTrajectoriesGraph) {
    TFrGraph g(TFrGraph::Traject);
    g.resize(1200, 760);
    g.show();
    g.Init();
    g.Start(kBenchYear);
    g.cbDienst->setCurrentIndex(g.Products.indexOf(dashrules::AlleDiensten));
    g.cbDienstCloseUp();
    ASSERT_EQ(g.Product, dashrules::AlleDiensten);

    // The statements of one redraw, as the server saw them.
    const qint64 link = FData->DBConnection.Execute("select connection_id()").rows.at(0).at(0).toLongLong();
    auto root = testsupport::OpenDb();
    root->Execute("set global log_output = 'TABLE'");
    root->Execute("truncate table mysql.general_log");
    root->Execute("set global general_log = 1");
    g.ShowGraph();
    root->Execute("set global general_log = 0");
    const db::Result log = root->Execute(
        QStringLiteral("select convert(argument using utf8mb4) from mysql.general_log where thread_id = %1 "
                       "and command_type in ('Query', 'Execute') order by event_time")
            .arg(link));
    QList<QByteArray> statements;
    // The log holds the prepared texts: the values go in by hand, in the order the redraw sent
    // them (eight services per year, the oldest year first; the indications also take their kind).
    const int kinds[4] = {0, 6, 1, 2};
    for (int i = 0; i < log.rows.size(); ++i) {
        QString sql = log.rows[i].at(0).toString();
        QList<int> values{kBenchYear - 2 + i / 8, kBenchYear - 2 + i / 8};
        if (sql.contains(QStringLiteral("ZinPGB=?"))) values << kinds[qMin(i % 8, 3)];
        for (int v : values) {
            const qsizetype at = sql.indexOf(u'?');
            ASSERT_GE(at, 0) << sql.toStdString();
            sql.replace(at, 1, QString::number(v));
        }
        ASSERT_FALSE(sql.contains(u'?')) << sql.toStdString();
        statements << sql.toUtf8();
    }
    root->Execute("truncate table mysql.general_log");

    std::vector<double> redraw, trips;
    double yearTotal = 0;
    for (int round = 0; round < 9; ++round) {
        const db::SentCounts before = db::Sent();
        QElapsedTimer t;
        t.start();
        g.ShowGraph();
        g.FrJaarGraph1->DBChart1->repaint();
        redraw.push_back(t.nsecsElapsed() / 1e6);
        trips.push_back(double(db::Sent().RoundTrips() - before.RoundTrips()));
        yearTotal = TFrJaarGraph::YearFigure(g.TJaar3, 1);
    }

    const double rtt = yardstick::RoundTripSeconds(FData->DBConnection);
    MYSQL* m = static_cast<MYSQL*>(FData->DBConnection.Handle());
    std::vector<double> hand;
    qint64 handRows = 0;
    for (int round = 0; round < 9; ++round) {
        QElapsedTimer t;
        t.start();
        handRows = 0;
        for (const QByteArray& sql : statements) handRows += yardstick::RawWalk(m, sql);
        hand.push_back(t.nsecsElapsed() / 1e6);
    }
    const double bound = Median(trips) * rtt * 1e3;
    std::printf("dashboard, running trajectories, \"Alle Diensten\", %lld trajectory rows generated, %lld read per redraw,"
                " %.0f trajectory-months in %d:\n",
                static_cast<long long>(rows_), static_cast<long long>(handRows), yearTotal, kBenchYear);
    std::printf("  redraw (ShowGraph and the chart painted): median %.1f ms, %g round trips (%lld statements logged)\n",
                Median(redraw), Median(trips), static_cast<long long>(statements.size()));
    std::printf("  yardstick: the same statements by hand %.1f ms; %g round trips x %.0f us = %.1f ms\n", Median(hand),
                Median(trips), rtt * 1e6, bound);
    std::printf("  redraw / statements by hand: %.2f; redraw / round-trip bound: %.1f\n", Median(redraw) / Median(hand),
                Median(redraw) / bound);
    EXPECT_EQ(statements.size(), 24);
}

}  // namespace
