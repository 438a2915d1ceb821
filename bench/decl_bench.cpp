// Benchmark of one month's declaration run for all parties (GenereerAll): 40 commissioners, 800
// indications (a quarter youth, an eighth ending on the month end) and 15,000 registrations in
// March (the last Sunday of March among them), in a scratch database, in the Dutch time zone.
// Batched (as the program runs) and row by row (every row statement by statement), side by side;
// with the registrations tied to their indications as the hours editor saves them, and untied
// (the run ties each one). Before each run the server has purged what the reset left behind.
// BM_GenereerAllInTurns times the batched, tied run in turns against the same writes by hand in
// SQL, the server's work included on both sides.
// Reports the statements the run sends (the connection's count and the session's "Questions")
// and, as the yardstick, the physical bound of the run: its round trips times one round trip
// (a "select 1" measured in the same run), with the run's wall time against it and its CPU time.
#include "bench/bench_yardstick.h"
#include "core/data/data_module.h"
#include "core/data/install_settings.h"
#include "declarations/wmo_gen_decl.h"

#include "platform/db/connection.h"
#include "platform/db/link_state.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/scripted_messages.h"

#include "tests/support/test_env.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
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

bool Prepare(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.db && f.error.isEmpty()) {
        try {
            const testsupport::TestEnv& env = testsupport::TestEnv::Get();
            if (!env.ServiceUp("mariadb")) throw std::runtime_error("MariaDB test service not running (scripts/test-services start)");
            f.db = std::make_unique<testsupport::ScratchDatabase>("customer", "declbench");
            f.db->Exec(QStringLiteral(
                "SET SESSION max_recursive_iterations = 1000000;"
                "CREATE TABLE seq_n (n INT PRIMARY KEY);"
                "INSERT INTO seq_n WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 15000) SELECT n FROM s;"
                "INSERT INTO opdrachtgevers (Ident, Naam) SELECT n, CONCAT('Gemeente ', n) FROM seq_n WHERE n <= 40;"
                "INSERT INTO clienten (Ident, AchterNaam, Voorletters, BSN, GebDatum, Regio_Id, Active, pZin) "
                "SELECT n, CONCAT('Client', n), 'A.', CONCAT('1', LPAD(n, 8, '0')), '1990-01-01', 1, 1, 1 FROM seq_n WHERE n <= 800;"
                "INSERT INTO zin (Client_Id, Status) SELECT n, 1 FROM seq_n WHERE n <= 800;"
                "INSERT INTO ondersteuning (Ident, Beschrijving, Volwassen) VALUES (10, 'Begeleiding', 1), (11, 'Jeugdhulp', 0);"
                "INSERT INTO product_tarief (Source_Id, Product, StartDatum, Tarief, Eenheid) VALUES "
                "(10, 9, '2021-01-01', 65.37, 1), (11, 9, '2021-01-01', 71.15, 1);"
                "INSERT INTO indhistory (Client_Id, Opdr_Id, ZinPGB, O_Ident, Volwassen, Eh, Frequentie, Volume, BeginDate, "
                "EndDate, twStatus, ToewijzingNummer, ProdCode) SELECT n, 1 + n % 40, 0, IF(n % 4 = 0, 11, 10), "
                "IF(n % 4 = 0, 0, 1), 1, 2, 10, '2025-01-01', IF(n % 8 = 1, '2025-03-31', '2025-12-31'), 3, CONCAT('TW', n), "
                "'P1' FROM seq_n WHERE n <= 800;"
                "INSERT INTO weeklogboek (Client_Id, Product, Datum, DirecteUren, IndirecteUren, ReisUren) "
                "SELECT 1 + n % 800, 0, '2025-03-01' + INTERVAL (n % 31) DAY, 1.25, 0.25, 0.5 FROM seq_n;"));
            FData = new TFData(TFInstallSettings::Load());
            FData->DBConnection.SetParams(testsupport::DbParams(f.db->Name()));
            FData->DBConnection.Open();
        } catch (const std::exception& e) {
            f.error = QString::fromUtf8(e.what());
        }
    }
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toStdString().c_str());
        return false;
    }
    return true;
}

qint64 Questions() {
    db::Query q(&FData->DBConnection);
    q.SetSQL(QStringLiteral("show session status like 'Questions'"));
    q.Open();
    return q.Fields(1).AsLargeInt();
}

// A digest of what the last run wrote (headers, lines, the registrations' marks), keys as
// positions: two builds' runs on the same data compare by it.
QString Written() {
    db::Query q(&FData->DBConnection);
    q.SetSQL(QStringLiteral("set session group_concat_max_len = 100000000"));
    q.ExecSQL();
    q.SetSQL(QStringLiteral(
        "select left(md5(concat_ws('#', "
        "(select group_concat(concat_ws('|', Opdr_Id, Volwassen, Year, Period, coalesce(Opmerking, '')) order by Ident) from wmo), "
        "(select group_concat(concat_ws('|', h.P, r.Client_Id, r.Ind_Id, r.BeginDate, r.EndDate, r.Eenheid, r.ProdAantal, "
        "r.Tarief, r.FactuurBedrag, r.Error, r.ErrorMsg) order by r.Ident) from wmoreg r join (select Ident, row_number() "
        "over (order by Ident) as P from wmo) h on h.Ident = r.WMO_Id), "
        "(select group_concat(concat_ws('|', g.Ident, g.Ind_Id, g.Gedeclareerd, g.Declared, g.ToDeclare, coalesce(l.P, 0)) "
        "order by g.Ident) from weeklogboek g left join (select Ident, row_number() over (order by Ident) as P from wmoreg) l "
        "on l.Ident = g.Decl_Id), "
        "(select group_concat(concat_ws('|', Ident, Vol) order by Ident) from indhistory))), 12)"));
    q.Open();
    return q.Fields(0).AsString();
}

using yardstick::CpuSeconds;
using yardstick::Median;

// The month as before any run. The month's registrations were written long before the run: the
// server has purged the old versions the reset leaves, so that purge does not run beside the
// measured run.
void Reset(bool linked) {
    Shared().db->Exec(QString::fromLatin1(linked ? "DELETE FROM wmoreg; DELETE FROM wmo; UPDATE weeklogboek w JOIN indhistory i ON i.Client_Id = w.Client_Id "
                                              "SET w.Ind_Id=i.Ident, w.Gedeclareerd=0, w.Decl_Id=0, w.Declared=0, w.ToDeclare=0; "
                                              "UPDATE indhistory SET Vol=0;"
                                            : "DELETE FROM wmoreg; DELETE FROM wmo; UPDATE weeklogboek SET Ind_Id=0, "
                                              "Gedeclareerd=0, Decl_Id=0, Declared=0, ToDeclare=0; UPDATE indhistory SET Vol=0;"));
    Shared().db->Exec(QStringLiteral("SET GLOBAL innodb_max_purge_lag_wait=0"));
}

void BM_GenereerAll(benchmark::State& state) {
    if (!Prepare(state)) return;
    ui::ScriptedMessages messages;
    messages.AnswerAll(ui::mrOk);
    TFWMO_GenDecl::SetToday(QDate(2025, 4, 2));
    TFWMO_GenDecl& gen = *TFWMO_GenDecl::Instance();
    const bool batched = state.range(0) != 0;
    // Registrations as the hours editor saves them, tied to the client's indication; or none
    // tied yet, so that the run ties every one (two more indexes to change per registration).
    const bool linked = state.range(1) != 0;
    gen.Batched = batched;
    std::vector<double> wall, cpu, statements, trips, questions, rtt;
    for (auto _ : state) {
        state.PauseTiming();
        Reset(linked);
        rtt.push_back(yardstick::RoundTripSeconds(FData->DBConnection));
        const qint64 before = Questions();
        const db::SentCounts sent = db::Sent();
        const double c0 = CpuSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        state.ResumeTiming();
        gen.RunAll(1, 2025, 3, 3);
        state.PauseTiming();
        wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count());
        cpu.push_back(CpuSeconds() - c0);
        const db::SentCounts after = db::Sent();
        statements.push_back(double(after.statements - sent.statements));
        trips.push_back(double(after.RoundTrips() - sent.RoundTrips()));
        // The counter counts its own statement once.
        questions.push_back(double(Questions() - before - 1));
        state.ResumeTiming();
    }
    gen.Batched = true;
    db::Query q(&FData->DBConnection);
    q.SetSQL(QStringLiteral("select (select count(*) from wmo), (select count(*) from wmoreg), "
                            "(select count(*) from weeklogboek where Gedeclareerd = 1)"));
    q.Open();
    const double bound = Median(trips) * Median(rtt);
    state.counters["statements"] = Median(statements);
    state.counters["questions"] = Median(questions);
    state.counters["round_trips"] = Median(trips);
    state.counters["per_indication"] = Median(statements) / 800;
    state.counters["wall_ms"] = Median(wall) * 1e3;
    state.counters["cpu_ms"] = Median(cpu) * 1e3;
    state.counters["wall_per_cpu"] = Median(wall) / Median(cpu);
    state.counters["rtt_us"] = Median(rtt) * 1e6;
    state.counters["yardstick_ms"] = bound * 1e3;  // round trips x one round trip
    state.counters["wall_per_yardstick"] = Median(wall) / bound;
    state.counters["headers"] = q.Fields(0).AsInteger();
    state.counters["lines"] = q.Fields(1).AsInteger();
    state.counters["hours_rows_marked"] = q.Fields(2).AsInteger();
    state.SetLabel(QStringLiteral("%1, %2, written %3")
                       .arg(batched ? "batched" : "row by row", linked ? "tied" : "untied", Written())
                       .toStdString());
}
BENCHMARK(BM_GenereerAll)
    ->ArgNames({"batched", "tied"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The run against the same writes by hand in SQL, in turns (the other order each round), the
// server's work included on both sides: what the run wrote (its headers and lines, the marks of
// every registration, the indications' counters) is kept on the server after a first run, and the
// hand side writes exactly that in four statements (the rows inserted from the kept copy, the
// marks and counters updated joined on it): the same row and index changes with the fewest round
// trips and no work on the client. Prints the medians of both and their ratio (goal: 1.5x wall).
void BM_GenereerAllInTurns(benchmark::State& state) {
    if (!Prepare(state)) return;
    ui::ScriptedMessages messages;
    messages.AnswerAll(ui::mrOk);
    TFWMO_GenDecl::SetToday(QDate(2025, 4, 2));
    TFWMO_GenDecl& gen = *TFWMO_GenDecl::Instance();
    gen.Batched = true;
    Reset(true);
    gen.RunAll(1, 2025, 3, 3);
    Shared().db->Exec(QStringLiteral(
        "DROP TABLE IF EXISTS kept_wmo, kept_wmoreg, kept_marks, kept_vol;"
        "CREATE TABLE kept_wmo AS SELECT * FROM wmo;"
        "CREATE TABLE kept_wmoreg AS SELECT * FROM wmoreg;"
        "CREATE TABLE kept_marks (PRIMARY KEY (Ident)) AS SELECT Ident, Ind_Id, Gedeclareerd, Decl_Id, Declared, ToDeclare "
        "FROM weeklogboek;"
        "CREATE TABLE kept_vol (PRIMARY KEY (Ident)) AS SELECT Ident, Vol FROM indhistory;"));
    const QStringList byHand = {
        QStringLiteral("INSERT INTO wmo SELECT * FROM kept_wmo"),
        QStringLiteral("INSERT INTO wmoreg SELECT * FROM kept_wmoreg"),
        QStringLiteral("UPDATE weeklogboek w JOIN kept_marks k ON k.Ident = w.Ident SET w.Ind_Id = k.Ind_Id, "
                       "w.Gedeclareerd = k.Gedeclareerd, w.Decl_Id = k.Decl_Id, w.Declared = k.Declared, "
                       "w.ToDeclare = k.ToDeclare"),
        QStringLiteral("UPDATE indhistory i JOIN kept_vol k ON k.Ident = i.Ident SET i.Vol = k.Vol")};
    std::vector<double> runWall, runCpu, handWall, handCpu;
    bool runFirst = true;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            const bool run = (side == 0) == runFirst;
            Reset(true);
            const double c0 = CpuSeconds();
            const auto w0 = std::chrono::steady_clock::now();
            if (run) gen.RunAll(1, 2025, 3, 3);
            else {
                // One transaction, as the run commits its writes.
                db::Connection& c = FData->DBConnection;
                c.StartTransaction();
                for (const QString& sql : byHand) c.Execute(sql);
                c.Commit();
            }
            const double w = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
            (run ? runWall : handWall).push_back(w);
            (run ? runCpu : handCpu).push_back(CpuSeconds() - c0);
        }
        runFirst = !runFirst;
    }
    state.counters["run_wall_ms"] = Median(runWall) * 1e3;
    state.counters["run_cpu_ms"] = Median(runCpu) * 1e3;
    state.counters["hand_wall_ms"] = Median(handWall) * 1e3;
    state.counters["hand_cpu_ms"] = Median(handCpu) * 1e3;
    state.counters["wall_ratio"] = Median(runWall) / Median(handWall);
    Shared().db->Exec(QStringLiteral("DROP TABLE kept_wmo, kept_wmoreg, kept_marks, kept_vol;"));
    state.SetLabel("batched, tied, against the same writes by hand");
}
BENCHMARK(BM_GenereerAllInTurns)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Months, days and the summer-time change as the Dutch users have them.
    qputenv("TZ", "Europe/Amsterdam");
    tzset();
    // The data module keeps its local log beside the program: a folder of this run.
    QTemporaryDir install;
    qputenv("ORVAT_INSTALL_DIR", install.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete FWMO_GenDecl;
    delete FData;
    FData = nullptr;
    Shared().db.reset();
    return 0;
}
