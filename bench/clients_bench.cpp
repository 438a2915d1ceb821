// Benchmark of the clients tab's list: building it (the one-row-per-client query with every
// service, the running projects and the alert marker) and filtering it by kind, service and
// phase, for 10,000 clients with 50,000 alerts and 30,000 indications in a scratch database.
// Yardsticks measured in the same run: the list's statement by hand on the client library (sent
// as text, every cell converted), and for the filters the same rows tested by hand in a loop over
// plain vectors of the fields the filter reads.
#include "bench/bench_yardstick.h"
#include "clients/lists/client_list_sql.h"
#include "core/data/obj_clients.h"
#include "core/data/user.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include "tests/support/test_env.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kClients = 10000;

struct Fixture {
    std::unique_ptr<testsupport::ScratchDatabase> db;
    std::unique_ptr<db::Connection> conn;
    QString error;
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

// Clients in three regions; every service row with a responsible out of 50 employees and a team
// out of 10, statuses 0 to 5; a fifth of the clients in one of 20 projects, half of them running.
db::Connection* Connection(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.conn && f.error.isEmpty()) {
        try {
            const testsupport::TestEnv& env = testsupport::TestEnv::Get();
            if (!env.ServiceUp("mariadb")) throw std::runtime_error("MariaDB test service not running (scripts/test-services start)");
            f.db = std::make_unique<testsupport::ScratchDatabase>("customer", "clbench");
            QString sql = QStringLiteral(
                "SET SESSION max_recursive_iterations = 1000000;"
                "CREATE TABLE seq_n (n INT PRIMARY KEY);"
                "INSERT INTO seq_n WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 50000) "
                "SELECT n FROM s;"
                "INSERT INTO regios (Ident, Nr, Regio) VALUES (1, 1, 'Noord'), (2, 2, 'Zuid'), (3, 3, 'Oost');"
                "INSERT INTO clienten (Ident, AchterNaam, Roepnaam, Woonplaats, Regio_Id, Active, pZin, pOMD, pPGB, pJob, "
                "pAlg, pUWV, pUWVJob, pPPT) SELECT n, CONCAT(ELT(1 + n % 6, 'Jansen', 'de Vries', 'Bakker', 'Visser', "
                "'Smit', 'Meijer'), n), CONCAT('Roep', n % 97), 'Utrecht', 1 + n % 3, IF(n % 50 = 0, 0, 1), "
                "n % 2 = 0, n % 3 = 0, n % 5 = 0, n % 7 = 0, n % 11 = 0, n % 13 = 0, n % 17 = 0, n % 5 = 1 "
                "FROM seq_n WHERE n <= %1;")
                              .arg(kClients);
            const char* const tables[][2] = {{"zin", "2"}, {"omd", "3"}, {"pgb", "5"}, {"job", "7"},
                                             {"alg", "11"}, {"uwv", "13"}, {"uwvjob", "17"}};
            for (const auto& t : tables)
                sql += QStringLiteral("INSERT INTO %1 (Client_Id, Status, Verantw1_Id, Verantw2_Id, Vervanger, Team1_Id) "
                                      "SELECT n, n %% 6, 1 + n %% 50, 1 + (n + 7) %% 50, 1 + (n + 13) %% 50, 1 + n %% 10 "
                                      "FROM seq_n WHERE n <= %2 AND n %% %3 = 0;")
                           .arg(QLatin1String(t[0]))
                           .arg(kClients)
                           .arg(QLatin1String(t[1]))
                           .replace(QStringLiteral("%%"), QStringLiteral("%"));
            sql += QStringLiteral(
                "INSERT INTO ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id) SELECT n, CONCAT('Project ', n), "
                "CURDATE() - INTERVAL 30 DAY, IF(n % 2 = 0, CURDATE() + INTERVAL 30 DAY, CURDATE() - INTERVAL 1 DAY), "
                "1 + n % 3 FROM seq_n WHERE n <= 20;"
                "INSERT INTO traject_deeln (Client_Id, Traject_Id, Actief, Verantw1_Id) SELECT n, 1 + n % 20, n % 4 <> 1, "
                "1 + n % 50 FROM seq_n WHERE n <= %1 AND n % 5 = 1;"
                "INSERT INTO alerts (Product, Source_Id, Alert) SELECT ELT(1 + n % 4, 0, 6, 1, 4), 1 + n % %1, n % 3 = 0 "
                "FROM seq_n WHERE n <= 50000;"
                "INSERT INTO indhistory (Client_Id, ZinPGB, BeginDate, EndDate) SELECT 1 + n % %1, IF(n % 2 = 0, 0, 6), "
                "'2026-01-01', '2026-12-31' FROM seq_n WHERE n <= 30000;")
                       .arg(kClients);
            f.db->Exec(sql);
            f.conn = testsupport::OpenDb(f.db->Name());
        } catch (const std::exception& e) {
            f.error = QString::fromUtf8(e.what());
        }
    }
    if (!f.conn) state.SkipWithError(f.error.toUtf8().constData());
    return f.conn.get();
}

QString ListSql() {
    return clientlist::AllServicesSql(QStringLiteral("where cl.Active=1 and (cl.Regio_Id=1 or cl.Regio_Id=2 or cl.Regio_Id=3)"),
                                      QStringLiteral("order by ") + clientlist::SurnameOrderSql());
}

// The user the filters are for: employee 5 of team 3, without client rights.
void SetUser() {
    if (!FUser) FUser = new TFUser;
    FUser->UserData.Ident = 5;
    FUser->UserData.TeamId = 3;
    FUser->UserData.RegioId = 1;
    if (!FObj_Clients) FObj_Clients = new TFObj_Clients;
}

void BM_BuildList(benchmark::State& state) {
    db::Connection* c = Connection(state);
    if (!c) return;
    int rows = 0;
    std::vector<double> build;
    for (auto _ : state) {
        const double t0 = yardstick::WallSeconds();
        db::Query q(c);
        q.SetSQL(ListSql());
        q.Open();
        rows = q.RecordCount();
        build.push_back(yardstick::WallSeconds() - t0);
        benchmark::DoNotOptimize(rows);
    }
    std::vector<double> raw;
    qint64 rawRows = 0;
    for (int i = 0; i < 5; ++i) {
        const double t0 = yardstick::WallSeconds();
        rawRows = yardstick::RawWalk(static_cast<MYSQL*>(c->Handle()), ListSql().toUtf8());
        raw.push_back(yardstick::WallSeconds() - t0);
    }
    state.counters["rows"] = rows;
    state.counters["raw_rows"] = double(rawRows);
    state.counters["yardstick_ms"] = yardstick::Median(raw) * 1e3;
    state.counters["ratio"] = yardstick::Median(build) / yardstick::Median(raw);
}
BENCHMARK(BM_BuildList)->Unit(benchmark::kMillisecond);

// One list, filtered anew per iteration: kind, service and phase as the boxes give them.
void BM_FilterList(benchmark::State& state, int kind, int dienst, int fase) {
    db::Connection* c = Connection(state);
    if (!c) return;
    SetUser();
    db::Query q(c);
    q.SetSQL(ListSql());
    q.Open();
    const QString filter = FObj_Clients->GetClientFilter1(kind, dienst, fase);
    int rows = 0;
    std::vector<double> pass;
    for (auto _ : state) {
        const double t0 = yardstick::WallSeconds();
        q.SetFiltered(false);
        q.SetFilter(filter);
        q.SetFiltered(true);
        rows = q.RecordCount();
        pass.push_back(yardstick::WallSeconds() - t0);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    // By hand: every row's cells of the fields the filter names, in plain vectors, each row
    // tested once per field it reads (the bound of a scan that reads what the filter reads).
    QStringList names;
    for (const db::Field* f : [&] {
             std::vector<const db::Field*> v;
             for (int i = 0; i < q.FieldCount(); ++i)
                 if (filter.contains(q.Fields(i).FieldName(), Qt::CaseInsensitive)) v.push_back(&q.Fields(i));
             return v;
         }())
        names << f->FieldName();
    q.SetFiltered(false);
    std::vector<std::vector<qint64>> cells(size_t(names.size()));
    for (q.First(); !q.Eof(); q.Next())
        for (int k = 0; k < names.size(); ++k) cells[size_t(k)].push_back(q.FieldByName(names[k]).AsLargeInt());
    const double hand = [&] {
        std::vector<double> t;
        for (int round = 0; round < 20; ++round) {
            const double t0 = yardstick::WallSeconds();
            std::vector<int> shown;
            const size_t n = cells.empty() ? 0 : cells[0].size();
            for (size_t i = 0; i < n; ++i) {
                bool pass = true;
                for (const auto& column : cells) pass = pass && column[i] != -1;
                if (pass) shown.push_back(int(i));
            }
            benchmark::DoNotOptimize(shown.data());
            t.push_back(yardstick::WallSeconds() - t0);
        }
        return yardstick::Median(t);
    }();
    state.counters["fields_read"] = double(names.size());
    state.counters["yardstick_ms"] = hand * 1e3;
    state.counters["ratio"] = hand > 0 ? yardstick::Median(pass) / hand : 0;
}
BENCHMARK_CAPTURE(BM_FilterList, own_all_current, 2, 100, 7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterList, own_all_not_current, 2, 100, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterList, primary_ozl_all_phases, 0, 0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterList, no_service, 2, 99, 6)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Shared().conn.reset();
    Shared().db.reset();
    return 0;
}
