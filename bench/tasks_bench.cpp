// Benchmarks of the dossier tasks in a scratch database: UpdateTraject on a UWV re-integration
// trajectory of one year with 50 tasks, 10 of them weekly repeat heads (each iteration starts from
// the 50 tasks without copies, so it measures the date pass, the generation of the copies with
// their numbering and the second pass); and entering the dossier-task tab with 100,000 tasks.
// The tab's benchmarks print a yardstick measured in the same run: the page's query by hand on
// the client library, and the narrowing per employee by hand, a loop over the loaded rows'
// employee and service kept in plain vectors.
#include "bench/bench_yardstick.h"
#include "core/data/data_module.h"
#include "core/data/install_settings.h"
#include "core/data/rights.h"
#include "core/procs/select_regio.h"
#include "core/data/user.h"
#include "tasks/fr_taken.h"
#include "tasks/edit_dossier_taak.h"
#include "tasks/taken_def.h"

#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/link_state.h"
#include "platform/db/query.h"

#include "tests/support/test_env.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct Fixture {
    std::unique_ptr<testsupport::ScratchDatabase> db;
    QString error;
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

// One client with a uwv row and trajectory 1 decided for 2025; 40 single tasks over the date
// rules and 10 weekly heads from the decision start.
bool Prepare(benchmark::State& state) {
    Fixture& f = Shared();
    if (!FData && f.error.isEmpty()) {
        try {
            const testsupport::TestEnv& env = testsupport::TestEnv::Get();
            if (!env.ServiceUp("mariadb")) throw std::runtime_error("MariaDB test service not running (scripts/test-services start)");
            f.db = std::make_unique<testsupport::ScratchDatabase>("customer", "taskbench");
            f.db->Exec(QStringLiteral(
                "insert into clienten (Ident, AchterNaam, Regio_Id, Active) values (1, 'Jansen', 1, 1);"
                "insert into uwv (Client_Id, Verantw1_Id, Verantw2_Id, Verantw5_Id) values (1, 11, 12, 15);"
                "insert into uwvtraject (Ident, Client_Id, Traject, IntakeDate, Beschikking, BeschikkingStart, BeschikkingEind)"
                " values (1, 1, 0, '2024-12-01', 1, '2025-01-06', '2025-12-31');"));
            FData = new TFData(TFInstallSettings());
            FData->DBConnection.SetParams(testsupport::DbParams(f.db->Name()));
            FData->DBConnection.Open();
        } catch (const std::exception& e) {
            f.error = QString::fromUtf8(e.what());
        }
    }
    if (!f.error.isEmpty()) state.SkipWithError(f.error.toUtf8().constData());
    return f.error.isEmpty();
}

void Reset() {
    QString rows;
    for (int n = 1; n <= 50; ++n) {
        const bool head = n <= 10;
        const int rel = head ? 0 : n % 6;
        rows += QStringLiteral("%1(%2, 1, 3, 1, %2, %3, %4, %5, %6, 0, %7, 1, 1, %8, %9, %10, %11)")
                    .arg(rows.isEmpty() ? "" : ",")
                    .arg(n)
                    .arg(rel)
                    .arg(head ? n % 5 : (n % 7) - 3)
                    .arg(n % 3)
                    .arg(rel == 2 || rel == 4 ? n - 1 : 0)
                    .arg(1 + n % 5)
                    .arg(head ? n : 0)
                    .arg(head ? 1 : 0)
                    .arg(head ? 1 : 0)
                    .arg(head ? 1 : 0);
    }
    FData->WriteQuery(QStringLiteral("delete from dossier_taken"));
    FData->WriteQuery(QStringLiteral("insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, RelDatum, DatumDelta,"
                                     " Eenheid, Taak_Nr, Toegekend, VerantwNr, Active, AltijdActief, Repeat_Id, RepeatToEnd,"
                                     " RepeatDelta, RepeatEh) values ") +
                      rows);
}

void BM_UpdateTrajectUwvYearWeeklyHeads(benchmark::State& state) {
    if (!Prepare(state)) return;
    std::vector<double> wall, trips, rtt;
    for (auto _ : state) {
        state.PauseTiming();
        Reset();
        rtt.push_back(yardstick::RoundTripSeconds(FData->DBConnection, 100));
        const db::SentCounts before = db::Sent();
        const double t0 = yardstick::WallSeconds();
        state.ResumeTiming();
        TakenDef().UpdateTraject(1, 3, 1);
        state.PauseTiming();
        wall.push_back(yardstick::WallSeconds() - t0);
        trips.push_back(double(db::Sent().RoundTrips() - before.RoundTrips()));
        state.ResumeTiming();
    }
    db::Query q(&FData->DBConnection);
    FData->SetSQL(q, QStringLiteral("select count(*) N from dossier_taken"));
    state.counters["rows_after"] = q.FieldByName(QStringLiteral("N")).AsInteger();
    // Yardstick: the round trips the work takes times one round trip.
    const double bound = yardstick::Median(trips) * yardstick::Median(rtt);
    state.counters["round_trips"] = yardstick::Median(trips);
    state.counters["yardstick_ms"] = bound * 1e3;
    state.counters["ratio"] = yardstick::Median(wall) / bound;
}
BENCHMARK(BM_UpdateTrajectUwvYearWeeklyHeads)->Unit(benchmark::kMillisecond)->Iterations(10);

// 100,000 tasks of 60 employees in 12 teams over two regions, due from a year ago to a year ahead;
// a fifth are team tasks, a third done. The user (employee 1, team 1) has right 59.
void SeedTab() {
    static bool seeded = false;
    if (seeded) return;
    seeded = true;
    FData->WriteQuery(QStringLiteral("delete from dossier_taken"));
    FData->WriteQuery(QStringLiteral("delete from medewerkers"));
    FData->WriteQuery(QStringLiteral("delete from teams"));
    FData->WriteQuery(QStringLiteral(
        "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid') on duplicate key update Nr = Nr"));
    FData->WriteQuery(QStringLiteral("insert into groep_regios (Groep_Id, Regio_Id) values (1, 0), (1, 1), (1, 2)"));
    FData->WriteQuery(QStringLiteral("insert into rol_rechten (Rol_Id, Rechten_Id) values (1, %1)").arg(Recht::Dossiertaken));
    FData->WriteQuery(QStringLiteral("set max_recursive_iterations = 200000"));
    // The tasks' 500 clients, in the user's two regions: a task shows only with its client's region.
    FData->WriteQuery(QStringLiteral("insert into clienten (Ident, AchterNaam, Regio_Id, Active) with recursive n(i) as (select 2"
                                     " union all select i + 1 from n where i < 500) select i, concat('Client', i), 1 + i % 2, 1"
                                     " from n"));
    FData->WriteQuery(QStringLiteral("insert into teams (Ident, Naam, Regio_Id, Active) with recursive n(i) as (select 1 union all"
                                     " select i + 1 from n where i < 12) select i, concat('Team ', i), 1 + i % 2, 1 from n"));
    FData->WriteQuery(QStringLiteral("insert into medewerkers (Ident, Naam, Roepnaam, Team_Id, Rol_Id, Groep_Id) with recursive"
                                     " n(i) as (select 1 union all select i + 1 from n where i < 60)"
                                     " select i, concat('Naam', i), 'Piet', 1 + i % 12, 1, 1 from n"));
    FData->WriteQuery(QStringLiteral(
        "insert into dossier_taken (Client_Id, Product, Traject_Id, Nr, Omschrijving, Datum, Toegekend, Team_Id, Medw_Id, Gereed,"
        " GereedDatum, Active) with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000)"
        " select 1 + i % 500, i % 8, i % 700, i % 40, concat('Taak ', i), curdate() + interval (i % 730) - 365 day,"
        " if(i % 5 = 0, 1, 0), 1 + i % 12, if(i % 10 = 0, 0, 1 + (i div 3) % 60), if(i % 3 = 1, 1, 0),"
        " curdate() - interval i % 60 day, if(i % 17 = 0, 0, 1) from n"));
}

struct TabUser {
    TabUser() {
        FUser = new TFUser;
        FUser->UserData.Ident = 1;
        FUser->UserData.TeamId = 1;
        FUser->UserData.GroepId = 1;
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, QStringLiteral("select Rol_Id, Rechten_Id from rol_rechten where Rol_Id = 1"));
        FObj_Regio = new TFObj_Regio;
        FObj_Regio->Init();
        frame.Init([] {}, [](int, int) {}, [](int) {});
    }
    ~TabUser() {
        delete FObj_Regio;
        FObj_Regio = nullptr;
        delete FUser;
        FUser = nullptr;
    }
    TFrTaken frame;
};

// Entering the tab: the four counts, the own list and the employee list.
void BM_EnterTaskTab100k(benchmark::State& state) {
    if (!Prepare(state)) return;
    SeedTab();
    TabUser user;
    for (auto _ : state) {
        user.frame.Activate(true);
        state.PauseTiming();
        user.frame.Activate(false);
        state.ResumeTiming();
    }
    user.frame.Activate(true);
    state.counters["own_rows"] = user.frame.Lists[TFrTaken::Own]->RecordCount();
    state.counters["badge"] = user.frame.TodoTaken(1);
    user.frame.Activate(false);
    // Yardstick: the round trips of entering times one round trip.
    const double rtt = yardstick::RoundTripSeconds(FData->DBConnection);
    const db::SentCounts before = db::Sent();
    const double t0 = yardstick::WallSeconds();
    user.frame.Activate(true);
    const double wall = yardstick::WallSeconds() - t0;
    const double trips = double(db::Sent().RoundTrips() - before.RoundTrips());
    user.frame.Activate(false);
    state.counters["round_trips"] = trips;
    state.counters["yardstick_ms"] = trips * rtt * 1e3;
    state.counters["ratio"] = wall / (trips * rtt);
}
BENCHMARK(BM_EnterTaskTab100k)->Unit(benchmark::kMillisecond)->Iterations(10);

// Entering the per-employee page: the employee list and every open task with an employee, loaded
// once. Yardstick: the page's statement by hand (sent as text, every cell converted).
void BM_PerEmployeePageEnter100k(benchmark::State& state) {
    if (!Prepare(state)) return;
    SeedTab();
    TabUser user;
    user.frame.Activate(true);
    std::vector<double> page;
    for (auto _ : state) {
        const double t0 = yardstick::WallSeconds();
        user.frame.SelectPage(TFrTaken::Medw);
        page.push_back(yardstick::WallSeconds() - t0);
        state.PauseTiming();
        user.frame.SelectPage(TFrTaken::Own);
        state.ResumeTiming();
    }
    user.frame.SelectPage(TFrTaken::Medw);
    const db::Query& list = *user.frame.Lists[TFrTaken::Medw];
    std::vector<double> raw;
    qint64 rows = 0;
    if (list.Params().Count() == 0) {
        for (int i = 0; i < 5; ++i) {
            const double t0 = yardstick::WallSeconds();
            rows = yardstick::RawWalk(static_cast<MYSQL*>(FData->DBConnection.Handle()), list.SQL().toUtf8());
            raw.push_back(yardstick::WallSeconds() - t0);
        }
    }
    state.counters["rows"] = double(list.RecordCount());
    state.counters["raw_rows"] = double(rows);
    state.counters["page_ms"] = yardstick::Median(page) * 1e3;
    state.counters["yardstick_ms"] = yardstick::Median(raw) * 1e3;
    state.counters["ratio"] = raw.empty() ? 0 : yardstick::Median(page) / yardstick::Median(raw);
    user.frame.Activate(false);
}
BENCHMARK(BM_PerEmployeePageEnter100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// Moving through the 60 employees of the page: the loaded list narrowed in memory each time.
// Yardstick: the same narrowing by hand, each employee's open tasks of the checked services
// picked from plain vectors of the loaded rows.
void BM_PerEmployeeNarrow100k(benchmark::State& state) {
    if (!Prepare(state)) return;
    SeedTab();
    TabUser user;
    user.frame.Activate(true);
    user.frame.SelectPage(TFrTaken::Medw);
    db::Query& medw = *user.frame.QMedw;
    std::vector<double> cpu;
    qint64 shown = 0;
    for (auto _ : state) {
        const double c0 = yardstick::CpuSeconds();
        shown = 0;
        for (medw.First(); !medw.Eof(); medw.Next()) shown += user.frame.Lists[TFrTaken::Medw]->RecordCount();
        cpu.push_back(yardstick::CpuSeconds() - c0);
    }
    // The loaded rows as plain vectors: every row of the list, unfiltered.
    db::Query& list = *user.frame.Lists[TFrTaken::Medw];
    std::vector<int> employee, product;
    std::vector<int> employees;
    for (medw.First(); !medw.Eof(); medw.Next()) employees.push_back(medw.FieldByName(QStringLiteral("Ident")).AsInteger());
    list.SetFiltered(false);
    for (list.First(); !list.Eof(); list.Next()) {
        employee.push_back(list.FieldByName(QStringLiteral("Medw_Id")).AsInteger());
        product.push_back(list.FieldByName(QStringLiteral("Product")).AsInteger());
    }
    std::vector<char> services(64, 1);
    std::vector<double> hand;
    qint64 picked = 0;
    for (int round = 0; round < 5; ++round) {
        const double c0 = yardstick::CpuSeconds();
        picked = 0;
        for (const int e : employees) {
            std::vector<int> rows;
            for (size_t i = 0; i < employee.size(); ++i)
                if (employee[i] == e && product[i] >= 0 && product[i] < 64 && services[size_t(product[i])]) rows.push_back(int(i));
            picked += qint64(rows.size());
            benchmark::DoNotOptimize(rows.data());
        }
        hand.push_back(yardstick::CpuSeconds() - c0);
    }
    // As the page narrowed before: the services as a filter text, the employee in the row test.
    list.SetFilter(QStringLiteral("(Product=0) Or (Product=6) Or (Product=1) Or (Product=2) Or (Product=7) Or (Product=3) Or "
                                  "(Product=5) Or (Product=4)"));
    list.SetFiltered(true);
    const db::Field* medwField = list.FindField(QStringLiteral("Medw_Id"));
    std::vector<double> text;
    for (int round = 0; round < 3; ++round) {
        const double c0 = yardstick::CpuSeconds();
        for (const int e : employees)
            list.SetOnFilterRecord([medwField, e](db::Dataset&) { return medwField->AsInteger() == e; });
        text.push_back(yardstick::CpuSeconds() - c0);
    }
    state.counters["filter_text_cpu_ms"] = yardstick::Median(text) * 1e3;
    state.counters["employees"] = double(employees.size());
    state.counters["rows_loaded"] = double(employee.size());
    state.counters["rows_shown"] = double(shown);
    state.counters["rows_by_hand"] = double(picked);
    state.counters["cpu_ms"] = yardstick::Median(cpu) * 1e3;
    state.counters["yardstick_ms"] = yardstick::Median(hand) * 1e3;
    state.counters["ratio"] = yardstick::Median(cpu) / yardstick::Median(hand);
    user.frame.Activate(false);
}
BENCHMARK(BM_PerEmployeeNarrow100k)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete FTakenDef;
    FTakenDef = nullptr;
    delete FEditDossierTaak;
    FEditDossierTaak = nullptr;
    delete FData;
    FData = nullptr;
    Shared().db.reset();
    return 0;
}
