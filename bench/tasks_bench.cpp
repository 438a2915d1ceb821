// Benchmark of the dossier-task engine: UpdateTraject on a UWV re-integration trajectory of one
// year with 50 tasks, 10 of them weekly repeat heads, in a scratch database. Each iteration starts
// from the 50 tasks without copies, so it measures the date pass, the generation of the copies
// with their numbering and the second pass.
#include "core/data_module.h"
#include "core/install_settings.h"
#include "tasks/edit_dossier_taak.h"
#include "tasks/taken_def.h"

#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include "tests/support/test_env.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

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
    for (auto _ : state) {
        state.PauseTiming();
        Reset();
        state.ResumeTiming();
        TakenDef().UpdateTraject(1, 3, 1);
    }
    db::Query q(&FData->DBConnection);
    FData->SetSQL(q, QStringLiteral("select count(*) N from dossier_taken"));
    state.counters["rows_after"] = q.FieldByName(QStringLiteral("N")).AsInteger();
}
BENCHMARK(BM_UpdateTrajectUwvYearWeeklyHeads)->Unit(benchmark::kMillisecond)->Iterations(10);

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
